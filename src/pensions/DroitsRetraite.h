#pragma once

#include <string>

// The retirement-entitlement entry: the adviser rebuilds a company person's
// career (planned retirement age, career periods with their profession) and,
// period by period, what each scheme of the profession recorded: yearly
// salaries and quarters, the employees' complementary points, the points of
// the craftsmen's, traders' and liberal-profession funds.
//
// A period code is 30 characters: person (9), company (8), profession (5)
// and start date (8); its first 22 characters are the key of the person's
// profession line. Every window ends with an answer code: "OK*" next step,
// "RET" previous step, "ESC" or "TF0" leave, "NEW" and "DLT" in the period
// list, "XYZ" leave with the windows kept open.

// The whole entry for the open company. An empty `profession` picks persons
// one after the other from the list "LSTSAL2"; otherwise the entry is for
// CodePersonneCourante alone and its windows open under their alternative
// names. `origine` (at most 10 characters) is kept in OrigineEcran.
void SaisieDroitsRetraite(const std::string& origine, const std::string& profession);

// "RETSAL": the retirement age and the list of periods. `periode` gets the
// chosen period's code (the person-and-company prefix for "NEW").
void SaisiePeriodesRetraite(std::string& reponse, bool unePersonne, std::string& periode);

// "SAIPER": one period in mode "NEW" or "UPD"; `periode` gets the code of the
// stored period.
void SaisiePeriode(std::string& periode, const std::string& mode, std::string& reponse, bool unePersonne);

// "RETSAL1": the yearly salaries of `profession` (5 characters) of the person,
// with the projection of a running period up to the planned retirement.
void SaisieSalairesPeriode(const std::string& profession, bool unePersonne, std::string& reponse);

// "RETSAL2": the person's ARRCO ("00099") and AGIRC ("01000") points.
void SaisiePointsArrcoAgirc(bool unePersonne, std::string& reponse);

// The liberal-profession fund window of the profession's fund; returns the
// answer code ("OK*" at once when the fund has no window).
std::string SaisieCaisseLiberale(const std::string& periode, const std::string& profession, bool unePersonne);

// "PE_SAIARTISAN" and "PE_SAIINDUS": the craftsmen's and traders'
// complementary points.
void SaisiePointsArtisan(const std::string& periode, bool unePersonne, std::string& reponse);
void SaisiePointsIndustriel(const std::string& periode, bool unePersonne, std::string& reponse);

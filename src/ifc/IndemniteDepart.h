#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ContexteValorisationIFC;

// The end-of-career indemnity of one person of the open company for one
// departure age, in two columns of ResultatIndemnite (ifc/TableauxIFC.h):
// [1] voluntary departure, [2] retirement at the employer's initiative, each
// the better of the agreement's rules and the legal minimum ("00000"), on the
// salary projected to the departure year, with the employer charges.
//
// Order for one person: ChargeSalarieIFC, then ChargeConventionIFC of the
// person's agreement (rules in ReglesIFC, the agreement row in the CCN
// buffer), then CalculeIndemniteDepart.

// Prepares CodePersonneCourante of CodeSocieteCourante: reads the person into
// the CLISOC buffer (cleared when missing) and the amount of rubric 82001,
// fills a missing agreement code (only an empty or blank one takes the
// company's), qualification or departure ages and writes the record back
// (marker "E"), computes AgeRetraiteSalarie and AnneeRetraiteSalarie and sets
// CategorieCourante. Questionable inputs add a run warning naming the person.
void ChargeSalarieIFC();
// The same for a person whose row the caller has just read into CLISOC (the
// company walk): the row is not read again.
void ChargeSalarieIFCLu();
// The last ChargeSalarieIFC could not write the person back (the engine has
// shown why); a read-only company is no failure.
bool EcritureSalarieIFCEchouee();

// The full-pension age (whole years, at most the full-rate age) and its year
// of the person `personne` of the open company, from the years insured before
// the entry `annees` and the entry date. The CLISOC buffer is given back as
// it was.
void CalculeAgeRetraite(const std::string& personne, int16_t annees, const std::string& dateEntree,
                        std::string& annee, int16_t& age);

// The company's departure option in the SOCIETE buffer, normalised: a choice
// outside "1" to "4" (compared as texts) is "3"; with choice "2" an age 2
// outside 45 to 70 is 67, and likewise age 1 with choice "4".
struct OptionDepartIFC {
    std::string choix;
    int16_t age1 = 0; // voluntary departure at this age (choice "4")
    int16_t age2 = 0; // retirement by the employer at this age (choice "2")
};
OptionDepartIFC OptionDepartSocieteIFC();

// The departure age of the person in the CLISOC buffer: AgeMiseRetraite when
// above 0, else AgeDepartVolontaire.
int16_t AgeDepartSalarie();

// Fills ResultatIndemnite for the person prepared by ChargeSalarieIFC and the
// departure age `age`: the category's rates, the ceilings and the statement
// read for this person alone.
void CalculeIndemniteDepart(int16_t age);
// The same within a valuation run, on what the run has read once.
void CalculeIndemniteDepart(ContexteValorisationIFC& run, int16_t age);

// Inside CalculeIndemniteDepart: adds the months of the matching rows of
// agreement `code` and departure kind `type` to the agreement total (or to
// the legal total for "00000"), for the seniority at departure of the current
// pass. A retirement by the employer ("1") from 2010 before the full-rate age,
// or one that no row covers before that age, falls back on the dismissal rows
// ("3") and sets `marque` to "O".
void CumuleMoisRegles(const std::string& code, const std::string& type, std::string& marque);

// The three category passes of a valuation run, in one walk of the persons
// of `societe` in CLISOC `cle` order (a key that starts with CODSOC), read by
// batches of `lot`. `lis` takes the person the buffer holds (its rank is the
// count of persons read before it); `passe` gives a person's pass (1 to 3, 0
// for none); `pret` tells whether a pass may be valued now (the lower
// categories' rates are loaded), else the person waits for the end of the
// walk and the waiting ones go in pass order; `valorise` values a person
// (false stops the run: false returned). When the last person of a batch is
// gone meanwhile, the walk starts again past every person read, so nobody is
// read twice or dropped.
bool ValorisePassesSociete(const char* cle, const std::string& societe, size_t lot,
                           const std::function<void()>& lis, const std::function<int(size_t rang)>& passe,
                           const std::function<bool(int passe)>& pret,
                           const std::function<bool(size_t rang)>& valorise);

// The ceiling of the study year (AnneeParametres) that the agreement rules
// use, read from PLAFSECU (ContexteValorisationIFC::plafondEtude in a run).
double PlafondEtudeIFC();

// Warnings of a valuation run: each names a person; the run shows them once,
// at its end, in one "INFO," message.
void VideAvertissementsIFC();
void AjouteAvertissementIFC(const std::string& texte);
const std::vector<std::string>& AvertissementsIFC();
// Sends the gathered warnings (if any) in one "INFO," message and empties them.
void AfficheAvertissementsIFC();
// While one lives, AfficheAvertissementsIFC drops the warnings instead: the
// print path (the study's preparation and fill) values the staff silently.
class AvertissementsIFCMuets {
public:
    AvertissementsIFCMuets();
    ~AvertissementsIFCMuets();
    AvertissementsIFCMuets(const AvertissementsIFCMuets&) = delete;
    AvertissementsIFCMuets& operator=(const AvertissementsIFCMuets&) = delete;
};

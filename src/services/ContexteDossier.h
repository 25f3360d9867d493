#pragma once

#include <cstdint>
#include <string>

// The dossier context: the state of the adviser's work that every subsystem
// reads. All of it is set on the application's one thread by the routines
// that own each value (start-up, main menu, company and sign-in screens).
// Initial values are those of a fresh start; resetDossierContext() puts them
// back. Two context values live with the units that own them: the list
// separator SeparateurListe (services/ParamDTA.h) and the chart colour numbers
// CouleursGraphe (print/ThemeCouleur.h).

extern std::string CodeSocieteCourante; // 8: open company, prefix of most keys; blank or empty = none
extern std::string CodePersonneCourante; // 9: person being worked on; empty = a new person
extern std::string CategorieCourante; // 1: "0" directors, "1" cadres, "2" article 36, "3" non-cadres
extern std::string DateTravail; // 8, YYYYMMDD: working date; blank = the clock's date
extern std::string AnneeParametres; // 4: year of the yearly social values
extern int16_t AnneeDebutEtude; // first fiscal year of the study
extern int16_t AnneeFinEtude; // last fiscal year of the study
extern int32_t UniteMontant; // 1 or 1000
extern std::string CodeLogiciel; // edition code ("IFC" once started)
extern std::string CodeDistributeur; // 16: distributor ("MAISONLESTRANGE": the publisher's variants)
extern std::string NumeroUtilisateur; // 2: adviser's number, first characters of new company codes
extern int32_t ModeReseau; // 1 = company files shared through the server folder
extern std::string RepertoireServeur; // server folder, with a final "\"
extern std::string RepertoireDonnees; // data folder, with a final "\"
extern std::string RepertoireTravail; // private work folder
extern std::string CheminParamDTA; // parameter file of the list readers
extern std::string LibelleVersion; // 30: version label shown in the title
extern std::string DateVersion; // 8, YYYYMMDD: the program file's date
extern bool CorrigeIFC; // read by the collective-agreement screens and merge
extern bool ModeIFC; // adds "IFC," to the menu state
extern bool StyleImpression2015; // the 2015 print styles and element colours are in force
extern int16_t NiveauSecuriteHF; // security level given to the data runtime at start-up
extern int32_t PeriodiciteRente; // payment frequency of the annuity conversion (1 yearly)
extern bool TauxParAnnee; // the yearly rates follow the year
extern bool LectureSeule; // the open company is read-only
extern std::string ChoixCourant; // code of the current list or choice of a screen
extern std::string OrigineEcran; // 10: where the statement screens were opened from ("SRO": the person window)
extern std::string CodeMonnaie; // display currency: first letter "E" euros, anything else francs

// Puts every variable above back to its initial value.
void resetDossierContext();

// True when CodeSocieteCourante names a company (not empty, not only blanks).
bool companyIsOpen();

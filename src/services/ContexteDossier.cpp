#include "services/ContexteDossier.h"

#include "services/ParamDTA.h"

std::string CodeSocieteCourante;
std::string CodePersonneCourante;
std::string CategorieCourante;
std::string DateTravail;
std::string AnneeParametres;
int16_t AnneeDebutEtude;
int16_t AnneeFinEtude;
int32_t UniteMontant;
std::string CodeLogiciel;
std::string CodeDistributeur;
std::string NumeroUtilisateur;
int32_t ModeReseau;
std::string RepertoireServeur;
std::string RepertoireDonnees;
std::string RepertoireTravail;
std::string CheminParamDTA;
std::string LibelleVersion;
std::string DateVersion;
bool CorrigeIFC;
bool ModeIFC;
bool StyleImpression2015;
int16_t NiveauSecuriteHF;
int32_t PeriodiciteRente;
bool TauxParAnnee;
bool LectureSeule;
std::string ChoixCourant;
std::string OrigineEcran;
std::string CodeMonnaie;

namespace {

// The one place where the initial values are written.
void setInitialValues()
{
    CodeSocieteCourante = std::string(8, ' ');
    CodePersonneCourante.clear();
    CategorieCourante.clear();
    DateTravail.clear();
    AnneeParametres = "2025";
    AnneeDebutEtude = 0;
    AnneeFinEtude = 0;
    UniteMontant = 1;
    CodeLogiciel.clear();
    CodeDistributeur.clear();
    NumeroUtilisateur = "01";
    ModeReseau = 0;
    RepertoireServeur.clear();
    RepertoireDonnees.clear();
    RepertoireTravail.clear();
    CheminParamDTA.clear();
    LibelleVersion.clear();
    DateVersion.clear();
    CorrigeIFC = false;
    ModeIFC = false;
    StyleImpression2015 = false;
    NiveauSecuriteHF = 2;
    PeriodiciteRente = 1;
    TauxParAnnee = true;
    LectureSeule = false;
    ChoixCourant.clear();
    OrigineEcran.clear();
    // Euros from the start: amounts that a preparation formats before the
    // first preview shows would otherwise come out in francs.
    CodeMonnaie = "E";
}

// Defined after the variables above, so they are constructed before it runs.
[[maybe_unused]] const bool initialValuesSet = (setInitialValues(), true);

} // namespace

void resetDossierContext()
{
    setInitialValues();
    // Owned by ParamDTA and initialised there; reset only at run time, when
    // every unit is initialised.
    SeparateurListe = ",";
}

bool companyIsOpen()
{
    return CodeSocieteCourante.find_first_not_of(' ') != std::string::npos;
}

#include "services/ContexteDossier.h"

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
std::string SeparateurListe;
std::string LibelleVersion;
std::string DateVersion;
bool CorrigeIFC;
bool ModeIFC;
bool StyleImpression2015;
int16_t NiveauSecuriteHF;
std::array<std::string, 16> CouleursGraphe;
int32_t PeriodiciteRente;
bool TauxParAnnee;
bool LectureSeule;
std::string ChoixCourant;
std::string CodeMonnaie;

// The one place where the initial values are written.
void resetDossierContext()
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
    SeparateurListe = ",";
    LibelleVersion.clear();
    DateVersion.clear();
    CorrigeIFC = false;
    ModeIFC = false;
    StyleImpression2015 = false;
    NiveauSecuriteHF = 2;
    for (size_t i = 0; i < CouleursGraphe.size(); ++i)
        CouleursGraphe[i] = std::to_string(i);
    PeriodiciteRente = 1;
    TauxParAnnee = true;
    LectureSeule = false;
    ChoixCourant.clear();
    CodeMonnaie.clear();
}

bool companyIsOpen()
{
    return CodeSocieteCourante.find_first_not_of(' ') != std::string::npos;
}

namespace {

// Defined after the variables above, so they are constructed before it runs.
[[maybe_unused]] const bool initialValuesSet = (resetDossierContext(), true);

} // namespace

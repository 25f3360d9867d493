#include "payroll/TauxCategories.h"

#include "payroll/TauxGeneraux.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Commentaires.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/PlafondSecu.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <initializer_list>
#include <vector>

using namespace BlocTauxGeneraux;

namespace {

// SOCIETE
constexpr int kChampCaisses = 29; // slot 1 the ARRCO fund, slot 2 the AGIRC fund
constexpr int kPremierTauxSociete = 39; // + entry number
// CHARSOC
constexpr int kArrcoA = 6;
constexpr int kAgircB = 7;
constexpr int kAgircC = 8;
constexpr int kSanteForfaits = 10;
constexpr int kSanteTaux = 11;
constexpr int kPrevoyanceA = 12;
constexpr int kPrevoyanceB = 13;
constexpr int kPrevoyanceC = 14;
constexpr int kPredA = 15;
constexpr int kPredB = 16;
constexpr int kPredC = 17;
constexpr int kPreiA = 18;
constexpr int kPreiB = 19;
constexpr int kPreiC = 20;
constexpr int kEtatCharSoc = 36;
constexpr int kTauxSalarie = 4; // the fourth element: the rate copied into the employees
// CAISSRET
constexpr int kNomCaisse = 2;

const std::string kCaisseArrco = "00099";
const std::string kCaisseAgirc = "01000";

std::string derniereReponse;

enum class Genre { Cadres,
                   Articles36,
                   NonCadres };

struct Fenetre {
    Genre genre;
    char categorie;
    const char* titre;
    const char* routine;
};

constexpr Fenetre kCadres{Genre::Cadres, '1', "-- Charges sociales cadres --", "Charges_Cadres"};
constexpr Fenetre kArticles36{Genre::Articles36, '2', "-- Charges sociales articles 36 --", "Charges_Articles36 (2)"};
constexpr Fenetre kNonCadres{Genre::NonCadres, '3', "-- Charges sociales non cadres --", "Charges_NonCadres"};

// Rate display and read-back of the rate windows.
std::string texteTaux(double taux)
{
    return ReelEnChaine(-6, 3, taux * 100);
}

std::string texteMontant(double montant)
{
    return ReelEnChaine(-6, 3, montant);
}

double litNombre(const std::string& champ)
{
    std::string texte;
    RecupereChamp(champ, 0, texte);
    return ChaineEnReel(texte);
}

double litTaux(const std::string& champ)
{
    return litNombre(champ) / 100;
}

std::string nomChamp(const char* stem, int rang, const char* suffixe = "")
{
    return std::string(stem) + std::to_string(rang) + suffixe;
}

bool litCharSoc(const std::string& cle)
{
    HLitRecherche("CHARSOC", "CODCHAR", cle);
    return !HEnDehors() && CHARSOC.keyText(1) == cle;
}

void etats(std::initializer_list<const char*> commandes)
{
    for (const char* c : commandes)
        ExecuteWinDev(std::string("Ecran,Selection,") + c);
}

// Searches the fund of `code` in the window's list; true when CAISSRET knows it.
bool chercheCaisse(const std::string& code, const std::string& liste)
{
    HLitRecherche("CAISSRET", "codrubr", code);
    if (HEnDehors() || CAISSRET.text(1) != code)
        return false;
    ExecuteWinDev("Liste,Cherche," + liste + "," + NettoieChaine(CAISSRET.text(kNomCaisse), 2));
    return true;
}

void afficheApec()
{
    for (int i = 1; i <= 3; ++i) {
        AfficheChamp(nomChamp("APE_TBC", i), texteTaux(SOCIETE.real(kPremierTauxSociete + APEC, i)));
        AfficheChamp(nomChamp("APE_FOR", i), texteMontant(SOCIETE.real(kPremierTauxSociete + ForfaitsAPEC, i)));
    }
}

void etatsChamps(const Fenetre& f, bool extensionAgirc)
{
    if (f.genre == Genre::Cadres) {
        // Tranche C takes the tranche-B rates on saving: its fields are only shown.
        etats({"-,TRANCHEB", "I,TRANCHEC", "+,LIB_AGIRC", "+,AGI_TB4", "+,AGI_TB2", "I,AGI_TC4", "I,AGI_TC2",
               "+,PRED_TB1", "+,PRED_TB2", "+,PREI_TB1", "+,PREI_TB2", "I,PRED_TC1", "I,PRED_TC2", "I,PREI_TC1",
               "I,PREI_TC2", "+,APE_TBC1", "+,APE_TBC2", "+,APE_FOR1", "+,APE_FOR2"});
    } else if (f.genre == Genre::Articles36 && extensionAgirc) {
        etats({"-,TRANCHEB", "+,LIB_AGIRC", "+,AGI_TB4", "+,AGI_TB2", "+,PRED_TB1", "+,PRED_TB2", "+,PREI_TB1",
               "+,PREI_TB2"});
    } else {
        etats({"-,TRANCHEB", "i,CAISAGIRC", "i,LIB_AGIRC", "+,AGI_TB4", "+,AGI_TB2", "+,PRED_TB1", "+,PRED_TB2",
               "+,PREI_TB1", "+,PREI_TB2"});
        AfficheChamp("LIBELLE13", "2 x plfd SS");
    }
}

void afficheTaux(bool trancheC)
{
    AfficheChamp("ARR_TA4", texteTaux(CHARSOC.real(kArrcoA, kTauxSalarie)));
    AfficheChamp("AGI_TB4", texteTaux(CHARSOC.real(kAgircB, kTauxSalarie)));
    if (trancheC)
        AfficheChamp("AGI_TC4", texteTaux(CHARSOC.real(kAgircC, kTauxSalarie)));
    for (int i = 1; i <= 3; ++i) {
        AfficheChamp(nomChamp("ARR_TA", i), texteTaux(CHARSOC.real(kArrcoA, i)));
        AfficheChamp(nomChamp("AGI_TB", i), texteTaux(CHARSOC.real(kAgircB, i)));
        if (trancheC)
            AfficheChamp(nomChamp("AGI_TC", i), texteTaux(CHARSOC.real(kAgircC, i)));
        AfficheChamp(nomChamp("PRED_TA", i), texteTaux(CHARSOC.real(kPredA, i)));
        AfficheChamp(nomChamp("PRED_TB", i), texteTaux(CHARSOC.real(kPredB, i)));
        if (trancheC)
            AfficheChamp(nomChamp("PRED_TC", i), texteTaux(CHARSOC.real(kPredC, i)));
        AfficheChamp(nomChamp("PREI_TA", i), texteTaux(CHARSOC.real(kPreiA, i)));
        AfficheChamp(nomChamp("PREI_TB", i), texteTaux(CHARSOC.real(kPreiB, i)));
        if (trancheC)
            AfficheChamp(nomChamp("PREI_TC", i), texteTaux(CHARSOC.real(kPreiC, i)));
        AfficheChamp(nomChamp("CM_ST", i, "P"), texteTaux(CHARSOC.real(kSanteTaux, i)));
        AfficheChamp(nomChamp("CM_ST", i, "F"), texteMontant(CHARSOC.real(kSanteForfaits, i)));
    }
}

// The window's rates into the row in the CHARSOC buffer.
void relitTaux(bool trancheC)
{
    CHARSOC.setReal(kArrcoA, litTaux("ARR_TA4"), kTauxSalarie);
    CHARSOC.setReal(kAgircB, litTaux("AGI_TB4"), kTauxSalarie);
    for (int i = 1; i <= 3; ++i) {
        CHARSOC.setReal(kArrcoA, litTaux(nomChamp("ARR_TA", i)), i);
        CHARSOC.setReal(kAgircB, litTaux(nomChamp("AGI_TB", i)), i);
        CHARSOC.setReal(kPredA, litTaux(nomChamp("PRED_TA", i)), i);
        CHARSOC.setReal(kPredB, litTaux(nomChamp("PRED_TB", i)), i);
        CHARSOC.setReal(kPreiA, litTaux(nomChamp("PREI_TA", i)), i);
        CHARSOC.setReal(kPreiB, litTaux(nomChamp("PREI_TB", i)), i);
        CHARSOC.setReal(kPrevoyanceA, CHARSOC.real(kPredA, i) + CHARSOC.real(kPreiA, i), i);
        CHARSOC.setReal(kPrevoyanceB, CHARSOC.real(kPredB, i) + CHARSOC.real(kPreiB, i), i);
        CHARSOC.setReal(kSanteTaux, litTaux(nomChamp("CM_ST", i, "P")), i);
        CHARSOC.setReal(kSanteForfaits, litNombre(nomChamp("CM_ST", i, "F")), i);
    }
    if (!trancheC)
        return;
    // Tranche C follows tranche B, whatever its fields show.
    CHARSOC.setReal(kAgircC, CHARSOC.real(kAgircB, kTauxSalarie), kTauxSalarie);
    for (int i = 1; i <= 3; ++i) {
        CHARSOC.setReal(kAgircC, CHARSOC.real(kAgircB, i), i);
        CHARSOC.setReal(kPredC, CHARSOC.real(kPredB, i), i);
        CHARSOC.setReal(kPreiC, CHARSOC.real(kPreiB, i), i);
        CHARSOC.setReal(kPrevoyanceC, CHARSOC.real(kPredB, i) + CHARSOC.real(kPreiB, i), i);
    }
}

// "DEF": all the company's general rates back to the defaults, once the user
// agreed.
void tauxParDefaut(const Fenetre& f)
{
    ExecuteWinDev("OUINON,Tous les taux généraux de la société (et pas seulement ceux de cette fenêtre) vont "
                  "reprendre les valeurs par défaut.\n\rVoulez-vous continuer ?");
    if (ValeurRetourWinDev != 1)
        return;
    SOCIETE.setText(societe::OrigineTaux, "O");
    Lecture_cotisations(false);
    if (f.genre == Genre::Cadres)
        afficheApec();
}

void fenetreCategorie(const Fenetre& f)
{
    // Kept: a failed company check empties CodeSocieteCourante before the
    // CHARSOC rows are written.
    const std::string societe = CodeSocieteCourante;
    const std::string cle = societe + 'E' + f.categorie;
    if (!litCharSoc(cle)) {
        CHARSOC.clear();
        CHARSOC.setText(1, societe);
        CHARSOC.setText(2, "E");
        CHARSOC.setText(3, std::string(1, f.categorie));
        CHARSOC.setText(kEtatCharSoc, "E");
        HAjoute("CHARSOC");
    }
    const std::vector<uint8_t> ligne = CHARSOC.save();
    const bool cadres = f.genre == Genre::Cadres;
    const bool extensionAgirc = SOCIETE.text(societe::StatutArticle36) == "1";
    const bool agirc = f.genre != Genre::NonCadres;

    ExecuteWinDev(std::string("OUVRE,") + (CodeLogiciel == "IFC" ? "CHARSOC2_IFC" : "CHARSOC2"));
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    AfficheChamp("LIBELLE75", f.titre);
    etatsChamps(f, extensionAgirc);
    AfficheChamp("CODARRCO", SOCIETE.text(kChampCaisses, 1));
    if (agirc)
        AfficheChamp("CODAGIRC", SOCIETE.text(kChampCaisses, 2));

    if (chercheCaisse(SOCIETE.text(kChampCaisses, 1), "CAISARRCO"))
        ExecuteWinDev("Liste,Select,+,CAISARRCO," + EntierEnChaine(ValeurRetourWinDev, 2));
    if (agirc)
        chercheCaisse(SOCIETE.text(kChampCaisses, 2), "CAISAGIRC");

    afficheTaux(cadres);
    if (cadres)
        afficheApec();

    std::string cleCommentaire = std::string("CHARSOC") + f.categorie + societe + "0" + "00001000";
    std::string reponse;
    for (;;) {
        EtatCommentaire(cleCommentaire);
        ExecuteWinDev("Ecran,Premier,ARR_TA4");
        ExecuteWinDev("Ecran,Saisie");
        reponse = ReponseWinDev;
        if (reponse == "NOT")
            OuvreCommentaire(cleCommentaire, "ENTREPRISE");
        else if (reponse == "DEF")
            tauxParDefaut(f);
        else
            break;
    }

    if (reponse == "TF0") {
        // The company, the category's rows and their copies land together.
        TransactionHF unite;
        SOCIETE.setText(kChampCaisses, kCaisseArrco, 1);
        if (agirc)
            SOCIETE.setText(kChampCaisses, kCaisseAgirc, 2);
        if (cadres) {
            for (int i = 1; i <= 3; ++i) {
                SOCIETE.setReal(kPremierTauxSociete + APEC, litTaux(nomChamp("APE_TBC", i)), i);
                SOCIETE.setReal(kPremierTauxSociete + ForfaitsAPEC, litNombre(nomChamp("APE_FOR", i)), i);
            }
            std::string modifie;
            RecupereChamp("CHAMPMODIF", 0, modifie);
            if (modifie == "O")
                SOCIETE.setText(societe::OrigineTaux, "N");
        }
        SOCIETE.setText(societe::ETATFICHE, "E");
        ModifieSocieteVerifiee(f.routine);

        // Read again: the comment window and the defaults may have moved the cursor.
        if (!litCharSoc(cle))
            CHARSOC.restore(ligne);
        relitTaux(cadres);
        CHARSOC.setText(kEtatCharSoc, "E");
        HModifie("CHARSOC");
        CharSocCourant.restore(CHARSOC.save());
        if (litCharSoc(societe + 'S' + f.categorie)) {
            for (int champ : {kArrcoA, kAgircB, kAgircC})
                for (int i = 1; i <= 3; ++i)
                    CHARSOC.setReal(champ, CharSocCourant.real(champ, i), i);
            CHARSOC.setText(kEtatCharSoc, "E");
            HModifie("CHARSOC");
        }
        unite.valide();
    }
    derniereReponse = reponse;
    ExecuteWinDev("FERME");
}

} // namespace

void Charges_Cadres()
{
    fenetreCategorie(kCadres);
}

void Charges_Articles36()
{
    ExecuteWinDev("Ouvre,EXTAGIRC");
    PositionneFenetre();
    AfficheChamp("EXTAGIRC", SOCIETE.text(societe::StatutArticle36));
    ExecuteWinDev("Ecran,Saisie");
    if (ReponseWinDev == "ESC") {
        derniereReponse = "ESC";
        ExecuteWinDev("Ferme");
        return;
    }
    std::string extension;
    RecupereChamp("EXTAGIRC", 0, extension);
    SOCIETE.setText(societe::StatutArticle36, Gauche(extension, 1));
    SOCIETE.setText(societe::ETATFICHE, "E");
    ModifieSocieteVerifiee("Charges_Articles36 (1)");
    ExecuteWinDev("Ferme");
    fenetreCategorie(kArticles36);
}

void Charges_NonCadres()
{
    fenetreCategorie(kNonCadres);
}

const std::string& ReponseTauxCategorie()
{
    return derniereReponse;
}

void AppliqueTauxCategorie()
{
    ExecuteWinDev("Ouvre,PE_ATTENTE1");
    PositionneFenetre();
    ChargePlafondSecu(AnneeParametres, "A");
    VerifieTauxCotisations();

    const bool cotiseAgirc = CategorieCourante == "1" || (CategorieCourante == "2" && SOCIETE.text(societe::StatutArticle36) == "1");
    double taux[4];
    taux[0] = CharSocCourant.real(kArrcoA, kTauxSalarie);
    if (cotiseAgirc) {
        taux[1] = 0;
        taux[2] = CharSocCourant.real(kAgircB, kTauxSalarie);
        taux[3] = CharSocCourant.real(kAgircC, kTauxSalarie);
    } else {
        taux[1] = CharSocCourant.real(kAgircB, kTauxSalarie);
        taux[2] = 0;
        taux[3] = 0;
    }

    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    TransactionHF unite;
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == societe; HLitSuivant("CLISOC", "CODSOC")) {
        if (CLISOC.text(clisoc::CATEGORIE) != CategorieCourante)
            continue;
        for (int i = 1; i <= 4; ++i)
            CLISOC.setReal(clisoc::TauxCharges, taux[i - 1], i);
        CLISOC.setText(clisoc::MARQUE, "E");
        HModifie("CLISOC");
    }
    unite.valide();
    ExecuteWinDev("FERME");
}

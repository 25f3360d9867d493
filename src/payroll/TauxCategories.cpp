/*
 * Runs the rate window of one employee category and spreads the category's rates to its employees.
 * The window is filled from the SOCIETE and CHARSOC buffers; a save reads its fields back into
 * them, writes the company first, then the category's E row, then its S row if there is one.
 * CharSocCourant receives a copy of the saved E row, which feeds the S row and the check of the
 * rates. AppliqueTauxCategorie later takes its rates from CharSocCourant too, so that record must
 * hold the category named by CategorieCourante.
 */
#include "payroll/TauxCategories.h"

#include "payroll/TauxGeneraux.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Commentaires.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EnregistrementFiche.h"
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

// The SOCIETE field of an entry of the general block.
constexpr int champTaux(int entree) { return societe::PremierTaux + entree - 1; }

// Decides what the window opens: tranche C and the APEC fields for Cadres only, the AGIRC fund for
// Cadres and Articles36.
enum class Genre { Cadres,
                   Articles36,
                   NonCadres };

// What differs between the three windows. The category character ends the CHARSOC key and must
// match the genre; the routine name is handed to ModifieSocieteVerifiee when the company is saved.
struct Fenetre {
    Genre genre;
    char categorie;
    const char* titre;
    const char* routine;
};

constexpr Fenetre kCadres{Genre::Cadres, '1', "-- Charges sociales cadres --", "Charges_Cadres"};
// The routine is numbered (2) because the EXTAGIRC question makes its own company save, numbered
// (1), before this window opens.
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

// Undoes the times 100 of texteTaux: 0.75 in the field is stored as 0.0075. Fields holding amounts
// go through litNombre instead, or they would be stored a hundred times too small.
double litTaux(const std::string& champ)
{
    return litNombre(champ) / 100;
}

// Builds a field name from stem, rank and suffix: "CM_ST", 2 and "P" give "CM_ST2P".
std::string nomChamp(const char* stem, int rang, const char* suffixe = "")
{
    return std::string(stem) + std::to_string(rang) + suffixe;
}

// True only when the row read has exactly this key. On false the CHARSOC buffer cannot be taken
// for the wanted row, so a caller that goes on to add one must clear or restore the buffer first.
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
    if (HEnDehors() || CAISSRET.text(caissret::CODRUBR) != code)
        return false;
    // This search is the last command sent, so ValeurRetourWinDev still holds its result when the
    // caller selects the ARRCO line.
    ExecuteWinDev("Liste,Cherche," + liste + "," + NettoieChaine(CAISSRET.text(caissret::NOMCAISSE), 2));
    return true;
}

// The code of the fund chosen in the window's list (its line is the fund's
// name); `actuel` when no line is chosen or CAISSRET has no fund of that name.
std::string caisseChoisie(const std::string& liste, const std::string& actuel)
{
    std::string nom;
    ChoixListe(liste, 1, nom);
    nom = NettoieChaine(nom, 3);
    if (nom.empty())
        return actuel;
    // The list gives a name but SOCIETE stores a code, hence this walk through the funds. If two
    // funds share a name, the first in codrubr order is taken.
    for (HLitPremier("CAISSRET", "codrubr"); !HEnDehors(); HLitSuivant("CAISSRET", "codrubr"))
        if (NettoieChaine(CAISSRET.text(caissret::NOMCAISSE), 3) == nom)
            return CAISSRET.text(caissret::CODRUBR);
    return actuel;
}

void afficheApec()
{
    for (int i = 1; i <= 3; ++i) {
        AfficheChamp(nomChamp("APE_TBC", i), texteTaux(SOCIETE.real(champTaux(APEC), i)));
        AfficheChamp(nomChamp("APE_FOR", i), texteMontant(SOCIETE.real(champTaux(ForfaitsAPEC), i)));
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
        // Articles 36 without the AGIRC extension share this branch with non-cadres, so their fund
        // and label fields get the same state and LIBELLE13 is reworded for both.
        etats({"-,TRANCHEB", "i,CAISAGIRC", "i,LIB_AGIRC", "+,AGI_TB4", "+,AGI_TB2", "+,PRED_TB1", "+,PRED_TB2",
               "+,PREI_TB1", "+,PREI_TB2"});
        AfficheChamp("LIBELLE13", "de 1 à 8 PSS");
    }
}

// Fills the fields from the CHARSOC buffer, so the category's row must still be there when it is
// called. Ranks 1 to 3 go to the fields of the same number, and the separate TauxSalarie entry
// goes to the field ending in 4.
void afficheTaux(bool trancheC)
{
    AfficheChamp("ARR_TA4", texteTaux(CHARSOC.real(charsoc::ARR_TA, charsoc::TauxSalarie)));
    AfficheChamp("AGI_TB4", texteTaux(CHARSOC.real(charsoc::AGI_TB, charsoc::TauxSalarie)));
    if (trancheC)
        AfficheChamp("AGI_TC4", texteTaux(CHARSOC.real(charsoc::AGI_TC, charsoc::TauxSalarie)));
    for (int i = 1; i <= 3; ++i) {
        AfficheChamp(nomChamp("ARR_TA", i), texteTaux(CHARSOC.real(charsoc::ARR_TA, i)));
        AfficheChamp(nomChamp("AGI_TB", i), texteTaux(CHARSOC.real(charsoc::AGI_TB, i)));
        if (trancheC)
            AfficheChamp(nomChamp("AGI_TC", i), texteTaux(CHARSOC.real(charsoc::AGI_TC, i)));
        AfficheChamp(nomChamp("PRED_TA", i), texteTaux(CHARSOC.real(charsoc::PRED_TA, i)));
        AfficheChamp(nomChamp("PRED_TB", i), texteTaux(CHARSOC.real(charsoc::PRED_TB, i)));
        if (trancheC)
            AfficheChamp(nomChamp("PRED_TC", i), texteTaux(CHARSOC.real(charsoc::PRED_TC, i)));
        AfficheChamp(nomChamp("PREI_TA", i), texteTaux(CHARSOC.real(charsoc::PREI_TA, i)));
        AfficheChamp(nomChamp("PREI_TB", i), texteTaux(CHARSOC.real(charsoc::PREI_TB, i)));
        if (trancheC)
            AfficheChamp(nomChamp("PREI_TC", i), texteTaux(CHARSOC.real(charsoc::PREI_TC, i)));
        AfficheChamp(nomChamp("CM_ST", i, "P"), texteTaux(CHARSOC.real(charsoc::CM_STP, i)));
        AfficheChamp(nomChamp("CM_ST", i, "F"), texteMontant(CHARSOC.real(charsoc::CM_STF, i)));
    }
}

// The window's rates into the row in the CHARSOC buffer.
void relitTaux(bool trancheC)
{
    CHARSOC.setReal(charsoc::ARR_TA, litTaux("ARR_TA4"), charsoc::TauxSalarie);
    CHARSOC.setReal(charsoc::AGI_TB, litTaux("AGI_TB4"), charsoc::TauxSalarie);
    for (int i = 1; i <= 3; ++i) {
        CHARSOC.setReal(charsoc::ARR_TA, litTaux(nomChamp("ARR_TA", i)), i);
        CHARSOC.setReal(charsoc::AGI_TB, litTaux(nomChamp("AGI_TB", i)), i);
        CHARSOC.setReal(charsoc::PRED_TA, litTaux(nomChamp("PRED_TA", i)), i);
        CHARSOC.setReal(charsoc::PRED_TB, litTaux(nomChamp("PRED_TB", i)), i);
        CHARSOC.setReal(charsoc::PREI_TA, litTaux(nomChamp("PREI_TA", i)), i);
        CHARSOC.setReal(charsoc::PREI_TB, litTaux(nomChamp("PREI_TB", i)), i);
        // PREV has no field in this window; it is the sum of the two parts set just above, so it
        // must come after them. A PRED of 0.010 and a PREI of 0.005 give a PREV of 0.015.
        CHARSOC.setReal(charsoc::PREV_TA, CHARSOC.real(charsoc::PRED_TA, i) + CHARSOC.real(charsoc::PREI_TA, i), i);
        CHARSOC.setReal(charsoc::PREV_TB, CHARSOC.real(charsoc::PRED_TB, i) + CHARSOC.real(charsoc::PREI_TB, i), i);
        CHARSOC.setReal(charsoc::CM_STP, litTaux(nomChamp("CM_ST", i, "P")), i);
        CHARSOC.setReal(charsoc::CM_STF, litNombre(nomChamp("CM_ST", i, "F")), i);
    }
    // For the other categories the tranche C values already in the row are kept as they are.
    if (!trancheC)
        return;
    // Tranche C follows tranche B, whatever its fields show.
    CHARSOC.setReal(charsoc::AGI_TC, CHARSOC.real(charsoc::AGI_TB, charsoc::TauxSalarie), charsoc::TauxSalarie);
    for (int i = 1; i <= 3; ++i) {
        CHARSOC.setReal(charsoc::AGI_TC, CHARSOC.real(charsoc::AGI_TB, i), i);
        CHARSOC.setReal(charsoc::PRED_TC, CHARSOC.real(charsoc::PRED_TB, i), i);
        CHARSOC.setReal(charsoc::PREI_TC, CHARSOC.real(charsoc::PREI_TB, i), i);
        CHARSOC.setReal(charsoc::PREV_TC, CHARSOC.real(charsoc::PRED_TB, i) + CHARSOC.real(charsoc::PREI_TB, i), i);
    }
}

// "DEF": all the company's general rates back to the defaults, once the user
// agreed.
void tauxParDefaut(const Fenetre& f)
{
    QuestionQuiGarde("Tous les taux généraux de la société (et pas seulement ceux de cette fenêtre) vont "
                     "reprendre les valeurs par défaut.\n\rVoulez-vous continuer ?");
    // Only an answer of 1 goes on; with anything else the rates and the window stay as they were.
    if (ValeurRetourWinDev != 1)
        return;
    SOCIETE.setText(societe::OrigineTaux, "O");
    Lecture_cotisations(false);
    // Of the company's general rates this window shows only the APEC ones, so they alone need
    // showing again, and only for cadres.
    if (f.genre == Genre::Cadres)
        afficheApec();
}

// The window of a category; the answer code that closed it.
std::string fenetreCategorie(const Fenetre& f)
{
    // Kept: a failed company check empties CodeSocieteCourante before the
    // CHARSOC rows are written.
    const std::string societe = CodeSocieteCourante;
    // Company code, situation, category: the cadres row ends in E1, and its simulated counterpart,
    // looked up in the save, in S1.
    const std::string cle = societe + 'E' + f.categorie;
    // A missing row is shown empty and made by the save only: opening
    // writes nothing.
    if (!litCharSoc(cle)) {
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, societe);
        CHARSOC.setText(charsoc::Situation, "E");
        CHARSOC.setText(charsoc::CATEGORIE, std::string(1, f.categorie));
        CHARSOC.setText(charsoc::MARQUE, "E");
    }
    // Kept for the save: if the row is still missing then, the buffer may hold some other row, and
    // these bytes bring back the blank one with its key fields set.
    const std::vector<uint8_t> ligne = CHARSOC.save();
    const bool cadres = f.genre == Genre::Cadres;
    // For articles 36 this is the answer Charges_Articles36 has just put into SOCIETE.
    const bool extensionAgirc = SOCIETE.text(societe::StatutArticle36) == "1";
    const bool agirc = f.genre != Genre::NonCadres;

    ExecuteWinDev(std::string("OUVRE,") + (CodeLogiciel == "IFC" ? "CHARSOC2_IFC" : "CHARSOC2"));
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    AfficheChamp("LIBELLE75", f.titre);
    etatsChamps(f, extensionAgirc);
    AfficheChamp("CODARRCO", SOCIETE.text(societe::CAISSES, societe::CODARRCO));
    if (agirc)
        AfficheChamp("CODAGIRC", SOCIETE.text(societe::CAISSES, societe::CODAGIRC));

    if (chercheCaisse(SOCIETE.text(societe::CAISSES, societe::CODARRCO), "CAISARRCO"))
        ExecuteWinDev("Liste,Select,+,CAISARRCO," + EntierEnChaine(ValeurRetourWinDev, 2));
    if (agirc)
        chercheCaisse(SOCIETE.text(societe::CAISSES, societe::CODAGIRC), "CAISAGIRC");

    afficheTaux(cadres);
    if (cadres)
        afficheApec();

    // The company, the category's rows and their copies land together.
    const auto enregistre = [&] {
        // The funds chosen in the lists.
        SOCIETE.setText(societe::CAISSES, caisseChoisie("CAISARRCO", SOCIETE.text(societe::CAISSES, societe::CODARRCO)),
                        societe::CODARRCO);
        // Non-cadres are shown no AGIRC fund, so the company's stored one is left alone.
        if (agirc)
            SOCIETE.setText(societe::CAISSES,
                            caisseChoisie("CAISAGIRC", SOCIETE.text(societe::CAISSES, societe::CODAGIRC)),
                            societe::CODAGIRC);
        if (cadres) {
            for (int i = 1; i <= 3; ++i) {
                SOCIETE.setReal(champTaux(APEC), litTaux(nomChamp("APE_TBC", i)), i);
                SOCIETE.setReal(champTaux(ForfaitsAPEC), litNombre(nomChamp("APE_FOR", i)), i);
            }
            std::string modifie;
            RecupereChamp("CHAMPMODIF", 0, modifie);
            // Leaves the default-rates mark in place when nothing was typed. The other two windows
            // hold no general rates and never touch this mark.
            if (modifie == "O")
                SOCIETE.setText(societe::OrigineTaux, "N");
        }
        SOCIETE.setText(societe::ETATFICHE, "E");
        ModifieSocieteVerifiee(f.routine);

        // Read again: the comment window and the defaults may have moved the cursor.
        const bool presente = litCharSoc(cle);
        if (!presente)
            CHARSOC.restore(ligne);
        relitTaux(cadres);
        CHARSOC.setText(charsoc::MARQUE, "E");
        if (presente)
            HModifie("CHARSOC");
        else
            HAjoute("CHARSOC");
        // Copied before the next search, which reuses the CHARSOC buffer. The S row below takes
        // its values from this copy, and so does the check made after the save.
        CharSocCourant.restore(CHARSOC.save());
        // The simulated row is only updated, never created here, and receives ranks 1 to 3 of the
        // three pension rates; its other values stay its own.
        if (litCharSoc(societe + 'S' + f.categorie)) {
            for (int champ : {charsoc::ARR_TA, charsoc::AGI_TB, charsoc::AGI_TC})
                for (int i = 1; i <= 3; ++i)
                    CHARSOC.setReal(champ, CharSocCourant.real(champ, i), i);
            CHARSOC.setText(charsoc::MARQUE, "E");
            HModifie("CHARSOC");
        }
        return true;
    };

    std::string cleCommentaire = std::string("CHARSOC") + f.categorie + societe + "0" + "00001000";
    std::string reponse;
    // A save whose rates lack some is told above the window, which stays on
    // its fields; saved again as they were, it closes.
    bool enregistree = false;
    std::string signale;
    // NOT and DEF are handled and the window is shown again, TF0 saves, and any other answer
    // leaves without saving.
    for (;;) {
        EtatCommentaire(cleCommentaire);
        ExecuteWinDev("Ecran,Premier,ARR_TA4");
        ExecuteWinDev("Ecran,Saisie");
        reponse = ReponseWinDev;
        if (reponse == "NOT") {
            OuvreCommentaire(cleCommentaire, "ENTREPRISE");
        } else if (reponse == "DEF") {
            tauxParDefaut(f);
        } else if (reponse != "TF0") {
            break;
        } else if (EnregistreFiche(enregistre) == IssueEnregistrement::Echec) {
            // An earlier successful save still counts, since enregistree is not reset here.
            continue; // said: the window keeps what was typed, for the user to save again
        } else {
            enregistree = true;
            const std::string dejaDit = signale;
            signale = SignaleTauxSaisis(std::string(1, f.categorie), CharSocCourant, dejaDit);
            // With signale empty at first, a save that reports X keeps the window open; a second
            // save reporting X again closes it, while one reporting Y keeps it open once more. A
            // save with nothing to report closes it at once.
            if (signale.empty() || signale == dejaDit)
                break;
        }
    }
    ExecuteWinDev("FERME");
    // Rates saved, then the window left: they still reach the employees.
    return enregistree ? std::string("TF0") : reponse;
}

} // namespace

std::string Charges_Cadres()
{
    return fenetreCategorie(kCadres);
}

std::string Charges_Articles36()
{
    ExecuteWinDev("Ouvre,EXTAGIRC");
    PositionneFenetre();
    AfficheChamp("EXTAGIRC", SOCIETE.text(societe::StatutArticle36));
    ExecuteWinDev("Ecran,Saisie");
    // Only ESC abandons the question; any other answer is taken as confirming the field.
    if (ReponseWinDev == "ESC") {
        ExecuteWinDev("Ferme");
        return "ESC";
    }
    std::string extension;
    RecupereChamp("EXTAGIRC", 0, extension);
    // Stored and saved before the rate window opens, because that window reads it to set its
    // fields. Leaving the rate window with ESC therefore does not undo the answer.
    SOCIETE.setText(societe::StatutArticle36, Gauche(extension, 1));
    SOCIETE.setText(societe::ETATFICHE, "E");
    ModifieSocieteVerifiee("Charges_Articles36 (1)");
    ExecuteWinDev("Ferme");
    return fenetreCategorie(kArticles36);
}

std::string Charges_NonCadres()
{
    return fenetreCategorie(kNonCadres);
}

void AppliqueTauxCategorie()
{
    // Checked before the wait window opens: a box about the rates never
    // stands over an empty window.
    ChargePlafondSecu(AnneeParametres, "A");
    VerifieTauxCotisations();
    ExecuteWinDev("Ouvre,PE_ATTENTE1");
    PositionneFenetre();

    // Decides which slot takes the tranche B rate: the third for those who contribute to AGIRC,
    // the second for the others. With ARR_TA 0.04 and both AGI_TB and AGI_TC 0.08, contributors
    // get 0.04, 0, 0.08, 0.08 and the others 0.04, 0.08, 0, 0.
    const bool cotiseAgirc = CategorieCourante == "1" || (CategorieCourante == "2" && SOCIETE.text(societe::StatutArticle36) == "1");
    double taux[4];
    taux[0] = CharSocCourant.real(charsoc::ARR_TA, charsoc::TauxSalarie);
    if (cotiseAgirc) {
        taux[1] = 0;
        taux[2] = CharSocCourant.real(charsoc::AGI_TB, charsoc::TauxSalarie);
        taux[3] = CharSocCourant.real(charsoc::AGI_TC, charsoc::TauxSalarie);
    } else {
        taux[1] = CharSocCourant.real(charsoc::AGI_TB, charsoc::TauxSalarie);
        taux[2] = 0;
        taux[3] = 0;
    }

    // Both sides of the comparison below are brought to 8 characters, so a difference in trailing
    // padding does not end the walk early.
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    TransactionHF unite;
    // The loop changes only the rates and the mark, not CODSOC, so rewriting a row does not move
    // it in the order being walked.
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == societe; HLitSuivant("CLISOC", "CODSOC")) {
        if (CLISOC.text(clisoc::CATEGORIE) != CategorieCourante)
            continue;
        // The record's ranks start at 1 and the array at 0.
        for (int i = 1; i <= 4; ++i)
            CLISOC.setReal(clisoc::TauxCharges, taux[i - 1], i);
        CLISOC.setText(clisoc::MARQUE, "E");
        HModifie("CLISOC");
    }
    // Confirmed once, after the last employee, so the category's records change as one unit.
    unite.valide();
    ExecuteWinDev("FERME");
}

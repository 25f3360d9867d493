/*
 * Shows, reads back and saves the company card, for a new company as for an existing one. Data
 * goes from the SOCIETE buffer to the window fields and back, then to the file through MAJ_Fiche.
 * The collective agreement is handled within that save, so that employees who had the company's
 * former agreement change with it. This relies on ConventionMemorisee, set when the card is shown
 * and compared when it is saved: the card must be shown before it is read back.
 * CodeSocieteCourante has to be set before the fields are read, as parts of it are stored in the
 * row.
 */
#include "shell/FicheSociete.h"

#include "platform/text/Encodage.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/DonneesSociete.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/VerrouSociete.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"
#include "shell/ControlesFiches.h"
#include "shell/FenetrePyramide.h"
#include "shell/FicheSociete_p.h"
#include "studies/EntrepriseOptimisation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

// Agreement code of the company as it stood when the card was shown. ReporteConventionSalaries
// needs it because the buffer already holds the new code by then.
std::string ConventionMemorisee;

namespace {

// SOCIETE fields by name.
using namespace societe;

std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

std::string sansBlancsFinaux(const std::string& texte)
{
    return NettoieChaine(texte, 2);
}

// The study date the card shows: the company's, else the one the main window
// shows and the calculations take (the working date, else today).
std::string dateSituationMontree()
{
    // A blank date counts as none, hence the test after removing spaces.
    const std::string date = SOCIETE.text(DATESIT);
    return SupprimeEspaces(date).empty() ? DateDuJour(0) : date;
}

// The answer codes that leave the entry wait of "IFC_SAIENTR".
void attendSaisie(std::string& mode)
{
    for (;;) {
        ExecuteWinDev("ECRAN,SAISIE/CR/CONTROLE");
        const std::string reponse = ReponseWinDev;
        if (reponse == "ESC") {
            // An abandoned update empties the mode, which tells the caller that nothing was saved;
            // another mode is left as it was.
            if (mode == "UPD")
                mode.clear();
            return;
        }
        if (reponse == "APE") {
            // The typed code, cut to 4 characters, is put in the buffer before the list of
            // agreements is filled again.
            SOCIETE.setText(APE, Gauche(champ("APE"), 4));
            RemplitListeConventions(SOCIETE.text(CODCCN));
        } else if (reponse == "*P*") {
            ExecuteWinDev("Ecran,Courant");
            if (ChampCourantWinDev == "CCN")
                RemplitListeConventionsSaisie();
        } else if (reponse == "TF0") {
            // A company without a name, or with a SIRET that is none, is
            // refused; the window keeps what was typed.
            if (const std::string refus = RefusFicheSociete(champ("NOMSOCIETE"), champ("SIRET")); !refus.empty()) {
                ExecuteWinDev("ERREUR," + refus);
                continue;
            }
            // The buffer is filled first because MAJ_Fiche saves the buffer, not the window. The
            // agreement is passed as a function so that it is read and carried to the employees
            // inside the save itself.
            RecupereFicheSociete();
            // Failed: the window stays as typed, for the user to save again.
            if (MAJ_Fiche(mode, RecupereConventionSociete) == IssueMAJFiche::Echouee)
                continue;
            return;
        }
    }
}

} // namespace

// Loads the row of CodeSocieteCourante into the SOCIETE buffer; on false the user has been told
// why, and the caller must not go on with the buffer.
bool LitSocieteCourante()
{
    // Keys are 8 characters wide, so a shorter code is padded with CompleteChaine before the
    // search.
    const std::string code = CompleteChaine(sansBlancsFinaux(CodeSocieteCourante), 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    // A search can stop on a neighbouring key when the code is absent, so the key found is
    // compared with the one asked for. A blank code is refused even if a row matches it.
    if (!HEnDehors() && !sansBlancsFinaux(code).empty() && SOCIETE.keyText(1) == code)
        return true;
    if (sansBlancsFinaux(code).empty())
        ExecuteWinDev("ERREUR,Aucune entreprise n'est ouverte.");
    else
        ExecuteWinDev("ERREUR,L'entreprise " + sansBlancsFinaux(CodeSocieteCourante)
                      + " n'existe pas : elle ne peut être ni modifiée ni supprimée.");
    return false;
}

// Tells under which file name the program runs, through the link to its own executable. Only the
// end of the name counts, in upper or lower case; if the link can't be read the name is empty and
// the answer is false.
bool ProgrammeZundra()
{
    std::error_code ec;
    std::string nom = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can take on accented letters.
    std::transform(nom.begin(), nom.end(), nom.begin(), [](unsigned char c) { return std::toupper(c); });
    return nom.size() >= 10 && nom.compare(nom.size() - 10, 10, "ZUNDRA.EXE") == 0;
}

void SaisieSociete(std::string& mode)
{
    ActualiseVerrouSociete();
    if (CodeLogiciel != "IFC") {
        SaisieSocieteEditions(mode);
        return;
    }
    // An existing company is loaded before the window opens, and an emptied mode reports that it
    // was not found. A new one starts from a blank buffer that can be written, whatever the
    // previous company's state was.
    if (mode != "NEW") {
        if (!LitSocieteCourante()) {
            mode.clear();
            return;
        }
        FixeLectureSeuleSociete();
    } else {
        LectureSeule = false;
        SOCIETE.clear();
    }

    ExecuteWinDev("OUVRE,IFC_SAIENTR");
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    AfficheFicheSociete();
    AfficheConventionSociete();

    // For a deletion the card is only displayed, so that the user sees which company he confirms;
    // no entry is awaited.
    if (mode == "DLT") {
        if (DemandeConfirmation())
            SupprimeDonneesSociete();
    } else {
        attendSaisie(mode);
    }
    ExecuteWinDev("FERME");
}

// Reserves a code, makes it the current company, then opens the entry screen. The code comes first
// because RecupereFicheSociete cuts NUMCOMMER and NUMSOC out of it.
void NouvelleSociete()
{
    std::string mode = "NEW";
    std::string code;
    NouveauCodeSociete(NumeroUtilisateur, code);
    if (sansBlancsFinaux(code).empty()) {
        ExecuteWinDev("ERREUR,Aucun numéro d'entreprise n'a pu être attribué : l'entreprise n'est pas créée.");
        return;
    }
    CodeSocieteCourante = CompleteChaine(code, 8);
    LectureSeule = false;
    ActualiseVerrouSociete();
    if (CodeLogiciel == "CALVENTO")
        SaisieEntrepriseOptimisation(mode);
    else
        SaisieSociete(mode);
}

// Stops with Arretee before touching the buffer when the legal form check fails, returns Echouee
// when the write fails, and Terminee otherwise. The mode is a copy, so cutting it to 3 characters
// does not reach the caller.
IssueMAJFiche MAJ_Fiche(std::string mode, const std::function<void()>& avecLaFiche)
{
    mode = Gauche(mode, 3);
    if (CodeLogiciel != "IFC" && !ControleFormeJuridique())
        return IssueMAJFiche::Arretee;
    SOCIETE.setText(ETATFICHE, "E");
    if (mode == "NEW") {
        // A key already present is kept, so a second try after a failed save does not change it,
        // whereas the time stamp is renewed.
        if (SupprimeEspaces(SOCIETE.text(CLESIMUL)).empty())
            SOCIETE.setText(CLESIMUL, CleSimulation());
        SOCIETE.setText(HORODATE, Horodatage());
    }
    // The extra work runs in the same save as the row and before its write, so what it puts in the
    // buffer is stored too.
    const IssueEnregistrement issue = EnregistreFiche([&] {
        if (avecLaFiche)
            avecLaFiche();
        if (mode == "NEW") {
            HAjoute("SOCIETE");
            return hfLastWriteStatus() == HFWriteStatus::Done;
        }
        return ModifieSocieteVerifiee("MAJ_Fiche");
    });
    if (issue == IssueEnregistrement::Echec)
        return IssueMAJFiche::Echouee;
    // Only a row really written opens the headcount window, which works on the open company; the
    // current code is therefore taken from that row's key first.
    if (mode == "NEW" && issue == IssueEnregistrement::Ecrit) {
        CodeSocieteCourante = SOCIETE.keyText(1);
        // Its headcounts are entered there when its staff is not entered
        // person by person.
        AffichePyramide("HP");
        ModifieSocieteVerifiee("MAJ_Fiche");
    }
    return IssueMAJFiche::Terminee;
}

namespace {

// The lists of the window bound to the code lists of ANNEXE: a line per row
// of the list's rubric prefix, in key order, showing its label.
struct ListeAnnexe {
    // Number of the SOCIETE field that holds the chosen code.
    int champ;
    const char* liste;
    // First two characters of the ANNEXE keys belonging to this list.
    const char* prefixe;
};
const ListeAnnexe kListesAnnexe[] = {{NUMFORME, "FORMEJUR", "01"}, {NUMACTIV, "ACTIVITE", "02"}, {REGFISCAL, "REGIME", "03"}};

} // namespace

void AfficheFicheSociete()
{
    const std::pair<const char*, int> champs[] = {
        {"NOMSOCIETE", NOMSOCIETE},
        {"SIGLE", SIGLE},
        {"ADR1", ADR1},
        {"ADR2", ADR2},
        {"CODPTT", CODPTT},
        {"VILLE", VILLE},
        {"TELEPHONE", TELEPHONE},
        {"TELECOPIE", TELECOPIE},
        {"APE", APE},
        {"APE2008", APE2008},
        {"SIRET", SIRET},
        {"DATEDEB", DATEDEB},
        {"DATEFIN", DATEFIN},
        {"NUMFORME", NUMFORME},
        {"REGFISCAL", REGFISCAL},
        {"TAUXIS", TAUXIS},
        {"IRIS", IRIS},
        {"TAXESAL", TAXESAL},
        {"NUMACTIV", NUMACTIV},
        {"DATESIT", DATESIT},
    };
    for (const auto& [nom, numero] : champs) {
        // Two fields are not shown as stored: the study date has a fallback, and the tax rate is
        // kept as a fraction, so 0.25 appears as 25.
        if (numero == DATESIT)
            AfficheChamp(nom, dateSituationMontree());
        else if (numero == TAUXIS)
            AfficheChamp(nom, ReelEnChaineCourte(9, 3, SOCIETE.real(TAUXIS) * 100));
        else
            AfficheChamp(nom, SOCIETE.text(numero));
    }

    for (const ListeAnnexe& l : kListesAnnexe) {
        // Emptied first, or showing the card again would add the same lines twice. The rows go in
        // by key order, which RecupereFicheSociete counts on to find the line chosen.
        ExecuteWinDev(std::string("Liste,Supprime,") + l.liste + ",*");
        for (HLitRecherche("ANNEXE", "codrubr", l.prefixe); !HEnDehors() && Gauche(ANNEXE.keyText(1), 2) == l.prefixe;
             HLitSuivant("ANNEXE", "codrubr"))
            ExecuteWinDev(Gauche(std::string("Liste,Ajoute,") + l.liste + "=" + ANNEXE.text(annexe::LIBELLE), 77));
    }
    for (const ListeAnnexe& l : kListesAnnexe) {
        const int numero = l.champ;
        const char* liste = l.liste;
        const std::string code = sansBlancsFinaux(SOCIETE.text(numero));
        if (code.empty())
            continue; // no rubric: the list keeps its default line
        HLitRecherche("ANNEXE", "codrubr", code);
        // The comparison covers only the length of the stored code, as the key may be longer: a
        // code "0112" accepts a key that starts with "0112".
        if (HEnDehors() || Gauche(ANNEXE.keyText(1), NbCaracteres(code)) != code)
            continue;
        // The line is found by its label, and its number, returned in ValeurRetourWinDev, is then
        // selected.
        ExecuteWinDev(Gauche(std::string("Liste,Cherche,") + liste + "," + ANNEXE.text(annexe::LIBELLE), 53));
        ExecuteWinDev(std::string("Liste,Select,+,") + liste + "," + EntierEnChaineCourte(ValeurRetourWinDev, 2));
    }
    ExecuteWinDev("Exécute(\"testregime\")");
}

void AfficheConventionSociete()
{
    RemplitListeConventions(SOCIETE.text(CODCCN));
    // Memorised from the buffer, before any typing can change it.
    ConventionMemorisee = SOCIETE.text(CODCCN);
    AfficheChamp("DATESIT", dateSituationMontree());
}

void RecupereFicheSociete()
{
    SOCIETE.setText(NOMSOCIETE, sansBlancsFinaux(champ("NOMSOCIETE")));
    for (const auto& [nom, numero] : {std::pair<const char*, int>{"SIGLE", SIGLE}, {"ADR1", ADR1}, {"ADR2", ADR2}, {"CODPTT", CODPTT}, {"VILLE", VILLE}, {"TELEPHONE", TELEPHONE}, {"TELECOPIE", TELECOPIE}})
        SOCIETE.setText(numero, champ(nom));
    // Reverses the display: 25 typed is stored as 0.25.
    SOCIETE.setReal(TAUXIS, ChaineEnReel(champ("TAUXIS")) / 100);
    for (const auto& [nom, numero] :
         {std::pair<const char*, int>{"APE", APE}, {"APE2008", APE2008}, {"SIRET", SIRET}, {"DATEDEB", DATEDEB}, {"DATEFIN", DATEFIN}, {"TAXESAL", TAXESAL}})
        SOCIETE.setText(numero, champ(nom));
    // The legal form, activity and regime: the code of the line chosen in
    // their list; with no line chosen the company keeps its own.
    for (const ListeAnnexe& l : kListesAnnexe) {
        // The window gives a line number, not a code. The rows of the prefix are walked again in
        // the order that filled the list: answer 3 takes the key of the third row. With 0 the loop
        // is not entered and the field stays as it was.
        ExecuteWinDev(std::string("LISTE,SELECT,?,") + l.liste);
        const int32_t choisie = ValeurRetourWinDev;
        int32_t ligne = 0;
        for (HLitRecherche("ANNEXE", "codrubr", l.prefixe); choisie > 0 && !HEnDehors()
             && Gauche(ANNEXE.keyText(1), 2) == l.prefixe;
             HLitSuivant("ANNEXE", "codrubr"))
            if (++ligne == choisie) {
                SOCIETE.setText(l.champ, sansBlancsFinaux(ANNEXE.keyText(1)));
                break;
            }
    }
    // The 8-character code is split in two: "01000123" gives "01" and "000123".
    SOCIETE.setText(NUMCOMMER, Gauche(CodeSocieteCourante, 2));
    SOCIETE.setText(NUMSOC, Milieu(CodeSocieteCourante, 3, 6));
    // A company that had no study date of its own now stores the one the card displayed, unless
    // the user changed it.
    SOCIETE.setText(DATESIT, champ("DATESIT"));
    SOCIETE.setText(IRIS, champ("IRIS"));
}

std::string ConventionChoisie()
{
    std::string code;
    LitConvention(code);
    // No line chosen (an agreement no longer listed): the company keeps its own.
    return NettoieChaine(code, 3).empty() ? SOCIETE.text(CODCCN) : code;
}

// Carries a changed agreement to the employees. Only those whose code equals the former one
// follow; an employee under another agreement keeps his.
void ReporteConventionSalaries()
{
    const std::string nouvelle = SOCIETE.text(CODCCN);
    const std::string ancienne = sansBlancsFinaux(ConventionMemorisee);
    if (sansBlancsFinaux(nouvelle) == ancienne)
        return;
    const std::string code = CompleteChaine(sansBlancsFinaux(CodeSocieteCourante), 8);
    // All the employees are changed as one unit, validated after the loop.
    TransactionHF unite;
    // The walk follows the CODSOC key, which the loop does not modify, so rewriting a row does not
    // disturb the order.
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && sansBlancsFinaux(CLISOC.text(clisoc::CODSOC)) == sansBlancsFinaux(code);
         HLitSuivant("CLISOC", "CODSOC")) {
        if (sansBlancsFinaux(CLISOC.text(clisoc::CodeConvention)) != ancienne)
            continue;
        CLISOC.setText(clisoc::CodeConvention, nouvelle);
        CLISOC.setText(clisoc::MARQUE, "E");
        HModifie("CLISOC");
    }
    unite.valide();
}

void RecupereConventionSociete()
{
    // Must precede the call below, which reads the new code from the buffer.
    SOCIETE.setText(CODCCN, ConventionChoisie());
    ReporteConventionSalaries();
    SOCIETE.setText(DATESIT, champ("DATESIT"));
    SOCIETE.setText(IRIS, champ("IRIS"));
}

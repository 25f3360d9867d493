/*
 * Runs the headcount window of the open company and draws its age chart. The counts pass between
 * the window fields and the SOCIETE buffer, which the window, the recount, the save and the chart
 * share. A save or a chart first goes through the same checks and the same write, so the picture
 * is drawn from counts that were accepted. The window loop keeps a copy of the buffer as last
 * written and puts it back on leaving, which drops a recount that was not saved.
 */
#include "shell/FenetrePyramide.h"

#include "platform/chart/Metafile.h"
#include "platform/process/NativePath.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/VerificationsDossier.h"
#include "services/tables/Enregistrement.h"
#include "studies/GraphePyramideAges.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kFichierPyramide = "PYRAMIDE.WMF";

// « Recompter les salariés »: the headcounts of the persons entered, which
// replace those typed by hand; the window says so when there were any.
void RecompteSalaries()
{
    // Read before LitEffectifs, which replaces the hand-typed counts that the message has to
    // report.
    const TableauEffectifs saisis = EffectifsSaisis();
    int remplaces = saisis[5][0];
    // Column 0 is a row's total, columns 1 to 6 its age bands. Rows 0 to 3 and row 5 are added up;
    // row 4 is left out of the figure announced.
    for (size_t ligne = 0; ligne < 4; ++ligne)
        remplaces += saisis[ligne][0];
    LitEffectifs();
    AfficheEffectifs();
    if (remplaces > 0)
        ExecuteWinDev("INFO,Les effectifs sont recomptés à partir des personnes saisies une à une : "
                      + std::string(remplaces > 1 ? "les " + std::to_string(remplaces) + " personnes saisies"
                                                  : "la personne saisie")
                      + " à la main dans la pyramide " + (remplaces > 1 ? "ne sont plus comptées" : "n'est plus comptée")
                      + " (les « Autres salariés » restent). « Enregistrer » garde ce décompte ; « Fermer » laisse les "
                        "effectifs enregistrés.");
}

// A count typed below the persons entered and present at the working date,
// whom the headcounts count whatever is typed: its refusal, naming the row
// and the band; "" when every count holds them.
std::string refusSousLesPersonnes()
{
    static const char* const lignes[][2] = {{"NBDIR", "dirigeants non salariés"},
                                            {"NBCAD", "cadres"},
                                            {"NBART36", "articles 36"},
                                            {"NBNCAD", "non cadres"}};
    static const char* const bandes[] = {"de moins de 20 ans", "de 20 à 29 ans", "de 30 à 39 ans",
                                         "de 40 à 49 ans", "de 50 à 59 ans", "de 60 ans et plus"};
    // The same date serves the count and the message, so the user sees the day on which the
    // persons were found present.
    const std::string date = DateDuJour(0);
    const PersonnelALaDate personnel(date);
    for (size_t l = 0; l < std::size(lignes); ++l)
        for (size_t e = 0; e < 7; ++e) {
            // The counts include those typed by hand, so subtracting these leaves the persons
            // entered one by one. With 12 counted and 4 typed by hand, 8 are persons: a field
            // holding 7 is refused, 8 passes.
            const int presentes = personnel.effectifs()[l][e] - personnel.saisis()[l][e];
            std::string valeur;
            // Window columns start at 1: the total (e = 0) is column 1, the last band (e = 6)
            // column 7.
            RecupereChamp(std::string(lignes[l][0]) + "," + EntierEnChaineCourte(static_cast<int32_t>(e) + 1, 2), 0,
                          valeur);
            if (ChaineEnEntier(NettoieChaine(valeur, 3)) >= presentes)
                continue;
            const std::string nombre = std::to_string(presentes);
            const std::string raison = " : autant sont saisis un à un et présents au " + DateJJMMAAAA(date)
                + " (un salarié saisi un à un se retire de la liste des salariés).";
            // The total has no band name, hence the shift: e = 1 reads bandes[0]. Only the first
            // field at fault is reported.
            return e == 0 ? "L'effectif des " + std::string(lignes[l][1]) + " ne peut être inférieur à " + nombre + raison
                          : "Les " + std::string(lignes[l][1]) + " " + bandes[e - 1] + " ne peuvent être moins de "
                    + nombre + raison;
        }
    return {};
}

} // namespace

void AffichePyramide(const std::string& contexte)
{
    ContexteAppel = Gauche(contexte, 10);
    OuvrePyramide();
}

bool AfficheGraphePyramide(const std::string& style)
{
    const std::string fichier = RepertoireTravail + kFichierPyramide;
    const fs::path chemin = nativePath(fichier);
    // The picture of an earlier run must not pass for this one.
    std::error_code erreur;
    fs::remove(chemin, erreur);

    // Success takes both a positive answer from the drawing and a picture that loads and is not
    // empty, since either can fail alone.
    const bool envoye = GraphePyramideAges("0", style);
    if (!envoye || MetafileWindows::charge(nativePath(fichier)).vide()) {
        ExecuteWinDev("ERREUR,Le graphique de la pyramide des âges n'a pas pu être créé.");
        return false;
    }

    ExecuteWinDev(CodeLogiciel == "IFC" ? "Ouvre,GRAPH_IFC" : "Ouvre,GRAPH");
    PositionneFenetre();
    AfficheChamp("IMAGE1", fichier);
    // A single wait: whatever answer ends it, the chart closes and the pyramid window resumes.
    ExecuteWinDev("Ecran,Saisie");
    ExecuteWinDev("Ferme");
    Neutre("Recupere,GRAPHEUR,*");
    return true;
}

void OuvrePyramide()
{
    ExecuteWinDev(CodeLogiciel == "IFC" ? "OUVRE,PYRAMIDE_IFC" : "OUVRE,PYRAMIDE");
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    AfficheEffectifs();
    // The row as stored: a recount left unsaved is not kept.
    std::vector<uint8_t> enregistree = SOCIETE.save();

    for (bool fin = false; !fin;) {
        ExecuteWinDev("Ecran,Saisie");
        const std::string reponse = ReponseWinDev;
        // Provisional for "TF0": a failed check or save below sets it back to false.
        fin = reponse == "ESC" || reponse == "TF0";
        if (reponse == "IMP")
            RecompteSalaries();
        if (reponse == "TF0" || reponse == "GR0" || reponse == "GR1") {
            // A save that failed is said: the window keeps what was typed.
            const std::string refus = refusSousLesPersonnes();
            if (!refus.empty())
                ExecuteWinDev("ERREUR," + refus);
            // The age bands are verified only when no count was refused, and nothing is written
            // unless both checks pass. A failed check takes the same path as a failed write.
            const IssueEnregistrement issue = refus.empty() && VerifieTranchesAge() ? EnregistreFiche(Ecrit_Pyramide)
                                                                                    : IssueEnregistrement::Echec;
            // What was just written becomes the state to return to, so leaving with "ESC" after a
            // chart keeps the counts saved for it.
            if (issue == IssueEnregistrement::Ecrit)
                enregistree = SOCIETE.save();
            if (issue == IssueEnregistrement::Echec) {
                fin = false;
                continue;
            }
            if (reponse == "GR0")
                AfficheGraphePyramide("0");
            else if (reponse == "GR1")
                AfficheGraphePyramide("1");
        }
    }
    // Callers go on using this buffer, so it must match the last written row and not a recount or
    // an entry given up.
    SOCIETE.restore(enregistree);
    ExecuteWinDev("FERME");
}

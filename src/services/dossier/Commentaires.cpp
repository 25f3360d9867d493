/*
 * Stores a free text as numbered rows of COMMENTE and shows it in the current window.
 * OuvreCommentaire drives the rest: it opens the window, has AfficheCommentaire fill it, then runs
 * EnregistreCommentaire as the work of EnregistreFiche until a save does not fail or the user
 * leaves. Rows are found by the 22-character prefix of their key, and reading them overwrites the
 * shared COMMENTE buffer.
 */
#include "services/dossier/Commentaires.h"

#include "platform/text/Encodage.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/tables/KeptRecord.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kLongueurLigne = 70;

// The first 22 characters of the key (owner, "1", comment number), the 17th
// taken as "1": what every row of the comment starts with.
std::string prefixeCommentaire(const std::string& cle)
{
    std::string prefixe = CompleteChaine(cle, 22);
    return Gauche(prefixe, 16) + "1" + Milieu(prefixe, 18, 5);
}

// Visits the rows whose key starts with `prefixe`, in key order.
template <class F>
void parcourt(const std::string& prefixe, F&& f)
{
    // The search may land past the prefix, so the key is compared before `f` runs; `f` must leave
    // the current row in place for HLitSuivant.
    for (HLitRecherche("COMMENTE", "CODCOM", prefixe);
         !HEnDehors() && COMMENTE.keyText(1).compare(0, prefixe.size(), prefixe) == 0;
         HLitSuivant("COMMENTE", "CODCOM"))
        f();
}

} // namespace

void EtatCommentaire(const std::string& cle)
{
    bool vide = true;
    // Rows made only of spaces count as no text.
    parcourt(prefixeCommentaire(cle), [&] {
        if (!SupprimeEspaces(COMMENTE.text(commente::TEXTE)).empty())
            vide = false;
    });
    if (vide) {
        ExecuteWinDev("ECRAN,SELECTION,+,NOTEVIDE");
        ExecuteWinDev("ECRAN,SELECTION,I,NOTEPLEIN");
    } else {
        ExecuteWinDev("ECRAN,SELECTION,I,NOTEVIDE");
        ExecuteWinDev("ECRAN,SELECTION,+,NOTEPLEIN");
    }
}

void ProchainNumeroCommentaire(std::string& cle)
{
    const std::string proprietaire = Gauche(CompleteChaine(cle, 16), 16);
    int32_t plusHaut = 0;
    {
        KeptRecord garde(COMMENTE, "CODCOM");
        // The prefix is the owner alone, so the rows of the owner's comments are all visited:
        // numbers 1 and 4 give 5, and an owner without rows gets 1.
        parcourt(proprietaire, [&] { plusHaut = std::max(plusHaut, ChaineEnEntier(COMMENTE.text(commente::NumeroCommentaire))); });
    }
    cle = proprietaire + "1" + EntierEnChaine(plusHaut + 1, 5) + "000";
}

void AfficheCommentaire(const std::string& cle)
{
    ExecuteWinDev("TABLE,SUPPRIME,TABLE1,*");
    // "TABLE,AJOUTE,TABLE1=" takes 20 characters, so the cut at 90 leaves room for a full row of
    // 70.
    parcourt(prefixeCommentaire(cle),
             [] { ExecuteWinDev(CoupeCaracteres("TABLE,AJOUTE,TABLE1=" + COMMENTE.text(commente::TEXTE), 90)); });
    ExecuteWinDev("EXECUTE,REMPLIR.CLIC");
}

void EnregistreCommentaire(std::string& cle)
{
    cle = prefixeCommentaire(cle) + "000";

    // Collect first, then delete: the walk never runs over rows it removes.
    int lignes = 0;
    parcourt(prefixeCommentaire(cle), [&] { ++lignes; });
    // Each pass searches again from the prefix, since the row just read is gone; the count taken
    // before bounds the loop.
    for (int i = 0; i < lignes; ++i) {
        HLitRecherche("COMMENTE", "CODCOM", prefixeCommentaire(cle));
        if (HEnDehors() || COMMENTE.keyText(1).compare(0, 22, prefixeCommentaire(cle)) != 0)
            break;
        HSupprime("COMMENTE");
    }
    // A comment that had rows keeps its number.
    if (lignes == 0)
        ProchainNumeroCommentaire(cle);

    ExecuteWinDev("ECRAN,RECUPERE,COMMENTE");
    // Copied at once, because the next window command refreshes TexteLongWinDev.
    const std::string texte = TexteLongWinDev;
    if (texte.empty()) {
        cle.clear();
        return;
    }
    // The cut counts code points, not bytes, so an accented letter is never split: 150 of them
    // give rows 0, 1 and 2 of 70, 70 and 10.
    const std::u32string points = VersCodePoints(texte);
    int numeroLigne = 0;
    for (size_t debut = 0; debut < points.size(); debut += kLongueurLigne, ++numeroLigne) {
        COMMENTE.clear();
        COMMENTE.setText(commente::Proprietaire, Gauche(cle, 8));
        COMMENTE.setText(commente::SuiteProprietaire, Milieu(cle, 9, 8) + "1");
        COMMENTE.setText(commente::NumeroCommentaire, Milieu(cle, 18, 5));
        COMMENTE.setText(commente::NumeroLigne, EntierEnChaine(numeroLigne, 3));
        COMMENTE.setText(commente::TEXTE, DepuisCodePoints(points.substr(debut, kLongueurLigne)));
        COMMENTE.setText(commente::MARQUE, "E");
        HAjoute("COMMENTE");
    }
}

void OuvreCommentaire(std::string& cle, const std::string& contexte)
{
    std::string choix = MajusculeSansAccent(contexte);
    if (choix != "MORVINA" && choix != "ENTREPRISE")
        choix = "MORVINA";
    if (choix == "MORVINA")
        ExecuteWinDev("OUVRE,SAICOMM1.WDW");
    else
        ExecuteWinDev(CodeLogiciel == "IFC" ? "OUVRE,SAICOMMENT_IFC.WDW" : "OUVRE,SAICOMMENT.WDW");
    AfficheCommentaire(cle);
    // The old lines go and the new come in one unit: a failure keeps the
    // comment as it was, and the window as typed for the user to save again.
    for (;;) {
        ExecuteWinDev("ECRAN,SAISIE");
        if (ReponseWinDev != "TF0")
            break;
        // The save works on a copy, because it may renumber or empty the key before failing; `cle`
        // changes only once the save has not failed.
        std::string enregistree = cle;
        if (EnregistreFiche([&] {
                EnregistreCommentaire(enregistree);
                return true;
            })
            != IssueEnregistrement::Echec) {
            cle = enregistree;
            break;
        }
    }
    ExecuteWinDev("FERME");
}

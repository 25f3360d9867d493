/*
 * Edits one UTILISAT row through a window chosen by CodeLogiciel. SaisieConseiller opens the
 * window, looks up the row of NumeroUtilisateur, fills the fields from the shared UTILISAT buffer
 * and loops on input until the user leaves or a save goes through. One table per edition pairs
 * window fields with row fields and serves both display and read-back, so the two stay in step.
 * The password leaves that path on read-back: it is taken whole, stored separately and wiped from
 * the strings that carried it.
 */
#include "shell/Conseiller.h"

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Fichiers.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/MotDePasseConseiller.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <vector>

namespace {

bool editionMeridocastel()
{
    return CodeLogiciel == "MERIDOCASTEL";
}

struct ChampFenetre {
    const char* nom;
    int champ;
    int texte = 1; // text slot of a field holding several
};

// Window field -> UTILISAT field, password last.
const std::vector<ChampFenetre>& champsEdition()
{
    static const std::vector<ChampFenetre> courants = {
        {"NOM", utilisat::NOM},
        {"PRENOM", utilisat::PRENOM},
        {"ADR1", utilisat::ADR1},
        {"ADR2", utilisat::ADR2},
        {"CODPTT", utilisat::CODPTT},
        {"VILLE", utilisat::VILLE},
        {"TELEPHONE", utilisat::TELEPHONE},
        {"TELECOPIE", utilisat::TELECOPIE},
        {"PASSWORD", utilisat::MotDePasse},
    };
    // Here the three address lines are slots 1 to 3 of the single field AdressesCons, where the
    // other table uses the separate fields ADR1 and ADR2.
    static const std::vector<ChampFenetre> meridocastel = {
        {"NOMCONS", utilisat::NOMCONS},
        {"QUALCONS", utilisat::QUALCONS},
        {"ADR1", utilisat::AdressesCons, 1},
        {"ADR2", utilisat::AdressesCons, 2},
        {"ADR3", utilisat::AdressesCons, 3},
        {"CODPTT", utilisat::CODPTT},
        {"VILLE", utilisat::VilleCons},
        {"TELEPHONE", utilisat::TELEPHONE},
        {"TELECOPIE", utilisat::TELECOPIE},
        {"EMAIL", utilisat::EMAIL},
        {"PASSWORD", utilisat::MotDePasse},
    };
    return editionMeridocastel() ? meridocastel : courants;
}

void AfficheConseiller()
{
    for (const ChampFenetre& c : champsEdition())
        AfficheChamp(c.nom, UTILISAT.text(c.champ, c.texte));
    if (editionMeridocastel())
        AjusteLogo(400, 400);
}

// The fields back into the buffer; the password typed, whole, goes to
// `motDePasse` (the buffer's field would cut it to its width).
void RecupereConseiller(std::string& motDePasse)
{
    // The key comes from the session, not from the window: a new row starts from a cleared buffer
    // and would otherwise be saved without its number.
    UTILISAT.setText(utilisat::NUMCOMMER, NumeroUtilisateur);
    std::string valeur;
    for (const ChampFenetre& c : champsEdition()) {
        RecupereChamp(c.nom, -1, valeur);
        if (c.champ == utilisat::MotDePasse) {
            // The full text has to be copied before the clears below and before the next field is
            // read; the continue then keeps it out of the UTILISAT buffer.
            motDePasse = TexteLongWinDev;
            std::fill(valeur.begin(), valeur.end(), '\0');
            TexteLongWinDev.clear();
            TexteRetourWinDev.clear();
            continue;
        }
        UTILISAT.setText(c.champ, valeur, c.texte); // cut to the field's width
    }
}

} // namespace

std::string FenetreConseiller()
{
    if (CodeLogiciel == "IFC")
        return "PE_SAICOMME_IFC";
    if (editionMeridocastel())
        return "OR_UTILISATEUR";
    return "PE_SAICOMME";
}

void OuvreFicheConseiller(const std::string& CodeEcran)
{
    ChoixCourant = Gauche(CodeEcran, 10);
    SaisieConseiller();
}

void SaisieConseiller()
{
    ExecuteWinDev("OUVRE," + FenetreConseiller());
    PositionneFenetre();
    AfficheImageEditeur();

    HLitRecherche("UTILISAT", "NUMCOMMER", NumeroUtilisateur);
    const std::string numero = UTILISAT.text(utilisat::NUMCOMMER);
    // The search can stop on another row, so the number found is compared as well, over the length
    // of NumeroUtilisateur: for "12", a stored "12" followed by blanks matches, while "13" means a
    // new row.
    const bool nouveau = HEnDehors() || numero.compare(0, NumeroUtilisateur.size(), NumeroUtilisateur) != 0;
    // Without this, the window would show the values of another adviser's row left in the buffer
    // by the search.
    if (nouveau)
        UTILISAT.clear();

    AfficheConseiller();
    // Answers other than ESC and TF0 change nothing and wait for input again.
    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        if (ReponseWinDev == "ESC")
            break;
        if (ReponseWinDev == "TF0") {
            std::string motDePasse;
            RecupereConseiller(motDePasse);
            // A typed password is kept as a digest of the whole text only;
            // left empty, the stored one stays.
            if (!NettoieChaine(motDePasse, 3).empty())
                EnregistreMotDePasseConseiller(NumeroUtilisateur, motDePasse);
            std::fill(motDePasse.begin(), motDePasse.end(), '\0');
            RetireMotDePasseEnClair();
            UTILISAT.setText(utilisat::MARQUE, "E");
            const IssueEnregistrement issue = EnregistreFiche([&] {
                if (nouveau) {
                    HAjoute("UTILISAT");
                } else {
                    // A failed attempt rolled back has left no current row.
                    const std::vector<uint8_t> fiche = UTILISAT.save();
                    // Reading the row makes it current for HModifie but reloads the buffer with
                    // the stored values, so the typed ones are saved before and restored after.
                    HLitRecherche("UTILISAT", "NUMCOMMER", NumeroUtilisateur);
                    UTILISAT.restore(fiche);
                    HModifie("UTILISAT");
                }
                return true;
            });
            // Failed: the window stays as typed, for the user to save again.
            if (issue == IssueEnregistrement::Echec)
                continue;
            break;
        }
    }
    ExecuteWinDev("Ferme");
}

#include "shell/Conseiller.h"

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Fichiers.h"
#include "services/WinDev.h"
#include "services/dossier/MotDePasseConseiller.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kChampNumero = 1;
constexpr int kChampMotDePasse = 13;
constexpr int kChampAdresses = 18;
constexpr int kChampEtat = 27;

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
        {"NOM", 2},
        {"PRENOM", 3},
        {"ADR1", 4},
        {"ADR2", 5},
        {"CODPTT", 6},
        {"VILLE", 7},
        {"TELEPHONE", 8},
        {"TELECOPIE", 9},
        {"PASSWORD", kChampMotDePasse},
    };
    static const std::vector<ChampFenetre> meridocastel = {
        {"NOMCONS", 15},
        {"QUALCONS", 14},
        {"ADR1", kChampAdresses, 1},
        {"ADR2", kChampAdresses, 2},
        {"ADR3", kChampAdresses, 3},
        {"CODPTT", 6},
        {"VILLE", 19},
        {"TELEPHONE", 8},
        {"TELECOPIE", 9},
        {"EMAIL", 28},
        {"PASSWORD", kChampMotDePasse},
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
    UTILISAT.setText(kChampNumero, NumeroUtilisateur);
    std::string valeur;
    for (const ChampFenetre& c : champsEdition()) {
        RecupereChamp(c.nom, -1, valeur);
        if (c.champ == kChampMotDePasse) {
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
    const std::string numero = UTILISAT.text(kChampNumero);
    const bool nouveau = HEnDehors() || numero.compare(0, NumeroUtilisateur.size(), NumeroUtilisateur) != 0;
    if (nouveau)
        UTILISAT.clear();

    AfficheConseiller();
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
            UTILISAT.setText(kChampEtat, "E");
            if (nouveau)
                HAjoute("UTILISAT");
            else
                HModifie("UTILISAT");
            break;
        }
    }
    ExecuteWinDev("Ferme");
}

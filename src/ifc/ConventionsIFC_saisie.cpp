#include "ifc/ConventionsIFC.h"

#include "ifc/ConventionsIFC_p.h"
#include "ifc/TableauxIFC.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "platform/windows/SaisieChamp.h"
#include "platform/windows/WindowDescription.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/RoutinesFenetres.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr size_t kLongueurNom = 60;

std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

// A whole number typed in a cell ("12", " 5", "3,5" reads 3), held to 16 bits.
int16_t entierSaisi(const std::string& texte)
{
    const int32_t n = ChaineVersEntier(NettoieChaine(texte, 3));
    return static_cast<int16_t>(std::clamp<int32_t>(n, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

float reelSaisi(const std::string& texte)
{
    const double v = ChaineEnReel(texte);
    return static_cast<float>(std::clamp(v, -1e9, 1e9));
}

std::string entierAffiche(double v)
{
    return ReelEnChaine(-2, 0, v);
}

// `v` with `decimales` decimals (trailing zeros dropped when `sansZeros`),
// or with more where fewer would not read back as the value stored (a third
// of a month per year stays 0.3333333, not 0.333).
std::string reelAffiche(float v, int decimales, bool sansZeros)
{
    for (int d = decimales; d < 9; ++d) {
        const std::string t = ReelEnChaine(-1, sansZeros ? -d : d, v);
        if (reelSaisi(t) == v)
            return t;
    }
    return ReelEnChaine(-1, sansZeros ? -9 : 9, v);
}

// Up to three decimals without trailing zeros (more when needed); blank for 0.
std::string moisAffiche(float v)
{
    return v == 0 ? std::string() : reelAffiche(v, 3, true);
}

// The line of a rule in TABLE1: every value stored, so that the read-back
// keeps them (a ceiling or a first year typed beside no months per year
// included); blank for 0, the ceiling blank unless 0 < MAX < 999.
std::string ligneTableau(const RegleIFC& r)
{
    const std::string maximum = r.MAX > 0 && r.MAX < 999 ? reelAffiche(r.MAX, 2, false) : std::string();
    return entierAffiche(r.AGEDEB) + "\t" + entierAffiche(r.AGEFIN) + "\t" + entierAffiche(r.ANCDEB) + "\t"
        + entierAffiche(r.ANCFIN) + "\t" + moisAffiche(r.NBMOISA) + "\t" + moisAffiche(r.NBMOISB) + "\t"
        + (r.ANDEB == 0 ? std::string() : entierAffiche(r.ANDEB)) + "\t" + maximum;
}

struct Affichage {
    std::string qualification;
    std::string type;
};

// Shows the rows of the chosen qualification and kind and takes them out of
// ReglesIFC: the read-back puts them in again.
Affichage afficheRegles(const std::string& code)
{
    ExecuteWinDev("Table,Supprime,TABLE1,*");
    Affichage a{champ("SELECT1"), champ("NUMONGLET")};
    if (EstVide(a.qualification))
        a.qualification = "1";
    if (EstVide(a.type))
        a.type = "1";
    CategorieCourante = a.qualification;

    AnciennetesEtendues = false;
    std::vector<int32_t> montrees;
    for (int32_t i = 1; i <= NbReglesIFC; ++i) {
        const RegleIFC& r = ReglesIFC[i];
        if (r.Qualification != a.qualification || r.TypeDepart != a.type)
            continue;
        if (CorrigeIFC ? r.CodeConvention != code : r.CodeConvention == "00000")
            continue;
        montrees.push_back(i);
        if (!(r.ANCCATDEB == 0 && r.ANCCATFIN == 99))
            AnciennetesEtendues = true;
        ExecuteWinDev("Table,Ajoute,TABLE1=" + ligneTableau(r));
    }
    ExecuteWinDev("Table,Ajoute,TABLE1=");
    // Only the rows shown leave, last first so that the indices hold.
    for (auto it = montrees.rbegin(); it != montrees.rend(); ++it)
        ReglesIFC.retire(*it, *it);
    NbReglesIFC -= static_cast<int32_t>(montrees.size());
    return a;
}

// The columns of TABLE1: the largest value each takes, and whether it is a
// whole number (ages, seniorities, the first year of the months per year).
struct ColonneRegle {
    const char* nom;
    const char* titre;
    double maximum;
    bool entiere;
};
constexpr ColonneRegle kColonnes[] = {
    {"AGEDEB1", "Âge de", 99, true},
    {"AGEFIN1", "Âge à", 99, true},
    {"ANCDEB1", "Ancienneté de", 99, true},
    {"ANCFIN1", "Ancienneté à", 99, true},
    {"NBMOISA1", "Mois", 999, false},
    {"NBMOISB1", "Mois par an", 999, false},
    {"ANDEB1", "À partir de", 99, true},
    {"MAX1", "Maximum", 999, false},
};

// Why a cell of TABLE1 cannot be kept as typed (not a number, out of its
// column's range, a fraction where a whole number goes), naming its line;
// empty when every cell can.
std::string regleRefusee()
{
    ExecuteWinDev("Table,Occurrence,TABLE1");
    const int32_t lignes = ValeurRetourWinDev;
    for (int32_t k = 1; k <= lignes; ++k) {
        for (const ColonneRegle& c : kColonnes) {
            const std::string texte = champ(std::string(c.nom) + "," + std::to_string(k));
            WindowField f;
            f.kind = "number";
            f.label = c.titre;
            f.minimum = 0;
            f.maximum = c.maximum;
            SaisieChamp saisie = verifieSaisie(f, texte);
            if (saisie.acceptee && c.entiere && !EstVide(texte)) {
                const double v = ChaineEnReel(texte);
                if (v != std::floor(v))
                    saisie.message = "Le champ « " + f.label + " » attend un nombre entier : « " + NettoieChaine(texte, 3)
                        + " » n'en est pas un.";
            }
            if (!saisie.message.empty()) {
                if (saisie.message.rfind("Le ", 0) == 0)
                    saisie.message[0] = 'l';
                return "Ligne " + std::to_string(k) + " du tableau des règles : " + saisie.message
                    + " Rien n'est enregistré tant qu'elle n'est pas corrigée.";
            }
        }
    }
    return {};
}

void relitRegles(const std::string& code, const Affichage& a)
{
    ExecuteWinDev("Table,Occurrence,TABLE1");
    const int32_t lignes = ValeurRetourWinDev;
    for (int32_t k = 1; k <= lignes; ++k) {
        const std::string n = "," + std::to_string(k);
        RegleIFC r;
        r.NBMOISA = reelSaisi(champ("NBMOISA1" + n));
        r.NBMOISB = reelSaisi(champ("NBMOISB1" + n));
        if (r.NBMOISA == 0 && r.NBMOISB == 0)
            continue;
        r.CodeConvention = code;
        r.Qualification = a.qualification;
        r.TypeDepart = a.type;
        r.AGEDEB = entierSaisi(champ("AGEDEB1" + n));
        r.ANCDEB = entierSaisi(champ("ANCDEB1" + n));
        r.AGEFIN = entierSaisi(champ("AGEFIN1" + n));
        r.ANCFIN = entierSaisi(champ("ANCFIN1" + n));
        r.ANDEB = static_cast<float>(entierSaisi(champ("ANDEB1" + n)));
        r.MAX = reelSaisi(champ("MAX1" + n));
        if (r.AGEFIN == 0)
            r.AGEFIN = 99;
        if (r.ANCFIN == 0)
            r.ANCFIN = 99;
        if (r.MAX == 0)
            r.MAX = 999;
        if (AnciennetesEtendues) {
            r.ANCCATDEB = r.ANCDEB;
            r.ANCCATFIN = r.ANCFIN;
            r.ANCDEB = 0;
            r.ANCFIN = 99;
        } else {
            r.ANCCATDEB = 0;
            r.ANCCATFIN = 99;
        }
        ++NbReglesIFC;
        ReglesIFC[NbReglesIFC] = r;
    }
}

// `nom` with n "#" at its end, cut so that it keeps at most 60 characters.
std::string nomDiese(const std::string& nom, size_t n)
{
    return Gauche(nom, static_cast<int>(kLongueurNom - n)) + std::string(n, '#');
}

// Writes the agreement row of `code` named `nom` in the file CCN points at:
// the row of that code changed, or a new row, which records `origine`, the
// standard agreement it copies ("" when none).
void ecritConvention(const std::string& code, const std::string& nom, const std::string& origine)
{
    HLitRecherche("CCN", "CCN", code);
    if (HEnDehors() || CCN.text(ccn::CCN) != code) {
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, nom);
        CCN.setText(ccn::ORIGINE, origine);
        CCN.setText(ccn::MARQUE, "E");
        HAjoute("CCN");
        return;
    }
    CCN.setText(ccn::LIBLONG, nom);
    CCN.setText(ccn::MARQUE, "E");
    HModifie("CCN");
}

// Saves the agreement: Abandonne when a duplication finds no free code;
// Echec when a write failed (said): nothing landed, `code` as it was. A new
// user row records `origine`, the standard agreement it copies.
IssueEnregistrement enregistre(std::string& code, bool duplication, const std::string& origine)
{
    LibelleConventionChargee = champ("LIBLONG");
    if (CorrigeIFC)
        pointeFichierStandard("CCN");
    else
        pointeFichierUtilisateur("CCN");

    const std::string ancien = code;
    if (duplication) {
        NouveauCodeConvention(code);
        if (code.empty())
            return IssueEnregistrement::Abandonne;
        if (!CorrigeIFC)
            pointeFichierUtilisateur("CCN");
        const std::string base = Gauche(LibelleConventionChargee, static_cast<int>(kLongueurNom));
        std::string nom = base;
        for (size_t n = 1; n <= kLongueurNom && ConventionExiste(nom); ++n)
            nom = nomDiese(base, n);
        LibelleConventionChargee = nom;
    }

    const IssueEnregistrement issue = EnregistreFiche([&] {
        // The user's file and the standard file (which holds every agreement
        // after the start-up merge) carry the same row; with CorrigeIFC only
        // the standard file is edited.
        ecritConvention(code, LibelleConventionChargee, CorrigeIFC ? std::string() : origine);
        if (!CorrigeIFC) {
            pointeFichierStandard("CCN");
            ecritConvention(code, LibelleConventionChargee, origine);
        }

        if (CorrigeIFC)
            pointeFichierStandard("IFC");
        else
            pointeFichierUtilisateur("IFC");
        supprimeReglesDe(code);
        int sequence = 0;
        for (int32_t i = 1; i <= NbReglesIFC; ++i) {
            const RegleIFC& r = ReglesIFC[i];
            const bool ecrite = CorrigeIFC ? (r.CodeConvention == code || (duplication && r.CodeConvention == ancien))
                                           : r.CodeConvention != "00000";
            if (!ecrite)
                continue;
            regleVersTampon(r, code, ++sequence);
            HAjoute("IFC");
        }
        return true;
    });
    if (issue == IssueEnregistrement::Echec) {
        code = ancien;
        LibelleConventionChargee = champ("LIBLONG");
    }
    return issue;
}

void fermeFenetre(bool afficheNom)
{
    pointeFichierStandard("CCN");
    ExecuteWinDev("Ferme");
    if (afficheNom)
        AfficheChamp("EnCours", LibelleConventionChargee);
}

} // namespace

void SaisieConventionIFC(const std::string& mode, std::string code)
{
    const FichiersStandardIFC standard;
    // The rows in memory are the editing buffer: whatever happens here, the
    // next load reads the stored rules again.
    struct OublieConvention {
        ~OublieConvention() { ConventionChargee.clear(); }
    } oublie;

    const std::string origine = NettoieChaine(code, 3);
    ExecuteWinDev(CodeLogiciel == "IFC" ? "Ouvre,IFCSAI_IFC" : "Ouvre,IFCSAI");
    PositionneFenetre();
    AfficheImageEditeur();

    if (mode == "NEW") {
        for (const char* commande : {"Ecran,Selection,i,MODIF1", "Ecran,Selection,i,RETOUR1",
                                     "Ecran,Selection,+,ANNULE1", "Ecran,Selection,+,OK3",
                                     "Ecran,Selection,+,LIBLONG", "Ecran,Selection,+,TABLE1", "Ecran,Premier,LIBLONG"})
            ExecuteWinDev(commande);
        NouveauCodeConvention(code);
        if (code.empty()) {
            fermeFenetre(false);
            return;
        }
    }

    if (!CorrigeIFC && (EstVide(code) || !EstConventionUtilisateur(code))) {
        // A standard agreement becomes a user copy under the next user code.
        if (EstVide(code)) {
            NbReglesIFC = 0;
            LibelleConventionChargee.clear();
        }
        code = CodeConventionUtilisateurLibre();
        if (code.empty()) {
            // Every user code is taken: writing would overwrite an agreement.
            ExecuteWinDev("ERREUR,Impossible de créer la fiche client.");
            fermeFenetre(false);
            return;
        }
    }

    const bool copieStandard = mode != "NEW" && !CorrigeIFC && !EstVide(origine) && !EstConventionUtilisateur(origine);
    // The standard agreement a new user row copies: the one opened, or the
    // one the user agreement opened was copied from.
    const std::string source = mode == "NEW" ? std::string() : copieStandard ? origine
                                                                             : OrigineConvention(origine);
    AfficheChamp("LIBLONG", NettoieChaine(LibelleConventionChargee, 3));
    AfficheChamp("SELECT1", "1");
    // The kind of departure shown, named in its list from the start.
    AfficheChamp("NUMONGLET", "1");
    ExecuteWinDev(CorrigeIFC ? "ECRAN,SELECTION,+,BTN_DUPLIQUER" : "ECRAN,SELECTION,i,BTN_DUPLIQUER");

    for (;;) {
        const Affichage a = afficheRegles(code);
        std::string reponse;
        for (;;) {
            ExecuteWinDev("Ecran,Saisie");
            // No answer at all (the window side is gone) leaves like Escape.
            reponse = ReponseWinDev.empty() ? "ESC" : ReponseWinDev;
            if (reponse == "ESC")
                break;
            // A cell that cannot be kept: said, and the table stays as typed,
            // on the qualification and kind of its rows.
            const std::string refus = regleRefusee();
            if (refus.empty())
                break;
            ExecuteWinDev("ERREUR," + refus);
            AfficheChamp("SELECT1", a.qualification);
            AfficheChamp("NUMONGLET", a.type);
        }
        relitRegles(code, a);
        if (reponse == "TF0" || reponse == "DUP") {
            const IssueEnregistrement issue = enregistre(code, reponse == "DUP", source);
            // Failed: the window stays as typed, for the user to save again.
            if (issue == IssueEnregistrement::Echec)
                continue;
            if (issue == IssueEnregistrement::Abandonne) {
                fermeFenetre(false);
                return;
            }
            fermeFenetre(true);
            if (copieStandard)
                ProposeCopieConvention(origine, code, LibelleConventionChargee);
            return;
        }
        if (reponse == "ESC")
            break;
    }
    fermeFenetre(true);
}

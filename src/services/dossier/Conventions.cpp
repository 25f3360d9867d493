/*
 * Handles collective agreements: merges the user's into the standard file, allots new user codes,
 * finds a code's origin and users, and fills and reads the window's list "CCN". The table name CCN
 * stands for one file at a time, "CCN" or "CCN_U", chosen by HFerme then HSubstNom; code that
 * moves it to the user's file must put it back, or later reads would use the wrong one. The list
 * functions share ModeListeConventions, which LitConvention needs to turn a line number into a
 * code. Several lookups save and restore the table buffers they read through.
 */
#include "services/dossier/Conventions.h"

#include "platform/process/NativePath.h"
#include "platform/process/TexteErreur.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/FichierEXT.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

// What the list "CCN" holds: "0", the agreements of the company's activity under a first line that
// leads to the others; "1", the whole standard file in LIBLONG order. It must change together with
// the list, or LitConvention would count lines in the wrong table.
std::string ModeListeConventions;

namespace {

constexpr int32_t kTailleCCN = 350; // the memory image of a CCN row

void pointeSurFichierStandard()
{
    HFerme("CCN");
    HSubstNom("CCN", "CCN");
}

// The selected line of a list, by the two commands that ChoixListe sends.
int32_t ligneChoisie(const std::string& liste)
{
    ExecuteWinDev("LISTE,SELECT,?," + liste);
    // Read before the next command, which refreshes the answer variables.
    const int32_t ligne = ValeurRetourWinDev;
    ExecuteWinDev("ECRAN,RECUPERE," + liste);
    return ligne;
}

std::string activiteSociete()
{
    return SOCIETE.text(societe::APE);
}

// The merge stopped on `pourquoi` (a whole sentence); `sansPlace`: for want
// of room on the disk. Said once the merge's unit has ended: a box waits for
// the user, and the unit would hold the data file's write lock meanwhile.
void nonRechargees(const std::string& pourquoi, bool sansPlace)
{
    std::string message = pourquoi
        + " Les conventions collectives de l'utilisateur n'ont pas été rechargées : le logiciel garde celles qu'il avait "
          "déjà.";
    if (sansPlace)
        message += " Libérez de la place sur ce disque, puis relancez le logiciel.";
    BoiteMessage("Erreur", message, BoutonsOk);
}

// Why the merge stopped, said after its unit has ended.
struct RefusFusion {
    std::string pourquoi;
    bool sansPlace = false;
};

// The merge in the unit `unite`: deletes the user's agreements of the
// standard file and adds those of the user's file. A refusal is returned,
// the unit left open for the caller to roll back; a write failure is said
// by the engine, which rolls the unit back.
std::optional<RefusFusion> fusionne(TransactionHF& unite)
{
    std::vector<uint8_t> tampon;
    // Asked after each write. On a failure the engine has already spoken and rolled back, so the
    // merge returns nullopt, which asks the caller for no message; a completed merge returns the
    // same.
    const auto echoue = [] { return hfLastWriteStatus() == HFWriteStatus::Failed; };
    // Every user code sorts at or after "10000"; a standard code that is not
    // zero-padded may sort there too and stays.
    for (HLitRecherche("CCN", "CCN", "10000"); !HEnDehors(); HLitSuivant("CCN", "CCN"))
        if (EstConventionUtilisateur(CCN.text(ccn::CCN))) {
            HSupprime("CCN");
            if (echoue())
                return std::nullopt;
        }
    // With CorrigeIFC set, the merge ends here: the deletions are kept and no user row is added.
    if (CorrigeIFC) {
        unite.valide();
        return std::nullopt;
    }

    // Source and target share the table name CCN, so the user's rows are first copied whole to a
    // transfer file, then added once the name is back on the standard file.
    const std::filesystem::path transfert = nativePath(RepertoireTravail + "CCN.EXT");
    HFerme("CCN");
    HSubstNom("CCN", "CCN_U");
    EcrivainEXT ecrivain;
    bool ecrit = ecrivain.ouvre(transfert, kTailleCCN);
    if (ecrit)
        for (HLitPremier("CCN", "CCN"); !HEnDehors() && ecrit; HLitSuivant("CCN", "CCN"))
            ecrit = ecrivain.ecrit({CCN.data(), static_cast<size_t>(kTailleCCN)});
    // ferme() stands on the left so that it runs even after a failed write; a failure on closing
    // counts as well.
    ecrit = ecrivain.ferme() && ecrit;
    // Done before the result is tested, so that a refusal also leaves CCN on the standard file.
    pointeSurFichierStandard();
    if (!ecrit)
        return RefusFusion{ecrivain.erreur(), erreurManqueDePlace(ecrivain.codeErreur())};

    LecteurEXT lecteur;
    if (!lecteur.ouvre(transfert, kTailleCCN))
        return RefusFusion{lecteur.erreur() + "."};
    while (lecteur.suivant(tampon)) {
        // The smaller of the two sizes is copied, so neither buffer is overrun if the row and the
        // image differ in length.
        std::memcpy(CCN.data(), tampon.data(), std::min<size_t>(tampon.size(), CCN.size()));
        CCN.setText(ccn::MARQUE, "E");
        HAjoute("CCN");
        if (echoue())
            return std::nullopt;
    }
    // A file cut short ends the loop as a complete one does. Without this test the unit would be
    // validated with only part of the user's agreements.
    if (lecteur.tronque())
        return RefusFusion{lecteur.erreur() + "."};
    unite.valide();
    return std::nullopt;
}

// Calls `vu(code, societe)` with the agreement code, cleaned, that each
// company (`societe` true) then each person names, the fields read (SOCIETE:
// name, agreement; CLISOC: category, names, agreement) in the table's
// buffer. The buffers are given back.
void parcourtConventionsNommees(const std::function<void(const std::string& code, bool societe)>& vu)
{
    const std::vector<uint8_t> societe = SOCIETE.save();
    const std::vector<uint8_t> clisoc = CLISOC.save();
    HParcourtRubriques("SOCIETE", "CODSOC", "", {societe::NOMSOCIETE, societe::CODCCN}, [&](int32_t) {
        vu(NettoieChaine(SOCIETE.text(societe::CODCCN), 3), true);
        return true;
    });
    HParcourtRubriques("CLISOC", "CODSOC", "", {clisoc::CATEGORIE, clisoc::NOM, clisoc::PRENOM, clisoc::CodeConvention},
                       [&](int32_t) {
                           vu(NettoieChaine(CLISOC.text(clisoc::CodeConvention), 3), false);
                           return true;
                       });
    SOCIETE.restore(societe);
    CLISOC.restore(clisoc);
}

} // namespace

// A user code is made of digits only and is worth at least 10000: "10000" is one, "09999" and
// "1000A" are not.
bool EstConventionUtilisateur(const std::string& code)
{
    const std::string c = NettoieChaine(code, 3);
    // Nine digits at most keep std::stol within a 32-bit long, so it cannot throw on overflow.
    if (c.empty() || c.size() > 9 || !std::all_of(c.begin(), c.end(), [](unsigned char ch) { return std::isdigit(ch); }))
        return false;
    return std::stol(c) >= 10000;
}

// Gives the standard code a user agreement was copied from, or an empty text when the code is not
// a user's, has no row or names no origin.
std::string OrigineConvention(const std::string& code)
{
    const std::string c = NettoieChaine(code, 3);
    if (!EstConventionUtilisateur(c))
        return {};
    const std::vector<uint8_t> garde = CCN.save();
    HLitRecherche("CCN", "CCN", c);
    std::string origine;
    // The search can stop on a following key, so the code read is compared before its origin is
    // used.
    if (!HEnDehors() && NettoieChaine(CCN.text(ccn::CCN), 3) == c)
        origine = NettoieChaine(CCN.text(ccn::ORIGINE), 3);
    CCN.restore(garde);
    // An origin that is itself a user code is dropped: callers get a standard code or nothing.
    return EstConventionUtilisateur(origine) ? std::string() : origine;
}

bool ConventionOuCopie(const std::string& code, const std::string& standard)
{
    const std::string c = NettoieChaine(code, 3);
    const std::string s = NettoieChaine(standard, 3);
    // An empty standard matches nothing, not even an empty code; otherwise a code always matches
    // itself.
    if (s.empty() || c == s)
        return !s.empty();
    // Only a user code can be a copy, and only of a standard one.
    if (!EstConventionUtilisateur(c) || EstConventionUtilisateur(s))
        return false;
    const std::string origine = OrigineConvention(c);
    // A recorded origin settles the answer alone, even when the names agree.
    if (!origine.empty())
        return origine == s;
    // A copy written before its row kept its origin: by the name it took
    // from its standard.
    const std::vector<uint8_t> garde = CCN.save();
    const auto nom = [](const std::string& x) {
        HLitRecherche("CCN", "CCN", x);
        return !HEnDehors() && NettoieChaine(CCN.text(ccn::CCN), 3) == x ? NettoieChaine(CCN.text(ccn::LIBLONG), 3)
                                                                         : std::string();
    };
    // A missing row gives an empty name, which must not count as equal to another missing one.
    const std::string nomCopie = nom(c);
    const bool copie = !nomCopie.empty() && nomCopie == nom(s);
    CCN.restore(garde);
    return copie;
}

std::string CodeConventionUtilisateurLibre()
{
    // New user agreements take codes 10000 to 19999.
    constexpr int32_t kPremier = 10000;
    constexpr int32_t kDernier = 19999;
    // One flag per code, at index code minus 10000: 10000 is at 0 and 19999 at 9999. Codes above
    // kDernier must be skipped before indexing.
    std::vector<bool> pris(static_cast<size_t>(kDernier - kPremier + 1), false);
    int32_t plusHaut = kPremier - 1;
    // Both files are read, then the codes named by companies and persons, so that a code still
    // named after its agreement is gone is not given to a new one.
    for (const char* fichier : {"CCN_U", "CCN"}) {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        // Every code of that range sorts from "10000" to "19999".
        for (HLitRecherche("CCN", "CCN", "10000"); !HEnDehors() && Gauche(CCN.text(ccn::CCN), 1) == "1";
             HLitSuivant("CCN", "CCN")) {
            const std::string code = CCN.text(ccn::CCN);
            const int32_t n = ChaineEnEntier(NettoieChaine(code, 3));
            // The first character "1" also lets through codes such as "1500", which is no user
            // code, and "150000", which is past the range.
            if (!EstConventionUtilisateur(code) || n > kDernier)
                continue;
            pris[static_cast<size_t>(n - kPremier)] = true;
            plusHaut = std::max(plusHaut, n);
        }
    }
    pointeSurFichierStandard();
    parcourtConventionsNommees([&](const std::string& code, bool) {
        const int32_t n = ChaineEnEntier(code);
        if (!EstConventionUtilisateur(code) || n > kDernier)
            return;
        pris[static_cast<size_t>(n - kPremier)] = true;
        plusHaut = std::max(plusHaut, n);
    });
    // The code after the highest is preferred, even over a gap: 10000 and 10004 give 10005, and no
    // code taken gives 10000. Gaps are filled, lowest first, only once 19999 is taken.
    if (plusHaut < kDernier)
        return EntierEnChaine(plusHaut + 1, 5);
    for (int32_t n = kPremier; n <= kDernier; ++n)
        if (!pris[static_cast<size_t>(n - kPremier)])
            return EntierEnChaine(n, 5);
    // Empty when the whole range is taken; the caller must test for it.
    return {};
}

UtilisateursConvention LitUtilisateursConvention(const std::string& code)
{
    const std::string voulu = NettoieChaine(code, 3);
    UtilisateursConvention u;
    if (voulu.empty())
        return u;
    parcourtConventionsNommees([&](const std::string& c, bool societe) {
        if (c != voulu)
            return;
        // Companies go in one list and persons in the other, first name before name; persons of
        // category "0" are left out. The outer cleaning removes the space left when one of the
        // names is empty.
        if (societe)
            u.societes.push_back(NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3));
        else if (CLISOC.text(clisoc::CATEGORIE) != "0")
            u.salaries.push_back(NettoieChaine(
                NettoieChaine(CLISOC.text(clisoc::PRENOM), 3) + " " + NettoieChaine(CLISOC.text(clisoc::NOM), 3), 3));
    });
    return u;
}

bool RegleIndemniteLegale(const std::string& code, const std::string& typeDepart)
{
    // True for code "00000" with departure type "1" or "3" only.
    return NettoieChaine(code, 3) == "00000" && (typeDepart == "1" || typeDepart == "3");
}

// The result is indexed by the qualification digit itself, 1 to 5; index 0 stays false. One row
// with months, whatever its departure type from 1 to 3, is enough.
std::array<bool, 6> QualificationsAvecMois(const std::string& code)
{
    std::array<bool, 6> avecMois{};
    const std::string c = NettoieChaine(code, 3);
    if (c.empty())
        return avecMois;
    const std::vector<uint8_t> tampon = IFC.save();
    HFerme("IFC");
    // Rows of user agreements are read from IFC_U; the name and the buffer are put back after the
    // walk.
    HSubstNom("IFC", EstConventionUtilisateur(c) ? "IFC_U" : "IFC");
    for (HLitRecherche("IFC", "CLEIFC", c); !HEnDehors() && NettoieChaine(IFC.text(ifc::CODE), 3) == c;
         HLitSuivant("IFC", "CLEIFC")) {
        // The one-character size test makes the text comparisons below equal to digit ranges and
        // keeps the index within the array.
        const std::string qualification = IFC.text(ifc::Qualification);
        const std::string type = IFC.text(ifc::TypeDepart);
        if (qualification.size() != 1 || qualification < "1" || qualification > "5" || type.size() != 1
            || type < "1" || type > "3")
            continue;
        if (IFC.real(ifc::NBMOIS, ifc::NBMOISA) + IFC.real(ifc::NBMOIS, ifc::NBMOISB) != 0)
            avecMois[static_cast<size_t>(qualification[0] - '0')] = true;
    }
    HFerme("IFC");
    HSubstNom("IFC", "IFC");
    IFC.restore(tampon);
    return avecMois;
}

bool ConventionAccordeMois(const std::string& code, const std::string& qualification)
{
    const std::string q = NettoieChaine(qualification, 3);
    // The test on `q` comes first: it keeps the index in range and spares the table walk for a
    // qualification outside 1 to 5.
    return q.size() == 1 && q >= "1" && q <= "5" && QualificationsAvecMois(code)[static_cast<size_t>(q[0] - '0')];
}

void ChargeConventions()
{
    pointeSurFichierStandard();
    std::optional<RefusFusion> refus;
    {
        // One unit: a merge that cannot end leaves the standard file with
        // the agreements it held, never without the user's.
        TransactionHF unite;
        refus = fusionne(unite);
    }
    // Empty after a completed merge, and also after a write failure the engine has already
    // reported.
    if (refus)
        nonRechargees(refus->pourquoi, refus->sansPlace);
}

void RemplitListeConventions(const std::string& CodeConvention)
{
    ModeListeConventions = "0";
    ExecuteWinDev("Liste,Supprime,CCN,*");
    ExecuteWinDev("Liste,Ajoute,CCN=AUTRES CONVENTIONS STANDARDS");

    int32_t ligne = 1;
    int32_t choisie = 0;
    const std::string activite = activiteSociete();
    for (HLitRecherche("NAF", "APE", activite); !HEnDehors() && NAF.text(naf::APE) == activite; HLitSuivant("NAF", "APE")) {
        ++ligne;
        const std::string code = NAF.text(naf::CODCCN);
        if (code == CodeConvention)
            choisie = ligne;
        // An agreement missing from CCN still gets a line, with an empty label, because
        // LitConvention finds the code by the line's rank among the activity's NAF rows.
        HLitRecherche("CCN", "CCN", code);
        if (HEnDehors() || CCN.text(ccn::CCN) != code)
            CCN.clear();
        // "Liste,Ajoute,CCN=" takes 17 characters, so 60 are left for the label.
        ExecuteWinDev(Gauche("Liste,Ajoute,CCN=" + CCN.text(ccn::LIBLONG), 77));
    }

    // Without a code yet, the activity's first agreement is proposed.
    if (choisie == 0 && ligne > 1 && EstVide(CodeConvention))
        choisie = 2;

    // The code is not among the activity's agreements, or the activity has none: the whole file is
    // listed instead, with no leading entry, so lines count from 1 at the first row.
    if (choisie == 0) {
        ModeListeConventions = "1";
        ExecuteWinDev("Liste,Supprime,CCN,*");
        pointeSurFichierStandard();
        ligne = 0;
        for (HLitPremier("CCN", "LIBLONG"); !HEnDehors(); HLitSuivant("CCN", "LIBLONG")) {
            ++ligne;
            const std::string code = CCN.text(ccn::CCN);
            std::string commande = "Liste,Ajoute,CCN=" + NettoieChaine(CCN.text(ccn::LIBLONG), 3);
            if (EstConventionUtilisateur(code))
                commande += "     (utilisateur)";
            ExecuteWinDev(commande);
            if (code == CodeConvention)
                choisie = ligne;
        }
    }

    // A code found in neither list leaves no line selected.
    if (choisie > 0)
        ExecuteWinDev("Liste,Select,+,CCN," + EntierEnChaineCourte(choisie, 2));
}

void RemplitListeConventionsSaisie()
{
    const int32_t ligne = ligneChoisie("CCN");
    ExecuteWinDev("Liste,Occurence,CCN");
    // Only the first line of the short list opens the full one; any other choice leaves the list
    // as it is.
    if (ligne != 1 || ModeListeConventions != "0")
        return;

    ModeListeConventions = "1";
    ExecuteWinDev("Liste,Supprime,CCN,*");
    pointeSurFichierStandard();
    for (HLitPremier("CCN", "LIBLONG"); !HEnDehors(); HLitSuivant("CCN", "LIBLONG")) {
        std::string commande = Gauche("Liste,Ajoute,CCN=" + CCN.text(ccn::LIBLONG), 77);
        // The 13 characters of "(utilisateur)" fit exactly: 77 and 13 make 90.
        if (EstConventionUtilisateur(CCN.text(ccn::CCN)))
            commande = Gauche(commande + "(utilisateur)", 90);
        ExecuteWinDev(commande);
    }
    ExecuteWinDev("Ecran,Premier,CCN");
}

void LitConvention(std::string& CodeConvention)
{
    std::string resultat;
    const int32_t choisie = ligneChoisie("CCN");
    ValeurRetourWinDev = choisie;

    if (ModeListeConventions == "0") {
        // Line 1 is "AUTRES CONVENTIONS STANDARDS".
        const int32_t voulue = choisie - 1;
        // The answer becomes the rank among the activity's agreements, no longer the line of the
        // list.
        ValeurRetourWinDev = voulue;
        const std::string activite = activiteSociete();
        HLitRecherche("NAF", "APE", activite);
        int32_t rang = 1;
        while (!HEnDehors() && NAF.text(naf::APE) == activite && rang < voulue) {
            HLitSuivant("NAF", "APE");
            ++rang;
        }
        // The row reached must still be one of the activity's.
        if (!HEnDehors() && NAF.text(naf::APE) == activite && rang == voulue)
            resultat = NAF.text(naf::CODCCN);
    } else if (ModeListeConventions == "1") {
        pointeSurFichierStandard();
        // The walk must follow the LIBLONG order used to fill the list, or the rank would lead to
        // another agreement.
        HLitPremier("CCN", "LIBLONG");
        int32_t rang = 1;
        while (!HEnDehors() && rang < choisie) {
            HLitSuivant("CCN", "LIBLONG");
            ++rang;
        }
        if (!HEnDehors() && rang == choisie)
            resultat = CCN.text(ccn::CCN);
    }
    // Without a matching row the caller's code is emptied, not kept.
    CodeConvention = Gauche(resultat, 5);
}

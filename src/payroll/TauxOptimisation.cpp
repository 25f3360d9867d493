/*
 * Loads, edits and stores the contribution rates behind two windows, with one set of routines
 * driven by a Genre that carries each window's differences. A run goes through charge, then
 * affiche, the input and litFenetre in turn, until the user leaves or enregistre succeeds. The
 * state is a working rate record plus the caller's company record, which holds the APEC rates; the
 * shared CHARSOC and SOCIETE buffers serve as passage to the tables. charge comes first because it
 * also sets the comment key that affiche uses. The exported functions bind these routines to one
 * Genre.
 */
#include "payroll/TauxOptimisation.h"

#include "payroll/RecherchesOptimisation.h"
#include "payroll/TauxGeneraux.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Commentaires.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"

#include <array>
#include <utility>

using namespace BlocTauxGeneraux;

namespace {

// The SOCIETE field of an entry of the general block.
constexpr int champTaux(int entree) { return societe::PremierTaux + entree - 1; }

using Triple = std::array<float, 3>;
using Quadruple = std::array<float, 4>;

// What tells the two windows apart.
struct Genre {
    const char* fenetre;
    bool dossier; // "OR_CHARSOC": tranche C follows tranche B, health rates, ceiling, classes
    // Ranks 1 to 3 are total, employer and employee, so the first equals the sum of the next two
    // (0.0472 + 0.0315 = 0.0787). Rank 4 is a separate rate outside that sum.
    Quadruple arrco;
    Quadruple agirc; // tranches B and C
    Triple apec;
    Triple prevoyanceC;
};

// The initialisers are positional: a field added to Genre or moved in it must be matched in both
// constants.
constexpr Genre kDossier{"OR_CHARSOC", true, {0.0787f, 0.0472f, 0.0315f, 0.062f}, {0.2159f, 0.1295f, 0.0864f, 0.17f}, {0.0006f, 0.0004f, 0.0002f}, {0.015f, 0.015f, 0}};
constexpr Genre kEntreprise{"CHARSOC0", false, {0.0763f, 0.0458f, 0.0305f, 0.06104f}, {0.2043f, 0.1268f, 0.0775f, 0.16344f}, {0.0006f, 0.00036f, 0.00024f}, {0, 0, 0}};

// enregistre writes a row for each of these; charge reads back "0" or "1" depending on the
// manager.
constexpr const char* kCategories[] = {"0", "1", "2"};

// Joins the two parts that LitSocieteOptimisation splits, 2 and 6 characters, into the 8-character
// company code.
std::string codeSociete(const RecordBuffer& societe)
{
    return CompleteChaine(societe.text(societe::NUMCOMMER), 2) + CompleteChaine(societe.text(societe::NUMSOC), 6);
}

// Five decimals are needed to show defaults such as 0.00036. litFenetre reads this text back, so
// any finer digits are lost once a window has been through an input.
std::string texteTaux(double taux)
{
    return ReelEnChaine(1, 5, taux);
}

double litNombre(const std::string& champ)
{
    std::string texte;
    RecupereChamp(champ, 0, texte);
    return ChaineEnReel(texte);
}

// Builds a numbered control name: nom("CM_ST", 2, "P") gives "CM_ST2P".
std::string nom(const char* stem, int rang, const char* suffixe = "")
{
    return std::string(stem) + std::to_string(rang) + suffixe;
}

// Record ranks start at 1 and array indexes at 0, hence the shift.
void triple(RecordBuffer& r, int champ, const Triple& valeurs)
{
    for (int k = 1; k <= 3; ++k)
        r.setReal(champ, valeurs[static_cast<size_t>(k - 1)], k);
}

// The ceiling of the most recent year.
double plafondRecent()
{
    // The last row in ANNEE order is the latest year; an empty table gives a ceiling of 0.
    HLitDernier("PLAFSECU", "ANNEE");
    return HEnDehors() ? 0 : PLAFSECU.real(plafsecu::PLAFOND);
}

// Rebuilds the working copies in memory; no table is written until enregistre runs. In the company
// record, the APEC entries alone change.
void defaut(EtatTauxOptimisation& e, const Genre& g)
{
    RecordBuffer& t = e.taux;
    // Cleared first, so that no rate of the previous row survives in a field that is not set
    // below.
    t.clear();
    t.setText(charsoc::CODSOC, CompleteChaine(CodeSocieteCourante, 8));
    t.setText(charsoc::Situation, "E");
    t.setText(charsoc::CATEGORIE, "0");
    triple(t, charsoc::ACT_ST, {0.01f, 0.01f, 0});
    triple(t, charsoc::TRAN_ST, {0.01f, 0.01f, 0});
    for (int i = 1; i <= 4; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        t.setReal(charsoc::ARR_TA, g.arrco[k], i);
        t.setReal(charsoc::AGI_TB, g.agirc[k], i);
        t.setReal(charsoc::AGI_TC, g.agirc[k], i);
    }
    triple(t, charsoc::PREV_TA, {0.015f, 0.015f, 0});
    triple(t, charsoc::PREV_TB, {0.015f, 0.015f, 0});
    triple(t, charsoc::PREV_TC, g.prevoyanceC);
    // The flat health amounts are the health rates times the ceiling: 0 here.
    if (g.dossier) {
        const double plafond = plafondRecent();
        for (int k = 1; k <= 3; ++k)
            t.setReal(charsoc::CM_STF, t.real(charsoc::CM_STP, k) * plafond, k);
    }
    // Entries 19 and 20 of the general block, which fall on SOCIETE fields 58 and 59 (40 + 19 - 1
    // = 58).
    triple(e.societe, champTaux(APEC), g.apec);
    triple(e.societe, champTaux(ForfaitsAPEC), {0, 0, 0});
}

void charge(EtatTauxOptimisation& e, const Genre& g)
{
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    bool lue = false;
    if (SocieteExiste(societe)) {
        // For company "01000123", the key is "01000123E0" with a majority manager and "01000123E1"
        // without.
        const std::string cle = societe + "E" + (ContientGerantMajoritaire(societe) ? "0" : "1");
        HLitRecherche("CHARSOC", "CODCHAR", cle);
        // The key is compared as well, so that a search ending on another row falls back to the
        // defaults instead of loading that row's rates.
        if (!HEnDehors() && CHARSOC.keyText(1) == cle) {
            e.taux.restore(CHARSOC.save());
            lue = true;
        }
    }
    if (!lue)
        defaut(e, g);
    // The PRED contributions are kept inside the PREI ones from now on.
    const std::pair<int, int> plis[] = {{charsoc::PRED_TA, charsoc::PREI_TA},
                                        {charsoc::PRED_TB, charsoc::PREI_TB},
                                        {charsoc::PRED_TC, charsoc::PREI_TC}};
    // A stored PREI of 0.010 with a PRED of 0.005 becomes 0.015 and 0. Zeroing PRED keeps the sum
    // from being added again when a saved row is reloaded.
    for (const auto& [pred, prei] : plis)
        for (int k = 1; k <= 3; ++k) {
            e.taux.setReal(prei, e.taux.real(prei, k) + e.taux.real(pred, k), k);
            e.taux.setReal(pred, 0, k);
        }
    e.CleCommentaireTaux = "CHARSOC0" + codeSociete(e.societe) + "0" + "00001000";
}

void enregistre(EtatTauxOptimisation& e, bool enregistreSociete)
{
    // The rows and the company land together.
    TransactionHF unite;
    // Each write sets the category in the working record itself, which therefore holds "2" after
    // the loop.
    for (const char* categorie : kCategories)
        EcritLigneTauxOptimisation(e.taux, categorie);
    // The callback may be empty, and calling an empty std::function throws.
    if (enregistreSociete && e.enregistreSociete)
        e.enregistreSociete();
    // Reached once the three rows and the company save have gone through; an exception before this
    // point skips it.
    unite.valide();
}

void affiche(EtatTauxOptimisation& e, const Genre& g)
{
    const RecordBuffer& t = e.taux;
    if (g.dossier)
        AfficheChamp("PSS", ReelEnChaine(1, 0, plafondRecent()));
    for (int k = 1; k <= 2; ++k) {
        AfficheChamp(nom("ACT_ST", k), texteTaux(t.real(charsoc::ACT_ST, k)));
        AfficheChamp(nom("TRAN_ST", k), texteTaux(t.real(charsoc::TRAN_ST, k)));
    }
    if (g.dossier)
        ExecuteWinDev("ECRAN,SELECTION,I,TRANCHEC");
    // Tranche C of the dossier shows what it will be stored as: tranche B.
    const int trancheC = g.dossier ? charsoc::AGI_TB : charsoc::AGI_TC;
    const std::pair<const char*, int> tranches[] = {
        {"ARR_TA", charsoc::ARR_TA}, {"AGI_TB", charsoc::AGI_TB}, {"AGI_TC", trancheC}};
    for (const auto& [stem, champ] : tranches) {
        AfficheChamp(nom(stem, 4), texteTaux(t.real(champ, 4)));
        for (int k = 1; k <= 3; ++k)
            AfficheChamp(nom(stem, k), texteTaux(t.real(champ, k)));
    }
    for (int k = 1; k <= 3; ++k) {
        AfficheChamp(nom("APE_TBC", k), texteTaux(e.societe.real(champTaux(APEC), k)));
        AfficheChamp(nom("APE_FOR", k), texteTaux(e.societe.real(champTaux(ForfaitsAPEC), k)));
    }
    for (int k = 1; k <= 3; ++k) {
        AfficheChamp(nom("PREI_TA", k), texteTaux(t.real(charsoc::PREV_TA, k)));
        AfficheChamp(nom("PREI_TB", k), texteTaux(t.real(charsoc::PREV_TB, k)));
        AfficheChamp(nom("PREI_TC", k), texteTaux(t.real(charsoc::PREV_TC, k)));
    }
    if (g.dossier) {
        // The stored rates, so that saving the window keeps them.
        for (int k = 1; k <= 3; ++k) {
            AfficheChamp(nom("CM_ST", k, "P"), texteTaux(t.real(charsoc::CM_STP, k)));
            AfficheChamp(nom("CM_ST", k, "F"), texteTaux(t.real(charsoc::CM_STF, k)));
        }
        // Valid because kDossier is passed solely by the functions that take an
        // EtatTauxDossierOptimisation. Using it with a plain EtatTauxOptimisation would be
        // undefined behaviour.
        auto& d = static_cast<EtatTauxDossierOptimisation&>(e);
        for (const auto& [caisse, champ] : {std::pair{"3", "CLASSECIPAV"}, std::pair{"9", "CLASSECNBF"}}) {
            // A class control is filled when its fund is the dossier's and a director is present.
            // With fund "3", CLASSECIPAV is filled and CLASSECNBF is not.
            if (d.caisse != caisse || !d.dirigeant) {
                ExecuteWinDev(std::string("ECRAN,SELECTION,I,") + champ);
                continue;
            }
            ExecuteWinDev(std::string("ECRAN,SELECTION,+,") + champ);
            const int16_t classe = d.dirigeant->integer(clisoc::Classe);
            // Showing the window can change the director's working record: a class outside 1 to 3,
            // such as 0, becomes 1 there too.
            if (classe < 1 || classe > 3)
                d.dirigeant->setInteger(clisoc::Classe, 1);
            AfficheChamp(champ, std::to_string(d.dirigeant->integer(clisoc::Classe)));
        }
    }
    EtatCommentaire(e.CleCommentaireTaux);
}

// The counterpart of affiche: a control added to one must be added to the other, or its value is
// not carried through the input loop.
void litFenetre(EtatTauxOptimisation& e, const Genre& g)
{
    RecordBuffer& t = e.taux;
    for (int k = 1; k <= 2; ++k) {
        t.setReal(charsoc::ACT_ST, litNombre(nom("ACT_ST", k)), k);
        t.setReal(charsoc::TRAN_ST, litNombre(nom("TRAN_ST", k)), k);
    }
    // The dossier window fills tranche C from the tranche B controls: 0.2159 typed in AGI_TB1 goes
    // into both fields.
    const std::pair<const char*, int> tranches[] = {
        {"ARR_TA", charsoc::ARR_TA}, {"AGI_TB", charsoc::AGI_TB}, {g.dossier ? "AGI_TB" : "AGI_TC", charsoc::AGI_TC}};
    for (const auto& [stem, champ] : tranches)
        for (int k = 1; k <= 4; ++k)
            t.setReal(champ, litNombre(nom(stem, k)), k);
    for (int k = 1; k <= 3; ++k) {
        e.societe.setReal(champTaux(APEC), litNombre(nom("APE_TBC", k)), k);
        e.societe.setReal(champTaux(ForfaitsAPEC), litNombre(nom("APE_FOR", k)), k);
        t.setReal(charsoc::PREV_TA, litNombre(nom("PREI_TA", k)), k);
        t.setReal(charsoc::PREV_TB, litNombre(nom("PREI_TB", k)), k);
        t.setReal(charsoc::PREV_TC, litNombre(nom("PREI_TC", k)), k);
        if (g.dossier) {
            t.setReal(charsoc::CM_STP, litNombre(nom("CM_ST", k, "P")), k);
            t.setReal(charsoc::CM_STF, litNombre(nom("CM_ST", k, "F")), k);
        }
    }
}

// Leaving with "ESC" writes no rate row; the APEC rates typed stay in the
// working company record, which the company's own save writes.
void saisie(EtatTauxOptimisation& e, const Genre& g)
{
    ExecuteWinDev(std::string("OUVRE,") + g.fenetre);
    charge(e, g);
    std::string reponse;
    for (;;) {
        // Shown again on every turn, since the defaults or a failed save may have changed the
        // records.
        affiche(e, g);
        ExecuteWinDev("ECRAN,SAISIE");
        // Copied at once, because the answer is tested after litFenetre has made its own window
        // calls.
        reponse = ReponseWinDev;
        // Read before the answer is examined, so the typed values are kept when the comment is
        // opened and are in the record when it is saved. "DEF" then overwrites them.
        litFenetre(e, g);
        if (reponse == "DEF")
            defaut(e, g);
        else if (reponse == "NOT" && !g.dossier)
            CommentaireTauxEntreprise(e);
        else if (reponse == "ESC")
            break;
        else if (reponse == "VAL") {
            // A save that failed (a read-only company's too) keeps the window
            // as typed, for the user to save again: what the company's save
            // read back is not shown.
            const std::vector<uint8_t> taux = e.taux.save();
            // Both copies are taken after litFenetre, so they hold what was typed, and before
            // enregistre, which alters the category and marker.
            const std::vector<uint8_t> societe = e.societe.save();
            if (EnregistreFiche([&] {
                    enregistre(e, true);
                    return true;
                })
                != IssueEnregistrement::Echec)
                break;
            e.taux.restore(taux);
            e.societe.restore(societe);
        }
    }
    ExecuteWinDev("FERME");
}

} // namespace

// The working record takes the size of the CHARSOC buffer, since the two exchange their whole
// contents through save and restore. The company is held by reference and must outlive this
// object.
EtatTauxOptimisation::EtatTauxOptimisation(RecordBuffer& s, std::function<void()> enregistre)
    : societe(s)
    , enregistreSociete(std::move(enregistre))
    , taux("CHARSOC", CHARSOC.size())
{
}

// When the company is found, `s` is left untouched and the row is in the SOCIETE buffer, for the
// caller to take from there.
bool LitSocieteOptimisation(RecordBuffer& s, const std::string& code)
{
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (!HEnDehors() && SOCIETE.keyText(1) == code)
        return true;
    s.clear();
    // Code "01000123" splits into "01" and "000123". Both are set before the defaults, which copy
    // the record into the SOCIETE buffer.
    s.setText(societe::NUMCOMMER, Gauche(code, 2));
    s.setText(societe::NUMSOC, Milieu(code, 3, 6));
    s.setText(societe::ETATFICHE, "E");
    setOptimisationCompanyDefaults(s);
    return false;
}

void setOptimisationCompanyDefaults(RecordBuffer& s)
{
    s.setText(societe::OrigineTaux, "O");
    s.setText(societe::NUMFORME, "01002");
    s.setText(societe::IRIS, "2");
    s.setText(societe::ETATFICHE, "E");
    // The buffer must hold the new record, origin "O" included, before the rates are loaded; the
    // loop then brings them back from it.
    SOCIETE.restore(s.save());
    Lecture_cotisations(true);
    for (int entree = 1; entree <= 26; ++entree) {
        // Copied as raw bytes, so single values and triples need no separate handling.
        const auto source = SOCIETE.fieldBytes(champTaux(entree));
        const auto cible = s.fieldBytes(champTaux(entree));
        std::copy(source.begin(), source.end(), cible.begin());
    }
    s.setText(societe::CAISSES, "00099", societe::CODARRCO);
    s.setText(societe::CAISSES, "01000", societe::CODAGIRC);
    // Repeated so that the buffer also receives the fund codes set after the first copy.
    SOCIETE.restore(s.save());
}

void EcritLigneTauxOptimisation(RecordBuffer& taux, const std::string& categorie)
{
    taux.setText(charsoc::CATEGORIE, categorie);
    taux.setText(charsoc::MARQUE, "E");
    const std::string cle = CompleteChaine(taux.text(charsoc::CODSOC), 8) + "E" + categorie;
    CHARSOC.clear();
    // The search loads its result into the CHARSOC buffer, so the working rates are put there
    // afterwards; in the other order they would be overwritten.
    HLitRecherche("CHARSOC", "CODCHAR", cle);
    const bool existe = !HEnDehors() && NettoieChaine(CHARSOC.keyText(1), 3) == NettoieChaine(cle, 3);
    CHARSOC.restore(taux.save());
    if (existe)
        HModifie("CHARSOC");
    else
        HAjoute("CHARSOC");
}

void SaisieTauxDossierOptimisation(EtatTauxDossierOptimisation& etat) { saisie(etat, kDossier); }
void ChargeTauxDossierOptimisation(EtatTauxDossierOptimisation& etat) { charge(etat, kDossier); }
void TauxDossierOptimisationDefaut(EtatTauxDossierOptimisation& etat) { defaut(etat, kDossier); }
void EnregistreTauxDossierOptimisation(EtatTauxDossierOptimisation& etat, bool enregistreSociete)
{
    enregistre(etat, enregistreSociete);
}
// Reloads and stores without opening the window: the row read is spread over the three categories
// with PRED folded, or the defaults are written when it is missing. The company is not saved, so
// default APEC rates stay in the working record.
void ActualiseTauxDossierOptimisation(EtatTauxDossierOptimisation& etat)
{
    charge(etat, kDossier);
    enregistre(etat, false);
}
void AfficheTauxDossierOptimisation(EtatTauxDossierOptimisation& etat) { affiche(etat, kDossier); }
void LitFenetreTauxDossierOptimisation(EtatTauxDossierOptimisation& etat) { litFenetre(etat, kDossier); }

void SaisieTauxEntrepriseOptimisation(EtatTauxOptimisation& etat) { saisie(etat, kEntreprise); }
void ChargeTauxEntrepriseOptimisation(EtatTauxOptimisation& etat) { charge(etat, kEntreprise); }
void TauxEntrepriseOptimisationDefaut(EtatTauxOptimisation& etat) { defaut(etat, kEntreprise); }
void EnregistreTauxEntrepriseOptimisation(EtatTauxOptimisation& etat, bool enregistreSociete)
{
    enregistre(etat, enregistreSociete);
}
void ActualiseTauxEntrepriseOptimisation(EtatTauxOptimisation& etat)
{
    charge(etat, kEntreprise);
    enregistre(etat, false);
}
void AfficheTauxEntrepriseOptimisation(EtatTauxOptimisation& etat) { affiche(etat, kEntreprise); }
void LitFenetreTauxEntrepriseOptimisation(EtatTauxOptimisation& etat) { litFenetre(etat, kEntreprise); }

// Needs the key set by charge, so the rates must have been loaded first.
void CommentaireTauxEntreprise(EtatTauxOptimisation& etat)
{
    OuvreCommentaire(etat.CleCommentaireTaux, "ENTREPRISE");
}

/*
 * Loads a company's general and category contribution rates into working buffers and reports the
 * ones that were not entered. General rates pass between PARAM and SOCIETE, in a direction set by
 * the origin flag of the company. Category rates are read from CHARSOC into a current and a
 * simulated buffer, and the shared CHARSOC buffer is overwritten on the way. What lacks is shown
 * in a box at once, or handed to the gathering object in force, and a flag per category keeps it
 * from being told again until the flag is cleared.
 */
#include "services/dossier/Cotisations.h"

#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/CodeTauxRente.h"
#include "services/dossier/PlafondSecu.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <exception>

RecordBuffer CharSocCourant{"CHARSOC", 663};
RecordBuffer CharSocSimule{"CHARSOC", 663};

bool TauxCadresSignales = false;
bool TauxArticle36Signales = false;
bool TauxNonCadresSignales = false;

namespace {

// The gathering in force (the outermost one), null when none.
TauxManquantsRegroupes* regroupement = nullptr;

// A category's missing rates: its message of its own (where to enter them),
// and the entry of the main menu's "Simulations" menu that enters its rates
// (the gathered notice, the rate window's save).
struct CategorieTaux {
    const char* code;
    int effectif; // its stored headcount (SOCIETE)
    int ligne; // its row of the headcounts (PersonnelALaDate::effectif)
    bool* signale;
    const char* message;
    const char* entreeMenu;
};

// The order of this table sets the order of the categories in the gathered notice. Each entry
// points to its global flag, so clearing the globals re-arms the reports made through the table.
const CategorieTaux kCategoriesTaux[] = {
    {"1", societe::NBCAD, 1, &TauxCadresSignales,
     "INFO,Les taux de cotisations des cadres ne sont pas saisis : saisissez-les au menu « Simulations », « Taux de "
     "cotisations des cadres ».",
     "Taux de cotisations des cadres"},
    {"2", societe::NBART36, 2, &TauxArticle36Signales,
     "INFO,Les taux de cotisations des articles 36 ne sont pas saisis : saisissez-les au menu « Simulations », « Taux "
     "de cotisations des articles 36 ».",
     "Taux de cotisations des articles 36"},
    {"3", societe::NBNCAD, 3, &TauxNonCadresSignales,
     "INFO,Les taux de cotisations des non cadres ne sont pas saisis : saisissez-les au menu « Simulations », « Taux "
     "de cotisations des non cadres ».",
     "Taux de cotisations des non cadres"},
};

// Null for a category outside the table; the callers then report nothing for it.
const CategorieTaux* categorieTaux(const std::string& code)
{
    for (const CategorieTaux& c : kCategoriesTaux)
        if (code == c.code)
            return &c;
    return nullptr;
}

// The pension rates a category's row needs, with the labels of the rate
// window that enters them.
struct TauxRequis {
    int champ;
    int element;
    const char* libelle;
};

// The order here is the order in which the labels are listed to the user.
const TauxRequis kTauxRequis[] = {
    {charsoc::ARR_TA, charsoc::TauxSalarie, "ARRCO tranche A (taux de calcul des points, %)"},
    {charsoc::ARR_TA, 1, "ARRCO tranche A (total, %)"},
    {charsoc::ARR_TA, 2, "ARRCO tranche A (part patronale, %)"},
    {charsoc::ARR_TA, 3, "ARRCO tranche A (part salariale, %)"},
    {charsoc::AGI_TB, charsoc::TauxSalarie, "Tranche B (taux de calcul des points, %)"},
    {charsoc::AGI_TB, 1, "Tranche B (total, %)"},
    {charsoc::AGI_TB, 2, "Tranche B (part patronale, %)"},
    {charsoc::AGI_TB, 3, "Tranche B (part salariale, %)"},
};

// The rate fields a category's window enters, with their number of values.
const std::pair<int, int> kChampsSaisis[] = {
    {charsoc::ARR_TA, 4},
    {charsoc::AGI_TB, 4},
    {charsoc::CM_STF, 3},
    {charsoc::CM_STP, 3},
    {charsoc::PRED_TA, 3},
    {charsoc::PRED_TB, 3},
    {charsoc::PREI_TA, 3},
    {charsoc::PREI_TB, 3},
};

// No rate of the row was entered: the calculation goes without the category's rates.
bool aucunTauxSaisi(const RecordBuffer& ligne)
{
    // One non-zero value is enough for the row to count as entered, even outside the two pension
    // fields that kTauxRequis checks.
    for (const auto& [champ, valeurs] : kChampsSaisis)
        for (int i = 1; i <= valeurs; ++i)
            if (ligne.real(champ, i) != 0)
                return false;
    return true;
}

// The labels of the pension rates the row lacks, in the window's order.
std::vector<std::string> tauxNonSaisis(const RecordBuffer& ligne)
{
    std::vector<std::string> libelles;
    for (const TauxRequis& t : kTauxRequis)
        if (ligne.real(t.champ, t.element) == 0)
            libelles.emplace_back(t.libelle);
    return libelles;
}

// « a », « b » et « c ».
std::string enumere(const std::vector<std::string>& libelles)
{
    std::string texte;
    for (size_t i = 0; i < libelles.size(); ++i) {
        if (i > 0)
            texte += i + 1 == libelles.size() ? " et " : ", ";
        texte += "« " + libelles[i] + " »";
    }
    return texte;
}

// Copies `nombre` fields byte for byte, field by field.
void copieChamps(const RecordBuffer& source, int premierSource, RecordBuffer& cible, int premierCible, int nombre)
{
    for (int i = 0; i < nombre; ++i) {
        const auto de = source.fieldBytes(premierSource + i);
        auto vers = cible.fieldBytes(premierCible + i);
        // The shorter of the two lengths is copied, so a longer target field keeps its last bytes
        // and a shorter one is not overrun.
        std::copy_n(de.begin(), std::min(de.size(), vers.size()), vers.begin());
    }
}

// The rate code of a CHARSOC row converted once, and marked converted.
void convertitCodeTaux(RecordBuffer& ligne)
{
    // The flag travels in the row's own bytes, so a buffer saved from the row keeps the mark and a
    // later call leaves its code alone.
    const bool dejaConverti = ligne.fieldBytes(charsoc::CodeTauxConverti)[0] != 0;
    ligne.setInteger(charsoc::CodeTauxRente,
                     static_cast<int16_t>(ConvertitCodeTaux(ligne.integer(charsoc::CodeTauxRente), dejaConverti)));
    ligne.fieldBytes(charsoc::CodeTauxConverti)[0] = 1;
}

std::string cleCharSoc(char situation, const std::string& categorie)
{
    return CodeSocieteCourante + situation + categorie;
}

// The category's staff at the working date: `effectif` when the caller's run
// counted it, else counted now. None when its stored count, the staff at
// that very date, has none (nothing to count).
int effectifALaDate(const CategorieTaux& c, std::optional<int> effectif)
{
    const std::string date = DateDuJour(0);
    // A stored count of zero settles the question when it was made for the working date itself. At
    // another date the staff may differ, so it is counted or taken from the caller.
    if (SOCIETE.integer(c.effectif, 1) <= 0 && DateTranchesEffectifs(date) == date)
        return 0;
    return effectif ? *effectif : PersonnelALaDate(DateDuJour(0)).effectif(c.ligne);
}

// The row found carries the key searched.
bool ligneTrouvee(const std::string& cle)
{
    // The key is compared as well, so that a row of another company, situation or category is not
    // taken for the one sought.
    return !HEnDehors() && CHARSOC.keyText(1) == cle;
}

} // namespace

void EffaceSignalementsTaux()
{
    TauxCadresSignales = TauxArticle36Signales = TauxNonCadresSignales = false;
}

void Lecture_cotisations(bool SansEnregistrer)
{
    const std::string origine = SupprimeEspaces(SOCIETE.text(societe::OrigineTaux));
    if (origine != "N") {
        // Record 1 is read afresh, then adjusted in the buffer; PARAM itself is not written here,
        // so its stored standard rates stay as they are.
        HLit("PARAM", 1);
        // The defaults the law changed, at their value for the pay of the
        // study year.
        for (const TauxGeneralParDefaut& d : TauxGenerauxParDefautAnnee(AnneeNumerique(AnneeParametres))) {
            // A rate whose employer and employee shares are no longer recognised as the default
            // keeps its PARAM value; the others take the total and both shares of the study year.
            if (!EstTauxGeneralParDefaut(d.entree, static_cast<float>(PARAM.real(d.entree, 2)),
                                         static_cast<float>(PARAM.real(d.entree, 3))))
                continue;
            PARAM.setReal(d.entree, d.total, 1);
            PARAM.setReal(d.entree, d.patronal, 2);
            PARAM.setReal(d.entree, d.salarial, 3);
        }
        // The department is the first two characters of the postal field. These rates are set
        // after the yearly defaults so that they prevail; for MAL_ST, element 2 keeps the value it
        // had.
        const std::string departement = Gauche(SOCIETE.text(societe::CODPTT), 2);
        if (departement == "57" || departement == "67" || departement == "68") {
            PARAM.setReal(param::MAL_ST, ConstantesPaie::AlsaceMoselleMaladieTotal, 1);
            PARAM.setReal(param::MAL_ST, ConstantesPaie::AlsaceMoselleMaladieSalarie, 3);
            PARAM.setReal(param::TA_ST, ConstantesPaie::AlsaceMoselleApprentissage, 1);
            PARAM.setReal(param::TA_ST, ConstantesPaie::AlsaceMoselleApprentissage, 2);
        }
        // The copy comes after both adjustments, so the company receives the adjusted rates, not
        // those of the stored record.
        copieChamps(PARAM, 1, SOCIETE, societe::PremierTaux, 26);
        SOCIETE.setText(societe::ETATFICHE, "E");
        if (!SansEnregistrer) {
            // The buffer's key is checked before writing, since HModifie would otherwise update a
            // company other than the open one. Clearing the code leaves no company open.
            if (SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC) == CodeSocieteCourante) {
                HModifie("SOCIETE");
            } else {
                ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : Lecture_cotisations");
                CodeSocieteCourante.clear();
            }
        }
        return;
    }

    // The company's own rates go the other way. CSG_DE and the field after it are copied last,
    // once the correction below is made, so that PARAM receives the corrected values.
    copieChamps(SOCIETE, societe::PremierTaux, PARAM, 1, 24);
    bool tousA680 = true;
    // Rounding to four decimals makes the comparison proof against floating-point noise. When the
    // three elements are all 0.068 (0.068 x 10000 = 680), element 2 becomes 0, giving 0.068, 0,
    // 0.068; a single different element leaves them untouched.
    for (int i = 1; i <= 3; ++i)
        tousA680 = tousA680 && Arrondi(SOCIETE.real(societe::CSG_DE, i) * 10000) == 680;
    if (tousA680)
        SOCIETE.setReal(societe::CSG_DE, 0, 2);
    copieChamps(SOCIETE, societe::CSG_DE, PARAM, param::CSG_DE, 2);
}

bool VerifieTauxCotisations(std::optional<int> effectif)
{
    return LitTauxCotisations(CategorieCourante, CharSocCourant, CharSocSimule, effectif);
}

// The current row is handled completely, checks included, before the simulated one is sought,
// because both searches load the same CHARSOC buffer. A false result means staff without any rate;
// missing rates without staff give true, with the simulated buffer left cleared.
bool LitTauxCotisations(const std::string& categorie, RecordBuffer& courant, RecordBuffer& simule,
                        std::optional<int> effectif)
{
    courant.clear();
    simule.clear();

    const std::string cleCourante = cleCharSoc('E', categorie);
    HLitRecherche("CHARSOC", "CODCHAR", cleCourante);
    const bool trouvee = ligneTrouvee(cleCourante);
    convertitCodeTaux(CHARSOC);
    // In fields 22 to 25, a second element that is zero to three decimals takes the whole total
    // and the third is reset: 1.2, 0, 0 becomes 1.2, 1.2, 0. This is done in memory, before the
    // copy into the caller's buffer.
    for (int champ = 22; champ <= 25; ++champ) {
        if (Arrondi(CHARSOC.real(champ, 2) * 1000) == 0) {
            CHARSOC.setReal(champ, CHARSOC.real(champ, 1), 2);
            CHARSOC.setReal(champ, 0, 3);
        }
    }
    // Copied now, as the search for the simulated row replaces the content of CHARSOC.
    courant.restore(CHARSOC.save());

    // Nothing entered: the category goes without rates. Some pension rates
    // left empty: the calculation takes the others, and counts those as 0.
    const bool aucun = !trouvee || aucunTauxSaisi(CHARSOC);
    const std::vector<std::string> nonSaisis = aucun ? std::vector<std::string>{} : tauxNonSaisis(CHARSOC);
    const CategorieTaux* c = categorieTaux(categorie);
    const bool aSignaler = (aucun || !nonSaisis.empty()) && c && !*c->signale;
    // The staff at the working date, counted only when a rate lacks.
    const bool personnel = (aSignaler || aucun) && c && effectifALaDate(*c, effectif) > 0;
    // The flag is set on both paths, so a category put in the gathering is not boxed by a later
    // load either. Without staff it stays unset, and a later load with staff can still report.
    if (aSignaler && personnel) {
        if (regroupement)
            regroupement->ajoute(categorie, nonSaisis);
        else
            ExecuteWinDev(aucun ? std::string(c->message) : MessageTauxNonSaisis(categorie, nonSaisis));
        *c->signale = true;
    }
    if (aucun)
        return !personnel;

    ChargePlafondSecu(AnneeParametres, "A");
    const std::string cleSimulee = cleCharSoc('S', categorie);
    HLitRecherche("CHARSOC", "CODCHAR", cleSimulee);
    if (ligneTrouvee(cleSimulee)) {
        convertitCodeTaux(CHARSOC);
        simule.restore(CHARSOC.save());
    } else {
        // Without a simulated row, one is built in memory from the current row: situation "S",
        // elements 1 to 3 of fields 10 to 25 at zero except field 21, and rate code 0. Everything
        // else, field 21 included, keeps its current value.
        simule.restore(courant.save());
        simule.setText(charsoc::Situation, "S");
        for (int champ = 10; champ <= 25; ++champ) {
            if (champ == 21)
                continue;
            for (int i = 1; i <= 3; ++i)
                simule.setReal(champ, 0, i);
        }
        simule.setInteger(charsoc::CodeTauxRente, 0);
    }
    return true;
}

// A nested object does not register itself, so what is found during its life goes to the outermost
// one and its own list stays empty unless filled directly.
TauxManquantsRegroupes::TauxManquantsRegroupes()
{
    if (!regroupement)
        regroupement = this;
}

TauxManquantsRegroupes::~TauxManquantsRegroupes()
{
    if (regroupement != this)
        return;
    // Unregistered before the notice is shown, so the global does not outlive the object. While an
    // exception unwinds the stack, the notice is dropped rather than shown.
    regroupement = nullptr;
    if (std::uncaught_exceptions() == 0)
        signale();
}

std::string MessageTauxNonSaisis(const std::string& categorie, const std::vector<std::string>& libelles)
{
    const CategorieTaux* c = categorieTaux(categorie);
    if (!c || libelles.empty())
        return {};
    const bool un = libelles.size() == 1;
    return std::string("INFO,« ") + c->entreeMenu + " » : " + (un ? "le champ " : "les champs ") + enumere(libelles)
        + (un ? " n'est pas saisi ; le calcul le compte pour 0." : " ne sont pas saisis ; le calcul les compte pour 0.");
}

// The flag is cleared first, then set again if something lacks. With no staff it stays cleared, so
// a later calculation that finds staff can report the category.
std::string SignaleTauxSaisis(const std::string& categorie, const RecordBuffer& ligne, const std::string& dejaDit)
{
    const CategorieTaux* c = categorieTaux(categorie);
    if (!c)
        return {};
    *c->signale = false;
    if (effectifALaDate(*c, std::nullopt) <= 0)
        return {};
    const std::string texte = aucunTauxSaisi(ligne)
        ? std::string("INFO,« ") + c->entreeMenu + " » : aucun taux n'est saisi ; le calcul se fait sans les taux de cette catégorie."
        : MessageTauxNonSaisis(categorie, tauxNonSaisis(ligne));
    // A text identical to the last one is not shown again, but the flag below still counts it as
    // told.
    if (!texte.empty() && texte != dejaDit)
        ExecuteWinDev(texte);
    *c->signale = !texte.empty();
    return texte;
}

void TauxManquantsRegroupes::ajoute(const std::string& categorie, const std::vector<std::string>& nonSaisis)
{
    // The first finding for a category stands; a later one, even with other fields, is ignored
    // until signale empties the list.
    for (const auto& [deja, champs] : categories_)
        if (deja == categorie)
            return;
    categories_.emplace_back(categorie, nonSaisis);
}

std::string TauxManquantsRegroupes::message() const
{
    // Categories without any rate, then those with some left empty, each in
    // category order.
    std::string sansTaux;
    std::string incomplets;
    // Walking the table outside and the gathered list inside gives category order whatever the
    // order of discovery: "3" gathered before "1" still comes after it.
    for (const CategorieTaux& c : kCategoriesTaux)
        for (const auto& [categorie, champs] : categories_) {
            if (categorie != c.code)
                continue;
            if (champs.empty())
                sansTaux += std::string("\n\r- « ") + c.entreeMenu + " »";
            else
                incomplets += std::string("\n\r- « ") + c.entreeMenu + " » : " + enumere(champs);
        }
    std::string texte;
    if (!sansTaux.empty())
        texte = "Taux de cotisations non saisis : le calcul se fait sans eux. Saisissez-les au menu Simulations :"
            + sansTaux;
    // The blank line is added when the first paragraph exists, so a notice with incomplete
    // categories alone does not start with one.
    if (!incomplets.empty())
        texte += (texte.empty() ? "" : "\n\r\n\r")
            + std::string("Taux de cotisations incomplets : le calcul compte pour 0 les champs non saisis. "
                          "Complétez-les au menu Simulations :")
            + incomplets;
    return texte.empty() ? texte : "INFO," + texte;
}

void TauxManquantsRegroupes::signale()
{
    // The text is built before the list is emptied, and the list emptied before the box opens, so
    // a call at the end of the object's life does not repeat what was already shown.
    const std::string texte = message();
    categories_.clear();
    if (!texte.empty())
        ExecuteWinDev(texte);
}

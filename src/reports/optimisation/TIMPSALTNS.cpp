/*
 * Prints the study of a salaried manager who becomes self-employed: both statuses side by side,
 * the complements wished, and their cost year by year. settings() lists the three chapters; each
 * one builds its own Tsimpression, opens through ouvre() and passes that object by reference to
 * the helpers that write on it. The amounts are read by name and formatted here rather than
 * calculated, apart from one difference between two rates. souhaite() decides which complements
 * are mentioned, so the comparison and complement chapters rest on the same test. Each chapter
 * ends by setting newPageFlag.
 */
#include "reports/optimisation/TIMPSALTNS.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/FormatFrancais.h"
#include "services/DictionnaireImpression.h"

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Serves as the report's title and again in the Titre command of ouvre(), where semicolons part
// the fields; a semicolon in this text would push the chapter title out of its place.
const char* const kTitre = "Transformation du salarié en TNS";
// Four widths, then one letter per column. The comparison tables and the welfare cost table share
// it, so each of their rows must hold four cells.
const std::string kC = "45,20,20,20/g,d,d,d";
// No table row starts below these (in mm): the tables, the two-column
// comparison of the welfare benefits.
constexpr float kLimiteTableauxMm = 240;
// 10 mm lower than the limit of the other tables. It is set only for the welfare comparison, which
// has five rows where the cost and pension comparisons have two and three.
constexpr float kLimiteComparaisonMm = 250;
// The welfare complement starts on a new page below this (in mm).
constexpr float kDebutComplementMaxMm = 190;

// An amount of a sentence, "0 €" when the other program wrote none.
std::string montant(const std::string& nom)
{
    return MilliersDecimalesImprimes(LitChiffre(nom)) + " €";
}

// Writes an amount whose direction the sentence already states. The sign is dropped only when it
// is the first character after cleaning, so a cleaned "-1200" is handed on as "1200". Unlike
// montant(), it puts in no zero for a missing value; its caller comes here only with values that
// do not round to 0.
std::string montantSansSigne(const std::string& nom)
{
    std::string texte = NettoieChaine(LitVariable(nom), 3);
    if (!texte.empty() && texte[0] == '-')
        texte.erase(0, 1);
    return MilliersDecimalesImprimes(texte) + " €";
}

// A figure of a sentence as the other program wrote it, in the prints' form
// ("2,5"), 0 where it wrote none.
std::string chiffre(const std::string& nom)
{
    return ChiffresImprimes(LitChiffre(nom));
}

// For table cells: reads the plain variable, without the currency sign and without the zero that
// montant() puts in for a missing amount.
std::string milliers(const std::string& nom)
{
    return MilliersDecimalesImprimes(LitVariable(nom));
}

// Format prefix of a body row. It ends with a slash because the widths are joined straight onto
// it, as in "(L)(G90)(T9)()(RTF_NOIR)/45,20,20,20/g,d,d,d". When StyleImpression2015 is set the
// flag has no effect and the rows share one prefix; otherwise it picks the G94 or the G90 variant.
std::string corps(bool g94)
{
    if (StyleImpression2015)
        return "L1/";
    return g94 ? "(L)(G94)(T9)()(RTF_NOIR)/" : "(L)(G90)(T9)()(RTF_NOIR)/";
}

// The blanks that part thousands are removed first, so "1 500" reaches the conversion as "1500"
// and is read whole.
double reel(const std::string& nom)
{
    return ChaineEnReel(SupprimeEspaces(LitVariable(nom)));
}

} // namespace

// The test is strict and signed: 1 does not count, and neither does -1500. It also guards the
// optional scheme and the article 82 and 83 contracts, so moving the threshold changes those
// remarks along with the complements.
bool TIMPSALTNS::souhaite(const std::string& nom)
{
    return reel(nom) > 1;
}

// The lambdas hold this and run when a chapter is printed, so the returned Settings must not
// outlive the report. The items 4, 5 and 6 given here are a different series from the numbers 2, 3
// and 4 that the chapters pass to ouvre(); do not align one with the other.
ReportFrame::Settings TIMPSALTNS::settings()
{
    Settings s;
    s.title = kTitre;
    s.defaultSelection = Selection20;
    s.dividerHeading = "Page de garde";
    s.dividerTitle = " Transformation du statut de salarié en TNS";
    s.dividerLine = " ";
    s.chapters.emplace_back(4, 0, [this] { ChapitreComparaison(); }).listedAs("Comparaison");
    s.chapters.emplace_back(5, 0, [this] { ChapitreComplement(); }).listedAs("Compléments");
    s.chapters.emplace_back(6, 0, [this] { ChapitreCout(); }).listedAs("Coût");
    return s;
}

// Records the outline entry, then writes header, footer and title. With a Code of "X" the first
// chapter's entry is "Comparaison;X;2". TEXTE1 is applied again after the title, so the chapter's
// text does not depend on the style the title command leaves behind.
void TIMPSALTNS::ouvre(Tsimpression& impression, const std::string& entree, int numero, const std::string& titre)
{
    AjouteTitre(entree + ";" + Code + ";" + std::to_string(numero));
    impression.EntetePiedPage("1,1");
    impression.AppliqueStyle("TEXTE1");
    impression.ExecuteCommande("Titre", std::string(kTitre) + ";" + titre + ";ORANGE");
    impression.AppliqueStyle("TEXTE1");
}

// Ends the line itself, so a LigneSuivante() right after it leaves a blank line. After a bare
// EcritTexte() the caller has to change line before writing more.
void TIMPSALTNS::paragraphe(Tsimpression& impression, const std::string& texte)
{
    impression.EcritTexte(texte);
    LigneSuivante();
}

// Each name is a stem: "REMUN" reads REMUN1, REMUN2 and REMUN3 for the salaried, T.N.S. and
// difference columns. The difference is a stored value too, not worked out from the other two.
// nomTotal is used only when total is given: both may be null together, but a total needs its
// name.
void TIMPSALTNS::tableauComparaison(Tsimpression& impression, const std::vector<Ligne>& lignes, const char* total,
                                    const char* nomTotal)
{
    ReportTable table;
    table.title(kC, {}).heading(kC, {"", "Salarié", "T.N.S.", "Écart"}).heading2015(kC).bands(" \\ \\ \\ \\ ");
    for (const Ligne& l : lignes)
        table.line(corps(l.g94) + kC,
                   {l.libelle, milliers(std::string(l.nom) + "1"), milliers(std::string(l.nom) + "2"), milliers(std::string(l.nom) + "3")});
    // Without a total the table still gets its closing row, with four empty cells.
    if (total)
        table.closing(kC, {total, milliers(nomTotal + std::string("1")), milliers(nomTotal + std::string("2")), milliers(nomTotal + std::string("3"))});
    else
        table.closing(kC, {"", "", "", ""});
    table.draw(impression);
}

// Writes the introduction, then the three comparisons in turn on the same Tsimpression. Each
// comparison opens and closes its own pair of columns, so the next one can start at full width.
void TIMPSALTNS::ChapitreComparaison()
{
    Tsimpression impression(*this);
    ouvre(impression, "Comparaison", 2, "Comparaison");
    LigneSuivante();
    for (const char* texte :
         {"L'objet de cette simulation est de mettre en évidence les différences entre les statuts de gérants "
          "minoritaires et majoritaires.",
          "Un gérant minoritaire est un salarié cadre, doté de régimes de retraite : de base avec la Sécurité "
          "Sociale, complémentaires : ARRCO, AGIRC, surcomplémentaires : articles 39, 82, 83 ; et de prévoyance : "
          "garanties décès, invalidité, incapacité temporaire, remboursement de frais... Les cotisations versées "
          "par l'entreprise et le salarié sont élevées.",
          "Le gérant majoritaire est un «\u00A0travailleur non salarié ou TNS\u00A0». Les cotisations sociales de ce statut "
          "sont faibles mais les prestations le sont aussi.",
          "Le but de cette étude est de compenser les lacunes de ces prestations pour les rendre aussi proches que "
          "possible de celles d'un salarié cadre et donc d'en estimer le coût."}) {
        paragraphe(impression, texte);
        LigneSuivante();
    }
    comparaisonCouts(impression);
    comparaisonRetraite(impression);
    comparaisonPrevoyance(impression);
    LigneSuivante();
    newPageFlag = true;
}

// The pay, charges and global cost of both statuses, and the remarks beside them.
void TIMPSALTNS::comparaisonCouts(Tsimpression& impression)
{
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte("Comparaison des coûts");
    impression.AppliqueStyle("TEXTE1");
    LigneSuivante();

    // The table goes into the first column and the remarks into the second: CHANGE moves from one
    // to the other and FIN ends the layout. FIN has to be reached on every path, or the next part
    // would be written inside these columns.
    impression.Colonnes("DEBUT", "112,2");
    impression.LimiteBasPage = kLimiteTableauxMm;
    tableauComparaison(impression, {{"Rémunération nette", "REMUN", false}, {"Charges cumulées", "CHARGE", true}},
                       "Coût global", "COUT");
    impression.Colonnes("CHANGE");
    impression.AppliqueStyle("TEXTE1");
    impression.AppliqueStyle("S::GRAS");
    SautLignes(2);
    paragraphe(impression, "Remarques : ");
    impression.AppliqueStyle("S::");
    paragraphe(impression, "   - Les charges sont calculées à partir de la législation sociale actuelle et de la "
                           "rémunération annuelle connue à ce jour.");
    // The class is named only if CCI holds exactly "1" and the stored contribution is above 1;
    // with a contribution of 0 the flag alone adds nothing.
    if (LitVariable("CCI") == "1" && souhaite("CotiComp"))
        paragraphe(impression, "   - On a retenu la classe " + LitVariable("ClasseCoti") + " du régime facultatif (ORGANIC).");
    impression.Colonnes("FIN");
}

// The pensions of both statuses, the complement wished and the contracts held.
void TIMPSALTNS::comparaisonRetraite(Tsimpression& impression)
{
    impression.AppliqueStyle("TEXTE1");
    SautLignes(2);
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, "Comparaison des prestations retraite");
    impression.AppliqueStyle("TEXTE1");
    LigneSuivante();
    paragraphe(impression, "Pour évaluer les prestations retraite, on suppose que " + LitVariable("Nomcli") + " abandonne sa qualité de salarié ce jour et débute " + "son activité T.N.S. immédiatement. De ce fait, les montants affichés dans la colonne "
                                                                                                                                                                      "T.N.S. sont calculés sur la base "
                   + "des deux statuts exercés successivement.");
    LigneSuivante();

    impression.Colonnes("DEBUT", "112,2");
    impression.LimiteBasPage = kLimiteTableauxMm;
    // The totals come from TotRet1 to TotRet3 and are not added up from the rows, so the stored
    // values have to agree with one another.
    tableauComparaison(impression,
                       {{"Régime de base", "RetBase", false},
                        {"Régime complémentaire", "RetComp", true},
                        {"Régime supplémentaire", "RetSupp", false}},
                       "Total des régimes", "TotRet");
    impression.Colonnes("CHANGE");
    impression.AppliqueStyle("TEXTE1");
    impression.AppliqueStyle("S::GRAS");
    SautLignes(2);
    // Same test as the one that makes the next chapter describe the retirement contract, so a wish
    // announced here is always followed up there.
    if (souhaite("RetSouh"))
        paragraphe(impression, "Vous souhaitez compléter votre retraite de " + montant("RetSouh") + " par an.");
    const bool a82 = souhaite("A82Acquis"), a83 = souhaite("A83Acquis");
    // Stays null when neither contract counts, and the heading "Remarque :" is then left out too.
    // The case of both contracts must be tested first, or the text on article 82 alone would be
    // printed for it.
    const char* note = nullptr;
    if (a82 && a83)
        note = "Les régimes supplémentaires sont estimés en tenant compte des contrats souscrits dans le cadre des "
               "articles 82 et 83 du CGI.";
    else if (a82)
        note = "Les régimes supplémentaires sont estimés en tenant compte du contrat souscrit dans le cadre de "
               "l'article 82 du CGI.";
    else if (a83)
        note = "Les régimes supplémentaires sont estimés en tenant compte du contrat souscrit dans le cadre de "
               "l'article 83 du CGI.";
    if (note) {
        paragraphe(impression, "Remarque :");
        impression.AppliqueStyle("TEXTE1");
        LigneSuivante();
        paragraphe(impression, note);
    }
    impression.Colonnes("FIN");
}

// The provident benefits of both statuses and the complements wished.
void TIMPSALTNS::comparaisonPrevoyance(Tsimpression& impression)
{
    impression.AppliqueStyle("TEXTE1");
    SautLignes(2);
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, "Comparaison des prestations prévoyance");
    impression.AppliqueStyle("TEXTE1");
    LigneSuivante();

    impression.Colonnes("DEBUT", "112,2");
    impression.LimiteBasPage = kLimiteComparaisonMm;
    tableauComparaison(impression,
                       {{"Capital décès", "CapDC", false},
                        {"Capital invalidité", "CapInv", false},
                        {"Rente décès", "RteDC", false},
                        {"Rente invalidité", "RteInv", false},
                        {"Incapacité temporaire", "IncTmp", true}},
                       nullptr, nullptr);
    impression.Colonnes("CHANGE");
    impression.AppliqueStyle("TEXTE1");
    LigneSuivante();
    impression.AppliqueStyle("S::");
    LigneSuivante();
    // Stored name and end of the sentence for each wish, in the order of printing.
    const std::array<std::pair<const char*, const char*>, 3> souhaits = {
        {{"CapDCSouh", " en capital décès"}, {"RteInvSouh", " en rente invalidité"}, {"IncTmpSouh", " en IJ"}}};
    // The wishes are counted before anything is written, because the number decides between
    // singular and plural and sets the mark after each item. With CapDCSouh and IncTmpSouh wished,
    // n is 2: the first item finds 1 < 2 and gets a comma, the second finds 2 < 2 false and gets a
    // full stop. With no wish an empty paragraph stands in place of the heading.
    int n = 0;
    for (const auto& [nom, suite] : souhaits)
        n += souhaite(nom) ? 1 : 0;
    paragraphe(impression, n > 1 ? "Les compléments de prévoyance souhaités sont :" : n == 1 ? "Le complément de prévoyance souhaité est :"
                                                                                             : "");
    impression.AppliqueStyle("TEXTE1");
    impression.AppliqueStyle("S::GRAS");
    // The items of the list parted by a comma, the last one closed.
    int ecrits = 0;
    // ecrits goes up only for items really written, so a wish skipped in the middle does not upset
    // the punctuation.
    for (const auto& [nom, suite] : souhaits)
        if (souhaite(nom))
            paragraphe(impression, "- " + montant(nom) + suite + (++ecrits < n ? "," : "."));
    LigneSuivante();
    paragraphe(impression, "Remarque : ");
    impression.AppliqueStyle("S::");
    paragraphe(impression, "Les prestations calculées dans la colonne «\u00A0Salarié\u00A0» tiennent compte des garanties "
                           "complémentaires éventuellement souscrites par l'entreprise.");
    impression.AppliqueStyle("TEXTE1");
    impression.AppliqueStyle("S::");
    impression.Colonnes("FIN");
}

// The Madelin limits come first and only once, then one section per kind of complement wished.
// With no wish at all the chapter still prints its title.
void TIMPSALTNS::ChapitreComplement()
{
    Tsimpression impression(*this);
    ouvre(impression, "Complément", 3, "Complément");
    SautLignes(2);
    const bool retraite = souhaite("RetSouh");
    // One of the three wishes is enough. The cost table of the provident section then lists all
    // its guarantees, whether wished or not.
    const bool prevoyance = souhaite("CapDCSouh") || souhaite("RteInvSouh") || souhaite("IncTmpSouh");
    if (retraite || prevoyance)
        margesMadelin(impression, retraite, prevoyance);
    if (retraite)
        complementRetraite(impression);
    if (prevoyance)
        complementPrevoyance(impression);
    impression.AppliqueStyle("TEXTE1");
    LigneSuivante();
    newPageFlag = true;
}

// The Madelin limits of the complements wished and the margins left.
void TIMPSALTNS::margesMadelin(Tsimpression& impression, bool retraite, bool prevoyance)
{
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte("MARGES DISPONIBLES «\u00A0MADELIN\u00A0»");
    SautLignes(2);
    impression.AppliqueStyle("TEXTE1");
    impression.AppliqueStyle("S::");
    // The caller comes here with at least one of the two flags set, so the last branch means
    // provident cover alone. A call with both false would print that text as well.
    std::string ouverture;
    if (retraite && prevoyance)
        ouverture = "Vous avez souhaité compléter votre retraite et vos prestations de prévoyance. Ces compléments "
                    "peuvent être acquis dans le cadre de la Loi «\u00A0Madelin\u00A0». ";
    else if (retraite)
        ouverture = "Vous avez souhaité compléter votre retraite. Ce complément peut être acquis dans le cadre de "
                    "la Loi «\u00A0Madelin\u00A0». ";
    else
        ouverture = "Vous avez souhaité compléter vos prestations de prévoyance. Ces compléments peuvent être "
                    "acquis dans le cadre de la Loi «\u00A0Madelin\u00A0». ";
    paragraphe(impression, ouverture + "Cependant les cotisations «\u00A0Madelin\u00A0» ne peuvent dépasser certaines limites, qui "
                                       "sont déterminées de la manière suivante :");
    LigneSuivante();
    paragraphe(impression, "   Pour la retraite : ");
    paragraphe(impression,
               std::string("        - 10 % de la fraction du bénéfice imposable retenu dans la limite de huit fois "
                           "le montant")
                   + " annuel du plafond mentionné à l'article L. 241-3 du code de la sécurité sociale, "
                   + "auxquels s'ajoutent 15 % supplémentaires sur la fraction de ce bénéfice comprise entre une "
                   + "fois et huit fois le montant annuel précité,");
    paragraphe(impression, std::string("        - ou 10 % du montant annuel du PSS du code de ") + "la Sécurité Sociale.");
    LigneSuivante();
    paragraphe(impression, "   Pour la prévoyance :");
    paragraphe(impression,
               "        - 7 % de PSS plus 3,75 % du bénéfice imposable dans la limite de 3 % de huit PSS.");
    impression.LimiteBasPage = kLimiteTableauxMm;
    impression.NouveauTableau();
    impression.AppliqueStyle("TEXTE1");
    LigneSuivante();
    impression.LimiteBasPage = kLimiteTableauxMm;
    const std::string m = "75,25,25,45/d,d,d,d";
    ReportTable table;
    table.title(m, {" ", "Marge", "Cotisations"})
        .heading(m, {" ", "avant «\u00A0Madelin\u00A0»", "après «\u00A0Madelin\u00A0»", "Disponibilité / Dépassement"})
        .heading2015(m)
        .bands(" \\ \\ \\ \\ ");
    // Suffix 1 is retirement and 2 is provident cover: the rows read Dispo1, Cotis1, Limite1, then
    // Dispo2, Cotis2, Limite2. Both rows are drawn even if only one complement is wished. The
    // blanks after the last figure hold it off the edge of its right-aligned column.
    for (const auto& [libelle, k, g94] : {std::tuple{"Retraite", "1", false}, std::tuple{"Prévoyance", "2", true}})
        table.line(corps(g94) + m, {libelle, milliers(std::string("Dispo") + k), milliers(std::string("Cotis") + k), milliers(std::string("Limite") + k) + "         "});
    table.closing(m, {"", "", "", ""}).draw(impression);
    impression.AppliqueStyle("TEXTE1");
    SautLignes(3);
}

// The contract of the retirement complement and what it changes.
void TIMPSALTNS::complementRetraite(Tsimpression& impression)
{
    SautLignes(2);
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte("COMPLÉMENT RETRAITE");
    SautLignes(2);
    impression.AppliqueStyle("TEXTE1");
    impression.AppliqueStyle("S::");
    // Only an UnitCpte of exactly "1" gives the unit-linked wording; other values, a missing one
    // included, print "en euros".
    paragraphe(impression, "Pour compléter votre retraite de " + montant("RetSouh") + " par an, on a opté pour un contrat libellé " + (LitVariable("UnitCpte") == "1" ? "en unités de compte" : "en euros") + ". Il bénéficie d'un rendement annuel de " + chiffre("RdtNet") + " % et d'une indexation annuelle des cotisations de " + chiffre("IndexCot") + " %. " + "Les frais sur cotisations versées ont été fixés à " + chiffre("Frais") + " %.");
    LigneSuivante();
    // The other program's figures, 0 where it wrote none.
    const std::string technique = LitChiffre("TxTec"), revalo = LitChiffre("RevaloRte"), reversion = LitChiffre("Revers");
    std::string rente = "La rente viagère qui sera servie à partir de " + chiffre("Ageret")
        + " ans intègre un taux technique de " + ChiffresImprimes(technique) + " %. Cette rente est";
    // The comparison is made on the text. A missing reversion rate comes back as "0", so the
    // annuity is then described as non reversible.
    rente += reversion == "0" ? std::string(" non réversible en cas de décès.")
                              : " réversible à " + ChiffresImprimes(reversion) + " % en cas de décès de l'assuré.";
    // With a revaluation of 2 and a technical rate of 0.5 the sentence announces 1.5 %. When the
    // technical rate is equal or higher the whole sentence is left out.
    const double ecart = ChaineEnReel(revalo) - ChaineEnReel(technique);
    if (ecart > 0)
        rente += " Les arrérages de la rente viagère seront majorés de la différence entre le taux de revalorisation "
                 "de la rente ("
            + ChiffresImprimes(revalo) + " %) et le taux technique (" + ChiffresImprimes(technique) + " %), soit "
            + NombreImprime(ecart, 2) + " %.";
    paragraphe(impression, rente);
    LigneSuivante();
    paragraphe(impression, "Le montant de la première cotisation à investir est de " + montant("CoutRet") + ".");

    struct Impact {
        const char* nom;
        const char* plus;
        const char* moins;
    };
    // Each stored difference has one wording for a rise and one for a fall. The order here is the
    // order of printing.
    const Impact impacts[] = {
        {"DeltaChargeTNS", "   - majoration des charges de ", "   - minoration des charges de "},
        {"DeltaRetBase", "   - majoration de la retraite de base de ", "   - minoration de la retraite de base de "},
        {"DeltaRetComp", "   - majoration de la retraite complémentaire de ",
         "   - minoration de la retraite complémentaire de "},
        {"DeltaRetSupp", "   - majoration de la retraite supplémentaire de ",
         "   - minoration de la retraite supplémentaire de "},
        {"DeltaCapDC", "   - majoration du capital décès de ", "   - minoration du capital décès de "},
        {"DeltaRteInv", "   - majoration de la rente invalidité de ", "   - minoration de la rente invalidité de "},
        {"DeltaIncTmp", "   - majoration de l'incapacité temporaire de ",
         "   - minoration de l'incapacité temporaire de "},
    };
    // Rounds to a whole number, halves away from zero: 0.4 becomes 0 and the item is left out,
    // -0.5 becomes -1 and counts as a reduction. The count and the list both go through it, which
    // keeps k equal to the number of items written.
    auto arrondi = [](const char* nom) { return std::lround(ChaineEnReel(LitVariable(nom))); };
    int k = 0;
    for (const Impact& i : impacts)
        k += arrondi(i.nom) != 0 ? 1 : 0;
    // When nothing is left after rounding, the heading is skipped together with the list.
    if (k > 0) {
        LigneSuivante();
        paragraphe(impression, k == 1 ? "La cotisation retraite, réintégrée à la rémunération, impacte un élément :" : "La cotisation retraite, réintégrée à la rémunération, impacte plusieurs "
                                                                                                                       "éléments :");
        LigneSuivante();
        int ecrits = 0;
        for (const Impact& i : impacts) {
            // The rounded figure only picks the wording; the amount comes from the stored text. A
            // stored -120 gives r = -120, the "minoration" wording and 120 as the amount.
            const long r = arrondi(i.nom);
            // The word says which way: the amount is written without its sign.
            if (r != 0)
                paragraphe(impression, (r > 0 ? i.plus : i.moins) + montantSansSigne(i.nom) + (++ecrits < k ? "," : "."));
        }
    }
}

// Sets the cost of each provident guarantee in the first column and the remark on the rates in the
// second.
void TIMPSALTNS::complementPrevoyance(Tsimpression& impression)
{
    // Tested before the title is written, so that the title moves to the new page with its table.
    // A start at exactly 190 mm stays on the page and leaves 50 mm before the table limit of 240.
    if (PositionY() > kDebutComplementMaxMm)
        impression.SautAvantSuite(0);
    SautLignes(2);
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte("COMPLÉMENT PRÉVOYANCE");
    SautLignes(2);
    impression.AppliqueStyle("TEXTE1");
    impression.AppliqueStyle("S::");
    LigneSuivante();
    impression.Colonnes("DEBUT", "112,2");
    impression.LimiteBasPage = kLimiteTableauxMm;
    ReportTable table;
    table.title(kC, {}).heading(kC, {" ", " ", "Tarif", "Coût"}).heading2015(kC).bands(" \\ \\ \\ \\ ");
    // Label, name of the rate, name of the cost, row format. The health cover has no rate to read:
    // its null name becomes an empty cell in the loop and must not reach LitVariable().
    const std::array<std::tuple<const char*, const char*, const char*, bool>, 4> lignes = {{
        {"Capital décès", "LibCapDC", "CCapDC", false},
        {"Rente invalidité", "LibRteInv", "CRteInv", true},
        {"Incapacité temporaire", "LibIncTmp", "CIncTmp", false},
        {"Complémentaire maladie", nullptr, "CComplMal", true},
    }};
    for (const auto& [libelle, tarif, cout, g94] : lignes)
        table.line(corps(g94) + kC, {libelle, "", tarif ? LitVariable(tarif) : std::string(), milliers(cout)});
    // TotPre is read as stored, not summed from the four costs above it.
    table.closing(kC, {"Coût global", " ", " ", milliers("TotPre")}).draw(impression);
    impression.Colonnes("CHANGE");
    impression.AppliqueStyle("TEXTE1");
    impression.AppliqueStyle("S::GRAS");
    SautLignes(2);
    impression.EcritTexte("Remarque :");
    LigneSuivante();
    impression.AppliqueStyle("TEXTE1");
    LigneSuivante();
    impression.EcritTexte("Les tarifs sont donnés à titre indicatif et sous réserve d'acceptation technique et médicale.");
    LigneSuivante();
    impression.Colonnes("FIN");
    impression.AppliqueStyle("TEXTE1");
    LigneSuivante();
}

// Draws one row per year with the age and eight amounts, each read under a stem followed by the
// row number, such as TRetraite3 for the third year. NBAnEVOL gives the number of rows; at 0 only
// the headings and the totals are drawn.
void TIMPSALTNS::ChapitreCout()
{
    Tsimpression impression(*this);
    ouvre(impression, "Coût", 4, "Coût");
    SautLignes(4);
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte("ÉVOLUTION DES COÛTS");
    SautLignes(2);
    impression.AppliqueStyle("TEXTE1");
    paragraphe(impression, "L'évolution des coûts des prestations complémentaires en retraite (indexation des "
                           "cotisations) et en prévoyance permet d'avoir une vision globale de la transformation du "
                           "statut de salarié en T.N.S.");
    SautLignes(2);
    impression.LimiteBasPage = kLimiteTableauxMm;
    // h and b repeat the same nine widths: h centres the headings, b centres the age and aligns
    // the amounts to the right. Change both together, or the headings no longer stand over their
    // figures.
    const std::string h = "10,20,20,20,20,20,20,20,20/c,c,c,c,c,c,c,c,c";
    const std::string b = "10,20,20,20,20,20,20,20,20/c,d,d,d,d,d,d,d,d";
    ReportTable table;
    // A column title runs downwards through the heading rows: the fourth reads "Coût du",
    // "complément", "« Capital", "décès »". A change of wording has to keep its pieces in the same
    // position of each list.
    table.title(b)
        .heading(h, {"Âge", "Écart de", "Coût du", "Coût du", "Coût du", "Coût du", "Coût de la", "Surcoût de", "Solde"})
        .heading(h, {"", "coût", "complément", "complément", "complément", "complément", "complément", "charges", "(Écart -"})
        .heading(h, {"", "", "retraite", "«\u00A0Capital", "«\u00A0Rente", "«\u00A0Incapacité", "maladie", "lié aux", "compléments)"})
        .heading(h, {"", "", "", "décès\u00A0»", "invalidité\u00A0»", "temporaire\u00A0»", "", "compléments", ""})
        .heading(b, {" ", " ", "", "", "", "", "", "", ""})
        .bands(" \\ \\ \\ \\ \\ ");
    // Order of the amounts after the age. The headings above and the totals below follow the same
    // order, so a new column must be inserted at the same place in all three and given a width and
    // a letter in h and b.
    const char* const colonnes[] = {"TEconomie", "TRetraite", "TCapDC", "TRteInv", "TIncTmp", "TComplMal", "TSurcout", "TSolde"};
    const int n = ChaineEnEntier(LitVariable("NBAnEVOL"));
    for (int i = 1; i <= n; ++i) {
        const std::string r = std::to_string(i);
        ReportTable::Cells ligne = {LitVariable("TAGE" + r)};
        for (const char* colonne : colonnes)
            ligne.push_back(milliers(colonne + r));
        table.row(i, b, std::move(ligne));
    }
    // The first cell stands under the ages and stays empty. The totals are stored values too, so
    // nothing here checks them against the rows.
    ReportTable::Cells total = {""};
    for (const char* nom : {"TotEco", "TotRet", "TotCapDC", "TotRteInv", "TotIncTmp", "TotComplMal", "TotSurcout", "TotSolde"})
        total.push_back(milliers(nom));
    table.closing(b, std::move(total)).draw(impression);
    impression.AppliqueStyle("TEXTE1");
    SautLignes(3);
    for (const char* texte :
         {"Lorsque le solde annuel est positif, le montant augmente le résultat de l'entreprise et donc l'impôt société.",
          "Bien entendu, le gérant peut aussi opter pour une majoration de sa rémunération, prendre des dividendes, ou "
          "augmenter ses garanties retraites et prévoyances."}) {
        impression.AppliqueStyle("TEXTE1");
        paragraphe(impression, texte);
    }
    LigneSuivante();
    impression.AppliqueStyle("TEXTE1");
    paragraphe(impression, " ");
    LigneSuivante();
    newPageFlag = true;
}

/*
 * Prints a retirement savings plan: how the savings build up, then, as stored switches ask, the
 * withdrawals in capital and the life annuity. settings() reads the switches and numbers the
 * chapters, shifting the annuity ones when the capital chapter is there. The first chapter opens
 * through the frame; the others go through ouvre, which sets the page limit and the title. The two
 * comparison chapters share comparaison, which hands the data gathered by pageComparaison to a
 * common printing function.
 */
#include "reports/studies/TIMPperco.h"

#include "print/ComparaisonRente.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each of these texts names its chapter in settings() and again when the chapter opens, so both
// places stay in step.
const char* const kPlan = "Évolution du plan";
const char* const kCapital = "Sortie en capital, sous forme d'annuités";
const char* const kRente = "Évolution de la rente";
const char* const kAnnuels = "Comparaison avec une rente à taux zéro (arrérages annuels)";
const char* const kCumules = "Comparaison avec une rente à taux zéro (arrérages cumulés)";
const char* const kArticle = "Texte de l'article 158.6 du CGI";
// No table row starts below this (in mm).
constexpr float kLimiteTableauxMm = 240;
// The closing block starts on a new page below this (in mm).
constexpr float kDebutFinMaxMm = 180;

// Column and rank are simply joined: valeur("COL2", 65) reads "COL265". The annuity tables pass an
// age here, the others a rank from 1.
std::string valeur(const std::string& nom, int i)
{
    return LitVariable(nom + std::to_string(i));
}

std::string montant(const std::string& texte, bool monnaie = false)
{
    return FormatMontantTexte(texte, monnaie);
}

// The rates of the document's sentences, labels and parameter list, in the
// form of its comparison pages' legend: two decimals and a decimal comma,
// "0,00 %" at 0.

// A rate stored as a fraction.
std::string taux100(const std::string& nom)
{
    // With 0.035 stored, the text is "3,50 %". A value already in percent belongs in the helper
    // below, or it would come out a hundred times too large.
    return PourcentageVirgule(TextePourcentagePhrase(LitVariable(nom), true, 2));
}

// A rate stored in percent.
std::string taux(const std::string& nom)
{
    return PourcentageVirgule(FormatPourcentagePhrase(LitVariable(nom), true, 2));
}

// The first age of the annuity tables, from 0.
int debut()
{
    // A negative start is raised to 0. The loops over ages stop at 99, so a start of 100 or more
    // leaves their tables without rows.
    return std::max(0, ChaineEnEntier(LitVariable("DEBUT")));
}

// Writes into the row defined just before; cells count from 1 while the vector counts from 0.
void cellules(Tsimpression& impression, const std::vector<std::string>& textes)
{
    for (size_t c = 0; c < textes.size(); ++c)
        impression.EcritCellule(static_cast<int>(c) + 1, textes[c]);
}

} // namespace

// Accepts the words true and false in any mix of case, spaces aside, and otherwise a number, where
// anything but zero is true: "True" and "1" give true, "0" gives false.
bool TIMPperco::booleen(const std::string& texte)
{
    std::string t = SupprimeEspaces(texte);
    for (char& c : t)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (t == "true")
        return true;
    if (t == "false")
        return false;
    return ChaineEnReel(t) != 0;
}

ReportFrame::Settings TIMPperco::settings()
{
    // Cleared while the run is being set up; ChapitreEvolutionPlan raises it once its chapter is
    // open.
    planImprime_ = false;
    Settings s;
    s.title = "Impression PERCO - " + LitVariable("PRENOM") + " " + LitVariable("NOM");
    s.defaultSelection = Selection20;
    s.dividerTitle = " PERCO ";
    s.dividerLine = LitVariable("NOMSOCIETE") + " - " + LitVariable("CIVILITE") + " " + LitVariable("PRENOM") + " "
        + LitVariable("NOM");
    s.chapters.emplace_back(4, 0, [this] { ChapitreEvolutionPlan(); }).listedAs(kPlan);
    // Adds 1 to the items that follow when the capital chapter takes item 5. With both switches
    // on, the annuity chapters are 6, 7 and 8 and the article 9; without the capital they are 5,
    // 6, 7 and 8.
    const int capital = booleen(LitVariable("SORTIEENCAPITAL")) ? 1 : 0;
    if (capital)
        s.chapters.emplace_back(5, 0, [this] { ChapitreSortieCapital(); }).listedAs(kCapital);
    if (booleen(LitVariable("TOUTENRENTE"))) {
        s.chapters.emplace_back(5 + capital, 0, [this] { ChapitreEvolutionRente(); }).listedAs(kRente);
        s.chapters.emplace_back(6 + capital, 0, [this] { ChapitreRenteTauxZeroAnnuels(); }).listedAs(kAnnuels);
        s.chapters.emplace_back(7 + capital, 0, [this] { ChapitreRenteTauxZeroCumules(); }).listedAs(kCumules);
        // Built as a named object because it needs a second item number, set before it joins the
        // list: 9, or 10 with the capital chapter.
        Chapter article(8 + capital, 0, [this] { ChapitreArticle1586CGI(); });
        article.otherItem = 9 + capital;
        s.chapters.push_back(article.listedAs(kArticle));
    }
    return s;
}

// Opening shared by the chapters after the first. The bottom limit is set before any table is
// drawn, and the chapter number comes from numeroSuivant, since the switches change which chapters
// are printed.
void TIMPperco::ouvre(Tsimpression& impression, const std::string& titre, const std::string& libelle)
{
    impression.EntetePiedPage("1,1");
    impression.LimiteBasPage = kLimiteTableauxMm;
    AjouteTitre(libelle + ";" + Code + ";" + std::to_string(numeroSuivant()));
    impression.ExecuteCommande("Titre", titre);
}

void TIMPperco::personne(Tsimpression& impression)
{
    impression.EcritTexte(LitVariable("CIVILITE") + " " + LitVariable("PRENOM") + " " + LitVariable("NOM"));
    SautLignes(2);
}

// Prints the terms and the yearly table, then the rules for leaving the plan and, when
// "SORTIEENRETRAIT" is on, the tax on the gain line by line.
void TIMPperco::ChapitreEvolutionPlan()
{
    Tsimpression impression(*this);
    openChapter(impression, "PERCO; Évolution du plan ;ORANGE", kPlan);
    planImprime_ = true;
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    personne(impression);
    impression.EcritTexte("La convention mise en place au sein de l'Entreprise prévoit que l'abondement majore le "
                          "versement du participant de "
                          + taux100("ABONDGENE"));
    LigneSuivante();
    impression.EcritTexte(", limité à " + FormatMontantTextePhrase(LitVariable("ABONDGENELIM"), true)
                          + ", avec des frais sur versement portés à "
                          + taux("FRAISVERSE") + ".");
    LigneSuivante();
    // The test is on the formatted text: both sentences about the transfer are left out when the
    // formatting returns nothing.
    const std::string transfert = montant(LitVariable("VERSEINI"), true);
    if (!transfert.empty()) {
        impression.EcritTexte("Les sommes provenant d'un PEE/PEI/PPESV versées au PERCO s'élèvent à " + transfert);
        LigneSuivante();
        impression.EcritTexte("Le montant de ce transfert est additionné au versement de la première année dans la "
                              "colonne cumul du tableau ci-dessous.");
    }
    SautLignes(3);

    // Nine columns for the first heading line against ten below: the 35 spans the 15 and the 20 of
    // the two payment columns, and both sets add up to 176.
    const std::string haut = "11,10,35,20,20,20,20,20,20/c,c,c,c,c,c,c,c,c";
    const std::string entete = "11,10,15,20,20,20,20,20,20,20/c,c,c,c,c,c,c,c,c,c";
    ReportTable table;
    table.title(haut)
        .heading(haut, {" ", " ", "Versement", "Abondement", "CSG CRDS", "Abondement", "Total", "taux", "Épargne"})
        .heading(entete, {"Année", "Âge", "brut", "net de", "brut", "sur", "net", "", "de", "en"})
        .heading(entete, {" ", " ", " ", "frais", " ", "abondement", "", "", "rendement", "compte"})
        .heading2015(entete)
        .bands(" \\ \\ \\ \\ \\ ");

    const std::string corps = "11,10,15,20,20,20,20,20,20,20/d,d,d,d,d,d,d,d,d,d";
    const int annees = ChaineEnEntier(LitVariable("NBANNEE"));
    for (int i = 1; i <= annees; ++i)
        table.row(i, corps, {valeur("ANNEES", i), valeur("AGE", i), montant(valeur("VERSEBRUT", i)), montant(valeur("VERSE", i)), montant(valeur("ABONDEMENT", i)), FormatPourcentage(valeur("CSGCRDS", i), false, 2), valeur("ABONNET", i), montant(valeur("CUMUL", i)), FormatPourcentage(valeur("RDTNET", i), false, 2), montant(valeur("EPARGNE", i))});
    // The totals, then two rows of their own columns before the last.
    const std::string verse = LitVariable("TOTALVERSE"), abonde = LitVariable("TOTALABOND");
    const std::string totaux = "46,20,60,30,20/g,d,d,g,d";
    table.line("EFH/" + corps).line("FHG/" + corps);
    table.line("FMG/" + corps, {" ", " ", montant(verse), " ", montant(abonde), " ", " ", " ", " ", " "});
    // Here 31 and 15 make the 46 of the next row, so "Plus-value" stands right over "réalisée"
    // although one is the fifth cell and the other the fourth.
    table.line("FMG/31,15,20,60,30,20/c,d,d,d,g,d", {" ", " ", " ", " ", "Plus-value", " "});
    // The sum is made from the stored texts turned into numbers, not from the formatted ones: 1000
    // and 300 give 1300.
    table.line("FMG/" + totaux, {"Versements + abondements", FormatMontant(false, ChaineEnReel(verse) + ChaineEnReel(abonde)), " ", "réalisée", montant(LitVariable("PLUSVALUE"))});
    table.line("FBG/" + totaux).draw(impression);

    SautLignes(2);
    // A table that ends low sends the closing block to a new page: at 200 mm it breaks, at 180 it
    // stays. The text style is set after this test because a new page's title band leaves its own.
    if (PositionY() > kDebutFinMaxMm)
        impression.SautAvantSuite(0);
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    // Each text comes with the number of lines to move down after it: 2 between paragraphs, 1 from
    // the head of the list to its end.
    const std::pair<const char*, int> regles[] = {
        {"Les revenus réalisés à l'intérieur du plan sont totalement exonérés d'impôt dès lors qu'ils sont "
         "réinvestis dans les quinze jours.",
         2},
        {"L'épargne en compte est conservée dans le plan jusqu'au moment du départ en retraite.", 2},
        {"Toutefois, le déblocage anticipé est prévu en cas d'évènements exceptionnels :", 1},
        {"     -   décès de l'adhérent ou de son conjoint", 1},
        {"     -   expiration des droits à l'assurance chômage du participant", 1},
        {"     -   invalidité du bénéficiaire, de ses enfants ou de son conjoint", 1},
        {"     -   surendettement de l'adhérent", 1},
        {"     -   acquisition de la résidence principale ou remise en état de celle-ci suite à une catastrophe "
         "naturelle.",
         1},
    };
    for (const auto& [texte, lignes] : regles) {
        impression.EcritTexte(texte);
        SautLignes(lignes);
    }
    SautLignes(2);
    impression.EcritTexte(LitVariable("PHRASE11"));
    LigneSuivante();
    impression.EcritTexte(LitVariable("PHRASE12"));
    LigneSuivante();
    LigneSuivante();

    if (booleen(LitVariable("SORTIEENRETRAIT"))) {
        // The lines below show a calculation, but the signs are plain text: "PLUSVALUE" and
        // "PRELEVEMENT2" are read as results, not worked out here.
        const std::string epargne = LitVariable("EPARGNEENCOMPTE");
        // The taxable gain is the savings less the sums paid in.
        for (const std::string& ligne :
             {"Plus-value globale :  " + FormatMontantTextePhrase(epargne, true),
              "Plus-value taxable :  " + FormatMontantTextePhrase(epargne, false) + "  -  "
                  + LitVariable("SOMMESVERSEES") + "  =  " + FormatMontantTextePhrase(LitVariable("PLUSVALUE"), true),
              "Prélèvements sociaux :  " + FormatMontantTextePhrase(LitVariable("PRELEVEMENT"), false) + "  X  "
                  + taux100("TAUXAFF") + "  =  "
                  + FormatMontantTextePhrase(LitVariable("PRELEVEMENT2"), true),
              "Capital disponible après imposition :  " + FormatMontantTextePhrase(LitVariable("CAPITALDISPO2"), true)}) {
            impression.EcritTexte(ligne);
            LigneSuivante();
        }
    }
    newPageFlag = true;
}

void TIMPperco::ChapitreSortieCapital()
{
    Tsimpression impression(*this);
    ouvre(impression, "PERCO;Sortie en capital, sous forme d'annuités (retraits partiels);ORANGE", kCapital);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    personne(impression);
    impression.EcritTexte("Nombre d'annuités :  " + LitVariable("DUREE"));
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte("Taux de rendement de l'épargne en compte :  " + taux("TAUX"));
    SautLignes(4);

    const std::string entete = "15,20,20,20,20,20,20,20,20/c,c,c,c,c,c,c,c,c";
    ReportTable table;
    table.title(entete)
        .heading(entete, {" ", "Capital en", "Retrait brut", "Retrait sur", "Plus-value", "Impôt", "Retrait net", "Cumul retrait", "Capital en"})
        .heading(entete, {"Année", "compte", "", "capital", "", "", "", "net", "compte"})
        .bands(" \\ \\ \\ \\ ");

    const std::string corps = "15,20,20,20,20,20,20,20,20/d,d,d,d,d,d,d,d,d";
    // The same stored value is printed above as the number of annuities and gives the number of
    // rows here.
    const int retraits = ChaineEnEntier(LitVariable("DUREE"));
    for (int i = 1; i <= retraits; ++i) {
        ReportTable::Cells ligne = {valeur("COL1", i)};
        // Column 1 is printed as stored, columns 2 to 9 as amounts: the third column of the second
        // withdrawal comes from "COL32".
        for (int c = 2; c <= 9; ++c)
            ligne.push_back(montant(valeur("COL" + std::to_string(c), i)));
        table.shadedRow(i + 1, corps, std::move(ligne));
    }
    table.closing(corps, ReportTable::Cells(9, " ")).draw(impression);

    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.EcritTexte("La plus-value est exonérée d'IR mais passible des seuls prélèvements sociaux");
    SautLignes(3);
    newPageFlag = true;
}

void TIMPperco::ChapitreEvolutionRente()
{
    Tsimpression impression(*this);
    ouvre(impression, "PERCO; Évolution de la rente ;ORANGE", kRente);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    personne(impression);

    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const std::string bloc = "60,10,30/g,c,d";
    // The rate helper follows the way each rate is stored: "TXTEC" in percent, "TXREVALO" and
    // "TMI" as fractions.
    const std::pair<std::string, std::string> parametres[] = {
        {"Capital à transformer en rente viagère", FormatMontantTextePhrase(LitVariable("CAPITAL"), true)},
        {"Capital net de prélèvements sociaux", FormatMontantTextePhrase(LitVariable("CAPITALCALCULENET"), true)},
        {"Taux technique de la rente", taux("TXTEC")},
        {"Taux de revalorisation", taux100("TXREVALO")},
        {"TMI à la retraite", taux100("TMI")},
    };
    // The first parameter opens the block with "TB/", the next ones take "LB/", and "FB/" closes
    // it after the loop.
    bool premier = true;
    for (const auto& [libelle, texte] : parametres) {
        impression.DefinitColonnes((premier ? "TB/" : "LB/") + bloc, " ");
        cellules(impression, {libelle, ":", texte});
        premier = false;
    }
    impression.DefinitColonnes("FB/" + bloc, " ");
    LigneSuivante();

    const std::string entete = "15,20,20,20,20,20,20/c,c,c,c,c,c,c";
    ReportTable table;
    table.title(entete)
        .heading(entete, {" ", "Arrérages", "cumul", "Assiette", "Impôt", "Arrérages", "Cumul"})
        .heading(entete, {"Âge", "bruts", "arrérages", "taxable", "généré", "nets", "des arrérages"})
        .heading(entete, {"", "", "bruts", " ", "", "", "nets"})
        .bands(" \\ \\ \\ \\ ");

    // Rows n of "SOULIGNE1" and "SOULIGNE2" (from 1) stand out: ages
    // "DEBUT" + n - 1.
    const int d = debut();
    // With "DEBUT" at 60, a stored 3 gives age 62. Zero or less gives -1, which no row can match
    // because ages start at 0 or above.
    auto ageSouligne = [&](const char* nom) {
        const int n = ChaineEnEntier(LitVariable(nom));
        return n >= 1 ? d + n - 1 : -1;
    };
    const int e1 = ageSouligne("SOULIGNE1"), e2 = ageSouligne("SOULIGNE2");
    const std::string corps = "15,20,20,20,20,20,20/c,d,d,d,d,d,d";
    // Shading follows the rank of the row, not its age, so the first row is on G90 whatever the
    // starting age.
    int rang = 0;
    for (int i = d; i <= 99; ++i, ++rang) {
        const std::string g = rang % 2 ? "(L)(G94)" : "(L)(G90)";
        std::string style;
        // A marked row keeps its alternating grey and takes "TG9" in place of "T9", in a group
        // repeated four times with commas between.
        if (i == e1 || i == e2) {
            for (int k = 0; k < 4; ++k)
                style += (k ? "," : "") + g + "(TG9)()(RTF_NOIR)";
        } else {
            style = g + "(T9)()(RTF_NOIR)";
        }
        ReportTable::Cells ligne = {valeur("COL1", i)};
        for (int c = 2; c <= 7; ++c)
            ligne.push_back(montant(valeur("COL" + std::to_string(c), i)));
        table.line(style + "/" + corps, std::move(ligne));
    }
    table.closing(corps, ReportTable::Cells(7, " ")).draw(impression);

    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.EcritTexte(LitVariable("LIBMEM"));
    SautLignes(2);
    impression.EcritTexte(LitVariable("LIBMEM2"));
    SautLignes(2);
    newPageFlag = true;
}

// Common body of the two comparison chapters; cumuls picks the title and, through pageComparaison,
// the figures and the layout.
void TIMPperco::comparaison(bool cumuls)
{
    Tsimpression impression(*this);
    const char* titre = cumuls ? kCumules : kAnnuels;
    ouvre(impression, std::string("PERCO; ") + titre + ";ORANGE", titre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    personne(impression);
    impression.EcritTexte("Hypothèse de revalorisation du fonds : " + taux100("REVALO"));
    SautLignes(3);

    ImprimeComparaisonRente(impression, pageComparaison(cumuls));
    newPageFlag = true;
}

PageComparaisonRente TIMPperco::pageComparaison(bool cumuls)
{
    // Yearly and running amounts are stored under separate names: the first column at age 62 is
    // read from "COLREN162" or "COLCUM162".
    const std::string nom = cumuls ? "COLCUM" : "COLREN";
    PageComparaisonRente page;
    for (int i = debut(); i <= 99; ++i) {
        LigneComparaisonRente l;
        l.age = valeur(nom + "1", i);
        // Taken from the loop, so it is filled even when the stored age is empty.
        l.etiquette = std::to_string(i);
        // Both amounts are kept as stored here and as formatted text just below.
        l.brut0 = valeur(nom + "2", i);
        l.brutTaux = valeur(nom + "3", i);
        l.rente0 = montant(l.brut0);
        l.renteTaux = montant(l.brutTaux);
        page.lignes.push_back(l);
    }
    page.taux = LitVariable("TAUXT");
    // The layout depends on the amounts shown: the running totals take 9 and 11 with no line
    // before the end, the yearly ones 8 and 12 with one.
    page.tailleCorps = cumuls ? 9 : 8;
    page.lignesAvantGraphe = cumuls ? 11 : 12;
    page.ligneAvantFin = !cumuls;
    page.texteFinal = LitVariable("LIBMEM3");
    return page;
}

void TIMPperco::ChapitreRenteTauxZeroAnnuels()
{
    comparaison(false);
}

void TIMPperco::ChapitreRenteTauxZeroCumules()
{
    comparaison(true);
}

// The body is made of fixed strings with no stored value, so a change in the quoted law means
// editing this list.
void TIMPperco::ChapitreArticle1586CGI()
{
    Tsimpression impression(*this);
    ouvre(impression, "PERCO;Texte de l'article 158.6 du CGI;ORANGE", kArticle);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    // As in the first chapter, the number is the lines to move down after the text. The no-break
    // spaces keep the French quotation marks on the same line as the words next to them.
    const std::pair<const char*, int> lignes[] = {
        {"Extrait de l'article 158.6 du CGI :", 2},
        {"«\u00A0Les rentes viagères constituées à titre onéreux ne sont considérées comme un revenu pour l'application "
         "de l'impôt sur le revenu dû par le crédirentier que pour une fraction de leur montant.",
         1},
        {"Cette fraction, déterminée d'après l'âge du crédirentier lors de l'entrée en jouissance de la rente, est "
         "fixée à :",
         1},
        {"        - 70 % si l'intéressé est âgé de moins de 50 ans", 1},
        {"        - 50 % s'il est âgé de 50 à 59 ans inclus;", 1},
        {"        - 40 % s'il est âgé de 60 à 69 ans inclus;", 1},
        {"        - 30 % s'il est âgé de plus de 69 ans.", 1},
        {"...\u00A0»", 2},
        {"Les abattements de 10 % et de 20 % ne sont donc pas applicables à la fraction imposable de ces rentes. "
         "Les rentes viagères constituées à titre onéreux subissent les prélèvements sociaux à 10 %.",
         2},
        {"Rentes viagères constituées au profit de plusieurs personnes :", 2},
        {"        - Dans le cas d'un ménage, la fraction imposable de la rente est déterminée à partir de l'âge de "
         "l'ainé, lors de l'entrée en jouissance.",
         2},
        {"        - Dans les autres cas il faut tenir compte de l'âge du bénéficiaire au moment du premier "
         "arrérage.",
         2},
    };
    for (const auto& [texte, n] : lignes) {
        impression.EcritTexte(texte);
        SautLignes(n);
    }
    newPageFlag = true;
}

/*
 * Checks the social report's chapters on the company, its collective agreement, the legal minimum
 * and the medal parameters. The agreement tests write scales with ecritRegles, fill the agreement
 * record with convention, then either print on a ReportBench and search the page text, or call
 * ChargeConventionIFC on a document and read texteCategorie. The IFC and CCN buffers, the file
 * behind the name IFC and CodeLogiciel are shared by all tests, so the fixture sets them before a
 * test and puts them back afterwards. Bench values must be written before the print that uses
 * them.
 */
#include "reports/audit/TIMPSOC.h"

#include "print/Tsimpression.h"
#include "reports/ReportBench.h"
#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kCode = "IWPIMPSOC";

// One scale row, filled by brace lists in field order, so moving a field would shift the values of
// the lists below. Type "1" prints as retirement by the employer, "2" as voluntary departure, "3"
// as dismissal. An upper bound of 99 is open and a maximum of 999 means none. For example {"1",
// "1", 60, 99, 10, 99, 2.5f, 0, 11, 12} is category 1, from age 60, beyond 10 years, 2.5 months,
// counted from year 11, at most 12 months.
struct Regle {
    std::string categorie;
    std::string type;
    int16_t ageDe, ageA, ancDe, ancA;
    float moisFixes, moisParAnnee, premiereAnnee, maximum;
    // Rows written with ten values keep 0 to 99, which prints no band; a narrower band, such as 5
    // to 20, takes the place of the seniority band in the text.
    int16_t catDe = 0, catA = 99;
};

// A data folder with agreement rules, the CCN buffer holding the printed
// agreement, and the edition code restored at the end.
class TIMPSOCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before it is overwritten, as some tests change it again; the company chapter
        // prints fewer parts under "IFC" than under "RETRAITE".
        code_ = CodeLogiciel;
        CodeLogiciel = "IFC";
        CCN.clear();
        IFC.clear();
    }
    void TearDown() override
    {
        CodeLogiciel = code_;
        // Closes and maps IFC back to itself even when ecritRegles stopped half-way with the name
        // still pointing at another file, which would otherwise carry over into the next test.
        HFerme("IFC");
        HSubstNom("IFC", "IFC");
        CCN.clear();
    }

    // The rules of `code` written in order into `fichier` ("IFC" or "IFC_U").
    void ecritRegles(const std::string& fichier, const std::string& code, const std::vector<Regle>& regles)
    {
        // Records go through the IFC buffer whichever file receives them, so the name has to be
        // mapped before the first HAjoute and mapped back after the last one. Records are added
        // and none removed: a second call for the same code in the same folder piles its rows onto
        // the first.
        HFerme("IFC");
        HSubstNom("IFC", fichier);
        // Numbered from 1 in list order, not by category or kind, which lets a test store rows out
        // of order and check that the report sorts them.
        int sequence = 0;
        for (const Regle& r : regles) {
            // Cleared for each row so that no field keeps the value of the row before.
            IFC.clear();
            IFC.setText(ifc::CODE, code);
            IFC.setText(ifc::SEQUENCE, EntierEnChaine(++sequence, 3));
            IFC.setText(ifc::Qualification, r.categorie);
            IFC.setText(ifc::TypeDepart, r.type);
            IFC.setInteger(ifc::AGE, r.ageDe, ifc::AGEDEB);
            IFC.setInteger(ifc::AGE, r.ageA, ifc::AGEFIN);
            IFC.setInteger(ifc::ANC, r.ancDe, ifc::ANCDEB);
            IFC.setInteger(ifc::ANC, r.ancA, ifc::ANCFIN);
            IFC.setInteger(ifc::ANCCAT, r.catDe, ifc::ANCCATDEB);
            IFC.setInteger(ifc::ANCCAT, r.catA, ifc::ANCCATFIN);
            IFC.setReal(ifc::NBMOIS, r.moisFixes, ifc::NBMOISA);
            IFC.setReal(ifc::NBMOIS, r.moisParAnnee, ifc::NBMOISB);
            IFC.setReal(ifc::ANDEB, r.premiereAnnee);
            IFC.setReal(ifc::MAX, r.maximum);
            HAjoute("IFC");
            // A failed write leaves this function at once, before the closing lines below;
            // TearDown then restores the mapping.
            ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        }
        HFerme("IFC");
        HSubstNom("IFC", "IFC");
    }

    // The printed agreement: code, flags given by number ("O").
    static void convention(const std::string& code, const std::vector<int>& drapeaux = {})
    {
        // Fills the record in memory only. Clearing it first drops the flags of the previous case,
        // since several tests call this in a loop. The numbers are OptionConvention values: 1
        // marks an agreement the software does not handle, 4 prints the sentence on a year begun
        // counting as whole.
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        for (int d : drapeaux)
            setOptionConvention(CCN, static_cast<OptionConvention>(d), "O");
    }

    // The agreement chapter alone, printed for `code`.
    void imprimeConvention(ReportBench& b, const std::string& code, const std::string& regles = {})
    {
        // NOCONVENTION has to be the code under which the rules were written, or the chapter finds
        // none of them.
        b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"CONVENTION", "CONVENTION DE TEST"}, {"NOCONVENTION", code}});
        // The ready-made sentence saying how many persons are valued by which rules; cases without
        // one leave the name unwritten.
        if (!regles.empty())
            b.ecrit({{"REGLESIFC", regles}});
        // Items 1 and 2 have no effect; 3 is the company, 4 the agreement, 5 the legal minimum and
        // 6 the medal parameters.
        b.imprime<TIMPSOC>(kCode, "O,O,N,O,N,N");
    }

    // As fixture members these are built before SetUp and destroyed after TearDown, so the file
    // calls in both still have their data folder.
    GatewayRecorder gateway;
    DataFolder dossier;
    std::string code_;
};

// The numbers of a text, a comma read as a point ("2,5 mois + 0.333" gives 2.5 0.333).
std::vector<double> nombres(const std::string& texte)
{
    // A digit extends the current number, a comma or point does so only after a digit, and any
    // other character ends it. The sign is therefore lost, and a figure with a space between
    // thousands, such as "1 500", gives 1 and 500.
    std::vector<double> n;
    std::string courant;
    // Points at the end are punctuation and are dropped before the conversion: "12." gives 12.
    // With nothing gathered, no number is added.
    auto fin = [&] {
        while (!courant.empty() && courant.back() == '.')
            courant.pop_back();
        if (!courant.empty())
            n.push_back(ChaineVersReel(courant));
        courant.clear();
    };
    for (char c : texte) {
        if (c >= '0' && c <= '9')
            courant += c;
        else if ((c == '.' || c == ',') && !courant.empty())
            courant += '.';
        else
            fin();
    }
    // Needed for a number that ends the text, since no later character closes it.
    fin();
    return n;
}

// The numbers of every text drawn after `depuis` on the page, above the footer.
std::vector<double> nombresDuCorps(const ReportBench& b, size_t page, const std::string& depuis)
{
    // Reading starts after the first text equal to depuis, whose own digits are not read, and
    // leaves out whatever lies at 260 mm or lower. When depuis is not on the page the list stays
    // empty.
    std::vector<double> n;
    bool vu = false;
    for (const auto* t : b.textes(page)) {
        if (t->text == depuis)
            vu = true;
        // The ages of a retirement by the employer: the law's, not the scales'.
        else if (t->text.find("Mise à la retraite") != std::string::npos)
            continue;
        else if (vu && t->yMm < 260)
            for (double x : nombres(t->text))
                n.push_back(x);
    }
    return n;
}

// The search restarts at p + 1, so overlapping matches count; the words passed here cannot overlap
// themselves, which makes the result a plain count of places.
size_t occurrences(const std::string& texte, const std::string& mot)
{
    size_t n = 0;
    for (size_t p = texte.find(mot); p != std::string::npos; p = texte.find(mot, p + 1))
        ++n;
    return n;
}

TEST_F(TIMPSOCTest, ShippedLegalRulesPrintAsTheLegalMinimumTables)
{
    // Agreement 00000 is printed twice in one report, by item 4 as an agreement and by item 5 as
    // the legal minimum, and both pages must show the same figures. The rules come from the
    // shipped reference table, so a change to that table is tested too.
    std::vector<LigneReference> lignes;
    std::string erreur;
    ASSERT_TRUE(LitTableDonnees(DossierDonneesReference() / "tables" / "IFC.csv", "IFC", lignes, erreur)) << erreur;
    std::vector<Regle> legales;
    for (const LigneReference& l : lignes) {
        // Column 1 is the agreement code; the reference table may hold the legal rules only.
        ASSERT_EQ(l.texte(1), "00000");
        // The casts are made here because a brace list refuses a narrowing conversion of a value
        // known only at run time. The index picks one value of a column that holds several, such
        // as the two ends of a band.
        auto entier = [&](int champ, int indice) { return static_cast<int16_t>(l.nombre(champ, indice)); };
        auto reel = [&](int champ, int indice = 0) { return static_cast<float>(l.nombre(champ, indice)); };
        // Follows the order of Regle and not that of the table: column 7, the seniority band that
        // Regle keeps last, comes after column 10.
        legales.push_back({l.texte(3), l.texte(4), entier(5, 1), entier(5, 2), entier(6, 1), entier(6, 2),
                           reel(8, 1), reel(8, 2), reel(9), reel(10), entier(7, 1), entier(7, 2)});
    }
    // Pins the size of the shipped table, so that a row gained or lost shows here rather than as
    // an unclear difference between pages.
    ASSERT_EQ(legales.size(), 40u);
    ecritRegles("IFC", "00000", legales);
    convention("00000");
    ReportBench b;
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"CONVENTION", "MINIMUM"}, {"NOCONVENTION", "00000"}});
    b.imprime<TIMPSOC>(kCode, "O,O,N,O,O,N");
    ASSERT_EQ(b.nombrePages(), 2u) << b.toutLeTexte();

    // Only figures in page order are compared, neither wording nor layout.
    const std::vector<double> convention = nombresDuCorps(b, 0, "TOUTES LES CATÉGORIES");
    const std::vector<double> legal = nombresDuCorps(b, 1, "TOUTES LES CATÉGORIES");
    EXPECT_EQ(convention, legal) << b.texteDePage(0) << "\n-----\n"
                                 << b.texteDePage(1);
    // Two empty lists would also be equal, for instance if the heading were not found on either
    // page; the count rules that out.
    EXPECT_EQ(legal.size(), 25u);
    // nombresDuCorps skips this line, so its ages 67 and 70 are checked here by their full text.
    EXPECT_NE(b.texteDePage(1).find("\n      Mise à la retraite : dès 67 ans avec l'accord du salarié, dès 70 ans sans son accord\n"),
              std::string::npos)
        << b.texteDePage(1);
    // The five categories are equal: one list, every kind present.
    EXPECT_EQ(occurrences(b.texteDePage(0), "TOUTES LES CATÉGORIES"), 1u);
    EXPECT_EQ(b.texteDePage(0).find("Voir"), std::string::npos);
    EXPECT_EQ(b.texteDePage(0).find("Absence"), std::string::npos);
}

// Rules of several categories and kinds, written out of order. Category 1:
// retirement only, two seniority rows in one age band, a first year and a
// maximum; a row of kind "A". Category 2: the three kinds in three age bands;
// category 3 the same as 2; category 4 voluntary departure and dismissal,
// one rule on the profession seniority band; category 5 nothing.
std::vector<Regle> reglesMelangees()
{
    // Eleven rows, of which ten load, the kind "A" row being dropped. That row alone grants 9
    // months, so "9 mois" on a page would show that it had been read. Categories 2 and 3 must stay
    // equal row for row, because the page test expects the second to refer to the first.
    return {
        {"2", "3", 5, 99, -1, 99, 0, 0.25f, 0, 999},
        {"1", "1", 60, 99, 10, 99, 2.5f, 0, 11, 12},
        {"2", "2", 0, 65, 0, 99, 1, 0, 0, 999},
        {"1", "A", 0, 99, 0, 99, 9, 0, 0, 999},
        {"1", "1", 60, 99, 2, 10, 3, 0.2f, 0, 999},
        {"2", "1", 5, 40, 0, 10, 0.5f, 0, 1, 999},
        {"3", "3", 5, 99, -1, 99, 0, 0.25f, 0, 999},
        {"3", "2", 0, 65, 0, 99, 1, 0, 0, 999},
        {"3", "1", 5, 40, 0, 10, 0.5f, 0, 1, 999},
        {"4", "2", 0, 99, 0, 99, 2, 0, 0, 999, 5, 20},
        {"4", "3", 0, 99, 1, 99, 1.25f, 0, 0, 999},
    };
}

TEST_F(TIMPSOCTest, RulesBecomeOneTaggedTextPerCategory)
{
    ecritRegles("IFC", "01486", reglesMelangees());
    convention("01486");
    ReportBench b;
    // With the items at N no chapter is printed; the print serves to obtain a document on the
    // bench, whose loading and texts are then called directly.
    TIMPSOC& doc = b.imprime<TIMPSOC>(kCode, "N,N,N");
    doc.ChargeConventionIFC("01486");
    ASSERT_EQ(doc.Regles().size(), 10u); // the kind "A" row is not loaded
    // Follows from the one row whose last two values, 5 and 20, differ from the open 0 to 99.
    EXPECT_TRUE(doc.AncienneteProfession);
    EXPECT_FALSE(doc.SansDisposition);

    // The empty second entry is the place where avecTitre puts the category's title; it works on a
    // copy, so the block can be used again for the next category.
    const std::vector<std::string> debut = {"#RETOUR", "", "#RETOUR", "#RETOUR"};
    auto avecTitre = [&](const char* titre, std::vector<std::string> suite) {
        std::vector<std::string> t = debut;
        t[1] = titre;
        t.insert(t.end(), suite.begin(), suite.end());
        return t;
    };
    // A tag and its content are joined without a separator: "#TABCOL20,5 mois" is column 2 holding
    // "0,5 mois", and "#TABCOL23 mois" is column 2 holding "3 mois". This opening follows each
    // kind's heading, and "#FINTAB" closes the table.
    const std::vector<std::string> tableau = {"#RETOUR", "#DEBUTTAB", "#TABCOL1Ancienneté", "#TABCOL2Indemnités"};
    auto entete = [&](const std::string& titre) {
        std::vector<std::string> t = {titre};
        t.insert(t.end(), tableau.begin(), tableau.end());
        return t;
    };
    // Flattens headings and rows into one list in the order given, since texteCategorie returns a
    // single run of tagged lines.
    auto joint = [](std::vector<std::vector<std::string>> morceaux) {
        std::vector<std::string> t;
        for (const auto& m : morceaux)
            t.insert(t.end(), m.begin(), m.end());
        return t;
    };

    // One heading and one table for the two rows of the same kind and ages;
    // 2.5 and 3 months and 0.2 a year without the zeros that end them, with a
    // decimal comma, the maximum 12 given its row, 999 none; the figures of a
    // sentence written without padding.
    EXPECT_EQ(doc.texteCategorie(1),
              avecTitre("CADRES SUPERIEURS",
                        joint({entete("     Mise à la retraite à partir de 60 ans"),
                               {"#LIGNE", "#TABCOL1          de 2 à 10 ans", "#TABCOL23 mois + 0,2 mois par année", "#LIGNE",
                                "#TABCOL1          au-delà de 10 ans", "#TABCOL22,5 mois", "#LIGNE", "#TABCOL1",
                                "#TABCOL2à partir de la 11e année.", "#LIGNE", "#TABCOL1Maximum : 12 mois.", "#TABCOL2",
                                "#FINTAB"}})));
    // Sorted by kind; an age of 5 as it is; a negative first seniority
    // with no upper bound gives no seniority cell.
    EXPECT_EQ(doc.texteCategorie(2),
              avecTitre("CADRES",
                        joint({entete("     Mise à la retraite entre 5 et 40 ans"),
                               {"#LIGNE", "#TABCOL1          jusqu'à 10 ans", "#TABCOL20,5 mois", "#FINTAB"},
                               entete("     Départ volontaire jusqu'à 65 ans"),
                               {"#LIGNE", "#TABCOL1          dès la 1ère année", "#TABCOL21 mois", "#FINTAB"},
                               entete("     Licenciement à partir de 5 ans"),
                               {"#TABCOL20,25 mois par année", "#FINTAB"}})));
    // The profession seniority band replaces the seniority band.
    EXPECT_EQ(doc.texteCategorie(4),
              avecTitre("EMPLOYES",
                        joint({entete("     Départ volontaire"),
                               {"#LIGNE", "#TABCOL1          de 5 à 20 ans", "#TABCOL22 mois", "#FINTAB"},
                               entete("     Licenciement"),
                               {"#LIGNE", "#TABCOL1          au-delà de 1 ans", "#TABCOL21,25 mois", "#FINTAB"}})));
    // A category without rules gives no text at all, not even its title; the sentence sending the
    // reader to the legal minimum belongs to the printed page.
    EXPECT_TRUE(doc.texteCategorie(5).empty());
}

// « À partir de » left blank (0) prints as 1, the first year, as the
// valuation reads both (0,3 month a year: 8,1 months for 27 years); 3
// prints its year, from which the valuation counts (7,5 months).
TEST_F(TIMPSOCTest, TheFirstCountedYearPrintsAsTheValuationReadsIt)
{
    // Three categories that differ only in the first counted year: 0, 1 and 3. Over 27 years the
    // first two count 27 years, 27 x 0.3 = 8.1 months; from year 3 there are 27 - 3 + 1 = 25
    // years, so 7.5 months.
    ecritRegles("IFC", "01486",
                {{"1", "1", 0, 99, 0, 99, 0, 0.3f, 0, 999}, {"2", "1", 0, 99, 0, 99, 0, 0.3f, 1, 999}, {"3", "1", 0, 99, 0, 99, 0, 0.3f, 3, 999}});
    convention("01486");
    ReportBench b;
    TIMPSOC& doc = b.imprime<TIMPSOC>(kCode, "N,N,N");
    doc.ChargeConventionIFC("01486");
    const std::vector<std::string> premiere = {"#LIGNE", "#TABCOL1          dès la 1ère année", "#TABCOL20,3 mois par année"};
    // Drops the nine entries that open a category with one table: four for the title block, one
    // for the heading and four for the start of the table. The text must hold at least nine
    // entries for this range to be valid.
    const auto corps = [&](int c) {
        const std::vector<std::string> t = doc.texteCategorie(c);
        return std::vector<std::string>(t.begin() + 9, t.end());
    };
    std::vector<std::string> attendu = premiere;
    attendu.push_back("#FINTAB");
    EXPECT_EQ(corps(1), attendu);
    EXPECT_EQ(corps(2), attendu);
    // Starts again from the rows without "#FINTAB", because the line on the first year is a row of
    // its own that goes before the end of the table.
    attendu = premiere;
    attendu.insert(attendu.end(), {"#LIGNE", "#TABCOL1", "#TABCOL2à partir de la 3e année.", "#FINTAB"});
    EXPECT_EQ(corps(3), attendu);
}

TEST_F(TIMPSOCTest, CategoriesPrintTheirScalesOrSayWhatTheyRepeat)
{
    ecritRegles("IFC", "01486", reglesMelangees());
    convention("01486");
    ReportBench b;
    imprimeConvention(b, "01486");
    // Reads the text of the whole document, as the chapter may run over more than one page.
    const std::string page = b.toutLeTexte();

    EXPECT_NE(page.find("La convention tient compte de l'ancienneté acquise dans la profession"), std::string::npos);
    EXPECT_EQ(page.find("TOUTES LES CATÉGORIES"), std::string::npos);
    // The line break belongs to the search: it ties the match to a title standing alone on its
    // line.
    EXPECT_EQ(occurrences(page, "CADRES SUPERIEURS\n"), 1u);
    // Category 1: retirement only, more than five lines.
    EXPECT_NE(page.find("     Départ volontaire, Licenciement\n          Voir le minimum légal.\n"), std::string::npos)
        << page;
    // Category 3 repeats category 2.
    EXPECT_NE(page.find("AGENTS DE MAITRISE\n     Identique aux cadres.\n"), std::string::npos) << page;
    // Category 4: no retirement rule.
    EXPECT_NE(page.find("\n       Mise à la retraite\n          Voir le minimum légal.\n"), std::string::npos) << page;
    // Category 5 has no rule.
    EXPECT_NE(page.find("OUVRIERS\n     Voir le minimum légal.\n"), std::string::npos) << page;
    // One wording sends to the legal minimum.
    EXPECT_EQ(occurrences(page, "Voir le minimum légal."), occurrences(page, "inimum légal.")) << page;
    EXPECT_EQ(page.find("9 mois"), std::string::npos); // kind "A"
    EXPECT_EQ(page.find("Absence"), std::string::npos);
}

// Rules of one category only: the others are valued by the legal minimum,
// and the page says so under each of their titles, never « TOUTES LES
// CATÉGORIES » over the one category's scales. A category whose rows grant
// no months is one without rules.
TEST_F(TIMPSOCTest, RulesOfOneCategoryOnlyLeaveTheOthersToTheLegalMinimum)
{
    // Both passes expect the same page: a row of category 2 with neither fixed nor yearly months
    // must change nothing compared with no row.
    for (const bool sansMois : {false, true}) {
        SCOPED_TRACE(sansMois ? "category 2 with a row of no months" : "categories 2 to 5 without rows");
        // A folder for each pass, because ecritRegles only adds records and the rows of the first
        // pass would otherwise be read again in the second.
        DataFolder propre;
        std::vector<Regle> regles = {{"1", "1", 65, 99, 1, 99, 2, 0, 0, 999}};
        if (sansMois)
            regles.push_back({"2", "1", 65, 99, 1, 99, 0, 0, 0, 999});
        ecritRegles("IFC", "02000", regles);
        convention("02000");
        ReportBench b;
        imprimeConvention(b, "02000");
        const std::string page = b.toutLeTexte();
        EXPECT_EQ(page.find("TOUTES LES CATÉGORIES"), std::string::npos) << page;
        EXPECT_EQ(page.find("Identique aux cadres supérieurs"), std::string::npos) << page;
        EXPECT_EQ(page.find("Absence"), std::string::npos) << page;
        EXPECT_NE(page.find("CADRES SUPERIEURS\n     Mise à la retraite à partir de 65 ans\n"), std::string::npos) << page;
        EXPECT_NE(page.find("     Départ volontaire, Licenciement\n          Voir le minimum légal.\n"), std::string::npos)
            << page;
        // The scale of category 1 is the only place for these months; a second match would mean
        // that another category had borrowed it.
        EXPECT_EQ(occurrences(page, "2 mois"), 1u) << page;
        // Category 2 without rules, the next ones as it.
        EXPECT_NE(page.find("\nCADRES\n     Voir le minimum légal.\n"), std::string::npos) << page;
        for (const char* titre : {"AGENTS DE MAITRISE", "EMPLOYES", "OUVRIERS"})
            EXPECT_NE(page.find(std::string("\n") + titre + "\n     Voir le minimum légal.\n"), std::string::npos) << titre;
    }
}

TEST_F(TIMPSOCTest, RemarksFollowTheRulesAndTheAgreementRecord)
{
    const std::string absence = "Absence de disposition conventionnelle, se reporter au minimum légal";
    const std::string nonTraitee = "Cette convention collective n'est pas traitée par le logiciel.";
    // Listed in the order of the page, since the loop below also checks that each text comes no
    // earlier than the one before it.
    const std::vector<std::string> toutes = {"Ancienneté acquise après 65 ans non prise en compte.",
                                             "Départ volontaire possible lorsque le salarié peut prétendre au bénéfice d'une retraite à taux plein.",
                                             "Toute année commencée est réputée entière.", "Présence postérieure à l'âge légal non prise en compte.",
                                             "En cas de départ volontaire entre 60 et 65 ans, l'ancienneté retenue est celle que le salarié aurait acquise "
                                             "s'il avait travaillé jusqu'à 65 ans.",
                                             "Pour le calcul de l'ancienneté, l'année d'entrée en fonction et l'année de départ sont considérées comme "
                                             "complètes.",
                                             "L'ancienneté est calculée par année révolue.",
                                             "Pour cette convention l'indemnité tient compte de l'ancienneté dans la catégorie.",
                                             "Cette ancienneté n'étant pas gérable par le logiciel, seule l'ancienneté dans l'entreprise sera utilisée.",
                                             "Maximum : 12 fois le plafond mensuel AGIRC.", "3 mois pour les cadres embauchés avant le 3/11/1977;",
                                             "Indemnités calculées sur le plafond SS.",
                                             "Les secrétaires généraux sont saisis dans la catégorie des cadres supérieurs."};
    const Regle avecMois = {"1", "1", 65, 99, 1, 99, 2, 0, 0, 999};
    // Zero fixed months and zero months a year: taken alone, such a row prints the same sentence
    // as an agreement with no rules.
    const Regle sansMois = {"1", "2", 0, 65, 1, 99, 0, 0, 0, 999};
    struct Case {
        const char* name;
        std::string code;
        std::vector<Regle> regles;
        std::vector<int> drapeaux;
        std::vector<std::string> presents;
        std::vector<std::string> absents;
        std::string valuees; // who is valued by which rules, when the agreement alone does not say it
    };
    const std::string mixte = "Les règles saisies de la convention collective AUTRE sont appliquées pour le calcul des "
                              "IFC de 2 salariés, le minimum légal pour les 3 autres.";
    const std::string debutMixte = mixte.substr(0, mixte.find(", le minimum")); // the page breaks the line after it
    // In the case that ends with a row without months, the order of the two rows matters: a loader
    // that kept only the state of its last row would announce that there are no provisions. The
    // texts listed as absent are often just the start of a sentence, which rules out each of its
    // variants.
    const std::vector<Case> cases = {
        {"no rule", "03000", {}, {}, {absence}, {nonTraitee, "TOUTES LES CATÉGORIES", "Voir"}, {}},
        {"rules without months", "03000", {sansMois}, {}, {absence}, {"TOUTES LES CATÉGORIES"}, {}},
        {"not handled", "03000", {}, {1}, {nonTraitee, "Le minimum légal est appliqué pour le calcul des IFC."}, {absence, "TOUTES LES CATÉGORIES"}, {}},
        {"a last rule without months after one with months", "03000", {avecMois, sansMois}, {}, {"CADRES SUPERIEURS", "     Mise à la retraite à partir de 65 ans", "OUVRIERS"}, {absence, "TOUTES LES CATÉGORIES"}, {}},
        {"every flag, agreement 467", "00467", {avecMois}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, toutes, {absence, "Les techniciens"}, {}},
        {"agreement 272", "00272", {avecMois}, {}, {"Les résultats ne tiennent pas compte de l'indemnité en cas de départ anticipé."}, {"Les secrétaires", "Ancienneté acquise"}, {}},
        {"agreement 270", "00270", {avecMois}, {}, {"Les techniciens sont à saisir dans la catégorie des ouvriers."}, {"Les résultats"}, {}},
        // Persons under another agreement: said in place of the legal minimum alone.
        {"not handled, persons under rules", "03000", {}, {1}, {nonTraitee, debutMixte}, {"Le minimum légal est appliqué"}, mixte},
        {"no rule, persons under rules", "03000", {}, {}, {absence, debutMixte}, {nonTraitee}, mixte},
        {"rules, persons under the legal minimum", "03000", {avecMois}, {}, {debutMixte, "CADRES SUPERIEURS"}, {absence, "TOUTES LES CATÉGORIES"}, mixte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, as most of them use the code 03000 again with other rules.
        DataFolder propre;
        ecritRegles("IFC", c.code, c.regles);
        convention(c.code, c.drapeaux);
        ReportBench b;
        imprimeConvention(b, c.code, c.valuees);
        const std::string page = b.toutLeTexte();
        // Position of the last text found. It moves only on a match, so a missing text is reported
        // once and does not disturb the order check of those after it.
        size_t avant = 0;
        for (const std::string& t : c.presents) {
            const size_t p = page.find(t);
            EXPECT_NE(p, std::string::npos) << t << "\n"
                                            << page;
            if (p != std::string::npos) {
                EXPECT_GE(p, avant) << "out of order: " << t;
                avant = p;
            }
        }
        for (const std::string& t : c.absents)
            EXPECT_EQ(page.find(t), std::string::npos) << t;
    }
}

// A red remark that ends the agreement's provisions colours nothing after
// it: the legal minimum's page, its title band and footer print as usual.
TEST_F(TIMPSOCTest, TheRedWarningThenTheNextChapterInBlack)
{
    const std::string nonTraitee = "Cette convention collective n'est pas traitée par le logiciel.";
    const std::string absence = "Absence de disposition conventionnelle, se reporter au minimum légal";
    // Rules exist for 00000 alone. The agreement printed below, 03000, has none, which brings out
    // its red sentence, while the legal minimum chapter has a scale to print.
    ecritRegles("IFC", "00000", {{"1", "1", 65, 99, 1, 99, 2, 0, 0, 999}});
    struct Cas {
        std::vector<int> drapeaux;
        std::vector<std::string> rouges;
    };
    // The first case flags the agreement as not handled and expects two red sentences; the second
    // has no flag and expects one. Each is printed in both styles.
    for (const Cas& c : {Cas{{1}, {nonTraitee, "Le minimum légal est appliqué pour le calcul des IFC."}}, Cas{{}, {absence}}})
        for (const bool style2015 : {false, true}) {
            SCOPED_TRACE(c.rouges.front() + (style2015 ? " 2015" : ""));
            convention("03000", c.drapeaux);
            ReportBench b(style2015);
            b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"CONVENTION", "CONVENTION DE TEST"}, {"NOCONVENTION", "03000"}});
            b.imprime<TIMPSOC>(kCode, "O,O,N,O,O,N");
            ASSERT_EQ(b.nombrePages(), 2u);
            const platform::page::TextOp* avertissement = b.texte(0, c.rouges.front());
            ASSERT_NE(avertissement, nullptr) << b.texteDePage(0);
            // The colour is taken from the warning itself and only checked to be broadly red, so a
            // change of shade passes, while the comparison below still uses the exact colour.
            const QColor rouge = avertissement->font->color;
            EXPECT_GT(rouge.red(), 150);
            EXPECT_LT(rouge.green(), 100);
            EXPECT_NE(b.texte(1, "TOUTES LES CATÉGORIES"), nullptr) << b.texteDePage(1);
            for (size_t page = 0; page < 2; ++page)
                for (const platform::page::TextOp* t : b.textes(page)) {
                    // Works in both directions over the two pages: each expected remark must be
                    // red and every other text must not be. The whole text is compared, so a
                    // remark has to be drawn in one piece to be recognised.
                    const bool remarque = std::find(c.rouges.begin(), c.rouges.end(), t->text) != c.rouges.end();
                    EXPECT_EQ(t->font->color == rouge, remarque) << "page " << page + 1 << ": " << t->text;
                }
        }
}

TEST_F(TIMPSOCTest, UserAgreementsComeFromTheirOwnFileAndLeaveTheStandardOneMapped)
{
    // The same code stands in both files with different months, 4 here and 77 in the standard
    // file, so the value loaded tells which file was read.
    ecritRegles("IFC_U", "10001", {{"1", "1", 65, 99, 1, 99, 4, 0, 0, 999}});
    ecritRegles("IFC", "10001", {{"1", "1", 65, 99, 1, 99, 77, 0, 0, 999}});
    ecritRegles("IFC", "01486", {{"1", "1", 65, 99, 1, 99, 6, 0, 0, 999}});
    ReportBench b;
    TIMPSOC& doc = b.imprime<TIMPSOC>(kCode, "N,N,N");

    // Only the code at the start counts; the words after it must not prevent the rules from being
    // found.
    doc.ChargeConventionIFC("10001 suite ignorée");
    ASSERT_EQ(doc.Regles().size(), 1u);
    EXPECT_EQ(doc.Regles()[0].moisFixes, 4);
    // Reads through the IFC name directly after a load from the user file. The code 01486 was
    // written to the standard file alone, so finding it with 6 months shows that the mapping was
    // put back.
    HLitRecherche("IFC", "CLEIFC", "01486");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(IFC.real(ifc::NBMOIS, ifc::NBMOISA), 6);

    // A second load on the same document replaces the rules of the first instead of adding to
    // them, hence a single rule again.
    doc.ChargeConventionIFC("01486");
    ASSERT_EQ(doc.Regles().size(), 1u);
    EXPECT_EQ(doc.Regles()[0].moisFixes, 6);

    // A code beginning with 1 below 10000 is a standard agreement's, as
    // every window reads it.
    ecritRegles("IFC", "1486", {{"1", "1", 65, 99, 1, 99, 5, 0, 0, 999}});
    // The user file holds 9 months under this code and the standard one 5; as 1486 lies below
    // 10000, 5 is the value expected.
    ecritRegles("IFC_U", "1486", {{"1", "1", 65, 99, 1, 99, 9, 0, 0, 999}});
    doc.ChargeConventionIFC("1486");
    ASSERT_EQ(doc.Regles().size(), 1u);
    EXPECT_EQ(doc.Regles()[0].moisFixes, 5);
}

// What the company preparers write.
void ecritSociete(ReportBench& b)
{
    // The associates are numbered from 000: col1000 and col2000 are the name and share of the
    // first, col1001 and col2001 those of the second, and nombreelem must give their number. ADR2
    // holds only blanks and no fax is written, so the tests can check that neither leaves a line.
    // The amounts are already formatted and are expected on the page as they stand.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"SIGLE", " ( SD ) "}, {"ADR1", "12 rue des Lilas"}, {"ADR2", "  "}, {"CODPTT", "69003"}, {"VILLE", "LYON"}, {"TELEPHONE", "04 72 00 00 00"}, {"xobjet", "Négoce de bois"}, {"siret", "12345678900011"}, {"libelle1", "SARL"}, {"libelle2", "Commerciale"}, {"capital", "10 000 €"}, {"caplib", "5 000 €"}, {"valpart", "100 €"}, {"libelle111", "parts"}, {"nombreelem", "2"}, {"col1000", "Jean DUPONT"}, {"col2000", "60.00"}, {"col1001", "Marie DURAND"}, {"col2001", "40.00"}, {"CONVENTION", "BUREAUX D'ETUDES"}, {"NOCONVENTION", "01486"}});
}

TEST_F(TIMPSOCTest, ChaptersHeadingsAndSelection)
{
    const std::string entreprise = "L'Entreprise;IWPIMPSOC;1";
    // Bears the number 1 even as the last chapter: its numbering does not go on from the 3 of the
    // legal minimum.
    const std::string parametres = "Paramètres de gratification;IWPIMPSOC;1";
    struct Case {
        const char* name;
        std::string selection;
        std::vector<std::string> titres;
    };
    // The title IMP_L'ENTREPRISE goes with the company chapter and is missing when item 3 is not
    // chosen. Only a capital O chooses an item, so the lower-case case gives no heading.
    const std::vector<Case> cases = {
        {"default: every chapter", "", {"IMP_L'ENTREPRISE", entreprise, "La convention collective;IWPIMPSOC;2", "Minimum légal;IWPIMPSOC;3", parametres}},
        {"the company alone; items 1 and 2 have no effect", "N,N,O,N,N,N", {"IMP_L'ENTREPRISE", entreprise}},
        {"no company chapter, no report heading", "O,O,N,N,N,O", {parametres}},
        {"lower-case o", "O,O,o,o,o,o", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritSociete(b);
        b.imprime<TIMPSOC>(kCode, c.selection);
        EXPECT_EQ(b.titres, c.titres);
        // Printed again, the same headings.
        b.imprime<TIMPSOC>(kCode, c.selection);
        EXPECT_EQ(b.titres, c.titres);
    }
}

TEST_F(TIMPSOCTest, CompanyChapterLeavesTheFullAuditPartsOutUnderIFC)
{
    const std::vector<std::string> audit = {"La société a pour objet ", "Négoce de bois", "Nature d'activité",
                                            "Commerciale", "Capital", "10 000 €", "Dont appelé", "5 000 €", "Valeur de l'action/part", "100 €",
                                            "Les associés de l'entreprise sont : ", "Jean DUPONT", "avec 60.00 des parts", "Marie DURAND",
                                            "avec 40.00 des parts"};
    // Each entry is searched with a line break after it, so the spaces at its start and end must
    // match the drawn text exactly.
    const std::vector<std::string> toujours = {"Le siège de la société ", "SOCIETE DEMO ( SD ) ", " est situé :",
                                               "             12 rue des Lilas", "             69003 LYON", "             Tél : 04 72 00 00 00",
                                               "Caractéristiques administratives", "N° de SIRET", "12345678900011", "Forme juridique", "SARL",
                                               "La convention collective est : ", "BUREAUX D'ETUDES"};
    for (const char* edition : {"IFC", "RETRAITE"}) {
        SCOPED_TRACE(edition);
        CodeLogiciel = edition;
        ReportBench b;
        ecritSociete(b);
        b.imprime<TIMPSOC>(kCode, "O,O,O,N,N,N");
        const std::string page = b.toutLeTexte();
        for (const std::string& t : toujours)
            EXPECT_NE(page.find(t + "\n"), std::string::npos) << t << "\n"
                                                              << page;
        // One list serves both editions: each of its texts must be on the page under "RETRAITE"
        // and missing under "IFC".
        for (const std::string& t : audit)
            EXPECT_EQ(page.find(t + "\n") != std::string::npos, std::string(edition) != "IFC") << t;
        // A blank second address line and an absent fax print nothing.
        EXPECT_EQ(page.find("Fax"), std::string::npos);
        // The indent of the address lines followed at once by a line break is what an address line
        // made of blanks would leave behind.
        EXPECT_EQ(occurrences(page, "             \n"), 0u);
    }
}

TEST_F(TIMPSOCTest, NafRowFollowsTheCodesGiven)
{
    struct Case {
        const char* naf2008;
        const char* ape;
        const char* attendu; // first row of the table, empty: none
        const char* absent;
    };
    // The 2008 code wins when both are given, and the 2003 one is printed only in its absence. A
    // code made of blanks counts as absent; the last case then forbids "Code NAF" altogether,
    // whatever the year.
    const std::vector<Case> cases = {
        {"7112B", "742C", "Code NAF (2008)", "Code NAF (2003)"},
        {"", "742C", "Code NAF (2003)", "Code NAF (2008)"},
        {"  ", "", "", "Code NAF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attendu);
        ReportBench b;
        ecritSociete(b);
        b.ecrit({{"NAF2008", c.naf2008}, {"ape", c.ape}});
        b.imprime<TIMPSOC>(kCode, "O,O,O,N,N,N");
        const std::string page = b.toutLeTexte();
        EXPECT_EQ(page.find(c.absent), std::string::npos);
        // Looks at the first character only: "7112B" starts with 7, while an empty string gives
        // its closing zero and so selects 742C. In the case without any code the text is built but
        // not used.
        const std::string premiere = std::string(c.attendu) + "\n:\n" + (*c.naf2008 == '7' ? "7112B" : "742C");
        if (*c.attendu)
            EXPECT_NE(page.find(premiere + "\nN° de SIRET\n"), std::string::npos) << page;
        else
            EXPECT_NE(page.find("Caractéristiques administratives\nN° de SIRET\n"), std::string::npos) << page;
    }
}

TEST_F(TIMPSOCTest, MedalParametersPrintMonthsOrAmount)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> valeurs;
        std::vector<std::string> presents;
        std::vector<std::string> absents;
    };
    const std::string aucun = "Aucun paramètre de gratification pour les médailles du travail n'est défini.";
    // Months are printed in preference to an amount, but "0" months falls back to it: 0 and 500
    // give "500 €", 2 and 500 give "2 mois". A medal with years of service and neither months nor
    // amount counts as not defined, as the first case shows.
    const std::vector<Case> cases = {
        {"none defined", {{"MEDANNEEARGENT", "20"}}, {aucun}, {"Médaille"}},
        {"amount only", {{"MEDANNEEOR", "35"}, {"MEDMOISOR", "0"}, {"MEDMONTANTOR", "500"}}, {"Médaille d'or", "    • Nombre d'années de service requis : 35", "    • Gratification : 500 €"}, {aucun, "Médaille de vermeil"}},
        {"months before amount", {{"MEDANNEEARGENT", "20"}, {"MEDMOISARGENT", "2"}, {"MEDMONTANTARGENT", "500"}, {"MEDMONTANTGRANDOR", "1500"}}, {"Médaille d'argent ", "    • Gratification : 2 mois", "Médaille de grand or", "    • Gratification : 1 500 €"}, {aucun, "Gratification : 500 €"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        // Written for every case: the option and the rate must be printed even when no medal is
        // defined.
        b.ecrit({{"MEDACTU", "Taux d'actualisation : 3,50 %"}, {"MEDOPTION", "Départ volontaire à 65 ans"}});
        b.ecrit(c.valeurs);
        b.imprime<TIMPSOC>(kCode, "N,N,N,N,N,O");
        const std::string page = b.toutLeTexte();
        // The guillemets are set off by no-break spaces, so an ordinary space in the expected text
        // would not match.
        for (const std::string& t : {std::string("Option de départ"), std::string("Taux d'actualisation : 3,50 %"),
                                     std::string("«\u00A0Départ volontaire à 65 ans\u00A0»")})
            EXPECT_NE(page.find(t + "\n"), std::string::npos) << t;
        for (const std::string& t : c.presents)
            EXPECT_NE(page.find(t + "\n"), std::string::npos) << t << "\n"
                                                              << page;
        for (const std::string& t : c.absents)
            EXPECT_EQ(page.find(t), std::string::npos) << t;
    }
}

// Under the option, the persons whose departure age was typed by hand, to
// whom it does not apply; a list longer than the page goes on to the next.
TEST_F(TIMPSOCTest, TheOptionPageListsTheDeparturesTypedByHand)
{
    const std::string option = "«\u00A0Départ volontaire à 65 ans\u00A0»\n";
    const std::string un = "Elle ne s'applique pas au salarié dont l'âge de départ a été saisi manuellement :\n";
    const std::string plusieurs = "Elle ne s'applique pas aux salariés dont l'âge de départ a été saisi manuellement :\n";
    // 0 prints no sentence, 1 the singular one, 2 the plural one, and 60 fills more than a page.
    for (const int nombre : {0, 1, 2, 60})
        for (const bool jeu2015 : {false, true}) {
            SCOPED_TRACE(std::to_string(nombre) + (jeu2015 ? " 2015" : ""));
            ReportBench b(jeu2015);
            b.ecrit({{"MEDOPTION", "Départ volontaire à 65 ans"}, {"DEPARTSMANUELS", std::to_string(nombre)}});
            for (int n = 1; n <= nombre; ++n)
                b.ecrit("DEPARTMANUEL" + std::to_string(n), "PERSONNE" + std::to_string(n) + " Jean : départ à 63 ans");
            b.imprime<TIMPSOC>(kCode, "N,N,N,N,N,O");
            const std::string page = b.toutLeTexte();
            if (nombre == 0) {
                EXPECT_EQ(page.find("saisi manuellement"), std::string::npos) << page;
                continue;
            }
            const std::string liste = nombre == 1 ? un : plusieurs;
            EXPECT_NE(page.find(option + liste + "    • PERSONNE1 Jean : départ à 63 ans\n"), std::string::npos) << page;
            // The word after the number keeps PERSONNE1 from matching PERSONNE10. Exactly one
            // match each means that no person is lost or repeated where the list crosses to the
            // second page.
            for (int n = 1; n <= nombre; ++n)
                EXPECT_EQ(occurrences(page, "    • PERSONNE" + std::to_string(n) + " Jean : départ à 63 ans\n"), 1u) << n;
            EXPECT_EQ(b.nombrePages(), nombre == 60 ? 2u : 1u);
            if (nombre >= 2) {
                TempDir dir;
                const std::string pdf = texteDuPdf(b.pages(), dir.path() / ("option" + std::to_string(nombre) + ".pdf"));
                // Without extracted text the test is skipped unless the PDF tools are required.
                // The skip leaves the whole test, so the passes remaining in both loops are not
                // run either.
                if (pdf.empty() && !outilsPdfRequis())
                    GTEST_SKIP() << "pdftotext absent";
                EXPECT_NE(pdf.find("PERSONNE" + std::to_string(nombre) + " Jean : départ à 63 ans"), std::string::npos) << pdf;
            }
            // The list must be finished before the next heading begins, also when it ends on the
            // second page.
            EXPECT_LT(page.find("PERSONNE" + std::to_string(nombre) + " "), page.find("Paramètres des gratifications"));
        }
}

TEST_F(TIMPSOCTest, CompanyReportAsPdf)
{
    // This edition also prints the associates, one of whom is looked for in the PDF below.
    CodeLogiciel = "RETRAITE";
    ecritRegles("IFC", "01486", reglesMelangees());
    // Flag 4 brings the sentence on a year begun counting as whole, which is expected in the PDF.
    convention("01486", {4});
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        ecritSociete(b);
        b.ecrit({{"MEDMOISOR", "2"}, {"MEDANNEEOR", "35"}});
        // An empty selection prints the four chapters; with the agreement taking two pages, that
        // makes the five pages expected.
        b.imprime<TIMPSOC>(kCode, "");
        // The agreement chapter runs onto a second page; a category of a
        // title and one line fits at the foot of a page rather than open a
        // third one in the 2015 set's taller lines.
        EXPECT_EQ(b.nombrePages(), 5u);
        // Created anew for each style, so both can use the same file name without reading the
        // other's PDF.
        TempDir dir;
        const std::string texte = texteDuPdf(b.pages(), dir.path() / "societe.pdf");
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        for (const char* attendu : {"SOCIETE DEMO", "Caractéristiques administratives", "Marie DURAND",
                                    "Toute année commencée est réputée entière.", "Identique aux cadres.", "Minimum légal", "Médaille d'or"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                              << texte;
        EXPECT_NE(texte.find("• Gratification : 2 mois"), std::string::npos) << texte;
        EXPECT_EQ(texte.find("¤"), std::string::npos);
    }
}

} // namespace

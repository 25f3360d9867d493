/*
 * Runs the preparation of a study's print on a small test dossier and checks which computations it
 * calls, in which order, and which rows and globals it leaves. A test ticks options in OPTIMP,
 * adds persons where it needs them, fills a SelectionEtude and passes it to prepare, which gathers
 * the names the preparation reports through its callback. Persons must be added before
 * ChargePersonnesEtude, since the tests then tick them by position in its lists. The study years,
 * the working date and the table buffers are globals, so each test starts from the values SetUp
 * gives them.
 */
#include "ifc/IFCTestSupport.h"

#include "platform/process/NativePath.h"
#include "print/Grapheur.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/DonneesReference.h"
#include "services/dossier/Interfa.h"
#include "studies/DossierImpressionTest.h"
#include "studies/ImpressionsEtude.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PreparationImpressionEtudeTest : public IFCTest {
protected:
    // The ASSERT leaves SetUp at once if the print dossier does not open, and GoogleTest then
    // skips the test body. The years make a two-year study, 2021 and 2022; a test of another
    // length sets both years itself.
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        std::string erreur;
        ASSERT_TRUE(OuvreDossierImpression(data.path(), erreur)) << erreur;
        ajouteSociete();
        AnneeDebutEtude = 2021;
        AnneeFinEtude = 2022;
    }
    // Closes in the reverse order of SetUp: the print dossier first, then the base fixture it was
    // opened on.
    void TearDown() override
    {
        FermeDossierImpression();
        IFCTest::TearDown();
    }

    // Changes the selection of rows the dossier already has and adds none, so an unknown key word
    // fails. That ASSERT returns from this function only: the calling test goes on, with the
    // remaining key words left as they were. Passing "N" unticks.
    static void coche(const std::vector<std::string>& motsClefs, const std::string& valeur = "O")
    {
        for (const std::string& m : motsClefs) {
            HLitRecherche("OPTIMP", "MOTCLEF", m);
            ASSERT_FALSE(HEnDehors()) << m;
            OPTIMP.setText(optimp::SELECTION, valeur);
            HModifie("OPTIMP");
        }
    }

    // The computations the preparation ran.
    std::vector<std::string> prepare(const SelectionEtude& selection)
    {
        std::vector<std::string> appels;
        PrepareImpressionEtude(selection, [&](const std::string& a) { appels.push_back(a); });
        return appels;
    }
    // The test is on the start of the text, so "Charge" gathers ChargeBilan as well as
    // ChargeAnnexe1. The order of the calls is kept, and comparing the result therefore checks the
    // order too.
    static std::vector<std::string> commencantPar(const std::vector<std::string>& v, const std::string& debut)
    {
        std::vector<std::string> r;
        std::copy_if(v.begin(), v.end(), std::back_inserter(r), [&](const std::string& s) { return s.rfind(debut, 0) == 0; });
        return r;
    }
    // Walks the index from the key word and compares it at each step, so the count ends at the
    // first row of another key word and is 0 when there is none.
    static int rangees(const std::string& motClef)
    {
        int n = 0;
        for (HLitRecherche("INTERFA", "CODMOT", motClef); !HEnDehors() && INTERFA.text(interfa::MOTCLEF) == motClef;
             HLitSuivant("INTERFA", "CODMOT"))
            ++n;
        return n;
    }
};

TEST_F(PreparationImpressionEtudeTest, ChartYearsOfATwoYearStudy)
{
    coche({"EBILAN", "EBILANLIQ"});
    const auto appels = prepare(SelectionEtude());
    EXPECT_EQ(commencantPar(appels, "GrapheBilan"), (std::vector<std::string>{"GrapheBilan,1,1,2021", "GrapheBilan,1,2,2022"}));
    // The same two years carry other numbers here than in the balance-sheet charts: counted from
    // the last of three, 2022 is 3 and 2021 is 2, and number 1 stays unused.
    EXPECT_EQ(commencantPar(appels, "GrapheLiquidite"),
              (std::vector<std::string>{"GrapheLiquidite,1,2,2021", "GrapheLiquidite,1,3,2022"}));
    EXPECT_TRUE(commencantPar(appels, "GrapheCompteResultat").empty());
    EXPECT_EQ(commencantPar(appels, "Charge"), std::vector<std::string>{"ChargeBilan"});
}

// The balance-sheet and income charts are those of the study's last three
// years, the years the finance document shows, each from its statement
// column; the other charts number their three years from the last.
TEST_F(PreparationImpressionEtudeTest, ChartYearsOfLongerStudies)
{
    coche({"EBILAN", "ECPTERESULT", "EBILANFONCT"});
    struct Cas {
        int premiere;
        std::vector<std::string> bilan, resultat, fonctionnel;
    };
    // Over 2021 to 2023 the column and the chart number agree. Over 2020 to 2023 the first year is
    // dropped, so 2021 comes from column 2 (2021 - 2020 + 1) and 2023 from column 4, while the
    // working capital charts still run from 1 to 3.
    const Cas cas[] = {
        {2021,
         {"GrapheBilan,1,1,2021", "GrapheBilan,1,2,2022", "GrapheBilan,1,3,2023"},
         {"GrapheCompteResultat,1,1,2021", "GrapheCompteResultat,1,2,2022", "GrapheCompteResultat,1,3,2023"},
         {"GrapheFondsRoulement,1,1,2021", "GrapheFondsRoulement,1,2,2022", "GrapheFondsRoulement,1,3,2023"}},
        {2020,
         {"GrapheBilan,1,2,2021", "GrapheBilan,1,3,2022", "GrapheBilan,1,4,2023"},
         {"GrapheCompteResultat,1,2,2021", "GrapheCompteResultat,1,3,2022", "GrapheCompteResultat,1,4,2023"},
         {"GrapheFondsRoulement,1,1,2021", "GrapheFondsRoulement,1,2,2022", "GrapheFondsRoulement,1,3,2023"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.premiere);
        AnneeDebutEtude = static_cast<int16_t>(c.premiere);
        AnneeFinEtude = 2023;
        const auto appels = prepare(SelectionEtude());
        EXPECT_EQ(commencantPar(appels, "GrapheBilan"), c.bilan);
        EXPECT_EQ(commencantPar(appels, "GrapheCompteResultat"), c.resultat);
        EXPECT_EQ(commencantPar(appels, "GrapheFondsRoulement"), c.fonctionnel);
    }
}

TEST_F(PreparationImpressionEtudeTest, ValuationMethodsBySynthesisOrAlone)
{
    coche({"EEVASYN"});
    // The whole trace is compared, so one more call, or two calls exchanged, fails.
    EXPECT_EQ(prepare(SelectionEtude()),
              (std::vector<std::string>{"ChargeBilanDetail", "CalculeActifNet", "CalculeGoodwill", "CalculeValeurRendement",
                                        "CalculeValeurProductivite", "CalculeValeurMixte", "CalculeCashFlows",
                                        "CalculeValeurPER"}));
    // The synthesis has to be unticked first: left on, it would run every method again and hide
    // what the single one asks for.
    coche({"EEVASYN"}, "N");
    coche({"EEVAREND"});
    EXPECT_EQ(prepare(SelectionEtude()), std::vector<std::string>{"CalculeValeurRendement"});
}

// The retirement computation of a category needs its own row in the chain;
// the directors' charts run for the ticked persons.
TEST_F(PreparationImpressionEtudeTest, RetirementByCategory)
{
    ajoutePersonne({.code = "C1", .nom = "CADRE1", .categorie = "1"});
    ajoutePersonne({.code = "C2", .nom = "CADRE2", .categorie = "1"});
    coche({"ERETRAITEG", "ERETRAITEG2"});
    coche({"ERETRAITEP3"});
    // No row for the first category: the chain stops at its empty flag.
    HLitRecherche("OPTIMP", "MOTCLEF", "ERETRAITEG1");
    // Deletes the row the search above has just read, so that search must stay directly before it.
    HSupprime("OPTIMP");
    coche({"ERETRAITEP1"});
    SelectionEtude selection;
    ChargePersonnesEtude(selection);
    // Lists count from 0: this is the second person of category "1", C2, and no chart is expected
    // for C1.
    selection.retraite[0][1] = true;
    const auto appels = prepare(selection);
    EXPECT_EQ(commencantPar(appels, "CalculeRetraitesSalaries"),
              (std::vector<std::string>{"CalculeRetraitesSalaries,2,", "CalculeRetraitesSalaries,3,"}));
    EXPECT_EQ(commencantPar(appels, "CalculeChargesCategorie").size(), 3u);
    EXPECT_EQ(commencantPar(appels, "GrapheRetraite"),
              (std::vector<std::string>{"GrapheRetraite,1,C2,0", "GrapheRetraite,1,C2,1"}));
}

TEST_F(PreparationImpressionEtudeTest, PayslipsAndTheSynthesisOfACategory)
{
    // Salaries run from 21000 for A1 to 24000 for A4.
    for (int i = 1; i <= 4; ++i)
        ajoutePersonne({.code = "A" + std::to_string(i), .nom = "ARTICLE" + std::to_string(i), .categorie = "2", .salaire = 20000.0f + 1000.0f * static_cast<float>(i)});
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "3"});
    coche({"EBULPAI", "EBULPAIZ", "EPREVOYANP"});
    SelectionEtude selection;
    ChargePersonnesEtude(selection);
    // Index 1 is category "2" and index 2 its third person, A3. Only A3 gets statement rows,
    // whereas the summary takes all four persons.
    selection.bulletins[1][2] = true;
    selection.synthese[1] = true;
    const auto appels = prepare(selection);
    EXPECT_EQ(rangees("BZE2"), 4);
    EXPECT_EQ(rangees("BZS2"), 4);
    EXPECT_EQ(rangees("BZE3"), 0);
    EXPECT_GT(rangees("BSEA3"), 0);
    EXPECT_GT(rangees("BSSA3"), 0);
    EXPECT_EQ(rangees("BSEA1"), 0);
    EXPECT_EQ(commencantPar(appels, "VerifieTauxCotisations").size(), 3u);
    // The preparation leaves this global on the last category, even though nothing was ticked for
    // it.
    EXPECT_EQ(CategorieCourante, "3");
}

// A person hired after the working date (1 January 2026), ticked for his
// payslip: no statement of his and no row in the summary of his category,
// whose rows are those of the staff (hired before or on that date).
TEST_F(PreparationImpressionEtudeTest, APersonHiredAfterTheWorkingDateHasNoStatementNorSummaryRow)
{
    ajoutePersonne({.code = "A1", .nom = "AVANT", .categorie = "2", .entree = "20200101", .salaire = 20000});
    ajoutePersonne({.code = "A2", .nom = "APRES", .categorie = "2", .entree = "20260102", .salaire = 30000});
    ajoutePersonne({.code = "A3", .nom = "LEJOUR", .categorie = "2", .entree = "20260101", .salaire = 25000});
    coche({"EBULPAI", "EBULPAIZ"});
    SelectionEtude selection;
    ChargePersonnesEtude(selection);
    // The person hired too late is still offered for selection; it is the preparation that leaves
    // him out.
    ASSERT_EQ(selection.bulletins[1].size(), 3u);
    selection.bulletins[1].assign(3, true);
    selection.synthese[1] = true;
    const auto appels = prepare(selection);
    EXPECT_EQ(commencantPar(appels, "EcritEtatsRemuneration"),
              (std::vector<std::string>{"EcritEtatsRemuneration,A1", "EcritEtatsRemuneration,A3"}));
    EXPECT_EQ(commencantPar(appels, "EcritSynthesesRemuneration"),
              (std::vector<std::string>{"EcritSynthesesRemuneration,2,A1", "EcritSynthesesRemuneration,2,A3"}));
    EXPECT_EQ(rangees("BSEA2"), 0);
    EXPECT_EQ(rangees("BZE2"), 2);
    EXPECT_EQ(rangees("BZS2"), 2);
}

// The functional and operating ratios are computed from the key figures of
// this print, though their own section is not ticked: never from the figures
// an earlier print of other data left.
TEST_F(PreparationImpressionEtudeTest, RatiosReadTheKeyFiguresOfThisPrint)
{
    // Writes one 2022 row in either table. The finances constants also serve for RESULTAT, which
    // holds only while both tables number these fields alike; the address of the buffer tells
    // which table to add to.
    const auto ligne = [](RecordBuffer& table, const std::string& rubrique, float net, float amortissement = 0) {
        table.clear();
        table.setText(finances::CODSOC, kSociete);
        table.setText(finances::RUBRIQUE, rubrique);
        table.setText(finances::ANNEE, "2022");
        table.setReal(finances::MONTANT, net);
        table.setReal(finances::AMORTISSEMENT, amortissement);
        ajoute(&table == &FINANCES ? "FINANCES" : "RESULTAT");
    };
    ligne(RESULTAT, "43000", 900);
    ligne(RESULTAT, "41000", 600);
    ligne(FINANCES, "14001", 80, 20); // a working capital need of 100
    // Left by an earlier print.
    ligne(RESULTAT, "49002", 9999);
    coche({"ERATIOSF", "ERATIOSE"});
    EXPECT_EQ(commencantPar(prepare(SelectionEtude()), "Charge"),
              (std::vector<std::string>{"ChargeAnnexe1", "ChargeAnnexe2", "ChargeAnnexe4"}));
    const auto resultat = [](const std::string& rubrique) {
        const std::string cle = std::string(kSociete) + rubrique + "2022";
        HLitRecherche("RESULTAT", "CODCLEF17", cle);
        EXPECT_FALSE(HEnDehors()) << rubrique;
        return RESULTAT.real(resultat::MONTANT);
    };
    // 80 net plus 20 of depreciation, in place of the 9999 written above.
    EXPECT_DOUBLE_EQ(resultat("49002"), 100);
    // Covering of the invested capital: 900 / (100 + 600).
    EXPECT_NEAR(resultat("50003"), 900.0 / 700.0, 1e-6);

    coche({"ERATIOSF", "ERATIOSE"}, "N");
    coche({"ERATIOSL"});
    EXPECT_EQ(commencantPar(prepare(SelectionEtude()), "Charge"), std::vector<std::string>{"ChargeAnnexe3"});
}

TEST_F(PreparationImpressionEtudeTest, IfcCategoriesFromTheWizardRow)
{
    // No option is ticked: this row alone triggers the charts. Its list "N,O,N," fills
    // QualitesRetenues from index 1.
    AjouteLigneInterfa(std::string("III") + kSociete, "EIFCG3", 1, 1, "N,O,N,");
    const auto appels = prepare(SelectionEtude());
    EXPECT_EQ(appels, std::vector<std::string>{"EcritGraphesIFC"});
    EXPECT_EQ(QualitesRetenues[1], "N");
    EXPECT_EQ(QualitesRetenues[2], "O");
    EXPECT_EQ(QualitesRetenues[3], "N");
}

} // namespace

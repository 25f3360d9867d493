/*
 * Checks how a retirement valuation and its financing become comma-separated INTERFA rows and two
 * chart files. The fixture prepares the global state the code reads, collects message box texts
 * and offers helpers to add rules, delete persons and read rows back. The first test fills the
 * result tables by hand and compares each formatted line exactly. The second starts from stored
 * persons, lets EcritGraphesIFC do the whole run, then repeats it with fewer persons to prove that
 * nothing from an earlier run survives.
 */
#include "IFCTestSupport.h"

#include "ifc/EcritGraphesIFC.h"
#include "ifc/FinancementIFC.h"
#include "ifc/GraphesIFC.h"
#include "platform/chart/Metafile.h"
#include "print/Grapheur.h"
#include "services/BoiteMessage.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/Interfa.h"
#include "services/tables/Champs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Working date 20250101, PASS 47,100, company "01000001" open, its work
// folder under the data folder, every contribution rate 0.
class EcritGraphesIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        fs::create_directories(data.path() / "TRAV");
        RepertoireTravail = (data.path() / "TRAV").string() + "/";
        // Categories are numbered from 1, so slot 0 stays blank.
        QualitesRetenues = {"", "O", "O", "O"};
        ParametresContratIFC = {};
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        ajouteBaseValorisation();
        // IFCSOCIAL_BIN, when set, takes precedence over the program in the build folder.
        const char* bin = std::getenv("IFCSOCIAL_BIN");
        setGrapherProgram(bin ? bin : std::string(IFC_BINARY_DIR) + "/ifcsocial");
        // Each box is answered with 1 at once and its text kept, so a test can check that a run
        // raised none.
        setMessageBoxResponder([this](const std::string&, const std::string& texte, uint16_t) {
            boites.push_back(texte);
            return 1;
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it has to be removed before the fixture is
        // destroyed. The other resets concern globals, which would otherwise carry their values
        // into the next test.
        setMessageBoxResponder({});
        setGrapherProgram({});
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        ParametresContratIFC = {};
        AffichageSyntheseIFC = false;
        IFCTest::TearDown();
    }

    // Legal minimum of two months for every departure kind of qualification 4.
    static void regles()
    {
        // One rule per departure kind, with sequences 001 to 003. The 0 to 99 ranges for age and
        // both seniorities keep those criteria from excluding the persons used here.
        for (const char* type : {"1", "2", "3"}) {
            IFC.clear();
            IFC.setText(ifc::CODE, "00000");
            IFC.setText(ifc::SEQUENCE, std::string("00") + type);
            IFC.setText(ifc::Qualification, "4");
            IFC.setText(ifc::TypeDepart, type);
            IFC.setInteger(ifc::AGE, 0, ifc::AGEDEB);
            IFC.setInteger(ifc::AGE, 99, ifc::AGEFIN);
            IFC.setInteger(ifc::ANC, 0, ifc::ANCDEB);
            IFC.setInteger(ifc::ANC, 99, ifc::ANCFIN);
            IFC.setInteger(ifc::ANCCAT, 0, ifc::ANCCATDEB);
            IFC.setInteger(ifc::ANCCAT, 99, ifc::ANCCATFIN);
            IFC.setReal(ifc::NBMOIS, 2, ifc::NBMOISA);
            IFC.setReal(ifc::MAX, 999);
            ajoute("IFC");
        }
    }

    struct Ligne {
        std::string code, numero1, numero2, texte;
    };
    // The rows of a keyword, in key order.
    static std::vector<Ligne> lignes(const std::string& mot)
    {
        std::vector<Ligne> v;
        // The search lands on the first row of the keyword, and the loop ends at the end of the
        // file or at the first row with another keyword. The company is not filtered, so rows of
        // other companies would be returned too.
        for (HLitRecherche("INTERFA", "MOTCLEF", mot); !HEnDehors() && INTERFA.text(interfa::MOTCLEF) == mot;
             HLitSuivant("INTERFA", "MOTCLEF"))
            v.push_back({INTERFA.text(interfa::CODE), INTERFA.text(interfa::NUMERO1), INTERFA.text(interfa::NUMERO2), INTERFA.longText()});
        return v;
    }

    static void supprimePersonne(const std::string& code)
    {
        // The person must be read first, since HSupprime deletes the current record. A failed
        // ASSERT leaves only this helper: the deletion is skipped but the calling test goes on.
        ASSERT_TRUE(relitPersonne(code));
        HSupprime("CLISOC");
    }

    std::vector<std::string> boites;
};

TEST_F(EcritGraphesIFCTest, RowTextsAreFixedWidthFieldsEachFollowedByAComma)
{
    // Survival 0.72 from 45 to 65.
    ajouteMortalite("M", 45, 100000);
    ajouteMortalite("M", 65, 72000);
    // The cases below are filled by position, so the order of these members matters.
    struct Cas {
        const char *code, *categorie;
        int16_t age;
        const char* sexe;
        int16_t depart;
        const char* annee;
        float mois, indemnite, charges, horsCharges;
        const char *minimum, *licenciement;
        const char* texte;
    };
    // The amount after the indemnity is the indemnity times survival: 12346 x 0.72 = 8889.12,
    // printed 8889. Zero ages, months and amounts become blanks of the field's width. In the last
    // case 1234567890 is held as a float, hence 1234567936, and its ten digits widen the
    // nine-character field instead of being cut.
    const std::vector<Cas> cas = {
        {"000000012", "1", 45, "1", 65, "2045", 2.5f, 12346, 3456, 8891, " ", "",
         "000000012,1,45,1,65,2045,  2.50,    12346,     8889,     3456,,     8891,"},
        {"B", "3", 0, "2", 0, "2020", 0, 0, 0, 0, "*", "O",
         "B,3,  ,2,  ,2020,*     ,         ,         ,         ,O,         ,"},
        {"C", "2", 62, "2", 64, "2027", 12.25f, 1234567890.0f, 0, 1234567890.0f, " ", "",
         "C,2,62,2,64,2027, 12.25,1234567936,1234567936,         ,,1234567936,"},
    };
    for (const Cas& c : cas) {
        // Persons are counted from 1. Resetting the entry keeps values of the previous case out of
        // this one.
        EntreeIFC& e = TableauxIFC[1];
        e = EntreeIFC{};
        e.Code = c.code;
        e.Categorie = c.categorie;
        e.Age = c.age;
        e.Sexe = c.sexe;
        e.AgeDepart = c.depart;
        e.AnneeDepart = c.annee;
        e.NbMois = c.mois;
        e.Indemnite = c.indemnite;
        e.Charges = c.charges;
        e.HorsCharges = c.horsCharges;
        e.MarqueMinimum = c.minimum;
        e.MarqueLicenciement = c.licenciement;
        NbSalariesIFC = 1;
        EXPECT_EQ(LigneSalarieIFC(1), c.texte);
    }

    // Rates are held as fractions and printed as percentages, 0.045 giving 4.50; parameters
    // without a value print as blanks.
    ParametresContratIFC.ENCOMPTE.fixe(15000);
    ParametresContratIFC.PU_FRAIS.fixe(0.03);
    ParametresContratIFC.PP_FRAIS.fixe(0.045);
    ParametresContratIFC.PP_IND.fixe(0.02);
    ParametresContratIFC.PP_REND.fixe(0.035);
    EXPECT_EQ(LigneParametresFinancementIFC(), "    15000, 3.00, 4.50, 2.00, 3.50,");
    ParametresContratIFC = {};
    EXPECT_EQ(LigneParametresFinancementIFC(), "         ,     ,     ,     ,     ,");

    // The tables must be allocated before a line of LignesSolutions is assigned. Totals are
    // rounded to whole units, 11500.6 giving 11501, and a zero is left blank.
    AlloueTablesSolutionIFC();
    SolutionsIFC.PrimeUniqueSolution.fixe(10000.4);
    SolutionsIFC.TotalEcheances.fixe(12000);
    SolutionsIFC.TotalPrimesPeriodiques.fixe(11500.6);
    SolutionsIFC.PrimeUniqueCombinaison.fixe(0);
    SolutionsIFC.TotalCombinaison.fixe(11000);
    EXPECT_EQ(LigneTotauxSolutionsIFC(), "    10000,    12000,    11501,        ,    11000,");
    // Year 1 is stored at index 0. Tabs inside the strings become commas, and the second string,
    // 9000, moves to the end of the row. An empty year still gives one comma per string, hence
    // four.
    SolutionsIFC.LignesSolutions[0] = {"2025\t     1000", "     9000", "     800\t     300", "     700\t     200"};
    EXPECT_EQ(LigneAnneeSolutionIFC(1), "2025,     1000,     800,     300,     700,     200,     9000,");
    EXPECT_EQ(LigneAnneeSolutionIFC(2), ",,,,");
    LibereTablesSolutionIFC();
}

TEST_F(EcritGraphesIFCTest, RowsAndChartsOfTheOpenCompanyReplaceEveryEarlierRun)
{
    ajouteSociete("00000");
    regles();
    // Departures in 2027, 2037 and, for the youngest, 2094: the table's 70 years.
    // Their own ages: the company's options leave them.
    ajoutePersonne({.code = "A", .naissance = "19630101", .entree = "19950101", .volontaire = 64, .manuel = "O"});
    ajoutePersonne({.code = "B", .naissance = "19700101", .entree = "20050101", .miseRetraite = 67, .manuel = "O"});
    ajoutePersonne({.code = "C", .naissance = "20240101", .entree = "20240101", .volontaire = 70, .manuel = "O"});
    // Category 0 is not valued, so D gets no row in IFC1.
    ajoutePersonne({.code = "D", .categorie = "0", .volontaire = 65});
    // Rows planted for another company must disappear as well. Number 71 lies beyond the 70 years
    // written, so overwriting rows by number would leave it behind.
    AjouteLigneInterfa("IFC1", "01000002", 1, 0, "another company's row");
    AjouteLigneInterfa("IFC2", "01000002", 71, 0, "another company's row");

    EcritGraphesIFC();
    std::vector<Ligne> salaries = lignes("IFC1");
    ASSERT_EQ(salaries.size(), 3u);
    const char* ordre[] = {"A", "B", "C"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(salaries[i].code, kSociete);
        EXPECT_EQ(salaries[i].numero1, "0000" + std::to_string(i + 1));
        EXPECT_EQ(salaries[i].numero2, "");
        EXPECT_EQ(salaries[i].texte.substr(0, 2), std::string(ordre[i]) + ",");
    }
    // The star marks the legal minimum, here the two months set by regles().
    EXPECT_NE(salaries[0].texte.find(",2027,* 2.00,"), std::string::npos) << salaries[0].texte;

    std::vector<Ligne> financement = lignes("IFC2");
    // One parameter row, one totals row and 70 years, 2025 to 2094. Parameters have both numbers
    // blank, totals only the second number, and years carry their rank in the first.
    ASSERT_EQ(financement.size(), 72u);
    EXPECT_EQ(financement[0].numero1 + financement[0].numero2, "");
    EXPECT_EQ(financement[0].texte, "         ,     ,     ,     ,     ,");
    EXPECT_EQ(financement[1].numero1 + "/" + financement[1].numero2, "/00001");
    EXPECT_EQ(financement[2].numero1, "00001");
    EXPECT_EQ(financement[2].texte.substr(0, 5), "2025,");
    EXPECT_EQ(financement[71].numero1, "00070");
    EXPECT_EQ(financement[71].texte.substr(0, 5), "2094,");
    for (const Ligne& l : financement)
        EXPECT_EQ(l.code, kSociete);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(boites.empty()) << boites.front();
    for (const std::string& fichier : {FichierGrapheIFC(), FichierGrapheSolutionsIFC()})
        EXPECT_TRUE(MetafileWindows::valide(MetafileWindows::charge(fichier).octets())) << fichier;
    // Arrays given back.
    EXPECT_EQ(TableauxIFC.capacite(), 0);
    EXPECT_TRUE(SolutionsIFC.LignesSolutions.empty());
    EXPECT_TRUE(AffichageSyntheseIFC);

    // Fewer persons: none of the first run's rows is left.
    supprimePersonne("C");
    supprimePersonne("B");
    EcritGraphesIFC();
    salaries = lignes("IFC1");
    ASSERT_EQ(salaries.size(), 1u);
    EXPECT_EQ(salaries[0].texte.substr(0, 2), "A,");
    financement = lignes("IFC2");
    // A leaves in 2027, so the years shrink to 2025, 2026 and 2027, after the parameter and totals
    // rows.
    ASSERT_EQ(financement.size(), 5u);
    EXPECT_EQ(financement[4].numero1, "00003");
    EXPECT_EQ(financement[4].texte.substr(0, 5), "2027,");

    // Nobody valued: no rows, two empty files.
    supprimePersonne("A");
    // D is still stored, so this covers a company that has persons but none to value. The chart
    // files must exist with no content, replacing the charts of the previous run.
    EcritGraphesIFC();
    EXPECT_TRUE(lignes("IFC1").empty());
    EXPECT_TRUE(lignes("IFC2").empty());
    for (const std::string& fichier : {FichierGrapheIFC(), FichierGrapheSolutionsIFC()}) {
        ASSERT_TRUE(fs::exists(fichier)) << fichier;
        EXPECT_EQ(fs::file_size(fichier), 0u) << fichier;
    }
}

} // namespace

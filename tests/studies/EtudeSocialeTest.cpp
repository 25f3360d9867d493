#include "ifc/IFCTestSupport.h"

#include "ifc/IndemniteDepart.h"
#include "ifc/RapportsPassifIFC.h"
#include "print/Grapheur.h"
#include "services/DictionnaireImpression.h"
#include "services/dossier/Interfa.h"
#include "studies/EtudeSociale.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kCle = "20260101000010";

// The prefix of counter n of the study key.
std::string prefixe(int n)
{
    std::string c = std::to_string(n);
    return kCle.substr(0, 9) + std::string(5 - c.size(), '0') + c;
}

class EtudeSocialeTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        // The IFC charts of the preparation go to the work folder.
        RepertoireTravail = travail_.path().string() + "/";
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        setGrapherProgram("/bin/true");
        ajouteSociete();
        InitVariables();
    }
    void TearDown() override
    {
        setGrapherProgram({});
        LibereVariables();
        IFCTest::TearDown();
    }

    TempDir travail_;

    static void options(const std::vector<std::string>& cochees, const std::vector<std::string>& nonCochees = {})
    {
        for (const auto& [motsClefs, drapeau] : {std::pair{cochees, "O"}, std::pair{nonCochees, "N"}})
            for (const std::string& m : motsClefs) {
                OPTIMP.clear();
                OPTIMP.setText(optimp::MOTCLEF, m);
                OPTIMP.setText(optimp::SELECTION, drapeau);
                ajoute("OPTIMP");
            }
    }
    static void rangee(const std::string& code, const std::string& texte)
    {
        AjouteLigneInterfa(std::string("III") + kSociete, code, 0, 0, texte);
    }

    // "CODE,counter" for each request of the run.
    static std::vector<std::string> requetes()
    {
        std::vector<std::string> v;
        PremiereImpression();
        for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante()) {
            const size_t virgule = l.find(',');
            v.push_back(l.substr(0, virgule + 1) + std::to_string(std::stoi(l.substr(virgule + 10))));
        }
        return v;
    }
    // The names written under a prefix.
    static std::vector<std::string> noms(const std::string& p)
    {
        std::vector<std::string> v;
        for (const std::string& l : LignesVariables())
            if (l.rfind(p, 0) == 0)
                v.push_back(l.substr(p.size(), l.find('=') - p.size()));
        std::sort(v.begin(), v.end());
        return v;
    }
};

// The company sections, the social divider, the employee retirement and the
// collective provident (whose simulated variant takes the counter after its
// prefix) each under a prefix of its own, in order.
TEST_F(EtudeSocialeTest, SectionsTakeConsecutivePrefixes)
{
    options({"EPAGEGARDE", "EENTREPRISE", "EHOMMES", "EFINANCES", "ESIG", "EEVALUATION", "EEVAHYP", "ECCA", "ECCAS",
             "EPERTEEXP", "EDOMMAGE", "EPAGESOCIAL", "ERETRAITEG3", "EPREVOYANG1", "EPREVOYANG1B", "EPREVOYANG1F",
             "EPREVOYANG2", "EPREVOYANG2C", "EPREVOYANG2I", "EBULPAIZ", "EBULPAIZ1", "EBULPAIZ3"},
            {"ERETRAITEG1", "EBULPAIZ2"});
    ImpEtudeSociale(kCle);
    EXPECT_EQ(requetes(), (std::vector<std::string>{"IWPPGARDE,11", "IWPIMPSOC,12", "IWPIMPHOM,13", "IWPIMPFIN,14", "IWPIMPEVA,15", "IWPIMPCCA,16", "IWPIMPPERT,17", "IWPSOCIAL,18", "IWPIMRETG,19", "IWIMPPREVG,21", "IWIMPPREVG,22", "IWIMPPREVG,24", "IWIMPPREVG,25", "IWETATCS,26", "IWETATCS,27"}));
    TrieVariables();
    for (int n : {12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24, 25, 26, 27}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(LitVariableCode(prefixe(n), "NOMSOCIETE"), "SOCIETE TEST");
    }
    // Nothing under the counters the provident documents skip.
    for (int n : {20, 23})
        EXPECT_TRUE(noms(prefixe(n)).empty()) << n;
    EXPECT_EQ(LitVariableCode(prefixe(26), "IWCODE"), LitVariableCode(prefixe(27), "IWCODE"));
    EXPECT_EQ(CategorieCourante, "2");
}

// A liability row with every chapter off queues nothing and takes no prefix:
// its document would print its divider page alone (it was queued with the
// eleven flags and the commitment preparer's values).
// So is a row whose indemnity and medal chapters have none of their
// categories: they list those categories' persons, and printed their titles
// alone.
TEST_F(EtudeSocialeTest, LiabilityRowWithEveryChapterOff)
{
    for (const char* passif : {"O,N,N,N,N,N,N,N,N,N,N,N,N,N,", "O,N,N,N,N,O,N,N,N,O,N,N,N,N,"}) {
        SCOPED_TRACE(passif);
        rangee("passif", passif);
        rangee("EIFCG3", "O,,O,");
        ImpEtudeSociale(kCle);
        EXPECT_EQ(requetes(), std::vector<std::string>{"IWPIFC2,11"});
        TrieVariables();
        EXPECT_EQ(LitVariableCode(prefixe(11), "IWCODE").substr(0, 2), "O,");
        EXPECT_TRUE(noms(prefixe(12)).empty());
        LibereVariables();
        InitVariables();
        SupprimeLignesInterfa("III");
    }
}

// The chapters of the liability row in the report's order, the company-tax
// chapter sixth; the IFC valuation row after it.
TEST_F(EtudeSocialeTest, LiabilityChaptersAndTheIfcValuation)
{
    // Items: tick, general, tax, table, turnover, indemnities, categories,
    // medals, medal categories, recapitulation, company tax.
    rangee("passif", "O,O,N,O,N,N,O,O,O,N,O,O,O,O,O,");
    rangee("EIFCG3", "O,,O,");
    ImpEtudeSociale(kCle);
    EXPECT_EQ(requetes(), (std::vector<std::string>{"IWPIFC,11", "IWPIFC2,12"}));
    TrieVariables();
    EXPECT_EQ(LitVariableCode(prefixe(11), "IWCODE"), "O,O,O,O,N,O,O,N,N,N,O");
    EXPECT_EQ(LitVariableCode(prefixe(12), "NOMSOCIETE"), "SOCIETE TEST");
}

// The study values the staff as the IFC windows do: a person added without
// departure ages leaves as the company's option says (here, with no option
// chosen, a voluntary departure at his full-pension age), not at his planned
// age of 65; a person whose ages were entered by hand keeps them.
TEST_F(EtudeSocialeTest, TheLiabilityValuesEachPersonAtTheCompanysOption)
{
    ajoutePersonne({.code = "N", .nom = "NOUVEAU", .naissance = "19880315", .entree = "20060901"});
    ajoutePersonne({.code = "M", .nom = "MAIN", .naissance = "19700101", .entree = "20050101", .volontaire = 63, .manuel = "O"});
    rangee("passif", "O,N,N,N,N,O,O,O,O,N,N,N,N,N,");
    ImpEtudeSociale(kCle);
    EXPECT_EQ(requetes(), std::vector<std::string>{"IWPIFC,11"});
    std::string annee;
    int16_t tauxPlein = 0;
    AgeRetraiteIFC("19880315", 0, "20060901", annee, tauxPlein);
    ASSERT_NE(tauxPlein, 65);
    ASSERT_TRUE(relitPersonne("N"));
    EXPECT_EQ(CLISOC.integer(clisoc::AgeDepartVolontaire), tauxPlein);
    EXPECT_EQ(CLISOC.integer(clisoc::AgeMiseRetraite), 0);
    ASSERT_TRUE(relitPersonne("M"));
    EXPECT_EQ(CLISOC.integer(clisoc::AgeDepartVolontaire), 63);
    EXPECT_EQ(CLISOC.integer(clisoc::AgeMiseRetraite), 0);
}

// Payslips: the simulated statements alone when only they are ticked; a
// cadre without statement row is named and skipped, the next one printed.
TEST_F(EtudeSocialeTest, PayslipStatementsByKind)
{
    ajoutePersonne({.code = "C1", .nom = "PREMIER", .categorie = "1"});
    ajoutePersonne({.code = "C2", .nom = "SECOND", .categorie = "1"});
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "2"});
    options({"EBULPAI1", "EBULPAI1E", "EBULPAI2", "EBULPAI2S"}, {"EBULPAI2E", "EBULPAI1S"});
    rangee("EBULPAI1", "C1,");
    rangee("EBULPAI1", "C2,");
    rangee("EBULPAI2", "N1,");
    AjouteLigneInterfa("BSEC2", "", 0, 0, "E,01,30000.00,100.00,");
    ImpEtudeSociale(kCle);
    EXPECT_EQ(requetes(), (std::vector<std::string>{"IWETATC,11", "IWETATC,12"}));
    TrieVariables();
    EXPECT_EQ(LitVariableCode(prefixe(11), "letype"), "Existant");
    EXPECT_EQ(LitVariableCode(prefixe(12), "letype"), "Simulé");
    EXPECT_EQ(CodePersonneCourante, "N1");
    const auto& log = gateway.log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("ERREUR,", 0) == 0 && l.find("C1") != std::string::npos; }),
              1);
}

// Person sections: one document per person row, with the person and the
// category set; nothing ticked, nothing queued.
TEST_F(EtudeSocialeTest, PersonRowsAndNothingTicked)
{
    ImpEtudeSociale(kCle);
    EXPECT_TRUE(requetes().empty());
    LibereVariables();
    InitVariables();

    // The provident document takes the category of the person's own row.
    ajoutePersonne({.code = "T1", .nom = "LIBERAL", .categorie = "0"});
    options({"ERETRAITEP2", "EPREVOYANP0", "EPERE"});
    rangee("ERETRAITEP2", "D1,");
    rangee("ERETRAITEP2", "D2,");
    rangee("EPREVOYANP0", "T1,");
    rangee("EPERE3", "P1,");
    ImpEtudeSociale(kCle);
    TrieVariables();
    // Retirement of D1 and D2, provident of T1 (category "0"), PERE of P1.
    for (int n : {11, 12, 13})
        EXPECT_EQ(LitVariableCode(prefixe(n), "NOMSOCIETE"), "SOCIETE TEST") << n;
    EXPECT_EQ(LitVariableCode(prefixe(14), "PERENO"), "1");
    // P1 has no row: no saving year, the default product's extra row alone.
    EXPECT_EQ(LitVariableCode(prefixe(14), "1PEREDUREE"), "1");
    EXPECT_TRUE(noms(prefixe(15)).empty());
    EXPECT_EQ(CodePersonneCourante, "T1");
    EXPECT_EQ(CategorieCourante, "0");
}

} // namespace

// The personal provident documents: one prefix per person ticked, each
// document of the person's own category, named after the company; a person
// of another category than "1" to "3" is self-employed, as the wizard lists
// him; a person whose switches are all off gets no document.
TEST_F(EtudeSocialeTest, PersonalProvidentDocuments)
{
    ajoutePersonne({.code = "T1", .nom = "LIBERAL", .categorie = "0"});
    ajoutePersonne({.code = "T9", .nom = "GERANT", .categorie = "9"});
    ajoutePersonne({.code = "S1", .nom = "SALARIE", .categorie = "1"});
    ajoutePersonne({.code = "S3", .nom = "OUVRIER", .categorie = "3"});
    options({"EPREVOYANP0", "EPREVOYANP1", "EPREVOYANP3", "EPREVOYANP0B", "EPREVOYANP3C"});
    rangee("EPREVOYANP0", "T1       LIBERAL");
    rangee("EPREVOYANP0", "T9       GERANT");
    rangee("EPREVOYANP1", "S1       SALARIE");
    rangee("EPREVOYANP3", "S3       OUVRIER");
    ImpEtudeSociale(kCle);
    EXPECT_EQ(requetes(), (std::vector<std::string>{"IWIMPPREVP0,11", "IWIMPPREVP0,12", "IWIMPPREVP,14"}));
    TrieVariables();
    for (int n : {11, 12, 14})
        EXPECT_EQ(LitVariableCode(prefixe(n), "NOMSOCIETE"), "SOCIETE TEST") << n;
    EXPECT_EQ(LitVariableCode(prefixe(11), "PREVOYNOM"), "Jean LIBERAL");
    EXPECT_EQ(LitVariableCode(prefixe(12), "PREVOYNOM"), "Jean GERANT");
    EXPECT_EQ(LitVariableCode(prefixe(12), "EPREVOYLG2"), "(existant)");
    EXPECT_EQ(LitVariableCode(prefixe(12), "IWCODE"), LitVariableCode(prefixe(11), "IWCODE"));
    EXPECT_EQ(LitVariableCode(prefixe(14), "SPREVLG1"), "Garanties personnelles");
    EXPECT_EQ(LitVariableCode(prefixe(14), "EPREVLG1"), "");
    EXPECT_EQ(LitVariableCode(prefixe(14), "IWCODE"), "O,O,O,N,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,");
}

// The benchmarks' generated company at a small size, through the valuation
// runs, checked person by person against the single-person path.

#include "IFCTestSupport.h"
#include "GenerateurSociete.h"

#include "ifc/ConventionsIFC.h"
#include "ifc/DonneesMedailles.h"
#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/ResultatsIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "payroll/EtatSalarie.h"
#include "services/Conversions.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace {

class SocieteGenereeTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        VideMedailles();
        generateur::GenereSociete(kPersonnes);
        HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    }
    void TearDown() override
    {
        VideMedailles();
        IFCTest::TearDown();
    }

    static constexpr int kPersonnes = 200;

    // Person code -> fingerprint line.
    static std::map<std::string, std::string> parCode(const std::string& empreinte)
    {
        std::map<std::string, std::string> m;
        std::istringstream in(empreinte);
        for (std::string l; std::getline(in, l);)
            m[l.substr(0, l.find('|'))] = l;
        return m;
    }

    // The persons valued: categories 1 to 3 but directors.
    static std::set<std::string> valorisables()
    {
        std::set<std::string> s;
        for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete); !HEnDehors();
             HLitSuivant("CLISOC", "CODSOCCLI"))
            if (!(CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1"))
                s.insert(CLISOC.text(clisoc::CODCLI));
        return s;
    }
};

TEST_F(SocieteGenereeTest, IFCRunMatchesThePersonByPersonPath)
{
    CalculeIFCSalaries();
    const std::set<std::string> attendus = valorisables();
    ASSERT_LT(attendus.size(), static_cast<size_t>(kPersonnes)); // some directors left out
    std::set<std::string> codes;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        EXPECT_TRUE(codes.insert(TableauxIFC[i].Code).second) << TableauxIFC[i].Code;
    EXPECT_EQ(codes, attendus);
    const std::string premier = generateur::EmpreinteIFC();

    int valorises = 0;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
        const EntreeIFC e = TableauxIFC[i];
        SCOPED_TRACE(e.Code);
        CodePersonneCourante = e.Code;
        ChargeSalarieIFC();
        ChargeConventionIFC(CLISOC.text(clisoc::CodeConvention));
        CalculeIndemniteDepart(AgeDepartSalarie());
        const int colonne = CLISOC.integer(clisoc::AgeMiseRetraite) > 0 ? 2 : 1;
        const ColonneIndemnite& c = ResultatIndemnite.Colonne[static_cast<size_t>(colonne)];
        EXPECT_EQ(e.AgeDepart, AgeDepartSalarie());
        if (e.Indemnite == 0 && e.NbMois == 0)
            continue; // listed: departure before the working year
        ++valorises;
        EXPECT_EQ(e.Indemnite, static_cast<float>(std::nearbyint(c.Montant.valeur())));
        EXPECT_EQ(e.Charges, static_cast<float>(std::nearbyint(c.Charges.valeur())));
        EXPECT_FLOAT_EQ(e.NbMois, static_cast<float>(c.NbMois.valeur()));
        // The run's factors, from the rates and survivors read once, are those
        // of the entry read from the company's row and the mortality rows.
        const long double indemnite = e.Indemnite;
        const long double actualisation = FacteurActualisation(i), survie = ProbaSurvie(i);
        const long double turnover = ProbaTurnover(i), prorata = ProrataAnciennete(i);
        EXPECT_EQ(e.ValeurActuelle, static_cast<float>(std::nearbyint(actualisation * (survie * (turnover * indemnite)))));
        EXPECT_EQ(e.Passif, static_cast<float>(std::nearbyint(actualisation * (survie * (turnover * (prorata * indemnite))))));
    }
    EXPECT_GT(valorises, kPersonnes / 2);

    // The person records written by the first run: the second gives the same.
    CalculeIFCSalaries();
    EXPECT_EQ(generateur::EmpreinteIFC(), premier);
}

// The run prepares the persons from the values its walk read and writes
// what it completed once, at its end: the rows it leaves are those that the
// single-person path, writing each person as it prepares it, leaves.
TEST_F(SocieteGenereeTest, TheRunWritesThePersonRowsThePersonByPersonPathWrites)
{
    using Lignes = std::map<int32_t, std::vector<uint8_t>>;
    const auto lignes = [] {
        Lignes l;
        for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete); !HEnDehors();
             HLitSuivant("CLISOC", "CODSOCCLI"))
            l[HNumEnr()] = CLISOC.save();
        return l;
    };
    const Lignes avant = lignes();
    CalculeIFCSalaries();
    ASSERT_GT(NbSalariesIFC, 0);
    const Lignes apresRun = lignes();
    int changees = 0;
    for (const auto& [numero, ligne] : avant)
        changees += apresRun.at(numero) != ligne;
    EXPECT_GT(changees, kPersonnes / 4);

    {
        TransactionHF remise;
        for (const auto& [numero, ligne] : avant) {
            HLit("CLISOC", numero);
            ASSERT_FALSE(HEnDehors());
            CLISOC.restore(ligne);
            HModifie("CLISOC");
        }
        ASSERT_TRUE(remise.valide());
    }
    ASSERT_EQ(lignes(), avant);
    VideAvertissementsIFC();
    for (const auto& [numero, ligne] : avant) {
        CLISOC.restore(ligne);
        if (CLISOC.text(clisoc::CATEGORIE) == "0"
            || (CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1"))
            continue;
        CodePersonneCourante = NettoieChaine(CLISOC.text(clisoc::CODCLI), 2);
        ChargeSalarieIFC();
        ASSERT_FALSE(EcritureSalarieIFCEchouee());
    }
    VideAvertissementsIFC();
    const Lignes apresSeul = lignes();
    for (const auto& [numero, ligne] : apresRun) {
        SCOPED_TRACE(numero);
        EXPECT_EQ(apresSeul.at(numero), ligne);
    }
}

// The results window shows the names and hand-entered marks of the persons
// as the valuation read them: the same lines as when it reads each person's
// row (entries made otherwise).
TEST_F(SocieteGenereeTest, TheResultsWindowShowsWhatThePersonRowsHold)
{
    // Some persons entered by hand, a blank name, a name with accents and
    // inner blanks.
    int n = 0;
    {
        TransactionHF unite;
        for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete); !HEnDehors();
             HLitSuivant("CLISOC", "CODSOCCLI"), ++n) {
            if (n % 7 == 0)
                CLISOC.setText(clisoc::IFCMANUEL, "O");
            else if (n % 11 == 0)
                CLISOC.setText(clisoc::NOM, "");
            else if (n % 13 == 0)
                CLISOC.setText(clisoc::NOM, " DE  LA   FORÊT ");
            else
                continue;
            HModifie("CLISOC");
        }
        ASSERT_TRUE(unite.valide());
    }
    AffichageSyntheseIFC = false;
    QualitesRetenues = {"", "O", "O", "O"};
    CalculeIFCSalaries();
    ASSERT_GT(NbSalariesIFC, kPersonnes / 2);
    const auto lignes = [&] {
        installWindowRuntime(nullptr);
        ScriptedRuntime& r = installeScript("answer ESC\n", data.path(),
                                            std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        ExecuteWinDev("OUVRE,IFC2_IFC");
        std::string reponse;
        AfficheResultatsIFC(reponse);
        std::vector<std::string> l;
        std::copy_if(r.log().begin(), r.log().end(), std::back_inserter(l), [](const std::string& c) {
            return c.rfind("Table,Ajoute,TABLE1=", 0) == 0 || c.rfind("ECRAN,SELECTION,+,LIB", 0) == 0;
        });
        return l;
    };
    const std::vector<std::string> lues = lignes();
    ASSERT_EQ(std::count_if(lues.begin(), lues.end(), [](const std::string& c) { return c[0] == 'T'; }), NbSalariesIFC);
    EXPECT_GT(std::count(lues.begin(), lues.end(), "ECRAN,SELECTION,+,LIB1MANUEL"), 0);
    EXPECT_NE(std::find_if(lues.begin(), lues.end(), [](const std::string& c) { return c.find("DE  LA   FORÊT") != std::string::npos; }),
              lues.end());
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        TableauxIFC[i].PersonneLue = false;
    EXPECT_EQ(lignes(), lues);
    installWindowRuntime(nullptr);
}

// What the run takes for the statement's read of each person (whether the
// row its code finds is an executive director's) is what that read finds,
// on the generated company with rows that share a key or fold alike: a
// person whose key's first row is a director's, "abc12"/"ABC12" read in that
// order, a code with a blank before it.
TEST_F(SocieteGenereeTest, TheRunsManagerFlagsAreWhatTheStatementsReadFinds)
{
    const auto ajoute = [](const std::string& code, const std::string& categorie, const std::string& dirigeant) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, generateur::kSociete);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::Dirigeant, dirigeant);
        HAjoute("CLISOC");
    };
    // The tenth person becomes a director of category 1; its twin, added
    // after it, is not.
    HLitPremier("CLISOC", "CODSOCCLI");
    for (int i = 0; i < 10; ++i)
        HLitSuivant("CLISOC", "CODSOCCLI");
    ASSERT_FALSE(HEnDehors());
    const std::string jumeau = CLISOC.text(clisoc::CODCLI);
    CLISOC.setText(clisoc::CATEGORIE, "1");
    CLISOC.setText(clisoc::Dirigeant, "1");
    HModifie("CLISOC");
    ajoute(jumeau, "2", "0");
    ajoute("abc12", "1", "1");
    ajoute("ABC12", "2", "0");
    ajoute(" 77", "2", "0");
    CodeSocieteCourante = generateur::kSociete;

    DirigeantsParCle lignes(generateur::kSociete);
    struct Lue {
        std::string cle, code;
    };
    std::vector<Lue> lues;
    for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == generateur::kSociete; HLitSuivant("CLISOC", "CODSOCCLI")) {
        lignes.lue(CLISOC.keyText(1), CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1");
        lues.push_back({CLISOC.keyText(1), NettoieChaine(CLISOC.text(clisoc::CODCLI), 2)});
    }
    int dits = 0, dirigeants = 0;
    for (const Lue& l : lues) {
        SCOPED_TRACE(l.code);
        const std::string cle = CleEtatPersonne(l.code);
        const std::optional<bool> rapide = lignes.dirigeant(l.cle, cle);
        if (!rapide)
            continue;
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        const bool trouve = !HEnDehors() && CLISOC.keyText(1) == cle;
        EXPECT_EQ(*rapide, trouve && CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1");
        ++dits;
        dirigeants += *rapide;
    }
    EXPECT_GT(dits, kPersonnes / 2);
    EXPECT_GE(dirigeants, 3); // the generated directors, the twin's, "abc12"
    EXPECT_FALSE(lignes.dirigeant(lues.front().cle, lues.back().cle).has_value());
    // A key other than ASCII read: nothing told from then on.
    lignes.lue("\xC3\x89" + lues.front().cle, false);
    EXPECT_FALSE(lignes.dirigeant(lues.front().cle, lues.front().cle).has_value());
    EXPECT_FALSE(DirigeantsParCle("A1000001").dirigeant(lues.front().cle, lues.front().cle).has_value());
}

TEST_F(SocieteGenereeTest, MedalRunMatchesThePersonByPersonPath)
{
    CopieParametresMedailles();
    CalculeMedaillesSalaries();
    ASSERT_GT(NbSalariesMedailles, kPersonnes / 2);
    const auto tous = parCode(generateur::EmpreinteMedailles());
    for (const std::string& code : valorisables()) {
        SCOPED_TRACE(code);
        CodePersonneCourante = code;
        ChargeSalarieIFC();
        int32_t n = 0;
        NbSalariesMedailles = 0;
        MedaillesSalaries.clear();
        CalculeMedaillesSalarie(n);
        NbSalariesMedailles = n;
        const auto seul = parCode(generateur::EmpreinteMedailles());
        const auto trouve = tous.find(code);
        if (n == 0) {
            EXPECT_EQ(trouve, tous.end());
            continue;
        }
        ASSERT_NE(trouve, tous.end());
        EXPECT_EQ(seul.at(code), trouve->second);
    }
}

} // namespace

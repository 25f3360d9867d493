/*
 * Compares a contribution by class and several points functions with worked figures, many of them
 * at the edge of a band, a floor or a cap. The contribution is tested without a fixture; the other
 * tests use one with two PLAFSECU ceilings, of which 46368 applies. An income passed as 0 makes
 * the functions fall back on the declared one, from REVENUS for a private client or from CLISOC
 * for a person of the company. PointsRetraiteTNS_3 instead takes a longer key that ends in a start
 * date and leads to a PERIOCLI row.
 */
#include "pensions/PointsTNS.h"

#include "PensionsTestSupport.h"
#include "services/tables/Champs.h"

#include <vector>

namespace {

const std::string kPersonne = "010000051";
const std::string kSociete = "01000001";
constexpr double kPass = 46368;

TEST(PointsTNS, ComplementaryContributionByClass)
{
    struct Cas {
        const char* classe;
        float revenu;
        double cotisation;
    };
    // Classes beyond the ends count as the nearest one, so "0" is 1 and "7" is 6, but an empty
    // class gives 0 even with an income.
    const std::vector<Cas> cas = {
        {"0", 50000, 2959.66406}, // class 1: a whole band, then part of the second
        {"7", 300000, 28692.2247}, // class 6: the five bands, nothing above 212535
        {"1", 212535, 23548.878},
        {"2", 100000, 8896.709},
        {"3", 20000, 1200},
        {"A", 1000, 60}, // sorts after "6"
        {" 4", 20000, 1200},
        {"1", 0, 0},
        {"1", -5, 0},
        {"", 50000, 0},
        {"9", -1, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string("class \"") + c.classe + "\", " + std::to_string(c.revenu));
        EXPECT_NEAR(CotisationComplementaireClasse(c.classe, c.revenu), c.cotisation, 2e-3);
    }
}

class PointsTNSTest : public PensionsTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        // The ceilings below stop at 2024, so the latest of them serves for this 2025 date.
        DateTravail = "20250601";
        ajoutePlafond("2023", 43992);
        ajoutePlafond("2024", kPass);
    }
};

// PointsRetraiteTNS_1 is proportional up to 3.5 ceilings, so 200000 gives the 10.000227 of 162288.
// PointsRetraiteTNS_5 has a floor: 20000 would give 5.66 in proportion to 30000, but yields 8.
TEST_F(PointsTNSTest, PointsFromAnExplicitIncome)
{
    using Points = float (*)(const std::string&, float, float);
    struct Cas {
        const char* nom;
        Points fonction;
        // Added to the income before the scale applies: 6368 + 40000 reaches the ceiling and gives
        // its 530.
        float supplement;
        float revenu;
        double points;
    };
    // From the ceiling up, the base gives 525 + 25 × income / 231840, at most 550: 46368 gives 525
    // + 5. One euro less gives 525 × 46367 / 46368, without the second part. 46367.6 is rounded
    // when compared with the ceiling but not in the formula, hence 525 + 4.99996.
    const std::vector<Cas> cas = {
        {"base at PASS", PointsRegimeBaseTNS, 0, 46368, 530},
        {"base from an additional income", PointsRegimeBaseTNS, 6368, 40000, 530},
        {"base just under PASS", PointsRegimeBaseTNS, 0, 46367, 524.98868},
        {"base rounded up to PASS", PointsRegimeBaseTNS, 0, 46367.6f, 529.99996},
        {"base at 5 PASS", PointsRegimeBaseTNS, 0, 231840, 550},
        {"base above 5 PASS", PointsRegimeBaseTNS, 0, 400000, 550},
        {"1", PointsRetraiteTNS_1, 0, 25000, 1.5405063},
        {"1 capped", PointsRetraiteTNS_1, 0, 200000, 10.000227},
        {"1 negative", PointsRetraiteTNS_1, 0, -100, 0},
        {"4 lower bound inclusive", PointsRetraiteTNS_4, 0, 26580, 72},
        {"4 below it", PointsRetraiteTNS_4, 0, 26579, 36},
        {"4 under 1", PointsRetraiteTNS_4, 0, 0.5f, 0},
        {"4 last bracket", PointsRetraiteTNS_4, 0, 5000000, 468},
        {"7 first bracket", PointsRetraiteTNS_7, 0, 1, 48},
        {"7 second bracket", PointsRetraiteTNS_7, 0, 16190, 180},
        {"5", PointsRetraiteTNS_5, 0, 30000, 8.4934948},
        {"5 capped", PointsRetraiteTNS_5, 0, 500000, 30},
        {"5 small", PointsRetraiteTNS_5, 0, 20000, 8},
        {"6", PointsRetraiteTNS_6, 0, 100000, 15.819373},
        {"6 under PASS", PointsRetraiteTNS_6, 0, 40000, 6},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_NEAR(c.fonction(kPersonne, c.supplement, c.revenu), c.points, 1e-3);
    }
}

TEST_F(PointsTNSTest, NoCeilingGivesNoPoints)
{
    // HSupprime removes the record made current by the search, so each deletion needs its own
    // search first.
    HLitRecherche("PLAFSECU", "ANNEE", "2023");
    HSupprime("PLAFSECU");
    HLitRecherche("PLAFSECU", "ANNEE", "2024");
    HSupprime("PLAFSECU");
    EXPECT_EQ(PointsRegimeBaseTNS(kPersonne, 0, 46368), 0);
    EXPECT_EQ(PointsRegimeBaseTNS(kPersonne, 0, 0), 0);

    const std::string avant2004 = kPersonne + kSociete + "01000" + "19950101";
    const std::string depuis2010 = kPersonne + kSociete + "01000" + "20100101";
    ajoutePeriode(kPersonne, kSociete, "01000", "19950101", "20001231");
    ajoutePeriode(kPersonne, kSociete, "01000", "20100101", "20200630");
    EXPECT_EQ(PointsRetraiteTNS_3(depuis2010, 0, 60000), 0);
    // Quarters before 2004 do not depend on the ceiling.
    EXPECT_EQ(PointsRetraiteTNS_3(avant2004, 0, 60000), 2300);
}

TEST_F(PointsTNSTest, PointsOfAPeriod)
{
    struct Cas {
        const char* debut;
        const char* fin;
        float revenu;
        double points;
    };
    // The second case is 16 × 100 + 4 × 525 × 30000 / 39412.8. The third is 5 × (525 + 25 ×
    // 20587.2 / 192427.2) = 2638.3734 up to 2015, then 5 × (525 + 25 × 60000 / 231840) =
    // 2657.3499; the months of 2020 add nothing.
    const std::vector<Cas> cas = {
        {"19950101", "20001231", 1, 2300}, // 71 months: 23 whole quarters, whatever the income
        {"20000101", "20081231", 30000, 3198.4655}, // 16 quarters, then 4 whole years under 0.85 PASS
        {"20100101", "20200630", 60000, 5295.7233}, // 5 years to 2015, 5 years to 1 January 2020
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.debut);
        ajoutePeriode(kPersonne, kSociete, "01000", c.debut, c.fin);
        const std::string cle = kPersonne + kSociete + "01000" + c.debut;
        EXPECT_NEAR(PointsRetraiteTNS_3(cle, 0, c.revenu), c.points, 2e-3);
        // The function must leave PERIOCLI on the period it computed.
        EXPECT_EQ(PERIOCLI.text(periocli::DEBUT), c.debut);
    }
    // This date lies inside the first period but starts none; neither that row nor the next in key
    // order may be used.
    EXPECT_EQ(PointsRetraiteTNS_3(kPersonne + kSociete + "01000" + "19990101", 0, 60000), 0); // no such period
}

TEST_F(PointsTNSTest, DeclaredIncomeOfAPrivateClient)
{
    CLIENT.clear();
    CLIENT.setText(client::NUMCOMMER, "01");
    CLIENT.setText(client::NUMCLI, "000007");
    CLIENT.setText(client::TYPECLI, "1");
    ajoute(CLIENT);
    auto revenu = [&](const std::string& code, const std::string& sequence, float montant, const std::string& statut) {
        REVENUS.clear();
        REVENUS.setText(revenus::CODCLI, "010000071");
        REVENUS.setText(revenus::CODE, code);
        REVENUS.setText(revenus::SEQUENCE, sequence);
        REVENUS.setReal(revenus::MONTANT, montant);
        REVENUS.setText(revenus::STATUT, statut);
        ajoute(REVENUS);
    };
    revenu("40001", "001", 99999, "");
    revenu("40014", "002", 5000, "");
    revenu("40015", "003", 10000, "V"); // passed over
    revenu("40017", "004", 20000, "");

    EXPECT_NEAR(PointsRetraiteTNS_1("010000071", 0, 0), 1.5405063, 1e-5); // 40014 + 40017
    PROFCLI.clear();
    // Set in the buffer only, with no row added, so the class reaches PointsRetraiteTNS_9 through
    // PROFCLI as left in memory.
    PROFCLI.setText(profcli::CLASSE, "1");
    EXPECT_NEAR(PointsRetraiteTNS_9("010000071", 0, 0), 86.286288, 1e-4); // 40017 only
}

TEST_F(PointsTNSTest, DeclaredIncomeOfAPersonOfTheCompany)
{
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, kPersonne);
    CLISOC.setText(clisoc::CODSOC, kSociete);
    CLISOC.setText(clisoc::CATEGORIE, "0");
    CLISOC.setReal(clisoc::Salaire, 60000); // a director's pay
    ajoute(CLISOC);
    // The calls below pass the person alone, so the company has to come from this global.
    CodeSocieteCourante = kSociete;
    // In proportion to the 25000 case: 1.5405063 × 60000 / 25000.
    EXPECT_NEAR(PointsRetraiteTNS_1(kPersonne, 0, 0), 3.697215, 1e-5);
    EXPECT_NEAR(PointsRetraiteTNS_1(kPersonne, 0, 25000), 1.5405063, 1e-5); // the explicit income wins
}

} // namespace

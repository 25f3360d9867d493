/*
 * Checks the projection of a PERE plan, from yearly payments to yearly annuities, against figures
 * worked by hand or from the mortality table. A test writes its person row, then
 * PrepareSimulationPERE gathers the inputs into a SimulationPERE and ProjectionPERE fills its
 * saving and payment rows. Ages and years depend on the working date fixed by the fixture.
 * Reinvestment mode 1 reinvests nothing, 2 keeps the reinvested savings as a growing capital and 3
 * turns them into an annuity.
 */
#include "studies/ProjectionPERE.h"

#include "pensions/ConversionRente.h"
#include "pensions/TableMortalite.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/dossier/ShellTestSupport.h"

#include <cstring>
#include <string>

namespace {

const std::string kSociete = "01000001";

class ProjectionPERETest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        // The day before the default person turns 60: one day later the age, and with it the
        // number of saving years, would change.
        DateTravail = "20190630";
        CodeSocieteCourante = kSociete;
    }

    struct Personne {
        std::string code = "P1";
        std::string naissance = "19590701"; // 59 at the working date
        int16_t ageRetraite = 61;
        std::string situation = "C";
        std::string conjoint = "";
        float tauxMarginal = 0.3f;
        float versement = 1000;
    };

    static void personne(const Personne& p)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, p.code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::DateNaiss, p.naissance);
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, p.ageRetraite);
        CLISOC.setText(clisoc::SituationFamille, p.situation);
        CLISOC.setText(clisoc::ConjointNaissance, p.conjoint);
        CLISOC.setReal(clisoc::TrancheImpot, p.tauxMarginal);
        CLISOC.setReal(clisoc::CotisationPERE, p.versement);
        ajoute(CLISOC);
    }

    static ProduitPERE produit(uint8_t mode)
    {
        ProduitPERE p;
        p.ModeReinvestissement = mode;
        return p;
    }

    // Preparation comes first because it sets the inputs the projection reads; nullopt means no
    // contribution ceiling. The person is P1, so personne() must have stored that code.
    SimulationPERE projette(uint8_t mode)
    {
        SimulationPERE s = PrepareSimulationPERE(produit(mode), "P1", std::nullopt);
        ProjectionPERE(s, mortalite_);
        return s;
    }

    TableMortaliteLue mortalite_;
};

// Two saving years, at 59 and 60, then an extra row, because each year's tax saving is reinvested
// the year after.
TEST_F(ProjectionPERETest, SavingRowsWithTheTaxSavingReinvested)
{
    personne({});
    const SimulationPERE s = projette(2);
    ASSERT_EQ(s.DureeVersements, 2);
    ASSERT_EQ(s.versements.size(), 3u);
    const VersementPERE& a = s.versements[0];
    EXPECT_EQ(a.annee, "2019");
    EXPECT_EQ(a.age, 59);
    EXPECT_FLOAT_EQ(a.versement, 1000);
    // The 5 % fee leaves 950, whose 30 % tax saving is 285, so the real cost is 1000 - 285; the
    // 950 then earns 5 %.
    EXPECT_FLOAT_EQ(a.cotisationNette, 950);
    EXPECT_FLOAT_EQ(a.economieImpot, 285);
    EXPECT_FLOAT_EQ(a.coutReel, 715);
    EXPECT_FLOAT_EQ(a.epargne, 997.5);
    EXPECT_EQ(a.reinvestissement, 0);
    EXPECT_EQ(a.epargneReinvestie, 0);
    const VersementPERE& b = s.versements[1];
    // (997.5 + 950) * 1.05. Against the 2000 paid in before fees, this leaves the gain of 44.875
    // levied below.
    EXPECT_FLOAT_EQ(b.epargne, 2044.875);
    // Row 1's tax saving, paid in a year late: 285 less 5 % is 270.75, and a year at 5 % makes
    // 284.2875.
    EXPECT_FLOAT_EQ(b.reinvestissement, 285);
    EXPECT_FLOAT_EQ(b.reinvestissementNet, 270.75);
    EXPECT_NEAR(b.epargneReinvestie, 284.2875, 1e-3);
    // Row N + 1: the last year's saving alone.
    const VersementPERE& c = s.versements[2];
    EXPECT_EQ(c.annee, "2021");
    EXPECT_EQ(c.age, 61);
    EXPECT_EQ(c.versement, 0);
    EXPECT_EQ(c.epargne, 0);
    EXPECT_FLOAT_EQ(c.reinvestissement, 285);
    // (284.2875 + 270.75) * 1.05.
    EXPECT_NEAR(c.epargneReinvestie, 582.789, 1e-3);
    // Levies of 17.2 % on the plan's gain.
    EXPECT_NEAR(s.CapitalNetRetraite, 2044.875 - 44.875 * 0.172, 1e-2);
    EXPECT_GT(s.EpargneReinvestieNette, 0);
    EXPECT_LT(s.EpargneReinvestieNette, c.epargneReinvestie);
}

// Retiring at 69 from age 59 gives ten rows, 2019 to 2028; mode 1 has no row N + 1, as there is no
// late tax saving to place.
TEST_F(ProjectionPERETest, WithoutReinvestmentTheReinvestmentColumnsStayEmpty)
{
    personne({.ageRetraite = 69});
    const SimulationPERE s = projette(1);
    ASSERT_EQ(s.versements.size(), 10u);
    for (const VersementPERE& v : s.versements) {
        EXPECT_EQ(v.reinvestissement, 0);
        EXPECT_EQ(v.epargneReinvestie, 0);
        EXPECT_FLOAT_EQ(v.versement, 1000);
    }
    EXPECT_EQ(s.versements.back().annee, "2028");
    EXPECT_EQ(s.EpargneReinvestieNette, 0);
    for (const RentePERE& r : s.rentes) {
        EXPECT_EQ(r.capitalReinvesti, 0);
        EXPECT_EQ(r.renteReinvestissement, 0);
    }
}

// Saving rows number the retirement age less the current age, not below zero, plus one in modes 2
// and 3: 65 - 59 + 1 = 7. Payment rows number 100 less the retirement age, so 35 for 65.
TEST_F(ProjectionPERETest, RowCountsByRetirementAge)
{
    struct Cas {
        std::string naissance;
        int16_t retraite;
        uint8_t mode;
        size_t versements, rentes;
        std::string derniereAnnee;
    };
    // Retirement age not above the age: no saving year; modes 2 and 3 keep
    // row 1 with the year and zeros. Age 40 pays 60 years.
    for (const Cas& c : {Cas{"19590701", 59, 2, 1, 41, "2059"}, Cas{"19590701", 50, 1, 0, 50, "2059"},
                         Cas{"19590701", 65, 3, 7, 35, "2059"}, Cas{"19790101", 40, 1, 0, 60, "2079"},
                         Cas{"19590701", 100, 1, 41, 0, ""}}) {
        CLISOC.clear();
        // Each case stores P1 anew, so the previous row must go first. The loop rereads the first
        // row after each deletion until none is left.
        for (HLitPremier("CLISOC", "CODCLISOC"); !HEnDehors(); HLitPremier("CLISOC", "CODCLISOC"))
            HSupprime("CLISOC");
        personne({.naissance = c.naissance, .ageRetraite = c.retraite});
        const SimulationPERE s = projette(c.mode);
        SCOPED_TRACE(c.retraite);
        ASSERT_EQ(s.versements.size(), c.versements);
        ASSERT_EQ(s.rentes.size(), c.rentes);
        // Empty where retirement at 100 leaves no payment row, on which back() would be undefined.
        if (!c.derniereAnnee.empty()) {
            EXPECT_EQ(s.rentes.back().annee, c.derniereAnnee);
        }
        if (c.versements == 1) {
            EXPECT_EQ(s.versements[0].annee, "2019");
            EXPECT_EQ(s.versements[0].epargneReinvestie, 0);
            EXPECT_EQ(s.CapitalNetRetraite, 0);
            EXPECT_EQ(s.rentes[0].renteBrute, 0);
        }
    }
}

// The spouse's date of birth is stored from the start, so the change of status alone brings the
// reversion in. Options 1, 2 and 3 give 0, 60 and 100 %.
TEST_F(ProjectionPERETest, ReversionOnlyForAMarriedPerson)
{
    ProduitPERE p;
    p.OptionReversion = 3;
    personne({.situation = "C", .conjoint = "19620701"});
    EXPECT_EQ(PrepareSimulationPERE(p, "P1", std::nullopt).TauxReversion, 0);

    HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine("P1", 9) + kSociete);
    CLISOC.setText(clisoc::SituationFamille, "M");
    HModifie("CLISOC");
    const SimulationPERE s = PrepareSimulationPERE(p, "P1", std::nullopt);
    EXPECT_EQ(s.TauxReversion, 100);
    EXPECT_EQ(s.EcartAgeConjoint, 3);
    p.OptionReversion = 2;
    EXPECT_EQ(PrepareSimulationPERE(p, "P1", std::nullopt).TauxReversion, 60);
    p.OptionReversion = 1;
    EXPECT_EQ(PrepareSimulationPERE(p, "P1", std::nullopt).TauxReversion, 0);
    // No person row: nothing of the previous one.
    const SimulationPERE vide = PrepareSimulationPERE(p, "P9", std::nullopt);
    EXPECT_EQ(vide.DureeVersements, 0);
    EXPECT_EQ(vide.TauxMarginal, 0);
    EXPECT_EQ(vide.VersementAnnuel, 0);
}

// With "N" the 5000 is cut to the ceiling, and a zero or negative ceiling allows nothing; with "O"
// or no ceiling it passes whole.
TEST_F(ProjectionPERETest, ContributionHeldToItsCeiling)
{
    personne({.versement = 5000});
    struct Cas {
        std::string depassement;
        std::optional<float> plafond;
        float versement;
    };
    for (const Cas& c : {Cas{"N", 3000.f, 3000}, Cas{"N", 6000.f, 5000}, Cas{"N", 0.f, 0}, Cas{"N", -10.f, 0},
                         Cas{"O", 3000.f, 5000}, Cas{"N", std::nullopt, 5000}}) {
        ProduitPERE p;
        p.DepassementPlafond = c.depassement;
        const SimulationPERE s = PrepareSimulationPERE(p, "P1", c.plafond);
        EXPECT_EQ(s.VersementAnnuel, c.versement) << c.depassement << " " << c.plafond.value_or(-1);
        // The ceiling is reported as given: -10 stays -10 while the payment is 0. No ceiling reads
        // as 0.
        EXPECT_EQ(s.PlafondVersement, c.plafond.value_or(0));
    }
}

TEST_F(ProjectionPERETest, PaymentRowsFromRetirementToAge100)
{
    // Born 1 July 1959, retiring at 65 after 6 saving years, single.
    personne({.ageRetraite = 65});
    for (uint8_t mode : {2, 3}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const SimulationPERE s = projette(mode);
        ASSERT_EQ(s.versements.size(), 7u);
        ASSERT_EQ(s.rentes.size(), 35u);
        const float u1 = static_cast<float>(TauxConversionRente(mortalite_.table(), 0, 2, 1, 65, 1959, 0));
        const float u2 = static_cast<float>(TauxConversionRente(mortalite_.table(), 0, 2, 1, 66, 1959, 0));
        ASSERT_GT(u1, 0);
        const RentePERE& a = s.rentes[0];
        EXPECT_EQ(a.annee, "2025");
        EXPECT_EQ(a.age, 65);
        EXPECT_FLOAT_EQ(a.renteBrute, s.CapitalNetRetraite * u1);
        // 80 % of the annuity is taxable, at the 30 % marginal rate.
        EXPECT_FLOAT_EQ(a.impot, 0.8f * a.renteBrute * 0.3f);
        EXPECT_FLOAT_EQ(a.renteNette, a.renteBrute - a.impot);
        // The reinvested savings still earn through 2025, the year of the first payment row, so
        // they appear from the second row on.
        EXPECT_EQ(a.capitalReinvesti, 0);
        EXPECT_EQ(a.renteReinvestissement, 0);
        const RentePERE& b = s.rentes[1];
        EXPECT_FLOAT_EQ(b.renteBrute, 1.04f * a.renteBrute);
        EXPECT_FLOAT_EQ(b.cumulRentesNettes, a.renteNette + b.renteNette);
        const RentePERE& c = s.rentes[2];
        // Mode 2 carries the savings on as capital growing 5 % a year; mode 3 converts their net
        // amount once, at 66, and that annuity then rises 4 % a year.
        if (mode == 2) {
            EXPECT_FLOAT_EQ(b.capitalReinvesti, s.versements.back().epargneReinvestie);
            EXPECT_FLOAT_EQ(c.capitalReinvesti, 1.05f * b.capitalReinvesti);
            EXPECT_LT(c.capitalReinvestiNet, c.capitalReinvesti);
            EXPECT_EQ(b.renteReinvestissement, 0);
        } else {
            // Taxable fraction at 66: 0.4; income tax 0.3 plus 17.2 % levies.
            EXPECT_FLOAT_EQ(b.renteReinvestissement, s.EpargneReinvestieNette * u2);
            EXPECT_FLOAT_EQ(b.partImposable, 0.4f * b.renteReinvestissement);
            EXPECT_NEAR(b.tauxPrelevements, 0.472, 1e-6);
            EXPECT_FLOAT_EQ(b.renteReinvestissementNette, b.renteReinvestissement - b.impotsPrelevements);
            EXPECT_FLOAT_EQ(c.renteReinvestissement, 1.04f * b.renteReinvestissement);
            EXPECT_FLOAT_EQ(c.cumulRentesReinvestissement,
                            b.renteReinvestissementNette + c.renteReinvestissementNette);
            EXPECT_EQ(c.capitalReinvesti, 0);
        }
        EXPECT_EQ(s.rentes.back().annee, "2059"); // the year he turns 100
    }
}

// Without a product row the defaults apply. The stored row then differs from each default checked,
// so a field left unread would show.
TEST_F(ProjectionPERETest, TheProductRowOrItsDefaults)
{
    ProduitPERE d = LitProduitPERE();
    EXPECT_FLOAT_EQ(d.TauxFrais, 0.05f);
    EXPECT_FLOAT_EQ(d.TauxRendement, 0.05f);
    EXPECT_EQ(d.ModeReinvestissement, 2);
    EXPECT_EQ(d.DepassementPlafond, "N");
    EXPECT_FLOAT_EQ(d.TauxRevalorisation, 0.04f);
    EXPECT_EQ(d.OptionReversion, 2);

    PRODUITS.clear();
    PRODUITS.setText(produits::CODPROD, "PERE SIM");
    PRODUITS.setText(produits::CODSOC, kSociete);
    PRODUITS.setText(produits::SEQUENCE, "000");
    // The plan's settings are packed into bytes 64 to 79 of the record and written in place before
    // ajoute stores it. The floats are copied bytewise, as offset 75 is not aligned for one.
    uint8_t* o = PRODUITS.data();
    const float frais = 0.02f, rendement = 0.03f, revalorisation = 0.01f;
    std::memcpy(o + 64, &frais, 4);
    std::memcpy(o + 68, &rendement, 4);
    o[72] = 3;
    o[73] = 1;
    o[74] = 'O';
    std::memcpy(o + 75, &revalorisation, 4);
    o[79] = 1;
    ajoute(PRODUITS);
    ASSERT_EQ(CleProduitPERE().size(), 28u);
    const ProduitPERE p = LitProduitPERE();
    EXPECT_FLOAT_EQ(p.TauxFrais, 0.02f);
    EXPECT_FLOAT_EQ(p.TauxRendement, 0.03f);
    EXPECT_EQ(p.ModeReinvestissement, 3);
    EXPECT_EQ(p.DepassementPlafond, "O");
    EXPECT_FLOAT_EQ(p.TauxRevalorisation, 0.01f);
    EXPECT_EQ(p.OptionReversion, 1);
}

} // namespace

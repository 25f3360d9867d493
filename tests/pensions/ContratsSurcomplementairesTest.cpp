/*
 * Checks the loaders of article 82 and article 83 contracts against a capital and six annuities
 * worked out in the tests themselves. The fixture stores one person and a spouse's birth date,
 * contrat() writes a premium row through the global RETSURCO buffer, a loader runs, and relit()
 * reads the row back so that the assertions see stored values. The record buffers are shared, so a
 * lookup decides what the following assertions read.
 */
#include "pensions/ContratsSurcomplementaires.h"

#include "PensionsTestSupport.h"
#include "pensions/ConversionRente.h"
#include "services/ContexteDossier.h"
#include "services/dossier/TablesLegales.h"

#include <array>
#include <string>

namespace {

const std::string kSociete = "01000001";
const std::string kPersonne = "P1";

class ContratsSurcomplementairesTest : public PensionsTest {
protected:
    void SetUp() override
    {
        PensionsTest::SetUp();
        DateTravail = "20260101";
        CodeSocieteCourante = kSociete;
        // Born 1964, retiring at 65 in 2029: three premiums, 2026 to 2028.
        ajoutePersonne(kPersonne, kSociete, "19640101", 65);
        CLISOC.setText(clisoc::ConjointNaissance, "19660101");
        HModifie("CLISOC");
    }

    TableMortaliteLue mortalite_;

    // The buffer is cleared first so that no field of an earlier contract, such as a computed
    // capital, is carried into the new row. The sequence is fixed, so a test tells its contracts
    // apart by rubric.
    static void contrat(const std::string& rubrique, float prime, float taux, const std::string& code)
    {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, kSociete);
        RETSURCO.setText(retsurco::CODCLI, kPersonne);
        RETSURCO.setText(retsurco::RUBRIQUE, rubrique);
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, prime);
        RETSURCO.setReal(retsurco::TAUXREVALO, taux);
        RETSURCO.setText(retsurco::CODETAUXOPTION, code);
        ajoute(RETSURCO);
    }

    static bool relit(const std::string& rubrique)
    {
        // The search may stop on another key when the row is gone, hence the comparison below. The
        // person is padded to nine characters, and only the start of the key is compared.
        const std::string cle = kSociete + "P1       " + rubrique;
        HLitRecherche("RETSURCO", "SOCCLIRUBR", cle);
        return !HEnDehors() && RETSURCO.keyText(2).rfind(cle, 0) == 0;
    }
};

TEST_F(ContratsSurcomplementairesTest, PremiumsGrowToRetirementAndBuySixAnnuities)
{
    contrat("83002", 1000, 0.02f, "35");
    ChargeContratsArt83(kSociete, kPersonne, mortalite_);
    ASSERT_TRUE(relit("83002"));

    const double net = MontantNetPrelevements(2026, "N", 1000);
    ASSERT_LT(net, 1000);
    // Paid at the start of 2026, 2027 and 2028, each grown to the end of 2028.
    const double capital = net * (1.02 * 1.02 * 1.02 + 1.02 * 1.02 + 1.02);
    // The growth factors add up to 1.061208 + 1.0404 + 1.02 = 3.121608 net premiums.
    EXPECT_NEAR(RETSURCO.real(retsurco::CAPITAL), capital, 0.01);

    // Rate code 3, at 65, born 1964, spouse two years younger.
    const std::array<double, 6> attendues = {
        capital * TauxConversionRente(mortalite_.table(), 0, 1, 3, 65, 1964, 2), capital * TauxConversionRente(mortalite_.table(), 60, 1, 3, 65, 1964, 2),
        capital * TauxConversionRente(mortalite_.table(), 100, 1, 3, 65, 1964, 2), capital * TauxConversionRente(mortalite_.table(), 0, 3, 3, 65, 1964, 2),
        capital * TauxConversionRente(mortalite_.table(), 60, 3, 3, 65, 1964, 2), capital * TauxConversionRente(mortalite_.table(), 100, 3, 3, 65, 1964, 2)};
    // VALEURS counts from 1, the array from 0. Entries 1 to 3 take a reversion of 0, 60 and 100;
    // entries 4 to 6 repeat them with the other payment frequency.
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(attendues[static_cast<size_t>(i - 1)], 0);
        EXPECT_NEAR(RETSURCO.real(retsurco::VALEURS, i), attendues[static_cast<size_t>(i - 1)], 0.01);
    }
    // A reversion costs, and so do monthly payments.
    EXPECT_GT(RETSURCO.real(retsurco::VALEURS, 1), RETSURCO.real(retsurco::VALEURS, 2));
    EXPECT_GT(RETSURCO.real(retsurco::VALEURS, 2), RETSURCO.real(retsurco::VALEURS, 3));
    EXPECT_GT(RETSURCO.real(retsurco::VALEURS, 1), RETSURCO.real(retsurco::VALEURS, 4));
    EXPECT_EQ(RETSURCO.text(retsurco::CODETAUXOPTION), "35");
}

TEST_F(ContratsSurcomplementairesTest, APremiumOfZeroRemovesTheRowAndThePersonIsGivenBack)
{
    contrat("82002", 0, 0.02f, "04");
    contrat("83002", 500, 0, "04");
    // Added last, P2 is the person current in CLISOC when the loader starts working on P1.
    ajoutePersonne("P2", kSociete, "19700101", 62);
    ChargeContratsArt82(kSociete, kPersonne, mortalite_);
    EXPECT_EQ(CLISOC.text(clisoc::CODCLI), "P2");
    EXPECT_FALSE(relit("82002"));
    // The other contract is untouched by the article 82 loader.
    ASSERT_TRUE(relit("83002"));
    // contrat() sets no capital, so any other value would come from the wrong loader.
    EXPECT_EQ(RETSURCO.real(retsurco::CAPITAL), 0);

    // Without growth, the capital is the net premiums.
    ChargeContratsArt83(kSociete, kPersonne, mortalite_);
    ASSERT_TRUE(relit("83002"));
    EXPECT_NEAR(RETSURCO.real(retsurco::CAPITAL), 3 * MontantNetPrelevements(2026, "N", 500), 0.01);

    // A person without row changes nothing.
    ChargeContratsArt83(kSociete, "P9", mortalite_);
    EXPECT_EQ(CLISOC.text(clisoc::CODCLI), "P2");
}

} // namespace

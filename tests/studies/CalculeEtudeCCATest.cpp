/*
 * Checks the study of the associates' accounts, from the stored records to the text rows it writes
 * back. The helpers fill SOCIETE, PRODUITS and CLISOC and tick associates in INTERFA;
 * CalculeEtudeCCA then runs the whole study and lignesECCA reads the resulting rows, while etude
 * runs the calculation steps alone and returns the arrays, for checks on single figures. A test
 * stores its company, product, persons and selection before either call. Rates are fractions, and
 * the row texts have fixed-width fields, which is why the tests cut them at fixed positions.
 */
#include "studies/CalculeEtudeCCA.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/ShellTestSupport.h"
#include "services/tables/Real48.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kSociete = "01000001";
const std::string kAssocie = "000000001";

// The parameters as the product row stores them.
struct Produit {
    int16_t duree = 0;
    double tauxMax = 0;
    double capitalisation = 0;
    double emprunt = 0;
    double rendementAV = 0;
    double fraisAV = 0;
    double rendement = 0;
    std::string exoneration;
};

std::string cle(const std::string& personne)
{
    // Nine characters of person and eight of company. In a row text the two-digit account number
    // and a comma follow, which makes the 20-character prefix the tests cut.
    return personne + kSociete;
}

using Lignes = std::vector<std::pair<std::string, std::string>>; // second number, text

// The example worked by hand: one associate, account 100,000, yield 5 %,
// ceiling 6.03 % (above the yield, so the yield is deductible), over 3 years.
const Produit kExemple{3, 0.0603, 0.03, 0.04, 0.03, 0.02, 0.05, "N"};
// The first 57 characters are the duration and six rates, then come amounts of eight digits.
// Traced: 100,000 at 5 % for 3 years gives 15,000 interest, of which 25 % tax takes 3,750 and
// 11,250 remains. Borrowing the 40,000 replaced costs 4,800 when 4 % is paid on the full sum each
// year, but 3,241 (1,600 + 1,087 + 554) when annuities repay it.
const std::string kLigneSocieteExemple = "03,0.060300,0.030000,0.040000,0.030000,0.020000,0.050000,00100000,00040000,00015000,00015000,00000000,"
                                         "00003750,00011250,00009000,00009000,00000000,00002250,00006750,00004800,00001200,00003600,00003241,00000810,"
                                         "00002431,0.828000,";
// Annuity 14,413.94, yearly interests 1,600, 1,087 and 554.
const std::string kChiffresAssocieExemple = "00100000,00040000,00015000,00000000,00006180,00000000,00008820,00000221,00009041,00009000,00000000,00003708,"
                                            "00000000,00005292,00000133,00005425,00042194,00000800,00039200,00002994,00002194,";

class CalculeEtudeCCATest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        DateTravail = "20190630";
        CodeSocieteCourante = kSociete;
    }

    static void societe(double capital, double aRemplacer)
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, kSociete.substr(0, 2));
        SOCIETE.setText(societe::NUMSOC, kSociete.substr(2));
        SOCIETE.setText(societe::NOMSOCIETE, "ATELIERS");
        SOCIETE.setReal(societe::CAPITAL, capital);
        SOCIETE.setReal(societe::MONTANTCCA, aRemplacer);
        SOCIETE.setReal(societe::TAUXIS, 0.25);
        ajoute(SOCIETE);
    }

    static void personne(const std::string& code, const std::string& associe, std::array<double, 4> comptes,
                         double tauxIR = 0.3)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::Associe, associe);
        CLISOC.setReal(clisoc::TrancheImpot, tauxIR);
        for (int i = 1; i <= 4; ++i)
            CLISOC.setReal(clisoc::Montants2, comptes[static_cast<size_t>(i - 1)], i);
        ajoute(CLISOC);
    }

    // HModifie writes the record just found, so the search comes first. A failed assertion leaves
    // only this helper, and the calling test goes on.
    static void modifieComptes(const std::string& code, std::array<double, 4> comptes)
    {
        HLitRecherche("CLISOC", "CODCLISOC", cle(code));
        ASSERT_FALSE(HEnDehors());
        for (int i = 1; i <= 4; ++i)
            CLISOC.setReal(clisoc::Montants2, comptes[static_cast<size_t>(i - 1)], i);
        HModifie("CLISOC");
    }

    static void produit(const Produit& p)
    {
        PRODUITS.clear();
        PRODUITS.setText(produits::CODPROD, "CCA*****");
        PRODUITS.setText(produits::CODSOC, kSociete);
        // Written byte by byte in the stored layout: the duration on 16 bits, low byte first, six
        // 6-byte reals from offset 8 to 43, then a text made of a length byte and one character.
        // With an empty exoneration neither of these last two bytes is written.
        const auto bloc = PRODUITS.fieldBytes(produits::PARAMETRES);
        bloc[0] = static_cast<uint8_t>(p.duree & 0xff);
        bloc[1] = static_cast<uint8_t>((p.duree >> 8) & 0xff);
        const std::pair<std::size_t, double> reels[] = {{8, p.tauxMax}, {14, p.capitalisation}, {20, p.emprunt}, {26, p.rendementAV}, {32, p.fraisAV}, {38, p.rendement}};
        for (const auto& [debut, valeur] : reels)
            doubleToReal48(valeur, bloc.data() + debut);
        if (!p.exoneration.empty()) {
            bloc[44] = 1;
            bloc[45] = static_cast<uint8_t>(p.exoneration[0]);
        }
        ajoute(PRODUITS);
    }

    // The print selection's row of the associate ticked at `position`.
    static void selection(int position, const std::string& code)
    {
        AjouteLigneInterfa("III" + kSociete, "ECCA", 0, position, cle(code) + ",");
    }

    static Lignes lignesECCA()
    {
        Lignes lignes;
        // Follows the CODINT key from the first "ECCA" row until the code changes or the file
        // ends. The code is stripped of its padding before the comparison, and rows come back in
        // key order, the company row with its empty number first.
        for (HLitRecherche("INTERFA", "CODINT", "ECCA");
             !HEnDehors() && SupprimeEspaces(INTERFA.text(interfa::CODE)) == "ECCA"; HLitSuivant("INTERFA", "CODINT"))
            lignes.emplace_back(INTERFA.text(interfa::NUMERO2), INTERFA.longText());
        return lignes;
    }

    static TableauxCCA etude()
    {
        // The order matters: the accounts are loaded into the allocated arrays, interest is worked
        // out on them, and the transformation comes last. No row is written.
        TableauxCCA t;
        AlloueTableauxCCA(t);
        ChargeComptesCCA(t);
        CalculeInteretsCCA(t);
        CalculeTransformationCCA(t);
        return t;
    }

    void exemple()
    {
        societe(100000, 40000);
        produit(kExemple);
        personne(kAssocie, "O", {100000, 0, 0, 0});
        selection(1, kAssocie);
    }
};

TEST_F(CalculeEtudeCCATest, WorkedExampleGivesTheCompanyRowFirstThenTheAssociateRow)
{
    exemple();
    CalculeEtudeCCA();
    // The associate's row: 15,000 interest less 41.2 % (6,180) leaves 8,820. Reinvested yearly at
    // 3 % less levies of 17.2 %, that is 2.484 %, it earns 221 and reaches 9,041. The contract
    // starts at 40,000 less 2 % fees, 39,200, and grows at the same net rate to 42,194 in 3 years.
    const Lignes attendues = {{"", kLigneSocieteExemple},
                              {"00001", cle(kAssocie) + "01," + kChiffresAssocieExemple}};
    EXPECT_EQ(lignesECCA(), attendues);

    // A second run rewrites the same rows: one company row still.
    CalculeEtudeCCA();
    EXPECT_EQ(lignesECCA(), attendues);
}

TEST_F(CalculeEtudeCCATest, NonAssociateCountsNowhereAndUnmatchedRowsKeepTheirText)
{
    exemple();
    personne("000000002", "N", {500000, 20000, 0, 0});
    selection(2, "000000002");
    // Another company's rows are not the open company's study.
    AjouteLigneInterfa("III01000002", "ECCA", 0, 1, cle(kAssocie) + ",");

    CalculeEtudeCCA();
    const Lignes attendues = {{"", kLigneSocieteExemple},
                              {"00001", cle(kAssocie) + "01," + kChiffresAssocieExemple},
                              {"00002", cle("000000002") + ","},
                              {"00001", cle(kAssocie) + ","}};
    EXPECT_EQ(lignesECCA(), attendues);
}

TEST_F(CalculeEtudeCCATest, AssociateWithSeveralAccountsGetsTheirSum)
{
    // No replacement: every figure is proportional to the account, so two
    // accounts of 60,000 and 40,000 add up to one account of 100,000.
    societe(100000, 0);
    produit(kExemple);
    personne(kAssocie, "O", {100000, 0, 0, 0});
    selection(1, kAssocie);
    CalculeEtudeCCA();
    const std::string unCompte = lignesECCA().at(1).second;
    ASSERT_EQ(unCompte.substr(0, 20), cle(kAssocie) + "01,");

    // The accounts sit in positions 1 and 3, and each key ends with its position. The associate's
    // row, covering both, carries 00 instead.
    modifieComptes(kAssocie, {60000, 0, 40000, 0});
    const TableauxCCA t = etude();
    ASSERT_EQ(t.NbComptesCCA(), 2);
    EXPECT_EQ(t.ComptesCCA[0], cle(kAssocie) + "01");
    EXPECT_EQ(t.ComptesCCA[1], cle(kAssocie) + "03");

    CalculeEtudeCCA();
    const std::string deuxComptes = lignesECCA().at(1).second;
    EXPECT_EQ(deuxComptes.substr(0, 20), cle(kAssocie) + "00,");
    EXPECT_EQ(deuxComptes.substr(20), unCompte.substr(20));
}

TEST_F(CalculeEtudeCCATest, ReplacedAmountNeverExceedsTheAccount)
{
    societe(0, 40000);
    produit(kExemple);
    personne(kAssocie, "O", {30000, 0, 50000, 0});
    selection(1, kAssocie);

    const TableauxCCA t = etude();
    ASSERT_EQ(t.NbComptesCCA(), 2);
    // The 40,000 applies to each account in turn: the 30,000 account is replaced whole, the 50,000
    // one keeps 10,000, so 70,000 is replaced in all.
    EXPECT_EQ(t.LignesCCA[0][ligneCCA::Remplace], 30000);
    EXPECT_EQ(t.LignesCCA[0][ligneCCA::CompteRestant], 0);
    EXPECT_EQ(t.LignesCCA[1][ligneCCA::Remplace], 40000);
    EXPECT_EQ(t.LignesCCA[1][ligneCCA::CompteRestant], 10000);
    EXPECT_EQ(t.TotauxCCA[totalCCA::Remplace], 70000);
    EXPECT_EQ(t.TotauxCCA[totalCCA::ComptesRestants], 10000);

    CalculeEtudeCCA();
    const Lignes lignes = lignesECCA();
    ASSERT_EQ(lignes.size(), 2u);
    // 57 characters of parameters, then two amounts of 9 characters with their commas. The
    // associate's row has 20 before the same two amounts, hence 38.
    EXPECT_EQ(lignes[0].second.substr(0, 57 + 18), kLigneSocieteExemple.substr(0, 57) + "00080000,00070000,");
    EXPECT_EQ(lignes[1].second.substr(0, 38), cle(kAssocie) + "00,00080000,00070000,");
}

TEST_F(CalculeEtudeCCATest, EveryAccountIsLoadedBeyondEleven)
{
    societe(0, 0);
    produit(kExemple);
    for (int p = 1; p <= 12; ++p) {
        const std::string code = EntierEnChaine(p, 9);
        personne(code, "O", {10000, 0, 0, 0});
        selection(p, code);
    }
    const TableauxCCA t = etude();
    EXPECT_EQ(t.NbComptesCCA(), 12);
    EXPECT_EQ(t.TotauxCCA[totalCCA::Comptes], 120000);

    CalculeEtudeCCA();
    const Lignes lignes = lignesECCA();
    ASSERT_EQ(lignes.size(), 13u);
    EXPECT_EQ(lignes[12].second.substr(0, 29), cle(EntierEnChaine(12, 9)) + "01,00010000,");
}

TEST_F(CalculeEtudeCCATest, DeductibleInterestStopsAtOneAndAHalfTimesTheShareCapital)
{
    struct Case {
        const char* name;
        double capital;
        double deductibles; // total 4
        double deductiblesPL; // total 3
    };
    // Each case earns 450,000 x 4 % x 2 years = 36,000, but only 3 % is deductible, on at most 1.5
    // x capital. With capital 200,000 that is 300,000 x 3 % x 2 = 18,000; with 100,000 it is
    // 150,000 and 9,000. The part under the levy counts at most 300,000 of accounts, so it stays
    // at 18,000 in the first case, where 27,000 is deductible.
    const Case cases[] = {
        {"1.5 x capital equals the accounts", 300000, 27000, 18000},
        {"1.5 x capital is 300,000", 200000, 18000, 18000},
        {"below 300,000 the levy part follows it", 100000, 9000, 9000},
        {"no capital entered: no ceiling", 0, 27000, 18000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder dossier;
        societe(c.capital, 0);
        produit({2, 0.03, 0, 0, 0, 0, 0.04, ""});
        personne(kAssocie, "O", {450000, 0, 0, 0});
        const TableauxCCA t = etude();
        // The stored rates are 6-byte reals: near the decimal rate.
        EXPECT_NEAR(t.TotauxCCA[totalCCA::Interets], 36000, 1e-4);
        EXPECT_NEAR(t.TotauxCCA[totalCCA::Deductibles], c.deductibles, 1e-4);
        EXPECT_NEAR(t.TotauxCCA[totalCCA::DeductiblesPL], c.deductiblesPL, 1e-4);
        EXPECT_NEAR(t.TotauxCCA[totalCCA::NonDeductibles], 36000 - c.deductibles, 1e-4);
        // Nothing replaced: the simulated accounts are the same.
        EXPECT_NEAR(t.TotauxCCA[totalCCA::DeductiblesApres], c.deductibles, 1e-4);
        EXPECT_NEAR(t.TotauxCCA[totalCCA::DeductiblesPLApres], c.deductiblesPL, 1e-4);
    }
}

TEST_F(CalculeEtudeCCATest, AccountTaxesUseTheLeviesOfTheWorkingYear)
{
    // Ceiling 3 % on 100,000: 3,000 of the 5,000 interest under the levy.
    societe(0, 0);
    produit({1, 0.03, 0.03, 0, 0, 0, 0.05, ""});
    personne(kAssocie, "O", {100000, 0, 0, 0}, 0.3);
    const TableauxCCA t = etude();
    ASSERT_EQ(t.NbComptesCCA(), 1);
    const LigneCCA& l = t.LignesCCA[0];
    EXPECT_NEAR(l[ligneCCA::InteretsPL], 3000, 1e-6);
    EXPECT_NEAR(l[ligneCCA::InteretsIR], 2000, 1e-6);
    // 1,236 is 41.2 % of 3,000. The other 2,000 bear the associate's 30 % and the 17.2 % levies,
    // 944 in all, which leaves 2,820 of 5,000.
    EXPECT_NEAR(l[ligneCCA::ImpotsPL], 3000 * 0.412, 1e-3);
    EXPECT_NEAR(l[ligneCCA::ImpotsIR], 2000 * 0.472, 1e-3);
    EXPECT_NEAR(l[ligneCCA::InteretsNets], 5000 - 1236 - 944, 1e-3);
    // One year: its net interest is reinvested at its end, without gain yet.
    EXPECT_EQ(l[ligneCCA::GainsCapitalisation], 0);
}

TEST_F(CalculeEtudeCCATest, ParameterEdgeCases)
{
    societe(0, 40000);
    personne(kAssocie, "O", {100000, 0, 0, 0});

    // No product row: one year, the default ceiling, every rate 0.
    {
        const TableauxCCA t = etude();
        EXPECT_EQ(TexteSocieteCCA(t).substr(0, 57),
                  "01,0.060300,0.000000,0.000000,0.000000,0.000000,0.000000,");
    }
    // Stored ceiling 0 reads as 6.03 %, below an 8 % yield; loan rate 0.
    produit({1, 0, 0, 0, 0.03, 0.02, 0.08, "O"});
    const TableauxCCA t = etude();
    EXPECT_DOUBLE_EQ(t.parametres.tauxMaxDeductible, 0.0603);
    EXPECT_NEAR(t.TotauxCCA[totalCCA::Deductibles], 6030, 1e-4);
    for (int p = totalCCA::InteretsInFine; p <= totalCCA::CoutNetAmortissable; ++p)
        EXPECT_EQ(t.TotauxCCA[static_cast<size_t>(p)], 0) << "total " << p;
    // Exempt contract: it grows at the full yield.
    EXPECT_NEAR(t.LignesCCA[0][ligneCCA::ValeurContrat], 39200 * 1.03, 1e-6);
    // The last field is the share of the yield kept: the whole for an exempt contract, 0.828 for
    // one that bears the levies.
    EXPECT_EQ(TexteSocieteCCA(t).substr(TexteSocieteCCA(t).size() - 9), "1.000000,");
}

TEST_F(CalculeEtudeCCATest, WithoutProductOrAssociateOnlyTheDefaultCompanyRow)
{
    societe(100000, 40000);
    CalculeEtudeCCA();
    // Nobody is ticked, so all 18 amounts are zero, but the defaults still appear: one year, the
    // 6.03 % ceiling and the 0.828 share.
    std::string attendue = "01,0.060300,0.000000,0.000000,0.000000,0.000000,0.000000,";
    for (int i = 0; i < 18; ++i)
        attendue += "00000000,";
    attendue += "0.828000,";
    EXPECT_EQ(lignesECCA(), (Lignes{{"", attendue}}));
}

TEST(ParametresCCA, BlockReading)
{
    std::array<uint8_t, 46> bloc{};
    bloc[0] = 0xfe; // -2
    bloc[1] = 0xff;
    doubleToReal48(0.04, bloc.data() + 20);
    const ParametresCCA p = LitParametresCCA(bloc);
    // The stored -2 becomes one year, and the ceiling stored as 0 takes the default.
    EXPECT_EQ(p.duree, 1);
    EXPECT_DOUBLE_EQ(p.tauxMaxDeductible, 0.0603);
    EXPECT_NEAR(p.tauxEmprunt, 0.04, 1e-12);
    EXPECT_EQ(p.exonerationPrelevements, "");

    // A short block reads as zeros past its end.
    const ParametresCCA court = LitParametresCCA(std::span<const uint8_t>(bloc).first(20));
    // Cut at 20 bytes, the block ends just before the loan rate.
    EXPECT_EQ(court.tauxEmprunt, 0);
}

} // namespace

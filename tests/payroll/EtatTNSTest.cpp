/*
 * Tests the statement built by CalculeEtatTNS for self-employed people and the small lookups on
 * people and companies beside it. The fixture writes a ceiling record, a company and ten people,
 * and puts the CSG/CRDS rates in PARAM. A test then runs the calculation, which leaves its lines
 * in the global TableSalariesEtat and NbSalariesEtat and returns a base as text. Helpers copy
 * lines out by code or search their labels. Because each run replaces the table, results must be
 * read or saved before the next run.
 */
#include "payroll/EtatTNS.h"

#include "payroll/RecherchesOptimisation.h"
#include "payroll/TableSalariesEtat.h"
#include "payroll/TauxGeneraux.h"
#include "pensions/PointsTNS.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/dossier/EtudeSociete.h"
#include "services/tables/Champs.h"
#include "services/dossier/DossierTest.h"

#include <cmath>
#include <map>

namespace {

// Plain copy of one statement line, so a test can keep its figures after the table is filled
// again.
struct Ligne {
    std::string code, libelle;
    double base, taux, salarial, autre;
};

// Company "01000001" (capital 10,000), PASS 47,100, one person per fund code:
// person "00000000n" has CCI "n" ("000000000" a blank CCI); CSG 2.4 %, 6.8 %,
// CRDS 0.5 % (employee shares).
class EtatTNS : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        // The company code is the two characters of NUMCOMMER followed by the six of NUMSOC, so it
        // must match the SOCIETE record written below.
        CodeSocieteCourante = "01000001";
        AnneeParametres = "2025";
        DateTravail = "20250615";
        EtatSimule = false;
        PLAFSECU.clear();
        // The ceiling year matches AnneeParametres and the year of DateTravail; move all three
        // together.
        PLAFSECU.setText(plafsecu::ANNEE, "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
        ajoute("PLAFSECU");
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setReal(societe::CAPITAL, 10000);
        ajoute("SOCIETE");
        for (int n = 0; n <= 9; ++n)
            personne("00000000" + std::to_string(n), n == 0 ? " " : std::to_string(n));
        PARAM.clear();
        PARAM.setReal(BlocTauxGeneraux::CsgNonDeductible, 0.024, 3);
        PARAM.setReal(BlocTauxGeneraux::CsgDeductible, 0.068, 3);
        PARAM.setReal(BlocTauxGeneraux::CRDS, 0.005, 3);
    }
    void TearDown() override
    {
        // These globals outlive a test. One test ends with EtatSimule still true, and a failed
        // ASSERT leaves a test early, so the reset belongs here and not in the test bodies.
        EtatSimule = false;
        PARAM.clear();
        DossierTest::TearDown();
    }

    // The record buffer is global, so it is cleared first to keep fields of the previous person
    // out of the new one. Category "0" is what the lookups test expects to count as a majority
    // manager; category "1" does not.
    static void personne(const std::string& code, const std::string& cci, double part = 0, int16_t classe = 0)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, "01000001");
        CLISOC.setText(clisoc::CATEGORIE, "0");
        CLISOC.setText(clisoc::Regime, cci);
        CLISOC.setReal(clisoc::PartCapital, part);
        CLISOC.setInteger(clisoc::Classe, classe);
        HAjoute("CLISOC");
    }

    // Stores an amount that the next calculation for this person picks up. The sequence is fixed
    // at "001", so the tests give a person a different rubric code on each call.
    static void rubrique(const std::string& personne, const std::string& code, double montant)
    {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, "01000001");
        RETSURCO.setText(retsurco::CODCLI, personne);
        RETSURCO.setText(retsurco::RUBRIQUE, code);
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, montant);
        HAjoute("RETSURCO");
    }

    // Eight zeros plus the code make the nine-character person code, so this works for 0 to 9
    // only. The return value is just the base; the lines are read from the global table.
    static std::string calcule(int code, double revenu, double dividendes = 0)
    {
        std::string resultat;
        CalculeEtatTNS("00000000" + std::to_string(code), resultat, revenu, dividendes);
        return resultat;
    }

    // Rows run from 1 to NbSalariesEtat inclusive. Table order is kept, so index 1 of the result
    // is the second line bearing that code.
    static std::vector<Ligne> lignes(const std::string& code)
    {
        std::vector<Ligne> v;
        for (int i = 1; i <= NbSalariesEtat; ++i) {
            const LigneEtat& l = TableSalariesEtat[i];
            if (l.Code() == code)
                v.push_back({l.Code(), l.Libelle(), l.Base.valeur(), l.TauxSalarial.valeur(), l.MontantSalarial.valeur(),
                             l.MontantAutre.valeur()});
        }
        return v;
    }

    static bool libelle(const std::string& texte)
    {
        for (int i = 1; i <= NbSalariesEtat; ++i)
            if (TableSalariesEtat[i].Libelle().find(texte) != std::string::npos)
                return true;
        return false;
    }

    // Must equal the PLAFOND stored by SetUp, since expected values are computed from it.
    static double pass() { return 47100; }
};

TEST_F(EtatTNS, FundCodes)
{
    const double P = pass();
    // A blank CCI is code "1": the same statement.
    calcule(0, 30000);
    // Saved now because the next run overwrites both the count and the totals row.
    const int lignesBlanc = NbSalariesEtat;
    const double totalBlanc = TableSalariesEtat[LigneTotaux].MontantSalarial.valeur();
    calcule(1, 30000);
    EXPECT_EQ(NbSalariesEtat, lignesBlanc);
    EXPECT_EQ(TableSalariesEtat[LigneTotaux].MontantSalarial.valeur(), totalBlanc);

    // Code "1" below 0.4 PASS pays health on 0.4 PASS at the first rate.
    calcule(1, 10000);
    // ASSERT stops the test here if the line is missing; the next checks index into the vector.
    // The expected floor is 0.4 x 47,100 = 18,840, well above the income of 10,000.
    ASSERT_EQ(lignes("02").size(), 1u);
    EXPECT_NEAR(lignes("02")[0].base, 0.4 * P, 0.01);
    EXPECT_NEAR(lignes("02")[0].taux, 0.005, 1e-9);
    // At exactly 5 PASS no "> 5 PASS" line; above, one at 6.5 %.
    calcule(1, 5 * P);
    EXPECT_EQ(lignes("02").size(), 1u);
    calcule(1, 5 * P + 1000);
    ASSERT_EQ(lignes("02").size(), 2u);
    EXPECT_NEAR(lignes("02")[1].base, 1000, 1e-6);
    EXPECT_NEAR(lignes("02")[1].taux, 0.065, 1e-9);

    // Code "3" at I = PASS: T1 on PASS, no T2.
    calcule(3, P);
    ASSERT_EQ(lignes("09").size(), 1u);
    EXPECT_NEAR(lignes("09")[0].base, P, 1e-6);
    EXPECT_TRUE(libelle(". Compl\xC3\xA9mentaire T1"));
    EXPECT_FALSE(libelle("T2"));

    // No CNAVPL daily allowance for codes "1", "2" and "9"; code "3" has it on at most 3 PASS.
    for (int code : {1, 2, 9}) {
        calcule(code, 4 * P);
        EXPECT_TRUE(lignes("03").empty()) << code;
    }
    // An income of 4 PASS is 188,400, so a base of 141,300 proves the cap was applied.
    calcule(3, 4 * P);
    ASSERT_EQ(lignes("03").size(), 1u);
    EXPECT_NEAR(lignes("03")[0].base, 3 * P, 1e-6);

    // Family rate at 1.25 PASS.
    calcule(1, 1.25 * P);
    ASSERT_EQ(lignes("04").size(), 1u);
    EXPECT_NEAR(lignes("04")[0].taux, 0.0155, 1e-9);

    // Codes "1" and "2" just below the complementary ceiling: no line on the
    // negative base above it, whatever the income.
    for (int code : {1, 2})
        for (double revenu : {43890.0, 43889.0, 43888.0, 43792.0}) {
            calcule(code, revenu);
            ASSERT_EQ(lignes("09").size(), 0u) << code << " " << revenu;
            ASSERT_EQ(lignes("08").size(), 1u) << code << " " << revenu;
            EXPECT_NEAR(lignes("08")[0].base, revenu, 1e-6);
            // A tolerance of 0 demands exactly zero, so even a tiny residue on the excess row
            // fails.
            EXPECT_NEAR(TableSalariesEtat[LigneExcedentFiscal].MontantSalarial.valeur(), 0, 0);
        }
    calcule(1, 50000);
    ASSERT_EQ(lignes("09").size(), 1u);
    // The ceiling is 43,891, so 50,000 leaves a base of 6,109 above it.
    EXPECT_NEAR(lignes("09")[0].base, 50000 - 43891, 1e-6);

    // Code "4": complementary amount at a bound and just above; the provident
    // class is undone afterwards.
    calcule(4, 16190);
    EXPECT_NEAR(lignes("09")[0].salarial, 781.968, 1e-6);
    EXPECT_NEAR(lignes("11")[0].salarial, 288, 1e-6);
    calcule(4, 16191);
    EXPECT_NEAR(lignes("09")[0].salarial, 2932.38, 1e-6);
    EXPECT_NEAR(lignes("11")[0].salarial, 396, 1e-6);
    // Read again from the file, so the check covers the stored record and not what the calculation
    // left in the buffer.
    HLitRecherche("CLISOC", "CODCLISOC", "00000000401000001");
    EXPECT_EQ(CLISOC.integer(clisoc::Classe), 0);

    // Code "9" of class "0" pays the class "1" complementary contribution.
    calcule(9, 30000);
    ASSERT_EQ(lignes("09").size(), 1u);
    EXPECT_NEAR(lignes("09")[0].salarial, CotisationComplementaireClasse("1", 30000), 1e-3);
    // The line above compares with the production function itself, which would also pass if both
    // gave 0; this rules that out.
    EXPECT_GT(lignes("09")[0].salarial, 0);
}

TEST_F(EtatTNS, MadelinSavingsAndTheReturnedBase)
{
    // Madelin lines "10" and the first "14" at 0; no unemployment line.
    calcule(5, 30000);
    ASSERT_EQ(lignes("10").size(), 1u);
    EXPECT_EQ(lignes("10")[0].autre, 0);
    ASSERT_EQ(lignes("14").size(), 1u);
    EXPECT_EQ(lignes("14")[0].autre, 0);

    // The returned base exceeds the CSG/CRDS base by the training and URPS amounts.
    const std::string base = calcule(5, 30000);
    ASSERT_EQ(lignes("01").size(), 1u);
    const double cb = lignes("01")[0].base;
    double f = 0;
    for (const Ligne& l : lignes("05"))
        f += l.salarial;
    // 117.75 for training plus 30 for URPS gives 147.75.
    EXPECT_NEAR(f, 47100 * 0.0025 + 30, 1e-6); // training on PASS, URPS 0.1 %
    // The sum is rounded to a whole number before it becomes text, so the string holds no
    // decimals.
    EXPECT_EQ(base, std::to_string(static_cast<long long>(std::nearbyint(cb + f))));
    EXPECT_EQ(base.find_first_of(" .,"), std::string::npos);

    // Rubrics: 84001 and 85001 on "10" and "14", 86001 on its own line, all in I.
    rubrique("000000005", "84001", 1000);
    rubrique("000000005", "85001", 2000);
    rubrique("000000005", "86001", 500);
    rubrique("000000005", "84002", 700);
    calcule(5, 30000);
    ASSERT_EQ(lignes("10").size(), 1u);
    ASSERT_EQ(lignes("03").size(), 1u);
    EXPECT_EQ(lignes("10")[0].autre, 1000);
    ASSERT_EQ(lignes("14").size(), 2u);
    EXPECT_EQ(lignes("14")[1].autre, 500);
    // 30,000 + 1,000 + 2,000 + 500: the rubrics are added back to the income.
    EXPECT_NEAR(lignes("03")[0].base, 33500, 1e-6);
    // In a simulation, 84002 as well.
    EtatSimule = true;
    calcule(5, 30000);
    ASSERT_EQ(lignes("10").size(), 1u);
    ASSERT_EQ(lignes("03").size(), 1u);
    // 1,000 from 84001 plus 700 from 84002; the same 700 raises the base below to 34,200.
    EXPECT_EQ(lignes("10")[0].autre, 1700);
    EXPECT_NEAR(lignes("03")[0].base, 34200, 1e-6);
}

TEST_F(EtatTNS, DividendsAboveTheThreshold)
{
    // 10 % of (capital 10000 + current accounts 40000) x 50 % held = 2500.
    HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
    CLISOC.setReal(clisoc::PartCapital, 0.5);
    CLISOC.setReal(clisoc::Montants1, 30000, 1);
    CLISOC.setReal(clisoc::Montants2, 10000, 4);
    HModifie("CLISOC");
    // Dividends of 2,000 stay under the 2,500 threshold, so the base remains the income alone.
    calcule(1, 30000, 2000);
    ASSERT_EQ(lignes("08").size(), 1u);
    EXPECT_NEAR(lignes("08")[0].base, 30000, 1e-6);
    const std::string sans = calcule(1, 30000, 2000);
    calcule(1, 30000, 6000);
    ASSERT_EQ(lignes("08").size(), 1u);
    // Only the part above the threshold counts: 6,000 - 2,500 = 3,500.
    EXPECT_NEAR(lignes("08")[0].base, 33500, 1e-6);
    // I0 grows as well: the CSG base follows.
    const std::string avec = calcule(1, 30000, 6000);
    // Strictly more than 3,500, so a base that merely added the excess dividends would fail.
    EXPECT_GT(std::stod(avec) - std::stod(sans), 3500);
}

// Without ceilings the user is told once for the statements of one window;
// another window tells again.
TEST_F(EtatTNS, EmptyCeilingsAreToldOnce)
{
    // Removes the ceiling record added by SetUp, leaving none to find.
    HLitPremier("PLAFSECU", "ANNEE");
    HSupprime("PLAFSECU");
    // Counts messages by prefix over the whole log, so the total accumulates through the test. The
    // literal is split because a hex escape would otherwise swallow the following "c" as another
    // digit.
    const auto avis = [&] {
        long n = 0;
        for (const std::string& c : gateway.log())
            if (c.rfind("INFO,Les plafonds de la s\xC3\xA9"
                        "curit\xC3\xA9 sociale sont absents",
                        0)
                == 0)
                ++n;
        return n;
    };
    std::string resultat;
    // The caller owns this flag and passes it to both calls; once set, it silences the second
    // message.
    bool signales = false;
    CalculeEtatTNS("000000001", resultat, 30000, 0, signales);
    CalculeEtatTNS("000000003", resultat, 30000, 0, signales);
    EXPECT_EQ(avis(), 1);
    EXPECT_TRUE(signales);
    // Missing ceilings do not stop the calculation: lines are still produced.
    EXPECT_GT(NbSalariesEtat, 0);
    bool autreFenetre = false;
    CalculeEtatTNS("000000001", resultat, 30000, 0, autreFenetre);
    EXPECT_EQ(avis(), 2);
}

TEST_F(EtatTNS, Lookups)
{
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "000000010");
    CLISOC.setText(clisoc::CODSOC, "02000002");
    CLISOC.setText(clisoc::CATEGORIE, "1");
    // Stray spaces around both names check that the joined name is trimmed to a single space.
    CLISOC.setText(clisoc::NOM, "Martin  ");
    CLISOC.setText(clisoc::PRENOM, " Anne");
    ajoute("CLISOC");
    SOCIETE.clear();
    SOCIETE.setText(societe::NUMCOMMER, "02");
    SOCIETE.setText(societe::NUMSOC, "000002");
    ajoute("SOCIETE");

    struct Cas {
        std::string code;
        bool existe, gerant;
    };
    // The second case shows that characters after the first eight of the code are ignored.
    for (const Cas& c : std::vector<Cas>{{"01000001", true, true}, {"01000001XYZ", true, true}, {"02000002", true, false}, {"03000003", false, false}}) {
        EXPECT_EQ(SocieteExiste(c.code), c.existe) << c.code;
        EXPECT_EQ(ContientGerantMajoritaire(c.code), c.gerant) << c.code;
    }

    std::string nom = "x";
    // Here the company code comes first, the reverse of the CODCLISOC key.
    NomPrenomPersonne("02000002000000010", nom);
    EXPECT_EQ(nom, "Martin Anne");
    // The variable still holds the previous name, so this proves an unknown person empties it.
    NomPrenomPersonne("02000002000000099", nom);
    EXPECT_EQ(nom, "");

    HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
    // A byte copy of the record that survives the deletion below.
    const std::vector<uint8_t> gerant = CLISOC.save();
    EXPECT_TRUE(EstGerantMajoritaire(gerant));
    HLitRecherche("CLISOC", "CODCLISOC", "00000001002000002");
    EXPECT_FALSE(EstGerantMajoritaire(CLISOC.save())); // category "1"
    // A deleted person: false, and the buffer is left as it was.
    HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
    HSupprime("CLISOC");
    HLitRecherche("CLISOC", "CODCLISOC", "00000001002000002");
    const std::vector<uint8_t> avant = CLISOC.save();
    // The copy still describes a manager, so false shows that the answer depends on the file and
    // not on these bytes alone.
    EXPECT_FALSE(EstGerantMajoritaire(gerant));
    EXPECT_EQ(CLISOC.save(), avant);
    CLISOC.clear();
    EXPECT_FALSE(EstGerantMajoritaire(CLISOC.save())); // no key
    EXPECT_FALSE(EstGerantMajoritaire({})); // no record at all
}

} // namespace

#include "payroll/EtatSalarie.h"

#include "payroll/ProduitsEpargne.h"
#include "payroll/TableSalariesEtat.h"
#include "payroll/TauxGeneraux.h"
#include "payroll/TaxeSalaires.h"
#include "platform/text/Encodage.h"
#include "services/Conversions.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/PlafondSecu.h"
#include "services/tables/Champs.h"
#include "services/dossier/DossierTest.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace {

struct Ligne {
    std::string code, libelle;
    double base, patronal, salarial, tauxPatronal;
};

// Company "01000001" of `effectif` employees, not subject to the payroll tax,
// every general and category rate 0, PASS 47,100 for 2025, the working
// category "3".
class EtatSalarie : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeSocieteCourante = "01000001";
        CategorieCourante = "3";
        AnneeParametres = "2025";
        DateTravail = "20250615";
        EtatSimule = false;
        proportion_ = ProportionTaxeSalaires;
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
        ajoute("PLAFSECU");
        societe(5);
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        personne("000000001", "3", "0");
    }
    void TearDown() override
    {
        ProportionTaxeSalaires = proportion_;
        EtatSimule = false;
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        DossierTest::TearDown();
    }

    static void societe(int effectif, const std::string& taxe = "0")
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setInteger(societe::TOTEFF, static_cast<int16_t>(effectif), 1);
        SOCIETE.setText(societe::TAXESAL, taxe);
    }

    static void personne(const std::string& code, const std::string& categorie, const std::string& dirigeant)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, "01000001");
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::Dirigeant, dirigeant);
        HAjoute("CLISOC");
        CLISOC.clear();
    }

    // The 2025 default rates of the shipped file into the working block.
    static void tauxParDefaut()
    {
        std::string erreur;
        ASSERT_TRUE(chargeTauxGeneraux2025(erreur)) << erreur;
    }

    static std::vector<Ligne> lignes()
    {
        std::vector<Ligne> v;
        for (int i = 1; i <= NbSalariesEtat; ++i) {
            const LigneEtat& l = TableSalariesEtat[i];
            v.push_back({l.Code(), l.Libelle(), l.Base.valeur(), l.MontantPatronal.valeur(), l.MontantSalarial.valeur(),
                         l.TauxPatronal.valeur()});
        }
        return v;
    }

    static std::vector<Ligne> duCode(const std::string& code)
    {
        std::vector<Ligne> v;
        for (const Ligne& l : lignes())
            if (l.code == code)
                v.push_back(l);
        return v;
    }

    static double patronal() { return TableSalariesEtat[LigneTotaux].MontantPatronal.valeur(); }
    static double salarial() { return TableSalariesEtat[LigneTotaux].MontantSalarial.valeur(); }

    float proportion_ = 0;
};

std::string nbsp(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\xC2\xA0";
    return s;
}

TEST_F(EtatSalarie, NonExecutiveWithoutRates)
{
    CalculeEtatRemuneration("000000001", "", "", 30000, 0, 0);
    const std::vector<Ligne> v = lignes();
    ASSERT_EQ(v.size(), 16u);
    std::vector<std::string> codes;
    for (const Ligne& l : v)
        codes.push_back(l.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"00", "02", "06", "07", "08", "09", "00", "00", "00", "00", "43", "00", "00", "00", "00", "00"}));
    EXPECT_EQ(v[0].libelle, "COTISATIONS DE SÉCURITÉ SOCIALE");
    EXPECT_EQ(v[1].libelle, nbsp(3) + ". Maladie");
    EXPECT_NEAR(v[1].patronal, 2100, 1e-6);
    EXPECT_NEAR(v[2].patronal, -2445.84, 1e-4);
    EXPECT_EQ(v[2].base, 0);
    EXPECT_NEAR(v[3].patronal, 1035, 1e-6);
    EXPECT_NEAR(v[4].patronal, 90, 1e-6);
    EXPECT_NEAR(v[5].patronal, 4.8, 1e-6);
    EXPECT_EQ(v[6].libelle, " ");
    EXPECT_EQ(v[7].libelle, "ASSURANCE CHÔMAGE");
    EXPECT_EQ(v[9].libelle, "RETRAITE COMPLÉMENTAIRE");
    EXPECT_EQ(v[10].libelle, nbsp(3) + ". C.E.G.   Tranche 1");
    EXPECT_NEAR(v[10].patronal, 387, 1e-6);
    EXPECT_NEAR(v[10].salarial, 258, 1e-6);
    EXPECT_EQ(v[12].libelle, "PRÉVOYANCE");
    EXPECT_EQ(v[14].libelle, "TAXES ET PARTICIPATION");
    EXPECT_NEAR(patronal(), 1170.96, 1e-4);
    EXPECT_NEAR(salarial(), 258, 1e-6);
    EXPECT_EQ(ExcedentSocial, 0);
    EXPECT_EQ(TableSalariesEtat[LigneExcedentFiscal].Code(), "");

    // Above the ceiling: the tranche-2 CEG on pay up to 3 PASS.
    CalculeEtatRemuneration("000000001", "", "", 80000, 0, 0);
    EXPECT_NEAR(patronal(), 1393.37, 1e-3);
    EXPECT_NEAR(salarial(), 760.38, 1e-3);
}

// Company of 5, non-executive paid 30,000, 2025 default rates, accident rate
// 1 % and AGIRC-ARRCO 4.72 / 3.15 % on tranche 1. By hand (employer / employee):
//   02 maladie 0.07 x 30000 (pay <= 48648.60)        2100      /    0
//   04 vieillesse TA 0.0855 / 0.069                   2565      / 2070
//   05 vieillesse 0.0202 / 0.004                       606      /  120
//   06 réduction (34594.56/30000 - 1) x 0.3194/0.6 -> -2445.84
//   07 famille 0.0345 (pay <= 71351.28)               1035
//   08 0.003 = 90; 09 0.00016 = 4.80; 10 accident 0.01 = 300
//   11 FNAL TA 0.001 = 30 (under 50 employees); 12 none (under 11)
//   13 chômage TA 0.0405 for 4 months, 0.04 for 8 = 1205; 14 none (no tranche B); 15 AGS 0.0025 = 75
//   16 T1 0.0472 / 0.0315 = 1416 / 945; 43 CEG 387 / 258
//   31 apprentissage 0.0068 = 204; 32 formation (entry 18) 0.0055 = 165
//   CSG/CRDS on 0.9825 x 30000 = 29475: 0.024 -> 707.40, 0.068 -> 2004.30, 0.005 -> 147.375
// Employer 7736.96, employee 6252.075.
TEST_F(EtatSalarie, DefaultRatesOf2025)
{
    tauxParDefaut();
    CharSocCourant.setReal(charsoc::ACT_ST, 0.01, 2);
    CharSocCourant.setReal(charsoc::ARR_TA, 0.0472, 2);
    CharSocCourant.setReal(charsoc::ARR_TA, 0.0315, 3);
    CharSocCourant.setReal(charsoc::AGI_TB, 0.1295, 2);
    CharSocCourant.setReal(charsoc::AGI_TB, 0.0864, 3);
    CalculeEtatRemuneration("000000001", "", "", 30000, 0, 0);
    EXPECT_NEAR(patronal(), 7736.96, 0.01);
    EXPECT_NEAR(salarial(), 6252.075, 0.01);
    ASSERT_EQ(duCode("01").size(), 1u);
    EXPECT_EQ(duCode("01")[0].libelle, "CSG non d\xC3\xA9"
                                       "ductible");
    EXPECT_NEAR(duCode("01")[0].base, 29475, 1e-6);
    ASSERT_EQ(duCode("13").size(), 1u);
    EXPECT_EQ(duCode("13")[0].libelle, nbsp(3) + ". Ch\xC3\xB4mage  Tranche A");
    EXPECT_TRUE(duCode("14").empty());
    EXPECT_TRUE(duCode("12").empty());
    EXPECT_NEAR(duCode("11")[0].patronal, 30, 0.001);
}

// The low-pay reduction never exceeds the employer contributions it covers:
// the lines 02, 04, 05, 07, 08, 10, 11, 13, 14, 16 (tranche 1) and 43. 2025
// default general rates; with the category rates (accident 1 %, transport
// 1 %, AGIRC-ARRCO 4.72 % on tranche 1) the statement is the formula's; without
// them (a company read from a DADS-U) it has no accident and no tranche-1
// retirement line, and the formula alone exceeds what it covers up to about
// 22,500 of pay. By hand at 20,049 without category rates:
//   cadre, 27,000 employees: covered 5438.6254 (02 0.07, 04 0.0855, 05 0.0202,
//     07 0.0345, 08 0.003, 11 0.005, 13 0.0405 for 4 months and 0.04 for 8,
//     43 0.0129), others 487.5917 (09 0.00016, 15 0.0025, 19 0.00036, 30
//     0.0045, 31 0.0068, 32 0.01); formula 0.3234 x 20049 = 6483.85 held to
//     5438.62: total 487.5971, not -557.63;
//   article 36, 19 employees (FNAL 0.001 on tranche A, no APEC, no construction):
//     covered 5358.4294, others 390.1535: reduction 5358.42, total 390.163.
TEST_F(EtatSalarie, TheLowPayReductionNeverExceedsTheContributionsItCovers)
{
    tauxParDefaut();
    const std::set<std::string> couverts = {"02", "04", "05", "07", "08", "10", "11", "13", "14", "16", "43"};
    struct Cas {
        const char* nom;
        std::string categorie;
        int effectif;
        bool tauxCategorie;
        double salaire;
        bool plafonnee;
        double reduction = 0, total = 0; // by hand, when not 0
    };
    const Cas cas[] = {
        {"cadre, no category rates", "1", 27000, false, 12000, true},
        {"cadre, no category rates", "1", 27000, false, 20049, true, 5438.62, 487.5971},
        {"cadre, no category rates", "1", 27000, false, 21622, true},
        {"cadre, no category rates", "1", 27000, false, 23000, true},
        {"cadre, no category rates", "1", 27000, false, 30000, false},
        {"article 36, no category rates", "2", 19, false, 12000, true},
        {"article 36, no category rates", "2", 19, false, 20049, true, 5358.42, 390.163},
        {"article 36, no category rates", "2", 19, false, 21622, true},
        {"article 36, no category rates", "2", 19, false, 23000, true},
        {"article 36, no category rates", "2", 19, false, 30000, false},
        {"non-cadre, no category rates", "3", 19, false, 12000, true},
        {"non-cadre, no category rates", "3", 19, false, 23000, true},
        {"non-cadre, no category rates", "3", 19, false, 30000, false},
        {"cadre, category rates", "1", 27000, true, 12000, false},
        {"cadre, category rates", "1", 27000, true, 20049, false},
        {"cadre, category rates", "1", 27000, true, 21622, false},
        {"cadre, category rates", "1", 27000, true, 23000, false},
        {"cadre, category rates", "1", 27000, true, 30000, false},
        {"article 36, category rates", "2", 19, true, 12000, false},
        {"article 36, category rates", "2", 19, true, 20049, false},
        {"article 36, category rates", "2", 19, true, 23000, false},
        {"non-cadre, category rates", "3", 19, true, 12000, false},
        {"non-cadre, category rates", "3", 19, true, 21622, false},
        {"non-cadre, category rates", "3", 19, true, 30000, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.nom) + " " + std::to_string(c.salaire));
        HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
        CLISOC.setText(clisoc::CATEGORIE, c.categorie);
        HModifie("CLISOC");
        CLISOC.clear();
        CategorieCourante = c.categorie;
        societe(c.effectif);
        CharSocCourant.clear();
        if (c.tauxCategorie) {
            CharSocCourant.setReal(charsoc::ACT_ST, 0.01, 2);
            CharSocCourant.setReal(charsoc::TRAN_ST, 0.01, 2);
            CharSocCourant.setReal(charsoc::ARR_TA, 0.0472, 2);
            CharSocCourant.setReal(charsoc::ARR_TA, 0.0315, 3);
            CharSocCourant.setReal(charsoc::AGI_TB, 0.1295, 2);
            CharSocCourant.setReal(charsoc::AGI_TB, 0.0864, 3);
        }
        CalculeEtatRemuneration("000000001", "", "", c.salaire, 0, 0);

        ASSERT_EQ(duCode("06").size(), 1u);
        const double reduction = -duCode("06")[0].patronal;
        double couvertes = 0, autres = 0;
        for (const Ligne& l : lignes())
            if (l.code != "06")
                (couverts.count(l.code) ? couvertes : autres) += l.patronal;
        const double formule = ReductionBasSalaire(c.salaire, c.effectif, ReductionGeneraleAnnee(2025));
        if (c.plafonnee) {
            EXPECT_LT(reduction, formule);
            EXPECT_LE(reduction, couvertes);
            EXPECT_GT(reduction, couvertes - 0.01);
        } else {
            EXPECT_EQ(reduction, formule); // the statement of the formula, as it was
        }
        // The total line follows the reduction written, and never falls below
        // what the reduction does not cover.
        EXPECT_NEAR(patronal(), couvertes + autres - reduction, 1e-6);
        EXPECT_GE(patronal(), autres - 1e-6);
        if (c.reduction != 0) {
            EXPECT_NEAR(reduction, c.reduction, 1e-6);
        }
        if (c.total != 0) {
            EXPECT_NEAR(patronal(), c.total, 1e-3);
        }
    }
}

TEST_F(EtatSalarie, EdgeCases)
{
    tauxParDefaut();
    struct Cas {
        const char* nom;
        std::string categoriePersonne, dirigeant, categorieCourante;
        int effectif;
        double salaire;
        std::map<std::string, std::vector<double>> bases; // code: bases of its lines
        std::map<std::string, double> tauxPatronal; // code: employer rate of its first line
    };
    const double pass = 47100;
    const Cas cas[] = {
        {"executive director", "1", "1", "1", 5, 30000, {{"06", {}}, {"09", {}}, {"13", {}}, {"15", {}}, {"19", {30000}}}, {{"02", 0.13f}, {"07", 0.0525f}}},
        {"health at 48648.60", "3", "0", "3", 5, 48648.6, {}, {{"02", 0.07}}},
        {"health at 48648.61", "3", "0", "3", 5, 48648.61, {}, {{"02", 0.13f}}},
        {"family at 71351.28", "3", "0", "3", 5, 71351.28, {}, {{"07", 0.0345}}},
        {"family at 71351.29", "3", "0", "3", 5, 71351.29, {}, {{"07", 0.0525f}}},
        {"headcount 50", "3", "0", "3", 50, 30000, {{"11", {30000}}, {"30", {30000}}, {"12", {}}}, {{"11", 0.005f}}},
        {"headcount 49", "3", "0", "3", 49, 30000, {{"11", {30000}}, {"30", {}}}, {{"11", 0.001f}}},
        {"headcount 11", "3", "0", "3", 11, 30000, {{"32", {30000}}}, {{"32", 0.01f}}},
        {"> 1 PSS at 2.5 PASS", "3", "0", "3", 5, 2.5 * pass, {{"44", {1.5 * pass}}}, {}},
        {"> 1 PSS at 4 PASS", "3", "0", "3", 5, 4 * pass, {{"44", {2 * pass}}}, {}},
        {"CET at the ceiling", "1", "0", "1", 5, pass, {{"46", {pass}}}, {{"46", 0.0021f}}},
        {"no CET below", "1", "0", "1", 5, pass - 1, {{"46", {}}}, {}},
        {"CSG above 4 PASS", "3", "0", "3", 5, 5 * pass, {{"01", {0.9825 * 4 * pass, pass}}}, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        HLitRecherche("CLISOC", "CODCLISOC", "00000000101000001");
        CLISOC.setText(clisoc::CATEGORIE, c.categoriePersonne);
        CLISOC.setText(clisoc::Dirigeant, c.dirigeant);
        HModifie("CLISOC");
        CLISOC.clear();
        CategorieCourante = c.categorieCourante;
        societe(c.effectif);
        CotisationsChomageTheoriques = {};
        CalculeEtatRemuneration("000000001", "", "", c.salaire, 0, 0);
        for (const auto& [code, bases] : c.bases) {
            std::vector<double> vues;
            for (const Ligne& l : duCode(code))
                vues.push_back(l.base);
            ASSERT_EQ(vues.size(), bases.size()) << code;
            for (size_t i = 0; i < bases.size(); ++i)
                EXPECT_NEAR(vues[i], bases[i], 1e-6) << code;
        }
        for (const auto& [code, taux] : c.tauxPatronal) {
            ASSERT_FALSE(duCode(code).empty()) << code;
            EXPECT_NEAR(duCode(code)[0].tauxPatronal, taux, 1e-9) << code;
        }
        if (std::string(c.nom) == "executive director") {
            // 30000 x (0.0405 x 4/12 + 0.04 x 8/12 + 0.0025): the unemployment
            // he would owe in 2025.
            EXPECT_NEAR(CotisationsChomageTheoriques.Patronal, 1280, 0.001);
            EXPECT_EQ(CotisationsChomageTheoriques.Salarial, 0);
        } else {
            EXPECT_EQ(CotisationsChomageTheoriques.Patronal, 0);
        }
    }
}

// The reduced sickness (0.07) and family (0.0345, no employee share) rates
// hold up to the year's thresholds: 2.5 and 3.5 times the year's SMIC in
// 2023 (52,036.83 and 72,851.56), that of 31 December 2023 in 2024 (52,416
// and 73,382.40), 2.25 and 3.3 times that of 1 January 2025 from 2025
// (48,648.60 and 71,351.28), none from 2026: the year of the yearly social
// values decides, a later year taking 2026's. 53,000 is above every year's
// sickness threshold; 52,200 is above 2023's alone of the three.
TEST_F(EtatSalarie, ReducedSicknessAndFamilyRatesFollowTheYearsThresholds)
{
    tauxParDefaut();
    struct Cas {
        const char* annee;
        double salaire;
        double maladie, famille; // employer rates of lines 02 and 07
    };
    const Cas cas[] = {
        {"2023", 53000, 0.13f, 0.0345},
        {"2024", 53000, 0.13f, 0.0345},
        {"2025", 53000, 0.13f, 0.0345},
        {"2023", 52200, 0.13f, 0.0345},
        {"2024", 52200, 0.07, 0.0345},
        {"2025", 52200, 0.13f, 0.0345},
        {"2019", 45636.5, 0.07, 0.0345},
        {"2019", 45636.51, 0.13f, 0.0345},
        {"2024", 52416, 0.07, 0.0345},
        {"2024", 52416.01, 0.13f, 0.0345},
        {"2026", 30000, 0.13f, 0.0525f}, // abolished in 2026
        {"2027", 30000, 0.13f, 0.0525f},
        {"2023", 72851.56, 0.13f, 0.0345},
        {"2023", 72851.57, 0.13f, 0.0525f},
        {"2024", 73382.4, 0.13f, 0.0345},
        {"2024", 73382.41, 0.13f, 0.0525f},
        {"2025", 72000, 0.13f, 0.0525f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.annee) + " " + std::to_string(c.salaire));
        AnneeParametres = c.annee;
        CalculeEtatRemuneration("000000001", "", "", c.salaire, 0, 0);
        ASSERT_EQ(duCode("02").size(), 1u);
        EXPECT_NEAR(duCode("02")[0].tauxPatronal, c.maladie, 1e-9);
        EXPECT_NEAR(duCode("02")[0].patronal, c.salaire * c.maladie, 0.01);
        ASSERT_EQ(duCode("07").size(), 1u);
        EXPECT_NEAR(duCode("07")[0].tauxPatronal, c.famille, 1e-9);
        EXPECT_EQ(duCode("07")[0].salarial, 0);
    }
}

// A statement applies the law of its year, the working block holding the
// shipped default rates of 1 January 2025 (company of 5, non-executive). In
// 2026: no reduced sickness or family rate (13 %, 5.25 %), old age 2.11 %,
// unemployment 4.00 %, the reduction 0.02 + 0.3781 x [1/2 x (3 x 21,876.40 /
// pay - 1)]^1.75 to four decimals: 0.1719 at 30,000, 0.0395 at 48,000, 0.0291
// at 53,000, none from 3 SMIC; 2027 takes 2026's rules. In 2025 unemployment
// counts 4.05 % for four months and 4.00 % for eight; 2023 and 2024 reduce on
// their own SMIC and T (see the reduction's own test). Old age is 1.90 % to
// 2023, 2.02 % from 2024; AGS 0.15 % to 2023, in 2024 0.20 % for six months
// and 0.25 % for six, 0.25 % after. 2019 has no reduction at 30,000 (1.6 x
// 18,254.60 = 29,207.36); 2018 takes 2019's rules.
TEST_F(EtatSalarie, AStatementAppliesTheLawOfItsYear)
{
    tauxParDefaut();
    struct Cas {
        const char* annee;
        double salaire;
        double maladie, famille, vieillesse, chomage, ags, reduction;
    };
    const double chomage2025 = (4 * 0.0405 + 8 * 0.04) / 12;
    const double ags2024 = (6 * 0.002 + 6 * 0.0025) / 12;
    const Cas cas[] = {
        {"2026", 30000, 0.13, 0.0525, 0.0211, 0.04, 0.0025, 5157},
        {"2026", 48000, 0.13, 0.0525, 0.0211, 0.04, 0.0025, 1896},
        {"2026", 53000, 0.13, 0.0525, 0.0211, 0.04, 0.0025, 1542.30},
        {"2026", 72000, 0.13, 0.0525, 0.0211, 0.04, 0.0025, 0},
        {"2027", 48000, 0.13, 0.0525, 0.0211, 0.04, 0.0025, 1896},
        {"2025", 30000, 0.07, 0.0345, 0.0202, chomage2025, 0.0025, 2445.84},
        {"2024", 30000, 0.07, 0.0345, 0.0202, 0.0405, ags2024, 2148.72},
        {"2023", 30000, 0.07, 0.0345, 0.019, 0.0405, 0.0015, 1756.95},
        {"2019", 30000, 0.07, 0.0345, 0.019, 0.0405, 0.0015, 0},
        {"2018", 30000, 0.07, 0.0345, 0.019, 0.0405, 0.0015, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.annee) + " " + std::to_string(c.salaire));
        AnneeParametres = c.annee;
        CalculeEtatRemuneration("000000001", "", "", c.salaire, 0, 0);
        ASSERT_EQ(duCode("02").size(), 1u);
        EXPECT_NEAR(duCode("02")[0].tauxPatronal, c.maladie, 1e-7);
        ASSERT_EQ(duCode("07").size(), 1u);
        EXPECT_NEAR(duCode("07")[0].tauxPatronal, c.famille, 1e-7);
        ASSERT_EQ(duCode("05").size(), 1u);
        EXPECT_NEAR(duCode("05")[0].tauxPatronal, c.vieillesse, 1e-7);
        EXPECT_NEAR(duCode("05")[0].patronal, c.salaire * c.vieillesse, 0.01);
        ASSERT_EQ(duCode("13").size(), 1u);
        EXPECT_NEAR(duCode("13")[0].tauxPatronal, c.chomage, 1e-7);
        ASSERT_EQ(duCode("15").size(), 1u);
        EXPECT_NEAR(duCode("15")[0].tauxPatronal, c.ags, 1e-7);
        EXPECT_NEAR(duCode("15")[0].patronal, c.salaire * c.ags, 0.01);
        const std::vector<Ligne> reduction = duCode("06");
        if (c.reduction == 0) {
            EXPECT_TRUE(reduction.empty());
        } else {
            ASSERT_EQ(reduction.size(), 1u);
            EXPECT_NEAR(reduction[0].patronal, -c.reduction, 0.005);
        }
    }

    // A rate typed in the window stays, whatever the year.
    PARAM.setReal(BlocTauxGeneraux::ChomageTrancheA, 0.042, TripletTaux::Patronal);
    PARAM.setReal(BlocTauxGeneraux::VieillesseTotalite, 0.025, TripletTaux::Patronal);
    AnneeParametres = "2026";
    CalculeEtatRemuneration("000000001", "", "", 30000, 0, 0);
    EXPECT_NEAR(duCode("13")[0].tauxPatronal, 0.042, 1e-7);
    EXPECT_NEAR(duCode("05")[0].tauxPatronal, 0.025, 1e-7);
}

// From 50 employees the low-pay coefficient is 0.3234, the housing aid is
// 0.50 % of the whole pay and the construction participation 0.45 %: all three
// switch together, at 50. Half the reference pay holds the coefficient at T
// (its reduction is pay x T); a pay above the ceiling tells the housing aid's
// bases apart.
TEST_F(EtatSalarie, EveryThresholdOf50SwitchesAt50AndOf20In2019)
{
    tauxParDefaut();
    CharSocCourant.setReal(charsoc::ACT_ST, 0.01, 2);
    CharSocCourant.setReal(charsoc::ARR_TA, 0.0472, 2);
    CharSocCourant.setReal(charsoc::ARR_TA, 0.0315, 3);
    struct Cas {
        const char* annee;
        int effectif;
        double reduction; // 17297.28 x T
        std::string logement;
        double baseLogement, tauxLogement; // at a pay of 60,000
        bool construction;
    };
    const std::string trancheA = nbsp(3) + ". Aide au logement  Tranche A";
    const std::string totalite = nbsp(3) + ". Aide au logement  Totalit\xC3\xA9 du salaire ";
    // In 2019 the threshold was 20 (loi n° 2019-486 moved it to 50 from
    // 2020); T was (0.2809 x 9 + 0.3214 x 3) / 12 under it, (0.2849 x 9 +
    // 0.3254 x 3) / 12 from it, the coefficient held to T at this pay.
    const Cas cas[] = {
        {"2025", 49, 5524.75, trancheA, 47100, 0.001, false},
        {"2025", 50, 5593.94, totalite, 60000, 0.005, true},
        {"2025", 51, 5593.94, totalite, 60000, 0.005, true},
        {"2020", 49, 17297.28 * 0.3205, trancheA, 47100, 0.001, false},
        {"2019", 19, 5033.94, trancheA, 47100, 0.001, false},
        {"2019", 20, 5103.13, totalite, 60000, 0.005, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.annee) + " " + std::to_string(c.effectif));
        AnneeParametres = c.annee;
        societe(c.effectif);
        CalculeEtatRemuneration("000000001", "", "", 17297.28, 0, 0);
        ASSERT_EQ(duCode("06").size(), 1u);
        EXPECT_NEAR(duCode("06")[0].patronal, -c.reduction, 0.005);

        CalculeEtatRemuneration("000000001", "", "", 60000, 0, 0);
        const std::vector<Ligne> logement = duCode("11");
        ASSERT_EQ(logement.size(), 1u);
        EXPECT_EQ(logement[0].libelle, c.logement);
        EXPECT_NEAR(logement[0].base, c.baseLogement, 1e-6);
        EXPECT_NEAR(logement[0].tauxPatronal, c.tauxLogement, 1e-9);
        const std::vector<Ligne> construction = duCode("30");
        ASSERT_EQ(construction.size(), c.construction ? 1u : 0u);
        if (c.construction) {
            EXPECT_NEAR(construction[0].base, 60000, 1e-6);
            EXPECT_NEAR(construction[0].patronal, 60000 * 0.0045, 1e-3);
        }
    }
}

TEST_F(EtatSalarie, ExcessesAndTheSecondPass)
{
    // Article 83 at 10 % on tranche A for an executive: above the social margin
    // (5 % of the pay held between 1 and 5 PASS) and the fiscal one (8 % of the pay).
    CategorieCourante = "1";
    CharSocCourant.setReal(charsoc::ART83_TA, 0.1, 1);
    CharSocCourant.setReal(charsoc::ART83_TA, 0.1, 2);
    CalculeEtatRemuneration("000000001", "", "", 40000, 0, 0);
    // 4000 paid against 0.05 x 47100 = 2355 and 0.08 x 40000 = 3200.
    EXPECT_NEAR(ExcedentSocial, 1645, 0.01);
    EXPECT_NEAR(ExcedentFiscal, 800, 0.01);
    ASSERT_EQ(duCode("23").size(), 1u);
    EXPECT_NEAR(duCode("23")[0].base, 40000, 1e-6); // article 83 on the pay alone
    EXPECT_NEAR(duCode("43")[0].base, 41645, 0.01); // the excess joins the other bases
    EXPECT_EQ(TableSalariesEtat[LigneExcedentFiscal].Code(), "99");
    EXPECT_NEAR(TableSalariesEtat[LigneExcedentFiscal].MontantSalarial.valeur(), ExcedentFiscal, 1e-3);

    // A social excess of 1 or less: one pass, no fiscal-excess line.
    CharSocCourant.setReal(charsoc::ART83_TA, 2356.0 / 40000, 2);
    CalculeEtatRemuneration("000000001", "", "", 40000, 0, 0);
    EXPECT_LE(ExcedentSocial, 1.5f);
    EXPECT_EQ(TableSalariesEtat[LigneExcedentFiscal].Code(), "");
    EXPECT_NEAR(duCode("43")[0].base, 40000, 1e-6);
}

TEST_F(EtatSalarie, SavingsTopUps)
{
    // Inter-company plan with two entries of the working year and one of another.
    ProduitPEEPEI = {};
    writeBufferText(ProduitPEEPEI.octets.data(), 8, "PEEPEI  ");
    ProduitPEEPEI.fixeEntree(1, 2025, 0, 500);
    ProduitPEEPEI.fixeEntree(2, 2024, 0, 700);
    ProduitPEEPEI.fixeEntree(5, 2025, 0, 300);
    ProduitPEEPEI.fixeEntree(7, 2025, 900, 0); // no top-up: no line
    PRODUITS.clear();
    std::copy(ProduitPEEPEI.octets.begin(), ProduitPEEPEI.octets.end(), PRODUITS.data());
    PRODUITS.setText(produits::CODPROD, "PEEPEI  ");
    PRODUITS.setText(produits::CODSOC, "01000001");
    PRODUITS.setText(produits::CODCLI, "000000001");
    PRODUITS.setText(produits::SEQUENCE, "000");
    ajoute("PRODUITS");
    societe(12);
    CalculeEtatRemuneration("000000001", "", "", 30000, 0, 0);
    const auto pee = duCode("35");
    ASSERT_EQ(pee.size(), 2u);
    EXPECT_NEAR(pee[0].patronal, 500, 1e-6);
    EXPECT_NEAR(pee[1].patronal, 300, 1e-6);
    // Forfait social on the top-ups from 11 employees.
    ASSERT_EQ(duCode("50").size(), 1u);
    EXPECT_NEAR(duCode("50")[0].patronal, 160, 1e-4);
}

TEST_F(EtatSalarie, ARunsStatementIsThePlainStatement)
{
    // The statements' ceilings of 2024 and the PASS of the working year 2025
    // differ: the run reads both once and must use each where the plain
    // statement reads it.
    PLAFSECU.clear();
    PLAFSECU.setText(plafsecu::ANNEE, "2024");
    PLAFSECU.setReal(plafsecu::PLAFOND, 46368);
    ajoute("PLAFSECU");
    AnneeParametres = "2024";
    tauxParDefaut();
    struct Cas {
        const char* categorie;
        double salaire, art82a, art82b;
        const char* drapeau1;
        double art83; // employer rate of article 83 on tranche A
        int effectif;
    };
    const Cas cas[] = {
        {"3", 20000, 0, 0, "", 0, 5},
        {"2", 60000, 0, 0, "", 0, 12},
        {"1", 40000, 0, 0, "", 0.1, 60}, // a social excess: two passes
        {"1", 200000, 3000, 1000, "O", 0.02, 60}, // beyond 4 ceilings
        {"1", 500000, 0, 0, "", 0, 60}, // beyond 8 ceilings
        {"2", 46368.5, 0, 0, "", 0.05, 60}, // at the ceiling of 2024, under the PASS
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.salaire);
        CategorieCourante = c.categorie;
        societe(c.effectif);
        CharSocCourant.clear();
        CharSocCourant.setReal(charsoc::ART83_TA, c.art83, 1);
        CharSocCourant.setReal(charsoc::ART83_TA, c.art83, 2);
        CalculeEtatRemuneration("000000001", c.drapeau1, "", c.salaire, c.art82a, c.art82b);
        const std::vector<uint8_t> simple(reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1]),
                                          reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1]) + 101 * sizeof(LigneEtat));
        const int16_t lignesSimple = NbSalariesEtat;
        const float social = ExcedentSocial, fiscal = ExcedentFiscal;
        const double plafonds[] = {Plafond1, Plafond4, Plafond8, TrancheA, TrancheB, TrancheC};
        ASSERT_EQ(Plafond1, 46368);

        const ContexteEtats run = ContexteEtats::lu();
        EXPECT_EQ(run.plafondSecu, 46368);
        EXPECT_EQ(run.plafondAnnuelSecu, 47100);
        Plafond1 = Plafond4 = Plafond8 = 0;
        EffaceEtat();
        CalculeEtatRemuneration(run, "000000001", c.drapeau1, "", c.salaire, c.art82a, c.art82b);
        EXPECT_EQ(NbSalariesEtat, lignesSimple);
        EXPECT_GT(NbSalariesEtat, 10);
        EXPECT_TRUE(std::equal(simple.begin(), simple.end(), reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1])));
        EXPECT_EQ(ExcedentSocial, social);
        EXPECT_EQ(ExcedentFiscal, fiscal);
        const double apres[] = {Plafond1, Plafond4, Plafond8, TrancheA, TrancheB, TrancheC};
        EXPECT_TRUE(std::equal(std::begin(plafonds), std::end(plafonds), std::begin(apres)));
    }
}

// The key by which a statement reads its person: the code without its
// trailing spaces, held to 9 characters, then the company's held to 8.
TEST_F(EtatSalarie, ThePersonsKeyIsItsCodeAndTheCompanysHeldToTheirLengths)
{
    const std::string codes[] = {"000000001", "1", "", "   ", "000000001   ", " 12", "0000000012345", "abc",
                                 "\xC3\x89mile", "\xC3\x89mile   ", "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"};
    const std::string societes[] = {"01000001", "0100", "", "0100000123", "Soci\xC3\xA9t\xC3\xA9"};
    for (const std::string& societe : societes)
        for (const std::string& code : codes) {
            SCOPED_TRACE(societe + "/" + code);
            CodeSocieteCourante = societe;
            std::string sansFin = code;
            while (!sansFin.empty() && sansFin.back() == ' ')
                sansFin.pop_back();
            EXPECT_EQ(CleEtatPersonne(code), CompleteChaine(sansFin, 9) + CompleteChaine(societe, 8));
        }
    CodeSocieteCourante = "01000001";
    EXPECT_EQ(CleEtatPersonne("12 "), "12       01000001");
}

// A run reads the rates of each category once, as typed values: they are
// those VerifieTauxCotisations loads for that category (the row in force,
// its article 83 ranks completed), through rows that differ in one rate, a
// category without a row, rows changed after the run read them (seen by the
// next run only); the rate buffers are left alone.
TEST_F(EtatSalarie, TheRunsCategoryRatesAreThoseOfTheRowInForce)
{
    const auto valeurs = [](const TauxCategorieEtat& t) {
        std::vector<double> v{t.totalArticle83A, t.totalArticle83B};
        for (const TauxCategorieEtat::Parts& p :
             {t.accident, t.transport, t.unifieT1, t.unifieT2, t.article83, t.article83A, t.article83B, t.article83C,
              t.decesT1, t.prevoyanceT2, t.complementaireMaladie}) {
            v.push_back(p.patronal);
            v.push_back(p.salarial);
        }
        return v;
    };
    const auto memes = [](const std::vector<double>& a, const std::vector<double>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_EQ(std::memcmp(&a[k], &b[k], sizeof(double)), 0) << k << " " << a[k] << " " << b[k];
    };
    const int champs[] = {charsoc::ACT_ST, charsoc::TRAN_ST, charsoc::ARR_TA, charsoc::AGI_TB,
                          charsoc::ART83_PSS, charsoc::ART83_TA, charsoc::ART83_TB, charsoc::ART83_TC,
                          charsoc::PREV_TA, charsoc::PREV_TB, charsoc::CM_STP};
    // The current row of a category, written with `contenu`.
    const auto ecritLigne = [](const std::string& categorie, const std::vector<uint8_t>& contenu) {
        const std::string cle = "01000001E" + categorie;
        HLitRecherche("CHARSOC", "CODCHAR", cle);
        const bool existe = !HEnDehors() && CHARSOC.keyText(1) == cle;
        CHARSOC.restore(contenu);
        CHARSOC.setText(charsoc::CODSOC, "01000001");
        CHARSOC.setText(charsoc::Situation, "E");
        CHARSOC.setText(charsoc::CATEGORIE, categorie);
        if (existe)
            HModifie("CHARSOC");
        else
            HAjoute("CHARSOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    };
    // One rate more each time, on each of the three ranks; the article 83
    // second ranks at 0 for some.
    std::vector<std::vector<uint8_t>> contenus;
    CHARSOC.clear();
    contenus.push_back(CHARSOC.save());
    for (size_t i = 0; i < std::size(champs); ++i) {
        CHARSOC.setReal(champs[i], 0.01 * double(i + 1), int(i % 3) + 1);
        contenus.push_back(CHARSOC.save());
    }
    CHARSOC.setReal(charsoc::ART83_FRAIS, 0.5);
    CHARSOC.setReal(charsoc::ACT_ST, -0.0, TripletTaux::Patronal);
    contenus.push_back(CHARSOC.save());

    const auto plain = [&](const std::string& categorie) {
        CategorieCourante = categorie;
        VerifieTauxCotisations();
        return valeurs(TauxCategorieEtat::lus(CharSocCourant, CharSocCourant, CharSocCourant));
    };
    int differentes = 0;
    for (size_t i = 0; i + 2 < contenus.size(); ++i) {
        SCOPED_TRACE(i);
        // Categories 1 and 2 hold two different rows, category 3 none.
        ecritLigne("1", contenus[i]);
        ecritLigne("2", contenus[i + 2]);
        const std::vector<double> un = plain("1"), deux = plain("2"), trois = plain("3");
        differentes += un != deux;
        CharSocCourant.clear();
        CharSocSimule.setReal(charsoc::ACT_ST, 0.5, 1);
        const std::vector<uint8_t> courant = CharSocCourant.save(), simule = CharSocSimule.save();
        CategorieCourante = "2";

        const ContexteEtats run = ContexteEtats::lu();
        EXPECT_FALSE(run.tauxCategorieLu("1"));
        memes(valeurs(run.tauxCategorie("1")), un);
        EXPECT_TRUE(run.tauxCategorieLu("1"));
        EXPECT_FALSE(run.tauxCategorieLu("2"));
        memes(valeurs(run.tauxCategorie("3")), trois);
        memes(valeurs(run.tauxCategorie("2")), deux);
        EXPECT_EQ(CharSocCourant.save(), courant);
        EXPECT_EQ(CharSocSimule.save(), simule);
        EXPECT_EQ(CategorieCourante, "2");
        // A row changed during the run: the run keeps what it read.
        ecritLigne("1", contenus[i + 1]);
        memes(valeurs(run.tauxCategorie("1")), un);
        memes(valeurs(ContexteEtats::lu().tauxCategorie("1")), plain("1"));
    }
    EXPECT_GT(differentes, 5);
}

TEST_F(EtatSalarie, TheStatementsOfOneRunAreThePlainStatements)
{
    // One run's labels, general rates and plan rows serve statement after
    // statement; each must be, byte for byte, the statement drawn up alone.
    tauxParDefaut();
    personne("000000002", "1", "1"); // an executive director
    personne("000000003", "2", "0");
    // Plan rows of person 3: a PEE and a PERCO top-up, current and simulated.
    const auto plan = [](const char* produit, const char* personne, float abondement) {
        PRODUITS.clear();
        std::memcpy(PRODUITS.data() + 1271, &abondement, sizeof abondement);
        PRODUITS.setText(produits::CODPROD, produit);
        PRODUITS.setText(produits::CODSOC, "01000001");
        PRODUITS.setText(produits::CODCLI, personne);
        PRODUITS.setText(produits::SEQUENCE, "000");
        ajoute("PRODUITS");
    };
    struct Cas {
        const char* personne;
        const char* categorie;
        double salaire, art82a, art82b;
        const char* drapeau1;
        const char* drapeau2;
        double art83, prevoyance; // employer rates of article 83 on tranche A and of provident cover
        int effectif;
        const char* taxe;
        bool simule;
    };
    const Cas cas[] = {
        {"000000001", "3", 18000, 0, 0, "", "", 0, 0, 5, "0", false}, // low pay, small company
        {"000000001", "3", 30000, 0, 0, "", "", 0, 0.015, 12, "1", false}, // provident lines, payroll tax
        {"000000002", "1", 90000, 0, 0, "", "", 0.03, 0.02, 60, "0", false}, // executive director
        {"000000003", "2", 60000, 2000, 0, "O", "", 0.05, 0.01, 60, "0", false}, // plans, article 82 subject
        {"000000003", "2", 250000, 2000, 1500, "", "O", 0.05, 0.01, 60, "0", true}, // simulated rates and plans
        {"000000001", "1", 40000, 0, 0, "", "", 0.1, 0.03, 60, "0", false}, // a social excess: two passes
        {"000000001", "1", 250000, 3000, 1000, "O", "O", 0.02, 0.02, 60, "1", false}, // beyond 4 ceilings
        {"000000003", "1", 500000, 0, 0, "", "", 0, 0.04, 250, "0", false}, // beyond 8 ceilings
        {"000000004", "3", 47100, 0, 0, "", "", 0.01, 0, 12, "0", false}, // at the ceiling, nobody's row
        {"abc", "2", 52000, 0, 0, "", "", 0.02, 0.01, 12, "0", false}, // a code the keys fold
    };
    const auto octets = []() {
        const uint8_t* debut = reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1]);
        return std::vector<uint8_t>(debut, debut + 101 * sizeof(LigneEtat));
    };
    const auto produitsCharges = []() {
        std::vector<uint8_t> v(ProduitPEE.octets.begin(), ProduitPEE.octets.end());
        v.insert(v.end(), ProduitPEEPEI.octets.begin(), ProduitPEEPEI.octets.end());
        v.insert(v.end(), ProduitPERCO.octets.begin(), ProduitPERCO.octets.end());
        return v;
    };
    std::set<std::string> codes;
    double chomageDirigeant = 0;
    bool deuxiemePasse = false;
    // A run of a company without plan rows, then one with them.
    for (const bool plans : {false, true}) {
        if (plans) {
            plan("PEE  SOC", "000000003", 2500);
            plan("PERCOSOC", "000000003", 4000);
            plan("PEE  SIM", "000000003", 900);
            plan("PERCOSIM", "000000003", 700);
        }
        for (const std::optional<bool> connu : {std::optional<bool>(), std::optional<bool>(false)}) {
            for (const Cas& c : cas) {
                SCOPED_TRACE(std::string(c.personne) + " " + std::to_string(c.salaire) + (c.simule ? " simulated" : "")
                             + (plans ? " plans" : ""));
                CategorieCourante = c.categorie;
                EtatSimule = c.simule;
                societe(c.effectif, c.taxe);
                SOCIETE.setText(societe::StatutArticle36, "1");
                // A run is of one company at one date: its staff is the run's.
                const ContexteEtats run = ContexteEtats::lu();
                CharSocCourant.clear();
                CharSocCourant.setReal(charsoc::ACT_ST, 0.012, TripletTaux::Patronal);
                CharSocCourant.setReal(charsoc::TRAN_ST, 0.018, TripletTaux::Patronal);
                CharSocCourant.setReal(charsoc::ARR_TA, 0.0472, TripletTaux::Patronal);
                CharSocCourant.setReal(charsoc::ARR_TA, 0.0315, TripletTaux::Salarial);
                CharSocCourant.setReal(charsoc::AGI_TB, 0.1295, TripletTaux::Patronal);
                CharSocCourant.setReal(charsoc::AGI_TB, 0.0864, TripletTaux::Salarial);
                CharSocCourant.setReal(charsoc::ART83_PSS, c.art83 / 4, TripletTaux::Patronal);
                CharSocCourant.setReal(charsoc::ART83_TA, c.art83, 1);
                CharSocCourant.setReal(charsoc::ART83_TA, c.art83, TripletTaux::Patronal);
                CharSocCourant.setReal(charsoc::ART83_TB, c.art83 / 2, 1);
                CharSocCourant.setReal(charsoc::ART83_TB, c.art83 / 2, TripletTaux::Patronal);
                for (const int champ : {charsoc::PREV_TA, charsoc::PREV_TB, charsoc::CM_STP}) {
                    CharSocCourant.setReal(champ, c.prevoyance * 1.5, 1);
                    CharSocCourant.setReal(champ, c.prevoyance, TripletTaux::Patronal);
                    CharSocCourant.setReal(champ, c.prevoyance / 2, TripletTaux::Salarial);
                }
                CharSocSimule.clear();
                CharSocSimule.setReal(charsoc::ART83_TC, 0.04, 1);
                CharSocSimule.setReal(charsoc::ART83_TC, 0.04, TripletTaux::Patronal);
                CharSocSimule.setReal(charsoc::PREV_TB, 0.02, 1);
                CharSocSimule.setReal(charsoc::PREV_TB, 0.02, TripletTaux::Patronal);
                // An executive director only when the run is told so or reads it.
                const std::optional<bool> dirigeant
                    = connu ? std::optional<bool>(std::string(c.personne) == "000000002") : std::nullopt;

                CLISOC.clear();
                CLISOC.setText(clisoc::CODCLI, "autre");
                CotisationsChomageTheoriques = {};
                CalculeEtatRemuneration(c.personne, c.drapeau1, c.drapeau2, c.salaire, c.art82a, c.art82b);
                const std::vector<uint8_t> simple = octets();
                const int16_t lignesSimple = NbSalariesEtat;
                const float social = ExcedentSocial, fiscal = ExcedentFiscal;
                const CotisationsChomage chomage = CotisationsChomageTheoriques;
                const std::vector<uint8_t> produitsSimple = produitsCharges();
                const std::vector<uint8_t> personneSimple = CLISOC.save();

                const auto commeSimple = [&] {
                    EXPECT_EQ(NbSalariesEtat, lignesSimple);
                    EXPECT_GT(NbSalariesEtat, 10);
                    const std::vector<uint8_t> duRun = octets();
                    for (size_t i = 0; i < simple.size(); i += sizeof(LigneEtat))
                        EXPECT_TRUE(std::equal(simple.begin() + long(i), simple.begin() + long(i + sizeof(LigneEtat)),
                                               duRun.begin() + long(i)))
                            << "line " << i / sizeof(LigneEtat) + 1 << " " << TableSalariesEtat[int(i / sizeof(LigneEtat)) + 1].Libelle();
                    EXPECT_EQ(ExcedentSocial, social);
                    EXPECT_EQ(ExcedentFiscal, fiscal);
                    EXPECT_EQ(CotisationsChomageTheoriques.Patronal, chomage.Patronal);
                    EXPECT_EQ(CotisationsChomageTheoriques.Salarial, chomage.Salarial);
                    EXPECT_TRUE(produitsCharges() == produitsSimple);
                    EXPECT_TRUE(CLISOC.save() == personneSimple);
                };
                EffaceEtat();
                CotisationsChomageTheoriques = {};
                CalculeEtatRemuneration(run, c.personne, c.drapeau1, c.drapeau2, c.salaire, c.art82a, c.art82b, dirigeant);
                commeSimple();
                if (!c.simule) {
                    // The statement as a value, on the category's rates, the
                    // company and the plans as values: nor the current
                    // category, nor the simulation switch, nor the rate
                    // buffers are read, and the table is left alone.
                    PersonneEtat personne
                        = run.personne(c.personne, c.categorie, dirigeant ? *dirigeant : DirigeantEtat(c.personne));
                    personne.taux = TauxCategorieEtat::lus(CharSocCourant, CharSocCourant, CharSocCourant);
                    const SocieteEtat societe = SocieteEtat::lue(run.effectif);
                    CharSocCourant.clear();
                    CategorieCourante = "0";
                    EtatSimule = true;
                    SOCIETE.clear();
                    EffaceEtat();
                    CotisationsChomageTheoriques = {};
                    const RemunerationEtat paie{c.salaire, c.art82a, c.art82b, std::string(c.drapeau1) == "O",
                                                std::string(c.drapeau2) == "O"};
                    const ResultatEtatSalarie r = DresseEtatSalarie(run, societe, personne, paie, false);
                    EtatSimule = false;
                    EXPECT_EQ(NbSalariesEtat, 0);
                    EXPECT_EQ(r.excedentSocial, social);
                    EXPECT_EQ(r.excedentFiscal, fiscal);
                    EXPECT_EQ(r.chomageTheorique.has_value(), std::string(c.personne) == "000000002");
                    if (r.chomageTheorique) {
                        EXPECT_EQ(r.chomageTheorique->Patronal, chomage.Patronal);
                        EXPECT_EQ(r.chomageTheorique->Salarial, chomage.Salarial);
                    }
                    r.etat.copieDansTable();
                    ExcedentSocial = r.excedentSocial;
                    ExcedentFiscal = r.excedentFiscal;
                    if (r.chomageTheorique)
                        CotisationsChomageTheoriques = *r.chomageTheorique;
                    commeSimple();
                }
                for (int i = 1; i <= NbSalariesEtat; ++i)
                    codes.insert(TableSalariesEtat[i].Code());
                chomageDirigeant = std::max(chomageDirigeant, CotisationsChomageTheoriques.Patronal);
                deuxiemePasse = deuxiemePasse || TableSalariesEtat[LigneExcedentFiscal].Code() == "99";
            }
        }
    }
    // The cases reach what they are meant to: an executive director, plan
    // lines, simulated article 83, provident lines, payroll tax, a second pass.
    for (const char* code : {"22", "23", "24", "25", "26", "27", "29", "33", "34", "35", "47", "49", "17", "46"})
        EXPECT_TRUE(codes.count(code)) << code;
    EXPECT_GT(chomageDirigeant, 0);
    EXPECT_TRUE(deuxiemePasse);
}

// A statement drawn up from values reads nothing else: drawn up again after
// every global a statement reads or writes has changed (the table and the
// ceilings, the general and category rate buffers, the company, person and
// plan buffers and rows, the current category and person, the simulation
// switch, the dates, the payroll-tax share), it is the same, byte for byte.
TEST_F(EtatSalarie, AStatementOfValuesIsTheSameWhateverTheGlobalsAround)
{
    tauxParDefaut();
    personne("000000002", "1", "1"); // an executive director
    personne("000000003", "2", "0");
    const auto plan = [](const char* produit, float abondement, int32_t annee = 0) {
        PRODUITS.clear();
        if (annee != 0) {
            std::memcpy(PRODUITS.data() + TProduitPEEPEI::kOctetAnnees, &annee, sizeof annee);
            std::memcpy(PRODUITS.data() + TProduitPEEPEI::kOctetAbondements, &abondement, sizeof abondement);
        } else {
            std::memcpy(PRODUITS.data() + 1271, &abondement, sizeof abondement);
        }
        PRODUITS.setText(produits::CODPROD, produit);
        PRODUITS.setText(produits::CODSOC, "01000001");
        PRODUITS.setText(produits::CODCLI, "000000003");
        PRODUITS.setText(produits::SEQUENCE, "000");
        ajoute("PRODUITS");
    };
    plan("PEE  SOC", 2500);
    plan("PERCOSOC", 4000);
    plan("PEE  SIM", 900);
    plan("PEEPEI  ", 600, 2025);
    societe(60, "1");
    SOCIETE.setText(societe::StatutArticle36, "1");
    CharSocCourant.clear();
    CharSocCourant.setReal(charsoc::ACT_ST, 0.012, TripletTaux::Patronal);
    CharSocCourant.setReal(charsoc::ARR_TA, 0.0472, TripletTaux::Patronal);
    CharSocCourant.setReal(charsoc::AGI_TB, 0.1295, TripletTaux::Patronal);
    CharSocCourant.setReal(charsoc::ART83_TA, 0.1, 1);
    CharSocCourant.setReal(charsoc::ART83_TA, 0.1, TripletTaux::Patronal);
    CharSocCourant.setReal(charsoc::PREV_TA, 0.02, 1);
    CharSocCourant.setReal(charsoc::PREV_TA, 0.02, TripletTaux::Patronal);
    CharSocSimule.clear();
    CharSocSimule.setReal(charsoc::ART83_TC, 0.04, 1);
    CharSocSimule.setReal(charsoc::ART83_TC, 0.04, TripletTaux::Patronal);

    const ContexteEtats contexte = ContexteEtats::lu();
    const SocieteEtat societe = SocieteEtat::lue(contexte.effectif);
    struct Cas {
        const char* nom;
        const char* personne;
        const char* categorie;
        RemunerationEtat paie;
        bool simule;
    };
    const Cas cas[] = {
        {"executive director", "000000002", "1", {90000, 0, 0, false, false}, false},
        {"plans and article 82", "000000003", "2", {60000, 2000, 1000, true, false}, false},
        {"simulated plans and rates", "000000003", "2", {250000, 0, 1500, false, true}, true},
        {"a social excess: two passes", "000000001", "1", {40000, 0, 0, false, false}, false},
    };
    bool deuxPasses = false, plans = false;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PersonneEtat p;
        p.dirigeant = DirigeantEtat(c.personne);
        p.categorie = c.categorie;
        p.taux = c.simule ? TauxCategorieEtat::lus(CharSocCourant, CharSocSimule, CharSocCourant)
                          : TauxCategorieEtat::lus(CharSocCourant, CharSocCourant, CharSocCourant);
        p.abondements = LitAbondementsEtat(c.personne, c.simule, contexte.annee, nullptr);
        const ResultatEtatSalarie premier = DresseEtatSalarie(contexte, societe, p, c.paie, c.simule);
        EXPECT_GT(premier.etat.nombre(), 20);
        EXPECT_EQ(premier.chomageTheorique.has_value(), p.dirigeant);
        deuxPasses = deuxPasses || premier.etat.excedentFiscal().Code() == "99";
        plans = plans || premier.etat.total("35", 2) > 0;

        // Another statement in the table, every global moved.
        CategorieCourante = "3";
        CalculeEtatRemuneration("000000001", "O", "O", 31000, 100, 200);
        const std::vector<uint8_t> table(reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1]),
                                         reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1]) + sizeof(LigneEtat) * 101);
        const std::vector<uint8_t> taux = PARAM.save(), courant = CharSocCourant.save(), simule = CharSocSimule.save(),
                                   entreprise = SOCIETE.save();
        Plafond1 = Plafond4 = Plafond8 = TrancheA = TrancheB = TrancheC = 1;
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.setReal(charsoc::ACT_ST, 0.5, TripletTaux::Patronal);
        SOCIETE.clear();
        CLISOC.clear();
        PRODUITS.clear();
        ProduitPEE.fixeAbondement(12345);
        CategorieCourante = "2";
        EtatSimule = !c.simule;
        CodePersonneCourante = c.personne;
        DateTravail = "20300101";
        AnneeParametres = "2030";
        ProportionTaxeSalaires = 0.25f;
        ExcedentSocial = ExcedentFiscal = 7;
        HLitRecherche("PLAFSECU", "ANNEE", "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 40000);
        HModifie("PLAFSECU");
        // The person's row gone: a statement of the globals would take an
        // ordinary employee.
        HLitRecherche("CLISOC", "CODCLISOC", CleEtatPersonne(c.personne));
        ASSERT_FALSE(HEnDehors());
        HSupprime("CLISOC");

        const ResultatEtatSalarie second = DresseEtatSalarie(contexte, societe, p, c.paie, c.simule);
        EXPECT_EQ(second.etat.nombre(), premier.etat.nombre());
        for (int i = 1; i <= NombreLignesEtat; ++i)
            EXPECT_EQ(std::memcmp(&second.etat.ligne(i), &premier.etat.ligne(i), sizeof(LigneEtat)), 0)
                << "line " << i << " " << premier.etat.ligne(i).Libelle();
        EXPECT_EQ(second.excedentSocial, premier.excedentSocial);
        EXPECT_EQ(second.excedentFiscal, premier.excedentFiscal);
        ASSERT_EQ(second.chomageTheorique.has_value(), premier.chomageTheorique.has_value());
        if (premier.chomageTheorique) {
            EXPECT_EQ(second.chomageTheorique->Patronal, premier.chomageTheorique->Patronal);
            EXPECT_EQ(second.chomageTheorique->Salarial, premier.chomageTheorique->Salarial);
        }
        // Nothing written either.
        EXPECT_TRUE(std::equal(table.begin(), table.end(), reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1])));
        EXPECT_EQ(ProportionTaxeSalaires, 0.25f);
        EXPECT_EQ(ExcedentSocial, 7);
        EXPECT_EQ(Plafond1, 1);

        // Back as the next case reads them.
        PARAM.restore(taux);
        CharSocCourant.restore(courant);
        CharSocSimule.restore(simule);
        SOCIETE.restore(entreprise);
        DateTravail = "20250615";
        AnneeParametres = "2025";
        EtatSimule = false;
        HLitRecherche("PLAFSECU", "ANNEE", "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
        HModifie("PLAFSECU");
        const bool dirigeant = std::string(c.personne) == "000000002";
        personne(c.personne, dirigeant ? "1" : std::string(c.personne) == "000000003" ? "2"
                                                                                      : "3",
                 dirigeant ? "1" : "0");
    }
    EXPECT_TRUE(deuxPasses);
    EXPECT_TRUE(plans);
}

} // namespace

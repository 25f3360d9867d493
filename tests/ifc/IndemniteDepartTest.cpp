#include "IFCTestSupport.h"

#include "ifc/ContexteValorisationIFC.h"
#include "ifc/IndemniteDepart.h"
#include "payroll/MargesLegales.h"
#include "services/DonneesReference.h"
#include "services/dossier/Cotisations.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Working date 20250101, PASS 47,100 for 2025, a company of 5 employees
// without payroll tax and with every contribution rate at 0.
class IndemniteDepartTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        avertissements_.clear();
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        ajouteBaseValorisation();
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setInteger(societe::TOTEFF, 5, 1);
        SOCIETE.setText(societe::TAXESAL, "0");
        SOCIETE.setText(societe::CODCCN, "01234");
        ajoute("SOCIETE");
        CodeSocieteCourante = kSociete;
    }
    void TearDown() override
    {
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        IFCTest::TearDown();
    }

    std::vector<std::string> avertissements_;

    // Prepares and values the person at its departure age.
    void calcule(const std::string& code)
    {
        CodePersonneCourante = code;
        ChargeSalarieIFC(&avertissements_);
        CalculeIndemniteDepart(AgeDepartSalarie());
    }

    struct Colonne {
        double mois, montant, salaire, charges;
        std::string marque;
    };
    static void verifie(int n, const Colonne& attendu)
    {
        SCOPED_TRACE("column " + std::to_string(n));
        const ColonneIndemnite& c = ResultatIndemnite.Colonne[static_cast<size_t>(n)];
        EXPECT_NEAR(c.NbMois.valeur(), attendu.mois, 1e-9);
        EXPECT_NEAR(c.Montant.valeur(), attendu.montant, 5e-3);
        EXPECT_NEAR(c.Salaire.valeur(), attendu.salaire, 5e-3);
        EXPECT_NEAR(c.Charges.valeur(), attendu.charges, 5e-3);
        EXPECT_EQ(c.MarqueMinimum, attendu.marque);
    }
};

TEST_F(IndemniteDepartTest, ExecutiveRetiredByTheEmployerAtTheFullRateAge)
{
    ajoutePersonne({.code = "A", .categorie = "1", .qualification = "1", .naissance = "19700101", .entree = "20050101", .miseRetraite = 67, .salaire = 36600, .progression = 0.02f});
    regle("01234", "1", "1", 0, 99, 30, 99, 4);
    regle("00000", "1", "1", 0, 99, 0, 99, 2);
    calcule("A");
    EXPECT_EQ(AgeRetraiteSalarie, 67);
    EXPECT_EQ(ResultatIndemnite.AgeDepart, 67);
    EXPECT_EQ(ResultatIndemnite.AnneeDepart, "2037");
    // 36,600 x 1.02^12; 4 months; 40 % contribution in 2037.
    verifie(2, {4, 15472.55 + 6189.02, 46417.65, 6189.02, " "});
    EXPECT_EQ(ResultatIndemnite.MarqueLicenciement, "");
    // The seniorities of the last legal pass: 20 and 32 years.
    EXPECT_NEAR(ResultatIndemnite.AncienneteActuelle, 7301.0 / 365, 1e-5);
    EXPECT_NEAR(ResultatIndemnite.AncienneteDepart, 11681.0 / 365, 1e-5);
    EXPECT_NEAR(ResultatIndemnite.ancienneteCategories(), 11681.0 / 365, 1e-9);
    EXPECT_EQ(ResultatIndemnite.AncienneteCategorie[3].valeur(), 0);
}

TEST_F(IndemniteDepartTest, VoluntaryDepartureTakesTheStatementsEmployerTotal)
{
    ajoutePersonne({.code = "B", .categorie = "3", .qualification = "4", .naissance = "19630101", .entree = "19950101", .volontaire = 64, .cotisee = 12, .salaire = 80000});
    regle("01234", "4", "2", 0, 99, 0, 99, 3);
    regle("00000", "4", "2", 0, 99, 0, 99, 2);
    calcule("B");
    EXPECT_EQ(AgeRetraiteSalarie, 62);
    // Employer total of the statement on 80,000: 1393.37.
    verifie(1, {3, 20348.3425, 80000, 348.3425, " "});
}

// A company without category rates (one read from a DADS-U: its rate rows are
// empty) on the 2025 default general rates. An executive of a company of
// 27,000 paid 20,049, 1.5 months: the statement's employer total is what the
// low-pay reduction does not cover, 487.60 (the formula alone gave -550.95 and
// charges of -68.87), so charges 1.5 x 487.60 / 12 = 60.95.
TEST_F(IndemniteDepartTest, ALowPaidDepartureWithoutCategoryRatesBearsPositiveCharges)
{
    tauxGenerauxEtEffectif(27000);
    ajoutePersonne({.code = "E", .categorie = "1", .qualification = "1", .naissance = "19630101", .entree = "19950101", .volontaire = 64, .cotisee = 12, .salaire = 20049});
    regle("01234", "1", "2", 0, 99, 0, 99, 1.5f);
    regle("00000", "1", "2", 0, 99, 0, 99, 1);
    calcule("E");
    verifie(1, {1.5, 1.5 * (20049 + 487.6001) / 12, 20049, 1.5 * 487.6001 / 12, " "});
}

TEST_F(IndemniteDepartTest, RetirementBeforeTheFullRateAgeFallsOnTheDismissalRows)
{
    ajoutePersonne({.code = "C", .categorie = "3", .qualification = "4", .naissance = "19660101", .entree = "20100101", .miseRetraite = 62, .cotisee = 10, .salaire = 30000});
    regle("01234", "4", "1", 0, 99, 0, 99, 8); // never used before the full-rate age from 2010
    regle("01234", "4", "3", 0, 99, 0, 99, 0, 0.25f, 0);
    regle("01234", "4", "3", 0, 99, 0, 99, 2, 0.5f, 10, 5);
    regle("00000", "4", "3", 0, 99, 0, 99, 0, 0.25f, 0);
    calcule("C");
    EXPECT_EQ(AgeRetraiteSalarie, 67);
    // 18.0027 years: a quarter of a month a year from the first year (the
    // blank « À partir de ») gives 4.501; 4.501 + min(6.501, 5) against 4.501.
    // A dismissal: no retirement contribution.
    verifie(2, {9.501, 23752.50, 30000, 0, " "});
    EXPECT_EQ(ResultatIndemnite.MarqueLicenciement, "O");
}

TEST_F(IndemniteDepartTest, EdgeCases)
{
    struct Cas {
        const char* nom;
        Personne p;
        std::vector<RegleIFC> regles;
        int colonne;
        Colonne attendu;
        const char* date = "20250101"; // the working date
    };
    const auto r = [](const char* code, const char* type, float a, float b = 0, float anDeb = 0, float max = 999) {
        RegleIFC x;
        x.CodeConvention = code;
        x.Qualification = "4";
        x.TypeDepart = type;
        x.AGEDEB = 0;
        x.AGEFIN = 99;
        x.ANCDEB = 0;
        x.ANCFIN = 99;
        x.NBMOISA = a;
        x.NBMOISB = b;
        x.ANDEB = anDeb;
        x.MAX = max;
        return x;
    };
    // Born 1970, leaving at 67 on 1 January 2037: entry 21 October 2022 gives
    // 5,183 days, 14.2 years.
    const Personne quatorze{.code = "E", .naissance = "19700101", .entree = "20221021", .miseRetraite = 67, .salaire = 12000};
    const Cas cas[] = {
        {"4.6 months for 14.2 years", quatorze, {r("01234", "1", 2, 0.5f, 10)}, 2, {4.6, 4600 * 1.4, 12000, 1840, " "}},
        {"capped by MAX", quatorze, {r("01234", "1", 2, 0.5f, 10, 4)}, 2, {4, 4000 * 1.4, 12000, 1600, " "}},
        {"no agreement rows: the legal months", quatorze, {r("00000", "1", 1), r("00000", "2", 1.5f)}, 2, {1, 1400, 12000, 400, "*"}},
        // Employer total of the statement on 80,000: 1393.37.
        {"no agreement rows, voluntary column", {.code = "V", .naissance = "19700101", .entree = "20221021", .miseRetraite = 67, .salaire = 80000}, {r("00000", "1", 1), r("00000", "2", 1.5f)}, 1, {1.5, 10174.17125, 80000, 174.17125, "*"}},
        // The mark tells a legal minimum strictly more favourable.
        {"equal totals: the legal minimum, unmarked", quatorze, {r("01234", "1", 2), r("00000", "1", 2)}, 2, {2, 2800, 12000, 800, " "}},
        // 2 months x (1 + 0.2 x (67 - 62)) against 3; a dismissal, without
        // contribution.
        {"agreement 00047 five years before the full-rate age",
         {.code = "K", .naissance = "19700101", .entree = "20050101", .convention = "00047", .miseRetraite = 62, .salaire = 12000},
         {r("00047", "3", 2), r("00000", "3", 3)},
         2,
         {4, 4000, 12000, 0, " "}},
        // The contribution of the departure year, valued in 2005.
        {"departure in 2006: no contribution", {.code = "F", .naissance = "19410101", .entree = "19900101", .miseRetraite = 65, .salaire = 12000}, {r("00000", "1", 2)}, 2, {2, 2000, 12000, 0, "*"}, "20050101"},
        {"departure in December 2007: 25 %", {.code = "G", .naissance = "19421201", .entree = "19900101", .miseRetraite = 65, .salaire = 12000}, {r("00000", "1", 2)}, 2, {2, 2500, 12000, 500, "*"}, "20050101"},
        {"departure in 2009: 50 %", {.code = "H", .naissance = "19440101", .entree = "19900101", .miseRetraite = 65, .salaire = 12000}, {r("00000", "1", 2)}, 2, {2, 3000, 12000, 1000, "*"}, "20050101"},
        // A departure date already past leaves at the working date: the
        // contribution of 2025.
        {"departure in 2006 valued in 2025: 30 %", {.code = "F", .naissance = "19410101", .entree = "19900101", .miseRetraite = 65, .salaire = 12000}, {r("00000", "1", 2)}, 2, {2, 2600, 12000, 600, "*"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DateTravail = c.date;
        ajoutePersonne(c.p);
        NbReglesIFC = 0;
        for (const RegleIFC& x : c.regles)
            ReglesIFC[++NbReglesIFC] = x;
        calcule(c.p.code);
        verifie(c.colonne, c.attendu);
        HLitRecherche("CLISOC", "CODCLISOC", std::string(c.p.code) + "        " + kSociete);
        HSupprime("CLISOC");
    }
}

// The employer's contribution on a retirement by the employer follows the
// departure date: none before 11 October 2007, 25 % to the end of 2008, 50 %
// to 31 August 2023, 30 % from 1 September 2023, 40 % from 31 December 2025.
// Before the full-rate age the retirement is a dismissal, valued on the
// dismissal rows: no contribution, whatever the date. Two months on 12,000 a year (2,000); a departure date
// already past is the working date's.
TEST_F(IndemniteDepartTest, TheRetirementContributionFollowsTheDepartureDate)
{
    struct Cas {
        const char* naissance;
        int16_t age; // of departure
        const char* date; // the working date
        double taux;
        const char* licenciement;
    };
    const Cas cas[] = {
        {"19421010", 65, "20050101", 0, ""},
        {"19421011", 65, "20050101", 0.25, ""},
        {"19431231", 65, "20050101", 0.25, ""},
        {"19440101", 65, "20050101", 0.5, ""},
        {"19560831", 67, "20200101", 0.5, ""},
        {"19560901", 67, "20200101", 0.3, ""},
        {"19630615", 67, "20200101", 0.4, ""},
        {"19581230", 67, "20200101", 0.3, ""},
        {"19581231", 67, "20200101", 0.4, ""},
        {"19590101", 67, "20251231", 0.4, ""},
        {"19590615", 67, "20261231", 0.4, ""},
        // Before the full-rate age (67 from the births of 1953).
        {"19580901", 65, "20200101", 0, "O"},
        {"19630615", 66, "20200101", 0, "O"},
        // Leaving at the working date.
        {"19500101", 65, "20230831", 0.5, ""},
        {"19500101", 65, "20230901", 0.3, ""},
        {"19500101", 65, "20251230", 0.3, ""},
        {"19500101", 65, "20251231", 0.4, ""},
        {"19500101", 65, "20260315", 0.4, ""},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.naissance) + " leaving at " + std::to_string(c.age) + ", valued on " + c.date);
        DateTravail = c.date;
        const std::string code = "M" + std::to_string(++n);
        ajoutePersonne({.code = code, .naissance = c.naissance, .entree = "19900101", .miseRetraite = c.age, .salaire = 12000});
        NbReglesIFC = 0;
        regle("00000", "4", "1", 0, 99, 0, 99, 2);
        regle("00000", "4", "3", 0, 99, 0, 99, 2); // before the full-rate age
        calcule(code);
        verifie(2, {2, 2000 * (1 + c.taux), 12000, 2000 * c.taux, "*"});
        EXPECT_EQ(ResultatIndemnite.MarqueLicenciement, c.licenciement);
    }
}

// The indemnity of a retirement by the employer or of a dismissal is exempt
// from contributions up to 2 ceilings of the study year (2 x 47,100 = 94,200
// in 2025), wholly subject above 10 (471,000): the retirement bears its
// contribution on the exempt part (on the whole indemnity before
// 1 September 2023), and the part subject bears the employer charges of the
// person's statement as pay added to his year's. Here the statement charges
// 45 % of the yearly pay above 20,000, so the subject part added to a pay of
// 60,000 costs 45 % of it. Months of the legal rows on 60,000 a year.
TEST_F(IndemniteDepartTest, TheExemptPartAndThePartSubjectToContributions)
{
    struct Cas {
        const char* nom;
        const char* naissance;
        int16_t age; // of departure
        float mois;
        const char* date; // the working date
        double charges;
        const char* licenciement;
        double plafond = 47100;
    };
    const double plafonds2 = 2 * 47100.0;
    const Cas cas[] = {
        {"retirement at 67 within 2 ceilings", "19700101", 67, 18, "20251231", 0.4 * 90000, ""},
        {"retirement at 67 above 2 ceilings", "19700101", 67, 30, "20251231", 0.4 * plafonds2 + 0.45 * (150000 - plafonds2), ""},
        {"the same in a study of 2026 (2 ceilings: 96,120)", "19700101", 67, 30, "20261231", 0.4 * 96120 + 0.45 * (150000 - 96120), "", 48060},
        {"retirement at 67 above 10 ceilings", "19700101", 67, 100, "20251231", 0.45 * 500000, ""},
        {"retirement at 67 in 2025 above 2 ceilings", "19580601", 67, 30, "20200101", 0.3 * plafonds2 + 0.45 * (150000 - plafonds2), ""},
        {"retirement in 2022: on the whole indemnity", "19550601", 67, 30, "20200101", 0.5 * 150000 + 0.45 * (150000 - plafonds2), ""},
        {"dismissal within 2 ceilings", "19700101", 62, 18, "20251231", 0, "O"},
        {"dismissal above 2 ceilings", "19700101", 62, 30, "20251231", 0.45 * (150000 - plafonds2), "O"},
        {"dismissal above 10 ceilings", "19700101", 62, 100, "20251231", 0.45 * 500000, "O"},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DateTravail = c.date;
        const std::string code = "P" + std::to_string(++n);
        ajoutePersonne({.code = code, .naissance = c.naissance, .entree = "19900101", .miseRetraite = c.age, .salaire = 60000});
        NbReglesIFC = 0;
        regle("00000", "4", "1", 0, 99, 0, 99, c.mois);
        regle("00000", "4", "3", 0, 99, 0, 99, c.mois);
        CodePersonneCourante = code;
        ChargeSalarieIFC();
        const SalarieIFC s = SalariePrepareIFC();
        BaseIndemniteIFC base;
        base.aujourdhui = DateTravail;
        base.plafondEtude = c.plafond;
        base.chargesPatronales = [](double salaire) { return 0.45L * std::max(0.0, salaire - 20000); };
        const TResultatIndemnite r = IndemniteIFC(s, s.ageDepart(), ReglesConventionIFC::chargees(), base);
        const ColonneIndemnite& retraite = r.Colonne[2];
        const double montant = c.mois * 60000.0 / 12;
        EXPECT_NEAR(retraite.Charges.valeur(), c.charges, 5e-3);
        EXPECT_NEAR(retraite.Montant.valeur(), montant + c.charges, 5e-3);
        EXPECT_EQ(r.MarqueLicenciement, c.licenciement);
    }
}

// A departure age already past leaves at the working date, at the age the
// person has then: past the full-rate age, never on the dismissal basis,
// whatever age was typed. Aged 68 on 31 December 2025 (born 1957, full rate
// at 67), typed at 61: the indemnity and charges of the same departure typed
// at 68; the user is told that the typed age is past.
TEST_F(IndemniteDepartTest, ADepartureAtTheFullRateAgeIsNeverADismissalWhateverAgeWasTyped)
{
    DateTravail = "20251231";
    regle("00000", "4", "1", 0, 99, 0, 99, 0, 0.25f, 0);
    regle("00000", "4", "3", 0, 99, 0, 99, 0, 0.25f, 0);
    std::array<TResultatIndemnite, 2> resultats;
    const int16_t ages[] = {61, 68};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(ages[i]);
        const std::string code = "V" + std::to_string(ages[i]);
        ajoutePersonne({.code = code, .nom = "VIEUX", .prenom = "Victor", .naissance = "19570601", .entree = "19850101", .miseRetraite = ages[i], .salaire = 36000});
        avertissements_.clear();
        calcule(code);
        resultats[i] = ResultatIndemnite;
        EXPECT_EQ(ResultatIndemnite.AgeDepart, 68);
        EXPECT_EQ(ResultatIndemnite.MarqueLicenciement, "");
        const std::string attendu = "VIEUX Victor : l'âge de départ (" + std::to_string(ages[i])
            + " ans) est déjà atteint à la date de l'étude (31-12-2025), le départ est évalué à cette date, à 68 ans.";
        EXPECT_NE(std::find(avertissements_.begin(), avertissements_.end(), attendu), avertissements_.end())
            << (avertissements_.empty() ? std::string() : avertissements_.front());
    }
    // 41 years (of 365 days) of a quarter of a month: 10.25 months; 40 % of
    // contribution.
    const double montant = 10.25 * 36000 / 12;
    for (const TResultatIndemnite& r : resultats) {
        EXPECT_NEAR(r.Colonne[2].Montant.valeur(), montant * 1.4, 5e-3);
        EXPECT_NEAR(r.Colonne[2].Charges.valeur(), montant * 0.4, 5e-3);
    }

    // A departure to come is no news.
    ajoutePersonne({.code = "J", .naissance = "19700101", .entree = "20050101", .miseRetraite = 67});
    avertissements_.clear();
    calcule("J");
    EXPECT_TRUE(avertissements_.empty());
}

// « À partir de » (ANDEB) is the first year a row's months per year count
// from, as the agreement's page prints it: blank (0) and 1 the first year
// (« 0,3 mois par année » « dès la 1ère année »), 3 the third (« à partir de
// la 3e année »); the year begun counts pro rata. A row of 0.3 month a year,
// a retirement by the employer at 67 on 1 January 2037 (an entry after the
// working date: only the seniority at departure counts).
TEST_F(IndemniteDepartTest, MonthsPerYearCountFromTheYearThePagePrints)
{
    struct Cas {
        const char* nom;
        const char* entree;
        float anDeb;
        double mois;
    };
    const Cas cas[] = {
        {"27 years, blank", "20100102", 0, 8.1},
        {"27 years from the first year", "20100102", 1, 8.1},
        {"27 years, the 25 from the third", "20100102", 3, 7.5},
        {"half a year, blank", "20360703", 0, 0.15},
        {"half a year from the first year", "20360703", 1, 0.15},
        {"half a year, before the third year", "20360703", 3, 0},
        {"half of the third year", "20340703", 3, 0.15},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string code = "P" + std::to_string(++n);
        ajoutePersonne({.code = code, .naissance = "19700101", .entree = c.entree, .miseRetraite = 67, .salaire = 12000});
        NbReglesIFC = 0;
        regle("01234", "4", "1", 0, 99, 0, 99, 0, 0.3f, c.anDeb);
        calcule(code);
        EXPECT_NEAR(ResultatIndemnite.Colonne[2].NbMois.valeur(), c.mois, 1e-9);
    }
}

// The legal severance indemnity, which a retirement by the employer takes,
// is due from 8 whole months of seniority (entry and departure days
// counted), a quarter of a month a year, the first year pro rata: the
// shipped legal rows, at the full-rate age (their retirement rows) and
// before it (the dismissal rows). The rows carry no date: a departure in
// 2016, valued in 2015, follows the same rule.
TEST_F(IndemniteDepartTest, TheLegalSeveranceIndemnityIsDueFromEightMonths)
{
    std::vector<LigneReference> lignes;
    std::string erreur;
    ASSERT_TRUE(LitTableDonnees(DossierDonneesReference() / "tables" / "IFC.csv", "IFC", lignes, erreur)) << erreur;
    NbReglesIFC = 0;
    for (const LigneReference& l : lignes) {
        const auto entier = [&](int indice, int champ) { return static_cast<int16_t>(l.nombre(champ, indice)); };
        regle(l.texte(1), l.texte(3), l.texte(4), entier(1, 5), entier(2, 5), entier(1, 6), entier(2, 6),
              static_cast<float>(l.nombre(8, 1)), static_cast<float>(l.nombre(8, 2)), static_cast<float>(l.nombre(9)),
              static_cast<float>(l.nombre(10)));
    }
    struct Cas {
        const char* nom;
        const char* entree;
        double mois;
    };
    // Leaving on 1 January 2037.
    const Cas cas[] = {
        {"7 months", "20360602", 0},
        {"8 months less a day", "20360503", 0},
        {"8 months", "20360502", 0.168}, // 245 days: 0.671 year
        {"9 months", "20360402", 0.188}, // 275 days: 0.753 year
        {"one year", "20360102", 0.25},
        {"5 years", "20320102", 1.25},
    };
    struct Depart {
        const char* nom;
        const char* naissance;
        int16_t age;
        const char* marque;
    };
    const Depart departs[] = {{"at the full-rate age", "19700101", 67, ""}, {"before the full-rate age", "19750101", 62, "O"}};
    int n = 0;
    for (const Depart& d : departs)
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(d.nom) + ", " + c.nom);
            const std::string code = "L" + std::to_string(++n);
            ajoutePersonne({.code = code, .naissance = d.naissance, .entree = c.entree, .miseRetraite = d.age, .salaire = 12000});
            calcule(code);
            EXPECT_EQ(ResultatIndemnite.AnneeDepart, "2037");
            EXPECT_NEAR(ResultatIndemnite.Colonne[2].NbMois.valeur(), c.mois, 1e-9);
            EXPECT_EQ(ResultatIndemnite.MarqueLicenciement, d.marque);
        }

    // 7 and 9 months before a departure on 1 January 2016, valued in 2015.
    DateTravail = "20150101";
    ajoutePersonne({.code = "M7", .naissance = "19490101", .entree = "20150602", .miseRetraite = 67, .salaire = 12000});
    calcule("M7");
    EXPECT_EQ(ResultatIndemnite.AnneeDepart, "2016");
    EXPECT_NEAR(ResultatIndemnite.Colonne[2].NbMois.valeur(), 0, 1e-9);
    ajoutePersonne({.code = "M9", .naissance = "19490101", .entree = "20150402", .miseRetraite = 67, .salaire = 12000});
    calcule("M9");
    EXPECT_NEAR(ResultatIndemnite.Colonne[2].NbMois.valeur(), 0.188, 1e-9);
}

TEST_F(IndemniteDepartTest, DecisionsOnOnePersonEach)
{
    // Both ages: valued at the retirement by the employer.
    ajoutePersonne({.code = "1", .naissance = "19700101", .entree = "20050101", .volontaire = 62, .miseRetraite = 65});
    regle("00000", "4", "3", 0, 99, 0, 99, 1);
    calcule("1");
    EXPECT_EQ(ResultatIndemnite.AgeDepart, 65);
    EXPECT_EQ(ResultatIndemnite.AnneeDepart, "2035");
    EXPECT_EQ(avertissements_.size(), 1u);

    // Rubric 82001 above the salary: a base of 0.
    ajoutePersonne({.code = "2", .naissance = "19700101", .entree = "20050101", .miseRetraite = 67, .salaire = 20000});
    ajouteRubrique82001("2", 25000);
    NbReglesIFC = 0;
    regle("00000", "4", "1", 0, 99, 0, 99, 2);
    calcule("2");
    verifie(2, {2, 0, 0, 0, "*"});

    // An executive entered before 3 November 1977 with a 2-month agreement.
    ajoutePersonne({.code = "3", .categorie = "1", .qualification = "1", .naissance = "19500101", .entree = "19760101", .miseRetraite = 65, .salaire = 12000});
    NbReglesIFC = 0;
    regle("01234", "1", "1", 0, 99, 0, 99, 2);
    regle("01234", "1", "2", 0, 99, 0, 99, 2);
    regle("00000", "1", "1", 0, 99, 0, 99, 1);
    setOptionConvention(CCN, OptionConvention::CadresAvant1977, "O");
    calcule("3");
    // Leaving at the working date, in 2025: 30 % of contribution.
    verifie(2, {3, 3900, 12000, 900, " "});
    EXPECT_NEAR(ResultatIndemnite.Colonne[1].NbMois.valeur(), 3, 1e-9);
    // Without the option the agreement's 2 months stand.
    setOptionConvention(CCN, OptionConvention::CadresAvant1977, "");
    calcule("3");
    EXPECT_NEAR(ResultatIndemnite.Colonne[2].NbMois.valeur(), 2, 1e-9);

    // Entered after the working date: no negative seniority.
    ajoutePersonne({.code = "4", .naissance = "19900101", .entree = "20260101", .miseRetraite = 67});
    calcule("4");
    EXPECT_EQ(ResultatIndemnite.AncienneteActuelle, 0.0f);
    EXPECT_GT(ResultatIndemnite.AncienneteDepart, 30.0f);
}

// The rules' index looks only at the rows of the kind and the person's
// qualification: each person's months, amounts and marks are those of the
// scan of every row, also once a row is added to the rules.
TEST_F(IndemniteDepartTest, TheRulesIndexGivesWhatTheScanOfEveryRowGives)
{
    // Agreement and legal rows of every kind, overlapping bands, a blank
    // qualification and one no person has; two rows of one band add up.
    NbReglesIFC = 0;
    const char* qualifications[] = {"1", "2", "4", "", "7"};
    int n = 0;
    for (const char* q : qualifications)
        for (const char* type : {"1", "2", "3"}) {
            ++n;
            regle("01234", q, type, 0, 99, 0, 10, 1 + n * 0.1f, 0.05f, 2);
            regle("01234", q, type, 55, 99, 10, 99, 2 + n * 0.1f, 0.1f, 5, 9);
            regle("00000", q, type, 0, 99, 0, 99, 0.5f + n * 0.05f, 0.2f, 8);
            if (n % 4 == 0)
                regle("01234", q, type, 0, 99, 5, 99, 0.7f);
            // Agreement codes matched once cleaned, and another agreement's.
            if (n % 3 == 0)
                regle(" 01234 ", q, type, 0, 99, 0, 99, 0.3f);
            regle("09999", q, type, 0, 99, 0, 99, 9);
        }
    struct Cas {
        const char* nom;
        Personne p;
    };
    const Cas cas[] = {
        {"executive at the full-rate age", {.code = "A", .categorie = "1", .qualification = "1", .naissance = "19700101", .entree = "20050101", .miseRetraite = 67, .salaire = 40000}},
        {"retired before the full-rate age", {.code = "B", .categorie = "3", .qualification = "4", .naissance = "19660101", .entree = "20100101", .miseRetraite = 62, .cotisee = 10, .salaire = 30000}},
        {"voluntary departure", {.code = "C", .categorie = "2", .qualification = "2", .naissance = "19630101", .entree = "19950101", .volontaire = 64, .cotisee = 12, .salaire = 50000}},
        {"blank qualification", {.code = "D", .categorie = "3", .qualification = "", .naissance = "19750101", .entree = "20000101", .miseRetraite = 65, .salaire = 25000}},
        {"a qualification without rows", {.code = "E", .categorie = "3", .qualification = "5", .naissance = "19800101", .entree = "20150101", .volontaire = 63, .salaire = 28000}},
        {"old departure year", {.code = "F", .categorie = "3", .qualification = "4", .naissance = "19410101", .entree = "19900101", .miseRetraite = 65, .salaire = 12000}},
    };
    ContexteValorisationIFC run;
    const auto valorise = [&](const std::string& code, bool indexees) {
        CodePersonneCourante = code;
        ChargeSalarieIFC();
        const SalarieIFC s = SalariePrepareIFC();
        BaseIndemniteIFC base;
        base.aujourdhui = run.aujourdhui();
        base.plafondEtude = run.plafondEtude();
        base.chargesPatronales = run.chargesPatronales(s);
        return IndemniteIFC(s, s.ageDepart(), ReglesConventionIFC::chargees(), base, indexees);
    };
    const auto memes = [](const TResultatIndemnite& a, const TResultatIndemnite& b) {
        for (size_t c = 1; c <= 2; ++c) {
            SCOPED_TRACE("column " + std::to_string(c));
            EXPECT_EQ(a.Colonne[c].NbMois.valeur(), b.Colonne[c].NbMois.valeur());
            EXPECT_EQ(a.Colonne[c].Montant.valeur(), b.Colonne[c].Montant.valeur());
            EXPECT_EQ(a.Colonne[c].MarqueMinimum, b.Colonne[c].MarqueMinimum);
        }
        EXPECT_EQ(a.MarqueLicenciement, b.MarqueLicenciement);
    };
    int avecMois = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ajoutePersonne(c.p);
        const TResultatIndemnite tous = valorise(c.p.code, false);
        memes(valorise(c.p.code, true), tous);
        avecMois += tous.Colonne[2].NbMois.valeur() > 0 ? 1 : 0;
    }
    EXPECT_GE(avecMois, 4);

    // A row added: the rules read again index it.
    regle("00000", "4", "1", 0, 99, 0, 99, 6);
    ajoutePersonne({.code = "G", .categorie = "3", .qualification = "4", .naissance = "19600101", .entree = "19900101", .miseRetraite = 67, .salaire = 30000});
    const TResultatIndemnite tous = valorise("G", false);
    memes(valorise("G", true), tous);
}

// A run reads the ceilings once, at its start, and keeps them for its
// persons; the next run, and a person valued alone, read them again.
TEST_F(IndemniteDepartTest, ARunReadsTheCeilingsOnceAndTheNextRunAgain)
{
    ajoutePersonne({.code = "1", .naissance = "19600101", .entree = "19900101", .miseRetraite = 67});
    CodePersonneCourante = "1";
    ChargeSalarieIFC();
    CalculeIndemniteDepart(AgeDepartSalarie());
    const TResultatIndemnite seul = ResultatIndemnite;
    {
        ContexteValorisationIFC run;
        EXPECT_EQ(run.etats().plafondAnnuelSecu, 47100);
        EXPECT_EQ(run.plafondEtude(), PlafondEtudeIFC());
        const TResultatIndemnite r = run.indemnite(SalariePrepareIFC(), AgeDepartSalarie(), ReglesConventionIFC::chargees());
        EXPECT_EQ(r.Colonne[2].Montant.valeur(), seul.Colonne[2].Montant.valeur());
        EXPECT_EQ(r.Colonne[1].Montant.valeur(), seul.Colonne[1].Montant.valeur());
        HLitRecherche("PLAFSECU", "ANNEE", "2025");
        ASSERT_FALSE(HEnDehors());
        PLAFSECU.setReal(plafsecu::PLAFOND, 48000, 1);
        HModifie("PLAFSECU");
        EXPECT_EQ(run.etats().plafondAnnuelSecu, 47100);
    }
    EXPECT_EQ(PlafondAnnuelSecu(), 48000);
    EXPECT_EQ(ContexteValorisationIFC().etats().plafondAnnuelSecu, 48000);
}

} // namespace

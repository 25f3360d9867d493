#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/Horloge.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

class ConstantesAnnuelles : public ::testing::Test {
protected:
    void SetUp() override { resetDossierContext(); }
    void TearDown() override { resetDossierContext(); }
    ScopedFixedClock horloge{{2026, 6, 1, 12, 0, 0, 0}};
};

TEST_F(ConstantesAnnuelles, CeilingAndRatesByYear)
{
    struct Case {
        const char* annee;
        float plafond;
        float tauxA;
        float tauxB;
    };
    const Case cases[] = {
        {"1990", 28224, 0.068f, 0.082f}, // before the first known year: its values
        {"2016", 38616, 0.068f, 0.082f},
        {"2017", 39228, 0.068f, 0.082f},
        {"2018", 39732, 0.068f, 0.099f},
        {"2019", 40524, 0.075f, 0.092f},
        {"2021", 41136, 0.075f, 0.092f},
        {"2022", 41136, 0.075f, 0.092f},
        {"2023", 43992, 0.075f, 0.092f},
        {"2024", 46368, 0.075f, 0.092f},
        {"2025", 47100, 0.075f, 0.092f},
        {"2026", 48060, 0.075f, 0.092f},
        {"2040", 48060, 0.075f, 0.092f}, // after the last known year: its values
        {"20235", 43992, 0.075f, 0.092f}, // cut to 4 characters
        {"", 48060, 0.075f, 0.092f}, // the clock's year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annee);
        EXPECT_EQ(PlafondSecuAnnee(c.annee), c.plafond);
        EXPECT_EQ(TauxSocialAAnnee(c.annee), c.tauxA);
        EXPECT_EQ(TauxSocialBAnnee(c.annee), c.tauxB);
        EXPECT_EQ(TauxCrdsAnnee(c.annee), 0.005f);
    }
}

TEST_F(ConstantesAnnuelles, WithoutYearTheWorkingDateDecides)
{
    EXPECT_EQ(PlafondSecuAnnuel(), 48060.0f);
    DateTravail = "20180630";
    EXPECT_EQ(PlafondSecuAnnuel(), 39732.0f);
    EXPECT_EQ(TauxSocialA(), 0.068f);
    EXPECT_EQ(TauxSocialB(), 0.099f);
    EXPECT_EQ(TauxCrds(), 0.005f);
    EXPECT_EQ(PlafondSecuAnnee("    "), 39732.0f);
}

// The reduced sickness and family thresholds are the shipped reference rows,
// one a year, each the product of its SMIC count and the year's SMIC, month
// by month, to the cent below; a year before the first takes the first, a
// year after the last the last.
TEST_F(ConstantesAnnuelles, ReducedRateThresholdsAreTheReferenceRows)
{
    std::ifstream fichier(DossierDonneesReference() / "param" / "seuils-taux-reduits.csv");
    ASSERT_TRUE(fichier.good());
    std::string ligne;
    std::getline(fichier, ligne);
    EXPECT_EQ(ligne.rfind("year;sickness_smic;family_smic;smic_hourly_months;smic_yearly;sickness_threshold;family_"
                          "threshold;",
                          0),
              0u);
    std::vector<std::string> annees;
    while (std::getline(fichier, ligne)) {
        if (ligne.empty())
            continue;
        std::vector<std::string> champs;
        DecoupePointVirgule(ligne, champs, 9);
        SCOPED_TRACE(champs[0]);
        EXPECT_TRUE(champs[8].empty()) << "a ninth field: " << ligne;
        const auto nombre = [&](size_t i) { return std::stod(champs[i]); };
        // "10.25x9+10.48x3": the hourly SMIC of each month.
        std::vector<std::string> periodes;
        DecoupeSeparateur(champs[3], periodes, 12, "+");
        double heuresMois = 0;
        int mois = 0;
        for (const std::string& p : periodes) {
            if (p.empty())
                continue;
            const size_t x = p.find('x');
            ASSERT_NE(x, std::string::npos) << p;
            heuresMois += std::stod(p.substr(0, x)) * std::stoi(p.substr(x + 1));
            mois += std::stoi(p.substr(x + 1));
        }
        EXPECT_EQ(mois, 12);
        const double smic = heuresMois * 1820 / 12;
        const auto auCentimeInferieur = [](double v) { return std::floor(v * 100 + 1e-6) / 100; };
        EXPECT_NEAR(nombre(4), auCentimeInferieur(smic), 1e-6);
        EXPECT_NEAR(nombre(5), auCentimeInferieur(nombre(1) * smic), 1e-6);
        EXPECT_NEAR(nombre(6), auCentimeInferieur(nombre(2) * smic), 1e-6);
        EXPECT_FALSE(champs[7].empty());
        const SeuilsTauxReduits s = SeuilsTauxReduitsAnnee(champs[0]);
        EXPECT_EQ(s.maladie, nombre(5));
        EXPECT_EQ(s.famille, nombre(6));
        annees.push_back(champs[0]);
    }
    ASSERT_EQ(annees, (std::vector<std::string>{"2019", "2020", "2021", "2022", "2023", "2024", "2025", "2026"}));

    struct Cas {
        const char* annee;
        double maladie, famille;
    };
    const Cas cas[] = {
        {"2010", 45636.5, 63891.1},
        {"2023", 52036.83, 72851.56},
        {"2024", 52416, 73382.4}, // the SMIC of 31 December 2023
        {"2025", 48648.6, 71351.28},
        {"2026", 0, 0}, // abolished
        {"2031", 0, 0},
        {"", 0, 0}, // the clock's year
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.annee);
        EXPECT_EQ(SeuilsTauxReduitsAnnee(c.annee).maladie, c.maladie);
        EXPECT_EQ(SeuilsTauxReduitsAnnee(c.annee).famille, c.famille);
    }
}

// "10.25x9+10.48x3": a value of each month, as a year's average.
double moyenneMensuelle(const std::string& texte, int* mois = nullptr)
{
    std::vector<std::string> periodes;
    DecoupeSeparateur(texte, periodes, 12, "+");
    double somme = 0;
    int n = 0;
    for (const std::string& p : periodes) {
        if (p.empty())
            continue;
        const size_t x = p.find('x');
        if (x == std::string::npos) {
            somme += std::stod(p) * 12;
            n += 12;
            continue;
        }
        somme += std::stod(p.substr(0, x)) * std::stoi(p.substr(x + 1));
        n += std::stoi(p.substr(x + 1));
    }
    if (mois)
        *mois = n;
    return somme / 12;
}

// The low-pay reduction of each year is the shipped reference row: its SMIC
// for 1,820 hours, each month at its own rate, to the cent below; its T
// (each month's); the year before the first takes the first, after the last
// the last.
TEST_F(ConstantesAnnuelles, LowPayReductionRowsAreTheReferenceRows)
{
    std::ifstream fichier(DossierDonneesReference() / "param" / "reduction-generale.csv");
    ASSERT_TRUE(fichier.good());
    std::string ligne;
    std::getline(fichier, ligne);
    EXPECT_EQ(ligne, "year;formula;smic_hourly_months;smic_yearly;headcount;t_under;t_over;t_min;exponent;smic_ceiling;"
                     "source");
    std::vector<int> annees;
    while (std::getline(fichier, ligne)) {
        if (ligne.empty())
            continue;
        std::vector<std::string> champs;
        DecoupePointVirgule(ligne, champs, 12);
        SCOPED_TRACE(champs[0]);
        EXPECT_TRUE(champs[11].empty()) << "a twelfth field: " << ligne;
        EXPECT_FALSE(champs[10].empty());
        const int annee = std::stoi(champs[0]);
        const ReductionGenerale& r = ReductionGeneraleAnnee(annee);
        EXPECT_EQ(r.annee, annee);
        EXPECT_EQ(r.formule, champs[1] == "rgdu" ? ReductionGenerale::Formule::Puissance : ReductionGenerale::Formule::Lineaire);
        EXPECT_TRUE(champs[1] == "rgdu" || champs[1] == "rgcp") << champs[1];
        int mois = 0;
        const double smic = moyenneMensuelle(champs[2], &mois) * 1820;
        EXPECT_EQ(mois, 12);
        EXPECT_NEAR(std::stod(champs[3]), std::floor(smic * 100 + 1e-6) / 100, 1e-6);
        EXPECT_EQ(r.smicAnnuel, std::stod(champs[3]));
        EXPECT_EQ(r.seuilEffectif, std::stoi(champs[4]));
        EXPECT_NEAR(r.tMoins, moyenneMensuelle(champs[5]), 1e-12);
        EXPECT_NEAR(r.tPlus, moyenneMensuelle(champs[6]), 1e-12);
        EXPECT_EQ(r.tMin, std::stod(champs[7]));
        EXPECT_EQ(r.exposant, std::stod(champs[8]));
        EXPECT_EQ(r.plafondSmic, std::stod(champs[9]));
        annees.push_back(annee);
    }
    ASSERT_EQ(annees, (std::vector<int>{2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026}));
    // 2019: 9 months at 0.2809, 3 at 0.3214 (FNAL 0.10 %); at 20 employees.
    EXPECT_NEAR(ReductionGeneraleAnnee(2019).tMoins, 0.291025, 1e-12);
    EXPECT_EQ(ReductionGeneraleAnnee(2019).seuilEffectif, 20);
    EXPECT_EQ(ReductionGeneraleAnnee(2010).annee, 2019);
    EXPECT_EQ(ReductionGeneraleAnnee(2027).annee, 2026);
    EXPECT_EQ(ReductionGeneraleAnnee(2026).smicAnnuel, 21876.40);
}

// The default general rates: the program holds those the law changed from
// 2019 (the dated changes of taux-generaux-en-cours-d-annee.csv, 1 January
// 2025, 1 January 2026); every other entry is the same in both yearly files
// and has no dated change. A year's pay takes each month at the rate in force
// on its first day: 2025's unemployment is 4.05 % for four months, 4.00 % for
// eight; 2024's AGS 0.20 % for six, 0.25 % for six.
TEST_F(ConstantesAnnuelles, DefaultRatesByYearAreTheReferenceFiles)
{
    std::vector<LigneReference> l2025, l2026;
    std::string erreur;
    ASSERT_TRUE(LitTauxGeneraux(DossierDonneesReference() / "param" / "param-2025.csv", l2025, erreur)) << erreur;
    ASSERT_TRUE(LitTauxGeneraux(DossierDonneesReference() / "param" / "param-2026.csv", l2026, erreur)) << erreur;
    ASSERT_EQ(l2025.size(), 1u);
    ASSERT_EQ(l2026.size(), 1u);
    // Each entry's shares (total, employer, employee) by date.
    using Parts = std::array<double, 3>;
    std::map<int, std::map<std::string, Parts>> dates;
    std::ifstream fichier(DossierDonneesReference() / "param" / "taux-generaux-en-cours-d-annee.csv");
    ASSERT_TRUE(fichier.good());
    std::string ligne;
    std::getline(fichier, ligne);
    EXPECT_EQ(ligne, "date;entry;total;employer;employee;source");
    std::string precedente;
    while (std::getline(fichier, ligne)) {
        if (ligne.empty())
            continue;
        std::vector<std::string> champs;
        DecoupePointVirgule(ligne, champs, 7);
        SCOPED_TRACE(ligne.substr(0, 20));
        EXPECT_EQ(champs[0].size(), 10u);
        EXPECT_EQ(champs[0].substr(8), "01"); // the first day of a month
        EXPECT_LE(precedente, champs[0]);
        precedente = champs[0];
        EXPECT_FALSE(champs[5].empty());
        dates[std::stoi(champs[1])][champs[0]] = {std::stod(champs[2]), std::stod(champs[3]), std::stod(champs[4])};
    }
    EXPECT_EQ(dates.size(), 4u); // old age, AGS, unemployment A and B
    for (int entree = 1; entree <= 26; ++entree)
        for (int i = 1; i <= 3; ++i) {
            dates[entree]["2025-01-01"][i - 1] = l2025[0].nombre(entree, i);
            dates[entree]["2026-01-01"][i - 1] = l2026[0].nombre(entree, i);
        }
    // The rate of a month: the last date on or before its first day.
    const auto duMois = [&](int entree, int annee, int mois) {
        const std::map<std::string, Parts>& d = dates[entree];
        char jour[11];
        std::snprintf(jour, sizeof jour, "%04d-%02d-01", annee, mois);
        auto apres = d.upper_bound(jour);
        return apres == d.begin() ? apres->second : std::prev(apres)->second;
    };

    const auto du = [](const std::vector<TauxGeneralParDefaut>& v, int entree) -> const TauxGeneralParDefaut* {
        for (const TauxGeneralParDefaut& t : v)
            if (t.entree == entree)
                return &t;
        return nullptr;
    };
    for (int annee = 2019; annee <= 2026; ++annee) {
        const std::vector<TauxGeneralParDefaut> programme = TauxGenerauxParDefautAnnee(annee);
        for (int entree = 1; entree <= 26; ++entree) {
            if (entree == 21 || entree == 22)
                continue;
            SCOPED_TRACE(std::to_string(annee) + " entry " + std::to_string(entree));
            Parts annuel{};
            for (int mois = 1; mois <= 12; ++mois)
                for (int i = 0; i < 3; ++i)
                    annuel[i] += duMois(entree, annee, mois)[i] / 12;
            const TauxGeneralParDefaut* t = du(programme, entree);
            if (!t) {
                // Not held by the program: the same at every date.
                for (const auto& [date, parts] : dates[entree])
                    EXPECT_EQ(parts, dates[entree]["2025-01-01"]) << date;
                continue;
            }
            EXPECT_NEAR(t->total, annuel[0], 1e-9);
            EXPECT_NEAR(t->patronal, annuel[1], 1e-9);
            EXPECT_NEAR(t->salarial, annuel[2], 1e-9);
        }
    }
    // By the law: old age 1.90 % to 2023, 2.02 % in 2024 and 2025, 2.11 % in
    // 2026; AGS 0.15 % to 2023, 0.20 % then 0.25 % from July 2024.
    const struct {
        int annee, entree;
        double patronal, salarial;
    } loi[] = {
        {2019, 4, 0.019, 0.004},
        {2023, 4, 0.019, 0.004},
        {2024, 4, 0.0202, 0.004},
        {2025, 4, 0.0202, 0.004},
        {2026, 4, 0.0211, 0.004},
        {2019, 12, 0.0015, 0},
        {2023, 12, 0.0015, 0},
        {2024, 12, 0.00225, 0},
        {2025, 12, 0.0025, 0},
        {2025, 8, 0.0401666667, 0},
        {2024, 8, 0.0405, 0},
        {2023, 8, 0.0405, 0},
        // Before 2019 those of 2019, after 2026 those of 2026.
        {2018, 4, 0.019, 0.004},
        {2010, 12, 0.0015, 0},
        {2030, 4, 0.0211, 0.004},
    };
    for (const auto& l : loi) {
        SCOPED_TRACE(std::to_string(l.annee) + " entry " + std::to_string(l.entree));
        const std::vector<TauxGeneralParDefaut> programme = TauxGenerauxParDefautAnnee(l.annee);
        ASSERT_NE(du(programme, l.entree), nullptr);
        EXPECT_NEAR(du(programme, l.entree)->patronal, l.patronal, 1e-9);
        EXPECT_NEAR(du(programme, l.entree)->salarial, l.salarial, 1e-9);
    }

    // A default of some date or year, as the block stores it; a typed rate is not.
    EXPECT_TRUE(EstTauxGeneralParDefaut(8, 0.0405f, 0));
    EXPECT_TRUE(EstTauxGeneralParDefaut(8, 0.04f, 0));
    EXPECT_TRUE(EstTauxGeneralParDefaut(8, static_cast<float>(0.04 * 8 / 12 + 0.0405 * 4 / 12), 0));
    EXPECT_TRUE(EstTauxGeneralParDefaut(4, 0.0202f, 0.004f));
    EXPECT_TRUE(EstTauxGeneralParDefaut(4, 0.0211f, 0.004f));
    EXPECT_TRUE(EstTauxGeneralParDefaut(4, 0.019f, 0.004f));
    EXPECT_TRUE(EstTauxGeneralParDefaut(12, 0.0015f, 0));
    EXPECT_TRUE(EstTauxGeneralParDefaut(12, 0.0025f, 0));
    EXPECT_TRUE(EstTauxGeneralParDefaut(12, static_cast<float>(0.002 * 6 / 12 + 0.0025 * 6 / 12), 0));
    EXPECT_FALSE(EstTauxGeneralParDefaut(12, 0.003f, 0));
    EXPECT_FALSE(EstTauxGeneralParDefaut(4, 0.0211f, 0.005f));
    EXPECT_FALSE(EstTauxGeneralParDefaut(8, 0.042f, 0));
    EXPECT_FALSE(EstTauxGeneralParDefaut(8, 0, 0));
    EXPECT_FALSE(EstTauxGeneralParDefaut(2, 0.13f, 0));
}

// The rules of a year the program does not hold are those of the nearest one,
// and said.
TEST_F(ConstantesAnnuelles, AYearWithoutRulesOfItsOwnIsSaid)
{
    struct Cas {
        int annee, appliquee;
        const char* mention;
    };
    const Cas cas[] = {
        {2018, 2019, "règles de 2019 appliquées"},
        {2019, 2019, ""},
        {2023, 2023, ""},
        {2025, 2025, ""},
        {2026, 2026, ""},
        {2027, 2026, "règles de 2026 appliquées"},
        {2040, 2026, "règles de 2026 appliquées"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.annee);
        EXPECT_EQ(AnneeReglesSociales(c.annee), c.appliquee);
        EXPECT_EQ(MentionReglesAppliquees(c.annee), c.mention);
    }
    EXPECT_EQ(AnneeNumerique("2027"), 2027);
    EXPECT_EQ(AnneeNumerique("20235"), 2023);
    EXPECT_EQ(AnneeNumerique(""), 2026); // the clock's year
    EXPECT_EQ(AnneeNumerique("20a5"), 0);
}

TEST(ContexteDossier, BlankCompanyCodeMeansNoCompany)
{
    resetDossierContext();
    EXPECT_FALSE(companyIsOpen());
    CodeSocieteCourante = "01000042";
    EXPECT_TRUE(companyIsOpen());
    CodeSocieteCourante.clear();
    EXPECT_FALSE(companyIsOpen());
    resetDossierContext();
    EXPECT_EQ(CodeSocieteCourante, std::string(8, ' '));
}

} // namespace

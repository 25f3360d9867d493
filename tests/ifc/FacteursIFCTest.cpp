/*
 * Checks the discount, turnover, survival and seniority factors and the texts printed for them.
 * The same rules are tried through entry 1 of TableauxIFC, as pure functions of their arguments,
 * and for medals held in MedaillesSalaries. The fixture loads a few mortality rows, and prepare
 * puts one case into the SOCIETE buffer and entry 1, which the factor calls then read by index.
 * The last test checks that a reading of the survivors does not change when rows are added.
 */
#include "IFCTestSupport.h"

#include "ifc/DonneesMedailles.h"
#include "services/Dates.h"

#include <cmath>

namespace {

// The defaults describe a category 1 man of 55 leaving at 67, discounted at 3 % with no turnover.
// A case names only what it changes, and its designated initializers must follow the order of
// declaration.
struct CasFacteur {
    const char* nom;
    // Entry and company.
    std::string categorie = "1";
    std::string sexe = "1";
    int age = 55;
    int depart = 67;
    float actu = 0.03f;
    // Element 0 is a filler that prepare skips, which is why the lists in the cases begin with an
    // extra 0.
    float turnover[8] = {}; // bands 1 to 7 of the entry's category
    float actuelle = 10, depart_ = 20;
    // Expected (a negative value: not checked).
    double actualisation = -1;
    // Null leaves the text unchecked, whereas "" requires the text to be empty.
    const char* texteActualisation = nullptr;
    double turn = -1;
    const char* texteTurnover = nullptr;
    double survie = -1;
    const char* texteSurvie = nullptr;
    double prorata = -1;
    const char* texteProrata = nullptr;
};

class FacteursIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        // The fractions are deliberate test data: 90000.4 must read as 90000 and 80999.6 as 81000,
        // so survivors are rounded to the nearest whole number, not truncated.
        ajouteMortalite("M", 55, 90000.4f);
        ajouteMortalite("M", 67, 80999.6f);
        ajouteMortalite("F", 60, 96000);
        ajouteMortalite("M", 68, 70000);
        ajouteMortalite("M", 70, 60000);
        ajouteMortalite("F", 30, 99000);
    }

    void prepare(const CasFacteur& c)
    {
        // Without this, the turnover rates of the previous case would remain in the buffer, as a
        // category outside 1 to 3 writes none below.
        SOCIETE.clear();
        SOCIETE.setReal(societe::ACTU, c.actu);
        const int cat = std::atoi(c.categorie.c_str());
        // The company's rates form one list counted from 1, seven bands per category: band 7 of
        // category 2 is (2 - 1) * 7 + 7 = 14.
        for (int b = 1; b <= 7; ++b)
            if (cat >= 1 && cat <= 3)
                SOCIETE.setReal(societe::TauxTurnover, c.turnover[b], (cat - 1) * 7 + b);
        EntreeIFC& e = TableauxIFC[1];
        e = EntreeIFC{};
        e.Categorie = c.categorie;
        e.Sexe = c.sexe;
        e.Age = static_cast<int16_t>(c.age);
        e.AgeDepart = static_cast<int16_t>(c.depart);
        e.AncienneteActuelle = c.actuelle;
        e.AncienneteDepart = c.depart_;
        NbSalariesIFC = 1;
    }
};

TEST_F(FacteursIFCTest, FactorsAndTextsOfOneEntry)
{
    // Both durations come from the date service, so the expected quotient uses exactly the values
    // an entry would hold, including any fraction that the two printed decimals hide.
    const float dureeActuelle = static_cast<float>(DureeEnAnnees("20050101", "20250101", 0));
    const float dureeDepart = static_cast<float>(DureeEnAnnees("20050101", "20370101", 0));
    // Discounting over 5 years gives 1 / 1.03^5 = 0.862609. Turnover multiplies 1 - rate for each
    // year from the present age up to, but not including, the departure age: from 68 to 70 at 5 %
    // that is 0.95 * 0.95 = 0.9025. A missing lx gives 1 and no text at the present age, but 0 and
    // a zero-padded text at the departure age.
    CasFacteur cas[] = {
        {.nom = "5 years at 3 %", .age = 60, .depart = 65, .actu = 0.03f, .actualisation = 0.862609, .texteActualisation = "0.862609"},
        {.nom = "seniority 20 of 32 years", .actuelle = dureeActuelle, .depart_ = dureeDepart, .prorata = dureeActuelle / dureeDepart, .texteProrata = "20.00/32.00"},
        {.nom = "lx 90000 at 55, 81000 at 67", .survie = 0.9, .texteSurvie = "81000/90000"},
        {.nom = "departure at the present age", .age = 60, .depart = 60, .turnover = {0, .1f, .1f, .1f, .1f, .1f, .1f, .1f}, .actualisation = 1, .texteActualisation = "1.000000", .turn = 1, .texteTurnover = "1.000000"},
        {.nom = "departure below the present age", .age = 60, .depart = 58, .turnover = {0, .1f, .1f, .1f, .1f, .1f, .1f, .1f}, .actualisation = 1, .turn = 1},
        {.nom = "ACTU 0", .actu = 0, .actualisation = 1, .texteActualisation = "1.000000"},
        {.nom = "rate 1 in a crossed band", .turnover = {0, 0, 0, 0, 0, 0, 1, 0}, .turn = 0, .texteTurnover = "0.000000"},
        {.nom = "lx missing at the present age", .age = 54, .depart = 67, .survie = 1, .texteSurvie = ""},
        // Leaving now at a departure age already past: never more than 1.
        {.nom = "departure below the present age: nothing left to survive", .age = 68, .depart = 67, .survie = 1, .texteSurvie = "70000/70000"},
        {.nom = "lx missing at the departure age only", .sexe = "2", .age = 60, .depart = 62, .survie = 0, .texteSurvie = "00000/96000"},
        {.nom = "seniority at departure below one half year", .actuelle = 0.2f, .depart_ = 0.49f, .prorata = 1, .texteProrata = ""},
        {.nom = "category 2 from 68 to 70, band 7 at 0.05", .categorie = "2", .age = 68, .depart = 70, .turnover = {0, 0, 0, 0, 0, 0, 0, 0.05f}, .turn = 0.9025, .texteTurnover = "0.902500"},
        // 22 years at 5 %: 0.3235335... A product rounded to a single at
        // each step drifts to 0.323533.
        {.nom = "category 3, 5 % in every band, 45 leaving at 67", .categorie = "3", .age = 45, .depart = 67, .turnover = {0, .05f, .05f, .05f, .05f, .05f, .05f, .05f}, .texteTurnover = "0.323534"},
        {.nom = "category 5", .categorie = "5", .turn = 1, .texteTurnover = "1.000000"},
        {.nom = "category 0", .categorie = "0", .turn = 1},
    };
    for (const CasFacteur& c : cas) {
        SCOPED_TRACE(c.nom);
        // A text of an earlier entry never survives a factor that writes none.
        TextesFacteurs = {"x", "x", "x", "x"};
        prepare(c);
        std::string texte;
        // Zero is a genuine result (a turnover rate of 1, a missing lx at departure), so only a
        // negative expectation can mean "not checked".
        if (c.actualisation >= 0) {
            // The tolerance is half a unit of the sixth decimal, the last one the texts print.
            EXPECT_NEAR(FacteurActualisation(1), c.actualisation, 5e-7);
            TexteActualisation(1, texte);
            if (c.texteActualisation) {
                EXPECT_EQ(texte, c.texteActualisation);
            }
        }
        // The category 3 case expects a text but no factor: TexteTurnover then runs without
        // ProbaTurnover before it and must work out the product itself.
        if (c.turn >= 0 || c.texteTurnover) {
            if (c.turn >= 0) {
                EXPECT_NEAR(ProbaTurnover(1), c.turn, 5e-7);
            }
            TexteTurnover(1, texte);
            if (c.texteTurnover) {
                EXPECT_EQ(texte, c.texteTurnover);
            }
        }
        if (c.survie >= 0) {
            EXPECT_NEAR(ProbaSurvie(1), c.survie, 5e-7);
            TexteSurvie(1, texte);
            if (c.texteSurvie) {
                EXPECT_EQ(texte, c.texteSurvie);
            }
        }
        if (c.prorata >= 0) {
            EXPECT_NEAR(ProrataAnciennete(1), c.prorata, 5e-7);
            TexteProrata(1, texte);
            if (c.texteProrata) {
                EXPECT_EQ(texte, c.texteProrata);
            }
        }
    }
}

// The factors as functions of their arguments alone: no buffer, no table.
TEST(FacteursIFC, PureFactorsOfTheirArguments)
{
    // This array counts from 0, unlike the company's list: band b of category c is element (c - 1)
    // * kBandesTurnoverIFC + b - 1. Bands span ten years of age, so age 55 falls in band 6,
    // element 5, and band 7 takes everyone from 60 up.
    TauxTurnoverIFC taux{};
    taux[5] = 0.1f; // category 1, ages 50-59
    taux[6] = 1.0f; // category 1, ages 60-69
    taux[kBandesTurnoverIFC + 6] = 0.05f; // category 2, ages 60-69
    struct Cas {
        const char* nom;
        int categorie, age, fin;
        double turnover;
    };
    // From 58 to 61 the product is 0.9 * 0.9 * 0, the last factor coming from age 60. From 68 to
    // 72 four years are charged at 5 %, ages 70 and 71 included. Category 2 from 55 to 57 gives 1
    // because its band 6 is left at zero, although category 1 has 10 % there.
    const Cas turnover[] = {
        {"two years in band 6", 1, 55, 57, 0.81},
        {"departure at the present age", 1, 55, 55, 1},
        {"departure below the present age", 1, 55, 50, 1},
        {"a rate of 1 crossed", 1, 58, 61, 0},
        {"ages of 70 and more take band 7", 2, 68, 72, std::pow(0.95, 4)},
        {"category 2 has its own rates", 2, 55, 57, 1},
        {"no rates outside categories 1 to 3", 4, 55, 60, 1},
        {"category 0", 0, 55, 60, 1},
    };
    for (const Cas& c : turnover) {
        SCOPED_TRACE(c.nom);
        EXPECT_NEAR(ProbaTurnoverIFC(taux, c.categorie, c.age, c.fin), c.turnover, 5e-7);
    }

    EXPECT_NEAR(FacteurActualisationIFC(0.03f, 60, 65), 0.862609, 5e-7);
    // The comparison is exact: with no year to discount, the result must be 1 itself and not a
    // value close to it.
    EXPECT_EQ(FacteurActualisationIFC(0.03f, 60, 60), 1.0f);
    EXPECT_EQ(FacteurActualisationIFC(0.03f, 60, 50), 1.0f);
    EXPECT_EQ(FacteurActualisationIFC(0, 20, 65), 1.0f);
    EXPECT_EQ(TexteFacteurIFC(FacteurActualisationIFC(0.03f, 60, 65)), "0.862609");

    EXPECT_FLOAT_EQ(ProbaSurvieIFC(90000, 81000), 0.9f);
    EXPECT_EQ(ProbaSurvieIFC(0, 81000), 1.0f); // missing at the present age
    EXPECT_EQ(ProbaSurvieIFC(90000, 0), 0.0f); // missing at the departure age
    EXPECT_EQ(TexteSurvieIFC(90000, 81000), "81000/90000");
    EXPECT_EQ(TexteSurvieIFC(90000, 0), "00000/90000");
    EXPECT_EQ(TexteSurvieIFC(0, 81000), "");
    SurvivantsIFC survivants;
    // 72900 / 81000 = 0.9 for the one year from 67 to 68; the reverse order must not give the
    // inverse, 1.11.
    survivants.fixe("M", 67, 81000);
    survivants.fixe("M", 68, 72900);
    EXPECT_FLOAT_EQ(survivants.survie("M", 67, 68), 0.9f);
    EXPECT_EQ(survivants.survie("M", 68, 68), 1.0f);
    EXPECT_EQ(survivants.survie("M", 68, 67), 1.0f); // a departure already past

    // The factor divides the seniorities as they are; the two decimals belong to the text alone.
    // Rounding to a whole number serves only to detect a departure seniority of nothing, as with
    // 0.49.
    EXPECT_FLOAT_EQ(ProrataIFC(12.35f, 30.1f), 12.35f / 30.1f);
    EXPECT_EQ(ProrataIFC(0.2f, 0.49f), 1.0f); // rounds to 0
    EXPECT_EQ(TexteProrataIFC(12.35f, 30.1f), "12.35/30.10");
    EXPECT_EQ(TexteProrataIFC(0.2f, 0.49f), "");
    EXPECT_EQ(LettreSexeIFC("1"), "M");
    EXPECT_EQ(LettreSexeIFC("2"), "F");
    EXPECT_EQ(LettreSexeIFC(""), "F");
}

// Pins the order of rounding: each year multiplies in extended precision and is then cut to a
// float, and only the final inverse is taken. Computing the power in one go, or keeping the
// product wide, may differ in the last bit and fail the exact comparison. Turnover follows the
// opposite rule and keeps its product wide.
TEST_F(FacteursIFCTest, DiscountProductIsStoredAsASingleAtEachStep)
{
    CasFacteur c{.nom = "40 years at 4.5 %", .age = 20, .depart = 60, .actu = 0.045f};
    prepare(c);
    float f = 1.0f;
    const float taux = 0.045f;
    for (int k = 0; k < 40; ++k)
        f = static_cast<float>(f * (1.0L + taux));
    EXPECT_EQ(FacteurActualisation(1), static_cast<float>(1.0L / f));
}

// Covers the medal versions, called with a row and a medal number. Medal 2 lies three years ahead,
// at 58: 1 / 1.03^3 = 0.915142, 0.9^3 = 0.729 and 15 / 30 = 0.5. Medal 3, at 67, serves the
// survival check, because the table holds a male row for 67 and none for 58.
TEST_F(FacteursIFCTest, MedalMembersOnOneRow)
{
    SOCIETE.setReal(societe::ACTU, 0.03f);
    SOCIETE.setReal(societe::TauxTurnover, 0.1f, 6); // category 1, ages 50-59
    // The medal rows are global, so the test empties them both before and after its work.
    MedaillesSalaries.clear();
    R_SALMed& r = MedaillesSalaries[1];
    r.Categorie = "1";
    r.Sexe = "1";
    r.Age = 55;
    r.AncienneteActuelle = 15;
    r.AgeMedaille[2] = 58;
    r.SeuilMedaille[2] = 30;
    r.AgeMedaille[3] = 67;
    r.SeuilMedaille[3] = 0.4f;

    std::string texte;
    EXPECT_NEAR(FacteurActualisationMedaille(1, 2), 1 / (1.03 * 1.03 * 1.03), 5e-7);
    TexteActualisationMedaille(1, 2, texte);
    EXPECT_EQ(texte, "0.915142");
    EXPECT_NEAR(ProbaTurnoverMedaille(1, 2), 0.9 * 0.9 * 0.9, 5e-7);
    TexteTurnoverMedaille(1, 2, texte);
    EXPECT_EQ(texte, "0.729000");
    EXPECT_NEAR(ProrataMedaille(1, 2), 0.5, 5e-7);
    TexteProrataMedaille(1, 2, texte);
    EXPECT_EQ(texte, "15.00/30.00");
    EXPECT_NEAR(ProbaSurvieMedaille(1, 3), 81000.0 / 90000.0, 5e-7);
    TexteSurvieMedaille(1, 3, texte);
    EXPECT_EQ(texte, "81000/90000");
    // A threshold that rounds to 0 gives 1 and no text.
    EXPECT_EQ(ProrataMedaille(1, 3), 1.0f);
    TexteProrataMedaille(1, 3, texte);
    EXPECT_EQ(texte, "");
    // lx missing at the medal's age.
    EXPECT_EQ(ProbaSurvieMedaille(1, 2), 0.0f);
    MedaillesSalaries.clear();
}

// Ages 19 to 66 cross bands 2 to 7 of category 2, all at 2 %, which makes 0.98^48. So long a
// product is needed for the rounding at each step to show in the sixth decimal.
TEST_F(FacteursIFCTest, MedalTurnoverKeepsItsProductUnrounded)
{
    // 48 years at 2 %: 0.3791852..., 0.379186 when rounded at each step.
    SOCIETE.clear();
    for (int b = 1; b <= 7; ++b)
        SOCIETE.setReal(societe::TauxTurnover, 0.02f, 7 + b); // category 2
    MedaillesSalaries.clear();
    R_SALMed& r = MedaillesSalaries[1];
    r.Categorie = "2";
    r.Age = 19;
    r.AgeMedaille[4] = 67;
    std::string texte;
    TexteTurnoverMedaille(1, 4, texte);
    EXPECT_EQ(texte, "0.379185");
    MedaillesSalaries.clear();
}

// The survivors a run reads once: the rows of table "TD1416" alone, by sex
// letter and age, as the mortality rows hold them then.
TEST_F(FacteursIFCTest, SurvivorsAreTheRowsOfTheValuationsTable)
{
    // Adds a row under another table name, at an age the fixture leaves free, so that a reading
    // that ignored the table name would return 5 instead of 0.
    MORTALIT.clear();
    MORTALIT.setText(mortalit::TABLE, "TD8890");
    MORTALIT.setText(mortalit::SEXE, "M");
    MORTALIT.setText(mortalit::AGE, "057");
    MORTALIT.setReal(mortalit::SURVIVANTS, 5);
    ajoute("MORTALIT");
    // The object holds its own copy of the rows: later additions show only in a new call to lus,
    // so one run works with the same survivors throughout.
    const SurvivantsIFC lus = SurvivantsIFC::lus();
    EXPECT_EQ(lus.lx("M", 55), 90000);
    EXPECT_EQ(lus.lx("M", 67), 81000);
    EXPECT_EQ(lus.lx("F", 60), 96000);
    EXPECT_EQ(lus.lx("M", 56), 0);
    EXPECT_EQ(lus.lx("M", 57), 0); // another table's row
    // An age below the range or an unknown sex letter counts as a missing row and gives 0.
    EXPECT_EQ(lus.lx("M", -1), 0);
    EXPECT_EQ(lus.lx("X", 55), 0);
    // Rows added later are the next reading's.
    ajouteMortalite("M", 56, 89000);
    EXPECT_EQ(lus.lx("M", 56), 0);
    EXPECT_EQ(SurvivantsIFC::lus().lx("M", 56), 89000);
}

} // namespace

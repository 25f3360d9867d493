/*
 * Runs four base-pension functions on small sets of rows and compares the amounts they write back
 * with figures worked out beforehand. A case first writes the person, the periods, the fund lines
 * and the profession row; base() then runs the function on that row's key and reads the base layer
 * back. The figures rest on a working date of 1 June 2026, when the default person is 56, so
 * retiring at 64 leaves 8 years to project. Loops over case tables open a new DataFolder per case,
 * so the reference rows and the professions must be written again before the rest.
 */
#include "pensions/RetraiteBaseIndependants.h"

#include "IndependantsTestSupport.h"
#include "pensions/CarriereClient.h"
#include "services/Conversions.h"
#include "services/Dates.h"

#include <algorithm>
#include <vector>

namespace {

const std::string kProflib = "21000";
const std::string kProrata = "22000";
const std::string kAgricole = "23000";
const std::string kFonction = "24000";

class RetraiteBaseIndependantsTest : public IndependantsTest {
protected:
    void SetUp() override
    {
        IndependantsTest::SetUp();
        professions();
    }

    // Called by SetUp and again after each new DataFolder, since the functions under test need the
    // profession rows beside the person's own rows.
    static void professions()
    {
        ajouteProfession(kProflib, "1", "3", "3");
        ajouteProfession(kProrata, "3", "0", "0");
        ajouteProfession(kAgricole, "5", "16", "0");
        ajouteProfession(kFonction, "8", "0", "0");
    }

    // An empty end date also sets the last argument, so a running period is written with "" and
    // its flag together and the two cannot disagree.
    static void periode(const std::string& profession, const std::string& debut, const std::string& fin)
    {
        ajoutePeriode(kPersonne, kSociete, profession, debut, fin, fin.empty());
    }

    // The function returns nothing: its results land in the profession row. The row therefore has
    // to exist beforehand, and it is read back here after the call.
    static Resultats base(void (*calcul)(const std::string&), const std::string& profession)
    {
        calcul(cle(profession));
        return lit(profession, CoucheRetraite::Base);
    }
};

TEST_F(RetraiteBaseIndependantsTest, LiberalProfessionsPointsAndRunningPeriods)
{
    // 1000 points, 30 base points a year for each running period, at the
    // full-rate age: 11 years to come.
    struct Cas {
        const char* nom;
        std::vector<std::pair<const char*, const char*>> periodes;
        double acquis, futur;
    };
    // 600 and 400 points at 0.654 give 654, paid once however many periods there are, but not at
    // all without a period. The future is counted per running period: 11 years of 30 points at
    // 0.654 make 215.82, and two running periods make 431.64. A closed period brings no future.
    const std::vector<Cas> cas = {
        {"one closed period", {{"19900101", "20101231"}}, 654, 0},
        {"two closed periods: the points once", {{"19900101", "19991231"}, {"20000101", "20101231"}}, 654, 0},
        {"a closed and a running period", {{"19900101", "19991231"}, {"20000101", ""}}, 654, 11 * 30 * 0.654},
        {"two running periods: the future of each", {{"19900101", ""}, {"20000101", ""}}, 654, 2 * 11 * 30 * 0.654},
        {"no period: nothing", {}, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        professions();
        personne({.ageRetraite = 67});
        for (const auto& [debut, fin] : c.periodes)
            periode(kProflib, debut, fin);
        fonds("PROFLIB01", 600);
        fonds("PROFLIB02", 400);
        // These 5000 points belong to another person. Were they counted, the acquired amount would
        // be 3924 instead of 654.
        fonds("PROFLIBRE1", 5000, "1", 0, "010000061");
        // The false leaves the future out of the base of the increase, yet the future amount
        // itself is still expected in the row.
        ligne(kProflib, false, 0, 0, 0, 30);
        // The quarters come from the same helper as the person's career, so the expected increase
        // follows the periods of the case: 0.75 % for each quarter beyond 171, and nothing up to
        // 171.
        const int32_t trimestres = TrimestresCotises(kPersonne, kSociete);
        const double majoration = trimestres > 171 ? (trimestres - 171) * 0.0075 : 0;

        const Resultats r = base(RetraiteBasePROFLIB, kProflib);
        EXPECT_MONTANT(r.acquis, c.acquis);
        EXPECT_MONTANT(r.futur, c.futur);
        // Retiring at 67 cancels the reduction even for the cases far below 171 quarters.
        EXPECT_EQ(r.decote, 0);
        EXPECT_MONTANT(r.majoration, c.acquis * majoration); // the future is not projected
        EXPECT_EQ(r.reversion, 0);
        EXPECT_EQ(r.reversionRetraite, 0);
        EXPECT_EQ(r.age, 65);
        // The base calculation must leave the complementary layer of the same row as it was, here
        // at 777.
        EXPECT_EQ(LitResultat(resultat::RCACQUIS), 777);
    }
}

TEST_F(RetraiteBaseIndependantsTest, LiberalProfessionsReductionAndIncrease)
{
    // 1000 points and a period running from 2026; the quarters of a closed
    // period before make up `trimestres`, a mother has 8 more a child.
    struct Cas {
        const char* nom;
        Personne personne;
        int32_t trimestres;
        bool projette;
        double decote, majoration; // rates
    };
    // The reduction is 1.25 % a quarter on the smaller of two gaps: quarters missing to 171, or
    // quarters left to age 67. With 150 quarters at 64 the gaps are 21 and 12, so 12 x 1.25 % = 15
    // %. A mother of 2 has 150 + 16 = 166, so 5 are missing and the rate is 6.25 %. The increase
    // is 0.75 % a quarter: 184 + 16 - 171 = 29 for the mother, 13 for the father.
    const std::vector<Cas> cas = {
        {"3 years before the full rate: 12 quarters", {.ageRetraite = 64}, 150, true, 0.15, 0},
        {"5 years before, the ceiling of 25 %", {.ageRetraite = 62}, 100, true, 0.25, 0},
        {"not projected: on the acquired amount only", {.ageRetraite = 64}, 150, false, 0.15, 0},
        {"a mother of 2: 5 quarters short", {.ageRetraite = 64, .sexe = "2", .enfants = 2}, 150, true, 0.0625, 0},
        {"a father of 2: 13 extra quarters", {.ageRetraite = 67, .enfants = 2}, 184, true, 0, 0.0075 * 13},
        {"a mother of 2: 29 extra quarters", {.ageRetraite = 67, .sexe = "2", .enfants = 2}, 184, true, 0, 0.0075 * 29},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        professions();
        personne(c.personne);
        periode(kProflib, "20260101", "");
        // Quarters are numbered year x 4 + 0 to 3, so 2025 x 4 + 3 = 8103 is the last one of 2025.
        // The closed period has to supply what the running one lacks, and going back that count
        // less one gives its first quarter. For 40 quarters: 8103 - 39 = 8064, which is 2016 and
        // remainder 0, hence a start on 1 January 2016.
        const int32_t dernier = 2025 * 4 + 3 - (c.trimestres - TrimestresCotises(kPersonne, kSociete) - 1);
        // The remainder becomes the first month of the quarter: 0, 1, 2, 3 give 01, 04, 07, 10.
        // The period is under another profession, which shows that the quarters are counted over
        // the whole career and not for the liberal profession alone.
        ajoutePeriode(kPersonne, kSociete, "99000",
                      EntierEnChaine(dernier / 4, 4) + EntierEnChaine(dernier % 4 * 3 + 1, 2) + "01", "20251231");
        // The rates in the table hold for exactly this count, so the case stops here if the
        // constructed period misses it.
        ASSERT_EQ(TrimestresCotises(kPersonne, kSociete), c.trimestres);
        fonds("PROFLIB01", 1000);
        ligne(kProflib, c.projette, 0, 0, 0, 30);
        const double acquis = 654;
        const double futur = (c.personne.ageRetraite - 56) * 30 * 0.654;
        // Projection changes the base of the rates, not the future amount. At 64 the future is 8 x
        // 30 x 0.654 = 156.96, so 15 % applies to 810.96 when projected and to 654 when not.
        const double assiette = c.projette ? acquis + futur : acquis;
        const Resultats r = base(RetraiteBasePROFLIB, kProflib);
        EXPECT_MONTANT(r.futur, futur);
        EXPECT_MONTANT(r.decote, assiette * c.decote);
        EXPECT_MONTANT(r.majoration, assiette * c.majoration);
    }
}

TEST_F(RetraiteBaseIndependantsTest, ProrataOfQuartersCeilingAndShortCareer)
{
    struct Cas {
        const char* nom;
        const char* naissance;
        int16_t ageRetraite;
        std::vector<std::pair<const char*, const char*>> periodes;
        double acquis, futur;
    };
    // Born 1 June 1970, retiring at 60 on 1 June 2030.
    const double faites = DureeEnAnnees("20160601", "20260601", 0);
    const double aVenir = DureeEnAnnees("20260601", "20300601", 0);
    // The career of 14 years in all is paid in fifteenths of 4023.51, the longer ones in 171sts of
    // 18964 per quarter. Acquired quarters fill the 171 first: 36 closed years are 144 quarters
    // and the running period adds more than the 27 missing, so nothing is left for the future.
    // With 15 years closed and 16 running, about 126 quarters are acquired and 30 are to come,
    // which stays below the ceiling.
    const std::vector<Cas> cas = {
        {"10 years done and 4 to come: the short career", "19700601", 60, {{"20160601", ""}}, faites / 15 * 4023.51, aVenir / 15 * 4023.51},
        {"46 years closed: the full pension", "19700101", 64, {{"19800101", "20251231"}}, 18964, 0},
        {"36 years closed and 10 running: the future gives way", "19700101", 64, {{"19800101", "20151231"}, {"20160101", ""}}, 18964, 0},
        {"15 years closed, 16 running", "19700101", 64, {{"19950101", "20091231"}, {"20100101", ""}}, (DureeEnMois("19950101", "20091231", 0) + DureeEnMois("20100101", "20260601", 0)) / 3.0 * 18964 / 171, DureeEnMois("20260601", "20340101", 0) / 3.0 * 18964 / 171},
        {"before 60: nothing", "19700101", 58, {{"19800101", "20251231"}}, 0, 0},
    };
    // Ties the formulas of the first case to plain figures: 10/15 and 4/15 of 4023.51 are 2682.34
    // and 1072.936. The tolerance of 3 leaves room for durations that are not whole numbers of
    // years.
    EXPECT_NEAR(cas[0].acquis, 2682.34, 3);
    EXPECT_NEAR(cas[0].futur, 1072.936, 3);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        professions();
        personne({.ageRetraite = c.ageRetraite,
                  .situation = "M",
                  .mariage = "20160601",
                  .conjoint = "19600101",
                  .anneesMariage = 5,
                  .naissance = c.naissance});
        for (const auto& [debut, fin] : c.periodes)
            periode(kProrata, debut, fin);
        // Running since 1970, this period would push the short career past its limit if periods
        // were not filtered by profession.
        periode("22001", "19700101", ""); // another profession
        ligne(kProrata, true);
        const Resultats r = base(RetraiteBaseProrata, kProrata);
        EXPECT_MONTANT(r.acquis, c.acquis);
        EXPECT_MONTANT(r.futur, c.futur);
        // Reversions on the pension after the ceilings; the spouse is 66.
        EXPECT_MONTANT(r.reversion, c.acquis * 0.5 * 10 / 15);
        // The retirement date is the working date moved by the years left: at 60 it is 1 June
        // 2030. The marriage has then lasted 14 years, and with the 5 earlier ones the share is
        // 14/19.
        const int32_t mariage = AgeEnAnnees("20160601", EntierEnChaine(2026 + c.ageRetraite - 56, 4) + "0601", 0);
        EXPECT_MONTANT(r.reversionRetraite, (c.acquis + c.futur) * 0.5 * mariage / (mariage + 5));
        if (c.ageRetraite < 60) {
            EXPECT_EQ(r.decote, 0);
            EXPECT_EQ(r.majoration, 0);
        }
        // The scheme's age is written even when the person retires too early to receive anything.
        EXPECT_EQ(r.age, 60);
    }
}

TEST_F(RetraiteBaseIndependantsTest, ProrataReductionAndIncrease)
{
    // 46 years to 2025 (184 quarters, 13 extra), or 20 years (80, 91 short).
    struct Cas {
        const char* nom;
        int16_t ageRetraite;
        const char* debut;
        double decote, majoration;
    };
    // The increase is 1.25 % a quarter here, against 0.75 % for the liberal professions. In the
    // short career the distance to 67 decides: 12 quarters at 64 give 15 %, 28 quarters at 60
    // would give 35 % but stop at 25 %, and at 67 nothing is taken off.
    const std::vector<Cas> cas = {
        {"13 extra quarters", 64, "19800101", 0, 13 * 0.0125},
        {"short, 3 years before the full rate", 64, "20060101", 0.15, 0},
        {"short, 7 years before: 25 %", 60, "20060101", 0.25, 0},
        {"short at the full-rate age", 67, "20060101", 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        professions();
        personne({.ageRetraite = c.ageRetraite});
        periode(kProrata, c.debut, "20251231");
        ligne(kProrata, true);
        const Resultats r = base(RetraiteBaseProrata, kProrata);
        // The rates are measured on the amounts just returned, so this test depends on the rates
        // alone and leaves the amounts to the previous one.
        EXPECT_MONTANT(r.decote, (r.acquis + r.futur) * c.decote);
        EXPECT_MONTANT(r.majoration, (r.acquis + r.futur) * c.majoration);
    }
}

TEST_F(RetraiteBaseIndependantsTest, FarmersFlatAndProportionalParts)
{
    struct Cas {
        const char* nom;
        int16_t ageRetraite, enfants;
        std::vector<std::pair<const char*, const char*>> periodes;
        double points;
        double acquis, futur, decote; // decote: rate
    };
    const double projete = 4 * 10 * 4.49; // 10 points a year from 56 to 60
    const double parTrimestre = 4023.51 / 171;
    const double vingt = DureeEnMois("20060101", "20251231", 0) / 3.0 * parTrimestre; // 80 quarters
    // The flat part is 4023.51 for 171 quarters, about 23.53 each; points are worth 4.49 and are
    // projected at 10 a year even when the period is closed. At 62 the 20-year case thus has 80 x
    // 23.53 acquired and 6 x 44.90 to come. The reduction is 10 % a year before 67: 50 % at 62, 20
    // % at 65.
    const std::vector<Cas> cas = {
        {"a full flat part and 100 points", 60, 0, {{"19800101", "20251231"}}, 100, 4023.51 + 449, projete, 0},
        {"a full flat part, 3 children", 60, 3, {{"19800101", "20251231"}}, 0, 4023.51, projete, 0},
        {"20 years: 80 quarters, 5 years before the full rate", 62, 0, {{"20060101", "20251231"}}, 0, vingt, 6 * 10 * 4.49, 0.5},
        {"20 years, 2 years before", 65, 0, {{"20060101", "20251231"}}, 0, vingt, 9 * 10 * 4.49, 0.2},
        {"20 years, past the full-rate age: no increase", 68, 0, {{"20060101", "20251231"}}, 0, vingt, 12 * 10 * 4.49, 0},
        {"10 years closed, 16 running", 64, 0, {{"20000101", "20091231"}, {"20100101", ""}}, 0, (DureeEnMois("20000101", "20091231", 0) + DureeEnMois("20100101", "20260601", 0)) / 3.0 * parTrimestre, DureeEnMois("20260601", "20340101", 0) / 3.0 * parTrimestre + 8 * 10 * 4.49, 0.3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        professions();
        personne({.ageRetraite = c.ageRetraite, .enfants = c.enfants});
        for (const auto& [debut, fin] : c.periodes)
            periode(kAgricole, debut, fin);
        if (c.points > 0)
            fonds("EXPLAGR101", c.points);
        ligne(kAgricole, true, 10);
        const int32_t trimestres = TrimestresCotises(kPersonne, kSociete);
        const Resultats r = base(RetraiteBaseEXPLAGR1, kAgricole);
        EXPECT_MONTANT(r.acquis, c.acquis);
        EXPECT_MONTANT(r.futur, c.futur);
        // A career of 171 quarters escapes the reduction at any age, which is why the first two
        // cases retire at 60 without loss.
        EXPECT_MONTANT(r.decote, (c.acquis + c.futur) * (trimestres < 171 ? c.decote : 0));
        // Three children add 10 % on flat and proportional parts together: 0.1 x (4023.51 +
        // 179.60) = 420.31.
        EXPECT_MONTANT(r.majoration, c.enfants > 2 ? 0.1 * (c.acquis + c.futur) : 0);
        EXPECT_EQ(r.age, 55);
    }
}

TEST_F(RetraiteBaseIndependantsTest, PublicServiceYearsSalaryAndChildren)
{
    struct Cas {
        const char* nom;
        int16_t ageRetraite, enfants;
        std::vector<std::pair<const char*, const char*>> periodes;
        double points; // of the fund line
        double salaire, annees, anneesFutures;
    };
    const double dix = DureeEnAnnees("20000101", "20091231", 0);
    const double courante = DureeEnAnnees("19960101", "20051231", 0) + DureeEnAnnees("20060101", "20260601", 0);
    // A year is worth 1.807 % of the salary, with 40 years at most, and acquired years take
    // precedence over future ones. The running career has about 30.4 years: retiring at 62 adds 6,
    // but at 67 the 11 years left are cut to about 9.6. A running period uses the person's current
    // 36000, a closed one the last salary on record.
    const std::vector<Cas> cas = {
        {"45 years: 40, and no future", 62, 0, {{"19760101", "20201231"}, {"20210101", ""}}, 0, 36000, 40, 0},
        {"10 years closed: the last salary", 62, 0, {{"20000101", "20091231"}}, 0, 24000, dix, 0},
        {"the fund's 15 years replace 10", 62, 0, {{"20000101", "20091231"}}, 15, 24000, 15, 0},
        {"a running career: 6 years to come", 62, 0, {{"19960101", "20051231"}, {"20060101", ""}}, 0, 36000, courante, 6},
        {"a running career up to 40 years", 67, 0, {{"19960101", "20051231"}, {"20060101", ""}}, 0, 36000, courante, 40 - courante},
        {"4 children", 62, 4, {{"19760101", "20201231"}, {"20210101", ""}}, 0, 36000, 40, 0},
        {"10 children: the increase fits in the salary", 62, 10, {{"19760101", "20201231"}, {"20210101", ""}}, 0, 36000, 40, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        professions();
        personne({.ageRetraite = c.ageRetraite, .enfants = c.enfants, .salaire = 36000});
        for (const auto& [debut, fin] : c.periodes)
            periode(kFonction, debut, fin);
        // Two years on record make the closed cases tell the latest salary, 24000 for 2009, from
        // the one before.
        ajouteSalaire(kPersonne, kSociete, kFonction, "2008", 4, 20000);
        ajouteSalaire(kPersonne, kSociete, kFonction, "2009", 4, 24000);
        if (c.points > 0)
            fonds("FONCTION0101", c.points);
        ligne(kFonction, true);
        const double acquis = c.salaire * 0.01807 * c.annees;
        const double futur = c.salaire * 0.01807 * c.anneesFutures;
        double majoration = c.enfants > 2 ? (acquis + futur) * (0.1 + 0.05 * (c.enfants - 3)) : 0;
        // Pension and increase together may not exceed the salary. Forty years give 26020.80,
        // leaving 9979.20. Four children bring 15 %, or 3903.12, which fits; ten bring 45 %, or
        // 11709.36, and are cut to 9979.20.
        majoration = std::min(majoration, c.salaire - acquis - futur);
        const Resultats r = base(RetraiteBaseFONCTION01, kFonction);
        EXPECT_MONTANT(r.acquis, acquis);
        EXPECT_MONTANT(r.futur, futur);
        EXPECT_EQ(r.decote, 0);
        EXPECT_MONTANT(r.majoration, majoration);
        EXPECT_LE(r.acquis + r.futur + r.majoration, c.salaire + 0.01);
        EXPECT_EQ(r.age, 67);
    }
}

TEST_F(RetraiteBaseIndependantsTest, Reversions)
{
    // Married on 1 June 2016 after 5 earlier years, retiring at 64 in 2034:
    // 10 of 15 years now, 18 of 23 then.
    struct Cas {
        const char* nom;
        const char* situation;
        const char* mariage;
        const char* conjoint;
        double partMaintenant, partRetraite; // with a spouse old enough
        bool conjoint55, conjoint60;
    };
    // The spouse's age counts for the reversion paid now, not for the one after retirement, so a
    // spouse of 50 still has the 18/23 share. A marriage that has not begun before the working
    // date gives nothing on either date, although it would have lasted years by 2034.
    const std::vector<Cas> cas = {
        {"a spouse of 61", "M", "20160601", "19650101", 10.0 / 15, 18.0 / 23, true, true},
        {"a spouse of 57", "M", "20160601", "19690101", 10.0 / 15, 18.0 / 23, true, false},
        {"a spouse of 50", "M", "20160601", "19760101", 10.0 / 15, 18.0 / 23, false, false},
        {"married on the working date", "M", "20260601", "19650101", 0, 0, true, true},
        {"married after the working date", "M", "20270101", "19650101", 0, 0, true, true},
        {"single", "C", "20160601", "19650101", 0, 0, true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        professions();
        personne({.ageRetraite = 64,
                  .situation = c.situation,
                  .mariage = c.mariage,
                  .conjoint = c.conjoint,
                  .anneesMariage = 5,
                  .salaire = 30000});
        for (const std::string& p : {kProflib, kProrata, kAgricole, kFonction}) {
            periode(p, "19900101", "20091231");
            // The running period follows 20 closed years, which keeps all four schemes below their
            // ceilings and so leaves some future for the checks below.
            periode(p, "20100101", "");
            ligne(p, true, 10, 0, 0, 30);
        }
        fonds("PROFLIB01", 1000);
        struct Calcul {
            void (*calcul)(const std::string&);
            // A reference suffices because the profession codes are constants of the namespace and
            // outlive the table.
            const std::string& profession;
            double taux;
            bool eligible; // the spouse's age for the reversion now
        };
        for (const Calcul& k : {Calcul{RetraiteBasePROFLIB, kProflib, 0.54, c.conjoint55},
                                Calcul{RetraiteBaseProrata, kProrata, 0.5, c.conjoint60},
                                Calcul{RetraiteBaseEXPLAGR1, kAgricole, 0.54, true},
                                Calcul{RetraiteBaseFONCTION01, kFonction, 0.5, true}}) {
            SCOPED_TRACE(k.profession);
            const Resultats r = base(k.calcul, k.profession);
            // Without these two checks a calculation returning zeros would satisfy the
            // proportional comparisons that follow.
            EXPECT_GT(r.acquis, 0);
            EXPECT_GT(r.futur, 0);
            EXPECT_MONTANT(r.reversion, k.eligible ? r.acquis * k.taux * c.partMaintenant : 0);
            EXPECT_MONTANT(r.reversionRetraite, (r.acquis + r.futur) * k.taux * c.partRetraite);
        }
    }
}

TEST_F(RetraiteBaseIndependantsTest, PastThePlannedAgeZerosAndTheSchemesAge)
{
    // The person is already 56, so there are no years left and the planned age has passed.
    personne({.ageRetraite = 55});
    struct Calcul {
        void (*calcul)(const std::string&);
        const std::string& profession;
        int16_t age;
    };
    for (const Calcul& k : {Calcul{RetraiteBasePROFLIB, kProflib, 65}, Calcul{RetraiteBaseProrata, kProrata, 60},
                            Calcul{RetraiteBaseEXPLAGR1, kAgricole, 55},
                            Calcul{RetraiteBaseFONCTION01, kFonction, 67}}) {
        SCOPED_TRACE(k.profession);
        periode(k.profession, "19900101", "");
        ligne(k.profession, true, 10, 0, 0, 30);
        const Resultats r = base(k.calcul, k.profession);
        for (double v : {r.acquis, r.futur, r.decote, r.majoration, r.reversion, r.reversionRetraite})
            EXPECT_EQ(v, 0);
        EXPECT_EQ(r.age, k.age);
        k.calcul(cle("29000")); // no row: nothing written
        // An unknown profession must not create a row as a side effect.
        EXPECT_FALSE(litLigneProfession(kPersonne, kSociete, "29000"));
    }
}

} // namespace

/*
 * Checks a two-scheme supplementary pension for employees, first the helpers for income bands,
 * reduction and family factors, then the whole calculation on stored rows. `reference()` sets the
 * working date, the ceiling and the funds, `personne()` adds a person and a profession row, and
 * `calcule()` runs the calculation and reads that row back. The order matters, because the
 * calculation receives only a key and takes the rest from stored rows and global settings.
 * Expected amounts are written as formulas: contributions divided by a fund's price per point,
 * times its point value.
 */
#include "pensions/RetraiteComplementaireSalarie.h"

#include "PensionsTestSupport.h"
#include "pensions/CalculRetraite.h"
#include "services/ContexteDossier.h"

#include <array>
#include <vector>

namespace {

using namespace complementaire_salarie;

const std::string kPersonne = "010000051";
const std::string kSociete = "01000001";
constexpr double P = 48060; // the 2026 ceiling

TEST(ComplementaireSalarie, Bands)
{
    struct Cas {
        const char* nom;
        double revenu, largeur2;
        bool bande3;
        Tranches attendues;
    };
    // Income fills band 1 up to one ceiling, band 2 up to the given width, then band 3, if open,
    // up to four ceilings. At 10 ceilings that is 1 + 3 + 4, and the last two fall in no band.
    const std::vector<Cas> cas = {
        {"executive at 5 ceilings", 5 * P, 3, true, {P, 3 * P, P}},
        {"non-executive at 5 ceilings", 5 * P, 2, false, {P, 2 * P, 0}},
        {"executive at 10 ceilings", 10 * P, 3, true, {P, 3 * P, 4 * P}},
        {"under one ceiling", 30000, 3, true, {30000, 0, 0}},
        {"nothing", 0, 2, false, {0, 0, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const Tranches t = DecoupeTranches(c.revenu, P, c.largeur2, c.bande3);
        EXPECT_EQ(t.b1, c.attendues.b1);
        EXPECT_EQ(t.b2, c.attendues.b2);
        EXPECT_EQ(t.b3, c.attendues.b3);
    }
}

TEST(ComplementaireSalarie, EarlyStartReduction)
{
    struct Cas {
        const char* nom;
        double requis, acquis;
        int32_t tauxPlein, retraite;
        double coefficient;
    };
    // The years counted are the smaller of the years short and the years before the full rate, and
    // only whole years cost: 2.75 gives 2 x 0.04 = 0.08. The first three cost 0.04 each, the next
    // two 0.05 and the next five 0.07, so 9 years give 0.12 + 0.10 + 0.28 = 0.50. Twelve years
    // cost no more than ten, 0.57, but a count above 50, here 55, gives 0.
    const std::vector<Cas> cas = {
        {"7 years short, 5 before the full rate", 42, 35, 67, 62, 0.22},
        {"2.75 years short, 4 before", 42, 39.25, 67, 63, 0.08},
        {"one year short", 42, 41, 67, 62, 0.04},
        {"9 years before", 42, 20, 67, 58, 0.50},
        {"12 years before", 42, 20, 67, 55, 0.57},
        {"none short, at 60 or more", 42, 42, 67, 62, 0},
        {"none short but before 60", 42, 44, 67, 58, 0},
        {"short, at the full-rate age", 42, 30, 67, 67, 0},
        {"more than 50 years", 60, 5, 67, 10, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_DOUBLE_EQ(CoefficientAnticipation(AnneesAnticipation(c.requis, c.acquis, c.tauxPlein, c.retraite)),
                         c.coefficient);
    }
}

TEST(ComplementaireSalarie, ChildrenAndSpouseFactors)
{
    // Both factors reach 1.1 at three children. Scheme A stays there, while scheme B adds 0.05 per
    // further child up to 1.3 at seven.
    const std::vector<std::pair<int32_t, std::pair<double, double>>> enfants = {
        {0, {1, 1}},
        {2, {1, 1}},
        {3, {1.1, 1.1}},
        {4, {1.1, 1.15}},
        {5, {1.1, 1.2}},
        {6, {1.1, 1.25}},
        {7, {1.1, 1.3}},
        {12, {1.1, 1.3}},
    };
    for (const auto& [n, facteurs] : enfants) {
        EXPECT_DOUBLE_EQ(FacteurEnfantsA(n), facteurs.first) << n;
        EXPECT_DOUBLE_EQ(FacteurEnfantsB(n), facteurs.second) << n;
    }
    // The factor is 0 below 55, then 0.92 plus 0.016 per year past 55, so 57 gives 0.952 and 60
    // reaches 1, where it stays.
    const std::vector<std::pair<int32_t, double>> conjoint = {{54, 0}, {55, 0.92}, {57, 0.952}, {59, 0.984}, {60, 1}, {75, 1}};
    for (const auto& [age, facteur] : conjoint)
        EXPECT_NEAR(FacteurReversionB(age), facteur, 1e-12) << age;
}

// A man born on 1 January 1970, 56 on the working date 1 June 2026, planned
// retirement at 64 in 2034: 8 years of projection.
class RetraiteComplementaireSalarieTest : public PensionsTest {
protected:
    void SetUp() override
    {
        PensionsTest::SetUp();
        reference();
    }

    // The working date, the ceiling, three funds and the company's funds.
    static void reference()
    {
        DateTravail = "20260601";
        CodeLogiciel = "RET";
        CodeSocieteCourante = kSociete;
        ajoutePlafond("2026", P);
        // The point value comes first, then the price: 19 of contributions buy one point worth
        // 1.4.
        ajouteCaisse("00099", 1.4, 19);
        ajouteCaisse("01000", 0.45, 5.5);
        ajouteCaisse("00047", 1.4386, 20.1877);
        ajouteSociete(kSociete);
        // These two slots link the company to its scheme A and scheme B funds. The third fund is
        // linked to neither and serves the unified case below.
        SOCIETE.setText(societe::CAISSES, "00099", societe::CODARRCO);
        SOCIETE.setText(societe::CAISSES, "01000", societe::CODAGIRC);
        HModifie("SOCIETE");
    }

    // The defaults describe a single person without income, so a case names only what it changes.
    // Zero rates for bands B and C are what make a non-executive here, as `personne()` stores the
    // same category for everyone.
    struct Personne {
        int16_t ageRetraite = 64;
        double salaire = 0;
        std::array<float, 4> taux{}; // scheme A bands 1 and 2, scheme B bands B and C
        int16_t enfants = 0;
        const char* situation = "C";
        const char* mariage = "";
        const char* conjoint = "";
        int16_t anneesMariage = 0;
        bool projette = true;
    };

    static void personne(const Personne& p)
    {
        ajoutePersonne(kPersonne, kSociete, "19700101", p.ageRetraite);
        CLISOC.setText(clisoc::Sexe, "1");
        CLISOC.setText(clisoc::CATEGORIE, "1");
        CLISOC.setReal(clisoc::Salaire, p.salaire);
        for (int i = 0; i < 4; ++i)
            CLISOC.setReal(clisoc::TauxCharges, p.taux[static_cast<size_t>(i)], i + 1);
        CLISOC.setInteger(clisoc::Enfants, p.enfants);
        CLISOC.setText(clisoc::SituationFamille, p.situation);
        CLISOC.setText(clisoc::DateMariage, p.mariage);
        CLISOC.setText(clisoc::ConjointNaissance, p.conjoint);
        CLISOC.setInteger(clisoc::AnneesMariage, p.anneesMariage);
        HModifie("CLISOC");
        ajouteLigneProfession(kPersonne, kSociete, "03000", p.projette);
        // Filling the results with 777 makes a field that the calculation fails to write stand out
        // from a real 0.
        for (ResultatRetraite r : ResultatsCouche(CoucheRetraite::Complementaire))
            FixeResultat(r, 777);
        HModifie("PROFCLI");
    }

    struct Resultats {
        double acquisA, futurA, acquisB, futurB, decoteA, decoteB, majorationA, majorationB;
        double reversionA, reversionRetraiteA, reversionB, reversionRetraiteB;
        int16_t age;
    };

    static Resultats calcule(const std::string& societe = kSociete)
    {
        RetraiteComplementaireSalarie(CleCalculRetraite(kPersonne, societe, "03000"));
        // Results are read from the current profession row, so it is loaded again after the run.
        EXPECT_TRUE(litLigneProfession(kPersonne, societe, "03000"));
        using namespace resultat;
        // Values match the fields of Resultats by position, so both orders must change together.
        // The compiler would not notice two swapped amounts.
        return {LitResultat(RCACQUIS), LitResultat(RCFUTUR), LitResultat(RC2ACQUIS), LitResultat(RC2FUTUR),
                LitResultat(RCDECOTE), LitResultat(RC2DECOTE), LitResultat(RCMAJOR), LitResultat(RC2MAJOR),
                LitResultat(RCREVERS), LitResultat(RCREVRET), LitResultat(RC2REVERS), LitResultat(RC2REVRET),
                PROFCLI.integer(profcli::AGERET)};
    }
};

TEST_F(RetraiteComplementaireSalarieTest, OneWorkedPerson)
{
    // An executive at two ceilings, 4 children, married for 10 years after 5
    // earlier ones to a spouse of 57; 34 years of insurance.
    personne({.salaire = 2 * P,
              .taux = {0.06f, 0.16f, 0.16f, 0.20f},
              .enfants = 4,
              .situation = "M",
              .mariage = "20160601",
              .conjoint = "19690601",
              .anneesMariage = 5});
    ajoutePeriode(kPersonne, kSociete, "03000", "19920101", "", true);
    // Four quarters a year from 1992 to 2025 make the 34 years held.
    for (int annee = 1992; annee <= 2025; ++annee)
        ajouteSalaire(kPersonne, kSociete, "03000", std::to_string(annee), 4, 30000);
    ajoutePoints(kPersonne, kSociete, "00099", 5000);
    ajoutePoints(kPersonne, kSociete, "00123", 1000); // a fund that does not exist
    ajoutePoints(kPersonne, kSociete, "01000", 20000);
    ajoutePoints("010000061", kSociete, "00099", 3000);

    // Neither the unknown fund nor the other person's points may enter this total of 7000.
    const double acquisA = 5000 * 1.4;
    const double acquisB = 20000 * 0.45;
    // An executive's second ceiling goes to scheme B alone, so the 0.16 entered for scheme A's
    // band 2 adds nothing. Band 1 buys about 151.77 points a year, and eight years of them pay
    // about 1699.81.
    const double futurA = 8 * (P * 0.06 / 19) * 1.4;
    const double futurB = 8 * (P * 0.16 / 5.5) * 0.45; // band B: the second ceiling
    // 42.75 years required, 34 held, 3 years before the full rate: 0.12.
    const double decoteA = (acquisA + futurA) * 0.12;
    const double decoteB = (acquisB + futurB) * 0.12;
    const Resultats r = calcule();
    EXPECT_NEAR(r.acquisA, acquisA, 0.01);
    EXPECT_NEAR(r.futurA, futurA, 0.01);
    EXPECT_NEAR(r.acquisB, acquisB, 0.01);
    EXPECT_NEAR(r.futurB, futurB, 0.01);
    EXPECT_NEAR(r.decoteA, decoteA, 0.01);
    EXPECT_NEAR(r.decoteB, decoteB, 0.01);
    // Increases are taken on the pension before reduction.
    EXPECT_NEAR(r.majorationA, (acquisA + futurA) * 0.10, 0.01);
    EXPECT_NEAR(r.majorationB, (acquisB + futurB) * 0.15, 0.01);
    // The share payable now rests on the points already held, without projection or reduction:
    // 4200 x 1.1 x 10 / 15 = 3080.
    EXPECT_NEAR(r.reversionA, 0.6 * acquisA * 1.1 * 10 / 15, 0.01);
    EXPECT_NEAR(r.reversionB, 0.6 * acquisB * 0.952 * 1.15 * 10 / 15, 0.01);
    // 18 years of marriage in 2034.
    EXPECT_NEAR(r.reversionRetraiteA, 0.6 * (acquisA + futurA - decoteA) * 1.1 * 18 / 23, 0.01);
    // At retirement the reduction comes off first. The spouse is 65 by then, so the 0.952 age
    // factor no longer applies.
    EXPECT_NEAR(r.reversionRetraiteB, 0.6 * (acquisB + futurB - decoteB) * 1.15 * 18 / 23, 0.01);
    EXPECT_EQ(r.age, 60);
}

TEST_F(RetraiteComplementaireSalarieTest, ProjectedPoints)
{
    // At the full-rate age, no children, single: only the pensions.
    struct Cas {
        const char* nom;
        Personne personne;
        double futurA, futurB;
    };
    const double n = 11; // from 56 to 67
    // A non-executive's bands 1 and 2 both feed scheme A: (2883.60 + 15379.20) / 19 = 961.2 points
    // a year. An executive's bands B and C feed scheme B instead. There, 2750 x 0.16 / 5.5 = 80
    // points are raised to 120 a year, so 11 years pay 594 rather than 396.
    const std::vector<Cas> cas = {
        {"non-executive at 5 ceilings: bands 1 and 2",
         {.ageRetraite = 67, .salaire = 5 * P, .taux = {0.06f, 0.16f, 0, 0}},
         n * (P * 0.06 + 2 * P * 0.16) / 19 * 1.4,
         0},
        {"executive at 5 ceilings: bands 1, B and C",
         {.ageRetraite = 67, .salaire = 5 * P, .taux = {0.06f, 0.16f, 0.16f, 0.20f}},
         n * P * 0.06 / 19 * 1.4,
         n * (3 * P * 0.16 / 5.5 + P * 0.20 / 5.5) * 0.45},
        {"executive whose band B buys 80 points: 120",
         {.ageRetraite = 67, .salaire = P + 2750, .taux = {0.06f, 0, 0.16f, 0.20f}},
         n * P * 0.06 / 19 * 1.4,
         n * 120 * 0.45},
        {"no projection", {.ageRetraite = 67, .salaire = 5 * P, .taux = {0.06f, 0.16f, 0.16f, 0.2f}, .projette = false}, 0, 0},
        {"nothing held, nothing earned", {.ageRetraite = 67, .salaire = 0, .taux = {0.06f, 0.16f, 0, 0}}, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        personne(c.personne);
        const Resultats r = calcule();
        EXPECT_NEAR(r.futurA, c.futurA, 0.01);
        EXPECT_NEAR(r.futurB, c.futurB, 0.01);
        // No points are held, and retiring at the full-rate age costs no reduction even without
        // any insurance period.
        for (double v : {r.acquisA, r.acquisB, r.decoteA, r.decoteB, r.majorationA, r.majorationB, r.reversionA,
                         r.reversionRetraiteA, r.reversionB, r.reversionRetraiteB})
            EXPECT_EQ(v, 0);
        EXPECT_EQ(r.age, 60);
    }
}

TEST_F(RetraiteComplementaireSalarieTest, Reversions)
{
    // 7000 of scheme A and 9000 of scheme B held, retiring at 67 in 2037.
    struct Cas {
        const char* nom;
        const char* situation;
        const char* mariage;
        const char* conjoint;
        double partMaintenant, facteurB, partRetraite;
    };
    // Shares are the years of this marriage over all years married, 10 / 15 now and 21 / 26 in
    // 2037. The spouse's age scales only scheme B, but at 54 neither scheme gives anything now. A
    // marriage of under a year leaves the 5 earlier years out, so the shares are the whole 4200
    // and 5400.
    const std::vector<Cas> cas = {
        {"spouse of 57, married 10 years after 5", "M", "20160601", "19690601", 10.0 / 15, 0.952, 21.0 / 26},
        {"spouse of 54: none now", "M", "20160601", "19720101", 0, 0, 21.0 / 26},
        {"married less than a year: whole shares", "M", "20251201", "19660101", 1, 1, 1},
        {"single", "C", "20160601", "19660101", 0, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        personne({.ageRetraite = 67,
                  .situation = c.situation,
                  .mariage = c.mariage,
                  .conjoint = c.conjoint,
                  .anneesMariage = 5,
                  .projette = false});
        ajoutePoints(kPersonne, kSociete, "00099", 5000);
        ajoutePoints(kPersonne, kSociete, "01000", 20000);
        const Resultats r = calcule();
        EXPECT_NEAR(r.reversionA, 0.6 * 7000 * c.partMaintenant, 0.01);
        EXPECT_NEAR(r.reversionB, 0.6 * 9000 * c.facteurB * c.partMaintenant, 0.01);
        EXPECT_NEAR(r.reversionRetraiteA, 0.6 * 7000 * c.partRetraite, 0.01);
        EXPECT_NEAR(r.reversionRetraiteB, 0.6 * 9000 * c.partRetraite, 0.01);
    }
}

TEST_F(RetraiteComplementaireSalarieTest, PrivateClientArrangements)
{
    // A private client (blank company) with 5 ceilings of income.
    const std::string blanc(8, ' ');
    struct Cas {
        const char* nom;
        std::array<float, 3> anciens; // earlier scheme A, B band B, B band C rates
        std::array<float, 4> taux;
        std::array<float, 3> unifie; // points, band 1 rate, upper bands rate
        double acquisA, futurA, futurB;
    };
    const double n = 8;
    const double unifie = 1.4386, salaireReference = 20.1877;
    // Unified points and rates take the place of both schemes: 100 points give 143.86, and 0.2159
    // covers bands 2 and 3 together, 3 + 1 ceilings. The amounts land in scheme A's results, and
    // the scheme B rates add nothing. Earlier rates count only when no current rate is set. They
    // include none for scheme A's band 2, so that scheme then projects band 1 alone.
    const std::vector<Cas> cas = {
        {"unified: one fund over three bands, the unified points",
         {},
         {0.06f, 0.16f, 0.16f, 0.20f},
         {100, 0.0787f, 0.2159f},
         100 * unifie,
         n * (P * 0.0787 / salaireReference) * unifie + n * ((3 * P + P) * 0.2159 / salaireReference) * unifie,
         0},
        {"earlier rates alone take the current ones' place",
         {0.06f, 0.16f, 0.20f},
         {},
         {},
         0,
         n * P * 0.06 / 19 * 1.4,
         n * (3 * P * 0.16 / 5.5 + P * 0.20 / 5.5) * 0.45},
        {"earlier rates beside current ones are dropped",
         {0.10f, 0.30f, 0.30f},
         {0.06f, 0.16f, 0, 0},
         {},
         0,
         n * (P * 0.06 + 2 * P * 0.16) / 19 * 1.4,
         0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        // This has to follow `reference()`, which sets the current company to kSociete.
        CodeSocieteCourante = blanc;
        ajouteClient(kPersonne, "19700101", 64, "C");
        for (int i = 0; i < 3; ++i)
            CLIENT.setReal(client::AnciensTaux, c.anciens[static_cast<size_t>(i)], i + 1);
        for (int i = 0; i < 4; ++i)
            CLIENT.setReal(client::TauxCharges, c.taux[static_cast<size_t>(i)], i + 1);
        CLIENT.setReal(client::PointsUnifies, c.unifie[0]);
        CLIENT.setReal(client::TauxUnifieT1, c.unifie[1]);
        CLIENT.setReal(client::TauxUnifieT2, c.unifie[2]);
        // The unified case expects the values of fund 00047 even though these slots name the other
        // two funds.
        CLIENT.setText(client::CAISSES, "00099", 1);
        CLIENT.setText(client::CAISSES, "01000", 2);
        HModifie("CLIENT");
        ajouteRevenu(kPersonne, "40001", 5 * P);
        ajouteLigneProfession(kPersonne, blanc, "03000", true);

        const Resultats r = calcule(blanc);
        EXPECT_NEAR(r.acquisA, c.acquisA, 0.01);
        EXPECT_NEAR(r.futurA, c.futurA, 0.01);
        EXPECT_NEAR(r.futurB, c.futurB, 0.01);
    }
}

} // namespace

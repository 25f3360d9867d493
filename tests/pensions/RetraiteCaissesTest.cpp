/*
 * Checks the supplementary-layer and complementary-layer pension functions, one per fund, against
 * amounts computed from fund lines. A case writes the person, any children, the fund lines and a
 * profession row, then calcule() runs the function and reads back the layer it is meant to fill.
 * The first test covers point values, age rules and increases fund by fund; the later ones take up
 * the counting of children, reversions, state carried from one person to the next, and the two
 * pharmacists' schemes kept in a single layer. As the working date is 1 June 2026 and the default
 * person is 56, retiring at 62 means 6 years of projection.
 */
#include "pensions/RetraiteCaisses.h"

#include "IndependantsTestSupport.h"
#include "services/Dates.h"

#include <vector>

namespace {

// One profession serves for all the funds: which fund is calculated depends on the function called
// and on the codes of the fund lines.
const std::string kProfession = "70000";

using Calcul = void (*)(const std::string&);

// One line of a fund for the person. The code is eight letters for the fund and two digits for the
// line; the class can decide whether the line counts, and the years matter to the pharmacists,
// whose lines here carry no points.
struct LigneCaisse {
    const char* code;
    double points;
    const char* classe = "1";
    int16_t annees = 0;
};

class RetraiteCaissesTest : public IndependantsTest {
protected:
    // The caller names the layer because a function fills just one, complementary or
    // supplementary, and reading the wrong one would show its preset values.
    static Resultats calcule(Calcul calcul, CoucheRetraite couche)
    {
        calcul(cle(kProfession));
        return lit(kProfession, couche);
    }
};

constexpr CoucheRetraite C = CoucheRetraite::Complementaire;
constexpr CoucheRetraite S = CoucheRetraite::Supplementaire;

TEST_F(RetraiteCaissesTest, EachFundsPointsAndAgeRules)
{
    // An unmarried person of 56; the reduction and the increases are rates
    // of the acquired and future amounts.
    struct Cas {
        const char* nom;
        Calcul calcul;
        CoucheRetraite couche;
        Personne personne;
        std::vector<LigneCaisse> lignes;
        // A value above 0 in one of the three also switches projection on. Several cases fill a
        // second field with a different number, such as 99, to show which one the fund really
        // reads.
        double ptsCompl, ptsCompl2, ptsSuppl; // projected when one is given
        double acquis, futur, decote, majoration;
        int16_t age;
    };
    // Class 2 points are worth 17.595 and class 3 points 0.9283, so the acquired pension is
    // 1759.50 + 928.30 = 2687.80. A projected year takes 2 points of the first kind and 10 of the
    // second, or 44.473.
    const double notaires = 100 * 17.595 + 1000 * 0.9283;
    const double notairesAnnee = 2 * 17.595 + 10 * 0.9283;
    const std::vector<LigneCaisse> medecins = {{"MEDECINS01", 1000, "1"}, {"MEDECINS02", 500, "3"}};
    // The 999 points of the first line and the 50 points of class 1 must both be left out; either
    // would visibly change the 2687.80.
    const std::vector<LigneCaisse> notairesLignes = {{"NOTAIRES01", 999, "2"},
                                                     {"NOTAIRES02", 100, "2"},
                                                     {"NOTAIRES03", 1000, "3"},
                                                     {"NOTAIRES04", 50, "1"}};
    // Many of the funds move 5 % a year around a pivot age: the doctors lose 15 % at 62 and gain
    // 10 % at 67, to which three children add another 10 %. Others stop at a limit, as the
    // architects at 72, where seven years would make 35 % but 25 % is kept. The general agents at
    // 75 also stay at 25 %, their children adding nothing. Dentists' projected points are cut from
    // 1000 to 900 a year. The f suffix on the artists' rates gives the expected value float
    // precision.
    const std::vector<Cas> cas = {
        {"doctors at 62: class 1 only, 15 % less", RetraiteMEDECINS, C, {.ageRetraite = 62}, medecins, 0, 0, 0, 75250, 0, 0.15, 0, 60},
        {"doctors at 67: 10 % more", RetraiteMEDECINS, C, {.ageRetraite = 67}, medecins, 10, 0, 0, 75250, 11 * 10 * 75.25, 0, 0.1, 60},
        {"doctors at 67 with 3 children: 20 % more", RetraiteMEDECINS, C, {.ageRetraite = 67, .enfants = 3}, medecins, 0, 0, 0, 75250, 0, 0, 0.2, 60},
        {"medical auxiliaries at 60", RetraiteAUXILMED, C, {.ageRetraite = 60, .enfants = 3}, {{"AUXILMED01", 100, "7"}}, 0, 0, 0, 2128, 0, 0.25, 0, 65},
        {"dentists: a mother of 2 at 62, 900 points a year at most", RetraiteDENTISTE, C, {.ageRetraite = 62, .sexe = "2", .enfants = 2}, {{"DENTISTE01", 100}}, 1000, 0, 0, 3150, 6 * 900 * 31.5, 0.05, 0, 65},
        {"dentists: a father of 2 at 62", RetraiteDENTISTE, C, {.ageRetraite = 62, .enfants = 2}, {{"DENTISTE01", 100}}, 0, 0, 0, 3150, 0, 0.15, 0, 65},
        {"veterinarians at 63 with 3 children", RetraiteVETERINA, C, {.ageRetraite = 63, .enfants = 3}, {{"VETERINA01", 100}}, 0, 0, 0, 3950, 0, 0.1, 0.1, 60},
        {"notaries at 62: lines from the second, classes 2 and 3", RetraiteNOTAIRES, C, {.ageRetraite = 62}, notairesLignes, 2, 10, 0, notaires, 6 * notairesAnnee, 0.15, 0, 50},
        {"notaries at 67: 4 % more", RetraiteNOTAIRES, C, {.ageRetraite = 67}, notairesLignes, 0, 0, 0, notaires, 0, 0, 0.04, 50},
        {"notaries at 69: 8 % more", RetraiteNOTAIRES, C, {.ageRetraite = 69}, notairesLignes, 0, 0, 0, notaires, 0, 0, 0.08, 50},
        {"notaries at 70, 2 dependent children of 3", RetraiteNOTAIRES, C, {.ageRetraite = 70, .enfants = 3, .enfantsACharge = 2}, notairesLignes, 0, 0, 0, notaires, 0, 0, 0.7, 50},
        {"architects at 67", RetraiteARCHITEC, C, {.ageRetraite = 67}, {{"ARCHITEC01", 1000}}, 0, 0, 0, 2890, 0, 0, 0.1, 60},
        {"architects at 72: 25 % at most", RetraiteARCHITEC, C, {.ageRetraite = 72}, {{"ARCHITEC01", 1000}}, 0, 0, 0, 2890, 0, 0, 0.25, 60},
        {"artists at 63", RetraiteARTISTES, C, {.ageRetraite = 63, .enfants = 4}, {{"ARTISTES01", 100}}, 0, 0, 0, 970, 0, 0.1, 0, 65},
        {"ministerial officers: a man at 62", RetraiteOFFMINIS, C, {.ageRetraite = 62}, {{"OFFMINIS01", 1000}}, 0, 0, 0, 3331.2, 0, 0.15, 0, 60},
        {"ministerial officers: a woman at 58, nothing", RetraiteOFFMINIS, C, {.ageRetraite = 58, .sexe = "2"}, {{"OFFMINIS01", 1000}}, 10, 0, 0, 0, 0, 0, 0, 65},
        {"general agents at 59: no reduction", RetraiteAGENGENE, C, {.ageRetraite = 59}, {{"AGENGENE01", 1000}}, 0, 0, 0, 399.4, 0, 0, 0, 65},
        {"general agents at 62", RetraiteAGENGENE, C, {.ageRetraite = 62}, {{"AGENGENE01", 1000}}, 0, 0, 0, 399.4, 0, 0.19, 0, 65},
        {"general agents at 64 with 3 children", RetraiteAGENGENE, C, {.ageRetraite = 64, .enfants = 3}, {{"AGENGENE01", 1000}}, 0, 0, 0, 399.4, 0, 0.07, 0.1, 65},
        {"general agents at 75 with 3 children: the age's 25 % alone", RetraiteAGENGENE, C, {.ageRetraite = 75, .enfants = 3}, {{"AGENGENE01", 1000}}, 0, 0, 0, 399.4, 0, 0, 0.25, 65},
        {"chartered accountants: a woman at 62", RetraiteEXPCOMPT, C, {.ageRetraite = 62, .sexe = "2"}, {{"EXPCOMPT01", 1000}}, 0, 0, 0, 1371, 0, 0.15, 0, 65},
        {"lawyers at 58: nothing", RetraiteCAVOCATS, C, {.ageRetraite = 58}, {{"CAVOCATS01", 1000}}, 10, 0, 0, 0, 0, 0, 0, 50},
        {"lawyers at 62: no reduction", RetraiteCAVOCATS, C, {.ageRetraite = 62}, {{"CAVOCATS01", 1000}}, 0, 0, 0, 1011.1, 0, 0, 0, 50},
        {"farmers: the second yearly points", RetraiteEXPLAGRI, C, {.ageRetraite = 64, .enfants = 3}, {{"EXPLAGRI01", 1000}}, 99, 10, 0, 361.4, 8 * 10 * 0.3614, 0, 0.1, 60},
        {"midwives at 64: nothing", RetraiteSAGEFSUP, S, {.ageRetraite = 64}, {{"SAGEFSUP01", 100}}, 0, 0, 10, 0, 0, 0, 0, 65},
        {"midwives at 65, within their ceiling", RetraiteSAGEFSUP, S, {.ageRetraite = 65}, {{"SAGEFSUP01", 700}}, 0, 0, 10, 5059.4625, 0, 0, 0, 65},
        {"auxiliaries' supplement at 63", RetraiteAUXILSUP, S, {.ageRetraite = 63, .enfants = 3}, {{"AUXILSUP01", 1000}}, 0, 0, 0, 1300, 0, 0.1, 0, 65},
        {"doctors' supplement with 3 children", RetraiteMEDECSUP, S, {.ageRetraite = 65, .enfants = 3}, {{"MEDECSUP01", 100}}, 0, 0, 10, 1171, 9 * 10 * 11.71, 0, 0.1, 60},
        {"dentists' supplement: 500 points over the ceiling", RetraiteDENTISUP, S, {.ageRetraite = 64}, {{"DENTISUP01", 500}}, 0, 0, 10, 10715.5125, 0, 0.05, 0, 60},
        {"pharmacists' supplement at 62", RetraitePHARMSUP, S, {.ageRetraite = 62, .enfants = 3}, {{"PHARMSUP01", 1000}}, 0, 0, 0, 386.1, 0, 0.15, 0.1, 60},
        {"artists' supplement at 62", RetraiteARTISSUP, S, {.ageRetraite = 62}, {{"ARTISSUP01", 1000}}, 0, 0, 10, 233.5, 6 * 10 * 0.2335, 0.185f, 0, 0},
        {"artists' supplement at 72", RetraiteARTISSUP, S, {.ageRetraite = 72}, {{"ARTISSUP01", 1000}}, 0, 0, 0, 233.5, 0, 0, 0.487f, 0},
        {"artists' supplement at 58: nothing", RetraiteARTISSUP, S, {.ageRetraite = 58}, {{"ARTISSUP01", 1000}}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"musicians: a man at 62, the yearly points of the fund", RetraiteCOMPMUSI, S, {.ageRetraite = 62}, {{"COMPMUSI01", 1000}}, 10, 0, 99, 612, 6 * 10 * 0.612, 0.18, 0, 60},
        {"dramatists at 65", RetraiteCOMPDRAM, S, {.ageRetraite = 65, .sexe = "2"}, {{"COMPDRAM01", 1000}}, 0, 0, 0, 419, 0, 0, 0, 65},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        personne(c.personne);
        // The household's rows say what the person's counts say: the first
        // ones dependent (born 2016), the others grown up (born 1996).
        for (int i = 0; i < c.personne.enfants; ++i)
            ajouteEnfant(kPersonne, i % 2 ? "3" : "1", "00" + std::to_string(i + 1),
                         i < c.personne.enfantsACharge ? "20160101" : "19960101");
        for (const LigneCaisse& l : c.lignes)
            fonds(l.code, l.points, l.classe, l.annees);
        // The code is rebuilt from the first eight letters, so the stranger's line belongs to the
        // very fund under test and can be told apart by its owner alone.
        fonds(std::string(c.lignes.front().code).substr(0, 8) + "01", 777, "1", 0, "010000061"); // another person
        const bool projette = c.ptsCompl > 0 || c.ptsCompl2 > 0 || c.ptsSuppl > 0;
        ligne(kProfession, projette, c.ptsCompl, c.ptsCompl2, c.ptsSuppl);
        const Resultats r = calcule(c.calcul, c.couche);
        const double total = c.acquis + c.futur;
        EXPECT_MONTANT(r.acquis, c.acquis);
        EXPECT_MONTANT(r.futur, c.futur);
        // Reduction and increase are both taken on acquired plus future amounts, and neither is
        // applied to the other. For the veterinarians at 63 each is 10 % of 3950, or 395.
        EXPECT_MONTANT(r.decote, total * c.decote);
        EXPECT_MONTANT(r.majoration, total * c.majoration);
        EXPECT_EQ(r.reversion, 0);
        EXPECT_EQ(r.reversionRetraite, 0);
        EXPECT_EQ(r.age, c.age);
        // The other layers are left alone.
        const CoucheRetraite autre = c.couche == C ? S : C;
        // Fields outside the calculated layer still hold 777, so a function writing to its
        // neighbour would be caught.
        EXPECT_EQ(lit(kProfession, autre).acquis, 777);
        EXPECT_EQ(LitResultat(resultat::RBACQUIS), 777);
    }
}

// The limit of 900 is not just applied in the calculation but written back, replacing the 1200
// entered in the row. With no fund line, the whole amount comes from the 6 projected years: 6 x
// 900 x 31.5 = 170100.
TEST_F(RetraiteCaissesTest, DentistsKeepTheirYearlyPointsLimited)
{
    personne({.ageRetraite = 62});
    ligne(kProfession, true, 1200);
    RetraiteDENTISTE(cle(kProfession));
    // The row is read again before its fields are taken, so the check sees what was stored.
    ASSERT_TRUE(litLigneProfession(kPersonne, kSociete, kProfession));
    EXPECT_EQ(LitResultat(resultat::PTSCOMPL), 900);
    EXPECT_MONTANT(LitResultat(resultat::RCFUTUR), 6 * 900 * 31.5);
}

TEST_F(RetraiteCaissesTest, ChildrenAreCountedAsEachFundCountsThem)
{
    // The doctors', dentists', veterinarians' and supplementary funds count
    // the household's ENFANT rows alone; the others fall back on the
    // person's counts when the household has no row. Rows: two of the
    // person, one of both parents, one of the other parent (not counted).
    struct Cas {
        const char* nom;
        Calcul calcul;
        CoucheRetraite couche;
        const char* ligneFonds;
        Personne personne;
        int lignes; // ENFANT rows of the person (at most 3) and one of the other parent
        double acquis, decote, majoration;
    };
    // These persons retire at 65, where the funds they are used with apply neither a reduction nor
    // an age increase; what remains is the effect of the children.
    const Personne troisSansLigne{.ageRetraite = 65, .enfants = 3};
    const Personne sansEnfant{.ageRetraite = 65};
    const Personne dentiste{.ageRetraite = 62, .sexe = "2", .enfants = 2};
    // The cases set counts and rows against each other. A dentist who is a mother of 2 has her
    // pivot lowered from 65 to 63 if the rows exist, so at 62 she loses 5 % instead of 15 %. For
    // the architects the counts serve when there is no row, but two rows prevail over counts of 3
    // and the 10 % disappears.
    const std::vector<Cas> cas = {
        {"doctors: counts of 3, no row", RetraiteMEDECINS, C, "MEDECINS01", troisSansLigne, 0, 75250, 0, 0},
        {"doctors: 3 rows", RetraiteMEDECINS, C, "MEDECINS01", sansEnfant, 3, 75250, 0, 0.1},
        {"doctors: 2 rows, counts of 3", RetraiteMEDECINS, C, "MEDECINS01", troisSansLigne, 2, 75250, 0, 0},
        {"dentists: a mother with counts of 2, no row: pivot 65", RetraiteDENTISTE, C, "DENTISTE01", dentiste, 0, 31500, 0.15, 0},
        {"dentists: a mother with 2 rows: pivot 63", RetraiteDENTISTE, C, "DENTISTE01",
         Personne{.ageRetraite = 62, .sexe = "2"}, 2, 31500, 0.05, 0},
        {"veterinarians: counts of 3, no row", RetraiteVETERINA, C, "VETERINA01", troisSansLigne, 0, 39500, 0, 0},
        {"doctors' supplement: counts of 3, no row", RetraiteMEDECSUP, S, "MEDECSUP01", troisSansLigne, 0, 11710, 0, 0},
        {"doctors' supplement: 3 rows", RetraiteMEDECSUP, S, "MEDECSUP01", sansEnfant, 3, 11710, 0, 0.1},
        {"architects: counts of 3, no row", RetraiteARCHITEC, C, "ARCHITEC01", troisSansLigne, 0, 2890, 0, 0.1},
        {"architects: 2 rows, counts of 3", RetraiteARCHITEC, C, "ARCHITEC01", troisSansLigne, 2, 2890, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        personne(c.personne);
        // Codes of the children in order: the person, both parents, the person. The table has
        // three entries, so a case may not ask for more than 3 rows.
        const char* const parents[] = {"1", "3", "1"};
        for (int i = 0; i < c.lignes; ++i)
            ajouteEnfant(kPersonne, parents[i], "00" + std::to_string(i + 1), "20100101");
        // This row makes the two-row cases meaningful: counted by mistake, it would be the third
        // child and bring the 10 % increase.
        if (c.lignes > 0)
            ajouteEnfant(kPersonne, "2", "009", "20100101");
        fonds(c.ligneFonds, 1000);
        ligne(kProfession);
        const Resultats r = calcule(c.calcul, c.couche);
        EXPECT_MONTANT(r.acquis, c.acquis);
        EXPECT_MONTANT(r.decote, c.acquis * c.decote);
        EXPECT_MONTANT(r.majoration, c.acquis * c.majoration);
    }
}

TEST_F(RetraiteCaissesTest, PastThePlannedAge)
{
    // 60 planned at 56: zeros, and the planned age, but for the farmers'
    // fund, which keeps AGERET.
    struct Cas {
        Calcul calcul;
        CoucheRetraite couche;
        int16_t age;
    };
    for (const Cas& c : {Cas{RetraiteMEDECINS, C, 55}, Cas{RetraitePHARMACI, C, 55}, Cas{RetraiteEXPLAGRI, C, 99},
                         Cas{RetraiteDENTISUP, S, 55}}) {
        DataFolder propre;
        reference();
        personne({.ageRetraite = 55});
        // The lines are present in each case, so zeros for the doctors, the farmers and the
        // dentists' supplement come from the age and not from a lack of points.
        fonds("MEDECINS01", 100);
        fonds("EXPLAGRI01", 100);
        fonds("DENTISUP01", 100);
        ligne(kProfession, true, 10, 10, 10);
        const Resultats r = calcule(c.calcul, c.couche);
        for (double v : {r.acquis, r.futur, r.decote, r.majoration, r.reversion, r.reversionRetraite})
            EXPECT_EQ(v, 0);
        EXPECT_EQ(r.age, c.age);
    }
    // The farmers' fund computes nothing at the planned age either.
    DataFolder propre;
    reference();
    personne({.ageRetraite = 56});
    fonds("EXPLAGRI01", 100);
    ligne(kProfession, true, 10, 10, 10);
    EXPECT_EQ(calcule(RetraiteEXPLAGRI, C).acquis, 0);
    // No row: nothing written.
    RetraiteMEDECINS(cle("71000"));
    RetraiteCOMPDRAM(cle("71000"));
    EXPECT_FALSE(litLigneProfession(kPersonne, kSociete, "71000"));
}

TEST_F(RetraiteCaissesTest, Reversions)
{
    // Married on 1 June 2016 after 5 earlier years, retiring at 62 in 2032:
    // 10 of 15 years now, 16 of 21 then. 15 % reduction at 62 (18 % for the
    // musicians).
    struct Cas {
        const char* nom;
        Calcul calcul;
        CoucheRetraite couche;
        const char* ligneFonds;
        Personne personne;
        double acquis, decote, taux;
        bool maintenant;
        bool moinsDecote;
    };
    // Builds the married person shared by most cases. The spouse's birth date decides the age
    // condition, and the sexes can be swapped because the musicians' fund does not treat a husband
    // and a wife alike.
    auto marie = [](const char* conjoint, const char* sexe = "1", const char* sexeConjoint = "2") {
        return Personne{.ageRetraite = 62,
                        .sexe = sexe,
                        .situation = "M",
                        .mariage = "20160601",
                        .conjoint = conjoint,
                        .sexeConjoint = sexeConjoint,
                        .anneesMariage = 5};
    };
    // Two sums are followed for each fund. For the doctors with a spouse of 61, 75250 x 0.6 x
    // 10/15 = 30100 is due now, and 75250 x 0.85 x 0.6 x 16/21 = 29240 after retirement. The age
    // of the spouse blocks the first sum alone. A wife of 61 is old enough for the musicians'
    // fund, a husband of 61 is not. A rate of 0 stands for no reversion, either by the fund's rule
    // or because the marriage starts on the working date.
    const std::vector<Cas> cas = {
        {"doctors, spouse of 55: after retirement only", RetraiteMEDECINS, C, "MEDECINS01", marie("19710101"), 75250,
         0.15, 0.6, false, true},
        {"doctors, spouse of 61", RetraiteMEDECINS, C, "MEDECINS01", marie("19650101"), 75250, 0.15, 0.6, true, true},
        {"auxiliaries, spouse of 61: not yet", RetraiteAUXILMED, C, "AUXILMED01", marie("19650101"), 21280, 0.15, 0.6,
         false, true},
        {"auxiliaries, spouse of 65", RetraiteAUXILMED, C, "AUXILMED01", marie("19610101"), 21280, 0.15, 0.6, true,
         true},
        {"notaries, spouse of 50", RetraiteNOTAIRES, C, "NOTAIRES02", marie("19760101"), 17595, 0.15, 0.6, true, true},
        {"general agents: the whole pension", RetraiteAGENGENE, C, "AGENGENE01", marie("19610101"), 399.4, 0.19, 0.6,
         true, false},
        {"musicians, a man whose wife is 61", RetraiteCOMPMUSI, S, "COMPMUSI01", marie("19650101"), 612, 0.18, 0.5,
         true, true},
        {"musicians, a woman whose husband is 61", RetraiteCOMPMUSI, S, "COMPMUSI01", marie("19650101", "2", "1"),
         612, 0.18, 0.5, false, true},
        {"artists' supplement: none", RetraiteARTISSUP, S, "ARTISSUP01", marie("19610101"), 233.5, 0.185f, 0, true,
         true},
        {"doctors, married on the working date", RetraiteMEDECINS, C, "MEDECINS01",
         Personne{.ageRetraite = 62, .situation = "M", .mariage = "20260601", .conjoint = "19610101"}, 75250, 0.15, 0,
         true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        personne(c.personne);
        // Class 2 is what the notaries' points need to be valued at 17.595, and it still counts
        // for the other funds, including the doctors'. The notaries' case uses their second line
        // because the first one is ignored.
        fonds(c.ligneFonds, 1000, "2");
        ligne(kProfession);
        const Resultats r = calcule(c.calcul, c.couche);
        EXPECT_MONTANT(r.acquis, c.acquis);
        EXPECT_MONTANT(r.reversion, c.maintenant ? c.acquis * c.taux * 10 / 15 : 0);
        // The reversion after retirement starts from the reduced pension, except for the general
        // agents, whose 19 % reduction is left out of it.
        const double retraite = c.acquis * (1 - (c.moinsDecote ? c.decote : 0));
        EXPECT_MONTANT(r.reversionRetraite, retraite * c.taux * 16 / 21);
    }
}

// The order is the point of the test. A married person goes first so that AvecReversion would
// still be set if it were not worked out anew for the next person.
TEST_F(RetraiteCaissesTest, APrivateClientNeverTakesThePreviousPersonsMarriedFlag)
{
    // A married person of the company, then private clients of a household
    // whose man was married on 1 June 2016 (spouse 61): divorced, nothing;
    // married, the reversions of the doctors' fund at 62.
    const std::string client = "020000011";
    // Private clients have no company: the company code is eight spaces and must be the same in
    // the fund line, the profession row and the calculation key.
    const std::string blanc(8, ' ');
    personne({.ageRetraite = 62, .situation = "M", .mariage = "20160601", .conjoint = "19650101"});
    fonds("MEDECINS01", 1000);
    ligne(kProfession);
    // Proves that the first calculation did find a reversion; otherwise the zeros expected below
    // would show nothing.
    ASSERT_GT(calcule(RetraiteMEDECINS, C).reversionRetraite, 0);

    ajouteClient(client, "19700101", 62, "D");
    // The marriage date is stored although the client is divorced, so the family situation alone
    // has to rule the reversion out. It is written before the next client is added, while this
    // record is the current one.
    CLIENT.setText(client::DateMariage, "20160601");
    HModifie("CLIENT");
    ajouteClient("020000012", "19650101", 62, "D");
    AUXILMED.clear();
    AUXILMED.setText(auxilmed::CODCLI, client);
    AUXILMED.setText(auxilmed::CODSOC, blanc);
    AUXILMED.setText(auxilmed::CODAUX, "MEDECINS01");
    AUXILMED.setText(auxilmed::CLASSE, "1");
    AUXILMED.setReal(auxilmed::POINTS, 1000);
    ajoute(AUXILMED);
    ajouteLigneProfession(client, blanc, kProfession);
    // Used twice on the same row, so the second run also has to replace the zeros left by the
    // first. The acquired amount is checked on each run, to show that the fund line of the private
    // client is found.
    auto reversions = [&] {
        RetraiteMEDECINS(CleCalculRetraite(client, blanc, kProfession));
        EXPECT_TRUE(litLigneProfession(client, blanc, kProfession));
        EXPECT_MONTANT(LitResultat(resultat::RCACQUIS), 75250);
        return std::pair{LitResultat(resultat::RCREVERS), LitResultat(resultat::RCREVRET)};
    };
    EXPECT_EQ(reversions(), (std::pair{0.0, 0.0}));
    EXPECT_FALSE(AvecReversion);

    // Both members of the household change to married; each record has to be searched for first,
    // as HModifie writes the one that was read.
    for (const std::string& code : {client, std::string("020000012")}) {
        HLitRecherche("CLIENT", "CODCLI", code);
        CLIENT.setText(client::SituationFamille, "M");
        HModifie("CLIENT");
    }
    const auto [maintenant, retraite] = reversions();
    // There are no earlier years of marriage here, so the share is complete on both dates: 45150
    // now, and 38377.50 after the 15 % reduction.
    EXPECT_MONTANT(maintenant, 75250 * 0.6 * 10 / 10);
    EXPECT_MONTANT(retraite, 75250 * 0.85 * 0.6 * 16 / 16);
}

TEST_F(RetraiteCaissesTest, PharmacistsTwoSchemesFolded)
{
    // Scheme A: 326.84... a year of practice, 13809 at most; scheme B: the
    // class coefficient less 1, times 52.33, a year in the class.
    const double annee = 13809 / 42.25;
    struct Cas {
        const char* nom;
        std::vector<std::pair<const char*, const char*>> periodes;
        std::vector<LigneCaisse> lignes;
        int16_t ageRetraite;
        double ptsCompl; // projected when not 0
        double acquisA, futurA, acquisB, futurB;
    };
    // Scheme A follows the periods: 45 years would make 14708 and stop at 13809, while 40 years
    // make 13073.6 and leave 735.4 for the future, less than the 6 years to come would bring.
    // Scheme B follows the class lines: 10 years in class 3 give 1569.90, and classes 0 and 9 give
    // nothing. The 4.6 entered for projection is worth 5 x 52.33 a year, whereas 6 yields no
    // scheme B amount, though scheme A is still projected.
    const std::vector<Cas> cas = {
        {"45 years: the ceiling", {{"19800101", "20241231"}}, {}, 65, 0, 13809, 0, 0, 0},
        {"40 years", {{"19860101", "20251231"}}, {}, 65, 0, 40 * annee, 0, 0, 0},
        {"two periods, 20 years", {{"19860101", "19951231"}, {"19960101", "20051231"}}, {}, 65, 0, 20 * annee, 0, 0, 0},
        {"classes 3, 0 and 9", {}, {{"PHARMACI01", 0, "3", 10}, {"PHARMACI02", 0, "0", 5}, {"PHARMACI03", 0, "9", 7}}, 65, 0, 0, 0, 3 * 52.33 * 10, 0},
        {"40 years and projection: scheme A up to its ceiling", {{"19860101", "20251231"}}, {{"PHARMACI01", 0, "3", 10}}, 62, 4.6, 40 * annee, 13809 - 40 * annee, 3 * 52.33 * 10, 6 * 5 * 52.33},
        {"projection of a class without coefficient", {{"20060101", "20251231"}}, {}, 62, 6, 20 * annee, 6 * annee, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        // The three children are in the person's counts without any ENFANT row, so the increase
        // checked below relies on the fallback to those counts.
        personne({.ageRetraite = c.ageRetraite, .enfants = 3});
        for (const auto& [debut, fin] : c.periodes)
            ajoutePeriode(kPersonne, kSociete, kProfession, debut, fin);
        // Its 56 years would take scheme A straight to the ceiling if the periods of other
        // professions were included.
        ajoutePeriode(kPersonne, kSociete, "70001", "19700101", "20251231"); // another profession
        for (const LigneCaisse& l : c.lignes)
            fonds(l.code, l.points, l.classe, l.annees);
        ligne(kProfession, c.ptsCompl > 0, c.ptsCompl);
        const Resultats r = calcule(RetraitePHARMACI, C);
        EXPECT_MONTANT(r.acquis, c.acquisA + c.acquisB);
        EXPECT_MONTANT(r.futur, c.futurA + c.futurB);
        // Both schemes are added together in the main fields, so the second pair of fields must be
        // 0 or scheme B would be counted twice.
        EXPECT_EQ(LitResultat(resultat::RC2ACQUIS), 0);
        EXPECT_EQ(LitResultat(resultat::RC2FUTUR), 0);
        const double d = c.ageRetraite < 65 ? (65 - c.ageRetraite) * 0.05 : 0;
        // The reduction, 5 % a year before 65, bears on both schemes, unlike the increase. In the
        // 40-year case at 62 it is 15 % of 13809 + 1569.90 + 1569.90, while the increase is 10 %
        // of 13809.
        EXPECT_MONTANT(r.decote, d * (c.acquisA + c.futurA + c.acquisB + c.futurB));
        EXPECT_MONTANT(r.majoration, 0.1 * (c.acquisA + c.futurA)); // scheme A only
        EXPECT_EQ(r.age, 60);
    }
}

TEST_F(RetraiteCaissesTest, PharmacistsReversions)
{
    // 20 years of practice and 10 years in class 3, at 62 in 2032: 10 of 15
    // years of marriage now, 16 of 21 then.
    const double a = 20 * 13809 / 42.25, b = 3 * 52.33 * 10;
    // A spouse of 55 and one of 61 lie on either side of the age condition, which applies to
    // scheme A for the reversion due now.
    for (const auto& [conjoint, eligible] : {std::pair{"19710101", false}, std::pair{"19650101", true}}) {
        SCOPED_TRACE(conjoint);
        DataFolder propre;
        reference();
        personne({.ageRetraite = 62, .situation = "M", .mariage = "20160601", .conjoint = conjoint, .anneesMariage = 5});
        ajoutePeriode(kPersonne, kSociete, kProfession, "19860101", "20051231");
        fonds("PHARMACI01", 0, "3", 10);
        ligne(kProfession);
        const Resultats r = calcule(RetraitePHARMACI, C);
        // Scheme B pays whatever the spouse's age: 1569.90 x 0.6 x 10/15 = 627.96 with the spouse
        // of 55, and about 3242.68 in all once scheme A is added for the spouse of 61.
        EXPECT_MONTANT(r.reversion, ((eligible ? a * 0.6 : 0) + b * 0.6) * 10 / 15);
        // After retirement both schemes pay for either spouse. Scheme A is taken before the 15 %
        // reduction and scheme B after it, which makes about 3598.27.
        EXPECT_MONTANT(r.reversionRetraite, (a * 0.6 + b * 0.85 * 0.6) * 16 / 21);
    }
}

} // namespace

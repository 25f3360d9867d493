/*
 * Runs the pension computation of a company's persons and the drawing of one person's retirement
 * chart on small hand-made tables. Helpers write the rows of persons, professions and contracts
 * through the shared record buffers, then a test calls CalculeRetraitesSalaries or GrapheRetraite.
 * Computed amounts are read back from PROFCLI and RETSURCO, announcements from the recorded
 * "Message," commands, and the chart from its text descriptor and the metafile on disk. Company,
 * edition, date and working directory are globals, so the fixture sets them before each test and
 * both calls depend on them.
 */
#include "studies/RetraitesPersonnes.h"

#include "pensions/CalculRetraite.h"
#include "pensions/PensionsTestSupport.h"
#include "platform/chart/Metafile.h"
#include "print/Grapheur.h"
#include "print/ThemeCouleur.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/dossier/SituationClient.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Eight characters; with a person code padded to nine it opens the search keys built further down.
const std::string kSociete = "01000001";

class RetraitesPersonnesTest : public PensionsTest {
protected:
    void SetUp() override
    {
        // The base class goes first so that the settings below have the last word.
        PensionsTest::SetUp();
        DateTravail = "20260601";
        CodeLogiciel = "RET";
        CodeSocieteCourante = kSociete;
        // The closing slash matters: the chart tests expect file names made by appending straight
        // to this directory, as in RepertoireTravail + "EP1".
        RepertoireTravail = dir.path().string() + "/";
        // Each box is answered with 1 and its text kept, so a test can require that none was
        // shown. The lambda holds this fixture by pointer, so it must not outlive it.
        setMessageBoxResponder([this](const std::string&, const std::string& message, uint16_t) {
            boites.push_back(message);
            return 1;
        });
        // Reference rows the persons below rely on: the year matches DateTravail, and 03000 and
        // 00099 are the profession and the fund that salarie() uses. Change a code here and there
        // together.
        ajoutePlafond("2026", 48060);
        ajouteProfession("03000", "4", "1", "7");
        ajouteCaisse("00099", 1.5, 18);
    }
    void TearDown() override
    {
        // Drops the lambda before the fixture it points to is destroyed.
        setMessageBoxResponder({});
        NomGraphe.clear();
        // The colour test overwrites the global theme; resetting it keeps those colours out of the
        // tests that follow.
        ReinitialiseThemeCouleurs();
        PensionsTest::TearDown();
    }

    // A man of 64 with forty salaried years of 20000 in the company, of a
    // category and marital status ("M": married in 1990 to a woman born in
    // 1960), and the PROFCLI row of his salaried profession.
    static void salarie(const std::string& code, const std::string& categorie, const std::string& nom,
                        const std::string& situation = "C")
    {
        // The new row is still in the CLISOC buffer after this call, so the setters below complete
        // it. They change the buffer only, and HModifie writes it to the table.
        ajoutePersonne(code, kSociete, "19620101", 64);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, "Jean");
        CLISOC.setText(clisoc::Sexe, "1");
        CLISOC.setText(clisoc::SituationFamille, situation);
        if (situation == "M") {
            CLISOC.setText(clisoc::DateMariage, "19900601");
            CLISOC.setText(clisoc::ConjointNaissance, "19600101");
        }
        HModifie("CLISOC");
        // Forty full years, matched by the loop below, which adds one salary row for each year
        // from 1986 to 2025.
        ajoutePeriode(code, kSociete, "03000", "19860101", "20251231");
        for (int annee = 1986; annee <= 2025; ++annee)
            ajouteSalaire(code, kSociete, "03000", std::to_string(annee), 4, 20000);
        ajoutePoints(code, kSociete, "00099", 1000);
        // No result is set in this row, which is why a person who is never computed reads back as
        // 0 in the tests.
        ajouteLigneProfession(code, kSociete, "03000");
    }

    // A recommended contract: yearly premium and rate-and-option code.
    static void contrat(const std::string& personne, const std::string& rubrique, float prime,
                        const std::string& code = "34")
    {
        // Without this, fields of the contract written before would be carried into the new row.
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, kSociete);
        RETSURCO.setText(retsurco::CODCLI, personne);
        RETSURCO.setText(retsurco::RUBRIQUE, rubrique);
        // The sequence is fixed, so give a person one contract at most for each rubric;
        // relitContrat() does not look at it and could not tell two apart.
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, prime);
        RETSURCO.setText(retsurco::CODETAUXOPTION, code);
        ajoute(RETSURCO);
    }

    // Tells whether a contract still exists and leaves it in the RETSURCO buffer for the caller to
    // read or modify. The key is company (8), person padded to 9, then rubric.
    static bool relitContrat(const std::string& personne, const std::string& rubrique)
    {
        const std::string cle = kSociete + personne + std::string(9 - personne.size(), ' ') + rubrique;
        HLitRecherche("RETSURCO", "SOCCLIRUBR", cle);
        // A search can stop on a neighbouring key when the wanted one is absent, so the row found
        // must also begin with the full key.
        return !HEnDehors() && RETSURCO.keyText(2).rfind(cle, 0) == 0;
    }

    // Loads the person's salaried PROFCLI row, then reads one result from it. The code is padded
    // to nine characters and must not be longer, since the blank count is unsigned. A missing row
    // is reported with the person's code, and the test goes on.
    static double resultat(const std::string& personne, ResultatRetraite r)
    {
        EXPECT_TRUE(litLigneProfession(personne + std::string(9 - personne.size(), ' '), kSociete, "03000"))
            << personne;
        return LitResultat(r);
    }

    std::vector<std::string> boites;
};

// Three categories are mixed, with the two persons of category 2 apart from each other. The first
// call selects by category with an empty person code, the second by person code with an empty
// category.
TEST_F(RetraitesPersonnesTest, OnlyThePersonsOfTheCategoryAreComputedEachAnnounced)
{
    salarie("C1", "1", "CADRE");
    salarie("A1", "2", "ARTUN");
    salarie("N1", "3", "NONCADRE");
    salarie("A2", "2", "ARTDEUX");
    contrat("A1", "82002", 0);
    contrat("A1", "83002", 1200);
    // C1 gets the same premium of 0 as A1 but is not in the computed category, so his row has to
    // survive.
    contrat("C1", "82002", 0);

    CalculeRetraitesSalaries("2", "");
    EXPECT_EQ(commandes({"Message,"}), (std::vector<std::string>{"Message,ARTUN Jean", "Message,ARTDEUX Jean"}));
    EXPECT_GT(resultat("A1", resultat::RBACQUIS), 0);
    EXPECT_GT(resultat("A2", resultat::RBACQUIS), 0);
    EXPECT_GT(resultat("A2", resultat::RCACQUIS), 0);
    EXPECT_EQ(resultat("C1", resultat::RBACQUIS), 0);
    EXPECT_EQ(resultat("N1", resultat::RBACQUIS), 0);
    // The contracts of the computed person only: his premium of 0 removes his
    // article 82 row, his article 83 premium buys a capital.
    EXPECT_FALSE(relitContrat("A1", "82002"));
    // An assertion that stops the test, because the two checks below read the buffer this call
    // fills.
    ASSERT_TRUE(relitContrat("A1", "83002"));
    EXPECT_GT(RETSURCO.real(retsurco::CAPITAL), 0);
    // contrat() defaults to code "34", whose second character selects option 4, hence the look at
    // value 4.
    EXPECT_GT(RETSURCO.real(retsurco::VALEURS, 4), 0);
    EXPECT_TRUE(relitContrat("C1", "82002"));
    EXPECT_TRUE(boites.empty());

    // One person by his code.
    CalculeRetraitesSalaries("", "N1");
    EXPECT_EQ(commandes({"Message,"}).back(), "Message,NONCADRE Jean");
    // The recorded commands add up over the whole test: two from the first call and one from this
    // one.
    EXPECT_EQ(commandes({"Message,"}).size(), 3u);
    EXPECT_GT(resultat("N1", resultat::RBACQUIS), 0);
    EXPECT_EQ(resultat("C1", resultat::RBACQUIS), 0);
}

// Both selectors are empty, so everybody is computed in one run. The married man comes first on
// purpose: reversion amounts left over from him would show up in the single man's row.
TEST_F(RetraitesPersonnesTest, AMarriedPersonThenASingleOneOnlyTheFirstHasReversions)
{
    salarie("M1", "1", "MARIE", "M");
    salarie("S1", "1", "SEUL", "C");
    CalculeRetraitesSalaries("", "");
    EXPECT_EQ(commandes({"Message,"}), (std::vector<std::string>{"Message,MARIE Jean", "Message,SEUL Jean"}));
    EXPECT_GT(resultat("M1", resultat::RBREVERS), 0);
    EXPECT_GT(resultat("M1", resultat::RCREVRET), 0);
    EXPECT_GT(resultat("S1", resultat::RBACQUIS), 0);
    for (ResultatRetraite r : {resultat::RBREVERS, resultat::RBREVRET, resultat::RCREVERS, resultat::RCREVRET})
        EXPECT_EQ(resultat("S1", r), 0);
    // After the run the global flag reflects the last person handled, who is single.
    EXPECT_FALSE(AvecReversion);
}

// ---- The chart -------------------------------------------------------------

class GrapheRetraiteTest : public RetraitesPersonnesTest {
protected:
    // A person of the open company with a gross salary and marital status.
    static void personne(const std::string& code, float salaire, const std::string& situation = "M")
    {
        // As in salarie(), the row stays in the buffer after this call and HModifie stores the
        // fields set on it.
        ajoutePersonne(code, kSociete, "19700101", 64);
        // The trailing blank is deliberate: the announcement is expected as "DURAND Paul", with a
        // single blank.
        CLISOC.setText(clisoc::NOM, "DURAND ");
        CLISOC.setText(clisoc::PRENOM, "Paul");
        CLISOC.setReal(clisoc::Salaire, salaire);
        CLISOC.setText(clisoc::SituationFamille, situation);
        HModifie("CLISOC");
    }

    // The pensions of a profession: base b1 + b2 - b3 + b4 and reversion br,
    // complementary schemes A and B each a1 + a2 - a3 + a4, reversions ar, gr.
    static void pensions(const std::string& code, const std::string& profession, float base, float reversionBase,
                         float complA, float complB, float reversionA, float reversionB)
    {
        ajouteLigneProfession(code, kSociete, profession);
        // The last argument is a position inside an array field; RBDECOTE, RBMAJOR and their like
        // are fields of their own and take none.
        PROFCLI.setReal(profcli::RetraiteBase, base, profcli::RBACQUIS);
        PROFCLI.setReal(profcli::RetraiteBase, 100, profcli::RBFUTUR);
        // The fixed amounts cancel out: 100 - 150 + 50 = 0 here, 20 - 30 + 10 = 0 for scheme A and
        // -5 + 5 = 0 for scheme B. The charted pension therefore equals the argument, while
        // leaving one term out shows at once: without the future part, 1000 would become 900.
        PROFCLI.setReal(profcli::RBDECOTE, 150);
        PROFCLI.setReal(profcli::RBMAJOR, 50);
        PROFCLI.setReal(profcli::ReversionBase, 9999, profcli::RBREVERS); // death now: not charted
        PROFCLI.setReal(profcli::ReversionBase, reversionBase, profcli::RBREVRET);
        PROFCLI.setReal(profcli::RetraiteComplA, complA, profcli::RCACQUIS);
        PROFCLI.setReal(profcli::RetraiteComplA, 20, profcli::RCFUTUR);
        PROFCLI.setReal(profcli::RCDECOTE, 30);
        PROFCLI.setReal(profcli::RCMAJOR, 10);
        PROFCLI.setReal(profcli::RetraiteComplB, complB, profcli::RC2ACQUIS);
        PROFCLI.setReal(profcli::RC2DECOTE, 5);
        PROFCLI.setReal(profcli::RC2MAJOR, 5);
        PROFCLI.setReal(profcli::ReversionComplA, reversionA, profcli::RCREVRET);
        PROFCLI.setReal(profcli::ReversionComplB, reversionB, profcli::RC2REVRET);
        HModifie("PROFCLI");
    }

    // A contract row with its six values.
    static void valeurs(const std::string& code, const std::string& rubrique, const std::array<float, 6>& v,
                        const std::string& option)
    {
        // Leaves the new contract in the buffer for the loop, which fills positions 1 to 6 from an
        // array that starts at 0.
        contrat(code, rubrique, 1000, option);
        for (int i = 1; i <= 6; ++i)
            RETSURCO.setReal(retsurco::VALEURS, v[static_cast<size_t>(i - 1)], i);
        HModifie("RETSURCO");
    }

    // The lines of a section in the last chart, in order.
    static std::vector<std::string> section(const std::string& nom)
    {
        std::vector<std::string> lignes;
        // Keeps the lines that start with the name and an equals sign, and returns what follows:
        // "#VALEURS=#1 0045000" gives "#1 0045000". A section without lines gives an empty vector.
        for (const std::string& l : DescripteurDernierGraphe())
            if (l.rfind(nom + "=", 0) == 0)
                lignes.push_back(l.substr(nom.size() + 1));
        return lignes;
    }
};

TEST_F(GrapheRetraiteTest, DescriptorOfTheExistingChart)
{
    personne("010000051", 45000);
    GrapheRetraite("1", "010000051", false);

    const std::vector<std::string> d = DescripteurDernierGraphe();
    // Guards the iterator arithmetic below, which takes nine lines from the front and five from
    // the back.
    ASSERT_GE(d.size(), 10u);
    // The file name is a letter and the person code: E for the existing chart, S for the simulated
    // one.
    const std::string nom = RepertoireTravail + "E010000051";
    EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 9),
              (std::vector<std::string>{"INIT=!", "#PARAMETRES=IMPRIMESANSVOIR=1", "#PARAMETRES=NOMGRAPHE=" + nom,
                                        "#PARAMETRES=EXTENSIONGRAPHE=WMF", "#PARAMETRES=COLONNEGRILLE=1",
                                        "#PARAMETRES=DIMENSION=3", "#PARAMETRES=TYPEGRAPHE=2",
                                        "#PARAMETRES=STYLEGRAPHE=1", "#PARAMETRES=DEGRADE=0"}));
    // DIMENSION is written a second time near the end, with 4 after the 3 of the opening lines, so
    // the order of the descriptor counts.
    EXPECT_EQ(std::vector<std::string>(d.end() - 5, d.end()),
              (std::vector<std::string>{"#PARAMETRES=DIMENSION=4", "#POLICES=TAILLEXY=13+13", "#POLICES=ANGLEXY=0+0",
                                        "#PARAMETRES=LEGENDEPOSITION=3", "FIN=!"}));
    EXPECT_EQ(section("#SERIES"), (std::vector<std::string>{"#1 Salaire brut", "#2 Sécurité sociale", "#3 ARRCO / AGIRC", "#4 Autres complémentaires", "#5 Article 83", "#6 Article 39"}));
    // Each label is a bar of six values, one for each series. In "#VALEURS" the salary bar is at
    // positions 0 to 5, the pension at 6 to 11 and the reversion at 12 to 17. Amounts have seven
    // digits; a series that has no place in a bar is a bare 0.
    EXPECT_EQ(section("#ETIQUETTES"), (std::vector<std::string>{"Salaire", "Retraite", "Réversion"}));
    // Without pensions or contracts: the salary alone.
    EXPECT_EQ(section("#VALEURS"),
              (std::vector<std::string>{"#1 0045000", "#2 0", "#3 0", "#4 0", "#5 0", "#6 0", "#1 0", "#2 0000000",
                                        "#3 0000000", "#4 0000000", "#5 0000000", "#6 0000000", "#1 0", "#2 0000000",
                                        "#3 0000000", "#4 0000000", "#5 0000000", "#6 0000000"}));
    EXPECT_EQ(commandes({"Message,"}), std::vector<std::string>{"Message,DURAND Paul"});
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(boites.empty()) << boites.front();
    EXPECT_EQ(NomGraphe, nom);
    EXPECT_TRUE(MetafileWindows::valide(MetafileWindows::charge(nom + ".wmf").octets()));
}

// The salaried profession's complementary schemes in series 3, another
// profession's in series 4, the base schemes of both in series 2; the
// existing contracts in 5 and 6; the simulated chart adds the chosen annuity.
TEST_F(GrapheRetraiteTest, PensionsBySourceAndTheSimulatedContract)
{
    personne("P1", 30000);
    // Base 1000 + 100 - 150 + 50 = 1000; A 400 + 20 - 30 + 10 = 400; B 200 - 5 + 5 = 200.
    pensions("P1", "03000", 1000, 300, 400, 200, 120, 60);
    // Base 2000 + 0 = 2000; A 100 + 0 = 100; B 50 + 0 = 50.
    pensions("P1", "20000", 2000, 500, 100, 50, 10, 5);
    // In the existing contracts value 2 feeds the pension bar and value 3 the reversion bar; the
    // small first values would betray a read at the wrong position.
    valeurs("P1", "83001", {1, 700, 70, 0, 0, 0}, "04");
    valeurs("P1", "39001", {2, 800, 80, 0, 0, 0}, "04");
    valeurs("P1", "83002", {11, 22, 33, 44, 1000, 66}, "35");
    // Puts a foreign person in the CLISOC buffer and keeps its bytes; drawing a chart must hand
    // the buffer back unchanged.
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "AUTRE");
    const std::vector<uint8_t> tampon = CLISOC.save();

    GrapheRetraite("0", "P1", false);
    const std::vector<std::string> existant = section("#VALEURS");
    // The six skipped values are the salary bar. Pension: 1000 + 2000 = 3000, 400 + 200 = 600, 100
    // + 50 = 150. Reversion: 300 + 500 = 800, 120 + 60 = 180, 10 + 5 = 15.
    EXPECT_EQ(std::vector<std::string>(existant.begin() + 6, existant.end()),
              (std::vector<std::string>{"#1 0", "#2 0003000", "#3 0000600", "#4 0000150", "#5 0000700", "#6 0000800",
                                        "#1 0", "#2 0000800", "#3 0000180", "#4 0000015", "#5 0000070",
                                        "#6 0000080"}));
    EXPECT_EQ(section("#PARAMETRES")[1], "NOMGRAPHE=" + RepertoireTravail + "EP1");
    EXPECT_EQ(CLISOC.save(), tampon);

    // Option 5: annuity 5 in the pension, 60 % of it in the reversion.
    GrapheRetraite("0", "P1", true);
    const std::vector<std::string> simule = section("#VALEURS");
    // Series 5 of the pension bar, 6 + 4 = 10: the existing 700 plus annuity 5 of 1000. In the
    // reversion, at 12 + 4 = 16, it is 70 + 600 = 670.
    EXPECT_EQ(simule[10], "#5 0001700");
    EXPECT_EQ(simule[16], "#5 0000670");
    EXPECT_EQ(section("#PARAMETRES")[1], "NOMGRAPHE=" + RepertoireTravail + "SP1");
    EXPECT_EQ(CLISOC.save(), tampon);
    EXPECT_TRUE(MetafileWindows::valide(MetafileWindows::charge(RepertoireTravail + "SP1.wmf").octets()));
}

// The second character of the code picks the annuity and the share the survivor gets: nothing for
// 1 and 4, 60 % for 2 (200 gives 120), the whole for 3 and 6. A character outside the options,
// such as 0 or X, adds nothing to either bar.
TEST_F(GrapheRetraiteTest, ChosenAnnuityAndReversionByOption)
{
    struct Cas {
        std::string option;
        std::string pension;
        std::string reversion;
    };
    // Annuities 1 to 6: 100 ... 600.
    const std::vector<Cas> cas = {{"31", "#5 0000100", "#5 0000000"}, {"32", "#5 0000200", "#5 0000120"}, {"33", "#5 0000300", "#5 0000300"}, {"34", "#5 0000400", "#5 0000000"}, {"36", "#5 0000600", "#5 0000600"}, {"30", "#5 0000000", "#5 0000000"}, {"3X", "#5 0000000", "#5 0000000"}};
    personne("P1", 0);
    valeurs("P1", "83002", {100, 200, 300, 400, 500, 600}, "31");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.option);
        // The row is searched again on each turn because HModifie acts on the current row, and
        // drawing a chart in between may have moved it.
        ASSERT_TRUE(relitContrat("P1", "83002"));
        RETSURCO.setText(retsurco::CODETAUXOPTION, c.option);
        HModifie("RETSURCO");
        GrapheRetraite("1", "P1", true);
        const std::vector<std::string> v = section("#VALEURS");
        ASSERT_EQ(v.size(), 18u);
        EXPECT_EQ(v[0], "#1 0000000");
        EXPECT_EQ(v[10], c.pension);
        EXPECT_EQ(v[16], c.reversion);
        // The existing chart never shows it.
        GrapheRetraite("1", "P1", false);
        EXPECT_EQ(section("#VALEURS")[10], "#5 0000000");
    }
}

// Situations M, P and N count as a couple. For the others the six reversion values are left out,
// 18 - 6 = 12, though the three labels stay.
TEST_F(GrapheRetraiteTest, TheReversionBarOnlyForACouple)
{
    for (const std::string situation : {"M", "P", "N", "C", "D", ""}) {
        SCOPED_TRACE(situation);
        // The situation is part of the code, so each turn has a person of its own; the empty one
        // is simply "P".
        personne("P" + situation, 1000, situation);
        GrapheRetraite("1", "P" + situation, false);
        const bool couple = situation == "M" || situation == "P" || situation == "N";
        EXPECT_EQ(section("#VALEURS").size(), couple ? 18u : 12u);
        EXPECT_EQ(section("#ETIQUETTES").size(), 3u);
    }
    // A person without row: every value 0, the name empty.
    GrapheRetraite("1", "ABSENT", false);
    EXPECT_EQ(section("#VALEURS").front(), "#1 0000000");
    EXPECT_EQ(commandes({"Message,"}).back(), "Message, ");
    EXPECT_TRUE(boites.empty());
}

TEST_F(GrapheRetraiteTest, ColoursByEditionAndPrintStyle)
{
    personne("P1", 1000);
    // Six distinct theme colours, from position 1, make the order in which the series pick them
    // visible.
    for (int i = 1; i <= 6; ++i)
        ThemeCouleur.CouleursGraphiques[static_cast<size_t>(i)] = "00000" + std::to_string(i);
    struct Cas {
        std::string edition;
        bool style2015;
        std::vector<std::string> couleurs;
    };
    // The first edition has fixed colours, whatever the theme and style. The other one follows the
    // theme in the 2015 style, odd series taking colours 1 to 3 and even ones 4 to 6, and
    // otherwise uses plain palette numbers.
    const std::vector<Cas> cas = {
        {"CALVENTO", false, {"#1 $59A3B6", "#2 $749B8A", "#3 $B29C5E", "#4 $B77559", "#5 $CE6AA1", "#6 $B29C5E"}},
        {"CALVENTO", true, {"#1 $59A3B6", "#2 $749B8A", "#3 $B29C5E", "#4 $B77559", "#5 $CE6AA1", "#6 $B29C5E"}},
        {"RET", true, {"#1 $000001", "#2 $000004", "#3 $000002", "#4 $000005", "#5 $000003", "#6 $000006"}},
        {"RET", false, {"#1 10", "#2 14", "#3 12", "#4 13", "#5 8", "#6 9"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.edition + (c.style2015 ? " 2015" : ""));
        CodeLogiciel = c.edition;
        StyleImpression2015 = c.style2015;
        GrapheRetraite("1", "P1", false);
        EXPECT_EQ(section("#COULEURS"), c.couleurs);
    }
    EXPECT_TRUE(boites.empty());
}

} // namespace

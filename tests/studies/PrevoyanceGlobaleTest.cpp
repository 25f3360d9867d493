/*
 * Checks the company-wide provident cover print by writing records, running a preparation and
 * comparing the variables it leaves. Rates and guarantees are stored first, then persons where a
 * table needs them; the preparation reads them for the current category and writes named texts
 * under a key prefix. TrieVariables follows the last preparation, and the tests then read values
 * back by prefix and name. The current category, the variables and the tables are shared state, so
 * a test that runs several cases must clear them between cases. In the column names, the digit
 * after COL is the column and the last three digits are the row.
 */
#include "studies/PrevoyanceTestSupport.h"

#include "services/DictionnaireImpression.h"
#include "studies/PrevoyanceGlobale.h"

#include <array>
#include <string>
#include <vector>

namespace {

// The two keys are consecutive. The full print receives only the first one and is expected to file
// the simulated variant under the next number, so changing one constant means changing the other.
const std::string kPrefixe = "20260101000021";
const std::string kPrefixeSimule = "20260101000022";

class PrevoyanceGlobaleTest : public PrevoyanceTest {
protected:
    void SetUp() override
    {
        PrevoyanceTest::SetUp();
        // The year of the working date must match the year of the ceiling stored below. That
        // ceiling of 40,000 is the upper limit of tranche A, and the amounts expected in the
        // person tables are built on it.
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        ajouteSociete();
        ajoutePlafond("2026", 40000);
        CategorieCourante = "1";
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        PrevoyanceTest::TearDown();
    }

    // The first name is stored with a space on each side on purpose. The tables are expected to
    // show "MARTIN Jean", which proves that the names are trimmed before they are joined.
    static void personne(const std::string& code, const std::string& nom, float salaire,
                         const std::string& situation = "C", int16_t enfants = 0, const std::string& categorie = "1")
    {
        ajoutePersonne({.code = code, .nom = nom, .prenom = " Jean ", .categorie = categorie, .salaire = salaire});
        famille(code, situation, enfants);
    }
    static void option(const std::string& motClef)
    {
        // The record buffer is shared, so it is cleared first; otherwise fields left by an earlier
        // record would be stored with this one.
        OPTIMP.clear();
        OPTIMP.setText(optimp::MOTCLEF, motClef);
        OPTIMP.setText(optimp::SELECTION, "O");
        ajoute("OPTIMP");
    }
    static std::string v(const std::string& nom, const std::string& prefixe = kPrefixe)
    {
        return LitVariableCode(prefixe, nom);
    }
    // Counts the lines written for one exact name. The "=" is part of the comparison, so "TXDC"
    // does not also count "TXDCLG3". A count separates a variable that was never written from one
    // written empty, and it also reveals a name written twice.
    static int fois(const std::string& nom, const std::string& prefixe = kPrefixe)
    {
        int n = 0;
        // With a start position of 0, rfind can match only at the beginning of the line, and the
        // comparison adds 1 or 0 to the count.
        for (const std::string& l : LignesVariables())
            n += l.rfind(prefixe + nom + "=", 0) == 0;
        return n;
    }
    // Returns the names stored under a prefix, without prefix or value. For "20260101000021TXDC=1"
    // the "=" is at position 18 and the prefix takes 14, so the 4 characters "TXDC" are kept.
    static std::vector<std::string> noms(const std::string& prefixe)
    {
        std::vector<std::string> v;
        for (const std::string& l : LignesVariables())
            if (l.rfind(prefixe, 0) == 0)
                v.push_back(l.substr(prefixe.size(), l.find('=') - prefixe.size()));
        return v;
    }
    // Gives the next case of a loop a fresh start by dropping the variables and emptying the rate,
    // guarantee and person tables. The company, the ceiling and the OPTIMP records are not deleted
    // here, so a case must not count on those being gone.
    static void recommence()
    {
        LibereVariables();
        // Each pass searches again from the start instead of stepping forward, so the loop does
        // not depend on where a deletion leaves the current position. It ends once the search
        // falls outside the table.
        for (const auto& [table, cle] : {std::pair{"CHARSOC", "CODCHAR"}, std::pair{"PREVSOC", "CODPREV"},
                                         std::pair{"CLISOC", "CODCLISOC"}})
            for (HLitRecherche(table, cle, ""); !HEnDehors(); HLitRecherche(table, cle, ""))
                HSupprime(table);
        InitVariables();
    }
};

// The death rates: only the tranches that carry a rate, the guarantees in
// percent, the benefits sentence once whatever the sickness rate.
TEST_F(PrevoyanceGlobaleTest, DeathRates)
{
    // Rates are stored as fractions and printed in percent with a decimal comma, so 0.005 becomes
    // "0,50 %". The sickness rate is set to show that it adds nothing to the death section.
    taux("E", "1", {.maladie = 0.01f, .deces = {0.005f, 0, 0}});
    // The numbers after each field are tranches A, B and C, printed in columns 2, 3 and 4. For
    // RENTECONJ, 0.2 gives "20,00" in column 2 and 0.05 gives "5,00" in column 4, while a 0 leaves
    // its cell empty.
    garanties("E", "1", {{prevsoc::MALCVDS, 1.0f, 0, 0}, {prevsoc::RENTECONJ, 0.2f, 0.1f, 0.05f}});
    PrepareTauxDeces(kPrefixe, "E");
    TrieVariables();
    EXPECT_EQ(v("TXDC"), "1");
    EXPECT_EQ(v("TXDCLG2"), " (existant)");
    EXPECT_EQ(v("TXDCLG3"), "Au titre de la garantie décès, la société SOCIETE TEST cotise pour les salariés cadres aux "
                            "taux suivants :");
    EXPECT_EQ(v("TXDCLG4"), "0,50 % sur la tranche A");
    // Tranches B and C have no rate, so neither line may exist. Counts cannot be negative, so a
    // sum of 0 proves that both are absent.
    EXPECT_EQ(fois("TXDCLG5") + fois("TXDCLG6"), 0);
    EXPECT_EQ(fois("TXDCLG7"), 1);
    EXPECT_EQ(v("TXDCLG7"), "Ce qui procure à ses salariés, les prestations suivantes :");
    EXPECT_EQ(fois("TXDCLG8"), 0);
    EXPECT_EQ(v("TXDCCOL2004"), "100,00");
    EXPECT_EQ(v("TXDCCOL3004"), "");
    EXPECT_EQ(v("TXDCCOL2024"), "20,00");
    EXPECT_EQ(v("TXDCCOL4024"), "5,00");
    EXPECT_EQ(v("TXDCCOL1025"), "* En plus des garanties prévues en cas de décès par maladie");
    EXPECT_EQ(v("TXDCCOL2002"), "en %");
    EXPECT_EQ(fois("TXDCCOL1007"), 0);
    EXPECT_EQ(v("TXDCNB1"), "25");
}

// The sentences by variant and category: the conditional for the simulated
// cover, no word for a category outside 1 to 3; no rate, no section.
TEST_F(PrevoyanceGlobaleTest, RateSentencesByVariantAndCategory)
{
    struct Cas {
        const char* nom;
        std::string variante, categorie;
        std::string lg3, lg7;
    };
    // The double space in the last case is intended: the sentence keeps the spaces on both sides
    // of the category word even when that word is empty.
    const Cas cas[] = {
        {"existing", "E", "2",
         "Au titre de la garantie décès, la société SOCIETE TEST cotise pour les salariés articles 36 aux taux suivants :",
         "Ce qui procure à ses salariés, les prestations suivantes :"},
        {"simulated", "S", "3",
         "Au titre de la garantie décès, la société SOCIETE TEST cotiserait pour les salariés non cadres aux taux "
         "suivants :",
         "Ce qui procurerait à ses salariés, les prestations suivantes :"},
        {"other category", "E", "4",
         "Au titre de la garantie décès, la société SOCIETE TEST cotise pour les salariés  aux taux suivants :",
         "Ce qui procure à ses salariés, les prestations suivantes :"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        recommence();
        CategorieCourante = c.categorie;
        taux(c.variante, c.categorie, {.deces = {0, 0.01f, 0}, .incapacite = {0.02f, 0, 0}});
        PrepareTauxDeces(kPrefixe, c.variante);
        PrepareTauxIncapacite(kPrefixe, c.variante);
        TrieVariables();
        EXPECT_EQ(v("TXDCLG3"), c.lg3);
        EXPECT_EQ(v("TXDCLG7"), c.lg7);
        EXPECT_EQ(v("TXDCLG5"), "1,00 % sur la tranche B");
        EXPECT_EQ(v("TXILG4"), "2,00 % sur la tranche A");
        // This text has no leading space, unlike TXDCLG2 in the death section, so the two expected
        // values are not interchangeable.
        EXPECT_EQ(v("TXILG2"), c.variante == "E" ? "(existant)" : "(simulé)");
        // No guarantee record: empty cells.
        EXPECT_EQ(v("TXDCCOL2004"), "");
    }

    recommence();
    CategorieCourante = "1";
    // A rate record exists here but holds only incapacity rates. The death section looks at its
    // own rates, so it must write nothing at all, not even its title.
    taux("E", "1", {.incapacite = {0.02f, 0, 0}});
    PrepareTauxDeces(kPrefixe, "E");
    TrieVariables();
    EXPECT_TRUE(noms(kPrefixe).empty());
    // This time no rate record is left, and the incapacity section must stay just as silent.
    recommence();
    PrepareTauxIncapacite(kPrefixe, "E");
    TrieVariables();
    EXPECT_TRUE(noms(kPrefixe).empty());
}

// The incapacity table: the tranche A floors, the waiting days, the global
// rates and the sickness rate of the existing cover.
TEST_F(PrevoyanceGlobaleTest, IncapacityRates)
{
    struct Cas {
        const char* nom;
        float indemnite;
        std::string attendu;
    };
    // The daily allowance of tranche A has a floor of 50 percent: 0.4 is raised to "50,00", while
    // 0.8 is above it and stays "80,00".
    const Cas cas[] = {{"raised to the floor", 0.4f, "50,00"}, {"above the floor", 0.8f, "80,00"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        recommence();
        taux("E", "1", {.maladie = 0.015f, .global = {0.03f, 0, 0.01f}, .incapacite = {0.01f, 0, 0}});
        // RINV1 is 0.1 yet row 009 expects "30,00", and row 011 expects "70,00" although the
        // record gives no rate for it. The floors therefore apply to low rates and to missing ones
        // alike. The tranche B allowance of 0.7 is printed as it stands.
        garanties("E", "1", {{prevsoc::PRESTIN, c.indemnite, 0.7f}, {prevsoc::FRAMALH1, 3}, {prevsoc::RINV1, 0.1f}});
        PrepareTauxIncapacite(kPrefixe, "E");
        TrieVariables();
        EXPECT_EQ(v("TXICOL2006"), c.attendu);
        EXPECT_EQ(v("TXICOL3006"), "70,00");
        // In this table the waiting days go through the same two-decimal format as the rates,
        // hence "3,00". The table per person prints the same value as "3".
        EXPECT_EQ(v("TXICOL2003"), "3,00");
        EXPECT_EQ(v("TXICOL3003"), "");
        EXPECT_EQ(v("TXICOL2009"), "30,00");
        EXPECT_EQ(v("TXICOL2011"), "70,00");
        EXPECT_EQ(v("TXINB1"), "11");
        EXPECT_EQ(v("TXILG10"), "3,00 % sur la tranche A");
        EXPECT_EQ(fois("TXILG11"), 0);
        EXPECT_EQ(v("TXILG12"), "1,00 % sur la tranche C");
        EXPECT_EQ(v("TXILG13"), "Le taux de cotisation de la garantie complémentaire maladie est le suivant :");
        EXPECT_EQ(v("TXILG14"), "1,50 % sur le plafond sécurité sociale");
    }
    // The sickness rate belongs to the existing cover only.
    recommence();
    taux("S", "1", {.maladie = 0.015f, .incapacite = {0.01f, 0, 0}});
    PrepareTauxIncapacite(kPrefixe, "S");
    TrieVariables();
    EXPECT_EQ(fois("TXILG13") + fois("TXILG14"), 0);
}

// A variant is queued when one of its four chapters is switched on, with
// "N" at the chapters switched off; the simulated one carries the company
// name; the titles by category, none outside 1 to 3.
TEST_F(PrevoyanceGlobaleTest, RequestsAndTitles)
{
    // Goes back to the first queued request, then reads until an empty string marks the end, so
    // the result shows both the number of requests and their order.
    const auto requetes = [] {
        std::vector<std::string> r;
        PremiereImpression();
        for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante())
            r.push_back(l);
        return r;
    };
    // The titles alone are no chapter: nothing is queued nor written.
    option("EPREVOYANG1A");
    ImpPrevoyanceGlobale(kPrefixe + "xx");
    EXPECT_EQ(requetes(), std::vector<std::string>{});
    EXPECT_EQ(LignesVariables(), std::vector<std::string>{});

    // Each section under its own variant's option.
    CategorieCourante = "1";
    // The two variants get different rates, so the 1,00 % expected below can only come from the
    // existing record.
    taux("E", "1", {.deces = {0.01f, 0, 0}});
    taux("S", "1", {.deces = {0.02f, 0, 0}});
    option("EPREVOYANG1B");
    option("EPREVOYANG1I");
    // The key is passed with two extra characters, but the requests and variables are expected
    // under 14 digits. This shows that the entry cuts the key before using it.
    ImpPrevoyanceGlobale(kPrefixe + "xx");
    EXPECT_EQ(requetes(), (std::vector<std::string>{"IWIMPPREVG," + kPrefixe, "IWIMPPREVG," + kPrefixeSimule}));
    TrieVariables();
    EXPECT_EQ(v("IWCODE"), "O,O,O,O,N,N,N,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,");
    EXPECT_EQ(v("IWCODE", kPrefixeSimule), "O,O,O,N,N,N,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,");
    EXPECT_EQ(v("NOMSOCIETE", kPrefixeSimule), "SOCIETE TEST");
    EXPECT_EQ(v("TXDCLG4"), "1,00 % sur la tranche A");
    EXPECT_EQ(fois("TXDC", kPrefixeSimule), 0);
    EXPECT_EQ(v("PRIC", kPrefixeSimule), "1");
    EXPECT_EQ(fois("PRIC"), 0);

    struct Cas {
        std::string categorie, existant, simule;
    };
    const Cas cas[] = {
        {"1", "Prévoyance des salariés cadres (existant)", "Prévoyance des salariés cadres (simulé)"},
        {"2", "Prévoyance des salariés article 36 (existant)", "Prévoyance des salariés article 36 (simulé)"},
        {"3", "Prévoyance des salariés non cadres (existant)", "Prévoyance des salariés non cadres (simulé)"},
        {"4", "", ""}, // no switch of its own: nothing is queued
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.categorie);
        recommence();
        // A asks for the titles, B opens a chapter of the existing cover and F one of the
        // simulated cover. Both variants are therefore queued with a title, except for category 4.
        for (const char* lettre : {"A", "B", "F"})
            option("EPREVOYANG" + c.categorie + lettre);
        CategorieCourante = c.categorie;
        ImpPrevoyanceGlobale(kPrefixe);
        TrieVariables();
        EXPECT_EQ(v("PREVGTITRE1"), c.existant);
        EXPECT_EQ(v("PREVGTITRE1", kPrefixeSimule), c.simule);
        EXPECT_EQ(requetes().size(), c.existant.empty() ? 0u : 2u);
    }
}

// The death capitals of a person: by family status and children, on the
// salary's tranches.
TEST_F(PrevoyanceGlobaleTest, DeathGuaranteesPerPerson)
{
    taux("E", "1", {});
    // A married person takes MALMAR instead of MALCVDS, plus MALENF for each child. For MARTIN
    // that is 3 + 2 x 0.5 = 4 ceilings, or 160,000. ACCMAR then adds 40,000 to give 200,000, and
    // CIRMAR adds 80,000 to the same 160,000 to give 240,000; the two supplements are not added
    // together.
    garanties("E", "1",
              {{prevsoc::MALCVDS, 2.0f}, {prevsoc::MALMAR, 3.0f}, {prevsoc::MALENF, 0.5f}, {prevsoc::ACCMAR, 1.0f}, {prevsoc::CIRMAR, 2.0f}, {prevsoc::RENTEEDUC, 0.1f, 0.2f}, {prevsoc::RENTECONJ, 0.05f}});
    personne("P1", "MARTIN", 40000, "M", 2);
    personne("P2", "ALBERT", 100000);
    // This person belongs to category 3 while category 1 is current, so he must get no row and the
    // table must count two persons.
    personne("P3", "NONCADRE", 40000, "C", 0, "3");
    PrepareGarantiesDeces(kPrefixe, "E");
    TrieVariables();
    EXPECT_EQ(v("PRDCLG2"), " (existant)");
    EXPECT_EQ(v("PRDCLG3"), "Les prestations décès des salariés cadres de la société SOCIETE TEST sont actuellement les "
                            "suivantes :");
    EXPECT_EQ(v("PRDCCOL1002"), "Nom");
    EXPECT_EQ(v("PRDCCOL3001"), "Décès conjoint");
    EXPECT_EQ(v("PRDCNB1"), "2");
    // ALBERT first: single, 100,000 = 40,000 in tranche A and 60,000 in B.
    EXPECT_EQ(v("PRDCCOL1003"), "ALBERT Jean");
    EXPECT_EQ(v("PRDCCOL2003"), "80 000");
    EXPECT_EQ(v("PRDCCOL3003"), "80 000");
    // The education pension adds up the tranches: 0.1 x 40,000 + 0.2 x 60,000 = 16,000.
    EXPECT_EQ(v("PRDCCOL5003"), "16 000");
    // MARTIN: married, two children, one ceiling: (2 x 0.5 + 3) ceilings.
    EXPECT_EQ(v("PRDCCOL1004"), "MARTIN Jean");
    EXPECT_EQ(v("PRDCCOL2004"), "160 000");
    EXPECT_EQ(v("PRDCCOL3004"), "200 000");
    EXPECT_EQ(v("PRDCCOL4004"), "240 000");
    EXPECT_EQ(v("PRDCCOL5004"), "4 000");
    EXPECT_EQ(v("PRDCCOL6004"), "");
    EXPECT_EQ(v("PRDCCOL8004"), "2 000");
    EXPECT_EQ(fois("PRDCCOL1005"), 0);
}

// The simulated variant adds the article 82 amount to the salary, with the
// simulated guarantees when its rate set has global rates, else the
// existing ones; one sentence, no list of article 82 contracts.
TEST_F(PrevoyanceGlobaleTest, SimulatedGuarantees)
{
    garanties("E", "1", {{prevsoc::MALCVDS, 1.0f}, {prevsoc::PRESTIN, 0.6f}});
    garanties("S", "1", {{prevsoc::MALCVDS, 2.0f}, {prevsoc::PRESTIN, 0.9f}});
    personne("P1", "MARTIN", 30000);
    article82("P1", 5000);
    struct Cas {
        const char* nom;
        std::array<float, 3> global;
        std::string deces, pourcentage;
    };
    // The simulated salary is 30,000 + 5,000 = 35,000, all in tranche A. The simulated rate of 2.0
    // gives 70,000; without a simulated global rate, the existing 1.0 gives 35,000.
    const Cas cas[] = {{"simulated record", {0.01f, 0, 0}, "70 000", "90,00"},
                       {"no simulated global rate", {0, 0, 0}, "35 000", "60,00"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Calling recommence() here would also delete the guarantees and the person stored before
        // the loop. Only the variables and the rate records are renewed, so each case sees a
        // single rate set.
        LibereVariables();
        InitVariables();
        for (HLitRecherche("CHARSOC", "CODCHAR", ""); !HEnDehors(); HLitRecherche("CHARSOC", "CODCHAR", ""))
            HSupprime("CHARSOC");
        taux("S", "1", {.global = c.global});
        PrepareGarantiesDeces(kPrefixeSimule, "S");
        // The existing variant runs after the simulated one on purpose: its capital must still be
        // 30,000, so the article 82 amount must not remain in the salary.
        PrepareGarantiesDeces(kPrefixe, "E");
        PrepareGarantiesIncapacite(kPrefixeSimule, "S");
        TrieVariables();
        EXPECT_EQ(v("PRDCLG2", kPrefixeSimule), " (simulé)");
        EXPECT_EQ(fois("PRDCLG3", kPrefixeSimule), 1);
        EXPECT_EQ(v("PRDCLG3", kPrefixeSimule),
                  "Les prestations décès des salariés cadres de la société SOCIETE TEST seraient les suivantes :");
        EXPECT_EQ(fois("PRDCLG4", kPrefixeSimule), 0);
        EXPECT_EQ(v("PRDCCOL2003", kPrefixeSimule), c.deces);
        EXPECT_EQ(v("PRDCCOL2003"), "30 000");
        EXPECT_EQ(v("PRICLG2", kPrefixeSimule), "(simulé)");
        EXPECT_EQ(v("PRICCOL6005", kPrefixeSimule), c.pourcentage);
    }
}

// The incapacity table of each person: floors, waiting days as numbers, a
// salary of 0 giving empty amounts; a category without persons gives the
// headings only.
TEST_F(PrevoyanceGlobaleTest, IncapacityGuaranteesPerPerson)
{
    PrepareGarantiesIncapacite(kPrefixe, "E");
    PrepareGarantiesDeces(kPrefixe, "E");
    TrieVariables();
    EXPECT_EQ(v("PRICNB1"), "0");
    EXPECT_EQ(v("PRDCNB1"), "0");
    // The headings end at row 004 and the first person would be at row 005. With no person stored,
    // the heading is there and row 005 is not.
    EXPECT_EQ(v("PRICCOL9004"), "Catégorie 3");
    EXPECT_EQ(fois("PRICCOL1005"), 0);

    recommence();
    garanties("E", "1", {{prevsoc::PRESTIN, 0.4f, 0.5f}, {prevsoc::FRAMALH1, 3}, {prevsoc::FRAACCSH1, 0}, {prevsoc::RINV3, 0.8f}});
    personne("P1", "MARTIN", 80000);
    personne("P2", "ZERO", 0);
    PrepareGarantiesIncapacite(kPrefixe, "E");
    TrieVariables();
    EXPECT_EQ(v("PRICNB1"), "2");
    EXPECT_EQ(v("PRICCOL1005"), "MARTIN Jean");
    EXPECT_EQ(v("PRICCOL2005"), "3");
    EXPECT_EQ(v("PRICCOL5005"), "0");
    // 0.5 x 40,000 + 0.5 x 40,000 = 40,000 of 80,000.
    EXPECT_EQ(v("PRICCOL6005"), "50,00");
    // Without RINV1 and RINV2 the floors apply to tranche A: 30 percent of 40,000 is 12,000 and 50
    // percent is 20,000. RINV3 is given, so 0.8 x 40,000 = 32,000. Tranche B has no rate and adds
    // nothing, although the salary is 80,000.
    EXPECT_EQ(v("PRICCOL7005"), "12 000");
    EXPECT_EQ(v("PRICCOL8005"), "20 000");
    EXPECT_EQ(v("PRICCOL9005"), "32 000");
    EXPECT_EQ(v("PRICCOL1006"), "ZERO Jean");
    // A share of the salary cannot be worked out when the salary is 0, so the percentage cell must
    // be empty rather than show a number.
    EXPECT_EQ(v("PRICCOL6006"), "");
    EXPECT_EQ(v("PRICCOL7006"), "");
}

// The persons sorted by name, equal names in their CLISOC order.
TEST_F(PrevoyanceGlobaleTest, PersonsSortedByName)
{
    // The persons are stored out of order, and one name is in lower case. It must be listed in
    // capitals and rank as equal to the other MARTIN.
    personne("P3", "martin", 3);
    personne("P1", "MARTIN", 1);
    personne("P2", "ALBERT", 2);
    ListePersonnesPrevoyance liste;
    // The list must already be sorted when this call returns, since the test does not sort it
    // before checking.
    CollecteCategorie(liste);
    ASSERT_EQ(liste.NbPersonnesPrevoyance, 3);
    std::vector<std::string> ordre;
    // Entries are numbered from 1, so the loop runs from 1 to the count and includes it.
    for (int i = 1; i <= 3; ++i)
        ordre.push_back(liste.entrees[static_cast<size_t>(i)].Code + " " + liste.entrees[static_cast<size_t>(i)].Nom);
    std::vector<std::string> attendu{"P2 ALBERT Jean", "", ""};
    // CLISOC gives the company's persons in its key order.
    HLitRecherche("CLISOC", "CODSOC", kSociete);
    std::vector<std::string> martins;
    for (; !HEnDehors() && CLISOC.text(clisoc::CODSOC) == kSociete; HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CODCLI) != "P2")
            martins.push_back(CLISOC.text(clisoc::CODCLI) + " MARTIN Jean");
    attendu[1] = martins[0];
    attendu[2] = martins[1];
    EXPECT_EQ(ordre, attendu);
    // Sorting with a count of 0 empties the list: the counter goes back to 0 and the old first
    // entry is wiped.
    TrieListePersonnes(liste, 0);
    EXPECT_EQ(liste.NbPersonnesPrevoyance, 0);
    EXPECT_EQ(liste.entrees[1].Code, "");
}

} // namespace

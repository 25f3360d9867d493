/*
 * Plays scripted sessions of the window PREVSOC0 and calls the functions behind it, then reads the
 * tables back. Opened for an employee, the window works on the company's guarantees, kept as three
 * PREVSOC rows; opened for a majority manager, it works on that manager's contract, a RETSURCO row
 * of rubric 85001. An EtatPrevoyanceGerants passed from one session to the next carries the chosen
 * manager. The helpers share the global table buffers, and many checks read the row the last
 * helper or search left there, so the order of these calls matters.
 */
#include "studies/Contrat85001.h"
#include "studies/PrevoyanceGerants.h"

#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"
#include "services/dossier/DossierTest.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

// Made of the NUMCOMMER "01" and the NUMSOC "000001" that SetUp stores; the keys below join it to
// the nine characters of a person's code, in an order that depends on the index.
const std::string kSociete = "01000001";
const std::string kSalarie = "000000001"; // DUPONT Jean, category "1"
const std::string kGerant1 = "000000002"; // MARTIN Paul, majority manager
const std::string kGerant2 = "000000003"; // DURAND Marie, majority manager

class PrevoyanceGerantsTest : public DossierTest {
protected:
    // Only the employee is added. A test that needs majority managers calls gerants(), so the
    // others can check a company that has none.
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeLogiciel = "RET";
        CodeSocieteCourante = kSociete;
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setText(societe::NOMSOCIETE, "ATELIERS");
        ajoute("SOCIETE");
        personne(kSalarie, "1", "DUPONT", "Jean", "1");
    }
    // The runtime is removed and the started flag cleared before the base fixture ends, so that
    // neither reaches the next test.
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        DossierTest::TearDown();
    }

    // Overwrites the CLISOC buffer, so a test that relies on the person held there must search for
    // him again afterwards. Civility "1" is printed Monsieur and "3" Mademoiselle.
    static void personne(const std::string& code, const std::string& categorie, const std::string& nom,
                         const std::string& prenom, const std::string& civilite)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, prenom);
        CLISOC.setText(clisoc::Sexe, civilite);
        ajoute("CLISOC");
    }

    static void gerants()
    {
        personne(kGerant1, "0", "MARTIN", "Paul", "1");
        personne(kGerant2, "0", "DURAND", "Marie", "3");
    }

    // The person's CLISOC record, as the person window holds it.
    static std::vector<uint8_t> fiche(const std::string& code)
    {
        HLitRecherche("CLISOC", "CODCLISOC", code + kSociete);
        EXPECT_FALSE(HEnDehors()) << code;
        return CLISOC.save();
    }

    // A contract row with every field set, the sixth amount and the other
    // rubric fields included.
    static void contrat(const std::string& code, const std::string& assureur, float prime)
    {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODCLI, code);
        RETSURCO.setText(retsurco::CODSOC, kSociete);
        RETSURCO.setText(retsurco::RUBRIQUE, "85001");
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setText(retsurco::ASSUREUR, assureur);
        RETSURCO.setReal(retsurco::MONTANT, prime);
        RETSURCO.setText(retsurco::DATECONTRAT, "20200101");
        // Amounts of 100 to 600, each telling its own index. Contrat85001 holds only the first
        // five, so the sixth shows whether a store leaves the rest of the row alone.
        for (int i = 1; i <= 6; ++i)
            RETSURCO.setReal(retsurco::VALEURS, 100 * i, i);
        RETSURCO.setText(retsurco::CODETAUXOPTION, "05");
        RETSURCO.setText(retsurco::OPTION, "O");
        ajoute("RETSURCO");
    }

    // The contract rows of the person, read in key order.
    static int lignesContrat(const std::string& code)
    {
        // This index starts with the company and then the person, the reverse of the CLISOC key.
        // Comparing only the prefix counts the rows of any sequence.
        const std::string prefixe = kSociete + code + "85001";
        int n = 0;
        for (HLitRecherche("RETSURCO", "SOCCLIRUBR", prefixe);
             !HEnDehors() && RETSURCO.keyText(2).compare(0, prefixe.size(), prefixe) == 0;
             HLitSuivant("RETSURCO", "SOCCLIRUBR"))
            ++n;
        // The loop ends beyond the person's rows, so the search is made again: callers read
        // RETSURCO straight after the count and expect his first contract there.
        HLitRecherche("RETSURCO", "SOCCLIRUBR", prefixe);
        return n;
    }

    // A stored PREVSOC row of the company; false when there is none.
    static bool garanties(const std::string& sequence)
    {
        // For sequence "0" the key is "01000001E0". It is compared in full, and on success the row
        // stays in the PREVSOC buffer for the caller to read or change.
        const std::string cle = kSociete + "E" + sequence;
        HLitRecherche("PREVSOC", "CODPREV", cle);
        return !HEnDehors() && PREVSOC.keyText(1) == cle;
    }

    // Counts the rows of all companies, so 0 means that nothing at all was stored. It moves the
    // PREVSOC buffer: call garanties() again before reading a field.
    static int lignesGaranties()
    {
        int n = 0;
        for (HLitPremier("PREVSOC", "CODPREV"); !HEnDehors(); HLitSuivant("PREVSOC", "CODPREV"))
            ++n;
        return n;
    }

    // Sets one guarantee only, with a value that tells which row the window loaded.
    static void ligneGaranties(const std::string& sequence, float deces)
    {
        PREVSOC.clear();
        PREVSOC.setText(prevsoc::CODSOC, kSociete);
        PREVSOC.setText(prevsoc::TYPEPREV, "E");
        PREVSOC.setText(prevsoc::SEQPREV, sequence);
        PREVSOC.setReal(prevsoc::MALCVDS, deces, 1);
        ajoute("PREVSOC");
    }

    // Opens the window with the person's record, which also leaves CLISOC on that person, and
    // returns once the script has closed it. The script must be used up: a step still pending, or
    // an error raised by finish, fails the test. Callers read the log of the returned runtime
    // before they play another script.
    ScriptedRuntime& joue(EtatPrevoyanceGerants& etat, const std::string& pour, const std::string& script)
    {
        ScriptedRuntime& r = installeScript(script, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        SaisiePrevoyanceGerants(etat, fiche(pour));
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }

    // Looks for the whole log entry, so the text must match to the character.
    static bool envoye(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::find(r.log().begin(), r.log().end(), commande) != r.log().end();
    }
};

TEST_F(PrevoyanceGerantsTest, LoadingAContractCreatesTheRowOnce)
{
    // An empty code stands for the current person, hence this global.
    CodePersonneCourante = kSalarie;
    Contrat85001 lu;
    // Values of an earlier contract, which the load must clear even though the person has no row
    // yet.
    lu.assureur = "reste d'avant";
    lu.garanties[1] = 5;
    LitContrat85001("", lu);
    EXPECT_EQ(lu.assure, "Jean DUPONT");
    EXPECT_EQ(lu.assureur, "");
    EXPECT_EQ(lu.date, "");
    EXPECT_EQ(lu.prime, 0);
    EXPECT_EQ(lu.garanties, (std::array<float, 5>{}));
    EXPECT_EQ(lignesContrat(kSalarie), 1);
    // Reads the created row, which lignesContrat has just put back in the buffer.
    EXPECT_EQ(RETSURCO.text(retsurco::SEQUENCE), "001");

    LitContrat85001(kSalarie, lu);
    EXPECT_EQ(lignesContrat(kSalarie), 1);
}

TEST_F(PrevoyanceGerantsTest, StoringAContractChangesOnlyItsKeptFields)
{
    contrat(kSalarie, "Mutuelle Alpha", 1200);
    Contrat85001 c;
    LitContrat85001(kSalarie, c);
    EXPECT_EQ(c.assureur, "Mutuelle Alpha");
    EXPECT_FLOAT_EQ(c.prime, 1200);
    EXPECT_EQ(c.date, "20200101");
    EXPECT_EQ(c.garanties, (std::array<float, 5>{100, 200, 300, 400, 500}));

    c.assure = "Quelqu'un d'autre";
    c.assureur = "Caisse Beta, un nom bien trop long pour tenir";
    c.prime = 1500.5f;
    c.date = "20240301";
    c.garanties = {1, 2, 3, 4, 5};
    EcritContrat85001(c, kSalarie);

    ASSERT_EQ(lignesContrat(kSalarie), 1);
    // The insurer's name is cut to 30 characters, the blank after "trop" being the thirtieth.
    EXPECT_EQ(RETSURCO.text(retsurco::ASSUREUR), "Caisse Beta, un nom bien trop ");
    EXPECT_FLOAT_EQ(static_cast<float>(RETSURCO.real(retsurco::MONTANT)), 1500.5f);
    EXPECT_EQ(RETSURCO.text(retsurco::DATECONTRAT), "20240301");
    for (int i = 1; i <= 5; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(RETSURCO.real(retsurco::VALEURS, i)), static_cast<float>(i));
    EXPECT_FLOAT_EQ(static_cast<float>(RETSURCO.real(retsurco::VALEURS, 6)), 600);
    EXPECT_EQ(RETSURCO.text(retsurco::CODETAUXOPTION), "05");
    EXPECT_EQ(RETSURCO.text(retsurco::OPTION), "O");
    EXPECT_EQ(RETSURCO.text(retsurco::SEQUENCE), "001");

    // A person without a contract gets one, holding what was stored.
    EcritContrat85001(c, kGerant1);
    // This manager has no CLISOC row in this test: storing a contract does not need one.
    EXPECT_EQ(lignesContrat(kGerant1), 1);
    EXPECT_EQ(RETSURCO.text(retsurco::DATECONTRAT), "20240301");
}

TEST_F(PrevoyanceGerantsTest, PersonsNameWithOrWithoutCivility)
{
    gerants();
    CodePersonneCourante = kGerant2;
    // Puts the employee in the buffer, a person none of the cases names, so that a lookup that
    // failed to restore it would show.
    HLitRecherche("CLISOC", "CODCLISOC", kSalarie + kSociete);
    struct Cas {
        const char* nom;
        bool civilite;
        std::string personne;
        const char* attendu;
    };
    // An empty code means the current person, Marie here. An unknown code gives an empty name,
    // without even a civility.
    const Cas cas[] = {{"civility 3", true, "", "Mademoiselle Marie DURAND"},
                       {"civility 1", true, kGerant1, "Monsieur Paul MARTIN"},
                       {"without civility", false, kGerant1, "Paul MARTIN"},
                       {"no such person", true, "000000099", ""}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(NomPersonne(c.civilite, c.personne), c.attendu);
        EXPECT_EQ(CLISOC.text(clisoc::CODCLI), kSalarie); // the buffer is given back
    }
}

TEST_F(PrevoyanceGerantsTest, CompanyModeShowsTheDefaultsThenStoresThreeRowsOnce)
{
    EtatPrevoyanceGerants etat;
    etat.societeGerants = kSociete;
    // No PREVSOC row exists yet, so the values expected are the defaults. The figure typed with a
    // decimal comma, 0,75, is stored as 0.75.
    ScriptedRuntime& r = joue(etat, kSalarie,
                              "expect window PREVSOC0\n"
                              "expect field MALCVDS_1=2.00\n"
                              "expect field MALMAR_3=3.00\n"
                              "expect field MALENF_2=0.70\n"
                              "expect field PRESTIN_3=0.00\n"
                              "expect field RINV1_1=0.48\n"
                              "expect field RINV3_2=0.90\n"
                              "expect field FRAACCSH1=30.00\n"
                              "set MALENF_3=0,75\n"
                              "answer VAL\n");
    EXPECT_TRUE(envoye(r, "Exécute(\"ChangeMode\",\"2\")"));
    EXPECT_FALSE(envoye(r, "Exécute(\"ChangeMode\",\"1\")"));
    EXPECT_EQ(lignesGaranties(), 3);
    // The three sequences receive the same figures, the defaults nobody touched included.
    for (const char* sequence : {"0", "1", "2"}) {
        SCOPED_TRACE(sequence);
        ASSERT_TRUE(garanties(sequence));
        EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(prevsoc::MALCVDS, 2)), 2.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(prevsoc::MALENF, 3)), 0.75f);
        EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(prevsoc::RINV2, 1)), 0.8f);
        EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(prevsoc::FRAMALH1)), 30.0f);
    }

    // The second validation changes the three rows and adds none; a
    // guarantee the window does not show stays.
    ASSERT_TRUE(garanties("2"));
    // Changes the row that garanties("2") has just loaded. The field is given by number and is one
    // the window does not show.
    PREVSOC.setReal(7, 9.5, 1);
    HModifie("PREVSOC");
    joue(etat, kSalarie, "expect field MALENF_3=0.75\nset FRAMALH1=15\nanswer VAL\n");
    EXPECT_EQ(lignesGaranties(), 3);
    for (const char* sequence : {"0", "1", "2"}) {
        ASSERT_TRUE(garanties(sequence));
        EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(prevsoc::FRAMALH1)), 15.0f) << sequence;
    }
    // The loop ended on sequence "2", the row that was given 9.5, so the buffer is already on it.
    EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(7, 1)), 9.5f);

    // Leaving with ESC stores nothing.
    joue(etat, kSalarie, "set FRAMALH1=99\nanswer ESC\n");
    ASSERT_TRUE(garanties("0"));
    EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(prevsoc::FRAMALH1)), 15.0f);
}

TEST_F(PrevoyanceGerantsTest, CompanyModeLoadsRowOneWithoutAMajorityManagerAndRowZeroWithOne)
{
    // Different figures in the two rows tell which one is loaded: 2.20 from row "1" at first, then
    // 1.10 from row "0" once Paul exists. The window is opened for the same employee both times.
    ligneGaranties("0", 1.1f);
    ligneGaranties("1", 2.2f);
    EtatPrevoyanceGerants etat;
    etat.societeGerants = kSociete;
    joue(etat, kSalarie, "expect field MALCVDS_1=2.20\nanswer ESC\n");
    personne(kGerant1, "0", "MARTIN", "Paul", "1");
    joue(etat, kSalarie, "expect field MALCVDS_1=1.10\nanswer ESC\n");
}

TEST_F(PrevoyanceGerantsTest, ManagerModeChoosesAManagerAndGoesBackToTheFirst)
{
    gerants();
    contrat(kGerant2, "Mutuelle Alpha", 1200);
    EtatPrevoyanceGerants etat;
    etat.societeGerants = kSociete;
    ScriptedRuntime& r = joue(etat, kGerant1,
                              "expect window PREVSOC0\n"
                              "expect lines TBL_GERANTMAJO=2\n"
                              "expect line TBL_GERANTMAJO,1=MARTIN Paul\n"
                              "expect line TBL_GERANTMAJO,2=DURAND Marie\n"
                              "expect field SAI_ASSURE=Paul MARTIN\n"
                              "expect field SAI_SOCIETE=\n"
                              "select TBL_GERANTMAJO=2\n"
                              "answer MGM\n"
                              "expect field SAI_ASSURE=Marie DURAND\n"
                              "expect field SAI_SOCIETE=Mutuelle Alpha\n"
                              "expect field SAI_COTISATION=1200.00\n"
                              "expect field SAI_DECES=400.00\n"
                              "answer APM\n"
                              "no\n"
                              "expect field SAI_ASSURE=Paul MARTIN\n"
                              "answer ESC\n");
    EXPECT_TRUE(envoye(r, "Exécute(\"ChangeMode\",\"1\")"));
    EXPECT_TRUE(envoye(r, "OUINON,Souhaitez-vous appliquer les modifications ?"));
    EXPECT_TRUE(envoye(r, "TABLE,SELECT,+,TBL_GERANTMAJO,1"));
    // Nothing stored but the empty contract rows that loading creates.
    HLitRecherche("RETSURCO", "SOCCLIRUBR", kSociete + kGerant2 + "85001");
    EXPECT_EQ(RETSURCO.text(retsurco::ASSUREUR), "Mutuelle Alpha");
    // The person window's CLISOC buffer is given back.
    EXPECT_EQ(CLISOC.text(clisoc::CODCLI), kGerant1);
}

TEST_F(PrevoyanceGerantsTest, ManagerModeStoresTheContractFieldsOnValidation)
{
    gerants();
    EtatPrevoyanceGerants etat;
    etat.societeGerants = kSociete;
    // Amounts are accepted with a blank between thousands and a decimal comma ("2 400,50" gives
    // 2400.5) as well as with a decimal point.
    joue(etat, kGerant1,
         "set SAI_SOCIETE=Prévoyance Gamma\n"
         "set SAI_DATE=20250115\n"
         "set SAI_COTISATION=2 400,50\n"
         "set SAI_INCAPACITE=85\n"
         "set SAI_DECES=12000\n"
         "set SAI_INVALIDITE=9000.25\n"
         "answer VAL\n");
    ASSERT_EQ(lignesContrat(kGerant1), 1);
    EXPECT_EQ(RETSURCO.text(retsurco::ASSUREUR), "Prévoyance Gamma");
    EXPECT_EQ(RETSURCO.text(retsurco::DATECONTRAT), "20250115");
    EXPECT_FLOAT_EQ(static_cast<float>(RETSURCO.real(retsurco::MONTANT)), 2400.5f);
    // Incapacity, death and invalidity are amounts 3, 4 and 5. The script fills neither of the
    // first two, which stay at 0.
    const std::array<float, 5> attendu{0, 0, 85, 12000, 9000.25f};
    for (int i = 1; i <= 5; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(RETSURCO.real(retsurco::VALEURS, i)), attendu[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(lignesGaranties(), 0); // the company's guarantees are not the manager's window
}

TEST_F(PrevoyanceGerantsTest, TheChosenManagerSurvivesAndOnlyTheShownContractIsStored)
{
    gerants();
    contrat(kGerant2, "Mutuelle Alpha", 1200);
    EtatPrevoyanceGerants etat;
    etat.societeGerants = kSociete;
    joue(etat, kGerant1, "select TBL_GERANTMAJO=2\nanswer MGM\nanswer ESC\n");
    // ESC discards what was typed but not the choice: the position stays in etat for the next
    // opening.
    EXPECT_EQ(etat.position, 2);

    // Opened again for the first manager, the window shows the second, chosen
    // before. Choosing the first without loading it and validating stores
    // what was shown into the second manager's contract only.
    joue(etat, kGerant1,
         "expect field SAI_ASSURE=Marie DURAND\n"
         "expect field SAI_SOCIETE=Mutuelle Alpha\n"
         "select TBL_GERANTMAJO=1\n"
         "set SAI_COTISATION=1300\n"
         "answer VAL\n");
    HLitRecherche("RETSURCO", "SOCCLIRUBR", kSociete + kGerant2 + "85001");
    EXPECT_FLOAT_EQ(static_cast<float>(RETSURCO.real(retsurco::MONTANT)), 1300);
    EXPECT_EQ(RETSURCO.text(retsurco::ASSUREUR), "Mutuelle Alpha");
    // The count also moves the buffer to Paul's contract, which the two checks below read. It is
    // the empty row created when his contract was first loaded.
    ASSERT_EQ(lignesContrat(kGerant1), 1);
    EXPECT_EQ(RETSURCO.text(retsurco::ASSUREUR), "");
    EXPECT_EQ(RETSURCO.real(retsurco::MONTANT), 0);
}

TEST_F(PrevoyanceGerantsTest, FirstManagerWhenThereIsNone)
{
    EtatPrevoyanceGerants etat;
    etat.societeGerants = kSociete;
    // With no manager to go to, "no" stores nothing, the message appears and the company window is
    // shown again.
    ScriptedRuntime& r = joue(etat, kSalarie,
                              "answer APM\n"
                              "no\n"
                              "expect message Aucun associé n'est gérant majoritaire.\n"
                              "expect window PREVSOC0\n"
                              "answer ESC\n");
    EXPECT_TRUE(envoye(r, "ERREUR,Aucun associé n'est gérant majoritaire."));
    EXPECT_EQ(lignesGaranties(), 0);

    // From the company mode, APM goes to the first manager once there is one.
    gerants();
    // The window still opens in company mode for the employee; only APM leads to Paul.
    joue(etat, kSalarie, "answer APM\nyes\nexpect field SAI_ASSURE=Paul MARTIN\nanswer ESC\n");
    EXPECT_EQ(lignesGaranties(), 3); // "yes" stored the company's guarantees first
}

TEST_F(PrevoyanceGerantsTest, RefreshWritesTheDefaultsAndNothingForAnUnknownCompany)
{
    EtatPrevoyanceGerants etat;
    etat.societeGerants = kSociete;
    // No SOCIETE row has this code. Nothing is written although etat names an existing company, so
    // the refresh depends on the current company.
    CodeSocieteCourante = "09999999";
    ActualisePrevoyanceGerants(etat);
    EXPECT_EQ(lignesGaranties(), 0);

    CodeSocieteCourante = kSociete;
    ActualisePrevoyanceGerants(etat);
    EXPECT_EQ(lignesGaranties(), 3);
    for (const char* sequence : {"0", "1", "2"}) {
        ASSERT_TRUE(garanties(sequence));
        EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(prevsoc::MALMAR, 1)), 3.0f) << sequence;
        EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(prevsoc::PRESTIN, 3)), 0.0f) << sequence;
        EXPECT_FLOAT_EQ(static_cast<float>(PREVSOC.real(prevsoc::FRAACCH1)), 30.0f) << sequence;
    }
    // A second refresh finds the three rows and adds none.
    ActualisePrevoyanceGerants(etat);
    EXPECT_EQ(lignesGaranties(), 3);
}

} // namespace

/*
 * Drives the person window through typed scripts and checks both the dialogue and the rows it
 * leaves in the tables. A test seeds rows with the fixture's helpers, then entreprise runs a
 * script against the company window, whose "AJO", "SEL" and "SUP" lead to the person window.
 * Afterwards compte reads the runtime's log, while lue, codeDe and lignesDe read the tables. The
 * record buffers and the session settings are global, so each seek replaces the row a buffer
 * holds, and a test must seek again before it reads fields. Two tests skip the windows and call
 * the default career and the regime's profession directly.
 */
#include "studies/PersonneOptimisation.h"

#include "services/dossier/PileFenetres.h"
#include "services/dossier/SocietesTestSupport.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"
#include "studies/EntrepriseOptimisation.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <vector>

namespace {

// The same code that SetUp builds by passing "01" and "000001" to societe, so the two must change
// together.
const std::string kSociete = "01000001";
const std::string kDurand = "010000011"; // DURAND Paul, executive associate, with a career
const std::string kMartin = "010000021"; // MARTIN Luc, executive associate

// The person window under "CALVENTO", reached from the optimisation company
// window ("AJO", "SEL", "SUP") over the program's window descriptions.
// Company "01000001", a SARL of capital 10000 and value 50000, working date
// 15 June 2025.
class PersonneOptimisationTest : public Societes {
protected:
    // The headcounts start at two executives and two employees in all, whatever rows a test adds.
    // Tests that check the counts therefore seed exactly two executives, or the figures would not
    // match the list.
    void SetUp() override
    {
        Societes::SetUp();
        CodeLogiciel = "CALVENTO";
        DateTravail = "20250615";
        // The window stack and its closed flag are globals: they are reset here and again in
        // TearDown, so a script that stopped halfway cannot hand its open windows to the next
        // test.
        PileFenetres.clear();
        PileFermee = false;
        societe("01", "000001", "ATELIERS");
        // Loads the new company into the SOCIETE buffer, since the fields set below and HModifie
        // work on the current row.
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setText(societe::NUMFORME, kFormeSARL);
        SOCIETE.setReal(societe::CAPITAL, 10000);
        SOCIETE.setReal(societe::VALECO, 50000);
        SOCIETE.setInteger(societe::NBCAD, 2, 1);
        SOCIETE.setInteger(societe::TOTEFF, 2, 1);
        HModifie("SOCIETE");
        CodeSocieteCourante = kSociete;
    }
    void TearDown() override
    {
        PileFenetres.clear();
        PileFermee = false;
        Societes::TearDown();
    }

    // Changes the legal form of the company already stored. It must run before entreprise, so that
    // the window opens on the new form.
    static void forme(const std::string& code)
    {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setText(societe::NUMFORME, code);
        HModifie("SOCIETE");
    }

    // A person born on 10 June 1970, in the company since 15 March 2010,
    // retiring at 62, paid 30000, holding half the capital.
    static void personne(const std::string& code, const std::string& nom, const std::string& categorie,
                         const std::string& regime = "1")
    {
        // Empties the buffer first, otherwise fields left by the row last read would be written
        // into the new person.
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::Associe, "O");
        CLISOC.setText(clisoc::Dirigeant, "1");
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, nom == "DURAND" ? "Paul" : "Luc");
        CLISOC.setText(clisoc::DateNaiss, "19700610");
        CLISOC.setText(clisoc::DateEntreprise, "20100315");
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, 62);
        CLISOC.setReal(clisoc::PartCapital, 0.5);
        CLISOC.setReal(clisoc::Salaire, 30000);
        CLISOC.setText(clisoc::Regime, regime);
        HAjoute("CLISOC");
        // A fatal assertion leaves only this helper: the test is marked as failed but goes on, so
        // later failures may just follow from a person that was not added.
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    // One career period of the person, with its salary and profession rows.
    static void carriere(const std::string& code, const std::string& profession = "03000")
    {
        // Gives the person one row in each of three tables, tied together by person, company and
        // profession. The period runs 22 years, but a single salary year, 2010, is enough to show
        // whether rows are kept or deleted.
        ligne("PERIOCLI", {{periocli::CODCLI, code}, {periocli::CODSOC, kSociete}, {periocli::PROFESSION, profession}, {periocli::DEBUT, "20100315"}, {periocli::FIN, "20320315"}, {periocli::ENCOURS, "O"}});
        ligne("SALCLI", {{salcli::CODCLI, code}, {salcli::CODSOC, kSociete}, {salcli::PROFESSION, profession}, {salcli::ANNEE, "2010"}});
        ligne("PROFCLI", {{profcli::CODCLI, code}, {profcli::CODSOC, kSociete}, {profcli::CODPROF, profession}});
    }

    // Installs the script as the runtime that answers the windows, with the window descriptions
    // taken from the source tree, so field and list names in a script must match those files.
    ScriptedRuntime& joue(const std::string& texte)
    {
        return installeScript(texte, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // The company window on the open company, under `texte`.
    ScriptedRuntime& entreprise(const std::string& texte)
    {
        ScriptedRuntime& r = joue(texte);
        // The mode goes in through a named variable, "UPD" being the one used to open the company
        // that already exists.
        std::string mode = "UPD";
        SaisieEntrepriseOptimisation(mode);
        // No pending step may remain: a window that closes too early would otherwise leave its
        // last expectations unread and the test would pass without them.
        EXPECT_EQ(r.pending(), nullptr);
        r.finish();
        return r;
    }

    // Counts the log entries equal to the whole text, not those containing it. An entry is a kind,
    // a comma and its text, such as "INFO," for a message, "OUINON," for a question and "OUVRE,"
    // for a window opened.
    static long compte(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::count(r.log().begin(), r.log().end(), commande);
    }

    // Tells whether the person exists and, when it does, leaves its row in the CLISOC buffer; the
    // tests rely on this to read the fields next.
    static bool lue(const std::string& code)
    {
        // The key is the person's code followed by the company's: "010000011" and "01000001" make
        // "01000001101000001".
        const std::string cle = code + kSociete;
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        // A seek may stop on a row whose key is not the one sought, as the prefix searches below
        // show, so the key found is compared too.
        return !HEnDehors() && CLISOC.keyText(1) == cle;
    }

    // Rows of `table` (person code in field 1, company code in `champSociete`)
    // that belong to the person.
    static int lignesDe(const char* table, const char* cle, int champSociete, const std::string& code)
    {
        // Walks the whole table rather than seeking the person, so a row filed under an unexpected
        // profession or heading is counted as well. The walk moves the table's current row.
        int n = 0;
        const RecordBuffer& b = *recordBuffer(table);
        for (HLitPremier(table, cle); !HEnDehors(); HLitSuivant(table, cle))
            n += b.text(1) == code && b.text(champSociete) == kSociete;
        return n;
    }

    // The code of the person named `nom` ("" when none).
    static std::string codeDe(const std::string& nom)
    {
        // Needed for people added through the window, whose code the test does not choose. With
        // two people of the same name, the first in key order wins.
        for (HLitPremier("CLISOC", "CODCLISOC"); !HEnDehors(); HLitSuivant("CLISOC", "CODCLISOC"))
            if (CLISOC.text(clisoc::NOM) == nom)
                return CLISOC.text(clisoc::CODCLI);
        return {};
    }
};

const char* const kEnregistrer = "OUINON,Souhaitez-vous enregistrer les modifications pour continuer ?";
const char* const kCaisse
    = "OUINON,La caisse de cotisation est modifiée, souhaitez-vous vérifier la reconstitution de carrière ?";
// The line break is "\n\r", in that order. As compte compares entire strings, this text must equal
// the logged question to the byte.
const char* const kGerant = "OUINON,Vous ajoutez un gérant majoritaire alors que la société n'est pas une SARL ni une "
                            "EURL,\n\rVoulez-vous poursuivre ?";

} // namespace

// Leaves name, birth date and entry date all empty at the first "VAL", so that several checks
// could fail at once, then fills them in to reach the later checks one by one. The age limit is
// tried on both sides: entering on 1 January 2010, a person born on 3 January 1994 is refused and
// one born on 2 January passes, although the sixteenth birthday is still a day away.
TEST_F(PersonneOptimisationTest, OnlyTheFirstFailingCheckIsShownAndSixteenYearsAtEntryPass)
{
    ScriptedRuntime& r = entreprise("answer AJO\n"
                                    "expect window hommes\n"
                                    "expect field AGERET=65\n"
                                    "answer VAL\n"
                                    "expect message Le nom de famille est obligatoire.\n"
                                    "set NOM=DURAND\n"
                                    "set PRENOM=Paul\n"
                                    "set NAISS=19940103\n"
                                    "set DTEENT=20100101\n"
                                    "answer VAL\n"
                                    "expect message Les parts de l'associé ne peuvent être de 0 %.\n"
                                    "set MONTANT2=0,25\n"
                                    "answer VAL\n" // 15.997 years
                                    "expect message DURAND Paul ne peut entrer dans l'entreprise avant ses 16 ans.\n"
                                    "expect window hommes\n"
                                    "set NAISS=19940102\n"
                                    "answer VAL\n" // 16.0 years: a new person goes to its career first
                                    "no\n"
                                    "answer ESC\n"
                                    "answer ESC\n");
    EXPECT_EQ(compte(r, "INFO,Le nom de famille est obligatoire."), 1);
    // Both dates were still empty when the name was refused, so a count above zero would mean the
    // checks went on after the first failure.
    for (const char* suivant : {"La date de naissance est obligatoire.", "La date d'entrée en entreprise est obligatoire."})
        EXPECT_EQ(compte(r, std::string("INFO,") + suivant), 0) << suivant;
    EXPECT_EQ(compte(r, "INFO,DURAND Paul ne peut entrer dans l'entreprise avant ses 16 ans."), 1);
    EXPECT_EQ(compte(r, kEnregistrer), 1);
    EXPECT_EQ(codeDe("DURAND"), ""); // "no", then "ESC": nothing written
}

// Tries both sides of the limit: 54 is replaced by 65, 55 is kept. The expected amounts come from
// the half share: 0.5 of the capital of 10000 is 5000, and 0.5 of the value of 50000 is 25000.
TEST_F(PersonneOptimisationTest, ARetirementAgeBelow55IsStoredAs65)
{
    personne(kDurand, "DURAND", "1");
    carriere(kDurand);
    for (const auto& [saisi, stocke] : {std::pair{"54", 65}, std::pair{"55", 55}}) {
        SCOPED_TRACE(saisi);
        entreprise(std::string("select LSTSAL=~DURAND\n"
                               "answer SEL\n"
                               "expect window hommes\n"
                               "expect field QUALITE=1\n"
                               "expect field MONTANT3=5000.0000\n"
                               "expect field VALDETENUE=25000.0000\n"
                               "set AGERET=")
                   + saisi + "\nanswer VAL\nanswer ESC\n");
        ASSERT_TRUE(lue(kDurand));
        EXPECT_EQ(CLISOC.integer(clisoc::AgeRetraitePrevu), stocke);
        // The helper personne does not set this mark, so finding "E" shows that the row went
        // through the window's save.
        EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
    }
}

// Saves the same manager under two legal forms. Under "01008" the question comes at each "VAL":
// answered no, it returns to the window with nothing lost, and answered yes, it lets the save go
// on, hence two questions. Under "01002" it never comes. The stored category "0" shows as quality
// 5 and must come back as "0".
TEST_F(PersonneOptimisationTest, AMajorityManagerOutsideASARLOrEURLIsAskedAbout)
{
    personne(kDurand, "DURAND", "0");
    carriere(kDurand, "08000");
    for (const char* code : {"01008", "01002"}) {
        SCOPED_TRACE(code);
        forme(code);
        const bool sas = std::string(code) == "01008";
        // Each pass stores a different name, DURANT then DURAND, so the name read back proves that
        // this pass did save. The list is searched for "DURAN", which fits the row before and
        // after the renaming.
        const std::string nom = std::string("DURAN") + (sas ? "T" : "D");
        ScriptedRuntime& r = entreprise("select LSTSAL=~DURAN\n"
                                        "answer SEL\n"
                                        "expect field QUALITE=5\n"
                                        "set QUALITE=5\n"
                                        "set NOM="
                                        + nom + "\n"
                                                "answer VAL\n"
                                        + (sas ? "no\nexpect window hommes\nanswer VAL\nyes\n" : "")
                                        + "answer ESC\n");
        EXPECT_EQ(compte(r, kGerant), sas ? 2 : 0);
        EXPECT_EQ(compte(r, kCaisse), 0); // neither the regime nor the category changed
        ASSERT_TRUE(lue(kDurand));
        EXPECT_EQ(CLISOC.text(clisoc::NOM), nom);
        EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), "0");
    }
}

// Follows both answers to the question about the fund. Yes goes through a save to the entitlement
// window, which stores its own retirement age; the person window must then show 63 instead of
// writing back the 62 it was opened with. The career seeded by carriere matters, since the
// question is about checking an existing one.
TEST_F(PersonneOptimisationTest, ARegimeChangeWithACareerLeadsToTheEntitlementsAndKeepsWhatTheyStore)
{
    personne(kDurand, "DURAND", "0", "1");
    carriere(kDurand, "08000");
    ScriptedRuntime& r = entreprise("select LSTSAL=~DURAND\n"
                                    "answer SEL\n"
                                    "expect window hommes\n"
                                    "expect line CMB_REGIME,5=5 - C.A.R.P.I.M.K.O (Auxiliaire Med.)\n"
                                    "select CMB_REGIME=5\n"
                                    "answer VAL\n"
                                    "yes\n" // check the career
                                    "yes\n" // save first
                                    "expect window RETSAL0\n"
                                    "set AGERET=63\n"
                                    "answer TF0\n"
                                    "expect window hommes\n"
                                    "expect field AGERET=63\n"
                                    "answer VAL\n"
                                    "answer ESC\n");
    EXPECT_EQ(compte(r, kCaisse), 1);
    EXPECT_EQ(compte(r, kEnregistrer), 1);
    ASSERT_TRUE(lue(kDurand));
    // The regime must be stored even though the way led through another window. The question was
    // logged once, so the last "VAL" did not ask again about a change already saved.
    EXPECT_EQ(CLISOC.text(clisoc::Regime), "5");
    // The age stored by the entitlement window survives the person's save.
    EXPECT_EQ(CLISOC.integer(clisoc::AgeRetraitePrevu), 63);

    // Answered no, "VAL" saves at once.
    ScriptedRuntime& non = entreprise("select LSTSAL=~DURAND\n"
                                      "answer SEL\n"
                                      "select CMB_REGIME=9\n"
                                      "answer VAL\n"
                                      "no\n"
                                      "answer ESC\n");
    // These counts are for the second run alone, though the first logged one save question: no
    // means neither that question nor the entitlement window. The regime goes from the "5" just
    // stored to "9".
    EXPECT_EQ(compte(non, kEnregistrer), 0);
    EXPECT_EQ(compte(non, "OUVRE,RETSAL0"), 0);
    ASSERT_TRUE(lue(kDurand));
    EXPECT_EQ(CLISOC.text(clisoc::Regime), "9");
}

// Adds two people and checks the period, salary and profession rows made for them. The employee
// gets profession "03000"; the manager with regime 5 gets "10001", the value ProfessionRegime
// gives for "5". The first "VAL" asks to save and opens the entitlement window with one line;
// "ESC" returns to the person, and the second "VAL" ends the entry.
TEST_F(PersonneOptimisationTest, ANewPersonGetsADefaultCareerUpToItsRetirement)
{
    struct Cas {
        const char* nom;
        const char* qualite;
        const char* regime; // selected in "CMB_REGIME"; nullptr: untouched
        const char* profession;
    };
    const Cas cas[] = {
        {"EMPLOYE", "1", nullptr, "03000"},
        {"GERANT", "5", "5", "10001"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ScriptedRuntime& r = entreprise(std::string("answer AJO\n"
                                                    "expect window hommes\n"
                                                    "set NOM=")
                                        + c.nom
                                        + "\nset PRENOM=Paul\n"
                                          "set NAISS=19700610\n"
                                          "set DTEENT=20100315\n"
                                          "set AGERET=62\n"
                                          "set MONTANT2=0.3\n"
                                          "set REMUNERATION=30000\n"
                                          "set QUALITE="
                                        + c.qualite + "\n" + (c.regime ? std::string("select CMB_REGIME=") + c.regime + "\n" : "")
                                        + "answer VAL\n"
                                          "yes\n"
                                          "expect window RETSAL0\n"
                                          "expect lines RETSAL=1\n"
                                          "answer ESC\n"
                                          "expect window hommes\n"
                                          "answer VAL\n"
                                          "answer ESC\n");
        EXPECT_EQ(compte(r, kEnregistrer), 1);
        const std::string code = codeDe(c.nom);
        ASSERT_NE(code, "");
        // The start of the key shared by the three career tables: person, company, then
        // profession. A period's key adds the start date and a salary's key goes on after the
        // profession, so searching for this prefix finds the first such row.
        const std::string prefixe = code + kSociete + c.profession;
        HLitRecherche("PERIOCLI", "CODCLISOCPER", prefixe);
        ASSERT_FALSE(HEnDehors());
        ASSERT_EQ(PERIOCLI.keyText(1), prefixe + "20100315");
        // Born on 10 June 1970 and retiring at 62, the person reaches that age in June 2032. The
        // period ends on the entry anniversary before it, 15 March 2032, which makes 22 whole
        // years.
        EXPECT_EQ(PERIOCLI.text(periocli::FIN), "20320315");
        // 22 years of 4 quarters are 88. The count is read as the first byte of the field.
        EXPECT_EQ(PERIOCLI.fieldBytes(periocli::NBTRIMPER)[0], 88);
        EXPECT_EQ(PERIOCLI.text(periocli::MARQUE), "E");
        EXPECT_EQ(lignesDe("PERIOCLI", "CODCLISOCPER", periocli::CODSOC, code), 1);
        std::vector<std::string> annees;
        for (HLitRecherche("SALCLI", "CODCLISOCSAL", prefixe); !HEnDehors() && SALCLI.keyText(1).rfind(prefixe, 0) == 0;
             HLitSuivant("SALCLI", "CODCLISOCSAL")) {
            annees.push_back(SALCLI.text(salcli::ANNEE));
            EXPECT_FLOAT_EQ(static_cast<float>(SALCLI.real(salcli::SALAIRE)), 30000);
            EXPECT_EQ(SALCLI.fieldBytes(salcli::TRIMESTRES)[0], 4);
        }
        // One row a year from 2010 to 2031, each with 4 quarters, which agrees with the 88 of the
        // period. The end year 2032 gets none.
        ASSERT_EQ(annees.size(), 22u);
        EXPECT_EQ(annees.front(), "2010");
        EXPECT_EQ(annees.back(), "2031");
        // The loop above sees one profession only. Counting all the person's salary rows and
        // finding 22 again shows that none was made under another profession.
        EXPECT_EQ(lignesDe("SALCLI", "CODCLISOCSAL", salcli::CODSOC, code), 22);
        HLitRecherche("PROFCLI", "CODCLISOCPROF", prefixe);
        ASSERT_FALSE(HEnDehors());
        EXPECT_EQ(PROFCLI.keyText(1), prefixe);
        EXPECT_EQ(PROFCLI.text(profcli::MARQUE), "E");
        ASSERT_TRUE(lue(code));
        EXPECT_EQ(CLISOC.text(clisoc::Associe), "O");
        EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::PartCapital)), 0.3f);
    }
}

// Checks the ceiling mark of each salary year: "O" when the pay reaches or passes the ceiling, "N"
// when it stays below. Pay of 30000 gives "O" against 29000 and against 30000, then "N" against
// 36000. The salary itself stays at 30000 in every row, never cut down to the ceiling.
TEST_F(PersonneOptimisationTest, ADefaultCareerTakesThePayUnlessItReachesTheCeiling)
{
    // Paid 30000: above the 2010 ceiling, equal to 2011's, below 2012's,
    // which the later years take as the last one known.
    for (const auto& [annee, plafond] : {std::pair{"2010", 29000.0f}, {"2011", 30000.0f}, {"2012", 36000.0f}}) {
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, annee);
        PLAFSECU.setReal(plafsecu::PLAFOND, plafond);
        HAjoute("PLAFSECU");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    personne(kDurand, "DURAND", "1");
    // Also loads the person into CLISOC, the record handed to the career builder on the next line.
    ASSERT_TRUE(lue(kDurand));
    CreeCarriereParDefaut(CLISOC);
    std::map<std::string, std::string> plafonds;
    const std::string prefixe = kDurand + kSociete + "03000";
    for (HLitRecherche("SALCLI", "CODCLISOCSAL", prefixe); !HEnDehors() && SALCLI.keyText(1).rfind(prefixe, 0) == 0;
         HLitSuivant("SALCLI", "CODCLISOCSAL")) {
        plafonds[SALCLI.text(salcli::ANNEE)] = SALCLI.text(salcli::PLAFOND);
        EXPECT_FLOAT_EQ(static_cast<float>(SALCLI.real(salcli::SALAIRE)), 30000);
    }
    ASSERT_EQ(plafonds.size(), 22u);
    EXPECT_EQ(plafonds["2010"], "O");
    EXPECT_EQ(plafonds["2011"], "O");
    // Only 2010 to 2012 have a ceiling row. If a year without one counted as a ceiling of zero,
    // the pay would reach it and 2013 onwards would read "O".
    for (int an = 2012; an <= 2031; ++an)
        EXPECT_EQ(plafonds[std::to_string(an)], "N") << an;
}

// Runs the company window three times on the same tables, so each count builds on the one before:
// directors, executives and total go from 0, 2, 2 to 0, 3, 3, then 1, 3, 3, then 1, 2, 2.
TEST_F(PersonneOptimisationTest, AnAddedPersonCountsInTheHeadcountsAsADeletedOneStopsCounting)
{
    // Two executives listed and counted; a third added, then deleted; a
    // majority manager counts among the directors, not the employees.
    personne(kDurand, "DURAND", "1");
    personne(kMartin, "MARTIN", "1");
    // Builds the script for one addition and ends back in the company window: "VAL" and yes save
    // the person and open its career, "ESC" returns to the person, and the last "VAL" closes it.
    // The caller must still add the company's own "VAL", which stores the counts.
    auto ajoute = [](const char* nom, const char* qualite) {
        return std::string("answer AJO\n"
                           "expect window hommes\n"
                           "set NOM=")
            + nom
            + "\nset PRENOM=Paul\n"
              "set NAISS=19700610\n"
              "set DTEENT=20100315\n"
              "set MONTANT2=0.1\n"
              "set QUALITE="
            + qualite
            + "\nanswer VAL\n"
              "yes\n"
              "answer ESC\n"
              "answer VAL\n";
    };
    entreprise(ajoute("NOUVEAU", "2") + "expect field TOTEFF_1=3\nanswer VAL\n");
    // Seeks the company at each call, because the buffer may still hold figures from before the
    // last run.
    auto effectifs = [] {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        return std::array<int, 3>{SOCIETE.integer(societe::NBDIR, 1), SOCIETE.integer(societe::NBCAD, 1),
                                  SOCIETE.integer(societe::TOTEFF, 1)};
    };
    EXPECT_EQ(effectifs(), (std::array<int, 3>{0, 3, 3}));
    entreprise(ajoute("GERANT", "5") + "answer VAL\n");
    EXPECT_EQ(effectifs(), (std::array<int, 3>{1, 3, 3}));
    entreprise("select LSTSAL=~NOUVEAU\n"
               "answer SUP\n"
               "yes\n"
               "expect field TOTEFF_1=2\n"
               "answer VAL\n");
    EXPECT_EQ(effectifs(), (std::array<int, 3>{1, 2, 2}));
}

// Covers the characters just outside the range on both sides, "0" before "1" and ":" after "9",
// along with a letter and an empty text. All of them give "08000", the profession of regime "1".
TEST_F(PersonneOptimisationTest, ARegimeOutsideOneToNineCountsAsTheFirst)
{
    const std::pair<const char*, const char*> cas[] = {
        {"5", "10001"},
        {"9", "09009"},
        {"1", "08000"},
        {"0", "08000"},
        {"A", "08000"},
        {"", "08000"},
        {":", "08000"},
    };
    for (const auto& [regime, profession] : cas)
        EXPECT_STREQ(ProfessionRegime(regime), profession) << '"' << regime << '"';
}

// Gives one person rows in all the tables a deletion must clear, and a second person a career that
// must survive. A deletion that went by company alone would take both, as they share the company
// code.
TEST_F(PersonneOptimisationTest, DeletingAPersonLeavesNoRowOfItAndLowersTheHeadcounts)
{
    personne(kDurand, "DURAND", "1");
    carriere(kDurand);
    personne(kMartin, "MARTIN", "1");
    carriere(kMartin);
    // Two headings for the same person, so that removing only the first row found would be
    // noticed.
    for (const char* rubrique : {"85001", "82001"})
        ligne("RETSURCO", {{retsurco::CODCLI, kDurand}, {retsurco::RUBRIQUE, rubrique}, {retsurco::SEQUENCE, "001"}, {retsurco::CODSOC, kSociete}});
    ligne("RETCOSAL", {{retcosal::CODCLI, kDurand}, {retcosal::CODRUBR, "00099"}, {retcosal::CODSOC, kSociete}});
    ScriptedRuntime& r = entreprise("expect lines LSTSAL=2\n"
                                    "select LSTSAL=~DURAND\n"
                                    "answer SUP\n"
                                    "yes\n"
                                    "expect lines LSTSAL=1\n"
                                    "expect field TOTEFF_1=1\n"
                                    "answer VAL\n");
    // "SUP" opens the person window too, once, and the yes in the script confirms the deletion
    // there.
    EXPECT_EQ(compte(r, "OUVRE,hommes"), 1);
    EXPECT_FALSE(lue(kDurand));
    EXPECT_EQ(lignesDe("PERIOCLI", "CODCLISOCPER", periocli::CODSOC, kDurand), 0);
    EXPECT_EQ(lignesDe("SALCLI", "CODCLISOCSAL", salcli::CODSOC, kDurand), 0);
    EXPECT_EQ(lignesDe("PROFCLI", "CODCLISOCPROF", profcli::CODSOC, kDurand), 0);
    EXPECT_EQ(lignesDe("RETSURCO", "SOCCLIRUBR", retsurco::CODSOC, kDurand), 0);
    EXPECT_EQ(lignesDe("RETCOSAL", "CODCLISOCRET", retcosal::CODSOC, kDurand), 0);
    // The other person keeps everything.
    EXPECT_TRUE(lue(kMartin));
    EXPECT_EQ(lignesDe("PERIOCLI", "CODCLISOCPER", periocli::CODSOC, kMartin), 1);
    EXPECT_EQ(lignesDe("SALCLI", "CODCLISOCSAL", salcli::CODSOC, kMartin), 1);
    // One executive less, and the company's "VAL" kept the new counts.
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    // From the two executives set in SetUp, one is left. The buffer was sought again above, so
    // these are the stored figures and not those shown on screen.
    EXPECT_EQ(SOCIETE.integer(societe::NBCAD, 1), 1);
    EXPECT_EQ(SOCIETE.integer(societe::TOTEFF, 1), 1);
}

// With writes refused, yes to the save question must bring back the person window with its entries
// instead of moving on to the career. The share typed as 0.5 is shown again as 0.5000.
TEST_F(PersonneOptimisationTest, ASaveThatDoesNotLandKeepsWhatWasTyped)
{
    // Set only now, since SetUp has to write the company first.
    LectureSeule = true; // every write is refused
    ScriptedRuntime& r = entreprise("answer AJO\n"
                                    "set NOM=DURAND\n"
                                    "set PRENOM=Paul\n"
                                    "set NAISS=19700610\n"
                                    "set DTEENT=20100315\n"
                                    "set MONTANT2=0.5\n"
                                    "answer SRC\n"
                                    "yes\n"
                                    "expect window hommes\n"
                                    "expect field NOM=DURAND\n"
                                    "expect field MONTANT2=0.5000\n"
                                    "answer ESC\n"
                                    "answer ESC\n");
    EXPECT_EQ(compte(r, kEnregistrer), 1);
    // The career window works on a stored person, so it must not open after a save that failed.
    EXPECT_EQ(compte(r, "OUVRE,RETSAL0"), 0);
    LectureSeule = false;
    EXPECT_EQ(codeDe("DURAND"), "");
}

/*
 * Plays the retirement-rights entry through scripted windows and checks what it leaves in the
 * tables. joue() installs a script, starts SaisieDroitsRetraite and requires the script to be used
 * up; the helpers then look rows up again and leave them in the global record buffers, from which
 * the assertions read. The path tested goes from the person list to the periods, to one period, to
 * its salaries for some professions and to its fund's points, then back to the periods.
 * SalairesTest and CaissesTest build on the person and professions of the first fixture, adding
 * ceilings or points.
 */
#include "pensions/DroitsRetraite.h"

#include "PensionsTestSupport.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/PileFenetres.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {

const std::string kSociete = "01000001";
const std::string kPersonne = "010000011";
// Nine characters of person and eight of company: the common start of the person's period,
// profession, salary and point keys. This is why substr(17) further down leaves just the part that
// tells the rows apart.
const std::string kPrefixe = kPersonne + kSociete;

// Jean DUPONT, an executive born on 10 May 1975 (50 at the working date
// 15 June 2025), whose planned retirement age was never entered, paid 30000
// a year; the professions of the career-period list.
class DroitsRetraiteTest : public PensionsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the globals that describe the session. The person
        // gets no planned retirement age here, so a test that needs one has to store it itself.
        PensionsTest::SetUp();
        CodeLogiciel = "RET";
        DateTravail = "20250615";
        AnneeParametres = "2025";
        CodeSocieteCourante = kSociete;
        CategorieCourante = "1";
        PileFenetres.clear();
        PileFermee = false;
        ajouteSociete(kSociete);
        DossierShellTest::ajoutePersonne(kPersonne, kSociete, "1", "DUPONT", "Jean");
        // The new person is still current in CLISOC after being added, so these fields complete
        // that row and HModifie writes it back.
        CLISOC.setText(clisoc::DateNaiss, "19750510");
        CLISOC.setReal(clisoc::Salaire, 30000);
        HModifie("CLISOC");
        profession("03000", "Salarié", "00001");
        profession("07000", "Artisan", "00017");
        profession("08000", "Commerçant", "00018");
        profession("09006", "Architecte (CIPAV)", "00014");
        profession("09023", "Expert-comptable (CAVEC)", "00013");
        profession("10001", "Auxiliaire médical (CARPIMKO)", "00002");
        profession("10006", "Médecin (CARMF)", "00003");
        profession("09009", "Avocat (CNBF)", "00015");
        // The fund code given to 09030 here leads to no fund window, which one test relies on.
        // Another test gives the profession the architects' code instead.
        profession("09030", "Profession libérale", "00099");
        profession("02000", "Agriculteur", "00016");
    }
    void TearDown() override
    {
        // The runtime, the started flag and the window stack are globals that outlive the fixture.
        // They are put back before the base fixture takes down its own part.
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        PileFenetres.clear();
        PileFermee = false;
        PensionsTest::TearDown();
    }

    static void profession(const std::string& code, const std::string& libelle, const std::string& complementaire)
    {
        // ajouteProfession takes no label, so the row it leaves current in PROFES is completed and
        // written a second time.
        ajouteProfession(code, "00001", complementaire, "00000");
        PROFES.setText(profes::LIBELLE, libelle);
        HModifie("PROFES");
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // The whole entry under `texte`: one person (`unePersonne`) or the list.
    ScriptedRuntime& joue(const std::string& texte, bool unePersonne = true)
    {
        ScriptedRuntime& r = script(texte);
        // The script has to be installed before the entry is called, since the entry opens its
        // windows at once. With a profession code as second argument it goes straight to the
        // periods of CodePersonneCourante; with an empty one it starts from the person list.
        CodePersonneCourante = kPersonne;
        SaisieDroitsRetraite("SRO", unePersonne ? "03000" : "");
        // A step still pending means that the entry returned before the script was played to its
        // end. The check makes a window that was expected but never opened fail the test.
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }

    static long compte(const ScriptedRuntime& r, const std::string& commande)
    {
        // Whole log entries are compared, so a count of "OUVRE,RETSAL" does not include
        // "OUVRE,RETSAL0" or "OUVRE,RETSAL1". Case matters too: the log holds both "Ouvre" and
        // "OUVRE".
        return std::count(r.log().begin(), r.log().end(), commande);
    }

    static int16_t ageStocke()
    {
        // Reads the table again instead of relying on what the buffer holds, and leaves the person
        // current in CLISOC, so that a caller can check another field such as MARQUE right after.
        HLitRecherche("CLISOC", "CODCLISOC", kPrefixe);
        return CLISOC.integer(clisoc::AgeRetraitePrevu);
    }

    static bool existe(const std::string& table, const std::string& nomCle, const std::string& cle)
    {
        // A search for an absent key can stop on another row, so the key found must equal the one
        // asked for. On success the row stays current in its buffer: callers read its fields, or
        // delete it with HSupprime, without a second search. Another search in the same table
        // between the two would change the row they act on.
        HLitRecherche(table, nomCle, cle);
        return !HEnDehors() && recordBuffer(table)->keyText(1) == cle;
    }

    // The years of the person's salary rows of a profession.
    static std::set<std::string> annees(const std::string& profession)
    {
        // The walk follows the key order and stops at the first key with another prefix. Without
        // that condition it would run on into the rows of other professions and persons.
        std::set<std::string> a;
        const std::string prefixe = kPrefixe + profession;
        for (HLitRecherche("SALCLI", "CODCLISOCSAL", prefixe); !HEnDehors() && SALCLI.keyText(1).rfind(prefixe, 0) == 0;
             HLitSuivant("SALCLI", "CODCLISOCSAL"))
            a.insert(SALCLI.text(salcli::ANNEE));
        return a;
    }
};

TEST_F(DroitsRetraiteTest, AnAgeNeverEnteredShowsAndStores65)
{
    // The window already shows 65 although no age was typed, and leaving it with TF0 is enough to
    // store that age and to mark the row.
    ScriptedRuntime& r = joue("expect window RETSAL0\n"
                              "expect field LIB_NOM=Jean DUPONT\n"
                              "expect field AGERET=65\n"
                              "expect lines RETSAL=0\n"
                              "answer TF0\n");
    EXPECT_EQ(ageStocke(), 65);
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
    EXPECT_EQ(OrigineEcran, "SRO");
    EXPECT_EQ(PileFenetres, "");
    EXPECT_EQ(compte(r, "Ouvre,LSTSAL2"), 0); // one person: no list
}

TEST_F(DroitsRetraiteTest, AnAgeBelowThePresentAgeIsRefusedAndTheWindowStays)
{
    // Born on 10 May 1975, the person is 50 on 15 June 2025. So 49 is refused and the same window
    // is asked for again, while 50, the limit itself, lets OK* go on to the period window. The ESC
    // there does not take back the age already stored.
    joue("expect window RETSAL0\n"
         "set AGERET=49\n"
         "answer OK*\n"
         "expect message L'âge de la retraite ne peut être inférieur à l'âge actuel !\n"
         "expect window RETSAL0\n"
         "set AGERET=50\n" // the present age is accepted
         "answer OK*\n"
         "expect window SAIPER1\n"
         "answer ESC\n");
    EXPECT_EQ(ageStocke(), 50);
}

TEST_F(DroitsRetraiteTest, ARunningPeriodIsListedToTheWorkingDate)
{
    // The running period is stored with an end of 1 January 2024, which must not appear: the list
    // shows the working date in its place. The ended period keeps its own end. The last column of
    // a line is the key of its row.
    ajoutePeriode(kPersonne, kSociete, "03000", "19950301", "20240101", true);
    ajoutePeriode(kPersonne, kSociete, "08000", "19900101", "19941231");
    joue("expect lines RETSAL=2\n"
         "expect line RETSAL,1=Salarié\t19950301\t20250615\t"
         + kPrefixe + "0300019950301\n"
                      "expect line RETSAL,2=Commerçant\t19900101\t19941231\t"
         + kPrefixe + "0800019900101\n"
                      "answer ESC\n");
}

TEST_F(DroitsRetraiteTest, ANewPeriodStoresItsProfessionLine)
{
    // "M" (lawyers) ended in 2010; the fund window follows, left with "RET"
    // back to the period, then "ESC".
    joue("answer NEW\n"
         "expect window SAIPER1\n"
         "select PROFES=13\n"
         "set DATEDEB=20000101\n"
         "set YES_NO=2\n"
         "set DATEFIN=20101231\n"
         "answer OK*\n"
         "expect window RETCNBF0\n"
         "answer RET\n"
         "expect window SAIPER1\n"
         "expect field DATEDEB=20000101\n"
         "answer ESC\n");
    ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0900920000101"));
    EXPECT_EQ(PERIOCLI.text(periocli::FIN), "20101231");
    EXPECT_EQ(PERIOCLI.text(periocli::ENCOURS), "N");
    EXPECT_EQ(PERIOCLI.text(periocli::MARQUE), "E");
    ASSERT_TRUE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "09009"));
    // The period has ended, so its profession line must not project. The next test has the
    // opposite case, a running period with "O".
    EXPECT_EQ(PROFCLI.text(profcli::COTFUTURE), "N");
    EXPECT_EQ(PROFCLI.text(profcli::MARQUE), "E");
}

TEST_F(DroitsRetraiteTest, ARunningPeriodEndsAtTheWorkingDateAndProjects)
{
    joue("answer NEW\n"
         "select PROFES=~F\n"
         "set DATEDEB=20100101\n"
         "set YES_NO=1\n"
         "answer OK*\n"
         "expect window RETCIPAV\n"
         "answer ESC\n");
    ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0900620100101"));
    // No end date was typed: for a running period the entry takes the working date itself.
    EXPECT_EQ(PERIOCLI.text(periocli::FIN), "20250615");
    EXPECT_EQ(PERIOCLI.text(periocli::ENCOURS), "O");
    ASSERT_TRUE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "09006"));
    EXPECT_EQ(PROFCLI.text(profcli::COTFUTURE), "O");
}

TEST_F(DroitsRetraiteTest, PeriodDatesMustBeGiven)
{
    // The first OK* has no date at all, the second a start without an end; both meet the same
    // refusal. The two checks after the script make sure that neither the period nor its
    // profession line was written before the dates were examined.
    joue("answer NEW\n"
         "select PROFES=~A\n"
         "set YES_NO=2\n"
         "answer OK*\n"
         "expect message La période saisie est incorrecte\n"
         "expect window SAIPER1\n"
         "set DATEDEB=20000101\n"
         "answer OK*\n"
         "expect message La période saisie est incorrecte\n"
         "expect window SAIPER1\n"
         "answer ESC\n");
    EXPECT_FALSE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0300020000101"));
    EXPECT_FALSE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "03000"));
}

TEST_F(DroitsRetraiteTest, AnUpdatedPeriodKeepsItsProfessionAndAnOtherCodeHasNoStep3Or4)
{
    ajoutePeriode(kPersonne, kSociete, "02000", "19950101", "19991231");
    ajouteLigneProfession(kPersonne, kSociete, "02000");
    // Line "B" (craftsman) is chosen but the period stays a "02000" one; no
    // salary or fund window follows, the list comes back.
    ScriptedRuntime& r = joue("expect window LSTSAL2\n"
                              "select LSTSAL=1\n"
                              "answer SEL\n"
                              "expect window RETSAL\n"
                              "select RETSAL=1\n"
                              "answer OK*\n"
                              "expect window SAIPER\n"
                              "expect field DATEFIN=19991231\n"
                              "select PROFES=~B\n"
                              "set DATEFIN=20011231\n"
                              "answer OK*\n"
                              "expect window LSTSAL2\n"
                              "answer ESC\n",
                              false);
    ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0200019950101"));
    EXPECT_EQ(PERIOCLI.text(periocli::FIN), "20011231");
    EXPECT_FALSE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "07000"));
    // From the person list the windows carry plain names such as RETSAL and SAIPER, where the
    // entry for one person expects RETSAL0 and SAIPER1. The salary and craftsman windows are
    // therefore looked for here without the extra final digit that the one-person tests use.
    EXPECT_EQ(compte(r, "OUVRE,RETSAL1"), 0);
    EXPECT_EQ(compte(r, "OUVRE,PE_SAIARTISAN"), 0);
    EXPECT_EQ(PileFenetres, "");
}

TEST_F(DroitsRetraiteTest, DeletingPeriodsKeepsWhatOtherPeriodsCover)
{
    // The two periods share 1999, since the first ends in December and the second starts in June,
    // so that year's salary row is covered by both. The 07000 row of 1996 lies within the dates of
    // the first period and shows that the deletion is limited to the profession of the deleted
    // period.
    ajoutePeriode(kPersonne, kSociete, "03000", "19950101", "19991231");
    ajoutePeriode(kPersonne, kSociete, "03000", "19990601", "20031231");
    ajouteLigneProfession(kPersonne, kSociete, "03000");
    for (int an = 1995; an <= 2003; ++an)
        ajouteSalaire(kPersonne, kSociete, "03000", std::to_string(an), 4, 20000);
    ajouteSalaire(kPersonne, kSociete, "07000", "1996", 4, 15000);

    // The first period goes: 1995 to 1998 with it, 1999 stays with the
    // second; a "no" deletes nothing.
    joue("select RETSAL=1\n"
         "answer DLT\n"
         "no\n"
         "expect lines RETSAL=2\n"
         "select RETSAL=1\n"
         "answer DLT\n"
         "yes\n"
         "expect lines RETSAL=1\n"
         "answer ESC\n");
    EXPECT_EQ(annees("03000"), (std::set<std::string>{"1999", "2000", "2001", "2002", "2003"}));
    EXPECT_TRUE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "03000"));

    joue("select RETSAL=1\n"
         "answer DLT\n"
         "yes\n"
         "expect lines RETSAL=0\n"
         "answer ESC\n");
    EXPECT_TRUE(annees("03000").empty());
    EXPECT_FALSE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "03000"));
    EXPECT_EQ(annees("07000"), (std::set<std::string>{"1996"}));
}

TEST_F(DroitsRetraiteTest, AnUpdatedPeriodThatWouldOverlapAnotherIsRefusedAndNothingChanges)
{
    ajoutePeriode(kPersonne, kSociete, "03000", "19950101", "19991231");
    ajoutePeriode(kPersonne, kSociete, "03000", "20000101", "20051231");
    ajoutePeriode(kPersonne, kSociete, "08000", "19980101", "20011231"); // another profession may overlap
    ajouteLigneProfession(kPersonne, kSociete, "03000");
    // The second period moved into the first, then onto its start (its key).
    const std::string refus = "expect message Cette période chevauche la période du 01/01/1995 au 31/12/1999 de la "
                              "même profession : corrigez sa date de début ou de fin.\n";
    // With its end left at 31 December 2005, a start in 1998 makes the second period cover 1998
    // and 1999, which belong to the first. The 08000 period overlaps those dates too, but the
    // message must name the one of the same profession.
    ScriptedRuntime& r = joue("expect line RETSAL,2=~0300020000101\n"
                              "select RETSAL=2\n"
                              "answer OK*\n"
                              "expect window SAIPER1\n"
                              "set DATEDEB=19980101\n"
                              "answer OK*\n"
                              + refus
                              + "expect window SAIPER1\n"
                                "set DATEDEB=19950101\n"
                                "answer OK*\n"
                              + refus
                              + "expect window SAIPER1\n"
                                "answer ESC\n");
    // One entry for each refusal: the start date is the field the user is sent back to both times.
    EXPECT_EQ(compte(r, "ECRAN,PREMIER,DATEDEB"), 2);
    std::map<std::string, std::string> periodes;
    // Comparing all the person's periods at once shows a row that was moved, added or shortened by
    // a refused attempt, which a lookup of a single key would miss. What remains of the key after
    // the prefix is the profession and the start date.
    for (HLitRecherche("PERIOCLI", "CODCLISOCPER", kPrefixe); !HEnDehors() && PERIOCLI.keyText(1).rfind(kPrefixe, 0) == 0;
         HLitSuivant("PERIOCLI", "CODCLISOCPER"))
        periodes[PERIOCLI.keyText(1).substr(17)] = PERIOCLI.text(periocli::FIN);
    EXPECT_EQ(periodes, (std::map<std::string, std::string>{{"0300019950101", "19991231"}, {"0300020000101", "20051231"}, {"0800019980101", "20011231"}}));

    // A start on the other period's last day still overlaps it; the day
    // after is accepted.
    joue("select RETSAL=2\n"
         "answer OK*\n"
         "set DATEDEB=19991231\n"
         "answer OK*\n"
         + refus
         + "set DATEDEB=20000102\n"
           "answer OK*\n"
           "expect window RETSAL10\n"
           "answer ESC\n");
    // The start date is part of the key. An accepted change must therefore remove the row under
    // the old key and leave one under the new key, with the end date carried over.
    EXPECT_FALSE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0300020000101"));
    ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0300020000102"));
    EXPECT_EQ(PERIOCLI.text(periocli::FIN), "20051231");
}

TEST_F(DroitsRetraiteTest, TheProfessionLineProjectsOnlyWhileAPeriodRuns)
{
    ajoutePeriode(kPersonne, kSociete, "09006", "19950101", "19991231");
    ajoutePeriode(kPersonne, kSociete, "09006", "20000101", "20250615", true);
    ajouteLigneProfession(kPersonne, kSociete, "09006", true);
    // Looks the line up again on each call, because the PROFCLI buffer may still hold the state
    // from before the last script.
    auto projette = [] {
        EXPECT_TRUE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "09006"));
        return PROFCLI.text(profcli::COTFUTURE);
    };
    // The running period ended: the line no longer projects; running again,
    // it does.
    joue("select RETSAL=2\n"
         "answer OK*\n"
         "set YES_NO=2\n"
         "set DATEFIN=20241231\n"
         "answer OK*\n"
         "expect window RETCIPAV\n"
         "answer ESC\n");
    EXPECT_EQ(projette(), "N");
    // No end date is set this time, because a running period gets the working date. The flag has
    // to come back although the line was stored with "N" just before.
    joue("select RETSAL=2\n"
         "answer OK*\n"
         "set YES_NO=1\n"
         "answer OK*\n"
         "answer ESC\n");
    EXPECT_EQ(projette(), "O");
    // The running period deleted, the ended one left.
    joue("select RETSAL=2\n"
         "answer DLT\n"
         "yes\n"
         "expect lines RETSAL=1\n"
         "answer ESC\n");
    // The period ended in 1999 keeps the profession line in existence, but no running period is
    // left for it to project.
    EXPECT_EQ(projette(), "N");
}

TEST_F(DroitsRetraiteTest, TheLastPeriodOfAProfessionTakesItsPointsAlong)
{
    // An employee's complementary points; the doctors' three sections; the
    // architects' rows, which the "09030" profession writes too.
    profession("09030", "Profession libérale", "00014");
    ajoutePeriode(kPersonne, kSociete, "03000", "19900101", "19941231");
    ajoutePeriode(kPersonne, kSociete, "09006", "19950101", "19991231");
    ajoutePeriode(kPersonne, kSociete, "09030", "20000101", "20041231");
    ajoutePeriode(kPersonne, kSociete, "10006", "20050101", "20091231");
    for (const char* p : {"03000", "09006", "09030", "10006"})
        ajouteLigneProfession(kPersonne, kSociete, p);
    ajoutePoints(kPersonne, kSociete, "00099", 1000);
    ajoutePoints(kPersonne, kSociete, "01000", 500);
    ajoutePoints("010000021", kSociete, "00099", 10); // another person's
    auto ligne = [](const std::string& personne, const std::string& code) {
        AUXILMED.clear();
        AUXILMED.setText(auxilmed::CODCLI, personne);
        AUXILMED.setText(auxilmed::CODSOC, kSociete);
        AUXILMED.setText(auxilmed::CODAUX, code);
        AUXILMED.setReal(auxilmed::POINTS, 10);
        ajoute(AUXILMED);
    };
    for (const char* code :
         {"PROFLIB01", "ARCHITEC01", "PCARCHIT01", "MEDECINS01", "MEDECINS02", "MEDECSUP01", "ARTISANS02"})
        ligne(kPersonne, code);
    ligne("010000021", "MEDECINS01");
    // Works for a table whose first key starts with the person and the company; what follows those
    // 17 characters is the row's own code. Comparing whole sets shows a row deleted by mistake as
    // well as one left behind.
    auto lignes = [](const std::string& table, const std::string& nomCle, const std::string& personne) {
        std::set<std::string> l;
        const std::string prefixe = personne + kSociete;
        for (HLitRecherche(table, nomCle, prefixe);
             !HEnDehors() && recordBuffer(table)->keyText(1).rfind(prefixe, 0) == 0; HLitSuivant(table, nomCle))
            l.insert(NettoieChaine(recordBuffer(table)->keyText(1).substr(17), 3));
        return l;
    };
    // Deletes one line of the period list, then leaves the entry. The lines follow the profession
    // codes, so 1 to 4 stand for 03000, 09006, 09030 and 10006. The calls below go from the last
    // line to the first, which keeps the numbers of the remaining lines valid.
    auto supprime = [&](int ligneListe) {
        joue("select RETSAL=" + std::to_string(ligneListe) + "\nanswer DLT\nyes\nanswer ESC\n");
    };

    supprime(4); // the doctor's: the base scheme stays with the architects
    // The doctor's MEDECINS01, MEDECINS02 and MEDECSUP01 are gone. PROFLIB01 is the base scheme's
    // row, still needed by the two other liberal professions.
    const std::set<std::string> architectes = {"PROFLIB01", "ARCHITEC01", "PCARCHIT01", "ARTISANS02"};
    EXPECT_EQ(lignes("AUXILMED", "CODCLISOCAUX", kPersonne), architectes);
    supprime(3); // "09030": the architects' rows stay with "09006"
    EXPECT_EQ(lignes("AUXILMED", "CODCLISOCAUX", kPersonne), architectes);
    supprime(2);
    // With 09006 the last liberal profession goes, and PROFLIB01 with it. ARTISANS02 belongs to
    // none of the professions deleted, and the employee's points stay until the 03000 period is
    // deleted too.
    EXPECT_EQ(lignes("AUXILMED", "CODCLISOCAUX", kPersonne), (std::set<std::string>{"ARTISANS02"}));
    EXPECT_EQ(lignes("RETCOSAL", "CODCLISOCRET", kPersonne), (std::set<std::string>{"00099", "01000"}));
    supprime(1);
    EXPECT_TRUE(lignes("RETCOSAL", "CODCLISOCRET", kPersonne).empty());
    EXPECT_TRUE(lignes("PROFCLI", "CODCLISOCPROF", kPersonne).empty());
    // The other person keeps everything.
    EXPECT_EQ(lignes("RETCOSAL", "CODCLISOCRET", "010000021"), (std::set<std::string>{"00099"}));
    EXPECT_EQ(lignes("AUXILMED", "CODCLISOCAUX", "010000021"), (std::set<std::string>{"MEDECINS01"}));
}

TEST_F(DroitsRetraiteTest, XYZKeepsTheWindowsAndTheNextCallGoesBackToThePeriods)
{
    // One script serves two calls, so joue() cannot be used: it requires the script to be finished
    // after a single call. The person is picked in the list here, not taken from
    // CodePersonneCourante.
    ScriptedRuntime& r = script("expect window LSTSAL2\n"
                                "select LSTSAL=1\n"
                                "answer SEL\n"
                                "expect window RETSAL\n"
                                "set AGERET=62\n"
                                "answer XYZ\n"
                                // the second call
                                "expect window RETSAL\n"
                                "answer ESC\n"
                                "expect window LSTSAL2\n"
                                "answer ESC\n");
    SaisieDroitsRetraite("", "");
    // XYZ leaves the list and the periods on the stack, in the order they were opened, and sets
    // PileFermee. The second call resumes at the top one, and each ESC then goes back one window
    // until the stack is empty. The age typed before XYZ is stored all the same.
    EXPECT_EQ(PileFenetres, "LST***,CAR**1,");
    EXPECT_TRUE(PileFermee);
    EXPECT_EQ(ageStocke(), 62);
    SaisieDroitsRetraite("", "");
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(PileFenetres, "");
    // Two calls but one opening of each window: the second call took up the windows that were kept
    // instead of opening them anew.
    EXPECT_EQ(compte(r, "Ouvre,LSTSAL2"), 1);
    EXPECT_EQ(compte(r, "OUVRE,RETSAL"), 1);
}

TEST_F(DroitsRetraiteTest, ALiberalFundWithoutWindowGoesBackToThePeriods)
{
    // "D" is 09030, whose fund code has no window: "OK*" from the period
    // passes step 4 and the period list comes back.
    ScriptedRuntime& r = joue("answer NEW\n"
                              "select PROFES=~D\n"
                              "set DATEDEB=20000101\n"
                              "set YES_NO=2\n"
                              "set DATEFIN=20041231\n"
                              "answer OK*\n"
                              "expect window RETSAL0\n"
                              "expect lines RETSAL=1\n"
                              "answer ESC\n");
    // One opening at the start and one after the fund step was passed. The new period is already
    // stored by then, as the single line of the second list shows.
    EXPECT_EQ(compte(r, "OUVRE,RETSAL0"), 2);
    EXPECT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0903020000101"));
}

} // namespace

namespace {

// The salary window, reached from the person's first period; ceilings of
// 20000 + the year up to 2024, 30000 in 2025 (the person's pay) and 29000 in
// 2030; the person retires at 62, in 2037.
class SalairesTest : public DroitsRetraiteTest {
protected:
    void SetUp() override
    {
        DroitsRetraiteTest::SetUp();
        // HModifie writes the row that is current, so the person is looked up before the age is
        // changed. The birth year 1975 plus 62 gives 2037, the last year projected in the tests of
        // this fixture.
        HLitRecherche("CLISOC", "CODCLISOC", kPrefixe);
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, 62);
        HModifie("CLISOC");
        // Each past ceiling contains its own year, 21995 for 1995 and 22024 for 2024, so a line
        // that took the ceiling of another year is seen at once. Only 1995 gets a coefficient. The
        // years 2026 to 2029 and those after 2030 have no ceiling row, which makes their lines
        // show an empty one.
        for (int an = 1995; an <= 2024; ++an)
            ajoutePlafond(std::to_string(an), 20000 + an, an == 1995 ? 1.25 : 0);
        ajoutePlafond("2025", 30000);
        ajoutePlafond("2030", 29000);
    }

    // "RETSAL10" on the first period, then the lines of `texte` and `suite`.
    ScriptedRuntime& salaires(const std::string& texte, const std::string& suite = "")
    {
        // The first OK* opens the period and the second confirms it unchanged, which leads on to
        // the salaries. The lines given by the caller start in that window and have to leave it.
        return joue("select RETSAL=1\n"
                    "answer OK*\n"
                    "expect window SAIPER1\n"
                    "answer OK*\n"
                    "expect window RETSAL10\n"
                    + texte + suite);
    }

    static bool grise(const ScriptedRuntime& r) { return compte(r, "Ecran,Selection,-,RETSAL1") == 1; }
};

TEST_F(SalairesTest, ARunningPeriodListsItsPastYearsProjectsAndStores)
{
    ajoutePeriode(kPersonne, kSociete, "03000", "19950301", "20240101", true);
    ajouteSalaire(kPersonne, kSociete, "03000", "1996", 2, 18000, false);
    // 1995 to 2024 past; 2025 to 2037 projected at 30000: at the 2025
    // ceiling "N" and the pay, above the 29000 taken after it "O" and 0.
    ScriptedRuntime& r = salaires("expect lines RETSAL1=43\n"
                                  "expect line RETSAL1,1=1995\t 21995\t 1.2500\tO\t      \t4\n"
                                  "expect line RETSAL1,2=1996\t 21996\t       \tN\t 18000\t2\n"
                                  "expect line RETSAL1,30=2024\t 22024\t       \tO\t      \t4\n"
                                  "expect line RETSAL1,31=2025\t 30000\t       \tN\t 30000\t4\n"
                                  "expect line RETSAL1,32=2026\t      \t       \tO\t      \t4\n"
                                  "expect line RETSAL1,36=2030\t 29000\t       \tO\t      \t4\n"
                                  "expect line RETSAL1,43=~2037\t\n"
                                  "set RETSAL1,3,SUP=N\n"
                                  "set RETSAL1,3,SAL=19500,5\n"
                                  "set RETSAL1,3,NBTRIM=3\n"
                                  "set RETSAL1,4,NBTRIM=9\n" // a year holds 4 quarters at most
                                  "answer OK*\n"
                                  "expect window RETSAL20\n"
                                  "answer ESC\n",
                                  "");
    EXPECT_FALSE(grise(r));
    const std::set<std::string> stockees = annees("03000");
    // 2037 - 1995 + 1 = 43: OK* stores the projected years as well as the past ones, including the
    // lines nobody touched.
    EXPECT_EQ(stockees.size(), 43u);
    ASSERT_TRUE(existe("SALCLI", "CODCLISOCSAL", kPrefixe + "030001997"));
    EXPECT_EQ(SALCLI.text(salcli::PLAFOND), "N");
    EXPECT_FLOAT_EQ(static_cast<float>(SALCLI.real(salcli::SALAIRE)), 19500.5f);
    EXPECT_EQ(SALCLI.fieldBytes(salcli::TRIMESTRES)[0], 3);
    EXPECT_EQ(SALCLI.text(salcli::MARQUE), "E");
    ASSERT_TRUE(existe("SALCLI", "CODCLISOCSAL", kPrefixe + "030001998"));
    EXPECT_EQ(SALCLI.fieldBytes(salcli::TRIMESTRES)[0], 4);
    ASSERT_TRUE(existe("SALCLI", "CODCLISOCSAL", kPrefixe + "030002026"));
    // The projected pay of 30000 is above the ceiling taken for 2026, so the flag alone is stored
    // and the pay stays 0.
    EXPECT_EQ(SALCLI.text(salcli::PLAFOND), "O");
    EXPECT_EQ(SALCLI.real(salcli::SALAIRE), 0.0);
    // Quarters: 4 a year but 1996 (2), 1997 (3) and the year of retirement.
    ASSERT_TRUE(existe("SALCLI", "CODCLISOCSAL", kPrefixe + "030002037"));
    const int derniere = SALCLI.fieldBytes(salcli::TRIMESTRES)[0];
    EXPECT_LT(derniere, 4);
    ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0300019950301"));
    // Of the 43 years, 1996, 1997 and 2037 are not full, which leaves 40 years of 4 quarters: 160
    // + 2 + 3 + those of the last year. The last figure is read from its row, so this line checks
    // the sum and the one above only that the year is incomplete.
    EXPECT_EQ(PERIOCLI.fieldBytes(periocli::NBTRIMPER)[0], 40 * 4 + 2 + 3 + derniere);
}

TEST_F(SalairesTest, AProjectedYearIsComparedWithItsOwnCeiling)
{
    // The last past year (2024) has no ceiling row: the pay of 30000 still
    // stands below the 2025 ceiling, and above the 29000 that the later
    // years take.
    HLitRecherche("PLAFSECU", "ANNEE", "2024");
    // HSupprime deletes the current row, so the search must have stopped on 2024 itself and not on
    // a neighbouring year.
    ASSERT_EQ(PLAFSECU.text(plafsecu::ANNEE), "2024");
    HSupprime("PLAFSECU");
    ajoutePeriode(kPersonne, kSociete, "03000", "20200101", "20250615", true);
    salaires("expect lines RETSAL1=18\n"
             "expect line RETSAL1,5=2024\t      \t       \tO\t      \t4\n"
             "expect line RETSAL1,6=2025\t 30000\t       \tN\t 30000\t4\n"
             "expect line RETSAL1,7=2026\t      \t       \tO\t      \t4\n"
             "answer ESC\n");
}

TEST_F(SalairesTest, APeriodBegunThisYearGreysTheTableButProjects)
{
    ajoutePeriode(kPersonne, kSociete, "03000", "20250301", "20250615", true);
    ScriptedRuntime& r = salaires("expect lines RETSAL1=13\n"
                                  "expect line RETSAL1,1=~2025\t\n"
                                  "answer ESC\n");
    // The 13 lines are 2025 to 2037, none of them a past year, and the table is greyed. The
    // periods of the other tests that check this have past years to fill in, and their table stays
    // open.
    EXPECT_TRUE(grise(r));
    EXPECT_TRUE(annees("03000").empty()); // "ESC" stores nothing
}

TEST_F(SalairesTest, AnEndedPeriodListsItsYearsAndProjectsNothing)
{
    struct Cas {
        const char* nom;
        const char* fin;
        int lignes;
    };
    // From 1995 to 2010 there are 16 years. The period ended in March 2025 stops at 2024, which
    // makes 30 lines: the working year is not listed, nor is a later one.
    const Cas cas[] = {{"ended in a past year", "20101231", 16}, {"ended this year", "20250301", 30}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ajoutePeriode(kPersonne, kSociete, "08000", "19950101", c.fin);
        ScriptedRuntime& r = salaires("expect lines RETSAL1=" + std::to_string(c.lignes) + "\nanswer ESC\n");
        EXPECT_FALSE(grise(r));
        ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + "0800019950101"));
        // existe() has just made this period the current row. Without the deletion the next case
        // would add a period with the same key, as both start on the same day in the same
        // profession.
        HSupprime("PERIOCLI");
    }
}

TEST_F(DroitsRetraiteTest, ComplementaryPointsReplaceOnlyTheARRCOAndAGIRCRows)
{
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    // CAISSES is an array, and the entry at CODAGIRC makes 01000 the company's AGIRC fund. The row
    // of 00123 then belongs to neither fund of the window and serves as the witness that must not
    // change.
    SOCIETE.setText(societe::CAISSES, "01000", societe::CODAGIRC);
    HModifie("SOCIETE");
    ajouteCaisse("00099", 1.5, 18);
    ajouteCaisse("01000", 0.5, 5.5);
    ajoutePoints(kPersonne, kSociete, "00099", 1000);
    ajoutePoints(kPersonne, kSociete, "01000", 500);
    ajoutePoints(kPersonne, kSociete, "00123", 77);
    ajoutePeriode(kPersonne, kSociete, "03000", "19950301", "20250615", true);
    // 1000 points at 1.5 give the pension of 1500, and 500 points at 0.5 give 250. A number typed
    // over the points replaces the row's value, while an emptied field deletes the row.
    joue("select RETSAL=1\n"
         "answer OK*\n"
         "answer OK*\n"
         "expect window RETSAL10\n"
         "answer OK*\n"
         "expect window RETSAL20\n"
         "expect field SalRefArc=  18.0000\n"
         "expect field NbpntArc=1000.0000\n"
         "expect field RenteArc=1500.0000\n"
         "expect field ValPntAgi=   0.5000\n"
         "expect field NbpntAGi= 500.0000\n"
         "expect field RenteAgi= 250.0000\n"
         "set NBPNTARC=1200.5\n"
         "set NBPNTAGI=\n"
         "answer OK*\n"
         "expect window RETSAL0\n" // after step 4, the periods again
         "answer ESC\n");
    ASSERT_TRUE(existe("RETCOSAL", "CODCLISOCRET", kPrefixe + "00099"));
    EXPECT_FLOAT_EQ(static_cast<float>(RETCOSAL.real(retcosal::NBPOINTS)), 1200.5f);
    EXPECT_EQ(RETCOSAL.text(retcosal::MARQUE), "E");
    EXPECT_FALSE(existe("RETCOSAL", "CODCLISOCRET", kPrefixe + "01000"));
    ASSERT_TRUE(existe("RETCOSAL", "CODCLISOCRET", kPrefixe + "00123"));
    EXPECT_FLOAT_EQ(static_cast<float>(RETCOSAL.real(retcosal::NBPOINTS)), 77.0f);
}

} // namespace

namespace {

// The fund windows, reached from a running period of the profession whose
// line projects the year's points.
class CaissesTest : public DroitsRetraiteTest {
protected:
    void periode(const std::string& profession, double complementaire = 0, double supplementaire = 0)
    {
        ajoutePeriode(kPersonne, kSociete, profession, "20000101", "20250615", true);
        ajouteLigneProfession(kPersonne, kSociete, profession, true);
        // The estimates are written into the profession line that has just been added and is still
        // current in PROFCLI. A search in that table placed before these lines would send them to
        // another row.
        PROFCLI.setReal(profcli::PointsCompl, complementaire, profcli::PTSCOMPL);
        PROFCLI.setReal(profcli::PTSSUPPL, supplementaire);
        HModifie("PROFCLI");
    }

    // The fund window of the first period under `texte`, then the period
    // list is left.
    ScriptedRuntime& fonds(const std::string& texte)
    {
        // No salary window is expected between the period and the fund. The employee and the
        // craftsman do pass through one, so their tests write the whole path out with joue(). The
        // caller's lines must leave the fund window themselves.
        return joue("select RETSAL=1\n"
                    "answer OK*\n"
                    "expect window SAIPER1\n"
                    "answer OK*\n"
                    + texte + "expect window RETSAL0\nanswer ESC\n");
    }

    static void ligneAux(const std::string& code, double points)
    {
        AUXILMED.clear();
        AUXILMED.setText(auxilmed::CODCLI, kPersonne);
        AUXILMED.setText(auxilmed::CODSOC, kSociete);
        AUXILMED.setText(auxilmed::CODAUX, code);
        AUXILMED.setReal(auxilmed::POINTS, points);
        ajoute(AUXILMED);
    }

    // The points of the person's rows of fund `nom`, by row code.
    static std::map<std::string, float> lignes(const std::string& nom)
    {
        std::map<std::string, float> l;
        const std::string prefixe = kPrefixe + nom;
        // The prefix holds the fund's name without the row number, so "ARCHITEC" gathers
        // ARCHITEC01 and ARCHITEC02. A test that compares the whole map therefore notices a
        // surplus row as well as wrong points.
        for (HLitRecherche("AUXILMED", "CODCLISOCAUX", prefixe);
             !HEnDehors() && AUXILMED.keyText(1).rfind(prefixe, 0) == 0; HLitSuivant("AUXILMED", "CODCLISOCAUX"))
            l[NettoieChaine(AUXILMED.text(auxilmed::CODAUX), 3)] = static_cast<float>(AUXILMED.real(auxilmed::POINTS));
        return l;
    }

    static float estimation(const std::string& profession, int champ, int indice = 1)
    {
        // The line is looked up first, so the value returned is the stored one. It also stays
        // current, which the callers use to check the class or to delete the line.
        EXPECT_TRUE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + profession));
        return static_cast<float>(PROFCLI.real(champ, indice));
    }
};

TEST_F(CaissesTest, EstimatesAreCorrectedByTheFundsRules)
{
    struct Cas {
        const char* nom;
        const char* profession;
        const char* fenetre;
        double stocke;
        double supplementaire;
        const char* saisie; // script lines before "OK*"
        float complementaire;
        float supplementaireAttendu;
    };
    // Where a typed value must stay, the stored estimate is a different one, 4 against 12.9 and 48
    // against 708, so the result can come only from the entry. The cases with nothing typed show
    // that a plain OK* already corrects what was stored: 13 becomes 4 and 5 becomes 8. A zero is
    // left alone instead of being raised to a minimum.
    const Cas cas[] = {
        {"architects: 13 becomes 4", "09006", "RETCIPAV", 13, 0, "", 4, 0},
        {"architects: 12.9 stays", "09006", "RETCIPAV", 4, 0, "set POINT_1=12.9\n", 12.9f, 0},
        {"accountants: 500 becomes 48", "09023", "RETCAVEC", 500, 0, "", 48, 0},
        {"accountants: 708 stays", "09023", "RETCAVEC", 48, 0, "set POINT_1=708\n", 708, 0},
        {"medical auxiliaries: 5 shows as 8", "10001", "RETCARPIMKO", 5, 0, "", 8, 0},
        {"medical auxiliaries: 31 shows as 30, 40 supplementary becomes 44", "10001", "RETCARPIMKO", 31, 0,
         "set POINT_2=40\n", 30, 44},
        {"medical auxiliaries: 0 stays", "10001", "RETCARPIMKO", 0, 0, "", 0, 0},
        {"doctors: a supplementary estimate becomes 27", "10006", "RETCARMF", 0, 0, "set POINT_2=12\n", 0, 27},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        periode(c.profession, c.stocke, c.supplementaire);
        fonds(std::string("expect window ") + c.fenetre + "\n" + c.saisie + "answer OK*\n");
        EXPECT_FLOAT_EQ(estimation(c.profession, profcli::PointsCompl, profcli::PTSCOMPL), c.complementaire);
        EXPECT_FLOAT_EQ(estimation(c.profession, profcli::PTSSUPPL), c.supplementaireAttendu);
        // estimation() has left this line current. Both the line and the period have to go,
        // because the next case opens the first period of the list and often uses the same
        // profession and start date.
        HSupprime("PROFCLI");
        ASSERT_TRUE(existe("PERIOCLI", "CODCLISOCPER", kPrefixe + c.profession + "20000101"));
        HSupprime("PERIOCLI");
    }
}

TEST_F(CaissesTest, PointsAreStoredAsOneRowPerSchemeAndZeroDeletes)
{
    periode("09006");
    ligneAux("ARCHITEC01", 120);
    ligneAux("ARCHITEC02", 3);
    ligneAux("PROFLIB01", 800);
    ligneAux("PCARCHIT01", 5);
    // 800 x 0.654 = 523.2, shown as 523. COL2_1 shows the 120 of row 01 alone, without the 3 of
    // row 02. CTL recomputes the amount for the 150 just typed: 433 is less than 150 x 2.9 = 435,
    // so the point value used has more decimals than the one on the screen.
    fonds("expect window RETCIPAV\n"
          "expect field TITRE=Architecte (CIPAV)\n"
          "expect field COL1=0.654\n"
          "expect field COL2=    800\n"
          "expect field COL3=    523\n"
          "expect field COL1_1=2.9\n"
          "expect field COL2_1=    120\n"
          "set COL2_1=150\n"
          "answer CTL\n"
          "expect field COL3_1=    433\n"
          "set COL2=0\n"
          "answer OK*\n");
    // Storing the section leaves a single row: ARCHITEC01 takes the typed 150 and ARCHITEC02 is
    // deleted, not added to it.
    EXPECT_EQ(lignes("ARCHITEC"), (std::map<std::string, float>{{"ARCHITEC01", 150}}));
    EXPECT_TRUE(lignes("PROFLIB").empty());
    EXPECT_EQ(lignes("PCARCHIT"), (std::map<std::string, float>{{"PCARCHIT01", 0}}));
}

TEST_F(CaissesTest, DoctorsRowsAreMergedOnlyWhenBothHoldPoints)
{
    periode("10006");
    ligneAux("MEDECINS01", 10);
    ligneAux("MEDECINS02", 2);
    fonds("expect window RETCARMF\n"
          "expect field COL2_1=  15.30\n"
          "answer OK*\n");
    // 10 + 5.3 = 15.3: the 2 points of row 02 count for 2.65 each when they are brought into row
    // 01. Row 02 must then disappear, or its points would be counted again the next time.
    const std::map<std::string, float> fusionnees = lignes("MEDECINS");
    ASSERT_EQ(fusionnees.size(), 1u);
    EXPECT_FLOAT_EQ(fusionnees.at("MEDECINS01"), 15.3f);

    // Under 1 point in row 01: nothing merged, row 02 kept.
    HLitRecherche("AUXILMED", "CODCLISOCAUX", kPrefixe + "MEDECINS01");
    // The merge has already removed row 02, so only row 01 is deleted before the pair is written
    // again with less than one point in the first.
    HSupprime("AUXILMED");
    ligneAux("MEDECINS01", 0.5);
    ligneAux("MEDECINS02", 3);
    fonds("expect field COL2_1=   0.50\n"
          "answer OK*\n");
    EXPECT_EQ(lignes("MEDECINS"), (std::map<std::string, float>{{"MEDECINS01", 0.5f}, {"MEDECINS02", 3}}));
}

TEST_F(CaissesTest, LawyersHaveNoBaseSectionAndStoreTheirClass)
{
    periode("09009");
    ScriptedRuntime& r = fonds("expect window RETCNBF0\n"
                               "expect field XCLASSE_2=1\n"
                               "set XCLASSE_2=4\n"
                               "answer XCL\n"
                               "set COL2_1=1234\n"
                               "answer OK*\n");
    // 0.654 is the point value of the base section, shown in the architects' window. For lawyers
    // the command that displays it must not be sent even once.
    EXPECT_EQ(compte(r, "Affiche,COL1=0.654"), 0);
    EXPECT_EQ(lignes("CAVOCATS"), (std::map<std::string, float>{{"CAVOCATS01", 1234}}));
    ASSERT_TRUE(existe("PROFCLI", "CODCLISOCPROF", kPrefixe + "09009"));
    EXPECT_EQ(PROFCLI.text(profcli::CLASSE), "4");
}

TEST_F(CaissesTest, ALawyersClassChosenShowsItsEstimateAtOnce)
{
    // A majority manager paid 60000: class 1 takes 5.2 % up to 42507 and
    // 10 % above, classes 3 to 6 6 % and 11.6 %, at 12.0529 a point.
    HLitRecherche("CLISOC", "CODCLISOC", kPrefixe);
    CLISOC.setText(clisoc::CATEGORIE, "0");
    CLISOC.setReal(clisoc::Salaire, 60000);
    HModifie("CLISOC");
    periode("09009");
    // Class 1: (42507 x 0.052 + 17493 x 0.1) / 12.0529 = 328.53; class 4:
    const double classe4 = (42507 * 0.06 + 17493 * 0.116) / 12.0529; // 379.96
    // The estimate is empty on opening, and each XCL recomputes it for the class just set. Going
    // through class 1 and back to 4 shows that the result follows the present choice and that
    // nothing of the class in between is kept.
    fonds("expect window RETCNBF0\n"
          "expect field POINT_1=\n"
          "set XCLASSE_2=4\n"
          "answer XCL\n"
          "expect field POINT_1= 380\n"
          "set XCLASSE_2=1\n"
          "answer XCL\n"
          "expect field POINT_1= 329\n"
          "set XCLASSE_2=4\n"
          "answer XCL\n"
          "answer OK*\n");
    // The 380 in the window is a rounded display. The stored estimate keeps its decimals, and a
    // tolerance of 0.01 would refuse 380 for 379.96.
    EXPECT_NEAR(estimation("09009", profcli::PointsCompl, profcli::PTSCOMPL), classe4, 0.01);
    EXPECT_EQ(PROFCLI.text(profcli::CLASSE), "4");
}

TEST_F(CaissesTest, CraftsmenEstimateTheYearsPointsFromTheirIncome)
{
    ajoutePlafond("2025", 40000);
    HLitRecherche("CLISOC", "CODCLISOC", kPrefixe);
    // The pay is chosen above the cap: of 200000 only 4 x 40000 = 160000 counts. The first 40000
    // gives 2800 and the other 120000 gives 9600, so 12400 is divided by 19.394.
    CLISOC.setReal(clisoc::Salaire, 200000);
    HModifie("CLISOC");
    periode("07000");
    ligneAux("ARTISANS02", 300);
    // Capped at four ceilings: (0.07 x 40000 + 0.08 x 120000) / 19.394.
    joue("select RETSAL=1\n"
         "answer OK*\n"
         "answer OK*\n"
         "expect window RETSAL10\n"
         "answer OK*\n"
         "expect window PE_SAIARTISAN0\n"
         "expect field PTACQUIS=300\n"
         "expect field AGECLI=50\n"
         "answer TF5\n"
         "expect field DERPOINTACQUIS=639.37\n"
         "set PTACQUIS=310.8\n"
         "answer ESC\n"); // "ESC" stores nothing
    // An estimate had been computed with TF5 and new points typed, yet the row still holds 300 and
    // the estimate of the profession line is still 0.
    EXPECT_EQ(lignes("ARTISANS"), (std::map<std::string, float>{{"ARTISANS02", 300}}));
    EXPECT_FLOAT_EQ(estimation("07000", profcli::PointsCompl, profcli::PTSCOMPL), 0);

    // The estimate was lost with the ESC, so TF5 has to be answered again before OK* can store it.
    joue("select RETSAL=1\n"
         "answer OK*\n"
         "answer OK*\n"
         "answer OK*\n"
         "expect window PE_SAIARTISAN0\n"
         "answer TF5\n"
         "set PTACQUIS=310.8\n"
         "answer OK*\n"
         "expect window RETSAL0\n"
         "answer ESC\n");
    // The decimals of the acquired points are cut, not rounded: 310.8 is stored as 310.
    EXPECT_EQ(lignes("ARTISANS"), (std::map<std::string, float>{{"ARTISANS02", 310}}));
    // 12400 / 19.394 is about 639.373, which lies outside the tolerance of 0.001. What is stored
    // is thus the amount with two decimals, as the window showed it.
    EXPECT_NEAR(estimation("07000", profcli::PointsCompl, profcli::PTSCOMPL), 639.37f, 0.001f);
}

} // namespace

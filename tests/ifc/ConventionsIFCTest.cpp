/*
 * Exercises loading, editing, copying, duplicating and deleting collective agreements on small
 * data files. Agreement rows live in CCN and CCN_U, rule rows in IFC and IFC_U; the tables CCN and
 * IFC are pointed at one file or the other by HSubstNom, so code that switches must close the
 * table and switch back. Typically a test loads an agreement into the ReglesIFC array with
 * ChargeConventionIFC, runs a window routine under a script through joue(), then compares the
 * files as lines of text. A derived fixture at the end repeats one session on real Qt widgets.
 */
#include "ifc/ConventionsIFC.h"
#include "ifc/EcransIFC.h"
#include "services/Dates.h"
#include "services/tables/Champs.h"
#include "services/dossier/PileFenetres.h"

#include "IFCTestSupport.h"
#include "platform/windows/InteractiveRuntime.h"
#include "services/Conversions.h"
#include "services/dossier/Conventions.h"
#include "support/ServeurX.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A small agreement fixture: the legal rows in the standard file, the
// standard agreement "01486" with three rows, the user agreement "10000" in
// "CCN_U" and "IFC_U" (and in the standard CCN, as the start-up merge leaves
// it). Rows that must never be read carry 77 months.
class ConventionsIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        // The normal mode: a save on a standard agreement goes to a user copy. Tests of the
        // correction mode, which writes the standard files themselves, set this to true after
        // SetUp.
        CorrigeIFC = false;
        CodeLogiciel = "IFC";
        AnneeParametres = "2025";
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
        ajoute("PLAFSECU");

        convention("CCN", "01486", "BUREAUX D'ETUDES TECHNIQUES");
        convention("CCN", "09999", "STANDARD SANS REGLE");
        convention("CCN", "10000", "MA CONVENTION");
        convention("CCN_U", "10000", "MA CONVENTION");
        // Rows are stored out of the order in which loading sorts them: the legal band from 10
        // years before the one from 1 year, and for 01486 the kind 2 row first, then age 10 before
        // age 5. LoadingAnAgreement relies on this to see the sort at work.
        regle("IFC", "00000", 1, "1", "1", 65, 99, 10, 99, 0, 99, 2.5f, 0.333f, 11, 999);
        regle("IFC", "00000", 2, "1", "1", 65, 99, 1, 10, 0, 99, 0, 0.25f, 1, 999);
        regle("IFC", "01486", 1, "1", "2", 60, 99, 5, 99, 0, 99, 1, 0.2f, 5, 12);
        regle("IFC", "01486", 2, "1", "1", 10, 99, 2, 99, 0, 99, 1, 0, 0, 999);
        regle("IFC", "01486", 3, "1", "1", 5, 99, 2, 99, 0, 99, 0.5f, 0, 0, 999);
        // A user code in the standard file and, two lines down, a legal row in the user file: each
        // sits in the file from which its code must not be loaded, so 77 months in a result tells
        // that the wrong file was read.
        regle("IFC", "10000", 1, "1", "1", 0, 99, 0, 99, 0, 99, 77, 0, 0, 999);
        regle("IFC_U", "10000", 1, "2", "1", 0, 99, 0, 99, 5, 20, 3, 0, 0, 999);
        regle("IFC_U", "00000", 1, "1", "1", 0, 99, 0, 99, 0, 99, 77, 0, 0, 999);
    }
    void TearDown() override
    {
        // CorrigeIFC is a global that outlives the test; left true, it would carry the correction
        // mode into the next one.
        CorrigeIFC = false;
        IFCTest::TearDown();
    }

    static void regle(const std::string& fichier, const std::string& code, int sequence, const std::string& qualification,
                      const std::string& type, int16_t agedeb, int16_t agefin, int16_t ancdeb, int16_t ancfin,
                      int16_t catdeb, int16_t catfin, float moisA, float moisB, float andeb, float max)
    {
        // Closing before the change of name, on the way in and again on the way out, makes the
        // next access open the file now named. Without the return to "IFC", later reads of the
        // standard rules would go to the file of this call.
        HFerme("IFC");
        HSubstNom("IFC", fichier);
        IFC.clear();
        IFC.setText(ifc::CODE, code);
        // Three digits keep the text key in numeric order: 1 is stored as "001", and the key made
        // of code and sequence reads "10000001".
        IFC.setText(ifc::SEQUENCE, EntierEnChaine(sequence, 3));
        IFC.setText(ifc::Qualification, qualification);
        IFC.setText(ifc::TypeDepart, type);
        IFC.setInteger(ifc::AGE, agedeb, ifc::AGEDEB);
        IFC.setInteger(ifc::AGE, agefin, ifc::AGEFIN);
        IFC.setInteger(ifc::ANC, ancdeb, ifc::ANCDEB);
        IFC.setInteger(ifc::ANC, ancfin, ifc::ANCFIN);
        IFC.setInteger(ifc::ANCCAT, catdeb, ifc::ANCCATDEB);
        IFC.setInteger(ifc::ANCCAT, catfin, ifc::ANCCATFIN);
        IFC.setReal(ifc::NBMOIS, moisA, ifc::NBMOISA);
        IFC.setReal(ifc::NBMOIS, moisB, ifc::NBMOISB);
        IFC.setReal(ifc::ANDEB, andeb);
        IFC.setReal(ifc::MAX, max);
        ajoute("IFC");
        HFerme("IFC");
        HSubstNom("IFC", "IFC");
    }

    // The rows of a file: "code seq qual type agedeb-agefin ancdeb-ancfin cat catdeb-catfin A B andeb max".
    static std::vector<std::string> regles(const std::string& fichier)
    {
        // Rows come in key order, code then sequence. Tests that skip the two legal rows with
        // begin() + 2 depend on that order. The table is left closed and back on its standard
        // file.
        HFerme("IFC");
        HSubstNom("IFC", fichier);
        std::vector<std::string> lignes;
        for (HLitPremier("IFC", "CLEIFC"); !HEnDehors(); HLitSuivant("IFC", "CLEIFC"))
            lignes.push_back(IFC.text(ifc::CODE) + " " + IFC.text(ifc::SEQUENCE) + " " + decrit(regleLue()));
        HFerme("IFC");
        HSubstNom("IFC", "IFC");
        return lignes;
    }

    static std::vector<std::string> conventions(const std::string& fichier)
    {
        // Each line ends with the marker, so a row never saved by the screens keeps a trailing
        // space, as in "10000 MA CONVENTION ", and a saved one ends in "E". The spaces in the
        // expected texts therefore count.
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        std::vector<std::string> lignes;
        for (HLitPremier("CCN", "CCN"); !HEnDehors(); HLitSuivant("CCN", "CCN"))
            lignes.push_back(CCN.text(ccn::CCN) + " " + CCN.text(ccn::LIBLONG) + " " + CCN.text(ccn::MARQUE));
        HFerme("CCN");
        HSubstNom("CCN", "CCN");
        return lignes;
    }

    static RegleIFC regleLue()
    {
        // Takes the row now in the IFC buffer, so a read must have succeeded just before. Indexes
        // 1 and 2 are the two ends of a band, or the A and B months. Reals are narrowed to float,
        // the type of the rule's fields.
        RegleIFC r;
        r.Qualification = IFC.text(ifc::Qualification);
        r.TypeDepart = IFC.text(ifc::TypeDepart);
        r.AGEDEB = IFC.integer(ifc::AGE, 1);
        r.AGEFIN = IFC.integer(ifc::AGE, 2);
        r.ANCDEB = IFC.integer(ifc::ANC, 1);
        r.ANCFIN = IFC.integer(ifc::ANC, 2);
        r.ANCCATDEB = IFC.integer(ifc::ANCCAT, 1);
        r.ANCCATFIN = IFC.integer(ifc::ANCCAT, 2);
        r.NBMOISA = static_cast<float>(IFC.real(ifc::NBMOIS, 1));
        r.NBMOISB = static_cast<float>(IFC.real(ifc::NBMOIS, 2));
        r.ANDEB = static_cast<float>(IFC.real(ifc::ANDEB));
        r.MAX = static_cast<float>(IFC.real(ifc::MAX));
        return r;
    }

    static std::string decrit(const RegleIFC& r)
    {
        // One format serves rows read from a file and rules in memory, so both can be compared
        // with the same text. Three decimals at most are shown and trailing zeros are dropped:
        // 0.333f gives 0.333 and 1 gives 1. Qualification 1 and kind 2 are joined as "12".
        auto n = [](double v) { return ReelEnChaine(1, -3, v); };
        return r.Qualification + r.TypeDepart + " " + std::to_string(r.AGEDEB) + "-" + std::to_string(r.AGEFIN) + " "
            + std::to_string(r.ANCDEB) + "-" + std::to_string(r.ANCFIN) + " cat " + std::to_string(r.ANCCATDEB) + "-"
            + std::to_string(r.ANCCATFIN) + " " + n(r.NBMOISA) + " " + n(r.NBMOISB) + " " + n(r.ANDEB) + " "
            + n(r.MAX);
    }

    // The rules of user agreement `code` without their sequences, sorted.
    static std::vector<std::string> reglesSaisies(const std::string& code)
    {
        // The cut removes the code, a space, the three digits of the sequence and another space:
        // for "10001" that is 5 + 5 = 10 characters, so "10001 001 11 60-70 ..." becomes "11 60-70
        // ...". Sorting then makes the result independent of the order in which the rows were
        // saved.
        std::vector<std::string> lignes;
        for (const std::string& l : regles("IFC_U"))
            if (l.rfind(code + " ", 0) == 0)
                lignes.push_back(l.substr(code.size() + 5));
        std::sort(lignes.begin(), lignes.end());
        return lignes;
    }

    static std::vector<std::string> reglesEnMemoire()
    {
        std::vector<std::string> lignes;
        // Rules are numbered from 1 to NbReglesIFC inclusive; element 0 is not one of them.
        for (int32_t i = 1; i <= NbReglesIFC; ++i)
            lignes.push_back(ReglesIFC[i].CodeConvention + " " + decrit(ReglesIFC[i]));
        return lignes;
    }

    // Both tables read their standard files: rows that only those hold are found.
    static void surFichiersStandards()
    {
        // The code is compared as well as HEnDehors, since a search can stop on a following key.
        // The second search gives the code alone, though CLEIFC also holds the sequence, and so
        // lands on the first legal row: 77 months there would mean the table was left on "IFC_U".
        HLitRecherche("CCN", "CCN", "09999");
        EXPECT_TRUE(!HEnDehors() && CCN.text(ccn::CCN) == "09999") << "CCN is not on its standard file";
        HLitRecherche("IFC", "CLEIFC", "00000");
        EXPECT_TRUE(!HEnDehors() && IFC.real(ifc::NBMOIS, 1) != 77) << "IFC is not on its standard file";
    }

    // Runs `routine` under the script; the script must be used up. `entree`:
    // the questions are answered by Return (installeScriptEntree).
    template <typename F>
    ScriptedRuntime& joue(const std::string& texte, F&& routine, bool entree = false)
    {
        // The two installers differ in how questions are answered, and the routine then runs to
        // its end under the script. The closing checks catch a script longer than the session, and
        // a routine that left CCN or IFC on a user file, which would mislead the next caller.
        ScriptedRuntime& r = entree ? installeScriptEntree(texte, data.path(), descriptions()) : script(texte);
        routine();
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        surFichiersStandards();
        return r;
    }

    static bool journalContient(const ScriptedRuntime& r, const std::string& commande)
    {
        // The whole line must match. Where part of the text varies or is unimportant, tests search
        // the log themselves with rfind or find.
        return std::find(r.log().begin(), r.log().end(), commande) != r.log().end();
    }

    static std::filesystem::path descriptions() { return std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows"; }
    ScriptedRuntime& script(const std::string& texte) { return installeScript(texte, data.path(), descriptions()); }
};

TEST_F(ConventionsIFCTest, LoadingAnAgreement)
{
    ChargeConventionIFC("01486");
    EXPECT_EQ(ConventionChargee, "01486");
    EXPECT_EQ(LibelleConventionChargee, "BUREAUX D'ETUDES TECHNIQUES");
    EXPECT_FALSE(AnciennetesEtendues);
    // Sorted on code, qualification, kind, first age and first seniority on two digits.
    EXPECT_EQ(reglesEnMemoire(), (std::vector<std::string>{
                                     "00000 11 65-99 1-10 cat 0-99 0 0.25 1 999",
                                     "00000 11 65-99 10-99 cat 0-99 2.5 0.333 11 999",
                                     "01486 11 5-99 2-99 cat 0-99 0.5 0 0 999",
                                     "01486 11 10-99 2-99 cat 0-99 1 0 0 999",
                                     "01486 12 60-99 5-99 cat 0-99 1 0.2 5 12",
                                 }));
    EXPECT_EQ(PLAFSECU.text(plafsecu::ANNEE), "2025");
    surFichiersStandards();

    // A second load of the same code reads nothing.
    regle("IFC", "01486", 4, "1", "1", 0, 99, 0, 99, 0, 99, 9, 0, 0, 999);
    // The file now holds four rows of 01486, which with the two legal ones would make six. Staying
    // at five shows that ConventionChargee alone decides whether to read, so code that changes the
    // rules must empty it for the next load to see them.
    ChargeConventionIFC("01486");
    EXPECT_EQ(NbReglesIFC, 5);

    // A user agreement: its rules from "IFC_U", the legal rows from the standard file;
    // the category-seniority band replaces the seniority band.
    ChargeConventionIFC("10000");
    EXPECT_TRUE(AnciennetesEtendues);
    EXPECT_EQ(reglesEnMemoire(), (std::vector<std::string>{
                                     "00000 11 65-99 1-10 cat 0-99 0 0.25 1 999",
                                     "00000 11 65-99 10-99 cat 0-99 2.5 0.333 11 999",
                                     "10000 21 0-99 5-20 cat 5-20 3 0 0 999",
                                 }));
    surFichiersStandards();

    // A missing agreement: an empty name, the legal rows alone.
    ChargeConventionIFC("04242");
    EXPECT_EQ(LibelleConventionChargee, "");
    EXPECT_EQ(NbReglesIFC, 2);
    // The buffer is emptied too, so the name of the agreement loaded before cannot be taken for
    // that of the missing one.
    EXPECT_EQ(CCN.text(ccn::CCN), "");
}

TEST_F(ConventionsIFCTest, NextCodeAndNames)
{
    std::string code;
    NouveauCodeConvention(code); // after "10000", the last of CCN
    EXPECT_EQ(code, "10001");
    convention("CCN", "10001", "AUTRE");
    NouveauCodeConvention(code);
    EXPECT_EQ(code, "10002");

    // Surrounding spaces are ignored but the name must match in full: its beginning alone is not
    // enough.
    EXPECT_TRUE(ConventionExiste("  MA CONVENTION "));
    EXPECT_FALSE(ConventionExiste("MA CONV"));

    convention("CCN", "19999", "DERNIERE");
    NouveauCodeConvention(code); // 20000 wraps to 10000, taken, then 10001, 10002 ...
    EXPECT_EQ(code, "10002");
}

// A new installation holds the shipped agreements (up to "09972") and no
// user agreement: a new agreement, a standard agreement's user copy and a
// duplicate all take the first user code, "10000", then the next ones; the
// correction mode stays below the user codes.
TEST_F(ConventionsIFCTest, ANewInstallationGivesTheFirstUserCode)
{
    // Takes away the fixture's rows at the end of both files, so that 09972, added below, is the
    // last agreement. The code is compared before deleting, because a search without a match may
    // have read another row.
    for (const char* fichier : {"CCN", "CCN_U"}) {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        for (const char* code : {"09999", "10000"}) {
            HLitRecherche("CCN", "CCN", code);
            if (!HEnDehors() && CCN.text(ccn::CCN) == code)
                HSupprime("CCN");
        }
    }
    HFerme("CCN");
    HSubstNom("CCN", "CCN");
    convention("CCN", "09972", "DERNIERE CONVENTION STANDARD");
    std::string code;
    NouveauCodeConvention(code);
    EXPECT_EQ(code, "10000");

    // joue() cannot serve here: its closing check looks for 09999 in CCN, which this test has just
    // deleted.
    const auto saisie = [&](const std::string& texte, const std::function<void()>& routine) {
        ScriptedRuntime& r = script(texte);
        routine();
        EXPECT_NO_THROW(r.finish());
    };
    // Each edit is preceded by a load, because SaisieConventionIFC works on the rules in memory
    // and a save leaves none loaded. A new agreement starts from the code 00000, whose load brings
    // the legal rows alone.
    ChargeConventionIFC("01486");
    saisie("set TABLE1,1,NBMOISA1=2\nanswer TF0\n", [] { SaisieConventionIFC("UPD", "01486"); });
    ChargeConventionIFC("00000");
    saisie("set LIBLONG=NOUVELLE\nset TABLE1,1,NBMOISA1=1\nanswer TF0\n", [] { SaisieConventionIFC("NEW", ""); });
    ChargeConventionIFC("10000");
    saisie("answer DUP\n", [] { SaisieConventionIFC("UPD", "10000"); });
    // The codes follow the order of the three sessions: the copy of 01486, the new agreement, then
    // the duplicate of the copy, which takes its name with a hash added. Comparing the last three
    // rows of CCN shows that both files received them.
    EXPECT_EQ(conventions("CCN_U"), (std::vector<std::string>{"10000 BUREAUX D'ETUDES TECHNIQUES E", "10001 NOUVELLE E", "10002 BUREAUX D'ETUDES TECHNIQUES# E"}));
    const std::vector<std::string> standard = conventions("CCN");
    EXPECT_EQ(std::vector<std::string>(standard.end() - 3, standard.end()), conventions("CCN_U"));
    // A copy records the standard agreement it copies, in both files; so
    // does a duplicate of it; a new agreement copies none.
    for (const char* fichier : {"CCN", "CCN_U"}) {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        // OrigineConvention is asked once with CCN on each file, which shows that the origin was
        // written in both. The duplicate 10002 names 01486 and not 10000: the origin is handed on,
        // so a copy of a copy still leads to the standard agreement.
        for (const auto& [copie, origine] : {std::pair<const char*, const char*>{"10000", "01486"}, {"10001", ""}, {"10002", "01486"}})
            EXPECT_EQ(OrigineConvention(copie), origine) << fichier << " " << copie;
    }
    HFerme("CCN");
    HSubstNom("CCN", "CCN");
    EXPECT_TRUE(ConventionOuCopie("10002", "01486"));
    EXPECT_TRUE(ConventionOuCopie("01486", "01486"));
    EXPECT_FALSE(ConventionOuCopie("10001", "01486"));
    // An empty origin matches nothing, so agreements that copy none are not taken for copies of
    // one another.
    EXPECT_FALSE(ConventionOuCopie("01486", ""));

    // The correction mode: the next standard code, never a user code.
    CorrigeIFC = true;
    // The last standard code is 09972, so 09973 follows, although user codes from 10000 are
    // present. Once 09999 is taken there is no next one below the user codes and the result is
    // empty.
    NouveauCodeConvention(code);
    EXPECT_EQ(code, "09973");
    convention("CCN", "09999", "STANDARD SANS REGLE");
    NouveauCodeConvention(code);
    EXPECT_EQ(code, "");
}

TEST_F(ConventionsIFCTest, NoFreeUserCode)
{
    // All 10 000 user codes are taken before the routine is called; the transaction must be
    // validated first, or the rows would not count.
    TransactionHF unite;
    for (int32_t c = 10000; c <= 19999; ++c) {
        CCN.clear();
        CCN.setText(ccn::CCN, EntierEnChaine(c, 5));
        HAjoute("CCN");
    }
    ASSERT_TRUE(unite.valide());
    // A value other than empty, so that the check shows the routine cleared it instead of leaving
    // it alone.
    std::string code = "x";
    NouveauCodeConvention(code);
    EXPECT_EQ(code, "");
    EXPECT_EQ(gateway.log().back(), "ERREUR,Impossible de créer la fiche client.");
}

TEST_F(ConventionsIFCTest, EditingAStandardAgreementMakesAUserCopy)
{
    ChargeConventionIFC("01486");
    const std::vector<std::string> standard = regles("IFC");
    ScriptedRuntime& r = joue("expect window IFCSAI_IFC\n"
                              "expect field LIBLONG=BUREAUX D'ETUDES TECHNIQUES\n"
                              "set NBMOISA1,1=0\n" // both month columns empty: dropped
                              "set AGEDEB1,3=62\n" // the empty line: a new rule
                              "set ANCDEB1,3=3\n"
                              "set NBMOISA1,3=4,5\n"
                              "answer TF0\n",
                              [] { SaisieConventionIFC("UPD", "01486"); });
    // The rows of qualification 1, departure kind 1, then the empty line.
    EXPECT_TRUE(journalContient(r, "Table,Ajoute,TABLE1= 5\t99\t 2\t99\t0.5\t\t\t"));
    EXPECT_TRUE(journalContient(r, "Table,Ajoute,TABLE1=10\t99\t 2\t99\t1\t\t\t"));
    EXPECT_TRUE(journalContient(r, "ECRAN,SELECTION,i,BTN_DUPLIQUER"));
    EXPECT_TRUE(journalContient(r, "AFFICHE,EnCours=BUREAUX D'ETUDES TECHNIQUES"));

    // The next user code, in both agreement files; the rules in "IFC_U" only.
    EXPECT_EQ(conventions("CCN_U"), (std::vector<std::string>{"10000 MA CONVENTION ", "10001 BUREAUX D'ETUDES TECHNIQUES E"}));
    // In code order CCN holds 01486, 09999, 10000 and then the copy, hence index 3.
    EXPECT_EQ(conventions("CCN")[3], "10001 BUREAUX D'ETUDES TECHNIQUES E");
    EXPECT_EQ(regles("IFC"), standard);
    const std::vector<std::string> copie = regles("IFC_U");
    // Sequences are numbered again from 001. The kind 2 row, not shown in this session, comes
    // first, followed by the rows of the table on screen: the kept one and the new one.
    const std::vector<std::string> attendu = {"10001 001 12 60-99 5-99 cat 0-99 1 0.2 5 12",
                                              "10001 002 11 10-99 2-99 cat 0-99 1 0 0 999",
                                              "10001 003 11 62-99 3-99 cat 0-99 4.5 0 0 999"};
    ASSERT_EQ(copie.size(), 5u); // after "00000" and "10000"
    EXPECT_EQ(std::vector<std::string>(copie.begin() + 2, copie.end()), attendu);
    // Saving forgets the loaded agreement, so the next ChargeConventionIFC reads the files again
    // instead of trusting what the window left in memory.
    EXPECT_EQ(ConventionChargee, "");
}

TEST_F(ConventionsIFCTest, CorrectionModeEditsTheStandardFiles)
{
    CorrigeIFC = true;
    ChargeConventionIFC("01486");
    const std::vector<std::string> utilisateur = regles("IFC_U");
    ScriptedRuntime& r = joue("set LIBLONG=BET\n"
                              "set NUMONGLET=2\n"
                              "answer ONG\n" // another tab: the table is shown again
                              "set NBMOISB1,1=0,25\n"
                              "set MAX1,1=\n"
                              "answer TF0\n",
                              [] { SaisieConventionIFC("UPD", "01486"); });
    EXPECT_TRUE(journalContient(r, "ECRAN,SELECTION,+,BTN_DUPLIQUER"));
    EXPECT_TRUE(journalContient(r, "Table,Ajoute,TABLE1=60\t99\t 5\t99\t1\t0.2\t 5\t12.00"));
    EXPECT_EQ(conventions("CCN")[0], "01486 BET E");
    EXPECT_EQ(regles("IFC_U"), utilisateur);
    const std::vector<std::string> standard = regles("IFC");
    // Begins after the two legal rows. The same code is kept with rows numbered from 001, and the
    // stray row of 10000 that follows is unchanged: rewriting one agreement must not touch its
    // neighbour.
    EXPECT_EQ(std::vector<std::string>(standard.begin() + 2, standard.end()),
              (std::vector<std::string>{"01486 001 11 5-99 2-99 cat 0-99 0.5 0 0 999",
                                        "01486 002 11 10-99 2-99 cat 0-99 1 0 0 999",
                                        "01486 003 12 60-99 5-99 cat 0-99 1 0.25 5 999",
                                        "10000 001 11 0-99 0-99 cat 0-99 77 0 0 999"}));
}

TEST_F(ConventionsIFCTest, DuplicatingGivesTheNameHashes)
{
    for (const char* nom : {"MA CONVENTION#", "MA CONVENTION##"}) {
        SCOPED_TRACE(nom);
        // Both passes duplicate 10000 itself, not the copy made before. The second pass finds the
        // name with one hash in use and adds another.
        ChargeConventionIFC("10000");
        joue("answer DUP\n", [] { SaisieConventionIFC("UPD", "10000"); });
        EXPECT_EQ(LibelleConventionChargee, nom);
    }
    EXPECT_EQ(conventions("CCN_U"), (std::vector<std::string>{"10000 MA CONVENTION ", "10001 MA CONVENTION# E", "10002 MA CONVENTION## E"}));
    const std::vector<std::string> u = regles("IFC_U");
    // The prefix 1000 covers 10000, 10001 and 10002, which have one rule each.
    EXPECT_EQ(std::count_if(u.begin(), u.end(), [](const std::string& l) { return l.rfind("1000", 0) == 0; }), 3);
    // A category-seniority row keeps its category band (its seniority band is the
    // loaded one, which the next load replaces again).
    EXPECT_NE(std::find(u.begin(), u.end(), "10002 001 21 0-99 5-20 cat 5-20 3 0 0 999"), u.end());
}

TEST_F(ConventionsIFCTest, RenamingNeverRenamesAnotherAgreement)
{
    // The standard file lacks "10000" but holds the next code: the row is added.
    HLitRecherche("CCN", "CCN", "10000");
    HSupprime("CCN");
    // With 10000 gone, a search for it in the standard file can stop on 10005. Writing the new
    // name without comparing the code would rename that agreement.
    convention("CCN", "10005", "AUTRE UTILISATEUR");
    ChargeConventionIFC("10000");
    joue("set LIBLONG=RENOMMEE\nanswer TF0\n", [] { SaisieConventionIFC("UPD", "10000"); });
    const std::vector<std::string> standard = conventions("CCN");
    EXPECT_NE(std::find(standard.begin(), standard.end(), "10000 RENOMMEE E"), standard.end());
    EXPECT_NE(std::find(standard.begin(), standard.end(), "10005 AUTRE UTILISATEUR "), standard.end());
    EXPECT_EQ(conventions("CCN_U")[0], "10000 RENOMMEE E");
}

TEST_F(ConventionsIFCTest, EscapeForgetsTheEdits)
{
    ChargeConventionIFC("10000");
    const std::vector<std::string> avant = regles("IFC_U");
    // The only rule of 10000 is on qualification 2, so this must be chosen before its 3 months can
    // be overwritten with 9.
    joue("set NUMONGLET=1\nset SELECT1=2\nanswer QUA\nset NBMOISA1,1=9\nanswer ESC\n",
         [] { SaisieConventionIFC("UPD", "10000"); });
    // Without this the next load of 10000 would return at once, leaving in memory the 9 months
    // typed and abandoned. The rule checked below is the last, since the legal rows sort first.
    EXPECT_EQ(ConventionChargee, "");
    EXPECT_EQ(regles("IFC_U"), avant);
    ChargeConventionIFC("10000");
    EXPECT_EQ(ReglesIFC[NbReglesIFC].NBMOISA, 3);
}

TEST_F(ConventionsIFCTest, ANewAgreementWithoutAFreeCodeWritesNothing)
{
    {
        // The block ends the transaction before the window opens. SetUp already stored 10000, so
        // adding 10001 to 19999 leaves no user code free.
        TransactionHF unite;
        HFerme("CCN");
        for (int32_t c = 10001; c <= 19999; ++c) {
            CCN.clear();
            CCN.setText(ccn::CCN, EntierEnChaine(c, 5));
            HAjoute("CCN");
        }
        ASSERT_TRUE(unite.valide());
    }
    const std::vector<std::string> u = regles("IFC_U");
    // The script is empty because the window must end by itself after the error, without waiting
    // for an answer. The last line of the log shows it closed, and the user files are as before.
    ScriptedRuntime& r = joue("", [] { SaisieConventionIFC("NEW", ""); });
    EXPECT_TRUE(journalContient(r, "ERREUR,Impossible de créer la fiche client."));
    EXPECT_EQ(r.log().back(), "Ferme");
    EXPECT_EQ(conventions("CCN_U").size(), 1u);
    EXPECT_EQ(regles("IFC_U"), u);
}

TEST_F(ConventionsIFCTest, Deleting)
{
    struct Cas {
        const char* nom;
        bool corrige;
        const char* code;
        const char* script;
        const char* message; // empty: no message
        bool supprimee;
        bool entree = false; // the question answered by Return
    };
    const std::vector<Cas> cas = {
        {"standard, CORRIGEIFC off", false, "01486", "", "convention standard", false},
        {"legal minimum", true, "00000", "", "ne peut pas être supprimé", false},
        {"answered no", false, "10000", "no\n", "", false},
        {"Return: Non, kept", false, "10000", "", "", false, true},
        {"user agreement", false, "10000", "yes\n", "", true},
        {"standard, CORRIGEIFC on", true, "01486", "yes\n", "", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts from new files: the fixture is taken down, given another data folder
        // and set up again by hand. SetUp resets CorrigeIFC, so the case's value is set after it.
        TearDown();
        DataFolder propre;
        SetUp();
        CorrigeIFC = c.corrige;
        ChargeConventionIFC(c.code);
        const size_t ccn = conventions("CCN").size(), ccnU = conventions("CCN_U").size();
        const size_t ifc = regles("IFC").size(), ifcU = regles("IFC_U").size();
        ScriptedRuntime& r = joue(
            c.script, [&] { SupprimeConventionIFC(c.code); }, c.entree);
        const bool question = journalContient(r, "OuiNon,Confirmez-vous la suppression ?");
        // The question is expected when the script holds an answer or when Return is to give it.
        // For the two refusals no question may be asked at all.
        EXPECT_EQ(question, *c.script != 0 || c.entree);
        // An empty expected message is found in any text, so for those cases a single error line
        // of whatever content makes this true and the check below fails.
        const bool message = std::any_of(r.log().begin(), r.log().end(), [&](const std::string& l) {
            return l.rfind("ERREUR,", 0) == 0 && l.find(c.message) != std::string::npos;
        });
        EXPECT_EQ(message, *c.message != 0);
        const std::string code = c.code;
        if (c.supprimee) {
            // User codes run from 10000 to 19999 and so begin with 1. Such an agreement leaves
            // both agreement files and both rule files; a standard one leaves CCN and its three
            // rows in IFC, and the user files keep their size.
            const bool utilisateur = code[0] == '1';
            EXPECT_EQ(conventions("CCN").size(), ccn - 1);
            EXPECT_EQ(conventions("CCN_U").size(), ccnU - (utilisateur ? 1 : 0));
            // "10000" has one stray row in the standard file too: every row of the code goes.
            EXPECT_EQ(regles("IFC").size(), ifc - (utilisateur ? 1 : 3));
            EXPECT_EQ(regles("IFC_U").size(), ifcU - (utilisateur ? 1 : 0));
            EXPECT_EQ(ConventionChargee, "");
        } else {
            EXPECT_EQ(conventions("CCN").size(), ccn);
            EXPECT_EQ(conventions("CCN_U").size(), ccnU);
            EXPECT_EQ(regles("IFC").size(), ifc);
            EXPECT_EQ(regles("IFC_U").size(), ifcU);
        }
    }
}

// A user agreement that a company and its persons name: on the list, the
// deletion's question names them and says what becomes of them; « Non »
// keeps it, « Oui » deletes it and the next new agreement takes the code
// after it, not the code they still name.
TEST_F(ConventionsIFCTest, DeletingAnAgreementInUseNamesWhoUsesItAndItsCodeIsNotGivenAgain)
{
    ajouteSociete("10000");
    ajoutePersonne({.code = "P1", .nom = "FAURE", .prenom = "Julien", .convention = "10000"});
    ajoutePersonne({.code = "P2", .nom = "BERTHIER", .prenom = "Anne", .convention = "10000"});
    ajoutePersonne({.code = "P3", .nom = "CARON", .convention = ""}); // follows the company
    ajoutePersonne({.code = "P4", .nom = "GERANT", .categorie = "0", .convention = "10000"});
    ajoutePersonne({.code = "P5", .nom = "ZELLER", .convention = "09999"});
    // Two are counted, P1 and P2. P3 has no agreement of his own, P4 is of category 0 and P5 has
    // another agreement. The names are given first name first.
    const std::string question
        = "OuiNon,La convention collective 10000 « MA CONVENTION » est celle de l'entreprise SOCIETE TEST et de 2 "
          "salariés (Julien FAURE et Anne BERTHIER). Supprimée, elle ne s'appliquerait plus : leurs indemnités de fin "
          "de carrière seraient calculées selon le minimum légal, et son code ne serait donné à aucune autre "
          "convention. Confirmez-vous la suppression ?";
    ListeFenetreFermee = true;
    PileFermee = false;
    ScriptedRuntime& r = joue("expect window LSTCCN2_IFC\n"
                              "select CCN=~10000\tMA CONVENTION\n"
                              "answer DLT\n"
                              "no\n"
                              "select CCN=~10000\tMA CONVENTION\n"
                              "answer DLT\n"
                              "yes\n"
                              "answer NEW\n"
                              "set LIBLONG=AUTRE ACCORD\n"
                              "set TABLE1,1,NBMOISA1=1\n"
                              "answer TF0\n"
                              "expect line CCN,3=10001\tAUTRE ACCORD\n"
                              "answer ESC\n",
                              [] { EcranConventionsCollectives(); });
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), question), 2);
    EXPECT_EQ(conventions("CCN_U"), (std::vector<std::string>{"10001 AUTRE ACCORD E"}));
    // The company and its persons still name the deleted code.
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(SOCIETE.text(societe::CODCCN), "10000");
    ASSERT_TRUE(relitPersonne("P1"));
    EXPECT_EQ(CLISOC.text(clisoc::CodeConvention), "10000");

    // An agreement nobody names: the plain question.
    ScriptedRuntime& seule = joue("yes\n", [] { SupprimeConventionIFC("10001"); });
    // The plain wording comes back because no company or person names 10001; the company's own
    // record still names 10000.
    EXPECT_TRUE(journalContient(seule, "OuiNon,Confirmez-vous la suppression ?"));
    EXPECT_TRUE(conventions("CCN_U").empty());
}

// A whole session on the agreement screens (the simulation menu opens them:
// tests/shell/MenusSecondairesTest.cpp).
TEST_F(ConventionsIFCTest, SessionOnTheAgreementScreens)
{
    // The company code is its two key parts joined: "01" and "000001" give "01000001". The record
    // is stored under those parts so that the screens can find the current company.
    CodeSocieteCourante = "01000001";
    SOCIETE.clear();
    SOCIETE.setText(societe::NUMCOMMER, "01");
    SOCIETE.setText(societe::NUMSOC, "000001");
    ajoute("SOCIETE");
    ListeFenetreFermee = true;
    PileFermee = false;
    ScriptedRuntime& r = joue("expect window LSTCCN2_IFC\n"
                              "expect field CORRIGEIFC=0\n"
                              "select CCN=~01486\n"
                              "answer UPD\n"
                              "expect window IFCSAI_IFC\n"
                              "expect line TABLE1,1= 5\t99\t 2\t99\t0.5\t\t\t\n"
                              "set TABLE1,1,NBMOISA1=2\n"
                              "answer TF0\n"
                              // The standard agreement's user copy is on the list and shows the row.
                              "expect line CCN,4=10001\tBUREAUX D'ETUDES TECHNIQUES\n"
                              "select CCN=~10001\tBUREAUX\n"
                              "answer UPD\n"
                              "expect field LIBLONG=BUREAUX D'ETUDES TECHNIQUES\n"
                              "expect line TABLE1,1= 5\t99\t 2\t99\t2\t\t\t\n"
                              "expect lines TABLE1=3\n"
                              "answer ESC\n"
                              "expect window LSTCCN2_IFC\n"
                              "answer NEW\n"
                              "expect lines TABLE1=1\n"
                              "set LIBLONG=NOUVELLE\n"
                              "set TABLE1,1,AGEDEB1=60\n"
                              "set TABLE1,1,NBMOISA1=1\n"
                              "answer TF0\n"
                              "expect line CCN,5=10002\tNOUVELLE\n"
                              "select CCN=~10002\tNOUVELLE\n"
                              "answer DLT\n"
                              "no\n"
                              "expect line CCN,5=10002\tNOUVELLE\n"
                              "answer ESC\n",
                              [] { EcranConventionsCollectives(); });
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "Ouvre,IFCSAI_IFC"), 3);
    const std::vector<std::string> u = regles("IFC_U");
    // Only the first age and the months were typed: the other bounds took their defaults, 99 for
    // the last age and 0 to 99 for the seniority.
    EXPECT_NE(std::find(u.begin(), u.end(), "10002 001 11 60-99 0-99 cat 0-99 1 0 0 999"), u.end());
    EXPECT_EQ(conventions("CCN_U").back(), "10002 NOUVELLE E");
}

// The question counts the staff of the study date, as the study does: a
// later hire of the agreement is named apart, one of another agreement is
// not counted among those who keep theirs.
TEST_F(ConventionsIFCTest, TheCopyQuestionCountsTheStaffOfTheStudyDate)
{
    // P1 is the one employee, and P2, without an agreement and hired later, is the person named
    // apart. P3 and P4 make the two who keep theirs; P5 has another agreement too but is hired
    // later, and is left out of that count.
    ajouteSociete("01486");
    ajoutePersonne({.code = "P1", .convention = "01486"});
    ajoutePersonne({.code = "P2", .entree = "20991231", .convention = ""});
    ajoutePersonne({.code = "P3", .convention = "09999"});
    ajoutePersonne({.code = "P4", .convention = "09999"});
    ajoutePersonne({.code = "P5", .entree = "20991231", .convention = "09999"});
    ChargeConventionIFC("01486");
    ScriptedRuntime& r = joue("set TABLE1,1,NBMOISA1=2\nanswer TF0\nno\n", [] { SaisieConventionIFC("UPD", "01486"); });
    // The date in the question is the day the test runs, so it is computed here, and the hires of
    // 31 December 2099 lie after it.
    EXPECT_TRUE(journalContient(r, "OuiNon,Les règles sont enregistrées dans la convention « 10001 BUREAUX D'ETUDES "
                                   "TECHNIQUES », copie de la convention standard 01486, qui reste inchangée. Appliquer "
                                   "cette convention à l'entreprise SOCIETE TEST et à son salarié ainsi qu'à la personne "
                                   "embauchée après le "
                                    + DateAvecSeparateur(DateDuJour(0), "-", false) + " ? Les 2 salariés relevant d'une autre convention conservent la leur."));
}

// The question's staff is the study's: its directors, salaried or not, are
// named apart, beside a later hire.
TEST_F(ConventionsIFCTest, TheCopyQuestionNamesTheDirectorsApart)
{
    const std::string apres = "embauchée après le " + DateAvecSeparateur(DateDuJour(0), "-", false);
    struct Cas {
        const char* nom;
        std::vector<Personne> personnes;
        std::string complement;
    };
    // Being a director comes from the flag or from category 0, as with P4 of the second case;
    // category 1 without the flag is ordinary staff, as the third case shows. One director and one
    // later hire are worded in the singular, several directors are listed.
    const Cas cas[] = {
        {"a salaried director",
         {{.code = "P1", .convention = "01486"},
          {.code = "P2", .nom = "GERANT", .prenom = "Paul", .categorie = "1", .convention = "", .dirigeant = "1"}},
         "et à son salarié ainsi qu'à son dirigeant GERANT Paul ?"},
        {"two directors and a later hire",
         {{.code = "P1", .convention = "01486"},
          {.code = "P2", .convention = "01486"},
          {.code = "P3", .nom = "GERANT", .prenom = "Paul", .categorie = "1", .convention = "01486", .dirigeant = "1"},
          {.code = "P4", .nom = "MANDATAIRE", .prenom = "Luc", .categorie = "0", .convention = ""},
          {.code = "P5", .entree = "20991231", .convention = "01486"}},
         "et à ses 2 salariés, à ses dirigeants GERANT Paul et MANDATAIRE Luc ainsi qu'à la personne " + apres + " ?"},
        {"a cadre, not a director", {{.code = "P1", .categorie = "1", .convention = "01486"}}, "et à son salarié ?"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ajouteSociete("01486");
        for (const Personne& p : c.personnes)
            ajoutePersonne(p);
        ChargeConventionIFC("01486");
        ScriptedRuntime& r = joue("set TABLE1,1,NBMOISA1=2\nanswer TF0\nno\n", [] { SaisieConventionIFC("UPD", "01486"); });
        const auto question = std::find_if(r.log().begin(), r.log().end(),
                                           [](const std::string& l) { return l.rfind("OuiNon,", 0) == 0; });
        ASSERT_NE(question, r.log().end());
        const std::string debut = "Appliquer cette convention à l'entreprise SOCIETE TEST ";
        ASSERT_NE(question->find(debut), std::string::npos) << *question;
        // Compares what follows the company's name. The text before it holds the code of the copy,
        // which changes from case to case because each save makes another one, even when the offer
        // is refused.
        EXPECT_EQ(question->substr(question->find(debut) + debut.size()), c.complement);
        // The company and the persons are removed so that the next case can store the same codes
        // again with other data.
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        HSupprime("SOCIETE");
        for (const Personne& p : c.personnes)
            if (relitPersonne(p.code))
                HSupprime("CLISOC");
    }
}

// Rules saved on a standard agreement go into its user copy: the window says
// so, and the company that has the standard agreement is offered the copy in
// one question, with its persons of that agreement or of none; a person of
// another agreement keeps his.
TEST_F(ConventionsIFCTest, TheUserCopyIsOfferedToTheCompanyThatHasTheAgreement)
{
    for (const bool oui : {true, false}) {
        SCOPED_TRACE(oui);
        ajouteSociete("01486");
        ajoutePersonne({.code = "P1", .convention = "01486"});
        ajoutePersonne({.code = "P2", .convention = ""});
        ajoutePersonne({.code = "P3", .convention = "09999"});
        ChargeConventionIFC("01486");
        ScriptedRuntime& r = joue("set TABLE1,1,NBMOISA1=2\nanswer TF0\n" + std::string(oui ? "yes\n" : "no\n"),
                                  [] { SaisieConventionIFC("UPD", "01486"); });
        // The copy of the first pass stays in the files, so the second pass gets the next code.
        const std::string copie = oui ? "10001" : "10002";
        EXPECT_TRUE(journalContient(
            r, "OuiNon,Les règles sont enregistrées dans la convention « " + copie + " BUREAUX D'ETUDES TECHNIQUES », copie de la convention standard 01486, qui reste inchangée. "
                                                                                     "Appliquer cette convention à l'entreprise SOCIETE TEST et à ses 2 salariés ? Le salarié relevant "
                                                                                     "d'une autre convention conserve la sienne."));
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        ASSERT_FALSE(HEnDehors());
        EXPECT_EQ(SOCIETE.text(societe::CODCCN), oui ? copie : "01486");
        // P2 has no agreement: accepting gives him the copy by name, refusing leaves the field
        // empty. P3 keeps his in both passes.
        for (const auto& [personne, convention] : {std::pair<const char*, std::string>{"P1", oui ? copie : "01486"},
                                                   {"P2", oui ? copie : ""},
                                                   {"P3", "09999"}}) {
            ASSERT_TRUE(relitPersonne(personne));
            EXPECT_EQ(CLISOC.text(clisoc::CodeConvention), convention) << personne;
        }
        // The copy is valued by its rules: the standard agreement keeps its own.
        EXPECT_EQ(LitReglesConventionIFC(copie).lignes().size(), LitReglesConventionIFC("01486").lignes().size());
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        HSupprime("SOCIETE");
        for (const char* personne : {"P1", "P2", "P3"})
            if (relitPersonne(personne))
                HSupprime("CLISOC");
    }

    // A company of another agreement: the message says where the rules went
    // and where to choose them; nothing else changes.
    ajouteSociete("09999");
    ajoutePersonne({.code = "P1", .convention = "01486"});
    ChargeConventionIFC("01486");
    // The script ends with the save, so a question here would find no answer. The company has
    // 09999, and a person on 01486 is not enough for the offer to be made. The copy is the third
    // of the test, hence 10003.
    ScriptedRuntime& r = joue("set TABLE1,1,NBMOISA1=2\nanswer TF0\n", [] { SaisieConventionIFC("UPD", "01486"); });
    EXPECT_TRUE(journalContient(
        r, "INFO,Les règles sont enregistrées dans la convention « 10003 BUREAUX D'ETUDES TECHNIQUES », copie de la "
           "convention standard 01486, qui reste inchangée. Pour qu'elles s'appliquent, choisissez cette convention "
           "sur la fiche de l'entreprise et sur celle de chaque salarié concerné."));
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    EXPECT_EQ(SOCIETE.text(societe::CODCCN), "09999");
    ASSERT_TRUE(relitPersonne("P1"));
    EXPECT_EQ(CLISOC.text(clisoc::CodeConvention), "01486");
}

} // namespace

namespace {

// A rule typed on one qualification is that qualification's alone: the
// other qualifications show an empty table, and every value typed comes back
// when the table is shown again, a ceiling and a first year typed beside no
// months per year included (they were dropped on the way).
TEST_F(ConventionsIFCTest, TheRulesWindowShowsTheRowsOfTheQualificationChosen)
{
    ChargeConventionIFC("00000");
    // Two rules are typed on two qualifications and shown again in turn, with a look at a third
    // that must stay empty. A table shown again has one line more than its rules, the empty one
    // for the next. Blank upper bounds come back as 99, and the maximum typed as 4,5 is shown as
    // 4.50.
    joue("expect window IFCSAI_IFC\n"
         "set SELECT1=2\n"
         "answer QUA\n"
         "expect lines TABLE1=1\n"
         "expect line TABLE1,1=\n"
         "set TABLE1,1,AGEDEB1=55\n"
         "set TABLE1,1,ANCDEB1=5\n"
         "set TABLE1,1,NBMOISA1=2\n"
         "set TABLE1,1,ANDEB1=3\n"
         "set TABLE1,1,MAX1=4,5\n"
         "set SELECT1=1\n"
         "answer QUA\n"
         "expect lines TABLE1=1\n"
         "set TABLE1,1,AGEDEB1=60\n"
         "set TABLE1,1,AGEFIN1=70\n"
         "set TABLE1,1,ANCDEB1=10\n"
         "set TABLE1,1,ANCFIN1=20\n"
         "set TABLE1,1,NBMOISA1=1\n"
         "set SELECT1=3\n"
         "answer QUA\n"
         "expect lines TABLE1=1\n"
         "expect line TABLE1,1=\n"
         "set SELECT1=2\n"
         "answer QUA\n"
         "expect lines TABLE1=2\n"
         "expect line TABLE1,1=55\t99\t 5\t99\t2\t\t 3\t4.50\n"
         "set SELECT1=1\n"
         "answer QUA\n"
         "expect lines TABLE1=2\n"
         "expect line TABLE1,1=60\t70\t10\t20\t1\t\t\t\n"
         "set LIBLONG=ESSAI\n"
         "answer TF0\n",
         [] { SaisieConventionIFC("NEW", ""); });
    // Without their sequences the rows sort on the qualification, their first character, so the
    // rule typed second comes first.
    EXPECT_EQ(reglesSaisies("10001"), (std::vector<std::string>{"11 60-70 10-20 cat 0-99 1 0 0 999", "21 55-99 5-99 cat 0-99 2 0 3 4.5"}));
}

// A cell that cannot be kept as typed (letters in « Mois » read 0 and the
// row went without a word) is refused with its line and column, nothing is
// saved, the table stays as typed on its qualification, even when another
// qualification is chosen; corrected, the row is saved. A value stored with
// more decimals than the window shows comes back unchanged.
TEST_F(ConventionsIFCTest, ACellThatCannotBeKeptIsRefusedWithAWord)
{
    struct Cas {
        const char* colonne;
        const char* saisi;
        const char* message;
    };
    // Each column has its own rule: months must be a number, ages must lie from 0 to 99, seniority
    // must be whole and the maximum at most 999. The first row checks the whole message; the
    // others check the part that depends on the column.
    const std::vector<Cas> cas = {
        {"NBMOISA1", "abc", "Ligne 2 du tableau des règles : le champ « Mois » attend un nombre (par exemple 1 234,56) : "
                            "« abc » n'en est pas un. Rien n'est enregistré tant qu'elle n'est pas corrigée."},
        {"AGEDEB1", "-1", "le champ « Âge de » attend un nombre compris entre 0 et 99 : « -1 » n'y est pas."},
        {"AGEFIN1", "100", "le champ « Âge à » attend un nombre compris entre 0 et 99"},
        {"ANCDEB1", "3,5", "le champ « Ancienneté de » attend un nombre entier : « 3,5 » n'en est pas un."},
        {"MAX1", "1000", "le champ « Maximum » attend un nombre compris entre 0 et 999"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.colonne);
        ChargeConventionIFC("10000");
        const std::vector<std::string> avant = regles("IFC_U");
        joue(std::string("set SELECT1=2\nanswer QUA\n") + "set TABLE1,2,NBMOISA1=4\nset TABLE1,2," + c.colonne + "="
                 + c.saisi
                 + "\n"
                   "set SELECT1=1\nanswer QUA\n"
                 + "expect message " + c.message
                 + "\n"
                   "expect lines TABLE1=2\n"
                   "expect field SELECT1=2\n"
                   "answer TF0\n"
                 + "expect message " + c.message + "\n" + "set TABLE1,2," + c.colonne + "="
                 + (std::string(c.colonne) == "NBMOISA1" ? "4" : "")
                 + "\n"
                   "answer TF0\n",
             [] { SaisieConventionIFC("UPD", "10000"); });
        const std::vector<std::string> apres = regles("IFC_U");
        EXPECT_EQ(apres.size(), avant.size() + 1);
        EXPECT_NE(std::find(apres.begin(), apres.end(), "10000 002 21 0-99 0-99 cat 0-99 4 0 0 999"), apres.end());
        HFerme("IFC");
        HSubstNom("IFC", "IFC_U");
        HLitRecherche("IFC", "CLEIFC", "10000002");
        if (!HEnDehors() && IFC.text(ifc::CODE) == "10000")
            HSupprime("IFC");
        HFerme("IFC");
        HSubstNom("IFC", "IFC");
    }

    // A third of a month per year, saved again untouched, stays a third.
    CorrigeIFC = true;
    // These values have more decimals than the table shows. Reading them back from the cells would
    // round them, so an untouched cell must keep the stored value; the comparisons below are
    // therefore exact, in float.
    regle("IFC", "01486", 4, "1", "1", 0, 99, 0, 99, 0, 99, 1.8333334f, 0.33333334f, 9, 12.345f);
    ChargeConventionIFC("01486");
    joue("answer TF0\n", [] { SaisieConventionIFC("UPD", "01486"); });
    // Shows that the row was met. If it were lost the loop would compare nothing and the test
    // would pass. First year 9 identifies it: the other rows of 01486 have 5 or 0.
    bool vue = false;
    // The search on the code alone stops on its first sequence, and the loop ends as soon as the
    // code changes.
    for (HLitRecherche("IFC", "CLEIFC", "01486"); !HEnDehors() && IFC.text(ifc::CODE) == "01486"; HLitSuivant("IFC", "CLEIFC"))
        if (IFC.integer(ifc::ANDEB) == 9 || static_cast<float>(IFC.real(ifc::ANDEB)) == 9) {
            vue = true;
            EXPECT_EQ(static_cast<float>(IFC.real(ifc::NBMOIS, ifc::NBMOISA)), 1.8333334f);
            EXPECT_EQ(static_cast<float>(IFC.real(ifc::NBMOIS, ifc::NBMOISB)), 0.33333334f);
            EXPECT_EQ(static_cast<float>(IFC.real(ifc::MAX)), 12.345f);
        }
    EXPECT_TRUE(vue);
}

// The same through the window a person sees: a table line the program sends
// shorter than the table showed the cells of the row typed before it (« [vide]
// 70 10 20 1 » on every other qualification).
class ReglesParQualification : public ConventionsIFCTest {
protected:
    static std::vector<std::string> lignes(const QTableWidget& t)
    {
        std::vector<std::string> l;
        for (int r = 0; r < t.rowCount(); ++r) {
            std::string ligne;
            for (int k = 0; k < t.columnCount(); ++k) {
                // A cell nobody has filled may have no item at all; it reads as empty text, the
                // same as a blank one.
                const QTableWidgetItem* i = t.item(r, k);
                ligne += (k ? "|" : "") + (i ? i->text().trimmed().toStdString() : std::string());
            }
            l.push_back(ligne);
        }
        return l;
    }
    static void tape(QTableWidget& t, int ligne, const std::vector<std::string>& valeurs)
    {
        for (size_t k = 0; k < valeurs.size(); ++k) {
            if (valeurs[k].empty())
                continue;
            // setText needs an item, and an untouched cell can lack one. The table takes ownership
            // of the item given to it.
            if (!t.item(ligne, static_cast<int>(k)))
                t.setItem(ligne, static_cast<int>(k), new QTableWidgetItem);
            t.item(ligne, static_cast<int>(k))->setText(QString::fromStdString(valeurs[k]));
        }
    }
    static void choisit(QWidget& form, int qualification)
    {
        auto* combo = form.findChild<QComboBox*>("SELECT1");
        ASSERT_NE(combo, nullptr);
        // Qualifications count from 1 and the list from 0. Changing the index by program does not
        // emit activated, which Qt keeps for a choice made by the user, so it is emitted by hand.
        combo->setCurrentIndex(qualification - 1);
        emit combo->activated(qualification - 1);
    }

    // Types a rule on qualification 1, then one on 2, shows each again and
    // saves; `vue` is called at each wait with its number.
    void saisie(const std::function<void(QWidget&, int)>& vue)
    {
        ChargeConventionIFC("00000");
        auto runtime = std::make_unique<InteractiveRuntime>(std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        // The reference is taken before the pointer is moved away; it stays good until the runtime
        // is replaced at the end of this method.
        InteractiveRuntime& ir = *runtime;
        installWindowRuntime(std::move(runtime));
        int attente = 0;
        // Seven bars separate eight empty cells.
        const std::string vide = "|||||||";
        // Called each time the window waits for the user. Each step checks the table, types, then
        // does something that makes the window work and wait again, so the number of the wait
        // tells where the session stands.
        ir.setWaitHook([&](QWidget& form) {
            ++attente;
            SCOPED_TRACE(attente);
            auto* table = form.findChild<QTableWidget*>("TABLE1");
            ASSERT_NE(table, nullptr);
            vue(form, attente);
            switch (attente) {
            case 1: {
                auto* combo = form.findChild<QComboBox*>("SELECT1");
                ASSERT_NE(combo, nullptr);
                std::vector<std::string> noms;
                for (int i = 0; i < combo->count(); ++i)
                    noms.push_back(combo->itemText(i).toStdString());
                EXPECT_EQ(noms, (std::vector<std::string>{"CADRES SUPERIEURS", "CADRES", "AGENTS DE MAITRISE", "EMPLOYES", "OUVRIERS"}));
                EXPECT_EQ(lignes(*table), std::vector<std::string>{vide});
                tape(*table, 0, {"60", "70", "10", "20", "1"});
                choisit(form, 2);
                break;
            }
            case 2:
                // The row typed on qualification 1 filled the first five cells of this same line;
                // none of them may remain.
                EXPECT_EQ(lignes(*table), std::vector<std::string>{vide}) << "qualification 2 shows another's row";
                tape(*table, 0, {"55", "", "5", "", "2", "", "3", "4,5"});
                choisit(form, 1);
                break;
            case 3:
                EXPECT_EQ(lignes(*table), (std::vector<std::string>{"60|70|10|20|1|||", vide}));
                choisit(form, 2);
                break;
            case 4: {
                EXPECT_EQ(lignes(*table), (std::vector<std::string>{"55|99|5|99|2||3|4.50", vide}));
                auto* nom = form.findChild<QLineEdit*>("LIBLONG");
                ASSERT_NE(nom, nullptr);
                nom->setText("ESSAI");
                // setText does not emit textEdited, unlike typing, so the signal is sent by hand
                // for the name to count as entered.
                emit nom->textEdited("ESSAI");
                auto* enregistrer = form.findChild<QPushButton*>("OK3");
                ASSERT_NE(enregistrer, nullptr);
                enregistrer->click();
                break;
            }
            default:
                ADD_FAILURE() << "one wait too many";
                // Escape lets SaisieConventionIFC return; otherwise an unexpected wait would hold
                // the test for good.
                QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&form, &echap);
            }
        });
        SaisieConventionIFC("NEW", "");
        // Removed before the method returns, because the hook refers to its local variables.
        installWindowRuntime(nullptr);
        EXPECT_EQ(attente, 4);
        EXPECT_EQ(reglesSaisies("10001"), (std::vector<std::string>{"11 60-70 10-20 cat 0-99 1 0 0 999", "21 55-99 5-99 cat 0-99 2 0 3 4.5"}));
    }
};

TEST_F(ReglesParQualification, EachQualificationShowsItsOwnRows)
{
    // Nothing to observe at the waits: the checks made by saisie() are the whole test.
    saisie([](QWidget&, int) {});
}

// On a desktop (openbox at 800 x 600): the window lies on the screen, its
// caption says how to add a row; the captures show qualification 2 empty,
// then both rows kept.
TEST(ReglesParQualificationBureau, EachQualificationShowsItsOwnRowsOnADesktop)
{
    IFC_REQUIRE_X_SERVER();
    ServeurX serveur(800, 600);
    ASSERT_TRUE(serveur.pret()) << serveur.erreur();
    std::string sortie;
    EXPECT_TRUE(serveur.passe("ReglesParQualification.DISABLED_InTheXServer", sortie)) << sortie;
}

// The DISABLED_ prefix keeps googletest from running this in an ordinary pass, where no such
// server is present; the test above asks for it by name.
TEST_F(ReglesParQualification, DISABLED_InTheXServer)
{
    ASSERT_TRUE(dansServeurX());
    saisie([](QWidget& form, int attente) {
        // The window must be mapped and the screen quiet before its frame is measured, or the
        // position read could be one that the window manager is about to change.
        EXPECT_TRUE(attendsX([&] { return fenetreMappeeX(form.winId()); }));
        EXPECT_TRUE(calmeX());
        const QRect cadre = cadreImmobileX(form.winId());
        EXPECT_TRUE(QRect(0, 0, 800, 600).contains(cadre)) << cadre.width() << "x" << cadre.height();
        if (attente == 1) {
            bool ditComment = false;
            for (const QLabel* l : form.findChildren<QLabel*>())
                ditComment = ditComment || (l->isVisible() && l->text().contains(QString::fromUtf8("Ajouter une ligne")));
            EXPECT_TRUE(ditComment);
        }
        // One capture for each wait, numbered 1 to 4: the empty table, qualification 2 still
        // empty, then the row of qualification 1 and that of qualification 2 shown again.
        captureX("regles-qualification-" + std::to_string(attente));
    });
}

} // namespace

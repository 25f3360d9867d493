/*
 * Exercises lists of values held in a TTableParam, where slot 0 carries a two-digit count and the
 * values start at slot 1. The lists are split from text, read from and written to sections of
 * INI-style files, or read from rows of the PARAMDTA table. File tests run under a temporary
 * installation root, some table tests replace the row search with a lambda, and the last group
 * goes through the real engine with a second process holding a record lock. The separator, the
 * root, the search and the lock wait are process-wide settings, so the fixtures put them back
 * after each test.
 */
#include "services/ParamDTA.h"
#include "services/ParamDTA_p.h"

#include "platform/hf/RecordLocks.h"
#include "platform/process/NativePath.h"
#include "services/ContexteDossier.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Skips slot 0, which is the count. With n at 0 the result is an empty vector, which is what the
// cases that expect no value compare with.
std::vector<std::string> values(const TTableParam& t, int n)
{
    return std::vector<std::string>(t.begin() + 1, t.begin() + 1 + n);
}

// `head` followed by n commas and `tail`.
std::string withCommas(std::string head, int n, const char* tail = "")
{
    head.append(static_cast<size_t>(n), ',');
    head.append(tail);
    return head;
}

class ParamFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Names such as "..\\FIC01\\PARAM.DTA" are resolved from PROG under this root, so the root
        // has to be set before a test reads or writes a parameter file.
        setInstallationRoot(dir.path());
        fs::create_directories(dir.path() / "PROG");
        // TableParam is global and would otherwise carry values over from the previous test.
        VideTableParam(TableParam);
    }
    void TearDown() override
    {
        resetInstallationRoot();
        SeparateurListe.assign(1, ',');
    }
    fs::path param() const { return dir.path() / "FIC01" / "PARAM.DTA"; }
    TempDir dir;
};

} // namespace

TEST(DecoupeListe, SplitsKeepingEmptyValuesAndCountingToTheLastFilledOne)
{
    std::string forty;
    // Each value ends with a comma, so the text holds forty values, eight more than the table
    // keeps.
    for (int i = 1; i <= 40; ++i)
        forty += "V" + std::to_string(i) + ",";
    struct Case {
        const char* name;
        std::string text;
        std::string count;
        std::vector<std::string> kept;
    };
    // The count is the rank of the last non-empty value, not the number of filled ones:
    // "DURAND,,12" gives 03 although only two values are filled, and ",," gives 00. A single blank
    // counts as a value, so " ,," gives 01.
    const Case cases[] = {
        {"empty value in the middle", "DURAND,,12", "03", {"DURAND", "", "12"}},
        {"commas only", ",,", "00", {"", ""}},
        {"a blank is a value", " ,,", "01", {" ", ""}},
        {"values are not trimmed, trailing blanks go", " A , B  ", "02", {" A ", " B"}},
        {"empty text", "", "00", {}},
        {"forty values keep thirty-two", forty, "32", {"V1", "V2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTableParam t;
        // Slot 20 lies beyond the values of the short lists, so it shows whether a split clears
        // what an earlier list left behind.
        t[20] = "stale";
        DecoupeListe(c.text, t);
        EXPECT_EQ(t[0], c.count);
        EXPECT_EQ(values(t, int(c.kept.size())), c.kept);
        // With forty values slot 20 rightly holds V20, so the clearing check applies to the short
        // lists only.
        if (c.count != "32") {
            EXPECT_EQ(t[20], "");
        }
    }
    TTableParam t;
    DecoupeListe(forty, t);
    // V32 is the last value kept; V33 to V40 are dropped without an error.
    EXPECT_EQ(t[32], "V32");
}

TEST(DecoupeListe, AGivenSeparatorServesOneCall)
{
    TTableParam t;
    // With ";" as separator the comma becomes ordinary text, so "A;B,C" gives two values. The
    // global separator must still be a comma afterwards.
    DecoupeListe("A;B,C", t, ";");
    EXPECT_EQ(t[0], "02");
    EXPECT_EQ(values(t, 2), (std::vector<std::string>{"A", "B,C"}));
    EXPECT_EQ(SeparateurListe, ",");
}

TEST_F(ParamFiles, ReadsTheValueAfterTheFirstEqualsSignUntrimmed)
{
    // The file is written as Windows-1252 bytes, where \xE9 is é, and the values are expected back
    // as UTF-8. A USER key in another section comes first, so a search that ignored sections would
    // return AUTRE.
    writeBytes(param(),
               "; réglages\r\n[Autre]\r\nUSER=AUTRE,\r\n[COMPOSANTS]\r\nUser=MERIDOCASTEL\r\nLSTENT= 01,a=b,\xE9t\xE9\r\n"
               "VIDE=\r\nBLANCS=   \r\n");
    struct Case {
        const char* key;
        std::string count;
        std::vector<std::string> kept;
    };
    // A key with nothing after "=" reads like an absent key, with an empty count, while three
    // blanks are a value and count 01. Only the first "=" separates key from value, so "a=b" stays
    // whole. Key and section match whatever their case.
    const Case cases[] = {
        {"USER", "01", {"MERIDOCASTEL"}},
        {"lstent", "03", {" 01", "a=b", "été"}},
        {"VIDE", "", {}},
        {"BLANCS", "01", {"   "}},
        {"ABSENT", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TableParam.fill("stale");
        LitListeIni("..\\FIC01\\PARAM.DTA", c.key, TableParam, "composants");
        EXPECT_EQ(TableParam[0], c.count);
        EXPECT_EQ(values(TableParam, int(c.kept.size())), c.kept);
        // The slot just after the last expected value held "stale" before the call, so this fails
        // if the reader fills slots without clearing the rest.
        EXPECT_EQ(TableParam[int(c.kept.size()) + 1], "");
    }
}

TEST_F(ParamFiles, MissingFilesReadAsEmptyTables)
{
    // A missing file must empty the whole table, count included, rather than leave the old
    // content. Blanks around the name make no difference.
    for (const char* name : {"..\\FIC01\\ABSENT.DTA", "NETWORK.DTA", " NETWORK.DTA "}) {
        SCOPED_TRACE(name);
        TableParam.fill("stale");
        LitListeIni(name, "COMPUTER", TableParam, "COMPOSANTS");
        for (const std::string& slot : TableParam)
            EXPECT_EQ(slot, "");
    }
    // A name without a folder is looked up in PROG.
    writeBytes(dir.path() / "PROG" / "NETWORK.DTA", "[COMPOSANTS]\r\nCOMPUTER=POSTE1,\r\n");
    LitListeIni("NETWORK.DTA", "COMPUTER", TableParam, "COMPOSANTS");
    EXPECT_EQ(TableParam[1], "POSTE1");
}

TEST_F(ParamFiles, WritingAKeyChangesOnlyItsLine)
{
    const std::string before = "; r\xE9glages\r\n[COMPOSANTS]\r\nREPERTOIREF=..\\DONNEES\\\r\ncodsoc=ANCIEN,\r\nQUALITE=A,B,C\r\n\r\n"
                               "[AUTRE]\r\nCODSOC=garde\r\n";
    writeBytes(param(), before);
    TableParam.fill("");
    TableParam[1] = "01000001";
    ASSERT_TRUE(EcritListeIni("..\\FIC01\\PARAM.DTA", "CODSOC", TableParam, "COMPOSANTS"));
    // The expected text is the old file with one line replaced. "codsoc=ANCIEN," is 14 characters
    // long; the key keeps the lower case it had in the file, and the CODSOC of the other section
    // is untouched. A written list always carries 32 commas here, one for each value slot.
    std::string expected = before;
    expected.replace(expected.find("codsoc=ANCIEN,"), 14, withCommas("codsoc=01000001", 32));
    EXPECT_EQ(readBytes(param()), expected);

    TableParam[1] = "Société";
    TableParam[3] = "3";
    ASSERT_TRUE(EcritListeIni("..\\FIC01\\PARAM.DTA", "NOUVEAU", TableParam, "COMPOSANTS"));
    ASSERT_TRUE(EcritListeIni("..\\FIC01\\PARAM.DTA", "CLE", TableParam, "NEUVE"));
    const std::string after = readBytes(param());
    // The value already holds two commas before "3", so 30 more bring the line to 32.
    const std::string line = withCommas("NOUVEAU=Soci\xE9t\xE9,,3", 30, "\r\n");
    // A new key goes after the last key of its section and before the blank line that separates it
    // from the next one. A new section goes to the end of the file after a blank line.
    EXPECT_NE(after.find("QUALITE=A,B,C\r\n" + line + "\r\n[AUTRE]"), std::string::npos) << after;
    EXPECT_NE(after.find("CODSOC=garde\r\n\r\n[NEUVE]\r\nCLE="), std::string::npos) << after;

    LitListeIni("..\\FIC01\\PARAM.DTA", "nouveau", TableParam, "COMPOSANTS");
    // The trailing commas of the written line add nothing to the count, which stops at the third
    // value.
    EXPECT_EQ(TableParam[0], "03");
    EXPECT_EQ(values(TableParam, 3), (std::vector<std::string>{"Société", "", "3"}));
}

// Comments, lines that are no key, line ends and characters that
// Windows-1252 cannot hold stay byte for byte in the lines not set.
TEST_F(ParamFiles, ARewriteKeepsEveryOtherLineByteForByte)
{
    struct Cas {
        const char* nom;
        std::string avant;
        std::string apres;
    };
    // The first case mixes LF and CRLF, and each line keeps its own ending. The last case has no
    // final line end and gets none, and its byte order mark must not hide the section name that
    // follows it.
    const Cas cas[] = {
        {"Windows-1252", "# note \xE9t\xE9\n[COMPOSANTS]\nligne libre sans cl\xE9\r\nCODSOC=X,\nUSER=Andr\xE9,\n;fin",
         "# note \xE9t\xE9\n[COMPOSANTS]\nligne libre sans cl\xE9\r\n" + withCommas("CODSOC=01000001", 32)
             + "\nUSER=Andr\xE9,\n;fin"},
        {"UTF-8 beyond Windows-1252", "[COMPOSANTS]\r\n# \xE2\x9C\x93 v\xC3\xA9rifi\xC3\xA9\r\nUSER=\xE2\x98\x85,\r\nCODSOC=X,\r\n",
         "[COMPOSANTS]\r\n# \xE2\x9C\x93 v\xC3\xA9rifi\xC3\xA9\r\nUSER=\xE2\x98\x85,\r\n" + withCommas("CODSOC=01000001", 32)
             + "\r\n"},
        {"with a byte order mark", "\xEF\xBB\xBF[COMPOSANTS]\nCODSOC=X,", "\xEF\xBB\xBF[COMPOSANTS]\n" + withCommas("CODSOC=01000001", 32)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        writeBytes(param(), c.avant);
        TableParam.fill("");
        TableParam[1] = "01000001";
        ASSERT_TRUE(EcritListeIni("..\\FIC01\\PARAM.DTA", "CODSOC", TableParam, "COMPOSANTS"));
        EXPECT_EQ(readBytes(param()), c.apres);
    }
    // A new file is the owner's only.
    fs::remove(param());
    ASSERT_TRUE(EcritListeIni("..\\FIC01\\PARAM.DTA", "CODSOC", TableParam, "COMPOSANTS"));
    EXPECT_EQ(fs::status(param()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ParamFiles, TParamDTAWorksFromTheProgramFolderWhateverTheCurrentOne)
{
    fs::create_directories(dir.path() / "ailleurs");
    // The current folder is deliberately not PROG, so a path resolved from it would miss the file.
    setCurrentFolder(dir.path() / "ailleurs");
    {
        TParamDTA p;
        EXPECT_EQ(p.NomFichier, "..\\FIC01\\PARAM.DTA");
        ASSERT_TRUE(p.Ecrit("LOGO", "..\\IMAGES\\logo.jpg"));
        EXPECT_EQ(p.Lit("logo"), "..\\IMAGES\\logo.jpg");
        EXPECT_EQ(p.Lit("ABSENT"), "");
    }
    // Checked after the inner block has destroyed the object, so neither its use nor its end may
    // leave the current folder changed.
    EXPECT_EQ(currentFolder(), dir.path() / "ailleurs");
    EXPECT_EQ(readBytes(param()), withCommas("[COMPOSANTS]\r\nLOGO=..\\IMAGES\\logo.jpg", 32, "\r\n"));

    // A parameter file copied from Windows under other case is the one used.
    fs::rename(dir.path() / "FIC01", dir.path() / "fic01");
    fs::rename(dir.path() / "fic01" / "PARAM.DTA", dir.path() / "fic01" / "param.dta");
    TParamDTA p;
    EXPECT_EQ(p.Lit("LOGO"), "..\\IMAGES\\logo.jpg");
    EXPECT_TRUE(p.Ecrit("USER", "X"));
    // Writing must reuse the lower-case folder and not create a second FIC01 beside it.
    EXPECT_FALSE(fs::exists(dir.path() / "FIC01"));
}

TEST_F(ParamFiles, AnUnwritableFileIsReportedAndLeftAsItWas)
{
    // A folder standing at the file's path makes the write fail for any user, whereas permission
    // bits would not stop root.
    fs::create_directories(param());
    TableParam[1] = "X";
    EXPECT_FALSE(EcritListeIni("..\\FIC01\\PARAM.DTA", "CLE", TableParam, "COMPOSANTS"));
    EXPECT_TRUE(fs::is_directory(param()));
}

class ParamTable : public ::testing::Test {
protected:
    void TearDown() override
    {
        setParamDTASearch({});
        setParamDTALockWait(100ms, 10000ms);
    }
    GatewayRecorder gateway;
};

TEST_F(ParamTable, ReadsTheRowOfTheKeyAskedOnly)
{
    // The search key is trimmed, put in upper case without accents, and each run of blanks inside
    // it becomes one.
    EXPECT_EQ(cleRechercheParamDTA("  numéro   soc "), "NUMERO SOC");
    std::string asked;
    std::string rowKey = "NUMSOC";
    // The lambda reads rowKey by reference, so changing the variable later changes the row the
    // search returns.
    setParamDTASearch([&](const std::string& v) {
        asked = v;
        return LigneParamDTA{RechercheParamDTA::Trouvee, rowKey, "000120,,X"};
    });
    TTableParam t;
    LitListeParamDTA(" numsoc", t);
    EXPECT_EQ(asked, "NUMSOC");
    EXPECT_EQ(t[0], "03");
    EXPECT_EQ(values(t, 3), (std::vector<std::string>{"000120", "", "X"}));

    // The search may land on the next key: that row is not the one asked.
    rowKey = "NUMSOC2";
    LitListeParamDTA("NUMSOC", t);
    EXPECT_EQ(t[0], "");
    EXPECT_EQ(t[1], "");
}

TEST_F(ParamTable, ALockedRowIsTriedAgainThenGivenUp)
{
    setParamDTALockWait(1ms, 10000ms);
    int tries = 0;
    // The first two calls report a locked row and the third finds it, so the read succeeds after
    // three tries and no message is shown.
    setParamDTASearch([&](const std::string&) {
        return ++tries < 3 ? LigneParamDTA{RechercheParamDTA::BloqueeAilleurs, "", ""}
                           : LigneParamDTA{RechercheParamDTA::Trouvee, "NUMSOC", "7"};
    });
    TTableParam t;
    LitListeParamDTA("NUMSOC", t);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(t[1], "7");
    EXPECT_TRUE(gateway.log().empty());

    // The row now stays locked, and the short limit makes the read give up quickly with an empty
    // table and one message naming the key.
    setParamDTALockWait(1ms, 20ms);
    setParamDTASearch([](const std::string&) { return LigneParamDTA{RechercheParamDTA::BloqueeAilleurs, "", ""}; });
    LitListeParamDTA("NUMSOC", t);
    EXPECT_EQ(t[0], "");
    ASSERT_EQ(gateway.log().size(), 1u);
    EXPECT_NE(gateway.log()[0].find("NUMSOC est bloqué par un autre poste"), std::string::npos) << gateway.log()[0];
}

namespace {

// A data folder of its own with a few "PARAMDTA" rows.
class ParamTableEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two keys share a prefix, which lets the test tell an exact match from a neighbouring
        // row.
        for (const auto& [key, list] : {std::pair{"NUMSOC", "000120,,X"}, std::pair{"NUMSOCX", "9"}}) {
            PARAMDTA.clear();
            PARAMDTA.setText(paramdta::CLEPARAM, key);
            PARAMDTA.setText(paramdta::VALEUR, list);
            PARAMDTA.setText(3, "E");
            HAjoute("PARAMDTA");
            ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        }
        HFerme("");
    }
    void TearDown() override
    {
        // The child waits forever, so it must be killed and reaped here even when an assertion
        // ended the test early.
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        setParamDTALockWait(100ms, 10000ms);
    }
    // Another process holding the lock of record `number` until killed.
    bool holdElsewhere(int32_t number)
    {
        // The pipe carries one byte saying whether the child got the lock. The parent blocks on
        // it, so the test goes on only once the attempt has been made.
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        holder = ::fork();
        if (holder == 0) {
            // The lock object lives as long as the child, which then pauses in a loop and never
            // returns into the test runner. Killing the process releases the lock.
            platform::hf::RecordLocks locks(dir.path() / "tables.lck");
            const char taken = locks.tryLock("PARAMDTA", number) ? '1' : '0';
            (void)!::write(fds[1], &taken, 1);
            for (;;)
                ::pause();
        }
        char taken = '0';
        (void)!::read(fds[0], &taken, 1);
        ::close(fds[0]);
        ::close(fds[1]);
        return taken == '1';
    }
    DataFolder dir;
    GatewayRecorder gateway;
    pid_t holder = -1;
};

} // namespace

TEST_F(ParamTableEngine, ReadsTheRowByItsKeyAndWaitsForAnotherStationBoundedly)
{
    TTableParam t;
    LitListeParamDTA(" numsoc ", t);
    EXPECT_EQ(t[0], "03");
    EXPECT_EQ(values(t, 3), (std::vector<std::string>{"000120", "", "X"}));
    // "NUMSO" is a prefix of NUMSOC, so a search that stops at the nearest key must not pass for a
    // match.
    LitListeParamDTA("NUMSO", t);
    EXPECT_EQ(t[0], "");
    LitListeParamDTA("ABSENT", t);
    EXPECT_EQ(t[0], "");
    HFerme("");

    HLitRecherche("PARAMDTA", "CLEPARAM", "NUMSOC");
    ASSERT_FALSE(HEnDehors());
    // The record number comes from the row just found, so the child locks the same record that the
    // read needs.
    ASSERT_TRUE(holdElsewhere(HNumEnr()));
    setParamDTALockWait(1ms, 30ms);
    t.fill("stale");
    LitListeParamDTA("NUMSOC", t);
    EXPECT_EQ(t[0], "");
    EXPECT_EQ(t[1], "");
    ASSERT_FALSE(gateway.log().empty());
    EXPECT_NE(gateway.log().back().find("NUMSOC est bloqué par un autre poste"), std::string::npos);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The child is already reaped; resetting holder keeps TearDown from signalling a process
    // number that may have been reused.
    holder = -1;
    LitListeParamDTA("NUMSOC", t);
    EXPECT_EQ(t[0], "03");
}

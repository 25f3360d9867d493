#include "platform/windows/MessageBox.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What another connection sees: the rows of a table, -1 when it is missing.
int64_t countSeenElsewhere(const std::filesystem::path& folder, const std::string& table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder / HFFichierBase).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    int64_t n = -1;
    if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM \"" + table + "\"").c_str(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

std::string integrity(const std::filesystem::path& folder)
{
    sqlite3* db = nullptr;
    sqlite3_open((folder / HFFichierBase).c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

// While it lives, the engine's message boxes are answered and kept.
class BoitesMontrees {
public:
    BoitesMontrees()
    {
        setMessageBoxResponder([this](const std::string&, const std::string& message, uint16_t) {
            messages.push_back(message);
            return 1;
        });
    }
    ~BoitesMontrees() { setMessageBoxResponder({}); }
    std::vector<std::string> messages;
};

// The error messages the engine showed on the error line.
std::vector<std::string> erreursMontrees(const GatewayRecorder& gateway)
{
    std::vector<std::string> erreurs;
    for (const std::string& l : gateway.log())
        if (l.rfind("ERREUR,", 0) == 0)
            erreurs.push_back(l);
    return erreurs;
}

void addAgreement(const std::string& code)
{
    CCN.clear();
    CCN.setText(ccn::CCN, code);
    CCN.setText(ccn::LIBLONG, "Convention " + code);
    HAjoute("CCN");
}

class HFTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addAgreement("AVANT");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    }
    int64_t seenElsewhere() { return countSeenElsewhere(dir.path(), "CCN"); }

    GatewayRecorder gateway;
    DataFolder dir;
};

TEST_F(HFTransactionTest, NestedUnitsCommitOnceAtTheOutermostEnd)
{
    ASSERT_TRUE(HTransactionDebut());
    addAgreement("A1");
    ASSERT_TRUE(HTransactionDebut());
    addAgreement("A2");
    EXPECT_TRUE(HTransactionFin());
    EXPECT_EQ(hfTransactionProfondeur(), 1);
    addAgreement("A3");
    // Reads inside see the unit's writes; another connection sees none yet.
    HLitRecherche("CCN", "CCN", "A2");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CCN.text(ccn::CCN), "A2");
    EXPECT_EQ(seenElsewhere(), 1);
    EXPECT_TRUE(HTransactionFin());
    EXPECT_EQ(hfTransactionProfondeur(), 0);
    EXPECT_EQ(seenElsewhere(), 4);
    EXPECT_TRUE(gateway.log().empty());
}

TEST_F(HFTransactionTest, CancellingRollsBackTheWholeUnit)
{
    struct Case {
        const char* name;
        bool innerCancels;
    };
    for (const Case& c : {Case{"outer cancel", false}, Case{"inner cancel, outer end", true}}) {
        SCOPED_TRACE(c.name);
        HTransactionDebut();
        addAgreement("B1");
        HLitRecherche("CCN", "CCN", "AVANT");
        CCN.setText(ccn::LIBLONG, "changée");
        HModifie("CCN");
        HTransactionDebut();
        addAgreement("B2");
        if (c.innerCancels) {
            EXPECT_TRUE(HTransactionAnnule());
            addAgreement("B3");
            EXPECT_FALSE(HTransactionFin()); // rolls back, reports that nothing landed
        } else {
            EXPECT_TRUE(HTransactionFin());
            EXPECT_TRUE(HTransactionAnnule());
        }
        EXPECT_EQ(hfTransactionProfondeur(), 0);
        EXPECT_EQ(seenElsewhere(), 1);
        HLitRecherche("CCN", "CCN", "AVANT");
        EXPECT_EQ(CCN.text(ccn::LIBLONG), "Convention AVANT");
        HLitRecherche("CCN", "CCN", "B");
        EXPECT_TRUE(HEnDehors() || CCN.text(ccn::CCN)[0] != 'B');
    }
    // Writes after the units are plain writes again.
    addAgreement("C1");
    EXPECT_EQ(seenElsewhere(), 2);
}

// An inner unit cancelled before it wrote anything (nothing to write, or its
// writes skipped for a read-only company) leaves the enclosing unit to land;
// one cancelled after a write of its own, even of a table a read-only company
// still writes, rolls the enclosing unit back.
TEST_F(HFTransactionTest, AnInnerUnitThatWroteNothingCancelsAlone)
{
    struct Case {
        const char* name;
        bool readOnly;
        bool writes; // CCN, skipped when read-only
        bool writesInterfa;
        bool lands;
    };
    const Case cases[] = {
        {"nothing written", false, false, false, true},
        {"writes skipped, read-only", true, true, false, true},
        {"a write landed", false, true, false, false},
        {"read-only, a work row written", true, true, true, false},
    };
    int64_t rows = seenElsewhere();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HTransactionDebut();
        addAgreement(std::string("G") + c.name[0] + c.name[1]);
        ++rows;
        LectureSeule = c.readOnly;
        {
            TransactionHF inner;
            if (c.writes)
                addAgreement("H1");
            if (c.writesInterfa) {
                INTERFA.clear();
                INTERFA.setText(interfa::CODE, "CODE");
                HAjoute("INTERFA");
                ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
            }
        }
        LectureSeule = false;
        EXPECT_EQ(hfTransactionProfondeur(), 1);
        EXPECT_EQ(HTransactionFin(), c.lands);
        if (!c.lands)
            --rows;
        EXPECT_EQ(seenElsewhere(), rows);
    }
    EXPECT_EQ(countSeenElsewhere(dir.path(), "INTERFA"), -1);
    EXPECT_TRUE(erreursMontrees(gateway).empty());
}

TEST_F(HFTransactionTest, AnEndWithoutABeginningIsRefused)
{
    EXPECT_FALSE(HTransactionFin());
    ASSERT_EQ(gateway.log().size(), 1u);
    EXPECT_EQ(gateway.log().back().rfind("ERREUR,", 0), 0u) << gateway.log().back();
    EXPECT_EQ(hfTransactionProfondeur(), 0);
    // A unit ended twice: the second end changes nothing.
    HTransactionDebut();
    addAgreement("D1");
    EXPECT_TRUE(HTransactionFin());
    EXPECT_FALSE(HTransactionFin());
    EXPECT_EQ(seenElsewhere(), 2);
    addAgreement("D2");
    EXPECT_EQ(seenElsewhere(), 3);
}

TEST_F(HFTransactionTest, AWriteFailureRollsBackTheUnitAndRefusesItsLaterWrites)
{
    const auto addLock = [](const std::string& company) {
        BLOCAGES.clear();
        BLOCAGES.setText(blocages::CODSOC, company);
        HAjoute("BLOCAGES");
    };
    addLock("01000001");
    HLitRecherche("CCN", "CCN", "AVANT");
    ASSERT_FALSE(HEnDehors());
    // Another station deletes the record this one has read.
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / HFFichierBase).c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM CCN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    TransactionHF unit;
    addLock("01000002");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    CCN.setText(ccn::LIBLONG, "changée");
    HModifie("CCN");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
    ASSERT_FALSE(gateway.log().empty());
    const std::string message = gateway.log().back();
    EXPECT_EQ(message.rfind("ERREUR,Impossible de modifier l'enregistrement dans la table CCN", 0), 0u) << message;
    EXPECT_NE(message.find("annulées"), std::string::npos) << message;
    const size_t shown = gateway.log().size();
    addLock("01000003");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
    EXPECT_EQ(gateway.log().size(), shown); // said once
    EXPECT_FALSE(unit.valide());
    EXPECT_EQ(countSeenElsewhere(dir.path(), "BLOCAGES"), 1);
    addLock("01000004");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    EXPECT_EQ(countSeenElsewhere(dir.path(), "BLOCAGES"), 2);
}

// A failure in a deep data folder is said whole on the error line: the
// folder, the cause and the rollback of the unit (cut at 255 characters, the
// cause and the rollback were lost).
TEST(HFEchec, AFailureInADeepFolderIsSaidWhole)
{
    TempDir racine;
    std::filesystem::path profond = racine.path();
    for (const char* dossier : {"Dossiers partagés du cabinet d'expertise comptable", "Clients et dossiers en cours",
                                "Études des indemnités de fin de carrière", "Exercice clos le 31 décembre 2025",
                                "Données de l'étude"})
        profond /= dossier;
    std::filesystem::create_directories(profond);
    GatewayRecorder gateway;
    DataFolder dossier(profond);
    addAgreement("AVANT");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    HFerme("");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((profond / HFFichierBase).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refus BEFORE INSERT ON CCN BEGIN SELECT RAISE(ABORT, 'refus'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    TransactionHF unite;
    addAgreement("APRES");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
    const std::vector<std::string> erreurs = erreursMontrees(gateway);
    ASSERT_EQ(erreurs.size(), 1u) << ::testing::PrintToString(gateway.log());
    EXPECT_EQ(erreurs[0], "ERREUR," + hfLastError());
    EXPECT_GT(erreurs[0].size(), 400u);
    EXPECT_EQ(erreurs[0].rfind("ERREUR,Impossible d'ajouter l'enregistrement dans la table CCN du dossier de données « "
                                   + profond.string() + " » : ",
                               0),
              0u)
        << erreurs[0];
    const std::string fin = " Toutes les modifications de l'opération en cours sont annulées.";
    ASSERT_GT(erreurs[0].size(), fin.size());
    EXPECT_EQ(erreurs[0].substr(erreurs[0].size() - fin.size()), fin) << erreurs[0];
}

// A unit's writes put into the files before its end leave the other
// stations reading what was committed, under both journals (a local folder:
// WAL; a shared one: rollback journal, where nothing is put before the end).
TEST_F(HFTransactionTest, WritingAUnitBeforeItsEndKeepsTheOtherStationsReading)
{
    TempDir partage;
    hfSetSharedFolder(partage.path().string());
    for (const std::filesystem::path& dossier : {dir.path(), partage.path()}) {
        SCOPED_TRACE(dossier.string());
        HSubstRep("D:\\DEDEVE", dossier.string());
        addAgreement("AVANT");
        const int64_t avant = countSeenElsewhere(dossier, "CCN");
        ASSERT_GT(avant, 0);
        {
            TransactionHF unite;
            for (int i = 0; i < 2000; ++i)
                addAgreement("U" + std::to_string(i));
            EXPECT_TRUE(HTransactionEcrit());
            EXPECT_EQ(countSeenElsewhere(dossier, "CCN"), avant);
            EXPECT_TRUE(unite.valide());
        }
        EXPECT_EQ(countSeenElsewhere(dossier, "CCN"), avant + 2000);
    }
    HSubstRep("D:\\DEDEVE", dir.path().string());
}

TEST_F(HFTransactionTest, AScopeLeftWithoutValidatingRollsBack)
{
    {
        TransactionHF unit;
        addAgreement("F1");
    }
    EXPECT_EQ(hfTransactionProfondeur(), 0);
    EXPECT_EQ(seenElsewhere(), 1);
    {
        TransactionHF unit;
        HCreation("CCN"); // a table emptied inside a unit comes back too
        addAgreement("F2");
        unit.annule();
    }
    EXPECT_EQ(seenElsewhere(), 1);
    HLitPremier("CCN", "CCN");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CCN.text(ccn::CCN), "AVANT");
}

TEST_F(HFTransactionTest, AProcessKilledInsideAUnitLeavesTheDataAsBefore)
{
    const std::filesystem::path folder = dir.path() / "tue";
    std::filesystem::create_directories(folder);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        HSubstRep("D:\\DEDEVE", folder.string());
        for (int i = 0; i < 5; ++i)
            addAgreement("AVANT" + std::to_string(i));
        HTransactionDebut();
        for (int i = 0; i < 1000; ++i) {
            CLISOC.clear();
            CLISOC.setText(clisoc::CODCLI, "P" + std::to_string(1000000 + i));
            CLISOC.setText(clisoc::CODSOC, "01000001");
            CLISOC.setText(clisoc::NOM, std::string(60, 'N'));
            HAjoute("CLISOC");
            if (hfLastWriteStatus() != HFWriteStatus::Done)
                ::_exit(3);
        }
        const char done = 'x';
        (void)!::write(ready[1], &done, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    const bool added = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(added) << "the child stopped by itself: " << WEXITSTATUS(status);

    EXPECT_EQ(integrity(folder), "ok");
    EXPECT_EQ(countSeenElsewhere(folder, "CCN"), 5);
    const int64_t persons = countSeenElsewhere(folder, "CLISOC");
    EXPECT_TRUE(persons == 0 || persons == -1) << persons; // created inside the unit: may be missing
    HSubstRep("D:\\DEDEVE", folder.string());
    HLitPremier("CLISOC", "CODCLISOC");
    EXPECT_TRUE(HEnDehors());
    addAgreement("APRES");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    EXPECT_EQ(countSeenElsewhere(folder, "CCN"), 6);
}

// A full disk is said once, by the first write that meets it: neither the
// writes nor the units of work after it say it again while nothing can be
// kept (a valuation, then the menu's writes, said it each time).
TEST(HFSansPlace, AFullDiskIsSaidOnceWhileNothingCanBeKept)
{
    DossierTemporaireLimite limite(4 << 20);
    GatewayRecorder gateway;
    BoitesMontrees boites;
    std::string dossier;
    {
        DataFolder donnees;
        dossier = hfDataFolder();
        addAgreement("AVANT");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
        ASSERT_TRUE(hfCheckpoint()); // the log empty: any write must grow it
        limite.remplit();
        for (int unite = 0; unite < 2; ++unite) {
            addAgreement("SEULE" + std::to_string(unite));
            EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
            ASSERT_TRUE(HTransactionDebut());
            for (int i = 0; i < 200; ++i)
                addAgreement("U" + std::to_string(unite) + "-" + std::to_string(i));
            EXPECT_FALSE(HTransactionFin());
        }
        HFerme("");
    }
    // In a box, whole: the table, the folder, the cause and what to do.
    EXPECT_TRUE(erreursMontrees(gateway).empty()) << ::testing::PrintToString(gateway.log());
    ASSERT_EQ(boites.messages.size(), 1u) << ::testing::PrintToString(boites.messages);
    const std::string& message = boites.messages[0];
    const std::string debut = "Impossible d'ajouter l'enregistrement dans la table CCN du dossier de données « " + dossier + " » : ";
    EXPECT_EQ(message.rfind(debut, 0), 0u) << message;
    EXPECT_TRUE(message == debut + "le disque est plein. Libérez de la place sur ce disque, puis recommencez."
                || message == debut + "le fichier de données ne peut plus grandir. Libérez de la place sur ce disque, puis recommencez.")
        << message;
}

// While an EchecsEcritureHF lives, the failures of writes and commits are
// kept for its holder and not shown: the first one, with its folder and its
// cause; once the object is gone, the engine says them again, but the full
// disk the holder was told of.
TEST(HFSansPlace, AFailureKeptForItsHolderIsNotShown)
{
    DossierTemporaireLimite limite(4 << 20);
    GatewayRecorder gateway;
    BoitesMontrees boites;
    const auto erreurs = [&] { return erreursMontrees(gateway).size() + boites.messages.size(); };
    {
        DataFolder dossier;
        addAgreement("AVANT");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
        ASSERT_TRUE(hfCheckpoint());
        limite.remplit();
        {
            EchecsEcritureHF externe;
            EchecsEcritureHF echecs;
            // A unit (its writes held in memory fail at its commit), then a
            // write alone.
            ASSERT_TRUE(HTransactionDebut());
            for (int i = 0; i < 200; ++i)
                addAgreement("U" + std::to_string(i));
            EXPECT_FALSE(HTransactionFin());
            addAgreement("SEULE");
            EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
            const EchecEcritureHF* e = echecs.premier();
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->dossier, hfDataFolder());
            EXPECT_TRUE(e->sansPlace);
            EXPECT_TRUE(e->cause == "le disque est plein" || e->cause == "le fichier de données ne peut plus grandir")
                << e->cause;
            EXPECT_NE(e->message.find("dossier de données « " + e->dossier + " » : " + e->cause), std::string::npos) << e->message;
            ASSERT_NE(externe.premier(), nullptr);
            EXPECT_EQ(externe.premier()->message, e->message);
            // The last failure is the single write's.
            EXPECT_NE(hfDernierEchec().message.find("Impossible d'ajouter l'enregistrement dans la table"), std::string::npos)
                << hfDernierEchec().message;
        }
        EXPECT_EQ(erreurs(), 0u) << ::testing::PrintToString(gateway.log());
        // The full disk counts as said by the holder; another failure is
        // said by the engine again.
        addAgreement("APRES");
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
        EXPECT_EQ(erreurs(), 0u);
        HAjoute("INCONNUE");
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
        HFerme("");
    }
    EXPECT_EQ(erreurs(), 1u);
}

// A write the system refuses because the file may grow no more (EFBIG) is a
// want of room, whether the commit or a flush of the unit meets it: said
// once, as the full disk, and named so.
TEST(HFSansPlace, AFileThatMayGrowNoMoreIsAWantOfRoom)
{
    GatewayRecorder gateway;
    BoitesMontrees boites;
    {
        DataFolder dossier;
        addAgreement("AVANT");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
        ASSERT_TRUE(hfCheckpoint()); // the log empty: the unit's writes must grow it
        const LimiteTailleFichiers limite(8192);
        for (const bool vide : {false, true}) {
            ASSERT_TRUE(HTransactionDebut());
            for (int i = 0; i < 200; ++i)
                addAgreement(std::string(vide ? "V" : "U") + std::to_string(i));
            if (vide) {
                EchecsEcritureHF echecs;
                EXPECT_FALSE(HTransactionEcrit());
                ASSERT_NE(echecs.premier(), nullptr);
                EXPECT_EQ(echecs.premier()->cause, "le fichier de données ne peut plus grandir");
            }
            EXPECT_FALSE(HTransactionFin());
        }
        HFerme("");
    }
    EXPECT_TRUE(erreursMontrees(gateway).empty()) << ::testing::PrintToString(gateway.log());
    ASSERT_EQ(boites.messages.size(), 1u) << ::testing::PrintToString(boites.messages);
    EXPECT_NE(boites.messages[0].find(" : le fichier de données ne peut plus grandir. Elles sont annulées. Libérez de la "
                                      "place sur ce disque, puis recommencez."),
              std::string::npos)
        << boites.messages[0];
}

// A unit that marks more rows than the engine keeps in memory must put some
// of its pages into the log before its end: a mark writes one column of the
// row just read, so that it is the next read that needs room. The disk full
// then, the storage rolls the whole unit back at that read. The unit fails:
// the read is no « not found » that the unit would go on from, its end
// lands nothing (neither the marks before the read nor those after), and
// the failure is said once, as a want of room of the folder, never as a
// read; once there is room, the same unit lands whole.
TEST(HFSansPlace, AUnitThatFillsTheDiskWhileItReadsFailsWhole)
{
    GatewayRecorder gateway;
    BoitesMontrees boites;
    DataFolder dossier;
    constexpr int kLignes = 12000;
    const auto code = [](int i) { return "L" + std::to_string(100000 + i); };
    ASSERT_TRUE(HTransactionDebut());
    for (int i = 0; i < kLignes; ++i) {
        INTERFA.clear();
        INTERFA.setText(interfa::CODE, code(i));
        INTERFA.setText(interfa::MOTCLEF, "LONGUE");
        INTERFA.setLongText(std::string(250, static_cast<char>('a' + i % 26)));
        HAjoute("INTERFA");
    }
    ASSERT_TRUE(HTransactionFin());
    ASSERT_TRUE(hfCheckpoint()); // the log empty: the unit must grow it
    const std::string avant = contenuBase(dossier.path() / HFFichierBase);
    // Every row marked; the rows the reads found.
    const auto marque = [&] {
        int trouvees = 0;
        for (int i = 0; i < kLignes; ++i) {
            HLitRecherche("INTERFA", "CODINT", code(i));
            if (HEnDehors())
                continue;
            ++trouvees;
            INTERFA.setText(interfa::MARQUE, "E");
            HModifieRubriques("INTERFA", HNumEnr(), {interfa::MARQUE});
        }
        return trouvees;
    };
    {
        const LimiteTailleFichiers limite(64 << 10);
        ASSERT_TRUE(HTransactionDebut());
        marque();
        EXPECT_FALSE(HTransactionFin());
        HFerme("");
    }
    EXPECT_EQ(contenuBase(dossier.path() / HFFichierBase), avant);
    EXPECT_TRUE(erreursMontrees(gateway).empty()) << ::testing::PrintToString(gateway.log());
    ASSERT_EQ(boites.messages.size(), 1u) << ::testing::PrintToString(boites.messages);
    const std::string& message = boites.messages[0];
    EXPECT_EQ(message.rfind("Les modifications n'ont pas pu être enregistrées dans le dossier de données « "
                                + dossier.path().string() + " » : le fichier de données ne peut plus grandir (à la lecture "
                                                            "de la table INTERFA). Toutes les modifications de l'opération en "
                                                            "cours sont annulées. Libérez de la place sur ce disque, puis "
                                                            "recommencez.",
                            0),
              0u)
        << message;

    ASSERT_TRUE(HTransactionDebut());
    EXPECT_EQ(marque(), kLignes);
    EXPECT_TRUE(HTransactionFin());
    HFerme("");
    EXPECT_NE(contenuBase(dossier.path() / HFFichierBase), avant);
}

// `nombre` rows of INTERFA of about 300 bytes each, in a unit of work whose
// pages are put into the log (HTransactionEcrit) but not yet committed: the
// commit then needs room for about one page only.
void ecritLongues(int premiere, int nombre)
{
    ASSERT_TRUE(HTransactionDebut());
    for (int i = premiere; i < premiere + nombre; ++i) {
        INTERFA.clear();
        INTERFA.setText(interfa::CODE, "L" + std::to_string(i));
        INTERFA.setText(interfa::MOTCLEF, "LONGUE");
        INTERFA.setLongText(std::string(200, static_cast<char>('a' + i % 26)) + std::to_string(i));
        HAjoute("INTERFA");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    ASSERT_TRUE(HTransactionEcrit());
}

// The folder's database and its log, copied together (`journal`) or the
// database alone into `vers`, emptied first.
void copieBase(const std::filesystem::path& de, const std::filesystem::path& vers, bool journal)
{
    std::filesystem::remove_all(vers);
    std::filesystem::create_directories(vers);
    std::filesystem::copy_file(de / HFFichierBase, vers / HFFichierBase);
    if (journal)
        std::filesystem::copy_file(de / (std::string(HFFichierBase) + "-wal"), vers / (std::string(HFFichierBase) + "-wal"));
}

std::uintmax_t tailleJournal(const std::filesystem::path& dossier)
{
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(dossier / (std::string(HFFichierBase) + "-wal"), ec);
    return ec ? 0 : n;
}

// A commit whose log the data folder has no room to fold into the file:
// the file is left as it was (whole on its own, without the unit), the log
// kept whole beside it (the two copied together hold every row), and one
// message says so, naming the folder and the two files; the next commit
// that finds room folds the log in, and the file alone holds every row.
TEST(HFSansPlace, ALogWithoutRoomToFoldIsKeptWholeAndSaidOnce)
{
    TempDir copies;
    DossierLimite limite(48 << 20);
    GatewayRecorder gateway;
    BoitesMontrees boites;
    if (!limite.toutLeDossier())
        GTEST_SKIP() << "the data folder needs a small file system of its own (mounted as root)";
    DataFolder dossier(limite.path());
    const std::filesystem::path donnees = dossier.path();
    addAgreement("AVANT");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    ASSERT_TRUE(hfCheckpoint());
    const std::string avant = readBytes(donnees / HFFichierBase);
    const int lignes = 12000;
    ecritLongues(0, lignes);
    ASSERT_GE(tailleJournal(donnees), 1000u * 4096u); // long enough for a commit to fold it
    limite.remplit(64 << 10);
    EXPECT_TRUE(HTransactionFin());
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    EXPECT_TRUE(erreursMontrees(gateway).empty()) << ::testing::PrintToString(gateway.log());
    ASSERT_EQ(boites.messages.size(), 1u);
    const std::string message = boites.messages[0];
    EXPECT_EQ(message.rfind("Le dossier de données « " + hfDataFolder() + " » est plein : ", 0), 0u) << message;
    for (const char* texte : {"Elles sont en sécurité dans le fichier tables.db accompagné du fichier tables.db-wal",
                              "copiez ces deux fichiers ensemble", "Libérez de la place sur ce disque"})
        EXPECT_NE(message.find(texte), std::string::npos) << texte;
    EXPECT_TRUE(readBytes(donnees / HFFichierBase) == avant);

    // Copied together: every row; the file alone: whole, as before the unit.
    copieBase(donnees, copies.path() / "ensemble", true);
    EXPECT_EQ(integrity(copies.path() / "ensemble"), "ok");
    EXPECT_EQ(countSeenElsewhere(copies.path() / "ensemble", "INTERFA"), lignes);
    copieBase(donnees, copies.path() / "seule", false);
    EXPECT_EQ(integrity(copies.path() / "seule"), "ok");
    EXPECT_EQ(countSeenElsewhere(copies.path() / "seule", "CCN"), 1);

    // Still no room: the end of the run keeps the log and says nothing more.
    EXPECT_FALSE(hfCheckpoint());
    EXPECT_GT(tailleJournal(donnees), 0u);
    EXPECT_TRUE(readBytes(donnees / HFFichierBase) == avant);
    EXPECT_EQ(boites.messages.size(), 1u);

    // Room again: the next write folds the log in.
    limite.libere();
    addAgreement("APRES");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    copieBase(donnees, copies.path() / "seule", false);
    EXPECT_EQ(integrity(copies.path() / "seule"), "ok");
    EXPECT_EQ(countSeenElsewhere(copies.path() / "seule", "INTERFA"), lignes);
    EXPECT_EQ(countSeenElsewhere(copies.path() / "seule", "CCN"), 2);
    EXPECT_TRUE(hfCheckpoint());
    EXPECT_EQ(tailleJournal(donnees), 0u);
    EXPECT_EQ(boites.messages.size(), 1u) << ::testing::PrintToString(boites.messages);

    // A folder that fills again is said again.
    ecritLongues(lignes, lignes);
    limite.remplit(64 << 10);
    EXPECT_TRUE(HTransactionFin());
    EXPECT_EQ(boites.messages.size(), 2u);
    limite.libere();
    EXPECT_TRUE(hfCheckpoint());
}

// A log kept at the end of a run stays beside the file, which the close
// writes nothing into; the next opening with room folds it in, and one
// without room says it.
TEST(HFSansPlace, ALogKeptAtTheEndIsFoldedAtTheNextOpeningWithRoom)
{
    DossierLimite limite(48 << 20);
    GatewayRecorder gateway;
    BoitesMontrees boites;
    if (!limite.toutLeDossier())
        GTEST_SKIP() << "the data folder needs a small file system of its own (mounted as root)";
    DataFolder dossier(limite.path());
    const std::filesystem::path donnees = dossier.path();
    addAgreement("AVANT");
    ASSERT_TRUE(hfCheckpoint());
    const std::string avant = readBytes(donnees / HFFichierBase);
    ecritLongues(0, 2000); // a short log: no commit folds it, the end does
    EXPECT_TRUE(HTransactionFin());
    limite.remplit(64 << 10);
    EXPECT_FALSE(hfCheckpoint());
    ASSERT_EQ(boites.messages.size(), 1u) << ::testing::PrintToString(boites.messages);
    EXPECT_NE(boites.messages[0].find("est plein"), std::string::npos);
    HFTermineCTX();
    const std::uintmax_t journal = tailleJournal(donnees);
    EXPECT_GT(journal, 0u);
    EXPECT_TRUE(readBytes(donnees / HFFichierBase) == avant);

    // Opened again without room: the log stays as it is.
    HSubstRep("D:\\DEDEVE", donnees.string());
    HLitPremier("CCN", "CCN");
    EXPECT_FALSE(HEnDehors());
    HFTermineCTX();
    EXPECT_EQ(tailleJournal(donnees), journal);
    EXPECT_TRUE(readBytes(donnees / HFFichierBase) == avant);

    limite.libere();
    HSubstRep("D:\\DEDEVE", donnees.string());
    HLitPremier("CCN", "CCN");
    EXPECT_FALSE(HEnDehors());
    EXPECT_EQ(tailleJournal(donnees), 0u);
    EXPECT_EQ(countSeenElsewhere(donnees, "INTERFA"), 2000);
    EXPECT_EQ(boites.messages.size(), 1u);
}

} // namespace

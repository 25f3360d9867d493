#include "platform/hf/RecordLocks.h"
#include "platform/process/NativePath.h"
#include "platform/windows/MessageBox.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/HFKeys.h"
#include "services/tables/TraiteEnreg.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every row of a table of a database file, as another connection reads it:
// column by column, type and bytes.
std::string rowsOf(const std::filesystem::path& file, const std::string& table)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    std::string lignes;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY NUMENR").c_str(), -1, &st, nullptr) != SQLITE_OK)
        lignes = "(" + std::string(sqlite3_errmsg(db)) + ")";
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* octets = static_cast<const char*>(sqlite3_column_blob(st, c));
            lignes += std::to_string(sqlite3_column_type(st, c)) + ':'
                + std::string(octets ? octets : "", static_cast<size_t>(sqlite3_column_bytes(st, c))) + '|';
        }
        lignes += '\n';
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return lignes;
}

// A fresh data folder per test, all tables closed and writable.
class HFTest : public ::testing::Test {
protected:
    int64_t count(const std::string& table)
    {
        sqlite3* db = nullptr;
        sqlite3_open((dir.path() / HFFichierBase).c_str(), &db);
        sqlite3_stmt* st = nullptr;
        int64_t n = -1;
        if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM \"" + table + "\"").c_str(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }

    // Every CLISOC row of the file, column by column: type and bytes.
    std::string clisocRows() { return rowsOf(dir.path() / HFFichierBase, "CLISOC"); }

    static void addPerson(const std::string& person, const std::string& company, const std::string& name)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, person);
        CLISOC.setText(clisoc::CODSOC, company);
        CLISOC.setText(clisoc::NOM, name);
        CLISOC.setText(clisoc::CleSimulation, "E");
        HAjoute("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    static void addAgreement(const std::string& table, const std::string& code, const std::string& label)
    {
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, label);
        HAjoute(table);
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    // A commit of another connection to the folder's file (it changes no value).
    static void commitOfAnotherConnection(const std::filesystem::path& folder)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / HFFichierBase).c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE CCN SET NUMENR = NUMENR", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // The engine pointed at `folder`, with two persons and an agreement.
    static void fillFolder(const std::filesystem::path& folder)
    {
        HSubstRep("D:\\DEDEVE", folder.string());
        addPerson("P1", "01000001", "MARTIN");
        addPerson("P2", "01000001", "DURAND");
        addAgreement("CCN", "00100", "Convention A");
    }

    static std::vector<std::string> walk(const std::string& table, const std::string& key, int field)
    {
        std::vector<std::string> seen;
        RecordBuffer& b = *recordBuffer(table);
        for (HLitPremier(table, key); !HEnDehors(); HLitSuivant(table, key))
            seen.push_back(b.text(field));
        return seen;
    }

    GatewayRecorder gateway;
    DataFolder dir;
};

TEST_F(HFTest, SearchPositionsOnTheFirstKeyAtLeastTheValue)
{
    for (const char* code : {"20000", "00100", "10001", "09999", "10000"})
        addAgreement("CCN", code, "Convention");
    HLitRecherche("ccn", "ccn", "10000");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CCN.text(ccn::CCN), "10000");
    HLitRecherche("CCN", "CCN", "0999");
    EXPECT_EQ(CCN.text(ccn::CCN), "09999");
    HLitRecherche("CCN", "CCN", "3");
    EXPECT_TRUE(HEnDehors());
    HLitSuivant("CCN", "CCN"); // past the end, a walk stays out
    EXPECT_TRUE(HEnDehors());

    // Deleting every agreement from "10000" on, as the start-up does.
    for (HLitRecherche("CCN", "CCN", "10000"); !HEnDehors() && CCN.text(ccn::CCN) >= "10000"; HLitSuivant("CCN", "CCN"))
        HSupprime("CCN");
    EXPECT_EQ(walk("CCN", "CCN", 1), (std::vector<std::string>{"00100", "09999"}));
}

TEST_F(HFTest, TextKeysIgnoreCaseAndAccents)
{
    addPerson("P4", "01000001", "MARTIN");
    addPerson("P1", "01000001", "Dupuis");
    addPerson("P2", "01000001", "DUPONT SA");
    addPerson("P3", "01000001", "dupr\xC3\xA9");
    addPerson("P5", "01000001", "Dupont sa");
    std::vector<std::string> seen;
    for (HLitRecherche("CLISOC", "NOMCLI", "dup"); !HEnDehors(); HLitSuivant("CLISOC", "NOMCLI"))
        seen.push_back(CLISOC.text(clisoc::NOM));
    // Equal keys follow the record number.
    EXPECT_EQ(seen, (std::vector<std::string>{"DUPONT SA", "Dupont sa", "dupr\xC3\xA9", "Dupuis", "MARTIN"}));
    HLitRecherche("CLISOC", "NOMCLI", "DUPRE");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "dupr\xC3\xA9");
    EXPECT_EQ(CLISOC.keyText(1), "P3       01000001"); // the hook ran after the read
}

TEST_F(HFTest, WalksSurviveDeletesAndChanges)
{
    struct Case {
        const char* name;
        int every;
        bool change;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"delete all", 1, false, {}},
        {"delete every other", 2, false, {"B", "D"}},
        {"change all", 0, true, {"A", "B", "C", "D", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HCreation("CLISOC");
        for (const char* p : {"C", "A", "E", "B", "D"})
            addPerson(p, "01000001", "X");
        int visited = 0;
        for (HLitPremier("CLISOC", "CODCLI"); !HEnDehors(); HLitSuivant("CLISOC", "CODCLI")) {
            ++visited;
            if (c.change) {
                CLISOC.setText(clisoc::Adresse1, "changed");
                HModifie("CLISOC");
            } else if ((visited - 1) % c.every == 0) {
                HSupprime("CLISOC");
                EXPECT_EQ(CLISOC.text(clisoc::CODCLI), ""); // a delete clears the buffer
            }
        }
        EXPECT_EQ(visited, 5);
        EXPECT_EQ(walk("CLISOC", "CODCLI", 1), c.left);
        if (c.change) {
            HLitRecherche("CLISOC", "CODCLI", "E");
            EXPECT_EQ(CLISOC.text(clisoc::Adresse1), "changed");
        }
    }
}

TEST_F(HFTest, ChangesAndDeletesNeedACurrentRecord)
{
    addPerson("P1", "01000001", "X");
    HLitRecherche("CLISOC", "CODCLI", "ZZZ");
    ASSERT_TRUE(HEnDehors());
    HModifie("CLISOC");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::NoCurrentRecord);
    HSupprime("CLISOC");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::NoCurrentRecord);
    EXPECT_EQ(count("CLISOC"), 1);

    HLitRecherche("CLISOC", "CODCLI", "P1");
    HSupprime("CLISOC");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    HSupprime("CLISOC"); // the deleted record is no longer current
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::NoCurrentRecord);
    EXPECT_EQ(count("CLISOC"), 0);
}

TEST_F(HFTest, ReadOnlyFilterSkipsWritesExceptOnTheWorkTablesAndThePrintOptions)
{
    SOCIETE.clear();
    SOCIETE.setText(societe::NUMCOMMER, "01");
    SOCIETE.setText(societe::NUMSOC, "000001");
    SOCIETE.setText(societe::NOMSOCIETE, "AVANT");
    HAjoute("SOCIETE");
    addPerson("P1", "01000001", "X");
    INTERFA.clear();
    INTERFA.setText(interfa::CODE, "CODE");
    INTERFA.setLongText("avant");
    HAjoute("INTERFA");

    LectureSeule = true;
    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    SOCIETE.setText(societe::NOMSOCIETE, "APRES");
    SOCIETE.setText(societe::NUMSOC, "2");
    HModifie("SOCIETE");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::SkippedReadOnly);
    EXPECT_EQ(SOCIETE.keyText(1), "012     "); // keys rebuilt all the same

    HLitRecherche("INTERFA", "CODINT", "CODE");
    INTERFA.setLongText("apr\xC3\xA8s");
    HModifie(" Interfa ");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    // The study's print options: the choices the wizard hands to its print.
    OPTIMP.clear();
    OPTIMP.setText(optimp::MOTCLEF, "EPAGEGARDE");
    OPTIMP.setText(optimp::SELECTION, "O");
    HAjoute("optimp");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);

    HLitRecherche("CLISOC", "CODCLI", "P1");
    HSupprime("clisoc");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::SkippedReadOnly);
    EXPECT_TRUE(std::all_of(CLISOC.data(), CLISOC.data() + CLISOC.size(), [](uint8_t c) { return c == 0; }));

    HAjoute("SOCIETE");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::SkippedReadOnly);

    LectureSeule = false;
    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "AVANT");
    HLitRecherche("INTERFA", "CODINT", "CODE");
    EXPECT_EQ(INTERFA.longText(), "apr\xC3\xA8s");
    HLitRecherche("OPTIMP", "MOTCLEF", "EPAGEGARDE");
    EXPECT_EQ(OPTIMP.text(optimp::SELECTION), "O");
    EXPECT_EQ(count("CLISOC"), 1);
    EXPECT_EQ(count("SOCIETE"), 1);
}

// The files of a folder with their bytes (the shared-memory index of the
// write-ahead log aside: no data of its own).
std::map<std::string, std::string> filesOf(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(folder))
        if (!f.path().string().ends_with("-shm"))
            files[f.path().filename().string()] = readBytes(f.path());
    return files;
}

// Another process takes the lock of a record (and gives it back).
bool otherProcessLocks(const std::filesystem::path& folder, const char* table, int64_t number);

void addProfession(const std::string& person, const std::string& profession)
{
    PROFCLI.clear();
    PROFCLI.setText(profcli::CODCLI, person);
    PROFCLI.setText(profcli::CODSOC, "01000001");
    PROFCLI.setText(profcli::CODPROF, profession);
    HAjoute("PROFCLI");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
}

// The professions of person P1 and their base pension, as the engine reads them.
std::vector<std::string> professions()
{
    std::vector<std::string> vues;
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", "P1"); !HEnDehors() && PROFCLI.text(profcli::CODCLI) == "P1";
         HLitSuivant("PROFCLI", "CODCLISOCPROF"))
        vues.push_back(PROFCLI.text(profcli::CODPROF) + "="
                       + std::to_string(std::lround(PROFCLI.real(profcli::RetraiteBase, profcli::RBACQUIS))));
    return vues;
}

bool readProfession(const std::string& profession)
{
    const std::string cle = std::string("P1       ") + "01000001" + profession;
    HLitRecherche("PROFCLI", "CODCLISOCPROF", cle);
    return !HEnDehors() && PROFCLI.keyText(1) == cle;
}

// A read-only company computes into private copies of the tables it is
// given: its changes, adds and deletes are read back by its own reads (the
// remembered ones too), a unit rolled back gives the copies back as they
// were, a work table written beside them lands. The file, under either
// journal, and the other connections never see a private row, no file is
// added to the folder; between two units another connection writes to the
// file and another process locks the record changed. Once the copies go,
// the reads see the file's rows again. A writable company's writes land as
// ever.
TEST_F(HFTest, AReadOnlyCompanyComputesIntoPrivateCopiesThatNeverReachTheFile)
{
    TempDir server;
    hfSetSharedFolder(server.path().string());
    for (const std::filesystem::path& folder : {dir.path(), server.path()}) {
        SCOPED_TRACE(folder.string());
        HSubstRep("D:\\DEDEVE", folder.string());
        const std::filesystem::path base = folder / HFFichierBase;
        addProfession("P1", "03000");
        addProfession("P1", "07000");
        addAgreement("CCN", "00100", "Convention A");
        INTERFA.clear();
        INTERFA.setText(interfa::CODE, "AVANT");
        HAjoute("INTERFA");
        ASSERT_TRUE(hfCheckpoint());
        const std::string profcli = rowsOf(base, "PROFCLI");
        const auto fichiers = filesOf(folder);

        MemoLecturesHF memo;
        ASSERT_TRUE(readProfession("03000"));
        LectureSeule = true;
        {
            CopiesPriveesHF copies({"PROFCLI", "RESULTAT"});
            {
                TransactionHF unite;
                ASSERT_TRUE(readProfession("03000"));
                PROFCLI.setReal(profcli::RetraiteBase, 1234, profcli::RBACQUIS);
                HModifie("PROFCLI");
                EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
                addProfession("P1", "08000");
                ASSERT_TRUE(readProfession("07000"));
                HSupprime("PROFCLI");
                EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
                // A table not copied is skipped as before.
                HLitRecherche("INTERFA", "CODINT", "AVANT");
                HSupprime("INTERFA");
                CLISOC.clear();
                CLISOC.setText(clisoc::CODCLI, "P9");
                HAjoute("CLISOC");
                EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::SkippedReadOnly);
                EXPECT_TRUE(unite.valide());
            }
            EXPECT_EQ(professions(), (std::vector<std::string>{"03000=1234", "08000=0"}));
            EXPECT_EQ(rowsOf(base, "PROFCLI"), profcli);
            EXPECT_EQ(count("INTERFA"), 0);
            // No lock is held between two units: another connection writes,
            // another process locks the record changed.
            commitOfAnotherConnection(folder);
            ASSERT_TRUE(readProfession("03000"));
            EXPECT_TRUE(otherProcessLocks(folder, "PROFCLI", HNumEnr()));
            {
                TransactionHF unite;
                ASSERT_TRUE(readProfession("03000"));
                PROFCLI.setReal(profcli::RetraiteBase, 999, profcli::RBACQUIS);
                HModifie("PROFCLI");
                EXPECT_EQ(professions(), (std::vector<std::string>{"03000=999", "08000=0"}));
                unite.annule();
            }
            EXPECT_EQ(professions(), (std::vector<std::string>{"03000=1234", "08000=0"}));
        }
        EXPECT_EQ(professions(), (std::vector<std::string>{"03000=0", "07000=0"}));
        ASSERT_TRUE(readProfession("03000"));
        PROFCLI.setReal(profcli::RetraiteBase, 5, profcli::RBACQUIS);
        HModifie("PROFCLI");
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::SkippedReadOnly);
        EXPECT_EQ(rowsOf(base, "PROFCLI"), profcli);
        EXPECT_EQ(rowsOf(base, "RESULTAT"), "(no such table: RESULTAT)");
        // The other connection's commit aside, the file is as it was.
        EXPECT_EQ(filesOf(folder).size(), fichiers.size());
        for (const auto& [nom, octets] : fichiers) {
            if (nom != HFFichierBase && !nom.ends_with("-wal") && !nom.ends_with("-journal")) {
                EXPECT_TRUE(filesOf(folder)[nom] == octets) << nom;
            }
        }

        // Writable: the copies are not made, the writes land.
        LectureSeule = false;
        {
            CopiesPriveesHF copies({"PROFCLI"});
            ASSERT_TRUE(readProfession("03000"));
            PROFCLI.setReal(profcli::RetraiteBase, 77, profcli::RBACQUIS);
            HModifie("PROFCLI");
            EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
        }
        EXPECT_NE(rowsOf(base, "PROFCLI"), profcli);
        EXPECT_EQ(professions(), (std::vector<std::string>{"03000=77", "07000=0"}));
    }
}

// The file's bytes stay as they were while a read-only company computes
// into its copies and commits: no page of the file, no log.
TEST_F(HFTest, APrivateCopyLeavesTheFileByteForByte)
{
    TempDir server;
    hfSetSharedFolder(server.path().string());
    for (const std::filesystem::path& folder : {dir.path(), server.path()}) {
        SCOPED_TRACE(folder.string());
        HSubstRep("D:\\DEDEVE", folder.string());
        addProfession("P1", "03000");
        ASSERT_TRUE(hfCheckpoint());
        const auto fichiers = filesOf(folder);
        LectureSeule = true;
        {
            CopiesPriveesHF copies({"PROFCLI", "RESULTAT"});
            TransactionHF unite;
            ASSERT_TRUE(readProfession("03000"));
            PROFCLI.setReal(profcli::RetraiteBase, 1234, profcli::RBACQUIS);
            HModifie("PROFCLI");
            addProfession("P1", "08000");
            RESULTAT.clear();
            RESULTAT.setText(resultat::CODSOC, "01000001");
            RESULTAT.setText(resultat::RUBRIQUE, "49001");
            HAjoute("RESULTAT");
            EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
            EXPECT_TRUE(unite.valide());
            HLitRecherche("RESULTAT", "CODCLEF17", "01000001");
            EXPECT_FALSE(HEnDehors());
            EXPECT_TRUE(filesOf(folder) == fichiers);
        }
        EXPECT_TRUE(filesOf(folder) == fichiers);
        HLitRecherche("RESULTAT", "CODCLEF17", "01000001");
        EXPECT_TRUE(HEnDehors());
        LectureSeule = false;
    }
}

// A copy that cannot be made, or that is lost, fails the writes to its
// table, saying why and where, instead of skipping them or writing the file:
// the figures read back would be the file's. The file stays as it was.
TEST_F(HFTest, APrivateCopyNotMadeOrLostFailsItsWrites)
{
    addProfession("P1", "03000");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
    // A table of another shape: its rows cannot be copied.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE RESULTAT (NUMENR INTEGER PRIMARY KEY, AUTRE TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string avant = rowsOf(dir.path() / HFFichierBase, "RESULTAT");
    const std::string profcli = rowsOf(dir.path() / HFFichierBase, "PROFCLI");
    LectureSeule = true;
    {
        CopiesPriveesHF copies({"RESULTAT", "PROFCLI"});
        RESULTAT.clear();
        RESULTAT.setText(resultat::CODSOC, "01000001");
        HAjoute("RESULTAT");
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
        ASSERT_FALSE(gateway.log().empty());
        EXPECT_EQ(gateway.log().back().rfind("ERREUR,Impossible d'ajouter l'enregistrement dans la table RESULTAT du dossier "
                                             "de données « "
                                                 + dir.path().string()
                                                 + " » : la société est en lecture seule et la copie de la table RESULTAT "
                                                   "où vont ses calculs n'a pas pu être faite (",
                                             0),
                  0u)
            << gateway.log().back();
        // The other table was copied.
        ASSERT_TRUE(readProfession("03000"));
        HModifie("PROFCLI");
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        // Its copy lost with the database closed and opened again: the
        // write would reach the file.
        HFTermineCTX();
        ASSERT_TRUE(readProfession("03000"));
        PROFCLI.setReal(profcli::RetraiteBase, 5, profcli::RBACQUIS);
        HModifie("PROFCLI");
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
        EXPECT_TRUE(hfLastError().ends_with("la société est en lecture seule et la copie de la table PROFCLI où vont "
                                            "ses calculs n'existe plus."))
            << hfLastError();
    }
    LectureSeule = false;
    EXPECT_EQ(rowsOf(dir.path() / HFFichierBase, "RESULTAT"), avant);
    EXPECT_EQ(rowsOf(dir.path() / HFFichierBase, "PROFCLI"), profcli);
}

TEST_F(HFTest, SubstitutedNamesSwitchTheFileBehindATable)
{
    addAgreement("CCN", "00001", "standard");
    HFerme("CCN");
    HSubstNom("CCN", "CCN_U");
    addAgreement("CCN", "00001", "utilisateur");
    addAgreement("CCN", "00002", "utilisateur 2");
    EXPECT_EQ(walk("CCN", "CCN", 2), (std::vector<std::string>{"utilisateur", "utilisateur 2"}));
    HFerme("CCN");
    HSubstNom("CCN", "CCN");
    EXPECT_EQ(walk("CCN", "CCN", 2), (std::vector<std::string>{"standard"}));
    EXPECT_EQ(count("CCN_U"), 2);

    HSubstNom("CCN", "x\"; DROP TABLE CCN; --"); // not a file of this table: ignored
    EXPECT_EQ(walk("CCN", "CCN", 2), (std::vector<std::string>{"standard"}));
}

TEST_F(HFTest, RememberedReadsFollowWritesAndRollbacks)
{
    addPerson("P1", "01000001", "MARTIN");
    addPerson("P2", "01000001", "DURAND");
    MemoLecturesHF memo;
    const auto nom = [](const std::string& personne) {
        HLitRecherche("CLISOC", "CODCLISOC", personne);
        return HEnDehors() ? std::string("(aucun)") : CLISOC.text(clisoc::NOM);
    };
    EXPECT_EQ(nom("P1"), "MARTIN");
    EXPECT_EQ(nom("P1"), "MARTIN");
    const int32_t numero = HNumEnr();
    // A walk goes on from the row remembered.
    HLitSuivant("CLISOC", "CODCLISOC");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "DURAND");
    EXPECT_EQ(nom("P1"), "MARTIN");
    EXPECT_EQ(HNumEnr(), numero);
    CLISOC.setText(clisoc::NOM, "MARTIN-DUBOIS");
    HModifie("CLISOC");
    EXPECT_EQ(nom("P1"), "MARTIN-DUBOIS");
    EXPECT_EQ(nom("P3"), "(aucun)");
    addPerson("P3", "01000001", "PETIT");
    EXPECT_EQ(nom("P3"), "PETIT");
    {
        TransactionHF unite;
        nom("P2");
        CLISOC.setText(clisoc::NOM, "DURAND-LEROY");
        HModifie("CLISOC");
        EXPECT_EQ(nom("P2"), "DURAND-LEROY");
        unite.annule();
    }
    EXPECT_EQ(nom("P2"), "DURAND");
}

// Seeks of values between the rows, remembered: each finds the first row at
// or after its value, never a row remembered for a lower value beyond that,
// and a row added in between is found.
TEST_F(HFTest, RememberedSeeksBetweenRowsFindTheNextRow)
{
    addPerson("P1", "01000001", "MARTIN");
    addPerson("P3", "01000001", "DURAND");
    addPerson("P5", "01000001", "PETIT");
    MemoLecturesHF memo;
    const auto nom = [](const std::string& valeur) {
        HLitRecherche("CLISOC", "CODCLISOC", valeur);
        return HEnDehors() ? std::string("(aucun)") : CLISOC.text(clisoc::NOM);
    };
    for (int tour = 0; tour < 2; ++tour) {
        SCOPED_TRACE(tour);
        // A buffer changed since is filled again.
        CLISOC.setText(clisoc::NOM, "AUTRE");
        EXPECT_EQ(nom("P2"), "DURAND");
        EXPECT_EQ(nom("P25"), "DURAND");
        EXPECT_EQ(nom("P3"), "DURAND");
        EXPECT_EQ(nom("P4"), "PETIT");
        EXPECT_EQ(nom("P35"), "PETIT");
        EXPECT_EQ(nom("P6"), "(aucun)");
        EXPECT_EQ(nom("P7"), "(aucun)");
        EXPECT_EQ(nom("P0"), "MARTIN");
    }
    // A walk goes on from a row found between values.
    nom("P25");
    HLitSuivant("CLISOC", "CODCLISOC");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "PETIT");
    addPerson("P4", "01000001", "LEROY");
    addPerson("P8", "01000001", "MOREAU");
    EXPECT_EQ(nom("P35"), "LEROY");
    EXPECT_EQ(nom("P7"), "MOREAU");
    EXPECT_EQ(nom("P25"), "DURAND");
    // A table missing, then created by a write.
    for (int tour = 0; tour < 2; ++tour) {
        HLitPremier("CCN", "CCN");
        EXPECT_TRUE(HEnDehors());
    }
    addAgreement("CCN", "A", "x");
    HLitPremier("CCN", "CCN");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CCN.text(ccn::CCN), "A");
}

// A seek of the key value of a row a walk has just read finds that row,
// unless another row of the same value comes first; a change made meanwhile
// is seen.
TEST_F(HFTest, RememberedWalkRowsAnswerSeeksOfTheirKey)
{
    addPerson("P1", "01000001", "MARTIN");
    addPerson("P2", "01000001", "DURAND");
    addPerson("P1", "01000001", "DOUBLON");
    MemoLecturesHF memo;
    const auto cle = [](const std::string& personne) { return personne + std::string(9 - personne.size(), ' ') + "01000001"; };
    const auto nom = [&](const std::string& personne) {
        HLitRecherche("CLISOC", "CODCLISOC", cle(personne));
        return HEnDehors() ? std::string("(aucun)") : CLISOC.text(clisoc::NOM) + "/" + std::to_string(HNumEnr());
    };
    // The walk by name reads DOUBLON (record 3), then DURAND, then MARTIN.
    HLitPremier("CLISOC", "NOMCLI");
    ASSERT_EQ(CLISOC.text(clisoc::NOM), "DOUBLON");
    EXPECT_EQ(nom("P1"), "MARTIN/1");
    HLitPremier("CLISOC", "NOMCLI");
    HLitSuivant("CLISOC", "NOMCLI");
    ASSERT_EQ(CLISOC.text(clisoc::NOM), "DURAND");
    EXPECT_EQ(nom("P2"), "DURAND/2");
    // The walk goes on from the row found.
    HLitSuivant("CLISOC", "CODCLISOC");
    EXPECT_TRUE(HEnDehors());
    HLit("CLISOC", 2);
    CLISOC.setText(clisoc::NOM, "DURAND-LEROY");
    HModifie("CLISOC");
    CLISOC.clear();
    EXPECT_EQ(nom("P2"), "DURAND-LEROY/2");
    HSupprime("CLISOC");
    EXPECT_EQ(nom("P2"), "(aucun)");
    // Reads by number of rows just walked, one of them changed meanwhile.
    HLitPremier("CLISOC", "NOMCLI");
    HLitSuivant("CLISOC", "NOMCLI");
    ASSERT_EQ(CLISOC.text(clisoc::NOM), "MARTIN");
    HLit("CLISOC", 3);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "DOUBLON");
    CLISOC.setText(clisoc::NOM, "DOUBLE");
    HModifie("CLISOC");
    HLit("CLISOC", 1);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "MARTIN");
    HLit("CLISOC", 3);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "DOUBLE");
    HLit("CLISOC", 2);
    EXPECT_TRUE(HEnDehors());
}

TEST_F(HFTest, RowsReadAgainFromMemoryGiveTheBytesOfTheFile)
{
    addPerson("P1", "01000001", "MARTIN");
    addPerson("P2", "01000001", "DURAND");
    addPerson("P3", "01000001", "LEROY");
    const auto cle = [](const std::string& personne) { return personne + std::string(9 - personne.size(), ' ') + "01000001"; };
    // Each read starts from a buffer full of other bytes (the reserved byte
    // that no read writes included): a read from memory must leave the same
    // bytes as a read from the file.
    const auto lis = [&](bool parCle, int numero) {
        for (size_t i = 0; i < CLISOC.size(); ++i)
            CLISOC.data()[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(numero) * 13 + (parCle ? 1 : 2));
        if (parCle)
            HLitRecherche("CLISOC", "CODCLISOC", cle("P" + std::to_string(numero)));
        else
            HLit("CLISOC", numero);
        return HEnDehors() ? std::vector<uint8_t>() : CLISOC.save();
    };
    std::vector<std::vector<uint8_t>> fichier;
    for (const bool parCle : {true, false})
        for (int n = 1; n <= 3; ++n)
            fichier.push_back(lis(parCle, n));

    std::vector<std::vector<uint8_t>> memoire;
    std::vector<uint8_t> change;
    {
        MemoLecturesHF memo;
        for (HLitPremier("CLISOC", "NOMCLI"); !HEnDehors(); HLitSuivant("CLISOC", "NOMCLI")) { }
        // Twice: rows just walked, then rows remembered by the first reads.
        for (int fois = 0; fois < 2; ++fois)
            for (const bool parCle : {true, false})
                for (int n = 1; n <= 3; ++n)
                    memoire.push_back(lis(parCle, n));
        HLit("CLISOC", 2);
        CLISOC.setText(clisoc::NOM, "DURAND-LEROY");
        HModifie("CLISOC");
        for (HLitPremier("CLISOC", "NOMCLI"); !HEnDehors(); HLitSuivant("CLISOC", "NOMCLI")) { }
        change = lis(true, 2);
        EXPECT_EQ(lis(false, 2), lis(false, 2));
    }
    ASSERT_EQ(memoire.size(), 2 * fichier.size());
    for (size_t i = 0; i < memoire.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(memoire[i].empty());
        EXPECT_EQ(memoire[i], fichier[i % fichier.size()]);
    }
    EXPECT_EQ(change, lis(true, 2));
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "DURAND-LEROY");
}

// Another station (here another connection to the folder's database) changes
// persons while this process reads them from its memory: outside a unit of
// work, the next read of each sees the change, whatever the kind of read.
TEST_F(HFTest, AnotherStationsChangeIsSeenAtTheNextReadOutsideAUnit)
{
    addPerson("P1", "01000001", "MARTIN");
    addPerson("P2", "01000001", "DURAND");
    const TableLayout& layout = *findTableLayout("CLISOC");
    const platform::hf::TableSpec schema = buildTableSpec(layout, "CLISOC");
    size_t colonne = 0;
    for (const FieldLayout& f : layout.fields)
        if (f.kind != FieldKind::KeyArea && f.number < clisoc::NOM)
            ++colonne;
    const auto autreStation = [&](int64_t numero, const std::string& nom) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        const std::string sql = "UPDATE CLISOC SET \"" + schema.columns.at(colonne).name + "\" = ? WHERE NUMENR = ?";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_text(st, 1, nom.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, numero);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
    };
    const auto nom = [](const std::string& personne) {
        HLitRecherche("CLISOC", "CODCLISOC", personne);
        return HEnDehors() ? std::string("(aucun)") : CLISOC.text(clisoc::NOM);
    };

    MemoLecturesHF memo;
    EXPECT_EQ(nom("P1"), "MARTIN");
    const int32_t p1 = HNumEnr();
    EXPECT_EQ(nom("P2"), "DURAND");
    const int32_t p2 = HNumEnr();
    EXPECT_EQ(nom("P1"), "MARTIN"); // answered from memory
    autreStation(p1, "MOREAU");
    EXPECT_EQ(nom("P1"), "MOREAU");
    autreStation(p1, "MOREAU-PETIT");
    HLit("CLISOC", p1);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "MOREAU-PETIT");
    // A walk in progress, then a row it will reach is changed.
    HLitPremier("CLISOC", "CODCLISOC");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "MOREAU-PETIT");
    autreStation(p2, "DURAND-LEROY");
    HLitSuivant("CLISOC", "CODCLISOC");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "DURAND-LEROY");
    EXPECT_EQ(HNumEnr(), p2);
    EXPECT_EQ(nom("P2"), "DURAND-LEROY");
    // This process's own writes are the memory's as before.
    CLISOC.setText(clisoc::NOM, "LEROY");
    HModifie("CLISOC");
    EXPECT_EQ(nom("P2"), "LEROY");
    EXPECT_EQ(nom("P1"), "MOREAU-PETIT");
}

// A mark taken in a unit before its reads tells, once the unit holds the
// folder's write lock, whether another station committed since the mark:
// under both journals (a local folder: WAL; a shared one: rollback journal).
TEST_F(HFTest, AMarkTellsWhetherAnotherStationCommittedBeforeTheUnitsLock)
{
    TempDir partage;
    hfSetSharedFolder(partage.path().string());
    for (const std::filesystem::path& dossier : {dir.path(), partage.path()}) {
        SCOPED_TRACE(dossier.string());
        HSubstRep("D:\\DEDEVE", dossier.string());
        addPerson("P1", "01000001", "MARTIN");
        addPerson("P2", "01000001", "DURAND");
        const auto autreStation = [&](const std::string& nom) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((dossier / HFFichierBase).c_str(), &db), SQLITE_OK);
            sqlite3_busy_timeout(db, 5000);
            const std::string sql = "UPDATE CLISOC SET NOM = '" + nom + "'";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            sqlite3_close(db);
        };
        const auto change = [] {
            HLitRecherche("CLISOC", "CODCLISOC", "P1");
            CLISOC.setReal(clisoc::Salaire, CLISOC.real(clisoc::Salaire) + 1);
            HModifie("CLISOC");
            EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        };

        EXPECT_FALSE(HInchangeDepuis(HMarqueUnite())); // outside a unit
        MarqueUniteHF precedente;
        {
            TransactionHF unite;
            const MarqueUniteHF marque = HMarqueUnite();
            HLitRecherche("CLISOC", "CODCLISOC", "P1");
            EXPECT_FALSE(HInchangeDepuis(marque)); // no lock yet
            change();
            EXPECT_TRUE(HInchangeDepuis(marque));
            change();
            EXPECT_TRUE(HInchangeDepuis(marque));
            EXPECT_TRUE(HInchangeDepuis(HMarqueUnite())); // the lock held already
            precedente = marque;
            ASSERT_TRUE(unite.valide());
        }
        EXPECT_FALSE(HInchangeDepuis(precedente));
        {
            TransactionHF unite;
            EXPECT_FALSE(HInchangeDepuis(precedente)); // another unit's
            const MarqueUniteHF marque = HMarqueUnite();
            HLitRecherche("CLISOC", "CODCLISOC", "P1");
            autreStation("MOREAU");
            change();
            EXPECT_FALSE(HInchangeDepuis(marque));
            ASSERT_TRUE(unite.valide());
        }
        {
            // A walk begun before the mark reads on after it: what it reads
            // then is the file as of the mark at least.
            HLitPremier("CLISOC", "CODCLISOC");
            ASSERT_EQ(CLISOC.text(clisoc::CODCLI), "P1");
            TransactionHF unite;
            autreStation("PETIT");
            const MarqueUniteHF marque = HMarqueUnite();
            HLitSuivant("CLISOC", "CODCLISOC");
            EXPECT_EQ(CLISOC.text(clisoc::NOM), "PETIT");
            change();
            EXPECT_TRUE(HInchangeDepuis(marque));
            HTransactionDebut();
            HTransactionAnnule();
            EXPECT_TRUE(HInchangeDepuis(marque)); // an inner unit that wrote nothing
            HTransactionDebut();
            change();
            HTransactionAnnule();
            EXPECT_FALSE(HInchangeDepuis(marque)); // the unit will roll back
        }
    }
}

// A mark of some fields of a table tells whether a read of them could give
// anything else since: reads and writes of other fields or tables leave it;
// a write of one of the fields, a whole record, an add, a delete, a
// creation, a rollback, another connection's commit, a new connection or
// another folder end it.
TEST_F(HFTest, AMarkOfSomeFieldsTellsWhetherAReadOfThemCouldGiveOtherValues)
{
    TempDir partage;
    hfSetSharedFolder(partage.path().string());
    const auto marque = [] { return HMarqueRubriques("CLISOC", {clisoc::NOM, clisoc::AgeMiseRetraite}); };
    const auto lit = [](const std::string& personne) {
        HLitRecherche("CLISOC", "CODCLISOC", personne);
        return HNumEnr();
    };
    std::filesystem::path dossier;
    const auto autreConnexion = [&] { commitOfAnotherConnection(dossier); };
    struct Cas {
        const char* quoi;
        std::function<void()> fait;
        bool inchangee;
    };
    const std::vector<Cas> cas = {
        {"reads and walks", [&] {
             lit("P1");
             for (HLitPremier("CLISOC", "CODSOC"); !HEnDehors(); HLitSuivant("CLISOC", "CODSOC")) { }
             HParcourtRubriques("CLISOC", "CODSOC", "01000001", {clisoc::NOM}, [](int32_t) { return true; });
         },
         true},
        {"another table", [&] { addAgreement("CCN", "00200", "Convention B"); }, true},
        {"another field by itself", [&] {
             const int32_t n = lit("P1");
             CLISOC.setText(clisoc::CodeConvention, "02000");
             HModifieRubriques("CLISOC", n, {clisoc::CodeConvention});
         },
         true},
        {"another field of a record the memory holds", [&] {
             MemoLecturesHF memo;
             lit("P1");
             CLISOC.setText(clisoc::CodeConvention, "03000");
             HModifie("CLISOC");
         },
         true},
        {"a record the memory holds, unchanged", [&] {
             MemoLecturesHF memo;
             lit("P2");
             HModifie("CLISOC");
         },
         true},
        {"a unit that writes nothing", [&] {
             TransactionHF unite;
             lit("P2");
             EXPECT_TRUE(unite.valide());
         },
         true},
        {"a write refused while read-only", [&] {
             LectureSeule = true;
             const int32_t n = lit("P1");
             CLISOC.setInteger(clisoc::AgeMiseRetraite, 61);
             HModifieRubriques("CLISOC", n, {clisoc::AgeMiseRetraite});
             LectureSeule = false;
         },
         true},
        {"one of the fields by itself", [&] {
             const int32_t n = lit("P1");
             CLISOC.setInteger(clisoc::AgeMiseRetraite, 62);
             HModifieRubriques("CLISOC", n, {clisoc::AgeMiseRetraite});
         },
         false},
        {"one of the fields of a record the memory holds", [&] {
             MemoLecturesHF memo;
             lit("P2");
             CLISOC.setText(clisoc::NOM, "LEROY");
             HModifie("CLISOC");
         },
         false},
        {"a whole record", [&] {
             lit("P2");
             HModifie("CLISOC");
         },
         false},
        {"an add", [&] { addPerson("P3", "01000001", "PETIT"); }, false},
        {"a delete", [&] {
             lit("P3");
             HSupprime("CLISOC");
         },
         false},
        {"a creation", [&] { HCreationSiInexistant("CLISOC"); }, false},
        {"a unit rolled back", [&] {
             TransactionHF unite;
             addAgreement("CCN", "00300", "Convention C");
             unite.annule();
         },
         false},
        {"another connection's commit", autreConnexion, false},
        {"the file closed and opened again", [] { HFTermineCTX(); }, false},
    };
    // Under both journals (a local folder: WAL; a shared one: rollback journal).
    for (const std::filesystem::path& d : {partage.path(), dir.path()}) {
        dossier = d;
        fillFolder(dossier);
        for (const Cas& c : cas) {
            SCOPED_TRACE(dossier.string() + ": " + c.quoi);
            const MarqueRubriquesHF m = marque();
            EXPECT_TRUE(HRubriquesInchangees(m));
            c.fait();
            EXPECT_EQ(HRubriquesInchangees(m), c.inchangee);
            EXPECT_TRUE(HRubriquesInchangees(marque()));
        }
    }

    // Another folder; the mark's again.
    const MarqueRubriquesHF m = marque();
    TempDir autre;
    HSubstRep("D:\\DEDEVE", autre.path().string());
    EXPECT_FALSE(HRubriquesInchangees(m));
    HSubstRep("D:\\DEDEVE", dir.path().string());
    EXPECT_TRUE(HRubriquesInchangees(m));
    // In a unit: until its first write to the folder the mark tells, then
    // nothing is known until the unit ends; its own commit is no change.
    {
        TransactionHF unite;
        const MarqueRubriquesHF avant = marque();
        EXPECT_TRUE(HRubriquesInchangees(avant));
        addAgreement("CCN", "00400", "Convention D");
        EXPECT_FALSE(HRubriquesInchangees(avant));
        EXPECT_FALSE(HRubriquesInchangees(marque()));
        ASSERT_TRUE(unite.valide());
        EXPECT_TRUE(HRubriquesInchangees(avant));
    }
    EXPECT_FALSE(HRubriquesInchangees(HMarqueRubriques("CLISOC", {1000})));
    EXPECT_FALSE(HRubriquesInchangees(MarqueRubriquesHF{}));
}

// A mark of the whole folder tells whether any read there could give
// anything else since: reads, walks and a unit that writes nothing leave it;
// any write of this process (of any table, in any folder, landed or not), a
// creation, a rollback, another connection's commit, the file opened again,
// a physical name substituted, another folder or an open unit end it.
TEST_F(HFTest, AMarkOfTheFolderTellsWhetherAnyReadCouldGiveOtherValues)
{
    TempDir partage;
    hfSetSharedFolder(partage.path().string());
    std::filesystem::path dossier;
    const auto autreConnexion = [&] { commitOfAnotherConnection(dossier); };
    struct Cas {
        const char* quoi;
        std::function<void()> fait;
        bool inchange;
        bool hormisEcritures; // unchanged but for this process's landed writes
    };
    const std::vector<Cas> cas = {
        {"reads and walks", [] {
             MemoLecturesHF memo;
             HLitRecherche("CLISOC", "CODCLISOC", "P1");
             for (HLitPremier("CCN", "CCN"); !HEnDehors(); HLitSuivant("CCN", "CCN")) { }
             HParcourtRubriques("CLISOC", "CODSOC", "01000001", {clisoc::NOM}, [](int32_t) { return true; });
         },
         true, true},
        {"a unit that writes nothing", [] {
             TransactionHF unite;
             HLitRecherche("CLISOC", "CODCLISOC", "P2");
             EXPECT_TRUE(unite.valide());
         },
         true, true},
        {"a write refused while read-only", [] {
             LectureSeule = true;
             HLitRecherche("CLISOC", "CODCLISOC", "P1");
             HModifie("CLISOC");
             LectureSeule = false;
         },
         true, true},
        {"a record written as it was", [] {
             HLitRecherche("CLISOC", "CODCLISOC", "P1");
             HModifie("CLISOC");
         },
         false, true},
        {"a field by itself", [] {
             HLitRecherche("CLISOC", "CODCLISOC", "P2");
             CLISOC.setInteger(clisoc::AgeMiseRetraite, 63);
             HModifieRubriques("CLISOC", HNumEnr(), {clisoc::AgeMiseRetraite});
         },
         false, true},
        {"an add", [] { addAgreement("CCN", "00200", "Convention B"); }, false, true},
        {"a creation", [] { HCreationSiInexistant("CLISOC"); }, false, true},
        {"a unit rolled back", [] {
             TransactionHF unite;
             addAgreement("CCN", "00300", "Convention C");
             unite.annule();
         },
         false, false},
        {"a write in another folder", [&] {
             TempDir autre;
             HSubstRep("D:\\DEDEVE", autre.path().string());
             addAgreement("CCN", "00900", "Ailleurs");
             HSubstRep("D:\\DEDEVE", dossier.string());
         },
         false, true},
        {"another connection's commit", autreConnexion, false, false},
        {"the file closed and opened again", [] { HFTermineCTX(); }, false, false},
    };
    // Under both journals (a local folder: WAL; a shared one: rollback journal).
    for (const std::filesystem::path& d : {partage.path(), dir.path()}) {
        dossier = d;
        fillFolder(dossier);
        for (const Cas& c : cas) {
            SCOPED_TRACE(dossier.string() + ": " + c.quoi);
            const MarqueDossierHF m = HMarqueDossier();
            EXPECT_TRUE(HDossierInchange(m));
            c.fait();
            EXPECT_EQ(HDossierInchange(m), c.inchange);
            EXPECT_EQ(HDossierInchangeHormisEcritures(m), c.hormisEcritures);
            EXPECT_TRUE(HDossierInchange(HMarqueDossier()));
        }
    }

    // Another folder; the mark's again. A physical name substituted; put back.
    const MarqueDossierHF m = HMarqueDossier();
    TempDir autre;
    HSubstRep("D:\\DEDEVE", autre.path().string());
    EXPECT_FALSE(HDossierInchange(m));
    HSubstRep("D:\\DEDEVE", dir.path().string());
    EXPECT_TRUE(HDossierInchange(m));
    HSubstNom("CCN", "CCN_U");
    EXPECT_FALSE(HDossierInchange(m));
    EXPECT_FALSE(HDossierInchangeHormisEcritures(m));
    HSubstNom("CCN", "CCN");
    EXPECT_TRUE(HDossierInchange(m));
    // In a unit: never unchanged, nor a mark taken there; its own commit is a
    // change.
    {
        TransactionHF unite;
        EXPECT_FALSE(HDossierInchange(m));
        EXPECT_FALSE(HDossierInchange(HMarqueDossier()));
        addAgreement("CCN", "00400", "Convention D");
        EXPECT_FALSE(HDossierInchangeHormisEcritures(m));
        ASSERT_TRUE(unite.valide());
    }
    EXPECT_FALSE(HDossierInchange(m));
    EXPECT_TRUE(HDossierInchangeHormisEcritures(m));
    EXPECT_FALSE(HDossierInchange(MarqueDossierHF{}));

    // Writes to tables set aside, or to another folder, do not count then;
    // any other write, a rollback or another connection's commit does.
    const MarqueDossierHF sauf = HMarqueDossier();
    addAgreement("CCN", "00500", "Convention E");
    {
        TempDir ailleurs;
        HSubstRep("D:\\DEDEVE", ailleurs.path().string());
        addPerson("P9", "01000009", "AILLEURS");
        HSubstRep("D:\\DEDEVE", dir.path().string());
    }
    EXPECT_FALSE(HDossierInchange(sauf));
    EXPECT_TRUE(HDossierInchange(sauf, {"CCN"}));
    EXPECT_FALSE(HDossierInchange(sauf, {"CLISOC"}));
    {
        TransactionHF unite;
        addAgreement("CCN", "00600", "Convention F");
        unite.annule();
    }
    EXPECT_FALSE(HDossierInchange(sauf, {"CCN"}));
    const MarqueDossierHF sauf2 = HMarqueDossier();
    addPerson("P4", "01000001", "PETIT");
    EXPECT_FALSE(HDossierInchange(sauf2, {"CCN"}));
    const MarqueDossierHF sauf3 = HMarqueDossier();
    dossier = dir.path();
    autreConnexion();
    EXPECT_FALSE(HDossierInchange(sauf3, {"CCN"}));
}

// A change of a record the memory holds writes only the columns that differ
// from it: the file ends as the whole-row write leaves it, for changes by key,
// by walk, of a key, of a record changed just before, and for none; a column
// this process left alone keeps what another station wrote meanwhile.
TEST_F(HFTest, AChangeUnderTheMemoryLeavesTheFileAsTheWholeRowWriteDoes)
{
    const auto contenu = [&] { return clisocRows(); };
    const auto modifie = [] {
        HModifie("CLISOC");
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    };
    const auto scenario = [&] {
        HCreation("CLISOC");
        for (const char* p : {"P1", "P2", "P3", "P4"})
            addPerson(p, "01000001", std::string("NOM ") + p);
        HLitRecherche("CLISOC", "CODCLISOC", "P1");
        CLISOC.setText(clisoc::NOM, "MARTIN");
        CLISOC.setText(clisoc::CODCLI, "P9"); // a key
        modifie();
        HLitRecherche("CLISOC", "CODCLISOC", "P9");
        CLISOC.setReal(clisoc::Salaire, 2345.5);
        modifie();
        CLISOC.setInteger(clisoc::AgeMiseRetraite, int16_t{65}); // the record just written
        modifie();
        HLitRecherche("CLISOC", "CODCLISOC", "P2");
        modifie(); // nothing changed
        TransactionHF unite;
        for (HLitPremier("CLISOC", "NOMCLI"); !HEnDehors(); HLitSuivant("CLISOC", "NOMCLI"))
            if (CLISOC.text(clisoc::CODCLI) == "P3") {
                CLISOC.setText(clisoc::NOM, "AAA"); // its place in the walk's key
                CLISOC.setReal(clisoc::Salaire, -0.0);
                modifie();
            }
        EXPECT_TRUE(unite.valide());
    };
    scenario();
    const std::string entier = contenu();
    {
        MemoLecturesHF memo;
        scenario();
    }
    EXPECT_EQ(contenu(), entier);
    HLitRecherche("CLISOC", "CODCLISOC", "P9");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "MARTIN");
    EXPECT_EQ(walk("CLISOC", "NOMCLI", clisoc::CODCLI), (std::vector<std::string>{"P3", "P9", "P2", "P4"}));

    // Another station writes the first name of P4 between this process's read
    // and its change of the name: only the memory's write leaves it.
    const auto prenomAilleurs = [&](int64_t numero) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
        const TableLayout& layout = *findTableLayout("CLISOC");
        const platform::hf::TableSpec schema = buildTableSpec(layout, "CLISOC");
        size_t colonne = 0;
        for (const FieldLayout& f : layout.fields)
            if (f.kind != FieldKind::KeyArea && f.number < clisoc::PRENOM)
                ++colonne;
        const std::string sql = "UPDATE CLISOC SET \"" + schema.columns.at(colonne).name + "\" = 'JEANNE' WHERE NUMENR = "
            + std::to_string(numero);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    for (const bool memoire : {false, true}) {
        std::optional<MemoLecturesHF> memo;
        if (memoire)
            memo.emplace();
        HLitRecherche("CLISOC", "CODCLISOC", "P4");
        prenomAilleurs(HNumEnr());
        CLISOC.setText(clisoc::NOM, memoire ? "AVEC" : "SANS");
        modifie();
        memo.reset();
        HLitRecherche("CLISOC", "CODCLISOC", "P4");
        EXPECT_EQ(CLISOC.text(clisoc::NOM), memoire ? "AVEC" : "SANS");
        EXPECT_EQ(CLISOC.text(clisoc::PRENOM), memoire ? "JEANNE" : "") << memoire;
    }
}

TEST_F(HFTest, AFieldsWriteLeavesTheFileAsTheWholeRowWriteDoes)
{
    const auto contenu = [&] { return clisocRows(); };
    const std::vector<int> champs{clisoc::AgeMiseRetraite, clisoc::MARQUE, clisoc::Ville, clisoc::TauxProgression,
                                  clisoc::Montants1};
    // Every person of the company walked by its key, in one unit; each but
    // P3 gets new values in those fields, written whole or as the fields
    // alone (the buffer then holding something else), during the walk.
    const auto scenario = [&](bool rubriques) {
        HCreation("CLISOC");
        for (const char* p : {"P1", "P2", "P3", "P4"}) {
            addPerson(p, "01000001", std::string("NOM ") + p);
            CLISOC.setText(clisoc::Ville, "Orléans");
            CLISOC.setReal(clisoc::Salaire, 1234.5);
            CLISOC.setReal(clisoc::Montants1, -0.0, 2);
            HModifie("CLISOC");
        }
        addPerson("P5", "01000002", "AUTRE");
        std::vector<std::string> vus;
        int16_t age = 60;
        TransactionHF unite;
        for (HLitRecherche("CLISOC", "CODSOC", "01000001"); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == "01000001";
             HLitSuivant("CLISOC", "CODSOC")) {
            vus.push_back(CLISOC.text(clisoc::CODCLI));
            if (vus.back() == "P3")
                continue;
            const int32_t numero = HNumEnr();
            const std::vector<uint8_t> lu = CLISOC.save();
            if (rubriques)
                CLISOC.clear();
            CLISOC.setInteger(clisoc::AgeMiseRetraite, ++age);
            CLISOC.setText(clisoc::MARQUE, "E");
            CLISOC.setText(clisoc::Ville, "Évry " + std::to_string(age));
            CLISOC.setReal(clisoc::TauxProgression, 0.015);
            // A field holding several values is written whole.
            CLISOC.setReal(clisoc::Montants1, -0.0, 2);
            CLISOC.setReal(clisoc::Montants1, 1e300, 3); // not a float: kept as its bytes
            if (rubriques)
                HModifieRubriques("CLISOC", numero, champs);
            else
                HModifie("CLISOC");
            EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
            CLISOC.restore(lu);
        }
        EXPECT_TRUE(unite.valide());
        EXPECT_EQ(vus, (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    };
    scenario(false);
    const std::string entier = contenu();
    scenario(true);
    EXPECT_EQ(contenu(), entier);
    {
        MemoLecturesHF memo;
        HLitRecherche("CLISOC", "CODCLISOC", "P2");
        scenario(true);
        // The memory does not answer with the row as it was before the write.
        HLitRecherche("CLISOC", "CODCLISOC", "P2");
        EXPECT_EQ(CLISOC.text(clisoc::Ville), "Évry 62");
    }
    EXPECT_EQ(contenu(), entier);

    // Refused, the file unchanged: a field a key is made from (the code, the
    // name of the name key), a record that is not there; in a unit, the
    // failure undoes the unit.
    HLitRecherche("CLISOC", "CODCLISOC", "P1");
    const int32_t p1 = HNumEnr();
    struct Refus {
        int champ;
        int32_t numero;
        const char* message;
    };
    for (const Refus& r : {Refus{clisoc::CODCLI, p1, "la rubrique 1 ne peut pas être écrite seule."},
                           Refus{clisoc::NOM, p1, "la rubrique 53 ne peut pas être écrite seule."},
                           Refus{clisoc::MARQUE, 999, "l'enregistrement n'existe plus."}}) {
        SCOPED_TRACE(r.message);
        {
            TransactionHF unite;
            CLISOC.setText(clisoc::Ville, "AVANT");
            HModifie("CLISOC");
            CLISOC.setText(clisoc::CODCLI, "P7");
            CLISOC.setText(clisoc::NOM, "ZORRO");
            CLISOC.setText(clisoc::MARQUE, "X");
            HModifieRubriques("CLISOC", r.numero, {clisoc::MARQUE, r.champ});
            EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
            EXPECT_FALSE(unite.valide());
        }
        ASSERT_FALSE(gateway.log().empty());
        EXPECT_EQ(gateway.log().back().rfind("ERREUR,Impossible de modifier l'enregistrement dans la table CLISOC du dossier de "
                                             "données « "
                                                 + dir.path().string() + " » : ",
                                             0),
                  0u)
            << gateway.log().back();
        EXPECT_NE(gateway.log().back().find(r.message), std::string::npos) << gateway.log().back();
        EXPECT_EQ(contenu(), entier);
        HLitRecherche("CLISOC", "CODCLISOC", "P1");
    }
    LectureSeule = true;
    HModifieRubriques("CLISOC", p1, champs);
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::SkippedReadOnly);
    LectureSeule = false;
    EXPECT_EQ(contenu(), entier);
}

// A read of some fields finds the records of the full read, in its order, and
// leaves in the buffer the bytes the full read leaves in those fields and in
// the key texts; the table's position is left alone.
TEST_F(HFTest, AReadOfSomeFieldsGivesWhatTheFullReadGivesOfThem)
{
    const std::vector<int> rubriques = {clisoc::CODCLI, clisoc::CODSOC, clisoc::NOM, clisoc::PRENOM,
                                        clisoc::CATEGORIE, clisoc::DateNaiss, clisoc::AnneesAnterieures,
                                        clisoc::AgeMiseRetraite, clisoc::Salaire, clisoc::CodeConvention};
    struct Personne {
        const char* code;
        const char* societe;
        const char* nom;
        double salaire;
        int16_t age, cotisees;
    };
    const Personne personnes[] = {
        {"B2", "01000001", "Bernard", 31000.5, 65, 3},
        {"a1", "01000001", "Élodie d'Arcy", 0, 0, 0},
        {"A1", "01000001", "", -12.25, 67, 40},
        {" 77", "01000001", "Blancs devant", 1e6, 62, -1},
        {"B2", "01000001", "Jumeau", 2, 70, 2},
        {"Z9", "01000002", "Autre société", 5, 60, 1},
        {"C3", "01000000", "Société avant", 7, 61, 4},
    };
    for (const Personne& p : personnes) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, p.code);
        CLISOC.setText(clisoc::CODSOC, p.societe);
        CLISOC.setText(clisoc::NOM, p.nom);
        CLISOC.setText(clisoc::PRENOM, "Jean-Édouard");
        CLISOC.setText(clisoc::CATEGORIE, "2");
        CLISOC.setText(clisoc::DateNaiss, "19650412");
        CLISOC.setText(clisoc::CodeConvention, "00047");
        CLISOC.setReal(clisoc::Salaire, p.salaire);
        CLISOC.setInteger(clisoc::AgeMiseRetraite, p.age);
        CLISOC.setInteger(clisoc::AnneesAnterieures, p.cotisees, clisoc::NbCotisee);
        CLISOC.setInteger(clisoc::AnneesAnterieures, static_cast<int16_t>(p.cotisees + 1), clisoc::NbAnciennete);
        HAjoute("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    const TableLayout& t = *findTableLayout("CLISOC");
    RecordBuffer& b = *recordBuffer("CLISOC");
    struct Lu {
        int32_t numero;
        std::vector<uint8_t> octets;
        bool operator==(const Lu&) const = default;
    };
    const auto champsDe = [&](int32_t numero) {
        Lu l{numero, {}};
        for (const int r : rubriques) {
            const FieldLayout& f = *t.field(r);
            l.octets.insert(l.octets.end(), b.data() + f.offset, b.data() + f.offset + f.size);
        }
        return l;
    };
    const auto cles = [&] {
        std::string c;
        for (int k = 1; k <= 3; ++k)
            c += b.keyText(k);
        return c;
    };
    const auto lu = [&](int32_t numero) {
        Lu l = champsDe(numero);
        const std::string c = cles();
        l.octets.insert(l.octets.end(), c.begin(), c.end());
        return l;
    };
    const auto brouille = [&] {
        for (size_t i = 0; i < b.size(); ++i)
            b.data()[i] = static_cast<uint8_t>(i * 7 + 3);
    };
    for (const std::string depart : {"", "01000001", "01000002", "9"}) {
        SCOPED_TRACE(depart);
        std::vector<Lu> complet, partiel, champs, sansCles;
        for (HLitRecherche("CLISOC", "CODSOCCLI", depart); !HEnDehors(); HLitSuivant("CLISOC", "CODSOCCLI")) {
            complet.push_back(lu(HNumEnr()));
            champs.push_back(champsDe(HNumEnr()));
        }
        brouille();
        EXPECT_TRUE(HParcourtRubriques("CLISOC", "CODSOCCLI", depart, rubriques, [&](int32_t numero) {
            partiel.push_back(lu(numero));
            brouille();
            return true;
        }));
        EXPECT_EQ(partiel, complet);
        // Without the key texts: the same fields, the key texts left as they were.
        brouille();
        const std::string brouillees = cles();
        EXPECT_TRUE(HParcourtRubriques(
            "CLISOC", "CODSOCCLI", depart, rubriques,
            [&](int32_t numero) {
                sansCles.push_back(champsDe(numero));
                EXPECT_EQ(cles(), brouillees);
                return true;
            },
            false));
        EXPECT_EQ(sansCles, champs);
    }
    // Stopped by the reader; the position of a walk in progress stays.
    HLitRecherche("CLISOC", "CODSOCCLI", "01000001");
    const int32_t premier = HNumEnr();
    HLitSuivant("CLISOC", "CODSOCCLI");
    const int32_t second = HNumEnr();
    HLitSuivant("CLISOC", "CODSOCCLI");
    const int32_t troisieme = HNumEnr();
    HLitRecherche("CLISOC", "CODSOCCLI", "01000001");
    int lus = 0;
    EXPECT_TRUE(HParcourtRubriques("CLISOC", "CODSOCCLI", "", rubriques, [&](int32_t) { return ++lus < 2; }));
    EXPECT_EQ(lus, 2);
    EXPECT_EQ(HNumEnr(), premier);
    HLitSuivant("CLISOC", "CODSOCCLI");
    EXPECT_EQ(HNumEnr(), second);
    HLitRubriques("CLISOC", premier, rubriques);
    HLitSuivant("CLISOC", "CODSOCCLI");
    EXPECT_EQ(HNumEnr(), troisieme);

    // Then positioned: buffer, outcome and next record as the walk of whole
    // records that stops on the same record, or runs out, leaves them.
    struct Laisse {
        std::vector<uint8_t> octets;
        bool enDehors;
        int32_t numero;
        bool suivantEnDehors = false;
        int32_t suivant = 0;
        bool operator==(const Laisse&) const = default;
    };
    const auto laisse = [&] {
        Laisse l{CLISOC.save(), HEnDehors(), HNumEnr()};
        HLitSuivant("CLISOC", "CODSOCCLI");
        l.suivantEnDehors = HEnDehors();
        l.suivant = HNumEnr();
        return l;
    };
    for (const std::string depart : {"", "01000001", "01000002", "9"}) {
        for (int acceptes = 0; acceptes <= 8; ++acceptes) {
            SCOPED_TRACE(depart + ", " + std::to_string(acceptes) + " accepted");
            HLit("CLISOC", 4);
            brouille();
            HLitRecherche("CLISOC", "CODSOCCLI", depart);
            for (int n = 0; n < acceptes && !HEnDehors(); ++n)
                HLitSuivant("CLISOC", "CODSOCCLI");
            const Laisse complet = laisse();
            HLit("CLISOC", 4);
            brouille();
            int n = 0;
            EXPECT_TRUE(HParcourtRubriquesPuisPositionne("CLISOC", "CODSOCCLI", depart, rubriques,
                                                         [&](int32_t) { return n++ < acceptes; }));
            EXPECT_TRUE(laisse() == complet);
        }
    }

    // By number: the fields of HLit; a record gone is not there.
    for (int32_t numero = 1; numero <= 7; ++numero) {
        SCOPED_TRACE(numero);
        HLit("CLISOC", numero);
        ASSERT_FALSE(HEnDehors());
        const Lu complet = lu(numero);
        brouille();
        HLitRubriques("CLISOC", numero, rubriques);
        EXPECT_FALSE(HEnDehors());
        EXPECT_EQ(lu(numero), complet);
    }
    HLit("CLISOC", 3);
    HSupprime("CLISOC");
    HLitRubriques("CLISOC", 3, rubriques);
    EXPECT_TRUE(HEnDehors());
    HLitRubriques("CLISOC", 2, rubriques);
    EXPECT_FALSE(HEnDehors());

    // The columns of the fields, found in one pass, are valueIndex's.
    for (const TableLayout& table : catalogueTables()) {
        std::vector<int> champs;
        for (int n = 0; n <= static_cast<int>(table.fields.size()) + 1; ++n)
            champs.push_back(n);
        std::vector<int> un;
        for (const int n : champs)
            un.push_back(valueIndex(table, n));
        EXPECT_EQ(valueIndexes(table, champs), un) << table.name;
    }
}

TEST_F(HFTest, RecordNumbersAreStableAndRestartWithANewFile)
{
    for (const char* code : {"A", "B", "C"})
        addAgreement("CCN", code, "x");
    EXPECT_EQ(HNumEnr(), 3);
    HLitRecherche("CCN", "CCN", "B");
    EXPECT_EQ(HNumEnr(), 2);
    HSupprime("CCN");
    addAgreement("CCN", "D", "x");
    EXPECT_EQ(HNumEnr(), 4);
    HLit("CCN", 3);
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CCN.text(ccn::CCN), "C");
    HLit("CCN", 2);
    EXPECT_TRUE(HEnDehors());

    HCreation("CCN");
    HLitPremier("CCN", "CCN");
    EXPECT_TRUE(HEnDehors());
    addAgreement("CCN", "E", "x");
    EXPECT_EQ(HNumEnr(), 1);
}

TEST_F(HFTest, StoresBuffersByteExact)
{
    // Random bytes in every described field of every table come back
    // unchanged through the stored row.
    std::mt19937 random(42);
    for (const TableLayout& t : catalogueTables()) {
        SCOPED_TRACE(t.name);
        RecordBuffer& b = *recordBuffer(t.name);
        for (const FieldLayout& f : t.fields)
            if (f.kind != FieldKind::KeyArea)
                for (int i = 0; i < f.size; ++i)
                    b.data()[f.offset + i] = static_cast<uint8_t>(random());
        platform::hf::Row row;
        packRow(t, b, row);
        const std::vector<uint8_t> before = b.save();
        b.clear();
        unpackRow(t, row, b);
        for (const FieldLayout& f : t.fields) {
            if (f.kind == FieldKind::KeyArea)
                continue;
            ASSERT_TRUE(std::equal(b.data() + f.offset, b.data() + f.offset + f.size, before.data() + f.offset))
                << "field " << f.number;
        }
    }

    // Through the database, with ordinary values.
    SOCIETE.clear();
    SOCIETE.setText(societe::NUMCOMMER, "01");
    SOCIETE.setText(societe::NUMSOC, "000007");
    SOCIETE.setText(societe::NOMSOCIETE, "Soci\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
    SOCIETE.setText(societe::OBJET, "ligne 2", 2);
    SOCIETE.setReal(societe::CAPITAL, -0.0);
    SOCIETE.setReal(societe::CAPLIB, 12.5);
    SOCIETE.setReal(societe::VALECO, 0.1);
    SOCIETE.setInteger(societe::NBDIR, -7, 3);
    SOCIETE.setInteger(69, 1234);
    HAjoute("SOCIETE");
    const std::vector<uint8_t> written = SOCIETE.save();
    SOCIETE.clear();
    HLitRecherche("SOCIETE", "CODSOC", "01000007");
    EXPECT_EQ(SOCIETE.save(), written);
}

// The pack of a change against the row the memory holds gives the row and
// the changed columns of the plain pack, whatever the bytes: plain ASCII
// texts (compared without packing) beside texts with a NUL, a length past
// the capacity or bytes after the text, accented texts, arrays, -0 and NaN.
TEST_F(HFTest, APackAgainstTheHeldRowGivesThePlainPack)
{
    namespace hf = platform::hf;
    const auto same = [](const hf::Value& a, const hf::Value& b) {
        return a.type == b.type && a.integer == b.integer && std::memcmp(&a.real, &b.real, sizeof a.real) == 0
            && a.bytes == b.bytes;
    };
    std::mt19937 random(7);
    const auto fill = [&](const TableLayout& t, RecordBuffer& b, int share) {
        for (const FieldLayout& f : t.fields) {
            if (f.kind == FieldKind::KeyArea || static_cast<int>(random() % 100) >= share)
                continue;
            uint8_t* p = b.data() + f.offset;
            const auto size = static_cast<size_t>(f.size);
            switch (random() % 6) {
            case 0: // random bytes
                for (size_t i = 0; i < size; ++i)
                    p[i] = static_cast<uint8_t>(random());
                break;
            case 1: // -0 or NaN
                if (f.kind == FieldKind::Real && size >= 4) {
                    const float x = random() % 2 ? -0.0f : std::nanf("");
                    std::memcpy(p, &x, 4);
                }
                break;
            default: { // a text: ASCII, now and then a NUL, an accent, a long length or a byte after it
                std::memset(p, 0, size);
                const size_t n = random() % size;
                p[0] = static_cast<uint8_t>(random() % 10 == 0 ? size + random() % 3 : n);
                for (size_t i = 1; i <= n; ++i)
                    p[i] = static_cast<uint8_t>('A' + random() % 26);
                if (n > 0 && random() % 8 == 0)
                    p[1 + random() % n] = random() % 2 ? 0 : 0xE9;
                if (n + 1 < size && random() % 8 == 0)
                    p[size - 1] = 1;
                break;
            }
            }
        }
    };
    int changes = 0, unchanged = 0;
    // A row packed again, of every table in turn, packs as a fresh one.
    hf::Row reused;
    for (const TableLayout& t : catalogueTables()) {
        SCOPED_TRACE(t.name);
        RecordBuffer& b = *recordBuffer(t.name);
        for (int round = 0; round < 12; ++round) {
            b.clear();
            fill(t, b, 100);
            hf::Row held;
            packRow(t, b, held);
            fill(t, b, round % 3 == 0 ? 0 : 10 * round);
            hf::Row plain, row;
            packRow(t, b, plain);
            packRow(t, b, reused);
            ASSERT_EQ(reused.values.size(), plain.values.size());
            for (size_t i = 0; i < plain.values.size(); ++i)
                ASSERT_TRUE(same(reused.values[i], plain.values[i]) && reused.values[i].integer == plain.values[i].integer
                            && std::memcmp(&reused.values[i].real, &plain.values[i].real, sizeof(double)) == 0
                            && reused.values[i].bytes == plain.values[i].bytes)
                    << "column " << i;
            EXPECT_EQ(reused.keys, plain.keys);
            std::vector<bool> changed;
            packRowFrom(t, b, held, row, changed);
            ASSERT_EQ(row.values.size(), plain.values.size());
            ASSERT_EQ(changed.size(), plain.values.size() + plain.keys.size());
            for (size_t i = 0; i < plain.values.size(); ++i) {
                ASSERT_TRUE(same(row.values[i], plain.values[i])) << "column " << i;
                ASSERT_EQ(changed[i], !same(plain.values[i], held.values[i])) << "column " << i;
                (changed[i] ? changes : unchanged) += 1;
            }
            EXPECT_EQ(row.keys, plain.keys);
            for (size_t k = 0; k < plain.keys.size(); ++k)
                EXPECT_EQ(changed[plain.values.size() + k], plain.keys[k] != held.keys[k]);
        }
        // A held row of another shape: the plain pack, no column marked.
        hf::Row held, row, plain;
        packRow(t, b, held);
        held.values.pop_back();
        std::vector<bool> changed{true};
        packRowFrom(t, b, held, row, changed);
        packRow(t, b, plain);
        EXPECT_TRUE(changed.empty());
        ASSERT_EQ(row.values.size(), plain.values.size());
        for (size_t i = 0; i < plain.values.size(); ++i)
            EXPECT_TRUE(same(row.values[i], plain.values[i]));
    }
    EXPECT_GT(changes, 1000);
    EXPECT_GT(unchanged, 1000);
}

// A text field of plain ASCII packs, without being decoded, to what its
// decoding and writing again give: the text when the bytes come back the
// same, else a blob. Cases beside it: a NUL, an accent, a length past the
// capacity, a byte after the text, an empty text, random bytes.
TEST_F(HFTest, APlainTextPacksAsItsDecodingDoes)
{
    namespace hf = platform::hf;
    const auto decodingPack = [](const FieldLayout& f, const uint8_t* p) {
        const std::string raw(reinterpret_cast<const char*>(p), static_cast<size_t>(f.size));
        const std::string decoded = readBufferText(p, f.size - 1);
        std::string canonical(raw.size(), '\0');
        writeBufferText(reinterpret_cast<uint8_t*>(canonical.data()), f.size - 1, decoded);
        return canonical == raw ? hf::Value::ofText(decoded) : hf::Value::ofBlob(raw);
    };
    std::mt19937 random(11);
    int texts = 0, blobs = 0;
    for (const TableLayout& t : catalogueTables()) {
        SCOPED_TRACE(t.name);
        RecordBuffer& b = *recordBuffer(t.name);
        for (const FieldLayout& f : t.fields) {
            if (f.kind != FieldKind::Text || f.textSlot || f.size <= 1)
                continue;
            uint8_t* p = b.data() + f.offset;
            const auto size = static_cast<size_t>(f.size);
            for (int kind = 0; kind < 7; ++kind) {
                std::memset(p, 0, size);
                const size_t n = kind == 5 ? 0 : random() % size;
                p[0] = static_cast<uint8_t>(n);
                for (size_t i = 1; i <= n; ++i)
                    p[i] = static_cast<uint8_t>(' ' + random() % 95);
                if (kind == 1 && n > 0)
                    p[1 + random() % n] = 0;
                if (kind == 2 && n > 0)
                    p[1 + random() % n] = 0xE9;
                if (kind == 3)
                    p[0] = static_cast<uint8_t>(size + random() % 3);
                if (kind == 4 && n + 1 < size)
                    p[1 + n + random() % (size - 1 - n)] = 'x';
                if (kind == 6)
                    for (size_t i = 0; i < size; ++i)
                        p[i] = static_cast<uint8_t>(random());
                const hf::Value packed = packField(t, b, f.number), expected = decodingPack(f, p);
                ASSERT_EQ(packed.type, expected.type) << "field " << f.number << " case " << kind;
                ASSERT_EQ(packed.bytes, expected.bytes) << "field " << f.number << " case " << kind;
                (packed.type == hf::Value::Type::Text ? texts : blobs) += 1;
            }
        }
    }
    EXPECT_GT(texts, 500);
    EXPECT_GT(blobs, 500);
}

// A failed write names the table and the folder; a database that cannot be
// opened is said once, whole, in a box: its advice is longer than the error
// line keeps.
TEST_F(HFTest, FailuresShowOneClearMessage)
{
    std::vector<std::string> boites;
    setMessageBoxResponder([&boites](const std::string& titre, const std::string& message, uint16_t) {
        boites.push_back(titre + "|" + message);
        return 1;
    });
    HAjoute("TABLEINCONNUE");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
    ASSERT_FALSE(gateway.log().empty());
    EXPECT_EQ(gateway.log().back(), "ERREUR,Impossible d'ajouter l'enregistrement dans la table TABLEINCONNUE du dossier de données « " + dir.path().string() + " » : table inconnue.");

    HLitRecherche("TABLEINCONNUE", "CLE", "x");
    EXPECT_TRUE(HEnDehors());
    HLitRecherche("CCN", "CLEINCONNUE", "x");
    EXPECT_TRUE(HEnDehors());

    // A damaged database file: one message, reads find nothing.
    TempDir broken;
    {
        std::ofstream out(broken.path() / HFFichierBase, std::ios::binary);
        out << std::string(8192, 'x');
    }
    HSubstRep("D:\\DEDEVE", broken.path().string());
    const size_t before = gateway.log().size();
    HLitPremier("CCN", "CCN");
    EXPECT_TRUE(HEnDehors());
    HLitRecherche("CLISOC", "CODCLI", "A");
    EXPECT_TRUE(HEnDehors());
    EXPECT_EQ(gateway.log().size(), before);
    ASSERT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
    EXPECT_EQ(boites[0].rfind("Erreur|Le fichier de données " + (broken.path() / HFFichierBase).string()
                                  + " ne peut pas être ouvert : le fichier de données est endommagé ou illisible. Pour réparer",
                              0),
              0u)
        << boites[0];
    EXPECT_TRUE(boites[0].ends_with("en cas de doute, contactez le service technique.")) << boites[0];
    CCN.setText(ccn::CCN, "A");
    HAjoute("CCN");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Failed);
    EXPECT_EQ(gateway.log().size(), before + 1);
    EXPECT_EQ(gateway.log().back().rfind("ERREUR,Impossible d'ajouter l'enregistrement dans la table CCN du dossier de données « "
                                             + broken.path().string() + " » : ",
                                         0),
              0u)
        << gateway.log().back();
    EXPECT_EQ(boites.size(), 1u);
    setMessageBoxResponder({});
}

TEST_F(HFTest, InitialisationDescribesTheTablesAndOpensTheCatalogue)
{
    EXPECT_TRUE(InitContexteHF());
    EXPECT_NE(ContexteHF, 0);
    EXPECT_EQ(gateway.log(), (std::vector<std::string>{"HFCTX"}));
}

} // namespace

namespace {

// Another process trying one record lock of the data folder; true if it got it.
bool otherProcessLocks(const std::filesystem::path& folder, const char* table, int64_t number)
{
    int result[2];
    if (::pipe(result) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::hf::RecordLocks locks(folder / HFFichierVerrous);
        const char taken = locks.tryLock(table, number) ? '1' : '0';
        (void)!::write(result[1], &taken, 1);
        ::_exit(0);
    }
    char c = 0;
    const bool read = ::read(result[0], &c, 1) == 1;
    ::waitpid(pid, nullptr, 0);
    ::close(result[0]);
    ::close(result[1]);
    return read && c == '1';
}

// Another process holding one record lock until killed.
pid_t otherProcessHolds(const std::filesystem::path& folder, const char* table, int64_t number)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::hf::RecordLocks locks(folder / HFFichierVerrous);
        const char taken = locks.tryLock(table, number) ? '1' : '0';
        (void)!::write(ready[1], &taken, 1);
        for (;;)
            ::pause();
    }
    char c = 0;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return c == '1' ? pid : -1;
}

TEST_F(HFTest, LockedReadsSeeRecordsHeldByAnotherProcess)
{
    BLOCAGES.clear();
    BLOCAGES.setText(blocages::CODSOC, "01000001");
    HAjoute("BLOCAGES");
    const int32_t number = HNumEnr();

    const pid_t holder = otherProcessHolds(dir.path(), "BLOCAGES", number);
    ASSERT_GT(holder, 0);
    BLOCAGES.clear();
    BLOCAGES.setText(2, "inchang\xC3\xA9");
    HLitRechercheBloque("BLOCAGES", "CODSOC", "01000001");
    EXPECT_TRUE(HDejaBloque());
    EXPECT_EQ(BLOCAGES.text(blocages::CODSOC), ""); // buffer left unfilled
    EXPECT_EQ(BLOCAGES.text(2), "inchang\xC3\xA9");
    HModifie("BLOCAGES");
    EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::NoCurrentRecord);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);

    HLitRechercheBloque("BLOCAGES", "CODSOC", "01000001");
    EXPECT_FALSE(HDejaBloque());
    EXPECT_EQ(BLOCAGES.text(blocages::CODSOC), "01000001");
    EXPECT_FALSE(otherProcessLocks(dir.path(), "BLOCAGES", number));
    HFerme("BLOCAGES"); // closing the table releases its locks
    EXPECT_TRUE(otherProcessLocks(dir.path(), "BLOCAGES", number));
}

TEST_F(HFTest, TheStationLockOutlivesClosingTheTables)
{
    REPFIC.clear();
    REPFIC.setText(1, "station");
    HAjoute("REPFIC");
    ASSERT_EQ(HNumEnr(), 1);
    HLitBloque("REPFIC", 1);
    ASSERT_FALSE(HEnDehors());
    ASSERT_FALSE(HDejaBloque());
    HFerme("");
    HFerme("REPFIC");
    EXPECT_FALSE(otherProcessLocks(dir.path(), "REPFIC", 1));
}

} // namespace

namespace {

std::vector<std::string> columnsOf(const std::filesystem::path& file, const std::string& table)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> names;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
}

// A data folder of an earlier version, whose columns were "<TABLE>_<n>" but
// for the search fields, is renamed when its tables open and reads the same
// records; new tables take the fields' names.
TEST_F(HFTest, AFolderOfAnEarlierVersionTakesTheFieldNamesAndReadsTheSame)
{
    const auto file = dir.path() / HFFichierBase;
    std::vector<uint8_t> written;
    {
        std::string error;
        auto store = platform::hf::openSqliteStore(file, false, error);
        ASSERT_TRUE(store) << error;
        const TableLayout& t = CLISOC.layout();
        platform::hf::TableSpec earlier = buildTableSpec(t, "CLISOC");
        size_t column = 0;
        for (const FieldLayout& f : t.fields)
            if (f.kind != FieldKind::KeyArea) {
                const bool searchField = std::any_of(t.searchKeys.begin(), t.searchKeys.end(),
                                                     [&](const SearchKey& k) { return k.field == f.number; });
                if (!searchField)
                    earlier.columns[column].name = "CLISOC_" + std::to_string(f.number);
                ++column;
            }
        ASSERT_TRUE(store->prepareTable(earlier, true, error)) << error;
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, "000000001");
        CLISOC.setText(clisoc::CODSOC, "01000007");
        CLISOC.setText(clisoc::NOM, "Dupr\xC3\xA9");
        CLISOC.setText(clisoc::DateNaiss, "19700401");
        CLISOC.setReal(clisoc::Salaire, 31000.5);
        CLISOC.setInteger(clisoc::AnneesAnterieures, 12, clisoc::NbAnciennete);
        TraiteEnreg("CLISOC", "HAJOUTE", false);
        written = CLISOC.save();
        platform::hf::Row row;
        packRow(t, CLISOC, row);
        int64_t number = 0;
        ASSERT_TRUE(store->insert(earlier, row, number, error)) << error;
    }
    ASSERT_EQ(columnsOf(file, "CLISOC")[62], "CLISOC_62");

    CLISOC.clear();
    HLitRecherche("CLISOC", "CODCLISOC", "000000001");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CLISOC.save(), written);
    const std::vector<std::string> columns = columnsOf(file, "CLISOC");
    ASSERT_EQ(columns.size(), 1 + 86 + 5u); // record number, fields, key columns
    EXPECT_EQ(columns[1], "CODCLI");
    EXPECT_EQ(columns[53], "NOM");
    EXPECT_EQ(columns[62], "DateNaiss");
    EXPECT_EQ(columns[9], "CLISOC_9");
    EXPECT_EQ(columns[87], "CLE_CODSOC");
    CLISOC.clear();
    HLitRecherche("CLISOC", "NOMCLI", "DUPRE");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CLISOC.text(clisoc::DateNaiss), "19700401");

    addAgreement("CCN", "00001", "Convention");
    EXPECT_EQ(columnsOf(file, "CCN"), (std::vector<std::string>{"NUMENR", "CCN", "LIBLONG", "IDCC", "OptionsConvention", "MARQUE", "ORIGINE", "CCN_7", "CCN_8", "CLE_CCN", "CLE_LIBLONG", "CLE_IDCC"}));
}

TEST_F(HFTest, DataFoldersAreWrittenTheWindowsWay)
{
    std::filesystem::create_directories(dir.path() / "Donnees");
    CurrentFolderGuard guard(dir.path() / "PROG");
    HSubstRep("D:\\DEDEVE", "..\\DONNEES\\");
    EXPECT_EQ(hfDataFolder(), (dir.path() / "Donnees").string());
    addAgreement("CCN", "00001", "x");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Donnees" / HFFichierBase));
    HSubstRep("D:\\DEDEVE", "?");
    HLitPremier("CCN", "CCN");
    EXPECT_TRUE(HEnDehors());
}

} // namespace

namespace {

std::string journalMode(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return mode;
}

TEST_F(HFTest, ASharedFolderTakesWritesFromSeveralProcesses)
{
    addAgreement("CCN", "LOCAL", "x");
    EXPECT_EQ(journalMode(dir.path() / HFFichierBase), "wal");

    TempDir server;
    hfSetSharedFolder(server.path().string());
    const pid_t child = ::fork();
    if (child == 0) {
        HSubstRep("D:\\DEDEVE", server.path().string());
        int failures = 0;
        for (int i = 0; i < 40; ++i) {
            CCN.clear();
            CCN.setText(ccn::CCN, "C" + std::to_string(1000 + i));
            HAjoute("CCN");
            failures += hfLastWriteStatus() != HFWriteStatus::Done;
        }
        ::_exit(failures);
    }
    HSubstRep("D:\\DEDEVE", server.path().string());
    for (int i = 0; i < 40; ++i) {
        CCN.clear();
        CCN.setText(ccn::CCN, "P" + std::to_string(1000 + i));
        HAjoute("CCN");
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(walk("CCN", "CCN", 1).size(), 80u);
    EXPECT_EQ(journalMode(server.path() / HFFichierBase), "delete");
}

} // namespace

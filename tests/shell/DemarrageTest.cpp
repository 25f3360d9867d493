/*
 * Checks how adviser passwords are stored and compared, and how the version label follows from the
 * program file's date. The password tests map D:\DEDEVE to a temporary folder, so the database
 * lands there. Two of them then close the tables and search the raw database bytes for the clear
 * text, which reading the fields alone wouldn't reveal.
 */
#include "shell/Demarrage.h"

#include "services/dossier/MotDePasseConseiller.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Returns the bytes unchanged. A file that can't be opened gives an empty string, so a write-ahead
// log that isn't there adds nothing to the search.
std::string contenu(const fs::path& fichier)
{
    std::ifstream in(fichier, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MotDePasse : public ::testing::Test {
protected:
    TempDir dossier;
    GatewayRecorder passerelle;

    void SetUp() override { HSubstRep("D:\\DEDEVE", dossier.path().string()); }
    // The tables are closed before the mapping is dropped. The temporary folder is a member, so it
    // is still there at this point and goes with the fixture.
    void TearDown() override
    {
        HFerme("");
        HSubstRep("D:\\DEDEVE", "?");
    }
};

TEST_F(MotDePasse, ComparesUpperCasedWithoutTrailingBlanks)
{
    EXPECT_FALSE(MotDePasseConseillerDefini("01"));
    // An adviser without a password isn't let in by an empty one.
    EXPECT_FALSE(VerifieMotDePasseConseiller("01", ""));
    ASSERT_TRUE(EnregistreMotDePasseConseiller("01", "Lyon69"));
    EXPECT_TRUE(MotDePasseConseillerDefini("01"));
    EXPECT_FALSE(MotDePasseConseillerDefini("02"));
    for (const char* bon : {"Lyon69", "LYON69", "lyon69  "})
        EXPECT_TRUE(VerifieMotDePasseConseiller("01", bon)) << bon;
    // Trailing blanks are ignored but a leading one counts, and one character fewer or more is
    // refused.
    for (const char* mauvais : {"", "Lyon6", " Lyon69", "Lyon690"})
        EXPECT_FALSE(VerifieMotDePasseConseiller("01", mauvais)) << mauvais;
    EXPECT_FALSE(VerifieMotDePasseConseiller("02", "Lyon69"));

    // A blank password removes it.
    ASSERT_TRUE(EnregistreMotDePasseConseiller("01", "   "));
    EXPECT_FALSE(MotDePasseConseillerDefini("01"));
}

TEST_F(MotDePasse, KeepsOnlyASaltedDigest)
{
    ASSERT_TRUE(EnregistreMotDePasseConseiller("01", "Secret"));
    ASSERT_TRUE(EnregistreMotDePasseConseiller("02", "Secret"));
    ASSERT_TRUE(EnregistreMotDePasseConseiller("03", "Secret"));
    // Closing comes before the raw read so that the files hold what was written. The log is read
    // as well, because SQLite can keep recent pages there.
    HFerme("");
    const std::string base = contenu(dossier.path() / "tables.db") + contenu(dossier.path() / "tables.db-wal");
    for (const char* clair : {"Secret", "SECRET", "secret"})
        EXPECT_EQ(base.find(clair), std::string::npos) << clair;

    // Same password, different salts and digests.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dossier.path() / "tables.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(DISTINCT SEL), COUNT(DISTINCT EMPREINTE), MIN(LENGTH(SEL)) FROM CONSEILLER_MDP",
                                 -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // Three advisers share one password, so fewer than three distinct salts or digests would mean
    // that equal passwords can be recognised.
    EXPECT_EQ(sqlite3_column_int(s, 0), 3);
    EXPECT_EQ(sqlite3_column_int(s, 1), 3);
    EXPECT_GE(sqlite3_column_int(s, 2), 16);
    sqlite3_finalize(s);
    sqlite3_close(db);
    EXPECT_TRUE(VerifieMotDePasseConseiller("02", "secret"));
}

TEST_F(MotDePasse, TakesAClearPasswordOutOfTheAdviserRow)
{
    // Puts a clear password straight into the adviser row, without going through the password
    // functions.
    HRaz("UTILISAT");
    UTILISAT.setText(utilisat::NUMCOMMER, "01");
    UTILISAT.setText(utilisat::MotDePasse, "Ancien");
    HAjoute("UTILISAT");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);

    HLitRecherche("UTILISAT", "NUMCOMMER", "01");
    // Works on the current UTILISAT row, so the read above has to come first. HModifie then writes
    // the row back with its password field emptied.
    ASSERT_TRUE(RetireMotDePasseEnClair());
    HModifie("UTILISAT");
    EffaceAnciensMotsDePasse();
    EXPECT_FALSE(RetireMotDePasseEnClair()); // nothing left to take

    HLitRecherche("UTILISAT", "NUMCOMMER", "01");
    EXPECT_EQ(UTILISAT.text(utilisat::MotDePasse), "");
    EXPECT_TRUE(VerifieMotDePasseConseiller("01", "ANCIEN"));
    HFerme("");
    HFTermineCTX();
    // An emptied field isn't proof enough: SQLite can leave old content in unused parts of its
    // file until it is overwritten.
    const std::string base = contenu(dossier.path() / "tables.db") + contenu(dossier.path() / "tables.db-wal");
    EXPECT_EQ(base.find("Ancien"), std::string::npos);
}

TEST(Demarrage, VersionLabelFromTheProgramFileDate)
{
    TempDir dossier;
    const fs::path programme = dossier.path() / "ORVANE.EXE";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // QFile opens it. setFileTime needs the file open.
    std::ofstream(programme) << "x";
    QFile f(QString::fromStdString(programme.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 3, 7), QTime(12, 0)), QFileDevice::FileModificationTime));
    f.close();

    std::string libelle, date;
    LibelleVersionFichier(programme, libelle, date);
    EXPECT_EQ(libelle, "Version du 07-03-2025");
    EXPECT_EQ(date, "20250307");

    // Both strings still hold the earlier results, so this also shows that a missing file
    // overwrites them: a default label and an empty date.
    LibelleVersionFichier(dossier.path() / "absent.exe", libelle, date);
    EXPECT_EQ(libelle, "Version 5");
    EXPECT_EQ(date, "");
}

} // namespace

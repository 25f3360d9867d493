#include "FauxDocuments.h"

#include "platform/page/PageCanvas.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/ClassesImpression.h"
#include "print/EcrituresImpression.h"
#include "print/Grapheur.h"
#include "print/TFORM_imp.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using platform::page::PageRecorder;

namespace {

// The agreements another connection sees in the data folder.
int64_t conventions(const std::filesystem::path& dossier)
{
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2((dossier / HFFichierBase).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM CCN", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

void ajouteConventions(const std::string& debut, int n)
{
    for (int i = 0; i < n; ++i) {
        CCN.clear();
        CCN.setText(ccn::CCN, debut + std::to_string(i));
        CCN.setText(ccn::LIBLONG, std::string(200, 'L'));
        HAjoute("CCN");
    }
}

// A print whose data folder is a small file system of its own, filled but
// for a few pages before each print.
class EcrituresImpressionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistreClasseImpression<FauxDocument>("TIMP833");
        chapitresFaux()["IW833"] = {{"Synthèse", 2}};
        appelsFaux().clear();
        installeSortiesApercu(std::make_unique<SortiesRendues>(rendus));
        setMessageBoxResponder([this](const std::string& titre, const std::string& message, uint16_t) {
            messages.push_back(titre + "|" + message);
            return 1;
        });
        ajouteConventions("AVANT", 1);
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        ASSERT_TRUE(hfCheckpoint());
        avant = conventions(limite.path());
    }
    void TearDown() override
    {
        setMessageBoxResponder({});
        installeSortiesApercu(nullptr);
        installWindowRuntime(nullptr);
    }
    void script(const std::string& texte)
    {
        installWindowRuntime(std::make_unique<ScriptedRuntime>(parseWindowScript(texte, dir.path() / "session.txt"),
                                                               dir.path() / "windows"));
    }
    // The message of a stop for want of room in the data folder.
    void verifieArret(const std::string& quoi)
    {
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        const std::string debut = "Erreur|L'impression est arrêtée : impossible d'enregistrer " + quoi
            + " dans le dossier de données « " + hfDataFolder() + " » : ";
        EXPECT_EQ(messages[0].rfind(debut, 0), 0u) << messages[0];
        const std::string cause = limite.toutLeDossier() ? "le disque est plein" : "le fichier de données ne peut plus grandir";
        EXPECT_NE(messages[0].find(debut + cause
                                   + ". Rien n'a été imprimé et les données n'ont pas été modifiées. Libérez de la "
                                     "place sur ce disque, puis relancez l'impression."),
                  std::string::npos)
            << messages[0];
        EXPECT_EQ(hfTransactionProfondeur(), 0);
        EXPECT_EQ(conventions(limite.path()), avant);
    }

    TempDir dir;
    DossierLimite limite{64 << 20};
    DataFolder donnees{limite.path()};
    std::vector<PageRecorder> rendus;
    std::vector<std::string> messages;
    int64_t avant = 0;
};

// The fill's writes meet the full folder after some of them landed in the
// file: the print stops before any page is drawn or output, with one message
// naming the folder, its writes are all undone, and the next print, with
// room again, writes and prints whole.
TEST_F(EcrituresImpressionTest, AFillThatFillsTheDataFolderPrintsNothingAndWritesNothing)
{
    const auto remplit = [](const std::string& cle) {
        AjouteImpression("IW833", cle, "");
        // More than the cache of the database holds: some pages reach the
        // file before the folder is full.
        ajouteConventions("IMP", 4000);
    };
    for (const unsigned long long reste : {0ULL, 64ULL << 10, 512ULL << 10}) {
        SCOPED_TRACE(reste);
        messages.clear();
        rendus.clear();
        limite.remplit(reste);
        script("preview print\npreview close\n");
        {
            EcrituresImpression ecritures;
            ASSERT_TRUE(ecritures.ecrites());
            EXPECT_NO_THROW(Visualiser(ecritures.remplissage(remplit), "K"));
        }
        EXPECT_TRUE(rendus.empty());
        EXPECT_FALSE(FormeApercu()->isVisible());
        verifieArret("les calculs de l'impression");
        limite.libere();
    }

    messages.clear();
    script("preview print\npreview close\n");
    {
        EcrituresImpression ecritures;
        Visualiser(ecritures.remplissage(remplit), "K");
    }
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    ASSERT_EQ(rendus.size(), 1u);
    EXPECT_EQ(rendus[0].document().pages.size(), 2u);
    EXPECT_EQ(conventions(limite.path()), avant + 4000);
}

// The preparation before the preview meets the full folder: the print says
// it once and opens no preview; its writes are undone.
TEST_F(EcrituresImpressionTest, APreparationThatFillsTheDataFolderIsSaidOnceAndUndone)
{
    limite.remplit();
    {
        EcrituresImpression ecritures;
        ajouteConventions("PREP", 4000);
        ASSERT_FALSE(ecritures.ecrites());
        EXPECT_TRUE(messages.empty());
        ecritures.signale();
    }
    verifieArret("les calculs de l'impression");
}

// A chart of the preparation that finds no room in the work folder (on the
// data folder's disk here) stops the print as a data write would: one
// message, no more charts, the unit undone. The message names what failed
// first: the work folder when the charts did, the data folder when a data
// write had failed before.
TEST_F(EcrituresImpressionTest, APreparationWhoseChartFindsNoRoomIsSaidOnceAndUndone)
{
    const std::string travail = RepertoireTravail;
    const std::filesystem::path dossierTravail = limite.path() / "travail";
    std::filesystem::create_directories(dossierTravail);
    RepertoireTravail = dossierTravail.string() + "/";
    setGrapherProgram("/bin/true");
    const auto graphe = [] {
        Grapheur("INIT", "!", false, 90, 120);
        Grapheur("#PARAMETRES", "TYPEGRAPHE=2", false, 90, 120);
        Grapheur("#VALEURS", "#1 10", false, 90, 120);
        Grapheur("FIN", "!", false, 90, 120);
    };
    for (const bool donneesDabord : {false, true}) {
        SCOPED_TRACE(donneesDabord);
        messages.clear();
        {
            EcrituresImpression ecritures;
            // Kept in the unit's cache: the file has not seen them yet.
            ajouteConventions("AVANT", 5);
            limite.remplit();
            if (donneesDabord) {
                ajouteConventions("PREP", 4000);
                EXPECT_FALSE(ecritures.ecrites());
            }
            graphe();
            graphe();
            EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
            ASSERT_FALSE(ecritures.ecrites());
            ecritures.signale();
        }
        if (donneesDabord) {
            verifieArret("les calculs de l'impression");
        } else {
            const std::string cause = limite.toutLeDossier() ? "le disque est plein" : "le fichier dépasse la taille permise";
            EXPECT_EQ(messages, std::vector<std::string>{"Erreur|L'impression est arrêtée : impossible d'enregistrer les "
                                                         "graphiques de l'impression dans le dossier de travail « "
                                                         + dossierTravail.string() + " » : " + cause + ". Rien n'a été imprimé et les données n'ont pas été "
                                                                                                       "modifiées. Libérez de la place sur ce disque, puis "
                                                                                                       "relancez l'impression."});
            EXPECT_EQ(hfTransactionProfondeur(), 0);
            EXPECT_EQ(conventions(limite.path()), avant);
        }
        limite.libere();
    }
    setGrapherProgram({});
    RepertoireTravail = travail;
}

// The print's writes land, but the folder is left without room to fold
// their log into the file: the print goes on whole, and one box says that
// the data are in tables.db together with tables.db-wal; the file alone is
// left as it was, and the log is folded in once there is room.
TEST_F(EcrituresImpressionTest, APrintWhoseLogCannotBeFoldedPrintsWholeAndSaysItOnce)
{
    if (!limite.toutLeDossier())
        GTEST_SKIP() << "the data folder needs a small file system of its own (mounted as root)";
    const std::string fichier = readBytes(limite.path() / HFFichierBase);
    const auto remplit = [this](const std::string& cle) {
        AjouteImpression("IW833", cle, "");
        ajouteConventions("IMP", 25000);
        // In the log already, long enough for the commit to fold it: the
        // commit needs about one page more.
        ASSERT_TRUE(HTransactionEcrit());
        ASSERT_GE(std::filesystem::file_size(limite.path() / (std::string(HFFichierBase) + "-wal")), 1000u * 4096u);
        limite.remplit(64 << 10);
    };
    script("preview print\npreview close\n");
    {
        EcrituresImpression ecritures;
        Visualiser(ecritures.remplissage(remplit), "K");
    }
    ASSERT_EQ(rendus.size(), 1u);
    EXPECT_EQ(rendus[0].document().pages.size(), 2u);
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0].rfind("Erreur|Le dossier de données « " + hfDataFolder() + " » est plein : ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("en sécurité dans le fichier tables.db accompagné du fichier tables.db-wal"), std::string::npos);
    EXPECT_TRUE(readBytes(limite.path() / HFFichierBase) == fichier);
    EXPECT_EQ(conventions(limite.path()), avant + 25000); // read with the log

    limite.libere();
    EXPECT_TRUE(hfCheckpoint());
    EXPECT_EQ(std::filesystem::file_size(limite.path() / (std::string(HFFichierBase) + "-wal")), 0u);
    EXPECT_EQ(conventions(limite.path()), avant + 25000);
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace

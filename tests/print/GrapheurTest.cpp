#include "print/Grapheur.h"

#include "GrapheurTestSupport.h"
#include "platform/chart/Metafile.h"
#include "platform/process/ChildProcess.h"
#include "platform/process/TexteErreur.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST_F(GrapheurTest, ExternalModeWritesOneLinePerCommandBetweenInitAndEnd)
{
    setGrapherProgram((dir.path() / "absent" / "grapheur").string());
    Grapheur("INIT", "!", false, 90, 120);
    Grapheur("#PARAMETRES", "TYPEGRAPHE=2", false, 90, 120);
    Grapheur("#VALEURS", "#1 10", false, 90, 120);
    Grapheur("#SERIES", "#1 L'été", false, 90, 120);
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(readBytes(fichierCommandes()),
              "'#PARAMETRES','TYPEGRAPHE=2'\r\n'#VALEURS','#1 10'\r\n'#SERIES','#1 L'\xE9t\xE9'\r\n");

    Grapheur("FIN", "!", false, 90, 120);
    EXPECT_EQ(messages, std::vector<std::string>{"Erreur sur lancement du grapheur"});
    EXPECT_EQ(lignes(readBytes(fichierCommandes())).size(), 3u); // "FIN" is not written

    Grapheur("INIT", "!", false, 90, 120); // a new chart empties the file
    EXPECT_EQ(readBytes(fichierCommandes()), "");
}

// A grapher that never answers is ended after the time limit and the person
// is told why no chart came; the next chart waits again.
TEST_F(GrapheurTest, AGrapherThatDoesNotAnswerIsEndedAndReported)
{
    const fs::path muet = dir.path() / "muet.sh";
    std::ofstream(muet) << "#!/bin/sh\nexec sleep 300\n";
    fs::permissions(muet, fs::perms::owner_all);
    setGrapherProgram(muet.string());
    setGrapherTimeLimit(std::chrono::milliseconds(300));
    for (int essai = 1; essai <= 2; ++essai) {
        SCOPED_TRACE(essai);
        messages.clear();
        Grapheur("INIT", "!", false, 90, 120);
        Grapheur("#PARAMETRES", "TYPEGRAPHE=2", false, 90, 120);
        Grapheur("FIN", "!", false, 90, 120);
        EXPECT_EQ(messages, std::vector<std::string>{"Le grapheur n'a pas répondu en 1 seconde : il a été arrêté et le "
                                                     "graphique n'a pas été produit."});
    }
    EXPECT_TRUE(runningChildren().empty());

    // A grapher that ends within the limit is not cut short.
    setGrapherProgram("/bin/true");
    setGrapherTimeLimit(std::chrono::seconds(90));
    messages.clear();
    Grapheur("INIT", "!", false, 90, 120);
    Grapheur("FIN", "!", false, 90, 120);
    EXPECT_TRUE(messages.empty());
}

TEST_F(GrapheurTest, UnwritableCommandFileIsReportedNotThrown)
{
    RepertoireTravail = (dir.path() / "absent").string() + "/";
    Grapheur("INIT", "!", false, 90, 120);
    Grapheur("#PARAMETRES", "TYPEGRAPHE=2", false, 90, 120);
    EXPECT_EQ(messages, (std::vector<std::string>{"Problème sur exécution du grapheur !", "Problème sur exécution du grapheur !"}));
}

TEST_F(GrapheurTest, InProcessModeSavesTheChartUnderItsName)
{
    const std::string nom = (dir.path() / "PYRAMIDE").string();
    Grapheur("INIT", "!", true, 90, 120);
    Grapheur("#PARAMETRES", "NOMGRAPHE=" + nom, true, 90, 120);
    Grapheur("#PARAMETRES", "TYPEGRAPHE=2", true, 90, 120);
    Grapheur("#VALEURS", "#1 10", true, 90, 120);
    Grapheur("#VALEURS", "#1 20", true, 90, 120);
    Grapheur("FIN", "!", true, 90, 120);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(NomGraphe, nom);
    EXPECT_TRUE(MetafileWindows::valide(MetafileWindows::charge(nom + ".wmf").octets()));
    EXPECT_EQ(DescripteurDernierGraphe(),
              (std::vector<std::string>{"INIT=!", "#PARAMETRES=NOMGRAPHE=" + nom, "#PARAMETRES=TYPEGRAPHE=2",
                                        "#VALEURS=#1 10", "#VALEURS=#1 20", "FIN=!"}));

    // Everything after the first "=" names the chart.
    Grapheur("INIT", "!", true, 90, 120);
    Grapheur("#PARAMETRES", "CLE=NOMGRAPHE=" + nom + "2", true, 90, 120);
    EXPECT_EQ(NomGraphe, "NOMGRAPHE=" + nom + "2");
}

TEST_F(GrapheurTest, InProcessSaveFailureIsReported)
{
    Grapheur("INIT", "!", true, 90, 120);
    Grapheur("#PARAMETRES", "NOMGRAPHE=" + (dir.path() / "absent" / "G").string(), true, 90, 120);
    Grapheur("#PARAMETRES", "TYPEGRAPHE=2", true, 90, 120);
    Grapheur("#VALEURS", "#1 10", true, 90, 120);
    Grapheur("FIN", "!", true, 90, 120); // the folder does not exist: the save fails
    EXPECT_EQ(messages, std::vector<std::string>{"Problème sur exécution du grapheur !"});
}

TEST(CommandesGrapheur, ReadsLinesBackAndRefusesMalformedOnes)
{
    std::vector<std::string> descripteur;
    std::string erreur;
    ASSERT_TRUE(LitCommandesGrapheur("'#PARAMETRES','TYPEGRAPHE=2'\r\n'#SERIES','#1 L'\xE9t\xE9'\r\n\r\n",
                                     descripteur, erreur))
        << erreur;
    EXPECT_EQ(descripteur, (std::vector<std::string>{"#PARAMETRES=TYPEGRAPHE=2", "#SERIES=#1 L'été"}));
    EXPECT_EQ(LigneCommandeGrapheur("#VALEURS", "#2 12"), "'#VALEURS','#2 12'");

    for (const char* faute : {"'#VALEURS','#1 10'\r\n#VALEURS=#1 10\r\n", "'#VALEURS','#1 10'\r\n'#VALEURS'\r\n",
                              "'#VALEURS','#1 10'\r\n'#VALEURS','#1 10\r\n"}) {
        SCOPED_TRACE(faute);
        descripteur = {"gardé"};
        EXPECT_FALSE(LitCommandesGrapheur(faute, descripteur, erreur));
        EXPECT_NE(erreur.find("Ligne 2"), std::string::npos) << erreur;
        EXPECT_EQ(descripteur, std::vector<std::string>{"gardé"});
    }
}

TEST(CommandesGrapheur, GrapherWritesTheChartTheFileNames)
{
    TempDir dir;
    const fs::path fichier = dir.path() / "fichier1.txt";
    std::ofstream(fichier, std::ios::binary)
        << "'#PARAMETRES','NOMGRAPHE=" << (dir.path() / "G").string() << "'\r\n"
        << "'#PARAMETRES','EXTENSIONGRAPHE=WMF'\r\n'#PARAMETRES','TYPEGRAPHE=2'\r\n'#VALEURS','#1 3'\r\n";
    std::string erreur;
    EXPECT_EQ(ExecuteGrapheurExterne(fichier.string(), erreur), 0) << erreur;
    EXPECT_TRUE(MetafileWindows::valide(MetafileWindows::charge(dir.path() / "G.WMF").octets()));

    // A name leading out of the work folder keeps only its file name.
    fs::create_directories(dir.path() / "travail");
    const fs::path dansTravail = dir.path() / "travail" / "fichier1.txt";
    for (const char* nom : {"a/../../x", "..\\..\\x", "/tmp/x"}) {
        SCOPED_TRACE(nom);
        fs::remove(dir.path() / "x.WMF");
        std::ofstream(dansTravail, std::ios::binary | std::ios::trunc)
            << "'#PARAMETRES','NOMGRAPHE=" << nom << "'\r\n'#PARAMETRES','TYPEGRAPHE=2'\r\n'#VALEURS','#1 3'\r\n";
        EXPECT_EQ(ExecuteGrapheurExterne(dansTravail.string(), erreur), 0) << erreur;
        EXPECT_TRUE(fs::exists(dir.path() / "travail" / "x.WMF"));
        EXPECT_FALSE(fs::exists(dir.path() / "x.WMF"));
        fs::remove(dir.path() / "travail" / "x.WMF");
    }
    std::ofstream(dansTravail, std::ios::binary | std::ios::trunc)
        << "'#PARAMETRES','NOMGRAPHE=a/..'\r\n'#PARAMETRES','TYPEGRAPHE=2'\r\n'#VALEURS','#1 3'\r\n";
    EXPECT_EQ(ExecuteGrapheurExterne(dansTravail.string(), erreur), 1);
    EXPECT_NE(erreur.find("Nom de graphique refusé"), std::string::npos) << erreur;

    std::ofstream(fichier, std::ios::binary | std::ios::trunc) << "'#VALEURS','#1 3'\r\n"; // no chart type
    EXPECT_EQ(ExecuteGrapheurExterne(fichier.string(), erreur), 1);
    EXPECT_NE(erreur.find("Probleme sur lecture du fichier de données"), std::string::npos) << erreur;

    EXPECT_EQ(ExecuteGrapheurExterne((dir.path() / "absent.txt").string(), erreur), 1);
    EXPECT_NE(erreur.find("introuvable"), std::string::npos);
}

TEST_F(GrapheurTest, GrapherFailureIsReported)
{
    const char* programme = std::getenv("IFCSOCIAL_BIN");
    if (!programme || !fs::exists(programme))
        GTEST_SKIP() << "IFCSOCIAL_BIN is not set to the built program";
    setGrapherProgram(programme);
    Grapheur("INIT", "!", false, 90, 120);
    Grapheur("#VALEURS", "#1 3", false, 90, 120); // no chart type: the grapher fails
    Grapheur("FIN", "!", false, 90, 120);
    EXPECT_EQ(messages, std::vector<std::string>{"Problème sur exécution du grapheur !"});
}

// A work folder whose disk fills, and a grapher that notes it was started.
class GrapheurSansPlaceTest : public GrapheurTest {
protected:
    void SetUp() override
    {
        GrapheurTest::SetUp();
        RepertoireTravail = limite.path().string() + "/";
        grapheur("exit 0");
    }
    // The grapher: a script that leaves `lance` behind, then runs `fin`.
    void grapheur(const std::string& fin)
    {
        const fs::path script = dir.path() / "grapheur.sh";
        std::ofstream(script, std::ios::trunc) << "#!/bin/sh\ntouch '" << lance().string() << "'\n"
                                               << fin << "\n";
        fs::permissions(script, fs::perms::owner_all);
        setGrapherProgram(script.string());
    }
    fs::path lance() const { return dir.path() / "lance"; }
    fs::path commandes() const { return limite.path() / "fichier1.txt"; }
    // The chart of the external mode: its file filled before its lines.
    void grapheExterne(bool remplit = false)
    {
        Grapheur("INIT", "!", false, 90, 120);
        if (remplit)
            limite.remplit();
        for (int i = 1; i <= 5; ++i)
            Grapheur("#VALEURS", "#1 " + std::to_string(i), false, 90, 120);
        Grapheur("FIN", "!", false, 90, 120);
    }
    // The text a full folder gives here.
    std::string plein() const { return texteErreurSysteme(limite.toutLeDossier() ? ENOSPC : EFBIG); }
    std::string dossier() const { return limite.path().string(); }

    DossierLimite limite{1 << 20};
};

// A chart that its folder has no room for is told once, in an error box
// naming the folder and the full disk, whichever file could not be written:
// the command file, the chart of the in-process mode, or the chart the
// grapher writes. The rest of that chart is left out (the grapher is not
// started), and the next chart, with room again, is made.
TEST_F(GrapheurSansPlaceTest, AChartWithoutRoomIsToldOnceNamingItsFolder)
{
    EXPECT_EQ(MessageGrapheSansPlace({"/r/PROG/TEMP/1", "le disque est plein"}),
              "Le graphique n'a pas pu être enregistré dans le dossier de travail « /r/PROG/TEMP/1 » : le disque est "
              "plein. Libérez de la place sur ce disque, puis recommencez.");

    grapheExterne(true);
    EXPECT_EQ(messages, std::vector<std::string>{MessageGrapheSansPlace({dossier(), plein()})});
    EXPECT_FALSE(fs::exists(lance()));
    limite.libere();
    messages.clear();
    grapheExterne();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(lignes(readBytes(commandes())).size(), 5u);
    EXPECT_TRUE(fs::exists(lance()));

    messages.clear();
    Grapheur("INIT", "!", true, 90, 120);
    Grapheur("#PARAMETRES", "NOMGRAPHE=" + dossier() + "/G", true, 90, 120);
    Grapheur("#PARAMETRES", "TYPEGRAPHE=2", true, 90, 120);
    Grapheur("#VALEURS", "#1 10", true, 90, 120);
    limite.remplit();
    Grapheur("FIN", "!", true, 90, 120);
    EXPECT_EQ(messages, std::vector<std::string>{MessageGrapheSansPlace({dossier(), plein()})});
    limite.libere();

    // The grapher says why it wrote no chart by its status.
    messages.clear();
    grapheur("exit " + std::to_string(StatutGrapheurSansPlace(EDQUOT)));
    grapheExterne();
    EXPECT_EQ(messages, std::vector<std::string>{MessageGrapheSansPlace({dossier(), "le quota de disque est atteint"})});
}

// While a print holds the failures, the first chart without room is kept
// for it, not shown, and the print's later charts are not drawn at all, room
// or not: nothing written, no grapher started. Once the print is over,
// charts are drawn again.
TEST_F(GrapheurSansPlaceTest, APrintKeepsTheFirstChartWithoutRoomAndDrawsNoMore)
{
    int premiers = 0;
    {
        EchecsGrapheur impression([&premiers] { ++premiers; });
        grapheExterne(true);
        limite.libere();
        grapheExterne();
        Grapheur("INIT", "!", true, 90, 120);
        Grapheur("#PARAMETRES", "NOMGRAPHE=" + dossier() + "/G", true, 90, 120);
        Grapheur("FIN", "!", true, 90, 120);
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        EXPECT_EQ(premiers, 1);
        ASSERT_NE(impression.premier(), nullptr);
        EXPECT_EQ(impression.premier()->dossier, dossier());
        EXPECT_EQ(impression.premier()->cause, plein());
        EXPECT_EQ(readBytes(commandes()), "");
        EXPECT_FALSE(fs::exists(lance()));
        EXPECT_FALSE(fs::exists(limite.path() / "G.wmf"));
    }
    grapheExterne();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(lignes(readBytes(commandes())).size(), 5u);
    EXPECT_TRUE(fs::exists(lance()));

    // A print that meets no want of room keeps nothing; other failures are
    // shown as ever.
    grapheur("exit 1");
    EchecsGrapheur impression;
    grapheExterne();
    EXPECT_EQ(impression.premier(), nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"Problème sur exécution du grapheur !"});
}

// The grapher that cannot write its chart for want of room exits with the
// status that says so; the statuses and the system's errors map both ways,
// and no other error or status maps.
TEST(CommandesGrapheur, AGrapherWithoutRoomForItsChartSaysSoByItsStatus)
{
    for (const int erreur : {ENOSPC, EDQUOT, EFBIG}) {
        SCOPED_TRACE(erreur);
        const int statut = StatutGrapheurSansPlace(erreur);
        EXPECT_GT(statut, 1);
        EXPECT_EQ(ErreurGrapheurSansPlace(statut), erreur);
    }
    EXPECT_EQ(StatutGrapheurSansPlace(EACCES), 0);
    for (const int statut : {0, 1, 2, -1})
        EXPECT_EQ(ErreurGrapheurSansPlace(statut), 0) << statut;

    DossierLimite limite(1 << 20);
    const fs::path fichier = limite.path() / "fichier1.txt";
    writeBytes(fichier, "'#PARAMETRES','NOMGRAPHE=G'\r\n'#PARAMETRES','TYPEGRAPHE=2'\r\n'#VALEURS','#1 3'\r\n");
    limite.remplit();
    const int erreur = limite.toutLeDossier() ? ENOSPC : EFBIG;
    std::string message;
    EXPECT_EQ(ExecuteGrapheurExterne(fichier.string(), message), StatutGrapheurSansPlace(erreur));
    EXPECT_NE(message.find(texteErreurSysteme(erreur)), std::string::npos) << message;
}

} // namespace

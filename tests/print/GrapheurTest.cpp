#include "print/Grapheur.h"

#include "GrapheurTestSupport.h"
#include "platform/chart/Metafile.h"
#include "platform/process/ChildProcess.h"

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

} // namespace

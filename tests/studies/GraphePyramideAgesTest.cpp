#include "studies/GraphePyramideAges.h"

#include "platform/chart/Metafile.h"
#include "print/GrapheurTestSupport.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using GraphePyramideAgesTest = GrapheurTest;

// The whole channel: the descriptor of the age pyramid, the grapher program
// started and waited for, the chart in the work folder.
TEST_F(GraphePyramideAgesTest, ThroughTheExternalGrapher)
{
    const char* programme = std::getenv("IFCSOCIAL_BIN");
    if (!programme || !fs::exists(programme))
        GTEST_SKIP() << "IFCSOCIAL_BIN is not set to the built program";
    setGrapherProgram(programme);

    SOCIETE.clear();
    SOCIETE.setInteger(societe::NBCAD, 12, 3); // 12 executives aged 20 to 30
    SOCIETE.setInteger(societe::NBDIR, 1, 6);
    EXPECT_TRUE(GraphePyramideAges("0", "1"));
    EXPECT_TRUE(messages.empty()) << messages.front();
    const fs::path commandes = fichierCommandes();
    const std::vector<std::string> lues = lignes(readBytes(commandes));
    EXPECT_EQ(lues.size(), 65u);
    EXPECT_EQ(lues.front(), "'#PARAMETRES','IMPRIMESANSVOIR=0'\r");
    EXPECT_EQ(lues[1], "'#PARAMETRES','NOMGRAPHE=" + RepertoireTravail + "PYRAMIDE'\r");
    EXPECT_EQ(lues[18], "'#VALEURS','#1 0'\r");
    EXPECT_EQ(lues[21], "'#VALEURS','#1 1'\r");
    EXPECT_EQ(lues[24], "'#VALEURS','#2 12'\r");
    EXPECT_EQ(lues.back(), "'#SERIES','#5 AUTRES'\r");
    EXPECT_EQ(lues[10], "'#PARAMETRES','LEGENDE=1'\r");
    const std::vector<uint8_t> graphe = MetafileWindows::charge(dir.path() / "PYRAMIDE.WMF").octets();
    EXPECT_TRUE(MetafileWindows::valide(graphe));
    // The key names the five groups by their colours.
    const std::string octets(graphe.begin(), graphe.end());
    for (const char* groupe : {"CADRES", "ARTICLES 36", "NON CADRES", "AUTRES"})
        EXPECT_NE(octets.find(groupe), std::string::npos) << groupe;

    // Printing without showing: no title, no file flag, no series titles.
    EXPECT_TRUE(GraphePyramideAges("1", "0"));
    const std::string texte = readBytes(commandes);
    EXPECT_EQ(lignes(texte).size(), 58u);
    EXPECT_EQ(texte.find("TITREFENETRE"), std::string::npos);
    EXPECT_EQ(texte.find("#SERIES"), std::string::npos);
    EXPECT_EQ(lignes(texte)[10], "'#PARAMETRES','LEGENDE=0'\r");
}

} // namespace

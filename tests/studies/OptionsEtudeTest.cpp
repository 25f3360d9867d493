#include "platform/windows/WindowDescription.h"
#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/dossier/ShellTestSupport.h"
#include "studies/DocumentsEtude.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LigneOption {
    std::string libelle;
    std::string codtri;
};

// The print options a new data folder gets, by keyword.
std::map<std::string, LigneOption> optionsLivrees()
{
    std::map<std::string, LigneOption> v;
    for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitSuivant("OPTIMP", "MOTCLEF"))
        v[NettoieChaine(OPTIMP.text(optimp::MOTCLEF), 2)] = {NettoieChaine(OPTIMP.text(optimp::LIBELLE), 2),
                                                             OPTIMP.text(optimp::CODTRI)};
    return v;
}

class OptionsEtudeTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        std::string erreur;
        ASSERT_TRUE(InstalleDonneesReference(DossierDonneesReference(), erreur)) << erreur;
        options = optionsLivrees();
    }

    std::map<std::string, LigneOption> options;
};

// Every keyword the study reads has its shipped row; a row of pages 1 to 8
// whose sub-item is "00" is a switch of its page, with the row's label where
// the switch shows one of its own (a switch of the page's grid is named by
// its row and column). Page 0 holds the rows no page offers.
TEST_F(OptionsEtudeTest, EveryKeywordTheStudyReadsIsShippedAndOffered)
{
    const fs::path fenetres = fs::path(IFC_SOURCE_DIR) / "resources" / "windows";
    const std::set<std::string> horsAssistant = {"EPAGESOCIAL", "ERETRAITEP1C", "ERETRAITEP1F", "ERETRAITEP2C",
                                                 "ERETRAITEP2F", "ERETRAITEP3C", "ERETRAITEP3F"};
    const std::vector<std::string> lues = OptionsEtudeLues();
    EXPECT_EQ(std::set<std::string>(lues.begin(), lues.end()).size(), lues.size()) << "a keyword twice";
    for (const std::string& m : lues) {
        SCOPED_TRACE(m);
        const auto it = options.find(m);
        ASSERT_NE(it, options.end()) << "no shipped row";
        const std::string& codtri = it->second.codtri;
        ASSERT_EQ(codtri.size(), 7u);
        const int page = codtri[1] - '0';
        if (page == 0) {
            EXPECT_TRUE(horsAssistant.count(m));
            continue;
        }
        ASSERT_GE(page, 1);
        ASSERT_LE(page, 8);
        if (codtri.substr(5) != "00")
            continue; // a chapter: it follows the switch above it
        const std::string groupe = codtri.substr(2, 1);
        const std::string item = codtri.substr(3, 2);
        const std::string champ = item == "00" ? "INTERR" + groupe + "00" : "INTERR" + groupe + "," + item;
        const auto description = loadWindowDescription(fenetres, "IMPLST" + std::to_string(page));
        ASSERT_TRUE(description);
        const WindowField* f = description->field(champ);
        ASSERT_NE(f, nullptr) << champ << " on page " << page;
        EXPECT_EQ(f->kind, "switch");
        if (f->row == 0) {
            EXPECT_EQ(f->label, it->second.libelle) << champ;
        }
    }
    // Nor does a page offer a switch of no row.
    std::set<std::string> champs;
    for (const auto& [m, ligne] : options)
        if (ligne.codtri[1] != '0' && ligne.codtri.substr(5) == "00")
            champs.insert(ligne.codtri.substr(1, 1) + ":" + ligne.codtri.substr(2, 3));
    for (int page = 1; page <= 8; ++page) {
        const auto description = loadWindowDescription(fenetres, "IMPLST" + std::to_string(page));
        ASSERT_TRUE(description);
        for (const WindowField& f : description->fields) {
            if (f.name.rfind("INTERR", 0) != 0)
                continue;
            const std::string groupe = f.name.substr(6, 1);
            const std::string item = f.name.size() == 9 ? std::string("00") : f.name.substr(8, 2);
            EXPECT_TRUE(champs.count(std::to_string(page) + ":" + groupe + item)) << f.name << " on page " << page;
        }
    }
}

// The keywords the study's code reads directly, whole or as the stem a
// category or a letter completes, are those the list above walks.
TEST_F(OptionsEtudeTest, TheCodeReadsNoKeywordOutsideTheList)
{
    const std::vector<std::string> lues = OptionsEtudeLues();
    const std::regex appel(R"re((?:OptionEtudeCochee|DrapeauOptionEtude|chaine)\(\s*(?:\{\s*)?(?:std::string\()?"(E[A-Z0-9]+)"\)?\s*(\+)?)re");
    int vus = 0;
    for (const auto& fichier : fs::directory_iterator(fs::path(IFC_SOURCE_DIR) / "src" / "studies")) {
        if (fichier.path().extension() != ".cpp")
            continue;
        std::ifstream in(fichier.path());
        std::stringstream texte;
        texte << in.rdbuf();
        const std::string s = texte.str();
        for (std::sregex_iterator i(s.begin(), s.end(), appel), fin; i != fin; ++i) {
            const std::string m = (*i)[1];
            const bool racine = (*i)[2].matched;
            ++vus;
            const bool trouve = std::any_of(lues.begin(), lues.end(), [&](const std::string& l) {
                return racine ? l.size() > m.size() && l.compare(0, m.size(), m) == 0 : l == m;
            });
            EXPECT_TRUE(trouve) << m << (racine ? " + ..." : "") << " in " << fichier.path().filename();
        }
    }
    EXPECT_GT(vus, 30);
}

} // namespace

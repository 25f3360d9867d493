#include "platform/windows/WindowDescription.h"
#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/dossier/ShellTestSupport.h"
#include "studies/OptionsEtude.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LigneOption {
    std::string libelle;
    std::string codtri;
};

// The print options a data folder holds, by keyword.
std::map<std::string, LigneOption> optionsLivrees()
{
    std::map<std::string, LigneOption> v;
    for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitSuivant("OPTIMP", "MOTCLEF"))
        v[NettoieChaine(OPTIMP.text(optimp::MOTCLEF), 2)] = {NettoieChaine(OPTIMP.text(optimp::LIBELLE), 2),
                                                             OPTIMP.text(optimp::CODTRI)};
    return v;
}

std::string texte(const fs::path& fichier)
{
    std::ifstream in(fichier);
    std::stringstream t;
    t << in.rdbuf();
    return t.str();
}

// The code of a source, its comments and literals blanked (raw strings are
// not expected in these sources).
std::string code(const std::string& source)
{
    std::string c = source;
    for (size_t i = 0; i < c.size();) {
        size_t fin = i;
        if (c.compare(i, 2, "//") == 0)
            fin = c.find('\n', i);
        else if (c.compare(i, 2, "/*") == 0)
            fin = std::min(c.find("*/", i), c.size() - 2) + 2;
        else if (c[i] == '"' || c[i] == '\'') {
            fin = i + 1;
            while (fin < c.size() && c[fin] != c[i])
                fin += c[fin] == '\\' ? 2 : 1;
            ++fin;
        }
        if (fin == i) {
            ++i;
            continue;
        }
        fin = std::min(fin, c.size());
        std::fill(c.begin() + static_cast<long>(i), c.begin() + static_cast<long>(fin), ' ');
        i = fin;
    }
    return c;
}

// The keywords the study reads, walked against the rows of a data folder and
// the wizard's pages: each fault names its keyword. Every keyword has its
// row; a row of pages 1 to 8 whose sub-item is "00" is a switch of its page,
// with the row's label where the switch shows one of its own (a switch of the
// page's grid is named by its row and column); page 0 holds the rows no page
// offers. Nor does a page offer a switch of no row.
std::vector<std::string> defauts(const std::vector<std::string>& lues, const std::map<std::string, LigneOption>& options)
{
    const fs::path fenetres = fs::path(IFC_SOURCE_DIR) / "resources" / "windows";
    const std::set<std::string> horsAssistant = {"EPAGESOCIAL", "ERETRAITEP1C", "ERETRAITEP1F", "ERETRAITEP2C",
                                                 "ERETRAITEP2F", "ERETRAITEP3C", "ERETRAITEP3F"};
    std::map<int, std::optional<WindowDescription>> pages;
    const auto page = [&](int n) -> const WindowDescription* {
        auto it = pages.find(n);
        if (it == pages.end())
            it = pages.emplace(n, loadWindowDescription(fenetres, "IMPLST" + std::to_string(n))).first;
        return it->second ? &*it->second : nullptr;
    };
    std::vector<std::string> v;
    if (std::set<std::string>(lues.begin(), lues.end()).size() != lues.size())
        v.push_back("a keyword twice");
    for (const std::string& m : lues) {
        const auto it = options.find(m);
        if (it == options.end()) {
            v.push_back(m + ": no row");
            continue;
        }
        const std::string& codtri = it->second.codtri;
        const int n = codtri.size() == 7 ? codtri[1] - '0' : -1;
        if (n == 0) {
            if (!horsAssistant.count(m))
                v.push_back(m + ": on no page");
            continue;
        }
        if (n < 1 || n > 8 || !page(n)) {
            v.push_back(m + ": sort code " + codtri);
            continue;
        }
        if (codtri.substr(5) != "00")
            continue; // a chapter: it follows the switch above it
        const std::string groupe = codtri.substr(2, 1);
        const std::string item = codtri.substr(3, 2);
        const std::string champ = item == "00" ? "INTERR" + groupe + "00" : "INTERR" + groupe + "," + item;
        const WindowField* f = page(n)->field(champ);
        if (!f || f->kind != "switch")
            v.push_back(m + ": no switch " + champ + " on page " + std::to_string(n));
        else if (f->row == 0 && f->label != it->second.libelle)
            v.push_back(m + ": switch " + champ + " labelled " + f->label);
    }
    std::set<std::string> champs;
    for (const auto& [m, ligne] : options)
        if (ligne.codtri[1] != '0' && ligne.codtri.substr(5) == "00")
            champs.insert(ligne.codtri.substr(1, 1) + ":" + ligne.codtri.substr(2, 3));
    for (int n = 1; n <= 8; ++n) {
        if (!page(n)) {
            v.push_back("no page " + std::to_string(n));
            continue;
        }
        for (const WindowField& f : page(n)->fields) {
            if (f.name.rfind("INTERR", 0) != 0)
                continue;
            const std::string groupe = f.name.substr(6, 1);
            const std::string item = f.name.size() == 9 ? std::string("00") : f.name.substr(8, 2);
            if (!champs.count(std::to_string(n) + ":" + groupe + item))
                v.push_back(f.name + " on page " + std::to_string(n) + ": no row");
        }
    }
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

// The vocabulary the study reads through, families expanded, passes the walk.
TEST_F(OptionsEtudeTest, EveryKeywordTheStudyReadsIsShippedAndOffered)
{
    const std::vector<std::string> lues = OptionsEtudeLues();
    EXPECT_EQ(defauts(lues, options), std::vector<std::string>{});
    // Those of the tables, of the wizard's tests and of every family.
    for (const char* m : {"EBILANFONCTA", "ERATIOSL", "EEVAGOOD", "EIFCG2", "EBILAN3", "EPREVOYANG3I", "EPREVOYANP0C",
                          "ERETRAITEP2F", "EBULPAI1S", "EBULPAIZ2"})
        EXPECT_NE(std::find(lues.begin(), lues.end(), m), lues.end()) << m;
}

// A keyword read from a table, a completion of a family, a keyword the
// wizard compares and one read whole: the walk names the one whose row is
// missing, and it alone.
TEST_F(OptionsEtudeTest, TheWalkNamesAKeywordWithoutItsRow)
{
    for (const char* m : {"EBILANFONCTA", "EPREVOYANP0B", "EIFCG2", "EDOMMAGE"}) {
        SCOPED_TRACE(m);
        std::map<std::string, LigneOption> sans = options;
        ASSERT_EQ(sans.erase(m), 1u);
        const std::vector<std::string> v = defauts(OptionsEtudeLues(), sans);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v.front(), std::string(m) + ": no row");
        EXPECT_EQ(std::count_if(v.begin(), v.end(), [&](const std::string& d) { return d.rfind(m, 0) == 0; }), 1);
    }
}

// A family completes its stem with its own categories and letters only: any
// other suite makes no keyword, which reads as not ticked.
TEST_F(OptionsEtudeTest, AFamilyMakesOnlyItsOwnCompletions)
{
    struct Cas {
        FamilleOptions famille;
        const char* suite;
        const char* motClef; // empty: none
    };
    const Cas cas[] = {
        {FamilleOptions::EPREVOYANP, "0B", "EPREVOYANP0B"},
        {FamilleOptions::EPREVOYANP, "3", "EPREVOYANP3"},
        {FamilleOptions::EPREVOYANP, "9B", ""}, // a category the study does not know
        {FamilleOptions::EPREVOYANG, "0A", ""}, // no self-employed collective provident
        {FamilleOptions::EPREVOYANG, "2J", ""},
        {FamilleOptions::EBILAN, "1E", ""}, // a family without letters
        {FamilleOptions::EBULPAI, "", ""},
        {FamilleOptions::EBULPAI, "1ES", ""},
    };
    const std::vector<std::string> lues = OptionsEtudeLues();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.suite);
        const MotClefOption m(c.famille, c.suite);
        EXPECT_EQ(m.texte(), c.motClef);
        if (!m.texte().empty()) {
            EXPECT_NE(std::find(lues.begin(), lues.end(), m.texte()), lues.end());
        }
    }
    // A row "EPREVOYANP9B" changes nothing: the keyword is never made.
    OPTIMP.clear();
    OPTIMP.setText(optimp::MOTCLEF, "EPREVOYANP9B");
    OPTIMP.setText(optimp::SELECTION, "O");
    ajoute(OPTIMP);
    EXPECT_FALSE(OptionEtudeCochee({FamilleOptions::EPREVOYANP, "9B"}));
    EXPECT_EQ(DrapeauOptionEtude({FamilleOptions::EPREVOYANP, "9B"}), "");
}

// The names of a code, each with the name that qualifies it ("OptionEtude"
// for OptionEtude::ECCA; empty when unqualified).
std::set<std::pair<std::string, std::string>> noms(const std::string& code)
{
    std::set<std::pair<std::string, std::string>> v;
    std::string precedent;
    for (size_t i = 0; i < code.size();) {
        const auto lettre = [&](size_t k) { return k < code.size() && (std::isalnum(static_cast<unsigned char>(code[k])) || code[k] == '_'); };
        if (!lettre(i)) {
            if (code.compare(i, 2, "::") != 0 && !std::isspace(static_cast<unsigned char>(code[i])))
                precedent.clear();
            i += code.compare(i, 2, "::") == 0 ? 2 : 1;
            continue;
        }
        size_t fin = i;
        while (lettre(fin))
            ++fin;
        const std::string nom = code.substr(i, fin - i);
        const bool qualifie = i >= 2 && code.compare(i - 2, 2, "::") == 0;
        v.insert({nom, qualifie ? precedent : std::string()});
        precedent = nom;
        i = fin;
    }
    return v;
}

// The study reads its options through the vocabulary alone: no other source
// seeks an OPTIMP row by keyword, and every name the vocabulary declares is
// read somewhere.
TEST(OptionsEtude, TheVocabularyIsTheOnlyWayAndHasNoStaleName)
{
    const fs::path src = fs::path(IFC_SOURCE_DIR) / "src";
    const std::set<std::string> lecteurs = {"studies/OptionsEtude.cpp", "studies/ImpressionsEtude.cpp"};
    const std::regex recherche(R"re(HLitRecherche\w*\(\s*"OPTIMP"\s*,\s*"MOTCLEF")re");
    std::set<std::pair<std::string, std::string>> lus;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h")
            continue;
        const std::string relatif = fs::relative(e.path(), src).generic_string();
        const std::string s = texte(e.path());
        if (!lecteurs.count(relatif) && s.find("\"OPTIMP\"") != std::string::npos) {
            EXPECT_FALSE(std::regex_search(s, recherche)) << relatif << " seeks an option by keyword";
        }
        if (relatif.rfind("studies/", 0) == 0 && relatif.rfind("studies/OptionsEtude.", 0) != 0)
            lus.merge(noms(code(s)));
    }

    std::istringstream def(texte(src / "studies" / "OptionsEtude.def"));
    int declares = 0;
    for (std::string ligne; std::getline(def, ligne);) {
        const bool option = ligne.rfind("OPTION(", 0) == 0;
        if (!option && ligne.rfind("FAMILLE(", 0) != 0)
            continue;
        ++declares;
        const size_t debut = ligne.find('(') + 1;
        const std::string nom = ligne.substr(debut, ligne.find_first_of(",)", debut) - debut);
        const bool lu = option ? lus.count({nom, ""}) || lus.count({nom, "OptionEtude"}) : lus.count({nom, "FamilleOptions"});
        EXPECT_TRUE(lu) << (option ? "OPTION " : "FAMILLE ") << nom << " read nowhere";
    }
    EXPECT_GT(declares, 50);
}

} // namespace

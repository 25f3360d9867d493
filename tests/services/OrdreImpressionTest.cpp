/*
 * Runs the print order loader on real files in temporary folders, then checks the titles given to
 * report codes. ChargeOrdreImpression fills the global ListeOrdreImpression and writes the
 * completed order back to the same file, so tests set the list first and then compare both the
 * list and the bytes on disk. Title lookups use neither the list nor a file.
 */
#include "services/LibelleImpression.h"
#include "services/OrdreImpression.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Ends every line with CRLF, the last one included, which is the form the loader writes: {"A",
// "B"} gives "A\r\nB\r\n", and an empty list gives no bytes.
std::string enFichier(const std::vector<std::string>& lignes)
{
    std::string octets;
    for (const std::string& l : lignes)
        octets += l + "\r\n";
    return octets;
}

// clang-format off
const std::vector<std::string> ordreParDefaut = {
    "IMPGENE", "IMPPAT", "IMPFLUX", "IMPREND", "IMPIRPP", "IMPISF", "IMPSIMISF", "IMPRETRA",
    "IMPPUPP", "IMPPREVO", "IMPPRECO", "IMPSUCC", "IMPSUCC2", "IMPEVOL", "IMPSYFI", "SIMULATION",
};
// clang-format on

TEST(OrdreImpression, CreatesOrCompletesThePrintOrderFile)
{
    struct Cas {
        const char* nom;
        std::optional<std::string> contenu; // none: no file
        std::vector<std::string> attendu;
    };
    // Only a missing file receives the whole default order. An existing one is completed with just
    // IMPSIMISF and SIMULATION, so an empty file ends with two entries and other absent codes stay
    // absent. CRLF, LF and a lone CR all end a line: "IMPSIMISF\rSIMULATION" gives two entries.
    const std::vector<Cas> cas = {
        {"missing file gets the default order", std::nullopt, ordreParDefaut},
        {"default order is kept as it is", enFichier(ordreParDefaut), ordreParDefaut},
        {"IMPSIMISF goes after IMPISF, SIMULATION at the end", "IMPISF\r\nIMPRETRA\r\n", {"IMPISF", "IMPSIMISF", "IMPRETRA", "SIMULATION"}},
        {"empty file", "", {"IMPSIMISF", "SIMULATION"}},
        {"IMPSIMISF first without IMPISF; LF and no last ending", "IMPGENE\nSIMULATION", {"IMPSIMISF", "IMPGENE", "SIMULATION"}},
        {"codes found whatever their case", "impisf\r\nimpsimisf\r\nsimulation\r\n", {"impisf", "impsimisf", "simulation"}},
        {"user order and blank lines kept", "SIMULATION\r\n\r\nIMPISF\r\nIMPSIMISF\r\nIMPGENE\r\n", {"SIMULATION", "", "IMPISF", "IMPSIMISF", "IMPGENE"}},
        {"Windows-1252 text decoded", "IMP\xC9T\xC9\r\nIMPISF\r\nIMPSIMISF\rSIMULATION\r\n", {"IMPÉTÉ", "IMPISF", "IMPSIMISF", "SIMULATION"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TempDir dossier;
        const auto chemin = dossier.path() / "OrdreImpression.vek";
        // nullopt leaves the path without a file, whereas an empty string is still written, which
        // keeps the missing and empty cases apart.
        if (c.contenu)
            writeBytes(chemin, *c.contenu);
        // A leftover entry proves that a load replaces the list instead of adding to it.
        ListeOrdreImpression = {"RESTE D'AVANT"};

        ASSERT_TRUE(ChargeOrdreImpression(chemin.string()));
        EXPECT_EQ(ListeOrdreImpression, c.attendu);
        std::string octets;
        // The list holds decoded text but the file must stay in Windows-1252, so the one accented
        // entry is expected with É as the single byte C9. Line endings come back as CRLF whatever
        // the input used.
        for (const std::string& l : c.attendu)
            octets += (l == "IMPÉTÉ" ? std::string("IMP\xC9T\xC9") : l) + "\r\n";
        EXPECT_EQ(readBytes(chemin), octets);

        // A second load reads the completed file back unchanged.
        ASSERT_TRUE(ChargeOrdreImpression(chemin.string()));
        EXPECT_EQ(ListeOrdreImpression, c.attendu);
        EXPECT_EQ(readBytes(chemin), octets);
    }
}

TEST(OrdreImpression, TakesPathsWrittenWithBackslashes)
{
    TempDir dossier;
    // Where a backslash is not a separator, an unconverted path would name a file beside the
    // folder instead of one inside it, and the exists check would fail.
    const std::string chemin = dossier.path().string() + "\\OrdreImpression.vek";
    ASSERT_TRUE(ChargeOrdreImpression(chemin));
    EXPECT_TRUE(std::filesystem::exists(dossier.path() / "OrdreImpression.vek"));
}

TEST(OrdreImpression, ReportsFileFailuresAndKeepsTheList)
{
    TempDir dossier;
    // Two ways to fail: a parent folder that does not exist, and a directory standing where the
    // file should be.
    std::filesystem::create_directory(dossier.path() / "dossier.vek");
    const std::string cas[] = {
        (dossier.path() / "absent" / "OrdreImpression.vek").string(),
        (dossier.path() / "dossier.vek").string(),
    };
    for (const std::string& chemin : cas) {
        SCOPED_TRACE(chemin);
        ListeOrdreImpression = {"IMPGENE"};
        EXPECT_FALSE(ChargeOrdreImpression(chemin));
        // A failed load must not leave a file behind, nor put one in place of the directory.
        EXPECT_FALSE(std::filesystem::is_regular_file(chemin));
    }
    // Sets the list afresh so that the next check shows a failed load leaves its content alone.
    ListeOrdreImpression = {"IMPGENE"};
    EXPECT_FALSE(ChargeOrdreImpression((dossier.path() / "dossier.vek").string()));
    EXPECT_EQ(ListeOrdreImpression, std::vector<std::string>{"IMPGENE"});
}

TEST(LibelleImpression, TitlesOfReportKindsAndSections)
{
    struct Cas {
        const char* code;
        const char* titre;
    };
    // The lookup ignores case but needs the whole code: "iwpifc" finds its title, while "IWPIFC "
    // with a trailing space finds none. IMPSUCC and IMPSUCC1 have distinct titles, so a match on
    // the prefix would be wrong. A code without a title gives an empty string.
    const Cas cas[] = {
        {"IWPIFC", "Le passif social"},
        {"iwpifc", "Le passif social"},
        {"IWPIFC2", "Les indemnités de fin de carrière"},
        {"IW833", "Article 83"},
        {"IWIMPIFCMED", "Récapitulatif du passif (IFC + Médailles)"},
        {"IWIMPSIMMAD", "Madelin"},
        {"SIMULATION", "Les Simulations"},
        {"impsomm", "Page de garde"},
        {"IMPSIMH2", "Simulat° de reprise d'une société à l'IS"},
        {"IMPRACH", ""},
        {"XYZ", ""},
        {"", ""},
        {"IWPIFC ", ""},
        {"IMPSUCC", "Les successions 1er décès"},
        {"IMPSUCC1", "Les successions"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LibelleImpression(c.code), c.titre) << c.code;
}

TEST(LibelleImpression, EveryReportKindOfTheDispatcherHasATitle)
{
    // clang-format off
    const char* genres[] = {
        "IWPEE", "IWPERCO", "IW831", "IW832", "IW833", "IW834", "IWETATC", "IWETATCS",
        "IWPIMRETG", "IWPPGARDE", "IWPSOCIAL", "IWPIMPSOC", "IWPIMPHOM", "IWPIMPREMU", "IWPIFC",
        "IWPIFC2", "IWPIMPCCA", "IWPIMRETP", "IWPIMPPERT", "IWPIMPFIN", "IWPIMPEVA", "IWPMRGDISPO",
        "IWIMPMRGDISP", "IWPIMPMRGN", "IWPMARGETNS", "IWIMPPREVG", "IWIMPPREVP", "IWIMPPREVP0",
        "IWIMPTURN", "IWIMPMORT", "IWIMPCOMPLE", "IWIMPDADS", "IWIMPIFCP", "IWPETATREM", "IWPGSC",
        "IWIMPPRPA", "IWIMPPRPAD", "IWIMPPERE", "IWIMPMED", "IWIMPRECMED", "IWIMPIFCMED",
        "IWIMPDIVSAL", "IWIMPGDIVSAL", "IWIMPSALTNS", "IWIMPSIMMAD",
    };
    // clang-format on
    EXPECT_EQ(std::size(genres), 45u);
    // An unknown code gives an empty title, so a non-empty one shows that the kind is covered.
    // Adding a kind to the array means raising the expected count of 45 too.
    for (const char* g : genres)
        EXPECT_NE(LibelleImpression(g), "") << g;
}

} // namespace

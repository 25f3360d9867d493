// The example study (examples/etude-ifc.txt, as scripts/exemple plays it)
// played inside the test, so that the pages it saves as a PDF can be read
// as recorded: nothing drawn over a page's footer or off the page, no cell's
// text over another's.

#include "support/TestSupport.h"

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowRuntime.h"
#include "platform/windows/WindowScript.h"
#include "print/Grapheur.h"
#include "print/TFORM_imp.h"
#include "services/BoiteMessage.h"
#include "services/DonneesReference.h"
#include "services/Horloge.h"
#include "services/WinDev.h"
#include "shell/Demarrage.h"
#include "studies/FormesImprimees.h"
#include "studies/PiedDePageTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;
namespace pg = platform::page;

namespace {

// The preview's outputs of the session: a saved PDF is written and its pages
// kept as recorded.
class SortiesRelevees final : public SortiesApercu {
public:
    explicit SortiesRelevees(std::vector<pg::RecordedDocument>& documents)
        : documents_(documents)
    {
    }
    void Execute(TFORM_imp& forme, SortieApercu sortie, const fs::path& chemin) override
    {
        if (sortie != SortieApercu::EnregistrerPdf && sortie != SortieApercu::EnregistrerVisualiserPdf)
            return;
        pg::PageRecorder canevas;
        forme.RendPourSortie(canevas);
        documents_.push_back(canevas.takeDocument());
        std::string erreur;
        EXPECT_TRUE(pg::writePdf(documents_.back(), chemin, erreur)) << erreur;
    }
    void ChargeDerniersDocuments(TFORM_imp&) override { }

private:
    std::vector<pg::RecordedDocument>& documents_;
};

// The charts are drawn by the program's grapher: run in the test, the
// grapher would be the test program itself, which would play this test
// again, and so on without end.
fs::path programme()
{
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    return bin && *bin ? fs::path(bin) : fs::path(IFC_BINARY_DIR) / "ifcsocial";
}

// The example played with the print style chosen on the print window, and
// `coches` set on it before it prints; the pages of the PDF it saved.
void joueExemple(bool style2015, std::vector<pg::RecordedDocument>& documents, const std::string& coches = {})
{
    ASSERT_TRUE(fs::exists(programme())) << programme();
    TempDir dir;
    const fs::path exemples = fs::path(IFC_SOURCE_DIR) / "examples";
    fs::copy_file(exemples / "salaries-dadsu.txt", dir.path() / "salaries-dadsu.txt");
    std::string texte = readBytes(exemples / "etude-ifc.txt");
    const std::string fenetre = "expect window PAGEIMPRESSIONIFC\n";
    const size_t p = texte.find(fenetre);
    ASSERT_NE(p, std::string::npos);
    texte.insert(p + fenetre.size(), std::string("set NVIMP=") + (style2015 ? "O" : "N") + "\n");
    const size_t imprime = texte.find("answer TF0\n# The preview");
    ASSERT_NE(imprime, std::string::npos);
    texte.insert(imprime, coches);
    writeBytes(dir.path() / "etude-ifc.txt", texte);

    installClock(std::make_unique<DatedClock>(2025, 12, 31));
    setGrapherProgram(programme().string());
    auto script = std::make_unique<ScriptedRuntime>(readWindowScript(dir.path() / "etude-ifc.txt"),
                                                    fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    ScriptedRuntime* runtime = script.get();
    installWindowRuntime(std::move(script));
    setMessageBoxResponder([runtime](const std::string& titre, const std::string& message, uint16_t) {
        return runtime->nextBox("la boîte de message « " + titre + " » : " + message).value_or(0);
    });
    ParametresApplication parametres;
    parametres.racine = dir.path() / "racine";
    parametres.donneesReference = DossierDonneesReference();
    parametres.fichierProgramme = programme();
    parametres.sorties = [&] { return std::make_unique<SortiesRelevees>(documents); };
    std::string arret;
    IssueApplication issue;
    try {
        issue = LanceApplication(parametres);
        TermineWinDev();
        runtime->finish();
    } catch (const WindowRuntimeStop& e) {
        arret = e.what();
    }
    installWindowRuntime(nullptr);
    setMessageBoxResponder({});
    setGrapherProgram({});
    installClock(nullptr);
    installeSortiesApercu(nullptr);

    ASSERT_TRUE(arret.empty()) << arret;
    ASSERT_EQ(issue.statut, 0) << issue.message;
}

// The older band writes " > " after the chapter's title.
bool bandeauClassique(const pg::RecordedDocument& d)
{
    for (const pg::RecordedPage& page : d.pages)
        for (const pg::PageOp& op : page.ops)
            if (const auto* t = std::get_if<pg::TextOp>(&op); t && t->text == " > ")
                return true;
    return false;
}

// The study's pages in that style, played once for the tests of this
// program.
const pg::RecordedDocument* etudeJouee(bool style2015, const std::string& coches = {})
{
    static std::map<std::pair<bool, std::string>, std::vector<pg::RecordedDocument>> jouees;
    std::vector<pg::RecordedDocument>& documents = jouees[{style2015, coches}];
    if (documents.empty())
        joueExemple(style2015, documents, coches);
    EXPECT_EQ(documents.size(), 1u);
    return documents.size() == 1 ? &documents.front() : nullptr;
}

TEST(EtudeExempleMiseEnPage, NothingIsDrawnOverTheFooterOrOffThePage2015)
{
    const pg::RecordedDocument* d = etudeJouee(true);
    ASSERT_TRUE(d);
    const pg::RecordedDocument& etude = *d;
    EXPECT_GT(etude.pages.size(), 40u);
    EXPECT_FALSE(bandeauClassique(etude));
    const std::vector<pg::LayoutFault> fautes = pg::layoutFaults(etude);
    EXPECT_TRUE(fautes.empty()) << pg::describeFaults(fautes);
    const std::vector<pg::LayoutFault> chevauchements = pg::cellOverlaps(etude);
    EXPECT_TRUE(chevauchements.empty()) << pg::describeFaults(chevauchements);
}

TEST(EtudeExempleMiseEnPage, NothingIsDrawnOverTheFooterOrOffThePageOlderStyle)
{
    const pg::RecordedDocument* d = etudeJouee(false);
    ASSERT_TRUE(d);
    const pg::RecordedDocument& etude = *d;
    EXPECT_GT(etude.pages.size(), 40u);
    EXPECT_TRUE(bandeauClassique(etude));
    const std::vector<pg::LayoutFault> fautes = pg::layoutFaults(etude);
    EXPECT_TRUE(fautes.empty()) << pg::describeFaults(fautes);
    const std::vector<pg::LayoutFault> chevauchements = pg::cellOverlaps(etude);
    EXPECT_TRUE(chevauchements.empty()) << pg::describeFaults(chevauchements);
}

// The medal parameters of the company chapter and of the medal chapter: two
// lines a medal, each after a bullet, for the four medals the example pays;
// no "¤" anywhere in the study, in either style.
TEST(EtudeExempleMiseEnPage, MedalLinesPrintBulletsInBothStyles)
{
    for (const bool style2015 : {true, false}) {
        SCOPED_TRACE(style2015 ? "2015" : "older style");
        const pg::RecordedDocument* etude = etudeJouee(style2015);
        ASSERT_TRUE(etude);
        int puces = 0;
        for (const pg::RecordedPage& page : etude->pages)
            for (const pg::PageOp& op : page.ops)
                if (const auto* t = std::get_if<pg::TextOp>(&op)) {
                    EXPECT_EQ(t->text.find("¤"), std::string::npos) << t->text;
                    puces += t->text.rfind("    • ", 0) == 0;
                }
        EXPECT_EQ(puces, 16);

        IFC_REQUIRE_TOOL("pdftotext");
        TempDir dir;
        std::string erreur;
        ASSERT_TRUE(pg::writePdf(*etude, dir.path() / "etude.pdf", erreur)) << erreur;
        int pucesPdf = 0;
        for (const MotPdf& mot : motsPdf(dir.path() / "etude.pdf")) {
            EXPECT_EQ(mot.texte.find("¤"), std::string::npos) << mot.page;
            pucesPdf += mot.texte == "•";
        }
        EXPECT_EQ(pucesPdf, 16);
    }
}

// No page of the example ends on a lead-in or a table's sub-heading whose
// rows or list are on the next page, in either style.
TEST(EtudeExempleMiseEnPage, NoLeadInOrSubHeadingEndsAPage)
{
    for (const bool style2015 : {true, false}) {
        SCOPED_TRACE(style2015 ? "2015" : "older style");
        const pg::RecordedDocument* etude = etudeJouee(style2015);
        ASSERT_TRUE(etude);
        EXPECT_EQ(introductionsEnBasDePage(*etude), std::vector<std::string>{});
    }
}

// The example's study read as a French reader reads it, in both styles:
// every amount with its thousands blank, every decimal with a comma, no
// doubled blank between two words, no words run together
// (studies/FormesImprimees.h says which forms are spared).
TEST(EtudeExempleMiseEnPage, EveryFigureAndBlankReadsInFrenchInBothStyles)
{
    for (const bool style2015 : {true, false}) {
        SCOPED_TRACE(style2015 ? "2015" : "older style");
        const pg::RecordedDocument* etude = etudeJouee(style2015);
        ASSERT_TRUE(etude);
        EXPECT_EQ(formes::fautesDeForme(*etude), std::vector<std::string>{});
    }
}

// No page of the example opens on a total cut from its rows (a table's
// total row, a cost line, a pay statement's closing lines), in either style,
// as shipped and with the charges summary and every pay statement ticked.
TEST(EtudeExempleMiseEnPage, NoTotalOpensAPageWithoutItsRows)
{
    const std::string chargesEtBulletins
        = "set EBULPAIZ=1\nset EBULPAIZQUALITE,1=1\nset EBULPAIZQUALITE,2=1\nset EBULPAIZQUALITE,3=1\n"
          "set EBULPAI=1\nset EBULPAIQUALITE,1=1\nset EBULPAIQUALITE,2=1\nset EBULPAIQUALITE,3=1\n"
          "select LISTE1=*\nselect LISTE2=*\nselect LISTE3=*\n";
    for (const bool style2015 : {true, false}) {
        for (const std::string& coches : {std::string(), chargesEtBulletins}) {
            SCOPED_TRACE(std::string(style2015 ? "2015" : "older style") + (coches.empty() ? "" : ", charges and statements"));
            const pg::RecordedDocument* etude = etudeJouee(style2015, coches);
            ASSERT_TRUE(etude);
            EXPECT_EQ(totauxEnHautDePage(*etude), std::vector<std::string>{});
            if (!coches.empty()) {
                std::string texte;
                for (const pg::RecordedPage& page : etude->pages)
                    for (const pg::PageOp& op : page.ops)
                        if (const auto* t = std::get_if<pg::TextOp>(&op))
                            texte += t->text + "\n";
                for (const char* attendu : {"Coût pour l'entreprise", "Total des cotisations", "Net imposable"})
                    EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
            }
        }
    }
}

} // namespace

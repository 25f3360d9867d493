/*
 * Prints the cover pages on a ReportBench and checks what was recorded: text, pictures, titles,
 * RTF and text extracted from a PDF. The fixture builds a temporary installation and points the
 * program at it. Tests then vary the global edition code, the parameter file or the written
 * variables before printing, because the page takes its content from these at that moment. The
 * bench's flag picks the layout: true for the 2015 cover, false for the older one. The last test
 * does without the fixture and creates its documents by code through the dispatcher.
 */
#include "reports/audit/TIMPPGARDE.h"

#include "platform/process/NativePath.h"
#include "print/ClassesImpression.h"
#include "print/PageGarde.h"
#include "reports/ReportBench.h"
#include "reports/audit/InstalleImpressionsAudit.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform::page;
namespace fs = std::filesystem;

namespace {

const char* const kCode = "IWPPGARDE";

// An installation whose parameter file holds "IMAGE2" and "NON_CARREPERSO",
// a 200 x 100 logo beside it, the edition code restored at the end.
class TIMPPGARDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before anything that can fail: TearDown runs even when an ASSERT stops SetUp, and
        // it would otherwise restore an empty code.
        code_ = CodeLogiciel;
        CodeLogiciel = "IFC";
        fs::create_directories(racine.path() / "PROG");
        // The directory must exist before parametres() writes into it, because an ofstream does
        // not create directories and fails silently.
        fs::create_directories(racine.path() / "FIC01");
        QImage q(200, 100, QImage::Format_RGB32);
        q.fill(Qt::darkBlue);
        ASSERT_TRUE(q.save(QString::fromStdString(logo().string())));
        parametres(logo().string(), "");
        setInstallationRoot(racine.path());
    }
    void TearDown() override
    {
        // Done here rather than left to destructors: racine is destroyed after TearDown, so the
        // program's root is reset before its directory goes.
        resetInstallationRoot();
        CodeLogiciel = code_;
    }

    fs::path logo() const { return racine.path() / "logo.png"; }
    void parametres(const std::string& image2, const std::string& sansCarres)
    {
        // Opening the stream truncates the file, so each call replaces both values. The temporary
        // stream closes at the end of the statement, so a print that follows reads the full
        // content. For example, ("", "1") gives "IMAGE2=," and "NON_CARREPERSO=1,".
        std::ofstream(racine.path() / "FIC01" / "PARAM.DTA")
            << "[COMPOSANTS]\r\nIMAGE2=" << image2 << ",\r\nNON_CARREPERSO=" << sansCarres << ",\r\n";
    }
    static void ecritConseiller(ReportBench& b)
    {
        b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"PRENOM", "Paul"}, {"NOM", "MARTIN"}, {"ADR1", "3 place Bellecour"}, {"CODPTT", "69002"}, {"VILLE", "LYON"}, {"TELEPHONE", "04 78 00 00 00"}});
    }
    // Keeps the order of drawing, which callers rely on when they index the result. The pointers
    // refer to the recorded operations, not to copies, so do not use them after another print on
    // the same bench. A page that does not exist throws through at().
    static std::vector<const PictureOp*> images(const ReportBench& b, size_t page)
    {
        std::vector<const PictureOp*> t;
        for (const PageOp& op : b.pages().pages.at(page).ops)
            if (const auto* x = std::get_if<PictureOp>(&op))
                t.push_back(x);
        return t;
    }

    TempDir racine;
    std::string code_;
};

TEST_F(TIMPPGARDETest, TitleFollowsTheEditionCode)
{
    struct Case {
        const char* edition;
        const char* haut;
        const char* bas;
    };
    const std::vector<Case> cases = {{"IFC", "INDEMNITÉS DE", "FIN DE CARRIÈRE"},
                                     {"CALVENTO", "OPTIMISATION DE", "LA RÉMUNÉRATION"},
                                     {"TORVELLE", "LE DIRIGEANT", "ET L'ENTREPRISE"},
                                     {"ENTREPRISE", "RETRAITE", "EN ENTREPRISE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        CodeLogiciel = c.edition;
        // A new bench for each case keeps the page count and the exact list of titles from
        // including the previous edition.
        ReportBench b(true);
        ecritConseiller(b);
        b.imprime<TIMPPGARDE>(kCode, "");
        ASSERT_EQ(b.nombrePages(), 1u);
        EXPECT_EQ(b.titres, (std::vector<std::string>{"IMP_PAGE DE GARDE", "Page de garde;IWPPGARDE;1"}));
        const std::string page = b.texteDePage(0);
        // The title column is narrow: a long line may wrap.
        std::string titre;
        // Rejoins the title pieces in drawing order, adding a space only where a piece does not
        // already end with one, so the result does not depend on where the lines wrapped.
        // Collecting stops once 40 bytes are reached, and may pick up text after the title.
        for (const auto* t : b.textes(0))
            if (t->text != "SOCIETE DEMO" && t->text.find("Etude") == std::string::npos && titre.size() < 40)
                titre += t->text + (t->text.back() == ' ' ? "" : " ");
        // Only the expected length is compared, which drops whatever was collected after the
        // title. For "RETRAITE" and "EN ENTREPRISE" that is 8 + 13 + 1 for the space, 22 bytes.
        EXPECT_EQ(titre.substr(0, std::string(c.haut).size() + std::string(c.bas).size() + 1),
                  std::string(c.haut) + " " + c.bas);
        for (const char* t : {"SOCIETE DEMO\n", "Étude réalisée par : Paul MARTIN\n3 place Bellecour\n69002 LYON\n"
                                                "Tél : 04 78 00 00 00\nFax : \n",
                              "Situation arrêtée au 31-12-2025\n"})
            EXPECT_NE(page.find(t), std::string::npos) << t << "\n"
                                                       << page;
        // The cover's footer writes nothing.
        EXPECT_EQ(page.find(ReportFrame::Disclaimer), std::string::npos);
    }
}

TEST_F(TIMPPGARDETest, LogoIsFittedAndAMissingOneLeavesThePageAsItIs)
{
    ReportBench b(true);
    ecritConseiller(b);
    b.imprime<TIMPPGARDE>(kCode, "");
    const std::string avecLogo = b.texteDePage(0);
    const std::vector<const PictureOp*> logos = images(b, 0);
    ASSERT_EQ(logos.size(), 1u);
    // The 200 x 100 image keeps its 2:1 proportions: 32 mm wide gives 16 mm high.
    EXPECT_DOUBLE_EQ(logos[0]->rectMm.width(), 32);
    EXPECT_DOUBLE_EQ(logos[0]->rectMm.height(), 16);
    EXPECT_TRUE(b.rtfContient("\\pict"));

    // The same bench prints again, so this also checks that the parameter file is read anew and
    // that page 0 now belongs to the second print.
    parametres((racine.path() / "absent.png").string(), "");
    b.imprime<TIMPPGARDE>(kCode, "");
    EXPECT_TRUE(images(b, 0).empty());
    EXPECT_EQ(b.texteDePage(0), avecLogo);
}

// The cover states the whole date of the situation, 1 January included
// (the footers' short form writes the year alone for it).
TEST_F(TIMPPGARDETest, FirstOfJanuaryShowsTheWholeDate)
{
    ReportBench b(true);
    DateTravail = "20260101";
    b.imprime<TIMPPGARDE>(kCode, "");
    const std::string page = b.texteDePage(0);
    EXPECT_NE(page.find("Situation arrêtée au 01-01-2026\n"), std::string::npos) << page;
}

TEST_F(TIMPPGARDETest, SelectionGatesThePage)
{
    ReportBench b(true);
    // Only the third field decides here: "N" there suppresses the page although the others are
    // "O", and "N,N,O" below prints it although the first two are "N". An empty selection, as in
    // the other tests, prints too.
    b.imprime<TIMPPGARDE>(kCode, "O,O,N,O,O");
    EXPECT_EQ(b.toutLeTexte(), "");
    EXPECT_TRUE(b.titres.empty());
    b.imprime<TIMPPGARDE>(kCode, "N,N,O");
    EXPECT_EQ(b.nombrePages(), 1u);
}

TEST_F(TIMPPGARDETest, OlderLayoutDrawsSquaresCompanyAndGrid)
{
    QImage q(100, 100, QImage::Format_RGB32);
    q.fill(Qt::darkGreen);
    ASSERT_TRUE(q.save(QString::fromStdString((racine.path() / "conseil.png").string())));
    struct Case {
        const char* name;
        const char* edition;
        const char* sansCarres;
        size_t carres;
        bool sousTitre;
    };
    // Of the three values tried, only "1" removes the squares; empty and "0" both keep them. The
    // subtitle depends on the edition instead.
    const std::vector<Case> cases = {{"squares", "IFC", "", 3, true}, {"squares off", "IFC", "1", 0, true}, {"another edition", "ENTREPRISE", "0", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodeLogiciel = c.edition;
        // IMAGE2 is left empty, so the fixture's logo cannot add to the two pictures counted
        // below.
        parametres("", c.sansCarres);
        ReportBench b(false);
        ecritConseiller(b);
        b.ecrit("IMAGE", (racine.path() / "conseil.png").string());
        b.imprime<TIMPPGARDE>(kCode, "");
        ASSERT_EQ(b.nombrePages(), 1u);
        size_t carres = 0;
        // A square is recorded as a text made of the single letter "n". Comparing the whole text
        // keeps ordinary words out of the count.
        for (const auto* t : b.textes(0))
            carres += t->text == "n";
        EXPECT_EQ(carres, c.carres);
        const std::string page = b.texteDePage(0);
        EXPECT_NE(page.find("     L'ENTREPRISE\n"), std::string::npos) << page;
        EXPECT_EQ(page.find("Indemnités de fin de carrière") != std::string::npos, c.sousTitre);
        EXPECT_NE(page.find("Étude réalisée le 05/03/2026 par : Paul MARTIN\n"), std::string::npos) << page;
        // Must stop the test on null, since the next statement dereferences the same lookup.
        ASSERT_NE(b.texte(0, "SOCIETE DEMO"), nullptr);
        const double gauche = b.texte(0, "SOCIETE DEMO")->xMm;

        // The adviser's logo, then the grid, both 40 mm from the margin.
        const std::vector<const PictureOp*> p = images(b, 0);
        ASSERT_EQ(p.size(), 2u);
        // The source image is square, yet the rectangle is 35 x 26 mm: its size does not follow
        // the image's proportions, unlike the logo of the 2015 cover.
        EXPECT_DOUBLE_EQ(p[0]->rectMm.width(), 35);
        EXPECT_DOUBLE_EQ(p[0]->rectMm.height(), 26);
        EXPECT_DOUBLE_EQ(p[1]->rectMm.width(), 75);
        EXPECT_DOUBLE_EQ(p[1]->rectMm.height(), 45);
        EXPECT_DOUBLE_EQ(p[1]->rectMm.left(), gauche);
        EXPECT_DOUBLE_EQ(p[0]->rectMm.left(), gauche);
        // The line under the grid clears it: its capitals and accents (a
        // 10-point italic rises about 4 mm over its baseline) stay below.
        for (const auto* t : b.textes(0)) {
            if (t->text.starts_with("Étude réalisée")) {
                // Positions grow downwards and yMm is the baseline, so the top of the text is
                // about yMm - 4. With a grid ending at 200 mm, the baseline may not be above 204.
                EXPECT_GE(t->yMm - 4, p[1]->rectMm.bottom()) << t->text;
            }
        }
    }

    // Without the grid file the page goes on without it.
    class SansGrille : public TIMPPGARDE {
    public:
        using TIMPPGARDE::TIMPPGARDE;
        // Overriding the lookup simulates a missing grid without touching installed files. The
        // check below expects an empty name for a file that is not found.
        std::string fichierGrille() const override { return FichierImpression("absent.bmp"); }
    };
    ReportBench b(false);
    EXPECT_EQ(b.imprime<SansGrille>(kCode, "").fichierGrille(), "");
    // No adviser variables are written on this bench and IMAGE2 is still empty, so the grid is the
    // only picture that could appear.
    EXPECT_TRUE(images(b, 0).empty());
    EXPECT_NE(b.texteDePage(0).find("     L'ENTREPRISE\n"), std::string::npos);
}

TEST_F(TIMPPGARDETest, CoverPageAsPdf)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecritConseiller(b);
        b.imprime<TIMPPGARDE>(kCode, "");
        // Every line of the adviser stays above the bottom margin.
        for (const auto* t : b.textes(0))
            EXPECT_LT(t->yMm, 297 - 15) << t->text;
        TempDir dir;
        // Empty text skips the test only when the PDF tools are not required; otherwise it falls
        // through and the searches below fail. The skip leaves the whole test, so the other layout
        // is not tried either.
        const std::string texte = texteDuPdf(b.pages(), dir.path() / "couverture.pdf");
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // The older cover names the study in a line of its own, with the
        // day it is printed.
        const std::vector<std::string> attendus = jeu2015
            ? std::vector<std::string>{"INDEMNITÉS DE", "FIN DE CARRIÈRE", "SOCIETE DEMO", "Paul MARTIN", "31-12-2025"}
            : std::vector<std::string>{"L'ENTREPRISE", "SOCIETE DEMO", "Indemnités de fin de carrière", "Paul MARTIN"};
        for (const std::string& attendu : attendus)
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                              << texte;
    }
}

TEST(TIMPSOCIAL, DividerThroughTheDispatcher)
{
    // Registration has to come first, since the dispatcher is then asked for documents by code
    // alone.
    InstalleImpressionsAudit();
    ReportBench b;
    b.ecrit("NOMSOCIETE", "SOCIETE DEMO");
    TrieVariables();
    // Only creation is checked for these two codes; nothing is printed.
    for (const char* code : {"IWPPGARDE", "IWPIMPSOC"})
        EXPECT_NE(CreeDocumentImpression(code, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc), nullptr) << code;

    for (const char* selection : {"", "O,O,N"}) {
        SCOPED_TRACE(selection);
        // Both selections share one bench. Without clearing, the titles and text of the first
        // print would still be there when the second expects none.
        b.canevas.clear();
        b.titres.clear();
        auto doc = CreeDocumentImpression("IWPSOCIAL", b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
        ASSERT_NE(doc, nullptr);
        doc->Imprimer(selection);
        if (*selection) {
            EXPECT_TRUE(b.titres.empty());
            EXPECT_EQ(b.toutLeTexte(), "");
            continue;
        }
        EXPECT_EQ(b.titres, (std::vector<std::string>{"IMP_Page de garde social", "Le social;IWPSOCIAL;1"}));
        ASSERT_EQ(b.nombrePages(), 1u);
        const std::string page = b.texteDePage(0);
        EXPECT_NE(page.find("LE SOCIAL"), std::string::npos) << page;
        // No company, no chapter list, no footer.
        EXPECT_EQ(page.find("SOCIETE DEMO"), std::string::npos) << page;
        EXPECT_EQ(page.find(ReportFrame::Disclaimer), std::string::npos);
    }
}

} // namespace

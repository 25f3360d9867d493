#include "print/PageGarde.h"

#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/process/NativePath.h"
#include "print/ThemeCouleur.h"
#include "print/Timp_rtf_document.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform::page;
namespace fs = std::filesystem;

namespace {

class TIMPGARDE : public Timp_rtf_document {
public:
    using Timp_rtf_document::Timp_rtf_document;
    void Imprimer(const std::string&) override {}
    void EnTete(int) override {}
    void PiedPage(int) override {}
};

// An installation root with a parameter file whose "IMAGE2" names `logo`
// (none when empty), the style set and a known theme colour.
struct Banc {
    explicit Banc(bool jeu2015, const std::string& logo = {})
        : style(StyleImpression2015)
        , code(CodeLogiciel)
        , doc("IWPIFC", canevas, rtf, nullptr, titres, "", "20250101000000")
    {
        StyleImpression2015 = jeu2015;
        CodeLogiciel = "IFC";
        ReinitialiseThemeCouleurs();
        ThemeCouleur.Nom = "RTF_COULEUR";
        ThemeCouleur.Couleur.Couleur = windowsRgb(0x4D, 0x20, 0x75);
        ThemeCouleur.Couleur.DefRTF = DefinitionRTF(ThemeCouleur.Couleur.Couleur);
        fs::create_directories(racine.path() / "PROG");
        fs::create_directories(racine.path() / "FIC01");
        std::ofstream(racine.path() / "FIC01" / "PARAM.DTA") << "[COMPOSANTS]\r\nIMAGE2=" << logo << ",\r\n";
        setInstallationRoot(racine.path());
        imp.ChargePolices();
        imp.SautDePage(false, 0);
        imp.AppliqueStyle("TEXTE1");
    }
    ~Banc()
    {
        resetInstallationRoot();
        StyleImpression2015 = style;
        CodeLogiciel = code;
        ReinitialiseThemeCouleurs();
    }
    std::vector<const TextOp*> textes() const
    {
        std::vector<const TextOp*> t;
        for (const PageOp& op : canevas.document().pages.back().ops)
            if (const auto* x = std::get_if<TextOp>(&op))
                t.push_back(x);
        return t;
    }
    template <class Op> std::vector<const Op*> ops() const
    {
        std::vector<const Op*> t;
        for (const PageOp& op : canevas.document().pages.back().ops)
            if (const auto* x = std::get_if<Op>(&op))
                t.push_back(x);
        return t;
    }
    bool rtfContient(const std::string& s) const
    {
        return std::any_of(rtf.Corps().begin(), rtf.Corps().end(),
            [&](const std::string& l) { return l.find(s) != std::string::npos; });
    }

    TempDir racine;
    bool style;
    std::string code;
    PageRecorder canevas;
    Trtf_parseur rtf;
    std::vector<std::string> titres;
    TIMPGARDE doc;
    Tsimpression imp{doc};
};

std::string themeDecimal()
{
    return std::to_string(0x4D + 256 * 0x20 + 65536 * 0x75);
}

} // namespace

TEST(BandeauTitre, OlderLookSplitsTheSubtitleAndDrawsTheSquaresInRtf)
{
    Banc b(false);
    BandeauTitre(b.imp, "le passif social;Les engagements@au 31/12;ORANGE");

    std::vector<const TextOp*> t = b.textes();
    auto texte = [&](const std::string& s) {
        return std::find_if(t.begin(), t.end(), [&](const TextOp* op) { return op->text == s; });
    };
    ASSERT_NE(texte("LE PASSIF SOCIAL "), t.end());
    EXPECT_DOUBLE_EQ((*texte("LE PASSIF SOCIAL "))->xMm, 35);
    EXPECT_DOUBLE_EQ((*texte("LE PASSIF SOCIAL "))->yMm, 19);
    EXPECT_TRUE((*texte("LE PASSIF SOCIAL "))->font.bold);
    ASSERT_NE(texte(" Les engagements"), t.end());
    ASSERT_NE(texte(" au 31/12"), t.end());
    EXPECT_TRUE((*texte(" au 31/12"))->font.italic);
    EXPECT_DOUBLE_EQ((*texte(" au 31/12"))->xMm, 35);
    EXPECT_DOUBLE_EQ((*texte(" au 31/12"))->yMm, 24);

    const auto carres = b.ops<RectOp>();
    ASSERT_EQ(carres.size(), 3u);
    EXPECT_EQ(carres[0]->rectMm, QRectF(14, 16, 3, 3));
    EXPECT_EQ(carres[2]->rectMm, QRectF(24, 16, 3, 3));
    EXPECT_EQ(carres[0]->brush.color, QColor(0x4D, 0x20, 0x75));

    // The RTF shapes: the theme value and its components, the subtitle on one line.
    EXPECT_TRUE(b.rtfContient("{\\sp{\\sn fillColor}{\\sv " + themeDecimal() + "}}"));
    EXPECT_TRUE(b.rtfContient("\\dpx575\\dpy-8\\dpxsize179\\dpysize179\\dpfillfgcr77\\dpfillfgcg32\\dpfillfgcb117"));
    const std::vector<std::string>& corps = b.rtf.Corps();
    EXPECT_NE(std::find(corps.begin(), corps.end(), "LE PASSIF SOCIAL "), corps.end());
    EXPECT_NE(std::find(corps.begin(), corps.end(), "Les engagements au 31/12"), corps.end());
    // The next style sends everything again.
    EXPECT_EQ(b.imp.StyleCourant, "TEXTE1");
}

TEST(BandeauTitre, RtfTextsAreEscaped)
{
    Banc b(false);
    BandeauTitre(b.imp, "Bilan {social};Total \\ 100 % é;");
    const std::vector<std::string>& corps = b.rtf.Corps();
    EXPECT_NE(std::find(corps.begin(), corps.end(), "BILAN \\{SOCIAL\\} "), corps.end());
    EXPECT_NE(std::find(corps.begin(), corps.end(), "Total \\\\ 100 % \\'e9"), corps.end());
}

TEST(BandeauTitre, Look2015RaisesThePageLimitAndDrawsTheLogo)
{
    TempDir images;
    const fs::path logo = images.path() / "logo.png";
    QImage q(200, 100, QImage::Format_RGB32);
    q.fill(Qt::red);
    ASSERT_TRUE(q.save(QString::fromStdString(logo.string())));
    Banc b(true, logo.string());
    BandeauTitre(b.imp, "Le passif social;Les engagements;ORANGE");
    EXPECT_FLOAT_EQ(b.imp.LimiteBasPage, 280);

    const auto images2 = b.ops<PictureOp>();
    ASSERT_EQ(images2.size(), 1u);
    // Right-aligned in the 10 mm first column: the picture object is 21 mm wide.
    EXPECT_NEAR(images2[0]->rectMm.left(), 20 + 10 - 21, 1e-3);
    EXPECT_NEAR(images2[0]->rectMm.width(), 32, 1e-3);
    EXPECT_NEAR(images2[0]->rectMm.height(), 16, 1e-3);
    const auto t = b.textes();
    const auto titre = std::find_if(t.begin(), t.end(), [](const TextOp* op) { return op->text == "LE PASSIF SOCIAL"; });
    ASSERT_NE(titre, t.end());
    EXPECT_EQ((*titre)->align, Align::Right);
    EXPECT_NEAR((*titre)->xMm, 200, 1e-3);
}

TEST(Intercalaire, OlderLookFillsTheTemplateLines)
{
    Banc b(false);
    // A template of our own beside the program: line 369 lacks the colour.
    {
        std::ofstream f(programFolder() / "impentet.vek", std::ios::binary);
        for (int n = 0; n < 1270; ++n) {
            if (n == 369)
                f << "{\\sp{\\sn fillColor}{\\sv 255}}\r\n";
            else if (n == 366 || n == 1267)
                f << "{\\sp{\\sn fillColor}{\\sv 26367}}{\\sp{\\sn x}{\\sv 26367}}\r\n";
            else
                f << "ligne " << n << "\r\n";
        }
    }
    const size_t debut = b.rtf.Corps().size();
    IntercalaireClassique(b.imp, "ORANGE;l'Étude {ifc};Sous-titre;Ligne A;Ligne B;;Ligne C");
    const std::vector<std::string> corps(b.rtf.Corps().begin() + static_cast<long>(debut), b.rtf.Corps().end());
    const auto premiere = std::find(corps.begin(), corps.end(), "ligne 0");
    ASSERT_NE(premiere, corps.end());
    auto ligne = [&](size_t n) { return *(premiere + static_cast<long>(n)); };
    const std::string titre = "L\\rquote \\'c9TUDE \\{IFC\\}";
    for (size_t n : {361u, 363u, 1256u, 1258u})
        EXPECT_EQ(ligne(n), titre) << n;
    EXPECT_EQ(ligne(366), "{\\sp{\\sn fillColor}{\\sv " + themeDecimal() + "}}{\\sp{\\sn x}{\\sv 26367}}");
    EXPECT_EQ(ligne(1267), ligne(366));
    EXPECT_EQ(ligne(369), "{\\sp{\\sn fillColor}{\\sv 255}}");
    EXPECT_EQ(ligne(372), "ligne 372");

    // The picture, the squares, the title and the further lines up to the first empty part.
    const auto images = b.ops<PictureOp>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0]->rectMm.left(), 71, 1e-6);
    EXPECT_NEAR(images[0]->rectMm.width(), 51, 1e-6);
    EXPECT_NEAR(images[0]->rectMm.height(), 33, 1e-6);
    EXPECT_EQ(b.ops<RectOp>().size(), 3u);
    const auto t = b.textes();
    auto present = [&](const std::string& s) {
        return std::any_of(t.begin(), t.end(), [&](const TextOp* op) { return op->text == s; });
    };
    EXPECT_TRUE(present("L'ÉTUDE {IFC} "));
    EXPECT_TRUE(present("Sous-titre"));
    EXPECT_TRUE(present("Ligne A"));
    EXPECT_TRUE(present("Ligne B"));
    EXPECT_FALSE(present("Ligne C"));
    EXPECT_EQ(b.imp.StyleCourant, "TEXTEI");
}

TEST(Intercalaire, OlderLookShipsItsTemplateAndPicture)
{
    Banc b(false);
    const size_t debut = b.rtf.Corps().size();
    IntercalaireClassique(b.imp, "ORANGE;Annexes;;");
    const std::vector<std::string>& corps = b.rtf.Corps();
    EXPECT_EQ(std::count(corps.begin() + static_cast<long>(debut), corps.end(), "ANNEXES"), 4);
    EXPECT_EQ(std::count_if(corps.begin() + static_cast<long>(debut), corps.end(),
                  [](const std::string& l) { return l.find("{\\sv " + themeDecimal() + "}") != std::string::npos; }),
        6);
    EXPECT_EQ(b.ops<PictureOp>().size(), 1u);
}

TEST(Intercalaire, Look2015DrawsTheTitleTable)
{
    Banc b(true);
    Intercalaire2015(b.imp, "ORANGE;Annexes;x;Hypothèses;Tables");
    EXPECT_FLOAT_EQ(b.imp.LimiteBasPage, 240);
    const auto t = b.textes();
    auto present = [&](const std::string& s) {
        return std::any_of(t.begin(), t.end(), [&](const TextOp* op) { return op->text == s; });
    };
    EXPECT_TRUE(present("INDEMNITES DE"));
    EXPECT_TRUE(present("FIN DE CARRIERE"));
    EXPECT_TRUE(present("ANNEXES   "));
    EXPECT_TRUE(present("Hypothèses"));
    EXPECT_TRUE(present("Tables"));
    EXPECT_FALSE(present("x"));
}

TEST(PageGarde, DrawsTheCustomerPicture)
{
    TempDir images;
    const fs::path photo = images.path() / "client.png";
    QImage q(64, 42, QImage::Format_RGB32);
    q.fill(Qt::blue);
    ASSERT_TRUE(q.save(QString::fromStdString(photo.string())));
    Banc b(true);
    PageGarde(b.imp, ";;;;;;;;;;" + photo.string());
    const auto images2 = b.ops<PictureOp>();
    ASSERT_EQ(images2.size(), 1u);
    EXPECT_NEAR(images2[0]->rectMm.left(), 20 + 43, 1e-6);
    EXPECT_NEAR(images2[0]->rectMm.width(), 32, 1e-6);
    EXPECT_NEAR(images2[0]->rectMm.height(), 21, 1e-6);

    Banc sans(true);
    PageGarde(sans.imp, "a;b");
    EXPECT_TRUE(sans.ops<PictureOp>().empty());
}

// The 2015 title rule ("TBG") under a heading row stays visible above the
// white body rows that touch it.
TEST(PageGarde, TableRulesShowInTheRenderedPage)
{
    Banc b(true);
    b.imp.NouveauTableau();
    b.imp.LimiteBasPage = 240;
    b.imp.DefinitColonnes("THG/60,30/c,c", " ");
    b.imp.DefinitColonnes("TBG", " \\ ");
    b.imp.DefinitColonnes("L1/60,30/g,d", "A\\1");
    b.imp.DefinitColonnes("L1/60,30/g,d", "B\\2");
    b.imp.DefinitColonnes("FB", " ");
    double regle = -1;
    for (const auto* l : b.ops<LineOp>())
        if (l->pen.color == QColor(0x4D, 0x20, 0x75) && (regle < 0 || l->y1Mm < regle))
            regle = l->y1Mm;
    ASSERT_GT(regle, 0) << "no rule in the theme colour";
    const double dpi = 300;
    const QImage image = renderPage(b.canevas.document(), 0, dpi);
    const QColor pixel = image.pixelColor(static_cast<int>(100 * dpi / 25.4), static_cast<int>((regle + 0.04) * dpi / 25.4));
    EXPECT_LT(pixel.green(), 230) << pixel.name().toStdString();
}

// Set PAGEGARDE_PDF to a folder to keep the divider pages and a cover page
// as PDF and look at them.
TEST(PageGarde, WritesDividerAndCoverPages)
{
    const char* dossier = std::getenv("PAGEGARDE_PDF");
    for (const bool jeu2015 : {false, true}) {
        Banc b(jeu2015);
        b.imp.EntetePiedPage("1,1");
        b.imp.ExecuteCommande("TITRE", "Le passif social;Les engagements@au 31 décembre 2025;ORANGE");
        b.imp.EcritTexte("Texte du chapitre.", 0, "TEXTE1");
        b.imp.SautDePage(false, 0);
        b.imp.ExecuteCommande("INTERCALAIRE", "ORANGE;Annexes;Hypothèses et tables;Hypothèses;Tables de mortalité");
        b.imp.SautDePage(false, 0);
        b.imp.ExecuteCommande("GARDE", ";;;;;;;;;;");
        b.imp.EcritTexte("Étude des indemnités de fin de carrière", 0, "TITREGARDE");
        TempDir d;
        const fs::path pdf = (dossier ? fs::path(dossier) : d.path()) / (jeu2015 ? "pages2015.pdf" : "pages.pdf");
        std::string erreur;
        EXPECT_TRUE(writePdf(b.canevas.document(), pdf, erreur)) << erreur;
        EXPECT_EQ(b.canevas.document().pages.size(), 3u);
    }
}

#include "print/PageGarde.h"

#include "platform/page/LayoutCheck.h"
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
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace platform::page;
namespace fs = std::filesystem;

namespace {

class TIMPGARDE : public Timp_rtf_document {
public:
    using Timp_rtf_document::Timp_rtf_document;
    void Imprimer(const std::string&) override { }
    void EnTete(int) override { }
    void PiedPage(int) override { }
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
    template <class Op>
    std::vector<const Op*> ops() const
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
    EXPECT_TRUE((*texte("LE PASSIF SOCIAL "))->font->bold);
    ASSERT_NE(texte(" Les engagements"), t.end());
    ASSERT_NE(texte(" au 31/12"), t.end());
    EXPECT_TRUE((*texte(" au 31/12"))->font->italic);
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
    EXPECT_NE(std::find(corps.begin(), corps.end(), "Total \\\\ 100\\~% \\'e9"), corps.end());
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

// A large logo is read once for the print and scaled once to what it prints
// at: every band, of every chapter (each its own interpreter), and the cover
// draw the same small picture.
TEST(BandeauTitre, ALargeLogoIsReadOnceAndScaledToItsPrintedSize)
{
    TempDir images;
    const fs::path logo = images.path() / "grand.png";
    QImage q(1600, 1200, QImage::Format_RGB32);
    q.fill(Qt::blue);
    ASSERT_TRUE(q.save(QString::fromStdString(logo.string())));
    Banc b(true, logo.string());
    BandeauTitre(b.imp, "Le passif social;Les engagements;ORANGE");
    fs::remove(logo); // neither the next band nor the next chapter reads it again
    BandeauTitre(b.imp, "Les indemnités;Le détail;ORANGE");
    Tsimpression chapitre(b.doc);
    BandeauTitre(chapitre, "Les médailles;Le détail;ORANGE");
    Intercalaire2015(chapitre, "ORANGE;Annexes;x;Hypothèses");
    std::vector<std::shared_ptr<const Picture>> dessinees;
    for (const RecordedPage& page : b.canevas.document().pages)
        for (const PageOp& op : page.ops)
            if (const auto* x = std::get_if<PictureOp>(&op))
                dessinees.push_back(x->picture);
    ASSERT_EQ(dessinees.size(), 4u);
    for (const auto& d : dessinees)
        EXPECT_EQ(d->image().cacheKey(), dessinees[0]->image().cacheKey());
    EXPECT_EQ(dessinees[0]->image().width(), 378);
    EXPECT_EQ(dessinees[0]->image().height(), 283);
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
    // The divider's list never breaks: its limit is the page's bottom.
    EXPECT_FLOAT_EQ(b.imp.LimiteBasPage, static_cast<float>(b.canevas.bodyBottomMm()));
    EXPECT_EQ(b.canevas.document().pages.size(), 1u);
    const auto t = b.textes();
    auto present = [&](const std::string& s) {
        return std::any_of(t.begin(), t.end(), [&](const TextOp* op) { return op->text == s; });
    };
    EXPECT_TRUE(present("INDEMNITÉS DE"));
    EXPECT_TRUE(present("FIN DE CARRIÈRE"));
    EXPECT_TRUE(present("ANNEXES   "));
    EXPECT_TRUE(present("Hypothèses"));
    EXPECT_TRUE(present("Tables"));
    EXPECT_FALSE(present("x"));
}

// The study's divider lists up to eight chapters: all of them on its one
// page, above the page's bottom, and the list starts lower when it is short.
TEST(Intercalaire, Look2015KeepsEveryEntryOnItsPage)
{
    std::map<int, double> debut; // entries -> top of the list
    for (const int entrees : {2, 8}) {
        SCOPED_TRACE(entrees);
        Banc b(true);
        std::string texte = "ORANGE; LE PASSIF SOCIAL; MENUISERIE DES CANUTS;";
        for (int i = 1; i <= entrees; ++i)
            texte += "Chapitre numéro " + std::to_string(i) + ";";
        Intercalaire2015(b.imp, texte);
        ASSERT_EQ(b.canevas.document().pages.size(), 1u);
        const std::vector<LayoutFault> fautes = layoutFaults(b.canevas.document());
        EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);
        double bas = 0;
        for (const PageOp& op : b.canevas.document().pages[0].ops)
            bas = std::max(bas, opBoundsMm(op).bottom());
        EXPECT_LE(bas, b.canevas.sectionBottom());
        const auto t = b.textes();
        for (int i = 1; i <= entrees; ++i)
            EXPECT_TRUE(std::any_of(t.begin(), t.end(), [&](const TextOp* op) {
                return op->text == "Chapitre numéro " + std::to_string(i);
            })) << i;
        for (const TextOp* op : t)
            if (op->text.find("LE PASSIF SOCIAL") != std::string::npos)
                debut[entrees] = op->yMm;
    }
    ASSERT_EQ(debut.size(), 2u);
    EXPECT_GT(debut[2], debut[8]);
}

// The divider's heading stays whole in its box, the longest one of the study
// included: drawn smaller, never past the box's left edge; a short one keeps
// its size.
TEST(Intercalaire, TheHeadingStaysInItsBox)
{
    for (const std::string titre : {" LES INDEMNITÉS DE FIN DE CARRIÈRE PRÉVISIONS ET FINANCEMENT", " LE PASSIF SOCIAL"}) {
        SCOPED_TRACE(titre);
        Banc b(true);
        Intercalaire2015(b.imp, "ORANGE;" + titre + ";MENUISERIE DES CANUTS;Engagement de l'entreprise;");
        const TextOp* entete = nullptr;
        for (const TextOp* op : b.textes())
            if (op->text.find(titre.substr(1)) != std::string::npos)
                entete = op;
        ASSERT_NE(entete, nullptr);
        const QRectF texte = opBoundsMm(PageOp(*entete));
        // The box: the cell's fill under the text.
        const RectOp* boite = nullptr;
        for (const RectOp* r : b.ops<RectOp>())
            if (r->rectMm.top() <= entete->yMm && r->rectMm.bottom() >= entete->yMm)
                boite = r;
        ASSERT_NE(boite, nullptr);
        EXPECT_NEAR(boite->rectMm.width(), 160, 0.5);
        EXPECT_GE(texte.left(), boite->rectMm.left());
        EXPECT_LE(texte.right(), boite->rectMm.right());
        if (titre.size() < 20)
            EXPECT_EQ(entete->font->sizePt, 16);
        else
            EXPECT_LT(entete->font->sizePt, 16);
    }
}

// The title of the study on the cover and the divider stays on its two lines
// whatever the edition (the longest, "LA RÉMUNÉRATION", included).
TEST(Intercalaire, TheStudyTitleLinesDoNotWrap)
{
    for (const char* edition : {"IFC", "CALVENTO", "ENTREPRISE", "AUTRE"}) {
        SCOPED_TRACE(edition);
        Banc b(true);
        CodeLogiciel = edition;
        Intercalaire2015(b.imp, "ORANGE;Annexes;x;Hypothèses");
        std::vector<std::string> gros;
        for (const TextOp* op : b.textes())
            if (op->font->sizePt == 20)
                gros.push_back(op->text);
        EXPECT_EQ(gros.size(), 2u) << (gros.empty() ? std::string() : gros.back());
    }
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
    // Read once for the print: another cover of it draws the same picture.
    fs::remove(photo);
    Tsimpression autre(b.doc);
    PageGarde(autre, ";;;;;;;;;;" + photo.string());
    const auto ensuite = b.ops<PictureOp>();
    ASSERT_EQ(ensuite.size(), 2u);
    EXPECT_EQ(ensuite[1]->picture->image().cacheKey(), ensuite[0]->picture->image().cacheKey());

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
    TempDir images;
    const fs::path photo = images.path() / "client.png";
    QImage q(320, 210, QImage::Format_RGB32);
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
            q.setPixelColor(x, y, QColor(40 + x * 200 / 320, 90, 160 - y * 120 / 210));
    ASSERT_TRUE(q.save(QString::fromStdString(photo.string())));
    for (const bool jeu2015 : {false, true}) {
        Banc b(jeu2015);
        b.imp.EntetePiedPage("1,1");
        b.imp.ExecuteCommande("TITRE", "Le passif social;Les engagements@au 31 décembre 2025;ORANGE");
        b.imp.EcritTexte("Texte du chapitre.", 0, "TEXTE1");
        b.imp.SautDePage(false, 0);
        b.imp.ExecuteCommande("INTERCALAIRE", "ORANGE;Annexes;Hypothèses et tables;Hypothèses;Tables de mortalité");
        b.imp.SautDePage(false, 0);
        b.imp.ExecuteCommande("GARDE", ";;;;;;;;;;" + photo.string());
        b.imp.EcritTexte("Étude des indemnités de fin de carrière", 0, "TITREGARDE");
        TempDir d;
        const fs::path pdf = (dossier ? fs::path(dossier) : d.path()) / (jeu2015 ? "pages2015.pdf" : "pages.pdf");
        std::string erreur;
        EXPECT_TRUE(writePdf(b.canevas.document(), pdf, erreur)) << erreur;
        EXPECT_EQ(b.canevas.document().pages.size(), 3u);
    }
}

// Set PAGEGARDE_RTF to a file to keep the RTF of the older title band and
// divider page and open it in a word processor.
TEST(PageGarde, WritesTheOlderLookAsRtf)
{
    Banc b(false);
    b.imp.EntetePiedPage("1,1");
    b.imp.ExecuteCommande("TITRE", "Le passif social;Les engagements@au 31 décembre;ORANGE");
    b.imp.EcritTexte("Texte du chapitre.", 0, "TEXTE1");
    b.doc.LigneSuivante();
    b.imp.ExecuteCommande("INTERCALAIRE", "ORANGE;Annexes;Hypothèses et tables;Hypothèses;Tables");
    TempDir d;
    const char* fichier = std::getenv("PAGEGARDE_RTF");
    const fs::path rtf = fichier ? fs::path(fichier) : d.path() / "pages.rtf";
    ASSERT_TRUE(b.rtf.Enregistre(rtf));
    const std::string texte = b.rtf.Document();
    EXPECT_EQ(std::count(texte.begin(), texte.end(), '{'), std::count(texte.begin(), texte.end(), '}'));
}

namespace {

const MotPdf* trouve(const std::vector<MotPdf>& mots, const std::string& texte, int page = 1)
{
    for (const MotPdf& m : mots)
        if (m.page == page && m.texte == texte)
            return &m;
    return nullptr;
}

} // namespace

// The study as a word processor lays it out: four chapters, each under the
// title band with a 640 x 480 JPEG logo, text, a right-aligned amount and a
// 6-point italic footer. The document stays small (the logo is embedded as
// its JPEG stream) and, converted by LibreOffice, keeps its footer and its
// amount column where our PDF has them; under the older band the line below
// the text box is not covered.
TEST(PageGarde, TheWordDocumentLaysOutLikeThePdf)
{
    TempDir d;
    const fs::path logo = d.path() / "logo.jpg";
    QImage q(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
            q.setPixelColor(x, y, QColor(30 + x * 180 / 640, 60 + y * 120 / 480, 150));
    {
        QPainter p(&q);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(320, 240), 200, 140);
        p.setBrush(QColor(192, 0, 0));
        p.drawRect(220, 180, 200, 120);
        p.setFont(QFont("Liberation Sans", 48, QFont::Bold));
        p.drawText(QRectF(0, 380, 640, 100), Qt::AlignCenter, "CABINET");
    }
    ASSERT_TRUE(q.save(QString::fromStdString(logo.string()), "JPG", 90));
    IFC_REQUIRE_TOOL("soffice");
    IFC_REQUIRE_TOOL("pdftotext");
    for (const bool jeu2015 : {true, false}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "older");
        Banc b(jeu2015, logo.string());
        b.doc.Marges(5, 15, 20, 10);
        b.doc.DebutPied();
        b.imp.AppliqueStyle("PIED1");
        b.doc.EcritPied("Document strictement confidentiel", 1);
        b.imp.AppliqueStyle("PIED2");
        b.doc.EcritPied("SOCIETE EXEMPLE", 2);
        b.rtf.FinParagraphe();
        b.imp.AppliqueStyle("PIED1");
        b.doc.EcritPied("Situation au 31 décembre", 1);
        b.doc.FinPied();
        for (int chapitre = 1; chapitre <= 4; ++chapitre) {
            if (chapitre > 1)
                b.imp.SautDePage(false, 0);
            const std::string n = std::to_string(chapitre);
            b.imp.ExecuteCommande("TITRE", "Chapitre " + n + ";Les engagements;ORANGE");
            b.imp.EcritTexte("Ligne sous le bandeau", 0, "TEXTE1");
            b.doc.LigneSuivante();
            b.imp.EcritTexte("Cadres", 0, "TEXTE1");
            b.imp.EcritTexte("45 000,0" + n, 150, "TEXTE1", 2);
            b.doc.LigneSuivante();
            b.imp.EcritTexte("Non cadres", 0, "TEXTE1");
            b.doc.LigneSuivante();
        }
        const std::string nom = jeu2015 ? "etude2015" : "etude";
        const fs::path doc = d.path() / (nom + ".doc");
        ASSERT_TRUE(b.rtf.Enregistre(doc));
        if (const char* garde = std::getenv("PAGEGARDE_DOC")) // a folder to keep the documents in
            fs::copy(doc, fs::path(garde) / doc.filename(), fs::copy_options::overwrite_existing);
        const std::string texte = b.rtf.Document();
        if (jeu2015) {
            EXPECT_LT(fs::file_size(doc), 300u * 1024);
            EXPECT_NE(texte.find("\\jpegblip"), std::string::npos);
            EXPECT_EQ(texte.find("\\wmetafile"), std::string::npos);
        }
        std::string erreur;
        const fs::path notrePdf = d.path() / (nom + "-page.pdf");
        ASSERT_TRUE(writePdf(b.canevas.document(), notrePdf, erreur)) << erreur;
        const std::string profil = "-env:UserInstallation=file://" + (d.path() / "profil").string();
        const std::string commande = "cd '" + d.path().string() + "' && soffice " + profil
            + " --headless --convert-to pdf '" + doc.string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(commande.c_str()), 0);
        const std::vector<MotPdf> nous = motsPdf(notrePdf), lui = motsPdf(d.path() / (nom + ".pdf"));
        constexpr double kTolerance = 3 / 25.4 * 72; // 3 mm in points
        for (int page = 1; page <= 4; ++page) {
            SCOPED_TRACE(page);
            const std::string montant = "000,0" + std::to_string(page);
            const MotPdf* a = trouve(nous, montant, page);
            const MotPdf* b2 = trouve(lui, montant, page);
            ASSERT_TRUE(a && b2);
            EXPECT_NEAR(a->x1, b2->x1, kTolerance); // the right edge of the amount column
            const MotPdf* cadresA = trouve(nous, "Cadres", page);
            const MotPdf* cadresB = trouve(lui, "Cadres", page);
            ASSERT_TRUE(cadresA && cadresB);
            EXPECT_NEAR(cadresA->x0, cadresB->x0, kTolerance);
            EXPECT_NEAR(cadresB->y0, b2->y0, 2.0); // the amount stays on its line
        }
        const MotPdf* piedA = trouve(nous, "confidentiel");
        const MotPdf* piedB = trouve(lui, "confidentiel");
        ASSERT_TRUE(piedA && piedB);
        EXPECT_NEAR(piedA->y0, piedB->y0, 2 * kTolerance);
        EXPECT_NEAR(piedA->y1 - piedA->y0, piedB->y1 - piedB->y0, 2.5); // 6 points high, not 12
        const MotPdf* secondeA = trouve(nous, "Situation");
        const MotPdf* secondeB = trouve(lui, "Situation");
        ASSERT_TRUE(secondeA && secondeB);
        EXPECT_NEAR(secondeA->y1 - secondeA->y0, secondeB->y1 - secondeB->y0, 2.5);
        EXPECT_GT(secondeB->y0, piedB->y0);
        const MotPdf* sous = trouve(lui, "sous");
        const MotPdf* titre = trouve(lui, "engagements");
        ASSERT_TRUE(sous && titre);
        EXPECT_GT(sous->y0, titre->y1);
        // The older band's text box is 760 twips (38 points) high from 5
        // points above its title: the line beneath starts below it.
        if (!jeu2015) {
            EXPECT_GT(sous->y0, titre->y0 - 5 + 38);
        }
    }
}

// The older divider's title boxes in the Word document hold the longest
// divider titles of both editions, on two lines at 11 points: converted by
// LibreOffice, each title is drawn whole in the body's box, no word cut by a
// box's bottom, and once only (the foot's box drew it again over the
// footer's sentence).
TEST(Intercalaire, OlderLookWordBoxesHoldTheLongestTitles)
{
    IFC_REQUIRE_TOOL("soffice");
    IFC_REQUIRE_TOOL("pdftotext");
    IFC_REQUIRE_TOOL("pdftoppm");
    const std::vector<std::string> titres = {"LES INDEMNITÉS DE FIN DE CARRIÈRE PRÉVISIONS ET FINANCEMENT",
                                             "LA GARANTIE SOCIALE DES CHEFS ET DIRIGEANTS D'ENTREPRISE"};
    Banc b(false);
    for (size_t i = 0; i < titres.size(); ++i) {
        if (i > 0)
            b.imp.SautDePage(false, 0);
        b.imp.ExecuteCommande("INTERCALAIRE", "ORANGE; " + titres[i] + ";ATELIERS DURAND;Engagement de l'entreprise;");
    }
    TempDir d;
    ASSERT_TRUE(b.rtf.Enregistre(d.path() / "intercalaires.doc"));
    const std::string profil = "-env:UserInstallation=file://" + (d.path() / "profil").string();
    const std::string commande = "cd '" + d.path().string() + "' && soffice " + profil
        + " --headless --convert-to pdf intercalaires.doc >/dev/null 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    const fs::path pdf = d.path() / "intercalaires.pdf";
    std::vector<MotPdf> mots = motsPdf(pdf);
    ASSERT_FALSE(mots.empty());
    const int pages = mots.back().page;
    EXPECT_EQ(pages, static_cast<int>(titres.size()));
    for (int page = 1; page <= pages; ++page)
        for (const MotPdf& m : motsCoupes(pdf, page, d.path()))
            ADD_FAILURE() << "page " << page << ": \"" << m.texte << "\" cut";
    // The word processor writes the apostrophe as a typographic one.
    for (MotPdf& m : mots)
        for (size_t q; (q = m.texte.find("\u2019")) != std::string::npos;)
            m.texte.replace(q, 3, "'");
    // Every word of a title once on its page, in the body's box.
    for (size_t i = 0; i < titres.size(); ++i) {
        std::vector<std::string> motsTitre;
        std::istringstream lu(titres[i]);
        for (std::string mot; lu >> mot;)
            motsTitre.push_back(mot);
        for (const std::string& mot : motsTitre) {
            const auto surLaPage = std::count_if(mots.begin(), mots.end(), [&](const MotPdf& m) {
                return m.page == static_cast<int>(i) + 1 && m.texte == mot;
            });
            EXPECT_EQ(surLaPage, std::count(motsTitre.begin(), motsTitre.end(), mot)) << titres[i] << ": " << mot;
        }
        // The body's box wraps the title once; both its lines start at the
        // box's left edge (the title's leading blank is not written).
        std::map<double, double> lignes; // top -> left of the body's title lines
        for (const MotPdf& m : mots)
            if (m.page == static_cast<int>(i) + 1 && m.y0 < 600
                && std::find(motsTitre.begin(), motsTitre.end(), m.texte) != motsTitre.end())
                lignes[m.y0] = lignes.count(m.y0) ? std::min(lignes[m.y0], m.x0) : m.x0;
        ASSERT_EQ(lignes.size(), 2u) << titres[i];
        EXPECT_NEAR(lignes.begin()->second, lignes.rbegin()->second, 1) << titres[i];
    }
}

// A subtitle too long for the line after the title goes on, word by word,
// on the next lines: nothing passes the page's edge.
TEST(BandeauTitre, OlderLookWrapsALongSubtitle)
{
    Banc b(false);
    BandeauTitre(b.imp, "Prévoyance des salariés article 36 (existant); Prévoyance Incapacité invalidité "
                        "(existant)@au 31/12/2026;ORANGE");
    const std::vector<LayoutFault> fautes = layoutFaults(b.canevas.document());
    EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);
    std::string sousTitre;
    double bas = 0;
    for (const TextOp* t : b.textes())
        if (t->font->italic) {
            sousTitre += t->text;
            bas = std::max(bas, t->yMm);
            EXPECT_LE(t->xMm, 210);
        }
    EXPECT_EQ(sousTitre, " Prévoyance Incapacité invalidité (existant) au 31/12/2026");
    // The "@" piece on the line after the wrapped ones.
    EXPECT_GE(bas, 29);
}

// Wherever the subtitle wraps, its amount stays whole on one line.
TEST(BandeauTitre, OlderLookWrapsASubtitleOutsideItsAmount)
{
    int coupures = 0;
    for (int avant = 0; avant < 30; ++avant) {
        SCOPED_TRACE(avant);
        Banc b(false);
        BandeauTitre(b.imp, "Prévoyance des salariés; Prévoyance" + std::string(2 * avant, 'x') + " des salariés au capital de 1 234 567 € par an;ORANGE");
        std::vector<std::string> lignes;
        for (const TextOp* t : b.textes())
            if (t->font->italic)
                lignes.push_back(t->text);
        coupures += lignes.size() > 1 ? 1 : 0;
        EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(),
                                [](const std::string& l) { return l.find("1 234 567 €") != std::string::npos; }))
            << ::testing::PrintToString(lignes);
        EXPECT_TRUE(b.rtfContient("au capital de 1\\~234\\~567\\~\\'80 par an"));
    }
    EXPECT_GT(coupures, 0);
}

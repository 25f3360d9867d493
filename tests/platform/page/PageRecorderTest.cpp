#include "platform/chart/Metafile.h"
#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <thread>
#include <gtest/gtest.h>

using namespace platform::page;

namespace {

std::string pdfText(const std::filesystem::path& pdf)
{
    std::string out;
    if (FILE* p = popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

const TextOp& lastText(const PageRecorder& r)
{
    return std::get<TextOp>(r.document().pages.back().ops.back());
}

} // namespace

TEST(TextMetrics, ReportFacesMapToMetricCompatibleFonts)
{
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {{"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Arial Narrow", "Liberation Sans Narrow"}, {"Calibri", "Carlito"}, {"Wingdings", "Symbola"}, {"Courier New", "Liberation Mono"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(TextMetrics::family(c.face), c.family);
        FontSpec f;
        f.face = c.face;
        if (QFontInfo(TextMetrics::qfont(f)).family() != c.family)
            ADD_FAILURE() << c.family << " is not installed (scripts/setup installs it)";
    }
    FontSpec wd;
    wd.face = "Wingdings";
    EXPECT_EQ(TextMetrics::displayText(wd, "l\xC3\xBC").toStdU32String(), (std::u32string{0x25CF, 0x2714}));

    // Arial 10 pt: "Indemnités" is 4.891 em of Arial's advance widths (17.25 mm);
    // the metric-compatible face gives the same width, so lines break alike.
    FontSpec arial;
    const double w = TextMetrics::widthMm(arial, "Indemnités");
    EXPECT_NEAR(w, 4.891 * 10 * 25.4 / 72, 0.1);
    EXPECT_DOUBLE_EQ(TextMetrics::widthMm(arial, "Indemnités"), w);
    const size_t n = TextMetrics::fittingChars(arial, "Indemnités de fin de carrière", w + 0.01);
    EXPECT_EQ(n, 10u);
    EXPECT_GT(TextMetrics::lineSpacingMm(arial), TextMetrics::ascentMm(arial));
}

TEST(TextMetrics, WidthsSummedCharacterByCharacterAreQtsLayoutWidths)
{
    // Latin texts are measured from each character's advance; the width must
    // be the one Qt lays out for the whole text, to the last bit, in every
    // report face and style (pairs such as "AV" or "To" get no kerning).
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(TextMetrics::kReferenceDpi / 0.0254 + 0.5);
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    std::vector<std::string> textes = {"AVAWAY To Ta Te Yo LT W.A.V.", "1 234 567,89 € – « Société » œuvre…",
                                       "fi fl ffi Æ Ø ß ŒÿĀăĘžǅ", "Wingdings-free \xC2\xA0nbsp", "", "'\"’“”•—"};
    std::string latin;
    for (char32_t c = 0x20; c < 0x250; ++c)
        if (c < 0x7F || (c >= 0xA0 && c != 0xAD))
            latin += QString::fromUcs4(&c, 1).toStdString();
    textes.push_back(latin);
    // Texts Qt measures itself: control characters, the soft hyphen, other
    // scripts, malformed UTF-8.
    textes.insert(textes.end(), {"a\tb", "co\xC2\xADop", "Ω日本", "bad \xC3(", "\xF0\x9F\x98\x80"});
    for (const char* face : {"Arial", "Calibri", "Times New Roman", "Arial Narrow", "Courier New", "Verdana"})
        for (const double taille : {6.5, 9.0, 14.0})
            for (int style = 0; style < 4; ++style) {
                FontSpec f;
                f.face = face;
                f.sizePt = taille;
                f.bold = style & 1;
                f.italic = style & 2;
                const QFontMetricsF qt(TextMetrics::qfont(f), &device);
                for (const std::string& t : textes) {
                    SCOPED_TRACE(std::string(face) + " " + std::to_string(taille) + " " + std::to_string(style) + " " + t);
                    EXPECT_EQ(TextMetrics::widthMm(f, t),
                              qt.horizontalAdvance(QString::fromUtf8(t.data(), static_cast<int>(t.size())))
                                  * (25.4 / TextMetrics::kReferenceDpi));
                }
            }
}

TEST(TextMetrics, LineMeasuresKeptPerFaceAreQtsOnEveryThread)
{
    // Line spacing, ascent and descent are taken once per face; asked in
    // turn for faces that change at every call, that repeat, and that differ
    // only in one field, from this thread and three others at once, each is
    // what Qt measures on the reference device.
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(TextMetrics::kReferenceDpi / 0.0254 + 0.5);
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    std::vector<FontSpec> polices;
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "Arial "})
        for (const double taille : {7.0, 9.5, 16.0})
            for (int style = 0; style < 4; ++style) {
                FontSpec f;
                f.face = face;
                f.sizePt = taille;
                f.bold = style & 1;
                f.italic = style & 2;
                polices.push_back(f);
            }
    constexpr double k = 25.4 / TextMetrics::kReferenceDpi;
    struct Attendu {
        double interligne, montant, descente;
    };
    std::vector<Attendu> attendus;
    for (const FontSpec& f : polices) {
        const QFontMetricsF qt(TextMetrics::qfont(f), &device);
        attendus.push_back({qt.lineSpacing() * k, qt.ascent() * k, qt.descent() * k});
    }
    // Each face twice in a row, the whole list again backwards, then faces
    // that differ in their size alone one after the other.
    std::vector<size_t> ordre;
    for (size_t i = 0; i < polices.size(); ++i)
        ordre.insert(ordre.end(), {i, i});
    for (size_t i = polices.size(); i-- > 0;)
        ordre.push_back(i);
    for (size_t face = 0; face < 4; ++face)
        for (size_t style = 0; style < 4; ++style)
            for (size_t taille = 0; taille < 3; ++taille)
                ordre.push_back(face * 12 + taille * 4 + style);
    const auto verifie = [&](int& ecarts) {
        for (const size_t i : ordre) {
            const FontSpec& f = polices[i];
            ecarts += TextMetrics::lineSpacingMm(f) != attendus[i].interligne;
            ecarts += TextMetrics::ascentMm(f) != attendus[i].montant;
            ecarts += TextMetrics::descentMm(f) != attendus[i].descente;
        }
    };
    int ici = 0;
    verifie(ici);
    EXPECT_EQ(ici, 0);
    std::vector<int> ecarts(3, 0);
    std::vector<std::thread> fils;
    for (int& e : ecarts)
        fils.emplace_back(verifie, std::ref(e));
    for (std::thread& t : fils)
        t.join();
    EXPECT_EQ(ecarts, std::vector<int>(3, 0));
}

TEST(PageRecorder, CursorLinesAndTabs)
{
    PageRecorder r;
    r.setSection(20, 200, 15, 282);
    r.home();
    const double h = r.lineHeightMm();
    EXPECT_NEAR(r.yPos(), 15 + 0.79 * h, 1e-9);
    EXPECT_DOUBLE_EQ(r.xPos(), 20);
    const double y0 = r.yPos();
    r.newLine();
    EXPECT_DOUBLE_EQ(r.yPos(), y0 + h);
    r.setFontSize(20);
    r.adjustLine();
    EXPECT_GT(r.lineHeightMm(), h);
    EXPECT_NEAR(r.yPos(), y0 + r.lineHeightMm(), 1e-9);
    r.setFontSize(10);

    r.print("abc");
    EXPECT_NEAR(r.xPos(), 20 + r.textWidthMm("abc"), 1e-9);
    r.printRight("fin", 150);
    EXPECT_EQ(lastText(r).align, Align::Right);
    EXPECT_DOUBLE_EQ(r.xPos(), 150);

    r.setPen(Qt::red, PenStyle::Solid, 0.3);
    r.setTabShadeColor(QColor(0, 0, 255));
    r.setTab(30.0, Align::Left, 20, 1, 15, 50);
    r.setTab(std::nullopt, Align::Right, 25, 1, 1 | 8, 0);
    ASSERT_EQ(r.tabs().size(), 2u);
    EXPECT_DOUBLE_EQ(r.tabs()[1].posMm, 50);
    EXPECT_EQ(r.tabs()[1].pen.color, QColor(Qt::red));
    const size_t before = r.document().pages.back().ops.size();
    r.printTab("a");
    r.printTab("b");
    const auto& ops = r.document().pages.back().ops;
    // cell 1: shading, 4 borders, text; cell 2: 2 borders, text
    ASSERT_EQ(ops.size(), before + 1 + 4 + 1 + 2 + 1);
    const auto& fond = std::get<RectOp>(ops[before]);
    EXPECT_EQ(fond.brush.color, QColor(128, 128, 255));
    EXPECT_NEAR(fond.rectMm.height(), r.lineHeightMm(), 1e-9);
    EXPECT_DOUBLE_EQ(lastText(r).xMm, 50 + 25 - 1);
    EXPECT_DOUBLE_EQ(r.xPos(), 75);
    r.printTab("no more tabs: printed at x");
    EXPECT_DOUBLE_EQ(lastText(r).xMm, 75);

    EXPECT_FALSE(r.restoreFont(3));
    r.setFont("Calibri", 9);
    r.saveFont(3);
    r.setFont("Arial", 12);
    ASSERT_TRUE(r.restoreFont(3));
    EXPECT_EQ(r.font().face, "Calibri");
}

// Recorded texts share one copy of each font: the font each text was drawn
// in, every field of it, whatever changed between texts.
TEST(PageRecorder, TextsKeepTheirFontsSharedOncePerFont)
{
    PageRecorder r;
    r.setFont("Calibri", 9);
    r.printLeft("a", 10);
    r.setBold(true);
    r.printLeft("b", 10);
    r.setBold(false);
    r.printLeft("c", 10);
    r.setFontColor(QColor(1, 2, 3));
    r.printLeft("d", 10);
    r.setFontColor(QColor(1, 2, 4));
    r.setItalic(true);
    r.setUnderline(true);
    r.setFontSize(9.5);
    r.printLeft("e", 10);
    r.saveFont(1);
    r.resetState();
    r.printLeft("f", 10);
    r.restoreFont(1);
    r.printLeft("g", 10);
    const platform::page::RecordedDocument copie = r.document();
    r.clear();
    std::vector<const TextOp*> t;
    for (const auto& op : copie.pages[0].ops)
        t.push_back(&std::get<TextOp>(op));
    ASSERT_EQ(t.size(), 7u);
    FontSpec f;
    f.face = "Calibri";
    f.sizePt = 9;
    EXPECT_EQ(*t[0]->font, f);
    EXPECT_TRUE(t[1]->font->bold);
    EXPECT_TRUE(t[0]->font == t[2]->font);
    EXPECT_FALSE(t[0]->font == t[1]->font);
    EXPECT_EQ(t[3]->font->color, QColor(1, 2, 3));
    f.color = QColor(1, 2, 4);
    f.italic = f.underline = true;
    f.sizePt = 9.5;
    EXPECT_EQ(*t[4]->font, f);
    EXPECT_EQ(*t[5]->font, FontSpec{});
    EXPECT_TRUE(t[5]->font == platform::page::FontRef());
    EXPECT_TRUE(t[6]->font == t[4]->font);
    EXPECT_TRUE(platform::page::FontRef(f) == t[4]->font);
}

TEST(PageRecorder, JobOrientationAndPages)
{
    PageRecorder r;
    r.restartJob(1);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.pageWidthMm(), 297);
    r.printLeft("x", 10);
    r.setOrientation(0);
    EXPECT_EQ(r.pageWidthMm(), 297); // the current page keeps its size
    r.newPage();
    EXPECT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.pageWidthMm(), 210);
    r.printLeft("y", 10);
    r.restartJob(1); // no new page: the page keeps what it holds and turns
    EXPECT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.pageWidthMm(), 297);
    EXPECT_EQ(r.document().pages.back().ops.size(), 1u);
}

TEST(PageReplay, SameTextOnImagePdfAndPrinter)
{
    PageRecorder r;
    r.setSection(20, 200, 15, 282);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1)
            r.newPage();
        r.home();
        r.printLeft("Page " + std::to_string(r.currentPage()) + " sur " + r.pageCountText(), 20);
        r.printRight("Total " + r.pageCountText(), 200);
        r.setBrush(QColor(255, 102, 0));
        r.rectangle(20, 40, 60, 60);
    }
    const RecordedDocument& d = r.document();
    const QImage img = renderPage(d, 1, 50);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(static_cast<int>(40 * 50 / 25.4), static_cast<int>(50 * 50 / 25.4)), QColor(255, 102, 0));

    TempDir dir;
    std::string err;
    ASSERT_TRUE(writePdf(d, dir.path() / "all.pdf", err)) << err;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir.path() / "printer.pdf").string()));
    ASSERT_TRUE(printPages(d, printer, err, {1})) << err;
    EXPECT_FALSE(writePdf(d, dir.path() / "absent" / "x.pdf", err));
    EXPECT_NE(err.find("x.pdf"), std::string::npos);

    IFC_REQUIRE_TOOL("pdftotext");
    const std::string all = pdfText(dir.path() / "all.pdf");
    EXPECT_NE(all.find("Page 1 sur 3"), std::string::npos);
    EXPECT_NE(all.find("Page 3 sur 3"), std::string::npos);
    const std::string one = pdfText(dir.path() / "printer.pdf");
    EXPECT_NE(one.find("Page 2 sur 3"), std::string::npos);
    EXPECT_EQ(one.find("Page 1 sur"), std::string::npos);
}

// Damaged streams are refused with their message: one whose entropy-coded
// data breaks inside the rows (what the decoder held is freed: the fuzz build
// checks it), and one whose header announces far more pixels than its bytes
// can code (nothing that large is allocated).
TEST(Picture, DamagedJpegStreamsAreRefused)
{
    const std::string casse = readBytes(std::filesystem::path(IFC_TEST_FIXTURES) / "platform" / "jpeg-flux-casse.jpg");
    ASSERT_EQ(casse.size(), 370u);
    QImage source(16, 8, QImage::Format_RGB32);
    source.fill(QColor(90, 90, 90));
    QByteArray octets;
    QBuffer buffer(&octets);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "JPG", 75));
    std::string geant = octets.toStdString();
    const size_t sof = geant.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    geant.replace(sof + 5, 4, std::string("\x4E\x20\x4E\x20", 4)); // 20000 x 20000
    struct Cas {
        const char* nom;
        std::string octets;
        std::string message;
    };
    const Cas cas[] = {
        {"broken rows", casse, "image JPEG illisible : "},
        {"20000 x 20000 in a few hundred bytes", geant, "image JPEG de taille invalide"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Picture p;
        std::string err;
        EXPECT_FALSE(Picture::fromJpeg(c.octets, p, err));
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
        EXPECT_TRUE(p.isNull());
    }
    // The same picture as it was written still loads.
    Picture p;
    std::string err;
    ASSERT_TRUE(Picture::fromJpeg(octets.toStdString(), p, err)) << err;
    EXPECT_EQ(p.image().size(), QSize(16, 8));
}

// A bitmap stored without compression holds all its rows: one cut short is
// refused before any pixel is read (a few bytes announcing a million pixels
// would otherwise be read as black rows), by the check and by the file reader;
// one whole, or lacking only its last row's padding, reads as before.
TEST(Picture, TruncatedBitmapsAreRefusedBeforeTheirPixelsAreRead)
{
    TempDir dir;
    struct Cas {
        const char* nom;
        QImage::Format format;
        int largeur;
    };
    const Cas cas[] = {
        {"1 bit, padded rows", QImage::Format_Mono, 13},
        {"8 bits indexed", QImage::Format_Indexed8, 7},
        {"24 bits, padded rows", QImage::Format_RGB888, 5},
        {"32 bits with alpha", QImage::Format_ARGB32, 6},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QImage source(c.largeur, 9, c.format);
        if (c.format == QImage::Format_Indexed8 || c.format == QImage::Format_Mono)
            source.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        source.fill(1);
        QByteArray octets;
        QBuffer buffer(&octets);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.save(&buffer, "BMP"));
        const std::string entier = octets.toStdString();
        const uint64_t bits = static_cast<unsigned char>(entier[28]);
        const size_t padding = (c.largeur * bits + 31) / 32 * 4 - (c.largeur * bits + 7) / 8;
        const std::string sansPadding = entier.substr(0, entier.size() - padding);
        const std::string coupe = entier.substr(0, entier.size() - padding - 1);
        EXPECT_EQ(pictureDataFault(entier), "");
        EXPECT_EQ(pictureDataFault(sansPadding), "");
        EXPECT_NE(pictureDataFault(coupe).find("est tronqué"), std::string::npos) << pictureDataFault(coupe);

        const auto fichier = dir.path() / "image.bmp";
        Picture p;
        std::string err;
        writeBytes(fichier, sansPadding);
        ASSERT_TRUE(Picture::fromFile(fichier, p, err)) << err;
        EXPECT_EQ(p.image().size(), QSize(c.largeur, 9));
        writeBytes(fichier, coupe);
        EXPECT_FALSE(Picture::fromFile(fichier, p, err));
        EXPECT_EQ(err.rfind("l'image annonce " + std::to_string(c.largeur) + " × 9 pixels", 0), 0u) << err;
    }
    // 57 bytes announcing 63 x 3072 pixels of 24 bits.
    std::string menteur(57, '\0');
    const auto pose = [&](size_t o, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            menteur[o + i] = static_cast<char>(v >> (8 * i));
    };
    menteur[0] = 'B';
    menteur[1] = 'M';
    pose(10, 54, 4);
    pose(14, 40, 4);
    pose(18, 63, 4);
    pose(22, 3072, 4);
    pose(26, 1, 2);
    pose(28, 24, 2);
    EXPECT_EQ(pictureDataFault(menteur), "l'image annonce 63 × 3072 pixels, qui demandent 589875 octets : son fichier de 57 octets est tronqué");
    // Packed rows (RLE) are not judged by their count of bytes, nor other formats.
    pose(30, 1, 4);
    EXPECT_EQ(pictureDataFault(menteur), "");
    EXPECT_EQ(pictureDataFault("GIF89a"), "");
}

// A bitmap stored top down announces a negative height: it reads the right
// way up, and its size is judged before its pixels like any other's (64
// bytes of packed rows announcing 512 x 6144 pixels, either way up).
TEST(Picture, TopDownBitmapsAreJudgedOnTheirHeight)
{
    TempDir dir;
    const auto fichier = dir.path() / "image.bmp";
    const std::string rouge("\x00\x00\xff", 3), bleu("\xff\x00\x00", 3);
    std::string lignes;
    for (const std::string& couleur : {rouge, bleu, bleu})
        for (int x = 0; x < 4; ++x)
            lignes += couleur;
    writeBytes(fichier, bitmapBytes(4, -3, 24, 0, "", lignes));
    Picture p;
    std::string err;
    ASSERT_TRUE(Picture::fromFile(fichier, p, err)) << err;
    ASSERT_EQ(p.image().size(), QSize(4, 3));
    EXPECT_EQ(p.image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(p.image().pixel(3, 2), qRgb(0, 0, 255));

    const std::string palette("\0\0\0\0\xff\xff\xff\0", 8);
    for (const int32_t hauteur : {-6144, 6144}) {
        SCOPED_TRACE(hauteur);
        writeBytes(fichier, bitmapBytes(512, hauteur, 8, 1, palette, std::string("\0\x01", 2)));
        EXPECT_FALSE(Picture::fromFile(fichier, p, err));
        EXPECT_EQ(err.rfind("l'image annonce 512 × 6144 pixels, plus que son fichier de 64 octets ne peut en contenir", 0), 0u)
            << err;
    }
}

// Pixels converted a band at a time are those of one whole conversion, for
// every format a reader gives (alpha, palettes with transparent entries,
// one bit a pixel, padded rows), across band edges, and for pictures wider
// than a band, large enough for Qt to share its conversion between threads
// or for their bytes to be held in large pages.
TEST(Picture, RgbPixelsAreThoseOfAWholeConversion)
{
    struct Cas {
        QImage::Format format;
        int largeur;
        int hauteur;
    };
    const Cas cas[] = {
        {QImage::Format_RGB32, 1, 1},
        {QImage::Format_RGB32, 300, 500},
        {QImage::Format_ARGB32, 7, 3},
        {QImage::Format_ARGB32, 257, 300},
        {QImage::Format_ARGB32_Premultiplied, 129, 260},
        {QImage::Format_Indexed8, 301, 450},
        {QImage::Format_Mono, 333, 200},
        {QImage::Format_MonoLSB, 13, 5},
        {QImage::Format_Grayscale8, 5, 7000},
        {QImage::Format_RGB16, 40000, 3},
        {QImage::Format_RGB888, 1001, 70},
        {QImage::Format_RGB32, 700, 600}, // 1.2 MB of RGB: a block in large pages
    };
    uint32_t alea = 12345;
    auto suivant = [&alea] {
        alea = alea * 1103515245u + 12345u;
        return static_cast<uchar>(alea >> 16);
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.largeur) + "x" + std::to_string(c.hauteur));
        QImage image(c.largeur, c.hauteur, c.format);
        ASSERT_FALSE(image.isNull());
        if (c.format == QImage::Format_Indexed8 || c.format == QImage::Format_Mono || c.format == QImage::Format_MonoLSB) {
            QList<QRgb> couleurs;
            const int n = c.format == QImage::Format_Indexed8 ? 200 : 2;
            for (int i = 0; i < n; ++i)
                couleurs.push_back(qRgba(suivant(), suivant(), suivant(), i % 3 == 0 ? 0 : suivant()));
            image.setColorTable(couleurs);
        }
        for (int y = 0; y < image.height(); ++y) {
            uchar* ligne = image.scanLine(y);
            for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
                ligne[i] = c.format == QImage::Format_Indexed8 ? suivant() % 220 : suivant();
        }
        if (c.format == QImage::Format_ARGB32_Premultiplied) // valid premultiplied pixels
            image = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(c.format);
        const QImage entiere = image.convertToFormat(QImage::Format_RGB888);
        OctetsRgb attendu;
        for (int y = 0; y < entiere.height(); ++y)
            attendu.insert(attendu.end(), entiere.constScanLine(y), entiere.constScanLine(y) + size_t(c.largeur) * 3);
        EXPECT_TRUE(rgbPixels(image) == attendu);
    }
    EXPECT_TRUE(rgbPixels(QImage()).empty());
}

TEST(Picture, JpegAndMetafiles)
{
    QImage source(30, 20, QImage::Format_RGB32);
    source.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "JPG", 95));
    Picture p;
    std::string err;
    ASSERT_TRUE(Picture::fromJpeg(bytes.toStdString(), p, err)) << err;
    EXPECT_EQ(p.image().size(), QSize(30, 20));
    EXPECT_NEAR(p.image().pixelColor(15, 10).green(), 200, 6);

    for (const size_t cut : {size_t(0), size_t(2), size_t(40), static_cast<size_t>(bytes.size() / 2)}) {
        SCOPED_TRACE(cut);
        Picture broken;
        err.clear();
        const bool ok = Picture::fromJpeg(bytes.toStdString().substr(0, cut), broken, err);
        if (!ok) {
            EXPECT_FALSE(err.empty());
        }
    }

    const std::string wmf = metafileFromImage(p.image(), 32, 21);
    ASSERT_GT(wmf.size(), 22u + 18u);
    EXPECT_EQ(wmf.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
    std::uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(wmf[i]) | (static_cast<unsigned char>(wmf[i + 1]) << 8));
    EXPECT_EQ(sum, static_cast<std::uint16_t>(static_cast<unsigned char>(wmf[20]) | (static_cast<unsigned char>(wmf[21]) << 8)));
    const Picture back = Picture::fromMetafile(wmf);
    EXPECT_NEAR(back.widthMm(), 32, 0.01);
    EXPECT_NEAR(back.heightMm(), 21, 0.01);
    EXPECT_EQ(back.metafile(), wmf);

    TempDir dir;
    std::ofstream(dir.path() / "x.bin") << "not a picture";
    Picture none;
    EXPECT_FALSE(Picture::fromFile(dir.path() / "x.bin", none, err));
    EXPECT_NE(err.find("x.bin"), std::string::npos);
    EXPECT_FALSE(Picture::fromFile(dir.path() / "absent.jpg", none, err));
}

TEST(Picture, ChartMetafilesAreDrawnAsVectors)
{
    EcrivainMetafile wmf(200, 100);
    wmf.stylo(0x0000FF);
    wmf.pinceau(0x0000FF); // red
    wmf.rectangle(0, 0, 200, 100);
    const MetafileWindows m = wmf.termine();
    const Picture chart = Picture::fromMetafile(std::string(m.octets().begin(), m.octets().end()));
    EXPECT_NEAR(chart.widthMm(), 200 * 25.4 / 96, 0.5);
    PageRecorder r;
    r.drawPicture(chart, 20, 20, 120, 70);
    const QImage img = renderPage(r.document(), 0, 50);
    EXPECT_EQ(img.pixelColor(static_cast<int>(70 * 50 / 25.4), static_cast<int>(45 * 50 / 25.4)), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(static_cast<int>(150 * 50 / 25.4), static_cast<int>(45 * 50 / 25.4)), QColor(Qt::white));
}

// The backgrounds of a run of table cells come first in the page, in order,
// then the run's borders and texts in the order drawn: unshaded cells before
// the first background, a read of the document in the middle of the run, a
// new page or a plain op ending the run.
TEST(PageRecorder, CellBackgroundsGoBeneathTheirWholeRun)
{
    PageRecorder r;
    r.setFont("Arial", 10);
    r.gotoXY(20, 40);
    r.printLeft("avant", 20);
    const auto rangee = [&r](const std::string& texte, int ombrage) {
        r.clearTabs();
        r.setPen(Qt::black, PenStyle::Solid, 0.2);
        r.setTabShadeColor(Qt::black);
        r.setTab(20.0, Align::Left, 50, 1, 8, ombrage);
        r.printTab(texte);
        r.newLine();
    };
    rangee("a", 0);
    rangee("b", 10);
    rangee("c", 0);
    ASSERT_EQ(r.document().pages[0].ops.size(), 8u); // read in the middle of the run
    rangee("d", 20);
    rangee("e", 30);
    r.printLeft("après", 20);
    rangee("f", 40);
    r.newPage();
    rangee("g", 0);
    rangee("h", 50);

    const auto suite = [](const std::vector<PageOp>& ops) {
        std::string s;
        for (const PageOp& op : ops) {
            if (const auto* t = std::get_if<TextOp>(&op))
                s += t->text;
            else if (const auto* f = std::get_if<RectOp>(&op))
                s += "F" + std::to_string(100 - qRound(f->brush.color.red() / 2.55)) + " ";
            else
                s += "|";
            s += " ";
        }
        return s;
    };
    const RecordedDocument& d = r.document();
    ASSERT_EQ(d.pages.size(), 2u);
    EXPECT_EQ(suite(d.pages[0].ops), "avant F10  F20  F30  | a | b | c | d | e après F40  | f ");
    EXPECT_EQ(suite(d.pages[1].ops), "F50  | g | h ");
}

// A row's bottom rule stays visible when the next row, shaded, touches it:
// the fill of a table row lies beneath the rules of the rows around it.
TEST(PageReplay, ShadedRowNeverCoversTheRuleAbove)
{
    PageRecorder r;
    r.setFont("Arial", 10);
    r.gotoXY(20, 40);
    const QColor rouge(200, 0, 0);
    r.setPen(rouge, PenStyle::Solid, 0.35);
    r.setTabShadeColor(Qt::white);
    r.setTab(20.0, Align::Left, 100, 1, 8, 100); // bottom rule, white background
    r.printTab("Titre");
    r.newLine();
    r.clearTabs();
    r.setPen(Qt::black, PenStyle::None, 0);
    r.setTabShadeColor(QColor(230, 230, 230));
    r.setTab(20.0, Align::Left, 100, 1, 0, 100); // shaded, no rule
    r.printTab("Ligne");

    double regle = -1;
    for (const PageOp& op : r.document().pages[0].ops)
        if (const auto* l = std::get_if<LineOp>(&op))
            regle = l->y1Mm;
    ASSERT_GT(regle, 0);
    const double dpi = 300;
    const QImage image = renderPage(r.document(), 0, dpi);
    const QColor pixel = image.pixelColor(static_cast<int>(70 * dpi / 25.4), static_cast<int>(regle * dpi / 25.4));
    EXPECT_GT(pixel.red(), 150) << pixel.name().toStdString();
    EXPECT_LT(pixel.green(), 90) << pixel.name().toStdString();
}

// White backgrounds on blank paper are left out of the replay; one laid over
// a rule, a text, a coloured box or a picture still hides what is beneath.
TEST(PageReplay, WhiteBackgroundsStillHideWhatIsBeneath)
{
    PageRecorder r;
    r.setPen(Qt::black, PenStyle::Solid, 1);
    r.line(20, 30, 180, 30);
    r.setFont("Arial", 20);
    r.gotoXY(20, 60);
    r.printLeft("MMMMMMMM", 20);
    r.setPen(Qt::black, PenStyle::None, 0);
    r.setBrush(QColor(0, 0, 200));
    r.rectangle(20, 90, 180, 110);
    r.setBrush(Qt::white);
    r.rectangle(150, 10, 170, 20); // blank paper
    r.rectangle(60, 25, 100, 35); // over the rule
    r.rectangle(40, 45, 80, 70); // over the text
    r.rectangle(60, 95, 100, 105); // over the box
    r.newPage();
    QImage black(10, 10, QImage::Format_RGB32);
    black.fill(Qt::black);
    r.drawPicture(Picture::fromImage(black), 20, 20, 60, 60);
    r.setBrush(Qt::white);
    r.rectangle(30, 30, 50, 50); // over the picture

    const double dpi = 100;
    const auto allWhite = [&](const QImage& image, double x1, double y1, double x2, double y2) {
        for (int y = static_cast<int>(y1 * dpi / 25.4) + 1; y < static_cast<int>(y2 * dpi / 25.4); ++y)
            for (int x = static_cast<int>(x1 * dpi / 25.4) + 1; x < static_cast<int>(x2 * dpi / 25.4); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return false;
        return true;
    };
    const QImage first = renderPage(r.document(), 0, dpi);
    EXPECT_TRUE(allWhite(first, 60, 25, 100, 35));
    EXPECT_TRUE(allWhite(first, 40, 45, 80, 70));
    EXPECT_TRUE(allWhite(first, 60, 95, 100, 105));
    EXPECT_FALSE(allWhite(first, 20, 25, 60, 35)); // the rule is drawn
    EXPECT_FALSE(allWhite(first, 20, 45, 40, 70)); // and the text
    EXPECT_TRUE(allWhite(renderPage(r.document(), 1, dpi), 30, 30, 50, 50));
}

// Texts go to the device in runs of glyphs: at the resolution texts are
// measured at (the PDF's), an image of the page is the one QPainter::drawText
// gives, text by text, whatever the font, colour, accents, symbols or
// underline.
TEST(PageReplay, TextsLookAsDrawnOneByOne)
{
    struct Texte {
        double x, y;
        const char* text;
        FontSpec font;
    };
    FontSpec gras{"Arial", 10, true};
    FontSpec bleu{"Calibri", 9};
    bleu.color = QColor(40, 60, 160);
    FontSpec souligne{"Times New Roman", 11};
    souligne.underline = true;
    const std::vector<Texte> textes = {
        {5, 6, "Ligne ordinaire, avec chiffres 0123456789 et accents éàçÉ.", FontSpec{}},
        {5, 12, "AVATAR To Ty Wa Yo ff fi", FontSpec{}},
        {5, 18, "Total", gras},
        {45, 18, "1 234,56 € → fin", gras},
        {5, 24, "Catégorie", bleu},
        {45, 24, "Cadres", bleu},
        {5, 30, "Souligné", souligne},
        {5, 36, "", FontSpec{}},
        {5, 42, "Suite après un texte vide", FontSpec{}},
    };
    // A small page: its image is large at this resolution.
    const double largeur = 105, hauteur = 46;
    RecordedDocument document;
    document.pages.emplace_back();
    document.pages[0].widthMm = largeur;
    document.pages[0].heightMm = hauteur;
    for (const Texte& t : textes)
        document.pages[0].ops.emplace_back(TextOp{t.x, t.y, Align::Left, 0, t.text, t.font});

    const double dpi = TextMetrics::kReferenceDpi;
    const double k = dpi / 25.4;
    QImage expected(static_cast<int>(largeur * k + 0.5), static_cast<int>(hauteur * k + 0.5), QImage::Format_RGB32);
    const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
    expected.setDotsPerMeterX(dpm);
    expected.setDotsPerMeterY(dpm);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (const Texte& t : textes) {
            painter.setFont(TextMetrics::qfont(t.font));
            painter.setPen(t.font.color);
            painter.drawText(QPointF(t.x * k, t.y * k), QString::fromUtf8(t.text));
        }
    }
    const QImage image = renderPage(document, 0, dpi);
    ASSERT_EQ(image.size(), expected.size());
    int differences = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            differences += image.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differences, 0);

    TempDir dir;
    std::string err;
    ASSERT_TRUE(writePdf(document, dir.path() / "textes.pdf", err)) << err;
    IFC_REQUIRE_TOOL("pdftotext");
    const std::string text = pdfText(dir.path() / "textes.pdf");
    for (const Texte& t : textes)
        EXPECT_NE(text.find(t.text), std::string::npos) << t.text;
}

// A font on a screen or a printer takes a size rounded to whole pixels (a
// 9 pt font is 8 pixels high at 60 dpi, 7 % too wide); each text of a line
// still stays in the box it was measured in, so the blanks between the texts
// of a sentence show at every zoom of the preview and on the printer.
TEST(PageReplay, TextsKeepTheirBlanksAtEveryResolution)
{
    const FontSpec polices[] = {{"Calibri", 9}, {"Times New Roman", 10}, {"Arial", 8}};
    for (const FontSpec& police : polices) {
        FontSpec gras = police;
        gras.bold = true;
        const std::pair<const char*, FontSpec> morceaux[] = {
            {"Le siège de la société ", police}, {"MENUISERIE DES CANUTS", gras}, {" est situé :", police}};
        // Each text on a page of its own, at its place in the sentence.
        RecordedDocument document;
        std::vector<std::pair<double, double>> boites; // left and right, mm
        double x = 10;
        for (const auto& [texte, f] : morceaux) {
            RecordedPage page;
            page.widthMm = 110;
            page.heightMm = 16;
            page.ops.emplace_back(TextOp{x, 10, Align::Left, 0, texte, f});
            document.pages.push_back(std::move(page));
            const double w = TextMetrics::widthMm(f, texte);
            boites.emplace_back(x, x + w);
            x += w;
        }
        std::vector<double> resolutions;
        for (double dpi = 40; dpi <= 110; dpi += 1)
            resolutions.push_back(dpi);
        resolutions.insert(resolutions.end(), {150, 300, 600});
        for (const double dpi : resolutions) {
            SCOPED_TRACE(police.face + " " + std::to_string(static_cast<int>(dpi)) + " dpi");
            const double k = dpi / 25.4;
            int droitePrecedente = -1;
            for (int i = 0; i < document.pageCount(); ++i) {
                const QImage image = renderPage(document, i, dpi);
                int gauche = image.width(), droite = -1;
                for (int y = 0; y < image.height(); ++y)
                    for (int px = 0; px < image.width(); ++px)
                        if (qGray(image.pixel(px, y)) < 160) {
                            gauche = std::min(gauche, px);
                            droite = std::max(droite, px);
                        }
                ASSERT_GE(droite, gauche) << i;
                EXPECT_GE(gauche, boites[i].first * k - 1) << morceaux[i].first;
                EXPECT_LE(droite, boites[i].second * k + 1) << morceaux[i].first;
                // A blank column between this text's ink and the previous one's.
                EXPECT_GT(gauche, droitePrecedente + 1) << morceaux[i].first;
                droitePrecedente = droite;
            }
        }
    }
}

// A cell's text may run into the next cells, never out of its table's drawn
// cells: one that would is drawn smaller, up to the table's edge, from where
// it is anchored. A table that draws no cell lets it run on. The font set
// stays for what follows.
TEST(PageRecorder, ACellTextNeverLeavesItsTable)
{
    const std::string longue = "LES INDEMNITES DE FIN DE CARRIERE PREVISIONS ET FINANCEMENT";
    const std::string moyenne = "Indemnité de fin";
    struct Cas {
        const char* nom;
        Align align;
        int cellule;
        std::string texte;
        bool reduit;
        int fond = 20; // shade of the cells, percent
        int bordures = 0; // of the cells
        QColor couleur = Qt::blue;
    };
    const Cas cas[] = {
        {"fits its cell", Align::Left, 0, "court", false},
        {"runs into the next cell", Align::Left, 0, moyenne, false},
        {"right-aligned into the previous cell", Align::Right, 1, moyenne, false},
        {"left-aligned past the right edge", Align::Left, 1, longue, true},
        {"right-aligned past the left edge", Align::Right, 0, longue, true},
        {"centred past both edges", Align::Center, 1, longue, true},
        {"bordered cells", Align::Left, 1, longue, true, 0, 15},
        {"nothing drawn: runs on", Align::Left, 1, longue, false, 0, 0},
        {"white cells: runs on", Align::Right, 0, longue, false, 100, 0, Qt::white},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PageRecorder r;
        r.newPage();
        r.setFont("Arial", 10);
        const double largeur = r.textWidthMm(moyenne);
        ASSERT_GT(largeur, 18);
        ASSERT_LT(largeur, 38);
        r.setPen(Qt::black, PenStyle::Solid, 0.2);
        r.setTabShadeColor(c.couleur);
        // A blank cell placing the table, then two cells of 20 mm.
        r.setTab(10.0, c.align, 20, 1, 0, 0);
        r.setTab(std::nullopt, c.align, 20, 1, c.bordures, c.fond);
        r.setTab(std::nullopt, c.align, 20, 1, c.bordures, c.fond);
        r.printTab("");
        for (int i = 0; i < 2; ++i)
            r.printTab(i == c.cellule ? c.texte : std::string());
        const TextOp* t = nullptr;
        for (const PageOp& op : r.document().pages.back().ops)
            if (const auto* x = std::get_if<TextOp>(&op))
                t = x;
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->text, c.texte);
        const QRectF bornes = opBoundsMm(PageOp(*t));
        if (c.reduit) {
            EXPECT_GE(bornes.left(), 30 - 1e-6);
            EXPECT_LE(bornes.right(), 70 + 1e-6);
            EXPECT_LT(t->font->sizePt, 10);
            // As large as its room allows: from its anchor to the table's
            // edge, 18 mm in each case.
            EXPECT_GT(bornes.width(), 0.97 * 18) << "drawn smaller than it needs";
        } else {
            EXPECT_EQ(t->font->sizePt, 10);
        }
        EXPECT_EQ(r.font().sizePt, 10);
    }
}

// A text given the cells it may run over (the blank ones beside it) keeps to
// them, drawn smaller where it is wider, whatever room the table's edge
// leaves; given none, to its own cell.
TEST(PageRecorder, ACellTextKeepsToTheCellsItIsGiven)
{
    const std::string moyenne = "Indemnité de fin";
    struct Cas {
        const char* nom;
        Align align;
        int before, after;
        double gauche, droite; // its room, margins included
        bool reduit;
    };
    // Three cells of 20 mm from 10 mm, the text in the middle one.
    const Cas cas[] = {
        {"left, next cell taken", Align::Left, 1, 0, 30, 50, true},
        {"left, next cell blank", Align::Left, 0, 1, 30, 70, false},
        {"right, previous cell taken", Align::Right, 0, 1, 30, 50, true},
        {"right, previous cell blank", Align::Right, 1, 0, 10, 50, false},
        {"centred between two texts", Align::Center, 0, 0, 30, 50, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PageRecorder r;
        r.newPage();
        r.setFont("Arial", 10);
        ASSERT_GT(r.textWidthMm(moyenne), 18);
        ASSERT_LT(r.textWidthMm(moyenne), 38);
        r.setPen(Qt::black, PenStyle::Solid, 0.2);
        for (int i = 0; i < 3; ++i)
            r.setTab(i ? std::nullopt : std::optional<double>(10), c.align, 20, 1, 15, 0);
        r.printTab("");
        r.printTab(moyenne, c.before, c.after);
        const TextOp* t = nullptr;
        for (const PageOp& op : r.document().pages.back().ops)
            if (const auto* x = std::get_if<TextOp>(&op))
                t = x->text == moyenne ? x : t;
        ASSERT_NE(t, nullptr);
        const QRectF bornes = opBoundsMm(PageOp(*t));
        EXPECT_GE(bornes.left(), c.gauche + 1 - 1e-6);
        EXPECT_LE(bornes.right(), c.droite - 1 + 1e-6);
        EXPECT_EQ(t->font->sizePt < 10, c.reduit);
        EXPECT_EQ(r.font().sizePt, 10);
    }
}

// The table's edge is kept as the stops are set; this is the walk over
// every stop at each cell that it replaced, on tables whose drawn stops come
// in any order, with white, unshaded, unbordered and penless ones among
// them, margins of their own, and a table set again after clearTabs.
TEST(PageRecorder, ATableEdgeKeptAsStopsAreSetIsTheWalkOverEveryStop)
{
    const std::string longue = "LES INDEMNITES DE FIN DE CARRIERE PREVISIONS ET FINANCEMENT";
    struct Arret {
        double posMm; // < 0: after the previous stop
        double widthMm, marginMm;
        int borders, shade;
        QColor shadeColor;
        PenStyle pen;
        Align align;
    };
    const std::vector<std::vector<Arret>> tables = {
        {{30, 15, 1, 0, 0, Qt::blue, PenStyle::Solid, Align::Left},
         {-1, 20, 0.5, 15, 0, Qt::blue, PenStyle::Solid, Align::Right},
         {12, 10, 2, 0, 40, Qt::red, PenStyle::None, Align::Center},
         {-1, 25, 1, 0, 100, Qt::white, PenStyle::Solid, Align::Left},
         {80, 14, 0.3, 8, 0, Qt::blue, PenStyle::None, Align::Right}},
        {{50, 20, 1, 0, 100, Qt::white, PenStyle::Solid, Align::Left},
         {-1, 20, 1, 0, 0, Qt::blue, PenStyle::Solid, Align::Center},
         {-1, 10, 1, 0, 10, QColor(250, 250, 250), PenStyle::None, Align::Left}}, // white once mixed
        {{70, 18, 1.5, 2, 0, Qt::blue, PenStyle::Dash, Align::Center},
         {20, 22, 0.2, 0, 40, QColor(250, 250, 250), PenStyle::Solid, Align::Right},
         {-1, 9, 1, 4, 0, Qt::blue, PenStyle::Solid, Align::Left},
         {-1, 30, 1, 0, 100, Qt::white, PenStyle::None, Align::Left}},
    };
    const auto plainShade = [](const QColor& color, int percent) {
        const double p = std::clamp(percent, 0, 100) / 100.0;
        auto mix = [p](int c) { return static_cast<int>(255 + (c - 255) * p + 0.5); };
        return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
    };
    PageRecorder r;
    r.newPage();
    int shrunk = 0, kept = 0;
    for (const std::vector<Arret>& table : tables) {
        r.clearTabs();
        for (const Arret& a : table) {
            r.setPen(Qt::black, a.pen, 0.2);
            r.setTabShadeColor(a.shadeColor);
            r.setTab(a.posMm < 0 ? std::nullopt : std::optional<double>(a.posMm), a.align, a.widthMm, a.marginMm,
                     a.borders, a.shade);
        }
        for (size_t cellule = 0; cellule < table.size(); ++cellule) {
            for (const std::string& texte : {longue, std::string("court"), longue.substr(0, 25)}) {
                r.setFont("Arial", 11);
                r.newLine();
                // The former walk: every stop's cell looked at again.
                const std::vector<TabStop>& stops = r.tabs();
                const TabStop& t = stops[cellule];
                const auto drawn = [&](const TabStop& c) {
                    return (c.shadePercent > 0 && plainShade(c.shadeColor, c.shadePercent) != QColor(Qt::white))
                        || (c.pen.style != PenStyle::None && c.borders);
                };
                double anchor = t.posMm + t.marginMm;
                if (t.align == Align::Right)
                    anchor = t.posMm + t.widthMm - t.marginMm;
                else if (t.align == Align::Center)
                    anchor = (t.posMm + t.posMm + t.widthMm) / 2;
                FontSpec attendue = r.font();
                if (std::any_of(stops.begin(), stops.end(), drawn)) {
                    double gauche = std::numeric_limits<double>::infinity(), droite = -gauche;
                    for (const TabStop& c : stops)
                        if (drawn(c)) {
                            gauche = std::min(gauche, c.posMm + t.marginMm);
                            droite = std::max(droite, c.posMm + c.widthMm - t.marginMm);
                        }
                    const double place = t.align == Align::Right ? anchor - gauche
                        : t.align == Align::Center               ? 2 * std::min(anchor - gauche, droite - anchor)
                                                                 : droite - anchor;
                    const double largeur = TextMetrics::widthMm(attendue, texte);
                    if (place > 0 && largeur > place) {
                        attendue.sizePt = 11 * place / largeur;
                        while (attendue.sizePt > 0.5 && TextMetrics::widthMm(attendue, texte) > place)
                            attendue.sizePt *= 0.99;
                    }
                }
                for (size_t i = 0; i < stops.size(); ++i)
                    r.printTab(i == cellule ? texte : std::string());
                const TextOp* op = nullptr;
                for (const PageOp& o : r.document().pages.back().ops)
                    if (const auto* x = std::get_if<TextOp>(&o); x && x->text == texte)
                        op = x;
                ASSERT_NE(op, nullptr);
                EXPECT_EQ(op->font->sizePt, attendue.sizePt) << texte << " in cell " << cellule;
                EXPECT_EQ(op->xMm, anchor);
                (attendue.sizePt < 11 ? shrunk : kept) += 1;
                if (r.document().pages.back().ops.size() > 2000)
                    r.newPage();
            }
        }
    }
    // Both outcomes are met, or the tables prove nothing.
    EXPECT_GT(shrunk, 3);
    EXPECT_GT(kept, 3);
}

// The end of a page carried to the next one: the ops taken off the page
// come back, every kind moved down alike, with the texts' roles and cells;
// pages kept in a file read them back the same.
TEST(PageRecorder, CarriesTheEndOfAPageToTheNext)
{
    for (const PageRecorder::Keep keep : {PageRecorder::Keep::Memory, PageRecorder::Keep::File}) {
        SCOPED_TRACE(keep == PageRecorder::Keep::Memory ? "memory" : "file");
        PageRecorder r(keep);
        r.printLeft("Reste", 20);
        const size_t debut = r.opCount();
        r.gotoXY(20, 250);
        r.setTextRole(TextRole::Heading);
        r.printLeft("Les non cadres", 20);
        r.setTextRole(TextRole::Body);
        r.line(20, 252, 100, 252);
        r.rectangle(20, 253, 100, 258);
        QImage q(4, 4, QImage::Format_RGB888);
        q.fill(Qt::gray);
        r.drawPicture(Picture::fromImage(q), 20, 259, 40, 270);
        r.setTab(20.0, Align::Left, 30, 1, 0, 0);
        r.printTab("cellule");
        EXPECT_EQ(r.opCount(), debut + 5);
        std::vector<PageOp> fin = r.takeOps(debut);
        ASSERT_EQ(fin.size(), 5u);
        EXPECT_EQ(r.opCount(), debut);
        r.newPage();
        r.putOps(std::move(fin), -200);
        const RecordedDocument pages = copyPages(r.pages());
        const RecordedPage& page = pages.pages.at(1);
        ASSERT_EQ(page.ops.size(), 5u);
        const auto& titre = std::get<TextOp>(page.ops[0]);
        EXPECT_EQ(titre.text, "Les non cadres");
        EXPECT_EQ(titre.yMm, 50);
        EXPECT_EQ(titre.role, TextRole::Heading);
        EXPECT_FALSE(titre.cell);
        EXPECT_EQ(std::get<LineOp>(page.ops[1]).y1Mm, 52);
        EXPECT_EQ(std::get<RectOp>(page.ops[2]).rectMm.top(), 53);
        EXPECT_EQ(std::get<PictureOp>(page.ops[3]).rectMm.bottom(), 70);
        EXPECT_TRUE(std::get<TextOp>(page.ops[4]).cell);
        EXPECT_EQ(pages.pages.at(0).ops.size(), debut);
    }
}

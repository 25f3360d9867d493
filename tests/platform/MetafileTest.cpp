#include "platform/chart/Graphique.h"
#include "platform/chart/Metafile.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

QImage rejoue(const MetafileWindows& wmf, int largeur, int hauteur)
{
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    wmf.dessine(painter, QRectF(0, 0, largeur, hauteur));
    return image;
}

TEST(Metafile, WritesAPlaceableMetafileThatReplays)
{
    EcrivainMetafile ecrivain(200, 100);
    ecrivain.stylo(0x000000);
    ecrivain.pinceau(0x0000FF); // red
    ecrivain.rectangle(10, 10, 90, 90);
    ecrivain.pinceau(0xFF0000); // blue
    ecrivain.polygone({{110, 10}, {190, 10}, {190, 90}, {110, 90}});
    ecrivain.police("Arial", 12, true, false, false, false, 900);
    ecrivain.texte(50, 50, "Déjà");
    const MetafileWindows wmf = ecrivain.termine();

    ASSERT_TRUE(MetafileWindows::valide(wmf.octets()));
    EXPECT_EQ(wmf.largeur(), 200);
    EXPECT_EQ(wmf.hauteur(), 100);
    const auto& o = wmf.octets();
    // Placeable key, then a memory metafile header of 9 words, version 3.
    EXPECT_EQ(o[0], 0xD7);
    EXPECT_EQ(o[3], 0x9A);
    EXPECT_EQ(o[22], 1);
    EXPECT_EQ(o[24], 9);
    EXPECT_EQ(o[27], 0x03);

    const QImage image = rejoue(wmf, 400, 200);
    EXPECT_EQ(image.pixelColor(60, 100), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(300, 40), QColor(0, 0, 255));
}

// Text set on its top, its baseline or its bottom: letters without descender
// end on the baseline, a descent higher when set on the bottom.
TEST(Metafile, TextStandsOnItsVerticalAlignment)
{
    auto basDuTexte = [](uint16_t alignement) {
        EcrivainMetafile ecrivain(200, 200);
        ecrivain.police("Arial", 40);
        ecrivain.alignement(alignement);
        ecrivain.texte(20, 100, "HHH");
        const QImage image = rejoue(ecrivain.termine(), 200, 200);
        int bas = -1, haut = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    bas = y;
                    if (haut < 0)
                        haut = y;
                }
        return std::pair{haut, bas};
    };
    const int surLigne = basDuTexte(24).second;
    EXPECT_NEAR(surLigne, 99, 1);
    EXPECT_GE(basDuTexte(0).first, 100);
    EXPECT_LT(basDuTexte(8).second, surLigne - 3);
}

TEST(Metafile, RejectsMalformedData)
{
    EcrivainMetafile ecrivain(10, 10);
    ecrivain.rectangle(0, 0, 5, 5);
    std::vector<uint8_t> octets = ecrivain.termine().octets();
    EXPECT_TRUE(MetafileWindows::valide(octets));

    std::vector<uint8_t> tronque(octets.begin(), octets.end() - 8);
    EXPECT_FALSE(MetafileWindows::valide(tronque));
    std::vector<uint8_t> cle = octets;
    cle[0] = 0;
    EXPECT_FALSE(MetafileWindows::valide(cle));
    std::vector<uint8_t> longueur = octets;
    longueur[22 + 18] = 0xFF; // first record claims far more words than there are
    longueur[22 + 19] = 0xFF;
    EXPECT_FALSE(MetafileWindows::valide(longueur));

    TempDir dir;
    EXPECT_TRUE(MetafileWindows(octets).sauve(dir.path() / "a.wmf"));
    EXPECT_EQ(MetafileWindows::charge(dir.path() / "a.wmf").octets(), octets);
    EXPECT_TRUE(MetafileWindows::charge(dir.path() / "absent.wmf").vide());
    // A folder (an empty chart name after the work folder) reads as no picture.
    EXPECT_TRUE(MetafileWindows::charge(dir.path()).vide());
    std::filesystem::create_directory(dir.path() / "dossier.wmf");
    EXPECT_TRUE(MetafileWindows::charge(dir.path() / "dossier.wmf").vide());
}

// A picture a user chooses: a header whose bounding box is empty or absurd,
// with rotated text, is refused and never drawn.
TEST(Metafile, RefusesADegenerateBoundingBox)
{
    EcrivainMetafile ecrivain(200, 100);
    ecrivain.police("Arial", 12, false, false, false, false, 450);
    ecrivain.texte(50, 50, "Tourne");
    const std::vector<uint8_t> sain = ecrivain.termine().octets();
    ASSERT_TRUE(MetafileWindows::valide(sain));
    auto ecrit16 = [](std::vector<uint8_t>& o, size_t pos, int16_t v) {
        o[pos] = static_cast<uint8_t>(v & 0xFF);
        o[pos + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    struct Cas {
        const char* nom;
        size_t position;
        int16_t valeur;
    };
    const Cas cas[] = {
        {"no width", 10, 0}, // right = left
        {"no height", 12, 0}, // bottom = top
        {"reversed", 10, -200},
        {"no unit", 14, 0}, // units per inch
        {"a thread", 12, 32000}, // 200 wide, 32000 high
    };
    TempDir dir;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<uint8_t> octets = sain;
        if (c.position == 12 && c.valeur == 32000)
            ecrit16(octets, 10, 1);
        ecrit16(octets, c.position, c.valeur);
        EXPECT_FALSE(MetafileWindows::valide(octets));
        writeBytes(dir.path() / "image.wmf", std::string(octets.begin(), octets.end()));
        EXPECT_TRUE(MetafileWindows::charge(dir.path() / "image.wmf").vide());
        const QImage image = rejoue(MetafileWindows(octets), 100, 50);
        EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::white));
    }
    // A sound picture onto a target of no size draws nothing and survives.
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    MetafileWindows(sain).dessine(painter, QRectF(0, 0, 0, 0));
    MetafileWindows(sain).dessine(painter, QRectF(0, 0, 1e-9, 5));
}

// A chart whose box is one unit wide drawn onto an ordinary frame stretches
// its text several hundred times one way: the font rasteriser used to crash
// on such glyphs. Past a stretch of 100 the text is left out; shapes stay.
TEST(Metafile, TextStretchedPastReadingIsLeftOut)
{
    struct Cas {
        const char* nom;
        int largeur, hauteur; // bounding box
        bool texte; // text drawn onto 64 x 48
    };
    const Cas cas[] = {
        {"one unit wide", 1, 550, false},
        {"twice as wide", 32, 48, true},
        {"ten times", 64, 480, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EcrivainMetafile ecrivain(c.largeur, c.hauteur);
        ecrivain.police("Arial", 17);
        ecrivain.alignement(TexteGauche | TexteHaut);
        for (int y = 0; y < c.hauteur; y += c.hauteur / 8)
            ecrivain.texte(0, y, "0123456789 ABC");
        const QImage image = rejoue(ecrivain.termine(), 64, 48);
        bool encre = false;
        for (int y = 0; y < image.height() && !encre; ++y)
            for (int x = 0; x < image.width() && !encre; ++x)
                encre = image.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_EQ(encre, c.texte);
    }
}

// Shapes reaching tens of thousands of pixels off the picture (a damaged or
// hostile file) are cut near it: what shows is what the whole shape would
// show, and drawing them no longer walks along every pixel of their outline.
TEST(Metafile, ShapesFarOffThePictureShowTheirVisiblePart)
{
    using Points = std::vector<std::pair<int, int>>;
    struct Cas {
        const char* nom;
        StyleTrait style;
        std::function<void(EcrivainMetafile&)> dessin;
        std::function<void(QPainter&)> reference; // the whole shape, by Qt
    };
    auto polygone = [](const Points& points) {
        QPolygonF p;
        for (auto [x, y] : points)
            p << QPointF(x, y);
        return p;
    };
    const Points zigzag{{1, 1}, {30000, 2}, {1, 3}, {-30000, 4}, {7, 5}};
    const Points fleche{{2, 1}, {32000, 3}, {2, 5}, {4, 3}};
    const Cas cas[] = {
        {"a line across", StyleTrait::Plein, [](EcrivainMetafile& e) { e.ligne(-31996, -23997, 28004, 21003); },
         [](QPainter& p) { p.drawLine(QPointF(-31996, -23997), QPointF(28004, 21003)); }},
        {"dashes that leave and come back", StyleTrait::Tirets, [&](EcrivainMetafile& e) { e.polyligne(zigzag); },
         [&](QPainter& p) { p.drawPolyline(polygone(zigzag)); }},
        {"a concave polygon", StyleTrait::Plein, [&](EcrivainMetafile& e) { e.polygone(fleche); },
         [&](QPainter& p) { p.drawPolygon(polygone(fleche)); }},
        {"a rectangle", StyleTrait::Plein, [](EcrivainMetafile& e) { e.rectangle(-32000, 2, 32000, 32000); },
         [](QPainter& p) { p.drawRect(QRectF(QPointF(-32000, 2), QPointF(32000, 32000))); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // 8 x 6 units onto 64 x 48 pixels: the shapes reach 250000 pixels off.
        EcrivainMetafile ecrivain(8, 6);
        ecrivain.stylo(0x000000, 1, c.style);
        ecrivain.pinceau(0x0000FF);
        c.dessin(ecrivain);
        const QImage image = rejoue(ecrivain.termine(), 64, 48);

        QImage attendu(64, 48, QImage::Format_RGB32);
        attendu.fill(Qt::white);
        QPainter painter(&attendu);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(8, 8);
        QPen stylo(Qt::black);
        stylo.setStyle(c.style == StyleTrait::Tirets ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(stylo);
        painter.setBrush(Qt::red);
        c.reference(painter);
        painter.end();

        int ecarts = 0, encre = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const QColor a = image.pixelColor(x, y), b = attendu.pixelColor(x, y);
                ecarts += std::abs(a.red() - b.red()) > 24 || std::abs(a.green() - b.green()) > 24
                    || std::abs(a.blue() - b.blue()) > 24;
                encre += b != QColor(Qt::white);
            }
        EXPECT_EQ(ecarts, 0);
        EXPECT_GT(encre, 100);
        EXPECT_LT(encre, 64 * 48 - 100);
    }

    // A circle of 128000 pixels whose top crosses the picture: inside red,
    // outside white, its outline black, to the pixel.
    EcrivainMetafile ecrivain(8, 6);
    ecrivain.stylo(0x000000, 1);
    ecrivain.pinceau(0x0000FF);
    ecrivain.ellipse(4 - 16000, 3, 4 + 16000, 3 + 32000);
    const QImage image = rejoue(ecrivain.termine(), 64, 48);
    int ecarts = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const double dx = x + 0.5 - 32, dy = y + 0.5 - 8 * (3 + 16000);
            const double ecart = std::hypot(dx, dy) - 8 * 16000; // pixels off the outline
            const QColor couleur = image.pixelColor(x, y);
            if (ecart < -5)
                ecarts += couleur != QColor(Qt::red);
            else if (ecart > 5)
                ecarts += couleur != QColor(Qt::white);
            else if (std::abs(ecart) < 3)
                ecarts += couleur != QColor(Qt::black);
        }
    EXPECT_EQ(ecarts, 0);
}

// A device that keeps, for each shape handed to it, how far it reaches (its
// bounds and its pen's half width, in pixels).
class Releve : public QPaintDevice {
public:
    QRectF plusLoin; // union of the reaches
    double plusLargeStylo = 0;

    QPaintEngine* paintEngine() const override { return &moteur_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 64;
        case PdmHeight: return 48;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 1;
        }
    }

private:
    class Moteur : public QPaintEngine {
    public:
        explicit Moteur(Releve& releve)
            : QPaintEngine(AllFeatures)
            , releve_(releve)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& etat) override
        {
            if (etat.state() & DirtyTransform)
                transform_ = etat.transform();
            if (etat.state() & DirtyPen)
                stylo_ = etat.pen();
        }
        void drawPath(const QPainterPath& chemin) override { note(chemin.boundingRect()); }
        void drawPolygon(const QPointF* points, int n, PolygonDrawMode) override
        {
            note(QPolygonF(QList<QPointF>(points, points + n)).boundingRect());
        }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { note(r); }
        void drawTextItem(const QPointF&, const QTextItem&) override { }

    private:
        void note(const QRectF& logique)
        {
            const double echelle = std::max(std::hypot(transform_.m11(), transform_.m12()),
                                            std::hypot(transform_.m21(), transform_.m22()));
            const double demiStylo = stylo_.style() == Qt::NoPen ? 0 : stylo_.widthF() * echelle / 2;
            releve_.plusLargeStylo = std::max(releve_.plusLargeStylo, 2 * demiStylo);
            releve_.plusLoin |= transform_.mapRect(logique).adjusted(-demiStylo, -demiStylo, demiStylo, demiStylo);
        }
        Releve& releve_;
        QTransform transform_;
        QPen stylo_;
    };
    mutable Moteur moteur_{*this};
};

// What reaches the rasteriser stays within a few frames of the picture: a pen
// wider than the picture on a squeezed window (a fuzzed file that took
// seconds to draw), shapes tens of thousands of pixels long.
TEST(Metafile, NothingDrawnReachesFarOffThePicture)
{
    struct Cas {
        const char* nom;
        std::vector<uint8_t> octets;
    };
    auto dessin = [](auto trace) {
        EcrivainMetafile ecrivain(8, 6);
        ecrivain.stylo(0x000000, 1, StyleTrait::Tirets);
        ecrivain.pinceau(0x0000FF);
        trace(ecrivain);
        return ecrivain.termine().octets();
    };
    const std::string octets
        = readBytes(std::filesystem::path(IFC_SOURCE_DIR) / "fuzz" / "corpus" / "wmf" / "ellipse-trait-epais.wmf");
    const std::vector<uint8_t> trouve(octets.begin(), octets.end());
    const Cas cas[] = {
        {"a wide dashed pen on a squeezed window", trouve},
        {"lines", dessin([](EcrivainMetafile& e) { e.polyligne({{-32000, -32000}, {32000, 32000}, {-32000, 32000}}); })},
        {"a line", dessin([](EcrivainMetafile& e) { e.ligne(32000, 3, -32000, 3); })},
        {"a polygon", dessin([](EcrivainMetafile& e) { e.polygone({{2, 1}, {32000, 3}, {2, 5}, {4, 3}}); })},
        {"a rectangle", dessin([](EcrivainMetafile& e) { e.rectangle(-32000, 2, 32000, 32000); })},
        {"an ellipse", dessin([](EcrivainMetafile& e) { e.ellipse(-15996, 3, 16004, 32003); })},
        {"a wide pen", dessin([](EcrivainMetafile& e) {
             e.stylo(0x000000, 30000);
             e.ligne(0, 0, 8, 6);
         })},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const MetafileWindows wmf(c.octets);
        ASSERT_TRUE(MetafileWindows::valide(wmf.octets()));
        Releve releve;
        QPainter painter(&releve);
        wmf.dessine(painter, QRectF(0, 0, 64, 48));
        painter.end();
        EXPECT_FALSE(releve.plusLoin.isEmpty());
        EXPECT_TRUE(QRectF(-640, -640, 64 + 1280, 48 + 1280).contains(releve.plusLoin)) << releve.plusLoin.left()
                                                                                        << " " << releve.plusLoin.top()
                                                                                        << " " << releve.plusLoin.right()
                                                                                        << " " << releve.plusLoin.bottom();
        EXPECT_LE(releve.plusLargeStylo, 2 * 64);
    }
}

// Every metafile the fuzz target keeps (seeds and past findings) replays.
TEST(Metafile, FuzzInputsReplay)
{
    const std::filesystem::path dossier = std::filesystem::path(IFC_SOURCE_DIR) / "fuzz" / "corpus" / "wmf";
    int rejoues = 0;
    for (const auto& entree : std::filesystem::directory_iterator(dossier)) {
        SCOPED_TRACE(entree.path().filename().string());
        const MetafileWindows wmf = MetafileWindows::charge(entree.path());
        ASSERT_FALSE(wmf.vide());
        rejoue(wmf, 64, 48);
        ++rejoues;
    }
    EXPECT_GE(rejoues, 3);
}

TEST(Graphique, DrawsBarsWithTheirColours)
{
    Graphique g;
    g.largeur = 300;
    g.hauteur = 200;
    g.vue3D = false;
    g.axes = true;
    g.series[0].type = TypeSerie::Barres;
    g.series[0].active = true;
    g.series[0].couleur = 0x00FF00;
    g.series[0].largeurBarre = 90;
    g.series[0].points = {{10, "A", {}}, {20, "B", {}}};
    const MetafileWindows wmf = DessineGraphique(g);
    const QImage image = rejoue(wmf, 300, 200);
    int verts = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            verts += image.pixelColor(x, y) == QColor(0, 255, 0);
    EXPECT_GT(verts, 2000);
}

// The smallest font a chart writes with, as a window showing it reads it: a
// title is never smaller than the labels it heads; no font, no size.
TEST(Graphique, SmallestFontIsTheLabelsWhenTheTitleAsksLess)
{
    Graphique g;
    g.titre = "Pyramide des âges";
    g.policeTitre.taille = 10;
    g.axeBas.taille = 13;
    g.axeGauche.taille = 13;
    g.axes = true;
    g.series[0].type = TypeSerie::Barres;
    g.series[0].active = true;
    g.series[0].points = {{1, "< 20 ans", {}}, {2, "20-29 ans", {}}};
    EXPECT_EQ(DessineGraphique(g).plusPetitePolice(), 17); // 13 pt at 96 dpi
    EcrivainMetafile sansTexte(50, 50);
    sansTexte.rectangle(1, 1, 20, 20);
    EXPECT_EQ(sansTexte.termine().plusPetitePolice(), 0);
    EXPECT_EQ(MetafileWindows().plusPetitePolice(), 0);
}

} // namespace

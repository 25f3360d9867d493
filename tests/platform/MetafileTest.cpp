#include "platform/chart/Graphique.h"
#include "platform/chart/Metafile.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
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

} // namespace

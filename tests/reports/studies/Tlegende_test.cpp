#include "reports/studies/Tlegende.h"

#include "print/Tgraphe.h"
#include "print/ThemeCouleur.h"
#include "services/ContexteDossier.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tlegende_test {

// The rectangles of a placeable metafile, as (left, top) in order: the frame
// first, then one box per entry.
std::vector<std::pair<int, int>> rectangles(const std::vector<uint8_t>& o)
{
    auto mot = [&](size_t i) { return static_cast<int16_t>(o[i] | (o[i + 1] << 8)); };
    std::vector<std::pair<int, int>> v;
    for (size_t i = 22 + 18; i + 6 <= o.size();) {
        const uint32_t taille = o[i] | (o[i + 1] << 8) | (o[i + 2] << 16) | (static_cast<uint32_t>(o[i + 3]) << 24);
        if (taille < 3)
            break;
        if (static_cast<uint16_t>(mot(i + 4)) == 0x041B) // bottom, right, top, left
            v.emplace_back(mot(i + 12), mot(i + 10));
        i += 2 * static_cast<size_t>(taille);
    }
    return v;
}

QImage rendu(const MetafileWindows& wmf)
{
    QImage image(wmf.largeur(), wmf.hauteur(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    wmf.dessine(p, QRectF(0, 0, wmf.largeur(), wmf.hauteur()));
    return image;
}

class TlegendeTest : public ::testing::Test {
protected:
    void SetUp() override { ReinitialiseThemeCouleurs(); }
    void TearDown() override
    {
        StyleImpression2015 = false;
        ReinitialiseThemeCouleurs();
    }
};

// No entry: a white surface of the asked size inside a one-pixel black frame.
TEST_F(TlegendeTest, EmptyLegendIsAFramedWhiteSurface)
{
    Tlegende l;
    l.Create(160, 500, 15, "Arial Narrow", 10);
    const MetafileWindows wmf = l.DonneMetafile();
    ASSERT_TRUE(MetafileWindows::valide(wmf.octets()));
    EXPECT_EQ(wmf.largeur(), 500);
    EXPECT_EQ(wmf.hauteur(), 160);
    const QImage image = rendu(wmf);
    // The frame's pixels are dark (the replay smooths a line on the edge).
    for (auto [x, y] : {std::pair{0, 0}, std::pair{250, 0}, std::pair{0, 80}})
        EXPECT_LT(qGray(image.pixel(x, y)), 160) << x << "," << y;
    EXPECT_EQ(image.pixelColor(250, 80), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(rectangles(wmf.octets()).size(), 1u);
}

// A 150-character label keeps its first 100; the box takes the colour given.
TEST_F(TlegendeTest, LongLabelIsCutTo100Characters)
{
    Tlegende l;
    l.Create(130, 400, 15, "Arial Narrow", 10);
    l.AjouteElement(CouleurDescripteur("$0000FF"), std::string(99, 'A') + "é" + std::string(50, 'B'));
    ASSERT_EQ(l.Elements.size(), 1u);
    EXPECT_EQ(l.Elements[0].libelle, std::string(99, 'A') + "é");
    const MetafileWindows wmf = l.DonneMetafile();
    ASSERT_TRUE(MetafileWindows::valide(wmf.octets()));
    const std::string octets(wmf.octets().begin(), wmf.octets().end());
    EXPECT_NE(octets.find(std::string(99, 'A') + "\xE9"), std::string::npos);
    EXPECT_EQ(octets.find('B'), std::string::npos);
    EXPECT_EQ(rectangles(wmf.octets()).at(1), (std::pair<int, int>{15, 15}));
    EXPECT_EQ(rendu(wmf).pixelColor(25, 20), QColor(255, 0, 0));
}

// Surface 160 high, margin 15: the entry whose advance takes y past 145
// stays in the first column, the next opens the second at the top margin,
// shifted by the widest label so far plus 75.
TEST_F(TlegendeTest, EntriesWrapIntoColumns)
{
    Tlegende l;
    l.Create(160, 500, 15, "Arial Narrow", 10);
    for (int k = 1; k <= 20; ++k)
        l.AjouteElement(0x00FF00, k == 2 ? "Un libellé nettement plus long que les autres" : "Court");
    const MetafileWindows wmf = l.DonneMetafile();
    ASSERT_TRUE(MetafileWindows::valide(wmf.octets()));
    const auto r = rectangles(wmf.octets());
    ASSERT_EQ(r.size(), 21u);
    const int pas = r[2].second - r[1].second;
    ASSERT_GT(pas, 5);
    size_t colonne1 = 1;
    while (colonne1 + 1 < r.size() && r[colonne1 + 1].first == 15)
        ++colonne1;
    // Boxes 1..colonne1 in column 1, evenly spaced; the last one's advance passes 145.
    for (size_t i = 1; i <= colonne1; ++i)
        EXPECT_EQ(r[i].second, 15 + static_cast<int>(i - 1) * pas) << i;
    EXPECT_GT(r[colonne1].second + pas, 145);
    EXPECT_LE(r[colonne1 - 1].second + pas, 145);
    ASSERT_LT(colonne1 + 1, r.size());
    EXPECT_EQ(r[colonne1 + 1].second, 15);
    const int decalage = r[colonne1 + 1].first - 15;
    EXPECT_GT(decalage, 75 + 100); // the long label's width, not a short one's
    // Column 3 moves by the same shift: the short labels never reset it.
    ASSERT_GT(r.size(), 2 * colonne1 + 1);
    EXPECT_EQ(r[2 * colonne1].first, 15 + decalage);
    EXPECT_EQ(r[2 * colonne1 + 1].first, 15 + 2 * decalage);
    EXPECT_EQ(r[2 * colonne1 + 1].second, 15);
}

// The 2015 styles replace the colour by the theme's chart colour of the rank:
// chart colour ((k - 1) mod 12) + 1; without them the colour given stays.
TEST_F(TlegendeTest, ThemeColoursUnderThe2015Styles)
{
    for (int n = 1; n <= 12; ++n) {
        char texte[8];
        std::snprintf(texte, sizeof texte, "%06X", n * 0x10);
        ThemeCouleur.CouleursGraphiques[static_cast<size_t>(n)] = texte;
    }
    StyleImpression2015 = true;
    Tlegende l;
    l.Create(160, 500, 15, "Arial Narrow", 10);
    for (int k = 1; k <= 30; ++k)
        l.AjouteElement(0x123456, "E" + std::to_string(k));
    const std::pair<int, int> cas[] = {{1, 1}, {12, 12}, {13, 1}, {23, 11}, {24, 12}, {25, 1}, {30, 6}};
    for (const auto& [k, n] : cas)
        EXPECT_EQ(l.Elements[static_cast<size_t>(k - 1)].couleur, static_cast<CouleurWindows>(n * 0x10)) << k;
    EXPECT_TRUE(MetafileWindows::valide(l.DonneMetafile().octets()));

    StyleImpression2015 = false;
    l.Create(160, 500, 15, "Arial Narrow", 10);
    l.AjouteElement(0x123456, "E");
    EXPECT_EQ(l.Elements[0].couleur, 0x123456u);
}

} // namespace tlegende_test

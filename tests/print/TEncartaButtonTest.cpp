/*
 * Checks a flat button that gains light and dark edges when hovered or pressed. Each test builds a
 * Bouton, acts on it through mouse helpers or setters, then paints it with image and reads pixels
 * or searches for the caption and glyph. Painting is part of the state under test: a hover or
 * pressed look lasts for one repaint, so every call to image uses it up and the order of the calls
 * matters. Mouse callbacks are compared through the list in evenements.
 */
#include "print/TEncartaButton.h"
#include "print/Couleurs.h"
#include "support/TestSupport.h"

#include "ButtonTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace buttontest;

namespace {

// As in 704216, which is 0x0ABED8, the decimals carry blue in the high byte and red in the low
// one.
const QColor bordure(0x99, 0x8F, 0x82); // 8556441
const QColor survol(0xD8, 0xBE, 0x0A); // 704216
const QColor clair(0xF8, 0xF4, 0xED); // 15594744
const QColor sombre(0x4F, 0x4F, 0x4F); // 5197647
// The system's button face comes from the application's palette.
QColor faceBoutonSysteme()
{
    // Being a function, this reads the palette when a test runs, not during static initialisation
    // as a constant here would.
    return toQColor(TEncartaButton::couleurFaceBouton);
}

// The dark edge colour, 79 on each channel, also passes this test, so search areas must leave out
// the outermost pixels.
bool sombreTexte(QColor c)
{
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}

// A button in a parent window, with its callbacks recorded by name. The parent owns b and deletes
// it, so b needs no delete. The callbacks hold the address of this object, which must therefore
// stay where it is; the QWidget member already prevents copying.
struct Bouton {
    QWidget parent;
    TEncartaButton* b;
    std::vector<std::string> evenements;

    Bouton()
    {
        parent.resize(200, 100);
        b = new TEncartaButton(&parent, "Valider");
        b->move(10, 10);
        b->OnMouseDown = [this](TEncartaButton*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            evenements.push_back("down");
        };
        b->OnMouseUp = [this](TEncartaButton*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            evenements.push_back("up");
        };
        b->OnClick = [this](TEncartaButton*) { evenements.push_back("click"); };
        b->OnMouseEnter = [this](TEncartaButton*) { evenements.push_back("enter"); };
        b->OnMouseLeave = [this](TEncartaButton*) { evenements.push_back("leave"); };
    }
};

} // namespace

TEST(TEncartaButton, StartsWithItsDefaults)
{
    Bouton t;
    EXPECT_EQ(t.b->Caption(), "Valider");
    EXPECT_EQ(t.b->size(), QSize(86, 22));
    EXPECT_EQ(t.b->Color(), TEncartaButton::couleurFaceBouton);
    EXPECT_EQ(t.b->ColorBorder(), 8556441);
    EXPECT_EQ(t.b->ColorOver(), 704216);
    EXPECT_EQ(t.b->ColorDown(), 704216);
    EXPECT_TRUE(t.b->ShowCaption());
    // etat() still reads 0 after setEtat(1), although the call does select the hover look for the
    // next repaint, as the painting test shows.
    t.b->setEtat(1);
    EXPECT_EQ(t.b->etat(), 0);

    // Without a parent the caption stays empty; it appears once setParent is called. The button
    // lives on the stack and must be declared after t: it is then destroyed first and leaves its
    // parent, which would otherwise try to delete it.
    TEncartaButton orphelin(nullptr, "Sans");
    EXPECT_EQ(orphelin.Caption(), "");
    orphelin.setParent(&t.parent);
    EXPECT_EQ(orphelin.Caption(), "Sans");
}

TEST(TEncartaButton, PaintsEachLookWithItsFrameAndEdges)
{
    Bouton t;
    const int w = 86, h = 22;
    struct Case {
        const char* nom;
        std::function<void(Bouton&)> action;
        QColor face, gauche, haut, droite, bas;
    };
    // Hover is lit from the top left, and the pressed look swaps the light and dark edges. All
    // cases share one button, so they run in order, and the pressed case is never followed by a
    // release.
    const std::vector<Case> cases = {
        {"normal", [](Bouton&) {}, faceBoutonSysteme(), bordure, bordure, bordure, bordure},
        {"hover by etat", [](Bouton& b) { b.b->setEtat(1); }, survol, clair, clair, sombre, sombre},
        {"hover by the mouse", [](Bouton& b) { entre(*b.b); }, survol, clair, clair, sombre, sombre},
        {"pressed", [](Bouton& b) { presse(*b.b, QPoint(5, 5)); }, survol, sombre, sombre, clair, clair},
        {"mouse gone", [](Bouton& b) { entre(*b.b); sort(*b.b); }, faceBoutonSysteme(), bordure, bordure, bordure, bordure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        c.action(t);
        const QImage img = image(*t.b);
        EXPECT_EQ(img.pixelColor(3, 3), c.face);
        EXPECT_EQ(img.pixelColor(0, h / 2), c.gauche);
        EXPECT_EQ(img.pixelColor(w / 2, 0), c.haut);
        EXPECT_EQ(img.pixelColor(w - 1, h / 2), c.droite);
        EXPECT_EQ(img.pixelColor(w / 2, h - 1), c.bas);
        // The light edge stops short of the bottom-left corner, which the dark edge takes.
        if (c.gauche == clair) {
            EXPECT_EQ(img.pixelColor(0, h - 1), sombre);
        }
        // A look is painted once; the next repaint is normal again.
        EXPECT_EQ(image(*t.b).pixelColor(3, 3), faceBoutonSysteme());
    }
}

TEST(TEncartaButton, CentresTheCaptionAndShiftsItWhenPressed)
{
    Bouton t;
    // Covers x 2 to 83 and y 2 to 19, which keeps the dark edges of the pressed look out of the
    // caption's box.
    const QRect dedans(2, 2, 82, 18);
    const QRect normal = boite(image(*t.b), dedans, sombreTexte);
    ASSERT_FALSE(normal.isEmpty());
    EXPECT_NEAR(normal.center().x(), 43, 2);
    EXPECT_NEAR(normal.center().y(), 11, 3);

    presse(*t.b, QPoint(5, 5));
    const QRect enfonce = boite(image(*t.b), dedans, sombreTexte);
    EXPECT_EQ(enfonce.topLeft(), normal.topLeft() + QPoint(1, 1));

    // The hover caption takes its own colour.
    t.b->setColorOverCaption(0x0000FF); // red
    t.b->setEtat(1);
    const QRect rouge = boite(image(*t.b), dedans, [](QColor c) { return c.red() > 150 && c.green() < 80; });
    // Equality with the normal box shows that hovering recolours the caption without moving it;
    // the shift of one pixel belongs to the pressed look.
    EXPECT_EQ(rouge, normal);
}

TEST(TEncartaButton, LaysOutTheGlyphBesideTheCaptionOrAlone)
{
    // Magenta top-left pixel: magenta is the glyph's transparent colour.
    QImage glyphe(16, 16, QImage::Format_RGB32);
    glyphe.fill(QColor(255, 0, 255));
    // Leaves a blue square of 8 by 8 pixels, set in 4 pixels from each side of the glyph.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            glyphe.setPixelColor(x, y, QColor(0, 0, 255));
    const auto bleu = [](QColor c) { return c.blue() > 200 && c.red() < 50; };
    const auto magenta = [](QColor c) { return c.red() > 200 && c.blue() > 200 && c.green() < 50; };

    Bouton t;
    t.b->setGlyph(glyphe);
    const QRect dedans(1, 1, 84, 20);
    const QImage avecTexte = image(*t.b);
    EXPECT_TRUE(boite(avecTexte, dedans, magenta).isEmpty());
    const QRect carre = boite(avecTexte, dedans, bleu);
    const QRect texte = boite(avecTexte, dedans, sombreTexte);
    ASSERT_FALSE(carre.isEmpty());
    ASSERT_FALSE(texte.isEmpty());
    EXPECT_LT(carre.right(), texte.left());
    const TEncartaButton::Disposition d = t.b->disposition(false);
    // The glyph's slot is one pixel wider than the 16 pixel image. Its top is half the button
    // height less half the glyph height: 11 - 8 = 3.
    EXPECT_EQ(d.glyphe.width(), 17);
    EXPECT_EQ(d.glyphe.top(), 11 - 8);

    t.b->setShowCaption(false);
    const QImage seul = image(*t.b);
    EXPECT_TRUE(boite(seul, dedans, sombreTexte).isEmpty());
    // Alone, the glyph is centred: its corner is at 43 - 8 = 35 and 11 - 8 = 3. The 4 pixel margin
    // then puts the blue square at 39, 7.
    EXPECT_EQ(boite(seul, dedans, bleu), QRect(43 - 8 + 4, 11 - 8 + 4, 8, 8));
}

TEST(TEncartaButton, RaisesItsEventsInOrderOnAClick)
{
    Bouton t;
    entre(*t.b);
    presse(*t.b, QPoint(5, 5));
    relache(*t.b, QPoint(6, 6));
    // The click comes between the two mouse events. The list would also hold "enter" or "leave" if
    // those callbacks had run, so the comparison excludes them too.
    EXPECT_EQ(t.evenements, (std::vector<std::string>{"down", "click", "up"}));
    // Released over the button: the hover look.
    EXPECT_EQ(image(*t.b).pixelColor(3, 3), survol);
}

TEST(TEncartaButton, ReleasedOutsideKeepsThePressedLookUntilTheNextRepaint)
{
    Bouton t;
    presse(*t.b, QPoint(5, 5));
    // x 120 is beyond the 86 pixel width, so there is no click and the dark left edge remains for
    // one paint.
    relache(*t.b, QPoint(120, 5));
    EXPECT_EQ(t.evenements, (std::vector<std::string>{"down", "up"}));
    const QImage img = image(*t.b);
    EXPECT_EQ(img.pixelColor(0, 11), sombre);
    EXPECT_EQ(image(*t.b).pixelColor(0, 11), bordure);
}

TEST(TEncartaButton, RightClicksAndDisabledButtonsChangeNothing)
{
    Bouton t;
    presse(*t.b, QPoint(5, 5), Qt::RightButton);
    relache(*t.b, QPoint(5, 5), Qt::RightButton);
    EXPECT_TRUE(t.evenements.empty());
    // Pixel 3, 3 is enough here, since hover and pressed both fill the face with survol.
    EXPECT_EQ(image(*t.b).pixelColor(3, 3), faceBoutonSysteme());

    t.b->setEnabled(false);
    // The button is painted after each action, so that a look wrongly set by one of them can't be
    // hidden by the next.
    entre(*t.b);
    EXPECT_EQ(image(*t.b).pixelColor(3, 3), faceBoutonSysteme());
    t.b->setEtat(1);
    EXPECT_EQ(image(*t.b).pixelColor(3, 3), faceBoutonSysteme());
    presse(*t.b, QPoint(5, 5));
    EXPECT_EQ(image(*t.b).pixelColor(3, 3), faceBoutonSysteme());
    relache(*t.b, QPoint(5, 5));
    EXPECT_TRUE(t.evenements.empty());
}

TEST(TEncartaButton, TakesColoursAtRunTime)
{
    Bouton t;
    // Colours set after construction must reach the next paint: the face shows at 3, 3 and the
    // border at the corner.
    t.b->setColor(0x00FF00);
    t.b->setColorBorder(0x000000);
    const QImage img = image(*t.b);
    EXPECT_EQ(img.pixelColor(3, 3), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 0));
}

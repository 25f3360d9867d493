/*
 * Checks a push button by sending it mouse events, painting it to an image and reading single
 * pixels. The first test compares the raised look with the pressed one, down to the shift of the
 * caption. The second collects the names of the callbacks in a list, so that both their order and
 * their absence can be compared.
 */
#include "print/TAOLButton.h"
#include "support/TestSupport.h"

#include "ButtonTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace buttontest;

namespace {

// The decimal beside each colour holds blue in its high byte: 10840372 is 0xA56934.
const QColor face(0x34, 0x69, 0xA5); // 10840372
const QColor releve(0x8A, 0xA2, 0xD7); // 14131850
const QColor noir(0, 0, 0);

// The threshold keeps the lit edge out of the caption search: releve has a red of only 138.
bool blanc(QColor c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

} // namespace

TEST(TAOLButton, PaintsTheRaisedAndThePressedLook)
{
    QWidget parent;
    auto* b = new TAOLButton(&parent, "Quitter");
    EXPECT_EQ(b->Caption(), "Quitter");
    EXPECT_EQ(b->size(), QSize(89, 23));
    const int w = 89, h = 23;
    // Spans x 3 to 85 and y 3 to 19, just short of the black edges at x 86 and y 20.
    const QRect dedans(3, 3, w - 6, h - 6);

    const QImage normal = image(*b);
    EXPECT_EQ(normal.pixelColor(0, 0), noir);
    EXPECT_EQ(normal.pixelColor(1, h / 2), releve);
    EXPECT_EQ(normal.pixelColor(2, h / 2), releve);
    EXPECT_EQ(normal.pixelColor(w / 2, 2), releve);
    EXPECT_EQ(normal.pixelColor(w - 2, h / 2), noir);
    EXPECT_EQ(normal.pixelColor(w - 3, h / 2), noir);
    EXPECT_EQ(normal.pixelColor(w / 2, h - 3), noir);
    EXPECT_EQ(normal.pixelColor(4, 4), face);
    const QRect texte = boite(normal, dedans, blanc);
    ASSERT_FALSE(texte.isEmpty());
    EXPECT_NEAR(texte.center().x(), w / 2, 2);

    presse(*b, QPoint(5, 5));
    const QImage enfonce = image(*b);
    EXPECT_EQ(enfonce.pixelColor(w / 2, 1), noir);
    EXPECT_EQ(enfonce.pixelColor(1, h / 2), face);
    EXPECT_EQ(enfonce.pixelColor(w - 2, h / 2), face);
    EXPECT_EQ(enfonce.pixelColor(0, h / 2), noir);
    EXPECT_EQ(boite(enfonce, dedans, blanc).topLeft(), texte.topLeft() + QPoint(2, 2));
}

TEST(TAOLButton, ClicksOnlyWhenReleasedOverAnEnabledButton)
{
    QWidget parent;
    auto* b = new TAOLButton(&parent, "Valider");
    std::vector<std::string> evenements;
    b->OnMouseDown = [&](TAOLButton*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { evenements.push_back("down"); };
    b->OnMouseUp = [&](TAOLButton*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { evenements.push_back("up"); };
    b->OnClick = [&](TAOLButton*) { evenements.push_back("click"); };

    presse(*b, QPoint(10, 10));
    relache(*b, QPoint(10, 10));
    EXPECT_EQ(evenements, (std::vector<std::string>{"down", "click", "up"}));
    EXPECT_EQ(image(*b).pixelColor(1, 10), releve);

    evenements.clear();
    presse(*b, QPoint(10, 10));
    // x 200 lies beyond the 89 pixel width, so the release gives "up" without "click".
    relache(*b, QPoint(200, 10));
    EXPECT_EQ(evenements, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(image(*b).pixelColor(1, 10), face); // still pressed

    evenements.clear();
    b->setEnabled(false);
    presse(*b, QPoint(10, 10));
    relache(*b, QPoint(10, 10));
    presse(*b, QPoint(10, 10), Qt::RightButton);
    EXPECT_TRUE(evenements.empty());
    // The same pixel was still in the face colour before the button was disabled.
    EXPECT_EQ(image(*b).pixelColor(1, 10), releve);
}

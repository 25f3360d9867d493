/*
 * Checks the hint window in three stages: the rectangle it computes for a text, the balloon shape
 * it takes once activated, and its use as the tool tip of the whole application. The last stage
 * sends the events by hand, so no real pointer or delay is involved.
 */
#include "print/TEncartaButton.h"
#include "print/TMonHint.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

TEST(TMonHint, WrapsLongTextsAtTwoHundredPixels)
{
    TMonHint h;
    const QFontMetrics fm(h.font());
    const QString court = "Imprimer";
    const QRect petit = h.CalcHintRect(1000, court);
    // The balloon adds 16 to the width of the text and 32 to its height.
    EXPECT_NEAR(petit.width(), fm.horizontalAdvance(court) + 16, 1);
    EXPECT_EQ(petit.height(), fm.height() + 32);

    const QString long_ = "Imprimer sur l'imprimante par défaut du poste, avec le nombre de copies choisi dans "
                          "la boîte de dialogue";
    const QRect grand = h.CalcHintRect(1000, long_);
    // Wrapping holds at 200 although the caller allows 1000.
    EXPECT_LE(grand.width(), 200 + 16);
    EXPECT_GE(grand.height(), 3 * fm.height() + 32);
}

TEST(TMonHint, TakesTheShapeOfABalloonWithItsPointer)
{
    TMonHint h;
    const QString texte = "Imprimer sur l'imprimante du poste";
    h.ActivateHintData(h.CalcHintRect(200, texte).translated(50, 50), texte);
    const QImage img = h.grab().toImage();
    const QRegion forme = h.mask();
    EXPECT_TRUE(forme.contains(QPoint(25, 8))); // the pointer
    EXPECT_FALSE(forme.contains(QPoint(5, 8))); // beside it
    EXPECT_FALSE(forme.contains(QPoint(1, 21))); // the rounded corner
    EXPECT_TRUE(forme.contains(QPoint(h.width() / 2, h.height() / 2)));
    EXPECT_EQ(img.pixelColor(h.width() - 8, h.height() / 2), QToolTip::palette().color(QPalette::ToolTipBase));
}

TEST(TMonHint, ShowsTheToolTipsOfTheApplication)
{
    TMonHint::installForApplication();
    QWidget fenetre;
    auto* bouton = new TEncartaButton(&fenetre, "Imprimer");
    bouton->setToolTip("Imprimer le document");
    fenetre.show();

    QHelpEvent aide(QEvent::ToolTip, QPoint(5, 5), bouton->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(bouton, &aide);
    // The bubble is not created by the test, so it is looked up among the top-level windows.
    TMonHint* bulle = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<TMonHint*>(w))
            bulle = h;
    ASSERT_NE(bulle, nullptr);
    EXPECT_TRUE(bulle->isVisible());
    EXPECT_EQ(bulle->texte(), "Imprimer le document");

    QEvent sortie(QEvent::Leave);
    QApplication::sendEvent(bouton, &sortie);
    EXPECT_FALSE(bulle->isVisible());

    // The same help event that showed the bubble must now leave it hidden.
    bouton->setShowHint(false);
    QApplication::sendEvent(bouton, &aide);
    EXPECT_FALSE(bulle->isVisible());
}

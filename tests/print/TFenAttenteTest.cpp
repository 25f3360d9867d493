#include "print/TFenAttente.h"
#include "print/TFORM_imp.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

QLabel* imageVisible(TFenAttente& f)
{
    for (QLabel* image : {f.Imageword, f.ImageVisu, f.Imagetheme, f.ImageAcrob})
        if (image->isVisible())
            return image;
    return nullptr;
}

} // namespace

TEST(TFenAttente, ShowsThePictureTextAndDurationOfItsMode)
{
    GatewayRecorder recorder;
    struct Case {
        const char* mode;
        QLabel* TFenAttente::*image;
        const char* texte;
        int maximum;
    };
    const Case cases[] = {
        {"WORD", &TFenAttente::Imageword, "Ouverture de word", 1000},
        {"PDF", &TFenAttente::ImageAcrob, "Ouverture d'acrobat reader", 1000},
        {"VISU", &TFenAttente::ImageVisu, "Aperçu avant impression", 100000},
        {"THEME", &TFenAttente::Imagetheme, "Changement du thème", 1000},
        {"ATT", &TFenAttente::Imagetheme, "Analyse en cours", 100000},
        {"FIC", &TFenAttente::Imagetheme, "Chargement/M.A.J des données", 100000},
        {"AUTRE", nullptr, "", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TFenAttente f;
        f.mode = c.mode;
        f.show();
        EXPECT_EQ(imageVisible(f), c.image ? f.*c.image : nullptr);
        EXPECT_EQ(f.Label1->text(), QString::fromUtf8(c.texte));
        EXPECT_EQ(f.maximum(), c.maximum);
        EXPECT_FALSE(f.Labpourc->isVisible());
        EXPECT_TRUE(f.Timer1->isActive());
        f.close();
        EXPECT_EQ(imageVisible(f), nullptr);
    }
    // The window needs no answer: the log only notes it.
    EXPECT_EQ(recorder.log().front(), "ATTENTE,WORD");
    EXPECT_EQ(recorder.log().size(), 7u);
}

// Not "always on top": a window manager would keep it over the program's
// messages and choosers.
TEST(TFenAttente, IsASmallBorderlessWindow)
{
    TFenAttente f;
    f.mode = "VISU";
    f.show();
    EXPECT_EQ(f.size(), QSize(340, 77));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(f.Label1->pos(), QPoint(91, 28));
    const QImage img = f.grab().toImage();
    EXPECT_EQ(img.pixelColor(330, 5), QColor(196, 187, 215));
}

TEST(TFenAttente, TurnsTheSpinnerAtEachTick)
{
    TFenAttente f;
    f.mode = "VISU";
    f.show();
    std::vector<QString> vus;
    for (int i = 0; i < 7; ++i) {
        f.Timer1Timer();
        vus.push_back(f.Label1->text());
    }
    const QString base = QString::fromUtf8("Aperçu avant impression");
    EXPECT_EQ(vus, (std::vector<QString>{base + " | ", base + " / ", base + " - ", base + " | ", base + " \\ ", base + " - ", base + " | "}));
}

TEST(TFenAttente, ClosesItselfAtTheMaximumOfItsMode)
{
    TFenAttente word;
    word.mode = "WORD";
    word.show();
    word.Timer1Timer();
    EXPECT_FALSE(word.isVisible());
    EXPECT_FALSE(word.Timer1->isActive());

    TFenAttente visu;
    visu.mode = "VISU";
    visu.show();
    for (int i = 0; i < 99; ++i)
        visu.Timer1Timer();
    EXPECT_TRUE(visu.isVisible());
    visu.Timer1Timer();
    EXPECT_FALSE(visu.isVisible());
}

TEST(TFenAttente, ShowsThePercentageOfTheStepsDone)
{
    TFenAttente f;
    f.mode = "FIC";
    f.total = 8;
    f.show();
    f.Timer1Timer();
    for (int i = 0; i < 3; ++i)
        f.Progresse();
    EXPECT_EQ(f.Labpourc->text(), "37 %");
    EXPECT_TRUE(f.Labpourc->isVisible());
    EXPECT_EQ(f.Label1->text(), QString::fromUtf8("Chargement/M.A.J des données"));

    TFenAttente sansTotal;
    sansTotal.mode = "ATT";
    sansTotal.show();
    sansTotal.Progresse();
    EXPECT_EQ(sansTotal.etape(), 1);
    EXPECT_FALSE(sansTotal.Labpourc->isVisible());
    EXPECT_EQ(sansTotal.Labpourc->text(), "0 %");
}

namespace {

void traite()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// In every mode, a window of the program that opens while it waits (a
// message, a question, a chooser) is not covered: the wait window steps
// aside, and comes back once they are all gone; the preview form, the work
// it waits for, ends it for good. A menu's pop-up is no such window.
TEST(TFenAttente, StepsAsideForTheProgramsWindowsAndEndsWithThePreview)
{
    GatewayRecorder recorder;
    TFORM_imp apercu;
    for (const char* mode : {"WORD", "PDF", "VISU", "THEME", "ATT", "FIC"}) {
        SCOPED_TRACE(mode);
        TFenAttente f;
        f.mode = mode;
        // Word's and Acrobat's waits end after a second: a slow machine must
        // not see them end on their own while the windows come and go.
        f.Timer1->setInterval(std::chrono::hours(1));
        f.show();
        traite();
        ASSERT_TRUE(f.isVisible());

        QMenu menu;
        menu.addAction("x");
        menu.popup(QPoint(10, 10));
        traite();
        EXPECT_TRUE(f.isVisible()) << "a pop-up menu";
        menu.hide();

        QDialog message;
        message.show();
        traite();
        EXPECT_FALSE(f.isVisible()) << "under a message";
        {
            QFileDialog choix;
            choix.setOption(QFileDialog::DontUseNativeDialog);
            choix.show();
            traite();
            EXPECT_FALSE(f.isVisible()) << "under a message and a chooser";
            message.hide();
            traite();
            EXPECT_FALSE(f.isVisible()) << "under a chooser";
        } // the chooser goes without being hidden first
        traite();
        EXPECT_TRUE(f.isVisible()) << "back once they are gone";
        EXPECT_TRUE(f.Timer1->isActive());
        EXPECT_FALSE(f.termine());

        apercu.show();
        traite();
        EXPECT_FALSE(f.isVisible()) << "the preview shows";
        EXPECT_TRUE(f.termine());
        EXPECT_FALSE(f.Timer1->isActive());
        apercu.hide();
        message.show();
        message.hide();
        traite();
        EXPECT_FALSE(f.isVisible()) << "gone for good";
        f.close();
    }
    // Shown again, it is still the same wait: one note a window.
    EXPECT_EQ(recorder.log().size(), 6u);
}

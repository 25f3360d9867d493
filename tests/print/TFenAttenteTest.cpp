#include "print/TFenAttente.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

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

TEST(TFenAttente, IsASmallBorderlessWindowOnTop)
{
    TFenAttente f;
    f.mode = "VISU";
    f.show();
    EXPECT_EQ(f.size(), QSize(340, 77));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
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

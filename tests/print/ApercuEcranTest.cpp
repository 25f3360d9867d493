#include "print/TEncartaButton.h"
#include "print/TFORM_imp.h"
#include "services/ContexteDossier.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string texte(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
        + std::to_string(r.y());
}

// Lets the layouts settle: a change reaches the window through one layout
// request a level.
void assied()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// The preview opens inside the screen, and stays inside with both panels of
// its left column open (they add their height to the column's).
TEST(ApercuEcran, ThePreviewOpensInsideTheScreen)
{
    const QRect ecran = ecranDuTest();
    TFORM_imp forme;
    forme.show();
    assied();
    EXPECT_TRUE(ecran.contains(forme.frameGeometry())) << texte(forme.frameGeometry()) << " sur " << texte(ecran);
    // Its own size when the screen has room for it.
    if (ecran.width() >= 1180 + 40 && ecran.height() >= 820 + 80) {
        EXPECT_EQ(forme.size(), QSize(1180, 820));
    }
    forme.PAN_gh->setFixedHeight(225);
    forme.PAN_gh2->setFixedHeight(185);
    assied();
    EXPECT_TRUE(ecran.contains(forme.frameGeometry())) << "panneaux ouverts : " << texte(forme.frameGeometry());
    forme.done(QDialog::Rejected);
}

// Every title and option of the left column shows its whole text (« Derniers
// documents enregistrés » was cut at every size), and the edition's logo,
// once it has slid along the button bar, lies over none of its buttons («
// IFC » stopped over « Numérotation » at 800 x 600).
TEST(ApercuEcran, TheColumnsTextsAndTheLogoAreReadable)
{
    const std::string code = CodeLogiciel;
    CodeLogiciel = "IFC";
    TFORM_imp forme;
    forme.show();
    assied();
    for (QWidget* panneau : {forme.PAN_gh, forme.PAN_gh2})
        for (const QLabel* l : panneau->findChildren<QLabel*>()) {
            const int largeur = l->fontMetrics().horizontalAdvance(l->text());
            EXPECT_LE(largeur, l->width()) << "« " << l->text().toStdString() << " » cut";
        }
    forme.ImageIFC->show();
    forme.ImageIFC->move(1, forme.ImageIFC->y());
    forme.Timer1->start(1);
    for (int i = 0; i < 200 && forme.Timer1->isActive(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_FALSE(forme.Timer1->isActive());
    if (forme.ImageIFC->isVisibleTo(forme.PAN_haut)) {
        const QRect logo = forme.ImageIFC->geometry();
        EXPECT_LE(logo.right(), forme.PAN_haut->width());
        for (const QWidget* b : {static_cast<QWidget*>(forme.EncartaButton1), static_cast<QWidget*>(forme.EncartaButton2),
                                 static_cast<QWidget*>(forme.EncartaButton3), static_cast<QWidget*>(forme.EncartaButton4),
                                 static_cast<QWidget*>(forme.EncartaButton5), static_cast<QWidget*>(forme.EncartaButton6),
                                 static_cast<QWidget*>(forme.EncartaButton7)})
            if (b->isVisibleTo(forme.PAN_haut)) {
                EXPECT_FALSE(b->geometry().intersects(logo)) << "the logo over a button at " << texte(b->geometry());
            }
    }
    forme.done(QDialog::Rejected);
    CodeLogiciel = code;
}

// The edition's title slides along the button bar from its left end: at no
// step of the slide does it lie over a button (« IFC » crossed « Quitter »
// and « Word » on its way at every size), and it stays shown once still,
// at the bar's left end where the buttons leave no room on their right.
TEST(ApercuEcran, TheTitleSlidesOverNoButton)
{
    const std::string code = CodeLogiciel;
    for (const std::string edition : {"IFC", "ENT"}) {
        SCOPED_TRACE(edition);
        CodeLogiciel = edition;
        TFORM_imp forme;
        forme.show();
        assied();
        QLabel* titre = edition == "IFC" ? forme.ImageIFC : forme.ImageEnt;
        const std::vector<QWidget*> boutons = {forme.EncartaButton1, forme.EncartaButton2, forme.EncartaButton3,
                                               forme.EncartaButton4, forme.EncartaButton5, forme.EncartaButton6,
                                               forme.EncartaButton7};
        std::vector<std::string> chevauchements;
        int pas = 0;
        const auto verifie = [&] {
            ++pas;
            if (!titre->isVisibleTo(forme.PAN_haut))
                return;
            const QRect r = titre->geometry();
            for (const QWidget* b : boutons)
                if (b->isVisibleTo(forme.PAN_haut) && b->geometry().intersects(r))
                    chevauchements.push_back(texte(r) + " over " + texte(b->geometry()));
        };
        // After the form's own step: the title where that step left it.
        QObject::connect(forme.Timer1, &QTimer::timeout, &forme, verifie);
        titre->show();
        titre->move(1, titre->y());
        verifie();
        forme.Timer1->start(1);
        for (int i = 0; i < 200 && forme.Timer1->isActive(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        EXPECT_FALSE(forme.Timer1->isActive());
        EXPECT_GT(pas, 1);
        EXPECT_TRUE(chevauchements.empty()) << testing::PrintToString(chevauchements);
        EXPECT_TRUE(titre->isVisibleTo(forme.PAN_haut)) << "bar " << forme.PAN_haut->width();
        EXPECT_GE(titre->x(), 0);
        EXPECT_LE(titre->geometry().right(), forme.PAN_haut->width());
        forme.done(QDialog::Rejected);
    }
    CodeLogiciel = code;
}

TEST(ApercuEcranTailles, AtTheCommonScreenSizes)
{
    for (const auto& [largeur, hauteur] : {std::pair{1920, 1080}, {1366, 768}, {1280, 800}, {1024, 768}, {800, 600}}) {
        std::string sortie;
        EXPECT_TRUE(passeAEcran("ApercuEcran.*", largeur, hauteur, sortie)) << largeur << "x" << hauteur << "\n"
                                                                            << sortie;
    }
}

} // namespace

#include "print/TFORM_imp.h"
#include "support/TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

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

TEST(ApercuEcranTailles, AtTheCommonScreenSizes)
{
    for (const auto& [largeur, hauteur] : {std::pair{1920, 1080}, {1366, 768}, {1280, 800}, {1024, 768}, {800, 600}}) {
        std::string sortie;
        EXPECT_TRUE(passeAEcran("ApercuEcran.*", largeur, hauteur, sortie)) << largeur << "x" << hauteur << "\n"
                                                                            << sortie;
    }
}

} // namespace

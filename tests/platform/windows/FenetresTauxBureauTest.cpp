#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/MessageBox.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

// At 800 x 600 the general and the cadres' rate windows showed only the last
// three characters of a rate (4,050 read « 050 »): their frames, two across
// the window, left the fields beside the long labels the width of three
// digits. Every rate window now shows a whole rate in each of its fields,
// with no scrolling across (frames one under the other where two do not fit),
// at every common size.
TEST(FenetresTauxBureau, EveryRateShowsWhole)
{
    IFC_REQUIRE_X_SERVER();
    for (const std::string& echec : passeAuxTaillesCourantes("FenetresTauxBureau.DISABLED_InTheXServer"))
        ADD_FAILURE() << echec;
}

TEST(FenetresTauxBureau, DISABLED_InTheXServer)
{
    ASSERT_TRUE(dansServeurX());
    setMessageBoxResponder(nullptr);
    auto possede = std::make_unique<InteractiveRuntime>(fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    InteractiveRuntime& ir = *possede;
    installWindowRuntime(std::move(possede));
    const auto fin = qScopeGuard([] { installWindowRuntime(nullptr); });

    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    ir.execute("OUVRE,MENUPI");
    for (const char* fenetre : {"CHARSOCA_IFC", "CHARSOCA", "CHARSOC2_IFC", "CHARSOC2", "CHARSOC0", "OR_CHARSOC"}) {
        SCOPED_TRACE(fenetre);
        ir.execute(std::string("OUVRE,") + fenetre);
        int attentes = 0;
        ir.setWaitHook([&](QWidget& form) {
            ++attentes;
            const auto ferme = qScopeGuard([&] { form.close(); });
            EXPECT_TRUE(attendsX([&] { return fenetreMappeeX(form.winId()); }));
            EXPECT_TRUE(calmeX()) << "the window manager did not finish placing it";
            EXPECT_LE(form.width(), ecran.width()) << "the window is wider than the screen";
            int champs = 0;
            for (QLineEdit* e : form.findChildren<QLineEdit*>()) {
                if (!(e->alignment() & Qt::AlignRight) || !e->isVisibleTo(&form))
                    continue;
                ++champs;
                // The widest rate a window shows: 100 % to three decimals.
                e->setText(QStringLiteral("100,000"));
                const QMargins marges = e->textMargins();
                const int place = e->contentsRect().width() - marges.left() - marges.right() - 4;
                EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), place)
                    << e->objectName().toStdString() << " is " << e->width() << " pixels wide";
            }
            EXPECT_GT(champs, 20);
            // Nor does a rate lie across the window's edge.
            const auto* defile = form.findChild<QScrollArea*>();
            ASSERT_NE(defile, nullptr);
            EXPECT_EQ(defile->horizontalScrollBar()->maximum(), 0) << "the form scrolls across";
            captureX(fenetre);
        });
        EXPECT_EQ(ir.execute("ECRAN,SAISIE").reponse, "ESC");
        EXPECT_EQ(attentes, 1);
        ir.setWaitHook(nullptr);
        ir.execute("FERME");
    }
}

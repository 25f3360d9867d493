#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/MessageBox.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

// At 800 x 600 the IFC detail window put its totals (« Total Passif » among
// them) below its fold, behind a scroll bar, though its table could give up
// room and the screen had some: a long table now scrolls in itself, the
// window grows when its buttons take a second row, and the totals show under
// the table, in the window and on the screen, at every common size.
TEST(FenetreResultatsBureau, TheTotalsShowUnderALongTable)
{
    IFC_REQUIRE_X_SERVER();
    for (const std::string& echec : passeAuxTaillesCourantes("FenetreResultatsBureau.DISABLED_InTheXServer"))
        ADD_FAILURE() << echec;
}

TEST(FenetreResultatsBureau, DISABLED_InTheXServer)
{
    ASSERT_TRUE(dansServeurX());
    setMessageBoxResponder(nullptr);
    auto possede = std::make_unique<InteractiveRuntime>(fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    InteractiveRuntime& ir = *possede;
    installWindowRuntime(std::move(possede));
    // A failed step ends the test here too: its windows close with the runtime.
    const auto fin = qScopeGuard([] { installWindowRuntime(nullptr); });

    ir.execute("OUVRE,MENUPI");
    ir.execute("OUVRE,IFC2_IFC");
    for (int i = 1; i <= 60; ++i) {
        const std::string n = std::to_string(i);
        ir.execute("TABLE,AJOUTE,TABLE1=SALARIE " + n + "\t65\t" + n + ",00\t45 000\t12 500\t5 250\t0,85\t0,92\t0,61\t"
                   + "8 250\t0,75\t6 190\t2045\t0100000" + (i < 10 ? "0" : "") + n + "\t");
    }
    const char* const totaux[] = {"750 000", "315 000", "371 400", "495 000"};
    for (int k = 1; k <= 4; ++k)
        ir.execute("AFFICHE,TOTAL," + std::to_string(k) + "=" + totaux[k - 1]);
    // Shown once the window is: the legend of the minimum and the medals'
    // button, which takes the buttons to a second row.
    for (const char* c : {"ECRAN,SELECTION,+,libelle17", "ECRAN,SELECTION,+,libelle18", "ECRAN,SELECTION,+,MEDAILLE"})
        ir.execute(c);

    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    int attentes = 0;
    ir.setWaitHook([&](QWidget& form) {
        ++attentes;
        const auto ferme = qScopeGuard([&] { form.close(); }); // its close box: Escape
        EXPECT_TRUE(attendsX([&] { return fenetreMappeeX(form.winId()) && form.frameGeometry() != form.geometry(); }));
        EXPECT_FALSE(cadreImmobileX(form.winId()).isEmpty()) << "the window manager did not place it";
        EXPECT_TRUE(calmeX()) << "the window manager did not finish placing it";
        captureX("IFC2_IFC");
        EXPECT_TRUE(ecran.contains(form.frameGeometry())) << "the window lies out of the screen";
        const auto* defile = form.findChild<QScrollArea*>();
        ASSERT_NE(defile, nullptr);
        for (int k = 1; k <= 4; ++k) {
            const std::string nom = "TOTAL," + std::to_string(k);
            const auto* total = form.findChild<QLabel*>(QString::fromStdString(nom));
            ASSERT_NE(total, nullptr) << nom;
            EXPECT_EQ(total->text().toStdString(), totaux[k - 1]) << nom;
            const QRect dans(total->mapTo(defile->viewport(), QPoint(0, 0)), total->size());
            EXPECT_TRUE(total->isVisible() && defile->viewport()->rect().contains(dans))
                << nom << " lies below the fold: at " << dans.y() << " of " << defile->viewport()->height();
        }
    });
    EXPECT_EQ(ir.execute("ECRAN,SAISIE").reponse, "ESC");
    EXPECT_EQ(attentes, 1);
    ir.setWaitHook({});
    ir.execute("FERME");
    ir.execute("FERME");
}

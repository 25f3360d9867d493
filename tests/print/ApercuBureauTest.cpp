#include "FauxDocuments.h"
#include "ProgrammeDeTest.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/MessageBox.h"
#include "print/ClassesImpression.h"
#include "print/Sorties.h"
#include "print/SortiesApercuImpression.h"
#include "print/TChxCouleur.h"
#include "print/TFORM_imp.h"
#include "print/TFRM_numerotation.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// « Visualisation » on a desktop stood over the program's group window, not
// over the window the print was asked from: minimised, it went down alone
// (with its numbering or colour theme dialog), and left the windows it
// blocks on the screen, greyed, answering nothing. Now it stands over that
// window, and each of them goes down and comes back with the program's
// other windows.
TEST(ApercuBureau, ThePreviewGoesDownWithTheWindowsItWaitsOn)
{
    IFC_REQUIRE_X_SERVER();
    for (const BureauX bureau : {BureauX::Openbox, BureauX::AvecBarreDesTaches})
        for (const std::string& echec : passeAuxTaillesCourantes("ApercuBureau.DISABLED_InTheXServer", bureau))
            ADD_FAILURE() << echec;
}

namespace {

// Runs `etapes` on the modal window that opens once `ouvre` was called,
// `ouvre` returning when it closes (at once after a failed step).
void pendantModale(const std::function<void()>& ouvre, const std::function<void(QWidget&)>& etapes)
{
    bool vue = false;
    QTimer::singleShot(0, [&] {
        const auto fin = qScopeGuard([] { fermeModalesSiEchecX(); });
        QWidget* modale = nullptr;
        ASSERT_TRUE(attendsX([&] { return (modale = QApplication::activeModalWidget()) && modale->isVisible(); }));
        vue = true;
        etapes(*modale);
    });
    ouvre();
    EXPECT_TRUE(vue) << "no window opened";
}

} // namespace

TEST(ApercuBureau, DISABLED_InTheXServer)
{
    ASSERT_TRUE(dansServeurX());
    TempDir dir;
    const ProgrammeDeTest programme(dir.path(), dir.path());
    // A question the dialogs would ask is answered « Non », and kept.
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        messages.push_back(message);
        return 2;
    });
    EnregistreClasseImpression<FauxDocument>("TIMP833");
    chapitresFaux()["IW833"] = {{"Synthèse", 1}, {"Cotisations", 2}};
    auto possede = std::make_unique<InteractiveRuntime>(fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    InteractiveRuntime& ir = *possede;
    installWindowRuntime(std::move(possede));
    InstalleSortiesImpression();
    // A failed step ends the test here too: its windows close with the
    // runtime, and no later box reaches this test's responder.
    const auto fin = qScopeGuard([] {
        installeSortiesApercu(nullptr);
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
    });

    // The main window, and the window the print is asked from over it.
    ir.execute("OUVRE,MENUPI");
    QWidget* menu = ir.currentForm();
    ASSERT_NE(menu, nullptr);
    ir.execute("OUVRE,MNUOUT_I");
    QWidget* impressions = ir.currentForm();
    ASSERT_NE(impressions, menu);
    ASSERT_TRUE(attendsX([&] { return fenetreMappeeX(impressions->winId()); }));

    // The colour theme asked from that window stands over it.
    pendantModale([] { runColorThemeDialog(); },
                  [&](QWidget& theme) {
                      EXPECT_EQ(transientX(theme.winId()), impressions->winId());
                      minimiseEtRevient(theme, {menu, impressions, &theme}, theme, "theme-minimise");
                      static_cast<QDialog&>(theme).done(QDialog::Rejected);
                  });
    if (HasFatalFailure())
        return;

    bool vu = false;
    QTimer apercu;
    apercu.setInterval(20);
    QObject::connect(&apercu, &QTimer::timeout, [&] {
        TFORM_imp* forme = FormeApercu();
        if (!forme || !forme->isVisible() || forme->Impressions().ListePages.NombrePages() == 0)
            return;
        apercu.stop();
        vu = true;
        const auto finApercu = qScopeGuard([] { fermeModalesSiEchecX(); });
        ASSERT_TRUE(attendsX([&] { return fenetreMappeeX(forme->winId()); }));
        EXPECT_EQ(transientX(forme->winId()), impressions->winId()) << "over the window the print was asked from";
        const std::vector<const QWidget*> programme{menu, impressions, forme};
        ASSERT_NO_FATAL_FAILURE(minimiseEtRevient(*forme, programme, *forme, "apercu-minimise"));
        // Its numbering and colour theme dialogs stand over it.
        pendantModale(
            [&] {
                TFRM_numerotation numerotation(forme);
                numerotation.Execute();
            },
            [&](QWidget& numerotation) {
                EXPECT_EQ(transientX(numerotation.winId()), forme->winId());
                minimiseEtRevient(numerotation, {menu, impressions, forme, &numerotation}, numerotation,
                                  "numerotation-minimisee");
                static_cast<QDialog&>(numerotation).done(QDialog::Rejected);
            });
        if (HasFatalFailure())
            return;
        pendantModale([&] { runColorThemeDialog(forme); },
                      [&](QWidget& theme) {
                          EXPECT_EQ(transientX(theme.winId()), forme->winId());
                          minimiseEtRevient(theme, {menu, impressions, forme, &theme}, theme, "theme-apercu-minimise");
                          static_cast<QDialog&>(theme).done(QDialog::Rejected);
                      });
        forme->done(QDialog::Accepted);
    });
    apercu.start();
    Visualiser([](const std::string& cle) { AjouteImpression("IW833", cle, ""); }, "20250101120000");
    apercu.stop();
    EXPECT_TRUE(vu) << "the preview never showed";
    EXPECT_TRUE(messages.empty()) << messages.front();

    ir.execute("FERME");
    ir.execute("FERME");
}

#include "FauxDocuments.h"
#include "ProgrammeDeTest.h"
#include "platform/windows/Choosers.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/MessageBox.h"
#include "print/ClassesImpression.h"
#include "print/Sorties.h"
#include "print/SortiesApercuImpression.h"
#include "print/TFORM_imp.h"
#include "print/TFenAttente.h"
#include "services/DictionnaireImpression.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// « Aperçu avant impression » on a desktop: the preview opens and the person
// saves a PDF at once, twice under the same name. The wait window opened
// before the preview lay over the chooser, the confirmation and the
// « Voulez-vous le remplacer ? » question for 100 s (a window manager keeps
// an always-on-top window over them); now each of them is the top window
// and no wait window is mapped.
TEST(AttenteBureau, NoWaitWindowOverTheMessagesOfThePreview)
{
    IFC_REQUIRE_X_SERVER();
    for (const std::string& echec : passeAuxTaillesCourantes("AttenteBureau.DISABLED_InTheXServer"))
        ADD_FAILURE() << echec;
}

TEST(AttenteBureau, DISABLED_InTheXServer)
{
    ASSERT_TRUE(dansServeurX());
    TempDir dir;
    TempDir maison;
    const fs::path documents = maison.path() / "Documents";
    fs::create_directories(documents);
    const ProgrammeDeTest programme(dir.path(), maison.path());
    FixeLanceursSorties({[](const std::string&) { return true; }, {}});
    installeTraductionsQt();
    setMessageBoxResponder(nullptr); // the real boxes
    EnregistreClasseImpression<FauxDocument>("TIMP833");
    chapitresFaux()["IW833"] = {{"Synthèse", 1}, {"Cotisations", 2}};
    installWindowRuntime(std::make_unique<InteractiveRuntime>(dir.path() / "windows"));
    InstalleSortiesImpression();
    // A failed step ends the test here too, its windows and outputs taken down.
    const auto fin = qScopeGuard([] {
        FenetreAttente = nullptr;
        installeSortiesApercu(nullptr);
        installWindowRuntime(nullptr);
        FixeLanceursSorties({});
    });

    // The window the print was asked from.
    QWidget selection;
    selection.setWindowTitle("Impressions");
    selection.resize(600, 400);
    selection.show();
    ASSERT_TRUE(attendsX([&] { return fenetreMappeeX(selection.winId()); }));

    auto attente = std::make_unique<TFenAttente>();
    attente->mode = "VISU";
    attente->show();
    attente->repaint();
    FenetreAttente = attente.get();
    const unsigned long idAttente = attente->winId();
    const std::string etat = attendsEtatStableX([&] {
        const bool mappee = fenetreMappeeX(idAttente);
        const unsigned long dessus = fenetreDessusX();
        return mappee && dessus == idAttente ? std::string()
                                             : "the top window is " + nomFenetreX(dessus) + (mappee ? "" : ", the wait window not shown");
    });
    EXPECT_TRUE(etat.empty()) << "the wait window does not show over the window it was asked from: " << etat;
    captureX("attente");

    // What each message, question or chooser looked like once shown.
    struct Vue {
        std::string quoi;
        std::string dessous; // what is on top instead of it, nothing when it is
        bool attenteMappee = true;
    };
    std::vector<Vue> vues;
    const auto regarde = [&](QWidget& fenetre, const std::string& quoi) {
        Vue v;
        v.quoi = quoi;
        const unsigned long id = fenetre.winId();
        // On top once all is calm: the wait window is not coming over it.
        v.dessous = attendsEtatStableX([&] {
            const bool mappee = fenetreMappeeX(id);
            const unsigned long dessus = fenetreDessusX();
            return mappee && dessus == id ? std::string()
                                          : "the top window is " + nomFenetreX(dessus) + (mappee ? "" : ", it is not shown");
        });
        v.attenteMappee = fenetreMappeeX(idAttente) || attente->isVisible();
        captureX("vue" + std::to_string(vues.size() + 1));
        vues.push_back(v);
    };
    // Answers each one as it opens: the chooser with a name in the
    // documents folder, the boxes with their first button.
    QTimer guet;
    guet.setInterval(50);
    QObject::connect(&guet, &QTimer::timeout, [&] {
        QWidget* modale = QApplication::activeModalWidget();
        if (!modale || !modale->isVisible() || modale->property("vue").isValid())
            return;
        if (auto* choix = qobject_cast<QFileDialog*>(modale)) {
            choix->setProperty("vue", true);
            guet.stop();
            regarde(*choix, "chooser");
            // Typed as a person does (the folder's listing, read meanwhile,
            // empties a name given before).
            auto* nom = choix->findChild<QLineEdit*>("fileNameEdit");
            if (nom)
                nom->setText(QString::fromStdString((documents / "etude").string()));
            QMetaObject::invokeMethod(choix, "accept", Qt::QueuedConnection);
            guet.start();
        } else if (modale->objectName() == "BoiteMessage") {
            modale->setProperty("vue", true);
            guet.stop();
            const QLabel* texte = modale->findChild<QLabel*>("message");
            regarde(*modale, texte ? texte->text().toStdString() : "?");
            const QList<QPushButton*> boutons = modale->findChildren<QPushButton*>();
            if (!boutons.isEmpty())
                QMetaObject::invokeMethod(boutons.front(), "click", Qt::QueuedConnection);
            guet.start();
        }
    });
    guet.start();

    bool attenteSousApercu = true;
    QTimer apercu;
    apercu.setInterval(20);
    QObject::connect(&apercu, &QTimer::timeout, [&] {
        TFORM_imp* forme = FormeApercu();
        if (!forme || !forme->isVisible() || forme->Impressions().ListePages.NombrePages() == 0)
            return;
        apercu.stop();
        attendsX([&] { return fenetreMappeeX(forme->winId()); });
        calmeX();
        attenteSousApercu = fenetreMappeeX(idAttente) || attente->isVisible();
        captureX("apercu");
        sortiesApercu()->Execute(*forme, SortieApercu::EnregistrerPdf, {});
        sortiesApercu()->Execute(*forme, SortieApercu::EnregistrerPdf, {});
        forme->done(QDialog::Accepted);
    });
    apercu.start();
    Visualiser([](const std::string& cle) { AjouteImpression("IW833", cle, ""); }, "20250101120000");
    guet.stop();
    FenetreAttente = nullptr;
    attente->close();
    attente.reset();

    EXPECT_FALSE(attenteSousApercu) << "the preview is on the screen: the wait is over";
    EXPECT_TRUE(fs::is_regular_file(documents / "etude.pdf"));
    ASSERT_EQ(vues.size(), 5u); // chooser, confirmation, chooser, question, confirmation
    EXPECT_NE(vues[3].quoi.find("remplacer"), std::string::npos) << vues[3].quoi;
    for (const Vue& v : vues) {
        SCOPED_TRACE(v.quoi);
        EXPECT_TRUE(v.dessous.empty()) << v.dessous;
        EXPECT_FALSE(v.attenteMappee);
    }
}

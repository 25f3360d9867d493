/*
 * Drives the print preview from end to end and checks what its outputs leave behind: files,
 * launched programs, messages and the names the save chooser proposes. Each test registers a fake
 * print with chapters of known length, installs a window runtime and the outputs, then calls
 * Visualiser, which holds control until the preview is closed. Under the scripted runtime the
 * steps come from a text; under the interactive one a timer waits for the preview and acts from
 * inside the event loop. Runtime, outputs and the other hooks a test sets are process-wide, so
 * they are installed before Visualiser and taken down after it.
 */
#include "FauxDocuments.h"
#include "ProgrammeDeTest.h"
#include "platform/windows/Choosers.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/ClassesImpression.h"
#include "print/Sorties.h"
#include "print/SortiesApercuImpression.h"
#include "print/TFORM_imp.h"
#include "services/BoiteMessage.h"
#include "services/DictionnaireImpression.h"
#include "services/Horloge.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns what the command writes to its standard output, read until the pipe ends. If the command
// cannot be started the text is empty, so a search in it fails the expectation instead of stopping
// the test.
std::string commande(const std::string& c)
{
    std::string texte;
    if (FILE* f = popen(c.c_str(), "r")) {
        char tampon[4096];
        size_t n;
        while ((n = fread(tampon, 1, sizeof tampon, f)) > 0)
            texte.append(tampon, n);
        pclose(f);
    }
    return texte;
}

} // namespace

// The preview's script steps run the real outputs: a named PDF, the print
// on a PDF printer, a named Word document and the mail (recorded, not run).
TEST(SortiesApercu, ScriptStepsRunTheOutputs)
{
    TempDir dir;
    const ProgrammeDeTest programme(dir.path());
    std::vector<std::string> lances;
    // The first launcher claims to have opened the file without doing so. The second adds the
    // program and then its arguments to one flat list, which is why the mail command is later
    // compared as three strings.
    FixeLanceursSorties({[](const std::string&) { return true; },
                         [&](const std::string& p, const std::vector<std::string>& a) {
                             lances.push_back(p);
                             lances.insert(lances.end(), a.begin(), a.end());
                             return true;
                         }});
    // The printer is shared with the outputs, so setting it here to write a PDF is what sends the
    // "preview print" step to a file that can be examined.
    QPrinter& imprimante = ImprimanteSorties();
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(QString::fromStdString((dir.path() / "imprimante.pdf").string()));

    EnregistreClasseImpression<FauxDocument>("TIMP833");
    // The numbers are the chapters' page counts: 1 + 2 gives the 3 pages expected from pdfinfo
    // below.
    chapitresFaux()["IW833"] = {{"Synthèse", 1}, {"Cotisations", 2}};
    appelsFaux().clear();
    // The script is given session.txt in the test folder as its path, and the relative names
    // etude.pdf and etude.doc are expected beside it. The last step closes the preview, which lets
    // Visualiser return.
    installWindowRuntime(std::make_unique<ScriptedRuntime>(
        parseWindowScript("preview pdf etude.pdf\npreview print\npreview word etude.doc\npreview mail\npreview close\n",
                          dir.path() / "session.txt"),
        dir.path() / "windows"));
    InstalleSortiesImpression();
    Visualiser([](const std::string& cle) { AjouteImpression("IW833", cle, ""); }, "20250101120000");

    // The panel of the last documents shows both named files.
    TFORM_imp* forme = FormeApercu();
    ASSERT_NE(forme, nullptr);
    QStringList noms;
    // The prefix "DocumentRecent" also matches the date labels, hence the second condition. The
    // printed file and the mailed PDF must not appear among the names.
    for (const QLabel* l : forme->PAN_gh2->findChildren<QLabel*>())
        if (l->objectName().startsWith("DocumentRecent") && !l->objectName().startsWith("DocumentRecentDate"))
            noms << l->text().trimmed();
    EXPECT_EQ(noms, (QStringList{"[PDF] etude.pdf", "[Word] etude.doc"}));
    // isVisibleTo tells whether the label would show if its panel did, so the answer does not
    // depend on the preview window being on screen.
    EXPECT_FALSE(forme->PAN_gh2->findChild<QLabel*>("Aucun")->isVisibleTo(forme->PAN_gh2));
    // The mail step is the last output and makes a PDF, which sets the mode to 2 after the Word
    // step.
    EXPECT_EQ(ModeExport(), 2);

    // Taken down before the assertions on the files, because a failing ASSERT leaves the test at
    // once and the launcher holds a reference to the local list.
    installeSortiesApercu(nullptr);
    installWindowRuntime(nullptr);
    FixeLanceursSorties({});

    const fs::path pdf = dir.path() / "etude.pdf";
    ASSERT_TRUE(fs::is_regular_file(pdf));
    ASSERT_TRUE(fs::is_regular_file(dir.path() / "etude.doc"));
    // The preview and the PDF drew with a writer keeping no RTF body; the
    // Word output has one of its own, in full.
    std::ifstream doc(dir.path() / "etude.doc", std::ios::binary);
    // The extra parentheses round the first argument keep this from being read as a function
    // declaration.
    const std::string rtf((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    EXPECT_NE(rtf.find("Cotisations"), std::string::npos) << rtf;
    // RTF writes a character outside ASCII as a hexadecimal byte: è is E8, hence \'e8.
    EXPECT_NE(rtf.find("Synth\\'e8se"), std::string::npos) << rtf;
    ASSERT_TRUE(fs::is_regular_file(dir.path() / "travail" / "Dossier_PDF_IFC.pdf"));
    EXPECT_EQ(lances, (std::vector<std::string>{"xdg-email", "--attach", (dir.path() / "travail" / "Dossier_PDF_IFC.pdf").string()}));
    // The checks that need outside tools come last, so the ones above are made even where pdfinfo
    // is not installed.
    IFC_REQUIRE_TOOL("pdfinfo");
    EXPECT_NE(commande("pdfinfo '" + pdf.string() + "'").find("Pages:           3"), std::string::npos);
    EXPECT_NE(commande("pdftotext '" + pdf.string() + "' -").find("Cotisations"), std::string::npos);
    EXPECT_NE(commande("pdfinfo '" + (dir.path() / "imprimante.pdf").string() + "'").find("Pages:           3"),
              std::string::npos);
}

// « Enregistrer en PDF » under the desktop: Qt's file chooser speaks French
// and has a title, opens in the user's documents folder (it opened in
// English in the program's folder), and the save is confirmed with the
// file's name and folder.
TEST(SortiesApercu, SavingAsPdfAsksInFrenchAndSaysWhereTheFileWent)
{
    TempDir dir;
    TempDir maison;
    fs::create_directories(maison.path() / "Documents");
    const ProgrammeDeTest programme(dir.path(), maison.path());
    FixeLanceursSorties({[](const std::string&) { return true; }, {}});
    // Holds the default locale as it was before the French translations go in, to be set again at
    // the end.
    const QLocale langue;
    ASSERT_TRUE(installeTraductionsQt()) << "qtbase_fr.qm of qt6-translations-l10n";
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + " : " + message);
        return 1;
    });
    EnregistreClasseImpression<FauxDocument>("TIMP833");
    chapitresFaux()["IW833"] = {{"Synthèse", 1}, {"Cotisations", 2}};
    installWindowRuntime(std::make_unique<InteractiveRuntime>(dir.path() / "windows"));
    InstalleSortiesImpression();

    const fs::path documents = maison.path() / "Documents";
    QString titre, dossier;
    QStringList textes;
    QTimer attente;
    attente.setInterval(20);
    // Visualiser does not return while the preview is open, so the user's part is played from this
    // timer. It looks every 20 ms until the form is visible and has at least one page, since
    // acting earlier would save an unfinished preview.
    QObject::connect(&attente, &QTimer::timeout, [&] {
        TFORM_imp* forme = FormeApercu();
        if (!forme || !forme->isVisible() || forme->Impressions().ListePages.NombrePages() == 0)
            return;
        // Stopped before Execute, whose chooser runs an event loop of its own: a timer still
        // ticking would fire there and start a second save.
        attente.stop();
        // Queued before Execute because that call returns once the chooser is closed. The lambda
        // runs inside the chooser's loop, when the chooser is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* choix = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(choix, nullptr);
            titre = choix->windowTitle();
            dossier = choix->directory().absolutePath();
            // Hidden labels are left out, and the "&" marking a keyboard shortcut is removed so
            // that the texts compare as read on screen.
            for (const QLabel* l : choix->findChildren<QLabel*>())
                if (l->isVisibleTo(choix))
                    textes << l->text().remove('&');
            for (const QPushButton* b : choix->findChildren<QPushButton*>())
                if (b->isVisibleTo(choix))
                    textes << b->text().remove('&');
            // The name is given without an extension; the file expected at the end is etude.pdf.
            choix->selectFile(QString::fromStdString((documents / "etude").string()));
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(choix, "accept");
        });
        sortiesApercu()->Execute(*forme, SortieApercu::EnregistrerPdf, {});
        // Closes the preview, which ends the wait in Visualiser below.
        forme->done(QDialog::Accepted);
    });
    attente.start();
    Visualiser([](const std::string& cle) { AjouteImpression("IW833", cle, ""); }, "20250101120000");

    installeSortiesApercu(nullptr);
    installWindowRuntime(nullptr);
    setMessageBoxResponder(nullptr);
    FixeLanceursSorties({});
    QLocale::setDefault(langue);

    EXPECT_EQ(titre.toStdString(), "Enregistrer en PDF");
    EXPECT_EQ(fs::path(dossier.toStdString()), documents);
    for (const char* attendu : {"Voir dans :", "Nom de fichier :", "Fichiers de type :", "Enregistrer", "Annuler"})
        EXPECT_TRUE(textes.contains(QString::fromUtf8(attendu))) << attendu << " among « "
                                                                 << textes.join(" | ").toStdString() << " »";
    // The English texts are looked for as well, to catch a chooser translated in part.
    for (const char* anglais : {"Look in:", "File name:", "Files of type:", "Save", "Cancel"})
        EXPECT_FALSE(textes.contains(QString::fromUtf8(anglais))) << anglais;
    const fs::path pdf = documents / "etude.pdf";
    EXPECT_TRUE(fs::is_regular_file(pdf));
    EXPECT_EQ(messages, std::vector<std::string>{"Information : Le document PDF est enregistré sous le nom « etude.pdf » "
                                                 "dans le dossier « "
                                                 + documents.string() + " »."});
}

// « Enregistrer en PDF » and « Enregistrer en document Word » propose the
// open company's name and today's date, as its archive does; with no company
// open, the folder alone.
TEST(SortiesApercu, TheSaveChooserProposesTheCompanyAndTheDate)
{
    TempDir dir;
    TempDir maison;
    fs::create_directories(maison.path() / "Documents");
    const ProgrammeDeTest programme(dir.path(), maison.path());
    const DataFolder donnees;
    resetDossierContext();
    SOCIETE.clear();
    // The two numbers joined, "01" and "000001", make the code "01000001" that the cases below
    // open. The slash in the name cannot stand in a file name, so "ACME_SUD" is expected.
    SOCIETE.setText(societe::NUMCOMMER, "01");
    SOCIETE.setText(societe::NUMSOC, "000001");
    SOCIETE.setText(societe::NOMSOCIETE, "ACME/SUD");
    HAjoute("SOCIETE");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    // Fixes today at 5 December 2026; the proposed name writes the day without a leading zero,
    // "5-12-2026".
    const ScopedFixedClock horloge{ClockReading{2026, 12, 5, 10, 0, 0, 0}};
    EnregistreClasseImpression<FauxDocument>("TIMP833");
    chapitresFaux()["IW833"] = {{"Synthèse", 1}};
    installWindowRuntime(std::make_unique<InteractiveRuntime>(dir.path() / "windows"));
    InstalleSortiesImpression();

    struct Cas {
        const char* societe;
        SortieApercu sortie;
        const char* propose;
    };
    const Cas cas[] = {
        {"01000001", SortieApercu::EnregistrerPdf, "ACME_SUD 5-12-2026.pdf"},
        {"01000001", SortieApercu::EnregistrerWord, "ACME_SUD 5-12-2026.doc"},
        {"", SortieApercu::EnregistrerPdf, ""},
    };
    const fs::path documents = maison.path() / "Documents";
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.societe) + " " + c.propose);
        CodeSocieteCourante = c.societe;
        QStringList choisis;
        QString dossier;
        // Set once the chooser has been found. Without it the case with no company would pass on
        // an empty selection even if no chooser had opened.
        bool vu = false;
        QTimer attente;
        attente.setInterval(20);
        QObject::connect(&attente, &QTimer::timeout, [&] {
            TFORM_imp* forme = FormeApercu();
            if (!forme || !forme->isVisible() || forme->Impressions().ListePages.NombrePages() == 0)
                return;
            attente.stop();
            QTimer::singleShot(0, [&] {
                auto* choix = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!choix)
                    return;
                vu = true;
                dossier = choix->directory().absolutePath();
                // Read while the chooser is still open; it is then cancelled, so the cases save no
                // study.
                choisis = choix->selectedFiles();
                QMetaObject::invokeMethod(choix, "reject");
            });
            sortiesApercu()->Execute(*forme, c.sortie, {});
            forme->done(QDialog::Accepted);
        });
        attente.start();
        Visualiser([](const std::string& cle) { AjouteImpression("IW833", cle, ""); }, "20250101120000");

        ASSERT_TRUE(vu);
        EXPECT_EQ(fs::path(dossier.toStdString()), documents);
        // With no name proposed, the selection may be empty or hold the folder itself; both mean
        // that no file is suggested.
        if (*c.propose)
            EXPECT_EQ(choisis, QStringList{QString::fromStdString((documents / c.propose).string())});
        else
            EXPECT_TRUE(choisis.isEmpty() || fs::is_directory(choisis.front().toStdString())) << choisis.join(" | ").toStdString();
    }
    installeSortiesApercu(nullptr);
    installWindowRuntime(nullptr);
    resetDossierContext();
}

/*
 * Links the preview form to the output functions: a request from the form becomes a call to one of
 * them, with the form wrapped as the source that draws the run. Execute picks the output, gets a
 * file name from the save chooser when a named output came without a path, and ends by rebuilding
 * the panel of last documents, so that a document just saved appears there. Printing and the
 * set-up dialog share one printer object, so what the dialog changes holds for later prints.
 */
#include "print/SortiesApercuImpression.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>

#include "platform/page/PageCanvas.h"
#include "platform/process/NativePath.h"
#include "platform/windows/Choosers.h"
#include "print/Numerotation.h"
#include "print/Sorties.h"
#include "print/TEncartaButton.h"
#include "print/TFORM_imp.h"
#include "services/BoiteMessage.h"
#include "services/Conversions.h"
#include "services/Fichiers.h"

namespace fs = std::filesystem;

namespace {

// The preview form as the source of an output.
class SourceApercu final : public SourceSortie {
public:
    // Keeps a reference only, so the form has to outlive this object; Execute builds one on its
    // stack for each request.
    explicit SourceApercu(TFORM_imp& forme)
        : forme_(forme)
    {
    }
    void Rendu(platform::page::PageRecorder& canevas) override { forme_.RendPourSortie(canevas); }
    Trtf_parseur& NouveauRtf() override
    {
        // The order matters: the form replaces its writer first, and Rtf() read afterwards gives
        // the new one, which the next Rendu fills.
        forme_.NouveauRtf();
        return forme_.Rtf();
    }
    void Progression(int pas, const std::string& texte) override { forme_.Progression(pas, texte); }
    void InitProgression(int maximum) override { forme_.InitProgression(maximum); }

private:
    TFORM_imp& forme_;
};

// A name of the last-documents panel: clicking it opens the document.
class LienDocument : public QLabel {
public:
    LienDocument(const QString& texte, QWidget* parent, std::string chemin)
        : QLabel(texte, parent)
        , chemin_(std::move(chemin))
    {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QString::fromStdString(chemin_));
    }

protected:
    void mousePressEvent(QMouseEvent*) override { OuvreDocumentRecent(chemin_); }

private:
    std::string chemin_;
};

// The file an output writes: the script's path, or the save chooser (the
// script's next "file" answer in a scripted session), which proposes the
// open company's name and today's date, as its archive does. Empty when
// cancelled.
fs::path choisitFichier(const fs::path& chemin, const char* filtre, const char* extension, const std::string& quoi)
{
    // A path given by the caller is used as it stands, with no chooser and no extension added.
    if (!chemin.empty())
        return chemin;
    FileChoice choix;
    choix.title = quoi;
    choix.start = DossierEnregistrement();
    // When no company name is left after cleaning, `start` stays the bare folder and no file name
    // is proposed. The extension comes without its dot ("doc"), which is added here for the name
    // only.
    const std::string societe = NettoieChaine(TDetailSociete().Nom(), 2);
    if (!societe.empty())
        choix.start /= NomDocumentSociete(societe, std::string(".") + extension);
    choix.filter = filtre;
    choix.save = true;
    choix.extension = extension;
    return chooseFile(choix);
}

// Tells the user where a document chosen in the save chooser was written
// (one opened after its save shows itself).
void confirme(const std::string& quoi, const fs::path& fichier)
{
    // Override cursors form a stack in Qt. The wait cursor is popped while the user reads the
    // message, then pushed again because Execute pops it once more at its end.
    QApplication::restoreOverrideCursor();
    MessageInformation(quoi + " est enregistré sous le nom « " + fichier.filename().string() + " » dans le dossier « "
                       + fichier.parent_path().string() + " ».");
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void glypheExport(TFORM_imp& forme, int mode)
{
    // Any other mode, such as the 0 of an unreadable setting, leaves the button as it was.
    if (!forme.EncartaButton3 || (mode != 1 && mode != 2))
        return;
    forme.EncartaButton3->setCaption(QString::fromUtf8(mode == 1 ? "Word" : "PDF"));
    forme.EncartaButton3->setToolTip(QString::fromUtf8(mode == 1 ? "Exporter en document Word" : "Exporter en PDF"));
}

class SortiesImpression final : public SortiesApercu {
public:
    void Execute(TFORM_imp& forme, SortieApercu sortie, const fs::path& chemin) override
    {
        SourceApercu source(forme);
        const char* const filtreWord = "Fichier word (*.doc);;Tous les fichiers (*)";
        const char* const filtrePdf = "Fichier PDF (*.pdf);;Tous les fichiers (*)";
        const CurrentFolderGuard dossier;
        // Pushed once here and popped once after the switch, so each case must leave the stack as
        // it found it; a return from inside a case would leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        switch (sortie) {
        case SortieApercu::Imprimer: ImprimeCopies(source, imprimante(), forme.NombreCopies()); break;
        case SortieApercu::ParametresImprimante: {
            // The dialog works on a copy of the count, and the form takes it only when the dialog
            // is accepted.
            int copies = forme.NombreCopies();
            QApplication::restoreOverrideCursor();
            if (ParametresImprimante(imprimante(), copies, &forme))
                forme.setNombreCopies(copies);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            break;
        }
        case SortieApercu::VisualiserWord: VisualiserWord(source); break;
        case SortieApercu::EnregistrerWord:
        case SortieApercu::EnregistrerVisualiserWord: {
            const bool visualiser = sortie == SortieApercu::EnregistrerVisualiserWord;
            const fs::path f = choisitFichier(chemin, filtreWord, "doc", "Enregistrer en document Word");
            // The tests run from left to right: a cancelled chooser gives an empty path and saves
            // nothing. The message then needs a successful save, a name that came from the
            // chooser, and a document that is not being opened.
            if (!f.empty() && EnregistrerWord(source, f, visualiser) && chemin.empty() && !visualiser)
                confirme("Le document Word", f);
            break;
        }
        case SortieApercu::VisualiserPdf: GenerePDF(source, {}, true); break;
        case SortieApercu::EnregistrerPdf:
        case SortieApercu::EnregistrerVisualiserPdf: {
            // The button shows PDF while the chooser is open. After a cancel, the final refresh
            // sets it again from the stored mode, so a stored 1 brings back Word.
            glypheExport(forme, 2);
            const bool visualiser = sortie == SortieApercu::EnregistrerVisualiserPdf;
            const fs::path f = choisitFichier(chemin, filtrePdf, "pdf", "Enregistrer en PDF");
            if (!f.empty() && EnregistrerPdf(source, f, visualiser) && chemin.empty() && !visualiser)
                confirme("Le document PDF", f);
            break;
        }
        case SortieApercu::Exporter: Exporter(source); break;
        case SortieApercu::EnvoyerMail: EnvoyerParMail(source); break;
        }
        QApplication::restoreOverrideCursor();
        ChargeDerniersDocuments(forme);
    }

    void ChargeDerniersDocuments(TFORM_imp& forme) override
    {
        // Read again on each refresh because an output may just have changed the mode, and done
        // before the panel test so that a form without a panel still gets its button updated.
        glypheExport(forme, ModeExport());
        QWidget* panneau = forme.PAN_gh2;
        if (!panneau)
            return;
        // The prefix also matches "DocumentRecentDate1", so both labels of a row are removed.
        for (QLabel* l : panneau->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (l->objectName().startsWith("DocumentRecent")) {
                // Gone from the panel at once; freed once back in the event loop.
                l->hide();
                // Without its name, a label waiting to be freed is neither found by another
                // refresh nor confused with the new label that takes the same name.
                l->setObjectName(QString());
                l->deleteLater();
            }
        QLabel* aucun = panneau->findChild<QLabel*>("Aucun");
        const std::vector<DocumentRecent> documents = DerniersDocuments();
        if (aucun)
            aucun->setVisible(documents.empty());
        // A panel 300 wide gives 284, which leaves 12 on the right after the left margin of 4;
        // below 200 the width stays at 184.
        const int largeur = std::max(panneau->width(), 200) - 16;
        int ligne = 0;
        for (const DocumentRecent& d : documents) {
            const QString icone = QString::fromUtf8(d.pdf ? "[PDF] " : "[Word] ");
            auto* nom = new LienDocument("  " + icone + QString::fromStdString(d.nom), panneau, d.chemin);
            nom->setObjectName(QString("DocumentRecent%1").arg(ligne + 1));
            // Rows are 48 apart: the first name is at 38 with its date at 58, the second at 86 and
            // 106.
            nom->setGeometry(4, 38 + 48 * ligne, largeur, 20);
            // Qt keeps a child added to an already visible parent hidden until it is shown.
            nom->show();
            auto* date = new QLabel("      " + QString::fromStdString(d.libelle), panneau);
            date->setObjectName(QString("DocumentRecentDate%1").arg(ligne + 1));
            date->setGeometry(4, 58 + 48 * ligne, largeur, 18);
            date->show();
            ++ligne;
        }
    }

private:
    static QPrinter& imprimante() { return ImprimanteSorties(); }
};

} // namespace

void InstalleSortiesImpression()
{
    installeSortiesApercu(std::make_unique<SortiesImpression>());
}

QPrinter& ImprimanteSorties()
{
    // Built on the first call rather than at program load, since QPrinter needs the application
    // object to exist.
    static QPrinter imprimante(QPrinter::HighResolution);
    return imprimante;
}

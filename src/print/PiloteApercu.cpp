/*
 * Runs the preview form in one of two ways: inside a modal Qt loop, or by replaying a script's
 * steps on the shown form. Both fill it with Remplit only after it is shown. The modal way hands a
 * failure to Echoue, while the script way closes the form and rethrows. piloteApercu returns
 * whichever driver sessionDriver picks for the session.
 */
#include "print/PiloteApercu.h"

#include "platform/windows/Ecran.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/SessionDriver.h"
#include "print/TFORM_imp.h"

#include <QTimer>
#include <QWindow>

#include <exception>
#include <string>

namespace {

class PiloteDialogue : public PiloteApercu {
public:
    void Conduit(TFORM_imp& forme) override
    {
        // Over the window it waits on (the one the print was asked from), so
        // that it goes down and comes back with it: without one, it stood
        // over the program's group window, and minimised it left the windows
        // it blocks on the screen, greyed and answering nothing.
        if (QWidget* dessous = fenetreQuiDemande(); dessous && dessous != &forme)
            tiensAuDessus(forme, dessous);
        else if (QWindow* w = forme.windowHandle())
            w->setTransientParent(nullptr);
        // exec below blocks until the form closes, so the filling is queued first and runs from
        // its event loop. With the form as context object, Qt drops the call if the form is
        // destroyed before it runs.
        QTimer::singleShot(0, &forme, [&forme] {
            try {
                forme.raise();
                forme.activateWindow();
                forme.Remplit();
            } catch (...) {
                // An exception must not travel up through Qt's event loop, so it is kept as a
                // pointer on the form.
                forme.Echoue(std::current_exception());
            }
        });
        forme.exec();
    }
};

class PiloteScript : public PiloteApercu {
public:
    void Conduit(TFORM_imp& forme) override
    {
        forme.show();
        try {
            forme.Remplit();
            etapes(forme, *activeScript());
        } catch (...) {
            forme.done(QDialog::Rejected);
            throw;
        }
        // A "close" step and the end of the script both return here with the form open, and a form
        // a step has already ended keeps its own result.
        if (forme.Ouvert())
            forme.done(QDialog::Accepted);
    }

private:
    static void etapes(TFORM_imp& forme, ScriptedRuntime& script)
    {
        const std::string quoi = "l'aperçu avant impression (« Visualisation »)";
        while (auto etape = script.nextPreview(quoi)) {
            if (etape->action == "close")
                return;
            if (etape->action == "untick") {
                const TListePages& pages = forme.Impressions().ListePages;
                const int i = pages.IndexPageNumero(etape->page);
                if (i < 0)
                    script.mismatch(etape->line, "l'aperçu n'a pas de page " + std::to_string(etape->page) + " (" + std::to_string(pages.NombrePages()) + " page(s))");
                forme.CocheEntree(i, false);
                continue;
            }
            SortiesApercu* s = sortiesApercu();
            if (!s)
                script.mismatch(etape->line, "les sorties de l'aperçu (impression, PDF, Word, e-mail) ne sont pas "
                                             "encore disponibles");
            // The path decides between saving and viewing: "pdf" with a path gives EnregistrerPdf,
            // without one VisualiserPdf. An action that is not pdf, word or mail falls through to
            // Imprimer.
            const SortieApercu choix = etape->action == "pdf" ? (etape->path.empty() ? SortieApercu::VisualiserPdf
                                                                                     : SortieApercu::EnregistrerPdf)
                : etape->action == "word"                     ? (etape->path.empty() ? SortieApercu::VisualiserWord
                                                                                     : SortieApercu::EnregistrerWord)
                : etape->action == "mail"                     ? SortieApercu::EnvoyerMail
                                                              : SortieApercu::Imprimer;
            s->Execute(forme, choix, etape->path);
        }
    }
};

} // namespace

PiloteApercu& piloteApercu()
{
    static PiloteDialogue dialogue;
    static PiloteScript script;
    return sessionDriver<PiloteApercu>(dialogue, script);
}

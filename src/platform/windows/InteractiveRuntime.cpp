#include "platform/windows/InteractiveRuntime.h"

#include "platform/process/NativePath.h"
#include "platform/windows/Ecran.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/WindowForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// `fenetre` stands over `dessous`: opened over it, or over a window opened
// over it (the transient windows, or the parent widgets, lead down to it).
bool auDessusDe(const QWidget& fenetre, const QWidget& dessous)
{
    const QWindow* cible = dessous.windowHandle();
    const QWindow* w = fenetre.windowHandle();
    if (!cible || !w || w == cible)
        return false;
    for (w = w->transientParent() ? w->transientParent() : w->parent(); w;
         w = w->transientParent() ? w->transientParent() : w->parent())
        if (w == cible)
            return true;
    return false;
}

} // namespace

// A window the person cannot use (a form under the current one, a window a
// modal box blocks) that the window manager brings forward, on a click on
// its title bar or its body, hands the activation on to the window that
// waits for the person, which comes above it. Minimising is left to the
// window manager: each window stands over the one it waits on, so it goes
// down and comes back with them.
class RameneFenetreActive : public QObject {
public:
    explicit RameneFenetreActive(const InteractiveRuntime& runtime)
        : runtime_(runtime)
    {
    }

protected:
    bool eventFilter(QObject* objet, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate)
            return false;
        auto* fenetre = qobject_cast<QWidget*>(objet);
        if (!fenetre || !fenetre->isWindow())
            return false;
        if (QWidget* active = attendue(*fenetre)) {
            // Once the window manager has done with the click.
            QTimer::singleShot(0, active, [active = QPointer<QWidget>(active)] { ramene(active); });
        }
        return false;
    }

private:
    static void ramene(QWidget* fenetre)
    {
        if (!fenetre || !fenetre->isVisible())
            return;
        fenetre->raise();
        fenetre->activateWindow();
    }

    bool estForme(const QWidget& fenetre) const
    {
        return std::any_of(runtime_.forms_.begin(), runtime_.forms_.end(), [&](const auto& f) { return f.get() == &fenetre; });
    }

    // The window that waits instead of `fenetre`; nullptr when `fenetre` may
    // be used.
    QWidget* attendue(const QWidget& fenetre) const
    {
        if (QWidget* modale = QApplication::activeModalWidget(); modale && modale->isVisible()) {
            if (modale == &fenetre || auDessusDe(fenetre, *modale))
                return nullptr;
            // A window-modal one blocks only the windows it stands over.
            if (modale->windowModality() == Qt::WindowModal && !auDessusDe(*modale, fenetre))
                return nullptr;
            return modale;
        }
        QWidget* courante = runtime_.currentForm();
        if (!courante || courante == &fenetre || !courante->isVisible())
            return nullptr;
        return estForme(fenetre) ? courante : nullptr;
    }

    const InteractiveRuntime& runtime_;
};

InteractiveRuntime::InteractiveRuntime(std::filesystem::path descriptions)
    : ModelRuntime(std::move(descriptions))
{
    // A broken description must not end a person's session: the window opens
    // as a plain form and the user is told.
    model().setLenient(true);
    // The program runs no main event loop: windows come and go between waits,
    // and closing the last one must not ask the application to quit.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ramene_ = std::make_unique<RameneFenetreActive>(*this);
        app->installEventFilter(ramene_.get());
    }
}

InteractiveRuntime::~InteractiveRuntime()
{
    stop();
}

void InteractiveRuntime::stop()
{
    while (!forms_.empty()) {
        forms_.back()->closeForGood();
        forms_.pop_back();
    }
    ModelRuntime::stop();
}

QWidget* InteractiveRuntime::currentForm() const
{
    return forms_.empty() ? nullptr : forms_.back().get();
}

RuntimeAnswer InteractiveRuntime::execute(const std::string& commande)
{
    RuntimeAnswer a = ModelRuntime::execute(commande);
    syncForms();
    for (const std::string& erreur : model().takeDescriptionErrors())
        if (!ending_)
            showMessageBox("Erreur", erreur, BoutonsOk);
    return a;
}

void InteractiveRuntime::syncForms()
{
    const std::vector<OpenWindow>& fenetres = model().windows();
    while (forms_.size() > fenetres.size()) {
        forms_.back()->closeForGood();
        forms_.pop_back();
    }
    while (forms_.size() < fenetres.size()) {
        const OpenWindow& w = fenetres[forms_.size()];
        auto form = std::make_unique<WindowForm>(model(), w);
        if (!forms_.empty()) {
            // Over the window it was opened from, which the window manager
            // then never puts above it (a dialog: X keeps only those above
            // another window), and minimises and brings back with it. No
            // minimise button where the window manager heeds it: the program
            // goes down by its main window's, forms and all.
            form->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                 | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
            tiensAuDessus(*form, forms_.back().get());
        }
        form->setIndex(forms_.size());
        form->sync(w);
        // Placed once it holds what it shows.
        form->fitContent();
        if (!lastStatus_.empty())
            form->status().showMessage(QString::fromStdString(lastStatus_));
        placeNouvelle(*form);
        form->show();
        forms_.push_back(std::move(form));
    }
}

void InteractiveRuntime::placeNouvelle(WindowForm& form) const
{
    // Each window opens a little lower and to the right of the one under it,
    // inside the screen that one is on; the first is centred.
    const WindowForm* dessous = forms_.empty() ? nullptr : forms_.back().get();
    std::optional<PositionFenetre> coin;
    if (dessous)
        coin = PositionFenetre{dessous->x() + 40, dessous->y() + 40};
    placeFenetre(form, {form.width(), form.height()}, coin, zoneEcran(dessous));
}

void InteractiveRuntime::refreshCurrent()
{
    syncForms();
    if (!forms_.empty())
        forms_.back()->sync(model().windows().back());
}

std::string InteractiveRuntime::entryWait()
{
    syncForms();
    if (forms_.empty() || ending_)
        return "ESC";
    for (size_t i = 0; i + 1 < forms_.size(); ++i)
        forms_[i]->setEnabled(false);
    WindowForm& form = *forms_.back();
    form.setEnabled(true);
    form.sync(model().windows().back());
    std::optional<std::string> code;
    for (;;) {
        code = form.wait(waitHook_);
        if (!code || *code == "ESC")
            break;
        // As the input masks did: a value the field's kind refuses is named,
        // and the user corrects it before the program reads the window.
        std::string message;
        FormControl* refuse = form.refused(message);
        if (!refuse)
            break;
        showMessageBox("Erreur", message, BoutonsOk);
        form.focusOn(*refuse);
        form.dropKeptAnswer();
    }
    for (const auto& f : forms_)
        f->setEnabled(true);
    if (!code) {
        ending_ = true;
        return "ESC";
    }
    form.collect();
    return *code;
}

bool InteractiveRuntime::askYesNo(const std::string& question)
{
    if (ending_)
        return true;
    refreshCurrent();
    return showMessageBox("Question", question, BoutonsOuiNon) == 1;
}

bool InteractiveRuntime::askYesNoKeeping(const std::string& question)
{
    if (ending_)
        return false;
    refreshCurrent();
    return showMessageBox("Question", question, BoutonsOuiNon, 2) == 1;
}

void InteractiveRuntime::showMessage(const WindowMessage& message)
{
    if (ending_)
        return;
    refreshCurrent();
    showMessageBox(message.kind == "ERREUR" ? "Erreur" : "Information", message.text, BoutonsOk);
}

void InteractiveRuntime::showStatus(const std::string& texte)
{
    lastStatus_ = texte;
    if (!forms_.empty())
        forms_.back()->status().showMessage(QString::fromStdString(texte));
}

void InteractiveRuntime::processPending()
{
    refreshCurrent();
    QCoreApplication::processEvents();
}

std::string InteractiveRuntime::choosePicture(const std::string& folder)
{
    if (ending_)
        return {};
    const QString dossier = folder.empty() ? QString() : QString::fromStdString(nativePath(folder).string());
    QFileDialog dialogue(nullptr, QString::fromUtf8("Choisir une image"), dossier, "Images (*.bmp *.jpg *.wmf)");
    dialogue.setFileMode(QFileDialog::ExistingFile);
    tiensAuDessus(dialogue, fenetreQuiDemande());
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return {};
    return dialogue.selectedFiles().front().toStdString();
}

#include "platform/windows/InteractiveRuntime.h"

#include "platform/process/NativePath.h"
#include "platform/windows/Ecran.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/WindowForm.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QStatusBar>
#include <QString>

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
    const QString choix = QFileDialog::getOpenFileName(currentForm(), QString::fromUtf8("Choisir une image"), dossier,
                                                       "Images (*.bmp *.jpg *.wmf)");
    return choix.toStdString();
}

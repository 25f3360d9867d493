#pragma once

#include "platform/windows/ModelRuntime.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class RameneFenetreActive;
class WindowForm;

// The runtime a person uses: one Qt form per open window, built from the
// window's description (a window without one opens as a plain form listing
// the fields the system has shown). The forms show what the WindowModel
// keeps; an entry wait ("ECRAN,SAISIE") shows the current form, runs a
// nested event loop until the user clicks a button or a menu entry, presses
// a key, changes or leaves a control that answers, or closes the window
// ("ESC"), then writes what the user changed back into the model. Messages
// and questions go through the system's message box. An unreadable
// description is reported and its window opens as a plain form. A form
// opened over another stays above it on a desktop (its transient window),
// and a click on a window the person cannot use brings forward the one that
// waits.
class InteractiveRuntime : public ModelRuntime {
public:
    explicit InteractiveRuntime(std::filesystem::path descriptions);
    ~InteractiveRuntime() override;

    RuntimeAnswer execute(const std::string& commande) override;
    void stop() override;

    // The form of the current window, nullptr when none is open.
    QWidget* currentForm() const;

    // Run inside each entry wait, once the form is shown and the wait's event
    // loop runs: tests drive the form from here with synthetic events.
    void setWaitHook(std::function<void(QWidget& form)> hook) { waitHook_ = std::move(hook); }

protected:
    std::string entryWait() override;
    bool askYesNo(const std::string& question) override;
    bool askYesNoKeeping(const std::string& question) override;
    void showMessage(const WindowMessage& message) override;
    void showStatus(const std::string& texte) override;
    void processPending() override;
    std::string choosePicture(const std::string& folder) override;

private:
    friend class RameneFenetreActive;

    void syncForms();
    // Sizes a new form to its screen and places it there.
    void placeNouvelle(WindowForm& form) const;
    void refreshCurrent();

    std::vector<std::unique_ptr<WindowForm>> forms_;
    std::function<void(QWidget&)> waitHook_;
    std::unique_ptr<RameneFenetreActive> ramene_; // a click on a window that cannot be used
    bool ending_ = false; // the application is quitting: no more waits
    std::string lastStatus_;
};

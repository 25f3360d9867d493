#pragma once

#include "platform/windows/WindowModel.h"

#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QCloseEvent;
class QEventLoop;
class QFormLayout;
class QItemSelectionModel;
class QKeyEvent;
class QMenu;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTableWidget;
class QVBoxLayout;
struct ZoneEcran;

// One control of a form.
struct FormControl {
    std::string name;
    std::string kind;
    WindowField field; // its description (a plain form makes one up)
    QWidget* editor = nullptr; // nullptr for hidden fields
    QWidget* caption = nullptr; // its label, hidden with it
    bool fixedItems = false; // a combo showing its described choices
    bool dirty = false; // the user changed it since it was shown
    bool edited = false; // changed since it took the focus
    bool locked = false; // a list or table greyed: it scrolls, takes no choice nor edit
    std::vector<std::string> lines; // list or table lines shown
    std::set<int> red; // table lines shown red, from 1
};

// The Qt form of one open window of the interactive runtime, built from the
// window's description (a plain form without one).
class WindowForm : public QWidget {
public:
    WindowForm(WindowModel& model, const OpenWindow& window);
    void setIndex(size_t index) { index_ = index; }
    QStatusBar& status() { return *status_; }

    // Shows what the model keeps for this window.
    void sync(const OpenWindow& w);

    // Sizes the window for what it holds now (once synced: the lines of its
    // lists and combos): the whole form when the screen has room for it,
    // else scrolled; wide enough for all its buttons. The main menu keeps
    // its own size.
    void fitContent();

    // Buttons and entries: greyed by "ECRAN,SELECTION", or while the list
    // they need has no selected line.
    void enableActions(const OpenWindow& w);

    // Waits for the user; nullopt when the event loop was left otherwise (the
    // application is quitting).
    std::optional<std::string> wait(const std::function<void(QWidget&)>& hook);

    // The first changed control whose kind refuses what the user typed, and
    // why; nullptr when every one is accepted.
    FormControl* refused(std::string& message);
    // The next wait starts in that control.
    void focusOn(FormControl& c) { pendingFocus_ = c.editor; }
    // The answer kept for the next wait (see leave) is not given: the user
    // has something to correct first.
    void dropKeptAnswer() { next_.reset(); }

    // Writes what the user changed into the model's current window; a value
    // its kind refuses (left with "ESC") is not kept.
    void collect();

    // Closes the form once the system closed its window; a wait in progress ends.
    void closeForGood();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    // A shown window whose fields grew wider than it (a text given once it
    // opened) widens with them, within the screen, rather than scroll them
    // sideways; one whose fields no longer fit its height, its tables at
    // their least (buttons that came to show took a row), grows taller.
    void growToContent();
    // The size that shows the whole form and its buttons without scrolling.
    QSize contentSize() const;
    // Moves the window the least so that its frame, title bar included,
    // lies inside the zone.
    void keepFrameInside(const ZoneEcran& zone);
    const OpenWindow* shownWindow() const;
    FormControl* control(const std::string& name);
    std::string focusName() const;
    // The field a form's first wait starts in: its first control that takes
    // the keyboard, unless the person is in one already; none in a main window.
    QWidget* firstField() const;
    void finish(const std::string& code, const std::string& controle);

    // Leaving a field changed since it took the focus ends the wait with its
    // exit code. What the same click does (a button, a line chosen) is kept
    // and answers the next wait of this form, after the program has done what
    // the exit asks.
    void leave(FormControl& c);
    void keepForNextWait(const std::string& code, const std::string& controle);
    void keepPressedButton();
    // Enter on a button presses that button.
    bool pressFocusedButton();
    // A kept answer still offered: its button or entry shown and enabled.
    bool offered(const std::string& code) const;
    // A button the focus moves to that answers "ESC": leaving by it runs no exit.
    bool leavesWithoutExit(const QWidget* vers) const;

    // The user changed a control.
    void changed(FormControl& c);
    void chooseLine(OpenWindow& w, FormControl& c, int ligne);

    // The lines selected in a multi-selection list or table, in their order.
    void chooseLines(OpenWindow& w, FormControl& c, const QItemSelectionModel& choix);

    // The rows of an editable table as the user left them.
    void collectRows(OpenWindow& w, FormControl& c, const QTableWidget& table);
    QWidget* makeEditor(FormControl& c);
    void buildFields(QVBoxLayout& disposition);
    static std::string nomMinuscule(std::string t);
    void buildButtons(QVBoxLayout& racine);

    // A plain form lists the fields, lists and tables the system has shown.
    void addPlainControls(const OpenWindow& w);
    void showControl(FormControl& c, const OpenWindow& w);
    // A list or table that cannot be changed still scrolls: greyed, it takes
    // no choice, no edit and no double-click, and shows the model's choice.
    void lockView(FormControl& c, bool verrou);

    // Lists and combos: the lines the system added, or the described ones.
    template <class Remplit, class Choisit>
    void showLines(FormControl& c, const OpenWindow& w, Remplit remplit, Choisit choisit);
    WindowModel& model_;
    std::string code_;
    std::optional<WindowDescription> description_;
    std::deque<FormControl> controls_; // stable: the editors' handlers hold them
    std::vector<std::pair<WindowAction, QAction*>> menuActions_;
    std::vector<QMenu*> menuGroups_;
    std::vector<std::pair<WindowAction, QPushButton*>> buttons_;
    QFormLayout* form_ = nullptr;
    QWidget* body_ = nullptr; // the fields, in the scrolled area
    QScrollArea* scroll_ = nullptr;
    QStatusBar* status_ = nullptr;
    QEventLoop* loop_ = nullptr;
    std::optional<std::string> answer_;
    std::string answerControl_;
    struct KeptAnswer {
        std::string code;
        std::string control;
    };
    std::optional<KeptAnswer> next_; // answers the next wait at once
    bool exitAnswered_ = false; // the last wait ended as a field was left
    bool keptAnswered_ = false; // the kept answer was given: its control is the current one
    std::string lastControl_;
    std::string focusShown_;
    QWidget* pendingFocus_ = nullptr;
    bool waited_ = false; // it has waited once: the keyboard is where the person left it
    size_t index_ = 0; // place of the window in the model's stack
    bool syncing_ = false;
    bool closing_ = false;
};

#pragma once

#include "platform/windows/WindowDescription.h"
#include "platform/windows/WindowNames.h"
#include "platform/windows/WindowRuntime.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What the windows show, kept by every window runtime the same way: the stack
// of open windows and, per window, its field values, lists and tables, control
// states and focus; the project variables; the messages shown since the last
// answer. It carries out every command that needs no user (AFFICHE, LISTE,
// TABLE, ECRAN,RECUPERE, the project procedures ...); the runtimes add the
// entry waits and the questions.

// A list or table control. A table row holds its cells separated by tabs.
struct WindowList {
    bool table = false;
    std::vector<std::string> lines;
    std::vector<int> selection; // line numbers from 1, in the order selected
    std::set<int> red; // tables: line numbers from 1 drawn red

    int size() const { return static_cast<int>(lines.size()); }
    int selected() const; // the line selected last, -1 when none
    std::vector<int> selectedInOrder() const; // ascending
    void select(int line, bool keepOthers);
    void clear();
    // Editable tables. Rows and columns from 1; the row after the last adds
    // a row. Removing a row renumbers the selection and the red lines after it.
    void setCell(int row, int column, const std::string& value);
    void removeRow(int row);
};

struct WindowMessage {
    std::string kind; // "INFO", "ERREUR" or "MESSAGE"
    std::string text;
};

struct OpenWindow {
    std::string code; // upper-cased, without ".WDW"
    uint64_t serial = 0; // tells this opening from a later one of the same window
    std::string title;
    std::optional<WindowDescription> description;
    std::map<std::string, std::string, NomSansCasse> fields;
    std::map<std::string, WindowList, NomSansCasse> lists; // lists and tables
    std::map<std::string, std::string, NomSansCasse> states; // "ECRAN,SELECTION" mode per control
    std::string focus;
    // The state words of the window: those of "SAICOMMANDE" when the project
    // procedure "AfficheMenu" ran, or the mode given to "Affiche_Fenetre" or
    // "ChangeMode". They decide which described entries and fields show.
    std::set<std::string, NomSansCasse> stateWords;

    WindowList* list(std::string_view name);
    // The table holding that column (from the description) and its index.
    std::pair<WindowList*, int> column(std::string_view name);
};

class WindowModel {
public:
    // `descriptions`: the folder of the window descriptions (<CODE>.json).
    explicit WindowModel(std::filesystem::path descriptions = {});

    const std::filesystem::path& descriptionsFolder() const { return descriptions_; }
    bool descriptionsPresent() const;

    // Carries out a command that needs no user and answers it. Unknown
    // commands leave empty answers.
    RuntimeAnswer apply(const std::string& commande);

    OpenWindow& open(const std::string& code);
    void close();
    OpenWindow* current(); // nullptr when no window is open
    const std::vector<OpenWindow>& windows() const { return stack_; }

    // "TABLE,AJOUTE,<table>=<line>": the line added to that table of the
    // current window (nothing without a window).
    RuntimeAnswer addTableRow(std::string_view table, std::string_view line);

    // A value that the user typed or the system showed in a field of the
    // current window.
    void setField(const std::string& name, const std::string& value);
    std::string field(const std::string& name);

    // Switch controls: declared for every window, or by a window's description.
    void declareSwitch(const std::string& name) { switches_.insert(name); }
    bool isSwitch(const std::string& control);

    std::map<std::string, std::string, NomSansCasse>& variables() { return variables_; }

    void addMessage(std::string kind, std::string text);
    const std::vector<WindowMessage>& messages() const { return messages_; }
    void clearMessages() { messages_.clear(); }

    // An unreadable description raises WindowRuntimeStop (the default); a
    // lenient model opens the window without it and keeps the message.
    void setLenient(bool lenient) { lenient_ = lenient; }
    std::vector<std::string> takeDescriptionErrors() { return std::exchange(descriptionErrors_, {}); }

    // The help page the windows' own events loaded (a file path), nullopt
    // when closed. The assistant of the shell shows it.
    const std::optional<std::string>& helpPage() const { return helpPage_; }

    // The answer code of the last entry wait, kept in every answer.
    void setAnswerCode(std::string code) { answerCode_ = std::move(code); }

    // Context number of the window side's data context ("HFCTX").
    static constexpr int kContexteHF = 1;

private:
    RuntimeAnswer answer() const;
    RuntimeAnswer ecran(const std::string& reste);
    RuntimeAnswer liste(const std::string& reste);
    RuntimeAnswer table(const std::string& reste);
    RuntimeAnswer procedure(const std::vector<std::string>& arguments);

    std::filesystem::path descriptions_;
    std::vector<OpenWindow> stack_;
    std::set<std::string, NomSansCasse> switches_;
    std::map<std::string, std::string, NomSansCasse> variables_;
    std::vector<WindowMessage> messages_;
    std::string answerCode_;
    std::optional<std::string> helpPage_;
    bool lenient_ = false;
    std::vector<std::string> descriptionErrors_;
    uint64_t openings_ = 0;
};

// Whether the window shows a described entry or field: not hidden by
// "ECRAN,SELECTION" ("I" or "i") and all its state words present.
bool controlShown(const OpenWindow& window, const std::string& name, const std::vector<std::string>& when);
// Whether "ECRAN,SELECTION" left the control enabled ("-" and "G" grey it).
bool controlEnabled(const OpenWindow& window, const std::string& name);

// --- Command text ----------------------------------------------------------
// Only the verb and its fixed leading arguments are parsed; what follows is
// taken literally (values may hold commas, tabs, quotes, "=").

// The first `n` comma-separated arguments and the literal rest after them
// (empty when the text has fewer).
struct CommandParts {
    std::vector<std::string> arguments;
    std::string rest;
};
CommandParts splitCommand(std::string_view texte, int n);

// For a procedure call written "exécute(\"NAME\",\"ARG\"...)": the quoted
// name and arguments; nullopt for any other command.
std::optional<std::vector<std::string>> procedureCall(std::string_view commande);

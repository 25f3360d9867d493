#pragma once

#include "platform/windows/ModelRuntime.h"
#include "platform/windows/WindowScript.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

// The headless runtime: answers the entry waits and the questions from a
// window script, in order, and checks its expectations. `set`, `select`,
// `delete` and `expect` apply before the next `answer`; `expect` instructions also run
// before `yes`/`no`, `box`, `file` and `preview`, and at the end of the session.
//
// A field whose description gives an exit code is left, after a `set`, as in
// the interactive runtime: by a `set`, `select` or `delete` of another control
// (the wait ends with the exit code there, the instruction applies at the next
// wait) or by an `answer` other than the exit code itself and "ESC" (the wait
// ends with the exit code and the next wait of that window with the answer).
//
// When the script is used up, every entry wait ends with "ESC" and every
// question with yes, so the program ends normally (a program that keeps
// asking is stopped after a while). A failed expectation, or an instruction
// that does not fit what the system asks, raises WindowRuntimeStop naming the
// script line; the runtime then stays failed and raises it again on every
// later wait, so that no caller can carry on past it.
class ScriptedRuntime : public ModelRuntime {
public:
    ScriptedRuntime(WindowScript script, std::filesystem::path descriptions);

    const WindowScript& script() const { return script_; }
    // The next instruction to consume, nullptr when the script is used up.
    const ScriptInstruction* pending() const;

    // The system's own dialogs take their instruction here. Each runs the
    // pending expectations, then takes the next instruction, which must be of
    // its kind; nullopt when the script is used up (the dialog then takes its
    // default: closed box, cancelled chooser, preview closed).
    // `what` says what the system asks, for the mismatch message.
    std::optional<int> nextBox(const std::string& what); // button 1 to 4
    std::optional<std::filesystem::path> nextFile(const std::string& what); // resolved against the script's folder
    std::optional<std::filesystem::path> nextFolder(const std::string& what); // likewise
    struct PreviewStep {
        std::string action; // untick, pdf, word, print, mail, close
        int page = 0; // untick
        std::filesystem::path path; // pdf, word; empty: the temporary document, opened
        int line = 0;
    };
    std::optional<PreviewStep> nextPreview(const std::string& what);

    // Stops the session: the instruction of that line does not fit (a page
    // that does not exist ...).
    [[noreturn]] void mismatch(int line, const std::string& why);

    // End of the session: runs the expectations left; raises WindowRuntimeStop
    // when other instructions were not used.
    void finish();

    // Answers given after the script was used up before the program is
    // stopped as looping.
    static constexpr int kReponsesApresFin = 1000;

protected:
    std::string entryWait() override;
    bool askYesNo(const std::string& question) override;
    // The picture chooser of "ChangerLogo" takes the next `file` instruction.
    std::string choosePicture(const std::string& folder) override;

private:
    using Kind = ScriptInstruction::Kind;

    // Runs the expectations (and, for an entry wait, set and select) up to
    // the next instruction, which is returned and consumed when it is one of
    // `kinds`; nullptr when the script is used up.
    const ScriptInstruction* take(std::initializer_list<Kind> kinds, bool entry, const std::string& what);
    void check(const ScriptInstruction& i);
    void apply(const ScriptInstruction& i);
    [[noreturn]] void fail(const ScriptInstruction& i, const std::string& why);
    [[noreturn]] void stopScript(const std::string& message, int line);
    void afterEnd(const std::string& what);
    // Whether the instruction leaves the field whose exit is pending.
    bool leavesField(const ScriptInstruction& i);
    // Ends the wait as the field is left: its exit code, from that field.
    std::string leaveField();

    WindowScript script_;
    size_t next_ = 0;
    int answersAfterEnd_ = 0;
    std::optional<WindowRuntimeStop> failure_;

    struct FieldExit {
        uint64_t window = 0; // OpenWindow::serial
        std::string field;
        std::string code;
    };
    std::optional<FieldExit> exit_; // a field typed into and not left yet
    struct KeptAnswer {
        uint64_t window = 0;
        std::string code;
    };
    std::optional<KeptAnswer> kept_; // answers that window's next wait
    bool leaving_ = false; // take() stopped before an instruction that leaves the field
};

// The installed runtime when it is a scripted one, else nullptr.
ScriptedRuntime* activeScript();

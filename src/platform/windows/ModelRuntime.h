#pragma once

#include "platform/windows/WindowModel.h"
#include "platform/windows/WindowRuntime.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A window runtime over the one WindowModel: it logs every command it
// receives, lets the model carry out what needs no user, and hands the entry
// waits ("ECRAN,SAISIE") and the yes/no questions ("OUINON,") to the
// subclass: the scripted runtime answers from a script, the interactive one
// from the user.
class ModelRuntime : public WindowRuntime {
public:
    explicit ModelRuntime(std::filesystem::path descriptions);

    RuntimeAnswer execute(const std::string& commande) override;
    RuntimeAnswer askKeeping(const std::string& commande) override;
    // Logged as execute logs it; the line goes into the model's table.
    RuntimeAnswer addTableRow(const std::string& commande, std::string_view table, std::string_view ligne) override;

    WindowModel& model() { return model_; }
    const std::vector<std::string>& log() const { return log_; }
    // A message box of the system's own was shown: logged as
    // "BOITE,<title>,<text>" and kept with the messages, as "ERREUR," is.
    void noteBox(const std::string& titre, const std::string& message);

    // Also writes every received command, one a line, to that file (created
    // or emptied), after `firstLine` when it is not empty. Raises
    // WindowRuntimeStop when it cannot be written. The lines are buffered and
    // reach the file before each wait for the user (entry, question,
    // message, the system's own dialogs), at stop and at the end: a crash
    // loses at most the commands since the last wait.
    void setLogFile(const std::filesystem::path& file, const std::string& firstLine = {});
    // Writes the buffered lines of the log file now.
    void flushLog();
    void stop() override { flushLog(); }
    // Keeps every received command in memory (the default; tests read it).
    // A long interactive session turns it off.
    void keepLog(bool keep) { keepLog_ = keep; }

protected:
    // The user ends the entry of the current window: the answer code.
    virtual std::string entryWait() = 0;
    // The user answers a yes/no question.
    virtual bool askYesNo(const std::string& question) = 0;
    // The same, « Non » being the default button (askKeeping); as askYesNo
    // unless the runtime shows buttons.
    virtual bool askYesNoKeeping(const std::string& question) { return askYesNo(question); }
    // An information or error message ("INFO", "ERREUR") was shown.
    virtual void showMessage(const WindowMessage&) { }
    // A status-line text ("MESSAGE,") was shown.
    virtual void showStatus(const std::string&) { }
    // "MULTITACHE": the runtime processes what is pending.
    virtual void processPending() { }
    // The project procedure "ChangerLogo": the user chooses a picture,
    // starting in `folder` (empty: where the last choice was). The path
    // chosen, empty when none.
    virtual std::string choosePicture(const std::string& /*folder*/) { return {}; }

private:
    void logCommand(const std::string& commande);

    WindowModel model_;
    std::vector<std::string> log_;
    bool keepLog_ = true;
    std::ofstream logFile_;
};

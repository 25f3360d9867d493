#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The window runtime behind the gateway: what the WinDev runtime module was.
// It receives one command text at a time (already rewritten by the gateway)
// and fills the raw answer; the gateway cuts the answer fields to their widths.
struct RuntimeAnswer {
    std::string texte; // text value of the command (uncut)
    std::string champCourant; // current control of the window
    std::string reponse; // answer code of the entry wait
    int32_t valeur = 0; // integer answer (1 for yes after OUINON)
    double valeurReelle = 0; // real answer
};

class WindowRuntime {
public:
    virtual ~WindowRuntime() = default;
    virtual void start() { }
    virtual RuntimeAnswer execute(const std::string& commande) = 0;
    // The command "TABLE,AJOUTE,<table>=<line>" (any case) given with its two
    // parts, so that a runtime that keeps tables need not parse it again:
    // `commande` is its whole text as execute would receive it, `table` the
    // table's name without surrounding blanks, `ligne` the text after the
    // first "=". The default executes the command.
    virtual RuntimeAnswer addTableRow(const std::string& commande, std::string_view /*table*/, std::string_view /*ligne*/)
    {
        return execute(commande);
    }
    // A yes/no question "OUINON,<text>" whose « Non » keeps what « Oui » would
    // delete or replace: its default button (Return) is « Non ». The default
    // asks as execute does.
    virtual RuntimeAnswer askKeeping(const std::string& commande) { return execute(commande); }
    virtual void stop() { }
    // A line for the command log from the system's own windows (the wait
    // window): it needs no answer and is not a window command.
    virtual void note(const std::string& /*ligne*/) { }
};

// Raised by a runtime that must stop the program: a window script that does
// not fit what the system asks, a failed expectation, an unreadable window
// description. The program's main catches it and ends with exit status 1 and
// the message. Qt dialogs that run a modal loop catch it, close, and raise it
// again once out of the loop.
class WindowRuntimeStop : public std::runtime_error {
public:
    explicit WindowRuntimeStop(const std::string& message, int ligne = 0)
        : std::runtime_error(message)
        , ligne_(ligne)
    {
    }
    int ligne() const { return ligne_; } // script line, 0 when none
private:
    int ligne_;
};

// The runtime the gateway talks to. Without an installed one, a silent runtime
// answers every command with empty fields.
void installWindowRuntime(std::unique_ptr<WindowRuntime> runtime);
WindowRuntime& windowRuntime();

// A runtime for tests: logs every command it receives and answers through a
// callback (empty answers when none is set).
class RecordingRuntime : public WindowRuntime {
public:
    std::vector<std::string> log;
    int starts = 0;
    int stops = 0;
    std::function<RuntimeAnswer(const std::string&)> responder;

    void start() override { ++starts; }
    void stop() override { ++stops; }
    RuntimeAnswer execute(const std::string& commande) override
    {
        log.push_back(commande);
        return responder ? responder(commande) : RuntimeAnswer{};
    }
    void note(const std::string& ligne) override { log.push_back(ligne); }
};

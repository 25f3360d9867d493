#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The gateway to the window runtime: every window command of the system goes
// through ExecuteWinDev, and the answer variables below are refreshed after
// each command.

extern std::string ReponseWinDev; // answer code of the last "ECRAN,SAISIE" (3 characters)
extern std::string TexteRetourWinDev; // text answer of the last command (206 characters)
extern std::string ChampCourantWinDev; // current control after the last command (10 characters)
extern int32_t ValeurRetourWinDev; // integer answer (1 for yes after "OUINON")
extern double ValeurReelleWinDev; // real answer
extern std::string TexteLongWinDev; // whole text answer, uncut
extern bool ModuleWinDevDemarre; // the runtime module has been started
extern uint64_t CommandesWinDev; // commands sent so far: a run that sent none has shown nothing

// Sends one command (cut to 255 characters, but the text of a box: "ERREUR,",
// "INFO,", "OUINON,") after rewriting it, starting the module on the first
// command, and refreshes the answer variables. Taken by
// value: a command built for the call is moved through, not copied.
void ExecuteWinDev(std::string commande);
// ExecuteWinDev of the question "OUINON,<texte>" whose « Non » keeps what
// « Oui » would delete or replace: the box's default button (Return) is
// « Non ». The same command text and answer variables; `verbe`: the command's
// name as the caller spells it, which the log shows.
void QuestionQuiGarde(const std::string& texte, std::string_view verbe = "OUINON");

// ExecuteWinDev of a "Table,Ajoute,<table>=<line>" command (its verbs in any
// case): the same command text reaches the runtime, cut and rewritten the
// same way, with the same answer variables after it, but the runtime is
// handed the table and the line as they are instead of the text to parse.
// Any other command goes through ExecuteWinDev.
void AjouteLigneTableWinDev(const std::string& commande);
// The same for a row `ligne` (cells separated by tabs) of the table `table`:
// the runtime receives the command "Table,Ajoute,<table>=<line>" as
// ExecuteWinDev would send it, with the table and the line, which nothing
// parses out of it.
void AjouteLigneTableWinDev(std::string_view table, std::string_view ligne);

// Stops the module if it was started.
void TermineWinDev();

// Takes a command text that the system no longer sends; sends nothing.
void Neutre(const std::string& commande);

// Tells the user that a work is not built yet ("INFO,Cette fonction n'est pas
// encore disponible : <fonction>."); the caller then returns to its menu.
void FonctionNonDisponible(const std::string& fonction);

// The status line of an operation: the texts shown through it ("MESSAGE,"),
// or sent by the work it runs, last while the object lives; when it goes,
// whichever way the operation ends, a status line holding a text is cleared,
// so that no later window shows the text of work that is over. Nothing is
// sent while an exception unwinds.
class StatusTextScope {
public:
    StatusTextScope() = default;
    explicit StatusTextScope(const std::string& texte) { show(texte); }
    ~StatusTextScope();
    StatusTextScope(const StatusTextScope&) = delete;
    StatusTextScope& operator=(const StatusTextScope&) = delete;

    void show(const std::string& texte);
};

// Integer or real right-aligned in at least `largeur` characters.
std::string EntierEnChaineCourte(int32_t valeur, int largeur);
std::string ReelEnChaineCourte(int largeur, int decimales, double valeur);
// An amount as an entry field shows it, so that the field read back unchanged
// gives the amount again: whole, with two decimals when it has cents
// ("48000", "48000.55"), right-aligned in at least `largeur` characters.
std::string MontantSaisi(int largeur, double valeur);

// The command text as the runtime receives it (steps 4 to 6 of the rewriting);
// exposed for the runtimes that log what they receive.
std::string ReecritCommandeWinDev(std::string commande);

#pragma once

#include <functional>
#include <string>

// The save of a card (an entry window): its writes land together, and a
// failure keeps the window open with what was typed.

enum class IssueEnregistrement {
    Ecrit, // the writes landed
    Abandonne, // the writes stopped on their own (said by them): nothing landed
    Echec, // a write or the commit failed, said: nothing landed, the user may save again
};

// Runs `ecrit` in one unit of work, which lands when it returns true and
// nothing failed, and is rolled back otherwise. A failure is said in a box
// each time, once the unit has ended (no lock held while the box waits),
// full disk or not: the window that saves then stays open with what was
// typed, so that the user can save again once the cause is gone. A unit
// that `ecrit` leaves open, or a commit refused, fails the save as well, all
// of it rolled back. Inside another save, the outermost says it, and a
// failure inside fails the outermost.
IssueEnregistrement EnregistreFiche(const std::function<bool()>& ecrit);

// The save a window makes as it is left (Escape, its close box); the caller
// runs it only when what the window holds differs from what is stored, so
// that a window left unchanged writes nothing. A failure is said as by
// EnregistreFiche; the user, told that `nonEnregistre` ("Les paramètres ...
// n'ont pas été enregistrés.") and asked "Quitter sans enregistrer ?",
// leaves without it (yes) or stays with what was typed, to leave again once
// the cause is gone (no): a disk that cannot be freed never holds the window
// open. True when the window may close.
bool EnregistreEnQuittant(const std::function<bool()>& ecrit, const std::string& nonEnregistre);

#pragma once

#include <functional>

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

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

// What a save on a read-only company says, whatever the window: nothing it
// would store is kept.
inline constexpr const char* MessageLectureSeule
    = "Ce dossier est en lecture seule : les modifications ne sont pas enregistrées, les calculs gardent les "
      "valeurs enregistrées.";

// Runs `ecrit` in one unit of work, which lands when it returns true and
// nothing failed, and is rolled back otherwise. A failure is said in a box
// each time, once the unit has ended (no lock held while the box waits),
// full disk or not: the window that saves then stays open with what was
// typed, so that the user can save again once the cause is gone. A unit
// that `ecrit` leaves open, or a commit refused, fails the save as well, all
// of it rolled back. Inside another save, the outermost says it, and a
// failure inside fails the outermost. On a read-only company, a write the
// filter skipped that would have changed the file fails the save the same
// way, all of it rolled back: MessageLectureSeule is said once ("INFO,"),
// and the window keeps what was typed (the user leaves it with Escape).
IssueEnregistrement EnregistreFiche(const std::function<bool()>& ecrit);

// The save a window makes as it is left (Escape, its close box); the caller
// runs it only when what the window holds differs from what is stored, so
// that a window left unchanged writes nothing. A failure is said as by
// EnregistreFiche; the user, told that `nonEnregistre` ("Les paramètres ...
// n'ont pas été enregistrés.") and asked "Quitter sans enregistrer ?",
// leaves without it (yes) or stays with what was typed, to leave again once
// the cause is gone (no, which Return answers): a disk that cannot be freed
// never holds the window open. On a read-only company one question says
// MessageLectureSeule and asks "Quitter sans enregistrer ?". True when the
// window may close.
bool EnregistreEnQuittant(const std::function<bool()>& ecrit, const std::string& nonEnregistre);

#pragma once

#include <string>

// Checks of the company record in the SOCIETE buffer, shared by every writer
// of SOCIETE.

// LectureSeule from the company record in the buffer: "O" in LECTSEULE or 1
// in ARCHIVE.
void FixeLectureSeuleSociete();
// True when the buffer's NUMCOMMER and NUMSOC make `code`.
bool CodeSocieteVerifie(const std::string& code);
// The code check shared by the writers of SOCIETE: writes the buffer when it
// carries the open company's code, else tells the user with `routine` and
// closes the company. True when written.
bool ModifieSocieteVerifiee(const std::string& routine);

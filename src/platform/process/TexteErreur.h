#pragma once

#include <string>
#include <system_error>

// A system error in French, for the messages a person reads: the system's
// own texts ("File exists", "File name too long") are English.
std::string texteErreurSysteme(int code);
std::string texteErreurSysteme(const std::error_code& erreur);

// True for the errors of a write that wants room: the disk is full, the quota
// is reached, or the file may grow no more (ENOSPC, EDQUOT, EFBIG).
bool erreurManqueDePlace(int code);

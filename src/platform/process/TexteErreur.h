#pragma once

#include <string>
#include <system_error>

// A system error in French, for the messages a person reads: the system's
// own texts ("File exists", "File name too long") are English.
std::string texteErreurSysteme(int code);
std::string texteErreurSysteme(const std::error_code& erreur);

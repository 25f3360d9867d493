#pragma once

// Shared by the provident preparers of this folder; not an interface.

#include <string>

// The open company's name (SOCIETE read into its buffer, cleared when
// missing), blanks trimmed and inner runs reduced to one.
std::string NomSocietePrevoyance();

#pragma once

#include <string>
#include <string_view>
#include <vector>

// The print order of the wealth-study sections: one section code per line of
// the print-order file (callers give ".\OrdreImpression.vek"), kept in
// memory for the whole run.
extern std::vector<std::string> ListeOrdreImpression;

// Loads the print-order file into ListeOrdreImpression, creating it with the
// default order when it does not exist, completes it with "SIMULATION" (at
// the end) and "IMPSIMISF" (after "IMPISF") when they are missing, and
// writes it back (Windows-1252, CR LF). False when a file operation failed;
// the list then keeps what it held at that moment.
bool ChargeOrdreImpression(std::string_view fichier);

// Position (from 0) of a code in ListeOrdreImpression, compared without
// regard to the case of "a" to "z"; -1 when absent.
int printOrderPosition(std::string_view code);

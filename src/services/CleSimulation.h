#pragma once

#include <string>
#include <string_view>

// Simulation keys: 14 characters read from the clock, YYYYMMDDHHMMSS, that
// stamp company and person records, imported dossiers and each print run.
// Characters 10 to 14 serve as a 5-digit counter from which a print run
// derives one document prefix per report (IncrementeCle).

// A new key from the clock (never the working date). With a code, its
// position in ListeOrdreImpression (or that of "SIMULATION" when the code is
// not there), at least 2 digits, goes in front of the date and the whole is
// kept to 8 characters; the print order must have been loaded. With
// `dateCourte`, characters 3 to 8 of that date part and the time to the
// millisecond (8 characters); else the 8 characters of the date part and
// HHMMSS.
std::string CleSimulation(std::string_view code = {}, bool dateCourte = false);

// The clock's time: HHMM, or HHMMSS followed, with `millisecondes`, by the
// milliseconds in at least 2 digits; cut to 8 characters.
std::string HeureTexte(bool secondes, bool millisecondes);

// Adds `pas` to the counter of `cle` (its characters from the 10th), written
// back in at least 5 digits after the first 9 characters; the new key goes
// back into `cle` and is returned. A counter that would pass 99999 would make
// the key longer than a document prefix may be: then, after a pause of one
// second, a fresh CleSimulation key is taken instead.
std::string IncrementeCle(std::string& cle, int pas);

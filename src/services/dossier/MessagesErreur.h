#pragma once

#include <cstdint>
#include <string>

// The error-message list: a screen collects the codes of the faults it finds,
// and the texts of those codes (table MESSAGES, one row per line of text) are
// shown together in the window "PE_messerr".

// Empties the pending list.
void RazMessages();
// Adds a code (its first 4 characters) unless it is listed already or
// MESSAGES has no text for it. The list holds at most 100 codes; later ones
// are dropped.
void AjouteMessage(const std::string& code);
// Number of codes listed.
int16_t NbMessages();
// Shows the texts of the listed codes, in the order added, at most 256 lines
// in all. Nothing is shown when no line was found.
void AfficheMessages();

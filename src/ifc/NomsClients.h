#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Display names of employees of the open company, sorted, for the staff
// report data. Entries are 1-based; the caller fills the codes.
struct EntreeClient {
    std::string Nom;
    std::string Code; // person code, text of 9
};
// Grows on demand; entry 0 is unused.
extern std::vector<EntreeClient> RecClient;

// n = 0: clears every entry. Otherwise reads the names of entries 1 to n
// from CLISOC ("NOM Prénom", a single blank for a person not found) and
// sorts them by name, equal names keeping their order.
void ChargeNomsClients(int32_t n);
// The same on a list of the caller's.
void ChargeNomsClients(std::vector<EntreeClient>& liste, int32_t n);

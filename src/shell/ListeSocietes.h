#pragma once

#include <map>
#include <memory>
#include <string>

// The company list window ("LSTSOCNEWPI" in the "IFC" edition and its two
// sibling editions, "LSTSOCNEW" otherwise): the signed-in adviser's local
// companies and, in network mode, the server's, filtered by a name prefix.

// One line of the list.
struct DRTableSociete {
    std::string Code; // 8
    std::string Nom; // 30
    std::string Siret; // 30
    std::string Origine; // "Local" or "Réseau"
    std::string Etat; // "N" free, "B" held by another station
};

// The lines by company code (upper case); the list owns its lines.
using ListeSociete = std::map<std::string, std::unique_ptr<DRTableSociete>>;

// Rebuilds `liste` from the tables (local companies, then the server's in
// network mode) and the table control `table`, sorted by name; `genre` 0 all,
// 1 local only, 2 server only. False when the list could not be built (the
// control is then left as it was).
bool RemplitListeSocietes(ListeSociete* liste, const std::string& filtre, const std::string& table, int genre);

// The company list in mode "UPD" (open or change), "DLT" (delete), "ISE" (take
// from the server) or "ESE" (put back to the server); `reponse` gets the code
// that ended it ("UPD": open CodeSocieteCourante, or "ESC").
void ListeSocietes(const std::string& mode, std::string& reponse);

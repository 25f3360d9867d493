#pragma once

#include <cstdint>
#include <string>

// The record hook: keeps the key texts and long texts of a table's record
// buffer in step with its fields. `operation` is one of "HLIT",
// "HLITPREMIER", "HLITDERNIER", "HLITSUIVANT", "HLITRECHERCHE",
// "HLITRECHERCHEBLOQUE", "HAJOUTE", "HMODIFIE", "HSUPPRIME" (any other text
// acts as a read); `rienTrouve` is HEnDehors just before the call. Adds and
// changes, and reads that found something, build the key texts; reads that
// found nothing and deletes clear the whole buffer. Unknown tables are ignored.
void TraiteEnreg(const std::string& table, const std::string& operation, bool rienTrouve);

// Bytes of a record buffer that a record of the ".EXT" export files holds; 0
// after the information box "Impossible de déterminer la taille de : " and the
// normalised name for an unknown table (and LEGITELA).
int32_t TailleEnreg(const std::string& table);

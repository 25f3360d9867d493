#pragma once

#include <cstdint>
#include <string>

class RecordBuffer;

// Pieces of the company import (EchangeDossier.h: ImporteSociete).

// In network mode, whether an archived company (name of 30, SIRET of 20, its
// lock flag of 1) replaces a local or server company. 1: replace the local
// company, `code` its code (also a read-only server company taken anyway);
// 2: replace the server company, `code` the server's code; 3: present
// nowhere, `code` empty; -1: refused (by the user, or the company is held by
// another station), `code` empty. Closes every table on the way to the
// server folder and back. A question that replaces says how many persons
// the archive brings (`personnesArchive`, when known) against the local
// company's, and « Non » (which keeps) is its default button.
int32_t DemandeRemplacementSociete(const std::string& nom, const std::string& siret, const std::string& verrou,
                                   std::string& code, long personnesArchive = -1);

// Merges an archived person row (883 bytes) into the existing row held by
// `courant` (the CLISOC buffer): the archived row keeps its own values except
// the codes, the identity, the address, the spouse's fields, the simulation
// key (a fresh one when the existing one is blank) and the keys, which it
// takes from the existing row; then it replaces the buffer.
void ConvertitEnregClisoc(uint8_t* archive, RecordBuffer& courant);

// Copies the identity fields of a person record of an older archive (the
// CLIENT buffer layout, `client`) into the CLISOC buffer.
void CopieIdentiteImport(const uint8_t* client, RecordBuffer& clisoc);

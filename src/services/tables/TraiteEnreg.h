#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TableLayout;

// The record hook: keeps the key texts and long texts of a table's record
// buffer in step with its fields. `operation` is one of "HLIT",
// "HLITPREMIER", "HLITDERNIER", "HLITSUIVANT", "HLITRECHERCHE",
// "HLITRECHERCHEBLOQUE", "HAJOUTE", "HMODIFIE", "HSUPPRIME" (any other text
// acts as a read); `rienTrouve` is HEnDehors just before the call. Adds and
// changes, and reads that found something, build the key texts; reads that
// found nothing and deletes clear the whole buffer. Unknown tables are ignored.
//
// The hook is pure on reads: after a read that found a row, what it writes
// follows from the fields the read unpacked (key texts, long texts, the
// stamp of CLIENT), never from what the buffer held before, and it reads no
// table. So a buffer after a read and its hook is a function of the row
// read, except for the bytes OctetsLaissesParLecture names, which keep what
// the buffer held. The table engine relies on this to give a row read again
// its bytes without unpacking it.
void TraiteEnreg(const std::string& table, const std::string& operation, bool rienTrouve);

// The bytes of the buffer of `t` that neither unpacking a row (every field
// is written whole) nor the hook after a read that found it write: the
// reserved byte, and the key and long texts of a table the hook does not
// build. In increasing order.
std::vector<size_t> OctetsLaissesParLecture(const TableLayout& t);

// Bytes of a record buffer that a record of the ".EXT" export files holds; 0
// after the information box "Impossible de déterminer la taille de : " and the
// normalised name for an unknown table (and LEGITELA).
int32_t TailleEnreg(const std::string& table);

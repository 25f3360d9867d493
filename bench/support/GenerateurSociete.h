#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// A generated company for the benchmarks and their small-size tests, written
// through the table engine in one transaction into the open data folder:
// categories 1 to 3 mixed, three agreements alternating in key order (every
// fifth person holding an empty code that takes the company's), ages 20 to
// 64, departure ages 60 to 67 (a planned age, a voluntary departure or a
// retirement by the employer), rubric 82001 for one person in seven, one
// director of category 1 in fifty, four medals, the mortality table, the
// ceiling and the category rates. The working date is 2025-01-01.

namespace generateur {

inline constexpr const char* kSociete = "01000001";

// Sets the working date and the open company, then writes the rows. With
// `codesDossier`, person codes take the dossier's form (adviser "01", six
// digits, suffix "1") and the company and every person carry a simulation
// key, as a dossier archive keeps them whole through an import.
void GenereSociete(int personnes, unsigned graine = 11, bool codesDossier = false);

// Every IFC entry, one line each with every member (after a valuation).
std::string EmpreinteIFC();

// Every medal row, one line each with every member.
std::string EmpreinteMedailles();

// Every row of every table of the open data folder's `tables`, one line each
// as hexadecimal bytes, in key order.
std::string EmpreinteTables(const std::initializer_list<const char*>& tables);

// One table's rows so, with the bytes of each (offset, count) range of the
// record left out (fields set afresh on every write: timestamps, keys).
std::string EmpreinteTable(const char* table, const std::initializer_list<std::pair<int, int>>& masques);

// The same over every table a dossier archive carries, the company's
// timestamp (which an import sets afresh) left out.
std::string EmpreinteArchive();

} // namespace generateur

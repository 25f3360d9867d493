#pragma once

#include "SqliteSimple.h"

#include <filesystem>
#include <vector>

// The plain SQLite reference of the first IFC run of the generated company
// (GenerateurSociete.h): its persons walked by CODSOCCLI reading the fields
// the run reads, then the rows and columns the run wrote updated with its
// values, in one transaction (sqlitesimple::Valorise).

namespace sqlitesimple {

struct ReferenceIFC {
    double secondes = 0; // the median
    std::vector<double> essais; // each run's time, sorted
    Resultat dernier; // of the last run
    size_t ecrites = 0; // rows the IFC run wrote
    bool juste = false; // every run done, its table ending as the IFC run's
};

// `genere`: the data file as generated, its log emptied, before the IFC run;
// `apres`: the data file after it (its log emptied); `essai`: a scratch file.
// Runs `essais` times, each on a fresh copy of `genere`.
ReferenceIFC MesureReferenceIFC(const std::filesystem::path& genere, const std::filesystem::path& apres,
                                const std::filesystem::path& essai, int essais = 3);

} // namespace sqlitesimple

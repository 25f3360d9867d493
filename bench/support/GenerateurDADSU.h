#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Generated DADS-U declaration files for the benchmarks and their small-size
// tests: `societes` companies of `salaries` employees each, three employment
// periods of the year 2025 per employee, one employee in forty declared again
// in a second block (one more period), every employee still present on 31
// December but the leavers asked for. Written line by line: nothing of the
// file is held in memory.

namespace generateur {

struct DADSU {
    int societes = 2;
    int salaries = 100;
    // Employees 1, 3, 5, ... (this many, none declared again) whose last
    // period ends on 15 October 2025: they left then.
    int partants = 0;
};

// Whether employee `i` of `d` leaves on 15 October 2025.
bool PartantDADSU(const DADSU& d, int i);

// An employee as the file declares it and as the import should keep it.
struct SalarieDADSU {
    std::string nir;
    std::string nom; // the usage name when there is one, else the birth name
    std::string nomNaissance;
    std::string prenoms;
    std::string naissance; // YYYYMMDD
    std::string categorie; // "1" or "3"
    double salaire = 0; // the periods' amounts added up
};

// Writes the file; its size in bytes.
uint64_t EcritDADSU(std::ostream& sortie, const DADSU& d);

// The SIREN of company `s` (0 to societes - 1) and its SIRET as the reader
// makes it.
std::string SirenDADSU(int s);
std::string SiretDADSU(int s);

// The employees of company `s`, in the file's order, each once.
std::vector<SalarieDADSU> SalariesDADSU(const DADSU& d, int s);

} // namespace generateur

#pragma once

// The fields by name, one namespace per table: societe::CODCCN, clisoc::NOM,
// ifc::AGE with ifc::AGEDEB, ... The list and its format: Champs.def.

#define CHAMP(table, nom, numero)      \
    namespace table {                  \
    inline constexpr int nom = numero; \
    }
#define INDICE(table, nom, indice)     \
    namespace table {                  \
    inline constexpr int nom = indice; \
    }
#include "services/tables/Champs.def"
#undef CHAMP
#undef INDICE

namespace societe {
inline constexpr int kBandesTurnover = 7; // ten-year age bands per category: 0-9 ... 60-69
} // namespace societe

#pragma once

#include "ifc/NomsClients.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The collective provident document ("IWIMPPREVG") of CategorieCourante:
// the death and incapacity contribution rates with the guarantees they buy,
// and the amounts those guarantees give each person of the category. The
// existing cover (variant "E") and the simulated one ("S") are two documents.
// Every value goes under the document prefix (its first 14 characters); a
// row number ends a name in 3 digits.

// --- The category's rate set and guarantee record ---------------------------

// The provident rates of a CHARSOC rate set (fractions); all 0 when the open
// company has no row for the variant and category.
struct TauxPrevoyance {
    bool existe = false;
    float maladie = 0; // complementary sickness, on the ceiling
    std::array<float, 3> global{}; // tranches A, B, C
    std::array<float, 3> deces{};
    std::array<float, 3> incapacite{};
};
TauxPrevoyance LitTauxPrevoyance(const std::string& variante, const std::string& categorie);

// A PREVSOC guarantee record: per field (4 to 24) its reals on tranches A,
// B and C (a one-real field, 17 to 20, in the first); all 0 when the open
// company has no row for the variant and the category.
struct GarantiesPrevoyanceCategorie {
    bool existe = false;
    std::array<std::array<float, 3>, 25> champs{};

    float g(int champ, int tranche = 0) const
    {
        return champ >= 0 && champ < 25 && tranche >= 0 && tranche < 3
            ? champs[static_cast<size_t>(champ)][static_cast<size_t>(tranche)]
            : 0.f;
    }
};
GarantiesPrevoyanceCategorie LitGarantiesPrevoyance(const std::string& variante, const std::string& categorie);

// The tranche A floors of the incapacity guarantees: daily allowance 0.5,
// disability annuities 0.3, 0.5 and 0.7.
void AppliquePlanchersIncapacite(GarantiesPrevoyanceCategorie& garanties);

// The guarantees a per-person table uses: the simulated record when the
// variant is "S" and its rate set has global rates, else the existing one.
GarantiesPrevoyanceCategorie GarantiesRetenues(const std::string& variante, const std::string& categorie);

// --- The document ------------------------------------------------------------

// Queues the existing document under `prefixe` and the simulated one under
// the prefix's counter plus 1 (with its "NOMSOCIETE"), and runs the preparers
// whose options "EPREVOYANG" + category + letter are ticked: "A" the titles,
// "B" to "E" the existing chapters, "F" to "I" the simulated ones. A chapter
// not ticked is "N" in its document's selection; a document without any
// chapter ticked is neither queued nor written, its title included.
void ImpPrevoyanceGlobale(const std::string& prefixe);

// The death rates ("TXDC…"): nothing when the rate set has no death rate.
void PrepareTauxDeces(const std::string& prefixe, const std::string& variante);
// The incapacity rates ("TXI…"): nothing when the rate set has no
// incapacity rate.
void PrepareTauxIncapacite(const std::string& prefixe, const std::string& variante);

// --- The per-person tables ---------------------------------------------------

// The persons of a table, entries from 1 (entry 0 unused): code and "NAME
// First name", sorted by name. Owned by the preparer that fills it.
struct ListePersonnesPrevoyance {
    std::vector<EntreeClient> entrees;
    int32_t NbPersonnesPrevoyance = 0;
};

// Names entries 1 to n from CLISOC and sorts them by name (equal names keep
// their order); n = 0 empties the list.
void TrieListePersonnes(ListePersonnesPrevoyance& liste, int32_t n);

// The persons of CategorieCourante in the open company, sorted.
void CollecteCategorie(ListePersonnesPrevoyance& liste);

// The death capitals and annuities of each person ("PRDC…").
void PrepareGarantiesDeces(const std::string& prefixe, const std::string& variante);
// The daily allowance and disability annuities of each person ("PRIC…").
void PrepareGarantiesIncapacite(const std::string& prefixe, const std::string& variante);

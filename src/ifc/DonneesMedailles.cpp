/*
 * Keeps the medal rows in a vector addressed from 1, so row i sits at index i - 1. Writable access
 * grows the vector on demand while const access leaves its size alone. Reordering first makes the
 * named rows exist, then tries the in-place permutation before falling back on a temporary copy.
 */
#include "ifc/DonneesMedailles.h"

#include "ifc/PermutationEnPlace.h"

#include <cmath>
#include <utility>

TMedaillesSalaries MedaillesSalaries;
int32_t NbSalariesMedailles = 0;
std::array<ParametreMedaille, kMedailles + 1> TableMedailles;

const char* NomMedaille(int medaille)
{
    static constexpr const char* noms[kMedailles + 1] = {"", "Argent", "Vermeil", "Or", "Grand Or"};
    return medaille >= 1 && medaille <= kMedailles ? noms[medaille] : "";
}

MontantsMedaille MontantsArrondisMedaille(const R_SALMed& r, int m)
{
    const auto k = static_cast<size_t>(m);
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return {std::llrint(r.MontantMedaille[k]), std::llrint(r.ChargesMedaille[k]), std::llrint(r.PassifMedaille[k])};
}

const R_SALMed TMedaillesSalaries::vide_{};

R_SALMed& TMedaillesSalaries::operator[](int32_t i)
{
    if (i < 1) {
        // Reset at each call, so what a caller wrote here earlier is not read back.
        horsLimites_ = R_SALMed{};
        return horsLimites_;
    }
    // Growth may reallocate, which invalidates references to rows obtained earlier.
    if (static_cast<size_t>(i) > lignes_.size())
        lignes_.resize(static_cast<size_t>(i));
    return lignes_[static_cast<size_t>(i - 1)];
}

const R_SALMed& TMedaillesSalaries::operator[](int32_t i) const
{
    if (i < 1 || static_cast<size_t>(i) > lignes_.size())
        return vide_;
    return lignes_[static_cast<size_t>(i - 1)];
}

void TMedaillesSalaries::clear()
{
    // Swapping with a temporary frees the storage, which vector::clear() would keep.
    std::vector<R_SALMed>().swap(lignes_);
    echec_.reset();
    erreurMontant_.clear();
}

void TMedaillesSalaries::echange(int32_t i, int32_t j)
{
    std::swap((*this)[i], (*this)[j]);
}

bool PermuteLignesMedailles(std::vector<R_SALMed>& lignes, const std::vector<int32_t>& ordre)
{
    if (ordre.size() > lignes.size())
        return false;
    std::optional<std::vector<size_t>> place = placesDeOrdre(ordre);
    if (!place)
        return false;
    permuteEnPlace(lignes, *place);
    return true;
}

void TMedaillesSalaries::reordonne(const std::vector<int32_t>& ordre)
{
    // Indexing grows the table to the highest row named, so a valid order is not refused for its
    // size.
    for (int32_t ancien : ordre)
        (void)(*this)[ancien];
    // With rows A, B, C, the order 3, 1, 2 gives C, A, B.
    if (PermuteLignesMedailles(lignes_, ordre))
        return;
    std::vector<R_SALMed> tries;
    tries.reserve(ordre.size());
    for (int32_t ancien : ordre)
        tries.push_back(std::move((*this)[ancien]));
    for (size_t k = 0; k < tries.size(); ++k)
        lignes_[k] = std::move(tries[k]);
}

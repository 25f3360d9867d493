/*
 * Holds the shared state of the IFC valuation and the tables that number their elements from 1.
 * Both table classes go through the two element helpers: access through a non-const table grows it
 * up to the index asked for, even for a mere read, while access through a const one leaves it as
 * it is. The entries and rules are reset by AlloueTableauxIFC, the financing tables by their own
 * pair of functions.
 */
#include "ifc/TableauxIFC.h"

#include "ifc/PermutationEnPlace.h"

#include <utility>

TTableauxIFC TableauxIFC;
int32_t NbSalariesIFC = 0;
TReglesIFC ReglesIFC;
int32_t NbReglesIFC = 0;
std::string ConventionChargee;
std::string LibelleConventionChargee;
bool AnciennetesEtendues = false;
TResultatIndemnite ResultatIndemnite;
int16_t AgeRetraiteSalarie = 0;
std::string AnneeRetraiteSalarie;
TTextesFacteurs TextesFacteurs;
TSolutionsIFC SolutionsIFC;
// All three categories are shown at the start; slot 0 is a filler that lets the category number
// serve as index.
std::array<std::string, 4> QualitesRetenues{"", "O", "O", "O"};
bool AffichageSyntheseIFC = false;

const EntreeIFC TTableauxIFC::vide_{};
const RegleIFC TReglesIFC::vide_{};

namespace {

// Element i (from 1) of a growing table; i below 1 gives the table's
// scratch element, emptied.
template <typename T, typename A>
T& element(std::vector<T, A>& table, int32_t i, T& horsLimites)
{
    if (i < 1) {
        // The scratch element is emptied at each such access, so what was written through an index
        // below 1 does not reappear at the next one.
        horsLimites = T{};
        return horsLimites;
    }
    // Growing can move the storage, so a reference taken earlier must not be used after an access
    // to a higher, new index.
    if (static_cast<size_t>(i) > table.size())
        table.resize(static_cast<size_t>(i));
    return table[static_cast<size_t>(i - 1)];
}

template <typename T, typename A>
const T& element(const std::vector<T, A>& table, int32_t i, const T& vide)
{
    if (i < 1 || static_cast<size_t>(i) > table.size())
        return vide;
    return table[static_cast<size_t>(i - 1)];
}

} // namespace

EntreeIFC& TTableauxIFC::operator[](int32_t i)
{
    return element(entrees_, i, horsLimites_);
}

const EntreeIFC& TTableauxIFC::operator[](int32_t i) const
{
    return element(entrees_, i, vide_);
}

void TTableauxIFC::clear()
{
    // Swapping with an empty temporary releases the memory, which the vector's own clear would
    // keep.
    EntreesIFC().swap(entrees_);
    echec_.reset();
    erreurMontant_.clear();
}

void TTableauxIFC::echange(int32_t i, int32_t j)
{
    std::swap((*this)[i], (*this)[j]);
}

void TTableauxIFC::reordonne(const std::vector<int32_t>& ordre)
{
    // Touching the entries first grows the table to the highest index named, so that nothing is
    // reallocated during the moves below.
    for (int32_t ancien : ordre)
        (void)(*this)[ancien];
    // A permutation of 1 to ordre.size() is applied in place, along its
    // cycles: no second table (its pages would be touched for the first time).
    if (std::optional<std::vector<size_t>> place = placesDeOrdre(ordre)) {
        // With the order {3, 1, 2}, the old entry 3 comes first, then 1, then 2.
        permuteEnPlace(entrees_, *place);
        return;
    }
    // Otherwise each entry moved once, into a new table that then takes the
    // place of the old one (the entries past the order follow as they are).
    EntreesIFC tries;
    tries.reserve(std::max(entrees_.size(), ordre.size()));
    for (int32_t ancien : ordre)
        tries.push_back(std::move((*this)[ancien]));
    // An order of 3 in a table of 5 leaves entries 4 and 5 in their places.
    for (size_t k = tries.size(); k < entrees_.size(); ++k)
        tries.push_back(std::move(entrees_[k]));
    entrees_.swap(tries);
}

RegleIFC& TReglesIFC::operator[](int32_t i)
{
    return element(regles_, i, horsLimites_);
}

const RegleIFC& TReglesIFC::operator[](int32_t i) const
{
    return element(regles_, i, vide_);
}

void TReglesIFC::clear()
{
    std::vector<RegleIFC>().swap(regles_);
}

void TReglesIFC::retire(int32_t premier, int32_t dernier)
{
    // The bounds are cut to the rows held: with 10 rows, 8 to 15 removes 8 to 10, and a range
    // wholly outside removes nothing.
    if (premier < 1)
        premier = 1;
    if (dernier > static_cast<int32_t>(regles_.size()))
        dernier = static_cast<int32_t>(regles_.size());
    if (premier > dernier)
        return;
    // erase excludes its end, so the 1-based dernier serves unchanged while premier is lowered by
    // 1.
    regles_.erase(regles_.begin() + (premier - 1), regles_.begin() + dernier);
}

void TReglesIFC::echange(int32_t i, int32_t j)
{
    std::swap((*this)[i], (*this)[j]);
}

double TResultatIndemnite::ancienneteCategories() const
{
    return AncienneteCategorie[1].valeur() + AncienneteCategorie[2].valeur() + AncienneteCategorie[3].valeur();
}

void AlloueTablesSolutionIFC()
{
    // Starting from a new object also sets Horizon and the single amounts back to zero, not only
    // the tables.
    SolutionsIFC = TSolutionsIFC{};
    SolutionsIFC.Echeances.assign(kAnneesSolutionIFC, 0.0f);
    SolutionsIFC.Primes.assign(kAnneesSolutionIFC, 0.0f);
    SolutionsIFC.Fonds.assign(kAnneesSolutionIFC + 1, 0.0f);
    SolutionsIFC.LignesSolutions.assign(kAnneesSolutionIFC, {});
}

void LibereTablesSolutionIFC()
{
    SolutionsIFC = TSolutionsIFC{};
}

void AlloueTableauxIFC()
{
    TableauxIFC.clear();
    NbSalariesIFC = 0;
    ReglesIFC.clear();
    NbReglesIFC = 0;
    // The name of the loaded agreement goes with its rows; if it stayed, the agreement would pass
    // for loaded while the table is empty.
    ConventionChargee.clear();
    LibelleConventionChargee.clear();
    AnciennetesEtendues = false;
}

void LibereTableauxIFC()
{
    TableauxIFC.clear();
    NbSalariesIFC = 0;
    ReglesIFC.clear();
    NbReglesIFC = 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The places of an order of rows: ordre[k] names the former row (from 1) that
// becomes row k + 1; gives each former index its new index, or nothing when
// `ordre` is not a permutation of 1 to ordre.size().
inline std::optional<std::vector<size_t>> placesDeOrdre(const std::vector<int32_t>& ordre)
{
    const size_t n = ordre.size();
    std::vector<size_t> place(n, n);
    for (size_t k = 0; k < n; ++k) {
        const size_t ancien = static_cast<size_t>(ordre[k]) - 1;
        if (ordre[k] < 1 || ancien >= n || place[ancien] != n)
            return std::nullopt;
        place[ancien] = k;
    }
    return place;
}

// Moves element i of `v` to index place[i], for i below place.size(), along
// the permutation's cycles: no second copy of the elements. `place` must be a
// permutation of 0 to place.size() - 1; it is left as the identity.
template <class Elements>
void permuteEnPlace(Elements& v, std::vector<size_t>& place)
{
    for (size_t i = 0; i < place.size(); ++i)
        while (place[i] != i) {
            const size_t j = place[i];
            std::swap(v[i], v[j]);
            std::swap(place[i], place[j]);
        }
}

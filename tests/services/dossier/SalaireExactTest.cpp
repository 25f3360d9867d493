#include "services/dossier/SalaireExact.h"

#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The salary is read back to the cent at any amount the card or a file
// gives, where a 4-byte real alone drifts past 131 072; a row whose real was
// written elsewhere (an installation that does not keep the cents, which
// leaves field 83 as it was) reads its real.
TEST(SalaireExact, TheCentsKeptBesideTheRealAreReadWhileTheyAreItsAmount)
{
    struct Cas {
        const char* nom;
        double ecrit;
        std::function<void()> ensuite;
        double lu;
    };
    const Cas cas[] = {
        {"whole amount", 30000, {}, 30000},
        {"cents past 131 072", 250000.01, {}, 250000.01},
        {"cents below", 199999.99, {}, 199999.99},
        {"largest the card takes", 99999999.99, {}, 99999999.99},
        {"zero", 0, {}, 0},
        {"more than two decimals: to the cent", 48000.374, {}, 48000.37},
        {"real changed where cents are not kept", 250000.01, [] { CLISOC.setReal(clisoc::Salaire, 260000.5); }, 260000.5},
        {"row without cents", 250000.01, [] { CLISOC.setText(kChampSalaireCentimes, ""); },
         static_cast<float>(250000.01)},
        {"cents that are no number", 250000.01, [] { CLISOC.setText(kChampSalaireCentimes, "25000001x"); },
         static_cast<float>(250000.01)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CLISOC.clear();
        FixeSalaire(CLISOC, c.ecrit);
        // The real holds the amount as ever: other installations read it.
        EXPECT_EQ(CLISOC.real(clisoc::Salaire), static_cast<float>(std::round(c.ecrit * 100) / 100));
        if (c.ensuite)
            c.ensuite();
        EXPECT_DOUBLE_EQ(SalaireExact(CLISOC), c.lu);
    }
    // 250 000,01 alone in the real comes back other.
    CLISOC.clear();
    CLISOC.setReal(clisoc::Salaire, 250000.01);
    EXPECT_NE(SalaireExact(CLISOC), 250000.01);
}

} // namespace

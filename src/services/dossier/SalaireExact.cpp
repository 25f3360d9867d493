/*
 * Keeps a salary exact to the cent by storing it twice, as a real and as a text of cents, and
 * trusts the text on reading only while both agree.
 */
#include "services/dossier/SalaireExact.h"

#include "platform/text/Nombres.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Beyond what any window or file gives (99 999 999,99), and well inside
// what a 64-bit integer and a double keep to the cent.
constexpr double kCentimesMax = 1e15;

std::optional<int64_t> centimes(std::string texte)
{
    while (!texte.empty() && texte.back() == ' ')
        texte.pop_back();
    const bool negatif = !texte.empty() && texte[0] == '-';
    const std::string_view chiffres = std::string_view(texte).substr(negatif ? 1 : 0);
    // Fifteen digits stay below kCentimesMax, the limit FixeSalaire writes under.
    if (chiffres.size() > 15)
        return std::nullopt;
    const std::optional<int64_t> n = EntierDeChiffres(chiffres);
    if (!n)
        return std::nullopt;
    return negatif ? -*n : *n;
}

} // namespace

double SalaireExact(const RecordBuffer& personne)
{
    const double reel = personne.real(clisoc::Salaire);
    const std::optional<int64_t> c = centimes(personne.text(kChampSalaireCentimes));
    if (!c)
        return reel;
    const double exact = static_cast<double>(*c) / 100;
    // Compared at 4-byte precision: 25000001 cents and a stored 250000.015625 round to the same
    // float, so 250000.01 is returned. A real changed alone no longer matches and wins.
    return static_cast<float>(exact) == static_cast<float>(reel) ? exact : reel;
}

void FixeSalaire(RecordBuffer& personne, double salaire)
{
    const double c = std::round(salaire * 100);
    // Without a usable amount in cents the text is emptied, so no older amount stays beside the
    // new real.
    if (!std::isfinite(c) || std::fabs(c) >= kCentimesMax) {
        personne.setReal(clisoc::Salaire, salaire);
        personne.setText(kChampSalaireCentimes, "");
        return;
    }
    personne.setReal(clisoc::Salaire, c / 100);
    personne.setText(kChampSalaireCentimes, std::to_string(static_cast<int64_t>(c)));
}

#include "services/ParamDTA.h"
#include "services/ParamDTA_p.h"

#include "services/Conversions.h"
#include "services/Encodage.h"
#include "services/WinDev.h"

#include <thread>

namespace {

struct LockWait {
    std::chrono::milliseconds pause{100};
    std::chrono::milliseconds total{10000};
};

LockWait& lockWait()
{
    static LockWait wait;
    return wait;
}

ParamDTASearch& searchOverride()
{
    static ParamDTASearch search;
    return search;
}

bool isBlank(char32_t c)
{
    return c == U' ' || c == 0xFF;
}

// Until the table engine lands, "PARAMDTA" has no row.
LigneParamDTA chercheParamDTABloque(const std::string& valeur)
{
    return {};
}

} // namespace

void setParamDTASearch(ParamDTASearch search)
{
    searchOverride() = std::move(search);
}

void setParamDTALockWait(std::chrono::milliseconds pause, std::chrono::milliseconds total)
{
    lockWait() = {pause, total};
}

// Trimmed on both sides, runs of inner blanks reduced to one.
static std::string reduitBlancs(const std::string& texte)
{
    const std::u32string points = VersCodePoints(texte);
    std::u32string out;
    for (char32_t c : points) {
        if (isBlank(c)) {
            if (!out.empty() && out.back() != U' ')
                out += U' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == U' ')
        out.pop_back();
    return DepuisCodePoints(out);
}

std::string cleRechercheParamDTA(const std::string& cle)
{
    return reduitBlancs(MajusculeSansAccent(cle));
}

void LitListeParamDTA(const std::string& cle, TTableParam& table)
{
    VideTableParam(table);
    const std::string valeur = cleRechercheParamDTA(cle);
    const ParamDTASearch& search = searchOverride();
    const auto deadline = std::chrono::steady_clock::now() + lockWait().total;
    LigneParamDTA ligne = search ? search(valeur) : chercheParamDTABloque(valeur);
    while (ligne.etat == RechercheParamDTA::BloqueeAilleurs) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ExecuteWinDev("ERREUR,Le paramètre " + valeur
                + " est bloqué par un autre poste, lecture momentanément impossible.");
            return;
        }
        std::this_thread::sleep_for(lockWait().pause);
        ligne = search ? search(valeur) : chercheParamDTABloque(valeur);
    }
    if (ligne.etat == RechercheParamDTA::Trouvee && reduitBlancs(ligne.cle) == valeur)
        DecoupeListe(CoupeCaracteres(ligne.valeurs, 80), table);
}

/*
 * Reads a value list from a table row that other stations may hold locked. LitListeParamDTA
 * normalises the key, repeats the search until the row is free or the time is up, then splits the
 * list into the caller's table. The search and the wait times are process-wide settings that the
 * two setters replace.
 */
#include "services/ParamDTA.h"
#include "services/ParamDTA_p.h"

#include "platform/text/Encodage.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <thread>

namespace {

struct LockWait {
    std::chrono::milliseconds pause{100};
    std::chrono::milliseconds total{10000};
};

// Built on first use, so the setters work whenever they are called.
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

// The table engine's locked search of "PARAMDTA" by "CLEPARAM".
LigneParamDTA chercheParamDTABloque(const std::string& valeur)
{
    HLitRechercheBloque("PARAMDTA", "CLEPARAM", valeur);
    // The lock is tested first, so a held row is reported as such and tried again, not taken for
    // absent.
    if (HDejaBloque())
        return {RechercheParamDTA::BloqueeAilleurs, {}, {}};
    if (HEnDehors())
        return {};
    return {RechercheParamDTA::Trouvee, PARAMDTA.text(paramdta::CLEPARAM), PARAMDTA.text(paramdta::VALEUR)};
}

LigneParamDTA cherche(const std::string& valeur)
{
    const ParamDTASearch& search = searchOverride();
    return search ? search(valeur) : chercheParamDTABloque(valeur);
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

std::string cleRechercheParamDTA(const std::string& cle)
{
    return NettoieChaine(MajusculeSansAccent(cle), 3);
}

void LitListeParamDTA(const std::string& cle, TTableParam& table)
{
    VideTableParam(table);
    const std::string valeur = cleRechercheParamDTA(cle);
    // Another station holding the row is waited for, but not forever.
    const auto deadline = std::chrono::steady_clock::now() + lockWait().total;
    LigneParamDTA ligne = cherche(valeur);
    while (ligne.etat == RechercheParamDTA::BloqueeAilleurs) {
        // Checked after a search, so at least one try is made even with a total of zero. With the
        // defaults, 100 ms pauses fill 10 seconds, about 100 tries at most. The table, emptied at
        // the start, stays empty on this exit.
        if (std::chrono::steady_clock::now() >= deadline) {
            ExecuteWinDev("ERREUR,Le paramètre " + valeur
                          + " est bloqué par un autre poste, lecture momentanément impossible.");
            return;
        }
        std::this_thread::sleep_for(lockWait().pause);
        ligne = cherche(valeur);
    }
    // The search may stop on a following key: only the key asked counts.
    if (ligne.etat == RechercheParamDTA::Trouvee && NettoieChaine(ligne.cle, 3) == valeur)
        DecoupeListe(CoupeCaracteres(ligne.valeurs, 80), table);
}

#pragma once

// The exit status of a benchmark.

namespace generateur {

// Its folder is refused (DossierBanc), or a size it cannot run: nothing made.
inline constexpr int kDossierRefuse = 64;

// It ran: 1 when a check fails, 2 when the checks pass but a goal is not
// met, 0 when all are.
inline int statutBanc(bool verifications, bool buts)
{
    return !verifications ? 1 : buts ? 0
                                     : 2;
}

} // namespace generateur

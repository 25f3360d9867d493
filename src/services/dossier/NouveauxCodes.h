#pragma once

#include <cstdint>
#include <string>

// New company and person codes.

// The next company code of the adviser `conseiller` (2 characters): the
// adviser's number followed by a 6-digit sequence, one above the adviser's
// counter (UTILISAT field 24, or the "NUMSOC" parameter row when the counter
// is empty). When that code is taken, or the sequence would be 1, every
// company is scanned and the sequence becomes 10 above the highest in use.
// The counter is written back each time. The SOCIETE buffer and position are
// kept.
void NouveauCodeSociete(const std::string& conseiller, std::string& code);

// The next person code of company `societe` (the company code's first two
// characters, 6 digits one above the highest in use in the company, and "1"),
// followed in `cle` by the company code: 17 characters. The CLISOC buffer and
// position are kept.
void NouveauCodeClient(const std::string& societe, std::string& cle);
// That key when the highest person number in use is `plusHaut`, for a run of
// additions that keeps the highest number itself.
std::string CleClientApres(const std::string& societe, int32_t plusHaut);

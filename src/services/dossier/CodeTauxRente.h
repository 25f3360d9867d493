#pragma once

#include <cstdint>

// The annuity rate code in its current numbering: 2, 3 and 4 give 6, 5 stays
// 5, 6 gives 4, 7 gives 3, 8 gives 2. A code of 0 or less, any other code, or
// a code already converted comes back unchanged.
int32_t ConvertitCodeTaux(int32_t code, bool dejaConverti);

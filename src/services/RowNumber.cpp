/*
 * Writes a row number zero-filled to a given width, with one leading zero when it is longer.
 */
#include "services/RowNumber.h"

#include <cassert>

std::string rowNumber(int32_t row, int width)
{
    assert(row >= 0 && width >= 1 && width <= 9);
    const std::string digits = std::to_string(row < 0 ? 0 : row);
    if (digits.size() > static_cast<size_t>(width))
        return "0" + digits;
    return std::string(width - digits.size(), '0') + digits;
}

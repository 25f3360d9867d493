#pragma once

#include <cstdint>
#include <string>

// The row number that ends the name of a value in the report value store
// ("IFCPLCOL1" + "001").
//
// A row that fits in `width` digits is written on exactly that width, zero
// filled ("001" to "999" for width 3). A larger row is written with one zero
// in front of its digits (row 1000 as "01000", row 10000 as "010000"), so on at
// least two digits more than the width. The first form never starts with a
// zero above its own width and the second always does: the names of two rows
// of one column differ, and a column name extended by digits not starting
// with "0" ("IFCPLCOL1", "IFCPLCOL11") never yields the name of another
// column's row ("IFCPLCOL1" + "01100" against "IFCPLCOL11" + "100").
//
// `row` is at least 0; `width` is 1 to 9.
std::string rowNumber(int32_t row, int width = 3);

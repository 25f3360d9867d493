/*
 * Checks the text form of a row number when it is appended to a column name: padded to the width
 * while it fits, and given one leading zero once it is too wide.
 */
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(RowNumber, WritesTheWidthThenOneLeadingZero)
{
    struct Case {
        const char* name;
        int32_t row;
        int width;
        const char* text;
    };
    // 999 fits width 3 and stays as it is, while 1000 does not and becomes "01000".
    const Case cases[] = {
        {"first row", 1, 3, "001"},
        {"zero", 0, 3, "000"},
        {"last that fits", 999, 3, "999"},
        {"first too wide", 1000, 3, "01000"},
        {"wide", 1100, 3, "01100"},
        {"five digits", 10000, 3, "010000"},
        {"four-digit width", 1, 4, "0001"},
        {"four-digit width, last that fits", 9999, 4, "9999"},
        // Two digits more than the width, as for width 3.
        {"four-digit width, too wide", 10000, 4, "010000"},
        {"largest row", 2147483647, 3, "02147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowNumber(c.row, c.width), c.text);
    }
}

// Column names of one report end in digits ("IFCPLCOL1" to "IFCPLCOL11");
// every (column, row) pair must give its own name.
TEST(RowNumber, NamesOfDifferentCellsNeverMeet)
{
    for (int width : {3, 4}) {
        SCOPED_TRACE(width);
        std::set<std::string> names;
        size_t cells = 0;
        for (int column = 1; column <= 12; ++column) {
            const std::string base = "IFCPLCOL" + std::to_string(column);
            for (int32_t row = 1; row <= 11000; ++row) {
                names.insert(base + rowNumber(row, width));
                ++cells;
            }
            // Two six-digit rows extend the check beyond the 11000 consecutive ones.
            names.insert(base + rowNumber(100000, width));
            names.insert(base + rowNumber(110000, width));
            cells += 2;
        }
        // A set drops duplicates, so a size below the number of cells means two cells shared a
        // name.
        EXPECT_EQ(names.size(), cells);
    }
    // Without the leading zero both names would read "IFCPLCOL11100".
    EXPECT_NE("IFCPLCOL1" + rowNumber(1100), "IFCPLCOL11" + rowNumber(100));
}

} // namespace

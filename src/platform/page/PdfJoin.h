#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::page {

// Joins PDF documents written by QPdfWriter into one: the pages of each part
// in order under one page tree, the first part's document information and
// catalog, every other object of each part renumbered. Only the plain layout
// QPdfWriter writes is read (numbered objects delimited by one classic
// cross-reference table, streams by their length, a flat page tree, no
// encryption); anything else is refused with a message and `out` is left
// empty. `pageCount` receives the number of pages joined.
bool joinPdf(const std::vector<std::string_view>& parts, std::string& out, int& pageCount, std::string& error);

} // namespace platform::page

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::page {

// Where a joined document goes, piece after piece; false stops the writing.
using PdfWrite = std::function<bool(std::string_view bytes)>;

// Joins PDF documents written by QPdfWriter into one: the pages of each part
// in order under one page tree, the first part's document information and
// catalog, every other object of each part renumbered, an image the same as
// one already taken (same dictionary and data) taken once. Only the plain layout
// QPdfWriter writes is read (numbered objects delimited by one classic
// cross-reference table, streams by their length, a flat page tree, no
// encryption); every part is read whole first, and anything else is refused
// with a message before a byte is written. `pageCount` receives the number of
// pages joined.
bool joinPdf(const std::vector<std::string_view>& parts, const PdfWrite& write, int& pageCount, std::string& error);

} // namespace platform::page

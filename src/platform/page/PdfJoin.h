#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform::page {

// Joins PDF files into `target`: the pages of each part in order under one
// page tree, the first part's document information and catalog, what the
// pages use copied along, streams as they are (not decoded), an image the
// same as one already written (dictionary and data) drawn from that one, so
// that a picture every part embeds is held once. The font subsets of the
// parts after the first get subset tags of their own, so that no two
// subsets share a name. The parts are copied one after the other, each
// object written out as soon as it is reached: the memory the join takes
// grows with the pages of one part, not with the document's. A part qpdf
// cannot read as it stands (nothing is repaired) stops the join before the
// file is touched. False with a message naming the part or the file; a file
// not written to the end is removed. `pageCount` receives the pages joined.
//
// It writes the file itself (objects, cross-reference table, trailer)
// because qpdf's writer holds every object of the document (the join
// below). The 8 parts of a study of 6,345 pages: 0.4-0.9 s and 10 MB here,
// 1.3-2.1 s and 88 MB by qpdf's writer; of 62,419 pages: 6 s and 46 MB
// against 23 s and 600 MB.
bool joinPdfFiles(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& target,
                  int& pageCount, std::string& error);

// The same join made by qpdf's writer from one document that holds every
// page of every part: its memory grows with the pages. The reference the
// join above is checked against.
bool joinPdfFilesInOneDocument(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& target,
                               int& pageCount, std::string& error);

// The pages of a PDF file read back with qpdf; -1 when it cannot be read.
int pdfPageCount(const std::filesystem::path& file);

} // namespace platform::page

#pragma once

#include "platform/page/PageTypes.h"

#include <filesystem>
#include <string>
#include <vector>

#include <QDateTime>
#include <QImage>

class QPainter;
class QPrinter;

namespace platform::page {

// Draws one recorded page; positions are converted from millimetres with
// pxPerMm, fonts take their point size from the painter's device, whose
// resolution must be pxPerMm * 25.4. Page-count marks become pageCount.
void paintPage(QPainter& painter, const RecordedPage& page, double pxPerMm, int pageCount);

// One page as an image at dpi (white background).
QImage renderPage(const PageSource& document, int index, double dpi);

// The given pages (indexes from 0; empty: all pages) to a PDF file, each page
// at its own size. The file is replaced whole or not at all
// (platform::remplaceFichier): a save that fails or is killed leaves the
// file that was there. False with a message naming the file's folder when
// the file cannot be written;
// `dansTemporaire`, when given, then tells whether the temporary folder was
// at fault (a slice could not be written there: the message names it) rather
// than the file's. `created`, when valid, is the creation date the file
// carries (the system clock's otherwise).
bool writePdf(const PageSource& document, const std::filesystem::path& file, std::string& error,
              const std::vector<int>& pages = {}, const QDateTime& created = {}, bool* dansTemporaire = nullptr);

// writePdf with the pages cut into `slices` runs of pages in order, each
// written by its own thread into a temporary file, and the files joined
// (writePdf takes one slice per processor, at most 8, none under 50 pages;
// one slice is a single writer). Page-count marks still count the whole
// document.
bool writePdfInSlices(const PageSource& document, const std::filesystem::path& file, std::string& error,
                      const std::vector<int>& pages, int slices, const QDateTime& created = {},
                      bool* dansTemporaire = nullptr);

// The given pages on a printer.
bool printPages(const PageSource& document, QPrinter& printer, std::string& error,
                const std::vector<int>& pages = {});

} // namespace platform::page

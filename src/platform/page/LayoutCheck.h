#pragma once

#include "platform/page/PageTypes.h"

#include <string>
#include <vector>

#include <QRectF>

namespace platform::page {

// The box an op covers on its page, in mm: a text from its font's ascent to
// its descent and over its measured width, a line over its two ends, a
// rectangle or picture over its rectangle.
QRectF opBoundsMm(const PageOp& op);

// A drawn op that a reader finds out of place.
struct LayoutFault {
    enum class Kind { OverFooter, // within the height of the page's footer
                      NearFooter, // less than kLeastFooterGapPt above it
                      OffPage, // past an edge of the page
                      TinyText, // outside a table cell, under kSmallestTextPt
                      HeadingLast, // a heading with nothing under it on its page
                      LegendApart, // a legend with no chart above it on its page
                      TextOverText, // a text over another text
                      TextInPicture, // a text inside a picture's box
                      LoneWords, // a chapter page whose body holds one or two words
                      CellsOverlap }; // a table cell's text over another's on its line
    int page = 0; // from 1
    Kind kind = Kind::OverFooter;
    QRectF boundsMm;
    std::string what; // "texte « ... »", "trait", "cadre", "image"
};

// No text style asks for a smaller size; a table cell may (its row's code
// sets it, or its text is narrowed to the table's width).
inline constexpr double kSmallestTextPt = 5;
// A reader sees a line closer than this to the footer as touching it.
inline constexpr double kLeastFooterGapPt = 6;

// The faults of one page: every op but the footer's own texts that reaches
// into the footer band (from the top of the footer's highest text to the
// bottom of its lowest, across the page) or ends less than
// kLeastFooterGapPt above it, and every op that leaves the page. A page
// without footer text has no band. Overlaps of less than a twentieth of a
// millimetre are not faults (rules drawn along an edge).
// Then, among the texts that are not blank: one outside a table cell
// smaller than kSmallestTextPt; a text whose inked part covers a quarter of
// another's, or lies a quarter inside a picture (the two cells of one table
// line are cellOverlaps' concern); a heading in the lower half of its page
// that is the last thing on it (no other text or picture starts lower: what
// it heads went to the next page); a legend, text or picture, that no chart
// starts above (its chart is on another page); on a page with a title band,
// a body of one or two words and nothing else (the end of a paragraph or a
// list carried alone onto the page).
std::vector<LayoutFault> layoutFaults(const RecordedPage& page, int pageNumber);
// The faults of every page in order.
std::vector<LayoutFault> layoutFaults(const RecordedDocument& document);

// The table cells whose text runs over the text of another cell on its line
// (the fault names the one to the right). Apart from layoutFaults: a
// placeholder value wider than its column is no fault of the layout.
std::vector<LayoutFault> cellOverlaps(const RecordedPage& page, int pageNumber);
std::vector<LayoutFault> cellOverlaps(const RecordedDocument& document);

// One line a fault: "page 17 : texte « 95 » sur le pied de page (y 278.1-281.9)".
std::string describeFaults(const std::vector<LayoutFault>& faults);

} // namespace platform::page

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
                      OffPage }; // past an edge of the page
    int page = 0; // from 1
    Kind kind = Kind::OverFooter;
    QRectF boundsMm;
    std::string what; // "texte « ... »", "trait", "cadre", "image"
};

// The faults of one page: every op but the footer's own texts that reaches
// into the footer band (from the top of the footer's highest text to the
// bottom of its lowest, across the page), and every op that leaves the
// page. A page without footer text has no band. Overlaps of less than a
// twentieth of a millimetre are not faults (rules drawn along an edge).
std::vector<LayoutFault> layoutFaults(const RecordedPage& page, int pageNumber);
// The faults of every page in order.
std::vector<LayoutFault> layoutFaults(const RecordedDocument& document);

// One line a fault: "page 17 : texte « 95 » sur le pied de page (y 278.1-281.9)".
std::string describeFaults(const std::vector<LayoutFault>& faults);

} // namespace platform::page

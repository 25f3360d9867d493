#pragma once

#include "print/ReportFrame.h"

// "IWIMPRECMED": the long-service medal liability: the formula, one
// landscape table per staff category with its totals, and the summary of the
// categories when more than one printed.
class TIMPRECAPMED : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitrePassifMedailles();
    // The chapter after its opening, shared with the IFC study report
    // (`etude`: its widths and its 2015-style rows).
    static void ecritPassifMedailles(Timp_rtf_document& document, class Tsimpression& impression, bool etude);

protected:
    Settings settings() override;
};

#pragma once

#include "print/ReportFrame.h"

// "IWIMPRECMED": the long-service medal liability: the formula, one
// landscape table per staff category with its totals, and the summary of the
// categories when more than one printed.
class TIMPRECAPMED : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitrePassifMedailles();

protected:
    Settings settings() override;
};

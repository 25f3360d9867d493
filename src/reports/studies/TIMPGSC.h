#pragma once

#include "print/ReportFrame.h"

// "IWPGSC": the job-loss insurance of company heads, one portrait chapter of
// stored lines and two label : value tables.
class TIMPGSC : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreGSC();

protected:
    Settings settings() override;
};

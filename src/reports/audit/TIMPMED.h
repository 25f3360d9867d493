#pragma once

#include "print/ReportFrame.h"

// "IWIMPMED": the company's long-service medal parameters, for each medal
// the years of service and the gratification (months of salary, else an
// amount); a medal with neither is left out.
class TIMPMED : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreGratifications();

protected:
    Settings settings() override;
};

#pragma once

#include "print/ReportFrame.h"

// "IWIMPCOMPLE": the IFC complement list of the company's employees
// (category, years, seniority, executive and article-36 dates), one table.
class TIMPCOMPL : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreIFCComplement();

protected:
    Settings settings() override;
};

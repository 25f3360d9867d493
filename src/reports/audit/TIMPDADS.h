#pragma once

#include "print/ReportFrame.h"

// "IWIMPDADS": the employee list of the staff menu's window (family
// situation, children, birth and entry dates, category, salary, growth),
// one table; dates and salary reformatted for print.
class TIMPDADS : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreComplementDADS();

protected:
    Settings settings() override;
};

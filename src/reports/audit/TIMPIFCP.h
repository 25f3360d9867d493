#pragma once

#include "print/ReportFrame.h"

// "IWIMPIFCP": the IFC of each employee of the ticked categories, one
// landscape table of eleven columns with the totals of the four amount
// columns; a red line marks figures computed on a dismissal indemnity.
class TIMPIFCP : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreIFC();

protected:
    Settings settings() override;
};

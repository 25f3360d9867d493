#pragma once

#include "print/ReportFrame.h"

// "IWIMPIFCP": the IFC of each employee of the ticked categories, one
// landscape table with the totals of its four amount columns: the detailed
// layout's eleven columns, or, when "IFCPSYNTHESE" is "O", the short
// layout's eight (its age, year, probable and corrected indemnity); a red
// line marks figures computed on a dismissal indemnity.
class TIMPIFCP : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreIFC();

protected:
    Settings settings() override;
};

#pragma once

#include "print/ReportFrame.h"

// "IWIMPMORT": the mortality table of one sex, pairs of age and survivors
// three to a line, one portrait page with a paragraph and a table.
class TIMPMORT : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreTableMortalite();

protected:
    Settings settings() override;
};

#pragma once

#include "print/ReportFrame.h"

// "IWPMRGDISPO": the margins left for provident and retirement contributions
// under the former rules, tax and social sides; one chapter. Rows of the
// first table are numbered with four digits: 0001 to 0003 its heading,
// 0004 to "MRGDLG3NB" + 1 its body, "MRGDLG3NB" + 2 its totals.
class TIMPMRGDISPO : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreMarges();

protected:
    Settings settings() override;
};

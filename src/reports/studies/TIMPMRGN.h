#pragma once

#include "print/ReportFrame.h"

// "IWPIMPMRGN": the available margins of one named employee, small label and
// amount tables ("MRGNNBTAB" of them), tables 1 and 2 and tables 4 and 5 side
// by side, a band in the theme's colour after table 3; one chapter.
class TIMPMRGN : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreMargesNominatives();

protected:
    Settings settings() override;
};

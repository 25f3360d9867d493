#pragma once

#include "print/ReportFrame.h"

// "IWIMPTURN": the staff-turnover percentages by age band for each staff
// category, one portrait page with a paragraph and a table.
class TIMPTURN : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreTurnOver();

protected:
    Settings settings() override;
};

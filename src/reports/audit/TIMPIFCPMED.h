#pragma once

#include "print/ReportFrame.h"

// "IWIMPIFCMED": the social liability employee by employee, the IFC and the
// four medals with their total, and the totals line.
class TIMPIFCPMED : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreRecapitulatifPassif();

protected:
    Settings settings() override;
};

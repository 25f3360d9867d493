#pragma once

#include "print/ReportFrame.h"

#include <string>
#include <vector>

// "IWPIFC2": the end-of-career indemnities, forecasts and funding. The
// company's commitment per staff category with its chart, then the funding
// plan (periodic premium, single premium, both) with its table and chart.
class TIMPIFC2 : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void ChapitreEngagement();
    void ChapitrePlanFinancement();

    // The chart descriptors, as handed to the chart builder.
    static std::vector<std::string> descripteurEngagement();
    static std::vector<std::string> descripteurFinancement();

protected:
    Settings settings() override;

private:
    // Builds the chart, goes to a new page when the position is past 150 mm,
    // draws it centred and moves down `lignesApres` lines. A chart that cannot
    // be built draws nothing.
    void dessineGraphe(class Tsimpression& impression, const std::vector<std::string>& descripteur,
                       int lignesApres);
};

#pragma once

#include "print/ReportFrame.h"

// "IWIMPIFCMED": the social liability employee by employee, the IFC and the
// four medals with their total, and the totals line.
class TIMPIFCPMED : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreRecapitulatifPassif();
    // The chapter after its opening, shared with the study report; with
    // `ligneVide2015` an empty header row more under the 2015 styles.
    static void ecritRecapitulatif(Timp_rtf_document& document, class Tsimpression& impression, bool ligneVide2015);

protected:
    Settings settings() override;
};

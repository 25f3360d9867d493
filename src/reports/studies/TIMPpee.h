#pragma once

#include "print/ReportFrame.h"

// "IWPEE": a participant's company savings plan year by year. Item 3 alone
// drives it: the divider on a portrait page, then the one chapter on a
// landscape page; with item 3 not "O" nothing at all is printed. No page is
// started after the chapter: the next document's own page sets its
// orientation.
class TIMPpee : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreEvolutionPlan();

protected:
    Settings settings() override;

private:
    void intercalairePEE();
};

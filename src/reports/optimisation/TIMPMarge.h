#pragma once

#include "print/ReportFrame.h"

// "IWPMARGETNS": the margins a self-employed manager still has for deductible
// retirement, provident and job-loss contributions: his pay and contributions,
// a synthesis of the existing situation (and of the simulated one when
// "SIMUL" is "O") and the deduction limits; one chapter.
class TIMPMarge : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreMarges();

protected:
    Settings settings() override;
};

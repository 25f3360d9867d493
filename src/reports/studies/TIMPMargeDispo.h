#pragma once

#include "print/ReportFrame.h"

// "IWIMPMRGDISP": the margins still available per person within the tax and
// the social-charges limits; one chapter, one table row a person.
class TIMPMargeDispo : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreMarges();

protected:
    Settings settings() override;
};

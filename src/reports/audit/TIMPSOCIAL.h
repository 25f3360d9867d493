#pragma once

#include "print/ReportFrame.h"

// "IWPSOCIAL": the divider page "LE SOCIAL" before the social chapters of a
// full social audit; the page is the report's only chapter (item 3).
class TIMPSOCIAL : public ReportFrame {
public:
    using ReportFrame::Intercalaire;
    using ReportFrame::ReportFrame;
    void Intercalaire();

protected:
    Settings settings() override;
};

#pragma once

#include "print/ReportFrame.h"

#include <string>

// "IWPIMRETG": the estimated retirement pensions of one staff category
// ("TYPESAL"), by scheme, the article 83 plan in detail, and the same
// pensions with the recommended plan.
class TIMPRETG : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreRetraiteEstimee();
    void ChapitreArticle83();
    void ChapitreRetraiteSimulee();

protected:
    Settings settings() override;

private:
    void tableauRetraites(Tsimpression& impression, const std::string& prefixe, const std::string& colonne5);
};

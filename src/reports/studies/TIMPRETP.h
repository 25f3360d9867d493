#pragma once

#include "print/ReportFrame.h"

#include <string>

// "IWPIMRETP": the estimated retirement of one person. "TYPEIMP" chooses the
// divider and the chapters: "TOUT" the existing schemes (item 4), the
// Article 83 simulation (item 5) and the simulated schemes (item 6);
// "RETEXI", "RETA83" or "RETSIM" one of them under item 4; any other word
// prints nothing. An empty selection reads the stored one ("IWCODE"); the
// selection goes through the frame's memory.
class TIMPRETP : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void Imprimer(const std::string& selection) override;

    void ChapitreExistant();
    void ChapitreArticle83();
    void ChapitreSimule();

    std::string TypeImpression; // "TYPEIMP", read at the start of each print run

protected:
    Settings settings() override;

private:
    struct Pensions;
    void chapitrePensions(const Pensions& p);
};

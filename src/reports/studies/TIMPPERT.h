#pragma once

#include "print/ReportFrame.h"

#include <string>

// "IWPIMPPERT": the business interruption study. The operating loss (item 4)
// and one key-man chapter per key person (item 5 of the request for all).
// An item selects unless it is "N", so an empty selection prints
// everything; an empty selection is the request's own, and later renderings
// go through the frame's memory, where each key person has an item of its
// own (item 4 + its number): unticking one person's pages in the preview
// leaves the others printed.
class TIMPPERT : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void Imprimer(const std::string& selection) override;

    void ChapitreDommage();
    // `personne`: the person's number in 4 digits.
    void ChapitreHommeCle(const std::string& personne, int numero);

protected:
    Settings settings() override;

private:
    int nombrePersonnes();
};

#pragma once

#include "print/ReportFrame.h"

#include <string>

// "IWPIMPREMU": a person's remuneration and charges, one portrait chapter
// whose table (titles, labels, amounts, total) is all stored values. Given an
// empty selection it prints the one stored under "IWCODE".
class TIMPREMU : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreRemunerationCharges();

    // The letters of a stored "REUTITRE" that the first cell's style takes
    // (G, I, S, N, upper-cased): nothing else can reach the row definition.
    static std::string styleTitre(const std::string& titre);

protected:
    Settings settings() override;
};

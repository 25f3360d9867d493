#pragma once

#include "print/ReportFrame.h"

#include <string>

class Tsimpression;

// "IWIMPPREVG": the collective provident cover of one staff category,
// existing or simulated ("PREVGTITRE1" tells them apart). The death rates
// (item 4), the incapacity rates (item 5), the death guarantees (item 6) and
// the incapacity guarantees (item 7), each only when its values are present;
// the divider lists the chapters that print. The selection goes through the
// frame's memory.
class TIMPPREVG : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void Imprimer(const std::string& selection) override;

    void ChapitreTauxDeces();
    void ChapitreTauxIncapacite();
    void ChapitreGarantiesDeces();
    void ChapitreGarantiesIncapacite();

protected:
    Settings settings() override;

private:
    // Title, outline entry and introducing sentence of a chapter.
    void ouvre(Tsimpression& impression, const std::string& titre, const std::string& entree, const char* suffixe,
               const char* phrase);
};

#pragma once

#include "print/ReportFrame.h"

#include <string>

// "IWPIMPCCA": the transformation of the partners' current accounts into a
// loan backed by life insurance. The company's situation (item 4) and the
// partner's (item 5), each breaking the page once with its title reprinted.
// The selection goes through the frame's memory.
class TIMPCCA : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void Imprimer(const std::string& selection) override;

    void ChapitreSituationEntreprise();
    void ChapitreSituationAssocie();

protected:
    Settings settings() override;
};

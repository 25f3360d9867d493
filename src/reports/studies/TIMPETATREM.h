#pragma once

#include "print/ReportFrame.h"

#include <string>

// "IWPETATREM": the remuneration statement of a self-employed manager, one
// portrait chapter. "TYPE" "SIMTNS" (exactly) gives the simulation variant:
// its title, the simulation's label as subtitle and no social regime row.
class TIMPETATREM : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreEtatRemuneration();

    std::string TypeEtat; // "TYPE", read at the start of each print run

protected:
    Settings settings() override;

private:
    bool simulation() const { return TypeEtat == "SIMTNS"; }
};

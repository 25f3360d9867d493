#pragma once

#include "print/ReportFrame.h"

#include <string>
#include <vector>

// "IWPIMPHOM": the workforce by category and age band with its age pyramid,
// then the employees of the cadres, article 36 and non cadres categories.
class TIMPHOM : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void ChapitreRepartitionEffectif();
    void ChapitreListeSalaries();

    // The age pyramid's chart descriptor, read from the current prefix: one
    // series per row 1 to 5 of the table, the six age bands as groups.
    std::vector<std::string> descripteurPyramide();

protected:
    Settings settings() override;
};

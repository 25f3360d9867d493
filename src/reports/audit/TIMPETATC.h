#pragma once

#include "print/ReportFrame.h"

#include <string>

// "IWETATC": the salary and charges statement of one person or employee type,
// a payslip-like table of contribution lines with its totals and notes.
class TIMPETATC : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void ChapitreSalaireEtCharges();

    // The row style of the n-th body row of the statement tables: "L1/" under
    // the 2015 styles, else shaded "G90" for odd rows and "G94" for even ones.
    static std::string ligneCorps(int n);

protected:
    Settings settings() override;
};

// "IWETATCS": the salaries and social charges summed up by staff category,
// one table per category and a general recapitulation.
class TIMPETATCS : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void ChapitreEtatRecapitulatif();

protected:
    Settings settings() override;

private:
    void section(class Tsimpression& impression, int c);
};

#pragma once

#include "print/ReportFrame.h"

#include <string>

class ReportTable;

// "IWIMPPERE": the PERE of one holder, its savings phase (item 4) and its
// annuity phase (item 5) in the variant the study chose ("PERECAS": 1 plain,
// 2 compared with life insurance, 3 compared with its taxable base). Every
// value is read under the holder's number ("PERENO") in front of its name.
class TIMPPERE : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void ChapitreEpargne();
    void ChapitreEpargneComparee();
    void ChapitreRestitution();
    void ChapitreRestitutionComparee();
    void ChapitreRestitutionCompareeFiscale();

    std::string NumeroPERE; // "PERENO", read at the start of each print run

protected:
    Settings settings() override;
    // The holder's company when the plain value is absent.
    std::string footerCompany() override;

private:
    std::string lit(const std::string& nom) const;
    // Title, outline entry, opening lines and the annuity chapters' block.
    void ouvreRestitution(Tsimpression& impression, float limite);
    // Body rows 1 to the count, then the closing rows with the savings
    // chapters' totals; draws `tableau`, which holds the heading.
    void corps(Tsimpression& impression, ReportTable& tableau, const std::string& table, int colonnes,
               const std::string& d, const std::string& duree, bool totaux, bool ancienStyle);
};

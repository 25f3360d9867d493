#pragma once

#include "print/ReportFrame.h"

#include <memory>
#include <string>
#include <vector>

class Tsimpression;

// The supplementary pension reports (Article 83, and the Madelin account):
// one portrait chapter each, after a divider; item 3 the divider, item 4 the
// chapter.

// "IW831": the company's decision and the simulated contribution of one
// person, with the annuities offered at retirement.
class TIMP831 : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreSimule();

protected:
    Settings settings() override;
};

// "IW832": the account year by year; "MADELIN" "O" (exactly) gives the
// Madelin texts.
class TIMP832 : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreCompte();

protected:
    Settings settings() override;

private:
    bool madelin() const;
};

// "IW833": the annuity against a zero-rate annuity, the yearly payments on a
// first page ("Rente", item 4), the cumulated ones on a second ("Cumul",
// item 5); the shading runs on from the first page into the second.
class TIMP833 : public ReportFrame {
public:
    TIMP833(std::string code, platform::page::PageCanvas& canevas, Trtf_parseur& rtf, QObject* rich,
            std::vector<std::string>& titres, std::string texte, std::string prefixe);
    ~TIMP833() override;
    void ChapitreEvolutionRente();
    void ChapitreEvolutionRenteCumul();

protected:
    Settings settings() override;

private:
    void page(Tsimpression& impression, bool cumuls);
    // Both pages on one interpreter, so that the second title reads as a
    // continuation of the first.
    std::unique_ptr<Tsimpression> impression_;
};

// "IW834": an Article 83 contribution against the same cost paid as a
// salary supplement, year by year.
class TIMP834 : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreComparaisonComplementSalaire();

protected:
    Settings settings() override;
};

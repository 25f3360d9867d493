#pragma once

#include "print/ReportFrame.h"

#include <functional>

// The partners' share buy-back pact: "IWIMPPRPA" its summary and yearly cost
// (`TIMPPRPA`), "IWIMPPRPAD" one table per partner (`TIMPPRPAD`). One
// portrait chapter each, the same divider and chapter heading.
class PacteRachat : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

protected:
    Settings reglages(std::function<void()> chapitre);
    // The chapter's heading, "TEXTE2" and four lines skipped.
    void ouvrePacte(Tsimpression& impression);
};

class TIMPPRPA : public PacteRachat {
public:
    using PacteRachat::PacteRachat;
    void ChapitrePacteRachat();

protected:
    Settings settings() override;
};

class TIMPPRPAD : public PacteRachat {
public:
    using PacteRachat::PacteRachat;
    void ChapitrePacteRachatDetail();

    // A partner's table starting this low (in mm from the top) goes to a
    // new page with the title again.
    static constexpr float kDebutTableauMaxMm = 210;
    static bool pageAvantTableau(float positionMm) { return positionMm >= kDebutTableauMaxMm; }

protected:
    Settings settings() override;
};

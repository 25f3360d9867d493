#pragma once

#include "print/ReportFrame.h"

#include <string>

// "IWIMPPREVP": the personal provident cover of one person, existing (item 4,
// situation "E") then simulated (item 5, "S"), three tables each. An empty
// selection is the request's own (all items when none is stored); later
// renderings go through the frame's memory.
class TIMPPREVP : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void Imprimer(const std::string& selection) override;

    // `situation`: "E" or "S".
    void ChapitreGarantiesPersonnelles(const std::string& situation);

protected:
    Settings settings() override;

    // "IWIMPPREVP0" reads other names and draws four-column tables, the same
    // under both print styles.
    virtual bool variante0() const { return false; }
};

// "IWIMPPREVP0": the variant of the person of category "0".
class TIMPPREVP0 : public TIMPPREVP {
public:
    using TIMPPREVP::TIMPPREVP;

protected:
    bool variante0() const override { return true; }
};

#pragma once

#include "reports/optimisation/RepartitionDividendes.h"

// "IWIMPGDIVSAL": the split between remuneration and dividends of a
// self-employed manager, with the margins chapter and the chapters after
// Madelin contributions. Flags 4 to 14; flag 14 prints both syntheses (in a
// selection the preview rebuilt, flag 15 the benefits' one).
class TIMPGDIVSAL : public TIMPRepartition {
public:
    using TIMPRepartition::TIMPRepartition;
    void ChapitreRepartitionBeneficeMadelin();
    void ChapitreIncidenceIRMadelin();
    void ChapitreMargesFinancement() { margesFinancement(); }
    void ChapitreRevenuNetMadelin();

protected:
    bool gerant() const override { return true; }
    Settings settings() override;
};

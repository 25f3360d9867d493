#pragma once

#include "reports/optimisation/RepartitionDividendes.h"

// "IWIMPDIVSAL": the split between salary and dividends of a director under
// the employees' social regime. Flags 4 to 10; flag 10 prints both syntheses
// (in a selection the preview rebuilt, flag 11 the benefits' one).
class TIMPDIVSAL : public TIMPRepartition {
public:
    using TIMPRepartition::TIMPRepartition;

protected:
    bool gerant() const override { return false; }
    Settings settings() override;
};

#pragma once

// Registers the report classes of the optimisation studies (savings plans,
// dividends and salary) with the report dispatcher; run once at start-up.
void InstalleImpressionsOptimisation();

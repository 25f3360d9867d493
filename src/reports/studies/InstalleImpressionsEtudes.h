#pragma once

// Registers the report classes of the company and director studies with the
// report dispatcher; run once at start-up.
void InstalleImpressionsEtudes();

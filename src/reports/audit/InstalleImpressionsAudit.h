#pragma once

// Registers the report classes of the social audit and the IFC study with
// the report dispatcher; run once at start-up.
void InstalleImpressionsAudit();

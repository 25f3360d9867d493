#pragma once

// Not API: shared by the agreement routines of src/ifc.

#include "ifc/TableauxIFC.h"

#include <string>

// Points CCN and IFC back to their standard files when the scope ends, on
// every way out.
class FichiersStandardIFC {
public:
    FichiersStandardIFC() = default;
    ~FichiersStandardIFC();
    FichiersStandardIFC(const FichiersStandardIFC&) = delete;
    FichiersStandardIFC& operator=(const FichiersStandardIFC&) = delete;
};

// Closes `table` ("CCN" or "IFC") and points it at its standard file, resp.
// at the user's file.
void pointeFichierStandard(const std::string& table);
void pointeFichierUtilisateur(const std::string& table);

// The IFC buffer as a rule row, and a rule row into the IFC buffer under
// `code` and sequence `sequence` ("001"), marker "E", the other fields zero.
RegleIFC regleDuTampon();
void regleVersTampon(const RegleIFC& r, const std::string& code, int sequence);

// Deletes every row of agreement `code` from the IFC file the table points at.
void supprimeReglesDe(const std::string& code);

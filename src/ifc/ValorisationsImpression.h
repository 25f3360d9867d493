#pragma once

#include "ifc/DonneesMedailles.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"

#include <array>
#include <optional>

// The valuations one print of a study reads: the IFC run and the medal run
// of the open company, each made once, the first time a preparer needs it,
// and kept for the print's other preparers (its preparation, its fill, the
// fill again when the preview renders anew). A print shows no message: the
// runs' warnings are not shown. Made by the print, passed to what it calls,
// gone with it.
class ValorisationsImpression {
public:
    ValorisationsImpression() = default;
    ValorisationsImpression(const ValorisationsImpression&) = delete;
    ValorisationsImpression& operator=(const ValorisationsImpression&) = delete;

    // The entries of the print's IFC run into TableauxIFC (1 to
    // NbSalariesIFC), sorted as AffichageSyntheseIFC asks (TrieSalariesIFC).
    void entreesIFC();
    // The open company's medal parameters into TableMedailles and the rows
    // of the print's medal run into MedaillesSalaries (1 to
    // NbSalariesMedailles), sorted by name.
    void medailles();

private:
    std::optional<ResultatValorisationIFC> ifc_;
    std::optional<ResultatMedailles> medailles_;
    std::array<ParametreMedaille, kMedailles + 1> parametres_{};
};

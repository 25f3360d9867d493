#pragma once

#include "ifc/DonneesMedailles.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "services/dossier/PyramideAges.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The valuations one print of a study reads: the IFC run and the medal run
// of the open company, each made once, the first time a preparer asks for
// it, and kept for the print's other preparers (its preparation, its fill,
// the fill again when the preview renders anew), which read them from here.
// A print shows no message: the runs' warnings are not shown. Before its
// first run the persons' departure ages are set from the company's options
// (Recalcule_Options_generales; for a read-only company the runs give them
// in memory), as the IFC windows set them before they value: a print values
// each person at the age the windows show, whatever was opened before and
// whether the company may be written. Made by the print, passed to what it
// calls, gone with it.
class ValorisationsImpression {
public:
    ValorisationsImpression() = default;
    ValorisationsImpression(const ValorisationsImpression&) = delete;
    ValorisationsImpression& operator=(const ValorisationsImpression&) = delete;

    // The entries of the print's IFC run, sorted as AffichageSyntheseIFC
    // asks now (OrdreSalariesIFC).
    const EntreesIFC& entreesIFC();
    // The rows of the print's medal run on the open company's medal
    // parameters, sorted by name; TableMedailles holds those parameters.
    const std::vector<R_SALMed>& medailles();
    // The error of the first of its runs that gave no figure, an amount past
    // what the figures hold (ErreurMontantIFC); empty while every run made
    // gave its figures. The print stops on it rather than print a study
    // without them.
    std::string erreurMontant() const;
    // The open company's staff at the working date, counted the first time a
    // reader asks (again when the working date has moved): the runs, the
    // headcount page, the pyramid chart and the statements read this one.
    const PersonnelALaDate& personnel();
    // Whom the runs leave out of that staff (NonEvaluesIFC), found the first
    // time a page that names them asks (again when the working date has
    // moved).
    const NonEvaluesIFC& nonEvalues();

private:
    // The ages set, once: false when that failed (no run is made then).
    bool agesSelonOptions();

    std::optional<PersonnelALaDate> personnel_;
    std::optional<NonEvaluesIFC> nonEvalues_;
    std::string dateNonEvalues_;
    std::optional<bool> ages_;
    std::optional<ResultatValorisationIFC> ifc_;
    std::optional<bool> triIFC_; // the AffichageSyntheseIFC of the entries' order
    std::optional<ResultatMedailles> medailles_;
    std::array<ParametreMedaille, kMedailles + 1> parametres_{};
};

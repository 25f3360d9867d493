#pragma once

#include "ifc/OptionsIFC.h"
#include "ifc/TableauxIFC.h"

#include <string>

// Entry points of the IFC screens that the shell menus call, and the windows
// they chain.

// EcranCalculIFC and AssistantPassifSocial read AffichageSyntheseIFC
// (ifc/TableauxIFC.h): set, they value every employee first and work out the
// liability total (short layout "IFC1"); clear, the detailed layout "IFC2"
// without total.

// The financing window on the liability of the open company, the persons'
// ages first set from the company's options; `code` receives the answer that
// ended it. With `suivi`, its valuation is the last
// one of the IFC windows given again when nothing it reads changed since.
void EcranCalculIFC(std::string& code, SuiviOptionsIFC* suivi = nullptr);
void EcranConventionsCollectives();
// The IFC options, then the medal parameters: "TF0" goes on, "ESC" back.
void ParametresIFCMedailles();
// IFC results, medal liability, recapitulation: "MED" and "RET" go on, "ESC"
// back (from the IFC results: ends). Allocates and frees the IFC arrays.
// `suivi` tells the persons' ages set by an earlier entry, so that they are
// set again only when the options or the persons changed.
void AssistantPassifSocial();
void AssistantPassifSocialSuivi(SuiviOptionsIFC& suivi);

// The steps of the assistant; `reponse` receives the answer that ended each.
// IFC results: options, charts, financing, person detail ("SEL"). A detail
// left with "XYZ" closes the detail and results windows and answers "XYZ",
// with PileFermee set: the simulation menu then shows its pop-up.
void EcranResultatsIFC(std::string& reponse);
// One person's indemnity at each departure age from 60 to 75 (window "IFC3",
// stack code "IFC**1") for CodePersonneCourante; "TF0" or "XYZ" stores the
// years before the company, the manual flag and the chosen departure age;
// "XYZ" leaves the window open with PileFermee set.
void EcranDetailIFC();
// A valuation error of the medals is said once while the window stays open,
// and once for the whole of the caller's session with `erreurDite`
// (CalculeMedaillesSalaries).
void EcranPassifMedailles(std::string& reponse, std::string* erreurDite = nullptr);
void EcranRecapitulatifIFC(std::string& reponse);
// One pass of the recapitulation window: fills it from the IFC entries and
// the medal rows, runs one input; "IMP" previews "IWIMPIFCMED".
void RemplitRecapitulatifIFC(std::string& reponse);
void Turn_Over();
void EcranTableMortalite();

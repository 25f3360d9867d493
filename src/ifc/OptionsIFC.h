#pragma once

#include "ifc/ValorisationIFC.h"
#include "services/tables/HF.h"

#include <string>
#include <utility>

// The IFC general options window and the financing window.

// The departure options the persons' ages were last set from: the company,
// its choice and ages, the working date, and a mark of the persons' fields
// the ages follow. Owned by whoever runs the IFC windows (the main menu, the
// assistant). Within one entry of the windows the ages are set once until
// the options change; a later entry sets them again only when one of those
// fields was written since, by this process or another.
class SuiviOptionsIFC {
public:
    // At each entry of the windows.
    void entree()
    {
        if (connu_ && !HRubriquesInchangees(marque_))
            connu_ = false;
    }
    // True when the ages were set from these options already.
    bool aJour(const std::string& cle) const { return connu_ && cle == cle_; }
    void retient(const std::string& cle, MarqueRubriquesHF marque)
    {
        cle_ = cle;
        marque_ = std::move(marque);
        connu_ = true;
    }
    // The valuations of the windows across their entries.
    SuiviValorisationIFC& valorisations() { return valorisations_; }
    // Set once the windows have said that a calculation's results could not
    // be stored: said once for all their calculations.
    bool& echecResultatsDit() { return echecResultatsDit_; }

private:
    std::string cle_;
    MarqueRubriquesHF marque_;
    bool connu_ = false;
    SuiviValorisationIFC valorisations_;
    bool echecResultatsDit_ = false;
};

// Runs the options window ("IFC_OPT_IFC"): the company's departure-age
// choice ("1" to "4"), its two ages and the discount rate ACTU, shown as a
// percentage. Unless the answer is "ESC", saves them (marker "E") and runs
// Recalcule_Options_generales; an age the choice uses outside 45 to 70 is
// refused with a message and the window waits again. A read-only company
// keeps its options: nothing is saved; the save says so and keeps the window
// when a field was changed, and the window closes without a word when none
// was. `reponse` receives the answer code.
void Options_generales(std::string& reponse, SuiviOptionsIFC* suivi = nullptr);

// Normalises and saves the open company's choice and ages, then gives every
// person of the company not entered by hand (IFCMANUEL "O") the departure age
// the choice says, in one unit of work:
//   "1" AgeMiseRetraite = the person's full-pension age, "2" = age 2,
//   "3" AgeDepartVolontaire = the full-pension age, "4" = age 1;
// the other age 0 (a person whose ages are already those is not written).
// A SOCIETE record that does not carry the open company's code is not
// written: the user is told and the company closed. With `suivi`, nothing is
// done when it says the ages were set from the same options already. Every
// valuation of the company runs after it (the IFC windows, the financing
// window, the prints), so that a person is valued at the same age whatever
// was opened before. False when a write failed (the engine has said why) or
// the company was closed; a read-only company, whose rows stay as they are,
// is no failure: the preparation of each person gives him the ages this
// would have written (PrepareSalarieIFC), so its valuations are those of the
// same company writable.
bool Recalcule_Options_generales(SuiviOptionsIFC* suivi = nullptr);
// Recalcule_Options_generales after a window saved (`enregistre`: what it
// saved, "Les options sont enregistrées"; "" when nothing was): a write that
// fails there is said once, as the ages not recomputed, which the next
// valuation does, never as the save undone.
bool RecalculeAgesApres(const std::string& enregistre, SuiviOptionsIFC* suivi);

// Runs the financing window ("IFC_SOL_IFC") on the entries of TableauxIFC:
// the three solutions for the company's financing parameters, recomputed
// after every answer but "ESC" with the values typed, "GR1" also showing the
// solution chart. The parameters are saved on leaving. `passif` is the
// company's liability, shown in "PASSIF".
void SolutionIFC(double passif);

// Fills the financing window from SolutionsIFC and ParametresContratIFC.
void AfficheSolutionsIFC();

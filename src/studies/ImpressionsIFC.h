#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ValorisationsImpression;

// The printed IFC study: the print selection window ("pageimpressionIFC"),
// the tick memory of "sys.vek", the preparation run before the preview and
// the fill callback that the preview runs.

// A person of the open company offered in the payslip lists of the window.
struct SalarieCoche {
    std::string Nom; // 25
    std::string Prenom; // 25
    std::string Code; // 9
    uint8_t Coche = 0; // 1: selected in the window's list
};

// The persons of categories "1", "2" and "3" in the company at the working
// date (PresentALaDate), in CLISOC order; a record's
// position (from 1) is its line in the window list "LISTE" + category.
extern std::array<std::vector<SalarieCoche>, 3> ListesSalariesIFC;

// The print entry of the tools menu: reads the open company, loads the print
// colours and runs the edition's print selection (the IFC study under "IFC",
// the full study's wizard otherwise), CategorieCourante kept.
void LanceImpressions();

// The selection window, until the user leaves it or one print has run.
void ChoixImpressionsIFC();

// The ticks back from "sys.vek" and the three person lists filled.
void RemplitListesSalariesIFC();

// Marks the persons selected in the window lists, then saves the ticks.
void LitSelectionsSalariesIFC();

// The 29 ticks of the sections "COCHAGE IMPRESION IFC" and
// "COCHAGE IMPRESION PASSIF" of "sys.vek", into the window / from it. A
// missing key reads "N"; with neither section (no tick kept yet) the window
// starts from the example's whole study: cover, company, staff, the social
// liability with its eight chapters and categories, the IFC valuation for
// the three categories and the three medal sections.
void RestaureCochagesIFC();
void EnregistreCochagesIFC();

// Before the preview: the age pyramid, the IFC charts, the statement rows of
// the selected persons and the charges summary rows (INTERFA). The staff are
// valued by the print's runs (`valorisations`), or by runs of its own.
void PrepareImpressionIFC(ValorisationsImpression& valorisations);
void PrepareImpressionIFC();

// The preview's fill callback: one preparer per ticked section, each under a
// document prefix of its own taken from the study key (item 1 of `argument`).
void ImpEtudeIFC(ValorisationsImpression& valorisations, const std::string& argument);
void ImpEtudeIFC(const std::string& argument);

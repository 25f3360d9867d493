#pragma once

#include <string>

class PersonnelALaDate;

// Sends the age-pyramid chart of the company row in the SOCIETE buffer, its
// headcounts at the working date (EffectifsALaDate), through
// the graph channel to the external grapher, which draws it into the work
// folder as "PYRAMIDE.WMF". `imprimeSansVoir` "1" draws the file only, "0"
// for display (window title and series titles added); `style` is the chart
// style ("0" side-by-side bars, "1" stacked). Always true: the channel reports
// its own failures.
bool GraphePyramideAges(const std::string& imprimeSansVoir, const std::string& style);
// The same on the headcounts of `personnel`, the run's staff at the working date.
bool GraphePyramideAges(const std::string& imprimeSansVoir, const std::string& style, const PersonnelALaDate& personnel);

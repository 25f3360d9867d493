#pragma once

#include <span>
#include <string>

struct EntreeIFC;

// The two IFC charts, drawn through the graph channel into the work folder:
// "IFC.WMF", the indemnities falling due in each departure year before and
// after the turnover and mortality corrections (entries of TableauxIFC), and
// "IFC_S.WMF", the financing solutions year by year (SolutionsIFC, after
// CalculeSolutionsIFC). Each file is first created empty, so that a grapher
// failure (reported by the channel) leaves an empty file, never an older
// chart. Both always return true.

// The first chart covers the departure years, from the working year on, of
// the entries of categories "1" to "3"; the sums take the categories ticked in
// QualitesRetenues. `mode` "1" is the printed study's chart, whose values are
// grouped by thousands as the prints write them; any other mode a window's,
// which keeps its figures together.
bool GenereGrapheIFC(const std::string& mode);
// The same chart of `entrees` (the other form: of TableauxIFC, 1 to
// NbSalariesIFC).
bool GenereGrapheIFC(std::span<const EntreeIFC> entrees, const std::string& mode);
// `symboles` "1" is the printed study's chart: markers on the periodic,
// combination and single-premium series, values grouped by thousands;
// anything else a window's: plain lines, figures kept together.
bool GenereGrapheSolutionsIFC(const std::string& symboles);

// Build the chart and show it in its window ("IFC_GRA1_IFC" / "IFC_GRA2_IFC",
// without the suffix outside the IFC edition) until the user leaves.
void AfficheGrapheIFC();
void AfficheGrapheSolutionsIFC();

// The chart files, in the work folder.
std::string FichierGrapheIFC();
std::string FichierGrapheSolutionsIFC();

#pragma once

#include <cstdint>
#include <string>

struct EntreeIFC;
struct FacteursSociete;
class ValorisationsImpression;

// The IFC material of a printed study: values the open company's staff of
// the categories ticked in QualitesRetenues (entries sorted by departure
// year), computes the financing solutions, draws "IFC.WMF" and "IFC_S.WMF"
// into the work folder and writes into INTERFA, under the open company's
// code:
// - "IFC1", line i: valued employee i (LigneSalarieIFC);
// - "IFC2" without numbers: the financing parameters;
// - "IFC2", second number 1: the solutions' totals;
// - "IFC2", line k: year k of the financing table (at most 70 years).
// The rows of an earlier run (any company) are removed first, in the same
// unit of work; both chart files are emptied first, so that a company
// without valued staff leaves no rows and two empty files. The valuation
// arrays and financing tables are allocated and freed inside; the staff are
// valued by the print's run (`valorisations`), or by a run of its own.
void EcritGraphesIFC(ValorisationsImpression& valorisations);
void EcritGraphesIFC();

// The texts of those rows, each field followed by a comma; amounts rounded
// and right-aligned, blanks for exactly 0.
// Entry i of TableauxIFC: code, category, age, sex, departure age and year,
// marker and months, indemnity, indemnity times turnover and survival,
// charges, dismissal marker.
std::string LigneSalarieIFC(int32_t i);
// The same of the entry `e`, on the company's factors read once by the
// caller.
std::string LigneSalarieIFC(const FacteursSociete& facteurs, const EntreeIFC& e);
// ENCOMPTE, then PU_FRAIS, PP_FRAIS, PP_IND, PP_REND as percentages.
std::string LigneParametresFinancementIFC();
// Single premium, payouts, periodic premiums, combination premium and total.
std::string LigneTotauxSolutionsIFC();
// Row k (1 to 70) of the financing table: year and payout, periodic premium
// and fund, combination premium and fund, single-premium fund.
std::string LigneAnneeSolutionIFC(int32_t k);

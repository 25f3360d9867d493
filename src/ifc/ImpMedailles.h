#pragma once

#include <span>
#include <string>

struct NonEvaluesIFC;
struct R_SALMed;
class ValorisationsImpression;

// Report values of the long-service medal documents. The argument is the
// document prefix (its first 14 characters) and comma-separated options; the
// request of the document is queued, before any value, only when the
// standalone option is given (the medal windows pass "SEUL"; the study
// drivers pass the prefix alone).

// The medal parameters of the open company ("IWIMPMED"; standalone option:
// part 2). Reloads TableMedailles, which keeps the default years (20, 30, 35,
// 40) of the medals left at 0, and empties the valuation rows.
void ImpMedailles(const std::string& texte);

// The persons of the print's IFC run whose departure age was typed by hand
// (the option does not apply to them; the results window marks their age
// "**"), for the option page of the company document: "DEPARTSMANUELS" their
// number, "DEPARTMANUEL" + n (from 1) "NOM Prénom : départ à 65 ans", in the
// entries' order. Values the staff unless the print already has.
void ImpDepartsManuels(const std::string& prefixe, ValorisationsImpression& valorisations);

// The medal liability table of the medal rows `lignes` ("IWIMPRECMED";
// parts 2 to 4: the flags of categories 1 to 3, an empty one read from the
// print window's "PASSIFQUALITE2,n"; standalone option: part 5). The flags
// are kept in QualitesRetenues; a category is printed when its flag is "O".
// The sentence names whom the valuation leaves out (`nonEvalues`). The
// print's form takes the rows of its medal run and whom it found left out;
// the form with the argument alone, rows 1 to NbSalariesMedailles of
// MedaillesSalaries and NonEvaluesIFC::lus().
void ImpRecapMedailles(std::span<const R_SALMed> lignes, const NonEvaluesIFC& nonEvalues, const std::string& texte);
void ImpRecapMedailles(ValorisationsImpression& valorisations, const std::string& texte);
void ImpRecapMedailles(const std::string& texte);

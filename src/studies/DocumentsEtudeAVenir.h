#pragma once

#include <string>

struct ContexteRetraiteDirigeant;

// Preparers of the full-study documents still to be written: each is given
// its document prefix (ImpPERE: the prefix, a comma and a person code) and
// will queue its own request and write its values under that prefix. They
// prepare nothing yet. A preparer that queues further documents takes their
// prefixes from its own with IncrementeCle; the study driver's next prefix
// follows the last one queued.

// "IWPIMPEVA": the company valuation.
void ImpEvaluation(const std::string& prefixe);
// "IWIMPPERE": the supplementary pension of the person.
void ImpPERE(const std::string& argument);
// "IWPIMPPERT": the business interruption.
void ImpPerteExploitation(const std::string& prefixe);
// "IWIMPPREVG" of CategorieCourante, existing under the prefix, simulated
// under the prefix's counter plus 1.
void ImpPrevoyanceGlobale(const std::string& prefixe);
// "IWIMPPREVP" ("IWIMPPREVP0" for category "0") of CodePersonneCourante.
void ImpPrevoyancePersonnelle(const std::string& prefixe);

// Sections "RETEXI" and "RETSIM" of the director retirement document: the
// existing and the simulated pension tables of the director.
void PrepareRetraiteExistante(const ContexteRetraiteDirigeant& contexte);
void PrepareRetraiteSimulee(const ContexteRetraiteDirigeant& contexte);

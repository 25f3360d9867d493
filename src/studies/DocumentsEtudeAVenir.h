#pragma once

#include <string>

// Preparers of the full-study documents still to be written: each is given
// its document prefix and will queue its own request and write its values
// under that prefix. They
// prepare nothing yet. A preparer that queues further documents takes their
// prefixes from its own with IncrementeCle; the study driver's next prefix
// follows the last one queued.

// "IWPIMPPERT": the business interruption.
void ImpPerteExploitation(const std::string& prefixe);
// "IWIMPPREVG" of CategorieCourante, existing under the prefix, simulated
// under the prefix's counter plus 1.
void ImpPrevoyanceGlobale(const std::string& prefixe);
// "IWIMPPREVP" ("IWIMPPREVP0" for category "0") of CodePersonneCourante.
void ImpPrevoyancePersonnelle(const std::string& prefixe);

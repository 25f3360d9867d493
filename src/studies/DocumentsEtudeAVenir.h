#pragma once

#include <string>

// Preparers of the full-study documents still to be written: each is given
// its document prefix and will queue its own request and write its values
// under that prefix. They
// prepare nothing yet. A preparer that queues further documents takes their
// prefixes from its own with IncrementeCle; the study driver's next prefix
// follows the last one queued.

// "IWPIMPEVA": the company valuation.
void ImpEvaluation(const std::string& prefixe);

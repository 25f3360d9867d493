#pragma once

#include <string>
#include <string_view>

// Title of a report kind code ("IWPIFC": "Le passif social") or of a section
// code of the wealth study ("IMPGENE"), printed in the page header of a
// report. The code is upper-cased first ("a" to "z"); a code the catalogue
// does not hold gives the empty text.
std::string LibelleImpression(std::string_view code);

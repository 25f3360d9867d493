#pragma once

#include <string>

// The sentence that introduces a liability table: `debut`, the study date
// read under `cleDate` (short form), then " concernant " and the categories
// whose values `cleQualite` + "1" to "3" are "O" ("les cadres, les articles 36
// et les non cadres"), the persons of those categories the valuations leave
// out as read under `cleQualite` + "EXCLUS" (« , sauf le dirigeant … »), and
// a final ".".
std::string PhraseCategories(const std::string& debut, const std::string& cleDate, const std::string& cleQualite);

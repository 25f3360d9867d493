#pragma once

#include <string>

// The sentence that introduces a liability table: `debut`, the study date
// read under `cleDate` (short form), " concernant", then ", les cadres",
// ", les articles 36", ", les non cadres" for the categories whose values
// `cleQualite` + "1" to "3" are "O", and a final ".".
std::string PhraseCategories(const std::string& debut, const std::string& cleDate, const std::string& cleQualite);

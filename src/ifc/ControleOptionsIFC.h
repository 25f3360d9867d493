#pragma once

#include <cstdint>
#include <string>

// What the IFC options window needs before it saves.

// The ages a company may give all its persons: retirement by the employer
// (choice "2") or voluntary departure (choice "4") at that age.
constexpr int16_t kAgeOptionsIFCMinimum = 45;
constexpr int16_t kAgeOptionsIFCMaximum = 70;

// The French message that refuses the options as typed, empty when they may
// be saved: the age the choice uses ("AGEIFC2" for "2", "AGEIFC1" for "4")
// must be a whole number of years from 45 to 70. The age the choice does not
// use is not looked at, empty or not.
std::string RefusOptionsIFC(const std::string& choix, const std::string& age1, const std::string& age2);

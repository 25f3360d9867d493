#pragma once

#include <string_view>

// Yearly social constants. Each comes in two forms: one takes a year (at most
// 4 characters, longer texts are cut; an empty or blank year means the working
// date's year), the other uses the working date's year. Years are compared as
// texts: a year before the first known one takes the first known values, a
// year after the last known one the last known values.

// Annual social-security ceiling, in euros.
float PlafondSecuAnnee(std::string_view annee);
float PlafondSecuAnnuel();

// The three yearly contribution rates (0.075 is 7.5 %).
float TauxSocialAAnnee(std::string_view annee);
float TauxSocialA();
float TauxCrdsAnnee(std::string_view annee);
float TauxCrds();
float TauxSocialBAnnee(std::string_view annee);
float TauxSocialB();

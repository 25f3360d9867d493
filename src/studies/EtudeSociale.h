#pragma once

#include <string>

class ValorisationsImpression;

// The preview's fill callback of the full social-audit study: one document
// per ticked section of OPTIMP (and per person row of INTERFA for the person
// sections), each under a prefix of its own taken from the study key (item 1
// of `argument`), in a fixed order: cover page, company, workforce, finances,
// valuation, current accounts, business interruption, social divider,
// employee and director retirement, provident, charges summary, PERE, social
// liability, IFC valuation, payslip statements. The staff are valued by the
// print's runs (`valorisations`), or by runs of its own.
void ImpEtudeSociale(const std::string& argument);
void ImpEtudeSociale(ValorisationsImpression& valorisations, const std::string& argument);

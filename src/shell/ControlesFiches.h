#pragma once

#include <string>

// What the company card needs before it saves: the French message that names
// the field and what it needs, empty when the entry may be saved (the person
// card's: services/dossier/ControlesSalarie.h). Only the card calls it:
// imports and archives write their companies as they come.

// The company card: a company needs a name (blanks alone are none); its
// SIRET, when typed, is 14 digits or the SIREN alone (RefusSiretFiche).
std::string RefusFicheSociete(const std::string& raisonSociale, const std::string& siret);

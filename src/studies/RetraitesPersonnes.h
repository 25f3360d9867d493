#pragma once

#include <string>

// The pensions of the open company's persons, brought up to date before the
// retirement documents are prepared, and the salary, retirement and reversion
// chart of a person.

// For each person of the open company whose category lies in `categorie`
// (empty: "1" to "3") and whose code is `personne` (empty: any), in the
// company's person order: "Message,<name> <first name>" to the gateway, the
// base, complementary and supplementary pensions into his PROFCLI rows, then
// his recommended article 82 and article 83 contracts projected into their
// RETSURCO rows (a premium of 0 removes the row). All of it is one unit of
// work. Every table is closed first.
void CalculeRetraitesSalaries(const std::string& categorie, const std::string& personne);

// The chart file of a person's retirement chart, without extension: the work
// folder, "S" (simulated) or "E" (existing), and the whole person code. The
// in-process channel saves it with ".wmf" after it.
std::string NomGrapheRetraite(const std::string& personne, bool simule);

// The stacked bars of a person of the open company through the in-process
// graph channel, into NomGrapheRetraite + ".wmf": his gross salary; his
// pensions at retirement by source (base schemes, the complementary schemes of
// the salaried profession "03000", those of his other professions, article 83,
// article 39); and, when he lives as a couple ("M", "P" or "N"), the
// reversions his spouse would receive. The simulated chart adds the chosen
// annuity of his recommended article 83 contract ("83002"). Progress message
// "Message,<name> <first name>"; the CLISOC buffer and position are given
// back. `imprimeSansVoir` is passed to the chart as IMPRIMESANSVOIR.
void GrapheRetraite(const std::string& imprimeSansVoir, const std::string& personne, bool simule);

#pragma once

#include "print/Trtf_parseur.h"

#include <array>
#include <string>

class IniFile;

// One named colour of the print colour theme.
struct TThemeCouleur {
    std::string Nom;
    WindowsColor CouleurPerso = 0;
    Rcouleur Couleur;
};

// The print colour theme: a main colour, element colours (1 texts,
// 2 sub-titles, 3 lines, 4 frames; 5 to 20 unused) and twelve chart colours
// written as six hexadecimal digits, blue first ("530996").
struct TThemeCouleur2015 {
    std::string Nom;
    WindowsColor CouleurPerso = 0;
    Rcouleur Couleur; // the main colour, Index "9"
    std::array<TThemeCouleur, 21> Elements; // numbered 1 to 20
    std::array<std::string, 13> CouleursGraphiques; // numbered 1 to 12
};

extern TThemeCouleur2015 ThemeCouleur;

// The print colour table every RTF document declares, numbered 1 to 14.
extern std::array<Rcouleur, 15> CouleursRTF;
// Distributor defaults: 1 to 4 element colour texts, 5 to 16 chart colours.
extern std::array<std::string, 17> CouleursParDefaut;
// Chart series colours ("$" and six digits), numbered 1 to 16.
extern std::array<std::string, 17> CouleursSeries;
// Chart colour of each colour code 0 to 15 of the chart palette.
extern std::array<std::string, 16> CouleursGraphe;

// ";\red..\green..\blue.." with three digits a component.
std::string DefinitionRTF(WindowsColor couleur);

// Element and chart colours from "sys.vek" (section "Impression") or the
// distributor's defaults; hands the chart colours to the chart colour lists.
// A malformed colour text takes its key's default and the user is told once.
// Without arguments: the distributor CodeDistributeur and "sys.vek".
void ChargeThemeCouleurs();
void ChargeThemeCouleurs(const std::string& distributeur);
void ChargeThemeCouleurs(const std::string& distributeur, const IniFile& reglages);

// Main colour, CouleursRTF 9 to 13 and standard colours 11 to 14 from the
// element colours.
void ConstruitTableCouleursRTF();

// Main and custom colours from "sys.vek"; with the 2015 styles also the table
// and the theme.
// Without arguments: CodeDistributeur, StyleImpression2015 and "sys.vek".
void ChargeCouleursImpression();
void ChargeCouleursImpression(const std::string& distributeur, bool style2015);
void ChargeCouleursImpression(const std::string& distributeur, bool style2015, const IniFile& reglages);

// The element colour defaults of a distributor (slots 1 to 16 as CouleursParDefaut).
std::array<std::string, 17> CouleursParDefautDistributeur(const std::string& distributeur);

// Reads one colour key of section "Impression"; a missing key gives the
// default, a malformed text the default and a warning (once a run).
WindowsColor LitCouleurReglage(const IniFile& reglages, const std::string& cle, const std::string& defaut);

// Restores the initial tables (tests, and a fresh start of the theme).
void ReinitialiseThemeCouleurs();

#pragma once

#include <string>

// A self-employed person's yearly points (or contribution) in one pension
// scheme, from the professional income. Each points function takes the
// person (the first 9 characters of `cle`), an additional income and an
// explicit income; an explicit income of 0 means the person's declared
// income: for a private client the REVENUS rows of the function's income
// codes (rows of status "V" left out), for a person of the open company the
// same incomes of the situation. PASS is the ceiling of the last PLAFSECU row;
// an empty table gives no points where PASS divides.

float PointsRetraiteTNS_1(const std::string& cle, float revenuSupplementaire, float revenuExplicite);
// `cle` is the 30-character PERIOCLI key of one period: the points of that
// period (100 a whole quarter before 2004, then yearly points by income).
// The PERIOCLI buffer stays on the period read.
float PointsRetraiteTNS_3(const std::string& cle, float revenuSupplementaire, float revenuExplicite);
// Bracket points.
float PointsRetraiteTNS_4(const std::string& cle, float revenuSupplementaire, float revenuExplicite);
float PointsRetraiteTNS_5(const std::string& cle, float revenuSupplementaire, float revenuExplicite);
float PointsRetraiteTNS_6(const std::string& cle, float revenuSupplementaire, float revenuExplicite);
// Bracket points.
float PointsRetraiteTNS_7(const std::string& cle, float revenuSupplementaire, float revenuExplicite);
// The class contribution (class of the PROFCLI buffer) divided by 12.0529.
float PointsRetraiteTNS_9(const std::string& cle, float revenuSupplementaire, float revenuExplicite);
// Base-scheme points of a year: 525 at one PASS, up to 550 at five.
float PointsRegimeBaseTNS(const std::string& cle, float revenuSupplementaire, float revenuExplicite);

// Yearly complementary contribution of class `classe` ("0" is taken as "1",
// a class after "6" as "6") on `revenu`, by bands up to 212535; 0 for a
// negative income or a class outside "1" to "6".
float CotisationComplementaireClasse(const std::string& classe, float revenu);

#pragma once

#include <string>

// The finance document ("IWPIMPFIN"): its chapter selection from the print
// options, the amount unit and the values of each ticked section, all under
// the document prefix (its first 14 characters). With every chapter switched
// off nothing is queued nor written.

void ImpFinances(const std::string& prefixe);

// Balance-sheet chapters (1"FBI…" to 3"FBI…", "FBIGRNBANNE") from the "BIL"
// rows of the open company, for the last study year and the two before it
// whose options "EBILAN1" to "EBILAN3" are ticked.
void PrepareBilan(const std::string& prefixe);
// Income-statement chapters (p"CRS…", "CRSNBANNE") from the "CPR" rows, by
// the options "ECPTERESULT1" to "ECPTERESULT3".
void PrepareCompteResultat(const std::string& prefixe);

// The sections below read the open company's RESULTAT rubrics for the closing
// year Y of the company in the SOCIETE buffer and the two years before it that
// the study holds (columns 2, 3 and 4).

// Intermediate management balances ("SIG…", group "39") and the same at factor
// cost ("SIG1…", group "40"): one row per rubric, then the result row ("999")
// without label; "SIGNB" one more than the last row written.
void PrepareSIG(const std::string& prefixe);
void PrepareSIGCoutsFacteurs(const std::string& prefixe);

// Functional balance sheet: assets ("AFL…", groups "41", "42"), liabilities
// ("PFL…", groups "43", "44") and the charts page ("HFT…").
void PrepareBilanFonctionnelActif(const std::string& prefixe);
void PrepareBilanFonctionnelPassif(const std::string& prefixe);
void PrepareGraphiquesFonctionnels(const std::string& prefixe);

// Liquidity balance sheet: assets ("ALQ…", groups "45", "46"), liabilities
// ("PLD…", groups "47", "48") and the charts page ("HLQ…").
void PrepareBilanLiquiditeActif(const std::string& prefixe);
void PrepareBilanLiquiditePassif(const std::string& prefixe);
void PrepareGraphiquesLiquidite(const std::string& prefixe);

// Key figures ("CFC…") and the liquidity, functional and operating ratios
// ("RLT…", "RFT…", "RET…"), read back from the RESULTAT lines of the key
// figure and ratio rubrics.
void PrepareChiffresCles(const std::string& prefixe);
void PrepareRatiosLiquidite(const std::string& prefixe);
void PrepareRatiosFonctionnels(const std::string& prefixe);
void PrepareRatiosExploitation(const std::string& prefixe);

// The year headings stem + t + "2" (Y), "3" (Y - 1), "4" (Y - 2) of table t.
void RemplitEntetesAnnees(const std::string& prefixe, const std::string& racine, int tableau);
// The amounts (`RemplitColonnesResultat`) or ratios (two decimals) of one
// rubric into row `ligne` of table t: stem + t + column + the row on three digits.
void RemplitColonnesResultat(const std::string& prefixe, const std::string& racine, const std::string& rubrique,
                             int tableau, int ligne);
void RemplitColonnesResultatPct(const std::string& prefixe, const std::string& racine, const std::string& rubrique,
                                int tableau, int ligne);

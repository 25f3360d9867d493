#pragma once

#include <string>

// Social-security ceiling bands and the split of an amount into them.

extern double Plafond1; // the base ceiling of the last ChargePlafondSecu
extern double Plafond4; // 4 times it
extern double Plafond8; // 8 times it
// The same value as Plafond1, under the name the statements use.
extern double& PlafondSecu;

// Parts of the last amount split: up to 1 ceiling, from 1 to 4, from 4 to 8.
extern double TrancheA;
extern double TrancheB;
extern double TrancheC;
// Caps of the last income split for a self-employed person: min(I, 0.85
// PASS), min(I, the complementary RCI ceiling), min(I, 4 PASS).
extern double PlafondRevenu085;
extern double PlafondRevenuRCI;
extern double PlafondRevenu4;
// The last amount split when above 28108.08, resp. above 25945.92 up to
// 28108.08; 0 otherwise.
extern double MontantSeuilHaut;
extern double MontantSeuilBas;

// Reads the PLAFSECU row of `annee` (the table's last row when the year is
// missing; zeros when the table is empty) and sets the bands. Mode "A": the
// annual ceiling; "M1", "M2": a sixth of the row's second, resp. third value.
void ChargePlafondSecu(const std::string& annee, const std::string& mode);
// Sets the bands as ChargePlafondSecu does for a base ceiling `plafond`.
void FixePlafondSecu(double plafond);

// Splits `montant` into TrancheA, TrancheB and TrancheC and sets the two
// threshold amounts.
void RepartitTranchesPlafond(double montant);

// The same split as values: the parts of `montant` up to `plafond1`, from
// `plafond1` to `plafond4`, from `plafond4` to `plafond8`.
struct TranchesPlafond {
    double A = 0;
    double B = 0;
    double C = 0;
};
TranchesPlafond Tranches(double montant, double plafond1, double plafond4, double plafond8);

// Splits a self-employed income: TrancheA = min(I, 1 PASS), TrancheB =
// min(I, 3 PASS), TrancheC = min(I, 5 PASS) and the three caps above; sets
// Plafond4 to 3 PASS and Plafond8 to 5 PASS until the next ChargePlafondSecu.
void RepartitTranchesTNS(double revenu);

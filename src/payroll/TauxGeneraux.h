#pragma once

// The company's general contribution rates.
//
// A rate is a single-precision fraction (0.128 is 12.8 %); a triple holds the
// total, the employer share and the employee share. The general block of 26
// entries (entries 21 and 22 single values, the others triples) lives three
// times: SOCIETE fields 40 to 65 (the company's own rates), PARAM record 1
// (the default rates) and the PARAM buffer (the working copy the statements
// read, loaded by Lecture_cotisations). The accident and transport rates are
// fields 4 and 5 of every CHARSOC row of the company.

// Entries of the general block (PARAM field numbers).
namespace BlocTauxGeneraux {
enum Entree : int {
    CsgNonDeductible = 1,
    Maladie = 2,
    Veuvage = 3,
    VieillesseTotalite = 4,
    VieillesseTrancheA = 5,
    AllocationsFamiliales = 7,
    ChomageTrancheA = 8,
    ChomageTrancheB = 9,
    AfsTrancheA = 10,
    AfsTrancheB = 11,
    AGS = 12,
    Construction = 13,
    LogementTotalite = 14,
    LogementTrancheA = 15,
    Apprentissage = 16,
    FormationOnzeEtPlus = 17,
    FormationMoinsDeOnze = 18,
    APEC = 19,
    ForfaitsAPEC = 20,
    CRDS = 23,
    ForfaitPrevoyance = 24,
    CsgDeductible = 25,
    CET = 26,
};
} // namespace BlocTauxGeneraux

// Ranks in a triple.
struct TripletTaux {
    static constexpr int Total = 1;
    static constexpr int Patronal = 2;
    static constexpr int Salarial = 3;
};

// The employer and employee shares of an entry of the working block.
double TauxPatronalGeneral(int entree);
double TauxSalarialGeneral(int entree);

// The general-rate window ("CHARSOCA_IFC", "CHARSOCA" in the other editions)
// of the open company: rates read back into the company on "TF0", the
// defaults restored on "TF5", the accident and transport rates written into
// its CHARSOC rows; the working block is reloaded on leaving.
void Charges_communes();

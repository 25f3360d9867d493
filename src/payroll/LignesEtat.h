#pragma once

#include "payroll/TableSalariesEtat.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Filling a remuneration statement line by line: the statement table
// (TableSalariesEtat), or a statement held as a value (EtatRemuneration).

// What a call of AjouteLigneEtat adds.
enum class GenreLigneEtat {
    Taux, // a contribution: base x rates, only when the base rounds above 0
    Montants, // employer and employee amounts given as they are
    AutreMontant, // the third amount (Madelin, savings top-ups of the self-employed)
    Titre, // a heading or a blank separator
    ExcedentFiscal, // line 101: its employee amount, outside the count and the totals
};

// A line label made once: its text and the bytes it gives a line (cut to 60
// characters, as any label). Built by what draws statements up, for the
// labels it writes again and again.
struct LibelleLigne {
    std::string texte;
    std::array<uint8_t, 51> octets{};

    explicit LibelleLigne(std::string texte);
};

// Empties the whole table and sets NbSalariesEtat to 0.
void EffaceEtat();

// Adds a line of that kind. For GenreLigneEtat::Taux the last two values are
// the employer and employee rates (fractions) applied to `Base`; for
// Montants they are the employer and employee amounts; for AutreMontant and
// ExcedentFiscal the employee value is the amount; Titre and the amount kinds
// ignore `Base`. A rate line needs a base that rounds above 0 and a non-zero
// rate; an amount line a non-zero amount. At most 99 lines are written: a
// line refused for want of room still counts in the totals of line 100.
void AjouteLigneEtat(const std::string& Code, const std::string& Libelle, double Base, double TauxPatronal,
                     double TauxSalarial, GenreLigneEtat Genre = GenreLigneEtat::Taux);

// Shorthands of the kinds that take no base.
void AjouteTitreEtat(const std::string& Code, const std::string& Libelle);
void AjouteMontantsEtat(const std::string& Code, const std::string& Libelle, double MontantPatronal,
                        double MontantSalarial);
// The same with a label made once.
void AjouteLigneEtat(std::string_view Code, const LibelleLigne& Libelle, double Base, double TauxPatronal,
                     double TauxSalarial, GenreLigneEtat Genre = GenreLigneEtat::Taux);
void AjouteTitreEtat(std::string_view Code, const LibelleLigne& Libelle);
void AjouteMontantsEtat(std::string_view Code, const LibelleLigne& Libelle, double MontantPatronal,
                        double MontantSalarial);

// Sum, over `lignes`, of those of code `Code`: of the first amount (bit 1
// of `Montants`), the second amount (bit 2) and the last value (bit 4), in
// single precision, in line order; 0 when no line matches.
float TotalLignes(std::span<const LigneEtat> lignes, std::string_view Code, uint8_t Montants);

// A remuneration statement as a value: lines 1 to nombre() (at most 99), the
// totals line (LigneTotaux) and the fiscal-excess line (LigneExcedentFiscal),
// laid out and filled by the same rules as the statement table. A new one is
// empty (every byte 0, no line).
class EtatRemuneration {
public:
    int16_t nombre() const { return nombre_; }
    // Line `numero`, 1 to 101.
    const LigneEtat& ligne(int numero) const { return lignes_[static_cast<size_t>(numero - 1)]; }
    const LigneEtat& totaux() const { return ligne(LigneTotaux); }
    const LigneEtat& excedentFiscal() const { return ligne(LigneExcedentFiscal); }
    // TotalLignes of lines `premiere` to nombre().
    float total(std::string_view code, uint8_t montants, int premiere = 1) const;

    // Back to empty, as EffaceEtat leaves the table.
    void efface();
    // AjouteLigneEtat and its shorthands, into this statement.
    void ajoute(std::string_view code, const LibelleLigne& libelle, double base, double tauxPatronal,
                double tauxSalarial, GenreLigneEtat genre = GenreLigneEtat::Taux);
    void ajouteTitre(std::string_view code, const LibelleLigne& libelle);
    void ajouteMontants(std::string_view code, const LibelleLigne& libelle, double montantPatronal,
                        double montantSalarial);
    // The employer amount of line `numero` (1 to nombre()) becomes `montant`;
    // the employer total moves by the difference.
    void corrigePatronal(int numero, double montant);

    // The statement table (its 101 lines and NbSalariesEtat) becomes this
    // statement, for the readers of the table.
    void copieDansTable() const;

private:
    std::array<LigneEtat, NombreLignesEtat> lignes_{};
    int16_t nombre_ = 0;
};

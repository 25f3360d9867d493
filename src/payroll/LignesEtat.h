#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

struct LigneEtat;

// Filling the statement table (TableSalariesEtat) line by line.

// What a call of AjouteLigneEtat adds.
enum class GenreLigneEtat {
    Taux, // a contribution: base x rates, only when the base rounds above 0
    Montants, // employer and employee amounts given as they are
    AutreMontant, // the third amount (Madelin, savings top-ups of the self-employed)
    Titre, // a heading or a blank separator
    ExcedentFiscal, // line 101: its employee amount, outside the count and the totals
};

// The labels of the statement lines as a run draws up statement after
// statement: the label of a literal (no-break spaces, then the words) made
// once, and the bytes each label gives a line kept per text. Owned by what
// draws the statements up (a valuation run's ContexteEtats, or one
// statement), never by the code: it dies with its owner.
class LibellesEtat {
public:
    // `espaces` no-break spaces then `texte`, a literal (its address is the key).
    const std::string& libelle(const char* texte, int espaces = 3);
    // Writes the label into the line's bytes (cut to 60 characters).
    void fixe(LigneEtat& ligne, const std::string& libelle);

private:
    std::map<std::pair<const char*, int>, std::string> libelles_;
    // By address of a label's characters: the text last written from there,
    // with its bytes.
    struct Octets {
        std::string texte;
        std::array<uint8_t, 51> octets{};
    };
    std::unordered_map<const char*, Octets> octets_;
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
// The same, the labels' bytes taken from `libelles`.
void AjouteLigneEtat(LibellesEtat& libelles, const std::string& Code, const std::string& Libelle, double Base,
                     double TauxPatronal, double TauxSalarial, GenreLigneEtat Genre = GenreLigneEtat::Taux);
void AjouteTitreEtat(LibellesEtat& libelles, const std::string& Code, const std::string& Libelle);
void AjouteMontantsEtat(LibellesEtat& libelles, const std::string& Code, const std::string& Libelle,
                        double MontantPatronal, double MontantSalarial);

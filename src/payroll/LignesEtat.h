#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

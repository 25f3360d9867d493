#pragma once

#include <array>
#include <string>

// A person's provident contract, kept in the person's RETSURCO row of rubric
// "85001" in the open company: insurer, premium, date and five guarantees.
// The insured's name is built at each load, never stored.
struct Contrat85001 {
    std::string assure; // the person's first name and name (30)
    std::string assureur; // 30
    float prime = 0; // yearly
    std::string date; // 8
    // Death capital, disability capital, daily allowance, death annuity,
    // disability annuity.
    std::array<float, 5> garanties{};
};

// The person's name: "First-name Name", or with `avecCivilite` the civility
// word first ("Monsieur", "Madame", "Mademoiselle"); empty when the person has
// no CLISOC row in the open company. `personne` (cut to 9) empty: the current
// person. The CLISOC buffer is given back as it was.
std::string NomPersonne(bool avecCivilite, const std::string& personne);

// What a load does for a person without a contract row: create it empty (the
// contract window), or leave the dossier as it is (a print).
enum class ContratAbsent { Cree,
                           Laisse };

// Loads the person's contract (`personne` empty: the current person). A
// person without a contract gets zeros and empty texts, with the insured's
// name; the row is created empty unless `absent` says to leave it.
void LitContrat85001(const std::string& personne, Contrat85001& contrat, ContratAbsent absent = ContratAbsent::Cree);

// Stores the insurer, premium, date and guarantees of the record into the
// person's contract row (created when missing), in one unit of work; nothing
// else of the row changes.
void EcritContrat85001(const Contrat85001& contrat, const std::string& personne);

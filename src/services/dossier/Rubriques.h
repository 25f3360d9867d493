#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Rubric rows of a person's supplementary pension and savings contracts
// (RETSURCO, key SOCCLIRUBR = company (8) + person (9) + rubric (5) +
// sequence (3)).

// Reads the person's CLISOC row and the rubric's RETSURCO row. A missing
// rubric leaves a cleared RETSURCO buffer whose rate-and-option code (14) says "05"
// for a married, civil-partnership or "N" person, else "04"; with `Mode`
// "NEW" that row is also created with the next sequence. The CLISOC buffer is
// given back as it was.
void LitRubriquesSurcomplementaires(const std::string& Mode, const std::string& Societe,
                                    const std::string& Personne, const std::string& Rubrique);

// The amount of one rubric of every person of a company, read in one walk of
// its RETSURCO rows: for a person, what LitRubriquesSurcomplementaires
// (without "NEW") leaves in RETSURCO's amount, without reading anything. It
// holds plain keys only (ASCII without lower case: the index orders them as
// their bytes); with another key it cannot tell. The RETSURCO buffer is given
// back as it was.
class MontantsRubrique {
public:
    MontantsRubrique(const std::string& societe, const std::string& rubrique);
    // The amount (0 without a row of that rubric), or nothing when a key it
    // would need is not plain: the caller reads the person's rubric then.
    std::optional<double> montant(const std::string& personne) const;

private:
    std::string rubrique_; // blank-filled to its width
    bool complet_ = true; // every row of the company has a plain key
    // By person and rubric (the key text past the company code, without the
    // sequence), the amount of the first row in key order.
    std::unordered_map<std::string, double> premieres_;
};

// The key of the next rubric row of that person: company + person + rubric
// (22 characters) followed by the highest sequence in use plus 1, on three
// digits ("001" when there is none).
void ProchaineCleRubrique(const std::string& SocietePersonne, const std::string& Rubrique, std::string& Cle);

// Contract loader of the director studies: nothing to load.
void ChargeContratsRetraite(const std::string& Societe, const std::string& Personne);

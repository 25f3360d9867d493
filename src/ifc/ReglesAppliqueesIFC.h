#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct EntreeIFC;

// Which rules valued the persons of the open company, one rule for every
// sentence that names them, as the valuation's tables mark it: a person is
// valued under his agreement (the company's when he has none); by its rules
// when they grant months to his qualification (ConventionAccordeMois) and his
// line is not marked "*", else by the legal minimum: the rules are not
// entered for him, or the legal minimum gives more (his line marked "*").
class ReglesAppliqueesIFC {
public:
    // The persons of the valuation's entries `entrees` (each one's agreement
    // and qualification read from his row); the SOCIETE buffer holds the
    // company's row. The person and agreement buffers are given back.
    static ReglesAppliqueesIFC salaries(std::span<const EntreeIFC> entrees);

    // A person with agreement `convention` (blank: the company's) and
    // qualification `qualification` ("1" to "5"). `societe` is the company's
    // agreement. `minimum`: his line is marked "*", the legal minimum giving
    // more than the rules.
    void ajoute(const std::string& convention, const std::string& societe, const std::string& qualification,
                bool minimum = false);
    // The person the CLISOC buffer holds, his qualification as the valuation
    // takes it (QualificationIFC).
    void ajouteSalarie(const std::string& societe, bool minimum = false);

    int32_t parConvention() const;
    int32_t parMinimumLegal() const;

    // The subject of the study's sentence: « L'application de la convention
    // collective X », « L'application du minimum légal (les règles de la
    // convention collective X n'étant pas saisies) », or both with their
    // headcounts; the rules missing for some qualifications only are named
    // with them (« … X pour les ouvriers n'étant pas saisies »). Empty
    // without persons.
    std::string sujet() const;
    // Who is valued by which rules, for the agreement chapter: empty when
    // nobody is valued by an agreement's rules.
    std::string phraseChapitre() const;

private:
    struct Convention {
        std::string code;
        std::string libelle;
        std::array<bool, 6> avecMois{}; // by qualification (QualificationsAvecMois)
        int32_t parRegles = 0; // persons valued by its rules
        std::array<int32_t, 6> parMinimum{}; // by the legal minimum, rules not entered, by qualification ([0]: another)
        int32_t plusFavorable = 0; // by the legal minimum, which gives more than the rules entered
        bool saisies() const;
        int32_t minimum() const;
    };
    std::vector<Convention> conventions_;
};

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Which rules value the persons of the open company, one rule for every
// sentence that names them: a person is valued under his agreement (the
// company's when he has none); that agreement's rules apply (the better of
// them and the legal minimum) when they grant months to his qualification
// (ConventionAccordeMois), else the legal minimum alone.
class ReglesAppliqueesIFC {
public:
    // The persons of the open company that the valuation lists (category
    // "0", directors of category "1" and persons hired after the working date
    // left out); the SOCIETE buffer holds
    // the company's row. The person and agreement buffers are given back.
    static ReglesAppliqueesIFC salariesSociete();

    // A person with agreement `convention` (blank: the company's) and
    // qualification `qualification` ("1" to "5"). `societe` is the company's
    // agreement.
    void ajoute(const std::string& convention, const std::string& societe, const std::string& qualification);
    // The person the CLISOC buffer holds, his qualification as the valuation
    // takes it (QualificationIFC).
    void ajouteSalarie(const std::string& societe);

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
        std::array<int32_t, 6> parMinimum{}; // by the legal minimum, by qualification ([0]: another)
        bool saisies() const;
        int32_t minimum() const;
    };
    std::vector<Convention> conventions_;
};

#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

class ValorisationsImpression;

// The print selection of the full social-audit study: a wizard of eight
// pages ("ImpLst1" to "ImpLst8" in the frame "Implst0") that stores the
// chosen sections in OPTIMP and the chosen persons in INTERFA ("III" rows),
// then the preparation of the study's computations and the preview.

// A person of the open company offered in the wizard's lists.
struct PersonneEtude {
    std::string Code; // 9
    std::string Nom; // name and first name, each right-trimmed, joined by one blank
};

// An associate offered for the current-account study.
struct AssocieEtude {
    std::string Cle; // CODCLISOC: person code and company code
    std::string Libelle; // name, first name and the sum of his current accounts
};

// The persons and ticks of one run of the wizard.
struct SelectionEtude {
    // By category 0 to 3 (a category text that is not "1" to "3" is 0), in
    // CLISOC order.
    std::array<std::vector<PersonneEtude>, 4> personnes;
    std::vector<AssocieEtude> associes;
    std::vector<bool> associesCoches;
    // The human study: the persons of category 0, then those of category 1.
    std::vector<bool> humaine;
    // By category 1 to 3 (index 0 to 2), one tick per person of the category.
    std::array<std::vector<bool>, 3> retraite, prevoyance, bulletins, pere;
    // The personal provident of the self-employed: one tick per person of
    // category 0.
    std::vector<bool> prevoyanceNonSalaries;
    std::array<bool, 3> synthese{};
    // The 21 liability choices of page 8 ("O" / "N"), then 10 more kept "N".
    std::array<std::string, 31> passif;

    // Empty lists, every tick off, every liability choice "N".
    SelectionEtude();
};

// The persons of the open company (every one kept) and its associates whose
// current accounts add up to more than 0.
void ChargePersonnesEtude(SelectionEtude& selection);

// The wizard, until "TF0" (preparation and preview) or "ESC".
void ChoixImpressionsEtude();

// The colour-theme dialog, modal.
void ChoisitThemeCouleurs();

// Before the preview: the section labels in "INTITULE" of "Implst0" and
// the computations of each ticked section, with the persons and ticks of the
// wizard. `trace`, when given, receives each computation as it runs:
// its name and arguments, comma-separated ("GrapheBilan,1,2021").
// The staff are valued by the print's runs (`valorisations`), or by runs of
// its own. A read-only company computes its figures into the private copies
// (CopiesPriveesHF) its caller holds, as the wizard's print holds them.
void PrepareImpressionEtude(const SelectionEtude& selection,
                            const std::function<void(const std::string&)>& trace = {});
void PrepareImpressionEtude(ValorisationsImpression& valorisations, const SelectionEtude& selection,
                            const std::function<void(const std::string&)>& trace = {});

#pragma once

#include "services/tables/Champs.h"

#include <string>
#include <string_view>

class RecordBuffer;

// The options block of CCN (the fields by name: services/tables/Champs.h).

// The flags of the CCN options block, in record order. Each is a
// one-character text ("O" = the rule applies) whose length byte lies at byte
// 3 + 2 * (flag - 1) of the block; flag 1 is the one read by
// drapeauConventionNonTraitee. The printed agreement provisions list flags 2
// to 12 in this order; DepartVolontaireTauxPleinBis, never printed, follows
// them.
enum class OptionConvention : int {
    NonTraitee = 1, // the agreement cannot be processed automatically
    SansAncienneteApresTauxPlein = 2, // "Ancienneté acquise après 65 ans non prise en compte."
    DepartVolontaireTauxPlein = 3, // no agreement indemnity before the full-pension age
    AnneeCommenceeEntiere = 4, // "Toute année commencée est réputée entière."
    SansPresenceApresAgeLegal = 5, // "Présence postérieure à l'âge légal non prise en compte."
    DepartVolontaire60a65 = 6, // voluntary departure between the full-pension age and 65
    AnneesEntreeDepartCompletes = 7, // entry and departure years counted whole
    AnneesRevolues = 8, // "L'ancienneté est calculée par année révolue."
    AncienneteCategorie = 9, // seniority in the category (printed only)
    MaximumPlafondAgirc = 10, // "Maximum : 12 fois le plafond mensuel AGIRC." (printed only)
    CadresAvant1977 = 11, // "3 mois pour les cadres embauchés avant le 3/11/1977;"
    SurPlafondSecu = 12, // "Indemnités calculées sur le plafond SS."
    DepartVolontaireTauxPleinBis = 13,
};
inline constexpr int kOptionsConvention = 13;

// Byte of the options block that holds the flag's length byte.
constexpr int octetOptionConvention(OptionConvention option)
{
    return 3 + 2 * (static_cast<int>(option) - 1);
}

// The flag's text ("O", "N" or empty) in a CCN buffer.
std::string optionConvention(const RecordBuffer& ccn, OptionConvention option);
void setOptionConvention(RecordBuffer& ccn, OptionConvention option, std::string_view valeur);
// The flag is "O".
bool optionActive(const RecordBuffer& ccn, OptionConvention option);

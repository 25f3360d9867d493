/*
 * Checks the age typed for the company's chosen IFC option and words the refusal in French.
 * RefusOptionsIFC keeps the first character of the trimmed choice, tests only the age that choice
 * uses, and returns the message or an empty string; it stores nothing.
 */
#include "ifc/ControleOptionsIFC.h"

namespace {

std::string sansBlancs(const std::string& texte)
{
    const size_t debut = texte.find_first_not_of(" \t");
    if (debut == std::string::npos)
        return {};
    return texte.substr(debut, texte.find_last_not_of(" \t") - debut + 1);
}

bool ageAdmis(const std::string& saisie)
{
    const std::string t = sansBlancs(saisie);
    // At most three digits pass, so std::stoi can neither throw nor overflow. A sign, a decimal or
    // a unit is refused: "45 ans" fails, while " 060 " reads 60.
    if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int age = std::stoi(t);
    return age >= kAgeOptionsIFCMinimum && age <= kAgeOptionsIFCMaximum;
}

std::string refus(const char* champ, const std::string& saisie)
{
    const std::string t = sansBlancs(saisie);
    std::string message = std::string(champ) + " doit être un nombre entier d'années de "
        + std::to_string(kAgeOptionsIFCMinimum) + " à " + std::to_string(kAgeOptionsIFCMaximum) + " ans";
    return message + (t.empty() ? " : saisissez-le." : " : « " + t + " » ne convient pas.");
}

} // namespace

std::string RefusOptionsIFC(const std::string& choix, const std::string& age1, const std::string& age2)
{
    const std::string c = sansBlancs(choix).substr(0, 1);
    if (c == "2" && !ageAdmis(age2))
        return refus("L'âge de mise à la retraite", age2);
    if (c == "4" && !ageAdmis(age1))
        return refus("L'âge de départ volontaire", age1);
    return {};
}

#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Routines of neighbouring shell units that the company screens and the
// sub-menus call, reached through links until those units are part of the
// program: the program connects each link to its routine at start-up. An
// empty link does nothing; one with a result gives the value said beside it.
struct LiensShell {
    // Agreement lists of the entry window.
    std::function<void(const std::string&)> RemplitListeConventions;
    std::function<void()> RemplitListeConventionsSaisie;
    std::function<void(std::string&)> LitConvention; // empty: the code is left as it is

    // Window stack flags and the missing-rate warnings of the rate check.
    bool* PileFermee = nullptr;          // null: false
    bool* ListeFenetreFermee = nullptr;  // null: true
    std::function<void()> EffaceAlertesTaux;

    // Staff: employee list (code, category), employee entry.
    std::function<void(const std::string&, const std::string&)> ListeSalaries;
    std::function<void()> Saisie_Salarie;

    // The adviser's identity window, called with the text "OU".
    std::function<void(const std::string&)> FicheConseiller;

    // Server dossiers.
    std::function<bool(bool)> TesteDossierReseau;               // empty: false
    std::function<void(bool)> BasculeServeur;                   // true: server folder, false: back to local
    std::function<void(const std::string&)> ExporteDossierServeur;
    std::function<int32_t(const std::string&)> ImporteDossierServeur; // empty: 1
    std::function<std::string()> IdentPoste;
};

LiensShell& liensShell();

// The links, called as the routines they stand for.
namespace lien {
void RemplitListeConventions(const std::string& code);
void RemplitListeConventionsSaisie();
void LitConvention(std::string& code);
bool PileFermee();
void FixePileFermee(bool valeur);
bool ListeFenetreFermee();
bool TesteDossierReseau(bool rafraichir);
std::string IdentPoste();
} // namespace lien

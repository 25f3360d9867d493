#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Routines of shell units still to come (employee records, server dossiers)
// that the company screens and the sub-menus call, reached through links: the
// program connects each link to its routine at start-up. An empty link does
// nothing; one with a result gives the value said beside it.
struct LiensShell {
    // Staff: employee list (code, category), employee entry.
    std::function<void(const std::string&, const std::string&)> ListeSalaries;
    std::function<void()> Saisie_Salarie;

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
bool TesteDossierReseau(bool rafraichir);
std::string IdentPoste();
} // namespace lien

// Ties the company screens and the sub-menus to the main menu's work table
// (MenuPrincipal.h); run once at start, after InstalleTravauxMenu.
void InstalleTravauxSocietes();

#pragma once

#include "print/Couleurs.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>

class IniFile;

// What the print colour dialog does, without widgets: the panels' colours,
// the element list, the theme changes and what "Valider" and "Quitter" write.
// TChxCouleur shows it; tests and scripts drive it directly.
class ColorChoiceModel {
public:
    // The predefined panels, in the order Panel1, Panel2, Panel3, Panel4,
    // Panel5, Panel8.
    static constexpr std::array<WindowsColor, 6> kPresets = {33023, 3448113, 12096124, 1513471, 2872831, 5898421};
    static constexpr int kElementCount = 16;
    static const std::array<const char*, 16> kElements;

    struct Hooks {
        std::function<void(const std::string&)> information; // a message to the user
        std::function<bool(const std::string&)> question; // yes/no; true for yes
    };

    // style2015 is the program's flag, set again when the dialog opens;
    // impressions2015 the parameter key "IMPRESSIONS2015" as read.
    ColorChoiceModel(bool& style2015, std::string impressions2015, std::string distributeur, IniFile& reglages,
                     Hooks hooks);

    void ouvre();

    bool style2015() const { return style2015_; }
    const char* libelleActuel() const;

    // Panel colours: index 0 to 5 the presets, then the preview (Panel6) and
    // the custom colour (Panel9).
    WindowsColor preset(int i) const { return presets_[i]; }
    WindowsColor apercu() const { return apercu_; }
    WindowsColor perso() const { return perso_; }
    int elementChoisi() const { return element_; } // 0-based, -1 none
    bool modifie() const { return modifie_; }

    void choisitElement(int index);
    void cliquePreset(int i);
    void cliquePerso();
    // The colour chooser came back with a colour; the custom colours it shows
    // are saved to "CouleursPersoImp.dat".
    void couleurChoisie(WindowsColor couleur, const std::array<WindowsColor, 16>& personnalisees);
    std::array<WindowsColor, 16> couleursPersonnalisees() const;

    // "Valider": writes "sys.vek" and rebuilds the table. The dialog closes.
    void valide();
    // "Quitter": true when the dialog may close.
    bool quitte();

    // The chooser's custom colours, in the current folder (currentFolder(),
    // not the process's working directory).
    static std::filesystem::path fichierPerso();

private:
    void appliqueElement();
    void couleurPrincipale(WindowsColor c);

    bool& style2015_;
    std::string impressions2015_;
    std::string distributeur_;
    IniFile& reglages_;
    Hooks hooks_;
    std::array<WindowsColor, 6> presets_ = kPresets;
    WindowsColor apercu_ = 0;
    WindowsColor perso_ = 0;
    int element_ = -1;
    bool modifie_ = false;
};

// The 16 custom colours of the colour chooser: one colour text a line.
std::array<WindowsColor, 16> LitCouleursPerso(const std::filesystem::path& fichier);
bool EcritCouleursPerso(const std::filesystem::path& fichier, const std::array<WindowsColor, 16>& couleurs);

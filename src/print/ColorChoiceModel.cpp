/*
 * Keeps the choices of the print colour dialog and carries them into the global ThemeCouleur.
 * ouvre has to run first: it loads the settings into the globals and resets the selection. Each
 * click or chosen colour then sets the preview, updates ThemeCouleur and ends in appliqueElement,
 * which copies the result to the selected element or chart colour. Those edits reach the shared
 * globals at once, while the settings are written in valide.
 */
#include "print/ColorChoiceModel.h"

#include <cstdio>
#include <sstream>

#include "platform/ini/IniFile.h"
#include "platform/process/FichierOrdinaire.h"
#include "platform/process/FichierRemplace.h"
#include "platform/process/NativePath.h"
#include "print/ThemeCouleur.h"

// Order matters: indexes 0 to 3 stand for ThemeCouleur.Elements[1] to [4], and 4 to 15 for
// CouleursGraphiques[1] to [12]. Moving a label would make it edit another colour.
const std::array<const char*, 16> ColorChoiceModel::kElements = {"Textes", "Sous-titres", "Lignes", "Cadres", "Élément 1 du graphique", "Élément 2 du graphique", "Élément 3 du graphique", "Élément 4 du graphique", "Élément 5 du graphique", "Élément 6 du graphique", "Élément 7 du graphique", "Élément 8 du graphique", "Élément 9 du graphique", "Élément 10 du graphique", "Élément 11 du graphique", "Élément 12 du graphique"};

namespace {
const char* const kSection = "Impression";
}

ColorChoiceModel::ColorChoiceModel(bool& style2015, std::string impressions2015, std::string distributeur,
                                   IniFile& reglages, Hooks hooks)
    : style2015_(style2015)
    , impressions2015_(std::move(impressions2015))
    , distributeur_(std::move(distributeur))
    , reglages_(reglages)
    , hooks_(std::move(hooks))
{
}

const char* ColorChoiceModel::libelleActuel() const
{
    return style2015_ ? "Actuellement la couleur de l'élément est :"
                      : "Actuellement le thème de couleur des impressions est :";
}

// style2015_ is a reference, so the rule below also changes the caller's flag.
void ColorChoiceModel::ouvre()
{
    // Same rule as at start-up: the 2015 styles unless the key says "2".
    style2015_ = impressions2015_ != "2";
    modifie_ = false;
    element_ = -1;
    // Put back before the theme is read, because a default colour that cannot be parsed leaves its
    // panel as it is here.
    presets_ = kPresets;

    reglages_.lit(kSection, "Couleur", "9");
    ThemeCouleur.Nom = "RTF_COULEUR";
    ThemeCouleur.CouleurPerso = LitCouleurReglage(reglages_, "CouleurPerso", "$00000000");
    // "$000066FF" reads as blue 00, green 66, red FF: an orange.
    const WindowsColor valeur = LitCouleurReglage(reglages_, "CouleurVal", "$000066FF");
    ThemeCouleur.Couleur = {valeur, "9", DefinitionRTF(valeur)};
    CouleursRTF[9] = ThemeCouleur.Couleur;
    perso_ = ThemeCouleur.CouleurPerso;
    apercu_ = ThemeCouleur.Couleur.Couleur;

    if (style2015_) {
        ChargeThemeCouleurs(distributeur_, reglages_);
        for (int i = 0; i < 3; ++i)
            parseColorText(CouleursParDefaut[i + 1], presets_[i]);
        // Replaces the main colour, preview and custom colour set above with those of Elements[2],
        // "Sous-titres".
        choisitElement(1);
    }
}

// Makes an element current and shows its colour. An index outside 0 to 15 is ignored and the
// former selection stays.
void ColorChoiceModel::choisitElement(int index)
{
    if (index < 0 || index >= kElementCount)
        return;
    element_ = index;
    if (index < 4) {
        const TThemeCouleur& e = ThemeCouleur.Elements[index + 1];
        ThemeCouleur.Couleur = e.Couleur;
        ThemeCouleur.Nom = e.Nom;
        ThemeCouleur.CouleurPerso = e.CouleurPerso;
        apercu_ = perso_ = e.Couleur.Couleur;
    } else {
        WindowsColor c = 0;
        // Chart colours are stored as bare blue-green-red digits, so "0066FF" becomes "$000066FF"
        // before parsing. Index 4 reads entry 1 and index 15 entry 12; a text that does not parse
        // shows as 0, black. ThemeCouleur.Couleur is left alone here.
        parseColorText("$00" + ThemeCouleur.CouleursGraphiques[index - 3], c);
        apercu_ = perso_ = c;
    }
}

// Index "9" matches the CouleursRTF slot that valide fills from this colour.
void ColorChoiceModel::couleurPrincipale(WindowsColor c)
{
    ThemeCouleur.Couleur.Couleur = c;
    ThemeCouleur.Couleur.Index = "9";
    ThemeCouleur.Couleur.DefRTF = DefinitionRTF(c);
    ThemeCouleur.Nom = "RTF_COULEUR";
}

void ColorChoiceModel::cliquePreset(int i)
{
    if (i < 0 || i >= static_cast<int>(presets_.size()))
        return;
    apercu_ = presets_[i];
    if (style2015_)
        perso_ = apercu_;
    // Must be set before appliqueElement, which copies ThemeCouleur.Couleur into a selected
    // element. Index and Nom keep their values here, unlike in couleurPrincipale.
    ThemeCouleur.Couleur.Couleur = apercu_;
    ThemeCouleur.Couleur.DefRTF = DefinitionRTF(apercu_);
    modifie_ = true;
    appliqueElement();
}

void ColorChoiceModel::cliquePerso()
{
    apercu_ = perso_;
    // Without the element list the custom colour is the main colour; else
    // only when an element (not a chart colour) is being edited.
    if (!style2015_ || element_ < 4)
        couleurPrincipale(perso_);
    modifie_ = true;
    appliqueElement();
}

void ColorChoiceModel::couleurChoisie(WindowsColor couleur, const std::array<WindowsColor, 16>& personnalisees)
{
    // Saved at once and not in valide, so quitting the dialog does not take these sixteen colours
    // back.
    EcritCouleursPerso(fichierPerso(), personnalisees);
    perso_ = apercu_ = couleur;
    if (!style2015_ || element_ < 4) {
        couleurPrincipale(couleur);
        ThemeCouleur.CouleurPerso = couleur;
    }
    modifie_ = true;
    appliqueElement();
}

std::array<WindowsColor, 16> ColorChoiceModel::couleursPersonnalisees() const
{
    return LitCouleursPerso(fichierPerso());
}

// Does nothing without the 2015 styles, where there is no element list and the main colour is all
// that changes.
void ColorChoiceModel::appliqueElement()
{
    if (!style2015_)
        return;
    // -1 is the state before any selection; the user is then asked to choose an element and
    // nothing is copied.
    if (element_ < 0 || element_ > 20) {
        if (hooks_.information)
            hooks_.information("Veuillez sélectionner l'élément à modifier, avant de choisir sa couleur.");
        return;
    }
    if (element_ < 4) {
        TThemeCouleur& e = ThemeCouleur.Elements[element_ + 1];
        e.Nom = ThemeCouleur.Nom;
        e.CouleurPerso = ThemeCouleur.CouleurPerso;
        e.Couleur = ThemeCouleur.Couleur;
        e.Couleur.Index = std::to_string(element_ + 20); // replaced when the table is rebuilt
    } else {
        // Six digits and the closing null fit in the 8 bytes, as each component is masked to
        // 0-255. Blue goes first, the order choisitElement reads back: pure red gives "0000FF".
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", blueOf(apercu_), greenOf(apercu_), redOf(apercu_));
        ThemeCouleur.CouleursGraphiques[element_ - 3] = hex;
    }
}

void ColorChoiceModel::valide()
{
    CouleursRTF[9] = ThemeCouleur.Couleur;
    reglages_.ecrit(kSection, "Modifie", "OUI");
    reglages_.ecrit(kSection, "Couleur", ThemeCouleur.Couleur.Index.substr(0, 1));
    reglages_.ecrit(kSection, "CouleurVal", colorText(ThemeCouleur.Couleur.Couleur));
    reglages_.ecrit(kSection, "CouleurPerso", colorText(ThemeCouleur.CouleurPerso));
    if (style2015_) {
        for (int k = 1; k <= 4; ++k)
            reglages_.ecrit(kSection, "CouleurPerso" + std::to_string(k),
                            colorText(ThemeCouleur.Elements[k].Couleur.Couleur));
        for (int j = 1; j <= 12; ++j)
            reglages_.ecrit(kSection, "CouleurPersoGraph" + std::to_string(j), ThemeCouleur.CouleursGraphiques[j]);
        ConstruitTableCouleursRTF();
    }
}

// Without a question hook, a modified dialog gets false and stays open.
bool ColorChoiceModel::quitte()
{
    if (!modifie_)
        return true;
    return hooks_.question && hooks_.question("Êtes-vous sûr de ne pas vouloir effectuer de changement ?");
}

std::filesystem::path ColorChoiceModel::fichierPerso()
{
    return nativePath("CouleursPersoImp.dat");
}

std::array<WindowsColor, 16> LitCouleursPerso(const std::filesystem::path& fichier)
{
    std::array<WindowsColor, 16> couleurs;
    couleurs.fill(0xFFFFFF);
    std::string octets;
    litFichierOrdinaire(fichier, kTailleFichierProgrammeMax, octets);
    std::istringstream in(octets);
    std::string ligne;
    for (size_t i = 0; i < couleurs.size() && std::getline(in, ligne); ++i) {
        // The file is written with "\r\n" and getline stops at "\n"; a "\r" left at the end would
        // make parseColorText refuse the line.
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        parseColorText(ligne, couleurs[i]); // an unreadable line stays white
    }
    return couleurs;
}

// Writes one line per colour, so red gives "clRed". The error text is dropped; the caller learns
// of a failure only from the result.
bool EcritCouleursPerso(const std::filesystem::path& fichier, const std::array<WindowsColor, 16>& couleurs)
{
    std::string octets;
    for (const WindowsColor c : couleurs)
        octets += colorText(c) + "\r\n";
    std::string erreur;
    return platform::remplaceFichier(fichier, "les couleurs personnalisées", octets, erreur);
}

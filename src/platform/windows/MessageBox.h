#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The modal message box of the window layer (a Qt dialog, platform/windows/
// MaForm.h). Answers: the button number (1 to 4), 0 when the box was closed
// without a button.

// Button sets (standard message-box button bits); any other value shows no
// button.
constexpr uint16_t BoutonsOk = 4; // "Ok"
constexpr uint16_t BoutonsOkAnnuler = 12; // "Ok", "Annuler"
constexpr uint16_t BoutonsOuiNon = 11; // "Oui", "Non"
constexpr uint16_t BoutonsIgnorerAnnuler = 80; // "Ignorer", "Annuler"
constexpr uint16_t BoutonsOuiNonPourTous = 779; // "Oui", "Non", "Oui pour tous", "Non pour tous"

int32_t showMessageBox(const std::string& titre, const std::string& message, uint16_t boutons);

// Answers the box instead of a window: the scripted runtime (its "box N"
// instruction) and tests set one. An empty function puts the window back.
using MessageBoxResponder = std::function<int32_t(const std::string& titre, const std::string& message, uint16_t boutons)>;
void setMessageBoxResponder(MessageBoxResponder responder);

// Geometry of the box, in pixels, from the size of its message text.
struct MessageBoxButton {
    std::string libelle;
    int32_t choix = 0;
    int gauche = 0;
};
struct MessageBoxLayout {
    int largeur = 380;
    int hauteur = 150;
    int hautBoutons = 0; // top of every button
    std::vector<MessageBoxButton> boutons;
};
constexpr int messageBoxTextLeft = 50;
constexpr int messageBoxTextTop = 30;
constexpr int messageBoxButtonWidth = 75;
constexpr int messageBoxButtonHeight = 25;
MessageBoxLayout layoutMessageBox(uint16_t boutons, int largeurTexte, int hauteurTexte);

#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The modal message box that the system shows by itself when no window of the
// runtime fits. Answers: the button number (1 to 4), 0 when the box was closed
// without a button.

// Button sets (standard message-box button bits); any other value shows no
// button.
constexpr uint16_t BoutonsOk = 4;               // "Ok"
constexpr uint16_t BoutonsOkAnnuler = 12;       // "Ok", "Annuler"
constexpr uint16_t BoutonsOuiNon = 11;          // "Oui", "Non"
constexpr uint16_t BoutonsIgnorerAnnuler = 80;  // "Ignorer", "Annuler"
constexpr uint16_t BoutonsOuiNonPourTous = 779; // "Oui", "Non", "Oui pour tous", "Non pour tous"

int32_t BoiteMessage(const std::string& titre, const std::string& message, uint16_t boutons);
// Title "Information", button "Ok".
int32_t MessageInformation(const std::string& message);
// Title "Information".
int32_t MessageInformationChoix(const std::string& message, uint16_t boutons);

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

// The first value when the condition holds, else the second.
template <class T>
T SiVariant(bool condition, const T& siVrai, const T& siFaux)
{
    return condition ? siVrai : siFaux;
}

// A procedure run by SiProcedure: with the text when one is given, else
// without argument.
using ProcedureTexte = std::function<void(const std::optional<std::string>& texte)>;

// Runs `siVrai` (with `texteVrai` unless empty) when the condition holds, else
// `siFaux` (with `texteFaux` unless empty). An error raised by the procedure
// is dropped.
void SiProcedure(bool condition, const ProcedureTexte& siVrai, const ProcedureTexte& siFaux,
    const std::string& texteVrai, const std::string& texteFaux);

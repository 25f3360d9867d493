#pragma once

#include "platform/windows/ZoneEcran.h"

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
// "Oui", "Non", "Ne rien changer" (the yes/no/cancel set, its third button
// saying what it does).
constexpr uint16_t BoutonsOuiNonRienChanger = 3;

// `defaut`: the button Return answers (from 1), unless another has the focus.
int32_t showMessageBox(const std::string& titre, const std::string& message, uint16_t boutons, int32_t defaut = 1);

// Answers the box instead of a window: the scripted runtime (its "box N"
// instruction) and tests set one. An empty function puts the window back.
using MessageBoxResponder = std::function<int32_t(const std::string& titre, const std::string& message, uint16_t boutons)>;
void setMessageBoxResponder(MessageBoxResponder responder);

// Geometry of the box, in pixels, from the size of its message text and the
// screen it opens on.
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
    // The text's area, at messageBoxTextLeft and messageBoxTextTop: the whole
    // text, or its visible part when it scrolls.
    int largeurTexte = 0;
    int hauteurTexte = 0;
    bool defile = false; // the text is taller than the screen holds: it scrolls
    PositionFenetre position; // top-left corner of the box's frame on the screen
};
constexpr int messageBoxTextLeft = 50;
constexpr int messageBoxTextTop = 30;
constexpr int messageBoxButtonWidth = 75;
constexpr int messageBoxButtonHeight = 25;
// A message's lines are at most this wide, and narrower on a small screen.
constexpr int messageBoxReadableWidth = 600;
constexpr int messageBoxScreenMargin = 20; // between the box's frame and the screen's edges
MessageBoxLayout layoutMessageBox(uint16_t boutons, int largeurTexte, int hauteurTexte);
// On that screen: the box lies inside it, and a text too tall for it scrolls
// in an area that many pixels wider (its scroll bar).
MessageBoxLayout layoutMessageBox(uint16_t boutons, int largeurTexte, int hauteurTexte, const ZoneEcran& zone,
                                  int largeurDefilement);

// The width the lines of a message may take on that screen.
int largeurLignesMessage(const ZoneEcran& zone);

// The message in lines no wider than largeurMax by the measure given (pixels
// of a line's text): its own line breaks ("\n", "\r", "\r\n", "\n\r") are
// kept, a line too wide is cut at the spaces between words, and a word
// wider than the width (a path) is cut after its last "/" or "\\" that fits,
// else between two characters. No line starts with « », », « : », « ; »,
// « ? » or « ! » nor ends with « «, whose spaces hold.
// The cut measures prefixes of about a line: a word of any length costs a
// few measures a line.
using MesureTexte = std::function<int(const std::string& ligne)>;
std::vector<std::string> coupeMessage(const std::string& message, int largeurMax, const MesureTexte& mesure);

// The message as the box shows it, whatever the length of what it quotes: a
// word longer than messageBoxWordMax characters (a value quoted whole, a line
// of a damaged file) is cut there, and the whole after messageBoxTextMax
// characters, each cut followed by « … ».
constexpr size_t messageBoxWordMax = 4096; // a path's longest (PATH_MAX), shown whole
constexpr size_t messageBoxTextMax = 20000; // a few hundred lines, which scroll
std::string messageAffiche(const std::string& message);

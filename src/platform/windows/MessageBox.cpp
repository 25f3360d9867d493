#include "platform/windows/MessageBox.h"

#include "platform/windows/MaForm.h"

namespace {

MessageBoxResponder& responder()
{
    static MessageBoxResponder r;
    return r;
}

} // namespace

void setMessageBoxResponder(MessageBoxResponder r)
{
    responder() = std::move(r);
}

MessageBoxLayout layoutMessageBox(uint16_t boutons, int largeurTexte, int hauteurTexte)
{
    MessageBoxLayout layout;
    // The four buttons of the "for all" set span 395 pixels around the middle:
    // at 380 the first and the last would stick out of the box.
    if (boutons == BoutonsOuiNonPourTous)
        layout.largeur = 440;
    if (largeurTexte + 100 > layout.largeur)
        layout.largeur = largeurTexte + 100;
    layout.hauteur = hauteurTexte + 120;
    layout.hautBoutons = hauteurTexte + 50;
    const int w = layout.largeur / 2;
    switch (boutons) {
    case BoutonsOk:
        layout.boutons = {{"Ok", 1, w - 40}};
        break;
    case BoutonsOkAnnuler:
        layout.boutons = {{"Ok", 1, w - 70}, {"Annuler", 2, w + 20}};
        break;
    case BoutonsOuiNon:
        layout.boutons = {{"Oui", 1, w - 70}, {"Non", 2, w + 20}};
        break;
    case BoutonsIgnorerAnnuler:
        layout.boutons = {{"Ignorer", 1, w - 70}, {"Annuler", 2, w + 20}};
        break;
    case BoutonsOuiNonPourTous:
        layout.boutons = {{"Oui", 1, w - 200}, {"Non", 2, w - 100}, {"Oui pour tous", 3, w + 20}, {"Non pour tous", 4, w + 120}};
        break;
    default:
        break;
    }
    return layout;
}

int32_t showMessageBox(const std::string& titre, const std::string& message, uint16_t boutons)
{
    if (responder())
        return responder()(titre, message, boutons);
    return afficheBoiteMessage(titre, message, boutons);
}

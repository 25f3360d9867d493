#include "platform/windows/MessageBox.h"

#include "platform/windows/MaForm.h"

#include <algorithm>
#include <limits>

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

namespace {

// The buttons of the set, placed from the middle of the box.
void placeBoutons(MessageBoxLayout& layout, uint16_t boutons)
{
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
        layout.boutons.clear();
        break;
    }
}

// The paragraphs of a message, between its own line breaks.
std::vector<std::string> paragraphes(const std::string& message)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c != '\n' && c != '\r') {
            out.back() += c;
            continue;
        }
        // "\r\n" and "\n\r" are one break.
        if (i + 1 < message.size() && message[i + 1] != c && (message[i + 1] == '\n' || message[i + 1] == '\r'))
            ++i;
        out.emplace_back();
    }
    return out;
}

bool suite(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where a word wider than the width is cut: after its last separator of
// folders that fits, else after the last whole character that fits, and
// after one character at least.
size_t coupeMot(const std::string& mot, int largeurMax, const MesureTexte& mesure)
{
    size_t fin = 1;
    while (fin < mot.size() && suite(mot[fin]))
        ++fin;
    for (size_t k = fin + 1; k <= mot.size(); ++k) {
        if (k < mot.size() && suite(mot[k]))
            continue;
        if (mesure(mot.substr(0, k)) > largeurMax)
            break;
        fin = k;
    }
    const size_t separateur = mot.find_last_of("/\\", fin - 1);
    if (separateur != std::string::npos && separateur > 0 && separateur + 1 < fin)
        return separateur + 1;
    return fin;
}

// A space no line is cut at: French typography keeps a guillemet with the
// words it encloses, and a colon, a semicolon, a question or an exclamation
// mark with the word before it.
constexpr char kEspaceLiee = '\x1F';

std::string lieEspaces(std::string texte)
{
    for (const char* motif : {"« ", " »", " :", " ;", " ?", " !"}) {
        const std::string m(motif);
        const size_t espace = m.find(' ');
        for (size_t i = texte.find(m); i != std::string::npos; i = texte.find(m, i + m.size()))
            texte[i + espace] = kEspaceLiee;
    }
    return texte;
}

std::string delieEspaces(std::string texte)
{
    std::replace(texte.begin(), texte.end(), kEspaceLiee, ' ');
    return texte;
}

void coupeParagraphe(const std::string& texte, int largeurMax, const MesureTexte& mesureTexte,
                     std::vector<std::string>& lignes)
{
    if (mesureTexte(texte) <= largeurMax) {
        lignes.push_back(texte);
        return;
    }
    const std::string paragraphe = lieEspaces(texte);
    const MesureTexte mesure = [&](const std::string& t) { return mesureTexte(delieEspaces(t)); };
    const size_t avant = lignes.size();
    std::string ligne;
    bool commencee = false; // the line holds a word, or the paragraph's first spaces
    bool premiere = true; // the paragraph's first line
    size_t debut = 0;
    for (;;) {
        const size_t espace = paragraphe.find(' ', debut);
        std::string mot = paragraphe.substr(debut, espace == std::string::npos ? std::string::npos : espace - debut);
        // Spaces at the start of a line that follows a cut are dropped.
        if (!(mot.empty() && !commencee && !premiere)) {
            const std::string essai = commencee ? ligne + " " + mot : mot;
            if (mesure(essai) <= largeurMax) {
                ligne = essai;
                commencee = true;
            } else {
                if (commencee) {
                    lignes.push_back(ligne.substr(0, ligne.find_last_not_of(' ') + 1));
                    premiere = false;
                }
                while (mesure(mot) > largeurMax) {
                    const size_t coupe = coupeMot(mot, largeurMax, mesure);
                    lignes.push_back(mot.substr(0, coupe));
                    premiere = false;
                    mot.erase(0, coupe);
                }
                ligne = mot;
                commencee = true;
            }
        }
        if (espace == std::string::npos)
            break;
        debut = espace + 1;
    }
    if (commencee || premiere)
        lignes.push_back(ligne);
    for (size_t i = avant; i < lignes.size(); ++i)
        lignes[i] = delieEspaces(lignes[i]);
}

} // namespace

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
    layout.largeurTexte = largeurTexte;
    layout.hauteurTexte = hauteurTexte;
    placeBoutons(layout, boutons);
    return layout;
}

MessageBoxLayout layoutMessageBox(uint16_t boutons, int largeurTexte, int hauteurTexte, const ZoneEcran& zone,
                                  int largeurDefilement)
{
    MessageBoxLayout layout = layoutMessageBox(boutons, largeurTexte, hauteurTexte);
    const ZoneEcran interieur{zone.gauche + messageBoxScreenMargin, zone.haut + messageBoxScreenMargin,
                              zone.largeur - 2 * messageBoxScreenMargin, zone.hauteur - 2 * messageBoxScreenMargin};
    const TailleFenetre place = tailleDansZone({std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, interieur);
    if (layout.hauteur > place.hauteur) {
        // The text scrolls; the buttons stay under it, inside the screen.
        layout.defile = true;
        layout.hauteurTexte = std::max(place.hauteur - 120, 20);
        layout.largeurTexte += largeurDefilement;
        layout.largeur = std::max(layout.largeur, layout.largeurTexte + 100);
    }
    if (layout.largeur > place.largeur) {
        layout.defile = true;
        layout.largeur = std::max(place.largeur, 0);
        layout.largeurTexte = std::max(layout.largeur - 100, 20);
    }
    layout.hauteur = layout.hauteurTexte + 120;
    layout.hautBoutons = layout.hauteurTexte + 50;
    placeBoutons(layout, boutons);
    layout.position = centreDansZone({layout.largeur, layout.hauteur}, zone);
    return layout;
}

int largeurLignesMessage(const ZoneEcran& zone)
{
    // The box's margins around its text, and room for a scroll bar.
    const int place = zone.largeur - 2 * messageBoxScreenMargin - cadreLargeur - 100 - 20;
    return std::max(100, std::min(messageBoxReadableWidth, place));
}

std::vector<std::string> coupeMessage(const std::string& message, int largeurMax, const MesureTexte& mesure)
{
    std::vector<std::string> lignes;
    for (const std::string& p : paragraphes(message))
        coupeParagraphe(p, largeurMax, mesure, lignes);
    return lignes;
}

int32_t showMessageBox(const std::string& titre, const std::string& message, uint16_t boutons)
{
    if (responder())
        return responder()(titre, message, boutons);
    return afficheBoiteMessage(titre, message, boutons);
}

#include "platform/windows/MessageBox.h"

#include "platform/windows/MaForm.h"

#include <algorithm>
#include <limits>
#include <string_view>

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
    case BoutonsOuiNonRienChanger:
        layout.boutons = {{"Oui", 1, w - 150}, {"Non", 2, w - 50}, {"Ne rien changer", 3, w + 50}};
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

// Whether the text fits the width: its prefixes twice as long each time,
// until one is wider (a prefix is never wider than the whole) or the whole
// was measured. A text of any length costs about two lines' measures.
bool tient(std::string_view texte, int largeurMax, const MesureTexte& mesure)
{
    for (size_t longueur = 64;; longueur *= 2) {
        const size_t k = std::min(longueur, texte.size());
        if (mesure(std::string(texte.substr(0, k))) > largeurMax)
            return false;
        if (k == texte.size())
            return true;
    }
}

// The end of the longest prefix of the word that fits the width, on a
// character's boundary, one character at least; the whole word when it
// fits. From `essai` (the length of the line cut before, whose neighbour
// usually ends near it) or from one character, prefixes are lengthened, or
// shortened, by steps twice as long each time until the end is bracketed,
// then the bracket is halved: a word of any length costs a few measures of
// about a line each.
size_t finQuiTient(std::string_view mot, int largeurMax, const MesureTexte& mesure, size_t essai)
{
    const auto avant = [&](size_t k) {
        k = std::min(k, mot.size());
        while (k > 0 && k < mot.size() && suite(mot[k]))
            --k;
        return k;
    };
    const auto apres = [&](size_t k) {
        k = std::min(k, mot.size());
        while (k < mot.size() && suite(mot[k]))
            ++k;
        return k;
    };
    const auto tientJusqua = [&](size_t k) { return mesure(std::string(mot.substr(0, k))) <= largeurMax; };
    const size_t premier = apres(1);
    if (premier >= mot.size())
        return mot.size();
    size_t bon = premier; // fits, or the first character
    size_t trop = mot.size() + 1; // too wide; past the word while not known
    size_t k = essai > premier ? apres(essai) : premier;
    if (k > premier && !tientJusqua(k)) {
        trop = k;
        for (size_t pas = 1;; pas *= 2) {
            k = trop - premier > pas ? avant(trop - pas) : premier;
            if (k <= premier)
                break;
            if (tientJusqua(k)) {
                bon = k;
                break;
            }
            trop = k;
        }
    } else {
        bon = k;
        for (size_t pas = k > premier ? 1 : 16;; pas *= 2) {
            if (bon == mot.size())
                return bon;
            k = apres(bon + pas);
            if (!tientJusqua(k)) {
                trop = k;
                break;
            }
            bon = k;
        }
    }
    while (trop - bon > 1) {
        const size_t milieu = avant(bon + (trop - bon) / 2);
        if (milieu <= bon)
            break;
        (tientJusqua(milieu) ? bon : trop) = milieu;
    }
    return bon;
}

// Where a word wider than the width is cut, its longest prefix that fits
// ending at `fin`: after its last separator of folders within it, else there.
size_t coupeMot(std::string_view mot, size_t fin)
{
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
    if (tient(texte, largeurMax, mesureTexte)) {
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
        std::string_view mot = std::string_view(paragraphe).substr(debut, espace == std::string::npos ? std::string::npos : espace - debut);
        // Spaces at the start of a line that follows a cut are dropped.
        if (!(mot.empty() && !commencee && !premiere)) {
            std::string essai = commencee ? ligne + " " : std::string();
            essai += mot;
            if (tient(essai, largeurMax, mesure)) {
                ligne = std::move(essai);
                commencee = true;
            } else {
                if (commencee) {
                    lignes.push_back(ligne.substr(0, ligne.find_last_not_of(' ') + 1));
                    premiere = false;
                }
                for (size_t essai = 0;;) {
                    const size_t fin = finQuiTient(mot, largeurMax, mesure, essai);
                    if (fin >= mot.size())
                        break;
                    const size_t coupe = coupeMot(mot, fin);
                    lignes.emplace_back(mot.substr(0, coupe));
                    premiere = false;
                    mot.remove_prefix(coupe);
                    essai = fin;
                }
                ligne = std::string(mot);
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

std::string messageAffiche(const std::string& message)
{
    const char* const points = "\xE2\x80\xA6";
    std::string affiche;
    size_t caracteres = 0;
    size_t mot = 0; // characters of the word being copied
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (suite(c)) {
            if (mot <= messageBoxWordMax)
                affiche += c;
            continue;
        }
        if (caracteres == messageBoxTextMax) {
            affiche += points;
            break;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            mot = 0;
        } else if (++mot > messageBoxWordMax) {
            if (mot == messageBoxWordMax + 1) {
                affiche += points;
                ++caracteres;
            }
            continue;
        }
        affiche += c;
        ++caracteres;
    }
    return affiche;
}

int32_t showMessageBox(const std::string& titre, const std::string& message, uint16_t boutons, int32_t defaut)
{
    if (responder())
        return responder()(titre, message, boutons);
    return afficheBoiteMessage(titre, message, boutons, defaut);
}

#include "print/TTableau.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "print/Coupures.h"
#include "print/ThemeCouleur.h"
#include "services/Conversions.h"
#include "services/ContexteDossier.h"

namespace {

// ChaineVersEntier of a size or a width: the plain digits most hold are read
// here, without its code point round trip; anything else goes through it.
int32_t entier(std::string_view texte)
{
    if (texte.empty() || texte.size() > 9)
        return ChaineVersEntier(texte);
    int32_t n = 0;
    for (const char c : texte) {
        if (c < '0' || c > '9')
            return ChaineVersEntier(texte);
        n = n * 10 + (c - '0');
    }
    return n;
}

// A cell's keywords as drawing reads them: read with its line's definition,
// or from its texts.
int taillePolice(const TColonne& c) { return c.Lu.lu ? c.Lu.taille : entier(c.Police.Taille); }
int stylePolice(const TColonne& c) { return c.Lu.lu ? c.Lu.style : tableStyleBits(c.Police.Style); }
TableColor couleurPolice(const TColonne& c) { return c.Lu.lu ? c.Lu.texte : tableFontColor(c.Police.Couleur); }
TableColor couleurTrait(const TColonne& c) { return c.Lu.lu ? c.Lu.trait : tableLineColor(c.CouleurTrait); }
int bordures(const TColonne& c) { return c.Lu.lu ? c.Lu.bordures : tableBorderFlags(c.Bordure); }
int alignement(const TColonne& c) { return c.Lu.lu ? c.Lu.alignement : tableAlignment(c.Alignement); }

// Pieces of a text cut at every separator; a separator at the very end adds
// no empty piece.
std::vector<std::string> decoupe(std::string_view texte, char separateur)
{
    std::vector<std::string> pieces;
    if (texte.empty())
        return pieces;
    size_t debut = 0;
    while (true) {
        const size_t fin = texte.find(separateur, debut);
        if (fin == std::string_view::npos) {
            if (debut < texte.size())
                pieces.emplace_back(texte.substr(debut));
            break;
        }
        pieces.emplace_back(texte.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return pieces;
}

// The three parts of a text cut at its first two separators (a third
// separator ends the third part).
std::vector<std::string> troisParties(std::string_view texte, char separateur)
{
    std::vector<std::string> parties;
    DecoupeSeparateur(texte, parties, 3, std::string(1, separateur));
    parties.resize(3);
    return parties;
}

bool commenceParChiffre(const std::string& s) { return !s.empty() && s[0] >= '1' && s[0] <= '9'; }

// Majuscule(mot) == nom (nom in upper case), without building the copy:
// cells look their keywords up one by one.
bool egalMajuscule(std::string_view mot, std::string_view nom)
{
    if (mot.size() != nom.size())
        return false;
    for (size_t i = 0; i < mot.size(); ++i) {
        const char c = mot[i] >= 'a' && mot[i] <= 'z' ? static_cast<char>(mot[i] - 'a' + 'A') : mot[i];
        if (c != nom[i])
            return false;
    }
    return true;
}

struct Cotes {
    bool haut = false, bas = false, droite = false, gauche = false;
};

// The border keyword of a set of sides. Left and top together have none: the
// keyword in force stays.
std::optional<std::string> motCleCotes(const Cotes& c)
{
    const int n = (c.gauche ? 1 : 0) | (c.droite ? 2 : 0) | (c.haut ? 4 : 0) | (c.bas ? 8 : 0);
    switch (n) {
    case 0: return "BOXLINENONE";
    case 4: return "BOXLINETOP";
    case 8: return "BOXLINEBOTTOM";
    case 12: return "BOXLINETOPBOTTOM";
    case 2: return "BOXLINERIGHT";
    case 6: return "HAUTDROITE";
    case 10: return "DROITEBAS";
    case 14: return "BOXLINENOLEFT";
    case 1: return "BOXLINELEFT";
    case 9: return "BOXLINELEFTBOTTOM";
    case 13: return "BOXLINENORIGHT";
    case 3: return "BOXLINELEFTRIGHT";
    case 7: return "BOXLINENOBOTTOM";
    case 11: return "BOXLINENOTOP";
    case 15: return "BOXLINEALL";
    default: return std::nullopt; // left and top
    }
}

// Border groups of the five-letter codes (the letters after "S").
Cotes cotesCourtes(std::string_view g)
{
    Cotes c;
    if (g == "+" || g == "H")
        c.haut = true;
    else if (g == "-" || g == "B")
        c.bas = true;
    else if (g == "D")
        c.droite = true;
    else if (g == "G")
        c.gauche = true;
    else if (g == "HB" || g == "BH")
        c.haut = c.bas = true;
    else if (g == "HD")
        c.haut = c.droite = true;
    else if (g == "HG")
        c.haut = c.gauche = true;
    else if (g == "BG")
        c.gauche = c.bas = true;
    else if (g == "BD")
        c.droite = c.bas = true;
    else if (g == "DG")
        c.gauche = c.droite = true;
    else if (g == "BDG" || g == "HHD")
        c.gauche = c.droite = c.bas = true;
    return c;
}

// The groups of a parenthesised code, "(T)(G90)(AG8)" giving "T", "G90", "AG8".
std::vector<std::string> groupes(std::string_view code)
{
    std::vector<std::string> g;
    size_t i = 0;
    while ((i = code.find('(', i)) != std::string_view::npos) {
        const size_t fin = code.find(')', i + 1);
        if (fin == std::string_view::npos) {
            g.emplace_back(code.substr(i + 1));
            break;
        }
        g.emplace_back(code.substr(i + 1, fin - i - 1));
        i = fin + 1;
    }
    return g;
}

// Text up to the next "#" from `debut`; `fin` receives the position after it.
std::string jusquaDiese(std::string_view s, size_t debut, size_t& fin)
{
    const size_t diese = s.find('#', debut);
    if (diese == std::string_view::npos) {
        fin = s.size();
        return std::string(s.substr(std::min(debut, s.size())));
    }
    fin = diese + 1;
    return std::string(s.substr(debut, diese - debut));
}

std::string joint(const std::vector<std::string>& mots)
{
    std::string s;
    for (const std::string& m : mots) {
        if (m.empty())
            continue;
        if (!s.empty())
            s += '+';
        s += m;
    }
    return s;
}

// The font group of a parenthesised code: the face letter, then style
// letters, digits of the size and "C#name#" for the colour; any other letter
// counts as the digit 0.
TLaPolice policeParentheses(std::string_view g, bool jeu2015)
{
    TLaPolice p;
    p.Couleur = "RTF_NOIR";
    bool gras = false, italique = false, souligne = false;
    int taille = 0;
    size_t i = 0;
    if (!g.empty() && !(g[0] >= '0' && g[0] <= '9')) {
        if (g[0] == 'A')
            p.Nom = jeu2015 ? "Calibri" : "Arial";
        else if (g[0] == 'T')
            p.Nom = jeu2015 ? "Calibri" : "Times New Roman";
        i = 1;
    }
    while (i < g.size()) {
        const char c = g[i];
        if (c == 'C' && i + 1 < g.size() && g[i + 1] == '#') {
            p.Couleur = jusquaDiese(g, i + 2, i);
            continue;
        }
        if (c == 'G')
            gras = true;
        else if (c == 'I')
            italique = true;
        else if (c == 'S')
            souligne = true;
        else if (c == 'N')
            gras = italique = souligne = false;
        else
            taille = taille * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
        ++i;
    }
    p.Style = joint({gras ? "GRAS" : "", italique ? "ITALIQUE" : "", souligne ? "SOULIGNE" : ""});
    p.Taille = std::to_string(taille);
    return p;
}

struct StyleNomme {
    std::string_view nom;
    std::string_view code; // "%" stands for the theme's name
};

constexpr StyleNomme styles2015[] = {
    {"TGAG7", "(T)(K)(R9C#BLANC#)"},
    {"THG", "(T)(K)(RG9C#BLANC#)"},
    {"THG2", "(T)(K)(RG4)()(RTF_BLANC)"},
    {"TMG", "(T)(K)(R9C#BLANC#)"},
    {"TMG0", "(T)(K)(R16C#BLANC#)"},
    {"TMG9", "(T)(G90)(AG8)"},
    {"TBG", "(T)(B)(A3)(1B)(%)"},
    {"TBG0", "(T)(K)(R4C#BLANC#)()(RTF_BLANC)"},
    {"TBGC0", "(T)(B)(R1C#BLANC#)()(%)"},
    {"TB", "(T)(B)(TNC#RTF_G#9)"},
    {"LV6", "BBAN6"},
    {"LV3", "BBAN3"},
    {"LBTN6", "(L)(B)(TNC#RTF_G#9)"},
    {"LBTN8", "(L)(B)(TNC#RTF_G#9)"},
    {"LB", "(L)(B)(TNC#RTF_G#9)"},
    {"LG", "(L)(B0)(RC#RTF_G#12I)()(RTF_NOIR)"},
    {"LBG", "LBTG9"},
    {"L1", "(L)(B)(TC#RTF_G#8)"},
    {"L2", "(L)(B)(T8)()(RTF_G)"},
    {"SST1", "SBAG9"},
    {"FSST1", "LBTG8"},
    {"EFH", "ABAN6"},
    {"FHG", "(A)(B)(A3)(1H)(%)"},
    {"FMG", "(A)(B)(AGC#RTF_G#8)"},
    {"FBG", "(F)(B)(A3)(1B)(%)"},
    {"FB", "(F)(B)(TNC#RTF_G#8)"},
};

constexpr StyleNomme stylesAnciens[] = {
    {"THG", "TGAG7"},
    {"THG2", "(T)(G90)(AG3)()(%)"},
    {"TMG", "(T)(G90)(AGC#RTF_NOIR#7)"},
    {"TMG9", "(T)(G90)(AG8)"},
    {"TBG", "(T)(G90)(A3)(1B)(%)"},
    {"TB", "TBTN9"},
    {"LV6", "BBAN6"},
    {"LV3", "BBAN3"},
    {"LB", "LBTN9"},
    {"LBG", "LBTG9"},
    {"L1", "(L)(G90)(T8)()(RTF_NOIR)"},
    {"L2", "(L)(G94)(T8)()(RTF_NOIR)"},
    {"SST1", "SBAG9"},
    {"FSST1", "LBTG8"},
    {"EFH", "ABAN6"},
    {"FHG", "(A)(G90)(A3)(1H)(%)"},
    {"FMG", "AGAG8"},
    {"FBG", "(F)(G90)(A3)(1B)(%)"},
    {"FB", "FBTN8"},
};

} // namespace

// A line definition once read: the line's kind and font, and the layout of
// each column code (background, font, borders).
struct TTableau::LineCode {
    GenreLigne genre = GenreLigne::Corps;
    TLaPolice police; // the last code's
    struct Cellule {
        int fond = tablecolor::Noir;
        int ombrage = 0;
        TLaPolice police;
        std::string motCle, couleur;
        int largeur = 0;
        TCelluleLue lu; // its keywords read (alignment aside), when `lu.lu`
    };
    std::vector<Cellule> cellules; // one per code; later columns take the last
    std::vector<std::string> largeurs, alignements;
    // Read with `lu.lu`: the widths and alignments as numbers.
    std::vector<int> largeursLues, alignementsLus;
};

// What readCode reads and changes besides its definition.
struct EtatCodes {
    bool jeu2015 = false;
    GenreLigne genre = GenreLigne::Aucun;
    int fond = 0, ombrage = 0;
    TLaPolice police;
    std::string bordure, couleurTrait;
    int largeurTrait = 0;
    bool operator==(const EtatCodes&) const = default;
};

struct TTableau::CodesLus {
    struct Lu {
        std::string definition;
        EtatCodes avant, apres;
        LineCode code;
    };
    std::array<std::optional<Lu>, 4> lus;
    size_t remplace = 0;
    LineCode relu; // the plain reading's

    // A definition's text upper-cased and cut into its three parts.
    struct Parties {
        std::string definition;
        std::vector<std::string> parties;
    };
    std::array<std::optional<Parties>, 4> coupees;
    size_t remplaceCoupee = 0;
    std::vector<std::string> recoupee; // the plain reading's
};

TTableau::TTableau(TableDocument& document, int placement)
    : PlacementTableau(placement)
    , document_(document)
    , codesLus_(std::make_unique<CodesLus>())
{
}

TTableau::~TTableau() = default;

// The keywords a kept code's cells are drawn with, read once: what drawRow
// and rowsHeight would read from each cell's texts.
void TTableau::litMotsCles(LineCode& code)
{
    for (LineCode::Cellule& k : code.cellules)
        k.lu = TCelluleLue{true,
                           entier(k.police.Taille),
                           tableStyleBits(k.police.Style),
                           tableFontColor(k.police.Couleur),
                           tableLineColor(k.couleur),
                           tableBorderFlags(k.motCle),
                           0};
    code.largeursLues.clear();
    for (const std::string& l : code.largeurs)
        code.largeursLues.push_back(entier(l));
    code.alignementsLus.clear();
    for (const std::string& a : code.alignements)
        code.alignementsLus.push_back(tableAlignment(a));
}

const TTableau::LineCode& TTableau::codeLu(const std::string& definition)
{
    const auto etat = [this] {
        return EtatCodes{StyleImpression2015, genre_, fond_, ombrage_, police_, bordure_, couleurTrait_, largeurTrait_};
    };
    if (!memoireCodes_) {
        codesLus_->relu = readCode(definition);
        return codesLus_->relu;
    }
    const EtatCodes avant = etat();
    for (const std::optional<CodesLus::Lu>& lu : codesLus_->lus)
        if (lu && lu->definition == definition && lu->avant == avant) {
            genre_ = lu->apres.genre;
            fond_ = lu->apres.fond;
            ombrage_ = lu->apres.ombrage;
            police_ = lu->apres.police;
            bordure_ = lu->apres.bordure;
            couleurTrait_ = lu->apres.couleurTrait;
            largeurTrait_ = lu->apres.largeurTrait;
            return lu->code;
        }
    LineCode code = readCode(definition);
    litMotsCles(code);
    std::optional<CodesLus::Lu>& lu = codesLus_->lus[codesLus_->remplace++ % codesLus_->lus.size()];
    lu = CodesLus::Lu{definition, avant, etat(), std::move(code)};
    return lu->code;
}

TTableau& TTableau::NouveauTableau()
{
    modeles_.clear();
    rangees_.clear();
    enHautDePage_.clear();
    titreVu_ = false;
    titre_ = -1;
    HauteurApres = 0;
    titreMaigre_ = false;
    finEntete_ = -1;
    premiereFermeture_ = 0;
    blocPremier_ = blocDernier_ = -1;
    horsSousTitres_ = true;
    masqueTextes_ = false;
    marqueRenvoi_.clear();
    marqueSurPage_ = false;
    genre_ = GenreLigne::Aucun;
    police_ = {};
    bordure_.clear();
    couleurTrait_.clear();
    largeurTrait_ = 0;
    fond_ = tablecolor::Noir;
    ombrage_ = 0;
    return *this;
}

std::string TTableau::resolveStyle(const std::string& style) const
{
    const bool jeu2015 = StyleImpression2015;
    auto cherche = [&](const auto& table) -> std::optional<std::string> {
        for (const StyleNomme& s : table) {
            if (s.nom != style)
                continue;
            std::string code(s.code);
            if (const size_t theme = code.find('%'); theme != std::string::npos)
                code.replace(theme, 1, ThemeCouleur.Nom);
            return code;
        }
        return std::nullopt;
    };
    const auto code = jeu2015 ? cherche(styles2015) : cherche(stylesAnciens);
    return code ? *code : style;
}

const std::vector<std::string>& TTableau::partiesLues(std::string_view definition)
{
    const auto coupe = [definition] {
        const std::string def = Majuscule(definition);
        const char separateur = def.find('/') != std::string::npos ? '/'
            : def.find('\\') != std::string::npos                  ? '\\'
                                                                   : ';';
        return troisParties(def, separateur);
    };
    if (!memoireCodes_) {
        codesLus_->recoupee = coupe();
        return codesLus_->recoupee;
    }
    for (const std::optional<CodesLus::Parties>& c : codesLus_->coupees)
        if (c && c->definition == definition)
            return c->parties;
    std::optional<CodesLus::Parties>& c
        = codesLus_->coupees[codesLus_->remplaceCoupee++ % codesLus_->coupees.size()];
    c = CodesLus::Parties{std::string(definition), coupe()};
    return c->parties;
}

void TTableau::DefinitColonnes(std::string_view definition, std::string_view textes)
{
    const std::vector<std::string>& p = partiesLues(definition);
    if (commenceParChiffre(p[0])) {
        largeurs_ = p[0];
        if (!p[1].empty())
            alignements_ = p[1];
    } else if (commenceParChiffre(p[1])) {
        if (!p[0].empty())
            style_ = p[0];
        largeurs_ = p[1];
        if (!p[2].empty())
            alignements_ = p[2];
    } else if (ChaineVersEntier(p[2]) > 0) {
        largeurs_ = p[2];
    } else {
        if (!p[0].empty())
            style_ = p[0];
        if (!p[1].empty())
            alignements_ = p[1];
    }
    // A style written with its widths after a "\\" ("(L)(B)(T9)()()\\50,50/G,G"):
    // the widths are the line's, the part after the "/" its alignments.
    if (const size_t barre = style_.find('\\'); barre != std::string::npos) {
        const std::string largeurs = style_.substr(barre + 1);
        style_.resize(barre);
        if (commenceParChiffre(largeurs))
            largeurs_ = largeurs.substr(0, largeurs.find('\\'));
    }
    fontChanged();

    const std::string transmise = resolveStyle(style_) + "\\" + largeurs_ + "\\" + alignements_;
    const LineCode& code = codeLu(transmise);
    std::vector<std::string> cellules = textes.find('\\') != std::string_view::npos
        ? decoupe(textes, '\\')
        : std::vector<std::string>(code.largeurs.size(), std::string(textes));
    addLine(code, std::move(cellules));
    if (genre(static_cast<int>(rangees_.size()) - 1) == GenreLigne::Finale)
        drawLines(0, 0);
}

TTableau::LineCode TTableau::readCode(const std::string& definition)
{
    const bool jeu2015 = StyleImpression2015;
    const std::vector<std::string> parties = troisParties(definition, '\\');
    LineCode lc;
    lc.largeurs = decoupe(parties[1], ',');
    lc.alignements = decoupe(parties[2], ',');
    const std::vector<std::string> codes = decoupe(parties[0], ',');

    if (parties[0].find(")(") != std::string::npos) {
        for (const std::string& code : codes) {
            const std::vector<std::string> g = groupes(code);
            if (g.size() > 0 && !g[0].empty()) {
                if (const GenreLigne genre = genreDeLettre(g[0][0]); genre != GenreLigne::Aucun)
                    genre_ = genre;
            }
            if (g.size() > 1 && !g[1].empty()) {
                const char lettre = g[1][0];
                const int ombrage = ChaineVersEntier(std::string_view(g[1]).substr(1));
                switch (lettre) {
                case 'B':
                    fond_ = tablecolor::Blanc;
                    ombrage_ = ombrage;
                    break;
                case 'G':
                case 'T':
                    fond_ = tablecolor::Noir;
                    ombrage_ = ombrage;
                    break;
                case 'K':
                    fond_ = tablecolor::Cadre;
                    ombrage_ = 0;
                    break;
                case 'R':
                    fond_ = tablecolor::Rose;
                    ombrage_ = ombrage;
                    break;
                case 'V':
                    fond_ = tablecolor::Vert;
                    ombrage_ = ombrage;
                    break;
                default: break;
                }
            }
            if (g.size() > 2)
                police_ = policeParentheses(g[2], jeu2015);
            if (g.size() > 3) {
                Cotes c;
                for (const char x : g[3]) {
                    if (x == 'H')
                        c.haut = true;
                    else if (x == 'B')
                        c.bas = true;
                    else if (x == 'D')
                        c.droite = true;
                    else if (x == 'G')
                        c.gauche = true;
                    else if (x >= '0' && x <= '9')
                        largeurTrait_ = -(x - '0');
                }
                if (const auto motCle = motCleCotes(c))
                    bordure_ = *motCle;
            }
            if (g.size() > 4)
                couleurTrait_ = g[4];
            // Each code lays out its own column.
            lc.cellules.push_back({fond_, ombrage_, police_, bordure_, couleurTrait_, largeurTrait_, {}});
        }
    } else {
        // The size is the fifth character of the whole definition.
        const int taille = definition.size() > 4 && definition[4] >= '0' && definition[4] <= '9'
            ? definition[4] - '0'
            : 0;
        for (const std::string& code : codes.empty() ? std::vector<std::string>{""} : codes) {
            auto lettre = [&](size_t i) { return i < code.size() ? code[i] : '\0'; };
            if (const GenreLigne genre = genreDeLettre(lettre(0)); genre != GenreLigne::Aucun)
                genre_ = genre;
            switch (lettre(1)) {
            case 'B':
                fond_ = tablecolor::Blanc;
                ombrage_ = 0;
                break;
            case 'G':
                fond_ = tablecolor::Noir;
                ombrage_ = 90;
                break;
            case 'K':
                fond_ = tablecolor::Cadre;
                ombrage_ = 0;
                break;
            case 'O':
                fond_ = tablecolor::SousTitres;
                ombrage_ = 100;
                break;
            case 'T':
                fond_ = tablecolor::Noir;
                ombrage_ = 85;
                break;
            case 'U':
                fond_ = tablecolor::Traits;
                ombrage_ = 100;
                break;
            default: break;
            }
            TLaPolice p;
            switch (lettre(2)) {
            case 'A': p.Nom = jeu2015 ? "Calibri" : "Arial"; break;
            case 'R': p.Nom = "Calibri"; break;
            case 'T': p.Nom = jeu2015 ? "Calibri" : "Times New Roman"; break;
            default: break;
            }
            p.Couleur = "NOIR";
            if (lettre(3) == 'G')
                p.Style = "GRAS";
            else if (lettre(3) == 'I')
                p.Style = "ITALIQUE";
            else if (lettre(3) == 'C') {
                size_t fin = 0;
                p.Couleur = jusquaDiese(code, lettre(4) == '#' ? 5 : 4, fin);
            }
            p.Taille = std::to_string(taille);
            police_ = p;
            if (lettre(5) == 'S') {
                const auto motCle = motCleCotes(cotesCourtes(code.size() > 6 ? code.substr(6) : ""));
                if (motCle)
                    bordure_ = *motCle;
                largeurTrait_ = -2;
                couleurTrait_ = "RTF_ORANGE";
            } else {
                bordure_ = "BOXLINENONE";
                largeurTrait_ = -1;
                couleurTrait_ = "RTF_NOIR";
            }
            lc.cellules.push_back({0, 0, {}, bordure_, couleurTrait_, largeurTrait_, {}});
        }
        // The last code's background and font hold for the whole line.
        for (LineCode::Cellule& c : lc.cellules) {
            c.fond = fond_;
            c.ombrage = ombrage_;
            c.police = police_;
        }
    }
    // A definition that never named a kind gives body lines.
    lc.genre = genre_ == GenreLigne::Aucun ? GenreLigne::Corps : genre_;
    lc.police = police_;
    if (lc.cellules.empty())
        lc.cellules.push_back({fond_, ombrage_, police_, bordure_, couleurTrait_, largeurTrait_, {}});
    return lc;
}

void TTableau::addLine(const LineCode& code, std::vector<std::string>&& textes)
{
    const int index = static_cast<int>(rangees_.size());
    TLigne l;
    l.Genre = code.genre;
    l.Police = code.police;
    if (estFermeture(l.Genre) && premiereFermeture_ == 0)
        premiereFermeture_ = index;
    l.Colonnes.reserve(code.largeurs.size());
    for (size_t i = 0; i < code.largeurs.size(); ++i) {
        const LineCode::Cellule& k = code.cellules[std::min(i, code.cellules.size() - 1)];
        TColonne& c = l.Colonnes.emplace_back();
        c.Largeur = k.lu.lu ? code.largeursLues[i] : entier(code.largeurs[i]);
        if (i < code.alignements.size())
            c.Alignement = code.alignements[i];
        if (i < textes.size())
            c.Texte = std::move(textes[i]);
        c.Fond = k.fond;
        c.Ombrage = k.ombrage;
        c.Police = k.police;
        c.Bordure = k.motCle;
        c.CouleurTrait = k.couleur;
        c.LargeurTrait = k.largeur;
        if (k.lu.lu) {
            c.Lu = k.lu;
            c.Lu.alignement = i < code.alignementsLus.size() ? code.alignementsLus[i] : tableAlignment({});
        }
    }
    if (l.Genre == GenreLigne::Titre) {
        // The lines up to the title, and the title lines right after it
        // (the column headings), head every page of the table.
        if (titreVu_) {
            l.Genre = GenreLigne::Corps;
            if (finEntete_ == index - 1)
                finEntete_ = index;
        } else {
            titreVu_ = true;
            finEntete_ = titre_ = index;
            titreMaigre_ = std::none_of(l.Colonnes.begin(), l.Colonnes.end(),
                                        [](const TColonne& c) { return stylePolice(c) & 1; });
        }
    } else if (index == titre_ + 1 && finEntete_ == titre_ && titreMaigre_) {
        // A title alone and not in bold, a body row follows: the first row
        // of a boxed list or a legend, which holds data and heads nothing.
        finEntete_ = -1;
    }
    range(std::move(l));
}

void TTableau::range(TLigne&& l)
{
    Rangee r;
    // Trailing empty texts read as the texts left out.
    size_t ecrits = l.Colonnes.size();
    while (ecrits > 0 && l.Colonnes[ecrits - 1].Texte.empty())
        --ecrits;
    size_t octets = 0;
    for (size_t i = 0; i < ecrits; ++i)
        octets += l.Colonnes[i].Texte.size() + 2;
    r.textes.reserve(octets);
    for (size_t i = 0; i < ecrits; ++i) {
        r.textes.ajoute(l.Colonnes[i].Texte);
        l.Colonnes[i].Texte.clear();
    }
    // A table's rows repeat two or three layouts (shaded and plain).
    const size_t recents = modelesPartages_ ? std::min<size_t>(modeles_.size(), 4) : 0;
    for (size_t k = 1; k <= recents; ++k)
        if (modeles_[modeles_.size() - k] == l) {
            r.modele = static_cast<uint32_t>(modeles_.size() - k);
            rangees_.push_back(std::move(r));
            return;
        }
    r.modele = static_cast<uint32_t>(modeles_.size());
    modeles_.push_back(std::move(l));
    rangees_.push_back(std::move(r));
}

TLigne TTableau::ligne(size_t p) const
{
    const Rangee& r = rangees_[p];
    TLigne l = modeles_[r.modele];
    TextesCompacts::Lecteur textes(r.textes);
    for (TColonne& c : l.Colonnes) {
        if (textes.fini())
            break;
        c.Texte = textes.suivant();
    }
    return l;
}

bool TTableau::texteDans(int de, int a) const
{
    for (int i = de; i <= a; ++i)
        for (TextesCompacts::Lecteur textes(rangees_[i].textes); !textes.fini();)
            if (textes.suivant().find_first_not_of(' ') != std::string_view::npos)
                return true;
    return false;
}

void TTableau::EcritCellule(int n, std::string_view texte)
{
    if (n <= 0 || rangees_.empty())
        return;
    Rangee& r = rangees_.back();
    if (static_cast<size_t>(n) <= modeles_[r.modele].Colonnes.size()) {
        // The layout stays: the texts only are written again.
        TextesCompacts textes;
        textes.reserve(r.textes.octets() + texte.size() + 2);
        TextesCompacts::Lecteur avant(r.textes);
        const size_t nombre = std::max(r.textes.size(), static_cast<size_t>(n));
        for (size_t i = 0; i < nombre; ++i) {
            const std::string_view ancien = avant.fini() ? std::string_view() : avant.suivant();
            textes.ajoute(i + 1 == static_cast<size_t>(n) ? texte : ancien);
        }
        r.textes = std::move(textes);
        return;
    }
    TLigne l = ligne(rangees_.size() - 1);
    std::vector<TColonne>& colonnes = l.Colonnes;
    if (static_cast<size_t>(n) <= colonnes.size()) {
        colonnes[n - 1].Texte = std::string(texte);
    } else {
        // Laid out like the last cell, its font included, so that its text
        // shows in the row's size.
        TColonne c = colonnes.empty() ? TColonne{} : colonnes.back();
        c.Texte = std::string(texte);
        colonnes.push_back(std::move(c));
    }
    const bool avecSuivante = rangees_.back().avecSuivante;
    rangees_.pop_back();
    range(std::move(l));
    rangees_.back().avecSuivante = avecSuivante;
}

void TTableau::GardeAvecSuivante()
{
    if (!rangees_.empty())
        rangees_.back().avecSuivante = true;
}

void TTableau::TexteEnHautDePage(int n, std::string_view texte)
{
    if (n <= 0 || rangees_.empty())
        return;
    const int p = static_cast<int>(rangees_.size()) - 1;
    if (!enHautDePage_.empty() && enHautDePage_.back().ligne == p)
        enHautDePage_.back() = {p, n, std::string(texte)};
    else
        enHautDePage_.push_back({p, n, std::string(texte)});
}

void TTableau::Renvoi(std::string marque)
{
    if (rangees_.empty() || marque.empty())
        return;
    rangees_.back().renvoi = true;
    marqueRenvoi_ = std::move(marque);
}

const TTableau::EnHautDePage* TTableau::enHautDePage(int p) const
{
    const auto it = std::lower_bound(enHautDePage_.begin(), enHautDePage_.end(), p,
                                     [](const EnHautDePage& e, int ligne) { return e.ligne < ligne; });
    return it != enHautDePage_.end() && it->ligne == p ? &*it : nullptr;
}

int TTableau::tableWidth() const
{
    int largeur = 0;
    for (const Rangee& r : rangees_) {
        const TLigne& l = modeles_[r.modele];
        int total = 0;
        for (const TColonne& c : l.Colonnes)
            total += c.Largeur;
        largeur = std::max(largeur, total);
    }
    return largeur;
}

void TTableau::evenOut()
{
    const int largeur = tableWidth();
    // The lines share their layouts: each layout is evened out once.
    for (TLigne& l : modeles_) {
        int total = 0;
        for (const TColonne& c : l.Colonnes)
            total += c.Largeur;
        if (total >= largeur)
            continue;
        TColonne c = l.Colonnes.empty() ? TColonne{} : l.Colonnes.back();
        c.Largeur = largeur - total;
        c.Texte.clear();
        l.Colonnes.push_back(std::move(c));
    }
}

void TTableau::pageBreak()
{
    const float limite = LimiteBasPage;
    sautAvantLigne(document_.orientation());
    LimiteBasPage = limite;
}

int TTableau::heldUntil(int p) const
{
    const int derniere = static_cast<int>(rangees_.size()) - 1;
    while (p < derniere && rangees_[p].avecSuivante)
        ++p;
    return p;
}

int TTableau::firstBodyRow(int p) const
{
    for (int i = p + 1; i < static_cast<int>(rangees_.size()); ++i)
        if (genre(i) == GenreLigne::Corps)
            return i;
    return -1;
}

bool TTableau::headingFits()
{
    // A heading with no row under it tells nothing: it goes to the next page
    // with the first body row.
    const int corps = firstBodyRow(finEntete_);
    if (corps < 0)
        return true;
    // A body row takes the rows held with it, the last of which starts
    // above the limit, and keeps room for the closing rows, as when they
    // are drawn.
    const int derniere = static_cast<int>(rangees_.size()) - 1;
    const int fin = heldUntil(corps);
    const float y = document_.PositionY();
    const bool sousLimite = LimiteBasPage > 0 && y + rowsHeight(titre_, fin - 1) >= LimiteBasPage;
    const float fermeture = premiereFermeture_ > fin ? rowsHeight(premiereFermeture_, derniere)
        : fin == derniere                            ? HauteurApres
                                                     : 0.f;
    return !sousLimite && fits(titre_, fin, fermeture);
}

struct TTableau::HauteurFermeture {
    platform::page::FontSpec police;
    size_t lignes = 0;
    int premiere = 0;
    float hauteur = 0;
};

float TTableau::closingHeight(std::optional<HauteurFermeture>& memoire)
{
    const int derniere = static_cast<int>(rangees_.size()) - 1;
    if (!memoireCodes_)
        return rowsHeight(premiereFermeture_, derniere);
    const std::optional<platform::page::FontSpec> police = document_.policeMesure();
    if (!police)
        return rowsHeight(premiereFermeture_, derniere);
    if (memoire && memoire->police == *police && memoire->lignes == rangees_.size()
        && memoire->premiere == premiereFermeture_)
        return memoire->hauteur;
    memoire = HauteurFermeture{*police, rangees_.size(), premiereFermeture_, rowsHeight(premiereFermeture_, derniere)};
    return memoire->hauteur;
}

void TTableau::holdCalculations()
{
    // The rows under the heading, up to the closing ones.
    const int debut = std::max(finEntete_ + 1, 0);
    int fin = static_cast<int>(rangees_.size()) - 1;
    if (premiereFermeture_ > 0)
        fin = premiereFermeture_ - 1;
    std::vector<ContenuRangee> contenus;
    for (int i = debut; i <= fin; ++i) {
        ContenuRangee c = ContenuRangee::Vide;
        for (TextesCompacts::Lecteur textes(rangees_[i].textes); !textes.fini();) {
            const std::string_view t = textes.suivant();
            const size_t d = t.find_first_not_of(' ');
            if (d == std::string_view::npos)
                continue;
            const std::string_view s = t.substr(d, t.find_last_not_of(' ') + 1 - d);
            const bool regle = s.size() >= 3 && s.find_first_not_of('_') == std::string_view::npos;
            c = regle && c != ContenuRangee::Texte ? ContenuRangee::Regle : ContenuRangee::Texte;
        }
        contenus.push_back(c);
    }
    for (const BlocCalcul& b : blocsDeCalcul(contenus))
        for (int i = debut + b.premiere; i < debut + b.derniere; ++i)
            rangees_[i].avecSuivante = true;
}

void TTableau::holdTotals()
{
    const int derniere = static_cast<int>(rangees_.size()) - 1;
    if (premiereFermeture_ <= 0 || !texteDans(premiereFermeture_, derniere))
        return;
    // The body rows that show a text, from the last up.
    std::vector<int> corps;
    for (int i = premiereFermeture_ - 1; i > finEntete_ && static_cast<int>(corps.size()) < 2; --i)
        if (genre(i) == GenreLigne::Corps && texteDans(i, i))
            corps.push_back(i);
    if (corps.empty())
        for (int i = premiereFermeture_ - 1; i > finEntete_ && corps.empty(); --i)
            if (genre(i) == GenreLigne::Corps)
                corps.push_back(i);
    if (corps.empty())
        return;
    for (int i = corps.back(); i < derniere; ++i)
        rangees_[i].avecSuivante = true;
}

void TTableau::drawLines(int de, int a)
{
    if (rangees_.empty())
        return;
    if (de == 0 && a == 0) {
        evenOut();
        holdCalculations();
        holdTotals();
    }
    largeurTable_ = tableWidth();
    // A heading heads something when a body row under it shows a text.
    corpsEcrit_ = false;
    for (int i = finEntete_ + 1; i < static_cast<int>(rangees_.size()) && !corpsEcrit_; ++i)
        if (genre(i) == GenreLigne::Corps)
            corpsEcrit_ = texteDans(i, i);
    const int fin = a == 0 ? static_cast<int>(rangees_.size()) - 1 : a;
    // The closing rows do not change while the table draws: their height
    // changes only with the font the rows are measured from.
    std::optional<HauteurFermeture> fermeture;
    corpsSurPage_ = false;
    for (int p = de; p <= fin; ++p) {
        const GenreLigne genre = this->genre(p);
        CoupureAvant coupure = coupureAvant(genre, document_.PositionY(), LimiteBasPage);
        if (p == titre_ && finEntete_ >= 0 && coupure == CoupureAvant::Aucune && !headingFits())
            coupure = CoupureAvant::Saut;
        // Asked only then: reading the page makes the document place the
        // cell backgrounds it holds back.
        if (coupure == CoupureAvant::Aucune)
            if (const CoupureAvant bloc = blockBreak(p, fermeture); bloc != CoupureAvant::Aucune && !pageSansCorps())
                coupure = bloc;
        // A row that would reach the page's footer breaks as one at the
        // limit; a body row keeps room under it for the closing rows that a
        // break draws, a sub-heading for the first row it heads.
        if (coupure == CoupureAvant::Aucune && !estFermeture(genre)) {
            // A sub-heading goes with the rows held with its first.
            const int corps = genre == GenreLigne::SousTitre ? firstBodyRow(p) : -1;
            const int jusqua = corps >= 0 ? heldUntil(corps) : p;
            const bool tient = genre == GenreLigne::Titre || premiereFermeture_ <= jusqua
                ? fits(p, jusqua, jusqua == static_cast<int>(rangees_.size()) - 1 ? HauteurApres : 0.f)
                : fits(p, jusqua, closingHeight(fermeture));
            if (!tient)
                coupure = genre == GenreLigne::Titre ? CoupureAvant::Saut : CoupureAvant::FermetureEtSaut;
        }
        // Nothing of the table is on this page yet: there is nothing to close.
        if (p == 0 && coupure == CoupureAvant::FermetureEtSaut)
            coupure = CoupureAvant::Saut;
        switch (coupure) {
        case CoupureAvant::Saut: pageBreak(); break;
        case CoupureAvant::FermetureEtSaut: closeAndBreak(p); break;
        case CoupureAvant::Aucune: break;
        }
        if (coupure != CoupureAvant::Aucune) {
            corpsSurPage_ = false;
            marqueSurPage_ = false;
        }
        drawByKind(p);
    }
}

float TTableau::rowsHeight(int de, int a)
{
    float hauteur = 0;
    // Each row moves down by the larger of its own line and the line of the
    // font the row before it left (its last cell's).
    float precedente = document_.interligne({}, 0);
    for (int p = de; p <= a; ++p) {
        const TLigne& l = modele(p);
        int taille = 0;
        for (const TColonne& c : l.Colonnes)
            taille = std::max(taille, taillePolice(c));
        const std::string sansFace;
        const std::string& face = l.Colonnes.empty() ? sansFace : l.Colonnes.front().Police.Nom;
        hauteur += std::max(precedente, document_.interligne(face, static_cast<float>(taille + 1)));
        if (!l.Colonnes.empty())
            precedente = document_.interligne(l.Colonnes.back().Police.Nom,
                                              static_cast<float>(taillePolice(l.Colonnes.back())));
    }
    return hauteur;
}

bool TTableau::fits(int de, int a, float ensuite)
{
    const float bas = document_.basDePage();
    if (bas == std::numeric_limits<float>::max())
        return true;
    // The last row's box reaches a third of a line under its baseline.
    const float y = document_.PositionY();
    const float lignes = rowsHeight(de, a);
    const float derniere = de == a ? lignes : rowsHeight(a, a);
    return y + lignes + ensuite + derniere / 3 <= bas;
}

bool TTableau::blockFits(int de, int a, float ensuite)
{
    // The closing rows may start at the limit, the others may not; closing
    // rows that show a total start above it but the last, as they are drawn.
    int derniere = a;
    const bool total = premiereFermeture_ > 0 && a >= premiereFermeture_ && texteDans(premiereFermeture_, a);
    while (!total && derniere > de && estFermeture(genre(derniere)))
        --derniere;
    const float avant = derniere > de ? rowsHeight(de, derniere - 1) : 0.f;
    if (LimiteBasPage > 0 && document_.PositionY() + avant >= LimiteBasPage)
        return false;
    return fits(de, a, ensuite);
}

CoupureAvant TTableau::blockBreak(int p, std::optional<HauteurFermeture>& fermeture)
{
    const int derniere = static_cast<int>(rangees_.size()) - 1;
    if (p == 0) {
        // The list's rows, under its column headings.
        int corps = 0;
        for (int i = std::max(finEntete_ + 1, 0); i <= derniere; ++i)
            corps += genre(i) == GenreLigne::Corps ? 1 : 0;
        if (corps > 0 && corps <= kListeCourte && !blockFits(0, derniere, HauteurApres))
            return CoupureAvant::Saut;
    }
    // The first of rows held together.
    if (!rangees_[p].avecSuivante || (p > 0 && rangees_[p - 1].avecSuivante))
        return CoupureAvant::Aucune;
    const int q = heldUntil(p);
    const float ensuite = premiereFermeture_ > q ? closingHeight(fermeture) : q == derniere ? HauteurApres
                                                                                            : 0.f;
    if (blockFits(p, q, ensuite))
        return CoupureAvant::Aucune;
    return CoupureAvant::FermetureEtSaut;
}

void TTableau::drawByKind(int p)
{
    const GenreLigne genre = this->genre(p);
    if (genre == GenreLigne::Titre) {
        document_.DebutTableau();
        drawRow(p);
    } else if (genre == GenreLigne::SousTitre) {
        if (horsSousTitres_)
            blocPremier_ = p;
        blocDernier_ = p;
        drawRow(p);
    } else if (genre == GenreLigne::Corps) {
        drawRow(p, !corpsSurPage_);
        corpsSurPage_ = true;
    } else if (genre == GenreLigne::Blanc) {
        drawRow(p);
    } else if (genre == GenreLigne::Finale) {
        drawClosing(p);
    }
    horsSousTitres_ = genre != GenreLigne::SousTitre;
}

void TTableau::drawClosing(int finale)
{
    const int de = premiereFermeture_;
    // The closing rows (totals, notes) go as a block: when one of them would
    // start at or below the limit, or the block would reach the footer, the
    // table ends on this page and the block follows the heading rows on the
    // next. A block without text (the rules closing the frame) stays when it
    // fits above the footer: alone on a page it would tell nothing.
    const bool texte = texteDans(de, finale);
    const float y = document_.PositionY();
    const bool sousLimite = texte && LimiteBasPage > 0
        && y + (finale > de ? rowsHeight(de, finale - 1) : 0.f) >= LimiteBasPage;
    if (sousLimite || !fits(de, finale)) {
        document_.ReinitMarges();
        pageBreak();
        repeatHeading(finale);
        if (finEntete_ < 0)
            document_.DebutTableau();
    }
    for (int i = de; i <= finale; ++i)
        drawRow(i);
    document_.ReinitMarges();
    titreVu_ = false;
}

void TTableau::closeAndBreak(int suivante)
{
    // The closing rows keep their place, their texts left for the end; a
    // note shows where its mark is.
    masqueTextes_ = true;
    for (int i = premiereFermeture_; i < static_cast<int>(rangees_.size()); ++i)
        drawRow(i);
    masqueTextes_ = false;
    document_.ReinitMarges();
    titreVu_ = false;
    pageBreak();
    repeatHeading(suivante);
    if (blocPremier_ >= 0 && blocPremier_ <= blocDernier_) {
        for (int i = blocPremier_; i <= blocDernier_; ++i)
            drawRow(i);
    }
}

void TTableau::repeatHeading(int suivante)
{
    // The heading lines not drawn yet come in their turn.
    for (int i = 0; i <= std::min(finEntete_, suivante - 1); ++i) {
        if (genre(i) == GenreLigne::Titre)
            document_.DebutTableau();
        drawRow(i);
    }
}

void TTableau::drawRow(int p, bool hautDePage)
{
    const EnHautDePage* enHaut = hautDePage ? enHautDePage(p) : nullptr;
    const TLigne& l = modele(p);
    TextesCompacts::Lecteur textes(rangees_[p].textes);
    std::vector<int> tailles;
    tailles.reserve(l.Colonnes.size());
    int taille = 0;
    for (const TColonne& c : l.Colonnes) {
        tailles.push_back(taillePolice(c));
        taille = std::max(taille, tailles.back());
    }
    // The heading rows and sub-headings of the table, with text to read.
    const bool entete = corpsEcrit_ && !masqueTextes_ && (p <= finEntete_ || l.Genre == GenreLigne::SousTitre);
    if (entete)
        document_.beginHeadingRow();
    document_.DebutRangee(static_cast<float>(taille + 1));

    const int cadre = static_cast<int>(std::lround(document_.frameRight() - document_.frameLeft()));
    const int largeur = largeurTable_;
    int decalage = 0;
    if (PlacementTableau == 2)
        decalage = cadre - largeur;
    else if (PlacementTableau == 3)
        decalage = (cadre - largeur) / 2;
    else if (PlacementTableau > 3)
        decalage = cadre < largeur + PlacementTableau ? cadre - largeur : PlacementTableau;
    // A table wider than its frame starts at the frame's left edge.
    const bool colonneDecalage = decalage > 0;
    const TableColor noir = TableColor::standard(tablecolor::Noir);
    if (colonneDecalage)
        document_.AjouteColonneTableau(noir, noir, 0, 0, 0, static_cast<float>(decalage), 100, 1);
    for (const TColonne& c : l.Colonnes)
        document_.AjouteColonneTableau(TableColor::standard(c.Fond), couleurTrait(c), 0, bordures(c), c.LargeurTrait,
                                       static_cast<float>(c.Largeur), c.Ombrage, alignement(c));
    document_.MarqueTableau();
    document_.NouvelleLigneTableau();
    // A note's text only on a page whose rows carry its mark.
    const bool masque = rangees_[p].renvoi ? !marqueSurPage_ : masqueTextes_;

    if (colonneDecalage) {
        const TColonne vide;
        const TColonne& premiere = l.Colonnes.empty() ? vide : l.Colonnes.front();
        document_.ChoisitPoliceNom(premiere.Police.Nom);
        document_.Taille(taille);
        document_.StylePolice(stylePolice(premiere));
        document_.CouleurTexte(couleurPolice(premiere));
        document_.EcritCelluleTableau("");
    }
    // The row's texts first: a text runs over the blank cells beside it
    // only, never into another text.
    const size_t n = l.Colonnes.size();
    std::vector<std::string_view> lus(n);
    for (size_t i = 0; i < n; ++i) {
        lus[i] = textes.fini() ? std::string_view() : textes.suivant();
        if (enHaut && static_cast<size_t>(enHaut->cellule) == i + 1)
            lus[i] = enHaut->texte;
    }
    const auto blanc = [&](size_t i) { return masque || lus[i].find_first_not_of(' ') == std::string_view::npos; };
    // Blank cells just before and just after each cell.
    std::vector<int> avant(n, 0), apres(n, 0);
    for (size_t i = 1; i < n; ++i)
        avant[i] = blanc(i - 1) ? avant[i - 1] + 1 : 0;
    for (size_t i = n; i-- > 1;)
        apres[i - 1] = blanc(i) ? apres[i] + 1 : 0;
    for (size_t i = 0; i < n; ++i) {
        const TColonne& c = l.Colonnes[i];
        document_.ChoisitPoliceNom(c.Police.Nom);
        document_.Taille(tailles[i]);
        document_.StylePolice(8 | 16 | 32); // bold, italic and underline off
        document_.StylePolice(stylePolice(c));
        document_.CouleurTexte(couleurPolice(c));
        const std::string_view texte = lus[i];
        if (blanc(i))
            document_.EcritCelluleTableau(masque ? std::string() : std::string(texte));
        else
            document_.EcritCelluleBornee(std::string(texte), avant[i], apres[i]);
        if (!masqueTextes_ && !marqueRenvoi_.empty() && l.Genre == GenreLigne::Corps) {
            // The mark, not a longer run of its last character (« ** » is
            // not the note of « * »).
            const size_t debut = texte.find_first_not_of(' ');
            const std::string_view t = debut == std::string_view::npos ? std::string_view() : texte.substr(debut);
            marqueSurPage_ = marqueSurPage_
                || (t.starts_with(marqueRenvoi_)
                    && (t.size() == marqueRenvoi_.size() || t[marqueRenvoi_.size()] != marqueRenvoi_.back()));
        }
    }
    document_.DessineTableau();
    if (entete)
        document_.endHeadingRow();
}

int tableBorderFlags(std::string_view motCle)
{
    static const std::pair<std::string_view, int> table[] = {
        {"BOXLINEALL", 15},
        {"BOXLINENONE", 0},
        {"PAS", 0},
        {"BOXLINELEFT", 1},
        {"GAUCHE", 1},
        {"BOXLINERIGHT", 2},
        {"DROITE", 2},
        {"BOXLINELEFTRIGHT", 3},
        {"BOXLINELEFTRIGTH", 3},
        {"DROITEGAUCHE", 3},
        {"GAUCHEDROITE", 3},
        {"BOXLINETOP", 4},
        {"HAUT", 4},
        {"BOXLINELEFTTOP", 5},
        {"HAUTGAUCHE", 5},
        {"BOXLINERIGHTTOP", 6},
        {"HAUTDROITE", 6},
        {"BOXLINENOBOTTOM", 7},
        {"PASBAS", 7},
        {"BOXLINEBOTTOM", 8},
        {"BAS", 8},
        {"BOXLINELEFTBOTTOM", 9},
        {"GAUCHEBAS", 9},
        {"BOXLINERIGHTBOTTOM", 10},
        {"DROITEBAS", 10},
        {"BOXLINENOTOP", 11},
        {"PASHAUT", 11},
        {"BOXLINETOPBOTTOM", 12},
        {"HAUTBAS", 12},
        {"BOXLINENORIGHT", 13},
        {"BOXLINENOLEFT", 14},
    };
    for (const auto& [nom, drapeaux] : table)
        if (egalMajuscule(motCle, nom))
            return drapeaux;
    return 0;
}

namespace {

// Colour keywords: standard colour number, usable as line colour, as font
// colour. 0 stands for the theme's main colour.
struct MotCouleur {
    std::string_view nom;
    int numero;
    bool trait, texte;
};

constexpr MotCouleur motsCouleur[] = {
    {"RTF_NOIR", 1, true, true},
    {"NOIR", 1, true, true},
    {"RTF_JAUNE", 2, true, true},
    {"JAUNE", 2, true, true},
    {"RTF_VERT", 3, true, true},
    {"VERT", 3, true, true},
    {"RTF_BLEU", 4, true, true},
    {"BLEU", 4, true, true},
    {"RTF_ROSE", 5, true, true},
    {"ROSE", 5, true, true},
    {"RTF_ORANGE", 6, true, true},
    {"ORANGE", 6, true, true},
    {"RTF_BLANC", 7, true, true},
    {"BLANC", 7, true, true},
    {"RTF_BLEUNUIT", 8, true, true},
    {"BLEUNUIT", 8, true, true},
    {"RTF_JAUNEORANGE", 9, true, true},
    {"JAUNEORANGE", 9, true, true},
    {"RTF_ROUGE", 10, true, true},
    {"RTF_OR", 10, true, true}, // the dismissal lines: red, as their note says
    {"RTF_G", 11, false, true},
    {"RTF_CADRE", 14, true, true},
    {"RTF_COULEUR", 0, true, false},
};

const MotCouleur* motCouleur(std::string_view motCle)
{
    for (const MotCouleur& m : motsCouleur)
        if (egalMajuscule(motCle, m.nom))
            return &m;
    return nullptr;
}

TableColor couleur(const MotCouleur& m)
{
    return m.numero == 0 ? TableColor::themeMain() : TableColor::standard(m.numero);
}

} // namespace

TableColor tableLineColor(std::string_view motCle)
{
    const MotCouleur* m = motCouleur(motCle);
    return m && m->trait ? couleur(*m) : TableColor::standard(tablecolor::Noir);
}

TableColor tableFontColor(std::string_view motCle)
{
    const MotCouleur* m = motCouleur(motCle);
    return m && m->texte ? couleur(*m) : TableColor::none();
}

int tableAlignment(std::string_view mot)
{
    if (egalMajuscule(mot, "CENTRE") || egalMajuscule(mot, "C"))
        return 3;
    if (egalMajuscule(mot, "DROITE") || egalMajuscule(mot, "D"))
        return 2;
    if (egalMajuscule(mot, "GAUCHE") || egalMajuscule(mot, "G"))
        return 1;
    return 0;
}

int tableStyleBits(std::string_view mots)
{
    int bits = 0;
    for (size_t debut = 0; debut < mots.size();) {
        const size_t fin = std::min(mots.find('+', debut), mots.size());
        const std::string_view mot = mots.substr(debut, fin - debut);
        if (egalMajuscule(mot, "GRAS"))
            bits += 1;
        else if (egalMajuscule(mot, "ITALIQUE"))
            bits += 2;
        else if (egalMajuscule(mot, "SOULIGNE"))
            bits += 4;
        else if (egalMajuscule(mot, "NONGRAS"))
            bits += 8;
        else if (egalMajuscule(mot, "NONITALIQUE"))
            bits += 16;
        else if (egalMajuscule(mot, "NONSOULIGNE"))
            bits += 32;
        debut = fin + 1;
    }
    return bits;
}

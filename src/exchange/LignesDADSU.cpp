#include "exchange/LignesDADSU_p.h"

#include <algorithm>
#include <array>

namespace {

// No rubric code of the norm is longer ("S20.G01.00.009.001" has 18
// characters): past it a line is no rubric, whatever follows.
constexpr size_t kCodeMax = 32;

bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

// The norm's letters of a code: S, G, digits and dots.
constexpr std::array<bool, 256> lettresDeCode()
{
    std::array<bool, 256> a{};
    for (const char c : std::string_view("SG.0123456789"))
        a[static_cast<unsigned char>(c)] = true;
    return a;
}
constexpr std::array<bool, 256> kLettresDeCode = lettresDeCode();

// "S" and a digit: how every rubric code starts.
bool debutDeCode(std::string_view t)
{
    return t.size() >= 2 && t[0] == 'S' && chiffre(t[1]);
}

// The code characters at the start of `t`, counted up to one past the
// longest code.
size_t longueurCode(std::string_view t)
{
    const size_t fin = std::min(t.size(), kCodeMax + 1);
    size_t n = 0;
    while (n < fin && kLettresDeCode[static_cast<unsigned char>(t[n])])
        ++n;
    return n;
}

} // namespace

bool CodeRubriqueDADSU(std::string_view code)
{
    return debutDeCode(code) && code.size() <= kCodeMax && longueurCode(code) == code.size();
}

bool GuillemetDADSU(char c)
{
    return c == '\'' || c == '"';
}

bool RetourFinitLigneDADSU(std::string_view debut)
{
    // A rubric starts with "S" and a digit, then code characters up to its
    // comma, then its opening quote.
    if (!debutDeCode(debut))
        return true;
    const size_t virgule = longueurCode(debut);
    if (virgule == debut.size() || virgule > kCodeMax)
        return debut.size() > kCodeMax;
    if (debut[virgule] != ',')
        return true;
    if (virgule + 1 == debut.size())
        return false;
    if (!GuillemetDADSU(debut[virgule + 1]))
        return true;
    // Opened: closed by a quote after the opening one, blanks after it apart.
    const size_t dernier = debut.find_last_not_of(" \t");
    return dernier > virgule + 1 && GuillemetDADSU(debut[dernier]);
}

LignesDuBlocDADSU::LignesDuBlocDADSU(std::string_view bloc, bool saut)
    : bloc_(bloc)
    , saut_(saut)
    , fini_(false)
{
    // The carriage return of a CR LF end.
    if (saut && !bloc_.empty() && bloc_.back() == '\r')
        bloc_.remove_suffix(1);
}

bool LignesDuBlocDADSU::suivante(std::string_view& ligne, size_t& debut)
{
    if (fini_)
        return false;
    for (size_t cr = bloc_.find('\r', debut_); cr != std::string_view::npos; cr = bloc_.find('\r', cr + 1)) {
        if (!RetourFinitLigneDADSU(bloc_.substr(debut_, cr - debut_)))
            continue;
        ligne = bloc_.substr(debut_, cr - debut_);
        debut = debut_;
        debut_ = cr + 1;
        return true;
    }
    fini_ = true;
    // After a carriage return that ended the text's last line, no line.
    if (!saut_ && debut_ == bloc_.size())
        return false;
    ligne = bloc_.substr(debut_);
    debut = debut_;
    return true;
}

bool DecoupeDADSU::suivante(std::string_view& ligne, size_t& debut)
{
    for (;;) {
        size_t place = 0;
        if (lignes_.suivante(ligne, place)) {
            debut = bloc_ + place;
            return true;
        }
        if (suivant_ >= texte_.size())
            return false;
        bloc_ = suivant_;
        const size_t saut = texte_.find('\n', bloc_);
        const size_t fin = saut == std::string_view::npos ? texte_.size() : saut;
        lignes_ = LignesDuBlocDADSU(texte_.substr(bloc_, fin - bloc_), saut != std::string_view::npos);
        suivant_ = fin + 1;
    }
}

bool LignesFluxDADSU::suivante(std::string_view& ligne)
{
    for (;;) {
        size_t place = 0;
        if (lignes_.suivante(ligne, place))
            return true;
        if (!std::getline(f_, bloc_))
            return false;
        std::string_view bloc(bloc_);
        if (premier_ && bloc.substr(0, 3) == "\xEF\xBB\xBF") {
            bom_ = true;
            bloc.remove_prefix(3);
        }
        premier_ = false;
        lignes_ = LignesDuBlocDADSU(bloc, !f_.eof());
    }
}

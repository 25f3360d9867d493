#include "exchange/LignesDADSU_p.h"

#include "exchange/DADSU.h"

namespace {

// No rubric code of the norm is longer ("S20.G01.00.009.001" has 18
// characters): past it a line is no rubric, whatever follows.
constexpr size_t kCodeMax = 32;

bool quote(char c)
{
    return c == '\'' || c == '"';
}

} // namespace

bool RetourFinitLigneDADSU(std::string_view debut)
{
    // A rubric starts with "S" and a digit, then code characters up to its
    // comma, then its opening quote.
    if (debut.size() < 2 || debut[0] != 'S' || debut[1] < '0' || debut[1] > '9')
        return true;
    const size_t virgule = debut.substr(0, kCodeMax + 1).find_first_not_of("SG0123456789.");
    if (virgule == std::string_view::npos)
        return debut.size() > kCodeMax;
    if (debut[virgule] != ',')
        return true;
    if (virgule + 1 == debut.size())
        return false;
    if (!quote(debut[virgule + 1]))
        return true;
    // Opened: closed by a quote after the opening one, blanks after it apart.
    const size_t dernier = debut.find_last_not_of(" \t");
    return dernier > virgule + 1 && quote(debut[dernier]);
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

std::vector<std::string> LignesDADSU(const std::string& octets)
{
    std::vector<std::string> lignes;
    const std::string texte = TexteDADSU(octets);
    DecoupeDADSU decoupe(texte);
    std::string_view ligne;
    for (size_t debut = 0; decoupe.suivante(ligne, debut);)
        lignes.emplace_back(ligne);
    return lignes;
}

/*
 * Reads numbers out of typed or stored text. nombreSaisi strips the blanks, checks the shape
 * itself, then gives from_chars an unsigned text with a decimal point; EntierDeChiffres accepts
 * bare digits only.
 */
#include "platform/text/Nombres.h"

#include <charconv>
#include <cmath>
#include <string>

std::string SansBlancsNombre(std::string_view s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' || s[i] == '\t')
            continue;
        // The no-break space is two bytes in UTF-8; the extra step here and the loop's own skip
        // both.
        if (s.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        r += s[i];
    }
    return r;
}

namespace {

bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<int64_t> EntierDeChiffres(std::string_view texte)
{
    // Checked and read in one pass.
    if (texte.empty() || texte.size() > 18)
        return std::nullopt;
    // Eighteen nines stay below the int64_t maximum of about 9.2e18, so the accumulation cannot
    // overflow.
    int64_t n = 0;
    for (const char c : texte) {
        if (!chiffre(c))
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<double> nombreSaisi(std::string_view saisie)
{
    const std::string t = SansBlancsNombre(saisie);
    if (t.empty())
        return std::nullopt;
    const size_t debut = t[0] == '-' || t[0] == '+' ? 1 : 0;
    const size_t separateur = t.find_first_of(",.", debut);
    const std::string entiere = t.substr(debut, separateur == std::string::npos ? separateur : separateur - debut);
    const std::string decimales = separateur == std::string::npos ? std::string() : t.substr(separateur + 1);
    // "5," and ",5" pass but "," alone does not; "1,2,3" fails because its decimals would be
    // "2,3".
    const bool forme = (QueDesChiffres(entiere) || (entiere.empty() && QueDesChiffres(decimales)))
        && (decimales.empty() || QueDesChiffres(decimales));
    if (!forme)
        return std::nullopt;
    // from_chars accepts no leading plus, so the sign is set aside and applied at the end. "-1
    // 234,56" becomes "1234.56" here and is returned as -1234.56.
    std::string point = t.substr(debut);
    if (separateur != std::string::npos)
        point[separateur - debut] = '.';
    double v = 0;
    const auto r = std::from_chars(point.data(), point.data() + point.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        v = HUGE_VAL;
    else if (r.ec != std::errc())
        return std::nullopt;
    return t[0] == '-' ? -v : v;
}

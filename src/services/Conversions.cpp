/*
 * Turns text into numbers and numbers into text, and cleans, pads, cuts, splits, recases and sorts
 * strings. Many routines have two paths: ASCII text is handled directly on its bytes, other text
 * is decoded to code points, changed, then encoded again. Number readers cut the input to a fixed
 * length, clean it with nettoie and pass it to a strict parser that answers 0 for whatever it
 * cannot read whole. Number writers meet in formateReel or formateEntier, which share the padding
 * and sign rules. No state is kept between calls; results are returned, except that the split and
 * sort routines work in the caller's vector.
 */
#include "services/Conversions.h"

#include "platform/text/Encodage.h"
#include "platform/text/Nombres.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Longest number text that is read. The cut comes before blanks are removed, so leading blanks
// count towards it, and what lies beyond is ignored rather than refused.
constexpr size_t kLimiteNombre = 30;
constexpr char32_t kBlanc255 = 0xFF;

// The no-break space U+00A0 is not a blank here, which is why ChaineEnReel removes it by itself.
bool estBlanc(char32_t c)
{
    return c == U' ' || c == kBlanc255;
}

std::u32string debut30(std::string_view texte)
{
    std::u32string points = VersCodePoints(texte);
    if (points.size() > kLimiteNombre)
        points.resize(kLimiteNombre);
    return points;
}

std::u32string sans(std::u32string points, std::u32string_view retires)
{
    std::erase_if(points, [&](char32_t c) { return retires.find(c) != std::u32string_view::npos; });
    return points;
}

// Works on code points, or on the bytes of an ASCII text, which are the same.
template <typename Texte>
Texte nettoie(Texte s, int mode)
{
    using C = typename Texte::value_type;
    // Modes 0, 1 and 2 clean the start, the middle and the end; 3 does all three; 4 does the same,
    // then moves a leading bracketed part to the end; 5 only cuts up to the first ")". Another
    // mode gives the text back unchanged.
    const bool debut = mode == 0 || mode == 3 || mode == 4;
    const bool milieu = mode == 1 || mode == 3 || mode == 4;
    const bool fin = mode == 2 || mode == 3 || mode == 4;
    if (debut) {
        size_t i = 0;
        while (i < s.size() && estBlanc(static_cast<char32_t>(s[i])))
            ++i;
        s.erase(0, i);
    }
    if (milieu && !s.empty()) {
        // A space after a kept character starts a run; the blanks after it go.
        // The first character is never removed.
        Texte r(1, s[0]);
        bool dansSuite = false;
        for (size_t i = 1; i < s.size(); ++i) {
            if (dansSuite && estBlanc(static_cast<char32_t>(s[i])))
                continue;
            r += s[i];
            // Only a plain space opens a run. A U+00FF that follows a letter is kept and does not
            // cause the next blank to be dropped.
            dansSuite = s[i] == C(' ');
        }
        s = std::move(r);
    }
    if (fin) {
        while (!s.empty() && estBlanc(static_cast<char32_t>(s.back())))
            s.pop_back();
    }
    if (mode == 4 && !s.empty() && s[0] == C('(')) {
        const size_t f = s.find(C(')'));
        if (f == Texte::npos) {
            s += C(' ');
            s += C('(');
        } else {
            // Takes the bracket and the one character after it; the minimum covers a ")" that ends
            // the text. "(SA) Dupont" has f = 3 and n = 5, and becomes " Dupont (SA) ". The
            // trimming is already done at this point, so these outer blanks stay.
            const size_t n = std::min(f + 2, s.size());
            s = s.substr(f + 1) + C(' ') + s.substr(0, n);
        }
    }
    if (mode == 5) {
        // No trimming in this mode: "(SA) Dupont" gives " Dupont", and a text without ")" is left
        // alone.
        const size_t f = s.find(C(')'));
        if (f != Texte::npos)
            s.erase(0, f + 1);
    }
    return s;
}

// An ASCII text that nettoie would give back as it is (modes 0 to 3): no
// blank where the mode removes one.
bool dejaNettoyee(std::string_view s, int mode)
{
    // Answering false is harmless, it only sends the text through nettoie. Modes 4 and 5 move or
    // cut text, so they take that path.
    if (mode < 0 || mode > 3)
        return false;
    if (s.empty())
        return true;
    // Testing the space alone is enough because NettoieChaine calls this only for ASCII text or
    // for UTF-8 known to hold no U+00FF. A new caller must make the same check first.
    if ((mode == 0 || mode == 3) && s.front() == ' ')
        return false;
    if ((mode == 2 || mode == 3) && s.back() == ' ')
        return false;
    // A run's first space stays; so does the character after the first one.
    if (mode == 1 || mode == 3)
        for (size_t i = 2; i < s.size(); ++i)
            if (s[i] == ' ' && s[i - 1] == ' ')
                return false;
    return true;
}

// True for valid UTF-8 holding no U+00FF, the other blank (in valid UTF-8,
// C3 BF is that code point and nothing else).
bool utf8SansBlanc255(std::string_view s)
{
    return EstUtf8Valide(s) && s.find("\xC3\xBF") == std::string_view::npos;
}

// True when every byte is ASCII: its code points are its bytes, and a
// routine may then work on the bytes alone.
bool estAscii(std::string_view texte)
{
    for (char c : texte)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// An ASCII view of the code points, or false when one is not ASCII.
bool enAscii(const std::u32string& points, std::string& out)
{
    out.clear();
    for (char32_t c : points) {
        if (c >= 0x80)
            return false;
        out += static_cast<char>(c);
    }
    return true;
}

// Sign, digits, optionally "." and digits, optionally an exponent; anything
// else (a blank included) reads as 0.
double litReelAscii(const std::string& s)
{
    if (s.empty())
        return 0;
    size_t i = 0;
    bool negatif = false;
    if (s[i] == '+' || s[i] == '-')
        negatif = s[i++] == '-';
    const size_t debut = i;
    // Counts the digits on both sides of the point together, so ".5" and "5." are numbers while
    // "." alone reads as 0.
    size_t chiffres = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++chiffres;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++chiffres;
    }
    if (chiffres == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t exposant = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++exposant;
        if (exposant == 0)
            return 0;
    }
    // The whole text must have been used: "12abc" gives 0, not 12.
    if (i != s.size())
        return 0;
    // from_chars takes no "+" and reads the same way whatever the locale.
    std::string corps = s.substr(debut);
    // The leading sign is already left out of corps, so a "+" found here belongs to the exponent:
    // "1e+5" is parsed as "1e5".
    if (corps.find('+') != std::string::npos)
        corps.erase(corps.find('+'), 1);
    double v = 0;
    const auto r = std::from_chars(corps.data(), corps.data() + corps.size(), v);
    // A value outside the range of a double, such as "1e999", also reads as 0 instead of infinity.
    if (r.ec != std::errc() || r.ptr != corps.data() + corps.size() || !std::isfinite(v))
        return 0;
    return negatif ? -v : v;
}

// Sign and decimal digits, or "$" and hexadecimal digits, within 32 bits.
int32_t litEntierAscii(const std::string& s)
{
    if (s.empty())
        return 0;
    size_t i = 0;
    bool negatif = false;
    if (s[i] == '+' || s[i] == '-')
        negatif = s[i++] == '-';
    int base = 10;
    // The sign comes before the "$": "-$1F" gives -31.
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    }
    // A sign or a "$" with nothing after it is not a number.
    if (i == s.size())
        return 0;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int chiffre;
        if (c >= '0' && c <= '9')
            chiffre = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            chiffre = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            chiffre = c - 'A' + 10;
        else
            return 0;
        v = v * base + chiffre;
        // The limit is one above the largest int32_t so that the digits of -2147483648 get through
        // before the sign is applied. Stopping here also keeps v far from overflowing 64 bits,
        // however many digits follow.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
    }
    if (negatif)
        v = -v;
    // Refuses a positive 2147483648, which the loop let pass. Hexadecimal values do not wrap to
    // negative ones: "$FFFFFFFF" gives 0.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(v);
}

// One code point outside ASCII makes the whole number 0; it is not skipped.
double litReel(const std::u32string& points)
{
    std::string s;
    return enAscii(points, s) ? litReelAscii(s) : 0;
}

int32_t litEntier(const std::u32string& points)
{
    std::string s;
    return enAscii(points, s) ? litEntierAscii(s) : 0;
}

template <typename Texte, typename C>
void remplace(Texte& s, C de, C vers)
{
    std::replace(s.begin(), s.end(), de, vers);
}

// Positions from `largeur` down to 1: blanks become zeros and the sign moves
// to the first position.
void remplitZeros(std::string& s, int largeur)
{
    // The scan must go from right to left: a sign moved one place left is met again at the next
    // step and carried on to the first position. With a width of 5, "   -5" with its blanks
    // becomes "-0005". When the number is longer than the width, only its first characters are
    // looked at.
    for (int p = std::min<int>(largeur, static_cast<int>(s.size())); p >= 1; --p) {
        char& c = s[p - 1];
        if (c == ' ') {
            c = '0';
        } else if (c == '-' && p > 1) {
            c = '0';
            s[p - 2] = '-';
        }
    }
}

// Pads on the left only; a text longer than the width is returned whole, so a number is never
// truncated to fit.
std::string aDroite(std::string s, size_t largeur)
{
    if (s.size() < largeur)
        s.insert(0, largeur - s.size(), ' ');
    return s;
}

std::string fixe(double valeur, int decimales)
{
    if (!std::isfinite(valeur))
        valeur = 0;
    // Large enough for the 309 integer digits of the greatest double, a sign, a point and the 60
    // decimals that formateReel allows at most. Raising that limit means enlarging this buffer.
    char tampon[400];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::fixed, decimales);
    if (r.ec != std::errc())
        return "0";
    // A value that rounds to zero is written without a sign ("0", not "-0").
    char* debut = tampon;
    if (*debut == '-' && std::all_of(debut + 1, r.ptr, [](char c) { return c == '0' || c == '.'; }))
        ++debut;
    return std::string(debut, r.ptr);
}

// The signs of the two sizes choose the layout. A positive width pads with zeros, a negative one
// with blanks: -3.5 with 2 decimals gives "-0003.50" for 8 and "   -3.50" for -8. Negative
// decimals drop the trailing zeros.
std::string formateReel(int largeur, int decimales, double valeur)
{
    const int w = std::abs(largeur);
    const int d = std::min(std::abs(decimales), 60);
    // Applies to an exact zero only: 0.001 with width -8 and 2 decimals is still written as "
    // 0.00".
    if (valeur == 0 && largeur < 0)
        return std::string(static_cast<size_t>(w), ' ');
    std::string s = aDroite(fixe(valeur, d), static_cast<size_t>(w));
    if (largeur > 0)
        remplitZeros(s, largeur);
    // Done after the padding, so the result can be shorter than the width: 3.5 with width 8 and
    // decimals -2 goes from "00003.50" to "00003.5". A point left at the end goes too.
    if (decimales < 0) {
        const bool point = s.find('.') != std::string::npos || s.find(',') != std::string::npos;
        if (point) {
            while (!s.empty() && s.back() == '0')
                s.pop_back();
            if (!s.empty() && (s.back() == '.' || s.back() == ','))
                s.pop_back();
        }
    }
    return s;
}

// A width of 0 or less means no padding. -5 with width 4 gives "-005": the sign counts in the
// width.
std::string formateEntier(int32_t valeur, int largeur)
{
    std::string s = aDroite(std::to_string(valeur), static_cast<size_t>(std::max(largeur, 0)));
    if (largeur >= 1)
        remplitZeros(s, largeur);
    return s;
}

// The flag is needed because the returned 0 could also be a real U+0000 character.
char32_t premierCaractere(std::string_view texte, bool& present)
{
    const std::u32string p = VersCodePoints(texte);
    present = !p.empty();
    return present ? p[0] : 0;
}

// Fills the first n entries with the pieces of the text; a negative n means the present size of
// the vector. The vector grows when needed and is never shortened, and pieces beyond the n-th are
// dropped. The text must not be a view into the vector's own strings, which are overwritten as the
// split goes on.
void decoupe(std::string_view texte, std::vector<std::string>& tableau, int n, std::string_view separateur,
             bool arretEnFin)
{
    if (n < 0)
        n = static_cast<int>(tableau.size());
    if (static_cast<int>(tableau.size()) < n)
        tableau.resize(static_cast<size_t>(n));
    std::string_view reste = texte;
    for (int i = 0; i < n; ++i) {
        // An empty separator is treated as not found, so the whole text goes into the first entry.
        const size_t p = separateur.empty() ? std::string_view::npos : reste.find(separateur);
        tableau[i] = std::string(reste.substr(0, p));
        reste = p == std::string_view::npos ? std::string_view() : reste.substr(p + separateur.size());
        // With arretEnFin, entries after the last piece keep their old content; without it they
        // are emptied. For "a,b" and n = 4, entries 2 and 3 are left as they were in the first
        // case and become "" in the second.
        if (arretEnFin && reste.empty())
            return;
    }
}

// Sort key: letters without case or accent, as a French collation compares
// them first.
std::u32string cleTri(std::string_view texte)
{
    // Base letters of U+00C0 to U+00FF ('\0' keeps the character).
    static constexpr char kBase[] = "AAAAAAACEEEEIIIIDNOOOOO\0OUUUUY\0\0AAAAAAACEEEEIIIIDNOOOOO\0OUUUUY\0Y";
    // "été" and "ETE" get the same key. Characters outside the two ranges below, digits and "œ"
    // among them, keep their code point and sort by it.
    std::u32string p = VersCodePoints(texte);
    for (char32_t& c : p) {
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        else if (c >= 0xC0 && c <= 0xFF && kBase[c - 0xC0] != '\0')
            c = static_cast<char32_t>(kBase[c - 0xC0]);
    }
    return p;
}

char32_t sansAccent(char32_t c)
{
    // Only the listed characters change. The capitals Ä, Å, Ç, Ö and Ü come out as lower-case
    // letters, while others such as É go through as they are.
    switch (c) {
    case U'Ä':
    case U'Å':
    case U'à':
    case U'á':
    case U'â':
    case U'ä':
    case U'å': return U'a';
    case U'Ç':
    case U'ç': return U'c';
    case U'è':
    case U'é':
    case U'ê':
    case U'ë': return U'e';
    case U'ì':
    case U'í':
    case U'î':
    case U'ï': return U'i';
    case U'Ö':
    case U'ò':
    case U'ô':
    case U'ö': return U'o';
    case U'Ü':
    case U'ù':
    case U'ú':
    case U'û': return U'u';
    default: return c;
    }
}

} // namespace

std::string SupprimeAccents(std::string_view texte)
{
    if (estAscii(texte))
        return std::string(texte);
    std::u32string points = VersCodePoints(texte);
    for (char32_t& c : points)
        c = sansAccent(c);
    return DepuisCodePoints(points);
}

namespace {

// Upper and lower case of the letters of Windows-1252: "a" to "z", "à" to
// "þ" (less "÷"), "œ", "š" and "ž". "ÿ" (a blank), "Ÿ" and "ß" keep their
// case. `unicode`: code points; else Windows-1252 bytes.
char32_t enMajuscule(char32_t c, bool unicode)
{
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    // In Unicode the two cases of œ, š and ž are neighbours; in Windows-1252 they are 0x10 apart,
    // for example œ at 0x9C and Œ at 0x8C. Hence the flag.
    if (unicode)
        return c == 0x153 || c == 0x161 || c == 0x17E ? c - 1 : c;
    return c == 0x9C || c == 0x9A || c == 0x9E ? c - 0x10 : c;
}

char32_t enMinuscule(char32_t c, bool unicode)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (unicode)
        return c == 0x152 || c == 0x160 || c == 0x17D ? c + 1 : c;
    return c == 0x8C || c == 0x8A || c == 0x8E ? c + 0x10 : c;
}

// Every character through `casse`. In UTF-8 a letter and its other case have
// the same length, so positions in bytes are kept; a text that is not UTF-8 is
// taken as Windows-1252 bytes and stays in that code page.
std::string changeCasse(std::string_view texte, char32_t (*casse)(char32_t, bool))
{
    if (estAscii(texte)) {
        std::string out(texte);
        for (char& c : out)
            c = static_cast<char>(casse(static_cast<unsigned char>(c), true));
        return out;
    }
    if (!EstUtf8Valide(texte)) {
        std::string out(texte);
        for (char& c : out)
            c = static_cast<char>(casse(static_cast<unsigned char>(c), false));
        return out;
    }
    std::u32string points = VersCodePoints(texte);
    for (char32_t& c : points)
        c = casse(c, true);
    return DepuisCodePoints(points);
}

} // namespace

std::string Majuscule(std::string_view texte)
{
    return changeCasse(texte, enMajuscule);
}

std::string MajusculeAffichage(std::string_view texte)
{
    return Majuscule(texte);
}

// Bytes above ASCII are not touched, so the length and the encoding of the text stay the same.
std::string MajusculeAscii(std::string_view texte)
{
    std::string out(texte);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Only the text is put in capitals, not `debut`: it must be given in capitals, since a lower-case
// letter in it never matches. An empty `debut` matches any text.
bool CommenceParAscii(std::string_view texte, std::string_view debut)
{
    if (texte.size() < debut.size())
        return false;
    for (size_t i = 0; i < debut.size(); ++i) {
        const char c = texte[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != debut[i])
            return false;
    }
    return true;
}

std::string Minuscule(std::string_view texte)
{
    return changeCasse(texte, enMinuscule);
}

std::string MajusculeSansAccent(std::string_view texte)
{
    // The accents must go first: sansAccent knows é but not É, so the opposite order would leave É
    // in the result.
    return Majuscule(SupprimeAccents(texte));
}

// Blanks are removed everywhere, not only at the ends, so grouped amounts can be read: "1 234,56"
// gives 1234.56. A comma counts as the decimal point, so "1,234.5" ends up with two points and
// reads as 0.
double ChaineEnReel(std::string_view texte)
{
    if (estAscii(texte)) {
        std::string s(texte.substr(0, kLimiteNombre));
        std::erase(s, ' ');
        s = nettoie(std::move(s), 3);
        remplace(s, ',', '.');
        return litReelAscii(s);
    }
    std::u32string s = sans(debut30(texte), std::u32string_view(U" \u00A0"));
    s = nettoie(std::move(s), 3);
    remplace(s, U',', U'.');
    return litReel(s);
}

// Differs from ChaineEnReel in what it removes: NUL characters go, but the no-break space stays,
// and an amount grouped with it reads as 0.
double ChaineVersReel(std::string_view texte)
{
    if (estAscii(texte)) {
        std::string s(texte.substr(0, kLimiteNombre));
        std::erase_if(s, [](char c) { return c == ' ' || c == '\0'; });
        s = nettoie(std::move(s), 3);
        remplace(s, ',', '.');
        return litReelAscii(s);
    }
    // The length 2 is given explicitly because a view made from the literal alone would stop at
    // its NUL and leave that character out.
    std::u32string s = sans(debut30(texte), std::u32string_view(U" \0", 2));
    s = nettoie(std::move(s), 3);
    remplace(s, U',', U'.');
    return litReel(s);
}

int32_t ChaineEnEntier(std::string_view texte)
{
    // One to nine digits and nothing else: their value, read in place.
    if (texte.size() <= 9)
        if (const std::optional<int64_t> v = EntierDeChiffres(texte))
            return static_cast<int32_t>(*v);
    // Blanks are trimmed at the ends but not removed inside: " 42 " gives 42, while "1 234" and
    // "12.5" give 0.
    if (estAscii(texte))
        return litEntierAscii(nettoie(std::string(texte.substr(0, kLimiteNombre)), 3));
    return litEntier(nettoie(debut30(texte), 3));
}

// Drops the decimals without rounding: "12,75" gives 12 and "-3.9" gives -3. The comma is looked
// for only when there is no point, so "1,234.5" is cut to "1,234" and reads as 0.
int32_t ChaineVersEntier(std::string_view texte)
{
    std::u32string s = debut30(texte);
    size_t p = s.find(U'.');
    if (p == std::u32string::npos)
        p = s.find(U',');
    if (p != std::u32string::npos)
        s.resize(p);
    return litEntier(nettoie(std::move(s), 3));
}

// Cuts at a point only; "12,5" keeps its comma and reads as 0, unlike in ChaineVersEntier.
int32_t PartieEntiere(std::string_view texte)
{
    const size_t p = texte.find('.');
    return ChaineEnEntier(texte.substr(0, p));
}

std::string ReelEnChaine(int largeur, int decimales, double valeur)
{
    return formateReel(largeur, decimales, valeur);
}

// The float is widened to double before it is written, so many decimals show its binary value:
// 0.1f with 10 decimals ends in "0.1000000015".
std::string ReelVersChaine(int largeur, int decimales, float valeur)
{
    return formateReel(largeur, decimales, valeur);
}

std::string ReelDeuxDecimales(double valeur)
{
    // A width of 1 adds no padding, and being positive it keeps zero visible as "0.00" instead of
    // a blank.
    return ReelEnChaine(1, 2, valeur);
}

std::string EntierEnChaine(int32_t valeur, int largeur)
{
    return formateEntier(valeur, largeur);
}

std::string EntierVersChaine(int32_t valeur, int largeur)
{
    return formateEntier(valeur, largeur);
}

std::string EntierEnChaineZero(int32_t valeur, int largeur)
{
    return EntierEnChaine(valeur, largeur);
}

// Returns the text of the counter before moving it: 7 with width 3 and step 1 gives "007" and
// leaves 8 in the caller's variable.
std::string EntierEnChaineSigne(int32_t& compteur, int largeur, int32_t pas)
{
    std::string s = EntierEnChaine(compteur, largeur);
    compteur += pas;
    return s;
}

std::string EntierEnTexte(int32_t valeur)
{
    return EntierEnChaine(valeur, 0);
}

// Gives the same text as EntierEnTexte, since a number always fills a width of 1.
std::string EntierEnTexte1(int32_t valeur)
{
    return EntierEnChaine(valeur, 1);
}

std::string ReelEnTexte(double valeur)
{
    if (!std::isfinite(valeur))
        return "0";
    char tampon[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as "0,3". Very
    // large or small values take an exponent, which is rewritten below.
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::general, 15);
    std::string s(tampon, r.ptr);
    const size_t e = s.find('e');
    std::string mantisse = s.substr(0, e);
    std::string exposant;
    if (e != std::string::npos) {
        std::string_view x = std::string_view(s).substr(e + 1);
        const bool negatif = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '-' || x[0] == '+'))
            x.remove_prefix(1);
        // to_chars writes at least two exponent digits; the zeros in front are dropped and "1e-05"
        // becomes "1E-5". The size test keeps the last digit.
        while (x.size() > 1 && x[0] == '0')
            x.remove_prefix(1);
        exposant = std::string("E") + (negatif ? "-" : "") + std::string(x);
    }
    std::replace(mantisse.begin(), mantisse.end(), '.', ',');
    return mantisse + exposant;
}

int32_t Arrondi(double valeur)
{
    if (std::isnan(valeur))
        return 0;
    const double r = std::nearbyint(valeur); // the default mode rounds a half to even
    // Limits are checked before the cast, because converting an out-of-range double to int32_t is
    // undefined. Values beyond them are held at the nearest limit; 2.5 gives 2 and 3.5 gives 4.
    if (r >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// Counts characters, not digits, so a sign or decimals would shift the groups;
// FormatMilliersDecimales takes them off first.
std::string FormatMilliers(std::string_view texte)
{
    std::u32string s = debut30(texte);
    int compte = 0;
    for (size_t p = s.size(); p-- > 0;) {
        if (++compte % 3 == 0) {
            // Inserting at p moves only what is already counted, so the loop can go on to the
            // left. "123456" becomes " 123 456", and the final cleaning removes the leading space.
            s.insert(p, 1, U' ');
            if (s.size() > kLimiteNombre)
                s.resize(kLimiteNombre);
        }
    }
    return DepuisCodePoints(nettoie(std::move(s), 3));
}

// Groups the integer part only: "-1234567.5" gives "-1 234 567.5". Only a point separates decimals
// here, so "1234,5" is not taken as a plain number and comes back merely cleaned.
std::string FormatMilliersDecimales(std::string_view texte)
{
    const std::string nombre = NettoieChaine(texte, 3);
    std::string_view reste = nombre;
    std::string signe;
    if (!reste.empty() && (reste[0] == '-' || reste[0] == '+')) {
        signe = reste[0];
        reste.remove_prefix(1);
        while (!reste.empty() && reste[0] == ' ')
            reste.remove_prefix(1);
    }
    const size_t point = reste.find('.');
    const std::string_view entier = reste.substr(0, point);
    // Not a plain number (a grouped amount, a word): as it is.
    if (entier.empty() || !std::all_of(entier.begin(), entier.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nombre;
    return signe + FormatMilliers(entier) + std::string(reste.substr(entier.size()));
}

std::string EspacesInsecables(int nombre)
{
    std::string espaces;
    for (int i = 0; i < nombre; ++i)
        espaces += "\xC2\xA0"; // U+00A0 in UTF-8
    return espaces;
}

double Puissance(double x, double numerateur, double denominateur)
{
    if (denominateur == 0)
        denominateur = 1;
    if (x == 0)
        return 1;
    // The power is taken on the absolute value because pow gives NaN for a negative base with a
    // fractional exponent. The sign returns when the numerator is odd: -8 to the 1/3 gives -2, and
    // to the 2/3 gives 4.
    const double r = std::pow(std::fabs(x), numerateur / denominateur);
    const bool impair = std::fmod(std::trunc(numerateur), 2.0) != 0;
    return x < 0 && impair ? -r : r;
}

// Sets an exact length, so it cuts as well as pads: "abc" gives "abc  " for 5 and "ab" for 2. The
// length is in characters, so accented UTF-8 text may take more bytes; a negative length gives an
// empty text.
std::string CompleteChaine(std::string_view texte, int longueur)
{
    if (estAscii(texte)) {
        std::string s(texte);
        s.resize(static_cast<size_t>(std::max(longueur, 0)), ' ');
        return s;
    }
    std::u32string s = VersCodePoints(texte);
    s.resize(static_cast<size_t>(std::max(longueur, 0)), U' ');
    return DepuisCodePoints(s);
}

std::string AjusteLongueur(std::string_view texte, int longueur)
{
    return CompleteChaine(texte, longueur);
}

std::string NettoieChaine(std::string_view texte, int mode)
{
    if (estAscii(texte))
        return dejaNettoyee(texte, mode) ? std::string(texte) : nettoie(std::string(texte), mode);
    // Valid UTF-8 without U+00FF: its blanks are its space bytes, and its code
    // points give its bytes back.
    if (utf8SansBlanc255(texte) && dejaNettoyee(texte, mode))
        return std::string(texte);
    return DepuisCodePoints(nettoie(VersCodePoints(texte), mode));
}

std::string NettoieTexte(std::string_view texte, int mode)
{
    return NettoieChaine(texte, mode);
}

// U+00FF counts as a blank here too, but a NUL does not.
bool EstVide(std::string_view texte)
{
    if (estAscii(texte))
        return texte.find_first_not_of(' ') == std::string_view::npos;
    return nettoie(VersCodePoints(texte), 3).empty();
}

std::string SupprimeEspaces(std::string_view texte)
{
    std::string s(texte);
    // Working on bytes is enough: in UTF-8 neither value occurs inside a longer character. U+00A0
    // and U+00FF stay.
    std::erase_if(s, [](char c) { return c == ' ' || c == '\0'; });
    return s;
}

std::string SupprimeBlancs(std::string_view texte)
{
    return SupprimeEspaces(texte);
}

// Only the first character of `caractere` is used; when it is empty the text comes back unchanged.
std::string SupprimeCaractere(std::string_view texte, std::string_view caractere)
{
    bool present;
    const char32_t c = premierCaractere(caractere, present);
    if (!present)
        return std::string(texte);
    return DepuisCodePoints(sans(VersCodePoints(texte), std::u32string_view(&c, 1)));
}

std::string RemplaceCaractere(std::string_view texte, std::string_view ancien, std::string_view nouveau)
{
    bool aAncien, aNouveau;
    const char32_t de = premierCaractere(ancien, aAncien);
    const char32_t vers = premierCaractere(nouveau, aNouveau);
    // An empty replacement does not delete the character; the text is returned as it is.
    if (!aAncien || !aNouveau)
        return std::string(texte);
    std::u32string s = VersCodePoints(texte);
    remplace(s, de, vers);
    return DepuisCodePoints(s);
}

std::string ConvertitCaracteres(std::string_view texte, std::string_view source, std::string_view cible, int debut)
{
    std::u32string s = VersCodePoints(texte);
    const std::u32string de = VersCodePoints(source);
    const std::u32string vers = VersCodePoints(cible);
    const size_t n = std::min(de.size(), vers.size());
    // `debut` counts from 1. The pairs are applied in order and a replaced character is tested
    // against the later ones: from "ab" to "bc", an "a" ends as "c". Characters of the longer list
    // that have no partner are ignored.
    for (size_t p = static_cast<size_t>(std::max(debut, 1)) - 1; p < s.size(); ++p)
        for (size_t k = 0; k < n; ++k)
            if (s[p] == de[k])
                s[p] = vers[k];
    return DepuisCodePoints(s);
}

// Acts on the first character that is not a space and then stops, whether or not it is a letter: "
// élan" gives "  Élan", and "1a" is unchanged.
std::string PremiereMajuscule(std::string_view texte)
{
    std::u32string s = VersCodePoints(texte);
    for (char32_t& c : s) {
        if (c == U' ')
            continue;
        c = enMajuscule(c, true);
        break;
    }
    return DepuisCodePoints(s);
}

// Positions count from 1 in characters, and a lower one is taken as 1. Milieu("Dossier", 3, 3)
// gives "ssi"; a start past the end gives an empty text, and a count that is too long stops at the
// end.
std::string Milieu(std::string_view texte, int position, int n)
{
    if (estAscii(texte)) {
        const size_t debut = static_cast<size_t>(std::max(position, 1)) - 1;
        if (debut >= texte.size() || n <= 0)
            return {};
        return std::string(texte.substr(debut, static_cast<size_t>(n)));
    }
    const std::u32string s = VersCodePoints(texte);
    const size_t debut = static_cast<size_t>(std::max(position, 1)) - 1;
    if (debut >= s.size() || n <= 0)
        return {};
    return DepuisCodePoints(s.substr(debut, static_cast<size_t>(n)));
}

std::string Gauche(std::string_view texte, int n)
{
    return Milieu(texte, 1, n);
}

std::string FinChaine(std::string_view texte, int position)
{
    return Milieu(texte, position, std::numeric_limits<int>::max());
}

void DecoupeVirgule(std::string_view texte, std::vector<std::string>& tableau, int n)
{
    decoupe(texte, tableau, n, ",", true);
}

void DecoupeChaineVirgule(std::string_view texte, std::vector<std::string>& tableau, int n)
{
    decoupe(texte, tableau, n, ",", false);
}

void DecoupePointVirgule(std::string_view texte, std::vector<std::string>& tableau, int n)
{
    decoupe(texte, tableau, n, ";", false);
}

void DecoupeSeparateur(std::string_view texte, std::vector<std::string>& tableau, int n, std::string_view separateur)
{
    decoupe(texte, tableau, n, CoupeCaracteres(separateur, 1), false);
}

void DecoupeCaractere(std::string_view texte, std::vector<std::string>& tableau, std::string_view separateur, int n)
{
    decoupe(texte, tableau, n, CoupeCaracteres(separateur, 1), false);
}

// Bounds count from 0 and include both ends; a negative or too large `dernier` means the last
// entry. The sort is stable, so entries that differ only by case or accent keep their order.
void TriTableau(std::vector<std::string>& tableau, int premier, int dernier)
{
    const int taille = static_cast<int>(tableau.size());
    if (dernier < 0 || dernier >= taille)
        dernier = taille - 1;
    premier = std::max(premier, 0);
    if (premier >= dernier)
        return;
    std::vector<std::pair<std::u32string, std::string>> paires;
    // std::move is only a cast here: the string is taken when the pair is built, after cleTri has
    // read it.
    for (int i = premier; i <= dernier; ++i)
        paires.emplace_back(cleTri(tableau[i]), std::move(tableau[i]));
    std::stable_sort(paires.begin(), paires.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = premier; i <= dernier; ++i)
        tableau[i] = std::move(paires[i - premier].second);
}

// Both bounds are included, and a negative or too large `fin` means the last entry. An empty
// vector sets fin to -1, so the loop does not run and the sum is 0.
float SommeTableau(const std::vector<float>& tableau, int debut, int fin)
{
    const int taille = static_cast<int>(tableau.size());
    if (debut < 0)
        debut = 0;
    if (fin < 0 || fin >= taille)
        fin = taille - 1;
    float somme = 0;
    for (int i = debut; i <= fin; ++i)
        somme += tableau[i];
    return somme;
}

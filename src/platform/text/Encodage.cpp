/*
 * Converts between Windows-1252 bytes, UTF-8 text and code points, and counts or cuts UTF-8 text
 * by character. Reading multi-byte UTF-8 rests on litPoint, which moves forward by at least one
 * byte even on malformed input, so the loops built on it end. Writing UTF-8 rests on ajouteUtf8.
 * The two Windows-1252 conversions return pure ASCII text unchanged before doing any decoding. No
 * state is kept between calls.
 */
#include "platform/text/Encodage.h"

#include <cstring>

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks an unassigned byte.
// clang-format off
constexpr char32_t kHaut[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};
// clang-format on

// True when every byte is ASCII, the same in Windows-1252 and in UTF-8.
bool estAscii(std::string_view octets)
{
    for (char c : octets)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Bytes 0xA0 to 0xFF and ASCII equal their code point, so the table serves only 0x80 to 0x9F; an
// unassigned byte there falls through to its own value.
char32_t point1252(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0 && kHaut[c - 0x80] != 0)
        return kHaut[c - 0x80];
    return c;
}

// The lead byte carries the length and the top bits, each following byte six more bits. U+20AC
// takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC.
void ajouteUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads one code point at i; returns its length in bytes (1 for an invalid
// byte, whose value is then taken as a Windows-1252 byte).
size_t litPoint(std::string_view s, size_t i, char32_t& cp, bool& valide)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    valide = true;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t n = 0;
    char32_t v = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        v = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        v = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        v = c & 0x07;
    }
    // n stays 0 for a stray continuation byte or a lead byte of 0xF8 and above. The length test
    // must come before the loop below, which reads up to s[i + n - 1].
    if (n == 0 || i + n > s.size()) {
        valide = false;
        cp = point1252(c);
        return 1;
    }
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is read afresh
            // as a possible start of the next character.
            valide = false;
            cp = point1252(c);
            return 1;
        }
        v = (v << 6) | (d & 0x3F);
    }
    // Each length must be needed: C0 80 decodes to 0, which fits in one byte, and is refused.
    // Surrogates, such as ED A0 80 for U+D800, and values past U+10FFFF are refused as well.
    const bool tropLong = (n == 2 && v < 0x80) || (n == 3 && v < 0x800) || (n == 4 && v < 0x10000);
    if (tropLong || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        valide = false;
        cp = point1252(c);
        return 1;
    }
    cp = v;
    return n;
}

} // namespace

std::string Cp1252VersUtf8(std::string_view octets)
{
    if (estAscii(octets))
        return std::string(octets);
    std::string out;
    // A non-ASCII byte grows to two or three bytes; the extra eighth is only a guess that spares
    // reallocations, and the string still grows if it falls short.
    out.reserve(octets.size() + octets.size() / 8);
    for (unsigned char c : octets)
        ajouteUtf8(out, point1252(c));
    return out;
}

std::string Utf8VersCp1252(std::string_view texte)
{
    if (estAscii(texte))
        return std::string(texte);
    // One byte out per character in: never longer than the text.
    std::string out(texte.size(), '\0');
    size_t taille = 0;
    for (size_t i = 0; i < texte.size();) {
        const auto c = static_cast<unsigned char>(texte[i]);
        if (c < 0x80) {
            out[taille++] = static_cast<char>(c);
            ++i;
            continue;
        }
        // U+0080 to U+00FF, two bytes: the byte is the code point.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < texte.size() && (static_cast<unsigned char>(texte[i + 1]) & 0xC0) == 0x80) {
            // For C3 A9 (é), 0x03 shifted left by six gives 0xC0, and 0x29 added to it gives 0xE9.
            out[taille++] = static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(texte[i + 1]) & 0x3F));
            i += 2;
            continue;
        }
        char32_t cp;
        bool valide;
        const size_t n = litPoint(texte, i, cp, valide);
        if (!valide) {
            // The malformed byte is copied as it stands, which is its Windows-1252 reading; the
            // loop then moves on by one byte.
            out[taille++] = texte[i];
        } else if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out[taille++] = static_cast<char>(cp);
        } else {
            char o = '?';
            // The position in kHaut gives the byte: U+20AC is at index 0 and becomes 0x80, U+0153
            // at index 28 and becomes 0x9C.
            for (int k = 0; k < 32; ++k) {
                if (kHaut[k] == cp) {
                    o = static_cast<char>(0x80 + k);
                    break;
                }
            }
            if (cp >= 0x80 && cp < 0xA0) // unassigned bytes round-trip
                o = static_cast<char>(cp);
            out[taille++] = o;
        }
        i += n;
    }
    out.resize(taille);
    return out;
}

bool EstUtf8Valide(std::string_view octets)
{
    for (size_t i = 0; i < octets.size();) {
        // Runs of ASCII eight bytes at a time.
        uint64_t huit;
        // The size is tested before the copy, so nothing past the end is read; memcpy allows any
        // alignment. The mask keeps the high bit of each byte, and zero means that all eight are
        // ASCII.
        if (i + 8 <= octets.size() && (std::memcpy(&huit, octets.data() + i, 8), (huit & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(octets[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        bool valide;
        i += litPoint(octets, i, cp, valide);
        if (!valide)
            return false;
    }
    return true;
}

std::u32string VersCodePoints(std::string_view texte)
{
    // There are never more code points than bytes, so this reservation is enough for the whole
    // loop.
    std::u32string out;
    out.reserve(texte.size());
    for (size_t i = 0; i < texte.size();) {
        char32_t cp;
        bool valide;
        i += litPoint(texte, i, cp, valide);
        out += cp;
    }
    return out;
}

std::string DepuisCodePoints(std::u32string_view points)
{
    std::string out;
    out.reserve(points.size());
    for (char32_t cp : points)
        ajouteUtf8(out, cp);
    return out;
}

size_t NbCaracteres(std::string_view texte)
{
    size_t n = 0;
    for (size_t i = 0; i < texte.size(); ++n) {
        char32_t cp;
        bool valide;
        i += litPoint(texte, i, cp, valide);
    }
    return n;
}

std::string CoupeCaracteres(std::string_view texte, size_t n)
{
    // No more bytes than characters wanted: nothing to cut.
    if (texte.size() <= n)
        return std::string(texte);
    // i advances by whole characters and ends on a boundary. For "été" with n = 2 it goes from 0
    // to 2 to 3, and the first three bytes, "ét", are kept.
    size_t i = 0;
    for (size_t k = 0; k < n && i < texte.size(); ++k) {
        char32_t cp;
        bool valide;
        i += litPoint(texte, i, cp, valide);
    }
    return std::string(texte.substr(0, i));
}

std::string Abrege(std::string_view texte, size_t n)
{
    std::string debut = CoupeCaracteres(texte, n);
    // The cut text is a prefix of the original, so a shorter size means something was removed. The
    // ellipsis comes on top of the n characters.
    if (debut.size() < texte.size())
        debut += "\xE2\x80\xA6";
    return debut;
}

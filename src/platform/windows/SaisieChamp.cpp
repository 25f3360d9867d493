/*
 * Checks a typed value against the kind of its field and gives back either the value to keep or a
 * French reason for refusing it. verifieSaisie builds the quoted field name for the messages and
 * hands the input to date, nombre or texte; other kinds pass unchanged. Dates are rewritten as
 * eight digits, while numbers and texts are kept as typed. Nothing here changes the field: the
 * caller must look at acceptee before storing valeur.
 */
#include "platform/windows/SaisieChamp.h"

#include "platform/text/DateCalendaire.h"
#include "platform/text/Encodage.h"
#include "platform/text/Nombres.h"
#include "platform/windows/WindowDescription.h"
#include "platform/windows/WindowNames.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kLimiteParDefaut = 1e12;

// Gives 0 when the conversion fails; date checks that its parts are digits before calling it.
int entier(std::string_view s)
{
    return static_cast<int>(EntierDeChiffres(s).value_or(0));
}

bool dateCalendaire(int jour, int mois, int annee)
{
    return annee >= 1800 && annee <= 2999 && DateCalendaire(annee, mois, jour);
}

// A bound as the user reads it: "1 000 000 000 000", "-0,5".
std::string limite(double v)
{
    // With six decimals there is a point at which the removal of zeros stops: 1e12 loses its
    // decimals, not its own zeros.
    char brut[64];
    std::snprintf(brut, sizeof brut, "%.6f", std::fabs(v));
    std::string t = brut;
    while (!t.empty() && t.back() == '0')
        t.pop_back();
    if (!t.empty() && t.back() == '.')
        t.pop_back();
    const size_t point = t.find('.');
    std::string entiere = t.substr(0, point);
    std::string out;
    for (size_t i = 0; i < entiere.size(); ++i) {
        // A space goes in wherever the digits left make whole groups of three: in "1234" that is
        // before the 2, giving "1 234".
        if (i > 0 && (entiere.size() - i) % 3 == 0)
            out += ' ';
        out += entiere[i];
    }
    if (point != std::string::npos)
        out += "," + t.substr(point + 1);
    return (v < 0 ? "-" : "") + out;
}

// valeur stays empty in a refusal.
SaisieChamp refus(std::string message)
{
    SaisieChamp s;
    s.acceptee = false;
    s.message = std::move(message);
    return s;
}

SaisieChamp date(const std::string& nom, std::string_view saisie, ChiffresDate huitChiffres)
{
    SaisieChamp s;
    const std::string t = SansBlancsNombre(saisie);
    // An empty date is accepted and kept as an empty value.
    if (t.empty())
        return s;
    int jour = 0, mois = 0, annee = 0;
    const size_t barre1 = t.find('/');
    const size_t barre2 = barre1 == std::string::npos ? barre1 : t.find('/', barre1 + 1);
    // Exactly two slashes: "5/3/2024" splits into 5, 3 and 2024 and ends as "20240305".
    if (barre2 != std::string::npos && t.find('/', barre2 + 1) == std::string::npos) {
        const std::string j = t.substr(0, barre1), m = t.substr(barre1 + 1, barre2 - barre1 - 1),
                          a = t.substr(barre2 + 1);
        if (!(QueDesChiffres(j) && QueDesChiffres(m) && QueDesChiffres(a) && j.size() <= 2 && m.size() <= 2 && a.size() == 4))
            annee = -1;
        else {
            jour = entier(j);
            mois = entier(m);
            annee = entier(a);
        }
    } else if (t.size() == 8 && QueDesChiffres(t)) {
        // The order matters: "20240305" is 5 March 2024 when read year first, but day 20, month
        // 24, year 305 when read day first, which is refused.
        if (huitChiffres == ChiffresDate::AnneeMoisJour) {
            annee = entier(t.substr(0, 4));
            mois = entier(t.substr(4, 2));
            jour = entier(t.substr(6, 2));
        } else {
            jour = entier(t.substr(0, 2));
            mois = entier(t.substr(2, 2));
            annee = entier(t.substr(4, 4));
        }
    } else {
        annee = -1;
    }
    // A year of -1 marks a wrong form, so the user gets a different message from the one for a
    // well-formed date outside the calendar or the years 1800 to 2999.
    if (annee < 0)
        return refus("Le champ " + nom + " attend une date sous la forme jj/mm/aaaa : « " + std::string(saisie)
                     + " » n'en est pas une.");
    if (!dateCalendaire(jour, mois, annee))
        return refus("Le champ " + nom + " attend une date du calendrier : le « " + std::string(saisie)
                     + " » n'existe pas.");
    char texte[40]; // room for any int: GCC checks the worst case
    std::snprintf(texte, sizeof texte, "%04d%02d%02d", annee, mois, jour);
    s.valeur = texte;
    return s;
}

SaisieChamp nombre(const WindowField& champ, const std::string& nom, std::string_view saisie)
{
    SaisieChamp s;
    // The text is kept as typed, blanks and comma included; the parsed number serves the range
    // check alone.
    s.valeur = std::string(saisie);
    if (SansBlancsNombre(saisie).empty())
        return s;
    const std::optional<double> v = nombreSaisi(saisie);
    if (!v)
        return refus("Le champ " + nom + " attend un nombre (par exemple 1 234,56) : « " + std::string(saisie)
                     + " » n'en est pas un.");
    const double minimum = champ.minimum.value_or(-kLimiteParDefaut);
    const double maximum = champ.maximum.value_or(kLimiteParDefaut);
    // Both bounds are accepted. The isfinite test is needed for NaN, which would pass the two
    // comparisons.
    if (!std::isfinite(*v) || *v < minimum || *v > maximum)
        return refus("Le champ " + nom + " attend un nombre compris entre " + limite(minimum) + " et "
                     + limite(maximum) + " : « " + std::string(saisie) + " » n'y est pas.");
    return s;
}

SaisieChamp texte(const std::string& nom, std::string_view saisie)
{
    SaisieChamp s;
    s.valeur = std::string(saisie);
    // Validity comes first, as the loop below decodes the bytes into code points.
    if (!EstUtf8Valide(saisie))
        return refus("Le champ " + nom + " contient des octets qui ne forment pas un texte.");
    for (const char32_t c : VersCodePoints(saisie)) {
        if (c == '\n' || c == '\r' || c == '\t')
            continue;
        const std::string u = DepuisCodePoints(std::u32string_view(&c, 1));
        // A "?" from the conversion is read as a character Windows-1252 lacks, so a question mark
        // really typed has to be let through on its own.
        const bool garde = c >= 0x20 && (c == '?' || Utf8VersCp1252(u) != "?");
        if (!garde)
            return refus("Le champ " + nom + " contient "
                         + (c < 0x20 ? std::string("un caract\xC3\xA8re de contr\xC3\xB4le") : "le caract\xC3\xA8re « " + u + " »")
                         + ", que le logiciel ne peut pas enregistrer.");
    }
    return s;
}

} // namespace

SaisieChamp verifieSaisie(const WindowField& champ, std::string_view saisie, ChiffresDate huitChiffres)
{
    const std::string nom = "« " + (champ.label.empty() ? champ.name : champ.label) + " »";
    if (memeNom(champ.kind, "date"))
        return date(nom, saisie, huitChiffres);
    if (memeNom(champ.kind, "number"))
        return nombre(champ, nom, saisie);
    // A field described without a kind is checked as text.
    if (memeNom(champ.kind, "text") || memeNom(champ.kind, "memo") || memeNom(champ.kind, "password")
        || champ.kind.empty())
        return texte(nom, saisie);
    SaisieChamp s;
    s.valeur = std::string(saisie);
    return s;
}

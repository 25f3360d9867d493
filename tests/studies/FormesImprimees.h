#pragma once

// The forms a French reader expects of the figures and blanks of a print,
// looked for in each text a page draws (a cell, a line, a footer) as it is
// drawn: an amount with its thousands blank ("28 900", not "28900"), a
// decimal with a comma ("1,5", not "1.5"), one blank between two words, and
// a blank after a full stop, a comma or a closing parenthesis and before an
// opening one ("privées. Pour", "sociales (existant)").
//
// Not faults, as legitimate forms of their own:
// - a year (1900 to 2099) unless a unit follows it ("2025", but "2025 €");
// - a figure joined to a letter, a hyphen, a slash or a colon: codes and
//   dates ("1623Z", "TD1416", "31-12-2025", "loi 84-1202", "10/12/77");
// - a figure after "n°" or "IDCC": a numbered text or agreement; the value
//   drawn after a label "Code ..." and its ":" (a NAF code "4332");
// - a run of 9 figures or more: identifiers (SIREN, SIRET, a telephone
//   number written in one piece, a key);
// - five figures followed by a word in capitals: a postal code and its
//   town ("69002 LYON");
// - the decimals after a decimal separator (checked as such);
// - a text with two points between figures or a letter joined to them
//   (a version, a file name);
// - blanks around a lone hyphen: a separator ("2045  -  60", the footer's
//   "   -   ", a subtraction's "-  1 000 €"); blanks leading or trailing a
//   text (its indent, a cell's alignment); a heading's letters spaced out
//   ("C O M P L E M E N T   D E   S A L A I R E"); a payslip's sub-line
//   label (". C.E.G.   Tranche 1", the payroll's own label of the line);
// - a full stop between capitals ("P.L.", "I.S."); a gender or plural mark
//   in parentheses ("salarié(e)s").

#include "platform/page/PageTypes.h"

#include <cctype>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace formes {

inline bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

// An ASCII letter or a byte of a UTF-8 sequence (an accented letter; the
// prints hold no other non-ASCII text next to a figure but "°" and "€").
inline bool lettre(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}

inline bool minuscule(char c)
{
    return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}

inline bool majuscule(char c)
{
    return c >= 'A' && c <= 'Z';
}

inline std::string autour(const std::string& texte, size_t debut, size_t fin)
{
    const size_t a = debut > 30 ? debut - 30 : 0;
    return "«" + texte.substr(a, fin + 30 - a) + "»";
}

inline bool commencePar(const std::string& texte, size_t p, const char* mot)
{
    return texte.compare(p, std::string(mot).size(), mot) == 0;
}

inline bool finitPar(const std::string& texte, size_t fin, const std::string& mot)
{
    return fin >= mot.size() && texte.compare(fin - mot.size(), mot.size(), mot) == 0;
}

// Each amount of four to eight figures written without its thousands blank.
inline std::vector<std::string> montantsSansBlanc(const std::string& texte)
{
    std::vector<std::string> v;
    for (size_t i = 0; i < texte.size();) {
        if (!chiffre(texte[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < texte.size() && chiffre(texte[j]))
            ++j;
        const size_t n = j - i;
        const char avant = i > 0 ? texte[i - 1] : ' ';
        const char apres = j < texte.size() ? texte[j] : ' ';
        const auto suiteChiffre = [&](size_t p) { return p < texte.size() && chiffre(texte[p]); };
        bool legitime = n < 4 || n >= 9 || lettre(avant) || lettre(apres);
        // Decimals, a date, a numbered law, an hour.
        legitime = legitime || ((avant == '.' || avant == ',') && i >= 2 && chiffre(texte[i - 2]));
        legitime = legitime || ((avant == '-' || avant == '/' || avant == ':') && i >= 2 && chiffre(texte[i - 2]));
        legitime = legitime || ((apres == '-' || apres == '/' || apres == ':') && suiteChiffre(j + 1));
        legitime = legitime || finitPar(texte, i, "n° ") || finitPar(texte, i, "N° ") || finitPar(texte, i, "IDCC ");
        if (n == 4 && !legitime) {
            const int valeur = std::stoi(texte.substr(i, n));
            size_t k = j;
            while (k < texte.size() && texte[k] == ' ')
                ++k;
            const bool unite = commencePar(texte, k, "€") || commencePar(texte, k, "%") || commencePar(texte, k, "Frs")
                || commencePar(texte, k, "euros");
            legitime = valeur >= 1900 && valeur <= 2099 && !unite;
        }
        if (n == 5 && !legitime && apres == ' ' && j + 2 < texte.size() && majuscule(texte[j + 1])
            && majuscule(texte[j + 2]))
            legitime = true;
        if (!legitime)
            v.push_back("sans blanc des milliers " + autour(texte, i, j));
        i = j;
    }
    return v;
}

// Each decimal written with a point ("1.000 mois", "5.50 %").
inline std::vector<std::string> decimalesAPoint(const std::string& texte)
{
    std::vector<std::string> v;
    for (size_t p = 1; p + 1 < texte.size(); ++p) {
        if (texte[p] != '.' || !chiffre(texte[p - 1]) || !chiffre(texte[p + 1]))
            continue;
        // The figure around (a ratio's "/" parts it): a version or a file
        // name is not a figure.
        size_t a = p, b = p;
        while (a > 0 && texte[a - 1] != ' ' && texte[a - 1] != '/')
            --a;
        while (b < texte.size() && texte[b] != ' ' && texte[b] != '/')
            ++b;
        int points = 0;
        bool avecLettre = false;
        for (size_t k = a; k < b; ++k) {
            if (commencePar(texte, k, "€")) {
                k += 2;
                continue;
            }
            points += texte[k] == '.' && k > a && k + 1 < b && chiffre(texte[k - 1]) && chiffre(texte[k + 1]);
            avecLettre = avecLettre || lettre(texte[k]);
        }
        if (points == 1 && !avecLettre)
            v.push_back("point décimal " + autour(texte, a, b));
    }
    return v;
}

// Each run of two blanks or more between two words of one text.
inline std::vector<std::string> blancsDoubles(const std::string& texte)
{
    std::vector<std::string> v;
    const size_t premier = texte.find_first_not_of(' ');
    const size_t dernier = texte.find_last_not_of(' ');
    // A payslip's sub-line (". C.E.G.   Tranche 1"): its label is the
    // line's own, aligned as the payroll statements align it.
    if (premier == std::string::npos || texte.compare(premier, 2, ". ") == 0)
        return v;
    for (size_t p = premier; p < dernier;) {
        if (texte[p] != ' ') {
            ++p;
            continue;
        }
        size_t q = p;
        while (q < dernier && texte[q] == ' ')
            ++q;
        const bool separateur = (texte[q] == '-' && q + 1 < texte.size() && texte[q + 1] == ' ')
            || (texte[p - 1] == '-' && (p < 2 || texte[p - 2] == ' '));
        // Letters spaced out ("C O M P L E M E N T   D E"): a heading's
        // lettering.
        const bool espacees = p >= 2 && texte[p - 2] == ' ' && q + 1 < texte.size() && texte[q + 1] == ' ';
        if (q - p >= 2 && !separateur && !espacees)
            v.push_back("blancs doublés " + autour(texte, p, q));
        p = q;
    }
    return v;
}

// Each place where two words run together across a full stop, a comma, a
// semicolon or a parenthesis ("privées.Pour", "actu.fin.",
// "sociales(existant)", "65 ans,l'ancienneté").
inline std::vector<std::string> motsColles(const std::string& texte)
{
    std::vector<std::string> v;
    for (size_t p = 1; p + 1 < texte.size(); ++p) {
        const char c = texte[p];
        bool colle = false;
        if ((c == '.' || c == ',' || c == ';') && minuscule(texte[p - 1]) && lettre(texte[p + 1])) {
            // A web or mail address, a file name.
            size_t a = p;
            while (a > 0 && texte[a - 1] != ' ')
                --a;
            const std::string mot = texte.substr(a, texte.find(' ', p) - a);
            colle = mot.find('@') == std::string::npos && mot.find("www") == std::string::npos
                && mot.find(".pdf") == std::string::npos && mot.find(".fr") == std::string::npos;
        } else if (c == ')') {
            colle = lettre(texte[p + 1]) && texte[p + 1] != 's';
        } else if (c == '(' && minuscule(texte[p - 1])) {
            // "(e)", "(s)", "(es)": a gender or plural mark.
            const size_t fin = texte.find(')', p);
            colle = fin == std::string::npos || fin - p > 3;
        }
        if (colle)
            v.push_back("mots collés " + autour(texte, p, p + 1));
    }
    return v;
}

// A word as a French reader compares it: its accents dropped, in lower case
// ("Évolution", "EVOLUTION" and "évolution" give "evolution"); `accent`
// gets the place of its last accented letter from the word's end, 0 when it
// has none.
inline std::string sansAccents(const std::string& mot, size_t& accent)
{
    static const std::pair<const char*, char> accents[] = {
        {"é", 'e'}, {"è", 'e'}, {"ê", 'e'}, {"ë", 'e'}, {"É", 'e'}, {"È", 'e'}, {"Ê", 'e'}, {"à", 'a'}, {"â", 'a'}, {"À", 'a'}, {"î", 'i'}, {"ï", 'i'}, {"ô", 'o'}, {"Ô", 'o'}, {"û", 'u'}, {"ù", 'u'}, {"Û", 'u'}, {"ç", 'c'}};
    std::string r;
    size_t derniere = std::string::npos;
    for (size_t p = 0; p < mot.size();) {
        bool remplace = false;
        for (const auto& [avec, sans] : accents)
            if (commencePar(mot, p, avec)) {
                derniere = r.size();
                r += sans;
                p += std::string(avec).size();
                remplace = true;
                break;
            }
        if (!remplace)
            r += static_cast<char>(std::tolower(static_cast<unsigned char>(mot[p++])));
    }
    accent = derniere == std::string::npos ? 0 : r.size() - derniere;
    return r;
}

// The words of a text, cut at every character that is not a letter.
inline std::vector<std::string> mots(const std::string& texte)
{
    std::vector<std::string> v;
    std::string mot;
    for (const char c : texte + " ") {
        if (lettre(c)) {
            mot += c;
        } else if (!mot.empty()) {
            v.push_back(mot);
            mot.clear();
        }
    }
    return v;
}

// Each word with a capital whose accent is missing: an initial "E" before
// the letters after which French writes "É" ("Ecart", "EVOLUTION", "Etude",
// "Element"; "Et", "Etc", "Elle", "En" are spared), and a word written in
// one of the documents with its accent ("Reversion" where another writes
// "réversion"), an accent in its last three letters apart (the endings of
// "Retraite" and "retraité", "Assurée" and "assure" are two words). Each
// fault with its document (from 1) and page.
inline std::vector<std::string> accentsManquants(const std::vector<const platform::page::RecordedDocument*>& documents)
{
    std::map<std::string, size_t> accentues;
    for (const auto* document : documents)
        for (const auto& page : document->pages)
            for (const auto& op : page.ops)
                if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                    for (const std::string& mot : mots(t->text)) {
                        size_t accent = 0;
                        const std::string forme = sansAccents(mot, accent);
                        if (accent > 3)
                            accentues.emplace(forme, accent);
                    }
    std::vector<std::string> v;
    for (size_t d = 0; d < documents.size(); ++d)
        for (size_t i = 0; i < documents[d]->pages.size(); ++i)
            for (const auto& op : documents[d]->pages[i].ops)
                if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                    for (const std::string& mot : mots(t->text)) {
                        if (!majuscule(mot[0]) || mot.size() < 2)
                            continue;
                        size_t accent = 0;
                        const std::string forme = sansAccents(mot, accent);
                        const char deuxieme = forme[1];
                        const bool initiale = mot[0] == 'E'
                            && (std::string("cvpqdgb").find(deuxieme) != std::string::npos
                                || (deuxieme == 't' && forme.size() > 3 && forme != "etc")
                                || (deuxieme == 'l' && forme.size() > 2 && forme[2] != 'l'));
                        if (initiale || (accent == 0 && accentues.count(forme)))
                            v.push_back("document " + std::to_string(d + 1) + ", page " + std::to_string(i + 1)
                                        + ": sans accent «" + mot + "» dans «" + t->text + "»");
                    }
    return v;
}

inline std::vector<std::string> accentsManquants(const platform::page::RecordedDocument& document)
{
    return accentsManquants(std::vector<const platform::page::RecordedDocument*>{&document});
}

// Every fault of the four kinds in the texts the document draws, each with
// its page.
inline std::vector<std::string> fautesDeForme(const platform::page::RecordedDocument& document)
{
    std::vector<std::string> v;
    for (size_t i = 0; i < document.pages.size(); ++i) {
        // The two texts drawn before: a value after a label "Code ..." and
        // its ":" is a code ("Code NAF (2003)", ":", "4332"), not an amount.
        std::string avant1, avant2;
        for (const auto& op : document.pages[i].ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op)) {
                const bool code = avant1 == ":" && avant2.rfind("Code ", 0) == 0;
                for (const auto& cherche : {montantsSansBlanc, decimalesAPoint, blancsDoubles, motsColles})
                    if (!code || cherche != montantsSansBlanc)
                        for (const std::string& faute : cherche(t->text))
                            v.push_back("page " + std::to_string(i + 1) + ": " + faute);
                avant2 = avant1;
                avant1 = t->text;
            }
    }
    return v;
}

} // namespace formes

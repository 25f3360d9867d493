#pragma once

// What a reader finds unfinished in the formulas of the company valuation
// document, read in its recorded pages: a formula with a term, a figure or
// its result missing, a rate without its "%".

#include "studies/PiedDePageTest.h"
#include "studies/RenduEtudeTest.h"

#include <regex>
#include <string>
#include <vector>

namespace formules_evaluation {

using Ligne = std::vector<const platform::page::TextOp*>;

inline std::vector<std::string> cellulesDe(const Ligne& ligne)
{
    std::vector<std::string> v;
    for (const auto* t : ligne)
        v.push_back(blancsReduits(t->text));
    return v;
}

inline std::string texteDe(const Ligne& ligne)
{
    std::string t;
    for (const std::string& c : cellulesDe(ligne))
        t += (t.empty() ? "" : " | ") + c;
    return t;
}

inline bool chiffre(const std::string& t)
{
    return t.find_first_of("0123456789") != std::string::npos;
}

inline bool operateur(const std::string& t)
{
    return t == "=" || t == "+" || t == "-" || t == "x" || t == "X" || t == "+ ... +";
}

// The faults of the formula rows of one page's body:
// - a row that ends on an operator ("Valeur PER | = | Moyen pondéré 0 x PER
//   0,00 | ="), unless the sign stands alone on its row (a formula written
//   downwards), whose result must then show on one of the next two rows;
// - a fraction (a rule of at least 20 underscores) whose numerator or
//   denominator, the nearest texts above and under the rule, names no figure
//   ("Bénéfice distribué" over "Taux de rendement 0,00 %"); the short rules of
//   the discounting formula stand between symbols;
// - a term of a product or a sum without its figure ("Rendement 0 +
//   Productivité"), a bracket closing on nothing;
// - a rate without its "%": a row whose first cell names a rate ("Taux
//   d'imposition | 25 | 25,00"), or a cell where a figure follows the rate's
//   name ("Taux de rendement 5,00").
inline std::vector<std::string> fautesDesFormules(const platform::page::RecordedPage& page)
{
    std::vector<std::string> v;
    const std::vector<Ligne> lignes = lignesDuCorps(page);
    const std::regex taux("Taux [^0-9=*()]*?([0-9]+(?: [0-9]{3})*(?:,[0-9]+)?)( ?%)?");
    const std::regex termes(" (?:x|\\+|-) ");
    for (size_t i = 0; i < lignes.size(); ++i) {
        const std::vector<std::string> cellules = cellulesDe(lignes[i]);
        const std::string ligne = texteDe(lignes[i]);
        if (operateur(cellules.back())) {
            if (cellules.size() > 1)
                v.push_back("ends on its operator: " + ligne);
            else if (!(i + 1 < lignes.size() && chiffre(texteDe(lignes[i + 1])))
                     && !(i + 2 < lignes.size() && chiffre(texteDe(lignes[i + 2]))))
                v.push_back("a downward formula without its result after: " + ligne);
        }
        for (const auto* t : lignes[i]) {
            const std::string c = blancsReduits(t->text);
            if (c.find(std::string(20, '_')) != std::string::npos)
                for (const int sens : {-1, 1}) {
                    // The nearest text in the rule's column, over a row of
                    // small type (a power) at most.
                    const platform::page::TextOp* voisin = nullptr;
                    for (size_t pas = 1; pas <= 2 && !voisin; ++pas) {
                        const size_t j = sens < 0 ? i - pas : i + pas;
                        if (j < lignes.size())
                            for (const auto* u : lignes[j])
                                if (std::abs(u->xMm - t->xMm) < 1)
                                    voisin = u;
                    }
                    if (!voisin || !chiffre(blancsReduits(voisin->text)))
                        v.push_back("a fraction's term without its figure: " + (voisin ? blancsReduits(voisin->text) : "(none)")
                                    + " / " + ligne);
                }
            if (chiffre(c))
                for (std::sregex_token_iterator it(c.begin(), c.end(), termes, -1), fin; it != fin; ++it) {
                    const std::string terme = *it;
                    if (std::regex_search(terme, std::regex("[A-Za-zé]")) && !chiffre(terme))
                        v.push_back("a term without its figure: " + terme + " / " + ligne);
                }
            if (c.starts_with(")"))
                v.push_back("a bracket closing on nothing: " + ligne);
            for (std::sregex_iterator m(c.begin(), c.end(), taux), fin; m != fin; ++m)
                if (!(*m)[2].matched)
                    v.push_back("a rate without its %: " + ligne);
        }
        if (cellules.front().starts_with("Taux")
            && std::any_of(cellules.begin() + 1, cellules.end(),
                           [](const std::string& c) { return chiffre(c) && !c.ends_with("%"); }))
            v.push_back("a rate without its %: " + ligne);
    }
    return v;
}

// The formula faults of every page of `document` (the request's rank), each
// with its page number.
inline std::vector<std::string> fautesDesFormules(const RenduEtude& r, const std::string& code)
{
    std::vector<std::string> v;
    for (size_t i = 0; i < r.pages.pages.size() && i < r.feuilles.size(); ++i) {
        const auto document = static_cast<size_t>(r.feuilles[i].Document);
        if (document >= r.requetes.size() || r.requetes[document].substr(0, r.requetes[document].find(',')) != code)
            continue;
        for (const std::string& faute : fautesDesFormules(r.pages.pages[i]))
            v.push_back("page " + std::to_string(i + 1) + ", " + faute);
    }
    return v;
}

// The headings of the cash-flow table (its second heading row: the years)
// and the values of one of its rows ("Taux d'imposition"): as many headings
// as value columns, each value under a heading.
struct ColonnesCashFlows {
    size_t annees = 0;
    size_t valeurs = 0;
};
inline ColonnesCashFlows colonnesCashFlows(const platform::page::RecordedPage& page)
{
    ColonnesCashFlows c;
    const std::regex annee("[0-9]{4}");
    for (const Ligne& ligne : lignesDuCorps(page)) {
        const std::vector<std::string> cellules = cellulesDe(ligne);
        if (cellules.size() > 1
            && std::all_of(cellules.begin(), cellules.end(), [&](const std::string& t) { return std::regex_match(t, annee); }))
            c.annees = cellules.size();
        if (cellules.front() == "Taux d'imposition")
            c.valeurs = cellules.size() - 1;
    }
    return c;
}

} // namespace formules_evaluation

#pragma once

// The punctuation a French reader expects of a print, looked for in each
// text a page draws: no blank before a comma ("la société , catégorie ."
// is a clause printed with its holes) and no straight double quote (the
// study quotes with « »).

#include "platform/page/PageTypes.h"

#include <string>
#include <variant>
#include <vector>

namespace ponctuation {

inline std::string autour(const std::string& texte, size_t p)
{
    const size_t a = p > 30 ? p - 30 : 0;
    return "«" + texte.substr(a, p + 30 - a) + "»";
}

// Each comma that a blank precedes, inside the text (a comma that starts a
// text follows what the page drew before it, with no blank of its own).
inline std::vector<std::string> blancsAvantVirgule(const std::string& texte)
{
    std::vector<std::string> v;
    for (size_t p = texte.find(" ,"); p != std::string::npos; p = texte.find(" ,", p + 1))
        if (texte.find_first_not_of(' ') < p)
            v.push_back("blanc avant une virgule " + autour(texte, p));
    return v;
}

inline std::vector<std::string> guillemetsDroits(const std::string& texte)
{
    std::vector<std::string> v;
    for (size_t p = texte.find('"'); p != std::string::npos; p = texte.find('"', p + 1))
        v.push_back("guillemet droit " + autour(texte, p));
    return v;
}

// Both checks on every text of the pages, each fault named with its page.
inline std::vector<std::string> fautesDePonctuation(const platform::page::RecordedDocument& document)
{
    std::vector<std::string> fautes;
    for (size_t n = 0; n < document.pages.size(); ++n)
        for (const auto& op : document.pages[n].ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                for (const auto& f : {blancsAvantVirgule(t->text), guillemetsDroits(t->text)})
                    for (const std::string& faute : f)
                        fautes.push_back("page " + std::to_string(n + 1) + ": " + faute);
    return fautes;
}

} // namespace ponctuation

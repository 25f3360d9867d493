#pragma once

// Two faults a reader circles in a print, looked for in each text a page
// draws: a currency printed where its amount is missing (a cell holding "€"
// alone), and a figure left alone at the start of a paragraph's line before
// its full stop ("... l'actif net ne peut être détaillé et vaut" / "0.").

#include "platform/page/PageTypes.h"

#include <regex>
#include <string>
#include <variant>
#include <vector>

namespace formes {

// The text without the blanks (no-break ones too) at either end.
inline std::string sansBlancsAuxBords(const std::string& texte)
{
    std::string t = texte;
    const auto blanc = [](const std::string& s, bool fin) {
        for (const char* b : {" ", "\xC2\xA0", "\xE2\x80\xAF"}) {
            const std::string bs = b;
            if (fin ? s.ends_with(bs) : s.starts_with(bs))
                return bs.size();
        }
        return size_t{0};
    };
    for (size_t n; (n = blanc(t, true)) > 0;)
        t.resize(t.size() - n);
    for (size_t n; (n = blanc(t, false)) > 0;)
        t.erase(0, n);
    return t;
}

// A currency alone, its amount missing: "€", "euros", "Frs", with a closing
// parenthesis or a full stop after it. (A "%" alone heads the rate columns
// of some tables.)
inline bool uniteSeule(const std::string& texte)
{
    static const std::regex unite("(€|euros|Frs)[).]?");
    return std::regex_match(sansBlancsAuxBords(texte), unite);
}

// A line of running text that holds a figure and its full stop alone (its
// unit may follow the figure): "0.", "12 500 €.".
inline bool chiffreSeulEnDebutDeLigne(const platform::page::TextOp& t)
{
    static const std::regex chiffre("-?[0-9][0-9 ,]*( ?(€|%))?\\.");
    return !t.cell && std::regex_match(sansBlancsAuxBords(t.text), chiffre);
}

// Each text of the document with one of the two faults, with its page.
inline std::vector<std::string> chiffresEtUnitesSeuls(const platform::page::RecordedDocument& document)
{
    std::vector<std::string> v;
    for (size_t i = 0; i < document.pages.size(); ++i)
        for (const auto& op : document.pages[i].ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op)) {
                if (uniteSeule(t->text))
                    v.push_back("page " + std::to_string(i + 1) + ": unité sans chiffre «" + t->text + "»");
                else if (chiffreSeulEnDebutDeLigne(*t))
                    v.push_back("page " + std::to_string(i + 1) + ": chiffre seul en début de ligne «" + t->text + "»");
            }
    return v;
}

} // namespace formes

#pragma once

// What a reader finds at a page's foot in the recorded pages of a print: the
// rows of a page's body, and the lead-ins and sub-headings separated from
// what they introduce.

#include "platform/page/PageCanvas.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

// The text without the blanks (no-break ones too) at either end.
inline std::string sansBlancsAutour(const std::string& texte)
{
    std::string t = texte;
    const auto blancEnFin = [&t] {
        for (const char* blanc : {" ", "\n", "\t", "\xC2\xA0", "\xE2\x80\xAF"})
            if (t.ends_with(blanc)) {
                t.resize(t.size() - std::string(blanc).size());
                return true;
            }
        return false;
    };
    while (blancEnFin()) { }
    const size_t debut = t.find_first_not_of(" \n\t");
    return debut == std::string::npos ? std::string() : t.substr(debut);
}

// The rows of a page's body: its texts that show something, by line
// (baselines within half a millimetre), each left to right.
inline std::vector<std::vector<const platform::page::TextOp*>> lignesDuCorps(const platform::page::RecordedPage& page)
{
    std::vector<const platform::page::TextOp*> textes;
    for (const auto& op : page.ops)
        if (const auto* t = std::get_if<platform::page::TextOp>(&op); t && !t->footer && !sansBlancsAutour(t->text).empty())
            textes.push_back(t);
    std::stable_sort(textes.begin(), textes.end(), [](const auto* a, const auto* b) { return a->yMm < b->yMm; });
    std::vector<std::vector<const platform::page::TextOp*>> lignes;
    for (const auto* t : textes) {
        if (lignes.empty() || t->yMm - lignes.back().front()->yMm >= 0.5)
            lignes.emplace_back();
        lignes.back().push_back(t);
    }
    for (auto& l : lignes)
        std::stable_sort(l.begin(), l.end(), [](const auto* a, const auto* b) { return a->xMm < b->xMm; });
    return lignes;
}

// The lead-ins left at a page's foot with what they introduce on the next
// page: the page's last row, less than 40 mm above the footer and under any
// picture, ends on a colon ("... cotise pour les salariés cadres aux taux
// suivants :") or is a table's sub-heading, its one bold cell ("Sans
// hospitalisation" without its deductibles). `documents` gives the document
// of each page (none: one document): a page whose next page starts another
// document is not read.
inline std::vector<std::string> introductionsEnBasDePage(const platform::page::RecordedDocument& d,
                                                         const std::vector<int>& documents = {})
{
    std::vector<std::string> v;
    for (size_t i = 0; i + 1 < d.pages.size(); ++i) {
        if (i + 1 < documents.size() && documents[i] != documents[i + 1])
            continue;
        const auto lignes = lignesDuCorps(d.pages[i]);
        if (lignes.empty())
            continue;
        double basImages = 0;
        double pied = d.pages[i].heightMm;
        for (const auto& op : d.pages[i].ops) {
            if (const auto* image = std::get_if<platform::page::PictureOp>(&op))
                basImages = std::max(basImages, image->rectMm.bottom());
            else if (const auto* t = std::get_if<platform::page::TextOp>(&op); t && t->footer)
                pied = std::min(pied, t->yMm);
        }
        const platform::page::TextOp& derniere = *lignes.back().back();
        const std::string texte = sansBlancsAutour(derniere.text);
        const bool sousTitre = lignes.back().size() == 1 && derniere.cell && derniere.font->bold;
        if (derniere.yMm > basImages && derniere.yMm > pied - 40 && (texte.ends_with(":") || sousTitre))
            v.push_back("page " + std::to_string(i + 1) + ": " + texte);
    }
    return v;
}

// The pages whose body opens on a total with no row of its table above it:
// under the title band and the table's repeated headings, the first row is
// a cost line (« Coût pour l'entreprise »), a pay statement's closing line
// (« Total des cotisations », « Salaire net à payer », « Net imposable »),
// a row headed « Total » or « TOTAL », or a row of bold figures alone (a
// total row whose first cell is blank). `documents` as above: the first
// page of a document is not read.
inline std::vector<std::string> totauxEnHautDePage(const platform::page::RecordedDocument& d,
                                                   const std::vector<int>& documents = {})
{
    using platform::page::TextRole;
    std::vector<std::string> v;
    for (size_t i = 1; i < d.pages.size(); ++i) {
        if (i < documents.size() && documents[i - 1] != documents[i])
            continue;
        for (const auto& ligne : lignesDuCorps(d.pages[i])) {
            if (std::all_of(ligne.begin(), ligne.end(), [](const platform::page::TextOp* t) {
                    return t->role == TextRole::Heading || t->role == TextRole::Band;
                }))
                continue;
            std::string texte;
            bool chiffres = ligne.size() >= 2;
            for (const platform::page::TextOp* t : ligne) {
                const std::string s = sansBlancsAutour(t->text);
                texte += (texte.empty() ? "" : " | ") + s;
                const bool lettre = std::any_of(s.begin(), s.end(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c & 0x80);
                });
                const bool chiffre = std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
                chiffres = chiffres && t->font->bold && chiffre && !lettre;
            }
            const bool total = chiffres || texte.starts_with("Total") || texte.starts_with("TOTAL")
                || texte.find("Coût pour l'entreprise") != std::string::npos
                || texte.find("Salaire net à payer") != std::string::npos
                || texte.find("Net imposable") != std::string::npos;
            if (total)
                v.push_back("page " + std::to_string(i + 1) + ": " + texte);
            break;
        }
    }
    return v;
}

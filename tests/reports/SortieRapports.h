#pragma once

// What a report printed: counts of a text, the chapter entries of the
// outline, texts in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline size_t occurrences(const std::string& texte, const std::string& mot)
{
    size_t n = 0;
    for (size_t p = texte.find(mot); p != std::string::npos; p = texte.find(mot, p + 1))
        ++n;
    return n;
}

// The outline entries of the chapters: neither the report's heading nor the
// divider's; an entry a page break repeats counts once.
inline std::vector<std::string> chapitresDuSommaire(const std::vector<std::string>& titres)
{
    std::vector<std::string> t;
    for (const std::string& titre : titres)
        if (titre.rfind("IMP_", 0) != 0 && titre.rfind("Entête", 0) != 0 && (t.empty() || t.back() != titre))
            t.push_back(titre);
    return t;
}

// Each text found after the one before it.
inline void dansLOrdre(const std::string& texte, const std::vector<std::string>& attendus)
{
    size_t p = 0;
    for (const std::string& attendu : attendus) {
        const size_t q = texte.find(attendu, p);
        EXPECT_NE(q, std::string::npos) << attendu;
        if (q != std::string::npos)
            p = q;
    }
}

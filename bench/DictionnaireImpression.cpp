// Fills the report value store as a large study does (200,000 values), sorts
// it and reads every value back by key; prints the time per read.

#include "services/DictionnaireImpression.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main()
{
    constexpr int nombre = 200000;
    std::vector<std::string> noms;
    noms.reserve(nombre);
    // Names shaped like the studies' ones: a short name and a 3-digit line,
    // a few documents under their 14-character prefixes, in writing order.
    for (int i = 0; i < nombre; ++i) {
        char nom[32];
        std::snprintf(nom, sizeof nom, "Sal%05dCol%03d", i / 40, i % 40);
        noms.emplace_back(nom);
    }
    const auto prefixe = [](int i) { return "20250305" + std::to_string(143012 + i % 8); };

    using Horloge = std::chrono::steady_clock;
    InitVariables();
    const auto t0 = Horloge::now();
    for (int i = 0; i < nombre; ++i)
        EcritVariable(prefixe(i), noms[i], "1 234,56");
    const auto t1 = Horloge::now();
    TrieVariables();
    const auto t2 = Horloge::now();
    size_t trouves = 0;
    for (int i = 0; i < nombre; ++i)
        trouves += !LitVariableCode(prefixe(i), noms[i]).empty();
    const auto t3 = Horloge::now();
    LibereVariables();

    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("writes: %.1f ms, sort: %.1f ms, reads: %.1f ms (%.0f ns per read), found %zu of %d\n",
                ms(t1 - t0), ms(t2 - t1), ms(t3 - t2), ms(t3 - t2) * 1e6 / nombre, trouves, nombre);
    return trouves == static_cast<size_t>(nombre) ? 0 : 1;
}

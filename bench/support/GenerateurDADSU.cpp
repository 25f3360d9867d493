/*
 * Writes a made-up DADS-U declaration and tells separately which employees and salaries it holds.
 * A person is computed from the company and employee numbers alone, with nothing random or stored,
 * so EcritDADSU and SalariesDADSU agree when given the same DADSU. A change to fiche, repris or
 * kMontantReprise reaches both, but a change to the periods written must be carried into
 * SalariesDADSU by hand.
 */
#include "GenerateurDADSU.h"

#include <cstdio>

namespace generateur {

namespace {

const char* const kNoms[] = {"DUPONT", "MARTIN", "BERNARD", "MOREAU", "GIRARD", "ANDRE", "PETIT", "ROUSSEAU"};
const char* const kPrenoms[] = {"Jean Pierre", "Anne", "H\xC3\xA9l\xC3\xA8ne", "Marc", "Sophie", "Luc"};

// Four letters told apart by the employee's number.
std::string suffixe(int i)
{
    std::string s(4, 'A');
    // Counts in base 26 from the last letter: 27 gives AABB. The letters repeat after 456976
    // employees.
    for (int k = 3; k >= 0; --k, i /= 26)
        s[static_cast<size_t>(k)] = static_cast<char>('A' + i % 26);
    return s;
}

struct Ecrit {
    std::ostream& o;
    uint64_t octets = 0;
    // Writes the code, a comma and the quoted value. The value goes in as it is, so it must hold
    // no quote or line end. An accented letter counts as two bytes.
    void operator()(const char* code, const std::string& valeur)
    {
        std::string l = code;
        l += ",'";
        l += valeur;
        l += "'\n";
        o << l;
        octets += l.size();
    }
};

std::string montant(int m)
{
    return std::to_string(m) + ".00";
}

// Employee `i` of company `s`: identity and its three periods' amounts.
struct Fiche {
    // The part SalariesDADSU hands out; the other fields serve only to write the file.
    SalarieDADSU x;
    std::string naissanceFichier, sexe, entree, nomUsage, statut, convention;
    int montants[3] = {};
};

Fiche fiche(int s, int i)
{
    Fiche f;
    const bool femme = i % 2 == 1;
    // Days stop at 28, so the date exists in whichever month it falls.
    const int annee = 1961 + i % 44, mois = 1 + i % 12, jour = 1 + i % 28;
    char texte[32];
    // Employee 3 of company 0, a woman born in April 1964, gives 2640400000003.
    std::snprintf(texte, sizeof texte, "%d%02d%02d%02d%06d", femme ? 2 : 1, annee % 100, mois, s % 100, i);
    f.x.nir = texte;
    f.x.nomNaissance = std::string(kNoms[i % 8]) + "-" + suffixe(i);
    // Odd multiples of 5 only: employee 5 is born ANDRE-AAAF and goes by DUPONT-AAAF.
    if (femme && i % 5 == 0)
        f.nomUsage = std::string(kNoms[(i + 3) % 8]) + "-" + suffixe(i);
    f.x.nom = f.nomUsage.empty() ? f.x.nomNaissance : f.nomUsage;
    f.x.prenoms = kPrenoms[i % 6];
    std::snprintf(texte, sizeof texte, "%02d%02d%04d", jour, mois, annee);
    f.naissanceFichier = texte;
    std::snprintf(texte, sizeof texte, "%04d%02d%02d", annee, mois, jour);
    f.x.naissance = texte;
    f.sexe = femme ? "2" : "1";
    // The year is at least 18 after the birth year and at most 2024, so the entry comes before the
    // declared periods.
    std::snprintf(texte, sizeof texte, "01%02d%04d", mois, std::max(annee + 18, 1990 + i % 35));
    f.entree = texte;
    // Managers by their status, the others by their agreement category.
    if (i % 3 == 0) {
        f.statut = "01";
        f.x.categorie = "1";
    } else if (i % 3 == 1) {
        f.convention = "05";
        f.x.categorie = "3";
    } else {
        f.statut = "04";
        f.x.categorie = "3";
    }
    const int base = 6000 + (i * 37) % 5000;
    for (int p = 0; p < 3; ++p) {
        f.montants[p] = base + 100 * p;
        // Employee 0 adds up 6000, 6100 and 6200 to 18300.
        f.x.salaire += f.montants[p];
    }
    return f;
}

const char* const kDebuts[] = {"01012025", "01052025", "01092025"};
const char* const kFins[] = {"30042025", "31082025", "31122025"};

void periode(Ecrit& e, const Fiche& f, const char* debut, const char* fin, int m)
{
    e("S40.G01.00.001", debut);
    e("S40.G01.00.003", fin);
    if (!f.statut.empty())
        e("S40.G10.05.015.002", f.statut);
    if (!f.convention.empty())
        e("S40.G10.05.015.001", f.convention);
    e("S40.G10.05.016", "1596");
    e("S40.G28.05.029.001", montant(m));
}

// An employee declared again in a second block adds this period.
constexpr int kMontantReprise = 1000;

// The second block follows that of employee i + 20, which must therefore exist: with 21 employees
// number 0 is declared again, with 20 nobody is.
bool repris(int i, int n)
{
    return i % 40 == 0 && i + 20 < n;
}

} // namespace

// With partants at 3, employees 1, 3 and 5 leave: their last period ends on 15 October, its amount
// unchanged.
bool PartantDADSU(const DADSU& d, int i)
{
    return i % 2 == 1 && i / 2 < d.partants && !repris(i, d.salaries);
}

std::string SirenDADSU(int s)
{
    char texte[16];
    std::snprintf(texte, sizeof texte, "9%08d", s + 1);
    return texte;
}

std::string SiretDADSU(int s)
{
    return SirenDADSU(s) + "00017";
}

uint64_t EcritDADSU(std::ostream& sortie, const DADSU& d)
{
    Ecrit e{sortie};
    e("S10.G01.00.001.001", "99999999900011");
    e("S10.G01.00.011", "V01X12");
    e("S20.G01.00.004.001", "01");
    for (int s = 0; s < d.societes; ++s) {
        e("S20.G01.00.001", SirenDADSU(s));
        e("S20.G01.00.002", "SOCIETE GENEREE " + std::to_string(s + 1));
        e("S20.G01.00.003.001", "01012025");
        e("S20.G01.00.003.002", "31122025");
        e("S20.G01.00.008", "00017");
        e("S20.G01.00.009.001", std::to_string(s + 1) + " RUE DES TANNEURS");
        e("S20.G01.00.009.010", "69002");
        e("S20.G01.00.009.012", "LYON");
        e("S80.G01.00.001.002", "");
        e("S80.G01.00.006", "4332A");
        for (int i = 0; i < d.salaries; ++i) {
            const Fiche f = fiche(s, i);
            e("S30.G01.00.001", f.x.nir);
            e("S30.G01.00.002", f.x.nomNaissance);
            e("S30.G01.00.003", f.x.prenoms);
            e("S30.G01.00.004", f.nomUsage);
            e("S30.G01.00.007", f.sexe);
            e("S30.G01.00.008.001", std::to_string(1 + i % 200) + " RUE DES FLEURS");
            e("S30.G01.00.008.010", "69003");
            e("S30.G01.00.008.012", "LYON");
            e("S30.G01.00.009", f.naissanceFichier);
            e("S45.G01.00.001.001", f.entree);
            for (int p = 0; p < 3; ++p)
                periode(e, f, kDebuts[p], p == 2 && PartantDADSU(d, i) ? "15102025" : kFins[p], f.montants[p]);
            // Declared again, twenty employees later.
            if (i >= 20 && repris(i - 20, d.salaries)) {
                // Recomputed, so the identity matches the first block exactly. At i = 20 this is
                // employee 0, with one more period and no sex, address or entry date.
                const Fiche g = fiche(s, i - 20);
                e("S30.G01.00.001", g.x.nir);
                e("S30.G01.00.002", g.x.nomNaissance);
                e("S30.G01.00.003", g.x.prenoms);
                e("S30.G01.00.004", g.nomUsage);
                e("S30.G01.00.009", g.naissanceFichier);
                periode(e, g, "01122025", "31122025", kMontantReprise);
            }
        }
    }
    e("S90.G01.00.001", "00000");
    return e.octets;
}

// One entry for each person, in the order of their first blocks, the second block merged in:
// employee 0, when declared again, gets 18300 + 1000 = 19300.
std::vector<SalarieDADSU> SalariesDADSU(const DADSU& d, int s)
{
    std::vector<SalarieDADSU> v;
    v.reserve(static_cast<size_t>(d.salaries));
    for (int i = 0; i < d.salaries; ++i) {
        v.push_back(fiche(s, i).x);
        if (repris(i, d.salaries))
            v.back().salaire += kMontantReprise;
    }
    return v;
}

} // namespace generateur

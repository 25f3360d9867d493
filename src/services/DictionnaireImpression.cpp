#include "services/DictionnaireImpression.h"

#include <algorithm>
#include <vector>

#include "services/Conversions.h"

namespace {

// One line of the store, "KEY=value"; the key part with its "=" is what the
// sort and the search compare, so a value never takes part in the order.
struct Ligne {
    std::string texte;
    size_t longueurCle; // key length including the "="

    std::string_view cle() const { return std::string_view(texte).substr(0, longueurCle); }
    std::string_view valeur() const { return std::string_view(texte).substr(longueurCle); }
};

struct Etat {
    std::vector<Ligne> lignes;
    // Lines [0, triees) are in key order, the later ones were written since the
    // last sort and are searched apart.
    size_t triees = 0;
    std::vector<std::string> impressions;
    size_t rangImpression = 0;
    std::string codeCourant;
};

Etat& etat()
{
    static Etat e;
    return e;
}

// The key followed by "=", upper-cased.
std::string cleRecherche(std::string_view prefixe, std::string_view nom, std::string_view indice1,
                         std::string_view indice2)
{
    std::string cle;
    cle.reserve(prefixe.size() + nom.size() + indice1.size() + indice2.size() + 1);
    cle.append(prefixe).append(nom).append(indice1).append(indice2);
    cle = Majuscule(cle);
    cle.push_back('=');
    return cle;
}

bool avant(const Ligne& a, const Ligne& b) { return CompareVariables(a.cle(), b.cle()) < 0; }

} // namespace

int CompareVariables(std::string_view a, std::string_view b)
{
    // std::string_view compares chars as unsigned bytes (char_traits<char>).
    const int r = a.compare(b);
    return r > 0 ? 1 : (r < 0 ? -1 : 0);
}

std::vector<std::string> LignesVariables()
{
    std::vector<std::string> v;
    v.reserve(etat().lignes.size());
    for (const Ligne& l : etat().lignes)
        v.push_back(l.texte);
    return v;
}

void InitVariables()
{
    Etat& e = etat();
    e.lignes.clear();
    e.triees = 0;
    e.impressions.clear();
    e.rangImpression = 0;
    e.codeCourant.clear();
}

void LibereVariables()
{
    Etat& e = etat();
    std::vector<std::string>().swap(e.impressions);
    std::vector<Ligne>().swap(e.lignes);
    e.triees = 0;
    e.rangImpression = 0;
}

bool AjouteImpression(std::string_view code, std::string_view prefixe, std::string_view selection)
{
    std::string ligne = Majuscule(code);
    ligne.push_back(',');
    ligne += Majuscule(prefixe);
    etat().impressions.push_back(std::move(ligne));
    return EcritVariable(prefixe, "IWCODE", selection);
}

std::string PremiereImpression()
{
    etat().rangImpression = 0;
    return {};
}

std::string ImpressionSuivante()
{
    Etat& e = etat();
    if (e.rangImpression < e.impressions.size())
        return e.impressions[e.rangImpression++];
    e.rangImpression = e.impressions.size() + 1;
    return {};
}

bool EcritVariable(std::string_view prefixe, std::string_view nom, std::string_view valeur,
                   std::string_view indice1, std::string_view indice2)
{
    Ligne l{cleRecherche(prefixe, nom, indice1, indice2), 0};
    l.longueurCle = l.texte.size();
    l.texte.append(valeur);
    etat().lignes.push_back(std::move(l));
    return true;
}

bool EcritVariableEntier(std::string_view prefixe, std::string_view nom, int32_t valeur,
                         std::string_view indice1, std::string_view indice2)
{
    return EcritVariable(prefixe, nom, EntierEnTexte1(valeur), indice1, indice2);
}

void TrieVariables()
{
    Etat& e = etat();
    // Stable, so that among lines of one key the last written stays last.
    std::stable_sort(e.lignes.begin(), e.lignes.end(), avant);
    e.triees = e.lignes.size();
}

bool FixeCodeCourant(std::string_view prefixe)
{
    etat().codeCourant = std::string(prefixe);
    return true;
}

std::string LitVariableCode(std::string_view prefixe, std::string_view nom, std::string_view indice1,
                            std::string_view indice2)
{
    Etat& e = etat();
    if (!prefixe.empty())
        e.codeCourant = std::string(prefixe);
    const std::string cle = cleRecherche(e.codeCourant, nom, indice1, indice2);

    // Lines written since the sort are newer than any sorted line: newest first.
    for (size_t i = e.lignes.size(); i > e.triees; --i) {
        const Ligne& l = e.lignes[i - 1];
        if (l.cle() == cle)
            return std::string(l.valeur());
    }
    const auto debut = e.lignes.begin();
    const auto fin = debut + static_cast<std::ptrdiff_t>(e.triees);
    const auto apres = std::upper_bound(debut, fin, cle, [](const std::string& k, const Ligne& l) {
        return CompareVariables(k, l.cle()) < 0;
    });
    if (apres != debut && (apres - 1)->cle() == cle)
        return std::string((apres - 1)->valeur());
    return {};
}

std::string LitVariable(std::string_view nom, std::string_view indice1, std::string_view indice2)
{
    return LitVariableCode({}, nom, indice1, indice2);
}

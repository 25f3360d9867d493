#include "services/DictionnaireImpression.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "services/Conversions.h"

namespace {

// One line of the store, "KEY=value", in the store's blocks; the key part with
// its "=" is what the sort and the search compare, so a value never takes
// part in the order.
struct Ligne {
    const char* texte;
    uint32_t longueurCle; // key length including the "="
    uint32_t longueur;

    std::string_view cle() const { return {texte, longueurCle}; }
    std::string_view valeur() const { return {texte + longueurCle, longueur - longueurCle}; }
    std::string_view tout() const { return {texte, longueur}; }
};

// The lines' texts, packed in blocks that never move: one allocation per
// block instead of one per line.
class Blocs {
public:
    char* reserve(size_t taille)
    {
        if (taille > reste_) {
            const size_t capacite = std::max(taille, kBloc);
            blocs_.push_back(std::make_unique_for_overwrite<char[]>(capacite));
            libre_ = blocs_.back().get();
            reste_ = capacite;
        }
        char* p = libre_;
        libre_ += taille;
        reste_ -= taille;
        return p;
    }

    void vide()
    {
        blocs_.clear();
        libre_ = nullptr;
        reste_ = 0;
    }

private:
    static constexpr size_t kBloc = size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> blocs_;
    char* libre_ = nullptr;
    size_t reste_ = 0;
};

// The lines in write order, then in key order: grown by realloc, which can
// extend a large block in place or remap it instead of copying it.
class TableLignes {
public:
    TableLignes() = default;
    TableLignes(const TableLignes&) = delete;
    TableLignes& operator=(const TableLignes&) = delete;
    ~TableLignes() { std::free(lignes_); }

    void push_back(const Ligne& l)
    {
        if (taille_ == capacite_) {
            const size_t capacite = std::max<size_t>(1024, capacite_ * 2);
            void* p = std::realloc(lignes_, capacite * sizeof(Ligne));
            if (!p)
                throw std::bad_alloc();
            lignes_ = static_cast<Ligne*>(p);
            capacite_ = capacite;
        }
        lignes_[taille_++] = l;
    }
    void clear() { taille_ = 0; }
    void libere()
    {
        std::free(lignes_);
        lignes_ = nullptr;
        taille_ = capacite_ = 0;
    }
    size_t size() const { return taille_; }
    Ligne* begin() { return lignes_; }
    Ligne* end() { return lignes_ + taille_; }
    const Ligne* begin() const { return lignes_; }
    const Ligne* end() const { return lignes_ + taille_; }
    const Ligne& operator[](size_t i) const { return lignes_[i]; }

private:
    static_assert(std::is_trivially_copyable_v<Ligne>);
    Ligne* lignes_ = nullptr;
    size_t taille_ = 0;
    size_t capacite_ = 0;
};

// Beyond this many runs, the lines are sorted as a whole.
constexpr size_t kSuitesMax = 4096;

// The places of the last reads in the sorted lines. A report reads its
// columns row after row: each column's next key is at or just after that
// column's last place, and the columns come back in the same turn, so each
// place also remembers which place the read after it used.
class Doigts {
public:
    // The last line carrying `cle` among `lignes[0, n)`, or -1 when none;
    // `cle` ends with the "=" of the lines' keys.
    std::ptrdiff_t cherche(const Ligne* lignes, std::ptrdiff_t n, std::string_view cle)
    {
        ++horloge_;
        std::ptrdiff_t trouvee = -1;
        if (dernier_ >= 0) {
            const int prevu = places_[dernier_].suivante;
            if (prevu >= 0 && essaie(prevu, lignes, n, cle, trouvee))
                return trouvee;
            for (int i = 0; i < kPlaces; ++i)
                if (i != prevu && essaie(i, lignes, n, cle, trouvee))
                    return trouvee;
        }
        const Ligne* const apres = std::upper_bound(lignes, lignes + n, cle,
                                                    [](std::string_view k, const Ligne& l) { return k < l.cle(); });
        const std::ptrdiff_t avant = (apres - lignes) - 1;
        // The place used least recently gives way.
        int i = 0;
        for (int j = 1; j < kPlaces; ++j)
            if (places_[j].usage < places_[i].usage)
                i = j;
        places_[i] = {avant, -1, 0};
        suit(i);
        return avant >= 0 && lignes[avant].cle() == cle ? avant : -1;
    }

    void oublie() { *this = Doigts(); }

private:
    static constexpr int kPlaces = 16;

    // Whether the key falls at place `i` or between it and the next line:
    // then `trouvee` is the last line of the key, or -1 when no line carries
    // it, and the place moves to the line at or before the key.
    bool essaie(int i, const Ligne* lignes, std::ptrdiff_t n, std::string_view cle, std::ptrdiff_t& trouvee)
    {
        const std::ptrdiff_t place = places_[i].ligne;
        if (place < -1)
            return false;
        const std::ptrdiff_t suivante = place + 1;
        if (suivante < n) {
            const int c = cle.compare(lignes[suivante].cle());
            if (c > 0)
                return false;
            if (c == 0) {
                if (suivante + 1 < n && lignes[suivante + 1].cle() == cle)
                    return false; // not the key's last line: searched
                places_[i].ligne = trouvee = suivante;
                suit(i);
                return true;
            }
        }
        // The key sorts before the next line.
        if (place >= 0) {
            const int c = cle.compare(lignes[place].cle());
            if (c < 0)
                return false;
            trouvee = c == 0 ? place : -1;
        } else {
            trouvee = -1;
        }
        suit(i);
        return true;
    }

    void suit(int i)
    {
        if (dernier_ >= 0)
            places_[dernier_].suivante = i;
        dernier_ = i;
        places_[i].usage = horloge_;
    }

    struct Place {
        std::ptrdiff_t ligne = -2; // the last line at or before the key sought (-1: none; -2: unused)
        int suivante = -1; // the place the next read used
        uint64_t usage = 0; // when last used
    };
    Place places_[kPlaces];
    int dernier_ = -1;
    uint64_t horloge_ = 0;
};

struct Etat {
    TableLignes lignes;
    Blocs blocs;
    // Lines [0, triees) are in key order, the later ones were written since the
    // last sort and are searched apart.
    size_t triees = 0;
    // Runs of lines written one after another under one prefix (a document),
    // in write order; the sort orders each run apart first.
    struct Suite {
        size_t debut;
        size_t longueurPrefixe; // the upper-cased prefix all its keys begin with
    };
    std::vector<Suite> suites;
    bool suiteOuverte = false; // the next line may extend the last run
    std::string prefixeSuite; // the prefix of the last run, upper-cased
    std::vector<std::string> impressions;
    size_t rangImpression = 0;
    std::string codeCourant;
    std::string cle; // the key of the last read, reused
    Doigts doigts; // within the sorted lines
};

Etat& etat()
{
    static Etat e;
    return e;
}

char majuscule(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Copies `partie` upper-cased to `p`; returns the end.
char* copieMajuscule(char* p, std::string_view partie)
{
    for (const char c : partie)
        *p++ = majuscule(c);
    return p;
}

// The key followed by "=", upper-cased, into `cle`.
void cleRecherche(std::string& cle, std::string_view prefixe, std::string_view nom, std::string_view indice1,
                  std::string_view indice2)
{
    cle.resize(prefixe.size() + nom.size() + indice1.size() + indice2.size() + 1);
    char* p = cle.data();
    p = copieMajuscule(p, prefixe);
    p = copieMajuscule(p, nom);
    p = copieMajuscule(p, indice1);
    p = copieMajuscule(p, indice2);
    *p = '=';
}

bool avant(const Ligne& a, const Ligne& b) { return a.cle() < b.cle(); }

// A line to sort with the first 16 bytes of its key after the prefix its run
// shares, as two big-endian numbers, zeros past the end: heads that differ
// order their keys as the keys do; equal heads leave it to the keys.
struct ATrier {
    uint64_t tete;
    uint64_t suite;
    Ligne ligne;
};

// Stable sort of lines whose keys all begin with the same `commun` bytes.
void trieSuite(Ligne* debut, Ligne* fin, size_t commun, std::vector<ATrier>& tampon)
{
    tampon.resize(static_cast<size_t>(fin - debut));
    ATrier* t = tampon.data();
    for (const Ligne* l = debut; l != fin; ++l, ++t) {
        const std::string_view reste = l->cle().substr(commun);
        uint64_t tete = 0, suite = 0;
        for (size_t i = 0; i < 8; ++i)
            tete = (tete << 8) | (i < reste.size() ? static_cast<unsigned char>(reste[i]) : 0u);
        for (size_t i = 8; i < 16; ++i)
            suite = (suite << 8) | (i < reste.size() ? static_cast<unsigned char>(reste[i]) : 0u);
        *t = {tete, suite, *l};
    }
    std::stable_sort(tampon.begin(), tampon.end(), [commun](const ATrier& a, const ATrier& b) {
        if (a.tete != b.tete)
            return a.tete < b.tete;
        if (a.suite != b.suite)
            return a.suite < b.suite;
        return a.ligne.cle().substr(commun) < b.ligne.cle().substr(commun);
    });
    for (const ATrier& a : tampon)
        *debut++ = a.ligne;
}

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
        v.emplace_back(l.tout());
    return v;
}

void InitVariables()
{
    Etat& e = etat();
    e.lignes.clear();
    e.blocs.vide();
    e.triees = 0;
    e.suites.clear();
    e.suiteOuverte = false;
    e.impressions.clear();
    e.rangImpression = 0;
    e.codeCourant.clear();
    e.doigts.oublie();
}

void LibereVariables()
{
    Etat& e = etat();
    std::vector<std::string>().swap(e.impressions);
    e.lignes.libere();
    e.blocs.vide();
    e.triees = 0;
    std::vector<Etat::Suite>().swap(e.suites);
    e.suiteOuverte = false;
    e.rangImpression = 0;
    e.doigts.oublie();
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
    Etat& e = etat();
    const size_t longueurCle = prefixe.size() + nom.size() + indice1.size() + indice2.size() + 1;
    const size_t longueur = longueurCle + valeur.size();
    char* const texte = e.blocs.reserve(longueur);
    char* p = texte;
    p = copieMajuscule(p, prefixe);
    p = copieMajuscule(p, nom);
    p = copieMajuscule(p, indice1);
    p = copieMajuscule(p, indice2);
    *p++ = '=';
    if (!valeur.empty())
        std::memcpy(p, valeur.data(), valeur.size());
    const std::string_view prefixeEcrit(texte, prefixe.size());
    if (e.suites.size() <= kSuitesMax && (!e.suiteOuverte || prefixeEcrit != e.prefixeSuite)) {
        e.suites.push_back({e.lignes.size(), prefixe.size()});
        e.prefixeSuite.assign(prefixeEcrit);
        e.suiteOuverte = true;
    }
    e.lignes.push_back({texte, static_cast<uint32_t>(longueurCle), static_cast<uint32_t>(longueur)});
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
    // Each run first, its keys compared after their common prefix; the runs
    // of a print follow one another in key order, else the whole store is
    // sorted again (which keeps each key's lines in write order, as the runs
    // did).
    Ligne* const lignes = e.lignes.begin();
    std::vector<ATrier> tampon;
    if (e.suites.size() > kSuitesMax) // prefixes interleaved: no runs worth sorting apart
        e.suites = {{0, 0}};
    for (size_t i = 0; i < e.suites.size(); ++i) {
        const size_t debut = e.suites[i].debut;
        const size_t fin = i + 1 < e.suites.size() ? e.suites[i + 1].debut : e.lignes.size();
        trieSuite(lignes + debut, lignes + fin, e.suites[i].longueurPrefixe, tampon);
    }
    for (size_t i = 1; i < e.suites.size(); ++i)
        if (avant(lignes[e.suites[i].debut], lignes[e.suites[i].debut - 1])) {
            trieSuite(e.lignes.begin(), e.lignes.end(), 0, tampon);
            break;
        }
    e.triees = e.lignes.size();
    e.doigts.oublie();
    // The sorted lines are one run with no common prefix.
    e.suites.clear();
    if (e.triees > 0)
        e.suites.push_back({0, 0});
    e.suiteOuverte = false;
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
    cleRecherche(e.cle, e.codeCourant, nom, indice1, indice2);
    const std::string_view cle = e.cle;

    // Lines written since the sort are newer than any sorted line: newest first.
    for (size_t i = e.lignes.size(); i > e.triees; --i) {
        const Ligne& l = e.lignes[i - 1];
        if (l.cle() == cle)
            return std::string(l.valeur());
    }
    const std::ptrdiff_t i = e.doigts.cherche(e.lignes.begin(), static_cast<std::ptrdiff_t>(e.triees), cle);
    if (i >= 0)
        return std::string(e.lignes[static_cast<size_t>(i)].valeur());
    return {};
}

std::string LitVariable(std::string_view nom, std::string_view indice1, std::string_view indice2)
{
    return LitVariableCode({}, nom, indice1, indice2);
}

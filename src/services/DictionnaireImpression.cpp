#include "services/DictionnaireImpression.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "services/Conversions.h"

namespace {

// One line of the store, "KEY=value": where its text is in the store's
// blocks (block number, start in the block) and the number of its key's
// prefix, which is kept once for all the lines written under it. The text
// holds the rest of the key with its "=", then the value, each after its
// length (7 bits a byte, the high bit telling another byte follows): a
// search reads the first length only. The key
// part is what the sort and the search compare, so a value never takes part
// in the order.
struct Ligne {
    uint64_t code;
};
static_assert(sizeof(Ligne) == 8);

constexpr unsigned kBitsDebut = 20; // a start within a block
constexpr unsigned kBitsPrefixe = 24;
constexpr uint32_t kPrefixesMax = uint32_t{1} << kBitsPrefixe;
constexpr uint64_t kBlocsMax = uint64_t{1} << (64 - kBitsPrefixe - kBitsDebut);

// The lines' texts, packed in blocks that never move: one allocation per
// block instead of one per line. A text starts in the first 1 MiB of its
// block; a longer one has a block of its own.
class Blocs {
public:
    // Room for `taille` bytes; `adresse` receives the block and start.
    char* reserve(size_t taille, uint64_t& adresse)
    {
        if (taille > reste_) {
            if (blocs_.size() >= kBlocsMax)
                throw std::bad_alloc();
            const size_t capacite = std::max(taille, kBloc);
            blocs_.push_back(std::make_unique_for_overwrite<char[]>(capacite));
            libre_ = 0;
            reste_ = capacite;
        }
        adresse = (static_cast<uint64_t>(blocs_.size() - 1) << kBitsDebut) | libre_;
        char* p = blocs_.back().get() + libre_;
        libre_ += taille;
        reste_ = taille > kBloc ? 0 : reste_ - taille;
        return p;
    }

    const char* at(uint64_t adresse) const
    {
        return blocs_[adresse >> kBitsDebut].get() + (adresse & ((uint64_t{1} << kBitsDebut) - 1));
    }

    void vide()
    {
        blocs_.clear();
        libre_ = 0;
        reste_ = 0;
    }

private:
    static constexpr size_t kBloc = size_t{1} << kBitsDebut;
    std::vector<std::unique_ptr<char[]>> blocs_;
    size_t libre_ = 0; // the start of the free room in the last block
    size_t reste_ = 0;
};

// A line's key (its prefix, then the rest with its "=") and value.
struct Texte {
    std::string_view prefixe;
    std::string_view reste;
    std::string_view valeur;

    size_t longueurCle() const { return prefixe.size() + reste.size(); }
};

// Compares the concatenations a1 + a2 and b1 + b2 byte by byte.
int compareSuites(std::string_view a1, std::string_view a2, std::string_view b1, std::string_view b2)
{
    bool aSecond = false, bSecond = false;
    for (;;) {
        if (a1.empty() && !aSecond) {
            a1 = a2;
            aSecond = true;
            continue;
        }
        if (b1.empty() && !bSecond) {
            b1 = b2;
            bSecond = true;
            continue;
        }
        if (a1.empty() || b1.empty())
            return a1.empty() ? (b1.empty() ? 0 : -1) : 1;
        const size_t n = std::min(a1.size(), b1.size());
        const int c = std::memcmp(a1.data(), b1.data(), n);
        if (c != 0)
            return c;
        a1.remove_prefix(n);
        b1.remove_prefix(n);
    }
}

size_t longueurCode(size_t n)
{
    size_t octets = 1;
    for (; n >= 0x80; n >>= 7)
        ++octets;
    return octets;
}

char* ecritLongueur(char* p, size_t n)
{
    for (; n >= 0x80; n >>= 7)
        *p++ = static_cast<char>((n & 0x7F) | 0x80);
    *p++ = static_cast<char>(n);
    return p;
}

const char* litLongueur(const char* p, size_t& n)
{
    if (!(static_cast<unsigned char>(*p) & 0x80)) {
        n = static_cast<unsigned char>(*p);
        return p + 1;
    }
    n = 0;
    for (unsigned decalage = 0;; decalage += 7) {
        const auto octet = static_cast<unsigned char>(*p++);
        n |= static_cast<size_t>(octet & 0x7F) << decalage;
        if (!(octet & 0x80))
            return p;
    }
}

// The prefixes of the lines, each kept once, by number (0: the empty one).
class Prefixes {
public:
    Prefixes() { vide(); }

    // The number of `prefixe`; 0 when there are too many prefixes to number
    // another (the line then holds it in its key's rest).
    uint32_t numero(const std::string& prefixe)
    {
        const auto it = numeros_.find(prefixe);
        if (it != numeros_.end())
            return it->second;
        if (textes_.size() >= kPrefixesMax)
            return 0;
        const auto n = static_cast<uint32_t>(textes_.size());
        textes_.push_back(prefixe);
        numeros_.emplace(prefixe, n);
        return n;
    }
    std::string_view operator[](uint32_t n) const { return textes_[n]; }
    // The number of `prefixe`, or kAucun when no line was written under it.
    uint32_t cherche(const std::string& prefixe) const
    {
        const auto it = numeros_.find(prefixe);
        return it == numeros_.end() ? kAucun : it->second;
    }
    static constexpr uint32_t kAucun = UINT32_MAX;

    void vide()
    {
        textes_.assign(1, std::string());
        numeros_.clear();
        numeros_.emplace(std::string(), 0);
    }

private:
    std::vector<std::string> textes_;
    std::unordered_map<std::string, uint32_t> numeros_;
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
            // A quarter more each time: little room left unused.
            const size_t capacite = std::max<size_t>(1024, capacite_ + capacite_ / 4);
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

// A key sought, with its "=": its text and the number of the prefix it
// begins with (Prefixes::kAucun when unknown).
struct Cle {
    std::string_view texte;
    uint32_t prefixe;
    std::string_view reste; // after that prefix
};

// The texts of the lines: where a line's key and value are read.
class Textes {
public:
    Blocs blocs;
    Prefixes prefixes;

    [[gnu::always_inline]] Texte texte(Ligne l) const
    {
        const char* p = blocs.at(l.code >> kBitsPrefixe);
        size_t reste = 0, valeur = 0;
        p = litLongueur(p, reste);
        const char* v = litLongueur(p + reste, valeur);
        return {prefixes[static_cast<uint32_t>(l.code & (kPrefixesMax - 1))], {p, reste}, {v, valeur}};
    }
    uint32_t prefixe(Ligne l) const { return static_cast<uint32_t>(l.code & (kPrefixesMax - 1)); }
    // The rest of the line's key, with its "=".
    [[gnu::always_inline]] std::string_view reste(Ligne l) const
    {
        const char* p = blocs.at(l.code >> kBitsPrefixe);
        size_t reste = 0;
        p = litLongueur(p, reste);
        return {p, reste};
    }

    // The order of `cle` against the line's key: only the rests compare when
    // both begin with the same numbered prefix.
    [[gnu::always_inline]] int compare(const Cle& cle, Ligne l) const
    {
        const uint32_t n = prefixe(l);
        if (n == cle.prefixe)
            return cle.reste.compare(reste(l));
        const std::string_view p = prefixes[n];
        const size_t commun = std::min(cle.texte.size(), p.size());
        if (const int c = commun ? std::memcmp(cle.texte.data(), p.data(), commun) : 0)
            return c;
        if (cle.texte.size() < p.size())
            return -1;
        return cle.texte.substr(p.size()).compare(reste(l));
    }
    int compare(Ligne a, Ligne b) const
    {
        if (prefixe(a) == prefixe(b))
            return reste(a).compare(reste(b));
        const Texte ta = texte(a), tb = texte(b);
        return compareSuites(ta.prefixe, ta.reste, tb.prefixe, tb.reste);
    }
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
    std::ptrdiff_t cherche(const Textes& textes, const Ligne* lignes, std::ptrdiff_t n, const Cle& cle)
    {
        ++horloge_;
        std::ptrdiff_t trouvee = -1;
        if (dernier_ >= 0) {
            const int prevu = places_[dernier_].suivante;
            if (prevu >= 0 && essaie(prevu, textes, lignes, n, cle, trouvee))
                return trouvee;
            for (int i = 0; i < kPlaces; ++i)
                if (i != prevu && essaie(i, textes, lignes, n, cle, trouvee))
                    return trouvee;
        }
        const Ligne* const apres = std::upper_bound(
            lignes, lignes + n, cle, [&textes](const Cle& k, const Ligne& l) { return textes.compare(k, l) < 0; });
        const std::ptrdiff_t avant = (apres - lignes) - 1;
        // The place used least recently gives way.
        int i = 0;
        for (int j = 1; j < kPlaces; ++j)
            if (places_[j].usage < places_[i].usage)
                i = j;
        places_[i] = {avant, -1, 0};
        suit(i);
        return avant >= 0 && textes.compare(cle, lignes[avant]) == 0 ? avant : -1;
    }

    void oublie() { *this = Doigts(); }

private:
    static constexpr int kPlaces = 16;

    // Whether the key falls at place `i` or between it and the next line:
    // then `trouvee` is the last line of the key, or -1 when no line carries
    // it, and the place moves to the line at or before the key.
    bool essaie(int i, const Textes& textes, const Ligne* lignes, std::ptrdiff_t n, const Cle& cle,
                std::ptrdiff_t& trouvee)
    {
        const std::ptrdiff_t place = places_[i].ligne;
        if (place < -1)
            return false;
        const std::ptrdiff_t suivante = place + 1;
        if (suivante < n) {
            const int c = textes.compare(cle, lignes[suivante]);
            if (c > 0)
                return false;
            if (c == 0) {
                if (suivante + 1 < n && textes.compare(cle, lignes[suivante + 1]) == 0)
                    return false; // not the key's last line: searched
                places_[i].ligne = trouvee = suivante;
                suit(i);
                return true;
            }
        }
        // The key sorts before the next line.
        if (place >= 0) {
            const int c = textes.compare(cle, lignes[place]);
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
    Textes textes;
    // Lines [0, triees) are in key order, the later ones were written since the
    // last sort and are searched apart.
    size_t triees = 0;
    // Once sorted, the key lengths of the lines written since, which the
    // reads search one by one.
    bool trieeUneFois = false;
    std::vector<uint32_t> longueursApres;
    // Runs of lines written one after another under one prefix (a document),
    // in write order; the sort orders each run apart first.
    struct Suite {
        size_t debut;
        size_t commun; // the length of the prefix all its keys begin with
    };
    std::vector<Suite> suites;
    bool suiteOuverte = false; // the next line may extend the last run
    uint32_t prefixeSuite = 0; // the prefix number of the last run
    bool prefixeConnu = false;
    std::string prefixeEcrit; // the prefix of the last line written, as given
    uint32_t numeroEcrit = 0; // and its number
    std::vector<std::string> impressions;
    size_t rangImpression = 0;
    std::string codeCourant;
    std::string cle; // the key of the last read, reused
    bool lectureConnue = false;
    std::string prefixeLu; // the prefix of the last read, as given
    uint32_t numeroLu = Prefixes::kAucun; // the number of its upper-cased text
    Doigts doigts; // within the sorted lines
    std::map<std::string, std::vector<std::string>, std::less<>> memoires; // by document prefix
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

// A line to sort with the first 16 bytes of its key after the prefix its run
// shares, as two big-endian numbers, zeros past the end: heads that differ
// order their keys as the keys do; equal heads leave it to the keys.
struct ATrier {
    uint64_t tete;
    uint64_t suite;
    Ligne ligne;
};

// Stable sort of lines whose keys all begin with the same `commun` bytes.
void trieSuite(const Textes& textes, Ligne* debut, Ligne* fin, size_t commun, std::vector<ATrier>& tampon)
{
    tampon.resize(static_cast<size_t>(fin - debut));
    ATrier* t = tampon.data();
    for (const Ligne* l = debut; l != fin; ++l, ++t) {
        // The first 16 bytes of the key from `commun` on.
        unsigned char tete[16] = {};
        const std::string_view prefixe = textes.prefixes[textes.prefixe(*l)];
        if (commun == prefixe.size()) { // a run's lines: all of one prefix
            const std::string_view reste = textes.reste(*l);
            std::memcpy(tete, reste.data(), std::min<size_t>(reste.size(), 16));
        } else {
            const Texte texte = textes.texte(*l);
            std::string_view a = texte.prefixe, b = texte.reste;
            if (commun >= a.size()) {
                b = b.substr(std::min(commun - a.size(), b.size()));
                a = {};
            } else {
                a = a.substr(commun);
            }
            size_t n = 0;
            for (const std::string_view partie : {a, b})
                for (size_t i = 0; i < partie.size() && n < 16; ++i)
                    tete[n++] = static_cast<unsigned char>(partie[i]);
        }
        uint64_t t0 = 0, t1 = 0;
        for (size_t i = 0; i < 8; ++i)
            t0 = (t0 << 8) | tete[i];
        for (size_t i = 8; i < 16; ++i)
            t1 = (t1 << 8) | tete[i];
        *t = {t0, t1, *l};
    }
    // All the keys share their first `commun` bytes: the whole keys compare
    // as what follows.
    std::stable_sort(tampon.begin(), tampon.end(), [&textes](const ATrier& a, const ATrier& b) {
        if (a.tete != b.tete)
            return a.tete < b.tete;
        if (a.suite != b.suite)
            return a.suite < b.suite;
        return textes.compare(a.ligne, b.ligne) < 0;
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
    const Textes& textes = etat().textes;
    for (const Ligne& l : etat().lignes) {
        const Texte t = textes.texte(l);
        std::string ligne;
        ligne.reserve(t.longueurCle() + t.valeur.size());
        ligne.append(t.prefixe).append(t.reste).append(t.valeur);
        v.push_back(std::move(ligne));
    }
    return v;
}

void InitVariables()
{
    Etat& e = etat();
    e.lignes.clear();
    e.textes.blocs.vide();
    e.textes.prefixes.vide();
    e.prefixeConnu = false;
    e.lectureConnue = false;
    e.triees = 0;
    e.trieeUneFois = false;
    e.longueursApres.clear();
    e.suites.clear();
    e.suiteOuverte = false;
    e.impressions.clear();
    e.rangImpression = 0;
    e.codeCourant.clear();
    e.doigts.oublie();
    e.memoires.clear();
}

void LibereVariables()
{
    Etat& e = etat();
    std::vector<std::string>().swap(e.impressions);
    e.lignes.libere();
    e.textes.blocs.vide();
    e.textes.prefixes.vide();
    e.prefixeConnu = false;
    e.lectureConnue = false;
    e.triees = 0;
    e.trieeUneFois = false;
    std::vector<uint32_t>().swap(e.longueursApres);
    std::vector<Etat::Suite>().swap(e.suites);
    e.suiteOuverte = false;
    e.rangImpression = 0;
    e.doigts.oublie();
    e.memoires.clear();
}

std::vector<std::string>& MemoireDocument(std::string_view prefixe)
{
    Etat& e = etat();
    const auto trouvee = e.memoires.find(prefixe);
    if (trouvee != e.memoires.end())
        return trouvee->second;
    return e.memoires.emplace(std::string(prefixe), std::vector<std::string>()).first->second;
}

const std::vector<std::string>* MemoireDocumentConnue(std::string_view prefixe)
{
    const Etat& e = etat();
    const auto trouvee = e.memoires.find(prefixe);
    return trouvee == e.memoires.end() ? nullptr : &trouvee->second;
}

void VideMemoiresDocuments()
{
    etat().memoires.clear();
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
    if (!e.prefixeConnu || prefixe != e.prefixeEcrit) {
        e.prefixeEcrit.assign(prefixe);
        std::string majuscules(prefixe.size(), '\0');
        copieMajuscule(majuscules.data(), prefixe);
        e.numeroEcrit = e.textes.prefixes.numero(majuscules);
        e.prefixeConnu = true;
    }
    const uint32_t numero = e.numeroEcrit;
    // Past the prefixes that can be numbered, the line holds its own.
    const bool prefixeDansReste = numero == 0 && !prefixe.empty();
    const size_t reste = (prefixeDansReste ? prefixe.size() : 0) + nom.size() + indice1.size() + indice2.size() + 1;
    uint64_t adresse = 0;
    char* p = e.textes.blocs.reserve(longueurCode(reste) + longueurCode(valeur.size()) + reste + valeur.size(),
                                     adresse);
    p = ecritLongueur(p, reste);
    if (prefixeDansReste)
        p = copieMajuscule(p, prefixe);
    p = copieMajuscule(p, nom);
    p = copieMajuscule(p, indice1);
    p = copieMajuscule(p, indice2);
    *p++ = '=';
    p = ecritLongueur(p, valeur.size());
    if (!valeur.empty())
        std::memcpy(p, valeur.data(), valeur.size());
    if (e.suites.size() <= kSuitesMax && (!e.suiteOuverte || numero != e.prefixeSuite)) {
        e.suites.push_back({e.lignes.size(), e.textes.prefixes[numero].size()});
        e.prefixeSuite = numero;
        e.suiteOuverte = true;
    }
    e.lignes.push_back({(adresse << kBitsPrefixe) | numero});
    if (e.trieeUneFois)
        e.longueursApres.push_back(static_cast<uint32_t>(
            std::min<size_t>(e.textes.prefixes[numero].size() + reste, UINT32_MAX)));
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
        trieSuite(e.textes, lignes + debut, lignes + fin, e.suites[i].commun, tampon);
    }
    for (size_t i = 1; i < e.suites.size(); ++i)
        if (e.textes.compare(lignes[e.suites[i].debut], lignes[e.suites[i].debut - 1]) < 0) {
            trieSuite(e.textes, e.lignes.begin(), e.lignes.end(), 0, tampon);
            break;
        }
    e.triees = e.lignes.size();
    e.trieeUneFois = true;
    e.longueursApres.clear();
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
    if (!e.lectureConnue || e.codeCourant != e.prefixeLu) {
        e.prefixeLu = e.codeCourant;
        e.numeroLu = e.textes.prefixes.cherche(e.cle.substr(0, e.codeCourant.size()));
        e.lectureConnue = true;
    }
    const Cle cle{e.cle, e.numeroLu, std::string_view(e.cle).substr(e.prefixeLu.size())};

    // Lines written since the sort are newer than any sorted line: newest first.
    for (size_t i = e.lignes.size(); i > e.triees; --i) {
        const Ligne l = e.lignes[i - 1];
        const size_t longueur = e.trieeUneFois
            ? e.longueursApres[i - 1 - e.triees]
            : e.textes.prefixes[e.textes.prefixe(l)].size() + e.textes.reste(l).size();
        if ((longueur == cle.texte.size() || longueur == UINT32_MAX) && e.textes.compare(cle, l) == 0)
            return std::string(e.textes.texte(l).valeur);
    }
    const std::ptrdiff_t i = e.doigts.cherche(e.textes, e.lignes.begin(), static_cast<std::ptrdiff_t>(e.triees), cle);
    if (i >= 0)
        return std::string(e.textes.texte(e.lignes[static_cast<size_t>(i)]).valeur);
    return {};
}

std::string LitVariable(std::string_view nom, std::string_view indice1, std::string_view indice2)
{
    return LitVariableCode({}, nom, indice1, indice2);
}

#include "services/DictionnaireImpression.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/process/FichierTemporaire.h"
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
        octets_ += taille;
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
        octets_ = 0;
    }
    // The bytes of the texts held.
    size_t octets() const { return octets_; }

private:
    static constexpr size_t kBloc = size_t{1} << kBitsDebut;
    std::vector<std::unique_ptr<char[]>> blocs_;
    size_t libre_ = 0; // the start of the free room in the last block
    size_t reste_ = 0;
    size_t octets_ = 0;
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

// The store's file: an unnamed temporary file the sorted segments are
// written to, mapped for reading. The pages the reads touch count in the
// process's memory until let go: past kFenetresResidentes windows of 64 KiB
// touched, the whole mapping is let go (the pages stay in the system's cache).
class FichierValeurs {
public:
    FichierValeurs() = default;
    FichierValeurs(const FichierValeurs&) = delete;
    FichierValeurs& operator=(const FichierValeurs&) = delete;
    ~FichierValeurs() { ferme(); }

    bool ouvert() const { return fd_ >= 0; }
    // False when no temporary file can be made (the store then stays in memory).
    bool ouvre()
    {
        if (fd_ >= 0)
            return true;
        fd_ = platform::ouvreFichierTemporaire("valeurs");
        fin_ = 0;
        return fd_ >= 0;
    }

    // The offset the next bytes written go to.
    uint64_t fin() const { return fin_ + tampon_.size(); }
    // Appends; false when the file cannot take them.
    bool ecrit(std::string_view octets)
    {
        tampon_.append(octets);
        return tampon_.size() < kTampon || vide();
    }
    // Writes what is buffered; false on failure.
    bool vide()
    {
        const char* p = tampon_.data();
        size_t n = tampon_.size();
        while (n > 0) {
            const ssize_t ecrits = ::pwrite(fd_, p, n, static_cast<off_t>(fin_));
            if (ecrits < 0 && errno == EINTR)
                continue;
            if (ecrits <= 0)
                return false;
            p += ecrits;
            n -= static_cast<size_t>(ecrits);
            fin_ += static_cast<uint64_t>(ecrits);
        }
        tampon_.clear();
        return true;
    }
    // The buffer's memory given back, once what it held is written.
    void rendTampon()
    {
        if (fd_ >= 0 && vide())
            std::string().swap(tampon_);
    }
    // Forgets what was written from `debut` on (a segment given up).
    void tronque(uint64_t debut)
    {
        tampon_.clear();
        fin_ = std::min(fin_, debut);
    }

    // The file's bytes, mapped up to its end; nullptr (errno set) when they
    // cannot be. Nothing is left to write then: a segment is only kept once
    // written whole.
    const char* carte()
    {
        if (!vide())
            return nullptr;
        if (fin_ > carte_.size()) {
            lache();
            void* p = ::mmap(nullptr, fin_, PROT_READ, MAP_SHARED, fd_, 0);
            if (p == MAP_FAILED)
                return nullptr;
            carte_ = {static_cast<const char*>(p), fin_};
            touchees_.assign((fin_ >> kBitsFenetre) / 64 + 1, 0);
            fenetres_ = 0;
        }
        return carte_.data();
    }
    // A read at that offset of the mapping.
    void touche(uint64_t position)
    {
        const uint64_t f = position >> kBitsFenetre;
        uint64_t& mot = touchees_[f / 64];
        const uint64_t bit = uint64_t{1} << (f % 64);
        if (mot & bit)
            return;
        mot |= bit;
        if (++fenetres_ > kFenetresResidentes)
            relache();
    }
    // Lets every mapped page go; later reads take them back from the cache.
    void relache()
    {
        if (carte_.empty())
            return;
        ::madvise(const_cast<char*>(carte_.data()), carte_.size(), MADV_DONTNEED);
        std::fill(touchees_.begin(), touchees_.end(), 0);
        fenetres_ = 0;
    }
    // The room of bytes no segment holds any more given back.
    void abandonne(uint64_t debut, uint64_t taille)
    {
#ifdef FALLOC_FL_PUNCH_HOLE
        if (taille > 0)
            ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(debut),
                        static_cast<off_t>(taille));
#endif
    }

    void ferme()
    {
        lache();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        fin_ = 0;
        std::string().swap(tampon_);
    }

private:
    static constexpr size_t kTampon = size_t{1} << 20;
    static constexpr unsigned kBitsFenetre = 16;
    static constexpr size_t kFenetresResidentes = 256; // 16 MiB

    void lache()
    {
        if (!carte_.empty())
            ::munmap(const_cast<char*>(carte_.data()), carte_.size());
        carte_ = {};
        touchees_.clear();
        fenetres_ = 0;
    }

    int fd_ = -1;
    uint64_t fin_ = 0; // bytes in the file
    std::string tampon_; // bytes to write after them
    std::string_view carte_;
    std::vector<uint64_t> touchees_; // one bit a window of the mapping
    size_t fenetres_ = 0; // windows touched since the mapping was let go
};

// A segment: lines in key order, each the rest of its key after the
// segment's common beginning (with its "="), then its value, each after its
// length. Every kPas-th line's place is kept, for the searches.
constexpr size_t kPas = 32;

struct Enregistrement {
    std::string_view reste; // of the key, after the segment's common beginning
    std::string_view valeur;
    uint64_t suivant; // the next line's place
};

Enregistrement litEnregistrement(const char* base, uint64_t position)
{
    const char* p = base + position;
    size_t n = 0;
    p = litLongueur(p, n);
    const std::string_view reste(p, n);
    p = litLongueur(p + n, n);
    return {reste, {p, n}, static_cast<uint64_t>(p + n - base)};
}

// The places of the last reads in a segment. A report reads its columns row
// after row: each column's next key is at or just after that column's last
// place, and the columns come back in the same turn, so each place also
// remembers which place the read after it used.
class Doigts {
public:
    struct Place {
        std::ptrdiff_t ligne = -2; // the last line at or before the key sought (-1: none; -2: unused)
        uint64_t ici = 0; // its place in the segment
        uint64_t suivant = 0; // the next line's
        // The rests of their keys, compared without reading the segment.
        std::string cleIci, cleSuivante;
        int suivante = -1; // the place the next read used
        uint64_t usage = 0; // when last used
    };

    // The place that may answer first, and the others in turn.
    template <typename Essai>
    bool essaieTout(Essai&& essai)
    {
        ++horloge_;
        if (dernier_ < 0)
            return false;
        const int prevu = places_[dernier_].suivante;
        if (prevu >= 0 && essai(places_[prevu])) {
            suit(prevu);
            return true;
        }
        for (int i = 0; i < kPlaces; ++i)
            if (i != prevu && essai(places_[i])) {
                suit(i);
                return true;
            }
        return false;
    }
    // The place used least recently, given to a search's result.
    Place& remplacee()
    {
        int i = 0;
        for (int j = 1; j < kPlaces; ++j)
            if (places_[j].usage < places_[i].usage)
                i = j;
        places_[i].suivante = -1;
        suit(i);
        return places_[i];
    }
    void oublie() { *this = Doigts(); }

private:
    static constexpr int kPlaces = 16;

    void suit(int i)
    {
        if (dernier_ >= 0)
            places_[dernier_].suivante = i;
        dernier_ = i;
        places_[i].usage = horloge_;
    }

    Place places_[kPlaces];
    int dernier_ = -1;
    uint64_t horloge_ = 0;
};

struct Segment {
    uint64_t numero = 0; // later segments hold later lines
    bool enFichier = false;
    uint64_t debut = 0; // in the file
    uint64_t taille = 0;
    std::string memoire; // the lines when not in the file
    size_t lignes = 0;
    std::vector<uint64_t> reperes; // the place of lines 0, kPas, 2 kPas...
    std::string clesReperes; // the rests of their keys, end to end
    std::vector<uint32_t> debutsReperes; // where each begins there
    std::string premiere, derniere; // keys of its first and last lines, with their "="
    size_t commun = 0; // the length of the beginning every key shares
    Doigts doigts;
};

// Writes a segment's lines, in key order, to the file or to memory.
class Redacteur {
public:
    Redacteur(FichierValeurs* fichier, std::string_view premiere, std::string_view derniere, uint64_t numero)
        : fichier_(fichier)
    {
        s_.numero = numero;
        s_.premiere = premiere;
        s_.derniere = derniere;
        while (s_.commun < premiere.size() && s_.commun < derniere.size() && premiere[s_.commun] == derniere[s_.commun])
            ++s_.commun;
        s_.enFichier = fichier_ != nullptr;
        if (fichier_)
            s_.debut = fichier_->fin();
    }

    // `cle` whole, with its "=".
    bool ajoute(std::string_view cle, std::string_view valeur)
    {
        return ajouteReste(cle.substr(s_.commun), valeur);
    }
    bool ajouteReste(std::string_view reste, std::string_view valeur)
    {
        if (s_.lignes % kPas == 0) {
            s_.reperes.push_back(s_.taille);
            s_.debutsReperes.push_back(static_cast<uint32_t>(s_.clesReperes.size()));
            s_.clesReperes.append(reste);
        }
        char longueurs[2][10];
        const size_t l1 = static_cast<size_t>(ecritLongueur(longueurs[0], reste.size()) - longueurs[0]);
        const size_t l2 = static_cast<size_t>(ecritLongueur(longueurs[1], valeur.size()) - longueurs[1]);
        ++s_.lignes;
        s_.taille += l1 + reste.size() + l2 + valeur.size();
        if (!fichier_) {
            s_.memoire.append(longueurs[0], l1).append(reste).append(longueurs[1], l2).append(valeur);
            return true;
        }
        ok_ = ok_ && fichier_->ecrit({longueurs[0], l1}) && fichier_->ecrit(reste)
            && fichier_->ecrit({longueurs[1], l2}) && fichier_->ecrit(valeur);
        return ok_;
    }
    // The segment; false when the file could not take it, or `complet` is
    // false (the lines were not all given): what was written of it is given
    // up then.
    bool termine(Segment& s, bool complet = true)
    {
        if (fichier_ && !(complet && ok_ && fichier_->vide())) {
            fichier_->tronque(s_.debut);
            return false;
        }
        s = std::move(s_);
        return true;
    }

private:
    FichierValeurs* fichier_;
    Segment s_;
    bool ok_ = true;
};

struct Etat {
    // Lines written and not yet in a segment, in write order.
    TableLignes lignes;
    Textes textes;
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

    // The lines put in order, in segments; after a sort their keys do not
    // overlap and they follow one another in key order.
    std::vector<Segment> segments;
    bool disjoints = true;
    uint64_t numeros = 0;
    size_t segmentLu = 0; // the segment of the last read
    FichierValeurs fichier;
    bool sansFichier = false; // no file could be had: segments stay in memory
    size_t lignesEnMemoire = 0; // 0: kLignesEnMemoire

    std::vector<std::string> impressions;
    size_t rangImpression = 0;
    std::string codeCourant;
    std::string cle; // the key of the last read, reused
    bool lectureConnue = false;
    std::string prefixeLu; // the prefix of the last read, as given
    uint32_t numeroLu = Prefixes::kAucun; // the number of its upper-cased text
    std::map<std::string, std::vector<std::string>, std::less<>> memoires; // by document prefix
};

// Lines written before they go to a segment, and their text bytes: a
// segment of the file holds up to this much of a document.
constexpr size_t kLignesEnMemoire = size_t{1} << 18;
constexpr size_t kOctetsEnMemoire = size_t{16} << 20;
// A document change puts the lines written so far in a segment once they
// are this many, so that segments hold one document when they can.
constexpr size_t kLignesDocument = size_t{1} << 15;

Etat& etat()
{
    static Etat e;
    return e;
}

size_t lignesEnMemoire(const Etat& e)
{
    return e.lignesEnMemoire ? e.lignesEnMemoire : kLignesEnMemoire;
}

// The whole key of a line written, with its "=".
std::string cleEntiere(const Texte& t)
{
    std::string cle;
    cle.reserve(t.longueurCle());
    cle.append(t.prefixe).append(t.reste);
    return cle;
}

// A segment's bytes: its lines start there.
const char* baseSegment(Etat& e, const Segment& s)
{
    if (!s.enFichier)
        return s.memoire.data();
    const char* carte = e.fichier.carte();
    if (!carte)
        throw platform::EchecFichierTemporaire(
            platform::texteEchecTemporaire("impossible de relire les valeurs de l'impression", errno));
    return carte + s.debut;
}

// Stable sort of the lines written, by key.
void triePendantes(Etat& e)
{
    // Each run first, its keys compared after their common prefix; the runs
    // of a print follow one another in key order, else the whole is sorted
    // again (which keeps each key's lines in write order, as the runs did).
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
}

// A segment written through `ecrire(Redacteur&)`: to the file when `fichier`
// and one can be had, else (or when the file cannot take it) in memory.
template <typename Ecriture>
Segment ecritSegment(Etat& e, bool fichier, std::string_view premiere, std::string_view derniere, uint64_t numero,
                     Ecriture&& ecrire)
{
    Segment s;
    if (fichier && !e.sansFichier && !e.fichier.ouvre())
        e.sansFichier = true;
    if (fichier && !e.sansFichier) {
        Redacteur r(&e.fichier, premiere, derniere, numero);
        // Given up whole when a write fails: the file's buffer holds nothing
        // of it afterwards.
        const bool ecrit = ecrire(r);
        if (r.termine(s, ecrit))
            return s;
        e.sansFichier = true; // the file is full: the rest in memory
    }
    Redacteur r(nullptr, premiere, derniere, numero);
    ecrire(r);
    r.termine(s);
    return s;
}

// The lines written go to a new segment, in key order; to the file unless
// `memoire` and the store has no file yet.
void rangePendantes(Etat& e, bool memoire)
{
    if (e.lignes.size() == 0)
        return;
    triePendantes(e);
    const std::string premiere = cleEntiere(e.textes.texte(*e.lignes.begin()));
    const std::string derniere = cleEntiere(e.textes.texte(*(e.lignes.end() - 1)));
    const bool fichier = !memoire || e.fichier.ouvert();
    e.segments.push_back(ecritSegment(e, fichier, premiere, derniere, ++e.numeros, [&](Redacteur& r) {
        std::string cle;
        for (const Ligne& l : e.lignes) {
            const Texte t = e.textes.texte(l);
            cle.assign(t.prefixe).append(t.reste);
            if (!r.ajoute(cle, t.valeur))
                return false;
        }
        return true;
    }));
    e.lignes.clear();
    e.textes.blocs.vide();
    e.suites.clear();
    e.suiteOuverte = false;
    e.disjoints = false;
}

// A cursor over a segment's lines, for the merges.
struct Curseur {
    const Segment* s;
    const char* base;
    uint64_t position;
    size_t restantes;
    Enregistrement ligne;
    std::string cle; // the whole key of `ligne`
};

void litCurseur(Etat& e, Curseur& c)
{
    if (c.s->enFichier)
        e.fichier.touche(c.s->debut + c.position);
    c.ligne = litEnregistrement(c.base, c.position);
    c.cle.assign(c.s->premiere, 0, c.s->commun).append(c.ligne.reste);
}

// Segments whose keys overlap become one, their lines merged in key order
// (a key's lines in write order); afterwards the segments follow one
// another in key order.
void fusionneSegments(Etat& e)
{
    std::vector<Segment>& segments = e.segments;
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
        return a.premiere != b.premiere ? a.premiere < b.premiere : a.numero < b.numero;
    });
    std::vector<Segment> resultat;
    for (size_t i = 0; i < segments.size();) {
        size_t j = i + 1;
        std::string_view fin = segments[i].derniere;
        while (j < segments.size() && std::string_view(segments[j].premiere) <= fin) {
            fin = std::max(fin, std::string_view(segments[j].derniere));
            ++j;
        }
        if (j == i + 1) {
            resultat.push_back(std::move(segments[i]));
            i = j;
            continue;
        }
        // Segments i to j merged.
        std::vector<Curseur> curseurs;
        uint64_t numero = 0;
        bool fichier = false;
        for (size_t k = i; k < j; ++k) {
            curseurs.push_back({&segments[k], baseSegment(e, segments[k]), 0, segments[k].lignes, {}, {}});
            numero = std::max(numero, segments[k].numero);
            fichier = fichier || segments[k].enFichier;
        }
        const std::string premiere = segments[i].premiere;
        const std::string derniere(fin);
        // The smallest key first; among equal keys, the older segment's.
        const auto apres = [](const Curseur* a, const Curseur* b) {
            const int c = a->cle.compare(b->cle);
            return c != 0 ? c > 0 : a->s->numero > b->s->numero;
        };
        const auto fusionne = [&](Redacteur& r) {
            std::vector<Curseur*> tas;
            for (Curseur& c : curseurs) {
                c.position = 0;
                c.restantes = c.s->lignes;
                litCurseur(e, c);
                tas.push_back(&c);
            }
            std::make_heap(tas.begin(), tas.end(), apres);
            while (!tas.empty()) {
                std::pop_heap(tas.begin(), tas.end(), apres);
                Curseur* c = tas.back();
                if (!r.ajoute(c->cle, c->ligne.valeur))
                    return false;
                if (--c->restantes == 0) {
                    tas.pop_back();
                    continue;
                }
                c->position = c->ligne.suivant;
                litCurseur(e, *c);
                std::push_heap(tas.begin(), tas.end(), apres);
            }
            return true;
        };
        Segment fusion = ecritSegment(e, fichier, premiere, derniere, numero, fusionne);
        for (size_t k = i; k < j; ++k)
            if (segments[k].enFichier)
                e.fichier.abandonne(segments[k].debut, segments[k].taille);
        resultat.push_back(std::move(fusion));
        i = j;
    }
    segments = std::move(resultat);
    e.disjoints = true;
    e.segmentLu = 0;
}

std::string_view cleRepere(const Segment& s, size_t j)
{
    const size_t debut = s.debutsReperes[j];
    const size_t fin = j + 1 < s.debutsReperes.size() ? s.debutsReperes[j + 1] : s.clesReperes.size();
    return std::string_view(s.clesReperes).substr(debut, fin - debut);
}

// Whether the segment holds `cle` (whole, with its "="): `valeur` is then
// the value of its last line.
bool chercheSegment(Etat& e, Segment& s, std::string_view cle, std::string_view& valeur)
{
    const char* base = baseSegment(e, s);
    const auto lit = [&](uint64_t position) {
        if (s.enFichier)
            e.fichier.touche(s.debut + position);
        return litEnregistrement(base, position);
    };
    const std::string_view reste = cle.substr(s.commun);
    const auto n = static_cast<std::ptrdiff_t>(s.lignes);
    // The place moved on from line `ligne` (read as `r`) to the last line of
    // its key.
    const auto avance = [&](Doigts::Place& p, std::ptrdiff_t ligne, uint64_t ici, Enregistrement r) {
        Enregistrement apres{};
        bool suivante = false;
        while (ligne + 1 < n) {
            apres = lit(r.suivant);
            suivante = true;
            if (apres.reste != r.reste)
                break;
            ++ligne;
            ici = r.suivant;
            r = apres;
            suivante = false;
        }
        p.ligne = ligne;
        p.ici = ici;
        p.suivant = r.suivant;
        p.cleIci.assign(r.reste);
        if (suivante)
            p.cleSuivante.assign(apres.reste);
        valeur = r.valeur;
    };
    bool trouve = false;
    // Whether the key falls at the place or between it and the next line:
    // then the place moves to the key's last line, or stays before it.
    const auto essai = [&](Doigts::Place& p) {
        if (p.ligne < -1)
            return false;
        if (p.ligne + 1 < n) {
            const int c = reste.compare(p.cleSuivante);
            if (c > 0)
                return false;
            if (c == 0) {
                avance(p, p.ligne + 1, p.suivant, lit(p.suivant));
                trouve = true;
                return true;
            }
        }
        // The key sorts before the next line.
        if (p.ligne >= 0) {
            const int c = reste.compare(p.cleIci);
            if (c < 0)
                return false;
            trouve = c == 0;
            if (trouve)
                valeur = lit(p.ici).valeur;
        }
        return true;
    };
    if (s.doigts.essaieTout(essai))
        return trouve;

    // The last kept line at or before the key, then line by line.
    size_t bas = 0, haut = s.reperes.size();
    while (bas < haut) {
        const size_t milieu = (bas + haut) / 2;
        if (reste.compare(cleRepere(s, milieu)) < 0)
            haut = milieu;
        else
            bas = milieu + 1;
    }
    Doigts::Place& p = s.doigts.remplacee();
    if (bas == 0) {
        p.ligne = -1;
        p.suivant = 0;
        p.cleSuivante.assign(lit(0).reste);
        return false;
    }
    std::ptrdiff_t ligne = static_cast<std::ptrdiff_t>((bas - 1) * kPas);
    uint64_t ici = s.reperes[bas - 1];
    Enregistrement r = lit(ici);
    Enregistrement apres{};
    bool suivante = false;
    while (ligne + 1 < n) {
        apres = lit(r.suivant);
        suivante = true;
        if (reste.compare(apres.reste) < 0)
            break;
        ++ligne;
        ici = r.suivant;
        r = apres;
        suivante = false;
    }
    p.ligne = ligne;
    p.ici = ici;
    p.suivant = r.suivant;
    p.cleIci.assign(r.reste);
    if (suivante)
        p.cleSuivante.assign(apres.reste);
    if (r.reste != reste)
        return false;
    valeur = r.valeur;
    return true;
}

bool dansSegment(const Segment& s, std::string_view cle)
{
    return std::string_view(s.premiere) <= cle && cle <= std::string_view(s.derniere);
}

// The value of `cle` (whole, with its "=") in the segments, the newest first.
bool chercheSegments(Etat& e, std::string_view cle, std::string_view& valeur)
{
    std::vector<Segment>& segments = e.segments;
    if (segments.empty())
        return false;
    if (!e.disjoints) {
        std::vector<Segment*> ordre;
        for (Segment& s : segments)
            if (dansSegment(s, cle))
                ordre.push_back(&s);
        std::sort(ordre.begin(), ordre.end(), [](const Segment* a, const Segment* b) { return a->numero > b->numero; });
        for (Segment* s : ordre)
            if (chercheSegment(e, *s, cle, valeur))
                return true;
        return false;
    }
    // One segment at most holds the key: mostly the one of the last read.
    if (e.segmentLu >= segments.size() || !dansSegment(segments[e.segmentLu], cle)) {
        const auto it = std::upper_bound(segments.begin(), segments.end(), cle,
                                         [](std::string_view k, const Segment& s) { return k < s.premiere; });
        if (it == segments.begin() || !dansSegment(*(it - 1), cle))
            return false;
        e.segmentLu = static_cast<size_t>(it - 1 - segments.begin());
    }
    return chercheSegment(e, segments[e.segmentLu], cle, valeur);
}

void videSegments(Etat& e)
{
    e.segments.clear();
    e.segments.shrink_to_fit();
    e.disjoints = true;
    e.segmentLu = 0;
    e.fichier.ferme();
    e.sansFichier = false;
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
    Etat& e = etat();
    std::vector<std::string> v;
    for (const Segment& s : e.segments) {
        const char* base = baseSegment(e, s);
        uint64_t position = 0;
        for (size_t i = 0; i < s.lignes; ++i) {
            if (s.enFichier)
                e.fichier.touche(s.debut + position);
            const Enregistrement r = litEnregistrement(base, position);
            std::string ligne;
            ligne.reserve(s.commun + r.reste.size() + r.valeur.size());
            ligne.append(s.premiere, 0, s.commun).append(r.reste).append(r.valeur);
            v.push_back(std::move(ligne));
            position = r.suivant;
        }
    }
    for (const Ligne& l : e.lignes) {
        const Texte t = e.textes.texte(l);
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
    e.suites.clear();
    e.suiteOuverte = false;
    videSegments(e);
    e.numeros = 0;
    e.impressions.clear();
    e.rangImpression = 0;
    e.codeCourant.clear();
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
    std::vector<Etat::Suite>().swap(e.suites);
    e.suiteOuverte = false;
    videSegments(e);
    e.numeros = 0;
    e.rangImpression = 0;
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

void FixeLignesEnMemoireVariables(size_t lignes)
{
    etat().lignesEnMemoire = lignes;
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
    // A new document: the lines of the last ones go to a segment once they are many.
    if (e.suiteOuverte && numero != e.prefixeSuite && e.lignes.size() >= std::min(kLignesDocument, lignesEnMemoire(e)))
        rangePendantes(e, false);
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
    if (e.lignes.size() >= lignesEnMemoire(e) || e.textes.blocs.octets() >= kOctetsEnMemoire)
        rangePendantes(e, false);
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
    rangePendantes(e, true);
    fusionneSegments(e);
    // Lines written from now on are few.
    e.lignes.libere();
    e.fichier.rendTampon();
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

    // Lines not yet in a segment are newer than any segment's: newest first.
    if (e.lignes.size() > 0) {
        if (!e.lectureConnue || e.codeCourant != e.prefixeLu) {
            e.prefixeLu = e.codeCourant;
            e.numeroLu = e.textes.prefixes.cherche(e.cle.substr(0, e.codeCourant.size()));
            e.lectureConnue = true;
        }
        const Cle cle{e.cle, e.numeroLu, std::string_view(e.cle).substr(e.prefixeLu.size())};
        for (size_t i = e.lignes.size(); i > 0; --i) {
            const Ligne l = e.lignes[i - 1];
            const size_t longueur = e.textes.prefixes[e.textes.prefixe(l)].size() + e.textes.reste(l).size();
            if (longueur == cle.texte.size() && e.textes.compare(cle, l) == 0)
                return std::string(e.textes.texte(l).valeur);
        }
    }
    std::string_view valeur;
    if (chercheSegments(e, e.cle, valeur))
        return std::string(valeur);
    return {};
}

std::string LitVariable(std::string_view nom, std::string_view indice1, std::string_view indice2)
{
    return LitVariableCode({}, nom, indice1, indice2);
}

std::string LitChiffre(std::string_view nom, std::string_view zero)
{
    std::string valeur = LitVariable(nom);
    if (SupprimeEspaces(valeur).empty())
        return std::string(zero);
    return valeur;
}

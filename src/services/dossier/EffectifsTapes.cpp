/*
 * Keeps the headcounts typed for a company apart from the persons its rows count, so that the
 * SOCIETE arrays can be worked out again as persons come, move or leave. Typed figures are decoded
 * from a packed, checked record in the row, or inferred from the arrays when that record cannot be
 * used. ParcourtPersonnes supplies the persons, Compte tallies them by row and age band, Repartit
 * separates filled places from those left, and Effectifs adds the places left to the persons at
 * another date. EcritEffectifs then stores arrays and record together. Much of this works on the
 * shared SOCIETE and CLISOC buffers, so the row they stand on matters.
 */
#include "services/dossier/EffectifsTapes.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>
#include <set>

namespace {

// Element 0 of a row is its figure, elements 1 to 6 its age bands. The stored fields number the
// same elements from 1, hence the + 1 at each integer and setInteger call.
constexpr int kElements = 7;
// Indexed by row: 0 to 3 count persons, 4 is kAutres, 5 is kTotal. Row 0 stays outside the total,
// which is why the loops that build or split the total start at row 1.
constexpr int kLignes[6] = {societe::NBDIR, societe::NBCAD, societe::NBART36,
                            societe::NBNCAD, societe::NBAUT, societe::TOTEFF};
constexpr size_t kAutres = 4;
constexpr size_t kTotal = 5;

// Sums are made in 32 bits and brought back here to what an array element holds: 40000 becomes
// 32767 instead of wrapping to a negative number.
int16_t borne(int32_t valeur)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(valeur, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Tests only that the first eight characters are digits; the calendar is not checked, and a longer
// text passes, so users of the date cut it to 8.
bool dateComplete(std::string_view date)
{
    return date.size() >= 8 && std::all_of(date.begin(), date.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

// The record, SOCIETE fields 71 (its length byte 0, so that it reads as a
// blank text, then 29 bytes) and 82 (32 bytes): 61 bytes of bits, the last 32
// a check of the others, of the arrays and of their date (arrays written since
// by a program that does not keep the record no longer match it). Version 1:
// the date (year - 1900: 8, month: 4, day: 5), the 28 figures (15 each), the
// total typed alone (15). Version 2: the dates (their count less one: 3, then
// each as above), when more than one the index of each row's date and of the
// total typed alone's (1 to 3 bits each), then the five rows (the four rows of
// persons and the total typed alone with its bands): the width of the row's
// figure (4), the figure, the width of its bands (4), then its 6 bands.
constexpr size_t kOctets = 61;
// The 4 octets left out of the 61 hold the check. The 456 bits of data are exactly what version 1
// takes: 4 for the version, 17 for the date, 28 x 15 = 420 for the figures and 15 for the total
// typed alone.
constexpr size_t kOctetsDonnees = 57;
constexpr size_t kBitsDonnees = kOctetsDonnees * 8;
constexpr int32_t kMaximum = (1 << 15) - 1;

// A cursor over the octets, lowest bit first, shared by writer and reader, which must therefore
// use the same widths in the same order. Writing 2 on 4 bits at position 0 sets bit 1 of the first
// octet.
class Bits {
public:
    explicit Bits(std::array<uint8_t, kOctets>& octets, size_t position = 0)
        : octets_(octets)
        , position_(position)
    {
    }
    // Only sets ones, so the octets must start at zero. It checks no bound: version2 measures the
    // whole record before it writes the first bit.
    void ecrit(uint32_t valeur, int largeur)
    {
        for (int i = 0; i < largeur; ++i, ++position_)
            if (valeur >> i & 1u)
                octets_[position_ / 8] = static_cast<uint8_t>(octets_[position_ / 8] | 1u << (position_ % 8));
    }
    // Past the end it reads zeros but still moves on, so that a damaged record cannot read outside
    // the array and its overrun shows in position().
    uint32_t lit(int largeur)
    {
        uint32_t valeur = 0;
        for (int i = 0; i < largeur; ++i, ++position_)
            if (position_ < kOctets * 8 && octets_[position_ / 8] >> (position_ % 8) & 1u)
                valeur |= 1u << i;
        return valeur;
    }
    size_t position() const { return position_; }

private:
    std::array<uint8_t, kOctets>& octets_;
    size_t position_ = 0;
};

// Mixes each octet by exclusive or, then a multiplication that wraps in 32 bits, so the order of
// the fields counts. NBAUT is covered too, although EcritEffectifs does not write it: changing it
// afterwards without writing the record again makes the stored figures unreadable.
uint32_t controle(const std::array<uint8_t, kOctets>& octets, const RecordBuffer& societe)
{
    uint32_t h = 2166136261u;
    const auto melange = [&h](std::span<const uint8_t> s) {
        for (uint8_t o : s) {
            h ^= o;
            h *= 16777619u;
        }
    };
    static constexpr uint8_t kSel[] = {'E', 'F', 'F', 'T', 'A', 'P', 'E', 'S'};
    melange(kSel);
    melange(std::span<const uint8_t>(octets.data(), kOctetsDonnees));
    for (int champ : kLignes)
        melange(societe.fieldBytes(champ));
    melange(societe.fieldBytes(kChampDateEffectifs));
    return h;
}

std::array<uint8_t, kOctets> octetsStockes(const RecordBuffer& societe)
{
    std::array<uint8_t, kOctets> octets{};
    const auto a = societe.fieldBytes(societe::EffectifsTapes);
    const auto b = societe.fieldBytes(societe::EffectifsTapesSuite);
    // Fields of another size give all zeros, which read as version 0 and so as no record.
    if (a.size() != 30 || b.size() != 32)
        return octets;
    std::copy(a.begin() + 1, a.end(), octets.begin());
    std::copy(b.begin(), b.end(), octets.begin() + 29);
    return octets;
}

std::optional<std::string> litDate(Bits& bits)
{
    // Each declarator is evaluated before the next, so year, month and day are read in the order
    // ecritDate wrote them. Only ranges are checked: a 31 February would pass.
    const uint32_t annee = bits.lit(8) + 1900, mois = bits.lit(4), jour = bits.lit(5);
    if (mois < 1 || mois > 12 || jour < 1 || jour > 31)
        return std::nullopt;
    return EntierEnChaine(static_cast<int32_t>(annee), 4) + EntierEnChaine(static_cast<int32_t>(mois), 2)
        + EntierEnChaine(static_cast<int32_t>(jour), 2);
}

// Needs a date of 8 digits. The year is kept as its distance from 1900, so 2024 is written as 124,
// and years outside 1900 to 2155 are brought to the nearest bound.
void ecritDate(Bits& bits, const std::string& d)
{
    bits.ecrit(static_cast<uint32_t>(std::clamp(ChaineEnEntier(d.substr(0, 4)) - 1900, 0, 255)), 8);
    bits.ecrit(static_cast<uint32_t>(ChaineEnEntier(d.substr(4, 2))), 4);
    bits.ecrit(static_cast<uint32_t>(ChaineEnEntier(d.substr(6, 2))), 5);
}

// With a single date no index is written, as each row can only refer to that one; five dates, the
// most version2 accepts, need 3 bits.
int largeurIndex(size_t dates)
{
    return dates <= 1 ? 0 : dates == 2 ? 1
        : dates <= 4                   ? 2
                                       : 3;
}

// The five rows the record keeps: the four rows of persons, then the total
// typed alone with its bands.
std::array<EffectifsTapes::Ligne, 5> lignesGardees(const EffectifsTapes& t)
{
    std::array<EffectifsTapes::Ligne, 5> l{};
    std::copy(t.lignes.begin(), t.lignes.end(), l.begin());
    // The figure of the total typed alone lives in auDela, not in element 0 of its bands, so it is
    // put there to make a row like the others.
    l[4] = t.bandesSeul;
    l[4][0] = t.auDela;
    return l;
}

// The bits of the largest of elements [debut, fin) of `l`.
int largeur(const EffectifsTapes::Ligne& l, size_t debut, size_t fin)
{
    // For a largest element of 5 the shifts give 5, 2, 1, then 0, so 3 bits. Negative values count
    // as 0, and a part made only of zeros has width 0.
    int n = 0;
    for (size_t e = debut; e < fin; ++e)
        while (n < 15 && std::clamp(l[e], 0, kMaximum) >> n)
            ++n;
    return n;
}

// The bits of version 2 for `t` whose dates are `dates` (row i at
// dates[index[i]]); none when they do not fit.
std::optional<std::array<uint8_t, kOctets>> version2(const EffectifsTapes& t, const std::vector<std::string>& dates,
                                                     const std::array<size_t, 5>& index)
{
    // The size must add up exactly what is written below. With one date the fixed part is 4 + 3 +
    // 17 + 5 x 8 = 64 bits, leaving 392 for figures; with five dates it is 147, leaving 309.
    const auto lignes = lignesGardees(t);
    size_t taille = 4 + 3 + 17 * dates.size() + 5 * static_cast<size_t>(largeurIndex(dates.size()));
    for (const auto& l : lignes)
        taille += 8 + static_cast<size_t>(largeur(l, 0, 1)) + 6 * static_cast<size_t>(largeur(l, 1, kElements));
    // A larger record would run into the bits kept for the check.
    if (taille > kBitsDonnees || dates.empty() || dates.size() > 5)
        return std::nullopt;
    std::array<uint8_t, kOctets> octets{};
    Bits bits(octets);
    bits.ecrit(2, 4);
    bits.ecrit(static_cast<uint32_t>(dates.size() - 1), 3);
    for (const std::string& d : dates)
        ecritDate(bits, d);
    for (size_t i : index)
        bits.ecrit(static_cast<uint32_t>(i), largeurIndex(dates.size()));
    for (const auto& l : lignes)
        for (const auto& [debut, fin] : {std::pair<size_t, size_t>{0, 1}, {1, kElements}}) {
            // The width goes before the values because the reader needs it to cut them; a part of
            // zeros costs just these 4 bits.
            const int w = largeur(l, debut, fin);
            bits.ecrit(static_cast<uint32_t>(w), 4);
            for (size_t e = debut; e < fin; ++e)
                bits.ecrit(static_cast<uint32_t>(std::clamp(l[e], 0, kMaximum)), w);
        }
    return octets;
}

} // namespace

EffectifsTapes EffectifsTapes::aLaDate(const std::string& date)
{
    EffectifsTapes t;
    t.date = date;
    t.dates.fill(date);
    return t;
}

// A row without a date of its own follows the general date, which is also the date of the total
// typed alone.
const std::string& EffectifsTapes::dateDe(size_t ligne) const
{
    return ligne < dates.size() && !dates[ligne].empty() ? dates[ligne] : date;
}

// Negative figures count as nothing typed, in line with Repartit, which takes them as 0.
bool EffectifsTapes::rien() const
{
    if (auDela > 0 || std::any_of(bandesSeul.begin(), bandesSeul.end(), [](int32_t n) { return n > 0; }))
        return false;
    for (const Ligne& l : lignes)
        for (int32_t n : l)
            if (n > 0)
                return false;
    return true;
}

FichePersonne FichePersonne::de(const RecordBuffer& personne)
{
    return {personne.text(clisoc::CODCLI), personne.text(clisoc::CATEGORIE), personne.text(clisoc::Dirigeant),
            personne.text(clisoc::DateEntreprise), personne.text(clisoc::DateNaiss)};
}

int FichePersonne::ligne() const
{
    // The director's field read only for category "1".
    const int champ = ChampEffectifs(categorie);
    if (champ == 0)
        return -1;
    // The subtraction relies on the fields of the four rows of persons being numbered in a run
    // from NBDIR, in the order of kLignes. Category "1" goes through LigneEffectifs because its
    // row also depends on the director's field.
    return categorie == "1" ? LigneEffectifs(categorie, dirigeant) : champ - societe::NBDIR;
}

// Gives the row and band whether or not the person was present at the date; place() adds that
// test. The age element is numbered from 1 with the row's figure first, hence the - 1.
PlacePersonne FichePersonne::rang(std::string_view date) const
{
    const int l = ligne();
    if (l < 0)
        return {};
    return {l, ElementTrancheAge(naissance, date) - 1};
}

PlacePersonne FichePersonne::place(std::string_view date) const
{
    if (ChampEffectifs(categorie) == 0 || !PresentALaDate(entree, date))
        return {};
    return rang(date);
}

// Places a person by category alone, without the director's field and without asking whether he
// was present. It serves EffectifsDesTableaux, which takes these counts off the stored arrays when
// no record can be read.
PlacePersonne FichePersonne::inscrite(std::string_view date) const
{
    const int champ = ChampEffectifs(categorie);
    if (champ == 0)
        return {};
    return {champ - societe::NBDIR, ElementTrancheAge(naissance, date) - 1};
}

// A person adds to both his row's figure and his band, so element 0 stays the sum of the bands. A
// place without a row is ignored, which lets callers pass absent persons straight through; `sens`
// at -1 takes a person back out.
void Compte(ComptesPersonnes& comptes, const PlacePersonne& place, int sens)
{
    if (place.ligne < 0)
        return;
    auto& l = comptes[static_cast<size_t>(place.ligne)];
    l[0] += sens;
    l[static_cast<size_t>(place.bande)] += sens;
}

// Each row may have been typed at a date of its own, so presence and age are judged at the date of
// the row the person falls in, not at one common date.
PlacePersonne PlaceTapee(const EffectifsTapes& tapes, const FichePersonne& f)
{
    const int l = f.ligne();
    if (l < 0)
        return {};
    return f.place(tapes.dateDe(static_cast<size_t>(l)));
}

namespace {

// The sum may be below the row's figure: the difference is the places typed without a band.
int32_t sommeBandes(const EffectifsTapes::Ligne& l)
{
    int32_t n = 0;
    for (size_t e = 1; e < kElements; ++e)
        n += l[e];
    return n;
}

// The band with the most places left beyond its persons (the younger first);
// 0 when none is left.
size_t plusPleine(const EffectifsTapes::Ligne& places, const EffectifsTapes::Ligne& personnes)
{
    size_t pleine = 0;
    for (size_t e = 1; e < kElements; ++e)
        if (places[e] > 0 && (pleine == 0 || places[e] - personnes[e] > places[pleine] - personnes[pleine]))
            pleine = e;
    return pleine;
}

// One person of band `bande` leaves the row `tape` whose persons present at
// its date are `personnes` (him included; updated): among its figures when
// they are not more than it, he takes away one place of the row and one of
// its bands, his own where it has one, else none when the row has places
// typed without a band, else the one with the most places left.
void retire(EffectifsTapes::Ligne& tape, EffectifsTapes::Ligne& personnes, size_t bande)
{
    if (tape[0] > 0 && personnes[0] <= tape[0]) {
        // Read before the figure goes down: a row of 3 with 2 in its bands has one place without a
        // band, but after the decrement it would look fully banded and a band would wrongly lose a
        // place.
        const bool sansBande = sommeBandes(tape) < tape[0];
        --tape[0];
        if (tape[bande] > 0)
            --tape[bande];
        else if (!sansBande)
            if (const size_t pleine = plusPleine(tape, personnes))
                --tape[pleine];
    }
    // The person leaves the counts even when no place was taken, so that the next call compares
    // what remains. With a figure of 2 and 3 persons, the first departure leaves 2 places and 2
    // persons; the second leaves 1 and 1.
    --personnes[0];
    --personnes[bande];
}

// Turns the total typed alone into an ordinary row so that Repartit and retire can work on it;
// fixeSeul is the way back, and sets element 0 of the bands to 0 again.
EffectifsTapes::Ligne ligneSeul(const EffectifsTapes& t)
{
    EffectifsTapes::Ligne l = t.bandesSeul;
    l[0] = t.auDela;
    return l;
}

void fixeSeul(EffectifsTapes& t, const EffectifsTapes::Ligne& l)
{
    t.auDela = l[0];
    t.bandesSeul = l;
    t.bandesSeul[0] = 0;
}

} // namespace

// Persons their rows' figures do not cover, by band with their sum in element 0. The result
// depends on both the figures and the counts, so callers that change either take it before and
// after and work on the difference.
EffectifsTapes::Ligne AuDelaDesLignes(const EffectifsTapes& tapes, const ComptesPersonnes& personnes)
{
    EffectifsTapes::Ligne au{};
    for (size_t l = 1; l < tapes.lignes.size(); ++l) {
        const Repartition r = Repartit(tapes.lignes[l], personnes[l]);
        for (size_t e = 0; e < kElements; ++e)
            au[e] += std::max(0, personnes[l][e] - r.parmi[e]);
    }
    return au;
}

// Splits a row into `parmi`, the persons its figure covers, and `reste`, the places left beyond
// them. Typed 4 with bands 3 and 1, against 3 persons all in the second band: one takes the place
// of his own band, the two others take places from the first, and 1 place is left, in the first
// band. Negative input counts as 0.
Repartition Repartit(const EffectifsTapes::Ligne& tape, const EffectifsTapes::Ligne& personnes)
{
    Repartition r;
    const int32_t figure = std::max(0, tape[0]);
    const int32_t parmi = std::clamp(personnes[0], 0, figure);
    r.parmi[0] = parmi;
    r.reste[0] = figure - parmi;
    int32_t bandes = 0;
    for (size_t e = 1; e < kElements; ++e) {
        r.reste[e] = std::max(0, tape[e]);
        bandes += r.reste[e];
    }
    // Each in a place of his own band first.
    int32_t libres = parmi;
    // `libres` stops the count at the figure, so that persons beyond it are not taken as covered
    // even where their band still has places.
    for (size_t e = 1; e < kElements; ++e) {
        const int32_t n = std::min({std::max(0, personnes[e]), r.reste[e], libres});
        r.parmi[e] += n;
        r.reste[e] -= n;
        libres -= n;
    }
    // The others of them, the younger first.
    for (size_t e = 1; e < kElements && libres > 0; ++e) {
        // These persons are covered by the figure but have no place in their band; `parmi` still
        // records them in their true band, and the places they use are taken off below.
        const int32_t n = std::min(std::max(0, personnes[e]) - r.parmi[e], libres);
        r.parmi[e] += n;
        libres -= n;
    }
    // Their places: those typed without a band, then the other bands'.
    int32_t sansPlace = parmi;
    for (size_t e = 1; e < kElements; ++e)
        sansPlace -= std::min(std::max(0, personnes[e]), std::max(0, tape[e]));
    // Can fall below 0 when more persons have a place in their band than the figure covers: a
    // figure of 1 with one place in each of two bands, and a person in each, gives 1 - 2 = -1.
    sansPlace = std::max(0, sansPlace);
    // Places typed without a band are used first, since filling them costs no band anything. Typed
    // 5 with 3 in bands leaves 2 such places.
    sansPlace -= std::min(sansPlace, std::max(0, figure - bandes));
    for (; sansPlace > 0; --sansPlace) {
        size_t pleine = 0;
        for (size_t e = 1; e < kElements; ++e)
            if (r.reste[e] > 0 && (pleine == 0 || r.reste[e] > r.reste[pleine]))
                pleine = e;
        // The bands have nothing left to give; stopping here keeps them from going below 0.
        if (pleine == 0)
            break;
        --r.reste[pleine];
    }
    return r;
}

// Places left are measured with the persons at the typed dates, `aTapes`, then added to those
// present at the wanted date, `aDate`. Typed 10 with 7 persons then leaves 3; with 8 persons
// present now the row shows 11. `saisis`, when given, receives only the places left, which
// PlacesOccupees compares.
TableauEffectifs Effectifs(const EffectifsTapes& tapes, const ComptesPersonnes& aTapes,
                           const ComptesPersonnes& aDate, const std::array<int16_t, 7>& autres,
                           TableauEffectifs* saisis)
{
    TableauEffectifs t{};
    TableauEffectifs part{};
    EffectifsTapes::Ligne auDela{};
    for (size_t l = 0; l < aTapes.size(); ++l) {
        const Repartition r = Repartit(tapes.lignes[l], aTapes[l]);
        for (size_t e = 0; e < kElements; ++e) {
            part[l][e] = borne(r.reste[e]);
            t[l][e] = borne(r.reste[e] + aDate[l][e]);
            if (l > 0)
                auDela[e] += std::max(0, aTapes[l][e] - r.parmi[e]);
        }
    }
    // This row has no persons to count, so its figures go through as they stand.
    part[kAutres] = autres;
    t[kAutres] = autres;
    // The total typed alone counts the persons beyond their rows' figures
    // as a row counts its persons.
    const Repartition seul = Repartit(ligneSeul(tapes), auDela);
    for (size_t e = 0; e < kElements; ++e) {
        part[kTotal][e] = borne(seul.reste[e]);
        // Adds the bounded rows, the others' included, to what is left of the total typed alone.
        // Persons beyond their rows' figures are already in those rows, so only the unfilled part
        // of the alone figure is added.
        int32_t total = seul.reste[e];
        for (size_t l = 1; l <= kAutres; ++l)
            total += t[l][e];
        t[kTotal][e] = borne(total);
    }
    if (saisis)
        *saisis = part;
    return t;
}

// Returns nothing for an absent, malformed or outdated record, and callers then fall back on
// EffectifsDesTableaux. The check comes last, so no decoded figure leaves this method unless the
// arrays and their date still match it.
std::optional<EffectifsTapes> EffectifsTapesStockes(const RecordBuffer& societe)
{
    const auto premier = societe.fieldBytes(societe::EffectifsTapes);
    // EcritEffectifs leaves this first octet at 0; any other value means the field holds something
    // else than the record.
    if (premier.empty() || premier[0] != 0)
        return std::nullopt;
    std::array<uint8_t, kOctets> octets = octetsStockes(societe);
    Bits bits(octets);
    const uint32_t version = bits.lit(4);
    EffectifsTapes t;
    if (version == 1) {
        const std::optional<std::string> date = litDate(bits);
        if (!date)
            return std::nullopt;
        // Version 1 has one date, given to every row, and no bands for the total typed alone.
        t = EffectifsTapes::aLaDate(*date);
        for (auto& l : t.lignes)
            for (int32_t& n : l)
                n = static_cast<int32_t>(bits.lit(15));
        t.auDela = static_cast<int32_t>(bits.lit(15));
    } else if (version == 2) {
        // The 3 bits allow up to 8 dates although the writer stops at 5; the reader handles what
        // it finds and relies on the index test and the final check.
        std::vector<std::string> dates(bits.lit(3) + 1);
        for (std::string& d : dates) {
            const std::optional<std::string> lue = litDate(bits);
            if (!lue)
                return std::nullopt;
            d = *lue;
        }
        std::array<size_t, 5> index{};
        for (size_t& i : index) {
            i = bits.lit(largeurIndex(dates.size()));
            // Needed because the index is written on whole bits: with three dates it takes 2 bits,
            // which can also read as 3, one past the last date.
            if (i >= dates.size())
                return std::nullopt;
        }
        std::array<EffectifsTapes::Ligne, 5> lignes{};
        for (auto& l : lignes)
            for (const auto& [debut, fin] : {std::pair<size_t, size_t>{0, 1}, {1, kElements}}) {
                const int w = static_cast<int>(bits.lit(4));
                for (size_t e = debut; e < fin; ++e)
                    l[e] = static_cast<int32_t>(bits.lit(w));
            }
        // The widths read decide how far the cursor goes, so a damaged one can lead into the check
        // bits or beyond; such a record is refused.
        if (bits.position() > kBitsDonnees)
            return std::nullopt;
        std::copy(lignes.begin(), lignes.begin() + 4, t.lignes.begin());
        fixeSeul(t, lignes[4]);
        for (size_t l = 0; l < t.dates.size(); ++l)
            t.dates[l] = dates[index[l]];
        t.date = dates[index[4]];
    } else {
        return std::nullopt;
    }
    Bits check(octets, kBitsDonnees);
    if (check.lit(32) != controle(octets, societe))
        return std::nullopt;
    return t;
}

// The first complete date wins: that of the arrays, then DATESIT, then the working date. An
// incomplete text is passed over rather than completed.
std::string DateDesTableaux(const RecordBuffer& societe, const std::string& dateTravail)
{
    for (int champ : {kChampDateEffectifs, static_cast<int>(societe::DATESIT)}) {
        const std::string date = SupprimeEspaces(societe.text(champ));
        if (dateComplete(date))
            return date.substr(0, 8);
    }
    return dateTravail;
}

// Infers the typed figures: what an array holds beyond the persons in `entrees` is taken as typed,
// and the persons in `presentes` are put on top, since a typed figure includes the persons it
// covers. An array of 10 with 7 entered and 6 present gives 3 beyond them, so a figure of 9.
EffectifsTapes EffectifsDesTableaux(const RecordBuffer& societe, const std::string& date,
                                    const ComptesPersonnes& presentes, const ComptesPersonnes& entrees)
{
    EffectifsTapes t = EffectifsTapes::aLaDate(date);
    int32_t lignes = 0, auDela = 0;
    for (size_t l = 0; l < t.lignes.size(); ++l) {
        EffectifsTapes::Ligne parts{};
        for (size_t e = 0; e < kElements; ++e)
            parts[e] = societe.integer(kLignes[l], static_cast<int>(e) + 1) - entrees[l][e];
        // Persons banded at another date than the arrays: a band's part
        // below 0 is another's above it (the nearest younger first).
        for (size_t e = kElements - 1; e >= 1; --e)
            for (size_t k = 1; parts[e] < 0 && k < kElements; ++k) {
                // For band 4, k runs through bands 3, 2 and 1, meets 4 itself and skips it, then
                // tries 5 and 6. Each transfer keeps the sum of the bands unchanged.
                const size_t autre = k < e ? e - k : k;
                if (autre == e || autre < 1 || autre >= kElements)
                    continue;
                const int32_t n = std::min(-parts[e], std::max(0, parts[autre]));
                parts[autre] -= n;
                parts[e] += n;
            }
        // A row with nothing beyond its persons counts as not typed and gets 0, not its number of
        // persons; otherwise it would keep a place open when one of them left.
        for (size_t e = 0; e < kElements; ++e)
            t.lignes[l][e] = parts[e] > 0 ? parts[e] + presentes[l][e] : 0;
        if (l > 0) {
            const int32_t stocke = societe.integer(kLignes[l], 1);
            lignes += stocke;
            auDela += std::max(0, entrees[l][0] - stocke);
        }
    }
    lignes += societe.integer(societe::NBAUT, 1);
    // Takes off the rows, the others and the persons beyond their rows' stored figures. A total of
    // 50 with rows of 30, others of 5 and 2 persons beyond leaves 13 typed alone.
    const int32_t seul = societe.integer(societe::TOTEFF, 1) - lignes - auDela;
    for (size_t e = 1; e < kElements; ++e) {
        int32_t bande = societe.integer(societe::TOTEFF, static_cast<int>(e) + 1);
        for (size_t l = 1; l <= kAutres; ++l) {
            const int32_t stocke = societe.integer(kLignes[l], static_cast<int>(e) + 1);
            // The others' row has no counts in `entrees`, so only its stored figure is taken off.
            bande -= stocke + (l < kAutres ? std::max(0, entrees[l][e] - stocke) : 0);
        }
        t.bandesSeul[e] = std::max(0, bande);
    }
    if (seul > 0) {
        // It counts the persons beyond their rows' figures on top, in their
        // bands where it has some.
        const EffectifsTapes::Ligne au = AuDelaDesLignes(t, presentes);
        t.auDela = seul + au[0];
        for (size_t e = 1; e < kElements; ++e)
            t.bandesSeul[e] += t.bandesSeul[e] > 0 ? au[e] : 0;
    }
    return t;
}

// Lets callers avoid reading the persons. Without a record, any positive figure in a row of
// persons gives false, as it cannot be told from a typed one without counting them; then only a
// total above the sum of its rows counts as typed. Figures in NBAUT alone do not.
bool RienDeTape(const RecordBuffer& societe)
{
    if (const std::optional<EffectifsTapes> t = EffectifsTapesStockes(societe))
        return t->rien();
    for (int champ : {societe::NBDIR, societe::NBCAD, societe::NBART36, societe::NBNCAD})
        for (int e = 1; e <= kElements; ++e)
            if (societe.integer(champ, e) > 0)
                return false;
    int32_t lignes = 0;
    for (size_t l = 1; l <= kAutres; ++l)
        lignes += societe.integer(kLignes[l], 1);
    return societe.integer(societe::TOTEFF, 1) <= lignes;
}

// The order matters: arrays and date first, then the record, then its check, which is computed
// over all of them. NBAUT is not written, so it must already hold its final values.
void EcritEffectifs(RecordBuffer& societe, const EffectifsTapes& tapes, const TableauEffectifs& effectifs,
                    const std::string& date)
{
    for (size_t l = 0; l < std::size(kLignes); ++l)
        if (l != kAutres)
            for (size_t e = 0; e < kElements; ++e)
                societe.setInteger(kLignes[l], effectifs[l][e], static_cast<int>(e) + 1);
    societe.setText(kChampDateEffectifs, date);
    auto a = societe.fieldBytes(societe::EffectifsTapes);
    auto b = societe.fieldBytes(societe::EffectifsTapesSuite);
    if (a.size() != 30 || b.size() != 32)
        return;
    // Cleared before anything is packed: if the figures do not fit even with one date, the row
    // keeps its arrays and simply has no readable record, instead of an old one.
    std::fill(a.begin(), a.end(), uint8_t{0});
    std::fill(b.begin(), b.end(), uint8_t{0});

    // Each distinct date once.
    const auto complete = [&date](const std::string& d) { return dateComplete(d) ? d.substr(0, 8) : date; };
    std::vector<std::string> dates;
    std::array<size_t, 5> index{};
    for (size_t i = 0; i < index.size(); ++i) {
        // The fifth entry is the date of the total typed alone. An incomplete date is replaced by
        // that of the arrays, since ecritDate needs eight digits.
        const std::string d = complete(i < 4 ? tapes.dateDe(i) : tapes.date);
        const auto trouvee = std::find(dates.begin(), dates.end(), d);
        index[i] = static_cast<size_t>(trouvee - dates.begin());
        if (trouvee == dates.end())
            dates.push_back(d);
    }
    std::optional<std::array<uint8_t, kOctets>> octets = version2(tapes, dates, index);
    // Going from five dates to one frees 83 bits: four dates of 17 and five indexes of 3. Dates
    // written year first compare as text in time order, and the empty index list sends every row
    // to the single date.
    if (!octets) {
        // No room for several dates: all at the latest.
        const std::string derniere = *std::max_element(dates.begin(), dates.end());
        octets = version2(tapes, {derniere}, {});
    }
    if (!octets)
        return;
    Bits bits(*octets, kBitsDonnees);
    bits.ecrit(controle(*octets, societe), 32);
    // The first octet of the field stays 0, as EffectifsTapesStockes requires; the 61 octets are
    // cut into 29 and 32.
    std::copy(octets->begin(), octets->begin() + 29, a.begin() + 1);
    std::copy(octets->begin() + 29, octets->end(), b.begin());
}

// Hands `lis` each person of the company whose category is counted. The same FichePersonne is
// filled again for each row, so a callback that wants to keep one must copy it, and its code stays
// empty unless `codes` is set. With `positionne` the CLISOC buffer is not put back afterwards.
void ParcourtPersonnes(const std::string& code, bool codes, const std::function<void(const FichePersonne&)>& lis,
                       bool positionne)
{
    const std::string societe = NettoieChaine(code, 2);
    FichePersonne f;
    const auto lue = [&](int32_t) {
        // A code stored as cleaned needs no cleaning.
        const std::string c = CLISOC.text(clisoc::CODSOC);
        if (c != societe && NettoieChaine(c, 2) != societe)
            return false;
        f.categorie = CLISOC.text(clisoc::CATEGORIE);
        // An uncounted category skips the person but returns true, unlike a row of another
        // company, which returns false.
        if (ChampEffectifs(f.categorie) == 0)
            return true;
        if (codes)
            f.code = CLISOC.text(clisoc::CODCLI);
        f.dirigeant = CLISOC.text(clisoc::Dirigeant);
        f.entree = CLISOC.text(clisoc::DateEntreprise);
        f.naissance = CLISOC.text(clisoc::DateNaiss);
        lis(f);
        return true;
    };
    // Must name every field the callback above reads; one added there has to be added here as
    // well.
    std::vector<int> rubriques = {clisoc::CODSOC, clisoc::CATEGORIE, clisoc::DateNaiss, clisoc::Dirigeant,
                                  clisoc::DateEntreprise};
    if (codes)
        rubriques.push_back(clisoc::CODCLI);
    if (positionne) {
        HParcourtRubriquesPuisPositionne("CLISOC", "CODSOC", CompleteChaine(code, 8), rubriques, lue);
        return;
    }
    // The buffer comes back whole: its key texts need not follow the walk.
    const std::vector<uint8_t> garde = CLISOC.save();
    HParcourtRubriques("CLISOC", "CODSOC", CompleteChaine(code, 8), rubriques, lue, false);
    CLISOC.restore(garde);
}

// `restantes` must not include the deleted persons: they are added back here to rebuild the counts
// before the deletion. Each then leaves his row one at a time through retire.
void RetireSupprimes(EffectifsTapes& tapes, const ComptesPersonnes& supprimes, const ComptesPersonnes& restantes)
{
    ComptesPersonnes avant = restantes;
    for (size_t l = 0; l < avant.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            avant[l][e] += supprimes[l][e];
    // Taken before the rows lose their places, because the comparison further down needs the state
    // before the deletions.
    const EffectifsTapes::Ligne auDelaAvant = AuDelaDesLignes(tapes, avant);
    for (size_t l = 0; l < tapes.lignes.size(); ++l) {
        EffectifsTapes::Ligne personnes = avant[l];
        for (size_t e = 1; e < kElements; ++e)
            for (int32_t n = 0; n < supprimes[l][e]; ++n)
                retire(tapes.lignes[l], personnes, e);
    }
    // Those beyond their rows the deletions took away, from the total typed
    // alone.
    const EffectifsTapes::Ligne auDelaApres = AuDelaDesLignes(tapes, restantes);
    EffectifsTapes::Ligne seul = ligneSeul(tapes), personnes = auDelaAvant;
    // A row of 2 with 3 persons has one beyond it; deleting one leaves the row at 2 and nobody
    // beyond, so a total typed alone of 5 that counted him goes down to 4.
    for (size_t e = 1; e < kElements; ++e)
        for (int32_t n = auDelaApres[e]; n < auDelaAvant[e]; ++n)
            retire(seul, personnes, e);
    fixeSeul(tapes, seul);
}

// Moves a person from one row to another together with his place, and updates `presentes` so that
// several moves can follow each other. A destination without a row takes him and his place out; a
// change of band within a row is left to DeplaceBande.
void DeplacePlace(EffectifsTapes& tapes, const PlacePersonne& avant, const PlacePersonne& apres,
                  ComptesPersonnes& presentes)
{
    if (avant.ligne < 0 || avant.ligne == apres.ligne)
        return;
    const EffectifsTapes::Ligne auDela = AuDelaDesLignes(tapes, presentes);
    auto& ancienne = tapes.lignes[static_cast<size_t>(avant.ligne)];
    auto& comptees = presentes[static_cast<size_t>(avant.ligne)];
    const auto bande = static_cast<size_t>(avant.bande);
    // `comptees` refers into `presentes`, so this also takes him out of his old row's counts;
    // Compte below only has to add him to the new one.
    retire(ancienne, comptees, bande);
    if (apres.ligne >= 0) {
        // He comes with his place, banded where the new row's bands add up
        // to its figure: what the new row leaves beyond its persons stays,
        // as his old row's does, so that moving back and forth changes
        // nothing.
        auto& nouvelle = tapes.lignes[static_cast<size_t>(apres.ligne)];
        // Tested before the figure goes up. A row of 4 fully banded becomes 5 with the new place
        // in his band; a row of 4 with 2 in bands becomes 5 with the bands unchanged, his place
        // being one without a band.
        if (sommeBandes(nouvelle) == nouvelle[0])
            ++nouvelle[static_cast<size_t>(apres.bande)];
        ++nouvelle[0];
    }
    Compte(presentes, apres);
    // The total typed alone counts the persons beyond their rows' figures as
    // a row counts its persons: one who is no longer beyond them leaves it as
    // deleted, one who now is comes into it with a place.
    const EffectifsTapes::Ligne auDelaApres = AuDelaDesLignes(tapes, presentes);
    EffectifsTapes::Ligne seul = ligneSeul(tapes), personnes = auDela;
    for (size_t e = 1; e < kElements; ++e) {
        for (int32_t n = auDelaApres[e]; n < auDela[e]; ++n)
            retire(seul, personnes, e);
        for (int32_t n = auDela[e]; n < auDelaApres[e]; ++n) {
            // Same condition as in retire: a place is added only when the total typed alone covers
            // all the persons it counts so far, so that a later departure takes back what this
            // arrival brought.
            if (seul[0] > 0 && personnes[0] <= seul[0]) {
                if (sommeBandes(seul) == seul[0])
                    ++seul[e];
                ++seul[0];
            }
            ++personnes[0];
            ++personnes[e];
        }
    }
    fixeSeul(tapes, seul);
}

// The row's figure does not change, only the band of one place. Nothing moves when the old band
// has no place or when the row has more persons than its figure. `presentes` is not updated here:
// the caller does it before the next move.
void DeplaceBande(EffectifsTapes& tapes, const PlacePersonne& avant, const PlacePersonne& apres,
                  const ComptesPersonnes& presentes)
{
    if (avant.ligne < 0 || avant.ligne != apres.ligne || avant.bande == apres.bande)
        return;
    auto& ligne = tapes.lignes[static_cast<size_t>(avant.ligne)];
    const auto ancienne = static_cast<size_t>(avant.bande);
    if (ligne[ancienne] <= 0 || ligne[0] <= 0 || presentes[static_cast<size_t>(avant.ligne)][0] > ligne[0])
        return;
    --ligne[ancienne];
    ++ligne[static_cast<size_t>(apres.bande)];
}

// Expects two `saisis` tables from Effectifs. Only decreases count, row by row and the total typed
// alone included: 3 places left falling to 2 gives 1, and a row that gained places does not offset
// it.
int PlacesOccupees(const TableauEffectifs& avant, const TableauEffectifs& apres)
{
    int occupees = 0;
    for (size_t l = 0; l < avant.size(); ++l)
        if (l != kAutres)
            occupees += std::max(0, avant[l][0] - apres[l][0]);
    return occupees;
}

// `encorePresentes` tells applique that the persons noted can still be found in CLISOC, so that it
// leaves them out of the walk by code.
SuppressionsEffectifs::SuppressionsEffectifs(std::string societe, bool encorePresentes)
    : societe_(std::move(societe))
    , encorePresentes_(encorePresentes)
{
}

// Copies the fields at once, so the row must still hold the person when this is called; applique
// can then run after it is gone. Persons of a category that is not counted change no figure and
// are not noted.
void SuppressionsEffectifs::ajoute(const RecordBuffer& personne)
{
    FichePersonne f = FichePersonne::de(personne);
    if (ChampEffectifs(f.categorie) != 0)
        personnes_.push_back(std::move(f));
}

bool SuppressionsEffectifs::applique(const std::string& routine)
{
    if (personnes_.empty())
        return true;
    HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(societe_, 8));
    // Nothing has been changed in the row at this point, and the persons noted are kept. The
    // number in the message is the row, from 1, of the first of them.
    if (HEnDehors() || !salaries::codeSocieteVerifie(societe_)) {
        ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : " + routine + " ("
                      + std::to_string(ChampEffectifs(personnes_.front().categorie) - societe::NBDIR + 1) + ")");
        return false;
    }
    const std::string travail = DateDuJour(0);
    std::optional<EffectifsTapes> tapes = EffectifsTapesStockes(SOCIETE);
    if (RienDeTape(SOCIETE)) {
        // Nothing typed: the arrays lose the persons they count, at their
        // own date; no person is read.
        const std::string date = DateTranchesEffectifs(SOCIETE, travail);
        ComptesPersonnes moins{};
        for (const FichePersonne& f : personnes_)
            Compte(moins, f.place(date));
        TableauEffectifs t{};
        for (size_t l = 0; l < t.size(); ++l)
            for (size_t e = 0; e < kElements; ++e)
                t[l][e] = SOCIETE.integer(kLignes[l], static_cast<int>(e) + 1);
        for (size_t l = 0; l < moins.size(); ++l)
            for (size_t e = 0; e < kElements; ++e) {
                // Stops at 0, as the arrays may hold fewer than the persons noted. Row 0 is not
                // taken off the total, which does not include it.
                t[l][e] = borne(std::max(0, t[l][e] - moins[l][e]));
                if (l > 0)
                    t[kTotal][e] = borne(std::max(0, t[kTotal][e] - moins[l][e]));
            }
        // The arrays keep their own date here, since the persons were not counted again at the
        // working date.
        EcritEffectifs(SOCIETE, tapes ? *tapes : EffectifsTapes::aLaDate(date), t, date);
    } else {
        // Figures not kept are taken from the arrays at their date.
        const EffectifsTapes reference = tapes ? *tapes : EffectifsTapes::aLaDate(DateDesTableaux(SOCIETE, travail));
        const std::string& date = reference.date;
        ComptesPersonnes aTapes{}, aTravail{}, supprimes{}, entrees{};
        // A person noted who is still there is counted as gone.
        std::set<std::string> codes;
        if (encorePresentes_)
            for (const FichePersonne& f : personnes_)
                codes.insert(f.code);
        ParcourtPersonnes(societe_, encorePresentes_, [&](const FichePersonne& f) {
            // Those noted are skipped here and added from the notes below, so the counts come out
            // the same whether or not their rows still exist.
            if (encorePresentes_ && codes.count(f.code))
                return;
            if (!tapes)
                Compte(entrees, f.inscrite(date));
            const PlacePersonne place = PlaceTapee(reference, f);
            Compte(aTapes, place);
            Compte(aTravail, place.ligne >= 0 && travail == reference.dateDe(static_cast<size_t>(place.ligne)) ? place : f.place(travail));
        });
        ComptesPersonnes avant = aTapes;
        // The stored arrays still include the deleted persons, so `avant` and `entrees` must count
        // them when the typed figures are inferred; RetireSupprimes then takes them away, with
        // `aTapes` as those who remain.
        for (const FichePersonne& f : personnes_) {
            const PlacePersonne place = PlaceTapee(reference, f);
            Compte(supprimes, place);
            Compte(avant, place);
            Compte(entrees, f.inscrite(date));
        }
        if (!tapes)
            tapes = EffectifsDesTableaux(SOCIETE, date, avant, entrees);
        RetireSupprimes(*tapes, supprimes, aTapes);
        std::array<int16_t, 7> autres{};
        for (size_t e = 0; e < kElements; ++e)
            autres[e] = SOCIETE.integer(societe::NBAUT, static_cast<int>(e) + 1);
        // Effectifs is evaluated before EcritEffectifs touches the row. The arrays are now at the
        // working date, while the record keeps each row's own typed date.
        EcritEffectifs(SOCIETE, *tapes, Effectifs(*tapes, aTapes, aTravail, autres), travail);
    }
    personnes_.clear();
    SOCIETE.setText(societe::ETATFICHE, "E");
    HModifie("SOCIETE");
    // A write skipped because of read-only mode is accepted as success; any other status than
    // these two is a failure.
    return hfLastWriteStatus() == HFWriteStatus::Done || hfLastWriteStatus() == HFWriteStatus::SkippedReadOnly;
}

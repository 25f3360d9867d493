#include "services/dossier/EffectifsTapes.h"
#include "services/dossier/PyramideAges.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace {

TableauEffectifs arraysDe(const EffectifsTapes& t)
{
    TableauEffectifs a{};
    for (size_t l = 0; l < t.lignes.size(); ++l)
        for (size_t e = 0; e < 7; ++e)
            a[l][e] = static_cast<int16_t>(std::min(t.lignes[l][e], 32767));
    return a;
}

// The record as the first layout wrote it: 4 bits of version (1), the date
// (year - 1900: 8 bits, month: 4, day: 5), 28 figures and the total typed
// alone of 15 bits each, then at bit 456 a 32-bit FNV-1a check of the salt
// "EFFTAPES", the 57 bytes before it, the six arrays and their date; bits
// from the lowest of each byte; field 71 a length byte 0 then bytes 0 to 28,
// field 82 bytes 29 to 60.
void ecritVersion1(RecordBuffer& societe, const std::string& date, const std::array<std::array<int, 7>, 4>& lignes,
                   int auDela)
{
    std::array<uint8_t, 61> octets{};
    size_t position = 0;
    const auto ecrit = [&](uint32_t valeur, int largeur) {
        for (int i = 0; i < largeur; ++i, ++position)
            if (valeur >> i & 1u)
                octets[position / 8] = static_cast<uint8_t>(octets[position / 8] | 1u << (position % 8));
    };
    ecrit(1, 4);
    ecrit(static_cast<uint32_t>(std::stoi(date.substr(0, 4)) - 1900), 8);
    ecrit(static_cast<uint32_t>(std::stoi(date.substr(4, 2))), 4);
    ecrit(static_cast<uint32_t>(std::stoi(date.substr(6, 2))), 5);
    for (const auto& l : lignes)
        for (int n : l)
            ecrit(static_cast<uint32_t>(n), 15);
    ecrit(static_cast<uint32_t>(auDela), 15);
    uint32_t h = 2166136261u;
    const auto melange = [&h](std::span<const uint8_t> s) {
        for (uint8_t o : s) {
            h ^= o;
            h *= 16777619u;
        }
    };
    static constexpr uint8_t kSel[] = {'E', 'F', 'F', 'T', 'A', 'P', 'E', 'S'};
    melange(kSel);
    melange(std::span<const uint8_t>(octets.data(), 57));
    for (int champ : {societe::NBDIR, societe::NBCAD, societe::NBART36, societe::NBNCAD, societe::NBAUT,
                      societe::TOTEFF})
        melange(societe.fieldBytes(champ));
    melange(societe.fieldBytes(kChampDateEffectifs));
    position = 456;
    ecrit(h, 32);
    auto a = societe.fieldBytes(societe::EffectifsTapes);
    auto b = societe.fieldBytes(societe::EffectifsTapesSuite);
    a[0] = 0;
    std::copy(octets.begin(), octets.begin() + 29, a.begin() + 1);
    std::copy(octets.begin() + 29, octets.end(), b.begin());
}

} // namespace

// The record keeps each row's figures and date and the total typed alone
// with its bands, whatever else the arrays say; figures beyond its room for
// several dates keep their figures at the latest date; a record of the first
// layout reads with its one date for every row; arrays written since by a
// program that does not keep the record leave none.
TEST(EffectifsTapesTest, TheRecordKeepsEachRowsFiguresAndDate)
{
    RecordBuffer societe{"SOCIETE", SOCIETE.size()};

    EffectifsTapes t = EffectifsTapes::aLaDate("20251231");
    t.lignes[1] = {4, 0, 1, 3, 0, 0, 0};
    t.lignes[3] = {6, 0, 0, 0, 6, 0, 0};
    t.dates[3] = "20250630";
    t.dates[1] = "20240101";
    t.auDela = 3;
    t.bandesSeul = {0, 0, 0, 3, 0, 0, 0};
    EcritEffectifs(societe, t, arraysDe(t), "20261231");
    std::optional<EffectifsTapes> lu = EffectifsTapesStockes(societe);
    ASSERT_TRUE(lu.has_value());
    EXPECT_EQ(*lu, t);
    // An older program reads a blank text there.
    EXPECT_EQ(societe.fieldBytes(societe::EffectifsTapes)[0], 0);

    // Hundreds in every band of every row, at five dates.
    EffectifsTapes grand = EffectifsTapes::aLaDate("20251231");
    for (size_t l = 0; l < 4; ++l) {
        grand.lignes[l] = {6 * 3000, 3000, 3000, 3000, 3000, 3000, 3000};
        grand.dates[l] = "202" + std::to_string(l) + "0101";
    }
    EcritEffectifs(societe, grand, arraysDe(grand), "20261231");
    lu = EffectifsTapesStockes(societe);
    ASSERT_TRUE(lu.has_value());
    EXPECT_EQ(lu->lignes, grand.lignes);
    for (size_t l = 0; l < 4; ++l)
        EXPECT_EQ(lu->dateDe(l), "20251231") << l;

    // The first layout.
    EcritEffectifs(societe, EffectifsTapes::aLaDate("20251231"), {}, "20251231");
    ecritVersion1(societe, "20250630", {{{}, {2, 0, 2, 0, 0, 0, 0}, {}, {5, 0, 0, 5, 0, 0, 0}}}, 1);
    lu = EffectifsTapesStockes(societe);
    ASSERT_TRUE(lu.has_value());
    EXPECT_EQ(lu->lignes[3], (EffectifsTapes::Ligne{5, 0, 0, 5, 0, 0, 0}));
    EXPECT_EQ(lu->auDela, 1);
    for (size_t l = 0; l < 4; ++l)
        EXPECT_EQ(lu->dateDe(l), "20250630") << l;

    // An older program's write of the arrays.
    EcritEffectifs(societe, t, arraysDe(t), "20261231");
    societe.setInteger(societe::NBNCAD, 7, 1);
    EXPECT_FALSE(EffectifsTapesStockes(societe).has_value());
}

// Who is among a row's figures, decided once for the row and its bands: the
// persons up to the figure, each in a place of his own band where one is
// left, then in one typed without a band, then in one of the band with the
// most places left; what is left of bands that add up to the row adds up to
// what is left of it.
TEST(EffectifsTapesTest, APersonIsAmongHisRowsFiguresWhateverHisBand)
{
    using L = EffectifsTapes::Ligne;
    struct Cas {
        const char* nom;
        L tape, personnes, parmi, reste;
    };
    const Cas cas[] = {
        {"each in his band", {4, 0, 2, 2, 0, 0, 0}, {3, 0, 1, 2, 0, 0, 0}, {3, 0, 1, 2, 0, 0, 0}, {1, 0, 1, 0, 0, 0, 0}},
        {"a band full: a place of the fullest other",
         {4, 0, 1, 3, 0, 0, 0},
         {2, 0, 2, 0, 0, 0, 0},
         {2, 0, 2, 0, 0, 0, 0},
         {2, 0, 0, 2, 0, 0, 0}},
        {"beyond the figure: those of their own band first",
         {2, 0, 0, 0, 2, 0, 0},
         {3, 0, 1, 0, 2, 0, 0},
         {2, 0, 0, 0, 2, 0, 0},
         {0, 0, 0, 0, 0, 0, 0}},
        {"a figure typed without bands", {3, 0, 0, 0, 0, 0, 0}, {2, 0, 1, 1, 0, 0, 0}, {2, 0, 1, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},
        {"places typed without a band before another band's",
         {4, 0, 0, 0, 0, 2, 0},
         {1, 0, 1, 0, 0, 0, 0},
         {1, 0, 1, 0, 0, 0, 0},
         {3, 0, 0, 0, 0, 2, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const Repartition r = Repartit(c.tape, c.personnes);
        EXPECT_EQ(r.parmi, c.parmi);
        EXPECT_EQ(r.reste, c.reste);
    }
}

// A person changing row leaves what each row and the total typed alone leave
// beyond their persons as it was: the staff of each row moves by him alone,
// the total stays, whether he was among his row's figures or beyond them.
TEST(EffectifsTapesTest, APersonChangingRowMovesTheStaffByHimAlone)
{
    struct Cas {
        const char* nom;
        int32_t figure; // the non cadres', in 40-49
    };
    const Cas cas[] = {{"among the non cadres' figure", 2}, {"beyond it, counted by the total typed alone", 1}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EffectifsTapes t = EffectifsTapes::aLaDate("20251231");
        t.lignes[3] = {c.figure, 0, 0, 0, c.figure, 0, 0};
        t.auDela = 3;
        ComptesPersonnes personnes{};
        personnes[3] = {2, 0, 0, 0, 2, 0, 0};
        const TableauEffectifs avant = Effectifs(t, personnes, personnes, {});
        DeplacePlace(t, {3, 4}, {1, 4}, personnes);
        const TableauEffectifs apres = Effectifs(t, personnes, personnes, {});
        EXPECT_EQ(apres[3][0], avant[3][0] - 1);
        EXPECT_EQ(apres[1][0], avant[1][0] + 1);
        EXPECT_EQ(apres[1][4], avant[1][4] + 1);
        EXPECT_EQ(apres[5], avant[5]);
    }
}

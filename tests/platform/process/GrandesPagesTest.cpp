#include "platform/process/GrandesPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// A vector in large pages holds what an ordinary one holds, through growth
// from the heap into mapped blocks and between blocks; a large block starts
// on a 2 MiB boundary.
TEST(GrandesPagesTest, AVectorHoldsWhatAnOrdinaryOneHolds)
{
    std::vector<std::string> ordinaire;
    std::vector<std::string, AllocateurGrandesPages<std::string>> grand;
    for (int i = 0; i < 200000; ++i) {
        // Short texts in place, long ones on the heap.
        std::string t = i % 3 ? std::to_string(i) : std::string(40, static_cast<char>('a' + i % 26)) + std::to_string(i);
        ordinaire.push_back(t);
        grand.push_back(std::move(t));
        if (grand.capacity() * sizeof(std::string) >= AllocateurGrandesPages<std::string>::kSeuil) {
            ASSERT_EQ(reinterpret_cast<uintptr_t>(grand.data()) % (uintptr_t(1) << 21), 0u) << i;
        }
    }
    ASSERT_EQ(grand.size(), ordinaire.size());
    for (size_t i = 0; i < ordinaire.size(); ++i)
        ASSERT_EQ(grand[i], ordinaire[i]) << i;
    grand.resize(10);
    grand.shrink_to_fit();
    EXPECT_EQ(grand.back(), ordinaire[9]);
}

TEST(GrandesPagesTest, BlocksAreZeroedAndAdviceOfAnyRangeIsHarmless)
{
    for (const size_t octets : {size_t(1), size_t(4096), (size_t(2) << 20) - 1, size_t(2) << 20, (size_t(5) << 20) + 3}) {
        auto* p = static_cast<unsigned char*>(alloueGrandesPages(octets));
        ASSERT_NE(p, nullptr) << octets;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (uintptr_t(1) << 21), 0u);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[octets - 1], 0);
        p[octets - 1] = 7;
        // Inside the block, unaligned and shorter than an extent.
        conseilleGrandesPages(p + 1, octets > 2 ? octets - 2 : 0);
        EXPECT_EQ(p[octets - 1], 7);
        libereGrandesPages(p, octets);
    }
    EXPECT_EQ(alloueGrandesPages(0), nullptr);
    conseilleGrandesPages(nullptr, 100);
    libereGrandesPages(nullptr, 100);
}

// A byte array written whole after each resize keeps what was written before
// it through growth into a large block; copies and moves hold the same bytes.
TEST(GrandesPagesTest, AnUnfilledArrayKeepsItsBytesThroughGrowth)
{
    std::vector<uint8_t, AllocateurSansRemplissage<uint8_t>> octets;
    std::vector<uint8_t> attendu;
    for (size_t taille : {size_t(100), size_t(70000), size_t(3) << 20, (size_t(3) << 20) + 5}) {
        const size_t avant = octets.size();
        octets.resize(taille);
        attendu.resize(taille);
        for (size_t i = avant; i < taille; ++i)
            octets[i] = attendu[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(octets.data()) % (uintptr_t(1) << 21), 0u);
    ASSERT_TRUE(std::equal(octets.begin(), octets.end(), attendu.begin(), attendu.end()));
    const auto copie = octets;
    EXPECT_TRUE(std::equal(copie.begin(), copie.end(), attendu.begin(), attendu.end()));
    auto deplace = std::move(octets);
    EXPECT_TRUE(std::equal(deplace.begin(), deplace.end(), attendu.begin(), attendu.end()));
    // An explicit value still fills.
    deplace.assign(10, 3);
    EXPECT_EQ(deplace, (std::vector<uint8_t, AllocateurSansRemplissage<uint8_t>>(10, 3)));
}

#if defined(__SANITIZE_ADDRESS__)
#define TEST_GRANDES_PAGES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_GRANDES_PAGES_ASAN 1
#endif
#endif
#ifdef TEST_GRANDES_PAGES_ASAN
// Mapped blocks are outside the sanitizer's heap: a write past a block's end
// is caught all the same, and a block given back leaves nothing poisoned.
TEST(GrandesPagesDeathTest, AWritePastABlockIsCaught)
{
    const size_t octets = (size_t(1) << 20) + 3;
    auto* p = static_cast<volatile unsigned char*>(alloueGrandesPages(octets));
    ASSERT_NE(p, nullptr);
    p[octets - 1] = 1;
    EXPECT_DEATH(p[octets] = 1, "use-after-poison");
    libereGrandesPages(const_cast<unsigned char*>(p), octets);
    // A block mapped again (the kernel most often gives the same addresses)
    // is whole.
    auto* q = static_cast<volatile unsigned char*>(alloueGrandesPages(size_t(2) << 20));
    ASSERT_NE(q, nullptr);
    q[(size_t(2) << 20) - 1] = 1;
    libereGrandesPages(const_cast<unsigned char*>(q), size_t(2) << 20);
}
#endif

#include "platform/process/GrandesPages.h"

#include <gtest/gtest.h>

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

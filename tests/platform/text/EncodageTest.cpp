#include "platform/text/Encodage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A faulty byte sequence at every place of a text longer than the eight-byte
// ASCII runs is seen; the same text without it is valid.
TEST(EstUtf8Valide, AFaultAnywhereInALongTextIsSeen)
{
    const char* const fautes[] = {"\xE9", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\x80", "\xC0\xAF"};
    for (size_t place = 0; place <= 20; ++place)
        for (const char* faute : fautes) {
            std::string texte(20, 'a');
            EXPECT_TRUE(EstUtf8Valide(texte));
            texte.insert(place, faute);
            EXPECT_FALSE(EstUtf8Valide(texte)) << place << " " << faute;
            texte = std::string(20, 'a');
            texte.insert(place, "\xC3\xA9\xE2\x82\xAC");
            EXPECT_TRUE(EstUtf8Valide(texte)) << place;
        }
    EXPECT_TRUE(EstUtf8Valide(""));
}

} // namespace

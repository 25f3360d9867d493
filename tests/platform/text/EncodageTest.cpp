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

// Every Windows-1252 byte comes back from its UTF-8 form, alone and among
// others; bytes that are not UTF-8 stay as they are; a character outside
// Windows-1252 becomes '?'.
TEST(Utf8VersCp1252, EveryByteAndEveryFault)
{
    std::string tous;
    for (int b = 1; b < 256; ++b) {
        const std::string octet(1, static_cast<char>(b));
        EXPECT_EQ(Utf8VersCp1252(Cp1252VersUtf8(octet)), octet) << b;
        tous += octet;
    }
    EXPECT_EQ(Utf8VersCp1252(Cp1252VersUtf8(tous)), tous);
    const struct {
        std::string utf8, cp1252;
    } cas[] = {
        {"\xC3", "\xC3"},
        {"a\xC3", "a\xC3"},
        {"\xC3(", "\xC3("},
        {"\xC2\xC2\x80", "\xC2\x80"},
        {"\xC1\xA9", "\xC1\xA9"},
        {"\xE2\x82", "\xE2\x82"},
        {"\xE2\x82\xAC\xC3\xA9", "\x80\xE9"},
        {"\xC4\x80z", "?z"},
        {"\xF0\x9F\x98\x80", "?"},
        {"\xED\xA0\x80", "\xED\xA0\x80"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Utf8VersCp1252(c.utf8), c.cp1252) << c.utf8;
}

} // namespace

// A value quoted cut to its rule's length, marked where it was cut, its
// characters whole.
TEST(Abrege, CutsPastTheLengthAndSaysSo)
{
    const struct {
        std::string texte;
        size_t n;
        std::string attendu;
    } cas[] = {
        {"DURAND", 20, "DURAND"},
        {"DURAND", 6, "DURAND"},
        {"DURANDEAU", 6, "DURAND\xE2\x80\xA6"},
        {"\xC3\x89LO\xC3\x8FSE", 4, "\xC3\x89LO\xC3\x8F\xE2\x80\xA6"},
        {"", 3, ""},
        {std::string(1 << 20, 'X'), 80, std::string(80, 'X') + "\xE2\x80\xA6"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Abrege(c.texte, c.n), c.attendu) << c.texte.substr(0, 20);
}

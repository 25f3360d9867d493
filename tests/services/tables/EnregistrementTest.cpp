/*
 * Writes values into the global record buffers and reads them back, both through the accessors and
 * as raw bytes at fixed offsets. Together the tests fix the stored form of texts, one-byte codes,
 * integers and reals, and what happens to values too long, of the wrong kind or outside their
 * field. The buffers are shared by the whole program, so each test holds a guard that puts the
 * earlier content back.
 */
#include "services/tables/Enregistrement.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Champs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the buffer when created and restores it on leaving the scope, also when an ASSERT returns
// early. `buffer` must stay declared before `saved`, whose initial value is read through it.
struct BufferGuard {
    RecordBuffer& buffer;
    std::vector<uint8_t> saved = buffer.save();
    ~BufferGuard() { buffer.restore(saved); }
};

TEST(Enregistrement, TextsAreCutByCharactersAndStoredAsWindows1252)
{
    BufferGuard guard{SOCIETE};
    SOCIETE.clear();
    struct Case {
        const char* name;
        int field;
        std::string value;
        std::string kept;
    };
    // Field 3 holds 30 characters and field 1 holds 2. "été" takes five bytes in UTF-8, but the
    // cut counts characters and keeps "ét"; cutting at two bytes would keep "é" alone.
    const Case cases[] = {
        {"fits", 3, "DUPONT SA", "DUPONT SA"},
        {"cut to 30", 3, std::string(40, 'x'), std::string(30, 'x')},
        {"accent is one character", 1, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t"}, // été in 2 chars
        {"euro sign", 1, "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"no Windows-1252 byte", 1, "\xE2\x88\x9E", "?"}, // ∞
        {"empty", 3, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SOCIETE.setText(c.field, c.value);
        EXPECT_EQ(SOCIETE.text(c.field), c.kept);
    }
    // é is one byte 0xE9 in the buffer; the bytes after a text are zeros.
    SOCIETE.setText(societe::NOMSOCIETE, "LONG NAME");
    // A shorter text over a longer one: the rest of "LONG NAME" must not survive behind it.
    SOCIETE.setText(societe::NOMSOCIETE, "\xC3\xA9t");
    const std::span<const uint8_t> f3 = std::as_const(SOCIETE).fieldBytes(3);
    // One length byte and room for 30 characters.
    ASSERT_EQ(f3.size(), 31u);
    EXPECT_EQ(f3[0], 2);
    EXPECT_EQ(f3[1], 0xE9);
    EXPECT_EQ(f3[2], 't');
    for (size_t i = 3; i < f3.size(); ++i)
        EXPECT_EQ(f3[i], 0) << i;
}

TEST(Enregistrement, SeveralTextsInOneFieldAndOneByteCodes)
{
    BufferGuard guard{SOCIETE};
    SOCIETE.clear();
    SOCIETE.setText(societe::OBJET, "line one", 1);
    SOCIETE.setText(societe::OBJET, std::string(35, 'e'), 5);
    // The field has five texts, numbered from 1; a sixth is neither written nor read.
    SOCIETE.setText(societe::OBJET, "ignored", 6);
    EXPECT_EQ(SOCIETE.text(societe::OBJET, 1), "line one");
    EXPECT_EQ(SOCIETE.text(societe::OBJET, 5), std::string(30, 'e'));
    EXPECT_EQ(SOCIETE.text(societe::OBJET, 6), "");
    // Length byte of the fifth text: four slots of 31 bytes come before it, and 35 characters were
    // cut to 30.
    EXPECT_EQ(SOCIETE.data()[271 + 4 * 31], 30);

    BufferGuard client{CLISOC};
    CLISOC.setText(52, "O");
    // A one-byte field has no length byte: the character itself is stored, and 0 stands for empty.
    EXPECT_EQ(CLISOC.data()[281], 'O');
    EXPECT_EQ(CLISOC.text(52), "O");
    CLISOC.setText(52, "");
    EXPECT_EQ(CLISOC.data()[281], 0);
}

TEST(Enregistrement, NumbersAreLittleEndianAtTheirOffsets)
{
    BufferGuard guard{SOCIETE};
    SOCIETE.clear();
    SOCIETE.setInteger(societe::NBDIR, -2, 7); // w14: seven int16
    // The seventh value starts 6 * 2 = 12 bytes into the field; -2 is 0xFFFE, low byte first.
    EXPECT_EQ(SOCIETE.data()[426 + 12], 0xFE);
    EXPECT_EQ(SOCIETE.data()[426 + 13], 0xFF);
    EXPECT_EQ(SOCIETE.integer(societe::NBDIR, 7), -2);
    SOCIETE.setInteger(societe::NBDIR, 5, 8); // outside the field: nothing written
    // Byte 426 + 14, just past the field, where an eighth value would have landed.
    EXPECT_EQ(SOCIETE.data()[440], 0);
    EXPECT_EQ(SOCIETE.integer(societe::NBDIR, 8), 0);

    SOCIETE.setReal(societe::PremierTaux, 1.5, 3); // r12: three float32
    EXPECT_EQ(SOCIETE.real(societe::PremierTaux, 3), 1.5);
    // 1.5 is exact in a float, 0x3FC00000, so it also reads back equal; the third value starts 8
    // bytes in.
    const uint8_t onePointFive[4] = {0x00, 0x00, 0xC0, 0x3F};
    EXPECT_EQ(std::memcmp(SOCIETE.data() + 638 + 8, onePointFive, 4), 0);

    SOCIETE.setReal(societe::VALECO, 0.1); // the one 8-byte real keeps double precision
    EXPECT_EQ(SOCIETE.real(societe::VALECO), 0.1);
    SOCIETE.setReal(societe::CAPITAL, 0.1);
    // A 4-byte real gives back 0.1 rounded to float, which differs from the double 0.1.
    EXPECT_EQ(SOCIETE.real(societe::CAPITAL), static_cast<double>(0.1f));

    EXPECT_EQ(SOCIETE.text(societe::CAPITAL), ""); // wrong kind reads nothing
    // A field number the table does not have reads as 0.
    EXPECT_EQ(SOCIETE.real(200), 0);
}

TEST(Enregistrement, AgreementNotProcessedFlagSitsAtByte3OfCcnField4)
{
    BufferGuard guard{CCN};
    CCN.clear();
    setDrapeauConventionNonTraitee(CCN, "O");
    // Field 4 starts at byte 72: length byte at 72 + 3, the character after it.
    EXPECT_EQ(CCN.data()[72 + 3], 1);
    EXPECT_EQ(CCN.data()[72 + 4], 'O');
    // The bytes around the flag stay untouched, those before its length byte included.
    for (int i : {72, 72 + 1, 72 + 2, 72 + 5})
        EXPECT_EQ(CCN.data()[i], 0) << i;
    EXPECT_EQ(drapeauConventionNonTraitee(CCN), "O");
    setDrapeauConventionNonTraitee(CCN, "NO"); // one character kept
    EXPECT_EQ(drapeauConventionNonTraitee(CCN), "N");
    EXPECT_EQ(CCN.data()[72 + 5], 0);
}

} // namespace

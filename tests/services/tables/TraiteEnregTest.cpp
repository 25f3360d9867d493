/*
 * Checks the record layer between the program's buffers and its stored rows: keys, clearing, long
 * texts, the client stamp, export sizes and the six-byte real format. The TraiteEnreg tests fill a
 * global record buffer, call the hook with a table name, an operation and a nothing-found flag,
 * then inspect that same buffer. Because the buffers outlive a test, each of these tests holds a
 * BufferGuard on what it changes. The Real48 tests share no state and compare the conversions with
 * known bytes and with a slower model written here.
 */
#include "platform/hf/TableStore.h"
#include "services/BoiteMessage.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HFKeys.h"
#include "services/tables/Real48.h"
#include "services/tables/TraiteEnreg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Takes a copy of a global record buffer when built and puts it back when the scope ends, even
// after a failed ASSERT returns early. It must be a named local: a temporary would restore at
// once.
struct BufferGuard {
    RecordBuffer& buffer;
    // Initialised from `buffer`, so it has to stay declared after it.
    std::vector<uint8_t> saved = buffer.save();
    ~BufferGuard() { buffer.restore(saved); }
};

bool allZero(const RecordBuffer& b)
{
    // Also true for an empty buffer, hence the size check that follows the clearing loop.
    return std::all_of(b.data(), b.data() + b.size(), [](uint8_t c) { return c == 0; });
}

TEST(TraiteEnreg, BuildsKeyTextsFromFieldsCutOrBlankFilled)
{
    BufferGuard societe{SOCIETE};
    SOCIETE.clear();
    SOCIETE.setText(societe::NUMCOMMER, "AB");
    SOCIETE.setText(societe::NUMSOC, "123");
    TraiteEnreg("SOCIETE", "HLITRECHERCHE", false);
    // The second part takes six characters, so "123" gains three blanks and the key is 2 + 6 = 8
    // long.
    EXPECT_EQ(SOCIETE.keyText(1), "AB123   ");
    // An empty part still fills its place with blanks, and the lower-case table name reaches the
    // same buffer.
    SOCIETE.setText(societe::NUMSOC, "");
    TraiteEnreg("societe", "HAJOUTE", false);
    EXPECT_EQ(SOCIETE.keyText(1), "AB      ");

    BufferGuard charsoc{CHARSOC};
    CHARSOC.clear();
    CHARSOC.setText(charsoc::CODSOC, "SOC1");
    CHARSOC.setText(charsoc::Situation, "A");
    CHARSOC.setText(charsoc::CATEGORIE, "B");
    TraiteEnreg("charsoc", "HMODIFIE", false);
    EXPECT_EQ(CHARSOC.keyText(1), "SOC1AB");

    BufferGuard dosent{DOSENT};
    DOSENT.clear();
    DOSENT.setText(dosent::NUMCOMMER, "01");
    DOSENT.setText(dosent::NOMSOCIETE, "SOCIETE DES TRANSPORTS REUNIS");
    TraiteEnreg("DOSENT", "HAJOUTE", false);
    // The name part is cut at 20 characters, which ends it inside the third long word.
    EXPECT_EQ(DOSENT.keyText(2), "01SOCIETE DES TRANSPOR");

    BufferGuard clisoc{CLISOC};
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "P1");
    CLISOC.setText(clisoc::CODSOC, "01000001");
    CLISOC.setText(clisoc::NOM, "DUPONT");
    CLISOC.setText(clisoc::PRENOM, "Jean");
    TraiteEnreg("CLISOC", "HLITSUIVANT", false);
    EXPECT_EQ(CLISOC.keyText(1), "P1       01000001");
    EXPECT_EQ(CLISOC.keyText(2), "DUPONT              Jean                ");
    // Keys 1 and 3 hold the same two fields in opposite order; padding the shorter code keeps the
    // second part at a fixed column.
    EXPECT_EQ(CLISOC.keyText(3), "01000001P1       ");
}

TEST(TraiteEnreg, ClearsTheWholeBufferOnAFailedReadAndOnDelete)
{
    BufferGuard clisoc{CLISOC};
    struct Case {
        const char* operation;
        bool rienTrouve;
        bool cleared;
    };
    // A delete clears whatever the flag says, a write keeps the buffer even with the flag set, and
    // a read clears only when nothing was found. The operation's case does not matter.
    const Case cases[] = {
        {"HLITRECHERCHE", true, true}, {"HLITSUIVANT", true, true}, {"HSUPPRIME", false, true}, {"hsupprime", true, true}, {"HAJOUTE", true, false}, {"HLIT", false, false}, {"AUTRE", true, true}, // an unknown operation acts as a read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Refilled for each case, so zeros found afterwards can only come from this call.
        std::fill(CLISOC.data(), CLISOC.data() + CLISOC.size(), 'x');
        TraiteEnreg("CLISOC", c.operation, c.rienTrouve);
        EXPECT_EQ(allZero(CLISOC), c.cleared);
    }
    EXPECT_EQ(CLISOC.size(), 883u);

    // Tables the hook ignores keep their buffer.
    BufferGuard utilisat{UTILISAT};
    UTILISAT.setText(utilisat::NOM, "kept");
    TraiteEnreg("UTILISAT", "HSUPPRIME", true);
    EXPECT_EQ(UTILISAT.text(utilisat::NOM), "kept");
    TraiteEnreg("NOT A TABLE", "HSUPPRIME", true);
}

TEST(TraiteEnreg, SplitsLongTextsOnWritesAndJoinsThemOnReads)
{
    BufferGuard interfa{INTERFA};
    INTERFA.clear();
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += static_cast<char>('a' + i % 26);
    INTERFA.setLongText(text);
    TraiteEnreg("Interfa", "HAJOUTE", false);
    // Pieces hold up to 51 characters: 120 = 51 + 51 + 18, and the last two stay empty.
    const int lengths[5] = {51, 51, 18, 0, 0};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(INTERFA.text(5, k).size(), static_cast<size_t>(lengths[k - 1])) << k;
    EXPECT_EQ(INTERFA.text(5, 3), text.substr(102));

    // Emptied first, so the text can only come back from the five pieces.
    INTERFA.setLongText("");
    TraiteEnreg("INTERFA", "HLITRECHERCHE", false);
    EXPECT_EQ(INTERFA.longText(), text);

    // 255 characters, accents included, go to the pieces and come back whole.
    std::string full;
    // 255 = 5 × 51 fills every piece. In UTF-8 this text takes 128 + 2 × 127 = 382 bytes, so
    // cutting by bytes instead of characters would lose its end.
    for (int i = 0; i < 255; ++i)
        full += i % 2 ? "\xC3\xA9" : "e";
    INTERFA.setLongText(full);
    TraiteEnreg("INTERFA", "HMODIFIE", false);
    INTERFA.setLongText("");
    TraiteEnreg("INTERFA", "HLIT", false);
    EXPECT_EQ(INTERFA.longText(), full);

    BufferGuard rdv{RDV};
    RDV.clear();
    RDV.setLongText("first", 1);
    RDV.setLongText("second", 2);
    TraiteEnreg("RDV", "HAJOUTE", false);
    // The numbering is crossed: long text 1 goes to field 6 and long text 2 to field 5.
    EXPECT_EQ(RDV.text(6, 1), "first");
    EXPECT_EQ(RDV.text(5, 1), "second");
}

TEST(TraiteEnreg, NormalisesTheClientStampAndReference)
{
    BufferGuard client{CLIENT};
    struct Case {
        const char* name;
        std::string stamp;
        std::string kept;
    };
    const std::string blanks(17, ' ');
    // A stamp outside the accepted range becomes 17 blanks. The date alone falls below the lower
    // bound because it is only a prefix of it.
    const Case cases[] = {
        {"last millisecond of 1999", "19991231235959999", blanks},
        {"first stamp kept", "20000101000000001", "20000101000000001"},
        {"only blanks", "     ", blanks},
        {"empty", "", blanks},
        {"date alone is below the bound", "20000101", blanks},
        {"above the upper bound", "99991231235959002", blanks},
        {"ordinary stamp", "20250314101500123", "20250314101500123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLIENT.clear();
        CLIENT.setText(84, c.stamp);
        CLIENT.setText(82, "REF");
        TraiteEnreg("CLIENT", "HAJOUTE", false);
        EXPECT_EQ(CLIENT.text(84), c.kept);
        EXPECT_EQ(CLIENT.text(82), "REF           ");
    }
}

// The engine gives a row read again its bytes without unpacking it, on the
// word of the hook's declaration: after a read, every byte of every table's
// buffer is a function of the row, apart from the bytes declared left alone,
// which keep what the buffer held. Checked the plain way: the same row read
// into the buffer filled three ways.
TEST(TraiteEnreg, AReadLeavesExactlyTheDeclaredBytesAsTheyWere)
{
    for (const TableLayout& t : catalogueTables()) {
        SCOPED_TRACE(t.name);
        RecordBuffer& b = *recordBuffer(t.name);
        BufferGuard garde{b};
        // A row of varied values: each field's bytes from its position.
        for (size_t i = 0; i < b.size(); ++i)
            b.data()[i] = static_cast<uint8_t>('A' + (i * 7) % 26);
        // The first byte of these fields is overwritten with a small length, capped at size - 1 so
        // that it stays within the field: number 7 gives 10, or 4 in a five-byte field.
        for (const FieldLayout& f : t.fields)
            if (f.kind == FieldKind::Text && f.size > 1 && !f.textSlot)
                b.data()[f.offset] = static_cast<uint8_t>(std::min(f.size - 1, 3 + f.number % 9));
        // Run as a write before packing, so the row holds what the hook derives on a write.
        TraiteEnreg(t.name, "HAJOUTE", false);
        platform::hf::Row row;
        packRow(t, b, row);

        const std::vector<size_t> laisses = OctetsLaissesParLecture(t);
        EXPECT_TRUE(std::is_sorted(laisses.begin(), laisses.end()));
        // Three different fills expose a byte that keeps its old content; the third varies with
        // position (7, 138, 18, ...), so bytes moved from elsewhere show too.
        const auto remplissage = [](int facon, size_t i) {
            return static_cast<uint8_t>(facon == 0 ? 0x00 : facon == 1 ? 0xFF
                                                                       : (i * 131 + 7) % 251);
        };
        std::vector<std::vector<uint8_t>> lus;
        for (int facon = 0; facon < 3; ++facon) {
            for (size_t i = 0; i < b.size(); ++i)
                b.data()[i] = remplissage(facon, i);
            // Same order as a real read: unpack the row, then let the hook finish the buffer.
            unpackRow(t, row, b);
            TraiteEnreg(t.name, "HLIT", false);
            lus.push_back(b.save());
        }
        size_t ecartes = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            // Needs the sorted order checked above. A declared byte must still hold its fill in
            // all three passes; any other must match the first pass, so a declaration too wide or
            // too narrow fails.
            const bool laisse = std::binary_search(laisses.begin(), laisses.end(), i);
            for (int facon = 0; facon < 3; ++facon)
                if (laisse)
                    ecartes += lus[static_cast<size_t>(facon)][i] != remplissage(facon, i);
                else
                    ecartes += lus[static_cast<size_t>(facon)][i] != lus[0][i];
        }
        EXPECT_EQ(ecartes, 0u);
    }
    // The reserved byte of a table with key areas is one of them.
    const TableLayout& clisoc = *findTableLayout("CLISOC");
    const std::vector<size_t> laisses = OctetsLaissesParLecture(clisoc);
    // Checked before the cast below, which would turn a negative offset into a huge index.
    ASSERT_GE(clisoc.reservedOffset, 0);
    EXPECT_TRUE(std::binary_search(laisses.begin(), laisses.end(), static_cast<size_t>(clisoc.reservedOffset)));
}

TEST(TailleEnreg, GivesExportBytesOrWarns)
{
    std::vector<std::string> shown;
    setMessageBoxResponder([&](const std::string& titre, const std::string& m, uint16_t boutons) {
        EXPECT_EQ(titre, "Information");
        EXPECT_EQ(boutons, BoutonsOk);
        shown.push_back(m);
        return 1;
    });
    EXPECT_EQ(TailleEnreg("barimpot"), 29);
    EXPECT_EQ(TailleEnreg("UTILISAT"), 1000);
    // Case and accents are folded before the lookup.
    EXPECT_EQ(TailleEnreg("Soci\xC3\xA9t\xC3\xA9"), 1183);
    EXPECT_EQ(TailleEnreg("VALMOBIL"), 1386);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(TailleEnreg("legitela"), 0);
    // The blank is dropped too, as the name in the message shows.
    EXPECT_EQ(TailleEnreg("ccn u"), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"Impossible de déterminer la taille de : LEGITELA", "Impossible de déterminer la taille de : CCNU"}));
    // The responder refers to the local `shown`, so it must be removed before the test returns.
    setMessageBoxResponder(nullptr);
}

TEST(Real48, RoundTripsAndEncodesTheKnownBytes)
{
    // Exponent byte 255 less the bias 129 gives 2^126, with all 39 mantissa bits set.
    const double largest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
    // Exponent byte 1 gives 2^(1 - 129); byte 0 is kept for zero.
    const double smallest = std::ldexp(1.0, -128);
    struct Case {
        const char* name;
        double value;
        double back;
    };
    // Too large a value saturates with its sign kept, while too small a value and a NaN give zero.
    const Case cases[] = {
        {"zero", 0.0, 0.0},
        {"one", 1.0, 1.0},
        {"minus one", -1.0, -1.0},
        {"a tenth", 0.1, 0.1},
        {"ten billion", 1e10, 1e10},
        {"cents", 1234567.89, 1234567.89},
        {"largest", largest, largest},
        {"smallest", smallest, smallest},
        {"below the smallest", smallest / 4, 0.0},
        {"overflow", 1e300, largest},
        {"minus infinity", -std::numeric_limits<double>::infinity(), -largest},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t bytes[6];
        doubleToReal48(c.value, bytes);
        const double back = real48ToDouble(bytes);
        // 39 mantissa bits: within half a unit in the last place.
        EXPECT_NEAR(back, c.back, std::fabs(c.back) * std::ldexp(1.0, -40));
    }
    uint8_t bytes[6];
    doubleToReal48(1.0, bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{0x81, 0, 0, 0, 0, 0}));
    doubleToReal48(-2.5, bytes); // 1.25 * 2^1
    // Exponent 1 + 129 = 0x82; the fraction .25 sets 0x20 in the top byte and the sign adds 0x80,
    // hence 0xA0.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{0x82, 0, 0, 0, 0, 0xA0}));
}

// The six bytes put together and read one at a time, as the format describes
// them: the word-wide conversions must give the same bytes and values.
void plainStore(uint8_t bytes[6], int exponent, uint64_t mantissa, bool negative)
{
    // The mantissa must be below 2^39: stored low byte first, it leaves the top bit of byte 5 free
    // for the sign.
    bytes[0] = static_cast<uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        bytes[i] = static_cast<uint8_t>(mantissa & 0xFF);
        mantissa >>= 8;
    }
    if (negative)
        bytes[5] |= 0x80;
}

double plainRead(const uint8_t bytes[6])
{
    // A zero exponent byte means plain zero, whatever the other bytes and the sign bit hold.
    if (bytes[0] == 0)
        return 0.0;
    uint64_t mantissa = 0;
    for (int i = 5; i >= 1; --i)
        mantissa = (mantissa << 8) | bytes[i];
    // Drops the sign, which came in as bit 39 with byte 5.
    mantissa &= (uint64_t(1) << 39) - 1;
    const double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -39), bytes[0] - 129);
    return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

TEST(Real48, WordWideConversionsGiveTheBytesAndValuesOfTheByteByByteOnes)
{
    // A fixed seed, so a failing `n` can be reproduced.
    std::mt19937_64 random(48);
    for (int n = 0; n < 200000; ++n) {
        // Any byte pattern read back.
        uint8_t bytes[6];
        const uint64_t r = random();
        for (int i = 0; i < 6; ++i)
            bytes[i] = static_cast<uint8_t>(r >> (8 * i));
        const double read = real48ToDouble(bytes);
        const double plain = plainRead(bytes);
        // Compared as bytes because == would take 0.0 and -0.0 as equal.
        ASSERT_EQ(std::memcmp(&read, &plain, sizeof read), 0) << n;

        // Any double (every exponent, ties and carries included) written.
        uint64_t bits = random();
        if (n % 4 == 1)
            bits &= ~uint64_t(0xFFF); // the rounding's exact half and its neighbours
        if (n % 4 == 2)
            bits |= (uint64_t(1) << 52) - (uint64_t(1) << 12); // a carry into the exponent
        double value;
        std::memcpy(&value, &bits, sizeof value);
        uint8_t written[6];
        doubleToReal48(value, written);
        // Stays all zero for a NaN, a zero or subnormal double, and a value below the smallest
        // exponent.
        uint8_t expected[6] = {0, 0, 0, 0, 0, 0};
        const int e = static_cast<int>((bits >> 52) & 0x7FF);
        const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
        const bool negative = (bits >> 63) != 0;
        if (e == 0x7FF) {
            if (fraction == 0)
                plainStore(expected, 255, (uint64_t(1) << 39) - 1, negative);
        } else if (e != 0) {
            int exponent = e - 1023 + 129;
            // A double has 52 fraction bits and this format 39, so 13 are dropped; `rest` keeps
            // them to round to nearest, ties to even.
            uint64_t m = fraction >> 13;
            const uint64_t rest = fraction & 0x1FFF;
            if (rest > 0x1000 || (rest == 0x1000 && (m & 1) != 0))
                ++m;
            // Rounding up a mantissa of all ones overflows 39 bits: it becomes zero and the
            // exponent grows by one.
            if (m >> 39) {
                m = 0;
                ++exponent;
            }
            // Range is tested after the carry, which can lift exponent 0 to a storable 1 or push
            // 255 to 256, which saturates.
            if (exponent > 255)
                plainStore(expected, 255, (uint64_t(1) << 39) - 1, negative);
            else if (exponent >= 1)
                plainStore(expected, exponent, m, negative);
        }
        ASSERT_EQ(std::vector<uint8_t>(written, written + 6), std::vector<uint8_t>(expected, expected + 6)) << n << " " << value;
    }
}

} // namespace

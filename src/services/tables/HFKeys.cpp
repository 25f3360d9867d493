/*
 * Converts between the fixed byte layout of a record buffer and the typed values and folded keys
 * of a stored row. Packing walks the layout's fields in order, skips the key areas, turns the
 * bytes of each field into a text, integer, real or blob value, then folds one key per search key.
 * Unpacking walks the same order and writes values back into the buffer, so the position of a
 * value in the row is the link between the two directions and the table's columns. A value takes a
 * readable type when its bytes can be rebuilt from it, and stays a blob otherwise. Rows are meant
 * to be packed repeatedly, so the helpers assign into existing strings where they can.
 */
#include "services/tables/HFKeys.h"

#include "platform/text/Encodage.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Enregistrement.h"

#include <cmath>
#include <cstring>

namespace hf = platform::hf;

namespace {

// Windows-1252 letters 0xC0..0xFF without their accents, upper case; '\0'
// where the character is not a letter to fold.
// clang-format off
constexpr char kFolded[64] = {
    'A', 'A', 'A', 'A', 'A', 'A', 0, 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
    0, 'N', 'O', 'O', 'O', 'O', 'O', 0, 'O', 'U', 'U', 'U', 'U', 'Y', 0, 0,
    'A', 'A', 'A', 'A', 'A', 'A', 0, 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
    0, 'N', 'O', 'O', 'O', 'O', 'O', 0, 'O', 'U', 'U', 'U', 'U', 'Y', 0, 'Y',
};
// clang-format on

bool isSearchField(const TableLayout& t, int field, std::string* name)
{
    // The first search key on the field wins, so a field carrying two search keys gives its column
    // the name of the first. `name` is left untouched when nothing matches.
    for (const SearchKey& k : t.searchKeys)
        if (k.field == field) {
            if (name)
                *name = k.name;
            return true;
        }
    return false;
}

// A view into the buffer, not a copy: it follows later writes to the record and must not outlive
// it. For a text of several bytes it includes the leading length byte.
std::string_view rawField(const RecordBuffer& b, const FieldLayout& f)
{
    return {reinterpret_cast<const char*>(b.data() + f.offset), static_cast<size_t>(f.size)};
}

// Eight bytes at a time: `n` bytes from `p` are all 0.
bool allZero(const uint8_t* p, size_t n)
{
    uint64_t any = 0;
    size_t i = 0;
    for (uint64_t w; i + 8 <= n; i += 8) {
        // Callers pass a start such as p + 1 + length, which can have any alignment, hence a
        // memcpy rather than a cast to a word pointer. With n = 11, one word covers 8 bytes and
        // the loop below takes the last 3.
        std::memcpy(&w, p + i, 8);
        any |= w;
    }
    for (; i < n; ++i)
        any |= p[i];
    return any == 0;
}

// `n` bytes from `p` are ASCII characters other than NUL.
bool plainAscii(const uint8_t* p, size_t n)
{
    // Subtracting kLow turns a byte 0x00 into 0xFF, and ~w keeps only high bits that were clear in
    // w, so a zero byte is what raises the flag.
    constexpr uint64_t kLow = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    size_t i = 0;
    for (uint64_t w; i + 8 <= n; i += 8) {
        std::memcpy(&w, p + i, 8);
        // A high bit set, or a byte of 0 (its borrow sets the high bit).
        if ((w & kHigh) || ((w - kLow) & ~w & kHigh))
            return false;
    }
    for (; i < n; ++i)
        if (p[i] == 0 || p[i] >= 0x80)
            return false;
    return true;
}

// A text field of plain ASCII characters (no NUL) within its capacity,
// zeros after it: decoded and written again it gives the same bytes, so it
// packs to itself as a text. Its length then.
bool plainText(const FieldLayout& f, std::string_view raw, size_t& length)
{
    if (f.kind != FieldKind::Text || f.textSlot || f.size <= 1)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(raw.data());
    // The length byte is compared with the field size before anything else on the next line, as
    // the scans would otherwise run past the field. With size 6 and bytes 3 A B C 0 0, three
    // characters and then two zeros are checked. `length` means nothing when the result is false.
    length = p[0];
    return length < raw.size() && plainAscii(p + 1, length) && allZero(p + 1 + length, raw.size() - 1 - length);
}

// Tries the cheap plain ASCII case first, then proves the others by a round trip: decode, encode
// again, and keep the text only if the bytes match.
hf::Value packText(const FieldLayout& f, std::string_view raw)
{
    if (size_t length = 0; plainText(f, raw, length))
        return hf::Value::ofText(std::string(raw.substr(1, length)));
    const auto* p = reinterpret_cast<const uint8_t*>(raw.data());
    // An array of text slots is kept whole as a blob, since one text value could not hold its
    // separate slots.
    if (f.textSlot)
        return hf::Value::ofBlob(std::string(raw));
    // A one-byte text is a bare character with no length byte, and 0 stands for the empty text.
    if (f.size == 1) {
        if (p[0] == 0)
            return hf::Value::ofText({});
        std::string decoded = Cp1252VersUtf8(raw);
        if (Utf8VersCp1252(decoded) == raw)
            return hf::Value::ofText(std::move(decoded));
        return hf::Value::ofBlob(std::string(raw));
    }
    std::string decoded = readBufferText(p, f.size - 1);
    // Starts as zeros, so leftover bytes after the end of the text in `raw` make the comparison
    // fail and send the field to a blob, where they survive.
    std::string canonical(raw.size(), '\0');
    writeBufferText(reinterpret_cast<uint8_t*>(canonical.data()), f.size - 1, decoded);
    if (canonical == raw)
        return hf::Value::ofText(std::move(decoded));
    return hf::Value::ofBlob(std::string(raw));
}

// The value of a number field into `v`: a blob keeps the storage `v` has.
void packNumberInto(const FieldLayout& f, std::string_view raw, hf::Value& v)
{
    // A reused value may hold an earlier number, so both are reset before the type is chosen.
    v.integer = 0;
    v.real = 0;
    if (f.kind == FieldKind::Integer && f.size == 2) {
        int16_t x;
        std::memcpy(&x, raw.data(), 2);
        v.type = hf::Value::Type::Integer;
        v.integer = x;
        v.bytes.clear();
        return;
    }
    // Integral reals may come back as integers: -0 keeps its bytes as a blob.
    if (f.kind == FieldKind::Real && (f.size == 4 || f.real8)) {
        // A 4-byte real widens to double without loss, so narrowing it again when unpacking gives
        // back the same float. NaN and infinities fail the test below and drop to the blob at the
        // end, as do numbers of other sizes.
        double d;
        if (f.real8) {
            std::memcpy(&d, raw.data(), 8);
        } else {
            float x;
            std::memcpy(&x, raw.data(), 4);
            d = x;
        }
        if (std::isfinite(d) && !(d == 0 && std::signbit(d))) {
            v.type = hf::Value::Type::Real;
            v.real = d;
            v.bytes.clear();
            return;
        }
    }
    v.type = hf::Value::Type::Blob;
    v.bytes.assign(raw);
}

hf::Value packNumber(const FieldLayout& f, std::string_view raw)
{
    hf::Value v;
    packNumberInto(f, raw, v);
    return v;
}

// Writes one value back into its field. The kind of the field decides the encoding, and a value
// that does not suit it leaves zeros.
void unpackValue(const FieldLayout& f, const hf::Value& v, RecordBuffer& b)
{
    uint8_t* p = b.data() + f.offset;
    // A text of one slot fills every byte of its field.
    if (v.type == hf::Value::Type::Text && f.kind == FieldKind::Text && f.size > 1 && !f.textSlot) {
        writeBufferText(p, f.size - 1, v.bytes);
        return;
    }
    const size_t size = static_cast<size_t>(f.size);
    // Clearing first lets each case below write only what it has: a null, a short blob or a text
    // meant for a number field leaves the remaining bytes at 0.
    std::memset(p, 0, size);
    switch (v.type) {
    case hf::Value::Type::Null:
        return;
    case hf::Value::Type::Blob:
        // Clipped to the field, so a longer blob cannot run into the next one.
        std::memcpy(p, v.bytes.data(), std::min(size, v.bytes.size()));
        return;
    case hf::Value::Type::Text:
        if (f.kind != FieldKind::Text)
            return;
        if (f.size == 1) {
            const std::string encoded = Utf8VersCp1252(v.bytes);
            p[0] = encoded.empty() ? 0 : static_cast<uint8_t>(encoded[0]);
        } else {
            // With slots, only the first one receives the text and the others stay zero. The
            // capacity is one less than the slot because of its length byte.
            writeBufferText(p, (f.textSlot ? f.textSlot : f.size) - 1, v.bytes);
        }
        return;
    case hf::Value::Type::Integer:
    case hf::Value::Type::Real: {
        // Either number type is accepted for either kind of field, because a whole real such as
        // 3.0 may be read from the store as the integer 3.
        const double d = v.type == hf::Value::Type::Integer ? static_cast<double>(v.integer) : v.real;
        if (f.kind == FieldKind::Integer && f.size >= 2) {
            // A real going to an integer field is rounded to nearest, halves away from zero: 2.5
            // gives 3.
            const auto i = static_cast<int16_t>(v.type == hf::Value::Type::Integer ? v.integer : std::lround(d));
            std::memcpy(p, &i, 2);
        } else if (f.kind == FieldKind::Real && f.real8) {
            std::memcpy(p, &d, 8);
        } else if (f.kind == FieldKind::Real && f.size >= 4) {
            const auto x = static_cast<float>(d);
            std::memcpy(p, &x, 4);
        }
        return;
    }
    }
}

// foldKey into `folded`, whose storage is kept.
void foldKeyInto(std::string_view cp1252, std::string& folded)
{
    folded.clear();
    folded.reserve(cp1252.size());
    // The folding goes byte by byte. For é, 0xE9 - 0xC0 is 41 and the table gives 'E'. A 0 in the
    // table falls through to the ligature and ß cases, which add two letters, and then to the byte
    // unchanged: "Cœur" becomes "COEUR".
    for (char c : cp1252) {
        const auto u = static_cast<uint8_t>(c);
        if (u >= 'a' && u <= 'z')
            folded += static_cast<char>(u - 'a' + 'A');
        else if (u >= 0xC0 && kFolded[u - 0xC0])
            folded += kFolded[u - 0xC0];
        else if (u == 0x8A || u == 0x9A) // Š š
            folded += 'S';
        else if (u == 0x8E || u == 0x9E) // Ž ž
            folded += 'Z';
        else if (u == 0x8C || u == 0x9C) // Œ œ
            folded += "OE";
        else if (u == 0xC6 || u == 0xE6) // Æ æ
            folded += "AE";
        else if (u == 0xDF) // ß
            folded += "SS";
        else if (u == 0x9F) // Ÿ
            folded += 'Y';
        else
            folded += c;
    }
    // Pure ASCII is the same in Windows-1252 and UTF-8, so the conversion runs only if a byte such
    // as the euro sign was left unfolded.
    bool ascii = true;
    for (char c : folded)
        ascii = ascii && static_cast<uint8_t>(c) < 0x80;
    if (!ascii)
        folded = Cp1252VersUtf8(folded);
}

} // namespace

std::string foldKey(std::string_view cp1252)
{
    std::string folded;
    foldKeyInto(cp1252, folded);
    return folded;
}

// Columns come out in the order in which packRow places values, and key columns in the order of
// packKeys. Changing one order without the other would put values under the wrong columns.
hf::TableSpec buildTableSpec(const TableLayout& t, const std::string& physical)
{
    hf::TableSpec schema;
    schema.name = physical;
    for (const FieldLayout& f : t.fields) {
        if (f.kind == FieldKind::KeyArea)
            continue;
        std::string name;
        if (!isSearchField(t, f.number, &name))
            name = f.name.empty() ? t.name + "_" + std::to_string(f.number) : f.name;
        // These choices mirror packText and packNumberInto. The declared type is the usual one
        // only: a TEXT or REAL column can still receive a blob when the bytes do not survive the
        // round trip.
        std::string type = "BLOB";
        if (f.kind == FieldKind::Text && !f.textSlot)
            type = "TEXT";
        else if (f.kind == FieldKind::Integer && f.size == 2)
            type = "INTEGER";
        else if (f.kind == FieldKind::Real && (f.size == 4 || f.real8))
            type = "REAL";
        schema.columns.push_back({name, type});
    }
    for (const SearchKey& k : t.searchKeys)
        schema.keyColumns.push_back("CLE_" + k.name);
    return schema;
}

namespace {

// Folds one key per search key, read either from a key text or from the field itself. Key texts
// are taken as they stand in the buffer, so they must be composed before the row is packed.
void packKeys(const TableLayout& t, const RecordBuffer& b, hf::Row& row)
{
    // The row's key strings are reused: a row is packed again and again.
    row.keys.resize(t.searchKeys.size());
    size_t i = 0;
    for (const SearchKey& k : t.searchKeys) {
        const uint8_t* p = nullptr;
        int capacity = 0;
        // keyText counts from 1, with 0 meaning that the key is the field itself. That field must
        // exist in the layout, as the pointer is used directly.
        if (k.keyText) {
            p = b.data() + t.keyTextOffsets[static_cast<size_t>(k.keyText - 1)];
            capacity = kKeyTextBytes - 1;
        } else {
            const FieldLayout& f = *t.field(k.field);
            p = b.data() + f.offset;
            capacity = f.size - 1;
        }
        // The length byte is capped by the capacity: in an 11-byte field, a stored length of 200
        // reads 10 characters.
        const size_t length = std::min<size_t>(p[0], static_cast<size_t>(capacity));
        foldKeyInto(std::string_view(reinterpret_cast<const char*>(p + 1), length), row.keys[i++]);
    }
}

// packText or packNumber of the field into `v`, a value of a row packed
// before: a plain text keeps the storage `v` has.
void packInto(const FieldLayout& f, std::string_view raw, hf::Value& v)
{
    if (size_t length = 0; plainText(f, raw, length)) {
        v.type = hf::Value::Type::Text;
        v.integer = 0;
        v.real = 0;
        v.bytes.assign(raw.substr(1, length));
        return;
    }
    if (f.kind == FieldKind::Text)
        v = packText(f, raw);
    else
        packNumberInto(f, raw, v);
}

} // namespace

void packRow(const TableLayout& t, const RecordBuffer& b, hf::Row& row)
{
    // Counts values, not fields: it stays put on a key area. Existing values are overwritten in
    // place and new ones added only when the row is too short.
    size_t i = 0;
    for (const FieldLayout& f : t.fields) {
        if (f.kind == FieldKind::KeyArea)
            continue;
        if (i == row.values.size())
            row.values.emplace_back();
        packInto(f, rawField(b, f), row.values[i++]);
    }
    // Drops values left over from a longer row packed here before.
    row.values.resize(i);
    packKeys(t, b, row);
}

namespace {

// Equal values: same type and same bytes (a real bit for bit, so that -0 or
// a NaN is written again rather than taken as unchanged).
bool sameValue(const hf::Value& a, const hf::Value& b)
{
    // A different type counts as a difference even for the same number, as with Integer 3 and Real
    // 3.0.
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case hf::Value::Type::Null: return true;
    case hf::Value::Type::Integer: return a.integer == b.integer;
    case hf::Value::Type::Real: return std::memcmp(&a.real, &b.real, sizeof a.real) == 0;
    case hf::Value::Type::Text:
    case hf::Value::Type::Blob: return a.bytes == b.bytes;
    }
    return false;
}

// packText or packNumber of the field gives `v`. A plain text is compared
// without packing it.
bool packsTo(const FieldLayout& f, std::string_view raw, const hf::Value& v)
{
    if (size_t length = 0; plainText(f, raw, length))
        return v.type == hf::Value::Type::Text && v.bytes == raw.substr(1, length);
    // This and the real case below repeat the rules of packNumberInto without building a value, so
    // the two must change together. Eight-byte reals, -0, NaN and infinities go on to the general
    // comparison at the end.
    if (f.kind == FieldKind::Integer && f.size == 2) {
        int16_t x;
        std::memcpy(&x, raw.data(), 2);
        return v.type == hf::Value::Type::Integer && v.integer == x;
    }
    if (f.kind == FieldKind::Real && f.size == 4 && !f.real8) {
        float x;
        std::memcpy(&x, raw.data(), 4);
        const double d = x;
        if (std::isfinite(d) && !(d == 0 && std::signbit(d)))
            return v.type == hf::Value::Type::Real && std::memcmp(&d, &v.real, sizeof d) == 0;
    }
    return sameValue(f.kind == FieldKind::Text ? packText(f, raw) : packNumber(f, raw), v);
}

} // namespace

// `held` and `row` must be separate objects: row is overwritten while held is still being
// compared, and its keys would otherwise be compared with themselves.
void packRowFrom(const TableLayout& t, const RecordBuffer& b, const hf::Row& held, hf::Row& row,
                 std::vector<bool>& changed)
{
    changed.clear();
    size_t fields = 0;
    for (const FieldLayout& f : t.fields)
        fields += f.kind != FieldKind::KeyArea;
    // A row with other counts cannot be matched position by position, so the whole record is
    // packed and no marks are given.
    if (held.values.size() != fields || held.keys.size() != t.searchKeys.size()) {
        packRow(t, b, row);
        return;
    }
    changed.reserve(fields + held.keys.size());
    // Every value is assigned over: the row's strings keep their storage.
    row.values.resize(fields);
    size_t i = 0;
    for (const FieldLayout& f : t.fields) {
        if (f.kind == FieldKind::KeyArea)
            continue;
        const std::string_view raw = rawField(b, f);
        const hf::Value& before = held.values[i];
        hf::Value& v = row.values[i++];
        const bool same = packsTo(f, raw, before);
        if (same)
            v = before;
        else
            packInto(f, raw, v);
        changed.push_back(!same);
    }
    // Keys are folded anew and compared on their own, since a changed value need not change its
    // key: "Été" and "ete" both fold to "ETE". With 5 values and 2 keys, marks 0 to 4 are the
    // values and 5 and 6 the keys.
    packKeys(t, b, row);
    for (size_t k = 0; k < row.keys.size(); ++k)
        changed.push_back(row.keys[k] != held.keys[k]);
}

hf::Value packField(const TableLayout& t, const RecordBuffer& b, int field)
{
    // The field must exist in the layout: the pointer is not checked here, unlike in valueIndex.
    const FieldLayout& f = *t.field(field);
    const std::string_view raw = rawField(b, f);
    return f.kind == FieldKind::Text ? packText(f, raw) : packNumber(f, raw);
}

// Counts the fields with a lower number that are not key areas. If field 2 of three is a key area,
// field 3 has index 1. This agrees with packRow as long as the fields lie in number order.
int valueIndex(const TableLayout& t, int field)
{
    const FieldLayout* f = t.field(field);
    if (!f || f->kind == FieldKind::KeyArea)
        return -1;
    int i = 0;
    for (const FieldLayout& g : t.fields)
        if (g.number < field && g.kind != FieldKind::KeyArea)
            ++i;
    return i;
}

std::vector<int> valueIndexes(const TableLayout& t, const std::vector<int>& fields)
{
    // Fields lie in number order (field n at n - 1): the values before each.
    std::vector<int> before(t.fields.size() + 1, 0);
    // A running count: for three fields with the second a key area, `before` is 0, 1, 1, 2, and
    // field 3 reads before[2], which is 1.
    for (size_t i = 0; i < t.fields.size(); ++i)
        before[i + 1] = before[i] + (t.fields[i].kind != FieldKind::KeyArea ? 1 : 0);
    std::vector<int> indexes;
    indexes.reserve(fields.size());
    for (const int field : fields) {
        const FieldLayout* f = t.field(field);
        // A field without a value still gets its -1, so the result stays parallel to `fields`, as
        // unpackFields needs.
        indexes.push_back(!f || f->kind == FieldKind::KeyArea ? -1 : before[static_cast<size_t>(field - 1)]);
    }
    return indexes;
}

bool fieldInKey(const TableLayout& t, int field)
{
    if (isSearchField(t, field, nullptr))
        return true;
    // Every key text of the layout counts here, whether or not a search key uses it.
    for (const std::vector<KeyComponent>& text : t.keyTexts)
        for (const KeyComponent& c : text)
            if (c.field == field)
                return true;
    return false;
}

void unpackRow(const TableLayout& t, const hf::Row& row, RecordBuffer& b)
{
    size_t i = 0;
    for (const FieldLayout& f : t.fields) {
        if (f.kind == FieldKind::KeyArea)
            continue;
        // A field beyond the end of the row keeps the bytes already in the buffer, whereas a null
        // value clears its field.
        if (i < row.values.size())
            unpackValue(f, row.values[i], b);
        ++i;
    }
}

void unpackFields(const TableLayout& t, const hf::Row& row, const std::vector<int>& fields,
                  const std::vector<int>& columns, RecordBuffer& b)
{
    // fields[k] and columns[k] go together and the shorter list ends the loop. Unknown fields, an
    // index of -1 and an index past the row are skipped, leaving the buffer as it was there.
    for (size_t k = 0; k < fields.size() && k < columns.size(); ++k) {
        const FieldLayout* f = t.field(fields[k]);
        const int i = columns[k];
        if (f && i >= 0 && static_cast<size_t>(i) < row.values.size())
            unpackValue(*f, row.values[static_cast<size_t>(i)], b);
    }
}

/*
 * Moves text between the fields of a record buffer and the texts derived from them, on the raw
 * bytes in place. TraiteEnreg reduces the operation to one choice, clear the buffer or build; a
 * build writes the key texts, then tidies CLIENT, then handles the long texts, split into pieces
 * before a write and joined after a read. What setRawText writes has one shape: a length byte, the
 * characters, zeros up to the capacity. OctetsLaissesParLecture works out from the layout which
 * bytes these steps write, so the two must change together.
 */
#include "services/tables/TraiteEnreg.h"

#include "services/BoiteMessage.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Enregistrement.h"

#include <algorithm>
#include <cstring>

namespace {

// The Windows-1252 characters of a text field (first text of the field).
std::string_view fieldChars(const RecordBuffer& buffer, const FieldLayout& f)
{
    const uint8_t* p = buffer.data() + f.offset;
    // A one-byte field has no length byte: the byte is the character itself, and zero means empty.
    // Elsewhere the length is capped to the field: a length byte of 200 in a field of 18 bytes
    // gives 17 characters.
    if (f.size == 1)
        return {reinterpret_cast<const char*>(p), *p ? size_t(1) : size_t(0)};
    const int length = std::min<int>(p[0], f.size - 1);
    return {reinterpret_cast<const char*>(p + 1), static_cast<size_t>(length)};
}

void setRawText(uint8_t* p, int capacity, std::string_view chars)
{
    const size_t n = std::min(chars.size(), static_cast<size_t>(capacity));
    // chars may lie in the bytes written: moved before the rest is cleared.
    if (n > 0)
        std::memmove(p + 1, chars.data(), n);
    // The capacity must not exceed 255, or the length no longer fits this byte. The zeros after
    // the text wipe what a longer earlier one left.
    p[0] = static_cast<uint8_t>(n);
    std::memset(p + 1 + n, 0, static_cast<size_t>(capacity) - n);
}

void setFieldChars(RecordBuffer& buffer, const FieldLayout& f, std::string_view chars)
{
    setRawText(buffer.data() + f.offset, f.size - 1, chars);
}

std::string fitted(std::string_view chars, int width)
{
    std::string s(chars.substr(0, static_cast<size_t>(width)));
    s.resize(static_cast<size_t>(width), ' ');
    return s;
}

void buildKeyTexts(RecordBuffer& buffer, const TableLayout& t)
{
    thread_local std::string key;
    // keyTexts[k] is written at keyTextOffsets[k], so the two lists must run parallel.
    for (size_t k = 0; k < t.keyTexts.size(); ++k) {
        key.clear();
        for (const KeyComponent& c : t.keyTexts[k]) {
            const FieldLayout* f = t.field(c.field);
            if (!f || f->kind != FieldKind::Text)
                continue;
            const std::string_view chars = fieldChars(buffer, *f);
            // With a width of 5, "AB" gives "AB" and three spaces, and "ABCDEFG" gives "ABCDE"; a
            // width of 0 takes the characters as they are.
            if (c.width) {
                // Cut or padded with spaces to the width.
                const size_t width = static_cast<size_t>(c.width);
                key.append(chars.substr(0, width));
                key.append(width - std::min(chars.size(), width), ' ');
            } else {
                key.append(chars);
            }
        }
        setRawText(buffer.data() + t.keyTextOffsets[k], kKeyTextBytes - 1, key);
    }
}

// Field 84 is a 17-character stamp; an out-of-range stamp is dropped.
void normaliseClient(RecordBuffer& buffer, const TableLayout& t)
{
    const FieldLayout& stamp = *t.field(84);
    const FieldLayout& f82 = *t.field(82);
    std::string value(fieldChars(buffer, stamp));
    // Compared as text, which for 17 digits is also the order of the numbers: "19991231235959001"
    // is below the lower bound and is dropped. A blank stamp skips the test, and both come out of
    // fitted() as 17 spaces.
    if (value.find_first_not_of(' ') != std::string::npos
        && (value < "20000101000000001" || value > "99991231235959001"))
        value.clear();
    setFieldChars(buffer, stamp, fitted(value, 17));
    setFieldChars(buffer, f82, fitted(fieldChars(buffer, f82), 14));
}

void splitLongTexts(RecordBuffer& buffer, const TableLayout& t)
{
    for (size_t i = 0; i < t.longTextFields.size(); ++i) {
        const uint8_t* text = buffer.data() + t.longTextOffsets[i];
        // Were a piece 100 characters long, a text of 250 would give pieces of 100, 100 and 50,
        // and the remaining pieces would be emptied.
        const std::string chars(reinterpret_cast<const char*>(text + 1), std::min<int>(text[0], kLongTextBytes - 1));
        uint8_t* pieces = buffer.data() + t.field(t.longTextFields[i])->offset;
        for (int k = 0; k < kLongTextPieces; ++k) {
            const size_t from = static_cast<size_t>(k * kLongTextPieceChars);
            const std::string_view piece = from < chars.size()
                ? std::string_view(chars).substr(from, kLongTextPieceChars)
                : std::string_view();
            setRawText(pieces + k * (kLongTextPieceChars + 1), kLongTextPieceChars, piece);
        }
    }
}

void joinLongTexts(RecordBuffer& buffer, const TableLayout& t)
{
    for (size_t i = 0; i < t.longTextFields.size(); ++i) {
        const uint8_t* pieces = buffer.data() + t.field(t.longTextFields[i])->offset;
        std::string chars;
        for (int k = 0; k < kLongTextPieces; ++k) {
            const uint8_t* p = pieces + k * (kLongTextPieceChars + 1);
            // Takes just the characters the piece's length byte counts, so a part-filled piece
            // leaves no gap in the joined text.
            chars.append(reinterpret_cast<const char*>(p + 1), std::min<int>(p[0], kLongTextPieceChars));
        }
        setRawText(buffer.data() + t.longTextOffsets[i], kLongTextBytes - 1, chars);
    }
}

} // namespace

void TraiteEnreg(const std::string& table, const std::string& operation, bool rienTrouve)
{
    // The operations named are few: the last one's normal form is kept.
    thread_local std::string derniere, op;
    if (op.empty() || operation != derniere) {
        op = normaliseTableName(operation);
        derniere = operation;
    }
    const bool write = op == "HMODIFIE" || op == "HAJOUTE";
    bool build = write || !rienTrouve;
    if (op == "HSUPPRIME")
        build = false;

    const TableLayout* t = findTableLayout(table);
    if (!t || t->hook == HookKind::None)
        return;
    RecordBuffer* buffer = recordBuffer(t->name);
    if (!build) {
        buffer->clear();
        return;
    }
    if (t->hook != HookKind::Keys)
        return;
    buildKeyTexts(*buffer, *t);
    if (t->name == "CLIENT")
        normaliseClient(*buffer, *t);
    // The direction matters: before a write the long text is the source and the pieces are
    // overwritten, after a read the reverse. Swapped, the stale side would replace the fresh one.
    if (write)
        splitLongTexts(*buffer, *t);
    else
        joinLongTexts(*buffer, *t);
}

std::vector<size_t> OctetsLaissesParLecture(const TableLayout& t)
{
    std::vector<bool> ecrit(static_cast<size_t>(t.bufferBytes), false);
    const auto marque = [&ecrit](int debut, int taille) {
        // Clipped to the buffer: a start of -2 with 5 bytes marks bytes 0 to 2.
        for (int i = std::max(debut, 0); i < debut + taille && i < static_cast<int>(ecrit.size()); ++i)
            ecrit[static_cast<size_t>(i)] = true;
    };
    // A KeyArea is not filled by unpacking; its bytes count as written just where the hook builds
    // key texts, below.
    for (const FieldLayout& f : t.fields)
        if (f.kind != FieldKind::KeyArea)
            marque(f.offset, f.size);
    if (t.hook == HookKind::Keys) {
        for (const int offset : t.keyTextOffsets)
            marque(offset, kKeyTextBytes);
        for (const int offset : t.longTextOffsets)
            marque(offset, kLongTextBytes);
    }
    std::vector<size_t> laisses;
    for (size_t i = 0; i < ecrit.size(); ++i)
        if (!ecrit[i])
            laisses.push_back(i);
    return laisses;
}

int32_t TailleEnreg(const std::string& table)
{
    const TableLayout* t = findTableLayout(table);
    if (t && t->exportBytes > 0)
        return t->exportBytes;
    MessageInformation("Impossible de déterminer la taille de : " + normaliseTableName(table));
    return 0;
}

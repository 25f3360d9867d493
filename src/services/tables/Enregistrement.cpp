/*
 * Gives typed access to the raw bytes of a table record. An accessor asks layout() for the field's
 * description, checks its kind, has element() find the slot or array item, then converts between
 * the stored form and the C++ value. Texts go through readBufferText and writeBufferText, which
 * handle the length byte and the encoding. Setters change the field's own bytes and nothing else,
 * so key texts and long texts held elsewhere in the buffer do not follow them.
 */
#include "services/tables/Enregistrement.h"

#include "platform/text/Encodage.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <utility>

namespace {

// Element `index` (from 1) of `width` bytes within a field; null if outside.
const uint8_t* element(const uint8_t* base, const FieldLayout& f, int width, int index)
{
    // The whole element must fit: with 4-byte elements in a 12-byte field, index 3 starts at byte
    // 8 and index 4 gives null. Callers check the kind first, since a key area's offset is -1.
    if (index < 1 || index * width > f.size)
        return nullptr;
    return base + f.offset + (index - 1) * width;
}

} // namespace

std::string readBufferText(const uint8_t* bytes, int capacity)
{
    // A length byte larger than the capacity is cut to it, so the read stays within the field.
    const int length = std::min<int>(bytes[0], capacity);
    return Cp1252VersUtf8(std::string_view(reinterpret_cast<const char*>(bytes + 1), static_cast<size_t>(length)));
}

void writeBufferText(uint8_t* bytes, int capacity, std::string_view utf8)
{
    // One Windows-1252 byte per character: cutting the bytes cuts characters.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // The text may lie in the bytes written: moved before the rest is cleared.
        const size_t n = std::min(utf8.size(), static_cast<size_t>(std::max(capacity, 0)));
        std::memmove(bytes + 1, utf8.data(), n);
        bytes[0] = static_cast<uint8_t>(n);
        // Clears the rest of the slot: "AB" with capacity 4 is stored as 2, 'A', 'B', 0, 0.
        std::memset(bytes + 1 + n, 0, static_cast<size_t>(std::max(capacity, 0)) - n);
        return;
    }
    std::string encoded = Utf8VersCp1252(utf8);
    // The cut comes after conversion, so accents count once: "étés" is 6 bytes in UTF-8 but 4
    // here, and capacity 3 keeps "été".
    if (static_cast<int>(encoded.size()) > capacity)
        encoded.resize(static_cast<size_t>(capacity));
    std::memset(bytes, 0, static_cast<size_t>(capacity) + 1);
    bytes[0] = static_cast<uint8_t>(encoded.size());
    std::memcpy(bytes + 1, encoded.data(), encoded.size());
}

RecordBuffer::RecordBuffer(const char* table, std::size_t bytes)
    : table_(table)
    , bytes_(bytes, 0)
{
}

const TableLayout& RecordBuffer::layout() const
{
    // The layout is looked up on first use and then kept, so constructing a global buffer does not
    // need the catalogue. The assertion ties the buffer's size to the layout whose offsets index
    // it.
    if (!layout_) {
        layout_ = findTableLayout(table_);
        assert(layout_ && layout_->bufferBytes == static_cast<int>(bytes_.size()));
    }
    return *layout_;
}

std::span<uint8_t> RecordBuffer::fieldBytes(int field)
{
    const std::span<const uint8_t> c = std::as_const(*this).fieldBytes(field);
    return {const_cast<uint8_t*>(c.data()), c.size()};
}

std::span<const uint8_t> RecordBuffer::fieldBytes(int field) const
{
    const FieldLayout* f = layout().field(field);
    if (!f)
        return {};
    // A key area has no offset of its own; its rank among the key areas picks its key text. If
    // fields 4 and 9 are the key areas, field 9 counts one before it and gets the second text.
    if (f->kind == FieldKind::KeyArea) {
        int k = 0;
        for (const FieldLayout& g : layout().fields)
            if (g.kind == FieldKind::KeyArea && g.number < field)
                ++k;
        return {bytes_.data() + layout().keyTextOffsets[static_cast<size_t>(k)], kKeyTextBytes};
    }
    return {bytes_.data() + f->offset, static_cast<size_t>(f->size)};
}

// Comparing the buffer with itself shifted by one byte proves every byte equals its neighbour;
// with the first byte zero, all are zero.
void RecordBuffer::clear()
{
    // A buffer already clear (a missing table read again) is only read.
    if (!bytes_.empty() && bytes_[0] == 0 && std::memcmp(bytes_.data(), bytes_.data() + 1, bytes_.size() - 1) == 0)
        return;
    std::fill(bytes_.begin(), bytes_.end(), 0);
}

void RecordBuffer::restore(const std::vector<uint8_t>& saved)
{
    // A copy of another size is ignored, because the layout's offsets hold for this size alone.
    if (saved.size() == bytes_.size())
        bytes_ = saved;
}

std::string RecordBuffer::text(int field, int slot) const
{
    const FieldLayout* f = layout().field(field);
    if (!f || f->kind != FieldKind::Text)
        return {};
    // One byte leaves no room for a length, so it is the character itself, zero meaning empty; the
    // slot is not used.
    if (f->size == 1) {
        const uint8_t code = bytes_[static_cast<size_t>(f->offset)];
        return code ? Cp1252VersUtf8(std::string(1, static_cast<char>(code))) : std::string();
    }
    const int width = f->textSlot ? f->textSlot : f->size;
    // With 31-byte slots in a 62-byte field, slot 2 starts 31 bytes in and holds up to 30
    // characters; slot 3 reads as empty.
    const uint8_t* p = element(bytes_.data(), *f, width, slot);
    return p ? readBufferText(p, width - 1) : std::string();
}

void RecordBuffer::setText(int field, std::string_view value, int slot)
{
    const FieldLayout* f = layout().field(field);
    if (!f || f->kind != FieldKind::Text)
        return;
    if (f->size == 1) {
        const std::string encoded = Utf8VersCp1252(value);
        // Keeps the first character; an empty value stores zero, which text() reads back as empty.
        bytes_[static_cast<size_t>(f->offset)] = encoded.empty() ? 0 : static_cast<uint8_t>(encoded[0]);
        return;
    }
    const int width = f->textSlot ? f->textSlot : f->size;
    if (const uint8_t* p = element(bytes_.data(), *f, width, slot))
        writeBufferText(const_cast<uint8_t*>(p), width - 1, value);
}

int16_t RecordBuffer::integer(int field, int index) const
{
    const FieldLayout* f = layout().field(field);
    if (!f || f->kind != FieldKind::Integer)
        return 0;
    const uint8_t* p = element(bytes_.data(), *f, 2, index);
    // The cast to 16 bits restores the sign: bytes FE FF make 65534, returned as -2.
    return p ? static_cast<int16_t>(p[0] | (p[1] << 8)) : 0;
}

void RecordBuffer::setInteger(int field, int16_t value, int index)
{
    const FieldLayout* f = layout().field(field);
    if (!f || f->kind != FieldKind::Integer)
        return;
    if (uint8_t* p = const_cast<uint8_t*>(element(bytes_.data(), *f, 2, index))) {
        const auto u = static_cast<uint16_t>(value);
        p[0] = static_cast<uint8_t>(u & 0xFF);
        p[1] = static_cast<uint8_t>(u >> 8);
    }
}

// Reals are stored little-endian, as on the original platform; this code
// runs on little-endian machines only.
static_assert(std::endian::native == std::endian::little);

double RecordBuffer::real(int field, int index) const
{
    const FieldLayout* f = layout().field(field);
    if (!f || f->kind != FieldKind::Real)
        return 0;
    if (f->real8) {
        if (index != 1)
            return 0;
        double v;
        // Copied rather than read through a pointer, as the offset need not be aligned for a
        // double.
        std::memcpy(&v, bytes_.data() + f->offset, 8);
        return v;
    }
    const uint8_t* p = element(bytes_.data(), *f, 4, index);
    if (!p)
        return 0;
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

void RecordBuffer::setReal(int field, double value, int index)
{
    const FieldLayout* f = layout().field(field);
    if (!f || f->kind != FieldKind::Real)
        return;
    if (f->real8) {
        if (index == 1)
            std::memcpy(bytes_.data() + f->offset, &value, 8);
        return;
    }
    if (uint8_t* p = const_cast<uint8_t*>(element(bytes_.data(), *f, 4, index))) {
        // Narrowed to float32, so a value such as 0.1 reads back slightly different.
        const float v = static_cast<float>(value);
        std::memcpy(p, &v, 4);
    }
}

std::string RecordBuffer::keyText(int n) const
{
    const TableLayout& t = layout();
    if (n < 1 || n > static_cast<int>(t.keyTextOffsets.size()))
        return {};
    // Returns the text as stored: after a setText on one of its component fields, it stays old
    // until the record hook runs again.
    return readBufferText(bytes_.data() + t.keyTextOffsets[static_cast<size_t>(n - 1)], kKeyTextBytes - 1);
}

std::string RecordBuffer::longText(int n) const
{
    const TableLayout& t = layout();
    if (n < 1 || n > static_cast<int>(t.longTextOffsets.size()))
        return {};
    return readBufferText(bytes_.data() + t.longTextOffsets[static_cast<size_t>(n - 1)], kLongTextBytes - 1);
}

void RecordBuffer::setLongText(std::string_view value, int n)
{
    const TableLayout& t = layout();
    if (n < 1 || n > static_cast<int>(t.longTextOffsets.size()))
        return;
    // Fills the long text's own 256 bytes; the fields holding its pieces are not touched here.
    writeBufferText(bytes_.data() + t.longTextOffsets[static_cast<size_t>(n - 1)], kLongTextBytes - 1, value);
}

std::string drapeauConventionNonTraitee(const RecordBuffer& ccn)
{
    const std::span<const uint8_t> bloc = ccn.fieldBytes(ccn::OptionsConvention);
    // Bytes 3 and 4 hold the flag, so a block under 5 bytes reads as empty, and the setter below
    // leaves it unchanged.
    if (bloc.size() < kOctetDrapeauConventionNonTraitee + 2u)
        return {};
    return readBufferText(bloc.data() + kOctetDrapeauConventionNonTraitee, 1);
}

void setDrapeauConventionNonTraitee(RecordBuffer& ccn, std::string_view drapeau)
{
    const std::span<uint8_t> bloc = ccn.fieldBytes(ccn::OptionsConvention);
    if (bloc.size() >= kOctetDrapeauConventionNonTraitee + 2u)
        writeBufferText(bloc.data() + kOctetDrapeauConventionNonTraitee, 1, drapeau);
}

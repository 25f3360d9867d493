#pragma once

#include "services/tables/ListeTampons.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TableLayout;

// The record buffer of one described table: the exact bytes the table engine
// stores and reads back, with typed access by field number (from 1).
//
// Texts are UTF-8 in memory and Windows-1252 in the buffer: a text field of N
// bytes holds a length byte and at most N - 1 characters, cut by characters on
// write; the bytes after the text are written as zeros. A 1-byte text field
// holds one character code. Array indexes and text slots count from 1.
// Accessors given a field of another kind, or out of range, read 0 or an empty
// text and write nothing.
class RecordBuffer {
public:
    RecordBuffer(const char* table, std::size_t bytes);
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;

    const char* tableName() const { return table_; }
    const TableLayout& layout() const;

    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    // The described bytes of a field (a key area gives its key text).
    std::span<uint8_t> fieldBytes(int field);
    std::span<const uint8_t> fieldBytes(int field) const;
    void clear();

    // Kind "1". `slot` picks one text of a field that holds several.
    std::string text(int field, int slot = 1) const;
    void setText(int field, std::string_view value, int slot = 1);
    // Kind "2".
    int16_t integer(int field, int index = 1) const;
    void setInteger(int field, int16_t value, int index = 1);
    // Kind "4" (float32 elements; the one 8-byte real as a whole).
    double real(int field, int index = 1) const;
    void setReal(int field, double value, int index = 1);

    // Composite key text n (from 1), as the record hook built it.
    std::string keyText(int n) const;
    // Long text n (from 1) of ACTION, INTERFA, REQUETES, RDV.
    std::string longText(int n = 1) const;
    void setLongText(std::string_view value, int n = 1);

    // A copy of the whole buffer, for a routine that reads a table another
    // routine is walking.
    std::vector<uint8_t> save() const { return bytes_; }
    void restore(const std::vector<uint8_t>& saved);

private:
    const char* table_;
    std::vector<uint8_t> bytes_;
    mutable const TableLayout* layout_ = nullptr;
};

// The buffer of a table by name (compared after normaliseTableName); null if
// the table is not described.
RecordBuffer* recordBuffer(std::string_view table);

// Text helpers on raw buffer bytes: `bytes` starts at a length byte and spans
// `capacity` + 1 bytes.
std::string readBufferText(const uint8_t* bytes, int capacity);
void writeBufferText(uint8_t* bytes, int capacity, std::string_view utf8);

// CCN OptionsConvention (services/tables/Champs.h) is a block of 1-character
// texts read by the IFC computations; the one whose length byte is byte 3 of
// the block flags an agreement that cannot be processed automatically ("O" or
// "N"). Every reader and writer of the flag goes through these.
inline constexpr int kOctetDrapeauConventionNonTraitee = 3;
std::string drapeauConventionNonTraitee(const RecordBuffer& ccn);
void setDrapeauConventionNonTraitee(RecordBuffer& ccn, std::string_view drapeau);

// One global record buffer per described table, in description order.
#define IFC_TAMPON(NOM, OCTETS) extern RecordBuffer NOM;
IFC_TAMPONS(IFC_TAMPON)
#undef IFC_TAMPON

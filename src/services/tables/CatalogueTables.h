#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Layouts of the 103 described tables: fields, key areas, key texts, long
// texts and where each lies in the table's record buffer. Built once from the
// field lists of CatalogueDonnees.cpp.

enum class FieldKind : char {
    Text = '1', // length byte and at most size - 1 Windows-1252 characters
    Integer = '2', // little-endian int16 array
    Real = '4', // little-endian float32 array (one float64 where real8)
    KeyArea = 'k', // composite key area, described with kind "4"
};

struct FieldLayout {
    int number = 0; // from 1, in description order
    FieldKind kind = FieldKind::Text;
    int size = 0; // described bytes
    int describedOffset = 0; // running sum of the described sizes
    int offset = -1; // offset in the record buffer; -1 for a key area
    int textSlot = 0; // bytes per text when the field holds several texts
    bool real8 = false; // one 8-byte real
    std::string name; // its name in Champs.def, empty when unnamed
};

// A key-text component: field `field` cut or blank-filled to `width`
// characters; width 0 keeps the field as it stands.
struct KeyComponent {
    int field = 0;
    int width = 0;
};

enum class HookKind {
    None, // the record hook ignores the table
    ClearOnly, // cleared on failed reads and deletes, nothing built
    Keys, // key texts (and long texts) built, cleared as above
};

// A search key name and what it orders on: key text n (from 1) or field n.
struct SearchKey {
    std::string name;
    int keyText = 0;
    int field = 0;
};

struct TableLayout {
    std::string name;
    int32_t recordSizePassed = 0;
    std::vector<FieldLayout> fields; // key areas included
    std::vector<int32_t> fieldSizes; // as described
    std::string kinds; // one kind character per field ("1", "2", "4")
    int describedBytes = 0;
    int keyAreas = 0;
    HookKind hook = HookKind::None;
    std::vector<std::vector<KeyComponent>> keyTexts;
    int reservedOffset = -1; // -1 without key areas
    std::vector<int> keyTextOffsets; // 65 bytes each
    std::vector<int> longTextFields; // pieces field of each long text
    std::vector<int> longTextOffsets; // 256 bytes each
    int bufferBytes = 0;
    int32_t exportBytes = 0; // 0: unknown to TailleEnreg
    std::vector<SearchKey> searchKeys;

    // Figures written beside the field list, kept to check the layout.
    struct Stated {
        int recordSizePassed, fieldCount, describedBytes, keyAreas, bufferBytes, exportBytes;
    } stated{};

    // Read on every access to a buffer's field: written here to be inlined.
    const FieldLayout* field(int number) const
    {
        if (number < 1 || number > static_cast<int>(fields.size()))
            return nullptr;
        return &fields[static_cast<size_t>(number - 1)];
    }
    const SearchKey* searchKey(std::string_view name) const; // name upper-cased
};

constexpr int kKeyTextBytes = 65; // length byte and 64 characters
constexpr int kLongTextBytes = 256; // length byte and 255 characters
constexpr int kLongTextPieces = 5;
constexpr int kLongTextPieceChars = 51;

// The 103 tables in description order.
const std::vector<TableLayout>& catalogueTables();

// The table of that name, compared after normaliseTableName; null if unknown.
const TableLayout* findTableLayout(std::string_view name);

// Blanks and NULs removed, accents removed, upper case: the form under which
// the record hook and the read-only filter compare table names.
std::string normaliseTableName(std::string_view name);

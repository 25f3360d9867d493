/*
 * Turns the compact text descriptions of the tables in kRawTables into TableLayout objects, and
 * finds them by name. On first use, catalogueTables builds each layout, then gives its fields the
 * names listed in Champs.def; the result lives until the program ends, so pointers to layouts can
 * be kept. findTableLayout works on that same list through two maps and a small per-thread memory.
 * The descriptions are parsed with hardly a check, so a malformed entry gives a wrong layout
 * rather than an error.
 */
#include "services/tables/CatalogueTables.h"

#include "services/Conversions.h"
#include "services/tables/CatalogueTables_p.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace {

struct NamedField {
    const char* table;
    const char* name;
    int number;
};

// Champs.def is expanded with CHAMP making one row and INDICE making nothing; both macros are then
// undefined so that the list can be included elsewhere with other meanings.
constexpr NamedField kNamedFields[] = {
#define CHAMP(table, nom, numero) {#table, #nom, numero},
#define INDICE(table, nom, indice)
#include "services/tables/Champs.def"
#undef CHAMP
#undef INDICE
};

// The parts are views into `text`, which must outlive them. An empty text gives no part, but a
// separator at the end gives a last empty one: "a,b," makes three.
std::vector<std::string_view> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> parts;
    if (text.empty())
        return parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + separator.size();
    }
}

// Reads a decimal number at `pos`, moving past it; -1 when there is none.
int readNumber(std::string_view text, size_t& pos)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    // `pos` stays put on failure, so the caller goes on reading from the same character.
    if (ec != std::errc())
        return -1;
    pos = static_cast<size_t>(end - text.data());
    return value;
}

// Moves `pos` only when the expected text is there, which lets callers that ignore the result
// treat a separator as optional.
bool skip(std::string_view text, size_t& pos, std::string_view expected)
{
    if (text.substr(pos, expected.size()) != expected)
        return false;
    pos += expected.size();
    return true;
}

FieldKind kindOf(char letter)
{
    switch (letter) {
    case 'w': return FieldKind::Integer;
    case 'r': return FieldKind::Real;
    case 'k': return FieldKind::KeyArea;
    default: return FieldKind::Text;
    }
}

// "12 r4(72)" or "6–11 t2(60) ×6".
void parseFieldItem(std::string_view item, std::vector<FieldLayout>& fields)
{
    // "6–11 t2(60) ×6" gives fields 6 to 11, texts of 2 bytes at offsets 60, 62 and so on up to
    // 70; the "×6" is not read, since the range already gives the count.
    size_t pos = 0;
    const int first = readNumber(item, pos);
    int last = first;
    if (skip(item, pos, "–"))
        last = readNumber(item, pos);
    skip(item, pos, " ");
    const FieldKind kind = kindOf(item[pos++]);
    const int size = readNumber(item, pos);
    skip(item, pos, "(");
    const int offset = readNumber(item, pos);
    assert(first > 0 && last >= first && size > 0 && offset >= 0);
    for (int n = first; n <= last; ++n) {
        FieldLayout f;
        f.number = n;
        f.kind = kind;
        f.size = size;
        f.describedOffset = offset + (n - first) * size;
        fields.push_back(f);
    }
}

TableLayout build(const RawTable& raw)
{
    TableLayout t;
    t.name = raw.name;
    // The figures stated by the description are kept apart from those computed below, so the two
    // can be compared.
    t.stated = {raw.recordSizePassed, raw.fieldCount, raw.describedBytes, raw.keyAreas,
                raw.bufferBytes, raw.exportBytes};
    t.recordSizePassed = raw.recordSizePassed;
    for (std::string_view item : split(raw.fields, " · "))
        parseFieldItem(item, t.fields);

    // A note is a field number and a value: "5=r8" marks field 5 as an eight-byte real, while
    // "5=40" sets its text slot to 40.
    for (std::string_view note : split(raw.fieldNotes, ",")) {
        size_t pos = 0;
        const int n = readNumber(note, pos);
        skip(note, pos, "=");
        for (FieldLayout& f : t.fields) {
            if (f.number != n)
                continue;
            if (note.substr(pos) == "r8")
                f.real8 = true;
            else
                f.textSlot = readNumber(note, pos);
        }
    }

    // This pass must be complete before the memory pass, which needs the final number of key areas
    // to size the block of key texts.
    int described = 0;
    for (const FieldLayout& f : t.fields) {
        t.fieldSizes.push_back(f.size);
        t.kinds += f.kind == FieldKind::KeyArea ? '4' : static_cast<char>(f.kind);
        described += f.size;
        if (f.kind == FieldKind::KeyArea)
            ++t.keyAreas;
    }
    t.describedBytes = described;

    // Memory: fields up to the first key area at their described offsets, then
    // the reserved byte and the key texts, then the remaining fields, then
    // the long texts.
    int cursor = 0;
    for (FieldLayout& f : t.fields) {
        if (f.kind == FieldKind::KeyArea) {
            // The first key area places the whole block: with 4 bytes before it and two key areas,
            // the reserved byte is at 4, the key texts start at 5 and 5 + kKeyTextBytes, and the
            // next field follows the second.
            if (t.reservedOffset < 0) {
                t.reservedOffset = cursor;
                for (int k = 0; k < t.keyAreas; ++k)
                    t.keyTextOffsets.push_back(cursor + 1 + k * kKeyTextBytes);
                cursor += 1 + t.keyAreas * kKeyTextBytes;
            }
            // A key area takes no room of its own in memory, so `offset` is not set for it.
            continue;
        }
        f.offset = cursor;
        cursor += f.size;
    }
    // Each long text gets its own zone after all the fields. The slot set here replaces one given
    // by a field note, so this must come after the notes.
    for (std::string_view n : split(raw.longTextFields, ",")) {
        size_t pos = 0;
        t.longTextFields.push_back(readNumber(n, pos));
        for (FieldLayout& f : t.fields)
            if (f.number == t.longTextFields.back())
                f.textSlot = kLongTextPieceChars + 1;
        t.longTextOffsets.push_back(cursor);
        cursor += kLongTextBytes;
    }
    t.bufferBytes = cursor;
    // The export stops just after the reserved byte, leaving out the key texts and what follows; a
    // table without key areas exports all its described bytes.
    t.exportBytes = t.reservedOffset >= 0 ? t.reservedOffset + 1 : described;
    if (raw.exportBytes == 0)
        t.exportBytes = 0; // a table the export does not know

    const std::string_view keys = raw.keyTexts;
    // "-" means no hook and an empty text a hook that only clears. Otherwise "3:8 + 4; 5"
    // describes two key texts, the first made of field 3 with width 8 and field 4 with the default
    // width.
    if (keys == "-") {
        t.hook = HookKind::None;
    } else if (keys.empty()) {
        t.hook = HookKind::ClearOnly;
    } else {
        t.hook = HookKind::Keys;
        for (std::string_view recipe : split(keys, "; ")) {
            std::vector<KeyComponent> components;
            for (std::string_view c : split(recipe, " + ")) {
                size_t pos = 0;
                KeyComponent k;
                k.field = readNumber(c, pos);
                if (skip(c, pos, ":"))
                    k.width = readNumber(c, pos);
                components.push_back(k);
            }
            t.keyTexts.push_back(std::move(components));
        }
    }

    // In "NOM=k2" the letter k points to key text 2; another letter makes the number a field. The
    // `eq + 2` steps over the sign and the letter, so both must be present.
    for (std::string_view entry : split(raw.searchKeys, ",")) {
        const size_t eq = entry.find('=');
        SearchKey s;
        s.name = std::string(entry.substr(0, eq));
        size_t pos = eq + 2;
        const int n = readNumber(entry, pos);
        (entry[eq + 1] == 'k' ? s.keyText : s.field) = n;
        t.searchKeys.push_back(std::move(s));
    }
    return t;
}

} // namespace

const SearchKey* TableLayout::searchKey(std::string_view name) const
{
    // Upper-case letters, digits and underscores: the name as normalised.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; })) {
        for (const SearchKey& k : searchKeys)
            if (k.name == name)
                return &k;
        // Normalising would return this same name, so a miss here is final.
        return nullptr;
    }
    const std::string wanted = normaliseTableName(name);
    for (const SearchKey& k : searchKeys)
        if (k.name == wanted)
            return &k;
    return nullptr;
}

const std::vector<TableLayout>& catalogueTables()
{
    // A local static is built once, even when several threads make the first call together.
    static const std::vector<TableLayout> tables = [] {
        std::vector<TableLayout> all;
        all.reserve(std::size(kRawTables));
        for (const RawTable& raw : kRawTables)
            all.push_back(build(raw));
        // Names are attached by position, so fields must be numbered from 1 without gaps. The
        // first name given to a field stays, and an entry with an unknown table or a number out of
        // range is passed over.
        for (const NamedField& named : kNamedFields) {
            const std::string table = normaliseTableName(named.table);
            for (TableLayout& t : all)
                if (t.name == table && named.number >= 1 && named.number <= static_cast<int>(t.fields.size())) {
                    FieldLayout& f = t.fields[static_cast<size_t>(named.number - 1)];
                    if (f.name.empty())
                        f.name = named.name;
                }
        }
        return all;
    }();
    return tables;
}

std::string normaliseTableName(std::string_view name)
{
    // Already upper-case letters, digits and underscores: nothing to change.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }))
        return std::string(name);
    // Blanks and null characters are dropped wherever they stand, so a name read from a padded
    // buffer still matches; an empty name has already been returned as it is.
    std::string kept;
    kept.reserve(name.size());
    for (char c : name)
        if (c != ' ' && c != '\0')
            kept += c;
    return MajusculeSansAccent(kept);
}

const TableLayout* findTableLayout(std::string_view name)
{
    static const std::unordered_map<std::string, const TableLayout*> byName = [] {
        std::unordered_map<std::string, const TableLayout*> map;
        // The pointers stay valid because the vector is static and no longer changes. If two
        // layouts share a name, the first is kept.
        for (const TableLayout& t : catalogueTables())
            map.emplace(t.name, &t);
        return map;
    }();
    // A name written as the catalogue writes it is found without normalising.
    static const std::unordered_map<std::string, const TableLayout*> asWritten = [] {
        std::unordered_map<std::string, const TableLayout*> map;
        for (const auto& [nom, t] : byName)
            if (normaliseTableName(nom) == nom)
                map.emplace(nom, t);
        return map;
    }();
    // The names asked last: the same few tables are asked again and again.
    struct Trouve {
        std::string nom;
        const TableLayout* table = nullptr;
    };
    // Each thread has its own eight entries, so no lock is needed; `prochain` goes round them and
    // overwrites the oldest.
    thread_local std::array<Trouve, 8> derniers;
    thread_local size_t prochain = 0;
    for (const Trouve& d : derniers)
        if (d.table && d.nom == name)
            return d.table;
    const TableLayout* table = nullptr;
    if (const auto it = asWritten.find(std::string(name)); it != asWritten.end())
        table = it->second;
    else if (const auto n = byName.find(normaliseTableName(name)); n != byName.end())
        table = n->second;
    // The spelling asked for is stored, so a lower-case name is normalised once and then found
    // directly while it stays among the eight. Unknown names are not stored and go through both
    // maps each time.
    if (table)
        derniers[prochain++ % derniers.size()] = {std::string(name), table};
    return table;
}

/*
 * Checks the table catalogue against itself: sizes, offsets, key widths and field names are worked
 * out again from the field lists and compared with the figures stated beside them. The first test
 * walks all the tables, the next two pin down name lookup and buffer offsets on chosen tables, and
 * the last expands the list of field names and holds each entry against its layout. Nothing is
 * written to a record, so the tests can run in any order.
 */
#include "services/tables/CatalogueTables.h"
#include "services/tables/Enregistrement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

namespace {

// Every figure written beside a field list must follow from the fields.
TEST(CatalogueTables, LayoutsAgreeWithTheirStatedFigures)
{
    const std::vector<TableLayout>& tables = catalogueTables();
    ASSERT_EQ(tables.size(), 103u);
    std::set<std::string> names;
    int handled = 0;
    for (const TableLayout& t : tables) {
        SCOPED_TRACE(t.name);
        names.insert(t.name);
        int sum = 0;
        for (size_t i = 0; i < t.fields.size(); ++i) {
            const FieldLayout& f = t.fields[i];
            EXPECT_EQ(f.number, static_cast<int>(i) + 1);
            // Sum of the sizes of the fields before this one, starting at 0. It is not the place
            // in the buffer, which `offset` gives.
            EXPECT_EQ(f.describedOffset, sum) << "field " << f.number;
            sum += f.size;
            // Zero means the field is not split into several texts, and must not reach the modulo.
            if (f.textSlot) {
                EXPECT_EQ(f.size % f.textSlot, 0) << "field " << f.number;
            }
        }
        EXPECT_EQ(static_cast<int>(t.fields.size()), t.stated.fieldCount);
        EXPECT_EQ(sum, t.stated.describedBytes);
        EXPECT_EQ(t.describedBytes, sum);
        EXPECT_EQ(t.keyAreas, t.stated.keyAreas);
        const int fieldCount = static_cast<int>(t.fields.size());
        // Integer division: a table of 20 fields adds 2 bytes, not 2.5. Each key area then takes
        // one byte off.
        EXPECT_EQ(sum + fieldCount / 8 - t.keyAreas, t.stated.recordSizePassed);
        EXPECT_EQ(t.bufferBytes, t.stated.bufferBytes);
        EXPECT_EQ(t.exportBytes, t.stated.exportBytes);
        EXPECT_EQ(t.kinds.size(), t.fields.size());
        EXPECT_EQ(t.fieldSizes.size(), t.fields.size());
        ASSERT_NE(recordBuffer(t.name), nullptr);
        EXPECT_EQ(static_cast<int>(recordBuffer(t.name)->size()), t.bufferBytes);

        if (t.hook != HookKind::None)
            ++handled;
        if (t.hook == HookKind::Keys) {
            // One key text for each key area, matched by position.
            EXPECT_EQ(static_cast<int>(t.keyTexts.size()), t.keyAreas);
            for (size_t k = 0; k < t.keyTexts.size(); ++k) {
                int width = 0;
                for (const KeyComponent& c : t.keyTexts[k]) {
                    const FieldLayout* f = t.field(c.field);
                    ASSERT_NE(f, nullptr);
                    EXPECT_EQ(f->kind, FieldKind::Text) << "key " << k + 1;
                    // The one component allowed to be narrower than its field; k counts from 0, so
                    // this is the second key.
                    const bool shortened = t.name == "DOSENT" && k == 1 && c.field == 3;
                    if (c.width && !shortened) {
                        EXPECT_EQ(c.width, f->size - 1) << "key " << k + 1 << " field " << c.field;
                    }
                    // Width 0 stands for the whole field, less its length byte: a 31-byte field
                    // gives 30 characters.
                    width += c.width ? c.width : f->size - 1;
                }
                // The key area holds the key text and two bytes more.
                const FieldLayout* area = nullptr;
                // Finds key area number k among the other fields. `seen` moves on only at a key
                // area, since the kind is tested first.
                int seen = 0;
                for (const FieldLayout& f : t.fields)
                    if (f.kind == FieldKind::KeyArea && seen++ == static_cast<int>(k))
                        area = &f;
                ASSERT_NE(area, nullptr);
                // CHARSOC's key takes its fields as they stand; DOSENT's second
                // key area is sized for the whole name although the key keeps 20.
                if (t.name != "CHARSOC" && !(t.name == "DOSENT" && k == 1)) {
                    // A key text of 17 characters, for example, needs an area of 19 bytes.
                    EXPECT_EQ(width, area->size - 2) << "key " << k + 1;
                }
            }
        }
        // The loop variable is a field number, despite its name.
        for (int pieces : t.longTextFields) {
            ASSERT_NE(t.field(pieces), nullptr);
            EXPECT_EQ(t.field(pieces)->size, kLongTextPieces * (kLongTextPieceChars + 1));
        }
        for (const SearchKey& s : t.searchKeys) {
            // A search key rests either on a key text, numbered from 1, or, when that number is 0,
            // on a single text field.
            if (s.keyText) {
                EXPECT_LE(s.keyText, t.keyAreas) << s.name;
            } else {
                ASSERT_TRUE(t.field(s.field) && t.field(s.field)->kind == FieldKind::Text) << s.name;
            }
        }
    }
    // As many distinct names as tables: no name appears twice.
    EXPECT_EQ(names.size(), 103u);
    EXPECT_EQ(handled, 83);
    EXPECT_EQ(tables.front().name, "CAISSRET");
    EXPECT_EQ(tables.back().name, "TARIF");
}

TEST(CatalogueTables, FindsTablesWhateverTheirSpelling)
{
    using namespace std::string_literals;
    // The `s` suffix keeps the NUL inside the last string; as a plain literal it would end there
    // and repeat an ordinary spelling.
    for (const std::string& spelling : {"clisoc"s, "CLIsoc"s, " CLI SOC "s, "CLISOC\0"s}) {
        SCOPED_TRACE(spelling);
        const TableLayout* t = findTableLayout(spelling);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, "CLISOC");
    }
    // Accents are dropped as well as case.
    EXPECT_EQ(findTableLayout("soci\xC3\xA9t\xC3\xA9")->name, "SOCIETE");
    EXPECT_EQ(findTableLayout("CCN_U"), nullptr);
    // Same address, not equal content: the lookup by name and the global are one buffer.
    EXPECT_EQ(recordBuffer("charsoc"), &CHARSOC);
}

TEST(CatalogueTables, PlacesFieldsAfterTheKeyTextsWhereTheKeyAreaStandsAmongThem)
{
    const TableLayout& t = VALMOBIL.layout();
    EXPECT_EQ(t.reservedOffset, 1385);
    EXPECT_EQ(t.keyTextOffsets.front(), 1386);
    EXPECT_EQ(t.field(54)->offset, 1185);
    // Fields 56 and 66, after the key area, are both expected 47 bytes further on; field 54,
    // before it, has no such shift.
    EXPECT_EQ(t.field(56)->offset, 1404 + 47);
    EXPECT_EQ(t.field(66)->offset, 2353 + 47);
    const TableLayout& rdv = RDV.layout();
    EXPECT_EQ(rdv.longTextOffsets, (std::vector<int>{627, 883}));
    // Not in ascending order: field 6 is listed before field 5.
    EXPECT_EQ(rdv.longTextFields, (std::vector<int>{6, 5}));
}

// The list of names must name real fields, each once, with names that can be
// SQL columns beside the record number, the key columns and the unnamed
// fields' "<TABLE>_<n>".
TEST(CatalogueTables, NamedFieldsAreRealFieldsNamedOnce)
{
    struct Named {
        std::string table, name;
        int number;
    };
    // Each CHAMP line of the list becomes one entry, its table and name turned into strings;
    // INDICE expands to nothing, so those lines disappear.
    const std::vector<Named> list = {
#define CHAMP(table, nom, numero) {#table, #nom, numero},
#define INDICE(table, nom, indice)
#include "services/tables/Champs.def"
#undef CHAMP
#undef INDICE
    };
    ASSERT_FALSE(list.empty());
    // Both maps live across the whole loop, so a repeated number or name is caught however far
    // apart the two entries stand.
    std::map<std::string, std::set<int>> numbers;
    std::map<std::string, std::set<std::string>> upperNames;
    for (const Named& n : list) {
        SCOPED_TRACE(n.table + "::" + n.name);
        const TableLayout* t = findTableLayout(n.table);
        ASSERT_NE(t, nullptr);
        // The lookup takes any spelling, so the lower-case form used in the list is checked
        // separately.
        EXPECT_EQ(n.table, [&] { std::string lower; for (char c : t->name) lower += static_cast<char>(std::tolower(c)); return lower; }());
        const FieldLayout* f = t->field(n.number);
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->kind, FieldKind::KeyArea);
        EXPECT_TRUE(numbers[t->name].insert(n.number).second) << "field " << n.number << " named twice";
        std::string upper;
        for (char c : n.name)
            upper += static_cast<char>(std::toupper(c));
        // SQLite compares column names without regard to case, so "Nom" and "NOM" in one table
        // would collide.
        EXPECT_TRUE(upperNames[t->name].insert(upper).second) << "two names differ only by case";
        EXPECT_NE(upper, "NUMENR");
        EXPECT_NE(upper.rfind("CLE_", 0), 0u);
        EXPECT_NE(upper.rfind(t->name + "_", 0), 0u);
        EXPECT_EQ(f->name, n.name);
        for (const SearchKey& k : t->searchKeys) {
            // The column of a search field bears the key's name, so the field must share it and no
            // other field may take it. Keys made from a key text have field 0 and are passed over.
            if (k.field == n.number) {
                EXPECT_EQ(n.name, k.name) << "a search field takes its key's name";
            } else if (k.field) {
                EXPECT_NE(upper, k.name) << "the column of search field " << k.field;
            }
        }
    }
    EXPECT_EQ(CLISOC.layout().field(62)->name, "DateNaiss");
    // A field absent from the list keeps an empty name.
    EXPECT_EQ(CLISOC.layout().field(9)->name, "");
}

} // namespace

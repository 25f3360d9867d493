#pragma once

#include "platform/hf/TableStore.h"

#include <string>
#include <string_view>
#include <vector>

struct TableLayout;
class RecordBuffer;

// The boundary between record buffers and stored rows.

// A key text folded for ordering: letters upper-cased, accents removed
// (Windows-1252 in, UTF-8 out), so keys compare case- and accent-insensitively.
std::string foldKey(std::string_view cp1252);

// The SQL table of a layout under a physical name: one column per described
// field (named after the search key it carries, else by its name in
// Champs.def, else TABLE_n: files of earlier versions used TABLE_n for every
// field but the search fields, the store renames them), and one
// indexed column "CLE_" + key name per search key.
platform::hf::TableSpec buildTableSpec(const TableLayout& layout, const std::string& physical);

// Buffer to row and back, byte-exact: a text that would not come back as the
// same bytes is stored as a blob, like arrays and non-finite reals.
void packRow(const TableLayout& layout, const RecordBuffer& buffer, platform::hf::Row& row);
// The same row for a change of the record whose stored row is `held`: each
// field that packs to held's value takes it (a plain ASCII text is compared
// without being packed). `changed` marks the values that differ from held's,
// then the keys; empty, with the row packed as packRow does, when held is not
// a row of this layout.
void packRowFrom(const TableLayout& layout, const RecordBuffer& buffer, const platform::hf::Row& held,
                 platform::hf::Row& row, std::vector<bool>& changed);
// Fills the described fields only; key texts and long texts are the hook's.
void unpackRow(const TableLayout& layout, const platform::hf::Row& row, RecordBuffer& buffer);
// The fields `fields` only (described fields, not key areas), as unpackRow
// fills them; `columns` holds their valueIndex.
void unpackFields(const TableLayout& layout, const platform::hf::Row& row, const std::vector<int>& fields,
                  const std::vector<int>& columns, RecordBuffer& buffer);
// One field as packRow packs it, and its place among the row's values (-1 for
// a key area or a field the layout does not have).
platform::hf::Value packField(const TableLayout& layout, const RecordBuffer& buffer, int field);
int valueIndex(const TableLayout& layout, int field);
// valueIndex of each of `fields`, in one pass over the layout.
std::vector<int> valueIndexes(const TableLayout& layout, const std::vector<int>& fields);
// True when a key column of the row follows from the field (a search key on
// it, or a key text it is part of).
bool fieldInKey(const TableLayout& layout, int field);

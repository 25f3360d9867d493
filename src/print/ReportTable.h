#pragma once

#include "print/TextesCompacts.h"

#include <cstdint>
#include <string>
#include <vector>

class TTableau;

// The standard table of the reports, defined as a value and drawn in one go
// through the table model:
//
//   title      "THG/" row, the band above the headings
//   heading    "TMG/" rows, the column headings
//   bands      "TBG" and "TBAN6", the two rows that end the heading
//   row        body rows, shaded "G94"/"G90" by the parity of their rank, or
//              plain "L1" under the 2015 styles
//   closing    "EFH/", "FHG/", "FMG/" (the totals) and "FBG/", the last one
//              drawing the table
//
// Columns are written as the table model reads them, "WIDTHS/ALIGNMENTS"
// ("40,20,20/g,d,d"). Each row starts from its default texts (one blank a
// cell unless said otherwise), then its cells are written from the first.
// Any other row goes in as written with `line`.
class ReportTable {
public:
    using Cells = std::vector<std::string>;

    // `placement` as TTableau::PlacementTableau (3: centred).
    explicit ReportTable(int placement = 3)
        : placement_(placement)
    {
    }

    ReportTable& title(const std::string& columns, Cells cells = {" "});
    ReportTable& heading(const std::string& columns, Cells cells = {});
    // A heading row drawn only under the 2015 styles (their headings take
    // one more row).
    ReportTable& heading2015(const std::string& columns);
    // The band rows; `texts` are their default texts ("A\B", or one for
    // every cell).
    ReportTable& bands(const std::string& texts = " ");
    // A body row of rank `rank`: shaded by its parity, plain "L1" under the
    // 2015 styles.
    ReportTable& row(int rank, const std::string& columns, Cells cells);
    // A body row shaded by the parity of `rank` under every style set.
    ReportTable& shadedRow(int rank, const std::string& columns, Cells cells);
    // The last row, when the table draws it first on a page, shows `text`
    // in its first cell: the name a block's first row carries, repeated
    // where the block goes on over a page.
    ReportTable& firstCellOnNewPage(const std::string& text);
    // The four closing rows on `columns`, the totals in the third; its own
    // columns when `totalColumns` is given.
    ReportTable& closing(const std::string& columns, Cells totals = {}, const std::string& totalColumns = {});
    // A row as written: its definition, its cells, its default texts.
    ReportTable& line(const std::string& definition, Cells cells = {}, const std::string& texts = " ");
    // The row added last goes on the page of the next one (a sub-heading
    // with the rows it heads).
    ReportTable& keepWithNext();
    // The row added last, a closing row, is the note of the body rows with a
    // cell starting with `mark`: printed on the pages that hold them only
    // (TTableau::Renvoi).
    ReportTable& noteOf(const std::string& mark);
    // `mm` written under the table that reads its totals: kept on the page
    // of its closing rows (TTableau::HauteurApres).
    ReportTable& followedBy(float mm);

    // Starts a new table in `tableau` and defines every row in turn; the
    // table draws on its final row.
    void draw(TTableau& tableau) const;

private:
    // A long table holds its rows at the size of their cells: the
    // definitions and default texts the rows repeat are kept once.
    struct Line {
        enum class Kind { Always,
                          Only2015,
                          Body };
        Kind kind = Kind::Always;
        uint32_t definition = 0; // in words_; for a body row, its columns (the style is chosen when drawn)
        uint32_t texts = 0; // in words_
        int rank = 0; // body rows
        int32_t pageTop = -1; // in words_; -1: none
        bool withNext = false; // on the page of the next row
        int32_t noteOf = -1; // in words_: the mark this row is the note of; -1: none
        TextesCompacts cells;
    };
    void add(Line::Kind kind, const std::string& definition, const std::string& texts, const Cells& cells, int rank);
    uint32_t word(const std::string& text);

    int placement_;
    float apres_ = 0;
    std::vector<Line> lines_;
    std::vector<std::string> words_;
};

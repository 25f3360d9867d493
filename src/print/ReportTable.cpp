/*
 * Collects a report table as a list of row records, then replays them into the table model in one
 * pass. Builder methods append rows through add, which stores definitions and default texts as
 * indexes into words_ and packs the cells beside them. Calls that qualify a row act on the one
 * added last, so they must directly follow it. The style flag is read in draw, so rows are
 * recorded the same way under either style.
 */
#include "print/ReportTable.h"

#include "print/ReportFrame.h"
#include "print/TTableau.h"
#include "services/ContexteDossier.h"

#include <algorithm>
#include <utility>

ReportTable& ReportTable::title(const std::string& columns, Cells cells)
{
    return line("THG/" + columns, std::move(cells));
}

ReportTable& ReportTable::heading(const std::string& columns, Cells cells)
{
    return line("TMG/" + columns, std::move(cells));
}

ReportTable& ReportTable::heading2015(const std::string& columns)
{
    add(Line::Kind::Only2015, "TMG/" + columns, " ", {}, 0);
    return *this;
}

ReportTable& ReportTable::bands(const std::string& texts)
{
    line("TBG", {}, texts);
    return line("TBAN6", {}, texts);
}

ReportTable& ReportTable::row(int rank, const std::string& columns, Cells cells)
{
    add(Line::Kind::Body, columns, " ", cells, rank);
    return *this;
}

ReportTable& ReportTable::shadedRow(int rank, const std::string& columns, Cells cells)
{
    return line(ReportFrame::bodyRow(rank) + columns, std::move(cells));
}

ReportTable& ReportTable::firstCellOnNewPage(const std::string& text)
{
    // A table without rows has nothing to mark, so the call is ignored; keepWithNext and noteOf do
    // the same.
    if (!lines_.empty())
        lines_.back().pageTop = static_cast<int32_t>(word(text));
    return *this;
}

ReportTable& ReportTable::closing(const std::string& columns, Cells totals, const std::string& totalColumns)
{
    line("EFH/" + columns);
    line("FHG/" + columns);
    line("FMG/" + (totalColumns.empty() ? columns : totalColumns), std::move(totals));
    return line("FBG/" + columns);
}

ReportTable& ReportTable::line(const std::string& definition, Cells cells, const std::string& texts)
{
    add(Line::Kind::Always, definition, texts, cells, 0);
    return *this;
}

ReportTable& ReportTable::keepWithNext()
{
    if (!lines_.empty())
        lines_.back().withNext = true;
    return *this;
}

ReportTable& ReportTable::noteOf(const std::string& mark)
{
    if (!lines_.empty())
        lines_.back().noteOf = static_cast<int32_t>(word(mark));
    return *this;
}

ReportTable& ReportTable::followedBy(float mm)
{
    apres_ = mm;
    return *this;
}

void ReportTable::add(Line::Kind kind, const std::string& definition, const std::string& texts, const Cells& cells,
                      int rank)
{
    Line l;
    l.kind = kind;
    l.definition = word(definition);
    l.texts = word(texts);
    l.rank = rank;
    // Totals each cell's length plus two bytes, to reserve the packed buffer once before the cells
    // are appended.
    size_t octets = 0;
    for (const std::string& c : cells)
        octets += c.size() + 2;
    l.cells.reserve(octets);
    for (const std::string& c : cells)
        l.cells.ajoute(c);
    lines_.push_back(std::move(l));
}

uint32_t ReportTable::word(const std::string& text)
{
    // Compares only the last four stored texts, which keeps the cost per row constant in a long
    // table. With "40,60/g,d" at 0 and " " at 1, a second identical row finds k = 2 and k = 1 and
    // reuses indexes 0 and 1. A text further back is simply stored again; earlier indexes stay
    // valid because nothing is ever removed.
    for (size_t k = 1; k <= std::min<size_t>(words_.size(), 4); ++k)
        if (words_[words_.size() - k] == text)
            return static_cast<uint32_t>(words_.size() - k);
    words_.push_back(text);
    return static_cast<uint32_t>(words_.size() - 1);
}

void ReportTable::draw(TTableau& tableau) const
{
    tableau.NouveauTableau();
    tableau.PlacementTableau = placement_;
    tableau.HauteurApres = apres_;
    const bool style2015 = StyleImpression2015;
    for (const Line& l : lines_) {
        if (l.kind == Line::Kind::Only2015 && !style2015)
            continue;
        const std::string& definition = words_[l.definition];
        if (l.kind == Line::Kind::Body)
            tableau.DefinitColonnes((style2015 ? std::string("L1/") : ReportFrame::bodyRow(l.rank)) + definition,
                                    words_[l.texts]);
        else
            tableau.DefinitColonnes(definition, words_[l.texts]);
        // Cells are numbered from 1 and written after the row's definition; a row with fewer cells
        // than columns keeps its default texts in the rest.
        int c = 0;
        for (TextesCompacts::Lecteur cells(l.cells); !cells.fini();)
            tableau.EcritCellule(++c, cells.suivant());
        // Index 0 is a valid word, so absence is marked by -1 and the test is on the sign.
        if (l.pageTop >= 0)
            tableau.TexteEnHautDePage(1, words_[l.pageTop]);
        if (l.withNext)
            tableau.GardeAvecSuivante();
        if (l.noteOf >= 0)
            tableau.Renvoi(words_[l.noteOf]);
    }
}

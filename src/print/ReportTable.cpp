#include "print/ReportTable.h"

#include "print/ReportFrame.h"
#include "print/TTableau.h"
#include "services/ContexteDossier.h"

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
    lines_.push_back({Line::Kind::Only2015, "TMG/" + columns, " ", {}, 0});
    return *this;
}

ReportTable& ReportTable::bands(const std::string& texts)
{
    line("TBG", {}, texts);
    return line("TBAN6", {}, texts);
}

ReportTable& ReportTable::row(int rank, const std::string& columns, Cells cells)
{
    lines_.push_back({Line::Kind::Body, columns, " ", std::move(cells), rank});
    return *this;
}

ReportTable& ReportTable::shadedRow(int rank, const std::string& columns, Cells cells)
{
    return line(ReportFrame::bodyRow(rank) + columns, std::move(cells));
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
    lines_.push_back({Line::Kind::Always, definition, texts, std::move(cells), 0});
    return *this;
}

void ReportTable::draw(TTableau& tableau) const
{
    tableau.NouveauTableau();
    tableau.PlacementTableau = placement_;
    const bool style2015 = StyleImpression2015;
    for (const Line& l : lines_) {
        if (l.kind == Line::Kind::Only2015 && !style2015)
            continue;
        if (l.kind == Line::Kind::Body)
            tableau.DefinitColonnes((style2015 ? std::string("L1/") : ReportFrame::bodyRow(l.rank)) + l.definition,
                                    l.texts);
        else
            tableau.DefinitColonnes(l.definition, l.texts);
        for (size_t c = 0; c < l.cells.size(); ++c)
            tableau.EcritCellule(static_cast<int>(c) + 1, l.cells[c]);
    }
}

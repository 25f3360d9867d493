/*
 * Prints one table that sets each named person's end-of-career indemnity beside the long-service
 * medals, with the combined liability in the last column. The single chapter opens the page and
 * leaves the content to ecritRecapitulatif, which works on the document and printer it is given
 * rather than on the report's own. Rows and totals are both read from the stored variables;
 * nothing is added up here.
 */
#include "reports/audit/TIMPIFCPMED.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "reports/audit/PhraseCategories.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"

#include <array>
#include <string>
#include <utility>

namespace {

const std::string kLargeurs = "40,20,20,20,20,20,20"; // 160 mm
const std::string kEntete = kLargeurs + "/c,c,c,c,c,c,c";
const std::string kCorps = kLargeurs + "/g,d,d,d,d,d,d";

// Three heading rows read downwards: the second column gives "Indemnité de", "fin de", "carrière".
// The empty cells keep seven per row, to match kLargeurs.
constexpr std::array<std::array<const char*, 7>, 3> kTitres = {{
    {" ", "Indemnité de", "Médaille", "Médaille de", "Médaille d'or", "Médaille de", "Total du"},
    {"Nom", "fin de", "d'argent", "vermeil", "", "grand or", "passif (IFC +"},
    {"", "carrière", "", "", "", "", "Médailles)"},
}};

} // namespace

ReportFrame::Settings TIMPIFCPMED::settings()
{
    Settings s;
    s.title = "Récapitulatif du passif (IFC + Médailles)";
    s.defaultSelection = Selection20;
    s.dividerTitle = " Récapitulatif du passif (IFC + Médailles)";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreRecapitulatifPassif(); }).listedAs("Récapitulatif");
    return s;
}

void TIMPIFCPMED::ChapitreRecapitulatifPassif()
{
    Tsimpression impression(*this);
    // The section as its divider names it, short enough for the band of a
    // portrait page in a word processor, over the chapter's name as the
    // divider lists it; the company is named in the footer.
    openChapter(impression, "Passif (IFC + Médailles);Récapitulatif;ORANGE", "Récapitulatif", 240, true, 2);
    // The last argument leaves out the extra heading row that ecritRecapitulatif can add.
    ecritRecapitulatif(*this, impression, false);
    newPageFlag = true;
}

// The caller opens the chapter beforehand and decides on the page break afterwards; this method
// only writes the content and leaves six lines below it.
void TIMPIFCPMED::ecritRecapitulatif(Timp_rtf_document& document, Tsimpression& impression, bool ligneVide2015)
{
    impression.AppliqueStyle("TEXTE2");
    document.SautLignes(3);
    impression.EcritTexte(PhraseCategories(
        "Récapitulatif du passif (IFC + Médailles) au ", "EMEDRECAPIFCDATESIMULE", "EMEDRECAPIFCQUALITE"));
    document.SautLignes(3);

    ReportTable table;
    const auto titres = [](size_t l) { return ReportTable::Cells(kTitres[l].begin(), kTitres[l].end()); };
    table.title(kEntete, titres(0)).heading(kEntete, titres(1)).heading(kEntete, titres(2));
    if (ligneVide2015)
        table.heading2015(kEntete);
    table.bands();

    // Lines without a name are left out; the shading counts printed lines.
    const int nombre = ChaineEnEntier(LitVariable("EMEDRECAPIFCI_Passif"));
    int imprimees = 0;
    for (int i = 1; i <= nombre; ++i) {
        const std::string ligne = rowNumber(i, 4);
        // The cleaned name serves for this test only; the cell below prints the name as stored.
        if (NettoieChaine(LitVariable("EMEDRECAPIFCCOL1" + ligne), 3).empty())
            continue;
        ReportTable::Cells cellules;
        cellules.push_back(LitVariable("EMEDRECAPIFCCOL1" + ligne));
        for (int c = 2; c <= 7; ++c)
            cellules.push_back(ChiffresImprimes(LitVariable("EMEDRECAPIFCCOL" + std::to_string(c) + ligne)));
        table.row(imprimees++, kCorps, std::move(cellules));
    }

    ReportTable::Cells total = {" "};
    // Totals 1 to 6 go under columns 2 to 7, after a blank cell under the names. They are read as
    // stored, so a line left out above does not change them.
    for (int j = 1; j <= 6; ++j)
        total.push_back(ChiffresImprimes(LitVariable("EMEDRECAPIFCTOTAL" + rowNumber(j, 4))));
    table.closing(kCorps, std::move(total)).draw(impression);
    document.SautLignes(6);
}

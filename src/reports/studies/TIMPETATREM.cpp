/*
 * Prints a manager's remuneration statement as a single chapter, either plain or as a simulation.
 * settings() reads the type and registers the chapter, which then draws the main characteristics,
 * the contributions with their totals, and four fixed explanatory paragraphs. The simulation()
 * answer selects the titles and drops one line of the first table; the contributions table is
 * built the same way in both cases. Amounts and totals are read ready-made from the dictionary,
 * with nothing added up here.
 */
#include "reports/studies/TIMPETATREM.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <iterator>
#include <string>
#include <utility>

namespace {

const char* const kTitre = "État de rémunération";
const char* const kTitreSimulation = "État de rémunération (Simulation TNS)";
const char* const kLigneFixe = "(L)(G90)(T9)()(RTF_NOIR)/";

// Adjacent literals join into one paragraph, and only the commas separate the four. Losing one
// would silently merge two paragraphs.
const char* const kParagraphes[] = {
    "Les cotisations sociales du gérant majoritaire sont calculées à partir de la rémunération déclarée au titre "
    "de l'IR, à laquelle on ajoute les dividendes perçus qui excèdent 10 % du capital social + CCA.",
    "Par défaut, les cotisations sociales personnelles ne sont pas soustraites puisque réglées directement par "
    "l'entreprise.",
    "On rajoute donc au revenu imposable les cotisations des régimes facultatifs de retraite et de prévoyance (par "
    "ex. Madelin).",
    "Pour obtenir l'assiette de calcul de la CSG et de la CRDS, on rajoute à la précédente les cotisations "
    "obligatoires et les abondements dont a bénéficié le gérant au titre du PEE et du PERCO.",
};

void caracteristiques(Tsimpression& impression, bool simulation)
{
    const std::string c = "70,10,70/g,c,d";
    ReportTable table;
    table.title(c, {" ", " ", " "}).heading(c, {"Les caractéristiques principales", "", ""}).bands();
    // The simulation leaves out the social regime, so its table is one line shorter.
    if (!simulation)
        table.line(kLigneFixe + c, {"Régime social", " ", LitVariable("regime")});
    // Four lines are drawn whatever the dictionary holds; label and value share the same row
    // number under "Val1" and "Val2".
    for (int i = 1; i <= 4; ++i)
        table.line(kLigneFixe + c, {LitVariable("Val1" + rowNumber(i)), " ", LitVariable("Val2" + rowNumber(i))});
    table.closing(c, {"", "", ""}).draw(impression);
}

void cotisations(Tsimpression& impression)
{
    const std::string entete = "70,20,20,20,20/c,c,c,c,c";
    ReportTable table;
    table.title(entete).heading(entete, {"Libellé", "Base", "Taux", "Montant", "Facultatif"}).bands();

    // The body keeps the heading's widths, 150 in total. The totals further down use 130 and 20:
    // their label spans the first four columns (70+20+20+20) and their amount falls under the
    // fifth.
    const std::string corps = "70,20,20,20,20/g,d,d,d,d";
    const int lignes = PartieEntiere(LitVariable("ETRMNB1"));
    for (int r = 1; r <= lignes; ++r) {
        ReportTable::Cells cellules;
        for (int c = 1; c <= 5; ++c)
            cellules.push_back(LitVariable("ETRMCOL" + std::to_string(c) + rowNumber(r)));
        table.shadedRow(r, corps, std::move(cellules));
    }

    // The totals follow the last line, where both preparations write them
    // (row 1 when there is no line); four rows of their own columns.
    const std::string t = rowNumber(lignes > 0 ? lignes + 1 : 1);
    // Two rows without cells separate the contributions from the totals.
    table.line("EFH/" + corps).line("FHG/" + corps);
    const std::string totaux = "130,20/g,d";
    const std::pair<const char*, const char*> lignesTotaux[] = {
        {"Total cotisations obligatoires avant prélèvements sociaux", "ETRMCOL6"},
        {"Total cotisations obligatoires après prélèvements sociaux", "ETRMCOL4"},
        {"Total des cotisations Facultatives", "ETRMCOL5"},
        {"Cumul des cotisations", "ETRMCOL7"},
    };
    // The row number matters, since ETRMCOL4 and ETRMCOL5 are also body columns. With 12
    // contributions, rows 1 to 12 hold their amounts and row 13 the totals. The names are listed
    // in printing order, which is not that of their digits.
    for (const auto& [libelle, nom] : lignesTotaux)
        table.line("FMG/" + totaux, {libelle, LitVariable(nom + t)});
    table.line("FBG/" + totaux).draw(impression);
}

} // namespace

ReportFrame::Settings TIMPETATREM::settings()
{
    // Stored before simulation() is first called in this function, a few lines down.
    TypeEtat = LitVariable("TYPE");
    Settings s;
    s.title = "Impression état de rémunération";
    s.dividerTitle = std::string(" ") + (simulation() ? kTitreSimulation : kTitre);
    s.dividerLine = " ";
    s.chapters.emplace_back(4, 0, [this] { ChapitreEtatRemuneration(); }).listedAs("  ");
    return s;
}

void TIMPETATREM::ChapitreEtatRemuneration()
{
    Tsimpression impression(*this);
    // The title has three parts separated by semicolons. The simulation fills the middle one from
    // REULIGNE3; the plain statement leaves it blank.
    if (simulation())
        openChapter(impression, std::string(kTitreSimulation) + " ;" + LitVariable("REULIGNE3") + " ;ORANGE",
                    kTitreSimulation);
    else
        openChapter(impression, std::string(kTitre) + " ; ;ORANGE", kTitre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    caracteristiques(impression, simulation());
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    cotisations(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    for (size_t p = 0; p < std::size(kParagraphes); ++p) {
        impression.EcritTexte(kParagraphes[p]);
        // The line change goes between paragraphs only, three times for four, so none follows the
        // last.
        if (p + 1 < std::size(kParagraphes))
            LigneSuivante();
    }
    newPageFlag = true;
}

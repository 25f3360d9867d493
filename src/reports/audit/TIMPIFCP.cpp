#include "reports/audit/TIMPIFCP.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "reports/audit/PagesPaysage.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"

#include <array>
#include <string>
#include <utility>

namespace {

const std::string kLargeurs = "45,20,20,20,20,20,25,20,20,20,20"; // 250 mm: landscape only
const std::string kLargeurTotale = "250"; // a note across the table
const std::string kEntete = kLargeurs + "/c,c,c,c,c,c,c,c,c,c,c";
const std::string kCorps = kLargeurs + "/g,d,d,d,d,d,d,d,d,d,d";

constexpr std::array<const char*, 11> kTitres1
    = {"Salarié", "Nbre", "Salaire", "Indemnité", "Charges", "Correct°", "Correct°", "Correct°", "VAP", "Corr.",
       "indemn."};
constexpr std::array<const char*, 11> kTitres2
    = {" ", "mois", "au terme", "", "sociales", "mortalité", "turn-over", "actu. fin.", "", "ancien.", "corrigée"};

bool sommee(int c)
{
    return c == 4 || c == 5 || c == 9 || c == 11;
}

} // namespace

ReportFrame::Settings TIMPIFCP::settings()
{
    Settings s;
    s.title = "IFC";
    s.dividerTitle = " IFC";
    s.dividerLine = LitVariable("NOMSOCIETE");
    Chapter& c = s.chapters.emplace_back(4, 1, [this] { ChapitreIFC(); }).listedAs(LitVariable("IFCPLG2") + " ");
    c.orientationAfter = 0;
    return s;
}

void TIMPIFCP::ChapitreIFC()
{
    Tsimpression impression(*this);
    const std::string titre = LitVariable("IFCPLG2");
    openChapter(impression, "IFC ; " + titre + ";ORANGE", titre, kBasPagePaysageMm, true);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("IFCPLG3"));
    SautLignes(4);

    ReportTable table;
    table.title(kEntete);
    for (const auto* titres : {&kTitres1, &kTitres2})
        table.heading(kEntete, ReportTable::Cells(titres->begin(), titres->end()));
    table.heading(kEntete).bands();

    // Summed in double, rounded once when printed: a single-precision sum
    // would lose units past 16 777 216.
    std::array<double, 12> totaux{};
    bool minimumLegal = false, ligneRouge = false;
    const int nombre = ChaineEnEntier(LitVariable("IFCPNB1")); // the lines plus one
    for (int i = 1; i < nombre; ++i) {
        const std::string ligne = rowNumber(i);
        const bool rouge = SupprimeEspaces(LitVariable("IFCPLCOUL" + ligne)) == "O";
        ligneRouge = ligneRouge || rouge;
        ReportTable::Cells cellules;
        for (int c = 1; c <= 11; ++c) {
            std::string texte = LitVariable("IFCPLCOL" + std::to_string(c) + ligne);
            if (sommee(c))
                totaux[static_cast<size_t>(c)] += ChaineEnReel(texte);
            if (SupprimeEspaces(texte).rfind('*', 0) == 0)
                minimumLegal = true;
            if (c > 1)
                texte = c == 2 ? MoisImprimes(texte) : ChiffresImprimes(texte);
            cellules.push_back(std::move(texte));
        }
        table.line((rouge ? "(L)(B0)(TC#RTF_ROUGE#9)()(RTF_NOIR)/" : "L1/") + kCorps, std::move(cellules));
    }

    ReportTable::Cells total(11, " ");
    for (int c : {4, 5, 9, 11})
        total[static_cast<size_t>(c - 1)] = ChiffresImprimes(ReelEnChaine(1, 0, totaux[static_cast<size_t>(c)]));
    // The legal minimum's note under the rows of each page that holds its
    // mark, the red lines' note under the table.
    table.line("EFH/" + kCorps).line("FHG/" + kCorps).line("FMG/" + kCorps, std::move(total));
    if (minimumLegal)
        table.line("(A)(G100)(T9)()/" + kLargeurTotale + "/g", {"(*) Le minimum légal est plus favorable."}).noteOf("*");
    table.line("FBG/" + kCorps).draw(impression);

    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();
    LigneSuivante();
    if (ligneRouge)
        impression.EcritTexte("Une ligne rouge indique que les calculs ont été effectués sur la base d'une indemnité "
                              "de licenciement.",
                              18, {}, 1);
    SautLignes(3);
    newPageFlag = true;
}

#include "reports/audit/TIMPMORT.h"

#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>

namespace {

const std::string kLargeurs = "15,25,15,25,15,25"; // 120 mm
const std::string kEntete = "TMG/" + kLargeurs + "/c,c,c,c,c,c";

} // namespace

ReportFrame::Settings TIMPMORT::settings()
{
    Settings s;
    s.title = "Table de mortalité";
    s.dividerTitle = " Table de mortalité " + LitVariable("MORTSEXE");
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreTableMortalite(); });
    return s;
}

void TIMPMORT::ChapitreTableMortalite()
{
    Tsimpression impression(*this);
    const std::string titre = "Table de mortalité " + LitVariable("MORTSEXE");
    openChapter(impression, titre + ";  ;ORANGE", titre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("MORTLG1"));
    SautLignes(4);

    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes("THG/" + kLargeurs + "/c,c,c,c,c,c", " ");
    impression.EcritCellule(1, " ");
    impression.DefinitColonnes(kEntete, " ");
    for (int c = 1; c <= 6; ++c)
        impression.EcritCellule(c, c % 2 ? "" : "Nombre");
    impression.DefinitColonnes(kEntete, " ");
    for (int c = 1; c <= 6; ++c)
        impression.EcritCellule(c, c % 2 ? "Age" : "de vivants");
    impression.DefinitColonnes("TBG", " ");
    impression.DefinitColonnes("TBAN6", " ");

    // The count is one more than the last line.
    const std::string corps = kLargeurs + "/c,d,c,d,c,d";
    const int lignes = ChaineEnEntier(LitVariable("MORTNB1")) - 1;
    for (int r = 1; r <= lignes; ++r) {
        impression.DefinitColonnes(bodyRow(r) + corps, " ");
        for (int c = 1; c <= 6; ++c)
            impression.EcritCellule(c, LitVariable("MORTCOL" + std::to_string(c) + rowNumber(r)));
    }
    for (const char* ligne : {"EFH/", "FHG/", "FMG/", "FBG/"})
        impression.DefinitColonnes(ligne + corps, " ");

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}

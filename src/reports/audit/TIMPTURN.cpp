#include "reports/audit/TIMPTURN.h"

#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>

namespace {

const std::string kLargeurs = "25,20,20,20,20,20,20"; // 145 mm

std::string cellule(int colonne, int ligne)
{
    return LitVariable("TUOVCOL" + std::to_string(colonne) + rowNumber(ligne));
}

} // namespace

ReportFrame::Settings TIMPTURN::settings()
{
    Settings s;
    s.title = "Pourcentages de Turn-over";
    s.dividerTitle = " Pourcentages de Turn-over";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreTurnOver(); });
    return s;
}

void TIMPTURN::ChapitreTurnOver()
{
    Tsimpression impression(*this);
    openChapter(impression, "Pourcentages de Turn-over;  ;ORANGE", "Pourcentages de Turn-over ");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("TUOVLG2"));
    SautLignes(2);

    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes("THG/" + kLargeurs + "/c,c,c,c,c,c,c", " ");
    impression.EcritCellule(1, " ");
    impression.DefinitColonnes("TMG/145/c", " ");
    impression.EcritCellule(1, cellule(1, 1));
    impression.DefinitColonnes("TMG/" + kLargeurs + "/c,c,c,c,c,c,c", " ");
    for (int c = 1; c <= 7; ++c)
        impression.EcritCellule(c, cellule(c, 2));
    impression.DefinitColonnes("TBG", " \\ \\ ");
    impression.DefinitColonnes("TBAN6", " \\ \\ ");

    // Lines 1 and 2 are the headers; the body runs from line 3 to the last.
    const std::string corps = kLargeurs + "/g,d,d,d,d,d,d";
    const int derniere = ChaineEnEntier(LitVariable("TUOVNB1"));
    for (int r = 3; r <= derniere; ++r) {
        impression.DefinitColonnes(bodyRow(r) + corps, " ");
        for (int c = 1; c <= 7; ++c)
            impression.EcritCellule(c, cellule(c, r));
    }
    for (const char* ligne : {"EFH/", "FHG/", "FMG/", "FBG/"})
        impression.DefinitColonnes(ligne + corps, " ");

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    newPageFlag = true;
}

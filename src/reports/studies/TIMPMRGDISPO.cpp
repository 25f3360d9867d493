#include "reports/studies/TIMPMRGDISPO.h"

#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <array>
#include <string>

namespace {

const char* const kTitre = "Anciennes marges disponibles";
const char* const kLigneFixe = "(L)(G90)(T9)()(RTF_NOIR)/";
const char* const kLigneFixe94 = "(L)(G94)(T9)()(RTF_NOIR)/";

std::string colonne(int c, int r)
{
    return LitVariable("MRGDLG3COL" + std::to_string(c) + rowNumber(r, 4));
}

// Cells 1, 2 and 4 of a body or totals row (3 and 5 stay blank).
void cellules(Tsimpression& impression, int r)
{
    impression.EcritCellule(1, colonne(1, r));
    impression.EcritCellule(2, colonne(2, r));
    impression.EcritCellule(4, colonne(3, r));
}

void tableauMarges(Tsimpression& impression)
{
    const std::string entete = "50,30,30/c,c,c";
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes("THG/" + entete, " ");
    impression.EcritCellule(1, " ");
    impression.DefinitColonnes("TMG/" + entete, " ");
    for (int c = 1; c <= 3; ++c)
        impression.EcritCellule(c, colonne(c, 1));
    impression.DefinitColonnes("TMG/50,60/c,c", " ");
    for (int c = 1; c <= 2; ++c)
        impression.EcritCellule(c, colonne(c, 2));
    impression.DefinitColonnes("TMG/" + entete, " ");
    for (int c = 1; c <= 3; ++c)
        impression.EcritCellule(c, colonne(c, 3));
    if (StyleImpression2015)
        impression.DefinitColonnes("TMG/" + entete, " ");
    impression.DefinitColonnes("TBG", " \\ \\ ");
    impression.DefinitColonnes("TBAN6", " \\ \\ ");

    const std::string corps = "50,20,10,20,10/g,d,c,d,c";
    const int nombre = ChaineEnEntier(LitVariable("MRGDLG3NB"));
    for (int r = 4; r <= nombre + 1; ++r) {
        // Row 4, the first, is shaded G90.
        impression.DefinitColonnes((StyleImpression2015 ? std::string("L1/") : ReportFrame::bodyRow(r)) + corps, " ");
        cellules(impression, r);
    }
    impression.DefinitColonnes("EFH/" + corps, " ");
    impression.DefinitColonnes("FHG/" + corps, " ");
    impression.DefinitColonnes("FMG/" + corps, " ");
    cellules(impression, nombre + 2);
    impression.DefinitColonnes("FBG/" + corps, " ");
}

// Tax and social sides of provident alone and of provident with retirement;
// the same rows under both style sets.
void tableauFiscalSocial(Tsimpression& impression)
{
    const std::string entete = "50,20,20,20,20,20,20/c,c,c,c,c,c,c";
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes("THG/" + entete, " ");
    impression.EcritCellule(1, " ");
    impression.DefinitColonnes("TMG/50,60,60/c,c,c", " ");
    impression.EcritCellule(1, "");
    impression.EcritCellule(2, "Aspect Fiscal");
    impression.EcritCellule(3, "Aspect Social");
    for (const auto& titres : {std::array<const char*, 7>{"", "Limites", "Charges", "", "Limites", "Charges", ""},
                               std::array<const char*, 7>{"Libellé", "légales", "globales", "disponible", "légales",
                                                          "patronales", "disponible"}}) {
        impression.DefinitColonnes("TMG/" + entete, " ");
        for (int c = 1; c <= 7; ++c)
            impression.EcritCellule(c, titres[static_cast<size_t>(c - 1)]);
    }
    impression.DefinitColonnes("TBG", " \\ \\ ");
    impression.DefinitColonnes("TBAN6", " \\ \\ ");

    const std::string corps = "50,20,20,20,20,20,20/g,d,d,d,d,d,d";
    // Limit, charges and margin of the tax side (k) then of the social side (k + 1).
    auto montants = [&](int k) {
        int cellule = 2;
        for (int cote : {k, k + 1})
            for (int c = 1; c <= 3; ++c)
                impression.EcritCellule(cellule++, LitVariable("MRGDLG32COL" + std::to_string(c) + std::to_string(cote)));
    };
    impression.DefinitColonnes(kLigneFixe + corps, " ");
    impression.EcritCellule(1, "Prévoyance seule");
    montants(1);
    impression.DefinitColonnes(kLigneFixe + corps, " ");
    impression.DefinitColonnes(kLigneFixe94 + corps, " ");
    impression.EcritCellule(1, "Prévoyance plus retraite");
    montants(3);
    impression.DefinitColonnes(kLigneFixe94 + corps, " ");
    impression.EcritCellule(1, "ou retraite seule");
    for (const char* ligne : {"EFH/", "FHG/", "FMG/", "FBG/"})
        impression.DefinitColonnes(ligne + corps, " ");
}

} // namespace

ReportFrame::Settings TIMPMRGDISPO::settings()
{
    Settings s;
    s.title = kTitre;
    s.dividerTitle = std::string(" ") + kTitre;
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreMarges(); }).listedAs("  ");
    return s;
}

void TIMPMRGDISPO::ChapitreMarges()
{
    Tsimpression impression(*this);
    openChapter(impression, std::string(kTitre) + "; ;ORANGE", "Hypothèse");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("MRGDLG1"));
    SautLignes(2);
    impression.EcritTexte(LitVariable("MRGDLG2"));
    SautLignes(2);
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte(LitVariable("MRGDLG3"));
    SautLignes(2);
    tableauMarges(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte(LitVariable("MRGDLG4"));
    SautLignes(4);
    tableauFiscalSocial(impression);
    newPageFlag = true;
}

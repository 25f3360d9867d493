#include "reports/studies/TIMPMRGN.h"

#include "print/ThemeCouleur.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <string>

namespace {

const char* const kTitre = "Marges disponibles";

// Table t: its heading row, its rows 1 to "MRGNNB" + t - 1, closing rows.
void tableau(Tsimpression& impression, const std::string& t)
{
    ReportTable table;
    table.title("45,20/c,c").heading("65/c", {LitVariable("MRGNST" + t)}).heading2015("45,20/c,c").bands();

    const std::string corps = "45,20/g,d";
    const int lignes = ChaineEnEntier(LitVariable("MRGNNB" + t)) - 1;
    for (int r = 1; r <= lignes; ++r)
        table.row(r, corps,
                  {LitVariable("MRGNCOL" + t + "1" + rowNumber(r)), LitVariable("MRGNCOL" + t + "2" + rowNumber(r))});
    table.closing(corps).draw(impression);
}

} // namespace

ReportFrame::Settings TIMPMRGN::settings()
{
    Settings s;
    s.title = kTitre;
    s.dividerTitle = std::string(" ") + kTitre;
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreMargesNominatives(); });
    return s;
}

void TIMPMRGN::ChapitreMargesNominatives()
{
    Tsimpression impression(*this);
    openChapter(impression, std::string(kTitre) + ";" + LitVariable("MRGNNOMSAL") + ";ORANGE", kTitre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    const int nombre = ChaineEnEntier(LitVariable("MRGNNBTAB"));
    for (int n = 1; n <= nombre; ++n) {
        const std::string t = std::to_string(n);
        // The title comes before the table's block: the title of the first
        // table of a pair heads the pair, and both tables start level.
        const std::string titre = LitVariable("MRGNTT" + t);
        if (!SupprimeEspaces(titre).empty()) {
            SautLignes(2);
            impression.AppliqueStyle("TITRE GRAPHE");
            impression.EcritTexte(titre);
            LigneSuivante();
        }
        // Both columns of a pair start on lines of the same height.
        impression.AppliqueStyle("TEXTE2");
        if (n == 1 || n == 4)
            DebutColonnes(80, 10);
        const bool droite = (n == 2 || n == 5) && blocColonnes();
        if (droite)
            ColonneSuivante();
        LigneSuivante();
        tableau(impression, t);
        impression.AppliqueStyle("TEXTE2");
        impression.AppliqueStyle("S::CENTRE");
        LigneSuivante();
        impression.EcritTexte(LitVariable("MRGNTXT" + t));
        LigneSuivante();
        if (droite)
            FinColonnes();
        if (n == 3) {
            impression.NouveauTableau();
            impression.PlacementTableau = 3;
            impression.DefinitColonnes("(T)(G100)(A3)(2H)(" + ThemeCouleur.Nom + ")/160/c", " ");
            impression.DefinitColonnes("FB/160/c", " ");
        }
    }
    // A block that table 1 or 4 opened and no right-hand table closed: the
    // closing row and comment run across the page.
    if (blocColonnes())
        FinColonnes();
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes("FB/160/c", " ");
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(LitVariable("MRGNTXT" + std::to_string(nombre + 1)));
    LigneSuivante();
    newPageFlag = true;
}

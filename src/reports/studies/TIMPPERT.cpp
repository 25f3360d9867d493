#include "reports/studies/TIMPPERT.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Item 5 of the request selects every key person; within the print each
// person has an item of its own from 5 on (the last item is shared past
// it), so that the preview's rebuilt flags, one per person's pages, reach
// each person through the memory.
int itemPersonne(int personne)
{
    return std::min(4 + personne, ReportFrame::NombreItems);
}

} // namespace

void TIMPPERT::Imprimer(const std::string& selection)
{
    // Every item but "N" selects: written as "O" for the frame, so that the
    // memory keeps the chapters the first rendering printed; item 5 is
    // given to each person's item.
    LanceImpressionMemorisee(selection, [this](std::vector<std::string>& items) {
        for (size_t i = 2; i < items.size(); ++i)
            if (items[i] != "N")
                items[i] = "O";
        for (int p = 2, n = nombrePersonnes(); p <= n; ++p)
            items[static_cast<size_t>(itemPersonne(p) - 1)] = items[4];
    });
}

// Read under the document's prefix: once the print has set it.
int TIMPPERT::nombrePersonnes()
{
    return PartieEntiere(LitVariable("NBPERTE_HUMAINE")) - 1;
}

ReportFrame::Settings TIMPPERT::settings()
{
    Settings s;
    s.title = "Impression Perte d'exploitation";
    // The request's own: its preparer leaves out the chapters switched off;
    // none stored selects everything.
    s.defaultSelection.clear();
    s.dividerTitle = " Perte d'exploitation";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreDommage(); }).listedAs("Dommage");
    // The chapter numbers go up by 2 a person, whether printed or not.
    const int personnes = nombrePersonnes();
    Chapter& ligne = s.chapters.emplace_back(5, 0, nullptr).listedAs("Homme clé");
    ligne.listOnly = true;
    ligne.lastItem = itemPersonne(personnes);
    for (int p = 1; p <= personnes; ++p)
        s.chapters.emplace_back(itemPersonne(p), 0, [this, p] { ChapitreHommeCle(rowNumber(p, 4), 1 + 2 * p); });
    return s;
}

void TIMPPERT::ChapitreDommage()
{
    Tsimpression impression(*this);
    openChapter(impression, "Perte d'exploitation; Dommage;ORANGE", "Dommage", 240, false, 1);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    impression.EcritTexte(LitVariable("PERLIGNE1"));
    SautLignes(3);

    // The income statement down to the gross insurance margin.
    std::string c = "60,25,25,25/c,c,c,c";
    ReportTable table;
    table.title(c)
        .heading(c, {" ", LitVariable("PERTITRE1"), LitVariable("PERTITRE2"), LitVariable("PERTITRE3")})
        .heading2015(c)
        .bands(" \\ \\ ");
    c = "60,25,25,25/g,d,d,d";
    const int n = ChaineEnEntier(LitVariable("PERCOLNB"));
    const auto rangee = [&](int i) {
        ReportTable::Cells l;
        for (int k = 1; k <= 4; ++k)
            l.push_back(i < 0 ? std::string() : LitVariable("PERCOL" + std::to_string(k) + rowNumber(i, 4)));
        return l;
    };
    for (int i = 0; i < n; ++i)
        table.row(i, c, rangee(i));
    table.closing(c, rangee(n > 0 ? n : -1)).draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    impression.EcritTexte(LitVariable("PERLIGNE2"));
    SautLignes(2);

    // The hypotheses, row 0 first.
    c = "50,5,50/g,c,g";
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const int hypotheses = ChaineEnEntier(LitVariable("PERTABNB"));
    for (int j = 0; j == 0 || j <= hypotheses; ++j) {
        impression.DefinitColonnes((j == 0 ? "TB/" : "LB/") + c, " ");
        impression.EcritCellule(1, LitVariable("PERTAB1" + rowNumber(j, 4)));
        impression.EcritCellule(2, ":");
        impression.EcritCellule(3, LitVariable("PERTAB2" + rowNumber(j, 4)));
    }
    impression.DefinitColonnes("FB/" + c, " ");

    SautLignes(3);
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(LitVariable("PERTITRE5"));
    newPageFlag = true;
}

void TIMPPERT::ChapitreHommeCle(const std::string& personne, int numero)
{
    Tsimpression impression(*this);
    openChapter(impression, "Perte d'exploitation; Homme clé;ORANGE", "Homme clé", 240, false, numero);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    for (int k = 1; k <= 14; ++k) {
        impression.EcritTexte(LitVariable(personne + "PEHLG" + std::to_string(k)));
        SautLignes(2);
    }
    impression.SautDePage(true, 0);
    impression.EcritTexte(LitVariable(personne + "PEHLG15"));
    SautLignes(2);

    // Ten years of capital and cost.
    ReportTable table;
    table.title("15,15,30,30/c,c,c,c", {})
        .heading("", {"Année", "Âge", "Capital à garantir", "Coût garantie"})
        .heading2015("")
        .bands();
    const std::string c = "15,15,25,5,25,5/c,c,d,c,d,c";
    for (int r = 1; r <= 10; ++r) {
        const auto v = [&](int k) {
            return LitVariable(personne + "PEHTAB1COL" + std::to_string(k) + rowNumber(r));
        };
        table.row(r - 1, c, {v(1), v(2), v(3), "", v(4), ""});
    }
    table.closing(c).draw(impression);
    newPageFlag = true;
}

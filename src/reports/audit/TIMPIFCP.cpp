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
#include <vector>

namespace {

const std::string kLargeurTotale = "250"; // a note across the table
// The short layout's departure age: « ** » before it marks an age entered by
// hand.
constexpr int kColonneAgeDepart = 12;

// How a cell prints: as read, in months, thousands-separated.
enum class Forme { Texte,
                   Mois,
                   Chiffres };

// A printed column: the number of its value in the store ("IFCPLCOL<n>"),
// its two header lines, its width in mm, how its cells print and whether
// it is summed on the totals row.
struct Colonne {
    int numero;
    const char* titre1;
    const char* titre2;
    const char* largeur;
    Forme forme;
    bool sommee;
};

// The detailed layout's print: every factor of the valuation.
const std::vector<Colonne> kDetaillee = {
    {1, "Salarié", " ", "45", Forme::Texte, false},
    {2, "Nbre", "mois", "20", Forme::Mois, false},
    {3, "Salaire", "au terme", "20", Forme::Chiffres, false},
    {4, "Indemnité", "", "20", Forme::Chiffres, true},
    {5, "Charges", "sociales", "20", Forme::Chiffres, true},
    {6, "Correct°", "mortalité", "20", Forme::Chiffres, false},
    {7, "Correct°", "turn-over", "25", Forme::Chiffres, false},
    {8, "Correct°", "actu. fin.", "20", Forme::Chiffres, false},
    {9, "VAP", "", "20", Forme::Chiffres, true},
    {10, "Corr.", "ancien.", "20", Forme::Chiffres, false},
    {11, "indemn.", "corrigée", "20", Forme::Chiffres, true},
};

// The short layout's print: the columns its window shows, with the four
// totals the window gives.
const std::vector<Colonne> kSynthese = {
    {1, "Salarié", " ", "60", Forme::Texte, false},
    {12, "Âge de", "départ", "20", Forme::Texte, false},
    {13, "Année de", "départ", "25", Forme::Texte, false},
    {2, "Nbre", "mois", "20", Forme::Mois, false},
    {4, "Indemnité", "", "30", Forme::Chiffres, true},
    {5, "Charges", "sociales", "30", Forme::Chiffres, true},
    {14, "Indemnité", "probable", "35", Forme::Chiffres, true},
    {11, "Indemnité", "corrigée", "30", Forme::Chiffres, true},
};

std::string formats(const std::vector<Colonne>& colonnes, bool entete)
{
    std::string largeurs, alignements;
    for (size_t i = 0; i < colonnes.size(); ++i) {
        largeurs += (i ? "," : "") + std::string(colonnes[i].largeur);
        alignements += (i ? "," : "") + std::string(entete ? "c" : i == 0 ? "g"
                                                                          : "d");
    }
    return largeurs + "/" + alignements;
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

    const std::vector<Colonne>& colonnes = LitVariable("IFCPSYNTHESE") == "O" ? kSynthese : kDetaillee;
    const std::string entete = formats(colonnes, true);
    const std::string corps = formats(colonnes, false);
    ReportTable table;
    table.title(entete);
    ReportTable::Cells titres1, titres2;
    for (const Colonne& c : colonnes) {
        titres1.emplace_back(c.titre1);
        titres2.emplace_back(c.titre2);
    }
    table.heading(entete, std::move(titres1));
    table.heading(entete, std::move(titres2));
    table.heading(entete).bands();

    // Summed in double, rounded once when printed: a single-precision sum
    // would lose units past 16 777 216.
    std::vector<double> totaux(colonnes.size(), 0.0);
    bool minimumLegal = false, ligneRouge = false, ageManuel = false;
    const int nombre = ChaineEnEntier(LitVariable("IFCPNB1")); // the lines plus one
    for (int i = 1; i < nombre; ++i) {
        const std::string ligne = rowNumber(i);
        const bool rouge = SupprimeEspaces(LitVariable("IFCPLCOUL" + ligne)) == "O";
        ligneRouge = ligneRouge || rouge;
        ReportTable::Cells cellules;
        for (size_t k = 0; k < colonnes.size(); ++k) {
            const Colonne& c = colonnes[k];
            std::string texte = LitVariable("IFCPLCOL" + std::to_string(c.numero) + ligne);
            if (c.sommee)
                totaux[k] += ChaineEnReel(texte);
            // The age's « ** » marks settings entered by hand, not the minimum.
            const bool marque = SupprimeEspaces(texte).rfind('*', 0) == 0;
            if (marque && c.forme != Forme::Texte)
                minimumLegal = true;
            if (marque && c.numero == kColonneAgeDepart)
                ageManuel = true;
            if (c.forme == Forme::Mois)
                texte = MoisImprimes(texte);
            else if (c.forme == Forme::Chiffres)
                texte = ChiffresImprimes(texte);
            cellules.push_back(std::move(texte));
        }
        table.line((rouge ? "(L)(B0)(TC#RTF_ROUGE#9)()(RTF_NOIR)/" : "L1/") + corps, std::move(cellules));
    }

    ReportTable::Cells total(colonnes.size(), " ");
    for (size_t k = 0; k < colonnes.size(); ++k)
        if (colonnes[k].sommee)
            total[k] = ChiffresImprimes(ReelEnChaine(1, 0, totaux[k]));
    // The legal minimum's note under the rows of each page that holds its
    // mark, the red lines' note under the table.
    table.line("EFH/" + corps).line("FHG/" + corps).line("FMG/" + corps, std::move(total));
    if (minimumLegal)
        table.line("(A)(G100)(T9)()/" + kLargeurTotale + "/g", {"(*) Le minimum légal est plus favorable."}).noteOf("*");
    table.line("FBG/" + corps).draw(impression);

    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();
    LigneSuivante();
    if (ageManuel) {
        impression.EcritTexte("(**) Âge de départ saisi manuellement, non recalculé par les options générales.", 18,
                              {}, 1);
        LigneSuivante();
    }
    if (ligneRouge)
        impression.EcritTexte("Une ligne rouge indique que les calculs ont été effectués sur la base d'une indemnité "
                              "de licenciement.",
                              18, {}, 1);
    SautLignes(3);
    newPageFlag = true;
}

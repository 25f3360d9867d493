/*
 * Prints annuities by age as a table, a line chart and a legend, side by side when they fit and
 * one below the other when they don't. ImprimeComparaisonRente first has tableau and legende
 * define their rows without the closing one, reads the heights, and picks a layout from them. It
 * then calls the same helpers again to draw, with graphe between them. Both passes share the table
 * state of the Tsimpression, so each height must be read before the next table starts.
 */
#include "print/ComparaisonRente.h"

#include "platform/page/PageCanvas.h"
#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"
#include "print/ReportTable.h"
#include "print/Tgraphe.h"
#include "print/Timp_rtf_document.h"
#include "print/Tsimpression.h"
#include "services/FormatFrancais.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr float kLargeurGraphe = 120;
constexpr float kHauteurGraphe = 50;
// A minimum: ImprimeComparaisonRente takes more lines when the font is so small that these would
// not cover the chart's height.
constexpr int kLignesApresGraphe = 15;

// A rate of the page, in percent, as its table and legend write it: two
// decimals (as the reports' parameter lists write a rate) and a decimal
// comma, 0 too ("2,50 %", "0,00 %").
std::string tauxVirgule(const std::string& pourcent)
{
    return PourcentageVirgule(FormatPourcentagePhrase(pourcent, true, 2));
}

// The table; its last row, which draws it, only when `finale`.
void tableau(Tsimpression& impression, const PageComparaisonRente& page, int& rang, bool finale)
{
    const std::string entete = "15,20,20/c,c,c";
    ReportTable table;
    table.title(entete)
        .heading(entete, {"Âge", page.entete2, page.entete3})
        .heading(entete, {"", "taux " + tauxVirgule("0"), "taux " + tauxVirgule(page.taux)})
        .bands(" \\ \\ ");

    const std::string corps = "15,20,20/c,d,d";
    const std::string police = "(T" + std::to_string(page.tailleCorps) + ")()(RTF_NOIR)/";
    for (const LigneComparaisonRente& l : page.lignes) {
        table.line(std::string(rang % 2 ? "(L)(G94)" : "(L)(G90)") + police + corps, {l.age, l.rente0, l.renteTaux});
        // Counts through the caller's reference, which is why the measuring pass hands in a copy.
        ++rang;
    }
    table.line("EFH/" + corps).line("FHG/" + corps).line("FMG/" + corps, {" ", " ", " "});
    if (finale)
        table.line("FBG/" + corps);
    table.draw(impression);
}

// The legend: a green mark for the first row, a red one for the third.
void legende(Tsimpression& impression, const PageComparaisonRente& page, int placement, bool finale)
{
    platform::page::PageCanvas& canevas = impression.document().Canevas;
    const platform::page::TextRole role = canevas.textRole();
    // Applies to the legend's cells only; the former role is put back at the end so that later
    // text is not affected.
    canevas.setTextRole(platform::page::TextRole::Legend);
    impression.NouveauTableau();
    impression.PlacementTableau = placement;
    const std::string c = "5,5,20/g,c,g";
    // Defines a row's columns, then fills its three cells; the definition has to come first.
    auto rangee = [&](const std::string& definition, const std::string& marque, const std::string& texte) {
        impression.DefinitColonnes(definition, " ");
        impression.EcritCellule(1, " ");
        impression.EcritCellule(2, marque);
        impression.EcritCellule(3, texte);
    };
    // The legend names the non-zero rate first, although it is series 2 in the chart's descriptor.
    rangee("(T)(V10)(T9)()(),(T)(V100)(T9)()(),(T)(V100)(T9)()()/" + c, "-", "Taux " + tauxVirgule(page.taux));
    rangee("LB/" + c, " ", " ");
    rangee("(L)(R10)(T9)()(),(L)(R100)(T9)()(),(L)(R100)(T9)()()/" + c, "-", "Taux " + tauxVirgule("0") + " ");
    if (finale)
        impression.DefinitColonnes("FB/" + c, " ");
    canevas.setTextRole(role);
}

// The chart at the current line, then `lignesApres` lines, and as many more
// as clear its bottom.
void graphe(Tsimpression& impression, const PageComparaisonRente& page, int lignesApres)
{
    Timp_rtf_document& document = impression.document();
    Tgraphe constructeur;
    const MetafileWindows metafichier = constructeur.ConstruitGraphe(DescripteurComparaisonRente(page.lignes));
    const float haut = document.PositionY();
    // With an empty metafile no picture is drawn, but the lines below are still advanced, so what
    // follows keeps its distance.
    if (!metafichier.vide()) {
        const float largeur = LargeurGrapheComparaison(document.cadreDroite() - document.cadreGauche());
        const std::vector<uint8_t>& octets = metafichier.octets();
        platform::page::Picture image
            = platform::page::Picture::fromMetafile(std::string(octets.begin(), octets.end()));
        image.setSizeMm(largeur, kHauteurGraphe);
        impression.DessineImage(image, 0, largeur, kHauteurGraphe, 3);
    }
    document.SautLignes(lignesApres);
    // Goes on until 2 mm below the chart: from a start at 60 mm, the position must reach 112. The
    // bound of 100 ends the loop even if the position never gets there.
    for (int n = 0; n < 100 && document.PositionY() < haut + kHauteurGraphe + 2; ++n)
        document.LigneSuivante();
}

} // namespace

// Builds the text lines that ConstruitGraphe takes, opened by INIT and closed by FIN. The values
// are the stored ones, not the printed cells.
std::vector<std::string> DescripteurComparaisonRente(const std::vector<LigneComparaisonRente>& lignes)
{
    std::vector<std::string> d = {"INIT=!",
                                  "#PARAMETRES=IMPRIMESANSVOIR=1",
                                  "#PARAMETRES=DIMENSION=3",
                                  "#PARAMETRES=TYPEGRAPHE=3",
                                  "#PARAMETRES=STYLEGRAPHE=5",
                                  "#PARAMETRES=EXTENSIONGRAPHE=WMF",
                                  "#PARAMETRES=COLONNEGRILLE=1",
                                  "#PARAMETRES=COLONNEGRADUATIONS=1",
                                  "#PARAMETRES=LIGNEGRADUATIONS=1",
                                  "#POLICES=FONT=Arial Narrow"};
    // Each age adds one value to both series and one label, which keeps the three lists the same
    // length. A brut0 of "100" gives "#VALEURS=#1 100".
    for (const LigneComparaisonRente& l : lignes) {
        d.push_back("#VALEURS=#1 " + l.brut0);
        d.push_back("#VALEURS=#2 " + l.brutTaux);
        d.push_back("#ETIQUETTES=" + l.etiquette);
    }
    for (const char* ligne : {"#COULEURS=#1 12", "#COULEURS=#2 10", "#SYMBOLE=#1 3", "#SYMBOLE=#2 7",
                              "#LARGEURLIGNE=#1 5", "#LARGEURLIGNE=#2 5", "#PARAMETRES=DIMENSIONXY=150+90+4",
                              "#POLICES=TAILLEXY=13+13", "#POLICES=ANGLEXY=0+0", "FIN=!"})
        d.emplace_back(ligne);
    return d;
}

// A 90 mm column gives 90, a 150 mm one gives 120, and a negative width gives 0. The height stays
// at 50 mm, so a narrowed chart changes its proportions.
float LargeurGrapheComparaison(float largeurColonne)
{
    return std::clamp(largeurColonne, 0.f, kLargeurGraphe);
}

int ImprimeComparaisonRente(Tsimpression& impression, const PageComparaisonRente& page, int rang)
{
    Timp_rtf_document& document = impression.document();
    const platform::page::PageCanvas& canevas = document.Canevas;
    // Every estimate below rests on the line height of the font current at the call.
    const float ligne = static_cast<float>(platform::page::TextMetrics::lineSpacingMm(canevas.font()));
    const float bas = static_cast<float>(canevas.bodyBottomMm());
    // A table limit of zero or less counts as unset, and one below the body's bottom is cut back
    // to it.
    const float limite = impression.LimiteBasPage > 0 ? std::min(impression.LimiteBasPage, bas) : bas;

    // Heights measured on rows defined but not drawn (a table draws on its
    // last row).
    int essai = rang;
    // essai takes the increments, so rang still has the caller's value when the rows are really
    // drawn and their shading starts right.
    tableau(impression, page, essai, false);
    // Read before legende, which begins a new table.
    const float hauteurTableau = impression.HauteurLignes();
    legende(impression, page, 1, false);
    const float hauteurLegende = impression.HauteurLignes();
    // Drops the measured legend rows, so that they do not end up in the table drawn next.
    impression.NouveauTableau();

    // With 4 mm lines the chart needs ceil(12.5) + 1 = 14, so 15 is kept; with 3 mm lines it needs
    // ceil(16.7) + 1 = 18.
    const int lignesApres = std::max(kLignesApresGraphe, static_cast<int>(std::ceil(kHauteurGraphe / ligne)) + 1);
    const float haut = document.PositionY();
    // Where the legend would start in the second column. From 40 mm, with 12 lines before the
    // chart, 15 after and 4 mm lines: 40 + 27 * 4 + 50 = 198 mm.
    const float debutLegende = haut + static_cast<float>(page.lignesAvantGraphe + lignesApres) * ligne
        + kHauteurGraphe;
    // The table needs a free line above and below it within the table limit. The legend must end
    // within that limit too, and leave one more line above the body's bottom.
    const bool coteACote = haut + ligne + hauteurTableau + ligne <= limite
        && debutLegende + hauteurLegende <= limite && debutLegende + hauteurLegende + ligne <= bas;

    if (coteACote) {
        document.DebutColonnes(70, 10);
        document.LigneSuivante();
        tableau(impression, page, rang, true);
        document.LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        document.SautLignes(3);
        document.ColonneSuivante();
        document.SautLignes(page.lignesAvantGraphe);
        graphe(impression, page, lignesApres);
        legende(impression, page, 1, true);
        if (page.ligneAvantFin) {
            document.LigneSuivante();
            impression.NouveauTableau();
        }
        // The block is closed before the closing row and text, which both layouts share.
        document.FinColonnes();
    } else {
        document.LigneSuivante();
        tableau(impression, page, rang, true);
        document.LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        document.SautLignes(2);
        // The chart and its legend together, on the next page if need be:
        // the legend is a table, whose rows start above the table limit.
        impression.ReserveHauteur(kHauteurGraphe + 3 * ligne + hauteurLegende, true);
        // One line is enough here, as graphe itself adds those needed to clear the picture before
        // the legend.
        graphe(impression, page, 1);
        legende(impression, page, 3, true);
        if (page.ligneAvantFin) {
            document.LigneSuivante();
            impression.NouveauTableau();
        }
    }
    if (page.ligneApresFin)
        document.LigneSuivante();
    // A fresh table keeps the closing row apart from the legend's columns.
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    impression.DefinitColonnes("FB/10,c", " ");
    if (page.avecTexteFinal)
        impression.EcritTexte(page.texteFinal);
    document.LigneSuivante();
    // Starting at 0 with 30 ages gives 30, ready to pass to the next call.
    return rang;
}

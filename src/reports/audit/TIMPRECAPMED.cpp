#include "reports/audit/TIMPRECAPMED.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "reports/audit/PagesPaysage.h"
#include "reports/audit/PhraseCategories.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"

#include <array>
#include <string>
#include <vector>

namespace {

constexpr const char* kCategories[] = {"Les cadres", "Les articles 36", "Les non cadres"};

// The formula of one medal's liability, laid out as a table: the
// gratification and its charges, times the corrections, as the table
// computes it; the IFC study widens its first and third columns.
std::vector<std::pair<std::string, std::vector<const char*>>> lignesFormule(bool etude)
{
    const std::string debut = etude ? "17,8,12" : "15,8,10";
    const std::string formule = debut + ",6,25,6,20,6,25,6,20,6,30,20/c,c,c,c,c,c,c,c,c,c,c,c,c";
    std::vector<std::pair<std::string, std::vector<const char*>>> lignes;
    if (etude && StyleImpression2015)
        lignes.push_back({"(T)(B)(T9C#RTF_G#)/" + formule, {}});
    lignes.push_back({"TBTN8/" + formule, {"", "", "", "", "", "", "ancienneté"}});
    lignes.push_back({"LBTN8/" + formule,
                      {"Montant", "", "salaire", "", "nombre de", "", "acquise", "", "probabilité", "", "probabilité", "", "1"}});
    lignes.push_back({"LBTN8/" + formule,
                      {"de", "=", "au", "X", "mois prévu", "X", "___________", "X", "de survie", "X", "de présence", "X",
                       "___________"}});
    // The exponent starts right after the discount rate, in a cell that
    // holds it: centred in a narrower one, it ran over the rate.
    lignes.push_back({"LBTN8/" + debut + ",6,25,6,20,6,25,6,20,6,30,60/c,c,c,c,c,c,c,c,c,c,c,c,c,g",
                      {"l'indemnité", "", "terme", "", "par la convention", "", "Ancienneté", "", "(Table de mortalité)", "",
                       "(turn-over)", "", "(taux d'actualisation)", "^ nombre d'années pour atteindre le terme"}});
    lignes.push_back({std::string("LBTN8/") + (etude ? "17,8,43" : "15,8,41")
                          + ",6,20,6,25,6,20,6,30,45/c,c,c,c,c,c,c,c,c,c,c,c,c",
                      {"", "", "(Soit gratification forfaitaire)", "", "au terme", "", "", "", "", "", "financière"}});
    // The employer charges the table adds to the gratification before the
    // corrections.
    lignes.push_back({std::string("LBTN8/") + (etude ? "17,8,43" : "15,8,41")
                          + ",6,20,6,25,6,20,6,30,45/c,c,c,c,c,c,c,c,c,c,c,c,c",
                      {"", "", "+ charges sociales"}});
    lignes.push_back({"FB/" + formule, {}});
    return lignes;
}

constexpr std::array<std::array<const char*, 12>, 3> kTitres = {{
    {" ", "Type de", "Année-âge", "Nombre", "Salaire", "Gratification", "Charges", "Correction", "Correction",
     "Correction", "Correction", "Engagement"},
    {"Nom", "médaille", "obtention", "de mois", "annuel", "attribuée", "sociales", "ancienneté", "probabilité de",
     "Turn-over", "actualisation", " "},
    {" ", " ", " ", "attribués", "atteint", " ", " ", " ", "vie", " ", " ", " "},
}};

const std::string kSynthese = "40,20,20,20";

std::string total(int categorie, int n)
{
    return LitVariable("MEDTOTAL" + std::to_string(categorie) + std::to_string(n));
}

// A cell of a person's row as the prints write it: the months without the
// zeros that end them, the amounts and factors with their thousands blank
// and decimal comma; the name, the medal and its year and age as they are.
std::string cellule(int colonne, const std::string& texte)
{
    if (colonne == 4 && !EstVide(texte))
        return NombreImprime(ChaineEnReel(texte), 3);
    return colonne > 4 ? ChiffresImprimes(texte) : texte;
}

// A category prints unless its three totals are "0" (an absent total prints).
bool imprimee(int categorie)
{
    return !(total(categorie, 1) == "0" && total(categorie, 2) == "0" && total(categorie, 3) == "0");
}

} // namespace

ReportFrame::Settings TIMPRECAPMED::settings()
{
    Settings s;
    s.title = "Récapitulatif du passif des médailles du travail";
    s.defaultSelection = Selection20;
    s.dividerTitle = " Récapitulatif du passif des médailles du travail";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 1, [this] { ChapitrePassifMedailles(); });
    return s;
}

void TIMPRECAPMED::ChapitrePassifMedailles()
{
    Tsimpression impression(*this);
    // The running title names the document's own section, as its divider
    // does, short enough for the band of a portrait page in a word processor.
    openChapter(impression, "Passif des médailles du travail;Récapitulatif;ORANGE", "Médaille du travail",
                kBasPagePaysageMm, true);
    ecritPassifMedailles(*this, impression, false);
    newPageFlag = true;
}

void TIMPRECAPMED::ecritPassifMedailles(Timp_rtf_document& document, Tsimpression& impression, bool etude)
{
    const bool variante2015 = etude && StyleImpression2015;
    // The IFC study's table is 242 mm wide: wider year and discount columns.
    const std::string largeurs
        = etude ? "40,15,22,15,15,20,15,18,25,17,20,20" : "40,15,18,15,15,20,15,18,26,17,20,20";
    const std::string kEntete = largeurs + "/c,c,c,c,c,c,c,c,c,c,c,c";
    const std::string kCorps = largeurs + "/g,g,c,c,d,d,d,d,d,d,d,d";
    auto SautLignes = [&](int n) { document.SautLignes(n); };
    auto LigneSuivante = [&] { document.LigneSuivante(); };
    auto PositionY = [&] { return document.PositionY(); };
    // The study's body rows are plain under the 2015 styles; the report's
    // stay shaded.
    const auto ligneCorps = [etude](ReportTable& table, int r, const std::string& colonnes, ReportTable::Cells cellules) {
        if (etude)
            table.row(r, colonnes, std::move(cellules));
        else
            table.shadedRow(r, colonnes, std::move(cellules));
    };
    impression.AppliqueStyle("TEXTE2");
    if (!StyleImpression2015)
        SautLignes(5);

    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    for (const auto& [definition, cellules] : lignesFormule(etude)) {
        impression.DefinitColonnes(definition, " ");
        for (size_t c = 0; c < cellules.size(); ++c)
            if (*cellules[c])
                impression.EcritCellule(static_cast<int>(c) + 1, cellules[c]);
    }

    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.EcritTexte(PhraseCategories(
        "Récapitulatif du passif des médailles du travail calculé au ", "MEDDATESIMULE", "MEDQUALITE"));
    SautLignes(3);

    const int employes = ChaineEnEntier(LitVariable("MEDNbCliMed"));
    int categoriesImprimees = 0;
    for (int k = 1; k <= 3; ++k) {
        // Too low for a table: fill the page down to the break line, then
        // start the category on a new page.
        if (PositionY() > kDebutTableauPaysageMaxMm) {
            impression.AppliqueStyle("TEXTE2");
            for (int n = 0; n < 200 && PositionY() < kBasPagePaysageMm; ++n)
                LigneSuivante();
            if (variante2015)
                impression.LimiteBasPage = kBasPagePaysageMm;
        }
        if (!imprimee(k))
            continue;
        ++categoriesImprimees;
        if (PositionY() > kDebutTableauPaysageMaxMm) {
            impression.SautAvantSuite(1);
            impression.LimiteBasPage = kBasPagePaysageMm;
        }
        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        const std::string pleine = etude ? "242" : "239";
        const std::string titre
            = StyleImpression2015 ? "(T)(B100)(AG13C#RTF_G#)/" + pleine + "/c" : "(T)(G100)(AG13)/" + pleine + "/c";
        ReportTable table;
        table.line(titre, {kCategories[k - 1]}).line(titre, {" "}).line("TGAG7/" + kEntete, ReportTable::Cells(12, " "));
        for (const auto& ligne : kTitres)
            table.heading(kEntete, ReportTable::Cells(ligne.begin(), ligne.end()));
        if (variante2015)
            table.heading2015(kEntete);
        table.bands();

        // The shading counts printed lines, from "G90".
        int imprimees = 0;
        const std::string categorie = std::to_string(k);
        for (int e = 1; e <= employes; ++e) {
            const std::string employe = categorie + rowNumber(e, 4);
            const int premiere = ChaineEnEntier(LitVariable("MEDPremMED" + employe));
            const int derniere = ChaineEnEntier(LitVariable("MEDDernMED" + employe));
            // The name is on the person's first row; a page that opens on
            // one of his next rows names him there too.
            std::string nom;
            bool suite = false;
            for (int m = premiere; m <= derniere; ++m) {
                const std::string cle = employe + rowNumber(m, 4);
                if (LitVariable("MEDCOL2" + cle).empty())
                    continue;
                ReportTable::Cells cellules;
                for (int c = 1; c <= 12; ++c)
                    cellules.push_back(cellule(c, LitVariable("MEDCOL" + std::to_string(c) + cle)));
                if (!suite)
                    nom = cellules.front();
                ligneCorps(table, imprimees++, kCorps, std::move(cellules));
                if (suite)
                    table.firstCellOnNewPage(nom);
                suite = true;
            }
        }
        ReportTable::Cells totaux(12);
        totaux[5] = ChiffresImprimes(total(k, 1));
        totaux[6] = ChiffresImprimes(total(k, 2));
        totaux[11] = ChiffresImprimes(total(k, 3));
        table.closing(kCorps, std::move(totaux)).draw(impression);
        impression.AppliqueStyle("TEXTE2");
        LigneSuivante();
    }
    SautLignes(3);

    if (categoriesImprimees > 1) {
        impression.SautDePage(true, 0);
        impression.LimiteBasPage = kBasPagePaysageMm;
        impression.AppliqueStyle("TITRE GRAPHE");
        impression.EcritTexte("Toutes les catégories");
        LigneSuivante();
        const std::string entete = kSynthese + "/c,c,c,c";
        const std::string corps = kSynthese + "/g,d,d,d";
        ReportTable table;
        table.title(entete, ReportTable::Cells(4, " "))
            .heading(entete, {"Catégories", "Gratification", "Charges", "Engagement"})
            .heading(entete, {" ", "attribuée", "sociales", " "});
        if (variante2015)
            table.heading2015(entete);
        table.bands();
        int imprimees = 0;
        for (int k = 1; k <= 3; ++k) {
            if (imprimee(k))
                ligneCorps(table, imprimees++, corps,
                           {kCategories[k - 1], ChiffresImprimes(total(k, 1)), ChiffresImprimes(total(k, 2)),
                            ChiffresImprimes(total(k, 3))});
        }
        // The totals once, in the totals row, as in every other table.
        table.closing(corps, {"TOTAL", ChiffresImprimes(LitVariable("MEDTOTAL1")), ChiffresImprimes(LitVariable("MEDTOTAL2")), ChiffresImprimes(LitVariable("MEDTOTAL3"))});
        table.draw(impression);
    }
}

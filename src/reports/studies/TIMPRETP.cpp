/*
 * Prints a person's estimated pensions from stored values, which LitVariable reads by name.
 * Imprimer lets four print types through to the frame; settings() turns the type into titles and a
 * list of chapter calls. The existing and the simulated schemes share chapitrePensions, steered by
 * a Pensions record, while Article 83 has a chapter of its own. Each chapter builds its own
 * Tsimpression on the report, writes text and tables in page order, and ends by raising
 * newPageFlag.
 */
#include "reports/studies/TIMPRETP.h"

#include "platform/chart/Metafile.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/Picture.h"
#include "platform/process/NativePath.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The existing and the simulated pension chapters differ only by these.
struct TIMPRETP::Pensions {
    // Goes in front of the stored names the chapter reads: with "RE", "LIGNE1" becomes "RELIGNE1".
    std::string prefixe; // "RE" or "RES"
    std::string titre;
    std::string libelle;
    int lignesApresTitre;
    bool simule; // a fourth column, the immediate death annuity
    float largeurGraphe;
    int lignesGraphe;
};

namespace {

bool present(const std::string& valeur)
{
    return !SupprimeEspaces(valeur).empty();
}

std::string ligne(int i)
{
    return i < 0 ? std::string() : rowNumber(i);
}

constexpr float kHauteurGraphe = 90; // mm

// The chart of the metafile named by the value; a missing or unreadable file
// leaves its place empty.
void graphe(Tsimpression& impression, Timp_rtf_document& doc, const std::string& chemin, float largeur,
            int lignesApres)
{
    // With an error code, is_regular_file answers false on a bad path instead of throwing, so a
    // chart that cannot be reached does not stop the print.
    std::error_code erreur;
    const std::filesystem::path fichier = chemin.empty() ? std::filesystem::path() : nativePath(chemin);
    const MetafileWindows metafile = std::filesystem::is_regular_file(fichier, erreur)
        ? MetafileWindows::charge(fichier)
        : MetafileWindows();
    // Starts null and is filled from a metafile that has content, so the one isNull test below
    // covers an empty name, a missing file, an empty metafile and bytes that give no picture.
    platform::page::Picture image;
    if (!metafile.vide()) {
        const std::vector<uint8_t>& octets = metafile.octets();
        image = platform::page::Picture::fromMetafile(std::string(octets.begin(), octets.end()));
    }
    if (image.isNull()) {
        doc.SautLignes(lignesApres);
        return;
    }
    image.setSizeMm(largeur, kHauteurGraphe);
    impression.PlaceImage(image, lignesApres, largeur, kHauteurGraphe, 3);
}

// The capitals paid on top of the annuities: rows 1 to count + 1, the last
// one closing the table.
void capitaux(Timp_rtf_document& doc, Tsimpression& impression, const std::string& prefixe)
{
    // Names are prefix, "CAP", row, column: row 3 of the existing schemes has its label in
    // "RECAP31" and its amount in "RECAP32".
    const std::string nom = prefixe + "CAP";
    // A stored count of 3 gives m = 4: row 1 opens the table, rows 2 and 3 are the middle and row
    // 4 closes it.
    const int m = ChaineEnEntier(LitVariable(prefixe + "NOMBRE2")) + 1;
    const auto montant = [&](int j) { return LitVariable(nom + std::to_string(j) + "2"); };
    // Looks for one amount before anything is written, because the announcing sentence and the
    // table stand or fall together.
    bool unPresent = present(montant(1));
    for (int j = 2; j <= m && !unPresent; ++j)
        unPresent = present(montant(j));
    if (!unPresent)
        return;
    doc.LigneSuivante();
    impression.EcritTexte("Les capitaux ci-dessous viendront s'ajouter aux pensions estimées");
    doc.LigneSuivante();
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const std::string c = "30,5,20/g,c,d";
    const auto cellules = [&](int j) {
        return std::vector<std::string>{LitVariable(nom + std::to_string(j) + "1"), ":", montant(j)};
    };
    // The opening row is defined even when row 1 has no amount, since it starts the table; its
    // cells are then left unwritten.
    impression.DefinitColonnes("TB/" + c, " ");
    if (present(montant(1))) {
        const std::vector<std::string> t = cellules(1);
        for (int k = 1; k <= 3; ++k)
            impression.EcritCellule(k, t[static_cast<size_t>(k - 1)]);
    }
    // Rows without an amount are passed over before their definition, so they leave no blank line.
    // The last row stays out of the loop because it takes the closing definition.
    for (int j = 2; j <= m - 1; ++j) {
        if (!present(montant(j)))
            continue;
        impression.DefinitColonnes("LB/" + c, " ");
        const std::vector<std::string> t = cellules(j);
        for (int k = 1; k <= 3; ++k)
            impression.EcritCellule(k, t[static_cast<size_t>(k - 1)]);
    }
    // The closing row is drawn as it is defined: its cells go with it.
    impression.DefinitColonnes("FB/" + c, present(montant(m)) ? ReportFrame::closingCells(cellules(m)) : " ");
}

} // namespace

// The stored word must match exactly, case included: "RETSIM" goes on, "retsim" falls out of the
// loop.
void TIMPRETP::Imprimer(const std::string& selection)
{
    // Any other print type prints nothing, not even a page.
    FixeCodeCourant(PrefixeDocument);
    TypeImpression = LitVariable("TYPEIMP");
    for (const char* type : {"TOUT", "RETEXI", "RETA83", "RETSIM"})
        if (TypeImpression == type) {
            LanceImpressionMemorisee(selection);
            return;
        }
}

// Reads the type again rather than relying on Imprimer, then sets the titles before the branches
// change them. The chapter lambdas capture the report by pointer, so it has to outlive the
// settings that carry them.
ReportFrame::Settings TIMPRETP::settings()
{
    TypeImpression = LitVariable("TYPEIMP");
    const std::string personne = LitVariable("REQUI");
    Settings s;
    s.defaultSelection.clear();
    s.title = "Retraite estimée de " + personne;
    s.dividerTitle = " RETRAITE ESTIMÉE DE " + personne;
    s.dividerLine = " ";
    const auto existant = [this] { ChapitreExistant(); };
    const auto article83 = [this] { ChapitreArticle83(); };
    const auto simule = [this] { ChapitreSimule(); };
    // Item numbers depend on the type: together the chapters take 4, 5 and 6, while a chapter
    // printed alone takes 4 whichever it is.
    if (TypeImpression == "TOUT") {
        s.dividerLine = LitVariable("NOMSOCIETE");
        s.chapters.emplace_back(4, 0, existant).listedAs("Retraite estimée (existant)");
        s.chapters.emplace_back(5, 0, article83).listedAs("Article 83");
        s.chapters.emplace_back(6, 0, simule).listedAs("Retraite estimée (simulé)");
    } else if (TypeImpression == "RETEXI") {
        s.chapters.emplace_back(4, 0, existant).listedAs("Retraite estimée (existant)");
    } else if (TypeImpression == "RETA83") {
        s.title = "Article 83 de " + personne;
        s.dividerTitle = " ARTICLE 83 DE " + personne;
        s.chapters.emplace_back(4, 0, article83).listedAs("Détail de la simulation");
    } else if (TypeImpression == "RETSIM") {
        s.chapters.emplace_back(4, 0, simule).listedAs("Retraite estimée (simulé)");
    } else {
        s.divider = false;
    }
    return s;
}

void TIMPRETP::ChapitreExistant()
{
    // The braces fill Pensions in field order, so a field added in the middle of the struct would
    // shift the values here and in ChapitreSimule.
    chapitrePensions({"RE", "Retraite estimée ;Existant;ORANGE", "Existant", 3, false, 140, 18});
}

void TIMPRETP::ChapitreSimule()
{
    chapitrePensions({"RES", "Retraite estimée ; simulé;ORANGE", "simulé", 4, true, 120, 20});
}

// Runs down the page in a fixed order: two sentences, the annuity table, two more sentences, the
// chart, the notes, then the capitals. The record decides the fourth column and the spacing, and
// every stored name but "ART83DCIM" is read behind its prefix.
void TIMPRETP::chapitrePensions(const Pensions& p)
{
    Tsimpression impression(*this);
    openChapter(impression, p.titre, p.libelle, 250);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(p.lignesApresTitre);
    const auto lit = [&](const std::string& nom) { return LitVariable(p.prefixe + nom); };

    impression.EcritTexte(lit("LIGNE1"));
    LigneSuivante();
    impression.EcritTexte(lit("LIGNE2"));
    SautLignes(2);

    // The annuities by scheme, their total and their share of the gross salary.
    const int colonnes = p.simule ? 4 : 3;
    std::string c = p.simule ? "70,20,20,20/c,c,c,c" : "70,20,20/c,c,c";
    ReportTable table;
    table.title(c)
        .heading(c, p.simule ? ReportTable::Cells{"Régime", "Rente", "Réversion", "Décès"} : ReportTable::Cells{"Régime", "Rente", "Réversion"})
        .heading(c, p.simule ? ReportTable::Cells{" ", "", "Conjoint", "Immédiat"} : ReportTable::Cells{" ", "", "Conjoint"})
        .heading2015(c)
        .bands(p.simule ? " \\ \\ \\ " : " \\ \\ ");

    // Same widths as the headings so that the columns line up; only the alignment letters change
    // for the body.
    c = p.simule ? "70,20,20,20/g,d,d,d" : "70,20,20/g,d,d";
    // The count includes the total but not the share row stored just after it. With 5, rows 0 to 3
    // are schemes, row 4 is the total and row 5 its share of the salary.
    const int n = ChaineEnEntier(lit("NOMBRE"));
    const auto cellules = [&](int i) {
        ReportTable::Cells l;
        for (int k = 1; k <= colonnes; ++k)
            l.push_back(i < 0 ? std::string() : lit("COL" + std::to_string(k) + ligne(i)));
        return l;
    };
    for (int i = 0; i <= n - 2; ++i)
        table.row(i, c, cellules(i));
    // Two total rows: the annuities, then their share of the salary.
    const int total = n < 2 ? -1 : n - 1;
    table.line("EFH/" + c).line("FHG/" + c).line("FMG/" + c, cellules(total)).line("FMG/" + c, cellules(total + 1));
    table.line("FBG/" + c).draw(impression);

    impression.AppliqueStyle("TEXTE2");
    if (!p.simule)
        LigneSuivante();
    LigneSuivante();
    impression.EcritTexte(lit("LIGNE3"));
    LigneSuivante();
    impression.EcritTexte(lit("LIGNE4"));
    LigneSuivante();
    if (!p.simule)
        LigneSuivante();

    graphe(impression, *this, lit("GRAPH"), p.largeurGraphe, p.lignesGraphe);

    // The chart may have started a new page, whose title band leaves its
    // own style: the note is a paragraph of the text style.
    impression.AppliqueStyle("TEXTE2");
    SautLignes(p.simule ? 5 : 7);
    impression.EcritTexte(lit("LIGNE5"));
    LigneSuivante();
    if (!p.simule) {
        impression.EcritTexte(lit("LIGNE6"));
        LigneSuivante();
    }

    capitaux(*this, impression, p.prefixe);
    // The simulated table shows the immediate death annuity in its fourth column; the existing one
    // has no such column, and a sentence gives the Article 83 amount here when there is one.
    if (!p.simule) {
        const std::string deces = LitVariable("ART83DCIM");
        if (present(deces)) {
            impression.AppliqueStyle("TEXTE2");
            LigneSuivante();
            impression.AppliqueStyle("TEXTE2");
            impression.EcritTexte("En cas de décès immédiat une rente (Article 83) de " + deces + " € sera versée.");
            LigneSuivante();
        }
    }
    newPageFlag = true;
}

void TIMPRETP::ChapitreArticle83()
{
    Tsimpression impression(*this);
    openChapter(impression, "Retraite estimée; Article 83;ORANGE", "Article 83", 240);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(6);
    const std::string personne = LitVariable("REpersonne");
    // Goes between the "(T)" or "(L)" of a row and its column list, which is why it ends in a
    // slash. The "FB/" closing rows do without it.
    const std::string s = StyleImpression2015 ? "(B)(TGC#RTF_G#9)()()/" : "(G100)(TG9)()()/";

    // The rates of the bands that have one; without any there is no
    // contribution to announce, nor to finance.
    std::vector<std::string> taux;
    // Keeps the filled rates in their stored order: with "REart83_1" and "REart83_3" set, the list
    // holds two rates and the table two rate rows.
    for (int k = 1; k <= 4; ++k)
        if (std::string t = LitVariable("REart83_" + std::to_string(k)); !t.empty())
            taux.push_back(std::move(t));
    std::string c = "20,100/g,g";
    if (!taux.empty()) {
        impression.EcritTexte("Au titre de l'article 83 du code général des impôts, la société "
                              + LitVariable("REnomsociete") + " décide, pour les salariés " + LitVariable("REqualite")
                              + ", d'une cotisation de :");
        SautLignes(2);

        impression.NouveauTableau();
        impression.PlacementTableau = 1;
        impression.DefinitColonnes("(T)" + s + c, " ");
        impression.EcritCellule(1, " ");
        impression.EcritCellule(2, " ");
        for (const std::string& t : taux) {
            impression.DefinitColonnes("(L)" + s + c, " ");
            impression.EcritCellule(1, " ");
            impression.EcritCellule(2, t);
        }
        impression.DefinitColonnes("FB/" + c, " ");

        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        LigneSuivante();
        impression.EcritTexte("La cotisation est financée à 100 % par l'entreprise.");
        SautLignes(4);
    }
    // Outside the test on the rates: this sentence and all that follows print even when no band
    // has one.
    impression.EcritTexte("La cotisation versée pour " + personne + " au titre de l'article 83 est de "
                          + LitVariable("REArt83_Sim") + ".");
    LigneSuivante();
    impression.EcritTexte("La simulation proposée est établie à partir des paramètres suivants :");
    SautLignes(2);

    // Four-column tables of label and value, a blank row between lines.
    c = "20,70,10,20/c,g,c,g";
    // Reads c by reference, as blanche does, so c has to keep the four-column layout until the
    // last table is closed. titre marks the first row of a table, which takes "(T)" instead of
    // "(L)".
    const auto rangee = [&](bool titre, const std::string& libelle, const std::string& valeur) {
        impression.DefinitColonnes((titre ? "(T)" : "(L)") + s + c, " ");
        impression.EcritCellule(1, " ");
        impression.EcritCellule(2, libelle);
        impression.EcritCellule(3, ":");
        impression.EcritCellule(4, valeur);
    };
    const auto blanche = [&] {
        impression.DefinitColonnes("(L)" + s + c, " ");
        for (int k = 1; k <= 4; ++k)
            impression.EcritCellule(k, " ");
    };
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    rangee(true, "Taux de frais sur cotisation annuelle", LitVariable("REtxfrais"));
    blanche();
    rangee(false, "Taux de rendement annuel net moyen", LitVariable("REtxrend"));
    blanche();
    rangee(false, "Taux d'évolution moyen du salaire", LitVariable("REcoeff"));
    impression.DefinitColonnes("FB/" + c, " ");

    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.EcritTexte("Ce qui permet à " + personne + " de choisir, au moment de la retraite, à "
                          + LitChiffre("REageret") + " ans, l'une des rentes suivantes :");
    SautLignes(2);

    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    // The choice text follows the annuity in the same cell with nothing between them; the note at
    // the foot of the table explains the asterisk.
    rangee(true, "Rente non réversible", LitVariable("RErente01") + LitVariable("REchoix01"));
    blanche();
    rangee(false, "Rente réversible à 60 %", LitVariable("RErente02") + LitVariable("REchoix02"));
    blanche();
    rangee(false, "Rente réversible à 100 %", LitVariable("RErente03") + LitVariable("REchoix03"));
    blanche();
    // Two columns of 20 and 100 add up to the same 120 as the 20, 70, 10 and 20 above, so the note
    // runs across the table without changing its width.
    impression.DefinitColonnes(StyleImpression2015 ? "(L)(B)(TC#RTF_G#6)()()/20,100/c,g"
                                                   : "(L)(G100)(T6)()()/20,100/c,g",
                               " ");
    impression.EcritCellule(1, " ");
    impression.EcritCellule(2, "* Option retenue pour la retraite estimée simulée");
    impression.DefinitColonnes("FB/" + c, " ");

    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.EcritTexte("La cotisation annuelle de l'article 83 ne supporte aucune charge sociale et ne constitue "
                          "pas un revenu supplémentaire.");
    SautLignes(2);
    impression.EcritTexte("Les rentes ont été calculées en tenant compte d'un taux technique de "
                          + LitChiffre("REtxtech", "0 %")
                          + " comprenant des frais forfaitaires de gestion de 3 % du montant des rentes.");
    newPageFlag = true;
}

/*
 * Prints one person's provident cover, the same chapter run once for the existing situation and
 * once for the simulated one. The situation letter and variante0 choose the prefixes of the
 * variables, and everything else in the chapter is read through those prefixes. Its three tables
 * share one layout: a heading, rows that may be sub-headings, and a sentence underneath.
 */
#include "reports/studies/TIMPPREVP.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "services/Conversions.h"
#include "services/RowNumber.h"

#include <string>

void TIMPPREVP::Imprimer(const std::string& selection)
{
    LanceImpressionMemorisee(selection);
}

ReportFrame::Settings TIMPPREVP::settings()
{
    // A stored "IWCODE" replaces the default selection; when it is empty, the default that
    // Settings starts with stays in force.
    Settings s;
    // The request's own: its preparer leaves out a situation switched off.
    if (const std::string demandee = LitVariable("IWCODE"); !demandee.empty())
        s.defaultSelection = demandee;
    s.title = "Dossier prévoyance";
    s.dividerTitle = " Dossier prévoyance";
    s.dividerLine = " " + LitVariable(variante0() ? "PREVOYNOM" : "PREVNOM");
    s.chapters.emplace_back(4, 0, [this] { ChapitreGarantiesPersonnelles("E"); })
        .listedAs(" Garanties personnelles (existant)");
    s.chapters.emplace_back(5, 0, [this] { ChapitreGarantiesPersonnelles("S"); })
        .listedAs(" Garanties personnelles (simulation)");
    return s;
}

void TIMPPREVP::ChapitreGarantiesPersonnelles(const std::string& situation)
{
    const bool v0 = variante0();
    // The newer styles change nothing in the variant.
    const bool nouveau = StyleImpression2015 && !v0;
    // The three prefixes carry the situation in front: for "E" outside the variant, lit("4") reads
    // "EPREVLG4", the first table's cells start with "EPRECOL1" and its count is "EPRECOLNB1". The
    // variant puts "PREVOY" in place of both "PREV" and "PRE".
    const std::string ligne = situation + (v0 ? "PREVOYLG" : "PREVLG");
    const std::string colonne = situation + (v0 ? "PREVOYCOL" : "PRECOL");
    const std::string nombre = situation + (v0 ? "PREVOYCOLNB" : "PRECOLNB");
    const auto lit = [&](const std::string& suite) { return LitVariable(ligne + suite); };

    Tsimpression impression(*this);
    const std::string qualificatif = lit("2");
    openChapter(impression, "Prévoyance; Garanties personnelles " + qualificatif + ";ORANGE",
                "Garanties personnelles " + qualificatif);
    impression.AppliqueStyle("TITRE GRAPHE");
    SautLignes(5);
    impression.EcritTexte(lit("1"));
    SautLignes(2);
    if (const std::string optionnelle = lit("3"); !optionnelle.empty()) {
        impression.EcritTexte(optionnelle);
        SautLignes(2);
    }
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(lit("4"));
    SautLignes(2);

    for (int t = 1; t <= 3; ++t) {
        const std::string table = colonne + std::to_string(t);
        const std::string c = v0 ? "140/c" : "50,30/c,c";
        ReportTable tableau;
        tableau.title(c)
            .heading(c, v0 ? ReportTable::Cells{LitVariable(table + "11")} : ReportTable::Cells{LitVariable(table + "1001"), LitVariable(table + "2001")});
        if (nouveau)
            tableau.heading(c);
        tableau.bands(v0 ? " " : " \\ ");

        const std::string d = v0 ? "50,30,30,30/g,d,d,d" : "50,30/g,d";
        // The count is the number of the last row and row 1 is the heading, so 5 gives four rows,
        // 2 to 5.
        const int n = ChaineEnEntier(LitVariable(nombre + std::to_string(t)));
        const int cellules = v0 ? 4 : 2;
        // The mark is a text in column 3 of the row; outside the variant that column is tested but
        // not printed.
        const auto estSousTitre = [&](int r) { return !LitVariable(table + "3" + rowNumber(r)).empty(); };
        bool groupe = false; // under a sub-heading
        for (int r = 2; r <= n; ++r) {
            const std::string rrr = rowNumber(r);
            // A marked row is a sub-heading; the shading follows the row number.
            const bool sousTitre = estSousTitre(r);
            // Once set, this stays true to the end of the table, so the rows before the first
            // sub-heading are free to break. With sub-headings at rows 4 and 7 and a last row 8,
            // rows 4, 5 and 7 are kept with the next one; row 6 is not, since a new group follows
            // it.
            groupe = groupe || sousTitre;
            std::string style;
            if (nouveau)
                style = sousTitre ? "(L)(B)(TGC#RTF_G#9)()()/" : "L1/";
            else
                style = std::string(r % 2 ? "(L)(G94)" : "(L)(G90)") + (sousTitre ? "(TG9)" : "(T9)") + "()(RTF_NOIR)/";
            // This local hides the prefix of the same name; `lit` still reads the outer one, which
            // it captured.
            ReportTable::Cells ligne;
            for (int k = 1; k <= cellules; ++k)
                ligne.push_back(LitVariable(table + std::to_string(k) + rrr));
            tableau.line(style + d, std::move(ligne));
            // A sub-heading and its rows on one page ("Sans hospitalisation"
            // with its deductibles).
            if (groupe && r < n && !estSousTitre(r + 1))
                tableau.keepWithNext();
        }
        tableau.closing(d).draw(impression);
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
        // The sentence under table t has the suffix 5 followed by t: "EPREVLG51" under the first
        // one.
        impression.EcritTexte(lit("5" + std::to_string(t)));
        SautLignes(2);
    }
    newPageFlag = true;
}

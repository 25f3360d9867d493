/*
 * Prints the two chapters on turning a partner's current account into a loan, the company's side
 * first and the partner's second. settings() registers both chapters with the frame, and each one
 * opens its own Tsimpression, then writes texts and tables from top to bottom. Nearly every figure
 * and sentence is fetched by LitVariable under a name put together from a stem, a column digit and
 * a row number, so those names are the contract with whatever fills the dictionary. The helpers in
 * the unnamed namespace hold the repeated layouts: sub-title, text with blank lines, computation
 * blocks and yearly table.
 */
#include "reports/studies/TIMPCCA.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <array>
#include <string>
#include <utility>

namespace {

const char* const kTitre = "Transformation d'un compte courant d'associé-dirigeant; ;ORANGE";
const char* const kFiscaliteInterets = "FISCALITÉ DES INTÉRÊTS POUR L'ENTREPRISE";

// A heading in bold between blank lines, then the body style again.
void sousTitre(Timp_rtf_document& doc, Tsimpression& impression, const std::string& texte, int lignesAvant = 2)
{
    doc.LigneSuivante();
    impression.DefinitStyle("TEXTE4", "GRAS");
    doc.SautLignes(lignesAvant);
    impression.EcritTexte(texte);
    impression.AppliqueStyle("TEXTE2");
}

// The text goes through the impression, the blank lines through the document, which the chapters
// pass as *this. Both must therefore belong to the same report.
void ecritTexte(Tsimpression& impression, Timp_rtf_document& doc, const std::string& texte, int lignesApres)
{
    impression.EcritTexte(texte);
    doc.SautLignes(lignesApres);
}

// Cell numbers start at 1 while the vector starts at 0. The columns must already be defined for
// the row, and a blank entry still uses up its position, which keeps the later cells in their own
// columns.
void cellules(Tsimpression& impression, const std::vector<std::string>& textes)
{
    for (size_t k = 0; k < textes.size(); ++k)
        impression.EcritCellule(static_cast<int>(k + 1), textes[k]);
}

// A company computation: two rows of label, base, rate and result.
void calculEntreprise(Tsimpression& impression, const std::string& premiere, const std::string& seconde)
{
    // Seven widths and seven letters, to match the seven cells that rangee writes: label, colon,
    // base, sign, rate, sign, result.
    const std::string c = "50,5,20,5,20,5,50/g,c,d,d,d,d,d";
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    // The name is a stem completed by a digit from 1 to 4. With "CCATAB21" the row shows CCATAB211
    // : CCATAB212 X CCATAB213 = CCATAB214; the product itself is read, not calculated here.
    const auto rangee = [&](const std::string& style, const std::string& nom) {
        impression.DefinitColonnes(style + c, " ");
        cellules(impression, {LitVariable(nom + "1"), ":", LitVariable(nom + "2"), "X", LitVariable(nom + "3"), "=", LitVariable(nom + "4")});
    };
    rangee("TB/", premiere);
    rangee("LB/", seconde);
    // No cells are written after this last row definition.
    impression.DefinitColonnes("FB/" + c, " ");
}

// A partner computation: four rows (the second a deduction), a rule and the
// total.
void calculAssocie(Tsimpression& impression, const std::array<std::string, 4>& lignes, const std::string& total)
{
    // Seven columns again, shared by the computation rows, the rule and the total, so that the
    // results and the total stand in one column.
    const std::string c = "40,5,20,5,15,8,20/g,c,d,x,d,c,d";
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    for (size_t k = 0; k < lignes.size(); ++k) {
        const std::string& nom = lignes[k];
        // Index 1 is the second row. It takes "-" and a plain equals sign, because its fifth cell
        // is an amount to subtract, where the other rows have a percentage and end in "% =".
        const bool deduction = k == 1;
        impression.DefinitColonnes((k == 0 ? "TB/" : "LB/") + c, " ");
        cellules(impression, {LitVariable(nom + "1"), ":", LitVariable(nom + "2"), deduction ? "-" : "X", LitVariable(nom + "3"), deduction ? "  =" : "% =", LitVariable(nom + "4")});
    }
    impression.DefinitColonnes("LB/" + c, " ");
    // Six empty cells come first to bring the rule into the seventh column, under the results.
    cellules(impression, {"", "", "", "", "", "", "_________"});
    impression.DefinitColonnes("LB/" + c, " ");
    // The total has only two variables, a label and an amount: "ASSCOL55" is read as ASSCOL551 and
    // ASSCOL552. The five cells between them stay blank apart from the colon.
    cellules(impression, {LitVariable(total + "1"), ":", "", "", "", "", LitVariable(total + "2")});
    impression.DefinitColonnes("FB/" + c, " ");
}

// A partner's yearly table: rows 1 to the count, the total in cell 3 of the
// closing row; one more heading row of `colonnes2015` under the 2015 styles.
void tableAnnees(Tsimpression& impression, const std::vector<std::string>& titres,
                 const std::vector<std::string>& sousTitres, const std::string& colonnes2015,
                 const std::string& duree, const std::string& colonne, const std::string& total)
{
    // The number of titles picks the layout: five gives the wide one, and any other count falls
    // into the four-column one. Callers must therefore pass four or five titles, and as many
    // sub-titles.
    const size_t n = titres.size();
    const std::string largeurs = n == 5 ? "15,20,20,20,20" : "15,20,20,20";
    const std::string centre = n == 5 ? "/c,c,c,c,c" : "/c,c,c,c";
    ReportTable table;
    table.title(largeurs + centre, titres).heading(largeurs + centre, sousTitres).heading2015(colonnes2015).bands();
    const std::string c = largeurs + (n == 5 ? "/d,d,d,d,d" : "/d,d,d,d");
    // A count of zero gives no yearly rows, yet the headings and the closing row with its total
    // are still drawn.
    const int lignes = ChaineEnEntier(LitVariable(duree));
    for (int i = 1; i <= lignes; ++i) {
        ReportTable::Cells ligne;
        for (size_t k = 1; k <= n; ++k)
            ligne.push_back(LitVariable(colonne + std::to_string(k) + rowNumber(i)));
        // The variables count rows from 1, the table from 0. The third year's opening amount, for
        // instance, is "ASSTABCOL2" followed by rowNumber(3), and goes in as row 2.
        table.row(i - 1, c, std::move(ligne));
    }
    // Starts with n empty cells; index 2 is the third column, which exists in both layouts. The
    // total's name is the column stem with the next free digit: ASSTABCOL6 after five columns,
    // ASSTAB3COL5 after four.
    ReportTable::Cells fin(n);
    fin[2] = LitVariable(total);
    table.closing(c, std::move(fin)).draw(impression);
}

} // namespace

void TIMPCCA::Imprimer(const std::string& selection)
{
    LanceImpressionMemorisee(selection);
}

ReportFrame::Settings TIMPCCA::settings()
{
    Settings s;
    s.title = "Impression Compte courant d'associé";
    s.defaultSelection.clear(); // the request's own: a later associate's prints his chapter alone
    s.dividerTitle = " Compte courant d'associé";
    s.dividerLine = LitVariable("NOMSOCIETE");
    // The chapter lambdas capture this, so they can only be run while the report is alive. This
    // entry alone carries a listing label; the partner's chapter is added without one.
    s.chapters.emplace_back(4, 0, [this] { ChapitreSituationEntreprise(); })
        .listedAs(" Transformation d'un compte courant d'associé-dirigeant");
    s.chapters.emplace_back(5, 0, [this] { ChapitreSituationAssocie(); });
    return s;
}

void TIMPCCA::ChapitreSituationEntreprise()
{
    Tsimpression impression(*this);
    openChapter(impression, kTitre, "Simulé");
    sousTitre(*this, impression, "Situation pour l'entreprise");
    SautLignes(2);
    ecritTexte(impression, *this, LitVariable("CCALIGNE1"), 1);
    ecritTexte(impression, *this, LitVariable("CCALIGNE2"), 3);
    ecritTexte(impression, *this, LitVariable("CCALIGNE3"), 2);

    // The study's parameters.
    std::string c = "80,5,50/g,c,g";
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const int parametres = ChaineEnEntier(LitVariable("CCATABNB"));
    // The j == 1 test makes the first row appear even when the count is zero, so the table is
    // never without a row. A count of 0 gives row 1, a count of 3 gives rows 1 to 3.
    for (int j = 1; j == 1 || j <= parametres; ++j) {
        impression.DefinitColonnes((j == 1 ? "TB/" : "LB/") + c, " ");
        cellules(impression, {LitVariable("CCATAB1" + rowNumber(j, 4)), ":", LitVariable("CCATAB2" + rowNumber(j, 4))});
    }
    impression.DefinitColonnes("FB/" + c, " ");

    SautLignes(3);
    ecritTexte(impression, *this, "SIMULATION POUR L'ENTREPRISE", 3);

    // The accounts against the two loans.
    c = "50,25,25,25,25/c,c,c,c,c";
    ReportTable comptes;
    comptes.title(c)
        .heading(c, {" ", " Existant", " ", "Simulé", " "})
        .heading(c, {" ", "Compte courant", "Compte courant", "Emprunt In Fine", "Emprunt amort."})
        .heading2015(c)
        .bands(" \\ \\ \\ ");
    // The widths repeat those of the headings so that figures and headings line up; only the
    // letters after the slash differ.
    c = "50,25,25,25,25/g,d,d,d,d";
    // The count is also the index of the closing row. With 3, rows 0, 1 and 2 form the body and
    // row 3 closes the table, its second and third columns left blank.
    const int n = ChaineEnEntier(LitVariable("CCACOLNB"));
    const auto colonne = [](int k, int i) { return LitVariable("CCACOL" + std::to_string(k) + rowNumber(i, 4)); };
    for (int i = 0; i < n; ++i)
        comptes.row(i, c, {colonne(1, i), colonne(2, i), colonne(3, i), colonne(4, i), colonne(5, i)});
    // No row count: the closing row is empty.
    comptes.closing(c, n > 0 ? ReportTable::Cells{colonne(1, n), " ", " ", colonne(4, n), colonne(5, n)} : ReportTable::Cells{"", "", "", "", ""});
    comptes.draw(impression);

    SautLignes(3);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    ecritTexte(impression, *this, kFiscaliteInterets, 3);
    ecritTexte(impression, *this, LitVariable("CCALIGNE5"), 3);
    calculEntreprise(impression, "CCATAB21", "CCATAB22");
    SautLignes(3);

    // This break is unconditional: the second pair of computations, when present, and the in fine
    // loan both come after it.
    impression.SautDePage(true, 0);
    // Any non-empty value turns this block on, even "0". The partner's chapter differs, as its
    // switches must equal "1".
    if (!LitVariable("CCATAB23EXISTE").empty()) {
        impression.AppliqueStyle("TEXTE2");
        SautLignes(3);
        ecritTexte(impression, *this, kFiscaliteInterets, 3);
        ecritTexte(impression, *this, LitVariable("CCALIGNE7"), 3);
        calculEntreprise(impression, "CCATAB23", "CCATAB24");
        SautLignes(3);
    }
    sousTitre(*this, impression, "Situation pour l'entreprise (suite)", 1);
    SautLignes(2);
    ecritTexte(impression, *this, "FISCALITÉ DE L'EMPRUNT IN FINE", 3);
    ecritTexte(impression, *this, LitVariable("CCALIGNE8"), 3);
    calculEntreprise(impression, "CCATAB25", "CCATAB26");
    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    ecritTexte(impression, *this, LitVariable("CCALIGNE9"), 2);
    ecritTexte(impression, *this, "FISCALITÉ DE L'EMPRUNT AMORTISSABLE", 1);

    // The amortised loan's schedule, rows 0 to the last, then the totals.
    c = "20,25,25,25,25/c,c,c,c,c";
    ReportTable echeancier;
    echeancier.title(c)
        .heading(c, {"Année", "Intérêts", "Amort.", "Annuité", "capital"})
        .heading(c, {"", "", "", "", "restant dû"})
        .heading2015(c)
        .bands(" \\ \\ \\ ");
    c = "20,25,25,25,25/c,d,d,d,d";
    // The index of the last row, not a number of rows. With 10, the loop draws eleven rows, 0 to
    // 10, and the totals are read from row 11.
    const int m = ChaineEnEntier(LitVariable("CCACOLNB2"));
    const auto echeance = [](int k, int i) {
        // The column digit is doubled: column 3 reads "CCACOL33" plus the row, which keeps these
        // names apart from the "CCACOL3" of the accounts table. It works for one-digit columns
        // only.
        return LitVariable("CCACOL" + std::string(2, static_cast<char>('0' + k)) + rowNumber(i, 4));
    };
    for (int i = 0; i <= m; ++i)
        echeancier.row(i, c, {echeance(1, i), echeance(2, i), echeance(3, i), echeance(4, i), echeance(5, i)});
    // The year and the remaining capital have no total, hence the empty first and last cells.
    echeancier.closing(c, {"", echeance(2, m + 1), echeance(3, m + 1), echeance(4, m + 1), ""}).draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    ecritTexte(impression, *this, LitVariable("CCALIGNE12"), 1);
    newPageFlag = true;
}

void TIMPCCA::ChapitreSituationAssocie()
{
    Tsimpression impression(*this);
    openChapter(impression, kTitre, "simulé");
    impression.AppliqueStyle("TEXTE2");
    sousTitre(*this, impression, "Situation pour l'associé");
    SautLignes(2);
    ecritTexte(impression, *this, LitVariable("ASSLG1"), 1);
    ecritTexte(impression, *this, LitVariable("ASSLG2"), 2);

    // The account against the life insurance: five rows, whatever the study
    // wrote.
    ReportTable assurance;
    // The three layouts must all add up to 160. The body's 30+20+5, 30+20+5 and 30+20 make the 55,
    // 55 and 50 of the heading, and the title's 105 covers the last two groups.
    assurance.title("55,105/c,c", {"Existant", "Simulé"})
        .heading("55,55,50/c,c,c", {"Montant", "compte courant", "Assurance-vie"})
        .heading2015("55,55,50/c,c,c")
        .bands();
    const std::string c = "30,20,5,30,20,5,30,20/g,d,c,g,d,c,g,d";
    for (int i = 1; i <= 5; ++i) {
        // First digit the row, second the value: row 2 reads ASSCOL21 to ASSCOL26. The six values
        // fill eight cells, since cells 3 and 6 are blank separators.
        const auto v = [i](int k) { return LitVariable("ASSCOL" + std::to_string(i) + std::to_string(k)); };
        assurance.row(i - 1, c, {v(1), v(2), " ", v(3), v(4), " ", v(5), v(6)});
    }
    // The closing row has two cells only, so it is given the title's two-column layout in place of
    // the body's eight.
    assurance.closing(c, {LitVariable("ASSCOL61"), LitVariable("ASSCOL62")}, "55,105/c,c").draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    ecritTexte(impression, *this, LitVariable("ASSLG4"), 2);
    ecritTexte(impression, *this, LitVariable("ASSLG5"), 2);
    ecritTexte(impression, *this, LitVariable("ASSLG51"), 2);
    // These are stems, completed by a digit: "ASSCOL11" leads to ASSCOL111 to ASSCOL114, not to
    // the ASSCOL11 shown in the table above.
    calculAssocie(impression, {"ASSCOL11", "ASSCOL22", "ASSCOL33", "ASSCOL44"}, "ASSCOL55");

    const std::vector<std::string> titres = {"Année", "Début année", "Intérêts", "Intérêts", "Fin d'année"};
    const std::vector<std::string> sousTitres = {" ", " ", "capitalisées", "nets reçus", " "};
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);
    ecritTexte(impression, *this, LitVariable("ASSLG6"), 2);
    ecritTexte(impression, *this, LitVariable("ASSLG7"), 2);
    tableAnnees(impression, titres, sousTitres, "15,20,20,20,20/c,c,c,c,c", "ASSDUREE1", "ASSTABCOL",
                "ASSTABCOL6");

    // The blocks after the break; without either, no page of its title alone.
    const bool compte = LitVariable("ASSTAB1AFFICHE") == "1";
    const bool contrat = LitVariable("ASSTAB3AFFICHE") == "1";
    if (compte || contrat)
        impression.SautDePage(true, 0);
    if (compte) {
        impression.AppliqueStyle("TEXTE2");
        SautLignes(1);
        ecritTexte(impression, *this, LitVariable("ASSLG8"), 2);
        ecritTexte(impression, *this, LitVariable("ASSLG9"), 2);
        calculAssocie(impression, {"ASSTAB1COL1", "ASSTAB1COL2", "ASSTAB1COL3", "ASSTAB1COL4"}, "ASSTAB1COL5");
        impression.AppliqueStyle("TEXTE2");
        SautLignes(1);
        // The capitalisation heading: "ASSLG6", where the study writes it.
        ecritTexte(impression, *this, LitVariable("ASSLG6"), 2);
        ecritTexte(impression, *this, LitVariable("ASSLG10"), 2);
        tableAnnees(impression, titres, sousTitres, "15,20,20,20,20/d,d,d,d,d", "ASSDUREE2", "ASSTAB2COL",
                    "ASSTAB2COL6");
    }
    if (contrat) {
        sousTitre(*this, impression, "Situation pour l'associé (suite)");
        SautLignes(2);
        ecritTexte(impression, *this, LitVariable("ASSLG11"), 2);
        ecritTexte(impression, *this, LitVariable("ASSLG12"), 2);
        // Four titles select the four-column layout, so this table reads columns 1 to 4 of
        // "ASSTAB3COL".
        tableAnnees(impression, {"Année", "Début année", "Produit annuel", "Fin d'année"}, {" ", " ", " ", " "},
                    "15,20,20,20/c,c,c,c", "ASSDUREE3", "ASSTAB3COL", "ASSTAB3COL5");
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
        ecritTexte(impression, *this, LitVariable("ASSLG13"), 1);
        ecritTexte(impression, *this, LitVariable("ASSLG14"), 1);
        ecritTexte(impression, *this, LitVariable("ASSLG15"), 1);
    }
    newPageFlag = true;
}

/*
 * Prints the one-person charge statement TIMPETATC and the summary by category TIMPETATCS on a
 * ReportBench, then checks what was drawn. Values are written first, by ecritEtat or by
 * ecritRecapitulatif and ecritSection, because imprime lays the report out from them; the checks
 * then read titles, page texts, positions in millimetres, RTF shading or the text of a PDF. The
 * selection string decides which pages exist: item 3 is the divider, item 4 the chapter, and an
 * empty string prints both. Page indexes follow from it: the body is page 0 under "O,O,N,O" and
 * page 1 under an empty selection.
 */
#include "reports/audit/TIMPETATC.h"

#include "print/ClassesImpression.h"
#include "reports/ReportBench.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "reports/audit/TIMPHOM.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::page;

namespace {

// The shading of a "(L)(Gn)..." body row in the RTF: (100 - n) * 100.
constexpr int kG90 = 1000;
// By the same formula, G94 gives (100 - 94) * 100 = 600, so the higher number is the lighter row.
constexpr int kG94 = 600;

// One person's statement as its preparer writes it: `lignes` contribution
// lines named "Ligne n".
void ecritEtat(ReportBench& b, int lignes)
{
    // FINTAB2 is left unwritten on purpose: the notes test relies on a gap between the first and
    // the third note.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"letype", "Existant"}, {"personne", "Mr Jean DUPONT"}, {"TOT1", "9 876"}, {"TOT2", "5 432"}, {"TOT3", "24 568"}, {"TOT4", "26 100"}, {"FINTAB1", "* Charges URSSAF comprises"}, {"FINTAB3", "La contribution d'assurance chômage, recouvrée par l'URSSAF, aurait été de 1 200 €."}});
    // A negative count leaves DUREE unwritten, while 0 writes "0"; the two are different inputs
    // for the report and are both tested.
    if (lignes >= 0)
        b.ecrit("DUREE", std::to_string(lignes));
    // Row 1 is written even for a count of 0 or -1, so a report that looked at the cells instead
    // of DUREE would print "Ligne 1" and be caught.
    for (int n = 1; n <= std::max(lignes, 1); ++n) {
        const std::string i = rowNumber(n);
        // The amounts agree with base and rates: 30 000 at 0.750 % gives 225 for the employee, and
        // at 13.000 % gives 3 900 for the employer. Only the label changes from row to row.
        b.ecrit({{"COL1" + i, "Ligne " + std::to_string(n)}, {"COL2" + i, "30 000"}, {"COL3" + i, "0.750"}, {"COL4" + i, "225"}, {"COL5" + i, "13.000"}, {"COL6" + i, "3 900"}});
    }
}

// Left position in mm of a text on a page. An absent text fails the test through EXPECT_TRUE, and
// -1 is returned so that the caller's comparison can still run without reading a null pointer.
double xDe(const ReportBench& b, size_t page, const std::string& texte)
{
    const TextOp* t = b.texte(page, texte);
    EXPECT_TRUE(t) << texte;
    return t ? t->xMm : -1;
}

// Checks the outline entries and the page count for three selections, then the divider's text for
// a given list of items.
TEST(TIMPETATC, HeadingsDividerAndSelection)
{
    struct Cas {
        const char* selection;
        std::vector<std::string> titres;
        size_t pages;
    };
    // The number that ends an entry belongs to the part, not to its rank in the print: the chapter
    // keeps ";2" even when the divider, ";1", is not selected.
    const std::vector<Cas> cas = {
        {"", {"IMP_ETAT DES CHARGES", "Entête de chapitre...;IWETATC;1", "salaire et charges (Existant);IWETATC;2"}, 2},
        {"O,O,N,O", {"IMP_ETAT DES CHARGES", "salaire et charges (Existant);IWETATC;2"}, 1},
        {"O,O,O,N", {"IMP_ETAT DES CHARGES", "Entête de chapitre...;IWETATC;1"}, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritEtat(b, 2);
        b.imprime<TIMPETATC>("IWETATC", c.selection);
        EXPECT_EQ(b.titres, c.titres);
        EXPECT_EQ(b.nombrePages(), c.pages);
    }
    // dividerText takes the items as an argument, so what it returns is tested apart from the
    // selection "N" this document was printed with. With item 4 at "N" the line "Existant - Mr
    // Jean DUPONT" goes, and the company stays.
    ReportBench b;
    ecritEtat(b, 2);
    TIMPETATC& d = b.imprime<TIMPETATC>("IWETATC", "N");
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O")),
              "ORANGE; Salaire et charges ;SOCIETE DEMO;Existant - Mr Jean DUPONT;");
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,N")), "ORANGE; Salaire et charges ;SOCIETE DEMO;");
}

TEST(TIMPETATC, StatementLinesTotalsAndNotes)
{
    ReportBench b;
    ecritEtat(b, 3);
    b.imprime<TIMPETATC>("IWETATC", "O,O,N,O");
    ASSERT_EQ(b.nombrePages(), 1u);
    const std::string page = b.texteDePage(0);
    for (const char* attendu : {"Cotisation salarié", "Cotisation employeur", "Libellé", "Ligne 1", "Ligne 3",
                                "Total des cotisations", "Salaire net à payer", "24 568", "Net imposable", "26 100",
                                "* Charges URSSAF comprises", "La contribution d'assurance chômage, recouvrée par l'URSSAF, aurait été de 1 200 €."})
        EXPECT_NE(page.find(attendu), std::string::npos) << attendu << "\n"
                                                         << page;
    // The employee total under the employee amounts, the employer total under
    // the employer amounts; the net amounts under the bases.
    EXPECT_NEAR(xDe(b, 0, "5 432"), xDe(b, 0, "225"), 3);
    // TOT1 is the employer total and TOT2 the employee total: 9 876 stands under 3 900 (COL6) and
    // 5 432 under 225 (COL4). Swapping the two keys would still print every figure, so only these
    // positions show it.
    EXPECT_NEAR(xDe(b, 0, "9 876"), xDe(b, 0, "3 900"), 3);
    EXPECT_NEAR(xDe(b, 0, "24 568"), xDe(b, 0, "30 000"), 3);
    // Notes in order, below the table; the empty second one is skipped.
    EXPECT_LT(page.find("Net imposable"), page.find("* Charges URSSAF"));
    // The search goes by position in the page's text, so the order is that of the text and not a
    // measure in millimetres.
    EXPECT_LT(page.find("* Charges URSSAF"), page.find("La contribution d'assurance chômage"));
}

// Without the 2015 styles the body rows alternate G90 (odd) and G94 (even);
// with them every row is "L1/".
TEST(TIMPETATC, BodyRowStylesFollowThePrintStyleSwitch)
{
    {
        // ligneCorps is static and receives only the row number, so the style it answers with
        // comes from shared state. Each bench therefore lives in its own block, and ligneCorps is
        // asked while the bench of that style still exists.
        ReportBench b(false);
        ecritEtat(b, 3);
        b.imprime<TIMPETATC>("IWETATC", "O,O,N,O");
        EXPECT_EQ(TIMPETATC::ligneCorps(1), "(L)(G90)(T9)()(RTF_NOIR)/");
        EXPECT_EQ(TIMPETATC::ligneCorps(2), "(L)(G94)(T9)()(RTF_NOIR)/");
        EXPECT_EQ(b.ombrageDeLigne("Ligne 1"), kG90);
        EXPECT_EQ(b.ombrageDeLigne("Ligne 2"), kG94);
        EXPECT_EQ(b.ombrageDeLigne("Ligne 3"), kG90);
    }
    {
        ReportBench b(true);
        ecritEtat(b, 2);
        b.imprime<TIMPETATC>("IWETATC", "O,O,N,O");
        EXPECT_EQ(TIMPETATC::ligneCorps(1), "L1/");
        EXPECT_EQ(TIMPETATC::ligneCorps(2), "L1/");
        // The shade of "L1/" is not given here, so the two rows are compared with each other:
        // equal means no alternation.
        EXPECT_EQ(b.ombrageDeLigne("Ligne 1"), b.ombrageDeLigne("Ligne 2"));
    }
}

// A count that was not written and a count of 0 behave alike: the column headings and the totals
// row are printed with no body row between them, although the cells of row 1 hold values.
TEST(TIMPETATC, WithoutLineCountOnlyHeaderAndFooter)
{
    for (const int duree : {-1, 0}) {
        SCOPED_TRACE(duree);
        ReportBench b;
        ecritEtat(b, duree);
        b.imprime<TIMPETATC>("IWETATC", "O,O,N,O");
        const std::string page = b.texteDePage(0);
        EXPECT_EQ(page.find("Ligne 1"), std::string::npos);
        EXPECT_NE(page.find("Libellé"), std::string::npos);
        EXPECT_NE(page.find("Total des cotisations"), std::string::npos);
    }
}

// --- Summary by category ------------------------------------------------

// Section c with `lignes` employees; its marker when `marque`.
void ecritSection(ReportBench& b, int c, int lignes)
{
    // Sections are numbered from 1 and the array from 0, so c must lie between 1 and 4; 4 is the
    // general recapitulation.
    const char* marqueurs[] = {"ETCSCadres", "ETCSArt36", "ETCSNonCadres", "ETCSTotal"};
    const std::string s = std::to_string(c);
    b.ecrit(marqueurs[c - 1], "x");
    b.ecrit(s + "ETCSNOMBRE", std::to_string(lignes));
    for (int p = 1; p <= lignes; ++p) {
        // Each cell text carries its section and row, so a search for "pay 3-1" can only meet the
        // salary to pay of row 1 in section 3. The key must be built with the same second
        // argument, 4, wherever a test overwrites a cell.
        const std::string i = rowNumber(p, 4);
        const std::string n = s + "-" + std::to_string(p);
        b.ecrit({{s + "ETCSNomPrenom" + i, "Nom " + n}, {s + "ETCSsalaire" + i, "sal " + n}, {s + "ETCSSalaireAPayer" + i, "pay " + n}, {s + "ETCSSalaireNet" + i, "net " + n}, {s + "ETCSChargesSalariales" + i, "csa " + n}, {s + "ETCSChargesPatronales" + i, "cpa " + n}, {s + "ETCSTotalCharges" + i, "tot " + n}});
    }
    // Totals are named by section and rank: section 3 writes "F31" to "F37", which lets a test
    // tell from the printed page which total went where.
    for (int k = 1; k <= 7; ++k)
        b.ecrit(s + "ETCSFIN" + std::to_string(k), "F" + s + std::to_string(k));
}

void ecritRecapitulatif(ReportBench& b)
{
    // Only the second note is written here, so the summary must print it although the first is
    // empty.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"ETCSLetype", "(existant)"}, {"FINTAB2", "Note de fin."}});
}

// The recapitulation's data, section 4, is written in all four cases. It is left out only when the
// cadres are the sole category; it is printed for the articles 36 alone and when no category has a
// section.
TEST(TIMPETATCS, SectionsShownAndTheGeneralRecapitulation)
{
    struct Cas {
        const char* nom;
        std::vector<int> sections; // besides the general recapitulation
        bool recapitulatif;
    };
    const std::vector<Cas> cas = {
        {"cadres only", {1}, false},
        {"cadres and non cadres", {1, 3}, true},
        {"article 36 then cadres are not last", {2}, true},
        {"no category section", {}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ReportBench b;
        ecritRecapitulatif(b);
        for (int s : c.sections)
            ecritSection(b, s, 1);
        ecritSection(b, 4, 3);
        b.imprime<TIMPETATCS>("IWETATCS", "O,O,N,O");
        const std::string texte = b.toutLeTexte();
        EXPECT_EQ(texte.find("Récapitulatif général") != std::string::npos, c.recapitulatif) << texte;
        EXPECT_EQ(texte.find("Nom 4-1") != std::string::npos, c.recapitulatif);
        // Only the first number of the list is looked at, so a new case must list its sections in
        // ascending order for these two flags to be right.
        const bool cadres = !c.sections.empty() && c.sections[0] == 1;
        const bool articles36 = !c.sections.empty() && c.sections[0] == 2;
        EXPECT_EQ(texte.find("Les cadres") != std::string::npos, cadres);
        EXPECT_EQ(texte.find("Les articles 36") != std::string::npos, articles36);
        EXPECT_NE(texte.find("Note de fin."), std::string::npos);
        EXPECT_EQ(b.titres,
                  (std::vector<std::string>{"IMP_ETAT DES CHARGES (existant)", "salaire et charges (existant);IWETATCS;2"}));
    }
}

// Checks one category section with two employees: which value falls in which column, the totals
// beneath, and the cost line.
TEST(TIMPETATCS, CellsTotalsAndCostLine)
{
    ReportBench b;
    ecritRecapitulatif(b);
    ecritSection(b, 3, 2);
    TIMPETATCS& d = b.imprime<TIMPETATCS>("IWETATCS", "");
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O")),
              "ORANGE; Salaire et charges ;SOCIETE DEMO;État récapitulatif des salaires et charges sociales (existant);");
    const std::string texte = b.toutLeTexte();
    // The totals are words, not numbers, so the report cannot have added them: it copies totals 1,
    // 5 and 7 of the section into the sentence.
    EXPECT_NE(texte.find("Coût pour l'entreprise : F31 + F35 = F37"), std::string::npos) << texte;
    // Cell 3 ("net imposable") holds the salary to pay, cell 4 ("à payer")
    // the net; the totals row likewise.
    const size_t page = 1;
    // The totals cross over like the cells: F33 stands under "pay" and F32 under "net", so the
    // ranks 2 and 3 are not in column order.
    EXPECT_NEAR(xDe(b, page, "pay 3-1"), xDe(b, page, "F33"), 3);
    EXPECT_NEAR(xDe(b, page, "net 3-1"), xDe(b, page, "F32"), 3);
    EXPECT_LT(xDe(b, page, "sal 3-1"), xDe(b, page, "pay 3-1"));
    EXPECT_LT(xDe(b, page, "pay 3-1"), xDe(b, page, "net 3-1"));
    EXPECT_LT(xDe(b, page, "net 3-1"), xDe(b, page, "csa 3-1"));
    EXPECT_NEAR(xDe(b, page, "tot 3-2"), xDe(b, page, "F36"), 3);
    EXPECT_TRUE(b.texte(page, "Salaire"));
    EXPECT_TRUE(b.texte(page, "brut"));
}

// An all-empty row of the general recapitulation is skipped, and the next
// printed row takes the shade the skipped one would have had.
TEST(TIMPETATCS, EmptyRecapitulationRowSkippedWithoutMovingTheShade)
{
    ReportBench b;
    ecritRecapitulatif(b);
    ecritSection(b, 3, 1);
    ecritSection(b, 4, 3);
    // All six amounts of row 2 are blanked but its name stays, which shows that a name alone does
    // not keep the row.
    for (const char* nom : {"4ETCSsalaire", "4ETCSSalaireAPayer", "4ETCSSalaireNet", "4ETCSChargesSalariales",
                            "4ETCSChargesPatronales", "4ETCSTotalCharges"})
        b.ecrit(nom + rowNumber(2, 4), "");
    b.imprime<TIMPETATCS>("IWETATCS", "O,O,N,O");
    const std::string texte = b.toutLeTexte();
    EXPECT_EQ(texte.find("Nom 4-2"), std::string::npos);
    // The recapitulation heads this column "Rémunération brute", where a category section says
    // "Salaire brut".
    EXPECT_NE(texte.find("Rémunération"), std::string::npos);
    EXPECT_NE(texte.find("brute"), std::string::npos);
    EXPECT_EQ(b.ombrageDeLigne("Nom 4-1"), kG90);
    // Employee 3 is the second row printed, so it takes the even shade, G94; counted by its own
    // number it would have had G90.
    EXPECT_EQ(b.ombrageDeLigne("Nom 4-3"), kG94);
    // A row with one value left is printed.
    ReportBench b2;
    // Five amounts are blanked and 4ETCSTotalCharges keeps "tot 4-1", which is enough for the row
    // to print.
    ecritRecapitulatif(b2);
    ecritSection(b2, 4, 1);
    for (const char* nom : {"4ETCSsalaire", "4ETCSSalaireAPayer", "4ETCSSalaireNet", "4ETCSChargesSalariales",
                            "4ETCSChargesPatronales"})
        b2.ecrit(nom + rowNumber(1, 4), "");
    b2.imprime<TIMPETATCS>("IWETATCS", "O,O,N,O");
    EXPECT_NE(b2.toutLeTexte().find("Nom 4-1"), std::string::npos);
}

// A section whose table would start at 211 mm or lower goes to a new page
// with its heading, under the title band again: a section heading never
// stays alone at the foot of a page, and its column headings follow it.
TEST(TIMPETATCS, SectionStartingLowGoesToANewPage)
{
    int deplacees = 0, surPlace = 0;
    // Each extra row in the first section pushes the second one lower, so the sweep from 15 to 32
    // crosses the limit without fixing the exact row count at which the move happens.
    for (int n = 15; n <= 32; ++n) {
        SCOPED_TRACE(n);
        ReportBench b;
        ecritRecapitulatif(b);
        ecritSection(b, 1, n);
        ecritSection(b, 3, 1);
        b.imprime<TIMPETATCS>("IWETATCS", "O,O,N,O");
        size_t pageTitre = 0, pageLigne = 0, pageAvant = 0;
        const TextOp* titre = nullptr;
        // Notes the page of the second section's heading, of its first row, and of the last row of
        // the first section.
        for (size_t p = 0; p < b.nombrePages(); ++p) {
            if (const TextOp* t = b.texte(p, "Les non cadres")) {
                titre = t;
                pageTitre = p;
            }
            if (b.texte(p, "Nom 3-1"))
                pageLigne = p;
            if (b.texte(p, "Nom 1-" + std::to_string(n)))
                pageAvant = p;
        }
        ASSERT_TRUE(titre);
        EXPECT_EQ(pageLigne, pageTitre);
        EXPECT_LT(titre->yMm, 211);
        // The first section has a "Salariés" heading too, perhaps on the same page, so only one
        // drawn lower than the section's title counts.
        bool entetesSousLeTitre = false;
        for (const TextOp* t : b.textes(pageTitre))
            entetesSousLeTitre = entetesSousLeTitre || (t->text == "Salariés" && t->yMm > titre->yMm);
        EXPECT_TRUE(entetesSousLeTitre);
        // A heading on a later page than the last row before it has been moved; the title band
        // must then be on that page as well.
        if (pageTitre > pageAvant) {
            ++deplacees;
            EXPECT_NE(b.texteDePage(pageTitre).find("État récapitulatif des salaires et charges sociales"),
                      std::string::npos);
        } else {
            ++surPlace;
        }
        sansFauteDeMiseEnPage(b.pages());
    }
    // Without these two counts the loop could pass with every section on the same side of the
    // limit, and the rule would go untested.
    EXPECT_GT(deplacees, 0);
    EXPECT_GT(surPlace, 0);
}

// Reads the summary back from a PDF in both styles and checks that its texts come in reading
// order, from the divider to the final note.
TEST(TIMPETATCS, Pdf)
{
    TempDir dossier;
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecritRecapitulatif(b);
        ecritSection(b, 1, 2);
        ecritSection(b, 3, 2);
        ecritSection(b, 4, 3);
        b.imprime<TIMPETATCS>("IWETATCS", "");
        const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWETATCS.pdf");
        // An empty text is excused only when the PDF tools are not required; otherwise the run
        // goes on and fails below. The skip leaves the whole test, not just this style.
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // The 2015 divider does not name the company: its footers do.
        EXPECT_NE(texte.find("SOCIETE DEMO"), std::string::npos);
        std::vector<std::string> attendus = {"SOCIETE DEMO", "État récapitulatif", "Les cadres", "Nom 1-2", "F16",
                                             "Les non cadres", "Récapitulatif général", "Nom 4-3", "Note de fin."};
        // In the 2015 style the first "SOCIETE DEMO" is in a footer, after the divider's text.
        // Left in the list, it would move the search past texts that come before it.
        if (jeu2015)
            attendus.erase(attendus.begin());
        size_t p = 0;
        for (const std::string& attendu : attendus) {
            const size_t q = texte.find(attendu, p);
            EXPECT_NE(q, std::string::npos) << attendu << "\n"
                                            << texte;
            // After a failure p stays at the last text found, so one absent text does not make the
            // following ones fail too.
            if (q != std::string::npos)
                p = q;
        }
    }
}

TEST(TIMPETATC, Pdf)
{
    TempDir dossier;
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecritEtat(b, 4);
        b.imprime<TIMPETATC>("IWETATC", "");
        const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWETATC.pdf");
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // The 2015 divider does not name the company: its footers do.
        EXPECT_NE(texte.find("SOCIETE DEMO"), std::string::npos);
        // The search is case-sensitive, and the title is expected in capitals although dividerText
        // gives "Salaire et charges".
        std::vector<std::string> attendus = {"SOCIETE DEMO", "SALAIRE ET CHARGES", "Existant - Mr Jean DUPONT", "Ligne 4",
                                             "Total des cotisations", "9 876", "Net imposable"};
        if (jeu2015)
            attendus.erase(attendus.begin());
        size_t p = 0;
        for (const std::string& attendu : attendus) {
            const size_t q = texte.find(attendu, p);
            EXPECT_NE(q, std::string::npos) << attendu << "\n"
                                            << texte;
            if (q != std::string::npos)
                p = q;
        }
    }
}

TEST(TIMPETATC, RegisteredForTheirKinds)
{
    // The kinds must be registered before CreeDocumentImpression can turn a code into its document
    // class.
    InstalleImpressionsAudit();
    ReportBench b;
    // The document lives only until the end of the statement that creates it; the casts below test
    // its class and keep no pointer.
    auto cree = [&](const char* code) {
        return CreeDocumentImpression(code, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    };
    EXPECT_TRUE(dynamic_cast<TIMPETATC*>(cree("IWETATC").get()));
    EXPECT_TRUE(dynamic_cast<TIMPETATCS*>(cree("IWETATCS").get()));
    EXPECT_TRUE(dynamic_cast<TIMPHOM*>(cree("IWPIMPHOM").get()));
}

} // namespace

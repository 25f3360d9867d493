/*
 * Prints the IWPIMPCCA report from a bench and checks its outline titles, page texts, shading and
 * PDF. ecritEtude writes one study's variables, a test overrides some of them, and imprime prints
 * by a comma-separated selection whose third item chooses the divider, the fourth the company
 * chapter and the fifth the partner chapter. Most table cells hold their own column and row, so a
 * text found on a page tells which variable was read. ReportFrame::VideMemoire is static and
 * precedes each bench that prints. The test through the preview registers the reports first and
 * sorts the variables before rendering.
 */
#include "reports/studies/TIMPCCA.h"

#include "platform/page/LayoutCheck.h"
#include "print/ClassesImpression.h"
#include "print/ListePages.h"
#include "print/RenduImpressions.h"
#include "reports/ReportBench.h"
#include "reports/SortieRapports.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kCode = "IWPIMPCCA";
// The selections the study queues: every chapter; a later associate's own.
const char* const kToutes = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";
// The third and fourth items are N, which leaves out the divider and the company chapter; the
// fifth, for the partner chapter, stays O.
const char* const kAssocieSeul = "O,O,N,N,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";

// The values of a study and the selection its request stores: every chapter.
void ecritEtude(ReportBench& b, int comparaisons = 3, int echeances = 4, int annees = 3)
{
    b.ecrit("IWCODE", kToutes);
    // CCATABNB announces two parameter rows while the loop below writes three, so a test can
    // change the count without writing rows. The other counts come from the arguments and stay in
    // step with their loops.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"CCALIGNE1", "Comptes courants de 100 000 €."}, {"CCALIGNE12", "Conclusion entreprise."}, {"CCATABNB", "2"}, {"CCACOLNB", std::to_string(comparaisons)}, {"CCACOLNB2", std::to_string(echeances)}, {"CCATAB211", "Intérêts déductibles"}, {"ASSLG1", "Compte courant de l'associé."}, {"ASSLG6", "CAPITALISATION DES INTÉRÊTS"}, {"ASSLG9", "Calcul de l'impôt après transformation."}, {"ASSLG15", "Conclusion associé."}, {"ASSDUREE1", std::to_string(annees)}, {"ASSTABCOL6", "T-ASS1"}, {"ASSCOL552", "TOTAL-IMPOT"}});
    for (int j = 1; j <= 3; ++j) {
        b.ecrit("CCATAB1" + rowNumber(j, 4), "Paramètre " + std::to_string(j));
        b.ecrit("CCATAB2" + rowNumber(j, 4), "Valeur " + std::to_string(j));
    }
    // The last index equals the count and is the closing row: with the default of 3, rows 0000 to
    // 0002 are the body and 0003 closes the table.
    for (int i = 0; i <= comparaisons; ++i)
        for (int k = 1; k <= 5; ++k)
            b.ecrit("CCACOL" + std::to_string(k) + rowNumber(i, 4), "C" + std::to_string(k) + "-" + rowNumber(i, 4));
    // One index more than the comparison needs: a count of 4 gives body rows 0000 to 0004 and
    // totals in 0005. The column digit is doubled in the name, so k = 3 and i = 2 write
    // CCACOL330002 with the value E3-0002.
    for (int i = 0; i <= echeances + 1; ++i)
        for (int k = 1; k <= 5; ++k)
            b.ecrit("CCACOL" + std::string(2, static_cast<char>('0' + k)) + rowNumber(i, 4),
                    "E" + std::to_string(k) + "-" + rowNumber(i, 4));
    for (int i = 1; i <= annees; ++i)
        for (int k = 1; k <= 5; ++k)
            b.ecrit("ASSTABCOL" + std::to_string(k) + rowNumber(i), "A" + std::to_string(k) + "-" + rowNumber(i));
    for (int i = 1; i <= 6; ++i)
        b.ecrit("ASSCOL" + std::to_string(i) + "1", "Ligne associé " + std::to_string(i));
}

// An empty selection prints the one the request stored: a later associate's
// request, without divider and company chapter, prints his chapter alone.
TEST(TIMPCCA, SelectionDrivesDividerAndChapters)
{
    // chapitres lists the expected entries in print order. Simulé with a capital is the company
    // chapter and simulé without one the partner chapter; the text checks at the end of the loop
    // rely on that first letter.
    struct Case {
        const char* selection;
        std::string intercalaire; // empty: none
        std::vector<std::string> chapitres;
        const char* stockee = nullptr; // "IWCODE", in place of every chapter
    };
    const std::string ligne = " Transformation d'un compte courant d'associé-dirigeant;";
    // The number that ends an entry is 2 for the first chapter whether or not a divider took 1:
    // O,O,O,N,O prints a divider, O,O,N,O,N does not, and both expect a 2.
    const std::vector<Case> cases = {
        {"", "ORANGE; Compte courant d'associé;SOCIETE DEMO;" + ligne, {"Simulé;IWPIMPCCA;2", "simulé;IWPIMPCCA;3"}},
        {"", "", {"simulé;IWPIMPCCA;2"}, kAssocieSeul},
        {"O,O,O,N,O", "ORANGE; Compte courant d'associé;SOCIETE DEMO;", {"simulé;IWPIMPCCA;2"}},
        {"O,O,N,O,N", "", {"Simulé;IWPIMPCCA;2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritEtude(b);
        if (c.stockee)
            b.ecrit("IWCODE", c.stockee);
        TIMPCCA& d = b.imprime<TIMPCCA>(kCode, c.selection);
        ASSERT_FALSE(b.titres.empty());
        EXPECT_EQ(b.titres.front(), "IMP_Impression Compte courant d'associé");
        EXPECT_EQ(chapitresDuSommaire(b.titres), c.chapitres);
        const bool divider = !c.intercalaire.empty();
        EXPECT_EQ(b.titres.size() > 1 && b.titres[1] == "Entête de chapitre...;IWPIMPCCA;1", divider);
        if (divider) {
            EXPECT_EQ(d.dividerText(d.items()), c.intercalaire);
        }
        const std::string texte = b.toutLeTexte();
        // The first expected entry starts with S when the company chapter prints, the last with s
        // when the partner chapter does. With a single entry both lines look at the same one, so
        // the other chapter's sentence must be absent.
        EXPECT_EQ(texte.find("Conclusion entreprise.") != std::string::npos, c.chapitres.front()[0] == 'S');
        EXPECT_EQ(texte.find("Compte courant de l'associé.") != std::string::npos, c.chapitres.back()[0] == 's');
    }
    ReportFrame::VideMemoire();
}

TEST(TIMPCCA, CountedRowsAndClosingRows)
{
    ReportFrame::VideMemoire();
    ReportBench b;
    // Comparison rows 0000 to 0006 and schedule rows 0000 to 0010 are written. CCATABNB is then
    // lowered to 1 while three parameter rows exist, which shows that the count ends the table,
    // not the stored rows.
    ecritEtude(b, 6, 9);
    b.ecrit("CCATABNB", "1");
    b.imprime<TIMPCCA>(kCode, "O,O,N,O,N");
    const std::string texte = b.toutLeTexte();
    // Parameters: the first row only.
    EXPECT_NE(texte.find("Paramètre 1"), std::string::npos);
    EXPECT_EQ(texte.find("Paramètre 2"), std::string::npos);
    // Comparison: rows 0000 to 0005, closing row 0006 without cells 2 and 3.
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(occurrences(texte, "C2-" + rowNumber(i, 4)), 1u) << i;
    for (const char* s : {"C1-0006", "C4-0006", "C5-0006"})
        EXPECT_NE(texte.find(s), std::string::npos) << s;
    EXPECT_EQ(texte.find("C2-0006"), std::string::npos);
    EXPECT_EQ(texte.find("C3-0006"), std::string::npos);
    EXPECT_EQ(b.ombrageDeLigne("C2-0000"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("C2-0001"), 600);
    // Schedule: rows 0000 to 0009, totals 0010 in cells 2 to 4.
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(occurrences(texte, "E5-" + rowNumber(i, 4)), 1u) << i;
    for (const char* s : {"E2-0010", "E3-0010", "E4-0010"})
        EXPECT_NE(texte.find(s), std::string::npos) << s;
    EXPECT_EQ(texte.find("E1-0010"), std::string::npos);
    EXPECT_EQ(texte.find("E5-0010"), std::string::npos);

    // No comparison count: an empty closing row (row 0000 is written but
    // never read), and a schedule of row 0000 alone.
    for (const char* nombre : {"", "0"}) {
        SCOPED_TRACE(nombre);
        ReportFrame::VideMemoire();
        ReportBench sans;
        // Rows for counts of 3 and 4 are written before the counts are replaced, so a row missing
        // below is missing because of its count. The schedule then takes its totals from row 0001:
        // E2-0001 is expected as a total, while E1-0001 is not, since totals fill cells 2 to 4.
        ecritEtude(sans, 3, 4);
        sans.ecrit({{"CCACOLNB", nombre}, {"CCACOLNB2", nombre}});
        sans.imprime<TIMPCCA>(kCode, "O,O,N,O,N");
        const std::string t = sans.toutLeTexte();
        EXPECT_EQ(t.find("C1-0000"), std::string::npos);
        EXPECT_NE(t.find("E1-0000"), std::string::npos);
        EXPECT_EQ(t.find("E1-0001"), std::string::npos);
        EXPECT_NE(t.find("E2-0001"), std::string::npos);
        EXPECT_NE(t.find("Conclusion entreprise."), std::string::npos);
    }
    ReportFrame::VideMemoire();
}

// The partner chapter breaks its page only for a block that follows: without
// either, its last page ends with the last table, never its title alone.
TEST(TIMPCCA, PartnerChapterBreaksOnlyBeforeABlock)
{
    const std::vector<std::pair<std::map<std::string, std::string>, std::string>> cases = {
        {{}, "T-ASS1"},
        {{{"ASSTAB1AFFICHE", "1"}, {"ASSLG8", "Après transformation."}}, "Après transformation."},
        {{{"ASSTAB3AFFICHE", "1"}}, "Situation pour l'associé (suite)"}};
    for (const auto& [blocs, fin] : cases) {
        SCOPED_TRACE(fin);
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritEtude(b);
        b.ecrit(blocs);
        b.imprime<TIMPCCA>(kCode, "O,O,N,N,O");
        const std::string derniere = b.texteDePage(b.nombrePages() - 1);
        EXPECT_NE(derniere.find(fin), std::string::npos) << derniere;
    }
    ReportFrame::VideMemoire();
}

TEST(TIMPCCA, EachChapterBreaksOnceWithItsTitleReprinted)
{
    for (const bool blocs : {false, true}) {
        SCOPED_TRACE(blocs);
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritEtude(b);
        if (blocs)
            b.ecrit({{"ASSTAB1AFFICHE", "1"}, {"ASSTAB3AFFICHE", "1"}, {"CCATAB23EXISTE", "O"}});
        // Both selections print from the same bench. VideMemoire between them leaves the values
        // written above in place, as the second print still needs the study and its blocks.
        for (const char* selection : {"O,O,N,O,N", "O,O,N,N,O"}) {
            SCOPED_TRACE(selection);
            ReportFrame::VideMemoire();
            b.imprime<TIMPCCA>(kCode, selection);
            ASSERT_GE(b.nombrePages(), 2u);
            const std::string derniere = b.texteDePage(b.nombrePages() - 1);
            EXPECT_NE(derniere.find("TRANSFORMATION D"), std::string::npos) << derniere;
            // What follows the break is never on the first page.
            for (const char* apres : {"FISCALITÉ DE L'EMPRUNT IN FINE", "Situation pour l'associé (suite)"})
                EXPECT_EQ(b.texteDePage(0).find(apres), std::string::npos) << apres;
        }
        const std::string texte = b.toutLeTexte();
        // blocs turns on all three flags together, so the continued title and the tax paragraph go
        // from none to one. The capitalisation heading goes from one to two, because the tax block
        // brings a second heading with the same text.
        EXPECT_EQ(occurrences(texte, "Situation pour l'associé (suite)"), blocs ? 1u : 0u);
        // The heading after the tax computation of the transformed account
        // is the capitalisation one; the computation's paragraph prints once.
        EXPECT_EQ(occurrences(texte, "Calcul de l'impôt après transformation."), blocs ? 1u : 0u);
        EXPECT_EQ(occurrences(texte, "CAPITALISATION DES INTÉRÊTS"), blocs ? 2u : 1u);
    }
    ReportFrame::VideMemoire();
}

TEST(TIMPCCA, LongTablesStayWithinThePages)
{
    TempDir dossier;
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        ReportFrame::VideMemoire();
        ReportBench b(style2015);
        ecritEtude(b, 40, 60, 45);
        b.ecrit({{"CCATABNB", "3"}, {"ASSTAB1AFFICHE", "1"}, {"ASSTAB3AFFICHE", "1"}, {"CCATAB23EXISTE", "O"}, {"ASSDUREE2", "30"}, {"ASSDUREE3", "30"}});
        b.imprime<TIMPCCA>(kCode, "");
        EXPECT_GT(b.nombrePages(), 4u);
        const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(b.pages());
        EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
        const std::string texte = texteDuPdf(b.pages(), dossier.path() / (style2015 ? "IWPIMPCCA-2015.pdf" : "IWPIMPCCA.pdf"));
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // Several of these texts are last body rows: 40 comparisons end at 0039 before closing row
        // 0040, a schedule of 60 ends at 0060 before totals row 0061, and 45 years end at 045. A
        // table cut short would lose its text here.
        dansLOrdre(texte, {"Paramètre 3", "C5-0039", "E5-0060", "Conclusion entreprise.", "Ligne associé 5", "A5-045", "Conclusion associé."});
    }
    ReportFrame::VideMemoire();
}

// Two associates in one run, as the study queues them: the first's request
// prints the divider and both chapters, the second's his partner chapter
// alone. The preview's output (PDF, printer, Word) prints what the screen
// shows, and an unticked chapter of one leaves the other's in place.
TEST(TIMPCCA, EachAssociatePrintsHisChapterThroughThePreviewOutput)
{
    InstalleImpressionsEtudes();
    TempDir dossier;
    const std::string second = "20251231CCA011";
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        ReportFrame::VideMemoire();
        ReportBench b(style2015);
        ecritEtude(b);
        // The second associate's partner values, his sentence his own.
        const size_t debut = std::string(kPrefixeBanc).size();
        // A stored line is prefix, name, equals sign and value. Only NOMSOCIETE and names
        // beginning with ASS are copied to the second prefix; the company values and IWCODE stay
        // with the first request, and the second gets its selection from AjouteImpression.
        for (const std::string& ligne : LignesVariables()) {
            const size_t egal = ligne.find('=');
            const std::string nom = ligne.substr(debut, egal - debut);
            if (nom.rfind("ASS", 0) == 0 || nom == "NOMSOCIETE")
                EcritVariable(second, nom, nom == "ASSLG1" ? "Compte courant de Mme Anne MARTIN." : ligne.substr(egal + 1));
        }
        AjouteImpression(kCode, kPrefixeBanc, kToutes);
        AjouteImpression(kCode, second, kAssocieSeul);
        TrieVariables();

        TRenduImpressions rendu(b.rtf);
        platform::page::PageRecorder ecran;
        // The screen pass also fills ListePages, whose ticks steer the output further down. An
        // empty difference string means that both recordings match.
        rendu.ConstruitListePages(ecran);
        platform::page::PageRecorder sortie;
        rendu.RenduSortie(sortie);
        EXPECT_EQ(differenceDePages(ecran.document(), sortie.document()), "");
        const std::string pdf = texteDuPdf(sortie.document(), dossier.path() / "IWPIMPCCA-associes.pdf");
        if (!pdf.empty())
            dansLOrdre(pdf, {"COMPTE COURANT D'ASSOCIÉ", "Conclusion entreprise.", "Compte courant de l'associé.", "TOTAL-IMPOT", "Compte courant de Mme Anne MARTIN.", "TOTAL-IMPOT"});
        else
            EXPECT_FALSE(outilsPdfRequis()) << "pdftotext";

        // The first's partner chapter unticked: the second's still prints.
        std::vector<EntreePage>& entrees = rendu.ListePages.Entrees;
        // Document 0 is the first request, and the lower-case word picks its partner chapter, as
        // the company chapter's entry starts with a capital.
        const auto chapitreAssocie = std::find_if(entrees.begin(), entrees.end(), [](const EntreePage& e) {
            return e.Page.Document == 0 && TexteComparaison(e.Texte) == "simulé";
        });
        ASSERT_NE(chapitreAssocie, entrees.end());
        rendu.ListePages.Coche(static_cast<size_t>(chapitreAssocie - entrees.begin()), false);
        platform::page::PageRecorder moins;
        rendu.RenduSortie(moins);
        std::string texte;
        for (const std::string& page : textesParPage(moins.document()))
            texte += page;
        EXPECT_EQ(texte.find("Compte courant de l'associé."), std::string::npos);
        EXPECT_NE(texte.find("Conclusion entreprise."), std::string::npos);
        EXPECT_NE(texte.find("Compte courant de Mme Anne MARTIN."), std::string::npos);
    }
    ReportFrame::VideMemoire();
}

TEST(TIMPCCA, RegisteredForItsKind)
{
    InstalleImpressionsEtudes();
    ReportBench b;
    const auto d = CreeDocumentImpression(kCode, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    // dynamic_cast gives null for a null pointer as well as for an object of another class, so
    // this one check covers both.
    EXPECT_NE(dynamic_cast<TIMPCCA*>(d.get()), nullptr);
}

} // namespace

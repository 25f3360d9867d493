/*
 * Checks how TIMPRETP prints a retirement study: TYPEIMP picks the chapters, the selection filters
 * them, and stored variables fill the pension tables, capitals, Article 83 text and charts. The
 * helpers store a full study first and a test then overwrites the few variables it is about, so
 * the order of writes matters. Most tests print directly through a ReportBench and read back
 * titles, text and shading; one drives the preview with two queued requests, and another creates
 * the document from its code. ReportFrame::VideMemoire is called around the benches so that cases
 * do not share what the frame keeps.
 */
#include "reports/studies/TIMPRETP.h"

#include "platform/chart/Metafile.h"
#include "platform/page/LayoutCheck.h"
#include "print/ClassesImpression.h"
#include "print/ListePages.h"
#include "print/RenduImpressions.h"
#include "reports/ReportBench.h"
#include "reports/SortieRapports.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kCode = "IWPIMRETP";

// A pension table of `n` as its count: rows 0 to n - 2, total n - 1,
// percentage n.
void ecritPensions(const std::string& prefixe, int n, const std::string& prefixePrefixe = kPrefixeBanc)
{
    // Two prefixes are in play: prefixePrefixe selects the study the variable belongs to, while
    // prefixe, RE or RES, is part of the variable's name and selects the table.
    const auto ecrit = [&](const std::string& nom, const std::string& valeur) {
        EcritVariable(prefixePrefixe, nom, valeur);
    };
    // A count of 4 gives body rows 0 to 2, total row 3 and percentage row 4, so the loop below
    // must run up to n inclusive.
    ecrit(prefixe + "NOMBRE", std::to_string(n));
    for (int i = 0; i <= n; ++i) {
        const std::string r = rowNumber(i);
        ecrit(prefixe + "COL1" + r, prefixe + " régime " + r);
        ecrit(prefixe + "COL2" + r, std::to_string(1000 + i));
        ecrit(prefixe + "COL3" + r, std::to_string(600 + i));
        ecrit(prefixe + "COL4" + r, std::to_string(300 + i));
    }
    for (int k = 1; k <= 6; ++k)
        ecrit(prefixe + "LIGNE" + std::to_string(k), prefixe + " phrase " + std::to_string(k) + ".");
}

// Stores enough for the four print types used below: both pension tables and the Article 83
// values. A test that changes one of these variables must write it after this call.
void ecritEtude(const std::string& type, const std::string& prefixe = kPrefixeBanc)
{
    const auto ecrit = [&](const std::string& nom, const std::string& valeur) { EcritVariable(prefixe, nom, valeur); };
    ecrit("TYPEIMP", type);
    ecrit("REQUI", "Monsieur DUPONT Jean");
    ecrit("NOMSOCIETE", "SOCIETE DEMO");
    ecritPensions("RE", 4, prefixe);
    ecritPensions("RES", 4, prefixe);
    ecrit("REnomsociete", "SOCIETE DEMO");
    ecrit("REqualite", "cadres");
    ecrit("REart83_1", "2,00 % sur la tranche A");
    ecrit("REart83_3", "3,00 % sur la tranche B");
    ecrit("REpersonne", "DUPONT Jean");
    ecrit("REArt83_Sim", "1 234 €");
    // The annuity and its mark print together as "5 000 *", so the mark carries its own leading
    // space.
    ecrit("RErente01", "5 000");
    ecrit("REchoix01", " *");
}

TEST(TIMPRETP, PrintTypeChoosesDividerAndChapters)
{
    struct Case {
        const char* type;
        const char* selection;
        std::string rapport; // first outline entry
        std::string intercalaire; // divider text
        std::vector<std::string> chapitres;
    };
    const std::string de = "Monsieur DUPONT Jean";
    // TOUT puts the company and one line per chapter on its divider; a single-chapter type leaves
    // the company blank. Chapter numbers start at 2 whether or not the divider prints, and a
    // chapter left out leaves no gap: the simulated one is 3 without Article 83 and 4 with it.
    const std::vector<Case> cases = {
        {"TOUT", "", "IMP_Retraite estimée de " + de, "ORANGE; RETRAITE ESTIMÉE DE " + de + ";SOCIETE DEMO;Retraite estimée (existant);Retraite estimée (simulé);", {"Existant;IWPIMRETP;2", "simulé;IWPIMRETP;3"}},
        {"TOUT", "IWPIMRETP,1,O,O,O,O", "IMP_Retraite estimée de " + de, "ORANGE; RETRAITE ESTIMÉE DE " + de + ";SOCIETE DEMO;Retraite estimée (existant);Article 83;Retraite estimée (simulé);", {"Existant;IWPIMRETP;2", "Article 83;IWPIMRETP;3", "simulé;IWPIMRETP;4"}},
        {"RETEXI", "", "IMP_Retraite estimée de " + de, "ORANGE; RETRAITE ESTIMÉE DE " + de + "; ;Retraite estimée (existant);", {"Existant;IWPIMRETP;2"}},
        {"RETA83", "", "IMP_Article 83 de " + de, "ORANGE; ARTICLE 83 DE " + de + "; ;Détail de la simulation;", {"Article 83;IWPIMRETP;2"}},
        {"RETSIM", "", "IMP_Retraite estimée de " + de, "ORANGE; RETRAITE ESTIMÉE DE " + de + "; ;Retraite estimée (simulé);", {"simulé;IWPIMRETP;2"}},
        {"RETSIM", "O,O,N,O", "IMP_Retraite estimée de " + de, "", {"simulé;IWPIMRETP;2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.selection);
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritEtude(c.type);
        // Applies when the given selection is empty. The code and the 1 fill the first two places,
        // so the third is the divider and the fifth, N here, leaves Article 83 out of TOUT. A
        // RETA83 print still has its chapter, so that N does not affect it.
        b.ecrit("IWCODE", "IWPIMRETP,1,O,O,N,O,O,O,");
        TIMPRETP& d = b.imprime<TIMPRETP>(kCode, c.selection);
        ASSERT_FALSE(b.titres.empty());
        EXPECT_EQ(b.titres.front(), c.rapport);
        EXPECT_EQ(chapitresDuSommaire(b.titres), c.chapitres);
        // An empty expected text stands for no divider; the second outline entry is then the first
        // chapter.
        const bool divider = !c.intercalaire.empty();
        EXPECT_EQ(b.titres.size() > 1 && b.titres[1] == "Entête de chapitre...;IWPIMRETP;1", divider);
        if (divider) {
            EXPECT_EQ(d.dividerText(d.items()), c.intercalaire);
        }
        EXPECT_EQ(d.TypeImpression, c.type);
    }

    // Any other word, empty included, prints nothing at all.
    for (const char* type : {"RETA82", "tout", ""}) {
        SCOPED_TRACE(type);
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritEtude(type);
        b.imprime<TIMPRETP>(kCode, "O,O,O,O,O,O");
        EXPECT_TRUE(b.titres.empty());
        EXPECT_EQ(b.toutLeTexte(), "");
    }
    ReportFrame::VideMemoire();
}

TEST(TIMPRETP, PensionTableRowsTotalAndShading)
{
    ReportFrame::VideMemoire();
    ReportBench b;
    ecritEtude("RETEXI");
    // Replaces the count of 4 from ecritEtude: with 8, rows 0 to 6 are the body, row 7 the total
    // and row 8 the percentage.
    ecritPensions("RE", 8);
    b.imprime<TIMPRETP>(kCode, "O,O,N,O");
    const std::string texte = b.toutLeTexte();
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(occurrences(texte, "RE régime " + rowNumber(i)), 1u) << i;
    EXPECT_EQ(texte.find("RE régime 009"), std::string::npos);
    // Body shading starts at 1000 on row 0 and alternates with 600, the reverse of a table that
    // starts at 600.
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(b.ombrageDeLigne("RE régime " + rowNumber(i)), i % 2 ? 600 : 1000) << i;
    // The total and the percentage are footer rows, after the body.
    EXPECT_LT(texte.find("RE régime 006"), texte.find("RE régime 007"));
    EXPECT_LT(texte.find("RE régime 007"), texte.find("RE régime 008"));
    for (int k = 1; k <= 6; ++k)
        EXPECT_NE(texte.find("RE phrase " + std::to_string(k) + "."), std::string::npos) << k;

    // A count below 2: no body, the total row blank, row 0 as percentage.
    ReportFrame::VideMemoire();
    ReportBench vide;
    ecritEtude("RETSIM");
    // ecritEtude has already stored rows 0 to 4, so row 1 is there to be read; with a count of 1
    // it must stay off the page while row 0 shows.
    ecritPensions("RES", 1);
    vide.imprime<TIMPRETP>(kCode, "O,O,N,O");
    const std::string t = vide.toutLeTexte();
    EXPECT_NE(t.find("RES régime 000"), std::string::npos);
    EXPECT_EQ(t.find("RES régime 001"), std::string::npos);
    EXPECT_NE(t.find("Immédiat"), std::string::npos);
    ReportFrame::VideMemoire();
}

TEST(TIMPRETP, CapitalsAndDeathAnnuity)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> valeurs;
        std::vector<std::string> presents;
        std::vector<std::string> absents;
    };
    const std::string intro = "Les capitaux ci-dessous viendront s'ajouter aux pensions estimées";
    const std::string deces = "En cas de décès immédiat une rente (Article 83) de 2 400 € sera versée.";
    // In a RECAP name the first digit is the row and the second the column, 1 for the label and 2
    // for the amount. With RENOMBRE2 at 3, rows 1 to 4 are examined. A row whose amount is empty
    // or spaces is skipped without stopping those after it: in the third case B is dropped and C
    // still prints. With no amount at all the introduction goes too, while the death sentence
    // still prints from ART83DCIM.
    const std::vector<Case> cases = {
        {"blank amounts, death annuity set",
         {{"RENOMBRE2", "3"}, {"RECAP11", "Capital A"}, {"RECAP12", "   "}, {"RECAP22", ""}, {"ART83DCIM", "2 400"}},
         {deces},
         {intro, "Capital A"}},
        {"closing row 4 examined, row 5 not",
         {{"RENOMBRE2", "3"}, {"RECAP41", "Capital D"}, {"RECAP42", "40 000"}, {"RECAP51", "Capital E"}, {"RECAP52", "50 000"}},
         {intro, "Capital D", "40 000"},
         {"Capital E", deces}},
        {"rows 1 to 3 beyond the pension count",
         {{"RENOMBRE", "2"}, {"RENOMBRE2", "3"}, {"RECAP11", "Capital A"}, {"RECAP12", "10 000"}, {"RECAP21", "Capital B"}, {"RECAP22", " "}, {"RECAP31", "Capital C"}, {"RECAP32", "30 000"}},
         {intro, "Capital A", "10 000", "Capital C", "30 000"},
         {"Capital B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case expects no death sentence although the first stored ART83DCIM, so
        // nothing may carry over from one case to the next.
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritEtude("RETEXI");
        // Written after ecritEtude so that the RENOMBRE of 2 in the third case replaces its 4.
        for (const auto& [nom, valeur] : c.valeurs)
            b.ecrit(nom, valeur);
        b.imprime<TIMPRETP>(kCode, "O,O,N,O");
        const std::string texte = b.toutLeTexte();
        for (const std::string& s : c.presents)
            EXPECT_NE(texte.find(s), std::string::npos) << s << "\n"
                                                        << texte;
        for (const std::string& s : c.absents)
            EXPECT_EQ(texte.find(s), std::string::npos) << s;
    }
    ReportFrame::VideMemoire();
}

TEST(TIMPRETP, ArticleEightyThreeChapter)
{
    ReportFrame::VideMemoire();
    ReportBench b;
    ecritEtude("RETA83");
    b.imprime<TIMPRETP>(kCode, "O,O,N,O");
    const std::string texte = b.toutLeTexte();
    for (const char* attendu : {"2,00 % sur la tranche A", "3,00 % sur la tranche B", "1 234 €", "5 000 *",
                                "l'une des rentes suivantes", "* Option retenue pour la retraite estimée simulée"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                          << texte;
    ReportFrame::VideMemoire();
}

// Without a rate (a category whose article 83 rates are all 0) there is no
// contribution to announce: neither "d'une cotisation de :" over nothing
// nor its financing sentence; the contribution, the parameters and the
// annuities still print. An age or technical rate left unwritten prints 0.
TEST(TIMPRETP, ArticleEightyThreeWithoutRates)
{
    ReportFrame::VideMemoire();
    ReportBench b;
    ecritEtude("RETA83");
    // The two rates overwrite what ecritEtude stored; the age and the technical rate are not among
    // its variables, so they are written empty here to pin the 0 that prints.
    for (const char* nom : {"REart83_1", "REart83_3", "REageret", "REtxtech"})
        b.ecrit(nom, "");
    b.imprime<TIMPRETP>(kCode, "O,O,N,O");
    const std::string texte = b.toutLeTexte();
    for (const char* absent : {"d'une cotisation de", "La cotisation est financée"})
        EXPECT_EQ(texte.find(absent), std::string::npos) << absent;
    for (const char* attendu : {"La cotisation versée pour DUPONT Jean au titre de l'article 83 est de 1 234 €.",
                                "au moment de la retraite, à 0 ans,", "tenant compte d'un taux technique de 0 % comprenant",
                                "5 000 *"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                          << texte;
    ReportFrame::VideMemoire();
}

// A placeable metafile of a framed rectangle, written to `chemin`.
void ecritGraphe(const std::filesystem::path& chemin)
{
    EcrivainMetafile e(560, 360);
    e.stylo(0x000000);
    e.pinceau(0x9999FF);
    e.rectangle(10, 10, 550, 350);
    // ASSERT_TRUE needs a function returning void, and a failure returns from this helper only,
    // not from the test that called it.
    ASSERT_TRUE(e.termine().sauve(chemin));
}

TEST(TIMPRETP, ChartFromItsFileOrAnEmptyPlace)
{
    TempDir dossier;
    ecritGraphe(dossier.path() / "RETRAITE.WMF");
    struct Case {
        const char* name;
        std::string chemin;
        bool image;
    };
    // A path that is missing, empty or a folder must neither draw an image nor stop the print.
    const std::vector<Case> cases = {
        {"metafile", (dossier.path() / "RETRAITE.WMF").string(), true},
        {"no file", (dossier.path() / "ABSENT.WMF").string(), false},
        {"empty", "", false},
        {"a folder", dossier.path().string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritEtude("TOUT");
        // Both chapters point to the same file, so a readable metafile gives two pictures in all.
        b.ecrit({{"REGRAPH", c.chemin}, {"RESGRAPH", c.chemin}});
        b.imprime<TIMPRETP>(kCode, "O,O,N,O,N,O");
        size_t images = 0;
        for (const auto& page : b.pages().pages)
            for (const auto& op : page.ops)
                images += std::holds_alternative<platform::page::PictureOp>(op);
        EXPECT_EQ(images, c.image ? 2u : 0u);
        // The chapters go on after the chart.
        const std::string texte = b.toutLeTexte();
        EXPECT_NE(texte.find("RE phrase 6."), std::string::npos);
        EXPECT_NE(texte.find("RES phrase 5."), std::string::npos);
    }
    ReportFrame::VideMemoire();
}

// Two requests of the kind in one run, stored with the Article 83 section
// left out, through the preview: each output prints the ticked chapters of
// its own request, again after a tick is put back.
TEST(TIMPRETP, PreviewTicksReachTheChaptersOfEachRequest)
{
    InstalleImpressionsEtudes();
    ReportFrame::VideMemoire();
    ReportBench b;
    const std::vector<std::string> prefixes = {"20251231RETP01", "20251231RETP02"};
    for (size_t k = 0; k < prefixes.size(); ++k) {
        const std::string& p = prefixes[k];
        ecritEtude("TOUT", p);
        // ecritEtude fills both requests with the same texts, so the first sentence of each table
        // is rewritten to tell which request and chapter printed.
        EcritVariable(p, "RELIGNE1", "Existant de " + std::to_string(k + 1));
        EcritVariable(p, "RESLIGNE1", "Simulé de " + std::to_string(k + 1));
        AjouteImpression(kCode, p, "IWPIMRETP,1,O,O,N,O,O,O,");
    }
    TrieVariables();

    TRenduImpressions rendu(b.rtf);
    platform::page::PageRecorder flux;
    rendu.ConstruitListePages(flux);
    std::vector<std::string> liste;
    for (const EntreePage& e : rendu.ListePages.Entrees)
        liste.push_back(e.Texte);
    // Each request gives four lines: report, divider, existing, simulated. The first takes 0 to 3
    // and the second 4 to 7, and the indexes below rely on this.
    ASSERT_EQ(liste.size(), 8u) << ::testing::PrintToString(liste);
    EXPECT_NE(liste[2].find("Existant"), std::string::npos);
    EXPECT_NE(liste[3].find("simulé"), std::string::npos);

    // Renders again from the same list into a new recorder, so the text holds this output alone
    // while the ticks persist in rendu.ListePages between calls.
    const auto sortie = [&] {
        platform::page::PageRecorder canevas;
        rendu.RenduSortie(canevas);
        std::string texte;
        for (const auto& page : canevas.document().pages)
            for (const auto& op : page.ops)
                if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                    texte += t->text + "\n";
        return texte;
    };
    const auto imprime = [](const std::string& texte, const std::string& s) {
        return texte.find(s) != std::string::npos;
    };

    // Nothing unticked: both chapters of each, never Article 83.
    std::string texte = sortie();
    for (const char* s : {"Existant de 1", "Simulé de 1", "Existant de 2", "Simulé de 2"})
        EXPECT_TRUE(imprime(texte, s)) << s;
    EXPECT_FALSE(imprime(texte, "l'une des rentes suivantes"));

    // The first request's simulated chapter and the second's existing one.
    rendu.ListePages.Coche(3, false);
    rendu.ListePages.Coche(6, false);
    texte = sortie();
    EXPECT_TRUE(imprime(texte, "Existant de 1"));
    EXPECT_FALSE(imprime(texte, "Simulé de 1"));
    EXPECT_FALSE(imprime(texte, "Existant de 2"));
    EXPECT_TRUE(imprime(texte, "Simulé de 2"));
    EXPECT_FALSE(imprime(texte, "l'une des rentes suivantes"));

    // Ticked again: it prints again.
    rendu.ListePages.Coche(3, true);
    texte = sortie();
    EXPECT_TRUE(imprime(texte, "Simulé de 1"));
    EXPECT_FALSE(imprime(texte, "Existant de 2"));
    ReportFrame::VideMemoire();
}

// A long pension table with its chart, in both styles: nothing over the
// footer, nothing off the page, every chapter in the PDF.
TEST(TIMPRETP, LongTableAndChartStayWithinThePages)
{
    TempDir dossier;
    ecritGraphe(dossier.path() / "RETRAITE.WMF");
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        ReportFrame::VideMemoire();
        ReportBench b(style2015);
        ecritEtude("TOUT");
        // These counts give total rows 59 and 44 and percentage rows 60 and 45; the ordered search
        // at the end looks for three of them.
        ecritPensions("RE", 60);
        ecritPensions("RES", 45);
        // RECAP42 has an amount without a label: with RENOMBRE2 at 3 it belongs to the closing row
        // 4.
        b.ecrit({{"REGRAPH", (dossier.path() / "RETRAITE.WMF").string()},
                 {"RESGRAPH", (dossier.path() / "RETRAITE.WMF").string()},
                 {"RENOMBRE2", "3"},
                 {"RECAP11", "Capital A"},
                 {"RECAP12", "10 000"},
                 {"RECAP42", "40 000"},
                 {"ART83DCIM", "2 400"},
                 {"RESNOMBRE2", "1"},
                 {"RESCAP11", "Capital S"},
                 {"RESCAP12", "5 000"}});
        b.imprime<TIMPRETP>(kCode, "O,O,O,O,O,O");
        EXPECT_GT(b.nombrePages(), 5u);
        // Measured on the recorded pages, so this check runs even where the PDF tools are absent.
        const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(b.pages());
        EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);

        const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWPIMRETP.pdf");
        // Without any text the test is skipped, unless the tools are required, in which case the
        // search below fails instead.
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // The order follows the chapters: the existing table with its sentences, capitals and
        // death annuity, then Article 83, then the simulated table and its capital.
        dansLOrdre(texte, {"RETRAITE ESTIMÉE DE", "RE régime 059", "RE régime 060", "RE phrase 6.", "Capital A", "2 400", "Taux de frais", "RES régime 044", "Capital S"});
    }
    ReportFrame::VideMemoire();
}

TEST(TIMPRETP, RegisteredForItsKind)
{
    InstalleImpressionsEtudes();
    ReportBench b;
    const auto d = CreeDocumentImpression(kCode, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    // dynamic_cast of a null pointer is null, so this fails both when no document is made and when
    // it is of another type.
    EXPECT_NE(dynamic_cast<TIMPRETP*>(d.get()), nullptr);
}

} // namespace

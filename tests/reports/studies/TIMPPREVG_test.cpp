/*
 * Prints the provident-cover report and checks its chapters, divider lines, tables and page
 * breaks, directly through a ReportBench and also through the preview, which handles several
 * requests in one run. ecritCouverture stores the values of one cover under a prefix; a test then
 * overwrites single values and prints. The store outlives a bench, so the tests that fill it call
 * ReportFrame::VideMemoire first and again at the end. In the preview test the requests are added
 * and the variables sorted before the page list is built, and the output then follows the ticks in
 * that list.
 */
#include "reports/studies/TIMPPREVG.h"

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

const char* const kCode = "IWIMPPREVG";

// A cover with `deces` death benefits rows (count deces + 3) and `personnes`
// employees in both guarantee tables.
void ecritCouverture(const std::string& prefixe, const std::string& titre, int personnes = 2, int deces = 3)
{
    // Values are written by prefix and not through a bench, so that two covers can be stored side
    // by side in one run.
    const auto ecrit = [&](const std::string& nom, const std::string& valeur) { EcritVariable(prefixe, nom, valeur); };
    // TXDCNB1 counts the headings and the note as well: three benefit rows give 6, that is
    // headings 001 and 002, body 003 to 005 and the note in 006. PRDCNB1 and PRICNB1 count
    // employees only. The suffixes in the LG2 values have no leading blank here.
    for (const auto& [nom, valeur] : std::vector<std::pair<std::string, std::string>>{
             {"TXDC", "O"}, {"TXI", "O"}, {"PRDC", "O"}, {"PRIC", "O"}, {"PREVGTITRE1", titre}, {"NOMSOCIETE", "SOCIETE " + titre}, {"TXDCLG2", "(existant)"}, {"TXILG2", "(existant)"}, {"PRDCLG2", "(existant)"}, {"PRICLG2", "(existant)"}, {"TXDCLG3", "Taux décès de " + titre + "."}, {"TXDCLG4", "Tranche A : 1,00 %"}, {"TXDCLG5", "Tranche B : 2,00 %"}, {"TXDCLG6", "Tranche C : 3,00 %"}, {"TXDCLG7", "Prestations décès."}, {"TXDCNB1", std::to_string(deces + 3)}, {"TXILG3", "Taux incapacité."}, {"TXILG8", "Note incapacité."}, {"TXILG13", "Frais de santé."}, {"TXILG14", "Taux frais de santé 1,2 %"}, {"PRDCLG3", "Garanties décès par salarié."}, {"PRDCNB1", std::to_string(personnes)}, {"PRICLG3", "Garanties incapacité par salarié."}, {"PRICNB1", std::to_string(personnes)}})
        ecrit(nom, valeur);
    for (int r = 1; r <= deces + 3; ++r)
        for (int c = 1; c <= 4; ++c)
            ecrit("TXDCCOL" + std::to_string(c) + rowNumber(r), "D" + std::to_string(c) + "-" + rowNumber(r));
    for (int r = 1; r <= 11; ++r)
        for (int c = 1; c <= 4; ++c)
            ecrit("TXICOL" + std::to_string(c) + rowNumber(r), "I" + std::to_string(c) + "-" + rowNumber(r));
    for (int r = 1; r <= personnes + 2; ++r)
        for (int c = 1; c <= 8; ++c)
            ecrit("PRDCCOL" + std::to_string(c) + rowNumber(r), "G" + std::to_string(c) + "-" + rowNumber(r));
    // Employees start at row 005 in this table but at row 003 in the one above, hence + 4 here and
    // + 2 there. Two employees fill rows 005 and 006.
    for (int r = 1; r <= personnes + 4; ++r)
        for (int c = 1; c <= 9; ++c)
            ecrit("PRICCOL" + std::to_string(c) + rowNumber(r), "H" + std::to_string(c) + "-" + rowNumber(r));
}

TEST(TIMPPREVG, ChaptersAndDividerLinesFollowTheValues)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> valeurs;
        const char* selection;
        std::vector<std::string> chapitres;
        std::string lignes; // after the company on the divider; "-" no divider
    };
    // In the page list the death chapter has no leading blank and none before its suffix, while
    // the other three have both; on the divider all four lines have both. The comparison is exact,
    // blanks included.
    const std::string deces = "Prévoyance décès(existant);IWIMPPREVG;",
                      incapacite = " Prévoyance Incapacité invalidité (existant);IWIMPPREVG;",
                      gDeces = " Garanties décès (existant);IWIMPPREVG;",
                      gIncapacite = " Garanties incapacité invalidité (existant);IWIMPPREVG;";
    const std::string lDeces = " Prévoyance décès (existant) ;", lIncapacite = " Prévoyance Incapacité invalidité (existant) ;",
                      lGDeces = " Garanties décès (existant) ;", lGIncapacite = " Garanties incapacité invalidité (existant) ;";
    // Chapters are numbered by what is printed: without the death guarantees, the incapacity
    // guarantees move from 5 to 4. The first chapter keeps number 2 even when there is no divider.
    // A count of 0.50 drops its chapter just as 0 does.
    const std::vector<Case> cases = {
        {"everything", {}, "", {deces + "2", incapacite + "3", gDeces + "4", gIncapacite + "5"}, lDeces + lIncapacite + lGDeces + lGIncapacite},
        {"no death guarantee row", {{"PRDCNB1", "0"}}, "", {deces + "2", incapacite + "3", gIncapacite + "4"}, lDeces + lIncapacite + lGIncapacite},
        {"count below 1", {{"PRICNB1", "0.50"}}, "", {deces + "2", incapacite + "3", gDeces + "4"}, lDeces + lIncapacite + lGDeces},
        {"no incapacity rates", {{"TXI", ""}}, "", {deces + "2", gDeces + "3", gIncapacite + "4"}, lDeces + lGDeces + lGIncapacite},
        {"no divider", {}, "O,O,N,O,N,N,O", {deces + "2", gIncapacite + "3"}, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritCouverture(kPrefixeBanc, "Prévoyance des cadres");
        // The values of the case replace those of the full cover, so they must be written after
        // it.
        b.ecrit({c.valeurs.begin(), c.valeurs.end()});
        TIMPPREVG& d = b.imprime<TIMPPREVG>(kCode, c.selection);
        ASSERT_FALSE(b.titres.empty());
        EXPECT_EQ(b.titres.front(), "IMP_Prévoyance des cadres");
        EXPECT_EQ(chapitresDuSommaire(b.titres), c.chapitres);
        const bool divider = std::string(c.lignes) != "-";
        EXPECT_EQ(b.titres.size() > 1 && b.titres[1] == "Entête de chapitre...;IWIMPPREVG;1", divider);
        if (divider) {
            EXPECT_EQ(d.dividerText(d.items()),
                      "ORANGE; Prévoyance des cadres;SOCIETE Prévoyance des cadres;" + c.lignes);
        }
    }
    ReportFrame::VideMemoire();
}

// The suffixes as the study writes them, the death ones after a blank: one
// blank before each in the page list, the divider and the chapter titles.
TEST(TIMPPREVG, OneBlankBeforeTheChapterSuffix)
{
    ReportFrame::VideMemoire();
    ReportBench b;
    ecritCouverture(kPrefixeBanc, "Prévoyance des cadres");
    // The death suffixes bring their own blank and the incapacity ones do not; the expected titles
    // have a single blank either way.
    b.ecrit({{"TXDCLG2", " (simulé)"}, {"PRDCLG2", " (simulé)"}, {"TXILG2", "(simulé)"}, {"PRICLG2", "(simulé)"}});
    TIMPPREVG& d = b.imprime<TIMPPREVG>(kCode, "");
    EXPECT_EQ(chapitresDuSommaire(b.titres),
              (std::vector<std::string>{"Prévoyance décès (simulé);IWIMPPREVG;2",
                                        " Prévoyance Incapacité invalidité (simulé);IWIMPPREVG;3",
                                        " Garanties décès (simulé);IWIMPPREVG;4",
                                        " Garanties incapacité invalidité (simulé);IWIMPPREVG;5"}));
    EXPECT_EQ(d.dividerText(d.items()),
              "ORANGE; Prévoyance des cadres;SOCIETE Prévoyance des cadres; Prévoyance décès (simulé) ; Prévoyance "
              "Incapacité invalidité (simulé) ; Garanties décès (simulé) ; Garanties incapacité invalidité (simulé) ;");
    const std::string texte = b.toutLeTexte();
    EXPECT_NE(texte.find("Garanties décès (simulé)"), std::string::npos) << texte;
    EXPECT_EQ(texte.find("  (simulé)"), std::string::npos) << texte;
    ReportFrame::VideMemoire();
}

TEST(TIMPPREVG, RateLinesBenefitsAndGuaranteeRows)
{
    ReportFrame::VideMemoire();
    ReportBench b;
    ecritCouverture(kPrefixeBanc, "Prévoyance des cadres", 2, 5);
    // An empty rate line is passed over and does not end the list: TXDCLG6, which follows it,
    // still prints.
    b.ecrit("TXDCLG5", "");
    b.imprime<TIMPPREVG>(kCode, "");
    const std::string texte = b.toutLeTexte();
    // Two rate rows, each line in its second cell.
    EXPECT_NE(texte.find("Tranche A : 1,00 %"), std::string::npos);
    EXPECT_EQ(texte.find("Tranche B"), std::string::npos);
    EXPECT_NE(texte.find("Tranche C : 3,00 %"), std::string::npos);
    // Death benefits of count 8: headings 001 and 002, body 003 to 007, the
    // note of 008 alone.
    for (int r = 1; r <= 7; ++r)
        EXPECT_EQ(occurrences(texte, "D4-" + rowNumber(r)), 1u) << r;
    EXPECT_NE(texte.find("D1-008"), std::string::npos);
    EXPECT_EQ(texte.find("D2-008"), std::string::npos);
    // Shading alternates from row to row, but the two tables start differently: row 003 has 600
    // here and 1000 in the incapacity table below, where the even rows 004 and 010 have 600.
    EXPECT_EQ(b.ombrageDeLigne("D1-003"), 600);
    EXPECT_EQ(b.ombrageDeLigne("D1-004"), 1000);
    // The fixed incapacity rows, 001 to 011.
    for (int r = 1; r <= 11; ++r)
        EXPECT_NE(texte.find("I1-" + rowNumber(r)), std::string::npos) << r;
    EXPECT_EQ(b.ombrageDeLigne("I1-003"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("I1-004"), 600);
    EXPECT_EQ(b.ombrageDeLigne("I1-010"), 600);
    EXPECT_NE(texte.find("Taux frais de santé 1,2 %"), std::string::npos);
    // No stored value holds these words, so they come from the report's own fixed text.
    EXPECT_NE(texte.find("le taux minimum à la charge de l'employeur"), std::string::npos);
    // Two employees: rows 003, 004 and 005, 006.
    for (const char* s : {"G8-003", "G8-004", "H9-005", "H9-006"})
        EXPECT_NE(texte.find(s), std::string::npos) << s;
    // Row 001 shows its columns 1 to 4 in cells 2 to 5.
    for (const char* s : {"G8-005", "H9-007", "G5-001"})
        EXPECT_EQ(texte.find(s), std::string::npos) << s;
    // G5-001 was filled, so its absence above shows that the heading row is read no further than
    // column 4.
    EXPECT_NE(texte.find("G1-001"), std::string::npos);
    EXPECT_NE(texte.find("G4-001"), std::string::npos);

    // Counts below 3: an empty note row, never the heading row 002.
    for (const char* nombre : {"2", "0", ""}) {
        SCOPED_TRACE(nombre);
        ReportFrame::VideMemoire();
        ReportBench peu;
        ecritCouverture(kPrefixeBanc, "Prévoyance des cadres");
        peu.ecrit("TXDCNB1", nombre);
        peu.imprime<TIMPPREVG>(kCode, "O,O,N,O");
        const std::string t = peu.toutLeTexte();
        // A single occurrence means that row 002 was printed as a heading and not read again as
        // the note row, which a count of 2 would otherwise point to.
        EXPECT_EQ(occurrences(t, "D1-002"), 1u);
        EXPECT_EQ(t.find("D1-003"), std::string::npos);
    }
    ReportFrame::VideMemoire();
}

// The existing and the simulated cover of one category in one run, through
// the preview: each keeps its title, its company and its own chapters.
TEST(TIMPPREVG, TwoRequestsOfARunThroughThePreview)
{
    InstalleImpressionsEtudes();
    ReportFrame::VideMemoire();
    ReportBench b;
    const std::string existant = "20251231PREV10", simule = "20251231PREV11";
    ecritCouverture(existant, "Prévoyance existante");
    ecritCouverture(simule, "Prévoyance simulée");
    // Only the first cover loses a chapter, so the two requests differ in length: five page-list
    // entries against six.
    EcritVariable(existant, "TXI", ""); // its chapter left out
    AjouteImpression(kCode, existant, "");
    AjouteImpression(kCode, simule, "");
    TrieVariables();

    TRenduImpressions rendu(b.rtf);
    platform::page::PageRecorder flux;
    rendu.ConstruitListePages(flux);
    std::vector<std::string> liste;
    for (const EntreePage& e : rendu.ListePages.Entrees)
        liste.push_back(e.Texte);
    // The first request takes entries 0 to 4: title, divider, death rates, death guarantees,
    // incapacity guarantees. The second takes 5 to 10 and has its incapacity rates at 8.
    ASSERT_EQ(liste.size(), 11u) << ::testing::PrintToString(liste);
    EXPECT_EQ(liste[0], "Prévoyance existante");
    EXPECT_EQ(liste[5], "Prévoyance simulée");

    // Each call renders into a fresh recorder, so the second text holds only what the changed
    // ticks leave. All pages are joined, one line per text operation, which lets the counts below
    // cover the whole run.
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
    // Nothing unticked: the guarantee chapters of the first still print.
    std::string texte = sortie();
    // One for each cover. The incapacity rates below are found only once because TXI is empty in
    // the first cover.
    EXPECT_EQ(occurrences(texte, "Garanties incapacité par salarié."), 2u);
    EXPECT_EQ(occurrences(texte, "Garanties décès par salarié."), 2u);
    EXPECT_EQ(occurrences(texte, "Taux incapacité."), 1u);
    EXPECT_NE(texte.find("SOCIETE Prévoyance existante"), std::string::npos);
    EXPECT_NE(texte.find("SOCIETE Prévoyance simulée"), std::string::npos);

    // The first's death guarantees and the second's incapacity rates.
    rendu.ListePages.Coche(3, false);
    // The index runs over the list of both requests and does not restart with the second: 5
    // entries of the first, then place 3 in the second.
    rendu.ListePages.Coche(8, false);
    texte = sortie();
    EXPECT_EQ(occurrences(texte, "Garanties décès par salarié."), 1u);
    EXPECT_EQ(occurrences(texte, "Garanties incapacité par salarié."), 2u);
    EXPECT_EQ(occurrences(texte, "Taux incapacité."), 0u);
    EXPECT_EQ(occurrences(texte, "Taux décès de Prévoyance existante."), 1u);
    ReportFrame::VideMemoire();
}

TEST(TIMPPREVG, LongTablesStayWithinThePages)
{
    TempDir dossier;
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        ReportFrame::VideMemoire();
        ReportBench b(style2015);
        // Forty benefit rows give a count of 43, so the body ends at 042 and the note is in 043.
        // Sixty employees end at row 062 in the death table and at 064 in the incapacity table;
        // these are the cells searched for below.
        ecritCouverture(kPrefixeBanc, "Prévoyance des cadres", 60, 40);
        b.imprime<TIMPPREVG>(kCode, "");
        EXPECT_GT(b.nombrePages(), 5u);
        const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(b.pages());
        EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
        const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWIMPPREVG.pdf");
        if (texte.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        dansLOrdre(texte, {"Prévoyance des cadres", "D4-042", "D1-043", "I4-011", "G8-062", "H9-064"});
    }
    ReportFrame::VideMemoire();
}

TEST(TIMPPREVG, RegisteredForItsKind)
{
    InstalleImpressionsEtudes();
    ReportBench b;
    const auto d = CreeDocumentImpression(kCode, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    EXPECT_NE(dynamic_cast<TIMPPREVG*>(d.get()), nullptr);
}

} // namespace

/*
 * Prints the IWPIMPEVA valuation report from a bench and through the preview, and checks which
 * chapters appear, what their tables hold and where pages break. ecritEvaluation empties the frame
 * and writes values for every chapter, and a test then overrides counts or texts. A chapter prints
 * when its presence variable is written and its item in the selection is O. The last tests queue
 * requests with AjouteImpression and go through rendu, which unticks outline entries and returns
 * the text of the output that remains.
 */
#include "reports/studies/TIMPEVA.h"

#include "platform/page/LayoutCheck.h"
#include "print/ClassesImpression.h"
#include "print/RenduImpressions.h"
#include "reports/ReportBench.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kRapport = "IMP_Évaluation de l'entreprise";
const std::string kIntercalaire = "Entête de chapitre...;IWPIMPEVA;1";

// Presence variables, in the order in which the chapters print. PAT alone stands for two chapters,
// the net-asset table and the partners.
const std::vector<std::string> kPresences = {"HYP", "PAT", "RND", "PRD", "MXT", "CFW", "PER", "GWL", "SYN"};

// Every chapter's values, small tables; `absents` leaves those presence
// values out.
void ecritEvaluation(ReportBench& b, const std::vector<std::string>& absents = {})
{
    ReportFrame::VideMemoire(); // a new print request
    // A method that was not prepared has no presence variable at all, rather than one set to 0.
    // Its other values are still written below, so a test can tell that presence alone decides.
    for (const std::string& p : kPresences)
        if (std::find(absents.begin(), absents.end(), p) == absents.end())
            b.ecrit(p, "1");
    // Hypothesis rows 1 and 3 are filled while row 2 stays unwritten, although HYPNB counts three:
    // the rows may have gaps.
    b.ecrit({{"NOMSOCIETE", "ATELIERS DURAND"},
             {"HYPLG1", "Les hypothèses suivantes :"},
             {"HYPNB", "3"},
             {"HYPCOL11", "Taux de base"},
             {"HYPCOL21", "4.00 %"},
             {"HYPTXT1", "Texte de la première hypothèse."},
             {"HYPCOL13", "Taux de risque"},
             {"HYPCOL23", "25.00 %"},
             {"HYPTXT3", "Texte de la troisième hypothèse."},
             {"PATLG1", "(en €)"},
             {"PATLG2", "Les valeurs du bilan."},
             {"PATNB", "5"},
             {"PATLG3", "La valeur économique est de 1 000 000 €."},
             {"PATLG4", "Chaque associé détient :"},
             {"PATNB2", "3"},
             {"RNDLG1", "Phrase du rendement."},
             {"RNDCOL31", "1 000 000 €"},
             {"PRDLG1", "Phrase de la productivité."},
             {"PRDLG2", "Taux de capitalisation = Taux de base * (1+Taux de risque)"},
             {"MXTLG1", "Phrase de la combinaison."},
             {"CFWLG1", "Première phrase des flux."},
             {"CFWLG2", "Seconde phrase des flux."},
             {"CFWNB", "5"},
             {"CFWCEL1", "200"},
             {"CFWCEL2", "800 €"},
             {"PERLG1", "Phrase du PER."},
             {"GWLLG1", "Phrase du goodwill."},
             {"GWLLG2", "Cette survaleur."},
             {"GWLCOL52", "n = durée de l'étude 3 ans"},
             {"SYNLG2", "Le tableau récapitulatif :"},
             {"SYNNB", "4"}});
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            b.ecrit("PATCOL" + std::to_string(c) + rowNumber(r), "P" + std::to_string(c) + "-" + std::to_string(r));
    // The partners table shares the PATCOL names with the net-asset table, and only the width of
    // the row number keeps them apart: column 1 of row 2 is PATCOL1002 with P1-2 above,
    // PATCOL10002 with A1-2 here.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            b.ecrit("PATCOL" + std::to_string(c) + rowNumber(r, 4), "A" + std::to_string(c) + "-" + std::to_string(r));
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 7; ++c)
            b.ecrit("CFWCOL" + std::to_string(c) + rowNumber(r), "F" + std::to_string(c) + "-" + std::to_string(r));
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c)
            b.ecrit("SYNCOL" + std::to_string(c) + rowNumber(r), "S" + std::to_string(c) + "-" + std::to_string(r));
}

std::string tout(const ReportBench& b)
{
    return b.toutLeTexte();
}

// The chapter entries of the outline, without the report and divider ones.
std::vector<std::string> chapitres(const ReportBench& b)
{
    std::vector<std::string> c;
    for (const std::string& t : b.titres)
        if (t != kRapport && t != kIntercalaire)
            c.push_back(t);
    return c;
}

int occurrences(const std::string& texte, const std::string& mot)
{
    int n = 0;
    for (size_t p = texte.find(mot); p != std::string::npos; p = texte.find(mot, p + 1))
        ++n;
    return n;
}

TEST(TIMPEVA, PresenceAndSelectionChooseTheChapters)
{
    const std::string complet = "ORANGE; Évaluation de l'entreprise;ATELIERS DURAND; Hypothèse ; Évaluation "
                                "patrimoniale ; Valeur de rendement ; Valeur de productivité ; Combinaison valeur de "
                                "rendement ; Méthode des cash flows actualisés ; Valeur de comparaison; Méthode "
                                "Goodwill; Synthèse;";
    struct Case {
        const char* name;
        std::vector<std::string> absents;
        std::string selection;
        std::vector<std::string> chapitres;
        std::string intercalaire;
    };
    // In a selection, items 4, 5 and 6 choose the hypotheses, the net-asset table and the
    // partners. Entries are numbered as they print, so without the yield chapter productivity
    // moves from 6 to 5, and without goodwill as well the synthesis moves from 11 to 9. Both
    // patrimonial chapters share one divider segment, which stays when only the partners are
    // chosen.
    const std::vector<Case> cases = {
        {"every method",
         {},
         "",
         {"Hypothèse;IWPIMPEVA;2", "Évaluation patrimoniale (1)(en €);IWPIMPEVA;3",
          "Évaluation patrimoniale (2)(en €);IWPIMPEVA;4", "Valeur de rendement ;IWPIMPEVA;5",
          "Valeur de productivité ;IWPIMPEVA;6", "Combinaison de valeur de rendement ;IWPIMPEVA;7",
          "Méthode des cash flows actualisés ;IWPIMPEVA;8", "Valeur de comparaison ;IWPIMPEVA;9",
          "Méthode goodwill ;IWPIMPEVA;10", "Synthèse ;IWPIMPEVA;11"},
         complet},
        {"yield and goodwill not prepared",
         {"RND", "GWL"},
         "",
         {"Hypothèse;IWPIMPEVA;2", "Évaluation patrimoniale (1)(en €);IWPIMPEVA;3",
          "Évaluation patrimoniale (2)(en €);IWPIMPEVA;4", "Valeur de productivité ;IWPIMPEVA;5",
          "Combinaison de valeur de rendement ;IWPIMPEVA;6", "Méthode des cash flows actualisés ;IWPIMPEVA;7",
          "Valeur de comparaison ;IWPIMPEVA;8", "Synthèse ;IWPIMPEVA;9"},
         "ORANGE; Évaluation de l'entreprise;ATELIERS DURAND; Hypothèse ; Évaluation patrimoniale ; Valeur de "
         "productivité ; Combinaison valeur de rendement ; Méthode des cash flows actualisés ; Valeur de "
         "comparaison; Synthèse;"},
        {"partners without the net-asset table",
         {},
         "O,O,O,N,N,O,N,N,N,N,N,N,N",
         {"Évaluation patrimoniale (2)(en €);IWPIMPEVA;2"},
         "ORANGE; Évaluation de l'entreprise;ATELIERS DURAND; Évaluation patrimoniale ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritEvaluation(b, c.absents);
        TIMPEVA& d = b.imprime<TIMPEVA>("IWPIMPEVA", c.selection);
        ASSERT_GE(b.titres.size(), 2u);
        EXPECT_EQ(b.titres[0], kRapport);
        EXPECT_EQ(b.titres[1], kIntercalaire);
        EXPECT_EQ(chapitres(b), c.chapitres);
        const std::string choix = c.selection.empty() ? ReportFrame::Selection24 : c.selection;
        // The first two cases pass the same items, so the shorter divider of the second comes from
        // the presence values, still in memory after the print. An empty selection is replaced by
        // Selection24 here because dividerText is called directly with a list of items.
        EXPECT_EQ(d.dividerText(TIMPEVA::selectionPreparee(ReportFrame::selectionItems(choix))), c.intercalaire);
        EXPECT_NE(b.texteDePage(0).find("ÉVALUATION DE L'ENTREPRISE"), std::string::npos) << b.texteDePage(0);
    }
}

TEST(TIMPEVA, NetAssetClosingRowsAreTheLastTwoRows)
{
    struct Case {
        const char* nb;
        // Rows 2 to PATNB print under the heading, the last two of them as closing rows. A count
        // of 5 gives body rows 2 and 3 and closing rows 4 and 5, a count of 3 leaves closing rows
        // only, and a count of 1 leaves the heading alone.
        std::vector<int> corps;
        std::vector<int> cloture;
    };
    // The net assets alone (row 2) still close the table.
    const Case cases[] = {{"1", {}, {}}, {"2", {}, {2}}, {"3", {}, {2, 3}}, {"5", {2, 3}, {4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nb);
        ReportBench b;
        ecritEvaluation(b);
        b.ecrit("PATNB", c.nb);
        b.imprime<TIMPEVA>("IWPIMPEVA", "O,O,N,N,O");
        const std::string texte = tout(b);
        EXPECT_EQ(occurrences(texte, "P3-1\n"), 1) << texte; // the heading once
        for (int r = 2; r <= 5; ++r) {
            const bool imprime = std::count(c.corps.begin(), c.corps.end(), r) || std::count(c.cloture.begin(), c.cloture.end(), r);
            EXPECT_EQ(occurrences(texte, "P1-" + std::to_string(r) + "\n"), imprime ? 1 : 0) << r;
        }
        // Body rows shaded G90 first, then G94.
        if (!c.corps.empty()) {
            EXPECT_EQ(b.ombrageDeLigne("P1-2"), 1000);
            EXPECT_EQ(b.ombrageDeLigne("P1-3"), 600);
        }
    }
}

TEST(TIMPEVA, PartnersTableAndHypotheses)
{
    ReportBench b;
    ecritEvaluation(b);
    // A single partner gets the chapter's heading and sentence but no table. HYPNB is cut to 2,
    // which drops row 3, and row 2 has a text but an empty label, so its text is not printed
    // either; the first hypothesis is what remains.
    b.ecrit({{"PATNB2", "1"}, {"HYPNB", "2.5"}, {"HYPCOL11", "Taux de base"}, {"HYPCOL12", ""}, {"HYPTXT2", "Jamais."}});
    b.imprime<TIMPEVA>("IWPIMPEVA", "O,O,N,O,N,O");
    const std::string texte = tout(b);
    EXPECT_NE(texte.find("Répartition par associé"), std::string::npos);
    EXPECT_NE(texte.find("Chaque associé détient :"), std::string::npos);
    EXPECT_EQ(texte.find("A1-3"), std::string::npos); // no table
    EXPECT_NE(texte.find("Texte de la première hypothèse."), std::string::npos);
    EXPECT_EQ(texte.find("Jamais."), std::string::npos);
    EXPECT_EQ(texte.find("troisième"), std::string::npos); // HYPNB 2.5 reads 2
}

TEST(TIMPEVA, CashFlowTableAndFormulaCells)
{
    ReportBench b;
    ecritEvaluation(b);
    // The literal stands for 2\00, with one backslash. It has to come out unchanged, and the
    // equals sign and 800 € have to stay in the cells that follow it.
    b.ecrit("CFWCEL1", "2\\00"); // a backslash inside a value
    b.ecrit("CFWCEL3", "TA = 10.00 %");
    b.imprime<TIMPEVA>("IWPIMPEVA", "O,O,N,N,N,N,N,N,N,O");
    const std::string texte = tout(b);
    // A heading over each of the seven columns.
    for (const char* attendu : {"F1-1\n", "F5-2\n", "F6-1\n", "F7-1\n", "F7-2\n", "F7-3\n", "F7-4\n", "F7-5\n"})
        EXPECT_EQ(occurrences(texte, attendu), 1) << attendu;
    EXPECT_EQ(b.ombrageDeLigne("F1-3"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("F1-4"), 600);
    // The value stays one cell; the cells after it stay in place.
    EXPECT_NE(texte.find("Dettes\n2\\00\n=\n800 €\n"), std::string::npos) << texte;
    EXPECT_NE(texte.find("TA = 10.00 %"), std::string::npos);
}

TEST(TIMPEVA, GoodwillRowsAlikeInBothStyles)
{
    std::vector<std::string> textes[2];
    for (bool recent : {false, true}) {
        ReportBench b(recent);
        ecritEvaluation(b);
        b.imprime<TIMPEVA>("IWPIMPEVA", "O,O,N,N,N,N,N,N,N,N,N,O");
        // The chapter's texts after its title, which the styles draw apart.
        bool corps = false;
        for (size_t p = 0; p < b.nombrePages(); ++p)
            for (const auto* t : b.textes(p)) {
                // corps is updated before it is tested, so the opening sentence itself is kept,
                // and it stays set on the following pages. Footers are left out, since they belong
                // to the page and not to the chapter's rows.
                corps = corps || t->text == "Phrase du goodwill.";
                if (corps && !t->footer)
                    textes[recent].push_back(t->text);
            }
        EXPECT_EQ(std::count(textes[recent].begin(), textes[recent].end(), "n = durée de l'étude 3 ans"), 1);
    }
    // Two empty lists would compare equal, so a minimum size is required before the styles are
    // compared.
    EXPECT_GT(textes[0].size(), 40u);
    EXPECT_EQ(textes[0], textes[1]);
}

// The goodwill chapter with an opening paragraph of every length from one
// line to a page: the fraction of the value per share (its numerator, its
// line and its denominator) is always on one page, and so is each formula.
TEST(TIMPEVA, GoodwillFormulaRowsStayOnOnePage)
{
    // The page of the first text starting with `debut`; -1 when none.
    const auto page = [](const ReportBench& b, const std::string& debut) {
        for (size_t p = 0; p < b.nombrePages(); ++p)
            for (const auto* t : b.textes(p))
                if (t->text.rfind(debut, 0) == 0)
                    return static_cast<int>(p);
        return -1;
    };
    for (bool recent : {false, true}) {
        int deplacees = 0;
        for (int mots = 0; mots <= 600; mots += 15) {
            SCOPED_TRACE(std::string(recent ? "2015, " : "ancien, ") + std::to_string(mots) + " words");
            ReportBench b(recent);
            ecritEvaluation(b);
            std::string phrase = "Phrase du goodwill.";
            for (int i = 0; i < mots; ++i)
                phrase += " survaleur";
            b.ecrit("GWLLG1", phrase);
            // A company with shares: the value per share is printed.
            b.ecrit({{"GWLCOL23", "1 000 €"}, {"GWLCOL33", "10 €"}, {"GWLCOL43", "100"}});
            b.imprime<TIMPEVA>("IWPIMPEVA", "O,O,N,N,N,N,N,N,N,N,N,O");
            const int fraction = page(b, "Valeur par action");
            // page returns -1 for a text that is not found. Without this assertion, two missing
            // texts would pass as standing on the same page.
            ASSERT_GE(fraction, 0);
            EXPECT_EQ(page(b, "Valeur totale 1 000 €"), fraction);
            EXPECT_EQ(page(b, "Nombre d'actions"), fraction);
            EXPECT_EQ(page(b, "Superprofit"), page(b, "Moyen pondéré"));
            EXPECT_EQ(page(b, "GOODWILL"), page(b, "(1 + Taux d'actualisation"));
            // Counts the lengths for which the fraction lies on a later page than the start of the
            // opening sentence. A total of 0 would mean that no length pushed the fraction over a
            // page break, and the equalities above would then say nothing about keeping its rows
            // together.
            deplacees += fraction > page(b, "Phrase du goodwill.") ? 1 : 0;
        }
        // Some of the lengths put the fraction across a page's foot.
        EXPECT_GT(deplacees, 0);
    }
}

TEST(TIMPEVA, LongTablesStayAboveTheFooter)
{
    for (bool recent : {false, true}) {
        SCOPED_TRACE(recent);
        ReportBench b(recent);
        ecritEvaluation(b);
        b.ecrit({{"PATNB", "60"}, {"CFWNB", "60"}});
        // The counts alone would leave rows 6 to 60 without values. Rows 1 to 5 are overwritten
        // too, so their usual marks such as P1-2 are gone from this print.
        for (int r = 1; r <= 60; ++r) {
            for (int c = 1; c <= 5; ++c)
                b.ecrit("PATCOL" + std::to_string(c) + rowNumber(r), "1 234 567");
            for (int c = 1; c <= 7; ++c)
                b.ecrit("CFWCOL" + std::to_string(c) + rowNumber(r), "7 654");
        }
        b.imprime<TIMPEVA>("IWPIMPEVA", "");
        EXPECT_GT(b.nombrePages(), 12u);
        const auto fautes = platform::page::layoutFaults(b.pages());
        EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
    }
}

TEST(InstalleImpressionsEtudes, RegistersTheValuationReport)
{
    InstalleImpressionsEtudes();
    ReportBench b;
    auto doc = CreeDocumentImpression("IWPIMPEVA", b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    EXPECT_NE(dynamic_cast<TIMPEVA*>(doc.get()), nullptr);
}

} // namespace

namespace {

// The pages of the preview's outline and an output rendered after
// unticking the entries for which `decoche` (called in outline order) says so.
struct Rendu {
    std::vector<std::string> entrees;
    std::string sortie;
};

// Variables and requests must be in place before the call, because sorting comes first. The screen
// pass then fills ListePages, decoche sees each entry once in index order, and the output is
// rendered only after the last entry has been decided.
Rendu rendu(ReportBench& b, const std::function<bool(const std::string&)>& decoche)
{
    TrieVariables();
    TRenduImpressions r(b.rtf);
    platform::page::PageRecorder flux;
    r.ConstruitListePages(flux);
    Rendu resultat;
    for (size_t i = 0; i < r.ListePages.Entrees.size(); ++i) {
        const std::string& texte = r.ListePages.Entrees[i].Texte;
        resultat.entrees.push_back(texte);
        if (decoche(texte))
            r.ListePages.Coche(static_cast<int>(i), false);
    }
    platform::page::PageRecorder sortie;
    r.RenduSortie(sortie);
    // Lines and shading are skipped; each text operation adds one line to sortie, in page order,
    // so callers can search and count texts.
    for (const auto& page : sortie.document().pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                resultat.sortie += t->text + "\n";
    return resultat;
}

TEST(TIMPEVA, UntickedPreviewPagesLeaveOutTheirChaptersOnly)
{
    InstalleImpressionsEtudes();
    ReportBench b;
    ecritEvaluation(b, {"RND", "GWL"});
    // The yield sentence is in memory while RND is not, so its absence from the output shows that
    // the presence value decides, not the text.
    b.ecrit("RNDLG1", "Phrase du rendement.");
    AjouteImpression("IWPIMPEVA", kPrefixeBanc, "");
    // The (1) limits the match to the net-asset table. The entry marked (2) stays ticked, and its
    // partners sentence is among the texts that must remain.
    const Rendu r = rendu(b, [](const std::string& e) { return e.find("Évaluation patrimoniale (1)") != std::string::npos; });
    EXPECT_EQ(std::count_if(r.entrees.begin(), r.entrees.end(),
                            [](const std::string& e) { return e.find("Valeur de rendement") != std::string::npos; }),
              0);
    EXPECT_EQ(r.sortie.find("Les valeurs du bilan."), std::string::npos) << r.sortie;
    for (const char* garde : {"Les hypothèses suivantes :", "Chaque associé détient :", "Phrase de la productivité.",
                              "Phrase de la combinaison.", "Première phrase des flux.", "Phrase du PER.",
                              "Le tableau récapitulatif :"})
        EXPECT_NE(r.sortie.find(garde), std::string::npos) << garde;
    EXPECT_EQ(r.sortie.find("Phrase du rendement."), std::string::npos);
    EXPECT_EQ(r.sortie.find("Phrase du goodwill."), std::string::npos);
}

TEST(TIMPEVA, TwoRequestsKeepTheirOwnSelections)
{
    InstalleImpressionsEtudes();
    ReportBench b;
    ecritEvaluation(b);
    const std::string second = "20251231TESTRQ";
    // Copies each variable to the second prefix. find stops at the first equals sign, the one
    // after the name, so a value with its own, such as n = durée de l'étude 3 ans, is copied
    // whole. The three writes after the loop must follow it, or the copy would replace them.
    for (const std::string& l : LignesVariables()) {
        const size_t egal = l.find('=');
        EcritVariable(second, l.substr(std::string(kPrefixeBanc).size(), egal - std::string(kPrefixeBanc).size()),
                      l.substr(egal + 1));
    }
    EcritVariable(second, "NOMSOCIETE", "SECONDE SOCIETE");
    EcritVariable(second, "PERLG1", "Second PER.");
    EcritVariable(second, "HYPLG1", "Secondes hypothèses.");
    AjouteImpression("IWPIMPEVA", kPrefixeBanc, "");
    AjouteImpression("IWPIMPEVA", second, "");

    // Untick the first request's PER chapter and the second's hypotheses.
    bool premier = true;
    const std::string texte = rendu(b, [&](const std::string& e) {
                                  if (premier && e.find("Valeur de comparaison") != std::string::npos) {
                                      premier = false;
                                      return true;
                                  }
                                  return !premier && e.find("Hypothèse") != std::string::npos;
                              }).sortie;
    EXPECT_EQ(occurrences(texte, "Phrase du PER."), 0) << texte;
    EXPECT_EQ(occurrences(texte, "Second PER."), 1);
    EXPECT_EQ(occurrences(texte, "Les hypothèses suivantes :"), 1);
    EXPECT_EQ(occurrences(texte, "Secondes hypothèses."), 0);
    // The second request kept the copied goodwill sentence and neither request lost that chapter,
    // so it appears once for each.
    EXPECT_EQ(occurrences(texte, "Phrase du goodwill."), 2);
}

} // namespace

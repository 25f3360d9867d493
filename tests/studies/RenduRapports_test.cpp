/*
 * Drives two reports through TRenduImpressions twice over the same variables and print requests.
 * The first pass, ConstruitListePages, draws the preview and fills the list of entries; the
 * second, RenduSortie, draws what is left once entries have been unticked. Both passes draw into
 * recorders, so the test counts pages and searches their text operations. Both report families
 * must be installed and the variables sorted before the first pass.
 */
#include "print/RenduImpressions.h"

#include "print/ListePages.h"
#include "reports/ReportBench.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "reports/studies/InstalleImpressionsEtudes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reports through the preview's dispatcher: the page list built from
// their outline entries, and a selection rebuilt from the ticks that the
// reports read back (kind code, "1", then one item per page group).
TEST(RenduRapports, UntickingThePreviewPagesReachesTheReports)
{
    InstalleImpressionsAudit();
    InstalleImpressionsEtudes();
    ReportBench b;
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"TUOVNB1", "3"}, {"TUOVCOL1003", "Cadres"}, {"ETRMNB1", "1"}, {"ETRMCOL1001", "Maladie"}});
    AjouteImpression("IWIMPTURN", kPrefixeBanc, "");
    AjouteImpression("IWPETATREM", kPrefixeBanc, "");
    TrieVariables();

    TRenduImpressions rendu(b.rtf);
    platform::page::PageRecorder flux;
    rendu.ConstruitListePages(flux);
    std::vector<std::string> liste;
    for (const EntreePage& e : rendu.ListePages.Entrees)
        liste.push_back(e.Texte);
    const std::vector<std::string> attendu = {"Pourcentages de turn-over", "    Entête de chapitre...",
                                              "    Pourcentages de turn-over ", "Impression état de rémunération", "    Entête de chapitre...",
                                              "    État de rémunération"};
    EXPECT_EQ(liste, attendu);
    EXPECT_EQ(flux.document().pages.size(), 4u);

    // Untick the turnover's divider and the statement's chapter.
    ASSERT_EQ(rendu.ListePages.Entrees.size(), attendu.size());
    // Entries count from 0: 1 is the turnover's "Entête de chapitre..." and 5 the statement's own
    // page. The four preview pages therefore become two, the turnover's chapter followed by the
    // statement's divider.
    rendu.ListePages.Coche(1, false);
    rendu.ListePages.Coche(5, false);
    platform::page::PageRecorder sortie;
    rendu.RenduSortie(sortie);
    // A fatal check, because pages 0 and 1 are indexed directly below.
    ASSERT_EQ(sortie.document().pages.size(), 2u);
    std::string turnover, etat;
    for (const auto& op : sortie.document().pages[0].ops)
        if (const auto* t = std::get_if<platform::page::TextOp>(&op))
            turnover += t->text + "\n";
    for (const auto& op : sortie.document().pages[1].ops)
        if (const auto* t = std::get_if<platform::page::TextOp>(&op))
            etat += t->text + "\n";
    EXPECT_NE(turnover.find("Cadres"), std::string::npos) << turnover;
    EXPECT_EQ(etat.find("Maladie"), std::string::npos) << etat;
    EXPECT_NE(etat.find("ÉTAT DE R"), std::string::npos) << etat;
}

} // namespace

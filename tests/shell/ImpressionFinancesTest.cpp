// The finance document from its preparation to its pages: the study queues
// the request and stores the values, the dispatcher prints them.

#include "services/dossier/ShellTestSupport.h"

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "platform/windows/MessageBox.h"
#include "print/RenduImpressions.h"
#include "print/ReportFrame.h"
#include "print/Trtf_parseur.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "reports/studies/Tlegende.h"
#include "services/DictionnaireImpression.h"
#include "services/dossier/Interfa.h"
#include "studies/DocumentFinances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kSociete = "01000001";
const std::string kPrefixe = "20260101000014";

// The study, the print variables and the report memory are shared global state, so each test
// starts from emptied ones and hands them back emptied.
class ImpressionFinancesTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        CodeSocieteCourante = kSociete;
        // The final slash is needed: file names are joined straight onto this path, as the
        // messages expected below show.
        RepertoireTravail = travail_.path().string() + "/";
        StyleImpression2015 = false;
        ajouteSociete(kSociete, "SOCIETE TEST");
        SOCIETE.setText(societe::DATEDEB, "20230101");
        SOCIETE.setText(societe::DATEFIN, "20231231");
        InitVariables();
        ReportFrame::VideMemoire();
    }
    void TearDown() override
    {
        // The report memory is static and outlives the test, so it is emptied here as well as in
        // SetUp. The shell's own TearDown comes last, after what was built on it is released.
        ReportFrame::VideMemoire();
        LibereVariables();
        setMessageBoxResponder({});
        DossierShellTest::TearDown();
    }
    TempDir travail_;

    // Stores one print option row; the flag "O" ticks the chapter named by the keyword.
    static void option(const std::string& motClef, const std::string& drapeau)
    {
        OPTIMP.clear();
        OPTIMP.setText(optimp::MOTCLEF, motClef);
        OPTIMP.setText(optimp::SELECTION, drapeau);
        ajoute(OPTIMP);
    }
    // Statement rows of "BIL"/"CPR" for 2022 and 2023.
    static void releve(const std::string& racine, int lignes)
    {
        const std::string cle = racine + kSociete;
        AjouteLigneInterfa(cle, "", 0, 0, "2022,2023,");
        for (int l = 1; l <= lignes; ++l)
            AjouteLigneInterfa(cle, "", l, 0,
                               "R" + std::to_string(l) + ",LIBELLE " + std::to_string(l) + "," + std::to_string(l * 100) + "," + std::to_string(l * 90) + ",      ,");
    }
};

// Two years of balance sheets and income statements, the management
// balances and the key figures ticked: the chapters print under the numbers
// of the stored layout, the missing charts are each reported once.
TEST_F(ImpressionFinancesTest, StudyToPages)
{
    for (const char* o : {"EBILAN", "EBILAN1", "EBILAN2", "ECPTERESULT", "ECPTERESULT1", "ECPTERESULT2", "ESIG", "ECHIFFRESCLE"})
        option(o, "O");
    releve("BIL", 15);
    releve("CPR", 12);
    RESULTAT.clear();
    RESULTAT.setText(resultat::CODSOC, kSociete);
    RESULTAT.setText(resultat::RUBRIQUE, "SIG01");
    RESULTAT.setText(resultat::LIBELLE, "Ventes de marchandises");
    RESULTAT.setText(resultat::ANNEE, "2023");
    RESULTAT.setReal(resultat::MONTANT, 1500);
    ajoute(RESULTAT);
    // Called once the options, statements and balances are stored, because the request it queues
    // is built from them.
    ImpFinances(kPrefixe);
    // The balance-sheet chart of 2023 only, as the grapher leaves it.
    Tlegende graphe;
    graphe.Create(100, 200, 15, "Arial Narrow", 10);
    graphe.AjouteElement(0x0000FF, "Actif");
    // The name must be BIL followed by the year, as the printing looks the chart up by it in the
    // work folder. BIL2022, RES2023 and RES2022 are left out on purpose.
    ASSERT_TRUE(graphe.DonneMetafile().sauve(travail_.path() / "BIL2023.WMF"));

    std::vector<std::string> messages;
    // Keeps the text of each message in order and answers 1, so that no message box waits for a
    // user. TearDown removes this responder, which refers to a local vector.
    setMessageBoxResponder([&](const std::string&, const std::string& m, uint16_t) {
        messages.push_back(m);
        return 1;
    });
    Trtf_parseur rtf;
    TRenduImpressions rendu(rtf);
    // The studies' print routines are installed before the page list is built, since that is when
    // the queued request is dispatched.
    InstalleImpressionsEtudes();
    TrieVariables();
    platform::page::PageRecorder flux;
    rendu.ConstruitListePages(flux);

    std::vector<std::string> entrees;
    // A title that comes several times in a row is kept once. Only neighbours are compared, so a
    // title that came back later would be listed again.
    for (const std::string& t : rendu.ListeTitres)
        if (entrees.empty() || entrees.back() != t)
            entrees.push_back(t);
    ASSERT_FALSE(entrees.empty());
    EXPECT_EQ(entrees.front(), "IMP_Les finances");
    // Finds the first entry that begins with the given text and returns what follows its last
    // semicolon, the chapter number; "absent" when no entry matches.
    auto numero = [&](const std::string& debut) {
        for (const std::string& e : entrees)
            if (e.rfind(debut, 0) == 0)
                return e.substr(e.rfind(';') + 1);
        return std::string("absent");
    };
    EXPECT_EQ(numero("bilan "), "4");
    EXPECT_EQ(numero("Compte de résultat 2023"), "7");
    EXPECT_EQ(numero("Compte de résultat 2022"), "8");
    // The semicolon ends the title, so a longer title with the same beginning cannot match.
    EXPECT_EQ(numero("Soldes intermédiaires de gestion;"), "10");
    EXPECT_EQ(numero("Chiffres clés"), "11");
    // Its option was not ticked, so the chapter must not appear at all.
    EXPECT_EQ(numero("Bilan fonctionnel"), "absent");

    const std::string dossier = travail_.path().string() + "/";
    // The whole list is compared, so each missing chart must be reported exactly once, balance
    // sheets before income statements and 2023 before 2022. BIL2023 was saved, so it gives no
    // message.
    EXPECT_EQ(messages, (std::vector<std::string>{"Finance : Graphique " + dossier + "BIL2022.WMF introuvable", "Finance : Graphique " + dossier + "RES2023.WMF introuvable", "Finance : Graphique " + dossier + "RES2022.WMF introuvable"}));
    int images = 0;
    // Each test on the operation's type adds 1 for a picture and 0 for anything else, over all the
    // pages.
    for (const auto& page : flux.document().pages)
        for (const auto& op : page.ops)
            images += std::holds_alternative<platform::page::PictureOp>(op);
    EXPECT_GE(images, 5); // a chart and four legends at least
    const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(flux.document());
    EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
}

} // namespace

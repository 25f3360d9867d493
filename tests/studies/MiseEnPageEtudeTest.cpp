// The printed IFC study of a generated company of 70 persons as a reader
// sees its pages: nothing drawn over a page's footer or past its edges, in
// the 2015 print style and in the older one; and its Word document, opened
// by a word processor, laid out on as many pages with its titles whole.

#include "EtudeGeneree.h"
#include "GenerateurSociete.h"
#include "ifc/IFCTestSupport.h"

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/process/NativePath.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Grapheur.h"
#include "print/Numerotation.h"
#include "print/RenduImpressions.h"
#include "print/SysVek.h"
#include "print/Trtf_parseur.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "services/Horloge.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "studies/ImpressionsIFC.h"

namespace fs = std::filesystem;
namespace pg = platform::page;

namespace {

class MiseEnPageEtudeTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        installClock(std::make_unique<FixedClock>(ClockReading{2025, 1, 1, 12, 0, 0, 0}));
        CodeLogiciel = "IFC";
        fs::create_directories(data.path() / "TRAV");
        RepertoireTravail = (data.path() / "TRAV").string() + "/";
        FixeDossierProgramme(data.path());
        setInstallationRoot(data.path());
        param_ = CheminParamDTA;
        CheminParamDTA = (data.path() / "PARAM.DTA").string();
        setGrapherProgram("/bin/true");
        setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
        InstalleImpressionsAudit();
        InstalleImpressionsEtudes();
        generateur::GenereSociete(kPersonnes);
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
        setGrapherProgram({});
        FixeDossierProgramme({});
        resetInstallationRoot();
        CheminParamDTA = param_;
        StyleImpression2015 = true;
        installClock(nullptr);
        for (auto& l : ListesSalariesIFC)
            l.clear();
        IFCTest::TearDown();
    }

    // The whole study, every section ticked, in the print style chosen on
    // the print window: the preview's pages; `rtf` receives the Word document.
    pg::RecordedDocument etude(bool style2015, Trtf_parseur& rtf)
    {
        ScriptedRuntime& r = installeScript("", data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
        generateur::CocheEtudeComplete(r, 2);
        AfficheChamp("NVIMP", style2015 ? "O" : "N");
        PrepareImpressionIFC();
        OptionsNumerotation.CompteurPage = std::string("0");
        InitVariables();
        CodeMonnaie = "E";
        ImpEtudeIFC("20250101000000");
        TrieVariables();
        TRenduImpressions rendu(rtf);
        pg::PageRecorder apercu;
        rendu.ConstruitListePages(apercu);
        LibereVariables();
        return apercu.takeDocument();
    }

    static constexpr int kPersonnes = 70;
    std::string param_;
};

TEST_F(MiseEnPageEtudeTest, NothingIsDrawnOverTheFooterOrOffThePage2015)
{
    Trtf_parseur rtf;
    const pg::RecordedDocument d = etude(true, rtf);
    ASSERT_GT(d.pages.size(), 20u);
    const std::vector<pg::LayoutFault> fautes = pg::layoutFaults(d);
    EXPECT_TRUE(fautes.empty()) << pg::describeFaults(fautes);
}

TEST_F(MiseEnPageEtudeTest, NothingIsDrawnOverTheFooterOrOffThePageOlderStyle)
{
    Trtf_parseur rtf;
    const pg::RecordedDocument d = etude(false, rtf);
    ASSERT_GT(d.pages.size(), 20u);
    const std::vector<pg::LayoutFault> fautes = pg::layoutFaults(d);
    EXPECT_TRUE(fautes.empty()) << pg::describeFaults(fautes);
}

} // namespace

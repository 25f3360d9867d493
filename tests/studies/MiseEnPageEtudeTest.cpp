// The printed IFC study of a generated company of 70 persons, one of whom
// has the longest name a card keeps, as a reader sees its pages: nothing
// drawn over a page's footer or past its edges, no cell's text over
// another's, in the 2015 print style and in the older one; and its Word
// document, opened by a word processor, laid out on as many pages with its
// titles whole.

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
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/ImpressionsIFC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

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
        // A non cadre with the longest name a card keeps (20 and 20
        // characters): every table's name column holds it.
        for (HLitPremier("CLISOC", "CODSOCCLI"); !HEnDehors(); HLitSuivant("CLISOC", "CODSOCCLI"))
            if (CLISOC.text(clisoc::CATEGORIE) == "3") {
                CLISOC.setText(clisoc::NOM, "DUPONT-MONTGOLFIER D");
                CLISOC.setText(clisoc::PRENOM, "Anne-Sophie Marie-Cl");
                HModifie("CLISOC");
                break;
            }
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

    // The study's Word document, converted by the word processor, against
    // our pages.
    void documentWord(bool style2015);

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
    const std::vector<pg::LayoutFault> chevauchements = pg::cellOverlaps(d);
    EXPECT_TRUE(chevauchements.empty()) << pg::describeFaults(chevauchements);
}

TEST_F(MiseEnPageEtudeTest, NothingIsDrawnOverTheFooterOrOffThePageOlderStyle)
{
    Trtf_parseur rtf;
    const pg::RecordedDocument d = etude(false, rtf);
    ASSERT_GT(d.pages.size(), 20u);
    const std::vector<pg::LayoutFault> fautes = pg::layoutFaults(d);
    EXPECT_TRUE(fautes.empty()) << pg::describeFaults(fautes);
    const std::vector<pg::LayoutFault> chevauchements = pg::cellOverlaps(d);
    EXPECT_TRUE(chevauchements.empty()) << pg::describeFaults(chevauchements);
}

// The Word document as a word processor lays it out, in both print styles:
// as many pages as our PDF (its table rows as high as ours, no cell's text
// wrapped), and each title of a band or of the cover on its own line,
// whole (a column break the word processor misread split them: "L'EN" ...
// "TREPRISE"); each older divider's title whole in its boxes.
TEST_F(MiseEnPageEtudeTest, TheWordDocumentOpensOnAsManyPagesWithItsTitlesWhole)
{
    IFC_REQUIRE_TOOL("soffice");
    IFC_REQUIRE_TOOL("pdftotext");
    IFC_REQUIRE_TOOL("pdftoppm");
    for (const bool style2015 : {true, false}) {
        SCOPED_TRACE(style2015);
        documentWord(style2015);
    }
}

void MiseEnPageEtudeTest::documentWord(bool style2015)
{
    Trtf_parseur rtf;
    const pg::RecordedDocument d = etude(style2015, rtf);
    TempDir dossier;
    ASSERT_TRUE(rtf.Enregistre(dossier.path() / "etude.doc"));
    std::string erreur;
    ASSERT_TRUE(pg::writePdf(d, dossier.path() / "notre.pdf", erreur)) << erreur;
    const std::string profil = "-env:UserInstallation=file://" + (dossier.path() / "profil").string();
    const std::string commande = "cd '" + dossier.path().string() + "' && soffice " + profil
        + " --headless --convert-to pdf etude.doc >/dev/null 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    auto lignes = [&](const std::string& pdf) {
        std::vector<std::string> l;
        std::string texte;
        if (FILE* p = popen(("pdftotext '" + (dossier.path() / pdf).string() + "' - 2>/dev/null").c_str(), "r")) {
            char tampon[4096];
            for (size_t n; (n = fread(tampon, 1, sizeof tampon, p)) > 0;)
                texte.append(tampon, n);
            pclose(p);
        }
        std::istringstream in(texte);
        for (std::string ligne; std::getline(in, ligne);) {
            ligne.erase(std::remove(ligne.begin(), ligne.end(), '\f'), ligne.end());
            // The word processor writes the apostrophe as a typographic one.
            for (size_t q; (q = ligne.find("\u2019")) != std::string::npos;)
                ligne.replace(q, 3, "'");
            l.push_back(ligne);
        }
        return std::pair{l, std::count(texte.begin(), texte.end(), '\f')};
    };
    // The words of one page, sorted (the word processor wraps the longest
    // title in its box).
    auto motsDePage = [&](const std::string& pdf, int page) {
        std::vector<std::string> l;
        const std::string commande = "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '"
            + (dossier.path() / pdf).string() + "' - 2>/dev/null";
        std::string texte;
        if (FILE* p = popen(commande.c_str(), "r")) {
            char tampon[4096];
            for (size_t n; (n = fread(tampon, 1, sizeof tampon, p)) > 0;)
                texte.append(tampon, n);
            pclose(p);
        }
        for (size_t q; (q = texte.find("\u2019")) != std::string::npos;)
            texte.replace(q, 3, "'");
        std::istringstream in(texte);
        for (std::string mot; in >> mot;)
            l.push_back(mot);
        std::sort(l.begin(), l.end());
        return l;
    };
    const auto [nous, pagesNous] = lignes("notre.pdf");
    const auto [lui, pagesLui] = lignes("etude.pdf");
    EXPECT_EQ(pagesLui, pagesNous);
    EXPECT_EQ(pagesNous, static_cast<long>(d.pages.size()));
    if (!style2015) {
        // Each older divider's title whole on its page (the longest on two
        // lines): no word there cut by the bottom of the box that holds it.
        // The bands print their titles with the chapter's.
        int intercalaires = 0;
        for (size_t p = 0; p < d.pages.size(); ++p) {
            const auto image = [](const pg::PageOp& op) {
                const auto* i = std::get_if<pg::PictureOp>(&op);
                return i && std::abs(i->rectMm.left() - 71) < 0.5 && std::abs(i->rectMm.width() - 51) < 0.5;
            };
            if (std::none_of(d.pages[p].ops.begin(), d.pages[p].ops.end(), image))
                continue;
            ++intercalaires;
            for (const MotPdf& m : motsCoupes(dossier.path() / "etude.pdf", static_cast<int>(p) + 1, dossier.path()))
                ADD_FAILURE() << "page " << p + 1 << ": \"" << m.texte << "\" cut";
            // Its title once, as in our PDF: the word processor drew it a
            // second time at the page's foot, over the footer's sentence.
            EXPECT_EQ(motsDePage("etude.pdf", static_cast<int>(p) + 1), motsDePage("notre.pdf", static_cast<int>(p) + 1))
                << "page " << p + 1;
        }
        EXPECT_GE(intercalaires, 5);
        return;
    }
    for (const char* titre : {"INDEMNITÉS DE", "FIN DE CARRIÈRE", "L'ENTREPRISE", "LES HOMMES", "LE PASSIF SOCIAL",
                              "MÉDAILLES DU TRAVAIL"}) {
        SCOPED_TRACE(titre);
        const long chezNous = std::count(nous.begin(), nous.end(), titre);
        EXPECT_GT(chezNous, 0);
        EXPECT_EQ(std::count(lui.begin(), lui.end(), titre), chezNous);
    }
}

} // namespace

#include "ifc/IFCTestSupport.h"

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "platform/process/NativePath.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowDescription.h"
#include "print/Grapheur.h"
#include "print/RenduImpressions.h"
#include "print/Sorties.h"
#include "print/SysVek.h"
#include "print/SortiesApercuImpression.h"
#include "print/TFORM_imp.h"
#include "print/Trtf_parseur.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "services/DonneesReference.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/SocieteVerifiee.h"
#include "studies/DossierImpressionTest.h"
#include "studies/EtudeSociale.h"
#include "studies/ImpressionsEtude.h"
#include "studies/ImpressionsIFC.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
namespace pg = platform::page;

namespace {

// The text of a PDF ("" when it cannot be read).
std::string textePdf(const fs::path& pdf)
{
    std::string texte;
    if (FILE* p = popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
        char tampon[4096];
        for (size_t n; (n = fread(tampon, 1, sizeof tampon, p)) > 0;)
            texte.append(tampon, n);
        pclose(p);
    }
    return texte;
}

class ImpressionsEtudeTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        FixeDossierProgramme(data.path());
        param_ = CheminParamDTA;
        CheminParamDTA = (data.path() / "PARAM.DTA").string();
        std::string erreur;
        ASSERT_TRUE(OuvreDossierImpression(data.path(), erreur)) << erreur;
        ajouteSociete();
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        FermeDossierImpression();
        FixeDossierProgramme({});
        CheminParamDTA = param_;
        StyleImpression2015 = true;
        IFCTest::TearDown();
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // "answer SUI" n times from page 1.
    static std::string suivantes(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "answer SUI\n";
        return s;
    }

    // Page 8: the liability and the IFC valuation of categories 1 and 3,
    // then the print saved as etude.pdf.
    static std::string passifVersPdf()
    {
        return "expect window IMPLST8\n"
               "set passif=1\n"
               "set passifgen=1\n"
               "set passifIndemnite=1\n"
               "set passifQualite,1=1\n"
               "set passifQualite,3=1\n"
               "set Eifcg3=1\n"
               "set Eifcg3Qualite,1=1\n"
               "set Eifcg3Qualite,3=1\n"
               "answer TF0\n"
               "preview pdf etude.pdf\n"
               "preview close\n";
    }

    static std::string drapeau(const std::string& motClef)
    {
        HLitRecherche("OPTIMP", "MOTCLEF", motClef);
        return HEnDehors() ? std::string("?") : OPTIMP.text(optimp::SELECTION);
    }
    static void fixeDrapeau(const std::string& motClef, const std::string& valeur)
    {
        HLitRecherche("OPTIMP", "MOTCLEF", motClef);
        ASSERT_FALSE(HEnDehors()) << motClef;
        OPTIMP.setText(optimp::SELECTION, valeur);
        HModifie("OPTIMP");
    }

    // The "III" rows: code, second number, text.
    static std::vector<std::string> rangeesIII()
    {
        std::vector<std::string> v;
        for (HLitRecherche("INTERFA", "CODMOT", "III"); !HEnDehors() && INTERFA.text(interfa::MOTCLEF).rfind("III", 0) == 0;
             HLitSuivant("INTERFA", "CODMOT"))
            v.push_back(INTERFA.text(interfa::CODE) + "|" + INTERFA.text(interfa::NUMERO2) + "|" + INTERFA.longText());
        return v;
    }

    static void associe(const std::string& code, const std::string& nom, float compte)
    {
        ajoutePersonne({.code = code, .nom = nom, .categorie = "0"});
        CLISOC.setText(clisoc::Associe, "O");
        CLISOC.setReal(clisoc::Montants2, compte, 2);
        HModifie("CLISOC");
    }

    static size_t compte(const std::vector<std::string>& log, const std::string& ligne)
    {
        return static_cast<size_t>(std::count(log.begin(), log.end(), ligne));
    }

    // The open company read-only by its card's switch ("O"), archived (1),
    // or neither; LectureSeule set as its opening sets it.
    static void marqueSociete(const std::string& lectureSeule, int16_t archive)
    {
        LectureSeule = false;
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        ASSERT_FALSE(HEnDehors());
        SOCIETE.setText(societe::LECTSEULE, lectureSeule);
        SOCIETE.setInteger(societe::ARCHIVE, archive);
        HModifie("SOCIETE");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
        FixeLectureSeuleSociete();
    }

    // The study printed through the wizard's script `impression`, which
    // saves it as "etude.pdf": the PDF's text, "" when there is none.
    // `messages` gets the boxes shown.
    std::string imprimeEtude(const std::string& impression, std::vector<std::string>& messages)
    {
        const fs::path pdf = data.path() / "etude.pdf";
        fs::remove(pdf);
        messages.clear();
        script(impression);
        EXPECT_NO_THROW(LanceImpressions());
        EXPECT_EQ(hfTransactionProfondeur(), 0);
        return fs::exists(pdf) ? textePdf(pdf) : std::string();
    }

    // Another program refuses every work row (INTERFA) added from now on.
    void refuseLignesTravail()
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refus BEFORE INSERT ON INTERFA BEGIN SELECT RAISE(ABORT, 'refus'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    // The one message of a print stopped for the data folder.
    static void attendArretCalculs(const std::vector<std::string>& messages)
    {
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        EXPECT_EQ(messages[0].rfind("Erreur|L'impression est arrêtée : impossible d'enregistrer les calculs de "
                                    "l'impression dans le dossier de données « "
                                        + hfDataFolder() + " » : ",
                                    0),
                  0u)
            << messages[0];
    }

    std::string param_;
};

TEST_F(ImpressionsEtudeTest, AssociatesAndTheHumanStudyOnPageThree)
{
    associe("A1", "ASSOCIE UN", 1000);
    associe("A2", "ASSOCIE DEUX", 0.4f); // rounds to 0: not an associate
    associe("A3", "ASSOCIE TROIS", 500);
    ajoutePersonne({.code = "X1", .nom = "SANSCAT", .categorie = "7"});
    ajoutePersonne({.code = "A4", .nom = "ASSOCIE QUATRE", .categorie = "1"});
    CLISOC.setText(clisoc::Associe, "O");
    CLISOC.setReal(clisoc::Montants2, 10, 4);
    HModifie("CLISOC");
    for (int i = 1; i <= 4; ++i)
        ajoutePersonne({.code = "C" + std::to_string(i), .nom = "CADRE" + std::to_string(i), .categorie = "1"});
    ScriptedRuntime& r = script("expect window IMPLST1\n"
                                "expect field TITRE=Sommaire 1/8\n"
                                + suivantes(2)
                                + "expect window IMPLST3\n"
                                  "expect lines LISTE1=3\n"
                                  "expect line LISTE1,1=~ASSOCIE UN Jean\n"
                                  "expect line LISTE1,3=~ASSOCIE QUATRE\n"
                                  "expect lines LISTE2=9\n"
                                  "expect line LISTE2,4=SANSCAT Jean\n"
                                  "expect line LISTE2,5=ASSOCIE QUATRE Jean\n"
                                  "answer ESC\n");
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(compte(r.log(), "Ouvre,Implst0"), 1u);
}

// Persons 2 and 4 of category 1 for the directors' retirement: their rows,
// and the same persons selected at the next run.
TEST_F(ImpressionsEtudeTest, RetirementTicksAreWrittenAndComeBack)
{
    for (int i = 1; i <= 5; ++i)
        ajoutePersonne({.code = "C" + std::to_string(i), .nom = "CADRE" + std::to_string(i), .categorie = "1"});
    InstalleImpressionsAudit();
    ScriptedRuntime& r = script(suivantes(3)
                                + "expect window IMPLST4\n"
                                  "set INTERRB00=1\n"
                                  "select LISTE1=2,4\n"
                                  "answer TF0\n"
                                  "preview close\n");
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(rangeesIII(), (std::vector<std::string>{"||1,", "ERETRAITEP1|00002|C2,", "ERETRAITEP1|00004|C4,"}));
    EXPECT_EQ(drapeau("ERETRAITEP"), "O");
    // The options of a group switch follow the user, not the group.
    EXPECT_EQ(drapeau("ERETRAITEP1"), "N");
    EXPECT_EQ(drapeau("EPAGESOCIAL"), "O");

    ScriptedRuntime& r2 = script(suivantes(3) + "expect window IMPLST4\nanswer ESC\n");
    LanceImpressions();
    EXPECT_NO_THROW(r2.finish());
    EXPECT_EQ(compte(r2.log(), "Liste,Select,+,LISTE1, 2"), 1u);
    EXPECT_EQ(compte(r2.log(), "Liste,Select,+,LISTE1, 4"), 1u);
    EXPECT_EQ(compte(r2.log(), "Liste,Select,+,LISTE1, 1"), 0u);
}

// The self-employed of page 5 for their personal provident: their rows, and
// the same persons selected at the next run.
TEST_F(ImpressionsEtudeTest, SelfEmployedProvidentTicksAreWrittenAndComeBack)
{
    ajoutePersonne({.code = "T1", .nom = "GERANT1", .categorie = "0"});
    ajoutePersonne({.code = "T2", .nom = "GERANT2", .categorie = "0"});
    ajoutePersonne({.code = "C1", .nom = "CADRE1", .categorie = "1"});
    InstalleImpressionsAudit();
    ScriptedRuntime& r = script(suivantes(4)
                                + "expect window IMPLST5\n"
                                  "expect lines LISTE0=2\n"
                                  "expect line LISTE0,2=GERANT2 Jean\n"
                                  "set INTERRB00=1\n"
                                  "set INTERRB,04=1\n"
                                  "select LISTE0=2\n"
                                  "answer TF0\n"
                                  "preview close\n");
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(rangeesIII(), (std::vector<std::string>{"||1,", "EPREVOYANP0|00002|T2,"}));
    EXPECT_EQ(drapeau("EPREVOYANP0"), "O");

    ScriptedRuntime& r2 = script(suivantes(4) + "expect window IMPLST5\nanswer ESC\n");
    LanceImpressions();
    EXPECT_NO_THROW(r2.finish());
    EXPECT_EQ(compte(r2.log(), "Liste,Select,+,LISTE0, 2"), 1u);
    EXPECT_EQ(compte(r2.log(), "Liste,Select,+,LISTE0, 1"), 0u);
}

// Page 7 opens with the persons whose payslip is ticked on page 6.
TEST_F(ImpressionsEtudeTest, PageSevenStartsFromThePayslipTicks)
{
    for (int i = 1; i <= 3; ++i)
        ajoutePersonne({.code = "N" + std::to_string(i), .nom = "NONCADRE" + std::to_string(i), .categorie = "3"});
    ScriptedRuntime& r = script(suivantes(5)
                                + "expect window IMPLST6\n"
                                  "select LISTE3=1,3\n"
                                  "answer SUI\n"
                                  "expect window IMPLST7\n"
                                  "answer ESC\n");
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    const auto& log = r.log();
    const auto page7 = std::find(log.begin(), log.end(), "Ouvre,ImpLst7");
    ASSERT_NE(page7, log.end());
    const std::vector<std::string> apres(page7, log.end());
    EXPECT_EQ(compte(apres, "Liste,Select,+,LISTE31, 1"), 1u);
    EXPECT_EQ(compte(apres, "Liste,Select,+,LISTE31, 3"), 1u);
    EXPECT_EQ(compte(apres, "Liste,Select,+,LISTE31, 2"), 0u);
    // On page 6 the second lists start fully selected.
    const std::vector<std::string> avant(log.begin(), page7);
    EXPECT_EQ(compte(avant, "Liste,Select,+,LISTE31, 2"), 1u);
}

// The chapter row after "EIFCG2" and "EIFCG3" follows either of them.
TEST_F(ImpressionsEtudeTest, ChapterAfterTheIfcSwitches)
{
    struct Cas {
        const char* nom;
        std::string reglages;
        std::string chapitre;
    };
    const std::vector<Cas> cas = {
        {"EIFCG2 ticked, EIFCG3 not", "set INTERRA,02=1\nset INTERRA,03=0\n", "O"},
        {"both unticked after an unticked switch", "set INTERRA,01=0\nset INTERRA,02=0\nset INTERRA,03=0\n", "N"},
        {"EIFCG3 alone", "set INTERRA,03=1\n", "O"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ScriptedRuntime& r = script(suivantes(7) + "expect window IMPLST8\n" + c.reglages + "answer ESC\n");
        LanceImpressions();
        EXPECT_NO_THROW(r.finish());
        EXPECT_EQ(drapeau("EIFCGDETAIL"), c.chapitre);
    }
}

// "ECCA" without associate: no associate row; TF0 on page 1: the flags of
// the other pages back to "N" and no liability rows.
TEST_F(ImpressionsEtudeTest, RowsWrittenOnPrint)
{
    associe("A1", "ASSOCIE UN", 1000);
    InstalleImpressionsAudit();
    ScriptedRuntime& r = script(suivantes(2)
                                + "expect window IMPLST3\n"
                                  "set INTERRA00=1\n"
                                  "answer TF0\n"
                                  "preview close\n");
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(drapeau("ECCA"), "O");
    // The "1," row; no associate row (the study's own company row, numbered
    // 0, comes from the current-account computation).
    const std::vector<std::string> rangees = rangeesIII();
    ASSERT_FALSE(rangees.empty());
    EXPECT_EQ(rangees[0], "||1,");
    for (const std::string& r : rangees)
        EXPECT_EQ(r.find("ECCA|0"), std::string::npos) << r;
    EXPECT_EQ(drapeau("EPAGESOCIAL"), "N");

    fixeDrapeau("EIFCG3", "O");
    ScriptedRuntime& r2 = script("answer TF0\npreview close\n");
    LanceImpressions();
    EXPECT_NO_THROW(r2.finish());
    EXPECT_EQ(drapeau("ECCA"), "N");
    EXPECT_EQ(drapeau("EIFCG3"), "N");
    EXPECT_EQ(rangeesIII(), std::vector<std::string>{"||1,"});
}

// The liability choices of page 8 and the IFC valuation's categories.
TEST_F(ImpressionsEtudeTest, LiabilityRowsFromPageEight)
{
    InstalleImpressionsAudit();
    ScriptedRuntime& r = script(suivantes(7)
                                + "expect window IMPLST8\n"
                                  "set passif=1\n"
                                  "set passifTable=1\n"
                                  "set passifQualite,2=1\n"
                                  "set passifFiscaliteEnt=1\n"
                                  "set Eifcg3=1\n"
                                  "set Eifcg3Qualite,3=1\n"
                                  "answer TF0\n"
                                  "preview close\n");
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(rangeesIII(), (std::vector<std::string>{"||1,", "EIFCG3|00001|N,N,O,", "PASSIF|00001|O,N,N,O,N,N,N,O,N,N,N,N,N,N,O,"}));
}

// "UPD" with the older-version switch off: the newer styles, kept when the
// user goes on to page 2. The switch sends "UPD" itself when the user
// changes it.
TEST_F(ImpressionsEtudeTest, StyleSwitchOnPageOne)
{
    const auto page1 = loadWindowDescription(fs::path(IFC_SOURCE_DIR) / "resources" / "windows", "IMPLST1");
    ASSERT_TRUE(page1);
    ASSERT_NE(page1->field("INT_VERSIONIMPRESSIONS"), nullptr);
    EXPECT_EQ(page1->field("INT_VERSIONIMPRESSIONS")->change, "UPD");
    StyleImpression2015 = false;
    ScriptedRuntime& r = script("expect window IMPLST1\n"
                                "expect field INT_VERSIONIMPRESSIONS=1\n"
                                "set INT_VERSIONIMPRESSIONS=0\n"
                                "answer UPD\n"
                                "expect window IMPLST1\n"
                                "expect field INT_VERSIONIMPRESSIONS=0\n"
                                "answer SUI\n"
                                "expect window IMPLST2\n"
                                "answer ESC\n");
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(StyleImpression2015);
    EXPECT_EQ(TParamDTA().Lit("IMPRESSIONS2015"), "1");
}

// From the wizard to the PDF: the ticked sections are queued, and the study's
// pages keep within their edges and above their footers.
TEST_F(ImpressionsEtudeTest, ThePrintedStudyFromTheWizard)
{
    ajouteBaseValorisation();
    for (int i = 1; i <= 4; ++i)
        ajoutePersonne({.code = "C" + std::to_string(i), .nom = "CADRE" + std::to_string(i), .categorie = "1"});
    FixeLanceursSorties({[](const std::string&) { return true; },
                         [](const std::string&, const std::vector<std::string>&) { return true; }});
    InstalleSortiesImpression();
    InstalleImpressionsAudit();
    InstalleImpressionsEtudes();
    ScriptedRuntime& r = script("set INTERRA00=1\n"
                                "set INTERRB00=1\n"
                                "set INTERRC00=1\n"
                                + suivantes(3)
                                + "set INTERRA00=1\n"
                                  "set INTERRA,01=1\n"
                                  "answer SUI\nanswer SUI\n"
                                  "expect window IMPLST6\n"
                                  "set INTERRA00=1\n"
                                  "set INTERRA,01=1\n"
                                  "select LISTE1=2\n"
                                  "set INTERRZ00=1\n"
                                  "set INTERRZ,01=1\n"
                                  "answer TF0\n"
                                  "preview pdf etude.pdf\n"
                                  "preview close\n");
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    installeSortiesApercu(nullptr);
    FixeLanceursSorties({});
    EXPECT_TRUE(fs::is_regular_file(data.path() / "etude.pdf"));

    // The same study filled again, its requests and its pages.
    InitVariables();
    ImpEtudeSociale("20260101000000");
    std::vector<std::string> requetes;
    PremiereImpression();
    for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante())
        requetes.push_back(l.substr(0, l.find(',')));
    EXPECT_EQ(requetes, (std::vector<std::string>{"IWPPGARDE", "IWPIMPSOC", "IWPIMPHOM", "IWPSOCIAL", "IWPIMRETG", "IWETATCS", "IWETATCS", "IWETATC", "IWETATC"}));
    TrieVariables();
    Trtf_parseur rtf;
    TRenduImpressions rendu(rtf);
    pg::PageRecorder apercu;
    rendu.ConstruitListePages(apercu);
    LibereVariables();
    const pg::RecordedDocument d = apercu.takeDocument();
    EXPECT_GT(d.pages.size(), 6u);
    const std::vector<pg::LayoutFault> fautes = pg::layoutFaults(d);
    EXPECT_TRUE(fautes.empty()) << pg::describeFaults(fautes);
}

// A print of the study whose data folder fills, from its choices to its
// fill, whatever room it had, or whose work folder fills, stops with one
// French message naming that folder: no preview, no PDF, the data as they
// were. The next print, with room again, prints the whole study, as the
// print of a folder that never filled.
TEST_F(ImpressionsEtudeTest, AFullDataOrWorkFolderStopsThePrintAndChangesNothing)
{
    IFC_REQUIRE_TOOL("pdftotext");
    ajouteBaseValorisation();
    for (int i = 1; i <= 4; ++i)
        ajoutePersonne({.code = "C" + std::to_string(i), .nom = "CADRE" + std::to_string(i), .categorie = "1"});
    for (int i = 1; i <= 3; ++i)
        ajoutePersonne({.code = "N" + std::to_string(i), .nom = "EMPLOYE" + std::to_string(i), .categorie = "3"});
    FixeLanceursSorties({[](const std::string&) { return true; },
                         [](const std::string&, const std::vector<std::string>&) { return true; }});
    InstalleSortiesImpression();
    InstalleImpressionsAudit();
    InstalleImpressionsEtudes();
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + "|" + message);
        return 1;
    });
    // Cover, company, workforce, payslips, the liability and the IFC
    // valuation, which value the staff and complete their rows.
    const std::string impression = "set INTERRA00=1\n"
                                   "set INTERRB00=1\n"
                                   "set INTERRC00=1\n"
        + suivantes(5)
        + "expect window IMPLST6\n"
          "set INTERRA00=1\n"
          "set INTERRA,01=1\n"
          "select LISTE1=2\n"
          "set INTERRZ00=1\n"
          "set INTERRZ,01=1\n"
        + suivantes(2)
        + passifVersPdf();
    const fs::path pdf = data.path() / "etude.pdf";
    // The wizard once, so that its opening writes nothing new later; the
    // company then, as before its first print, on a small file system of
    // its own; the print of the folder that never fills, for reference.
    script("answer ESC\n");
    LanceImpressions();
    ASSERT_TRUE(hfCheckpoint());
    DossierLimite limite(256 << 20);
    if (!limite.toutLeDossier())
        GTEST_SKIP() << "the data folder needs a small file system of its own (mounted as root): a limit on every "
                        "file would stop the print's other files first";
    fs::copy_file(data.path() / HFFichierBase, limite.path() / HFFichierBase);
    script(impression);
    LanceImpressions();
    const std::string reference = textePdf(pdf);
    ASSERT_GT(std::count(reference.begin(), reference.end(), '\f'), 6);
    ASSERT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

    DataFolder donnees(limite.path());
    int arretees = 0;
    for (const unsigned long long reste : {0ULL, 16ULL << 10, 64ULL << 10, 1ULL << 20}) {
        SCOPED_TRACE(reste);
        messages.clear();
        fs::remove(pdf);
        // The wizard's choices (OPTIMP) are written page after page, before
        // the print, and set back at its next opening.
        const std::string avant = contenuBase(limite.path() / HFFichierBase, {"OPTIMP"});
        ASSERT_FALSE(avant.empty());
        limite.remplit(reste);
        const ScriptedRuntime& r = script(impression);
        EXPECT_NO_THROW(LanceImpressions());
        limite.libere();
        EXPECT_EQ(hfTransactionProfondeur(), 0);
        EXPECT_TRUE(erreursDepuisSaisie(r.log()).empty()) << ::testing::PrintToString(erreursDepuisSaisie(r.log()));
        if (fs::exists(pdf)) {
            EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
            EXPECT_TRUE(textePdf(pdf) == reference);
            continue;
        }
        ++arretees;
        // The wizard's choices, written before the print, may meet the full
        // disk first: the engine says it then, naming the folder.
        ASSERT_GE(messages.size(), 1u);
        ASSERT_LE(messages.size(), 2u) << ::testing::PrintToString(messages);
        if (messages.size() == 2) {
            EXPECT_EQ(messages[0], "Erreur|Les modifications n'ont pas pu être enregistrées dans le dossier de données « " + hfDataFolder() + " » : le disque est plein. Elles sont annulées. Libérez de la place sur ce disque, puis "
                                                                                                                                              "recommencez.");
        }
        EXPECT_EQ(messages.back(), "Erreur|L'impression est arrêtée : impossible d'enregistrer les calculs de l'impression "
                                   "dans le dossier de données « "
                      + hfDataFolder() + " » : le disque est plein. Rien n'a été imprimé et les données n'ont pas été "
                                         "modifiées. Libérez de la place sur ce disque, puis relancez l'impression.");
        EXPECT_TRUE(contenuBase(limite.path() / HFFichierBase, {"OPTIMP"}) == avant);
    }
    EXPECT_GE(arretees, 2);

    messages.clear();
    fs::remove(pdf);
    script(impression);
    LanceImpressions();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_TRUE(textePdf(pdf) == reference);

    // The work folder, where the study's charts go (the workforce's pyramid
    // first), on a full disk of its own: one message naming it, nothing
    // printed or changed; then, with room, the whole study.
    const std::string travail = RepertoireTravail;
    {
        DossierLimite graphes(16 << 20);
        RepertoireTravail = graphes.path().string() + "/";
        messages.clear();
        fs::remove(pdf);
        const std::string avant = contenuBase(limite.path() / HFFichierBase, {"OPTIMP"});
        graphes.remplit();
        const ScriptedRuntime& r = script(impression);
        EXPECT_NO_THROW(LanceImpressions());
        graphes.libere();
        EXPECT_EQ(hfTransactionProfondeur(), 0);
        EXPECT_TRUE(erreursDepuisSaisie(r.log()).empty()) << ::testing::PrintToString(erreursDepuisSaisie(r.log()));
        EXPECT_FALSE(fs::exists(pdf));
        EXPECT_EQ(messages, std::vector<std::string>{"Erreur|L'impression est arrêtée : impossible d'enregistrer les "
                                                     "graphiques de l'impression dans le dossier de travail « "
                                                     + graphes.path().string() + " » : le disque est plein. Rien n'a été imprimé et les données "
                                                                                 "n'ont pas été modifiées. Libérez de la place sur ce disque, "
                                                                                 "puis relancez l'impression."});
        EXPECT_TRUE(contenuBase(limite.path() / HFFichierBase, {"OPTIMP"}) == avant);

        messages.clear();
        script(impression);
        LanceImpressions();
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        EXPECT_TRUE(textePdf(pdf) == reference);
    }
    RepertoireTravail = travail;
    setMessageBoxResponder({});
    installeSortiesApercu(nullptr);
    FixeLanceursSorties({});
}

// A read-only company (its card's switch, an archive) prints the study the
// same company writable prints, page for page, though nothing of it was ever
// valued or printed: the liability and IFC valuation of persons whose ages
// its options could not write, a self-employed director's provident
// document whose benefits follow his income and were never stored on his
// profession row, and the sections ticked in the wizard, whatever was
// ticked before. Its print writes none of its data but the work rows and
// the choices. A write that fails still stops the print of a read-only
// company: one message, no PDF.
TEST_F(ImpressionsEtudeTest, AReadOnlyCompanyPrintsTheStudyOfTheWritableOne)
{
    IFC_REQUIRE_TOOL("pdftotext");
    ajouteBaseValorisation();
    ajoutePersonne({.code = "T1", .nom = "GERANT", .categorie = "0", .salaire = 60000});
    PROFCLI.clear();
    PROFCLI.setText(profcli::CODCLI, "T1");
    PROFCLI.setText(profcli::CODSOC, kSociete);
    PROFCLI.setText(profcli::CODPROF, "07000");
    PROFCLI.setText(profcli::COTFUTURE, "O");
    ajoute("PROFCLI");
    for (int i = 1; i <= 3; ++i) {
        ajoutePersonne({.code = "C" + std::to_string(i), .nom = "CADRE" + std::to_string(i), .categorie = "1"});
        ajoutePersonne({.code = "N" + std::to_string(i), .nom = "EMPLOYE" + std::to_string(i), .categorie = "3"});
    }
    FixeLanceursSorties({[](const std::string&) { return true; },
                         [](const std::string&, const std::vector<std::string>&) { return true; }});
    InstalleSortiesImpression();
    InstalleImpressionsAudit();
    InstalleImpressionsEtudes();
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + "|" + message);
        return 1;
    });
    // Cover, company, workforce, the director's provident document, the
    // liability and the IFC valuation; then the same without the provident
    // document.
    const std::string prevoyance = "set INTERRB00=1\n"
                                   "set INTERRB,04=1\n"
                                   "set INTERRB,41=1\n";
    const auto impression = [&](const std::string& page5) {
        return "set INTERRA00=1\n"
               "set INTERRB00=1\n"
               "set INTERRC00=1\n"
            + suivantes(4) + "expect window IMPLST5\n" + page5 + "select LISTE0=1\n" + suivantes(3)
            + passifVersPdf();
    };
    const auto imprime = [&](const std::string& page5) {
        const std::string texte = imprimeEtude(impression(page5), messages);
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        return texte;
    };

    const fs::path base = data.path() / HFFichierBase;
    const auto marque = marqueSociete;
    // Read-only first: nothing of the company was written by a print.
    std::vector<std::pair<std::string, std::string>> lues;
    const std::pair<std::string, int16_t> marques[] = {{"O", 0}, {"N", 1}};
    for (const auto& [lectureSeule, archive] : marques) {
        SCOPED_TRACE(lectureSeule + " " + std::to_string(archive));
        marque(lectureSeule, archive);
        ASSERT_TRUE(LectureSeule);
        const std::string avant = contenuBase(base, {"INTERFA", "OPTIMP", "sqlite_sequence"});
        const std::string sans = imprime(""), avec = imprime(prevoyance);
        lues.emplace_back(avec, sans);
        EXPECT_TRUE(contenuBase(base, {"INTERFA", "OPTIMP", "sqlite_sequence"}) == avant);
    }
    marque("N", 0);
    ASSERT_FALSE(LectureSeule);
    const std::string reference = imprime(prevoyance), referenceSans = imprime("");
    ASSERT_GT(std::count(reference.begin(), reference.end(), '\f'), 6);
    ASSERT_NE(reference.find("GERANT"), std::string::npos);
    ASSERT_NE(reference, referenceSans);
    for (const auto& [avec, sans] : lues) {
        EXPECT_TRUE(avec == reference);
        EXPECT_TRUE(sans == referenceSans);
    }
    marque("O", 0);

    // The work rows refused by the file: the print stops.
    refuseLignesTravail();
    EXPECT_EQ(imprimeEtude(impression(prevoyance), messages), "");
    attendArretCalculs(messages);
    LectureSeule = false;
    setMessageBoxResponder({});
    installeSortiesApercu(nullptr);
    FixeLanceursSorties({});
}

// A read-only company (its card's switch, an archive) whose finances and
// pensions were never computed prints the key figures, the ratios and the
// valuation, the employees' and the director's retirement documents that
// the same company writable prints, page for page: the figures its print
// computes and reads back (RESULTAT, PROFCLI, RETSURCO), which a read-only
// company could not write, are computed for its print all the same, and
// none of its rows changes. The writable company's print stores them, as a
// record. A write that fails among them still stops the print.
TEST_F(ImpressionsEtudeTest, AReadOnlyCompanyPrintsTheFiguresAndPensionsItComputesAsTheWritableOne)
{
    IFC_REQUIRE_TOOL("pdftotext");
    ajouteBaseValorisation();
    ajoutePlafond("2026", 48060);
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setText(societe::DebutEtude, "20230101");
    SOCIETE.setText(societe::FinEtude, "20251231");
    SOCIETE.setReal(societe::TAUXIS, 0.25f);
    SOCIETE.setReal(societe::CAPITAL, 50000);
    HModifie("SOCIETE");
    // Three years of rubrics entered, and the balances the entry windows keep.
    const auto ligne = [](RecordBuffer& table, const std::string& rubrique, int annee, float net, float amortissement,
                          int16_t classe) {
        table.clear();
        table.setText(finances::CODSOC, kSociete);
        table.setText(finances::RUBRIQUE, rubrique);
        table.setText(finances::ANNEE, std::to_string(annee));
        table.setReal(finances::MONTANT, net);
        table.setReal(finances::AMORTISSEMENT, amortissement);
        table.setInteger(finances::ECHEANCE, classe);
        table.setText(finances::MARQUE, "E");
        ajoute(&table == &FINANCES ? "FINANCES" : "RESULTAT");
    };
    for (int annee = 2023; annee <= 2025; ++annee) {
        const float k = 1.0f + 0.1f * static_cast<float>(annee - 2023);
        for (const auto& [rubrique, net, amortissement, classe] :
             {std::tuple{"14001", 80.f, 20.f, 0}, {"16001", 50.f, 0.f, 0}, {"56001", 30.f, 0.f, 1}, {"70003", 800.f, 0.f, 0}, {"71010", 50.f, 0.f, 0}, {"70007", 10.f, 0.f, 0}, {"55002", 280.f, 0.f, 5}, {"73000", 20.f, 0.f, 0}, {"71006", 300.f, 0.f, 0}, {"09001", 300.f, 100.f, 0}})
            ligne(FINANCES, rubrique, annee, net * k, amortissement, static_cast<int16_t>(classe));
        for (const auto& [rubrique, net] :
             {std::pair{"43000", 900.f}, {"41000", 600.f}, {"40999", 100.f}, {"47100", 700.f}, {"46000", 150.f}, {"48000", 100.f}, {"40003", 500.f}, {"40004", 200.f}, {"43001", 400.f}, {"43200", 50.f}, {"47000", 800.f}, {"45000", 300.f}, {"47200", 60.f}, {"40005", 120.f}, {"40007", 90.f}})
            ligne(RESULTAT, rubrique, annee, net * k, 0, 0);
    }
    // A married executive, the company's director, and a non-executive, each
    // with forty salaried years, his complementary points and recommended
    // article 82 and 83 contracts; a complementary fund of theirs.
    CAISSRET.clear();
    CAISSRET.setText(caissret::CODRUBR, "00098");
    CAISSRET.setReal(caissret::VALPOINT, 1.5);
    CAISSRET.setReal(caissret::SALREF, 18);
    ajoute("CAISSRET");
    for (const auto& [code, nom, categorie] : {std::tuple{"C1", "DIRECTEUR", "1"}, {"N1", "OUVRIER", "3"}}) {
        ajoutePersonne({.code = code, .nom = nom, .categorie = categorie, .naissance = "19650101", .entree = "19860101", .dirigeant = code == std::string("C1") ? "1" : "2", .prevu = 64, .salaire = 40000});
        ASSERT_TRUE(relitPersonne(code));
        CLISOC.setText(clisoc::SituationFamille, code == std::string("C1") ? "M" : "C");
        CLISOC.setText(clisoc::DateMariage, "19900601");
        CLISOC.setText(clisoc::ConjointNaissance, "19660101");
        HModifie("CLISOC");
        PERIOCLI.clear();
        PERIOCLI.setText(periocli::CODCLI, code);
        PERIOCLI.setText(periocli::CODSOC, kSociete);
        PERIOCLI.setText(periocli::PROFESSION, "03000");
        PERIOCLI.setText(periocli::DEBUT, "19860101");
        PERIOCLI.setText(periocli::FIN, "20251231");
        PERIOCLI.setText(periocli::ENCOURS, "N");
        ajoute("PERIOCLI");
        for (int annee = 1986; annee <= 2025; ++annee) {
            SALCLI.clear();
            SALCLI.setText(salcli::CODCLI, code);
            SALCLI.setText(salcli::CODSOC, kSociete);
            SALCLI.setText(salcli::PROFESSION, "03000");
            SALCLI.setText(salcli::ANNEE, std::to_string(annee));
            SALCLI.fieldBytes(salcli::TRIMESTRES)[0] = 4;
            SALCLI.setReal(salcli::SALAIRE, 20000);
            SALCLI.setText(salcli::PLAFOND, "N");
            ajoute("SALCLI");
        }
        RETCOSAL.clear();
        RETCOSAL.setText(retcosal::CODCLI, code);
        RETCOSAL.setText(retcosal::CODSOC, kSociete);
        RETCOSAL.setText(retcosal::CODRUBR, "00098");
        RETCOSAL.setReal(retcosal::NBPOINTS, 1000);
        ajoute("RETCOSAL");
        PROFCLI.clear();
        PROFCLI.setText(profcli::CODCLI, code);
        PROFCLI.setText(profcli::CODSOC, kSociete);
        PROFCLI.setText(profcli::CODPROF, "03000");
        PROFCLI.setText(profcli::COTFUTURE, "O");
        ajoute("PROFCLI");
        for (const auto& [rubrique, prime, option] : {std::tuple{"82002", 1200.f, "34"}, {"83002", 1500.f, "35"}}) {
            RETSURCO.clear();
            RETSURCO.setText(retsurco::CODSOC, kSociete);
            RETSURCO.setText(retsurco::CODCLI, code);
            RETSURCO.setText(retsurco::RUBRIQUE, rubrique);
            RETSURCO.setText(retsurco::SEQUENCE, "001");
            RETSURCO.setReal(retsurco::MONTANT, prime);
            RETSURCO.setReal(retsurco::TAUXREVALO, 0.02f);
            RETSURCO.setText(retsurco::CODETAUXOPTION, option);
            ajoute("RETSURCO");
        }
    }
    FixeLanceursSorties({[](const std::string&) { return true; },
                         [](const std::string&, const std::vector<std::string>&) { return true; }});
    InstalleSortiesImpression();
    InstalleImpressionsAudit();
    InstalleImpressionsEtudes();
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + "|" + message);
        return 1;
    });
    // The finances (key figures and the three ratio sections) and the
    // valuation's synthesis; the employees' retirement of both categories
    // and the director's.
    const std::string impression = "set INTERRA00=1\n"
                                   "answer SUI\n"
                                   "expect window IMPLST2\n"
                                   "set INTERRA00=1\n"
                                   "set INTERRA,05=1\n"
                                   "set INTERRA,06=1\n"
                                   "set INTERRA,07=1\n"
                                   "set INTERRA,08=1\n"
                                   "set INTERRB00=1\n"
                                   "set INTERRB,01=1\n"
        + suivantes(2)
        + "expect window IMPLST4\n"
          "set INTERRA00=1\n"
          "set INTERRA,01=1\n"
          "set INTERRA,03=1\n"
          "set INTERRB00=1\n"
          "set INTERRB,01=1\n"
          "set INTERRB,11=1\n"
          "set INTERRB,12=1\n"
          "set INTERRB,13=1\n"
          "select LISTE1=1\n"
          "answer TF0\n"
          "preview pdf etude.pdf\n"
          "preview close\n";
    const auto imprime = [&] {
        const std::string texte = imprimeEtude(impression, messages);
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        return texte;
    };
    const auto marque = marqueSociete;
    const fs::path base = data.path() / HFFichierBase;
    const std::vector<std::string> travail = {"INTERFA", "OPTIMP", "sqlite_sequence"};

    // Read-only first: nothing was ever computed.
    std::vector<std::string> lues;
    const std::pair<std::string, int16_t> marques[] = {{"O", 0}, {"N", 1}};
    for (const auto& [lectureSeule, archive] : marques) {
        SCOPED_TRACE(lectureSeule + " " + std::to_string(archive));
        marque(lectureSeule, archive);
        ASSERT_TRUE(LectureSeule);
        const std::string avant = contenuBase(base, travail);
        lues.push_back(imprime());
        EXPECT_TRUE(contenuBase(base, travail) == avant);
        // Nothing computed is left behind for the next reads.
        HLitRecherche("RESULTAT", "CODCLEF17", std::string(kSociete) + "49001");
        EXPECT_TRUE(HEnDehors() || RESULTAT.text(resultat::RUBRIQUE) != "49001");
    }
    marque("N", 0);
    ASSERT_FALSE(LectureSeule);
    const std::string avant = contenuBase(base, travail);
    const std::string reference = imprime();
    // The writable print keeps its figures as a record.
    EXPECT_FALSE(contenuBase(base, travail) == avant);
    for (const char* texte : {"Fonds de roulement", "Couverture des capitaux investis", "Liquidité générale",
                              "Marge bénéficiaire", "DIRECTEUR", "OUVRIER"})
        EXPECT_NE(reference.find(texte), std::string::npos) << texte;
    ASSERT_GT(std::count(reference.begin(), reference.end(), '\f'), 6);
    for (const std::string& lue : lues)
        EXPECT_TRUE(lue == reference);
    // The same again, from the figures it stored.
    EXPECT_TRUE(imprime() == reference);

    // A work row refused by the file, after the figures were computed: the
    // print of the read-only company stops, its data as they were.
    marque("O", 0);
    refuseLignesTravail();
    const std::string avantArret = contenuBase(base, travail);
    EXPECT_EQ(imprimeEtude(impression, messages), "");
    attendArretCalculs(messages);
    EXPECT_TRUE(contenuBase(base, travail) == avantArret);
    LectureSeule = false;
    setMessageBoxResponder({});
    installeSortiesApercu(nullptr);
    FixeLanceursSorties({});
}

} // namespace

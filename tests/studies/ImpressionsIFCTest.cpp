#include "ifc/IFCTestSupport.h"

#include "ifc/IndemniteDepart.h"
#include "ifc/OptionsIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationsImpression.h"

#include "payroll/EtatSalarie.h"
#include "payroll/ImpEtatCharges.h"
#include "payroll/TableSalariesEtat.h"
#include "platform/ini/IniFile.h"
#include "platform/process/NativePath.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Grapheur.h"
#include "print/Sorties.h"
#include "print/SortiesApercuImpression.h"
#include "print/SysVek.h"
#include "print/TFORM_imp.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "services/ParamDTA.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/tables/Champs.h"
#include "studies/EtatsSalariesEtude.h"
#include "studies/ImpressionsIFC.h"

#include <sqlite3.h>

#include <filesystem>
#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace {

class ImpressionsIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "IFC";
        fs::create_directories(data.path() / "TRAV");
        RepertoireTravail = (data.path() / "TRAV").string() + "/";
        FixeDossierProgramme(data.path());
        // The parameter file "..\FIC01\PARAM.DTA" inside the data folder.
        setInstallationRoot(data.path());
        setGrapherProgram("/bin/true");
        setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
        for (auto& l : ListesSalariesIFC)
            l.clear();
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
        setGrapherProgram({});
        FixeDossierProgramme({});
        resetInstallationRoot();
        EtatSimule = false;
        IFCTest::TearDown();
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // The window open and filled from a tick memory holding nothing ticked,
    // then the switches of `coches` ticked.
    ScriptedRuntime& fenetre(const std::vector<std::string>& coches)
    {
        ScriptedRuntime& r = script("");
        IniFile(CheminSysVek()).ecrit("COCHAGE IMPRESION IFC", "GENERALE", "N");
        ExecuteWinDev("Ouvre,pageimpressionIFC");
        RemplitListesSalariesIFC();
        for (const std::string& c : coches)
            AfficheChamp(c, "O");
        return r;
    }

    // The print window's print to PDF: the parameter file in `dossier`, the
    // outputs and the audit's reports installed, the boxes kept in `boites`
    // ("title|text"); all put back at its end.
    struct ImpressionVersPdf {
        explicit ImpressionVersPdf(const fs::path& dossier)
            : param(CheminParamDTA)
        {
            CheminParamDTA = (dossier / "PARAM.DTA").string();
            FixeLanceursSorties({[](const std::string&) { return true; },
                                 [](const std::string&, const std::vector<std::string>&) { return true; }});
            InstalleSortiesImpression();
            InstalleImpressionsAudit();
            setMessageBoxResponder([this](const std::string& titre, const std::string& message, uint16_t) {
                boites.push_back(titre + "|" + message);
                return 1;
            });
        }
        ~ImpressionVersPdf()
        {
            setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
            installeSortiesApercu(nullptr);
            FixeLanceursSorties({});
            CheminParamDTA = param;
            StyleImpression2015 = true;
        }
        ImpressionVersPdf(const ImpressionVersPdf&) = delete;
        ImpressionVersPdf& operator=(const ImpressionVersPdf&) = delete;
        std::string param;
        std::vector<std::string> boites;
    };

    // INTERFA rows whose keyword starts with `debut`: keyword -> texts.
    static std::multimap<std::string, std::string> rangees(const std::string& debut)
    {
        std::multimap<std::string, std::string> v;
        for (HLitPremier("INTERFA", "CODMOT"); !HEnDehors(); HLitSuivant("INTERFA", "CODMOT"))
            if (INTERFA.text(interfa::MOTCLEF).rfind(debut, 0) == 0)
                v.emplace(INTERFA.text(interfa::MOTCLEF), INTERFA.longText());
        return v;
    }
};

TEST_F(ImpressionsIFCTest, TickMemoryStartsOffAndKeepsItsKeysWithTheMedals)
{
    ScriptedRuntime& r = fenetre({});
    for (const char* c : {"GENERALE", "EIFCG3QUALITE,2", "PASSIFQUALITE2,3", "EBULPAIZQUALITE,1"}) {
        std::string v;
        RecupereChamp(c, -1, v);
        EXPECT_EQ(v, "N") << c;
    }
    AfficheChamp("PASSIFQUALITE2,3", "O");
    AfficheChamp("EIFCG3plan", "O");
    EnregistreCochagesIFC();
    const IniFile f(CheminSysVek());
    // The study's 29 keys and the three medal sections.
    EXPECT_EQ(f.cles("COCHAGE IMPRESION IFC").size(), 17u);
    EXPECT_EQ(f.lit("COCHAGE IMPRESION IFC", "EMEDRECAP"), "N");
    EXPECT_EQ(f.cles("COCHAGE IMPRESION PASSIF").size(), 15u);
    EXPECT_EQ(f.lit("COCHAGE IMPRESION PASSIF", "PASSIFQUALITE23"), "O");
    EXPECT_EQ(f.lit("COCHAGE IMPRESION IFC", "EIFCG3plan"), "O");
    EXPECT_EQ(f.lit("COCHAGE IMPRESION IFC", "EIFCG3QUALITE1"), "N");

    // Back in a new window.
    ExecuteWinDev("Ferme");
    ExecuteWinDev("Ouvre,pageimpressionIFC");
    RestaureCochagesIFC();
    std::string v;
    RecupereChamp("PASSIFQUALITE2,3", -1, v);
    EXPECT_EQ(v, "O");
    EXPECT_NO_THROW(r.finish());
}

TEST_F(ImpressionsIFCTest, ListsByCategoryAndTheSelectedPersonsMarked)
{
    ajouteSociete();
    const char* noms[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int i = 0; i < 8; ++i)
        ajoutePersonne({.code = std::string("P") + std::to_string(i + 1), .nom = noms[i], .categorie = "2"});
    ajoutePersonne({.code = "Q1", .nom = "CADRE", .categorie = "1"});
    ajoutePersonne({.code = "D1", .nom = "DIRIGEANT", .categorie = "0"});
    ScriptedRuntime& r = fenetre({});
    EXPECT_EQ(ListesSalariesIFC[0].size(), 1u);
    EXPECT_EQ(ListesSalariesIFC[1].size(), 8u);
    EXPECT_TRUE(ListesSalariesIFC[2].empty());
    EXPECT_EQ(r.model().current()->lists["LISTE2"].lines[1], "B Jean");
    r.model().current()->lists["LISTE2"].select(7, true);
    r.model().current()->lists["LISTE2"].select(2, true);
    r.model().current()->lists["LISTE2"].select(5, true);
    LitSelectionsSalariesIFC();
    std::vector<std::string> coches;
    for (const SalarieCoche& s : ListesSalariesIFC[1])
        if (s.Coche)
            coches.push_back(s.Code);
    EXPECT_EQ(coches, (std::vector<std::string>{"P2", "P5", "P7"}));
    // Ranks 1 to 4 asked for list 2, one for list 1, none for the empty list.
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "EXECUTE,BTN1.CLIC"), 5);
    EXPECT_TRUE(fs::exists(CheminSysVek()));
}

TEST_F(ImpressionsIFCTest, PreparationSetsTheCategoriesAndWritesExistingStatementsOnly)
{
    ajouteSociete();
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "3", .salaire = 30000});
    ajoutePersonne({.code = "N2", .nom = "DU, PONT", .categorie = "3", .salaire = 20000});
    ajoutePersonne({.code = "N3", .nom = "GERANT", .categorie = "3", .dirigeant = "1", .salaire = 40000});
    ScriptedRuntime& r = fenetre({"EIFCG3", "EIFCG3QUALITE,2", "EBULPAI", "EBULPAIQUALITE,3", "EBULPAIZ",
                                  "EBULPAIZQUALITE,3"});
    ListesSalariesIFC[2][1].Coche = 1;
    PrepareImpressionIFC();
    EXPECT_EQ(QualitesRetenues[1], "N");
    EXPECT_EQ(QualitesRetenues[2], "O");
    EXPECT_EQ(QualitesRetenues[3], "N");

    // The second person of list 3 at position 1.
    const auto iii = rangees("III");
    ASSERT_EQ(iii.size(), 1u);
    EXPECT_EQ(iii.begin()->second, "N2,");
    EXPECT_FALSE(rangees("BSEN2").empty());
    EXPECT_TRUE(rangees("BSS").empty());
    EXPECT_TRUE(rangees("BZS").empty());
    const auto bze = rangees("BZE3");
    ASSERT_EQ(bze.size(), 3u);
    std::vector<std::string> textes;
    for (const auto& [motClef, texte] : bze)
        textes.push_back(texte);
    // The salary on 7 places; the comma of a name is a blank.
    EXPECT_EQ(textes[0].substr(0, 22), "NONCADRE Jean,  30000,");
    EXPECT_EQ(textes[1].substr(0, 22), "DU  PONT Jean,  20000,");
    // Then no article 82 premium, the director mark and the unemployment
    // contribution, which the summary's notes read: « Dirigeant » on a non
    // cadre makes no director (his statement charges the unemployment
    // insurance).
    for (size_t i = 0; i < 3; ++i) {
        std::vector<std::string> items;
        DecoupeCaractere(textes[i], items, ",", 20);
        ASSERT_GE(items.size(), 10u) << textes[i];
        EXPECT_EQ(items[7], "") << textes[i];
        EXPECT_EQ(items[8], "0") << textes[i];
    }
    // The preparation's statements take what the run read once: each row is
    // the row of a statement that reads everything itself, in each edition
    // (the others add the recommended statement's row).
    for (const char* edition : {"IFC", "CALVENTO"}) {
        SCOPED_TRACE(edition);
        CodeLogiciel = edition;
        const auto ecrites = [](bool unSeul) {
            SupprimeLignesInterfa("BZ");
            CategorieCourante = "3";
            VerifieTauxCotisations();
            const ContexteEtats run = ContexteEtats::lu();
            for (const char* personne : {"N1", "N2", "N3"})
                unSeul ? EcritSynthesesRemuneration(run, 3, personne) : EcritSynthesesRemuneration(3, personne);
            return std::make_pair(rangees("BZE3"), rangees("BZS3"));
        };
        const auto seules = ecrites(false);
        EXPECT_EQ(seules.first.size(), 3u);
        EXPECT_EQ(seules.second.size(), std::string(edition) == "IFC" ? 0u : 3u);
        EXPECT_EQ(ecrites(true), seules);
    }
    CodeLogiciel = "IFC";
    InitVariables();
    ImpEtatChargesSynthese("20251231SYNTHE,,E");
    TrieVariables();
    EXPECT_EQ(LitVariableCode("20251231SYNTHE", "FINTAB1"), "");
    EXPECT_EQ(LitVariableCode("20251231SYNTHE", "FINTAB2"), "");
    EXPECT_EQ(LitVariableCode("20251231SYNTHE", "FINTAB3"), "");
    LibereVariables();
    EXPECT_NO_THROW(r.finish());
}

// Salaries with cents keep them in the charges summary, whose totals then
// add up to the cent; a whole salary is written whole.
TEST_F(ImpressionsIFCTest, TheChargesSummaryKeepsTheCentsOfTheSalaries)
{
    ajouteSociete();
    ajoutePersonne({.code = "N1", .nom = "UN", .categorie = "3", .salaire = 39700.99});
    ajoutePersonne({.code = "N2", .nom = "DEUX", .categorie = "3", .salaire = 31234.56});
    ajoutePersonne({.code = "N3", .nom = "TROIS", .categorie = "3", .salaire = 30000});
    ScriptedRuntime& r = fenetre({});
    SupprimeLignesInterfa("BZ");
    CategorieCourante = "3";
    VerifieTauxCotisations();
    for (const char* personne : {"N1", "N2", "N3"})
        EcritSynthesesRemuneration(3, personne);
    std::vector<std::string> salaires;
    for (const auto& [motClef, texte] : rangees("BZE3")) {
        std::vector<std::string> items;
        DecoupeCaractere(texte, items, ",", 20);
        ASSERT_GE(items.size(), 2u) << texte;
        salaires.push_back(items[1]);
    }
    EXPECT_EQ(salaires, (std::vector<std::string>{"39700.99", "31234.56", "  30000"}));
    InitVariables();
    ImpEtatChargesSynthese("20251231SYNTHE,,E");
    TrieVariables();
    EXPECT_EQ(LitVariableCode("20251231SYNTHE", "3ETCSFIN1"), "100 935,55");
    EXPECT_EQ(LitVariableCode("20251231SYNTHE", "4ETCSFIN1"), "100 935,55");
    LibereVariables();
    EXPECT_NO_THROW(r.finish());
}

// The summary rows of each ticked category: its persons in the company's
// order, none of the next company.
TEST_F(ImpressionsIFCTest, SummaryRowsOfEachCategoryInTheCompanysOrder)
{
    ajouteSociete();
    ajoutePersonne({.code = "A1", .nom = "UN", .categorie = "1"});
    ajoutePersonne({.code = "A2", .nom = "DEUX", .categorie = "3"});
    ajoutePersonne({.code = "A3", .nom = "TROIS", .categorie = "1"});
    ajoutePersonne({.code = "A4", .nom = "QUATRE", .categorie = "0"});
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "A0");
    CLISOC.setText(clisoc::CODSOC, "01000002");
    CLISOC.setText(clisoc::NOM, "AUTRE");
    CLISOC.setText(clisoc::CATEGORIE, "1");
    ajoute("CLISOC");
    ScriptedRuntime& r = fenetre({"EBULPAIZ", "EBULPAIZQUALITE,1", "EBULPAIZQUALITE,3"});
    PrepareImpressionIFC();
    const auto noms = [](const std::string& motClef) {
        std::vector<std::string> v;
        for (const auto& [cle, texte] : rangees(motClef))
            v.push_back(texte.substr(0, texte.find(',')));
        return v;
    };
    EXPECT_EQ(noms("BZE1"), (std::vector<std::string>{"UN Jean", "TROIS Jean"}));
    EXPECT_EQ(noms("BZE2"), std::vector<std::string>{});
    EXPECT_EQ(noms("BZE3"), std::vector<std::string>{"DEUX Jean"});
    EXPECT_NO_THROW(r.finish());
}

// Persons hired before, on and after the working date (1 January 2026), and
// one whose date is unknown: the window offers and the summary counts those
// in the company at that date. A later hire ticked in a list filled
// otherwise gets no statement either.
TEST_F(ImpressionsIFCTest, APersonHiredAfterTheWorkingDateIsOfferedSummedAndPrintedNowhere)
{
    ajouteSociete();
    ajoutePersonne({.code = "A1", .nom = "AVANT", .entree = "20051231", .salaire = 30000});
    ajoutePersonne({.code = "A2", .nom = "APRES", .entree = "20260102", .salaire = 40000});
    ajoutePersonne({.code = "A3", .nom = "LEJOUR", .entree = "20260101", .salaire = 20000});
    ajoutePersonne({.code = "A4", .nom = "INCONNUE", .entree = "", .salaire = 10000});
    ajoutePersonne({.code = "C1", .nom = "CADRE", .categorie = "1", .entree = "20300101", .salaire = 90000});
    ScriptedRuntime& r = fenetre({"EBULPAI", "EBULPAIQUALITE,1", "EBULPAIQUALITE,3", "EBULPAIZ", "EBULPAIZQUALITE,1",
                                  "EBULPAIZQUALITE,3"});
    std::vector<std::string> offerts;
    for (const SalarieCoche& s : ListesSalariesIFC[2])
        offerts.push_back(s.Code);
    EXPECT_EQ(offerts, (std::vector<std::string>{"A1", "A3", "A4"}));
    EXPECT_TRUE(ListesSalariesIFC[0].empty());
    EXPECT_EQ(r.model().current()->lists["LISTE3"].lines, (std::vector<std::string>{"AVANT Jean", "LEJOUR Jean", "INCONNUE Jean"}));
    EXPECT_TRUE(r.model().current()->lists["LISTE1"].lines.empty());

    // Every one ticked, the later hires added to the lists by another way.
    ListesSalariesIFC[2].push_back({"APRES", "Jean", "A2", 0});
    ListesSalariesIFC[0].push_back({"CADRE", "Jean", "C1", 0});
    for (auto& liste : ListesSalariesIFC)
        for (SalarieCoche& s : liste)
            s.Coche = 1;
    PrepareImpressionIFC();
    std::vector<std::string> choisis;
    for (const auto& [motClef, texte] : rangees("III"))
        choisis.push_back(texte);
    std::sort(choisis.begin(), choisis.end());
    EXPECT_EQ(choisis, (std::vector<std::string>{"A1,", "A3,", "A4,"}));
    EXPECT_TRUE(rangees("BSEA2").empty());
    EXPECT_TRUE(rangees("BSEC1").empty());
    EXPECT_FALSE(rangees("BSEA3").empty());
    std::vector<std::string> resumes;
    for (const char* motClef : {"BZE1", "BZE3"})
        for (const auto& [cle, texte] : rangees(motClef))
            resumes.push_back(texte.substr(0, texte.find(',')));
    EXPECT_EQ(resumes, (std::vector<std::string>{"AVANT Jean", "LEJOUR Jean", "INCONNUE Jean"}));

    // The printed summary: three rows, their salaries summed, no executive.
    InitVariables();
    ImpEtatChargesSynthese("20251231SYNTHE,,E");
    TrieVariables();
    EXPECT_EQ(LitVariableCode("20251231SYNTHE", "3ETCSNOMBRE"), "3");
    EXPECT_EQ(ChaineEnReel(LitVariableCode("20251231SYNTHE", "3ETCSFIN1")), 60000);
    EXPECT_EQ(ChaineEnReel(LitVariableCode("20251231SYNTHE", "4ETCSFIN1")), 60000);
    EXPECT_EQ(LitVariableCode("20251231SYNTHE", "1ETCSNOMBRE"), "");
    LibereVariables();
    EXPECT_NO_THROW(r.finish());
}

TEST_F(ImpressionsIFCTest, NumberingOptionsThenEscapeSaveNoTicks)
{
    ajouteSociete();
    ScriptedRuntime& r = script("expect window PAGEIMPRESSIONIFC\n"
                                "answer OPT\n"
                                "expect window TFRM_NUMEROTATION\n"
                                "answer ESC\n"
                                "expect window PAGEIMPRESSIONIFC\n"
                                "expect field LIBNUM=Numérotation des impressions inactives.\n"
                                "answer ESC\n");
    const std::string categorie = CategorieCourante = "2";
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(CategorieCourante, categorie);
    EXPECT_FALSE(IniFile(CheminSysVek()).sectionExiste("COCHAGE IMPRESION IFC"));
}

// The requests queued by a fill of the driver, as "CODE,PREFIX" lines.
std::vector<std::string> requetes()
{
    std::vector<std::string> v;
    PremiereImpression();
    for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante())
        v.push_back(l);
    return v;
}

// Before any tick is kept (a new installation), the window starts from the
// study the example prints (it started with nothing ticked, and a print gave
// an empty preview); a memory kept, even with nothing ticked, is the user's.
TEST_F(ImpressionsIFCTest, ANewInstallationStartsFromTheExampleStudy)
{
    ajouteSociete();
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "3"});
    ScriptedRuntime& r = script("");
    const auto ouvre = [] {
        ExecuteWinDev("Ouvre,pageimpressionIFC");
        RemplitListesSalariesIFC();
    };
    const auto valeur = [](const std::string& c) {
        std::string v;
        RecupereChamp(c, -1, v);
        return v;
    };
    ouvre();
    // The example's ticks.
    for (const char* c : {"EPAGEGARDE", "EENTREPRISE", "EHOMMES", "PASSIF", "passifgen", "passiffiscalite",
                          "passiffiscaliteEnt", "passiftable", "passifpourcentage", "passifindemnite", "passifmedaille",
                          "passifrecapitulatif", "PASSIFQUALITE,1", "PASSIFQUALITE,2", "PASSIFQUALITE,3",
                          "PASSIFQUALITE2,1", "PASSIFQUALITE2,2", "PASSIFQUALITE2,3", "EIFCG3", "EIFCG3QUALITE,1",
                          "EIFCG3QUALITE,2", "EIFCG3QUALITE,3", "EMED", "EMEDRECAP", "EMEDRECAPIFC"})
        EXPECT_EQ(valeur(c), "O") << c;
    for (const char* c : {"GENERALE", "EIFCG3engagement", "EIFCG3plan", "EBULPAIZ", "EBULPAIZQUALITE,1", "EBULPAI"})
        EXPECT_NE(valeur(c), "O") << c;
    // Its documents, each chapter with its pages.
    InitVariables();
    ImpEtudeIFC("20260101000000");
    std::vector<std::string> codes;
    for (const std::string& l : requetes())
        codes.push_back(l.substr(0, l.find(',')));
    EXPECT_EQ(codes, (std::vector<std::string>{"IWPPGARDE", "IWPIMPSOC", "IWPIMPHOM", "IWPIFC", "IWPIFC2", "IWIMPMED", "IWIMPRECMED", "IWIMPIFCMED"}));
    TrieVariables();
    EXPECT_EQ(LitVariableCode("20260101000004", "IWCODE"), "O,O,O,O,O,O,O,O,O,O,O");
    LibereVariables();

    // The ticks a print kept come back, the medals' too, none added.
    for (const char* c : {"EPAGEGARDE", "EENTREPRISE", "EHOMMES", "PASSIF", "EIFCG3", "PASSIFQUALITE,1", "EMEDRECAP"})
        AfficheChamp(c, "N");
    EnregistreCochagesIFC();
    ExecuteWinDev("Ferme");
    ouvre();
    for (const char* c : {"EPAGEGARDE", "PASSIF", "EIFCG3", "PASSIFQUALITE,1", "EMEDRECAP"})
        EXPECT_NE(valeur(c), "O") << c;
    for (const char* c : {"PASSIFQUALITE,2", "EMED", "EMEDRECAPIFC"})
        EXPECT_EQ(valeur(c), "O") << c;
    EXPECT_NO_THROW(r.finish());
}

TEST_F(ImpressionsIFCTest, DriverQueuesTheTickedSectionsUnderConsecutivePrefixes)
{
    ajouteSociete();
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "3"});
    const std::string cle = "20260101"
                            "0"
                            "00010";
    struct Cas {
        std::vector<std::string> coches;
        std::vector<std::string> attendues; // code and prefix counter
    };
    const std::vector<Cas> cas = {
        {{}, {}},
        {{"EPAGEGARDE", "EHOMMES"}, {"IWPPGARDE,11", "IWPIMPHOM,12"}},
        // The social liability with none of its chapters: its divider alone,
        // so nothing.
        {{"PASSIF", "EIFCG3"}, {"IWPIFC2,11"}},
        {{"PASSIF", "passifrecapitulatif", "EIFCG3"}, {"IWPIFC,11", "IWPIFC2,12"}},
        {{"EENTREPRISE", "EIFCG3", "EMED"}, {"IWPIMPSOC,11", "IWPIFC2,12", "IWIMPMED,13"}},
        // One charges summary holds every category, however many are ticked.
        {{"EBULPAIZ", "EBULPAIZQUALITE,2", "EBULPAIZQUALITE,3", "EMEDRECAP", "EMEDRECAPIFC"},
         {"IWETATCS,11", "IWIMPRECMED,12", "IWIMPIFCMED,13"}},
        {{"EBULPAIZ", "EBULPAIZQUALITE,1", "EBULPAIZQUALITE,3"}, {"IWETATCS,11"}},
        {{"EBULPAIZ", "EBULPAIZQUALITE,1", "EBULPAIZQUALITE,2", "EBULPAIZQUALITE,3", "EHOMMES"}, {"IWPIMPHOM,11", "IWETATCS,12"}},
        {{"EBULPAIZ"}, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.coches.empty() ? std::string("rien") : c.coches[0]);
        ScriptedRuntime& r = fenetre(c.coches);
        InitVariables();
        ImpEtudeIFC(cle);
        std::vector<std::string> obtenues;
        for (const std::string& l : requetes()) {
            const size_t virgule = l.find(',');
            obtenues.push_back(l.substr(0, virgule + 1) + std::to_string(std::stoi(l.substr(virgule + 10))));
        }
        EXPECT_EQ(obtenues, c.attendues);
        LibereVariables();
        EXPECT_NO_THROW(r.finish());
    }
}

TEST_F(ImpressionsIFCTest, LiabilityChaptersAndTheCompanyNameUnderEachPrefix)
{
    ajouteSociete();
    fenetre({"PASSIF", "passiftable"});
    InitVariables();
    ImpEtudeIFC("20260101000000");
    ASSERT_EQ(requetes().size(), 1u);
    TrieVariables();
    const std::string p = "20260101000001";
    EXPECT_EQ(LitVariableCode(p, "IWCODE"), "O,O,O,N,N,N,O,N,N,N,N");
    EXPECT_EQ(LitVariableCode(p, "NOMSOCIETE"), "SOCIETE TEST");
    LibereVariables();
}

// The indemnity and medal chapters list the persons of the categories ticked
// for them: with none, they are left out (they printed their titles alone,
// « Indemnités calculées pour. »), and a liability left with no chapter is
// not queued.
TEST_F(ImpressionsIFCTest, AChapterWithNoCategoryIsLeftOut)
{
    ajouteSociete();
    struct Cas {
        std::vector<std::string> coches;
        std::string selection; // empty: no liability document
    };
    const std::vector<Cas> cas = {
        {{"PASSIF", "passifindemnite", "passifmedaille"}, ""},
        {{"PASSIF", "passifgen", "passifindemnite", "passifmedaille"}, "O,O,O,O,N,N,N,N,N,N,N"},
        {{"PASSIF", "passifindemnite", "passifmedaille", "PASSIFQUALITE,2"}, "O,O,O,N,N,N,N,N,O,N,N"},
        {{"PASSIF", "passifindemnite", "passifmedaille", "PASSIFQUALITE2,3"}, "O,O,O,N,N,N,N,N,N,O,N"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.selection);
        ScriptedRuntime& r = fenetre(c.coches);
        InitVariables();
        ImpEtudeIFC("20260101000000");
        EXPECT_EQ(requetes().size(), c.selection.empty() ? 0u : 1u);
        TrieVariables();
        EXPECT_EQ(LitVariableCode("20260101000001", "IWCODE"), c.selection);
        LibereVariables();
        EXPECT_NO_THROW(r.finish());
    }
}

TEST_F(ImpressionsIFCTest, AnExecutiveWithoutStatementIsNamedAndTheStudyGoesOn)
{
    ajouteSociete();
    ajoutePersonne({.code = "C1", .nom = "PREMIER", .categorie = "1"});
    ajoutePersonne({.code = "C2", .nom = "SECOND", .categorie = "1"});
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "3"});
    ScriptedRuntime& r = fenetre({"EBULPAI", "EBULPAIQUALITE,1", "EBULPAIQUALITE,3", "EMED"});
    for (SalarieCoche& s : ListesSalariesIFC[0])
        s.Coche = 1;
    ListesSalariesIFC[2][0].Coche = 1;
    PrepareImpressionIFC();
    // The second executive's statement rows are lost.
    SupprimeLignesInterfa("BSEC2");
    InitVariables();
    ImpEtudeIFC("20260101000000");
    const auto v = requetes();
    EXPECT_EQ(v, (std::vector<std::string>{"IWETATC,20260101000001", "IWETATC,20260101000002", "IWIMPMED,20260101000003"}));
    EXPECT_TRUE(std::any_of(r.log().begin(), r.log().end(), [](const std::string& l) {
        return l.rfind("ERREUR,", 0) == 0 && l.find("C2") != std::string::npos;
    }));
    LibereVariables();
}

// The valuation's "points à vérifier" message belongs to the IFC windows: the
// print's preparation and fill value the same staff without it.
TEST_F(ImpressionsIFCTest, ThePrintValuesTheStaffWithoutTheValuationMessage)
{
    ajouteSociete();
    ajouteBaseValorisation();
    // Two departure ages entered by hand: valued at the retirement by the
    // employer, with a warning.
    ajoutePersonne({.code = "A", .nom = "DEUXAGES", .volontaire = 62, .miseRetraite = 65, .manuel = "O"});
    ScriptedRuntime& r = fenetre({"PASSIF", "passifindemnite", "EIFCG3", "EIFCG3Qualite,3"});
    auto messages = [&] {
        return std::count_if(r.log().begin(), r.log().end(), [](const std::string& l) {
            return l.rfind("INFO,Calcul des IFC : points à vérifier", 0) == 0;
        });
    };
    PrepareImpressionIFC();
    InitVariables();
    ImpEtudeIFC("20260101000000");
    LibereVariables();
    EXPECT_EQ(messages(), 0);

    // The IFC windows' valuation shows it.
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    LibereTableauxIFC();
    EXPECT_EQ(messages(), 1);
}

// A print values each person at the age the IFC windows value, whether they
// were opened before or not: the company's option (here the retirement by
// the employer at the full-pension age) for a person without ages of his own,
// added without any or given some by an earlier valuation; his own for a
// person whose ages were entered by hand.
TEST_F(ImpressionsIFCTest, ThePrintValuesEachPersonAtTheAgeTheWindowsValue)
{
    struct Vu {
        std::vector<std::string> entrees; // code, departure age, months, indemnity, liability
        std::map<std::string, std::pair<int16_t, int16_t>> ages; // stored after the print
    };
    const auto imprime = [&](bool fenetresAvant) {
        DataFolder dossier;
        script("");
        ajouteSociete("", "1");
        ajouteBaseValorisation();
        ajoutePersonne({.code = "N", .nom = "NOUVEAU", .naissance = "19880315", .entree = "20060901", .salaire = 42000});
        ajoutePersonne({.code = "V", .nom = "VALUE", .naissance = "19700101", .entree = "20050101", .volontaire = 65});
        ajoutePersonne({.code = "M", .nom = "MAIN", .naissance = "19700101", .entree = "20050101", .volontaire = 63, .manuel = "O"});
        if (fenetresAvant) {
            // What the results window runs on entry.
            Recalcule_Options_generales();
            AlloueTableauxIFC();
            CalculeIFCSalaries();
            LibereTableauxIFC();
        }
        Vu vu;
        ValorisationsImpression valorisations;
        for (const EntreeIFC& e : valorisations.entreesIFC())
            vu.entrees.push_back(e.Code + " " + std::to_string(e.AgeDepart) + " " + std::to_string(e.NbMois) + " "
                                 + std::to_string(e.Indemnite) + " " + std::to_string(e.Passif));
        for (const char* code : {"N", "V", "M"}) {
            EXPECT_TRUE(relitPersonne(code));
            vu.ages[code] = {CLISOC.integer(clisoc::AgeDepartVolontaire), CLISOC.integer(clisoc::AgeMiseRetraite)};
        }
        return vu;
    };
    const Vu directe = imprime(false);
    const Vu apresFenetres = imprime(true);
    EXPECT_EQ(directe.entrees, apresFenetres.entrees);
    EXPECT_EQ(directe.ages, apresFenetres.ages);
    const auto tauxPlein = [](const char* naissance, const char* entree) {
        std::string annee;
        int16_t age = 0;
        AgeRetraiteIFC(naissance, 0, entree, annee, age);
        return age;
    };
    EXPECT_EQ(directe.ages.at("N"), std::make_pair(int16_t{0}, tauxPlein("19880315", "20060901")));
    EXPECT_EQ(directe.ages.at("V"), std::make_pair(int16_t{0}, tauxPlein("19700101", "20050101")));
    EXPECT_EQ(directe.ages.at("M"), std::make_pair(int16_t{63}, int16_t{0}));
    ASSERT_EQ(directe.entrees.size(), 3u);
    EXPECT_EQ(directe.entrees[0].rfind("M 63 ", 0), 0u) << directe.entrees[0];
}

// The company document's option page lists the persons whose departure age
// was typed by hand, whom the option does not move, at the age they are
// valued at; a person under the option is not listed.
TEST_F(ImpressionsIFCTest, TheCompanyDocumentNamesThePersonsWhoseDepartureAgeWasTyped)
{
    DataFolder dossier;
    ajouteSociete("", "1");
    ajouteBaseValorisation();
    ajoutePersonne({.code = "V", .nom = "VALUE", .naissance = "19700101", .entree = "20050101", .volontaire = 65});
    ajoutePersonne({.code = "M", .nom = "MAIN", .naissance = "19700101", .entree = "20050101", .volontaire = 63, .manuel = "O"});
    ajoutePersonne({.code = "R", .nom = "RETRAITE", .naissance = "19720101", .entree = "20050101", .miseRetraite = 68, .manuel = "O"});
    ScriptedRuntime& r = fenetre({"EENTREPRISE"});
    InitVariables();
    ImpEtudeIFC("20260101000000");
    TrieVariables();
    const std::string p = "20260101000001";
    EXPECT_EQ(LitVariableCode(p, "DEPARTSMANUELS"), "2");
    std::vector<std::string> listes;
    for (int n = 1; n <= 2; ++n)
        listes.push_back(LitVariableCode(p, "DEPARTMANUEL" + std::to_string(n)));
    std::sort(listes.begin(), listes.end());
    EXPECT_EQ(listes, (std::vector<std::string>{"MAIN Jean : départ à 63 ans", "RETRAITE Jean : départ à 68 ans"}));
    LibereVariables();
    EXPECT_NO_THROW(r.finish());
}

// From the tools menu's entry: the ticks, the print, the ticks kept and the
// older print style chosen in the window kept in the parameter file.
TEST_F(ImpressionsIFCTest, PrintFromTheSelectionToPdf)
{
    ajouteSociete();
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "3"});
    const std::string param = CheminParamDTA;
    CheminParamDTA = (data.path() / "PARAM.DTA").string();
    FixeLanceursSorties({[](const std::string&) { return true; },
                         [](const std::string&, const std::vector<std::string>&) { return true; }});
    InstalleSortiesImpression();
    InstalleImpressionsAudit();
    ScriptedRuntime& r = script("expect window PAGEIMPRESSIONIFC\n"
                                "set NVIMP=0\n"
                                "set EPAGEGARDE=1\n"
                                "set EENTREPRISE=1\n"
                                "answer TF0\n"
                                "preview pdf etude.pdf\n"
                                "preview close\n");
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    installeSortiesApercu(nullptr);
    FixeLanceursSorties({});
    EXPECT_TRUE(fs::is_regular_file(data.path() / "etude.pdf"));
    EXPECT_FALSE(StyleImpression2015);
    EXPECT_EQ(TParamDTA().Lit("IMPRESSIONS2015"), "2");
    EXPECT_EQ(IniFile(CheminSysVek()).lit("COCHAGE IMPRESION IFC", "EENTREPRISE"), "O");
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "Execute,HS.CLIC"), 2);
    CheminParamDTA = param;
    StyleImpression2015 = true;
}

// A valuation with an amount past what its figures hold (a growth rate kept
// at 250 % a year) gives no figure: the whole study's print stops with one
// message naming the person and the cause, draws no page, shows no other
// error and leaves the data as they were; once his rate is corrected, the
// study prints.
TEST_F(ImpressionsIFCTest, AValuationPastWhatItsFiguresHoldStopsThePrint)
{
    ajouteSociete("", "3");
    ajouteBaseValorisation();
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .prenom = "Paul", .categorie = "3", .progression = 2.5f});
    ImpressionVersPdf sortie(data.path());
    std::vector<std::string>& messages = sortie.boites;
    std::string impression = "expect window PAGEIMPRESSIONIFC\n";
    for (const char* coche : {"EPAGEGARDE", "EENTREPRISE", "EHOMMES", "PASSIF", "passifgen", "passiftable",
                              "passifindemnite", "passifmedaille", "passifrecapitulatif", "PASSIFQUALITE,3",
                              "PASSIFQUALITE2,3", "EIFCG3", "EIFCG3QUALITE,3", "EMED", "EMEDRECAP", "EMEDRECAPIFC"})
        impression += std::string("set ") + coche + "=1\n";
    impression += "answer TF0\npreview pdf etude.pdf\npreview close\n";
    const fs::path pdf = data.path() / "etude.pdf";
    const fs::path base = data.path() / HFFichierBase;
    const std::string avant = contenuBase(base, {"INTERFA", "sqlite_sequence"});

    ScriptedRuntime& r = script(impression);
    EXPECT_NO_THROW(LanceImpressions());
    EXPECT_EQ(hfTransactionProfondeur(), 0);
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    // One sentence a colon, the field to correct named.
    EXPECT_EQ(messages[0], "Erreur|L'impression est arrêtée : rien n'a été imprimé. Calcul des IFC impossible pour "
                           "NONCADRE Paul : un de ses montants est trop grand pour être calculé. Aucun montant n'est "
                           "donné. Corrigez sur la fiche du salarié son taux d'évolution annuel du salaire (250,00 %) "
                           "ou son salaire.");
    EXPECT_TRUE(std::none_of(r.log().begin(), r.log().end(), [](const std::string& l) { return l.rfind("ERREUR,", 0) == 0; }))
        << ::testing::PrintToString(r.log());
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(contenuBase(base, {"INTERFA", "sqlite_sequence"}) == avant);

    ASSERT_TRUE(relitPersonne("N1"));
    CLISOC.setReal(clisoc::TauxProgression, 0.02);
    HModifie("CLISOC");
    messages.clear();
    script(impression);
    EXPECT_NO_THROW(LanceImpressions());
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_TRUE(fs::is_regular_file(pdf));
}

// A read-only company's print: its liability, whose ages the print sets by
// the option first (none to write here, none can be), prints with no message
// and writes none of the company's data; a work row the file refuses still
// stops it with one message and no PDF.
TEST_F(ImpressionsIFCTest, AReadOnlyCompanyPrintsAndARefusedWriteStillStopsIt)
{
    ajouteSociete("", "3");
    ajouteBaseValorisation();
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "3"});
    Recalcule_Options_generales();
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    ASSERT_FALSE(HEnDehors());
    SOCIETE.setText(societe::LECTSEULE, "O");
    HModifie("SOCIETE");
    FixeLectureSeuleSociete();
    ASSERT_TRUE(LectureSeule);
    ImpressionVersPdf sortie(data.path());
    std::vector<std::string>& messages = sortie.boites;
    const std::string impression = "expect window PAGEIMPRESSIONIFC\n"
                                   "set EENTREPRISE=1\n"
                                   "set PASSIF=1\n"
                                   "set passifindemnite=1\n"
                                   "set PASSIFQUALITE,3=1\n"
                                   "set EIFCG3=1\n"
                                   "set EIFCG3QUALITE,3=1\n"
                                   "answer TF0\n"
                                   "preview pdf etude.pdf\n"
                                   "preview close\n";
    const fs::path pdf = data.path() / "etude.pdf";
    const fs::path base = data.path() / HFFichierBase;
    const std::string avant = contenuBase(base, {"INTERFA", "sqlite_sequence"});
    ScriptedRuntime& r = script(impression);
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_TRUE(fs::is_regular_file(pdf));
    EXPECT_TRUE(contenuBase(base, {"INTERFA", "sqlite_sequence"}) == avant);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(base.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refus BEFORE INSERT ON INTERFA BEGIN SELECT RAISE(ABORT, 'refus'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    fs::remove(pdf);
    messages.clear();
    script(impression);
    EXPECT_NO_THROW(LanceImpressions());
    EXPECT_EQ(hfTransactionProfondeur(), 0);
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0].rfind("Erreur|L'impression est arrêtée : impossible d'enregistrer les calculs de l'impression", 0), 0u)
        << messages[0];
    EXPECT_FALSE(fs::exists(pdf));
    LectureSeule = false;
}

} // namespace

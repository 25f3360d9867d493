#include "IFCTestSupport.h"

#include "ifc/EcransIFC.h"
#include "ifc/ResultatsIFC.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Sorties.h"
#include "print/SortiesApercuImpression.h"
#include "print/SysVek.h"
#include "print/TFORM_imp.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"
#include "services/WinDev.h"

#include <QColor>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

// The print outputs of a test, in the folder `dossier`, for the scope of
// the object: the preview writes its PDF there.
class SortiesPdf {
public:
    explicit SortiesPdf(const std::filesystem::path& dossier)
        : travail_(RepertoireTravail)
        , param_(CheminParamDTA)
        , code_(CodeLogiciel)
    {
        std::filesystem::create_directories(dossier / "PROG");
        std::filesystem::create_directories(dossier / "travail");
        FixeDossierProgramme(dossier / "PROG");
        RepertoireTravail = (dossier / "travail").string() + "/";
        CheminParamDTA = (dossier / "PARAM.DTA").string();
        CodeLogiciel = "IFC";
        FixeLanceursSorties({[](const std::string&) { return true; },
                             [](const std::string&, const std::vector<std::string>&) { return true; }});
        InstalleSortiesImpression();
    }
    ~SortiesPdf()
    {
        installeSortiesApercu(nullptr);
        FixeLanceursSorties({});
        FixeDossierProgramme({});
        RepertoireTravail = travail_;
        CheminParamDTA = param_;
        CodeLogiciel = code_;
    }
    SortiesPdf(const SortiesPdf&) = delete;
    SortiesPdf& operator=(const SortiesPdf&) = delete;

private:
    std::string travail_, param_, code_;
};

// Entries filled as a valuation leaves them, the company "SOCIETE TEST" open
// on 20250101, the IFC window of the layout opened by the test.
class ResultatsIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        ajouteSociete("01234", "", 0, 0, 0.03f);
        ajouteMortalite("M", 55, 90000);
        ajouteMortalite("M", 67, 81000);
        QualitesRetenues = {"", "O", "O", "O"};
        AffichageSyntheseIFC = false;
        InitVariables();
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        QualitesRetenues = {"", "O", "O", "O"};
        AffichageSyntheseIFC = false;
        LibereVariables();
        IFCTest::TearDown();
    }

    static EntreeIFC& entree(const std::string& code, const std::string& categorie, float indemnite = 0,
                             float charges = 0)
    {
        EntreeIFC& e = TableauxIFC[++NbSalariesIFC];
        e = EntreeIFC{};
        e.Code = code;
        e.Nom = code;
        e.Categorie = categorie;
        e.Age = 55;
        e.AgeDepart = 67;
        e.AnneeDepart = "2037";
        e.Sexe = "1";
        e.NbMois = 2.5f;
        e.MarqueMinimum = " ";
        e.Indemnite = indemnite;
        e.Charges = charges;
        e.HorsCharges = indemnite - charges;
        e.SalaireTerme = 30000;
        e.ValeurActuelle = indemnite / 2;
        e.Passif = indemnite / 4;
        e.AncienneteActuelle = 10;
        e.AncienneteDepart = 20;
        return e;
    }

    ScriptedRuntime& ouvre(const std::string& script)
    {
        ScriptedRuntime& r = installeScript(script, data.path(),
                                            std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        ExecuteWinDev(AffichageSyntheseIFC ? "OUVRE,IFC1_IFC" : "OUVRE,IFC2_IFC");
        return r;
    }

    static long compte(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::count(r.log().begin(), r.log().end(), commande);
    }
    static std::vector<std::string> commencant(const ScriptedRuntime& r, const std::string& debut)
    {
        std::vector<std::string> v;
        for (const std::string& l : r.log())
            if (l.rfind(debut, 0) == 0)
                v.push_back(l);
        return v;
    }

    // The prefix of the last print request.
    static std::string dernierPrefixe()
    {
        std::string derniere, ligne;
        PremiereImpression();
        while (!(ligne = ImpressionSuivante()).empty())
            derniere = ligne;
        return derniere.substr(derniere.find(',') + 1);
    }
    static std::string valeur(const std::string& prefixe, const std::string& nom)
    {
        TrieVariables();
        return LitVariableCode(prefixe, nom);
    }
};

TEST_F(ResultatsIFCTest, NoShownPersonGivesAnEmptyTableBlankTotalsAndHiddenLegends)
{
    entree("A", "2", 1000, 100);
    QualitesRetenues[2] = "N";
    ScriptedRuntime& r = ouvre("answer ESC\n");
    std::string reponse;
    AfficheResultatsIFC(reponse);
    EXPECT_EQ(reponse, "ESC");
    EXPECT_TRUE(commencant(r, "Table,Ajoute,TABLE1").empty());
    EXPECT_EQ(compte(r, "Ecran,selection,+,libelle17"), 0);
    for (int t = 1; t <= 4; ++t)
        EXPECT_EQ(compte(r, "AFFICHE,TOTAL," + std::to_string(t) + "="), 1) << t;

    ImpIFCPersonnel("");
    const std::string p = dernierPrefixe();
    EXPECT_EQ(valeur(p, "IFCPNB1"), "1");
    for (const char* n : {"IFCPLCOL4001", "IFCPLCOL5001", "IFCPLCOL9001", "IFCPLCOL11001"})
        EXPECT_EQ(valeur(p, n), "") << n;
    EXPECT_EQ(valeur(p, "NOMSOCIETE"), "SOCIETE TEST");
    EXPECT_EQ(valeur(p, "IFCPLG1"), "Indemnités de fin de carrière");
    EXPECT_EQ(valeur(p, "IFCPLG2"), "Passif de l'entreprise au 2025");
}

// A runtime that keeps the rows handed to it as a table and a line apart
// from the commands it executes; every entry wait is left with "ESC".
class RuntimeDeLignes : public RecordingRuntime {
public:
    std::vector<std::string> lignes; // table "|" line
    RuntimeDeLignes()
    {
        responder = [](const std::string& commande) {
            RuntimeAnswer a;
            if (commande.rfind("ECRAN,SAISIE", 0) == 0 || commande.rfind("Ecran,Saisie", 0) == 0)
                a.reponse = "ESC";
            return a;
        };
    }
    RuntimeAnswer addTableRow(const std::string&, std::string_view table, std::string_view ligne) override
    {
        lignes.push_back(std::string(table) + "|" + std::string(ligne));
        return {};
    }
};

// The results and detail windows hand their rows to the runtime as a table
// and a line: no row goes as a command text for the gateway to split.
TEST_F(ResultatsIFCTest, TheWindowsHandTheirRowsAsATableAndALine)
{
    ajoutePersonne({.code = "A", .nom = "DUPONT", .prenom = "Jean", .categorie = "1", .naissance = "19700101", .entree = "20050101", .miseRetraite = 67});
    entree("A", "1", 23208, 7736);
    entree("B", "3", 1000, 100);
    for (const bool synthese : {false, true}) {
        SCOPED_TRACE(synthese ? "short layout" : "detailed layout");
        AffichageSyntheseIFC = synthese;
        auto runtime = std::make_unique<RuntimeDeLignes>();
        RuntimeDeLignes& r = *runtime;
        installWindowRuntime(std::move(runtime));
        std::string reponse;
        AfficheResultatsIFC(reponse);
        ASSERT_EQ(r.lignes.size(), 2u);
        EXPECT_EQ(r.lignes[0].rfind("TABLE1|", 0), 0u) << r.lignes[0];
        for (const std::string& c : r.log)
            EXPECT_EQ(c.rfind("Table,Ajoute", 0), std::string::npos) << c;
        installWindowRuntime(nullptr);
    }

    auto runtime = std::make_unique<RuntimeDeLignes>();
    RuntimeDeLignes& r = *runtime;
    installWindowRuntime(std::move(runtime));
    CodePersonneCourante = "A";
    EcranDetailIFC();
    // One row for each departure age from 60 to 75.
    EXPECT_EQ(r.lignes.size(), 16u);
    for (const std::string& c : r.log)
        EXPECT_EQ(c.rfind("Table,Ajoute", 0), std::string::npos) << c;
    installWindowRuntime(nullptr);
}

TEST_F(ResultatsIFCTest, DetailedRowsRedLineTotalsAndSelection)
{
    ajoutePersonne({.code = "A", .nom = "DUPONT", .prenom = "Jean"});
    entree("A", "1", 23208, 7736).MarqueMinimum = "*";
    entree("H", "2", 5000, 0).MarqueLicenciement = "O"; // unticked: never counted
    entree("B", "3", 0, 0);
    EntreeIFC& c = entree("C", "3", 16777216, 0);
    c.MarqueLicenciement = "O";
    c.MarqueMinimum = "";
    QualitesRetenues[2] = "N";
    const std::vector<uint8_t> avant = CLISOC.save();
    ScriptedRuntime& r = ouvre("select TABLE1=3\nanswer SEL\n");
    std::string reponse;
    AfficheResultatsIFC(reponse);
    EXPECT_EQ(reponse, "SEL");
    EXPECT_EQ(CodePersonneCourante, "C");
    EXPECT_EQ(CLISOC.save(), avant);

    const std::vector<std::string> lignes = commencant(r, "Table,Ajoute,TABLE1=");
    ASSERT_EQ(lignes.size(), 3u);
    EXPECT_EQ(lignes[0], "Table,Ajoute,TABLE1=DUPONT Jean\t67\t* 2.50\t    30000\t    15472\t     7736\t81000/90000\t"
                         "1.000000\t0.701380\t    11604\t10.00/20.00\t     5802\t2037\tA\t");
    // A zero amount is blanks; no person record: an empty name.
    EXPECT_EQ(lignes[1], "Table,Ajoute,TABLE1= \t67\t2.50\t    30000\t         \t         \t81000/90000\t"
                         "1.000000\t0.701380\t         \t10.00/20.00\t         \t2037\tB\t");
    EXPECT_EQ(compte(r, "Ecran,selection,+,libelle17"), 1);
    EXPECT_EQ(compte(r, "ECRAN,SELECTION,+,MEDAILLE"), 3);
    EXPECT_EQ(commencant(r, "AFFICHE,INDICE="), (std::vector<std::string>{"AFFICHE,INDICE=3"}));
    EXPECT_EQ(compte(r, "EXECUTE,LIGROUGE..CLIC"), 1);
    EXPECT_EQ(compte(r, "AFFICHE,TOTAL,1= 16792688"), 1);
    EXPECT_EQ(compte(r, "AFFICHE,TOTAL,2=     7736"), 1);
    EXPECT_EQ(compte(r, "AFFICHE,TOTAL,3=  4200106"), 1);
    EXPECT_EQ(compte(r, "AFFICHE,TOTAL,4=  8400212"), 1);

    // The print reads the window back: a cell changed there counts, a blank
    // cell counts 0, only the part before "." counts; sums are exact.
    ExecuteWinDev("Table,Modifie,MNT,1=  222785.99");
    ImpIFCPersonnel("");
    const std::string p = dernierPrefixe();
    EXPECT_EQ(valeur(p, "IFCPNB1"), "4");
    EXPECT_EQ(valeur(p, "IFCPLCOL1001"), "DUPONT Jean");
    EXPECT_EQ(valeur(p, "IFCPLCOL2001"), "* 2.50");
    EXPECT_EQ(valeur(p, "IFCPLCOL4002"), "         ");
    EXPECT_EQ(valeur(p, "IFCPLCOUL003"), "O");
    // 222,785 + 16,777,216: a single-precision sum would give 17,000,000.
    EXPECT_EQ(valeur(p, "IFCPLCOL4004"), "17 000 001");
    EXPECT_EQ(valeur(p, "IFCPLCOL5004"), "7 736");
    EXPECT_EQ(valeur(p, "IFCPLCOL9004"), "8 400 212");
    EXPECT_EQ(valeur(p, "IFCPLCOL11004"), "4 200 106");
    EXPECT_EQ(valeur(p, "IFCPLG3"), "Indemnités calculées pour les cadres et les non cadres.");
}

// The short layout shows the liability under its name beside the indemnity
// weighted by turnover and survival (not discounted), and its print carries
// the liability the window shows, row by row and in total.
TEST_F(ResultatsIFCTest, ShortLayoutAndItsPrintShowTheLiability)
{
    AffichageSyntheseIFC = true;
    entree("A", "1", 23209, 7736);
    entree("B", "3", 40000, 10000).MarqueLicenciement = "O";
    ScriptedRuntime& r = ouvre("answer ESC\n");
    std::string reponse;
    AfficheResultatsIFC(reponse);
    // Turnover 1, survival 81000/90000: 20888 and 36000; liabilities 5802 and 10000.
    EXPECT_EQ(commencant(r, "Table,Ajoute,TABLE1="),
              (std::vector<std::string>{"Table,Ajoute,TABLE1= \t67\t2037\t2.50\t    15473\t     7736\t    20888\t     5802\tA\t",
                                        "Table,Ajoute,TABLE1= \t67\t2037\t2.50\t    30000\t    10000\t    36000\t    10000\tB\tO"}));
    EXPECT_EQ(compte(r, "ECRAN,SELECTION,+,MEDAILLE"), 0);
    EXPECT_EQ(compte(r, "AFFICHE,TOTAL,3=    15802"), 1);
    EXPECT_EQ(compte(r, "AFFICHE,TOTAL,4=    56888"), 1);

    ImpIFCPersonnel("");
    const std::string p = dernierPrefixe();
    EXPECT_EQ(valeur(p, "IFCPNB1"), "3");
    for (int ligne = 1; ligne <= 2; ++ligne) {
        SCOPED_TRACE(ligne);
        std::string passif;
        RecupereChamp("MNTCOR," + std::to_string(ligne), 0, passif);
        EXPECT_EQ(valeur(p, "IFCPLCOL11" + rowNumber(ligne)), passif);
    }
    EXPECT_EQ(valeur(p, "IFCPLCOL11001"), "     5802");
    EXPECT_EQ(valeur(p, "IFCPLCOL11003"), "15 802");
    EXPECT_EQ(valeur(p, "IFCPLCOL4003"), "45 473");
    // Its own columns: the age, the year and the probable indemnity, totalled.
    EXPECT_EQ(valeur(p, "IFCPSYNTHESE"), "O");
    EXPECT_EQ(valeur(p, "IFCPLCOL12001"), "67");
    EXPECT_EQ(valeur(p, "IFCPLCOL13002"), "2037");
    EXPECT_EQ(valeur(p, "IFCPLCOL14002"), "    36000");
    EXPECT_EQ(valeur(p, "IFCPLCOL14003"), "56 888");
    // The red line of a dismissal-basis row, and its note, in this print too.
    EXPECT_EQ(valeur(p, "IFCPLCOUL001"), "");
    EXPECT_EQ(valeur(p, "IFCPLCOUL002"), "O");
}

// On the screen the row of a person valued on the dismissal basis is drawn
// red, in both layouts, and only while the table holds it: the table filled
// again draws the rows the new values mark, not those of the fill before.
TEST_F(ResultatsIFCTest, TheWindowDrawsTheDismissalRowsRed)
{
    for (const bool synthese : {true, false}) {
        SCOPED_TRACE(synthese ? "IFC1" : "IFC2");
        AffichageSyntheseIFC = synthese;
        NbSalariesIFC = 0;
        entree("A", "1", 23209, 7736);
        entree("H", "2", 5000, 0).MarqueLicenciement = "O"; // unticked: not shown
        entree("B", "3", 40000, 10000).MarqueLicenciement = "O";
        entree("C", "3", 30000, 9000);
        QualitesRetenues[2] = "N";
        auto possede = std::make_unique<InteractiveRuntime>(std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        InteractiveRuntime& ir = *possede;
        installWindowRuntime(std::move(possede));
        ExecuteWinDev(synthese ? "OUVRE,IFC1_IFC" : "OUVRE,IFC2_IFC");
        std::vector<std::vector<int>> vues;
        ir.setWaitHook([&](QWidget& form) {
            auto* table = form.findChild<QTableWidget*>("TABLE1");
            ASSERT_NE(table, nullptr);
            std::vector<int> rouges;
            for (int r = 0; r < table->rowCount(); ++r) {
                int cellules = 0, enRouge = 0;
                for (int k = 0; k < table->columnCount(); ++k)
                    if (const QTableWidgetItem* item = table->item(r, k); item && !item->text().isEmpty()) {
                        ++cellules;
                        const QColor c = item->foreground().color();
                        const bool rouge = item->foreground().style() != Qt::NoBrush && c.red() >= 128
                            && c.green() < 64 && c.blue() < 64;
                        enRouge += rouge ? 1 : 0;
                    }
                EXPECT_TRUE(enRouge == 0 || enRouge == cellules) << "row " << r + 1 << " is partly red";
                if (enRouge > 0)
                    rouges.push_back(r + 1);
            }
            vues.push_back(rouges);
            form.close();
        });
        std::string reponse;
        AfficheResultatsIFC(reponse);
        TableauxIFC[1].MarqueLicenciement = "O";
        TableauxIFC[3].MarqueLicenciement = "";
        AfficheResultatsIFC(reponse);
        EXPECT_EQ(vues, (std::vector<std::vector<int>>{{2}, {1}}));
        ir.setWaitHook({});
        installWindowRuntime(nullptr);
        QualitesRetenues[2] = "O";
    }
}

// The weighted indemnity is rounded once, as its cell shows it, and its
// total adds the cells: 20885.4 twice shows 20885 twice and totals 41770,
// not the 41771 of the exact amounts.
TEST_F(ResultatsIFCTest, ShortLayoutTotalsAddTheRoundedCells)
{
    AffichageSyntheseIFC = true;
    entree("A", "1", 23206, 0);
    entree("C", "1", 23206, 0);
    ScriptedRuntime& r = ouvre("answer ESC\n");
    std::string reponse;
    AfficheResultatsIFC(reponse);
    const std::vector<std::string> lignes = commencant(r, "Table,Ajoute,TABLE1=");
    ASSERT_EQ(lignes.size(), 2u);
    for (const std::string& l : lignes)
        EXPECT_NE(l.find("\t    20885\t"), std::string::npos) << l;
    EXPECT_EQ(compte(r, "AFFICHE,TOTAL,4=    41770"), 1);
}

TEST_F(ResultatsIFCTest, CategoryTextOfThePrint)
{
    struct Cas {
        const char* q1;
        const char* q2;
        const char* q3;
        const char* texte;
    };
    const Cas cas[] = {
        {"O", "N", "O", "Indemnités calculées pour les cadres et les non cadres."},
        {"O", "O", "O", "Indemnités calculées pour tout le personnel."},
        {"N", "N", "N", "Indemnités calculées pour."},
        {"O", "O", "N", "Indemnités calculées pour les cadres et les articles 36."},
        {"N", "O", "N", "Indemnités calculées pour les articles 36."},
    };
    ouvre("");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        AfficheChamp("QUALITE,1", c.q1);
        AfficheChamp("QUALITE,2", c.q2);
        AfficheChamp("QUALITE,3", c.q3);
        ImpIFCPersonnel("");
        EXPECT_EQ(valeur(dernierPrefixe(), "IFCPLG3"), c.texte);
    }
}

TEST_F(ResultatsIFCTest, EachPrintTakesANewPrefix)
{
    ouvre("");
    ImpIFCPersonnel("");
    const std::string premier = dernierPrefixe();
    ImpIFCPersonnel("");
    const std::string second = dernierPrefixe();
    EXPECT_EQ(premier.size(), 14u);
    EXPECT_EQ(second.size(), 14u);
    EXPECT_NE(premier, second);
}

TEST_F(ResultatsIFCTest, RowNamesStayDistinctPastRow999)
{
    for (int i = 1; i <= 1100; ++i)
        entree(std::to_string(i), "3", static_cast<float>(i));
    ouvre("answer ESC\n");
    std::string reponse;
    AfficheResultatsIFC(reponse);
    ImpIFCPersonnel("");
    const std::string p = dernierPrefixe();
    EXPECT_EQ(valeur(p, "IFCPNB1"), "1101");
    EXPECT_EQ(valeur(p, "IFCPLCOL4999"), "      999");
    EXPECT_EQ(valeur(p, "IFCPLCOL4" + rowNumber(1000)), "     1000");
    EXPECT_EQ(valeur(p, "IFCPLCOL4" + rowNumber(1100)), "     1100");
    // "IFCPLCOL1" of row 1100 and "IFCPLCOL11" of row 100 never meet.
    EXPECT_NE("IFCPLCOL1" + rowNumber(1100), "IFCPLCOL11" + rowNumber(100));
    EXPECT_EQ(valeur(p, "IFCPLCOL11" + rowNumber(100)), "       25");
    EXPECT_EQ(valeur(p, "IFCPLCOL4" + rowNumber(1101)), "605 550");
}

TEST_F(ResultatsIFCTest, PrintThroughThePreviewToPdf)
{
    namespace fs = std::filesystem;
    const SortiesPdf sorties(data.path());

    entree("A", "1", 23209, 7736);
    ScriptedRuntime& r = ouvre("answer IMP\npreview pdf ifc.pdf\npreview close\n");
    std::string reponse;
    AfficheResultatsIFC(reponse);
    EXPECT_EQ(reponse, "IMP");
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
    EXPECT_FALSE(RelancerApercu);

    EXPECT_TRUE(fs::is_regular_file(data.path() / "ifc.pdf"));
}

// Whichever the layout, its print carries every total the window shows,
// under the column of the amounts it adds (the print of the short layout
// shows columns 4, 5, 14 and 11, the detailed one 4, 5, 9 and 11).
TEST_F(ResultatsIFCTest, EveryTotalOfTheWindowIsInItsPrint)
{
    entree("A", "1", 24000, 8000);
    entree("B", "3", 40000, 10000);
    for (const bool synthese : {false, true}) {
        SCOPED_TRACE(synthese ? "short layout" : "detailed layout");
        AffichageSyntheseIFC = synthese;
        ScriptedRuntime& r = ouvre("answer ESC\n");
        std::string reponse;
        AfficheResultatsIFC(reponse);
        ImpIFCPersonnel("");
        const std::string p = dernierPrefixe();
        const std::array<int, 4> colonnes = {4, 5, 11, synthese ? 14 : 9};
        for (int t = 1; t <= 4; ++t) {
            const std::vector<std::string> affiches = commencant(r, "AFFICHE,TOTAL," + std::to_string(t) + "=");
            ASSERT_EQ(affiches.size(), 1u) << t;
            const std::string total = FormatMilliers(SupprimeEspaces(affiches[0].substr(affiches[0].find('=') + 1)));
            ASSERT_FALSE(total.empty()) << t;
            EXPECT_EQ(valeur(p, "IFCPLCOL" + std::to_string(colonnes[static_cast<size_t>(t - 1)]) + "003"), total) << t;
        }
        EXPECT_EQ(valeur(p, "IFCPSYNTHESE"), synthese ? "O" : "");
    }
}

// A valuation whose writes failed gave no entry: the window's print says why
// instead of printing an empty table, and opens no preview; once a valuation
// writes again, the window prints.
TEST_F(ResultatsIFCTest, AValuationWhoseWritesFailedIsNotPrinted)
{
    for (const char* code : {"A", "B"})
        ajoutePersonne({.code = code, .convention = "", .volontaire = 64});
    refuseModificationDernierePersonne();
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    ASSERT_EQ(NbSalariesIFC, 0);
    ASSERT_NE(TableauxIFC.echec(), nullptr);
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + "|" + message);
        return 1;
    });
    ScriptedRuntime& r = ouvre("answer IMP\npreview close\n");
    std::string reponse;
    AfficheResultatsIFC(reponse);
    EXPECT_EQ(reponse, "IMP");
    ASSERT_NE(r.pending(), nullptr); // no preview
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0],
              "Erreur|L'impression est arrêtée : impossible d'enregistrer la valorisation de cette fenêtre dans le "
              "dossier de données « "
                  + hfDataFolder() + " » : " + TableauxIFC.echec()->cause
                  + ". Rien n'a été imprimé et les données n'ont pas été modifiées.");

    leveRefus();
    CalculeIFCSalaries();
    EXPECT_EQ(TableauxIFC.echec(), nullptr);
    ASSERT_EQ(NbSalariesIFC, 2);
    messages.clear();
    ScriptedRuntime& s = ouvre("answer IMP\npreview close\n");
    AfficheResultatsIFC(reponse);
    EXPECT_NO_THROW(s.finish());
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    setMessageBoxResponder({});
}

// A valuation with an amount past what the figures hold gave no entry: the
// window's print says why, naming the person, and opens no preview; once his
// growth rate is corrected, the window prints.
TEST_F(ResultatsIFCTest, AValuationPastWhatItsFiguresHoldIsNotPrinted)
{
    ajoutePersonne({.code = "A", .nom = "MARTIN", .prenom = "Paul", .volontaire = 64, .progression = 2.5f});
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    ASSERT_EQ(NbSalariesIFC, 0);
    const std::string erreur = TableauxIFC.erreurMontant();
    ASSERT_EQ(erreur.rfind("Calcul des IFC impossible pour MARTIN Paul : un de ses montants est trop grand", 0), 0u) << erreur;
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + "|" + message);
        return 1;
    });
    ScriptedRuntime& r = ouvre("answer IMP\npreview close\n");
    std::string reponse;
    AfficheResultatsIFC(reponse);
    EXPECT_EQ(reponse, "IMP");
    ASSERT_NE(r.pending(), nullptr); // no preview
    EXPECT_EQ(messages, std::vector<std::string>{"Erreur|L'impression est arrêtée : rien n'a été imprimé. " + erreur});

    ASSERT_TRUE(relitPersonne("A"));
    CLISOC.setReal(clisoc::TauxProgression, 0.02);
    HModifie("CLISOC");
    CalculeIFCSalaries();
    EXPECT_EQ(TableauxIFC.erreurMontant(), "");
    ASSERT_EQ(NbSalariesIFC, 1);
    messages.clear();
    ScriptedRuntime& s = ouvre("answer IMP\npreview close\n");
    AfficheResultatsIFC(reponse);
    EXPECT_NO_THROW(s.finish());
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    setMessageBoxResponder({});
}

// A valuation past what its figures hold says so once: the windows that give
// the kept valuation again (the assistant at each answer) said it a second
// time right after its box.
TEST_F(ResultatsIFCTest, AValuationGivenAgainDoesNotSayItsErrorAgain)
{
    ajoutePersonne({.code = "A", .nom = "MARTIN", .prenom = "Paul", .volontaire = 64, .progression = 2.5f});
    AlloueTableauxIFC();
    GatewayRecorder g;
    SuiviValorisationIFC suivi;
    for (int i = 0; i < 3; ++i)
        suivi.calcule();
    EXPECT_EQ(suivi.valorisations(), 1);
    EXPECT_EQ(std::count_if(g.log().begin(), g.log().end(), [](const std::string& l) { return l.rfind("ERREUR,", 0) == 0; }), 1)
        << ::testing::PrintToString(g.log());
    // Still refused at its print.
    EXPECT_EQ(TableauxIFC.erreurMontant().rfind("Calcul des IFC impossible pour MARTIN Paul : un de ses montants est trop grand", 0), 0u);
}

} // namespace

/*
 * Checks the command list that the two IFC charts, indemnities and financing, send to the grapher,
 * then the pictures and windows made from it. Tests fill the global tables through entree() or
 * directly, call a chart function, and compare what descripteur() reads back. By default a small
 * shell script stands in as grapher and records its input; tests that need a real picture switch
 * to the built program first. Charts reuse the same file names and tables are global, so each
 * result is read before the next chart is drawn, and TearDown() puts the shared state back.
 */
#include "IFCTestSupport.h"

#include "ifc/FinancementIFC.h"
#include "ifc/GraphesIFC.h"
#include "platform/chart/Metafile.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/WindowDescription.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Grapheur.h"
#include "print/Tgraphe.h"
#include "services/BoiteMessage.h"
#include "support/ServeurX.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>

namespace fs = std::filesystem;

namespace {

using Lignes = std::vector<std::string>;

// Settings expected ahead of the values of the indemnities chart, in the order they are sent. The
// empty third entry is a slot for the chart's name, which depends on the test's work folder and is
// filled in by debutIFC().
const Lignes kDebutIFC = {"INIT=!", "#PARAMETRES=IMPRIMESANSVOIR=1", "", "#PARAMETRES=TYPEGRAPHE=2",
                          "#PARAMETRES=STYLEGRAPHE=0", "#PARAMETRES=EXTENSIONGRAPHE=WMF", "#PARAMETRES=COLONNEGRILLE=1",
                          "#PARAMETRES=COLONNEGRADUATIONS=1", "#PARAMETRES=LIGNEGRADUATIONS=1", "#PARAMETRES=NOMBRECOLONNESGRAPHE=9200",
                          "#PARAMETRES=NOMBRELIGNESGRAPHE=5500", "#PARAMETRES=LEGENDE=0", "#PARAMETRES=DEGRADE=0",
                          "#COULEURS=#1 11705438", "#COULEURS=#2 11689583"};
// Settings expected after the last value. With kDebutIFC they make up the whole descriptor of a
// chart without data.
const Lignes kFinIFC = {"#POLICES=TAILLEXY=14+14", "#POLICES=ANGLEXY=0+0", "#POLICES=FAMILLETEXTES=0+5",
                        "#POLICES=TAILLETEXTES=100+10", "#PARAMETRES=DIMENSION=3", "#PARAMETRES=LEGENDE=0", "FIN=!"};

// Working year 2026, every category ticked, the work folder under the data
// folder; the grapher ends at once, leaving the command file to read.
class GraphesIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        // The base class goes first: it resets the dossier context and allocates the tables, so
        // the globals set below would not be sure to survive it if the order were turned round.
        IFCTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "IFC";
        fs::create_directories(data.path() / "TRAV");
        RepertoireTravail = (data.path() / "TRAV").string() + "/";
        // Indexed by category number, so entry 0 is a filler and QualitesRetenues[2] is the tick
        // of category "2".
        QualitesRetenues = {"", "O", "O", "O"};
        AlloueTablesSolutionIFC();
        // A grapher that only keeps what it was given, framed by the
        // commands that start and end a chart.
        const fs::path grapheur = data.path() / "grapheur.sh";
        // The script takes the command file as its second argument and appends it to a ".journal"
        // beside it, between an INIT and a FIN line. Appending keeps every chart drawn since the
        // last reading. The temporary stream closes at the end of this statement, so the script is
        // complete on disk before it is made executable and run.
        std::ofstream(grapheur) << "#!/bin/sh\n{ echo \"'INIT','!'\"; cat \"$2\"; echo \"'FIN','!'\"; } >> \"$2.journal\"\n";
        fs::permissions(grapheur, fs::perms::owner_all);
        setGrapherProgram(grapheur.string());
        // Message boxes are answered with 1 and their text kept, so a test can both go on without
        // a user and prove that no box came up.
        setMessageBoxResponder([this](const std::string&, const std::string& texte, uint16_t) {
            boites.push_back(texte);
            return 1;
        });
        // Survival 0.8 from 40 to 65; no turnover rate.
        ajouteMortalite("M", 40, 100000);
        // 80000 survivors at 65 out of 100000 at 40 give the 0.8 that the corrected series are
        // checked against. entree() uses these same two ages and sex "1".
        ajouteMortalite("M", 65, 80000);
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        // The responder holds a pointer to this fixture, so it has to be removed before the object
        // goes away.
        setMessageBoxResponder({});
        setGrapherProgram({});
        LibereTablesSolutionIFC();
        // Restores the ticks for later tests, since a test may have cleared one in this global.
        QualitesRetenues = {"", "O", "O", "O"};
        IFCTest::TearDown();
    }

    static void entree(const std::string& categorie, int annee, float indemnite)
    {
        // Rows count from 1: the counter is raised first, so the first person lands in
        // TableauxIFC[1] with code "P1". The row is then reset, which keeps values of an earlier
        // use of the slot out of the chart.
        EntreeIFC& e = TableauxIFC[++NbSalariesIFC];
        e = EntreeIFC{};
        e.Code = "P" + std::to_string(NbSalariesIFC);
        e.Categorie = categorie;
        e.Sexe = "1";
        e.Age = 40;
        e.AgeDepart = 65;
        e.AnneeDepart = std::to_string(annee);
        e.Indemnite = indemnite;
    }

    // The descriptors the grapher was given since the last call, "SECTION=content" a line.
    static Lignes descripteur()
    {
        // Reading consumes the journal: it is deleted below, so a second call returns just the
        // charts drawn in between. Calling this after each chart keeps two descriptors from being
        // joined. It works with the recording script, which is what writes the journal.
        Lignes lignes;
        std::string erreur;
        const fs::path journal = FichierCommandesGrapheur() + ".journal";
        EXPECT_TRUE(LitCommandesGrapheur(readBytes(journal), lignes, erreur)) << erreur;
        fs::remove(journal);
        return lignes;
    }

    // Built at run time because RepertoireTravail differs from one test's data folder to the next.
    static Lignes debutIFC()
    {
        Lignes l = kDebutIFC;
        l[2] = "#PARAMETRES=NOMGRAPHE=" + RepertoireTravail + "IFC";
        return l;
    }

    static Lignes concatene(std::initializer_list<Lignes> parties)
    {
        Lignes tout;
        for (const Lignes& p : parties)
            tout.insert(tout.end(), p.begin(), p.end());
        return tout;
    }

    // The program to use as a real grapher: the path in IFCSOCIAL_BIN when that variable is set,
    // else the one in the build folder.
    static std::string programme()
    {
        const char* bin = std::getenv("IFCSOCIAL_BIN");
        return bin ? bin : std::string(IFC_BINARY_DIR) + "/ifcsocial";
    }

    std::vector<std::string> boites;
};

TEST_F(GraphesIFCTest, FirstChartSumsTheTickedCategoriesOverTheComingDepartureYears)
{
    entree("1", 2026, 1000);
    entree("3", 2026, 500.4f);
    entree("3", 2028, 250);
    entree("2", 2029, 700); // not ticked: widens the range, adds nothing
    entree("1", 2020, 9999); // already gone: off the chart
    entree("4", 2035, 900); // no valued category
    entree("1", 2026, 0);
    QualitesRetenues[2] = "N";
    EXPECT_TRUE(GenereGrapheIFC("1"));
    // 2026 sums to 1000 + 500.4 = 1500.4, sent as 1500, and corrected by survival to 1200; 2028
    // gives 250 and 200. The axis runs to 2029 because of the unticked person, but not to 2035,
    // and years without a departure are sent as 0. Series #1 goes out with its labels, year by
    // year, before series #2 starts.
    const Lignes attendu = concatene({debutIFC(),
                                      {"#VALEURS=#1 1500", "#ETIQUETTES=26", "#VALEURS=#1 0", "#ETIQUETTES=27", "#VALEURS=#1 250",
                                       "#ETIQUETTES=28", "#VALEURS=#1 0", "#ETIQUETTES=29", "#VALEURS=#2 1200", "#VALEURS=#2 0",
                                       "#VALEURS=#2 200", "#VALEURS=#2 0"},
                                      kFinIFC});
    EXPECT_EQ(descripteur(), attendu);
    EXPECT_TRUE(boites.empty());
}

TEST_F(GraphesIFCTest, FirstChartLabelsEveryYearUpToASpanOf25ElseEveryOtherYear)
{
    struct Cas {
        int premiere, derniere;
        int pas; // 1 every year, 2 every other year from the first
    };
    // The limit is tested on both sides: 2051 - 2026 = 25 labels every year, 2052 - 2026 = 26
    // every other one. The last case starts in an odd year, showing that the skipping counts from
    // the first departure year and not from even years, and that the axis begins there rather than
    // in the working year.
    for (const Cas c : {Cas{2026, 2051, 1}, Cas{2026, 2052, 2}, Cas{2027, 2053, 2}}) {
        SCOPED_TRACE(c.derniere);
        // Starts each case with empty tables; a person left from the case before would widen the
        // range of years.
        AlloueTableauxIFC();
        entree("1", c.premiere, 100);
        entree("3", c.derniere, 100);
        GenereGrapheIFC("0");
        Lignes etiquettes, attendues;
        for (const std::string& l : descripteur())
            if (l.rfind("#ETIQUETTES=", 0) == 0)
                etiquettes.push_back(l.substr(12));
        // A skipped year still sends a label, an empty one, so labels and values stay in step. For
        // 2027 to 2053 the list begins "27", "", "29".
        for (int y = c.premiere; y <= c.derniere; ++y)
            attendues.push_back((y - c.premiere) % c.pas == 0 ? std::to_string(y).substr(2) : "");
        EXPECT_EQ(etiquettes, attendues);
    }
}

TEST_F(GraphesIFCTest, WithoutValuedPersonTheChartsHoldOnlyTheirSettings)
{
    // A departure before the working year is the one person here, so the table is not empty but
    // nothing in it can be charted.
    entree("1", 2020, 500);
    GenereGrapheIFC("1");
    EXPECT_EQ(descripteur(), concatene({debutIFC(), kFinIFC}));
    EXPECT_TRUE(boites.empty());
    NbSalariesIFC = 0;
    GenereGrapheSolutionsIFC("1");
    // The financing chart has its own settings, so this checks just that no value and no label was
    // sent.
    for (const std::string& l : descripteur())
        EXPECT_TRUE(l.rfind("#VALEURS", 0) != 0 && l.rfind("#ETIQUETTES", 0) != 0) << l;
}

TEST_F(GraphesIFCTest, SolutionChartCumulatesTheSeriesFromTheWorkingYear)
{
    // Two years: nobody leaves in the first.
    SolutionsIFC.Horizon = 2;
    // Each row holds tab-separated amounts padded with blanks. Series #1 takes the second part of
    // column 0, #2 the first part of column 2 and #3 the first part of column 3; the other amounts
    // (1500, 400, 900) must not reach the chart. A blank amount counts as 0.
    SolutionsIFC.LignesSolutions[0] = {"2026\t         ", "     1500", "     500\t     400", "     100\t     900"};
    SolutionsIFC.LignesSolutions[1] = {"2027\t     1800", "         ", "     510\t        ", "     102\t        "};
    // The single premium of the combination is added to series #3 from the first year: 100 + 600 =
    // 700, then 700 + 102 = 802. The other one is series #4 by itself, flat at 1700.
    SolutionsIFC.PrimeUniqueCombinaison.fixe(600);
    SolutionsIFC.PrimeUniqueSolution.fixe(1700);
    struct Cas {
        const char* mode;
        Lignes symboles;
    };
    // An empty mode must give the same chart as "0": no markers and ungrouped values.
    for (const Cas& c : {Cas{"1", {"#2 7", "#3 9", "#4 2"}}, Cas{"0", {"#2 0", "#3 0", "#4 0"}},
                         Cas{"", {"#2 0", "#3 0", "#4 0"}}}) {
        SCOPED_TRACE(c.mode);
        fs::path ancien = fs::path(FichierGrapheSolutionsIFC());
        // A leftover picture is planted so that the size of 0 below proves the call empties the
        // old file before the grapher runs. Without that, a grapher that failed would leave an
        // outdated chart on show.
        std::ofstream(ancien) << "an older chart";
        EXPECT_TRUE(GenereGrapheSolutionsIFC(c.mode));
        EXPECT_EQ(fs::file_size(ancien), 0u); // this grapher draws nothing
        // The printed study's chart groups its values, a window's does not.
        Lignes attendu = {"INIT=!", std::string("#PARAMETRES=IMPRIMESANSVOIR=") + (c.mode == std::string("1") ? "1" : "0"),
                          "#PARAMETRES=NOMGRAPHE=" + RepertoireTravail + "IFC_S", "#PARAMETRES=TYPEGRAPHE=3",
                          "#PARAMETRES=STYLEGRAPHE=5", "#PARAMETRES=EXTENSIONGRAPHE=WMF", "#PARAMETRES=COLONNEGRILLE=1",
                          "#PARAMETRES=COLONNEGRADUATIONS=1", "#PARAMETRES=LIGNEGRADUATIONS=1", "#PARAMETRES=CONTOURGRAPHE=1",
                          "#PARAMETRES=NOMBRECOLONNESGRAPHE=9200", "#PARAMETRES=NOMBRELIGNESGRAPHE=5500",
                          "#PARAMETRES=LEGENDE=0", "#PARAMETRES=DEGRADE=0"};
        for (const std::string& s : c.symboles)
            attendu.push_back("#SYMBOLE=" + s);
        // Series #2 cumulates 500, then 500 + 510 = 1010; series #1 goes from 0 to 1800. Here the
        // four series are sent together for each year, followed by the year's label, unlike the
        // indemnities chart.
        attendu.insert(attendu.end(),
                       {"#LARGEURLIGNE=#1 6", "#LARGEURLIGNE=#2 6", "#LARGEURLIGNE=#3 6", "#LARGEURLIGNE=#4 6",
                        "#VALEURS=#1 0", "#VALEURS=#2 500", "#VALEURS=#3 700", "#VALEURS=#4 1700", "#ETIQUETTES=26",
                        "#VALEURS=#1 1800", "#VALEURS=#2 1010", "#VALEURS=#3 802", "#VALEURS=#4 1700", "#ETIQUETTES=27",
                        "#COULEURS=#1 5874614", "#COULEURS=#2 7641994", "#COULEURS=#3 11705438", "#COULEURS=#4 12023129",
                        "#PARAMETRES=DIMENSION=4", "#PARAMETRES=DIMENSIONXY=185+130+5", "#POLICES=TAILLEXY=14+14",
                        "#POLICES=ANGLEXY=0+0", "#POLICES=FAMILLETEXTES=0+5", "#POLICES=TAILLETEXTES=100+10",
                        "#LEGENDES=3", "FIN=!"});
        EXPECT_EQ(descripteur(), attendu);
    }
}

TEST_F(GraphesIFCTest, BothChartsAreDrawnAsMetafiles)
{
    // Replaces the recording script by the real drawing program, so no journal is written and
    // descripteur() has nothing to read in this test.
    setGrapherProgram(programme());
    entree("1", 2026, 1000);
    entree("3", 2030, 2500);
    entree("2", 2041, 1800);
    // The schedule is worked out before the solutions, and the solutions before the financing
    // chart that shows them.
    EcheancierIFC();
    ASSERT_TRUE(CalculeSolutionsIFC());
    for (const char* mode : {"1", "0"}) {
        GenereGrapheIFC(mode);
        GenereGrapheSolutionsIFC(mode);
        // The message is evaluated on failure alone, when there is at least one box, so front() is
        // never called on an empty list.
        EXPECT_TRUE(boites.empty()) << boites.front();
        for (const std::string& fichier : {FichierGrapheIFC(), FichierGrapheSolutionsIFC()}) {
            const MetafileWindows wmf = MetafileWindows::charge(fichier);
            EXPECT_FALSE(wmf.vide()) << fichier;
            EXPECT_TRUE(MetafileWindows::valide(wmf.octets())) << fichier;
        }
    }
}

TEST_F(GraphesIFCTest, ChartWindowsShowTheFileAndTheLegends)
{
    entree("1", 2026, 1000);
    EcheancierIFC();
    ASSERT_TRUE(CalculeSolutionsIFC());
    // The script lists the windows in the order they must open, the fields to compare and the
    // answer that closes each one. The image field has to name the chart file itself.
    ScriptedRuntime& r = installeScript("expect window IFC_GRA1_IFC\n"
                                        "expect field IMAGE1="
                                            + FichierGrapheIFC() + "\n"
                                                                   "expect field LIBELLE43=__ Indemnité\n"
                                                                   "expect field LIBELLE44=__ Indemnité corrigée (turn-over, mortalité)\n"
                                                                   "answer ESC\n"
                                                                   "expect window IFC_GRA2_IFC\n"
                                                                   "expect field IMAGE1="
                                            + FichierGrapheSolutionsIFC() + "\n"
                                                                            "expect field LIBELLE43=__ Engagement\n"
                                                                            "expect field LIBELLE44=__ Prime périodique\n"
                                                                            "expect field LIBELLE45=__ Combinaison PP, PU\n"
                                                                            "expect field LIBELLE46=__ Prime unique\n"
                                                                            "answer TF0\n",
                                        data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    AfficheGrapheIFC();
    // Also clears the journal, so the reading after the second window holds the financing chart
    // alone.
    EXPECT_EQ(descripteur().back(), "FIN=!");
    AfficheGrapheSolutionsIFC();
    EXPECT_NO_THROW(r.finish());
    // The window's chart has no series markers.
    const Lignes d = descripteur();
    EXPECT_NE(std::find(d.begin(), d.end(), "#SYMBOLE=#2 0"), d.end());
    // One closing per window: neither stays open after its answer.
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "Ferme"), 2);
}

} // namespace

namespace {

// The texts of a chart file as another program (libwmf's wmf2svg) reads
// them: its figures of four digits or more, each as drawn ("250000",
// "250 000").
Lignes chiffresDuGraphe(const std::string& fichier)
{
    // Converted beside the chart, in the test's own folder. Both paths are put in single quotes
    // for the shell.
    const fs::path svg = fichier + ".svg";
    const std::string commande = "wmf2svg -o '" + svg.string() + "' '" + fichier + "' 2>/dev/null";
    EXPECT_EQ(std::system(commande.c_str()), 0) << fichier;
    const std::string texte = readBytes(svg);
    Lignes v;
    // Matches text between tags made of a digit and at least three more digits or spaces, so
    // two-digit year labels and amounts under 1000 are left out: they read the same grouped or
    // not. The captured part drops the angle brackets.
    const std::regex chiffre(">(-?[0-9][0-9 ]{3,})<");
    for (std::sregex_iterator m(texte.begin(), texte.end(), chiffre), fin; m != fin; ++m)
        v.push_back((*m)[1]);
    return v;
}

// The charts the windows show keep their figures together, as the windows
// write them ("250000"); the printed study's group them by thousands
// ("250 000"). The windows: the indemnities chart (both IFC result windows
// open it), the financing chart (the solution window's).
TEST_F(GraphesIFCTest, TheWindowsChartsKeepTheirFiguresTogetherThePrintedOnesGroupThem)
{
    IFC_REQUIRE_TOOL("wmf2svg");
    setGrapherProgram(programme());
    entree("1", 2026, 250000);
    entree("3", 2030, 180000);
    entree("2", 2041, 90000);
    EcheancierIFC();
    ASSERT_TRUE(CalculeSolutionsIFC());
    // Requires at least one group of three after a space: "250 000" matches and "250000" does not.
    // The other pattern does the reverse, so a figure can't satisfy both.
    const std::regex groupe("-?[0-9]{1,3}( [0-9]{3})+");
    const std::regex ensemble("-?[0-9]{4,}");
    const auto verifie = [&](const std::string& fichier, bool imprime) {
        const Lignes chiffres = chiffresDuGraphe(fichier);
        // Without this an unreadable chart would give no figures and the loop would pass with
        // nothing checked.
        EXPECT_FALSE(chiffres.empty()) << fichier;
        for (const std::string& c : chiffres)
            EXPECT_TRUE(std::regex_match(c, imprime ? groupe : ensemble)) << fichier << ": " << c;
    };

    ScriptedRuntime& r = installeScript("expect window IFC_GRA1_IFC\nanswer ESC\nexpect window IFC_GRA2_IFC\nanswer TF0\n",
                                        data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    AfficheGrapheIFC();
    // Checked before the printed charts are drawn, because those are written to the same file
    // names.
    verifie(FichierGrapheIFC(), false);
    AfficheGrapheSolutionsIFC();
    verifie(FichierGrapheSolutionsIFC(), false);
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(boites.empty());

    // The printed study's.
    GenereGrapheIFC("1");
    verifie(FichierGrapheIFC(), true);
    GenereGrapheSolutionsIFC("1");
    verifie(FichierGrapheSolutionsIFC(), true);
}

} // namespace

namespace {

std::string texteCadre(const QRect& r)
{
    // For failure messages: a frame of 800 by 600 placed at (10, 20) reads "800x600 at 10,20".
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
        + std::to_string(r.y());
}

// The colours of a chart's series, in the order of its "#COULEURS" lines,
// as Windows colour values.
std::vector<uint32_t> couleursDuGraphe(const Lignes& descripteur)
{
    // Takes the number after the first space of each colour line: "#COULEURS=#1 11705438" gives
    // 11705438. The series number is not read, so the result follows the order of the lines.
    std::vector<uint32_t> couleurs;
    for (const std::string& l : descripteur)
        if (l.rfind("#COULEURS=#", 0) == 0)
            couleurs.push_back(static_cast<uint32_t>(std::stoul(l.substr(l.find(' ') + 1))));
    return couleurs;
}

// « Calcul des IFC » → « Financement » → « Graphique » on a desktop: at
// 1024 x 768 and 800 x 600 the window lay with its title bar above the
// screen, out of reach, and its chart was cut behind both scroll bars, the
// years and the legends out of view; its first year read « 3 ». Now both
// chart windows lie inside the screen and show their whole chart and their
// legends, each in its series' colour; the financing years start at « 25 ».
TEST(GraphesIFCBureau, TheChartWindowsShowTheirWholeChartOnTheScreen)
{
    IFC_REQUIRE_X_SERVER();
    // The window checks are in a disabled test, which an ordinary run skips; it is named here to
    // be run at the usual screen sizes, and each failure text returned becomes a failure of this
    // test.
    for (const std::string& echec : passeAuxTaillesCourantes("GraphesIFCTest.DISABLED_ChartWindowsInTheXServer"))
        ADD_FAILURE() << echec;
}

} // namespace

TEST_F(GraphesIFCTest, DISABLED_ChartWindowsInTheXServer)
{
    // Stops at once when the test is started by hand outside the X server.
    ASSERT_TRUE(dansServeurX());
    setGrapherProgram(programme());
    // The last day of 2025, with the first departure in 2026: this tells the financing chart,
    // which starts in the working year, from the indemnities chart, which starts at the first
    // departure.
    DateTravail = "20251231";
    entree("1", 2026, 250000);
    entree("3", 2031, 180000);
    entree("2", 2044, 90000);
    EcheancierIFC();
    ASSERT_TRUE(CalculeSolutionsIFC());
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    const fs::path descriptions = fs::path(IFC_SOURCE_DIR) / "resources" / "windows";
    auto runtime = std::make_unique<InteractiveRuntime>(descriptions);
    // Taken before ownership passes to installWindowRuntime(). The object itself does not move, so
    // the reference stays good while that runtime is installed.
    InteractiveRuntime& ir = *runtime;
    installWindowRuntime(std::move(runtime));
    std::vector<std::string> vues;
    ir.setWaitHook([&](QWidget& form) {
        const std::string code = form.objectName().toStdString();
        vues.push_back(code);
        // Escape closes it, after a failed step too.
        const auto ferme = qScopeGuard([&] {
            // Runs on every way out of the hook. A failed ASSERT below returns from the lambda
            // alone, and without this key the window would go on waiting for a user.
            QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&form, &echap);
        });
        // Once the window manager has framed it (its title bar known) and
        // finished placing it.
        EXPECT_TRUE(attendsX([&] { return fenetreMappeeX(form.winId()) && form.frameGeometry() != form.geometry(); }));
        // The position is judged once the frame has stopped moving; measured earlier, the checks
        // below could see a place the window does not keep.
        EXPECT_FALSE(cadreImmobileX(form.winId()).isEmpty()) << code << ": the window manager did not place it";
        EXPECT_TRUE(calmeX()) << code << ": the window manager did not finish placing it";
        captureX(code);
        EXPECT_TRUE(ecran.contains(form.frameGeometry()))
            << code << " " << texteCadre(form.frameGeometry()) << " sur l'écran " << texteCadre(ecran);
        const auto* defile = form.findChild<QScrollArea*>();
        ASSERT_NE(defile, nullptr);
        // A scroll bar whose maximum is 0 has nothing to scroll, so the whole chart fits in the
        // visible area.
        EXPECT_EQ(defile->horizontalScrollBar()->maximum(), 0) << code << ": the chart is cut across";
        EXPECT_EQ(defile->verticalScrollBar()->maximum(), 0) << code << ": the chart is cut below";
        const auto* image = form.findChild<QLabel*>("IMAGE1");
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->pixmap().isNull());
        const std::optional<WindowDescription> d = loadWindowDescription(descriptions, code);
        ASSERT_TRUE(d);
        for (const WindowField& f : d->fields) {
            if (f.kind != "label")
                continue;
            const auto* l = form.findChild<QLabel*>(QString::fromStdString(f.name));
            ASSERT_NE(l, nullptr) << f.name;
            EXPECT_TRUE(l->isVisible()) << f.name;
            // The label's rectangle is translated into the window's coordinates, as its own
            // position is relative to its parent.
            const QRect dans(l->mapTo(&form, QPoint(0, 0)), l->size());
            EXPECT_TRUE(form.rect().contains(dans)) << f.name << " " << texteCadre(dans);
            ASSERT_TRUE(f.color) << f.name;
            // Windows colour values keep red in the low byte, then green, then blue. 11705438 is
            // 0xB29C5E, so red 0x5E, green 0x9C, blue 0xB2, which Qt names "#5e9cb2".
            const QColor couleur(static_cast<int>(*f.color & 0xFF), static_cast<int>((*f.color >> 8) & 0xFF),
                                 static_cast<int>((*f.color >> 16) & 0xFF));
            // The colour is looked for in the label's own text, so it has to be written there as
            // markup. The "__" that the scripted windows show in a legend must not be left on the
            // screen.
            EXPECT_TRUE(l->text().contains(couleur.name())) << f.name << ": " << l->text().toStdString();
            EXPECT_FALSE(l->text().contains("__")) << f.name;
        }
    });
    AfficheGrapheIFC();
    AfficheGrapheSolutionsIFC();
    EXPECT_EQ(vues, (std::vector<std::string>{"IFC_GRA1_IFC", "IFC_GRA2_IFC"}));
    // Removes the runtime while the variables its hook refers to still exist.
    installWindowRuntime(nullptr);
    EXPECT_TRUE(boites.empty()) << boites.front();

    // The years as the grapher read them.
    Lignes commandes;
    std::string erreur;
    // The financing chart was drawn last, so the command file still holds its commands. It is read
    // directly, since the real program keeps no journal.
    ASSERT_TRUE(LitCommandesGrapheur(readBytes(FichierCommandesGrapheur()), commandes, erreur)) << erreur;
    Tgraphe lecteur;
    ASSERT_FALSE(lecteur.ConstruitGraphe(commandes).vide());
    const auto& annees = lecteur.graphique().series[0].points;
    // Asserted rather than expected, so that front() and annees[1] below are sure to exist.
    ASSERT_GE(annees.size(), 19u);
    EXPECT_EQ(annees.front().etiquette, "25");
    EXPECT_EQ(annees[1].etiquette, "26");
}

// Each legend of the chart windows takes the colour of its series in the
// chart, in the same order.
TEST_F(GraphesIFCTest, TheChartWindowsLegendsTakeTheirSeriesColours)
{
    entree("1", 2026, 1000);
    EcheancierIFC();
    ASSERT_TRUE(CalculeSolutionsIFC());
    const fs::path descriptions = fs::path(IFC_SOURCE_DIR) / "resources" / "windows";
    struct Cas {
        const char* fenetre;
        std::function<void()> trace;
    };
    // Mode "0" draws the chart as the windows do, without opening one; the legends are read from
    // the window's description instead.
    const Cas cas[] = {{"IFC_GRA1_IFC", [] { GenereGrapheIFC("0"); }},
                       {"IFC_GRA2_IFC", [] { GenereGrapheSolutionsIFC("0"); }}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fenetre);
        c.trace();
        const std::optional<WindowDescription> d = loadWindowDescription(descriptions, c.fenetre);
        ASSERT_TRUE(d);
        std::vector<uint32_t> legendes;
        for (const WindowField& f : d->fields)
            if (f.kind == "label" && f.color)
                legendes.push_back(*f.color);
        // Compares number, values and order at once, so a missing legend or two swapped colours
        // fail alike. descripteur() also empties the journal for the next window.
        EXPECT_EQ(legendes, couleursDuGraphe(descripteur()));
    }
}

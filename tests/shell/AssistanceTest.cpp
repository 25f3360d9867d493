#include "shell/Assistance.h"

#include "platform/process/NativePath.h"
#include "shell/MenusSecondaires.h"
#include "support/ServeurX.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/MessageBox.h"
#include "platform/text/Encodage.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTextBrowser>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class Assistance : public ::testing::Test {
protected:
    TempDir racine;
    fs::path prog = racine.path() / "PROG";
    std::unique_ptr<CurrentFolderGuard> dossier;

    void SetUp() override
    {
        resetDossierContext();
        CodeLogiciel = "IFC";
        fs::create_directories(prog);
        fs::create_directories(racine.path() / "FIC01");
        dossier = std::make_unique<CurrentFolderGuard>(prog);
        CheminParamDTA = "..\\FIC01\\PARAM.DTA";
        HandleAssistance = 0;
        AssistancePositionnee = false;
    }
    void TearDown() override
    {
        dossier.reset();
        resetDossierContext();
    }

    // The main menu in the window runtime of the desktop, every box answered
    // Ok.
    static InteractiveRuntime& ouvreMenu()
    {
        setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
        auto runtime = std::make_unique<InteractiveRuntime>(fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
        InteractiveRuntime& ir = *runtime;
        installWindowRuntime(std::move(runtime));
        ModuleWinDevDemarre = false;
        ExecuteWinDev("OUVRE,MENUPI");
        return ir;
    }

    // Written in Windows-1252, as the data files of installations are.
    void donnees(const std::string& texte)
    {
        std::ofstream(prog / "AIDE_IFC.DAT", std::ios::binary) << Utf8VersCp1252(texte);
    }

    std::vector<std::string> page()
    {
        std::ifstream in(prog / "AIDE_IFC.Html", std::ios::binary);
        std::vector<std::string> lignes;
        std::string ligne;
        while (std::getline(in, ligne)) {
            if (!ligne.empty() && ligne.back() == '\r')
                ligne.pop_back();
            lignes.push_back(Cp1252VersUtf8(ligne));
        }
        return lignes;
    }

    // The section blocks: from the first form line to the last line before "</body></html>".
    std::vector<std::string> blocs()
    {
        const std::vector<std::string> lignes = page();
        auto debut = lignes.begin();
        while (debut != lignes.end() && debut->rfind("<form ", 0) != 0)
            ++debut;
        return {debut, lignes.end() - 1};
    }
};

std::vector<std::string> blocAttendu(const std::string& n, const std::string& titre, const std::string& texte)
{
    return {
        "<form id=\"form" + n + "\" name=\"form" + n + "\" method=\"post\" action=\"\"> ",
        "  <label>",
        "  <label>",
        "  <input type=\"image\" name=\"imageField\" src=\"Punaise1.jpg\" />",
        "  </label>",
        "  <input type=\"checkbox\" name=\"checkbox\" value=\"checkbox\" onClick=\"ChangeMessage('" + texte
            + "','ejs_texte" + n + "','')\" />",
        "  <A href=# onMouseOver=\"ChangeMessage('" + texte + "','ejs_texte" + n
            + "', '')\"  onMouseOut=\"ChangeMessage('','ejs_texte" + n + "','form" + n
            + "')\"><span class=\"Style2\">" + titre + "</span></A>",
        "<DIV ID=ejs_texte" + n + " class=\"Style1\"></DIV>",
        "</label>",
        "</form>",
    };
}

} // namespace

TEST_F(Assistance, BuildsOneBlockPerSection)
{
    donnees("TITRE=Société\r\nTEXTE=première \r\nsuite\r\nTITRE=B\r\nTEXTE=b\r\nFIN=\r\n");
    GenereAideHtml();

    const std::vector<std::string> lignes = page();
    ASSERT_FALSE(lignes.empty());
    EXPECT_EQ(lignes.front(), "<!--DATECREATIONVEK:" + DateFichierAide((prog / "AIDE_IFC.DAT").string()) + "-->");
    EXPECT_EQ(lignes.back(), "</body></html>");
    EXPECT_NE(std::find(lignes.begin(), lignes.end(),
                        "<p align=\"center\"><img src=\"..\\IMAGES\\TitreAide.jpg\" width=\"250\" height=\"60\" /></P>"),
              lignes.end());
    std::vector<std::string> attendu = blocAttendu("1", "Société", "première suite");
    const std::vector<std::string> second = blocAttendu("2", "B", "b");
    attendu.insert(attendu.end(), second.begin(), second.end());
    EXPECT_EQ(blocs(), attendu);
}

TEST_F(Assistance, TakesThePublishersLinkColourAndPicture)
{
    CodeDistributeur = "MAISONLESTRANGE";
    donnees("TITRE=A\r\nTEXTE=a\r\nFIN=\r\n");
    GenereAideHtml();
    std::ifstream in(prog / "AIDE_IFCMAISONLESTRANGE.Html");
    std::stringstream tout;
    tout << in.rdbuf();
    EXPECT_NE(tout.str().find("color: #144736;"), std::string::npos);
    EXPECT_NE(tout.str().find("<p align=\"center\"><img src=\"..\\IMAGES\\TitreAideML.jpg\" width=\"250\" height=\"60\" /></P>"),
              std::string::npos);
}

TEST_F(Assistance, KeepsTextsOfTheDataFileInert)
{
    donnees("TITRE=<b>gras</b> & co\r\nTEXTE=<script>x()</script> l'aide \"citée\" \\ fin\r\nFIN=\r\n");
    GenereAideHtml();
    // In the page: HTML-escaped, then a string literal, then an attribute value.
    const std::string texte = "&amp;lt;script&amp;gt;x()&amp;lt;/script&amp;gt; l&amp;#39;aide &amp;quot;citée&amp;quot; "
                              "\\\\ fin";
    EXPECT_EQ(blocs(), blocAttendu("1", "&lt;b&gt;gras&lt;/b&gt; &amp; co", texte));
}

TEST_F(Assistance, RebuildsThePageOnlyWhenTheDataFileDateChanges)
{
    EXPECT_TRUE(PageAideAJour()); // no page yet
    donnees("TITRE=A\r\nTEXTE=a\r\nFIN=\r\n");
    GenereAideHtml();
    EXPECT_FALSE(PageAideAJour());

    const fs::path dat = prog / "AIDE_IFC.DAT";
    fs::last_write_time(dat, fs::last_write_time(dat) - std::chrono::hours(49));
    EXPECT_TRUE(PageAideAJour());
    GenereAideHtml();
    EXPECT_FALSE(PageAideAJour());

    std::ofstream(prog / "AIDE_IFC.Html", std::ios::binary) << "<html>\r\n";
    EXPECT_TRUE(PageAideAJour());
    std::ofstream(prog / "AIDE_IFC.Html", std::ios::binary) << "";
    EXPECT_TRUE(PageAideAJour());
}

TEST_F(Assistance, OpensTheWindowAndBuildsThePageOnce)
{
    GatewayRecorder recorder;
    int demandes = 0;
    recorder.runtime().responder = [&](const std::string& commande) {
        RuntimeAnswer reponse;
        if (commande == "ECRAN,RECUPERE,LEHandleFenetre")
            reponse.texte = ++demandes == 1 ? "0" : "4711";
        return reponse;
    };
    donnees("TITRE=A\r\nTEXTE=a\r\nFIN=\r\n");

    OuvreAssistance(true);
    const std::string pageAide = (prog / "AIDE_IFC.Html").string();
    EXPECT_EQ(PageAssistance, pageAide);
    EXPECT_EQ(HandleAssistance, 4711);
    EXPECT_TRUE(AssistanceOuverte());
    EXPECT_TRUE(AssistancePositionnee);
    EXPECT_EQ(recorder.log(), (std::vector<std::string>{
                                  "Execute,POSECRAN.CLIC",
                                  "ECRAN,RECUPERE,LEHandleFenetre",
                                  // A "0" could be a switch: the window project is asked.
                                  "Ex\xC3\xA9"
                                  "cute(\"EstUnInterrupteur\", \"LEHandleFenetre\")",
                                  "RECUPERE,gsEstUnInterrupteurRetour",
                                  "Execute,OUVREASSISTANCE..Clic",
                                  "ECRAN,RECUPERE,LEHandleFenetre",
                                  "AFFICHE,NomPageHTM=" + pageAide,
                                  "Execute,CHARGEHTM..Clic",
                              }));
    ASSERT_FALSE(page().empty());

    // A second opening finds the page up to date and leaves it as it is.
    std::ofstream(pageAide, std::ios::binary | std::ios::app) << "<!-- gardee -->\r\n";
    recorder.runtime().log.clear();
    OuvreAssistance(false);
    EXPECT_EQ(page().back(), "<!-- gardee -->");
    EXPECT_EQ(recorder.log().front(), "ECRAN,RECUPERE,LEHandleFenetre");
    EXPECT_EQ(recorder.log().size(), 3u);
}

TEST_F(Assistance, KeepsTheExistingPageWithoutADataFile)
{
    GatewayRecorder recorder;
    std::ofstream(prog / "AIDE_IFC.Html", std::ios::binary) << "ancienne\r\n";
    OuvreAssistance(false);
    EXPECT_EQ(page(), std::vector<std::string>{"ancienne"});
}

TEST_F(Assistance, KeepsItsOptionInTheParameterFile)
{
    EXPECT_TRUE(LitOptionAssistance());
    DesactiveAssistance();
    EXPECT_FALSE(LitOptionAssistance());
    ActiveAssistance();
    EXPECT_TRUE(LitOptionAssistance());

    std::ifstream in(racine.path() / "FIC01" / "PARAM.DTA");
    std::stringstream tout;
    tout << in.rdbuf();
    EXPECT_NE(tout.str().find("ASSISTANCEPI=OUI" + std::string(32, ',')), std::string::npos);

    std::ofstream(racine.path() / "FIC01" / "PARAM.DTA") << "[COMPOSANTS]\nASSISTANCEPI=oui,\n";
    EXPECT_TRUE(LitOptionAssistance());
    std::ofstream(racine.path() / "FIC01" / "PARAM.DTA") << "[COMPOSANTS]\nASSISTANCEPI=,,,\n";
    EXPECT_TRUE(LitOptionAssistance());
    std::ofstream(racine.path() / "FIC01" / "PARAM.DTA") << "[COMPOSANTS]\nASSISTANCEPI=Non\n";
    EXPECT_FALSE(LitOptionAssistance());
}

TEST(AssistanceSansScript, ShowsEachTitleWithItsText)
{
    const std::vector<SectionAide> sections = LitSectionsAide({"TITRE=Un", "TEXTE=a<b", "suite", "FIN="});
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].titre, "Un");
    EXPECT_EQ(sections[0].texte, "a<bsuite");
    const std::string html = HtmlAideSansScript(sections);
    EXPECT_NE(html.find(">Un</p>"), std::string::npos);
    EXPECT_NE(html.find(">a&lt;bsuite</p>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

// What the shipped help names in quotes is what the windows show (it once
// promised an agreement list line that the company card does not have).
TEST(AssistanceSansScript, TheShippedHelpQuotesOnlyWhatTheWindowsShow)
{
    std::ifstream aide(fs::path(IFC_SOURCE_DIR) / "data" / "AIDE_IFC.DAT", std::ios::binary);
    std::stringstream octets;
    octets << aide.rdbuf();
    std::string fenetres;
    for (const fs::directory_entry& f : fs::directory_iterator(fs::path(IFC_SOURCE_DIR) / "resources" / "windows")) {
        std::ifstream in(f.path(), std::ios::binary);
        std::stringstream texte;
        texte << in.rdbuf();
        fenetres += texte.str();
    }
    int citations = 0;
    for (const SectionAide& s : LitSectionsAide(LignesAide(octets.str()))) {
        for (size_t debut = s.texte.find('"'); debut != std::string::npos;) {
            const size_t fin = s.texte.find('"', debut + 1);
            ASSERT_NE(fin, std::string::npos) << s.titre;
            const std::string citation = s.texte.substr(debut + 1, fin - debut - 1);
            ++citations;
            EXPECT_NE(fenetres.find("\"" + citation + "\""), std::string::npos) << s.titre << " : « " << citation << " »";
            debut = s.texte.find('"', fin + 1);
        }
    }
    EXPECT_GT(citations, 0);
}

namespace {

std::string texteCadre(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
        + std::to_string(r.y());
}

} // namespace

// The assistant's own window opens over the main menu as the program starts
// (the menu centred): with its texts, inside the screen, and where it can be
// read: beside the main window when the screen has room for both (the main
// window moves over, narrower if need be), else above it (a transient window of it, raised again
// each time the main window waits). It hid under the main window: 159
// pixels of it at 1366 x 768, all of it at 800 x 600.
TEST_F(Assistance, TheHelpWindowCanBeReadOverTheMainWindow)
{
    const QRect ecran = ecranDuTest();
    InteractiveRuntime& ir = ouvreMenu();
    QWidget* menu = ir.currentForm();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    donnees("TITRE=Créer un dossier\r\nTEXTE=Choisissez « Nouvelle entreprise » dans le menu Fichier.\r\nFIN=\r\n");

    QWidget* aide = AfficheFenetreAssistance();
    ASSERT_NE(aide, nullptr);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const auto* texte = aide->findChild<QTextBrowser*>();
    ASSERT_NE(texte, nullptr);
    EXPECT_NE(texte->toPlainText().toStdString().find("Nouvelle entreprise"), std::string::npos);
    // Where it can be read, as it opens and once the main window waits
    // (placed again then, beside it where the main window can be narrowed
    // for it, which the buttons it shows by then decide).
    const auto lisible = [&](const char* quand, bool place) {
        SCOPED_TRACE(quand);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(aide->isVisible());
        const QRect cadreAide = aide->frameGeometry();
        // Once the window manager has framed both (their title bars known).
        ASSERT_TRUE(attendsX([&] { return menu->frameGeometry() != menu->geometry() && aide->frameGeometry() != aide->geometry(); }));
        const QRect cadreMenu = menu->frameGeometry();
        EXPECT_TRUE(ecran.contains(cadreAide)) << texteCadre(cadreAide) << " sur " << texteCadre(ecran);
        EXPECT_TRUE(ecran.contains(cadreMenu)) << texteCadre(cadreMenu) << " sur " << texteCadre(ecran);
        EXPECT_GE(aide->width(), 300);
        EXPECT_GE(menu->width(), menu->minimumSizeHint().width());
        if (place && ecran.width() >= 1024) {
            EXPECT_FALSE(cadreAide.intersects(cadreMenu)) << texteCadre(cadreAide) << " over " << texteCadre(cadreMenu);
        }
        if (cadreAide.intersects(cadreMenu)) {
            EXPECT_EQ(aide->width(), 380) << "over the main window, yet narrowed";
        }
    };
    lisible("opened", false);
    ASSERT_NE(aide->windowHandle(), nullptr);
    EXPECT_EQ(aide->windowHandle()->transientParent(), menu->windowHandle());

    // The main window's wait leaves the help shown.
    ir.setWaitHook([&](QWidget& form) {
        lisible("the main window waits", true);
        form.close(); // its close box: Escape
    });
    ExecuteWinDev("Ecran,Saisie");
    EXPECT_EQ(ReponseWinDev, "ESC");
    aide->close();
    installWindowRuntime(nullptr);
    setMessageBoxResponder(nullptr);
}

TEST(AssistanceTailles, AtTheCommonScreenSizes)
{
    for (const auto& [largeur, hauteur] : {std::pair{1366, 768}, {1280, 800}, {1024, 768}, {800, 600}}) {
        std::string sortie;
        EXPECT_TRUE(passeAEcran("Assistance.TheHelpWindowCanBeReadOverTheMainWindow", largeur, hauteur, sortie))
            << largeur << "x" << hauteur << "\n"
            << sortie;
    }
}

namespace {

QWidget* fenetreAssistant()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Assistant" && w->isVisible())
            return w;
    return nullptr;
}

// The help is above the main window: its transient window, higher in the
// window manager's stacking.
bool audessus(QWidget& aide, QWidget& menu)
{
    const std::vector<unsigned long> pile = pileX();
    const auto a = std::find(pile.begin(), pile.end(), aide.winId());
    const auto m = std::find(pile.begin(), pile.end(), menu.winId());
    return fenetreMappeeX(aide.winId()) && a != pile.end() && m != pile.end() && a > m;
}

} // namespace

// On a desktop the help lay under the main window for good after one click
// on it (a window of its own, which the window manager stacks as it likes),
// and without a window manager it could not be closed. It now stays above
// the main window at every size, closes by its own button, comes back with
// « Activer l'assistant » and goes with « Désactiver l'assistant ». Where the
// desktop had an opener for pages it went there instead, and showed nowhere
// when that failed: it shows in its own window whatever the desktop.
TEST(AssistanceBureau, TheHelpCanBeFoundAndClosedOnADesktop)
{
    IFC_REQUIRE_X_SERVER();
    for (const BureauX bureau : {BureauX::Openbox, BureauX::AvecBarreDesTaches})
        for (const std::string& echec : passeAuxTaillesCourantes("Assistance.DISABLED_InTheXServer", bureau))
            ADD_FAILURE() << echec;
}

TEST_F(Assistance, DISABLED_InTheXServer)
{
    ASSERT_TRUE(dansServeurX());
    // A desktop whose opener fails (the help went to it and showed nowhere,
    // saying nothing): the help shows in the program's own window, never
    // handed to the desktop.
    TempDir programmes;
    const fs::path appele = programmes.path() / "appele";
    ecritScript(programmes.path() / "xdg-open", "#!/bin/sh\ntouch '" + appele.string() + "'\nexit 4\n");
    const VariableTemporaire chemin("PATH", programmes.path().string() + ":" + std::getenv("PATH"));
    InteractiveRuntime& ir = ouvreMenu();
    // A failed step ends the test here too: its windows close with the runtime.
    const auto fin = qScopeGuard([] {
        installWindowRuntime(nullptr);
        setMessageBoxResponder(nullptr);
    });
    QWidget* menu = ir.currentForm();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(attendsX([&] { return fenetreMappeeX(menu->winId()); }));
    donnees("TITRE=Créer un dossier\r\nTEXTE=Choisissez « Nouvelle entreprise » dans le menu Fichier.\r\nFIN=\r\n");

    // As the main loop opens it.
    OuvreAssistance(true);
    QPointer<QWidget> aide = fenetreAssistant();
    ASSERT_NE(aide, nullptr);
    EXPECT_TRUE(attendsX([&] { return audessus(*aide, *menu); }));
    EXPECT_EQ(transientX(aide->winId()), menu->winId());
    captureX("aide");

    // A click on the main window's title bar, beside the help: the main
    // window comes forward, the help stays above it once all is calm.
    const QRect cadreMenu = cadreImmobileX(menu->winId());
    const QRect cadreAide = cadreImmobileX(aide->winId());
    ASSERT_FALSE(cadreMenu.isEmpty() || cadreAide.isEmpty()) << "the window manager did not place them";
    const int barre = (cadreMenu.top() + clientX(menu->winId()).top()) / 2;
    QPoint clic(-1, -1);
    for (int x = cadreMenu.left() + 40; x < cadreMenu.right() - 120 && clic.x() < 0; x += 10)
        if (!cadreAide.contains(x, barre))
            clic = QPoint(x, barre);
    ASSERT_GE(clic.x(), 0) << "no free point of the main window";
    ASSERT_TRUE(cliqueX(menu->winId(), clic)) << "the main window does not show at " << clic.x() << "," << clic.y();
    EXPECT_TRUE(attendsX([&] { return QApplication::activeWindow() == menu; }));
    EXPECT_TRUE(calmeX()) << "the window manager did not finish with the click";
    EXPECT_TRUE(audessus(*aide, *menu)) << "under the main window after a click on it";
    captureX("aide-clic");

    // Minimised, the help goes down with the main window it stands over
    // (it closed, and the program brought the main window back), and the
    // desktop brings both back; « Activer l'assistant » keeps it above.
    ASSERT_NO_FATAL_FAILURE(minimiseEtRevient(*aide, {menu, aide}, *aide, "aide-minimisee", nullptr));
    ASSERT_NE(aide, nullptr) << "the help closed when minimised";
    {
        std::string active = "OU8";
        MenuOutils(active);
        EXPECT_EQ(fenetreAssistant(), aide);
        EXPECT_TRUE(attendsX([&] { return audessus(*aide, *menu); }));
    }

    // Its own button closes it.
    auto* fermer = aide->findChild<QPushButton*>("FermeAssistant");
    ASSERT_NE(fermer, nullptr);
    EXPECT_TRUE(fermer->isVisible());
    const unsigned long idAide = aide->winId();
    fermer->click();
    EXPECT_TRUE(attendsX([&] { return !aide && !fenetreMappeeX(idAide); }));

    // « Activer l'assistant » brings it back, above the main window.
    std::string code = "OU8";
    MenuOutils(code);
    aide = fenetreAssistant();
    ASSERT_NE(aide, nullptr);
    EXPECT_TRUE(attendsX([&] { return audessus(*aide, *menu); }));
    captureX("aide-activee");

    // « Désactiver l'assistant » closes it.
    code = "OU9";
    MenuOutils(code);
    EXPECT_TRUE(attendsX([&] { return !aide; }));
    EXPECT_FALSE(LitOptionAssistance());
    EXPECT_FALSE(fs::exists(appele)) << "the help went to the desktop's opener";
}

// The help follows the main window as the person moves it, resizes it or
// maximises it, and never hides its entries: at 800 x 600, the main window
// resized to 690 x 420 then a form opened and closed, the help grew over
// « Fiche de l'entreprise », « Quitter » and the main window's own title
// buttons; a main window maximised was narrowed again at its next wait. At
// start the help took the keyboard from the main window, and the company
// card opened with no field to type in. A double click on the help's title
// bar maximised it over the whole main window.
TEST(AssistanceBureau, TheHelpFollowsTheMainWindowAndHidesNoneOfItsEntries)
{
    IFC_REQUIRE_X_SERVER();
    for (const BureauX bureau : {BureauX::Openbox, BureauX::AvecBarreDesTaches})
        for (const std::string& echec : passeAuxTaillesCourantes("Assistance.DISABLED_FollowsTheMainWindow", bureau))
            ADD_FAILURE() << echec;
}

namespace {

// What a person uses in `fenetre`, on the screen: its title bar and its
// visible buttons, fields, lists and tables.
std::vector<std::pair<std::string, QRect>> entreesMontrees(QWidget& fenetre)
{
    std::vector<std::pair<std::string, QRect>> entrees;
    const QRect cadre = cadreX(fenetre.winId());
    const QRect client = clientX(fenetre.winId());
    if (!cadre.isEmpty())
        entrees.emplace_back("sa barre de titre", QRect(cadre.left(), cadre.top(), cadre.width(), client.top() - cadre.top()));
    for (QWidget* w : fenetre.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&fenetre) || w->isWindow() || w->visibleRegion().isEmpty())
            continue;
        const bool entree = qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QAbstractItemView*>(w);
        if (!entree)
            continue;
        const QString nom = qobject_cast<QPushButton*>(w) ? static_cast<QPushButton*>(w)->text() : w->objectName();
        // Its place on the screen: the client's as the server has it.
        const QPoint haut = client.topLeft() + w->mapTo(&fenetre, QPoint(0, 0));
        entrees.emplace_back("« " + nom.toStdString() + " »", QRect(haut, w->size()));
    }
    return entrees;
}

// The help lies inside the screen, over none of the main window's entries.
void neCouvreRien(QWidget& aide, QWidget& menu, const std::string& quand)
{
    SCOPED_TRACE(quand);
    const auto place = [&] {
        const QRect a = cadreImmobileX(aide.winId());
        return !a.isEmpty() && !cadreImmobileX(menu.winId()).isEmpty();
    };
    ASSERT_TRUE(attendsStableX(place)) << "the window manager did not place them";
    const QRect cadreAide = cadreX(aide.winId());
    const QRect cadreMenu = cadreX(menu.winId());
    captureX("aide-" + quand);
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(ecran.contains(cadreAide)) << "the help: " << texteCadre(cadreAide);
    EXPECT_TRUE(ecran.contains(cadreMenu)) << "the main window: " << texteCadre(cadreMenu);
    for (const auto& [nom, r] : entreesMontrees(menu))
        EXPECT_FALSE(cadreAide.intersects(r)) << "the help (" << texteCadre(cadreAide) << ") hides " << nom << " ("
                                              << texteCadre(r) << ") of the main window";
}

} // namespace

TEST_F(Assistance, DISABLED_FollowsTheMainWindow)
{
    ASSERT_TRUE(dansServeurX());
    InteractiveRuntime& ir = ouvreMenu();
    QPointer<QWidget> aide;
    // A failed step ends the test here too: its windows close with the runtime.
    const auto fin = qScopeGuard([&] {
        if (aide)
            aide->close();
        installWindowRuntime(nullptr);
        setMessageBoxResponder(nullptr);
    });
    QWidget* menu = ir.currentForm();
    ASSERT_NE(menu, nullptr);
    donnees("TITRE=Créer un dossier\r\nTEXTE=Choisissez « Nouvelle entreprise » dans le menu Fichier.\r\nFIN=\r\n");
    // As the program starts: the help opens, then the main window waits.
    OuvreAssistance(true);
    aide = fenetreAssistant();
    ASSERT_NE(aide, nullptr);
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();

    const auto attend = [&](const std::function<void(QWidget&)>& pendant) {
        ir.setWaitHook([&, pendant](QWidget& form) {
            const auto ferme = qScopeGuard([&] { form.close(); }); // its close box: Escape
            pendant(form);
        });
        EXPECT_EQ(ir.execute("ECRAN,SAISIE").reponse, "ESC");
        ir.setWaitHook({});
    };
    // The keyboard in `fenetre`, for the program and the window manager.
    const auto clavierDans = [](const QWidget& fenetre) {
        const QWidget* active = QApplication::activeWindow();
        const unsigned long x = fenetreActiveX();
        return active == &fenetre && x == fenetre.winId()
            ? std::string()
            : "it is in " + nomFenetreX(x) + " for the window manager, in "
                + (active ? nomFenetreX(active->winId()) : "none") + " for the program";
    };
    // The main window maximised, across the screen.
    const auto maximisee = [&] {
        const QRect cadre = cadreX(menu->winId());
        return menu->isMaximized() && cadre.width() == ecran.width()
            ? std::string()
            : "the main window is " + texteCadre(cadre) + (menu->isMaximized() ? "" : ", not maximised") + " on "
                + texteCadre(ecran);
    };
    attend([&](QWidget&) {
        const std::string clavier = attendsEtatStableX([&] { return clavierDans(*menu); });
        EXPECT_TRUE(clavier.empty()) << "the keyboard is not in the main window: " << clavier;
        ASSERT_NO_FATAL_FAILURE(neCouvreRien(*aide, *menu, "depart"));

        // Resized and moved by the person: the help follows at once, and the
        // main window keeps the size and the place the person gave it.
        redimensionneX(menu->winId(), 690, 420);
        const std::string taille = attendsEtatStableX([&] {
            return menu->size() == QSize(690, 420) ? std::string()
                                                   : std::to_string(menu->width()) + "x" + std::to_string(menu->height());
        });
        EXPECT_TRUE(taille.empty()) << "resized to 690x420, the main window is " << taille;
        ASSERT_NO_FATAL_FAILURE(neCouvreRien(*aide, *menu, "redimensionnee"));
        const QRect avant = cadreImmobileX(menu->winId());
        deplaceX(menu->winId(), 10, ecran.top() + 60);
        const std::string place = attendsEtatStableX([&] {
            const QRect apres = cadreX(menu->winId());
            return !apres.isEmpty() && apres.topLeft() != avant.topLeft() && apres.left() <= 10
                ? std::string()
                : texteCadre(avant) + " -> " + texteCadre(apres);
        });
        EXPECT_TRUE(place.empty()) << "moved to 10, the main window went " << place;
        ASSERT_NO_FATAL_FAILURE(neCouvreRien(*aide, *menu, "deplacee"));

        // Maximised by the person (a double click on its title bar), the
        // help goes back beside the main window: it covers none of it.
        maximiseX(aide->winId());
        EXPECT_TRUE(attendsStableX([&] { return !aide->isMaximized(); })) << "the help stays maximised";
        neCouvreRien(*aide, *menu, "aide-maximisee");
    });
    if (HasFatalFailure())
        return;
    // A form opened over it and closed: its next wait leaves it as it is.
    ir.execute("OUVRE,MNUOUT_I");
    attend([](QWidget&) {});
    ir.execute("FERME");
    attend([&](QWidget&) {
        EXPECT_EQ(menu->size(), QSize(690, 420));
        ASSERT_NO_FATAL_FAILURE(neCouvreRien(*aide, *menu, "apres-forme"));
        menu->showMaximized(); // as its title bar's button asks the window manager
        const std::string etat = attendsEtatStableX(maximisee);
        EXPECT_TRUE(etat.empty()) << etat;
    });
    if (HasFatalFailure())
        return;
    // Maximised, it stays so at its next waits, the help over none of its entries.
    for (const char* quand : {"maximisee", "maximisee-encore"}) {
        attend([&](QWidget&) {
            const std::string etat = attendsEtatStableX(maximisee);
            EXPECT_TRUE(etat.empty()) << quand << ": " << etat;
            neCouvreRien(*aide, *menu, quand);
        });
        if (HasFatalFailure())
            return;
    }

    // The company card takes the keys typed as it opens in its first field.
    ir.execute("OUVRE,IFC_SAIENTR");
    QWidget* fiche = ir.currentForm();
    ASSERT_NE(fiche, menu);
    auto* nom = fiche->findChild<QLineEdit*>("NOMSOCIETE");
    ASSERT_NE(nom, nullptr);
    attend([&](QWidget& form) {
        const std::string clavier = attendsEtatStableX([&] { return clavierDans(form); });
        ASSERT_TRUE(clavier.empty()) << "the keyboard is not in the card: " << clavier;
        tapeX("DUPONT");
        const std::string tape = attendsEtatStableX([&] {
            return nom->text() == "DUPONT" ? std::string() : "« " + nom->text().toStdString() + " »";
        });
        EXPECT_TRUE(tape.empty()) << "typed « DUPONT », the card's first field shows " << tape;
        captureX("fiche");
    });
    ir.execute("FERME");
}

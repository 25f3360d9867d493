/*
 * Checks the colour theme of printed documents, from the settings file to the RTF colour table and
 * the chart colour lists, and the dialog that edits it. The theme and its tables are global: a
 * test resets them, loads them in start-up order for a distributor and a style, then compares the
 * entries as text or number. The dialog is exercised first through its model, with hooks in place
 * of message boxes, then through the widget. Its edits change the theme at once but reach the
 * settings file only on validation.
 */
#include "platform/ini/IniFile.h"
#include "platform/process/NativePath.h"
#include "print/ColorChoiceModel.h"
#include "print/SysVek.h"
#include "print/TChxCouleur.h"
#include "print/TEncartaButton.h"
#include "print/ThemeCouleur.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "support/TestSupport.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Calls the button's handler directly, without a mouse event. If the button is missing, the
// assertion leaves this helper only and the calling test goes on.
void click(QWidget& dialogue, const char* nom)
{
    auto* b = dialogue.findChild<TEncartaButton*>(nom);
    ASSERT_NE(b, nullptr);
    b->OnClick(b);
}

// Start-up order: the theme, its table, then the main and custom colours.
void demarre(const std::string& distributeur, bool style2015, const IniFile& reglages)
{
    ChargeThemeCouleurs(distributeur, reglages);
    // With the older styles the table is not rebuilt, so entries other than the main colour keep
    // their initial text.
    if (style2015)
        ConstruitTableCouleursRTF();
    ChargeCouleursImpression(distributeur, style2015, reglages);
}

// Resets the global theme on both sides of a test, so neither an earlier test nor a later one
// depends on it. The folder is declared before the settings because their path is built from it,
// members being initialised in declaration order.
class ThemeCouleurTest : public ::testing::Test {
protected:
    void SetUp() override { ReinitialiseThemeCouleurs(); }
    void TearDown() override { ReinitialiseThemeCouleurs(); }
    TempDir dir;
    IniFile reglages{dir.path() / "sys.vek"};
};

} // namespace

// Every standard colour a table row names is, in the document's colour table,
// the colour the page draws: red above all (the dismissal lines, whose note
// says they are red), in both styles and whatever the theme.
TEST_F(ThemeCouleurTest, EachStandardColourIsItsOwnInTheDocumentsTable)
{
    for (const bool style2015 : {false, true})
        for (const char* distributeur : {"", "PELTA", "MAISONLESTRANGE"}) {
            SCOPED_TRACE(std::string(distributeur) + (style2015 ? ", 2015" : ", classic"));
            ReinitialiseThemeCouleurs();
            demarre(distributeur, style2015, reglages);
            // The index is kept as text because it is written into the document; here it also has
            // to be a valid position in the table.
            const int index = std::stoi(RTF_ROUGE.Index);
            ASSERT_GE(index, 1);
            ASSERT_LE(index, 14);
            EXPECT_EQ(CouleursRTF[static_cast<size_t>(index)].DefRTF, ";\\red255\\green0\\blue0");
            // No other standard colour of a row shares its slot.
            for (size_t c = 1; c <= 14; ++c) {
                if (c != 10 && c != 5) {
                    EXPECT_NE(CouleursStandard[c].Index, RTF_ROUGE.Index) << c;
                }
            }
        }
}

TEST_F(ThemeCouleurTest, DistributorDefaultsWithoutSettings)
{
    struct Case {
        const char* distributeur;
        WindowsColor principale;
        const char* soustitres;
        const char* graph1;
    };
    // Main colours have red in the low byte: 0x0080FF is red 255, green 128, blue 0. Two of the
    // rows share it, so it is the subtitles and the first chart colour that tell them apart.
    const Case cases[] = {
        {"PELTA", 0x5700B9, ";\\red138\\green121\\blue086", "530996"},
        {"MAISONLESTRANGE", 0x0080FF, ";\\red000\\green107\\blue071", "9DEFF2"},
        {"", 0x0080FF, ";\\red083\\green002\\blue149", "530996"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distributeur);
        ReinitialiseThemeCouleurs();
        demarre(c.distributeur, true, reglages);
        EXPECT_EQ(ThemeCouleur.Couleur.Couleur, c.principale);
        EXPECT_EQ(ThemeCouleur.Nom, "RTF_COULEUR");
        EXPECT_EQ(CouleursRTF[9].DefRTF, DefinitionRTF(c.principale));
        EXPECT_EQ(CouleursRTF[11].DefRTF, DefinitionRTF(c.principale));
        EXPECT_EQ(CouleursRTF[12].DefRTF, c.soustitres);
        EXPECT_EQ(CouleursRTF[10].DefRTF, ";\\red086\\green093\\blue103");
        EXPECT_EQ(RTF_G.Index, "10");
        EXPECT_EQ(RTF_CADRE.Index, "13");
        EXPECT_EQ(ThemeCouleur.CouleursGraphiques[1], c.graph1);
    }
    ReinitialiseThemeCouleurs();
    demarre("PELTA", true, reglages);
    // The same colour written out by hand, so that DefinitionRTF is not checked only against
    // itself: 0x5700B9 splits into B9 = 185 red, 00 green and 57 = 87 blue, each padded to three
    // digits.
    EXPECT_EQ(CouleursRTF[9].DefRTF, ";\\red185\\green000\\blue087");
    // Chart colour lists: codes and series take the theme's chart colours.
    EXPECT_EQ(CouleursGraphe[0], "0");
    EXPECT_EQ(CouleursGraphe[2], "$996311"); // chart colour 11
    EXPECT_EQ(CouleursGraphe[14], "$822F45"); // chart colour 9
    EXPECT_EQ(CouleursGraphe[15], "15");
    EXPECT_EQ(CouleursSeries[8], "$595249");
    EXPECT_EQ(CouleursSeries[13], "$841B7D");
    // After entry 13 the series list comes back to the theme's first chart colour, 530996 for this
    // distributor.
    EXPECT_EQ(CouleursSeries[14], "$530996");
    EXPECT_EQ(CouleursSeries[15], "$800000");
}

TEST_F(ThemeCouleurTest, PublisherWithoutMainColourAndOlderStyles)
{
    demarre("MAISONLESTRANGE", false, reglages);
    // With no CouleurVal in the settings, the main colour and table entry 9 are separate defaults:
    // 0x404000 is green 64 and blue 64, while the entry says 128 and 64. Once the setting exists,
    // as below, both follow it.
    EXPECT_EQ(ThemeCouleur.Couleur.Couleur, 0x00404000u);
    EXPECT_EQ(CouleursRTF[9].DefRTF, ";\\red000\\green128\\blue064");
    ReinitialiseThemeCouleurs();
    reglages.ecrit("Impression", "CouleurVal", "clRed");
    demarre("MAISONLESTRANGE", false, reglages);
    EXPECT_EQ(ThemeCouleur.Couleur.Couleur, 0x0000FFu);
    EXPECT_EQ(CouleursRTF[9].DefRTF, ";\\red255\\green000\\blue000");
    EXPECT_EQ(CouleursRTF[11].DefRTF, ";\\red86\\green93\\blue103"); // table untouched
}

TEST_F(ThemeCouleurTest, MalformedColourTakesTheDefaultAndWarnsOnce)
{
    GatewayRecorder gateway;
    // Three different faults: an unknown name, a chart colour of five digits instead of six, and
    // letters that are not hexadecimal. They share a single warning, which names the first custom
    // colour.
    reglages.ecrit("Impression", "CouleurPerso2", "vertpomme");
    reglages.ecrit("Impression", "CouleurPersoGraph3", "12345");
    reglages.ecrit("Impression", "CouleurVal", "$00ZZ");
    demarre("PELTA", true, reglages);
    EXPECT_EQ(ThemeCouleur.Elements[2].Couleur.Couleur, 0x56798Au);
    EXPECT_EQ(ThemeCouleur.CouleursGraphiques[3], "A2A299");
    ASSERT_EQ(gateway.log().size(), 1u);
    EXPECT_NE(gateway.log()[0].find("CouleurPerso2"), std::string::npos);
    // Starts again without a reset in between: the settings are still unreadable, but the user has
    // already been told.
    demarre("PELTA", true, reglages);
    EXPECT_EQ(gateway.log().size(), 1u);
}

// A long unreadable value is quoted by its beginning: the error line keeps
// 255 characters and the message's end says what is done.
TEST_F(ThemeCouleurTest, ALongMalformedColourIsQuotedShortSoTheWarningEndsWhole)
{
    GatewayRecorder gateway;
    reglages.ecrit("Impression", "CouleurPerso2", std::string(300, 'x'));
    demarre("PELTA", true, reglages);
    ASSERT_EQ(gateway.log().size(), 1u);
    EXPECT_EQ(gateway.log()[0], "ERREUR,Couleur illisible dans sys.vek (section Impression, clé CouleurPerso2 : '" + std::string(40, 'x') + "…') : la couleur par défaut est utilisée.");
}

TEST_F(ThemeCouleurTest, DialogEditsElementsAndWritesColourTexts)
{
    // Passed by reference and changed by the dialog; it starts at false so that the change to true
    // can be seen.
    bool style2015 = false;
    std::vector<std::string> messages;
    int questions = 0;
    bool reponse = false;
    ColorChoiceModel::Hooks hooks{[&](const std::string& m) { messages.push_back(m); },
                                  [&](const std::string&) {
                                      ++questions;
                                      return reponse;
                                  }};
    ColorChoiceModel dlg(style2015, "", "PELTA", reglages, hooks);
    dlg.ouvre();
    EXPECT_TRUE(style2015); // key absent: the 2015 styles
    // Choices in the list count from 0 while theme elements count from 1: choice 1 is element 2,
    // whose default is the colour previewed here, and choice 0 further down edits element 1.
    // Presets count from 0 too, so preset 3 is Panel4.
    EXPECT_EQ(dlg.elementChoisi(), 1);
    EXPECT_EQ(dlg.apercu(), 0x56798Au);
    EXPECT_EQ(dlg.preset(2), 0x5700B9u); // Panel3 shows the distributor's lines colour
    EXPECT_TRUE(dlg.quitte());

    dlg.choisitElement(6); // "Élément 3 du graphique"
    dlg.cliquePreset(3); // Panel4
    EXPECT_EQ(ThemeCouleur.CouleursGraphiques[3], "1717FF");
    dlg.choisitElement(0); // "Textes"
    dlg.cliquePreset(4); // Panel5
    EXPECT_EQ(ThemeCouleur.Elements[1].Couleur.Couleur, 2872831u);
    EXPECT_TRUE(messages.empty());

    // Leaving asks only once something has changed, hence one question in total although quitte
    // was called twice. The hook answers false, which keeps the dialog open.
    EXPECT_FALSE(dlg.quitte());
    EXPECT_EQ(questions, 1);
    dlg.valide();
    EXPECT_EQ(reglages.lit("Impression", "Modifie"), "OUI");
    // One colour in three forms: 2872831 is 0x2BD5FF, written with a $ and eight digits in the
    // settings, and red 255, green 213, blue 43 in the table. Chart colours are written without
    // the $.
    EXPECT_EQ(reglages.lit("Impression", "CouleurPerso1"), "$002BD5FF");
    EXPECT_EQ(reglages.lit("Impression", "CouleurPersoGraph3"), "1717FF");
    // This element was not edited: validating writes its default as well.
    EXPECT_EQ(reglages.lit("Impression", "CouleurPerso3"), "$005700B9");
    EXPECT_EQ(CouleursRTF[10].DefRTF, ";\\red255\\green213\\blue043");

    // What was written reads back as the same theme.
    ReinitialiseThemeCouleurs();
    demarre("PELTA", true, reglages);
    EXPECT_EQ(ThemeCouleur.Elements[1].Couleur.Couleur, 2872831u);
    EXPECT_EQ(ThemeCouleur.CouleursGraphiques[3], "1717FF");
    EXPECT_EQ(CouleursRTF[10].DefRTF, ";\\red255\\green213\\blue043");
}

TEST_F(ThemeCouleurTest, DialogWithOlderStylesEditsTheMainColour)
{
    // Starts at true, the opposite of the last test, since the style text "2" has to bring it to
    // false.
    bool style2015 = true;
    ColorChoiceModel dlg(style2015, "2", "PELTA", reglages, {});
    dlg.ouvre();
    EXPECT_FALSE(style2015);
    EXPECT_EQ(dlg.elementChoisi(), -1);
    EXPECT_EQ(dlg.apercu(), 0x0066FFu);
    dlg.cliquePreset(1);
    EXPECT_FALSE(dlg.quitte()); // no question hook: stays open
    dlg.valide();
    // With these styles there is no element to choose, so a preset changes the main colour itself:
    // 0x349D31 gives red 49, green 157, blue 52. The custom element keys must stay out of the
    // settings.
    EXPECT_EQ(reglages.lit("Impression", "CouleurVal"), "$00349D31");
    EXPECT_FALSE(reglages.cleExiste("Impression", "CouleurPerso1"));
    EXPECT_EQ(CouleursRTF[9].DefRTF, ";\\red049\\green157\\blue052");

    // A colour from the chooser becomes the main colour; custom colours kept
    // in the current folder, which is not the process's working directory.
    const CurrentFolderGuard courant(dir.path());
    std::array<WindowsColor, 16> perso{};
    perso.fill(0xFFFFFF);
    perso[0] = 0x123456;
    dlg.couleurChoisie(0x00AA00, perso);
    EXPECT_EQ(dlg.couleursPersonnalisees(), perso);
    EXPECT_EQ(LitCouleursPerso(dir.path() / "CouleursPersoImp.dat"), perso);
    EXPECT_EQ(ThemeCouleur.Couleur.Couleur, 0x00AA00u);
    EXPECT_EQ(ThemeCouleur.CouleurPerso, 0x00AA00u);
}

TEST_F(ThemeCouleurTest, DialogWidgetDrivesTheModel)
{
    bool style2015 = false;
    int questions = 0;
    TChxCouleur dlg(style2015, "1", "PELTA", reglages, nullptr,
                    {[](const std::string&) {}, [&](const std::string&) {
             ++questions;
             return true; }});
    EXPECT_TRUE(style2015);
    dlg.findChild<QToolButton*>("Panel4")->click();
    EXPECT_TRUE(dlg.modele().modifie());
    click(dlg, "BT1");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Element 2 is selected on opening, so a click on a panel with no other choice made lands in
    // CouleurPerso2. Validating asks nothing, even after a change.
    EXPECT_EQ(reglages.lit("Impression", "CouleurPerso2"), "$001717FF");
    EXPECT_EQ(questions, 0);
}

TEST_F(ThemeCouleurTest, ProgramSettingsAndMessageBox)
{
    // The program's globals are kept here and put back at the end, because the loading functions
    // called without arguments take the distributor and the style from them.
    const std::string distributeur = CodeDistributeur;
    const bool style = StyleImpression2015;
    FixeDossierProgramme(dir.path());
    CodeDistributeur = "PELTA";
    StyleImpression2015 = true;
    ChargeThemeCouleurs();
    ConstruitTableCouleursRTF();
    ChargeCouleursImpression();
    EXPECT_EQ(CouleursRTF[9].DefRTF, ";\\red185\\green000\\blue087");

    // "Quitter" after a change asks through the message box: "Non" keeps the dialog.
    std::vector<std::string> questions;
    // Stands in for the user and answers 2, which is "Non". It refers to the local list of
    // questions, so it has to be removed before the test returns.
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        questions.push_back(message);
        return 2;
    });
    {
        // The dialog lives in its own block because it holds a reference to the global style,
        // which is restored only after the dialog is gone. It is shown first, as the check that it
        // stayed open relies on its visibility.
        TChxCouleur dlg(StyleImpression2015, "1", CodeDistributeur, reglages);
        dlg.show();
        dlg.findChild<QToolButton*>("Panel2")->click();
        click(dlg, "BT2");
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "Êtes-vous sûr de ne pas vouloir effectuer de changement ?");
    }
    setMessageBoxResponder({});
    FixeDossierProgramme({});
    CodeDistributeur = distributeur;
    StyleImpression2015 = style;
}

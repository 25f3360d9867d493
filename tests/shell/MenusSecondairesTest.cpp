/*
 * Tests the staff, simulation and tool menus, the duplicate check on company names and numbers,
 * and the choice of the logo. Some tests answer the menus' commands from a lambda and check the
 * log; others play a script of expected windows and answers and then check that it finishes
 * without an exception. The menus also work on globals, such as the open company, the last choices
 * and the flags that say whether a list or the pop-up loop is closed, so each test sets the ones
 * it depends on before the call.
 */
#include "shell/MenusSecondaires.h"

#include "services/dossier/SocietesTestSupport.h"
#include "platform/ini/IniFile.h"
#include "platform/process/NativePath.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/PileFenetres.h"
#include "services/tables/Champs.h"
#include "shell/MenuPrincipal.h"
#include "support/TestSupport.h"

#include <QImage>

TEST_F(Societes, DuplicateNamesAndNumbersAreTold)
{
    societe("01", "000001", "DUPONT SA", "44306184100047");
    societe("01", "000002", "MARTIN", "");
    struct Cas {
        const char* nom;
        const char* siret;
        bool doublon;
        std::string message;
    };
    // The name matches whatever its case or trailing space, and the number whatever its leading
    // space; the message quotes them trimmed. When both match, a single message carries both
    // lines, the number first.
    const Cas cas[] = {
        {"Dupont sa ", "", true, "ERREUR,La raison sociale Dupont sa existe déjà."},
        {"AUTRE", " 44306184100047", true,
         "ERREUR,Le SIRET 44306184100047 existe déjà pour la société DUPONT SA.\n"},
        {"DUPONT SA", "44306184100047", true,
         "ERREUR,Le SIRET 44306184100047 existe déjà pour la société DUPONT SA.\nLa raison sociale DUPONT SA existe déjà."},
        {"AUTRE", "", false, ""}, // an empty number is no duplicate
        {"AUTRE", "12345", false, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        GatewayRecorder gateway;
        // A marker in the shared buffer: the check has to look through the companies and still
        // leave the caller's record as it was.
        SOCIETE.setText(societe::NOMSOCIETE, "tampon");
        EXPECT_EQ(VerifieDoublon(c.nom, c.siret, true), c.doublon);
        EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "tampon");
        EXPECT_EQ(gateway.log(), c.doublon ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        gateway.runtime().log.clear();
        // The last argument only decides whether the message is shown; the result has to be the
        // same without it.
        EXPECT_EQ(VerifieDoublon(c.nom, c.siret, false), c.doublon);
        EXPECT_TRUE(gateway.log().empty());
    }
}

TEST_F(Societes, SubMenusNeedAnOpenCompany)
{
    // The whole log must equal these two commands, so a refused code may not open a window first.
    const std::vector<std::string> refus = {"Erreur,Vous n'avez pas sélectionné d'entreprise !",
                                            "Execute,Voirfen.CLIC"};
    for (const char* code : {"HO1", "HOM", "S13", "S22", "OU1"}) {
        SCOPED_TRACE(code);
        GatewayRecorder gateway;
        std::string c = code;
        // The first letter chooses the menu function, H for the staff, S for the simulations, and
        // the tools otherwise.
        if (code[0] == 'H')
            MenuHommes(c);
        else if (code[0] == 'S')
            MenuSimulations(c);
        else
            MenuOutils(c);
        EXPECT_EQ(gateway.log(), refus);
    }
}

TEST_F(Societes, StaffCodesChooseTheirWork)
{
    CodeSocieteCourante = "01000001";
    std::vector<std::string> travaux;
    GatewayRecorder gateway;
    // Notes the globals at the moment the list is opened, because the next code overwrites them.
    // Answering ESC to everything closes each window at once.
    gateway.runtime().responder = [&](const std::string& commande) {
        // The staff list is opened on its choice and category.
        if (commande == "Ouvre,LSTSAL_IFC")
            travaux.push_back(ChoixCourant + "/" + CategorieCourante);
        if (commande == "OUVRE,PYRAMIDE_IFC")
            travaux.push_back("pyramide");
        RuntimeAnswer a;
        a.reponse = "ESC";
        return a;
    };
    for (const char* code : {"HO3", "HOM", "HO1", "HO5", "HO2", "HO4"}) {
        std::string c = code;
        MenuHommes(c);
    }
    // Six codes give five entries, since only the staff list and the pyramid are noted. HOM
    // carries no number and repeats the choice made just before it, hence H36/2 twice.
    EXPECT_EQ(travaux, (std::vector<std::string>{"H36/2", "H36/2", "pyramide", "HC/1", "HNC/3"}));
    EXPECT_EQ(ChoixHommes, 4);
}

TEST_F(Societes, SimulationChoicesEndTheirLoop)
{
    // The works that repeat while their list stays open run from a started
    // program (tests/app/SessionTest.cpp), which sets the stack's flags.
    bool& fermee = ListeFenetreFermee;
    PileFermee = false;

    GatewayRecorder gateway;
    // Escape everywhere: the articles 36 rates leave at their first question.
    gateway.runtime().responder = [](const std::string&) {
        RuntimeAnswer a;
        a.reponse = "ESC";
        return a;
    };
    CodeSocieteCourante = "01000001";
    std::string code = "S22";
    MenuSimulations(code);
    EXPECT_NE(std::find(gateway.log().begin(), gateway.log().end(), "Ouvre,EXTAGIRC"), gateway.log().end());
    // S22 leaves its first digit as the choice and its second as the category.
    EXPECT_EQ(ChoixSimulation, 2);
    EXPECT_EQ(CategorieCourante, "2");

    // A choice that names no work returns at once, whatever the list window says.
    fermee = false;
    for (const char* menu : {"S03", "S07", "S99", "SXY"}) {
        // The three flags are raised before each call, so finding them lowered shows that the menu
        // did it, even for a code that names no work.
        TauxCadresSignales = TauxArticle36Signales = TauxNonCadresSignales = true;
        code = menu;
        MenuSimulations(code);
        // Each missing-rate warning may show again.
        EXPECT_FALSE(TauxCadresSignales || TauxArticle36Signales || TauxNonCadresSignales);
    }

    // From the list window: Escape does nothing further, a choice runs its work.
    code = "SIM";
    MenuSimulations(code);
    // Escape in the list leaves no choice, which replaces the 2 or other value kept from the codes
    // above.
    EXPECT_EQ(ChoixSimulation, 0);
    EXPECT_NE(std::find(gateway.log().begin(), gateway.log().end(), "Ouvre,MNUSIM_I"), gateway.log().end());
}

TEST_F(Societes, TheSimulationAndToolListsCloseOnEscapeAndOnAChoice)
{
    CodeSocieteCourante = "01000001";
    for (const char* reponse : {"ESC", "TF0"}) {
        // Two answers and two menus make four runs: each list must close both when it is left and
        // when a choice is made.
        for (const auto& [menu, fenetre] : {std::pair{"SIM", "MNUSIM_I"}, std::pair{"OUT", "MNUOUT_I"}}) {
            SCOPED_TRACE(std::string(menu) + " " + reponse);
            // The main menu's next wait is on the main menu, not on the list.
            ScriptedRuntime& r = script(std::string("expect window ") + fenetre + "\nanswer " + reponse
                                        + "\nexpect window MENUPI\nanswer ESC\n");
            // The main menu is opened first so that there is a window beneath the list. If the
            // list stayed open, the entry wait below would fall on it and the script's second
            // expected window would not match.
            ExecuteWinDev("Ouvre,MENUPI");
            std::string code = menu;
            if (code == "SIM")
                MenuSimulations(code);
            else
                MenuOutils(code);
            ExecuteWinDev("Ecran,Saisie");
            EXPECT_NO_THROW(r.finish());
            EXPECT_EQ(ReponseWinDev, "ESC");
        }
    }
}

// The agreements' post of the simulation list opens the agreement screens
// (their session: tests/ifc/ConventionsIFCTest.cpp).
TEST_F(Societes, TheAgreementsPostOpensTheAgreementList)
{
    societe("01", "000001", "DUPONT SA", "");
    CodeSocieteCourante = "01000001";
    // With the list marked as closed, a work that repeats while its list is open does not start
    // again.
    ListeFenetreFermee = true;
    PileFermee = false;
    ScriptedRuntime& r = installeScript("expect window MNUSIM_I\n"
                                        "select Poste=~Conventions collectives\n"
                                        "answer TF0\n"
                                        "expect window LSTCCN2_IFC\n"
                                        "answer ESC\n",
                                        dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    std::string menu = "SIM";
    MenuSimulations(menu);
    // Nothing pending means that the agreement list was reached and its Escape used, as that is
    // the script's last answer.
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
}

TEST_F(Societes, ThePopUpLoopEndsOnItsEndCodeOrEscape)
{
    CodeSocieteCourante = "01000001";
    bool& pile = PileFermee;
    // The flag is raised before each of the three runs and must be down afterwards, which shows
    // that the loop itself lowered it on its way out.
    pile = true;
    ListeFenetreFermee = true;
    // Item 5 first shows the turnover window, closed on Escape; "001" opens
    // the employee entry.
    ScriptedRuntime& r = script("answer ESC\nanswer 001\nexpect window IFC_SALARIE_IFC\nanswer ESC\n");
    std::string code = "S05";
    MenuSimulations(code);
    EXPECT_NO_THROW(r.finish());
    EXPECT_FALSE(pile);

    pile = true;
    // 999 is the end code and closes the loop without opening a window; Escape, tried next, must
    // do the same.
    script("answer 999\n");
    MenuSurgir();
    EXPECT_FALSE(pile);

    pile = true;
    script("answer ESC\n");
    MenuSurgir();
    EXPECT_FALSE(pile);
}

TEST_F(Societes, TheLogoIsChosenKeptOrRemoved)
{
    setInstallationRoot(dir.path());
    std::filesystem::create_directories(dir.path() / "FIC01");
    const std::filesystem::path parametres = dir.path() / "FIC01" / "PARAM.DTA";
    std::ofstream(parametres) << "[COMPOSANTS]\r\nIMAGE2=/images/ancien.jpg,,,,,,,,,,,,,,,,,,,,,,,\r\n";
    // The stored value is the path followed by 23 commas. They must survive every change, so a
    // removed logo leaves the commas alone.
    const std::string virgules(23, ',');
    // A picture that reads, one too large to print, one whose header lies
    // about its size, one that is no picture.
    const std::filesystem::path nouveau = dir.path() / "nouveau.bmp";
    const std::filesystem::path grand = dir.path() / "grand.png";
    const std::filesystem::path menteur = dir.path() / "menteur.bmp";
    const std::filesystem::path texte = dir.path() / "texte.jpg";
    QImage petite(64, 32, QImage::Format_RGB32);
    petite.fill(Qt::green);
    ASSERT_TRUE(petite.save(QString::fromStdString(nouveau.string())));
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::white);
    ASSERT_TRUE(photo.save(QString::fromStdString(grand.string())));
    // The first 70 bytes keep a genuine header, so the file is still recognised as a bitmap and
    // only its announced size is false.
    std::string bmp = readBytes(nouveau).substr(0, 70);
    // 3000 x 1000 pixels announced in 70 bytes.
    const char annonce[] = {'\xB8', '\x0B', 0, 0, '\xE8', '\x03', 0, 0};
    // A bitmap stores its width at byte 18 and its height at byte 22, four bytes each, lowest
    // first: B8 0B is 0x0BB8, or 3000, and E8 03 is 0x03E8, or 1000. The length 8 is passed
    // because the bytes include zeros, which would end a plain string.
    bmp.replace(18, 8, annonce, 8);
    writeBytes(menteur, bmp);
    // A JPEG of a few hundred bytes announcing 2000 x 2000 pixels: under the
    // bound of packed formats, over what Huffman-coded blocks can hold.
    const std::filesystem::path jpegMenteur = dir.path() / "menteur.jpg";
    ASSERT_TRUE(petite.save(QString::fromStdString(jpegMenteur.string()), "JPG", 75));
    std::string jpeg = readBytes(jpegMenteur);
    // FF C0 opens the frame header. Two bytes of length and one of precision follow, so the height
    // and width start 5 bytes after the marker, highest byte first: 07 D0 is 2000.
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    jpeg.replace(sof + 5, 4, std::string("\x07\xD0\x07\xD0", 4));
    writeBytes(jpegMenteur, jpeg);
    // The patch replaces four bytes with four, so the size quoted in the refusal is that of the
    // file on disk.
    const std::string jpegRefus = "plus que son fichier de " + std::to_string(jpeg.size()) + " octets";
    writeBytes(texte, "pas une image");
    struct Cas {
        const char* nom;
        // An empty path stands for a cancelled choice; oui then answers the question about keeping
        // the present picture, 1 to keep it and 0 to remove it.
        std::string choisi;
        int oui;
        std::string attendu;
        std::string question;
        std::string refus = {};
        std::string info = {};
    };
    // The order matters, as the cases share one parameter file. The picture stored by the second
    // case must remain through the five refusals, until "cancel, remove" empties it, and "none
    // stored" depends on that removal.
    const Cas cas[] = {
        {"cancel, keep", "", 1, "/images/ancien.jpg" + virgules, "ancien.jpg"},
        {"new picture", nouveau.string(), 0, nouveau.string() + virgules, ""},
        {"too large", grand.string(), 0, nouveau.string() + virgules, "", "l'image fait 4000 × 3000 pixels"},
        {"lying header", menteur.string(), 0, nouveau.string() + virgules, "", "plus que son fichier de 70 octets"},
        {"lying JPEG header", jpegMenteur.string(), 0, nouveau.string() + virgules, "", jpegRefus},
        {"no picture", texte.string(), 0, nouveau.string() + virgules, "", "son format n'est pas reconnu"},
        {"missing", (dir.path() / "absent.png").string(), 0, nouveau.string() + virgules, "", "est introuvable"},
        {"cancel, remove", "", 0, virgules, "nouveau.bmp"},
        // Nothing stored: nothing to keep, and the person is told so.
        {"cancel, none stored", "", 1, virgules, "", "", "Aucune image choisie : les impressions restent sans logo."},
        // A relative path is stored absolute, from the folder it was chosen in.
        {"relative path", std::filesystem::relative(nouveau, currentFolder()).string(), 0, nouveau.string() + virgules,
         ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        GatewayRecorder gateway;
        gateway.runtime().responder = [&](const std::string& commande) {
            RuntimeAnswer a;
            if (commande.find("ChangerLogo") != std::string::npos)
                a.texte = c.choisi;
            a.valeur = c.oui;
            return a;
        };
        std::string code = "OU2";
        MenuOutils(code);
        // The file is read again for each case, so the check bears on what was saved.
        EXPECT_EQ(IniFile(parametres).lit("COMPOSANTS", "IMAGE2"), c.attendu);
        EXPECT_EQ(gateway.log().back(), "Execute,Voirfen.CLIC");
        std::string question;
        // Extracts the picture's name from between the fixed parts of the question. Only the file
        // name is expected there: /images/ancien.jpg is asked about as ancien.jpg. No question
        // leaves the string empty.
        const std::string debut = "OuiNon,Voulez-vous conserver l'image actuelle : « ", fin = " » ?";
        for (const std::string& l : gateway.log())
            if (l.rfind(debut, 0) == 0 && l.size() >= debut.size() + fin.size()
                && l.compare(l.size() - fin.size(), fin.size(), fin) == 0)
                question = l.substr(debut.size(), l.size() - debut.size() - fin.size());
        EXPECT_EQ(question, c.question);
        // With no message expected, this looks for a bare "INFO," and must find none.
        EXPECT_EQ(std::count(gateway.log().begin(), gateway.log().end(), "INFO," + c.info), c.info.empty() ? 0 : 1);
        EXPECT_EQ(std::count(gateway.log().begin(), gateway.log().end(), "Ouvre,MNUOUT_I"), 0);
        const auto erreur = std::find_if(gateway.log().begin(), gateway.log().end(),
                                         [](const std::string& l) { return l.rfind("ERREUR,L'image ", 0) == 0; });
        if (c.refus.empty())
            EXPECT_EQ(erreur, gateway.log().end());
        else
            EXPECT_TRUE(erreur != gateway.log().end() && erreur->find(c.refus) != std::string::npos) << c.refus;
    }
    resetInstallationRoot();
}

TEST_F(Societes, TheMainMenuReachesTheSubMenusWithItsAnswerCode)
{
    // Any value other than 1 would do: it shows that the loop sets the choice back when it starts.
    ChoixHommes = 2;
    ScriptedRuntime& r = script("expect window MENUPI\nanswer ESC\nyes\n");
    ExecuteWinDev("Ouvre,MENUPI");
    std::string code;
    BoucleMenuPrincipal(code);
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(ChoixHommes, 1) << "the sub-menus' last choices start again at 1";

    // The code comes from the menu, not from the last answer of the sub-menu.
    societe("01", "000001", "DUPONT SA");
    CodeSocieteCourante = "01000001";
    // The first ESC closes the window opened by HO5, the second is typed in the main menu, and yes
    // confirms leaving. Had the menu taken the sub-menu's ESC as its own code, the script would
    // not be used up in this order.
    ScriptedRuntime& s = script("answer HO5\nanswer ESC\nanswer ESC\nyes\n");
    ExecuteWinDev("Ouvre,MENUPI");
    BoucleMenuPrincipal(code);
    EXPECT_NO_THROW(s.finish());
    // The choice kept after HO5 is 6, not the digit of the code.
    EXPECT_EQ(ChoixHommes, 6);
}

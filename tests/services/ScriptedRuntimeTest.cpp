/*
 * Checks that the scripted runtime behaves as a window server and as its user at once. Each
 * gateway command is logged in the form the server receives it and applied to a model of windows,
 * fields, lists and tables. Waits for entry, yes/no questions and system dialogs take their
 * answers from the script in order, and a mismatch stops the run with the line at fault. Other
 * tests cover errors in scripts and window descriptions, when the log file is written out, and
 * which typed values a field refuses. The runtime and the started flag are global, so each test
 * ends by clearing them.
 */
#include "platform/windows/MessageBox.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/ChampsFenetre.h"
#include "services/WinDev.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The literal is cut after \xA9 because a following "c" would be read as another hexadecimal digit
// of the escape. The upper-case form below is cut for the same reason.
const std::string kExecute = "ex\xC3\xA9"
                             "cute(";
const std::string kEXECUTE = "EX\xC3\xA9"
                             "CUTE(";
// A company name as imports bring them: commas, a tab, quotes, the word.
const std::string kNomSociete = "Dupont, Durand & \"Fils\"\texecute SA";

// Sets up no window itself: a test writes the descriptions it needs, and a window without one can
// still be opened. A second call to run within a test replaces the installed runtime.
class ScriptedSession : public ::testing::Test {
protected:
    ScriptedRuntime& run(const std::string& script)
    {
        return installeScript(script, dir.path(), dir.path() / "windows");
    }
    void describe(const std::string& code, const std::string& json)
    {
        ecritDescription(dir.path() / "windows", code, json);
    }
    // The message of the stop raised by one gateway command.
    std::string stopOf(const std::string& commande, int& ligne)
    {
        // The line is written only when a stop is raised, so a caller must give it a starting
        // value and check the message as well.
        try {
            ExecuteWinDev(commande);
        } catch (const WindowRuntimeStop& arret) {
            ligne = arret.ligne();
            return arret.what();
        }
        return "(no stop)";
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
    }
    TempDir dir;
};

TEST_F(ScriptedSession, LogsWhatItReceivesAndAnswersFromTheScript)
{
    // The same name is used as a typed value and as an expected one, so its commas, tab and quotes
    // must pass through the script unchanged.
    ScriptedRuntime& r = run("set NOMSOCIETE=" + kNomSociete + "\n"
                                                               "expect field NOMSOCIETE="
                             + kNomSociete + "\n"
                                             "answer TF0\n"
                                             "no\n");
    struct Step {
        std::string sent;
        std::vector<std::string> received;
        std::string texte; // TexteRetourWinDev after it
        std::string reponse; // ReponseWinDev after it
        int valeur = 0;
    };
    // Double quotes sent by the program arrive as apostrophes, while those typed through the
    // script stay as they are. The two readings of NOMSOCIETE below therefore differ, one before
    // the entry and one after.
    const std::string nomMontre = "Dupont, Durand & 'Fils'\texecute SA";
    // Opening and closing a window each log two lines, a procedure call and the command itself.
    // "Ecran,Saisie,/CR" is logged as "ECRAN,SAISIE" without its option. The answer TF0 stays in
    // ReponseWinDev until another entry replaces it, and "no" gives the question the value 0.
    const std::vector<Step> steps = {
        {"Ouvre,societe.wdw", {kEXECUTE + "\"OUVREFEN\",\"SOCIETE\")", "Ouvre,societe.wdw"}, "", ""},
        {"AFFICHE,NOMSOCIETE=" + kNomSociete, {"AFFICHE,NOMSOCIETE=" + nomMontre}, "", ""},
        {"ECRAN,RECUPERE,NOMSOCIETE", {"ECRAN,RECUPERE,NOMSOCIETE"}, nomMontre, ""},
        {"Ecran,Saisie,/CR", {"ECRAN,SAISIE"}, "", "TF0"},
        {"ECRAN,RECUPERE,NOMSOCIETE", {"ECRAN,RECUPERE,NOMSOCIETE"}, kNomSociete, "TF0"},
        {"OUINON,Enregistrer \"" + kNomSociete + "\" ?", {"OUINON,Enregistrer '" + nomMontre + "' ?"}, "", "TF0"},
        {"EXECUTE,AfficheMenu", {kExecute + "\"AfficheMenu\")"}, "", "TF0"},
        {"Ferme", {kEXECUTE + "\"FermeFen\")", "Ferme"}, "", "TF0"},
        {"HFCTX", {"HFCTX"}, "", "TF0", WindowModel::kContexteHF},
    };
    // Counts the log lines already checked, so each step is compared only with the lines it added.
    size_t vus = 0;
    for (const Step& s : steps) {
        ExecuteWinDev(s.sent);
        const std::vector<std::string> recus(r.log().begin() + static_cast<long>(vus), r.log().end());
        vus = r.log().size();
        EXPECT_EQ(recus, s.received) << s.sent;
        EXPECT_EQ(TexteRetourWinDev, s.texte) << s.sent;
        EXPECT_EQ(ReponseWinDev, s.reponse) << s.sent;
        EXPECT_EQ(ValeurRetourWinDev, s.valeur) << s.sent;
    }
    // The window was closed by "Ferme", and a null pending instruction means the script is used
    // up.
    EXPECT_TRUE(r.model().windows().empty());
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
}

TEST_F(ScriptedSession, KeepsListsAndTablesWithLiteralValues)
{
    // The columns have names, so cells can be read by column without naming the table.
    describe("LISTESOC", R"({"fields": [{"name": "LSTSOC", "kind": "table", "columns": ["NOMSOCIETE", "CODSOC"]}]})");
    // The first selection goes by contained text and the second by line number; each is played at
    // its own wait.
    run("select LSTSOC=~execute SA\n"
        "answer LIG\n"
        "select CCN=2\n"
        "answer TF0\n");
    ExecuteWinDev("OUVRE,LISTESOC");
    // The row ends with a tab after its last cell, and that does not add a row or change the cells
    // read below.
    ExecuteWinDev("TABLE,AJOUTE,LSTSOC=Martin SARL\t01000001\t");
    // In a row a tab ends the cell, so the name here holds none.
    ExecuteWinDev("TABLE,AJOUTE,LSTSOC=Dupont, Durand & \"Fils\" = execute SA\t01000002\t");
    ExecuteWinDev("Table,Occurrence,LSTSOC");
    EXPECT_EQ(ValeurRetourWinDev, 2);
    EXPECT_EQ(TexteRetourWinDev, "2");
    ExecuteWinDev("TABLE,SELECT,?,LSTSOC");
    // Adding rows selects none of them, so the answer is -1 until the script chooses one.
    EXPECT_EQ(ValeurRetourWinDev, -1);

    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "LIG");
    ExecuteWinDev("TABLE,SELECT,?,LSTSOC");
    EXPECT_EQ(ValeurRetourWinDev, 2);
    // Without a row number the cell comes from the selected row, here row 2. The next reading
    // names the row itself.
    ExecuteWinDev("Table,Recupere,CODSOC");
    EXPECT_EQ(TexteRetourWinDev, "01000002");
    ExecuteWinDev("ECRAN,RECUPERE,NOMSOCIETE,2");
    EXPECT_EQ(TexteRetourWinDev, "Dupont, Durand & 'Fils' = execute SA");
    // Everything after "=" is the value, so the comma in the name does not split the command.
    ExecuteWinDev("Table,Modifie,NOMSOCIETE,1=Martin, fr\xC3\xA8res");
    ExecuteWinDev("Table,Recupere,NOMSOCIETE,1");
    EXPECT_EQ(TexteRetourWinDev, "Martin, fr\xC3\xA8res");

    // A list: lines added with "=" or ",", selected by number or by the script.
    ExecuteWinDev("LISTE,AJOUTE,CCN=01\tM\xC3\xA9tallurgie, cadres");
    // "Liste,Ajoute" takes the line after a comma as well as after "=". Verbs and fields are
    // recognised in either case.
    ExecuteWinDev("Liste,Ajoute,CCN,02\tSyntec");
    ExecuteWinDev("Liste,Ajoute,CCN,03\tBTP");
    ExecuteWinDev("Liste,Cherche,CCN,02\tSyntec");
    EXPECT_EQ(ValeurRetourWinDev, 2);
    // A line that is not in the list gives -1, not 0, since lines are numbered from 1.
    ExecuteWinDev("Liste,Cherche,CCN,04");
    EXPECT_EQ(ValeurRetourWinDev, -1);
    ExecuteWinDev("Liste,Select,+,CCN, 1");
    ExecuteWinDev("Liste,Select,+,CCN, 3");
    ExecuteWinDev("Liste,Select,?,CCN,02");
    EXPECT_EQ(ValeurRetourWinDev, 3);
    ExecuteWinDev("Liste,Select,?,CCN,03");
    EXPECT_EQ(ValeurRetourWinDev, -1);
    ExecuteWinDev("Ecran,Saisie");
    ExecuteWinDev("LISTE,SELECT,?,CCN");
    // The script's "select CCN=2" replaces the two lines the program had selected instead of
    // adding to them.
    EXPECT_EQ(ValeurRetourWinDev, 2);
    EXPECT_EQ(TexteRetourWinDev, "02\tSyntec");
    ExecuteWinDev("Liste,Supprime,CCN,*");
    ExecuteWinDev("Liste,Occurence,CCN");
    EXPECT_EQ(ValeurRetourWinDev, 0);
}

TEST_F(ScriptedSession, AnswersTheProjectProcedures)
{
    // CADRE is a switch by its description. ACTIF is not described at all and becomes one only
    // through the script's switch instruction.
    describe("SOCIETE", R"({"fields": [{"name": "CADRE", "kind": "switch"}, {"name": "NOM", "kind": "text"}]})");
    run("switch ACTIF\n");
    ExecuteWinDev("BIBLI,disque,modranvide.wdl");
    // Loading the library gives 0 while the folder of window descriptions exists, and something
    // else once the folder is removed at the end of the test.
    EXPECT_EQ(ValeurRetourWinDev, 0);
    ExecuteWinDev("OUVRE,SOCIETE");
    struct Cas {
        std::string controle;
        std::string reponse;
    };
    // The control may be given in lower case or with an index: "cadre,2" is still the switch
    // CADRE. NOM is a text field, so the answer is NON.
    for (const Cas& c : std::vector<Cas>{{"CADRE", "OUI"}, {"cadre,2", "OUI"}, {"ACTIF", "OUI"}, {"NOM", "NON"}}) {
        ExecuteWinDev("Ex\xC3\xA9"
                      "cute(\"EstUnInterrupteur\", \""
                      + c.controle + "\")");
        // The procedure call returns nothing directly; its answer is fetched by a second command
        // that reads the variable it set.
        ExecuteWinDev("RECUPERE,gsEstUnInterrupteurRetour");
        EXPECT_EQ(TexteRetourWinDev, c.reponse) << c.controle;
    }

    std::filesystem::remove_all(dir.path() / "windows");
    ExecuteWinDev("BIBLI,disque,modranvide.wdl");
    EXPECT_NE(ValeurRetourWinDev, 0);
}

TEST_F(ScriptedSession, StopsOnAFailedExpectationNamingTheLine)
{
    ScriptedRuntime& r = run("answer TF0\n"
                             "# the name the user sees\n"
                             "expect field NOM=Durand\n"
                             "answer ESC\n");
    ExecuteWinDev("OUVRE,PERSONNE");
    ExecuteWinDev("ECRAN,SAISIE");
    ExecuteWinDev("AFFICHE,NOM=Dupont");
    int ligne = 0;
    const std::string message = stopOf("ECRAN,SAISIE", ligne);
    EXPECT_EQ(ligne, 3);
    EXPECT_NE(message.find("session.txt, ligne 3 (expect field NOM=Durand)"), std::string::npos) << message;
    EXPECT_NE(message.find("\"Dupont\""), std::string::npos) << message;
    // Failed for good: no later wait carries on.
    EXPECT_EQ(stopOf("OUINON,Quitter ?", ligne), message);
    EXPECT_THROW(r.finish(), WindowRuntimeStop);
}

TEST_F(ScriptedSession, StopsOnAnInstructionThatDoesNotFit)
{
    struct Cas {
        std::string script;
        std::string commande;
        int ligne;
        std::string extrait;
    };
    const std::vector<Cas> cas = {
        {"answer TF0\n", "OUINON,Supprimer ?", 1, "oui/non"},
        {"\n\nyes\n", "ECRAN,SAISIE", 3, "saisie dans la fen\xC3\xAAtre PERSONNE"},
        {"select LSTSAL=1\nanswer TF0\n", "ECRAN,SAISIE", 1, "pas de liste ni de table LSTSAL"},
        {"set NOM=A\nyes\n", "OUINON,Quitter ?", 1, "(set NOM=A)"},
        {"expect window SOCIETE\n", "ECRAN,SAISIE", 1, "PERSONNE"},
        {"expect message enregistr\xC3\xA9\nanswer ESC\n", "ECRAN,SAISIE", 1, "ERREUR : Code manquant"},
    };
    for (const Cas& c : cas) {
        run(c.script);
        ExecuteWinDev("OUVRE,PERSONNE");
        // This message is the one shown before the wait, which the "expect message" case compares
        // with and quotes in its stop.
        ExecuteWinDev("ERREUR,Code manquant");
        int ligne = 0;
        const std::string message = stopOf(c.commande, ligne);
        EXPECT_EQ(ligne, c.ligne) << c.script;
        EXPECT_NE(message.find(c.extrait), std::string::npos) << message;
    }
}

TEST_F(ScriptedSession, AnswersEscapeAndYesOnceTheScriptRunsOut)
{
    ScriptedRuntime& r = run("answer TF0\n"
                             "expect message enregistr\xC3\xA9\n");
    // The second entry plays the remaining expectation and then finds no answer left, so it
    // returns ESC. The question after it gets yes, which is 1.
    ExecuteWinDev("OUVRE,PERSONNE");
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "TF0");
    ExecuteWinDev("INFO,Dossier enregistr\xC3\xA9");
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "ESC");
    ExecuteWinDev("OUINON,Quitter ?");
    EXPECT_EQ(ValeurRetourWinDev, 1);
    EXPECT_NO_THROW(r.finish());

    // A program that keeps waiting is stopped rather than left looping.
    int ligne = -1;
    std::string message;
    // The limit is on answers given after the end of the script. One turn more than the limit is
    // enough to reach the stop, and the loop ends as soon as a message is caught.
    for (int i = 0; i <= ScriptedRuntime::kReponsesApresFin && message.empty(); ++i) {
        try {
            ExecuteWinDev("ECRAN,SAISIE");
        } catch (const WindowRuntimeStop& arret) {
            message = arret.what();
            ligne = arret.ligne();
        }
    }
    EXPECT_EQ(ligne, 0);
    EXPECT_NE(message.find("le script est termin\xC3\xA9"), std::string::npos) << message;
}

TEST_F(ScriptedSession, LeftOverInstructionsFailAtTheEnd)
{
    // No command is sent, so both instructions remain and the stop names the first of them.
    ScriptedRuntime& r = run("answer TF0\nexpect window X\n");
    try {
        r.finish();
        FAIL() << "no stop";
    } catch (const WindowRuntimeStop& arret) {
        EXPECT_EQ(arret.ligne(), 1);
        EXPECT_NE(std::string(arret.what()).find("non utilis\xC3\xA9"
                                                 "e"),
                  std::string::npos)
            << arret.what();
    }
}

TEST_F(ScriptedSession, FeedsTheSystemDialogsInOrder)
{
    // Each dialog takes the next instruction of its own kind, and expectations are checked on the
    // way: "expect message Export" is played when the first box asks for its answer.
    ScriptedRuntime& r = run("expect message Export\n"
                             "box 2\n"
                             "file sorties/etude.pdf\n"
                             "preview untick 3\n"
                             "preview pdf /tmp/x.pdf\n"
                             "preview close\n"
                             "box 1\n");
    EXPECT_EQ(activeScript(), &r);
    ExecuteWinDev("MESSAGE,Export en cours");
    EXPECT_EQ(r.nextBox("la question d'export"), 2);
    // The relative name is completed with the script's folder, while the absolute preview path
    // below is returned as written.
    EXPECT_EQ(r.nextFile("le fichier PDF"), dir.path() / "sorties/etude.pdf");
    const auto untick = r.nextPreview("l'aper\xC3\xA7u");
    ASSERT_TRUE(untick);
    EXPECT_EQ(untick->action, "untick");
    EXPECT_EQ(untick->page, 3);
    // A preview step keeps its script line, which lets the preview report a step it cannot carry
    // out.
    EXPECT_EQ(untick->line, 4);
    EXPECT_EQ(r.nextPreview("l'aper\xC3\xA7u")->path, "/tmp/x.pdf");
    EXPECT_EQ(r.nextPreview("l'aper\xC3\xA7u")->action, "close");
    try {
        r.nextFile("le fichier Word");
        FAIL() << "no stop";
    } catch (const WindowRuntimeStop& arret) {
        EXPECT_EQ(arret.ligne(), 7);
        EXPECT_NE(std::string(arret.what()).find("le fichier Word"), std::string::npos) << arret.what();
    }

    ScriptedRuntime& s = run("preview untick 9\n");
    const auto step = s.nextPreview("l'aper\xC3\xA7u");
    ASSERT_TRUE(step);
    // The parser accepts page 9, since only the preview knows how many pages there are. It reports
    // the mismatch itself, and the session then counts as failed, so the next box throws too.
    EXPECT_THROW(s.mismatch(step->line, "l'aper\xC3\xA7u n'a que 4 pages"), WindowRuntimeStop);
    EXPECT_THROW(s.nextBox("la question suivante"), WindowRuntimeStop);

    // A script that has run out is no error for a box: the empty optional leaves the choice to the
    // caller.
    EXPECT_EQ(run("").nextBox("une question"), std::nullopt);
}

TEST(WindowScript, RejectsUnreadableInstructionsWithTheirLine)
{
    const std::vector<std::pair<std::string, int>> cas = {
        {"answer TF0\nanwser TF0\n", 2},
        {"select LST=0\n", 1},
        {"select LST\n", 1},
        {"\nbox 5\n", 2},
        {"preview zoom\n", 1},
        {"expect title X\n", 1},
        {"yes please\n", 1},
        {"switch\n", 1},
    };
    for (const auto& [texte, ligne] : cas) {
        try {
            parseWindowScript(texte, "s.txt");
            ADD_FAILURE() << texte;
        } catch (const WindowRuntimeStop& arret) {
            EXPECT_EQ(arret.ligne(), ligne) << texte;
            EXPECT_NE(std::string(arret.what()).find("s.txt, ligne " + std::to_string(ligne)), std::string::npos);
        }
    }
    const WindowScript s = parseWindowScript("\xEF\xBB\xBFset NOM= a=b \r\n  # note\nexpect message  deux  espaces\n", "s.txt");
    ASSERT_EQ(s.instructions.size(), 2u);
    EXPECT_EQ(s.instructions[0].value, " a=b ");
    EXPECT_EQ(s.instructions[1].line, 3);
    EXPECT_EQ(s.instructions[1].value, " deux  espaces");
}

TEST(WindowDescription, ReportsAnUnreadableDescription)
{
    TempDir dir;
    // Said in French, with the place of a syntax error.
    const std::pair<std::string, std::string> cas[] = {
        {"{\"fields\": [", "erreur de syntaxe JSON ligne 1, colonne 13"},
        {"{\n  \"fields\": [\n    {\"name\": 12,}\n", "erreur de syntaxe JSON ligne 3, colonne 17"},
        {"{\"fields\": [{\"columns\": [1]}]}", "une valeur n'est pas de la forme attendue"},
    };
    for (const auto& [json, message] : cas) {
        SCOPED_TRACE(json);
        // The file is found although its name differs in case from the code asked for. Truncating
        // leaves nothing of the previous case in it.
        std::ofstream(dir.path() / "Societe.json", std::ios::trunc) << json;
        try {
            loadWindowDescription(dir.path(), "SOCIETE");
            ADD_FAILURE() << "read";
        } catch (const WindowRuntimeStop& arret) {
            EXPECT_NE(std::string(arret.what()).find("Description de fenêtre illisible " + (dir.path() / "Societe.json").string() + " : " + message),
                      std::string::npos)
                << arret.what();
        }
    }
    // A window without a description is normal and gives an empty result, not a stop. A code that
    // would lead out of the folder gives the same.
    EXPECT_EQ(loadWindowDescription(dir.path(), "AUTRE"), std::nullopt);
    EXPECT_EQ(loadWindowDescription(dir.path(), "../x"), std::nullopt);
}

} // namespace

namespace {

TEST(ModelRuntime, WritesEveryReceivedCommandToTheLog)
{
    TempDir dir;
    auto runtime = std::make_unique<ScriptedRuntime>(parseWindowScript("", dir.path() / "s.txt"), dir.path());
    // The log file has to be set before the runtime is handed over, because the pointer is moved
    // away on the next line.
    runtime->setLogFile(dir.path() / "commandes.log");
    installWindowRuntime(std::move(runtime));
    ModuleWinDevDemarre = false;
    ExecuteWinDev("Ouvre,MENUPI");
    ExecuteWinDev("AFFICHE,SAISOC=Dupont, \"Fils\"");
    ExecuteWinDev("Ecran,Saisie/CR");
    // Removing the runtime ends the log, so every line is in the file before it is read.
    installWindowRuntime(nullptr);
    ModuleWinDevDemarre = false;

    std::ifstream in(dir.path() / "commandes.log");
    std::vector<std::string> lignes;
    for (std::string l; std::getline(in, l);)
        lignes.push_back(l);
    // The file holds the commands as received: opening gives two lines, double quotes have become
    // apostrophes, and "/CR" is gone even without a comma before it.
    EXPECT_EQ(lignes, (std::vector<std::string>{"EX\xC3\xA9"
                                                "CUTE(\"OUVREFEN\",\"MENUPI\")",
                                                "Ouvre,MENUPI", "AFFICHE,SAISOC=Dupont, 'Fils'", "ECRAN,SAISIE"}));
}

std::vector<std::string> lignesDe(const std::filesystem::path& fichier)
{
    // A file that cannot be opened gives an empty vector, so a log that was never written shows up
    // as a difference.
    std::ifstream in(fichier);
    std::vector<std::string> lignes;
    for (std::string l; std::getline(in, l);)
        lignes.push_back(l);
    return lignes;
}

// The log is buffered: each wait for the user (entry, question, message,
// the system's message box) and the end of the session put every line
// received so far in the file; a crash keeps them up to the last wait.
TEST(ModelRuntime, TheLogFileHoldsEveryLineAtEachWaitAndAtTheEnd)
{
    TempDir dir;
    const std::filesystem::path journal = dir.path() / "commandes.log";
    auto possede = std::make_unique<ScriptedRuntime>(
        parseWindowScript("answer TF0\nyes\nbox 2\nanswer ESC\n", dir.path() / "s.txt"), dir.path());
    // The reference is taken before ownership moves to installWindowRuntime, and stays usable
    // while that runtime is installed.
    ScriptedRuntime& runtime = *possede;
    // The second argument is written as the first line of the file, so the expected lines start
    // with it.
    runtime.setLogFile(journal, "# --date 20251231");
    installWindowRuntime(std::move(possede));
    // Sends system message boxes to the script as well. The responder holds a reference to the
    // runtime, so it is removed before the runtime at the end of the test. A script that has run
    // out would answer 0.
    setMessageBoxResponder([&runtime](const std::string& titre, const std::string&, uint16_t) {
        return runtime.nextBox(titre).value_or(0);
    });
    ModuleWinDevDemarre = false;
    std::vector<std::string> attendu{"# --date 20251231"};
    // Adds each line to the expected log as it is sent, so every check compares the whole file. An
    // AFFICHE, which waits for nothing, goes before each kind of wait and gives the wait something
    // to write out.
    const auto envoie = [&](const std::string& commande, const std::string& recue) {
        ExecuteWinDev(commande);
        attendu.push_back(recue);
    };

    envoie("AFFICHE,A=1", "AFFICHE,A=1");
    envoie("Ecran,Saisie", "ECRAN,SAISIE");
    EXPECT_EQ(lignesDe(journal), attendu) << "entry wait";
    envoie("AFFICHE,B=2", "AFFICHE,B=2");
    envoie("OUINON,On continue ?", "OUINON,On continue ?");
    EXPECT_EQ(lignesDe(journal), attendu) << "question";
    envoie("AFFICHE,C=3", "AFFICHE,C=3");
    envoie("INFO,Calcul fini", "INFO,Calcul fini");
    EXPECT_EQ(lignesDe(journal), attendu) << "information message";
    envoie("AFFICHE,D=4", "AFFICHE,D=4");
    // The message box is not a gateway command and adds no line of its own, yet it must write out
    // the pending "AFFICHE,D=4". The value 2 comes from "box 2" in the script.
    EXPECT_EQ(showMessageBox("Quitter", "Vraiment ?", BoutonsOuiNon), 2);
    EXPECT_EQ(lignesDe(journal), attendu) << "message box";
    envoie("AFFICHE,E=5", "AFFICHE,E=5");
    TermineWinDev();
    EXPECT_EQ(lignesDe(journal), attendu) << "stop";

    // A crash after a wait: the lines up to the wait are in the file.
    const pid_t enfant = ::fork();
    // The child inherits the runtime and the open log. Its entry takes the remaining "answer ESC",
    // and abort then ends it without running destructors or flushing streams, as a crash would.
    if (enfant == 0) {
        ExecuteWinDev("AFFICHE,F=6");
        ExecuteWinDev("Ecran,Saisie");
        ExecuteWinDev("AFFICHE,G=7");
        std::abort();
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    // Makes sure that the child died by a signal, so the file was not completed by a normal exit.
    EXPECT_TRUE(WIFSIGNALED(statut));
    attendu.insert(attendu.end(), {"AFFICHE,F=6", "ECRAN,SAISIE"});
    std::vector<std::string> apresCrash = lignesDe(journal);
    ASSERT_GE(apresCrash.size(), attendu.size());
    // The line sent after the last wait may or may not have reached the file, so only the lines up
    // to that wait are compared.
    apresCrash.resize(attendu.size());
    EXPECT_EQ(apresCrash, attendu) << "crash";

    setMessageBoxResponder({});
    installWindowRuntime(nullptr);
    ModuleWinDevDemarre = false;
}

TEST_F(ScriptedSession, TypedValuesTheFieldKindRefusesAreNamedAndNotKept)
{
    // The labels matter, since the messages name a refused field by its label. CODE is hidden and
    // has none.
    describe("FICHE", R"({"fields": [{"name": "NAISS", "kind": "date", "label": "Date de naissance"},
                                     {"name": "SALAIRE", "kind": "number", "label": "Salaire", "min": 0},
                                     {"name": "NOM", "kind": "text", "label": "Nom"},
                                     {"name": "CODE", "kind": "hidden"}]})");
    // The script covers three entries. In the first, 31 February, "12,5abc" and a name with an
    // emoji are refused, each with a message, and the run goes on. In the second, 29 February 2024
    // exists and is taken, -1 is below the minimum of 0, and œ is accepted because Windows-1252
    // has it. In the third, an empty date clears the field.
    run("set NAISS=31/02/2024\n"
        "set SALAIRE=12,5abc\n"
        "set NOM=Dupont \xF0\x9F\x98\x80\n"
        "set CODE=\xF0\x9F\x98\x80\n"
        "expect message Date de naissance\n"
        "expect message Salaire\n"
        "expect message Nom\n"
        "answer TF0\n"
        "set NAISS=29/02/2024\n"
        "set SALAIRE=-1\n"
        "set NOM=\xC5\x93uvre\n"
        "answer TF0\n"
        "set NAISS=\n"
        "set SALAIRE=1 234,56\n"
        "answer TF0\n");
    ExecuteWinDev("OUVRE,FICHE");
    // These starting values show what is kept when a typed value is refused.
    AfficheChamp("NAISS", "19800101");
    AfficheChamp("SALAIRE", "100");
    AfficheChamp("NOM", "Durand");
    const auto lit = [](const char* nom) {
        std::string valeur;
        RecupereChamp(nom, -1, valeur);
        return valeur;
    };
    struct Tour {
        std::string naiss, salaire, nom, code;
    };
    // The date is typed as day/month/year but read back as year, month and day without separators.
    // A refused value leaves the previous one, so SALAIRE is still 100 after the second entry. The
    // hidden field keeps the emoji, as it is not checked like the text field.
    const std::vector<Tour> tours = {
        {"19800101", "100", "Durand", "\xF0\x9F\x98\x80"},
        {"20240229", "100", "\xC5\x93uvre", "\xF0\x9F\x98\x80"},
        {"", "1 234,56", "\xC5\x93uvre", "\xF0\x9F\x98\x80"},
    };
    for (const Tour& t : tours) {
        ExecuteWinDev("ECRAN,SAISIE");
        EXPECT_EQ(ReponseWinDev, "TF0");
        EXPECT_EQ(lit("NAISS"), t.naiss);
        EXPECT_EQ(lit("SALAIRE"), t.salaire);
        EXPECT_EQ(lit("NOM"), t.nom);
        EXPECT_EQ(lit("CODE"), t.code);
    }
}

} // namespace

/*
 * Drives the scripted window runtime through the gateway commands a program sends, with a script
 * standing in for the user. Commands fill lists and tables; at each wait for entry the runtime
 * plays the instructions up to the next answer, and the program then reads back selections and
 * cells. An instruction that does not fit the window raises WindowRuntimeStop with the line and
 * text of the script. The last tests cover file and folder choosers, the script parser and the
 * resolving of relative paths.
 */
#include "platform/windows/Choosers.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A window with a multi-selection list, a single-selection list, an editable
// table and a read-only one.
const char* const kChoix = R"({ "title": "Choix",
  "fields": [ { "name": "LST", "kind": "list", "multi": true },
              { "name": "UNE", "kind": "list" },
              { "name": "TAUX", "kind": "table", "columns": ["ANNEE", "TAUX"], "editable": true },
              { "name": "FIXE", "kind": "table", "columns": ["A"] },
              { "name": "LIGNES", "kind": "table", "columns": ["L"], "editable": true, "fixedRows": true } ] })";

// Gives each script the same starting point: window CHOIX open, three lines in LST and UNE, two
// rows in TAUX, one in FIXE and one in LIGNES. The window description must be on disk before OUVRE
// is sent.
class ScriptInstructions : public ::testing::Test {
protected:
    ScriptedRuntime& run(const std::string& script)
    {
        ecritDescription(dir.path() / "windows", "CHOIX", kChoix);
        ScriptedRuntime& r = installeScript(script, dir.path(), dir.path() / "windows");
        ExecuteWinDev("OUVRE,CHOIX");
        for (const char* ligne : {"alpha", "beta", "gamma"}) {
            ExecuteWinDev(std::string("LISTE,AJOUTE,LST=") + ligne);
            ExecuteWinDev(std::string("LISTE,AJOUTE,UNE=") + ligne);
        }
        // A tab separates the cells of a row, so a comma can serve as decimal sign inside one.
        ExecuteWinDev("TABLE,AJOUTE,TAUX=2024\t1,5");
        ExecuteWinDev("TABLE,AJOUTE,TAUX=2025\t2,0");
        ExecuteWinDev("TABLE,AJOUTE,FIXE=x");
        ExecuteWinDev("TABLE,AJOUTE,LIGNES=x");
        return r;
    }
    // The lines of LST the system reads back, rank by rank.
    static std::vector<int> selected(const char* verbe, const char* nom)
    {
        std::vector<int> lignes;
        // Asks for one rank more than the three lines of the lists; a negative return value ends
        // the selection. Results come in line order, whatever order the script named them in.
        for (int rang = 1; rang <= 4; ++rang) {
            ExecuteWinDev(std::string(verbe) + ",SELECT,?," + nom + "," + std::to_string(rang));
            if (ValeurRetourWinDev < 0)
                break;
            lignes.push_back(ValeurRetourWinDev);
        }
        return lignes;
    }
    static std::string recupere(const std::string& reference)
    {
        // The gateway hands its results back through globals, so the text must be read before
        // another command is sent.
        ExecuteWinDev("TABLE,RECUPERE," + reference);
        return TexteRetourWinDev;
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        // The started flag is global; clearing it with the runtime lets the next test start the
        // module afresh.
        ModuleWinDevDemarre = false;
    }
    TempDir dir;
};

TEST_F(ScriptInstructions, SelectionsAndEditedRowsReachTheProgram)
{
    // Instructions run in order. Row 3 is one past the end of TAUX, so setting it adds a row, and
    // the next line fills its column 2 by number instead of by name. Deleting row 2 then moves the
    // new row up, which leaves two rows, the second being "2026\t1,0". The "~" in the LST check
    // asks for contained text, and "amm" is inside "gamma".
    ScriptedRuntime& r = run("select LST=3,1\n"
                             "set TAUX,1,TAUX=2,5\n"
                             "set TAUX,3,ANNEE=2026\n"
                             "set TAUX,3,2=1,0\n"
                             "delete TAUX,2\n"
                             "set LIGNES,1,L=y\n"
                             "expect lines TAUX=2\n"
                             "expect line TAUX,2=2026\t1,0\n"
                             "expect line LST,3=~amm\n"
                             "answer TF0\n"
                             "select LST=*\n"
                             "answer TF0\n"
                             "select LST=\n"
                             "select UNE=2\n"
                             "expect lines LST=3\n"
                             "answer ESC\n");
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "TF0");
    EXPECT_EQ(selected("LISTE", "LST"), (std::vector<int>{1, 3}));
    ExecuteWinDev("TABLE,OCCURENCE,TAUX");
    EXPECT_EQ(ValeurRetourWinDev, 2);
    // TAUX names both the table and one of its columns; with a row number the reading gives the
    // cell of that column.
    EXPECT_EQ(recupere("TAUX,1"), "2,5");
    EXPECT_EQ(recupere("ANNEE,1"), "2024");
    EXPECT_EQ(recupere("ANNEE,2"), "2026");
    EXPECT_EQ(recupere("TAUX,2"), "1,0");
    EXPECT_EQ(recupere("L,1"), "y");

    // The second wait plays "select LST=*", which takes every line. The third plays "select LST=",
    // which clears the selection.
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(selected("LISTE", "LST"), (std::vector<int>{1, 2, 3}));
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "ESC");
    EXPECT_TRUE(selected("LISTE", "LST").empty());
    ExecuteWinDev("LISTE,SELECT,?,UNE");
    EXPECT_EQ(TexteRetourWinDev, "beta");
    // finish throws when instructions are left over, so this also shows that the whole script was
    // played.
    EXPECT_NO_THROW(r.finish());
}

TEST_F(ScriptInstructions, AMultiSelectionTableIsReadRankByRank)
{
    ecritDescription(dir.path() / "windows", "LIGNES",
                     R"({ "fields": [ { "name": "T", "kind": "table", "columns": ["C"], "multi": true } ] })");
    // Here the window opens after the script is installed and the rows come last, which works
    // because nothing is played before the wait.
    installeScript("select T=2,3\nanswer TF0\n", dir.path(), dir.path() / "windows");
    ExecuteWinDev("OUVRE,LIGNES");
    for (const char* ligne : {"a", "b", "c"})
        ExecuteWinDev(std::string("TABLE,AJOUTE,T=") + ligne);
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(selected("TABLE", "T"), (std::vector<int>{2, 3}));
}

TEST_F(ScriptInstructions, ALineOrInstructionThatDiffersStopsNamingIt)
{
    struct Cas {
        std::string instruction;
        std::string extrait;
    };
    // Each extract is the part of the message that explains the refusal. TAUX has two rows, so row
    // 3 could still be added but row 4 cannot. LIGNES has fixed rows, so its cell in row 1 may
    // change but setting row 2 would add one. Without "~" a line must match in full, which is why
    // "2024" alone differs from "2024\t1,5".
    const std::vector<Cas> cas = {
        {"expect lines TAUX=3", "TAUX de CHOIX a 2 ligne(s)"},
        {"expect line TAUX,1=2024", "affiche \"2024\t1,5\""},
        {"expect line LST,2=~zeta", "la ligne 2 de LST affiche \"beta\""},
        {"expect line LST,4=alpha", "n'a que 3 ligne(s)"},
        {"select UNE=1,2", "ne permet de choisir qu'une ligne"},
        {"select UNE=*", "ne permet de choisir qu'une ligne"},
        {"select LST=1,4", "n'a que 3 ligne(s)"},
        {"set FIXE,1,A=y", "n'est pas modifiable"},
        {"delete FIXE,1", "n'est pas modifiable"},
        {"set TAUX,4,ANNEE=2030", "n'a que 2 ligne(s)"},
        {"set TAUX,1,MONTANT=3", "pas de colonne MONTANT"},
        {"delete TAUX,3", "n'a que 2 ligne(s)"},
        {"delete LIGNES,1", "ni d'ajouter ni de supprimer une ligne"},
        {"set LIGNES,2,L=y", "ni d'ajouter ni de supprimer une ligne"},
    };
    for (const Cas& c : cas) {
        run("# " + c.instruction + "\n" + c.instruction + "\nanswer TF0\n");
        try {
            ExecuteWinDev("ECRAN,SAISIE");
            ADD_FAILURE() << c.instruction << ": no stop";
        } catch (const WindowRuntimeStop& arret) {
            const std::string message = arret.what();
            EXPECT_EQ(arret.ligne(), 2) << c.instruction;
            EXPECT_NE(message.find("session.txt, ligne 2 (" + c.instruction + ")"), std::string::npos) << message;
            EXPECT_NE(message.find(c.extrait), std::string::npos) << message;
        }
    }
}

TEST_F(ScriptInstructions, ChoosersTakeTheirAnswerFromTheScript)
{
    // A relative answer is resolved against the script's folder, and an absolute one is kept as
    // written.
    ScriptedRuntime& r = installeScript("folder sorties\nfile /tmp/etude.dads\nfile x.txt\n", dir.path(), {});
    EXPECT_EQ(chooseFolder("Dossier d'export"), dir.path() / "sorties");
    EXPECT_EQ(chooseFile({"Fichier DADS-U", {}, "", false, ""}), std::filesystem::path("/tmp/etude.dads"));
    try {
        chooseFolder("Dossier d'archive");
        ADD_FAILURE() << "no stop";
    } catch (const WindowRuntimeStop& arret) {
        EXPECT_EQ(arret.ligne(), 3);
        EXPECT_NE(std::string(arret.what()).find("Dossier d'archive"), std::string::npos) << arret.what();
    }
    EXPECT_THROW(r.finish(), WindowRuntimeStop);

    // Used up: cancelled. Under a runtime that is neither scripted nor
    // interactive: nothing is chosen and nothing waits.
    installeScript("", dir.path(), {});
    EXPECT_TRUE(chooseFile({"Fichier", {}, "", true, "pdf"}).empty());
    GatewayRecorder enregistreur;
    EXPECT_TRUE(chooseFolder("Dossier").empty());
}

TEST(WindowScript, ReadsTheInstructionsOfListsTablesAndFolders)
{
    const WindowScript s = parseWindowScript("select L=2,5\nselect L=*\nselect L=\nset T,3,TAUX= 1,5\n"
                                             "set NB,2=4\ndelete T,2\nfolder ../sorties\nexpect lines L=0\n"
                                             "expect line T,2=~a=b\n",
                                             "s.txt");
    ASSERT_EQ(s.instructions.size(), 9u);
    using Kind = ScriptInstruction::Kind;
    EXPECT_EQ(s.instructions[0].numbers, (std::vector<int>{2, 5}));
    EXPECT_TRUE(s.instructions[1].all);
    // "select L=" is valid: it is marked as a multiple selection without numbers, meaning none.
    // "select L=*" sets the separate flag for all.
    EXPECT_TRUE(s.instructions[2].several && s.instructions[2].numbers.empty());
    EXPECT_EQ(s.instructions[3].kind, Kind::SetCell);
    EXPECT_EQ(s.instructions[3].name, "T");
    EXPECT_EQ(s.instructions[3].number, 3);
    EXPECT_EQ(s.instructions[3].column, "TAUX");
    EXPECT_EQ(s.instructions[3].value, " 1,5");
    // Three parts before "=" make a table cell, but two make a plain field, so the index stays
    // inside the name "NB,2".
    EXPECT_EQ(s.instructions[4].kind, Kind::Set); // a grid field
    EXPECT_EQ(s.instructions[4].name, "NB,2");
    EXPECT_EQ(s.instructions[5].kind, Kind::Delete);
    EXPECT_EQ(s.instructions[6].kind, Kind::Folder);
    EXPECT_EQ(s.instructions[7].kind, Kind::ExpectLines);
    EXPECT_EQ(s.instructions[8].kind, Kind::ExpectLine);
    EXPECT_TRUE(s.instructions[8].contains);
    // The "~" becomes the contains flag and leaves the value, and only the first "=" splits, so
    // "a=b" survives.
    EXPECT_EQ(s.instructions[8].value, "a=b");

    // Rows start at 1, so row 0 is refused; so are an empty number in a list, a missing or doubled
    // column, and a missing folder name.
    for (const char* faux : {"select L=1,,2\n", "set T,0,A=x\n", "set T,1,=x\n", "set T,1,A,B=x\n", "delete T\n",
                             "delete T,0\n", "folder\n", "expect lines L=x\n", "expect line L=x\n"}) {
        try {
            parseWindowScript(faux, "s.txt");
            ADD_FAILURE() << faux;
        } catch (const WindowRuntimeStop& arret) {
            EXPECT_EQ(arret.ligne(), 1) << faux;
        }
    }
}

TEST(WindowScript, AScriptNamedRelativelyResolvesItsAnswersToAbsolutePaths)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "scripts");
    std::ofstream(dir.path() / "scripts" / "s.txt") << "file sortie.pdf\n";
    const std::filesystem::path avant = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const WindowScript s = readWindowScript("scripts/s.txt");
    // The folder is put back before resolve is called, so the path can be right only if the
    // script's folder was made absolute while reading.
    std::filesystem::current_path(avant);
    const std::filesystem::path chemin = s.resolve("sortie.pdf");
    EXPECT_TRUE(chemin.is_absolute()) << chemin;
    // Compares the folders themselves rather than their spelling, so a symbolic link in the
    // temporary path does no harm.
    EXPECT_TRUE(std::filesystem::equivalent(chemin.parent_path(), dir.path() / "scripts")) << chemin;
    EXPECT_EQ(s.resolve("/tmp/x.pdf"), std::filesystem::path("/tmp/x.pdf"));
}

} // namespace

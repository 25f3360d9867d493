#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace {

struct Case {
    const char* sent;
    std::vector<std::string> received;
};

TEST(WinDev, RewritesCommandsAsTheRuntimeReceivesThem)
{
    const std::vector<Case> cases = {
        {"ouvre,menuPI.wdw", {"EX\xC3\xA9"
                              "CUTE(\"OUVREFEN\",\"MENUPI\")",
                              "ouvre,menuPI.wdw"}},
        {"Ouvre,PE_ATTENTE1", {"EX\xC3\xA9"
                               "CUTE(\"OUVREFEN\",\"PE_ATTENTE1\")",
                               "Ouvre,PE_ATTENTE1"}},
        {"Ferme", {"EX\xC3\xA9"
                   "CUTE(\"FermeFen\")",
                   "Ferme"}},
        {"fermeture", {"EX\xC3\xA9"
                       "CUTE(\"FermeFen\")",
                       "fermeture"}},
        {"ECRAN,SAISIE/CR/CONTROLE", {"ECRAN,SAISIE"}},
        {"Ecran,Saisie,/CR", {"ECRAN,SAISIE"}},
        {"INFO,Le \"code\" est faux", {"INFO,Le 'code' est faux"}},
        {"Ex\xC3\xA9"
         "cute(\"ChangeMode\",\"1\")",
         {"Ex\xC3\xA9"
          "cute(\"ChangeMode\",\"1\")"}},
        {"EXECUTE,REINDEXER", {"ex\xC3\xA9"
                               "cute(\"REINDEXER\")"}},
        {"execute, Affiche Menu", {"ex\xC3\xA9"
                                   "cute(\"AfficheMenu\")"}},
        {"Execute,CODSOC.Sortie", {"Execute,CODSOC.Sortie"}},
        // The name follows the first "execute," in any case, letters
        // accented in UTF-8 or Windows-1252 before it.
        {"EXECUTE \xC3\x89T\xC3\x89,EXECUTE,Foo Bar", {"ex\xC3\xA9"
                                                       "cute(\"FooBar\")"}},
        {"EXECUTE \xC9T\xC9,eXecute,Foo Bar", {"ex\xC3\xA9"
                                               "cute(\"FooBar\")"}},
        {"Executer,quelquechose", {"Executer,quelquechose"}},
        {"execute(\"testregime\")", {"ex\xC3\xA9"
                                     "cute(\"testregime\")"}},
        // A value holding the word is a value, not a procedure call.
        {"AFFICHE,NOMSOCIETE=EXECUTE \"SA\", Lyon", {"AFFICHE,NOMSOCIETE=EXECUTE 'SA', Lyon"}},
        {"INFO,Cliquez sur \"Ex\xC3\xA9"
         "cuter\"",
         {"INFO,Cliquez sur 'Ex\xC3\xA9"
          "cuter'"}},
        // Accented or Windows-1252 first letters: decided on the whole
        // command upper-cased (and without accents for a call).
        {"\xC3\xA9xecute,Foo \"x\"", {"\xC3\xA9xecute,Foo \"x\""}},
        {"\xE9xecute,X \"y\"", {"\xE9xecute,X \"y\""}},
        {"E\xCC\x81XECUTE,Y \"z\"", {"E\xCC\x81XECUTE,Y 'z'"}},
        {"\xC3\x89"
         "CRAN,SAISIE \"a\"",
         {"\xC3\x89"
          "CRAN,SAISIE 'a'"}},
        {"\xC3\xA9"
         "cran,saisie",
         {"\xC3\xA9"
          "cran,saisie"}},
        {"\xC9"
         "CRAN,SAISIE",
         {"\xC9"
          "CRAN,SAISIE"}},
        {"ecrAN,saisie\xE9", {"ECRAN,SAISIE"}},
        {"ECRAN,SAISI", {"ECRAN,SAISI"}},
        {"ferm\xC3\xA9", {"ferm\xC3\xA9"}},
        {"FERM", {"FERM"}},
        {"ouvr\xE9,X", {"ouvr\xE9,X"}},
        {"Ouvre,Fen\xC3\xAAtre.WDW",
         {"EX\xC3\xA9"
          "CUTE(\"OUVREFEN\",\"FEN\xC3\xAATRE\")",
          "Ouvre,Fen\xC3\xAAtre.WDW"}},
    };
    for (const Case& c : cases) {
        GatewayRecorder recorder;
        ExecuteWinDev(c.sent);
        EXPECT_EQ(recorder.log(), c.received) << c.sent;
    }
}

TEST(WinDev, KeepsTheAnswerCodeOfTheLastEntryWait)
{
    GatewayRecorder recorder;
    recorder.runtime().responder = [](const std::string& cmd) {
        RuntimeAnswer a;
        a.reponse = cmd == "ECRAN,SAISIE" ? "TF0" : "XXX";
        a.texte = std::string(300, 'a') + "\rb";
        return a;
    };
    ExecuteWinDev("ECRAN,SAISIE/CR");
    EXPECT_EQ(ReponseWinDev, "TF0");
    ExecuteWinDev("ECRAN,RECUPERE,COMMENTE");
    ExecuteWinDev("Ferme");
    EXPECT_EQ(ReponseWinDev, "TF0");
    EXPECT_EQ(TexteRetourWinDev.size(), 206u);
    EXPECT_EQ(TexteLongWinDev.size(), 302u);
}

TEST(WinDev, StartsTheModuleOnceAndStopsIt)
{
    GatewayRecorder recorder;
    TermineWinDev();
    EXPECT_EQ(recorder.runtime().stops, 0);
    ExecuteWinDev("MULTITACHE,-2");
    ExecuteWinDev("Ouvre,X");
    EXPECT_EQ(recorder.runtime().starts, 1);
    TermineWinDev();
    EXPECT_EQ(recorder.runtime().stops, 1);
    ExecuteWinDev("MULTITACHE");
    EXPECT_EQ(recorder.runtime().starts, 2);
}

TEST(WinDev, ShortNumbers)
{
    EXPECT_EQ(EntierEnChaineCourte(42, 5), "   42");
    EXPECT_EQ(ReelEnChaineCourte(8, 2, -3.456), "   -3.46");
    EXPECT_EQ(ReelEnChaineCourte(6, 2, 0), "  0.00");
    EXPECT_EQ(ReelEnChaineCourte(0, 1, 1234.56), "1234.6");
}

TEST(WinDev, CutsCommandsTo255Characters)
{
    GatewayRecorder recorder;
    std::string texte = "MESSAGE,";
    for (int i = 0; i < 300; ++i)
        texte += "\xC3\xA9"; // é: two bytes, one character
    ExecuteWinDev(texte);
    ASSERT_EQ(recorder.log().size(), 1u);
    EXPECT_EQ(recorder.log()[0].size(), 8u + 2 * 247u);
}

// The text of a box reaches the runtime whole, whatever its length: the box
// cuts it into lines, the session's log keeps it.
TEST(WinDev, SendsTheTextOfABoxWhole)
{
    GatewayRecorder recorder;
    std::string texte;
    for (int i = 0; i < 40; ++i)
        texte += "Détail n° " + std::to_string(i) + ". ";
    ASSERT_GT(texte.size(), 400u);
    for (const char* verbe : {"ERREUR,", "Erreur,", "INFO,", "OUINON,"})
        ExecuteWinDev(verbe + texte);
    ASSERT_EQ(recorder.log().size(), 4u);
    EXPECT_EQ(recorder.log()[0], "ERREUR," + texte);
    EXPECT_EQ(recorder.log()[1], "Erreur," + texte);
    EXPECT_EQ(recorder.log()[2], "INFO," + texte);
    EXPECT_EQ(recorder.log()[3], "OUINON," + texte);
}

// What a session leaves behind: the commands logged, every list of every
// window, and the answer variables after each command.
struct Trace {
    std::vector<std::string> log;
    std::vector<std::tuple<std::string, std::string, bool, std::vector<std::string>>> listes;
    std::vector<std::string> reponses;
};

// How a session sends its table lines: as commands, as texts that the
// gateway splits, or as a table and a line.
enum class Ajout { Commande,
                   Texte,
                   Parties };

Trace joue(const std::vector<std::string>& commandes, Ajout ajout, const std::filesystem::path& dossier)
{
    ScriptedRuntime& r = installeScript("", dossier, dossier);
    Trace t;
    ReponseWinDev = "TF0";
    const std::string verbes = "Table,Ajoute,";
    for (const std::string& c : commandes) {
        const size_t egal = c.find('=');
        if (ajout == Ajout::Texte)
            AjouteLigneTableWinDev(c);
        else if (ajout == Ajout::Parties && c.rfind(verbes, 0) == 0 && egal != std::string::npos)
            AjouteLigneTableWinDev(std::string_view(c).substr(verbes.size(), egal - verbes.size()),
                                   std::string_view(c).substr(egal + 1));
        else
            ExecuteWinDev(c);
        t.reponses.push_back(ReponseWinDev + '|' + ChampCourantWinDev + '|' + TexteRetourWinDev + '|'
                             + std::to_string(ValeurRetourWinDev) + '|' + std::to_string(ValeurReelleWinDev) + '|'
                             + TexteLongWinDev);
    }
    t.log = r.log();
    for (const OpenWindow& w : r.model().windows())
        for (const auto& [nom, liste] : w.lists)
            t.listes.emplace_back(w.code, nom, liste.table, liste.lines);
    installWindowRuntime(nullptr);
    ModuleWinDevDemarre = false;
    return t;
}

// A table line handed to the runtime as its parts leaves what the command
// text leaves: log, tables and answers; whatever is not a table line is a
// command as before.
TEST(WinDev, ATableLineHandedAsItsPartsIsTheLineOfTheCommand)
{
    std::string longue = "Table,Ajoute,TABLE1=";
    for (int i = 0; i < 130; ++i)
        longue += "\xC3\xA9\t"; // 260 characters: cut inside the line
    const std::vector<std::string> commandes = {
        "Table,Ajoute,TABLE1=sans fen\xC3\xAAtre",
        "Table,Ajoute,TABLE1=un \"guillemet\"\t",
        "Table,Ajoute,TABLE\"1=un nom entre guillemets",
        "Table,Ajoute, TABLE1 =un nom entre blancs",
        "Ouvre,IFC1",
        "Table,Ajoute,TABLE1=DUPONT Jean\t67\t* 2.50\t    30000",
        "TABLE,AJOUTE,TABLE1=MARTIN Paul\t65\t\t",
        "table, ajoute , Table1 =x=y\t\"entre guillemets\"\t",
        longue,
        "Table,Ajoute,TABLE2",
        "Table,Ajoute,=sans nom",
        " Table,Ajoute,TABLE1=blanc devant",
        "Tableau,Ajoute,TABLE1=autre verbe",
        "Table,Ajouter,TABLE1=autre verbe",
        "Liste,Ajoute,LISTE1=une liste",
        "Table,Ajoute,TABLE3=ECRAN,SAISIE",
        "Ouvre,IFC2",
        "Table,Ajoute,TABLE1=seconde fen\xC3\xAAtre",
        "Ferme",
        "Table,Ajoute,TABLE1=encore",
        "Table,Supprime,TABLE2,*",
        "Table,Occurrence,TABLE1",
        "Ecran,Saisie",
    };
    TempDir dossier;
    const Trace commande = joue(commandes, Ajout::Commande, dossier.path());
    for (const Ajout ajout : {Ajout::Texte, Ajout::Parties}) {
        SCOPED_TRACE(ajout == Ajout::Texte ? "text" : "table and line");
        const Trace direct = joue(commandes, ajout, dossier.path());
        EXPECT_EQ(direct.log, commande.log);
        EXPECT_EQ(direct.listes, commande.listes);
        EXPECT_EQ(direct.reponses, commande.reponses);
    }
    ASSERT_FALSE(commande.listes.empty());
    // The cut line and the quotes, as the command path gives them.
    EXPECT_EQ(commande.log[9].size(), 20u + 3u * 117u + 2u);
    EXPECT_NE(std::find(commande.log.begin(), commande.log.end(), "table, ajoute , Table1 =x=y\t'entre guillemets'\t"),
              commande.log.end());

    // A runtime without tables of its own receives the command.
    GatewayRecorder recorder;
    AjouteLigneTableWinDev("Table,Ajoute,TABLE1=a\t\"b\"");
    AjouteLigneTableWinDev("TABLE1", "a\t\"b\"");
    EXPECT_EQ(recorder.log(), (std::vector<std::string>(2, "Table,Ajoute,TABLE1=a\t'b'")));
}

} // namespace

namespace {

// An operation that shows status texts, or whose work shows them, and ends
// at `sortie`: 0 at its end, 1 early, 2 by an exception.
void operation(const std::vector<std::string>& textes, int sortie)
{
    const StatusTextScope etat;
    for (const std::string& t : textes)
        ExecuteWinDev(t);
    if (sortie == 1)
        return;
    if (sortie == 2)
        throw std::runtime_error("arrêt");
    ExecuteWinDev("INFO,Fini");
}

} // namespace

TEST(WinDev, AStatusTextEndsWithItsOperation)
{
    struct Cas {
        const char* nom;
        std::vector<std::string> textes;
        int sortie;
        std::vector<std::string> attendu;
    };
    const Cas cas[] = {
        {"shown, then done", {"Message,Fichier : SALCLI"}, 0, {"Message,Fichier : SALCLI", "INFO,Fini", "MESSAGE,"}},
        {"left early", {"MESSAGE,Conversion monétaire terminée..."}, 1, {"MESSAGE,Conversion monétaire terminée...", "MESSAGE,"}},
        // The status line already empty: nothing more is sent.
        {"nothing shown", {}, 0, {"INFO,Fini"}},
        {"cleared by the work", {"Message,Patientez", "Message,"}, 1, {"Message,Patientez", "Message,"}},
        // Unwinding, the gateway is not called again.
        {"an exception", {"Message,Patientez"}, 2, {"Message,Patientez"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        GatewayRecorder recorder;
        try {
            operation(c.textes, c.sortie);
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(recorder.log(), c.attendu);
        ExecuteWinDev("MESSAGE,");
    }
}

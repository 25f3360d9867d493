#include "services/WinDev.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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

} // namespace

/*
 * Checks the collecting of error codes and their display in one window. Texts are rows of the
 * MESSAGES table, where a code may have several; AjouteMessage notes a code, and AfficheMessages
 * later sends the lines of each noted code to the window table. The list of codes is kept between
 * calls, so it is emptied by RazMessages around each test.
 */
#include "services/dossier/MessagesErreur.h"

#include "ShellTestSupport.h"
#include "platform/windows/WindowNames.h"
#include "services/tables/Champs.h"

#include <cstdio>

namespace {

class MessagesErreurTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        RazMessages();
    }
    void TearDown() override
    {
        RazMessages();
        DossierShellTest::TearDown();
    }

    // Adds one line of text. Calling it again with the same code adds a further line and does not
    // replace the first.
    static void ligne(const std::string& code, const std::string& texte)
    {
        MESSAGES.clear();
        MESSAGES.setText(messages::CODRUBR, code);
        MESSAGES.setText(messages::TEXTE, texte);
        ajoute(MESSAGES);
    }

    // Keeps only the commands that add a line, in the order sent.
    std::vector<std::string> tableau() const { return commandes({"TABLE,AJOUTE,TABLE1="}); }
};

TEST_F(MessagesErreurTest, ListsEachKnownCodeOnceInTheOrderAdded)
{
    ligne("0071", "Périodes qui se chevauchent");
    ligne("0062", "Dates de période incorrectes");
    AjouteMessage("0071");
    AjouteMessage("0062");
    AjouteMessage("0071");
    AjouteMessage("0063"); // no text: never listed
    AjouteMessage("00"); // a prefix of known codes is not one of them
    // Five calls leave two codes: the second "0071" is a repeat, and "0063" and "00" match no row.
    EXPECT_EQ(NbMessages(), 2);
    AfficheMessages();
    EXPECT_EQ(tableau(), (std::vector<std::string>{"TABLE,AJOUTE,TABLE1=Périodes qui se chevauchent", "TABLE,AJOUTE,TABLE1=Dates de période incorrectes"}));
    RazMessages();
    EXPECT_EQ(NbMessages(), 0);
}

TEST_F(MessagesErreurTest, ShowsEveryLineOfEachCodeInOneWindow)
{
    ligne("0062", "\xC3\xBF"
                  "Première ligne");
    ligne("0062", "Deuxième ligne \xC3\xBF");
    ligne("0063", "Autre message");
    ligne("0071", "Chevauchement");
    AjouteMessage("0071");
    AjouteMessage("0062");
    AfficheMessages();
    // The old lines are cleared before the new ones are added, and input starts after the last of
    // them. The character U+00FF disappears at the start of a line but stays at the end.
    EXPECT_EQ(commandes({"TABLE,", "ECRAN,SAISIE", "Ferme"}),
              (std::vector<std::string>{"TABLE,SUPPRIME,TABLE1,*", "TABLE,AJOUTE,TABLE1=Chevauchement",
                                        "TABLE,AJOUTE,TABLE1=Première ligne", "TABLE,AJOUTE,TABLE1=Deuxième ligne \xC3\xBF", "ECRAN,SAISIE",
                                        "Ferme"}));
    const std::vector<std::string> ouvertures = commandes({"OUVRE,"});
    ASSERT_EQ(ouvertures.size(), 1u);
    EXPECT_TRUE(memeNom(ouvertures[0], "OUVRE,PE_messerr.WDW")) << ouvertures[0];
}

TEST_F(MessagesErreurTest, NothingIsShownWithoutALine)
{
    AfficheMessages();
    // No text was stored for this code, so it is not noted and even the second display sends
    // nothing, not so much as an opening.
    AjouteMessage("0062");
    AfficheMessages();
    EXPECT_TRUE(gateway.log().empty());
}

TEST_F(MessagesErreurTest, ListAndDisplayAreBounded)
{
    for (int i = 0; i < 120; ++i) {
        char code[5];
        std::snprintf(code, sizeof code, "%04d", i);
        ligne(code, "Message " + std::to_string(i));
        AjouteMessage(code);
    }
    // 120 known codes were offered, and the list stops at 100.
    EXPECT_EQ(NbMessages(), 100);
    for (int i = 0; i < 200; ++i)
        ligne("0000", "Suite " + std::to_string(i));
    AfficheMessages();
    const std::vector<std::string> lignes = tableau();
    // Code 0000 now has 1 + 200 lines, filling places 0 to 200. The 55 places left up to 256 go to
    // Message 1 to Message 55, so the display stops long before the 100 codes are used up.
    ASSERT_EQ(lignes.size(), 256u);
    EXPECT_EQ(lignes[0], "TABLE,AJOUTE,TABLE1=Message 0");
    EXPECT_EQ(lignes[200], "TABLE,AJOUTE,TABLE1=Suite 199");
    EXPECT_EQ(lignes[201], "TABLE,AJOUTE,TABLE1=Message 1");
    EXPECT_EQ(lignes.back(), "TABLE,AJOUTE,TABLE1=Message 55");
}

} // namespace

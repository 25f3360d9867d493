/*
 * Checks the bookkeeping of open windows, which is one global text, PileFenetres, holding a
 * six-character code and a comma for each window, with the top at the end. Opening adds an entry,
 * while reopening or closing a lower window also closes those above it. The tests compare the text
 * with the commands sent to the gateway, because the two must change together.
 */
#include "services/dossier/PileFenetres.h"

#include "services/ContexteDossier.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Pile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stack is a global, so one left over from another test would change which windows
        // count as open.
        PileFenetres.clear();
        resetDossierContext();
    }
    void TearDown() override { PileFenetres.clear(); }

    // The window commands sent since the last call (the project's "FermeFen"
    // call that goes with each "Ferme" left out).
    std::vector<std::string> envoyes()
    {
        std::vector<std::string> v;
        // Starts where the previous call stopped, so each check sees only the commands sent since
        // the one before.
        for (size_t i = vus_; i < gateway.log().size(); ++i)
            if (gateway.log()[i].find("FermeFen") == std::string::npos && gateway.log()[i].find("OUVREFEN") == std::string::npos)
                v.push_back(gateway.log()[i]);
        vus_ = gateway.log().size();
        return v;
    }

    GatewayRecorder gateway;
    size_t vus_ = 0;
};

using Commandes = std::vector<std::string>;

TEST_F(Pile, OpensAndClosesWindowsByTheStackRules)
{
    OuvreFenetreListe("LSTSAL2");
    // The list window has the fixed entry LST*** whatever its name, which is why opening AUTRE
    // next sends nothing.
    EXPECT_EQ(PileFenetres, "LST***,");
    EXPECT_EQ(envoyes(), Commandes{"Ouvre,LSTSAL2"});
    OuvreFenetreListe("AUTRE"); // a list window is open already
    EXPECT_TRUE(envoyes().empty());

    OuvreFenetrePile("BULLETIN", "CODE01");
    OuvreFenetrePile("DETAIL", "CODE02");
    EXPECT_EQ(PileFenetres, "LST***,CODE01,CODE02,");
    EXPECT_EQ(envoyes(), (Commandes{"OUVRE,BULLETIN", "OUVRE,DETAIL"}));

    OuvreFenetrePile("DETAIL", "CODE02"); // the top: nothing
    EXPECT_TRUE(envoyes().empty());

    FermeFenetreListe(); // windows still stacked on the list
    // Two windows still lie above the list, so it stays open and the flag says so.
    EXPECT_FALSE(ListeFenetreFermee);
    EXPECT_TRUE(envoyes().empty());

    OuvreFenetrePile("BULLETIN", "CODE01"); // back down to it
    EXPECT_EQ(PileFenetres, "LST***,CODE01,");
    // Only DETAIL is closed. BULLETIN is already open below it and is not opened a second time.
    EXPECT_EQ(envoyes(), Commandes{"Ferme"});

    FermeFenetrePile("CODE01", "XYZ");
    // The answer "XYZ" closes nothing: the stack keeps CODE01, and the flag is true here but false
    // after "ESC". The single "Ferme" checked below belongs to "ESC".
    EXPECT_TRUE(PileFermee);
    EXPECT_EQ(PileFenetres, "LST***,CODE01,");
    FermeFenetrePile("CODE01", "ESC");
    EXPECT_FALSE(PileFermee);
    EXPECT_EQ(PileFenetres, "LST***,");
    EXPECT_EQ(envoyes(), Commandes{"Ferme"});

    FermeFenetrePile("CODE09", "ESC"); // not stacked
    EXPECT_TRUE(envoyes().empty());

    FermeFenetreListe();
    EXPECT_TRUE(ListeFenetreFermee);
    EXPECT_EQ(PileFenetres, "");
    EXPECT_EQ(envoyes(), Commandes{"Ferme"});
}

TEST_F(Pile, ReopeningOrClosingALowWindowClosesEveryWindowAboveIt)
{
    // The list entry is written straight into the text, so no opening command is sent for it.
    PileFenetres = "LST***,";
    for (const char* code : {"CODE01", "CODE02", "CODE03"})
        OuvreFenetrePile("W", code);
    // Called only to skip the opening commands, so that the next check sees just the closings.
    envoyes();
    OuvreFenetrePile("W", "CODE01");
    EXPECT_EQ(envoyes(), (Commandes{"Ferme", "Ferme"}));
    EXPECT_EQ(PileFenetres, "LST***,CODE01,");

    for (const char* code : {"CODE02", "CODE03"})
        OuvreFenetrePile("W", code);
    envoyes();
    FermeFenetrePile("CODE02", "TF0");
    // One "Ferme" for CODE03 on top and one for CODE02 itself. "TF0" closes just as "ESC" does.
    EXPECT_EQ(envoyes(), (Commandes{"Ferme", "Ferme"}));
    EXPECT_EQ(PileFenetres, "LST***,CODE01,");

    // A code shorter than 6 keeps the entries' width.
    OuvreFenetrePile("W", "IFC1");
    // Two blanks fill IFC1 up to six characters. With entries of equal width, the number of
    // windows above a code follows from its position in the text.
    EXPECT_EQ(PileFenetres, "LST***,CODE01,IFC1  ,");
    OuvreFenetrePile("W", "CODE01");
    EXPECT_EQ(PileFenetres, "LST***,CODE01,");
}

} // namespace

/*
 * Checks the window routines by the commands they send to a recording gateway: placing the window,
 * showing the images, asking for a confirmation and opening the tips window. The user's answers
 * come from a responder set on the gateway's runtime, and the tips choice also passes through a
 * parameter file on disk.
 */
#include "services/dossier/RoutinesFenetres.h"

#include "services/ParamDTA.h"

#include "ShellTestSupport.h"

#include <fstream>

namespace {

using RoutinesFenetresTest = DossierShellTest;

TEST_F(RoutinesFenetresTest, PositionAndBranding)
{
    PositionneFenetre();
    EXPECT_TRUE(gateway.log().empty());

    savedWindowPosition = {10, 20, 640, 480};
    CodeDistributeur = "BRENMOOR";
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    // The four saved values go out in the order they are stored, and POSECRAN runs after the last
    // of them.
    EXPECT_EQ(commandes({"AFFICHE,", "Execute,"}),
              (std::vector<std::string>{"Execute,CHARGEIMAGE.CLIC", "AFFICHE,POSINTX=10", "AFFICHE,POSINTY=20",
                                        "AFFICHE,LONGINTX=640", "AFFICHE,LONGINTY=480", "Execute,POSECRAN.CLIC"}));
    savedWindowPosition = {};

    gateway.runtime().log.clear();
    CodeDistributeur = "MAISONLESTRANGE";
    AfficheImageDistributeur();
    AfficheImageEditeur();
    // The whole log is compared here, so the two image calls together send this one command and no
    // other.
    EXPECT_EQ(gateway.log(), std::vector<std::string>{"Execute,COULML.CLIC"});
}

TEST_F(RoutinesFenetresTest, Confirmation)
{
    int32_t oui = 1;
    // The responder holds oui by reference, so changing the variable changes the next answer.
    gateway.runtime().responder = [&](const std::string&) {
        RuntimeAnswer a;
        a.valeur = oui;
        return a;
    };
    EXPECT_TRUE(DemandeConfirmation());
    oui = 0;
    EXPECT_FALSE(DemandeConfirmation());
    EXPECT_EQ(gateway.log().back(), "OUINON,Voulez-vous vraiment supprimer cette fiche ?");
}

TEST_F(RoutinesFenetresTest, TipsWindowKeepsTheUsersChoice)
{
    const std::string fichier = (dir.path() / "PARAM.DTA").string();
    std::ofstream(fichier) << "[COMPOSANTS]\nPE_SAVOIR=N,\n";
    CheminParamDTA = fichier;
    std::string saisi = "O";
    gateway.runtime().responder = [&](const std::string& commande) {
        RuntimeAnswer a;
        if (commande == "ECRAN,RECUPERE,INTERR1")
            a.texte = saisi;
        return a;
    };

    OuvreSavoir(false); // turned off: not shown
    EXPECT_TRUE(gateway.log().empty());

    OuvreSavoir(true); // from the menu: shown, and the user turns it on
    EXPECT_EQ(commandes({"Ouvre,", "Ferme", "ECRAN,SAISIE"}),
              (std::vector<std::string>{"Ouvre,SAVOIR", "ECRAN,SAISIE", "Ferme"}));
    // Reading the file again shows that the choice reached the disk, not just memory.
    TTableParam relu;
    LitListeIni(fichier, "PE_SAVOIR", relu, "COMPOSANTS");
    EXPECT_EQ(relu[1], "O");

    gateway.runtime().log.clear();
    // The same call sent nothing at the start of the test; the O now in the file makes it open the
    // window.
    OuvreSavoir(false);
    EXPECT_FALSE(gateway.log().empty());
}

} // namespace

/*
 * Checks how a person's record travels between the CLISOC buffer and the window. Showing turns the
 * buffer into window commands, reading back fills the buffer from the answers, and the selection
 * list turns stored persons into table rows and one chosen code. A scripted responder stands in
 * for the window, so the tests judge the log of commands sent and the buffer or globals left
 * behind.
 */
#include "services/dossier/IdentiteClient.h"

#include "ShellTestSupport.h"
#include "services/tables/Champs.h"

#include <map>

namespace {

class IdentiteClientTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        // The lambda reads champs and reponse at the moment of each command, so a test can change
        // them between two calls and get other answers from the same responder.
        gateway.runtime().responder = [this](const std::string& commande) {
            RuntimeAnswer a;
            // The prefix is 15 characters long, so substr(15) is the field name exactly as the
            // command spells it. A field the test did not fill answers with an empty text, and the
            // lookup adds it to the map.
            if (commande.rfind("ECRAN,RECUPERE,", 0) == 0)
                a.texte = champs[commande.substr(15)];
            else if (commande == "Liste,SELECT,?,sitfam")
                a.texte = "Marié(e)";
            else if (commande == "ECRAN,SAISIE")
                a.reponse = reponse;
            else if (commande == "Table,Recupere,CODCLI")
                a.texte = "010000031";
            else if (commande == "TABLE,SELECT,?,LSTSAL")
                a.valeur = 2;
            return a;
        };
    }

    std::map<std::string, std::string> champs;
    std::string reponse = "TF0";
};

TEST_F(IdentiteClientTest, ShowingAdaptsTheWindowToSituationAndSex)
{
    struct Case {
        const char* name;
        const char* situation;
        const char* sexe;
        std::vector<std::string> attendu;
    };
    const std::vector<Case> cases = {
        {"single man", "C", "1", {"Liste,Select,+,SitFam,1"}},
        {"married woman", "M", "2", {"Liste,Select,+,SitFam,2", "Ecran,Selection,+,DATEMAR", "Ecran,Selection,+,NBANNEE", "Ecran,Selection,+,NOMJF"}},
        {"legal person", "U", "4", {"Liste,Select,+,SitFam,6", "Ecran,Selection,+,NOMJF", "Ecran,Selection,I,libelle4", "Ecran,Selection,I,prenom", "Ecran,Selection,I,naiss", "Ecran,Selection,I,sitfam", "Ecran,Selection,I,nbannee", "Ecran,Selection,I,nomjf", "Ecran,Selection,I,datemar", "Ecran,Selection,I,nbenf", "Ecran,Selection,I,nbec", "Ecran,Selection,I,libelle8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Log and buffer are emptied for each case; otherwise commands or fields of the case
        // before would show up in the comparison.
        gateway.runtime().log.clear();
        CLISOC.clear();
        CLISOC.setText(clisoc::SituationFamille, c.situation);
        CLISOC.setText(clisoc::Sexe, c.sexe);
        CLISOC.setText(clisoc::NOM, "DUPONT");
        CLISOC.setInteger(clisoc::Enfants, 3);
        AfficheIdentiteClient();
        // The order counts too: the family situation is selected first, and the field commands
        // follow. For sex "4" the fields sent with "+" come before those sent with "I".
        EXPECT_EQ(commandes({"Liste,", "Ecran,"}), c.attendu);
        // The number 3 is shown as " 3", with a leading blank, and the reading test feeds " 2" in
        // that same form.
        EXPECT_EQ(commandes({"AFFICHE,Nom=", "AFFICHE,nbenf="}),
                  (std::vector<std::string>{"AFFICHE,Nom=DUPONT", "AFFICHE,nbenf= 3"}));
    }
}

TEST_F(IdentiteClientTest, ReadingBackCutsAndConverts)
{
    // The values are chosen to miss their fields: the name is longer than 20 characters, the
    // postal code has 6 digits for 5 places, and "x" is no number and must give 0.
    champs = {{"Sexe", "2"}, {"Nom", "UN NOM BIEN TROP LONG POUR LE CHAMP"}, {"NBENF", " 2"}, {"NBEC", "x"}, {"NBANNEE", "12"}, {"naiss", "19800101"}, {"codptt", "750011"}};
    CLISOC.clear();
    RecupereIdentiteClient();
    EXPECT_EQ(CLISOC.text(clisoc::Sexe), "2");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "UN NOM BIEN TROP LON");
    EXPECT_EQ(CLISOC.text(clisoc::CodePostal), "75001");
    EXPECT_EQ(CLISOC.text(clisoc::DateNaiss), "19800101");
    EXPECT_EQ(CLISOC.integer(clisoc::Enfants), 2);
    EXPECT_EQ(CLISOC.integer(clisoc::EnfantsACharge), 0);
    EXPECT_EQ(CLISOC.integer(clisoc::AnneesMariage), 12);
    // Comes from the list's answer "Marié(e)", of which the buffer keeps the one-letter code M.
    EXPECT_EQ(CLISOC.text(clisoc::SituationFamille), "M");
    // The years of marriage are the last thing asked of the window.
    EXPECT_EQ(gateway.log().back(), "ECRAN,RECUPERE,NBANNEE");
}

TEST_F(IdentiteClientTest, SelectionListsTheCategoryAndKeepsTheChoice)
{
    // Only DURAND and PETIT have both the current company and category "1". MARTIN fails on the
    // category and AUTRE on the company.
    ajoutePersonne("010000011", "01000001", "1", "DURAND", "Anne");
    ajoutePersonne("010000021", "01000001", "3", "MARTIN", "Paul");
    ajoutePersonne("010000031", "01000001", "1", "PETIT", "Luc");
    ajoutePersonne("020000011", "02000001", "1", "AUTRE", "Eve");
    CodeSocieteCourante = "01000001";
    CategorieCourante = "1";
    LigneSalarieChoisie = 1;

    std::string reponseLue;
    SelectionDirigeants("", "Les cadres", reponseLue);
    EXPECT_EQ(reponseLue, "TF0");
    // Each row carries the name, a tab and the person's code. The line chosen beforehand, 1, is
    // selected again once the rows are in.
    EXPECT_EQ(commandes({"Table,Ajoute", "Windows,", "TABLE,SELECTION"}),
              (std::vector<std::string>{"Windows,TCourant,Les cadres", "Table,Ajoute,LSTSAL=DURAND Anne\t010000011",
                                        "Table,Ajoute,LSTSAL=PETIT Luc\t010000031", "TABLE,SELECTION,+,LSTSAL,1"}));
    // The code is the window's answer for CODCLI and the line is its answer 2, which is where
    // PETIT stands in the list.
    EXPECT_EQ(CodePersonneCourante, "010000031");
    EXPECT_EQ(LigneSalarieChoisie, 2);

    // "NEW" leaves no person chosen.
    reponse = "NEW";
    SelectionDirigeants("", "Les cadres", reponseLue);
    EXPECT_EQ(CodePersonneCourante, "");
    EXPECT_EQ(LigneSalarieChoisie, 2);
    // This global outlives the test, so it is set back to 0 for whichever test runs next.
    LigneSalarieChoisie = 0;
}

} // namespace

/*
 * Drives AfficheChamp, RecupereChamp and ChoixListe against a recorded gateway whose answers come
 * from a small in-memory window. FenetreFactice hooks itself into the recorder's runtime as the
 * responder, so a case builds the recorder, then the window, fills the window's maps and only then
 * calls the function under test. The checks cover both the text obtained and the whole command log
 * in order, so a superfluous query fails a case just as a wrong value does. Recorder and window
 * are rebuilt for each case, which keeps one case's commands and values out of the next.
 */
#include "services/ChampsFenetre.h"
#include "services/WinDev.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The literal is cut in two after \xA9 because a hex escape swallows every hex digit that follows:
// the c of "cute" would become part of it. The two bytes are é in UTF-8.
const std::string appelInterrupteur = "Ex\xC3\xA9"
                                      "cute(\"EstUnInterrupteur\", \"";
const std::string retourInterrupteur = "RECUPERE,gsEstUnInterrupteurRetour";

std::string question(const std::string& controle) { return appelInterrupteur + controle + "\")"; }

// A window behind the recorder: field values, which controls are switches,
// and the selected line of every list.
class FenetreFactice {
public:
    std::map<std::string, std::string> champs;
    std::set<std::string> interrupteurs;
    std::map<std::string, std::string> selections;

    explicit FenetreFactice(GatewayRecorder& recorder)
    {
        // The lambda holds this, so the window must stay alive, and at the same address, as long
        // as commands are sent.
        recorder.runtime().responder = [this](const std::string& commande) { return repond(commande); };
    }

private:
    // Name from the last question. It has to survive between two calls to repond, since
    // retourInterrupteur asks for the answer without naming a control.
    std::string controleDemande_;

    RuntimeAnswer repond(const std::string& commande)
    {
        RuntimeAnswer a;
        auto apres = [&](const std::string& debut) { return commande.substr(debut.size()); };
        if (commande.rfind(appelInterrupteur, 0) == 0) {
            controleDemande_ = apres(appelInterrupteur);
            // Removes the closing quote and parenthesis that question() appends: ACTIF") becomes
            // ACTIF.
            controleDemande_.resize(controleDemande_.size() - 2);
        } else if (commande == retourInterrupteur) {
            a.texte = interrupteurs.count(controleDemande_) ? "OUI" : "NON";
        } else if (commande.rfind("ECRAN,RECUPERE,", 0) == 0) {
            // operator[] yields an empty text for a field never filled in, which is how the ABSENT
            // case gets its answer.
            a.texte = champs[apres("ECRAN,RECUPERE,")];
        } else if (commande.rfind("LISTE,SELECT,?,", 0) == 0) {
            a.texte = selections[apres("LISTE,SELECT,?,")];
        }
        // The question itself and unrecognised commands get a default-built answer; OUI or NON
        // comes only with the command after the question.
        return a;
    }
};

TEST(ChampsFenetre, ShowingAFieldSendsTheSwitchValueOnlyToSwitches)
{
    struct Case {
        const char* name;
        const char* champ;
        const char* valeur;
        std::vector<std::string> commandes;
    };
    const std::vector<Case> cases = {
        {"yes into a switch", "ACTIF", "O", {question("ACTIF"), retourInterrupteur, "AFFICHE,ACTIF=1"}},
        {"no into a switch, trailing blank", "ACTIF", "N  ", {question("ACTIF"), retourInterrupteur, "AFFICHE,ACTIF=0"}},
        {"yes into a text field", "CODE", "O", {question("CODE"), retourInterrupteur, "AFFICHE,CODE=O"}},
        {"a longer text asks nothing", "ACTIF", "Oui", {"AFFICHE,ACTIF=Oui"}},
        {"blanks out of the name and off the end", " NOM CLI ", " Dupont  ", {"AFFICHE,NOMCLI= Dupont"}},
        {"double quotes become single", "NOM", "Le \"Bon\" Coin", {"AFFICHE,NOM=Le 'Bon' Coin"}},
        {"empty value", "NOM", "", {"AFFICHE,NOM="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayRecorder recorder;
        FenetreFactice fenetre(recorder);
        // CODE is not in the set, so its question is answered NON and the O goes out unchanged,
        // while ACTIF turns it into 1.
        fenetre.interrupteurs = {"ACTIF"};
        AfficheChamp(c.champ, c.valeur);
        EXPECT_EQ(recorder.log(), c.commandes);
    }
}

TEST(ChampsFenetre, ReadingAFieldTurnsSwitchesBackAndCutsColumns)
{
    struct Case {
        const char* name;
        const char* champ;
        // Columns count from 1 and are separated by tabs; in these cases -1 and 0 give the whole
        // text. Column 11 reads as empty even when the line has eleven.
        int32_t colonne;
        const char* valeur;
        const char* lu;
        std::vector<std::string> commandes;
    };
    const std::vector<Case> cases = {
        {"switch holding 0", "ACTIF", -1, "0", "N", {"ECRAN,RECUPERE,ACTIF", question("ACTIF"), retourInterrupteur}},
        {"switch of a list row", "ACTIF,3", -1, "1", "O", {"ECRAN,RECUPERE,ACTIF,3", question("ACTIF"), retourInterrupteur}},
        {"numeric field holding 1", "NBSAL", -1, "1", "1", {"ECRAN,RECUPERE,NBSAL", question("NBSAL"), retourInterrupteur}},
        {"plain text", "NOM ", 0, "Dupont", "Dupont", {"ECRAN,RECUPERE,NOM"}},
        {"second column", "LIGNE", 2, "a\tb\tc", "b", {"ECRAN,RECUPERE,LIGNE"}},
        {"column past the line", "LIGNE", 5, "a\tb\tc", "", {"ECRAN,RECUPERE,LIGNE"}},
        {"column past the tenth", "LIGNE", 11, "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11", "", {"ECRAN,RECUPERE,LIGNE"}},
        {"a column holding 1 stays", "LIGNE", 1, "1\tx", "1", {"ECRAN,RECUPERE,LIGNE"}},
        {"field the window lacks", "ABSENT", -1, "", "", {"ECRAN,RECUPERE,ABSENT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayRecorder recorder;
        FenetreFactice fenetre(recorder);
        fenetre.interrupteurs = {"ACTIF"};
        // The window is keyed by the name as it appears in the command, so "NOM " is stored under
        // NOM. Without a blank, find returns npos and substr keeps the whole name, row suffix
        // included, as for ACTIF,3.
        fenetre.champs[std::string(c.champ).substr(0, std::string(c.champ).find(' '))] = c.valeur;
        // A non-empty start value shows that an empty result is really written, not just left
        // untouched.
        std::string lu = "avant";
        RecupereChamp(c.champ, c.colonne, lu);
        EXPECT_EQ(lu, c.lu);
        EXPECT_EQ(recorder.log(), c.commandes);
    }
}

TEST(ChampsFenetre, ChoosingFromAList)
{
    struct Case {
        const char* name;
        const char* ligne;
        int32_t colonne;
        const char* lu;
    };
    const Case cases[] = {
        {"one text without tabs", "DUPONT Jean", 1, "DUPONT Jean"},
        {"third column", "0100004\tDUPONT\tJean", 3, "Jean"},
        {"tenth column", "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11", 10, "10"},
        {"column 0", "a\tb", 0, ""},
        {"no selection", "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayRecorder recorder;
        FenetreFactice fenetre(recorder);
        // Only the selection is filled, so the ECRAN,RECUPERE that follows gets an empty answer
        // and the expected text can come only from LISTE,SELECT. Column 0 gives nothing here,
        // unlike in RecupereChamp.
        fenetre.selections["LSTSAL"] = c.ligne;
        std::string lu;
        ChoixListe("LSTSAL", c.colonne, lu);
        EXPECT_EQ(lu, c.lu);
        // The result must also be left in this global, including when it is empty.
        EXPECT_EQ(TexteRetourWinDev, c.lu);
        EXPECT_EQ(recorder.log(), (std::vector<std::string>{"LISTE,SELECT,?,LSTSAL", "ECRAN,RECUPERE,LSTSAL"}));
    }
}

} // namespace

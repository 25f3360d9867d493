/*
 * Plays a user who enters a new person under a name already stored, through Saisie_Salarie, with a
 * fake runtime in place of real windows. The scripted user answers each window command by its
 * text; the gateway's log then shows what was sent to the list and the fields, and the tables show
 * what was saved. Both cases run in turn on the same tables, so the second starts from the rows
 * the first one left.
 */
#include "shell/EcransSalaries.h"

#include "services/dossier/PersonnesTestSupport.h"
#include "services/Conversions.h"
#include "services/tables/Champs.h"

#include <deque>

namespace {

// A user who types a name already entered on a new person, then picks one of
// the homonyms listed and saves.
struct Utilisateur {
    std::deque<std::string> reponses;
    std::string personneChoisie;
    std::string societeChoisie;

    RuntimeAnswer repond(const std::string& commande)
    {
        // The upper-case copy lets a command match its branch whatever case the caller writes it
        // in.
        const std::string c = Majuscule(commande);
        RuntimeAnswer a;
        // Each window read uses up one queued reply. Once the queue is empty the command matches
        // no other branch and gets a default RuntimeAnswer.
        if (c.rfind("ECRAN,SAISIE", 0) == 0 && !reponses.empty()) {
            a.reponse = reponses.front();
            reponses.pop_front();
        } else if (c == "ECRAN,COURANT") {
            a.champCourant = "NOM";
        } else if (c == "ECRAN,RECUPERE,NOM") {
            a.texte = "DURAND";
        } else if (c == "ECRAN,RECUPERE,SEXE") {
            a.texte = "1";
        } else if (c == "ECRAN,RECUPERE,NAISS") {
            a.texte = "19910101";
        } else if (c == "ECRAN,RECUPERE,DTEENT") {
            a.texte = "20150901";
        } else if (c == "TABLE,RECUPERE,CODCLI") {
            a.texte = personneChoisie;
        } else if (c == "TABLE,RECUPERE,CODSOC") {
            a.texte = societeChoisie;
        }
        return a;
    }
};

} // namespace

TEST_F(PersonnesTest, ANewPersonNamedLikeAnotherOffersTheHomonyms)
{
    ajouteSociete("02000001");
    ajoutePersonne("020000011", "02000001", "1", "DURAND");
    ajoutePersonne("010000011", kSociete, "1", "DURAND");
    CategorieCourante = "1";

    struct Case {
        const char* name;
        const char* personne;
        const char* societe;
        int personnesApres; // persons of the open company after the save (cases run in turn)
        bool nouveauCode;
    };
    const Case cases[] = {
        {"one of another company becomes a new person here", "020000011", "02000001", 2, true},
        {"one of this company is opened and changed", "010000011", kSociete, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayRecorder gateway;
        Utilisateur utilisateur{{"*P*", "TF0", "TF0"}, c.personne, c.societe};
        gateway.runtime().responder = [&](const std::string& commande) { return utilisateur.repond(commande); };
        // Emptied on each turn, so that the code checked after the save was set by this turn and
        // not left by the previous one.
        CodePersonneCourante.clear();
        CodeSocieteCourante = kSociete;

        std::string reponse;
        Saisie_Salarie(reponse);

        const std::vector<std::string>& log = gateway.log();
        const auto lignes = std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("Table,Ajoute,LSTCLI=DURAND\tJean\tATELIERS DUPONT\t", 0) == 0;
        });
        // One DURAND was stored in each company, and homonyms are looked for beyond the open
        // company, so both rows must be listed.
        EXPECT_EQ(lignes, 2);
        EXPECT_NE(std::find(log.begin(), log.end(), "AFFICHE,PreNom=Jean"), log.end());
        EXPECT_EQ(CodeSocieteCourante, kSociete);
        // Both sides are booleans: the first case must end on a code other than 020000011, the
        // second on 010000011 itself.
        EXPECT_EQ(CodePersonneCourante != c.personne, c.nouveauCode) << CodePersonneCourante;

        int ici = 0;
        // The search only positions on the key, so the company is compared again on each row to
        // stop at the first row of another one.
        for (HLitRecherche("CLISOC", "CODSOC", kSociete); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == kSociete;
             HLitSuivant("CLISOC", "CODSOC"))
            ++ici;
        EXPECT_EQ(ici, c.personnesApres);
        // This key is the person's code followed by the company's, here 02000001102000001.
        HLitRecherche("CLISOC", "CODCLISOC", std::string("020000011") + "02000001");
        EXPECT_FALSE(HEnDehors()) << "the person of the other company stays";
    }
}

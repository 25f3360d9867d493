/*
 * Runs the two checks made before a dossier is accepted, with scripted or canned screen input, and
 * compares their result with the commands they send. The age-band test fills an opened window,
 * lets a script answer the yes/no questions and reads those questions back from the runtime's log.
 * The period tests store periods for one person, answer field reads from a map and look at the
 * message lines and the cursor command. Record buffers, the working date and the message list are
 * globals, so the fixtures set them up and clear the messages after each test.
 */
#include "services/dossier/VerificationsDossier.h"

#include "ShellTestSupport.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowNames.h"
#include "services/ChampsFenetre.h"
#include "services/DonneesReference.h"
#include "services/WinDev.h"
#include "services/dossier/MessagesErreur.h"
#include "services/tables/Champs.h"

#include <map>

namespace {

// Builds the command as the log keeps it, with "OuiNon" in mixed case; questions() still finds it
// through the upper-case name it gives commenceParNom.
std::string question(const std::string& categorie)
{
    return "OuiNon,Le total des " + categorie
        + " n'est pas égal à la répartition par tranche d'âge. Désirez-vous corriger ?";
}

class VerificationsTest : public DossierShellTest {
protected:
    // The window runtime is installed globally by session(), so it is taken out here, before the
    // base fixture tears down the rest.
    void TearDown() override
    {
        RazMessages();
        installWindowRuntime(nullptr);
        DossierShellTest::TearDown();
    }

    // The text holds the answers, one per line in the order of the questions. The returned runtime
    // is the one installed, so its log can be read once the check has run.
    ScriptedRuntime& session(const std::string& texte)
    {
        return installeScript(texte, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    std::vector<std::string> questions(const ScriptedRuntime& r) const
    {
        std::vector<std::string> vues;
        for (const std::string& c : r.log())
            if (commenceParNom(c, "OUINON,"))
                vues.push_back(c);
        return vues;
    }
};

// Which categories are asked about, and what the answers do.
TEST_F(VerificationsTest, AgeBandQuestions)
{
    struct Case {
        const char* name;
        std::map<std::string, std::vector<std::string>> figures; // total then the six bands
        const char* answers;
        bool result;
        std::vector<std::string> asked;
    };
    // Totals are compared with the sum of their bands: "x" counts 0, so 2 = 1 + 0 + 1 passes, and
    // leading spaces do not matter. In "no goes on, yes stops", 3 against 1 is accepted, 1 against
    // 0 + 2 is refused, and the difference in NBNCAD is then never asked about. A group whose
    // bands are all empty is not compared.
    const Case cases[] = {
        {"bands add up", {{"NBDIR", {"1", "0", "0", "0", "0", "1"}}, {"NBCAD", {"   3", "1", "1", "   1"}}}, "", true, {}},
        {"empty bands pass whatever the totals", {{"NBCAD", {"7"}}, {"NBAUT", {"2"}}}, "", true, {}},
        {"a band that is not a number counts 0", {{"NBCAD", {"2", "1", "x", "1"}}}, "", true, {}},
        {"no goes on, yes stops", {{"NBCAD", {"3", "1"}}, {"NBART36", {"1", "0", "2"}}, {"NBNCAD", {"0", "1"}}}, "no\nyes\n", false, {question("cadres"), question("articles 36")}},
        {"yes stops at once", {{"NBCAD", {"3", "1"}}, {"NBART36", {"1", "0", "2"}}}, "yes\n", false, {question("cadres")}},
        {"every difference accepted", {{"NBDIR", {"0", "0", "0", "0", "0", "1"}}, {"NBAUT", {"5", "1", "1"}}}, "no\nno\n", true, {question("dirigeants non salariés"), question("salariés autres")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRuntime& r = session(c.answers);
        ExecuteWinDev("OUVRE,PYRAMIDE_IFC");
        // The map fills NBART36 before NBCAD, yet the questions are expected with "cadres" first:
        // their order comes from the check, not from the order of entry. Index 1 is the total and
        // 2 to 7 are the bands.
        for (const auto& [tableau, valeurs] : c.figures)
            for (size_t i = 0; i < valeurs.size(); ++i)
                AfficheChamp(tableau + "," + std::to_string(i + 1), valeurs[i]);
        EXPECT_EQ(VerifieTranchesAge(), c.result);
        EXPECT_EQ(questions(r), c.asked);
        EXPECT_NO_THROW(r.finish());
    }
}

class PeriodeTest : public DossierShellTest {
protected:
    const std::string personne = "P00000001";
    const std::string societe = "01000001";
    // Nine characters of person, eight of company, then the profession; a shorter person code
    // would shift the parts that follow.
    const std::string cle = personne + societe + "PROF1";
    // What the screen holds, by field name. A name not set here is answered with an empty text,
    // since operator[] creates it.
    std::map<std::string, std::string> fenetre;

    void SetUp() override
    {
        DossierShellTest::SetUp();
        // Latest date an end may take, and the end given to a stored period still running.
        DateTravail = "20250601";
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, personne);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::DateNaiss, "19800101");
        ajoute(CLISOC);
        periode("PROF1", "20100101", "20151231", "N");
        periode("PROF1", "20200101", "", "O");
        periode("PROF2", "20160101", "20191231", "N"); // another profession: never compared
        // Only field reads get a text; every other command receives a default answer and is just
        // logged.
        gateway.runtime().responder = [this](const std::string& commande) {
            RuntimeAnswer a;
            const std::string prefixe = "ECRAN,RECUPERE,";
            if (commande.rfind(prefixe, 0) == 0)
                a.texte = fenetre[commande.substr(prefixe.size())];
            return a;
        };
    }
    void TearDown() override
    {
        RazMessages();
        DossierShellTest::TearDown();
    }

    // Goes through the shared PERIOCLI buffer, cleared first so that nothing of the previous
    // period is stored with this one. An empty end goes with enCours "O".
    void periode(const std::string& profession, const std::string& debut, const std::string& fin,
                 const std::string& enCours)
    {
        PERIOCLI.clear();
        PERIOCLI.setText(periocli::CODCLI, personne);
        PERIOCLI.setText(periocli::CODSOC, societe);
        PERIOCLI.setText(periocli::PROFESSION, profession);
        PERIOCLI.setText(periocli::DEBUT, debut);
        PERIOCLI.setText(periocli::FIN, fin);
        PERIOCLI.setText(periocli::ENCOURS, enCours);
        ajoute(PERIOCLI);
    }

    static void message(const std::string& code, const std::string& texte)
    {
        MESSAGES.clear();
        MESSAGES.setText(messages::CODRUBR, code);
        MESSAGES.setText(messages::TEXTE, texte);
        ajoute(MESSAGES);
    }
};

TEST_F(PeriodeTest, FaultsAreListedAndTheCursorGoesToTheFirstFaultyDate)
{
    message("0062", "Dates incorrectes");
    message("0071", "Chevauchement de périodes");
    struct Case {
        const char* name;
        const char* debut;
        // The screen says "1" or "0" where the stored periods say "O" or "N".
        const char* enCours;
        const char* fin;
        const char* mode;
        std::vector<std::string> shown; // the message lines, then the cursor
    };
    const std::string dates = "TABLE,AJOUTE,TABLE1=Dates incorrectes";
    const std::string chevauchement = "TABLE,AJOUTE,TABLE1=Chevauchement de périodes";
    // The stored PROF1 periods run from 20100101 to 20151231 and from 20200101 to the working
    // date, 20250601. "Between two periods" touches both without sharing a day, and equals the
    // PROF2 period, so it would fail if professions were mixed. Born on 19800101, the person is 15
    // on 19950101. With two faults, the end 20260101 is too late and the span covers both stored
    // periods; the cursor goes to the start because it comes before the end on the screen.
    const Case cases[] = {
        {"before every other period", "20050101", "0", "20091231", "NEW", {}},
        {"between two periods", "20160101", "0", "20191231", "NEW", {}},
        {"start after end", "20090101", "0", "20080101", "NEW", {dates, "ECRAN,PREMIER,DATEDEB"}},
        {"end after the working date", "20160101", "0", "20260101", "UPD", {dates, "ECRAN,PREMIER,DATEFIN"}},
        {"overlap when new", "20140101", "0", "20170101", "NEW", {chevauchement, "ECRAN,PREMIER,DATEDEB"}},
        {"overlap not checked on change", "20140101", "0", "20170101", "UPD", {}},
        {"a running period ends at the working date", "20250101", "0", "20250301", "NEW", {chevauchement, "ECRAN,PREMIER,DATEDEB"}},
        {"running period being entered", "20240101", "1", "", "NEW", {chevauchement, "ECRAN,PREMIER,DATEDEB"}},
        {"under 16 at the start", "19950101", "0", "19961231", "UPD", {dates, "ECRAN,PREMIER,DATEDEB"}},
        {"two faults, one line each", "20090101", "0", "20260101", "NEW", {dates, chevauchement, "ECRAN,PREMIER,DATEDEB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gateway.runtime().log.clear();
        fenetre = {{"DATEDEB", c.debut}, {"YES_NO", c.enCours}, {"DATEFIN", c.fin}};
        PERIOCLI.clear();
        // A marker in the buffer the caller may be using: the check has to leave it byte for byte
        // as it was.
        PERIOCLI.setText(periocli::CODCLI, "GARDE");
        const std::vector<uint8_t> avant = PERIOCLI.save();
        EXPECT_EQ(VerifiePeriode(cle, c.mode), c.shown.empty());
        // The message list is not emptied between cases, so a fault left over from the previous
        // one would show here as an extra line.
        EXPECT_EQ(commandes({"TABLE,AJOUTE", "ECRAN,PREMIER"}), c.shown);
        EXPECT_EQ(PERIOCLI.save(), avant);
    }
}

// The texts shipped with the program, loaded as a new data folder gets them.
TEST_F(PeriodeTest, AFaultShowsTheShippedText)
{
    std::string erreur;
    ASSERT_TRUE(InstalleDonneesReference(DossierDonneesReference(), erreur)) << erreur;
    fenetre = {{"DATEDEB", "20090101"}, {"YES_NO", "0"}, {"DATEFIN", "20080101"}};
    EXPECT_FALSE(VerifiePeriode(cle, "UPD"));
    // One fault, but its text is too long for a table line and is added as four.
    EXPECT_EQ(commandes({"TABLE,AJOUTE", "ECRAN,PREMIER"}),
              (std::vector<std::string>{"TABLE,AJOUTE,TABLE1=Période incorrecte : la date de début doit",
                                        "TABLE,AJOUTE,TABLE1=précéder la date de fin, et aucune des deux ne",
                                        "TABLE,AJOUTE,TABLE1=peut dépasser la date du jour. La personne doit",
                                        "TABLE,AJOUTE,TABLE1=avoir au moins 16 ans à la date de début.", "ECRAN,PREMIER,DATEDEB"}));
    // Every code the checks add has its text.
    RazMessages();
    for (const char* code : {"0062", "0071"})
        AjouteMessage(code);
    // Messages are counted, not lines: the four-line text above counts once.
    EXPECT_EQ(NbMessages(), 2);
}

// No text is stored for the code, so a general error line replaces the table lines; the refusal
// and the cursor stay the same.
TEST_F(PeriodeTest, AFaultWithoutMessageTextIsStillRefused)
{
    fenetre = {{"DATEDEB", "20090101"}, {"YES_NO", "0"}, {"DATEFIN", "20080101"}};
    EXPECT_FALSE(VerifiePeriode(cle, "NEW"));
    EXPECT_EQ(commandes({"ERREUR,", "ECRAN,PREMIER"}),
              (std::vector<std::string>{"ERREUR,La période saisie est incorrecte.", "ECRAN,PREMIER,DATEDEB"}));
}

} // namespace

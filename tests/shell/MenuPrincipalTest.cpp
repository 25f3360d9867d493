/*
 * Tests the main menu's loop by answering its window commands from a lambda, which hands out
 * queued entry codes, yes/no answers and a study date, and by checking the log of the commands
 * sent. Once the queues are empty the lambda answers ESC and yes, so a loop ends by itself after
 * its last code. The tests and the loop also communicate through globals, namely the open
 * company's code, the read-only flag and the SOCIETE record buffer, so the order in which a test
 * sets them and calls the loop matters.
 */
#include "shell/MenuPrincipal.h"

#include "platform/process/NativePath.h"
#include "services/ContexteDossier.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/Horloge.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The menu window driven by a queue of answer codes and yes/no answers.
class MenuPrincipal : public ::testing::Test {
protected:
    // Serves as the installation root: it holds FIC01 with the parameter file, and the data folder
    // of the tables.
    TempDir racine;
    GatewayRecorder passerelle;
    // One code is taken for each ECRAN,SAISIE; an empty queue answers ESC.
    std::deque<std::string> codes;
    // One answer is taken for each OUINON question; an empty queue answers yes, which lets the
    // question about leaving end the loop.
    std::deque<bool> reponses;
    // Stands for the content of the date field, returned each time the menu reads it; a test
    // changes it to simulate typing.
    std::string dateEtude = "20250630";
    std::vector<std::string> appels;
    // The year 2026 matters: the menu falls back on it when the date field is empty.
    ScopedFixedClock horloge{ClockReading{2026, 3, 14, 9, 0, 0, 0}};

    void SetUp() override
    {
        resetDossierContext();
        ModeIFC = true;
        // Emptied so that the first refresh counts as a change of state and draws the menu,
        // whatever the test before left here.
        MenuEtatPrecedent.clear();
        fs::create_directories(racine.path() / "FIC01");
        std::ofstream(racine.path() / "FIC01" / "PARAM.DTA") << "[COMPOSANTS]\nASSISTANCEPI=N,\n";
        setInstallationRoot(racine.path());
        fs::create_directories(programFolder());
        fs::create_directories(racine.path() / "DONNEES");
        // Tables addressed under D:\DEDEVE go to the temporary folder, so this must be in place
        // before a test adds its first record.
        HSubstRep("D:\\DEDEVE", (racine.path() / "DONNEES").string());
        passerelle.runtime().responder = [this](const std::string& commande) {
            RuntimeAnswer a;
            if (commande == "ECRAN,SAISIE") {
                a.reponse = codes.empty() ? "ESC" : codes.front();
                if (!codes.empty())
                    codes.pop_front();
            } else if (commande.rfind("OUINON,", 0) == 0) {
                // The value is 1 for yes and 0 for no.
                a.valeur = reponses.empty() || reponses.front() ? 1 : 0;
                if (!reponses.empty())
                    reponses.pop_front();
            } else if (commande == "ECRAN,RECUPERE,DATEETUDE") {
                a.texte = dateEtude;
            }
            return a;
        };
    }

    void TearDown() override
    {
        // The tables are closed before their folder substitution and the installation root change.
        // The temporary folder still exists at this point, since the fixture's members are
        // destroyed after TearDown.
        HFerme("");
        HSubstRep("D:\\DEDEVE", "?");
        resetInstallationRoot();
        resetDossierContext();
        LectureSeule = false;
    }

    // Runs the loop to its end and returns the code it left with. The log keeps growing from one
    // call to the next, so a test that calls this twice must clear the log or remember its size to
    // judge the second run alone.
    std::string boucle()
    {
        std::string code;
        BoucleMenuPrincipal(code);
        return code;
    }

    // Counts whole commands, letter case included: "Ouvre,EXPORT" does not match "OUVRE,EXPORT".
    // contient looks for a fragment anywhere in a command instead.
    long compte(const std::string& commande) const
    {
        return std::count(passerelle.log().begin(), passerelle.log().end(), commande);
    }
    bool contient(const std::string& morceau) const
    {
        return std::any_of(passerelle.log().begin(), passerelle.log().end(),
                           [&](const std::string& c) { return c.find(morceau) != std::string::npos; });
    }

    // Writes a company through the global SOCIETE buffer, replacing whatever record was in it. The
    // tests then name the company by its two numbers joined: "01" and "000001" give 01000001. Its
    // stored date is 20241231, which later checks rely on. The ASSERT leaves only this helper, so
    // a failed write is reported but the test goes on.
    void ajouteSociete(const std::string& numcommer, const std::string& numsoc, const std::string& nom,
                       const std::string& lectureSeule = "N", int16_t archive = 0)
    {
        HRaz("SOCIETE");
        SOCIETE.setText(societe::NUMCOMMER, numcommer);
        SOCIETE.setText(societe::NUMSOC, numsoc);
        SOCIETE.setText(societe::NOMSOCIETE, nom);
        SOCIETE.setText(societe::DATESIT, "20241231");
        SOCIETE.setText(societe::LECTSEULE, lectureSeule);
        SOCIETE.setInteger(societe::ARCHIVE, archive);
        HAjoute("SOCIETE");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
};

TEST_F(MenuPrincipal, RoutesEachCodeToItsWork)
{
    ajouteSociete("01", "000001", "SCIERIE");
    // Each code opens the window of its work (closed by the next "ESC").
    const std::vector<std::pair<std::string, std::string>> cas = {
        {"EN1", "Ouvre,LSTSOCNEW"},
        {"EN3", "Ouvre,LSTSOCNEW"},
        {"E46", "Ouvre,LSTSOCNEW"},
        {"EN7", "Ouvre,LSTSOCNEW"},
        {"E47", "Ouvre,LSTSOCNEW"},
        {"EN8", "Ouvre,LSTSOCNEW"},
        {"EN2", "OUVRE,PE_SAIENTR1"},
        {"UPD", "OUVRE,PE_SAIENTR1"},
        {"HOM", "OUVRE,PYRAMIDE"},
        {"SIM", "Ouvre,MNUSIM_I"},
        {"OUT", "Ouvre,MNUOUT_I"},
        {"E41", "Ouvre,DADSU"},
        {"E42", "Ouvre,DADS"},
        {"E45", "Ouvre,IMPORT"},
        {"EN4", "OUVRE,FEN_DUPPLIQ"},
        {"EN5", "Ouvre,EXPORT"},
    };
    for (const auto& [code, attendu] : cas) {
        // The company is set again and the log cleared for each code, so that nothing done by the
        // previous work counts here and the single opening expected belongs to this code.
        CodeSocieteCourante = "01000001";
        passerelle.runtime().log.clear();
        codes = {code};
        EXPECT_EQ(boucle(), "ESC");
        EXPECT_EQ(compte(attendu), 1) << code;
    }
}

// No company is open. The four codes bring the export message twice and the mail message once, and
// the loop goes on after each refusal until the exhausted queue answers ESC.
TEST_F(MenuPrincipal, ExportsWantAnOpenCompany)
{
    codes = {"EN5", "UP1", "EN6", "ZZZ"};
    EXPECT_EQ(boucle(), "ESC");
    EXPECT_EQ(compte("INFO,Sélectionner d'abord une entreprise pour effectuer l'exportation ! "), 2);
    EXPECT_EQ(compte("INFO,Sélectionner d'abord une entreprise pour effectuer l'exportation par mail ! "), 1);
}

TEST_F(MenuPrincipal, EscapeAsksBeforeLeavingAndUpdateLeavesAtOnce)
{
    codes = {"ESC", "ESC"};
    // The first ESC is answered no, so the menu waits for an entry again; the second is answered
    // yes. That makes two questions and two entries.
    reponses = {false, true};
    EXPECT_EQ(boucle(), "ESC");
    EXPECT_EQ(compte("OUINON,Désirez-vous quitter le logiciel ?"), 2);
    EXPECT_EQ(compte("ECRAN,SAISIE"), 2);

    codes = {"MAJ"};
    reponses = {true};
    // The log still holds the first run, with its two questions, so the counts for MAJ start from
    // this position.
    const size_t avant = passerelle.log().size();
    EXPECT_EQ(boucle(), "ESC");
    const std::vector<std::string> suite(passerelle.log().begin() + static_cast<long>(avant), passerelle.log().end());
    EXPECT_EQ(std::count(suite.begin(), suite.end(), "OUINON,Désirez-vous quitter le logiciel ?"), 0);
    EXPECT_EQ(std::count(suite.begin(), suite.end(), "ECRAN,SAISIE"), 1);
}

// « Site internet » and « Garantie » handed the address or the document to
// the desktop and said nothing when it could not be opened: a message now
// names it and says why.
TEST_F(MenuPrincipal, TheWebSiteAndTheGuaranteeOpenOrSayWhy)
{
    TempDir programmes;
    const fs::path xdgOpen = programmes.path() / "xdg-open";
    const fs::path recu = programmes.path() / "recu";
    // The path holds this folder alone, so the only xdg-open that can be found is the script
    // written below, or none. The script still runs because it names /bin/sh in full and uses the
    // shell's own echo.
    const VariableTemporaire chemin("PATH", programmes.path().string());
    const std::string garantie = (currentFolder() / "Garantie2008.pdf").string();
    const std::string site = "https://www.example.org/ifcsocial";
    struct Cas {
        const char* nom;
        const char* code;
        int sortie; // of the desktop's opener; -1: none on the path
        bool document; // the guarantee document is there
        std::string message; // after "ERREUR,"; empty: opened
    };
    const std::vector<Cas> cas = {
        {"site, no opener", "NET", -1, false,
         "Impossible d'ouvrir le site internet « " + site
             + " » : le programme xdg-open, qui ouvre les documents avec les programmes du bureau, est introuvable."},
        {"site, the opener fails", "NET", 4, false,
         "Impossible d'ouvrir le site internet « " + site
             + " » : le programme du bureau n'a pas pu l'ouvrir (xdg-open a rendu le code 4)."},
        {"site opened", "NET", 0, false, ""},
        {"guarantee missing", "GAR", 0, false,
         "Impossible d'ouvrir le document de garantie « " + garantie + " » : le fichier est introuvable."},
        {"guarantee, no program for it", "GAR", 3, true,
         "Impossible d'ouvrir le document de garantie « " + garantie
             + " » : aucun programme du bureau n'ouvre ce type de document."},
        {"guarantee opened", "GAR", 0, true, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The opener, its record and the document are removed before each case, so that one case
        // cannot succeed on what another left behind.
        fs::remove(xdgOpen);
        fs::remove(recu);
        // The script notes the address or path it was given before it exits with the wanted
        // status. With 4, for example, the target is recorded and the menu must quote code 4 in
        // its message; with 3 it must say that no desktop program opens this type.
        if (c.sortie >= 0)
            ecritScript(xdgOpen, "#!/bin/sh\necho \"$1\" > '" + recu.string() + "'\nexit " + std::to_string(c.sortie) + "\n");
        fs::remove(garantie);
        if (c.document)
            std::ofstream(garantie) << "%PDF-1.4";
        passerelle.runtime().log.clear();
        codes = {c.code};
        EXPECT_EQ(boucle(), "ESC");
        std::vector<std::string> erreurs;
        for (const std::string& commande : passerelle.log())
            if (commande.rfind("ERREUR,", 0) == 0)
                erreurs.push_back(commande.substr(7));
        // The list is compared whole, so a second error message would fail the case as much as a
        // missing one.
        EXPECT_EQ(erreurs, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        if (c.message.empty()) {
            std::ifstream lu(recu);
            std::string cible;
            std::getline(lu, cible);
            EXPECT_EQ(cible, std::string(c.code) == "NET" ? site : garantie);
        }
        // The guarantee sends this command once whether the document opened or not; the web site
        // does not send it.
        EXPECT_EQ(compte("Execute,Voirfen.CLIC"), std::string(c.code) == "GAR" ? 1 : 0);
    }
}

TEST_F(MenuPrincipal, ShowsTheMenuAgainOnlyWhenItsStateChanges)
{
    ajouteSociete("01", "000007", "ATELIERS DURAND");
    // A first pass that changes nothing, then one whose work opens a company.
    const auto repond = passerelle.runtime().responder;
    // Wraps the fixture's responder, which still takes the code from the queue. The company is set
    // while YYY is being answered, so the menu finds it open at the refresh that follows.
    passerelle.runtime().responder = [&](const std::string& commande) {
        if (commande == "ECRAN,SAISIE" && !codes.empty() && codes.front() == "YYY")
            CodeSocieteCourante = "01000007";
        return repond(commande);
    };
    codes = {"XXX", "YYY"};
    EXPECT_EQ(boucle(), "ESC");

    const std::vector<std::string>& log = passerelle.log();
    std::vector<std::string> etats;
    // The prefix is 20 characters long and what follows it is the menu's state. A refresh gets "
    // +menu" only when the very next command draws the menu.
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind("AFFICHE,SAICOMMANDE=", 0) == 0)
            etats.push_back(log[i].substr(20)
                            + (i + 1 < log.size() && log[i + 1] == "exécute(\"AfficheMenu\")" ? " +menu" : ""));
    // Two refreshes a pass: around the entry wait and after the work.
    const std::vector<std::string> attendus = {
        "IFC, +menu", "IFC,", "IFC,", "IFC,DOSSIER, +menu", "IFC,DOSSIER,", "IFC,DOSSIER,"};
    // XXX, YYY and the final ESC make three passes of two refreshes. The menu is drawn at the
    // first refresh, then only at the fourth, where DOSSIER joins the state after YYY.
    EXPECT_EQ(etats, attendus);
    EXPECT_TRUE(contient("AFFICHE,NOMSOC=ATELIERS DURAND"));
    EXPECT_TRUE(contient("AFFICHE,CODSOC=01000007"));
}

TEST_F(MenuPrincipal, ShowsTheOpenCompanyAndItsWorkingDate)
{
    ajouteSociete("01", "000001", "SCIERIE", "O");
    CodeSocieteCourante = "01000001";
    dateEtude = "";
    codes = {"XXX"};
    boucle();
    EXPECT_TRUE(contient("AFFICHE,NOMSOC=SCIERIE (lecture seule)"));
    EXPECT_TRUE(LectureSeule);
    // The date field emptied by the user: the year of the system date.
    EXPECT_TRUE(contient("AFFICHE,G_ANNEE=2026"));
    // The emptied field is filled again with the date stored by ajouteSociete.
    EXPECT_TRUE(contient("AFFICHE,DATEETUDE=20241231"));

    // A company gone from the table is closed without a message.
    CodeSocieteCourante = "01000999";
    // No record has this code. The log is not cleared, so the check for the absence of an error
    // covers both runs.
    codes = {"XXX"};
    boucle();
    EXPECT_EQ(CodeSocieteCourante, "");
    EXPECT_FALSE(LectureSeule);
    EXPECT_FALSE(contient("ERREUR"));
}

TEST_F(MenuPrincipal, StudyDateChangeIsWrittenOnTheOpenCompanyOnly)
{
    ajouteSociete("01", "000002", "BOULANGERIE");
    CodeSocieteCourante = "01000002";
    dateEtude = "20250930";
    codes = {"DAT"};
    boucle();
    // Reads the record again, so the check sees what the table holds and not what the loop left in
    // the buffer.
    HLitRecherche("SOCIETE", "CODSOC", "01000002");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(SOCIETE.text(societe::DATESIT), "20250930");
    EXPECT_EQ(CodeSocieteCourante, "01000002");

    // Another company left in the buffer during the wait: refused, and the
    // company closed.
    const auto repond = passerelle.runtime().responder;
    // Changes the company number in the shared buffer while the menu waits for its entry, so the
    // record no longer matches the open company 01000002 when the date is to be written.
    passerelle.runtime().responder = [&](const std::string& commande) {
        if (commande == "ECRAN,SAISIE" && !codes.empty() && codes.front() == "DAT")
            SOCIETE.setText(societe::NUMSOC, "000003");
        return repond(commande);
    };
    codes = {"DAT"};
    boucle();
    EXPECT_EQ(compte("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : MENU_GENERAL"), 1);
    EXPECT_EQ(CodeSocieteCourante, "");
    passerelle.runtime().responder = repond;
    HLitRecherche("SOCIETE", "CODSOC", "01000002");
    EXPECT_EQ(SOCIETE.text(societe::DATESIT), "20250930");
}

// A study date typed on a read-only company (its card's switch, an archive)
// is not stored: said once, in the words of every window's save, and the
// menu shows the stored date again, which the next work reads; the same date
// typed again stores nothing and says nothing.
TEST_F(MenuPrincipal, AStudyDateTypedOnAReadOnlyCompanyIsSaidNotStored)
{
    struct Cas {
        const char* nom;
        const char* lectureSeule;
        int16_t archive;
        const char* tapee;
        const char* stockee; // after the entry
        long messages;
    };
    const Cas cas[] = {
        {"writable", "N", 0, "20260630", "20260630", 0},
        {"read-only", "O", 0, "20260630", "20241231", 1},
        {"archived", "N", 1, "20260630", "20241231", 1},
        {"read-only, its own date", "O", 0, "20241231", "20241231", 0},
    };
    const std::string message = std::string("INFO,") + MessageLectureSeule;
    // Starting at 10 keeps the number at six digits after "0000": the first case gets 000010,
    // hence the company code 01000010. Each case has its own company.
    int numero = 10;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string numsoc = "0000" + std::to_string(numero++);
        // The flag is global and a read-only case may have left it set, so it is cleared before
        // the next company is added.
        LectureSeule = false;
        ajouteSociete("01", numsoc, "SCIERIE", c.lectureSeule, c.archive);
        CodeSocieteCourante = "01" + numsoc;
        dateEtude = c.tapee;
        codes = {"DAT"};
        // Only the messages logged from here on belong to this case.
        const size_t debut = passerelle.log().size();
        // Once the date is typed, the field holds what the menu shows; the
        // entry after reads it.
        bool tapee = false;
        std::string dateSuivante;
        const auto repond = passerelle.runtime().responder;
        // Plays the date field. The first entry wait marks the date as typed; from then on a date
        // displayed by the menu replaces the field's content, and the second wait records it. In
        // the read-only case 20260630 is typed, the menu shows 20241231, and dateSuivante becomes
        // 20241231.
        passerelle.runtime().responder = [&](const std::string& commande) {
            if (tapee && commande.rfind("AFFICHE,DATEETUDE=", 0) == 0)
                dateEtude = commande.substr(18);
            if (commande == "ECRAN,SAISIE") {
                if (tapee && dateSuivante.empty())
                    dateSuivante = dateEtude;
                tapee = true;
            }
            return repond(commande);
        };
        boucle();
        // Put back before the next case, because the lambda refers to variables that end with this
        // iteration and the next one wraps the responder again.
        passerelle.runtime().responder = repond;
        EXPECT_EQ(std::count(passerelle.log().begin() + static_cast<long>(debut), passerelle.log().end(), message),
                  c.messages);
        HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
        ASSERT_FALSE(HEnDehors());
        EXPECT_EQ(SOCIETE.text(societe::DATESIT), c.stockee);
        EXPECT_EQ(dateSuivante, c.stockee);
        EXPECT_EQ(CodeSocieteCourante, "01" + numsoc);
    }
}

TEST_F(MenuPrincipal, AgreementCodeClearsTheCannotProcessFlag)
{
    for (const char* code : {"01486", "00016"}) {
        HRaz("CCN");
        CCN.setText(ccn::CCN, code);
        // Both agreements start with the flag at "O", so an "N" read later comes from the menu's
        // work.
        setDrapeauConventionNonTraitee(CCN, "O");
        HAjoute("CCN");
    }
    codes = {"CCN"};
    boucle();
    int lus = 0;
    for (HLitPremier("CCN", "CCN"); !HEnDehors(); HLitSuivant("CCN", "CCN")) {
        EXPECT_EQ(drapeauConventionNonTraitee(CCN), "N") << CCN.text(ccn::CCN);
        ++lus;
    }
    // Without this count an empty table would pass, since the loop above would then check nothing.
    EXPECT_EQ(lus, 2);
    EXPECT_TRUE(contient("Execute,Voirfen.CLIC"));
}

} // namespace

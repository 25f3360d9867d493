// Network sessions of the real program: two stations (two roots, two
// processes) sharing one server folder.

#include "services/Conversions.h"
#include "services/dossier/MotDePasseConseiller.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Outcome of one run of the program. The status stays at -1 unless the process ended normally, so
// a crash or a timeout cannot be taken for a success; after a timeout the log is left empty and
// err holds "timeout".
struct Execution {
    int status = -1;
    std::string err;
    std::vector<std::string> log;
};

// Gives the whole file byte for byte. A file that cannot be opened gives an empty string, because
// a stream iterator on a failed stream equals the end iterator; callers then see a failed search
// rather than an exception.
std::string contenu(const fs::path& fichier)
{
    std::ifstream in(fichier, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays one script on the station installed at `racine` and loads the log it leaves. The script
// and log names in `travail` are fixed, so the next call overwrites them: what a test needs from a
// run must be read from the returned Execution, and two runs cannot overlap.
Execution execute(const fs::path& racine, const std::string& script, const fs::path& travail)
{
    const fs::path fichierScript = travail / "reseau.txt";
    const fs::path journal = travail / "reseau.log";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the process starts reading it.
    std::ofstream(fichierScript, std::ios::trunc) << script;
    // Without this, a run that fails before writing its log would be judged on the lines of the
    // run before it.
    fs::remove(journal);
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    QProcess p;
    p.start(bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial"),
            {"--root", QString::fromStdString(racine.string()), "--script",
             QString::fromStdString(fichierScript.string()), "--log", QString::fromStdString(journal.string())});
    Execution e;
    if (!p.waitForFinished(120000)) {
        p.kill();
        // kill() only asks for the end; this second wait lets the process really stop before
        // QProcess is destroyed.
        p.waitForFinished();
        e.err = "timeout";
        return e;
    }
    // exitCode() has a meaning only after a normal exit, hence the -1 for a crash.
    e.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.err = p.readAllStandardError().toStdString();
    std::istringstream in(contenu(journal));
    for (std::string ligne; std::getline(in, ligne);)
        e.log.push_back(ligne);
    return e;
}

// Looks for `morceau` inside single log lines; a text spread over two lines is not found.
bool journalContient(const Execution& e, const std::string& morceau)
{
    return std::any_of(e.log.begin(), e.log.end(), [&](const std::string& l) { return l.find(morceau) != std::string::npos; });
}

// Holds the server folder and the stations as sibling folders of one temporary directory. The
// tests also open these databases from their own process: ouvre() selects a folder, the H* calls
// work on it, and rend() lets it go. rend() has to come before the program is started on the same
// files or another folder is opened.
class SessionReseau : public ::testing::Test {
protected:
    TempDir travail;
    // Initialised from `travail`, so it must stay declared after it.
    fs::path serveur = travail.path() / "serveur";

    // A station: an installation made by a first start, then put in network mode.
    fs::path poste(const std::string& nom)
    {
        // The first start, with an empty script, builds the installation. It must come before
        // PARAM.DTA is written, since ofstream creates no folder and FIC01 has to exist by then.
        // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
        const fs::path racine = travail.path() / nom;
        const Execution e = execute(racine, "", travail.path());
        EXPECT_EQ(e.status, 0) << e.err;
        // Replaces the whole file: RESEAU=1 turns the station to network mode and DISTANT gives it
        // the shared folder. Runs made after this point therefore go through the adviser's
        // sign-in.
        std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc)
            << "[COMPOSANTS]\nREPERTOIREF=..\\DONNEES\\,\nRESEAU=1,\nDISTANT=" << serveur.string() << ",\nDATEMAJ=99991231,\n";
        return racine;
    }
    // Makes the D:\DEDEVE paths of the following H* calls lead to `dossier`, either the server or
    // a station's DONNEES folder, until rend() is called.
    void ouvre(const fs::path& dossier) { HSubstRep("D:\\DEDEVE", dossier.string()); }
    // Undoes ouvre(): the files are closed first, while the substitution still holds. It may run
    // twice in a row, as when a test has already called it and TearDown does so again.
    void rend()
    {
        HFerme("");
        HSubstRep("D:\\DEDEVE", "?");
        HFTermineCTX();
    }
    // Needed for tests that end, or stop on an ASSERT, with a folder still open; it runs before
    // `travail` is destroyed.
    void TearDown() override { rend(); }

    // The adviser DUPONT (number 03, password "Secret") on the server.
    void conseillerServeur()
    {
        // A failed ASSERT below leaves only this helper, with the server still open; TearDown then
        // closes it. The row is added before the password, which is recorded under the adviser's
        // number "03".
        ouvre(serveur);
        HRaz("UTILISAT");
        UTILISAT.setText(utilisat::NUMCOMMER, "03");
        UTILISAT.setText(utilisat::LOGIN, "DUPONT");
        UTILISAT.setText(utilisat::CompteurSecond, "000010");
        UTILISAT.setText(utilisat::DernierNumeroSociete, "000020");
        HAjoute("UTILISAT");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
        ASSERT_TRUE(EnregistreMotDePasseConseiller("03", "Secret"));
        rend();
    }

    // The server's adviser row of `login` in the buffer.
    bool litServeur(const std::string& login)
    {
        // Leaves the server open on purpose, so that the caller can read other fields of the row;
        // the caller must then call rend(). A row being found is not enough: its cleaned LOGIN
        // must equal the one asked for, as a search can stop on a neighbouring key.
        ouvre(serveur);
        HLitRecherche("UTILISAT", "LOGIN", login);
        const bool trouve = !HEnDehors() && NettoieChaine(UTILISAT.text(utilisat::LOGIN), 3) == login;
        return trouve;
    }
};

} // namespace

TEST_F(SessionReseau, TheAdviserSignsInOnTheServerAndARefusalEndsTheRun)
{
    fs::create_directories(serveur);
    // One zero byte makes the file exist. The folder has to be created first, or the stream would
    // silently fail to open.
    std::ofstream(serveur / "DosEnt.fic").put('\0');
    const fs::path racine = poste("posteA");
    conseillerServeur();

    // Wrong password, then Escape: the run ends before the menu.
    Execution e = execute(racine,
                          "expect window LPE\nset NOMUSER=DUPONT\nset PASSWORD=faux\nanswer TF0\n"
                          "expect message Nom ou mot de passe incorrect !\nanswer ESC\n",
                          travail.path());
    EXPECT_NE(e.status, 0);
    EXPECT_FALSE(journalContient(e, "menuPI.wdw"));
    // The value typed in the script must not be copied to the log, even when it is refused.
    EXPECT_FALSE(journalContient(e, "faux"));

    // The right one: the menu in network mode, the station named on the
    // server while it runs and freed at the end.
    e = execute(racine,
                "expect window LPE\nset NOMUSER=DUPONT\nset PASSWORD=secret\nanswer TF0\n"
                "expect window PASSWORDENT\nset saisiepass=secret\nanswer OK\n"
                "expect window MENUPI\nexpect field SAICOMMANDE=RESEAU,CONNECTE,IFC,\nanswer ESC\nyes\n",
                travail.path());
    ASSERT_EQ(e.status, 0) << e.err;
    // Leaving out the first letter catches both the "secret" typed here and the "Secret" recorded
    // on the server. The sign-in accepts either case.
    EXPECT_FALSE(journalContient(e, "ecret"));
    const std::string reseau = contenu(racine / "NETWORK.DTA");
    EXPECT_NE(reseau.find("COMPUTER="), std::string::npos);
    ASSERT_TRUE(litServeur("DUPONT"));
    // The POSTE field names a station during its session; empty here shows that quitting gave the
    // place back.
    EXPECT_EQ(UTILISAT.text(utilisat::POSTE), "");
    rend();
    // The adviser was written on the server only, so finding number 03 in the station's own files
    // shows that signing in brought the row over.
    ouvre(racine / "DONNEES");
    HLitRecherche("UTILISAT", "LOGIN", "DUPONT");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(UTILISAT.text(utilisat::NUMCOMMER), "03");
}

TEST_F(SessionReseau, ACompanyPutOnTheServerByOneStationIsTakenByAnother)
{
    fs::create_directories(serveur);
    std::ofstream(serveur / "DosEnt.fic").put('\0');
    const fs::path a = poste("posteA");
    const fs::path b = poste("posteB");
    conseillerServeur();
    // The company is written straight into A's local files. Its CODSOC key joins the two numbers:
    // "03" and "000042" give "03000042", the value searched for below and the name of the .CXT
    // file, kept in the server's folder "03".
    ouvre(a / "DONNEES");
    HRaz("SOCIETE");
    SOCIETE.setText(societe::NUMCOMMER, "03");
    SOCIETE.setText(societe::NUMSOC, "000042");
    SOCIETE.setText(societe::NOMSOCIETE, "ACME");
    SOCIETE.setText(societe::SIRET, "4242");
    HAjoute("SOCIETE");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    rend();
    // Opening steps common to the runs of this test: the adviser's sign-in, then the second
    // password window.
    const std::string connexion = "expect window LPE\nset NOMUSER=DUPONT\nset PASSWORD=Secret\nanswer TF0\n"
                                  "expect window PASSWORDENT\nset saisiepass=Secret\nanswer OK\n";
    // Tells whether a station holds the company in its own files. `lectureSeule` is set in both
    // cases, so it means something only when true is returned. The files are given back before
    // returning, ready for the next run.
    const auto societeLocale = [&](const fs::path& racine, std::string& lectureSeule) {
        ouvre(racine / "DONNEES");
        HLitRecherche("SOCIETE", "CODSOC", "03000042");
        const bool trouve = !HEnDehors() && SOCIETE.keyText(1) == "03000042";
        lectureSeule = SOCIETE.text(societe::LECTSEULE);
        rend();
        return trouve;
    };
    // Three answers are possible: "?" when the server has no such company, an empty string when no
    // station holds it, otherwise the holder's name. Expecting an empty string thus also proves
    // that the row exists.
    const auto posteServeur = [&] {
        ouvre(serveur);
        HLitRecherche("DOSENT", "CODSOC", "03000042");
        const std::string poste = !HEnDehors() && DOSENT.keyText(1) == "03000042" ? DOSENT.text(dosent::POSTE) : "?";
        rend();
        return poste;
    };

    // A puts it on the server.
    Execution e = execute(a, connexion + "expect window MENUPI\nanswer E47\nexpect window LSTSOCNEWPI\n"
                                         "select TABLE2=~ACME\nanswer UPD\nanswer ESC\nanswer ESC\nyes\n",
                          travail.path());
    ASSERT_EQ(e.status, 0) << e.err;
    std::string lectureSeule;
    // Putting the company on the server removes it from A, which would otherwise keep a second
    // editable version.
    EXPECT_FALSE(societeLocale(a, lectureSeule));
    EXPECT_EQ(posteServeur(), "");
    EXPECT_TRUE(fs::exists(serveur / "03" / "03000042.CXT"));

    // B takes it.
    e = execute(b, connexion + "expect window MENUPI\nanswer E46\nexpect window LSTSOCNEWPI\n"
                               "select TABLE2=~ACME\nanswer UPD\nanswer ESC\nanswer ESC\nno\n",
                travail.path());
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_TRUE(societeLocale(b, lectureSeule));
    EXPECT_EQ(lectureSeule, "N");
    const std::string identB = contenu(b / "NETWORK.DTA");
    const std::string posteB = posteServeur();
    // Checked before the search in NETWORK.DTA: with an empty name, "COMPUTER=" alone would be
    // found and prove nothing.
    EXPECT_FALSE(posteB.empty());
    EXPECT_NE(identB.find("COMPUTER=" + posteB), std::string::npos);

    // A may only have a read-only copy now.
    e = execute(a, connexion + "expect window MENUPI\nanswer E46\nexpect window LSTSOCNEWPI\n"
                               "select TABLE2=~ACME\nanswer UPD\nyes\nanswer ESC\nanswer ESC\nyes\n",
                travail.path());
    ASSERT_EQ(e.status, 0) << e.err;
    // The script's first "yes" answers this question. Accepting it gives A a copy marked "O",
    // while B's was "N".
    EXPECT_TRUE(journalContient(e, "a été importé sur une autre machine, voulez-vous l'importer sur votre machine en lecture seule ?"));
    EXPECT_TRUE(societeLocale(a, lectureSeule));
    EXPECT_EQ(lectureSeule, "O");
    // Taking a read-only copy must leave B as the holder.
    EXPECT_EQ(posteServeur(), posteB);
}

// The example's company, with a person added since its valuation, put on the
// server by one station and taken by another, which holds it; the first then
// takes a read-only copy. Both show the same liability in the results window
// and print the same study, though the read-only copy could not give the
// added person the ages its options give him.
TEST_F(SessionReseau, AReadOnlyCopyFromTheServerPrintsTheFiguresOfTheStationHoldingIt)
{
    IFC_REQUIRE_TOOL("pdftotext");
    fs::create_directories(serveur);
    std::ofstream(serveur / "DosEnt.fic").put('\0');
    const fs::path a = poste("posteA");
    const fs::path b = poste("posteB");
    conseillerServeur();
    const fs::path exemples = fs::path(IFC_SOURCE_DIR) / "examples";
    fs::copy_file(exemples / "salaries-dadsu.txt", travail.path() / "salaries-dadsu.txt");
    const std::string connexion = "expect window LPE\nset NOMUSER=DUPONT\nset PASSWORD=Secret\nanswer TF0\n"
                                  "expect window PASSWORDENT\nset saisiepass=Secret\nanswer OK\n";
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    const QString programme = bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial");
    // Plays a script after the sign-in, with files named after `nom` so that the runs do not
    // overwrite each other. The fixed --date keeps the studies from differing by the day they were
    // printed. Failures are EXPECTs, so the test goes on and later checks may fail in turn.
    const auto joue = [&](const fs::path& racine, const std::string& nom, const std::string& script) {
        std::ofstream(travail.path() / (nom + ".txt"), std::ios::trunc) << connexion << script;
        QProcess p;
        p.start(programme, {QString::fromStdString(std::string("--root")), QString::fromStdString(racine.string()), "--script", QString::fromStdString((travail.path() / (nom + ".txt")).string()), "--date", "20251231", "--log", QString::fromStdString((travail.path() / (nom + ".log")).string())});
        const bool fini = p.waitForFinished(180000);
        if (!fini)
            p.kill();
        p.waitForFinished();
        EXPECT_TRUE(fini) << nom;
        EXPECT_EQ(p.exitCode(), 0) << nom << " " << p.readAllStandardError().toStdString();
        std::istringstream in(contenu(travail.path() / (nom + ".log")));
        std::vector<std::string> journal;
        for (std::string ligne; std::getline(in, ligne);)
            journal.push_back(ligne);
        return journal;
    };

    // A: the example, which puts the company on the server as it quits; A
    // takes it again, adds a person and puts it back; B takes it and holds
    // it; A takes a read-only copy.
    joue(a, "exemple", contenu(exemples / "etude-ifc.txt"));
    // `prise` takes the company from the server and `ouverture` opens it at its station. Both
    // begin at the menu, and `ouverture` ends there, so they can be chained with further steps.
    const std::string prise = "expect window MENUPI\nanswer E46\nexpect window LSTSOCNEWPI\nselect TABLE2=~CANUTS\n"
                              "answer UPD\n";
    const std::string ouverture = "expect window MENUPI\nanswer EN1\nexpect window LSTSOCNEWPI\nset SAISOC=menuis\n"
                                  "answer CHA\nselect TABLE2=~CANUTS\nanswer UPD\nexpect window IFC_SAIENTR\n"
                                  "answer TF0\n";
    joue(a, "ajout",
         prise + "answer ESC\n" + ouverture
             + "expect window MENUPI\nanswer HO3\nexpect window LSTSAL_IFC\nanswer NEW\n"
               "expect window IFC_SALARIE_IFC\nset Nom=NOUVEAU\nset PreNom=Paul\nset Sexe=1\nset naiss=19880315\n"
               "set DteEnt=20060901\nset SalBrut=42000\nanswer TF0\nexpect window LSTSAL_IFC\nanswer ESC\n"
               "expect window MENUPI\nanswer ESC\nyes\nyes\n");
    joue(b, "prise", prise + "answer ESC\nanswer ESC\nyes\n");
    // The added "yes" accepts the read-only copy, since B holds the company by now.
    joue(a, "copie", prise + "yes\nanswer ESC\nanswer ESC\nyes\n");

    // Each station: the results window, then the whole study saved as PDF.
    const auto imprime = [&](const fs::path& racine, const std::string& nom, const std::string& fin) {
        const fs::path pdf = travail.path() / (nom + ".pdf");
        std::string script = ouverture + "expect window MENUPI\nanswer S11\nexpect window IFC2_IFC\nanswer ESC\n"
                                         "expect window MENUPI\nanswer OUT\nexpect window MNUOUT_I\nselect Poste=~Impressions\n"
                                         "answer TF0\nexpect window PAGEIMPRESSIONIFC\n";
        for (const char* coche : {"EPAGEGARDE", "EENTREPRISE", "EHOMMES", "PASSIF", "passifgen", "passiffiscalite",
                                  "passiffiscaliteEnt", "passiftable", "passifpourcentage", "passifindemnite",
                                  "passifmedaille", "passifrecapitulatif", "PASSIFQUALITE,1", "PASSIFQUALITE,2",
                                  "PASSIFQUALITE,3", "PASSIFQUALITE2,1", "PASSIFQUALITE2,2", "PASSIFQUALITE2,3",
                                  "EIFCG3", "EIFCG3QUALITE,1", "EIFCG3QUALITE,2", "EIFCG3QUALITE,3", "EMED",
                                  "EMEDRECAP", "EMEDRECAPIFC"})
            script += std::string("set ") + coche + "=1\n";
        script += "answer TF0\npreview pdf " + pdf.string() + "\npreview close\nexpect window MENUPI\nanswer ESC\n" + fin;
        const std::vector<std::string> journal = joue(racine, nom, script);
        std::string passif;
        // Keeps the last total shown. The prefix is 16 characters long, so "AFFICHE,TOTAL,3=1500"
        // gives "1500"; without such a line the result stays empty.
        for (const std::string& l : journal)
            if (l.rfind("AFFICHE,TOTAL,3=", 0) == 0)
                passif = l.substr(16);
        QProcess t;
        t.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
        t.waitForFinished(60000);
        return std::pair{passif, t.readAllStandardOutput().toStdString()};
    };
    const auto lue = imprime(a, "lue", "yes\n");
    // The holding station is asked one more question on quitting, hence the extra "no"; an answer
    // left unused would make the run fail.
    const auto tenue = imprime(b, "tenue", "yes\nno\n");
    // A's copy is read-only.
    ouvre(a / "DONNEES");
    HLitRecherche("SOCIETE", "NOMSOCIETE", "MENUISERIE DES CANUTS");
    EXPECT_FALSE(HEnDehors());
    EXPECT_EQ(SOCIETE.text(societe::LECTSEULE), "O");
    rend();
    // Two missing totals would compare equal, so one must be shown to exist.
    EXPECT_FALSE(tenue.first.empty());
    EXPECT_EQ(lue.first, tenue.first);
    // pdftotext ends a page with a form feed: at least 31 pages are required, which rules out two
    // equal but nearly empty texts.
    EXPECT_GT(std::count(tenue.second.begin(), tenue.second.end(), '\f'), 30);
    EXPECT_NE(tenue.second.find("NOUVEAU Paul"), std::string::npos);
    // Compared as a boolean so that a failure does not print both studies in full.
    EXPECT_TRUE(lue.second == tenue.second);
}

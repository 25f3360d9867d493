/*
 * Drives the window commands with synthetic key, mouse, wheel and focus events and checks what
 * comes back through the global answer variables. The fixture installs one runtime at a time: an
 * interactive one, whose wait hook plays the user on the real form, or a scripted one fed with
 * text lines. Shared helpers open a window, wait, read it back and return what they read, so
 * several tests run the same entry under both runtimes and compare results and logs. Commands act
 * on the runtime installed last, so one must be installed before the first command. A hook runs
 * inside the wait command and has to end it with a gesture that answers.
 */
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/WinDev.h"
#include "services/dossier/RoutinesFenetres.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

// The descriptions shipped in the source tree. Tests that need a window of their own pass a folder
// under the temporary directory instead.
const std::filesystem::path kDescriptions = std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows";
// The literal is cut in two because a hexadecimal escape takes as many hex digits as follow it:
// written in one piece, the "c" of "cute" would be read as part of \xA9. Callers append the quoted
// arguments and the closing parenthesis.
const std::string kExecute = "Ex\xC3\xA9"
                             "cute(";
// A name as a user types it: commas, quotes, the word that calls procedures.
const std::string kNom = "Dupont, \"Fils\" & Cie = execute SA";

// --- Synthetic user input ------------------------------------------------------

void tape(QWidget& form, const char* champ, const std::string& texte)
{
    // Types at the field's cursor, so text already there stays unless the caller clears it first.
    // A failed ASSERT leaves this helper only, not the test that called it.
    auto* e = form.findChild<QLineEdit*>(champ);
    ASSERT_NE(e, nullptr) << champ;
    // The key code is 0 and the character travels as the event's text, so accents, commas and
    // quotes need no key mapping. sendEvent delivers at once, which is why the events can live on
    // the stack.
    for (const QChar c : QString::fromStdString(texte)) {
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(e, &appui);
        QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(e, &relache);
    }
}

// Sends the press alone, straight to the target, whether or not it has the focus. A key the target
// ignores goes on to its parents, so Escape sent to a line edit can still reach the form.
void touche(QWidget& cible, Qt::Key key)
{
    QKeyEvent appui(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&cible, &appui);
}

// The point is in the target's own coordinates. Press and release are both sent, since a Qt button
// counts a click on release, but the focus does not move: use cliqueAvecFocus where leaving a
// field matters.
void clique(QWidget* cible, QPoint point)
{
    ASSERT_NE(cible, nullptr);
    const QPointF p(point);
    QMouseEvent appui(QEvent::MouseButtonPress, p, cible->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &appui);
    // On a release the third argument names the button let go and the fourth the buttons still
    // down, hence LeftButton then NoButton.
    QMouseEvent relache(QEvent::MouseButtonRelease, p, cible->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &relache);
}

// The visibility check keeps a test from pressing a button the user could not see, since an event
// sent directly would reach a hidden widget too.
void cliqueBouton(QWidget& form, const char* nom)
{
    auto* b = form.findChild<QPushButton*>(nom);
    ASSERT_NE(b, nullptr) << nom;
    ASSERT_TRUE(b->isVisible()) << nom;
    clique(b, b->rect().center());
}

void choisitLigne(QWidget& form, const char* liste, int ligne)
{
    auto* l = form.findChild<QListWidget*>(liste);
    ASSERT_NE(l, nullptr) << liste;
    ASSERT_GE(l->count(), ligne);
    // Item views receive the mouse on their viewport, and visualItemRect is given in the
    // viewport's coordinates, so both have to go together.
    clique(l->viewport(), l->visualItemRect(l->item(ligne - 1)).center());
}

// --- The screen both runtimes go through ---------------------------------------

const std::vector<std::string> kChampsSociete = {"NOMSOCIETE", "SIGLE", "ADR1", "ADR2", "CODPTT", "VILLE", "TELEPHONE",
                                                 "TELECOPIE", "APE", "APE2008", "SIRET", "DATEDEB", "DATEFIN", "NUMFORME", "REGFISCAL", "TAUXIS", "IRIS", "TAXESAL",
                                                 "NUMACTIV", "DATESIT"};

// The entry of a new company as the system drives it: opens and fills the
// window, waits until "TF0" or "ESC" (a change of the agreement list answers
// "*P*"), reads the window back. What it read, in order.
std::vector<std::string> saisieNouvelleSociete()
{
    // Knows nothing of the runtime behind it: it goes through the command functions and the global
    // answers only. That is what lets the same entry be compared between the interactive and the
    // scripted run.
    std::vector<std::string> lu;
    ExecuteWinDev("OUVRE,IFC_SAIENTR");
    for (const std::string& champ : kChampsSociete)
        AfficheChamp(champ, champ == "TAXESAL" ? "N" : champ == "TAUXIS" ? "   25.000"
                                                                         : "");
    ExecuteWinDev("Liste,Supprime,CCN,*");
    ExecuteWinDev("Liste,Ajoute,CCN=AUTRES CONVENTIONS STANDARDS");
    ExecuteWinDev("Liste,Ajoute,CCN=M\xC3\xA9tallurgie, ing\xC3\xA9nieurs et cadres");
    ExecuteWinDev("Liste,Ajoute,CCN=Bureaux d'\xC3\xA9tudes techniques");
    ExecuteWinDev(kExecute + "\"testregime\")");
    // Ten rounds at most, so a runtime that keeps answering something else ends in a failed
    // comparison rather than an endless loop. A code none of the branches knows simply leads to
    // another wait.
    for (int tour = 0; tour < 10; ++tour) {
        ExecuteWinDev("ECRAN,SAISIE/CR/CONTROLE");
        const std::string code = ReponseWinDev;
        lu.push_back("code " + code);
        // Escape leaves before any field is read, so an abandoned entry returns its code and
        // nothing more.
        if (code == "ESC")
            break;
        if (code == "*P*") {
            ExecuteWinDev("Ecran,Courant");
            lu.push_back("courant " + ChampCourantWinDev);
            // Only a change of the agreement list is read back here. Another control would leave
            // just its name in the result, which would show up in the comparison.
            if (ChampCourantWinDev == "CCN") {
                std::string ligne;
                ChoixListe("CCN", 1, ligne);
                lu.push_back("CCN " + ligne);
            }
            continue;
        }
        // The fields are read in the order they were shown, and before FERME, while the window
        // still holds them.
        if (code == "TF0") {
            for (const std::string& champ : kChampsSociete) {
                std::string valeur;
                RecupereChamp(champ, -1, valeur);
                lu.push_back(champ + "=" + valeur);
            }
            break;
        }
    }
    ExecuteWinDev("FERME");
    return lu;
}

// Fixture that owns the temporary folder and swaps runtimes. The commands work on process-wide
// variables, so the helpers reset them with each runtime and TearDown takes the runtime and the
// message responder away again.
class InteractiveSession : public ::testing::Test {
protected:
    // Installs a fresh interactive runtime and returns a reference to it. Ownership goes to
    // installWindowRuntime, so the reference must not be used after another runtime is installed;
    // tests that switch copy the log first.
    InteractiveRuntime& interactive(const std::filesystem::path& descriptions = kDescriptions)
    {
        auto runtime = std::make_unique<InteractiveRuntime>(descriptions);
        // The reference is taken before the move, because the unique_ptr is empty afterwards.
        InteractiveRuntime& r = *runtime;
        installWindowRuntime(std::move(runtime));
        // These globals outlive a runtime. Left as they were, a second runtime in the same test
        // would begin with the start flag and the last answer of the first.
        ModuleWinDevDemarre = false;
        ReponseWinDev.clear();
        return r;
    }
    // Scripted counterpart of interactive(), with the same ownership and the same reset. It always
    // reads the shipped descriptions, so a test with its own description folder cannot use it as
    // it stands.
    ScriptedRuntime& scripted(const std::string& script)
    {
        // The path gives the script a place and is not written to here. Its folder counts: a line
        // "file images/logo.jpg" is expected back as that path under the temporary directory.
        auto runtime = std::make_unique<ScriptedRuntime>(parseWindowScript(script, dir.path() / "s.txt"), kDescriptions);
        ScriptedRuntime& r = *runtime;
        installWindowRuntime(std::move(runtime));
        ModuleWinDevDemarre = false;
        ReponseWinDev.clear();
        return r;
    }
    // Hooks and responders capture the test's local variables by reference, and those are gone
    // once the test body returns. Both are removed here so that nothing can call them later.
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        setMessageBoxResponder(nullptr);
        ModuleWinDevDemarre = false;
    }
    // GoogleTest builds a new fixture for each test, so descriptions and pages written here are
    // not seen by the next one.
    TempDir dir;
};

// Runs the company entry twice, first by gestures and then by script, and expects the same command
// log and the same values read. The entry takes two waits: one to fill the form and pick an
// agreement, one to save.
TEST_F(InteractiveSession, CreatingACompanyLogsWhatTheScriptedRuntimeLogs)
{
    InteractiveRuntime& ir = interactive();
    int attente = 0;
    ir.setWaitHook([&](QWidget& form) {
        // An ASSERT inside the hook returns from the hook only. The wait then goes on without the
        // gesture that should have ended it.
        ASSERT_EQ(form.objectName(), "IFC_SAIENTR");
        if (attente++ == 0) {
            EXPECT_EQ(form.findChild<QLineEdit*>("TAUXIS")->text(), "   25.000");
            EXPECT_FALSE(form.findChild<QCheckBox*>("TAXESAL")->isChecked());
            tape(form, "NOMSOCIETE", kNom);
            tape(form, "SIRET", "123 456 789 00012");
            tape(form, "DATEDEB", "01/01/2024");
            // A check box reacts on its box and label, not over its whole width, so the click goes
            // 8 pixels from the left edge instead of the centre.
            clique(form.findChild<QCheckBox*>("TAXESAL"), QPoint(8, form.findChild<QCheckBox*>("TAXESAL")->height() / 2));
            // Has to be the last gesture of this wait, because choosing the line ends it with
            // "*P*".
            choisitLigne(form, "CCN", 2); // the list answers at once
        } else {
            // What was typed stays on the form after the "*P*" pass.
            EXPECT_EQ(form.findChild<QLineEdit*>("NOMSOCIETE")->text().toStdString(), kNom);
            cliqueBouton(form, "TF0");
        }
    });
    const std::vector<std::string> luInteractif = saisieNouvelleSociete();
    // Copied before scripted() installs its own runtime, since the reference to the interactive
    // one may not be used after that.
    const std::vector<std::string> journalInteractif = ir.log();
    EXPECT_EQ(attente, 2);
    EXPECT_EQ(ir.currentForm(), nullptr);

    // The script gives the date in the form the program reads, 20240101, where the user typed
    // 01/01/2024. Both runs must still read 20240101, and "O" for the check box set with 1.
    ScriptedRuntime& sr = scripted("set NOMSOCIETE=" + kNom + "\n"
                                                              "set SIRET=123 456 789 00012\n"
                                                              "set DATEDEB=20240101\n"
                                                              "set TAXESAL=1\n"
                                                              "select CCN=2\n"
                                                              "answer *P*\n"
                                                              "answer TF0\n");
    const std::vector<std::string> luScript = saisieNouvelleSociete();
    EXPECT_EQ(journalInteractif, sr.log());
    EXPECT_EQ(luInteractif, luScript);

    // Equality between the runs would not notice an error common to both, so the values that
    // matter are also looked up one by one.
    auto contient = [&](const std::string& ligne) {
        return std::find(luInteractif.begin(), luInteractif.end(), ligne) != luInteractif.end();
    };
    EXPECT_TRUE(contient("NOMSOCIETE=" + kNom));
    EXPECT_TRUE(contient("DATEDEB=20240101"));
    EXPECT_TRUE(contient("TAXESAL=O"));
    EXPECT_TRUE(contient("TAUXIS=   25.000"));
    EXPECT_TRUE(contient("courant CCN"));
    EXPECT_TRUE(contient("CCN M\xC3\xA9tallurgie, ing\xC3\xA9nieurs et cadres"));
    // Typed text is never a command: one AFFICHE per field, the value literal.
    EXPECT_EQ(std::count_if(journalInteractif.begin(), journalInteractif.end(),
                            [](const std::string& c) { return c.rfind("AFFICHE,", 0) == 0; }),
              static_cast<long>(kChampsSociete.size()));
}

// Escape and the window's close box must give the program the same answer. The first wait takes
// the key, the second the close box.
TEST_F(InteractiveSession, EscapeAndTheCloseBoxLeaveTheEntry)
{
    InteractiveRuntime& ir = interactive();
    int attente = 0;
    ir.setWaitHook([&](QWidget& form) {
        // The first wait belongs to saisieNouvelleSociete, the second to the bare ECRAN,SAISIE
        // further down.
        if (attente++ == 0)
            touche(*form.findChild<QLineEdit*>("NOMSOCIETE"), Qt::Key_Escape);
        else
            form.close();
    });
    const std::vector<std::string> lu = saisieNouvelleSociete();
    EXPECT_EQ(lu, std::vector<std::string>{"code ESC"});
    ExecuteWinDev("OUVRE,IFC_SAIENTR");
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "ESC");
    ASSERT_NE(ir.currentForm(), nullptr);
    EXPECT_TRUE(ir.currentForm()->isVisible()); // the system closes it, not the close box
    ExecuteWinDev("FERME");
    EXPECT_EQ(ir.currentForm(), nullptr);
}

// A refusal does not reach the program: the box is shown and the same wait goes on, so one
// ECRAN,SAISIE covers two passes of the hook. A second command then checks that Escape drops a
// refused value without a box.
TEST_F(InteractiveSession, ARefusedValueIsNamedAndTheUserCorrectsItBeforeTheProgramReadsIt)
{
    // A date and a number are enough for both kinds of refusal. The "keys" entry makes Return
    // answer "TF0", which the hook uses in place of a button.
    ecritDescription(dir.path(), "FICHE", R"({"fields": [{"name": "NAISS", "kind": "date", "label": "Date de naissance"},
                                                       {"name": "SALAIRE", "kind": "number", "label": "Salaire"}],
                                            "keys": [{"key": "Return", "code": "TF0"}]})");
    InteractiveRuntime& ir = interactive(dir.path());
    std::vector<std::string> boites;
    // The responder answers instead of a real box, which would wait for a user. It also records
    // the text, so the refusals can be counted.
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        boites.push_back(titre + "|" + message);
        return 1;
    });
    int attente = 0;
    ir.setWaitHook([&](QWidget& form) {
        auto* naiss = form.findChild<QLineEdit*>("NAISS");
        auto* salaire = form.findChild<QLineEdit*>("SALAIRE");
        ASSERT_NE(naiss, nullptr);
        ASSERT_NE(salaire, nullptr);
        // Counts the passes of the hook, not the commands: passes 0 and 1 fall in the first wait,
        // pass 2 in the second.
        switch (attente++) {
        case 0: // refused: the entry goes on in the date
            // The field shows the date given by AFFICHE. Without clear(), the typed characters
            // would be added to it.
            naiss->clear();
            tape(form, "NAISS", "31/02/2024");
            tape(form, "SALAIRE", "2 500,50");
            touche(*naiss, Qt::Key_Return);
            break;
        case 1:
            naiss->clear();
            // Typed without separators this time: 15032024 has to be read as 20240315, like a date
            // with slashes.
            tape(form, "NAISS", "15032024");
            touche(*naiss, Qt::Key_Return);
            break;
        default: // left with Escape: what the kind refuses is not kept
            // The field still holds "2 500,50" when the letters are typed. After Escape the
            // program must read that earlier value again, not a mix of both.
            tape(form, "SALAIRE", "abc");
            touche(*salaire, Qt::Key_Escape);
            break;
        }
    });
    ExecuteWinDev("OUVRE,FICHE");
    ExecuteWinDev("AFFICHE,NAISS=19800101");
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "TF0");
    // Two passes and one answer show that the refusal was handled inside the wait, without the
    // program being told.
    EXPECT_EQ(attente, 2);
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_NE(boites[0].find("Erreur|Le champ « Date de naissance »"), std::string::npos) << boites[0];
    EXPECT_NE(boites[0].find("31/02/2024"), std::string::npos) << boites[0];
    ExecuteWinDev("ECRAN,RECUPERE,NAISS");
    EXPECT_EQ(TexteRetourWinDev, "20240315");
    ExecuteWinDev("ECRAN,RECUPERE,SALAIRE");
    EXPECT_EQ(TexteRetourWinDev, "2 500,50");
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "ESC");
    // Still the one box of the first wait: leaving with Escape does not complain about the bad
    // number.
    EXPECT_EQ(boites.size(), 1u);
    ExecuteWinDev("ECRAN,RECUPERE,SALAIRE");
    EXPECT_EQ(TexteRetourWinDev, "2 500,50");
    ExecuteWinDev("FERME");
}

// A refusal (ERREUR) is titled as one; what the program only tells (INFO)
// is information.
TEST_F(InteractiveSession, ARefusalsBoxIsTitledErreur)
{
    // No window is opened here, so the returned runtime is not needed; ERREUR and INFO have to
    // work without a form.
    interactive();
    std::vector<std::string> boites;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        boites.push_back(titre + "|" + message);
        return 1;
    });
    ExecuteWinDev("ERREUR,La raison sociale est obligatoire.");
    ExecuteWinDev("INFO,Import du dossier terminé.");
    EXPECT_EQ(boites, (std::vector<std::string>{"Erreur|La raison sociale est obligatoire.", "Information|Import du dossier terminé."}));
}

// The temporary folder is empty, so no description exists for this window. The form has to be made
// from what the commands show: a field for AFFICHE, a table for TABLE,AJOUTE.
TEST_F(InteractiveSession, AWindowWithoutDescriptionListsTheFieldsShown)
{
    InteractiveRuntime& ir = interactive(dir.path());
    ExecuteWinDev("OUVRE,SANSDESCRIPTION");
    ExecuteWinDev("AFFICHE,NOM=Durand, Paul");
    // The tabs separate the cells, so this row has three columns and "01" is found at column index
    // 2, its leading zero kept.
    ExecuteWinDev("TABLE,AJOUTE,LSTCLI=Durand\tPaul\t01");
    ExecuteWinDev("WINDOWS,TCOURANT,Une fen\xC3\xAAtre");
    int attente = 0;
    ir.setWaitHook([&](QWidget& form) {
        ++attente;
        EXPECT_EQ(form.windowTitle(), "Une fen\xC3\xAAtre");
        auto* nom = form.findChild<QLineEdit*>("NOM");
        ASSERT_NE(nom, nullptr);
        EXPECT_EQ(nom->text(), "Durand, Paul");
        auto* table = form.findChild<QTableWidget*>("LSTCLI");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 2)->text(), "01");
        // Added at the end of the text shown, which gives "Durand, Paul Jean" when the field is
        // read back.
        tape(form, "NOM", " Jean");
        touche(*nom, Qt::Key_Escape);
    });
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(attente, 1);
    EXPECT_EQ(ReponseWinDev, "ESC");
    // The typed text is read although the wait ended with Escape: leaving drops what a kind
    // refuses, and plain text is not refused.
    ExecuteWinDev("ECRAN,RECUPERE,NOM");
    EXPECT_EQ(TexteRetourWinDev, "Durand, Paul Jean");
}

// An unreadable description costs one error box when the window opens. The window then has to be
// as usable as one without a description, down to a "TF0" button.
TEST_F(InteractiveSession, ABrokenDescriptionIsReportedAndTheWindowStillOpens)
{
    // The stream is a temporary, closed at the end of this statement, so the cut-off JSON is on
    // disk before OUVRE reads it.
    std::ofstream(dir.path() / "CASSEE.json") << "{\"fields\": [";
    InteractiveRuntime& ir = interactive(dir.path());
    std::vector<std::string> boites;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        boites.push_back(titre + "|" + message);
        return 1;
    });
    ExecuteWinDev("OUVRE,CASSEE");
    // Counted straight after OUVRE, which places the report at the opening and not at the first
    // wait.
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_NE(boites[0].find("Erreur|Description de fen\xC3\xAAtre illisible"), std::string::npos) << boites[0];
    ASSERT_NE(ir.currentForm(), nullptr);
    ir.setWaitHook([](QWidget& form) { cliqueBouton(form, "TF0"); });
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "TF0");
}

// Entries appear by the words found in SAICOMMANDE, and only when AfficheMenu runs. Three waits
// record what is visible: with "IFC,", after the words changed, and after AfficheMenu ran again.
TEST_F(InteractiveSession, TheMainMenuShowsItsEntriesByTheStateWords)
{
    InteractiveRuntime& ir = interactive();
    ExecuteWinDev("ouvre,menuPI.wdw");
    ExecuteWinDev("AFFICHE,SAICOMMANDE=IFC,");
    ExecuteWinDev("EXECUTE,AfficheMenu");
    ExecuteWinDev("MESSAGE,Fichier : SOCIETE");
    std::vector<std::string> vus;
    ir.setWaitHook([&](QWidget& form) {
        auto* dupliquer = form.findChild<QAction*>("EN4");
        auto* nouvelle = form.findChild<QAction*>("EN2");
        auto* serveur = form.findChild<QAction*>("EN7");
        ASSERT_TRUE(dupliquer && nouvelle && serveur);
        // Makes one string for each wait from the visible entries, such as "EN2 " or "EN4 EN2
        // UPD". A missing name therefore means a hidden entry.
        vus.push_back(std::string(dupliquer->isVisible() ? "EN4 " : "") + (nouvelle->isVisible() ? "EN2 " : "")
                      + (serveur->isVisible() ? "EN7 " : "")
                      + (form.findChild<QPushButton*>("UPD")->isVisible() ? "UPD" : ""));
        EXPECT_EQ(form.findChild<QStatusBar*>()->currentMessage(), "Fichier : SOCIETE");
        (vus.size() == 1 ? nouvelle : dupliquer)->trigger();
    });
    // The hook triggers EN2 at the first wait and EN4 at the later ones. The second wait only
    // serves to record what is shown, so its answer is not checked.
    ExecuteWinDev("Ecran,Saisie");
    EXPECT_EQ(ReponseWinDev, "EN2");
    // The words count when "AfficheMenu" runs, not when the field changes.
    ExecuteWinDev("AFFICHE,SAICOMMANDE=IFC,DOSSIER,");
    ExecuteWinDev("Ecran,Saisie");
    ExecuteWinDev("EXECUTE,AfficheMenu");
    ExecuteWinDev("Ecran,Saisie");
    EXPECT_EQ(ReponseWinDev, "EN4");
    // The second value equals the first although DOSSIER was already written: the new words wait
    // for AfficheMenu. EN7 is in none of them.
    EXPECT_EQ(vus, (std::vector<std::string>{"EN2 ", "EN2 ", "EN4 EN2 UPD"}));
}

// The handle field goes through three states: empty before the assistant is opened, some value
// other than "0" while it is open, and "0" once it is closed.
TEST_F(InteractiveSession, TheAssistantGetsAHandleAndItsPage)
{
    InteractiveRuntime& ir = interactive();
    const std::filesystem::path page = dir.path() / "AIDE_IFC.Html";
    // Cut after \xA9 because the "e" that follows is a hex digit and would join the escape.
    std::ofstream(page) << "<html><body><p>Cr\xC3\xA9"
                           "er une entreprise</p></body></html>";
    ExecuteWinDev("ouvre,menuPI.wdw");
    std::string handle;
    RecupereChamp("LEHandleFenetre", -1, handle);
    EXPECT_EQ(handle, "");
    ExecuteWinDev("Execute,OUVREASSISTANCE..Clic");
    RecupereChamp("LEHandleFenetre", -1, handle);
    EXPECT_NE(handle, "");
    EXPECT_NE(handle, "0");
    AfficheChamp("NomPageHTM", page.string());
    ExecuteWinDev("Execute,CHARGEHTM..Clic");
    EXPECT_EQ(ir.model().helpPage(), page.string());
    ExecuteWinDev("EXECUTE,FermeAssistance.CLIC");
    // Closing the assistant also forgets its page, so the model does not go on offering it.
    EXPECT_EQ(ir.model().helpPage(), std::nullopt);
    RecupereChamp("LEHandleFenetre", -1, handle);
    EXPECT_EQ(handle, "0");
}

// A double-click on a line stands for choosing the line and pressing the button: the wait answers
// "TF0" and the field gives the code of that line.
TEST_F(InteractiveSession, ADoubleClickInASubMenuChoosesTheWork)
{
    InteractiveRuntime& ir = interactive();
    ir.setWaitHook([&](QWidget& form) {
        auto* liste = form.findChild<QListWidget*>("Poste");
        ASSERT_NE(liste, nullptr);
        QWidget* vue = liste->viewport();
        const QPointF p(liste->visualItemRect(liste->item(1)).center());
        // A window system sends an ordinary click before the double-click event, so the line is
        // already chosen when the second press arrives.
        clique(vue, p.toPoint());
        QMouseEvent double_(QEvent::MouseButtonDblClick, p, vue->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(vue, &double_);
    });
    ExecuteWinDev("Ouvre,MNUSIM_I");
    ExecuteWinDev("Ecran,Saisie");
    EXPECT_EQ(ReponseWinDev, "TF0");
    std::string poste;
    RecupereChamp("Poste", -1, poste);
    // The line is second in the list but its described code is 4, so a rank returned by mistake
    // would read "2" and fail.
    EXPECT_EQ(poste, "4"); // the agreements, second line of the list
    ExecuteWinDev("Ferme");
}

// The field hides what is typed, yet the program must get it unchanged, accent, comma and space
// included. Return answers here as a button would.
TEST_F(InteractiveSession, ThePasswordIsTypedHiddenAndReadAsTheProjectVariable)
{
    InteractiveRuntime& ir = interactive();
    ir.setWaitHook([&](QWidget& form) {
        auto* mot = form.findChild<QLineEdit*>("saisiepass");
        ASSERT_NE(mot, nullptr);
        EXPECT_EQ(mot->echoMode(), QLineEdit::Password);
        tape(form, "saisiepass", "s\xC3\xA9same, 1");
        touche(*mot, Qt::Key_Return);
    });
    ExecuteWinDev("Ouvre,PASSWORDENT");
    ExecuteWinDev("Ecran,Saisie");
    EXPECT_EQ(ReponseWinDev, "TF0");
    // Read with the plain Recupere command, without ECRAN, as a variable of the project and not as
    // a field of the window.
    ExecuteWinDev("Recupere,saisiepass");
    EXPECT_EQ(TexteRetourWinDev, "s\xC3\xA9same, 1");
    ExecuteWinDev("Ferme");
}

// The open button stays disabled until a line is chosen. The choice answers "LIG", the program
// puts the name into SAISOC, and a second wait takes the button.
TEST_F(InteractiveSession, TheCompanyListOpensOnlyAChosenLine)
{
    InteractiveRuntime& ir = interactive();
    ExecuteWinDev("Ouvre,LSTSOCNEWPI");
    // With kExecute in front this makes a call with two quoted arguments, the procedure name and
    // "UPD", the button that the hook then expects to see.
    ExecuteWinDev(kExecute + "\"Affiche_Fenetre\",\"UPD\")");
    ExecuteWinDev("Table,Ajoute,TABLE2=DUPONT ET FILS SA\tLocal\tN\t01\t000012");
    // The double quotes in the cell come back as single quotes, as the hook checks in SAISOC; the
    // comma stays inside the cell.
    ExecuteWinDev("Table,Ajoute,TABLE2=MARTIN, \"SARL\"\tLocal\tN\t01\t000013");
    int attente = 0;
    ir.setWaitHook([&](QWidget& form) {
        auto* ouvrir = form.findChild<QPushButton*>("UPD");
        ASSERT_NE(ouvrir, nullptr);
        EXPECT_EQ(ouvrir->text(), "Ouvrir");
        EXPECT_TRUE(ouvrir->isVisible());
        auto* table = form.findChild<QTableWidget*>("TABLE2");
        if (attente++ == 0) {
            EXPECT_FALSE(ouvrir->isEnabled());
            EXPECT_FALSE(form.findChild<QWidget*>("TABLE1")->isVisible());
            // Index row 1 is the second line, whose number 000013 is read at the end. Reading the
            // first line by mistake would give 000012.
            clique(table->viewport(), table->visualRect(table->model()->index(1, 0)).center());
        } else {
            EXPECT_TRUE(ouvrir->isEnabled());
            EXPECT_EQ(form.findChild<QLineEdit*>("SAISOC")->text(), "MARTIN, 'SARL'");
            cliqueBouton(form, "UPD");
        }
    });
    ExecuteWinDev("Ecran,Saisie");
    EXPECT_EQ(ReponseWinDev, "LIG");
    ExecuteWinDev("Table,Recupere,NOMSOCIETE");
    // The program side of the exchange: nothing fills SAISOC by itself, so the chosen name is read
    // from the table and shown before the next wait.
    AfficheChamp("SAISOC", TexteRetourWinDev);
    ExecuteWinDev("Ecran,Saisie");
    EXPECT_EQ(ReponseWinDev, "UPD");
    // Without a line number, the command reads the named column in the chosen line.
    ExecuteWinDev("Table,Recupere,NUMSOC");
    EXPECT_EQ(TexteRetourWinDev, "000013");
}

// A table the system greys cannot be changed but still scrolls to its last
// rows and columns (the person detail's ages up to 75 and its last column);
// a click there chooses nothing. Shown again, it takes a choice.
TEST_F(InteractiveSession, AGreyedTableStillScrollsAndTakesNoChoice)
{
    InteractiveRuntime& ir = interactive();
    ExecuteWinDev("OUVRE,IFC3_IFC");
    // Ages 60 to 75 give 16 rows of 9 columns, so the last cell is at row index 15 and column
    // index 8.
    for (int age = 60; age <= 75; ++age)
        ExecuteWinDev("TABLE,AJOUTE,TABLE1=" + std::to_string(age)
                      + "\t2040\t  12,50\t 3,125\t    12345\t     2345\t 4,250\t    23456\t     3456");
    ExecuteWinDev("TABLE,SELECT,+,TABLE1,3");
    ExecuteWinDev("ECRAN,SELECTION,G,TABLE1");
    int attente = 0;
    ir.setWaitHook([&](QWidget& form) {
        auto* table = form.findChild<QTableWidget*>("TABLE1");
        ASSERT_NE(table, nullptr);
        if (attente++ == 0) {
            // The widget itself has to stay enabled, because a disabled Qt widget receives no
            // mouse or wheel events and could not scroll. Greying therefore has to block the
            // choice and the editing by other means.
            EXPECT_TRUE(table->isEnabled());
            EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
            // The chosen line is shown; a click or a double-click on another changes nothing.
            EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
            const QPoint ligne = table->visualRect(table->model()->index(0, 0)).center();
            clique(table->viewport(), ligne);
            QMouseEvent double_(QEvent::MouseButtonDblClick, QPointF(ligne), table->viewport()->mapToGlobal(QPointF(ligne)),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(table->viewport(), &double_);
            ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
            EXPECT_EQ(table->selectionModel()->selectedRows()[0].row(), 2);
            // The wheel brings the last age into view, the scroll bar the last column.
            QScrollBar* verticale = table->verticalScrollBar();
            QScrollBar* horizontale = table->horizontalScrollBar();
            EXPECT_TRUE(verticale->isEnabled());
            EXPECT_TRUE(horizontale->isEnabled());
            // An angle of -120 is one notch of a usual wheel, towards the bottom. The limit of 20
            // notches ends the loop if the table does not move, and the check below then fails.
            for (int cran = 0; cran < 20 && verticale->value() < verticale->maximum(); ++cran) {
                const QPointF centre(table->viewport()->rect().center());
                QWheelEvent roue(centre, table->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                                 Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(table->viewport(), &roue);
            }
            EXPECT_EQ(verticale->value(), verticale->maximum());
            EXPECT_FALSE(table->visualRect(table->model()->index(15, 0)).isEmpty());
            // A rectangle that is not empty may still lie outside the view, so the row also has to
            // cross the visible area.
            EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(table->model()->index(15, 0))));
            horizontale->triggerAction(QAbstractSlider::SliderToMaximum);
            EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(table->model()->index(15, 8))));
            cliqueBouton(form, "TF0");
        } else {
            EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
            // Scrolls first, since the position of the last row has to fall inside the viewport
            // for the click to hit it.
            table->scrollToBottom();
            clique(table->viewport(), table->visualRect(table->model()->index(15, 0)).center());
            cliqueBouton(form, "TF0");
        }
    });
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "TF0");
    ExecuteWinDev("TABLE,SELECT,?,TABLE1");
    EXPECT_EQ(ValeurRetourWinDev, 3);
    ExecuteWinDev("ECRAN,SELECTION,+,TABLE1");
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(attente, 2);
    ExecuteWinDev("TABLE,SELECT,?,TABLE1");
    // Row index 15 read as a line counted from 1, which shows that the active table took the
    // click.
    EXPECT_EQ(ValeurRetourWinDev, 16);
}

// Checks the visibility commands against the form, then a field's exit. SalBrut is hidden without
// any command here, so its state comes with the window; Remune is shown by "+" and COTCNBF hidden
// by a lower-case "i".
TEST_F(InteractiveSession, ControlStatesHideAndShowControls)
{
    InteractiveRuntime& ir = interactive();
    ExecuteWinDev("OUVRE,IFC_SALARIE_IFC");
    ExecuteWinDev("Ecran,Selection,+,REMUNE");
    ExecuteWinDev("ECRAN,SELECTION,i,COTCNBF");
    // Names another control before the wait, so the current field read at the end must come from
    // the user leaving Nom.
    ExecuteWinDev("Ecran,Premier,PRENOM");
    std::string vu;
    ir.setWaitHook([&](QWidget& form) {
        for (const char* nom : {"Remune", "SalBrut", "COTCNBF", "Nom"})
            vu += std::string(nom) + (form.findChild<QWidget*>(nom)->isVisible() ? "+ " : "- ");
        // Leaving the name after changing it answers "*P*" from that control.
        auto* nom = form.findChild<QLineEdit*>("Nom");
        tape(form, "Nom", "Martin");
        // The event is sent by hand because typing with sendEvent gives no focus to lose. The
        // field was changed just before, which is what makes its exit answer "*P*".
        QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(nom, &sortie);
    });
    ExecuteWinDev("Ecran,Saisie/controle");
    EXPECT_EQ(vu, "Remune+ SalBrut- COTCNBF- Nom+ ");
    EXPECT_EQ(ReponseWinDev, "*P*");
    ExecuteWinDev("Ecran,Courant");
    EXPECT_EQ(ChampCourantWinDev, "Nom");
}

// Checks the title, text and button value passed to the box, and what a question leaves in
// ValeurRetourWinDev: button 1 gives 1, button 2 gives 0.
TEST_F(InteractiveSession, QuestionsAndMessagesGoThroughTheMessageBox)
{
    interactive();
    std::vector<std::string> boites;
    // Captured by reference, so changing it between two commands changes the next answer without
    // installing another responder.
    int32_t bouton = 1;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t boutons) {
        boites.push_back(titre + "|" + message + "|" + std::to_string(boutons));
        return bouton;
    });
    ExecuteWinDev("OUVRE,MENUPI");
    ExecuteWinDev("OUINON,D\xC3\xA9sirez vous quitter le logiciel ?");
    EXPECT_EQ(ValeurRetourWinDev, 1);
    bouton = 2;
    ExecuteWinDev("OUINON,Quitter ?");
    EXPECT_EQ(ValeurRetourWinDev, 0);
    ExecuteWinDev("INFO,Dupplication termin\xC3\xA9"
                  "e !");
    ExecuteWinDev("Erreur,Vous n'avez pas s\xC3\xA9lectionn\xC3\xA9"
                  "e d'entreprise !");
    EXPECT_EQ(boites, (std::vector<std::string>{
                          "Question|D\xC3\xA9sirez vous quitter le logiciel ?|11",
                          "Question|Quitter ?|11",
                          "Information|Dupplication termin\xC3\xA9"
                          "e !|4",
                          "Erreur|Vous n'avez pas s\xC3\xA9lectionn\xC3\xA9"
                          "e d'entreprise !|4",
                      }));
}

// A question whose « Non » keeps what « Oui » would delete or replace:
// Return answers « Non »; « Oui » is one Tab away; the plain question's
// Return still answers « Oui ». The log reads the question as the caller
// spells it.
TEST_F(InteractiveSession, ReturnOnAQuestionThatKeepsAnswersNon)
{
    // One question, the keys pressed on its box, the answer expected and the last log line
    // expected. The name appears in the failure message through SCOPED_TRACE.
    struct Cas {
        const char* nom;
        std::function<bool()> question; // true for « Oui »
        std::vector<Qt::Key> touches;
        bool oui;
        std::string journal;
    };
    // Builds a question to be asked later. The inner lambda copies the two pointers, which stay
    // valid because the callers pass string literals.
    const auto garde = [](const char* texte, const char* verbe) {
        return [=] {
            QuestionQuiGarde(texte, verbe);
            return ValeurRetourWinDev == 1;
        };
    };
    const Cas cas[] = {
        {"the absents' deletion, Return: Non", garde("Voulez-vous les supprimer du dossier ?", "OUINON"), {Qt::Key_Return}, false, "OUINON,Voulez-vous les supprimer du dossier ?"},
        {"a card's deletion, Return: Non", DemandeConfirmation, {Qt::Key_Return}, false, "OUINON,Voulez-vous vraiment supprimer cette fiche ?"},
        {"a card's deletion, Tab then Return: Oui", DemandeConfirmation, {Qt::Key_Tab, Qt::Key_Return}, true, "OUINON,Voulez-vous vraiment supprimer cette fiche ?"},
        {"the caller's spelling, Return: Non", garde("Confirmez-vous la suppression ?", "OuiNon"), {Qt::Key_Return}, false, "OuiNon,Confirmez-vous la suppression ?"},
        {"a plain question, Return: Oui",
         [] {
             ExecuteWinDev("OUINON,Voulez-vous continuer ?");
             return ValeurRetourWinDev == 1;
         },
         {Qt::Key_Return},
         true,
         "OUINON,Voulez-vous continuer ?"},
    };
    InteractiveRuntime& ir = interactive();
    // With an empty responder the real box opens, which is needed here: the button that Return
    // presses is a matter of the box's own focus and default.
    setMessageBoxResponder({});
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Set before the question is asked, because the question blocks in the box's own event
        // loop. The zero timer fires inside that loop, when the box is the active modal widget.
        QTimer::singleShot(0, [&c] {
            QWidget* boite = QApplication::activeModalWidget();
            ASSERT_NE(boite, nullptr);
            for (const Qt::Key k : c.touches) {
                QKeyEvent appui(QEvent::KeyPress, k, Qt::NoModifier);
                // The focused widget is asked for again at each key: after Tab, Return has to go
                // to the button that now has the focus. The box itself takes the key if nothing
                // has the focus.
                QCoreApplication::sendEvent(boite->focusWidget() ? boite->focusWidget() : boite, &appui);
            }
            // If the keys did not close the box, it is closed here. Otherwise the question would
            // never return and the run would hang instead of failing.
            if (QApplication::activeModalWidget() == boite)
                static_cast<QDialog*>(boite)->reject();
        });
        EXPECT_EQ(c.question(), c.oui);
        ASSERT_FALSE(ir.log().empty());
        // The last log line keeps the command word as given, "OuiNon" or "OUINON", since the
        // runtimes' logs are compared as text.
        EXPECT_EQ(ir.log().back(), c.journal);
    }
}

// Walks the shipped folder, so a new description is covered without a change here. Each one is
// checked as data first and then opened as a window, whose form must carry the file's name.
TEST_F(InteractiveSession, EveryDescriptionBuildsItsForm)
{
    InteractiveRuntime& ir = interactive();
    size_t vues = 0;
    for (const auto& entree : std::filesystem::directory_iterator(kDescriptions)) {
        if (entree.path().extension() != ".json")
            continue;
        const std::string code = entree.path().stem().string();
        const auto d = loadWindowDescription(kDescriptions, code);
        ASSERT_TRUE(d) << code;
        EXPECT_FALSE(d->title.empty()) << code;
        // Names are compared with NomSansCasse, the order this set uses, so two names it takes as
        // equal in one window are reported: a command could not tell them apart.
        std::set<std::string, NomSansCasse> noms;
        for (const WindowField& f : d->fields) {
            EXPECT_TRUE(noms.insert(f.name).second) << code << " " << f.name;
            // A kind missing from this set fails the test, so a new kind has to be added here as
            // well. It is static, hence built once for all the files.
            static const std::set<std::string> kinds = {"text", "number", "date", "password", "memo", "switch", "list",
                                                        "table", "combo", "picture", "html", "label", "hidden"};
            EXPECT_TRUE(kinds.count(f.kind)) << code << " " << f.name << " " << f.kind;
        }
        // Buttons and menu entries share the WindowAction type, so one loop over two pointers
        // checks both: an action's answer code has three characters.
        for (const auto* actions : {&d->buttons, &d->menu})
            for (const WindowAction& a : *actions)
                EXPECT_EQ(a.code.size(), 3u) << code << " " << a.label;
        ExecuteWinDev("OUVRE," + code);
        ASSERT_NE(ir.currentForm(), nullptr) << code;
        EXPECT_EQ(ir.currentForm()->objectName().toStdString(), code);
        ExecuteWinDev("FERME");
        ++vues;
    }
    // Without a lower bound, an empty folder would let the loop do nothing and the test pass.
    EXPECT_GE(vues, 20u);
    EXPECT_EQ(ir.currentForm(), nullptr);
}

// What the model keeps for both runtimes from the descriptions.
TEST_F(InteractiveSession, DescribedListsStatesAndEventsHoldForTheScriptedRuntimeToo)
{
    // Rules kept by the model and not by the form, so a script must see them too. The lines are
    // used in order: the first select and answer go to the card, the next pair to the menu, and
    // the file line to the logo.
    ScriptedRuntime& sr = scripted("select SitFam=5\n"
                                   "answer TF0\n"
                                   "select Poste=~Calcul des IFC\n"
                                   "answer TF0\n"
                                   "file images/logo.jpg\n");
    ExecuteWinDev("OUVRE,IFC_SALARIE_IFC");
    ExecuteWinDev("Liste,Occurence,SitFam");
    // No line was added by a command, so the six come from the window's description.
    EXPECT_EQ(ValeurRetourWinDev, 6);
    EXPECT_EQ(sr.model().current()->states["COTPREV"], "I");
    // A line number written into a list selects it.
    ExecuteWinDev("LISTE, AJOUTE, LSTTMI,11.00");
    ExecuteWinDev("LISTE, AJOUTE, LSTTMI,30.00");
    // Writing "2" selects the second line, and the selection then reads as its text, "30.00".
    AfficheChamp("LSTTMI", "2");
    ExecuteWinDev("LISTE,SELECT,?,LSTTMI");
    EXPECT_EQ(TexteRetourWinDev, "30.00");
    ExecuteWinDev("Ecran,Saisie");
    ExecuteWinDev("Liste,Recupere,sitfam");
    EXPECT_EQ(TexteRetourWinDev.substr(0, 1), "V");
    ExecuteWinDev("Ferme");

    // A described line gives its code: the simulation chosen, not its rank.
    ExecuteWinDev("Ouvre,MNUSIM_I");
    ExecuteWinDev("Ecran,Saisie");
    std::string poste;
    RecupereChamp("Poste", -1, poste);
    // The script picks the line by its text, and the field gives the described code 13, as the
    // double-click test gets 4 for its line.
    EXPECT_EQ(poste, "13");
    ExecuteWinDev("Ferme");

    ExecuteWinDev("OUVRE,LSTSAL_IFC");
    for (const char* ligne : {"Martin Paul\t010000021", "\xC3\x89mile Luc\t010000011", "Bernard Eve\t010000031"})
        ExecuteWinDev(std::string("Table,Ajoute,LSTSAL=") + ligne);
    ExecuteWinDev("EXECUTE,BOUTONTRI.CLIC");
    ExecuteWinDev("TABLE,SELECTION,+,LSTSAL,2");
    ExecuteWinDev("Table,Recupere,CODCLI");
    EXPECT_EQ(TexteRetourWinDev, "010000011");
    ExecuteWinDev("Ferme");

    ExecuteWinDev("OUVRE,SAICOMMENT_IFC.WDW");
    // The 70 characters fill one table line, and REMPLIR joins the lines without a separator. The
    // second line's double quotes read back as single ones, which gives 70 times "a" and then b,
    // 'c'.
    ExecuteWinDev("TABLE,AJOUTE,TABLE1=" + std::string(70, 'a'));
    ExecuteWinDev("TABLE,AJOUTE,TABLE1=b, \"c\"");
    ExecuteWinDev("EXECUTE,REMPLIR.CLIC");
    ExecuteWinDev("ECRAN,RECUPERE,COMMENTE");
    EXPECT_EQ(TexteLongWinDev, std::string(70, 'a') + "b, 'c'");
    ExecuteWinDev("Ferme");

    ExecuteWinDev(kExecute + "\"ChangerLogo\",\"\")");
    EXPECT_EQ(TexteRetourWinDev, (dir.path() / "images/logo.jpg").string());
    EXPECT_NO_THROW(sr.finish());
}

} // namespace

namespace {

// Changes made directly on the widgets must reach the commands: several selected lines, an edited
// cell, a row removed and one added. The same window then checks the rank event and switches whose
// names contain a comma.
TEST_F(InteractiveSession, MultiSelectionListsAndEditableTablesReachTheProgram)
{
    // The event builds its list name from the prefix "L" and the value of the field NUM, so "ST"
    // in NUM makes it look at LST. RANG takes the rank asked for and receives the answer.
    ecritDescription(dir.path() / "windows", "CHOIX", R"({ "title": "Choix",
      "fields": [ { "name": "LST", "kind": "list", "multi": true },
                  { "name": "TAUX", "kind": "table", "columns": ["ANNEE", "TAUX"], "editable": true },
                  { "name": "QUA,1", "kind": "switch" }, { "name": "QUA,2", "kind": "switch" },
                  { "name": "NUM", "kind": "hidden" }, { "name": "RANG", "kind": "hidden" } ],
      "buttons": [ { "label": "Valider", "code": "TF0" } ],
      "events": [ { "name": "BTN1.CLIC", "rank": { "list": "L", "suffix": "NUM", "field": "RANG" } } ] })");
    InteractiveRuntime& ir = interactive(dir.path() / "windows");
    ExecuteWinDev("OUVRE,CHOIX");
    for (const char* ligne : {"alpha", "beta", "gamma"})
        ExecuteWinDev(std::string("LISTE,AJOUTE,LST=") + ligne);
    ExecuteWinDev("TABLE,AJOUTE,TAUX=2024\t1,5");
    ExecuteWinDev("TABLE,AJOUTE,TAUX=2025\t2,0");
    ir.setWaitHook([&](QWidget& form) {
        auto* liste = form.findChild<QListWidget*>("LST");
        ASSERT_NE(liste, nullptr);
        EXPECT_EQ(liste->selectionMode(), QAbstractItemView::ExtendedSelection);
        liste->item(0)->setSelected(true);
        liste->item(2)->setSelected(true);
        auto* table = form.findChild<QTableWidget*>("TAUX");
        ASSERT_NE(table, nullptr);
        table->item(0, 1)->setText("3,5");
        // The remove action works on the current row, so the row of 2025 is made current first.
        table->setCurrentCell(1, 0);
        // The order is relied on below: index 0 adds a row, index 1 removes one.
        QList<QAction*> actions = table->actions();
        ASSERT_EQ(actions.size(), 2);
        actions[1]->trigger(); // removes 2025
        actions[0]->trigger(); // adds an empty row
        // After the removal one row is left, so the row just added has index 1. The table takes
        // ownership of the new item.
        table->setItem(1, 0, new QTableWidgetItem("2030"));
        cliqueBouton(form, "TF0");
    });
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(ReponseWinDev, "TF0");
    std::vector<int> choisies;
    for (int rang = 1; rang <= 3; ++rang) {
        ExecuteWinDev("LISTE,SELECT,?,LST," + std::to_string(rang));
        if (ValeurRetourWinDev > 0)
            choisies.push_back(ValeurRetourWinDev);
    }
    EXPECT_EQ(choisies, (std::vector<int>{1, 3}));
    ExecuteWinDev("TABLE,OCCURENCE,TAUX");
    EXPECT_EQ(ValeurRetourWinDev, 2);
    ExecuteWinDev("TABLE,RECUPERE,TAUX,1");
    EXPECT_EQ(TexteRetourWinDev, "3,5");
    ExecuteWinDev("TABLE,RECUPERE,ANNEE,2");
    EXPECT_EQ(TexteRetourWinDev, "2030");

    // The rank event: the position of the r-th selected line, or -1.
    AfficheChamp("NUM", "ST");
    std::vector<std::string> positions;
    for (const char* rang : {"1", "2", "3", "0"}) {
        // The event overwrites RANG with its answer, so the rank is written again in each round.
        AfficheChamp("RANG", rang);
        ExecuteWinDev("EXECUTE,BTN1.CLIC");
        std::string valeur;
        RecupereChamp("RANG", -1, valeur);
        positions.push_back(valeur);
    }
    EXPECT_EQ(positions, (std::vector<std::string>{"1", "3", "-1", "-1"}));
    // Options of a described multi-option switch are switches.
    AfficheChamp("QUA,2", "O");
    std::string option;
    RecupereChamp("QUA,2", -1, option);
    EXPECT_EQ(option, "O");
}

// A table whose rows are fixed lets the user change its cells only; typing a
// number sets the window's change marker, and nothing else does.
TEST_F(InteractiveSession, FixedRowsAndTheChangeMarker)
{
    // "modified" names the field that serves as change marker, and "fixedRows" takes away the
    // actions that add and remove rows. Both are used in one window so that a cell edit can be
    // shown not to set the marker.
    ecritDescription(dir.path() / "windows", "LISTE", R"({ "title": "Liste", "modified": "CHAMPMODIF",
      "fields": [ { "name": "TABLE2", "kind": "table", "columns": ["NOM", "SAL"], "editable": true, "fixedRows": true },
                  { "name": "TAUX", "kind": "number" }, { "name": "NOTE", "kind": "text" },
                  { "name": "CHAMPMODIF", "kind": "hidden" } ],
      "buttons": [ { "label": "Valider", "code": "TF0" } ] })");
    InteractiveRuntime& ir = interactive(dir.path() / "windows");
    ExecuteWinDev("OUVRE,LISTE");
    ExecuteWinDev("TABLE,AJOUTE,TABLE2=DURAND\t1000");
    ExecuteWinDev("TABLE,AJOUTE,TABLE2=MARTIN\t2000");
    int attente = 0;
    ir.setWaitHook([&](QWidget& form) {
        auto* table = form.findChild<QTableWidget*>("TABLE2");
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->actions().isEmpty());
        if (attente++ == 0) {
            // A cell and a plain text field are changed in the first wait: the two kinds of change
            // that must leave the marker at "N".
            table->item(1, 1)->setText("2500");
            tape(form, "NOTE", "texte");
        } else {
            tape(form, "TAUX", "1,5");
        }
        cliqueBouton(form, "TF0");
    });
    // Reads the marker through the command layer, as the program would.
    const auto marque = [] {
        std::string v;
        RecupereChamp("CHAMPMODIF", -1, v);
        return v;
    };
    // Set by the program before the entry. The runtime's part is only to turn it to "O", so a
    // known start value is needed.
    AfficheChamp("CHAMPMODIF", "N");
    ExecuteWinDev("ECRAN,SAISIE");
    ExecuteWinDev("TABLE,OCCURENCE,TABLE2");
    EXPECT_EQ(ValeurRetourWinDev, 2);
    ExecuteWinDev("TABLE,RECUPERE,SAL,2");
    EXPECT_EQ(TexteRetourWinDev, "2500");
    EXPECT_EQ(marque(), "N");
    ExecuteWinDev("ECRAN,SAISIE");
    EXPECT_EQ(marque(), "O");
}

// A cell still being typed when the window is left reaches the program as
// typed, by the close box as by a button.
TEST_F(InteractiveSession, ACellStillBeingTypedIsReadWhateverWayTheWindowIsLeft)
{
    // The button answers "ESC", as the close box does, so both ways out can be held to the same
    // answer. Its "name" gives the widget name that the hook looks up, apart from the code.
    ecritDescription(dir.path() / "windows", "LISTE", R"({ "title": "Liste",
      "fields": [ { "name": "TABLE2", "kind": "table", "columns": ["NOM", "SAL"], "editable": true, "fixedRows": true } ],
      "buttons": [ { "label": "Fermer", "code": "ESC", "name": "FERMER" } ] })");
    // Each way out gets its own runtime and window, so an edit saved by the first cannot make the
    // second pass.
    for (const char* sortie : {"close box", "Fermer"}) {
        SCOPED_TRACE(sortie);
        InteractiveRuntime& ir = interactive(dir.path() / "windows");
        ExecuteWinDev("OUVRE,LISTE");
        ExecuteWinDev("TABLE,AJOUTE,TABLE2=DURAND\t1000");
        ExecuteWinDev("TABLE,AJOUTE,TABLE2=MARTIN\t2000");
        ir.setWaitHook([&](QWidget& form) {
            auto* table = form.findChild<QTableWidget*>("TABLE2");
            ASSERT_NE(table, nullptr);
            table->setCurrentCell(1, 1);
            table->editItem(table->item(1, 1));
            // While a cell is being edited, the view returns its editor for that index. The text
            // put into it is not yet in the table's item, which is the state this test needs.
            auto* editeur = qobject_cast<QLineEdit*>(table->indexWidget(table->currentIndex()));
            ASSERT_NE(editeur, nullptr);
            editeur->setText("2500");
            if (std::string(sortie) == "close box")
                form.close();
            else
                cliqueBouton(form, "FERMER");
        });
        ExecuteWinDev("ECRAN,SAISIE");
        EXPECT_EQ(ReponseWinDev, "ESC");
        // The edit is kept although the answer is "ESC": an open editor has to be closed into the
        // table before the wait ends.
        ExecuteWinDev("TABLE,RECUPERE,SAL,2");
        EXPECT_EQ(TexteRetourWinDev, "2500");
        ExecuteWinDev("FERME");
    }
}

} // namespace

namespace {

using Sortie = std::function<void(std::vector<std::string>& vu)>;

// The wait of the employee card as the system drives it: on "*P*" (a field
// left, a line chosen) it does what `sortie` does (by default shows a value
// again) and waits again. Each answer with the control then current, and the
// names read at the end.
std::vector<std::string> saisieSalarie(const Sortie& sortie = [](std::vector<std::string>&) {
    AfficheChamp("PreNom", "Jean");
})
{
    // Used by both runtimes, like the company entry. An answer is noted as "code@control", for
    // example "*P*@Nom", or "TF0@" when no control is current.
    std::vector<std::string> vu;
    ExecuteWinDev("OUVRE,IFC_SALARIE_IFC");
    for (const char* ligne : {"AUTRES CONVENTIONS STANDARDS", "M\xC3\xA9tallurgie", "Menuiserie"})
        ExecuteWinDev(std::string("Liste,Ajoute,CCN=") + ligne);
    // Ends at the first answer other than "*P*". The limit of six rounds stops a card that would
    // go on answering "*P*".
    for (int tour = 0; tour < 6; ++tour) {
        ExecuteWinDev("Ecran,Saisie/controle");
        const std::string code = ReponseWinDev;
        ExecuteWinDev("Ecran,Courant");
        vu.push_back(code + "@" + ChampCourantWinDev);
        if (code != "*P*")
            break;
        // Plays the program's work when a field is left. It runs between two waits, which is the
        // moment a click made by the user has to survive.
        sortie(vu);
    }
    // Read while the card is still open. PreNom also tells whether the default `sortie` ran: it is
    // "Jean" if so and empty otherwise.
    for (const char* champ : {"Nom", "PreNom"}) {
        std::string valeur;
        RecupereChamp(champ, -1, valeur);
        vu.push_back(std::string(champ) + "=" + valeur);
    }
    ExecuteWinDev("FERME");
    return vu;
}

// A click as the window system delivers it: the press first gives the focus
// to the widget under the mouse, or its first parent that takes it (events
// sent by a test do not move the focus by themselves).
// With `relache` false the button is not released yet when the wait ends.
void cliqueAvecFocus(QWidget* cible, QPoint point, bool relache = true)
{
    ASSERT_NE(cible, nullptr);
    // Climbs from the target and stops at the window. A list's viewport may not take the focus
    // itself, and the list around it then does.
    for (QWidget* w = cible; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        // The policy is a set of bits, so the mask also accepts StrongFocus, which contains
        // ClickFocus. A widget reached by Tab only is passed over.
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            // Done before the press is sent: the field that loses the focus handles its exit
            // first, and the click arrives afterwards. The tests on kept clicks depend on this
            // order.
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
    if (relache) {
        clique(cible, point);
        return;
    }
    QMouseEvent appui(QEvent::MouseButtonPress, QPointF(point), cible->mapToGlobal(QPointF(point)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &appui);
}

// The name typed, then one click; the keyboard focus really moves, as in a
// window on the screen.
void tapeNomPuis(QWidget& form, const std::function<void(QWidget&)>& clic)
{
    // A widget has the keyboard focus only inside the active window. Without this call the check
    // on hasFocus() below would stop the helper.
    QApplication::setActiveWindow(&form);
    auto* nom = form.findChild<QLineEdit*>("Nom");
    ASSERT_NE(nom, nullptr);
    nom->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(nom->hasFocus());
    tape(form, "Nom", "ZOLA");
    // The click comes after the typing, so the field is left with a changed value and its exit has
    // something to report.
    clic(form);
}

} // namespace

// One gesture gives the program two answers: "*P*" for the field left, then the click itself at
// the next wait, without asking the user again. The cases change what is clicked, and each is
// replayed as a script that must give the same results and log.
TEST_F(InteractiveSession, AClickThatLeavesAFieldAnswersOnceTheFieldsExitIsDone)
{
    using Geste = std::function<void(QWidget&)>;
    // Makes a gesture out of a button's name. The lambda copies both arguments, since it runs much
    // later, inside the hook.
    const auto bouton = [](const char* code, bool relache = true) -> Geste {
        return [=](QWidget& f) { cliqueAvecFocus(f.findChild<QPushButton*>(code), QPoint(5, 5), relache); };
    };
    // Item 1 is the second line added by saisieSalarie, the one the script picks with "select
    // CCN=2".
    const Geste ligneConvention = [](QWidget& f) {
        auto* l = f.findChild<QListWidget*>("CCN");
        cliqueAvecFocus(l->viewport(), l->visualItemRect(l->item(1)).center());
    };
    const Geste prenom = [](QWidget& f) {
        auto* e = f.findChild<QLineEdit*>("PreNom");
        cliqueAvecFocus(e, QPoint(5, 5));
    };
    const Geste prenomPuisEnregistrer = [&](QWidget& f) {
        // The default `sortie` has shown "Jean" in this field by then, so it is cleared before
        // "Paul" is typed.
        f.findChild<QLineEdit*>("PreNom")->clear();
        tape(f, "PreNom", "Paul");
        bouton("TF0")(f);
    };
    // Holds the gestures of the interactive run, the equivalent script, and one expected result
    // for both. The number of waits seen by the user applies to the interactive run only.
    struct Cas {
        const char* nom;
        Geste clic; // after the name is typed
        Geste ensuite; // at the next wait the user sees; none: Escape
        const char* script; // the same in a window script
        std::vector<std::string> vu;
        int attentes; // the waits the user saw
    };
    // In the first case, leaving Nom gives "*P*@Nom", the program shows the first name, and the
    // next wait answers "TF0@" from the kept click: the hook runs once for two answers. In the
    // last case "ESC" comes at once with Nom still current, so no exit runs and PreNom stays
    // empty.
    const Cas cas[] = {
        {"Enregistrer", bouton("TF0"), {}, "set Nom=ZOLA\nanswer TF0\n", {"*P*@Nom", "TF0@", "Nom=ZOLA", "PreNom=Jean"}, 1},
        // The form may be disabled before the release: the press counts.
        {"Enregistrer, released after the wait ended", bouton("TF0", false), {}, "set Nom=ZOLA\nanswer TF0\n", {"*P*@Nom", "TF0@", "Nom=ZOLA", "PreNom=Jean"}, 1},
        {"a line of the agreements", ligneConvention, {}, "set Nom=ZOLA\nselect CCN=2\nanswer *P*\nanswer ESC\n", {"*P*@Nom", "*P*@CCN", "ESC@CCN", "Nom=ZOLA", "PreNom=Jean"}, 2},
        {"the first name, then Enregistrer", prenom, prenomPuisEnregistrer, "set Nom=ZOLA\nset PreNom=Paul\nanswer TF0\n", {"*P*@Nom", "TF0@PreNom", "Nom=ZOLA", "PreNom=Paul"}, 2},
        // Leaving the card runs no exit.
        {"Fermer", bouton("ESC"), {}, "set Nom=ZOLA\nanswer ESC\n", {"ESC@Nom", "Nom=ZOLA", "PreNom="}, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        InteractiveRuntime& ir = interactive();
        int attentes = 0;
        ir.setWaitHook([&](QWidget& form) {
            // The counter has already moved on when the second condition is read, so 2 there means
            // the second wait, not the third.
            if (attentes++ == 0)
                tapeNomPuis(form, c.clic);
            else if (attentes == 2 && c.ensuite)
                c.ensuite(form);
            else
                touche(form, Qt::Key_Escape);
        });
        const std::vector<std::string> interactif = saisieSalarie();
        EXPECT_EQ(interactif, c.vu);
        // Tells a kept click from a second gesture: if the click were lost, the hook would run
        // once more and press Escape.
        EXPECT_EQ(attentes, c.attentes);
        const std::vector<std::string> journal = ir.log();

        // Installed only after the interactive log was copied. The script names no extra "*P*" for
        // the exit of Nom, since the scripted runtime has to produce it from the changed value.
        ScriptedRuntime& sr = scripted(c.script);
        EXPECT_EQ(saisieSalarie(), c.vu);
        EXPECT_EQ(sr.log(), journal);
        EXPECT_NO_THROW(sr.finish());
    }
}

// A value refused on the card keeps the card open: the click that left the
// field does not answer once the user has read why.
TEST_F(InteractiveSession, ARefusedValueDropsTheClickKeptForTheNextWait)
{
    // The bad date is typed first, then the name, then the save button is clicked. The refusal has
    // to cancel that click, otherwise the card would be saved right after the user closed the box.
    InteractiveRuntime& ir = interactive();
    std::vector<std::string> boites;
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        return 1;
    });
    int attentes = 0;
    ir.setWaitHook([&](QWidget& form) {
        if (attentes++ == 0) {
            tape(form, "naiss", "31/02/1980");
            // The focus goes from the refused date to the name and then to the button, so at the
            // moment of the refusal a click is waiting.
            tapeNomPuis(form, [](QWidget& f) { cliqueAvecFocus(f.findChild<QPushButton*>("TF0"), QPoint(5, 5)); });
        } else {
            touche(form, Qt::Key_Escape);
        }
    });
    // The entry goes on in the date refused.
    EXPECT_EQ(saisieSalarie(), (std::vector<std::string>{"ESC@naiss", "Nom=ZOLA", "PreNom="}));
    // The second pass is the proof that the click was dropped: a kept one would have answered
    // without calling the hook.
    EXPECT_EQ(attentes, 2);
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_NE(boites[0].find("31/02/1980"), std::string::npos) << boites[0];
}

// Three waits, with Enter meaning something different in each: nothing without a chosen line, the
// open button on a chosen line, and the focused button elsewhere.
TEST_F(InteractiveSession, TheKeyboardOpensTheChosenCompanyAndLeavesItsList)
{
    InteractiveRuntime& ir = interactive();
    ExecuteWinDev("Ouvre,LSTSOCNEWPI");
    ExecuteWinDev(kExecute + "\"Affiche_Fenetre\",\"UPD\")");
    ExecuteWinDev("Table,Ajoute,TABLE2=DUPONT ET FILS SA\tLocal\tN\t01\t000012");
    ExecuteWinDev("Table,Ajoute,TABLE2=MARTIN SARL\tLocal\tN\t01\t000013");
    // When Enter works, the wait already has its answer and Escape must not replace it. When it
    // does not, the code read is "ESC" and the comparison fails instead of the wait hanging.
    const auto entree = [](QWidget& cible) {
        touche(cible, Qt::Key_Return);
        touche(cible, Qt::Key_Escape); // ends the wait when Enter did not
    };
    int attente = 0;
    std::string apresTab;
    ir.setWaitHook([&](QWidget& form) {
        QApplication::setActiveWindow(&form);
        auto* table = form.findChild<QTableWidget*>("TABLE2");
        ASSERT_NE(table, nullptr);
        switch (attente++) {
        case 0: // no line chosen: Enter opens nothing
            table->setFocus();
            // The answer to this wait is expected to be "LIG", from the click that follows. Had
            // Enter opened something, another code would come first.
            touche(*table, Qt::Key_Return);
            cliqueAvecFocus(table->viewport(), table->visualRect(table->model()->index(1, 0)).center());
            break;
        case 1:
            ASSERT_TRUE(table->hasFocus());
            touche(*table, Qt::Key_Tab);
            // focusWidget() may be null when nothing has the focus, so the name is taken only
            // after a check, and a lost focus reads as an empty string.
            apresTab = QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "";
            // Tab has just moved the focus to the button. It is put back so that Enter is tried
            // from the table itself.
            table->setFocus();
            entree(*table);
            break;
        default: // Enter on a button presses that button, not « Ouvrir »
            form.findChild<QPushButton*>("BOUTON3")->setFocus();
            entree(*QApplication::focusWidget());
            break;
        }
    });
    std::vector<std::string> codes;
    for (int i = 0; i < 3; ++i) {
        ExecuteWinDev("Ecran,Saisie");
        codes.push_back(ReponseWinDev);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"LIG", "UPD", "ENC"}));
    EXPECT_EQ(apresTab, "UPD"); // the list's first button, « Ouvrir »
    // The line chosen in the first wait is still the chosen one after the keys of the two others.
    ExecuteWinDev("Table,Recupere,NUMSOC");
    EXPECT_EQ(TexteRetourWinDev, "000013");
}

// The exit opens a window of its own (the namesakes of a new person): the
// click answers the card once that window is closed.
TEST_F(InteractiveSession, TheClickWaitsForTheWindowTheFieldsExitOpens)
{
    // Here the work done on "*P*" opens a second window with a wait of its own. A click kept
    // without its window would answer that one, and the card would never get it.
    const auto saisie = [] {
        return saisieSalarie([](std::vector<std::string>& vu) {
            ExecuteWinDev("Ouvre,PE_LSTCLI");
            ExecuteWinDev("Table,Ajoute,LSTCLI=ZOLA\tEmile\tAutre\t010000011\t01000002");
            ExecuteWinDev("Ecran,Saisie");
            vu.push_back("PE_LSTCLI " + ReponseWinDev);
            ExecuteWinDev("Ferme");
        });
    };
    // The inner window gets its own "ESC", and "TF0@" comes only afterwards. PreNom is empty
    // because this `sortie` replaces the one that shows a first name.
    const std::vector<std::string> attendu = {"*P*@Nom", "PE_LSTCLI ESC", "TF0@", "Nom=ZOLA", "PreNom="};

    InteractiveRuntime& ir = interactive();
    std::vector<std::string> fenetres;
    ir.setWaitHook([&](QWidget& form) {
        fenetres.push_back(form.objectName().toStdString());
        // The last argument leaves the button pressed, so the click has to be kept from the press
        // alone, through the opening and closing of the other window.
        if (fenetres.size() == 1)
            tapeNomPuis(form, [](QWidget& f) { cliqueAvecFocus(f.findChild<QPushButton*>("TF0"), QPoint(5, 5), false); });
        else
            touche(form, Qt::Key_Escape);
    });
    EXPECT_EQ(saisie(), attendu);
    // The hook is called for the card and for the inner window, and not a third time: the card's
    // second answer comes from the click.
    EXPECT_EQ(fenetres, (std::vector<std::string>{"IFC_SALARIE_IFC", "PE_LSTCLI"}));
    const std::vector<std::string> journal = ir.log();

    // The script places "answer TF0" before the inner window's "answer ESC", just as the user
    // clicked before seeing that window.
    ScriptedRuntime& sr = scripted("set Nom=ZOLA\nanswer TF0\nexpect window PE_LSTCLI\nanswer ESC\n");
    EXPECT_EQ(saisie(), attendu);
    EXPECT_EQ(sr.log(), journal);
    EXPECT_NO_THROW(sr.finish());
}

// The exit closes the card and opens it again: the click belonged to the card
// closed and answers nothing.
TEST_F(InteractiveSession, TheClickDiesWithTheWindowItWasMadeIn)
{
    // Does not use saisieSalarie, because the card has to be closed and opened again between the
    // two waits. Both cards have the same name, so a click kept by window name alone would answer
    // the wrong one.
    const auto saisie = [] {
        std::vector<std::string> vu;
        ExecuteWinDev("OUVRE,IFC_SALARIE_IFC");
        ExecuteWinDev("Ecran,Saisie/controle");
        vu.push_back(ReponseWinDev);
        ExecuteWinDev("FERME");
        ExecuteWinDev("OUVRE,IFC_SALARIE_IFC");
        ExecuteWinDev("Ecran,Saisie/controle");
        vu.push_back(ReponseWinDev);
        ExecuteWinDev("FERME");
        return vu;
    };
    InteractiveRuntime& ir = interactive();
    int attentes = 0;
    ir.setWaitHook([&](QWidget& form) {
        if (attentes++ == 0)
            tapeNomPuis(form, [](QWidget& f) { cliqueAvecFocus(f.findChild<QPushButton*>("TF0"), QPoint(5, 5)); });
        else
            touche(form, Qt::Key_Escape);
    });
    EXPECT_EQ(saisie(), (std::vector<std::string>{"*P*", "ESC"}));
    // The new card asks the user again, which a surviving click would have made needless.
    EXPECT_EQ(attentes, 2);

    // The scripted run drops its "TF0" in the same way: it was meant for the first card, and the
    // second takes "ESC".
    ScriptedRuntime& sr = scripted("set Nom=ZOLA\nanswer TF0\nanswer ESC\n");
    EXPECT_EQ(saisie(), (std::vector<std::string>{"*P*", "ESC"}));
    EXPECT_NO_THROW(sr.finish());
}

namespace {

// The person card names the qualification as the study does, while the
// system reads and writes its digit: a non-executive's « 2 » is « EMPLOYES »
// (it read « Qualification 2 », which the study calls « CADRES »).
TEST_F(InteractiveSession, ThePersonCardNamesTheQualifications)
{
    // Two windows describe the same two lists, so both go through the same checks and must not
    // drift apart.
    for (const char* fenetre : {"IFC_SALARIE_IFC", "SALARIE"}) {
        SCOPED_TRACE(fenetre);
        InteractiveRuntime& ir = interactive();
        ExecuteWinDev(std::string("OUVRE,") + fenetre);
        // The program writes digits and the user sees names: "1" shows the first line of QUALIF1
        // and "2" the second line of QUALIF3.
        AfficheChamp("QUALIF1", "1");
        AfficheChamp("QUALIF3", "2");
        int attente = 0;
        ir.setWaitHook([&](QWidget& form) {
            ++attente;
            const auto noms = [&](const char* champ) {
                std::vector<std::string> n;
                auto* combo = form.findChild<QComboBox*>(champ);
                // A missing list gives an empty result, which fails the comparison with a readable
                // message and avoids a null pointer.
                if (combo)
                    for (int i = 0; i < combo->count(); ++i)
                        n.push_back(combo->itemText(i).toStdString());
                return n;
            };
            EXPECT_EQ(noms("QUALIF1"), (std::vector<std::string>{"CADRES SUPERIEURS", "CADRES"}));
            EXPECT_EQ(noms("QUALIF3"), (std::vector<std::string>{"AGENTS DE MAITRISE", "EMPLOYES", "OUVRIERS"}));
            auto* cadre = form.findChild<QComboBox*>("QUALIF1");
            auto* nonCadre = form.findChild<QComboBox*>("QUALIF3");
            ASSERT_TRUE(cadre && nonCadre);
            EXPECT_EQ(cadre->currentText().toStdString(), "CADRES SUPERIEURS");
            EXPECT_EQ(nonCadre->currentText().toStdString(), "EMPLOYES");
            nonCadre->setCurrentIndex(2);
            // Qt emits activated() for a choice made by the user, not for setCurrentIndex, so the
            // signal is sent by hand to play that choice.
            emit nonCadre->activated(2);
            QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
            QCoreApplication::sendEvent(&form, &f10);
        });
        ExecuteWinDev("ECRAN,SAISIE");
        EXPECT_EQ(attente, 1);
        EXPECT_EQ(ReponseWinDev, "TF0");
        std::string qualification;
        RecupereChamp("QUALIF3", 0, qualification);
        // Index 2 is the third line, so the digit read is 3. The number mentioned in the message
        // is the one stored, not the one the field gives.
        EXPECT_EQ(qualification, "3") << "« OUVRIERS », stored as qualification 5";
        ExecuteWinDev("FERME");
        // The hook refers to `attente`, which ends with this round, so the runtime that holds the
        // hook is removed first.
        installWindowRuntime(nullptr);
    }
}

} // namespace

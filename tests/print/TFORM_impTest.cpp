/*
 * Drives the print preview through Visualiser and checks the form that FormeApercu still gives
 * once the run is over. The fixture lays down the global state the preview reads: fake print
 * classes, their chapters, the current choice and the currency code. Most tests queue a window
 * script before calling Visualiser, since the script works the form and closes it; the last one
 * closes it from a timer. Outputs go to an object installed before the run.
 */
#include "FauxDocuments.h"

#include "platform/page/PageCanvas.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/ClassesImpression.h"
#include "print/TFORM_imp.h"
#include "print/TEncartaButton.h"
#include "print/TFORM_imp_p.h"
#include "print/Numerotation.h"
#include "print/ThemeCouleur.h"
#include "platform/windows/MessageBox.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QListWidget>

#include <gtest/gtest.h>

using platform::page::PageRecorder;
using platform::page::TextOp;

namespace {

// Records the outputs asked for; the first one runs `pendant` while the
// form is on screen.
class SortiesNotees : public SortiesApercu {
public:
    std::vector<SortieApercu> demandes;
    std::function<void(TFORM_imp&)> pendant;
    void Execute(TFORM_imp& forme, SortieApercu s, const std::filesystem::path&) override
    {
        demandes.push_back(s);
        // The callback is taken out before it runs, because a key it sends can ask for another
        // output and so enter Execute again. Left in place, it would start the whole scenario
        // afresh.
        if (auto f = std::exchange(pendant, nullptr))
            f(forme);
    }
    void ChargeDerniersDocuments(TFORM_imp&) override { }
};

void touche(TFORM_imp& forme, int cle, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, cle, mods);
    QApplication::sendEvent(&forme, &e);
}

// Joins the drawn texts of the pages in order, with a bar after each, and skips the other kinds of
// operation.
std::string textes(const platform::page::RecordedDocument& d)
{
    std::string s;
    for (const auto& page : d.pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<TextOp>(&op))
                s += t->text + "|";
    return s;
}

class Apercu : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistreClasseImpression<FauxDocument>("TIMP833");
        EnregistreClasseImpression<FauxDocument>("TIMP834");
        // IW833 has 1 + 2 + 1 pages and IW834 one. With a header row for each, the list holds 7
        // rows: row 0 is the first header, rows 1 to 4 its pages, row 5 the second header and row
        // 6 its page.
        chapitresFaux()["IW833"] = {{"Synthèse", 1}, {"Cotisations", 2}, {"Projection", 1}};
        chapitresFaux()["IW834"] = {{"Synthèse", 1}};
        appelsFaux().clear();
        ChoixCourant = "LISTE";
        CodeMonnaie = "F";
    }
    void TearDown() override
    {
        installeSortiesApercu(nullptr);
        installWindowRuntime(nullptr);
    }
    // Ownership of the runtime goes to installWindowRuntime. The plain pointer kept in runtime_
    // must not be used once another runtime is installed.
    void script(const std::string& texte)
    {
        auto runtime = std::make_unique<ScriptedRuntime>(parseWindowScript(texte, dir.path() / "session.txt"),
                                                         dir.path() / "windows");
        runtime_ = runtime.get();
        installWindowRuntime(std::move(runtime));
    }
    // Plays the study: it changes the current choice, which the run must put back, and queues one
    // print of each class. The B makes a 14-character key 15 long, so the output shows whether its
    // prefix is cut.
    static void remplissage(const std::string& cle)
    {
        ChoixCourant = "AUTRE";
        AjouteImpression("IW833", cle, "");
        AjouteImpression("IW834", cle + "B", "");
    }

    TempDir dir;
    ScriptedRuntime* runtime_ = nullptr;
    std::vector<PageRecorder> rendus;
};

TEST_F(Apercu, AScriptUnticksAPageAndTheOutputLeavesItsChapterOut)
{
    installeSortiesApercu(std::make_unique<SortiesRendues>(rendus));
    // Row 3 is the second page of Cotisations and row 2 the first. Unticking one takes the other
    // along, so 3 of the 5 pages stay ticked.
    script("preview untick 3\npreview print\npreview close\n");

    Visualiser(remplissage, "20250101120000");

    TFORM_imp* forme = FormeApercu();
    ASSERT_NE(forme, nullptr);
    EXPECT_FALSE(forme->isVisible());
    EXPECT_EQ(ChoixCourant, "LISTE"); // put back after the run
    EXPECT_EQ(CodeMonnaie, "E");
    // The list: two headers, five pages; page 3 and its sibling unticked.
    EXPECT_EQ(forme->treeview1->count(), 7);
    EXPECT_EQ(forme->treeview1->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(forme->treeview1->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(forme->treeview1->item(4)->checkState(), Qt::Checked);
    EXPECT_EQ(forme->LabNbPage->text().trimmed().toStdString(), "Les pages (3 sur 5)");

    ASSERT_EQ(rendus.size(), 1u);
    const std::string sortie = textes(rendus[0].document());
    EXPECT_EQ(sortie.find("Cotisations"), std::string::npos) << sortie;
    EXPECT_NE(sortie.find("IW833 20250101120000 : Projection"), std::string::npos);
    EXPECT_NE(sortie.find("IW834 20250101120000 : Synthèse"), std::string::npos); // prefix cut to 14
    // Calls 0 and 1 built the preview, 2 and 3 the print. In call 2 the flags O, N, O follow the
    // three chapters, and the N is Cotisations.
    ASSERT_EQ(appelsFaux().size(), 4u);
    EXPECT_EQ(appelsFaux()[2].selection, "IW833,1,O,N,O,N,");
    EXPECT_EQ(appelsFaux()[3].selection, "IW834,1,O,N,");
    // Pages are drawn when shown, one at a time.
    const int avant = forme->FilePreview1->drawn();
    forme->FilePreview1->grab();
    forme->AffichePage(4);
    forme->FilePreview1->grab();
    EXPECT_EQ(forme->FilePreview1->drawn() - avant, 2);
    EXPECT_NO_THROW(runtime_->finish());
}

TEST_F(Apercu, ASecondRunShowsOnlyItsOwnStudy)
{
    // One close for each run. The second study queues IW834 alone, so one header and one page
    // remain.
    script("preview close\npreview close\n");
    Visualiser(remplissage, "A");
    Visualiser([](const std::string&) { AjouteImpression("IW834", "B", ""); }, "B");
    TFORM_imp* forme = FormeApercu();
    EXPECT_EQ(forme->treeview1->count(), 2);
    EXPECT_EQ(forme->Apercu().pageCount(), 1);
    EXPECT_NO_THROW(runtime_->finish());
}

TEST_F(Apercu, ScriptStepsThatCannotBeDoneStopTheSession)
{
    for (const char* ligne : {"preview untick 9\n", "preview pdf sortie.pdf\n"}) {
        script(std::string("# aperçu\n") + ligne);
        try {
            Visualiser(remplissage, "K");
            ADD_FAILURE() << "no stop for " << ligne;
        } catch (const WindowRuntimeStop& arret) {
            EXPECT_EQ(arret.ligne(), 2) << arret.what();
        }
        EXPECT_FALSE(FormeApercu()->isVisible());
    }
}

TEST_F(Apercu, ZoomStaysBetween50And200BySteps)
{
    script("preview close\n");
    Visualiser(remplissage, "K");
    TFORM_imp* forme = FormeApercu();
    // The bound is tested before the step. 195 is below 200, so it goes up by 10 to 205 and then
    // stays; 55 is above 50, so it goes down to 45 and then stays.
    forme->FilePreview1->setZoom(195);
    forme->ZoomAvant();
    EXPECT_EQ(forme->Zoom(), 205);
    forme->ZoomAvant();
    EXPECT_EQ(forme->Zoom(), 205);
    forme->FilePreview1->setZoom(55);
    forme->ZoomArriere();
    EXPECT_EQ(forme->Zoom(), 45);
    forme->ZoomArriere();
    EXPECT_EQ(forme->Zoom(), 45);
}

TEST_F(Apercu, KeysOfTheFormAndTheReducedLayoutOfADistributor)
{
    const std::string distributeur = CodeDistributeur, edition = CodeLogiciel;
    CodeLogiciel = "IFC";
    CodeDistributeur = "BRENMOOR";
    auto sorties = std::make_unique<SortiesNotees>();
    // Ownership moves to installeSortiesApercu below; this plain pointer serves to read the
    // requests after the run.
    SortiesNotees* notees = sorties.get();
    // The checks sit in a callback and would pass in silence if it did not run, so this flag
    // proves that it did.
    bool vu = false;
    notees->pendant = [&](TFORM_imp& f) {
        vu = true;
        // Word, PDF and e-mail are out of reach of the bar.
        EXPECT_FALSE(f.EncartaButton3->isEnabled());
        // The bar is at most 65 high, as checked further down, so a button at 65 or more lies
        // outside it.
        EXPECT_GE(f.EncartaButton3->y(), 65);
        EXPECT_FALSE(f.OuvrirWord->isEnabled());
        touche(f, Qt::Key_Escape); // normal mode: nothing
        EXPECT_FALSE(f.EnPleinEcran());
        touche(f, Qt::Key_Return, Qt::AltModifier);
        EXPECT_TRUE(f.EnPleinEcran());
        EXPECT_EQ(f.PAN_haut->height(), 1);
        touche(f, Qt::Key_Escape);
        EXPECT_FALSE(f.EnPleinEcran());
        EXPECT_EQ(f.PAN_haut->maximumHeight(), 65);
        // One header, row 0, comes before this page, so its page number and its row number are
        // both 4.
        touche(f, Qt::Key_4, Qt::KeypadModifier); // 4th page entry
        EXPECT_EQ(f.PageCourante(), 4);
        EXPECT_EQ(f.treeview1->currentRow(), 4);
        const int zoom = f.Zoom();
        touche(f, Qt::Key_Plus, Qt::KeypadModifier);
        // The starting zoom is not set here, so the expected value allows for a form already at
        // its upper bound.
        EXPECT_EQ(f.Zoom(), zoom < 200 ? zoom + 10 : zoom);
        touche(f, Qt::Key_W, Qt::ControlModifier); // export: not with this distributor
        touche(f, Qt::Key_M, Qt::ControlModifier); // e-mail: always
    };
    installeSortiesApercu(std::move(sorties));
    script("preview print\npreview close\n");

    Visualiser(remplissage, "K");

    // Put back before the checks: a failing ASSERT leaves the test at once and would hand these
    // values to the tests that follow.
    CodeDistributeur = distributeur;
    CodeLogiciel = edition;
    EXPECT_TRUE(vu);
    ASSERT_EQ(notees->demandes.size(), 2u);
    EXPECT_EQ(notees->demandes[1], SortieApercu::EnvoyerMail);
}

// The numbering and theme dialogs ask to apply what they changed, and only
// then: a dialog left or validated as it was asks nothing; yes restarts the
// preview. A theme changed then left without "Valider" is the one before.
TEST_F(Apercu, TheNumberingAndThemeDialogsAskToApplyOnlyAChange)
{
    script("preview close\n");
    Visualiser(remplissage, "K");
    TFORM_imp* forme = FormeApercu();
    ASSERT_NE(forme, nullptr);
    FixeDossierProgramme(dir.path()); // its "sys.vek"
    // The cases compare with a known start. RDX is 2 there, which is why setting it to 1 and then
    // to 2 counts as no change.
    OptionsNumerotation = TOptionsNumerotation{};
    ReinitialiseThemeCouleurs();
    struct Cas {
        const char* quoi;
        const char* script;
        int reponse; // to the question: 1 yes, 2 no
        bool question;
    };
    const Cas cas[] = {
        {"numbering left as it was", "expect window TFRM_NUMEROTATION\nanswer ESC\n", 1, false},
        {"numbering validated as it was", "expect window TFRM_NUMEROTATION\nanswer VAL\n", 1, false},
        {"numbering changed, then Quitter", "expect window TFRM_NUMEROTATION\nset RDX=1\nanswer APP\nanswer ESC\n", 2,
         true},
        {"numbering changed and changed back",
         "expect window TFRM_NUMEROTATION\nset RDX=1\nanswer APP\nset RDX=2\nanswer APP\nanswer ESC\n", 1, false},
        {"numbering changed and validated", "expect window TFRM_NUMEROTATION\nset RDX=1\nanswer VAL\n", 1, true},
        {"theme left as it was", "expect window TCHXCOULEUR\nanswer ESC\n", 1, false},
        {"theme changed, then left", "expect window TCHXCOULEUR\nanswer PA2\nanswer ESC\nbox 1\n", 1, false},
        {"theme changed and validated", "expect window TCHXCOULEUR\nanswer PA2\nanswer VAL\n", 1, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        script(c.script);
        RelancerApercu = false;
        std::vector<std::string> questions;
        // Notes the question under test and gives the case's answer. Other boxes are answered from
        // the script, as with the box 1 line, or with 0 when it has none. It captures locals of
        // this turn of the loop, so it is removed before they go.
        setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
            if (message != "Voulez-vous appliquer les changements ?")
                return runtime_->nextBox(message).value_or(0);
            questions.push_back(message);
            return c.reponse;
        });
        const WindowsColor theme = ThemeCouleur.Couleur.Couleur;
        if (std::string(c.script).find("TCHXCOULEUR") != std::string::npos)
            forme->ChangeTheme();
        else
            forme->ChangeNumerotation();
        setMessageBoxResponder({});
        EXPECT_NO_THROW(runtime_->finish());
        EXPECT_EQ(questions.size(), c.question ? 1u : 0u);
        // A restart needs both the question and a yes: the Quitter case is asked but answers 2, so
        // the flag stays false.
        EXPECT_EQ(RelancerApercu, c.question && c.reponse == 1);
        if (std::string(c.quoi) == "theme changed, then left") {
            EXPECT_EQ(ThemeCouleur.Couleur.Couleur, theme);
        }
    }
    RelancerApercu = false;
    OptionsNumerotation = TOptionsNumerotation{};
    ReinitialiseThemeCouleurs();
    FixeDossierProgramme({});
}

// A full temporary folder stops the print: the person is told in French,
// the failure goes no further, and the next print works again.
TEST_F(Apercu, AFullTemporaryFolderStopsThePrintWithAMessage)
{
    installeSortiesApercu(std::make_unique<SortiesRendues>(rendus));
    script("preview close\n");
    chapitresFaux()["IW833"] = {{"Synthèse", 100000}};
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + "|" + message);
        return 1;
    });
    {
        // The pages are kept compressed: a few kilobytes hold many.
        const LimiteTailleFichiers limite(1024);
        // The failure is caught inside Visualiser and told once. The size limit ends with this
        // block, so the second print below runs without it.
        EXPECT_NO_THROW(Visualiser(remplissage, "K"));
    }
    setMessageBoxResponder(nullptr);
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    // Searching back from position 0 tests the start only, as the message goes on with the
    // folder's path.
    EXPECT_EQ(messages[0].rfind("Erreur|L'impression est arrêtée : impossible d'écrire le fichier des pages dans le "
                                "dossier temporaire « ",
                                0),
              0u)
        << messages[0];
    EXPECT_FALSE(FormeApercu()->isVisible());
    EXPECT_EQ(ChoixCourant, "LISTE");

    chapitresFaux()["IW833"] = {{"Synthèse", 1}};
    script("preview close\n");
    EXPECT_NO_THROW(Visualiser(remplissage, "K"));
    EXPECT_EQ(FormeApercu()->treeview1->count(), 4);
}

TEST_F(Apercu, WithoutAScriptTheFormRunsModallyAndPassesOnAFailureOfTheStudy)
{
    installWindowRuntime(nullptr);
    // The user closes the preview once its pages are listed.
    QTimer attente;
    // Without a script Visualiser blocks until the form closes, so the timer must be running
    // before the call. It waits for listed rows, as closing earlier would spoil the count of 7.
    attente.setInterval(5);
    QObject::connect(&attente, &QTimer::timeout, [&] {
        TFORM_imp* f = FormeApercu();
        if (f && f->isVisible() && f->treeview1->count() > 0)
            f->EncartaButton2->OnClick(f->EncartaButton2);
    });
    attente.start();
    Visualiser(remplissage, "K");
    attente.stop();
    EXPECT_FALSE(FormeApercu()->isVisible());
    EXPECT_EQ(FormeApercu()->treeview1->count(), 7);
    EXPECT_EQ(ChoixCourant, "LISTE");

    // The exception passes through to the caller, but the form is hidden and the choice put back
    // on the way.
    EXPECT_THROW(Visualiser([](const std::string&) { throw std::runtime_error("calcul impossible"); }, "K"),
                 std::runtime_error);
    EXPECT_FALSE(FormeApercu()->isVisible());
    EXPECT_EQ(ChoixCourant, "LISTE");
}

} // namespace

#include "platform/windows/Choosers.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/MessageBox.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// On a desktop every window of the program was a window of its own: one
// click on the main window (its title bar or its body) while a form was open
// put the main window over the form, hidden then, with nothing answering.
// Each window now stays above the window it was opened over, and a click on
// a window under it brings it forward, active: a form over the main window,
// a form over that form, a message, a question and a file chooser.
// Minimised, a window goes down with the windows it waits on and those that
// wait on it, the program leaves them down, and the desktop brings them back
// together: openbox's switcher, or the taskbar.
TEST(PileFenetres, NoWindowIsLostUnderTheOneItWaitsOn)
{
    IFC_REQUIRE_X_SERVER();
    for (const BureauX bureau : {BureauX::Openbox, BureauX::AvecBarreDesTaches})
        for (const std::string& echec : passeAuxTaillesCourantes("PileFenetres.DISABLED_InTheXServer", bureau))
            ADD_FAILURE() << echec;
}

namespace {

// What keeps `w` from being the top window, shown and active, as read at
// once; nothing when it is.
std::string ecartDessus(const QWidget& w)
{
    const bool mappee = fenetreMappeeX(w.winId());
    const unsigned long haut = fenetreDessusX();
    const QWidget* active = QApplication::activeWindow();
    if (mappee && haut == w.winId() && active == &w)
        return {};
    return "the top window is " + nomFenetreX(haut) + (mappee ? "" : " (it is not shown)") + ", not "
        + nomFenetreX(w.winId()) + ", the active one " + (active ? nomFenetreX(active->winId()) : "none");
}

// A point of `dessous` that none of `recouvrent` covers: on its title bar
// where it shows (clear of its buttons) unless `corps`, else in its body;
// (-1, -1) when none.
QPoint pointLibre(const QWidget& dessous, const std::vector<const QWidget*>& recouvrent, bool corps)
{
    const QRect cadre = cadreImmobileX(dessous.winId());
    const QRect client = clientX(dessous.winId());
    std::vector<QRect> dessus;
    for (const QWidget* w : recouvrent)
        dessus.push_back(cadreImmobileX(w->winId()));
    const auto libre = [&](int x, int y) {
        return std::none_of(dessus.begin(), dessus.end(), [&](const QRect& r) { return r.contains(x, y); });
    };
    if (cadre.isEmpty())
        return {-1, -1};
    const int barre = (cadre.top() + client.top()) / 2;
    for (int x = cadre.left() + 40; !corps && x < cadre.right() - 120; x += 10)
        if (libre(x, barre))
            return {x, barre};
    for (int y = client.top() + 10; y < client.bottom() - 5; y += 10)
        for (int x = client.left() + 10; x < client.right() - 10; x += 10)
            if (libre(x, y))
                return {x, y};
    return {-1, -1};
}

// Counts the events of a kind a widget gets while it lives.
class FiltreEvenements : public QObject {
public:
    FiltreEvenements(QWidget& cible, QEvent::Type type, int& compte)
        : cible_(cible)
        , type_(type)
        , compte_(compte)
    {
        cible_.installEventFilter(this);
    }
    ~FiltreEvenements() override { cible_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type_)
            ++compte_;
        return false;
    }

private:
    QWidget& cible_;
    QEvent::Type type_;
    int& compte_;
};

// Clicks the first window of `dessous` (highest first) that shows a point
// beside `haut` and the windows over it, then expects `haut` on top and active.
void cliqueDessous(const QWidget& haut, const std::vector<const QWidget*>& dessous, const std::string& quoi,
                   std::vector<const QWidget*> recouvrent = {})
{
    SCOPED_TRACE(quoi);
    ASSERT_FALSE(cadreImmobileX(haut.winId()).isEmpty()) << "not placed: " << nomFenetreX(haut.winId());
    recouvrent.push_back(&haut);
    // The window manager gives the click's window the focus first, unless a
    // modal window stands over it: it focuses that one, which has it
    // already. There the click is in the window's body, which the program
    // gets.
    const bool modale = QApplication::activeModalWidget() != nullptr;
    for (const QWidget* w : dessous) {
        ASSERT_FALSE(cadreImmobileX(w->winId()).isEmpty()) << "not placed: " << nomFenetreX(w->winId());
        const QPoint p = pointLibre(*w, recouvrent, modale);
        if (p.x() < 0) {
            recouvrent.push_back(w);
            continue;
        }
        int activee = 0;
        FiltreEvenements filtre(const_cast<QWidget&>(*w), QEvent::WindowActivate, activee);
        const ClicsRecusX clics(w->winId());
        ASSERT_TRUE(cliqueX(w->winId(), p)) << "« " << w->windowTitle().toStdString() << " » does not show at " << p.x()
                                            << "," << p.y();
        EXPECT_TRUE(attendsX([&] { return modale ? clics.compte() > 0 : activee > 0; }))
            << "the click reached no window";
        const std::string etat = attendsEtatStableX([&] { return ecartDessus(haut); });
        EXPECT_TRUE(etat.empty()) << "after a click on « " << w->windowTitle().toStdString() << " » at " << p.x() << ","
                                  << p.y() << ", " << etat;
        captureX(quoi);
        return;
    }
    ADD_FAILURE() << "no window under it shows";
}

} // namespace

TEST(PileFenetres, DISABLED_InTheXServer)
{
    ASSERT_TRUE(dansServeurX());
    TempDir dossier;
    setMessageBoxResponder(nullptr); // the real boxes
    auto possede = std::make_unique<InteractiveRuntime>(fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    InteractiveRuntime& ir = *possede;
    installWindowRuntime(std::move(possede));
    // A failed step ends the test here too: its windows close with the runtime.
    const auto fin = qScopeGuard([] { installWindowRuntime(nullptr); });

    // The main window, the « Outils » list over it, the company duplication over that.
    ir.execute("OUVRE,MENUPI");
    QWidget* menu = ir.currentForm();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(cadreImmobileX(menu->winId()).isEmpty()) << "not placed: " << nomFenetreX(menu->winId());
    EXPECT_EQ(transientX(menu->winId()), 0u) << "the main window stands over none";
    ir.execute("OUVRE,MNUOUT_I");
    QWidget* outils = ir.currentForm();
    ASSERT_NE(outils, menu);
    EXPECT_EQ(transientX(outils->winId()), menu->winId());
    ir.setWaitHook([&](QWidget& form) {
        const auto ferme = qScopeGuard([&] { form.close(); }); // its close box: Escape
        cliqueDessous(form, {menu}, "forme");
    });
    EXPECT_EQ(ir.execute("ECRAN,SAISIE").reponse, "ESC");
    if (HasFatalFailure())
        return;

    ir.execute("OUVRE,FEN_DUPPLIQ");
    QWidget* duplique = ir.currentForm();
    ASSERT_NE(duplique, outils);
    EXPECT_EQ(transientX(duplique->winId()), outils->winId());
    ir.setWaitHook([&](QWidget& form) {
        const auto ferme = qScopeGuard([&] { form.close(); });
        ASSERT_NO_FATAL_FAILURE(cliqueDessous(form, {outils, menu}, "forme-sur-forme"));
        // The main window too, two windows down.
        ASSERT_NO_FATAL_FAILURE(cliqueDessous(form, {menu}, "forme-sur-forme-menu", {outils}));
        // The main window's close box (the right end of its title bar) did
        // nothing: it brings the form forward, and the program stays.
        {
            int fermetures = 0;
            FiltreEvenements filtre(*menu, QEvent::Close, fermetures);
            const QRect cadre = cadreImmobileX(menu->winId());
            ASSERT_TRUE(cliqueX(menu->winId(), {cadre.right() - 10, (cadre.top() + clientX(menu->winId()).top()) / 2}))
                << "the main window's close box does not show";
            EXPECT_TRUE(attendsX([&] { return fermetures > 0; })) << "the close box reached no window";
            const std::string etat = attendsEtatStableX([&] { return ecartDessus(form); });
            EXPECT_TRUE(etat.empty()) << "after a click on the main window's close box, " << etat;
            EXPECT_TRUE(menu->isVisible());
        }
        // The program goes down by its main window while forms are open, or
        // by the form.
        ASSERT_NO_FATAL_FAILURE(minimiseEtRevient(*menu, {menu, outils, &form}, form, "programme-minimise"));
        minimiseEtRevient(form, {menu, outils, &form}, form, "forme-minimisee");
    });
    EXPECT_EQ(ir.execute("ECRAN,SAISIE").reponse, "ESC");
    if (HasFatalFailure())
        return;
    ir.setWaitHook({});

    // A message, a question and a chooser over the window that asked.
    const auto pendantModale = [&](const std::string& quoi, const std::function<void(QWidget&)>& ferme) {
        QTimer::singleShot(0, [&, quoi, ferme] {
            const auto fin = qScopeGuard([] { fermeModalesSiEchecX(); });
            QWidget* modale = nullptr;
            ASSERT_TRUE(attendsX([&] { return (modale = QApplication::activeModalWidget()) && modale->isVisible(); }));
            EXPECT_EQ(transientX(modale->winId()), duplique->winId()) << quoi;
            ASSERT_NO_FATAL_FAILURE(cliqueDessous(*modale, {duplique, outils, menu}, quoi));
            if (quoi == "message") {
                ASSERT_NO_FATAL_FAILURE(
                    minimiseEtRevient(*modale, {modale, duplique, outils, menu}, *modale, "message-minimise"));
            }
            ferme(*modale);
        });
    };
    const auto premierBouton = [](QWidget& boite) {
        const QList<QPushButton*> boutons = boite.findChildren<QPushButton*>();
        ASSERT_FALSE(boutons.isEmpty());
        boutons.front()->click();
    };
    pendantModale("message", premierBouton);
    EXPECT_EQ(showMessageBox("Information", "Le dossier est enregistré.", BoutonsOk), 1);
    if (HasFatalFailure())
        return;
    pendantModale("question", premierBouton);
    EXPECT_EQ(showMessageBox("Question", "Voulez-vous continuer ?", BoutonsOuiNon), 1);
    if (HasFatalFailure())
        return;
    pendantModale("choix", [](QWidget& choix) { static_cast<QFileDialog&>(choix).reject(); });
    EXPECT_TRUE(chooseFile({"Choisir le fichier DADS-U", dossier.path(), "Tous les fichiers (*)", false, {}}).empty());

    ir.execute("FERME");
    ir.execute("FERME");
    ir.execute("FERME");
}

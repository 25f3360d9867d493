#pragma once

// Tests of what a person sees on a desktop: the program's windows in a real X
// server (Xvfb) with a window manager (openbox), which honours what the
// offscreen platform ignores (stacking, stay-on-top, transient windows,
// title bars). A test comes in two halves:
//
//     // Starts the server at each common size and runs the inner half in it.
//     TEST(AttenteBureau, NeCouvreAucunMessage)
//     {
//         IFC_REQUIRE_X_SERVER();
//         for (const std::string& echec : passeAuxTaillesCourantes("AttenteBureau.DISABLED_DansLeServeur"))
//             ADD_FAILURE() << echec;
//     }
//
//     // Runs only in the server: gtest leaves a DISABLED_ test out unless
//     // asked, and ServeurX::passe asks for it.
//     TEST(AttenteBureau, DISABLED_DansLeServeur)
//     {
//         ASSERT_TRUE(dansServeurX());
//         ... show windows, then attendsX([&] { return pileX().back() == boite->winId(); }),
//         fenetreMappeeX(id), captureX("nom") ...
//     }
//
// The inner half runs under QT_QPA_PLATFORM=xcb with DISPLAY set to the
// server, so its windows are real X windows (QWidget::winId() is the id the
// window manager lists). Without Xvfb, openbox or tint2 IFC_REQUIRE_X_SERVER skips,
// and fails under CI=true (scripts/setup installs them). When the variable
// IFC_CAPTURES_X names a folder, captureX writes screenshots there
// ("<name>-<width>x<height>.png"), to look at; otherwise it writes nothing.
// A test of what a desktop brings back runs on both desktops: openbox alone,
// and openbox with a taskbar (tint2) along the bottom of the screen.

#include "support/TestSupport.h"

#include <QAbstractNativeEventFilter>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;
class QProcessEnvironment;
class QTemporaryDir;
class QWidget;

// openbox alone (its own switcher, Alt+Tab, brings a minimised program
// back), or with a taskbar (a click on the program's button).
enum class BureauX { Openbox,
                     AvecBarreDesTaches };

class ServeurX {
public:
    // Starts Xvfb on a free display of that size (24 bits), then openbox on
    // it (and the taskbar), and waits (bounded) until they are up.
    ServeurX(int largeur, int hauteur, BureauX bureau = BureauX::Openbox);
    // Stops the taskbar, openbox, then the server.
    ~ServeurX();
    ServeurX(const ServeurX&) = delete;
    ServeurX& operator=(const ServeurX&) = delete;

    bool pret() const { return erreur_.empty(); }
    const std::string& erreur() const { return erreur_; }
    const std::string& display() const { return display_; } // ":N"

    // Runs this test program again in the server, with only the tests
    // `filtre` names (a --gtest_filter, DISABLED_ tests included); their
    // output in `sortie`. True when they ran and all passed.
    bool passe(const std::string& filtre, std::string& sortie) const;

private:
    void arrete(QProcess& p);
    void demarreBarre(const QProcessEnvironment& env);

    int largeur_, hauteur_;
    BureauX bureau_;
    std::unique_ptr<QProcess> xvfb_;
    std::unique_ptr<QProcess> openbox_;
    std::unique_ptr<QProcess> barre_;
    std::unique_ptr<QTemporaryDir> reglages_;
    std::string display_;
    std::string erreur_;
};

// Runs the tests `filtre` names in a server of each common screen size
// (1366x768, 1280x800, 1024x768, 800x600), one server after the other; one
// text per size where the server did not start or a test failed, naming the
// size, followed by the error or the tests' output. Empty when all passed.
std::vector<std::string> passeAuxTaillesCourantes(const std::string& filtre, BureauX bureau = BureauX::Openbox);

// True in a run that ServeurX::passe started.
bool dansServeurX();
// The desktop of that run.
BureauX bureauX();

// The top-level windows the window manager manages, bottom to top
// (_NET_CLIENT_LIST_STACKING of the root window).
std::vector<unsigned long> pileX();
// True when the X window is mapped and viewable.
bool fenetreMappeeX(unsigned long id);
// The window `id` stays above (WM_TRANSIENT_FOR), 0 when none.
unsigned long transientX(unsigned long id);
// A click of the mouse's first button at that point of the screen (xdotool).
void cliqueX(int x, int y);
// Asks the window manager to minimise the window (xdotool windowminimize,
// as its title bar's button or a key of the desktop would).
void minimiseX(unsigned long id);
// True when the window manager has minimised the X window: its WM_STATE is
// iconic and the frame it gave it is unmapped.
bool minimiseeX(unsigned long id);
// Brings a minimised program back as a person does on that desktop: a click
// on the first button of the taskbar (the program's first window), else
// openbox's switcher (Alt+Tab).
void rameneParLeBureauX();
// Processes the events until `condition` holds, at most `ms` milliseconds;
// whether it held.
bool attendsX(const std::function<bool()>& condition, int ms = 5000);
// attendsX, until `condition` still holds once the program has handled what
// came meanwhile (a call queued then has run): a state settled, that what
// is on its way to the program does not undo.
bool attendsStableX(const std::function<bool()>& condition, int ms = 5000);
// The window the window manager gave the focus (_NET_ACTIVE_WINDOW), 0 when none.
unsigned long fenetreActiveX();
// Minimises `fenetre` (its title bar's button) and expects that it goes
// down with the windows it waits on and those that wait on it (`programme`,
// every window of the program shown), that the program leaves them down,
// and that the desktop brings them back together (rameneParLeBureauX),
// `haut` on top. `active` has the focus before and after, any window of
// `programme` when it is nullptr. A failure names `quoi`.
void minimiseEtRevient(const QWidget& fenetre, const std::vector<const QWidget*>& programme, const QWidget& haut,
                       const std::string& quoi, const QWidget* active);
// minimiseEtRevient, `haut` having the focus: the window that waits for the person.
inline void minimiseEtRevient(const QWidget& fenetre, const std::vector<const QWidget*>& programme, const QWidget& haut,
                              const std::string& quoi)
{
    minimiseEtRevient(fenetre, programme, haut, quoi, &haut);
}
// True once the window manager has handled all that came before (it names
// `fenetre` again, renamed for the purpose and back).
bool gestionnaireAJourX(QWidget& fenetre);

// Counts the presses of a mouse button the X server sends to the window
// `id` (a click in its body), while it lives: the program gets them even
// where a modal window blocks that window.
class ClicsRecusX : public QAbstractNativeEventFilter {
public:
    explicit ClicsRecusX(unsigned long id);
    ~ClicsRecusX() override;
    ClicsRecusX(const ClicsRecusX&) = delete;
    ClicsRecusX& operator=(const ClicsRecusX&) = delete;
    int compte() const { return compte_; }

protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* resultat) override;

private:
    unsigned long id_;
    int compte_ = 0;
};

// A screenshot of the whole screen into $IFC_CAPTURES_X/<nom>-<w>x<h>.png
// (import of imagemagick), when that variable is set.
void captureX(const std::string& nom);

#define IFC_REQUIRE_X_SERVER()                                                                   \
    do {                                                                                         \
        for (const char* outil : {"Xvfb", "openbox", "tint2", "xprop", "xwininfo", "xdotool"}) { \
            if (!toolAvailable(outil)) {                                                         \
                if (underCi())                                                                   \
                    FAIL() << outil << " absent, although scripts/setup installs it";            \
                GTEST_SKIP() << outil << " absent";                                              \
            }                                                                                    \
        }                                                                                        \
    } while (0)

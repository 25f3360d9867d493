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
// and openbox with a taskbar (tint2) along the bottom of the screen. Both
// run with settings of their own and a home of their own, so that no file of
// the machine or of the user changes what the tests see; openbox's are its
// stock ones less its animations (a window minimised or brought back is at
// once where it ends) and its double click on a title bar. Each step waits
// until the window manager has finished the one before: a click (cliqueX)
// once the server shows the window meant at that point, placed and still; a
// check that something does not happen once the program and the window
// manager are calm (calmeX, attendsStableX), not after a turn of the events.
// A wait ends on its effect, or at the test program's time limit (limiteX):
// a slow desktop makes a test slower, never failed; a failure message tells
// the state read when the wait gave up (attendsEtatX, attendsEtatStableX).

#include "support/TestSupport.h"

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;
class QProcessEnvironment;
class QTemporaryDir;
class QWidget;

// Until the time limit: the default bound of every wait below.
constexpr int kJusquALaLimiteX = -1;

// When the waits of this test program give up: its suite's time limit
// (ctest's TIMEOUT, which the variable IFC_LIMITE_TEST gives in seconds from
// the program's start; 600 without it), less the time it needs to report
// and to stop its servers. In a run that ServeurX::passe started, the limit
// of the program that started it, less as much.
QDeadlineTimer limiteX();

// openbox alone (its own switcher, Alt+Tab, brings a minimised program
// back), or with a taskbar (a click on the program's button).
enum class BureauX { Openbox,
                     AvecBarreDesTaches };

class ServeurX {
public:
    // Starts Xvfb on a free display of that size (24 bits), then openbox on
    // it (and the taskbar), and waits (until limiteX) until they are up,
    // openbox with the settings given. The displays are tried from
    // `premierEcran` on (one of its own for each process when 0): a server
    // that cannot take its display (another server holds its socket or its
    // lock) gives way to one on the next.
    ServeurX(int largeur, int hauteur, BureauX bureau = BureauX::Openbox, int premierEcran = 0);
    // Stops the taskbar, openbox, then the server.
    ~ServeurX();
    ServeurX(const ServeurX&) = delete;
    ServeurX& operator=(const ServeurX&) = delete;

    bool pret() const { return erreur_.empty(); }
    const std::string& erreur() const { return erreur_; }
    const std::string& display() const { return display_; } // ":N"

    // Runs this test program again in the server, with only the tests
    // `filtre` names (a --gtest_filter, DISABLED_ tests included), until the
    // time limit; their output in `sortie`. True when they ran and all
    // passed.
    bool passe(const std::string& filtre, std::string& sortie) const;

private:
    void arrete(QProcess& p);
    bool demarreXvfb(int premierEcran);
    bool demarreOpenbox(const QProcessEnvironment& env);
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
// size, followed by the error or the tests' output (or saying that the time
// limit came first). Empty when all passed.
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
// The frame the window manager put the window `id` in, on the screen as the
// server has it, once placed: viewable, and as large as the window with the
// borders the window manager gives it (_NET_FRAME_EXTENTS); empty before,
// and while the frame is smaller (a window being brought back, animated).
QRect cadreX(unsigned long id);
// The window `id` itself on the screen, as the server has it.
QRect clientX(unsigned long id);
// The frame of `id` once placed (cadreX) and still: the same on reads a
// few turns apart; empty when it never is within `ms` milliseconds.
QRect cadreImmobileX(unsigned long id, int ms = kJusquALaLimiteX);
// Clicks the mouse's first button at that point of the screen (xdotool),
// once the server shows there the frame of `id` (the window hit by a click
// at that point, whatever stands over it), placed and still. False, with
// no click, when it never does within `ms` milliseconds.
bool cliqueX(unsigned long id, QPoint point, int ms = kJusquALaLimiteX);
// Asks the window manager to minimise the window (xdotool windowminimize,
// as its title bar's button or a key of the desktop would).
void minimiseX(unsigned long id);
// Asks the window manager to maximise the window, as a double click on its
// title bar does on a stock desktop (_NET_WM_STATE, sent as a pager sends it).
void maximiseX(unsigned long id);
// Resizes the client of the window `id`, or moves its frame, through the
// window manager, as a person dragging its edge or its title bar
// (xdotool windowsize, windowmove).
void redimensionneX(unsigned long id, int largeur, int hauteur);
void deplaceX(unsigned long id, int gauche, int haut);
// Types `texte` on the keyboard, into the window that has the focus.
void tapeX(const std::string& texte);
// True when the window manager has minimised the X window: its WM_STATE is
// iconic and the frame it gave it is unmapped (at the end of an animation).
bool minimiseeX(unsigned long id);
// Brings a minimised program back as a person does on that desktop: a click
// on the first button of the taskbar (the program's first window) once the
// taskbar shows there, else openbox's switcher (Alt+Tab). False when the
// taskbar never shows there.
bool rameneParLeBureauX();
// Processes the events until `condition` holds, at most `ms` milliseconds;
// whether it held.
bool attendsX(const std::function<bool()>& condition, int ms = kJusquALaLimiteX);
// attendsX for a state that `ecart` reads and tells what is not as expected,
// nothing once it is: empty when the state came, else what `ecart` told on
// its last read (the state that failed, not one read after).
std::string attendsEtatX(const std::function<std::string()>& ecart, int ms = kJusquALaLimiteX);
// True once the program has handled what it had to and the window manager
// all it was sent: the program's events handled (a call queued then has
// run), its requests taken by the server, then the window manager's answer
// to a request sent after them read (it handles its requests in order), the
// program's events handled again; repeated until the windows the server
// and the program show (stacking, focus, each top-level window of the
// program: its state, frame and place) are the same on two rounds in a row,
// which an animation still under way is not. At most `ms` milliseconds.
bool calmeX(int ms = kJusquALaLimiteX);
// attendsX, until `condition` still holds once all is calm (calmeX): a
// state settled, that nothing on its way undoes.
bool attendsStableX(const std::function<bool()>& condition, int ms = kJusquALaLimiteX);
// attendsStableX for a state told by `ecart` (attendsEtatX): empty once it
// holds and still holds once all is calm, else what `ecart` told last.
std::string attendsEtatStableX(const std::function<std::string()>& ecart, int ms = kJusquALaLimiteX);
// `condition` holds all along `ms` milliseconds, the events processed;
// false as soon as it does not (a state that something undoes later).
bool resteX(const std::function<bool()>& condition, int ms);
// The window the window manager gave the focus (_NET_ACTIVE_WINDOW), 0 when none.
unsigned long fenetreActiveX();
// The X window `id` for a failure message: its title and its id.
std::string nomFenetreX(unsigned long id);
// The top window of the stacking (pileX), 0 when none.
unsigned long fenetreDessusX();
// After a failed step (a fatal failure: an ASSERT that ended a helper or a
// callback), closes the modal windows left open, so that the calls that
// opened them return and the test ends by its own way, its windows and its
// runtime taken down, not killed at its time limit.
void fermeModalesSiEchecX();
// Minimises `fenetre` (its title bar's button) and expects that it goes
// down with the windows it waits on and those that wait on it (`programme`,
// every window of the program shown), that the program leaves them down
// once all is calm and for a second and a half after, and that the desktop
// brings them back together (rameneParLeBureauX, once they are all down),
// placed, `haut` on top, and leaves them so. `active` has the focus before and after, any window of
// `programme` when it is nullptr. A failure names `quoi`.
void minimiseEtRevient(const QWidget& fenetre, const std::vector<const QWidget*>& programme, const QWidget& haut,
                       const std::string& quoi, const QWidget* active);
// minimiseEtRevient, `haut` having the focus: the window that waits for the person.
inline void minimiseEtRevient(const QWidget& fenetre, const std::vector<const QWidget*>& programme, const QWidget& haut,
                              const std::string& quoi)
{
    minimiseEtRevient(fenetre, programme, haut, quoi, &haut);
}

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

#define IFC_REQUIRE_X_SERVER()                                                        \
    do {                                                                              \
        for (const char* outil : {"Xvfb", "openbox", "tint2", "xdotool"}) {           \
            if (!toolAvailable(outil)) {                                              \
                if (underCi())                                                        \
                    FAIL() << outil << " absent, although scripts/setup installs it"; \
                GTEST_SKIP() << outil << " absent";                                   \
            }                                                                         \
        }                                                                             \
    } while (0)

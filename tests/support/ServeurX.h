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
// window manager lists). Without Xvfb or openbox IFC_REQUIRE_X_SERVER skips,
// and fails under CI=true (scripts/setup installs them). When the variable
// IFC_CAPTURES_X names a folder, captureX writes screenshots there
// ("<name>-<width>x<height>.png"), to look at; otherwise it writes nothing.

#include "support/TestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;

class ServeurX {
public:
    // Starts Xvfb on a free display of that size (24 bits), then openbox on
    // it, and waits (bounded) until the window manager is up.
    ServeurX(int largeur, int hauteur);
    // Stops openbox, then the server.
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

    int largeur_, hauteur_;
    std::unique_ptr<QProcess> xvfb_;
    std::unique_ptr<QProcess> openbox_;
    std::string display_;
    std::string erreur_;
};

// Runs the tests `filtre` names in a server of each common screen size
// (1366x768, 1280x800, 1024x768, 800x600), one server after the other; one
// text per size where the server did not start or a test failed, naming the
// size, followed by the error or the tests' output. Empty when all passed.
std::vector<std::string> passeAuxTaillesCourantes(const std::string& filtre);

// True in a run that ServeurX::passe started.
bool dansServeurX();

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
// Processes the events until `condition` holds, at most `ms` milliseconds;
// whether it held.
bool attendsX(const std::function<bool()>& condition, int ms = 5000);
// A screenshot of the whole screen into $IFC_CAPTURES_X/<nom>-<w>x<h>.png
// (import of imagemagick), when that variable is set.
void captureX(const std::string& nom);

#define IFC_REQUIRE_X_SERVER()                                                          \
    do {                                                                                \
        for (const char* outil : {"Xvfb", "openbox", "xprop", "xwininfo", "xdotool"}) { \
            if (!toolAvailable(outil)) {                                                \
                if (underCi())                                                          \
                    FAIL() << outil << " absent, although scripts/setup installs it";   \
                GTEST_SKIP() << outil << " absent";                                     \
            }                                                                           \
        }                                                                               \
    } while (0)

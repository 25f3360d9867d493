#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

// A server of the machine held the display the desktop tests' server took
// (its socket in the abstract namespace, as a server of another container
// holds it): that server ended, and with it the whole suite. It now takes
// the next display.
TEST(ServeurX, TakesAnotherDisplayWhenItsOwnIsHeld)
{
    IFC_REQUIRE_X_SERVER();
    int prise = -1;
    int ecran = 30000 + static_cast<int>(::getpid() % 1000);
    for (; prise < 0 && ecran < 31000; ++ecran) {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        const std::string nom = "/tmp/.X11-unix/X" + std::to_string(ecran);
        std::memcpy(adresse.sun_path + 1, nom.data(), nom.size());
        const auto taille = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + nom.size());
        if (::bind(s, reinterpret_cast<const sockaddr*>(&adresse), taille) == 0 && ::listen(s, 1) == 0)
            prise = s;
        else
            ::close(s);
    }
    ASSERT_GE(prise, 0) << "no display to hold";
    const auto libere = qScopeGuard([prise] { ::close(prise); });
    const int tenu = ecran - 1;

    ServeurX x(800, 600, BureauX::Openbox, tenu);
    ASSERT_TRUE(x.pret()) << x.erreur();
    EXPECT_NE(x.display(), ":" + std::to_string(tenu));
    std::string sortie;
    EXPECT_TRUE(x.passe("ServeurX.DISABLED_UnServeurQuiRepond", sortie)) << sortie;
}

TEST(ServeurX, DISABLED_UnServeurQuiRepond)
{
    ASSERT_TRUE(dansServeurX());
    QWidget fenetre;
    fenetre.setWindowTitle("Essai");
    fenetre.resize(300, 200);
    fenetre.show();
    EXPECT_FALSE(cadreImmobileX(fenetre.winId()).isEmpty()) << "the window manager did not place it";
}

// A step that fails while a modal window waits (an ASSERT in the callback
// that runs in its loop) ends the test: the window closes, the call that
// opened it returns, and the program reports the failure, without a crash
// and without waiting until its time limit.
TEST(ServeurX, AFailedStepEndsItsTestWithoutACrash)
{
    IFC_REQUIRE_X_SERVER();
    ServeurX x(800, 600);
    ASSERT_TRUE(x.pret()) << x.erreur();
    std::string sortie;
    EXPECT_FALSE(x.passe("ServeurX.DISABLED_EchoueSousUneFenetreModale", sortie));
    EXPECT_NE(sortie.find("a step that fails"), std::string::npos) << sortie;
    EXPECT_NE(sortie.find("[  FAILED  ] ServeurX.DISABLED_EchoueSousUneFenetreModale"), std::string::npos) << sortie;
    EXPECT_NE(sortie.find("le programme de test a fini avec le code 1"), std::string::npos) << sortie;
}

TEST(ServeurX, DISABLED_EchoueSousUneFenetreModale)
{
    ASSERT_TRUE(dansServeurX());
    QDialog dessous;
    dessous.setWindowTitle("Dessous");
    QTimer::singleShot(0, [&] {
        QDialog dessus(&dessous);
        dessus.setWindowTitle("Dessus");
        QTimer::singleShot(0, [&] {
            const auto fin = qScopeGuard([] { fermeModalesSiEchecX(); });
            ASSERT_TRUE(attendsX([&] { return fenetreMappeeX(dessus.winId()); }));
            ASSERT_TRUE(false) << "a step that fails";
        });
        dessus.exec();
    });
    dessous.exec();
}

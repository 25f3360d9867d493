#include "support/ServeurX.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const char* const kDansServeur = "IFC_TEST_SERVEUR_X";
const char* const kBarreDesTaches = "IFC_TEST_BARRE_X";

// The taskbar: along the bottom of the screen, one button of text per window
// from its left end, 200 pixels wide at most; a click on a minimised
// window's button brings it back.
const char* const kReglagesBarre = R"(panel_items = T
panel_size = 100% 30
panel_position = bottom center horizontal
panel_layer = bottom
strut_policy = follow_size
panel_padding = 0 0 0
taskbar_mode = single_desktop
taskbar_padding = 0 0 0
task_maximum_size = 200 30
task_icon = 0
task_text = 1
mouse_left = toggle_iconify
)";
constexpr int kHauteurBarre = 30;
constexpr int kLargeurBouton = 200;

// A tool's output, run against the display of this process.
QString sortieOutil(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

ServeurX::ServeurX(int largeur, int hauteur, BureauX bureau)
    : largeur_(largeur)
    , hauteur_(hauteur)
    , bureau_(bureau)
    , xvfb_(std::make_unique<QProcess>())
    , openbox_(std::make_unique<QProcess>())
    , barre_(std::make_unique<QProcess>())
{
    // The server writes the number of the free display it took on its
    // standard output once it accepts clients.
    xvfb_->setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_->start("Xvfb", {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(largeur).arg(hauteur), "-nolisten", "tcp", "-noreset"});
    if (!xvfb_->waitForStarted(10000)) {
        erreur_ = "Xvfb ne démarre pas";
        return;
    }
    QString lu;
    const QDeadlineTimer limite(20000);
    while (!lu.contains('\n') && !limite.hasExpired() && xvfb_->state() == QProcess::Running) {
        xvfb_->waitForReadyRead(200);
        lu += QString::fromLocal8Bit(xvfb_->readAllStandardOutput());
    }
    if (!lu.contains('\n')) {
        erreur_ = "Xvfb ne donne pas son écran : " + QString::fromLocal8Bit(xvfb_->readAllStandardError()).toStdString();
        arrete(*xvfb_);
        return;
    }
    display_ = ":" + lu.trimmed().toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    openbox_->setProcessEnvironment(env);
    openbox_->setProcessChannelMode(QProcess::MergedChannels);
    openbox_->start("openbox", {"--sm-disable"});
    if (!openbox_->waitForStarted(10000)) {
        erreur_ = "openbox ne démarre pas";
        return;
    }
    // Up once it names itself on the root window.
    QProcess xprop;
    xprop.setProcessEnvironment(env);
    const QDeadlineTimer attente(20000);
    while (!attente.hasExpired()) {
        xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        xprop.waitForFinished(5000);
        if (QString::fromLocal8Bit(xprop.readAllStandardOutput()).contains("window id #")) {
            if (bureau_ == BureauX::AvecBarreDesTaches)
                demarreBarre(env);
            return;
        }
        if (openbox_->state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    erreur_ = "openbox ne prend pas l'écran " + display_ + " : " + QString::fromLocal8Bit(openbox_->readAll()).toStdString();
}

void ServeurX::demarreBarre(const QProcessEnvironment& env)
{
    reglages_ = std::make_unique<QTemporaryDir>();
    const QString fichier = reglages_->filePath("tint2rc");
    if (QFile f(fichier); !reglages_->isValid() || !f.open(QIODevice::WriteOnly) || f.write(kReglagesBarre) < 0) {
        erreur_ = "les réglages de tint2 ne s'écrivent pas";
        return;
    }
    barre_->setProcessEnvironment(env);
    barre_->setProcessChannelMode(QProcess::MergedChannels);
    barre_->start("tint2", {"-c", fichier});
    if (!barre_->waitForStarted(10000)) {
        erreur_ = "tint2 ne démarre pas";
        return;
    }
    // Up once the window manager keeps its strip of the screen for it (the
    // program's windows are placed above it).
    QProcess xprop;
    xprop.setProcessEnvironment(env);
    const QDeadlineTimer attente(20000);
    while (!attente.hasExpired() && barre_->state() == QProcess::Running) {
        xprop.start("xprop", {"-root", "_NET_WORKAREA"});
        xprop.waitForFinished(5000);
        const QStringList zone = QString::fromLocal8Bit(xprop.readAllStandardOutput()).section('=', 1).split(',');
        if (zone.size() >= 4 && zone[3].trimmed().toInt() == hauteur_ - kHauteurBarre)
            return;
        QThread::msleep(50);
    }
    erreur_ = "tint2 ne prend pas le bas de l'écran " + display_ + " : " + QString::fromLocal8Bit(barre_->readAll()).toStdString();
}

ServeurX::~ServeurX()
{
    arrete(*barre_);
    arrete(*openbox_);
    arrete(*xvfb_);
}

void ServeurX::arrete(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

bool ServeurX::passe(const std::string& filtre, std::string& sortie) const
{
    if (!pret()) {
        sortie = erreur_;
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("WAYLAND_DISPLAY");
    env.insert(kDansServeur, QString("%1x%2").arg(largeur_).arg(hauteur_));
    if (bureau_ == BureauX::AvecBarreDesTaches)
        env.insert(kBarreDesTaches, "1");
    else
        env.remove(kBarreDesTaches);
    // Under AddressSanitizer's strict string checks, libxkbcommon-x11's
    // strndup of a keymap name bounded by its length, not by a nul, reads as
    // an overflow: that interceptor is off in the program under X.
    if (const QString asan = env.value("ASAN_OPTIONS"); !asan.isEmpty())
        env.insert("ASAN_OPTIONS", asan + ":intercept_strndup=0");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QString::fromStdString("--gtest_filter=" + filtre), "--gtest_also_run_disabled_tests"});
    const bool fini = p.waitForFinished(300000);
    if (!fini)
        p.kill(), p.waitForFinished(2000);
    sortie = p.readAll().toStdString();
    return fini && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && sortie.find("[  PASSED  ]") != std::string::npos && sortie.find("[  PASSED  ] 0 tests") == std::string::npos;
}

std::vector<std::string> passeAuxTaillesCourantes(const std::string& filtre, BureauX bureau)
{
    std::vector<std::string> echecs;
    for (const auto& [largeur, hauteur] : {std::pair{1366, 768}, {1280, 800}, {1024, 768}, {800, 600}}) {
        const std::string taille = std::to_string(largeur) + "x" + std::to_string(hauteur)
            + (bureau == BureauX::AvecBarreDesTaches ? " (avec barre des tâches)" : "");
        ServeurX x(largeur, hauteur, bureau);
        if (!x.pret()) {
            echecs.push_back(taille + " : " + x.erreur());
            continue;
        }
        std::string sortie;
        if (!x.passe(filtre, sortie))
            echecs.push_back(taille + "\n" + sortie);
    }
    return echecs;
}

bool dansServeurX()
{
    return std::getenv(kDansServeur) && QGuiApplication::platformName() == "xcb";
}

BureauX bureauX()
{
    return std::getenv(kBarreDesTaches) ? BureauX::AvecBarreDesTaches : BureauX::Openbox;
}

std::vector<unsigned long> pileX()
{
    std::vector<unsigned long> pile;
    const QString texte = sortieOutil("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    static const QRegularExpression id("0x[0-9a-fA-F]+");
    for (auto it = id.globalMatch(texte.section('#', 1)); it.hasNext();)
        pile.push_back(it.next().captured().toULong(nullptr, 16));
    return pile;
}

bool fenetreMappeeX(unsigned long id)
{
    return sortieOutil("xwininfo", {"-id", QString::number(id)}).contains("Map State: IsViewable");
}

unsigned long transientX(unsigned long id)
{
    const QString texte = sortieOutil("xprop", {"-id", QString::number(id), "WM_TRANSIENT_FOR"});
    static const QRegularExpression parent("window id # (0x[0-9a-fA-F]+)");
    const QRegularExpressionMatch m = parent.match(texte);
    return m.hasMatch() ? m.captured(1).toULong(nullptr, 16) : 0;
}

void cliqueX(int x, int y)
{
    // Without --sync, which waits for a motion that never comes when the
    // pointer is there already: the server takes the move before the click.
    sortieOutil("xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"});
}

void minimiseX(unsigned long id)
{
    sortieOutil("xdotool", {"windowminimize", QString::number(id)});
}

bool minimiseeX(unsigned long id)
{
    if (!sortieOutil("xprop", {"-id", QString::number(id), "WM_STATE"}).contains("window state: Iconic"))
        return false;
    // The frame: its parent, where the window manager reparented it.
    static const QRegularExpression parent("Parent window id: (0x[0-9a-fA-F]+) (.*)");
    const QRegularExpressionMatch m = parent.match(sortieOutil("xwininfo", {"-children", "-id", QString::number(id)}));
    if (!m.hasMatch() || m.captured(2).contains("root window"))
        return false;
    return sortieOutil("xwininfo", {"-id", m.captured(1)}).contains("Map State: IsUnMapped");
}

void rameneParLeBureauX()
{
    if (bureauX() == BureauX::AvecBarreDesTaches) {
        const QRect ecran = QGuiApplication::primaryScreen()->geometry();
        cliqueX(ecran.left() + kLargeurBouton / 2, ecran.bottom() - kHauteurBarre / 2);
    } else {
        sortieOutil("xdotool", {"key", "alt+Tab"});
    }
}

ClicsRecusX::ClicsRecusX(unsigned long id)
    : id_(id)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ClicsRecusX::~ClicsRecusX()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ClicsRecusX::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t genre = e->response_type & ~0x80;
    if (genre == XCB_BUTTON_PRESS && reinterpret_cast<const xcb_button_press_event_t*>(e)->event == id_)
        ++compte_;
    // Qt reads the mouse through XInput 2: an XI_ButtonPress (4), its
    // window 24 bytes in (after the type, device, time, button and root).
    if (genre == XCB_GE_GENERIC) {
        const auto* octets = static_cast<const unsigned char*>(message);
        uint16_t type = 0;
        uint32_t fenetre = 0;
        std::memcpy(&type, octets + 8, sizeof type);
        std::memcpy(&fenetre, octets + 24, sizeof fenetre);
        if (type == 4 && fenetre == id_)
            ++compte_;
    }
    return false;
}

bool attendsX(const std::function<bool()>& condition, int ms)
{
    const QDeadlineTimer limite(ms);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (condition())
            return true;
        if (limite.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

bool attendsStableX(const std::function<bool()>& condition, int ms)
{
    const QDeadlineTimer limite(ms);
    while (attendsX(condition, static_cast<int>(std::max<qint64>(limite.remainingTime(), 0)))) {
        bool traite = false;
        QTimer::singleShot(0, [&traite] { traite = true; });
        while (!traite)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (condition())
            return true;
        if (limite.hasExpired())
            return false;
    }
    return false;
}

unsigned long fenetreActiveX()
{
    static const QRegularExpression id("window id # (0x[0-9a-fA-F]+)");
    const QRegularExpressionMatch m = id.match(sortieOutil("xprop", {"-root", "_NET_ACTIVE_WINDOW"}));
    return m.hasMatch() ? m.captured(1).toULong(nullptr, 16) : 0;
}

void minimiseEtRevient(const QWidget& fenetre, const std::vector<const QWidget*>& programme, const QWidget& haut,
                       const std::string& quoi, const QWidget* active)
{
    SCOPED_TRACE(quoi);
    std::vector<unsigned long> ids;
    for (const QWidget* w : programme)
        ids.push_back(w->winId());
    const auto enBas = [&] { return std::all_of(ids.begin(), ids.end(), minimiseeX); };
    const auto vuesEnBas = [&] {
        return std::all_of(programme.begin(), programme.end(), [](const QWidget* w) { return w->isMinimized(); });
    };
    // The focus has settled where the person works (the window manager may
    // first give it to a window a modal one blocks, which Qt hands it on from:
    // that would bring a minimised program back).
    const auto estActive = [&] {
        const QWidget* qt = QApplication::activeWindow();
        const unsigned long x = fenetreActiveX();
        if (active)
            return qt == active && x == active->winId();
        return std::find(programme.begin(), programme.end(), qt) != programme.end()
            && std::find(ids.begin(), ids.end(), x) != ids.end();
    };
    ASSERT_TRUE(attendsStableX(estActive));
    minimiseX(fenetre.winId());
    if (!attendsX(enBas)) {
        std::string restees;
        for (const QWidget* w : programme)
            if (!minimiseeX(w->winId()))
                restees += " « " + w->windowTitle().toStdString() + " »";
        captureX(quoi);
        FAIL() << "minimised, it did not go down with (or the program brought back)" << restees;
    }
    // The program has seen them go down, and handled what came then: they
    // are still down.
    ASSERT_TRUE(attendsX(vuesEnBas));
    EXPECT_TRUE(attendsStableX([&] { return vuesEnBas() && enBas(); }, 0))
        << "the program brought back a window the person minimised";
    captureX(quoi);
    rameneParLeBureauX();
    EXPECT_TRUE(attendsX([&] {
        return std::all_of(ids.begin(), ids.end(), [](unsigned long id) { return fenetreMappeeX(id) && !minimiseeX(id); })
            && !pileX().empty() && pileX().back() == haut.winId() && estActive();
    })) << "the desktop did not bring them back";
    captureX(quoi + "-revenue");
}

bool gestionnaireAJourX(QWidget& fenetre)
{
    // The window manager names a window again (_NET_WM_VISIBLE_NAME) once it
    // has read its new title, after all that came before.
    const auto nomVisible = [&] {
        const QString texte = sortieOutil("xprop", {"-id", QString::number(fenetre.winId()), "-notype", "_NET_WM_VISIBLE_NAME"});
        return texte.section('=', 1).trimmed();
    };
    const QString titre = fenetre.windowTitle();
    fenetre.setWindowTitle(titre + " *");
    const bool vu = attendsX([&] { return nomVisible() == '"' + titre + " *\""; });
    fenetre.setWindowTitle(titre);
    return attendsX([&] { return nomVisible() == '"' + titre + '"'; }) && vu;
}

void captureX(const std::string& nom)
{
    const char* dossier = std::getenv("IFC_CAPTURES_X");
    const char* taille = std::getenv(kDansServeur);
    if (!dossier || !*dossier || !taille)
        return;
    std::filesystem::create_directories(dossier);
    const std::string fichier = (std::filesystem::path(dossier) / (nom + "-" + taille + ".png")).string();
    QCoreApplication::processEvents();
    QProcess p;
    p.start("import", {"-window", "root", QString::fromStdString(fichier)});
    p.waitForFinished(20000);
}

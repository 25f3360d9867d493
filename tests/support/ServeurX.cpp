#include "support/ServeurX.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include <cstdlib>
#include <filesystem>

namespace {

const char* const kDansServeur = "IFC_TEST_SERVEUR_X";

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

ServeurX::ServeurX(int largeur, int hauteur)
    : largeur_(largeur)
    , hauteur_(hauteur)
    , xvfb_(std::make_unique<QProcess>())
    , openbox_(std::make_unique<QProcess>())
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
        if (QString::fromLocal8Bit(xprop.readAllStandardOutput()).contains("window id #"))
            return;
        if (openbox_->state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    erreur_ = "openbox ne prend pas l'écran " + display_ + " : " + QString::fromLocal8Bit(openbox_->readAll()).toStdString();
}

ServeurX::~ServeurX()
{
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

std::vector<std::string> passeAuxTaillesCourantes(const std::string& filtre)
{
    std::vector<std::string> echecs;
    for (const auto& [largeur, hauteur] : {std::pair{1366, 768}, {1280, 800}, {1024, 768}, {800, 600}}) {
        const std::string taille = std::to_string(largeur) + "x" + std::to_string(hauteur);
        ServeurX x(largeur, hauteur);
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

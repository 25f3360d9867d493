#include "support/ServeurX.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QWidget>
#include <QDir>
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

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

namespace {

const char* const kDansServeur = "IFC_TEST_SERVEUR_X";
const char* const kBarreDesTaches = "IFC_TEST_BARRE_X";
// The time limit of a run in the server: a deadline of the monotonic clock,
// in milliseconds (the same clock in every process of the machine).
const char* const kEcheance = "IFC_TEST_ECHEANCE_X";
// What a program keeps of its time to report and stop (its servers, the run
// in the server): its waits give up that long before it must end.
constexpr qint64 kMargeMs = 30000;
// When this program started, near enough (before main).
const qint64 kDebutMs = QDeadlineTimer::current().deadline();

// When this program must have ended: its suite's time limit, or the one its
// starter gave it.
QDeadlineTimer echeance()
{
    QDeadlineTimer e;
    bool lu = false;
    if (const char* donnee = std::getenv(kEcheance)) {
        const qint64 ms = QByteArray(donnee).toLongLong(&lu);
        if (lu)
            e.setDeadline(ms);
    }
    if (!lu) {
        const qint64 secondes = qEnvironmentVariableIntValue("IFC_LIMITE_TEST", &lu);
        e.setDeadline(kDebutMs + 1000 * (lu && secondes > 0 ? secondes : 600));
    }
    return e;
}

// `ms`, or what is left until the time limit for kJusquALaLimiteX.
int borne(int ms)
{
    if (ms >= 0)
        return ms;
    return static_cast<int>(std::clamp<qint64>(limiteX().remainingTime(), 0, std::numeric_limits<int>::max()));
}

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
// WM_STATE of a minimised window.
constexpr uint32_t kEtatIconique = 3;

// openbox's stock settings for what the tests meet (focus, placement, theme,
// Alt+Tab, a click on a window's frame or body), less what would make a
// test's steps depend on the machine's speed: the animation of a window minimised or brought back
// (for 150 ms a bar sliding from the foot of the screen, which a click
// computed from the window's place misses) and the double click on a title
// bar (two clicks of a test on it, close enough in time, maximise the
// window). One desktop; the switcher shows no list of its own.
const char* const kReglagesOpenbox = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
<resistance><strength>10</strength><screen_edge_strength>20</screen_edge_strength></resistance>
<focus>
  <focusNew>yes</focusNew><followMouse>no</followMouse><focusLast>yes</focusLast>
  <underMouse>no</underMouse><focusDelay>200</focusDelay><raiseOnFocus>no</raiseOnFocus>
</focus>
<placement><policy>Smart</policy><center>yes</center><monitor>Primary</monitor><primaryMonitor>1</primaryMonitor></placement>
<theme>
  <name>Clearlooks</name><titleLayout>NLIMC</titleLayout><keepBorder>yes</keepBorder>
  <animateIconify>no</animateIconify>
</theme>
<desktops><number>1</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
<resize><drawContents>yes</drawContents><popupShow>Never</popupShow></resize>
<margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
<keyboard>
  <keybind key="A-Tab">
    <action name="NextWindow">
      <dialog>no</dialog><bar>no</bar>
      <finalactions><action name="Focus"/><action name="Raise"/><action name="Unshade"/></finalactions>
    </action>
  </keybind>
</keyboard>
<mouse>
  <dragThreshold>1</dragThreshold><doubleClickTime>500</doubleClickTime><screenEdgeWarpTime>0</screenEdgeWarpTime>
  <context name="Titlebar">
    <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
  </context>
  <context name="Titlebar Top Right Bottom Left TLCorner TRCorner BRCorner BLCorner">
    <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/><action name="Unshade"/></mousebind>
  </context>
  <context name="Client">
    <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
  </context>
  <context name="Close">
    <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/><action name="Unshade"/></mousebind>
    <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
  </context>
  <context name="Iconify">
    <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    <mousebind button="Left" action="Click"><action name="Iconify"/></mousebind>
  </context>
</mouse>
<menu><file>menu.xml</file><hideDelay>200</hideDelay></menu>
<applications/>
</openbox_config>
)";
const char* const kMenuOpenbox = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_menu xmlns="http://openbox.org/3.4/menu"><menu id="root-menu" label="Openbox"/></openbox_menu>
)";

bool ecritFichier(const QString& chemin, const char* texte)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(texte) == static_cast<qint64>(std::strlen(texte));
}

// A connection of its own to the display of this process, for the state of
// the windows as the server and the window manager hold it.
class ConnexionX {
public:
    // To the display `ecran` (":N"), that of this process without one.
    explicit ConnexionX(const char* ecran = nullptr)
        : c_(xcb_connect(ecran, nullptr))
    {
        if (xcb_connection_has_error(c_) == 0)
            racine_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~ConnexionX() { xcb_disconnect(c_); }
    ConnexionX(const ConnexionX&) = delete;
    ConnexionX& operator=(const ConnexionX&) = delete;

    xcb_connection_t* c() const { return c_; }
    xcb_window_t racine() const { return racine_; }

    xcb_atom_t atome(const char* nom) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(nom)), nom), nullptr),
            &std::free);
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The 32-bit items of a property; empty when the window has none (or is gone).
    std::vector<uint32_t> propriete(xcb_window_t w, const char* nom) const
    {
        std::vector<uint32_t> valeurs;
        if (!racine_ || !w)
            return valeurs;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, atome(nom), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr),
            &std::free);
        if (r && r->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
            valeurs.assign(v, v + xcb_get_property_value_length(r.get()) / 4);
        }
        return valeurs;
    }

    // A text property (a name, a path); empty when the window has none.
    std::string texte(xcb_window_t w, const char* nom) const
    {
        if (!racine_ || !w)
            return {};
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, atome(nom), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr),
            &std::free);
        if (!r || r->format != 8)
            return {};
        return {static_cast<const char*>(xcb_get_property_value(r.get())),
                static_cast<size_t>(xcb_get_property_value_length(r.get()))};
    }

    // Sleeps on the connection until `condition` holds, read again each time
    // a property of the root window changes (and every 100 ms, for what
    // `vivant` checks), at most `ms` milliseconds; whether it held.
    bool attendsRacine(const std::function<bool()>& condition, const std::function<bool()>& vivant, int ms) const
    {
        if (!racine_)
            return false;
        const uint32_t masque = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, racine_, XCB_CW_EVENT_MASK, &masque);
        xcb_flush(c_);
        const QDeadlineTimer limite(ms);
        for (;;) {
            // Events already come are dropped: the condition reads the state.
            while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>(xcb_poll_for_event(c_), &std::free)) {
            }
            if (condition())
                return true;
            if (limite.hasExpired() || !vivant() || xcb_connection_has_error(c_) != 0)
                return false;
            pollfd attente{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&attente, 1, static_cast<int>(std::clamp<qint64>(limite.remainingTime(), 1, 100)));
        }
    }

    // The window's state of map (XCB_MAP_STATE_*), -1 when it is gone.
    int etatCarte(xcb_window_t w) const
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> r(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr), &std::free);
        return r ? r->map_state : -1;
    }

    // The ancestor of `w` that is a child of the root window (the frame the
    // window manager put it in), `w` itself when it is one; 0 when it is gone.
    xcb_window_t cadre(xcb_window_t w) const
    {
        for (int profondeur = 0; w && racine_ && profondeur < 16; ++profondeur) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> r(
                xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr), &std::free);
            if (!r)
                return 0;
            if (r->parent == racine_)
                return w;
            w = r->parent;
        }
        return 0;
    }

    // Where `w` lies on the screen, its border included; empty when it is gone.
    QRect place(xcb_window_t w) const
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr), &std::free);
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, racine_, 0, 0), nullptr), &std::free);
        if (!g || !t)
            return {};
        const int bord = g->border_width;
        return {t->dst_x - bord, t->dst_y - bord, g->width + 2 * bord, g->height + 2 * bord};
    }

    // The child of the root window a click at that point reaches (the top
    // one shown there), 0 when none.
    xcb_window_t auPoint(QPoint p) const
    {
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
            xcb_translate_coordinates_reply(c_,
                                            xcb_translate_coordinates(c_, racine_, racine_, static_cast<int16_t>(p.x()),
                                                                      static_cast<int16_t>(p.y())),
                                            nullptr),
            &std::free);
        return t ? t->child : 0;
    }

    // The placed frame of the client `id` (cadreX).
    QRect cadrePlace(xcb_window_t id) const
    {
        const xcb_window_t f = cadre(id);
        const std::vector<uint32_t> bords = propriete(id, "_NET_FRAME_EXTENTS");
        if (!f || f == id || bords.size() != 4 || etatCarte(f) != XCB_MAP_STATE_VIEWABLE
            || etatCarte(id) != XCB_MAP_STATE_VIEWABLE)
            return {};
        const QRect client = place(id);
        const QRect attendu = client.adjusted(-static_cast<int>(bords[0]), -static_cast<int>(bords[2]),
                                              static_cast<int>(bords[1]), static_cast<int>(bords[3]));
        const QRect reel = place(f);
        return !client.isEmpty() && reel == attendu ? reel : QRect();
    }

    // Waits until the window manager has handled all that the server sent it
    // before: it answers a request for the borders of a window it does not
    // manage (_NET_REQUEST_FRAME_EXTENTS) by setting them on that window.
    bool synchroniseGestionnaire(int ms) const
    {
        if (!racine_)
            return false;
        const xcb_window_t temoin = xcb_generate_id(c_);
        const uint32_t masque = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, temoin, racine_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &masque);
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = temoin;
        m.type = atome("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(c_, 0, racine_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
        const xcb_atom_t bords = atome("_NET_FRAME_EXTENTS");
        bool repondu = false;
        const QDeadlineTimer limite(ms);
        while (!repondu && !limite.hasExpired() && xcb_connection_has_error(c_) == 0) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> e(xcb_poll_for_event(c_), &std::free);
            if (!e) {
                // Sleeps until the server sends something or the limit passes.
                pollfd attente{xcb_get_file_descriptor(c_), POLLIN, 0};
                ::poll(&attente, 1, static_cast<int>(std::max<qint64>(1, limite.remainingTime())));
                continue;
            }
            if ((e->response_type & ~0x80) == XCB_PROPERTY_NOTIFY)
                repondu = reinterpret_cast<const xcb_property_notify_event_t*>(e.get())->atom == bords;
        }
        xcb_destroy_window(c_, temoin);
        xcb_flush(c_);
        return repondu;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t racine_ = 0;
};

// Until a call queued now has run: what the program had to handle is
// handled; false when it has not within `ms` milliseconds (the program is
// busy elsewhere, in a loop of its own).
bool traiteEvenements(int ms)
{
    auto traite = std::make_shared<bool>(false);
    QTimer::singleShot(0, [traite] { *traite = true; });
    const QDeadlineTimer limite(ms);
    while (!*traite && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return *traite;
}

// The requests the program sent are taken by the server: a round trip on
// its own connection.
void synchroniseProgramme()
{
    QCoreApplication::processEvents();
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
}

// The windows the server and the program show, as one text: the stacking,
// the focus, and each top-level window of the program made so far (its
// state, its frame, their places, and the program's view of it).
std::string etatX(const ConnexionX& x)
{
    std::string etat;
    const auto nombres = [&](const std::vector<uint32_t>& v) {
        for (uint32_t n : v)
            etat += std::to_string(n) + ",";
        etat += ";";
    };
    nombres(x.propriete(x.racine(), "_NET_CLIENT_LIST_STACKING"));
    nombres(x.propriete(x.racine(), "_NET_ACTIVE_WINDOW"));
    const QWidget* active = QApplication::activeWindow();
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const xcb_window_t id = static_cast<xcb_window_t>(w->internalWinId());
        if (!id)
            continue;
        const xcb_window_t f = x.cadre(id);
        const QRect cadre = x.place(f), client = x.place(id);
        etat += std::to_string(id) + ":" + std::to_string(w->isVisible()) + std::to_string(w->isMinimized())
            + std::to_string(w == active) + std::to_string(x.etatCarte(id)) + std::to_string(x.etatCarte(f)) + " "
            + std::to_string(f) + " " + std::to_string(cadre.x()) + "," + std::to_string(cadre.y()) + ","
            + std::to_string(cadre.width()) + "," + std::to_string(cadre.height()) + " " + std::to_string(client.x()) + ","
            + std::to_string(client.y()) + "," + std::to_string(client.width()) + "," + std::to_string(client.height()) + " ";
        nombres(x.propriete(id, "WM_STATE"));
    }
    return etat;
}

// A tool's output, run against the display of this process.
QString sortieOutil(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(borne(kJusquALaLimiteX))) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

ServeurX::ServeurX(int largeur, int hauteur, BureauX bureau, int premierEcran)
    : largeur_(largeur)
    , hauteur_(hauteur)
    , bureau_(bureau)
    , xvfb_(std::make_unique<QProcess>())
    , openbox_(std::make_unique<QProcess>())
    , barre_(std::make_unique<QProcess>())
{
    if (!demarreXvfb(premierEcran))
        return;

    // The desktop's programs read their settings in a folder of their own,
    // their home too: none of the machine's or of the user's.
    reglages_ = std::make_unique<QTemporaryDir>();
    const QDir dossier(reglages_->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    env.insert("HOME", dossier.filePath("maison"));
    env.insert("XDG_CONFIG_HOME", dossier.filePath("config"));
    env.insert("XDG_CONFIG_DIRS", dossier.filePath("config"));
    env.insert("XDG_DATA_HOME", dossier.filePath("donnees"));
    env.insert("XDG_CACHE_HOME", dossier.filePath("cache"));
    if (!reglages_->isValid() || !dossier.mkpath("maison") || !dossier.mkpath("config/openbox")
        || !ecritFichier(dossier.filePath("config/openbox/rc.xml"), kReglagesOpenbox)
        || !ecritFichier(dossier.filePath("config/openbox/menu.xml"), kMenuOpenbox)) {
        erreur_ = "les réglages d'openbox ne s'écrivent pas dans " + reglages_->path().toStdString();
        return;
    }
    if (demarreOpenbox(env) && bureau_ == BureauX::AvecBarreDesTaches)
        demarreBarre(env);
}

bool ServeurX::demarreXvfb(int premierEcran)
{
    // Spread over the displays, so that the servers of the tests run side by
    // side seldom ask for the same one.
    const int premier = premierEcran > 0 ? premierEcran : 100 + static_cast<int>(::getpid() % 20000);
    const QDeadlineTimer limite = limiteX();
    constexpr int kEcrans = 64;
    std::string refus;
    for (int ecran = premier; ecran < premier + kEcrans && !limite.hasExpired(); ++ecran) {
        // Once it accepts clients, the server writes the number of its
        // display on its standard output; it ends at once when another
        // server holds that display.
        xvfb_->setProcessChannelMode(QProcess::SeparateChannels);
        xvfb_->start("Xvfb", {QString(":%1").arg(ecran), "-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(largeur_).arg(hauteur_), "-nolisten", "tcp", "-noreset"});
        if (!xvfb_->waitForStarted(borne(kJusquALaLimiteX))) {
            erreur_ = "Xvfb ne démarre pas : " + xvfb_->errorString().toStdString();
            return false;
        }
        QString lu;
        while (!lu.contains('\n') && !limite.hasExpired() && xvfb_->state() == QProcess::Running) {
            xvfb_->waitForReadyRead(200);
            lu += QString::fromLocal8Bit(xvfb_->readAllStandardOutput());
        }
        if (lu.contains('\n')) {
            display_ = ":" + lu.trimmed().toStdString();
            return true;
        }
        refus = QString::fromLocal8Bit(xvfb_->readAllStandardError()).trimmed().toStdString();
        arrete(*xvfb_);
    }
    erreur_ = "Xvfb ne prend aucun écran de :" + std::to_string(premier) + " à :" + std::to_string(premier + kEcrans - 1)
        + (limite.hasExpired() ? " avant la limite de temps du test" : "") + " : " + refus;
    return false;
}

bool ServeurX::demarreOpenbox(const QProcessEnvironment& env)
{
    const QString reglages = QDir(reglages_->path()).filePath("config/openbox/rc.xml");
    openbox_->setProcessEnvironment(env);
    openbox_->setProcessChannelMode(QProcess::MergedChannels);
    openbox_->start("openbox", {"--sm-disable", "--config-file", reglages});
    if (!openbox_->waitForStarted(borne(kJusquALaLimiteX))) {
        erreur_ = "openbox ne démarre pas";
        return false;
    }
    // Up once it names itself on the root window, with the settings given
    // (it names the file it read: _OB_CONFIG_FILE).
    const ConnexionX x(display_.c_str());
    const std::string fichier = reglages.toStdString();
    if (x.attendsRacine(
            [&] {
                return !x.propriete(x.racine(), "_NET_SUPPORTING_WM_CHECK").empty()
                    && x.texte(x.racine(), "_OB_CONFIG_FILE") == fichier;
            },
            [&] { return openbox_->state() == QProcess::Running; }, borne(kJusquALaLimiteX)))
        return true;
    erreur_ = "openbox ne prend pas l'écran " + display_ + " avec ses réglages (" + reglages.toStdString()
        + ") : " + QString::fromLocal8Bit(openbox_->readAll()).toStdString();
    return false;
}

void ServeurX::demarreBarre(const QProcessEnvironment& env)
{
    const QString fichier = reglages_->filePath("tint2rc");
    if (!ecritFichier(fichier, kReglagesBarre)) {
        erreur_ = "les réglages de tint2 ne s'écrivent pas";
        return;
    }
    barre_->setProcessEnvironment(env);
    barre_->setProcessChannelMode(QProcess::MergedChannels);
    barre_->start("tint2", {"-c", fichier});
    if (!barre_->waitForStarted(borne(kJusquALaLimiteX))) {
        erreur_ = "tint2 ne démarre pas";
        return;
    }
    // Up once the window manager keeps its strip of the screen for it (the
    // program's windows are placed above it).
    const ConnexionX x(display_.c_str());
    if (x.attendsRacine(
            [&] {
                const std::vector<uint32_t> zone = x.propriete(x.racine(), "_NET_WORKAREA");
                return zone.size() >= 4 && static_cast<int>(zone[3]) == hauteur_ - kHauteurBarre;
            },
            [&] { return barre_->state() == QProcess::Running; }, borne(kJusquALaLimiteX)))
        return;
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
    // Its waits give up in time for it to report, and for this program to
    // stop it if it does not, then its servers, before its own limit.
    const QDeadlineTimer fin = limiteX();
    env.insert(kEcheance, QString::number(fin.deadline()));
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
    const QString programme = QCoreApplication::applicationFilePath();
    p.start(programme, {QString::fromStdString("--gtest_filter=" + filtre), "--gtest_also_run_disabled_tests"});
    if (!p.waitForStarted(borne(kJusquALaLimiteX))) {
        sortie = "le programme de test " + programme.toStdString() + " ne démarre pas sur l'écran " + display_ + " : "
            + p.errorString().toStdString();
        return false;
    }
    // Until its own limit, and a part of the margin left for it.
    const bool fini = p.waitForFinished(static_cast<int>(std::max<qint64>(fin.remainingTime() + kMargeMs / 2, 0)));
    if (!fini)
        p.kill(), p.waitForFinished(2000);
    sortie = p.readAll().toStdString();
    // What went wrong, when its output does not say.
    std::string pourquoi;
    if (!fini)
        pourquoi = "le programme de test ne s'est pas terminé avant la limite de temps du test : arrêté";
    else if (p.exitStatus() != QProcess::NormalExit)
        pourquoi = "le programme de test s'est arrêté en plein travail (" + p.errorString().toStdString() + ")";
    else if (p.exitCode() != 0)
        pourquoi = "le programme de test a fini avec le code " + std::to_string(p.exitCode());
    else if (sortie.find("[  PASSED  ]") == std::string::npos || sortie.find("[  PASSED  ] 0 tests") != std::string::npos)
        pourquoi = "aucun test ne passe le filtre " + filtre;
    if (pourquoi.empty())
        return true;
    sortie += (sortie.empty() || sortie.back() == '\n' ? "" : "\n") + pourquoi;
    return false;
}

std::vector<std::string> passeAuxTaillesCourantes(const std::string& filtre, BureauX bureau)
{
    std::vector<std::string> echecs;
    for (const auto& [largeur, hauteur] : {std::pair{1366, 768}, {1280, 800}, {1024, 768}, {800, 600}}) {
        const std::string taille = std::to_string(largeur) + "x" + std::to_string(hauteur)
            + (bureau == BureauX::AvecBarreDesTaches ? " (avec barre des tâches)" : "");
        if (limiteX().hasExpired()) {
            echecs.push_back(taille + " : pas essayée, la limite de temps du test est passée");
            continue;
        }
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
    const ConnexionX x;
    const std::vector<uint32_t> pile = x.propriete(x.racine(), "_NET_CLIENT_LIST_STACKING");
    return {pile.begin(), pile.end()};
}

bool fenetreMappeeX(unsigned long id)
{
    return ConnexionX().etatCarte(static_cast<xcb_window_t>(id)) == XCB_MAP_STATE_VIEWABLE;
}

unsigned long transientX(unsigned long id)
{
    const std::vector<uint32_t> parent = ConnexionX().propriete(static_cast<xcb_window_t>(id), "WM_TRANSIENT_FOR");
    return parent.empty() ? 0 : parent.front();
}

QRect cadreX(unsigned long id)
{
    return ConnexionX().cadrePlace(static_cast<xcb_window_t>(id));
}

QRect clientX(unsigned long id)
{
    return ConnexionX().place(static_cast<xcb_window_t>(id));
}

namespace {

// The frame of `id` placed and still, and shown at `point` when one is
// given: the same on three reads in a row, each after a turn of the events.
QRect cadreImmobile(unsigned long id, std::optional<QPoint> point, int ms)
{
    ms = borne(ms);
    QRect avant;
    int memes = 0;
    const bool immobile = attendsX(
        [&] {
            const ConnexionX x;
            const xcb_window_t client = static_cast<xcb_window_t>(id);
            QRect cadre = x.cadrePlace(client);
            if (point && (!cadre.contains(*point) || x.auPoint(*point) != x.cadre(client)))
                cadre = QRect();
            memes = !cadre.isEmpty() && cadre == avant ? memes + 1 : 0;
            avant = cadre;
            return memes >= 2;
        },
        ms);
    return immobile ? avant : QRect();
}

// A click of the mouse's first button at that point of the screen.
void clique(QPoint p)
{
    // Without --sync, which waits for a motion that never comes when the
    // pointer is there already: the server takes the move before the click.
    sortieOutil("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

} // namespace

QRect cadreImmobileX(unsigned long id, int ms)
{
    return cadreImmobile(id, std::nullopt, ms);
}

bool cliqueX(unsigned long id, QPoint point, int ms)
{
    if (cadreImmobile(id, point, ms).isEmpty())
        return false;
    clique(point);
    return true;
}

void minimiseX(unsigned long id)
{
    sortieOutil("xdotool", {"windowminimize", QString::number(id)});
}

void maximiseX(unsigned long id)
{
    const ConnexionX x;
    if (!x.racine())
        return;
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = static_cast<xcb_window_t>(id);
    m.type = x.atome("_NET_WM_STATE");
    m.data.data32[0] = 1; // add
    m.data.data32[1] = x.atome("_NET_WM_STATE_MAXIMIZED_VERT");
    m.data.data32[2] = x.atome("_NET_WM_STATE_MAXIMIZED_HORZ");
    m.data.data32[3] = 2; // asked by the person, through the desktop
    xcb_send_event(x.c(), 0, x.racine(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(x.c());
}

void redimensionneX(unsigned long id, int largeur, int hauteur)
{
    sortieOutil("xdotool", {"windowsize", QString::number(id), QString::number(largeur), QString::number(hauteur)});
}

void deplaceX(unsigned long id, int gauche, int haut)
{
    sortieOutil("xdotool", {"windowmove", QString::number(id), QString::number(gauche), QString::number(haut)});
}

void tapeX(const std::string& texte)
{
    sortieOutil("xdotool", {"type", "--delay", "20", QString::fromStdString(texte)});
}

bool minimiseeX(unsigned long id)
{
    const ConnexionX x;
    const xcb_window_t client = static_cast<xcb_window_t>(id);
    const std::vector<uint32_t> etat = x.propriete(client, "WM_STATE");
    if (etat.empty() || etat.front() != kEtatIconique)
        return false;
    // The frame: the window manager reparented the window there.
    const xcb_window_t cadre = x.cadre(client);
    return cadre && cadre != client && x.etatCarte(cadre) == XCB_MAP_STATE_UNMAPPED;
}

namespace {

// The taskbar's window: the window manager's client of the dock type.
unsigned long barreDesTachesX()
{
    const ConnexionX x;
    const xcb_atom_t dock = x.atome("_NET_WM_WINDOW_TYPE_DOCK");
    for (uint32_t id : x.propriete(x.racine(), "_NET_CLIENT_LIST")) {
        const std::vector<uint32_t> types = x.propriete(id, "_NET_WM_WINDOW_TYPE");
        if (std::find(types.begin(), types.end(), dock) != types.end())
            return id;
    }
    return 0;
}

} // namespace

bool rameneParLeBureauX()
{
    if (bureauX() == BureauX::AvecBarreDesTaches) {
        const QRect ecran = QGuiApplication::primaryScreen()->geometry();
        return cliqueX(barreDesTachesX(), {ecran.left() + kLargeurBouton / 2, ecran.bottom() - kHauteurBarre / 2});
    }
    sortieOutil("xdotool", {"key", "alt+Tab"});
    return true;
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

QDeadlineTimer limiteX()
{
    QDeadlineTimer limite;
    limite.setDeadline(echeance().deadline() - kMargeMs);
    return limite;
}

std::string attendsEtatX(const std::function<std::string()>& ecart, int ms)
{
    const QDeadlineTimer limite(borne(ms));
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::string constat = ecart();
        if (constat.empty() || limite.hasExpired())
            return constat;
        QThread::msleep(20);
    }
}

bool attendsX(const std::function<bool()>& condition, int ms)
{
    return attendsEtatX([&] { return condition() ? std::string() : std::string("non"); }, ms).empty();
}

bool calmeX(int ms)
{
    const QDeadlineTimer limite(borne(ms));
    std::string avant;
    const auto reste = [&] { return static_cast<int>(std::max<qint64>(limite.remainingTime(), 0)); };
    for (bool premier = true;; premier = false) {
        if (!traiteEvenements(reste()))
            return false;
        synchroniseProgramme();
        const ConnexionX x;
        if (!x.synchroniseGestionnaire(reste()) || !traiteEvenements(reste()))
            return false;
        std::string etat = etatX(x);
        if (!premier && etat == avant)
            return true;
        if (limite.hasExpired())
            return false;
        avant = std::move(etat);
    }
}

std::string attendsEtatStableX(const std::function<std::string()>& ecart, int ms)
{
    const QDeadlineTimer limite(borne(ms));
    const auto reste = [&] { return static_cast<int>(std::max<qint64>(limite.remainingTime(), 0)); };
    for (;;) {
        std::string constat = attendsEtatX(ecart, reste());
        if (!constat.empty())
            return constat;
        const bool calme = calmeX(std::max(reste(), 1000));
        constat = ecart();
        if (calme && constat.empty())
            return constat;
        if (limite.hasExpired())
            return constat.empty() ? "the program and the window manager did not settle" : constat;
    }
}

bool attendsStableX(const std::function<bool()>& condition, int ms)
{
    return attendsEtatStableX([&] { return condition() ? std::string() : std::string("non"); }, ms).empty();
}

std::string nomFenetreX(unsigned long id)
{
    if (id == 0)
        return "aucune fenêtre";
    std::string titre;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId() == id)
            titre = w->windowTitle().toStdString();
    if (titre.empty()) {
        const ConnexionX x;
        titre = x.texte(static_cast<xcb_window_t>(id), "_NET_WM_NAME");
        if (titre.empty())
            titre = x.texte(static_cast<xcb_window_t>(id), "WM_NAME");
    }
    return "« " + titre + " » (" + std::to_string(id) + ")";
}

bool resteX(const std::function<bool()>& condition, int ms)
{
    const QDeadlineTimer limite(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!condition())
            return false;
        QThread::msleep(20);
    } while (!limite.hasExpired());
    return condition();
}

unsigned long fenetreDessusX()
{
    const std::vector<unsigned long> pile = pileX();
    return pile.empty() ? 0 : pile.back();
}

void fermeModalesSiEchecX()
{
    if (!::testing::Test::HasFatalFailure())
        return;
    // The innermost first: each returns to the one under it.
    while (QWidget* modale = QApplication::activeModalWidget()) {
        if (auto* dialogue = qobject_cast<QDialog*>(modale))
            dialogue->reject();
        else
            modale->close();
        if (QApplication::activeModalWidget() == modale)
            break; // it refuses to close: its own call must end it
    }
}

unsigned long fenetreActiveX()
{
    const ConnexionX x;
    const std::vector<uint32_t> active = x.propriete(x.racine(), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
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
    const auto nomActive = [] {
        const QWidget* qt = QApplication::activeWindow();
        return nomFenetreX(fenetreActiveX()) + " for the window manager, " + (qt ? nomFenetreX(qt->winId()) : "none")
            + " for the program";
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
    const std::string focus = attendsEtatStableX([&] { return estActive() ? std::string() : nomActive(); });
    ASSERT_TRUE(focus.empty()) << "the focus is not where the person works: the active window is " << focus;
    minimiseX(fenetre.winId());
    const std::string restees = attendsEtatX([&] {
        std::string noms;
        for (const QWidget* w : programme)
            if (!minimiseeX(w->winId()))
                noms += " " + nomFenetreX(w->winId());
        return noms;
    });
    if (!restees.empty()) {
        captureX(quoi);
        FAIL() << "minimised, it did not go down with (or the program brought back)" << restees;
    }
    // The program has seen them go down; once it has handled all that came
    // then, and the window manager too, they are still down.
    ASSERT_TRUE(attendsX(vuesEnBas)) << "the program does not see them minimised";
    ASSERT_TRUE(calmeX()) << "the program and the window manager did not settle";
    // Nothing brings them back a while after either (a timer of the program).
    if (!resteX([&] { return vuesEnBas() && enBas(); }, 1500)) {
        std::string revenues;
        for (const QWidget* w : programme)
            if (!minimiseeX(w->winId()) || !w->isMinimized())
                revenues += " " + nomFenetreX(w->winId());
        captureX(quoi);
        FAIL() << "the program brought back a window the person minimised:" << revenues;
    }
    captureX(quoi);
    ASSERT_TRUE(rameneParLeBureauX()) << "the taskbar does not show where its first button is";
    const std::string etat = attendsEtatStableX([&] {
        std::string fenetres;
        bool toutes = true;
        for (const unsigned long id : ids) {
            const bool minimisee = minimiseeX(id);
            const bool placee = !minimisee && !cadreX(id).isEmpty();
            toutes = toutes && placee;
            fenetres += " " + nomFenetreX(id) + (minimisee ? " minimised" : placee ? " shown"
                                                                                   : " without its frame");
        }
        const unsigned long dessus = fenetreDessusX();
        if (toutes && dessus == haut.winId() && estActive())
            return std::string();
        return fenetres + "; the top window is " + nomFenetreX(dessus) + ", expected " + nomFenetreX(haut.winId())
            + "; the active one " + nomActive();
    });
    if (!etat.empty()) {
        captureX(quoi + "-non-revenue");
        ADD_FAILURE() << "the desktop did not bring them back:" << etat;
    }
    captureX(quoi + "-revenue");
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
    p.waitForFinished(borne(kJusquALaLimiteX));
}

/*
 * Puts up a small wait window while the program works, and takes it away by timer, by the caller's
 * close, or when the preview form appears. The caller sets mode before the first show; showEvent
 * then runs FormShow once, which takes picture, text and time limit from the table of modes and
 * starts Timer1. Each tick turns the spinner and adds to tempsEcoule, while Progresse updates the
 * percentage. From that first show an application-wide event filter follows other windows: ecarte
 * hides this one, revient brings it back, and termine_ ends both for good.
 */
#include "print/TFenAttente.h"

#include <array>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "platform/windows/SessionDriver.h"
#include "platform/windows/WindowRuntime.h"
#include "print/Couleurs.h"
#include "print/TFORM_imp.h"

TFenAttente* FenetreAttente = nullptr;
int32_t TFenAttente::tempsEcoule = 0;

namespace {

constexpr int largeurFenetre = 340; // in pixels
constexpr int hauteurFenetre = 77; // in pixels
constexpr WindowsColor couleurFond = 14138308;

constexpr std::array<const char*, 6> textesRoue = {" | ", " / ", " - ", " | ", " \\ ", " - "};

enum class Image { Word,
                   Acrobat,
                   Visu,
                   Theme };

// One row per value of `mode`. The maximum is compared with tempsEcoule at each one-second tick:
// 1000 closes the window on the first tick, 100000 on the hundredth.
struct Mode {
    const char* code;
    Image image;
    const char* texte;
    int32_t maximum; // in ms
};

const Mode modes[] = {
    {"WORD", Image::Word, "Ouverture de word", 1000},
    {"PDF", Image::Acrobat, "Ouverture d'acrobat reader", 1000},
    {"VISU", Image::Visu, "Aperçu avant impression", 100000},
    {"THEME", Image::Theme, "Changement du thème", 1000},
    {"ATT", Image::Theme, "Analyse en cours", 100000},
    {"FIC", Image::Theme, "Chargement/M.A.J des données", 100000},
};

// A sheet of paper with a folded corner, the common ground of three pictures.
void feuille(QPainter& p, const QRectF& r)
{
    QPainterPath chemin;
    chemin.moveTo(r.left(), r.top());
    chemin.lineTo(r.right() - 10, r.top());
    chemin.lineTo(r.right(), r.top() + 10);
    chemin.lineTo(r.right(), r.bottom());
    chemin.lineTo(r.left(), r.bottom());
    chemin.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 110), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(chemin);
    p.setPen(QPen(QColor(200, 200, 215), 1));
    // For the page used below (top 10, bottom 67) the lines fall at y = 30, 36, 42, 48, 54 and 60,
    // clear of the cut corner.
    for (qreal y = r.top() + 20; y < r.bottom() - 6; y += 6)
        p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
}

// The picture of a family of modes: the window's background with a sign on
// its left part, where the percentage may show over it.
QPixmap dessineImage(Image image)
{
    QPixmap pixmap(largeurFenetre, hauteurFenetre);
    pixmap.fill(toQColor(couleurFond));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 140, 175), 1));
    p.drawLine(84, 10, 84, hauteurFenetre - 10);

    const QRectF page(28, 10, 44, 57);
    QFont police("Verdana");
    police.setBold(true);
    switch (image) {
    case Image::Word:
        feuille(p, page);
        police.setPixelSize(26);
        p.setFont(police);
        p.setPen(QColor(40, 80, 170));
        p.drawText(page, Qt::AlignCenter, "W");
        break;
    case Image::Acrobat:
        feuille(p, page);
        // The band runs from x = 22 to 70 on a sheet that spans 28 to 72, so it sticks out on the
        // left only.
        p.fillRect(QRectF(page.left() - 6, page.top() + 30, page.width() + 4, 16), QColor(190, 30, 40));
        police.setPixelSize(12);
        p.setFont(police);
        p.setPen(Qt::white);
        p.drawText(QRectF(page.left() - 6, page.top() + 30, page.width() + 4, 16), Qt::AlignCenter, "PDF");
        break;
    case Image::Visu:
        feuille(p, page);
        p.setPen(QPen(QColor(70, 60, 100), 4));
        p.setBrush(QColor(220, 230, 255, 180));
        p.drawEllipse(QPointF(54, 40), 12, 12);
        p.drawLine(QPointF(62, 49), QPointF(74, 61));
        break;
    case Image::Theme: {
        p.setPen(QPen(QColor(90, 80, 110), 1.5));
        p.setBrush(QColor(245, 235, 210));
        p.drawEllipse(QRectF(20, 12, 58, 52));
        const std::array<QColor, 4> taches = {QColor(200, 40, 50), QColor(40, 110, 200), QColor(240, 190, 30),
                                              QColor(60, 160, 80)};
        const std::array<QPointF, 4> centres = {QPointF(36, 28), QPointF(52, 22), QPointF(66, 32), QPointF(38, 46)};
        p.setPen(Qt::NoPen);
        for (size_t i = 0; i < taches.size(); ++i) {
            p.setBrush(taches[i]);
            p.drawEllipse(centres[i], 6, 6);
        }
        // A spot in the window's own colour reads as a hole through the palette.
        p.setBrush(toQColor(couleurFond));
        p.drawEllipse(QPointF(58, 50), 6, 6);
        break;
    }
    }
    return pixmap;
}

QLabel* nouvelleImage(QWidget* parent, Image image)
{
    auto* label = new QLabel(parent);
    label->setGeometry(0, 0, largeurFenetre, hauteurFenetre);
    label->setPixmap(dessineImage(image));
    label->hide();
    return label;
}

} // namespace

TFenAttente::TFenAttente(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setFixedSize(largeurFenetre, hauteurFenetre);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(couleurFond));
    setPalette(palette);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFenAttente::Timer1Timer);

    // The pictures are created before the two text labels because later siblings are stacked on
    // top: each picture covers the whole window and would otherwise hide the texts. All start
    // hidden, and FormShow reveals the one for the mode.
    Imageword = nouvelleImage(this, Image::Word);
    ImageVisu = nouvelleImage(this, Image::Visu);
    Imagetheme = nouvelleImage(this, Image::Theme);
    ImageAcrob = nouvelleImage(this, Image::Acrobat);

    Label1 = new QLabel(this);
    QFont police("Verdana");
    police.setBold(true);
    police.setPixelSize(16);
    Label1->setFont(police);
    QPalette texte = Label1->palette();
    texte.setColor(QPalette::WindowText, QColor(68, 68, 68));
    Label1->setPalette(texte);
    Label1->move(91, 28);

    Labpourc = new QLabel("0 %", this);
    Labpourc->setFont(police);
    QPalette violet = Labpourc->palette();
    violet.setColor(QPalette::WindowText, toQColor(0x800080));
    Labpourc->setPalette(violet);
    // Drawn on the window's colour so that it reads over the picture.
    Labpourc->setAutoFillBackground(true);
    violet.setColor(QPalette::Window, toQColor(couleurFond));
    Labpourc->setPalette(violet);
    Labpourc->setContentsMargins(3, 0, 3, 0);
    Labpourc->move(19, 28);
    Labpourc->adjustSize();
    Labpourc->hide();

    // The counter is static, so each window built starts it again from zero.
    tempsEcoule = 0;
}

TFenAttente::~TFenAttente()
{
    // qApp is null once the application object is gone, and a window can be destroyed after that.
    if (qApp)
        qApp->removeEventFilter(this);
}

void TFenAttente::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown again after a window it kept out of the way of: its mode and
    // timer go on.
    if (montree_)
        return;
    montree_ = true;
    FormShow();
    qApp->installEventFilter(this);
}

// Only watches: it returns false on each path, so the other windows still receive their events.
// Being installed on the application, it is called for events of all kinds of objects, hence the
// cheap tests first; isWidgetType must come before the static_cast.
bool TFenAttente::eventFilter(QObject* objet, QEvent* e)
{
    if (termine_ || !objet->isWidgetType())
        return false;
    auto* fenetre = static_cast<QWidget*>(objet);
    if (fenetre == this || !fenetre->isWindow())
        return false;
    if (e->type() == QEvent::Show) {
        // Menus, tool tips and splash screens are too brief or too light to push the wait window
        // aside.
        switch (fenetre->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop: return false;
        default: break;
        }
        if (dynamic_cast<TFORM_imp*>(fenetre))
            Termine();
        else
            ecarte(fenetre);
    } else if (e->type() == QEvent::Hide && dessus_.contains(fenetre)) {
        // Once the window's hiding is done, and after a window that takes
        // its place has shown.
        QTimer::singleShot(0, this, &TFenAttente::revient);
    }
    return false;
}

void TFenAttente::ecarte(QWidget* fenetre)
{
    if (!dessus_.contains(fenetre)) {
        dessus_.append(fenetre);
        // Covers a window deleted without a Hide event seen here. The call is queued, so revient
        // runs from the event loop, when the QPointer to that window is already null.
        connect(fenetre, &QObject::destroyed, this, &TFenAttente::revient, Qt::QueuedConnection);
    }
    // Hiding does not stop Timer1: time keeps counting behind a message, and the window may reach
    // its maximum and close without coming back.
    hide();
}

void TFenAttente::revient()
{
    // Drops windows that are deleted or hidden. With two messages open, closing one leaves the
    // other in the list and the wait window stays hidden. Repeated calls do no harm, since show()
    // needs an empty list and a window not yet visible.
    dessus_.removeIf([](const QPointer<QWidget>& f) { return !f || !f->isVisible(); });
    if (dessus_.isEmpty() && !termine_ && !isVisible())
        show();
}

void TFenAttente::Termine()
{
    // Set before anything else, so that a revient still waiting in the event queue finds it and
    // does not show the window again.
    termine_ = true;
    dessus_.clear();
    qApp->removeEventFilter(this);
    Timer1->stop();
    hide();
}

void TFenAttente::FormShow()
{
    // Centres on the area left free by the taskbar. The centre of a 340 by 77 window is (169, 38),
    // so an area of 1920 by 1040 at the origin, centred on (959, 519), puts its corner at (790,
    // 481).
    if (const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());

    // A mode that matches no row leaves the window without picture or text, and maximum_ at its
    // default of 1000, so the first tick closes it.
    for (const Mode& m : modes) {
        if (mode != QLatin1String(m.code))
            continue;
        maximum_ = m.maximum;
        QLabel* image = m.image == Image::Word ? Imageword
            : m.image == Image::Acrobat        ? ImageAcrob
            : m.image == Image::Visu           ? ImageVisu
                                               : Imagetheme;
        image->show();
        // Must be set before afficheTexte, which chooses the font size from texteBase and not from
        // its argument.
        texteBase = QString::fromUtf8(m.texte);
        afficheTexte(texteBase);
        // Paints at once, since the caller may start long work without returning to the event
        // loop.
        Label1->repaint();
        break;
    }
    Labpourc->hide();
    windowRuntime().note("ATTENTE," + mode.toStdString());
    Timer1->start();
}

void TFenAttente::Timer1Timer()
{
    afficheTexte(texteBase + QString::fromLatin1(textesRoue[roue_]));
    Label1->repaint();
    roue_ = (roue_ + 1) % static_cast<int>(textesRoue.size());
    // Adds the nominal interval, not measured time: when the caller's work holds up the event
    // loop, ticks are missed and the window lasts longer than maximum_.
    tempsEcoule += Timer1->interval();
    if (tempsEcoule >= maximum_) {
        Timer1->stop();
        close();
    }
}

void TFenAttente::Progresse()
{
    ++etape_;
    // Without a total there is no percentage to show.
    if (total > 0) {
        // Widened to 64 bits before the multiplication, which would overflow 32 bits above 21
        // million steps. The division truncates: a total of 3 gives 33, 66, then 100. Nothing caps
        // the value if there are more steps than total.
        const int64_t pourcentage = static_cast<int64_t>(etape_) * 100 / total;
        Labpourc->setText(QString::number(pourcentage) + " %");
        Labpourc->adjustSize();
        Labpourc->show();
    }
    afficheTexte(texteBase);
}

void TFenAttente::afficheTexte(const QString& texte)
{
    // The longest texts do not fit at 16 pixels: the font shrinks for the
    // base text with its widest spinner, so it keeps its size while turning.
    QFont police = Label1->font();
    // With the label at x = 91 this leaves 245 pixels. If no size down to 9 fits, the text stays
    // at 9.
    const int place = largeurFenetre - Label1->x() - 4;
    for (int taille = 16; taille >= 9; --taille) {
        police.setPixelSize(taille);
        if (QFontMetrics(police).horizontalAdvance(texteBase + " \\ ") <= place)
            break;
    }
    Label1->setFont(police);
    Label1->setText(texte);
    Label1->adjustSize();
}

void TFenAttente::closeEvent(QCloseEvent* e)
{
    FormClose();
    Timer1->stop();
    // Keeps revient from reopening a closed window. As montree_ stays true as well, an instance
    // serves for one wait only; closing does not free it.
    termine_ = true;
    qApp->removeEventFilter(this);
    QWidget::closeEvent(e);
}

void TFenAttente::FormClose()
{
    Imageword->hide();
    ImageVisu->hide();
    Imagetheme->hide();
    ImageAcrob->hide();
}

namespace {

// Keeps the shown window up for `attente` milliseconds (at least one pass of
// the event loop).
void garde(int attente)
{
    // The test comes last, so even 0 milliseconds gives one pass, enough to handle pending events.
    // User input is processed too, so other handlers of the program can run before this returns.
    // The short sleep keeps the loop from using a whole processor core.
    QElapsedTimer ecoule;
    ecoule.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (ecoule.elapsed() < attente)
            QThread::msleep(10);
    } while (ecoule.elapsed() < attente);
}

// Keeps the waiting window up: as long as asked for a person; a window script
// does not wait.
class PiloteAttente {
public:
    virtual ~PiloteAttente() = default;
    virtual void Conduit(int millisecondes) = 0;
};

class PiloteFenetre : public PiloteAttente {
public:
    void Conduit(int millisecondes) override { garde(millisecondes); }
};

class PiloteScript : public PiloteAttente {
public:
    void Conduit(int /*millisecondes*/) override { garde(0); }
};

PiloteAttente& pilote()
{
    // Static, so the reference returned stays valid after the call.
    static PiloteFenetre fenetre;
    static PiloteScript script;
    return sessionDriver<PiloteAttente>(fenetre, script);
}

} // namespace

// Uses a window of its own and leaves FenetreAttente alone. The mode is set before show(), which
// reads it. Timer1 may already have closed the window during the wait; the object still exists,
// and the steps of closeEvent can be repeated.
void AttenteTheme(int millisecondes)
{
    auto* fenetre = new TFenAttente();
    fenetre->mode = "THEME";
    fenetre->show();
    pilote().Conduit(millisecondes);
    fenetre->close();
    delete fenetre;
}

#include "print/TMonHint.h"

#include <QApplication>
#include <QBitmap>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

#include "print/Couleurs.h"

namespace {

constexpr int largeurTexteMax = 200; // in pixels
constexpr int hauteurPointe = 20; // in pixels, above the rounded body

QPainterPath contour(const QSize& taille)
{
    QPainterPath corps;
    corps.addRoundedRect(QRectF(0, hauteurPointe, taille.width(), taille.height() - hauteurPointe), 15, 15);
    // The pointer's base reaches one pixel into the body so that the union
    // leaves no edge between them.
    QPainterPath pointe;
    pointe.moveTo(18, hauteurPointe + 1);
    pointe.lineTo(18, hauteurPointe);
    pointe.lineTo(23, 0);
    pointe.lineTo(33, hauteurPointe);
    pointe.lineTo(33, hauteurPointe + 1);
    pointe.closeSubpath();
    return corps.united(pointe);
}

QFont policeBulle()
{
    return QToolTip::font();
}

// A carriage return breaks the line, as in the hints of Windows programs.
QString lignesBulle(const QString& texte)
{
    QString lignes = texte;
    lignes.replace("\r\n", "\n");
    lignes.replace('\r', '\n');
    return lignes;
}

// Shows the tool tips of the application in a TMonHint and hides it when the
// mouse leaves, clicks or types.
class FiltreBulles : public QObject {
public:
    bool eventFilter(QObject* cible, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip: {
            auto* widget = qobject_cast<QWidget*>(cible);
            if (!widget)
                return false;
            const QVariant montre = widget->property("ShowHint");
            const QString texte = widget->toolTip();
            if ((montre.isValid() && !montre.toBool()) || texte.isEmpty()) {
                cache();
                return true;
            }
            if (!bulle_)
                bulle_ = new TMonHint;
            const QPoint position = static_cast<QHelpEvent*>(e)->globalPos() + QPoint(-23, 18);
            bulle_->ActivateHintData(bulle_->CalcHintRect(largeurTexteMax, texte).translated(position), texte);
            if (!minuteur_) {
                minuteur_ = new QTimer(this);
                minuteur_->setSingleShot(true);
                connect(minuteur_, &QTimer::timeout, this, [this] { cache(); });
            }
            minuteur_->start(2500);
            return true;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (cible != bulle_)
                cache();
            return false;
        default:
            return false;
        }
    }

private:
    void cache()
    {
        if (bulle_)
            bulle_->hide();
    }

    QPointer<TMonHint> bulle_;
    QTimer* minuteur_ = nullptr; // hides the hint after a while
};

} // namespace

TMonHint::TMonHint(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(policeBulle());
}

QRect TMonHint::CalcHintRect(int, const QString& AHint) const
{
    const QRect texte
        = fontMetrics().boundingRect(QRect(0, 0, largeurTexteMax, 0), Qt::TextWordWrap, lignesBulle(AHint));
    // The text's box, 6 and 2 pixels of margin, then room for the pointer and the rounded edge.
    return QRect(0, 0, texte.width() + 6 + 10, texte.height() + 2 + 30);
}

void TMonHint::ActivateHintData(const QRect& Rect, const QString& AHint)
{
    texte_ = lignesBulle(AHint);
    setGeometry(Rect);
    show();
    raise();
    update();
    formeEnAttente_ = true;
}

void TMonHint::paintEvent(QPaintEvent*)
{
    const QPainterPath forme = contour(size());
    if (formeEnAttente_) {
        setMask(QRegion(forme.toFillPolygon().toPolygon()));
        formeEnAttente_ = false;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(forme);
    p.fillPath(forme, QToolTip::palette().color(QPalette::ToolTipBase));
    // Strokes are centred on the outline: the clip keeps their inner half.
    p.strokePath(forme, QPen(toQColor(6316128), 4));
    p.strokePath(forme, QPen(toQColor(10526880), 2));
    p.setClipping(false);

    const QRect zoneTexte = rect().adjusted(5, 5 + 22, -5, -5);
    p.setPen(QToolTip::palette().color(QPalette::ToolTipText));
    p.setFont(font());
    p.drawText(zoneTexte, Qt::TextWordWrap, texte_);
}

void TMonHint::installForApplication()
{
    static FiltreBulles* filtre = nullptr;
    if (filtre || !qApp)
        return;
    filtre = new FiltreBulles;
    filtre->setParent(qApp);
    qApp->installEventFilter(filtre);
}

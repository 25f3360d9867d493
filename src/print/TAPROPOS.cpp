/*
 * Animates an about box from one 25 ms timer. Timer1Timer pushes the points away from the centre
 * cx, cy, makes again through nait those that have gone too far, moves the centre and asks for a
 * repaint; paintEvent then draws the points and picks two credit lines from its own count of
 * paints. The mouse takes over the centre through pilote until the swing, which goes on counting
 * meanwhile, next reaches an end.
 */
#include "print/TAPROPOS.h"

#include <cmath>
#include <cstdlib>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "services/ContexteDossier.h"

namespace {

constexpr int largeur = 312; // in pixels
constexpr int hauteur = 213; // in pixels

// Square root of |a² - b²| rounded, at least 1.
int ecart(int a, int b)
{
    // Doubles keep the squares from overflowing an int. The floor of 1 matters because Timer1Timer
    // divides by the result: ecart(160, 156) is the root of 1264, so 36, and ecart(156, 156) gives
    // 1.
    const double carres = std::abs(static_cast<double>(a) * a - static_cast<double>(b) * b);
    return std::max(1, static_cast<int>(std::lround(std::sqrt(carres))));
}

} // namespace

std::array<std::string, 12> LignesApropos(const std::string& codeLogiciel, const std::string& codeDistributeur)
{
    // Short lines: they start at the middle of the box, less 50 pixels.
    std::array<std::string, 12> lignes = {
        ". ifcsocial",
        ". IFC et médailles",
        ". du travail",
        ". l'équipe ifcsocial",
        ". ",
        ". ",
        ". Aide : l'assistant",
        "",
        ". l'équipe ifcsocial",
        ". ",
        ". Année 2006",
        ". ",
    };
    if (codeLogiciel == "IFC" && codeDistributeur == "BRENMOOR")
        lignes[4] = ". Édition distributeur";
    else if (codeLogiciel == "IFC" && codeDistributeur == "MAISONLESTRANGE")
        lignes[4] = ". Édition éditeur";
    return lignes;
}

TAPROPOS::TAPROPOS(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , aleatoire_(std::random_device{}())
{
    setWindowTitle("APROPOS");
    setFixedSize(largeur, hauteur);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, &TAPROPOS::Timer1Timer);
    Timer1->start();

    // The centre must be set before nait, which places the points around it: cx 156 puts x between
    // 141 and 170.
    cx = width() / 2;
    cy = height() / 2;
    for (Point& p : points)
        nait(p);
    lignes = LignesApropos(CodeLogiciel, CodeDistributeur);
}

void TAPROPOS::nait(Point& p)
{
    std::uniform_int_distribution<int> composante(0, 254);
    std::uniform_int_distribution<int> decalage(0, 29);
    const int r = composante(aleatoire_);
    const int g = composante(aleatoire_);
    const int b = composante(aleatoire_);
    p.couleur = QColor(r, g, b);
    p.x = cx - 15 + decalage(aleatoire_);
    p.y = cy - 15 + decalage(aleatoire_);
}

void TAPROPOS::Timer1Timer()
{
    const int w = width();
    const int h = height();
    for (Point& p : points) {
        // Steps use integer division, and the longer side moves faster. From (160, 110) with the
        // centre at (156, 106), lx is 36 and ly 29: x gains 108 / 29 = 3 and y gains 87 / 36 = 2.
        const int lx = ecart(p.x, cx);
        const int ly = ecart(p.y, cy);
        if (p.x > cx)
            p.x += 3 * lx / ly;
        else if (p.x < cx)
            p.x -= 3 * lx / ly;
        if (p.y < cy)
            p.y -= 3 * ly / lx;
        else if (p.y > cy)
            p.y += 3 * ly / lx;
        if (std::abs(p.x) > w || std::abs(p.y) > h)
            nait(p);
    }

    // s passes 100 before it turns, so it runs between -102 and 102.
    s += montant ? 2 : -2;
    if (!pilote) {
        cx = w / 2 + s;
        cy = h / 2;
    }
    if (s > 100) {
        montant = false;
        pilote = false;
    } else if (s < -100) {
        montant = true;
        pilote = false;
    }
    update();
}

void TAPROPOS::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    ++compteur;
    p.setRenderHint(QPainter::Antialiasing);
    // Points grow with their distance from the centre.
    const int diviseurX = std::max(1, cx);
    const int diviseurY = std::max(1, cy);
    for (const Point& point : points) {
        const int epaisseur = std::abs(cx - point.x) * 10 / diviseurY + std::abs(cy - point.y) * 10 / diviseurX;
        p.setPen(QPen(point.couleur, std::max(1, epaisseur), Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(point.x, point.y);
    }
    if (compteur == 199)
        compteur = 0;

    QFont police("Arial");
    police.setPointSize(12);
    p.setFont(police);
    p.setPen(Qt::white);
    // The opaque background blanks the points behind the letters.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::black);
    const QFontMetrics fm(police);
    const size_t ligne = static_cast<size_t>(compteur / 20);
    const int x = width() / 2 - 50;
    p.drawText(x, height() / 2 - 10 + fm.ascent(), QString::fromStdString(lignes[ligne]));
    if (ligne + 1 < lignes.size())
        p.drawText(x, height() / 2 + 10 + fm.ascent(), QString::fromStdString(lignes[ligne + 1]));
}

void TAPROPOS::mousePressEvent(QMouseEvent*)
{
    close();
}

void TAPROPOS::mouseMoveEvent(QMouseEvent* e)
{
    pilote = true;
    const QPoint pos = e->position().toPoint();
    cx = pos.x() == 0 ? 1 : pos.x();
    cy = pos.y() == 0 ? 1 : pos.y();
}

void TAPROPOS::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    cy = height() / 2;
}

#pragma once

#include <array>
#include <random>
#include <string>

#include <QColor>
#include <QDialog>

class QTimer;

// The about box: coloured points flying out from a swinging centre (or from
// the mouse), over which two credit lines scroll. A click closes it.
class TAPROPOS : public QDialog {
    Q_OBJECT
public:
    explicit TAPROPOS(QWidget* parent = nullptr);

    struct Point {
        int x = 0;
        int y = 0;
        QColor couleur;
    };

    QTimer* Timer1; // 25 ms
    std::array<Point, 500> points;
    int cx = 0; // centre the points fly out from
    int cy = 0;
    int s = -100; // swing offset, -100 to 100
    bool montant = true; // the swing rises
    bool pilote = false; // the centre follows the mouse
    int compteur = 0; // paints, 0 to 198
    std::array<std::string, 12> lignes; // credit lines (UTF-8)

public slots:
    void Timer1Timer();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void nait(Point& p);

    std::mt19937 aleatoire_;
};

// The 12 credit lines of the edition and distributor.
std::array<std::string, 12> LignesApropos(const std::string& codeLogiciel, const std::string& codeDistributeur);

// Writes "IFC_FORMULE.JPG", the valuation formula drawn under the IFC
// liability heading (740 x 210 pixels). Built and run by hand from this
// folder; the picture is shipped as written:
//   g++ -std=c++20 -fPIC genere_formule.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/genere_formule
//   QT_QPA_PLATFORM=offscreen /tmp/genere_formule
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QImage image(740, 210, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawRect(1, 1, 737, 207);

    QFont titre("DejaVu Sans", 13, QFont::Bold);
    QFont texte("DejaVu Sans", 12);
    QFont petit("DejaVu Sans", 9);
    p.setFont(titre);
    p.drawText(QRect(0, 10, 740, 30), Qt::AlignCenter, "Engagement = ");

    // Numerator, fraction bar, denominator.
    p.setFont(texte);
    const QString haut = QString::fromUtf8("Indemnité au terme × Survie × Présence × Ancienneté acquise / Ancienneté au terme");
    p.drawText(QRect(10, 50, 720, 40), Qt::AlignCenter, haut);
    p.drawLine(40, 100, 700, 100);
    p.drawText(QRect(10, 108, 720, 40), Qt::AlignCenter, QString::fromUtf8("(1 + taux d'actualisation)"));
    p.setFont(petit);
    p.drawText(QRect(492, 106, 220, 20), Qt::AlignLeft, QString::fromUtf8("années restant à courir"));

    p.setFont(petit);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(10, 160, 720, 40), Qt::AlignCenter | Qt::TextWordWrap,
               QString::fromUtf8("Survie : probabilité d'être en vie au départ (table de mortalité) ; "
                                 "Présence : probabilité d'être encore dans l'entreprise (turn-over)"));
    p.end();
    return image.save("IFC_FORMULE.JPG", "JPG", 92) ? 0 : 1;
}

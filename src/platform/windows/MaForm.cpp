#include "platform/windows/MaForm.h"

#include "platform/windows/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cstdio>

TMaForm::TMaForm()
    : Fenetre(std::make_unique<QDialog>())
{
}

TMaForm::~TMaForm() = default;

void TMaForm::choisit(int32_t choix)
{
    Choix = choix;
    Fenetre->done(QDialog::Accepted);
}

void TMaForm::Bouton1Click() { choisit(1); }
void TMaForm::Bouton2Click() { choisit(2); }
void TMaForm::Bouton3Click() { choisit(3); }
void TMaForm::Bouton4Click() { choisit(4); }

int32_t afficheBoiteMessage(const std::string& titre, const std::string& message, uint16_t boutons)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s : %s\n", titre.c_str(), message.c_str());
        return 0;
    }
    TMaForm form;
    QDialog& window = *form.Fenetre;
    window.setWindowTitle(QString::fromStdString(titre));
    window.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    window.setObjectName("BoiteMessage");
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    auto* label = new QLabel(QString::fromStdString(message), &window);
    label->setObjectName("message");
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(labelPalette);
    label->move(messageBoxTextLeft, messageBoxTextTop);
    label->adjustSize();

    const MessageBoxLayout layout = layoutMessageBox(boutons, label->width(), label->height());
    window.setFixedSize(layout.largeur, layout.hauteur);

    void (TMaForm::*const clicks[])() = {&TMaForm::Bouton1Click, &TMaForm::Bouton2Click, &TMaForm::Bouton3Click, &TMaForm::Bouton4Click};
    for (const MessageBoxButton& b : layout.boutons) {
        auto* button = new QPushButton(QString::fromStdString(b.libelle), &window);
        button->setAutoDefault(false);
        // Standard size; a caption too long for it widens the button, never
        // onto its neighbour 100 pixels further.
        const int width = std::clamp(button->sizeHint().width(), messageBoxButtonWidth, 95);
        button->setGeometry(b.gauche, layout.hautBoutons, width, messageBoxButtonHeight);
        QObject::connect(button, &QPushButton::clicked, &window, [&form, click = clicks[b.choix - 1]] { (form.*click)(); });
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(layout.largeur / 2, layout.hauteur / 2));
    }
    window.raise();
    window.activateWindow();
    window.exec();
    return form.Choix;
}

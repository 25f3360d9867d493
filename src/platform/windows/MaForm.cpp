/*
 * Shows a message box as a Qt dialog and returns the answer once it is closed. The message is
 * shortened, cut into lines with the label's own font and put in a label; the label's measured
 * size gives the box's layout, and the layout gives the buttons. A click, or Return turned into a
 * click by the event filter, goes through the form to its stored answer and ends the modal loop.
 * The form is a local of the call, so the dialog and its children end with it.
 */
#include "platform/windows/MaForm.h"

#include "platform/windows/Ecran.h"
#include "platform/windows/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

#include <cstdio>

namespace {

// Enter answers the box with the button that has the focus, else with its
// default one; Escape still closes it (answer 0).
class ClavierBoite : public QObject {
public:
    // The buttons are listed once, here, so the filter is made after the last of them. The dialog
    // is its parent and deletes it.
    ClavierBoite(QDialog& boite, QPushButton* defaut)
        : QObject(&boite)
        , boutons_(boite.findChildren<QPushButton*>()) // in the order they were made: button 1 first
        , defaut_(defaut)
    {
        boite.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*objet*/, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || boutons_.isEmpty())
            return false;
        const auto* touche = static_cast<QKeyEvent*>(event);
        // Enter on the keypad carries KeypadModifier, so that one is masked out; with Ctrl, Shift
        // or Alt held the key goes on to the dialog.
        if ((touche->key() != Qt::Key_Return && touche->key() != Qt::Key_Enter)
            || (touche->modifiers() & ~Qt::KeypadModifier))
            return false;
        // The focus wins over the default; with neither, the first button answers.
        const QWidget* focus = static_cast<QDialog*>(parent())->focusWidget();
        QPushButton* cible = defaut_ ? defaut_ : boutons_.front();
        for (QPushButton* b : boutons_)
            if (b == focus)
                cible = b;
        // A real click, so the keyboard takes the same path as the mouse; returning true then
        // keeps QDialog from handling the key too.
        cible->click();
        return true;
    }

private:
    QList<QPushButton*> boutons_;
    QPushButton* defaut_;
};

} // namespace

TMaForm::TMaForm()
    : Fenetre(std::make_unique<QDialog>())
{
}

// Defined here because unique_ptr needs the complete QDialog to delete it, and the header only
// declares the class.
TMaForm::~TMaForm() = default;

void TMaForm::choisit(int32_t choix)
{
    // Stored before done() ends exec(): the caller reads Choix, not the dialog's result code.
    Choix = choix;
    Fenetre->done(QDialog::Accepted);
}

void TMaForm::Bouton1Click() { choisit(1); }
void TMaForm::Bouton2Click() { choisit(2); }
void TMaForm::Bouton3Click() { choisit(3); }
void TMaForm::Bouton4Click() { choisit(4); }

int32_t afficheBoiteMessage(const std::string& titre, const std::string& message, uint16_t boutons, int32_t defaut)
{
    // Tested before any widget is made, since Qt aborts when a QWidget is built without a
    // QApplication.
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

    // The message in lines of a readable width; a text taller than the
    // screen scrolls above the buttons.
    const ZoneEcran zone = zoneEcran();
    QFont font = window.font();
    font.setPixelSize(14);
    const QFontMetrics mesures(font);
    const std::vector<std::string> lignes = coupeMessage(messageAffiche(message), largeurLignesMessage(zone), [&](const std::string& l) {
        return mesures.horizontalAdvance(QString::fromStdString(l));
    });
    QStringList texte;
    for (const std::string& l : lignes)
        texte << QString::fromStdString(l);

    auto* label = new QLabel(texte.join('\n'), &window);
    label->setObjectName("message");
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so that a message quoting "<b>" shows it instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(labelPalette);
    label->move(messageBoxTextLeft, messageBoxTextTop);
    // The layout reads the label's width and height just below, so it must have its final size
    // first.
    label->adjustSize();

    const int barre = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    const MessageBoxLayout layout = layoutMessageBox(boutons, label->width(), label->height(), zone, barre);
    window.setFixedSize(layout.largeur, layout.hauteur);
    if (layout.defile) {
        auto* defile = new QScrollArea(&window);
        defile->setObjectName("defilement");
        defile->setFrameShape(QFrame::NoFrame);
        defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // its lines are cut to its width
        defile->setBackgroundRole(QPalette::Button);
        defile->setGeometry(messageBoxTextLeft, messageBoxTextTop, layout.largeurTexte, layout.hauteurTexte);
        // The area takes the label over as its child; the label's earlier position in the window
        // no longer counts.
        defile->setWidget(label);
    }

    // Indexed by choix - 1: "Annuler" in the Ok/Annuler set has choix 2, so it takes clicks[1],
    // Bouton2Click, which stores 2.
    void (TMaForm::*const clicks[])() = {&TMaForm::Bouton1Click, &TMaForm::Bouton2Click, &TMaForm::Bouton3Click, &TMaForm::Bouton4Click};
    QPushButton* boutonDefaut = nullptr;
    for (const MessageBoxButton& b : layout.boutons) {
        auto* button = new QPushButton(QString::fromStdString(b.libelle), &window);
        if (b.choix == defaut)
            boutonDefaut = button;
        // Buttons in a QDialog are auto-default unless told otherwise, and would take Return
        // themselves before ClavierBoite.
        button->setAutoDefault(false);
        // Standard size; a caption too long for it widens the button, never
        // onto its neighbour 100 pixels further.
        const int width = std::clamp(button->sizeHint().width(), messageBoxButtonWidth, 95);
        button->setGeometry(b.gauche, layout.hautBoutons, width, messageBoxButtonHeight);
        QObject::connect(button, &QPushButton::clicked, &window, [&form, click = clicks[b.choix - 1]] { (form.*click)(); });
    }

    new ClavierBoite(window, boutonDefaut);
    // The default button has the focus, as the keyboard shows it.
    if (boutonDefaut)
        boutonDefaut->setFocus();

    // Above the window that asked, which the window manager never puts over it.
    tiensAuDessus(window, fenetreQuiDemande());
    window.move(layout.position.gauche, layout.position.haut);
    window.raise();
    window.activateWindow();
    window.exec();
    return form.Choix;
}

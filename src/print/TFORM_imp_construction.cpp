/*
 * Assembles the print preview dialog in one constructor: a button bar on top, a scrolling left
 * column with the page list, the viewer in the centre and a gauge at the bottom. The controls hold
 * little logic of their own; their lambdas capture the form and forward to its methods, with
 * output commands going through sortie. Ticks live in rendu_->ListePages, indexed by list row, and
 * the widget list is brought back in line with them by synchroniseCoches. Order matters: rtf_ is
 * created before rendu_, which is constructed on it, and widgets exist before the layout and
 * output-state calls that come after them.
 */
#include "print/TFORM_imp.h"

#include "platform/page/PageCanvas.h"
#include "platform/windows/Ecran.h"
#include "print/TAPROPOS.h"
#include "print/TEncartaButton.h"
#include "print/TFORM_imp_p.h"
#include "print/TMonHint.h"
#include "print/ThemeCouleur.h"
#include "print/Trtf_parseur.h"
#include "services/ContexteDossier.h"
#include "services/Fichiers.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace formeapercu;

namespace {

// A label that acts on a click and is underlined under the mouse.
class Lien : public QLabel {
public:
    Lien(const QString& texte, QWidget* parent, std::function<void()> action)
        : QLabel(texte, parent)
        , action_(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        // Calling an empty std::function throws, so a link built without an action simply ignores
        // the click.
        if (action_)
            action_();
    }
    void enterEvent(QEnterEvent*) override { souligne(true); }
    void leaveEvent(QEvent*) override { souligne(false); }

private:
    // Starts from the label's current font, not a stored one, so a size reduced after construction
    // survives the mouse entering and leaving.
    void souligne(bool on)
    {
        QFont f = font();
        f.setUnderline(on);
        setFont(f);
    }
    std::function<void()> action_;
};

} // namespace

// Builds the form: the top bar, the page list, the viewer, the buttons and
// the menus.
TFORM_imp::TFORM_imp(QWidget* parent)
    : QDialog(parent)
    , rtf_(std::make_unique<Trtf_parseur>())
    , rendu_(std::make_unique<TRenduImpressions>(*rtf_, this))
    , FluxApercu(std::make_unique<platform::page::PageRecorder>(platform::page::PageRecorder::Keep::File))
{
    // Only the writer of a Word output is read (NouveauRtf makes one just
    // before): the preview and the other outputs draw without an RTF body.
    rtf_->GardeCorps(false);
    TMonHint::installForApplication();
    // Taken once, when the form is built; a later change of the process's working directory does
    // not alter it.
    RepertoireInitial = QDir::currentPath();
    setWindowTitle(q("Visualisation - " + CodeLogiciel));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Its size, or less on a smaller screen, centred on the screen it opens on.
    placeFenetre(*this, {1180, 820}, std::nullopt, zoneEcran());
    // The dispatcher reports its progress through these two hooks. Capturing the form is sound
    // because the form owns the dispatcher.
    rendu_->Progression = [this](int pas, const std::string& texte) { Progression(pas, texte); };
    rendu_->InitProgression = [this](int maximum) { InitProgression(maximum); };

    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    // Button bar.
    PAN_haut = new QWidget(this);
    PAN_haut->setFixedHeight(kHautBarre);
    fond(PAN_haut, CouleurA);
    racine->addWidget(PAN_haut);
    // Common part of the seven bar buttons. A non-empty label gives a width of 95, an empty one
    // 40; every label below has text, so the buttons start at 95 and the resize calls that follow
    // narrow five of them, leaving Quitter and Numérotation as they are.
    auto bouton = [this](const char* libelle, const char* bulle, std::function<void()> action) {
        auto* b = new TEncartaButton(PAN_haut, QString::fromUtf8(libelle));
        b->setCaption(QString::fromUtf8(libelle));
        b->setToolTip(QString::fromUtf8(bulle));
        b->resize(libelle[0] ? 95 : 40, 50);
        // The action is copied into the handler, which is called long after this lambda and its
        // parameter are gone.
        b->OnClick = [action](TEncartaButton*) { action(); };
        return b;
    };
    EncartaButton1 = bouton("Imprimer", "Imprimer", [this] { sortie(SortieApercu::Imprimer); });
    EncartaButton2 = bouton("Quitter", "Quitter la visualisation", [this] { done(Accepted); });
    EncartaButton3 = bouton("Exporter", "Exporter (Word ou PDF)", [this] { sortie(SortieApercu::Exporter); });
    // This button and Enregistrer get an empty action for now: their menus do not exist yet, and
    // OnClick is replaced below once each menu is built.
    EncartaButton4 = bouton("Options", "Options d'impression", [] {});
    EncartaButton5 = bouton("Enregistrer", "Enregistrer", [] {});
    EncartaButton6 = bouton("E-mail", "Envoyer par mail", [this] { sortie(SortieApercu::EnvoyerMail); });
    EncartaButton7 = bouton("Numérotation", "Numérotation des pages", [this] { ChangeNumerotation(); });
    EncartaButton1->resize(62, 50);
    EncartaButton3->resize(68, 50);
    EncartaButton4->resize(32, 50);
    EncartaButton5->resize(40, 50);
    EncartaButton6->resize(80, 50);
    // The arrow replaces the caption set by the lambda, so these two narrow buttons read as
    // drop-downs beside Imprimer and Exporter; the tooltips keep the words.
    EncartaButton4->setCaption(QString::fromUtf8("▾"));
    EncartaButton5->setCaption(QString::fromUtf8("▾"));
    EncartaButton1->installEventFilter(this);

    auto* menuImpression = new QMenu(this);
    menuImpression->addAction(QString::fromUtf8("Imprimer"), this, [this] { sortie(SortieApercu::Imprimer); });
    menuImpression->addAction(QString::fromUtf8("Paramètres de l'imprimante…"), this,
                              [this] { sortie(SortieApercu::ParametresImprimante); });
    menuImpression->addAction(QString::fromUtf8("Nombre de copies…"), this, [this] { nombreDeCopies(); });
    // aboutToShow fires before the menu appears, so prendCopies has run by the time an entry can
    // be chosen. The copies box makes the same call when its editing ends.
    connect(menuImpression, &QMenu::aboutToShow, this, [this] { prendCopies(); });
    EncartaButton4->OnClick = [menuImpression](TEncartaButton* b) {
        // The point (0, height) is the button's lower left corner, so the menu drops just beneath
        // it. popup returns at once, and the chosen entry runs its own lambda later.
        menuImpression->popup(b->mapToGlobal(QPoint(0, b->height())));
    };
    auto* menuEnregistrement = new QMenu(this);
    const std::pair<const char*, SortieApercu> enregistrements[] = {
        {"Visualiser dans Word", SortieApercu::VisualiserWord},
        {"Enregistrer en document Word ...", SortieApercu::EnregistrerWord},
        {"Enregistrer puis visualiser dans Word ...", SortieApercu::EnregistrerVisualiserWord},
        {"Visualiser en PDF", SortieApercu::VisualiserPdf},
        {"Enregistrer puis visualiser en PDF ...", SortieApercu::EnregistrerVisualiserPdf},
        {"Enregistrer en PDF", SortieApercu::EnregistrerPdf},
    };
    // The output is copied into each lambda: the loop variable refers to a local array that no
    // longer exists when the user opens the menu.
    for (const auto& [libelle, s] : enregistrements)
        menuEnregistrement->addAction(QString::fromUtf8(libelle), this, [this, s = s] { sortie(s); });
    EncartaButton5->OnClick = [menuEnregistrement](TEncartaButton* b) {
        menuEnregistrement->popup(b->mapToGlobal(QPoint(0, b->height())));
    };

    // The bar has no layout, so a logo is sized to its text and placed by hand, 10 pixels from the
    // right edge for the width the bar has at this moment. It starts hidden.
    auto logo = [this](const char* texte) {
        auto* l = new QLabel(QString::fromUtf8(texte), PAN_haut);
        l->setStyleSheet("color: white; font: bold 18px; padding: 4px;");
        l->adjustSize();
        l->move(PAN_haut->width() - l->width() - 10, 14);
        l->hide();
        return l;
    };
    ImageIFC = logo("IFC");
    ImageEnt = logo("Entreprise");
    ImageMaisonLestrange = logo("Maison Lestrange");
    ImageBrenmoor = logo("Brenmoor");
    // Needs the buttons and logos to exist already, which is why it comes after both groups.
    DisposeBoutonsEditeur(280);
    // Hidden once more after the layout call, so the form starts without this logo whatever that
    // call did to it.
    ImageMaisonLestrange->hide();

    auto* milieu = new QHBoxLayout;
    milieu->setSpacing(0);
    // The stretch of 1 gives spare height to this middle row; the button bar stays at its fixed
    // height.
    racine->addLayout(milieu, 1);

    // Left panel: options, last documents, page counter, page list.
    PAN_gauche = new QWidget(this);
    PAN_gauche->setFixedWidth(kLargeurGauche);
    fond(PAN_gauche, CouleurC);
    milieu->addWidget(PAN_gauche);
    // With its panels open the column is taller than a small screen: it
    // scrolls, on the panel's colour.
    auto* defileGauche = new QScrollArea(PAN_gauche);
    defileGauche->setObjectName("defilementGauche");
    defileGauche->setFrameShape(QFrame::NoFrame);
    defileGauche->setWidgetResizable(true);
    // With no horizontal bar, content wider than the column could not be reached, hence the
    // Ignored width policy given to the content just below.
    defileGauche->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* colonne = new QWidget;
    colonne->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // the column's width, as before
    defileGauche->setWidget(colonne);
    defileGauche->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns background filling on for the widget it receives;
    // left on, it would hide the panel's colour.
    colonne->setAutoFillBackground(false);
    auto* cadreGauche = new QVBoxLayout(PAN_gauche);
    cadreGauche->setContentsMargins(0, 0, 0, 0);
    cadreGauche->addWidget(defileGauche);
    auto* gauche = new QVBoxLayout(colonne);
    gauche->setContentsMargins(4, 4, 4, 4);
    gauche->setSpacing(3);

    // The parent given here is provisional: adding the panel to the column's layout moves it under
    // colonne, so it scrolls with the rest. The same goes for the other widgets added to that
    // layout.
    PAN_gh = new QWidget(PAN_gauche);
    // At 33 pixels the title row, from 8 to 28, is visible and row 1, which starts at 38, is
    // clipped. Opened to 225, the panel shows its seven options, the last one running from 194 to
    // 214.
    PAN_gh->setFixedHeight(33);
    fond(PAN_gh, CouleurC);
    // Children at fixed places: a closed panel shows its title line only.
    auto place = [](QLabel* l, int ligne) {
        const int largeur = kLargeurGauche - 16;
        // The indent gives way to the words where the column is too narrow
        // for both, then the letters get a little smaller: no text is cut.
        QString texte = l->text();
        // Stops as soon as the text fits or no leading space is left, so the words themselves are
        // never shortened.
        while (texte.startsWith(' ') && l->fontMetrics().horizontalAdvance(texte) > largeur)
            texte.remove(0, 1);
        l->setText(texte);
        QFont police = l->font();
        // Goes down by half a point at a time and stops once the size is 7 or less: a 9 point font
        // takes at most four steps. A font sized in pixels reports -1 here and is left as it is.
        while (QFontMetrics(police).horizontalAdvance(texte) > largeur && police.pointSizeF() > 7)
            police.setPointSizeF(police.pointSizeF() - 0.5);
        l->setFont(police);
        // The title row sits at y 8; the others are 26 pixels apart from 38 on, for example 12 +
        // 26 * 3 = 90 for row 3.
        l->setGeometry(4, ligne == 0 ? 8 : 12 + 26 * ligne, largeur, 20);
    };
    place(new Lien(QString::fromUtf8("     Options de visualisation           "), PAN_gh,
                   [this] { ouvrePanneau(PAN_gh, 33, 225); }),
          0);
    const std::pair<const char*, std::function<void()>> options[] = {
        {"Afficher la page entière", [this] { PleinePage(); }},
        {"Afficher en pleine page", [this] { PleineLargeur(); }},
        {"Zoom avant", [this] { ZoomAvant(); }},
        {"Zoom arrière", [this] { ZoomArriere(); }},
        {"Affichage en plein écran ", [this] { PleinEcran(); }},
        {"CHANGER LE THÈME DE COULEUR", [this] { ChangeTheme(); }},
        {"Numérotation des pages", [this] { ChangeNumerotation(); }},
    };
    // Row 0 is the title, so the counter is incremented before use and the first option lands on
    // row 1. Adding an option means raising the open height passed to ouvrePanneau above.
    int ligne = 0;
    for (const auto& [libelle, action] : options)
        place(new Lien(QString::fromUtf8("        ") + QString::fromUtf8(libelle), PAN_gh, action), ++ligne);
    gauche->addWidget(PAN_gh);

    PAN_gh2 = new QWidget(PAN_gauche);
    PAN_gh2->setFixedHeight(33);
    fond(PAN_gh2, CouleurC);
    place(new Lien(QString::fromUtf8("     Derniers documents enregistrés"), PAN_gh2,
                   [this] { ouvrePanneau(PAN_gh2, 33, 185); }),
          0);
    auto* aucun = new QLabel(QString::fromUtf8("        Aucun document recensé"), PAN_gh2);
    // The label has no member of its own; the object name is what lets other code find it among
    // the panel's children.
    aucun->setObjectName("Aucun");
    place(aucun, 1);
    gauche->addWidget(PAN_gh2);

    auto* boutons = new QHBoxLayout;
    const std::tuple<const char*, const char*, std::function<void()>> rapides[] = {
        {"SpeedButton2", "Page entière", [this] { PleinePage(); }},
        {"SpeedButton1", "Pleine page", [this] { PleineLargeur(); }},
        {"SpeedButton3", "Plein écran", [this] { PleinEcran(); }},
        {"SpeedButton4", "Numérotation des pages", [this] { ChangeNumerotation(); }},
    };
    // Matched to rapides by position through g: both arrays must keep the same order and the same
    // length.
    const char* glyphes[] = {"▣", "↔", "⛶", "#"};
    int g = 0;
    for (const auto& [nom, bulle, action] : rapides) {
        auto* b = new QToolButton(PAN_gauche);
        b->setObjectName(nom);
        b->setAutoRaise(true); // transparent
        b->setText(QString::fromUtf8(glyphes[g++]));
        b->setToolTip(QString::fromUtf8(bulle));
        connect(b, &QToolButton::clicked, this, action);
        boutons->addWidget(b);
    }
    gauche->addLayout(boutons);

    LabNbPage = new QLabel(PAN_gauche);
    LabNbPage->setStyleSheet("font-weight: bold;");
    gauche->addWidget(LabNbPage);
    auto* navigation = new QHBoxLayout;
    auto* SBN_precedant = new QToolButton(PAN_gauche);
    SBN_precedant->setText(QString::fromUtf8("◀ Précédente"));
    SBN_precedant->setToolTip(QString::fromUtf8("Page précédente"));
    auto* SBN_suivant = new QToolButton(PAN_gauche);
    SBN_suivant->setText(QString::fromUtf8("Suivante ▶"));
    SBN_suivant->setToolTip(QString::fromUtf8("Page suivante"));
    connect(SBN_precedant, &QToolButton::clicked, this, [this] { entreePrecedente(); });
    connect(SBN_suivant, &QToolButton::clicked, this, [this] { entreeSuivante(); });
    navigation->addWidget(SBN_precedant);
    navigation->addWidget(SBN_suivant);
    gauche->addLayout(navigation);

    treeview1 = new QListWidget(PAN_gauche);
    treeview1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeview1->setContextMenuPolicy(Qt::CustomContextMenu);
    treeview1->setUniformItemSizes(false);
    // The form's eventFilter sees the list's events, such as key presses, before the list handles
    // them.
    treeview1->installEventFilter(this);
    fond(treeview1, CouleurC);
    gauche->addWidget(treeview1, 1);
    connect(treeview1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // itemChanged also fires when code sets a tick. While synchro_ is set the change is
        // ignored; otherwise refreshing the list from ListePages would be taken for user clicks
        // and fed back into it.
        if (!synchro_)
            CocheEntree(treeview1->row(item), item->checkState() == Qt::Checked);
    });
    connect(treeview1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { clicEntree(item); });
    connect(treeview1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int i = treeview1->row(item);
        // Excludes row 0, which a double click therefore never toggles, and also the -1 that row
        // returns for an item not in the list.
        if (i > 0) {
            rendu_->ListePages.Bascule(static_cast<size_t>(i));
            // Bascule may touch more than the clicked entry, so the ticks are reread from
            // ListePages rather than changed on this item alone.
            synchroniseCoches();
        }
    });

    PopupGestpage = new QMenu(this);
    QAction* selGroupe = PopupGestpage->addAction(QString::fromUtf8("Sélectionner groupe"));
    QAction* deselGroupe = PopupGestpage->addAction(QString::fromUtf8("Désélectionner le groupe"));
    PopupGestpage->addSeparator();
    QAction* tout = PopupGestpage->addAction(QString::fromUtf8("Tout sélectionner"));
    QAction* rien = PopupGestpage->addAction(QString::fromUtf8("Tout déselectionner"));
    // Applies the state to the group of each selected row in ListePages first, then refreshes the
    // list once. With nothing selected, no entry changes.
    auto groupe = [this](bool etat) {
        for (QListWidgetItem* item : treeview1->selectedItems())
            rendu_->ListePages.CocheGroupe(static_cast<size_t>(treeview1->row(item)), etat);
        synchroniseCoches();
    };
    connect(selGroupe, &QAction::triggered, this, [groupe] { groupe(true); });
    connect(deselGroupe, &QAction::triggered, this, [groupe] { groupe(false); });
    connect(tout, &QAction::triggered, this, [this] {
        rendu_->ListePages.CocheTout(true);
        synchroniseCoches();
    });
    connect(rien, &QAction::triggered, this, [this] {
        rendu_->ListePages.CocheTout(false);
        synchroniseCoches();
    });
    // Copies the local action pointers, since the handler outlives the constructor; the actions
    // themselves belong to the menu.
    connect(treeview1, &QWidget::customContextMenuRequested, this, [=, this](const QPoint& pos) {
        bool entete = false;
        for (QListWidgetItem* item : treeview1->selectedItems()) {
            const int i = treeview1->row(item);
            // The list row serves directly as the index into Entrees, so both must have the same
            // entries in the same order. One header in the selection is enough to enable the group
            // commands; an empty selection disables them.
            entete = entete || rendu_->ListePages.Entrees[static_cast<size_t>(i)].Entete;
        }
        selGroupe->setEnabled(entete);
        deselGroupe->setEnabled(entete);
        // For a scrolling view Qt gives the position in viewport coordinates, so the viewport does
        // the conversion to the screen.
        PopupGestpage->popup(treeview1->viewport()->mapToGlobal(pos));
    });

    // Centre: the viewer, hidden until the first rendering is shown.
    Panel1 = new QWidget(this);
    // A theme colour of zero counts as not set, and CouleurA takes its place.
    fond(Panel1, ThemeCouleur.Couleur.Couleur ? ThemeCouleur.Couleur.Couleur : CouleurA);
    milieu->addWidget(Panel1, 1);
    auto* centre = new QVBoxLayout(Panel1);
    centre->setContentsMargins(0, 0, 0, 0);
    // The waiting text and the viewer share this layout; with the viewer hidden, the text has the
    // centre to itself.
    Label2 = new QLabel(QString::fromUtf8("Patientez S.V.P...."), Panel1);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet("color: white; font: bold 16px;");
    centre->addWidget(Label2);
    ScrollBox1 = new QScrollArea(Panel1);
    ScrollBox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    fond(ScrollBox1, CouleurA);
    fond(ScrollBox1->viewport(), CouleurA);
    ScrollBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse and wheel events over a scroll area arrive at its viewport, so the filter is installed
    // there and not on ScrollBox1.
    ScrollBox1->viewport()->installEventFilter(this);
    // Created without a parent because setWidget takes ownership of it.
    FilePreview1 = new FilePreview;
    ScrollBox1->setWidget(FilePreview1);
    centre->addWidget(ScrollBox1, 1);
    ScrollBox1->hide();

    POPM1 = new QMenu(this);
    POPM1->addAction(QString::fromUtf8("Zoom Arrière..."), this, [this] { ZoomArriere(); });
    POPM1->addAction(QString::fromUtf8(" Zoom Avant..."), this, [this] { ZoomAvant(); });
    POPM1->addAction(QString::fromUtf8("Affichage pleine page"), this, [this] { PleinePage(); });
    POPM1->addAction(QString::fromUtf8("Affichage suivant la largeur de la page"), this, [this] { PleineLargeur(); });
    Pleincran1 = POPM1->addAction(QString::fromUtf8("&Plein écran"), this, [this] { PleinEcran(); });
    POPM1->addSeparator();
    POPM1->addAction(QString::fromUtf8("Calculatrice"), this, [] { LanceProgramme("calc", {}, false); });
    POPM1->addSeparator();
    POPM1->addAction(QString::fromUtf8("Imprimer"), this, [this] { sortie(SortieApercu::Imprimer); });
    OuvrirWord = POPM1->addAction(QString::fromUtf8("Ouvrir avec Word"), this,
                                  [this] { sortie(SortieApercu::VisualiserWord); });
    OuvrirAcrobat = POPM1->addAction(QString::fromUtf8("Ouvrir avec Acrobat Reader"), this,
                                     [this] { sortie(SortieApercu::VisualiserPdf); });
    POPM1->addAction(QString::fromUtf8("Envoyer par mail"), this, [this] { sortie(SortieApercu::EnvoyerMail); });
    POPM1->addSeparator();
    POPM1->addAction(QString::fromUtf8("Quitter la visualisation"), this, [this] { done(Accepted); });
    POPM1->addAction(QString::fromUtf8("A propos ..."), this, [this] {
        // Lives on the stack: exec blocks until the box is closed, and the dialog is destroyed on
        // return.
        TAPROPOS apropos(this);
        apropos.exec();
    });
    connect(ScrollBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { POPM1->popup(ScrollBox1->mapToGlobal(pos)); });

    // Bottom: gauge and status.
    PAN_bas = new QWidget(this);
    auto* bas = new QHBoxLayout(PAN_bas);
    bas->setContentsMargins(4, 2, 4, 2);
    bar = new QProgressBar(PAN_bas);
    bar->setTextVisible(false);
    // Same width as the left panel, so the gauge lines up under it and the status text starts
    // about where the viewer does.
    bar->setFixedWidth(kLargeurGauche);
    lab_attente = new QLabel(PAN_bas);
    bas->addWidget(bar);
    bas->addWidget(lab_attente, 1);
    racine->addWidget(PAN_bas);

    // Belongs to the form but to no layout, so it needs placing by hand before it is shown. The
    // copies box and the full-screen label below are in the same position.
    track = new QSlider(Qt::Horizontal, this);
    track->setRange(50, 200);
    track->setSingleStep(10);
    track->setPageStep(10);
    track->hide();
    // sliderMoved fires when the user drags the handle, not on setValue, so code can set the
    // slider to the current zoom without triggering another zoom.
    connect(track, &QSlider::sliderMoved, this, [this](int valeur) { FilePreview1->setZoom(valeur); });

    Nombrecopie = new QSpinBox(this);
    Nombrecopie->setRange(1, 1000);
    Nombrecopie->setValue(1);
    Nombrecopie->setPrefix(QString::fromUtf8("Copies : "));
    Nombrecopie->hide();
    Nombrecopie->installEventFilter(this);
    // Connected after setValue(1), so the initial value does not pass through here. Each later
    // change of the number restarts the copy counter from zero.
    connect(Nombrecopie, &QSpinBox::valueChanged, this, [this] { CompteurCopies = 0; });
    // editingFinished comes on Enter or when the box loses focus, so the number is taken once
    // typing is over and not at each digit.
    connect(Nombrecopie, &QSpinBox::editingFinished, this, [this] { prendCopies(); });

    PanRetour = new QLabel(QString::fromUtf8("   Sortir du plein écran"), this);
    PanRetour->setStyleSheet("background: white; border: 1px solid gray; padding: 6px;");
    PanRetour->adjustSize();
    PanRetour->hide();
    // A QLabel has no clicked signal; the filter is how the form gets to see the mouse events on
    // it.
    PanRetour->installEventFilter(this);

    // Created without an interval and not started here; once started, each timeout calls tempo.
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { tempo(); });

    // Kept last, because the output buttons and menu entries must exist before their state can be
    // updated.
    metAJourSorties();
}

#include "print/TFORM_imp.h"

#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Numerotation.h"
#include "print/TAPROPOS.h"
#include "print/TChxCouleur.h"
#include "print/TEncartaButton.h"
#include "print/TFORM_imp_p.h"
#include "print/TFRM_numerotation.h"
#include "print/TMonHint.h"
#include "print/ThemeCouleur.h"
#include "print/Trtf_parseur.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "services/Fichiers.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <cmath>

bool RelancerApercu = false;

namespace {

// Reference and theme colours of the form (Windows colour values).
constexpr WindowsColor CouleurA = 7675981;
constexpr WindowsColor CouleurC = 14138308;
constexpr WindowsColor CouleurB = 7675981, CouleurD = 14138308;     // edition "IFC"
constexpr WindowsColor CouleurG = 10901013, couleurH = 16578795;    // "BRENMOOR"
constexpr WindowsColor CouleurI = 5272833, CouleurJ = 0xFFFFFF;     // "MAISONLESTRANGE"
constexpr WindowsColor CouleurE = 8404992, CouleurF = 13409147;     // other editions
constexpr WindowsColor OrangeCopies = 33023;

constexpr int kHautBarre = 65;
constexpr int kLargeurGauche = 217;
constexpr double kEcranDpi = 96;

TFORM_imp* forme = nullptr;
std::unique_ptr<SortiesApercu>& sorties()
{
    static std::unique_ptr<SortiesApercu> s;
    return s;
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

void fond(QWidget* w, WindowsColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, toQColor(c));
    p.setColor(QPalette::Base, toQColor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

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
        if (action_)
            action_();
    }
    void enterEvent(QEnterEvent*) override { souligne(true); }
    void leaveEvent(QEvent*) override { souligne(false); }

private:
    void souligne(bool on)
    {
        QFont f = font();
        f.setUnderline(on);
        setFont(f);
    }
    std::function<void()> action_;
};

} // namespace

void installeSortiesApercu(std::unique_ptr<SortiesApercu> s)
{
    sorties() = std::move(s);
}

SortiesApercu* sortiesApercu()
{
    return sorties().get();
}

TFORM_imp* FormeApercu()
{
    return forme;
}

void Visualiser(const ProcRemplissage& remplissage, const std::string& cleEtude)
{
    const std::string choix = ChoixCourant;
    OptionsNumerotation.CompteurPage = "0";
    InitVariables();
    if (!forme)
        forme = new TFORM_imp();
    forme->PrepareVisualisation();
    try {
        forme->Affiche(remplissage, cleEtude);
    } catch (...) {
        ChoixCourant = choix;
        throw;
    }
    ChoixCourant = choix;
}

// --- Viewer ------------------------------------------------------------------

FilePreview::FilePreview(QWidget* parent)
    : QWidget(parent)
{
}

void FilePreview::setDocument(const platform::page::RecordedDocument* document)
{
    document_ = document;
    page_ = 1;
    cache_ = QImage();
    cachePage_ = 0;
    resize(taillePage());
    update();
}

int FilePreview::pageCount() const
{
    return document_ ? static_cast<int>(document_->pages.size()) : 0;
}

void FilePreview::setPage(int page)
{
    if (page < 1 || page > pageCount() || page == page_)
        return;
    page_ = page;
    resize(taillePage());
    update();
}

void FilePreview::setZoom(double zoom)
{
    zoom_ = zoom;
    resize(taillePage());
    update();
}

double FilePreview::pxParMm() const
{
    return kEcranDpi / 25.4 * zoom_ / 100;
}

QSize FilePreview::taillePage() const
{
    double l = 210, h = 297;
    if (page_ >= 1 && page_ <= pageCount()) {
        l = document_->pages[page_ - 1].widthMm;
        h = document_->pages[page_ - 1].heightMm;
    }
    return QSize(static_cast<int>(std::lround(l * pxParMm())) + 20, static_cast<int>(std::lround(h * pxParMm())) + 20);
}

double FilePreview::zoomForWidth(int viewportWidth) const
{
    const double l = page_ <= pageCount() && page_ >= 1 ? document_->pages[page_ - 1].widthMm : 210;
    return std::max(1.0, (viewportWidth - 20) / (l * kEcranDpi / 25.4) * 100);
}

double FilePreview::zoomForPage(const QSize& viewport) const
{
    const double h = page_ <= pageCount() && page_ >= 1 ? document_->pages[page_ - 1].heightMm : 297;
    return std::min(zoomForWidth(viewport.width()), std::max(1.0, (viewport.height() - 20) / (h * kEcranDpi / 25.4) * 100));
}

void FilePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (page_ < 1 || page_ > pageCount())
        return;
    const double ratio = devicePixelRatioF();
    const double dpi = kEcranDpi * zoom_ / 100 * ratio;
    if (cachePage_ != page_ || cacheDpi_ != dpi || cache_.isNull()) {
        cache_ = platform::page::renderPage(*document_, page_ - 1, dpi);
        cache_.setDevicePixelRatio(ratio);
        cachePage_ = page_;
        cacheDpi_ = dpi;
        ++drawn_;
    }
    const QRect cadre(10, 10, width() - 20, height() - 20);
    p.fillRect(cadre.translated(3, 3), QColor(90, 90, 90));
    p.drawImage(cadre.topLeft(), cache_);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(cadre.adjusted(0, 0, -1, -1));
}

// --- Form ----------------------------------------------------------------------

TFORM_imp::TFORM_imp(QWidget* parent)
    : QDialog(parent)
    , rtf_(std::make_unique<Trtf_parseur>())
    , rendu_(std::make_unique<TRenduImpressions>(*rtf_, this))
    , FluxApercu(std::make_unique<platform::page::PageRecorder>())
{
    TMonHint::installForApplication();
    RepertoireInitial = QDir::currentPath();
    setWindowTitle(q("Visualisation - " + CodeLogiciel));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1180, 820);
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
    auto bouton = [this](const char* libelle, const char* bulle, std::function<void()> action) {
        auto* b = new TEncartaButton(PAN_haut, QString::fromUtf8(libelle));
        b->setCaption(QString::fromUtf8(libelle));
        b->setToolTip(QString::fromUtf8(bulle));
        b->resize(libelle[0] ? 95 : 40, 50);
        b->OnClick = [action](TEncartaButton*) { action(); };
        return b;
    };
    EncartaButton1 = bouton("Imprimer", "Imprimer", [this] { sortie(SortieApercu::Imprimer); });
    EncartaButton2 = bouton("Quitter", "Quitter la visualisation", [this] { done(Accepted); });
    EncartaButton3 = bouton("Exporter", "Exporter (Word ou PDF)", [this] { sortie(SortieApercu::Exporter); });
    EncartaButton4 = bouton("Options", "Options d'impression", [] {});
    EncartaButton5 = bouton("Enregistrer", "Enregistrer", [] {});
    EncartaButton6 = bouton("E-mail", "Envoyer par mail", [this] { sortie(SortieApercu::EnvoyerMail); });
    EncartaButton7 = bouton("Numérotation", "Numérotation des pages", [this] { ChangeNumerotation(); });
    EncartaButton1->resize(62, 50);
    EncartaButton3->resize(68, 50);
    EncartaButton4->resize(32, 50);
    EncartaButton5->resize(40, 50);
    EncartaButton6->resize(80, 50);
    EncartaButton4->setCaption(QString::fromUtf8("▾"));
    EncartaButton5->setCaption(QString::fromUtf8("▾"));
    EncartaButton1->installEventFilter(this);

    auto* menuImpression = new QMenu(this);
    menuImpression->addAction(QString::fromUtf8("Imprimer"), this, [this] { sortie(SortieApercu::Imprimer); });
    menuImpression->addAction(QString::fromUtf8("paramétres de l'imprimante ..."), this,
        [this] { sortie(SortieApercu::ParametresImprimante); });
    menuImpression->addAction(QString::fromUtf8("Nombre de copie ..."), this, [this] { nombreDeCopies(); });
    connect(menuImpression, &QMenu::aboutToShow, this, [this] { prendCopies(); });
    EncartaButton4->OnClick = [this, menuImpression](TEncartaButton* b) {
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
    for (const auto& [libelle, s] : enregistrements)
        menuEnregistrement->addAction(QString::fromUtf8(libelle), this, [this, s = s] { sortie(s); });
    EncartaButton5->OnClick = [menuEnregistrement](TEncartaButton* b) {
        menuEnregistrement->popup(b->mapToGlobal(QPoint(0, b->height())));
    };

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
    DisposeBoutonsEditeur(280);
    ImageMaisonLestrange->hide();

    auto* milieu = new QHBoxLayout;
    milieu->setSpacing(0);
    racine->addLayout(milieu, 1);

    // Left panel: options, last documents, page counter, page list.
    PAN_gauche = new QWidget(this);
    PAN_gauche->setFixedWidth(kLargeurGauche);
    fond(PAN_gauche, CouleurC);
    milieu->addWidget(PAN_gauche);
    auto* gauche = new QVBoxLayout(PAN_gauche);
    gauche->setContentsMargins(4, 4, 4, 4);
    gauche->setSpacing(3);

    PAN_gh = new QWidget(PAN_gauche);
    PAN_gh->setFixedHeight(33);
    fond(PAN_gh, CouleurC);
    // Children at fixed places: a closed panel shows its title line only.
    auto place = [](QLabel* l, int ligne) {
        l->setGeometry(4, ligne == 0 ? 8 : 12 + 26 * ligne, kLargeurGauche - 16, 20);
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
        {"CHANGER LE THEME DE COULEUR", [this] { ChangeTheme(); }},
        {"Numérotation des pages", [this] { ChangeNumerotation(); }},
    };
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
    treeview1->installEventFilter(this);
    fond(treeview1, CouleurC);
    gauche->addWidget(treeview1, 1);
    connect(treeview1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!synchro_)
            CocheEntree(treeview1->row(item), item->checkState() == Qt::Checked);
    });
    connect(treeview1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { clicEntree(item); });
    connect(treeview1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int i = treeview1->row(item);
        if (i > 0) {
            rendu_->ListePages.Bascule(static_cast<size_t>(i));
            synchroniseCoches();
        }
    });

    PopupGestpage = new QMenu(this);
    QAction* selGroupe = PopupGestpage->addAction(QString::fromUtf8("Sélectionner groupe"));
    QAction* deselGroupe = PopupGestpage->addAction(QString::fromUtf8("Désélectionner le groupe"));
    PopupGestpage->addSeparator();
    QAction* tout = PopupGestpage->addAction(QString::fromUtf8("Tout sélectionner"));
    QAction* rien = PopupGestpage->addAction(QString::fromUtf8("Tout déselectionner"));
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
    connect(treeview1, &QWidget::customContextMenuRequested, this, [=, this](const QPoint& pos) {
        bool entete = false;
        for (QListWidgetItem* item : treeview1->selectedItems()) {
            const int i = treeview1->row(item);
            entete = entete || rendu_->ListePages.Entrees[static_cast<size_t>(i)].Entete;
        }
        selGroupe->setEnabled(entete);
        deselGroupe->setEnabled(entete);
        PopupGestpage->popup(treeview1->viewport()->mapToGlobal(pos));
    });

    // Centre: the viewer, hidden until the first rendering is shown.
    Panel1 = new QWidget(this);
    fond(Panel1, ThemeCouleur.Couleur.Couleur ? ThemeCouleur.Couleur.Couleur : CouleurA);
    milieu->addWidget(Panel1, 1);
    auto* centre = new QVBoxLayout(Panel1);
    centre->setContentsMargins(0, 0, 0, 0);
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
    ScrollBox1->viewport()->installEventFilter(this);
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
    bar->setFixedWidth(kLargeurGauche);
    lab_attente = new QLabel(PAN_bas);
    bas->addWidget(bar);
    bas->addWidget(lab_attente, 1);
    racine->addWidget(PAN_bas);

    track = new QSlider(Qt::Horizontal, this);
    track->setRange(50, 200);
    track->setSingleStep(10);
    track->setPageStep(10);
    track->hide();
    connect(track, &QSlider::sliderMoved, this, [this](int valeur) { FilePreview1->setZoom(valeur); });

    Nombrecopie = new QSpinBox(this);
    Nombrecopie->setRange(1, 1000);
    Nombrecopie->setValue(1);
    Nombrecopie->setPrefix(QString::fromUtf8("Copies : "));
    Nombrecopie->hide();
    Nombrecopie->installEventFilter(this);
    connect(Nombrecopie, &QSpinBox::valueChanged, this, [this] { CompteurCopies = 0; });
    connect(Nombrecopie, &QSpinBox::editingFinished, this, [this] { prendCopies(); });

    PanRetour = new QLabel(QString::fromUtf8("   Sortir du plein écran"), this);
    PanRetour->setStyleSheet("background: white; border: 1px solid gray; padding: 6px;");
    PanRetour->adjustSize();
    PanRetour->hide();
    PanRetour->installEventFilter(this);

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { tempo(); });

    metAJourSorties();
}

TFORM_imp::~TFORM_imp()
{
    if (forme == this)
        forme = nullptr;
}

const platform::page::RecordedDocument& TFORM_imp::Apercu() const
{
    return FluxApercu->document();
}

void TFORM_imp::PrepareVisualisation()
{
    rendu_->ListePages.Vide();
    rendu_->ListeSelections.clear();
    synchro_ = true;
    treeview1->clear();
    synchro_ = false;
    ScrollBox1->hide();
    Label2->show();
}

void TFORM_imp::Affiche(const ProcRemplissage& remplissage, const std::string& cleEtude)
{
    Remplissage = remplissage;
    CleEtude = cleEtude;
    InitProgression(100);
    bar->setValue(0);
    echec_ = nullptr;
    ouvert_ = true;
    if (activeScript()) {
        // Headless: the steps come from the script, no modal loop.
        show();
        try {
            FormShow();
            etapesScript();
        } catch (...) {
            done(Rejected);
            throw;
        }
        if (ouvert_)
            done(Accepted);
    } else {
        QTimer::singleShot(0, this, [this] {
            try {
                FormShow();
            } catch (...) {
                echec_ = std::current_exception();
                done(Rejected);
            }
        });
        exec();
    }
    if (echec_) {
        auto e = echec_;
        echec_ = nullptr;
        std::rethrow_exception(e);
    }
}

void TFORM_imp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    qApp->installEventFilter(this);
}

void TFORM_imp::done(int r)
{
    if (ouvert_) {
        ouvert_ = false;
        qApp->removeEventFilter(this);
        Timer1->stop();
        FormClose();
    }
    QDialog::done(r);
}

void TFORM_imp::FormShow()
{
    if (!activeScript()) {
        raise();
        activateWindow();
    }
    CodeMonnaie = "E";
    dispositionEdition();
    AvantAffichage();
    if (SortiesApercu* s = sortiesApercu())
        s->ChargeDerniersDocuments(*this);
    if (Remplissage)
        Remplissage(CleEtude);
    TrieVariables();
    rendu_->ConstruitListePages(*FluxApercu);
    remplitListe();

    InitProgression(100);
    bar->setValue(0);
    Label2->hide();
    ScrollBox1->show();
    FilePreview1->setDocument(&FluxApercu->document());
    PleineLargeur();
    AfficheNbPages();

    for (QLabel* fixe : {ImageMaisonLestrange, ImageBrenmoor})
        fixe->move(std::max(0, PAN_haut->width() - fixe->width() - 10), fixe->y());
    ImageEnt->move(1, ImageEnt->y());
    ImageIFC->move(1, ImageIFC->y());
    Timer1->start(50);
}

void TFORM_imp::FormClose()
{
    LibereVariables();
    QDir::setCurrent(RepertoireInitial);
}

void TFORM_imp::etapesScript()
{
    ScriptedRuntime* script = activeScript();
    const std::string quoi = "l'aperçu avant impression (« Visualisation »)";
    while (auto etape = script->nextPreview(quoi)) {
        if (etape->action == "close")
            return;
        if (etape->action == "untick") {
            const int i = rendu_->ListePages.IndexPageNumero(etape->page);
            if (i < 0)
                script->mismatch(etape->line, "l'aperçu n'a pas de page " + std::to_string(etape->page) + " ("
                        + std::to_string(rendu_->ListePages.NombrePages()) + " page(s))");
            CocheEntree(i, false);
            continue;
        }
        SortiesApercu* s = sortiesApercu();
        if (!s)
            script->mismatch(etape->line, "les sorties de l'aperçu (impression, PDF, Word, e-mail) ne sont pas "
                                          "encore disponibles");
        const SortieApercu choix = etape->action == "pdf" ? (etape->path.empty() ? SortieApercu::VisualiserPdf
                                                                                  : SortieApercu::EnregistrerPdf)
            : etape->action == "word" ? (etape->path.empty() ? SortieApercu::VisualiserWord
                                                             : SortieApercu::EnregistrerWord)
            : etape->action == "mail" ? SortieApercu::EnvoyerMail
                                      : SortieApercu::Imprimer;
        s->Execute(*this, choix, etape->path);
    }
}

void TFORM_imp::RendPourSortie(platform::page::PageRecorder& canevas)
{
    AvantEnregistrement();
    rendu_->RenduSortie(canevas);
}

void TFORM_imp::NouveauRtf()
{
    rtf_ = std::make_unique<Trtf_parseur>();
    rendu_->ChangeRtf(*rtf_);
}

void TFORM_imp::ConstruitSelection(int mode)
{
    if (mode == 1)
        setFocus();
    rendu_->ConstruitSelection(mode);
}

void TFORM_imp::Progression(int pas, const std::string& texte)
{
    if (pas == 0)
        bar->setValue(0);
    bar->setValue(std::min(bar->value() + pas, bar->maximum()));
    if (!texte.empty())
        lab_attente->setText(q(texte));
    if (isVisible())
        repaint();
}

void TFORM_imp::InitProgression(int maximum)
{
    if (maximum >= 0)
        bar->setMaximum(maximum);
    bar->setValue(0);
}

void TFORM_imp::AfficheNbPages()
{
    LabNbPage->setText(q(rendu_->ListePages.LibelleNbPages()));
}

// --- Page list -------------------------------------------------------------------

void TFORM_imp::remplitListe()
{
    synchro_ = true;
    treeview1->clear();
    const QColor fondListe = treeview1->palette().color(QPalette::Base);
    for (const EntreePage& e : rendu_->ListePages.Entrees) {
        auto* item = new QListWidgetItem(q(e.Texte));
        QFont f = treeview1->font();
        item->setToolTip(q(e.Texte));
        if (e.Entete || !e.Disponible) {
            f.setBold(e.Entete);
            f.setItalic(!e.Disponible);
            f.setPixelSize(14);
            item->setSizeHint(QSize(0, 20));
            item->setBackground(fondListe);
        } else {
            f.setPixelSize(10);
            item->setSizeHint(QSize(0, 15));
        }
        item->setFont(f);
        if (e.Disponible) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(e.Coche ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setForeground(QColor(150, 40, 40));
        }
        treeview1->addItem(item);
    }
    synchro_ = false;
}

void TFORM_imp::synchroniseCoches()
{
    synchro_ = true;
    const auto& entrees = rendu_->ListePages.Entrees;
    for (int i = 0; i < treeview1->count() && i < static_cast<int>(entrees.size()); ++i)
        if (entrees[static_cast<size_t>(i)].Disponible)
            treeview1->item(i)->setCheckState(entrees[static_cast<size_t>(i)].Coche ? Qt::Checked : Qt::Unchecked);
    synchro_ = false;
    AfficheNbPages();
}

void TFORM_imp::CocheEntree(int index, bool etat)
{
    if (index < 0)
        return;
    rendu_->ListePages.Coche(static_cast<size_t>(index), etat);
    synchroniseCoches();
}

void TFORM_imp::clicEntree(QListWidgetItem* item)
{
    const int i = treeview1->row(item);
    if (i <= 0)
        return;
    AffichePage(rendu_->ListePages.PageAffichee(static_cast<size_t>(i)));
}

void TFORM_imp::entreePrecedente()
{
    const int courant = treeview1->currentRow();
    if (courant <= 0)
        return;
    const auto& liste = rendu_->ListePages;
    const size_t dessus = static_cast<size_t>(courant - 1);
    AffichePage(liste.Entrees[dessus].Entete ? liste.PageAffichee(static_cast<size_t>(courant))
                                             : liste.PageAffichee(dessus));
    treeview1->setCurrentRow(courant - 1);
}

void TFORM_imp::entreeSuivante()
{
    const int courant = std::max(0, treeview1->currentRow());
    if (courant + 1 >= treeview1->count())
        return;
    AffichePage(rendu_->ListePages.PageAffichee(static_cast<size_t>(courant + 1)));
    treeview1->setCurrentRow(courant + 1);
}

// --- Viewer ----------------------------------------------------------------------

int TFORM_imp::PageCourante() const
{
    return FilePreview1->page();
}

void TFORM_imp::AffichePage(int page)
{
    if (page < 1)
        return;
    FilePreview1->setPage(page);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

int TFORM_imp::Zoom() const
{
    return static_cast<int>(std::lround(FilePreview1->zoom()));
}

void TFORM_imp::ZoomArriere()
{
    if (FilePreview1->zoom() > 50) {
        FilePreview1->setZoom(FilePreview1->zoom() - 10);
        QSignalBlocker b(track);
        track->setValue(track->value() - 10);
    }
}

void TFORM_imp::ZoomAvant()
{
    if (FilePreview1->zoom() < 200) {
        FilePreview1->setZoom(FilePreview1->zoom() + 10);
        QSignalBlocker b(track);
        track->setValue(track->value() + 10);
    }
}

void TFORM_imp::PleinePage()
{
    FilePreview1->setZoom(FilePreview1->zoomForPage(ScrollBox1->viewport()->size()));
    QSignalBlocker b(track);
    track->setValue(Zoom());
}

void TFORM_imp::PleineLargeur()
{
    const int barre = ScrollBox1->verticalScrollBar()->sizeHint().width();
    FilePreview1->setZoom(FilePreview1->zoomForWidth(ScrollBox1->width() - barre));
    QSignalBlocker b(track);
    track->setValue(Zoom());
}

bool TFORM_imp::EnPleinEcran() const
{
    return !PanRetour->isHidden();
}

void TFORM_imp::PleinEcran()
{
    if (!EnPleinEcran()) {
        PAN_haut->setFixedHeight(1);
        PAN_gauche->setFixedWidth(1);
        Pleincran1->setText(QString::fromUtf8("&Retour écran mode normal"));
        PanRetour->move(width() - PanRetour->width() - 30, 0);
        PanRetour->show();
        PanRetour->raise();
    } else {
        PAN_haut->setFixedHeight(kHautBarre);
        PAN_gauche->setFixedWidth(kLargeurGauche);
        Pleincran1->setText(QString::fromUtf8("&Plein écran"));
        PanRetour->hide();
    }
    layout()->activate();
    PleineLargeur();
}

void TFORM_imp::ouvrePanneau(QWidget* panneau, int ferme, int ouvert)
{
    if (panneau->property("enMouvement").toBool())
        return;
    panneau->setProperty("enMouvement", true);
    const int cible = panneau->height() > ferme ? ferme : ouvert;
    auto* pas = new QTimer(panneau);
    connect(pas, &QTimer::timeout, panneau, [panneau, cible, pas] {
        const int h = panneau->height();
        if (h == cible) {
            panneau->setProperty("enMouvement", false);
            pas->deleteLater();
            pas->stop();
            return;
        }
        panneau->setFixedHeight(h + (cible > h ? 1 : -1));
    });
    pas->start(1);
}

// --- Theme, numbering ---------------------------------------------------------------

void TFORM_imp::AppliqueTheme(WindowsColor principale, WindowsColor claire)
{
    for (QWidget* w : {PAN_haut, static_cast<QWidget*>(ScrollBox1), ScrollBox1->viewport()})
        fond(w, principale);
    for (QWidget* w : {PAN_gauche, PAN_gh, PAN_gh2, static_cast<QWidget*>(treeview1)})
        fond(w, claire);
    for (TEncartaButton* b :
        {EncartaButton1, EncartaButton2, EncartaButton3, EncartaButton4, EncartaButton5, EncartaButton6, EncartaButton7}) {
        b->setColor(principale);
        b->setColorOver(claire);
        b->setColorDown(claire);
        b->setFontColor(0xFFFFFF);
    }
    (CodeLogiciel == "IFC" ? ImageEnt : ImageIFC)->hide();
}

void TFORM_imp::DisposeBoutonsReduits(int x)
{
    EncartaButton2->move(x, 8);
    EncartaButton1->move(x + 102, 8);
    EncartaButton4->move(x + 166, 8);
    EncartaButton7->move(x + 210, 8);
    EncartaButton3->move(x + 201, 100);
    EncartaButton5->move(x + 272, 100);
    EncartaButton6->move(x + 315, 100);
    for (TEncartaButton* b : {EncartaButton3, EncartaButton5, EncartaButton6})
        b->setEnabled(false);
    OuvrirWord->setEnabled(false);
    OuvrirAcrobat->setEnabled(false);
    ImageBrenmoor->show();
}

void TFORM_imp::DisposeBoutonsEditeur(int x)
{
    EncartaButton2->move(x, 8);
    EncartaButton1->move(x + 102, 8);
    EncartaButton4->move(x + 166, 8);
    EncartaButton3->move(x + 201, 8);
    EncartaButton5->move(x + 272, 8);
    EncartaButton6->move(x + 315, 8);
    EncartaButton7->move(x + 400, 8);
    ImageMaisonLestrange->show();
}

void TFORM_imp::dispositionEdition()
{
    const bool ifc = CodeLogiciel == "IFC";
    if (ifc && CodeDistributeur != "BRENMOOR") {
        AppliqueTheme(CouleurB, CouleurD);
        ImageIFC->show();
    }
    if (ifc && CodeDistributeur == "BRENMOOR") {
        DisposeBoutonsReduits(280);
        AppliqueTheme(CouleurG, couleurH);
        ImageIFC->hide();
    }
    if (!ifc) {
        AppliqueTheme(CouleurE, CouleurF);
        ImageEnt->hide();
    }
    if (ifc && CodeDistributeur == "MAISONLESTRANGE") {
        DisposeBoutonsEditeur(280);
        AppliqueTheme(CouleurI, CouleurJ);
        ImageEnt->hide();
        ImageIFC->hide();
        ImageMaisonLestrange->show();
    }
    metAJourSorties();
}

void TFORM_imp::metAJourSorties()
{
    const bool sorties = sortiesApercu() != nullptr;
    for (TEncartaButton* b : {EncartaButton1, EncartaButton3, EncartaButton5, EncartaButton6})
        if (!sorties)
            b->setEnabled(false);
    if (sorties && EncartaButton3->y() < kHautBarre) {
        for (TEncartaButton* b : {EncartaButton3, EncartaButton5, EncartaButton6})
            b->setEnabled(true);
        EncartaButton1->setEnabled(true);
    }
}

void TFORM_imp::sortie(SortieApercu s, const std::filesystem::path& chemin)
{
    SortiesApercu* o = sortiesApercu();
    if (!o)
        return;
    try {
        o->Execute(*this, s, chemin);
    } catch (...) {
        echec_ = std::current_exception();
        done(Rejected);
    }
}

void TFORM_imp::DemandeApplication()
{
    if (BoiteMessage("Confirmation", "Voulez-vous appliquer les changements", BoutonsOuiNon) == 1) {
        RelancerApercu = true;
        done(Accepted);
    }
}

void TFORM_imp::ChangeTheme()
{
    runColorThemeDialog(this);
    fond(Panel1, ThemeCouleur.Couleur.Couleur);
    DemandeApplication();
}

void TFORM_imp::ChangeNumerotation()
{
    TFRM_numerotation dialogue(this);
    dialogue.Execute();
    DemandeApplication();
}

// --- Copies and timer --------------------------------------------------------------------

void TFORM_imp::nombreDeCopies()
{
    Nombrecopie->setValue(copies_);
    Nombrecopie->move(EncartaButton1->x(), PAN_haut->height() + 2);
    Nombrecopie->show();
    Nombrecopie->raise();
    Nombrecopie->setFocus();
    clignotements_ = 10;
    auto* clignote = new QTimer(this);
    connect(clignote, &QTimer::timeout, this, [this, clignote] {
        if (clignotements_-- <= 0) {
            Nombrecopie->setStyleSheet({});
            clignote->deleteLater();
            clignote->stop();
            return;
        }
        const WindowsColor c = clignotements_ % 2 ? OrangeCopies : CouleurC;
        Nombrecopie->setStyleSheet(QString("background: %1;").arg(toQColor(c).name()));
    });
    clignote->start(50);
    CompteurCopies = -10;
    Timer1->start(1000);
}

void TFORM_imp::prendCopies()
{
    if (Nombrecopie->isHidden())
        return;
    Nombrecopie->hide();
    setNombreCopies(Nombrecopie->value());
}

void TFORM_imp::tempo()
{
    QLabel* logo = CodeLogiciel == "IFC" ? ImageIFC : ImageEnt;
    const int bord = PAN_haut->width() - logo->width();
    if (logo->x() >= bord) {
        if (!Nombrecopie->isHidden() && ++CompteurCopies < 3)
            return;
        prendCopies();
        Timer1->stop();
        return;
    }
    const int x = std::max(1, logo->x() * 2);
    if (x > bord) {
        logo->move(bord, logo->y());
        Timer1->setInterval(1000);
        if (Nombrecopie->isHidden())
            Timer1->stop();
        return;
    }
    logo->move(x, logo->y());
}

// --- Keys and mouse -----------------------------------------------------------------------

bool TFORM_imp::touche(QKeyEvent* e)
{
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const bool pave = e->modifiers() & Qt::KeypadModifier;
    const int k = e->key();
    if (mods == Qt::ControlModifier) {
        switch (k) {
        case Qt::Key_W:
            if (EncartaButton3->isEnabled())
                sortie(SortieApercu::Exporter);
            return true;
        case Qt::Key_R:
            if (EncartaButton3->isEnabled())
                sortie(SortieApercu::VisualiserPdf);
            return true;
        case Qt::Key_N:
            if (EncartaButton7->isEnabled())
                ChangeNumerotation();
            return true;
        case Qt::Key_M:
            sortie(SortieApercu::EnvoyerMail);
            return true;
        case Qt::Key_P:
            sortie(SortieApercu::Imprimer);
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::AltModifier && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        PleinEcran();
        return true;
    }
    if (k == Qt::Key_Escape) {
        if (EnPleinEcran())
            PleinEcran();
        return true;
    }
    if (pave) {
        switch (k) {
        case Qt::Key_Plus: ZoomAvant(); return true;
        case Qt::Key_Minus: ZoomArriere(); return true;
        case Qt::Key_Asterisk: PleinePage(); return true;
        case Qt::Key_Slash: PleineLargeur(); return true;
        default: break;
        }
        if (k >= Qt::Key_1 && k <= Qt::Key_9 && Nombrecopie->isHidden()) {
            const int i = rendu_->ListePages.IndexPageNumero(k - Qt::Key_0);
            if (i >= 0) {
                treeview1->setCurrentRow(i);
                AffichePage(rendu_->ListePages.PageAffichee(static_cast<size_t>(i)));
            }
            return true;
        }
    }
    if (mods == 0 && !pave && Nombrecopie->isHidden()) {
        if (k == Qt::Key_D) {
            ouvrePanneau(PAN_gh2, 33, 185);
            return true;
        }
        if (k == Qt::Key_V) {
            ouvrePanneau(PAN_gh, 33, 225);
            return true;
        }
    }
    return false;
}

bool TFORM_imp::eventFilter(QObject* objet, QEvent* e)
{
    if (!Timer1) // still being built
        return QDialog::eventFilter(objet, e);
    // Keys go to the form while it runs and no dialog of its own is on top.
    QWidget* modale = QApplication::activeModalWidget();
    if (e->type() == QEvent::KeyPress && ouvert_ && (modale == this || modale == nullptr)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (objet == treeview1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && k->modifiers() == Qt::NoModifier) {
            const int i = treeview1->currentRow();
            if (i > 0) {
                rendu_->ListePages.Bascule(static_cast<size_t>(i));
                synchroniseCoches();
            }
            return true;
        }
        if (objet == Nombrecopie)
            CompteurCopies = 0;
        if (objet == Nombrecopie && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            prendCopies();
            return true;
        }
        // Every key of the application reaches the form once, through its window.
        if (objet->isWidgetType() && static_cast<QWidget*>(objet)->window() == this && objet != Nombrecopie
            && touche(k))
            return true;
    }
    if (objet == ScrollBox1->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        QScrollBar* barre = ScrollBox1->verticalScrollBar();
        barre->setValue(barre->value() - 25 * w->angleDelta().y() / 120);
        return true;
    }
    if (objet == Nombrecopie && (e->type() == QEvent::FocusOut)) {
        prendCopies();
    }
    if (objet == Nombrecopie && e->type() == QEvent::Enter)
        CompteurCopies = 0;
    if (objet == EncartaButton1 && e->type() == QEvent::Enter) {
        const QPrinterInfo imprimante = QPrinterInfo::defaultPrinter();
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            EncartaButton1->setToolTip(QString::fromUtf8("Imprimer sur ") + imprimante.printerName()
                + QString::fromUtf8("\nNombre de copie : ") + QString::number(copies_));
    }
    if (objet == PanRetour) {
        static QPoint prise;
        static bool deplace = false;
        // Only the mouse events are QMouseEvent: cast once the type is known.
        auto* m = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove
                ? static_cast<QMouseEvent*>(e)
                : nullptr;
        if (e->type() == QEvent::MouseButtonPress) {
            prise = m->position().toPoint();
            deplace = false;
            return true;
        }
        if (e->type() == QEvent::MouseMove && (m->buttons() & Qt::LeftButton)) {
            QPoint p = PanRetour->mapToParent(m->position().toPoint() - prise);
            if (p.y() >= 0 && p.y() <= 5)
                p.setY(0);
            PanRetour->move(p);
            deplace = true;
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            if (!deplace)
                PleinEcran();
            return true;
        }
    }
    return QDialog::eventFilter(objet, e);
}

/*
 * Runs the print preview from the filling of the pages to the closing of the form. Visualiser
 * prepares the single form and calls Affiche, which keeps the fill procedure and hands the form to
 * its driver; Remplit runs that procedure, builds the page list and gives the pages to the viewer.
 * treeview1 mirrors rendu_->ListePages row for row, so a row number is also an entry index. A
 * failing output goes to Echoue, which closes the form, and Affiche throws the failure again.
 * eventFilter watches the application's events while the form is open and feeds the shortcuts,
 * copies box and full-screen panel.
 */
#include "print/TFORM_imp.h"

#include "platform/page/PageCanvas.h"
#include "platform/process/FichierTemporaire.h"
#include "print/Numerotation.h"
#include "print/PiloteApercu.h"
#include "print/TChxCouleur.h"
#include "print/TEncartaButton.h"
#include "print/TFORM_imp_p.h"
#include "print/TFRM_numerotation.h"
#include "print/ThemeCouleur.h"
#include "print/Trtf_parseur.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "services/Fichiers.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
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
#include <cmath>

using namespace formeapercu;

// Raised when the person agrees to apply a new theme or numbering; this code does not lower it
// again.
bool RelancerApercu = false;

namespace {

// The one form, made at the first Visualiser and used again by the next ones; the destructor
// clears the pointer.
TFORM_imp* forme = nullptr;

std::unique_ptr<SortiesApercu>& sorties()
{
    static std::unique_ptr<SortiesApercu> s;
    return s;
}

} // namespace

void installeSortiesApercu(std::unique_ptr<SortiesApercu> s)
{
    // The previous outputs are destroyed here; a null pointer takes them away, and metAJourSorties
    // then disables the output buttons when it next runs.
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
    // Filling the pages may change ChoixCourant, so its value is put back on each way out, the
    // rethrow included.
    const std::string choix = ChoixCourant;
    OptionsNumerotation.CompteurPage = "0";
    InitVariables();
    if (!forme)
        forme = new TFORM_imp();
    forme->PrepareVisualisation();
    try {
        forme->Affiche(remplissage, cleEtude);
    } catch (const platform::EchecFichierTemporaire& e) {
        // The temporary folder is full: the print stops, the person is told.
        ChoixCourant = choix;
        BoiteMessage("Erreur", std::string("L'impression est arrêtée : ") + e.what() + ".", BoutonsOk);
        return;
    } catch (const ImpressionArretee& e) {
        ChoixCourant = choix;
        BoiteMessage("Erreur", e.what(), BoutonsOk);
        return;
    } catch (...) {
        ChoixCourant = choix;
        throw;
    }
    ChoixCourant = choix;
}

// --- Form ----------------------------------------------------------------------

TFORM_imp::~TFORM_imp()
{
    if (forme == this)
        forme = nullptr;
}

const platform::page::PageSource& TFORM_imp::Apercu() const
{
    return FluxApercu->pages();
}

void TFORM_imp::PrepareVisualisation()
{
    rendu_->ListePages.Vide();
    rendu_->ListeSelections.clear();
    synchro_ = true;
    treeview1->clear();
    synchro_ = false;
    // The pages shown go with the next rendering.
    FilePreview1->setDocument(nullptr);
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
    // done() tests this flag, so the closing work is done once for each opening.
    ouvert_ = true;
    piloteApercu().Conduit(*this);
    if (echec_) {
        auto e = echec_;
        echec_ = nullptr;
        std::rethrow_exception(e);
    }
}

void TFORM_imp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Installing the same filter again only moves it, so several shows still need the single
    // removal in done().
    qApp->installEventFilter(this);
}

void TFORM_imp::done(int r)
{
    if (ouvert_) {
        // Lowered first: a second done() for the same opening then goes straight to QDialog.
        ouvert_ = false;
        qApp->removeEventFilter(this);
        Timer1->stop();
        FormClose();
    }
    QDialog::done(r);
}

// Qt does not support exceptions crossing its event loop, so the failure is stored and the form
// closed; Affiche throws it once the driver has returned.
void TFORM_imp::Echoue(std::exception_ptr echec)
{
    echec_ = std::move(echec);
    done(Rejected);
}

// The order matters: the layout and theme come first, Remplissage produces the content,
// ConstruitListePages turns it into pages, and remplitListe and the viewer read these. The scroll
// box is shown before PleineLargeur measures it.
void TFORM_imp::Remplit()
{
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
    FilePreview1->setDocument(&FluxApercu->pages());
    PleineLargeur();
    AfficheNbPages();

    for (QLabel* fixe : {ImageMaisonLestrange, ImageBrenmoor}) {
        // At the bar's right end, or left of the buttons where they leave it
        // no room.
        const int droite = std::max(0, PAN_haut->width() - fixe->width() - 10);
        // With a bar of 1000 pixels and a logo of 120, droite is 870; a button in that place sends
        // the logo to x 10.
        fixe->move(SurUnBouton(QRect(droite, fixe->y(), fixe->width(), fixe->height())) ? 10 : droite, fixe->y());
    }
    ImageEnt->move(1, ImageEnt->y());
    ImageIFC->move(1, ImageIFC->y());
    Timer1->start(50);
}

void TFORM_imp::FormClose()
{
    LibereVariables();
    // The current directory belongs to the whole process, so it is put back for the code that runs
    // after the preview.
    QDir::setCurrent(RepertoireInitial);
}

void TFORM_imp::RendPourSortie(platform::page::PageRecorder& canevas)
{
    AvantEnregistrement();
    rendu_->RenduSortie(canevas);
}

void TFORM_imp::NouveauRtf()
{
    // This destroys the former parser, so rendu_ is given the new one straight away.
    rtf_ = std::make_unique<Trtf_parseur>();
    rendu_->ChangeRtf(*rtf_);
}

void TFORM_imp::ConstruitSelection(int mode)
{
    // Taking the focus ends an entry in the copies box: its FocusOut reaches eventFilter, which
    // calls prendCopies before the selection is built.
    if (mode == 1)
        setFocus();
    rendu_->ConstruitSelection(mode);
}

void TFORM_imp::Progression(int pas, const std::string& texte)
{
    if (pas == 0)
        bar->setValue(0);
    // QProgressBar ignores a value above its maximum, so the sum is capped: 95 plus 10 over 100
    // gives a full bar instead of one stuck at 95.
    bar->setValue(std::min(bar->value() + pas, bar->maximum()));
    if (!texte.empty())
        lab_attente->setText(q(texte));
    // Work in progress keeps the event loop from running, hence the immediate repaint.
    if (isVisible())
        repaint();
}

void TFORM_imp::InitProgression(int maximum)
{
    // A negative maximum keeps the present one and just restarts the bar.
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
    // synchro_ is true while code, not the person, changes the list and its ticks.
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
    // The whole list is read again afterwards, so ticks that Coche changes on other entries show
    // as well.
    rendu_->ListePages.Coche(static_cast<size_t>(index), etat);
    synchroniseCoches();
}

void TFORM_imp::clicEntree(QListWidgetItem* item)
{
    const int i = treeview1->row(item);
    // row() gives -1 for an item the list does not hold; row 0 opens no page either.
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
    // From row 3 with a heading at row 2, the page of row 3 is the one shown and the selection
    // goes to the heading; otherwise the page of the row above is shown.
    AffichePage(liste.Entrees[dessus].Entete ? liste.PageAffichee(static_cast<size_t>(courant))
                                             : liste.PageAffichee(dessus));
    treeview1->setCurrentRow(courant - 1);
}

void TFORM_imp::entreeSuivante()
{
    // Without a current row Qt gives -1, counted here as row 0, so the first step goes to row 1.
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
    // The limit is tested before the step: a fitted zoom of 55 still goes down to 45. The slider
    // follows with its signals blocked, so its move does not come back as a new zoom request.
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
    // The scroll bar's width is taken off whether or not it shows, so that its appearance does not
    // cover part of the page.
    const int barre = ScrollBox1->verticalScrollBar()->sizeHint().width();
    FilePreview1->setZoom(FilePreview1->zoomForWidth(ScrollBox1->width() - barre));
    QSignalBlocker b(track);
    track->setValue(Zoom());
}

bool TFORM_imp::EnPleinEcran() const
{
    // isHidden() tells whether the panel itself was hidden by code, so the answer is right even
    // when the form is not on screen.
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
    // The layout is applied now; otherwise PleineLargeur would measure the scroll box at its size
    // before the change.
    layout()->activate();
    PleineLargeur();
}

void TFORM_imp::ouvrePanneau(QWidget* panneau, int ferme, int ouvert)
{
    // The property is kept per panel: a second request during the movement is dropped, while the
    // other panel may move.
    if (panneau->property("enMouvement").toBool())
        return;
    panneau->setProperty("enMouvement", true);
    // A panel at 33 with bounds 33 and 185 opens to 185 in 152 steps of one pixel; one taller than
    // 33 closes.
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
    // The y of 100 also serves metAJourSorties, which compares it with kHautBarre before it
    // enables these buttons.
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
    // For MAISONLESTRANGE this block and the last one both run, so the last must stay last for its
    // colours to win. metAJourSorties comes after them, because it reads a button's position.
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
        Echoue(std::current_exception());
    }
}

void TFORM_imp::DemandeApplication()
{
    if (BoiteMessage("Confirmation", "Voulez-vous appliquer les changements ?", BoutonsOuiNon) == 1) {
        // The flag is set before done(), which lets the driver end and Affiche return.
        RelancerApercu = true;
        done(Accepted);
    }
}

void TFORM_imp::ChangeTheme()
{
    const bool change = runColorThemeDialog(this);
    // Painted in both cases: after a cancel, ThemeCouleur holds the former colours again.
    fond(Panel1, ThemeCouleur.Couleur.Couleur);
    if (change)
        DemandeApplication();
}

void TFORM_imp::ChangeNumerotation()
{
    TFRM_numerotation dialogue(this);
    dialogue.Execute();
    if (dialogue.Modifie())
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
    // Ten ticks of 50 ms alternate the two colours, beginning with OrangeCopies as 9 is odd; the
    // eleventh removes the style and the timer.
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
    // tempo adds 1 a second and takes the copies at 3, so an untouched box closes after about 13
    // seconds once the logo has arrived; a key or the mouse entering it puts the count at 0 and
    // leaves about 3.
    CompteurCopies = -10;
    Timer1->start(1000);
}

void TFORM_imp::prendCopies()
{
    if (Nombrecopie->isHidden())
        return;
    // Hidden before the value is stored: losing the focus can call this method again through
    // eventFilter, and the test above ends that second call.
    Nombrecopie->hide();
    setNombreCopies(Nombrecopie->value());
}

bool TFORM_imp::SurUnBouton(const QRect& zone) const
{
    // isVisibleTo() also counts a button that is off screen merely because its form is; zone is in
    // the bar's coordinates.
    for (const TEncartaButton* b :
         {EncartaButton1, EncartaButton2, EncartaButton3, EncartaButton4, EncartaButton5, EncartaButton6, EncartaButton7})
        if (b->isVisibleTo(PAN_haut) && b->geometry().intersects(zone))
            return true;
    return false;
}

void TFORM_imp::tempo()
{
    QLabel* logo = CodeLogiciel == "IFC" ? ImageIFC : ImageEnt;
    const auto zone = [&](int x) { return QRect(x, logo->y(), logo->width(), logo->height()); };
    // The logo slides from the bar's left end to its right end, passing over
    // no button: it jumps past them. A bar with no room right of its buttons
    // (a small screen) keeps the logo at its left end.
    int droiteBoutons = 0;
    for (const TEncartaButton* b :
         {EncartaButton1, EncartaButton2, EncartaButton3, EncartaButton4, EncartaButton5, EncartaButton6, EncartaButton7})
        if (b->isVisibleTo(PAN_haut))
            droiteBoutons = std::max(droiteBoutons, b->geometry().right() + 1);
    const int bord = PAN_haut->width() - logo->width();
    const int fin = SurUnBouton(zone(bord)) ? 1 : bord;
    // The logo has arrived; from here on the timer serves just the copies countdown.
    if (logo->x() >= fin) {
        logo->move(fin, logo->y()); // a bar narrowed since
        if (SurUnBouton(zone(fin)))
            logo->hide();
        if (!Nombrecopie->isHidden() && ++CompteurCopies < 3)
            return;
        prendCopies();
        Timer1->stop();
        return;
    }
    // x doubles at each tick. With a 120-pixel logo in a 1000-pixel bar and buttons from 280 to
    // 700, it goes 64, 128, then 710 since 256 would touch a button, then to the end at 880.
    int x = std::max(1, logo->x() * 2);
    if (SurUnBouton(zone(x)))
        x = droiteBoutons + 10;
    if (x >= fin) {
        logo->move(fin, logo->y());
        // One tick a second now, the pace of the copies countdown.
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
    // The keypad flag is left out of mods and held apart in pave, so that keypad keys can be told
    // from the main ones.
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const bool pave = e->modifiers() & Qt::KeypadModifier;
    const int k = e->key();
    if (mods == Qt::ControlModifier) {
        switch (k) {
        case Qt::Key_W:
            // A shortcut whose button is disabled does nothing but is still consumed.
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
        // Escape is consumed even outside full screen; QDialog would otherwise close the preview
        // on it.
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
        // Key_7 - Key_0 gives 7, the page number looked up. With the copies box open, digits are
        // left to it.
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
        // One wheel notch is 120 units and moves 25 pixels; multiplying first keeps finer wheels
        // working, as 60 units give 12. Returning true stops the scroll area from scrolling as
        // well.
        barre->setValue(barre->value() - 25 * w->angleDelta().y() / 120);
        return true;
    }
    if (objet == Nombrecopie && (e->type() == QEvent::FocusOut)) {
        prendCopies();
    }
    if (objet == Nombrecopie && e->type() == QEvent::Enter)
        CompteurCopies = 0;
    // Built on entry, so the tip shows the default printer and number of copies of the moment.
    if (objet == EncartaButton1 && e->type() == QEvent::Enter) {
        const QPrinterInfo imprimante = QPrinterInfo::defaultPrinter();
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            EncartaButton1->setToolTip(QString::fromUtf8("Imprimer sur ") + imprimante.printerName()
                                       + QString::fromUtf8("\nNombre de copies : ") + QString::number(copies_));
    }
    if (objet == PanRetour) {
        static QPoint prise;
        static bool deplace = false;
        // Only the mouse events are QMouseEvent: cast once the type is known.
        auto* m = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove
            ? static_cast<QMouseEvent*>(e)
            : nullptr;
        if (e->type() == QEvent::MouseButtonPress) {
            // The grip point inside the panel, taken off each later position so the panel does not
            // jump under the mouse.
            prise = m->position().toPoint();
            deplace = false;
            return true;
        }
        if (e->type() == QEvent::MouseMove && (m->buttons() & Qt::LeftButton)) {
            QPoint p = PanRetour->mapToParent(m->position().toPoint() - prise);
            // Within 5 pixels of the top the panel sticks to it: y 4 becomes 0.
            if (p.y() >= 0 && p.y() <= 5)
                p.setY(0);
            PanRetour->move(p);
            deplace = true;
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            // A release without a move counts as a click and leaves full screen.
            if (!deplace)
                PleinEcran();
            return true;
        }
    }
    return QDialog::eventFilter(objet, e);
}

#pragma once

#include "platform/page/PageTypes.h"
#include "print/Couleurs.h"
#include "print/RenduImpressions.h"

#include <QDialog>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTimer;
class QAction;
class TEncartaButton;
class TFORM_imp;
class Trtf_parseur;
class FilePreview;
namespace platform::page {
class PageRecorder;
class PageSource;
} // namespace platform::page

// The fill callback of a print run: computes the study of the key, writes
// its values and registers its print requests.
using ProcRemplissage = std::function<void(const std::string& cleEtude)>;

// Thrown by a fill whose print cannot go on (its data could not be
// written): Visualiser stops the print and shows the text, the whole
// message, once; as for a full temporary folder, no page is drawn.
class ImpressionArretee : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Set when the user applied a colour-theme or numbering change: the caller
// clears it, calls Visualiser, and calls again while it comes back set.
extern bool RelancerApercu;

// Shows the study of `cleEtude` in the preview form, modally: the callback
// fills the value store, the requests become documents, drawn once and shown
// page by page. In a scripted session the form runs offscreen and takes its
// steps ("preview untick N", "preview close", the outputs) from the script.
void Visualiser(const ProcRemplissage& remplissage, const std::string& cleEtude);

// The preview form, created by the first Visualiser and kept for the run;
// nullptr before.
TFORM_imp* FormeApercu();

// The outputs of the preview: printer, PDF, Word, e-mail and the panel of the
// last saved documents. The outputs unit installs them; without them their
// buttons and menu entries are disabled, and a script's output step stops
// the session with a message.
enum class SortieApercu {
    Imprimer, // print button, "Imprimer", Ctrl+P
    ParametresImprimante, // "Paramètres de l'imprimante…"
    VisualiserWord, // "Visualiser dans Word", "Ouvrir avec Word"
    EnregistrerWord, // "Enregistrer en document Word ..."
    EnregistrerVisualiserWord, // "Enregistrer puis visualiser dans Word ..."
    VisualiserPdf, // "Visualiser en PDF", "Ouvrir avec Acrobat Reader", Ctrl+R
    EnregistrerVisualiserPdf, // "Enregistrer puis visualiser en PDF ..."
    EnregistrerPdf, // "Enregistrer en PDF"
    Exporter, // export button, Ctrl+W
    EnvoyerMail, // "Envoyer par mail", Ctrl+M
};

class SortiesApercu {
public:
    virtual ~SortiesApercu() = default;
    // Runs an output. `chemin` is the file a script names (pdf, word); empty
    // when the output asks the user. An output renders through
    // TFORM_imp::RendPourSortie.
    virtual void Execute(TFORM_imp& forme, SortieApercu sortie, const std::filesystem::path& chemin) = 0;
    // Fills the last-documents panel (TFORM_imp::PAN_gh2) and gives the
    // export button its remembered mode; run when the form shows.
    virtual void ChargeDerniersDocuments(TFORM_imp& forme) = 0;
};
void installeSortiesApercu(std::unique_ptr<SortiesApercu> sorties);
SortiesApercu* sortiesApercu();

class TFORM_imp : public QDialog {
public:
    explicit TFORM_imp(QWidget* parent = nullptr);
    ~TFORM_imp() override;

    // The run: keeps the callback and the key, shows the form modally.
    void Affiche(const ProcRemplissage& remplissage, const std::string& cleEtude);
    // Before a run: empty page list, hidden viewer.
    void PrepareVisualisation();
    // For the preview drivers (PiloteApercu.h): shows the run's pages (the
    // fill callback, the rendering, the page list, the viewer); a failure
    // during the run, kept for Affiche, which closes the form; whether the
    // form is still open.
    void Remplit();
    void Echoue(std::exception_ptr echec);
    bool Ouvert() const { return ouvert_; }
    void done(int r) override;

    // The dispatcher of the renderings and the page list.
    TRenduImpressions& Impressions() { return *rendu_; }
    const platform::page::PageSource& Apercu() const;
    // An output's rendering: hook, selections from the ticks, a full
    // rendering on `canevas`, selections emptied. The page list and the
    // viewer stay as they are.
    void RendPourSortie(platform::page::PageRecorder& canevas);
    // The current RTF writer: read only after NouveauRtf. The first one
    // keeps no body (nothing reads the preview's RTF).
    Trtf_parseur& Rtf() { return *rtf_; }
    // A fresh, empty RTF writer keeping its body (before each Word output).
    void NouveauRtf();
    int NombreCopies() const { return copies_; }
    void setNombreCopies(int n) { copies_ = n < 1 ? 1 : n; }

    void Progression(int pas, const std::string& texte);
    void InitProgression(int maximum);
    void AfficheNbPages();
    void ConstruitSelection(int mode);

    // Viewer.
    int PageCourante() const; // from 1
    void AffichePage(int page);
    int Zoom() const;
    void ZoomAvant();
    void ZoomArriere();
    void PleinePage(); // whole page
    void PleineLargeur(); // page width
    void PleinEcran(); // on or off
    bool EnPleinEcran() const;

    // Page list: tick state of entry `index` as a click gives it.
    void CocheEntree(int index, bool etat);

    // The edition and distributor layout.
    void AppliqueTheme(WindowsColor principale, WindowsColor claire);
    void DisposeBoutonsReduits(int x);
    void DisposeBoutonsEditeur(int x);

    // The colour-theme and numbering dialogs; after either, when it changed
    // something, the question "Voulez-vous appliquer les changements ?": yes
    // sets RelancerApercu and closes the preview.
    void ChangeTheme();
    void ChangeNumerotation();
    void DemandeApplication();

    // Hooks before the first rendering and before each output; empty.
    void AvantAffichage() { }
    void AvantEnregistrement() { }

    std::string CleEtude;
    ProcRemplissage Remplissage;
    QString RepertoireInitial;
    int CompteurCopies = 0;

    QWidget* PAN_haut = nullptr;
    QWidget* PAN_gauche = nullptr;
    QWidget* PAN_gh = nullptr;
    QWidget* PAN_gh2 = nullptr;
    QWidget* PAN_bas = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* PanRetour = nullptr;
    QLabel* LabNbPage = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lab_attente = nullptr;
    QLabel* ImageIFC = nullptr;
    QLabel* ImageEnt = nullptr;
    QLabel* ImageMaisonLestrange = nullptr;
    QLabel* ImageBrenmoor = nullptr;
    QProgressBar* bar = nullptr;
    QListWidget* treeview1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    FilePreview* FilePreview1 = nullptr;
    QSlider* track = nullptr;
    QSpinBox* Nombrecopie = nullptr;
    QTimer* Timer1 = nullptr;
    TEncartaButton* EncartaButton1 = nullptr; // print
    TEncartaButton* EncartaButton2 = nullptr; // quit
    TEncartaButton* EncartaButton3 = nullptr; // export
    TEncartaButton* EncartaButton4 = nullptr; // print options
    TEncartaButton* EncartaButton5 = nullptr; // save options
    TEncartaButton* EncartaButton6 = nullptr; // e-mail
    TEncartaButton* EncartaButton7 = nullptr; // numbering
    QMenu* POPM1 = nullptr;
    QMenu* PopupGestpage = nullptr;
    QAction* Pleincran1 = nullptr;
    QAction* OuvrirWord = nullptr;
    QAction* OuvrirAcrobat = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormClose();
    void dispositionEdition();
    void remplitListe();
    void synchroniseCoches();
    void clicEntree(QListWidgetItem* item);
    void entreePrecedente();
    void entreeSuivante();
    void ouvrePanneau(QWidget* panneau, int ferme, int ouvert);
    void sortie(SortieApercu s, const std::filesystem::path& chemin = {});
    void metAJourSorties();
    void nombreDeCopies();
    void prendCopies();
    void tempo();
    // Whether `zone` of the button bar meets one of its buttons shown.
    bool SurUnBouton(const QRect& zone) const;
    bool touche(QKeyEvent* e);

    std::unique_ptr<Trtf_parseur> rtf_;
    std::unique_ptr<TRenduImpressions> rendu_;
    std::unique_ptr<platform::page::PageRecorder> FluxApercu;
    std::exception_ptr echec_;
    bool synchro_ = false;
    bool ouvert_ = false;
    int copies_ = 1;
    int clignotements_ = 0;
};

#pragma once

#include "platform/page/PageTypes.h"
#include "print/ImagesImpression.h"
#include "print/MessagesImpression.h"
#include "print/Trtf_parseur.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QObject;
namespace platform::page {
class PageCanvas;
class Picture;
} // namespace platform::page

// A font of a document: the page canvas's font (face and size) and the RTF
// writer's font record.
struct Tpolice {
    platform::page::FontSpec PoliceCanevas;
    Rpolice Police;
};

// One column of the table row being defined (its colours go straight to the
// canvas and the RTF writer).
struct Rrtf_cellule {
    std::uint8_t penStyle = 0;
    int borders = 15; // 1 left, 2 right, 4 top, 8 bottom
    float lineWidth = -1;
    float widthMm = 0;
    int alignment = 0; // 1 left, 2 right, 3 centre, 4 justified
    int shadeValue = 0;
};

// The base of every report: each drawing operation goes to the page canvas
// (millimetres) and, in step, to the RTF writer. Report classes add no
// constructor and override the three operations below.
class Timp_rtf_document {
public:
    Timp_rtf_document(std::string code, platform::page::PageCanvas& canevas, Trtf_parseur& rtf, QObject* rich,
                      std::vector<std::string>& listeTitres, std::string texte, std::string prefixe);
    virtual ~Timp_rtf_document();
    Timp_rtf_document(const Timp_rtf_document&) = delete;
    Timp_rtf_document& operator=(const Timp_rtf_document&) = delete;

    // Draws the document from its chapter selection ("O"/"N" comma list).
    virtual void Imprimer(const std::string& selection) = 0;
    // Page header and footer contents, between DebutEntete/FinEntete and
    // DebutPied/FinPied.
    virtual void EnTete(int genre) = 0;
    virtual void PiedPage(int genre) = 0;

    std::string Code;
    std::string LibelleProgression;
    std::string TitreCourant;
    std::string PrefixeDocument; // at most 14 characters
    platform::page::PageCanvas& Canevas;
    Trtf_parseur& Rtf;
    std::vector<std::string>& ListeTitres;
    int Orientation = 0;

    void AjouteTitre(const std::string& texte);
    void MiseEnPage(int orientation, float haut, float bas, float gauche, float droite);
    void NouvellePage(int orientation, float haut, float bas, float gauche, float droite);
    float PositionY() const;
    platform::page::FontSpec CreePolice(const std::string& face) const;
    std::uint8_t AjoutePolice(Tpolice& police);
    bool ChoisitPolice(int numero);
    bool ChoisitPoliceNom(const std::string& face);
    void Taille(int points);
    void StylePolice(int bits);
    void Alignement(int code);
    void CouleurTexte(const Rcouleur& couleur);
    void EcritA(int x, int genre, const std::string& texte);
    float LigneSuivante();
    void SautLignes(int n);
    void DessineImage(const platform::page::Picture& image, int lignesApres, float largeur, float hauteur,
                      int placement);
    // The pictures of the print this document belongs to, read once for it.
    ImagesImpression& Images() { return *images_; }
    // Shares the store of the other documents of a rendering.
    void PartageImages(std::shared_ptr<ImagesImpression> images) { images_ = std::move(images); }
    // The messages of the print run this document belongs to.
    MessagesImpression& Messages() { return *messages_; }
    void PartageMessages(std::shared_ptr<MessagesImpression> messages) { messages_ = std::move(messages); }

    void DebutColonnes(float pas, float ecart);
    void ColonneSuivante();
    void FinColonnes();
    // A block open across a page break: ended where the position is (nothing
    // moves) before the break, and opened again after it, in the same column.
    struct BlocColonnes {
        bool ouvert = false;
        bool seconde = false; // in the second column
        float pas = 0, ecart = 0;
    };
    BlocColonnes SuspendColonnes();
    void RepriseColonnes(const BlocColonnes& bloc);

    void Marges(float haut, float bas, float gauche, float droite);
    void DebutEntete();
    void FinEntete();
    void DebutPied();
    void FinPied();
    void EcritEntete(const std::string& texte, int position);
    void EcritPied(const std::string& texte, int position);
    // Expands "<%PAGE%>", "<%NBPAGE%>", "<%date%>" (with an optional value
    // after ";") into the text drawn on the page and the RTF with live fields.
    void DeveloppeChamps(const std::string& texte, std::string& canevas, std::string& rtf) const;

    void DebutTableau();
    void DebutRangee(float taille);
    void AjouteColonneTableau(const Rcouleur& fond, const Rcouleur& trait, std::uint8_t stylePlume, int bordures,
                              float epaisseur, float largeur, int ombrage, int alignement);
    void MarqueTableau();
    void NouvelleLigneTableau();
    // The cell's text on the page may run over `avant` and `apres` cells
    // beside it (-1: up to the table's edge; PageCanvas::printTab).
    float EcritCelluleTableau(const std::string& texte, int avant = -1, int apres = -1);
    void DessineTableau();
    void ReinitMarges();
    bool PageVide() const;

    // State the style interpreter and the table model read.
    int policeCourante() const { return policeCourante_; }
    int alignementCourant() const { return alignement_; }
    bool modeTableau() const { return modeTableau_ != 0; }
    bool blocColonnes() const { return blocColonnes_ != 0; }
    float cadreGauche() const { return cadreGauche_; }
    float cadreDroite() const { return cadreDroite_; }
    float cadreHaut() const { return cadreHaut_; }
    float cadreBas() const { return cadreBas_; }
    float margeGauche() const { return gauche_; }
    float margeDroite() const { return droite_; }
    float margeHaut() const { return haut_; }
    float margeBas() const { return bas_; }
    int largeurPage() const { return largeurPage_; }
    int hauteurPage() const { return hauteurPage_; }
    size_t nombrePolices() const { return polices_.size(); }
    const Rrtf_cellule& colonne(int numero) const { return colonnes_[numero - 1]; }

protected:
    void ViderColonnes();

private:
    // A cell's RTF text after its alignment word, fitted into a cell that
    // wide (mm; 0 unknown): between no-break spaces when they fit, else
    // without them, else at a size that fits.
    std::string texteCelluleRtf(const std::string& texte, float largeurMm) const;
    void mesure(int orientation, float haut, float bas, float gauche, float droite);
    void cadreCorps();
    void texteEnteteOuPied(const std::string& texte, int position, bool entete);

    std::string texte_;
    int largeurPage_ = 210, hauteurPage_ = 297;
    float haut_ = 0, bas_ = 0, droite_ = 0, gauche_ = 0; // body margins, in mm
    float enteteHaut_ = 0, enteteBas_ = 0, enteteGauche_ = 0, enteteDroite_ = 0;
    float cadreHaut_ = 0, cadreBas_ = 297, cadreGauche_ = 0, cadreDroite_ = 210;
    float colonneHaut_ = 0, colonneBas_ = 0, colonneGauche_ = 0, colonneDroite_ = 0, debutBloc_ = 0, ecart_ = 0;
    int policeCourante_ = 0;
    std::vector<Tpolice*> polices_;
    int alignement_ = 1;
    int modeTableau_ = 0;
    int blocColonnes_ = 0;
    float pas_ = 0;
    bool secondeColonne_ = false;
    bool premiereColonne_ = true;
    std::array<Rrtf_cellule, 15> colonnes_;
    int colonneSuivante_ = 1;
    int celluleCourante_ = 1;
    std::shared_ptr<ImagesImpression> images_ = std::make_shared<ImagesImpression>();
    std::shared_ptr<MessagesImpression> messages_ = std::make_shared<MessagesImpression>();
};

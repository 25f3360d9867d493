#pragma once

#include "print/Couleurs.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A print colour: the value drawn on the page and the colour's entry in the
// document's RTF colour table.
struct Rcouleur {
    WindowsColor Couleur = 0;
    std::string Index; // "1" to "14", selected with "\cf"
    std::string DefRTF; // ";\red..\green..\blue.."
};

// A print font: the page engine's face name and its RTF font-table entry.
struct Rpolice {
    std::string Nom;
    std::string CodeRTF; // "\f" and the font number
    std::string DefRTF; // the font-table entry declaring that number
};

// The 14 standard colours, numbered 1 to 14 (entry 0 is unused). Numbers 11
// to 14 are rebuilt from the print colour theme.
extern std::array<Rcouleur, 15> CouleursStandard;
std::array<Rcouleur, 15> CouleursStandardInitiales();
inline Rcouleur& RTF_NOIR = CouleursStandard[1];
inline Rcouleur& RTF_JAUNE = CouleursStandard[2];
inline Rcouleur& RTF_VERT = CouleursStandard[3];
inline Rcouleur& RTF_BLEU = CouleursStandard[4];
inline Rcouleur& RTF_ROSE = CouleursStandard[5];
inline Rcouleur& RTF_ORANGE = CouleursStandard[6];
inline Rcouleur& RTF_BLANC = CouleursStandard[7];
inline Rcouleur& RTF_BLEUNUIT = CouleursStandard[8];
inline Rcouleur& RTF_JAUNEORANGE = CouleursStandard[9];
inline Rcouleur& RTF_ROUGE = CouleursStandard[10];
inline Rcouleur& RTF_G = CouleursStandard[11];
inline Rcouleur& RTF_CADRE = CouleursStandard[14];

// The default text colour of the style interpreter and of report classes.
extern const Rcouleur CouleurTexteNoir;

// The nine print fonts: Times New Roman, Arial, Arial Narrow, Book Antiqua,
// Courier New, Modern No. 20, Comic Sans MS, Calibri, Wingdings.
extern const std::array<Rpolice, 9> PolicesRTF;

// The text escaped for an RTF body. Characters outside ASCII are written as
// "\'xx" in code page 1252, or "\uN?" when that code page lacks them; "\", "{"
// and "}" are escaped; the straight double quote becomes an opening guillemet
// and a no-break space, the apostrophe "\rquote ", the no-break space "\~", a
// tab "\tab ". Other control characters become blanks.
std::string TexteVersRTF(std::string_view texte);

// Millimetres to twips: 56.7 twips a millimetre, halves to the even neighbour.
int MmVersTwips(double mm);

// The RTF document written in step with the page drawing: one body line per
// call, joined only when saved. Lengths arrive in millimetres.
class Trtf_parseur {
public:
    Trtf_parseur();

    void Section(int haut, int bas, int gauche, int droite, int orientation);
    void AjoutePolice(const Rpolice& police);
    void ChoisitPolice(const Rpolice& police);
    void Taille(int points);
    void Style(int bits);
    void Couleur(const Rcouleur& couleur);
    void Alignement(int code);
    void EcritTexte(std::string_view texte);
    void Tabulation(double positionMm, int genre);
    void FinParagraphe();
    void Marque(std::string_view texte);
    // The current font, size, colour and style written again (nothing when
    // none was chosen yet), for a group that some readers start from their
    // defaults (headers and footers).
    void RappelleFormat();

    // The inner margin of a row's cells, on each side (the row definition
    // writes it as 45 twips).
    static constexpr double MargeCelluleMm = 45 / 56.7;
    // Table rows: DebutLigneTableau, one DefinitLigneTableau per column,
    // DebutTexteCellule, the cells (written by the caller), FinLigneTableau.
    void DebutLigneTableau();
    // The height the pages give the next row (mm; 0 none): written with
    // its definition as its least height, so that a word processor lays the
    // row out as the pages do.
    void HauteurRangee(double mm) { hauteurRangee_ = mm; }
    void DefinitLigneTableau(const Rcouleur& fond, const Rcouleur& bordure, int cotes, int largeurBordure,
                             float largeurMm, int ombrage, int styleBordure, int alignementLigne);
    void DebutTexteCellule();
    void FinLigneTableau();
    void FinTableau();
    // Cell settings back to their defaults before a table starts.
    void ReinitialiseCellule();

    void DebutSectionColonnes();
    void DeuxColonnes(double premiereMm, double secondeMm, double espaceMm);
    void OuvreGroupe();
    void ColonneSuivante();
    void FinSection();
    void FinColonnes();

    // A picture paragraph from a placeable Windows metafile (its 22-byte
    // header is left out). Positions in twips, sizes in 0.01 mm.
    void Image(int position, int largeur, int positionVerticale, int hauteur, std::string_view metafichier,
               bool aTabulation);
    // The same paragraph for a compressed raster picture (a JPEG or PNG
    // stream of that many pixels), shown at the size given.
    void ImageCompressee(int position, int largeur, int hauteur, std::string_view octets, bool jpeg,
                         int pixelsLargeur, int pixelsHauteur, bool aTabulation);

    // Writes the whole document in Windows-1252 with CR LF line ends; the body
    // is unchanged afterwards. The file is replaced whole or not at all
    // (platform::remplaceFichier). False when it could not be written, with
    // the message naming its folder in `erreur` when given.
    bool Enregistre(const std::filesystem::path& fichier, std::string* erreur = nullptr);

    // Lines written by the caller itself (table cells, drawing objects).
    void AjouteLigne(std::string_view ligne);
    // Empties the body; its blocks stay for the next document.
    void VideCorps();
    // A writer whose document is never read (the preview's, a PDF's) keeps
    // no body: each line is only counted, and every setting still follows
    // the calls (CorpsVide and the settings answer as when the body is kept).
    void GardeCorps(bool garde) { garde_ = garde; }
    bool CorpsGarde() const { return garde_; }
    // The page begun last: the body's line count before its section, noted
    // once its set-up is written. It is blank while nothing followed.
    void PageCommencee(size_t lignesAvant)
    {
        pageAvant_ = lignesAvant;
        pageApres_ = lignes_;
    }
    bool PageVierge() const { return pageApres_ != 0 && pageApres_ == lignes_; }
    // Drops the blank page's section (nothing when the page is not blank).
    void RetirePageVierge();
    // Takes the body's lines from number `debut` (from 0) on out of it, in
    // order (empty texts when the body is not kept), to be written again
    // with AjouteLigne.
    std::vector<std::string> RetireLignes(size_t debut);
    size_t NombreLignes() const { return lignes_; }
    // The body's lines, one string each (built when asked after a change).
    const std::vector<std::string>& Corps() const;
    bool CorpsVide() const { return lignes_ == 0; }

    // The whole document as it would be saved (UTF-8, lines joined by CR LF).
    std::string Document() const;

    int alignement() const { return alignement_; }
    int taille() const { return taille_; }
    int style() const { return style_; }
    const Rpolice& police() const { return police_; }
    const Rcouleur& couleur() const { return couleur_; }
    const std::string& tablePolices() const { return tablePolices_; }

private:
    std::vector<std::string> lignes() const;
    // One body line made of these pieces (texts and integers).
    template <typename... Morceaux>
    void ajoute(const Morceaux&... morceaux);
    // The block the next line goes into (a new one when the last is full).
    std::string& blocCourant();
    // Ends the line begun at that offset of the current block.
    void finLigne(size_t debut);
    // Each body line in order.
    template <typename F>
    void chaqueLigne(F&& f) const;
    void ajouteHexadecimal(std::string_view octets, size_t debut);

    std::string tablePolices_ = "{\\fonttbl";
    std::vector<std::string> policesTrouvees_; // codes known to be in the table
    std::string sectionAvecFin_;
    std::string sectionSansFin_;
    // The body: blocks of about a megabyte, each holding whole lines end to
    // end and the length of each (millions of lines in a long study: no
    // string each, no copy of the whole body when it grows).
    struct Bloc {
        std::string texte;
        std::vector<std::uint32_t> longueurs;
    };
    std::vector<Bloc> blocs_;
    size_t blocsUtilises_ = 0; // the others are empty, kept for reuse
    size_t lignes_ = 0;
    size_t pageAvant_ = 0, pageApres_ = 0; // see PageCommencee; 0: no page noted
    bool garde_ = true;
    mutable std::vector<std::string> lignesCorps_;
    mutable bool lignesAJour_ = false;
    Rpolice police_;
    int taille_ = 0;
    int style_ = 0;
    Rcouleur couleur_;
    int alignement_ = 0;

    bool nouvelleRangee_ = false;
    double hauteurRangee_ = 0; // mm, for the next row's definition
    float limiteDroite_ = 0; // in twips

    bool premiereSection_ = true;
    int margeDroite_ = 0; // document margins and paper, in twips
    int margeGauche_ = 0;
    int margeHaut_ = 0;
    int margeBas_ = 0;
    int largeurPapier_ = 0;
    int hauteurPapier_ = 0;
};

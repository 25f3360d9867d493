#pragma once

#include "platform/page/PageTypes.h"
#include "print/ReportTableDocument.h"
#include "print/TTableau.h"
#include "print/Trtf_parseur.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Timp_rtf_document;
namespace platform::page {
class Picture;
} // namespace platform::page

// Holds the table model's view of the document, built before the table part
// of Tsimpression that draws through it.
class TsimpressionTableDocument {
protected:
    explicit TsimpressionTableDocument(Timp_rtf_document& document)
        : tableDocument_(document)
    {
    }
    ReportTableDocument tableDocument_;
};

// The style interpreter: report classes lay out their pages through it in
// words. Named text styles ("TEXTE1", "ENTETE1"...) and inline definitions
// ("S::POLICE:05,TAILLE:20,GAUCHE") in the style set chosen by
// StyleImpression2015, layout commands ("TITRE", "MONTANT", "INTERCALAIRE",
// "GARDE", "SAUT"), two-column blocks, page header and footer, and the tables
// of TTableau. It tracks the font, style bits, size and alignment it applied
// last and sends the document only what changes.
class Tsimpression : private TsimpressionTableDocument, public TTableau {
public:
    // Takes over the document's current font number, size, bold, italic and
    // underline state and the RTF alignment; tables start centred.
    explicit Tsimpression(Timp_rtf_document& document);

    // Registers Arial, Times New Roman, Arial Narrow, Wingdings and Calibri
    // (fonts 1 to 5 of the "POLICE:" definitions); the last registration's result.
    std::uint8_t ChargePolices();
    // A named style, "S::" + definition applied on top of the current named
    // style, or "ANNULE" (the current style again, every attribute sent).
    void AppliqueStyle(const std::string& nom);
    // A named style with `suffixe` added to its definition (for the names
    // that take one), or an "S::" definition.
    void DefinitStyle(const std::string& style, const std::string& suffixe = {});
    // With x 0: word-wrapped from the current position to the frame's right
    // edge (left alignment), or right-aligned or centred in the frame. With x
    // not 0: on the current line at x mm (kind 1 left-aligned from the frame,
    // 2 right-aligned ending there, other: from the page's left margin).
    void EcritTexte(const std::string& texte, int x = 0, const std::string& style = {}, int genre = 0);
    void ExecuteCommande(const std::string& commande, const std::string& texte = {});
    // "h,f": the page header of kind h and the footer of kind f, adjusted by
    // the page-numbering settings.
    void EntetePiedPage(const std::string& texte);
    // "DEBUT" with "pitch,gap", "CHANGE", "FIN".
    void Colonnes(const std::string& commande, const std::string& texte = {});
    // New page (the first page of the run is set up instead); with
    // `reimprime`, the page heading, header, footer and title band again.
    // What is written next looks as what was written before.
    void SautDePage(bool reimprime, int orientation) override;
    // A new page because what comes next does not fit on this one: as
    // SautDePage(true, orientation), and the heading or lead-in written last
    // (with the headings and lead-ins right above it) goes to the new page
    // with it when nothing but blank lines followed it.
    void SautAvantSuite(int orientation);
    // Room for `hauteurMm` more under the current line: when they would reach
    // the page's footer, or, with `finitParTableau` (a table ends them, whose
    // rows start above LimiteBasPage), the table limit, a new page in the
    // same orientation with the title band again. A chart or picture is
    // moved, never shrunk.
    void ReserveHauteur(float hauteurMm, bool finitParTableau = false);
    // The document's picture at the current line (placement as the
    // document's), on the next page when it does not fit on this one.
    void DessineImage(const platform::page::Picture& image, int lignesApres, float largeur, float hauteur,
                      int placement);
    // As DessineImage, then `lignesApres` lines and as many more as put the
    // next line's text under the picture (in the RTF, a new paragraph): the
    // lines counted after it do not clear it in every line height. `role` tells the
    // layout check what the picture is (a legend goes with its chart).
    void PlaceImage(const platform::page::Picture& image, int lignesApres, float largeur, float hauteur, int placement,
                    platform::page::TextRole role = platform::page::TextRole::Body);
    // "$" and six hexadecimal digits (blue, green, red) for chart series n.
    std::string CouleurSerie(int n) const;

    std::string TitreChapitre; // heading;subtitle;colour of the title band
    std::string DernierTitre; // subtitle of the last "TITRE"
    std::string StyleCourant; // named style applied last

    Timp_rtf_document& document() const { return document_; }

    // For the title band and divider pages, which draw on the document
    // directly: the font number applied last, and forgetting the tracked
    // attributes so that the next style sends them all again.
    int currentFontNumber() const { return police_; }
    void forgetTrackedStyle();

    // Tracked state, for tests.
    int currentStyleBits() const { return bits_; }
    int currentAlignment() const { return alignement_; }
    int currentSize() const { return taille_; }

protected:
    void fontChanged() override { police_ = 10; }
    void sautAvantLigne(int orientation) override;
    bool pageSansCorps() override { return pageVide(); }

private:
    // The document's font (its number), size in points, bold, italic and
    // underline, text colour and alignment.
    struct EtatDocument {
        int police = 0;
        int taille = 0;
        int bits = 0; // 1 bold, 2 italic, 4 underline
        Rcouleur couleur;
        int alignement = 1;
    };
    // What the interpreter believes it applied last.
    struct Suivi {
        int bits = 0, alignement = 1, taille = 0, police = 0;
        std::string style;
    };
    // A heading or lead-in as it was written, with those right above it: its
    // page, the page's ops and the RTF body's lines before them, the ops
    // after it, the first one's line and the document's state before it.
    struct TitreEcrit {
        int page = 0;
        size_t opsAvant = 0, opsApres = 0;
        size_t lignesRtf = 0;
        double y = 0; // in mm
        EtatDocument etat;
    };

    EtatDocument etatDocument() const;
    // The document back to that state, everything sent again.
    void retablit(const EtatDocument& etat);
    // A single line of text that the reader takes for a heading: in bold, in
    // 12 points or more, or in capitals.
    bool estTitre(const std::string& texte) const;
    // Running text that ends on its colon and introduces what follows (a
    // list, a table): left-aligned, outside a table.
    bool estIntroduction(const std::string& texte) const;
    void appliqueDefinition(const std::string& definition);
    // A text word-wrapped from the current position to the frame's right
    // edge: its lines, and whether the first one starts on a new line (its
    // first word does not fit the rest of the current one).
    struct Paragraphe {
        bool aLaLigne = false;
        std::vector<std::string> lignes;
    };
    Paragraphe coupeParagraphe(const std::string& texte) const;
    // How many of `lignes` more lines, from the current one down, stay above
    // the page's footer.
    int lignesQuiTiennent(int lignes) const;
    // Nothing drawn on the page this interpreter set up last.
    bool pageVide() const;
    // The lines of a paragraph, never one alone on a page.
    void ecritParagraphe(const std::string& texte);
    // Before a line of text: a new page when the line would reach the footer.
    void placeLigne();
    // Before a picture `hauteur` mm high at the current line: a new page
    // when it would reach the footer.
    void sautAvantImage(float hauteur);
    void commandeTitre(const std::string& texte);
    void commandeMontant(const std::string& texte);
    void commandeSaut(const std::string& texte);

    Timp_rtf_document& document_;
    int bits_ = 0; // 1 bold, 2 italic, 4 underline
    int alignement_ = 1; // 1 left, 2 right, 3 centre
    int taille_ = 0; // in points
    int police_ = 0; // document font number
    bool titreVu_ = false; // a "TITRE" ran: DernierTitre holds its subtitle
    std::optional<TitreEcrit> titre_; // the heading or lead-in written last
    // The page this interpreter set up last and its ops once set up: a
    // heading that starts it stays there.
    int pageDebut_ = 0;
    size_t opsDebut_ = 0;
};

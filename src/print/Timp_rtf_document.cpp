/*
 * Writes a report to two outputs in step: a page canvas that draws and measures, and an RTF writer
 * that produces the matching document. Most calls act on both, so a change made on one side
 * usually needs its counterpart on the other. Margins, the current body frame, the column block
 * and the table mode are kept here, and cadreCorps passes the frame to the canvas. Fonts must be
 * registered before they are chosen. A table runs from DebutTableau through its rows, column
 * definitions and cells to ReinitMarges, which leaves table mode.
 */
#include "print/Timp_rtf_document.h"

#include <algorithm>

#include <cmath>

#include "platform/page/PageCanvas.h"
#include "platform/page/Picture.h"
#include "print/Couleurs.h"
#include "print/Coupures.h"
#include "services/Conversions.h"

using platform::page::Align;
using platform::page::FontSpec;
using platform::page::PenStyle;

namespace {

int arrondi(float v)
{
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(v));
}

Align justification(int position)
{
    switch (position) {
    case 2: return Align::Right;
    case 3: return Align::Center;
    default: return Align::Left;
    }
}

PenStyle stylePlume(std::uint8_t style)
{
    switch (style) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    case 4: return PenStyle::DashDotDot;
    case 5: return PenStyle::None;
    default: return PenStyle::Solid;
    }
}

// Table line widths are the report engine's pen widths: negative values
// count device pixels (the table model's -1 and -2 are fine rules), positive
// ones hundredths of an inch.
double largeurTrait(float epaisseur)
{
    // The result is in millimetres: -2 gives 0.2, 3 gives 0.762, and 0 still gives a 0.1 line
    // rather than none.
    const long n = std::lround(epaisseur);
    if (n < 0)
        return -n * 0.1;
    return n == 0 ? 0.1 : n * 0.254;
}

// Cell borders: left 1, right 2, top 4, bottom 8 here; top 1, bottom 2,
// right 4, left 8 in the RTF writer.
int bordsRtf(int bordures)
{
    // Values above 15 mean a full frame. Otherwise each bit is translated: 5 (left and top)
    // becomes 8 + 1 = 9.
    if (bordures > 15)
        return 15;
    int r = 0;
    if (bordures & 1)
        r |= 8;
    if (bordures & 2)
        r |= 4;
    if (bordures & 4)
        r |= 1;
    if (bordures & 8)
        r |= 2;
    return r;
}

// Tab stops' inner margin: 4 hundredths of an inch on each side.
constexpr double kMargeTabulation = 4 * 0.254;

// What a cell's text keeps free of its RTF cell's room, for a word
// processor's measures (kerning, rounding) that differ a little from ours.
constexpr double kJeuCelluleMm = 0.2;

} // namespace

Timp_rtf_document::Timp_rtf_document(std::string code, platform::page::PageCanvas& canevas, Trtf_parseur& rtf,
                                     QObject* /*rich*/, std::vector<std::string>& listeTitres, std::string texte, std::string prefixe)
    : Code(std::move(code))
    , LibelleProgression("en cours... ")
    , PrefixeDocument(std::move(prefixe))
    , Canevas(canevas)
    , Rtf(rtf)
    , ListeTitres(listeTitres)
    , texte_(std::move(texte))
{
    // Prefixes are plain ASCII keys; the cut never splits a character.
    if (PrefixeDocument.size() > 14)
        PrefixeDocument.resize(14);
    ViderColonnes();
}

Timp_rtf_document::~Timp_rtf_document() = default;

void Timp_rtf_document::ViderColonnes()
{
    // Only the recorded cells and the first-column mark are reset; the column and cell counters
    // restart in DebutRangee.
    colonnes_.fill(Rrtf_cellule{});
    premiereColonne_ = true;
}

void Timp_rtf_document::AjouteTitre(const std::string& texte)
{
    // A text starting with "FLAG_" is a marker, not a title: "FLAG_X" sends "X" to the RTF writer
    // and leaves both the title list and the current title alone.
    if (texte.rfind("FLAG_", 0) == 0) {
        Rtf.Marque(texte.substr(5));
        return;
    }
    ListeTitres.push_back(texte);
    TitreCourant = texte;
}

void Timp_rtf_document::mesure(int orientation, float haut, float bas, float gauche, float droite)
{
    // Any orientation other than 0 counts as landscape. A margin outside its range, such as a
    // negative one, is ignored and the previous value stays, so a caller can change some margins
    // and keep the others.
    Orientation = orientation == 0 ? 0 : 1;
    largeurPage_ = Orientation == 0 ? 210 : 297;
    hauteurPage_ = Orientation == 0 ? 297 : 210;
    if (haut >= 0 && haut <= 297)
        haut_ = haut;
    if (bas >= 0 && bas <= 297)
        bas_ = bas;
    if (gauche >= 0 && gauche <= 240)
        gauche_ = gauche;
    if (droite >= 0 && droite <= 240)
        droite_ = droite;
}

void Timp_rtf_document::cadreCorps()
{
    // Inside a column block the frame is the current column, otherwise the page less its margins:
    // 210 wide with a right margin of 20 puts the right edge at 190. Call this again after any
    // change to the margins, the orientation or the columns, or the canvas goes on using the old
    // frame.
    if (blocColonnes_) {
        cadreGauche_ = colonneGauche_;
        cadreDroite_ = colonneDroite_;
    } else {
        cadreGauche_ = gauche_;
        cadreDroite_ = static_cast<float>(largeurPage_) - droite_;
    }
    cadreHaut_ = haut_;
    cadreBas_ = static_cast<float>(hauteurPage_) - bas_;
    Canevas.setSection(cadreGauche_, cadreDroite_, cadreHaut_, cadreBas_);
}

void Timp_rtf_document::MiseEnPage(int orientation, float haut, float bas, float gauche, float droite)
{
    // The measures come first because the orientation, the frame and the RTF section below are all
    // taken from them. The canvas margins are zero since the frame already includes the body
    // margins.
    mesure(orientation, haut, bas, gauche, droite);
    Canevas.resetState();
    Canevas.restartJob(Orientation);
    Canevas.setMargins(0, 0, 0, 0);
    cadreCorps();
    Canevas.home();
    Rtf.Section(arrondi(haut_), arrondi(bas_), arrondi(gauche_), arrondi(droite_), Orientation);
}

void Timp_rtf_document::NouvellePage(int orientation, float haut, float bas, float gauche, float droite)
{
    // A table in progress is not broken by hand: the request is dropped until ReinitMarges leaves
    // table mode.
    if (modeTableau_)
        return;
    // A page begun and left blank (a break after a chapter that nothing
    // followed) is set up again instead of staying as an empty page.
    const bool vierge = Rtf.PageVierge() && Canevas.pageIsBlank();
    mesure(orientation, haut, bas, gauche, droite);
    Canevas.setOrientation(Orientation);
    Canevas.setMargins(0, 0, 0, 0);
    cadreCorps();
    if (vierge) {
        Rtf.RetirePageVierge();
        Canevas.restartJob(Orientation);
    } else {
        Canevas.newPage();
    }
    // Counted before the section and the alignment are written, so PageCommencee receives the
    // position where the new page's own opening lines start.
    const size_t avant = Rtf.NombreLignes();
    Rtf.Section(arrondi(haut_), arrondi(bas_), arrondi(gauche_), arrondi(droite_), Orientation);
    // The body's alignment is stated again after the new section, from the value Alignement last
    // kept outside a table.
    Rtf.Alignement(alignement_);
    Rtf.PageCommencee(avant);
}

float Timp_rtf_document::PositionY() const
{
    return static_cast<float>(Canevas.yPos());
}

FontSpec Timp_rtf_document::CreePolice(const std::string& face) const
{
    FontSpec f;
    f.face = face;
    f.sizePt = 10;
    return f;
}

std::uint8_t Timp_rtf_document::AjoutePolice(Tpolice& police)
{
    // Returns 1 when the font was stored and 255 when ten are already held; the RTF writer
    // receives the font in both cases. Numbers start at 1, in order of registration.
    std::uint8_t resultat = 255;
    if (polices_.size() < 10) {
        const QColor couleur = Canevas.font().color;
        Canevas.setFont(police.PoliceCanevas.face, police.PoliceCanevas.sizePt);
        Canevas.setBold(police.PoliceCanevas.bold);
        Canevas.setItalic(police.PoliceCanevas.italic);
        Canevas.setUnderline(police.PoliceCanevas.underline);
        Canevas.setFontColor(couleur);
        Canevas.saveFont(static_cast<int>(polices_.size()) + 1);
        // Only the address is kept, so the caller's Tpolice must outlive its use here.
        polices_.push_back(&police);
        resultat = 1;
    }
    Rtf.AjoutePolice(police.Police);
    return resultat;
}

bool Timp_rtf_document::ChoisitPolice(int numero)
{
    if (numero < 1 || numero > static_cast<int>(polices_.size()))
        return false;
    // The text colour stays across a font change, as in the RTF document.
    const QColor couleur = Canevas.font().color;
    // A canvas that can't restore the font ends the call before the RTF writer is touched, so the
    // two outputs keep the same font.
    if (!Canevas.restoreFont(numero))
        return false;
    Canevas.setFontColor(couleur);
    policeCourante_ = numero;
    Rtf.ChoisitPolice(polices_[numero - 1]->Police);
    return true;
}

bool Timp_rtf_document::ChoisitPoliceNom(const std::string& face)
{
    // If several fonts carry the same name, the first one registered is chosen.
    for (size_t i = 0; i < polices_.size(); ++i)
        if (polices_[i]->Police.Nom == face)
            return ChoisitPolice(static_cast<int>(i) + 1);
    return false;
}

void Timp_rtf_document::Taille(int points)
{
    Canevas.setFontSize(points);
    Rtf.Taille(points);
}

void Timp_rtf_document::StylePolice(int bits)
{
    // Bits 1, 2 and 4 switch bold, italic and underline on; 8, 16 and 32 switch them off. The
    // "off" tests come later, so on the canvas 9 (1 + 8) ends without bold. A style whose bits are
    // both absent stays as it was.
    if (bits & 1)
        Canevas.setBold(true);
    if (bits & 2)
        Canevas.setItalic(true);
    if (bits & 4)
        Canevas.setUnderline(true);
    if (bits & 32)
        Canevas.setUnderline(false);
    if (bits & 16)
        Canevas.setItalic(false);
    if (bits & 8)
        Canevas.setBold(false);
    Rtf.Style(bits);
}

void Timp_rtf_document::Alignement(int code)
{
    // An alignment set inside a table is not remembered, so NouvellePage later restates that of
    // the body text.
    if (!modeTableau_)
        alignement_ = code;
    Rtf.Alignement(code);
}

void Timp_rtf_document::CouleurTexte(const Rcouleur& couleur)
{
    Canevas.setFontColor(toQColor(couleur.Couleur));
    Rtf.Couleur(couleur);
}

void Timp_rtf_document::EcritA(int x, int genre, const std::string& texte)
{
    // Kinds 1 and 2 measure from the frame, hence from the current column in a column block; other
    // kinds measure from the page's left margin. Outside a block the two origins are the same.
    if (genre == 1)
        Canevas.printLeft(texte, cadreGauche_ + x);
    else if (genre == 2)
        Canevas.printRight(texte, cadreGauche_ + x);
    else
        Canevas.printLeft(texte, gauche_ + x);
    Rtf.Tabulation(x, genre);
    Rtf.EcritTexte(espacesInsecables(texte));
}

float Timp_rtf_document::LigneSuivante()
{
    Canevas.newLine();
    // In table mode the RTF paragraph is not ended here, because the text belongs to cells and
    // rows that are closed by their own calls.
    if (!modeTableau_)
        Rtf.FinParagraphe();
    return static_cast<float>(Canevas.yPos());
}

void Timp_rtf_document::SautLignes(int n)
{
    for (int i = 0; i < n; ++i)
        LigneSuivante();
}

void Timp_rtf_document::DessineImage(const platform::page::Picture& image, int lignesApres, float largeur,
                                     float hauteur, int placement)
{
    // Placement is a code up to 3 and an offset in millimetres above that: 12 puts the picture 12
    // mm inside the frame. Code 3 centres it: a 100 mm picture in a frame from 20 to 190 starts at
    // 55.
    float x = cadreGauche_;
    if (placement == 2)
        x = cadreDroite_ - static_cast<float>(image.widthMm());
    else if (placement == 3)
        x = cadreGauche_ + (cadreDroite_ - cadreGauche_ - largeur) / 2;
    else if (placement > 3)
        x = cadreGauche_ + static_cast<float>(placement);
    const double y = Canevas.yPos();
    Canevas.drawPicture(image, x, y, x + largeur, y + hauteur);
    // The compressed picture is preferred when one is available; otherwise the metafile is
    // embedded. Sizes go to the RTF writer in hundredths of a millimetre (85 mm is 8500), and the
    // last argument tells it whether the placement is an offset.
    if (const std::shared_ptr<const platform::page::EmbeddedPicture> compresse = images_->compressee(image, largeur, hauteur))
        Rtf.ImageCompressee(MmVersTwips(placement), arrondi(largeur * 100), arrondi(hauteur * 100), compresse->bytes,
                            compresse->jpeg, compresse->widthPx, compresse->heightPx, placement > 3);
    else
        Rtf.Image(MmVersTwips(placement), arrondi(largeur * 100), MmVersTwips(y), arrondi(hauteur * 100),
                  image.metafile(), placement > 3);
    // These lines advance the canvas alone; no paragraph ends are sent to the RTF writer.
    for (int i = 0; i < lignesApres; ++i)
        Canevas.newLine();
}

void Timp_rtf_document::DebutColonnes(float pas, float ecart)
{
    // `pas` runs from the left edge of the first column to that of the second, and `ecart` is the
    // gap inside it. With margins of 20 on a 210 mm page, a step of 90 and a gap of 10 give
    // columns from 20 to 100 and from 110 to 190.
    blocColonnes_ = 1;
    debutBloc_ = static_cast<float>(Canevas.yPos());
    pas_ = pas;
    ecart_ = ecart;
    secondeColonne_ = false;
    colonneGauche_ = gauche_;
    colonneDroite_ = gauche_ + pas - ecart;
    colonneHaut_ = debutBloc_;
    // Ended in its first column, the block goes on below that column.
    colonneBas_ = 0;
    cadreCorps();
    Rtf.DebutSectionColonnes();
    Rtf.DeuxColonnes(arrondi(pas - ecart), arrondi(static_cast<float>(largeurPage_) - gauche_ - droite_ - pas),
                     arrondi(ecart));
    Rtf.OuvreGroupe();
}

void Timp_rtf_document::ColonneSuivante()
{
    // The bottom of the first column must be noted before the cursor goes back up to the start of
    // the block; FinColonnes uses it to continue below the longer column.
    colonneBas_ = static_cast<float>(Canevas.yPos());
    secondeColonne_ = true;
    colonneGauche_ = colonneDroite_ + ecart_;
    colonneDroite_ = static_cast<float>(largeurPage_) - droite_;
    cadreCorps();
    Canevas.gotoXY(colonneGauche_, debutBloc_);
    Rtf.ColonneSuivante();
}

void Timp_rtf_document::FinColonnes()
{
    // Below the longer column; bounded, the line height is never zero.
    for (int n = 0; n < 10000 && Canevas.yPos() < colonneBas_; ++n)
        Canevas.newLine();
    // Cleared before cadreCorps, which would otherwise set the frame to the last column instead of
    // the full text width.
    blocColonnes_ = 0;
    cadreCorps();
    Rtf.FinSection();
    Rtf.FinColonnes();
}

Timp_rtf_document::BlocColonnes Timp_rtf_document::SuspendColonnes()
{
    // With no block open, the returned value is marked closed and RepriseColonnes then does
    // nothing, so the pair can be called unconditionally.
    if (!blocColonnes_)
        return {};
    const BlocColonnes bloc{true, secondeColonne_, pas_, ecart_};
    blocColonnes_ = 0;
    cadreCorps();
    Rtf.FinSection();
    Rtf.FinColonnes();
    return bloc;
}

void Timp_rtf_document::RepriseColonnes(const BlocColonnes& bloc)
{
    if (!bloc.ouvert)
        return;
    // The block reopens at the current height, not at its former start. If it was suspended in its
    // second column, the first is passed over at once and its bottom is the new start.
    DebutColonnes(bloc.pas, bloc.ecart);
    if (bloc.seconde)
        ColonneSuivante();
}

void Timp_rtf_document::Marges(float haut, float bas, float gauche, float droite)
{
    // Kept apart from the body margins and used by headers and footers. Beware of the orders: the
    // parameters are top, bottom, left, right, but the canvas takes left, top, right, bottom.
    enteteHaut_ = haut;
    enteteBas_ = bas;
    enteteGauche_ = gauche;
    enteteDroite_ = droite;
    Canevas.setMargins(gauche, haut, droite, bas);
}

void Timp_rtf_document::DebutEntete()
{
    // The margins are applied again because MiseEnPage and NouvellePage set those of the canvas to
    // zero.
    Canevas.setMargins(enteteGauche_, enteteHaut_, enteteDroite_, enteteBas_);
    Canevas.gotoHeader();
    Rtf.AjouteLigne("{\\header{");
    // Some word processors start a header or footer from their defaults, not
    // from the body's format: the current font, size and colour are restated.
    Rtf.RappelleFormat();
}

void Timp_rtf_document::FinEntete()
{
    // Returns the canvas to the body and closes the two RTF groups opened by DebutEntete; without
    // this pairing, the body would end up inside the header group.
    Canevas.home();
    Rtf.AjouteLigne("\\par }}");
}

void Timp_rtf_document::DebutPied()
{
    Canevas.setMargins(enteteGauche_, enteteHaut_, enteteDroite_, enteteBas_);
    Canevas.gotoFooter();
    Rtf.AjouteLigne("{\\footer{");
    // Some word processors start a header or footer from their defaults, not
    // from the body's format: the current font, size and colour are restated.
    Rtf.RappelleFormat();
}

void Timp_rtf_document::FinPied()
{
    Canevas.newLine();
    Canevas.home();
    Rtf.AjouteLigne("\\par }}");
}

void Timp_rtf_document::DeveloppeChamps(const std::string& texte, std::string& canevas, std::string& rtf) const
{
    // Builds two versions of one text: the canvas gets the values, while the RTF gets fields that
    // the word processor works out itself. A field reads "<%name%>" or "<%name;value%>".
    canevas.clear();
    rtf.clear();
    size_t pos = 0;
    // The test allows pos to equal the size: a text ending in a field makes one last pass that
    // adds nothing and leaves through the break.
    while (pos <= texte.size()) {
        const size_t debut = texte.find("<%", pos);
        const size_t fin = debut == std::string::npos ? std::string::npos : texte.find("%>", debut + 2);
        if (debut == std::string::npos || fin == std::string::npos) {
            // No field left (an unclosed "<%" is plain text).
            canevas += texte.substr(pos);
            rtf += TexteVersRTF(texte.substr(pos));
            break;
        }
        canevas += texte.substr(pos, debut - pos);
        rtf += TexteVersRTF(texte.substr(pos, debut - pos));
        const std::string dedans = texte.substr(debut + 2, fin - debut - 2);
        std::vector<std::string> parties;
        size_t p = 0;
        // At most ten parts are cut, and the tenth keeps whatever follows, semicolons included.
        // Only the name and the first value are used below.
        while (parties.size() < 10) {
            const size_t q = dedans.find(';', p);
            if (q == std::string::npos || parties.size() == 9) {
                parties.push_back(dedans.substr(p));
                break;
            }
            parties.push_back(dedans.substr(p, q - p));
            p = q + 1;
        }
        const std::string nom = Majuscule(parties[0]);
        const bool avecValeur = parties.size() > 1;
        // With a value, the canvas shows it in place of its own number: "<%PAGE;5%>" prints 5,
        // while the RTF still carries the live page field. The value -1 writes nothing on either
        // side.
        auto champ = [&](const std::string& valeurCanevas, const char* champRtf) {
            if (!avecValeur) {
                canevas += valeurCanevas;
                rtf += champRtf;
            } else if (parties[1] != "-1") {
                canevas += parties[1];
                rtf += champRtf;
            } else {
                // Numbering off: a lone dash left before the field goes too.
                if (SupprimeEspaces(canevas) == "-")
                    canevas.clear();
                if (SupprimeEspaces(rtf) == "-")
                    rtf.clear();
            }
        };
        // PAGE and NBPAGE are recognised in any case, but "date" must be exactly that, in lower
        // case and without a value. A field with another name vanishes from both texts.
        if (nom == "PAGE")
            champ(std::to_string(Canevas.currentPage()), "{\\field{\\*\\fldinst {\\cs17  page}}}");
        else if (dedans == "date") {
            // The word processor's date in the French order of the page's
            // ("dd/MM/yy"), not in its reader's locale; the print's date as
            // the field's last result.
            canevas += Canevas.jobDateText();
            rtf += "{\\field {\\*\\fldinst {\\cs17  DATE \\\\@ \"dd/MM/yy\"}}{\\fldrslt {"
                + Canevas.jobDateText() + "}}}";
        } else if (nom == "NBPAGE")
            champ(Canevas.pageCountText(), "{\\field{\\*\\fldinst {\\cs17  NUMPAGES }}}");
        pos = fin + 2;
    }
}

void Timp_rtf_document::texteEnteteOuPied(const std::string& texte, int position, bool entete)
{
    std::string canevas, rtf;
    DeveloppeChamps(texte, canevas, rtf);
    if (entete)
        Canevas.printHeader(canevas, justification(position));
    else
        Canevas.printFooter(canevas, justification(position));
    // Positions 2 and 3 are reached in the RTF by a tab stop at the width between the header
    // margins: 210 - 20 - 20 gives 170.
    if (position == 2 || position == 3)
        Rtf.Tabulation(static_cast<float>(largeurPage_) - enteteGauche_ - enteteDroite_, 2);
    Rtf.AjouteLigne(rtf);
}

void Timp_rtf_document::EcritEntete(const std::string& texte, int position)
{
    texteEnteteOuPied(texte, position, true);
}

void Timp_rtf_document::EcritPied(const std::string& texte, int position)
{
    texteEnteteOuPied(texte, position, false);
}

void Timp_rtf_document::DebutTableau()
{
    Canevas.clearTabs();
    // Until ReinitMarges clears it, this mode blocks NouvellePage, holds back RTF paragraph ends
    // and keeps cell alignments out of the body's.
    modeTableau_ = 1;
    Rtf.ReinitialiseCellule();
    Rtf.DebutLigneTableau();
}

void Timp_rtf_document::DebutRangee(float taille)
{
    ViderColonnes();
    Canevas.newLine();
    // The size is changed only while the canvas adjusts its line to it, then restored. The
    // resulting height is what the RTF row receives, so both outputs have rows of the same height.
    const double avant = Canevas.font().sizePt;
    Canevas.setFontSize(taille);
    Canevas.adjustLine();
    Canevas.setFontSize(avant);
    Rtf.HauteurRangee(Canevas.lineHeightMm());
    colonneSuivante_ = 1;
    celluleCourante_ = 1;
}

void Timp_rtf_document::AjouteColonneTableau(const Rcouleur& fond, const Rcouleur& trait, std::uint8_t style,
                                             int bordures, float epaisseur, float largeur, int ombrage, int alignement)
{
    modeTableau_ = 1;
    // Only the first column of a row gets an explicit position, the frame's left edge; the others
    // pass none.
    std::optional<double> position;
    if (premiereColonne_) {
        position = cadreGauche_;
        premiereColonne_ = false;
    }
    Canevas.setPen(toQColor(trait.Couleur), stylePlume(style), largeurTrait(epaisseur));
    Canevas.setTabShadeColor(toQColor(fond.Couleur));
    // Fifteen columns at most are recorded. Further ones are still sent to both outputs, but
    // EcritCelluleTableau then writes their RTF text left-aligned and without fitting it to a
    // width.
    if (colonneSuivante_ <= 15) {
        Rrtf_cellule& c = colonnes_[colonneSuivante_ - 1];
        c.penStyle = style;
        c.borders = bordures;
        c.lineWidth = epaisseur;
        c.widthMm = largeur;
        c.alignment = alignement;
        c.shadeValue = ombrage;
        ++colonneSuivante_;
    }
    // The canvas centres every code other than 1 and 2, including 4, which the RTF cell text
    // writes as justified.
    const Align a = alignement == 1 ? Align::Left : alignement == 2 ? Align::Right
                                                                    : Align::Center;
    // The canvas takes the complement of the shading and the RTF writer the value itself: 30 is
    // passed as 70 here and as 30 below.
    Canevas.setTab(position, a, largeur, kMargeTabulation, bordures, 100 - ombrage);
    Rtf.DefinitLigneTableau(fond, trait, bordsRtf(bordures), -arrondi(epaisseur * 20), largeur, ombrage, 1, 1);
}

void Timp_rtf_document::MarqueTableau()
{
    // The next column defined starts again at the frame's left edge, while the recorded cells and
    // the counters stay.
    premiereColonne_ = true;
}

void Timp_rtf_document::NouvelleLigneTableau()
{
    Rtf.DebutTexteCellule();
}

float Timp_rtf_document::EcritCelluleTableau(const std::string& texte, int avant, int apres)
{
    cadreCorps();
    // When the RTF body isn't being kept, the measuring and converting of the text are skipped;
    // the canvas still draws the cell.
    if (Rtf.CorpsGarde()) {
        const bool cellule = celluleCourante_ <= 15;
        const int alignement = cellule ? colonnes_[celluleCourante_ - 1].alignment : 1;
        const char* mot = alignement == 2 ? "\\qr" : alignement == 3 ? "\\qc"
            : alignement == 4                                        ? "\\qj"
                                                                     : "\\ql";
        Rtf.AjouteLigne(std::string("{") + mot + texteCelluleRtf(texte, cellule ? colonnes_[celluleCourante_ - 1].widthMm : 0)
                        + " \\cell }");
    } else {
        Rtf.AjouteLigne({}); // counted only
    }
    Canevas.printTab(texte, avant, apres);
    // Stops one past the last recorded column, so surplus texts do not move the counter any
    // further.
    if (celluleCourante_ < colonneSuivante_)
        ++celluleCourante_;
    return static_cast<float>(Canevas.yPos());
}

std::string Timp_rtf_document::texteCelluleRtf(const std::string& texte, float largeurMm) const
{
    // Without "¤" (an ASCII text has none). The blanks that hold an amount
    // together are no-break ones; so are, in a run of blanks, the blanks
    // after the first: a word processor may draw a run of plain blanks wider
    // than they are.
    const bool ascii
        = std::all_of(texte.begin(), texte.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string insecable = "\xC2\xA0";
    std::string nu;
    nu.reserve(texte.size() + 4);
    // In "a   b" the first blank stays plain and the next two become no-break ones. A blank that
    // follows a no-break space is converted as well.
    for (const char c : espacesInsecables(ascii ? texte : SupprimeCaractere(texte, "¤"))) {
        if (c == ' ' && !nu.empty() && (nu.back() == ' ' || nu.ends_with(insecable)))
            nu += insecable;
        else
            nu += c;
    }
    // The text goes between no-break spaces. A word processor wraps a text
    // wider than its cell where the pages let it run on, and the row grows:
    // the spaces go first, then the size shrinks to the room the cell
    // leaves inside its margins.
    const double place = largeurMm - 2 * Trtf_parseur::MargeCelluleMm - kJeuCelluleMm;
    // A width of zero or less means the column's width is unknown, so the text is written without
    // fitting.
    if (largeurMm <= 0 || nu.empty() || Canevas.textWidthMm(insecable + nu + insecable) <= place)
        return " " + TexteVersRTF(insecable + nu + insecable);
    const double largeur = Canevas.textWidthMm(nu);
    if (largeur <= place)
        return " " + TexteVersRTF(nu);
    // \fs counts half points, hence the factor 2. At 10 points, a text 40 mm wide with 30 mm of
    // room gives floor(20 * 30 / 40) = 15, or 7.5 points. Rounding down keeps it within the room,
    // and the floor of 2 half points also covers a cell narrower than its margins.
    const int demiPoints
        = std::max(2, static_cast<int>(std::floor(2 * Canevas.font().sizePt * std::max(place, 0.) / largeur)));
    return "\\fs" + std::to_string(demiPoints) + " " + TexteVersRTF(nu);
}

void Timp_rtf_document::DessineTableau()
{
    // The tabs are cleared so that the next row defines its own columns; the RTF row is closed and
    // another opened at once.
    Canevas.clearTabs();
    Rtf.FinLigneTableau();
    Rtf.DebutLigneTableau();
}

void Timp_rtf_document::ReinitMarges()
{
    Canevas.clearTabs();
    // Called while table mode is still on, so only the canvas moves down; clearing the mode first
    // would add a paragraph end to the RTF.
    LigneSuivante();
    modeTableau_ = 0;
    cadreCorps();
    Rtf.FinTableau();
}

bool Timp_rtf_document::PageVide() const
{
    // Judged on the RTF body alone, whereas NouvellePage also asks the canvas whether its page is
    // blank.
    return Rtf.CorpsVide();
}

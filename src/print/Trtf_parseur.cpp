/*
 * Builds an RTF document as a sequence of body lines, each made of control words or escaped text.
 * The lines go through ajoute into large text blocks, with the length of each line kept beside its
 * block. Font, size, style, colour, alignment and section geometry are remembered, so later calls
 * can restate them after a change. The font table, colours, paper size and first margins stay
 * outside the body and are joined to it in lignes(), which feeds both Document and Enregistre.
 * When garde_ is false no body text is stored and only the line count advances, so positions
 * counted in lines still work.
 */
#include "print/Trtf_parseur.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/process/FichierRemplace.h"
#include "platform/text/Encodage.h"
#include "print/ThemeCouleur.h"

// Slot 0 stays empty so that an entry's position equals its Index text. The number holds blue in
// its high byte and red in its low one: 0x675D56 is red 0x56 = 86, green 0x5D = 93, blue 0x67 =
// 103. The number and the RTF definition are separate values and can differ, as in entry 2.
std::array<Rcouleur, 15> CouleursStandardInitiales()
{
    return {{
        {},
        {0x000000, "1", "{;\\red000\\green000\\blue000}"},
        {0x00FFFF, "2", ";\\red255\\green213\\blue043"},
        {0x008000, "3", ";\\red000\\green111\\blue036"},
        {0xFF0000, "4", ";\\red000\\green000\\blue128"},
        {0x0000FF, "5", ";\\red255\\green000\\blue000"},
        {0x0066FF, "6", ";\\red255\\green102\\blue0"},
        {0xFFFFFF, "7", ";\\red255\\green255\\blue255"},
        {0x68344F, "8", ";\\red000\\green000\\blue128"},
        {0x0066FF, "9", ";\\red255\\green102\\blue0"},
        {0x0000FF, "10", ";\\red255\\green0\\blue0"},
        {0x675D56, "11", ";\\red86\\green93\\blue103"},
        {0x5700B9, "12", ";\\red155\\green0\\blue87"},
        {0x56798A, "13", ";\\red138\\green121\\blue103"},
        {0x675D56, "14", ";\\red86\\green93\\blue103"},
    }};
}

std::array<Rcouleur, 15> CouleursStandard = CouleursStandardInitiales();

// Carries index 1, so text in this colour takes whatever the document's colour table holds in
// first place.
const Rcouleur CouleurTexteNoir = {0x000000, "1", "{;\\red0\\green0\\blue0}"};

// The \f number of the code must be the one inside the definition: AjoutePolice looks for the code
// in the table text to know whether the font is already there.
const std::array<Rpolice, 9> PolicesRTF = {{
    {"Times New Roman", "\\f0", "{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"},
    {"Arial", "\\f1", "{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}"},
    {"Arial Narrow", "\\f2", "{\\f2\\fswiss\\fprq2\\fcharset0 Arial Narrow;}"},
    {"Book Antiqua", "\\f3", "{\\f3\\froman\\fprq2\\fcharset0 Book Antiqua;}"},
    {"Courier New", "\\f4", "{\\f4\\fmodern\\fprq1\\fcharset0 Courier New;}"},
    {"Modern No. 20", "\\f5", "{\\f5\\froman\\fprq2\\fcharset0 Modern No. 20;}"},
    {"Comic Sans MS", "\\f6", "{\\f6\\fscript\\fprq2\\fcharset0 Comic Sans MS;}"},
    {"Calibri", "\\f7", "{\\f7\\fnil\\fcharset0 Calibri;}"},
    {"Wingdings", "\\f14", "{\\f14\\fnil\\fcharset2\\fprq2{\\*\\panose 05000000000000000000}Wingdings;}"},
}};

namespace {

const char* const kHex = "0123456789abcdef";

std::string styleMots(int bits)
{
    std::string s;
    if (bits & 1)
        s += "\\b";
    if (bits & 2)
        s += "\\i";
    if (bits & 4)
        s += "\\ul";
    if (bits & 8)
        s += "\\b0";
    if (bits & 16)
        s += "\\i0";
    if (bits & 32)
        s += "\\ulnone";
    return s;
}

void ajouteMorceau(std::string& corps, std::string_view texte)
{
    corps.append(texte);
}

void ajouteMorceau(std::string& corps, long n)
{
    // A 64-bit number takes at most 20 characters with its sign, so to_chars cannot run out of
    // room here.
    char chiffres[24];
    const auto fin = std::to_chars(chiffres, chiffres + sizeof chiffres, n).ptr;
    corps.append(chiffres, fin);
}

void ajouteMorceau(std::string& corps, int n)
{
    ajouteMorceau(corps, static_cast<long>(n));
}

// In UTF-8 a byte of 0x80 or more belongs to a multi-byte character, so without any of them bytes
// and characters coincide.
bool ascii(std::string_view texte)
{
    return std::all_of(texte.begin(), texte.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// A block counts as full from 1 MiB on. The test is made before a line starts, so a line lies
// whole in one block and a block may end somewhat above this size.
constexpr size_t kTailleBloc = 1 << 20;

// One call makes exactly one line, whatever the number of pieces; a call without pieces makes an
// empty line that still counts.
template <typename... Morceaux>
void Trtf_parseur::ajoute(const Morceaux&... morceaux)
{
    // Methods that return early on this flag must add as many lines as their full path would, or
    // line numbers handed to RetireLignes would no longer mean the same place.
    if (!garde_) {
        ++lignes_;
        return;
    }
    std::string& bloc = blocCourant();
    const size_t avant = bloc.size();
    (ajouteMorceau(bloc, morceaux), ...);
    finLigne(avant);
}

// Gives the block that receives the next line, moving on when the last one is full. Blocks emptied
// earlier are taken again before a new one is created.
std::string& Trtf_parseur::blocCourant()
{
    if (blocsUtilises_ == 0 || blocs_[blocsUtilises_ - 1].texte.size() >= kTailleBloc) {
        if (blocsUtilises_ == blocs_.size()) {
            // The extra sixteenth leaves room for the line that crosses the limit, so the text
            // rarely has to be reallocated.
            blocs_.emplace_back();
            blocs_.back().texte.reserve(kTailleBloc + kTailleBloc / 16);
        }
        ++blocsUtilises_;
    }
    return blocs_[blocsUtilises_ - 1].texte;
}

// Empties the blocks but keeps them and their memory for the next body. Fonts, section geometry
// and the current format are not touched.
void Trtf_parseur::VideCorps()
{
    for (size_t i = 0; i < blocsUtilises_; ++i) {
        blocs_[i].texte.clear();
        blocs_[i].longueurs.clear();
    }
    blocsUtilises_ = 0;
    lignes_ = 0;
    pageAvant_ = pageApres_ = 0;
    lignesAJour_ = false;
}

// Cuts the body back to the line count noted in pageAvant_, then forgets the note so that the same
// page is not taken out twice.
void Trtf_parseur::RetirePageVierge()
{
    if (!PageVierge())
        return;
    RetireLignes(pageAvant_);
    pageAvant_ = pageApres_ = 0;
}

// Takes lines off the end until `debut` remain and returns them in document order: with 10 lines
// and `debut` 7, the last three come back. Nothing is taken when `debut` is at or past the end. In
// counting mode the result holds as many empty strings.
std::vector<std::string> Trtf_parseur::RetireLignes(size_t debut)
{
    std::vector<std::string> retirees;
    while (lignes_ > debut) {
        if (garde_) {
            // The last block may hold no line, once its lines have been taken or when it was
            // opened without being written to; the line sought is then in an earlier block.
            while (blocsUtilises_ > 0 && blocs_[blocsUtilises_ - 1].longueurs.empty())
                --blocsUtilises_;
            if (blocsUtilises_ == 0)
                break;
            Bloc& bloc = blocs_[blocsUtilises_ - 1];
            const size_t longueur = bloc.longueurs.back();
            retirees.emplace_back(bloc.texte, bloc.texte.size() - longueur, longueur);
            bloc.texte.resize(bloc.texte.size() - longueur);
            bloc.longueurs.pop_back();
        } else {
            retirees.emplace_back();
        }
        --lignes_;
    }
    // The lines were collected from the last to the first.
    std::reverse(retirees.begin(), retirees.end());
    lignesAJour_ = false;
    // A page noted among the lines taken is no longer there.
    if (pageApres_ > lignes_)
        pageAvant_ = pageApres_ = 0;
    return retirees;
}

// The line goes in as it stands, without escaping, so lines returned by RetireLignes can be put
// back unchanged.
void Trtf_parseur::AjouteLigne(std::string_view ligne)
{
    ajoute(ligne);
}

// Closes a line whose text was appended directly to the current block, `debut` being the block's
// size before it. No call to blocCourant may come between the two, since it could move on to
// another block.
void Trtf_parseur::finLigne(size_t debut)
{
    Bloc& bloc = blocs_[blocsUtilises_ - 1];
    bloc.longueurs.push_back(static_cast<std::uint32_t>(bloc.texte.size() - debut));
    ++lignes_;
    lignesAJour_ = false;
}

// Cuts each block back into lines by adding up the stored lengths. The views point into the blocks
// and hold only while the body is unchanged.
template <typename F>
void Trtf_parseur::chaqueLigne(F&& f) const
{
    for (size_t b = 0; b < blocsUtilises_; ++b) {
        const std::string_view texte = blocs_[b].texte;
        size_t position = 0;
        for (const std::uint32_t longueur : blocs_[b].longueurs) {
            f(texte.substr(position, longueur));
            position += longueur;
        }
    }
}

// Uses 56.7 twips to the millimetre and rounds to nearest: 210 mm gives 11907 and 297 mm gives
// 16840, the paper sizes written in Section.
int MmVersTwips(double mm)
{
    return static_cast<int>(std::nearbyint(static_cast<long double>(mm) * 56.7L));
}

namespace {

// The escape of a character that RTF writes as a control word; false for
// the others. Straight double quotes become guillemets, opening and closing
// in turn (`ouvert` says whether one is open).
bool echappe(std::string& out, char32_t c, bool& ouvert)
{
    switch (c) {
    case '\\': out += "\\\\"; return true;
    case '{': out += "\\{"; return true;
    case '}': out += "\\}"; return true;
    case '"':
        // \'ab and \'bb are the opening and closing guillemets, with the no-break space \~ on
        // their inner side.
        out += ouvert ? "\\~\\'bb" : "\\'ab\\~";
        ouvert = !ouvert;
        return true;
    // The space ends the control word and is swallowed by the reader; without it, letters that
    // follow would join the word's name.
    case '\'': out += "\\rquote "; return true;
    case 0xA0: out += "\\~"; return true;
    case '\t': out += "\\tab "; return true;
    default: return false;
    }
}

} // namespace

// Turns UTF-8 text into RTF made of ASCII characters only. Quote pairing starts afresh at each
// call, so a quotation split over two calls gets two opening guillemets.
std::string TexteVersRTF(std::string_view texte)
{
    std::string out;
    out.reserve(texte.size() + 8);
    bool guillemet = false;
    if (ascii(texte)) {
        // Every byte a character: no code point list to build.
        for (const char c : texte)
            if (!echappe(out, static_cast<unsigned char>(c), guillemet))
                out += c < 0x20 || c == 0x7F ? ' ' : c;
        return out;
    }
    for (const char32_t c : VersCodePoints(texte)) {
        if (echappe(out, c, guillemet))
            continue;
        // Control characters, line breaks included, become spaces; the tab has already been
        // handled by echappe.
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c > 0xA0 && c <= 0xFF) { // the same byte in code page 1252
            // For example é, U+00E9, becomes \'e9.
            out += "\\'";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            std::string utf8 = DepuisCodePoints(std::u32string_view(&c, 1));
            const std::string octet = Utf8VersCp1252(utf8);
            // A "?" here means that code page 1252 lacks the character, since a real question mark
            // was written by the ASCII branch above.
            if (octet.size() == 1 && !(octet[0] == '?')) {
                const unsigned char b = static_cast<unsigned char>(octet[0]);
                out += "\\'";
                out += kHex[b >> 4];
                out += kHex[b & 0xF];
            } else if (c <= 0xFFFF) {
                out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(c))) + "?";
            } else {
                const char32_t v = c - 0x10000;
                const uint16_t hi = static_cast<uint16_t>(0xD800 + (v >> 10));
                const uint16_t lo = static_cast<uint16_t>(0xDC00 + (v & 0x3FF));
                out += "\\u" + std::to_string(static_cast<int16_t>(hi)) + "?";
                out += "\\u" + std::to_string(static_cast<int16_t>(lo)) + "?";
            }
        }
    }
    return out;
}

Trtf_parseur::Trtf_parseur()
{
    ReinitialiseCellule();
    // Undoes the flag just set: the row preamble waits for DebutLigneTableau or a later
    // ReinitialiseCellule.
    nouvelleRangee_ = false;
}

// Margins are in millimetres, and orientation 1 is landscape while other values give portrait.
void Trtf_parseur::Section(int haut, int bas, int gauche, int droite, int orientation)
{
    std::string definition;
    if (orientation == 1) {
        largeurPapier_ = 16840;
        hauteurPapier_ = 11907;
        definition = "\\lndscpsxn";
    } else {
        largeurPapier_ = 11907;
        hauteurPapier_ = 16840;
    }
    const int t = MmVersTwips(haut), b = MmVersTwips(bas), l = MmVersTwips(gauche), r = MmVersTwips(droite);
    // The first section needs no \sect, which would end a section before it. Its margins also
    // become those of the whole document, written by lignes().
    if (premiereSection_) {
        margeHaut_ = t;
        margeBas_ = b;
        margeGauche_ = l;
        margeDroite_ = r;
        premiereSection_ = false;
        ajoute(" \\fet0\\sectd ");
    } else {
        ajoute("\\sect ");
        ajoute("\\sectd ");
    }
    definition += "\\pghsxn" + std::to_string(hauteurPapier_) + "\\pgwsxn" + std::to_string(largeurPapier_)
        + "\\marglsxn" + std::to_string(l) + "\\margrsxn" + std::to_string(r) + "\\margtsxn"
        + std::to_string(t) + "\\margbsxn" + std::to_string(b);
    // Kept for the column methods: FinColonnes has to add \sbknone before the closing \endnhere,
    // while DeuxColonnes appends to the complete form.
    sectionSansFin_ = definition;
    sectionAvecFin_ = definition + "\\endnhere ";
    ajoute(sectionAvecFin_);
}

void Trtf_parseur::AjoutePolice(const Rpolice& police)
{
    // A code found once stays in the table (which only grows).
    if (std::find(policesTrouvees_.begin(), policesTrouvees_.end(), police.CodeRTF) != policesTrouvees_.end())
        return;
    // "\f1" must not match "\f14": look for the code followed by a non-digit.
    size_t pos = 0;
    // A match followed by a digit is part of a longer code, so the search goes on behind it.
    while ((pos = tablePolices_.find(police.CodeRTF, pos)) != std::string::npos) {
        const size_t fin = pos + police.CodeRTF.size();
        if (fin >= tablePolices_.size() || !std::isdigit(static_cast<unsigned char>(tablePolices_[fin]))) {
            policesTrouvees_.push_back(police.CodeRTF);
            return;
        }
        pos = fin;
    }
    // The table's group stays open so that fonts can be added until the end; lignes() closes it.
    tablePolices_ += police.DefRTF;
}

// Alignement writes the new font to the body, together with the size, colour and style in force.
void Trtf_parseur::ChoisitPolice(const Rpolice& police)
{
    police_ = police;
    AjoutePolice(police);
    Alignement(alignement_);
}

void Trtf_parseur::Taille(int points)
{
    taille_ = points;
    // \fs counts half-points, so 12 points are written \fs24.
    ajoute("\\fs", points * 2);
}

void Trtf_parseur::Style(int bits)
{
    style_ = bits;
    if (!garde_) {
        ++lignes_;
        return;
    }
    ajoute(styleMots(bits));
}

void Trtf_parseur::Couleur(const Rcouleur& couleur)
{
    couleur_ = couleur;
    ajoute("\\cf", couleur.Index);
}

// Restates the whole format, not just the alignment, and sets the indents to zero. Arial 12 in
// colour 1, bold, with code 2 gives "\f1\fs24\qr\cf1\b\ri0\li0\fi0". A code outside 1 to 4 is
// remembered but writes no alignment word.
void Trtf_parseur::Alignement(int code)
{
    alignement_ = code;
    // Without a size chosen yet, "\fs0" would be written; 12 points becomes the current size from
    // here on.
    if (taille_ == 0)
        taille_ = 12;
    if (!garde_) {
        ++lignes_;
        return;
    }
    const char* mot = code == 1 ? "\\ql" : code == 2 ? "\\qr"
        : code == 3                                  ? "\\qc"
        : code == 4                                  ? "\\qj"
                                                     : "";
    ajoute(police_.CodeRTF, "\\fs", taille_ * 2, mot, "\\cf", couleur_.Index, styleMots(style_), "\\ri0\\li0\\fi0");
}

void Trtf_parseur::EcritTexte(std::string_view texte)
{
    if (!garde_) {
        ++lignes_;
        return;
    }
    ajoute(TexteVersRTF(texte));
}

namespace {

// True when the line ends a paragraph or opens a place where one starts
// (section, header, footer, column, table cell).
bool ouvreParagraphe(std::string_view ligne)
{
    // The words match as prefixes, so "\par" also finds "\pard" and "\cell" finds "\cellx". A
    // match preceded by a backslash is an escaped backslash in ordinary text and does not count.
    static constexpr std::string_view kMots[] = {"\\par", "\\sect", "\\header", "\\footer", "\\column",
                                                 "\\cell", "\\row", "\\intbl", "\\page", "\\shptxt"};
    for (const std::string_view mot : kMots)
        for (size_t p = ligne.find(mot); p != std::string_view::npos; p = ligne.find(mot, p + 1))
            if (p == 0 || ligne[p - 1] != '\\')
                return true;
    return false;
}

} // namespace

// Writes a tab with its stop, right-aligned for genre 2 and left-aligned otherwise; 100 mm at the
// right gives "\tqr\tx5670". The stop is written twice, at the paragraph's start and before the
// tab itself, hence two lines. Position 0 needs no tab and leaves one empty line.
void Trtf_parseur::Tabulation(double positionMm, int genre)
{
    if (positionMm == 0) {
        ajoute();
        return;
    }
    if (!garde_) {
        lignes_ += 2;
        return;
    }
    const std::string taquet = std::string(genre == 2 ? "\\tqr" : "\\tql") + "\\tx" + std::to_string(MmVersTwips(positionMm));
    // Word processors that read tab stops only at the start of a paragraph
    // find them there too.
    blocCourant();
    // Walks back line by line to the one that opened the paragraph. `debut` is the number of lines
    // of block b before the insertion point and `position` the matching byte offset; both must
    // move together. The walk crosses into earlier blocks and stops at the start of the body at
    // the latest.
    size_t b = blocsUtilises_ - 1;
    size_t debut = blocs_[b].longueurs.size();
    size_t position = blocs_[b].texte.size();
    while (true) {
        if (debut == 0) {
            if (b == 0)
                break;
            --b;
            debut = blocs_[b].longueurs.size();
            position = blocs_[b].texte.size();
            continue;
        }
        const size_t longueur = blocs_[b].longueurs[debut - 1];
        if (ouvreParagraphe(std::string_view(blocs_[b].texte).substr(position - longueur, longueur)))
            break;
        position -= longueur;
        --debut;
    }
    blocs_[b].texte.insert(position, taquet);
    // The length goes in at the same place as the text, otherwise the following lines of the block
    // would be cut at wrong offsets.
    blocs_[b].longueurs.insert(blocs_[b].longueurs.begin() + static_cast<std::ptrdiff_t>(debut),
                               static_cast<std::uint32_t>(taquet.size()));
    // The inserted line did not pass through finLigne, so it is counted by hand; the ajoute that
    // follows marks the cached lines stale.
    ++lignes_;
    ajoute(taquet, " \\tab");
}

void Trtf_parseur::FinParagraphe()
{
    // The next paragraph starts from the default tab stops, keeping the
    // alignment: the stops set by tabbed writes stay in their own paragraph.
    if (!garde_) {
        ++lignes_;
        return;
    }
    std::string ligne = "\\par\\pard";
    // \pard already returns to left alignment, so code 1 needs no word.
    switch (alignement_) {
    case 2: ligne += "\\qr"; break;
    case 3: ligne += "\\qc"; break;
    case 4: ligne += "\\qj"; break;
    default: break;
    }
    ajoute(ligne);
}

// Writes an explicit on or off word for bold, italic and underline, so the result does not depend
// on the formatting before it. Nothing is written while font, size and colour are all unset.
void Trtf_parseur::RappelleFormat()
{
    std::string format = police_.CodeRTF;
    if (taille_ > 0)
        format += "\\fs" + std::to_string(taille_ * 2);
    if (!couleur_.Index.empty())
        format += "\\cf" + couleur_.Index;
    if (format.empty())
        return;
    format += (style_ & 1) ? "\\b" : "\\b0";
    format += (style_ & 2) ? "\\i" : "\\i0";
    format += (style_ & 4) ? "\\ul" : "\\ulnone";
    ajoute(format);
}

// The text is not escaped: a brace or backslash in it would act as RTF.
void Trtf_parseur::Marque(std::string_view texte)
{
    ajoute("{/flag ", texte, " flag/}");
}

void Trtf_parseur::ReinitialiseCellule()
{
    nouvelleRangee_ = true;
}

void Trtf_parseur::DebutLigneTableau()
{
    nouvelleRangee_ = true;
    ajoute("\\trowd\\trql ");
}

// Called once for each cell, from left to right; the first call after a row start also writes the
// properties of the row. A style of 2 draws double borders, other values single ones.
void Trtf_parseur::DefinitLigneTableau(const Rcouleur& fond, const Rcouleur& bordure, int cotes, int largeurBordure,
                                       float largeurMm, int ombrage, int styleBordure, int /*alignementLigne*/)
{
    bool premiere = false;
    if (nouvelleRangee_) {
        nouvelleRangee_ = false;
        limiteDroite_ = 0;
        ajoute("\\tgraph85\\trleft-85 \\trpaddl45\\trpaddr45\\trpaddfl3\\trpaddfr3 ");
        if (hauteurRangee_ > 0)
            ajoute("\\trrh", MmVersTwips(hauteurRangee_), " ");
        // A row height serves for one row only.
        hauteurRangee_ = 0;
        premiere = true;
    }
    // Running sum kept in single precision and truncated: the cell edges of
    // long rows drift exactly as documents written before did.
    limiteDroite_ = static_cast<float>(limiteDroite_ + static_cast<long double>(largeurMm) * 56.7L);
    // The running edge and the row flags are already updated at this point, so they stay right in
    // counting mode too.
    if (!garde_) {
        ++lignes_;
        return;
    }
    // \cellx takes the cell's right edge, not its width: cells of 50 and 30 mm give 2835 and then
    // 4536.
    const long limite = static_cast<long>(limiteDroite_);
    const std::string_view mot = styleBordure == 2 ? "\\brdrdb" : "\\brdrs";
    std::string& corps = blocCourant();
    const size_t avant = corps.size();
    if (premiere)
        corps += "\\trql";
    corps += "\\clvertalt ";
    // Bit 1 is the top, 2 the bottom, 4 the right and 8 the left, which is not the order of
    // Rrtf_cellule::borders.
    static constexpr std::string_view kCotes[] = {"\\clbrdrt", "\\clbrdrb", "\\clbrdrr", "\\clbrdrl"};
    for (int i = 0; i < 4; ++i)
        if (cotes & (1 << i)) {
            corps += kCotes[i];
            corps += mot;
            corps += "\\brdrw";
            ajouteMorceau(corps, largeurBordure);
            corps += "\\brdrcf";
            corps += bordure.Index;
        }
    // A positive value lays a pattern of the fill colour, in hundredths of a percent and inverted:
    // 30 is written 7000. Zero fills the cell with the plain colour, and a negative value leaves
    // it without shading.
    if (ombrage > 0) {
        corps += "\\clcfpat";
        corps += fond.Index;
        corps += "\\clshdng";
        ajouteMorceau(corps, (100 - ombrage) * 100);
    } else if (ombrage == 0) {
        corps += "\\clcbpat";
        corps += fond.Index;
    }
    corps += "\\cellx";
    ajouteMorceau(corps, limite);
    finLigne(avant);
}

void Trtf_parseur::DebutTexteCellule()
{
    ajoute("\\pard\\widctpar\\intbl");
}

void Trtf_parseur::FinLigneTableau()
{
    ajoute("\\widctpar\\intbl\\row\\pard");
}

// Each row closes itself with \row\pard, so the table's end needs no words of its own.
void Trtf_parseur::FinTableau() { }

void Trtf_parseur::DebutSectionColonnes()
{
    ajoute("\\sect ");
    // \sbknone lets the new section go on at the same place on the page instead of starting a new
    // one.
    ajoute("\\sectd\\sbknone ");
}

// Repeats the page geometry of the current section and adds two columns: widths of 90 and 90 mm
// with a 10 mm gap give \colw5103 twice and \colsx567.
void Trtf_parseur::DeuxColonnes(double premiereMm, double secondeMm, double espaceMm)
{
    const std::string espace = std::to_string(MmVersTwips(espaceMm));
    ajoute(sectionAvecFin_ + "\\cols2\\colsx" + espace + "\\endnhere \\colno1\\colw"
           + std::to_string(MmVersTwips(premiereMm)) + "\\colsr" + espace + " \\colno2\\colw"
           + std::to_string(MmVersTwips(secondeMm)) + "\\endnhere ");
}

void Trtf_parseur::OuvreGroupe()
{
    ajoute("{");
}

void Trtf_parseur::ColonneSuivante()
{
    // The paragraph ends first: some word processors take a column break as
    // "the paragraph it is in starts the next column", which would move the
    // whole paragraph, or do nothing in a section's first one.
    ajoute("\\par \\column ");
}

void Trtf_parseur::FinSection()
{
    // The brace closes a group, so one must have been opened before, as OuvreGroupe does.
    ajoute("\\sect }");
}

// \sectd returns to a single column but also drops the page geometry, which is therefore written
// again.
void Trtf_parseur::FinColonnes()
{
    ajoute("\\sectd", sectionSansFin_, "\\sbknone \\endnhere ");
}

// The bytes from `debut` on in upper-case hexadecimal, one line a 512-byte chunk.
void Trtf_parseur::ajouteHexadecimal(std::string_view octets, size_t debut)
{
    static const char* const digits = "0123456789ABCDEF";
    if (!garde_) {
        // Counts the chunks that hold at least one byte from `debut` on, as the writing loop does.
        // With 1000 bytes and `debut` 22 there are two lines, of 490 and 488 bytes.
        for (size_t morceau = 0; morceau < octets.size(); morceau += 512)
            lignes_ += std::max(morceau, debut) < std::min(octets.size(), morceau + 512);
        return;
    }
    for (size_t morceau = 0; morceau < octets.size(); morceau += 512) {
        const size_t fin = std::min(octets.size(), morceau + 512);
        std::string& corps = blocCourant();
        const size_t avant = corps.size();
        for (size_t i = std::max(morceau, debut); i < fin; ++i) {
            const unsigned char b = static_cast<unsigned char>(octets[i]);
            corps += digits[b >> 4];
            corps += digits[b & 0xF];
        }
        if (corps.size() > avant)
            finLigne(avant);
    }
}

// The position goes straight into \tx, so it must already be in twips. It is used only with a tab;
// otherwise the picture is centred.
void Trtf_parseur::Image(int position, int largeur, int /*positionVerticale*/, int hauteur, std::string_view metafichier,
                         bool aTabulation)
{
    if (aTabulation)
        ajoute("\\pard \\ql  \\tx", position, " \\tab ");
    else
        ajoute(" \\pard \\qc");
    ajoute("{\\pict\\wmetafile3\\picscalex98\\picw" + std::to_string(largeur) + "\\pich"
           + std::to_string(hauteur));
    constexpr size_t kEntete = 22; // placeable-metafile header, not part of an RTF picture
    ajouteHexadecimal(metafichier, kEntete);
    ajoute("}");
}

void Trtf_parseur::ImageCompressee(int position, int largeur, int hauteur, std::string_view octets, bool jpeg,
                                   int pixelsLargeur, int pixelsHauteur, bool aTabulation)
{
    if (aTabulation)
        ajoute("\\pard \\ql  \\tx", position, " \\tab ");
    else
        ajoute(" \\pard \\qc");
    // Sizes in hundredths of a millimetre; the goal sizes are in twips.
    ajoute(std::string("{\\pict") + (jpeg ? "\\jpegblip" : "\\pngblip") + "\\picw"
           + std::to_string(pixelsLargeur) + "\\pich" + std::to_string(pixelsHauteur) + "\\picwgoal"
           + std::to_string(MmVersTwips(largeur / 100.0)) + "\\pichgoal" + std::to_string(MmVersTwips(hauteur / 100.0)));
    // PNG and JPEG data go in whole, from their first byte.
    ajouteHexadecimal(octets, 0);
    ajoute("}");
}

// Assembles the document: the header with its font and colour tables, the paper line, the body,
// then the brace that closes the outer group. Those three added lines are the 3 in the reserve.
std::vector<std::string> Trtf_parseur::lignes() const
{
    std::string couleurs = "{\\colortbl";
    // Colours are looked up when the document is read, not when \cf was written, so the body's
    // indexes follow the table in force at this moment.
    for (int i = 1; i <= 14; ++i)
        couleurs += CouleursRTF[i].DefRTF;
    const std::string entete = "{\\rtf\\ansi\\ansicpg1252\\deff0\\deflang1036\\deflangfe1036\\deftab708";
    std::vector<std::string> tout;
    tout.reserve(lignes_ + 3);
    tout.push_back(entete + tablePolices_ + "}" + couleurs + ";}");
    tout.push_back("\\paperw" + std::to_string(largeurPapier_) + "\\paperh" + std::to_string(hauteurPapier_)
                   + "\\margl" + std::to_string(margeGauche_) + "\\margr" + std::to_string(margeDroite_) + "\\margt"
                   + std::to_string(margeHaut_) + "\\margb" + std::to_string(margeBas_));
    chaqueLigne([&](std::string_view ligne) { tout.emplace_back(ligne); });
    tout.push_back("}");
    return tout;
}

// The list is rebuilt only after the body has changed, and the reference returned then shows the
// new content.
const std::vector<std::string>& Trtf_parseur::Corps() const
{
    if (!lignesAJour_) {
        lignesCorps_.clear();
        lignesCorps_.reserve(lignes_);
        chaqueLigne([&](std::string_view ligne) { lignesCorps_.emplace_back(ligne); });
        lignesAJour_ = true;
    }
    return lignesCorps_;
}

// The line break after each line also ends a control word left open at its end, and RTF readers do
// not show it as text.
std::string Trtf_parseur::Document() const
{
    std::string texte;
    for (const std::string& l : lignes())
        texte += l + "\r\n";
    return texte;
}

// Hands remplaceFichier a function that writes to the temporary path it receives and reports
// success or the reason for failure.
bool Trtf_parseur::Enregistre(const std::filesystem::path& fichier, std::string* erreur)
{
    std::string message;
    const bool ecrit = platform::remplaceFichier(
        fichier, "le fichier Word",
        [&](const std::filesystem::path& temporaire, std::string& pourquoi) {
            std::FILE* out = std::fopen(temporaire.c_str(), "wbe");
            if (!out) {
                pourquoi = platform::texteEchecEnregistrement("le fichier Word", fichier, errno);
                return false;
            }
            bool bon = true;
            int code = 0;
            // Keeps the errno of the first failure only, since the flush and close that still
            // follow could overwrite it.
            const auto echoue = [&] {
                if (bon)
                    code = errno;
                bon = false;
            };
            for (const std::string& l : lignes()) {
                // The bytes must be in the code page that the header announces with \ansicpg1252.
                const std::string octets = Utf8VersCp1252(l);
                if (std::fwrite(octets.data(), 1, octets.size(), out) != octets.size()
                    || std::fwrite("\r\n", 1, 2, out) != 2) {
                    echoue();
                    break;
                }
            }
            // Writes are buffered, so a full disk may show up only at the flush or the close; both
            // results count. The file is closed even after a failed write.
            if (std::fflush(out) != 0)
                echoue();
            if (std::fclose(out) != 0)
                echoue();
            if (!bon)
                pourquoi = platform::texteEchecEnregistrement("le fichier Word", fichier, code);
            return bon;
        },
        message);
    // `erreur` may be null, and it is left as it was on success.
    if (!ecrit && erreur)
        *erreur = message;
    return ecrit;
}

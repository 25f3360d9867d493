/*
 * Writes and reads placeable Windows metafiles. The writer turns each drawing call into a record
 * appended to `corps_`, tracks object slots in `objets_`, and `termine` puts the two headers in
 * front once the sizes are known. On the reading side `valide` checks the headers and the chain of
 * records, and the other walks over the records lean on that check for their bounds. `dessine`
 * replays the records on a QPainter, keeping its own object table, window mapping and current
 * tools. Writer and player must number objects by the same rule, because creation records do not
 * carry their slot.
 */
#include "platform/chart/Metafile.h"

#include "platform/page/TextMetrics.h"
#include "platform/text/Encodage.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>

namespace {

constexpr uint32_t kClePlacable = 0x9AC6CDD7;
constexpr size_t kTaillePlacable = 22;
constexpr size_t kTailleEntete = 18;
constexpr int kRapportMaxBoite = kRapportMaxBoiteMetafile;
constexpr double kEchelleMin = 1e-4; // device units per logical unit, each way
constexpr double kEchelleMax = 1e4;
constexpr double kPoliceMaxPixels = 2000; // text taller than this on the device is left out
constexpr double kEtirementMaxTexte = 100; // text stretched more in one direction than this is left out

// The writer emits these codes except META_EXTTEXTOUT, which is only read. Going the other way,
// `dessine` has no case for META_SETBKMODE and passes over it.
enum : uint16_t {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETTEXTALIGN = 0x012E,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521,
    META_EXTTEXTOUT = 0x0A32,
};

void ajoute16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

// Low half first, so the file is little-endian whatever the machine: 0x9AC6CDD7 goes out as D7 CD
// C6 9A.
void ajoute32(std::vector<uint8_t>& v, uint32_t x)
{
    ajoute16(v, static_cast<uint16_t>(x & 0xFFFF));
    ajoute16(v, static_cast<uint16_t>(x >> 16));
}

// The `lit` functions check no bounds; the caller must know that the bytes are there.
uint16_t lit16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int16_t lit16s(const uint8_t* p)
{
    return static_cast<int16_t>(lit16(p));
}

// The high half is widened before the shift: promoted to a signed int, a value of 0x8000 or more
// would be shifted into the sign bit.
uint32_t lit32(const uint8_t* p)
{
    return lit16(p) | (static_cast<uint32_t>(lit16(p + 2)) << 16);
}

// Metafile coordinates are signed 16-bit. Clamping keeps a far point on its own side: 40000
// becomes 32767, where a plain cast would give -25536.
int16_t borne16(int v)
{
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// Red sits in the low byte: 0x0000FF is red and 0xFF0000 blue. The top byte is ignored.
QColor versQColor(uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// ---------------------------------------------------------------- writing

EcrivainMetafile::EcrivainMetafile(int largeur, int hauteur)
    : largeur_(std::max(1, largeur))
    , hauteur_(std::max(1, hauteur))
{
    enregistrement(META_SETWINDOWORG, {0, 0});
    // Parameters are stored in the reverse order of the GDI call, so y comes before x; the same
    // holds for the other records made of single coordinates. Both sizes are at least 1, since
    // `valide` refuses an empty box.
    enregistrement(META_SETWINDOWEXT, {borne16(hauteur_), borne16(largeur_)});
    enregistrement(META_SETBKMODE, {1}); // transparent
}

// Appends one record: its size in words, its function code, then its parameters. Records are
// counted in words, so an odd run of bytes gets a zero at the end.
void EcrivainMetafile::enregistrementOctets(uint16_t fonction, const std::vector<uint8_t>& parametres)
{
    std::vector<uint8_t> p = parametres;
    if (p.size() % 2)
        p.push_back(0);
    // The size counts its own two words and the function word: selecting an object, with one
    // parameter, makes 4 words. The largest size is kept for the header.
    const uint32_t mots = static_cast<uint32_t>(3 + p.size() / 2);
    ajoute32(corps_, mots);
    ajoute16(corps_, fonction);
    corps_.insert(corps_.end(), p.begin(), p.end());
    plusGrandEnregistrement_ = std::max(plusGrandEnregistrement_, mots);
}

void EcrivainMetafile::enregistrement(uint16_t fonction, const std::vector<int16_t>& mots)
{
    std::vector<uint8_t> p;
    for (int16_t m : mots)
        ajoute16(p, static_cast<uint16_t>(m));
    enregistrementOctets(fonction, p);
}

// Takes the lowest free slot, as the player will when it meets the record. With slots 0, 1 and 2
// in use the next object gets 3; once 0 is released, the one after gets 0 again.
int EcrivainMetafile::creeObjet(uint16_t fonction, const std::vector<uint8_t>& parametres)
{
    auto libre = std::find(objets_.begin(), objets_.end(), false);
    // Computed before `push_back`, which may invalidate the iterator. With no free slot it equals
    // the old size, which is the index of the slot about to be added.
    const int index = static_cast<int>(libre - objets_.begin());
    if (libre == objets_.end())
        objets_.push_back(true);
    else
        *libre = true;
    enregistrementOctets(fonction, parametres);
    return index;
}

// `courant` is the member holding the slot of the selected pen, brush or font, negative before the
// first one. The new object is selected before the old one is deleted, because GDI does not
// release an object still in use. Three tools plus the one being created thus need four slots at
// most.
void EcrivainMetafile::selectionne(int& courant, int nouveau)
{
    enregistrement(META_SELECTOBJECT, {static_cast<int16_t>(nouveau)});
    if (courant >= 0) {
        enregistrement(META_DELETEOBJECT, {static_cast<int16_t>(courant)});
        objets_[courant] = false;
    }
    courant = nouveau;
}

void EcrivainMetafile::stylo(CouleurWindows couleur, int largeur, StyleTrait style)
{
    std::vector<uint8_t> p;
    ajoute16(p, static_cast<uint16_t>(style));
    ajoute16(p, static_cast<uint16_t>(std::max(0, largeur)));
    // The pen width is stored as a point whose y half is unused. It still has to be written, as
    // the colour is read at byte 6.
    ajoute16(p, 0);
    ajoute32(p, couleur & 0xFFFFFF);
    selectionne(stylo_, creeObjet(META_CREATEPENINDIRECT, p));
}

void EcrivainMetafile::pinceau(CouleurWindows couleur)
{
    std::vector<uint8_t> p;
    ajoute16(p, 0); // solid
    ajoute32(p, couleur & 0xFFFFFF);
    ajoute16(p, 0);
    selectionne(pinceau_, creeObjet(META_CREATEBRUSHINDIRECT, p));
}

// An empty fill is an object like the others: it takes a slot and replaces the previous brush, so
// the shapes that follow keep only their outline.
void EcrivainMetafile::pinceauVide()
{
    std::vector<uint8_t> p;
    ajoute16(p, 1); // null brush
    ajoute32(p, 0);
    ajoute16(p, 0);
    selectionne(pinceau_, creeObjet(META_CREATEBRUSHINDIRECT, p));
}

void EcrivainMetafile::police(const std::string& nom, int hauteur, bool gras, bool italique, bool souligne,
                              bool barre, int angle)
{
    std::vector<uint8_t> p;
    // A negative height asks for the height of the characters rather than of the whole cell. The
    // sign of the argument does not matter, and the reader takes the absolute value.
    ajoute16(p, static_cast<uint16_t>(borne16(-std::abs(hauteur))));
    ajoute16(p, 0);
    // Escapement, then orientation, both in tenths of a degree anticlockwise: 450 tilts the text
    // by 45 degrees. The player reads the first.
    ajoute16(p, static_cast<uint16_t>(borne16(angle)));
    ajoute16(p, static_cast<uint16_t>(borne16(angle)));
    ajoute16(p, gras ? 700 : 400);
    p.push_back(italique ? 1 : 0);
    p.push_back(souligne ? 1 : 0);
    p.push_back(barre ? 1 : 0);
    p.push_back(0); // ANSI_CHARSET
    // Four bytes left at their defaults: output precision, clipping precision, quality, and pitch
    // with family. They bring the face name to byte 18, where the player looks for it.
    p.push_back(0);
    p.push_back(0);
    p.push_back(0);
    p.push_back(0);
    // The field for the name holds 32 bytes with its final zero, hence 31. The cut comes after the
    // conversion, so it counts the bytes really written.
    std::string face = Utf8VersCp1252(nom).substr(0, 31);
    p.insert(p.end(), face.begin(), face.end());
    p.push_back(0);
    selectionne(police_, creeObjet(META_CREATEFONTINDIRECT, p));
}

void EcrivainMetafile::couleurTexte(CouleurWindows couleur)
{
    std::vector<uint8_t> p;
    ajoute32(p, couleur & 0xFFFFFF);
    enregistrementOctets(META_SETTEXTCOLOR, p);
}

void EcrivainMetafile::alignement(uint16_t alignement)
{
    enregistrement(META_SETTEXTALIGN, {static_cast<int16_t>(alignement)});
}

void EcrivainMetafile::rectangle(int gauche, int haut, int droite, int bas)
{
    enregistrement(META_RECTANGLE, {borne16(bas), borne16(droite), borne16(haut), borne16(gauche)});
}

void EcrivainMetafile::ellipse(int gauche, int haut, int droite, int bas)
{
    enregistrement(META_ELLIPSE, {borne16(bas), borne16(droite), borne16(haut), borne16(gauche)});
}

// Fewer than two points or more than 16000 write nothing at all. The largest record accepted takes
// 3 + 1 + 2 * 16000 = 32004 words. Points are stored x before y, unlike the other coordinates.
void EcrivainMetafile::points(uint16_t fonction, const std::vector<std::pair<int, int>>& points)
{
    // A record holds at most 32767 words.
    if (points.size() < 2 || points.size() > 16000)
        return;
    std::vector<int16_t> mots{static_cast<int16_t>(points.size())};
    for (auto [x, y] : points) {
        mots.push_back(borne16(x));
        mots.push_back(borne16(y));
    }
    enregistrement(fonction, mots);
}

void EcrivainMetafile::polygone(const std::vector<std::pair<int, int>>& points)
{
    this->points(META_POLYGON, points);
}

void EcrivainMetafile::polyligne(const std::vector<std::pair<int, int>>& points)
{
    this->points(META_POLYLINE, points);
}

void EcrivainMetafile::ligne(int x1, int y1, int x2, int y2)
{
    enregistrement(META_MOVETO, {borne16(y1), borne16(x1)});
    enregistrement(META_LINETO, {borne16(y2), borne16(x2)});
}

// The string lies between its length and its position. The length leaves out the padding byte, so
// a reader has to round it up to find the position: for "abc" the count is 3, the text fills bytes
// 2 to 4, byte 5 is padding, y is at 6 and x at 8. Empty text writes no record.
void EcrivainMetafile::texte(int x, int y, const std::string& texte)
{
    const std::string octets = Utf8VersCp1252(texte).substr(0, 1024);
    if (octets.empty())
        return;
    std::vector<uint8_t> p;
    ajoute16(p, static_cast<uint16_t>(octets.size()));
    p.insert(p.end(), octets.begin(), octets.end());
    if (p.size() % 2)
        p.push_back(0);
    ajoute16(p, static_cast<uint16_t>(borne16(y)));
    ajoute16(p, static_cast<uint16_t>(borne16(x)));
    enregistrementOctets(META_TEXTOUT, p);
}

// Closes the drawing and hands over the finished bytes. To be called once, last: it empties
// `corps_`, and with it the window records written by the constructor.
MetafileWindows EcrivainMetafile::termine()
{
    // Written before the headers are built, so that the total size and the largest record take it
    // into account.
    enregistrementOctets(META_EOF, {});

    std::vector<uint8_t> sortie;
    ajoute32(sortie, kClePlacable);
    ajoute16(sortie, 0);
    ajoute16(sortie, 0);
    ajoute16(sortie, 0);
    ajoute16(sortie, static_cast<uint16_t>(borne16(largeur_)));
    ajoute16(sortie, static_cast<uint16_t>(borne16(hauteur_)));
    // Units per inch: at 96, one unit of the box is one pixel of a 96 dpi screen.
    ajoute16(sortie, 96);
    ajoute32(sortie, 0);
    // The checksum is the exclusive or of the ten words before it, so it can only be computed once
    // those 20 bytes are in place.
    uint16_t somme = 0;
    for (size_t i = 0; i < 20; i += 2)
        somme ^= lit16(sortie.data() + i);
    ajoute16(sortie, somme);

    // Counted in words from the standard header on; the 22 bytes of the placeable header are not
    // part of it.
    const uint32_t taille = static_cast<uint32_t>((kTailleEntete + corps_.size()) / 2);
    ajoute16(sortie, 1); // memory metafile
    ajoute16(sortie, 9); // header words
    ajoute16(sortie, 0x0300); // version
    ajoute32(sortie, taille);
    // Released slots stay in `objets_`, so its size is the highest number of objects alive at
    // once, which is what a player needs to size its table.
    ajoute16(sortie, static_cast<uint16_t>(std::max<size_t>(objets_.size(), 1)));
    ajoute32(sortie, plusGrandEnregistrement_);
    ajoute16(sortie, 0);
    sortie.insert(sortie.end(), corps_.begin(), corps_.end());
    corps_.clear();
    return MetafileWindows(std::move(sortie));
}

// ---------------------------------------------------------------- reading

MetafileWindows::MetafileWindows(std::vector<uint8_t> octets)
    : octets_(std::move(octets))
{
}

// The corners are signed, so the box may start at negative coordinates. Bytes too short for the
// placeable header give 0.
int MetafileWindows::largeur() const
{
    if (octets_.size() < kTaillePlacable)
        return 0;
    return lit16s(octets_.data() + 10) - lit16s(octets_.data() + 6);
}

int MetafileWindows::hauteur() const
{
    if (octets_.size() < kTaillePlacable)
        return 0;
    return lit16s(octets_.data() + 12) - lit16s(octets_.data() + 8);
}

// Smallest font height among the creation records, in logical units, whether or not text is drawn
// with it. Heights of -12 and 8 give 8; an invalid metafile, or one without a font of non-zero
// height, gives 0.
int MetafileWindows::plusPetitePolice() const
{
    if (!valide(octets_))
        return 0;
    int plusPetite = 0;
    // The header states its own length in words: the usual 9 puts the first record at byte 22 + 18
    // = 40.
    size_t pos = kTaillePlacable + lit16(octets_.data() + kTaillePlacable + 2) * 2u;
    // Eight bytes are the record head plus the first parameter, the height read below. An end
    // record of six bytes closing the file stops the loop here.
    while (pos + 8 <= octets_.size()) {
        const uint32_t mots = lit32(octets_.data() + pos);
        const uint16_t fonction = lit16(octets_.data() + pos + 4);
        if (fonction == META_EOF)
            break;
        if (fonction == META_CREATEFONTINDIRECT && mots >= 4) {
            const int hauteur = std::abs(static_cast<int>(lit16s(octets_.data() + pos + 6)));
            if (hauteur > 0 && (plusPetite == 0 || hauteur < plusPetite))
                plusPetite = hauteur;
        }
        pos += mots * 2ull;
    }
    return plusPetite;
}

bool MetafileWindows::sauve(const std::filesystem::path& chemin) const
{
    std::ofstream out(chemin, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(octets_.data()), static_cast<std::streamsize>(octets_.size()));
    // Flushing forces the buffered bytes out, so that a write failing late, on a full disk for
    // instance, is still reported.
    return static_cast<bool>(out.flush());
}

MetafileWindows MetafileWindows::charge(const std::filesystem::path& chemin)
{
    // A folder opens but its first read throws; a pipe or a device could
    // block: only a regular file is read.
    std::error_code erreur;
    // With the error code, a missing or unreadable path gives false instead of an exception.
    if (!std::filesystem::is_regular_file(chemin, erreur))
        return {};
    std::ifstream in(chemin, std::ios::binary);
    if (!in)
        return {};
    std::vector<uint8_t> octets;
    try {
        octets.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
    // An invalid file gives the same empty metafile as one that cannot be read; callers cannot
    // tell the two apart.
    if (!valide(octets))
        return {};
    return MetafileWindows(std::move(octets));
}

// Accepts only bytes whose records follow each other exactly, each inside the buffer, up to an end
// record. `dessine` and `plusPetitePolice` call it first and then walk the records without
// repeating these checks.
bool MetafileWindows::valide(const std::vector<uint8_t>& octets)
{
    // The size is tested first: the fixed header fields read below all lie within these 40 bytes.
    if (octets.size() < kTaillePlacable + kTailleEntete || lit32(octets.data()) != kClePlacable)
        return false;
    // The bounding box sizes the picture: an empty, reversed or absurdly thin
    // one would scale the drawing to nothing or to infinity.
    const int largeurBoite = lit16s(octets.data() + 10) - lit16s(octets.data() + 6);
    const int hauteurBoite = lit16s(octets.data() + 12) - lit16s(octets.data() + 8);
    if (largeurBoite <= 0 || hauteurBoite <= 0 || lit16(octets.data() + 14) == 0
        || std::max(largeurBoite, hauteurBoite) > kRapportMaxBoite * std::min(largeurBoite, hauteurBoite))
        return false;
    // This length comes from the file. If it points past the end, the loop does not run and the
    // metafile is refused.
    size_t pos = kTaillePlacable + lit16(octets.data() + kTaillePlacable + 2) * 2u;
    while (pos + 6 <= octets.size()) {
        const uint32_t mots = lit32(octets.data() + pos);
        const uint16_t fonction = lit16(octets.data() + pos + 4);
        // Three words are the head alone; a smaller size, zero above all, could keep the walk from
        // advancing. The product is taken in 64 bits: in 32 bits, 0x80000001 words would come to 2
        // bytes and pass.
        if (mots < 3 || pos + mots * 2ull > octets.size())
            return false;
        if (fonction == META_EOF)
            return true;
        pos += mots * 2ull;
    }
    return false;
}

namespace {

// One entry of the player's object table. `genre` tells which of the members counts; `angle` goes
// with `police`, since a QFont has no slant of its own.
struct Objet {
    enum Genre { Rien,
                 Stylo,
                 Pinceau,
                 Police } genre
        = Rien;
    QPen stylo;
    QBrush pinceau;
    QFont police;
    int angle = 0; // tenths of a degree
};

// Only the low four bits choose the dash pattern; the bits above hold the cap and join. Style 5
// draws no line, and values without a case become solid.
Qt::PenStyle stylePen(uint16_t style)
{
    switch (style & 0x0F) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// Liang-Barsky: the part of [a, b] inside `zone`, as fractions of the segment.
bool coupeSegment(QPointF a, QPointF b, const QRectF& zone, double& debut, double& fin)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    // For each edge, the point at fraction t of the segment is inside when p * t <= q. From (-10,
    // 5) to (10, 5) in a zone spanning x 0 to 5 and y 0 to 10, the left edge gives 10/20 and the
    // right one 15/20: the part kept runs from 0.5 to 0.75.
    const double q[4] = {a.x() - zone.left(), zone.right() - a.x(), a.y() - zone.top(), zone.bottom() - a.y()};
    debut = 0;
    fin = 1;
    for (int i = 0; i < 4; ++i) {
        // The segment is parallel to this edge: it lies wholly on one side, and dividing by p
        // would make no sense.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // With p negative the segment is entering through this edge, so the start moves forward;
        // otherwise it is leaving and the end moves back. A start beyond the end means that it
        // misses the zone.
        const double r = q[i] / p[i];
        if (p[i] < 0)
            debut = std::max(debut, r);
        else
            fin = std::min(fin, r);
    }
    return debut <= fin;
}

struct Troncon {
    QPolygonF points;
    double depuisDebut = 0; // length of the line before the piece
};

// The pieces of a polyline inside `zone`.
std::vector<Troncon> coupePolyligne(const QPolygonF& ligne, const QRectF& zone)
{
    std::vector<Troncon> troncons;
    // True while the last piece reaches the end of its segment, so that the next segment can
    // extend it and the join between them is kept.
    bool ouvert = false;
    double parcouru = 0;
    for (int i = 0; i + 1 < ligne.size(); ++i) {
        const QPointF a = ligne.at(i), b = ligne.at(i + 1);
        const double longueur = std::hypot(b.x() - a.x(), b.y() - a.y());
        double debut, fin;
        if (coupeSegment(a, b, zone, debut, fin)) {
            // A piece starts after a gap, or when the segment enters the zone partway. Its
            // distance counts the hidden part too: entering halfway along a first segment of 20
            // gives 10.
            if (!ouvert || debut > 0) {
                troncons.push_back({{a + (b - a) * debut}, parcouru + longueur * debut});
            }
            troncons.back().points << a + (b - a) * fin;
            ouvert = fin >= 1;
        } else {
            ouvert = false;
        }
        // Added for hidden segments as well, because the dashes run on along them.
        parcouru += longueur;
    }
    return troncons;
}

// Sutherland-Hodgman: the polygon cut to `zone`. What a polygon covers inside
// the zone is kept under either fill rule; the cut edges run on its border.
QPolygonF coupePolygone(QPolygonF polygone, const QRectF& zone)
{
    // One pass against one edge. It replaces `polygone` with its result, so the four calls below
    // each cut what the previous one left; a polygon emptied on the way stays empty.
    auto coupe = [&](auto dedans, auto croisement) {
        QPolygonF sortie;
        sortie.reserve(polygone.size() + 4);
        for (int i = 0; i < polygone.size(); ++i) {
            // The last point is paired with the first, which closes the outline.
            const QPointF a = polygone.at(i), b = polygone.at((i + 1) % polygone.size());
            if (dedans(a)) {
                sortie << a;
                if (!dedans(b))
                    sortie << croisement(a, b);
            } else if (dedans(b)) {
                sortie << croisement(a, b);
            }
        }
        polygone = sortie;
    };
    // The crossing functions divide by the difference between the two ends. It cannot be zero, as
    // they are only called when one end is inside the edge and the other outside.
    auto surX = [](double x) {
        return [x](QPointF a, QPointF b) { return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())); };
    };
    auto surY = [](double y) {
        return [y](QPointF a, QPointF b) { return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y); };
    };
    coupe([&](QPointF a) { return a.x() >= zone.left(); }, surX(zone.left()));
    coupe([&](QPointF a) { return a.x() <= zone.right(); }, surX(zone.right()));
    coupe([&](QPointF a) { return a.y() >= zone.top(); }, surY(zone.top()));
    coupe([&](QPointF a) { return a.y() <= zone.bottom(); }, surY(zone.bottom()));
    return polygone;
}

// An ellipse as a polygon within a quarter of a device pixel of the curve.
QPolygonF polygoneEllipse(const QRectF& r, double echelle)
{
    const double rayon = std::max(r.width(), r.height()) / 2 * echelle;
    // A side of an n-sided polygon strays from a circle by about r * (pi / n)² / 2, which is a
    // quarter of a pixel at n = pi * sqrt(r / 0.5). A radius of 200 pixels gives 62.8, so 63
    // sides. The bounds keep small ellipses round and limit the memory of huge ones.
    const int n = static_cast<int>(std::clamp(std::ceil(std::numbers::pi * std::sqrt(rayon / 0.5)), 16.0, 131072.0));
    QPolygonF polygone;
    polygone.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        polygone << QPointF(r.center().x() + r.width() / 2 * std::cos(a), r.center().y() + r.height() / 2 * std::sin(a));
    }
    return polygone;
}

} // namespace

// Fits the bounding box to `cible`, given in the painter's own coordinates, stretching each
// direction on its own. An invalid metafile or a target under one unit wide or high draws nothing;
// the painter gets its state back at the end.
void MetafileWindows::dessine(QPainter& painter, const QRectF& cible) const
{
    if (!valide(octets_) || !std::isfinite(cible.width()) || !std::isfinite(cible.height()) || cible.width() < 1
        || cible.height() < 1)
        return;
    const uint8_t* d = octets_.data();
    const int16_t gauche = lit16s(d + 6), haut = lit16s(d + 8);
    const double largeurBoite = std::max(1, largeur()), hauteurBoite = std::max(1, hauteur());

    // Past a few frames off the target nothing shows: shapes are cut there and
    // pens kept narrower than that, so that the rasteriser never walks along
    // millions of pixels off the picture.
    const QRectF cadre = painter.transform().mapRect(cible);
    const double taille = std::max(cadre.width(), cadre.height());
    if (!(taille > 0) || !std::isfinite(taille))
        return;
    // In device pixels: a target of 100 by 50 is widened by 400 on every side.
    const QRectF cadreElargi = cadre.adjusted(-4 * taille, -4 * taille, 4 * taille, 4 * taille);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(cible.topLeft());
    // Qt applies the last call first: a point is taken relative to the box corner, scaled, then
    // moved to the target. A box 550 wide on a target 275 wide is drawn at half size.
    painter.scale(cible.width() / largeurBoite, cible.height() / hauteurBoite);
    painter.translate(-gauche, -haut);

    std::map<int, Objet> objets;
    // Tools in force until the records select others.
    QPen stylo(Qt::black);
    QBrush pinceau(Qt::white);
    QFont police(platform::page::TextMetrics::family("Arial"), 12);
    int angle = 0;
    QColor couleurTexte(Qt::black);
    uint16_t alignement = 0;
    QPointF courant;
    double origineX = 0, origineY = 0, etendueX = largeurBoite, etendueY = hauteurBoite;
    bool etendue = false;

    auto appliqueFenetre = [&] {
        // Window origin and extent map onto the bounding box.
        QTransform t;
        // Read from the bottom up: the window origin is removed, the extent scaled to the box, the
        // box corner added. With the origin at 0, an extent of 1100 on a box of 550 puts x = 1100
        // at 550. Before any extent record, logical units are box units; a zero extent counts as 1
        // so as not to divide by it.
        t.translate(gauche, haut);
        if (etendue)
            t.scale(largeurBoite / (etendueX ? etendueX : 1), hauteurBoite / (etendueY ? etendueY : 1));
        t.translate(-origineX, -origineY);
        return t;
    };
    const QTransform base = painter.transform();
    // A window that maps the drawing onto nothing (or onto a huge area) is
    // not drawn: glyphs and paths cannot be built through it.
    bool degenere = false;
    double echelle = 1; // device units per logical unit, the larger way
    QRectF zone; // logical units: what may show
    auto metAJour = [&] {
        const QTransform t = appliqueFenetre() * base;
        // Length on the device of one logical unit along x and along y, which holds even when the
        // painter is rotated.
        const double echelleX = std::hypot(t.m11(), t.m12()), echelleY = std::hypot(t.m21(), t.m22());
        // The ranges are written as negated conditions so that a NaN, for which every comparison
        // is false, counts as degenerate too.
        degenere = !t.isInvertible() || !(echelleX >= kEchelleMin && echelleX <= kEchelleMax)
            || !(echelleY >= kEchelleMin && echelleY <= kEchelleMax);
        // Otherwise the previous transform, scale and zone stay in place; drawing records are
        // skipped until another window record gives a usable mapping.
        if (!degenere) {
            painter.setTransform(t);
            echelle = std::max(echelleX, echelleY);
            zone = t.inverted().mapRect(cadreElargi);
        }
    };
    auto dansZone = [&](const QRectF& r) {
        return r.left() >= zone.left() && r.right() <= zone.right() && r.top() >= zone.top()
            && r.bottom() <= zone.bottom();
    };
    auto prendStylo = [&] {
        QPen borne = stylo;
        // Twice the longer side of the target, brought back to logical units. The copy is bounded
        // and `stylo` is left alone, because the scale may change before the next shape.
        borne.setWidthF(std::min(stylo.widthF(), 2 * taille / echelle));
        painter.setPen(borne);
        return borne;
    };
    // A polyline drawn piece by piece keeps the phase of its dashes.
    auto traceLigne = [&](const QPolygonF& ligne) {
        // A line wholly inside is drawn with the pen already on the painter, so callers must go
        // through `prendStylo` first.
        if (dansZone(ligne.boundingRect())) {
            painter.drawPolyline(ligne);
            return;
        }
        const QPen trait = prendStylo();
        for (const Troncon& t : coupePolyligne(ligne, zone)) {
            QPen decale = trait;
            decale.setDashOffset(trait.dashOffset() + t.depuisDebut / trait.widthF());
            painter.setPen(decale);
            painter.drawPolyline(t.points);
        }
    };
    auto tracePolygone = [&](const QPolygonF& polygone) {
        painter.drawPolygon(dansZone(polygone.boundingRect()) ? polygone : coupePolygone(polygone, zone));
    };
    // Sets the scale and the zone before the first record, for metafiles that draw without setting
    // a window.
    metAJour();

    // Same rule as `EcrivainMetafile::creeObjet`. Any other numbering would make later selections
    // and deletions reach the wrong objects.
    auto premierLibre = [&] {
        int i = 0;
        while (objets.count(i))
            ++i;
        return i;
    };

    size_t pos = kTaillePlacable + lit16(d + kTaillePlacable + 2) * 2u;
    while (pos + 6 <= octets_.size()) {
        const uint32_t mots = lit32(d + pos);
        const uint16_t fonction = lit16(d + pos + 4);
        const uint8_t* p = d + pos + 6;
        // `valide` guarantees at least three words, so this cannot wrap below zero.
        const size_t nbOctets = mots * 2ull - 6;
        // Advanced before the record is handled, so that leaving early goes on to the next one.
        pos += mots * 2ull;
        // A parameter past the end of its record reads as 0, which lets the cases below take short
        // records.
        auto param = [&](size_t i) { return i * 2 + 2 <= nbOctets ? lit16s(p + i * 2) : int16_t(0); };
        const bool dessin = fonction == META_LINETO || fonction == META_RECTANGLE || fonction == META_ELLIPSE
            || fonction == META_POLYGON || fonction == META_POLYLINE || fonction == META_TEXTOUT
            || fonction == META_EXTTEXTOUT;
        // Only drawing is skipped. Object records still have to run, since the slot numbers depend
        // on every creation and deletion.
        if (degenere && dessin)
            continue;

        switch (fonction) {
        case META_EOF:
            // The `break` leaves only the switch; moving to the end of the bytes stops the loop.
            pos = octets_.size();
            break;
        case META_SETWINDOWORG:
            origineY = param(0);
            origineX = param(1);
            metAJour();
            break;
        case META_SETWINDOWEXT:
            etendueY = param(0);
            etendueX = param(1);
            etendue = true;
            metAJour();
            break;
        case META_SETTEXTCOLOR:
            if (nbOctets >= 4)
                couleurTexte = versQColor(lit32(p));
            break;
        case META_SETTEXTALIGN:
            alignement = static_cast<uint16_t>(param(0));
            break;
        case META_CREATEPENINDIRECT: {
            Objet o;
            o.genre = Objet::Stylo;
            const uint16_t style = static_cast<uint16_t>(param(0));
            o.stylo = QPen(nbOctets >= 10 ? versQColor(lit32(p + 6)) : QColor(Qt::black));
            o.stylo.setStyle(stylePen(style));
            // A width of 0 stands for the thinnest line. It becomes 1 because `traceLigne` divides
            // by the width.
            o.stylo.setWidthF(std::max<int>(param(1), 1));
            objets[premierLibre()] = o;
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            Objet o;
            o.genre = Objet::Pinceau;
            const uint16_t style = static_cast<uint16_t>(param(0));
            // Style 1 is the null brush, and a record too short to hold a colour is treated the
            // same way. The other styles fill with the plain colour.
            o.pinceau = style == 1 || nbOctets < 6 ? QBrush(Qt::NoBrush) : QBrush(versQColor(lit32(p + 2)));
            objets[premierLibre()] = o;
            break;
        }
        case META_CREATEFONTINDIRECT: {
            Objet o;
            o.genre = Objet::Police;
            std::string face;
            // The name starts after five words and eight single bytes, 10 + 8 = 18, and stops at
            // its zero or at the end of the record.
            for (size_t i = 18; i < nbOctets && p[i]; ++i)
                face += static_cast<char>(p[i]);
            // The faces of Windows documents are drawn with their metric stand-ins.
            o.police = QFont(platform::page::TextMetrics::family(Cp1252VersUtf8(face)));
            // In logical units, as the painter's transform scales the text with the rest. Qt
            // refuses a pixel size of 0, hence the minimum.
            o.police.setPixelSize(std::max(1, std::abs(static_cast<int>(param(0)))));
            o.police.setBold(param(4) >= 600);
            if (nbOctets >= 13) {
                o.police.setItalic(p[10]);
                o.police.setUnderline(p[11]);
                o.police.setStrikeOut(p[12]);
            }
            o.angle = param(2);
            objets[premierLibre()] = o;
            break;
        }
        case META_SELECTOBJECT: {
            auto it = objets.find(param(0));
            if (it == objets.end())
                break;
            // The tool is copied out of the table, so it stays current even if its slot is deleted
            // or reused afterwards. Selecting an unknown slot changes nothing.
            const Objet& o = it->second;
            if (o.genre == Objet::Stylo)
                stylo = o.stylo;
            else if (o.genre == Objet::Pinceau)
                pinceau = o.pinceau;
            else if (o.genre == Objet::Police) {
                police = o.police;
                angle = o.angle;
            }
            break;
        }
        case META_DELETEOBJECT:
            objets.erase(param(0));
            break;
        case META_MOVETO:
            courant = QPointF(param(1), param(0));
            break;
        case META_LINETO: {
            const QPointF vers(param(1), param(0));
            prendStylo();
            traceLigne(QPolygonF({courant, vers}));
            courant = vers;
            break;
        }
        case META_RECTANGLE:
        case META_ELLIPSE: {
            const QRectF r(QPointF(param(3), param(2)), QPointF(param(1), param(0)));
            prendStylo();
            painter.setBrush(pinceau);
            // The corners may come in any order, so the tests use the normalised rectangle. A
            // shape wholly in the zone is drawn as it is, one overlapping it is cut as a polygon,
            // and one entirely outside is dropped.
            const QRectF n = r.normalized();
            if (dansZone(n) && fonction == META_RECTANGLE)
                painter.drawRect(r);
            else if (dansZone(n))
                painter.drawEllipse(r);
            else if (n.left() <= zone.right() && n.right() >= zone.left() && n.top() <= zone.bottom()
                     && n.bottom() >= zone.top())
                tracePolygone(fonction == META_RECTANGLE ? QPolygonF(n) : polygoneEllipse(n, echelle));
            break;
        }
        case META_POLYGON:
        case META_POLYLINE: {
            const int n = param(0);
            // The count must be backed by the record: 3 points need 1 + 6 = 7 words, or 14 bytes.
            if (n < 0 || static_cast<size_t>(1 + 2 * n) * 2 > nbOctets)
                break;
            QPolygonF poly;
            for (int i = 0; i < n; ++i)
                poly << QPointF(param(1 + 2 * i), param(2 + 2 * i));
            prendStylo();
            if (fonction == META_POLYGON) {
                painter.setBrush(pinceau);
                tracePolygone(poly);
            } else {
                traceLigne(poly);
            }
            break;
        }
        case META_TEXTOUT:
        case META_EXTTEXTOUT: {
            std::string octets;
            double x = 0, y = 0;
            if (fonction == META_TEXTOUT) {
                const int n = param(0);
                // Rounded up to even to step over the padding byte: 3 characters take 4 bytes, and
                // the position follows them.
                const size_t longueur = (n + 1) & ~1;
                if (n <= 0 || 2 + longueur + 4 > nbOctets)
                    break;
                octets.assign(reinterpret_cast<const char*>(p + 2), n);
                y = lit16s(p + 2 + longueur);
                x = lit16s(p + 4 + longueur);
            } else {
                y = param(0);
                x = param(1);
                const int n = param(2);
                const uint16_t options = static_cast<uint16_t>(param(3));
                // Either of these option bits announces a rectangle of 8 bytes before the string,
                // which then starts at byte 16 instead of 8. The rectangle is stepped over.
                const size_t debut = 8 + ((options & 0x0006) ? 8 : 0);
                if (n <= 0 || debut + n > nbOctets)
                    break;
                octets.assign(reinterpret_cast<const char*>(p + debut), n);
            }
            const QString texte = QString::fromStdString(Cp1252VersUtf8(octets));
            const QTransform& t = painter.transform();
            if (police.pixelSize() * std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()))
                > kPoliceMaxPixels)
                break;
            // A box squeezed onto a frame of another shape stretches the
            // glyphs: past a point the font rasteriser fails on them (and
            // nothing could be read anyway).
            const double carres = t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22();
            const double determinant = std::abs(t.m11() * t.m22() - t.m12() * t.m21());
            // This is the square of the largest stretch; divided by the determinant, the product
            // of both stretches, it gives their ratio. Scales of 2 and 0.01 give about 4 / 0.02 =
            // 200, over the limit. The inner maximum absorbs a rounding just below zero when both
            // scales are equal.
            const double plusGrand = (carres + std::sqrt(std::max(0.0, carres * carres - 4 * determinant * determinant))) / 2;
            if (!(determinant > 0) || plusGrand / determinant > kEtirementMaxTexte)
                break;
            painter.save();
            painter.setFont(police);
            painter.setPen(couleurTexte);
            painter.translate(x, y);
            // Done after the move, so the text turns about its reference point. Metafile angles
            // run anticlockwise and Qt's clockwise, hence the sign.
            painter.rotate(-angle / 10.0);
            const QFontMetricsF fm(police, painter.device());
            const double l = fm.horizontalAdvance(texte);
            double dx = 0;
            // Centred is 6 and right-aligned is 2: centred holds the right-aligned bit, so it has
            // to be tested first.
            if ((alignement & 6) == 6)
                dx = -l / 2;
            else if (alignement & 2)
                dx = -l;
            // Vertical: top 0, bottom 8, baseline 24 (which holds the bottom bit too).
            const double dy = (alignement & 24) == 24 ? 0 : (alignement & 8) ? -fm.descent()
                                                                             : fm.ascent();
            // Qt places text by its baseline: text aligned on its top is moved down by the ascent,
            // and on its bottom up by the descent. The offsets apply in the rotated frame, so they
            // follow the slant.
            painter.drawText(QPointF(dx, dy), texte);
            // Drops the shift and rotation of this text, which would otherwise carry over to the
            // records after it.
            painter.restore();
            break;
        }
        default:
            break;
        }
    }
    painter.restore();
}

/*
 * Draws a chart description into a Windows metafile: background, title, legend, then either a pie
 * or axes with bars and lines. Each step cuts its own room out of the remaining zone, so the order
 * of the steps fixes the layout. The first active series decides between pie and axes. The writer
 * keeps its current pen, brush, font and alignment from one shape to the next, so the helpers set
 * what they need before drawing. The legend and the plot take their colours from the same index,
 * which keeps them in agreement.
 */
#include "platform/chart/Graphique.h"

#include "platform/page/TextMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Points to pixels at 96 dots per inch: 9 points give 12 pixels. The floor of 1 matters because Qt
// refuses a pixel size of 0.
int pixels(int points)
{
    return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

// Width of the text laid flat, at the pixel size appliquePolice uses; a slanted label's extent is
// worked out from it by the callers.
double largeurTexte(const PoliceGraphique& p, const std::string& texte)
{
    QFont f(platform::page::TextMetrics::family(p.nom));
    f.setPixelSize(pixels(p.taille));
    f.setBold(p.style == 1);
    return QFontMetricsF(f).horizontalAdvance(QString::fromStdString(texte));
}

// `f` must stay between 0 and 1, or a component would spill into the next byte. 255 at 0.5 gives
// 127.
CouleurWindows assombrit(CouleurWindows c, double f)
{
    auto comp = [&](int decalage) { return static_cast<uint32_t>(((c >> decalage) & 0xFF) * f) << decalage; };
    return comp(0) | comp(8) | comp(16);
}

// The angle is in degrees here and handed over in tenths, as Windows fonts count it.
void appliquePolice(EcrivainMetafile& wmf, const PoliceGraphique& p, int angle = 0)
{
    wmf.police(p.nom, pixels(p.taille), p.style == 1, p.style == 2, p.style == 3, p.style == 4, angle * 10);
}

// About five steps over the range. An axis of whole counts (headcounts)
// takes whole steps only.
double pasGraduation(double etendue, bool entiers)
{
    if (etendue <= 0)
        return 1;
    // A range of 37 gives 7.4, raised to 10. A range of 12 gives 2.4: decimals take 2.5, whole
    // counts skip it for 5.
    const double brut = etendue / 5;
    const double puissance = std::pow(10.0, std::floor(std::log10(brut)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double pas = m * puissance;
        if (brut <= pas && (!entiers || (pas >= 1 && std::fabs(pas - std::round(pas)) < 1e-9)))
            return pas;
    }
    // Reached by whole counts over a very small range: 0.2 offers no candidate above 0.1, so the
    // step becomes 1.
    return entiers ? std::max(1.0, 10 * puissance) : 10 * puissance;
}

// A colour lighter by the fraction `f` (0 keeps it, 1 gives white).
CouleurWindows eclaircit(CouleurWindows c, double f)
{
    auto comp = [&](int decalage) {
        const double v = (c >> decalage) & 0xFF;
        return static_cast<uint32_t>(std::lround(v + (255 - v) * f)) << decalage;
    };
    return comp(0) | comp(8) | comp(16);
}

// A rectangle shaded from the colour on its left edge to a lighter one in
// its middle and back, in vertical bands.
void rectangleDegrade(EcrivainMetafile& wmf, int g, int h, int d, int b, CouleurWindows c)
{
    constexpr int kBandes = 8;
    // Under eight pixels some bands would have no width, so the rectangle is filled plainly.
    const int largeur = d - g;
    if (largeur < kBandes) {
        wmf.stylo(c, 1, StyleTrait::Aucun);
        wmf.pinceau(c);
        wmf.rectangle(g, h, d + 1, b + 1);
        return;
    }
    for (int i = 0; i < kBandes; ++i) {
        // Both edges come from the full width, so the rounding never adds up and the bands meet: a
        // width of 20 cuts at 0, 2, 5, 7, 10 and so on to 20.
        const int x0 = g + largeur * i / kBandes, x1 = g + largeur * (i + 1) / kBandes;
        const double milieu = 1.0 - std::fabs((i + 0.5) / kBandes * 2 - 1); // 0 at the edges, 1 in the middle
        const CouleurWindows bande = eclaircit(c, 0.45 * milieu);
        wmf.stylo(bande, 1, StyleTrait::Aucun);
        wmf.pinceau(bande);
        wmf.rectangle(x0, h, x1 + 1, b + 1);
    }
}

// A value as a French reader reads it: its integer figures grouped by
// thousands ("800 000") unless `milliers` is unset, a decimal comma, no zeros
// ending its decimals.
std::string nombre(double v, bool milliers)
{
    QString s = std::fabs(v - std::round(v)) < 1e-9 ? QString::number(std::llround(v)) : QString::number(v, 'f', 2);
    if (s.contains('.')) {
        // Only decimals lose their zeros, since the loop stops at the point: "100.00" becomes
        // "100." and then "100", while "12.50" becomes "12.5".
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    const qsizetype debut = s.startsWith('-') ? 1 : 0;
    // Goes from right to left, so an insertion does not move the positions still to come: 1234567
    // is cut at 4, then at 1. `debut` keeps a space from following the minus sign.
    for (qsizetype p = (s.contains('.') ? s.indexOf('.') : s.size()) - 3; milliers && p > debut; p -= 3)
        s.insert(p, ' ');
    return s.replace('.', ',').toStdString();
}

// Pixel rectangle with y downwards: `g` and `d` are its left and right, `h` and `b` its top and
// bottom.
struct Rect {
    int g, h, d, b;
    int largeur() const { return d - g; }
    int hauteur() const { return b - h; }
};

// The pointers lead into `g.series`, so the chart must outlive them unchanged. The drawing code
// also subtracts the start of `g.series` from them to find a series' index.
std::vector<const SerieGraphique*> seriesActives(const Graphique& g)
{
    std::vector<const SerieGraphique*> out;
    for (const SerieGraphique& s : g.series)
        if (s.active && s.type != TypeSerie::Aucune)
            out.push_back(&s);
    return out;
}

// `index` is the place in `g.series`, not among the active ones, so switching a series off leaves
// the colours of the others alone.
CouleurWindows couleurSerie(const SerieGraphique& s, int index)
{
    return s.couleur.value_or(CouleurAutomatique(index));
}

void dessineLegende(EcrivainMetafile& wmf, const Graphique& g, const Rect& zone,
                    const std::vector<std::pair<std::string, CouleurWindows>>& entrees)
{
    PoliceGraphique p{"Microsoft Sans Serif", g.tailleLegende, 0, 0};
    appliquePolice(wmf, p);
    wmf.couleurTexte(0);
    wmf.alignement(TexteGauche | TexteHaut);
    const int ligne = pixels(g.tailleLegende) + 6;
    int y = zone.h + 4;
    for (const auto& [texte, couleur] : entrees) {
        // The first row that would cross the bottom ends the legend; the entries after it are not
        // drawn.
        if (y + ligne > zone.b)
            break;
        wmf.stylo(0);
        wmf.pinceau(couleur);
        // A square as high as the text: at 9 points the row is 18 pixels, the square 12, and the
        // text starts 4 pixels after it.
        wmf.rectangle(zone.g + 4, y + 2, zone.g + 4 + ligne - 6, y + ligne - 4);
        wmf.texte(zone.g + ligne + 2, y, texte);
        y += ligne;
    }
}

// Lays the slices out first, then paints the rims, the tops and the labels in that order, so that
// each covers what lies behind it. Sizes are absolute values: a negative point takes a slice like
// a positive one.
void dessineSecteurs(EcrivainMetafile& wmf, const Graphique& g, const SerieGraphique& s, const Rect& zone)
{
    double total = 0;
    for (const PointGraphique& p : s.points)
        total += std::fabs(p.valeur);
    if (total <= 0)
        return;
    // Thirty pixels are left around the pie for the labels and for the slice pulled out.
    const int rayon = std::max(10, std::min(zone.largeur(), zone.hauteur()) / 2 - 30);
    const int cx = (zone.g + zone.d) / 2, cy = (zone.h + zone.b) / 2;
    // On equal values the first point stays the largest. There is at least one point here, since
    // the total is above 0.
    size_t plusGrand = 0;
    for (size_t i = 1; i < s.points.size(); ++i)
        if (std::fabs(s.points[i].valeur) > std::fabs(s.points[plusGrand].valeur))
            plusGrand = i;

    // In 3-D the pie is seen from above at an angle: an ellipse standing on
    // a darker rim as thick as the depth asks.
    const double aplati = g.vue3D ? 0.55 : 1.0;
    // A radius of 150 with a depth of 60 gives a rim of 30 pixels.
    const int epaisseur = g.vue3D ? std::max(4, rayon * g.profondeur3D / 300) : 0;
    struct Tranche {
        double debut, angle;
        int ox, oy;
        CouleurWindows couleur;
    };
    std::vector<Tranche> tranches;
    // Slices start at the top and turn counter-clockwise. A first slice of 25 % runs from 90 to
    // 180 degrees, with its middle at 135.
    double debut = 90;
    for (size_t i = 0; i < s.points.size(); ++i) {
        const PointGraphique& p = s.points[i];
        const double angle = 360.0 * std::fabs(p.valeur) / total;
        const double milieu = (debut + angle / 2) * kPi / 180;
        int ox = 0, oy = 0;
        if (g.emphase && i == plusGrand) {
            // The largest slice moves out along its middle angle. The vertical part is negated
            // because y grows downwards, and flattened like the ellipse.
            const int decalage = g.vue3D ? 25 : 10;
            ox = static_cast<int>(std::lround(std::cos(milieu) * decalage));
            oy = static_cast<int>(-std::lround(std::sin(milieu) * decalage * aplati));
        }
        tranches.push_back({debut, angle, ox, oy, p.couleur.value_or(CouleurAutomatique(static_cast<int>(i)))});
        debut += angle;
    }
    // Point of a slice's curved edge at an angle, lowered by `dy` pixels; the slice's own offset
    // is included, so its rim and top move together.
    auto point = [&](const Tranche& t, double degres, int dy) {
        const double a = degres * kPi / 180;
        return std::pair<int, int>{cx + t.ox + static_cast<int>(std::lround(std::cos(a) * rayon)),
                                   cy + t.oy + dy - static_cast<int>(std::lround(std::sin(a) * rayon * aplati))};
    };
    if (epaisseur > 0) {
        // The rim: the front half of each slice (angles 180 to 360), extruded.
        for (const Tranche& t : tranches) {
            for (double base = 180; base < 720; base += 360) {
                // Keeps the part of the slice that faces the viewer: one from 150 to 240 degrees
                // gives a rim from 180 to 240.
                const double a0 = std::max(t.debut, base), a1 = std::min(t.debut + t.angle, base + 180);
                if (a1 <= a0)
                    continue;
                std::vector<std::pair<int, int>> bord;
                // About one segment every three degrees, two at least. The outline follows the
                // upper edge forwards and the lower edge back, so it closes without crossing
                // itself.
                const int pas = std::max(2, static_cast<int>((a1 - a0) / 3));
                for (int k = 0; k <= pas; ++k)
                    bord.push_back(point(t, a0 + (a1 - a0) * k / pas, 0));
                for (int k = pas; k >= 0; --k)
                    bord.push_back(point(t, a0 + (a1 - a0) * k / pas, epaisseur));
                wmf.stylo(assombrit(t.couleur, 0.5));
                wmf.pinceau(assombrit(t.couleur, 0.7));
                wmf.polygone(bord);
            }
        }
    }
    // The tops come after all the rims, or the rim of one slice could cover the top of another.
    for (const Tranche& t : tranches) {
        std::vector<std::pair<int, int>> poly{{cx + t.ox, cy + t.oy}};
        const int pas = std::max(2, static_cast<int>(t.angle / 3));
        for (int k = 0; k <= pas; ++k)
            poly.push_back(point(t, t.debut + t.angle * k / pas, 0));
        wmf.stylo(0);
        wmf.pinceau(t.couleur);
        wmf.polygone(poly);
    }
    if (s.marques) {
        appliquePolice(wmf, PoliceGraphique{"Microsoft Sans Serif", g.tailleMarques, 0, 0});
        wmf.couleurTexte(0);
        wmf.alignement(TexteCentre | TexteHaut);
        for (size_t i = 0; i < tranches.size(); ++i) {
            const PointGraphique& p = s.points[i];
            const Tranche& t = tranches[i];
            const double milieu = (t.debut + t.angle / 2) * kPi / 180;
            // Rounded to one decimal: a third gives 333.3, then 333, then "33,3 %".
            std::string texte = nombre(std::round(1000 * std::fabs(p.valeur) / total) / 10, g.milliersGroupes) + " %";
            if (!p.etiquette.empty() && !s.marquesPourcentage)
                texte = p.etiquette + " " + texte;
            // The label sits 14 pixels outside the edge and is raised by half its height, as it is
            // aligned on its top. Under the pie it is also lowered by the rim.
            wmf.texte(cx + t.ox + static_cast<int>(std::cos(milieu) * (rayon + 14)),
                      cy + t.oy - static_cast<int>(std::sin(milieu) * (rayon * aplati + 14)) - pixels(g.tailleMarques) / 2
                          + (std::sin(milieu) < 0 ? epaisseur : 0),
                      texte);
        }
    }
}

// The pie as drawn: the slices under 2 % of the total gathered into one
// slice of that name, when the chart names one and there are two or more.
SerieGraphique avecAutreSecteur(const SerieGraphique& s, const std::string& nom)
{
    if (nom.empty())
        return s;
    double total = 0;
    for (const PointGraphique& p : s.points)
        total += std::fabs(p.valeur);
    SerieGraphique r = s;
    r.points.clear();
    PointGraphique autre;
    autre.etiquette = nom;
    autre.couleur = 0xC0C0C0;
    int petites = 0;
    for (const PointGraphique& p : s.points) {
        // A slice of exactly 2 % stays on its own. With a total of 0 nothing is gathered.
        if (total > 0 && std::fabs(p.valeur) / total < 0.02) {
            autre.valeur += std::fabs(p.valeur);
            ++petites;
        } else {
            r.points.push_back(p);
        }
    }
    // A single small slice keeps its name, and the series comes back in its own order.
    if (petites < 2)
        return s;
    // The gathered slice goes last. Points without a colour are coloured by their new position, so
    // the legend must be built from this same series.
    r.points.push_back(autre);
    return r;
}

// Finds the range of values, then the graduation step, then the room the labels take; only then is
// the plot area known and can values become pixels. Walls and axes are drawn next, bars over them,
// and lines last. `zone` is a copy, narrowed here without effect on the caller.
void dessineAxesEtSeries(EcrivainMetafile& wmf, const Graphique& g, const std::vector<const SerieGraphique*>& actives,
                         Rect zone)
{
    size_t categories = 0;
    // Both ends start at 0, so the data's range includes the line the bars stand on.
    double minimum = 0, maximum = 0;
    std::vector<double> cumul;
    for (const SerieGraphique* s : actives) {
        categories = std::max(categories, s->points.size());
        for (size_t i = 0; i < s->points.size(); ++i) {
            const double v = s->points[i].valeur;
            if (s->empilee && s->type == TypeSerie::Barres) {
                cumul.resize(std::max(cumul.size(), i + 1));
                // Stacked bars need room for their sum: 3 and 4 in one category raise the maximum
                // to 7.
                cumul[i] += v;
                maximum = std::max(maximum, cumul[i]);
            }
            maximum = std::max(maximum, v);
            minimum = std::min(minimum, v);
        }
    }
    // An imposed maximum is ignored unless it is above the lowest value.
    if (g.maximumGauche && *g.maximumGauche > minimum)
        maximum = *g.maximumGauche;
    // An empty range would make yDe divide by 0, for example when each value is 0.
    if (maximum <= minimum)
        maximum = minimum + 1;
    // One value with decimals is enough to allow decimal steps on the axis.
    bool entiers = true;
    for (const SerieGraphique* s : actives)
        for (const PointGraphique& p : s->points)
            entiers = entiers && std::fabs(p.valeur - std::round(p.valeur)) < 1e-9;
    const double pas = pasGraduation(maximum - minimum, entiers);
    // An imposed maximum leaves both ends as they are. Otherwise they widen to whole steps: with a
    // step of 10, -3 to 37 becomes -10 to 40.
    if (!g.maximumGauche) {
        maximum = std::ceil(maximum / pas) * pas;
        minimum = std::floor(minimum / pas) * pas;
    }

    // The category names come from the first series of the chart, active or not; categories beyond
    // its points stay blank.
    const SerieGraphique& premiere = g.series[0];
    std::vector<std::string> etiquettes(categories);
    for (size_t i = 0; i < categories && i < premiere.points.size(); ++i)
        etiquettes[i] = premiere.points[i].etiquette;

    if (g.axes) {
        double largeurEtiquettes = 0;
        // The half step of margin keeps the last graduation in spite of the rounding errors of
        // repeated additions. The drawing loop below uses the same bound, so it meets the labels
        // measured here.
        for (double v = minimum; v <= maximum + pas / 2; v += pas)
            largeurEtiquettes = std::max(largeurEtiquettes, largeurTexte(g.axeGauche, nombre(v, g.milliersGroupes)));
        zone.g += static_cast<int>(largeurEtiquettes) + 8;
        double hauteurBas = pixels(g.axeBas.taille) + 6;
        if (g.axeBas.angle != 0) {
            double plusLongue = 0;
            for (const std::string& e : etiquettes)
                plusLongue = std::max(plusLongue, largeurTexte(g.axeBas, e));
            // Height of a slanted label: 100 pixels of text at 45 degrees take about 71, plus the
            // text height and a gap.
            hauteurBas = std::fabs(std::sin(g.axeBas.angle * kPi / 180)) * plusLongue + pixels(g.axeBas.taille) + 6;
        }
        // Held to half the height, so that long labels still leave a plot.
        zone.b -= static_cast<int>(std::min<double>(hauteurBas, zone.hauteur() / 2.0));
    }

    // The depth shrinks as categories are added: a width of 600, a depth of 100 and 4 categories
    // give 600 / 12 = 50 pixels.
    const int profondeur = g.vue3D ? std::max(0, zone.largeur() * g.profondeur3D / 100 / std::max<int>(8, static_cast<int>(categories) * 3)) : 0;
    // The front plane gives up the depth at the top and on the right, where the back wall, moved
    // up and to the right, takes it.
    Rect plan{zone.g, zone.h + profondeur, zone.d - profondeur, zone.b};
    // The minimum falls on the bottom of the plane and the maximum on its top: on a 0 to 40 axis
    // 200 pixels high, 10 is 50 pixels above the bottom.
    auto yDe = [&](double v) {
        return plan.b - static_cast<int>(std::lround((v - minimum) / (maximum - minimum) * plan.hauteur()));
    };

    // Walls: back wall behind the plot, shifted by the depth.
    wmf.stylo(0x808080);
    if (g.murPlein)
        wmf.pinceau(g.couleurMur);
    else
        wmf.pinceauVide();
    wmf.rectangle(plan.g + profondeur, plan.h - profondeur, plan.d + profondeur, plan.b - profondeur);

    if (g.axes) {
        wmf.stylo(0xC0C0C0, 1, StyleTrait::Points);
        appliquePolice(wmf, g.axeGauche, g.axeGauche.angle);
        wmf.couleurTexte(0);
        wmf.alignement(TexteDroite | TexteHaut);
        for (double v = minimum; v <= maximum + pas / 2; v += pas) {
            const int y = yDe(v);
            // The grid line lies on the back wall, the number beside the front plane, hence a
            // height that differs by the depth.
            wmf.ligne(plan.g + profondeur, y - profondeur, plan.d + profondeur, y - profondeur);
            wmf.texte(plan.g - 4, y - pixels(g.axeGauche.taille) / 2, nombre(v, g.milliersGroupes));
        }
        wmf.stylo(0);
        wmf.ligne(plan.g, plan.h, plan.g, plan.b);
        wmf.ligne(plan.g, plan.b, plan.d, plan.b);
    }

    // Leaves after the walls and axes, so an empty chart still shows its frame, and before the
    // division by the number of categories.
    if (categories == 0)
        return;
    const double largeurCategorie = static_cast<double>(plan.largeur()) / categories;

    if (g.axes) {
        appliquePolice(wmf, g.axeBas, g.axeBas.angle);
        wmf.couleurTexte(0);
        wmf.alignement(g.axeBas.angle == 0 ? (TexteCentre | TexteHaut) : (TexteGauche | TexteHaut));
        double plusLarge = 0;
        for (const std::string& e : etiquettes)
            plusLarge = std::max(plusLarge, largeurTexte(g.axeBas, e));
        // PasEtiquettesAxe gives at least 1, which this loop needs in order to advance.
        const int pas = PasEtiquettesAxe(plusLarge, largeurCategorie, pixels(g.axeBas.taille), g.axeBas.angle);
        for (size_t i = 0; i < categories; i += static_cast<size_t>(pas)) {
            const int x = plan.g + static_cast<int>((i + 0.5) * largeurCategorie);
            // A slanted label straddles its category, inside the plot frame
            // (the back wall's right edge).
            const int debut = g.axeBas.angle == 0 ? x
                                                  : DebutEtiquetteInclinee(x, largeurTexte(g.axeBas, etiquettes[i]),
                                                                           pixels(g.axeBas.taille), g.axeBas.angle,
                                                                           plan.g, plan.d + profondeur);
            wmf.texte(debut, plan.b + 4, etiquettes[i]);
        }
    }

    std::vector<const SerieGraphique*> barres, lignes;
    // Active series that are not bars are drawn as lines, whatever their type.
    for (const SerieGraphique* s : actives)
        (s->type == TypeSerie::Barres ? barres : lignes).push_back(s);
    // The first bar series decides for all of them whether they are stacked or side by side.
    const bool empilees = !barres.empty() && barres.front()->empilee;
    const int groupes = empilees ? 1 : static_cast<int>(barres.size());
    // Height already stacked in each category; each series starts where the previous one ended.
    std::vector<double> base(categories, 0.0);
    for (size_t b = 0; b < barres.size(); ++b) {
        const SerieGraphique& s = *barres[b];
        const int indexSerie = static_cast<int>(&s - g.series.data());
        // The bar width is a percentage of the category, shared by the group: 80 % of 100 pixels
        // for two series gives bars of 40, starting at 10 and 50.
        const double largeurGroupe = largeurCategorie * s.largeurBarre / 100.0;
        const double largeurBarre = largeurGroupe / std::max(1, groupes);
        for (size_t i = 0; i < s.points.size(); ++i) {
            const PointGraphique& p = s.points[i];
            const double x0 = plan.g + i * largeurCategorie + (largeurCategorie - largeurGroupe) / 2
                + (empilees ? 0 : b * largeurBarre);
            // Each edge is rounded from its exact position rather than from a rounded width, so
            // side-by-side bars meet without drifting.
            const int g0 = static_cast<int>(std::lround(x0)), d0 = static_cast<int>(std::lround(x0 + largeurBarre));
            const double depart = empilees ? base[i] : 0;
            // Both heights are taken before the base moves up, or the bar would start at its own
            // top.
            const int yHaut = yDe(depart + p.valeur), yBas = yDe(depart);
            if (empilees)
                base[i] += p.valeur;
            const CouleurWindows c = p.couleur.value_or(couleurSerie(s, indexSerie));
            // A negative value hangs below its base, so the two heights are put in screen order.
            const int haut = std::min(yHaut, yBas), bas = std::max(yHaut, yBas);
            // Three quarters of the depth, so that the bar stops short of the back wall.
            const int dz = profondeur * 3 / 4;
            if (dz > 0) {
                wmf.stylo(assombrit(c, 0.5));
                wmf.pinceau(assombrit(c, 0.7));
                // The right side, then a lighter top face; the front drawn afterwards covers their
                // shared edges.
                wmf.polygone({{d0, haut}, {d0 + dz, haut - dz}, {d0 + dz, bas - dz}, {d0, bas}});
                wmf.pinceau(assombrit(c, 0.85));
                wmf.polygone({{g0, haut}, {g0 + dz, haut - dz}, {d0 + dz, haut - dz}, {d0, haut}});
            }
            if (s.cylindre) {
                // A cylinder: its body, then its top seen from above.
                const int ry = std::max(2, (d0 - g0) / 6);
                wmf.stylo(assombrit(c, 0.5));
                wmf.pinceau(assombrit(c, 0.8));
                // The foot comes first: the body hides its upper half and leaves only the lower
                // curve showing.
                wmf.ellipse(g0, bas - ry, d0 + 1, bas + ry);
                rectangleDegrade(wmf, g0, haut, d0, bas, c);
                wmf.stylo(assombrit(c, 0.5));
                wmf.pinceau(eclaircit(c, 0.3));
                wmf.ellipse(g0, haut - ry, d0 + 1, haut + ry);
            } else if (s.degrade) {
                rectangleDegrade(wmf, g0, haut, d0, bas, c);
                wmf.stylo(assombrit(c, 0.5));
                // Outline only: a filled brush would cover the shading just drawn.
                wmf.pinceauVide();
                wmf.rectangle(g0, haut, d0 + 1, bas + 1);
            } else {
                wmf.stylo(assombrit(c, 0.5));
                wmf.pinceau(c);
                wmf.rectangle(g0, haut, d0 + 1, bas + 1);
            }
            if (s.marques) {
                appliquePolice(wmf, PoliceGraphique{"Microsoft Sans Serif", g.tailleMarques, 0, 0});
                wmf.couleurTexte(0);
                wmf.alignement(TexteCentre | TexteBas);
                // Shows the point's own value, even on a stacked bar, just above the bar's upper
                // edge.
                wmf.texte((g0 + d0) / 2, haut - 2, nombre(p.valeur, g.milliersGroupes));
            }
        }
    }
    for (const SerieGraphique* s : lignes) {
        const int indexSerie = static_cast<int>(s - g.series.data());
        const CouleurWindows c = couleurSerie(*s, indexSerie);
        std::vector<std::pair<int, int>> points;
        // The same centre formula as the category labels, so points stand over their names.
        for (size_t i = 0; i < s->points.size(); ++i)
            points.emplace_back(plan.g + static_cast<int>((i + 0.5) * largeurCategorie), yDe(s->points[i].valeur));
        wmf.stylo(c, 2, s->trait);
        wmf.polyligne(points);
        // 0 draws no marker; a value without a case of its own falls through to the square.
        if (s->symbole > 0) {
            wmf.stylo(0);
            wmf.pinceau(c);
            for (auto [x, y] : points) {
                if (s->symbole == 2 || s->symbole == 9)
                    wmf.ellipse(x - 4, y - 4, x + 4, y + 4);
                else if (s->symbole == 3)
                    wmf.polygone({{x, y - 4}, {x + 4, y + 4}, {x - 4, y + 4}});
                else if (s->symbole == 4)
                    wmf.polygone({{x - 4, y - 4}, {x + 4, y - 4}, {x, y + 4}});
                else if (s->symbole == 8)
                    wmf.polygone({{x, y - 4}, {x + 4, y}, {x, y + 4}, {x - 4, y}});
                else if (s->symbole == 5) {
                    // A cross has no inside to fill, so it takes the series colour from the pen;
                    // black is put back for the outline of the next marker.
                    wmf.stylo(c, 2);
                    wmf.ligne(x - 4, y, x + 4, y);
                    wmf.ligne(x, y - 4, x, y + 4);
                    wmf.stylo(0);
                } else if (s->symbole == 6) {
                    wmf.stylo(c, 2);
                    wmf.ligne(x - 4, y - 4, x + 4, y + 4);
                    wmf.ligne(x - 4, y + 4, x + 4, y - 4);
                    wmf.stylo(0);
                } else if (s->symbole == 7) {
                    std::vector<std::pair<int, int>> etoile;
                    for (int k = 0; k < 10; ++k) {
                        // Ten corners 36 degrees apart, starting at the top, at distances of 5 and
                        // 2 pixels in turn.
                        const double a = kPi / 2 + k * kPi / 5;
                        const double r = k % 2 == 0 ? 5 : 2;
                        etoile.emplace_back(x + static_cast<int>(std::lround(std::cos(a) * r)),
                                            y - static_cast<int>(std::lround(std::sin(a) * r)));
                    }
                    wmf.polygone(etoile);
                } else
                    wmf.rectangle(x - 4, y - 4, x + 4, y + 4);
            }
        }
    }
}

} // namespace

int PasEtiquettesAxe(double largeurEtiquette, double largeurCategorie, double hauteurTexte, int angleDegres)
{
    if (largeurCategorie <= 0 || largeurEtiquette <= 0)
        return 1;
    // Two labels d apart along the axis stay clear when their baselines are
    // a text height apart (d sin a) or their texts end before the next
    // starts (d cos a), with a gap of half a text height.
    const double a = angleDegres * kPi / 180;
    const double sinus = std::fabs(std::sin(a)), cosinus = std::fabs(std::cos(a));
    const double ecart = hauteurTexte / 2;
    // Flat labels of 80 by 12 pixels need 86, so categories 30 wide show one name in three. At 45
    // degrees 12 / 0.707, about 17, is enough and each name is shown.
    double requis = cosinus > 1e-9 ? (largeurEtiquette + ecart) / cosinus : std::numeric_limits<double>::max();
    if (sinus > 1e-9)
        requis = std::min(requis, hauteurTexte / sinus);
    // The small subtraction keeps an exact fit from being rounded up to one more category.
    return std::max(1, static_cast<int>(std::ceil(requis / largeurCategorie - 1e-9)));
}

int DebutEtiquetteInclinee(double centre, double largeur, double hauteur, int angleDegres, int gauche, int droite)
{
    // The text's corners from its top-left one: along its baseline
    // (cos a, -sin a) and down its height (sin a, cos a), y downwards.
    const double a = angleDegres * kPi / 180;
    const double longueur = largeur * std::cos(a), travers = hauteur * std::sin(a);
    const double avant = std::min({0.0, longueur, travers, longueur + travers});
    const double apres = std::max({0.0, longueur, travers, longueur + travers});
    // Centres the span between the leftmost and rightmost corners: 100 by 12 pixels at 45 degrees
    // spans 0 to about 79, so the text starts about 40 left of the centre.
    double debut = centre - (avant + apres) / 2;
    debut = std::min(debut, droite - apres);
    // The left limit is applied last, so it wins when the label is wider than the frame.
    debut = std::max(debut, gauche - avant);
    return static_cast<int>(std::lround(debut));
}

// Colours are in Windows order, red in the low byte: 0x0000FF is red. Past the end the list starts
// over, so 14 gives the first again; a negative index gives the first too.
CouleurWindows CouleurAutomatique(int n)
{
    // clang-format off
    static constexpr CouleurWindows kCouleurs[] = {
        0x0000FF, 0x00FF00, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x000000, 0x808000,
        0x008080, 0x800080, 0x000080, 0x008000, 0x800000, 0xC0C0C0, 0x808080,
    };
    // clang-format on
    return kCouleurs[static_cast<size_t>(std::max(0, n)) % std::size(kCouleurs)];
}

MetafileWindows DessineGraphique(const Graphique& g)
{
    EcrivainMetafile wmf(g.largeur, g.hauteur);
    wmf.stylo(g.couleurFond, 1, StyleTrait::Aucun);
    wmf.pinceau(g.couleurFond);
    wmf.rectangle(0, 0, g.largeur + 1, g.hauteur + 1);

    Rect zone{10, 10, g.largeur - 10, g.hauteur - 10};
    if (!g.titre.empty()) {
        // A title is never smaller than the labels it heads.
        PoliceGraphique titre = g.policeTitre;
        titre.taille = std::max({titre.taille, g.axeBas.taille, g.axeGauche.taille});
        appliquePolice(wmf, titre);
        wmf.couleurTexte(0);
        wmf.alignement(TexteCentre | TexteHaut);
        int y = zone.h;
        size_t debut = 0;
        // Cuts the title at each CR or LF. The empty piece between the two of a CR LF pair is
        // skipped, as are blank lines. `<=` admits a title ending in a line break, whose last
        // piece is empty.
        while (debut <= g.titre.size()) {
            const size_t fin = g.titre.find_first_of("\r\n", debut);
            const std::string ligne = g.titre.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
            if (!ligne.empty()) {
                wmf.texte(g.largeur / 2, y, ligne);
                y += pixels(titre.taille) + 4;
            }
            if (fin == std::string::npos)
                break;
            debut = fin + 1;
        }
        zone.h = y + 6;
    }

    const std::vector<const SerieGraphique*> actives = seriesActives(g);
    const bool secteurs = !actives.empty() && actives.front()->type == TypeSerie::Secteurs;
    // One gathered copy serves both the legend and the pie, so their entries and colours match.
    const SerieGraphique camembert = secteurs ? avecAutreSecteur(*actives.front(), g.autreSecteur) : SerieGraphique{};

    // `entrees` and `parts` are filled in step, since the percentages pair them by index.
    std::vector<std::pair<std::string, CouleurWindows>> entrees;
    std::vector<double> parts;
    if (secteurs) {
        const SerieGraphique& s = camembert;
        for (size_t i = 0; i < s.points.size(); ++i) {
            entrees.emplace_back(s.points[i].etiquette.empty() ? nombre(s.points[i].valeur, g.milliersGroupes) : s.points[i].etiquette,
                                 s.points[i].couleur.value_or(CouleurAutomatique(static_cast<int>(i))));
            parts.push_back(std::fabs(s.points[i].valeur));
        }
    } else {
        for (const SerieGraphique* s : actives) {
            entrees.emplace_back(s->titre, couleurSerie(*s, static_cast<int>(s - g.series.data())));
            double somme = 0;
            for (const PointGraphique& p : s->points)
                somme += std::fabs(p.valeur);
            parts.push_back(somme);
        }
    }
    // Added before the legend is measured, so that its width counts the percentages. With a total
    // of 0 they read "0 %".
    if (g.legendePourcentages) {
        double total = 0;
        for (double p : parts)
            total += p;
        for (size_t i = 0; i < entrees.size(); ++i)
            entrees[i].first += "  " + nombre(total > 0 ? std::round(1000 * parts[i] / total) / 10 : 0, g.milliersGroupes) + " %";
    }
    if (g.legende && !entrees.empty()) {
        double plusLarge = 0;
        for (const auto& e : entrees)
            plusLarge = std::max(plusLarge, largeurTexte(PoliceGraphique{"Microsoft Sans Serif", g.tailleLegende, 0, 0}, e.first));
        // Held to half the zone in each direction, so the legend cannot squeeze out the plot.
        const int largeurLegende = std::min(zone.largeur() / 2, static_cast<int>(plusLarge) + pixels(g.tailleLegende) + 16);
        const int hauteurLegende = std::min(zone.hauteur() / 2, static_cast<int>(entrees.size()) * (pixels(g.tailleLegende) + 6) + 8);
        Rect legende = zone;
        // 1 puts the legend on the right, 2 at the top, 3 at the bottom, other values on the left.
        // The plot loses that strip and a gap of 6 pixels.
        switch (g.positionLegende) {
        case 1:
            legende.g = zone.d - largeurLegende;
            zone.d = legende.g - 6;
            break;
        case 2:
            legende.b = zone.h + hauteurLegende;
            zone.h = legende.b + 6;
            break;
        case 3:
            legende.h = zone.b - hauteurLegende;
            zone.b = legende.h - 6;
            break;
        default:
            legende.d = zone.g + largeurLegende;
            zone.g = legende.d + 6;
            break;
        }
        dessineLegende(wmf, g, legende, entrees);
    }

    if (secteurs)
        dessineSecteurs(wmf, g, camembert, zone);
    else
        dessineAxesEtSeries(wmf, g, actives, zone);
    return wmf.termine();
}

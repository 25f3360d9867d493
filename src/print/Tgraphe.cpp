/*
 * Turns a chart described as text lines of the form "#WORD=content" into a Windows metafile.
 * ConstruitGraphe clears the state, then applies the lines in turn to the single Graphique held in
 * graphique_, which parametre and police also fill, and hands it to DessineGraphique at the end.
 * Order matters: a recognised TYPEGRAPHE creates the series and wipes what they held, so it has to
 * precede their values, symbols and colours, and a later setting overwrites an earlier one. An
 * instruction that asks serie() for a series it cannot give throws Echec, which ends the reading
 * with a message quoting the last traced instruction and an empty metafile.
 */
#include "print/Tgraphe.h"

#include "platform/text/Encodage.h"
#include "services/Conversions.h"
#include "services/WinDev.h"

#include <algorithm>
#include <cmath>

namespace {

// Cuts "#n rest": the series number from the second character to the first
// blank, and what follows that blank.
std::pair<int, std::string> ligneSerie(const std::string& contenu)
{
    // For "#2 150,5" the blank is at 2, so the number is the one character from index 1, "2", and
    // the rest is "150,5". Without a blank the rest is empty and everything after the first
    // character is the number.
    const size_t blanc = contenu.find(' ');
    // The start is capped at the size because substr throws when it starts beyond the end, which
    // an empty content would cause.
    const std::string numero = contenu.substr(std::min<size_t>(1, contenu.size()),
                                              blanc == std::string::npos ? std::string::npos : blanc - 1);
    const std::string reste = blanc == std::string::npos ? std::string() : contenu.substr(blanc + 1);
    return {ChaineVersEntier(numero), reste};
}

// Codes 4 and 5 give the same dash-dot line; 6, which STYLEGRAPHE also lets through, falls to the
// plain one.
StyleTrait traitDuStyle(int style)
{
    switch (style) {
    case 2: return StyleTrait::Tirets;
    case 3: return StyleTrait::Points;
    case 4:
    case 5: return StyleTrait::TiretPoint;
    default: return StyleTrait::Plein;
    }
}

// 1 right, 2 top, 3 bottom, anything else left.
int positionLegende(int code)
{
    // The result is a code that positionLegende of the chart takes as it is; 0 stands for left.
    return code >= 1 && code <= 3 ? code : 0;
}

std::string policeDuTitre(int code)
{
    switch (code) {
    case 1: return "Courier";
    case 2: return "Times New Roman";
    case 4: return "Arial Black";
    case 5: return "Microsoft Sans Serif";
    default: return "Arial";
    }
}

} // namespace

// Reads a colour in three forms, tried in this order: a palette index, "$" with hexadecimal
// digits, then a plain integer. The palette test compares texts, so only "0" to "15" written
// exactly so match: "4" gives the fifth entry, while "04" goes on to be read as a number.
CouleurWindows CouleurDescripteur(const std::string& texte)
{
    // clang-format off
    static constexpr CouleurWindows kPalette[16] = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    // clang-format on
    for (int i = 0; i < 16; ++i)
        if (texte == std::to_string(i))
            return kPalette[i];
    const std::string t = SupprimeBlancs(texte);
    if (!t.empty() && t[0] == '$') {
        try {
            size_t fin = 0;
            const unsigned long v = std::stoul(t.substr(1), &fin, 16);
            // stoul stops at the first character that is not a hexadecimal digit, so the count
            // read plus the "$" must equal the whole length: "$FF" gives 2 + 1 = 3 and is kept,
            // "$12G" gives 3 out of 4 and becomes 0. The mask keeps the low 24 bits.
            return fin + 1 == t.size() ? static_cast<CouleurWindows>(v & 0xFFFFFF) : 0;
        } catch (...) {
            // stoul throws when there is no digit at all or the number is too large; both give 0,
            // black.
            return 0;
        }
    }
    return static_cast<CouleurWindows>(ChaineVersEntier(t)) & 0xFFFFFF;
}

// Returned by reference so that a caller can replace the handler; it is one function shared by all
// the Tgraphe objects. Until replaced, it sends the text to ExecuteWinDev as an ERREUR command.
std::function<void(const std::string&)>& Tgraphe::afficheMessage()
{
    static std::function<void(const std::string&)> f = [](const std::string& texte) {
        ExecuteWinDev("ERREUR," + texte);
    };
    return f;
}

// The count is held between 1 and the size of the fixed series array, so a number that serie()
// accepts is an index inside that array.
Tgraphe::Tgraphe(int nombreSeries)
    : nombreSeries_(std::clamp(nombreSeries, 1, static_cast<int>(std::tuple_size_v<decltype(Graphique::series)>)))
{
    reinitialise();
}

// Called at the start of each ConstruitGraphe, so that one object can build several charts without
// points or labels passing from one to the next. The chart name and extension are not reset: they
// last until another descriptor sets them.
void Tgraphe::reinitialise()
{
    graphique_ = Graphique{};
    seriesCreees_ = false;
    emphase_ = false;
    trace_.clear();
    compteurEtiquettes_ = 0;
    plusGrandNombrePoints_ = 0;
    etiquettesEnAttente_.clear();
}

// Overwrites the previous trace, so that a failure message shows the latest traced instruction,
// for instance > Fct SYMBOLE : "2" : "4". Callers trace before they call serie(), which may throw.
void Tgraphe::traceLigne(const std::string& mot, const std::vector<std::string>& parties)
{
    trace_ = "> Fct " + mot + " : ";
    for (size_t i = 0; i < parties.size(); ++i)
        trace_ += (i ? " : \"" : "\"") + parties[i] + "\"";
}

// Numbers start at 1. Throws Echec before a recognised TYPEGRAPHE or beyond the constructor's
// count; ConstruitGraphe catches it, so this must be called from within its reading loop.
SerieGraphique& Tgraphe::serie(int numero)
{
    if (!seriesCreees_ || numero < 1 || numero > nombreSeries_)
        throw Echec{};
    return graphique_.series[numero - 1];
}

void Tgraphe::etiquettesInclinees(const std::string& contenu)
{
    // Tilts the bottom labels from the fifth one counted, or as soon as one text exceeds nine
    // characters. Values are passed here with their "#n " prefix, which counts too: "#1 1234567"
    // is ten characters and tilts. Nothing here sets the angle straight again; only an ANGLEXY
    // coming later changes it.
    if (compteurEtiquettes_ > 4 || NbCaracteres(contenu) > 9)
        graphique_.axeBas.angle = 345;
}

void Tgraphe::parametre(const std::string& contenu)
{
    const size_t egal = contenu.find('=');
    const std::string cle = contenu.substr(0, egal);
    const std::string valeurEntiere = egal == std::string::npos ? std::string() : contenu.substr(egal + 1);
    traceLigne("PARAMETRES", {cle, valeurEntiere});
    // Every PARAMETRES line clears the emphasis, so the one STYLEXAVIER sets reaches the chart
    // only if no other PARAMETRES line follows it.
    emphase_ = false;

    // Cuts "a+b+c" into valeur, deuxieme and troisieme. With a single "+", what follows it goes to
    // troisieme and deuxieme stays empty. Keywords that take free text use valeurEntiere instead,
    // so a "+" in a title is kept.
    const size_t plus = valeurEntiere.find('+');
    const std::string valeur = valeurEntiere.substr(0, plus);
    std::string deuxieme, troisieme;
    if (plus != std::string::npos) {
        const std::string reste = valeurEntiere.substr(plus + 1);
        const size_t plus2 = reste.find('+');
        if (plus2 == std::string::npos) {
            troisieme = reste;
        } else {
            deuxieme = reste.substr(0, plus2);
            troisieme = reste.substr(plus2 + 1);
        }
    }
    const int n = ChaineVersEntier(valeur);
    Graphique& g = graphique_;

    if (cle == "NOMGRAPHE") {
        nomGraphe_ = valeurEntiere;
    } else if (cle == "EXTENSIONGRAPHE") {
        extension_ = valeurEntiere;
    } else if (cle == "COULEURFOND") {
        // The wall takes the background colour as well, so a COULEURMUR meant to differ has to
        // come after this line.
        g.couleurFond = CouleurDescripteur(valeur);
        g.murPlein = true;
        g.couleurMur = g.couleurFond;
    } else if (cle == "COULEURMUR") {
        g.couleurMur = CouleurDescripteur(valeur);
    } else if (cle == "PROFONDEUR") {
        g.profondeur3D = std::clamp(n, 0, 100);
    } else if (cle == "DEGRADE") {
        // Only series that are already bars are touched, so this has no effect before TYPEGRAPHE.
        // Any value other than the text "0" turns the gradient on, an empty one included.
        for (SerieGraphique& s : g.series)
            if (s.type == TypeSerie::Barres)
                s.degrade = valeur != "0";
    } else if (cle == "STYLEGRAPHE") {
        // Code 5 gives the 3D view whatever the series type; on line series it also selects the
        // dash-dot line below.
        if (n == 5) {
            g.vue3D = true;
            g.profondeur3D = 10;
        }
        for (SerieGraphique& s : g.series) {
            // For bars, 0 sets them side by side and 1 stacks them, both with a width of 90 and a
            // gradient; other codes leave bars as they are.
            if (s.type == TypeSerie::Barres && (n == 0 || n == 1)) {
                s.empilee = n == 1;
                s.largeurBarre = 90;
                s.degrade = true;
            } else if (s.type == TypeSerie::Lignes && n >= 2 && n <= 6) {
                s.trait = traitDuStyle(n);
            }
        }
    } else if (cle == "COLONNEGRILLE" || cle == "COLONNEGRADUATIONS") {
        // Only the text "0" turns the axes on; any other value turns them off.
        g.axes = valeur == "0";
    } else if (cle == "NOMBRELIGNEGRAPHE") {
        // The value sets the top of the left axis, as a real number, not a count of lines.
        g.maximumGauche = ChaineVersReel(valeur);
    } else if (cle == "LEGENDE") {
        g.legende = n != 0;
    } else if (cle == "LEGENDEPOSITION") {
        g.legende = true;
        g.positionLegende = positionLegende(n);
    } else if (cle == "DIMENSION") {
        // Indexed by codes 0 to 4, where 2 and 3 give the same size; any other code gives 550 by
        // 500.
        static const std::pair<int, int> tailles[] = {{600, 500}, {400, 500}, {662, 330}, {662, 330}, {750, 500}};
        const auto [l, h] = n >= 0 && n <= 4 ? tailles[n] : std::pair<int, int>{550, 500};
        g.largeur = l;
        g.hauteur = h;
    } else if (cle == "DIMENSIONXY") {
        facteur_ = ChaineVersEntier(troisieme);
        // The product is computed in 64 bits so that two large numbers cannot overflow before the
        // clamp to 1..32000. "30+20+10" gives a width of 30 × 10 = 300 and a height of 20 × 10 =
        // 200.
        const auto cote = [&](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v * facteur_, 1, 32000)); };
        g.largeur = cote(n);
        g.hauteur = cote(ChaineVersEntier(deuxieme));
    } else if (cle == "DIMENSIONX") {
        g.largeur = std::clamp(n, 1, 32000);
    } else if (cle == "DIMENSIONY") {
        g.hauteur = std::clamp(n, 1, 32000);
    } else if (cle == "TYPEGRAPHE") {
        TypeSerie type = TypeSerie::Aucune;
        if (n == 2 || n == 6)
            type = TypeSerie::Barres;
        else if (n == 3)
            type = TypeSerie::Lignes;
        else if (n == 5)
            type = TypeSerie::Secteurs;
        // An unknown type changes nothing: series made by an earlier TYPEGRAPHE keep their data,
        // and without one the chart will fail at the end of the reading.
        if (type == TypeSerie::Aucune)
            return;
        for (SerieGraphique& s : g.series) {
            // Starts each series afresh, so titles, points, colours and styles given before this
            // line are lost. The whole array is set, not just the first nombreSeries_ entries.
            s = SerieGraphique{};
            s.type = type;
            s.marques = n == 6;
            s.marquesPourcentage = n == 5;
        }
        seriesCreees_ = true;
        if (n == 5) {
            // For sectors, COULEURS lines then colour points instead of series. The legend is
            // turned off here, so a LEGENDE or LEGENDEPOSITION that should show it has to follow.
            g.couleursParPoint = true;
            g.legende = false;
        }
    } else if (cle == "IMPRIMESANSVOIR") {
        // This keyword drives the grouping of thousands in the figures: on for any value but "0".
        g.milliersGroupes = valeur != "0";
    } else if (cle == "TITREFENETRE") {
        g.titre = valeurEntiere;
    } else if (cle == "CONTOURGRAPHE") {
        g.couleurFond = 0xFFFFFF;
    } else if (cle == "STYLEXAVIER") {
        g.couleurFond = 0xFFFFFF;
        // Styles 1 and 4 share the bottom legend with percentages and narrower bars without
        // gradient or marks; 1 alone adds the 3D view and the cylinders. The bar settings are held
        // by the series, so a later TYPEGRAPHE would erase them.
        if (n == 1 || n == 4) {
            g.vue3D = n == 1;
            if (n == 1)
                g.profondeur3D = 35;
            g.legende = true;
            g.legendePourcentages = true;
            g.positionLegende = 3;
            g.axes = true;
            for (SerieGraphique& s : g.series) {
                s.marques = false;
                s.largeurBarre = 65;
                s.cylindre = n == 1;
                s.degrade = false;
            }
        } else if (n == 2 || n == 3 || n == 5) {
            // Styles 2 and 3 are in 3D with emphasis, 5 is flat without it. Style 3 also replaces
            // the legend with marks on the first series that show values rather than percentages.
            emphase_ = n != 5;
            g.vue3D = n != 5;
            g.autreSecteur = "Autre";
            g.profondeur3D = 30;
            g.axes = false;
            if (n == 3) {
                g.legende = false;
                g.series[0].marques = true;
                g.series[0].marquesPourcentage = false;
            }
        }
    }
}

// Reads "KEY=v1+v2". Without a "+", the single value goes to v2 and v1 is empty, the reverse of
// how parametre treats its first value.
void Tgraphe::police(const std::string& contenu)
{
    const size_t egal = contenu.find('=');
    const std::string cle = contenu.substr(0, egal);
    const std::string reste = egal == std::string::npos ? std::string() : contenu.substr(egal + 1);
    const size_t plus = reste.find('+');
    const std::string v1 = plus == std::string::npos ? std::string() : reste.substr(0, plus);
    const std::string v2 = plus == std::string::npos ? reste : reste.substr(plus + 1);
    traceLigne("POLICES", {cle, v1, v2});
    Graphique& g = graphique_;
    const int n1 = ChaineVersEntier(v1), n2 = ChaineVersEntier(v2);
    auto style = [](int s) { return s >= 0 && s <= 4 ? s : 0; };

    if (cle == "FAMILLETEXTES") {
        // The style applies to the title and both axes, but the face chosen by the second number
        // goes to the title only. A style outside 0..4 becomes 0.
        g.policeTitre.style = g.axeBas.style = g.axeGauche.style = style(n1);
        g.policeTitre.nom = policeDuTitre(n2);
    } else if (cle == "TAILLETEXTES") {
        // The size comes in tenths: 85 gives 8, the division dropping the remainder, and the
        // result is held between 1 and 200.
        const int t = std::clamp(n1 / 10, 1, 200);
        g.policeTitre.taille = g.tailleLegende = g.axeBas.taille = g.axeGauche.taille = g.tailleMarques = t;
    } else if (cle == "TAILLEXY") {
        g.axeBas.taille = std::clamp(n1, 1, 200);
        g.axeGauche.taille = std::clamp(n2, 1, 200);
        // The legend is set one size above the bottom axis, the marks at the same size as it.
        g.tailleLegende = std::clamp(n1 + 1, 1, 200);
        g.tailleMarques = std::clamp(n1, 1, 200);
    } else if (cle == "ANGLEXY") {
        g.axeBas.angle = n1;
        g.axeGauche.angle = n2;
    } else if (cle == "FONT") {
        // Uses the text after "=" whole, so a "+" in a face name is kept.
        g.policeTitre.nom = g.axeBas.nom = g.axeGauche.nom = reste;
    } else if (cle == "STYLEXY") {
        // Each axis is set on its own, and a style outside 0..4 leaves that axis unchanged instead
        // of resetting it to 0.
        if (n1 >= 0 && n1 <= 4)
            g.axeBas.style = n1;
        if (n2 >= 0 && n2 <= 4)
            g.axeGauche.style = n2;
    }
}

// Lines without "=" and unknown words are skipped. The first "=" ends the word, so the content may
// hold others, as in "#PARAMETRES=LEGENDE=1".
MetafileWindows Tgraphe::ConstruitGraphe(const std::vector<std::string>& descripteur)
{
    reinitialise();
    try {
        for (const std::string& ligne : descripteur) {
            const size_t egal = ligne.find('=');
            if (egal == std::string::npos)
                continue;
            const std::string mot = ligne.substr(0, egal);
            const std::string contenu = ligne.substr(egal + 1);
            Graphique& g = graphique_;

            if (mot == "#PARAMETRES") {
                parametre(contenu);
            } else if (mot == "#SERIES") {
                const auto [n, titre] = ligneSerie(contenu);
                // A title for a series that does not exist is dropped silently, whereas symbols,
                // values and colours go through serie() and fail the whole chart.
                if (seriesCreees_ && n >= 1 && n <= nombreSeries_)
                    g.series[n - 1].titre = titre;
            } else if (mot == "#SYMBOLE") {
                const auto [n, code] = ligneSerie(contenu);
                traceLigne("SYMBOLE", {std::to_string(n), code});
                const int k = ChaineVersEntier(code);
                // A symbol code outside 1..9 falls back to 1.
                serie(n).symbole = k >= 1 && k <= 9 ? k : 1;
            } else if (mot == "#VALEURS") {
                auto [n, montant] = ligneSerie(contenu);
                traceLigne("VALEUR", {std::to_string(n), montant});
                SerieGraphique& s = serie(n);
                // A sector cannot have a negative size, so the sign is overwritten with a zero and
                // the decimal point becomes a comma: "-150.5" is read as "0150,5".
                if (s.type == TypeSerie::Secteurs) {
                    for (char& c : montant) {
                        if (c == ' ' || c == '-')
                            c = '0';
                        else if (c == '.')
                            c = ',';
                    }
                }
                s.points.push_back({ChaineVersReel(montant), {}, {}});
                s.active = true;
                // Keeps the length of the longest series, which the ETIQUETTES branch compares
                // with its counter to know whether a point is still waiting for a label.
                plusGrandNombrePoints_ = std::max(plusGrandNombrePoints_, s.points.size());
                if (!etiquettesEnAttente_.empty()) {
                    SerieGraphique& premiere = g.series[0];
                    if (n < 1 || static_cast<size_t>(n) > premiere.points.size())
                        throw Echec{};
                    premiere.points[n - 1].etiquette = static_cast<size_t>(n) <= etiquettesEnAttente_.size() ? etiquettesEnAttente_[n - 1] : std::string();
                }
                etiquettesInclinees(contenu);
            } else if (mot == "#ETIQUETTES") {
                // Labels go to the points of the first series in order of arrival: with three
                // values and two labels placed, the next one goes to points[2]. Once the counter
                // has reached the longest series, further labels are set aside, ten at most.
                if (static_cast<size_t>(compteurEtiquettes_) < plusGrandNombrePoints_) {
                    SerieGraphique& premiere = g.series[0];
                    if (static_cast<size_t>(compteurEtiquettes_) < premiere.points.size()) {
                        premiere.points[compteurEtiquettes_].etiquette = contenu;
                        ++compteurEtiquettes_;
                        g.axes = true;
                        etiquettesInclinees(contenu);
                    } else {
                        // Reached when another series is longer than the first, which has no point
                        // left to label. The user is told, but the reading goes on and the counter
                        // stays where it is.
                        afficheMessage()("Echec sur la tentative d'insertion d'étiquette n° : "
                                         + std::to_string(compteurEtiquettes_));
                    }
                } else if (etiquettesEnAttente_.size() < 10) {
                    etiquettesEnAttente_.push_back(contenu);
                }
            } else if (mot == "#COULEURS") {
                const auto [n, couleur] = ligneSerie(contenu);
                traceLigne("COULEUR", {std::to_string(n), couleur});
                SerieGraphique& s = serie(n);
                // With colours by point, the colour goes to the last point of the first series so
                // far, so each COULEURS line must follow the value it colours. The series number
                // is still checked by serie() above, though it does not choose the point.
                if (g.couleursParPoint) {
                    SerieGraphique& premiere = g.series[0];
                    if (premiere.points.empty())
                        throw Echec{};
                    premiere.points.back().couleur = CouleurDescripteur(couleur);
                } else {
                    s.couleur = CouleurDescripteur(couleur);
                }
            } else if (mot == "#LEGENDES" && (contenu.empty() || contenu[0] != '#')) {
                // A bare number (the "3" that ends the study and IFC charts)
                // places the legend, shown or not; read as a label it took
                // the place of the first one ("3" for "25", "Actif").
                g.positionLegende = positionLegende(ChaineVersEntier(contenu));
            } else if (mot == "#LEGENDES") {
                // A label for a point that does not exist yet is dropped.
                const size_t blanc = contenu.find(' ');
                // Point numbers start at 0 here, unlike series numbers. The content begins with
                // "#", so a blank is at index 1 or later and blanc - 1 cannot wrap. The label
                // stored is the whole content, number included.
                const int n = blanc == std::string::npos ? 0 : ChaineVersEntier(contenu.substr(1, blanc - 1));
                SerieGraphique& premiere = g.series[0];
                if (seriesCreees_ && n >= 0 && static_cast<size_t>(n) < premiere.points.size())
                    premiere.points[n].etiquette = contenu;
            } else if (mot == "#POLICES") {
                police(contenu);
            } else if (mot == "#AJOUTEC") {
                // Reads "amount+label+colour" as one point of series 1, the last two parts being
                // optional: "120+Stock+4" gives the amount 120, the label "Stock" and the palette
                // colour of index 4.
                const size_t p1 = contenu.find('+');
                const std::string montant = contenu.substr(0, p1);
                std::string etiquette, couleur;
                if (p1 != std::string::npos) {
                    const size_t p2 = contenu.find('+', p1 + 1);
                    etiquette = contenu.substr(p1 + 1, p2 == std::string::npos ? std::string::npos : p2 - p1 - 1);
                    if (p2 != std::string::npos)
                        couleur = contenu.substr(p2 + 1);
                }
                traceLigne("AJOUTEC", {montant, etiquette, couleur});
                SerieGraphique& s = serie(1);
                // Percentage marks are turned on only when this point is the first to activate the
                // series; a series already activated by VALEURS keeps its own setting.
                if (!s.active) {
                    s.active = true;
                    s.marquesPourcentage = true;
                }
                s.points.push_back({ChaineVersReel(montant), etiquette, CouleurDescripteur(couleur)});
                plusGrandNombrePoints_ = std::max(plusGrandNombrePoints_, s.points.size());
            }
        }
        // A descriptor without a recognised TYPEGRAPHE, even an empty one, counts as a failure
        // rather than giving a blank chart.
        if (!seriesCreees_)
            throw Echec{};
    } catch (const Echec&) {
        // Only Echec is handled here; other exceptions go on to the caller. The caller sees the
        // failure as an empty metafile, after the message has been shown.
        afficheMessage()("Probleme sur lecture du fichier de données\r" + std::string(13, ' ') + "GPHVEK\r\r" + trace_);
        return {};
    }
    graphique_.emphase = emphase_;
    // A box far longer one way than the other would be refused by every
    // reader of the metafile: its short side grows.
    Graphique& g = graphique_;
    // The divisions round up, so the short side is never a unit too small: with a ratio of 10 and
    // a height of 1005, the width becomes at least 1014 / 10 = 101. At most one of the two lines
    // changes a side, since a width just raised is still no greater than the height.
    g.largeur = std::max(g.largeur, (g.hauteur + kRapportMaxBoiteMetafile - 1) / kRapportMaxBoiteMetafile);
    g.hauteur = std::max(g.hauteur, (g.largeur + kRapportMaxBoiteMetafile - 1) / kRapportMaxBoiteMetafile);
    return DessineGraphique(graphique_);
}

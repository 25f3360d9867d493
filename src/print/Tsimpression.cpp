#include "print/Tsimpression.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/page/PageCanvas.h"
#include "platform/process/FichierTemporaire.h"
#include "platform/page/TextMetrics.h"
#include "platform/text/Encodage.h"
#include "print/Coupures.h"
#include "print/Numerotation.h"
#include "print/PageGarde.h"
#include "print/ThemeCouleur.h"
#include "print/Timp_rtf_document.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/FormatFrancais.h"
#include "services/LibelleImpression.h"

namespace {

// A named text style: its inline definition, whether a suffix is added to
// it, and the standard colour given to the text afterwards (0: unchanged).
struct StyleTexte {
    std::string_view nom;
    std::string_view definition;
    bool suffixe;
    int couleur;
};

constexpr StyleTexte styles2015[] = {
    {"GROS_TITRE", "S::POLICE:05,TAILLE:20,GAUCHE", true, 0},
    {"TITREGARDE", "S::POLICE:01,TAILLE:15,GRAS,CENTRE", true, 13},
    {"TITREGARDED", "S::POLICE:01,TAILLE:15,GRAS,DROITE", true, 13},
    {"ANNULE", "S::POLICE:05,TAILLE:01,GAUCHE", false, 11},
    {"TEXTE1", "S::POLICE:05,TAILLE:09,", true, 11},
    {"TEXTE2", "S::POLICE:05,TAILLE:09,", true, 11},
    {"TEXTE4", "S::POLICE:05,TAILLE:09,", true, 11},
    {"TEXTE3", "S::POLICE:05,TAILLE:07,", true, 11},
    {"TITRE GRAPHE", "S::POLICE:05,TAILLE:13,GRAS,CENTRE", true, 11},
    {"GARDE1", "S::POLICE:05,TAILLE:12,GAUCHE", false, 11},
    {"GARDE1I", "S::POLICE:05,TAILLE:12,ITALIC", false, 11},
    {"GARDE2I", "S::POLICE:05,TAILLE:13,ITALIC", false, 11},
    {"GARDE6", "S::POLICE:05,TAILLE:06,GAUCHE", false, 11},
    {"GARDE2", "S::POLICE:05,TAILLE:11,GAUCHE,GRAS", false, 11},
    {"GARDE3I", "S::POLICE:05,TAILLE:08,GAUCHE,ITALIC", false, 11},
    {"PIED1", "S::POLICE:05,TAILLE:06,ITALIC", false, 1},
    {"PIED2", "S::POLICE:05,TAILLE:09,ITALIC", false, 11},
    {"TITRE1", "S::POLICE:05,TAILLE:10", true, 11},
    {"ENTETE1", "S::POLICE:05,TAILLE:14,DROITE,GRAS", false, 11},
    {"ENTETE2", "S::POLICE:05,TAILLE:09,DROITE,GRAS", false, 13},
};

constexpr StyleTexte stylesAnciens[] = {
    {"ANNULE", "S::POLICE:03,TAILLE:01,GAUCHE", false, 0},
    {"TEXTE1", "S::POLICE:01,TAILLE:09,", true, 0},
    {"TEXTE2", "S::POLICE:02,TAILLE:09,", true, 0},
    {"TEXTE4", "S::POLICE:02,TAILLE:11,", true, 0},
    {"TEXTE3", "S::POLICE:02,TAILLE:07,", true, 0},
    {"TITRE GRAPHE", "S::POLICE:01,TAILLE:13,GRAS,CENTRE", true, 0},
    {"GARDE1", "S::POLICE:02,TAILLE:12,GAUCHE", false, 0},
    {"GARDE1I", "S::POLICE:02,TAILLE:12,ITALIC", false, 0},
    {"GARDE2I", "S::POLICE:02,TAILLE:13,ITALIC", false, 0},
    {"GARDE6", "S::POLICE:02,TAILLE:06,GAUCHE", false, 0},
    {"GARDE2", "S::POLICE:01,TAILLE:11,GAUCHE,GRAS", false, 0},
    {"GARDE3I", "S::POLICE:02,TAILLE:08,GAUCHE,ITALIC", false, 0},
    {"ENTETE1", "S::POLICE:02,TAILLE:06,ITALIC", false, 0},
    {"PIED1", "S::POLICE:02,TAILLE:06,ITALIC", false, 0},
    {"PIED2", "S::POLICE:02,TAILLE:09,ITALIC", false, 0},
    {"TITRE1", "S::POLICE:01,TAILLE:10", true, 0},
};

const StyleTexte* styleNomme(std::string_view nom)
{
    auto cherche = [&](const auto& table) -> const StyleTexte* {
        for (const StyleTexte& s : table)
            if (s.nom == nom)
                return &s;
        return nullptr;
    };
    return StyleImpression2015 ? cherche(styles2015) : cherche(stylesAnciens);
}

// The two characters after "MOT:" as a number, when the definition holds it.
bool valeurApres(const std::string& definition, std::string_view mot, int& valeur)
{
    const size_t pos = definition.find(mot);
    if (pos == std::string::npos)
        return false;
    valeur = ChaineVersEntier(std::string_view(definition).substr(pos + mot.size(), 2));
    return true;
}

std::vector<std::string> parties(std::string_view texte, int n, std::string_view separateur)
{
    std::vector<std::string> p;
    DecoupeSeparateur(texte, p, n, separateur);
    p.resize(static_cast<size_t>(n));
    return p;
}

std::string finSansBlancs(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The five document fonts, numbered 1 to 5 in this order. The document keeps
// pointers to them beyond the life of any interpreter.
std::array<Tpolice, 5>& policesStandard(const Timp_rtf_document& document)
{
    static std::array<Tpolice, 5> polices = [&] {
        const std::pair<const char*, int> faces[5] = {
            {"Arial", 1}, {"Times New Roman", 0}, {"Arial Narrow", 2}, {"Wingdings", 8}, {"Calibri", 7}};
        std::array<Tpolice, 5> t;
        for (size_t i = 0; i < t.size(); ++i) {
            t[i].PoliceCanevas = document.CreePolice(faces[i].first);
            t[i].Police = PolicesRTF[static_cast<size_t>(faces[i].second)];
        }
        return t;
    }();
    return polices;
}

} // namespace

Tsimpression::Tsimpression(Timp_rtf_document& document)
    : TsimpressionTableDocument(document)
    , TTableau(tableDocument_, 3)
    , document_(document)
{
    const platform::page::FontSpec& f = document.Canevas.font();
    bits_ = (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0);
    taille_ = static_cast<int>(std::lround(f.sizePt));
    police_ = document.policeCourante();
    alignement_ = document.Rtf.alignement();
}

std::uint8_t Tsimpression::ChargePolices()
{
    std::uint8_t resultat = 0;
    for (Tpolice& p : policesStandard(document_))
        resultat = document_.AjoutePolice(p);
    return resultat;
}

void Tsimpression::AppliqueStyle(const std::string& nom)
{
    const std::string n = Majuscule(nom);
    if (n.rfind("S::", 0) == 0) {
        DefinitStyle(StyleCourant, n.substr(3));
    } else if (n == "ANNULE") {
        const std::string courant = StyleCourant;
        DefinitStyle("ANNULE");
        DefinitStyle(courant);
    } else {
        DefinitStyle(n);
    }
}

void Tsimpression::DefinitStyle(const std::string& style, const std::string& suffixe)
{
    std::string texte = Majuscule(style);
    if (texte.rfind("S::", 0) == 0) {
        appliqueDefinition(texte + Majuscule(suffixe));
        return;
    }
    StyleCourant = texte;
    const StyleTexte* s = styleNomme(texte);
    if (!s)
        return;
    appliqueDefinition(std::string(s->definition) + (s->suffixe ? Majuscule(suffixe) : std::string()));
    if (s->couleur != 0)
        document_.CouleurTexte(CouleursStandard[static_cast<size_t>(s->couleur)]);
}

void Tsimpression::appliqueDefinition(const std::string& definition)
{
    // Words count anywhere after the first character, separators or not.
    auto present = [&](std::string_view mot) { return definition.find(mot, 1) != std::string::npos; };

    int bits = bits_;
    auto regle = [&](bool voulu, int marche, int arret) {
        if (voulu && !(bits & marche))
            bits |= marche;
        else if (!voulu && (bits & marche))
            bits = (bits & ~marche) | arret;
    };
    regle(present("GRAS"), 1, 8);
    regle(present("ITALIC"), 2, 16);
    regle(present("SOULIGNE"), 4, 32);

    int alignement = 1;
    if (present("CENTRE"))
        alignement = 3;
    if (present("GAUCHE"))
        alignement = 1;
    if (present("DROITE"))
        alignement = 2;

    int taille = taille_;
    if (present("TAILLE"))
        valeurApres(definition, "TAILLE:", taille);
    int police = police_;
    if (present("POLICE"))
        valeurApres(definition, "POLICE:", police);

    if (police == police_) {
        if (bits != bits_)
            document_.StylePolice(bits);
        if (alignement != alignement_)
            document_.Alignement(alignement);
        if (taille != taille_)
            document_.Taille(taille);
    } else {
        document_.ChoisitPolice(police);
        document_.StylePolice(bits);
        document_.Taille(taille);
        document_.Alignement(alignement);
    }
    bits_ = bits & 7;
    alignement_ = alignement;
    taille_ = taille;
    police_ = police;
}

void Tsimpression::forgetTrackedStyle()
{
    bits_ = 0;
    taille_ = 0;
    alignement_ = 1;
}

Tsimpression::EtatDocument Tsimpression::etatDocument() const
{
    const platform::page::FontSpec& f = document_.Canevas.font();
    EtatDocument e;
    e.police = document_.policeCourante();
    e.taille = static_cast<int>(std::lround(f.sizePt));
    e.bits = (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0);
    e.couleur = document_.Rtf.couleur();
    e.alignement = document_.alignementCourant();
    return e;
}

void Tsimpression::retablit(const EtatDocument& e)
{
    if (e.police > 0)
        document_.ChoisitPolice(e.police);
    document_.Taille(e.taille);
    document_.StylePolice((e.bits & 1 ? 1 : 8) | (e.bits & 2 ? 2 : 16) | (e.bits & 4 ? 4 : 32));
    document_.CouleurTexte(e.couleur);
    document_.Alignement(e.alignement);
}

bool Tsimpression::estTitre(const std::string& texte) const
{
    if (texte.empty() || document_.modeTableau() || document_.blocColonnes())
        return false;
    const platform::page::PageCanvas& canevas = document_.Canevas;
    if (alignement_ == 1) {
        const float debut = std::max(static_cast<float>(canevas.xPos()), document_.cadreGauche());
        if (canevas.textWidthMm(finSansBlancs(texte)) > document_.cadreDroite() - debut + 1e-6)
            return false; // more than one line
    }
    const platform::page::FontSpec& f = canevas.font();
    if (f.bold || f.sizePt >= 12)
        return true;
    int capitales = 0;
    for (const QChar c : QString::fromStdString(texte)) {
        if (c.isLower())
            return false;
        capitales += c.isUpper() ? 1 : 0;
    }
    return capitales >= 2;
}

bool Tsimpression::estIntroduction(const std::string& texte) const
{
    if (document_.modeTableau() || document_.blocColonnes() || alignement_ != 1)
        return false;
    const std::string t = finSansBlancs(texte);
    return t.size() > 1 && t.back() == ':';
}

void Tsimpression::EcritTexte(const std::string& texte, int x, const std::string& style, int genre)
{
    if (!style.empty())
        AppliqueStyle(style);
    platform::page::PageCanvas& canevas = document_.Canevas;
    if (!texte.empty())
        placeLigne();
    // A heading is marked for the reader of the pages, and noted so that it
    // follows what it heads to a new page; so is a lead-in, which follows
    // what it introduces.
    std::optional<TitreEcrit> titre;
    const platform::page::TextRole role = canevas.textRole();
    const bool enTete = x == 0 && estTitre(texte);
    if (enTete || (x == 0 && estIntroduction(texte))) {
        titre = TitreEcrit{canevas.currentPage(), canevas.opCount(), 0, document_.Rtf.NombreLignes(), canevas.yPos(),
                           etatDocument()};
        // Right under another heading or lead-in (blank lines between): both
        // go on.
        if (titre_ && titre_->page == titre->page && titre_->opsApres == titre->opsAvant) {
            titre->opsAvant = titre_->opsAvant;
            titre->lignesRtf = titre_->lignesRtf;
            titre->y = titre_->y;
            titre->etat = titre_->etat;
        }
        if (enTete)
            canevas.setTextRole(platform::page::TextRole::Heading);
    }
    if (x != 0) {
        document_.EcritA(x, genre, texte);
    } else if (alignement_ == 2) {
        canevas.printRight(texte, document_.cadreDroite());
        document_.Rtf.EcritTexte(espacesInsecables(texte));
    } else if (alignement_ == 3) {
        canevas.printCenter(texte, (document_.cadreGauche() + document_.cadreDroite()) / 2);
        document_.Rtf.EcritTexte(espacesInsecables(texte));
    } else {
        ecritParagraphe(texte);
    }
    // A lead-in whose lines went over a page stays where its lines went.
    if (titre && canevas.currentPage() == titre->page) {
        canevas.setTextRole(role);
        titre->opsApres = canevas.opCount();
        titre_ = titre;
    } else if (!texte.empty()) {
        canevas.setTextRole(role);
        titre_.reset();
    }
}

Tsimpression::Paragraphe Tsimpression::coupeParagraphe(const std::string& texte) const
{
    const platform::page::PageCanvas& canevas = document_.Canevas;
    const float gauche = std::max(static_cast<float>(canevas.sectionLeft()), document_.cadreGauche());
    float debut = std::max(static_cast<float>(canevas.xPos()), document_.cadreGauche());
    auto tient = [&](const std::string& ligne) {
        return canevas.textWidthMm(finSansBlancs(ligne)) <= document_.cadreDroite() - debut + 1e-6;
    };

    Paragraphe p;
    std::string_view reste = texte;
    std::string ligne;
    // Each turn places a word or ends a line; a line always takes at least
    // one character, so the loop ends.
    for (size_t tours = 0; !reste.empty() && reste != " " && tours < 4 * texte.size() + 4; ++tours) {
        const std::string_view mot = reste.substr(0, longueurMot(reste));
        if (tient(ligne + std::string(mot))) {
            ligne += mot;
            reste.remove_prefix(mot.size());
            continue;
        }
        if (ligne.empty()) {
            // Not even this word fits the rest of the line. Start a new line
            // when not at the frame's left edge; at the edge, the word is
            // wider than the frame and is cut where the line is full.
            if (p.lignes.empty() && !p.aLaLigne && debut > document_.cadreGauche() + 1e-3) {
                p.aLaLigne = true;
                debut = gauche;
                continue;
            }
            size_t bas = 0, haut = NbCaracteres(mot);
            while (bas < haut) {
                const size_t milieu = (bas + haut + 1) / 2;
                if (tient(CoupeCaracteres(mot, milieu)))
                    bas = milieu;
                else
                    haut = milieu - 1;
            }
            if (bas == 0)
                break; // the frame holds no character at all
            ligne = CoupeCaracteres(mot, bas);
            reste.remove_prefix(ligne.size());
        }
        p.lignes.push_back(std::move(ligne));
        ligne.clear();
        debut = gauche;
    }
    if (!ligne.empty())
        p.lignes.push_back(std::move(ligne));
    return p;
}

int Tsimpression::lignesQuiTiennent(int lignes) const
{
    if (document_.modeTableau() || document_.blocColonnes())
        return lignes;
    const platform::page::PageCanvas& canevas = document_.Canevas;
    const double pas = platform::page::TextMetrics::lineSpacingMm(canevas.font());
    const double bas = canevas.bodyBottomMm() - platform::page::TextMetrics::descentMm(canevas.font());
    int n = 0;
    while (n < lignes && canevas.yPos() + n * pas <= bas + 1e-6)
        ++n;
    return n;
}

bool Tsimpression::pageVide() const
{
    const platform::page::PageCanvas& canevas = document_.Canevas;
    return canevas.currentPage() == pageDebut_ && canevas.opCount() == opsDebut_;
}

void Tsimpression::ecritParagraphe(const std::string& texte)
{
    platform::page::PageCanvas& canevas = document_.Canevas;
    const Paragraphe p = coupeParagraphe(texte);
    if (p.lignes.empty()) {
        document_.LigneSuivante();
        return;
    }
    // A first line that goes on after a text already on the line stays
    // there, whatever the lines after it.
    bool suiteDeLigne = !p.aLaLigne && canevas.xPos() > document_.cadreGauche() + 1e-3;
    if (p.aLaLigne)
        canevas.newLine();
    const int n = static_cast<int>(p.lignes.size());
    bool saute = false; // a new page was just started for these lines
    for (int i = 0; i < n;) {
        const int tiennent = lignesQuiTiennent(n - i);
        int lignes = lignesAvantSaut(n - i, tiennent, saute || pageVide());
        if (lignes == 0 && suiteDeLigne)
            lignes = std::min(tiennent, n - i);
        suiteDeLigne = false;
        if (lignes == 0) {
            SautAvantSuite(document_.Orientation);
            saute = true;
            continue;
        }
        saute = false;
        for (int k = 0; k < lignes; ++k, ++i) {
            const float debut = std::max(static_cast<float>(canevas.xPos()), document_.cadreGauche());
            canevas.printLeft(p.lignes[static_cast<size_t>(i)], debut);
            document_.Rtf.EcritTexte(espacesInsecables(p.lignes[static_cast<size_t>(i)]));
            if (i + 1 < n)
                canevas.newLine();
        }
        if (i < n) {
            SautAvantSuite(document_.Orientation);
            saute = true;
        }
    }
}

void Tsimpression::ExecuteCommande(const std::string& commande, const std::string& texte)
{
    const std::string c = Majuscule(commande);
    if (c == "TITRE")
        commandeTitre(texte);
    else if (c == "MONTANT")
        commandeMontant(texte);
    else if (c == "INTERCALAIRE")
        StyleImpression2015 ? Intercalaire2015(*this, texte) : IntercalaireClassique(*this, texte);
    else if (c == "GARDE")
        PageGarde(*this, texte);
    else if (c == "SAUT")
        commandeSaut(texte);
    AppliqueStyle("ANNULE");
}

void Tsimpression::commandeTitre(const std::string& texte)
{
    const std::vector<std::string> p = parties(texte, 3, ";");
    // Only a title that follows another one of the same subtitle goes on.
    const bool suite = titreVu_ && p[1] == DernierTitre;
    // A subtitle ending on a blank ("Evolution de la rente ") takes one blank
    // before its "(suite)".
    const std::string sousTitre = suite ? p[1].substr(0, p[1].find_last_not_of(' ') + 1) + " (suite)" : p[1];
    TitreChapitre = p[0] + ";" + sousTitre + ";" + p[2];
    BandeauTitre(*this, TitreChapitre);
    DernierTitre = p[1];
    titreVu_ = true;
}

void Tsimpression::commandeMontant(const std::string& texte)
{
    const int n = ChaineVersEntier(parties(texte, 1, ";")[0]);
    const int largeur
        = static_cast<int>(static_cast<float>(document_.largeurPage()) - document_.margeGauche() - document_.margeDroite());
    const int x = (largeur - n) / 2 + n;
    AppliqueStyle("TEXTE3");
    document_.LigneSuivante();
    document_.EcritA(x, 2, "(Montants exprimés en " + LibelleMonnaie(true) + ")");
    document_.LigneSuivante();
    AppliqueStyle("TEXTE1");
}

void Tsimpression::commandeSaut(const std::string& texte)
{
    const std::vector<std::string> p = parties(texte, 2, ",");
    const int taille = ChaineVersEntier(p[0]);
    const int nombre = std::max(1, static_cast<int>(ChaineVersEntier(p[1])));
    char deuxChiffres[16];
    std::snprintf(deuxChiffres, sizeof deuxChiffres, "%02d", taille);
    for (int i = 0; i < nombre; ++i) {
        AppliqueStyle(std::string("S::TAILLE:") + deuxChiffres);
        document_.LigneSuivante();
    }
    AppliqueStyle("S::");
}

void Tsimpression::EntetePiedPage(const std::string& texte)
{
    const std::vector<std::string> p = parties(texte, 2, ",");
    const int entete = ChaineVersEntier(p[0]);
    int pied = ChaineVersEntier(p[1]);
    TOptionsNumerotation& o = OptionsNumerotation;
    if (o.TypeNumerotation > 0) {
        pied += 10;
        auto titre = [&] { return CoupeCaracteres(LibelleImpression(document_.Code), 100); };
        switch (o.TypeNumerotation) {
        case 1:
            o.LibelleNumerotation.clear();
            o.CompteurPage.clear();
            break;
        case 2:
            o.NomDossier.clear();
            o.CompteurPage.clear();
            break;
        case 3:
            o.CompteurPage.clear();
            o.LibelleNumerotation = titre();
            break;
        case 4:
            o.NomDossier.clear();
            o.LibelleNumerotation.clear();
            pied += 10;
            break;
        case 5: o.LibelleNumerotation.clear(); break;
        case 6:
            o.NomDossier.clear();
            o.LibelleNumerotation = titre();
            break;
        case 7: o.LibelleNumerotation = titre(); break;
        default: break;
        }
    }
    document_.Marges(5, 15, 20, 10);
    document_.DebutEntete();
    document_.EnTete(entete);
    document_.FinEntete();
    document_.DebutPied();
    if (pied == 2 || pied == 12 || pied == 22)
        o.CompteurPage = "0";
    document_.PiedPage(pied);
    document_.FinPied();
}

void Tsimpression::Colonnes(const std::string& commande, const std::string& texte)
{
    const std::string c = Majuscule(commande);
    if (c.empty())
        return;
    if (c[0] == 'D') {
        const std::vector<std::string> p = parties(texte, 2, ",");
        document_.DebutColonnes(static_cast<float>(ChaineVersEntier(p[0])), static_cast<float>(ChaineVersEntier(p[1])));
    } else if (c[0] == 'C') {
        document_.ColonneSuivante();
    } else if (c[0] == 'F') {
        document_.FinColonnes();
    }
}

void Tsimpression::SautDePage(bool reimprime, int orientation)
{
    // What is written after the break looks as before it: the title band
    // leaves its own fonts and style, and the rows of a table set theirs on
    // the document without telling the interpreter.
    const EtatDocument etat = etatDocument();
    const Suivi suivi{bits_, alignement_, taille_, police_, StyleCourant};
    // The new page's header, footer and band are no part of a legend or
    // a heading being drawn.
    platform::page::PageCanvas& canevas = document_.Canevas;
    const platform::page::TextRole role = canevas.textRole();
    canevas.setTextRole(platform::page::TextRole::Body);
    // A two-column block goes on under the title band of the new page, in
    // the column it was in.
    const Timp_rtf_document::BlocColonnes bloc = document_.SuspendColonnes();
    try {
        if (document_.PageVide())
            document_.MiseEnPage(orientation, 15, 15, 20, 10);
        else
            document_.NouvellePage(orientation, 15, 15, 20, 10);
    } catch (const platform::EchecFichierTemporaire&) {
        throw; // no room for the pages: the rendering stops
    } catch (const std::exception&) {
        // A page that cannot be started: drawing goes on where it is.
    }
    if (reimprime) {
        document_.AjouteTitre(document_.TitreCourant);
        EntetePiedPage("1,1");
        BandeauTitre(*this, TitreChapitre);
        ExecuteCommande("SAUT", "9,3");
    }
    document_.RepriseColonnes(bloc);
    if (reimprime) {
        retablit(etat);
        bits_ = suivi.bits;
        alignement_ = suivi.alignement;
        taille_ = suivi.taille;
        police_ = suivi.police;
        StyleCourant = suivi.style;
    }
    canevas.setTextRole(role);
    pageDebut_ = canevas.currentPage();
    opsDebut_ = canevas.opCount();
}

void Tsimpression::sautAvantLigne(int orientation)
{
    SautAvantSuite(orientation);
}

void Tsimpression::SautAvantSuite(int orientation)
{
    platform::page::PageCanvas& canevas = document_.Canevas;
    const bool emporte = titre_ && titre_->page == canevas.currentPage() && titre_->opsApres == canevas.opCount()
        && !(titre_->page == pageDebut_ && titre_->opsAvant <= opsDebut_) && !document_.modeTableau()
        && !document_.blocColonnes();
    if (!emporte) {
        SautDePage(true, orientation);
        return;
    }
    // The heading and the blank lines under it leave this page, on the
    // canvas and in the RTF body, and are put back under the title band of
    // the new page, in the fonts they were written in.
    const TitreEcrit titre = *titre_;
    titre_.reset();
    std::vector<platform::page::PageOp> ops = canevas.takeOps(titre.opsAvant);
    std::vector<std::string> lignes = document_.Rtf.RetireLignes(titre.lignesRtf);
    const double yFin = canevas.yPos();
    const EtatDocument fin = etatDocument();
    SautDePage(true, orientation);
    const double decalage = canevas.yPos() - titre.y;
    retablit(titre.etat);
    for (const std::string& ligne : lignes)
        document_.Rtf.AjouteLigne(ligne);
    canevas.putOps(std::move(ops), decalage);
    canevas.gotoXY(canevas.sectionLeft(), yFin + decalage);
    retablit(fin);
}

void Tsimpression::placeLigne()
{
    // Not inside a table row or a two-column block (the title band's).
    if (document_.modeTableau() || document_.blocColonnes())
        return;
    const platform::page::PageCanvas& canevas = document_.Canevas;
    const double descente = platform::page::TextMetrics::descentMm(canevas.font());
    if (canevas.yPos() + descente > canevas.bodyBottomMm())
        SautAvantSuite(document_.Orientation);
}

void Tsimpression::ReserveHauteur(float hauteurMm, bool finitParTableau)
{
    const platform::page::PageCanvas& canevas = document_.Canevas;
    if (document_.modeTableau() || document_.blocColonnes())
        return;
    // From the top of the current line.
    const double haut = canevas.yPos() - platform::page::TextMetrics::ascentMm(canevas.font());
    const bool sousLimite = finitParTableau && LimiteBasPage > 0 && haut + hauteurMm > LimiteBasPage;
    if (sousLimite || haut + hauteurMm > canevas.bodyBottomMm())
        SautAvantSuite(document_.Orientation);
}

void Tsimpression::sautAvantImage(float hauteur)
{
    const platform::page::PageCanvas& canevas = document_.Canevas;
    if (!document_.modeTableau() && !document_.blocColonnes() && canevas.yPos() + hauteur > canevas.bodyBottomMm())
        SautAvantSuite(document_.Orientation);
}

void Tsimpression::DessineImage(const platform::page::Picture& image, int lignesApres, float largeur, float hauteur,
                                int placement)
{
    sautAvantImage(hauteur);
    document_.DessineImage(image, lignesApres, largeur, hauteur, placement);
}

void Tsimpression::PlaceImage(const platform::page::Picture& image, int lignesApres, float largeur, float hauteur,
                              int placement, platform::page::TextRole role)
{
    platform::page::PageCanvas& canevas = document_.Canevas;
    sautAvantImage(hauteur);
    const double haut = canevas.yPos();
    const platform::page::TextRole avant = canevas.textRole();
    canevas.setTextRole(role);
    document_.DessineImage(image, lignesApres, largeur, hauteur, placement);
    canevas.setTextRole(avant);
    // In the RTF too the text after the picture starts under it, not on its
    // line (nor in its centred paragraph).
    if (!document_.modeTableau())
        document_.Rtf.FinParagraphe();
    // Until a line's text, from the top of its letters, is under the
    // picture. Bounded: no line is thinner than a few hundredths of a mm.
    const double ascent = platform::page::TextMetrics::ascentMm(canevas.font());
    for (int n = 0; n < 10000 && canevas.yPos() - ascent < haut + hauteur; ++n)
        canevas.newLine();
}

std::string Tsimpression::CouleurSerie(int n) const
{
    static constexpr const char* series[12] = {"FF9999", "CCFFFF", "CC6600", "660066", "807CFF", "663399",
                                               "FFCCCC", "800000", "FF00FF", "00FFFF", "800080", "000080"};
    const bool connu = n >= 1 && n <= 12;
    std::string couleur = connu ? series[n - 1] : "FF9999";
    if (StyleImpression2015 && connu && !ThemeCouleur.CouleursGraphiques[static_cast<size_t>(n)].empty())
        couleur = ThemeCouleur.CouleursGraphiques[static_cast<size_t>(n)];
    return "$" + couleur;
}

#include "print/Tsimpression.h"

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/PageFile.h"
#include "platform/page/PageReplay.h"
#include "platform/page/TextMetrics.h"
#include "print/ComparaisonRente.h"
#include "print/Numerotation.h"
#include "print/ReportTable.h"
#include "print/ThemeCouleur.h"
#include "print/Timp_rtf_document.h"
#include "services/ContexteDossier.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

using namespace platform::page;

namespace {

// A report that only records the header and footer kinds it is asked for,
// and writes a page number in its footer.
class TIMPESSAI : public Timp_rtf_document {
public:
    using Timp_rtf_document::Timp_rtf_document;
    std::vector<int> entetes, pieds;

    void Imprimer(const std::string&) override { }
    void EnTete(int genre) override
    {
        entetes.push_back(genre);
        EcritEntete("Essai", 2);
    }
    void PiedPage(int genre) override
    {
        pieds.push_back(genre);
        EcritPied("Page <%PAGE%>", 3);
    }
};

// The style set, the theme's name and the numbering settings in force for
// one test, put back afterwards.
class Reglages {
public:
    explicit Reglages(bool jeu2015)
        : style_(StyleImpression2015)
        , numerotation_(OptionsNumerotation)
    {
        StyleImpression2015 = jeu2015;
        ReinitialiseThemeCouleurs();
        ThemeCouleur.Nom = "RTF_COULEUR";
        OptionsNumerotation = {};
    }
    ~Reglages()
    {
        StyleImpression2015 = style_;
        OptionsNumerotation = numerotation_;
        ReinitialiseThemeCouleurs();
    }

private:
    bool style_;
    TOptionsNumerotation numerotation_;
};

// A report whose header and footer set their own style, as the reports'
// frame does.
class TIMPCHAPITRE : public TIMPESSAI {
public:
    using TIMPESSAI::TIMPESSAI;
    void EnTete(int genre) override
    {
        Tsimpression impression(*this);
        impression.AppliqueStyle("PIED1");
        TIMPESSAI::EnTete(genre);
    }
    void PiedPage(int genre) override
    {
        Tsimpression impression(*this);
        impression.AppliqueStyle("PIED1");
        TIMPESSAI::PiedPage(genre);
    }
};

template <class Document>
struct RenduDe {
    explicit RenduDe(bool jeu2015 = true)
        : reglages(jeu2015)
        , doc("IWPIFC", canevas, rtf, nullptr, titres, "", "20250101000000")
    {
        canevas.setJobDate(QDate(2025, 1, 1));
    }
    Reglages reglages;
    PageRecorder canevas;
    Trtf_parseur rtf;
    std::vector<std::string> titres;
    Document doc;
};
using Rendu = RenduDe<TIMPESSAI>;
using RenduChapitre = RenduDe<TIMPCHAPITRE>;

// The RTF body lines from `debut` on, as the calls that wrote them:
// "Style \b", "Taille 9", "Couleur 11", "Paragraphe \f7 \ql" (the paragraph
// settings restated by a font choice or an alignment), or the line itself.
std::vector<std::string> appels(const Trtf_parseur& rtf, size_t debut)
{
    static const std::regex taille(R"(\\fs(\d+))");
    static const std::regex couleur(R"(\\cf(\d+))");
    static const std::regex style(R"((\\b0?|\\i0?|\\ulnone|\\ul)*)");
    static const std::regex paragraphe(R"((\\f\d+)\\fs\d+(\\q[lrcj])?\\cf.*\\ri0\\li0\\fi0)");
    std::vector<std::string> a;
    std::smatch m;
    for (size_t i = debut; i < rtf.Corps().size(); ++i) {
        const std::string& l = rtf.Corps()[i];
        if (std::regex_match(l, m, taille))
            a.push_back("Taille " + std::to_string(std::stoi(m[1]) / 2));
        else if (std::regex_match(l, m, couleur))
            a.push_back("Couleur " + m[1].str());
        else if (std::regex_match(l, style))
            a.push_back("Style " + l);
        else if (std::regex_match(l, m, paragraphe))
            a.push_back("Paragraphe " + m[1].str() + (m[2].matched ? " " + m[2].str() : ""));
        else
            a.push_back(l);
    }
    return a;
}

TEST(Tsimpression, StyleSequencesSendOnlyWhatChanges)
{
    struct Cas {
        const char* nom;
        bool jeu2015;
        std::vector<std::string> preparation; // styles applied before the record starts
        std::vector<std::string> styles; // "name" or "name|suffix" for DefinitStyle
        std::vector<std::string> attendu;
    };
    const std::vector<Cas> cas = {
        {"a first named style sends everything, then its colour",
         true,
         {},
         {"TEXTE1"},
         {"Paragraphe \\f7", "Style ", "Taille 9", "Paragraphe \\f7 \\ql", "Couleur 11"}},
        {"an inline definition on top of the named style",
         true,
         {"TEXTE1"},
         {"S::GRAS,CENTRE", "S::"},
         {"Style \\b", "Paragraphe \\f7 \\qc", "Couleur 11", "Style \\b0", "Paragraphe \\f7 \\ql", "Couleur 11"}},
        {"a suffix never changes a named style's size or font",
         true,
         {"TEXTE1"},
         {"S::TAILLE:20,POLICE:02,ITALIC"},
         {"Style \\i", "Couleur 11"}},
        {"a style without suffix ignores it",
         true,
         {"GARDE1"},
         {"S::GRAS"},
         {"Couleur 11"}},
        {"ANNULE goes through a known state and back",
         true,
         {"TEXTE1", "S::GRAS"},
         {"ANNULE"},
         {"Style \\b0", "Taille 1", "Couleur 11", "Taille 9", "Couleur 11"}},
        {"older set: another font, no colour",
         false,
         {"TEXTE1"},
         {"TEXTE2", "GARDE2"},
         {"Paragraphe \\f0 \\ql", "Style ", "Taille 9", "Paragraphe \\f0 \\ql", "Paragraphe \\f1 \\ql", "Style \\b",
          "Taille 11", "Paragraphe \\f1 \\ql"}},
        {"older set: a name it does not define changes nothing",
         false,
         {"TEXTE1"},
         {"GROS_TITRE", "ENTETE2"},
         {}},
        {"a definition from DefinitStyle applies in full",
         true,
         {"TEXTE2"},
         {"S::GRAS|", "TEXTE4|gras,droite"},
         {"Style \\b", "Paragraphe \\f7 \\qr", "Couleur 11"}},
        {"2015 heading styles take the sub-titles colour",
         true,
         {"TEXTE1"},
         {"ENTETE2"},
         {"Style \\b", "Paragraphe \\f7 \\qr", "Couleur 13"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Rendu r(c.jeu2015);
        Tsimpression imp(r.doc);
        imp.ChargePolices();
        for (const std::string& s : c.preparation)
            imp.AppliqueStyle(s);
        const size_t debut = r.rtf.Corps().size();
        for (const std::string& s : c.styles) {
            const size_t barre = s.find('|');
            if (barre == std::string::npos)
                imp.AppliqueStyle(s);
            else
                imp.DefinitStyle(s.substr(0, barre), s.substr(barre + 1));
        }
        EXPECT_EQ(appels(r.rtf, debut), c.attendu);
    }
}

TEST(Tsimpression, TracksTheStyleItApplied)
{
    for (const bool jeu2015 : {true, false}) {
        SCOPED_TRACE(jeu2015 ? "2015 set" : "older set");
        Rendu r(jeu2015);
        Tsimpression imp(r.doc);
        imp.ChargePolices();

        // No named style yet: an inline suffix has nothing to apply to.
        const size_t avant = r.rtf.Corps().size();
        imp.AppliqueStyle("S::GRAS");
        EXPECT_EQ(r.rtf.Corps().size(), avant);
        EXPECT_EQ(imp.currentStyleBits(), 0);

        imp.AppliqueStyle("texte1");
        EXPECT_EQ(imp.StyleCourant, "TEXTE1");
        imp.AppliqueStyle("S::GRAS,CENTRE");
        EXPECT_EQ(imp.StyleCourant, "TEXTE1");
        EXPECT_EQ(imp.currentFontNumber(), jeu2015 ? 5 : 1);
        EXPECT_EQ(imp.currentSize(), 9);
        EXPECT_EQ(imp.currentStyleBits(), 1);
        EXPECT_EQ(imp.currentAlignment(), 3);
        EXPECT_EQ(r.canevas.font().face, jeu2015 ? "Calibri" : "Arial");
        EXPECT_TRUE(r.canevas.font().bold);
        EXPECT_EQ(r.canevas.font().sizePt, 9);

        // A table row takes over the document's font: the next style sends
        // its font again.
        imp.DefinitColonnes("LB/40", " ");
        EXPECT_EQ(imp.currentFontNumber(), 10);
        const size_t apres = r.rtf.Corps().size();
        imp.AppliqueStyle("TEXTE1");
        const std::vector<std::string> a = appels(r.rtf, apres);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a.front().rfind(jeu2015 ? "Paragraphe \\f7" : "Paragraphe \\f1", 0), 0u) << a.front();
    }
}

TEST(Tsimpression, TakesOverTheDocumentState)
{
    Rendu r;
    {
        Tsimpression premiere(r.doc);
        premiere.ChargePolices();
        premiere.AppliqueStyle("GARDE2");
    }
    Tsimpression imp(r.doc);
    EXPECT_EQ(imp.currentFontNumber(), 5);
    EXPECT_EQ(imp.currentStyleBits(), 1);
    EXPECT_EQ(imp.currentSize(), 11);
    EXPECT_EQ(imp.currentAlignment(), 1);
    EXPECT_EQ(imp.PlacementTableau, 3);
    EXPECT_EQ(imp.LimiteBasPage, 0.0f);
}

TEST(Tsimpression, RegistersFiveFontsAndFindsTheListFull)
{
    Rendu r;
    Tsimpression imp(r.doc);
    EXPECT_EQ(imp.ChargePolices(), 1);
    EXPECT_EQ(r.doc.nombrePolices(), 5u);
    EXPECT_TRUE(r.doc.ChoisitPoliceNom("Wingdings"));
    EXPECT_EQ(r.doc.policeCourante(), 4);
    EXPECT_EQ(imp.ChargePolices(), 1);
    EXPECT_EQ(r.doc.nombrePolices(), 10u);
    EXPECT_EQ(imp.ChargePolices(), 255);
    EXPECT_EQ(r.doc.nombrePolices(), 10u);
}

TEST(Tsimpression, HeaderAndFooterFollowTheNumbering)
{
    struct Cas {
        int type;
        const char* texte;
        int entete, pied;
        std::string dossier, libelle, compteur;
    };
    const Cas cas[] = {
        {0, "1,1", 1, 1, "Cabinet", "Chapitre", "7"},
        {0, "1,2", 1, 2, "Cabinet", "Chapitre", "0"},
        {0, "x", 0, 0, "Cabinet", "Chapitre", "7"},
        {1, "1,1", 1, 11, "Cabinet", "", ""},
        {2, "1,1", 1, 11, "", "Chapitre", ""},
        {3, "1,1", 1, 11, "Cabinet", "Le passif social", ""},
        {4, "1,1", 1, 21, "", "", "7"},
        {4, "1,2", 1, 22, "", "", "0"},
        {5, "1,2", 1, 12, "Cabinet", "", "0"},
        {6, "2,1", 2, 11, "", "Le passif social", "7"},
        {7, "1,1", 1, 11, "Cabinet", "Le passif social", "7"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.texte);
        Rendu r;
        OptionsNumerotation = {c.type, "Cabinet", "Chapitre", "7"};
        Tsimpression imp(r.doc);
        imp.ChargePolices();
        imp.EntetePiedPage(c.texte);
        EXPECT_EQ(r.doc.entetes, std::vector<int>{c.entete});
        EXPECT_EQ(r.doc.pieds, std::vector<int>{c.pied});
        EXPECT_EQ(OptionsNumerotation.NomDossier, c.dossier);
        EXPECT_EQ(OptionsNumerotation.LibelleNumerotation, c.libelle);
        EXPECT_EQ(OptionsNumerotation.CompteurPage, c.compteur);
    }
}

TEST(Tsimpression, LayoutCommands)
{
    Rendu r;
    Tsimpression imp(r.doc);
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    imp.AppliqueStyle("TEXTE2");

    imp.ExecuteCommande("titre", "Le passif social;;ORANGE");
    EXPECT_EQ(imp.TitreChapitre, "Le passif social;;ORANGE");
    imp.ExecuteCommande("TITRE", "Le passif social;Les engagements;ORANGE");
    EXPECT_EQ(imp.TitreChapitre, "Le passif social;Les engagements;ORANGE");
    imp.ExecuteCommande("TITRE", "Le passif social;Les engagements;ORANGE");
    EXPECT_EQ(imp.TitreChapitre, "Le passif social;Les engagements (suite);ORANGE");
    EXPECT_EQ(imp.DernierTitre, "Les engagements");
    // Every command ends on the current style: the title band's last one.
    EXPECT_EQ(imp.StyleCourant, "ENTETE2");
    EXPECT_EQ(imp.currentSize(), 9);

    auto paragraphes = [&](size_t debut) {
        return std::count_if(r.rtf.Corps().begin() + static_cast<long>(debut), r.rtf.Corps().end(),
                             [](const std::string& l) { return l.rfind("\\par\\pard", 0) == 0; });
    };
    size_t debut = r.rtf.Corps().size();
    const double y = r.canevas.yPos();
    imp.ExecuteCommande("SAUT", "9,0");
    EXPECT_EQ(paragraphes(debut), 1);
    EXPECT_GT(r.canevas.yPos(), y);
    debut = r.rtf.Corps().size();
    imp.ExecuteCommande("saut", "12,3");
    EXPECT_EQ(paragraphes(debut), 3);
    EXPECT_EQ(imp.currentSize(), 9);

    // The amounts note ends at the middle of a 120 mm table's right edge.
    debut = r.rtf.Corps().size();
    imp.ExecuteCommande("MONTANT", "120;x");
    const std::vector<std::string>& corps = r.rtf.Corps();
    EXPECT_NE(std::find(corps.begin() + static_cast<long>(debut), corps.end(), "\\tqr\\tx8505 \\tab"), corps.end());
    const auto note = std::find_if(corps.begin() + static_cast<long>(debut), corps.end(),
                                   [](const std::string& l) { return l.find("(Montants exprim") == 0; });
    EXPECT_NE(note, corps.end());
    EXPECT_EQ(imp.StyleCourant, "TEXTE1");

    debut = r.rtf.Corps().size();
    imp.ExecuteCommande("INCONNUE", "x");
    imp.ExecuteCommande("INTERCALAIRE+", "x");
    EXPECT_EQ(paragraphes(debut), 0);
    EXPECT_EQ(imp.StyleCourant, "TEXTE1");
}

TEST(Tsimpression, TwoColumnBlocks)
{
    Rendu r;
    Tsimpression imp(r.doc);
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    imp.Colonnes("DEBUT", "100,90");
    EXPECT_TRUE(r.doc.blocColonnes());
    EXPECT_EQ(r.doc.cadreDroite(), 30.0f);
    imp.Colonnes("CHANGE");
    EXPECT_EQ(r.doc.cadreGauche(), 120.0f);
    imp.Colonnes("AUTRE");
    EXPECT_TRUE(r.doc.blocColonnes());
    imp.Colonnes("fin");
    EXPECT_FALSE(r.doc.blocColonnes());
    EXPECT_EQ(r.doc.cadreDroite(), 200.0f);
}

TEST(Tsimpression, ChartSeriesColours)
{
    {
        Rendu r(false);
        Tsimpression imp(r.doc);
        EXPECT_EQ(imp.CouleurSerie(1), "$FF9999");
        EXPECT_EQ(imp.CouleurSerie(5), "$807CFF");
        EXPECT_EQ(imp.CouleurSerie(12), "$000080");
        EXPECT_EQ(imp.CouleurSerie(13), "$FF9999");
        EXPECT_EQ(imp.CouleurSerie(0), "$FF9999");
    }
    Rendu r(true);
    ThemeCouleur.CouleursGraphiques[3] = "530996";
    Tsimpression imp(r.doc);
    EXPECT_EQ(imp.CouleurSerie(3), "$530996");
    EXPECT_EQ(imp.CouleurSerie(13), "$FF9999");
}

std::vector<const TextOp*> textes(const RecordedPage& page)
{
    std::vector<const TextOp*> t;
    for (const PageOp& op : page.ops)
        if (const auto* x = std::get_if<TextOp>(&op))
            t.push_back(x);
    return t;
}

// Width of a drawn text without its trailing blanks.
double largeur(const TextOp& t)
{
    std::string s = t.text;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return TextMetrics::widthMm(t.font, s);
}

TEST(Tsimpression, WrapsTextBetweenTheFrameEdges)
{
    Rendu r;
    Tsimpression imp(r.doc);
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    std::string texte;
    for (int i = 0; i < 40; ++i)
        texte += "indemnite" + std::to_string(i) + " ";
    texte += "fin";
    const size_t debutRtf = r.rtf.Corps().size();
    imp.EcritTexte(texte, 0, "TEXTE1");

    const std::vector<const TextOp*> lignes = textes(r.canevas.document().pages.back());
    ASSERT_GE(lignes.size(), 3u);
    std::string recompose;
    double y = 0;
    for (const TextOp* l : lignes) {
        EXPECT_GE(l->xMm, 20.0);
        EXPECT_LE(l->xMm + largeur(*l), 200.0 + 1e-6) << l->text;
        EXPECT_GT(l->yMm, y);
        y = l->yMm;
        recompose += l->text;
    }
    EXPECT_EQ(recompose, texte);
    std::string rtf;
    for (size_t i = debutRtf; i < r.rtf.Corps().size(); ++i)
        if (r.rtf.Corps()[i].find('\\') == std::string::npos)
            rtf += r.rtf.Corps()[i];
    EXPECT_EQ(rtf, texte);
    // The position stays on the last line, after its text.
    EXPECT_EQ(r.canevas.yPos(), lignes.back()->yMm);
    // The operations of `lignes` move when the page grows: keep what is compared later.
    const size_t nombreLignes = lignes.size();
    const double yDerniereLigne = lignes.back()->yMm;
    const double xFin = r.canevas.xPos();
    EXPECT_GT(xFin, 20.0);

    // The next text goes on from there; a word wider than the frame is cut.
    imp.EcritTexte(" suite " + std::string(200, 'x'));
    const std::vector<const TextOp*> apres = textes(r.canevas.document().pages.back());
    std::string x;
    for (size_t i = nombreLignes; i < apres.size(); ++i) {
        EXPECT_LE(apres[i]->xMm + largeur(*apres[i]), 200.0 + 1e-6);
        x += apres[i]->text;
    }
    EXPECT_EQ(x, " suite " + std::string(200, 'x'));
    ASSERT_GT(apres.size(), nombreLignes);
    EXPECT_NEAR(apres[nombreLignes]->xMm, xFin, 1e-3);
    EXPECT_EQ(apres[nombreLignes]->yMm, yDerniereLigne);

    // An empty text ends the line.
    const double avant = r.canevas.yPos();
    imp.EcritTexte("");
    EXPECT_GT(r.canevas.yPos(), avant);
}

TEST(Tsimpression, AlignedAndPlacedTexts)
{
    Rendu r;
    Tsimpression imp(r.doc);
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    imp.EcritTexte("à droite", 0, "ENTETE1");
    imp.EcritTexte("au centre", 0, "TITRE GRAPHE");
    imp.EcritTexte("à 50 mm", 50, "TEXTE1", 1);
    const std::vector<const TextOp*> t = textes(r.canevas.document().pages.back());
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0]->align, Align::Right);
    EXPECT_EQ(t[0]->xMm, 200.0);
    EXPECT_EQ(t[1]->align, Align::Center);
    EXPECT_EQ(t[1]->xMm, 110.0);
    EXPECT_EQ(t[2]->align, Align::Left);
    EXPECT_EQ(t[2]->xMm, 70.0);
}

// A table longer than a page: each page is closed with the closing lines,
// gets its header, footer and the heading rows again, and no row starts
// at or below the page limit.
TEST(Tsimpression, LongTablesBreakThePage)
{
    for (const bool jeu2015 : {true, false}) {
        SCOPED_TRACE(jeu2015 ? "2015 set" : "older set");
        Rendu r(jeu2015);
        Tsimpression imp(r.doc);
        imp.ChargePolices();
        imp.SautDePage(false, 0);
        imp.EntetePiedPage("1,1");
        imp.AppliqueStyle("TEXTE1");
        imp.NouveauTableau();
        imp.LimiteBasPage = 80;
        imp.DefinitColonnes("LV6/60,30,30/g,d,d", " ");
        imp.DefinitColonnes("THG", " ");
        imp.EcritCellule(1, "Catégorie");
        imp.EcritCellule(2, "Effectif");
        imp.EcritCellule(3, "Montant");
        imp.DefinitColonnes("TBG", " \\ \\ ");
        for (int i = 1; i <= 30; ++i) {
            imp.DefinitColonnes(i % 2 ? "L1" : "L2", " ");
            imp.EcritCellule(1, "Ligne " + std::to_string(i));
            imp.EcritCellule(2, std::to_string(i));
            imp.EcritCellule(3, std::to_string(i * 100) + ",00");
        }
        imp.DefinitColonnes("EFH", " ");
        imp.DefinitColonnes("FMG", " ");
        imp.EcritCellule(1, "Total");
        imp.DefinitColonnes("FBG", " ");
        EXPECT_EQ(imp.LimiteBasPage, 80.0f);

        const RecordedDocument& d = r.canevas.document();
        ASSERT_GE(d.pages.size(), 3u);
        EXPECT_EQ(r.doc.entetes.size(), d.pages.size());
        EXPECT_EQ(r.doc.pieds.size(), d.pages.size());
        int lignes = 0;
        for (size_t p = 0; p < d.pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            bool titre = false;
            for (const TextOp* t : textes(d.pages[p])) {
                titre = titre || t->text == "Catégorie";
                if (t->text.rfind("Ligne ", 0) == 0) {
                    ++lignes;
                    EXPECT_LT(t->yMm, 80.0 + 12);
                }
            }
            EXPECT_TRUE(titre);
        }
        EXPECT_EQ(lignes, 30);
        const std::vector<const TextOp*> derniere = textes(d.pages.back());
        EXPECT_TRUE(std::any_of(derniere.begin(), derniere.end(), [](const TextOp* t) { return t->text == "Total"; }));
        EXPECT_FALSE(r.doc.modeTableau());
    }
}

// A page that cannot be kept (the temporary folder full) stops the drawing,
// instead of the drawing going on over the same page without end.
TEST(Tsimpression, APageThatCannotBeKeptStopsTheDrawing)
{
    Reglages reglages(true);
    PageRecorder canevas(PageRecorder::Keep::File);
    Trtf_parseur rtf;
    std::vector<std::string> titres;
    TIMPESSAI doc("IWPIFC", canevas, rtf, nullptr, titres, "", "20250101000000");
    Tsimpression imp(doc);
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    imp.EntetePiedPage("1,1");
    imp.AppliqueStyle("TEXTE1");
    int lignes = 0;
    {
        const LimiteTailleFichiers limite(64 * 1024);
        EXPECT_THROW(
            for (; lignes < 100000; ++lignes) {
                imp.EcritTexte("Ligne " + std::to_string(lignes));
                imp.ExecuteCommande("SAUT", "10,1");
            },
            PagesNonConservees);
    }
    EXPECT_GT(lignes, 0);
    EXPECT_LT(lignes, 100000);
    EXPECT_LT(canevas.pageCount(), 1000) << canevas.pageCount();
}

// A cell whose colour keyword names no text colour is not drawn in the white
// of the heading before it.
TEST(Tsimpression, UnknownTextColourIsBlack)
{
    Rendu r;
    Tsimpression imp(r.doc);
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    imp.NouveauTableau();
    imp.LimiteBasPage = 240;
    imp.DefinitColonnes("THG/80/c", "Titre");
    imp.DefinitColonnes("(L)(B)(TC#RTF_INCONNU#9)()()/80/g", "Ligne");
    imp.DefinitColonnes("(L)(B)(TC#RTF_OR#9)()()/80/g", "Ligne rouge");
    imp.DefinitColonnes("FB", "");
    const std::vector<const TextOp*> t = textes(r.canevas.document().pages.back());
    auto texte = [&](const char* s) { return std::find_if(t.begin(), t.end(), [&](const TextOp* x) { return x->text == s; }); };
    ASSERT_NE(texte("Titre"), t.end());
    ASSERT_NE(texte("Ligne"), t.end());
    ASSERT_NE(texte("Ligne rouge"), t.end());
    EXPECT_EQ((*texte("Titre"))->font->color, QColor(Qt::white));
    EXPECT_EQ((*texte("Ligne"))->font->color, QColor(Qt::black));
    // The dismissal lines' keyword is red.
    EXPECT_EQ((*texte("Ligne rouge"))->font->color, QColor(Qt::red));
}

std::vector<std::string> definitionsDesRapports()
{
    std::ifstream f(std::string(IFC_TEST_FIXTURES) + "/print/row_definitions.txt");
    std::vector<std::string> d;
    std::string ligne;
    while (std::getline(f, ligne)) {
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        if (!ligne.empty() && ligne[0] != '#')
            d.push_back(ligne);
    }
    return d;
}

// Every row definition the reports send reads as a line of known kind whose
// columns have widths, known borders and colours, and draws.
TEST(Tsimpression, ReadsEveryRowDefinitionOfTheReports)
{
    const std::vector<std::string> definitions = definitionsDesRapports();
    ASSERT_GT(definitions.size(), 150u);
    const std::regex bordure("BOXLINE(NONE|TOP|BOTTOM|TOPBOTTOM|RIGHT|NOLEFT|LEFT|LEFTBOTTOM|NORIGHT|LEFTRIGHT|NOBOTTOM|NOTOP|ALL)|HAUTDROITE|DROITEBAS|");
    for (const bool jeu2015 : {true, false}) {
        for (const std::string& definition : definitions) {
            SCOPED_TRACE(std::string(jeu2015 ? "2015: " : "older: ") + definition);
            Rendu r(jeu2015);
            Tsimpression imp(r.doc);
            imp.ChargePolices();
            imp.SautDePage(false, 0);
            imp.NouveauTableau();
            imp.LimiteBasPage = 240;
            imp.DefinitColonnes("TB/40,30,20/g,c,d", " ");
            imp.DefinitColonnes(definition, " ");
            const TLigne& l = imp.Lignes().back();
            EXPECT_NE(codeGenre(l.Genre), "") << static_cast<int>(l.Genre);
            ASSERT_FALSE(l.Colonnes.empty());
            int largeur = 0;
            for (const TColonne& c : l.Colonnes) {
                largeur += c.Largeur;
                EXPECT_TRUE(std::regex_match(c.Bordure, bordure)) << c.Bordure;
                EXPECT_GE(c.Fond, 1);
                EXPECT_LE(c.Fond, 14);
                EXPECT_GE(c.Ombrage, 0);
                EXPECT_LE(c.Ombrage, 100);
                const int taille = std::atoi(c.Police.Taille.c_str());
                EXPECT_GE(taille, 0);
                EXPECT_LE(taille, 20);
                EXPECT_TRUE(c.Police.Nom.empty() || c.Police.Nom == "Calibri" || c.Police.Nom == "Arial"
                            || c.Police.Nom == "Times New Roman")
                    << c.Police.Nom;
            }
            EXPECT_GT(largeur, 0);
            if (l.Genre != GenreLigne::Finale)
                imp.DefinitColonnes("FB", " ");
            EXPECT_FALSE(r.doc.modeTableau());
            EXPECT_EQ(r.canevas.document().pages.size(), 1u);
        }
    }
}

// A small document drawn through the interpreter and written as PDF. Set
// TSIMPRESSION_PDF to a path to keep a copy and look at it.
TEST(Tsimpression, RendersADocumentToPdf)
{
    Rendu r;
    Tsimpression imp(r.doc);
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    imp.EntetePiedPage("1,1");
    imp.ExecuteCommande("TITRE", "Le passif social;Les engagements;ORANGE");
    r.doc.AjouteTitre("Le passif social;IWPIFC;1");
    imp.EcritTexte("Engagements de fin de carrière", 0, "GROS_TITRE");
    r.doc.LigneSuivante();
    imp.AppliqueStyle("TEXTE1");
    imp.EcritTexte("Les indemnités de fin de carrière sont évaluées selon la méthode prospective, avec "
                   "les hypothèses de la convention collective et les tables de mortalité en vigueur. "
                   "Les montants ci-dessous sont arrondis à l'euro.");
    r.doc.LigneSuivante();
    imp.ExecuteCommande("MONTANT", "120");
    imp.NouveauTableau();
    imp.LimiteBasPage = 240;
    imp.DefinitColonnes("THG/60,30,30/c,c,c", " ");
    imp.EcritCellule(1, "Catégorie");
    imp.EcritCellule(2, "Effectif");
    imp.EcritCellule(3, "Montant");
    imp.DefinitColonnes("TBG", " \\ \\ ");
    const char* lignes[3][3] = {{"Cadres", "12", "45 000,00"}, {"Non cadres", "30", "12 500,50"}, {"Dirigeants", "2", "8 000,00"}};
    int i = 0;
    for (auto& l : lignes) {
        imp.DefinitColonnes((i++ % 2 ? "L2/" : "L1/") + std::string("60,30,30/g,d,d"), " ");
        for (int c = 0; c < 3; ++c)
            imp.EcritCellule(c + 1, l[c]);
    }
    imp.DefinitColonnes("EFH", " ");
    imp.DefinitColonnes("FMG", " ");
    imp.EcritCellule(1, "Total");
    imp.EcritCellule(2, "44");
    imp.EcritCellule(3, "65 500,50");
    imp.DefinitColonnes("FBG", " ");
    imp.ExecuteCommande("SAUT", "9,2");
    imp.EcritTexte("Texte centré sous le tableau", 0, "S::CENTRE");
    imp.SautDePage(true, 0);
    imp.EcritTexte("Seconde page", 0, "TEXTE2");

    const RecordedDocument& d = r.canevas.document();
    ASSERT_EQ(d.pages.size(), 2u);
    // The new page registered the page heading again and has its header and footer.
    EXPECT_EQ(r.titres, (std::vector<std::string>{"Le passif social;IWPIFC;1", "Le passif social;IWPIFC;1"}));
    EXPECT_EQ(r.doc.entetes, (std::vector<int>{1, 1}));
    EXPECT_EQ(r.doc.pieds, (std::vector<int>{1, 1}));
    TempDir dossier;
    const std::filesystem::path pdf = dossier.path() / "essai.pdf";
    std::string erreur;
    ASSERT_TRUE(writePdf(d, pdf, erreur)) << erreur;
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    if (const char* copie = std::getenv("TSIMPRESSION_PDF"))
        std::filesystem::copy_file(pdf, copie, std::filesystem::copy_options::overwrite_existing);
    if (FILE* p = popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
        std::string sortie;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            sortie.append(buf, n);
        if (pclose(p) == 0) {
            EXPECT_NE(sortie.find("Catégorie"), std::string::npos);
            EXPECT_NE(sortie.find("65 500,50"), std::string::npos);
            EXPECT_NE(sortie.find("Seconde page"), std::string::npos);
        }
    }
}

// A chapter page as the reports open it: header, footer and title band.
void ouvreChapitre(RenduChapitre& r, Tsimpression& imp)
{
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    imp.EntetePiedPage("1,1");
    imp.ExecuteCommande("TITRE", "Le passif social;Les engagements;ORANGE");
    r.doc.AjouteTitre("Le passif social;IWPIFC;1");
    imp.AppliqueStyle("TEXTE2");
}

// The first text op of a page holding `texte`, or null.
const TextOp* texteContenant(const RecordedPage& page, const std::string& texte)
{
    for (const TextOp* t : textes(page))
        if (t->text.find(texte) != std::string::npos)
            return t;
    return nullptr;
}

// The index of the first page holding `texte`, or -1.
int pageDe(const RecordedDocument& d, const std::string& texte)
{
    for (size_t p = 0; p < d.pages.size(); ++p)
        if (texteContenant(d.pages[p], texte))
            return static_cast<int>(p);
    return -1;
}

// The section breaks of the RTF body between the first line holding `de`
// and the last holding `a` (both as the RTF writes them); fails when `a`
// does not come after `de`.
void aucuneSectionEntre(const std::vector<std::string>& corps, const std::string& de, const std::string& a)
{
    size_t debut = corps.size(), fin = 0;
    for (size_t i = 0; i < corps.size(); ++i) {
        if (corps[i].find(de) != std::string::npos)
            debut = std::min(debut, i);
        if (corps[i].find(a) != std::string::npos)
            fin = i;
    }
    ASSERT_LT(debut, fin);
    EXPECT_EQ(std::count(corps.begin() + static_cast<long>(debut), corps.begin() + static_cast<long>(fin), "\\sect "), 0);
}

// A table whose rows go on over page breaks, its last row in 3 points:
// the text after it still has the size and face its style asks for, on the
// page and in the RTF (the rows drawn after each break set their fonts on
// the document without the interpreter).
TEST(Tsimpression, TextAfterATableOverSeveralPagesHasItsStyle)
{
    for (const bool jeu2015 : {true, false}) {
        for (const int lignes : {10, 80}) {
            SCOPED_TRACE(std::string(jeu2015 ? "2015 set, " : "older set, ") + std::to_string(lignes) + " rows");
            RenduChapitre r(jeu2015);
            Tsimpression imp(r.doc);
            ouvreChapitre(r, imp);
            imp.NouveauTableau();
            imp.LimiteBasPage = 240;
            imp.DefinitColonnes("THG/60,30/c,c", " ");
            imp.EcritCellule(1, "Salarié");
            imp.EcritCellule(2, "Indemnité");
            imp.DefinitColonnes("TBG", " \\ ");
            for (int i = 1; i <= lignes; ++i) {
                imp.DefinitColonnes("L1/60,30/g,d", " ");
                imp.EcritCellule(1, "Salarié " + std::to_string(i));
                imp.EcritCellule(2, std::to_string(i * 100));
            }
            imp.DefinitColonnes("EFH/90", " ");
            imp.DefinitColonnes("FBG", " ");
            imp.AppliqueStyle("TEXTE2");
            r.doc.LigneSuivante();
            imp.EcritTexte("(*) Le minimum légal est plus favorable.");

            const RecordedDocument& d = r.canevas.document();
            EXPECT_EQ(d.pages.size() > 1, lignes == 80);
            const TextOp* note = texteContenant(d.pages.back(), "minimum légal");
            ASSERT_TRUE(note);
            EXPECT_EQ(note->font->sizePt, 9);
            EXPECT_EQ(note->font->face, jeu2015 ? "Calibri" : "Times New Roman");
            EXPECT_FALSE(note->font->bold);
            EXPECT_EQ(r.rtf.taille(), 9);
            EXPECT_EQ(r.rtf.police().Nom, jeu2015 ? "Calibri" : "Times New Roman");
            const std::vector<LayoutFault> fautes = layoutFaults(d);
            EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);
        }
    }
}

// A paragraph that runs past the page's foot goes on, under the title band
// of the next page, in its own style: not in the band's (right-aligned,
// bold, in the sub-titles colour in the 2015 set).
TEST(Tsimpression, ParagraphOverAPageBreakKeepsItsStyle)
{
    for (const bool jeu2015 : {true, false}) {
        SCOPED_TRACE(jeu2015 ? "2015 set" : "older set");
        RenduChapitre r(jeu2015);
        Tsimpression imp(r.doc);
        ouvreChapitre(r, imp);
        while (r.canevas.yPos() < r.canevas.bodyBottomMm() - 12)
            r.doc.LigneSuivante();
        const FontSpec police = r.canevas.font();
        const std::string couleurRtf = r.rtf.couleur().Index;
        std::string paragraphe;
        for (int i = 1; i <= 60; ++i)
            paragraphe += "mot" + std::to_string(i) + " de la note ";
        imp.EcritTexte(paragraphe);

        const RecordedDocument& d = r.canevas.document();
        ASSERT_EQ(d.pages.size(), 2u);
        int lignes = 0;
        for (size_t p = 0; p < 2; ++p)
            for (const TextOp* t : textes(d.pages[p])) {
                if (t->text.find("mot") == std::string::npos)
                    continue;
                ++lignes;
                EXPECT_EQ(*t->font, police) << "page " << p + 1 << ": " << t->text;
                EXPECT_EQ(t->align, Align::Left);
                EXPECT_NEAR(t->xMm, r.doc.margeGauche(), 1e-6);
            }
        EXPECT_GT(lignes, 3);
        EXPECT_TRUE(texteContenant(d.pages[1], "mot60"));
        EXPECT_EQ(imp.StyleCourant, "TEXTE2");
        EXPECT_EQ(imp.currentAlignment(), 1);
        EXPECT_EQ(r.rtf.alignement(), 1);
        EXPECT_EQ(r.rtf.couleur().Index, couleurRtf);
        EXPECT_EQ(r.rtf.style() & 1, 0);
    }
}

// Paragraphs of one to seven lines starting at every line near a page's
// foot: a page never holds a single line of a paragraph that goes on from
// or to another page, and no line comes nearer the footer than the
// clearance kept above it.
TEST(Tsimpression, AParagraphCrossingAPageLeavesNoLineAlone)
{
    int coupes = 0;
    for (const bool jeu2015 : {true, false}) {
        for (const int mots : {10, 25, 40, 55, 75, 110}) {
            for (int avant = 0; avant <= 5; ++avant) {
                SCOPED_TRACE(std::string(jeu2015 ? "2015 set, " : "older set, ") + std::to_string(mots) + " words, "
                             + std::to_string(avant) + " lines from the foot");
                RenduChapitre r(jeu2015);
                Tsimpression imp(r.doc);
                ouvreChapitre(r, imp);
                imp.EcritTexte("Les rentes ont été calculées comme suit.");
                const double interligne = TextMetrics::lineSpacingMm(r.canevas.font());
                while (r.canevas.yPos() < r.canevas.bodyBottomMm() - avant * interligne - 2)
                    r.doc.LigneSuivante();
                std::string paragraphe;
                for (int i = 1; i <= mots; ++i)
                    paragraphe += "mot" + std::to_string(i) + " ";
                paragraphe += "rentes.";
                imp.EcritTexte(paragraphe);

                const RecordedDocument& d = r.canevas.document();
                std::string recompose;
                std::vector<int> parPage;
                for (const RecordedPage& page : d.pages) {
                    double piedHaut = page.heightMm;
                    for (const TextOp* t : textes(page))
                        if (t->footer)
                            piedHaut = std::min(piedHaut, t->yMm - TextMetrics::ascentMm(t->font));
                    int n = 0;
                    for (const TextOp* t : textes(page)) {
                        if (t->text.find("mot") == std::string::npos && t->text != "rentes.")
                            continue;
                        ++n;
                        recompose += t->text;
                        EXPECT_LE(t->yMm + TextMetrics::descentMm(t->font), piedHaut - kFooterClearanceMm + 1e-6)
                            << t->text;
                    }
                    if (n > 0)
                        parPage.push_back(n);
                }
                EXPECT_EQ(recompose, paragraphe);
                if (parPage.size() > 1) {
                    ++coupes;
                    for (const int n : parPage)
                        EXPECT_GE(n, 2);
                }
                const std::vector<LayoutFault> fautes = layoutFaults(d);
                EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);
            }
        }
    }
    EXPECT_GT(coupes, 8);
}

// A paragraph of `avant` short words and `phrase` after them, on a page of
// its own: the text, its lines as drawn, the RTF written for it, and whether
// a line starting with `suite` went down although its first word `seul`
// would have ended the line before.
struct ParagrapheEcrit {
    std::string texte, rtf;
    std::vector<std::string> lignes;
    bool renvoi = false;
};

ParagrapheEcrit ecritParagraphe(int avant, const std::string& phrase, const std::string& suite, const std::string& seul)
{
    Rendu r;
    Tsimpression imp(r.doc);
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    ParagrapheEcrit p;
    for (int i = 0; i < avant; ++i)
        p.texte += "ab ";
    p.texte += phrase;
    const size_t debutRtf = r.rtf.Corps().size();
    imp.EcritTexte(p.texte, 0, "TEXTE1");
    const TextOp* precedente = nullptr;
    for (const TextOp* t : textes(r.canevas.document().pages.back())) {
        p.lignes.push_back(t->text);
        if (precedente && t->text.rfind(suite, 0) == 0
            && TextMetrics::widthMm(t->font, precedente->text + seul) <= r.doc.cadreDroite() - r.doc.cadreGauche())
            p.renvoi = true;
        precedente = t;
    }
    for (size_t i = debutRtf; i < r.rtf.Corps().size(); ++i)
        p.rtf += r.rtf.Corps()[i];
    return p;
}

std::string boutABout(const std::vector<std::string>& lignes)
{
    std::string s;
    for (const std::string& l : lignes)
        s += l;
    return s;
}

// Where a line would start with a colon, a semicolon, a question or an
// exclamation mark or a closing guillemet, the word before it goes down
// with it; the page shows the blanks as written, the RTF holds them as
// no-break spaces so that a word processor does not break there either.
TEST(Tsimpression, NoLineStartsWithAMarkThatFollowsABlank)
{
    int renvois = 0;
    for (int avant = 0; avant < 80; ++avant) {
        SCOPED_TRACE(avant);
        // "suivants" alone would have ended the line before.
        const ParagrapheEcrit p = ecritParagraphe(
            avant, "les paramètres suivants : montant ; frais ? oui ! « PERCO » fin", "suivants :", "suivants");
        for (const std::string& ligne : p.lignes)
            for (const char* marque : {":", ";", "?", "!", "\xC2\xBB"})
                EXPECT_NE(ligne.rfind(marque, 0), 0u) << ligne;
        renvois += p.renvoi ? 1 : 0;
        EXPECT_EQ(boutABout(p.lignes), p.texte);
        EXPECT_NE(p.rtf.find("suivants\\~: montant\\~; frais\\~? oui\\~! \\'ab PERCO\\~\\'bb fin"), std::string::npos)
            << p.rtf;
    }
    // Some of the texts would have put the colon at a line's start.
    EXPECT_GT(renvois, 0);
}

// An amount, its decimals and its unit stay on one line wherever the line
// ends fall: on the page and in the RTF, where the word processor breaks
// the lines itself.
TEST(Tsimpression, AnAmountNeverSplitsAtALineEnd)
{
    const char* entiers[] = {"1 234 567,50 €", "- 12 500 €", "12 mois", "62 ans"};
    int renvois = 0;
    for (int avant = 0; avant < 90; ++avant) {
        SCOPED_TRACE(avant);
        // "1" alone would have ended the line before.
        const ParagrapheEcrit p = ecritParagraphe(
            avant, "une retraite de 1 234 567,50 € par an, soit - 12 500 € sur 12 mois à 62 ans fin", "1 234", "1");
        renvois += p.renvoi ? 1 : 0;
        EXPECT_EQ(boutABout(p.lignes), p.texte);
        for (const char* entier : entiers)
            EXPECT_TRUE(std::any_of(p.lignes.begin(), p.lignes.end(),
                                    [&](const std::string& l) { return l.find(entier) != std::string::npos; }))
                << entier << "\n"
                << ::testing::PrintToString(p.lignes);
        EXPECT_NE(
            p.rtf.find("de 1\\~234\\~567,50\\~\\'80 par an, soit -\\~12\\~500\\~\\'80 sur 12\\~mois \\'e0 62\\~ans fin"),
            std::string::npos)
            << p.rtf;
    }
    EXPECT_GT(renvois, 0);
}

// The amounts of a long paragraph read whole in the PDF and in the word
// processor's rendering of the RTF, which breaks its lines where it likes.
TEST(Tsimpression, AmountsReadWholeInThePdfAndTheWordDocument)
{
    const std::vector<std::string> montants = {"1 234 567 €", "235 500 €", "12,50 %", "24 mois", "- 45 000 €"};
    std::string texte;
    for (int i = 0; i < 12; ++i)
        for (const std::string& m : montants)
            texte += (i + m.size()) % 2 ? "soit " + m + " en plus, " : "et encore " + m + " ; ";
    texte += "fin.";
    Rendu r;
    Tsimpression imp(r.doc);
    imp.ChargePolices();
    imp.SautDePage(false, 0);
    imp.EcritTexte(texte, 0, "TEXTE1");
    imp.SautDePage(true, 0);

    TempDir dossier;
    std::string erreur;
    ASSERT_TRUE(writePdf(r.canevas.document(), dossier.path() / "montants.pdf", erreur)) << erreur;
    ASSERT_TRUE(r.rtf.Enregistre(dossier.path() / "montants.doc"));
    IFC_REQUIRE_TOOL("pdftotext");
    IFC_REQUIRE_TOOL("libreoffice");
    const std::string dir = dossier.path().string();
    const auto lu = [&](const std::string& commande) {
        std::string sortie;
        if (FILE* p = popen(("cd '" + dir + "' && " + commande).c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                sortie.append(buf, n);
            pclose(p);
        }
        for (size_t p; (p = sortie.find("\xC2\xA0")) != std::string::npos;)
            sortie.replace(p, 2, " ");
        return sortie;
    };
    const std::string pdf = lu("pdftotext montants.pdf - 2>/dev/null");
    ASSERT_NE(pdf.find("fin."), std::string::npos) << pdf;
    // (the conversion writes montants.pdf again, from the RTF)
    const std::string word = lu("HOME='" + dir
                                + "' libreoffice --headless --convert-to pdf montants.doc >/dev/null 2>&1; "
                                  "pdftotext montants.pdf - 2>/dev/null");
    ASSERT_NE(word.find("fin."), std::string::npos) << word;
    for (const auto& [nom, sortie] : {std::pair{"pdf", pdf}, std::pair{"word", word}}) {
        SCOPED_TRACE(nom);
        EXPECT_GT(std::count(sortie.begin(), sortie.end(), '\n'), 5) << sortie;
        for (const std::string& m : montants) {
            size_t n = 0;
            for (size_t p = sortie.find(m); p != std::string::npos; p = sortie.find(m, p + 1))
                ++n;
            EXPECT_EQ(n, 12u) << m << "\n"
                              << sortie;
        }
    }
}

// A heading with nothing under it at a page's foot goes to the next page
// with what it heads (a table whose heading rows and first row do not fit
// above the limit, a short list whose first rows fit but not its last, a
// paragraph whose first line does not fit), on the page and in the RTF, in
// its own font; a page break the report asks for leaves it where it is.
// A calculation (its terms, its rule, its result) written at every height
// near the page's end, in both style sets: it stays on one page, moving
// whole to the next when it does not fit, in the pages and in the RTF
// (no new section between its first term and its result).
TEST(Tsimpression, ACalculationAtThePageEndMovesWhole)
{
    for (const bool jeu2015 : {true, false}) {
        for (float depuisLeBas = 60; depuisLeBas >= 4; depuisLeBas -= 4) {
            SCOPED_TRACE(std::string(jeu2015 ? "2015 set, " : "older set, ") + std::to_string(depuisLeBas) + " mm");
            RenduChapitre r(jeu2015);
            Tsimpression imp(r.doc);
            ouvreChapitre(r, imp);
            imp.EcritTexte("Le calcul de la marge.");
            while (r.canevas.yPos() < r.canevas.bodyBottomMm() - depuisLeBas)
                r.doc.LigneSuivante();
            imp.NouveauTableau();
            imp.LimiteBasPage = 240;
            const std::string c = "70,10,30/g,c,d";
            const std::vector<std::pair<std::string, std::string>> lignes = {
                {"Rémunération", "80 000 €"}, {"Marge maximale", "12 500 €"}, {"Cotisations existantes", "-  2 500 €"}, {"", ""}, {"", "_________________"}, {"", ""}, {"Marge disponible", "10 000 €"}};
            bool premiere = true;
            for (const auto& [libelle, valeur] : lignes) {
                imp.DefinitColonnes((premiere ? "TB/" : "LB/") + c, " ");
                premiere = false;
                imp.EcritCellule(1, libelle);
                imp.EcritCellule(2, libelle.empty() ? "" : ":");
                imp.EcritCellule(3, valeur);
            }
            imp.DefinitColonnes("FB/" + c, " ");

            const RecordedDocument& d = r.canevas.document();
            const auto page = [&](const std::string& texte) { return pageDe(d, texte); };
            const int resultat = page("Marge disponible");
            ASSERT_GE(resultat, 0);
            for (const char* texte : {"Rémunération", "Marge maximale", "Cotisations existantes", "_________________"})
                EXPECT_EQ(page(texte), resultat) << texte;
            const std::vector<LayoutFault> fautes = layoutFaults(d);
            EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);
            aucuneSectionEntre(r.rtf.Corps(), "R\\'e9mun\\'e9ration", "Marge disponible");
        }
    }
}

// A table of eight persons with its total row and, under it, its cost line,
// written at every height near the page's end, in both style sets: the
// total never opens a page alone; it takes the table's last two rows with
// it, and the cost line stays on its page, in the pages and in the RTF (no
// new section between the last two rows and the cost line). The table
// still breaks between its rows.
TEST(Tsimpression, ATotalAtThePageEndTakesTheLastRowsWithIt)
{
    for (const bool jeu2015 : {true, false}) {
        int coupes = 0;
        for (float depuisLeBas = 80; depuisLeBas >= 4; depuisLeBas -= 2) {
            SCOPED_TRACE(std::string(jeu2015 ? "2015 set, " : "older set, ") + std::to_string(depuisLeBas) + " mm");
            RenduChapitre r(jeu2015);
            Tsimpression imp(r.doc);
            ouvreChapitre(r, imp);
            imp.EcritTexte("Les salaires et les charges des cadres.");
            while (r.canevas.yPos() < r.canevas.bodyBottomMm() - depuisLeBas)
                r.doc.LigneSuivante();
            imp.LimiteBasPage = 240;
            const auto ligne = static_cast<float>(platform::page::TextMetrics::lineSpacingMm(r.canevas.font()));
            const std::string colonnes = "60,30,30";
            ReportTable table;
            table.title(colonnes + "/c,c,c")
                .heading(colonnes + "/c,c,c", {"Salarié", "Salaire", "Charges"})
                .heading2015(colonnes + "/c,c,c")
                .bands("");
            for (int i = 1; i <= 8; ++i)
                table.row(i, colonnes + "/g,d,d", {"Salarié " + std::to_string(i), "10 000,00", "4 000,00"});
            table.closing(colonnes + "/g,d,d", {" ", "80 000,00", "32 000,00"}).followedBy(4 * ligne).draw(imp);
            r.doc.LigneSuivante();
            imp.AppliqueStyle("TEXTE2");
            r.doc.SautLignes(2);
            imp.EcritTexte("Coût pour l'entreprise : 80 000,00 + 32 000,00 = 112 000,00");
            r.doc.LigneSuivante();

            const RecordedDocument& d = r.canevas.document();
            const auto page = [&](const std::string& texte) { return pageDe(d, texte); };
            const int total = page("80 000,00");
            ASSERT_GE(total, 0);
            for (const char* texte : {"Salarié 7", "Salarié 8", "Coût pour l'entreprise"})
                EXPECT_EQ(page(texte), total) << texte;
            coupes += page("Salarié 1") != total ? 1 : 0;
            const std::vector<LayoutFault> fautes = layoutFaults(d);
            EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);
            aucuneSectionEntre(r.rtf.Corps(), "Salari\\'e9 7", "Co\\'fbt pour");
        }
        // Some of the heights break the table between its rows.
        EXPECT_GT(coupes, 0);
    }
}

TEST(Tsimpression, HeadingGoesToTheNextPageWithWhatItHeads)
{
    enum class Suite { Tableau,
                       ListeCourte,
                       Paragraphe,
                       SautDemande };
    for (const bool jeu2015 : {true, false}) {
        for (const Suite suite : {Suite::Tableau, Suite::ListeCourte, Suite::Paragraphe, Suite::SautDemande}) {
            SCOPED_TRACE(std::string(jeu2015 ? "2015 set, " : "older set, ") + std::to_string(static_cast<int>(suite)));
            RenduChapitre r(jeu2015);
            Tsimpression imp(r.doc);
            ouvreChapitre(r, imp);
            imp.EcritTexte("Le tableau ci-dessous présente les engagements.");
            const bool tableau = suite == Suite::Tableau || suite == Suite::ListeCourte;
            // The list's headings and first rows start above the limit,
            // its last row would not.
            const float pied = suite == Suite::Tableau ? 228
                : suite == Suite::ListeCourte          ? 212
                                                       : static_cast<float>(r.canevas.bodyBottomMm()) - 9;
            while (r.canevas.yPos() < pied)
                r.doc.LigneSuivante();
            imp.AppliqueStyle("TITRE GRAPHE");
            imp.EcritTexte("Les non cadres");
            r.doc.LigneSuivante();
            imp.AppliqueStyle("TEXTE2");
            r.doc.LigneSuivante();
            if (tableau) {
                imp.NouveauTableau();
                imp.LimiteBasPage = 240;
                imp.DefinitColonnes("THG/60,30/c,c", " ");
                imp.DefinitColonnes("TMG/60,30/c,c", " ");
                imp.EcritCellule(1, "Salarié");
                imp.EcritCellule(2, "Indemnité");
                // The closing heading rows make the table more than a short
                // list.
                if (suite == Suite::Tableau) {
                    imp.DefinitColonnes("TBG", " \\ ");
                    imp.DefinitColonnes("TBAN6", " \\ ");
                }
                for (int i = 1; i <= 5; ++i) {
                    imp.DefinitColonnes("L1/60,30/g,d", " ");
                    imp.EcritCellule(1, "Salarié " + std::to_string(i));
                    imp.EcritCellule(2, std::to_string(i * 100));
                }
                imp.DefinitColonnes("EFH/90", " ");
                imp.DefinitColonnes("FBG", " ");
            } else {
                if (suite == Suite::SautDemande)
                    imp.SautDePage(true, 0);
                imp.EcritTexte("Les salariés non cadres de la société.");
            }

            const RecordedDocument& d = r.canevas.document();
            ASSERT_EQ(d.pages.size(), 2u);
            const bool deplace = suite != Suite::SautDemande;
            const TextOp* titre = texteContenant(d.pages[deplace ? 1 : 0], "Les non cadres");
            ASSERT_TRUE(titre);
            EXPECT_FALSE(texteContenant(d.pages[deplace ? 0 : 1], "Les non cadres"));
            EXPECT_EQ(titre->font->sizePt, 13);
            EXPECT_TRUE(titre->font->bold);
            EXPECT_EQ(titre->role, TextRole::Heading);
            const TextOp* suivant
                = texteContenant(d.pages[1], tableau ? "Salarié 1" : "non cadres de la société");
            ASSERT_TRUE(suivant);
            if (deplace) {
                EXPECT_GT(suivant->yMm, titre->yMm + 5);
                if (tableau) {
                    EXPECT_TRUE(texteContenant(d.pages[1], "Salarié 5"));
                    const TextOp* entete = texteContenant(d.pages[1], "Indemnité");
                    ASSERT_TRUE(entete);
                    EXPECT_GT(entete->yMm, titre->yMm);
                    EXPECT_LT(entete->yMm, suivant->yMm);
                }
            }
            EXPECT_EQ(suivant->font->sizePt, tableau ? 8 : 9);
            const std::vector<LayoutFault> fautes = layoutFaults(d);
            EXPECT_EQ(fautes.empty(), deplace) << describeFaults(fautes);

            // In the RTF, the heading after the second page's section, in
            // 13 points, and once.
            const std::vector<std::string>& corps = r.rtf.Corps();
            size_t section = 0, ligneTitre = 0, titres = 0;
            for (size_t i = 0; i < corps.size(); ++i) {
                if (corps[i] == "\\sect ")
                    section = i;
                if (corps[i].find("Les non cadres") != std::string::npos) {
                    ligneTitre = i;
                    ++titres;
                }
            }
            EXPECT_EQ(titres, 1u);
            EXPECT_EQ(ligneTitre > section, deplace);
            bool treize = false;
            for (size_t i = ligneTitre; i-- > (deplace ? section : 0) && !treize;)
                treize = corps[i].find("\\fs26") != std::string::npos;
            EXPECT_TRUE(treize);
        }
    }
}

// A lead-in (running text that ends on its colon) at a page's foot goes to
// the next page with what it introduces, a table or a list, on the page and
// in the RTF; a sentence that ends the same way on its period stays.
TEST(Tsimpression, LeadInGoesToTheNextPageWithWhatItIntroduces)
{
    const std::string introduction = "La société cotise pour les salariés cadres aux taux suivants :";
    for (const bool jeu2015 : {true, false})
        for (const bool tableau : {true, false})
            for (const bool annonce : {true, false}) {
                SCOPED_TRACE(std::string(jeu2015 ? "2015 set, " : "older set, ") + (tableau ? "table, " : "list, ")
                             + (annonce ? "lead-in" : "sentence"));
                RenduChapitre r(jeu2015);
                Tsimpression imp(r.doc);
                ouvreChapitre(r, imp);
                imp.EcritTexte("Le tableau ci-dessous présente les taux.");
                // Under the table limit, or on the page's last line.
                const double pas = TextMetrics::lineSpacingMm(r.canevas.font());
                const double bas = r.canevas.bodyBottomMm() - TextMetrics::descentMm(r.canevas.font());
                if (tableau) {
                    while (r.canevas.yPos() < 228)
                        r.doc.LigneSuivante();
                } else {
                    while (r.canevas.yPos() + pas <= bas)
                        r.doc.LigneSuivante();
                }
                const std::string texte = annonce ? introduction : introduction.substr(0, introduction.size() - 2) + ".";
                imp.EcritTexte(texte);
                r.doc.LigneSuivante();
                if (tableau) {
                    imp.NouveauTableau();
                    imp.LimiteBasPage = 240;
                    imp.DefinitColonnes("THG/60,30/c,c", " ");
                    imp.EcritCellule(1, "Tranche");
                    imp.EcritCellule(2, "Taux");
                    imp.DefinitColonnes("TBG", " \\ ");
                    imp.DefinitColonnes("TBAN6", " \\ ");
                    for (int i = 1; i <= 5; ++i) {
                        imp.DefinitColonnes("L1/60,30/g,d", " ");
                        imp.EcritCellule(1, "Tranche " + std::to_string(i));
                        imp.EcritCellule(2, std::to_string(i) + ",00 %");
                    }
                    imp.DefinitColonnes("EFH/90", " ");
                    imp.DefinitColonnes("FBG", " ");
                } else {
                    imp.EcritTexte("- Tranche 1 : 1,00 %");
                }

                const RecordedDocument& d = r.canevas.document();
                ASSERT_EQ(d.pages.size(), 2u);
                const TextOp* ligne = texteContenant(d.pages[annonce ? 1 : 0], "aux taux suivants");
                ASSERT_TRUE(ligne);
                EXPECT_FALSE(texteContenant(d.pages[annonce ? 0 : 1], "aux taux suivants"));
                EXPECT_EQ(ligne->role, TextRole::Body);
                EXPECT_EQ(ligne->font->sizePt, 9);
                const TextOp* suite = texteContenant(d.pages[1], "Tranche 1");
                ASSERT_TRUE(suite);
                if (annonce) {
                    EXPECT_GT(suite->yMm, ligne->yMm);
                }
                EXPECT_TRUE(texteContenant(d.pages[0], "présente les taux"));
                const std::vector<LayoutFault> fautes = layoutFaults(d);
                EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);

                // In the RTF, the lead-in once, after the second page's
                // section when it moved.
                const std::vector<std::string>& corps = r.rtf.Corps();
                size_t section = 0, ligneRtf = 0, fois = 0;
                for (size_t i = 0; i < corps.size(); ++i) {
                    if (corps[i] == "\\sect ")
                        section = i;
                    if (corps[i].find("aux taux suivants") != std::string::npos) {
                        ligneRtf = i;
                        ++fois;
                    }
                }
                EXPECT_EQ(fois, 1u);
                EXPECT_EQ(ligneRtf > section, annonce);
            }
}

// A table's sub-heading kept with the rows it heads (the deductibles "Avec
// hospitalisation", "Sans hospitalisation") never ends a page, nor does the
// table's title above them, wherever the table starts; without it, some page
// ends on a sub-heading alone.
TEST(Tsimpression, ASubHeadingKeptWithItsRowsNeverEndsAPage)
{
    const auto dessine = [](bool garde, int lignesAvant) {
        RenduChapitre r(true);
        Tsimpression imp(r.doc);
        ouvreChapitre(r, imp);
        for (int i = 0; i < lignesAvant; ++i)
            r.doc.LigneSuivante();
        const std::string c = "50,30/g,d";
        ReportTable t;
        t.title("50,30/c,c").heading("50,30/c,c", {"Franchises", " "}).heading2015("50,30/c,c").bands(" \\ ");
        for (const char* groupe : {"Avec hospitalisation", "Sans hospitalisation"}) {
            t.line("(L)(B)(TGC#RTF_G#9)()()/" + c, {groupe});
            if (garde)
                t.keepWithNext();
            t.line("L1/" + c, {"Maladie", "3"});
            if (garde)
                t.keepWithNext();
            t.line("L1/" + c, {"Accident", "3"});
        }
        t.closing(c).draw(imp);
        // The last text of each page but the last.
        std::vector<std::string> v;
        const RecordedDocument& d = r.canevas.document();
        for (size_t p = 0; p + 1 < d.pages.size(); ++p) {
            std::string derniere;
            double y = 0;
            for (const TextOp* t : textes(d.pages[p]))
                if (!t->footer && t->yMm >= y && t->text.find_first_not_of(' ') != std::string::npos) {
                    y = t->yMm;
                    derniere = t->text;
                }
            v.push_back(derniere);
        }
        return v;
    };
    const auto sousTitre = [](const std::string& t) { return t.find("hospitalisation") != std::string::npos; };
    int seules = 0;
    for (int lignesAvant = 30; lignesAvant <= 60; ++lignesAvant) {
        SCOPED_TRACE(lignesAvant);
        // Nor does the table's title, above the rows held together.
        for (const std::string& derniere : dessine(true, lignesAvant))
            EXPECT_FALSE(sousTitre(derniere) || derniere.find("Franchises") != std::string::npos) << derniere;
        for (const std::string& derniere : dessine(false, lignesAvant))
            seules += sousTitre(derniere) ? 1 : 0;
    }
    EXPECT_GT(seules, 0);
}

// The comparison page with a table too long for two columns: the chart and
// its legend follow the table together, on the next page when the legend
// would start under the table limit, and the legend's first row is printed
// once.
TEST(ComparaisonRente, ChartAndLegendStayTogether)
{
    for (const bool jeu2015 : {true, false}) {
        int deplaces = 0;
        for (int lignes = 20; lignes <= 60; ++lignes) {
            SCOPED_TRACE(std::string(jeu2015 ? "2015 set, " : "older set, ") + std::to_string(lignes) + " rows");
            RenduChapitre r(jeu2015);
            Tsimpression imp(r.doc);
            ouvreChapitre(r, imp);
            imp.LimiteBasPage = 240;
            PageComparaisonRente page;
            for (int i = 0; i < lignes; ++i) {
                const std::string age = std::to_string(60 + i);
                page.lignes.push_back({age, age, std::to_string(1000 + i), std::to_string(1200 + i),
                                       std::to_string(1000 + i), std::to_string(1200 + i)});
            }
            page.taux = "2.50";
            page.tailleCorps = 9;
            page.lignesAvantGraphe = 11;
            page.texteFinal = "Note sous le graphique";
            ImprimeComparaisonRente(imp, page);

            const RecordedDocument& d = r.canevas.document();
            size_t pageGraphe = 0, pageTableau = 0, legendes = 0;
            for (size_t p = 0; p < d.pages.size(); ++p) {
                for (const PageOp& op : d.pages[p].ops)
                    if (std::holds_alternative<PictureOp>(op))
                        pageGraphe = p;
                if (texteContenant(d.pages[p], std::to_string(60 + lignes - 1)))
                    pageTableau = p;
                for (const TextOp* t : textes(d.pages[p]))
                    if (t->text == "Taux 2,50 %") {
                        ++legendes;
                        EXPECT_EQ(p, pageGraphe);
                        EXPECT_EQ(t->role, TextRole::Legend);
                    }
            }
            EXPECT_EQ(legendes, 1u);
            deplaces += pageGraphe > pageTableau;
            const std::vector<LayoutFault> fautes = layoutFaults(d);
            EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);
        }
        EXPECT_GT(deplaces, 0);
    }
}

} // namespace

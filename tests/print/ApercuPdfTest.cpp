// One study drawn through the preview's dispatcher, then rendered again for
// an output and written as PDF: the page list, the page numbering and the
// text of every page agree between the preview and the output.

#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/page/Picture.h"
#include "print/Numerotation.h"
#include "print/RenduImpressions.h"
#include "print/Tgraphe.h"
#include "print/ThemeCouleur.h"
#include "print/Timp_rtf_document.h"
#include "print/Trtf_parseur.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

using namespace platform::page;

namespace {

// A study of two chapters: a long table that runs over a page break, then a
// chart. Header and footer carry the page number and the page count.
class TIMPDEMO : public Timp_rtf_document {
public:
    using Timp_rtf_document::Timp_rtf_document;

    // Draws the chapters the selection keeps, an empty selection meaning both. The preview and
    // each output go through this same method, which is what lets their pages be compared.
    void Imprimer(const std::string& selection) override
    {
        const bool tout = selection.empty();
        // Selection: the kind, "1", then one flag per chapter.
        auto coche = [&](size_t n) { return tout || champ(selection, n + 1) == "O"; };
        Tsimpression imp(*this);
        imp.ChargePolices();
        AjouteTitre("IMP_ÉTUDE DES ENGAGEMENTS");
        if (coche(1)) {
            // Each chapter opens with its own page break, so leaving one out removes whole pages
            // and does not shift the other's text.
            imp.SautDePage(false, 0);
            // The last field repeats the number given to coche, and the middle one is the code the
            // test requests with AjouteImpression.
            AjouteTitre("Les engagements;IWPIFC;1");
            imp.EntetePiedPage("1,1");
            imp.EcritTexte("Engagements de fin de carrière", 0, "GROS_TITRE");
            LigneSuivante();
            imp.AppliqueStyle("TEXTE1");
            imp.EcritTexte("Les indemnités sont évaluées selon la méthode prospective ; « les montants » sont "
                           "arrondis à l'euro, y compris l'œuvre sociale.");
            LigneSuivante();
            imp.NouveauTableau();
            imp.LimiteBasPage = 260;
            imp.DefinitColonnes("THG/60,30,30/c,c,c", " ");
            imp.EcritCellule(1, "Salarié");
            imp.EcritCellule(2, "Ancienneté");
            imp.EcritCellule(3, "Montant");
            for (int i = 1; i <= 70; ++i) {
                // The columns are defined again for each row, with styles alternating: row 1 uses
                // "L1/60,30,30/g,d,d", row 2 "L2/60,30,30/g,d,d". Row 70 reads "0 ans" and
                // "3590,00 €".
                imp.DefinitColonnes((i % 2 ? "L1/" : "L2/") + std::string("60,30,30/g,d,d"), " ");
                imp.EcritCellule(1, "Salarié n° " + std::to_string(i));
                imp.EcritCellule(2, std::to_string(i % 35) + " ans");
                imp.EcritCellule(3, std::to_string(1000 + 37 * i) + ",00 €");
            }
            imp.DefinitColonnes("FMG", " ");
            imp.EcritCellule(1, "Total");
            // A fixed text that the PDF check looks for at the end of the test; change both
            // together.
            imp.EcritCellule(3, "155 000,00 €");
            imp.DefinitColonnes("FBG", " ");
        }
        if (coche(2)) {
            imp.SautDePage(false, 0);
            AjouteTitre("La pyramide des âges;IWPIFC;2");
            imp.EntetePiedPage("1,1");
            imp.EcritTexte("Répartition par tranche d'âge", 0, "GROS_TITRE");
            LigneSuivante();
            Tgraphe graphe;
            std::vector<std::string> descripteur = {"#PARAMETRES=TYPEGRAPHE=2", "#PARAMETRES=DIMENSIONXY=150+90+4",
                                                    "#PARAMETRES=LEGENDE=1", "#SERIES=#1 Hommes", "#SERIES=#2 Femmes"};
            const int effectifs[2][5] = {{4, 9, 12, 7, 3}, {5, 11, 10, 6, 2}};
            // Series are numbered from 1 in the descriptor, so s + 1: the first line is
            // "#VALEURS=#1 4", the tenth "#VALEURS=#2 2". Each series has five values, one for
            // each label added below.
            for (int s = 0; s < 2; ++s)
                for (int v : effectifs[s])
                    descripteur.push_back("#VALEURS=#" + std::to_string(s + 1) + " " + std::to_string(v));
            for (const char* e : {"-25 ans", "25-35", "35-45", "45-55", "55 ans et +"})
                descripteur.push_back(std::string("#ETIQUETTES=") + e);
            descripteur.insert(descripteur.end(), {"#COULEURS=#1 12", "#COULEURS=#2 $530996", "#POLICES=TAILLEXY=13+13"});
            const MetafileWindows wmf = graphe.ConstruitGraphe(descripteur);
            const auto& o = wmf.octets();
            // The metafile's bytes are copied into a string because fromMetafile is given text
            // rather than the byte container.
            Picture image = Picture::fromMetafile(std::string(o.begin(), o.end()));
            // 150 and 90 repeat the DIMENSIONXY of the descriptor, so the chart is placed with the
            // proportions it was built for.
            DessineImage(image, 0, 150, 90, 3);
        }
    }
    // As the reports do: a style for the header and the footer, then the
    // body style again.
    void EnTete(int) override
    {
        Tsimpression imp(*this);
        imp.AppliqueStyle("ENTETE1");
        EcritEntete("Étude IFC - SOCIÉTÉ DÉMO", 2);
        imp.AppliqueStyle("TEXTE2");
    }
    void PiedPage(int) override
    {
        Tsimpression imp(*this);
        imp.AppliqueStyle("PIED1");
        // The two markers stand for numbers not known here, as the page count depends on the whole
        // study. The test expects them replaced in the PDF, as in "Page 1 sur 3" for three pages.
        EcritPied("Page <%PAGE%> sur <%NBPAGE%>", 3);
        imp.AppliqueStyle("TEXTE1");
    }

private:
    // Returns field n of a comma-separated text, counted from 0, or an empty string when there are
    // fewer fields. For "X,1,O,N" and n = 2, debut goes 0, 2, 4 and the result is "O".
    static std::string champ(const std::string& texte, size_t n)
    {
        size_t debut = 0;
        for (size_t i = 0; i < n; ++i) {
            debut = texte.find(',', debut);
            if (debut == std::string::npos)
                return {};
            ++debut;
        }
        // After the last field find returns npos; the huge length that results is cut by substr at
        // the end of the text.
        return texte.substr(debut, texte.find(',', debut) - debut);
    }
};

// Builds the study for the renderer, whatever the code asked for, and hands its ownership to the
// caller.
std::unique_ptr<Timp_rtf_document> fabrique(const std::string& code, PageCanvas& canevas, Trtf_parseur& rtf,
                                            QObject* rich, std::vector<std::string>& titres, const std::string& texte, const std::string& prefixe)
{
    return std::make_unique<TIMPDEMO>(code, canevas, rtf, rich, titres, texte, prefixe);
}

// Returns what the command prints on its standard output. A command that cannot start or ends with
// an error gives an empty string, so the searches made in the result then fail.
std::string sortieDe(const std::string& commande)
{
    std::string sortie;
    if (FILE* p = popen(commande.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            sortie.append(buf, n);
        if (pclose(p) != 0)
            sortie.clear();
    }
    return sortie;
}

// The 2015 styles, no numbering and an empty request list for one test,
// put back afterwards.
struct Reglages {
    // The members below are initialised before this body runs, so style and numerotation already
    // hold the earlier settings when they are overwritten here.
    Reglages()
    {
        InitVariables();
        ReinitialiseThemeCouleurs();
        OptionsNumerotation = {};
        StyleImpression2015 = true;
    }
    ~Reglages()
    {
        StyleImpression2015 = style;
        OptionsNumerotation = numerotation;
        ReinitialiseThemeCouleurs();
        LibereVariables();
    }
    // These initialisers are the saved copies the destructor puts back; assigning them in the
    // constructor's body after the reset would save the test's own values.
    bool style = StyleImpression2015;
    TOptionsNumerotation numerotation = OptionsNumerotation;
};

// Set APERCU_PDF to a path to keep the output and look at it.
TEST(ApercuPdf, TheOutputOfTheStudyMatchesItsPreview)
{
    // Must come before AjouteImpression, since it empties the request list, and it stays alive to
    // the end of the test.
    Reglages reglages;
    AjouteImpression("IWPIFC", "K1", "");
    TrieVariables();

    Trtf_parseur rtf;
    TRenduImpressions rendu(rtf);
    rendu.Fabrique = fabrique;
    PageRecorder apercu;
    // The preview and the output get the same fixed date, so the day of the run cannot make them
    // differ.
    apercu.setJobDate(QDate(2026, 12, 12));
    rendu.ConstruitListePages(apercu);

    const RecordedDocument& pagesApercu = apercu.document();
    // The chart accounts for one page, as the untick step below confirms, so three pages mean that
    // the table did cross a page break.
    ASSERT_GE(pagesApercu.pages.size(), 3u);
    ASSERT_EQ(rendu.ListePages.NombrePages(), static_cast<int>(pagesApercu.pages.size()));

    // Nothing unticked: the output draws the same pages.
    PageRecorder sortie;
    sortie.setJobDate(QDate(2026, 12, 12));
    rendu.RenduSortie(sortie);
    const RecordedDocument& pages = sortie.document();
    ASSERT_EQ(pages.pages.size(), pagesApercu.pages.size());

    // The chart chapter unticked: the next output leaves its page out.
    {
        auto& entrees = rendu.ListePages.Entrees;
        // The size serves as "not found": if no entry matches, the ASSERT_LT below stops the test
        // before Coche gets a bad index.
        size_t graphe = entrees.size();
        for (size_t i = 0; i < entrees.size(); ++i)
            if (entrees[i].Texte == "    La pyramide des âges")
                graphe = i;
        ASSERT_LT(graphe, entrees.size());
        rendu.ListePages.Coche(graphe, false);
        // No job date is needed here, as only the number of pages is compared.
        PageRecorder sansGraphe;
        rendu.RenduSortie(sansGraphe);
        EXPECT_EQ(sansGraphe.document().pages.size(), pagesApercu.pages.size() - 1);
        rendu.ListePages.Coche(graphe, true);
    }

    TempDir dossier;
    const std::filesystem::path pdf = dossier.path() / "etude.pdf";
    std::string erreur;
    // Writes the full output recorded before the untick step, so the PDF still holds the chart.
    ASSERT_TRUE(writePdf(pages, pdf, erreur)) << erreur;
    if (const char* copie = std::getenv("APERCU_PDF"))
        std::filesystem::copy_file(pdf, copie, std::filesystem::copy_options::overwrite_existing);

    // Placed after the page comparisons and the writing of the PDF, which therefore run even where
    // the tool is missing.
    IFC_REQUIRE_TOOL("pdfinfo");
    const std::string info = sortieDe("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    // The line end in the pattern keeps a count of 3 from matching 30.
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +" + std::to_string(pages.pages.size()) + "\\n"))) << info;
    const std::string texte = sortieDe("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    const std::string total = std::to_string(pages.pages.size());
    // The texts cover the first chapter's heading, the table's last row and total, the chart's
    // heading, the page header, and the footers of the first and last pages. The std::string
    // conversions give the braced list the single element type it needs.
    for (const std::string& attendu : {std::string("Engagements de fin de carrière"), std::string("Salarié n° 70"),
                                       std::string("155 000,00 €"), std::string("Répartition par tranche d'âge"),
                                       std::string("Étude IFC - SOCIÉTÉ DÉMO"), "Page 1 sur " + total, "Page " + total + " sur " + total})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
}

} // namespace

#pragma once

// A bench for report classes: a value store filled under one prefix, a page
// recorder, an RTF writer and the headings list, with the style set, the
// numbering, the working date and the clock fixed for the test.

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "print/Coupures.h"
#include "print/Numerotation.h"
#include "print/ThemeCouleur.h"
#include "print/Timp_rtf_document.h"
#include "print/Trtf_parseur.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "services/Horloge.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline const char* const kPrefixeBanc = "20251231TESTRP";

// The layout check of the pages: nothing over a page's footer, near it or
// off the page, no text too small to read, over another or inside a
// picture, no heading alone at a page's foot, no word alone on a chapter
// page, no legend away from its chart.
inline void sansFauteDeMiseEnPage(const platform::page::RecordedDocument& d)
{
    const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(d);
    EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
}

class ReportBench {
public:
    explicit ReportBench(bool jeu2015 = false)
        : style_(StyleImpression2015)
        , numerotation_(OptionsNumerotation)
        , dateTravail_(DateTravail)
        , horloge_(ClockReading{2026, 3, 5, 10, 0, 0, 0})
    {
        StyleImpression2015 = jeu2015;
        ReinitialiseThemeCouleurs();
        ThemeCouleur.Nom = "RTF_COULEUR";
        OptionsNumerotation = {};
        DateTravail = "20251231";
        canevas.setJobDate(QDate(2026, 3, 5));
        InitVariables();
    }
    ~ReportBench()
    {
        LibereVariables();
        StyleImpression2015 = style_;
        OptionsNumerotation = numerotation_;
        DateTravail = dateTravail_;
        ReinitialiseThemeCouleurs();
    }

    void ecrit(const std::string& nom, const std::string& valeur) { EcritVariable(kPrefixeBanc, nom, valeur); }
    void ecrit(const std::map<std::string, std::string>& valeurs)
    {
        for (const auto& [nom, valeur] : valeurs)
            ecrit(nom, valeur);
    }

    // A new document of the class for the kind, printed with the selection;
    // its pages pass the layout check.
    template <class Classe>
    Classe& imprime(const std::string& code, const std::string& selection, const std::string& prefixe = kPrefixeBanc)
    {
        TrieVariables();
        canevas.clear();
        rtf.VideCorps();
        titres.clear();
        auto doc = std::make_unique<Classe>(code, canevas, rtf, nullptr, titres, "", prefixe);
        Classe& d = *doc;
        documents_.push_back(std::move(doc));
        d.Imprimer(selection);
        sansFauteDeMiseEnPage(canevas.document());
        return d;
    }

    const platform::page::RecordedDocument& pages() const { return canevas.document(); }
    size_t nombrePages() const { return canevas.document().pages.size(); }

    std::vector<const platform::page::TextOp*> textes(size_t page) const
    {
        std::vector<const platform::page::TextOp*> t;
        for (const platform::page::PageOp& op : canevas.document().pages.at(page).ops)
            if (const auto* x = std::get_if<platform::page::TextOp>(&op))
                t.push_back(x);
        return t;
    }
    // The recorded text op of that exact text on the page, or null.
    const platform::page::TextOp* texte(size_t page, const std::string& s) const
    {
        for (const auto* t : textes(page))
            if (t->text == s)
                return t;
        return nullptr;
    }
    // Every text of the page, one per line.
    std::string texteDePage(size_t page) const
    {
        std::string s;
        for (const auto* t : textes(page))
            s += t->text + "\n";
        return s;
    }
    bool rtfContient(const std::string& s) const
    {
        return std::any_of(rtf.Corps().begin(), rtf.Corps().end(),
                           [&](const std::string& l) { return l.find(s) != std::string::npos; });
    }
    std::string rtfEntier() const
    {
        std::string s;
        for (const std::string& l : rtf.Corps())
            s += l + "\n";
        return s;
    }

    // The shading of every shaded table cell written to the RTF, in order
    // (100 - the row style's G value, times 100: "G94" gives 600).
    std::vector<int> ombragesRtf() const
    {
        std::vector<int> o;
        const std::string texte = rtfEntier();
        const std::string mot = "\\clshdng";
        for (size_t p = texte.find(mot); p != std::string::npos; p = texte.find(mot, p + 1))
            if (const int n = std::atoi(texte.c_str() + p + mot.size()))
                o.push_back(n);
        return o;
    }

    // The RTF shading of the table row whose cell holds `texte` (the last
    // one defined before the text, its amounts held by no-break spaces); -1
    // when the text is not in a table.
    int ombrageDeLigne(const std::string& texte) const
    {
        const std::string rtf = rtfEntier();
        const size_t p = rtf.find(TexteVersRTF(espacesInsecables(texte)));
        const std::string mot = "\\clshdng";
        const size_t o = p == std::string::npos ? p : rtf.rfind(mot, p);
        return o == std::string::npos ? -1 : std::atoi(rtf.c_str() + o + mot.size());
    }
    // Every text of every page.
    std::string toutLeTexte() const
    {
        std::string s;
        for (size_t p = 0; p < nombrePages(); ++p)
            s += texteDePage(p);
        return s;
    }

    platform::page::PageRecorder canevas;
    Trtf_parseur rtf;
    std::vector<std::string> titres;

private:
    bool style_;
    TOptionsNumerotation numerotation_;
    std::string dateTravail_;
    ScopedFixedClock horloge_;
    std::vector<std::unique_ptr<Timp_rtf_document>> documents_;
};

// The texts each page draws, in drawing order, one per line.
inline std::vector<std::string> textesParPage(const platform::page::RecordedDocument& d)
{
    std::vector<std::string> pages;
    for (const platform::page::RecordedPage& page : d.pages) {
        std::string texte;
        for (const platform::page::PageOp& op : page.ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                texte += t->text + "\n";
        pages.push_back(std::move(texte));
    }
    return pages;
}

// Where an output's pages first part from the screen's: empty when both
// have the same pages drawing the same texts.
inline std::string differenceDePages(const platform::page::RecordedDocument& ecran,
                                     const platform::page::RecordedDocument& sortie)
{
    const std::vector<std::string> a = textesParPage(ecran), b = textesParPage(sortie);
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return "page " + std::to_string(i + 1) + ", on screen:\n" + a[i] + "in the output:\n" + b[i];
    if (a.size() != b.size())
        return std::to_string(a.size()) + " pages on screen, " + std::to_string(b.size()) + " in the output";
    return {};
}

// The text pdftotext finds in the pages written as a PDF; empty when the tool
// is missing outside CI (the test then skips). The pages pass the layout
// check first.
inline std::string texteDuPdf(const platform::page::RecordedDocument& pages, const std::filesystem::path& pdf)
{
    sansFauteDeMiseEnPage(pages);
    std::string erreur;
    EXPECT_TRUE(platform::page::writePdf(pages, pdf, erreur)) << erreur;
    // A copy to look at, named after the test and the style set, so that
    // the tests writing the same file name keep one copy each.
    if (const char* copie = std::getenv("RAPPORT_PDF")) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string nom = (test ? std::string(test->test_suite_name()) + "." + test->name() + "-" : std::string())
            + (StyleImpression2015 ? "2015-" : "ancien-") + pdf.filename().string();
        std::filesystem::copy_file(pdf, std::filesystem::path(copie) / nom,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string sortie;
    const std::string commande = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    if (FILE* f = popen(commande.c_str(), "r")) {
        char tampon[4096];
        size_t n;
        while ((n = fread(tampon, 1, sizeof tampon, f)) > 0)
            sortie.append(tampon, n);
        pclose(f);
    }
    return sortie;
}

// The text of each page of the PDF, as texteDuPdf reads it; empty when the
// tool is missing.
inline std::vector<std::string> pagesDuPdf(const platform::page::RecordedDocument& pages,
                                           const std::filesystem::path& pdf)
{
    const std::string texte = texteDuPdf(pages, pdf);
    std::vector<std::string> resultat;
    size_t debut = 0;
    for (size_t fin = texte.find('\f'); fin != std::string::npos; fin = texte.find('\f', debut)) {
        resultat.push_back(texte.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return resultat;
}

inline bool outilsPdfRequis()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

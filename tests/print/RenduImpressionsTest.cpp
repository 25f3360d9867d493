#include "FauxDocuments.h"

#include "platform/page/PageCanvas.h"
#include "print/ClassesImpression.h"
#include "print/Numerotation.h"
#include "print/RenduImpressions.h"
#include "print/Trtf_parseur.h"
#include "services/DictionnaireImpression.h"
#include "services/Horloge.h"

#include <gtest/gtest.h>

using platform::page::PageRecorder;
using platform::page::TextOp;

namespace {

// A report whose chapters each end with a page break, as the per-employee
// IFC table before its divider: nothing follows the last one; the second
// chapter's break is asked twice.
class SautsDePage : public Timp_rtf_document {
public:
    using Timp_rtf_document::Timp_rtf_document;
    void Imprimer(const std::string&) override
    {
        AjouteTitre("IMP_SAUTS");
        for (int c = 1; c <= 2; ++c) {
            AjouteTitre("Chapitre " + std::to_string(c) + ";" + Code + ";" + std::to_string(c));
            Canevas.gotoXY(20, 30);
            Canevas.printLeft("Chapitre " + std::to_string(c), 20);
            Rtf.EcritTexte("Chapitre " + std::to_string(c));
            Rtf.FinParagraphe();
            for (int saut = 0; saut < c; ++saut)
                NouvellePage(0, 15, 15, 20, 10);
        }
    }
    void EnTete(int) override { }
    void PiedPage(int) override { }
};

// Fake classes for "IWPIFC" and "IWIMPTURN"; "IWPSOCIAL" is a known kind
// whose class is not built here.
std::unique_ptr<Timp_rtf_document> fabrique(const std::string& code, platform::page::PageCanvas& canevas,
                                            Trtf_parseur& rtf, QObject* rich, std::vector<std::string>& titres, const std::string& texte,
                                            const std::string& prefixe)
{
    if (code == "IWPIFC" || code == "IWIMPTURN")
        return std::make_unique<FauxDocument>(code, canevas, rtf, rich, titres, texte, prefixe);
    return nullptr;
}

std::string textesPages(const platform::page::RecordedDocument& d)
{
    std::string s;
    for (const auto& page : d.pages) {
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<TextOp>(&op))
                s += t->text;
        s += "|";
    }
    return s;
}

class Repartiteur : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitVariables();
        appelsFaux().clear();
        chapitresFaux() = {
            {"IWPIFC", {{"Entête de chapitre...", 1}, {"Généralités", 2}, {"Récapitulatif", 1}}},
            {"IWIMPTURN", {{"Turn-over", 1}, {"PANNE", 3}}},
        };
        rendu.Fabrique = fabrique;
    }
    void TearDown() override { LibereVariables(); }

    Trtf_parseur rtf;
    TRenduImpressions rendu{rtf};
    PageRecorder flux;
};

TEST_F(Repartiteur, DocumentsFollowTheRequestsAndTheirOwnSelections)
{
    AjouteImpression("IWPIFC", "K1", "O,O,O,");
    AjouteImpression("INCONNU", "K9", "");
    AjouteImpression("IWPSOCIAL", "K3", "");
    AjouteImpression("IWPIFC", "K2345678901234567890", "O,O,O,");
    TrieVariables();

    rendu.ConstruitListePages(flux);

    // The unknown kind creates nothing; the class not built keeps its rank
    // and says so in the page list; the prefix arrives cut to 14.
    ASSERT_EQ(rendu.ListeDocuments.size(), 3u);
    ASSERT_EQ(appelsFaux().size(), 2u);
    EXPECT_EQ(appelsFaux()[0].prefixe, "K1");
    EXPECT_EQ(appelsFaux()[1].prefixe, "K2345678901234");
    EXPECT_EQ(appelsFaux()[0].selection, "");
    std::vector<std::string> liste;
    for (const EntreePage& e : rendu.ListePages.Entrees)
        liste.push_back(e.Texte);
    const std::vector<std::string> attendu = {"DOCUMENT IWPIFC", "    Entête de chapitre...", "    Généralités",
                                              "    Généralités", "    Récapitulatif", TRenduImpressions::LibelleIndisponible("IWPSOCIAL"), "DOCUMENT IWPIFC",
                                              "    Entête de chapitre...", "    Généralités", "    Généralités", "    Récapitulatif"};
    EXPECT_EQ(liste, attendu);
    EXPECT_NE(liste[5].find("non disponible"), std::string::npos);
    EXPECT_EQ(rendu.ListePages.NombrePages(), 8);
    EXPECT_EQ(static_cast<int>(flux.document().pages.size()), 8);
    EXPECT_EQ(rendu.ListePages.Entrees[9].Page.Page, 7);
    EXPECT_EQ(rendu.ListePages.Entrees[9].Page.Chapitre, 2);

    // The user unticks "Généralités" of the second study only.
    rendu.ListePages.Coche(9, false);
    appelsFaux().clear();
    PageRecorder sortie;
    rendu.RenduSortie(sortie);

    ASSERT_EQ(appelsFaux().size(), 2u);
    EXPECT_EQ(appelsFaux()[0].selection, "IWPIFC,1,O,O,O,N,");
    EXPECT_EQ(appelsFaux()[1].selection, "IWPIFC,1,O,N,O,N,");
    EXPECT_EQ(textesPages(sortie.document()),
              "IWPIFC K1 : Entête de chapitre...|IWPIFC K1 : Généralités|IWPIFC K1 : Généralités|IWPIFC K1 : Récapitulatif|"
              "IWPIFC K2345678901234 : Entête de chapitre...|IWPIFC K2345678901234 : Récapitulatif|");
    // Used selections go; the preview's own list and pages stay.
    EXPECT_TRUE(rendu.ListeSelections.empty());
    EXPECT_EQ(rendu.ListePages.NombrePages(), 8);
}

TEST_F(Repartiteur, AFailingReportGetsAnErrorPageAndTheOthersStillPrint)
{
    AjouteImpression("IWIMPTURN", "K1", "");
    AjouteImpression("IWPIFC", "K2", "");
    TrieVariables();

    rendu.ConstruitListePages(flux);

    ASSERT_EQ(rendu.ListeDocuments.size(), 2u);
    EXPECT_EQ(rendu.ListeDocuments[0].Erreur, "valeur illisible");
    EXPECT_TRUE(rendu.ListeDocuments[1].Erreur.empty());
    // One page entry per page of the snapshot, in order: the heading the
    // failing report wrote for a page it never finished is kept with it.
    const auto& pages = flux.document().pages;
    EXPECT_EQ(rendu.ListePages.NombrePages(), static_cast<int>(pages.size()));
    const std::string textes = textesPages(flux.document());
    EXPECT_NE(textes.find("n'a pas pu être imprimé"), std::string::npos);
    EXPECT_NE(textes.find("IWPIFC K2 : Récapitulatif"), std::string::npos);
    const int erreur = rendu.ListePages.IndexDePage(3);
    ASSERT_GE(erreur, 0);
    EXPECT_EQ(rendu.ListePages.Entrees[static_cast<size_t>(erreur)].Page.Chapitre, 0);
    platform::page::RecordedDocument troisieme;
    troisieme.pages = {pages[2]};
    EXPECT_NE(textesPages(troisieme).find("n'a pas pu"), std::string::npos);

    // The failed report keeps its default selection at the output; the
    // other one gets its rebuilt flags.
    appelsFaux().clear();
    PageRecorder sortie;
    rendu.RenduSortie(sortie);
    ASSERT_EQ(appelsFaux().size(), 2u);
    EXPECT_EQ(appelsFaux()[0].selection, "");
    EXPECT_EQ(appelsFaux()[1].selection, "IWPIFC,1,O,O,O,N,");
}

// A page break that nothing follows leaves no blank page, in the pages or
// in the Word document; two breaks in a row make one.
TEST_F(Repartiteur, NoBlankPageIsLeftByABreakThatNothingFollows)
{
    rendu.Fabrique = [](const std::string& code, platform::page::PageCanvas& canevas, Trtf_parseur& rtf, QObject* rich,
                        std::vector<std::string>& titres, const std::string& texte,
                        const std::string& prefixe) -> std::unique_ptr<Timp_rtf_document> {
        return std::make_unique<SautsDePage>(code, canevas, rtf, rich, titres, texte, prefixe);
    };
    AjouteImpression("IWPIFC", "K1", "");
    TrieVariables();
    rendu.ConstruitListePages(flux);
    EXPECT_EQ(textesPages(flux.document()), "Chapitre 1|Chapitre 2|");
    const std::string document = rtf.Document();
    const size_t dernier = document.rfind("Chapitre 2");
    ASSERT_NE(dernier, std::string::npos);
    EXPECT_EQ(document.find("\\sectd", dernier), std::string::npos) << document.substr(dernier);
    size_t sections = 0;
    for (size_t p = document.find("\\sectd"); p != std::string::npos; p = document.find("\\sectd", p + 1))
        ++sections;
    EXPECT_LE(sections, 2u);
}

TEST_F(Repartiteur, EveryRenderingRestartsThePageCounter)
{
    AjouteImpression("IWPIFC", "K1", "");
    TrieVariables();
    OptionsNumerotation.CompteurPage = "41";
    rendu.ConstruitListePages(flux);
    OptionsNumerotation.CompteurPage = "57";
    PageRecorder sortie;
    rendu.RenduSortie(sortie);
    ASSERT_EQ(appelsFaux().size(), 2u);
    EXPECT_EQ(appelsFaux()[0].compteurPage, "0");
    EXPECT_EQ(appelsFaux()[1].compteurPage, "0");
}

TEST_F(Repartiteur, RegisteredClassesAreCreatedByKind)
{
    ASSERT_TRUE(EnregistreClasseImpression<FauxDocument>("TIMP831"));
    chapitresFaux()["IW831"] = {{"Article 83", 2}};
    rendu.Fabrique = nullptr;
    AjouteImpression("iw831", "P", "");
    AjouteImpression("IW832", "P", "");
    TrieVariables();

    rendu.ConstruitListePages(flux);

    ASSERT_EQ(rendu.ListeDocuments.size(), 2u);
    EXPECT_NE(rendu.ListeDocuments[0].Document, nullptr);
    EXPECT_EQ(rendu.ListeDocuments[1].Document, nullptr);
    EXPECT_EQ(rendu.ListePages.NombrePages(), 2);
    EXPECT_FALSE(rendu.ListePages.Entrees.back().Disponible);
}

} // namespace

// The date a header or footer prints is the program's clock's ("--date"),
// for the preview and for each output.
TEST_F(Repartiteur, TheJobDateIsTheProgramsClock)
{
    AjouteImpression("IWPIFC", "K1", "");
    TrieVariables();
    ScopedFixedClock horloge({2025, 12, 31, 23, 59, 58, 0});
    rendu.ConstruitListePages(flux);
    EXPECT_EQ(flux.jobDateText(), "31/12/25");
    horloge.fixed().set({2024, 2, 29, 8, 0, 0, 0});
    PageRecorder sortie;
    rendu.RenduSortie(sortie);
    EXPECT_EQ(sortie.jobDateText(), "29/02/24");
}

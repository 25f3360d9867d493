#include "print/ReportFrame.h"

#include "print/Tsimpression.h"
#include "services/DictionnaireImpression.h"
#include "reports/ReportBench.h"
#include "reports/audit/TIMPMORT.h"
#include "reports/audit/TIMPTURN.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::page;

namespace {

const std::string kDates = "Situation arrêtée au : 31-12-2025   -   Dossier imprimé le : 05-03-2026";

// A chapter page of a few words: the layout check takes a body of one or
// two words for words carried alone onto a page.
void ecritTurnOver(ReportBench& b)
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"TUOVLG2", "Les pourcentages de départ par tranche d'âge."}, {"TUOVNB1", "5"}, {"TUOVCOL1003", "Cadres"}});
}

TEST(ReportFrame, FooterByNumberingType)
{
    struct Case {
        const char* name;
        int type;
        std::string droite1; // right of the first line
        std::string droite2; // right of the second line; empty: none
    };
    const Case cases[] = {
        {"numbering off", 0, "SOCIETE DEMO", ""},
        {"folder name only", 1, "DOSSIER DUPONT", ""},
        {"folder, chapter and page", 7, "DOSSIER DUPONT", "Pourcentages de turn-over - 1"},
        {"page alone", 4, std::string("Page 2/") + kPageCountMark, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritTurnOver(b);
        OptionsNumerotation.TypeNumerotation = c.type;
        OptionsNumerotation.NomDossier = "DOSSIER DUPONT";
        b.imprime<TIMPTURN>("IWIMPTURN", "");
        ASSERT_EQ(b.nombrePages(), 2u);

        // The divider page has no footer.
        EXPECT_EQ(b.texte(0, ReportFrame::Disclaimer), nullptr);
        EXPECT_EQ(b.texte(0, kDates), nullptr);

        const TextOp* avertissement = b.texte(1, ReportFrame::Disclaimer);
        const TextOp* dates = b.texte(1, kDates);
        ASSERT_NE(avertissement, nullptr) << b.texteDePage(1);
        ASSERT_NE(dates, nullptr) << b.texteDePage(1);
        EXPECT_NEAR(dates->yMm, avertissement->yMm + 5, 0.01);
        const TextOp* droite = b.texte(1, c.droite1);
        ASSERT_NE(droite, nullptr) << b.texteDePage(1);
        EXPECT_EQ(droite->align, Align::Right);
        EXPECT_NEAR(droite->yMm, avertissement->yMm, 0.01);
        if (!c.droite2.empty()) {
            const TextOp* page = b.texte(1, c.droite2);
            ASSERT_NE(page, nullptr) << b.texteDePage(1);
            EXPECT_NEAR(page->yMm, dates->yMm, 0.01);
        }
        EXPECT_TRUE(b.rtfContient("Situation arr"));
    }
}

TEST(ReportFrame, DatesLineOfTheFirstOfJanuaryIsTheYearAlone)
{
    ReportBench b;
    DateTravail = "20240101";
    EXPECT_EQ(ReportFrame::datesLine(), "Situation arrêtée au : 2024   -   Dossier imprimé le : 05-03-2026");
}

TEST(ReportFrame, SelectionItems)
{
    struct Case {
        const char* name;
        std::string selection;
        std::vector<int> selectionnes; // items that select, 1 to 64
    };
    std::string soixanteDix;
    for (int i = 1; i <= 70; ++i)
        soixanteDix += i == 1 ? "O" : (i == 64 || i == 65 ? ",O" : ",N");
    const Case cases[] = {
        {"plain", "O,N,O,O", {1, 3, 4}},
        {"blanks removed", " O , O,O ,  O", {1, 2, 3, 4}},
        {"lower case", "o,o,O,o", {3}},
        {"final comma adds nothing", "N,N,O,", {3}},
        {"items past 64 ignored", soixanteDix, {1, 64}},
        {"blanks only", "   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> items = ReportFrame::selectionItems(c.selection);
        ASSERT_EQ(items.size(), 64u);
        std::vector<int> selectionnes;
        for (int i = 1; i <= 65; ++i)
            if (ReportFrame::selected(items, i))
                selectionnes.push_back(i);
        EXPECT_EQ(selectionnes, c.selectionnes);
    }
}

// The same report printed twice (preview, then an output) draws the same.
TEST(ReportFrame, PrintingAgainGivesTheSamePages)
{
    ReportBench b;
    ecritTurnOver(b);
    TIMPTURN& d = b.imprime<TIMPTURN>("IWIMPTURN", "");
    const std::vector<std::string> titres = b.titres;
    const std::string page = b.texteDePage(1);
    b.canevas.clear();
    b.titres.clear();
    b.rtf.VideCorps();
    d.Imprimer("");
    EXPECT_EQ(b.titres, titres);
    EXPECT_EQ(b.texteDePage(1), page);
}

// One PDF of each report, read back as a person sees it.
TEST(ReportFrame, PdfOfTheTurnoverAndMortalityReports)
{
    TempDir dossier;
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"TUOVLG2", "Les pourcentages de départ par tranche d'âge."}, {"TUOVNB1", "5"}, {"TUOVCOL1001", "Tranche d'âges"}, {"TUOVCOL2002", "< 20 ans"}, {"TUOVCOL1003", "Cadres"}, {"TUOVCOL2003", "4,25"}, {"MORTSEXE", "Masculine"}, {"MORTLG1", "Table réglementaire."}, {"MORTNB1", "2"}, {"MORTCOL1001", "60"}, {"MORTCOL2001", "87 146"}});
        for (const bool mortalite : {false, true}) {
            SCOPED_TRACE(mortalite);
            if (mortalite)
                b.imprime<TIMPMORT>("IWIMPMORT", "");
            else
                b.imprime<TIMPTURN>("IWIMPTURN", "");
            const std::string texte
                = texteDuPdf(b.pages(), dossier.path() / (mortalite ? "IWIMPMORT.pdf" : "IWIMPTURN.pdf"));
            if (texte.empty() && !outilsPdfRequis())
                GTEST_SKIP() << "pdftotext absent";
            for (const std::string& attendu : {std::string(mortalite ? "87 146" : "4,25"),
                                               std::string(mortalite ? "Table réglementaire." : "Tranche d'âges"), std::string("valeur d'expertise"),
                                               std::string("Situation arrêtée au : 31-12-2025")})
                EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                                  << texte;
        }
    }
}

// A report whose chapter leaves a two-column block open.
class RapportColonnes : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

protected:
    Settings settings() override
    {
        Settings s;
        s.title = "Colonnes";
        s.chapters.emplace_back(4, 0, [this] {
            Tsimpression impression(*this);
            openChapter(impression, "Colonnes; ;ORANGE", "Colonnes");
            DebutColonnes(80, 10);
            impression.AppliqueStyle("TEXTE2");
            impression.EcritTexte("Dans la colonne");
        });
        return s;
    }
};

TEST(ReportFrame, TheRunEndsABlockItsChapterLeftOpen)
{
    ReportBench b;
    RapportColonnes& d = b.imprime<RapportColonnes>("IWIMPTURN", "O,O,N,O");
    ASSERT_NE(b.texte(0, "Dans la colonne"), nullptr);
    EXPECT_FALSE(d.blocColonnes());
    EXPECT_EQ(d.cadreGauche(), 20.0f);
    EXPECT_EQ(d.cadreDroite(), 200.0f);
}

} // namespace

namespace {

// The selection memory belongs to the print: the first rendering of a
// document keeps its items, the next renderings of that print read them, and
// a new print (its value store started afresh) keeps none.
TEST(ReportFrame, TheSelectionMemoryLastsOnePrint)
{
    InitVariables();
    std::vector<std::string> items(ReportFrame::NombreItems);
    items[2] = "O"; // its divider printed
    items[3] = "O";
    items[4] = "N";
    items[5] = "O";
    ReportFrame::appliqueMemoire("P1", items);
    EXPECT_EQ(ReportFrame::Memoire("P1")[0], "OK");
    EXPECT_EQ(ReportFrame::Memoire("P1")[2], "N");
    EXPECT_EQ(ReportFrame::Memoire("P2")[0], "");
    // A later rendering: the remembered "N" stays, the "O" items take the
    // flags given in order.
    std::vector<std::string> suivante(ReportFrame::NombreItems);
    suivante[2] = "O";
    suivante[3] = "N";
    suivante[4] = "O";
    const std::vector<std::string> lus = ReportFrame::appliqueMemoire("P1", suivante);
    EXPECT_EQ(lus[3], "N");
    EXPECT_EQ(lus[4], "N");
    EXPECT_EQ(lus[5], "O");
    InitVariables();
    EXPECT_EQ(ReportFrame::Memoire("P1")[0], "");
    ReportFrame::appliqueMemoire("P1", items);
    ReportFrame::VideMemoire();
    EXPECT_EQ(ReportFrame::Memoire("P1")[0], "");
    LibereVariables();
}

// A later rendering's flags (one per page group, from item 3) go to the
// groups the first rendering printed, in order: the divider's first when it
// printed, else the first chapter's; what did not print stays off.
TEST(ReportFrame, RebuiltFlagsFollowThePageGroupsPrinted)
{
    struct Cas {
        const char* premiere; // items 3 to 7 of the first rendering
        const char* reconstruite; // the rebuilt items 3 to 7
        const char* lue; // the items 3 to 7 the rendering reads
    };
    for (const Cas& c : {Cas{"OOOOO", "ONOON", "ONOON"}, Cas{"ONOOO", "NOON ", "NNOON"}, Cas{"NNOOO", "ONO  ", "NNONO"},
                         Cas{"NOOOO", "NOON ", "NNOON"}, Cas{"NNNOO", "ON   ", "NNNON"}}) {
        SCOPED_TRACE(std::string(c.premiere) + " " + c.reconstruite);
        InitVariables();
        const auto items = [](const char* flags) {
            std::vector<std::string> v(ReportFrame::NombreItems);
            for (size_t k = 0; flags[k]; ++k)
                v[k + 2] = flags[k] == ' ' ? std::string() : std::string(1, flags[k]);
            return v;
        };
        ReportFrame::appliqueMemoire("P1", items(c.premiere));
        const std::vector<std::string> lus = ReportFrame::appliqueMemoire("P1", items(c.reconstruite));
        std::string texte;
        for (size_t k = 2; k < 7; ++k)
            texte += lus[k].empty() ? " " : lus[k];
        EXPECT_EQ(texte, c.lue);
        LibereVariables();
    }
}

} // namespace

#include "reports/studies/TIMPFIN.h"

#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"
#include "platform/windows/MessageBox.h"
#include "print/Tgraphe.h"
#include "reports/studies/BancEtudes.h"
#include "reports/studies/Tlegende.h"
#include "services/RowNumber.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kCode = "IWPIMPFIN";
const std::string kToutO = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O";

// Counts the messages shown while it lives.
struct Messages {
    Messages()
    {
        setMessageBoxResponder([this](const std::string&, const std::string& m, uint16_t) {
            vus.push_back(m);
            return 1;
        });
    }
    ~Messages() { setMessageBoxResponder({}); }
    std::vector<std::string> vus;
};

// A chart file: any placeable metafile does.
std::string ecritGraphe(const TempDir& dossier, const std::string& nom)
{
    Tlegende l;
    l.Create(100, 200, 15, "Arial Narrow", 10);
    l.AjouteElement(0x0000FF, nom);
    const std::filesystem::path chemin = dossier.path() / (nom + ".wmf");
    EXPECT_TRUE(l.DonneMetafile().sauve(chemin));
    return chemin.string();
}

// Every value of the report: a balance sheets, c income statements, each
// chapter with a few rows of distinct texts, charts in `dossier`.
void ecritFinances(ReportBench& b, const TempDir& dossier, int a, int c)
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"FBIGRNBANNE", std::to_string(a) + ".00"}, {"CRSNBANNE", std::to_string(c)}});
    for (int y = 1; y <= 3; ++y) {
        const std::string p = std::to_string(y);
        const std::string annee = std::to_string(2026 - y);
        b.ecrit({{p + "FBIANNEE", annee}, {p + "FBILG1", "Le bilan " + annee + " de la société."}, {p + "FBINB", "3"}, {p + "FBINB2", "2"}, {p + "CRSLG1", "Compte de résultat " + annee}, {p + "CRSLG2", " (en €)"}, {p + "CRSLG3", "Le résultat " + annee + "."}, {p + "CRSNB", "3"}, {p + "CRSNB2", "3"}, {p + "FBIGRNOM", ecritGraphe(dossier, "BIL" + annee)}, {p + "CRSGRNOM", ecritGraphe(dossier, "RES" + annee)}});
        for (int r = 1; r <= 4; ++r)
            for (int k = 1; k <= 4; ++k) {
                b.ecrit(p + "FBICOL" + std::to_string(k) + std::to_string(r), "B" + p + "-" + std::to_string(k) + "-" + std::to_string(r));
                b.ecrit(p + "CRSCOL" + std::to_string(k) + std::to_string(r), "R" + p + "-" + std::to_string(k) + "-" + std::to_string(r));
            }
        for (int k = 1; k <= 3; ++k) {
            b.ecrit(p + "FBIGRCLIB" + std::to_string(k), "Poste " + std::to_string(k));
            b.ecrit(p + "FBIGRCOL" + std::to_string(k), "$0000FF");
            b.ecrit(p + "CRSLIBE" + std::to_string(k), k == 2 ? "" : "Charge " + std::to_string(k));
            b.ecrit(p + "CRSCOUL" + std::to_string(k), "$00FF00");
        }
    }
    for (const std::string p : {"SIG", "SIG1"}) {
        b.ecrit({{p + "LG1", p + " premier paragraphe."}, {p + "LG2", p + " second."}, {p + "LG3", p + " troisième."}, {p + "COL02", "2025"}, {p + "COL03", "2024"}, {p + "COL04", "2023"}, {p + "NB", "5"}});
        for (int r = 1; r <= 5; ++r)
            for (int k = 1; k <= 4; ++k)
                b.ecrit(p + "COL" + std::to_string(k) + std::to_string(r),
                        p + "-" + std::to_string(k) + "-" + std::to_string(r));
    }
    for (const std::string p : {"AFL", "PFL"}) {
        b.ecrit({{p + "LG1", p + " introduction."}, {p + "LG2", p + " suite."}, {p + "COL21", "2025"}, {p + "COL31", "2024"}, {p + "COL41", "2023"}, {p + "NB", "4"}});
        for (int r = 1; r <= 6; ++r)
            for (int k = 1; k <= 4; ++k)
                b.ecrit(p + "COL" + std::to_string(k) + std::to_string(r),
                        p + "-" + std::to_string(k) + "-" + std::to_string(r));
    }
    for (const std::string p : {"ALQ", "PLD"}) {
        b.ecrit({{p + "LG2", p + " avant."}, {p + "LG3", p + " après."}, {p + "NB", "4"}});
        for (int r = 1; r <= 6; ++r)
            for (int k = 1; k <= 4; ++k)
                b.ecrit(p + "COL" + std::to_string(k) + rowNumber(r),
                        p + "-" + std::to_string(k) + "-" + std::to_string(r));
    }
    for (const std::string p : {"HFT", "HLQ"}) {
        b.ecrit({{p + "LIG1", p + " graphiques"}, {p + "NB2", "2"}, {p + "LIBE1", "Emplois"}, {p + "COUL1", "$FF0000"}, {p + "LIBE2", "Ressources"}, {p + "COUL2", "$00FF00"}});
        for (int k = 1; k <= 3; ++k) {
            b.ecrit(p + "TIR" + std::to_string(k), p + " graphe " + std::to_string(k));
            b.ecrit(p + "GPH" + std::to_string(k), ecritGraphe(dossier, p + std::to_string(k)));
        }
    }
    b.ecrit({{"CFCLG1", "(en €)"}, {"CFCLG2", "Les chiffres clés."}, {"CFCNB0", "2"}});
    for (int t = 1; t <= 2; ++t) {
        const std::string g = "CFCCOL" + std::to_string(t);
        b.ecrit({{"CFCNB" + std::to_string(t), "3"}, {g + "2", "2025"}, {g + "3", "2024"}, {g + "4", "2023"}, {"CFCLG5" + std::to_string(t), "Commentaire " + std::to_string(t)}});
        for (int r = 1; r <= 5; ++r)
            for (int k = 1; k <= 4; ++k)
                b.ecrit(g + std::to_string(k) + rowNumber(r),
                        "CFC" + std::to_string(t) + "-" + std::to_string(k) + "-" + std::to_string(r));
    }
    for (const std::string p : {"RLT", "RFT", "RET"}) {
        b.ecrit({{p + "LG1", "(ratios)"}, {p + "NB0", "1"}, {p + "NB1", "3"}, {p + "COL12", "2025"}, {p + "TTR002", "OK"}});
        for (int r = 1; r <= 5; ++r)
            for (int k = 1; k <= 4; ++k)
                b.ecrit(p + "COL1" + std::to_string(k) + rowNumber(r),
                        p + "-" + std::to_string(k) + "-" + std::to_string(r));
    }
}

bool present(const std::string& texte, const std::string& cellule)
{
    return ("\n" + texte).find("\n" + cellule + "\n") != std::string::npos;
}

// The chapter entries of the outline after the report heading: "label;number",
// once for the pages of a chapter.
std::vector<std::string> chapitres(const std::vector<std::string>& titres)
{
    std::vector<std::string> v;
    for (const std::string& t : titres) {
        if (t.rfind("IMP_", 0) == 0)
            continue;
        const size_t code = t.find(";" + kCode + ";");
        const std::string entree = t.substr(0, code) + ";" + t.substr(code + kCode.size() + 2);
        if (v.empty() || v.back() != entree)
            v.push_back(entree);
    }
    return v;
}

const std::vector<std::string> kDouze = {
    "Soldes intermédiaires de gestion",
    "Soldes intermédiaires de gestion (aux coûts des facteurs)",
    "Bilan fonctionnel (Actif)",
    "Bilan fonctionnel (Passif)",
    "HFT graphiques",
    "Bilan liquidité (Actif)",
    "Bilan liquidité (passif)",
    "HLQ graphiques",
    "Chiffres clés (en €)",
    "Ratios de liquidité (ratios)",
    "Ratios fonctionnels (ratios)",
    "Ratios d'exploitation (ratios)",
};

class TIMPFINTest : public ::testing::Test {
protected:
    void SetUp() override { ReportFrame::VideMemoire(); }
    void TearDown() override { ReportFrame::VideMemoire(); }
    TempDir dossier;
};

// Which chapters print and the number each takes: fixed item positions, year
// chapters numbered 3 + y and 6 + y even when left out, later ones as printed.
TEST_F(TIMPFINTest, ChaptersAndTheirNumbers)
{
    auto suite = [](int depuis) {
        std::vector<std::string> v;
        for (size_t i = 0; i < kDouze.size(); ++i)
            v.push_back(kDouze[i] + ";" + std::to_string(depuis + static_cast<int>(i)));
        return v;
    };
    auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> annees = {"bilan 2025;4",
                                             "bilan 2024;5",
                                             "bilan 2023;6",
                                             "Compte de résultat 2025;7",
                                             "Compte de résultat 2024;8",
                                             "Compte de résultat 2023;9"};
    std::vector<std::string> sansGraphe = suite(10);
    sansGraphe.erase(sansGraphe.begin() + 4);
    for (size_t i = 4; i < sansGraphe.size(); ++i)
        sansGraphe[i] = kDouze[i + 1] + ";" + std::to_string(10 + static_cast<int>(i));
    struct Case {
        int a, c;
        std::string selection;
        std::vector<std::string> attendu;
    };
    const Case cases[] = {
        {3, 3, kToutO, plus(plus({"Entête de chapitre...;1"}, annees), suite(10))},
        // The selection the study stores with two balance sheets: item 6 is
        // the missing year's and never prints.
        {2, 3, kToutO,
         plus({"Entête de chapitre...;1", "bilan 2025;4", "bilan 2024;5", "Compte de résultat 2025;7",
               "Compte de résultat 2024;8", "Compte de résultat 2023;9"},
              suite(10))},
        {2, 3, "O,O,O,N,O,O,N,O,N,O,N,N,N,N,N,N,N,N,N,N,O", {"Entête de chapitre...;1", "bilan 2024;5", "Compte de résultat 2024;8", "Soldes intermédiaires de gestion;10", "Ratios d'exploitation (ratios);11"}},
        {3, 3, "N,N,N,N,N,N,N,N,N,N,N,O", {"Bilan fonctionnel (Actif);10"}},
        {0, 0, "O,O,N,O,O,O,O,O,O,N,N,N,N,N,N,N,N,N,N,N,O", {"Ratios d'exploitation (ratios);10"}},
        {3, 3, "O,O,O,N,N,N,N,N,N,O,O,O,O,N,O,O,O,O,O,O,O,O", plus({"Entête de chapitre...;1"}, sansGraphe)},
        {3, 3, "", plus(plus({"Entête de chapitre...;1"}, annees), suite(10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection + " a=" + std::to_string(c.a) + " c=" + std::to_string(c.c));
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritFinances(b, dossier, c.a, c.c);
        b.ecrit("IWCODE", kToutO);
        Messages m;
        b.imprime<TIMPFIN>(kCode, c.selection);
        ASSERT_FALSE(b.titres.empty());
        EXPECT_EQ(b.titres.front(), "IMP_Les finances");
        EXPECT_EQ(chapitres(b.titres), c.attendu);
        EXPECT_TRUE(m.vus.empty());
        sansFauteDeMiseEnPage(b.pages());
    }
}

// The management balances: body rows 1 to NB - 2, the result on row NB - 1
// under its own label.
TEST_F(TIMPFINTest, ManagementBalancesRows)
{
    struct Case {
        const char* nb;
        std::vector<int> corps;
        int resultat;
    };
    const Case cases[] = {{"5", {1, 2, 3}, 4}, {"2", {}, 1}, {"", {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nb);
        ReportFrame::VideMemoire();
        ReportBench b;
        ecritFinances(b, dossier, 3, 3);
        b.ecrit("SIGNB", c.nb);
        b.imprime<TIMPFIN>(kCode, "O,O,N,N,N,N,N,N,N,O");
        const std::string texte = b.toutLeTexte();
        EXPECT_TRUE(present(texte, "Résultat de l'exercice")) << texte;
        for (int r = 1; r <= 5; ++r) {
            const bool corps = std::find(c.corps.begin(), c.corps.end(), r) != c.corps.end();
            EXPECT_EQ(present(texte, "SIG-1-" + std::to_string(r)), corps) << r;
            EXPECT_EQ(present(texte, "SIG-2-" + std::to_string(r)), corps || r == c.resultat) << r;
        }
        for (size_t i = 0; i < c.corps.size(); ++i)
            EXPECT_EQ(b.ombrageDeLigne("SIG-4-" + std::to_string(c.corps[i])), i % 2 ? 600 : 1000);
        EXPECT_EQ(chapitres(b.titres), std::vector<std::string>{"Soldes intermédiaires de gestion;10"});
    }
}

// Functional balance sheet: rows 2 to NB shaded from G90, "Total actif" with
// the amounts of row NB + 1; a stored row title reaches the style only by its
// font letters.
TEST_F(TIMPFINTest, FunctionalAssetsRowsAndTitles)
{
    ReportBench b;
    ecritFinances(b, dossier, 3, 3);
    b.ecrit({{"AFLTITRE3", "G)(,/\\9"}, {"AFLTITRE4", "G"}});
    b.imprime<TIMPFIN>(kCode, "O,O,N,N,N,N,N,N,N,N,N,O");
    const std::string texte = b.toutLeTexte();
    for (int r = 2; r <= 4; ++r)
        for (int k = 1; k <= 4; ++k)
            EXPECT_TRUE(present(texte, "AFL-" + std::to_string(k) + "-" + std::to_string(r))) << r << k;
    EXPECT_FALSE(present(texte, "AFL-1-1"));
    EXPECT_FALSE(present(texte, "AFL-1-5"));
    EXPECT_TRUE(present(texte, "Total actif"));
    for (int k = 2; k <= 4; ++k)
        EXPECT_TRUE(present(texte, "AFL-" + std::to_string(k) + "-5"));
    EXPECT_EQ(b.ombrageDeLigne("AFL-4-2"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("AFL-4-3"), 600);
    EXPECT_EQ(b.ombrageDeLigne("AFL-4-4"), 1000);
    // Rows 3 and 4 in bold, row 2 not.
    for (const auto& [cellule, gras] : {std::pair{"AFL-1-2", false}, {"AFL-1-3", true}, {"AFL-1-4", true}}) {
        const auto* t = b.texte(0, cellule);
        for (size_t p = 0; !t && p < b.nombrePages(); ++p)
            t = b.texte(p, cellule);
        ASSERT_NE(t, nullptr) << cellule;
        EXPECT_EQ(t->font->bold, gras) << cellule;
    }
}

// Liquidity balance sheet: a heading row takes the centred columns and keeps
// them for the closing rows when it is the last; shading from G94.
TEST_F(TIMPFINTest, LiquidityHeadingRows)
{
    ReportBench b;
    ecritFinances(b, dossier, 3, 3);
    b.ecrit({{"ALQTTR004", "OK"}, {"ALQGRAS003", "G"}});
    b.imprime<TIMPFIN>(kCode, "O,O,N,N,N,N,N,N,N,N,N,N,N,N,O");
    auto cellule = [&](const std::string& s) {
        for (size_t p = 0; p < b.nombrePages(); ++p)
            if (const auto* t = b.texte(p, s))
                return t;
        ADD_FAILURE() << s;
        static const platform::page::TextOp vide;
        return &vide;
    };
    EXPECT_EQ(b.ombrageDeLigne("ALQ-4-2"), 600);
    EXPECT_EQ(b.ombrageDeLigne("ALQ-4-3"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("ALQ-4-4"), 600);
    // The label of the heading row is centred: further right than the others.
    EXPECT_GT(cellule("ALQ-1-4")->xMm, cellule("ALQ-1-2")->xMm + 5);
    EXPECT_TRUE(cellule("ALQ-1-3")->font->bold);
    EXPECT_TRUE(cellule("ALQ-1-4")->font->bold);
    EXPECT_FALSE(cellule("ALQ-1-2")->font->bold);
    // The totals row keeps the heading row's centred label.
    EXPECT_GT(cellule("ALQ-1-5")->xMm, cellule("ALQ-1-2")->xMm + 5);
    EXPECT_TRUE(present(b.toutLeTexte(), "ALQ après."));
}

// Key figures: rows 002 to CFCNB + t shaded from G94, the closing row is the
// next one; the comments follow their group. Ratios close on an empty row.
TEST_F(TIMPFINTest, KeyFiguresAndRatioGroups)
{
    ReportBench b;
    ecritFinances(b, dossier, 3, 3);
    b.ecrit({{"CFCNB0", "3"}, {"CFCNB1", "4"}, {"CFCNB2", "1"}, {"CFCNB3", "abc"}});
    b.imprime<TIMPFIN>(kCode, "O,O,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,O,O");
    const std::string texte = b.toutLeTexte();
    EXPECT_EQ(b.ombrageDeLigne("CFC1-4-2"), 600);
    EXPECT_EQ(b.ombrageDeLigne("CFC1-4-3"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("CFC1-4-4"), 600);
    EXPECT_TRUE(present(texte, "CFC1-1-5")); // closing row 005
    EXPECT_FALSE(present(texte, "CFC1-1-1"));
    // Group 2 has no body row: its closing row is row 002.
    EXPECT_TRUE(present(texte, "CFC2-1-2"));
    EXPECT_FALSE(present(texte, "CFC2-1-3"));
    EXPECT_TRUE(present(texte, "Commentaire 1"));
    EXPECT_TRUE(present(texte, "Commentaire 2"));
    // Ratios: rows 002 and 003, the heading row bold in its first cell only.
    EXPECT_TRUE(present(texte, "RLT-1-2"));
    EXPECT_TRUE(present(texte, "RLT-4-3"));
    EXPECT_FALSE(present(texte, "RLT-1-4"));
    EXPECT_FALSE(present(texte, "RLT-1-1"));
    EXPECT_EQ(chapitres(b.titres), (std::vector<std::string>{"Chiffres clés (en €);10", "Ratios de liquidité (ratios);11"}));
}

// A chart file that cannot be read: the chart is left out, the legend still
// placed, one message naming the file for every rendering of the document.
TEST_F(TIMPFINTest, MissingChartIsReportedOnce)
{
    ReportBench b;
    ecritFinances(b, dossier, 1, 0);
    const std::string manque = (dossier.path() / "absent.wmf").string();
    b.ecrit({{"1FBIGRNOM", manque}, {"HFTGPH2", ""}});
    TrieVariables();
    Messages m;
    TIMPFIN doc(kCode, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    auto images = [&] {
        int n = 0;
        for (const auto& page : b.pages().pages)
            for (const auto& op : page.ops)
                n += aUnPied(page) && std::holds_alternative<platform::page::PictureOp>(op);
        return n;
    };
    // The preview, then an output with the selection the preview rebuilds:
    // the kind, "1", a flag for each of the two chapters printed, one more.
    for (const char* selection : {"O,O,N,O,N,N,N,N,N,N,N,N,N,O", "IWPIMPFIN,1,O,O,N,"}) {
        b.canevas.clear();
        b.titres.clear();
        doc.Imprimer(selection);
        // The balance sheet's legend, then charts 1 and 3 and the legend.
        EXPECT_EQ(images(), 4);
        sansFauteDeMiseEnPage(b.pages());
    }
    EXPECT_EQ(m.vus, std::vector<std::string>{"Finance : Graphique " + manque + " introuvable"});
}

// A balance sheet whose chart file is missing, its table of every length
// from a few rows to a page: the legend is placed alone, right under the
// table when it fits there, not carried onto the next page as with its
// chart, and the layout check does not take it for a legend away from its
// chart.
TEST_F(TIMPFINTest, ALegendWithoutItsChartIsNotCarried)
{
    for (const bool jeu2015 : {false, true}) {
        int sansGraphe = 0; // the cases where a chart and its legend would not have fitted
        for (int n = 3; n <= 45; n += 2) {
            SCOPED_TRACE(std::string(jeu2015 ? "2015, " : "older, ") + std::to_string(n) + " rows");
            ReportFrame::VideMemoire();
            ReportBench b(jeu2015);
            ecritFinances(b, dossier, 1, 0);
            b.ecrit({{"1FBIGRNOM", (dossier.path() / "absent.wmf").string()}, {"1FBINB", std::to_string(n)}});
            for (int r = 5; r <= n + 1; ++r)
                for (int k = 1; k <= 4; ++k)
                    b.ecrit("1FBICOL" + std::to_string(k) + std::to_string(r),
                            "B1-" + std::to_string(k) + "-" + std::to_string(r));
            Messages m;
            b.imprime<TIMPFIN>(kCode, "O,O,N,O");
            const std::string total = "B1-1-" + std::to_string(n + 1);
            for (size_t p = 0; p < b.nombrePages(); ++p) {
                const platform::page::TextOp* t = b.texte(p, total);
                if (!t)
                    continue;
                const platform::page::RecordedPage& page = b.pages().pages[p];
                double pied = page.heightMm;
                for (const platform::page::TextOp* f : b.textes(p))
                    if (f->footer)
                        pied = std::min(pied, f->yMm - platform::page::TextMetrics::ascentMm(f->font));
                bool legende = false;
                for (const platform::page::PageOp& op : page.ops)
                    if (const auto* i = std::get_if<platform::page::PictureOp>(&op))
                        legende = legende || (i->role == platform::page::TextRole::Body && i->rectMm.top() > t->yMm);
                const double place = pied - t->yMm;
                // Two blank lines, the legend, the clearance over the footer.
                if (place > 60) {
                    EXPECT_TRUE(legende) << place;
                }
                sansGraphe += place > 60 && place < 130 ? 1 : 0;
            }
        }
        EXPECT_GT(sansGraphe, 0);
    }
}

// Through the dispatcher, which makes the documents anew for each rendering:
// the preview and two outputs of one print run show the message once.
TEST_F(TIMPFINTest, MissingChartIsReportedOncePerPrintRun)
{
    ReportBench b;
    ecritFinances(b, dossier, 1, 0);
    const std::string manque = (dossier.path() / "absent.wmf").string();
    b.ecrit("1FBIGRNOM", manque);
    Messages m;
    AjouteImpression(kCode, kPrefixeBanc, "O,O,N,O,N,N,N,N,N,N,N,N,N,O");
    RenduEtudes r(b);
    for (int sortie = 0; sortie < 2; ++sortie) {
        platform::page::PageRecorder pages;
        r.rendu.RenduSortie(pages);
        EXPECT_GE(pages.document().pages.size(), 2u);
    }
    EXPECT_EQ(m.vus, std::vector<std::string>{"Finance : Graphique " + manque + " introuvable"});
    // A new print run reports it again; like every print run of the
    // program, it starts without the last one's selection memory.
    ReportFrame::VideMemoire();
    RenduEtudes autre(b);
    EXPECT_EQ(m.vus.size(), 2u);
}

// Every chapter with its charts and legends, on pages with nothing over the
// footer and nothing off the page, in both print styles; the PDF holds them.
TEST_F(TIMPFINTest, EveryChapterLaysOutWithinItsPages)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportFrame::VideMemoire();
        ReportBench b(jeu2015);
        ecritFinances(b, dossier, 3, 3);
        Messages m;
        b.imprime<TIMPFIN>(kCode, kToutO);
        EXPECT_TRUE(m.vus.empty());
        sansFauteDeMiseEnPage(b.pages());
        int images = 0;
        for (const auto& page : b.pages().pages)
            for (const auto& op : page.ops)
                if (const auto* p = std::get_if<platform::page::PictureOp>(&op); p && aUnPied(page)) {
                    ++images;
                    EXPECT_FALSE(p->picture->isNull());
                }
        // Six yearly charts and legends, two pages of three charts and a legend.
        EXPECT_EQ(images, 12 + 8);
        EXPECT_TRUE(b.rtfContient(TexteVersRTF("Résultat de l'exercice")));
        const std::string pdf = texteDuPdf(b.pages(), dossier.path() / "finances.pdf");
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext missing";
        for (const char* titre : {"bilan 2025", "Compte de résultat 2023", "Soldes intermédiaires de gestion",
                                  "HFT graphe 3", "Bilan liquidité (passif)", "Ratios d'exploitation"})
            EXPECT_NE(pdf.find(titre), std::string::npos) << titre;
    }
}

} // namespace

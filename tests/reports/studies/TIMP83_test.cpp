/*
 * Exercises four documents, TIMP831 to TIMP834: contribution rates with the annuities they lead
 * to, a yearly account, annuities with a chart, and a comparison with extra salary. The tests
 * named after a class print one document with imprime and read titles, texts and row shading from
 * the bench. The last test queues all four, renders them through RenduEtudes, then unticks a
 * chapter and renders the output again. Searches with a line break on both sides rely on each text
 * having its own line, and so match whole cells.
 */
#include "reports/studies/TIMP83.h"

#include "print/ComparaisonRente.h"
#include "reports/studies/BancEtudes.h"
#include "services/RowNumber.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace pg = platform::page;

const std::string kArticle83 = "IMP_Impression Article 83";

TEST(TIMP831, RatesLinesAndTexts)
{
    ReportBench b;
    // art83_2 is left empty between filled lines: its row must be skipped without ending the
    // table. The company in the sentence comes from nomsociete, ACME SA. choix01 is joined to the
    // first annuity and gives "5 000 *", the mark that the line on the chosen option explains.
    b.ecrit({{"NOMSOCIETE", "ACME"}, {"nomsociete", "ACME SA"}, {"qualite", "cadres"}, {"art83_1", "Taux A"}, {"art83_2", ""}, {"art83_3", "Taux C"}, {"art83_4", "Taux D"}, {"personne", "M. DUPONT"}, {"Art83_Sim", "1 200"}, {"ageret", "64"}, {"rente01", "5 000"}, {"choix01", " *"}, {"rente02", "4 500"}, {"txtech", "1.5 %"}, {"txfrais", "2 %"}});
    b.imprime<TIMP831>("IW831", "");
    EXPECT_EQ(b.titres, (std::vector<std::string>{kArticle83, "Entête de chapitre...;IW831;1", "Simulé;IW831;2"}));
    const std::string texte = b.toutLeTexte();
    for (const char* attendu :
         {"Taux A", "Taux C", "Taux D", "la société ACME SA décide, pour les salariés cadres, d'une cotisation de :",
          "La cotisation versée pour M. DUPONT au titre de l'article 83 est de 1 200 €.",
          "Ce qui permet à M. DUPONT de choisir, au moment de la retraite, à 64 ans, l'une des rentes suivantes :",
          "5 000 *", "4 500", "* Option retenue pour la retraite estimée simulée", "2 %",
          "Les rentes ont été calculées en tenant compte d'un taux technique de 1.5 %"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    // The rates table: three line rows under the title row.
    int lignes = 0;
    // Page 0 is the divider and page 1 the chapter. The length test keeps to texts of six
    // characters such as "Taux A", so a longer text that begins the same way is not counted.
    for (const auto* t : b.textes(1))
        lignes += t->text.rfind("Taux ", 0) == 0 && t->text.size() == 6;
    EXPECT_EQ(lignes, 3);
}

// Without a rate there is no contribution to announce: the lead-in and the
// financing sentence are left out, the rest of the chapter prints. A figure
// the other program left empty prints 0, never a gap; the contribution bears
// its currency once.
TEST(TIMP831, NoRateNoLeadInAndAbsentFiguresPrintZero)
{
    struct Case {
        const char* nom;
        std::vector<std::pair<std::string, std::string>> valeurs;
        std::vector<std::string> presents, absents;
    };
    // Stored before the values of each case, which may replace them; a key that a case does not
    // mention keeps its figure from here.
    const std::vector<std::pair<std::string, std::string>> chiffres
        = {{"Art83_Sim", "1 200"}, {"ageret", "64"}, {"txtech", "1.5 %"}};
    // One rate is enough, and it need not be the first: "a rate" fills art83_2 alone and still
    // gets the lead-in. A figure made of one blank is treated as empty and reads 0. "1 234 € "
    // already holds its currency, so no second sign may be added and the blank at its end must go.
    const Case cases[] = {
        {"a rate", {{"art83_2", "5.00 % sur la tranche A"}}, {"d'une cotisation de :", "5.00 % sur la tranche A", "La cotisation est financée à 100 % par l'entreprise.", "au titre de l'article 83 est de 1 200 €.", "à 64 ans", "taux technique de 1.5 % comprenant"}, {}},
        {"no rate", {}, {"au titre de l'article 83 est de 1 200 €.", "à 64 ans"}, {"d'une cotisation de", "financée"}},
        {"no figure", {{"art83_1", "3.00 % sur le plafond S.S."}, {"Art83_Sim", ""}, {"ageret", " "}, {"txtech", ""}}, {"au titre de l'article 83 est de 0 €.", "à 0 ans, l'une", "taux technique de 0 % comprenant"}, {}},
        {"figure with its currency", {{"Art83_Sim", "1 234 € "}}, {"au titre de l'article 83 est de 1 234 €."}, {"€ €"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        ReportBench b;
        b.ecrit({{"NOMSOCIETE", "ACME"}, {"nomsociete", "ACME SA"}, {"qualite", "cadres"}, {"personne", "M. DUPONT"}});
        for (const auto& [nom, valeur] : chiffres)
            b.ecrit(nom, valeur);
        for (const auto& [nom, valeur] : c.valeurs)
            b.ecrit(nom, valeur);
        b.imprime<TIMP831>("IW831", "");
        const std::string texte = b.toutLeTexte();
        for (const std::string& t : c.presents)
            EXPECT_NE(texte.find(t), std::string::npos) << t << "\n"
                                                        << texte;
        for (const std::string& t : c.absents)
            EXPECT_EQ(texte.find(t), std::string::npos) << t;
    }
}

TEST(TIMP832, MadelinOrArticle83)
{
    struct Case {
        const char* madelin;
        bool estMadelin;
    };
    // Only the capital O selects Madelin; a small o, N and an empty value all give Article 83.
    const Case cases[] = {{"O", true}, {"o", false}, {"N", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.madelin);
        ReportBench b;
        b.ecrit({{"NOMSOCIETE", "ACME"}, {"MADELIN", c.madelin}, {"DUREE", "12"}, {"FRAIS", "3 %"}});
        // Thirteen rows are stored for a DUREE of 12, so row 013 can be missing only because the
        // report stops at the duration. The key joins column and three-digit row: COL6012 holds
        // "v6-012".
        for (int r = 1; r <= 13; ++r)
            for (int col = 2; col <= 6; ++col)
                b.ecrit("COL" + std::to_string(col) + rowNumber(r), "v" + std::to_string(col) + "-" + rowNumber(r));
        TIMP832& d = b.imprime<TIMP832>("IW832", "");
        EXPECT_EQ(b.titres.front(), c.estMadelin ? "IMP_Impression Madelin" : kArticle83);
        EXPECT_EQ(b.titres.back(), "Compte;IW832;2");
        EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(ReportFrame::Selection20)),
                  std::string(c.estMadelin ? "ORANGE; Madelin ;" : "ORANGE; Article 83 ;") + "ACME;Compte;");
        // The leading line break lets the first text of the page match a search that begins with
        // one.
        const std::string chapitre = "\n" + b.texteDePage(1);
        EXPECT_NE(chapitre.find(c.estMadelin ? "MADELIN" : "ARTICLE 83"), std::string::npos) << chapitre;
        for (int r = 1; r <= 12; ++r) {
            // The years print with two digits, 01 to 12; the line breaks around them in the search
            // keep "01" from matching inside "v2-001".
            const std::string n = r < 10 ? "0" + std::to_string(r) : std::to_string(r);
            EXPECT_NE(chapitre.find("\n" + n + "\n"), std::string::npos) << n;
        }
        EXPECT_NE(chapitre.find("\nv2-001\n"), std::string::npos);
        EXPECT_NE(chapitre.find("\nv6-012\n"), std::string::npos);
        EXPECT_EQ(chapitre.find("v6-013"), std::string::npos);
        EXPECT_EQ(b.ombrageDeLigne("v6-001"), 1000);
        EXPECT_EQ(b.ombrageDeLigne("v6-002"), 600);
    }
}

// Stores rows 0 to 99 whatever debut is. The tables print from DEBUT to 99, so 61 gives 39 rows
// and 92 gives 8. The row number is joined to the key without padding: column 1 of row 61 is under
// COLREN161.
void ecrit833(ReportBench& b, int debut)
{
    b.ecrit({{"NOMSOCIETE", "ACME"}, {"TITREPAGE", "Article 83"}, {"CIVILITE", "M."}, {"PRENOM", "Paul"}, {"NOM", "DURAND"}, {"REVALO", "1.5"}, {"DEBUT", std::to_string(debut)}, {"TAUXT", "2"}, {"LIBMEM3", "Note du graphique"}});
    for (int i = 0; i <= 99; ++i) {
        const std::string a = std::to_string(i);
        b.ecrit({{"COLREN1" + a, "r" + a}, {"COLREN2" + a, std::to_string(1000 + i)}, {"COLREN3" + a, std::to_string(1200 + i)}, {"COLCUM1" + a, "c" + a}, {"COLCUM2" + a, std::to_string(20000 + i)}, {"COLCUM3" + a, std::to_string(24000 + i)}});
    }
}

// Page 1 ("Rente") by item 4, page 2 ("Cumul") by item 5; the shading runs
// on from the first page into the second.
TEST(TIMP833, TwoPagesAndTheirShading)
{
    struct Case {
        const char* selection;
        std::vector<std::string> titres;
    };
    // Item 3 is the divider. Unticking it does not renumber the chapters: Rente stays 2 and Cumul
    // stays 3.
    const Case cases[] = {
        {"", {kArticle83, "Entête de chapitre...;IW833;1", "Rente;IW833;2", "Cumul;IW833;3"}},
        {"O,O,O,O,N", {kArticle83, "Entête de chapitre...;IW833;1", "Rente;IW833;2"}},
        {"O,O,N,O,O", {kArticle83, "Rente;IW833;2", "Cumul;IW833;3"}},
        {"O,O,O,N,N", {kArticle83, "Entête de chapitre...;IW833;1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecrit833(b, 61);
        b.imprime<TIMP833>("IW833", c.selection);
        std::vector<std::string> titres;
        // Consecutive repeats are folded, so a chapter counts once however many times in a row its
        // title was recorded.
        for (const std::string& t : b.titres)
            if (titres.empty() || titres.back() != t)
                titres.push_back(t);
        EXPECT_EQ(titres, c.titres);
        const bool rente = std::find(c.titres.begin(), c.titres.end(), "Rente;IW833;2") != c.titres.end();
        const bool cumul = std::find(c.titres.begin(), c.titres.end(), "Cumul;IW833;3") != c.titres.end();
        const std::string texte = b.toutLeTexte();
        EXPECT_EQ(texte.find("\nr61\n") != std::string::npos, rente);
        EXPECT_EQ(texte.find("\nc99\n") != std::string::npos, cumul);
        if (rente) {
            EXPECT_EQ(b.ombrageDeLigne("r61"), 1000);
            EXPECT_EQ(b.ombrageDeLigne("r99"), 1000);
            EXPECT_NE(texte.find("Hypothèse de revalorisation du fonds : 1,50 %."), std::string::npos);
        }
        if (cumul) {
            // The first table has 39 rows, 61 to 99, and so begins and ends on 1000. The next
            // shade in turn is 600, which c61 takes; a count restarted on the second page would
            // give it 1000 again.
            EXPECT_EQ(b.ombrageDeLigne("c61"), 600);
            EXPECT_EQ(b.ombrageDeLigne("c62"), 1000);
            EXPECT_NE(texte.find("Cumul"), std::string::npos);
        }
        sansFauteDeMiseEnPage(b.pages());
    }
}

// The revaluation rate prints in the form of the page's legend (two
// decimals, a decimal comma); a rate left empty prints "0,00 %", never a
// blank after the label.
TEST(TIMP833, TheRevaluationRateNeverPrintsBlank)
{
    for (const auto& [revalo, attendu] : {std::pair<std::string, std::string>{"", "0,00 %."}, {"0", "0,00 %."}, {"2.25", "2,25 %."}, {"1.5", "1,50 %."}}) {
        SCOPED_TRACE(revalo);
        ReportBench b;
        ecrit833(b, 61);
        // Written after ecrit833 to replace its 1.5. TAUXT keeps the value 2, so the legend text
        // below is the same in all four cases.
        b.ecrit("REVALO", revalo);
        b.imprime<TIMP833>("IW833", "O,O,N,O,N");
        const std::string texte = b.toutLeTexte();
        EXPECT_NE(texte.find("Hypothèse de revalorisation du fonds : " + attendu), std::string::npos);
        EXPECT_NE(texte.find("\nTaux 2,00 %\n"), std::string::npos);
    }
}

// The legend names each rate beside the colour its series is drawn in (the
// rate's annuity green on the first row, the zero rate's red on the third);
// a short table stands beside its chart, inside the second column.
TEST(TIMP833, LegendAndChartBesideAShortTable)
{
    ReportBench b;
    // Starting at 92 leaves 8 rows, the short table that has its chart beside it.
    ecrit833(b, 92);
    TIMP833& d = b.imprime<TIMP833>("IW833", "O,O,N,O,N");
    EXPECT_FALSE(d.blocColonnes());
    const std::vector<std::string> serie = DescripteurComparaisonRente({});
    EXPECT_NE(std::find(serie.begin(), serie.end(), "#COULEURS=#1 12"), serie.end()); // zero rate: red
    EXPECT_NE(std::find(serie.begin(), serie.end(), "#COULEURS=#2 10"), serie.end()); // the rate: green
    const pg::TextOp* zero = b.texte(0, "Taux 0,00 % ");
    const pg::TextOp* taux = b.texte(0, "Taux 2,00 %");
    ASSERT_NE(zero, nullptr) << b.texteDePage(0);
    ASSERT_NE(taux, nullptr);
    // Heights are counted from the top of the page, so the smaller one belongs to the higher row.
    EXPECT_LT(taux->yMm, zero->yMm);
    int images = 0;
    for (const pg::PageOp& op : b.pages().pages[0].ops)
        if (const auto* image = std::get_if<pg::PictureOp>(&op)) {
            ++images;
            // The chart must lie between 90 and 200 mm across, with 0.01 mm allowed for rounding,
            // and end above the first row of the legend.
            EXPECT_GE(image->rectMm.left(), 20 + 70 - 0.01);
            EXPECT_LE(image->rectMm.right(), 210 - 10 + 0.01);
            EXPECT_LT(image->rectMm.bottom(), taux->yMm);
        }
    EXPECT_EQ(images, 1);
    // \pict opens a picture in RTF, so the chart must reach the Word document as well as the page.
    EXPECT_NE(b.rtfEntier().find("{\\pict"), std::string::npos);
}

// The compared rate in one form in the table's heading and the legend, two
// decimals and a decimal comma as the zero rate beside it, whatever the
// stored text; a nil or missing rate reads 0,00 % and leaves no gap.
TEST(TIMP833, TheRateInOneFormInTheTableAndTheLegend)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2", "2,00 %"}, {"2.5", "2,50 %"}, {"2.25", "2,25 %"}, {"0", "0,00 %"}, {"", "0,00 %"}};
    for (const auto& [stocke, ecrit] : cases) {
        SCOPED_TRACE(stocke);
        ReportBench b;
        ecrit833(b, 92);
        b.ecrit("TAUXT", stocke);
        b.imprime<TIMP833>("IW833", "O,O,N,O,N");
        const std::string texte = "\n" + b.toutLeTexte();
        // In the heading the zero rate comes first and the compared rate directly after it. A
        // stored 0 or an empty value therefore gives the same text twice in a row.
        EXPECT_NE(texte.find("\ntaux 0,00 %\ntaux " + std::string(ecrit) + "\n"), std::string::npos) << texte;
        std::vector<std::string> legende;
        // The legend has the opposite order, the compared rate first. The role keeps out other
        // texts that begin with "Taux", and comparing the whole list also catches a line too many.
        for (const pg::TextOp* t : b.textes(0))
            if (t->role == pg::TextRole::Legend && t->text.rfind("Taux", 0) == 0)
                legende.push_back(t->text);
        EXPECT_EQ(legende, (std::vector<std::string>{"Taux " + std::string(ecrit), "Taux 0,00 % "}));
    }
}

TEST(TIMP834, ReinvestmentSentenceAboveACent)
{
    // A null salaire means that the key is not written at all. An amount of exactly 0.01 is not
    // enough for the sentence; it has to be greater.
    const std::pair<const char*, bool> cases[] = {{nullptr, false}, {"0.01", false}, {"30000", true}};
    for (const auto& [salaire, phrase] : cases) {
        SCOPED_TRACE(salaire ? salaire : "absent");
        ReportBench b;
        b.ecrit({{"personne", "M. DURAND"}, {"coeff", "2"}, {"DUREE", "3"}});
        if (salaire)
            b.ecrit("salaire", salaire);
        // Four rows are stored for a DUREE of 3: "k8-3" has to print, and "k1-4" must not,
        // although it is in the store.
        for (int r = 1; r <= 4; ++r)
            for (int col = 1; col <= 8; ++col)
                b.ecrit("COL" + std::to_string(col) + rowNumber(r), "k" + std::to_string(col) + "-" + std::to_string(r));
        TIMP834& d = b.imprime<TIMP834>("IW834", "");
        EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(ReportFrame::Selection20)),
                  "ORANGE; Article 83 ; ;Comparaison entre une cotisation article 83 et un complément de salaire;");
        EXPECT_EQ(b.titres.back(), "Comparaison;IW834;2");
        const std::string texte = b.toutLeTexte();
        EXPECT_EQ(texte.find("en tenant compte du réinvestissement du complément de salaire annuel") != std::string::npos,
                  phrase);
        for (const char* attendu : {"avec une hypothèse de 2 % de revalorisation annuelle.", "k8-3", "48,09 %",
                                    "C O M P L E M E N T   D E   S A L A I R E", "comme un complément de salaire",
                                    "l'exonération des charges sociales, très favorable"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
        EXPECT_EQ(texte.find("k1-4"), std::string::npos);
        EXPECT_EQ(b.ombrageDeLigne("k8-1"), 1000);
        EXPECT_EQ(b.ombrageDeLigne("k8-2"), 600);
        // "Année" spelt down the first column of the header.
        std::string annee;
        // The header sets each letter as a text of its own. "é" takes two bytes in UTF-8, hence
        // the limit of 2 rather than 1. The letters are joined in the order they were recorded, so
        // a wrong order fails too.
        for (const auto* t : b.textes(1))
            if (t->text.size() <= 2 && (t->text == "A" || t->text == "n" || t->text == "é" || t->text == "e"))
                annee += t->text;
        EXPECT_EQ(annee, "Année");
    }
}

// Each kind through the dispatcher, its PDF and RTF holding its title and a
// table value; unticking "Cumul" in the preview drops the second page.
TEST(Article83, EveryKindThroughTheDispatcher)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecrit833(b, 40);
        // COL2030 is column 2, row 030, printed by IW832, and COL8030 is column 8 of the same row,
        // printed by IW834. With DUREE at 30 this is the last row, so finding both values shows
        // that the two tables run to their end.
        b.ecrit({{"art83_1", "Taux unique"}, {"DUREE", "30"}, {"COL2030", "compte-30"}, {"COL8030", "complement-30"}});
        for (const char* code : {"IW831", "IW832", "IW833", "IW834"})
            AjouteImpression(code, kPrefixeBanc, "");
        // The requests have to be queued before this line: the constructor registers the classes,
        // runs TrieVariables and renders at once.
        RenduEtudes r(b);
        ASSERT_EQ(r.rendu.ListeDocuments.size(), 4u);
        for (const DocumentImpression& d : r.rendu.ListeDocuments) {
            ASSERT_NE(d.Document, nullptr) << d.Code;
            EXPECT_TRUE(d.Erreur.empty()) << d.Erreur;
        }
        const std::string texte = r.toutLeTexte();
        for (const char* attendu : {"Taux unique", "compte-30", "r40", "c99", "complement-30", "ARTICLE 83"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
        sansFauteDeMiseEnPage(r.pages());

        TempDir dossier;
        const std::string pdf = texteDuPdf(r.pages(), dossier.path() / "article83.pdf");
        // Without the PDF tool, and where it is not required, just the PDF checks are passed over;
        // the RTF and the unticking are still tested.
        if (!pdf.empty() || outilsPdfRequis()) {
            for (const char* attendu : {"Taux unique", "compte-30", "c99", "complement-30", "ARTICLE 83"})
                EXPECT_NE(pdf.find(attendu), std::string::npos) << attendu;
        }
        for (const char* attendu : {"Taux unique", "compte-30", "c99", "complement-30"})
            EXPECT_TRUE(b.rtfContient(attendu)) << attendu;

        // Untick the "Cumul" line.
        size_t cumul = r.rendu.ListePages.Entrees.size();
        for (size_t i = 0; i < r.rendu.ListePages.Entrees.size(); ++i)
            if (r.rendu.ListePages.Entrees[i].Texte.find("Cumul") != std::string::npos)
                cumul = i;
        ASSERT_LT(cumul, r.rendu.ListePages.Entrees.size());
        r.rendu.ListePages.Coche(cumul, false);
        // A new recorder takes the output, so the pages rendered the first time are not mixed into
        // the text searched below.
        pg::PageRecorder sortie;
        r.rendu.RenduSortie(sortie);
        std::string sorti;
        for (const pg::RecordedPage& p : sortie.document().pages)
            for (const pg::PageOp& op : p.ops)
                if (const auto* t = std::get_if<pg::TextOp>(&op))
                    sorti += t->text + "\n";
        // "r40" is on the other page of the same document and "complement-30" in the document
        // queued after it: dropping one chapter must leave both in place.
        EXPECT_NE(sorti.find("\nr40\n"), std::string::npos);
        EXPECT_EQ(sorti.find("\nc99\n"), std::string::npos);
        EXPECT_NE(sorti.find("complement-30"), std::string::npos);
    }
}

} // namespace

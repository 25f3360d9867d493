/*
 * Runs reports through Timp_rtf_document subclasses and checks the two outputs each call feeds
 * together: drawing operations recorded by a PageRecorder, and RTF text gathered by a
 * Trtf_parseur. The small subclasses and fixtures own both outputs and hand them to the document,
 * so a test calls the document and then reads positions in millimetres on one side and RTF control
 * words on the other. The sample report goes further, writing a PDF and an RTF file and reading
 * their text back with external tools. The remaining tests take one area each: fields, page
 * set-up, columns, pictures, class registration and tables.
 */
#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/page/Picture.h"
#include "print/ClassesImpression.h"
#include "print/ImagesImpression.h"
#include "print/ReportTableDocument.h"
#include "print/TTableau.h"
#include "print/ThemeCouleur.h"
#include "print/Timp_rtf_document.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace platform::page;

namespace {

// Runs a shell command and returns its standard output, read in 4096-byte blocks until fread gives
// 0. The exit status is dropped and a popen that fails yields an empty string, so a command that
// did not run shows up only when the caller misses the text it looks for.
std::string sortieDe(const std::string& commande)
{
    std::string out;
    if (FILE* p = popen(commande.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Builds the test logo in memory, so no image file is needed. Its 160 x 100 pixels come back later
// as the picture's size and as \picw160\pich100 in the RTF.
std::string logoJpeg()
{
    QImage img(160, 100, QImage::Format_RGB32);
    img.fill(QColor(31, 78, 121));
    QPainter p(&img);
    p.fillRect(20, 20, 120, 60, Qt::white);
    p.setBrush(QColor(192, 0, 0));
    p.drawEllipse(QPointF(80, 50), 20, 20);
    // The painter must let go of the image before it is saved; the drawing is complete only from
    // here.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 90);
    return bytes.toStdString();
}

// Collects the text operations of a page in drawing order. The pointers aim into page.ops, so they
// hold only while the page lives and nothing more is recorded on it.
std::vector<const TextOp*> textes(const RecordedPage& page)
{
    std::vector<const TextOp*> t;
    for (const PageOp& op : page.ops)
        if (const auto* x = std::get_if<TextOp>(&op))
            t.push_back(x);
    return t;
}

// First text that contains the given part, or nullptr; callers assert on the result before reading
// through it.
const TextOp* texte(const RecordedPage& page, const std::string& contenu)
{
    for (const TextOp* t : textes(page))
        if (t->text.find(contenu) != std::string::npos)
            return t;
    return nullptr;
}

// Whole-text match, for words that also occur inside longer texts: the table heading "Montant"
// would otherwise be found first in "Montant à droite", which is drawn before the table.
const TextOp* exact(const RecordedPage& page, const std::string& contenu)
{
    for (const TextOp* t : textes(page))
        if (t->text == contenu)
            return t;
    return nullptr;
}

// A small report: two pages, a header with the page fields, a footer, a
// three-column table, a picture, a landscape second page.
class TIMPEXEMPLE : public Timp_rtf_document {
public:
    using Timp_rtf_document::Timp_rtf_document;
    Picture logo;

    void Imprimer(const std::string&) override
    {
        const char* faces[5] = {"Arial", "Times New Roman", "Arial Narrow", "Wingdings", "Calibri"};
        const int rtf[5] = {1, 0, 2, 8, 7};
        // Fonts are numbered from 1 in the order they are added, so ChoisitPolice(5) below picks
        // polices_[4], Calibri. Its RTF entry is PolicesRTF[7], which is why the body is expected
        // to contain \f7.
        for (int i = 0; i < 5; ++i) {
            polices_[i].PoliceCanevas = CreePolice(faces[i]);
            polices_[i].Police = PolicesRTF[rtf[i]];
            AjoutePolice(polices_[i]);
        }
        ListeTitres.push_back("IMP_ETUDE EXEMPLE");
        MiseEnPage(0, 15, 15, 20, 10);
        enTeteEtPied();
        AjouteTitre("Indemnités de fin de carrière;IWPIFC;1");
        ChoisitPolice(5);
        Taille(14);
        // Style values are bits: 1 sets bold, 2 italic and 4 underline, while 8 clears bold.
        // StylePolice(8) therefore has to follow the title, or the lines after it would stay bold.
        StylePolice(1);
        CouleurTexte(RTF_BLEU);
        Alignement(1);
        EcritA(0, 0, "Indemnités de fin de carrière");
        LigneSuivante();
        StylePolice(8);
        Taille(10);
        CouleurTexte(CouleurTexteNoir);
        EcritA(0, 0, "Été 2025 : œuvre, « ÇA » et 10 €");
        LigneSuivante();
        // Kind 2 makes x the right end of the text: 120 mm from the frame's left edge at 20 mm
        // puts the end at 140 mm, and the RTF gets a right tab at 120 mm.
        EcritA(120, 2, "Montant à droite");
        LigneSuivante();

        DebutTableau();
        const char* lignes[3][3] = {{"Catégorie", "Effectif", "Montant"}, {"Cadres", "12", "45 000,00"}, {"Non cadres", "30", "12 500,50"}};
        for (auto& ligne : lignes) {
            // Each row declares its columns before its cells: three widths and alignments, then
            // the three texts in the same order, then the drawing. The last column argument is the
            // alignment: 1 left, 3 centred, 2 right, the same codes as for the header and footer
            // texts.
            DebutRangee(11);
            AjouteColonneTableau(RTF_BLANC, RTF_NOIR, 0, 15, -1, 20.0f, 0, 1);
            AjouteColonneTableau(RTF_ORANGE, RTF_NOIR, 0, 15, -2, 30.5f, 60, 3);
            AjouteColonneTableau(RTF_BLANC, RTF_NOIR, 0, 15, -1, 40.0f, 0, 2);
            NouvelleLigneTableau();
            for (const char* cellule : ligne)
                EcritCelluleTableau(cellule);
            DessineTableau();
            MarqueTableau();
        }
        ReinitMarges();
        LigneSuivante();
        DessineImage(logo, 8, 32, 20, 3);
        EcritA(0, 0, "Après l'image");
        LigneSuivante();

        NouvellePage(1, 15, 15, 20, 10);
        enTeteEtPied();
        AjouteTitre("Annexe;IWPIFC;2");
        // A title that starts with FLAG_ only leaves a {/flag ... flag/} marker in the RTF. It
        // does not enter the list of titles, and TitreCourant stays on the "Annexe" title set just
        // before.
        AjouteTitre("FLAG_ANNEXE");
        EcritA(0, 0, "Page en paysage");
        LigneSuivante();
    }
    void EnTete(int) override { EcritEntete("Etude IFC - page <%PAGE%> sur <%NBPAGE%>", 2); }
    void PiedPage(int) override { EcritPied("Imprimé le <%date%> - Page <%page%>/<%nbpage%>", 3); }

    Tpolice polices_[5];

private:
    // Called after each page set-up, since the header and footer belong to the page just begun.
    // The top margin drops from the body's 15 mm to 5 mm, which lets the header text sit above 15
    // mm, while the left and right margins stay at 20 and 10 mm.
    void enTeteEtPied()
    {
        Marges(5, 15, 20, 10);
        DebutEntete();
        EnTete(1);
        FinEntete();
        DebutPied();
        PiedPage(1);
        FinPied();
    }
};

// The outputs a document writes to, kept together so that they outlive it: a document declared
// after a Rendu, or as a member of a struct derived from it, is destroyed first.
struct Rendu {
    PageRecorder canevas;
    Trtf_parseur rtf;
    std::vector<std::string> titres;
};

} // namespace

TEST(Timp_rtf_document, SampleReportDrawsPagesAndRtfInStep)
{
    // The theme colours are shared state, and the orange checked further down depends on them;
    // resetting them keeps the result independent of the tests run before.
    ReinitialiseThemeCouleurs();
    Picture logo;
    std::string erreur;
    ASSERT_TRUE(Picture::fromJpeg(logoJpeg(), logo, erreur)) << erreur;
    EXPECT_EQ(logo.image().size(), QSize(160, 100));

    Rendu r;
    // A fixed job date makes the footer's date predictable: 7 March 2025 must read 07/03/25.
    r.canevas.setJobDate(QDate(2025, 3, 7));
    TIMPEXEMPLE doc("IWPIFC", r.canevas, r.rtf, nullptr, r.titres, "", "20250307120000XYZ");
    doc.logo = logo;
    // The prefix is the first 14 characters of the key, so the trailing XYZ is cut.
    EXPECT_EQ(doc.PrefixeDocument, "20250307120000");
    EXPECT_EQ(doc.LibelleProgression, "en cours... ");
    doc.Imprimer("");

    const RecordedDocument& d = r.canevas.document();
    // An ASSERT, because the lines below index pages 0 and 1 directly.
    ASSERT_EQ(d.pages.size(), 2u);
    EXPECT_EQ(d.pages[0].widthMm, 210);
    EXPECT_EQ(d.pages[1].widthMm, 297);
    EXPECT_EQ(d.pages[1].heightMm, 210);
    EXPECT_EQ(doc.cadreDroite(), 287.0f);
    EXPECT_EQ(r.titres, (std::vector<std::string>{"IMP_ETUDE EXEMPLE", "Indemnités de fin de carrière;IWPIFC;1", "Annexe;IWPIFC;2"}));
    EXPECT_EQ(doc.TitreCourant, "Annexe;IWPIFC;2");

    // Header: right-aligned on the header/footer margins, page fields expanded.
    const TextOp* entete = texte(d.pages[0], "Etude IFC");
    ASSERT_NE(entete, nullptr);
    // The total is not known while pages are still being recorded, so the canvas text carries a
    // mark in its place. Writing the PDF replaces it, and the text read back from there says "sur
    // 2".
    EXPECT_EQ(entete->text, std::string("Etude IFC - page 1 sur ") + kPageCountMark);
    EXPECT_EQ(entete->align, Align::Right);
    EXPECT_DOUBLE_EQ(entete->xMm, 200);
    EXPECT_LT(entete->yMm, 15);
    const TextOp* pied = texte(d.pages[1], "Imprimé le");
    ASSERT_NE(pied, nullptr);
    EXPECT_EQ(pied->text, std::string("Imprimé le 07/03/25 - Page 2/") + kPageCountMark);
    EXPECT_EQ(pied->align, Align::Center);
    // The second page is landscape, 297 mm wide, so its right edge is 297 - 10 = 287 and the
    // centre is (20 + 287) / 2 = 153.5 mm.
    EXPECT_DOUBLE_EQ(pied->xMm, (20 + 287) / 2.0);
    EXPECT_GT(pied->yMm, 190);

    // Body text at the frame, left margin 20 mm; kind 2 ends at frame left + x.
    const TextOp* titre = texte(d.pages[0], "Indemnités de fin");
    ASSERT_NE(titre, nullptr);
    EXPECT_DOUBLE_EQ(titre->xMm, 20);
    EXPECT_EQ(titre->font->face, "Calibri");
    EXPECT_TRUE(titre->font->bold);
    EXPECT_EQ(titre->font->sizePt, 14);
    EXPECT_EQ(titre->font->color, QColor(0, 0, 255));
    EXPECT_GT(titre->yMm, 15);
    const TextOp* droite = texte(d.pages[0], "Montant à droite");
    ASSERT_NE(droite, nullptr);
    EXPECT_EQ(droite->align, Align::Right);
    EXPECT_DOUBLE_EQ(droite->xMm, 140);

    // Table cells sit in tab stops 20, 30.5 and 40 mm wide from the frame's left edge.
    const TextOp* cat = exact(d.pages[0], "Catégorie");
    const TextOp* eff = exact(d.pages[0], "Effectif");
    const TextOp* mnt = exact(d.pages[0], "Montant");
    ASSERT_TRUE(cat && eff && mnt);
    // Cell text keeps 4 x 0.254 = 1.016 mm from the cell's edge: the left-aligned cell starts at
    // 21.016 mm and the right-aligned one ends at 110.5 - 1.016 = 109.484 mm. The centred cell
    // uses the middle of its column, 40 + 15.25 = 55.25 mm.
    EXPECT_NEAR(cat->xMm, 20 + 4 * 0.254, 1e-9);
    EXPECT_EQ(eff->align, Align::Center);
    EXPECT_NEAR(eff->xMm, 20 + 20 + 30.5 / 2, 1e-6);
    EXPECT_EQ(mnt->align, Align::Right);
    EXPECT_NEAR(mnt->xMm, 20 + 20 + 30.5 + 40 - 4 * 0.254, 1e-6);
    const TextOp* cadres = texte(d.pages[0], "Cadres");
    ASSERT_NE(cadres, nullptr);
    EXPECT_GT(cadres->yMm, cat->yMm);
    int bordures = 0, fonds = 0;
    for (const PageOp& op : d.pages[0].ops) {
        bordures += std::holds_alternative<LineOp>(op);
        if (const auto* rect = std::get_if<RectOp>(&op))
            fonds += rect->brush.color == QColor(255, 194, 153); // orange at 40 %
    }
    // Three rows of three cells, each cell drawing its own four sides even where two cells touch:
    // 36 lines. Only the middle column is shaded, once per row, hence 3 fills.
    EXPECT_EQ(bordures, 3 * 3 * 4);
    EXPECT_EQ(fonds, 3);

    // The picture, centred in the frame at the current line.
    const PictureOp* image = nullptr;
    for (const PageOp& op : d.pages[0].ops)
        if (const auto* p = std::get_if<PictureOp>(&op))
            image = p;
    ASSERT_NE(image, nullptr);
    // The frame is 200 - 20 = 180 mm wide, so a 32 mm picture centred in it starts at 20 + 74 = 94
    // mm.
    EXPECT_NEAR(image->rectMm.left(), 20 + (180 - 32) / 2.0, 1e-4);
    EXPECT_NEAR(image->rectMm.width(), 32, 1e-4);
    EXPECT_NEAR(image->rectMm.height(), 20, 1e-4);
    const TextOp* apres = texte(d.pages[0], "Après l'image");
    ASSERT_NE(apres, nullptr);
    EXPECT_GT(apres->yMm, image->rectMm.bottom());

    // The same content in the RTF body.
    const std::string corps = [&] {
        std::string c;
        for (const std::string& l : r.rtf.Corps())
            c += l + "\n";
        return c;
    }();
    // RTF lengths are in twips, at 56.7 to the millimetre: the 180 mm frame gives \tx10206, and
    // cell edges at 20, 50.5 and 90.5 mm give 1134, 2863 and 5131. Font sizes are in half points,
    // so 14 pt is \fs28. Shading is in hundredths of a percent, so 40 % is 4000. Accented letters
    // are Windows-1252 codes, such as e9 for é and 80 for the euro sign.
    for (const char* attendu : {"{\\header{\n\\tqr\\tx10206\n\\tqr\\tx10206 \\tab\nEtude IFC - page {\\field{\\*\\fldinst {\\cs17  page}}} sur "
                                "{\\field{\\*\\fldinst {\\cs17  NUMPAGES }}}\n\\par }}",
                                "Imprim\\'e9 le {\\field {\\*\\fldinst {\\cs17  DATE \\\\@ \"dd/MM/yy\"}}{\\fldrslt {07/03/25}}} - Page {\\field{\\*\\fldinst {\\cs17  page}}}/",
                                "\\f7\\fs24\\cf\\ri0\\li0\\fi0", "\\fs28\n\\b\n\\cf4\n", "Indemnit\\'e9s de fin de carri\\'e8re\n\\par",
                                "\\'c9t\\'e9 2025\\~: \\'9cuvre, \\'ab \\'c7A\\~\\'bb et 10\\~\\'80", "\\tqr\\tx6804 \\tab\nMontant \\'e0 droite",
                                "\\cellx1134", "\\cellx2863", "\\cellx5131", "{\\ql \\~Cat\\'e9gorie\\~ \\cell }",
                                "{\\qc \\~Effectif\\~ \\cell }", "{\\qr \\~45\\~000,00\\~ \\cell }", "\\clcfpat6\\clshdng4000",
                                "\\widctpar\\intbl\\row\\pard\n\\trowd\\trql ", " \\pard \\qc\n{\\pict\\jpegblip\\picw160\\pich100\\picwgoal1814\\pichgoal1134",
                                "\\sect \n\\sectd \n\\lndscpsxn\\pghsxn11907\\pgwsxn16840", "{/flag ANNEXE flag/}"}) {
        SCOPED_TRACE(attendu);
        EXPECT_NE(corps.find(attendu), std::string::npos);
    }
    // No paragraph end inside the table, and borders of the table model's widths.
    const size_t debutTable = corps.find("\\trowd"), finTable = corps.rfind("\\row\\pard");
    EXPECT_EQ(corps.substr(debutTable, finTable - debutTable).find("\n\\par\n"), std::string::npos);
    EXPECT_NE(corps.find("\\clbrdrt\\brdrs\\brdrw40\\brdrcf1"), std::string::npos);
    EXPECT_NE(r.rtf.tablePolices().find("Carlito"), 0u);

    // Rendered: PDF with the page count filled in; the RTF opens in a word processor.
    TempDir dir;
    std::string erreurPdf;
    ASSERT_TRUE(writePdf(d, dir.path() / "exemple.pdf", erreurPdf)) << erreurPdf;
    ASSERT_TRUE(r.rtf.Enregistre(dir.path() / "exemple.doc"));
    // Set this variable to a folder to keep both files for a look by eye. The copy has to happen
    // here: the temporary folder is not meant to last, and the conversion further down replaces
    // exemple.pdf.
    if (const char* garde = std::getenv("IFC_KEEP_OUTPUT")) {
        std::filesystem::copy(dir.path() / "exemple.pdf", std::filesystem::path(garde) / "exemple.pdf",
                              std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(dir.path() / "exemple.doc", std::filesystem::path(garde) / "exemple.doc",
                              std::filesystem::copy_options::overwrite_existing);
    }
    const QImage page1 = renderPage(d, 0, 60);
    // Pixels are millimetres x dpi / 25.4, rounded: 210 x 60 / 25.4 = 496.06, so 496.
    EXPECT_EQ(page1.width(), static_cast<int>(210 * 60 / 25.4 + 0.5));
    IFC_REQUIRE_TOOL("pdftotext");
    IFC_REQUIRE_TOOL("pdfinfo");
    const std::string pdf = (dir.path() / "exemple.pdf").string();
    const std::string info = sortieDe("pdfinfo '" + pdf + "'");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos);
    // "Pages:" is six characters long, and stoi skips the blanks that pdfinfo puts before the
    // number.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 2);
    // From here on this local string hides the helper function of the same name.
    const std::string texte = sortieDe("pdftotext -layout '" + pdf + "' -");
    for (const char* attendu : {"Etude IFC - page 1 sur 2", "Etude IFC - page 2 sur 2", "Page 2/2",
                                "Indemnités de fin de carrière", "Catégorie", "45 000,00", "Été 2025 : œuvre", "Page en paysage"}) {
        SCOPED_TRACE(attendu);
        EXPECT_NE(texte.find(attendu), std::string::npos);
    }
    IFC_REQUIRE_TOOL("libreoffice");
    // Taken before the conversion starts, so that a run crossing midnight can match either day.
    const QDate avantConversion = QDate::currentDate();
    // HOME points into the temporary folder, which keeps the word processor away from the user's
    // own profile. Its messages are discarded, so a failed conversion is noticed only through the
    // texts missing below.
    const std::string rtfPdf = sortieDe("cd '" + dir.path().string() + "' && HOME='" + dir.path().string()
                                        + "' libreoffice --headless --convert-to pdf exemple.doc >/dev/null 2>&1; pdftotext exemple.pdf - 2>/dev/null");
    // (the conversion overwrote exemple.pdf with the word processor's rendering)
    for (const char* attendu : {"Indemnités de fin de carrière", "Été 2025", "œuvre", "Catégorie", "45 000,00",
                                "Page en paysage"}) {
        SCOPED_TRACE(attendu);
        EXPECT_NE(rtfPdf.find(attendu), std::string::npos);
    }
    // The word processor computes the date field, in the French order
    // whatever the reader's locale (the day of the conversion, either side
    // of a midnight).
    const auto imprimeLe = [](const QDate& jour) { return "Imprimé le " + jour.toString("dd/MM/yy").toStdString(); };
    const bool dateFrancaise = rtfPdf.find(imprimeLe(avantConversion)) != std::string::npos
        || rtfPdf.find(imprimeLe(QDate::currentDate())) != std::string::npos;
    EXPECT_TRUE(dateFrancaise) << rtfPdf;
}

namespace {

// A document that prints nothing by itself. The tests call its inherited methods one at a time, so
// what appears on the canvas and in the RTF comes from the call under test.
class TIMPVIDE : public Timp_rtf_document {
public:
    using Timp_rtf_document::Timp_rtf_document;
    void Imprimer(const std::string&) override { }
    void EnTete(int) override { }
    void PiedPage(int) override { }
};

// The outputs sit in the base class because bases are built before members: canevas, rtf and
// titres exist when doc receives them, and they are destroyed after it.
struct DocumentVide : Rendu {
    TIMPVIDE doc{"IWIMPMORT", canevas, rtf, nullptr, titres, "", "K1"};
};

} // namespace

TEST(Timp_rtf_document, HeaderAndFooterFields)
{
    DocumentVide v;
    v.canevas.setJobDate(QDate(2025, 12, 31));
    // The first case below expects page number 2 after this call.
    v.canevas.newPage();
    struct Case {
        const char* name;
        const char* texte;
        // A std::string, unlike its neighbours, because some expected values are put together at
        // run time with the page count mark.
        std::string canevas;
        const char* rtf;
    };
    const std::string nb = kPageCountMark;
    // The two outputs part on purpose. In the canvas text a number given after the semicolon
    // replaces the current page, while the RTF keeps a live page field. A value of -1 prints no
    // number, and a dash left alone goes with it. Upper-case DATE and unknown names vanish,
    // whereas a mark that is never closed stays as typed.
    const Case cases[] = {
        {"page and count", "Page <%PAGE%>/<%NBPAGE%>", "Page 2/" + nb,
         "Page {\\field{\\*\\fldinst {\\cs17  page}}}/{\\field{\\*\\fldinst {\\cs17  NUMPAGES }}}"},
        {"given value", "Page <%page;12%>", "Page 12", "Page {\\field{\\*\\fldinst {\\cs17  page}}}"},
        {"numbering off removes a lone dash", "- <%PAGE;-1%>", "", ""},
        {"dash with text stays", "Dossier - <%PAGE;-1%>", "Dossier - ", "Dossier - "},
        {"date in lower case only, in the French order", "<%date%>|<%DATE%>", "31/12/25|",
         "{\\field {\\*\\fldinst {\\cs17  DATE \\\\@ \"dd/MM/yy\"}}{\\fldrslt {31/12/25}}}|"},
        {"unknown field and unclosed mark", "a<%XX%>b<%PAGE", "ab<%PAGE", "ab<%PAGE"},
        {"text is escaped", "Réf {1}", "Réf {1}", "R\\'e9f \\{1\\}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string canevas, rtf;
        v.doc.DeveloppeChamps(c.texte, canevas, rtf);
        EXPECT_EQ(canevas, c.canevas);
        EXPECT_EQ(rtf, c.rtf);
    }

    // Position 3: centred on the page, right tab in the RTF.
    v.doc.Marges(5, 15, 20, 10);
    v.doc.DebutEntete();
    v.doc.EcritEntete("Titre", 3);
    v.doc.FinEntete();
    const TextOp* t = texte(v.canevas.document().pages.back(), "Titre");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->align, Align::Center);
    EXPECT_DOUBLE_EQ(t->xMm, (20 + 200) / 2.0);
    const auto& c = v.rtf.Corps();
    ASSERT_GE(c.size(), 5u);
    // The tab stop is also declared where the paragraph starts.
    EXPECT_EQ(std::vector<std::string>(c.end() - 5, c.end()),
              (std::vector<std::string>{"{\\header{", "\\tqr\\tx10206", "\\tqr\\tx10206 \\tab", "Titre", "\\par }}"}));
}

// A word processor may start a header or a footer from its own defaults:
// each restates the body's font, size, colour and style where it begins.
TEST(Timp_rtf_document, HeadersAndFootersRestateTheFormat)
{
    DocumentVide v;
    v.canevas.newPage();
    Tpolice calibri;
    calibri.PoliceCanevas = v.doc.CreePolice("Calibri");
    calibri.Police = PolicesRTF[7];
    v.doc.AjoutePolice(calibri);
    ASSERT_TRUE(v.doc.ChoisitPolice(1));
    v.doc.Taille(9);
    v.doc.CouleurTexte(RTF_ROUGE);
    v.doc.StylePolice(2);
    v.doc.Marges(5, 15, 20, 10);
    for (const bool entete : {true, false}) {
        SCOPED_TRACE(entete ? "header" : "footer");
        // Remembers where the body ends before the call; the pieces from this index on are what
        // the header or footer has added.
        const size_t avant = v.rtf.Corps().size();
        if (entete)
            v.doc.DebutEntete();
        else
            v.doc.DebutPied();
        const auto& c = v.rtf.Corps();
        ASSERT_GE(c.size(), avant + 2);
        EXPECT_EQ(c[avant], entete ? "{\\header{" : "{\\footer{");
        // 9 pt becomes \fs18 and RTF_ROUGE \cf10. Bold and underline are switched off explicitly,
        // since defaults of the reader could otherwise show through.
        EXPECT_EQ(c[avant + 1], PolicesRTF[7].CodeRTF + "\\fs18\\cf10\\b0\\i\\ulnone");
        if (entete)
            v.doc.FinEntete();
        else
            v.doc.FinPied();
    }
}

TEST(Timp_rtf_document, PageSetUpFontsTitlesAndColumns)
{
    DocumentVide v;
    TIMPVIDE& doc = v.doc;
    doc.MiseEnPage(0, 15, 15, 250, 10); // a left margin out of range keeps the previous one
    EXPECT_EQ(doc.margeGauche(), 0.0f);
    EXPECT_EQ(doc.margeHaut(), 15.0f);
    // The other margins of the same call are still applied: the right edge is 210 - 10 = 200 mm.
    EXPECT_EQ(doc.cadreDroite(), 200.0f);
    EXPECT_EQ(v.canevas.pageCount(), 1);
    doc.NouvellePage(1, 15, 15, 20, 10);
    EXPECT_EQ(doc.largeurPage(), 297);
    EXPECT_EQ(doc.cadreDroite(), 287.0f);
    EXPECT_EQ(v.canevas.pageCount(), 2);
    EXPECT_EQ(v.rtf.Corps().back(), "\\fs24\\ql\\cf\\ri0\\li0\\fi0"); // alignment restated

    // Nothing happens to the page inside a table.
    doc.DebutTableau();
    doc.NouvellePage(0, 15, 15, 20, 10);
    EXPECT_EQ(v.canevas.pageCount(), 2);
    doc.ReinitMarges();

    // The flag leaves no trace in the titles: the list and the current title are both still empty,
    // and only the RTF receives the marker.
    doc.AjouteTitre("FLAG_CHAP1");
    EXPECT_TRUE(v.titres.empty());
    EXPECT_TRUE(doc.TitreCourant.empty());
    EXPECT_EQ(v.rtf.Corps().back(), "{/flag CHAP1 flag/}");

    // One font more than the document takes. The first ten return 1 and the eleventh is refused
    // with 255. There are nine RTF fonts, so i = 9 adds the first one again: a repeated font still
    // uses up a number.
    std::vector<Tpolice> polices(11);
    for (int i = 0; i < 11; ++i) {
        polices[i].PoliceCanevas = doc.CreePolice(PolicesRTF[i % 9].Nom);
        polices[i].Police = PolicesRTF[i % 9];
        EXPECT_EQ(doc.AjoutePolice(polices[i]), i < 10 ? 1 : 255) << i;
    }
    EXPECT_EQ(doc.nombrePolices(), 10u);
    EXPECT_NE(v.rtf.tablePolices().find("Wingdings"), std::string::npos);
    EXPECT_FALSE(doc.ChoisitPolice(11));
    EXPECT_TRUE(doc.ChoisitPolice(2));
    EXPECT_EQ(v.canevas.font().face, "Arial");
    EXPECT_EQ(doc.policeCourante(), 2);
    // An unknown name or a number out of range returns false and leaves the current font as it
    // was.
    EXPECT_FALSE(doc.ChoisitPoliceNom("Verdana"));
    EXPECT_EQ(doc.policeCourante(), 2);
    EXPECT_TRUE(doc.ChoisitPoliceNom("Calibri"));
    // Calibri is PolicesRTF[7], added as the eighth font, hence number 8.
    EXPECT_EQ(doc.policeCourante(), 8);
    doc.StylePolice(1 | 2 | 4);
    EXPECT_TRUE(v.canevas.font().bold && v.canevas.font().italic && v.canevas.font().underline);
    // 8 clears bold and 32 clears underline; italic has no bit here and stays on from the call
    // before.
    doc.StylePolice(8 | 32);
    EXPECT_TRUE(!v.canevas.font().bold && v.canevas.font().italic && !v.canevas.font().underline);

    // Two columns: 10 mm then from 100 mm right of the left margin; the block
    // ends below the longer column.
    doc.DebutColonnes(100, 90);
    EXPECT_EQ(doc.cadreGauche(), 20.0f);
    EXPECT_EQ(doc.cadreDroite(), 30.0f);
    const double debut = v.canevas.yPos();
    doc.SautLignes(5);
    const double bas = v.canevas.yPos();
    // The second column goes back to the height where the block began. With five lines skipped in
    // the first column and one in the second, the first decides where the text goes on.
    doc.ColonneSuivante();
    EXPECT_EQ(doc.cadreGauche(), 120.0f);
    EXPECT_EQ(doc.cadreDroite(), 287.0f);
    EXPECT_NEAR(v.canevas.yPos(), debut, 1e-4);
    doc.LigneSuivante();
    doc.FinColonnes();
    EXPECT_GE(v.canevas.yPos(), bas);
    EXPECT_EQ(doc.cadreGauche(), 20.0f);
    EXPECT_FALSE(doc.blocColonnes());
}

// A block ended in its first column goes on below that column, not at the
// foot of the page.
TEST(Timp_rtf_document, BlockEndedInItsFirstColumn)
{
    DocumentVide v;
    v.doc.MiseEnPage(0, 15, 15, 20, 10);
    v.doc.SautLignes(3);
    v.doc.DebutColonnes(80, 10);
    v.doc.SautLignes(4);
    const double bas = v.canevas.yPos();
    v.doc.FinColonnes();
    EXPECT_NEAR(v.canevas.yPos(), bas, 1e-4);
    EXPECT_FALSE(v.doc.blocColonnes());
    EXPECT_EQ(v.doc.cadreGauche(), 20.0f);
    EXPECT_EQ(v.doc.cadreDroite(), 200.0f);
}

TEST(Timp_rtf_document, PicturePlacements)
{
    DocumentVide v;
    v.doc.MiseEnPage(0, 15, 15, 20, 10);
    Picture image = Picture::fromImage(QImage(40, 20, QImage::Format_RGB32));
    // The picture's own size differs from the 30 x 10 mm asked for when drawing, so the results
    // show which of the two a placement uses.
    image.setSizeMm(21, 32);
    struct Case {
        int placement;
        double gauche;
        const char* rtf;
    };
    // Placement 1 starts at the left margin, 2 ends at the right edge by the picture's own width
    // (200 - 21 = 179), and 3 centres the drawn width (20 + 75 = 95). The value 43 is an offset in
    // millimetres from the left margin: 63 on the page, and a tab at 43 x 56.7 = 2438 in the RTF.
    const Case cases[] = {{1, 20, " \\pard \\qc"}, {2, 200 - 21, " \\pard \\qc"}, {3, 20 + (180 - 30) / 2.0, " \\pard \\qc"}, {43, 63, "\\pard \\ql  \\tx2438 \\tab "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        // Emptied on each round so that the picture's pieces start at index 0. The line height is
        // read again too, because each picture moves the current line down.
        v.rtf.VideCorps();
        const double y = v.canevas.yPos();
        v.doc.DessineImage(image, 2, 30, 10, c.placement);
        const auto& ops = v.canevas.document().pages.back().ops;
        const auto* p = std::get_if<PictureOp>(&ops.back());
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->rectMm.left(), c.gauche, 1e-4);
        EXPECT_NEAR(p->rectMm.top(), y, 1e-4);
        EXPECT_GT(v.canevas.yPos(), y);
        EXPECT_EQ(v.rtf.Corps()[0], c.rtf);
        // A raster picture as PNG, its pixels shown at 30 x 10 mm.
        EXPECT_EQ(v.rtf.Corps()[1], "{\\pict\\pngblip\\picw40\\pich20\\picwgoal1701\\pichgoal567");
        EXPECT_EQ(v.rtf.Corps()[2].substr(0, 16), "89504E470D0A1A0A"); // the PNG signature
        EXPECT_EQ(v.rtf.Corps().back(), "}");
    }
}

// A picture drawn again and again (the logo of every page) is compressed
// once for the print: the same bytes as compressing it each time.
TEST(Timp_rtf_document, APictureDrawnOnEveryPageIsCompressedOnce)
{
    QImage pixels(600, 300, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    Picture image = Picture::fromImage(pixels);
    QByteArray jpeg;
    QBuffer tampon(&jpeg);
    tampon.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pixels.save(&tampon, "JPG", 80));
    Picture depuisJpeg;
    std::string erreur;
    ASSERT_TRUE(Picture::fromJpeg(jpeg.toStdString(), depuisJpeg, erreur)) << erreur;
    ImagesImpression images;
    for (const Picture* p : {&image, &depuisJpeg}) {
        for (const auto& [largeur, hauteur] : {std::pair<float, float>{30, 10}, {10, 5}}) {
            const auto premiere = images.compressee(*p, largeur, hauteur);
            ASSERT_NE(premiere, nullptr);
            // The same pointer, not merely equal bytes: the second request has to find the stored
            // result. Each size is asked for twice in this way, for a picture made from pixels and
            // for one made from a JPEG.
            EXPECT_EQ(images.compressee(*p, largeur, hauteur), premiere);
            const auto directe = p->compressed(largeur, hauteur);
            ASSERT_TRUE(directe);
            EXPECT_EQ(premiere->bytes, directe->bytes);
            EXPECT_EQ(premiere->jpeg, directe->jpeg);
            EXPECT_EQ(premiere->widthPx, directe->widthPx);
            EXPECT_EQ(premiere->heightPx, directe->heightPx);
        }
    }
    // Two pictures asked for at the same size must not share an entry.
    EXPECT_NE(images.compressee(image, 30, 10)->bytes, images.compressee(depuisJpeg, 30, 10)->bytes);
    EXPECT_EQ(images.compressee(Picture::fromMetafile("x"), 30, 10), nullptr);

    // Drawn on two pages of a document, the same picture in both.
    DocumentVide v;
    v.doc.MiseEnPage(0, 15, 15, 20, 10);
    v.rtf.VideCorps();
    v.doc.DessineImage(image, 1, 30, 10, 1);
    // A copy, because the body is emptied before the second drawing and then compared with it.
    const std::vector<std::string> une = v.rtf.Corps();
    v.rtf.VideCorps();
    v.doc.DessineImage(image, 1, 30, 10, 1);
    EXPECT_EQ(v.rtf.Corps(), une);
}

TEST(ClassesImpression, CreatesTheClassOfAKind)
{
    EXPECT_EQ(GenresImpression.size(), 45u);
    // Kinds are looked up without regard to case, while the document keeps its code as the caller
    // spelled it ("iwimpmort" below).
    EXPECT_EQ(ClasseDuGenre("iwpifc"), "TIMPIFC");
    EXPECT_EQ(ClasseDuGenre("IWIMPSIMMAD"), "TIMPMadelin");
    // Only a class name that the table of kinds knows can be registered; a new report class
    // therefore needs its entry there first.
    EXPECT_FALSE(EnregistreClasseImpression<TIMPVIDE>("TIMPINCONNU"));
    ASSERT_TRUE(EnregistreClasseImpression<TIMPVIDE>("TIMPMORT"));
    Rendu r;
    auto doc = CreeDocumentImpression("iwimpmort", r.canevas, r.rtf, nullptr, r.titres, "", "12345678901234567890");
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(dynamic_cast<TIMPVIDE*>(doc.get()), nullptr);
    EXPECT_EQ(doc->Code, "iwimpmort");
    EXPECT_EQ(doc->PrefixeDocument, "12345678901234");
    // Both failures give nullptr: a kind that is not in the table, and a known kind whose class
    // has not been registered. Callers have to test the pointer.
    EXPECT_EQ(CreeDocumentImpression("IWXYZ", r.canevas, r.rtf, nullptr, r.titres, "", "K"), nullptr);
    EXPECT_EQ(CreeDocumentImpression("IWPIFC2", r.canevas, r.rtf, nullptr, r.titres, "", "K"), nullptr); // not registered
}

namespace {

// An empty document with the style interpreter's five fonts, a page begun,
// and a table model drawing through it.
struct DocumentTableau {
    // Runs after the members are built, so the adapter and the table model already exist when the
    // page and fonts are set up. That order is fine as long as nothing is drawn before this body
    // ends.
    DocumentTableau()
    {
        ReinitialiseThemeCouleurs();
        v.doc.MiseEnPage(0, 15, 15, 20, 10);
        const int rtf[5] = {1, 0, 2, 8, 7};
        for (int i = 0; i < 5; ++i) {
            polices[i].PoliceCanevas = v.doc.CreePolice(PolicesRTF[rtf[i]].Nom);
            polices[i].Police = PolicesRTF[rtf[i]];
            v.doc.AjoutePolice(polices[i]);
        }
        t.LimiteBasPage = 270;
    }
    // The order of these members matters: the adapter is given v.doc and the table model is given
    // the adapter, so each must be declared after the one it is built from.
    DocumentVide v;
    std::array<Tpolice, 5> polices;
    ReportTableDocument adaptateur{v.doc};
    TTableau t{adaptateur, 0};
};

} // namespace

TEST(Timp_rtf_document, TableModelDrawsThroughTheDocument)
{
    DocumentTableau d;
    DocumentVide& v = d.v;
    TTableau& t = d.t;
    // The first text holds a row code, the column widths in millimetres and the alignments (G
    // left, D right, C centred), separated by slashes; the second holds the cell texts, separated
    // by backslashes. The FB row at the end closes the table, and table mode is off after it.
    t.DefinitColonnes("THG/40,80/G,D", "Nom\\Montant");
    t.DefinitColonnes("LB/40,80/G,D", "Durand\\1 250,00");
    t.DefinitColonnes("FB/120", "");
    const auto& page = v.canevas.document().pages.back();
    const TextOp* nom = exact(page, "Nom");
    const TextOp* durand = exact(page, "Durand");
    const TextOp* montant = exact(page, "1 250,00");
    ASSERT_TRUE(nom && durand && montant);
    EXPECT_GT(durand->yMm, nom->yMm);
    EXPECT_EQ(montant->align, Align::Right);
    // The columns end at 20 + 120 = 140 mm, less the cell's inner distance of 1.016 mm. In the
    // RTF, edges are counted from the margin: 40 mm is 2268 and 120 mm is 6804.
    EXPECT_NEAR(montant->xMm, 20 + 120 - 4 * 0.254, 1e-4);
    std::string corps;
    for (const std::string& l : v.rtf.Corps())
        corps += l + "\n";
    EXPECT_NE(corps.find("\\cellx2268\n"), std::string::npos);
    EXPECT_NE(corps.find("\\cellx6804\n"), std::string::npos);
    EXPECT_NE(corps.find("{\\ql \\~Durand\\~ \\cell }"), std::string::npos);
    EXPECT_NE(corps.find("{\\qr \\~1\\~250,00\\~ \\cell }"), std::string::npos);
    EXPECT_FALSE(v.doc.modeTableau());
}

// The Word document keeps the pages' rows: each row at least as high as
// the pages draw it, and no cell's text wider than the cell's room inside
// its margins (a word processor would wrap it and grow the row). A text
// that does not fit leaves its no-break spaces out, then shrinks; a run of
// blanks is one blank and no-break ones, which no word processor widens.
TEST(Timp_rtf_document, WordRowsKeepThePagesHeightsAndTheirTextsInTheirCells)
{
    DocumentTableau d;
    DocumentVide& v = d.v;
    TTableau& t = d.t;
    // Each row tests something: "2025  -  44" has double blanks, "19.67/20.00" is a tight fit for
    // 15 mm, and the long text has to shrink.
    const std::vector<std::vector<std::string>> rangees = {
        {"Durand", "Or", "2025  -  44"}, {"Martin", "19.67/20.00", "Vermeil"}, {"Petit", "Une cellule bien trop longue", "Grand Or"}};
    t.DefinitColonnes("THG/30,15,18/G,D,C", "Nom\\Taux\\Annee");
    for (const auto& r : rangees)
        t.DefinitColonnes("LB/30,15,18/G,D,C", r[0] + "\\" + r[1] + "\\" + r[2]);
    t.DefinitColonnes("FB/63", "");

    const std::vector<std::string>& corps = v.rtf.Corps();
    std::string tout;
    for (const std::string& l : corps)
        tout += l + "\n";
    EXPECT_NE(tout.find("{\\qr \\~Or\\~ \\cell }"), std::string::npos) << tout;
    EXPECT_NE(tout.find("2025 \\~- \\~44"), std::string::npos) << tout;
    const auto longue = std::find_if(corps.begin(), corps.end(),
                                     [](const std::string& l) { return l.find("Une cellule") != std::string::npos; });
    ASSERT_NE(longue, corps.end());
    // A size given right after the alignment is the sign that this cell was shrunk; the other
    // cells go straight on to their text.
    EXPECT_EQ(longue->rfind("{\\qr\\fs", 0), 0u) << *longue;

    // Row by row: its least height, its cell edges and its cells' texts.
    const RecordedPage& page = v.canevas.document().pages.back();
    // A separate recorder used only for measuring, so that its font changes do not touch the
    // document under test.
    PageRecorder mesure;
    mesure.newPage();
    std::vector<double> hauteurs, bords, lignesDeBase;
    size_t cellule = 0, mesurees = 0;
    for (const std::string& l : corps) {
        // A new row starts with its own edges, so both the edges and the cell counter are reset.
        // This relies on a row's \cellx pieces coming before its cell texts.
        if (l.rfind("\\trowd", 0) == 0) {
            bords.clear();
            cellule = 0;
        } else if (l.rfind("\\trrh", 0) == 0) {
            hauteurs.push_back(std::stoi(l.substr(5)) / 56.7);
        } else if (const size_t x = l.find("\\cellx"); x != std::string::npos) {
            bords.push_back(std::stoi(l.substr(x + 6)) / 56.7);
        } else if (l.size() > 3 && l[0] == '{' && l.ends_with(" \\cell }")) {
            ++cellule;
            int demiPoints = 0;
            // Cuts the 4 characters of "{\qr" and the 8 of " \cell }". For "{\qr \~Or\~ \cell }"
            // that leaves " \~Or\~"; the blank is dropped below, or, when a size comes first,
            // everything up to the blank after it.
            std::string texte = l.substr(4, l.size() - 4 - 8);
            if (texte.rfind("\\fs", 0) == 0) {
                demiPoints = std::stoi(texte.substr(3));
                texte = texte.substr(texte.find(' ') + 1);
            } else {
                texte = texte.substr(1);
            }
            // Real no-break spaces (C2 A0 in UTF-8) replace the RTF form, so that the measured
            // width includes them.
            for (size_t p; (p = texte.find("\\~")) != std::string::npos;)
                texte.replace(p, 2, "\xC2\xA0");
            // The canvas holds the text without padding and with plain blanks. Turning no-break
            // spaces back into blanks and trimming both ends makes the two comparable: "Or" with a
            // no-break space on each side becomes "Or".
            std::string nu = texte;
            for (size_t p; (p = nu.find("\xC2\xA0")) != std::string::npos;)
                nu.replace(p, 2, " ");
            while (!nu.empty() && nu.back() == ' ')
                nu.pop_back();
            const TextOp* dessine = nullptr;
            for (const TextOp* op : textes(page))
                if (!nu.empty() && op->text == nu.substr(nu.find_first_not_of(' ')))
                    dessine = op;
            // Cells without a drawn counterpart, such as the empty closing row, are passed over
            // here; the count after the loop makes sure that no real text slips through this way.
            if (!dessine)
                continue;
            if (cellule == 1)
                lignesDeBase.push_back(dessine->yMm);
            ASSERT_LE(cellule, bords.size()) << l;
            // A cell's width is the distance between its edge and the previous one. The first cell
            // has no previous edge and is counted from -85 twips, 1.5 mm left of zero. With 45
            // twips of margin on each side, the 15 mm column leaves 15 - 1.59 = 13.41 mm for its
            // text.
            const double largeur = bords[cellule - 1] - (cellule > 1 ? bords[cellule - 2] : -85 / 56.7);
            mesure.setFont(dessine->font->face, demiPoints ? demiPoints / 2.0 : dessine->font->sizePt);
            mesure.setBold(dessine->font->bold);
            EXPECT_LE(mesure.textWidthMm(texte), largeur - 2 * 45 / 56.7) << l;
            ++mesurees;
        }
    }
    // Three cells in each of four rows, the heading included: 12 texts measured.
    EXPECT_EQ(mesurees, 3 * (rangees.size() + 1));
    // Rows of one size follow one another by their height.
    ASSERT_EQ(lignesDeBase.size(), rangees.size() + 1);
    // One height more than there are text rows, because the closing FB row has a height but no
    // text.
    ASSERT_EQ(hauteurs.size(), rangees.size() + 2);
    // Starts at 1 to leave out the heading row, and allows a difference of one twip for the
    // rounding of heights to whole twips.
    for (size_t r = 1; r + 1 < lignesDeBase.size(); ++r)
        EXPECT_NEAR(lignesDeBase[r + 1] - lignesDeBase[r], hauteurs[r + 1], 1 / 56.7) << r;
}

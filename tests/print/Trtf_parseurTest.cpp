/*
 * Checks an RTF writer by comparing the lines it adds to its body, and the files it saves, with
 * the exact text expected. Calls either change a setting or append RTF lines; the body is kept as
 * a list of lines, which the tests read back, take apart, empty and refill, and saving joins it
 * with a font table, a colour table and page settings. Emptying the body leaves the settings in
 * force, so the order of calls matters within a test. Most lengths are given in millimetres and
 * come out in twips at 56.7 per millimetre, so 20 becomes 1134.
 */
#include "platform/text/Encodage.h"
#include "print/ThemeCouleur.h"
#include "print/Trtf_parseur.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Reads in binary so that the "\r\n" line ends reach the comparison unchanged. A file that cannot
// be opened gives an empty string rather than an error, so a missing file shows up as a failed
// comparison in the caller.
std::string litFichier(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A small placeable metafile: 22-byte header, then 40 bytes of records.
std::string petitMetafichier()
{
    // The header is filled with a byte that the records never hold: should any of it reach the
    // picture data, AA would show among the hexadecimal digits, which otherwise run from 00 to 27.
    std::string m(22, '\xAA');
    for (int i = 0; i < 40; ++i)
        m += static_cast<char>(i);
    return m;
}

} // namespace

TEST(TexteVersRTF, EscapesEveryCharacterItCanWrite)
{
    struct Case {
        const char* name;
        const char* texte;
        const char* rtf;
    };
    const Case cases[] = {
        {"euro and apostrophe", "Prix : 10 € l'unité", "Prix : 10 \\'80 l\\rquote unit\\'e9"},
        {"upper-case accents kept", "ÉTÉ Ç", "\\'c9T\\'c9 \\'c7"},
        {"outside cp1252", "œ→", "\\'9c\\u8594?"},
        {"rtf specials", "a\\b{c}", "a\\\\b\\{c\\}"},
        {"quote and nbsp", "\"x\xC2\xA0y", "\\'ab\\~x\\~y"},
        {"quotes open and close in turn", "\" a \" et \"b\"", "\\'ab\\~ a \\~\\'bb et \\'ab\\~b\\~\\'bb"},
        {"tab and line end", "a\tb\r\nc", "a\\tab b  c"},
        {"a-circumflex and diaeresis", "â¨", "\\'e2\\'a8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TexteVersRTF(c.texte), c.rtf);
    }
}

TEST(Trtf_parseur, WritesTheLinesOfEachOperation)
{
    Trtf_parseur rtf;
    rtf.Alignement(1); // before any size or colour: 12 points, "\cf" with no number
    // \fs counts half-points, so 12 points is written \fs24, while taille() answers in points.
    EXPECT_EQ(rtf.Corps().back(), "\\fs24\\ql\\cf\\ri0\\li0\\fi0");
    EXPECT_EQ(rtf.taille(), 12);
    rtf.ChoisitPolice(PolicesRTF[1]);
    EXPECT_EQ(rtf.Corps().back(), "\\f1\\fs24\\ql\\cf\\ri0\\li0\\fi0");
    rtf.Couleur(RTF_NOIR);
    EXPECT_EQ(rtf.Corps().back(), "\\cf1");
    // A style with no bit set still adds a line, an empty one, so the body grows even when there
    // is no code to write.
    rtf.Style(0);
    EXPECT_EQ(rtf.Corps().back(), "");
    // Bits combine within one line: both codes are written, one after the other, and neither
    // cancels the other.
    rtf.Style(1 | 8);
    EXPECT_EQ(rtf.Corps().back(), "\\b\\b0");
    rtf.Taille(9);
    EXPECT_EQ(rtf.Corps().back(), "\\fs18");
    // The second argument chooses the kind of stop, 1 for left (\tql) and 2 for right (\tqr). The
    // stop is stated again just before \tab, on the same line.
    rtf.Tabulation(20, 1);
    EXPECT_EQ(rtf.Corps().back(), "\\tql\\tx1134 \\tab");
    rtf.Tabulation(20, 2);
    EXPECT_EQ(rtf.Corps().back(), "\\tqr\\tx1134 \\tab");
    // A tab at position 0 adds exactly one empty line: no \tab, and no stop declared further up,
    // which would have made the count rise by two.
    const size_t avant = rtf.Corps().size();
    rtf.Tabulation(0, 1);
    EXPECT_EQ(rtf.Corps().size(), avant + 1);
    EXPECT_EQ(rtf.Corps().back(), "");
    // The mark's text goes into the body as given; é is not turned into \'e9 here.
    rtf.Marque("CHAPITRE é");
    EXPECT_EQ(rtf.Corps().back(), "{/flag CHAPITRE é flag/}");

    rtf.AjoutePolice(PolicesRTF[1]);
    rtf.AjoutePolice(PolicesRTF[8]); // "\f14" must not hide behind "\f1"
    // Adding the same font again must leave the table as it is. The expected text has no closing
    // brace because the table is held as an open group, closed when the document is put together.
    rtf.AjoutePolice(PolicesRTF[8]);
    EXPECT_EQ(rtf.tablePolices(), "{\\fonttbl" + PolicesRTF[1].DefRTF + PolicesRTF[8].DefRTF);
}

TEST(Trtf_parseur, ALongBodyKeepsItsLinesInOrderAndTabStopsFindTheirParagraph)
{
    // Over a megabyte of lines: the tab stop goes back past that much text to
    // the line after the paragraph's start.
    Trtf_parseur rtf;
    rtf.FinParagraphe();
    std::vector<std::string> attendu = {"\\par\\pard"};
    for (int i = 0; i < 2500; ++i) {
        // The number in front makes each line different, so a line lost, repeated or moved at any
        // place breaks the comparison.
        const std::string texte = std::to_string(i) + std::string(500, 'x');
        rtf.EcritTexte(texte);
        attendu.push_back(texte);
    }
    rtf.Tabulation(20, 1);
    // One call makes two changes: the stop is inserted at index 1, right after \par\pard, and the
    // tab itself goes at the end. The insertion shifts all the text lines by one.
    attendu.insert(attendu.begin() + 1, "\\tql\\tx1134");
    attendu.push_back("\\tql\\tx1134 \\tab");
    EXPECT_EQ(rtf.Corps(), attendu);
    rtf.FinParagraphe();
    // The new paragraph gets its own declaration. The search for the paragraph's start must stop
    // at the latest \par\pard, not at the first one, where the 1134 stop already stands.
    rtf.Tabulation(30, 2);
    attendu.push_back("\\par\\pard");
    attendu.push_back("\\tqr\\tx1701");
    attendu.push_back("\\tqr\\tx1701 \\tab");
    EXPECT_EQ(rtf.Corps(), attendu);
    const std::string document = rtf.Document();
    EXPECT_NE(document.find("\r\n0" + std::string(500, 'x') + "\r\n1" + std::string(500, 'x') + "\r\n"),
              std::string::npos);
    EXPECT_NE(document.find("\\tql\\tx1134 \\tab\r\n\\par\\pard\r\n\\tqr\\tx1701\r\n"), std::string::npos);

    // Lines taken out from the third on, over the blocks, and written back.
    const std::vector<std::string> retirees = rtf.RetireLignes(2);
    // The argument is the number of lines to keep, here the paragraph's start and its declared
    // stop. The rest comes back in its original order, so passing it to AjouteLigne, which adds
    // lines as they are, rebuilds the same body.
    EXPECT_EQ(retirees, std::vector<std::string>(attendu.begin() + 2, attendu.end()));
    EXPECT_EQ(rtf.Corps(), std::vector<std::string>(attendu.begin(), attendu.begin() + 2));
    for (const std::string& ligne : retirees)
        rtf.AjouteLigne(ligne);
    EXPECT_EQ(rtf.Corps(), attendu);
    // A writer that keeps no body only counts them.
    Trtf_parseur sans;
    sans.GardeCorps(false);
    sans.EcritTexte("a");
    sans.FinParagraphe();
    sans.EcritTexte("b");
    // Three lines were counted and one is kept, so two come back, as empty strings since their
    // text was not stored. The caller still gets the right number of lines.
    EXPECT_EQ(sans.RetireLignes(1), std::vector<std::string>(2));
    EXPECT_EQ(sans.NombreLignes(), 1u);

    rtf.VideCorps();
    EXPECT_TRUE(rtf.CorpsVide());
    EXPECT_TRUE(rtf.Corps().empty());
    rtf.Taille(10);
    EXPECT_FALSE(rtf.CorpsVide());
    EXPECT_EQ(rtf.Corps(), std::vector<std::string>{"\\fs20"});
}

TEST(Trtf_parseur, TableRowsSumCellEdgesInSinglePrecision)
{
    Trtf_parseur rtf;
    rtf.ReinitialiseCellule();
    rtf.DebutLigneTableau();
    rtf.DefinitLigneTableau(RTF_BLANC, RTF_NOIR, 15, -20, 20.0f, 100, 1, 1);
    // The third argument is a set of border sides: 15 draws all four, 1 | 8 the top and the left,
    // 0 none. A width of 1 gives a double line (\brdrdb) where -20 gives a single one. The shading
    // argument also picks the fill: 100 writes \clcfpat with \clshdng0, 0 writes \clcbpat, and -1
    // in the next cell writes no fill.
    rtf.DefinitLigneTableau(RTF_BLANC, RTF_NOIR, 1 | 8, 1, 30.5f, 0, 2, 1);
    rtf.DefinitLigneTableau(RTF_BLANC, RTF_NOIR, 0, 1, 40.0f, -1, 1, 1);
    const auto& c = rtf.Corps();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0], "\\trowd\\trql ");
    EXPECT_EQ(c[1], "\\tgraph85\\trleft-85 \\trpaddl45\\trpaddr45\\trpaddfl3\\trpaddfr3 ");
    EXPECT_EQ(c[2], "\\trql\\clvertalt \\clbrdrt\\brdrs\\brdrw-20\\brdrcf1\\clbrdrb\\brdrs\\brdrw-20\\brdrcf1"
                    "\\clbrdrr\\brdrs\\brdrw-20\\brdrcf1\\clbrdrl\\brdrs\\brdrw-20\\brdrcf1\\clcfpat7\\clshdng0\\cellx1134");
    // \cellx holds the cell's right edge, not its width: 20 + 30.5 = 50.5 mm gives 2863, and 40 mm
    // more gives 5131 for the last cell.
    EXPECT_EQ(c[3], "\\clvertalt \\clbrdrt\\brdrdb\\brdrw1\\brdrcf1\\clbrdrl\\brdrdb\\brdrw1\\brdrcf1\\clcbpat7\\cellx2863");
    EXPECT_EQ(c[4], "\\clvertalt \\cellx5131");
}

TEST(Trtf_parseur, SavesAGoldenDocumentAndKeepsTheBody)
{
    // The theme colours are shared by the whole program, and the colour table expected below holds
    // their default values, so they are put back first.
    ReinitialiseThemeCouleurs();
    TempDir dir;
    {
        // With no section set, the page sizes and margins are written as zeros and the closing
        // brace follows at once; the save still succeeds.
        Trtf_parseur vide;
        ASSERT_TRUE(vide.Enregistre(dir.path() / "vide.doc"));
        const std::string texte = litFichier(dir.path() / "vide.doc");
        EXPECT_NE(texte.find("\r\n\\paperw0\\paperh0\\margl0\\margr0\\margt0\\margb0\r\n}\r\n"), std::string::npos);
    }
    Trtf_parseur rtf;
    // The arguments are the top and bottom margins, then left 20 (1134) and right 10 (567). The
    // final 0 gives an upright page, 16840 high by 11907 wide; the 1 used further down swaps the
    // two and adds \lndscpsxn.
    rtf.Section(15, 15, 20, 10, 0);
    rtf.AjoutePolice(PolicesRTF[1]);
    rtf.EcritTexte("Année été");
    rtf.FinParagraphe();
    rtf.ReinitialiseCellule();
    rtf.DebutLigneTableau();
    rtf.DefinitLigneTableau(RTF_BLANC, RTF_NOIR, 15, 20, 20.0f, 0, 1, 1);
    rtf.DebutTexteCellule();
    // AjouteLigne takes finished RTF, control words and braces included, so plain text has to go
    // through TexteVersRTF first: û becomes \'fb.
    rtf.AjouteLigne("{\\ql " + TexteVersRTF("Coût") + " \\cell }");
    rtf.FinLigneTableau();
    rtf.Image(0, 100, 0, 50, petitMetafichier(), false);
    rtf.Section(10, 10, 10, 10, 1);
    // A copy, taken before saving, to show that neither a successful save nor a failed one changes
    // the body.
    const std::vector<std::string> corps = rtf.Corps();
    const auto chemin = dir.path() / "doc.doc";
    ASSERT_TRUE(rtf.Enregistre(chemin));
    EXPECT_EQ(rtf.Corps(), corps);
    const std::string texte = litFichier(chemin);
    const std::string attendu
        = "{\\rtf\\ansi\\ansicpg1252\\deff0\\deflang1036\\deflangfe1036\\deftab708{\\fonttbl"
          "{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue0;"
          "\\red0\\green255\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue255;\\red255\\green102\\blue0;"
          "\\red255\\green255\\blue255;\\red79\\green52\\blue104;\\red255\\green102\\blue0;\\red255\\green0\\blue0;"
          "\\red86\\green93\\blue103;\\red155\\green0\\blue87;\\red138\\green121\\blue103;\\red86\\green93\\blue103;}\r\n"
          "\\paperw16840\\paperh11907\\margl1134\\margr567\\margt850\\margb850\r\n"
          " \\fet0\\sectd \r\n"
          "\\pghsxn16840\\pgwsxn11907\\marglsxn1134\\margrsxn567\\margtsxn850\\margbsxn850\\endnhere \r\n"
          "Ann\\'e9e \\'e9t\\'e9\r\n"
          "\\par\\pard\r\n"
          "\\trowd\\trql \r\n"
          "\\tgraph85\\trleft-85 \\trpaddl45\\trpaddr45\\trpaddfl3\\trpaddfr3 \r\n"
          "\\trql\\clvertalt \\clbrdrt\\brdrs\\brdrw20\\brdrcf1\\clbrdrb\\brdrs\\brdrw20\\brdrcf1"
          "\\clbrdrr\\brdrs\\brdrw20\\brdrcf1\\clbrdrl\\brdrs\\brdrw20\\brdrcf1\\clcbpat7\\cellx1134\r\n"
          "\\pard\\widctpar\\intbl\r\n"
          "{\\ql Co\\'fbt \\cell }\r\n"
          "\\widctpar\\intbl\\row\\pard\r\n"
          " \\pard \\qc\r\n"
          "{\\pict\\wmetafile3\\picscalex98\\picw100\\pich50\r\n"
          "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021222324252627\r\n"
          "}\r\n"
          "\\sect \r\n"
          "\\sectd \r\n"
          "\\lndscpsxn\\pghsxn11907\\pgwsxn16840\\marglsxn567\\margrsxn567\\margtsxn567\\margbsxn567\\endnhere \r\n"
          "}\r\n";
    EXPECT_EQ(texte, attendu);
    // Saved twice: the same document, not a colour table that grows.
    ASSERT_TRUE(rtf.Enregistre(chemin));
    EXPECT_EQ(litFichier(chemin), attendu);

    std::string erreur;
    // The missing folder is not created: the save returns false and the message names both the
    // file and the folder.
    EXPECT_FALSE(rtf.Enregistre(dir.path() / "absent" / "x.doc", &erreur));
    EXPECT_EQ(erreur, "Impossible d'enregistrer le fichier Word « x.doc » dans le dossier « " + (dir.path() / "absent").string() + " » : fichier ou dossier introuvable.");
    EXPECT_EQ(rtf.Corps(), corps);

    // A save that fails midway (no room left) leaves the document saved
    // before as it was, and nothing beside it.
    for (int i = 0; i < 2000; ++i)
        rtf.AjouteLigne("{\\ql Ligne " + std::to_string(i) + " du document remplaçant \\cell }");
    {
        // The limit is a little above the size of the document already saved, and the 2000 added
        // lines go far beyond it, so writing starts and then fails. It ends with this block, which
        // lets the later save of the same body succeed.
        const LimiteTailleFichiers limite(attendu.size() + 100);
        EXPECT_FALSE(rtf.Enregistre(chemin, &erreur));
    }
    EXPECT_EQ(erreur, "Impossible d'enregistrer le fichier Word « doc.doc » dans le dossier « " + dir.path().string() + " » : le fichier dépasse la taille permise.");
    EXPECT_EQ(litFichier(chemin), attendu);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2); // vide.doc, doc.doc
    ASSERT_TRUE(rtf.Enregistre(chemin));
    EXPECT_GT(litFichier(chemin).size(), attendu.size() + 100);
}

TEST(Trtf_parseur, PicturesAndColumns)
{
    Trtf_parseur rtf;
    rtf.Section(15, 15, 20, 10, 0);
    // Only the lines go: the section's page size and margins stay in force and come back in the
    // two-column settings at the end of this test.
    rtf.VideCorps();
    std::string grand = petitMetafichier();
    grand.resize(22 + 1100, '\x01');
    rtf.Image(MmVersTwips(43), 3200, 0, 2100, grand, true);
    const auto& c = rtf.Corps();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0], "\\pard \\ql  \\tx2438 \\tab ");
    EXPECT_EQ(c[1], "{\\pict\\wmetafile3\\picscalex98\\picw3200\\pich2100");
    // The hexadecimal lines follow 512-byte blocks of the whole file, header included, though the
    // header is not written. For 1122 bytes that gives 490, 512 and 98 bytes, two digits each.
    EXPECT_EQ(c[2].size(), (512u - 22u) * 2u);
    EXPECT_EQ(c[2].substr(0, 6), "000102");
    EXPECT_EQ(c[3].size(), 1024u);
    EXPECT_EQ(c[4].size(), 2u * (1122u - 1024u));
    EXPECT_EQ(c[5], "}");
    rtf.VideCorps();
    rtf.Image(0, 100, 0, 100, petitMetafichier(), false);
    EXPECT_EQ(rtf.Corps()[0], " \\pard \\qc");

    rtf.VideCorps();
    rtf.DebutSectionColonnes();
    // In the expected text, 90 mm gives the 5103 of \colsx and \colsr, 10 mm the first \colw (567)
    // and 80 mm the second (4536).
    rtf.DeuxColonnes(10, 80, 90);
    rtf.OuvreGroupe();
    rtf.ColonneSuivante();
    // Writes "\sect }", whose brace closes the group that OuvreGroupe opened; without that earlier
    // call the braces would not balance.
    rtf.FinSection();
    rtf.FinColonnes();
    const std::vector<std::string> attendu = {"\\sect ", "\\sectd\\sbknone ",
                                              "\\pghsxn16840\\pgwsxn11907\\marglsxn1134\\margrsxn567\\margtsxn850\\margbsxn850\\endnhere "
                                              "\\cols2\\colsx5103\\endnhere \\colno1\\colw567\\colsr5103 \\colno2\\colw4536\\endnhere ",
                                              "{", "\\par \\column ", "\\sect }",
                                              "\\sectd\\pghsxn16840\\pgwsxn11907\\marglsxn1134\\margrsxn567\\margtsxn850\\margbsxn850\\sbknone \\endnhere "};
    EXPECT_EQ(rtf.Corps(), attendu);
}

// A paragraph starts from the default tab stops with the alignment kept, and
// a tab stop set by a tabbed write is declared where its paragraph starts.
TEST(Trtf_parseur, ParagraphsStartAfreshAndDeclareTheirTabStopsFirst)
{
    // \pard resets the alignment, so any other than left is restated after it. Left is what \pard
    // gives by itself, so 1 and 0 add nothing.
    const std::pair<int, const char*> fins[] = {{1, "\\par\\pard"}, {2, "\\par\\pard\\qr"}, {3, "\\par\\pard\\qc"}, {4, "\\par\\pard\\qj"}, {0, "\\par\\pard"}};
    for (const auto& [alignement, fin] : fins) {
        Trtf_parseur rtf;
        rtf.Alignement(alignement);
        rtf.FinParagraphe();
        EXPECT_EQ(rtf.Corps().back(), fin) << alignement;
    }
    Trtf_parseur rtf;
    rtf.EcritTexte("avant");
    rtf.FinParagraphe();
    rtf.EcritTexte("Cadres");
    rtf.Couleur(RTF_NOIR);
    rtf.Tabulation(150, 2);
    rtf.EcritTexte("45 000,00");
    rtf.Tabulation(170, 1);
    rtf.EcritTexte("x");
    // Each stop is inserted right after the paragraph's start, so the later one (170 mm, 9639)
    // stands ahead of the earlier (150 mm, 8505). Both come before "Cadres", and the first
    // paragraph is left alone.
    EXPECT_EQ(rtf.Corps(), (std::vector<std::string>{"avant", "\\par\\pard", "\\tql\\tx9639", "\\tqr\\tx8505", "Cadres", "\\cf1", "\\tqr\\tx8505 \\tab", "45 000,00", "\\tql\\tx9639 \\tab", "x"}));
}

// A writer that keeps no body (the preview's: its RTF is never read) follows
// every setting as one that keeps it, and is empty or not after the same
// calls: the page drawing reads both (page breaks on an empty body).
TEST(Trtf_parseur, AWriterWithoutBodyAnswersAsOneWithIt)
{
    using Appel = std::function<void(Trtf_parseur&)>;
    // At 1162 bytes the picture needs several lines of hexadecimal, so the two writers are also
    // compared on a call that adds many lines.
    const std::string image = petitMetafichier() + std::string(1100, '\x01');
    const std::vector<std::pair<const char*, Appel>> appels = {
        {"section", [](Trtf_parseur& r) { r.Section(15, 15, 20, 10, 1); }},
        {"police", [](Trtf_parseur& r) { r.ChoisitPolice(PolicesRTF[8]); }},
        {"table des polices", [](Trtf_parseur& r) { r.AjoutePolice(PolicesRTF[3]); }},
        {"taille", [](Trtf_parseur& r) { r.Taille(9); }},
        {"style", [](Trtf_parseur& r) { r.Style(1 | 4); }},
        {"couleur", [](Trtf_parseur& r) { r.Couleur(RTF_ROUGE); }},
        {"alignement", [](Trtf_parseur& r) { r.Alignement(3); }},
        {"texte", [](Trtf_parseur& r) { r.EcritTexte("Été \"1\""); }},
        {"texte vide", [](Trtf_parseur& r) { r.EcritTexte(""); }},
        {"tabulation", [](Trtf_parseur& r) { r.Tabulation(20, 2); }},
        {"tabulation nulle", [](Trtf_parseur& r) { r.Tabulation(0, 1); }},
        {"paragraphe", [](Trtf_parseur& r) { r.FinParagraphe(); }},
        {"marque", [](Trtf_parseur& r) { r.Marque("X"); }},
        {"cellule remise", [](Trtf_parseur& r) { r.ReinitialiseCellule(); }},
        {"rangée", [](Trtf_parseur& r) { r.DebutLigneTableau(); }},
        {"colonne", [](Trtf_parseur& r) { r.DefinitLigneTableau(RTF_BLANC, RTF_NOIR, 15, -20, 20.0f, 100, 1, 1); }},
        {"texte de cellule", [](Trtf_parseur& r) { r.DebutTexteCellule(); }},
        {"fin de rangée", [](Trtf_parseur& r) { r.FinLigneTableau(); }},
        {"fin de table", [](Trtf_parseur& r) { r.FinTableau(); }},
        {"colonnes", [](Trtf_parseur& r) {
             r.DebutSectionColonnes();
             r.DeuxColonnes(10, 80, 90);
             r.OuvreGroupe();
             r.ColonneSuivante();
             r.FinSection();
             r.FinColonnes();
         }},
        {"image", [&](Trtf_parseur& r) { r.Image(100, 3200, 0, 2100, image, true); }},
        {"image compressée", [](Trtf_parseur& r) { r.ImageCompressee(0, 100, 100, "\xFF\xD8", true, 2, 2, false); }},
        {"ligne", [](Trtf_parseur& r) { r.AjouteLigne("{\\header{"); }},
        {"ligne vide", [](Trtf_parseur& r) { r.AjouteLigne(""); }},
    };
    Trtf_parseur garde, sans;
    sans.GardeCorps(false);
    EXPECT_TRUE(garde.CorpsGarde());
    EXPECT_FALSE(sans.CorpsGarde());
    // Both writers must give the same answers, while the one without a body returns no lines at
    // all. Its CorpsVide therefore has to follow what was written, not whether Corps() is empty.
    auto memes = [&](const char* quoi) {
        EXPECT_EQ(sans.CorpsVide(), garde.CorpsVide()) << quoi;
        EXPECT_EQ(sans.alignement(), garde.alignement()) << quoi;
        EXPECT_EQ(sans.taille(), garde.taille()) << quoi;
        EXPECT_EQ(sans.style(), garde.style()) << quoi;
        EXPECT_EQ(sans.police().CodeRTF, garde.police().CodeRTF) << quoi;
        EXPECT_EQ(sans.couleur().Index, garde.couleur().Index) << quoi;
        EXPECT_EQ(sans.tablePolices(), garde.tablePolices()) << quoi;
        EXPECT_TRUE(sans.Corps().empty()) << quoi;
    };
    // Each call alone on an emptied body, then all of them in a row.
    for (const auto& [quoi, appel] : appels) {
        // On an emptied body, CorpsVide tells whether this one call wrote a line; after earlier
        // calls it would be false in any case. The settings are not reset between calls.
        garde.VideCorps();
        sans.VideCorps();
        memes(quoi);
        appel(garde);
        appel(sans);
        memes(quoi);
    }
    garde.VideCorps();
    sans.VideCorps();
    for (const auto& [quoi, appel] : appels) {
        appel(garde);
        appel(sans);
        memes(quoi);
    }
    // Guards against a comparison that passes because nothing was written: the kept body must hold
    // more lines than there were calls.
    EXPECT_GT(garde.Corps().size(), appels.size());
}

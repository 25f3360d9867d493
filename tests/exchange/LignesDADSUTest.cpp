#include "exchange/DADSU.h"
#include "exchange/LignesDADSU_p.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> duFlux(const std::string& octets)
{
    std::istringstream f(octets);
    LignesFluxDADSU lignes(f);
    std::vector<std::string> v;
    std::string_view l;
    while (lignes.suivante(l))
        v.emplace_back(l);
    return v;
}

// Every line end is judged where it stands: a line feed always ends a line,
// a carriage return alone after the closing quote or on a line that is no
// rubric, never inside a rubric not closed yet. The text and the stream cut
// alike.
TEST(DADSULignes, EachLineEndsWhereItsEndStands)
{
    const std::string codeSansFin = "S" + std::string(40, '1');
    struct Cas {
        const char* nom;
        std::string texte;
        std::vector<std::string> lignes;
    };
    const Cas cas[] = {
        {"CR, LF and CRLF in turn", "S1,'a'\rS2,'b'\nS3,'c'\r\nS4,'d'\r", {"S1,'a'", "S2,'b'", "S3,'c'", "S4,'d'"}},
        {"CR inside a value, LF file", "S1,'BERT\rHIER'\nS2,'b'\n", {"S1,'BERT\rHIER'", "S2,'b'"}},
        {"CR inside a value, CR file", "S1,'BERT\rHIER'\rS2,'b'\r", {"S1,'BERT\rHIER'", "S2,'b'"}},
        {"CR before the opening quote", "S1,\r'X'\rS2,'b'", {"S1,\r'X'", "S2,'b'"}},
        {"CR inside the code", "S1.G0\r1,'X'\rS2,'b'", {"S1.G0\r1,'X'", "S2,'b'"}},
        {"CR after the opening quote alone", "S1,'\rX'\r", {"S1,'\rX'"}},
        {"CR LF inside a value", "S1,'BERT\r\nHIER'\r\nS2,'b'\r\n", {"S1,'BERT", "HIER'", "S2,'b'"}},
        {"LF inside a value, CR file", "S1,'BERT\nHIER'\rS2,'b'\r", {"S1,'BERT", "HIER'", "S2,'b'"}},
        {"blanks after the closing quote", "S1,'a' \t\rS2,'b'", {"S1,'a' \t", "S2,'b'"}},
        {"a quote inside a value", "S1,'L'\rHOPITAL'\r", {"S1,'L'", "HOPITAL'"}},
        {"empty lines", "\r\rS1,'a'\r\n\r", {"", "", "S1,'a'", ""}},
        {"CR CR LF after a line", "S1,'a'\r\r\nS2,'b'", {"S1,'a'", "", "S2,'b'"}},
        {"lines that are no rubric", "ENTETE\rS1,'a'\rS1x\rS,'b'\r", {"ENTETE", "S1,'a'", "S1x", "S,'b'"}},
        {"a code longer than any", codeSansFin + "\rS1,'a'", {codeSansFin, "S1,'a'"}},
        {"a last line feed", "S1,'a'\n", {"S1,'a'"}},
        {"an empty last line", "S1,'a'\n\n", {"S1,'a'", ""}},
        {"nothing", "", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(LignesDADSU(c.texte), c.lignes);
        EXPECT_EQ(duFlux(c.texte), c.lignes);
        // Where each line lies in the text.
        DecoupeDADSU decoupe(c.texte);
        std::string_view l;
        for (size_t debut = 0; decoupe.suivante(l, debut);)
            EXPECT_EQ(std::string_view(c.texte).substr(debut, l.size()), l);
    }
    // A stream drops its BOM, and says it had one.
    std::istringstream f("\xEF\xBB\xBFS1,'a'\rS2,'b'");
    LignesFluxDADSU lignes(f);
    std::string_view l;
    ASSERT_TRUE(lignes.suivante(l));
    EXPECT_EQ(l, "S1,'a'");
    EXPECT_TRUE(lignes.bom());
}

// One rule of what a rubric code is, for the cutter and the reader alike: "S"
// and a digit, then S, G, digits and dots, 32 characters at most. A carriage
// return inside the value of a rubric begun stays in its line; after a line
// that is no rubric it ends it.
TEST(DADSULignes, TheCutterAndTheReaderTellARubricAlike)
{
    const std::string code32 = "S1" + std::string(30, '1');
    struct Cas {
        std::string code;
        bool rubrique;
    };
    const Cas cas[] = {{"S20.G01.00.001", true}, {"S9", true}, {code32, true}, {code32 + "1", false}, {"S", false}, {"SX", false}, {"S2O", false}, {"s20", false}, {"G20", false}, {"S2 0", false}, {"S2\xC3\xA9", false}, {"", false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CodeRubriqueDADSU(c.code), c.rubrique);
        EXPECT_EQ(LignesDADSU(c.code + ",'a\rb'\rS2,'c'").size(), c.rubrique ? 2u : 3u);
        TDADSU d;
        d.lignes = {c.code + ",'a'"};
        AnalyseLignesDADSU(d);
        EXPECT_EQ(d.ligneNonRubrique, c.rubrique ? 0u : 1u);
    }
}

} // namespace

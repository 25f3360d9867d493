/*
 * Checks how DADSU text is read, from single lines up to whole companies, on strings built in
 * memory. LignesDADSU cuts the text into decoded lines, TElementDADSU splits one line into code
 * and value, and TSequenceDADSU searches and divides a run of lines. AnalyseLignesDADSU fills the
 * companies of a TDADSU from its lignes, so these must be set before the call.
 */
#include "EchangeTestSupport.h"
#include "exchange/DADSU.h"
#include "services/dossier/Salaries.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {


std::string ligne(const std::string& code, const std::string& valeur)
{
    return code + ",'" + valeur + "'\r\n";
}

// Two companies; the employee of NIR 1 is declared in two blocks.
std::string deuxSocietes(const std::string& version = "V01X12", const std::string& nature = "01")
{
    std::string t = ligne("S10.G01.00.011", version) + ligne("S20.G01.00.004.001", nature);
    for (const char* siren : {"911111111", "922222222"}) {
        t += ligne("S20.G01.00.001", siren) + ligne("S20.G01.00.002", std::string("SOCIETE ") + siren)
            + ligne("S20.G01.00.008", "00010") + ligne("S80.G01.00.006", "4332A ");
        t += ligne("S30.G01.00.001", "1") + ligne("S30.G01.00.002", "LEROY") + ligne("S30.G01.00.003", "Jean Pierre")
            + ligne("S30.G01.00.009", "12041965") + ligne("S30.G01.00.007", "01")
            + ligne("S40.G01.00.001", "01012025") + ligne("S40.G01.00.003", "31032025")
            + ligne("S40.G10.05.015.002", "01") + ligne("S40.G28.05.029.001", "0")
            + ligne("S40.G40.00.035.001", "10000.75");
        t += ligne("S30.G01.00.001", "2") + ligne("S30.G01.00.002", "MOREL") + ligne("S30.G01.00.003", "Eve")
            + ligne("S30.G01.00.009", "01021980") + ligne("S40.G01.00.001", "01012025")
            + ligne("S40.G01.00.003", "31122025") + ligne("S40.G28.05.029.001", "25000");
        t += ligne("S30.G01.00.001", "1") + ligne("S30.G01.00.002", "LEROY") + ligne("S30.G01.00.003", "Jean Pierre")
            + ligne("S30.G01.00.009", "12041965") + ligne("S40.G01.00.001", "01042025")
            + ligne("S40.G01.00.003", "31122025") + ligne("S40.G28.05.029.001", "20000");
    }
    return t;
}

TEST(DADSULignes, EachLineGivesACodeAndTheValueBetweenItsQuotes)
{
    // Without a comma both parts are empty. The value drops the last character whatever it is, so
    // a space after the closing quote leaves that quote in the value.
    const char* const cas[][3] = {
        {"CODE", "", ""},
        {"CODE,", "CODE", ""},
        {"CODE,'", "CODE", ""},
        {"CODE,''", "CODE", ""},
        {"S10.G01.00.011,'V01X12'", "S10.G01.00.011", "V01X12"},
        {"S30.G01.00.002,'L'HERMITE'", "S30.G01.00.002", "L'HERMITE"},
        {"S30.G01.00.002,'DUPONT' ", "S30.G01.00.002", "DUPONT'"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c[0]);
        const TElementDADSU e = TElementDADSU::DepuisLigne(c[0]);
        EXPECT_EQ(e.Code(), c[1]);
        EXPECT_EQ(e.Valeur(), c[2]);
    }
    // A BOM is dropped; Windows-1252 is decoded.
    EXPECT_EQ(LignesDADSU("\xEF\xBB\xBF" "A,'1'\r\nB,'2'")[0], "A,'1'");
    EXPECT_EQ(LignesDADSU("S30.G01.00.003,'H\xE9l\xE8ne'\n")[0], "S30.G01.00.003,'Hélène'");

    // The second argument is the position where the search starts, not an occurrence number: from
    // 1, the next A is at 2.
    const TSequenceDADSU s({"A,'1'", "B,'2'", "A,'3'", "C,'4'"});
    EXPECT_EQ(s.Valeur("A", 2), "3");
    EXPECT_EQ(s.Valeur("A", 0), "1");
    EXPECT_EQ(s.Valeur("A", 3), "");
    EXPECT_EQ(s.IndexDe("A", 1), 2);
    EXPECT_EQ(s.IndexDe("D", -5), -1);
    // A block runs from one A up to the next, giving {A1, B2} and {A3, C4}.
    const auto blocs = s.Decoupe("A");
    ASSERT_EQ(blocs.size(), 2u);
    EXPECT_EQ(blocs[0].Nombre(), 2u);
    EXPECT_EQ(blocs[1].Valeur("C"), "4");
}

TEST(DADSULecture, OneNirInTwoBlocksIsOneEmployeeWithAllItsPeriods)
{
    TDADSU d;
    d.lignes = LignesDADSU(deuxSocietes());
    AnalyseLignesDADSU(d);
    ASSERT_TRUE(d.ASocietes());
    ASSERT_EQ(d.societes.size(), 2u);
    const XSociete& s = d.societes[0];
    EXPECT_EQ(s.siret, "91111111100010");
    EXPECT_EQ(s.ape, "4332A");
    ASSERT_EQ(s.salaries.size(), 2u);
    const XSalarie& x = s.salaries[0];
    EXPECT_EQ(x.periodes.size(), 2u);
    EXPECT_EQ(x.naissance, "19650412");
    EXPECT_EQ(x.DebutPeriodes(), "20250101");
    EXPECT_EQ(x.FinPeriodes(), "20251231");
    // 10000 from the first period, whose 10000.75 loses its cents, plus 20000 from the second.
    EXPECT_DOUBLE_EQ(x.TotalMontants(), 30000);
    EXPECT_EQ(x.CategoriePeriodes("2026"), "1");
    EXPECT_EQ(x.CategorieConventionPeriodes("2026"), "2");
    // Case is ignored and JEAN is enough for "Jean Pierre", but a surname must match whole: LE
    // does not find LEROY.
    EXPECT_TRUE(s.SalariePresent("Leroy", "JEAN", "19650412"));
    EXPECT_FALSE(s.SalariePresent("LEROY", "JEANNE", "19650412"));
    EXPECT_FALSE(s.SalariePresent("LE", "Jean", "19650412"));
    EXPECT_TRUE(MemePersonneDADSU("MOREL", "Jérôme", "1", "MOREL", "JEROME", "1"));

    // The same lines under version V01X05 still give a company, but its siret stays empty.
    TDADSU vieux;
    vieux.lignes = LignesDADSU(deuxSocietes("V01X05"));
    AnalyseLignesDADSU(vieux);
    EXPECT_TRUE(vieux.societes[0].siret.empty());
}

} // namespace

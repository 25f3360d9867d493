/*
 * Checks how rows are added to the INTERFA table and removed from it by keyword. Rows go in
 * through AjouteLigneInterfa and are then looked up by MOTCLEF or listed by keyword, so the tests
 * see the stored form and not the arguments. Keywords are normalised in both directions, which
 * lets a deletion in lower case find what was added.
 */
#include "services/dossier/Interfa.h"

#include "DossierTest.h"
#include "services/tables/Champs.h"

namespace {

class Interfa : public DossierTest {
protected:
    // Walks the table by the CODMOT key, so the lists expected below are in keyword order, not in
    // the order of insertion.
    std::vector<std::string> motsClefs() { return parcours("INTERFA", "CODMOT", 2); }
};

TEST_F(Interfa, AddsRowsUpperCasedWithFiveDigitNumbers)
{
    // Blanks after the keyword are dropped, the UTF-8 é becomes a plain E, 3 is stored as "00003"
    // and 0 as an empty text.
    AjouteLigneInterfa("bse  ", "code\xC3\xA9t\xC3\xA9", 3, 0, "1,2,3");
    // The 15 letters are cut to 12, so the row is found under MOTCLEFTROPL.
    AjouteLigneInterfa("MOTCLEFTROPLONG", "", 0, 0, "");
    AjouteLigneInterfa("IFC1", "C", 12345, 7, std::string(255, 'x'));

    HLitRecherche("INTERFA", "MOTCLEF", "BSE");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(INTERFA.text(interfa::MOTCLEF), "BSE");
    EXPECT_EQ(INTERFA.text(interfa::CODE), "CODEETE");
    EXPECT_EQ(INTERFA.text(interfa::NUMERO1), "00003");
    EXPECT_EQ(INTERFA.text(interfa::NUMERO2), "");
    EXPECT_EQ(INTERFA.longText(), "1,2,3");
    EXPECT_EQ(INTERFA.text(interfa::MARQUE), "E");

    HLitRecherche("INTERFA", "MOTCLEF", "MOTCLEFTROPL");
    EXPECT_EQ(INTERFA.text(interfa::MOTCLEF), "MOTCLEFTROPL");
    EXPECT_EQ(INTERFA.text(interfa::NUMERO1), "");
    EXPECT_EQ(INTERFA.text(interfa::NUMERO2), "");

    HLitRecherche("INTERFA", "MOTCLEF", "IFC1");
    EXPECT_EQ(INTERFA.text(interfa::NUMERO1), "12345");
    EXPECT_EQ(INTERFA.text(interfa::NUMERO2), "00007");
    EXPECT_EQ(INTERFA.longText(), std::string(255, 'x'));
}

TEST_F(Interfa, DeletesASectionByKeywordPrefix)
{
    // EV1 is there twice, and one call must remove both rows.
    for (const char* mot : {"EV1", "EV10", "EV2", "BZE1", "BZS12", "BSE", "EV1"})
        AjouteLigneInterfa(mot, "", 1, 0, "x");
    struct Cas {
        std::string mot;
        std::vector<std::string> restent;
    };
    const std::vector<Cas> cas = {
        {"EV1", {"BSE", "BZE1", "BZS12", "EV2"}}, // EV10 goes with EV1
        {"bz", {"BSE", "EV2"}}, // any case
        {"XYZ", {"BSE", "EV2"}},
        {"ev2         extra", {"BSE"}}, // cut to 12, trailing blanks dropped
    };
    // The cases build on each other: rows are not put back, so each list is what the earlier
    // deletions left.
    for (const Cas& c : cas) {
        SupprimeLignesInterfa(c.mot);
        EXPECT_EQ(motsClefs(), c.restent) << c.mot;
    }
}

TEST_F(Interfa, StaysWritableWhileTheCompanyIsReadOnly)
{
    LectureSeule = true;
    AjouteLigneInterfa("BSE", "", 1, 0, "x");
    EXPECT_EQ(motsClefs(), std::vector<std::string>{"BSE"});
    SupprimeLignesInterfa("BSE");
    EXPECT_TRUE(motsClefs().empty());
}

} // namespace

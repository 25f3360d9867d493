#include "ifc/IFCTestSupport.h"

#include "studies/PrestationsTNS.h"

#include <sqlite3.h>

#include <string>

namespace {

class PrestationsTNSTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        ajouteSociete();
        ajoutePlafond("2026", 40000);
        ajoutePersonne({.code = "T1", .nom = "LIBERAL", .categorie = "0"});
    }

    // The person's profession row: mark, income, points, base points and a
    // first-group death capital.
    static void profession(const std::string& code, const std::string& marque, float revenu = 100, float points = 5,
                           float base = 7, float capital28 = 0)
    {
        PROFCLI.clear();
        PROFCLI.setText(profcli::CODCLI, "T1");
        PROFCLI.setText(profcli::CODSOC, kSociete);
        PROFCLI.setText(profcli::CODPROF, code);
        PROFCLI.setText(profcli::COTFUTURE, marque);
        PROFCLI.setReal(profcli::SECTEUR, revenu);
        PROFCLI.setReal(profcli::PointsCompl, points, profcli::PTSCOMPL);
        PROFCLI.setReal(profcli::PTSBASE, base);
        PROFCLI.setReal(profcli::PRECAPDC, capital28);
        ajoute("PROFCLI");
    }
    static void relit(const std::string& code)
    {
        const std::string cle = std::string("T1       ") + kSociete + code;
        HLitRecherche("PROFCLI", "CODCLISOCPROF", cle);
        ASSERT_FALSE(HEnDehors());
        ASSERT_EQ(PROFCLI.keyText(1), cle);
    }
    static float r(int champ, int indice = 1) { return static_cast<float>(PROFCLI.real(champ, indice)); }
};

// The year's points by scheme: the two tables and the contribution of
// "07000" and "08000".
TEST_F(PrestationsTNSTest, PointsOfTheYear)
{
    struct Cas {
        const char* code;
        float revenu;
        float points;
    };
    const Cas cas[] = {
        {"09006", 26580, 36},
        {"09006", 26580.01f, 72},
        {"09006", 123300, 432},
        {"09022", 0, 36},
        {"09023", 132781, 1500},
        {"09023", 16190, 48},
        {"07000", 200000, 12400 / 19.394f},
        {"08000", 20000, 1400 / 19.394f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.revenu));
        float points = -1;
        ASSERT_TRUE(PointsAnneeTNS(c.code, c.revenu, 40000, points));
        EXPECT_NEAR(points, c.points, 0.01);
    }
    float points = -1;
    EXPECT_FALSE(PointsAnneeTNS("09006", 100000000, 40000, points));
    EXPECT_FALSE(PointsAnneeTNS("10006", 20000, 40000, points));
    EXPECT_EQ(points, -1);
}

// After the call the row keeps its income and points, and holds the
// benefits the calculator gave, which the elements give.
TEST_F(PrestationsTNSTest, RowRestoredBenefitsKept)
{
    profession("09006", "O", 100, 5, 7, 1000);
    PrestationsTNS p;
    p[9] = 1.5f;
    p[4] = p[15] = 3;
    PointsRetraiteTNS("09006", "T1", p, 30000);
    relit("09006");
    EXPECT_EQ(r(profcli::SECTEUR), 100);
    EXPECT_EQ(r(profcli::PointsCompl, profcli::PTSCOMPL), 5);
    EXPECT_EQ(r(profcli::PTSBASE), 7);
    EXPECT_GT(r(profcli::PVCAPDC), 0);
    EXPECT_EQ(p[1], r(profcli::PRECAPDC) + r(profcli::PVCAPDC));
    EXPECT_EQ(p[3], r(profcli::PRERENTE1) + r(profcli::PVRENTE1));
    EXPECT_EQ(p[2], r(profcli::PRERENTE2) + r(profcli::PVRENTE2));
    EXPECT_EQ(p[6], r(profcli::PREINVAL, 2) + r(profcli::PVINVAL, 2));
    EXPECT_EQ(p[8], r(profcli::PREINDJOUR) + r(profcli::PVINDJOUR));
    EXPECT_GE(p[1], 1000);
    EXPECT_EQ(p[9], 1.5f);
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[15], 0);
}

// An unknown scheme runs no calculator and gives zeros; an unmarked row gets
// no points and nothing restored, though the calculator runs.
TEST_F(PrestationsTNSTest, UnknownCodeAndUnmarkedRow)
{
    profession("99999", "O", 100, 5, 7, 1000);
    PrestationsTNS p;
    for (int i = 1; i <= 8; ++i)
        p[i] = 9;
    PointsRetraiteTNS("99999", "T1", p, 30000);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(p[i], 0) << i;
    relit("99999");
    EXPECT_EQ(r(profcli::SECTEUR), 100);

    profession("09023", "N", 100, 5, 7, 1000);
    PointsRetraiteTNS("09023", "T1", p, 30000);
    relit("09023");
    EXPECT_EQ(r(profcli::SECTEUR), 100);
    EXPECT_EQ(r(profcli::PointsCompl, profcli::PTSCOMPL), 5);
    EXPECT_EQ(p[1], 0);
}

// A write refused inside the call (the benefits kept on the row) is taken
// back and stops the enclosing unit, a print's: the row is as it was.
TEST_F(PrestationsTNSTest, RefusedWriteLeavesTheRowAsItWas)
{
    profession("09006", "O", 100, 5, 7, 1000);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refus BEFORE UPDATE ON PROFCLI WHEN NEW.SECTEUR = 100 "
                           "BEGIN SELECT RAISE(ABORT, 'refus'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    PrestationsTNS p;
    {
        TransactionHF impression;
        PointsRetraiteTNS("09006", "T1", p, 30000);
        EXPECT_FALSE(impression.valide());
    }
    HFerme("");
    relit("09006");
    EXPECT_EQ(r(profcli::SECTEUR), 100);
    EXPECT_EQ(r(profcli::PointsCompl, profcli::PTSCOMPL), 5);
    EXPECT_EQ(r(profcli::PTSBASE), 7);
    EXPECT_EQ(r(profcli::PVCAPDC), 0);
}

// A read-only company gets the benefits of the income asked for, those the
// writable company gets, though its rows hold the figures of another income
// (or none): for schemes whose benefits follow the income ("07000",
// "08000"), the year's points ("09023") or neither. Its rows are left as
// they are, and the call leaves an enclosing unit, a print's, to land.
TEST_F(PrestationsTNSTest, AReadOnlyCompanyGetsTheBenefitsOfTheIncomeAskedFor)
{
    ajoutePlafond("2025", 39000);
    for (const char* code : {"07000", "08000", "09023", "10001"}) {
        SCOPED_TRACE(code);
        profession(code, "O", 100, 5, 7, 1000);
        // A running period: the daily allowance of "07000" and "08000".
        PERIOCLI.clear();
        PERIOCLI.setText(periocli::CODCLI, "T1");
        PERIOCLI.setText(periocli::CODSOC, kSociete);
        PERIOCLI.setText(periocli::PROFESSION, code);
        PERIOCLI.setText(periocli::DEBUT, "20100101");
        PERIOCLI.setText(periocli::ENCOURS, "O");
        ajoute("PERIOCLI");
        const auto appel = [&](bool lectureSeule, float revenu) {
            LectureSeule = lectureSeule;
            PrestationsTNS p;
            TransactionHF impression;
            PointsRetraiteTNS(code, "T1", p, revenu);
            EXPECT_TRUE(impression.valide());
            LectureSeule = false;
            return p;
        };
        // Never computed on the rows, then computed for another income.
        for (const float revenu : {30000.f, 12000.f}) {
            SCOPED_TRACE(revenu);
            relit(code);
            const std::vector<uint8_t> ligne = PROFCLI.save();
            const PrestationsTNS lue = appel(true, revenu);
            relit(code);
            EXPECT_TRUE(PROFCLI.save() == ligne);
            const PrestationsTNS ecrite = appel(false, revenu);
            EXPECT_GT(ecrite[1], 1000);
            for (int i = 1; i <= 21; ++i)
                EXPECT_EQ(lue[i], ecrite[i]) << i;
            relit(code);
            EXPECT_EQ(ecrite[1], r(profcli::PRECAPDC) + r(profcli::PVCAPDC));
        }
        const PrestationsTNS haut = appel(true, 30000), bas = appel(true, 12000);
        if (std::string(code) != "10001") {
            EXPECT_NE(haut.elements, bas.elements);
        }
    }
}

} // namespace

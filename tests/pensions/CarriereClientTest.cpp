#include "pensions/CarriereClient.h"

#include "PensionsTestSupport.h"
#include "services/tables/Champs.h"

#include <vector>

namespace {

const std::string kPersonne = "010000051";
const std::string kSociete = "01000001";

struct Periode {
    const char* profession;
    const char* debut;
    const char* fin;
    bool enCours = false;
};

class CarriereClientTest : public PensionsTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        DateTravail = "20250601";
        ajoutePersonne(kPersonne, kSociete, "19650310", 64);
    }

    void periodes(const std::vector<Periode>& liste)
    {
        for (const Periode& p : liste)
            ajoutePeriode(kPersonne, kSociete, p.profession, p.debut, p.fin, p.enCours);
    }
};

TEST_F(CarriereClientTest, QuartersOfInsurance)
{
    struct Cas {
        const char* nom;
        std::vector<Periode> periodes;
        std::vector<std::pair<const char*, uint8_t>> salaires; // "03000" years
        int32_t trimestres;
    };
    const std::vector<Cas> cas = {
        {"no period", {}, {}, 0},
        {"15 May 1990 to 30 June 1995", {{"01000", "19900515", "19950630"}}, {}, 21},
        {"February to August", {{"01000", "20100201", "20100831"}}, {}, 3},
        {"October to December", {{"01000", "20101001", "20101231"}}, {}, 1},
        {"overlapping periods: 4 a year at most",
         {{"01000", "20100101", "20101231"}, {"02000", "20100301", "20111231"}},
         {},
         8},
        {"a salaried year of 6 quarters counts 4",
         {{"03000", "20100101", "20111231"}},
         {{"2010", 6}, {"2011", 2}, {"2012", 4}},
         6},
        // 2028 whole, then January to 10 March 2029 (the planned age).
        {"a running period ends at the planned age", {{"01000", "20280101", "", true}}, {}, 5},
        {"salaried and other periods share the yearly cap",
         {{"01000", "20100101", "20101231"}, {"03000", "20100701", "20121231"}},
         {{"2010", 2}, {"2011", 4}},
         8},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        ajoutePersonne(kPersonne, kSociete, "19650310", 64);
        periodes(c.periodes);
        for (const auto& [annee, trimestres] : c.salaires)
            ajouteSalaire(kPersonne, kSociete, "03000", annee, trimestres);
        EXPECT_EQ(TrimestresCotises(kPersonne, kSociete), c.trimestres);
    }
}

TEST_F(CarriereClientTest, SalaryYearsOutsideTheCountersAreNotWritten)
{
    // The salaried period reads rows from its start year on; rows of years far
    // after the base year must neither count nor corrupt anything.
    periodes({{"03000", "19000101", "21991231"}});
    ajouteSalaire(kPersonne, kSociete, "03000", "1900", 4);
    ajouteSalaire(kPersonne, kSociete, "03000", "2000", 4);
    ajouteSalaire(kPersonne, kSociete, "03000", "2001", 4);
    ajouteSalaire(kPersonne, kSociete, "03000", "2150", 4);
    EXPECT_EQ(TrimestresCotises(kPersonne, kSociete), 8);
}

TEST_F(CarriereClientTest, QuartersOfActivity)
{
    struct Cas {
        const char* nom;
        std::vector<Periode> periodes;
        int32_t trimestres;
    };
    const std::vector<Cas> cas = {
        {"no period", {}, 0},
        {"61 months", {{"01000", "19900515", "19950630"}}, 20},
        {"the same months twice count once",
         {{"01000", "19900515", "19950630"}, {"02000", "19900515", "19950630"}},
         20},
        {"a second period after a gap",
         {{"01000", "20000101", "20001231"}, {"02000", "20020101", "20021231"}},
         6},
        // From 1 January 2024 to the working date, 1 June 2025: 17 months.
        {"a running period ends at the working date", {{"01000", "20240101", "20991231", true}}, 5},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        periodes(c.periodes);
        EXPECT_EQ(TrimestresActivite(kPersonne, kSociete), c.trimestres);
    }
}

TEST_F(CarriereClientTest, PeriodBufferAndPositionAreKept)
{
    periodes({{"01000", "20000101", "20051231"}, {"03000", "20060101", "", true}});
    ajoutePeriode("010000061", kSociete, "01000", "19950101", "19991231");
    ajoutePeriode("010000061", kSociete, "01000", "20000101", "20001231");
    ajouteSalaire(kPersonne, kSociete, "03000", "2006", 4);

    HLitRecherche("PERIOCLI", "CODCLISOCPER", "010000061");
    ASSERT_EQ(PERIOCLI.text(periocli::DEBUT), "19950101");
    PERIOCLI.setText(periocli::FIN, "changed");
    const std::vector<uint8_t> avant = PERIOCLI.save();

    EXPECT_EQ(TrimestresCotises(kPersonne, kSociete), 24 + 4);
    EXPECT_EQ(PERIOCLI.save(), avant);
    EXPECT_GT(TrimestresActivite(kPersonne, kSociete), 0);
    EXPECT_EQ(PERIOCLI.save(), avant);
    HLitSuivant("PERIOCLI", "CODCLISOCPER");
    EXPECT_EQ(PERIOCLI.text(periocli::DEBUT), "20000101");
    EXPECT_EQ(PERIOCLI.text(periocli::CODCLI), "010000061");
}

TEST_F(CarriereClientTest, Children)
{
    CLISOC.setInteger(clisoc::Enfants, 3);
    CLISOC.setInteger(clisoc::EnfantsACharge, 2);
    HModifie("CLISOC");
    // No ENFANT row: the counts of the person in the company given, whichever
    // company is open (here one where the same code has no children).
    ajoutePersonne(kPersonne, "01000002", "19650310", 64);
    CodeSocieteCourante = "01000002";
    EXPECT_EQ(NombreEnfants(kPersonne, kSociete, false), 3);
    EXPECT_EQ(NombreEnfants(kPersonne, kSociete, true), 2);
    EXPECT_EQ(NombreEnfants(kPersonne, "01000002", false), 0);
    EXPECT_EQ(EnfantsDuFoyer(kPersonne), 0);

    auto enfant = [&](const std::string& parent, const std::string& numero, const std::string& naissance,
                      int16_t limite) {
        ENFANT.clear();
        ENFANT.setText(enfant::CODCLI, "01000005" + parent);
        ENFANT.setText(enfant::NUMERO, numero);
        ENFANT.setText(enfant::DateNaiss, naissance);
        ENFANT.setInteger(enfant::AgeLimite, limite);
        ajoute(ENFANT);
    };
    enfant("1", "001", "20010101", 26); // 24 on the working date, below its limit
    enfant("1", "002", "20000101", 30); // 25: never dependent
    enfant("3", "003", "20150101", 8); // 10, above its limit
    enfant("3", "004", "20150101", 20);
    enfant("2", "005", "20150101", 20); // the other parent's
    ENFANT.clear();
    ENFANT.setText(enfant::CODCLI, "010000061");
    ENFANT.setText(enfant::NUMERO, "001");
    ajoute(ENFANT); // another household

    EXPECT_EQ(NombreEnfants(kPersonne, kSociete, false), 4);
    EXPECT_EQ(NombreEnfants(kPersonne, kSociete, true), 2);
    EXPECT_EQ(EnfantsDuFoyer(kPersonne), 4);
}

TEST_F(CarriereClientTest, CeilingOfAYear)
{
    EXPECT_EQ(LitPlafondSecu("2024"), 0); // empty table
    ajoutePlafond("2020", 41136);
    ajoutePlafond("2022", 41200);
    ajoutePlafond("2023", 43992);
    ajoutePlafond("2024", 46368);

    struct Cas {
        const char* annee;
        double plafond;
        const char* ligne;
    };
    const std::vector<Cas> cas = {
        {"2023", 43992, "2023"},
        {"2019", 41136, "2020"}, // before the first row: the next row
        {"2021", 41200, "2022"}, // missing year: the next row
        {"2031", 46368, "2024"}, // past the end: the last row
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.annee);
        EXPECT_DOUBLE_EQ(LitPlafondSecu(c.annee), c.plafond);
        EXPECT_EQ(PLAFSECU.text(plafsecu::ANNEE), c.ligne);
    }
}

} // namespace

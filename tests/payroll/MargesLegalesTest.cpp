/*
 * Tests legal margins derived from the yearly ceiling, totals of statement lines picked by code,
 * and the loading of a PERCO record. Inputs pass through global buffers and settings such as
 * DateTravail, NbSalariesEtat and CodeSocieteCourante, so these must be set before the function
 * under test is called.
 */
#include "payroll/MargesLegales.h"

#include "services/dossier/DossierTest.h"
#include "payroll/TableSalariesEtat.h"
#include "services/tables/Champs.h"

#include <cstring>

namespace {

class Marges : public DossierTest {
protected:
    static void plafond(const std::string& annee, double pass)
    {
        // The buffer is shared between calls, so it is emptied before another year's row is built.
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, annee);
        PLAFSECU.setReal(plafsecu::PLAFOND, pass);
        ajoute("PLAFSECU");
    }
};

TEST_F(Marges, LegalMarginsFromTheYearsCeiling)
{
    // Must run before the two rows below are added: an empty table gives 0.
    EXPECT_EQ(PlafondAnnuelSecu(), 0);
    plafond("2024", 46368);
    plafond("2025", 47100);
    struct Cas {
        std::string date;
        float (*marge)(float, float);
        float salaire, dejaVerse, attendu;
    };
    // With the 47100 ceiling, 5 % of 5 x 47100 is 11775; less 20000 already paid it gives -8225,
    // so a margin can be negative. For a salary of 100000, 6297 is 7 % of the ceiling plus 3 % of
    // the salary, and 4326 is 6 % plus 1.5 %.
    const std::vector<Cas> cas = {
        {"20250615", MargeSocialeRetraite, 23550, 0, 2355}, // below 1 PASS: 1 PASS
        {"20250615", MargeSocialeRetraite, 300000, 20000, -8225}, // above 5 PASS: 5 PASS
        {"20250615", MargeFiscaleRetraite, 500000, 1000, 29144}, // 8 % of 8 PASS
        {"20250615", MargeFiscaleRetraite, 100000, 0, 8000},
        {"20250615", MargeFiscalePrevoyance, 100000, 0, 6297},
        {"20250615", MargeSocialePrevoyance, 100000, 0, 4326},
        {"20250615", MargeSocialePrevoyance, 300000, 652, 5000}, // 12 % of the PASS
        {"20240101", MargeSocialeRetraite, 0, 0, 2318.4f},
        {"20300101", MargeSocialeRetraite, 0, 0, 2355}, // missing year: the last
    };
    for (const Cas& c : cas) {
        DateTravail = c.date;
        EXPECT_NEAR(c.marge(c.salaire, c.dejaVerse), c.attendu, 0.01) << c.date << " " << c.salaire;
    }
}

TEST_F(Marges, SumsStatementLinesByCodeAndAmounts)
{
    TableSalariesEtat.allocate();
    const struct {
        const char* code;
        double premier, second, dernier;
    } lignes[] = {{"SS", 10, 100, 1000}, {"CS", 1, 2, 3}, {"SS", 20, 200, 2000}, {"SS", 0.5, 0.25, 0}};
    for (int i = 0; i < 4; ++i) {
        LigneEtat& l = TableSalariesEtat[i + 1];
        l.FixeCode(lignes[i].code);
        l.MontantSalarial.fixe(lignes[i].premier);
        l.MontantPatronal.fixe(lignes[i].second);
        l.MontantAutre.fixe(lignes[i].dernier);
    }
    // Row 90 lies beyond the counts 3 and 4. It is added only with the count -1: 10 + 20 + 0.5 +
    // 5000 = 5030.5.
    TableSalariesEtat[90].FixeCode("SS");
    TableSalariesEtat[90].MontantSalarial.fixe(5000);
    struct Cas {
        int16_t nombre;
        uint8_t montants;
        float total;
    };
    // The second number adds up bits: 1 for MontantSalarial, 2 for MontantPatronal, 4 for
    // MontantAutre. Three lines with 3 give 10 + 20 + 100 + 200 = 330.
    for (const Cas& c : std::vector<Cas>{{3, 1, 30}, {3, 3, 330}, {3, 7, 3330}, {3, 4, 3000}, {3, 0, 0}, {4, 3, 330.75f}, {-1, 1, 5030.5f}}) {
        NbSalariesEtat = c.nombre;
        EXPECT_FLOAT_EQ(TotalLignesEtat("SS", c.montants), c.total) << c.nombre << " " << int(c.montants);
    }
    NbSalariesEtat = 4;
    EXPECT_EQ(TotalLignesEtat("XX", 7), 0);
    TableSalariesEtat.release();
    NbSalariesEtat = -1;
}

TEST_F(Marges, LoadsThePercoRecordOfThePerson)
{
    CodeSocieteCourante = "01000001";
    auto produit = [](const std::string& type, int16_t code, int16_t converti) {
        PRODUITS.clear();
        PRODUITS.setText(produits::CODPROD, "PERCO" + type);
        PRODUITS.setText(produits::CODSOC, "01000001");
        PRODUITS.setText(produits::CODCLI, "010000011");
        PRODUITS.setText(produits::SEQUENCE, "000");
        PRODUITS.setInteger(produits::PARAMETRES, code, 8); // bytes 46-47
        const float valeur = 1234.5f;
        std::memcpy(PRODUITS.data() + 2109, &valeur, 4);
        std::memcpy(PRODUITS.data() + 2147, &converti, 2);
        ajoute("PRODUITS");
    };
    // This row is not yet converted: loading must turn code 3 into 6, drop the 1234.5 and set the
    // flag to 1.
    produit("SIM", 3, 0);
    produit("SOC", 7, 1);

    ChargeProduitPERCO("010000011", "SIM");
    EXPECT_EQ(ProduitPERCO.prefixeCle(), "PERCOSIM");
    EXPECT_EQ(ProduitPERCO.codeSociete(), "01000001");
    EXPECT_EQ(ProduitPERCO.codeTauxRente(), 6);
    EXPECT_EQ(ProduitPERCO.valeurSimulee(), 0);
    EXPECT_EQ(ProduitPERCO.codeTauxConverti(), 1);

    ChargeProduitPERCO("010000011", "SOC");
    EXPECT_EQ(ProduitPERCO.codeTauxRente(), 7); // converted already
    EXPECT_EQ(ProduitPERCO.valeurSimulee(), 1234.5f);

    // No row for this person: a default record replaces the previous one, already flagged as
    // converted.
    ChargeProduitPERCO("010000022", "SOC");
    EXPECT_EQ(ProduitPERCO.prefixeCle(), "PERCOSOC");
    EXPECT_EQ(ProduitPERCO.codeSociete(), "01000001");
    EXPECT_EQ(ProduitPERCO.codeTauxRente(), 0);
    EXPECT_EQ(ProduitPERCO.valeurSimulee(), 0);
    EXPECT_EQ(ProduitPERCO.codeTauxConverti(), 1);
}

} // namespace

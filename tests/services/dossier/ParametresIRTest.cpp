/*
 * Checks the choice of tax brackets and of the yearly tax parameters, both of which fall back on
 * the last data present. RemplitListeTranches fills a window list with the brackets of one scale
 * and picks a line by number or by rate. ChargeParametresIR copies the row of one year from
 * PARAMIR into the global ParametresIR. The first is judged by the commands logged, the second by
 * the global.
 */
#include "services/dossier/ParametresIR.h"

#include "ShellTestSupport.h"
#include "services/tables/Champs.h"

namespace {

class ParametresIRTest : public DossierShellTest {
protected:
    // Rates are stored as fractions and listed as percentages: 0.11 appears as 11.00.
    static void ajouteTranche(const std::string& bareme, const std::string& numero, float taux)
    {
        BARIMPOT.clear();
        BARIMPOT.setText(barimpot::CodeBareme, bareme);
        BARIMPOT.setText(barimpot::Tranche, numero);
        BARIMPOT.setReal(barimpot::TauxMarginal, taux);
        ajoute(BARIMPOT);
    }
    // The two scales differ in size, 2 brackets against 5, so a list taken from the wrong year
    // shows in the number of lines.
    void bareme2024()
    {
        ajouteTranche("2023", "01", 0.0f);
        ajouteTranche("2023", "02", 0.11f);
        ajouteTranche("2024", "01", 0.0f);
        ajouteTranche("2024", "02", 0.11f);
        ajouteTranche("2024", "03", 0.30f);
        ajouteTranche("2024", "04", 0.41f);
        ajouteTranche("2024", "05", 0.45f);
    }
};

TEST_F(ParametresIRTest, MarginalRateList)
{
    bareme2024();
    struct Case {
        const char* name;
        const char* code;
        bool parTaux;
        float valeur;
        const char* ligne;
    };
    const Case cases[] = {
        {"bracket number", "2024", false, 3, "03"},
        {"rate of a bracket", "2024", true, 0.41f, "04"},
        {"rate between brackets: the lower one", "2024", true, 0.2f, "02"},
        {"rate above every bracket: the last", "2024", true, 0.5f, "05"},
        {"unknown bracket number: the last", "2024", false, 9, "05"},
        {"nothing chosen: the first", "2024", true, 0, "01"},
        {"missing scale: the last scale", "2031", false, 5, "05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gateway.runtime().log.clear();
        std::string ligne;
        RemplitListeTranches(c.code, c.parTaux, ligne, c.valeur);
        // For 0.2 the choice is "02", since 0.11 is not above it and 0.30 is.
        EXPECT_EQ(ligne, c.ligne);
        // The list is the same in every case, because the request changes only the chosen line.
        // For 2031 this shows that the 2024 scale was used.
        EXPECT_EQ(commandes({"LISTE,"}),
                  (std::vector<std::string>{"LISTE, SUPPRIME, LSTTMI, *", "LISTE, AJOUTE, LSTTMI,0.00",
                                            "LISTE, AJOUTE, LSTTMI,11.00", "LISTE, AJOUTE, LSTTMI,30.00", "LISTE, AJOUTE, LSTTMI,41.00",
                                            "LISTE, AJOUTE, LSTTMI,45.00"}));
        // The selection must come after the lines are added, and it is sent as a number: "03"
        // becomes 3.
        EXPECT_EQ(gateway.log().back(), "AFFICHE,LSTTMI=" + std::to_string(std::stoi(c.ligne)));
    }
}

TEST_F(ParametresIRTest, IncomeTaxParametersOfTheYearOrTheLast)
{
    for (const char* annee : {"2023", "2024"}) {
        PARAMIR.clear();
        PARAMIR.setText(paramir::ANNEE, annee);
        // Buffer elements count from 1 and the loaded array from 0, so element 1 is read back at
        // index 0 and element 108 at index 107. Element 109 holds a different value, so a shift by
        // one would be noticed.
        PARAMIR.setReal(paramir::Valeurs, std::stof(annee), 1);
        PARAMIR.setReal(paramir::Valeurs, 0.5f, 108);
        PARAMIR.setReal(paramir::Valeurs, 9.0f, 109);
        ajoute(PARAMIR);
    }
    ParametresIR = {};
    // An empty year takes the last row, 2024, and so does 2040, which has none.
    ChargeParametresIR("");
    EXPECT_EQ(ParametresIR.Annee, "2024");
    EXPECT_EQ(ParametresIR.Valeurs[0], 2024);
    EXPECT_EQ(ParametresIR.Valeurs[107], 0.5);
    ChargeParametresIR("2023");
    EXPECT_EQ(ParametresIR.Valeurs[0], 2023);
    ChargeParametresIR("2040");
    EXPECT_EQ(ParametresIR.Annee, "2024");
    // The global outlives the test and is emptied again for the next one.
    ParametresIR = {};
}

} // namespace

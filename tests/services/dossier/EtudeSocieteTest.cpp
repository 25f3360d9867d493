/*
 * Checks how the study period and amount unit are drawn from the open company's rows.
 * CompleteDatesExercice turns bare years in the SOCIETE buffer into full dates and derives the
 * first and last study year; LitSociete gives the same result on the row it reads for
 * CodeSocieteCourante. LitParametresEtude looks up DIVSOC by that code. Inputs and results pass
 * through globals, so a test sets those it needs before the call, and errors are read from the
 * gateway's log.
 */
#include "services/dossier/EtudeSociete.h"

#include "ShellTestSupport.h"
#include "services/tables/Champs.h"

namespace {

using EtudeSocieteTest = DossierShellTest;

TEST_F(EtudeSocieteTest, StudyDatesAndYears)
{
    struct Case {
        const char* name;
        const char* debut;
        const char* fin;
        const char* debutVu;
        const char* finVu;
        int16_t premiere, derniere;
    };
    // The last year is the end date's; the first is that of the earliest fiscal year end not
    // before the start, held to four years: 20150101 to 20241231 gives 2024 - 3 = 2021.
    const Case cases[] = {
        {"three fiscal years", "20220101", "20241231", "20220101", "20241231", 2022, 2024},
        {"at most four years", "20150101", "20241231", "20150101", "20241231", 2021, 2024},
        {"bare years", "2020", "2024", "20200101", "20241231", 2021, 2024},
        {"one year", "20240101", "20241231", "20240101", "20241231", 2024, 2024},
        // Fiscal years ending 30 June: the one ending in 2022 began before the period.
        {"broken fiscal years", "20220701", "20240630", "20220701", "20240630", 2023, 2024},
        {"a fiscal year ending on the start day counts", "20210630", "20240630", "20210630", "20240630", 2021, 2024},
        {"blank end keeps the years", "2020", "", "20200101", "", 1999, 2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values no dated case expects, so the blank-end case can show that the years are left as
        // they were.
        AnneeDebutEtude = 1999;
        AnneeFinEtude = 2001;
        SOCIETE.clear();
        SOCIETE.setText(societe::DebutEtude, c.debut);
        SOCIETE.setText(societe::FinEtude, c.fin);
        CompleteDatesExercice();
        EXPECT_EQ(SOCIETE.text(societe::DebutEtude), c.debutVu);
        EXPECT_EQ(SOCIETE.text(societe::FinEtude), c.finVu);
        EXPECT_EQ(AnneeDebutEtude, c.premiere);
        EXPECT_EQ(AnneeFinEtude, c.derniere);
    }
}

TEST_F(EtudeSocieteTest, ReadingTheOpenCompany)
{
    ajouteSociete("01000002", "OUVERTE");
    SOCIETE.setText(societe::DebutEtude, "2021");
    SOCIETE.setText(societe::FinEtude, "2023");
    HModifie("SOCIETE");

    CodeSocieteCourante = "01000002";
    ContexteAppel = "IFC";
    // Emptied so that the name and dates checked below come from the stored row.
    SOCIETE.clear();
    EXPECT_TRUE(LitSociete());
    EXPECT_TRUE(EtatSimule);
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "OUVERTE");
    EXPECT_EQ(SOCIETE.text(societe::DebutEtude), "20210101");
    EXPECT_EQ(AnneeDebutEtude, 2021);
    EXPECT_EQ(AnneeFinEtude, 2023);
    EXPECT_TRUE(gateway.log().empty());

    // The search stops on the next company: not the one asked for.
    CodeSocieteCourante = "01000001";
    ContexteAppel = "HP";
    EXPECT_FALSE(LitSociete());
    EXPECT_FALSE(EtatSimule);
    EXPECT_EQ(gateway.log(), std::vector<std::string>{"Erreur,Erreur grave sur le fichier société !"});
}

TEST_F(EtudeSocieteTest, StudyParametersSetTheAmountUnit)
{
    DIVSOC.clear();
    DIVSOC.setText(divsoc::CODSOC, "01000001");
    DIVSOC.setText(divsoc::UniteMontant, "2");
    ajoute(DIVSOC);

    CodeSocieteCourante = "01000001";
    EXPECT_TRUE(LitParametresEtude());
    EXPECT_EQ(UniteMontant, 1000);
    EXPECT_EQ(commandes({"AFFICHE,"}), std::vector<std::string>{"AFFICHE,MONUNITE=1000"});

    CodeSocieteCourante = "01000009";
    UniteMontant = 1000;
    // No DIVSOC row was added for 01000009: the unit in force stays and an error is logged.
    EXPECT_FALSE(LitParametresEtude());
    EXPECT_EQ(UniteMontant, 1000);
    EXPECT_EQ(gateway.log().back(), "Erreur,Vous n'avez pas saisi les paramètres de l'étude !");
}

} // namespace

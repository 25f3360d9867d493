#include "payroll/TauxGeneraux.h"
#include "services/tables/Champs.h"
#include "studies/LignesRemuneration.h"

#include "payroll/EtatSalarie.h"
#include "payroll/LignesEtat.h"
#include "payroll/TableSalariesEtat.h"
#include "payroll/TaxeSalaires.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/DossierTest.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/PyramideAges.h"
#include "services/Dates.h"

#include <utility>

namespace {

class LignesRemuneration : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeSocieteCourante = "01000001";
        CodePersonneCourante = "000000001";
        CategorieCourante = "3";
        AnneeParametres = "2025";
        proportion_ = ProportionTaxeSalaires;
        CotisationsChomageTheoriques = {};
    }
    void TearDown() override
    {
        ProportionTaxeSalaires = proportion_;
        EtatSimule = false;
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        CotisationsChomageTheoriques = {};
        DossierTest::TearDown();
    }

    // Rows of the keyword: (first number, text), in the order of the numbers.
    static std::vector<std::pair<std::string, std::string>> rangees(const std::string& motClef)
    {
        std::vector<std::pair<std::string, std::string>> v;
        for (HLitPremier("INTERFA", "CODMOT"); !HEnDehors(); HLitSuivant("INTERFA", "CODMOT"))
            if (INTERFA.text(interfa::MOTCLEF) == motClef)
                v.emplace_back(INTERFA.text(interfa::NUMERO1), INTERFA.longText());
        return v;
    }

    // The 2025 ceiling, and the company "01000001" of `effectif` salaried
    // staff (a total stored alone) in the SOCIETE buffer, not yet written.
    static void societe(int16_t effectif)
    {
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
        ajoute("PLAFSECU");
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setInteger(societe::TOTEFF, effectif, 1);
    }

    // A person's rubric row of the company.
    static void rubrique(const char* personne, const char* code, double montant, const char* option)
    {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, "01000001");
        RETSURCO.setText(retsurco::CODCLI, personne);
        RETSURCO.setText(retsurco::RUBRIQUE, code);
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, montant);
        RETSURCO.setText(retsurco::OPTION, option);
        ajoute("RETSURCO");
    }

    float proportion_ = 0;
};

TEST_F(LignesRemuneration, StatementRowsVerbatim)
{
    EffaceEtat();
    AjouteTitreEtat("00", "COTISATIONS DE SÉCURITÉ SOCIALE");
    AjouteLigneEtat("02", "\xC2\xA0\xC2\xA0\xC2\xA0. Maladie", 45000, 0.07, 0);
    AjouteLigneEtat("04", "\xC2\xA0\xC2\xA0\xC2\xA0. Vieillesse", 45000, 0.0855, 0.069);
    CotisationsChomageTheoriques = {100.5, 20.25};
    EcritLignesRemuneration(false, 45000, 1200);
    const auto v = rangees("BSE000000001");
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0], std::make_pair(std::string(""), std::string("E,03,  45000,   1200,")));
    EXPECT_EQ(v[1], std::make_pair(std::string("00001"), std::string("COTISATIONS DE SÉCURITÉ SOCIALE,       ,      ,       ,      ,       ,")));
    // A zero employee rate is six blanks; the label's non-breaking spaces are blanks.
    EXPECT_EQ(v[2].second, "   . Maladie,  45000,      ,       , 7.000,3150.00,");
    EXPECT_EQ(v[3].second, "   . Vieillesse,  45000, 6.900,3105.00, 8.550,3847.50,");
    EXPECT_EQ(v[4], std::make_pair(std::string("00005"), std::string("TOTAL,     ,     ,3105.00,     ,6997.50, 120.75,")));
    EXPECT_EQ(TableSalariesEtat[2].Libelle(), "   . Maladie"); // blanks kept in the table

    // Without lines: "00" and a total row numbered 1; simulated rows under "BSS".
    EffaceEtat();
    EcritLignesRemuneration(true, 0, 0);
    const auto s = rangees("BSS000000001");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].second, "S,00,       ,       ,");
    EXPECT_EQ(s[1].first, "00001");
}

// A non-executive of a company of 5 subject to the payroll tax, CSG, CRDS and
// old-age rates only, with an existing and a simulated article 82 premium.
TEST_F(LignesRemuneration, Article82Difference)
{
    societe(5);
    SOCIETE.setText(societe::TAXESAL, "1");
    ProportionTaxeSalaires = 1;
    PARAM.clear();
    PARAM.setReal(BlocTauxGeneraux::VieillesseTotalite, 0.004, 3); // old age on the whole pay, employee
    PARAM.setReal(BlocTauxGeneraux::CsgNonDeductible, 0.024, 3); // CSG non déductible
    PARAM.setReal(BlocTauxGeneraux::CRDS, 0.005, 3); // CRDS
    for (const auto& [code, categorie, remuneration] :
         {std::tuple{"000000001", "3", 40000.0}, std::tuple{"000000002", "3", 30000.0},
          std::tuple{"000000003", "1", 50000.0}}) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, "01000001");
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setReal(clisoc::Salaire, remuneration);
        ajoute("CLISOC");
    }
    rubrique("000000001", "82001", 1000, "O");
    rubrique("000000001", "82002", 1000, "N");
    rubrique("000000003", "82002", 1000, "O"); // another category

    CalculeChargesCategorie();
    EXPECT_TRUE(EtatSimule);
    const auto v = rangees("A82000000001");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].first, "");
    // Pay 40000 - 1000 = 39000, premiums 1000 (subject) and 1000 (not subject):
    // employee: CSG and CRDS on 0.9825 x 1000 more, 28.4925; taxable income:
    // (1000 - 28.4925 + 28.4925) x 0.9 = 900; employer: the article 82 line
    // 1000 and the payroll tax on 1000 more at 13.6 %, 136, counted once.
    EXPECT_EQ(v[0].second, "0000028,0000900,0001136,0000000,");
    EXPECT_TRUE(rangees("A82000000002").empty()); // no simulated premium
    EXPECT_TRUE(rangees("A82000000003").empty()); // not of the category

    // A premium that lowers the pay: every difference negative, zero-filled
    // behind its sign.
    rubrique("000000002", "82002", -1000, "N");
    EcritEcartArticle82("000000002");
    const auto n = rangees("A82000000002");
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].second, "-000028,-000900,-001136,0000000,");
}

// The category's article 82 differences are those of the staff the run
// counted: a run of a company of 10 keeps its figures when the stored count
// says 60 since, where a count of its own applies the housing aid of 50 and
// over to the whole pay.
TEST_F(LignesRemuneration, TheCategoryWalkReadsTheStaffOfItsRun)
{
    societe(10);
    ajoute("SOCIETE");
    PARAM.clear();
    PARAM.setReal(BlocTauxGeneraux::LogementTrancheA, 0.001, TripletTaux::Patronal);
    PARAM.setReal(BlocTauxGeneraux::LogementTotalite, 0.005, TripletTaux::Patronal);
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "000000001");
    CLISOC.setText(clisoc::CODSOC, "01000001");
    CLISOC.setText(clisoc::CATEGORIE, "3");
    CLISOC.setReal(clisoc::Salaire, 60000);
    ajoute("CLISOC");
    rubrique("000000001", "82002", 1000, "O");
    const auto ecart = [&](const PersonnelALaDate* personnel) {
        SupprimeLignesInterfa("A82");
        if (personnel)
            CalculeChargesCategorie(*personnel);
        else
            CalculeChargesCategorie();
        const auto v = rangees("A82000000001");
        return v.size() == 1 ? v[0].second : std::string();
    };

    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    const PersonnelALaDate dix(DateDuJour(0));
    ASSERT_EQ(dix.effectifSalarie(), 10);
    const std::string aDix = ecart(nullptr);
    ASSERT_FALSE(aDix.empty());
    SOCIETE.setInteger(societe::TOTEFF, 60, 1);
    HModifie("SOCIETE");
    EXPECT_NE(ecart(nullptr), aDix);
    EXPECT_EQ(ecart(&dix), aDix);
}

} // namespace

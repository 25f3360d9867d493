#include "IFCTestSupport.h"

#include "ifc/IndemniteDepart.h"
#include "ifc/ValorisationIFC.h"
#include "payroll/EtatSalarie.h"
#include "payroll/TableSalariesEtat.h"
#include "services/ConstantesAnnuelles.h"
#include "services/DonneesReference.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/PlafondSecu.h"
#include "services/tables/Champs.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Working date 20250101, PASS 47,100 for 2025, company "01000001" of 5
// employees without payroll tax, every contribution rate 0, agreement
// "01234" given to the persons without one.
class ValorisationIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        AffichageSyntheseIFC = false;
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        ajouteBaseValorisation();
    }
    void TearDown() override
    {
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        AffichageSyntheseIFC = false;
        IFCTest::TearDown();
    }

    // The company with its discount rate and one turnover rate.
    static void societe(float actu, int categorie = 1, int bande = 1, float taux = 0, int bande2 = 0, float taux2 = 0)
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setInteger(societe::TOTEFF, 5, 1);
        SOCIETE.setText(societe::TAXESAL, "0");
        SOCIETE.setText(societe::CODCCN, "01234");
        SOCIETE.setReal(societe::ACTU, actu);
        SOCIETE.setReal(societe::TauxTurnover, taux, (categorie - 1) * 7 + bande);
        if (bande2)
            SOCIETE.setReal(societe::TauxTurnover, taux2, (categorie - 1) * 7 + bande2);
        ajoute("SOCIETE");
        CodeSocieteCourante = kSociete;
    }

    struct Attendu {
        float indemnite, charges, salaire, valeur, passif;
        const char* minimum;
        const char* licenciement;
    };
    static void verifie(int32_t i, const Attendu& a)
    {
        const EntreeIFC& e = TableauxIFC[i];
        SCOPED_TRACE(e.Code);
        EXPECT_EQ(e.Indemnite, a.indemnite);
        EXPECT_EQ(e.Charges, a.charges);
        EXPECT_EQ(e.SalaireTerme, a.salaire);
        EXPECT_EQ(e.ValeurActuelle, a.valeur);
        EXPECT_EQ(e.Passif, a.passif);
        EXPECT_EQ(e.MarqueMinimum, a.minimum);
        EXPECT_EQ(e.MarqueLicenciement, a.licenciement);
    }

    // Personne B of the indemnity tests and its rules.
    void personneB()
    {
        ajoutePersonne({.code = "B", .nom = "Béranger", .prenom = "Anne", .categorie = "3", .qualification = "4", .naissance = "19630101", .entree = "19950101", .sexe = "2", .volontaire = 64, .cotisee = 12, .salaire = 80000});
        regleStockee("01234", "001", "4", "2", 0, 3);
        regleStockee("00000", "001", "4", "2", 0, 2);
        ajouteMortalite("F", 62, 92000);
        ajouteMortalite("F", 64, 91080);
    }
};

TEST_F(ValorisationIFCTest, ExecutiveRetiredByTheEmployer)
{
    societe(0.03f, 1, 6, 0.02f);
    ajoutePersonne({.code = "A", .categorie = "1", .qualification = "1", .naissance = "19700101", .entree = "20050101", .miseRetraite = 67, .salaire = 36600, .progression = 0.02f});
    regleStockee("01234", "001", "1", "1", 30, 4);
    regleStockee("00000", "001", "1", "1", 0, 2);
    ajouteMortalite("M", 55, 90000);
    ajouteMortalite("M", 67, 81000);
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    ASSERT_EQ(NbSalariesIFC, 1);
    const EntreeIFC& e = TableauxIFC[1];
    EXPECT_EQ(e.Code, "A");
    EXPECT_EQ(e.Nom, "DUPONT Jean");
    EXPECT_EQ(e.Categorie, "1");
    EXPECT_EQ(e.Age, 55);
    EXPECT_EQ(e.Sexe, "1");
    EXPECT_EQ(e.AgeDepart, 67);
    EXPECT_EQ(e.AnneeDepart, "2037");
    EXPECT_FLOAT_EQ(e.NbMois, 4);
    // 40 % of contribution on 15,472.55 in 2037.
    verifie(1, {21662, 6189, 46418, 12612, 7883, " ", ""});
    // 15,472.55 without charges: rounded once, not 21,662 - 6,189.
    EXPECT_EQ(e.HorsCharges, 15473);
    EXPECT_NEAR(e.AncienneteActuelle, 7301.0 / 365, 1e-5);
    EXPECT_NEAR(e.AncienneteDepart, 11681.0 / 365, 1e-5);
}

TEST_F(ValorisationIFCTest, VoluntaryDepartureOfANonExecutive)
{
    societe(0.04f, 3, 7, 0.05f);
    personneB();
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    ASSERT_EQ(NbSalariesIFC, 1);
    EXPECT_EQ(TableauxIFC[1].Nom, "BERANGER Anne");
    verifie(1, {20348, 348, 80000, 16809, 15758, " ", ""});
}

// A valuation draws its statements up as values: it neither reads nor
// writes the statement table, its outputs or the current person, and values
// alike whatever they hold.
TEST_F(ValorisationIFCTest, AValuationsStatementsAreValuesOfTheirOwn)
{
    societe(0.03f, 1, 6, 0.02f);
    personneB();
    ajoutePersonne({.code = "A", .categorie = "1", .qualification = "1", .naissance = "19700101", .entree = "20050101", .miseRetraite = 67, .salaire = 36600, .progression = 0.02f});
    regleStockee("01234", "001", "1", "1", 30, 4);
    regleStockee("00000", "001", "1", "1", 0, 2);
    const auto entrees = [](const ResultatValorisationIFC& r) {
        std::vector<std::string> v;
        for (const EntreeIFC& e : r.entrees)
            v.push_back(e.Code + " " + std::to_string(e.Indemnite) + " " + std::to_string(e.Charges) + " "
                        + std::to_string(e.Passif));
        return v;
    };
    const auto table = [] {
        const uint8_t* debut = reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1]);
        return std::vector<uint8_t>(debut, debut + NombreLignesEtat * sizeof(LigneEtat));
    };
    // Another person's statement in the table, and as the current person.
    CodePersonneCourante = "B";
    CalculeEtatRemuneration("B", "", "", 12345, 0, 0);
    const std::vector<uint8_t> avant = table();
    const int16_t lignes = NbSalariesEtat;
    const float social = ExcedentSocial;
    const double plafond = Plafond1;
    const ResultatValorisationIFC premiere = ValoriseIFC();
    ASSERT_EQ(premiere.entrees.size(), 2u);
    for (const EntreeIFC& e : premiere.entrees)
        EXPECT_GT(e.Charges, 0) << e.Code;
    EXPECT_EQ(table(), avant);
    EXPECT_EQ(NbSalariesEtat, lignes);
    EXPECT_EQ(ExcedentSocial, social);
    EXPECT_EQ(Plafond1, plafond);
    EXPECT_EQ(CodePersonneCourante, "B");

    CodePersonneCourante = "A";
    EffaceEtat();
    Plafond1 = Plafond4 = Plafond8 = 0;
    EXPECT_EQ(entrees(ValoriseIFC()), entrees(premiere));
    EXPECT_EQ(NbSalariesEtat, 0);
    EXPECT_EQ(CodePersonneCourante, "A");
}

// The legal rows as shipped, and a company whose agreement has none: a
// person leaving of their own will at 67 gets the legal voluntary-departure
// months of their seniority, whatever their age.
TEST_F(ValorisationIFCTest, ShippedLegalRowsGiveTheVoluntaryIndemnityAtAnyAge)
{
    std::vector<LigneReference> lignes;
    std::string erreur;
    ASSERT_TRUE(LitTableDonnees(DossierDonneesReference() / "tables" / "IFC.csv", "IFC", lignes, erreur)) << erreur;
    for (const LigneReference& l : lignes) {
        IFC.clear();
        IFC.setText(ifc::CODE, l.texte(1));
        IFC.setText(ifc::SEQUENCE, l.texte(2));
        IFC.setText(ifc::Qualification, l.texte(3));
        IFC.setText(ifc::TypeDepart, l.texte(4));
        const auto entier = [&](int champ, int indice) { return static_cast<int16_t>(l.nombre(champ, indice)); };
        IFC.setInteger(ifc::AGE, entier(5, 1), ifc::AGEDEB);
        IFC.setInteger(ifc::AGE, entier(5, 2), ifc::AGEFIN);
        IFC.setInteger(ifc::ANC, entier(6, 1), ifc::ANCDEB);
        IFC.setInteger(ifc::ANC, entier(6, 2), ifc::ANCFIN);
        IFC.setInteger(ifc::ANCCAT, entier(7, 1), ifc::ANCCATDEB);
        IFC.setInteger(ifc::ANCCAT, entier(7, 2), ifc::ANCCATFIN);
        IFC.setReal(ifc::NBMOIS, static_cast<float>(l.nombre(8, 1)), ifc::NBMOISA);
        IFC.setReal(ifc::NBMOIS, static_cast<float>(l.nombre(8, 2)), ifc::NBMOISB);
        IFC.setReal(ifc::ANDEB, static_cast<float>(l.nombre(9, 0)));
        IFC.setReal(ifc::MAX, static_cast<float>(l.nombre(10, 0)));
        ajoute("IFC");
    }
    societe(0.03f);
    struct Cas {
        const char* code;
        const char* naissance;
        const char* entree;
        int16_t volontaire;
        float mois;
    };
    // 66 at the working date, leaving at the full-rate age of 67 after 26
    // years; 60 leaving at 64 after 16 years; 55 leaving at 70 after 35.
    const Cas cas[] = {{"A", "19590101", "20000101", 67, 1.5f}, {"B", "19650101", "20120101", 64, 1}, {"C", "19700101", "20000101", 70, 2}};
    for (const Cas& c : cas)
        ajoutePersonne({.code = c.code, .naissance = c.naissance, .entree = c.entree, .volontaire = c.volontaire, .salaire = 36000});
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    ASSERT_EQ(NbSalariesIFC, 3);
    for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
        const EntreeIFC& e = TableauxIFC[i];
        const Cas& c = cas[e.Code[0] - 'A'];
        SCOPED_TRACE(e.Code);
        EXPECT_EQ(e.AgeDepart, c.volontaire);
        EXPECT_FLOAT_EQ(e.NbMois, c.mois);
        EXPECT_GT(e.Passif, 0);
    }
}

TEST_F(ValorisationIFCTest, RetirementValuedOnTheDismissalBasis)
{
    societe(0.05f, 3, 7, 0.10f);
    ajoutePersonne({.code = "C", .categorie = "3", .qualification = "4", .naissance = "19660101", .entree = "20100101", .miseRetraite = 62, .cotisee = 10, .salaire = 30000});
    regleStockee("01234", "001", "4", "3", 0, 0, 0.25f, 0);
    regleStockee("01234", "002", "4", "3", 0, 2, 0.5f, 10, 5);
    regleStockee("00000", "001", "4", "3", 0, 0, 0.25f, 0);
    ajouteMortalite("M", 59, 88000);
    ajouteMortalite("M", 62, 85000);
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    ASSERT_EQ(NbSalariesIFC, 1);
    // 9.501 months: the blank « À partir de » counts from the first year.
    // A dismissal: no retirement contribution.
    verifie(1, {23752, 0, 30000, 14448, 12040, " ", "O"});
}

// HAUTAIN, paid 150,000, retired by the employer at 62, before the full-rate
// age: a dismissal, 12 months of the legal dismissal row, 150,000. Within 2
// ceilings (94,200 in 2025) it bears nothing; the 55,800 above bear the
// employer charges of his statement (the 2025 general rates), as pay added to
// his year's. Retired at 67 the same indemnity also bears 40 % on the 94,200.
TEST_F(ValorisationIFCTest, TheIndemnityAboveTwoCeilingsBearsTheStatementsCharges)
{
    societe(0.0f);
    tauxGenerauxEtEffectif(20);
    regleStockee("00000", "001", "4", "1", 0, 12);
    regleStockee("00000", "002", "4", "3", 0, 12);
    const double dessus = 150000 - 2 * 47100.0;
    // The employer total of his statement on a year's pay.
    const auto patronal = [](double salaire) {
        CategorieCourante = "3";
        VerifieTauxCotisations();
        EtatSimule = false;
        CalculeEtatRemuneration("H", "", "", salaire, 0, 0);
        return TableSalariesEtat[LigneTotaux].MontantPatronal.valeur();
    };
    for (const int16_t age : {62, 67}) {
        SCOPED_TRACE(age);
        ajoutePersonne({.code = "H", .nom = "HAUTAIN", .prenom = "Cyril", .naissance = "19640101", .entree = "19850101", .miseRetraite = age, .salaire = 150000});
        AlloueTableauxIFC();
        CalculeIFCSalaries();
        ASSERT_EQ(NbSalariesIFC, 1);
        const EntreeIFC& e = TableauxIFC[1];
        EXPECT_EQ(e.HorsCharges, 150000);
        const double charges = patronal(150000 + dessus) - patronal(150000);
        EXPECT_GT(charges, 0.1 * dessus);
        if (age == 62) {
            EXPECT_EQ(e.MarqueLicenciement, "O");
            EXPECT_NEAR(e.Charges, charges, 1);
        } else {
            EXPECT_EQ(e.MarqueLicenciement, "");
            EXPECT_NEAR(e.Charges, 0.4 * 2 * 47100 + charges, 1);
        }
        ASSERT_TRUE(relitPersonne("H"));
        HSupprime("CLISOC");
    }
}

TEST_F(ValorisationIFCTest, ExclusionsAndPersonsAlreadyGone)
{
    societe(0.04f, 3, 7, 0.05f);
    personneB();
    ajoutePersonne({.code = "D", .nom = "GERANT", .categorie = "0", .volontaire = 64});
    ajoutePersonne({.code = "E", .nom = "DIRECTEUR", .categorie = "1", .qualification = "1", .dirigeant = "1", .volontaire = 64});
    // Still in the company past his departure in 2024 (born 1959, retired
    // by the employer at 65); and a person of another category.
    ajoutePersonne({.code = "F", .nom = "ANCIEN", .naissance = "19590101", .entree = "19900101", .miseRetraite = 65});
    ajoutePersonne({.code = "G", .nom = "AUTRE", .categorie = "5", .miseRetraite = 67});
    regleStockee("00000", "002", "4", "1", 0, 1.5f);
    regleStockee("00000", "003", "4", "3", 0, 0.25f);
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    ASSERT_EQ(NbSalariesIFC, 3);
    // By name; B and F valued, G listed once with zero amounts and the marks
    // of its column.
    std::vector<std::string> codes;
    std::vector<int32_t> rangs;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
        codes.push_back(TableauxIFC[i].Code);
        rangs.push_back(TableauxIFC[i].Rang);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"F", "G", "B"}));
    EXPECT_EQ(rangs, (std::vector<int32_t>{2, 3, 1}));
    // F leaves at the working date, 66 in 2025: retired by the employer
    // before the full-rate age, on the legal dismissal row (a quarter of a
    // month, no contribution: a dismissal), with nothing left to weigh or
    // discount.
    verifie(1, {625, 0, 30000, 625, 625, "*", "O"});
    EXPECT_EQ(TableauxIFC[1].AnneeDepart, "2025");
    EXPECT_EQ(TableauxIFC[1].AgeDepart, 66);
    EXPECT_FLOAT_EQ(TableauxIFC[1].NbMois, 0.25f);
    EXPECT_EQ(TableauxIFC[2].Categorie, "5");
    verifie(2, {0, 0, 0, 0, 0, "*", ""});
    verifie(3, {20348, 348, 80000, 16809, 15758, " ", ""});
}

// The sentence saying whom the IFC prints value names the staff of the
// categories printed that the valuation leaves out: the directors of
// category 1 present at the working date; not the non-salaried managers
// (category 0), nor a director hired later, nor a director of another
// category, who is valued.
// The IFC tables of a study year name the year whose rules they apply when
// the year has none of its own: its ceiling (PLAFSECU holds 2025 and 2026
// here) and the payroll rules of the statements that give the charges.
TEST_F(ValorisationIFCTest, TheTablesOfAYearWithoutRulesNameTheYearApplied)
{
    ajoutePlafond("2026", 48060);
    EXPECT_EQ(AnneePlafondSecuIFC(2025), 2025);
    EXPECT_EQ(AnneePlafondSecuIFC(2026), 2026);
    EXPECT_EQ(AnneePlafondSecuIFC(2027), 2026);
    EXPECT_EQ(MentionReglesIFC(2025), "");
    // 2027: neither the ceiling nor the payroll rules are its own.
    const int sociales = AnneeReglesSociales(2027);
    EXPECT_EQ(MentionReglesIFC(2027),
              sociales == 2026 ? std::string("règles de 2026 appliquées")
                               : "règles de " + std::to_string(sociales)
                      + " appliquées aux charges sociales, plafond de la Sécurité sociale de 2026 appliqué");
    // 2026: its own ceiling; its payroll rules as the statements have them.
    EXPECT_EQ(MentionReglesIFC(2026),
              AnneeReglesSociales(2026) == 2026 ? std::string()
                                                : MentionReglesAppliquees(2026) + " aux charges sociales");

    const std::string phrase = "Indemnités calculées pour tout le personnel.";
    AnneeParametres = "2025";
    EXPECT_EQ(AvecReglesAppliqueesIFC(phrase), phrase);
    AnneeParametres = "2027";
    EXPECT_EQ(AvecReglesAppliqueesIFC(phrase),
              "Indemnités calculées pour tout le personnel (" + MentionReglesIFC(2027) + ").");
    AnneeParametres = "2025";
}

TEST_F(ValorisationIFCTest, TheSentenceOfWhomTheValuationValuesNamesTheDirectors)
{
    societe(0.04f);
    personneB();
    ajoutePersonne({.code = "D", .nom = "GERANT", .categorie = "0", .volontaire = 64});
    ajoutePersonne({.code = "E", .nom = "DIRECTEUR", .prenom = "Eve", .categorie = "1", .qualification = "1", .dirigeant = "1", .volontaire = 64});
    ajoutePersonne({.code = "L", .nom = "TARDIF", .categorie = "1", .qualification = "1", .entree = "20250102", .dirigeant = "1", .volontaire = 64});
    ajoutePersonne({.code = "M", .nom = "MAITRISE", .categorie = "2", .qualification = "3", .dirigeant = "1", .volontaire = 64});
    const std::string tous = "Indemnités calculées pour tout le personnel";
    const std::string sauf = ", sauf le dirigeant DIRECTEUR Eve, qui n'est pas évalué.";
    struct Cas {
        std::array<bool, 4> retenues;
        std::string phrase;
    };
    const Cas cas[] = {
        {{false, true, true, true}, tous + sauf},
        {{false, true, false, true}, "Indemnités calculées pour les cadres et les non cadres" + sauf},
        {{false, false, true, true}, "Indemnités calculées pour les articles 36 et les non cadres."},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(PhraseIndemnitesCalculeesIFC(c.retenues), c.phrase);
    ajoutePersonne({.code = "F", .nom = "ADJOINT", .prenom = "Luc", .categorie = "1", .qualification = "1", .dirigeant = "1", .volontaire = 64});
    EXPECT_EQ(PhraseIndemnitesCalculeesIFC({false, true, true, true}),
              tous + ", sauf les dirigeants DIRECTEUR Eve et ADJOINT Luc, qui ne sont pas évalués.");
    // Alone, nobody left out.
    DataFolder propre;
    societe(0.04f);
    personneB();
    EXPECT_EQ(PhraseIndemnitesCalculeesIFC({false, true, true, true}), tous + ".");
}

// The persons the age pyramid counts by number alone are said where the
// prints say whom they value, by category, in the categories printed, in
// the singular and the plural, after the directors they name.
TEST_F(ValorisationIFCTest, TheSentenceOfWhomTheValuationValuesCountsThePersonsTypedInThePyramid)
{
    const std::string tous = "Indemnités calculées pour tout le personnel";
    const std::string pyramide = " dans la pyramide des âges";
    struct Cas {
        std::vector<std::string> dirigeants;
        std::array<int, 4> saisis;
        std::array<bool, 4> retenues;
        std::string phrase;
        int autres = 0;
        std::array<int, 4> entres{-1, -1, -1, -1}; // persons entered by category
    };
    const Cas cas[] = {
        {{}, {0, 0, 0, 3}, {false, true, true, true}, tous + ", sauf 3 non cadres saisis par leur seul effectif" + pyramide + ", qui ne sont pas évalués."},
        {{}, {0, 1, 0, 0}, {false, true, true, true}, tous + ", sauf 1 cadre saisi par son seul effectif" + pyramide + ", qui n'est pas évalué."},
        {{"DURAND Paul"}, {0, 0, 0, 3}, {false, true, true, true}, tous + ", sauf le dirigeant DURAND Paul et 3 non cadres saisis par leur seul effectif" + pyramide + ", qui ne sont pas évalués."},
        {{"DURAND Paul"}, {0, 2, 1, 1}, {false, true, true, true}, tous + ", sauf le dirigeant DURAND Paul, ainsi que 2 cadres, 1 article 36 et 1 non cadre saisis par leur "
                                                                          "seul effectif"
             + pyramide + ", qui ne sont pas évalués."},
        {{"DURAND Paul", "MARTIN Léa"}, {0, 0, 1, 0}, {false, true, true, true}, tous + ", sauf les dirigeants DURAND Paul et MARTIN Léa, ainsi que 1 article 36 saisi par son seul effectif" + pyramide + ", qui ne sont pas évalués."},
        // The categories not printed are not said: nor the directors with
        // the executives.
        {{"DURAND Paul"}, {0, 2, 0, 3}, {false, false, true, true}, "Indemnités calculées pour les articles 36 et les non cadres, sauf 3 non cadres saisis par leur seul "
                                                                    "effectif"
             + pyramide + ", qui ne sont pas évalués."},
        {{"DURAND Paul"}, {0, 0, 0, 3}, {false, true, false, false}, "Indemnités calculées pour les cadres, sauf le dirigeant DURAND Paul, qui n'est pas évalué."},
        {{}, {0, 0, 0, 0}, {false, true, true, true}, tous + "."},
        // Those typed under « Autres », of no category, where the whole
        // staff is covered.
        {{}, {0, 0, 0, 3}, {false, true, true, true}, tous + ", sauf 3 non cadres et 2 autres salariés saisis par leur seul effectif" + pyramide + ", qui ne sont pas évalués.", 2},
        {{}, {0, 0, 0, 0}, {false, true, true, true}, tous + ", sauf 1 autre salarié saisi par son seul effectif" + pyramide + ", qui n'est pas évalué.", 1},
        {{}, {0, 0, 0, 0}, {false, true, false, true}, "Indemnités calculées pour les cadres et les non cadres.", 4},
        // Nobody entered in the categories printed: one sentence on whom
        // their staff is made of, not « tout le personnel, sauf » all of it.
        {{}, {0, 0, 0, 9}, {false, true, true, true}, "Aucune indemnité n'est calculée pour tout le personnel, qui se compose de 9 non cadres saisis par leur seul effectif" + pyramide + ".", 0, {0, 0, 0, 0}},
        {{"DURAND Paul"}, {0, 1, 0, 0}, {false, true, true, true}, "Aucune indemnité n'est calculée pour tout le personnel, qui se compose du dirigeant DURAND Paul et de 1 cadre saisi par son seul effectif" + pyramide + ".", 0, {0, 0, 0, 0}},
        {{"DURAND Paul", "MARTIN Léa"}, {0, 1, 0, 0}, {false, true, false, false}, "Aucune indemnité n'est calculée pour les cadres, qui se composent des dirigeants DURAND Paul et MARTIN Léa et de 1 cadre saisi par son seul effectif" + pyramide + ".", 0, {0, 0, 4, 4}},
        // Directors alone are named as ever.
        {{"DURAND Paul"}, {0, 0, 0, 0}, {false, true, false, false}, "Indemnités calculées pour les cadres, sauf le dirigeant DURAND Paul, qui n'est pas évalué.", 0, {0, 0, 4, 4}},
        {{}, {0, 0, 0, 3}, {false, false, false, true}, "Aucune indemnité n'est calculée pour les non cadres, qui se composent de 3 non cadres saisis par leur seul effectif" + pyramide + ".", 0, {0, 5, 0, 0}},
        // Someone entered in a category printed: he is valued.
        {{}, {0, 0, 0, 3}, {false, true, true, true}, tous + ", sauf 3 non cadres saisis par leur seul effectif" + pyramide + ", qui ne sont pas évalués.", 0, {0, 0, 1, 0}},
        // Nobody at all: nothing to say.
        {{}, {0, 0, 0, 0}, {false, true, true, true}, tous + ".", 0, {0, 0, 0, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.phrase);
        NonEvaluesIFC n;
        n.dirigeants = c.dirigeants;
        n.saisis = c.saisis;
        n.autres = c.autres;
        n.entres = c.entres;
        EXPECT_EQ(PhraseIndemnitesCalculeesIFC(c.retenues, n), c.phrase);
    }
    // The medal pages' sentence ends the same way: « concernant les non
    // cadres, qui se composent de … dont aucun n'est évalué ».
    NonEvaluesIFC seuls;
    seuls.saisis = {0, 0, 0, 9};
    seuls.entres = {0, 0, 0, 0};
    EXPECT_EQ(ExclusValorisationIFC({false, false, false, true}, seuls),
              ", qui se composent de 9 non cadres saisis par leur seul effectif" + pyramide + ", dont aucun n'est évalué");
    EXPECT_EQ(SaisisParEffectifIFC({0, 2, 0, 1}, 1), "2 cadres, 1 non cadre et 1 autre salarié saisis par leur seul effectif" + pyramide);

    // Read from the company: its director, and its non cadres typed beyond
    // the one entered.
    societe(0.04f);
    personneB();
    ajoutePersonne({.code = "E", .nom = "DIRECTEUR", .prenom = "Eve", .categorie = "1", .qualification = "1", .dirigeant = "1", .volontaire = 64});
    SOCIETE.setInteger(societe::NBNCAD, 4, 1);
    SOCIETE.setInteger(societe::TOTEFF, 5, 1);
    HModifie("SOCIETE");
    const NonEvaluesIFC lus = NonEvaluesIFC::lus();
    EXPECT_EQ(lus.dirigeants, std::vector<std::string>{"DIRECTEUR Eve"});
    EXPECT_EQ(lus.saisis, (std::array<int, 4>{0, 0, 0, 3}));
    // The director is no executive of the staff valued.
    EXPECT_EQ((std::array<int, 3>{lus.entres[1], lus.entres[2], lus.entres[3]}), (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(PhraseIndemnitesCalculeesIFC({false, true, true, true}),
              tous + ", sauf le dirigeant DIRECTEUR Eve et 3 non cadres saisis par leur seul effectif" + pyramide
                  + ", qui ne sont pas évalués.");
}

// A person whose departure date is already past at the working date, in
// its year, is valued as leaving at that date: the months and seniority of
// that date, a prorata of 1, the liability its present value. Before his
// departure date the prorata stays below 1.
TEST_F(ValorisationIFCTest, APersonPastHisDepartureDateLeavesAtTheWorkingDate)
{
    societe(0);
    // Retired by the employer at 67, on 1 January 2025; a quarter of a month
    // a year of seniority, from the first year.
    ajoutePersonne({.code = "P", .naissance = "19580101", .entree = "20050101", .miseRetraite = 67, .salaire = 36000});
    regleStockee("00000", "001", "4", "1", 0, 0, 0.25f, 1);
    ajouteMortalite("M", 66, 80000);
    ajouteMortalite("M", 67, 79000);
    struct Cas {
        const char* date;
        double actuelle; // years of seniority at the date (days on the 365-day calendar)
        double depart; // at the departure valued
    };
    const Cas cas[] = {
        {"20241231", 7300.0 / 365, 7301.0 / 365},
        {"20250630", 7481.0 / 365, 7481.0 / 365},
        {"20251231", 7665.0 / 365, 7665.0 / 365},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.date);
        DateTravail = c.date;
        AlloueTableauxIFC();
        CalculeIFCSalaries();
        ASSERT_EQ(NbSalariesIFC, 1);
        const EntreeIFC& e = TableauxIFC[1];
        EXPECT_EQ(e.AnneeDepart, "2025");
        EXPECT_NEAR(e.AncienneteActuelle, c.actuelle, 1e-5);
        EXPECT_NEAR(e.AncienneteDepart, c.depart, 1e-5);
        EXPECT_LE(ProrataAnciennete(1), 1.0f);
        EXPECT_NEAR(e.NbMois, c.depart / 4, 1e-3);
        if (c.actuelle == c.depart)
            EXPECT_EQ(e.Passif, e.ValeurActuelle);
        else
            EXPECT_LT(e.Passif, e.ValeurActuelle);
    }
}

// A person retired by the employer at 67 on 1 July 2025 and still in the
// company, at the study dates of his departure year and of the next one.
// Before his birthday he is valued as usual; from it on he leaves at the
// study date, in its year, at the age of his last birthday: the months of
// his seniority of that date, and discount, turnover, survival and prorata
// all 1, so that the liability is the indemnity itself, the line and its
// factors' texts saying the same.
TEST_F(ValorisationIFCTest, APersonPastHisDepartureAgeLeavesAtTheStudyDateInItsYear)
{
    societe(0.03f, 3, 7, 0.02f);
    ajoutePersonne({.code = "P", .nom = "BERTHIER", .naissance = "19580701", .entree = "20050701", .miseRetraite = 67, .salaire = 36000});
    regleStockee("00000", "001", "4", "1", 0, 0, 0.25f, 1);
    ajouteMortalite("M", 66, 80000);
    ajouteMortalite("M", 67, 79000);
    ajouteMortalite("M", 68, 78000);
    struct Cas {
        const char* date;
        const char* annee;
        int16_t age, ageDepart;
        int actuelle, depart; // days of seniority, on the 365-day calendar
        const char* survie;
        float contribution; // of the departure date: 40 % from 31 December 2025
    };
    const Cas cas[] = {
        {"20250331", "2025", 66, 67, 7209, 7301, "79000/80000", 0.3f},
        {"20251231", "2025", 67, 67, 7484, 7484, "79000/79000", 0.4f},
        {"20260630", "2026", 67, 67, 7665, 7665, "79000/79000", 0.4f},
        {"20261231", "2026", 68, 68, 7849, 7849, "78000/78000", 0.4f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.date);
        DateTravail = c.date;
        AlloueTableauxIFC();
        CalculeIFCSalaries();
        ASSERT_EQ(NbSalariesIFC, 1);
        const EntreeIFC& e = TableauxIFC[1];
        EXPECT_EQ(e.AnneeDepart, c.annee);
        EXPECT_EQ(e.Age, c.age);
        EXPECT_EQ(e.AgeDepart, c.ageDepart);
        EXPECT_NEAR(e.AncienneteActuelle, c.actuelle / 365.0, 1e-5);
        EXPECT_NEAR(e.AncienneteDepart, c.depart / 365.0, 1e-5);
        // A quarter of a month a year, on 36,000, with the contribution.
        EXPECT_NEAR(e.NbMois, c.depart / 365.0 / 4, 1e-3);
        EXPECT_EQ(e.Indemnite, std::nearbyint(e.NbMois * 3000 * (1 + c.contribution)));
        EXPECT_EQ(e.MarqueMinimum, "*");
        std::string texte;
        TexteSurvie(1, texte);
        EXPECT_EQ(texte, c.survie);
        if (c.actuelle < c.depart) {
            EXPECT_NEAR(FacteurActualisation(1), 1 / 1.03, 1e-6);
            EXPECT_NEAR(ProbaTurnover(1), 0.98, 1e-6);
            EXPECT_NEAR(ProrataAnciennete(1), double(c.actuelle) / c.depart, 1e-6);
            EXPECT_LT(e.Passif, e.ValeurActuelle);
            EXPECT_LT(e.ValeurActuelle, e.Indemnite);
            continue;
        }
        EXPECT_EQ(FacteurActualisation(1), 1.0f);
        EXPECT_EQ(ProbaTurnover(1), 1.0f);
        EXPECT_EQ(ProbaSurvie(1), 1.0f);
        EXPECT_EQ(ProrataAnciennete(1), 1.0f);
        EXPECT_GT(e.Indemnite, 0);
        EXPECT_EQ(e.ValeurActuelle, e.Indemnite);
        EXPECT_EQ(e.Passif, e.Indemnite);
    }
}

// A person is staff of the working date (20250101) from the day of its
// entry: one hired the day after has no entry at all, neither valued nor
// listed with a mark and nothing owed, and the other entries are those
// without it; one hired that day or before is valued. A read-only company
// (whose persons take the ages of the company's option) likewise.
TEST_F(ValorisationIFCTest, APersonHiredAfterTheWorkingDateHasNoEntry)
{
    societe(0.04f, 3, 7, 0.05f);
    personneB();
    const auto entrees = [](bool lecture) {
        LectureSeule = lecture;
        AlloueTableauxIFC();
        CalculeIFCSalaries();
        LectureSeule = false;
        std::vector<std::string> lignes;
        for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
            const EntreeIFC& e = TableauxIFC[i];
            lignes.push_back(e.Code + " " + e.AnneeDepart + " " + e.MarqueMinimum + " "
                             + std::to_string(e.Indemnite) + " " + std::to_string(e.Passif));
        }
        return lignes;
    };
    const std::array<std::vector<std::string>, 2> seule = {entrees(false), entrees(true)};
    ASSERT_EQ(seule[0].size(), 1u);
    ASSERT_EQ(seule[1].size(), 1u);

    struct Cas {
        const char* nom;
        const char* entree;
        bool listee;
    };
    const Cas cas[] = {
        {"hired the day after", "20250102", false},
        {"hired years later", "20300101", false},
        {"hired that day", "20250101", true},
        {"hired the day before", "20241231", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ajoutePersonne({.code = "N", .nom = "NOUVEAU", .naissance = "19900101", .entree = c.entree, .volontaire = 64, .salaire = 40000});
        for (const bool lecture : {false, true}) {
            SCOPED_TRACE(lecture ? "read-only" : "writable");
            const std::vector<std::string> lignes = entrees(lecture);
            const std::vector<std::string>& attendues = seule[lecture ? 1 : 0];
            if (!c.listee) {
                EXPECT_EQ(lignes, attendues);
                continue;
            }
            ASSERT_EQ(lignes.size(), 2u);
            EXPECT_EQ(lignes[0], attendues[0]); // BERANGER, then NOUVEAU
            EXPECT_EQ(lignes[1].rfind("N 20", 0), 0u) << lignes[1];
            EXPECT_GT(TableauxIFC[2].Indemnite, 0);
            EXPECT_GE(TableauxIFC[2].AncienneteActuelle, 0);
        }
        relitPersonne("N");
        HSupprime("CLISOC");
    }
}

TEST_F(ValorisationIFCTest, SortByYearOrByNameTiesInWalkOrder)
{
    societe(0);
    struct P {
        const char* code;
        const char* nom;
        const char* naissance;
    };
    // Walk order is the code order.
    const P personnes[] = {{"1", "émile", "19700101"}, {"2", "ZOLA", "19650101"}, {"3", "ABEL", "19700101"}, {"4", "EMILE", "19650101"}, {"5", "ABEL", "19800101"}};
    for (const P& p : personnes)
        ajoutePersonne({.code = p.code, .nom = p.nom, .prenom = "", .naissance = p.naissance, .miseRetraite = 62});
    const auto ordre = [] {
        std::string o;
        for (int32_t i = 1; i <= NbSalariesIFC; ++i)
            o += TableauxIFC[i].Code;
        return o;
    };
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    // "émile" is upper-cased to "EMILE": equal to person 4, kept in walk order.
    EXPECT_EQ(ordre(), "35142");
    AffichageSyntheseIFC = true;
    CalculeIFCSalaries();
    EXPECT_EQ(ordre(), "24135");
}

// Persons of the three categories mixed in walk order: entries (equal names
// keep their order), warnings and the rate notice come in category order;
// the person buffer, person and category are left as the caller left them.
TEST_F(ValorisationIFCTest, CategoriesComeInOrderWhateverTheWalkOrder)
{
    societe(0);
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    for (const int champ : {societe::NBCAD, societe::NBART36, societe::NBNCAD})
        SOCIETE.setInteger(champ, 1, 1);
    HModifie("SOCIETE");
    EffaceSignalementsTaux();
    struct P {
        const char* code;
        const char* categorie;
        const char* qualification;
        int16_t age;
    };
    // An age out of range names itself in a warning.
    const P personnes[] = {{"1", "3", "4", 76}, {"2", "1", "2", 64}, {"3", "2", "3", 78}, {"4", "3", "4", 64}, {"5", "1", "2", 64}};
    for (const P& p : personnes)
        ajoutePersonne({.code = p.code, .categorie = p.categorie, .qualification = p.qualification, .volontaire = p.age});
    const size_t debut = gateway.log().size();
    AlloueTableauxIFC();
    ASSERT_TRUE(relitPersonne("3"));
    const std::vector<uint8_t> personne = CLISOC.save();
    RETSURCO.clear();
    RETSURCO.setText(retsurco::CODCLI, "3");
    PRODUITS.clear();
    PRODUITS.setText(produits::CODCLI, "3");
    const std::vector<uint8_t> rubrique = RETSURCO.save(), produit = PRODUITS.save();
    CodePersonneCourante = "3";
    CategorieCourante = "2";
    CalculeIFCSalaries();
    std::string codes;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        codes += TableauxIFC[i].Code;
    EXPECT_EQ(codes, "25314");
    EXPECT_EQ(CodePersonneCourante, "3");
    EXPECT_EQ(CategorieCourante, "2");
    EXPECT_EQ(CLISOC.save(), personne);
    EXPECT_EQ(RETSURCO.save(), rubrique);
    EXPECT_EQ(PRODUITS.save(), produit);
    std::vector<std::string> taux;
    std::string ages;
    for (size_t i = debut; i < gateway.log().size(); ++i) {
        const std::string& l = gateway.log()[i];
        if (l.find("aux de cotisations") != std::string::npos)
            taux.push_back(l);
        for (size_t p = l.find("départ de "); p != std::string::npos; p = l.find("départ de ", p + 1))
            ages += l.substr(p + 11, 2) + " ";
    }
    EXPECT_EQ(taux, (std::vector<std::string>{"INFO,Taux de cotisations non saisis : le calcul se fait sans eux. Saisissez-les au menu Simulations :\n\r- « Taux de cotisations des cadres »\n\r- « Taux de cotisations des articles 36 »\n\r- « Taux de cotisations des non cadres »"}));
    EXPECT_EQ(ages, "78 76 ");
}

// A growth rate typed as a classification coefficient grows the salary past
// what the figures hold: the valuation is an error naming the person and its
// rate, and gives no figure; a sound rate is valued as ever.
TEST_F(ValorisationIFCTest, AnAmountPastWhatTheFiguresHoldIsAnErrorNotAFigure)
{
    struct Cas {
        float progression;
        int32_t entrees;
        const char* erreur;
    };
    societe(0.03f, 1, 6, 0.02f);
    regleStockee("01234", "001", "1", "1", 30, 4);
    regleStockee("00000", "001", "1", "1", 0, 2);
    ajouteMortalite("M", 55, 90000);
    ajouteMortalite("M", 67, 81000);
    for (const Cas& c : {Cas{0.02f, 1, nullptr},
                         Cas{2.5f, 0, "ERREUR,Calcul des IFC impossible pour DUPONT Jean : un de ses montants est trop grand "
                                      "pour être calculé. Aucun montant n'est donné. Corrigez sur la fiche du salarié "
                                      "son taux d'évolution annuel du salaire (250,00 %) ou son salaire."},
                         Cas{std::numeric_limits<float>::infinity(), 0, "ERREUR,Calcul des IFC impossible pour DUPONT Jean : "}}) {
        SCOPED_TRACE(c.progression);
        const size_t debut = gateway.log().size();
        ajoutePersonne({.code = "A", .categorie = "1", .qualification = "1", .naissance = "19700101", .entree = "20050101", .miseRetraite = 67, .salaire = 36600, .progression = c.progression});
        AlloueTableauxIFC();
        const ResultatValorisationIFC r = CalculeIFCSalaries();
        EXPECT_EQ(NbSalariesIFC, c.entrees);
        EXPECT_EQ(r.horsLimite, c.erreur != nullptr);
        std::vector<std::string> erreurs;
        for (size_t l = debut; l < gateway.log().size(); ++l)
            if (gateway.log()[l].rfind("ERREUR,", 0) == 0)
                erreurs.push_back(gateway.log()[l]);
        ASSERT_TRUE(relitPersonne("A"));
        HSupprime("CLISOC");
        if (!c.erreur) {
            EXPECT_TRUE(erreurs.empty()) << ::testing::PrintToString(erreurs);
            EXPECT_EQ(TableauxIFC[1].Passif, 7883); // as ExecutiveRetiredByTheEmployer
            continue;
        }
        ASSERT_EQ(erreurs.size(), 1u) << ::testing::PrintToString(gateway.log());
        EXPECT_EQ(erreurs[0].rfind(c.erreur, 0), 0u) << erreurs[0];
    }
}

TEST_F(ValorisationIFCTest, AFailedWriteLeavesEveryPersonAsItWas)
{
    societe(0);
    for (const char* code : {"1", "2", "3"})
        ajoutePersonne({.code = code, .convention = "", .volontaire = 64});
    // Another program refuses the third person's change.
    refuseModificationDernierePersonne();
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    EXPECT_EQ(NbSalariesIFC, 0);
    bool message = false;
    for (const std::string& l : gateway.log())
        message = message || l.rfind("ERREUR,", 0) == 0;
    EXPECT_TRUE(message);
    for (const char* code : {"1", "2", "3"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(relitPersonne(code));
        EXPECT_EQ(CLISOC.text(clisoc::CodeConvention), "");
        EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "");
    }
}

TEST_F(ValorisationIFCTest, TenThousandAndOnePersonsAreAllValued)
{
    societe(0);
    {
        TransactionHF unit;
        for (int i = 1; i <= 10001; ++i) {
            char code[10];
            std::snprintf(code, sizeof code, "%09d", i);
            ajoutePersonne({.code = code, .nom = "NOM", .miseRetraite = 62});
        }
        ASSERT_TRUE(unit.valide());
    }
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    EXPECT_EQ(NbSalariesIFC, 10001);
    EXPECT_EQ(TableauxIFC[10001].Code, "000010001");
}

} // namespace

// Against a plain map of the first row of each folded key: many keys (the
// slots grow several times), case variants with other flags, keys longer
// than a block of kept texts between short ones, searches of keys never read.
TEST(DirigeantsParCleTest, TellsWhatAMapOfTheFirstRowsTells)
{
    struct Premiere {
        std::string orthographe;
        bool dirigeant;
    };
    std::map<std::string, Premiere> premieres;
    const auto plie = [](std::string cle) {
        for (char& c : cle)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return cle;
    };
    std::mt19937 hasard(7);
    const auto cle = [&] {
        const size_t taille = hasard() % 50 == 0 ? 70000 + hasard() % 3 : 1 + hasard() % 24;
        std::string c(taille, ' ');
        for (char& x : c)
            x = "abcXYZ019 -"[hasard() % 11];
        return c;
    };
    DirigeantsParCle lignes("01000001");
    std::vector<std::string> lues;
    std::vector<uint32_t> places; // what `lue` gave each row
    for (int i = 0; i < 6000; ++i) {
        // Now and then a row read before, or its other spelling.
        std::string c = !lues.empty() && i % 7 == 0 ? lues[hasard() % lues.size()] : cle();
        if (i % 11 == 0)
            for (char& x : c)
                x = static_cast<char>(std::islower(static_cast<unsigned char>(x)) ? std::toupper(x) : std::tolower(x));
        const bool dirigeant = hasard() % 3 == 0;
        places.push_back(lignes.lue(c, dirigeant));
        premieres.try_emplace(plie(c), Premiere{c, dirigeant});
        lues.push_back(c);
    }
    std::vector<std::string> cherchees = lues;
    for (int i = 0; i < 2000; ++i)
        cherchees.push_back(i % 2 ? cle() : plie(lues[hasard() % lues.size()]));
    int dirigeants = 0;
    for (const std::string& c : cherchees) {
        // A key no row read folds to: nothing told (the caller searches).
        const auto p = premieres.find(plie(c));
        const std::optional<bool> attendu = p == premieres.end()
            ? std::nullopt
            : std::optional<bool>(p->second.orthographe == c && p->second.dirigeant);
        ASSERT_EQ(lignes.dirigeant(c, c), attendu) << c.substr(0, 40);
        dirigeants += attendu.value_or(false);
    }
    EXPECT_GT(dirigeants, 1000);
    // Each row read asked by the place its read gave: what the look-up tells.
    for (size_t i = 0; i < lues.size(); ++i)
        ASSERT_EQ(lignes.dirigeant(places[i], lues[i], lues[i]), lignes.dirigeant(lues[i], lues[i])) << i;
    EXPECT_FALSE(lignes.dirigeant(places[1], lues[1], lues[2]).has_value());
    EXPECT_FALSE(lignes.dirigeant(lues[1], lues[2]).has_value());
    EXPECT_FALSE(DirigeantsParCle("01A00001").dirigeant(lues[1], lues[1]).has_value());
    EXPECT_EQ(lignes.lue("\xC3\x89", false), DirigeantsParCle::kAucune);
    EXPECT_FALSE(lignes.dirigeant(lues[1], lues[1]).has_value());
    EXPECT_FALSE(lignes.dirigeant(places[1], lues[1], lues[1]).has_value());
}

#include "MedaillesTestSupport.h"

#include "ifc/IndemniteDepart.h"
#include "ifc/OptionsIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationsImpression.h"
#include "payroll/EtatSalarie.h"
#include "services/dossier/EtudeSociete.h"
#include "payroll/TableSalariesEtat.h"
#include "services/dossier/Cotisations.h"
#include "services/tables/Champs.h"

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using ValorisationMedaillesTest = MedaillesTest;

// Category 2, woman born 19800101, entered 20100101 with 3 years before:
// 18.0027 years of seniority for the medals, 45 years old, leaving at 65.
TEST_F(ValorisationMedaillesTest, WorkedPerson)
{
    societe();
    medailles({20, 30, 40, 45}, {1, 0, 0, 0}, {0, 500, 0, 0}, "O");
    ajoutePersonne(femme("A"));
    CalculeMedaillesSalaries();

    ASSERT_EQ(NbSalariesMedailles, 1);
    const R_SALMed& r = MedaillesSalaries[1];
    EXPECT_EQ(r.Nom, "DURAND Anne");
    EXPECT_EQ(r.Age, 45);
    EXPECT_EQ(r.AgeDepart, 65);
    EXPECT_NEAR(r.AncienneteActuelle, 3 + 5476.0 / 365, 1e-5);
    EXPECT_EQ(r.PremiereMedaille, 1);
    EXPECT_EQ(r.DerniereMedaille, 2);
    EXPECT_EQ(r.NbMedailles, 2);

    EXPECT_EQ(r.AgeMedaille[1], 46);
    EXPECT_EQ(r.AnneeMedaille[1], "2026");
    EXPECT_NEAR(r.SalaireMedaille[1], 40400, 0.01);
    EXPECT_NEAR(r.MontantMedaille[1], 3366.67, 0.01);
    EXPECT_EQ(r.ChargesMedaille[1], 0);
    EXPECT_NEAR(r.PassifMedaille[1], 2839.44, 0.01);

    EXPECT_EQ(r.AgeMedaille[2], 56);
    EXPECT_EQ(r.AnneeMedaille[2], "2036");
    EXPECT_NEAR(r.SalaireMedaille[2], 44626.73, 0.01);
    EXPECT_EQ(r.MontantMedaille[2], 500);
    EXPECT_NEAR(r.PassifMedaille[2], 160.67, 0.01);

    // Or (40 years) falls after the departure (38 years); nothing is kept.
    for (int m : {3, 4}) {
        EXPECT_EQ(r.AnneeMedaille[static_cast<size_t>(m)], "") << m;
        EXPECT_EQ(r.PassifMedaille[static_cast<size_t>(m)], 0) << m;
    }
}

// Which medals a person gets: from the seniority reached today (18.0027
// years with the 3 years before the entry, 15.0027 without; 18 exactly for an
// entry on 20100102) to the departure (38.0027 years, 35.0027 without them).
TEST_F(ValorisationMedaillesTest, MedalsBetweenTodayAndTheDeparture)
{
    struct Cas {
        const char* nom;
        std::array<int16_t, 4> annees;
        const char* entreprise;
        const char* entree;
        int premiere, derniere, nombre;
        int16_t age, ageMedaille; // of the first medal
        const char* annee;
    };
    const Cas cas[] = {
        {"already received or after the departure", {10, 18, 39, 45}, "N", "20100101", 0, 0, 0, 0, 0, ""},
        {"reached exactly today", {17, 18, 30, 38}, "N", "20100102", 2, 3, 2, 45, 45, "2025"},
        {"company seniority only", {16, 17, 34, 36}, "O", "20100101", 1, 3, 3, 45, 45, "2025"},
        {"with the years before the entry", {16, 17, 34, 36}, "N", "20100101", 3, 4, 2, 45, 60, "2040"},
        // The defaults of the parameter window are not applied here.
        {"years left at 0", {0, 0, 0, 20}, "N", "20100101", 4, 4, 1, 45, 46, "2026"},
    };
    societe();
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        medailles(c.annees, {1, 1, 1, 1}, {0, 0, 0, 0}, "O", c.entreprise);
        Personne p = femme("C" + std::to_string(++n));
        p.entree = c.entree;
        ajoutePersonne(p);
        CalculeMedaillesSalaries();
        if (c.nombre == 0) {
            EXPECT_EQ(NbSalariesMedailles, 0);
        } else {
            ASSERT_EQ(NbSalariesMedailles, 1);
            const R_SALMed& r = MedaillesSalaries[1];
            EXPECT_EQ(r.PremiereMedaille, c.premiere);
            EXPECT_EQ(r.DerniereMedaille, c.derniere);
            EXPECT_EQ(r.NbMedailles, c.nombre);
            EXPECT_EQ(r.Age, c.age);
            EXPECT_EQ(r.AgeMedaille[static_cast<size_t>(c.premiere)], c.ageMedaille);
            EXPECT_EQ(r.AnneeMedaille[static_cast<size_t>(c.premiere)], c.annee);
            EXPECT_EQ(r.SeuilMedaille[static_cast<size_t>(c.premiere)], c.annees[static_cast<size_t>(c.premiere - 1)]);
        }
        ASSERT_TRUE(relitPersonne(p.code));
        HSupprime("CLISOC");
    }
}

// The statements of a medal run on the rates of the person's own category:
// executives' accident rate 0.01, non-executives' 0.02, after an IFC
// valuation that ended on the non-executives.
TEST_F(ValorisationMedaillesTest, ChargesOnThePersonsOwnCategoryRates)
{
    societe();
    CHARSOC.clear();
    for (const auto& [categorie, taux] : {std::pair{"1", 0.01}, std::pair{"3", 0.02}}) {
        HLitRecherche("CHARSOC", "CODCHAR", std::string(kSociete) + "E" + categorie);
        ASSERT_FALSE(HEnDehors());
        CHARSOC.setReal(charsoc::ACT_ST, taux, 1);
        CHARSOC.setReal(charsoc::ACT_ST, taux, 2);
        HModifie("CHARSOC");
    }
    // Argent in months: the statement total x months / 12; Vermeil as an
    // amount: the charges the amount adds to the statement.
    medailles({20, 21, 0, 0}, {1.5f, 0, 0, 0}, {0, 1000, 0, 0});
    Personne cadre = femme("A");
    cadre.categorie = "1";
    cadre.qualification = "2";
    cadre.progression = 0;
    cadre.cotisee = 4; // 19.0027 years: Argent and Vermeil both next year
    ajoutePersonne(cadre);
    Personne ouvrier = femme("B");
    ouvrier.categorie = "3";
    ouvrier.qualification = "4";
    ouvrier.cotisee = 30; // past every medal
    ajoutePersonne(ouvrier);

    AlloueTableauxIFC();
    CalculeIFCSalaries();
    CalculeMedaillesSalaries();
    ASSERT_EQ(NbSalariesMedailles, 1);
    const R_SALMed& r = MedaillesSalaries[1];
    EXPECT_NEAR(r.ChargesMedaille[2], 130.56, 0.005);

    // The employer total of the executive's statement on 40,000.
    CategorieCourante = "1";
    VerifieTauxCotisations();
    EtatSimule = false;
    CalculeEtatRemuneration("A", "", "", 40000, 0, 0);
    const double total = TableSalariesEtat[LigneTotaux].MontantPatronal.valeur();
    EXPECT_NEAR(r.MontantMedaille[1], 5000, 1e-3);
    EXPECT_NEAR(r.ChargesMedaille[1], total * 1.5 / 12, 0.005);
    EXPECT_GT(total, 400); // the accident rate at least
}

// A company of 19 without category rates (one read from a DADS-U) on the
// 2025 default general rates; an article 36 person paid 20,049. Her
// statement's employer total is what the low-pay reduction does not cover,
// 390.16 (the formula alone gave -648.38): Argent of 1 month bears
// 390.16 / 12 = 32.51 (not -54.03), Vermeil of 500 the 1.946 % of the
// contributions left on it, 9.73 (not -16.17).
TEST_F(ValorisationMedaillesTest, ALowPayWithoutCategoryRatesBearsPositiveCharges)
{
    societe();
    tauxGenerauxEtEffectif(19);
    medailles({20, 21, 0, 0}, {1, 0, 0, 0}, {0, 500, 0, 0});
    Personne p = femme("A");
    p.salaire = 20049;
    p.progression = 0;
    ajoutePersonne(p);
    CalculeMedaillesSalaries();
    ASSERT_EQ(NbSalariesMedailles, 1);
    const R_SALMed& r = MedaillesSalaries[1];
    EXPECT_NEAR(r.ChargesMedaille[1], 390.1559 / 12, 1e-3);
    EXPECT_NEAR(r.ChargesMedaille[2], 0.01946 * 500, 0.011); // each statement to the cent of its reduction
}

// Directors of category "1" and persons of category "0" are left out; the
// rows come out by name, equal names in walk order (categories 1 to 3).
TEST_F(ValorisationMedaillesTest, WalkExclusionsAndSortByName)
{
    societe();
    medailles({20, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, "O");
    const auto personne = [](const char* code, const char* nom, const char* categorie, const char* dirigeant) {
        Personne p = femme(code);
        p.nom = nom;
        p.categorie = categorie;
        p.dirigeant = dirigeant;
        return p;
    };
    ajoutePersonne(personne("1", "Zola", "3", "2"));
    ajoutePersonne(personne("2", "Martin", "3", "1"));
    ajoutePersonne(personne("3", "Martin", "1", "2"));
    ajoutePersonne(personne("4", "Dupré", "2", "2"));
    ajoutePersonne(personne("5", "Dirigeant", "1", "1"));
    ajoutePersonne(personne("6", "Autre", "0", "2"));
    CalculeMedaillesSalaries();
    ASSERT_EQ(NbSalariesMedailles, 4);
    std::vector<std::string> codes;
    for (int32_t i = 1; i <= NbSalariesMedailles; ++i)
        codes.push_back(MedaillesSalaries[i].Code);
    EXPECT_EQ(codes, (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_EQ(MedaillesSalaries[1].Nom, "DUPRE Anne");
}

// A person hired after the working date (the day after, or years later) is
// owed no medal yet, whatever its salary: no row, and nothing negative.
TEST_F(ValorisationMedaillesTest, APersonNotHiredYetHasNoMedalRow)
{
    societe();
    medailles({20, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, "O");
    ajoutePersonne(femme("1"));
    for (const char* entree : {"20250102", "20300101"}) {
        Personne p = femme(std::string("F") + entree);
        p.entree = entree;
        ajoutePersonne(p);
    }
    CalculeMedaillesSalaries();
    ASSERT_EQ(NbSalariesMedailles, 1);
    EXPECT_EQ(MedaillesSalaries[1].Code, "1");
    EXPECT_GT(MedaillesSalaries[1].PassifMedaille[1], 0);
}

// Persons of the three categories mixed in walk order: rows (equal names
// keep their order) and rate notices come in category order, and the run
// ends on the last person of the last category.
TEST_F(ValorisationMedaillesTest, CategoriesComeInOrderWhateverTheWalkOrder)
{
    societe();
    medailles({20, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, "N");
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    for (const int champ : {societe::NBCAD, societe::NBART36, societe::NBNCAD})
        SOCIETE.setInteger(champ, 1, 1);
    HModifie("SOCIETE");
    EffaceSignalementsTaux();
    const std::pair<const char*, const char*> personnes[] = {{"1", "3"}, {"2", "1"}, {"3", "2"}, {"4", "3"}, {"5", "1"}};
    for (const auto& [code, categorie] : personnes) {
        Personne p = femme(code);
        p.categorie = categorie;
        ajoutePersonne(p);
    }
    const size_t debut = gateway.log().size();
    ASSERT_TRUE(relitPersonne("3"));
    const std::vector<uint8_t> personne = CLISOC.save();
    CodePersonneCourante = "3";
    CategorieCourante = "2";
    CalculeMedaillesSalaries();
    std::string codes;
    for (int32_t i = 1; i <= NbSalariesMedailles; ++i)
        codes += MedaillesSalaries[i].Code;
    EXPECT_EQ(codes, "25314");
    EXPECT_EQ(MedaillesSalaries[NbSalariesMedailles + 1].Code, "");
    // The person buffer, person and category as the caller left them.
    EXPECT_EQ(CodePersonneCourante, "3");
    EXPECT_EQ(CategorieCourante, "2");
    EXPECT_EQ(CLISOC.save(), personne);
    std::vector<std::string> taux;
    for (size_t i = debut; i < gateway.log().size(); ++i)
        if (gateway.log()[i].find("aux de cotisations") != std::string::npos)
            taux.push_back(gateway.log()[i]);
    EXPECT_EQ(taux, (std::vector<std::string>{"INFO,Taux de cotisations non saisis : le calcul se fait sans eux. Saisissez-les au menu Simulations :\n\r- « Taux de cotisations des cadres »\n\r- « Taux de cotisations des articles 36 »\n\r- « Taux de cotisations des non cadres »"}));
}

// Two persons stored under one person code (as an old dossier or an archive
// may hold them): the run ends and values each of them.
TEST_F(ValorisationMedaillesTest, TwoPersonsUnderOnePersonCode)
{
    societe();
    medailles({20, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, "O");
    const std::pair<const char*, const char*> personnes[] = {{"Martin", "2"}, {"Bernard", "2"}, {"Petit", "3"}};
    for (const auto& [nom, categorie] : personnes) {
        Personne p = femme("7");
        p.nom = nom;
        p.categorie = categorie;
        ajoutePersonne(p);
    }
    for (int i = 0; i < 60; ++i) {
        Personne autre = femme(i % 2 ? "8" : "9");
        autre.nom = "Zola";
        autre.convention = "";
        ajoutePersonne(autre);
    }
    CalculeMedaillesSalaries();
    std::vector<std::string> noms;
    for (int32_t i = 1; i <= 3; ++i)
        noms.push_back(MedaillesSalaries[i].Code + " " + MedaillesSalaries[i].Nom);
    EXPECT_EQ(noms, (std::vector<std::string>{"7 BERNARD Anne", "7 MARTIN Anne", "7 PETIT Anne"}));
    EXPECT_EQ(NbSalariesMedailles, 63);
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    EXPECT_EQ(NbSalariesIFC, 63);
    LibereTableauxIFC();
}

// A growth rate that grows the salary at the medal past what the figures
// hold: an error naming the person and its rate, and no row.
TEST_F(ValorisationMedaillesTest, AnAmountPastWhatTheFiguresHoldIsAnErrorNotAFigure)
{
    societe();
    medailles({20, 30, 40, 45}, {1, 0, 0, 0}, {0, 500, 0, 0}, "O");
    Personne p = femme("A");
    p.progression = 9;
    ajoutePersonne(p);
    CalculeMedaillesSalaries();
    EXPECT_EQ(NbSalariesMedailles, 0);
    std::vector<std::string> erreurs;
    for (const std::string& l : gateway.log())
        if (l.rfind("ERREUR,", 0) == 0)
            erreurs.push_back(l);
    ASSERT_EQ(erreurs.size(), 1u) << ::testing::PrintToString(gateway.log());
    EXPECT_EQ(erreurs[0].rfind("ERREUR,Calcul des médailles du travail impossible pour DURAND Anne : un de ses montants est "
                               "trop grand pour être calculé.",
                               0),
              0u)
        << erreurs[0];
    EXPECT_NE(erreurs[0].find("Corrigez sur la fiche du salarié son taux d'évolution annuel du salaire (900,00 %) ou son salaire."), std::string::npos) << erreurs[0];

    // The medals window values again at each answer: it says the same error
    // once (it said it again after its box), a new one again.
    gateway.runtime().log.clear();
    std::string dite;
    CalculeMedaillesSalaries(&dite);
    CalculeMedaillesSalaries(&dite);
    EXPECT_EQ(std::count_if(gateway.log().begin(), gateway.log().end(), [](const std::string& l) { return l.rfind("ERREUR,", 0) == 0; }), 1);
    EXPECT_EQ(dite, MedaillesSalaries.erreurMontant());
    dite = "une autre";
    CalculeMedaillesSalaries(&dite);
    EXPECT_EQ(std::count_if(gateway.log().begin(), gateway.log().end(), [](const std::string& l) { return l.rfind("ERREUR,", 0) == 0; }), 2);
}

TEST_F(ValorisationMedaillesTest, AFailedWriteLeavesNoRowAndEveryPersonAsItWas)
{
    societe();
    medailles({20, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, "O");
    for (const char* code : {"1", "2"}) {
        Personne p = femme(code);
        p.convention = "";
        ajoutePersonne(p);
    }
    refuseModificationDernierePersonne();
    CalculeMedaillesSalaries();
    EXPECT_EQ(NbSalariesMedailles, 0);
    for (const char* code : {"1", "2"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(relitPersonne(code));
        EXPECT_EQ(CLISOC.text(clisoc::CodeConvention), "");
    }
}

TEST_F(ValorisationMedaillesTest, TenThousandAndOnePersonsAreAllValued)
{
    societe();
    medailles({20, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, "O");
    {
        TransactionHF unit;
        for (int i = 1; i <= 10001; ++i) {
            char code[10];
            std::snprintf(code, sizeof code, "%09d", i);
            ajoutePersonne(femme(code));
        }
        ASSERT_TRUE(unit.valide());
    }
    CalculeMedaillesSalaries();
    EXPECT_EQ(NbSalariesMedailles, 10001);
    EXPECT_EQ(MedaillesSalaries[10001].Code, "000010001");
}

} // namespace

// A print's valuations: each run made once, the first time a preparer asks,
// and given again to the others (sorted as each asks), whatever changes
// since; a new print values afresh.
TEST_F(ValorisationMedaillesTest, APrintValuesTheStaffOnceForAllItsPreparers)
{
    societe();
    medailles({20, 30, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, "O");
    Personne a = femme("A");
    a.nom = "Zola";
    a.miseRetraite = 63;
    ajoutePersonne(a);
    ajoutePersonne(femme("B"));
    const auto salaire = [](const char* code, float montant) {
        ASSERT_TRUE(relitPersonne(code));
        CLISOC.setReal(clisoc::Salaire, montant);
        HModifie("CLISOC");
    };
    const auto ifc = [](ValorisationsImpression& v) {
        std::string s;
        for (const EntreeIFC& e : v.entreesIFC())
            s += e.Code + ":" + std::to_string(static_cast<long>(e.SalaireTerme)) + " ";
        return s;
    };
    const auto medaillesValorisees = [](ValorisationsImpression& v) {
        std::string s;
        for (const R_SALMed& r : v.medailles())
            s += r.Code + ":" + std::to_string(static_cast<long>(r.MontantMedaille[1])) + " ";
        return s;
    };

    AffichageSyntheseIFC = false;
    // The windows' globals: the print neither reads nor fills them.
    AlloueTableauxIFC();
    NbSalariesIFC = 1;
    TableauxIFC[1].Code = "X";
    NbSalariesMedailles = 1;
    MedaillesSalaries[1].Code = "Y";
    ValorisationsImpression impression;
    const std::string parNom = ifc(impression);
    const std::string lignes = medaillesValorisees(impression);
    EXPECT_EQ(impression.entreesIFC().size(), 2u);
    EXPECT_EQ(impression.medailles().size(), 2u);
    EXPECT_EQ(parNom.substr(0, 2), "B:"); // DURAND before ZOLA
    EXPECT_EQ(lignes.substr(0, 2), "B:");
    EXPECT_EQ(NbSalariesIFC, 1);
    EXPECT_EQ(TableauxIFC[1].Code, "X");
    EXPECT_EQ(NbSalariesMedailles, 1);
    EXPECT_EQ(MedaillesSalaries[1].Code, "Y");

    salaire("A", 90000);
    salaire("B", 90000);
    LibereTableauxIFC();
    VideMedailles();
    AffichageSyntheseIFC = true;
    EXPECT_EQ(ifc(impression).substr(0, 2), "A:"); // leaving in 2043 before 2045
    AffichageSyntheseIFC = false;
    EXPECT_EQ(ifc(impression), parNom);
    EXPECT_EQ(medaillesValorisees(impression), lignes);
    EXPECT_EQ(TableMedailles[2].Annees, 30);

    ValorisationsImpression suivante;
    EXPECT_NE(ifc(suivante), parNom);
    EXPECT_NE(medaillesValorisees(suivante), lignes);
    AffichageSyntheseIFC = false;
}

// A read-only company, whose options could not give its persons their ages
// (one never valued, with a planned age; one valued under other options),
// values them at the ages its options give, as the same company writable
// does once they are written: the print's IFC and medal runs and the
// single-person path alike. A person entered by hand keeps his ages. The
// rows are left as they are.
TEST_F(ValorisationMedaillesTest, AReadOnlyCompanyIsValuedAtTheAgesItsOptionsGive)
{
    struct Cas {
        const char* choix;
        int16_t age1, age2;
        int16_t volontaire, miseRetraite; // the ages the options give
    };
    // Born 1980, 18 years insured in 2025: the full-pension age is 67.
    const Cas cas[] = {{"1", 0, 0, 0, 67}, {"2", 0, 63, 0, 63}, {"3", 0, 0, 67, 0}, {"4", 62, 0, 62, 0}};
    const fs::path base = data.path() / HFFichierBase;
    societe();
    medailles({20, 35, 40, 0}, {1, 1, 1, 0}, {0, 0, 0, 0});
    // A month of salary a year of seniority, either departure.
    for (const char* type : {"1", "2"})
        regleStockee("01234", type, "3", type, 0, 1);
    for (int age = 62; age <= 70; ++age)
        ajouteMortalite("F", age, static_cast<float>(90000 - 500 * (age - 62)));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.choix);
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        ASSERT_FALSE(HEnDehors());
        SOCIETE.setText(societe::ChoixDepartIFC, c.choix);
        SOCIETE.setInteger(societe::AGEIFC, c.age1, societe::AGEIFC1);
        SOCIETE.setInteger(societe::AGEIFC, c.age2, societe::AGEIFC2);
        HModifie("SOCIETE");
        // The persons of the former cases hold the ages of their options.
        const std::string n = std::string("N") + c.choix, s = std::string("S") + c.choix,
                          m = std::string("M") + c.choix;
        Personne jamais = femme(n);
        jamais.miseRetraite = 0;
        jamais.prevu = 65;
        Personne ancienne = femme(s);
        ancienne.miseRetraite = 0;
        ancienne.volontaire = 70;
        Personne manuelle = femme(m);
        manuelle.miseRetraite = 64;
        manuelle.manuel = "O";
        for (const Personne& p : {jamais, ancienne, manuelle})
            ajoutePersonne(p);
        ASSERT_TRUE(hfCheckpoint());

        // Each person's departure and amounts, as the print values them,
        // and as the single-person path prepares him.
        const auto valorise = [] {
            std::map<std::string, std::string> v;
            ValorisationsImpression impression;
            for (const EntreeIFC& e : impression.entreesIFC())
                v[e.Code] = std::to_string(e.AgeDepart) + " " + e.AnneeDepart + " " + std::to_string(e.Indemnite)
                    + " " + std::to_string(e.Passif);
            for (const R_SALMed& r : impression.medailles()) {
                v[r.Code] += " medailles " + std::to_string(r.AgeDepart) + " " + std::to_string(r.NbMedailles);
                for (int m = 1; m <= kMedailles; ++m)
                    v[r.Code] += " " + std::to_string(r.PassifMedaille[static_cast<size_t>(m)]);
            }
            for (auto& [code, valeurs] : v) {
                CodePersonneCourante = code;
                EXPECT_TRUE(ChargeSalarieIFC());
                valeurs += " seul " + std::to_string(CLISOC.integer(clisoc::AgeDepartVolontaire)) + "/"
                    + std::to_string(CLISOC.integer(clisoc::AgeMiseRetraite));
            }
            return v;
        };
        const std::string avant = contenuBase(base);
        LectureSeule = true;
        const std::map<std::string, std::string> lue = valorise();
        LectureSeule = false;
        EXPECT_TRUE(contenuBase(base) == avant);
        ASSERT_TRUE(Recalcule_Options_generales());
        const std::map<std::string, std::string> ecrite = valorise();
        EXPECT_EQ(lue, ecrite);
        const std::string options = std::to_string(c.volontaire) + "/" + std::to_string(c.miseRetraite);
        for (const std::string& code : {n, s}) {
            EXPECT_NE(ecrite.at(code).find(" seul " + options), std::string::npos) << ecrite.at(code);
            EXPECT_EQ(ecrite.at(code).rfind(std::to_string(c.volontaire + c.miseRetraite) + " ", 0), 0u)
                << ecrite.at(code);
        }
        EXPECT_EQ(ecrite.at(m).rfind("64 ", 0), 0u) << ecrite.at(m);
        EXPECT_NE(ecrite.at(m).find(" seul 0/64"), std::string::npos) << ecrite.at(m);
    }
}

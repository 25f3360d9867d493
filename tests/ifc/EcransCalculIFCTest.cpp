#include "IFCTestSupport.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/EcransIFC.h"
#include "ifc/OptionsIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "payroll/TauxGeneraux.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowDescription.h"
#include "platform/windows/WindowScript.h"
#include "print/Grapheur.h"
#include "services/BoiteMessage.h"
#include "services/DictionnaireImpression.h"
#include "services/Horloge.h"
#include "services/WinDev.h"
#include "services/Conversions.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/PileFenetres.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Working date 20250101, the IFC edition, every contribution rate 0, the
// company's agreement "01234". Person C: non cadre born 1966, hired 2010,
// retired by the employer at 62 on the dismissal basis; person B: non cadre
// leaving at 64; person A: cadre leaving at 64.
class EcransCalculIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        logiciel = CodeLogiciel;
        CodeLogiciel = "IFC";
        PileFenetres.clear();
        QualitesRetenues = {"", "O", "O", "O"};
        AffichageSyntheseIFC = false;
        MedaillesSalaries.clear();
        NbSalariesMedailles = 0;
        InitVariables();
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        ajouteBaseValorisation();
        ajouteSociete("01234", "", 0, 0, 0.03f);
        SOCIETE.setInteger(societe::TOTEFF, 5, 1);
        SOCIETE.setText(societe::TAXESAL, "0");
        HModifie("SOCIETE");
        regleStockee("01234", "001", "4", "3", 0, 0, 0.25f);
        regleStockee("01234", "002", "4", "3", 0, 2, 0.5f, 10, 5);
        regleStockee("00000", "003", "4", "3", 0, 0, 0.25f);
        regleStockee("00000", "004", "4", "2", 0, 2);
        regleStockee("00000", "005", "1", "2", 0, 2);
        regleStockee("00000", "006", "4", "1", 0, 2);
        regleStockee("01234", "003", "4", "1", 0, 1);
        ajoutePersonne({.code = "C", .nom = "CARON", .prenom = "Paul", .categorie = "3", .naissance = "19660101", .entree = "20100101", .miseRetraite = 62, .cotisee = 10});
        for (int age : {58, 59, 62, 64})
            ajouteMortalite("M", age, static_cast<float>(100000 - age * 100));
        fs::create_directories(data.path() / "TRAV");
        RepertoireTravail = (data.path() / "TRAV").string() + "/";
        setGrapherProgram("/bin/true");
        setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
        setGrapherProgram({});
        CodeLogiciel = logiciel;
        PileFenetres.clear();
        QualitesRetenues = {"", "O", "O", "O"};
        AffichageSyntheseIFC = false;
        MedaillesSalaries.clear();
        NbSalariesMedailles = 0;
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        LibereVariables();
        IFCTest::TearDown();
    }

    std::string logiciel;

    void personnesAB()
    {
        ajoutePersonne({.code = "B", .nom = "BLANC", .prenom = "Anne", .categorie = "3", .naissance = "19630101", .entree = "19950101", .sexe = "2", .volontaire = 64, .cotisee = 12, .salaire = 80000});
        ajoutePersonne({.code = "A", .nom = "ADAM", .prenom = "Jean", .categorie = "1", .qualification = "1", .naissance = "19700101", .entree = "20050101", .volontaire = 64, .salaire = 36600});
        ajouteMortalite("F", 62, 92000);
        ajouteMortalite("F", 64, 91080);
        ajouteMortalite("M", 55, 90000);
    }

    ScriptedRuntime& joue(const std::string& script, const std::function<void()>& ecran)
    {
        ScriptedRuntime& r = installeScript(script, data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
        ecran();
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }
    static long compte(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::count(r.log().begin(), r.log().end(), commande);
    }
    // The liability the financing window showed last.
    static std::string passifMontre(const ScriptedRuntime& r)
    {
        std::string montre;
        for (const std::string& l : r.log())
            if (l.rfind("AFFICHE,PASSIF=", 0) == 0)
                montre = l.substr(15);
        return montre;
    }
    static bool ligneEnvoyee(const ScriptedRuntime& r, const std::string& debut)
    {
        return std::any_of(r.log().begin(), r.log().end(),
                           [&](const std::string& l) { return l.rfind(debut, 0) == 0; });
    }

    struct Stocke {
        int16_t volontaire, miseRetraite, annees;
        std::string manuel;
    };
    static Stocke relu(const std::string& code)
    {
        EXPECT_TRUE(relitPersonne(code));
        return {CLISOC.integer(clisoc::AgeDepartVolontaire), CLISOC.integer(clisoc::AgeMiseRetraite),
                CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee), CLISOC.text(clisoc::IFCMANUEL)};
    }
};

// ---------------------------------------------------------------- detail

TEST_F(EcransCalculIFCTest, DetailShowsEveryAgeAndStoresTheChosenCell)
{
    CodePersonneCourante = "C";
    const ScriptedRuntime& r = joue("expect window IFC3_IFC\n"
                                    "expect field NOM=CARON Paul\n"
                                    "expect field NBANNEE=10\n"
                                    "expect field AGELEGAL=7\n"
                                    "expect field X01=2\n"
                                    "expect field Y01=3\n"
                                    "expect field IFCMANUEL=0\n"
                                    "expect lines TABLE1=16\n"
                                    "expect line TABLE1,1=~60\t2026\t16.00\n"
                                    "expect line TABLE1,16=~75\t2041\n"
                                    "set IFCMANUEL=1\n"
                                    "answer MAN\n"
                                    "set X01=1\n"
                                    "set Y01=5\n"
                                    "answer TF0\n",
                                    EcranDetailIFC);
    EXPECT_EQ(compte(r, "OUVRE,IFC3_IFC"), 1);
    EXPECT_EQ(compte(r, "ECRAN,SELECTION,-,CLICAGE1"), 1);
    EXPECT_EQ(compte(r, "ECRAN,SELECTION,+,CLICAGE1"), 1);
    EXPECT_EQ(compte(r, "execute,P_AGELEGAL.Clic"), 1);
    EXPECT_FALSE(ligneEnvoyee(r, "Ecran,Selection,+,CALCUL")); // no career periods
    const Stocke s = relu("C");
    EXPECT_EQ(s.volontaire, 64);
    EXPECT_EQ(s.miseRetraite, 0);
    EXPECT_EQ(s.annees, 10);
    EXPECT_EQ(s.manuel, "O");
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
    EXPECT_EQ(PileFenetres.find("IFC**1"), std::string::npos);
}

// "TF0" without a chosen cell keeps the stored ages; "CAL" never shows a
// negative number of years; "ESC" writes nothing.
TEST_F(EcransCalculIFCTest, DetailWithoutChosenCellKeepsTheAgesAndFloorsTheYears)
{
    ajoutePersonne({.code = "M", .nom = "MANUEL", .categorie = "3", .naissance = "19660101", .entree = "20100101", .miseRetraite = 77, .cotisee = 4});
    relitPersonne("M");
    CLISOC.setText(clisoc::IFCMANUEL, "O");
    HModifie("CLISOC");
    CodePersonneCourante = "M";
    joue("expect window IFC3_IFC\nexpect field X01=\nset NBANNEE=9\nanswer ESC\n", EcranDetailIFC);
    EXPECT_EQ(relu("M").annees, 4);
    joue("expect window IFC3_IFC\nexpect field IFCMANUEL=1\nanswer CAL\nexpect field NBANNEE=\nanswer TF0\n",
         EcranDetailIFC);
    const Stocke s = relu("M");
    EXPECT_EQ(s.miseRetraite, 77);
    EXPECT_EQ(s.volontaire, 0);
    EXPECT_EQ(s.annees, 0);
}

// A person whose card names no agreement, in a company that names none, is
// valued by the legal minimum: the detail window shows its months and amounts
// at every age, those of the departure the results window values being its
// (the voluntary departure at 67: 2 months of 30,000); a retirement by the
// employer takes the dismissal rows' quarter of a month a year, without
// contribution, before the full-rate age, 2 months and the 30 % contribution
// at 67.
TEST_F(EcransCalculIFCTest, TheDetailOfAPersonWithoutAgreementShowsTheLegalMinimum)
{
    SOCIETE.setText(societe::CODCCN, "");
    HModifie("SOCIETE");
    ajoutePersonne({.code = "F", .nom = "FUTUR", .prenom = "Emile", .convention = "", .miseRetraite = 67});
    std::string reponse;
    AlloueTableauxIFC();
    joue("expect window IFC2_IFC\n"
         "expect line TABLE1,2=~FUTUR Emile\t67\t\n"
         "expect line TABLE1,2=~\t    30000\t     5000\t      195\t\n"
         "select TABLE1=2\n"
         "answer SEL\n"
         "expect window IFC3_IFC\n"
         "expect field NOM=FUTUR Emile\n"
         "expect line TABLE1,1=60\t2030\t25.00\t 2.000\t     5000\t      195\t 6.251\t    15627\t         \n"
         // 40 % of contribution on a retirement in 2037; a dismissal at 60 bears none.
         "expect line TABLE1,8=~67\t2037\t32.00\t 2.000\t     5000\t      195\t 2.000\t     5000\t     2000\n"
         "answer ESC\n"
         "expect window IFC2_IFC\n"
         "answer ESC\n",
         [&] { EcranResultatsIFC(reponse); });
    LibereTableauxIFC();
}

// ---------------------------------------------------------- result windows

// Item 13: the financing window on the liability of the short layout.
TEST_F(EcransCalculIFCTest, FinancingEntryShowsTheLiability)
{
    personnesAB();
    AffichageSyntheseIFC = true;
    std::string code;
    const ScriptedRuntime& r = joue("expect window IFC_SOL_IFC\nanswer ESC\n", [&] { EcranCalculIFC(code); });
    EXPECT_EQ(code, "ESC");
    EXPECT_EQ(compte(r, "Ouvre,IFC1_IFC"), 1);
    EXPECT_TRUE(ligneEnvoyee(r, "AFFICHE,PASSIF="));
    // The results window under it shows the persons valued and their totals,
    // and waits for nothing.
    const auto solution = std::find(r.log().begin(), r.log().end(), "Ouvre,IFC_SOL_IFC");
    ASSERT_NE(solution, r.log().end());
    const std::vector<std::string> avant(r.log().begin(), solution);
    for (const char* nom : {"ADAM Jean", "BLANC Anne", "CARON Paul"})
        EXPECT_EQ(std::count_if(avant.begin(), avant.end(), [&](const std::string& l) { return l.rfind(std::string("Table,Ajoute,TABLE1=") + nom + "\t", 0) == 0; }), 1) << nom;
    const auto total = std::find_if(avant.begin(), avant.end(), [](const std::string& l) { return l.rfind("AFFICHE,TOTAL,3=", 0) == 0; });
    ASSERT_NE(total, avant.end());
    EXPECT_NE(total->find_first_not_of(' ', 16), std::string::npos) << *total;
    EXPECT_EQ(std::count_if(avant.begin(), avant.end(), [](const std::string& l) { return l.rfind("Ecran,Saisie", 0) == 0; }), 0);
    // Without a wait of its own, the window is drawn on the screen by this.
    EXPECT_NE(std::find(total, avant.end(), "MULTITACHE"), avant.end());
    EXPECT_TRUE(AffichageSyntheseIFC);
    EXPECT_TRUE(PileFenetres.empty());
}

// The financing window shows the liability the results window under it
// totals (and the printed study prints): the sum of the persons' liabilities
// as each row shows it rounded, not the sum rounded once (the rows'
// fractions of a euro do not cancel out over twenty-four persons).
TEST_F(EcransCalculIFCTest, TheFinancingAndResultsWindowsShowOneLiability)
{
    // Twenty-four persons born 1961 to 1968, hired 1990 to 2010, of
    // salaries with odd cents of euro.
    for (int k = 0; k < 24; ++k) {
        const std::string n = std::to_string(k + 10);
        ajoutePersonne({.code = "D" + n, .nom = "NOM" + n, .prenom = "Marc", .naissance = std::to_string(1961 + k % 8) + "0" + std::to_string(1 + k % 9) + "15", .entree = std::to_string(1990 + (k * 7) % 21) + "0301", .volontaire = 64, .cotisee = 8, .salaire = 29000.0f + 1237.37f * static_cast<float>(k)});
    }
    AffichageSyntheseIFC = true;
    std::string code;
    const ScriptedRuntime& r = joue("expect window IFC_SOL_IFC\nanswer ESC\n", [&] { EcranCalculIFC(code); });
    long lignes = 0;
    long somme = 0;
    std::string total;
    // The results window's lines and totals, drawn before the financing
    // window opens (which has totals of its own).
    for (const std::string& l : r.log()) {
        if (l == "Ouvre,IFC_SOL_IFC")
            break;
        if (l.rfind("Table,Ajoute,TABLE1=", 0) == 0) {
            // The liability column of the short layout, the eighth.
            std::vector<std::string> cellules;
            size_t debut = 20;
            for (size_t tab = l.find('\t', debut); tab != std::string::npos; tab = l.find('\t', debut)) {
                cellules.push_back(l.substr(debut, tab - debut));
                debut = tab + 1;
            }
            ASSERT_GE(cellules.size(), 8u) << l;
            somme += ChaineEnEntier(cellules[7]);
            ++lignes;
        } else if (l.rfind("AFFICHE,TOTAL,3=", 0) == 0) {
            total = NettoieChaine(l.substr(16), 3);
        }
    }
    EXPECT_EQ(lignes, 25);
    EXPECT_EQ(total, std::to_string(somme));
    EXPECT_EQ(NettoieChaine(passifMontre(r), 3), total);
}

// The financing window opened first values a person added without departure
// ages at the company's option, as the results window does: the liability it
// shows is the one it shows after the results window.
TEST_F(EcransCalculIFCTest, TheFinancingWindowOpenedFirstValuesAtTheOptionsAges)
{
    ajoutePersonne({.code = "N", .nom = "NOUVEAU", .prenom = "Paul", .naissance = "19880315", .entree = "20060901", .salaire = 42000});
    AffichageSyntheseIFC = true;
    const auto passif = [](const ScriptedRuntime& r) {
        std::string montre;
        for (const std::string& l : r.log())
            if (l.rfind("AFFICHE,PASSIF=", 0) == 0)
                montre = l;
        return montre;
    };
    std::string code;
    const std::string directe = passif(joue("expect window IFC_SOL_IFC\nanswer ESC\n", [&] { EcranCalculIFC(code); }));
    ASSERT_FALSE(directe.empty());
    // The company's option "3": voluntary departure at the full-pension age
    // (the planned age of 65 is not his).
    std::string annee;
    int16_t tauxPlein = 0;
    AgeRetraiteIFC("19880315", 0, "20060901", annee, tauxPlein);
    ASSERT_NE(tauxPlein, 65);
    const Stocke n = relu("N");
    EXPECT_EQ(n.volontaire, tauxPlein);
    EXPECT_EQ(n.miseRetraite, 0);

    std::string reponse;
    joue("expect window IFC1_IFC\nanswer ESC\n", [&] { EcranResultatsIFC(reponse); });
    EXPECT_EQ(passif(joue("expect window IFC_SOL_IFC\nanswer ESC\n", [&] { EcranCalculIFC(code); })), directe);
}

// Item 11: the detailed layout, no liability total; "QUA" drops the non
// cadres; "SEL" opens the person's detail.
TEST_F(EcransCalculIFCTest, ResultsWindowCategoriesAndDetail)
{
    personnesAB();
    std::string reponse;
    AlloueTableauxIFC();
    const ScriptedRuntime& r = joue("expect window IFC2_IFC\n"
                                    "expect lines TABLE1=3\n"
                                    "answer SOL\n"
                                    "expect window IFC_SOL_IFC\n"
                                    "answer ESC\n"
                                    "expect window IFC2_IFC\n"
                                    "set QUALITE,3=0\n"
                                    "answer QUA\n"
                                    "expect lines TABLE1=1\n"
                                    "select TABLE1=1\n"
                                    "answer SEL\n"
                                    "expect window IFC3_IFC\n"
                                    "expect field NOM=ADAM Jean\n"
                                    "answer ESC\n"
                                    "expect window IFC2_IFC\n"
                                    "answer ESC\n",
                                    [&] { EcranResultatsIFC(reponse); });
    EXPECT_EQ(reponse, "ESC");
    EXPECT_TRUE(ligneEnvoyee(r, "AFFICHE,PASSIF="));
    EXPECT_EQ(QualitesRetenues[3], "N");
    EXPECT_TRUE(PileFenetres.empty());
    LibereTableauxIFC();
}

// The financing window shows the company's liability whichever window opens
// it: the detailed and the short results windows ("SOL") and the simulation
// menu's entry.
TEST_F(EcransCalculIFCTest, TheFinancingWindowShowsTheSameLiabilityFromEveryWindow)
{
    personnesAB();
    std::string reponse;
    std::vector<std::string> montres;
    for (const bool synthese : {false, true}) {
        AffichageSyntheseIFC = synthese;
        const std::string resultats = synthese ? "IFC1_IFC" : "IFC2_IFC";
        const ScriptedRuntime& r = joue("expect window " + resultats + "\nanswer SOL\nexpect window IFC_SOL_IFC\nanswer ESC\n"
                                                                       "expect window "
                                            + resultats + "\nanswer ESC\n",
                                        [&] { EcranResultatsIFC(reponse); });
        montres.push_back(passifMontre(r));
    }
    AffichageSyntheseIFC = true;
    montres.push_back(passifMontre(joue("expect window IFC_SOL_IFC\nanswer ESC\n", [&] { EcranCalculIFC(reponse); })));
    ASSERT_NE(montres[2].find_first_of("123456789"), std::string::npos) << montres[2];
    EXPECT_EQ(montres[0], montres[2]);
    EXPECT_EQ(montres[1], montres[2]);
}

// A person who joins after the working date, without salary or with one, is
// no staff of that date: not listed, it leaves the liability and the
// financing plan as they were: the same years, premiums and funds. The
// combination takes no more than the single premium, and no amount reads
// "-0".
TEST_F(EcransCalculIFCTest, APersonNotHiredYetLeavesTheFinancingPlanAlone)
{
    personnesAB();
    AffichageSyntheseIFC = true;
    const auto plan = [&] {
        std::string code;
        const ScriptedRuntime& r = joue("expect window IFC_SOL_IFC\nanswer ESC\n", [&] { EcranCalculIFC(code); });
        const auto ouverture = std::find(r.log().begin(), r.log().end(), "Ouvre,IFC_SOL_IFC");
        std::vector<std::string> lignes;
        for (auto l = ouverture; l != r.log().end(); ++l)
            if (l->rfind("AFFICHE,", 0) == 0 || l->rfind("Table,Ajoute,SOL_IFC=", 0) == 0)
                lignes.push_back(*l);
        return lignes;
    };
    const std::vector<std::string> avant = plan();
    ajoutePersonne({.code = "F0", .nom = "FUTUR", .categorie = "3", .naissance = "19950101", .entree = "20300101", .volontaire = 64, .salaire = 0});
    ajoutePersonne({.code = "F1", .nom = "FUTURE", .categorie = "1", .qualification = "1", .naissance = "19950101", .entree = "20250102", .volontaire = 64, .salaire = 50000});
    const std::vector<std::string> apres = plan();
    EXPECT_EQ(apres, avant);
    const auto champ = [&](const std::string& nom) {
        for (const std::string& l : apres)
            if (l.rfind("AFFICHE," + nom + "=", 0) == 0)
                return ChaineEnReel(l.substr(9 + nom.size()));
        return -1.0;
    };
    EXPECT_GT(champ("PU1"), 0);
    EXPECT_LE(champ("PU3"), champ("PU1"));
    std::string derniere; // the plan's last year
    for (const std::string& l : apres) {
        if (l.rfind("Table,Ajoute,SOL_IFC=", 0) == 0)
            derniere = l.substr(21, 4);
        for (size_t at = l.find("-0"); at != std::string::npos; at = l.find("-0", at + 1))
            EXPECT_TRUE(at + 2 < l.size() && std::isdigit(static_cast<unsigned char>(l[at + 2]))) << l;
    }
    ASSERT_FALSE(derniere.empty());

    AlloueTableauxIFC();
    CalculeIFCSalaries();
    int listes = 0;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        listes += TableauxIFC[i].Code.rfind("F", 0) == 0;
    EXPECT_GT(NbSalariesIFC, 0);
    EXPECT_EQ(listes, 0);
}

TEST_F(EcransCalculIFCTest, AgreementThatCannotBeProcessedIsAnnounced)
{
    CCN.clear();
    CCN.setText(ccn::CCN, "01234");
    CCN.setText(ccn::LIBLONG, "SPECIALE");
    setDrapeauConventionNonTraitee(CCN, "O");
    ajoute("CCN");
    std::string reponse;
    AlloueTableauxIFC();
    const ScriptedRuntime& r = joue("expect window IFC2_IFC\nexpect message ne permettent pas de la traiter\n"
                                    "answer ESC\n",
                                    [&] { EcranResultatsIFC(reponse); });
    EXPECT_EQ(compte(r, "execute,AIDE.Clic"), 1);
    // The notice says what is done instead and where the rules are entered.
    EXPECT_EQ(compte(r, "INFO,Les spécificités de la convention collective ne permettent pas de la traiter "
                        "automatiquement. Le minimum légal est appliqué, ou les règles de la convention lorsqu'elles "
                        "sont saisies et plus favorables. Ces règles se saisissent par le menu « Simulations », "
                        "« Conventions collectives et règles IFC », bouton « Modifier »."),
              1);
    LibereTableauxIFC();
}

// In the short layout the window opens on a valuation: the notice follows the
// agreement of the last person it valued, whatever agreement row the CCN
// buffer held before.
TEST_F(EcransCalculIFCTest, TheNoticeFollowsTheValuationsAgreement)
{
    personnesAB();
    AffichageSyntheseIFC = true;
    for (const bool nonTraitee : {true, false}) {
        SCOPED_TRACE(nonTraitee);
        HLitRecherche("CCN", "CCN", "01234");
        const bool existe = !HEnDehors() && CCN.text(ccn::CCN) == "01234";
        if (!existe) {
            CCN.clear();
            CCN.setText(ccn::CCN, "01234");
        }
        setDrapeauConventionNonTraitee(CCN, nonTraitee ? "O" : "N");
        if (existe)
            HModifie("CCN");
        else
            ajoute("CCN");
        // The buffer holding another agreement, flagged the other way.
        CCN.clear();
        CCN.setText(ccn::CCN, "09999");
        setDrapeauConventionNonTraitee(CCN, nonTraitee ? "N" : "O");
        std::string reponse;
        AlloueTableauxIFC();
        const ScriptedRuntime& r = joue(std::string("expect window IFC1_IFC\n")
                                            + (nonTraitee ? "expect message ne permettent pas de la traiter\n" : "")
                                            + "answer ESC\n",
                                        [&] { EcranResultatsIFC(reponse); });
        EXPECT_EQ(compte(r, "execute,AIDE.Clic"), nonTraitee ? 1 : 0);
        EXPECT_EQ(CCN.text(ccn::CCN), "09999");
        LibereTableauxIFC();
    }
}

// ---------------------------------------------------------- recapitulation

TEST_F(EcransCalculIFCTest, RecapitulationLinesTotalsAndPrint)
{
    ajoutePersonne({.code = "I", .nom = "DURAND", .prenom = "Ifc", .categorie = "1"});
    ajoutePersonne({.code = "M", .nom = "blanc", .prenom = "Med", .categorie = "3"});
    ajoutePersonne({.code = "B", .nom = "CARRE", .prenom = "Both", .categorie = "3"});
    NbSalariesIFC = 2;
    const auto entree = [](const char* code, const char* categorie, float passif) {
        EntreeIFC e;
        e.Code = code;
        e.Categorie = categorie;
        e.Passif = passif;
        return e;
    };
    TableauxIFC[1] = entree("I", "1", 1500);
    TableauxIFC[2] = entree("B", "3", 1001);
    NbSalariesMedailles = 2;
    MedaillesSalaries[1].Code = "M";
    MedaillesSalaries[1].Categorie = "3";
    MedaillesSalaries[1].PassifMedaille = {0, 100, 0, 300, 400};
    MedaillesSalaries[2].Code = "B";
    MedaillesSalaries[2].Categorie = "3";
    MedaillesSalaries[2].PassifMedaille = {0, 1, 2, 3, 4};
    fs::create_directories(data.path() / "PROG");
    std::string reponse;
    const ScriptedRuntime& r = joue("expect window RECAPIFC_IFC\n"
                                    "expect field DATESIMULE=20250101\n"
                                    "expect lines TABLE1=3\n"
                                    "expect line TABLE1,1=BLANC Med\t0\t100\t \t300\t400\t800\tM\n"
                                    "expect line TABLE1,2=CARRE Both\t1001\t1\t2\t3\t4\t1011\tB\n"
                                    "expect line TABLE1,3=DURAND Ifc\t1500\t\t\t\t\t1500\tI\n"
                                    "expect field TOTAL,1=2501\n"
                                    "expect field TOTAL,3=2\n"
                                    "expect field TOTAL,6=3311\n"
                                    "set QUALITE,3=0\n"
                                    "answer QUA\n"
                                    "expect lines TABLE1=1\n"
                                    "expect field TOTAL,6=1500\n"
                                    "answer IMP\n"
                                    "preview close\n"
                                    "answer RET\n",
                                    [&] { EcranRecapitulatifIFC(reponse); });
    EXPECT_EQ(reponse, "RET");
    EXPECT_EQ(compte(r, "Ouvre,RECAPIFC_IFC"), 1);
    EXPECT_EQ(compte(r, "FERME"), 1);
}

// ----------------------------------------------------------------- chains

TEST_F(EcransCalculIFCTest, AssistantStepsBackAndForth)
{
    personnesAB();
    const ScriptedRuntime& r = joue("expect window IFC2_IFC\n"
                                    "answer MED\n"
                                    "expect window PASSIFMEDAILLE_IFC\n"
                                    "answer RET\n"
                                    "expect window RECAPIFC_IFC\n"
                                    "expect lines TABLE1=3\n"
                                    "answer ESC\n"
                                    "expect window PASSIFMEDAILLE_IFC\n"
                                    "answer ESC\n"
                                    "expect window IFC2_IFC\n"
                                    "answer MED\n"
                                    "expect window PASSIFMEDAILLE_IFC\n"
                                    "answer RET\n"
                                    "expect window RECAPIFC_IFC\n"
                                    "answer RET\n",
                                    AssistantPassifSocial);
    EXPECT_EQ(compte(r, "Ouvre,IFC2_IFC"), 2);
    EXPECT_EQ(compte(r, "Ouvre,RECAPIFC_IFC"), 2);
    EXPECT_EQ(NbSalariesIFC, 0);

    // Each button of these steps names the step it leads to (the medal
    // window's "RET" goes forward, its "ESC" back).
    struct Pas {
        const char* fenetre;
        const char* code;
        const char* vers; // in the button's label
    };
    for (const Pas& p : {Pas{"IFC2_IFC", "MED", "Médailles"}, Pas{"PASSIFMEDAILLE_IFC", "RET", "Récapitulatif"},
                         Pas{"PASSIFMEDAILLE_IFC", "ESC", "Retour aux IFC"}, Pas{"PASSIFMEDAILLE", "RET", "Récapitulatif"},
                         Pas{"PASSIFMEDAILLE", "ESC", "Retour aux IFC"}, Pas{"RECAPIFC_IFC", "ESC", "Retour aux médailles"},
                         Pas{"RECAPIFC_IFC", "RET", "Terminer"}}) {
        const std::optional<WindowDescription> d
            = loadWindowDescription(fs::path(IFC_SOURCE_DIR) / "resources" / "windows", p.fenetre);
        ASSERT_TRUE(d) << p.fenetre;
        const auto bouton = std::find_if(d->buttons.begin(), d->buttons.end(),
                                         [&](const WindowAction& a) { return a.code == p.code; });
        ASSERT_NE(bouton, d->buttons.end()) << p.fenetre << " " << p.code;
        EXPECT_EQ(bouton->label, p.vers) << p.fenetre << " " << p.code;
    }
}

TEST_F(EcransCalculIFCTest, OptionsThenMedalParameters)
{
    const ScriptedRuntime& r = joue("expect window IFC_OPT_IFC\n"
                                    "answer TF0\n"
                                    "expect window PARAMMEDAILLE_IFC\n"
                                    "answer ESC\n"
                                    "expect window IFC_OPT_IFC\n"
                                    "answer ESC\n",
                                    ParametresIFCMedailles);
    EXPECT_EQ(compte(r, "OUVRE,IFC_OPT_IFC"), 2);
}

// ------------------------------------------------------ options and valuation

// A runtime that runs `avant` on each command, then lets the script answer.
class RuntimeEspion : public WindowRuntime {
public:
    RuntimeEspion(std::unique_ptr<ScriptedRuntime> script, std::function<void(const std::string&)> avant)
        : script_(std::move(script))
        , avant_(std::move(avant))
    {
    }
    void start() override { script_->start(); }
    void stop() override { script_->stop(); }
    void note(const std::string& ligne) override { script_->note(ligne); }
    RuntimeAnswer execute(const std::string& commande) override
    {
        avant_(commande);
        return script_->execute(commande);
    }
    ScriptedRuntime& script() { return *script_; }

private:
    std::unique_ptr<ScriptedRuntime> script_;
    std::function<void(const std::string&)> avant_;
};

// The assistant sets the persons' departure ages from the company's options
// on its first entry of the results window, not on the next entries nor on
// leaving the detail window: an age changed meanwhile stays. Saving the
// options sets them all again.
TEST_F(EcransCalculIFCTest, TheAssistantAppliesTheOptionsOnceUntilTheyChange)
{
    personnesAB();
    const auto changeB = [](int16_t volontaire) {
        const std::vector<uint8_t> buffer = CLISOC.save();
        ASSERT_TRUE(relitPersonne("B"));
        CLISOC.setInteger(clisoc::AgeDepartVolontaire, volontaire);
        CLISOC.setInteger(clisoc::AgeMiseRetraite, 0);
        HModifie("CLISOC");
        CLISOC.restore(buffer);
    };
    Stocke b{}, c{};
    auto script = std::make_unique<ScriptedRuntime>(
        parseWindowScript("expect window IFC2_IFC\n"
                          "answer MED\n"
                          "expect window PASSIFMEDAILLE_IFC\n"
                          "answer ESC\n"
                          "expect window IFC2_IFC\n"
                          "select TABLE1=~BLANC\n"
                          "answer SEL\n"
                          "expect window IFC3_IFC\n"
                          "expect field X01=1\n"
                          "expect field Y01=7\n"
                          "answer TF0\n"
                          "expect window IFC2_IFC\n"
                          "answer OPT\n"
                          "expect window IFC_OPT_IFC\n"
                          "set SELECT1=4\n"
                          "set AGEIFC1=63\n"
                          "answer TF0\n"
                          "expect window IFC2_IFC\n"
                          "answer ESC\n",
                          data.path() / "session.txt"),
        fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    ScriptedRuntime& r = *script;
    installWindowRuntime(std::make_unique<RuntimeEspion>(std::move(script), [&](const std::string& commande) {
        if (commande == "Ouvre,PASSIFMEDAILLE_IFC")
            changeB(66);
        if (commande == "OUVRE,IFC_OPT_IFC") {
            const std::vector<uint8_t> buffer = CLISOC.save();
            b = relu("B");
            c = relu("C");
            CLISOC.restore(buffer);
        }
    }));
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
    AssistantPassifSocial();
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(compte(r, "Ouvre,IFC2_IFC"), 2);
    // Before the options window: the first entry applied the options ("3":
    // voluntary departure at the full-pension age), so C is no longer retired
    // by the employer at 62; B kept the age given while the medal window was
    // open, through the second entry and the detail window left on the cell
    // shown.
    EXPECT_EQ(c.miseRetraite, 0);
    EXPECT_GT(c.volontaire, 62);
    EXPECT_EQ(b.volontaire, 66);
    EXPECT_EQ(b.miseRetraite, 0);
    EXPECT_EQ(b.manuel, "N");
    // The options saved: voluntary departure at 63 for everyone.
    for (const char* code : {"A", "B", "C"}) {
        const Stocke s = relu(code);
        EXPECT_EQ(s.volontaire, 63) << code;
        EXPECT_EQ(s.miseRetraite, 0) << code;
    }
}

// Entries of the assistant that share what set the ages: a second entry sees
// options changed since, and an age given since (as the first entry would
// have set it again).
TEST_F(EcransCalculIFCTest, ALaterEntryOfTheAssistantSeesWhatChangedSince)
{
    personnesAB();
    SuiviOptionsIFC suivi;
    const auto entree = [&] { joue("expect window IFC2_IFC\nanswer ESC\n", [&] { AssistantPassifSocialSuivi(suivi); }); };
    const auto ecritB = [](int16_t volontaire) {
        ASSERT_TRUE(relitPersonne("B"));
        CLISOC.setInteger(clisoc::AgeDepartVolontaire, volontaire);
        HModifieRubriques("CLISOC", HNumEnr(), {clisoc::AgeDepartVolontaire});
    };
    entree();
    const int16_t tauxPleinB = relu("B").volontaire;
    EXPECT_GT(tauxPleinB, 0);
    EXPECT_EQ(relu("C").miseRetraite, 0);

    // An age given since: set again.
    ecritB(70);
    entree();
    EXPECT_EQ(relu("B").volontaire, tauxPleinB);

    // The options changed since: applied.
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setText(societe::ChoixDepartIFC, "4");
    SOCIETE.setInteger(societe::AGEIFC, 63, societe::AGEIFC1);
    HModifie("SOCIETE");
    entree();
    for (const char* code : {"A", "B", "C"})
        EXPECT_EQ(relu(code).volontaire, 63) << code;
}

// Entries of the assistant sharing their valuations: an entry that follows
// one where nothing the valuation reads changed (in the tables, the buffers
// it reads, the dates, the company, the folder) gives the last valuation's
// entries and warnings again without valuing; after any such change it
// values again. Either way it shows what an entry valuing afresh shows.
TEST_F(EcransCalculIFCTest, AnEntryValuesAgainOnlyAfterAChange)
{
    personnesAB();
    // Entered by hand, leaving at 77: a warning at each valuation.
    ajoutePersonne({.code = "M", .nom = "MANUEL", .categorie = "3", .naissance = "19660101", .entree = "20100101", .miseRetraite = 77});
    relitPersonne("M");
    CLISOC.setText(clisoc::IFCMANUEL, "O");
    HModifie("CLISOC");
    DateTravail.clear();
    ScopedFixedClock horloge{{2025, 1, 1, 9, 0, 0, 0}};

    SuiviOptionsIFC suivi;
    const auto entree = [&](SuiviOptionsIFC& s) {
        const std::string fenetre = AffichageSyntheseIFC ? "IFC1_IFC" : "IFC2_IFC";
        return joue("expect window " + fenetre + "\nanswer ESC\n", [&] { AssistantPassifSocialSuivi(s); }).log();
    };
    const auto valorisations = [&] { return suivi.valorisations().valorisations(); };
    // Entries until one values nothing: the first ones may complete rows.
    const auto stable = [&] {
        for (int i = 0; i < 3; ++i) {
            const int avant = valorisations();
            entree(suivi);
            if (valorisations() == avant)
                return true;
        }
        return false;
    };
    int tour = 0; // each change differs from the last one's
    const auto autreConnexion = [&] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE SOCIETE SET NUMENR = NUMENR", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    const auto societe = [] {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        ASSERT_FALSE(HEnDehors());
    };
    struct Cas {
        const char* quoi;
        std::function<void()> fait;
        std::function<void()> defait;
    };
    const std::vector<Cas> cas = {
        {"a person's salary written", [&] {
             ASSERT_TRUE(relitPersonne("B"));
             CLISOC.setReal(clisoc::Salaire, 80000 + 5000 * tour);
             HModifie("CLISOC");
         },
         {}},
        {"a person added", [&] { ajoutePersonne({.code = "D" + std::to_string(tour), .nom = "DUVAL", .naissance = "19680101", .volontaire = 63, .cotisee = 8}); }, {}},
        {"the discount rate written", [&] {
             societe();
             SOCIETE.setReal(societe::ACTU, 0.03 + 0.01 * tour);
             HModifie("SOCIETE");
         },
         {}},
        {"an agreement rule added", [&] { regleStockee("01234", "00" + std::to_string(3 + tour), "4", "3", 0, 5, 1.5f); }, {}},
        {"a mortality row added", [&] { ajouteMortalite("M", 62 + tour, 93000); }, {}},
        {"an agreement's months", [&] {
             // Person B leaves of its own will: the legal voluntary row of
             // qualification 4.
             for (HLitRecherche("IFC", "CLEIFC", "00000"); !HEnDehors() && IFC.text(ifc::CODE) == "00000";
                  HLitSuivant("IFC", "CLEIFC"))
                 if (IFC.text(ifc::SEQUENCE) == "004") {
                     IFC.setReal(ifc::NBMOIS, 2.5f + 0.25f * float(tour), ifc::NBMOISA);
                     HModifie("IFC");
                     break;
                 }
         },
         {}},
        {"a turnover rate in the company's row", [&] {
             societe();
             SOCIETE.setReal(societe::TauxTurnover, 0.01 * (tour + 1), 2 * societe::kBandesTurnover + 6);
             HModifie("SOCIETE");
         },
         {}},
        {"a general rate in its buffer", [&] { PARAM.setReal(BlocTauxGeneraux::Maladie, 0.1 * tour, TripletTaux::Patronal); }, {}},
        {"a category's rate row", [&] {
             HLitRecherche("CHARSOC", "CODCHAR", std::string(kSociete) + "E3");
             ASSERT_FALSE(HEnDehors());
             CHARSOC.setReal(charsoc::ACT_ST, 0.01 * (tour + 1), TripletTaux::Patronal);
             HModifie("CHARSOC");
         },
         {}},
        {"the company's departure option", [&] {
             societe();
             SOCIETE.setText(societe::ChoixDepartIFC, "4");
             SOCIETE.setInteger(societe::AGEIFC, static_cast<int16_t>(61 + tour % 5), societe::AGEIFC1);
             HModifie("SOCIETE"); }, [&] {
             societe();
             SOCIETE.setText(societe::ChoixDepartIFC, "");
             HModifie("SOCIETE"); }},
        {"the payroll tax and the headcount of the statements", [&] {
             societe();
             SOCIETE.setText(societe::TAXESAL, "1");
             SOCIETE.setInteger(societe::TOTEFF, static_cast<int16_t>(60 + tour), 1);
             HModifie("SOCIETE"); }, [&] {
             societe();
             SOCIETE.setText(societe::TAXESAL, "0");
             SOCIETE.setInteger(societe::TOTEFF, 5, 1);
             HModifie("SOCIETE"); }},
        {"a person's entry date", [&] {
             ASSERT_TRUE(relitPersonne("B"));
             CLISOC.setText(clisoc::DateEntreprise, "199" + std::to_string(tour % 10) + "0601");
             HModifie("CLISOC");
         },
         {}},
        {"another connection's commit", autreConnexion, {}},
        {"a unit rolled back", [] {
             TransactionHF unite;
             ASSERT_TRUE(relitPersonne("A"));
             HModifie("CLISOC");
             unite.annule();
         },
         {}},
        {"another company chosen", [] { CodeSocieteCourante = "99999999"; }, [] { CodeSocieteCourante = kSociete; }},
        {"the rules read from the user's copy", [] { HSubstNom("IFC", "IFC_U"); }, [] { HSubstNom("IFC", "IFC"); }},
        {"today's date", [&] { horloge.fixed().set({2025, 6 + tour, 1, 9, 0, 0, 0}); }, {}},
        {"a working date set", [] { DateTravail = "20260101"; }, [] { DateTravail.clear(); }},
        {"the study year", [] { AnneeParametres = "2026"; }, [] { AnneeParametres = "2025"; }},
        {"read-only", [] { LectureSeule = true; }, [] { LectureSeule = false; }},
        {"the store closed and opened again", [] { HFTermineCTX(); }, {}},
    };
    // A valuation that completes rows (no departure age: the company's
    // option, with a warning) is not given again: the next entry values and
    // no longer warns of it.
    // Entered by hand, so that the options do not set its ages first.
    ajoutePersonne({.code = "E", .nom = "ESNAULT", .naissance = "19690101", .prevu = 0});
    relitPersonne("E");
    CLISOC.setText(clisoc::IFCMANUEL, "O");
    HModifie("CLISOC");
    AffichageSyntheseIFC = true;
    const std::vector<std::string> complete = entree(suivi);
    const auto avertit = [](const std::vector<std::string>& log, const std::string& texte) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) {
            return l.rfind("INFO,Calcul des IFC", 0) == 0 && l.find(texte) != std::string::npos;
        });
    };
    EXPECT_TRUE(avertit(complete, "aucun âge de départ"));
    const int premieres = valorisations();
    const std::vector<std::string> suivante = entree(suivi);
    EXPECT_EQ(valorisations(), premieres + 1);
    EXPECT_FALSE(avertit(suivante, "aucun âge de départ"));
    EXPECT_TRUE(avertit(suivante, "MANUEL"));

    for (const bool synthese : {true, false}) {
        ++tour;
        AffichageSyntheseIFC = synthese;
        ASSERT_TRUE(stable());
        // Nothing changed: no valuation, the same window as a fresh one's.
        int avant = valorisations();
        const std::vector<std::string> reprise = entree(suivi);
        EXPECT_EQ(valorisations(), avant);
        SuiviOptionsIFC neuf;
        EXPECT_EQ(reprise, entree(neuf));
        const auto lignes = [&](const std::string& debut) {
            return std::count_if(reprise.begin(), reprise.end(),
                                 [&](const std::string& l) { return l.rfind(debut, 0) == 0; });
        };
        EXPECT_EQ(lignes("INFO,Calcul des IFC"), 1) << "the warnings shown again";
        EXPECT_GE(lignes("Table,Ajoute,TABLE1="), 3);
        // The main menu reads the company's row and writes it again as it
        // refreshes: nothing changed for the valuation.
        const auto menu = [&] {
            societe();
            Lecture_cotisations(false);
            HFerme("");
        };
        menu();
        ASSERT_TRUE(stable());
        menu();
        avant = valorisations();
        const std::vector<std::string> apresMenu = entree(suivi);
        EXPECT_EQ(valorisations(), avant);
        SuiviOptionsIFC autre;
        EXPECT_EQ(apresMenu, entree(autre));
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(c.quoi) + (synthese ? ", short layout" : ", detailed layout"));
            ASSERT_TRUE(stable());
            c.fait();
            avant = valorisations();
            const std::vector<std::string> vu = entree(suivi);
            EXPECT_EQ(valorisations(), avant + 1);
            SuiviOptionsIFC frais;
            EXPECT_EQ(vu, entree(frais));
            if (c.defait)
                c.defait();
        }
    }

    // The financing window given the same valuation shows what it shows
    // valuing afresh.
    AffichageSyntheseIFC = true;
    ASSERT_TRUE(stable());
    const int avant = valorisations();
    std::string code;
    const std::vector<std::string> financement
        = joue("expect window IFC_SOL_IFC\nanswer ESC\n", [&] { EcranCalculIFC(code, &suivi); }).log();
    EXPECT_EQ(valorisations(), avant);
    EXPECT_EQ(financement, joue("expect window IFC_SOL_IFC\nanswer ESC\n", [&] { EcranCalculIFC(code); }).log());
}

// The medal parameters, which the IFC valuation does not read, leave the
// kept valuation: written into the company's row, the next entry values
// nothing and shows what an entry valuing afresh shows.
TEST_F(EcransCalculIFCTest, TheMedalParametersLeaveTheKeptValuation)
{
    personnesAB();
    SuiviOptionsIFC suivi;
    const auto entree = [&](SuiviOptionsIFC& s) {
        return joue("expect window IFC2_IFC\nanswer ESC\n", [&] { AssistantPassifSocialSuivi(s); }).log();
    };
    const auto valorisations = [&] { return suivi.valorisations().valorisations(); };
    for (int i = 0; i < 3; ++i)
        entree(suivi);
    const int avant = valorisations();
    entree(suivi);
    ASSERT_EQ(valorisations(), avant);

    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    ASSERT_FALSE(HEnDehors());
    CopieParametresMedailles();
    TableMedailles[1].Annees = 20;
    TableMedailles[1].Montant = 800;
    TableMedailles[2].Annees = 30;
    TableMedailles[2].Mois = 1.5f;
    TableMedailles[3].ExoCharges = TableMedailles[4].ExoCharges = "O";
    TableMedailles[1].AncienneteEntreprise = "O";
    ASSERT_TRUE(EnregistreParametresMedailles());
    const std::vector<std::string> vu = entree(suivi);
    EXPECT_EQ(valorisations(), avant);
    SuiviOptionsIFC frais;
    EXPECT_EQ(vu, entree(frais));
}

// Whatever field of the company's row (the buffer the run reads) or of the
// working general block changes, the next valuation gives what a fresh one
// gives: the kept valuation is given again only when it still holds.
TEST_F(EcransCalculIFCTest, AnyFieldOfTheCompanyOrTheRatesChangedGivesWhatAFreshValuationGives)
{
    personnesAB();
    ajoutePersonne({.code = "D", .nom = "DURAND", .categorie = "2", .qualification = "3", .naissance = "19680101", .entree = "20000101", .miseRetraite = 65, .salaire = 52000});
    ajoutePersonne({.code = "E", .nom = "ESNAULT", .categorie = "3", .naissance = "19690101", .entree = "20120101", .prevu = 0, .salaire = 28000});
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setReal(societe::TauxTurnover, 0.02, 2 * societe::kBandesTurnover + 6);
    SOCIETE.setReal(societe::TauxTurnover, 0.03, 5);
    SOCIETE.setInteger(societe::NBCAD, 1, 1);
    SOCIETE.setInteger(societe::NBART36, 1, 1);
    SOCIETE.setInteger(societe::NBNCAD, 3, 1);
    HModifie("SOCIETE");
    for (int entree = 1; entree <= 26; ++entree) {
        PARAM.setReal(entree, 0.01 * entree, TripletTaux::Patronal);
        PARAM.setReal(entree, 0.005 * entree, TripletTaux::Salarial);
    }
    const auto entrees = [] {
        std::vector<std::string> v;
        for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
            const EntreeIFC& e = TableauxIFC[i];
            v.push_back(e.Code + "|" + e.AnneeDepart + "|" + std::to_string(e.NbMois) + "|" + std::to_string(e.Indemnite)
                        + "|" + std::to_string(e.Charges) + "|" + std::to_string(e.Passif) + "|"
                        + std::to_string(e.ValeurActuelle) + "|" + e.MarqueMinimum + "|" + e.MarqueLicenciement);
        }
        return v;
    };
    SuiviValorisationIFC suivi;
    const auto stable = [&] {
        for (int i = 0; i < 3; ++i) {
            const int avant = suivi.valorisations();
            suivi.calcule();
            if (suivi.valorisations() == avant)
                return true;
        }
        return false;
    };
    // Every field of the two buffers changed in turn; how many changes gave
    // another valuation, and how many left the kept one.
    const auto balaie = [&](int& changees, int& gardees) {
        ASSERT_TRUE(stable());
        const std::vector<std::string> base = entrees();
        for (RecordBuffer* tampon : {&SOCIETE, &PARAM}) {
            for (const FieldLayout& f : tampon->layout().fields) {
                if (f.kind == FieldKind::KeyArea)
                    continue;
                const int elements = f.kind == FieldKind::Text ? (f.textSlot ? f.size / f.textSlot : 1)
                    : f.kind == FieldKind::Integer             ? f.size / 2
                    : f.real8                                  ? 1
                                                               : f.size / 4;
                for (int e = 1; e <= elements; ++e) {
                    SCOPED_TRACE(std::string(tampon->tableName()) + " " + f.name + " " + std::to_string(f.number)
                                 + "/" + std::to_string(e));
                    const std::vector<uint8_t> avant = tampon->save();
                    if (f.kind == FieldKind::Text)
                        tampon->setText(f.number, tampon->text(f.number, e) == "1" ? "2" : "1", e);
                    else if (f.kind == FieldKind::Integer)
                        tampon->setInteger(f.number, static_cast<int16_t>(tampon->integer(f.number, e) + 7), e);
                    else
                        tampon->setReal(f.number, tampon->real(f.number, e) * 2 + 0.01, e);
                    const int valorisations = suivi.valorisations();
                    suivi.calcule();
                    gardees += suivi.valorisations() == valorisations;
                    const std::vector<std::string> donnees = entrees();
                    CalculeIFCSalaries();
                    const std::vector<std::string> fraiches = entrees();
                    EXPECT_EQ(donnees, fraiches);
                    changees += fraiches != base;
                    tampon->restore(avant);
                    ASSERT_TRUE(stable());
                }
            }
        }
    };
    int changees = 0, gardees = 0;
    balaie(changees, gardees);
    // The sweep reaches inputs that change the valuation, and others kept.
    EXPECT_GT(changees, 20);
    EXPECT_GT(gardees, 100);

    // A read-only company whose person has no agreement: the run gives it
    // the company's at every valuation, writing nothing.
    ajoutePersonne({.code = "F", .nom = "FABRE", .categorie = "3", .qualification = "4", .naissance = "19650101", .entree = "20010101", .convention = "", .miseRetraite = 62, .salaire = 41000});
    LectureSeule = true;
    int changeesLecture = 0, gardeesLecture = 0;
    balaie(changeesLecture, gardeesLecture);
    LectureSeule = false;
    EXPECT_GT(changeesLecture, 20);
    EXPECT_GT(gardeesLecture, 100);
}

// A valuation that completed rows is given again only when it warned of
// nothing: run again, it would give the same entries, but not the warnings
// of its completions. Either way the next valuation gives what a fresh one
// gives.
TEST_F(EcransCalculIFCTest, AValuationThatCompletedRowsIsGivenAgainOnlyWithoutWarnings)
{
    const auto entrees = [] {
        std::vector<std::string> v;
        for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
            const EntreeIFC& e = TableauxIFC[i];
            v.push_back(e.Code + "|" + e.Nom + "|" + e.Categorie + "|" + std::to_string(e.Age) + "|"
                        + std::to_string(e.AgeDepart) + "|" + e.AnneeDepart + "|" + std::to_string(e.NbMois) + "|"
                        + std::to_string(e.Indemnite) + "|" + std::to_string(e.Passif) + "|"
                        + std::to_string(e.ValeurActuelle) + "|" + std::to_string(e.SalaireTerme) + "|"
                        + std::to_string(e.Charges) + "|" + e.MarqueMinimum + "|" + e.MarqueLicenciement + "|"
                        + std::to_string(e.AncienneteDepart) + "|" + std::to_string(e.AncienneteActuelle) + "|"
                        + std::to_string(e.Rang) + "|" + e.NomPrenom + "|" + (e.Manuel ? "O" : "N"));
        }
        return v;
    };
    struct Vu {
        std::vector<std::string> entrees, log;
        std::optional<bool> nonTraitee;
    };
    const auto valorise = [&](const std::function<ResultatValorisationIFC()>& f) {
        Vu vu;
        const ScriptedRuntime& r = joue("", [&] { vu.nonTraitee = f().conventionNonTraitee; });
        vu.entrees = entrees();
        vu.log = r.log();
        return vu;
    };
    struct Cas {
        const char* quoi;
        std::function<void()> personne;
        bool donneeDeNouveau; // the second valuation gives the first's again
    };
    const std::vector<Cas> cas = {
        {"the agreement and qualification completed", [] {
             ajoutePersonne({.code = "Q", .nom = "QUENTIN", .qualification = "0", .convention = "", .volontaire = 63});
         },
         true},
        {"the departure ages completed, with a warning", [] {
             // Entered by hand: the company's options do not set its ages.
             ajoutePersonne({.code = "E", .nom = "ESNAULT", .naissance = "19690101", .prevu = 0});
             relitPersonne("E");
             CLISOC.setText(clisoc::IFCMANUEL, "O");
             HModifie("CLISOC");
         },
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        c.personne();
        SuiviValorisationIFC suivi;
        const Vu premiere = valorise([&] { return suivi.calcule(); });
        const Vu seconde = valorise([&] { return suivi.calcule(); });
        EXPECT_EQ(suivi.valorisations(), c.donneeDeNouveau ? 1 : 2);
        const Vu fraiche = valorise([] { return CalculeIFCSalaries(); });
        EXPECT_EQ(seconde.entrees, fraiche.entrees);
        EXPECT_EQ(seconde.log, fraiche.log);
        EXPECT_EQ(seconde.nonTraitee, fraiche.nonTraitee);
        EXPECT_EQ(premiere.entrees, fraiche.entrees);
        EXPECT_EQ(premiere.log != fraiche.log, !c.donneeDeNouveau) << "only the completions' warnings differ";
    }
}

// A departure age chosen in the detail window is the person's own from then
// on: the options applied again leave it. Leaving on the cell shown keeps the
// person under the options.
TEST_F(EcransCalculIFCTest, AnAgeChosenInTheDetailSurvivesTheOptions)
{
    CodePersonneCourante = "C";
    joue("expect window IFC3_IFC\nexpect field X01=2\nexpect field Y01=3\nset X01=1\nset Y01=6\nanswer TF0\n",
         EcranDetailIFC);
    const Stocke choisi = relu("C");
    EXPECT_EQ(choisi.volontaire, 65);
    EXPECT_EQ(choisi.miseRetraite, 0);
    EXPECT_EQ(choisi.manuel, "O");
    Recalcule_Options_generales();
    EXPECT_EQ(relu("C").volontaire, 65);

    ajoutePersonne({.code = "D", .nom = "DUVAL", .categorie = "3", .naissance = "19660101", .entree = "20100101", .miseRetraite = 62, .cotisee = 10});
    CodePersonneCourante = "D";
    joue("expect window IFC3_IFC\nexpect field X01=2\nanswer TF0\n", EcranDetailIFC);
    const Stocke d = relu("D");
    EXPECT_EQ(d.manuel, "N");
    EXPECT_EQ(d.miseRetraite, 0); // the options ("3") applied on leaving
    EXPECT_GT(d.volontaire, 62);
}

// Menu items 12 and 13 value the company once on entry: its warnings show
// once. The results window's entries are in the order a valuation for that
// window gives, equal departure years in the valuation's order.
TEST_F(EcransCalculIFCTest, TheResultsAndFinancingWindowsValueOnceOnEntry)
{
    personnesAB();
    ajoutePersonne({.code = "P1", .nom = "ZOLA", .categorie = "3", .naissance = "19700101", .entree = "20050101", .volontaire = 64});
    ajoutePersonne({.code = "P2", .nom = "ABEL", .categorie = "3", .naissance = "19700101", .entree = "20050101", .volontaire = 64});
    // Entered by hand, leaving at 77: a warning at each valuation.
    ajoutePersonne({.code = "M", .nom = "MANUEL", .categorie = "3", .naissance = "19660101", .entree = "20100101", .miseRetraite = 77});
    relitPersonne("M");
    CLISOC.setText(clisoc::IFCMANUEL, "O");
    HModifie("CLISOC");
    const auto avertissements = [](const ScriptedRuntime& r) {
        return std::count_if(r.log().begin(), r.log().end(),
                             [](const std::string& l) { return l.rfind("INFO,Calcul des IFC", 0) == 0; });
    };

    AffichageSyntheseIFC = true;
    std::string reponse;
    const ScriptedRuntime& resultats = joue("expect window IFC1_IFC\nanswer ESC\n", [&] { EcranResultatsIFC(reponse); });
    EXPECT_EQ(avertissements(resultats), 1);
    EXPECT_TRUE(AffichageSyntheseIFC);
    std::vector<std::string> montres;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        montres.push_back(TableauxIFC[i].Code);
    CalculeIFCSalaries();
    std::vector<std::string> valorises;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        valorises.push_back(TableauxIFC[i].Code);
    EXPECT_EQ(montres, valorises);
    const auto p1 = std::find(montres.begin(), montres.end(), "P1");
    ASSERT_NE(p1, montres.end());
    EXPECT_EQ(p1 + 1, std::find(montres.begin(), montres.end(), "P2"));

    const ScriptedRuntime& financement = joue("expect window IFC_SOL_IFC\nanswer ESC\n", [&] { EcranCalculIFC(reponse); });
    EXPECT_EQ(avertissements(financement), 1);
}

} // namespace

#include "IFCTestSupport.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/DonneesSocieteIFC.h"
#include "ifc/EcritGraphesIFC.h"
#include "ifc/ValorisationsImpression.h"
#include "ifc/FinancementIFC.h"
#include "ifc/RapportsPassifIFC.h"
#include "ifc/ValorisationIFC.h"
#include "print/Grapheur.h"
#include "services/BoiteMessage.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/Interfa.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

class RapportsPassifIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        InitVariables();
        QualitesRetenues = {"", "O", "O", "O"};
        MedaillesSalaries.clear();
        NbSalariesMedailles = 0;
        INTERFA.clear();
    }
    void TearDown() override
    {
        MedaillesSalaries.clear();
        NbSalariesMedailles = 0;
        AffichageSyntheseIFC = false;
        QualitesRetenues = {"", "O", "O", "O"};
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        LibereVariables();
        IFCTest::TearDown();
    }

    static std::string valeur(const std::string& prefixe, const std::string& nom)
    {
        TrieVariables();
        return LitVariableCode(prefixe, nom);
    }

    // Valued entry i as the valuation leaves it.
    static EntreeIFC& entree(int32_t i, const std::string& code, const std::string& categorie)
    {
        NbSalariesIFC = std::max(NbSalariesIFC, i);
        EntreeIFC& e = TableauxIFC[i];
        e = EntreeIFC{};
        e.Code = code;
        e.Categorie = categorie;
        e.Age = 50;
        e.AgeDepart = 62;
        e.AnneeDepart = "2037";
        e.Sexe = "1";
        return e;
    }

    // Window switches "PASSIFQUALITE,n" answer these values.
    void fenetre(const std::map<std::string, std::string>& champs)
    {
        gateway.runtime().responder = [champs](const std::string& commande) {
            RuntimeAnswer r;
            const std::string debut = "ECRAN,RECUPERE,";
            if (commande.rfind(debut, 0) == 0) {
                const auto c = champs.find(commande.substr(debut.size()));
                if (c != champs.end())
                    r.texte = c->second;
            }
            return r;
        };
    }
};

// ------------------------------------------------------------------ indemnities

TEST_F(RapportsPassifIFCTest, IndemnitiesCoverageSentenceAndCounts)
{
    ajouteSociete();
    ajoutePersonne({.code = "C1", .nom = "CADRE", .categorie = "1"});
    ajoutePersonne({.code = "A1", .nom = "ARTICLE", .categorie = "2"});
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "3"});
    entree(1, "C1", "1");
    entree(2, "A1", "2");
    entree(3, "N1", "3");
    entree(4, "X1", "5"); // never included
    struct Cas {
        const char* argument;
        const char* phrase;
        const char* comptes;
    };
    const Cas cas[] = {
        {"P,O,O,O", "Indemnités calculées pour tout le personnel.", "111"},
        {"P,O,N,O", "Indemnités calculées pour les cadres et les non cadres.", "101"},
        {"P,N,O,N", "Indemnités calculées pour les articles 36.", "010"},
        {"P,N,N,N", "Indemnités calculées pour.", "000"},
        {"P,o,O,N", "Indemnités calculées pour les articles 36.", "010"},
        {"P,O,O,N,extra,ignored", "Indemnités calculées pour les cadres et les articles 36.", "110"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.argument);
        InitVariables();
        PrepareIFCIndemnites(TableauxIFC.entrees(NbSalariesIFC), NonEvaluesIFC::lus(), c.argument);
        EXPECT_EQ(valeur("P", "NOMSOCIETE"), "SOCIETE TEST");
        EXPECT_EQ(valeur("P", "IFCINDLG3"), c.phrase);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(valeur("P", "IFCINDQUALITE" + std::to_string(k)), std::string(1, c.comptes[k - 1]));
    }
    // Flags kept, one character each.
    EXPECT_EQ(QualitesRetenues[1], "O");
    EXPECT_EQ(QualitesRetenues[3], "N");
}

TEST_F(RapportsPassifIFCTest, IndemnitiesWithoutValuedEmployee)
{
    ajouteSociete();
    PrepareIFCIndemnites(TableauxIFC.entrees(NbSalariesIFC), NonEvaluesIFC::lus(), "VIDE,O,O,O");
    EXPECT_EQ(valeur("VIDE", "NOMSOCIETE"), "SOCIETE TEST");
    EXPECT_EQ(valeur("VIDE", "IFCINDLG3"), "Indemnités calculées pour tout le personnel.");
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(valeur("VIDE", "IFCINDQUALITE" + std::to_string(k)), "0");
    EXPECT_EQ(valeur("VIDE", "IFCINDLCOL11" + rowNumber(1)), "");
}

// An empty flag is read from the print window; a given one is not.
TEST_F(RapportsPassifIFCTest, IndemnitiesEmptyFlagReadsThePrintWindow)
{
    ajouteSociete();
    ajoutePersonne({.code = "N1", .nom = "NONCADRE", .categorie = "3"});
    entree(1, "N1", "3");
    fenetre({{"PASSIFQUALITE,1", "O"}, {"PASSIFQUALITE,2", "N"}, {"PASSIFQUALITE,3", "O"}});
    PrepareIFCIndemnites(TableauxIFC.entrees(NbSalariesIFC), NonEvaluesIFC::lus(), "PREFIXE_PLUS_LONG_QUE_14,N,O,");
    const std::string p = "PREFIXE_PLUS_L";
    EXPECT_EQ(valeur(p, "IFCINDLG3"), "Indemnités calculées pour les articles 36 et les non cadres.");
    EXPECT_EQ(valeur(p, "IFCINDQUALITE3"), "1");
    EXPECT_EQ(valeur(p, "IFCINDLCOL13" + rowNumber(1)), "NONCADRE Jean");
    EXPECT_EQ(QualitesRetenues[1], "N");
    EXPECT_EQ(QualitesRetenues[3], "O");
    const auto& log = gateway.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "ECRAN,RECUPERE,PASSIFQUALITE,3"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ECRAN,RECUPERE,PASSIFQUALITE,1"), 0);
}

TEST_F(RapportsPassifIFCTest, IndemnitiesRowTexts)
{
    ajouteSociete();
    ajoutePersonne({.code = "N1", .nom = "BERNARD  ", .prenom = "Luc", .categorie = "3"});
    ajoutePersonne({.code = "N2", .nom = "ARNAUD", .prenom = "Lea", .categorie = "3"});
    EntreeIFC& a = entree(1, "N1", "3");
    a.NbMois = 3.5f;
    a.MarqueMinimum = "*";
    a.Indemnite = 1123;
    a.Charges = 1000;
    a.HorsCharges = 124; // rounded from the exact amounts: a unit above 1123 - 1000
    a.SalaireTerme = 0;
    a.ValeurActuelle = 123;
    a.Passif = 1234567;
    a.MarqueLicenciement = "O";
    EntreeIFC& b = entree(2, "N2", "3");
    b.NbMois = 3.5f;
    b.MarqueMinimum = " ";
    b.Passif = 777;
    entree(3, "ABSENT", "3"); // no indemnity, no person record
    PrepareIFCIndemnites(TableauxIFC.entrees(NbSalariesIFC), NonEvaluesIFC::lus(), "P,O,O,O");
    const auto col = [](int c, int r) { return "IFCINDLCOL" + std::to_string(c) + "3" + rowNumber(r); };
    // Names in ascending order; the missing person is a blank and first.
    EXPECT_EQ(valeur("P", col(1, 1)), " ");
    EXPECT_EQ(valeur("P", col(1, 2)), "ARNAUD Lea");
    EXPECT_EQ(valeur("P", col(1, 3)), "BERNARD Luc");
    EXPECT_EQ(valeur("P", col(2, 1)), "");
    EXPECT_EQ(valeur("P", col(2, 2)), "3,5");
    EXPECT_EQ(valeur("P", col(2, 3)), "* 3,5");
    EXPECT_EQ(valeur("P", col(3, 3)), "         ");
    EXPECT_EQ(valeur("P", col(4, 3)), "      124");
    EXPECT_EQ(valeur("P", col(5, 3)), "     1000");
    EXPECT_EQ(valeur("P", col(9, 3)), "      123");
    EXPECT_EQ(valeur("P", col(11, 3)), "  1234567");
    EXPECT_EQ(valeur("P", "IFCINDLCOUL3" + rowNumber(3)), "O");
    // The second non-cadre's corrected indemnity.
    EXPECT_EQ(valeur("P", "IFCINDLCOL113002"), "      777");
    // Factor texts of the employee's own computation.
    std::string survie, turnover, actualisation, prorata;
    TexteSurvie(1, survie);
    TexteTurnover(1, turnover);
    TexteActualisation(1, actualisation);
    TexteProrata(1, prorata);
    EXPECT_EQ(valeur("P", col(6, 3)), survie);
    EXPECT_EQ(valeur("P", col(7, 3)), turnover);
    EXPECT_EQ(valeur("P", col(8, 3)), actualisation);
    EXPECT_EQ(valeur("P", col(10, 3)), prorata);
    EXPECT_FALSE(actualisation.empty());
}

TEST_F(RapportsPassifIFCTest, IndemnitiesEqualNamesTheLaterEntryFirst)
{
    ajouteSociete();
    ajoutePersonne({.code = "1", .nom = "MARTIN", .prenom = "Paul", .categorie = "1"});
    ajoutePersonne({.code = "2", .nom = "MARTIN", .prenom = "Paul", .categorie = "1"});
    ajoutePersonne({.code = "3", .nom = "AUBERT", .prenom = "Eve", .categorie = "1"});
    entree(1, "1", "1").Passif = 100;
    entree(2, "2", "1").Passif = 200;
    entree(3, "3", "1").Passif = 300;
    PrepareIFCIndemnites(TableauxIFC.entrees(NbSalariesIFC), NonEvaluesIFC::lus(), "P,O,O,O");
    EXPECT_EQ(valeur("P", "IFCINDLCOL111" + rowNumber(1)), "      300");
    EXPECT_EQ(valeur("P", "IFCINDLCOL111" + rowNumber(2)), "      200");
    EXPECT_EQ(valeur("P", "IFCINDLCOL111" + rowNumber(3)), "      100");
}

// ------------------------------------------------------------ recapitulation

class RecapitulatifTest : public RapportsPassifIFCTest {
protected:
    static R_SALMed& medaille(int32_t m, const std::string& code, const std::string& categorie,
                              std::array<float, 4> passifs)
    {
        NbSalariesMedailles = std::max(NbSalariesMedailles, m);
        R_SALMed& r = MedaillesSalaries[m];
        r = R_SALMed{};
        r.Code = code;
        r.Categorie = categorie;
        for (int j = 1; j <= 4; ++j)
            r.PassifMedaille[static_cast<size_t>(j)] = passifs[static_cast<size_t>(j - 1)];
        return r;
    }
    static std::string col(int c, int r)
    {
        return "EMEDRECAPIFCCOL" + std::to_string(c) + rowNumber(r, 4);
    }
};

TEST_F(RecapitulatifTest, LinesOfIFCAndMedalsWithTotals)
{
    ajouteSociete();
    ajoutePersonne({.code = "I", .nom = "DURAND", .prenom = "Ifc", .categorie = "1"});
    ajoutePersonne({.code = "M", .nom = "BLANC", .prenom = "Med", .categorie = "3"});
    ajoutePersonne({.code = "B", .nom = "CARON", .prenom = "Both", .categorie = "3"});
    ajoutePersonne({.code = "X", .nom = "ZOLA", .prenom = "Out", .categorie = "2"});
    entree(1, "I", "1").Passif = 16777216;
    entree(2, "B", "3").Passif = 1001;
    entree(3, "X", "2").Passif = 5;
    medaille(1, "M", "3", {100, 0, 300, 400});
    medaille(2, "B", "3", {1, 2, 3, 4});
    ImpRecapIFCMedailles("K,O,N,O,SEUL");

    PremiereImpression();
    EXPECT_EQ(ImpressionSuivante(), "IWIMPIFCMED,K");
    EXPECT_EQ(ImpressionSuivante(), "");
    EXPECT_EQ(valeur("K", "EMEDRECAPIFCQUALITE1"), "O");
    EXPECT_EQ(valeur("K", "EMEDRECAPIFCQUALITE2"), "N");
    EXPECT_EQ(valeur("K", "EMEDRECAPIFCDATESIMULE"), "20250101");
    // Category 2 is left out but keeps its place and its count.
    EXPECT_EQ(valeur("K", "EMEDRECAPIFCI_Passif"), "4");
    struct Ligne {
        int r;
        const char* nom;
        std::array<const char*, 6> cellules; // columns 2 to 7, "-" = not written
    };
    const Ligne lignes[] = {
        {1, "BLANC Med", {"-", "100", " ", "300", "400", "800"}},
        {2, "CARON Both", {"1001", "1", "2", "3", "4", "1011"}},
        {3, "DURAND Ifc", {"16777216", "-", "-", "-", "-", "16777216"}},
        {4, "", {"-", "-", "-", "-", "-", "-"}},
    };
    for (const Ligne& l : lignes) {
        SCOPED_TRACE(l.r);
        EXPECT_EQ(valeur("K", col(1, l.r)), l.nom);
        for (int c = 2; c <= 7; ++c) {
            const std::string attendu = l.cellules[static_cast<size_t>(c - 2)];
            EXPECT_EQ(valeur("K", col(c, l.r)), attendu == "-" ? "" : attendu) << c;
        }
    }
    // Exact sums: a single-precision total would lose the units past 2^24.
    const char* totaux[] = {"16778217", "101", "2", "303", "404", "16779027"};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(valeur("K", "EMEDRECAPIFCTOTAL" + rowNumber(k, 4)), totaux[k - 1]) << k;
}

// Each liability is rounded once, as its cell prints it, and the line's
// total and the column totals add the cells: 0.6 four times prints four 1s
// and a total 4 more than the IFC, not the 2.4 of the exact amounts.
TEST_F(RecapitulatifTest, EachAmountIsRoundedOnceThenAdded)
{
    ajouteSociete();
    ajoutePersonne({.code = "A", .nom = "ADAM", .prenom = "Luc", .categorie = "1"});
    ajoutePersonne({.code = "B", .nom = "BRUN", .prenom = "Eva", .categorie = "3"});
    entree(1, "A", "1").Passif = 1001;
    entree(2, "B", "3").Passif = 10;
    medaille(1, "A", "1", {0.6f, 0.6f, 0.6f, 0.6f});
    medaille(2, "B", "3", {2.5f, 3.5f, 0.4f, 0});
    ImpRecapIFCMedailles("K,O,O,O");
    const std::array<std::array<const char*, 6>, 2> lignes = {{
        {"1001", "1", "1", "1", "1", "1005"},
        {"10", "2", "4", " ", " ", "16"},
    }};
    for (int r = 1; r <= 2; ++r)
        for (int c = 2; c <= 7; ++c)
            EXPECT_EQ(valeur("K", col(c, r)), lignes[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 2)])
                << r << " " << c;
    const char* totaux[] = {"1011", "3", "5", "1", "1", "1021"};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(valeur("K", "EMEDRECAPIFCTOTAL" + rowNumber(k, 4)), totaux[k - 1]) << k;
}

TEST_F(RecapitulatifTest, NoEmployeeGivesFlagsDateAndZeroTotals)
{
    ajouteSociete();
    ImpRecapIFCMedailles("Z,O,O,O");
    PremiereImpression();
    EXPECT_EQ(ImpressionSuivante(), "");
    EXPECT_EQ(valeur("Z", "EMEDRECAPIFCQUALITE3"), "O");
    EXPECT_EQ(valeur("Z", "EMEDRECAPIFCDATESIMULE"), "20250101");
    EXPECT_EQ(valeur("Z", "EMEDRECAPIFCI_Passif"), "0");
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(valeur("Z", "EMEDRECAPIFCTOTAL" + rowNumber(k, 4)), "0");
}

// The names read in one walk of the company are those a keyed read of each
// person gives: a person of the next company with the same code is not
// taken, a person without a row has no name, and CLISOC is left whole on
// the last person asked for.
TEST_F(RecapitulatifTest, NamesOfOneWalkAreThoseOfAKeyedReadOfEach)
{
    ajouteSociete();
    ajoutePersonne({.code = "B", .nom = " brun ", .prenom = "Éva", .categorie = "1"});
    ajoutePersonne({.code = "A", .nom = "ADAM", .prenom = "Luc", .categorie = "3"});
    ajoutePersonne({.code = "C", .nom = "carré", .prenom = " Max", .categorie = "2"});
    for (const char* code : {"A", "Z"}) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, "01000002");
        CLISOC.setText(clisoc::NOM, "AUTRE");
        CLISOC.setText(clisoc::CATEGORIE, "3");
        ajoute("CLISOC");
    }
    entree(1, "C", "2").Passif = 1;
    entree(2, "Z", "3").Passif = 2;
    entree(3, "A", "3").Passif = 3;
    medaille(1, "B", "1", {1, 0, 0, 0});
    const auto liste = ListePassifSocial();
    ASSERT_EQ(liste.size(), 4u);
    EXPECT_EQ(CLISOC.keyText(1), "B        " + std::string(kSociete));
    EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), "1");
    EXPECT_EQ(CLISOC.text(clisoc::Dirigeant), "2");
    for (const R_PassifSocial& l : liste) {
        SCOPED_TRACE(l.Code);
        const std::string seul = relitPersonne(l.Code) ? MajusculeSansAccent(NettoieChaine(CLISOC.text(clisoc::NOM), 3))
                + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3)
                                                       : "";
        EXPECT_EQ(l.Nom, seul);
        EXPECT_EQ(l.Nom.empty(), l.Code == "Z");
    }
}

// Names equal once folded keep the order in which they were appended: IFC
// entries in array order, then medal-only persons.
TEST_F(RecapitulatifTest, EqualFoldedNamesKeepTheirOrder)
{
    ajouteSociete();
    ajoutePersonne({.code = "E1", .nom = "émile", .prenom = "Jean", .categorie = "3"});
    ajoutePersonne({.code = "E2", .nom = " EMILE ", .prenom = "Jean", .categorie = "3"});
    ajoutePersonne({.code = "E3", .nom = "EMILE", .prenom = "Jean", .categorie = "3"});
    ajoutePersonne({.code = "A", .nom = "ADAM", .prenom = "Jean", .categorie = "3"});
    entree(1, "E2", "3").Passif = 2;
    entree(2, "E1", "3").Passif = 1;
    entree(3, "A", "3").Passif = 9;
    medaille(1, "E3", "3", {3, 0, 0, 0});
    const auto liste = ListePassifSocial();
    ASSERT_EQ(liste.size(), 4u);
    EXPECT_EQ(liste[0].Code, "A");
    EXPECT_EQ(liste[1].Code, "E2");
    EXPECT_EQ(liste[2].Code, "E1");
    EXPECT_EQ(liste[3].Code, "E3");
    EXPECT_EQ(liste[2].Nom, "EMILE Jean");
    EXPECT_EQ(liste[3].IndiceIFC, 0);
    EXPECT_EQ(liste[3].IndiceMedaille, 1);
    ImpRecapIFCMedailles("R,O,O,O");
    EXPECT_EQ(valeur("R", col(2, 2)), "2");
    EXPECT_EQ(valeur("R", col(2, 3)), "1");
    EXPECT_EQ(valeur("R", col(7, 4)), "3");
}

// ------------------------------------------------- commitment and financing

// Working date 20250101, every contribution rate 0, the legal rows giving two
// months on a voluntary departure; three persons leaving at 64: ADAM and BRUN
// (non cadres) in 2032, CARRE (cadre) in 2034.
class PassifTest : public RapportsPassifIFCTest {
protected:
    void SetUp() override
    {
        RapportsPassifIFCTest::SetUp();
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        ajouteBaseValorisation();
        ajouteSociete("01234");
        SOCIETE.setInteger(societe::TOTEFF, 5, 1);
        SOCIETE.setText(societe::TAXESAL, "0");
        SOCIETE.setReal(societe::ACTU, 0.02);
        SOCIETE.setReal(societe::TauxTurnover, 0.02, 2 * 7 + 5);
        HModifie("SOCIETE");
        CCN.clear();
        CCN.setText(ccn::CCN, "01234");
        CCN.setText(ccn::LIBLONG, "CONVENTION DU TEST  ");
        ajoute("CCN");
        CCN.clear();
        CCN.setText(ccn::LIBLONG, "CONVENTION CHARGEE EN DERNIER");
        for (const char* qualification : {"1", "4"})
            regleStockee("00000", std::string("00") + qualification, qualification, "2", 0, 2);
        // Their own ages: the company's options leave them.
        ajoutePersonne({.code = "N1", .nom = "ADAM", .prenom = "Luc", .categorie = "3", .naissance = "19680101", .entree = "19950101", .volontaire = 64, .manuel = "O", .salaire = 30000});
        ajoutePersonne({.code = "N2", .nom = "BRUN", .prenom = "Eva", .categorie = "3", .naissance = "19680101", .entree = "19980101", .volontaire = 64, .manuel = "O", .salaire = 60000});
        ajoutePersonne({.code = "C1", .nom = "CARRE", .prenom = "Max", .categorie = "1", .qualification = "1", .naissance = "19700101", .entree = "20000101", .volontaire = 64, .manuel = "O", .salaire = 45000});
        for (int age : {55, 57, 64})
            ajouteMortalite("M", age, static_cast<float>(100000 - age * 100));
    }

    // The exchange rows of the open company as the chart preparation writes them.
    static void lignesEchange(bool financement = true)
    {
        SupprimeLignesInterfa("IFC1");
        SupprimeLignesInterfa("IFC2");
        const std::string& s = CodeSocieteCourante;
        AjouteLigneInterfa("IFC1", s, 1, 0, "N1       ,3,57,1,64,2032,*  2.00,    12346,     8889,     3456,O,");
        AjouteLigneInterfa("IFC1", s, 2, 0, "N2       ,3,57,1,64,2032,  2.00,    10000,         ,         ,,");
        AjouteLigneInterfa("IFC1", s, 3, 0, "C1       ,1,55,1,64,2034,  2.00,     7500,     7000,      500,,");
        if (!financement)
            return;
        AjouteLigneInterfa("IFC2", s, 0, 0, "    15000, 3.00, 4.50, 2.00, 3.50,");
        AjouteLigneInterfa("IFC2", s, 0, 1, "    50000,    60000,    70000,   20000,    65000,");
        AjouteLigneInterfa("IFC2", s, 1, 0, "2025,         ,       0,       0,       0,       0,    50000,");
        AjouteLigneInterfa("IFC2", s, 2, 0, "2026,     1234,    4000,    4100,    3000,    3050,    51000,");
    }

    // Commitment and corrected commitment by departure year, of a valuation
    // of the retained categories.
    static std::map<int, std::pair<double, double>> sommesParAnnee()
    {
        std::map<int, std::pair<double, double>> sommes;
        AlloueTableauxIFC();
        CalculeIFCSalaries();
        for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
            const EntreeIFC& e = TableauxIFC[i];
            if (QualitesRetenues[static_cast<size_t>(e.Categorie[0] - '0')] != "O")
                continue;
            auto& s = sommes[std::stoi(e.AnneeDepart)];
            s.first += e.Indemnite;
            s.second += static_cast<double>(ProbaTurnover(i)) * e.Indemnite * ProbaSurvie(i);
        }
        LibereTableauxIFC();
        return sommes;
    }

    static std::string whole(double v) { return ReelEnChaine(1, 0, v); }
};

TEST_F(PassifTest, CommitmentTableOfTheRetainedCategories)
{
    lignesEchange();
    PrepareIFCPassif("P,O,,O");
    EXPECT_EQ(valeur("P", "NOMSOCIETE"), "SOCIETE TEST");
    // The agreement has no rules of its own: the legal minimum is what applies.
    EXPECT_EQ(valeur("P", "IFCLIGNE1"),
              "L'application du minimum légal (les règles de la convention collective CONVENTION DU TEST n'étant "
              "pas saisies) permet l'évaluation des indemnités de fin de carrière du personnel de la société "
              "SOCIETE TEST, comme suit :");
    // An empty flag excludes: category 2 has no row.
    EXPECT_EQ(valeur("P", "NOMBRE1"), "2");
    EXPECT_EQ(valeur("P", "NOMBRE2"), "1");
    EXPECT_EQ(valeur("P", "NOMBRE3"), "3");
    const auto col = [](int c, const std::string& cat, int r) { return "COL" + std::to_string(c) + cat + rowNumber(r); };
    const std::array<const char*, 8> n1 = {"ADAM Luc", "64", "2032", "* 2", "8 890", "3 456", "8 889", "O"};
    const std::array<const char*, 8> n2 = {"BRUN Eva", "64", "2032", "2", "10 000", "", "", ""};
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(valeur("P", col(c, "3", 1)), n1[static_cast<size_t>(c - 1)]) << c;
        EXPECT_EQ(valeur("P", col(c, "3", 2)), n2[static_cast<size_t>(c - 1)]) << c;
    }
    EXPECT_EQ(valeur("P", col(1, "1", 1)), "CARRE Max");
    EXPECT_EQ(valeur("P", col(5, "1", 1)), "7 000");
    EXPECT_EQ(valeur("P", "IFCLIGNE3").substr(0, 9), "Le graphe");
    // The flags of the argument are the retained categories.
    EXPECT_EQ(QualitesRetenues[2], "N");
}

// The chapter's first sentence names the rules that valued the persons
// listed: each person's agreement (the company's for a person without one)
// once rows of its own grant months to his qualification, else the legal
// minimum; persons under both are counted, and the qualifications an
// agreement's rules leave out are named.
TEST_F(PassifTest, TheFirstSentenceNamesTheRuleApplied)
{
    const std::string suite = " permet l'évaluation des indemnités de fin de carrière du personnel de la société "
                              "SOCIETE TEST, comme suit :";
    const std::string minimum = "L'application du minimum légal";
    const std::string nonSaisie = " (les règles de la convention collective CONVENTION DU TEST n'étant pas saisies)";
    // N1's line is marked "*": the legal minimum valued him, beside rules
    // entered for him.
    const std::string saisieSaufC1 = "L'application de la convention collective CONVENTION SAISIE à 1 salarié et du "
                                     "minimum légal aux 2 autres (plus favorable pour 1, les règles de la convention "
                                     "collective CONVENTION SAISIE pour les cadres supérieurs n'étant pas saisies)";
    lignesEchange();
    CCN.clear();
    CCN.setText(ccn::CCN, "10000");
    CCN.setText(ccn::LIBLONG, "CONVENTION SAISIE");
    ajoute("CCN");
    HFerme("IFC");
    HSubstNom("IFC", "IFC_U");
    regleStockee("10000", "001", "4", "2", 0, 3);
    HFerme("IFC");
    HSubstNom("IFC", "IFC");
    // A row without months is no rule of the agreement.
    regleStockee("01234", "001", "1", "2", 0, 0);

    const struct {
        const char* societe;
        std::array<const char*, 3> personnes; // N1, N2, C1
        std::string sujet;
    } cas[] = {
        {"     ", {"", "", ""}, minimum},
        {"01234", {"", "", ""}, minimum + nonSaisie},
        // The persons' agreement, whatever the company's.
        {"     ", {"01234", "01234", "01234"}, minimum + nonSaisie},
        // C1 is of qualification 1, which the rules of CONVENTION SAISIE
        // leave out: the legal minimum values him.
        {"01234", {"10000", "10000", "10000"}, saisieSaufC1},
        {"10000", {"", "", ""}, saisieSaufC1},
        {"01234", {"10000", "", ""}, minimum + " (plus favorable pour 1, les règles de la convention collective CONVENTION DU TEST n'étant pas saisies)"},
        {"10000", {"", "", "01234"}, "L'application de la convention collective CONVENTION SAISIE à 1 salarié et du minimum légal aux 2 autres (plus favorable pour 1, les règles de la convention collective CONVENTION DU TEST n'étant pas saisies)"},
    };
    char prefixe = 'A';
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.societe) + " " + c.personnes[0] + " " + c.personnes[1] + " " + c.personnes[2]);
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        ASSERT_FALSE(HEnDehors());
        SOCIETE.setText(societe::CODCCN, c.societe);
        HModifie("SOCIETE");
        for (size_t p = 0; p < 3; ++p) {
            ASSERT_TRUE(relitPersonne(std::array<const char*, 3>{"N1", "N2", "C1"}[p]));
            CLISOC.setText(clisoc::CodeConvention, c.personnes[p]);
            HModifie("CLISOC");
        }
        const std::string argument = std::string(1, prefixe) + ",O,O,O";
        PrepareIFCPassif(argument);
        EXPECT_EQ(valeur(std::string(1, prefixe), "IFCLIGNE1"), c.sujet + suite);
        ++prefixe;
    }

    // Both agreements with rules of their own: C1's agreement for
    // qualification 4 only, then for his qualification too.
    regleStockee("01234", "002", "4", "2", 0, 3);
    PrepareIFCPassif("Y,O,O,O");
    EXPECT_EQ(valeur("Y", "IFCLIGNE1"),
              "L'application de la convention collective CONVENTION SAISIE à 1 salarié et du minimum légal aux 2 "
              "autres (plus favorable pour 1, les règles de la convention collective CONVENTION DU TEST pour les "
              "cadres supérieurs n'étant pas saisies)"
                  + suite);
    regleStockee("01234", "003", "1", "2", 0, 3);
    PrepareIFCPassif("Z,O,O,O");
    EXPECT_EQ(valeur("Z", "IFCLIGNE1"),
              "L'application des conventions collectives CONVENTION SAISIE et CONVENTION DU TEST à 2 salariés et du "
              "minimum légal à l'autre (plus favorable)"
                  + suite);
}

TEST_F(PassifTest, OutflowChartSumsTheYearsOfTheFreshValuation)
{
    lignesEchange(false);
    QualitesRetenues = {"", "O", "O", "O"};
    const auto sommes = sommesParAnnee();
    ASSERT_GT(sommes.at(2032).first, 0);
    PrepareIFCPassif("P,O,O,O");
    EXPECT_EQ(valeur("P", "BORNEMIN"), "2032");
    EXPECT_EQ(valeur("P", "BORNEMAX"), "2034");
    // The two departures of 2032 summed; nobody leaves in 2033.
    EXPECT_EQ(valeur("P", "VALEURS#12032"), "#VALEURS=#1 " + whole(sommes.at(2032).first));
    EXPECT_EQ(valeur("P", "VALEURS#22032"), "#VALEURS=#2 " + whole(sommes.at(2032).second));
    EXPECT_EQ(valeur("P", "VALEURS#12033"), "#VALEURS=#1 0");
    EXPECT_EQ(valeur("P", "VALEURS#22033"), "#VALEURS=#2 0");
    EXPECT_EQ(valeur("P", "VALEURS#12034"), "#VALEURS=#1 " + whole(sommes.at(2034).first));
    EXPECT_EQ(valeur("P", "#ETIQUETTES2033"), "#ETIQUETTES=33");
    EXPECT_EQ(valeur("P", "VALEURS#12031"), "");
    EXPECT_EQ(valeur("P", "VALEURS#12035"), "");
    // No "IFC2" rows: no financing value.
    EXPECT_EQ(valeur("P", "PFIFCLIGNE1"), "");
    EXPECT_EQ(valeur("P", "PFNBANNEE"), "");
    EXPECT_EQ(valeur("P", "PFVALEURS#4" + rowNumber(1, 4)), "");
}

// The chart does not depend on the order of the entries, and the categories
// come from the argument, whatever an earlier window left.
TEST_F(PassifTest, SameChartInNameOrderAndInYearOrder)
{
    lignesEchange(false);
    std::map<std::string, std::string> parOrdre[2];
    for (const bool synthese : {false, true}) {
        InitVariables();
        AffichageSyntheseIFC = synthese;
        QualitesRetenues = {"", "N", "N", "N"};
        PrepareIFCPassif("P,N,O,O");
        for (const char* nom : {"BORNEMIN", "BORNEMAX", "VALEURS#12032", "VALEURS#22032", "VALEURS#12034"})
            parOrdre[synthese ? 1 : 0][nom] = valeur("P", nom);
    }
    EXPECT_EQ(parOrdre[0], parOrdre[1]);
    // The cadre of 2034 is excluded by the argument.
    EXPECT_EQ(parOrdre[0]["BORNEMAX"], "2032");
    EXPECT_EQ(parOrdre[0]["VALEURS#12034"], "");
}

TEST_F(PassifTest, FinancingFromTheRowsAndAFreshComputation)
{
    lignesEchange();
    QualitesRetenues = {"", "O", "O", "O"};
    const auto sommes = sommesParAnnee();
    PrepareIFCPassif("P,O,O,O");
    const std::map<std::string, std::string> attendus = {
        {"PFCOL10", "Montant en compte"}, {"PFCOL11", "15 000 €"}, {"PFCOL20", "Frais sur PU"}, {"PFCOL21", "3,00 %"}, {"PFCOL31", "4,50 %"}, {"PFCOL41", "2,00 %"}, {"PFCOL50", "Rendement annuel net"}, {"PFCOL51", "3,50 %"}, {"PFCOL1001", "2025"}, {"PFCOL2001", ""}, {"PFCOL7001", "50 000"}, {"PFCOL1002", "2026"}, {"PFCOL2002", "1 234"}, {"PFCOL3002", "4 000"}, {"PFCOL4002", "4 100"}, {"PFCOL5002", "3 000"}, {"PFCOL6002", "3 050"}, {"PFCOL7002", "51 000"}, {"PFCOL1003", ""}, {"PFNOMBRE", "2"}, {"PFFIN1", "Coût"}, {"PFFIN2", "60 000"}, {"PFFIN3", "70 000"}, {"PFFIN4", "65 000"}, {"PFFIN5", "50 000"}, {"PFLAPU1", "50 000 €"}, {"PFLAPU3", "20 000 €"}, {"PFNBANNEE", "10"}, {"PF#ETIQUETTES0001", "#ETIQUETTES=25"}, {"PF#ETIQUETTES0010", "#ETIQUETTES=34"}, {"PFVALEURS#40001", "#VALEURS=#4 50000"}, {"PFVALEURS#40010", "#VALEURS=#4 50000"}, {"PFVALEURS#10011", ""}, {"PFIFCLIGNE2", "Le versement d'une prime unique constitue toujours la solution "
                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                    "la moins onéreuse pour l'entreprise."}};
    for (const auto& [nom, attendu] : attendus)
        EXPECT_EQ(valeur("P", nom), attendu) << nom;
    // Payouts cumulated over the years: at the last point, every corrected
    // commitment; the combination starts from its single premium.
    EXPECT_EQ(valeur("P", "PFVALEURS#10010"),
              "#VALEURS=#1 " + whole(std::round(sommes.at(2032).second) + std::round(sommes.at(2034).second)));
    EXPECT_EQ(valeur("P", "PFVALEURS#10001"), "#VALEURS=#1 0");
    EXPECT_EQ(valeur("P", "PFVALEURS#30001").substr(0, 12), "#VALEURS=#3 ");
    EXPECT_GE(std::stod(valeur("P", "PFVALEURS#30001").substr(12)), 20000);
}

// The financing assumptions print their value when it is 0; a fund's balance
// prints as it is, a deficit of a few euros that the premium search leaves
// included (the next year starts from it), 0 where it rounds to 0.
TEST_F(PassifTest, FinancingZerosAndFundsAsTheyAre)
{
    lignesEchange(false);
    const std::string& s = CodeSocieteCourante;
    SupprimeLignesInterfa("IFC2");
    AjouteLigneInterfa("IFC2", s, 0, 0, "        0, 0.00, 0.00, 0.00, 0.00,");
    AjouteLigneInterfa("IFC2", s, 0, 1, "    50000,    60000,    70000,   20000,    65000,");
    AjouteLigneInterfa("IFC2", s, 1, 0, "2025,     1000,     0,      -12,     0,    -99.6,     -100,");
    AjouteLigneInterfa("IFC2", s, 2, 0, "2026,     1000,     0,      0.4,     0,     -250,        5,");
    PrepareIFCPassif("P,O,O,O");
    const std::map<std::string, std::string> attendus = {
        {"PFCOL11", "0 €"}, {"PFCOL21", "0,00 %"}, {"PFCOL51", "0,00 %"}, {"PFCOL2001", "1 000"}, {"PFCOL3001", ""}, // not a balance: unchanged
        {"PFCOL4001", "-12"},
        {"PFCOL6001", "- 100"},
        {"PFCOL7001", "- 100"},
        {"PFCOL4002", "0"},
        {"PFCOL6002", "- 250"},
        {"PFCOL7002", "5"}};
    for (const auto& [nom, attendu] : attendus)
        EXPECT_EQ(valeur("P", nom), attendu) << nom;
}

// Every departure date already past: each person leaves at the working
// date, the whole commitment falls in the working year, unweighted.
TEST_F(PassifTest, EveryDepartureBeforeTheWorkingYearFallsInIt)
{
    lignesEchange();
    DateTravail = "20400101";
    const std::map<int, std::pair<double, double>> sommes = sommesParAnnee();
    ASSERT_EQ(sommes.size(), 1u);
    ASSERT_EQ(sommes.begin()->first, 2040);
    const auto [engagement, corrige] = sommes.at(2040);
    EXPECT_GT(engagement, 0);
    EXPECT_EQ(corrige, engagement);
    PrepareIFCPassif("P,O,O,O");
    EXPECT_EQ(valeur("P", "BORNEMIN"), "2040");
    EXPECT_EQ(valeur("P", "BORNEMAX"), "2040");
    EXPECT_EQ(valeur("P", "VALEURS#12040"), "#VALEURS=#1 " + whole(engagement));
    EXPECT_EQ(valeur("P", "PFNBANNEE"), "1");
    EXPECT_EQ(valeur("P", "PFVALEURS#1" + rowNumber(1, 4)), "#VALEURS=#1 " + whole(corrige));
    EXPECT_EQ(valeur("P", "PFIFCLIGNE2").empty(), false);
}

// Rows left by another company are never printed: the open company's rows are
// written first when the rows found are not its own.
TEST_F(PassifTest, AnotherCompanysRowsAreNeverShown)
{
    fs::create_directories(data.path() / "TRAV");
    RepertoireTravail = (data.path() / "TRAV").string() + "/";
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    setGrapherProgram(bin ? bin : std::string(IFC_BINARY_DIR) + "/ifcsocial");
    setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });

    lignesEchange();
    PrepareIFCPassif("A,O,O,O");
    EXPECT_EQ(valeur("A", "COL13" + rowNumber(1)), "ADAM Luc");
    EXPECT_EQ(valeur("A", "COL53" + rowNumber(1)), "8 890"); // the rows found, not written again

    // Company B has no staff: its print holds its name and nothing of A.
    SOCIETE.clear();
    SOCIETE.setText(societe::NUMCOMMER, "02");
    SOCIETE.setText(societe::NUMSOC, "000002");
    SOCIETE.setText(societe::NOMSOCIETE, "SOCIETE B");
    ajoute("SOCIETE");
    CodeSocieteCourante = "02000002";
    PrepareIFCPassif("B,O,O,O");
    EXPECT_EQ(valeur("B", "NOMSOCIETE"), "SOCIETE B");
    EXPECT_EQ(valeur("B", "IFCLIGNE1"), "");
    EXPECT_EQ(valeur("B", "COL13" + rowNumber(1)), "");
    EXPECT_EQ(valeur("B", "BORNEMIN"), "");
    EXPECT_EQ(valeur("B", "PFCOL11"), "");

    // Back to A: its rows are written again from its staff.
    CodeSocieteCourante = kSociete;
    PrepareIFCPassif("A2,O,O,O");
    EXPECT_EQ(valeur("A2", "COL13" + rowNumber(1)), "ADAM Luc");
    EXPECT_EQ(valeur("A2", "COL13" + rowNumber(2)), "BRUN Eva");
    EXPECT_EQ(valeur("A2", "COL11" + rowNumber(1)), "CARRE Max");
    EXPECT_EQ(valeur("A2", "NOMBRE3"), "3");
    EXPECT_EQ(valeur("A2", "BORNEMIN"), "2032");
    setMessageBoxResponder({});
    setGrapherProgram({});
}

// Persons valued by three rules: the agreement's, the legal minimum beside an
// agreement row counted from the third year only, the legal minimum on the
// dismissal basis. The sentences of the company chapter and of the
// commitment page count them by the rule that valued them, as both tables
// mark them ("*" where the legal minimum gives more).
class TroisReglesTest : public RapportsPassifIFCTest {
protected:
    void SetUp() override
    {
        RapportsPassifIFCTest::SetUp();
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        ajouteBaseValorisation();
        ajouteSociete("01234");
        HModifie("SOCIETE");
        CCN.clear();
        CCN.setText(ccn::CCN, "01234");
        CCN.setText(ccn::LIBLONG, "CONVENTION DU TEST");
        ajoute("CCN");
        // Agents de maîtrise: 10 months at retirement, more than the legal
        // quarter of a month a year. Employees: a quarter of a month a year
        // from the third year, less than the legal minimum, and a tenth of a
        // month a year on the dismissal basis.
        regleStockee("01234", "001", "3", "1", 0, 10);
        regleStockee("01234", "002", "4", "1", 0, 0, 0.25f, 3);
        regleStockee("01234", "003", "4", "3", 0, 0, 0.1f, 0);
        regleStockee("00000", "001", "3", "1", 0, 0, 0.25f, 1);
        regleStockee("00000", "002", "4", "1", 0, 0, 0.25f, 1);
        regleStockee("00000", "003", "4", "3", 0, 0, 0.25f, 0);
        const auto personne = [](const char* code, const char* nom, const char* qualification, const char* naissance,
                                 int16_t age) {
            ajoutePersonne({.code = code, .nom = nom, .categorie = "3", .qualification = qualification, .naissance = naissance, .entree = "20050101", .miseRetraite = age, .manuel = "O", .cotisee = 10});
        };
        personne("A", "AGENT", "3", "19700101", 67);
        personne("D", "DUMONT", "3", "19700101", 67);
        personne("B", "BATISSEUR", "4", "19700101", 67);
        // Retired before his full rate: the dismissal basis.
        personne("C", "CHARPENTIER", "4", "19660101", 62);
        for (int age = 55; age <= 67; ++age)
            ajouteMortalite("M", age, static_cast<float>(100000 - age * 100));
    }

    // The exchange rows of the print's valuation, as the chart preparation
    // writes them (without drawing its charts).
    static void lignesDe(ValorisationsImpression& valorisations)
    {
        SupprimeLignesInterfa("IFC1");
        const FacteursSociete facteurs = FacteursSociete::lus();
        int32_t i = 0;
        for (const EntreeIFC& e : valorisations.entreesIFC())
            AjouteLigneInterfa("IFC1", CodeSocieteCourante, ++i, 0, LigneSalarieIFC(facteurs, e));
    }

    // The lines of the valuation table and of the commitment table marked
    // "*", and the red ones.
    static std::array<int, 3> marques(const std::string& prefixe)
    {
        std::array<int, 3> n{};
        for (int r = 1; r <= 4; ++r) {
            n[0] += valeur(prefixe, "IFCINDLCOL23" + rowNumber(r)).rfind('*', 0) == 0 ? 1 : 0;
            n[1] += valeur(prefixe, "COL43" + rowNumber(r)).rfind('*', 0) == 0 ? 1 : 0;
            n[2] += valeur(prefixe, "IFCINDLCOUL3" + rowNumber(r)) == "O" ? 1 : 0;
        }
        return n;
    }
};

TEST_F(TroisReglesTest, TheSentencesCountThePersonsByTheRuleThatValuedThem)
{
    ValorisationsImpression valorisations;
    PrepareCapitalSocial("P", valorisations);
    PrepareIFCIndemnites(valorisations, "P,O,O,O");
    lignesDe(valorisations);
    PrepareIFCPassif(valorisations, "P,O,O,O");
    ASSERT_EQ(valeur("P", "IFCINDQUALITE3"), "4");
    // B and C by the legal minimum, C on the dismissal basis.
    EXPECT_EQ(marques("P"), (std::array<int, 3>{2, 2, 1}));
    EXPECT_EQ(valeur("P", "REGLESIFC"), "Les règles saisies de la convention collective CONVENTION DU TEST sont "
                                        "appliquées pour le calcul des IFC de 2 salariés, le minimum légal pour les "
                                        "2 autres.");
    EXPECT_EQ(valeur("P", "IFCLIGNE1"),
              "L'application de la convention collective CONVENTION DU TEST à 2 salariés et du minimum légal aux 2 "
              "autres (plus favorable) permet l'évaluation des indemnités de fin de carrière du personnel de la "
              "société SOCIETE TEST, comme suit :");

    // An employee's qualification without rules: the legal minimum values
    // him too, and the sentence says why for each.
    ASSERT_TRUE(relitPersonne("D"));
    CLISOC.setText(clisoc::Qualification, "5");
    HModifie("CLISOC");
    // Two more non cadres counted in the pyramid alone.
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setInteger(societe::NBNCAD, 6, 1);
    SOCIETE.setInteger(societe::TOTEFF, 6, 1);
    HModifie("SOCIETE");
    InitVariables();
    ValorisationsImpression autre;
    PrepareCapitalSocial("Q", autre);
    PrepareIFCIndemnites(autre, "Q,O,O,O");
    lignesDe(autre);
    PrepareIFCPassif(autre, "Q,O,O,O");
    EXPECT_EQ(valeur("Q", "REGLESIFC"), "Les règles saisies de la convention collective CONVENTION DU TEST sont "
                                        "appliquées pour le calcul des IFC de 1 salarié, le minimum légal pour les "
                                        "3 autres. S'y ajoutent 2 non cadres saisis par leur seul effectif dans la "
                                        "pyramide des âges, qui ne sont pas évalués.");
    EXPECT_EQ(valeur("Q", "IFCLIGNE1"),
              "L'application de la convention collective CONVENTION DU TEST à 1 salarié et du minimum légal aux 3 "
              "autres (plus favorable pour 2, les règles de la convention collective CONVENTION DU TEST pour les "
              "ouvriers n'étant pas saisies) permet l'évaluation des indemnités de fin de carrière du personnel de "
              "la société SOCIETE TEST, sauf 2 non cadres saisis par leur seul effectif dans la pyramide des âges, "
              "qui ne sont pas évalués, comme suit :");
}

// A staff typed in the pyramid alone: the commitment page says so in one
// sentence instead of a table of nobody.
TEST_F(RapportsPassifIFCTest, AStaffTypedInThePyramidAloneIsSaidOnTheCommitmentPage)
{
    ajouteSociete();
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setInteger(societe::NBNCAD, 9, 1);
    SOCIETE.setInteger(societe::TOTEFF, 9, 1);
    HModifie("SOCIETE");
    PrepareIFCPassif("P,O,O,O");
    EXPECT_EQ(valeur("P", "IFCLIGNE1"), "Aucune indemnité n'est calculée pour tout le personnel, qui se compose de 9 "
                                        "non cadres saisis par leur seul effectif dans la pyramide des âges.");
    EXPECT_EQ(valeur("P", "NOMBRE3"), "");
}

} // namespace

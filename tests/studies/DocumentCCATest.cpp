/*
 * Checks the variables and print requests that a current-account study leaves for its report, and
 * in some tests the pages drawn from them. Tests that go through ImpCCA first fill the SOCIETE,
 * CLISOC and OPTIMP tables and the "ECCA" interface rows; others hand structures built in memory
 * straight to PrepareCCAEntreprise or PrepareCCAAssocie. Both routes end in one store of lines,
 * prefix then name then "=" then value, which the fixture reads back with valeur and ecrit. That
 * store is shared, so the tests that run several cases free and reopen it before a new case.
 */
#include "studies/DocumentCCA.h"

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "print/RenduImpressions.h"
#include "print/ReportFrame.h"
#include "print/Trtf_parseur.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/ShellTestSupport.h"
#include "services/tables/Real48.h"
#include "studies/CalculeEtudeCCA.h"
#include "studies/DocumentsEtude.h"
#include "studies/RenduEtudeTest.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace pg = platform::page;

// Eight characters: societe() stores the first two and the last six in separate fields, and the
// same eight end an associate's key.
const std::string kSociete = "01000001";
// Fourteen characters, the length ImpCCA cuts a prefix to. It begins with the working date and
// ends in a counter: a second associate's document takes the next number, 20190630000012.
const std::string kPrefixe = "20190630000011";
// Two characters per item, so item n starts at offset 2(n - 1). Item 4 answers for the company
// side and item 5 for the associate side.
const std::string kToutes = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";
// The selection expected for a further associate's document: the company's chapter is off in item
// 4, the associate's stays on in item 5.
const std::string kAssocieSeul = "O,O,N,N,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";

class DocumentCCATest : public DossierShellTest {
protected:
    void SetUp() override
    {
        // The base is set up first here and torn down last in TearDown, so the variable store is
        // opened and freed within the base's lifetime.
        DossierShellTest::SetUp();
        DateTravail = "20190630";
        CodeSocieteCourante = kSociete;
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        DossierShellTest::TearDown();
    }

    // Adds the company's row. The record is a shared buffer, so it is cleared first, or fields set
    // by an earlier write would go along with the new row.
    static void societe(double capital = 0)
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, kSociete.substr(0, 2));
        SOCIETE.setText(societe::NUMSOC, kSociete.substr(2));
        SOCIETE.setText(societe::NOMSOCIETE, "ATELIERS");
        SOCIETE.setReal(societe::CAPITAL, capital);
        SOCIETE.setReal(societe::TAUXIS, 0.25);
        ajoute(SOCIETE);
    }

    // The defaults describe a complete associate, so a test names just the fields it is about, as
    // in {.code = "A1", .comptes = {80000}}, which leaves the three other accounts at 0.
    struct Associe {
        std::string code;
        std::string civilite = "1";
        std::string prenom = "Jean";
        std::string nom = "DUPONT";
        std::string naissance = "19700101";
        double tauxIR = 0.3;
        std::array<double, 4> comptes{};
    };

    static void associe(const Associe& a)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, a.code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::Associe, "O");
        CLISOC.setText(clisoc::Sexe, a.civilite);
        CLISOC.setText(clisoc::PRENOM, a.prenom);
        CLISOC.setText(clisoc::NOM, a.nom);
        CLISOC.setText(clisoc::DateNaiss, a.naissance);
        CLISOC.setReal(clisoc::TrancheImpot, a.tauxIR);
        // The field counts its amounts from 1 and the array from 0: comptes[0] goes to index 1 of
        // Montants2, comptes[3] to index 4.
        for (int i = 1; i <= 4; ++i)
            CLISOC.setReal(clisoc::Montants2, a.comptes[static_cast<size_t>(i - 1)], i);
        ajoute(CLISOC);
    }

    // Adds one row for each side and replaces none. A test that changes the flags must delete the
    // earlier rows first, or two rows with the same key word would stand side by side.
    static void options(const std::string& societe, const std::string& associes)
    {
        for (const auto& [motClef, drapeau] : {std::pair{"ECCAS", societe}, std::pair{"ECCAD", associes}}) {
            OPTIMP.clear();
            OPTIMP.setText(optimp::MOTCLEF, motClef);
            OPTIMP.setText(optimp::SELECTION, drapeau);
            ajoute(OPTIMP);
        }
    }

    // The person's code brought to nine characters, then the eight of the company. The fixed width
    // matters, as nothing separates the two parts.
    static std::string cle(const std::string& personne)
    {
        return CompleteChaine(personne, 9) + kSociete;
    }

    // An associate row as the study leaves it: his key, "00" and the figures.
    static void ligneAssocie(int position, const std::string& personne, const std::string& chiffres)
    {
        // Without figures the text is the key and a bare comma, the state of a row before the
        // study has been computed. Associates take positions from 1 up; position 0 is the
        // company's row.
        AjouteLigneInterfa("III" + kSociete, "ECCA", 0, position, cle(personne) + (chiffres.empty() ? "," : "00," + chiffres));
    }

    // The text is a list of fields closed by commas: the duration on two digits, six rates, then
    // amounts on eight digits. A test may stop early, as "01," does. The second parameter lets a
    // test plant a row under another company.
    static void ligneSociete(const std::string& texte, const std::string& societe = kSociete)
    {
        AjouteLigneInterfa("III" + societe, "ECCA", 0, 0, texte);
    }

    static std::string valeur(const std::string& nom, const std::string& prefixe = kPrefixe)
    {
        return LitVariableCode(prefixe, nom);
    }
    // Looks for the line itself, so a variable written with an empty value counts as written. The
    // "=" closes the name: without it "CCALIGNE1" would also be found in the line of "CCALIGNE12".
    static bool ecrit(const std::string& nom, const std::string& prefixe = kPrefixe)
    {
        const std::string cherche = Majuscule(prefixe + nom) + "=";
        for (const std::string& l : LignesVariables())
            if (l.rfind(cherche, 0) == 0)
                return true;
        return false;
    }
    // Reads the queued requests in order up to the first empty string, which marks the end of the
    // queue.
    static std::vector<std::string> requetes()
    {
        std::vector<std::string> v;
        PremiereImpression();
        for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante())
            v.push_back(l);
        return v;
    }

    // Company values by position (C0 the duration).
    static EtudeCCA etude(const std::vector<std::pair<int, double>>& valeurs)
    {
        EtudeCCA e;
        // The position is used as an index with no check in this loop, so each pair must name an
        // element that exists.
        for (const auto& [i, v] : valeurs)
            e.C[static_cast<size_t>(i)] = v;
        return e;
    }
    // Builds the associate in memory, without a CLISOC row. The civility, names, tax rate and
    // birth date repeat the defaults of Associe, so both routes describe the same person.
    static AssocieCCA associeCCA(const std::vector<std::pair<int, double>>& valeurs, double tauxIR = 0.3,
                                 const std::string& naissance = "19700101")
    {
        AssocieCCA a;
        for (const auto& [i, v] : valeurs)
            a.A[static_cast<size_t>(i)] = v;
        a.civilite = TextesCivilite("1", "Jean", "DUPONT");
        a.tauxIR = tauxIR;
        a.naissance = naissance;
        return a;
    }
    // The corporate tax rate is left at the structure's own default. A test that needs a nil tax
    // has to set it to 0 itself, as FormulaRowsNameEachNilFigure does.
    static SocieteCCA societeCCA(double capital = 0, double tauxCapitalisationNet = 0)
    {
        SocieteCCA s;
        s.nom = "ATELIERS";
        s.capitalSocial = capital;
        s.prelevementsSociaux = 0.172;
        s.tauxCapitalisationNet = tauxCapitalisationNet;
        return s;
    }
};

// ---- Driver ----------------------------------------------------------------

// No associate row: the associate chapter is left out of the selection.
TEST_F(DocumentCCATest, WithoutRowsOnlyTheRequestIsQueued)
{
    societe();
    options("O", "O");
    ImpCCA(kPrefixe);
    EXPECT_EQ(requetes(), std::vector<std::string>{"IWPIMPCCA," + kPrefixe});
    // The selection is the one variable stored: without a company row, no sentence or table of the
    // company side is written either.
    ASSERT_EQ(LignesVariables().size(), 1u);
    // The nine characters put in front are four items with their commas and the letter of the
    // fifth; substr(9) resumes at that fifth item's comma. The associate side is "N" although its
    // option says "O".
    EXPECT_EQ(valeur("IWCODE"), "O,O,O,O,N" + kToutes.substr(9));
}

// Runs the same rows under the four pairs of flags. The row "09," belongs to company 01000002: if
// it were read, the duration would not be the "2 ans" expected from the open company's "02,".
TEST_F(DocumentCCATest, SideFlagsChooseWhatIsWrittenAndTheRowsOfOtherCompaniesAreIgnored)
{
    societe();
    associe({.code = "A1", .comptes = {80000}});
    ligneSociete("02,0.060300,0.040000,0.050000,0.030000,0.020000,0.050000,00080000,00030000,");
    ligneSociete("09,", "01000002");
    ligneAssocie(1, "A1", "00080000,00030000,");

    // The side switched off is "N" in the selection; with both off nothing
    // is queued.
    struct Cas {
        std::string s, d;
        bool entreprise, associe;
    };
    for (const Cas& c : {Cas{"N", "O", false, true}, Cas{"O", "N", true, false}, Cas{"N", "N", false, false},
                         Cas{"O", "O", true, true}}) {
        // Starts again from the first row after each deletion, so the loop does not depend on
        // where a deletion leaves the position. It must run before options(), which adds rows
        // beside those already there.
        for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitPremier("OPTIMP", "MOTCLEF"))
            HSupprime("OPTIMP");
        options(c.s, c.d);
        // Empties the store between cases. Otherwise ecrit would find the lines of the previous
        // case and report a side as written when it is switched off.
        LibereVariables();
        InitVariables();
        ImpCCA(kPrefixe);
        SCOPED_TRACE(c.s + c.d);
        EXPECT_EQ(ecrit("CCALIGNE1"), c.entreprise);
        EXPECT_EQ(ecrit("ASSLG1"), c.associe);
        const bool queued = c.entreprise || c.associe;
        EXPECT_EQ(requetes().size(), queued ? 1u : 0u);
        if (queued) {
            EXPECT_EQ(valeur("IWCODE").substr(0, 9), "O,O,O," + c.s + "," + c.d);
        }
        // Walking through rows of two companies must leave the open company as it was.
        EXPECT_EQ(CodeSocieteCourante, kSociete);
        if (c.entreprise) {
            EXPECT_EQ(valeur("CCATAB20001"), "2 ans"); // the open company's row, not "09"
        }
        if (c.associe) {
            EXPECT_EQ(valeur("ASSCOL12"), "80 000");
        }
    }
}

// The suffix makes the prefix 20 characters long; the request must carry the first 14 alone.
TEST_F(DocumentCCATest, APrefixIsCutTo14Characters)
{
    societe();
    options("O", "O");
    ligneSociete("01,");
    ImpCCA(kPrefixe + "ABCDEF");
    EXPECT_EQ(requetes(), std::vector<std::string>{"IWPIMPCCA," + kPrefixe});
    for (const std::string& l : LignesVariables())
        EXPECT_EQ(l.rfind(kPrefixe, 0), 0u) << l;
    // Read with the 14-character prefix, so the name must follow the cut prefix directly. The
    // duration 1 also takes the singular "an".
    EXPECT_EQ(valeur("CCATAB20001"), "1 an");
}

// Looks at the row twice: parsed directly, where the figures from index 1 on must be 0, then
// through ImpCCA, where the two table flags read "0" and the account's amount stays empty.
TEST_F(DocumentCCATest, AnAssociateRowWithoutFiguresReadsAsZero)
{
    const AssocieCCA a = LitAssocieCCA(cle("A1") + ",");
    for (size_t i = 1; i < a.A.size(); ++i)
        EXPECT_EQ(a.A[i], 0) << i;

    societe();
    associe({.code = "A1"});
    options("N", "O");
    ligneSociete("03,0.060300,0.040000,0.050000,0.030000,0.020000,0.050000,");
    ligneAssocie(1, "A1", "");
    ImpCCA(kPrefixe);
    EXPECT_EQ(valeur("ASSTAB1AFFICHE"), "0");
    EXPECT_EQ(valeur("ASSTAB3AFFICHE"), "0");
    EXPECT_FALSE(ecrit("ASSLG11"));
    EXPECT_EQ(valeur("ASSCOL12"), "");
}

TEST_F(DocumentCCATest, EachFurtherAssociateHasARequestOfItsOwn)
{
    societe();
    associe({.code = "A1", .comptes = {80000}});
    // The blanks around the first name must not reach the sentence, which reads "Mme Marie
    // DURAND". Civility "2" also turns "détenteur" into "détentrice".
    associe({.code = "A2", .civilite = "2", .prenom = " Marie ", .nom = "DURAND", .comptes = {50000}});
    options("O", "O");
    ligneSociete("03,0.060300,0.040000,0.050000,0.030000,0.020000,0.050000,00130000,");
    ligneAssocie(1, "A1", "00080000,");
    ligneAssocie(2, "A2", "00050000,");

    EtudeEnCours etude;
    etude.cle = "20190630000010";
    etude.nomSociete = "ATELIERS";
    const std::string p = etude.prefixe();
    ASSERT_EQ(p, kPrefixe);
    ImpCCA(p);
    // Has to follow ImpCCA, which has used one number more than the study handed out: 11 for the
    // first associate, 12 for the second. The study then catches up, and its next prefix ends in
    // 13 instead of a number already taken.
    etude.suitDocuments();

    const std::string suivant = "20190630000012";
    EXPECT_EQ(requetes(), (std::vector<std::string>{"IWPIMPCCA," + kPrefixe, "IWPIMPCCA," + suivant}));
    EXPECT_EQ(valeur("IWCODE", suivant), kAssocieSeul);
    EXPECT_EQ(valeur("NOMSOCIETE", suivant), "ATELIERS");
    EXPECT_EQ(valeur("ASSLG1"),
              "M. Jean DUPONT est détenteur d'un compte courant non bloqué d'un montant de 80 000 €.");
    EXPECT_EQ(valeur("ASSLG1", suivant),
              "Mme Marie DURAND est détentrice d'un compte courant non bloqué d'un montant de 50 000 €.");
    EXPECT_FALSE(ecrit("CCALIGNE1", suivant));
    // The current person is left on the last associate printed, not put back on the first.
    EXPECT_EQ(CodePersonneCourante, "A2");
    EXPECT_EQ(etude.prefixe(), "20190630000013");
}

// The company side switched off: its chapter prints on no page, on screen nor
// in the outputs, and the associate's chapter prints.
TEST_F(DocumentCCATest, TheCompanySideSwitchedOffPrintsNoPage)
{
    societe();
    associe({.code = "A1", .comptes = {80000}});
    options("N", "O");
    ligneSociete("03,0.060300,0.040000,0.050000,0.030000,0.020000,0.050000,00080000,");
    ligneAssocie(1, "A1", "00080000,");
    ImpCCA(kPrefixe);
    // The company's name is written here by hand, before the pages are drawn from the variables.
    EcritVariable(kPrefixe, "NOMSOCIETE", "ATELIERS");

    InstalleImpressionsEtudes();
    // The report's memory is shared between tests, so it is emptied before drawing and again at
    // the end.
    ReportFrame::VideMemoire();
    const RenduEtude r = rendEtude();
    // Title, report and a number, parted by semicolons. The single entry stands for the
    // associate's chapter; the company's would add a second one.
    const std::vector<std::string> chapitres = {"simulé;IWPIMPCCA;2"};
    EXPECT_EQ(r.chapitres, chapitres);
    EXPECT_EQ(r.chapitresSortie, chapitres);
    EXPECT_FALSE(r.contient("Situation pour l'entreprise"));
    EXPECT_TRUE(r.contient("M. Jean DUPONT est détenteur d'un compte courant"));
    ReportFrame::VideMemoire();
}

// ---- Company side ----------------------------------------------------------

TEST_F(DocumentCCATest, AmortizationSchedule)
{
    // 100,000 at 5 % over 2 years: annuity 53,780.49.
    PrepareCCAEntreprise(kPrefixe, etude({{0, 2}, {3, 0.05f}, {7, 100000}, {8, 100000}, {22, 7561}, {23, 1890}}),
                         societeCCA());
    // One row per year, then a row of totals: with 2 years, rows 0001 and 0002 are the years and
    // 0003 the totals.
    EXPECT_EQ(valeur("CCACOLNB2"), "2");
    // The annuity is 5 000 / (1 - 1.05^-2) = 53 780.49. Year 1 pays 5 000 of interest and 48 780
    // of principal, which leaves 51 220; year 2 pays 2 561 of interest. The totals are not the sum
    // of the rounded cells: 48 780 + 51 219 makes 99 999, and the total reads 100 000. Do not
    // derive an expected cell from its neighbours.
    const std::vector<std::pair<std::string, std::string>> attendus = {
        {"CCACOL110001", "1"},
        {"CCACOL220001", "5 000"},
        {"CCACOL330001", "48 780"},
        {"CCACOL440001", "53 780"},
        {"CCACOL550001", "51 220"},
        {"CCACOL110002", "2"},
        {"CCACOL220002", "2 561"},
        {"CCACOL330002", "51 219"},
        {"CCACOL550002", ""},
        {"CCACOL220003", "7 561"},
        {"CCACOL330003", "100 000"},
        {"CCACOL440003", "107 561"},
    };
    for (const auto& [nom, attendu] : attendus)
        EXPECT_EQ(valeur(nom), attendu) << nom;
    // The totals row has neither a year number nor a balance, and those two names must not be
    // written at all, not even empty.
    EXPECT_FALSE(ecrit("CCACOL110003"));
    EXPECT_FALSE(ecrit("CCACOL550003"));
    // The tax saving and the interest are the figures given at positions 23 and 22: the sentence
    // prints them and does not work them out from the schedule.
    EXPECT_EQ(valeur("CCALIGNE12"), "Soit sur 2 ans, une économie d'I.S. de 1 890 €, pour 7 561 € d'intérêts.");
}

// At a rate of 0 the usual annuity quotient becomes 0 / 0, so this case needs a path of its own.
// The expected cells: no interest and no payment in year 1, a balance of 50 000, and totals that
// repay 50 000. With one year, the totals are row 0002.
TEST_F(DocumentCCATest, OneYearScheduleAndALoanRateOfZero)
{
    PrepareCCAEntreprise(kPrefixe, etude({{0, 1}, {3, 0}, {7, 50000}, {8, 50000}}), societeCCA());
    EXPECT_EQ(valeur("CCACOL220001"), "");
    EXPECT_EQ(valeur("CCACOL440001"), "");
    EXPECT_EQ(valeur("CCACOL550001"), "50 000");
    EXPECT_EQ(valeur("CCACOL330002"), "50 000");
    EXPECT_EQ(valeur("CCACOL440002"), "50 000");
}

// Three runs with 100 000 in the accounts: the whole replaced, 40 000 replaced, then nothing. Each
// run checks the opening of the same sentence; the second also checks the tables that exist only
// when a part remains.
TEST_F(DocumentCCATest, WholeOrPartialReplacement)
{
    const std::string debut = "L'entreprise ATELIERS envisage de remplacer ";
    PrepareCCAEntreprise(kPrefixe, etude({{0, 3}, {7, 100000}, {8, 100000}}), societeCCA());
    EXPECT_EQ(valeur("CCALIGNE2").rfind(debut + "la totalité de ces", 0), 0u);
    EXPECT_FALSE(ecrit("CCATAB23EXISTE"));
    EXPECT_FALSE(ecrit("CCALIGNE7"));
    EXPECT_EQ(valeur("CCACOL20000"), "100 000");
    EXPECT_EQ(valeur("CCACOL30000"), "");

    LibereVariables();
    InitVariables();
    PrepareCCAEntreprise(kPrefixe, etude({{0, 3}, {1, 0.0603}, {6, 0.05}, {7, 100000}, {8, 40000}, {15, 9000}}),
                         societeCCA(30000));
    // Here 60 000 remains and the company has a capital, so the table of the part kept and the
    // sentence on the capital appear. Both were absent from the first run, which had nothing left
    // and a capital of 0.
    EXPECT_EQ(valeur("CCALIGNE2").rfind(debut + "40 000 € de ces", 0), 0u);
    EXPECT_EQ(valeur("CCATAB23EXISTE"), "VRAI");
    EXPECT_EQ(valeur("CCALIGNE7").rfind("Lorsque le capital social", 0), 0u);
    EXPECT_EQ(valeur("CCACOL30000"), "60 000");
    // Deductible base: at most 1.5 x the capital (45,000), before and after.
    EXPECT_EQ(valeur("CCATAB212"), "45 000 €");
    EXPECT_EQ(valeur("CCATAB232"), "45 000 €");
    // This is the amount given at position 15, printed as it stands. Working it out from the cells
    // beside it, 45 000 at 5 % over 3 years, would give 6 750.
    EXPECT_EQ(valeur("CCATAB234"), "9 000 €");
    EXPECT_EQ(valeur("CCATAB243"), "25,00 %");
    EXPECT_FALSE(ecrit("CCACOL40002"));
    EXPECT_FALSE(ecrit("CCACOL20005"));

    // Nothing replaced: the amount is written, not left out.
    LibereVariables();
    InitVariables();
    PrepareCCAEntreprise(kPrefixe, etude({{0, 3}, {7, 100000}, {8, 0}}), societeCCA());
    EXPECT_EQ(valeur("CCALIGNE2").rfind(debut + "0 € de ces comptes", 0), 0u) << valeur("CCALIGNE2");
}

// The rate shown is the lower of the yield and the maximum: 5 % and 3 % give 3 %, 2 % and 3 % give
// 2 %. The base is the accounts up to 1.5 times the capital: 200 000 allows 300 000, so 100 000
// stands, while 50 000 cuts it to 75 000. A capital of 0 sets no limit.
TEST_F(DocumentCCATest, CharacteristicsAndDeductibleRate)
{
    struct Cas {
        double rendement, maximum, capital;
        std::string taux, base;
    };
    for (const Cas& c : {Cas{0.05, 0.03, 0, "3,00 %", "100 000 €"}, Cas{0.02, 0.03, 200000, "2,00 %", "100 000 €"},
                         Cas{0.05, 0.03, 50000, "3,00 %", "75 000 €"}}) {
        LibereVariables();
        InitVariables();
        PrepareCCAEntreprise(kPrefixe,
                             etude({{0, 5}, {1, c.maximum}, {4, 0.03}, {6, c.rendement}, {7, 100000}, {25, 0.828}}),
                             societeCCA(c.capital));
        EXPECT_EQ(valeur("CCATAB213"), c.taux);
        EXPECT_EQ(valeur("CCATAB212"), c.base);
    }
    // From here on the variables are those of the last case, the one with a capital of 50 000,
    // because the loop empties the store at the start of each case.
    EXPECT_EQ(valeur("CCATAB10003"), "Taux maximum des intérêts déductibles");
    EXPECT_EQ(valeur("CCATAB20001"), "5 ans");
    // The rate net of levies is 3 % x 0.828 = 2.484 %.
    EXPECT_EQ(valeur("CCATAB20006"), "3,00 %, soit 2,48 % net de PS");
    EXPECT_EQ(valeur("CCATABNB"), "7");
    EXPECT_EQ(valeur("CCACOLNB"), "5");
    EXPECT_NE(valeur("CCALIGNE5").find("une fois et demie le capital"), std::string::npos);
}

// ---- Associate side --------------------------------------------------------

TEST_F(DocumentCCATest, ReplacementBlocksByReplacedAmount)
{
    struct Cas {
        double a1, a2;
        std::string texte;
        std::string tableau1, tableau3;
    };
    // In order: the whole account, a part, nothing, and an empty account. The part alone shows
    // both tables. In the last case 0 out of 0 counts as the whole in the sentence, yet neither
    // table is shown, as there is no amount to put in them.
    for (const Cas& c : {Cas{80000, 80000, "la totalité de ce compte", "0", "1"},
                         Cas{80000, 30000, "30 000 € de ce compte", "1", "1"}, Cas{80000, 0, "remplacer 0 € de ce compte", "0", "0"},
                         Cas{0, 0, "la totalité de ce compte", "0", "0"}}) {
        LibereVariables();
        InitVariables();
        PrepareCCAAssocie(kPrefixe, etude({{0, 3}, {4, 0.03}, {7, 80000}, {8, c.a2}, {25, 0.828}}), societeCCA(),
                          associeCCA({{1, c.a1}, {2, c.a2}, {19, c.a2 * 0.98}}));
        SCOPED_TRACE(std::to_string(c.a1) + " " + std::to_string(c.a2));
        EXPECT_NE(valeur("ASSLG2").find(c.texte), std::string::npos) << valeur("ASSLG2");
        EXPECT_EQ(valeur("ASSTAB1AFFICHE"), c.tableau1);
        EXPECT_EQ(valeur("ASSTAB3AFFICHE"), c.tableau3);
        // The sentences and cells of a table must be present exactly when its flag is "1", so no
        // leftover line accompanies a hidden table.
        EXPECT_EQ(ecrit("ASSLG9"), c.tableau1 == "1");
        EXPECT_EQ(ecrit("ASSTAB1COL13"), c.tableau1 == "1");
        EXPECT_EQ(ecrit("ASSLG12"), c.tableau3 == "1");
        EXPECT_EQ(ecrit("ASSTAB3COL2003"), c.tableau3 == "1");
    }
}

// The yearly share of the net interest is 3 000 / 3 = 1 000. Year 1 earns nothing on it; year 2
// earns 1 000 x 0.03312 = 33, so it ends at 2 033. At the gross 4 % the gain would read 40. The
// second table does the same with 1 500: 500 a year, a gain of 16.56 shown as 17, and 1 017.
TEST_F(DocumentCCATest, CapitalisationTablesUseTheNetRate)
{
    // 3 years, net interest 3,000, capitalisation 4 % net of 17.2 % levies.
    const double net = 0.04 * (1 - 0.172);
    PrepareCCAAssocie(kPrefixe, etude({{0, 3}, {2, 0.04}, {7, 100000}, {8, 50000}}), societeCCA(0, net),
                      associeCCA({{1, 100000}, {2, 50000}, {7, 3000}, {14, 1500}}));
    // One row fewer than the years of the study: 3 years give rows 001 and 002, and row 003 must
    // not exist.
    EXPECT_EQ(valeur("ASSDUREE1"), "2");
    const std::vector<std::pair<std::string, std::string>> attendus = {
        {"ASSTABCOL1001", "1"},
        {"ASSTABCOL2001", ""},
        {"ASSTABCOL3001", ""},
        {"ASSTABCOL4001", "1 000"},
        {"ASSTABCOL5001", "1 000"},
        {"ASSTABCOL1002", "2"},
        {"ASSTABCOL2002", "1 000"},
        {"ASSTABCOL3002", "33"},
        {"ASSTABCOL4002", "1 000"},
        {"ASSTABCOL5002", "2 033"},
        {"ASSTAB2COL4002", "500"},
        {"ASSTAB2COL3002", "17"},
        {"ASSTAB2COL5002", "1 017"},
    };
    for (const auto& [nom, attendu] : attendus)
        EXPECT_EQ(valeur(nom), attendu) << nom;
    EXPECT_FALSE(ecrit("ASSTABCOL1003"));
    EXPECT_EQ(valeur("ASSDUREE2"), "2");
    // (A1 - A2) / (C7 - C8)
    EXPECT_EQ(valeur("ASSTAB1COL13"), "100,00");
}

TEST_F(DocumentCCATest, TaxRatesShownAreThoseOfTheStudy)
{
    PrepareCCAAssocie(kPrefixe, etude({{0, 2}, {6, 0.05}, {7, 200000}, {8, 100000}, {9, 20000}}), societeCCA(),
                      associeCCA({{1, 50000}, {2, 25000}, {3, 5000}}, 0.3));
    // The higher rate is the associate's 30 % plus the 17.2 % of levies, 47.20. Both rates must be
    // the same before and after the replacement, as the "ASSTAB1" cells below check.
    EXPECT_EQ(valeur("ASSCOL333"), "41,20");
    EXPECT_EQ(valeur("ASSCOL443"), "47,20");
    EXPECT_EQ(valeur("ASSTAB1COL33"), "41,20");
    EXPECT_EQ(valeur("ASSTAB1COL43"), "47,20");
    // The associate's share of the accounts: 50 000 out of 200 000.
    EXPECT_EQ(valeur("ASSCOL113"), "25,00");
    EXPECT_EQ(valeur("ASSLG51"), "Pour mémoire, le montant total des intérêts déductibles est calculé comme suit : "
                                 "(200 000 x 5,00 %) x 2 ans = 20 000 €.");
    EXPECT_NE(valeur("ASSLG5").find("ne dépassant pas 300 000 €."), std::string::npos);
}

TEST_F(DocumentCCATest, EdgeCasesOfTheAssociateSide)
{
    // No yield: no memo line; C7 0 reads as 1.
    PrepareCCAAssocie(kPrefixe, etude({{0, 1}, {7, 0}, {8, 0}}), societeCCA(), associeCCA({{1, 1}}));
    EXPECT_FALSE(ecrit("ASSLG51"));
    EXPECT_EQ(valeur("ASSCOL113"), "100,00");
    // A study of one year has 1 - 1 = 0 capitalisation rows, so not even the first row is written.
    EXPECT_EQ(valeur("ASSDUREE1"), "0");
    EXPECT_FALSE(ecrit("ASSTABCOL1001"));

    // Every account replaced (C7 = C8) but this one in part: no share after.
    LibereVariables();
    InitVariables();
    PrepareCCAAssocie(kPrefixe, etude({{0, 1}, {7, 1000}, {8, 1000}}), societeCCA(),
                      associeCCA({{1, 1000}, {2, 500}}));
    // The table is shown because 500 stays in this account, while the accounts as a whole keep 1
    // 000 - 1 000 = 0. The share would divide by that 0 and has to read "0,00".
    EXPECT_EQ(valeur("ASSTAB1AFFICHE"), "1");
    EXPECT_EQ(valeur("ASSTAB1COL13"), "0,00");

    // A row without its company row: duration 0 divides nothing.
    LibereVariables();
    InitVariables();
    PrepareCCAAssocie(kPrefixe, EtudeCCA{}, societeCCA(), associeCCA({{1, 1000}, {3, 50}, {7, 50}}));
    EXPECT_NE(valeur("ASSLG7").find("(50 - 0) / 0 an = 0 par an."), std::string::npos) << valeur("ASSLG7");
}

// A sentence names a nil amount "0" or "0 €" where a table cell stays
// empty: none reads "s'élève à ." or "ans =  par an.".
TEST_F(DocumentCCATest, SentencesNameANilAmount)
{
    struct Cas {
        const char* nom;
        std::string attendu;
    };
    // Nothing in the accounts, no interest, no loan; a yield of 5 %.
    PrepareCCAEntreprise(kPrefixe, etude({{0, 3}, {6, 0.05}}), societeCCA());
    // Written into the same store as the company side. The names do not clash: the sentences of
    // one side start with "CCALIGNE", those of the other with "ASSLG".
    PrepareCCAAssocie(kPrefixe, etude({{0, 3}, {6, 0.05}}), societeCCA(), associeCCA({}));
    const Cas nuls[] = {
        {"CCALIGNE1", "Le cumul des comptes courants non bloqués de l'entreprise ATELIERS s'élève à 0 €."},
        {"CCALIGNE12", "Soit sur 3 ans, une économie d'I.S. de 0 €, pour 0 € d'intérêts."},
        {"ASSLG1", "M. Jean DUPONT est détenteur d'un compte courant non bloqué d'un montant de 0 €."},
        {"ASSLG51", "Pour mémoire, le montant total des intérêts déductibles est calculé comme suit : "
                    "(0 x 5,00 %) x 3 ans = 0 €."},
        {"ASSLG7", "Les intérêts nets du compte courant sont réinvestis dans une assurance vie pour versements "
                   "libres, soit (0 - 0) / 3 ans = 0 par an."},
    };
    for (const Cas& c : nuls)
        EXPECT_EQ(valeur(c.nom), c.attendu) << c.nom;

    // The whole account in a contract without entry fees nor yield.
    PrepareCCAAssocie(kPrefixe, etude({{0, 3}, {7, 10000}, {8, 10000}}), societeCCA(),
                      associeCCA({{1, 10000}, {2, 10000}, {19, 10000}}));
    const Cas contrat[] = {
        {"ASSLG12", "Capital investi : 10 000 - 0 = 10 000 €."},
        {"ASSLG13", "Soit sur 3 ans, un gain de 10 000 - 10 000 = 0 €."},
    };
    for (const Cas& c : contrat)
        EXPECT_EQ(valeur(c.nom), c.attendu) << c.nom;

    // No sentence of either side leaves a gap where an amount stands.
    int phrases = 0;
    for (const std::string& l : LignesVariables()) {
        // The name lies between the prefix and the first "=". For "CCALIGNE1" the prefix takes 14
        // characters and the "=" stands at offset 23, which leaves 9.
        const std::string nom = l.substr(kPrefixe.size(), l.find('=') - kPrefixe.size());
        if (nom.rfind("CCALIGNE", 0) != 0 && nom.rfind("ASSLG", 0) != 0)
            continue;
        ++phrases;
        // The marks an empty amount would leave: "s'élève à ." holds a blank before the full stop,
        // "ans =  par an" two blanks in a row.
        for (const char* trou : {"  ", " .", " ,", "( ", " )"})
            EXPECT_EQ(l.find(trou), std::string::npos) << l;
    }
    // Guards the scan itself: if the names changed, the loop would skip each line and pass without
    // having looked at a sentence.
    EXPECT_GT(phrases, 20);
}

// The formula rows of a study at 0 (no account, no rate, no tax): each
// operand and result, "0 €", "0" or "0,00 %" ("0,00" where the report
// writes the " %"), and the parameter list's rates.
TEST_F(DocumentCCATest, FormulaRowsNameEachNilFigure)
{
    SocieteCCA societe = societeCCA();
    societe.tauxImpotSociete = 0;
    PrepareCCAEntreprise(kPrefixe, etude({{0, 3}}), societe);
    // In each of these rows cell 2 is the base, cell 3 the rate and cell 4 the result.
    for (const char* ligne : {"21", "22", "25", "26"}) {
        SCOPED_TRACE(ligne);
        EXPECT_EQ(valeur(std::string("CCATAB") + ligne + "2"), "0 €");
        EXPECT_EQ(valeur(std::string("CCATAB") + ligne + "3"), "0,00 %");
        EXPECT_EQ(valeur(std::string("CCATAB") + ligne + "4"), "0 €");
    }
    // Builds CCATAB20002 to CCATAB20005. Row 6 is not in the loop because its text has two rates,
    // as in "3,00 %, soit 2,48 % net de PS".
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(valeur("CCATAB2" + rowNumber(i, 4)), "0,00 %") << i;
    EXPECT_EQ(valeur("CCATAB20007"), "0,00 %");

    // The partner's taxes, before and after a part replaced.
    LibereVariables();
    InitVariables();
    PrepareCCAAssocie(kPrefixe, etude({{0, 3}, {7, 1000}, {8, 500}}), societeCCA(),
                      associeCCA({{1, 1000}, {2, 500}}, 0));
    ASSERT_EQ(valeur("ASSTAB1AFFICHE"), "1");
    for (int ligne = 1; ligne <= 4; ++ligne)
        for (int colonne = 2; colonne <= 4; ++colonne) {
            const std::string l = std::to_string(ligne), c = std::to_string(colonne);
            // The two tables name their cells differently: row 1, column 2 is ASSCOL112 in the
            // first, with the row digit doubled, and ASSTAB1COL12 in the second.
            for (const std::string& nom : {"ASSCOL" + l + l + c, "ASSTAB1COL" + l + c})
                EXPECT_NE(valeur(nom), "") << nom;
        }
    EXPECT_EQ(valeur("ASSCOL114"), "0 €");
    EXPECT_EQ(valeur("ASSCOL552"), "0 €");
    EXPECT_EQ(valeur("ASSCOL222"), "0");
    EXPECT_EQ(valeur("ASSTAB1COL52"), "0");
    EXPECT_EQ(valeur("ASSTAB1COL13"), "100,00");
}

TEST_F(DocumentCCATest, EstateSentenceByAge)
{
    struct Cas {
        std::string naissance, debut;
    };
    // At the fixture's working date, 30 June 2019, the first associate is 75 and the second 60.
    // The opening of the sentence must change between them.
    for (const Cas& c : {Cas{"19440101", "Les 200 000 premiers € sont exonérés"}, Cas{"19590101", "Sous réserve"}}) {
        LibereVariables();
        InitVariables();
        PrepareCCAAssocie(kPrefixe, etude({{0, 2}, {4, 0.03}, {25, 0.828}}), societeCCA(),
                          associeCCA({{1, 10000}, {2, 10000}, {19, 9800}}, 0.3, c.naissance));
        EXPECT_EQ(valeur("ASSLG15").rfind(c.debut, 0), 0u) << valeur("ASSLG15");
    }
    EXPECT_EQ(valeur("ASSLG14"), "On considère qu'au terme de l'étude, l'assuré poursuit son contrat d'assurance-vie.");
    // 9,800 at 3 % x 0.828 for 2 years.
    EXPECT_EQ(valeur("ASSTAB3COL3001"), "243");
    // The 9 800 of the first year plus its gain of 243.
    EXPECT_EQ(valeur("ASSTAB3COL2002"), "10 043");
}

// A study of accounts holding nothing prints its sentences with their nil
// amounts, in both print styles.
TEST_F(DocumentCCATest, ANilStudyPrintsItsAmounts)
{
    societe();
    associe({.code = "A1"});
    options("O", "O");
    ligneSociete("03,0.060300,0.040000,0.050000,0.030000,0.020000,0.050000,");
    ligneAssocie(1, "A1", "");
    ImpCCA(kPrefixe);
    EcritVariable(kPrefixe, "NOMSOCIETE", "ATELIERS");
    InstalleImpressionsEtudes();
    TempDir dossier;
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        // A global switch shared with the other tests, so it is put back to false after the loop.
        StyleImpression2015 = style2015;
        const RenduEtude r = rendEtude();
        const std::string pdf = texteDuPdfEtude(r, dossier.path() / "comptes-nuls.pdf");
        for (const char* phrase : {"de l'entreprise ATELIERS s'élève à 0 €.", "d'un montant de 0 €.",
                                   "soit (0 - 0) / 3 ans = 0 par an."}) {
            EXPECT_TRUE(r.contient(phrase)) << phrase;
            // The text read back from the PDF may be empty; the phrase is then checked on the
            // drawn pages alone.
            if (!pdf.empty()) {
                EXPECT_NE(pdf.find(phrase), std::string::npos) << phrase;
            }
        }
    }
    StyleImpression2015 = false;
    ReportFrame::VideMemoire();
}

// ---- From the study to the document ----------------------------------------

TEST_F(DocumentCCATest, TheStudyRowsPrintAsComputed)
{
    // One associate, account 100,000 at 5 %, 40,000 replaced, 3 years.
    societe(500000);
    // Finds the company's row again, as HModifie rewrites the current record. The assertion stops
    // the test if the search did not land on it.
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    ASSERT_FALSE(HEnDehors());
    SOCIETE.setReal(societe::MONTANTCCA, 40000);
    HModifie("SOCIETE");
    associe({.code = "A1", .comptes = {100000}});
    PRODUITS.clear();
    PRODUITS.setText(produits::CODPROD, "CCA*****");
    PRODUITS.setText(produits::CODSOC, kSociete);
    // The parameters are a block of raw bytes, written in place through this view of the record,
    // so it must be filled before ajoute(PRODUITS).
    const auto bloc = PRODUITS.fieldBytes(produits::PARAMETRES);
    bloc[0] = 3;
    // Byte offsets and values. A Real48 takes six bytes, so the offsets go up by six; the last
    // one, at 38, ends just before byte 44, which is set below.
    const std::pair<std::size_t, double> reels[] = {{8, 0.0603}, {14, 0.03}, {20, 0.04}, {26, 0.03}, {32, 0.02}, {38, 0.05}};
    for (const auto& [debut, v] : reels)
        doubleToReal48(v, bloc.data() + debut);
    bloc[44] = 1;
    bloc[45] = 'N';
    ajoute(PRODUITS);
    // The associate's row goes in without figures. CalculeEtudeCCA has to run between this line
    // and ImpCCA, which prints what the study has computed.
    AjouteLigneInterfa("III" + kSociete, "ECCA", 0, 1, cle("A1") + ",");
    CalculeEtudeCCA();
    options("O", "O");
    ImpCCA(kPrefixe);

    // The schedule's interests add up to the study's (1,600 + 1,087 + 554).
    EXPECT_EQ(valeur("CCACOL220001"), "1 600");
    EXPECT_EQ(valeur("CCACOL220002"), "1 087");
    EXPECT_EQ(valeur("CCACOL220003"), "554");
    // Unrounded, the three years make 1 600 + 1 087.44 + 554.38 = 3 241.82. The expected 3 241 is
    // the sum of the rounded years.
    EXPECT_EQ(valeur("CCACOL220004"), "3 241");
    // 100 000 at 5 % over 3 years.
    EXPECT_EQ(valeur("CCACOL20001"), "15 000");
    EXPECT_EQ(valeur("ASSCOL12"), "100 000");
    // Yearly net interest 8,820 / 3 capitalised at 3 % net of levies: the
    // study's gains are 73 + 148.
    EXPECT_EQ(valeur("ASSTABCOL3002"), "73");
    EXPECT_EQ(valeur("ASSTABCOL6"), "221");
    EXPECT_EQ(valeur("ASSLG12"), "Capital investi : 40 000 - 800 = 39 200 €.");

    // Through the preview's dispatcher, the report prints them.
    InstalleImpressionsEtudes();
    ReportFrame::VideMemoire();
    TrieVariables();
    Trtf_parseur rtf;
    TRenduImpressions rendu(rtf);
    platform::page::PageRecorder flux;
    rendu.ConstruitListePages(flux);
    std::string texte;
    for (const auto& page : flux.document().pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                texte += t->text + "\n";
    // Each text was stored with a line break after it, so a figure between two breaks must be a
    // whole text: "1 600" inside "11 600" would not match.
    for (const char* attendu : {"\n1 600\n", "\n1 087\n", "\n3 241\n", "\n15 000\n", "\n100 000\n", "\n221\n"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << texte;
    EXPECT_TRUE(pg::layoutFaults(flux.document()).empty());
    ReportFrame::VideMemoire();
}

} // namespace

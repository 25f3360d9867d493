/*
 * Checks the provident cover print of a single person, employee or self-employed, through the
 * variables and print requests it produces. A test stores the person with his guarantees or
 * contract, runs one variant's preparation or the whole entry, sorts the variables and reads them
 * back. The person is chosen through the shared current person and category, which the person
 * helper sets as it stores him, so the last person stored is the one printed. Both variants share
 * one key prefix, and most of their names are told apart by a leading E or S.
 */
#include "studies/PrevoyanceTestSupport.h"

#include "services/DictionnaireImpression.h"
#include "services/dossier/EtudeSociete.h"
#include "studies/Contrat85001.h"
#include "studies/PrevoyancePersonnelle.h"

#include <string>
#include <vector>

namespace {

const std::string kPrefixe = "20260101000030";

class PrevoyancePersonnelleTest : public PrevoyanceTest {
protected:
    void SetUp() override
    {
        PrevoyanceTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        ajouteSociete();
        ajoutePlafond("2026", 40000);
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        // Put back to false so that a value left by a simulated run cannot reach the next test.
        EtatSimule = false;
        PrevoyanceTest::TearDown();
    }

    // Storing a person also makes him the current one. A test that needs a wrong category in place
    // must set it after this call. The trailing spaces in the names let the sentences prove that
    // names are trimmed.
    static void personne(const std::string& code, const std::string& categorie, float salaire,
                         const std::string& civilite = "1")
    {
        ajoutePersonne({.code = code, .nom = "DUPONT  ", .prenom = "Jean  ", .categorie = categorie, .sexe = civilite, .salaire = salaire});
        CodePersonneCourante = code;
        CategorieCourante = categorie;
    }
    static void garanties(const std::string& variante, const std::vector<std::pair<int, float>>& tranchesA)
    {
        PREVSOC.clear();
        PREVSOC.setText(prevsoc::CODSOC, kSociete);
        PREVSOC.setText(prevsoc::TYPEPREV, variante);
        PREVSOC.setText(prevsoc::SEQPREV, "1");
        // Only tranche A receives a rate. Any part of a salary above the 40,000 ceiling therefore
        // adds nothing to the expected amounts.
        for (const auto& [champ, a] : tranchesA)
            PREVSOC.setReal(champ, a, 1);
        ajoute("PREVSOC");
    }
    static void option(const std::string& motClef)
    {
        OPTIMP.clear();
        OPTIMP.setText(optimp::MOTCLEF, motClef);
        OPTIMP.setText(optimp::SELECTION, "O");
        ajoute("OPTIMP");
    }
    static std::string v(const std::string& nom) { return LitVariableCode(kPrefixe, nom); }
    static int fois(const std::string& nom)
    {
        int n = 0;
        for (const std::string& l : LignesVariables())
            n += l.rfind(kPrefixe + nom + "=", 0) == 0;
        return n;
    }
};

TEST_F(PrevoyancePersonnelleTest, NomCivilite)
{
    EXPECT_EQ(NomCivilite("1", " Jean ", "DUPONT  "), "M. Jean DUPONT");
    // The double space inside the first name must shrink to one, on top of the trimming at both
    // ends.
    EXPECT_EQ(NomCivilite("2", "Anne  Marie", "DURAND"), "Mme Anne Marie DURAND");
    EXPECT_EQ(NomCivilite("3", "Lea", "X"), "Melle Lea X");
    // An unknown code gives no title, but the space that would follow it stays, so the result
    // starts with a space.
    EXPECT_EQ(NomCivilite("9", "Jean", "DUPONT"), " Jean DUPONT");
}

// An employee: the category's guarantees on his salary, the simulated
// variant with the article 82 amount and its sentence.
TEST_F(PrevoyancePersonnelleTest, EmployeeGuarantees)
{
    personne("S1", "1", 40000, "2");
    article82("S1", 10000);
    // No simulated guarantees are stored, so the simulated variant has to work from this existing
    // record.
    garanties("E", {{prevsoc::MALCVDS, 3.0f}, {prevsoc::FRAMALH1, 3}, {prevsoc::PRESTIN, 0.4f}});
    PrepareGarantiesPersonnelles(kPrefixe, "E");
    PrepareGarantiesPersonnelles(kPrefixe, "S");
    TrieVariables();
    // The name carries no variant letter, so each of the two preparations writes it once under the
    // same key.
    EXPECT_EQ(fois("PREVNOM"), 2);
    EXPECT_EQ(v("PREVNOM"), "Jean DUPONT");
    EXPECT_EQ(v("EPREVLG2"), "(existant)");
    EXPECT_EQ(v("EPREVLG4"), "En cas de décès de Mme Jean DUPONT, ses ayants droit percevraient les prestations "
                             "suivantes :");
    // The capital is 3 x 40,000 = 120,000. Row 005 has no rate in the record and stays empty.
    EXPECT_EQ(v("EPRECOL12002"), "120 000");
    EXPECT_EQ(v("EPRECOL12005"), "");
    EXPECT_EQ(v("EPRECOL11008"), "Rente conjoint");
    EXPECT_EQ(v("EPRECOLNB1"), "8");
    // The floor of the daily allowance: half the salary.
    EXPECT_EQ(v("EPREVLG51"), "En cas d'incapacité temporaire Mme Jean DUPONT bénéficierait d'indemnités journalières "
                              "à hauteur de 50,00 % de son salaire brut actuel, compte tenu des franchises suivantes :");
    EXPECT_EQ(v("EPRECOL22003"), "3");
    EXPECT_EQ(v("EPRECOL23002"), "1");
    EXPECT_EQ(v("EPRECOL22004"), "");
    // No invalidity rate is stored, so the floor of 30 percent applies: 0.3 x 40,000 = 12,000.
    EXPECT_EQ(v("EPRECOL32002"), "12 000");
    EXPECT_EQ(fois("EPREVLG3"), 0);
    // Simulated: 50,000 = 40,000 in tranche A, 10,000 in tranche B.
    EXPECT_EQ(v("SPREVLG2"), "(simulé)");
    EXPECT_EQ(v("SPREVLG3"), "Cette simulation prend en compte la souscription d'un contrat article 82.");
    // The capital does not change, because the extra 10,000 falls in tranche B, which has no rate.
    // For the same reason the allowance drops as a share of the salary: 0.5 x 40,000 = 20,000 out
    // of 50,000 is 40 percent.
    EXPECT_EQ(v("SPRECOL12002"), "120 000");
    EXPECT_NE(v("SPREVLG51").find("à hauteur de 40,00 % de son"), std::string::npos);
}

// A salary of 0: empty amounts, the sentence's percentage "0.00"; no
// article 82, no sentence.
TEST_F(PrevoyancePersonnelleTest, SalaryZero)
{
    personne("S1", "3", 0);
    garanties("E", {{prevsoc::MALCVDS, 3.0f}});
    PrepareGarantiesPersonnelles(kPrefixe, "S");
    TrieVariables();
    // The sentence needs a figure, so a salary of 0 reads "0,00 %" here, whereas an amount cell in
    // the table is left empty.
    EXPECT_NE(v("SPREVLG51").find("journalières à hauteur de 0,00 % de son salaire"), std::string::npos);
    EXPECT_EQ(v("SPRECOL12002"), "");
    EXPECT_EQ(fois("SPREVLG3"), 0);
}

// A self-employed person: the scheme's amounts beside his contract's, "0"
// where nothing is due; the entry queues the request of his category.
TEST_F(PrevoyancePersonnelleTest, SelfEmployedDocument)
{
    personne("T1", "0", 30000);
    Contrat85001 contrat;
    contrat.garanties = {100000, 50000, 40, 2000, 3000};
    EcritContrat85001(contrat, "T1");
    option("EPREVOYANP0B");
    option("EPREVOYANP0C");
    // The category is made wrong on purpose. The entry must take it from the person again, which
    // the check for "0" below confirms; otherwise it would look up the options of another
    // category.
    CategorieCourante = "1";
    ImpPrevoyancePersonnelle(kPrefixe);
    TrieVariables();
    EXPECT_EQ(CategorieCourante, "0");
    PremiereImpression();
    // Both variants are ticked, yet one request is enough because they share the prefix. Category
    // 0 has its own request name, ending in 0.
    EXPECT_EQ(ImpressionSuivante(), "IWIMPPREVP0," + kPrefixe);
    EXPECT_EQ(ImpressionSuivante(), "");
    EXPECT_EQ(fois("PREVOYNOM"), 2);
    // The contract is the same for both variants, so their figures must match and only the heading
    // differs.
    for (const char* variante : {"E", "S"}) {
        SCOPED_TRACE(variante);
        const std::string x = variante;
        EXPECT_EQ(v(x + "PREVOYCOL111"), "Décès");
        EXPECT_EQ(v(x + "PREVOYCOL11002"), "Capital décès");
        EXPECT_EQ(v(x + "PREVOYCOL12002"), "0");
        EXPECT_EQ(v(x + "PREVOYCOL13002"), "100 000");
        // The scheme pays nothing here, so the last column equals the contract's 100,000.
        EXPECT_EQ(v(x + "PREVOYCOL14002"), "100 000");
        EXPECT_EQ(v(x + "PREVOYCOL13003"), "2 000");
        EXPECT_EQ(v(x + "PREVOYCOL211"), "Invalidité");
        EXPECT_EQ(v(x + "PREVOYCOL21002"), "Capital invalidité");
        EXPECT_EQ(v(x + "PREVOYCOL21003"), "Rente invalidité");
        EXPECT_EQ(v(x + "PREVOYCOL23003"), "3 000");
        EXPECT_EQ(v(x + "PREVOYCOL33002"), "40");
        EXPECT_EQ(v(x + "PREVOYCOLNB1"), "3");
        EXPECT_EQ(v(x + "PREVOYCOLNB3"), "2");
    }
    EXPECT_EQ(v("EPREVOYLG2"), "(existant)");
    EXPECT_EQ(v("SPREVOYLG2"), "(simulé)");

    // A person without contract: zeros, and the print makes no contract row.
    LibereVariables();
    InitVariables();
    // T2 becomes the current person while T1's contract stays in the table. The zeros below prove
    // that the contract is looked up by person.
    personne("T2", "0", 30000);
    PrepareGarantiesPersonnellesTNS(kPrefixe, "E");
    TrieVariables();
    EXPECT_EQ(v("EPREVOYCOL13002"), "0");
    EXPECT_EQ(v("EPREVOYCOL34002"), "0");
    int contrats = 0;
    // Walks the whole table to count the contract rows. A second one would mean that preparing the
    // print had stored an empty contract for T2.
    for (HLitPremier("RETSURCO", "SOCCLIRUBR"); !HEnDehors(); HLitSuivant("RETSURCO", "SOCCLIRUBR"))
        contrats += RETSURCO.text(retsurco::RUBRIQUE) == "85001";
    EXPECT_EQ(contrats, 1); // T1's
}

// An employee's entry: "IWIMPPREVP" and only the ticked variant.
TEST_F(PrevoyancePersonnelleTest, EmployeeEntry)
{
    personne("S1", "2", 30000);
    // Only the simulated variant of category 2 is ticked. The current category is then set to 3,
    // so the option is found only if the entry first restores the person's own category.
    option("EPREVOYANP2C");
    CategorieCourante = "3";
    ImpPrevoyancePersonnelle(kPrefixe);
    TrieVariables();
    EXPECT_EQ(CategorieCourante, "2");
    PremiereImpression();
    EXPECT_EQ(ImpressionSuivante(), "IWIMPPREVP," + kPrefixe);
    // The variant that was not ticked must leave no title at all, which a count shows more surely
    // than an empty value.
    EXPECT_EQ(fois("EPREVLG1"), 0);
    EXPECT_EQ(v("SPREVLG1"), "Garanties personnelles");
}

} // namespace

/*
 * Checks how the rubric rows of RETSURCO are numbered, read, created, and read for a whole company
 * at once. The helpers add rows through the shared buffers, then each case calls the service and
 * looks at the buffers or the index. The index key joins company, person, rubric and sequence, and
 * the cases turn on how that key is built and ordered. The reader for a whole company is compared
 * with the read of a single person, which serves as its reference.
 */
#include "services/dossier/Rubriques.h"

#include "DossierTest.h"
#include "services/tables/Champs.h"

#include <optional>
#include <vector>

namespace {

// Both helpers clear and refill a shared buffer, so a test that wants its own values in RETSURCO
// or CLISOC sets them after the rows are added.
class Rubriques : public DossierTest {
protected:
    static void rubrique(const std::string& societe, const std::string& personne, const std::string& code,
                         const std::string& sequence, float valeur = 0)
    {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, societe);
        RETSURCO.setText(retsurco::CODCLI, personne);
        RETSURCO.setText(retsurco::RUBRIQUE, code);
        RETSURCO.setText(retsurco::SEQUENCE, sequence);
        RETSURCO.setReal(retsurco::MONTANT, valeur);
        ajoute("RETSURCO");
    }
    static void personne(const std::string& code, const std::string& situation)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, "01000001");
        CLISOC.setText(clisoc::SituationFamille, situation);
        ajoute("CLISOC");
    }
};

TEST_F(Rubriques, NextKeyFollowsTheHighestSequenceOfThatPersonAndRubric)
{
    std::string cle;
    // Company and person are passed joined, 8 and 9 characters. With no row yet the sequence is
    // 001, and the key is 01000001, 010000011, 82001 and 001 end to end, 25 characters.
    ProchaineCleRubrique("01000001010000011", "82001", cle);
    EXPECT_EQ(cle, "0100000101000001182001001");
    // The gap between 001 and 004 is not filled: the next sequence is 005. The 009 of another
    // rubric and the 007 of another person would give 010 or 008 if they were counted.
    rubrique("01000001", "010000011", "82001", "001");
    rubrique("01000001", "010000011", "82001", "004");
    rubrique("01000001", "010000011", "82002", "009");
    rubrique("01000001", "010000022", "82001", "007");
    ProchaineCleRubrique("01000001010000011", "82001", cle);
    EXPECT_EQ(cle, "0100000101000001182001005");
}

TEST_F(Rubriques, ReadsTheRubricOrCreatesItAndKeepsThePersonBuffer)
{
    personne("010000011", "M");
    personne("010000022", "C");
    rubrique("01000001", "010000011", "85001", "001", 12.5f);

    // An unsaved entry in CLISOC stands for the caller's work. The reads below depend on the
    // person's family situation and must still leave this text in place.
    CLISOC.clear();
    CLISOC.setText(clisoc::NOM, "en cours");
    LitRubriquesSurcomplementaires("UPD", "01000001", "010000011", "85001");
    EXPECT_FLOAT_EQ(static_cast<float>(RETSURCO.real(retsurco::MONTANT)), 12.5f);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "en cours");

    struct Cas {
        std::string personne;
        std::string famille;
    };
    // With UPD a missing rubric is not written. Only the rate code is given, 05 for situation M,
    // 04 for C and also for a person who has no row, while RUBRIQUE stays empty.
    for (const Cas& c : std::vector<Cas>{{"010000011", "05"}, {"010000022", "04"}, {"010000099", "04"}}) {
        LitRubriquesSurcomplementaires("UPD", "01000001", c.personne, "82001");
        EXPECT_EQ(RETSURCO.text(retsurco::CODETAUXOPTION), c.famille) << c.personne;
        EXPECT_EQ(RETSURCO.text(retsurco::RUBRIQUE), "") << c.personne;
    }
    EXPECT_EQ(parcours("RETSURCO", "SOCCLIRUBR", 2), std::vector<std::string>{"85001"});

    LitRubriquesSurcomplementaires("NEW", "01000001", "010000011", "82001");
    LitRubriquesSurcomplementaires("NEW", "01000001", "010000011", "82001"); // found the second time
    EXPECT_EQ(parcours("RETSURCO", "SOCCLIRUBR", 2), (std::vector<std::string>{"82001", "85001"}));
    // The key stops before the sequence, at 22 characters, and so reaches the row that NEW created
    // for this person and rubric.
    HLitRecherche("RETSURCO", "SOCCLIRUBR", "0100000101000001182001");
    EXPECT_EQ(RETSURCO.text(retsurco::SEQUENCE), "001");
    EXPECT_EQ(RETSURCO.text(retsurco::CODETAUXOPTION), "05");
    EXPECT_EQ(RETSURCO.text(retsurco::CODSOC), "01000001");
    EXPECT_EQ(RETSURCO.text(retsurco::MARQUE), "E");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "en cours");
}

// The company's amounts read in one walk give, person by person, what the
// read of the person's rubric leaves in RETSURCO: the first sequence, none
// for another rubric or company, and nothing told for a key the index folds.
TEST_F(Rubriques, TheCompanysAmountsAreWhatEachPersonsReadGives)
{
    // Sequence 002 is written before 001, so the 10.5 expected follows the order of the key and
    // not that of writing.
    rubrique("01000001", "010000011", "82001", "002", 20.0f);
    rubrique("01000001", "010000011", "82001", "001", 10.5f);
    rubrique("01000001", "010000022", "82002", "001", 7.0f);
    rubrique("01000001", "12", "82001", "001", 3.25f);
    rubrique("01000001", "0100000", "82001", "001", 4.0f);
    // These companies stand just after and just before 01000001 in the index. A walk that overran
    // on either side would give 99 or 98 to person 010000099, who has nothing in 01000001.
    rubrique("01000002", "010000099", "82001", "001", 99.0f);
    rubrique("01000000", "010000099", "82001", "001", 98.0f);
    // Also a code longer than the key's 9 characters (cut to them) and one
    // with a blank before it.
    const std::vector<std::string> personnes{"010000011", "010000022", "010000033", "12", "0100000",
                                             "01000001", "010000099", "", "1", "0100000115", " 12"};
    RETSURCO.clear();
    // A mark in the buffer shows that building the reader gives back what the caller had there.
    RETSURCO.setText(retsurco::CODETAUXOPTION, "77");
    const MontantsRubrique montants("01000001", "82001");
    EXPECT_EQ(RETSURCO.text(retsurco::CODETAUXOPTION), "77");
    int trouves = 0;
    for (const std::string& p : personnes) {
        LitRubriquesSurcomplementaires("", "01000001", p, "82001");
        const double attendu = RETSURCO.real(retsurco::MONTANT);
        const std::optional<double> m = montants.montant(p);
        // A person without the rubric must get 0 as a value; an empty result would mean that the
        // reader does not answer.
        ASSERT_TRUE(m.has_value()) << p;
        EXPECT_EQ(*m, attendu) << p;
        trouves += attendu != 0;
    }
    // The four are 010000011 with 10.5, 12 with 3.25, 0100000 with 4, and 0100000115, which is cut
    // to 010000011 and gives 10.5 again. The count shows that the loop did not merely compare
    // zeros.
    EXPECT_EQ(trouves, 4);
    EXPECT_FALSE(MontantsRubrique("01000002", "82001").montant("abc").has_value());
    EXPECT_FALSE(montants.montant("\xC3\x89T\xC3\x89").has_value()); // a key other than ASCII
    EXPECT_FALSE(MontantsRubrique("01000001", "8200a").montant("010000011").has_value());

    // A key the index folds (lower case) in the company: nothing told.
    rubrique("01000001", "abc", "82001", "001", 1.0f);
    // One lower case person code silences the reader for the whole company, even for persons whose
    // own keys are plain.
    const MontantsRubrique plie("01000001", "82001");
    for (const std::string& p : personnes)
        EXPECT_FALSE(plie.montant(p).has_value()) << p;
    // The silence stops at the company: 01000002 has no such key and still answers.
    EXPECT_EQ(MontantsRubrique("01000002", "82001").montant("010000099"), std::optional<double>(99.0));
}

} // namespace

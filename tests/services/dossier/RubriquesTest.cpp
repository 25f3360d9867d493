#include "services/dossier/Rubriques.h"

#include "DossierTest.h"
#include "services/tables/Champs.h"

namespace {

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
    ProchaineCleRubrique("01000001010000011", "82001", cle);
    EXPECT_EQ(cle, "0100000101000001182001001");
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

    CLISOC.clear();
    CLISOC.setText(clisoc::NOM, "en cours");
    LitRubriquesSurcomplementaires("UPD", "01000001", "010000011", "85001");
    EXPECT_FLOAT_EQ(static_cast<float>(RETSURCO.real(retsurco::MONTANT)), 12.5f);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "en cours");

    struct Cas {
        std::string personne;
        std::string famille;
    };
    for (const Cas& c : std::vector<Cas>{{"010000011", "05"}, {"010000022", "04"}, {"010000099", "04"}}) {
        LitRubriquesSurcomplementaires("UPD", "01000001", c.personne, "82001");
        EXPECT_EQ(RETSURCO.text(retsurco::CODETAUXOPTION), c.famille) << c.personne;
        EXPECT_EQ(RETSURCO.text(retsurco::RUBRIQUE), "") << c.personne;
    }
    EXPECT_EQ(parcours("RETSURCO", "SOCCLIRUBR", 2), std::vector<std::string>{"85001"});

    LitRubriquesSurcomplementaires("NEW", "01000001", "010000011", "82001");
    LitRubriquesSurcomplementaires("NEW", "01000001", "010000011", "82001"); // found the second time
    EXPECT_EQ(parcours("RETSURCO", "SOCCLIRUBR", 2), (std::vector<std::string>{"82001", "85001"}));
    HLitRecherche("RETSURCO", "SOCCLIRUBR", "0100000101000001182001");
    EXPECT_EQ(RETSURCO.text(retsurco::SEQUENCE), "001");
    EXPECT_EQ(RETSURCO.text(retsurco::CODETAUXOPTION), "05");
    EXPECT_EQ(RETSURCO.text(retsurco::CODSOC), "01000001");
    EXPECT_EQ(RETSURCO.text(retsurco::MARQUE), "E");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "en cours");
}

} // namespace

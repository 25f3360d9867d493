/*
 * Checks how the situation of a person is gathered from the tables into one record. Each case
 * writes its rows, calls ChargeSituationClient with a person code and a company code, and compares
 * the fields filled. A company code leads to the SOCIETE and CLISOC rows; one made of eight blanks
 * leads to the private client's CLIENT and REVENUS rows.
 */
#include "services/dossier/SituationClient.h"

#include "ShellTestSupport.h"
#include "services/tables/Champs.h"

namespace {

using SituationClientTest = DossierShellTest;

TEST_F(SituationClientTest, PersonOfACompany)
{
    ajouteSociete("01000001");
    // The buffer is still on the company just added, so HModifie completes that row. The fund kept
    // as 099 and two blanks is expected as 00099, filled with zeros on the left to five
    // characters.
    SOCIETE.setText(societe::CAISSES, "099  ", 1);
    SOCIETE.setText(societe::CAISSES, "12345", 2);
    HModifie("SOCIETE");
    ajoutePersonne("010000051", "01000001", "0", "DURAND", "Anne");
    CLISOC.setText(clisoc::SituationFamille, "M");
    CLISOC.setText(clisoc::DateNaiss, "19700315");
    CLISOC.setReal(clisoc::Salaire, 52000);
    CLISOC.setReal(clisoc::TauxCharges, 0.1f, 2);
    HModifie("CLISOC");
    // Added last, so CLISOC holds MARTIN when DURAND is loaded, and finding MARTIN again shows
    // that the buffer was restored.
    ajoutePersonne("010000061", "01000001", "1", "MARTIN", "Paul");

    DateTravail = "20250601";
    // Starts false, so the true expected below comes from the call.
    AvecReversion = false;
    RecSituationClient s;
    ChargeSituationClient(s, "010000051", "01000001");
    EXPECT_EQ(s.kind, "PE");
    EXPECT_EQ(s.name, "DURAND");
    EXPECT_EQ(s.birthDate, "19700315");
    EXPECT_EQ(s.firstFund, "00099");
    EXPECT_EQ(s.secondFund, "12345");
    EXPECT_EQ(s.rank, "1");
    EXPECT_EQ(s.codePrefix, "01");
    EXPECT_EQ(s.referenceDate, "20250601");
    EXPECT_EQ(s.income40017, 52000); // a director's pay
    EXPECT_EQ(s.salaries, 0);
    // Occurrence 2 of the table field is element 1 of the record, which counts from 0.
    EXPECT_FLOAT_EQ(s.contributionRates[1], 0.1f);
    EXPECT_TRUE(AvecReversion);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "MARTIN"); // the caller's buffer is back

    // The record still holds DURAND, so an unknown person must empty it and not leave the old
    // values.
    ChargeSituationClient(s, "010000091", "01000001");
    EXPECT_EQ(s.personCode, "");
    EXPECT_EQ(s.kind, "");
    AvecReversion = false;
}

TEST_F(SituationClientTest, PrivateClientWithSpouseAndIncomes)
{
    // Cuts a 9-character code: 010000071 gives adviser 01, number 000007 and type 1. The spouse
    // has the same adviser and number with type 2.
    auto client = [&](const std::string& code, const std::string& nom, const std::string& situation) {
        CLIENT.clear();
        CLIENT.setText(client::NUMCOMMER, code.substr(0, 2));
        CLIENT.setText(client::NUMCLI, code.substr(2, 6));
        CLIENT.setText(client::TYPECLI, code.substr(8, 1));
        CLIENT.setText(client::NOM, nom);
        CLIENT.setText(client::SituationFamille, situation);
        CLIENT.setText(client::DateNaiss, nom == "LUI" ? "19600101" : "19620202");
        ajoute(CLIENT);
    };
    client("010000071", "LUI", "M");
    client("010000072", "ELLE", "M");
    auto revenu = [&](const std::string& code, float montant, float second) {
        REVENUS.clear();
        REVENUS.setText(revenus::CODCLI, "010000071");
        REVENUS.setText(revenus::CODE, code);
        REVENUS.setText(revenus::SEQUENCE, code == "40001" ? "001" : "002");
        REVENUS.setReal(revenus::MONTANT, montant);
        REVENUS.setReal(revenus::MontantComplement, second);
        ajoute(REVENUS);
    };
    revenu("40001", 30000, 1000);
    revenu("40014", 500, 0);

    RecSituationClient s;
    ChargeSituationClient(s, "010000071", "        ");
    EXPECT_EQ(s.kind, "SY");
    EXPECT_EQ(s.companyCode, "        ");
    EXPECT_EQ(s.name, "LUI");
    EXPECT_EQ(s.spouseName, "ELLE");
    EXPECT_EQ(s.spouseBirthDate, "19620202");
    // Both amounts of the 40001 row count, 30000 + 1000; the 500 of 40014 goes to its own field
    // only.
    EXPECT_EQ(s.salaries, 31000);
    EXPECT_EQ(s.income40014, 500);
}

} // namespace

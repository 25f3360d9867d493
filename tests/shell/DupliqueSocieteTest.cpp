/*
 * Drives DupliqueSociete through scripted windows, then reads the tables to see which company
 * ended up under which code. The first test fills a company, makes its code current, plays the
 * dialogue and calls finish() before looking at the rows. The second has a blank current code and
 * expects a single error and nothing else.
 */
#include "shell/MenusSecondaires.h"

#include "services/dossier/DossierSocieteTestSupport.h"

TEST_F(DossierSociete, DuplicationCopiesTheDossierUnderANewCode)
{
    const std::string a = societe("01", "000001", "DUPONT SA", "44306184100047");
    remplit(a);
    CodeSocieteCourante = a;
    ScriptedRuntime& r = script("expect window FEN_DUPPLIQ\n"
                                "expect field SAI_RS=DUPONT SA\n"
                                "answer OKI\n"
                                "expect message Le SIRET 44306184100047 existe déjà pour la société DUPONT SA.\n"
                                "expect message La raison sociale DUPONT SA existe déjà.\n"
                                "expect window FEN_DUPPLIQ\n"
                                "set SAI_RS=DUPONT HOLDING\n"
                                "set SAI_SIRET=44306184100099\n"
                                "answer OKI\n"
                                "expect message Duplication terminée !\n"
                                "expect window IFC_SAIENTR\n"
                                "expect field NOMSOCIETE=DUPONT HOLDING\n"
                                "answer ESC\n");
    DupliqueSociete();
    r.finish();
    EXPECT_EQ(CodeSocieteCourante, a);

    // The new code receives the old name and SIRET, while the original code, still the current
    // one, takes the typed DUPONT HOLDING. Looking up the old name therefore finds the copy.
    const std::string copie = codeDe("DUPONT SA");
    ASSERT_EQ(copie.substr(0, 2), "01");
    ASSERT_NE(copie, a);
    HLitRecherche("SOCIETE", "CODSOC", copie);
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(SOCIETE.keyText(1), copie);
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "DUPONT SA");
    EXPECT_EQ(SOCIETE.text(societe::SIRET), "44306184100047");
    HLitRecherche("SOCIETE", "CODSOC", a);
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "DUPONT HOLDING");
    EXPECT_EQ(SOCIETE.text(societe::SIRET), "44306184100099");

    const auto original = compte(a);
    // SOCIETE is skipped because its two rows were compared field by field above. A table that
    // copiee() rejects must have no row under the new code.
    for (const auto& [table, n] : compte(copie)) {
        if (table == "SOCIETE")
            continue;
        EXPECT_EQ(n, copiee(table) ? original.at(table) : 0) << table;
    }
}

TEST_F(DossierSociete, DuplicationWithoutAnOpenCompanyOnlyTellsTheUser)
{
    GatewayRecorder gateway;
    CodeSocieteCourante = "        ";
    DupliqueSociete();
    EXPECT_EQ(gateway.log(), (std::vector<std::string>{"ERREUR,Vous devez ouvrir la société que vous souhaitez dupliquer."}));
}

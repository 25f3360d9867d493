#include "EchangeTestSupport.h"

#include "services/DictionnaireImpression.h"
#include "services/tables/Champs.h"

class ListeSalariesTest : public EchangeTest {
protected:
    void SetUp() override
    {
        EchangeTest::SetUp();
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        EchangeTest::TearDown();
    }

    static void personne(const std::string& code, const std::string& societe, const std::string& nom,
                         const std::string& prenom, const std::string& categorie, int16_t cotisees = 0,
                         int16_t anciennete = 0, const std::string& cadre = "", const std::string& art36 = "")
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, prenom);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setInteger(clisoc::AnneesAnterieures, cotisees, clisoc::NbCotisee);
        CLISOC.setInteger(clisoc::AnneesAnterieures, anciennete, clisoc::NbAnciennete);
        CLISOC.setText(22, cadre);
        CLISOC.setText(23, art36);
        HAjoute("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    // The prefix of the last print request and its code.
    static std::string dernierPrefixe(std::string* code = nullptr)
    {
        std::string derniere, ligne;
        PremiereImpression();
        while (!(ligne = ImpressionSuivante()).empty())
            derniere = ligne;
        if (code)
            *code = derniere.substr(0, derniere.find(','));
        return derniere.substr(derniere.find(',') + 1);
    }
    static std::string valeur(const std::string& prefixe, const std::string& nom)
    {
        TrieVariables();
        return LitVariableCode(prefixe, nom);
    }
};

TEST_F(ListeSalariesTest, TheComplementListsEveryPersonOfTheCompanyDirectorsIncluded)
{
    CodeSocieteCourante = kCode;
    personne("000000001", kCode, "DE LA TOUR", "Jean", "1", 12, 3, "20100315", "");
    personne("000000002", kCode, "DURAND", "Marie", "0");
    personne("000000003", kCode, "MARTIN", "Paul", "2", 4, 0, "", "20050105");
    personne("000000004", kCode, "LEGRAND", "Luc", "3");
    personne("000000001", kAutre, "AUTRE", "Anne", "1");

    ImpIFCComplement();

    std::string code;
    const std::string p = dernierPrefixe(&code);
    EXPECT_EQ(code, "IWIMPCOMPLE");
    EXPECT_EQ(valeur(p, "CPLLG1"), "Complément IFC");
    EXPECT_EQ(valeur(p, "CPLNB1"), "5");
    const struct {
        const char* ligne;
        const char* nom;
        const char* categorie;
        const char* cotisees;
        const char* anciennete;
    } attendus[] = {
        {"001", "DE LA TOUR Jean", "Cadre", "12", "3"},
        {"002", "DURAND Marie", "", "0", "0"},
        {"003", "MARTIN Paul", "Article 36", "4", "0"},
        {"004", "LEGRAND Luc", "Non cadre", "0", "0"},
    };
    for (const auto& a : attendus) {
        SCOPED_TRACE(a.ligne);
        EXPECT_EQ(valeur(p, std::string("CPLCOL1") + a.ligne), a.nom);
        EXPECT_EQ(valeur(p, std::string("CPLCOL2") + a.ligne), a.categorie);
        EXPECT_EQ(valeur(p, std::string("CPLCOL3") + a.ligne), a.cotisees);
        EXPECT_EQ(valeur(p, std::string("CPLCOL4") + a.ligne), a.anciennete);
    }
    EXPECT_NE(valeur(p, "CPLCOL5001").find("15-03-2010"), std::string::npos) << valeur(p, "CPLCOL5001");
    EXPECT_EQ(valeur(p, "CPLCOL6001"), "");
    EXPECT_EQ(valeur(p, "CPLCOL5003"), "");
    EXPECT_NE(valeur(p, "CPLCOL6003").find("5-01-2005"), std::string::npos) << valeur(p, "CPLCOL6003");
    EXPECT_EQ(valeur(p, "CPLCOL1005"), "");
}

TEST_F(ListeSalariesTest, ACompanyWithoutPersonsGivesOnlyTheTitleAndOne)
{
    CodeSocieteCourante = kCode;
    personne("000000001", kAutre, "AUTRE", "Anne", "1");
    ImpIFCComplement();
    const std::string p = dernierPrefixe();
    EXPECT_EQ(valeur(p, "CPLNB1"), "1");
    EXPECT_EQ(valeur(p, "CPLCOL1001"), "");
}

TEST_F(ListeSalariesTest, TheComplementWindowClosedWithoutPrintingRegistersNothing)
{
    CodeSocieteCourante = kCode;
    ScriptedRuntime& r = script("expect window IFC_COMP_IFC\nanswer ESC\n");
    OuvreFenetreTheme("IFC_COMP_IFC");
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r.log(), "Ferme"));
    EXPECT_EQ(dernierPrefixe(), "");
}

#include "payroll/ProduitsEpargne.h"

#include "services/tables/Champs.h"
#include "services/dossier/DossierTest.h"

#include <cstring>

namespace {

class ProduitsEpargne : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeSocieteCourante = "01000001";
    }

    // A PRODUITS row of those key parts whose PEE top-up is `abondement`.
    void produit(const std::string& prefixe, const std::string& personne, const std::string& suite, float abondement)
    {
        PRODUITS.clear();
        PRODUITS.setText(produits::CODPROD, prefixe);
        PRODUITS.setText(produits::CODSOC, "01000001");
        PRODUITS.setText(produits::CODCLI, personne);
        PRODUITS.setText(produits::SEQUENCE, suite);
        std::memcpy(PRODUITS.data() + 1271, &abondement, sizeof abondement);
        ajoute("PRODUITS");
    }
};

TEST_F(ProduitsEpargne, OnlyTheExactKeyIsTaken)
{
    struct Cas {
        const char* nom;
        std::string personne, type;
        float abondement;
    };
    produit("PEE  SIM", "000000001", "000", 1200);
    produit("PEE  SOC", "12345678", "0001", 900); // longer than the key searched below
    const Cas cas[] = {
        {"found", "000000001", "SIM", 1200},
        {"a row whose key only begins with the key searched", "12345678", "SOC", 0},
        {"two-character plan type: a shorter key", "000000001", "SI", 0},
        {"unknown person", "000000002", "SIM", 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ProduitPEE.octets.fill(0xFF);
        ChargeProduitPEE(c.personne, c.type);
        EXPECT_EQ(ProduitPEE.abondement(), c.abondement);
        if (c.abondement == 0) {
            // The default record: product and company codes, no person.
            EXPECT_EQ(ProduitPEE.codeProduit(), "PEE  " + c.type);
            EXPECT_EQ(ProduitPEE.codeSociete(), "01000001");
            EXPECT_EQ(ProduitPEE.codePersonne(), "");
            EXPECT_EQ(ProduitPEE.montantCapital(), 0);
        } else {
            EXPECT_EQ(ProduitPEE.codePersonne(), c.personne);
        }
    }
}

TEST_F(ProduitsEpargne, InterCompanyPlanOfTheCurrentPerson)
{
    ProduitPEEPEI = {};
    ProduitPEEPEI.fixeEntree(1, 2025, 10000, 500);
    ProduitPEEPEI.fixeEntree(40, 2026, 0, 250);
    PRODUITS.clear();
    std::copy(ProduitPEEPEI.octets.begin(), ProduitPEEPEI.octets.end(), PRODUITS.data());
    PRODUITS.setText(produits::CODPROD, "PEEPEI  ");
    PRODUITS.setText(produits::CODSOC, "01000001");
    PRODUITS.setText(produits::CODCLI, "000000001");
    PRODUITS.setText(produits::SEQUENCE, "000");
    ajoute("PRODUITS");

    CodePersonneCourante = "000000001";
    ProduitPEEPEI = {};
    ChargeProduitPEEPEI();
    EXPECT_EQ(ProduitPEEPEI.annee(1), 2025);
    EXPECT_EQ(ProduitPEEPEI.montant(1), 10000);
    EXPECT_EQ(ProduitPEEPEI.abondement(40), 250);
    EXPECT_EQ(ProduitPEEPEI.annee(41), 0);

    CodePersonneCourante = "000000002";
    ChargeProduitPEEPEI();
    EXPECT_EQ(ProduitPEEPEI.abondement(1), 0);
    EXPECT_EQ(ProduitPEEPEI.codeProduit(), "PEEPEI  ");
    EXPECT_EQ(ProduitPEEPEI.codePersonne(), "000000002");
    EXPECT_EQ(ProduitPEEPEI.codeSociete(), "01000001");
}

} // namespace

#include "payroll/ProduitsEpargne.h"
#include "payroll/MargesLegales.h"

#include "services/tables/Champs.h"
#include "services/dossier/DossierTest.h"

#include <cstring>
#include <string>
#include <vector>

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

// The company's plan rows read once give each loader what its own search
// gives: the exact key's first row, nothing for a longer or shorter key or
// another company, and nothing told (the loader searches) for a simulated
// plan or a key the index folds.
TEST_F(ProduitsEpargne, TheCompanysRowsGiveWhatEachSearchGives)
{
    produit("PEE  SOC", "000000001", "000", 900);
    produit("PEE  SOC", "000000001", "000", 901); // a second row of that key
    produit("PEE  SOC", "000000002", "0001", 902); // its sequence cut to the key's three characters
    produit("PEE  SIM", "000000003", "000", 903);
    produit("PEEPEI  ", "000000002", "000", 904);
    produit("PERCOSOC", "000000003", "000", 905);
    PRODUITS.clear();
    PRODUITS.setText(produits::CODPROD, "PEE  SOC");
    PRODUITS.setText(produits::CODSOC, "01000002");
    PRODUITS.setText(produits::CODCLI, "000000004");
    PRODUITS.setText(produits::SEQUENCE, "000");
    ajoute("PRODUITS");
    PRODUITS.clear();
    PRODUITS.setText(produits::CODCLI, "avant");
    const std::vector<uint8_t> avant = PRODUITS.save();
    const ProduitsSociete produits;
    EXPECT_EQ(PRODUITS.save(), avant);

    int trouves = 0, dits = 0;
    for (const std::string personne : {"000000001", "000000002", "000000003", "000000004", "00000000", "1"}) {
        SCOPED_TRACE(personne);
        CodePersonneCourante = personne;
        for (const std::string type : {"SOC", "SIM"}) {
            ChargeProduitPEE(personne, type);
            const auto pee = ProduitPEE.octets;
            ChargeProduitPERCO(personne, type);
            const auto perco = ProduitPERCO.octets;
            ChargeProduitPEE(personne, type, &produits);
            EXPECT_EQ(ProduitPEE.octets, pee) << type;
            ChargeProduitPERCO(personne, type, &produits);
            EXPECT_EQ(ProduitPERCO.octets, perco) << type;
            trouves += ProduitPEE.abondement() != 0;
            dits += produits.ligne("PEE  " + type + "01000001" + personne + "000").has_value();
        }
        ChargeProduitPEEPEI();
        const auto peepei = ProduitPEEPEI.octets;
        ChargeProduitPEEPEI(&produits);
        EXPECT_EQ(ProduitPEEPEI.octets, peepei);
    }
    EXPECT_EQ(trouves, 3);
    EXPECT_EQ(dits, 6); // the plans of type "SOC"

    // A key the index folds: nothing told.
    produit("PEE  SOC", "abc", "000", 906);
    EXPECT_FALSE(ProduitsSociete().ligne("PEE  SOC01000001000000001000").has_value());
}

} // namespace

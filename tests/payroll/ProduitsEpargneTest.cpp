#include "payroll/ProduitsEpargne.h"
#include "payroll/MargesLegales.h"

#include "services/tables/Champs.h"
#include "services/dossier/DossierTest.h"

#include <cstring>
#include <string>
#include <tuple>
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
    // The PEE/PEI row of `personne` holding `entrees`.
    void planPEEPEI(const std::string& personne, const TProduitPEEPEI& entrees)
    {
        PRODUITS.clear();
        std::copy(entrees.octets.begin(), entrees.octets.end(), PRODUITS.data());
        PRODUITS.setText(produits::CODPROD, "PEEPEI  ");
        PRODUITS.setText(produits::CODSOC, "01000001");
        PRODUITS.setText(produits::CODCLI, personne);
        PRODUITS.setText(produits::SEQUENCE, "000");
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
    planPEEPEI("000000001", ProduitPEEPEI);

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

// The top-ups a statement reads of a person's plans, with the run's rows and
// without: those of the records the loaders give (the globals they fill
// left alone).
void memesAbondements(const std::string& personne, const std::string& type, const ProduitsSociete& produits)
{
    const bool simule = type == "SIM";
    const std::string annee = "2025";
    CodePersonneCourante = personne;
    ChargeProduitPEE(personne, type);
    ChargeProduitPERCO(personne, type);
    ChargeProduitPEEPEI();
    const auto charges = std::make_tuple(ProduitPEE.octets, ProduitPERCO.octets, ProduitPEEPEI.octets);
    std::vector<float> peepei;
    for (int i = 1; !simule && i <= TProduitPEEPEI::kEntrees; ++i)
        if (ProduitPEEPEI.abondement(i) != 0 && ProduitPEEPEI.annee(i) == 2025)
            peepei.push_back(ProduitPEEPEI.abondement(i));
    for (const ProduitsSociete* lignes : {static_cast<const ProduitsSociete*>(nullptr), &produits}) {
        const AbondementsEtat a = LitAbondementsEtat(personne, simule, annee, lignes);
        EXPECT_EQ(a.pee, ProduitPEE.abondement()) << type;
        EXPECT_EQ(a.perco, ProduitPERCO.abondement()) << type;
        EXPECT_EQ(a.peepei, peepei) << type;
    }
    EXPECT_TRUE(charges == std::make_tuple(ProduitPEE.octets, ProduitPERCO.octets, ProduitPEEPEI.octets));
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
    // Person 1's inter-company plan: top-ups of the working year (one
    // negative, one of 0), and of another year.
    TProduitPEEPEI entrees;
    entrees.fixeEntree(1, 2025, 0, 150);
    entrees.fixeEntree(2, 2024, 0, 70);
    entrees.fixeEntree(3, 2025, 10, 0);
    entrees.fixeEntree(4, 2025, 0, -20);
    planPEEPEI("000000001", entrees);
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
            memesAbondements(personne, type, produits);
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

// A run knows without a key that a company with no row of a plan has none
// for a person; each loader must still give, byte for byte, what its plain
// search gives, whatever the person's code (case, accents, spaces, length)
// and whatever rows other companies or other plans hold.
TEST_F(ProduitsEpargne, ACompanyWithoutPlanRowsGivesWhatTheSearchesGive)
{
    const auto ligne = [](const std::string& prefixe, const std::string& societe, const std::string& personne,
                          float abondement) {
        PRODUITS.clear();
        PRODUITS.setText(produits::CODPROD, prefixe);
        PRODUITS.setText(produits::CODSOC, societe);
        PRODUITS.setText(produits::CODCLI, personne);
        PRODUITS.setText(produits::SEQUENCE, "000");
        std::memcpy(PRODUITS.data() + 1271, &abondement, sizeof abondement);
        ajoute("PRODUITS");
    };
    // Other companies' rows, around the companies below in key order.
    for (const std::string prefixe : {"PEE  SOC", "PERCOSOC", "PEEPEI  ", "PEE  SIM"})
        for (const std::string societe : {"01000001", "09000001"})
            ligne(prefixe, societe, "000000001", 100);
    // 03: a PEE row only; 04: simulated plans only; 095: a PEE row of a
    // code the index folds (after every other company's: a run that meets
    // such a key next to a company's rows cannot tell); 06000001: every plan
    // of person 000000001, read by the shorter company code 0600000 (its PEE
    // and PEEPEI keys begin with that one's, not its PERCO keys, padded).
    ligne("PEE  SOC", "03000001", "000000001", 300);
    ligne("PEE  SIM", "04000001", "000000001", 400);
    ligne("PERCOSIM", "04000001", "000000001", 401);
    ligne("PEE  SOC", "09500001", "abc", 500);
    for (const std::string prefixe : {"PEE  SOC", "PERCOSOC", "PEEPEI  "})
        ligne(prefixe, "06000001", "000000001", 600);
    struct Cas {
        const char* nom;
        std::string societe; // the run's
        std::string chargee; // the company of the loads
        int sansLigne; // plans the run knows without a row
    };
    const Cas cas[] = {
        {"no plan rows", "02000001", "02000001", 3},
        {"a PEE row only", "03000001", "03000001", 2},
        {"simulated plans only", "04000001", "04000001", 3},
        {"a folded key", "09500001", "09500001", 0},
        {"another company's keys begin with its", "0600000", "0600000", 1},
        {"the company changed since the run read", "02000001", "03000001", 0},
    };
    const std::string personnes[] = {"000000001", "000000002", "1000000001", "abc", "ABC", "Abc",
                                     "\xC3\x89mile", "\xC3\x89MILE", "EMILE", " 12 ", "12 ", "", "123456789AB"};
    int trouvees = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CodeSocieteCourante = c.societe;
        const ProduitsSociete produits;
        CodeSocieteCourante = c.chargee;
        int sansCle = 0;
        for (const std::string& personne : personnes) {
            SCOPED_TRACE(personne);
            for (const std::string type : {"SOC", "SIM"}) {
                ProduitPEE.octets.fill(0xFF);
                ChargeProduitPEE(personne, type);
                const auto pee = ProduitPEE.octets;
                ProduitPEE.octets.fill(0xFF);
                ChargeProduitPEE(personne, type, &produits);
                EXPECT_EQ(ProduitPEE.octets, pee) << type;
                trouvees += ProduitPEE.abondement() != 0;
                ProduitPERCO.octets.fill(0xFF);
                ChargeProduitPERCO(personne, type);
                const auto perco = ProduitPERCO.octets;
                ProduitPERCO.octets.fill(0xFF);
                ChargeProduitPERCO(personne, type, &produits);
                EXPECT_EQ(ProduitPERCO.octets, perco) << type;
                trouvees += ProduitPERCO.abondement() != 0;
                memesAbondements(personne, type, produits);
            }
            CodePersonneCourante = personne;
            ProduitPEEPEI.octets.fill(0xFF);
            ChargeProduitPEEPEI();
            const auto peepei = ProduitPEEPEI.octets;
            ProduitPEEPEI.octets.fill(0xFF);
            ChargeProduitPEEPEI(&produits);
            EXPECT_EQ(ProduitPEEPEI.octets, peepei);
            for (const ProduitsSociete::Plan plan : {ProduitsSociete::PERCO, ProduitsSociete::PEE, ProduitsSociete::PEEPEI})
                sansCle += produits.aucune(plan, CodeSocieteCourante, personne);
        }
        // The 9 plain codes of the 13, for each plan without a row.
        EXPECT_EQ(sansCle, c.sansLigne * 9);
    }
    // Found: the PEE row of 03 (twice: its own run and the changed
    // company's loads), the simulated PEE and PERCO of 04, the PEE of 0600000's
    // person 1000000001; not the row of "abc".
    EXPECT_EQ(trouvees, 5);
}

} // namespace

/*
 * Checks the two pension tables of a company director, the existing one (names in RE) and the
 * simulated one (names in RES). Each test adds records for the single person D1, runs the
 * preparation, then reads back the print variables it wrote and compares labels and formatted
 * amounts. The records, the print variables and EtatSimule are state shared with the code under
 * test, so records and state must be in place before the context is loaded. A test that prepares
 * the same table twice has to free and reinitialise the variables in between.
 */
#include "ifc/IFCTestSupport.h"

#include "payroll/ProduitsEpargne.h"
#include "pensions/TableMortalite.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/dossier/EtudeSociete.h"
#include "studies/ProjectionPERE.h"
#include "studies/RetraiteDirigeant.h"
#include "studies/RetraitesPersonnes.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The context and the readers below must use this same prefix, or the lookups would search for
// names that were not written.
const std::string kPrefixe = "20260101000011";

class TableauxRetraiteDirigeantTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        EtatSimule = false;
        ajouteSociete();
        ajoutePersonne({.code = "D1", .nom = "DUPONT", .prenom = "Jean", .categorie = "2", .naissance = "19700101", .entree = "20050301", .salaire = 80000});
        CodePersonneCourante = "D1";
        CategorieCourante = "2";
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        // One test leaves this true; putting it back keeps a simulated state from outliving it.
        EtatSimule = false;
        IFCTest::TearDown();
    }

    // A profession row of D1: base, complementary A and B pensions at
    // retirement (acquired), their reversions and death annuities.
    static void profession(const std::string& code, float base, float a, float b, float reversion = 0,
                           float deces = 0)
    {
        // The buffer is shared by successive calls, so it is cleared to keep one row's fields out
        // of the next.
        PROFCLI.clear();
        PROFCLI.setText(profcli::CODCLI, "D1");
        PROFCLI.setText(profcli::CODSOC, kSociete);
        PROFCLI.setText(profcli::CODPROF, code);
        PROFCLI.setReal(profcli::RetraiteBase, base, profcli::RBACQUIS);
        PROFCLI.setReal(profcli::RetraiteComplA, a, profcli::RCACQUIS);
        PROFCLI.setReal(profcli::RetraiteComplB, b, profcli::RC2ACQUIS);
        // Reversion and death annuity share one field and differ only by index: RBREVRET feeds the
        // third column of the table, RBREVERS the fourth.
        PROFCLI.setReal(profcli::ReversionBase, reversion, profcli::RBREVRET);
        PROFCLI.setReal(profcli::ReversionBase, deces, profcli::RBREVERS);
        ajoute("PROFCLI");
    }

    // The director's simulated PERCO: annuity option and its annuities.
    static void perco(const std::string& option, float rente2)
    {
        PRODUITS.clear();
        PRODUITS.setText(produits::CODPROD, "PERCOSIM");
        PRODUITS.setText(produits::CODSOC, kSociete);
        PRODUITS.setText(produits::CODCLI, "D1");
        PRODUITS.setText(produits::SEQUENCE, "000");
        uint8_t* o = PRODUITS.data();
        // The annuity goes in as raw bytes at offset 2083, which is not a multiple of four; memcpy
        // avoids a misaligned float store.
        std::memcpy(o + 2075 + 8, &rente2, 4);
        writeBufferText(o + 2103, 1, option);
        ajoute("PRODUITS");
    }

    static void modifiePersonne(const std::string& civilite, const std::string& situation, float versementPERE = 0)
    {
        // ASSERT needs a void function, and a failure here leaves only this helper: the calling
        // test goes on.
        ASSERT_TRUE(relitPersonne("D1"));
        CLISOC.setText(clisoc::Sexe, civilite);
        CLISOC.setText(clisoc::SituationFamille, situation);
        CLISOC.setReal(clisoc::CotisationPERE, versementPERE);
        CLISOC.setReal(clisoc::TrancheImpot, 0.3f);
        HModifie("CLISOC");
    }

    static std::string valeur(const std::string& nom) { return LitVariableCode(kPrefixe, nom); }
    // Looks for the name rather than the value, so a variable written empty still counts as
    // written.
    static bool ecrit(const std::string& nom)
    {
        // The equals sign ends the name: without it, RENOMBRE would also match RENOMBRE2.
        const std::string cle = Majuscule(kPrefixe + nom) + "=";
        for (const std::string& l : LignesVariables())
            if (l.rfind(cle, 0) == 0)
                return true;
        return false;
    }
    // Label and three cells of row `i` of a table ("RE" or "RES").
    static std::vector<std::string> ligne(const std::string& table, int i)
    {
        std::vector<std::string> v;
        // Names join table, column and a three-digit row: RECOL1004 is the label of row 4. Column
        // 1 is the label, then come pension, reversion and death annuity.
        for (int c = 1; c <= 4; ++c)
            v.push_back(valeur(table + "COL" + std::to_string(c) + EntierEnChaine(i, 3)));
        return v;
    }

    // Called again for each table, once the records and EtatSimule are set, so that nothing loaded
    // earlier is reused.
    static ContexteRetraiteDirigeant contexte()
    {
        ContexteRetraiteDirigeant c;
        c.prefixe = kPrefixe;
        c.personne = CodePersonneCourante;
        c.societe = kSociete;
        ChargeContexteDirigeant(c);
        return c;
    }
};

using Ligne = std::vector<std::string>;

TEST_F(TableauxRetraiteDirigeantTest, ExistingTableShowsTheSchemesWithAPension)
{
    profession("03000", 12000, 6000.4f, 0.5f, 7000, 3000);
    PrepareRetraiteExistante(contexte());
    EXPECT_EQ(ligne("RE", 0), (Ligne{"Sécurité sociale*", "12 000", "7 000", "3 000"}));
    EXPECT_EQ(ligne("RE", 1), (Ligne{"ARRCO*", "6 000", "", ""}));
    // AGIRC's 0.5 rounds to 0: no row, but it counts in the total.
    EXPECT_EQ(ligne("RE", 2), (Ligne{"TOTAL", "18 001", "7 000", "3 000"}));
    // Shares of the 80 000 salary: 18 000.9 gives 22,50, 7 000 gives 8,75 and 3 000 gives 3,75.
    EXPECT_EQ(ligne("RE", 3), (Ligne{"Pourcentage du salaire brut", "22,50", "8,75", "3,75"}));
    // The index of the last row, not the number of rows: rows 0 to 3 give 3.
    EXPECT_EQ(valeur("RENOMBRE"), "3");
    EXPECT_FALSE(ecrit("RECOL1004"));
    EXPECT_FALSE(ecrit("ART83DCIM"));
    EXPECT_EQ(valeur("RELIGNE1"), "M. Jean DUPONT est employé dans l'entreprise depuis le 01/03/2005. Il perçoit un "
                                  "salaire brut de 80 000 €.");
    EXPECT_EQ(valeur("RELIGNE2"), "Au moment de la retraite, à 65 ans, il bénéficiera des rentes estimées suivantes :");
    EXPECT_EQ(valeur("REGRAPH"), NomGrapheRetraite("D1", false) + ".wmf");
    EXPECT_EQ(valeur("REQUI"), "M. Jean DUPONT");
    EXPECT_EQ(valeur("RECAP11"), "Art 82");
    EXPECT_EQ(valeur("RENOMBRE2"), "3");
    EXPECT_FALSE(ecrit("RELIGNE3"));
}

TEST_F(TableauxRetraiteDirigeantTest, HalfUnitsRoundToEven)
{
    profession("03000", 1000, 1.5f, 0.5f);
    PrepareRetraiteExistante(contexte());
    EXPECT_EQ(ligne("RE", 1), (Ligne{"ARRCO*", "2", "", ""}));
    // This is what tells the rounding rule apart: 1.5 gives 2 either way, but rounding halves up
    // would turn 0.5 into 1 and put an AGIRC row here.
    EXPECT_EQ(ligne("RE", 2)[0], "TOTAL");
    EXPECT_EQ(valeur("RENOMBRE"), "3");
}

TEST_F(TableauxRetraiteDirigeantTest, OtherProfessionsCountInBothTables)
{
    profession("03000", 10000, 5000, 2000);
    profession("04100", 3000, 400, 100);
    PrepareRetraiteExistante(contexte());
    PrepareRetraiteSimulee(contexte());
    EXPECT_EQ(ligne("RE", 0)[1], "13 000");
    // The second profession's base joins row 0 (10 000 + 3 000), while its two complementary
    // pensions merge here as 400 + 100.
    EXPECT_EQ(ligne("RE", 3), (Ligne{"Autres complémentaires*", "500", "", ""}));
    EXPECT_EQ(ligne("RE", 4)[1], "20 500");
    EXPECT_EQ(ligne("RES", 0)[1], "13 000");
    EXPECT_EQ(ligne("RES", 3)[1], "500");
    // Schemes keep fixed rows in the simulated table, so the total stays in row 9 and the
    // percentage in row 10 even when rows between are unwritten, as row 4 is here.
    EXPECT_EQ(ligne("RES", 9)[1], "20 500");
    EXPECT_EQ(valeur("RESNOMBRE"), "10");
    EXPECT_FALSE(ecrit("RESCOL1004"));
}

TEST_F(TableauxRetraiteDirigeantTest, WomanAndMarried)
{
    modifiePersonne("2", "M");
    PrepareRetraiteExistante(contexte());
    EXPECT_EQ(valeur("RELIGNE1"), "Mme Jean DUPONT est employée dans l'entreprise depuis le 01/03/2005. Elle perçoit "
                                  "un salaire brut de 80 000 €.");
    EXPECT_EQ(valeur("RELIGNE2"), "Selon la situation (retraite à 65 ans ou décès), Mme Jean DUPONT, ou son "
                                  "conjoint, bénéficiera des rentes estimées suivantes :");
    // No scheme: the total row first, then the percentage row, empty.
    EXPECT_EQ(ligne("RE", 0), (Ligne{"TOTAL", "", "", ""}));
    EXPECT_EQ(ligne("RE", 1), (Ligne{"Pourcentage du salaire brut", "", "", ""}));
    EXPECT_EQ(valeur("RENOMBRE"), "1");
}

TEST_F(TableauxRetraiteDirigeantTest, SimulatedPercoRow)
{
    profession("03000", 10000, 0, 0);
    struct Cas {
        std::string option;
        Ligne ligne;
        std::string total, reversion;
    };
    // Option 2 adds a 60 % reversion, 600 on 1 000; option 0 leaves only the label and keeps the
    // annuity out of the total.
    for (const Cas& c : {Cas{"2", {"PERCO", "1 000", "600", ""}, "11 000", "600"},
                         Cas{"0", {"PERCO", "", "", ""}, "10 000", ""}}) {
        // Without this, cells left from the first case could be read in the second, which expects
        // them empty.
        LibereVariables();
        InitVariables();
        HLitRecherche("PRODUITS", "CLEFPROD", "PERCOSIM");
        // The code is compared as well, so that only a PERCOSIM record is deleted before the next
        // one is added.
        if (!HEnDehors() && PRODUITS.text(produits::CODPROD) == "PERCOSIM")
            HSupprime("PRODUITS");
        perco(c.option, 1000);
        PrepareRetraiteSimulee(contexte());
        SCOPED_TRACE(c.option);
        EXPECT_EQ(ligne("RES", 7), c.ligne);
        EXPECT_EQ(ligne("RES", 9)[1], c.total);
        EXPECT_EQ(ligne("RES", 9)[2], c.reversion);
    }
}

TEST_F(TableauxRetraiteDirigeantTest, PereRowOnlyInASimulatedDossier)
{
    profession("03000", 10000, 0, 0);
    modifiePersonne("1", "M", 2000);
    PrepareRetraiteSimulee(contexte());
    // The 2 000 contribution alone brings no annuity: outside a simulated dossier the row has its
    // label only and the total ignores it.
    EXPECT_EQ(ligne("RES", 8), (Ligne{"PERE", "", "", ""}));
    EXPECT_EQ(ligne("RES", 9)[1], "10 000");

    LibereVariables();
    InitVariables();
    EtatSimule = true;
    PrepareRetraiteSimulee(contexte());
    // The expected annuity comes from the projection itself, so this checks that the table agrees
    // with it, not the amount as such.
    SimulationPERE s = PrepareSimulationPERE(LitProduitPERE(), "D1", std::nullopt);
    TableMortaliteLue mortalite;
    ProjectionPERE(s, mortalite);
    // Must stop the test here: front() on an empty vector is undefined.
    ASSERT_FALSE(s.rentes.empty());
    const float rente = s.rentes.front().renteBrute;
    ASSERT_GT(rente, 0);
    // Married, the product's default option: 60 % reversion.
    EXPECT_EQ(ligne("RES", 8), (Ligne{"PERE", FormatMontant(false, rente), FormatMontant(false, rente * 0.6), ""}));
    EXPECT_EQ(ligne("RES", 9)[1], FormatMontant(false, 10000 + rente));
    EXPECT_EQ(valeur("RESGRAPH"), NomGrapheRetraite("D1", true) + ".wmf");
}

TEST_F(TableauxRetraiteDirigeantTest, ContractsAndCapitals)
{
    // Existing article 82 taken as a capital, existing article 83.
    const auto contrat = [](const std::string& rubrique, float montant, const std::string& code, float capital,
                            const std::array<float, 3>& valeurs) {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, kSociete);
        RETSURCO.setText(retsurco::CODCLI, "D1");
        RETSURCO.setText(retsurco::RUBRIQUE, rubrique);
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, montant);
        RETSURCO.setReal(retsurco::CAPITAL, capital);
        // The record's values are indexed from 1, the array from 0.
        for (int i = 1; i <= 3; ++i)
            RETSURCO.setReal(retsurco::VALEURS, valeurs[static_cast<size_t>(i - 1)], i);
        RETSURCO.setText(retsurco::CODETAUXOPTION, code);
        ajoute("RETSURCO");
    };
    contrat("82001", 1000, "10", 25000, {});
    contrat("83001", 500, "14", 0, {150, 2000, 900});
    PrepareRetraiteExistante(contexte());
    // Of the values 150, 2 000 and 900, the second is the pension, the third the reversion and the
    // first the death annuity. Article 82, taken as a capital, has no row and appears in RELIGNE3
    // instead.
    EXPECT_EQ(ligne("RE", 0), (Ligne{"Article 83", "2 000", "900", "150"}));
    EXPECT_EQ(valeur("ART83DCIM"), "150");
    EXPECT_EQ(valeur("RELIGNE3"), "Dans le cadre de l'article 82, M. Jean DUPONT a fait le choix de recevoir un "
                                  "capital, non imposable de 25 000 €.");
    // Salary less the article 82 contribution.
    EXPECT_EQ(ligne("RE", 2), (Ligne{"Pourcentage du salaire brut", "2,53", "1,14", "0,19"}));
}

// The director document runs both tables when their sections are ticked.
TEST_F(TableauxRetraiteDirigeantTest, SectionsOfTheDirectorDocument)
{
    profession("03000", 12000, 0, 0);
    for (const auto& [lettre, drapeau] : {std::pair{"B", "O"}, std::pair{"E", "O"}}) {
        OPTIMP.clear();
        OPTIMP.setText(optimp::MOTCLEF, std::string("ERETRAITEP2") + lettre);
        OPTIMP.setText(optimp::SELECTION, drapeau);
        ajoute("OPTIMP");
    }
    // Only the prefix is passed, so the director has to come from the state prepared in SetUp.
    ImpRetraiteDirigeant(kPrefixe);
    EXPECT_EQ(valeur("TYPEIMP"), "TOUT");
    EXPECT_EQ(ligne("RE", 0)[1], "12 000");
    // One scheme in row 0, the total in row 1 and the percentage in row 2.
    EXPECT_EQ(valeur("RENOMBRE"), "2");
    EXPECT_EQ(ligne("RES", 0)[1], "12 000");
    EXPECT_EQ(valeur("RESNOMBRE"), "10");
}

} // namespace

#include "exchange/ImporteDADSU.h"
#include "ifc/EcransIFC.h"
#include "ifc/IFCTestSupport.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Grapheur.h"
#include "services/DictionnaireImpression.h"
#include "services/WinDev.h"
#include "services/dossier/PileFenetres.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The company values its persons by its agreement "01234", whose rules are
// entered; the standard agreement of IDCC 1486, which its DADS-U declares,
// cannot be processed automatically. Study date 31-12-2024.
class ImportDADSUPuisCalculTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        logiciel = CodeLogiciel;
        CodeLogiciel = "IFC";
        PileFenetres.clear();
        InitVariables();
        ajouteBaseValorisation();
        ajouteSociete("01234", "3", 0, 0, 0.03f);
        SOCIETE.setText(societe::SIRET, "90000000100017");
        SOCIETE.setText(societe::DATESIT, "20241231");
        HModifie("SOCIETE");
        regleStockee("01234", "001", "4", "3", 0, 0, 0.25f);
        conventionStandard("01234", "CONVENTION SAISIE", "", "N");
        conventionStandard("01486", "BUREAUX D'ETUDES TECHNIQUES", "1486", "O");
        CCN.clear();
        ajoutePersonne({.code = "C", .nom = "CARON", .prenom = "Paul", .categorie = "3", .naissance = "19660101", .entree = "20100101", .cotisee = 10});
        fs::create_directories(data.path() / "TRAV");
        RepertoireTravail = (data.path() / "TRAV").string() + "/";
        setGrapherProgram("/bin/true");
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
        setGrapherProgram({});
        CodeLogiciel = logiciel;
        PileFenetres.clear();
        LibereVariables();
        IFCTest::TearDown();
    }

    // A standard agreement row; "O" marks one that cannot be processed
    // automatically.
    static void conventionStandard(const char* code, const char* nom, const char* idcc, const char* nonTraitee)
    {
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, nom);
        CCN.setText(ccn::IDCC, idcc);
        setDrapeauConventionNonTraitee(CCN, nonTraitee);
        ajoute("CCN");
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // The results window of the IFC calculation, opened and left: whether it
    // said that the agreement cannot be processed.
    bool calculDitNonTraitee()
    {
        ScriptedRuntime& r = script("expect window IFC2_IFC\nanswer ESC\n");
        std::string reponse;
        EcranResultatsIFC(reponse);
        EXPECT_NO_THROW(r.finish());
        return std::any_of(r.log().begin(), r.log().end(),
                           [](const std::string& l) { return l.find("ne permettent pas de la traiter") != std::string::npos; });
    }

    std::string logiciel;
};

std::string ligneDADSU(const std::string& code, const std::string& valeur)
{
    return code + ",'" + valeur + "'\r\n";
}

// An import given up at the question on a later year's file leaves the
// valuation as it was: its notice is about the agreements it values, not
// about one the file's reading met.
TEST_F(ImportDADSUPuisCalculTest, AnImportGivenUpLeavesTheValuationsNoticeAsItWas)
{
    EXPECT_FALSE(calculDitNonTraitee());

    const fs::path fichier = data.path() / "dadsu-2025.txt";
    std::ofstream(fichier, std::ios::binary)
        << ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01") + ligneDADSU("S20.G01.00.001", "900000001")
            + ligneDADSU("S20.G01.00.002", "SOCIETE TEST") + ligneDADSU("S20.G01.00.008", "00017")
            + ligneDADSU("S30.G01.00.001", "1660175000001") + ligneDADSU("S30.G01.00.002", "CARON")
            + ligneDADSU("S30.G01.00.003", "Paul") + ligneDADSU("S30.G01.00.009", "01011966")
            + ligneDADSU("S30.G01.00.007", "01") + ligneDADSU("S40.G01.00.001", "01012025")
            + ligneDADSU("S40.G01.00.003", "31122025") + ligneDADSU("S40.G28.05.029.001", "31000")
            + ligneDADSU("S40.G10.05.015.001", "04") + ligneDADSU("S40.G10.05.016", "1486")
            + ligneDADSU("S90.G01.00.001", "00000");
    ScriptedRuntime& r = script("expect window DADSU_IFC\nset directori2=" + fichier.string() + "\nanswer TF0\nno\n");
    setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 0; });
    ImporteDADSU(false);
    setMessageBoxResponder({});
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(std::any_of(r.log().begin(), r.log().end(),
                            [](const std::string& l) { return l.rfind("OUINON,La DADS-U déclare l'année jusqu'au 31-12-2025", 0) == 0; }))
        << ::testing::PrintToString(r.log());
    ASSERT_TRUE(relitPersonne("C"));
    EXPECT_FLOAT_EQ(CLISOC.real(clisoc::Salaire), 30000);

    CodeSocieteCourante = kSociete;
    EXPECT_FALSE(calculDitNonTraitee());
}

} // namespace

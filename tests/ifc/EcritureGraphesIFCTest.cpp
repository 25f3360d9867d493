#include "services/dossier/ShellTestSupport.h"

#include "ifc/RapportsPassifIFC.h"
#include "ifc/TableauxIFC.h"
#include "print/Grapheur.h"
#include "services/BoiteMessage.h"
#include "services/DictionnaireImpression.h"
#include "services/tables/Champs.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class EcritureGraphesIFCTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        fs::create_directories(dir.path() / "TRAV");
        RepertoireTravail = (dir.path() / "TRAV").string() + "/";
        setGrapherProgram("/bin/true");
        setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        setMessageBoxResponder({});
        setGrapherProgram({});
        AffichageSyntheseIFC = false;
        DossierShellTest::TearDown();
    }
};

TEST_F(EcritureGraphesIFCTest, TheLiabilityReportWritesTheOpenCompanysRowsOnceStarted)
{
    ajouteSociete("01000001");
    ajoutePersonne("A", "01000001", "3", "DUPONT", "Jean");
    CLISOC.setText(clisoc::DateNaiss, "19630101");
    CLISOC.setText(clisoc::DateEntreprise, "19950101");
    CLISOC.setInteger(clisoc::AgeDepartVolontaire, 64);
    // The setters above change only the record buffer; this call stores the dates and the age in
    // the CLISOC row before the report runs.
    HModifie("CLISOC");
    CodeSocieteCourante = "01000001";

    PrepareIFCPassif("P,O,O,O");
    HLitRecherche("INTERFA", "MOTCLEF", "IFC1");
    // Stops here if the search found no row, since the buffer would then prove nothing.
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(INTERFA.text(interfa::CODE), "01000001");
    EXPECT_EQ(INTERFA.longText().substr(0, 2), "A,");
}

} // namespace

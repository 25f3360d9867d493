/*
 * Plays scripted input into the adviser window and checks what reaches the UTILISAT table and the
 * password store. Each script goes through joue, which opens the window and fails the test when a
 * step is left over; the test then reads the row back. The window works on the row of the current
 * user number, so the same call creates a row or changes one. The edition code picks the window
 * name, which is why the fixture sets it and the last test checks it alone.
 */
#include "shell/Conseiller.h"

#include "services/dossier/DossierTest.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"
#include "services/dossier/MotDePasseConseiller.h"
#include "services/tables/Champs.h"

namespace {

class Conseiller : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeLogiciel = "IFC";
    }
    // The base fixture goes last, mirroring SetUp: the window runtime and the start flag are put
    // back while the base fixture is still up.
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        DossierTest::TearDown();
    }

    // Runs the adviser window against a script; the script must be used up.
    ScriptedRuntime& joue(const std::string& script)
    {
        ScriptedRuntime& r = installeScript(script, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        OuvreFicheConseiller("OU");
        // A null pending step means the window used up the whole script. What finish throws is
        // turned into a test failure, so the lines after joue still run.
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }

    // Lists field 1 of each row in key order. A second row for the same adviser would show up as
    // an extra entry, which is how the tests tell a change from a creation.
    static std::vector<std::string> conseillers() { return parcours("UTILISAT", "NUMCOMMER", 1); }
};

TEST_F(Conseiller, SavingCreatesTheRowThenChangesIt)
{
    ScriptedRuntime& r = joue("expect window PE_SAICOMME_IFC\n"
                              "expect field NOM=\n"
                              "set NOM=Durand-Lef\xC3\xA8vre et associ\xC3\xA9s du grand cabinet\n"
                              "set PRENOM=Anne\n"
                              "set CODPTT=750081\n"
                              "set PASSWORD=secret123\n"
                              "answer XXX\n" // not an answer of this window: waits again
                              "answer TF0\n");
    EXPECT_EQ(ChoixCourant, "OU");
    EXPECT_EQ(r.model().windows().size(), 0u);
    ASSERT_EQ(conseillers(), std::vector<std::string>{"01"});
    HLitRecherche("UTILISAT", "NUMCOMMER", "01");
    // The accented letter takes two bytes but counts once: the hyphenated name is 14 characters
    // and " et as" brings it to 20.
    EXPECT_EQ(UTILISAT.text(utilisat::NOM), "Durand-Lef\xC3\xA8vre et as"); // 20 characters
    EXPECT_EQ(UTILISAT.text(utilisat::PRENOM), "Anne");
    // Six digits were typed and the field keeps five.
    EXPECT_EQ(UTILISAT.text(utilisat::CODPTT), "75008");
    // The password is kept as a digest of the whole text only.
    EXPECT_EQ(UTILISAT.text(utilisat::MotDePasse), "");
    EXPECT_TRUE(VerifieMotDePasseConseiller("01", "SECRET123"));
    // One character short must fail, otherwise the digest would cover a cut text.
    EXPECT_FALSE(VerifieMotDePasseConseiller("01", "secret12"));
    EXPECT_EQ(UTILISAT.text(utilisat::MARQUE), "E");

    // The window shows the row with an empty password; a new one replaces the old one.
    joue("expect field PRENOM=Anne\n"
         "expect field PASSWORD=\n"
         "set PASSWORD=neuf\n"
         "answer TF0\n");
    ASSERT_EQ(conseillers(), std::vector<std::string>{"01"});
    HLitRecherche("UTILISAT", "NUMCOMMER", "01");
    EXPECT_EQ(UTILISAT.text(utilisat::MotDePasse), "");
    EXPECT_TRUE(VerifieMotDePasseConseiller("01", "NEUF"));
    EXPECT_FALSE(VerifieMotDePasseConseiller("01", "secret123"));
    EXPECT_EQ(UTILISAT.text(utilisat::PRENOM), "Anne");

    // Left empty, the password stays.
    joue("set PRENOM=Anna\nanswer TF0\n");
    EXPECT_TRUE(VerifieMotDePasseConseiller("01", "neuf"));
}

TEST_F(Conseiller, EscapeSavesNothingAndEachAdviserHasHisRow)
{
    joue("set NOM=Martin\nanswer ESC\n");
    EXPECT_TRUE(conseillers().empty());

    // Adviser 01 is added directly to the table, then the user number moves to 02. The window must
    // open with an empty name, not "Premier", and saving must add a row beside the first.
    UTILISAT.clear();
    UTILISAT.setText(utilisat::NUMCOMMER, "01");
    UTILISAT.setText(utilisat::NOM, "Premier");
    ajoute("UTILISAT");
    NumeroUtilisateur = "02";
    joue("expect field NOM=\nset NOM=Second\nanswer TF0\n");
    EXPECT_EQ(conseillers(), (std::vector<std::string>{"01", "02"}));
    EXPECT_EQ(parcours("UTILISAT", "NUMCOMMER", 2), (std::vector<std::string>{"Premier", "Second"}));
}

TEST(FenetreConseiller, DependsOnTheEdition)
{
    // No fixture resets the edition code here, so it is saved and put back by hand. The loop uses
    // EXPECT rather than ASSERT, so a wrong name doesn't skip the restore.
    const std::string garde = CodeLogiciel;
    for (const auto& [edition, fenetre] : std::vector<std::pair<std::string, std::string>>{
             {"IFC", "PE_SAICOMME_IFC"}, {"MERIDOCASTEL", "OR_UTILISATEUR"}, {"CALVENTO", "PE_SAICOMME"}}) {
        CodeLogiciel = edition;
        EXPECT_EQ(FenetreConseiller(), fenetre);
    }
    CodeLogiciel = garde;
}

} // namespace

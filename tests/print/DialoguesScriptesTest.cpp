/*
 * Runs the numbering and colour dialogs with a script in the place of a person, then checks the
 * settings they leave. Each test installs a script whose lines expect, set and answer in turn
 * while the dialog runs, and finish must then not throw. The settings are global, so the fixture
 * resets them around each test and gives the program a temporary folder.
 */
#include "print/Couleurs.h"
#include "print/Numerotation.h"
#include "print/SysVek.h"
#include "print/TChxCouleur.h"
#include "print/TFRM_numerotation.h"
#include "print/ThemeCouleur.h"
#include "platform/process/NativePath.h"
#include "platform/windows/MessageBox.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The program's own dialogs in a scripted session: windows like the others.
class DialoguesScriptes : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixeDossierProgramme(dir.path());
        OptionsNumerotation = TOptionsNumerotation{};
        ReinitialiseThemeCouleurs();
    }
    void TearDown() override
    {
        // The temporary folder is a member and outlives this method, so it still exists while the
        // runtime and the theme are put back.
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        ReinitialiseThemeCouleurs();
        FixeDossierProgramme({});
    }
    ScriptedRuntime& script(const std::string& texte) { return installeScript(texte, dir.path(), {}); }
    TempDir dir;
};

TEST_F(DialoguesScriptes, TheNumberingDialogIsAnsweredLikeAWindow)
{
    // APP applies without closing: the lines after it still speak to the same window, until VAL
    // ends it with Accepted.
    ScriptedRuntime& r = script("expect window TFRM_NUMEROTATION\n"
                                "expect field RDX=2\n"
                                "set RDX=1\n"
                                "answer APP\n"
                                "expect field CBX_nomDossier=2\n"
                                "set CBX_nomDossier=3\n"
                                "set EDT_nomDossier=Dossier Martin\n"
                                "set cbx_chapitre=2\n"
                                "answer VAL\n");
    TFRM_numerotation dialogue;
    EXPECT_EQ(dialogue.Execute(), QDialog::Accepted);
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(OptionsNumerotation.TypeNumerotation, 7);
    EXPECT_EQ(OptionsNumerotation.NomDossier, "Dossier Martin");
    EXPECT_EQ(SysVek().lit("Numerotation", "Type"), "7");

    // Quitting keeps what was applied before.
    script("set RDX=2\nanswer ESC\n");
    // RDX is changed but never applied before ESC, so the stored type is still 7.
    TFRM_numerotation autre;
    EXPECT_EQ(autre.Execute(), QDialog::Rejected);
    EXPECT_EQ(SysVek().lit("Numerotation", "Type"), "7");
}

TEST_F(DialoguesScriptes, TheColourDialogIsAnsweredLikeAWindow)
{
    // ESC raises the quit question. The answer 2 keeps the dialog open, which is why VAL can still
    // follow and end it with a true result.
    ScriptedRuntime& r = script("expect window TCHXCOULEUR\n"
                                "answer PA2\n"
                                "set COULEUR=$00102030\n"
                                "answer COU\n"
                                "expect field PERSO=$00102030\n"
                                "answer ESC\n"
                                "box 2\n"
                                "answer VAL\n");
    // The chooser's custom colours go to the current folder.
    const CurrentFolderGuard courant(dir.path());
    // The quit question takes the script's "box" answer, as in a run of the program.
    setMessageBoxResponder([&r](const std::string&, const std::string& message, uint16_t) {
        // When the script has no answer for the message, the box returns 0.
        return r.nextBox(message).value_or(0);
    });
    EXPECT_TRUE(runColorThemeDialog());
    // The responder holds a reference to the script's runtime, which TearDown uninstalls, so it
    // has to go first.
    setMessageBoxResponder({});
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(SysVek().lit("Impression", "Modifie"), "OUI");
    EXPECT_FALSE(SysVek().lit("Impression", "CouleurVal").empty());
    EXPECT_EQ(SysVek().lit("Impression", "CouleurPerso"), "$00102030");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "CouleursPersoImp.dat"));
}

} // namespace

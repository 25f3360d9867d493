/*
 * Drives the main menu from a script through the export, the mail entry, then Escape and yes to
 * leave, and checks the archives left on disk.
 */
#include "shell/MenuPrincipal.h"

#include "exchange/EchangeTestSupport.h"
#include "services/Horloge.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// The dossier exchange reached from the main menu (the exchange itself:
// tests/exchange/).
using MenuPrincipalEchange = EchangeTest;

TEST_F(MenuPrincipalEchange, TheMainMenuReachesTheExportAndTheMail)
{
    societe(kCode, "ACME");
    CodeSocieteCourante = kCode;
    CheminParamDTA = (sorties.path() / "PARAM.DTA").string();
    std::ofstream(CheminParamDTA) << "[COMPOSANTS]\r\nENVOIMAIL=true,%FICHIER%,\r\n";
    // The clock is fixed because an archive's name carries the date: 5 December 2026 appears in it
    // as 5-12-2026, with no leading zero on the day.
    ScopedFixedClock horloge{ClockReading{2026, 12, 5, 10, 0, 0, 0}};
    const fs::path cible = sorties.path() / "menu.zip";
    ScriptedRuntime& r = script("answer EN5\nexpect window EXPORT_IFC\nset directori2=" + cible.string()
                                + "\nanswer TF0\nanswer EN6\nanswer ESC\nyes\n");
    ExecuteWinDev("Ouvre,MENUPI");
    std::string code;
    BoucleMenuPrincipal(code);
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(noms(unzip(cible)).size(), 10u);
    EXPECT_TRUE(fs::exists(travail.path() / "ACME  5-12-2026.ZIP"));
}

} // namespace

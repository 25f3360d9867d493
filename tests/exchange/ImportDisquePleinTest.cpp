#include "exchange/ImporteDADSU.h"

#include "EchangeTestSupport.h"
#include "GenerateurDADSU.h"
#include "platform/windows/MessageBox.h"
#include "services/Horloge.h"
#include "services/tables/Champs.h"

#include <fstream>
#include <optional>

namespace fs = std::filesystem;

// A DADS-U file of a few thousand persons imported again over the dossier it
// made, its headcounts typed by hand meanwhile: the unit writes more pages
// than the engine keeps in memory, and the disk fills while it reads and
// writes them. Nothing of it lands; one message says that the import is
// cancelled, naming the folder, the cause and what to do; no closing count,
// no « Lecture impossible ». Imported again once there is room, it lands.
TEST_F(EchangeTest, ADADSUImportOnAFullDiskLeavesTheDossierWholeAndSaysSoOnce)
{
    const ScopedFixedClock horloge{ClockReading{2025, 6, 15, 9, 0, 0, 0}};
    generateur::DADSU g;
    g.societes = 1;
    g.salaries = 4000;
    const fs::path f = sorties.path() / "genere.txt";
    {
        std::ofstream o(f, std::ios::binary);
        generateur::EcritDADSU(o, g);
    }
    std::vector<std::string> boites;
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        return 1;
    });
    const auto importe = [&] {
        ScriptedRuntime& r = script("expect window DADSU_IFC\nset directori2=" + f.string() + "\nanswer TF0\n");
        ImporteDADSU(false);
        EXPECT_NO_THROW(r.finish());
        std::vector<std::string> dits = boites;
        for (const std::string& l : r.log())
            if (l.rfind("ERREUR,", 0) == 0 || l.rfind("INFO,", 0) == 0)
                dits.push_back(l);
        boites.clear();
        return dits;
    };
    const std::vector<std::string> premier = importe();
    ASSERT_EQ(premier.size(), 1u) << ::testing::PrintToString(premier);
    ASSERT_EQ(premier[0].rfind("INFO,Import de la DADS-U terminé", 0), 0u) << premier[0];

    HLitPremier("SOCIETE", "CODSOC");
    ASSERT_FALSE(HEnDehors());
    for (int champ : {societe::NBDIR + 1, societe::TOTEFF})
        for (int element : {1, 4})
            SOCIETE.setInteger(champ, static_cast<int16_t>(SOCIETE.integer(champ, element) + 5), element);
    HModifie("SOCIETE");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    HFerme("");
    ASSERT_TRUE(hfCheckpoint()); // the log empty: the unit must grow it
    const std::string avant = contenuBase(donnees.path() / HFFichierBase);

    std::optional<LimiteTailleFichiers> plein(std::in_place, 256 << 10);
    const std::vector<std::string> dits = importe();
    plein.reset();
    ASSERT_EQ(dits.size(), 1u) << ::testing::PrintToString(dits);
    EXPECT_EQ(dits[0].rfind("ERREUR,L'import de la DADS-U est annulé : aucune donnée n'a été enregistrée. ", 0), 0u)
        << dits[0];
    EXPECT_NE(dits[0].find("« " + donnees.path().string() + " »"), std::string::npos) << dits[0];
    EXPECT_NE(dits[0].find("Libérez de la place sur ce disque, puis recommencez."), std::string::npos) << dits[0];
    HFerme("");
    EXPECT_TRUE(contenuBase(donnees.path() / HFFichierBase) == avant) << "the dossier changed";

    const std::vector<std::string> encore = importe();
    ASSERT_EQ(encore.size(), 1u) << ::testing::PrintToString(encore);
    EXPECT_EQ(encore[0].rfind("INFO,Import de la DADS-U terminé", 0), 0u) << encore[0];
    setMessageBoxResponder({});
}

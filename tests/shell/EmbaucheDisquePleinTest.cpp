#include "services/dossier/PersonnesTestSupport.h"
#include "shell/EcransSalaries.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int kCadres = 24;
constexpr int kTotal = 28;

int personnesDeLaSociete()
{
    int n = 0;
    for (HLitRecherche("CLISOC", "CODSOC", PersonnesTest::kSociete);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == PersonnesTest::kSociete; HLitSuivant("CLISOC", "CODSOC"))
        ++n;
    return n;
}

} // namespace

// A hire on a dossier of many persons whose headcounts were typed by hand,
// the data file's log unable to grow past two pages: the save's unit meets
// the full disk. Nothing of the save lands (neither the person nor a
// headcount raised), one box names the folder and what to do, and the card
// stays as typed; saved again once there is room, the person comes in once
// and takes a place typed by hand.
TEST_F(PersonnesTest, AHireOnAFullDiskLeavesTheDossierWholeAndSavesOnRetry)
{
    constexpr int kPersonnes = 6000;
    {
        TransactionHF unite;
        for (int i = 1; i <= kPersonnes; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "01%06d1", i);
            ajoutePersonne(code, kSociete, "1", "NOM" + std::to_string(i));
        }
        ASSERT_TRUE(unite.valide());
    }
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    for (int champ : {kCadres, kTotal}) {
        SOCIETE.setInteger(champ, kPersonnes + 5, 1);
        SOCIETE.setInteger(champ, kPersonnes + 5, 4);
    }
    HModifie("SOCIETE");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    ASSERT_TRUE(hfCheckpoint()); // the log empty: the unit must grow it
    const std::string avant = contenuBase(dir.path() / HFFichierBase);

    std::optional<LimiteTailleFichiers> plein(std::in_place, 8 << 10);
    bool intact = false;
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        // The unit has ended when the box shows.
        intact = contenuBase(dir.path() / HFFichierBase) == avant;
        plein.reset();
        return 1;
    });
    ScriptedRuntime& r = run("answer NEW\nset Nom=DURAND\nset PreNom=Paul\nset Sexe=1\nset naiss=19910101\n"
                             "set DteEnt=20150901\nset SalBrut=40000\nanswer TF0\n"
                             "expect window IFC_SALARIE_IFC\nexpect field Nom=DURAND\nanswer TF0\n"
                             "expect window LSTSAL_IFC\nanswer ESC\n");
    ListeSalaries("HC", "1");
    r.finish();
    plein.reset();

    ASSERT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
    EXPECT_TRUE(intact) << "the dossier changed";
    EXPECT_NE(boites[0].find("« " + dir.path().string() + " »"), std::string::npos) << boites[0];
    EXPECT_NE(boites[0].find("Libérez de la place sur ce disque, puis recommencez."), std::string::npos) << boites[0];
    EXPECT_EQ(messages(r), std::vector<std::string>{});
    EXPECT_EQ(personnesDeLaSociete(), kPersonnes + 1);
    EXPECT_EQ(effectif(kCadres, 1), kPersonnes + 5);
    EXPECT_EQ(effectif(kTotal, 1), kPersonnes + 5);
}

/*
 * Sets up the common ground for tests that drive person windows by script. SetUp fills the session
 * globals, writes small window descriptions, stores one company and catches message boxes; a test
 * then adds persons and calls run to install its script. Afterwards the database helpers and the
 * runtime's log show what happened. Much of this state is global, so TearDown has to undo it
 * before the base class cleans up.
 */
#pragma once

#include "platform/windows/ScriptedRuntime.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
#include "services/dossier/IdentiteClient.h"
#include "services/dossier/PileFenetres.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh data folder with one open company, the scripted window runtime
// over small window descriptions, and the messages of the system's own box.
class PersonnesTest : public DossierShellTest {
public:
    static constexpr const char* kSociete = "01000001";

protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        CodeLogiciel = "IFC";
        DateTravail = "20250615";
        AnneeParametres = "2025";
        PileFenetres.clear();
        LigneSalarieChoisie = 0;
        // The responder holds a pointer to this object and writes into boites, so TearDown must
        // remove it before the object is gone. Each box is answered with 1.
        setMessageBoxResponder([this](const std::string&, const std::string& message, uint16_t) {
            boites.push_back(message);
            return 1;
        });
        // A test may describe further windows or call describe again with one of these codes.
        describe("LSTSAL_IFC", R"({"fields": [{"name": "LSTSAL", "kind": "table", "columns": ["NOM", "CODCLI"]}]})");
        describe("IFC_SALARIE_IFC", R"({"fields": [{"name": "AEXP", "kind": "switch"}]})");
        describe("SALARIE", R"({"fields": [{"name": "AEXP", "kind": "switch"}]})");
        describe("ETATREMU", R"({"fields": [{"name": "BULPAI", "kind": "table",
            "columns": ["LIBELLE", "BASE", "TAUX3", "MONTANT3", "MONTANT4"]}]})");
        // Stored with the default count of 0 executives.
        ajouteSociete(kSociete);
        CodeSocieteCourante = kSociete;
    }

    void TearDown() override
    {
        // The runtime is taken out first, while the rest of the fixture still exists; the base
        // class comes last because its SetUp ran first.
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        setMessageBoxResponder({});
        PileFenetres.clear();
        DossierShellTest::TearDown();
    }

    ScriptedRuntime& run(const std::string& script)
    {
        // Reads the descriptions from the same "windows" folder that describe writes to. Keep the
        // returned reference if the log is needed later, for instance by messages.
        return installeScript(script, dir.path(), dir.path() / "windows");
    }

    void describe(const std::string& code, const std::string& json)
    {
        ecritDescription(dir.path() / "windows", code, json);
    }

    // A company whose executives' count (and total) is `cadres`, all in the
    // 30-39 band.
    static void ajouteSociete(const std::string& code, int16_t cadres = 0)
    {
        SOCIETE.clear();
        // The code is split as the table stores it: "01000001" gives "01" and "000001".
        SOCIETE.setText(societe::NUMCOMMER, code.substr(0, 2));
        SOCIETE.setText(societe::NUMSOC, code.substr(2));
        SOCIETE.setText(societe::NOMSOCIETE, "ATELIERS DUPONT");
        // The same count goes into elements 1 and 4 of both fields, so they agree with each other
        // from the start.
        for (int champ : {24, 28}) {
            SOCIETE.setInteger(champ, cadres, 1);
            SOCIETE.setInteger(champ, cadres, 4);
        }
        ajoute(SOCIETE);
    }

    // The fifth argument is a birth date here, while the tests built directly on DossierShellTest
    // pass a first name in that place. First name, sex, entry date and salary are fixed, so
    // persons differ only by the arguments.
    static void ajoutePersonne(const std::string& personne, const std::string& societe, const std::string& categorie,
                               const std::string& nom, const std::string& naissance = "19910101")
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, personne);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, "Jean");
        CLISOC.setText(clisoc::Sexe, "1");
        CLISOC.setText(clisoc::DateNaiss, naissance);
        CLISOC.setText(clisoc::DateEntreprise, "20150901");
        CLISOC.setReal(clisoc::Salaire, 30000);
        ajoute(CLISOC);
    }

    // Element `element` of SOCIETE field `champ` as stored.
    static int effectif(int champ, int element)
    {
        // Reads the row again, so the result is what was saved and not what a caller left in the
        // buffer. This overwrites the SOCIETE buffer.
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        // A missing row marks the test as failed, but the function still returns a value.
        EXPECT_FALSE(HEnDehors());
        return SOCIETE.integer(champ, element);
    }

    // The ERREUR and INFO commands the runtime received.
    std::vector<std::string> messages(const ScriptedRuntime& r) const
    {
        std::vector<std::string> vus;
        // Keeps the order of the log, so tests can compare sequences of messages.
        for (const std::string& c : r.log())
            if (c.rfind("ERREUR,", 0) == 0 || c.rfind("INFO,", 0) == 0)
                vus.push_back(c);
        return vus;
    }

    // Texts of the boxes shown, oldest first, filled by the responder set in SetUp.
    std::vector<std::string> boites;
};

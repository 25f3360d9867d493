/*
 * Prepares a data folder of companies and lets a test play window sessions from a script. Set-up
 * redirects the data path to the test's own folder and describes the company list; the test then
 * adds rows with the static helpers and starts its session. The tables, the company lock and the
 * window runtime are shared by the whole program, so tear-down closes or releases them before the
 * next test.
 */
#pragma once

// A data folder with companies, and scripted sessions on the company windows.

#include "platform/windows/ScriptedRuntime.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
#include "services/dossier/VerrouSociete.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

class Societes : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetDossierContext();
        CodeLogiciel = "IFC";
        NumeroUtilisateur = "01";
        // Tables are closed and the lock released before the path is redirected, so what is opened
        // from here on lies in this test's folder.
        HFerme("");
        LibereVerrouSociete();
        HSubstRep("D:\\DEDEVE", dir.path().string());
        describe("LSTSOCNEWPI", R"({"title":"Entreprises","fields":[
            {"name":"SAISOC","kind":"text"},
            {"name":"TABLE2","kind":"table","columns":["NOMSOCIETE","ORIGINE","ETAT","NUMCOMMER","NUMSOC"]},
            {"name":"TABLE1","kind":"table","columns":["NOMSOC2","NUMCOM2","NUMSOC2"]}]})");
    }
    void TearDown() override
    {
        // The runtime is taken out before the rest is undone, so no session of this test stays
        // installed meanwhile.
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        LibereVerrouSociete();
        HFerme("");
        LectureSeule = false;
        // The path must not go on leading to this test's folder once the test is over.
        HSubstRep("D:\\DEDEVE", "?");
        resetDossierContext();
    }

    // Writes into the same windows folder that script() hands to the runtime, so a window is
    // described before the session that opens it.
    void describe(const std::string& code, const std::string& json)
    {
        ecritDescription(dir.path() / "windows", code, json);
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, dir.path(), dir.path() / "windows");
    }

    // A company of adviser `conseiller` (2 characters) and number `numero` (6).
    static std::string societe(const std::string& conseiller, const std::string& numero, const std::string& nom,
                               const std::string& siret = {})
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, conseiller);
        SOCIETE.setText(societe::NUMSOC, numero);
        SOCIETE.setText(societe::NOMSOCIETE, nom);
        SOCIETE.setText(societe::SIRET, siret);
        SOCIETE.setText(societe::ETATFICHE, "E");
        HAjoute("SOCIETE");
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        // Adviser 01 and number 000001 give 01000001, the form used as a CODSOC key.
        return conseiller + numero;
    }

    // A row of `table` with the given text fields.
    static void ligne(const char* table, std::initializer_list<std::pair<int, std::string>> champs)
    {
        // The name must be that of a table with a record buffer. Fields are given by number, and
        // those not given stay as clear() left them.
        RecordBuffer& b = *recordBuffer(table);
        b.clear();
        for (const auto& [numero, valeur] : champs)
            b.setText(numero, valeur);
        HAjoute(table);
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << table << " " << hfLastError();
    }

    // Number of rows of `table` (walked by `cle`) whose field `champ` is `valeur`.
    static int lignes(const char* table, const char* cle, int champ, const std::string& valeur)
    {
        int n = 0;
        // A reference to the table's own buffer, so each step of the walk changes what b.text
        // reads; the comparison then adds 1 or 0.
        const RecordBuffer& b = *recordBuffer(table);
        for (HLitPremier(table, cle); !HEnDehors(); HLitSuivant(table, cle))
            n += b.text(champ) == valeur;
        return n;
    }

    // The code of the company named `nom` ("" when none).
    static std::string codeDe(const std::string& nom)
    {
        // Stops at the first match with SOCIETE still on that company. If two share the name, the
        // one that comes first by code is given.
        for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitSuivant("SOCIETE", "CODSOC"))
            if (SOCIETE.text(societe::NOMSOCIETE) == nom)
                return SOCIETE.keyText(1);
        return {};
    }

    TempDir dir;
};

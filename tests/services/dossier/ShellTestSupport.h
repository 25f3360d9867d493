/*
 * Base fixture for tests that watch window commands and dossier tables: it records the commands
 * sent, gives each test its own data folder and adds company and person rows. The helpers that add
 * rows leave the shared buffer on the new row, so a test can set more fields and call HModifie
 * straight after. The dossier context is global, hence its reset both before and after each test.
 */
#pragma once

#include "services/ContexteDossier.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A fresh data folder and a recording gateway per test, with the dossier
// context back to a fresh start.
class DossierShellTest : public ::testing::Test {
protected:
    void SetUp() override { resetDossierContext(); }
    void TearDown() override { resetDossierContext(); }

    static void ajoute(RecordBuffer& buffer)
    {
        HAjoute(buffer.tableName());
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    // The code is cut after the adviser's two characters: 01000001 gives adviser 01 and number
    // 000001. A code shorter than two characters would make substr throw.
    static void ajouteSociete(const std::string& code, const std::string& nom = "SOCIETE")
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, code.substr(0, 2));
        SOCIETE.setText(societe::NUMSOC, code.substr(2));
        SOCIETE.setText(societe::NOMSOCIETE, nom);
        ajoute(SOCIETE);
    }

    static void ajoutePersonne(const std::string& personne, const std::string& societe, const std::string& categorie,
                               const std::string& nom, const std::string& prenom)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, personne);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, prenom);
        ajoute(CLISOC);
    }

    // The commands of the log that start with one of the prefixes.
    std::vector<std::string> commandes(const std::vector<std::string>& prefixes) const
    {
        // The commands keep the order of the log, and one that matches several prefixes is taken
        // once.
        std::vector<std::string> gardees;
        for (const std::string& c : gateway.log())
            if (std::any_of(prefixes.begin(), prefixes.end(),
                            [&](const std::string& p) { return c.rfind(p, 0) == 0; }))
                gardees.push_back(c);
        return gardees;
    }

    GatewayRecorder gateway;
    DataFolder dir;
};

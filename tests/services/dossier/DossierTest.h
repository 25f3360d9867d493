#pragma once

#include "services/ContexteDossier.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A fresh data folder and dossier context per test, every table closed, the
// gateway recorded.
class DossierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HFerme("");
        HSubstNom("CCN", "CCN");
        resetDossierContext();
        HSubstRep("D:\\DEDEVE", dir.path().string());
    }
    void TearDown() override
    {
        HFerme("");
        HSubstNom("CCN", "CCN");
        HSubstRep("D:\\DEDEVE", "?");
        resetDossierContext();
    }

    static void ajoute(const std::string& table)
    {
        HAjoute(table);
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << table << " " << hfLastError();
    }

    // The values of a field over a walk of the table on a key.
    static std::vector<std::string> parcours(const std::string& table, const std::string& cle, int champ)
    {
        std::vector<std::string> vus;
        RecordBuffer& b = *recordBuffer(table);
        for (HLitPremier(table, cle); !HEnDehors(); HLitSuivant(table, cle))
            vus.push_back(b.text(champ));
        return vus;
    }

    // How many commands of the log equal `commande`.
    long envois(const std::string& commande) const
    {
        return std::count(gateway.log().begin(), gateway.log().end(), commande);
    }

    GatewayRecorder gateway;
    TempDir dir;
};

#pragma once

#include "ifc/FacteursIFC.h"
#include "ifc/TableauxIFC.h"
#include "services/ContexteDossier.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

// A fresh data folder, dossier context and IFC working data per test.
class IFCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetDossierContext();
        AlloueTableauxIFC();
        TextesFacteurs = {};
        VideMortaliteIFC();
        for (RecordBuffer* b : {&SOCIETE, &CLISOC, &CCN, &IFC, &MORTALIT})
            b->clear();
    }
    void TearDown() override
    {
        LibereTableauxIFC();
        VideMortaliteIFC();
        resetDossierContext();
    }

    static void ajoute(const std::string& table)
    {
        HAjoute(table);
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << table << " " << hfLastError();
    }

    // A row of table "TD1416": sex letter, age, survivors.
    static void ajouteMortalite(const std::string& sexe, int age, float survivants)
    {
        MORTALIT.clear();
        MORTALIT.setText(mortalit::TABLE, kTableMortaliteIFC);
        MORTALIT.setText(mortalit::SEXE, sexe);
        char texte[8];
        std::snprintf(texte, sizeof texte, "%03d", age);
        MORTALIT.setText(mortalit::AGE, texte);
        MORTALIT.setReal(mortalit::SURVIVANTS, survivants);
        MORTALIT.setText(5, "E");
        ajoute("MORTALIT");
    }

    GatewayRecorder gateway;
    DataFolder data;
};

/*
 * Stores the records a provident study test needs, through helpers that fill the shared global
 * records and write them to the database. taux, garanties and article82 clear their record and add
 * a new row, while famille changes a person row that must already exist. The first two file their
 * rows under company, variant and category, so calls with the same arguments describe one case.
 */
#pragma once

#include "ifc/IFCTestSupport.h"

#include <array>
#include <string>
#include <vector>

// The company's provident rates (CHARSOC) and guarantees (PREVSOC) of a
// variant ("E" existing, "S" simulated) and a category; a person's family
// and article 82 contribution.
class PrevoyanceTest : public IFCTest {
protected:
    struct Taux {
        float maladie = 0;
        std::array<float, 3> global{};
        std::array<float, 3> deces{};
        std::array<float, 3> incapacite{};
    };
    static void taux(const std::string& variante, const std::string& categorie, const Taux& t)
    {
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, kSociete);
        CHARSOC.setText(charsoc::Situation, variante);
        CHARSOC.setText(charsoc::CATEGORIE, categorie);
        CHARSOC.setReal(charsoc::CM_STP, t.maladie, 1);
        // Tranches A, B and C are three consecutive fields of CHARSOC, reached by offset from the
        // first, each set in its element 1.
        for (int i = 0; i < 3; ++i) {
            CHARSOC.setReal(charsoc::PREV_TA + i, t.global[static_cast<size_t>(i)], 1);
            CHARSOC.setReal(charsoc::PRED_TA + i, t.deces[static_cast<size_t>(i)], 1);
            CHARSOC.setReal(charsoc::PREI_TA + i, t.incapacite[static_cast<size_t>(i)], 1);
        }
        ajoute("CHARSOC");
    }
    // A guarantee record: (field, tranche A, B, C) entries; the other fields 0.
    struct Garantie {
        int champ;
        float a, b = 0, c = 0;
    };
    static void garanties(const std::string& variante, const std::string& categorie, const std::vector<Garantie>& g)
    {
        PREVSOC.clear();
        PREVSOC.setText(prevsoc::CODSOC, kSociete);
        PREVSOC.setText(prevsoc::TYPEPREV, variante);
        PREVSOC.setText(prevsoc::SEQPREV, categorie);
        // Here the tranche is the element, 1 to 3, of a single field: {MALCVDS, 2.0f, 1.0f} stores
        // 2, 1 and 0.
        for (const Garantie& x : g) {
            PREVSOC.setReal(x.champ, x.a, 1);
            PREVSOC.setReal(x.champ, x.b, 2);
            PREVSOC.setReal(x.champ, x.c, 3);
        }
        ajoute("PREVSOC");
    }
    static void famille(const std::string& code, const std::string& situation, int16_t enfants)
    {
        relitPersonne(code);
        CLISOC.setText(clisoc::SituationFamille, situation);
        CLISOC.setInteger(clisoc::EnfantsACharge, enfants);
        HModifie("CLISOC");
        // A failed write ends this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    static void article82(const std::string& code, float montant)
    {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODCLI, code);
        RETSURCO.setText(retsurco::RUBRIQUE, "82002");
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, montant);
        RETSURCO.setText(retsurco::CODSOC, kSociete);
        ajoute("RETSURCO");
    }
};

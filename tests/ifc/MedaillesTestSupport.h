#pragma once

#include "IFCTestSupport.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/ValorisationMedailles.h"
#include "services/dossier/Cotisations.h"
#include "services/tables/Champs.h"

#include <array>

// Working date 20250101, PASS 47,100 for 2025, company "01000001" of 5
// employees without payroll tax, every contribution rate 0; the female
// mortality rows of ages 45, 46 and 56.
class MedaillesTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        VideMedailles();
        ajoutePlafond("2025", 47100);
        ajouteMortalite("F", 45, 98500);
        ajouteMortalite("F", 46, 98000);
        ajouteMortalite("F", 56, 95000);
    }
    void TearDown() override
    {
        PARAM.clear();
        CharSocCourant.clear();
        CharSocSimule.clear();
        VideMedailles();
        IFCTest::TearDown();
    }

    // Rate rows of the three categories: accident rate (total and employer
    // share) of each, every other rate 0.
    static void tauxCategories(const std::array<float, 3>& accident = {0, 0, 0})
    {
        for (int c = 1; c <= 3; ++c) {
            CHARSOC.clear();
            CHARSOC.setText(charsoc::CODSOC, kSociete);
            CHARSOC.setText(charsoc::Situation, "E");
            CHARSOC.setText(charsoc::CATEGORIE, std::to_string(c));
            CHARSOC.setReal(charsoc::ACT_ST, accident[static_cast<size_t>(c - 1)], 1);
            CHARSOC.setReal(charsoc::ACT_ST, accident[static_cast<size_t>(c - 1)], 2);
            ajoute("CHARSOC");
        }
    }

    // The open company: ACTU 0.03, category-2 turnover 0.03 at 40-49 and
    // 0.02 at 50-59, departure option and ages.
    static void societe(const std::string& choix = "", int16_t age1 = 0, int16_t age2 = 0, float actu = 0.03f)
    {
        tauxCategories();
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setText(societe::NOMSOCIETE, "SOCIETE TEST");
        SOCIETE.setInteger(societe::TOTEFF, 5, 1);
        SOCIETE.setText(societe::TAXESAL, "0");
        SOCIETE.setText(societe::CODCCN, "01234");
        SOCIETE.setText(societe::ChoixDepartIFC, choix);
        SOCIETE.setInteger(societe::AGEIFC, age1, societe::AGEIFC1);
        SOCIETE.setInteger(societe::AGEIFC, age2, societe::AGEIFC2);
        SOCIETE.setReal(societe::ACTU, actu);
        SOCIETE.setReal(societe::TauxTurnover, 0.03, 7 + 5);
        SOCIETE.setReal(societe::TauxTurnover, 0.02, 7 + 6);
        ajoute("SOCIETE");
        CodeSocieteCourante = kSociete;
    }

    // The medal parameters stored in the open company's row.
    static void medailles(const std::array<int16_t, 4>& annees, const std::array<float, 4>& mois,
                          const std::array<float, 4>& montants, const std::string& exo = "N",
                          const std::string& entreprise = "N")
    {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        ASSERT_FALSE(HEnDehors());
        for (int m = 1; m <= 4; ++m) {
            SOCIETE.setInteger(societe::ANNEEMEDAILLE, annees[static_cast<size_t>(m - 1)], m);
            SOCIETE.setReal(societe::MOISMEDAILLE, mois[static_cast<size_t>(m - 1)], m);
            SOCIETE.setReal(societe::MONTANTMEDAILLE, montants[static_cast<size_t>(m - 1)], m);
        }
        SOCIETE.setText(societe::EXOCHARGESOC, exo);
        SOCIETE.setText(societe::MEDANCENTREPRISE, entreprise);
        HModifie("SOCIETE");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    }

    // Category 2, woman born 19800101, entered 20100101 with 3 years insured
    // before, paid 40,000 growing 1 % a year, retired by the employer at 65.
    static Personne femme(const std::string& code)
    {
        return {.code = code, .nom = "Durand", .prenom = "Anne", .categorie = "2", .qualification = "3", .naissance = "19800101", .entree = "20100101", .sexe = "2", .miseRetraite = 65, .cotisee = 3, .salaire = 40000, .progression = 0.01f};
    }
};

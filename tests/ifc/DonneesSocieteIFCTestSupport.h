/*
 * Gives tests a fixture with an initialised value store and a fixed working date, and undoes both
 * around the base fixture's own set-up. Tests first fill the table buffers and rows through the
 * static helpers, then run a preparer and read back either one stored value or the queued print
 * lines.
 */
#pragma once

#include "IFCTestSupport.h"

#include "ifc/DonneesSocieteIFC.h"
#include "platform/process/NativePath.h"
#include "services/DictionnaireImpression.h"
#include "services/ParamDTA.h"
#include "services/RowNumber.h"
#include "services/tables/Champs.h"

#include <array>
#include <filesystem>
#include <string>

// The company data that the IFC preparers write into the value store.
class DonneesSocieteIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        InitVariables();
        DateTravail = "20250615";
    }
    void TearDown() override
    {
        LibereVariables();
        resetInstallationRoot();
        IFCTest::TearDown();
    }

    // Sorts again at each call, so values written between two reads are in order before the
    // lookup.
    static std::string valeur(const std::string& nom)
    {
        TrieVariables();
        return LitVariableCode("P", nom);
    }
    // Joins the queued lines, each closed by ";": "a" then "b" gives "a;b;". An empty line ends
    // the loop, and an empty queue gives "".
    static std::string requetes()
    {
        std::string tout, ligne;
        PremiereImpression();
        while (!(ligne = ImpressionSuivante()).empty())
            tout += ligne + ";";
        return tout;
    }
    static void ajouteAnnexe(const std::string& code, const std::string& libelle)
    {
        ANNEXE.clear();
        // "0107" is stored as "01" and "07"; a code under two characters makes substr(2) throw.
        ANNEXE.setText(1, code.substr(0, 2));
        ANNEXE.setText(2, code.substr(2));
        ANNEXE.setText(annexe::LIBELLE, libelle);
        ajoute("ANNEXE");
    }
    // Headcounts of the row "Total effectif salarié", bands 2 to 7.
    static void effectifs(const std::array<int16_t, 6>& bandes)
    {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        int16_t total = 0;
        for (int b = 2; b <= 7; ++b) {
            // {1,2,3,4,5,6} fills elements 2 to 7, and element 1 then takes their sum, 21.
            SOCIETE.setInteger(societe::TOTEFF, bandes[static_cast<size_t>(b - 2)], b);
            total = static_cast<int16_t>(total + bandes[static_cast<size_t>(b - 2)]);
        }
        SOCIETE.setInteger(societe::TOTEFF, total, 1);
        HModifie("SOCIETE");
    }
    static void associe(const std::string& code, const std::string& nom, const std::string& prenom,
                        const std::string& drapeau, float part)
    {
        Personne p;
        p.code = code;
        p.nom = nom;
        p.prenom = prenom;
        ajoutePersonne(p);
        // Brings the new row back into CLISOC, so that HModifie updates this person.
        relitPersonne(code);
        CLISOC.setText(clisoc::Associe, drapeau);
        CLISOC.setReal(clisoc::PartCapital, part);
        HModifie("CLISOC");
    }
};

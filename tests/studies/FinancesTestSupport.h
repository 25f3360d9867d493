/*
 * Shared fixture for tests of the financial studies: it puts the global state that the
 * calculations read into a known condition before a test and releases the work tables afterwards.
 * Derived fixtures must call this SetUp before they store rows or touch TableauFinancier. The
 * helpers then write yearly amounts and read back table cells.
 */
#pragma once

#include "services/dossier/ShellTestSupport.h"
#include "studies/TableauxFinanciers.h"

#include <string>

// A data folder with the open company "01000001", a 2021-2023 study in
// euros and the finance work tables allocated.
class FinancesTest : public DossierShellTest {
protected:
    static inline const std::string kSociete = "01000001";

    void SetUp() override
    {
        // The base class goes first, and the work tables are allocated once company, years and
        // unit are set.
        DossierShellTest::SetUp();
        CodeSocieteCourante = kSociete;
        etude(2021, 2023);
        UniteMontant = 1;
        AlloueTablesFinancieres();
    }
    void TearDown() override
    {
        // Undone in reverse, tables before the base class. LectureSeule is a global, so a test
        // that turns it on would otherwise affect the next one.
        LibereTablesFinancieres();
        LectureSeule = false;
        DossierShellTest::TearDown();
    }

    static void etude(int premiere, int derniere)
    {
        AnneeDebutEtude = static_cast<int16_t>(premiere);
        AnneeFinEtude = static_cast<int16_t>(derniere);
    }

    // A row of FINANCES or RESULTAT (one layout).
    static void ligneFinance(RecordBuffer& table, const std::string& rubrique, int annee, double net,
                             double amortissement = 0, int16_t classe = 0, const std::string& societe = kSociete)
    {
        // The buffer is shared between calls; clearing it keeps values of an earlier row out of
        // this one.
        table.clear();
        table.setText(finances::CODSOC, societe);
        table.setText(finances::RUBRIQUE, rubrique);
        table.setText(finances::ANNEE, std::to_string(annee));
        table.setReal(finances::MONTANT, net);
        table.setReal(finances::AMORTISSEMENT, amortissement);
        table.setInteger(finances::ECHEANCE, classe);
        ajoute(table);
    }

    static double montant(int ligne, int colonne) { return TableauFinancier[ligne].Montant(colonne); }
};

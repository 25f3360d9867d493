#pragma once

#include "services/tables/Champs.h"
#include "services/dossier/ShellTestSupport.h"

#include <cstdint>
#include <string>

// The shell's fresh data folder and recording gateway, with helpers that add
// the rows the calculators read.
class PensionsTest : public DossierShellTest {
protected:
    // A person of company `societe` with a birth date and a planned retirement age.
    static void ajoutePersonne(const std::string& personne, const std::string& societe, const std::string& naissance,
                               int16_t ageRetraite)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, personne);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::DateNaiss, naissance);
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, ageRetraite);
        ajoute(CLISOC);
    }

    static void ajoutePeriode(const std::string& personne, const std::string& societe, const std::string& profession,
                              const std::string& debut, const std::string& fin, bool enCours = false)
    {
        PERIOCLI.clear();
        PERIOCLI.setText(periocli::CODCLI, personne);
        PERIOCLI.setText(periocli::CODSOC, societe);
        PERIOCLI.setText(periocli::PROFESSION, profession);
        PERIOCLI.setText(periocli::DEBUT, debut);
        PERIOCLI.setText(periocli::FIN, fin);
        PERIOCLI.setText(periocli::ENCOURS, enCours ? "O" : "N");
        ajoute(PERIOCLI);
    }

    static void ajouteSalaire(const std::string& personne, const std::string& societe, const std::string& profession,
                              const std::string& annee, uint8_t trimestres)
    {
        SALCLI.clear();
        SALCLI.setText(salcli::CODCLI, personne);
        SALCLI.setText(salcli::CODSOC, societe);
        SALCLI.setText(salcli::PROFESSION, profession);
        SALCLI.setText(salcli::ANNEE, annee);
        SALCLI.fieldBytes(salcli::TRIMESTRES)[0] = trimestres;
        ajoute(SALCLI);
    }

    static void ajoutePlafond(const std::string& annee, double plafond)
    {
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, annee);
        PLAFSECU.setReal(plafsecu::PLAFOND, plafond);
        ajoute(PLAFSECU);
    }
};

#pragma once

#include "shell/ShellTestSupport.h"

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
        CLISOC.setText(1, personne);
        CLISOC.setText(2, societe);
        CLISOC.setText(62, naissance);
        CLISOC.setInteger(25, ageRetraite);
        ajoute(CLISOC);
    }

    static void ajoutePeriode(const std::string& personne, const std::string& societe, const std::string& profession,
                              const std::string& debut, const std::string& fin, bool enCours = false)
    {
        PERIOCLI.clear();
        PERIOCLI.setText(1, personne);
        PERIOCLI.setText(10, societe);
        PERIOCLI.setText(2, profession);
        PERIOCLI.setText(3, debut);
        PERIOCLI.setText(4, fin);
        PERIOCLI.setText(5, enCours ? "O" : "N");
        ajoute(PERIOCLI);
    }

    static void ajouteSalaire(const std::string& personne, const std::string& societe, const std::string& profession,
                              const std::string& annee, uint8_t trimestres)
    {
        SALCLI.clear();
        SALCLI.setText(1, personne);
        SALCLI.setText(10, societe);
        SALCLI.setText(2, profession);
        SALCLI.setText(3, annee);
        SALCLI.fieldBytes(11)[0] = trimestres;
        ajoute(SALCLI);
    }

    static void ajoutePlafond(const std::string& annee, double plafond)
    {
        PLAFSECU.clear();
        PLAFSECU.setText(1, annee);
        PLAFSECU.setReal(2, plafond);
        ajoute(PLAFSECU);
    }
};

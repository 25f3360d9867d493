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

    // A private client, a man of the given marital status; the CLIENT buffer
    // holds the row for further fields (then HModifie).
    static void ajouteClient(const std::string& personne, const std::string& naissance, int16_t ageRetraite,
                             const std::string& situation)
    {
        CLIENT.clear();
        CLIENT.setText(client::NUMCOMMER, personne.substr(0, 2));
        CLIENT.setText(client::NUMCLI, personne.substr(2, 6));
        CLIENT.setText(client::TYPECLI, personne.substr(8, 1));
        CLIENT.setText(client::SituationFamille, situation);
        CLIENT.setText(client::Sexe, "1");
        CLIENT.setText(client::DateNaiss, naissance);
        CLIENT.setInteger(client::AgeRetraitePrevu, ageRetraite);
        ajoute(CLIENT);
    }

    // A yearly income of a private client's household member.
    static void ajouteRevenu(const std::string& personne, const std::string& code, double montant)
    {
        REVENUS.clear();
        REVENUS.setText(revenus::CODCLI, personne);
        REVENUS.setText(revenus::CODE, code);
        REVENUS.setText(revenus::SEQUENCE, "001");
        REVENUS.setReal(revenus::MONTANT, montant);
        ajoute(REVENUS);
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

    // A year of salary; `auPlafond`: the year is taken at the ceiling.
    static void ajouteSalaire(const std::string& personne, const std::string& societe, const std::string& profession,
                              const std::string& annee, uint8_t trimestres, double salaire = 0, bool auPlafond = false)
    {
        SALCLI.clear();
        SALCLI.setText(salcli::CODCLI, personne);
        SALCLI.setText(salcli::CODSOC, societe);
        SALCLI.setText(salcli::PROFESSION, profession);
        SALCLI.setText(salcli::ANNEE, annee);
        SALCLI.fieldBytes(salcli::TRIMESTRES)[0] = trimestres;
        SALCLI.setReal(salcli::SALAIRE, salaire);
        SALCLI.setText(salcli::PLAFOND, auPlafond ? "O" : "N");
        ajoute(SALCLI);
    }

    static void ajoutePlafond(const std::string& annee, double plafond, double coefficient = 0)
    {
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, annee);
        PLAFSECU.setReal(plafsecu::PLAFOND, plafond);
        PLAFSECU.setReal(plafsecu::COEFREVAL, coefficient);
        ajoute(PLAFSECU);
    }

    // A profession and its base, complementary and supplementary schemes
    // (texts of 5, as stored).
    static void ajouteProfession(const std::string& code, const std::string& base, const std::string& complementaire,
                                 const std::string& supplementaire)
    {
        PROFES.clear();
        PROFES.setText(profes::CODPROF1, code.substr(0, 2));
        PROFES.setText(profes::CODPROF2, code.substr(2));
        PROFES.setText(profes::REGIMES, base, profes::REGBASE);
        PROFES.setText(profes::REGIMES, complementaire, profes::REGCOMPL);
        PROFES.setText(profes::REGIMES, supplementaire, profes::REGSUPPL);
        ajoute(PROFES);
    }

    // The PROFCLI row of a profession of the person; `projette`: COTFUTURE "O".
    static void ajouteLigneProfession(const std::string& personne, const std::string& societe,
                                      const std::string& profession, bool projette = false)
    {
        PROFCLI.clear();
        PROFCLI.setText(profcli::CODCLI, personne);
        PROFCLI.setText(profcli::CODSOC, societe);
        PROFCLI.setText(profcli::CODPROF, profession);
        PROFCLI.setText(profcli::COTFUTURE, projette ? "O" : "N");
        ajoute(PROFCLI);
    }

    // Reads the PROFCLI row of the person, company and profession into its
    // buffer; false when there is none.
    static bool litLigneProfession(const std::string& personne, const std::string& societe,
                                   const std::string& profession)
    {
        const std::string cle = personne + societe + profession;
        HLitRecherche("PROFCLI", "CODCLISOCPROF", cle);
        return !HEnDehors() && PROFCLI.keyText(1) == cle;
    }

    static void ajouteCaisse(const std::string& code, double valeurPoint, double salaireReference)
    {
        CAISSRET.clear();
        CAISSRET.setText(caissret::CODRUBR, code);
        CAISSRET.setReal(caissret::VALPOINT, valeurPoint);
        CAISSRET.setReal(caissret::SALREF, salaireReference);
        ajoute(CAISSRET);
    }

    // Points of the person in a complementary fund.
    static void ajoutePoints(const std::string& personne, const std::string& societe, const std::string& caisse,
                             double points)
    {
        RETCOSAL.clear();
        RETCOSAL.setText(retcosal::CODCLI, personne);
        RETCOSAL.setText(retcosal::CODSOC, societe);
        RETCOSAL.setText(retcosal::CODRUBR, caisse);
        RETCOSAL.setReal(retcosal::NBPOINTS, points);
        ajoute(RETCOSAL);
    }

    // A child of the person's household (`parent`: "1" or "2" the parent of
    // that rank, "3" both), counted up to the age `limite`.
    static void ajouteEnfant(const std::string& personne, const std::string& parent, const std::string& numero,
                             const std::string& naissance, int16_t limite = 20)
    {
        ENFANT.clear();
        ENFANT.setText(enfant::CODCLI, personne.substr(0, 8) + parent);
        ENFANT.setText(enfant::NUMERO, numero);
        ENFANT.setText(enfant::DateNaiss, naissance);
        ENFANT.setInteger(enfant::AgeLimite, limite);
        ajoute(ENFANT);
    }
};

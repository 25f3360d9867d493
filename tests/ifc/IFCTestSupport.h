/*
 * Gives IFC tests a common fixture that starts each one with reset globals and its own data
 * folder, and helpers that store the rows a calculation will read. Most helpers clear a global
 * record buffer, fill its fields and pass the table's name to ajoute(), which writes the row and
 * checks the result; regle() instead fills the in-memory rule table. Rows tied to a company carry
 * the code kSociete, which ajouteSociete() stores and makes current, so a test that needs the open
 * company calls it first. Two further helpers make the database refuse updates for a while, to
 * test failed writes.
 */
#pragma once

#include "ifc/FacteursIFC.h"
#include "ifc/TableauxIFC.h"
#include "services/ContexteDossier.h"
#include "services/tables/Champs.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

// A fresh data folder, dossier context and IFC working data per test.
class IFCTest : public ::testing::Test {
protected:
    // The record buffers are globals that outlive a test, so what an earlier test left in them is
    // wiped here. The helpers for other tables clear their buffer themselves before filling it.
    void SetUp() override
    {
        resetDossierContext();
        AlloueTableauxIFC();
        // The menus set it before a results window: a test that opens one
        // directly finds the detail, whatever ran before it.
        AffichageSyntheseIFC = false;
        TextesFacteurs = {};
        for (RecordBuffer* b : {&SOCIETE, &CLISOC, &CCN, &IFC, &MORTALIT})
            b->clear();
    }
    void TearDown() override
    {
        LibereTableauxIFC();
        resetDossierContext();
    }

    // A failed ASSERT returns from this function alone: the test is marked as failed, but the
    // helper that called it and the test itself carry on. The status is read straight after the
    // write it belongs to.
    static void ajoute(const std::string& table)
    {
        HAjoute(table);
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << table << " " << hfLastError();
    }

    // An agreement row of the standard file "CCN" or the user's "CCN_U".
    static void convention(const std::string& fichier, const std::string& code, const std::string& nom)
    {
        // The table is closed before each change of name, so that the next access opens the file
        // just named. The second pair points "CCN" back at the standard file; otherwise later
        // readings in the test would still go to the one chosen here.
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, nom);
        ajoute("CCN");
        HFerme("CCN");
        HSubstNom("CCN", "CCN");
    }

    // A row of table "TD1416": sex letter, age, survivors.
    static void ajouteMortalite(const std::string& sexe, int age, float survivants)
    {
        MORTALIT.clear();
        MORTALIT.setText(mortalit::TABLE, kTableMortaliteIFC);
        MORTALIT.setText(mortalit::SEXE, sexe);
        char texte[16];
        // Ages are stored as three digits, so 40 becomes "040" and text order matches numeric
        // order up to 999.
        std::snprintf(texte, sizeof texte, "%03d", age);
        MORTALIT.setText(mortalit::AGE, texte);
        MORTALIT.setReal(mortalit::SURVIVANTS, survivants);
        MORTALIT.setText(5, "E");
        ajoute("MORTALIT");
    }

    // The company's number "01" followed by "000001", the two fields ajouteSociete() stores; the
    // three must be kept in agreement.
    static constexpr const char* kSociete = "01000001";

    // The open company: agreement code, departure choice and ages, ACTU.
    static void ajouteSociete(const std::string& convention = "", const std::string& choix = "",
                              int16_t age1 = 0, int16_t age2 = 0, float actu = 0)
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setText(societe::NOMSOCIETE, "SOCIETE TEST");
        SOCIETE.setText(societe::CODCCN, convention);
        SOCIETE.setText(societe::ChoixDepartIFC, choix);
        // AGEIFC holds both ages, told apart by the last argument.
        SOCIETE.setInteger(societe::AGEIFC, age1, societe::AGEIFC1);
        SOCIETE.setInteger(societe::AGEIFC, age2, societe::AGEIFC2);
        SOCIETE.setReal(societe::ACTU, actu);
        ajoute("SOCIETE");
        // Makes the stored company the current one, so a test need not open it itself.
        CodeSocieteCourante = kSociete;
    }

    // The values of one person, each with a default except the code, so a test sets what it is
    // about and nothing more. Dates are text, year first: the default person is born in 1970,
    // joined in 2005 and would reach the planned age of 65 in 2035.
    struct Personne {
        std::string code;
        std::string nom = "DUPONT";
        std::string prenom = "Jean";
        std::string categorie = "3";
        std::string qualification = "4";
        std::string naissance = "19700101";
        std::string entree = "20050101";
        std::string sexe = "1";
        std::string convention = "01234";
        std::string dirigeant = "2";
        int16_t volontaire = 0;
        int16_t miseRetraite = 0;
        std::string manuel = ""; // IFCMANUEL: "O" keeps the ages given from the company's options
        int16_t prevu = 65;
        int16_t cotisee = 0;
        int16_t anciennete = 0;
        float salaire = 30000;
        float progression = 0;
    };

    static void ajoutePersonne(const Personne& p)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, p.code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::NOM, p.nom);
        CLISOC.setText(clisoc::PRENOM, p.prenom);
        CLISOC.setText(clisoc::CATEGORIE, p.categorie);
        CLISOC.setText(clisoc::Qualification, p.qualification);
        CLISOC.setText(clisoc::DateNaiss, p.naissance);
        CLISOC.setText(clisoc::DateEntreprise, p.entree);
        CLISOC.setText(clisoc::Sexe, p.sexe);
        CLISOC.setText(clisoc::CodeConvention, p.convention);
        CLISOC.setText(clisoc::Dirigeant, p.dirigeant);
        CLISOC.setInteger(clisoc::AgeDepartVolontaire, p.volontaire);
        CLISOC.setInteger(clisoc::AgeMiseRetraite, p.miseRetraite);
        CLISOC.setText(clisoc::IFCMANUEL, p.manuel);
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, p.prevu);
        // Both counts of years share the AnneesAnterieures field, at different positions.
        CLISOC.setInteger(clisoc::AnneesAnterieures, p.cotisee, clisoc::NbCotisee);
        CLISOC.setInteger(clisoc::AnneesAnterieures, p.anciennete, clisoc::NbAnciennete);
        CLISOC.setReal(clisoc::Salaire, p.salaire);
        CLISOC.setReal(clisoc::TauxProgression, p.progression);
        ajoute("CLISOC");
    }

    // The stored person of the open company (cleared buffer when missing).
    static bool relitPersonne(const std::string& code)
    {
        // The key is the code padded with spaces to 9 characters, then the company: "P1" gives
        // "P1", seven spaces and "01000001". The code must not be longer than 9, or the unsigned
        // subtraction would wrap round.
        const std::string cle = code + std::string(9 - code.size(), ' ') + kSociete;
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        // The key is compared as well, so being placed on some other record does not count as
        // having found the person.
        return !HEnDehors() && CLISOC.keyText(1) == cle;
    }

    // The year is passed as text here, while ajouteFinance() takes a number and converts it.
    static void ajoutePlafond(const std::string& annee, float plafond)
    {
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, annee);
        PLAFSECU.setReal(plafsecu::PLAFOND, plafond, 1);
        PLAFSECU.setText(7, "E");
        ajoute("PLAFSECU");
    }
    // An amount of the open company's finances (FINANCES).
    static void ajouteFinance(const std::string& rubrique, int annee, float montant)
    {
        FINANCES.clear();
        FINANCES.setText(finances::CODSOC, kSociete);
        FINANCES.setText(finances::RUBRIQUE, rubrique);
        FINANCES.setText(finances::ANNEE, std::to_string(annee));
        FINANCES.setReal(finances::MONTANT, montant);
        ajoute("FINANCES");
    }

    // A stored rule row of table IFC: every age, seniority from `ancDeb`.
    static void regleStockee(const std::string& code, const std::string& sequence, const std::string& qualification,
                             const std::string& type, int16_t ancDeb, float a, float b = 0, float anDeb = 0,
                             float max = 999)
    {
        IFC.clear();
        IFC.setText(ifc::CODE, code);
        IFC.setText(ifc::SEQUENCE, sequence);
        IFC.setText(ifc::Qualification, qualification);
        IFC.setText(ifc::TypeDepart, type);
        // The age and category seniority ranges are left wide open, 0 to 99, so among the ranges
        // it is ancDeb that decides: with ancDeb = 10 the row covers seniority 10 to 99.
        IFC.setInteger(ifc::AGE, 0, ifc::AGEDEB);
        IFC.setInteger(ifc::AGE, 99, ifc::AGEFIN);
        IFC.setInteger(ifc::ANC, ancDeb, ifc::ANCDEB);
        IFC.setInteger(ifc::ANC, 99, ifc::ANCFIN);
        IFC.setInteger(ifc::ANCCAT, 0, ifc::ANCCATDEB);
        IFC.setInteger(ifc::ANCCAT, 99, ifc::ANCCATFIN);
        IFC.setReal(ifc::NBMOIS, a, ifc::NBMOISA);
        IFC.setReal(ifc::NBMOIS, b, ifc::NBMOISB);
        IFC.setReal(ifc::ANDEB, anDeb);
        IFC.setReal(ifc::MAX, max);
        ajoute("IFC");
    }

    // For a valuation on 2025: the ceiling of 2025 (47,100) and the open
    // company's category rates, all 0.
    static void ajouteBaseValorisation()
    {
        ajoutePlafond("2025", 47100);
        for (const char* categorie : {"1", "2", "3"}) {
            // Cleared for each category, so the rates stay as clear() leaves them and nothing
            // passes from one row to the next.
            CHARSOC.clear();
            CHARSOC.setText(charsoc::CODSOC, kSociete);
            CHARSOC.setText(charsoc::Situation, "E");
            CHARSOC.setText(charsoc::CATEGORIE, categorie);
            ajoute("CHARSOC");
        }
    }

    // The open company (stored) on the 2025 default general rates, with a
    // total headcount of `effectif`.
    static void tauxGenerauxEtEffectif(int16_t effectif)
    {
        std::string erreur;
        ASSERT_TRUE(chargeTauxGeneraux2025(erreur)) << erreur;
        // Reads the stored company back into the buffer so that HModifie() changes that record and
        // keeps its other fields. This is why ajouteSociete() has to come before; without it the
        // check below stops the helper.
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        ASSERT_FALSE(HEnDehors());
        SOCIETE.setInteger(societe::TOTEFF, effectif, 1);
        HModifie("SOCIETE");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    }

    // One rule row appended to ReglesIFC.
    static void regle(const std::string& code, const std::string& qualification, const std::string& type,
                      int16_t ageDeb, int16_t ageFin, int16_t ancDeb, int16_t ancFin, float a, float b = 0,
                      float anDeb = 0, float max = 999)
    {
        // Rules count from 1, in the order of the calls, and the row is reset before it is filled.
        // Nothing is written to the database, unlike regleStockee().
        RegleIFC& r = ReglesIFC[++NbReglesIFC];
        r = RegleIFC{};
        r.CodeConvention = code;
        r.Qualification = qualification;
        r.TypeDepart = type;
        r.AGEDEB = ageDeb;
        r.AGEFIN = ageFin;
        r.ANCDEB = ancDeb;
        r.ANCFIN = ancFin;
        r.NBMOISA = a;
        r.NBMOISB = b;
        r.ANDEB = anDeb;
        r.MAX = max;
    }

    // The sequence is fixed at "001" and the company is kSociete, so calls differ by person and
    // amount.
    static void ajouteRubrique82001(const std::string& personne, float montant)
    {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODCLI, personne);
        RETSURCO.setText(retsurco::RUBRIQUE, "82001");
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, montant);
        RETSURCO.setText(retsurco::CODSOC, kSociete);
        ajoute("RETSURCO");
    }

    // Another program refuses every change of the last person added.
    void refuseModificationDernierePersonne()
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
        // The trigger is stored in the database file, so it also acts on the connection of the
        // code under test. "Last" is worked out at each update, as the highest rowid at that
        // moment, not when the trigger is made. Updates of other persons still go through, as do
        // insertions and deletions.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refus BEFORE UPDATE ON CLISOC WHEN OLD.rowid = (SELECT max(rowid) FROM CLISOC) "
                               "BEGIN SELECT RAISE(ABORT, 'refus'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // ... and accepts them again.
    void leveRefus()
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
        // Fails the test when the trigger is not there, so this is called after
        // refuseModificationDernierePersonne() and once for each call of it.
        ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refus", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    GatewayRecorder gateway;
    // Built with the fixture, before SetUp(), and destroyed after TearDown(), so the folder can be
    // used in both.
    DataFolder data;
};

/*
 * Fixtures and helpers for testing employee lists: they store records through the shared global
 * buffers, run the list code, and turn what it recorded into values a test can compare. The first
 * fixture wraps each test in InitVariables and LibereVariables and reads back print requests and
 * variables. The second builds on it with a current company, more record writers and a scripted
 * window. Since the writers and readers share the same buffers, each call replaces the record that
 * the last one left there.
 */
#pragma once

#include "EchangeTestSupport.h"

#include "services/DictionnaireImpression.h"
#include "services/tables/Champs.h"

#include <cstdio>

#include <string>
#include <vector>

class ListeSalariesTest : public EchangeTest {
protected:
    void SetUp() override
    {
        EchangeTest::SetUp();
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        EchangeTest::TearDown();
    }

    // Stores one CLISOC record. The buffer is cleared first, so fields without a parameter do not
    // keep values from the last record. The two year counts go to separate elements of the same
    // AnneesAnterieures array. The final assertion leaves only this helper: after a failed write
    // the calling test still runs on.
    static void personne(const std::string& code, const std::string& societe, const std::string& nom,
                         const std::string& prenom, const std::string& categorie, int16_t cotisees = 0,
                         int16_t anciennete = 0, const std::string& cadre = "", const std::string& art36 = "")
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, prenom);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setInteger(clisoc::AnneesAnterieures, cotisees, clisoc::NbCotisee);
        CLISOC.setInteger(clisoc::AnneesAnterieures, anciennete, clisoc::NbAnciennete);
        CLISOC.setText(clisoc::DateCadre, cadre);
        CLISOC.setText(clisoc::DateArticle36, art36);
        HAjoute("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    // The prefix of the last print request and its code.
    static std::string dernierPrefixe(std::string* code = nullptr)
    {
        // Reads the requests from the first one until an empty string ends the walk, keeping the
        // last one seen. With no request at all, both the prefix and the code come back empty.
        std::string derniere, ligne;
        PremiereImpression();
        while (!(ligne = ImpressionSuivante()).empty())
            derniere = ligne;
        if (code)
            *code = derniere.substr(0, derniere.find(','));
        // Splits at the first comma: "A,B,C" gives code "A" and prefix "B,C". Without a comma,
        // npos + 1 wraps to 0, so both results are the whole line.
        return derniere.substr(derniere.find(',') + 1);
    }
    static std::string valeur(const std::string& prefixe, const std::string& nom)
    {
        TrieVariables();
        return LitVariableCode(prefixe, nom);
    }
};

// Aggregate of the values that salarie() stores. The first five members have no default and must
// be given, as any left out would be null pointers.
struct Salarie {
    const char* code;
    const char* nom;
    const char* prenom;
    const char* categorie;
    const char* convention;
    const char* situation = "C";
    int16_t enfants = 0;
    const char* naissance = "19700512";
    const char* entree = "";
    double salaire = 0;
    double evolution = 0;
};

// The cells of the rows added by the last fill of "TABLE2".
inline std::vector<std::vector<std::string>> lignesListe(const std::vector<std::string>& log)
{
    std::vector<std::vector<std::string>> lignes;
    const std::string ajoute = "TABLE,AJOUTE,TABLE2=";
    for (const std::string& c : log) {
        // A deletion in the table starts the list again, so rows of an earlier fill are dropped
        // and only those added after the last deletion are returned.
        if (c.rfind("TABLE,Supprime,TABLE2", 0) == 0)
            lignes.clear();
        if (c.rfind(ajoute, 0) != 0)
            continue;
        std::vector<std::string> cellules;
        size_t debut = ajoute.size();
        // Each tab closes a cell and the next one starts just after it: "a\t\tb\t" gives "a", ""
        // and "b", so empty cells keep their place.
        for (size_t fin; (fin = c.find('\t', debut)) != std::string::npos; debut = fin + 1)
            cellules.push_back(c.substr(debut, fin - debut));
        // Text after the last tab would not become a cell. The start position then stays short of
        // the end of the line, and this check reports it.
        EXPECT_EQ(debut, c.size()) << "each cell ends with a tab: " << c;
        lignes.push_back(cellules);
    }
    return lignes;
}

// Adds the company kCode, set as the current one, so salarie(), rubrique82() and taux() write by
// default for the company the list works on.
class ListeDADSTest : public ListeSalariesTest {
protected:
    void SetUp() override
    {
        ListeSalariesTest::SetUp();
        societe(kCode, "ATELIERS DUPONT");
        CodeSocieteCourante = kCode;
    }
    void TearDown() override
    {
        // A test may point this global at its own function; resetting it keeps that function from
        // being called in later tests.
        OuvreSaisieSalarie = nullptr;
        ListeSalariesTest::TearDown();
    }

    // Works like personne() with other fields. Two names change on the way: convention is stored
    // in Qualification and evolution in TauxProgression.
    static void salarie(const Salarie& s, const std::string& societe = kCode)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, s.code);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::NOM, s.nom);
        CLISOC.setText(clisoc::PRENOM, s.prenom);
        CLISOC.setText(clisoc::CATEGORIE, s.categorie);
        CLISOC.setText(clisoc::Qualification, s.convention);
        CLISOC.setText(clisoc::SituationFamille, s.situation);
        CLISOC.setInteger(clisoc::EnfantsACharge, s.enfants);
        CLISOC.setText(clisoc::DateNaiss, s.naissance);
        CLISOC.setText(clisoc::DateEntreprise, s.entree);
        CLISOC.setReal(clisoc::Salaire, s.salaire);
        CLISOC.setReal(clisoc::TauxProgression, s.evolution);
        HAjoute("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    // Rubric and sequence are fixed, so the rows written here differ only by person and amount.
    static void rubrique82(const std::string& personne, double montant)
    {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, kCode);
        RETSURCO.setText(retsurco::CODCLI, personne);
        RETSURCO.setText(retsurco::RUBRIQUE, "82001");
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, montant);
        HAjoute("RETSURCO");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    // The company's rate row of a category: tranche A, B and C rates.
    static void taux(const std::string& categorie, double a, double b, double c)
    {
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, kCode);
        CHARSOC.setText(charsoc::Situation, "E");
        CHARSOC.setText(charsoc::CATEGORIE, categorie);
        // Elements count from 1, so tranches A, B and C are elements 1, 2 and 3 of the one ARR_TA
        // array.
        CHARSOC.setReal(charsoc::ARR_TA, a, 1);
        CHARSOC.setReal(charsoc::ARR_TA, b, 2);
        CHARSOC.setReal(charsoc::ARR_TA, c, 3);
        HAjoute("CHARSOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    // The key is the person's code followed directly by the company's. Comparing the key found
    // with the one wanted makes a stop on another record count as not found. On success CLISOC
    // holds the record, ready for field checks.
    static bool litSalarie(const std::string& code, const std::string& societe = kCode)
    {
        const std::string cle = code + societe;
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        return !HEnDehors() && CLISOC.keyText(1) == cle;
    }
    // Lists the whole table in CODSOC order as "person/company", whatever the company, and
    // overwrites the CLISOC buffer on the way.
    static std::vector<std::string> personnes()
    {
        std::vector<std::string> codes;
        for (HLitPremier("CLISOC", "CODSOC"); !HEnDehors(); HLitSuivant("CLISOC", "CODSOC"))
            codes.push_back(CLISOC.text(clisoc::CODCLI) + "/" + CLISOC.text(clisoc::CODSOC));
        return codes;
    }
    // The script must be in place before GereListeSalaries opens the window, and its first step
    // expects DADS2_IFC. Afterwards no step may be pending, so a window that closes too early
    // fails the test too. The runtime is returned for further checks.
    ScriptedRuntime& fenetre(const std::string& etapes)
    {
        ScriptedRuntime& r = script("expect window DADS2_IFC\n" + etapes);
        GereListeSalaries("DADS2");
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }
};

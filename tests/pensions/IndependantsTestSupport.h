/*
 * Puts a PROFCLI row full of deliberately wrong results in place, lets a calculator run on it and
 * reads the row back to see what was written. SetUp fixes the working date, the program code and
 * the current company, which are globals. A test adds the CLISOC person, any fund points and the
 * profession's row, calls the calculator with the key from cle, then compares what lit returns
 * using EXPECT_MONTANT. The helpers share the table buffers, so a later call on the same table
 * replaces what an earlier one left there.
 */
#pragma once

#include "PensionsTestSupport.h"
#include "pensions/CalculRetraite.h"
#include "services/ContexteDossier.h"

#include <string>

// A person of the company born on 1 January 1970: 56 on the working date
// 1 June 2026, full rate at 67, 171 quarters required.
class IndependantsTest : public PensionsTest {
protected:
    // Nine characters, which ajouteClient would split as 2 + 6 + 1. The spouse's number in the
    // welfare tests has the same first eight and ends in 2.
    static inline const std::string kPersonne = "010000051";
    static inline const std::string kSociete = "01000001";

    void SetUp() override
    {
        PensionsTest::SetUp();
        reference();
    }

    static void reference()
    {
        // Ages are counted at this date: a birth on 1 January 1981 gives 45, one on 1 January 1965
        // gives 61. Moving it shifts the expected figures.
        DateTravail = "20260601";
        CodeLogiciel = "RET";
        CodeSocieteCourante = kSociete;
    }

    // Tests fill this with designated initialisers, which must follow the declaration order, so
    // reordering members breaks their calls.
    struct Personne {
        int16_t ageRetraite = 64;
        const char* sexe = "1";
        int16_t enfants = 0;
        int16_t enfantsACharge = 0;
        const char* situation = "C";
        const char* mariage = "";
        const char* conjoint = ""; // the spouse's birth date
        const char* sexeConjoint = "2";
        int16_t anneesMariage = 0;
        double salaire = 0;
        const char* naissance = "19700101";
    };

    static void personne(const Personne& p)
    {
        // Adds the row and leaves it in the CLISOC buffer; the setters below complete that buffer,
        // and nothing of theirs is stored until HModifie.
        ajoutePersonne(kPersonne, kSociete, p.naissance, p.ageRetraite);
        CLISOC.setText(clisoc::Sexe, p.sexe);
        CLISOC.setText(clisoc::CATEGORIE, "1");
        CLISOC.setInteger(clisoc::Enfants, p.enfants);
        CLISOC.setInteger(clisoc::EnfantsACharge, p.enfantsACharge);
        CLISOC.setText(clisoc::SituationFamille, p.situation);
        CLISOC.setText(clisoc::DateMariage, p.mariage);
        CLISOC.setText(clisoc::ConjointNaissance, p.conjoint);
        CLISOC.setText(clisoc::ConjointSexe, p.sexeConjoint);
        CLISOC.setInteger(clisoc::AnneesMariage, p.anneesMariage);
        CLISOC.setReal(clisoc::Salaire, p.salaire);
        HModifie("CLISOC");
    }

    // The PROFCLI row of the profession, with 777 in every result (scheme B's
    // reduction and increase too), an AGERET
    // of 99 and the yearly points to project.
    static void ligne(const std::string& profession, bool projette = false, double ptsCompl = 0, double ptsCompl2 = 0,
                      double ptsSuppl = 0, double ptsBase = 0)
    {
        ajouteLigneProfession(kPersonne, kSociete, profession, projette);
        // A result that the calculator leaves unwritten reads back as 777 and cannot pass for a
        // computed zero.
        for (CoucheRetraite c : {CoucheRetraite::Base, CoucheRetraite::Complementaire, CoucheRetraite::Supplementaire})
            for (ResultatRetraite r : ResultatsCouche(c))
                FixeResultat(r, 777);
        FixeResultat(resultat::RC2DECOTE, 777);
        FixeResultat(resultat::RC2MAJOR, 777);
        FixeResultat(resultat::PTSCOMPL, ptsCompl);
        FixeResultat(resultat::PTSCOMPL2, ptsCompl2);
        FixeResultat(resultat::PTSSUPPL, ptsSuppl);
        FixeResultat(resultat::PTSBASE, ptsBase);
        PROFCLI.setInteger(profcli::AGERET, 99);
        HModifie("PROFCLI");
    }

    // A line of the person's points in a fund.
    static void fonds(const std::string& code, double points, const std::string& classe = "1", int16_t annees = 0,
                      const std::string& personne = kPersonne)
    {
        AUXILMED.clear();
        AUXILMED.setText(auxilmed::CODCLI, personne);
        AUXILMED.setText(auxilmed::CODSOC, kSociete);
        AUXILMED.setText(auxilmed::CODAUX, code);
        AUXILMED.setText(auxilmed::CLASSE, classe);
        AUXILMED.setInteger(auxilmed::NBANNEES, annees);
        AUXILMED.setReal(auxilmed::POINTS, points);
        ajoute(AUXILMED);
    }

    // The results of a layer of the profession's row, and its AGERET.
    struct Resultats {
        // lit fills these six by position, so their order must match the lists in its switch.
        double acquis = 0, futur = 0, decote = 0, majoration = 0, reversion = 0, reversionRetraite = 0;
        int16_t age = 0;
    };

    static Resultats lit(const std::string& profession, CoucheRetraite couche)
    {
        // A missing row fails the test without stopping it, and the figures below then come from
        // whatever the PROFCLI buffer holds. On success the buffer stays on this row for further
        // reads.
        EXPECT_TRUE(litLigneProfession(kPersonne, kSociete, profession)) << profession;
        using namespace resultat;
        Resultats r;
        switch (couche) {
        case CoucheRetraite::Base:
            r = {LitResultat(RBACQUIS), LitResultat(RBFUTUR), LitResultat(RBDECOTE),
                 LitResultat(RBMAJOR), LitResultat(RBREVERS), LitResultat(RBREVRET)};
            break;
        case CoucheRetraite::Complementaire:
            r = {LitResultat(RCACQUIS), LitResultat(RCFUTUR), LitResultat(RCDECOTE),
                 LitResultat(RCMAJOR), LitResultat(RCREVERS), LitResultat(RCREVRET)};
            break;
        case CoucheRetraite::Supplementaire:
            r = {LitResultat(RSACQUIS), LitResultat(RSFUTUR), LitResultat(RSDECOTE),
                 LitResultat(RSMAJOR), LitResultat(RSREVERS), LitResultat(RSREVRET)};
            break;
        }
        r.age = PROFCLI.integer(profcli::AGERET);
        return r;
    }

    static std::string cle(const std::string& profession)
    {
        return CleCalculRetraite(kPersonne, kSociete, profession);
    }
};

// Results stored as singles: compared to a cent.
#define EXPECT_MONTANT(valeur, attendu) EXPECT_NEAR((valeur), (attendu), 0.01)

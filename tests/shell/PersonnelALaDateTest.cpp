#include "shell/FenetrePyramide.h"

#include "ifc/DonneesSocieteIFC.h"
#include "payroll/EtatSalarie.h"
#include "services/DictionnaireImpression.h"
#include "payroll/TableSalariesEtat.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/Dates.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/IdentiteClient.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/ShellTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// However a company's persons came in, its staff at the study date, the
// statements' thresholds and a statement are those of its persons present
// that day: a person hired later changes none of them.
class PersonnelALaDateTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        CodeLogiciel = "IFC";
        DateTravail = "20251231";
        AnneeParametres = "2025";
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
        ajoute(PLAFSECU);
        // General rates that differ entry by entry: each threshold shows.
        PARAM.clear();
        for (int entree = 1; entree <= 26; ++entree)
            for (int k = 1; k <= 3; ++k)
                PARAM.setReal(entree, entree / 1000.0, k);
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        PARAM.clear();
        DossierShellTest::TearDown();
    }

    enum class Entree { Fiche,
                        Recompte,
                        Pyramide,
                        Archive };

    // A company of `presents` non cadres in it on 31-12-2025, and one hired
    // on 01-01-2026 when `embauche`, entered as `entree` says.
    void societe(const std::string& code, int presents, bool embauche, Entree entree)
    {
        ajouteSociete(code);
        CodeSocieteCourante = code;
        const int personnes = presents + (embauche ? 1 : 0);
        for (int i = 1; i <= personnes; ++i) {
            char cle[16];
            std::snprintf(cle, sizeof cle, "P%08d", i);
            ajoutePersonne(cle, code, "3", std::string("NOM") + cle, "PRENOM");
            CLISOC.setText(clisoc::DateNaiss, "19800101");
            CLISOC.setText(clisoc::DateEntreprise, i > presents ? "20260101" : "20100101");
            HModifie("CLISOC");
            if (entree == Entree::Fiche) // the card, saved: one more listed
                salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
        }
        HLitRecherche("SOCIETE", "CODSOC", code);
        switch (entree) {
        case Entree::Fiche:
            break;
        case Entree::Recompte: // the count of the DADS staff list's save and of a DADS(-U) import
            ASSERT_TRUE(LitEffectifs());
            HModifie("SOCIETE");
            break;
        case Entree::Pyramide: { // the pyramid window saved as shown
            ScriptedRuntime& r = installeScript("answer TF0\n", dir.path(),
                                                fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
            AffichePyramide("HP");
            EXPECT_NO_THROW(r.finish());
            break;
        }
        case Entree::Archive: // counted by an installation that kept every person entered
            SOCIETE.setInteger(societe::NBNCAD, static_cast<int16_t>(personnes), 1);
            SOCIETE.setInteger(societe::NBNCAD, static_cast<int16_t>(personnes), 5);
            SOCIETE.setInteger(societe::TOTEFF, static_cast<int16_t>(personnes), 1);
            SOCIETE.setInteger(societe::TOTEFF, static_cast<int16_t>(personnes), 5);
            HModifie("SOCIETE");
            break;
        }
        HLitRecherche("SOCIETE", "CODSOC", code);
    }

    // A non cadre's statement on 60,000 (no low-pay reduction) with a transport
    // rate, line by line.
    static std::vector<std::string> etat(const ContexteEtats& contexte)
    {
        PersonneEtat p;
        p.categorie = "3";
        p.taux.transport = {0.0175, 0};
        RemunerationEtat paie;
        paie.salaire = 60000;
        const ResultatEtatSalarie r = DresseEtatSalarie(contexte, SocieteEtat::lue(contexte.effectif), p, paie, false);
        std::vector<std::string> lignes;
        for (int n = 1; n <= r.etat.nombre(); ++n) {
            const LigneEtat& l = r.etat.ligne(n);
            lignes.push_back(l.Libelle() + " " + std::to_string(l.MontantPatronal.valeur()) + " "
                             + std::to_string(l.MontantSalarial.valeur()));
        }
        lignes.push_back("total " + std::to_string(r.etat.totaux().MontantPatronal.valeur()));
        return lignes;
    }
};

TEST_F(PersonnelALaDateTest, ALaterHireChangesNoFigureWhateverWayThePersonsCameIn)
{
    const int tailles[] = {10, 11, 19, 20, 49, 50, 51};
    const std::pair<Entree, const char*> entrees[] = {{Entree::Fiche, "card"},
                                                      {Entree::Recompte, "staff list or DADS import"},
                                                      {Entree::Pyramide, "pyramid saved"},
                                                      {Entree::Archive, "archive"}};
    int numero = 0;
    std::vector<std::vector<std::string>> parTaille;
    for (const int n : tailles) {
        std::vector<std::string> reference;
        for (const auto& [entree, nom] : entrees)
            for (const bool embauche : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + " present, " + nom + (embauche ? ", a later hire" : ""));
                char code[16];
                std::snprintf(code, sizeof code, "01%06d", ++numero);
                societe(code, n, embauche, entree);
                const PersonnelALaDate personnel(DateDuJour(0));
                EXPECT_EQ(personnel.effectifSalarie(), n);
                EXPECT_EQ(personnel.effectif(3), n);
                const ContexteEtats contexte = ContexteEtats::lu(personnel);
                EXPECT_EQ(contexte.effectif, n);
                EXPECT_EQ(ContexteEtats::lu().effectif, n);
                const std::vector<std::string> lignes = etat(contexte);
                if (reference.empty())
                    reference = lignes;
                EXPECT_EQ(lignes, reference);
                // A year later the hire is staff.
                DateTravail = "20261231";
                EXPECT_EQ(ContexteEtats::lu().effectif, n + (embauche ? 1 : 0));
                DateTravail = "20251231";
            }
        parTaille.push_back(reference);
    }
    // The thresholds of 11 and 50 show in the statement; 20 does not.
    EXPECT_NE(parTaille[0], parTaille[1]); // 10, 11
    EXPECT_EQ(parTaille[2], parTaille[3]); // 19, 20
    EXPECT_NE(parTaille[4], parTaille[5]); // 49, 50
    EXPECT_EQ(parTaille[5], parTaille[6]); // 50, 51
}

// A headcount typed in the pyramid, then its persons entered one by one on
// their cards: each present one takes a typed place, so the staff stays the
// figure typed; a later hire comes beside it from his day only, and a
// director (« Dirigeant » Oui) never: the thresholds of 11 and 50 read the
// staff, the workforce page says it.
TEST_F(PersonnelALaDateTest, TypedPlacesAreTakenByThePersonsPresentNeverByALaterHireOrADirector)
{
    int numero = 900;
    for (const int n : {10, 49}) {
        SCOPED_TRACE(n);
        char code[16];
        std::snprintf(code, sizeof code, "01%06d", ++numero);
        societe(code, n, false, Entree::Fiche);
        const std::vector<std::string> reference = etat(ContexteEtats::lu());
        std::snprintf(code, sizeof code, "01%06d", ++numero);
        societe(code, n + 1, false, Entree::Fiche);
        const std::vector<std::string> auDessus = etat(ContexteEtats::lu());
        ASSERT_NE(reference, auDessus);

        std::snprintf(code, sizeof code, "01%06d", ++numero);
        ajouteSociete(code);
        CodeSocieteCourante = code;
        ScriptedRuntime& r = installeScript("set NBNCAD,1=" + std::to_string(n) + "\nset NBNCAD,5=" + std::to_string(n)
                                                + "\nanswer TF0\n",
                                            dir.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
        struct Entre {
            const char* categorie;
            const char* entree;
            const char* dirigeant;
        };
        std::vector<Entre> entres(static_cast<size_t>(n), Entre{"3", "20100101", "2"});
        entres.push_back({"3", "20260101", "2"}); // a later hire
        entres.push_back({"1", "20100101", "1"}); // a director
        int i = 0;
        for (const Entre& e : entres) {
            char cle[16];
            std::snprintf(cle, sizeof cle, "Q%08d", ++i);
            ajoutePersonne(cle, code, e.categorie, std::string("NOM") + cle, "PRENOM");
            CLISOC.setText(clisoc::DateNaiss, "19800101");
            CLISOC.setText(clisoc::DateEntreprise, e.entree);
            CLISOC.setText(clisoc::Dirigeant, e.dirigeant);
            HModifie("CLISOC");
            salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
        }
        HLitRecherche("SOCIETE", "CODSOC", code);
        const PersonnelALaDate personnel(DateDuJour(0));
        EXPECT_EQ(personnel.effectifSalarie(), n);
        EXPECT_EQ(personnel.effectif(3), n);
        EXPECT_EQ(personnel.effectif(1), 0);
        // The director is salaried: no non-salaried director.
        EXPECT_EQ(personnel.effectif(0), 0);
        EXPECT_EQ(etat(ContexteEtats::lu(personnel)), reference);
        ImpHommes("P", personnel);
        TrieVariables();
        EXPECT_NE(LitVariableCode("P", "LIGNE1").find("est de " + std::to_string(n) + " salariés."), std::string::npos)
            << LitVariableCode("P", "LIGNE1");
        DateTravail = "20261231";
        EXPECT_EQ(ContexteEtats::lu().effectif, n + 1);
        EXPECT_EQ(etat(ContexteEtats::lu()), auDessus);
        DateTravail = "20251231";
    }
}

// A category whose only person joins after the study date has no staff: its
// rates are not asked for until he is staff.
TEST_F(PersonnelALaDateTest, TheRatesOfACategoryAreAskedForOnlyWhenItHasStaffAtTheDate)
{
    societe("01000001", 10, false, Entree::Fiche);
    ajoutePersonne("A00000001", "01000001", "2", "ARTICLE", "PRENOM");
    CLISOC.setText(clisoc::DateNaiss, "19800101");
    CLISOC.setText(clisoc::DateEntreprise, "20260101");
    HModifie("CLISOC");
    salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    ASSERT_EQ(SOCIETE.integer(societe::NBART36, 1), 0); // stored: the staff at the working date

    const std::string demande = "INFO,Les taux de cotisations des articles 36 ne sont pas saisis : saisissez-les au "
                                "menu « Simulations », « Taux de cotisations des articles 36 ».";
    struct Cas {
        const char* date;
        bool lu; // the rates' read goes on without them
        std::vector<std::string> messages;
    };
    const Cas cas[] = {{"20251231", true, {}}, {"20261231", false, {demande}}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.date);
        DateTravail = c.date;
        EffaceSignalementsTaux();
        CategorieCourante = "2";
        gateway.runtime().log.clear();
        EXPECT_EQ(VerifieTauxCotisations(), c.lu);
        EXPECT_EQ(commandes({"INFO,"}), c.messages);
        // A run's statements read the rates with the staff it counted.
        EffaceSignalementsTaux();
        gateway.runtime().log.clear();
        const ContexteEtats contexte = ContexteEtats::lu(PersonnelALaDate(DateDuJour(0)));
        contexte.tauxCategorie("2");
        EXPECT_EQ(commandes({"INFO,"}), c.messages);
    }
}

} // namespace

/*
 * Drives the dossier window with scripted answers and checks what it leaves in the tables and in
 * the program's globals. The fixture stores two like dossiers and makes the first one current; a
 * test then hands a mode and a script to dossier(), and reads the rows back through the shared
 * table buffers. Such a buffer holds one row at a time, so a field means something only after the
 * search that loaded its row. The director's parameters are raw bytes inside one PRODUITS field,
 * written and read at the offsets of parametresdossier.
 */
#include "payroll/DossierOptimisation.h"

#include "payroll/TaxeSalaires.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/SocietesTestSupport.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// The codes nest: "01", then the six-character number that SetUp cuts out with substr(2), then "1"
// for the director. So 01000001 gives 010000011, and kDirigeant has to change along with kSociete.
const std::string kSociete = "01000001";
const std::string kAutre = "01000002";
const std::string kDirigeant = "010000011"; // MARTIN Paul, the first associate

// The dossier window under "MERIDOCASTEL" over the program's window
// descriptions. Dossier "01000001" (ATELIERS, situation date 31 December
// 2024, IRIS "2") with its director, his parameter row (status "2", fund "1",
// one tax share) and a simulation; dossier "01000002" beside it.
class DossierOptimisationTest : public Societes {
protected:
    void SetUp() override
    {
        Societes::SetUp();
        CodeLogiciel = "MERIDOCASTEL";
        PARAM.clear();
        // Entry n holds n / 100 in its three places: 0.05 for entry 5, 0.26 for entry 26. No two
        // entries share a figure.
        for (int entree = 1; entree <= 26; ++entree)
            for (int k = 1; k <= 3; ++k)
                PARAM.setReal(entree, entree / 100.0, k);
        HAjoute("PARAM");
        for (const std::string& code : {kSociete, kAutre}) {
            societe("01", code.substr(2), code == kSociete ? "ATELIERS" : "AUTRE");
            // The row societe() added is searched again so that HModifie completes that row with
            // the fields the helper does not take.
            HLitRecherche("SOCIETE", "CODSOC", code);
            SOCIETE.setText(societe::DATESIT, "20241231");
            SOCIETE.setText(societe::IRIS, "2");
            SOCIETE.setText(societe::NUMFORME, "01002");
            HModifie("SOCIETE");
            personne(code, "01" + code.substr(2) + "1", "MARTIN");
            // The two PRODUITS rows, with one row in each of the five other tables, make the 7
            // rows per company that the deletion test counts.
            parametres(code, "01" + code.substr(2) + "1", "ORPARGEN", "2", "1", 1);
            parametres(code, "01" + code.substr(2) + "1", "ORSCENAR", "", "", 0);
            ligne("CHARSOC", {{charsoc::CODSOC, code}, {charsoc::Situation, "E"}, {charsoc::CATEGORIE, "1"}});
            ligne("PREVSOC", {{1, code}, {2, "E"}, {3, "1"}});
            ligne("PERIOCLI", {{periocli::CODCLI, "01" + code.substr(2) + "1"}, {periocli::CODSOC, code}, {periocli::PROFESSION, "07000"}, {periocli::DEBUT, "20100101"}});
        }
        // The window receives nothing but a mode, so "UPD" and "DLT" find their dossier through
        // this global.
        CodeSocieteCourante = kSociete;
    }
    void TearDown() override
    {
        // These globals outlive a test: left filled, the rates and the payroll tax share would
        // reach whichever test runs next.
        PARAM.clear();
        ProportionTaxeSalaires = 0;
        Societes::TearDown();
    }

    static void personne(const std::string& code, const std::string& personne, const std::string& nom)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, personne);
        CLISOC.setText(clisoc::CODSOC, code);
        CLISOC.setText(clisoc::Dirigeant, "1");
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::SituationFamille, "C");
        HAjoute("CLISOC");
        // A failed ASSERT returns from this helper only; the caller goes on, with the failure
        // already recorded.
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    static void parametres(const std::string& code, const std::string& personne, const std::string& genre,
                           const std::string& statut, const std::string& caisse, float parts)
    {
        PRODUITS.clear();
        PRODUITS.setText(produits::CODPROD, genre);
        PRODUITS.setText(produits::CODSOC, code);
        PRODUITS.setText(produits::CODCLI, personne);
        PRODUITS.setText(produits::SEQUENCE, "001");
        // A view on the buffer's own bytes: what is written here is in PRODUITS at once, with
        // nothing to copy back before HAjoute. writeBufferText puts the single character one byte
        // after the offset, which is why the tests read it at offset + 1.
        const auto zone = PRODUITS.fieldBytes(produits::PARAMETRES);
        writeBufferText(zone.data() + parametresdossier::STATUTACTUEL, 1, statut);
        writeBufferText(zone.data() + parametresdossier::CAISSECOTISATION, 1, caisse);
        std::memcpy(zone.data() + parametresdossier::NBPARTS, &parts, sizeof parts);
        // The byte is non-zero on purpose: the test of the two hundred bytes can then tell a zero
        // written by the window from one that was there before.
        PRODUITS.fieldBytes(produits::PARAMETRES + 1)[0] = 7; // past the 200 bytes
        HAjoute("PRODUITS");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    // The parameter row of the company's director into the PRODUITS buffer.
    static bool parametresLus(const std::string& code = kSociete, const std::string& personne = kDirigeant)
    {
        // The key is searched without its sequence, so the row found may belong to someone else;
        // comparing the whole key, "001" included, settles it.
        HLitRecherche("PRODUITS", "CLEFPROD", "ORPARGEN" + code + personne);
        return !HEnDehors() && PRODUITS.keyText(1) == "ORPARGEN" + code + personne + "001";
    }

    static float reel(size_t position)
    {
        // Copied byte by byte because the offset need not be aligned for a float. PRODUITS must
        // already hold the wanted row, hence the parametresLus() before each use.
        float valeur;
        std::memcpy(&valeur, PRODUITS.fieldBytes(produits::PARAMETRES).data() + position, sizeof valeur);
        return valeur;
    }

    // The window in `mode` under `texte`; the mode it gives back.
    std::string dossier(const std::string& mode, const std::string& texte, ScriptedRuntime** runtime = nullptr)
    {
        ScriptedRuntime& r = installeScript(texte, dir.path(),
                                            std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        std::string m = mode;
        SaisieDossierOptimisation(m);
        // Nothing of the script may be left when the window returns: a window that closed too
        // early fails here, even if the rows look right.
        EXPECT_EQ(r.pending(), nullptr);
        r.finish();
        if (runtime)
            *runtime = &r;
        return m;
    }

    static long compte(const ScriptedRuntime& r, const std::string& commande)
    {
        // Whole log lines are compared, so a command must be given with its exact text, line
        // breaks included.
        return std::count(r.log().begin(), r.log().end(), commande);
    }

    // Rows of `table` whose field `champ` holds `code`.
    static int lignesDe(const char* table, const char* cle, int champ, const std::string& code)
    {
        return lignes(table, cle, champ, code);
    }

    static int lignesSociete(const std::string& code)
    {
        // SOCIETE is matched on the number without its "01", the other tables on the full code.
        return lignesDe("SOCIETE", "CODSOC", societe::NUMSOC, code.substr(2))
            + lignesDe("CLISOC", "CODCLISOC", clisoc::CODSOC, code)
            + lignesDe("PERIOCLI", "CODCLISOCPER", periocli::CODSOC, code)
            + lignesDe("CHARSOC", "CODCHAR", charsoc::CODSOC, code) + lignesDe("PREVSOC", "CODPREV", 1, code)
            + lignesDe("PRODUITS", "CLEFPROD", produits::CODSOC, code);
    }
};

const char* const kSupprimer = "OUINON,Souhaitez-vous supprimer ce dossier et toutes ses simulations ?";
const char* const kSauvegarde = "OUINON,Il est nécessaire de sauvegarder l'entreprise avant de continuer.\n\r"
                                "Confirmez-vous la création de la fiche ?";

} // namespace

TEST_F(DossierOptimisationTest, DeletingADossierAnsweredNoKeepsItAndYesLeavesNoRowOfIt)
{
    const int avant = lignesSociete(kSociete);
    ASSERT_EQ(avant, 7);
    ScriptedRuntime* r = nullptr;
    // The mode comes back as "DLT" even after a "no", so it does not tell whether anything was
    // deleted; the row count does.
    EXPECT_EQ(dossier("DLT", "expect window OR_Dossier\nno\n", &r), "DLT");
    EXPECT_EQ(compte(*r, kSupprimer), 1);
    EXPECT_EQ(compte(*r, "FERME"), 1);
    EXPECT_EQ(lignesSociete(kSociete), avant);
    EXPECT_EQ(CodeSocieteCourante, kSociete);

    // The second dossier is the control: a deletion reaching past its own company code would lower
    // its 7 rows.
    dossier("DLT", "yes\n");
    EXPECT_EQ(lignesSociete(kSociete), 0);
    EXPECT_EQ(lignesSociete(kAutre), avant);
    EXPECT_EQ(CodeSocieteCourante, "");
    EXPECT_EQ(CodePersonneCourante, "");
}

TEST_F(DossierOptimisationTest, ANewDossierOpensItsRatesOnlyOnceWritten)
{
    ScriptedRuntime* r = nullptr;
    // "CHA" asks for the rates of a company that has no code yet, so the window first offers to
    // save. After "no" it is shown again, no rates window has opened and no row bears the name.
    dossier("NEW",
            "expect window OR_Dossier\n"
            "expect field IRIS=2\n"
            "set NOMSOCIETE=BROUILLON\n"
            "answer CHA\n"
            "no\n"
            "expect window OR_Dossier\n"
            "answer ESC\n",
            &r);
    EXPECT_EQ(compte(*r, kSauvegarde), 1);
    EXPECT_EQ(compte(*r, "OUVRE,OR_CHARSOC"), 0);
    EXPECT_EQ(codeDe("BROUILLON"), "");
    EXPECT_EQ(CodeSocieteCourante, "");

    // With "yes" the row is written before the rates open. The first "ESC" leaves the rates and
    // the second the dossier; the company stays, since it was saved before either.
    EXPECT_EQ(dossier("NEW",
                      "set NOMSOCIETE=NOUVEAU\n"
                      "set NOMCLI=Hélène\n"
                      "set PRENOMCLI=Anne\n"
                      "answer CHA\n"
                      "yes\n"
                      "expect window OR_CHARSOC\n"
                      "answer ESC\n"
                      "answer ESC\n",
                      &r),
              "NEW");
    const std::string code = codeDe("NOUVEAU");
    ASSERT_NE(code, "");
    EXPECT_EQ(CodeSocieteCourante, code);
    EXPECT_EQ(SOCIETE.text(societe::IRIS), "2");
    EXPECT_EQ(SOCIETE.text(societe::NUMFORME), "01002");
    // The key is compared after each search because a missing category could otherwise pass on a
    // neighbouring row.
    for (const char* categorie : {"0", "1", "2"}) {
        HLitRecherche("CHARSOC", "CODCHAR", code + "E" + categorie);
        EXPECT_EQ(CHARSOC.keyText(1), code + "E" + categorie);
    }
    // The director was created, upper-cased without accents, with the dossier's flags.
    ASSERT_EQ(lignesDe("CLISOC", "CODCLISOC", clisoc::CODSOC, code), 1);
    // Searching on the company code alone is enough here: the count above has just shown that it
    // has one person.
    HLitRecherche("CLISOC", "CODSOCCLI", code);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "HELENE");
    EXPECT_EQ(CLISOC.text(clisoc::Dirigeant), "1");
    EXPECT_EQ(CLISOC.text(clisoc::Regime), "2");
    EXPECT_EQ(CodePersonneCourante, CLISOC.text(clisoc::CODCLI));
    EXPECT_TRUE(parametresLus(code, CLISOC.text(clisoc::CODCLI)));
}

TEST_F(DossierOptimisationTest, TaxSharesFollowTheFamilySituationAndTheParameterRowHoldsTwoHundredBytes)
{
    // The stored "C" is shown as situation 3. Decimals are typed once with a comma and once with a
    // point, and both must be accepted.
    EXPECT_EQ(dossier("UPD",
                      "expect field SITFAM=3\n"
                      "expect field NBPARTS=1\n"
                      "expect field NBPARTSUPP=0.00\n"
                      "set SITFAM=2\n"
                      "set NBPARTSUPP=0,5\n"
                      "set TAXESAL=1\n"
                      "set TXASSUJETISSEMENTTS=0.75\n"
                      "set ISTAUXREDUIT=2\n"
                      "answer VAL\n"),
              "VAL");
    ASSERT_TRUE(parametresLus());
    // One total is stored, not its two parts: 1 share for situation 2 plus the 0.5 typed.
    EXPECT_FLOAT_EQ(reel(parametresdossier::NBPARTS), 1.5f);
    EXPECT_FLOAT_EQ(reel(parametresdossier::TXASSUJETISSEMENTTS), 0.75f);
    // The choice typed as 2 is stored as this amount, and the next opening must turn it back into
    // 2.
    EXPECT_FLOAT_EQ(reel(parametresdossier::ISTAUXREDUIT), 100000000.0f);
    EXPECT_EQ(PRODUITS.fieldBytes(produits::PARAMETRES)[parametresdossier::CREE], 1);
    EXPECT_EQ(PRODUITS.text(produits::MARQUE), "E");
    EXPECT_EQ(PRODUITS.fieldBytes(produits::PARAMETRES + 1)[0], 0); // past the 200 bytes: zeros
    EXPECT_FLOAT_EQ(ProportionTaxeSalaires, 0.75f);
    HLitRecherche("CLISOC", "CODSOCCLI", kSociete + kDirigeant);
    EXPECT_EQ(CLISOC.text(clisoc::SituationFamille), "U");
    EXPECT_EQ(lignesDe("CLISOC", "CODCLISOC", clisoc::CODSOC, kSociete), 1); // changed, not added

    // The supplement is worked out again from the total: 1.5 less the 1 share of situation 2 gives
    // 0.50.
    dossier("UPD",
            "expect field SITFAM=2\n"
            "expect field NBPARTSUPP=0.50\n"
            "expect field ISTAUXREDUIT=2\n"
            "set SITFAM=1\n"
            "answer VAL\n");
    ASSERT_TRUE(parametresLus());
    // Situation 1 counts 2 shares and the supplement of 0.5 is carried over: 2.5.
    EXPECT_FLOAT_EQ(reel(parametresdossier::NBPARTS), 2.5f);
    HLitRecherche("CLISOC", "CODSOCCLI", kSociete + kDirigeant);
    EXPECT_EQ(CLISOC.text(clisoc::SituationFamille), "M");
}

TEST_F(DossierOptimisationTest, AStatusOrFundOutOfRangeIsShownAsOne)
{
    // The fixture's row has the same key, sequence "001" included, so it is removed before the
    // out-of-range one is added.
    HLitRecherche("PRODUITS", "CLEFPROD", "ORPARGEN" + kSociete + kDirigeant);
    HSupprime("PRODUITS");
    parametres(kSociete, kDirigeant, "ORPARGEN", "7", "0", 1);
    ScriptedRuntime* r = nullptr;
    dossier("UPD",
            "expect field STATUTACTUEL=1\n"
            "expect field CAISSECOTISATION=1\n"
            "answer ESC\n",
            &r);
    EXPECT_EQ(compte(*r, "ECRAN,SELECTION,I,CLASSECIPAV"), 1);
    ASSERT_TRUE(parametresLus());
    // Showing 1 corrects the screen only; the stored "7" survives until the window is validated.
    EXPECT_EQ(PRODUITS.fieldBytes(produits::PARAMETRES)[parametresdossier::STATUTACTUEL + 1], '7'); // "ESC": kept
}

TEST_F(DossierOptimisationTest, TheFundsFieldsAreHeldToTheirLimits)
{
    struct Cas {
        const char* nom;
        const char* caisse;
        const char* champ;
        const char* saisi;
        size_t position;
        float stocke;
    };
    // The first two fields are typed as percentages, divided by 100 and capped at 1: 40 gives 0.4,
    // 150 gives 1. The dentists' rate is typed as it is stored, with the same cap: 0.25 stays, 3
    // becomes 1.
    const Cas cas[] = {
        {"base share 150 %", "5", "ASSIETTECPAM", "150", parametresdossier::ASSIETTECPAM, 1.0f},
        {"base share 40 %", "7", "ASSIETTECPAM", "40", parametresdossier::ASSIETTECPAM, 0.4f},
        {"fee overrun 250 %", "8", "TAUXDEPASSEMENTHONORAIRE", "250", parametresdossier::TAUXDEPASSEMENTHONORAIRE, 1.0f},
        {"fee overrun 30 %", "5", "TAUXDEPASSEMENTHONORAIRE", "30", parametresdossier::TAUXDEPASSEMENTHONORAIRE, 0.3f},
        {"dentists' rate 3", "6", "TAUXURSSAFDENTISTE", "3", parametresdossier::TAUXURSSAFDENTISTE, 1.0f},
        {"dentists' rate 0.25", "6", "TAUXURSSAFDENTISTE", "0.25", parametresdossier::TAUXURSSAFDENTISTE, 0.25f},
    };
    // The cases run on one row, each over what the last one left. The final reading relies on it:
    // fund 6 and 0.25 come from the last case, the 40 % from the second, kept through the changes
    // of fund.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        dossier("UPD", std::string("set CAISSECOTISATION=") + c.caisse + "\nset " + c.champ + "=" + c.saisi + "\nanswer VAL\n");
        ASSERT_TRUE(parametresLus());
        EXPECT_FLOAT_EQ(reel(c.position), c.stocke);
        EXPECT_EQ(PRODUITS.fieldBytes(produits::PARAMETRES)[parametresdossier::CAISSECOTISATION + 1], c.caisse[0]);
    }
    // Shown again as percentages.
    dossier("UPD", "expect field CAISSECOTISATION=6\nexpect field ASSIETTECPAM=40.00\nexpect field TAUXURSSAFDENTISTE=0.2500\n"
                   "answer ESC\n");
}

TEST_F(DossierOptimisationTest, AStoredSituationDateAndIRISAreKeptByAReadBack)
{
    // Only the capital is typed, so the date and IRIS written back are those the window read.
    dossier("UPD",
            "expect field DATESIT=20241231\n"
            "expect field IRIS=2\n"
            "set CAPSOCIALE=1500\n"
            "answer VAL\n");
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    EXPECT_EQ(SOCIETE.text(societe::DATESIT), "20241231");
    EXPECT_EQ(SOCIETE.text(societe::IRIS), "2");
    EXPECT_FLOAT_EQ(static_cast<float>(SOCIETE.real(societe::CAPITAL)), 1500);
    // Validating also makes the dossier's situation date the working date.
    EXPECT_EQ(DateTravail, "20241231");
}

// The window's headcount is the salaried staff at the date, as the thresholds
// read it; one typed below the persons of its categories is refused with a
// word and the window stays, one above is that staff everywhere.
TEST_F(DossierOptimisationTest, TheHeadcountIsTheStaffAtTheDateAndNeverBelowItsCategories)
{
    DateTravail = "20241231";
    for (const char* code : {"011000002", "011000003"}) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::CATEGORIE, "3");
        CLISOC.setText(clisoc::DateNaiss, "19800101");
        CLISOC.setText(clisoc::DateEntreprise, "20100101");
        HAjoute("CLISOC");
        // The staff counts are kept apart from the persons' rows, so each person added is counted
        // in here, while CLISOC still holds him.
        salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
    }
    // The 2 are the persons just added, without the director. Typing 1 is refused and the field
    // returns to 2; 7 is above the floor and goes through.
    dossier("UPD", "expect field TOTEFF=2\n"
                   "set TOTEFF=1\n"
                   "answer VAL\n"
                   "expect window OR_Dossier\n"
                   "expect message L'effectif salarié ne peut être inférieur à 2 : les effectifs par catégorie de « "
                   "Pyramide des âges » comptent 2 salariés à la date du 31/12/2024.\n"
                   "expect field TOTEFF=2\n"
                   "set TOTEFF=7\n"
                   "answer VAL\n");
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    EXPECT_EQ(PersonnelALaDate("20241231").effectifSalarie(), 7);
    // The 7 replaces the total only: the category count stays at the 2 persons entered.
    EXPECT_EQ(SOCIETE.integer(societe::NBNCAD, 1), 2);
}

/*
 * Plays scripted answers into the two windows for optimisation rates, CHARSOC0 for the company and
 * OR_CHARSOC for the dossier, then checks what each leaves behind. The fixture stores a company,
 * one employee and two rate rows; a test installs a script, calls the window function with its
 * state object, and compares the commands sent, the CHARSOC rows and the number of saves.
 * Validation writes the contribution rates to rows "0", "1" and "2", while the APEC rates go to
 * the working company record. Both state objects share that record and the save counter, so what
 * one window changes the other one sees.
 */
#include "payroll/TauxOptimisation.h"

#include "payroll/TauxGeneraux.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"
#include "services/dossier/DossierTest.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

using Quatre = std::array<float, 4>;
using Trois = std::array<float, 3>;

// NUMCOMMER "01" followed by NUMSOC "000001", as SetUp stores them. It also begins the CHARSOC
// keys: the row of category "1" is "01000001E1".
const std::string kSociete = "01000001";

// Entries count from 1, so entry 1 is PremierTaux itself and entry n lies n - 1 fields further.
constexpr int champTaux(int entree) { return societe::PremierTaux + entree - 1; }

// Company "01000001" with one employee, its rate rows "0" (ARRCO A 0.01xx)
// and "1" (0.02xx), each with a PRED rate of 0.001 and a PREI rate of 0.002
// on tranche A; the working company record of the calling window holds APEC
// rates 0.5 and forfaits 7.
class TauxOptimisation : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeLogiciel = "CALVENTO";
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        ajoute("SOCIETE");
        CodeSocieteCourante = kSociete;
        // Copies the stored company into the separate working record. The copy has to come before
        // the APEC values below, which it would otherwise overwrite.
        societe.restore(SOCIETE.save());
        for (int k = 1; k <= 3; ++k) {
            // Set in the working record only, never in the stored company. A test that later finds
            // other values there knows that the window replaced them.
            societe.setReal(champTaux(BlocTauxGeneraux::APEC), 0.5, k);
            societe.setReal(champTaux(BlocTauxGeneraux::ForfaitsAPEC), 7, k);
        }
        personne("000000001", "1");
        ligne("0", 0.01f);
        ligne("1", 0.02f);
        // Two years with different ceilings, so that the PSS field tells which one was taken:
        // 47100 is 2025, 46368 would be 2024. The second row reuses the buffer and sets both
        // fields again.
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, "2024");
        PLAFSECU.setReal(plafsecu::PLAFOND, 46368);
        ajoute("PLAFSECU");
        PLAFSECU.setText(plafsecu::ANNEE, "2025");
        PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
        ajoute("PLAFSECU");
    }
    void TearDown() override
    {
        // The runtime and the started flag are global and would outlast the fixture, so they are
        // reset before the base class tears down the dossier.
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        DossierTest::TearDown();
    }

    static void personne(const std::string& code, const std::string& categorie)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        ajoute("CLISOC");
    }

    // Adds the rate row of one category. The four ARRCO A values differ by 0.0001, so a base of
    // 0.01 gives 0.0101, 0.0102, 0.0103 and 0.0104, and a mixed-up index shows. Calling it twice
    // for one category would add the same key again.
    static void ligne(const std::string& categorie, float base)
    {
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, kSociete);
        CHARSOC.setText(charsoc::Situation, "E");
        CHARSOC.setText(charsoc::CATEGORIE, categorie);
        for (int i = 1; i <= 4; ++i)
            CHARSOC.setReal(charsoc::ARR_TA, base + i / 10000.0f, i);
        CHARSOC.setReal(charsoc::PRED_TA, 0.001, 1);
        CHARSOC.setReal(charsoc::PREI_TA, 0.002, 1);
        ajoute("CHARSOC");
    }

    // Looks up one rate row and leaves it in the CHARSOC buffer, where quatre() and the direct
    // field reads then find it. The key is compared too, because a search for an absent key can
    // stop on another row.
    static bool charSoc(const std::string& categorie)
    {
        const std::string cle = kSociete + "E" + categorie;
        HLitRecherche("CHARSOC", "CODCHAR", cle);
        return !HEnDehors() && CHARSOC.keyText(1) == cle;
    }

    // Reads the row now in the CHARSOC buffer, so a successful charSoc() must come first. Record
    // indexes run from 1 to 4, array indexes from 0 to 3.
    static Quatre quatre(int champ)
    {
        Quatre q{};
        for (int i = 1; i <= 4; ++i)
            q[static_cast<size_t>(i - 1)] = static_cast<float>(CHARSOC.real(champ, i));
        return q;
    }

    // Takes the record as a parameter because the APEC rates are read from the working company,
    // not from a global buffer. Narrowing to float lets whole arrays be compared exactly with
    // literals such as 0.00036f.
    static Trois trois(const RecordBuffer& r, int champ)
    {
        Trois t{};
        for (int i = 1; i <= 3; ++i)
            t[static_cast<size_t>(i - 1)] = static_cast<float>(r.real(champ, i));
        return t;
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // Looks for the whole command, not just its beginning, so the text must match the log exactly,
    // capitals included.
    static bool envoye(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::find(r.log().begin(), r.log().end(), commande) != r.log().end();
    }

    // Declared before the two states because members are initialised in this order and both states
    // are built on it.
    RecordBuffer societe{"SOCIETE", SOCIETE.size()};
    int sauvegardes = 0;
    EtatTauxOptimisation entreprise{societe, [this] { ++sauvegardes; }};
    EtatTauxDossierOptimisation dossier{societe, [this] { ++sauvegardes; }};
};

// The three rows "0", "1" and "2" hold the same rates.
void troisLignesEgales(float arrco1, float prei)
{
    // PRED must be 0 in each row since its rate has been added to PREI. The category is checked as
    // well: the rates are copied to three rows, but each row keeps its own code.
    for (const char* categorie : {"0", "1", "2"}) {
        SCOPED_TRACE(categorie);
        const std::string cle = kSociete + "E" + categorie;
        HLitRecherche("CHARSOC", "CODCHAR", cle);
        ASSERT_EQ(CHARSOC.keyText(1), cle);
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ARR_TA, 1)), arrco1);
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::PREI_TA, 1)), prei);
        EXPECT_EQ(CHARSOC.real(charsoc::PRED_TA, 1), 0);
        EXPECT_EQ(CHARSOC.text(charsoc::CATEGORIE), categorie);
        EXPECT_EQ(CHARSOC.text(charsoc::MARQUE), "E");
    }
}

} // namespace

TEST_F(TauxOptimisation, TheManagersRowOrTheStaffRowIsLoadedAndWrittenThreeTimesFoldedOnce)
{
    struct Cas {
        const char* nom;
        bool gerant;
        bool fenetreDossier;
        const char* arrco; // ARR_TA1 shown
        float valeur;
    };
    // The value shown tells which row was loaded: 0.02 + 0.0001 = 0.0201 comes from row "1", 0.01
    // + 0.0001 = 0.0101 from row "0", which is used once a person of category "0" exists.
    const Cas cas[] = {
        {"company window, no manager", false, false, "0.02010", 0.0201f},
        {"dossier window, no manager", false, true, "0.02010", 0.0201f},
        {"company window, a manager", true, false, "0.01010", 0.0101f},
        {"dossier window, a manager", true, true, "0.01010", 0.0101f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Starts from the first row again after each deletion, so it never has to step on from a
        // deleted one. The rows are then rebuilt with PRED 0.001 and PREI 0.002, because the
        // previous case left them folded.
        for (HLitPremier("CHARSOC", "CODCHAR"); !HEnDehors(); HLitPremier("CHARSOC", "CODCHAR"))
            HSupprime("CHARSOC");
        ligne("0", 0.01f);
        ligne("1", 0.02f);
        if (c.gerant)
            personne("000000009", "0");
        const char* fenetre = c.fenetreDossier ? "OR_CHARSOC" : "CHARSOC0";
        // Twice: the second opening reads the rows the first wrote, whose
        // PRED rates are 0 once folded.
        for (int fois = 0; fois < 2; ++fois) {
            ScriptedRuntime& r = script(std::string("expect window ") + fenetre + "\nexpect field ARR_TA1=" + c.arrco
                                        + "\nexpect field PREI_TA1=0.00000\nanswer VAL\n");
            if (c.fenetreDossier)
                SaisieTauxDossierOptimisation(dossier);
            else
                SaisieTauxEntrepriseOptimisation(entreprise);
            EXPECT_EQ(r.pending(), nullptr);
            r.finish();
            // 0.001 + 0.002 = 0.003 after the first opening, and still 0.003 after the second,
            // where the stored PRED adds 0.
            troisLignesEgales(c.valeur, 0.003f);
        }
        // One save for each of the two validated openings. The counter then goes back to 0 for the
        // next case.
        EXPECT_EQ(sauvegardes, 2);
        sauvegardes = 0;
        // Loading twice without writing folds from the stored row each time.
        ChargeTauxEntrepriseOptimisation(entreprise);
        ChargeTauxEntrepriseOptimisation(entreprise);
        EXPECT_FLOAT_EQ(static_cast<float>(entreprise.taux.real(charsoc::PREI_TA, 1)), 0.003f);
        // The manager goes away again, so the next case can add the same person without a
        // duplicate key.
        if (c.gerant) {
            HLitRecherche("CLISOC", "CODCLISOC", "000000009" + kSociete);
            HSupprime("CLISOC");
        }
    }
}

TEST_F(TauxOptimisation, DossierRatesSavedComeBackAndTrancheCFollowsTrancheB)
{
    dossier.caisse = "1";
    // Typed values may use a comma or a point: "0,02" comes back as 0.02000. AGI_TC1 is typed as
    // 0.9 on purpose, to show that tranche B's 0.2 wins.
    ScriptedRuntime& r = script("expect window OR_CHARSOC\n"
                                "expect field PSS=47100\n"
                                "set ACT_ST1=0,02\n"
                                "set TRAN_ST2=0.018\n"
                                "set ARR_TA4=0.0625\n"
                                "set AGI_TB1=0.2\n"
                                "set AGI_TB4=0.17\n"
                                "set AGI_TC1=0.9\n"
                                "set APE_TBC2=0.0004\n"
                                "set APE_FOR3=12.5\n"
                                "set PREI_TA2=0.011\n"
                                "set PREI_TC3=0.007\n"
                                "set CM_ST2P=0.012\n"
                                "set CM_ST1F=25\n"
                                "answer VAL\n");
    SaisieTauxDossierOptimisation(dossier);
    r.finish();
    EXPECT_TRUE(envoye(r, "ECRAN,SELECTION,I,TRANCHEC"));
    EXPECT_TRUE(envoye(r, "ECRAN,SELECTION,I,CLASSECIPAV"));
    EXPECT_TRUE(envoye(r, "ECRAN,SELECTION,I,CLASSECNBF"));
    EXPECT_EQ(sauvegardes, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(societe.real(champTaux(BlocTauxGeneraux::APEC), 2)), 0.0004f);
    EXPECT_FLOAT_EQ(static_cast<float>(societe.real(champTaux(BlocTauxGeneraux::ForfaitsAPEC), 3)), 12.5f);
    // Row "2" is not among those the fixture adds, so finding it proves that the validation
    // created it.
    ASSERT_TRUE(charSoc("2"));
    EXPECT_EQ(quatre(charsoc::AGI_TC), quatre(charsoc::AGI_TB));
    EXPECT_FLOAT_EQ(quatre(charsoc::AGI_TC)[0], 0.2f);

    // The second opening reads back what was saved. AGI_TC4 was never typed, yet it shows 0.17
    // because it follows AGI_TB4.
    ScriptedRuntime& relu = script("expect window OR_CHARSOC\n"
                                   "expect field ACT_ST1=0.02000\n"
                                   "expect field TRAN_ST2=0.01800\n"
                                   "expect field ARR_TA4=0.06250\n"
                                   "expect field AGI_TB1=0.20000\n"
                                   "expect field AGI_TC1=0.20000\n"
                                   "expect field AGI_TC4=0.17000\n"
                                   "expect field APE_TBC2=0.00040\n"
                                   "expect field APE_FOR3=12.50000\n"
                                   "expect field PREI_TA2=0.01100\n"
                                   "expect field PREI_TC3=0.00700\n"
                                   "expect field CM_ST2P=0.01200\n"
                                   "expect field CM_ST1F=25.00000\n"
                                   "answer ESC\n");
    SaisieTauxDossierOptimisation(dossier);
    EXPECT_EQ(relu.pending(), nullptr);
    relu.finish();
}

TEST_F(TauxOptimisation, DefaultsAndLeavingWithoutSaving)
{
    // A company that does not exist takes the window's defaults.
    CodeSocieteCourante = "01000099";
    ScriptedRuntime& r = script("expect field ARR_TA1=0.07630\n"
                                "expect field AGI_TC4=0.16344\n"
                                "expect field APE_TBC2=0.00036\n"
                                "expect field APE_FOR1=0.00000\n"
                                "expect field PREI_TC1=0.00000\n"
                                "set ARR_TA1=0.5\n"
                                "set APE_TBC1=0.5\n"
                                "answer ESC\n");
    SaisieTauxEntrepriseOptimisation(entreprise);
    r.finish();
    // Searches by the company code alone, the start of the key. With no row for this company the
    // search either runs off the end or stops on another company's row, and both outcomes pass.
    HLitRecherche("CHARSOC", "CODCHAR", "01000099");
    EXPECT_TRUE(HEnDehors() || CHARSOC.text(charsoc::CODSOC) != "01000099");
    EXPECT_EQ(sauvegardes, 0);
    // Leaving writes no rate row; the APEC rates the window showed, the one
    // typed and the defaults, stay in the company record for its own save.
    EXPECT_EQ(trois(societe, champTaux(BlocTauxGeneraux::APEC)), (Trois{0.5f, 0.00036f, 0.00024f}));
    EXPECT_EQ(trois(societe, champTaux(BlocTauxGeneraux::ForfaitsAPEC)), (Trois{0, 0, 0}));

    // "DEF" puts the dossier defaults back over the stored rates.
    CodeSocieteCourante = kSociete;
    // The script goes on after DEF within the same call, so the defaults are checked on screen
    // first and then, after VAL, in the stored row. The dossier default for ARR_TA1 is 0.0787,
    // where the company window gave 0.0763.
    ScriptedRuntime& d = script("expect field ARR_TA1=0.02010\n"
                                "answer DEF\n"
                                "expect field ARR_TA1=0.07870\n"
                                "expect field PREI_TC2=0.01500\n"
                                "expect field APE_TBC2=0.00040\n"
                                "answer VAL\n");
    SaisieTauxDossierOptimisation(dossier);
    EXPECT_EQ(d.pending(), nullptr);
    d.finish();
    ASSERT_TRUE(charSoc("1"));
    EXPECT_FLOAT_EQ(quatre(charsoc::ARR_TA)[0], 0.0787f);
    EXPECT_EQ(trois(societe, champTaux(BlocTauxGeneraux::APEC)), (Trois{0.0006f, 0.0004f, 0.0002f}));
}

TEST_F(TauxOptimisation, TheDirectorsClassShowsForItsFundOnly)
{
    RecordBuffer dirigeant{"CLISOC", CLISOC.size()};
    dirigeant.setInteger(clisoc::Classe, 7);
    // The state keeps a pointer to this local record, which must therefore outlive the call to the
    // window.
    dossier.dirigeant = &dirigeant;
    dossier.caisse = "3";
    ScriptedRuntime& r = script("expect field CLASSECIPAV=1\nanswer ESC\n");
    SaisieTauxDossierOptimisation(dossier);
    r.finish();
    EXPECT_TRUE(envoye(r, "ECRAN,SELECTION,+,CLASSECIPAV"));
    EXPECT_TRUE(envoye(r, "ECRAN,SELECTION,I,CLASSECNBF"));
    // The class 7 set above is replaced by the 1 that the window showed, even though the window
    // was left with ESC.
    EXPECT_EQ(dirigeant.integer(clisoc::Classe), 1);
}

TEST_F(TauxOptimisation, TheCompanyCommentOpensOnNote)
{
    // After the comment window closes, CHARSOC0 opens a second time, so the script needs a second
    // ESC to leave.
    ScriptedRuntime& r = script("expect window CHARSOC0\nanswer NOT\nexpect window SAICOMMENT\nanswer ESC\n"
                                "expect window CHARSOC0\nanswer ESC\n");
    SaisieTauxEntrepriseOptimisation(entreprise);
    EXPECT_EQ(r.pending(), nullptr);
    r.finish();
    // The comment's key joins the window name, the company code and two fixed parts, here
    // "CHARSOC001000001000001000".
    EXPECT_EQ(entreprise.CleCommentaireTaux, "CHARSOC0" + kSociete + "0" + "00001000");
}

/*
 * Scripts play the user in the optimisation company window, and the tests then check what reached
 * the tables. A test usually opens a company with ouvre, adds its persons with personne, and hands
 * a script to modifie, which runs the window until it closes. Outcomes are read in two places: the
 * runtime's log, for questions and windows opened, and the SOCIETE, CHARSOC and PREVSOC rows,
 * found again by key. The record buffers and globals such as CodeSocieteCourante and DateTravail
 * are shared with the program, so a row must be read again before its fields are compared.
 */
#include "shell/FicheSociete.h"
#include "studies/EntrepriseOptimisation.h"

#include "payroll/EtatSalarie.h"
#include "payroll/TauxGeneraux.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "shell/FenetrePyramide.h"
#include "services/dossier/SocietesTestSupport.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <filesystem>

namespace {

// The optimisation company window under "CALVENTO", driven through the
// shell's new-company and change-company actions over the program's window
// descriptions. Legal forms of list "01" in ANNEXE; default general rates in
// PARAM.
class EntrepriseOptimisation : public Societes {
protected:
    void SetUp() override
    {
        Societes::SetUp();
        CodeLogiciel = "CALVENTO";
        // A company stores its form as list and code joined: list "01" and code "002" make
        // "01002", the SARL that ouvre gives by default. Six forms are written here, while the
        // window is expected to offer four.
        for (const auto& [code, libelle] : {std::pair{"001", "EURL"}, std::pair{"002", "SARL"}, std::pair{"003", "SA"},
                                            std::pair{"004", "SCI"}, std::pair{"005", "SNC"}, std::pair{"008", "SAS"}})
            ligne("ANNEXE", {{1, "01"}, {2, code}, {3, libelle}});
        ligne("ANNEXE", {{1, "02"}, {2, "001"}, {3, "SARL"}}); // another list's label
        PARAM.clear();
        // Entry n holds n/100 in each of its three values, so a rate found in a company tells
        // which entry it came from: 0.02 can only be entry 2.
        for (int entree = 1; entree <= 26; ++entree)
            for (int k = 1; k <= 3; ++k)
                PARAM.setReal(entree, entree / 100.0, k);
        HAjoute("PARAM");
    }
    void TearDown() override
    {
        PARAM.clear();
        Societes::TearDown();
    }

    // Only installs the script; the caller must then start the window action that plays it. The
    // window descriptions come from the source tree, while the data stays in the test's own
    // folder.
    ScriptedRuntime& joue(const std::string& texte)
    {
        return installeScript(texte, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // The open company "01000001" named ATELIERS, of legal form `forme`.
    std::string ouvre(const std::string& forme = "01002")
    {
        // personne writes its rows under "01000001" as a literal, so this code must stay the same
        // for the persons to belong to the open company.
        const std::string code = societe("01", "000001", "ATELIERS");
        HLitRecherche("SOCIETE", "CODSOC", code);
        SOCIETE.setText(societe::NUMFORME, forme);
        HModifie("SOCIETE");
        CodeSocieteCourante = code;
        return code;
    }

    // `part` is a fraction of the capital, 0.5 for 50 %, and `compte` goes into the third value of
    // Montants2. CLISOC stays on the row just added, so a caller can set more fields and call
    // HModifie straight away. The ASSERT ends this helper only; the calling test goes on.
    static void personne(const std::string& code, const std::string& nom, const std::string& categorie, float part,
                         const std::string& retenue = "O", float compte = 0)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, "01000001");
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::Associe, retenue);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, "Jean");
        CLISOC.setReal(clisoc::PartCapital, part);
        CLISOC.setReal(clisoc::Montants2, compte, 3);
        HAjoute("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    // Runs the change-company action on the open company.
    ScriptedRuntime& modifie(const std::string& texte)
    {
        ScriptedRuntime& r = joue(texte);
        std::string mode = "UPD";
        SaisieSociete(mode);
        // Nothing may be left to play once the window has closed: a window that closes before its
        // script ends is caught here.
        EXPECT_EQ(r.pending(), nullptr);
        r.finish();
        return r;
    }

    // Compares whole commands, so a question must be given with its full text, line breaks
    // included.
    static bool envoye(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::find(r.log().begin(), r.log().end(), commande) != r.log().end();
    }

    // Looks for "OUVRE," in capitals; a command logged as "Ouvre," is not matched and has to be
    // looked for with envoye.
    static bool ouvert(const ScriptedRuntime& r, const std::string& fenetre)
    {
        return envoye(r, "OUVRE," + fenetre);
    }

    // The key is compared as well as HEnDehors, so a search that stops on another company counts
    // as not found. On success SOCIETE is left on the row, and the checks that follow a call read
    // their fields from it.
    static bool lue(const std::string& code)
    {
        HLitRecherche("SOCIETE", "CODSOC", code);
        return !HEnDehors() && SOCIETE.keyText(1) == code;
    }

    // The key is the company's code, the situation and the category: "01000001E0" for category
    // "0". As with lue, the record found stays current for the checks that follow.
    static bool charSoc(const std::string& cle)
    {
        HLitRecherche("CHARSOC", "CODCHAR", cle);
        return !HEnDehors() && CHARSOC.keyText(1) == cle;
    }

    static bool prevSoc(const std::string& cle)
    {
        HLitRecherche("PREVSOC", "CODPREV", cle);
        return !HEnDehors() && PREVSOC.keyText(1) == cle;
    }
};

// Kept in one place because the tests look for this exact text both to count it and to prove its
// absence.
const char* const kSauvegarde = "OUINON,Il est nécessaire de sauvegarder l'entreprise avant de continuer.\n\r"
                                "Confirmez-vous la création de la fiche ?";

} // namespace

// The same window is left by "ESC" both times; what differs is the answer to the save question.
// After "no" there is no row and no current company. After "yes" the row exists from that moment,
// so the last "ESC" cannot take it back.
TEST_F(EntrepriseOptimisation, ANewCompanyIsWrittenOnlyWhenTheUserAgrees)
{
    // "no" opens nothing; leaving a company never written closes it.
    ScriptedRuntime& refus = joue("expect window pe_saientr0\n"
                                  "expect field IRIS=2\n"
                                  "expect lines FORMEJUR=4\n"
                                  "set NOMSOCIETE=BROUILLON\n"
                                  "answer CHA\n"
                                  "no\n"
                                  "answer ESC\n");
    // Called directly, since modifie changes a company that is already open and there is none yet.
    NouvelleSociete();
    EXPECT_EQ(refus.pending(), nullptr);
    refus.finish();
    EXPECT_TRUE(envoye(refus, kSauvegarde));
    EXPECT_FALSE(ouvert(refus, "CHARSOC0"));
    EXPECT_EQ(codeDe("BROUILLON"), "");
    EXPECT_EQ(CodeSocieteCourante, "");

    ScriptedRuntime& accord = joue("set NOMSOCIETE=NOUVELLE\n"
                                   "set TOTEFF_1=12\n"
                                   "answer PRE\n"
                                   "yes\n"
                                   "expect window PREVSOC0\n"
                                   "answer ESC\n"
                                   "answer CHA\n" // saved already: no question
                                   "expect window CHARSOC0\n"
                                   "expect field ARR_TA1=0.07630\n"
                                   "answer ESC\n"
                                   "answer ESC\n");
    NouvelleSociete();
    EXPECT_EQ(accord.pending(), nullptr);
    accord.finish();
    // Two windows were opened from the company, but the first "yes" had already created it, so the
    // second asks nothing.
    EXPECT_EQ(std::count(accord.log().begin(), accord.log().end(), kSauvegarde), 1);
    const std::string code = codeDe("NOUVELLE");
    ASSERT_NE(code, "");
    EXPECT_EQ(CodeSocieteCourante, code);
    ASSERT_TRUE(lue(code));
    // The 12 was typed before the question and the window was then left by "ESC": it was the save
    // behind "yes" that stored it.
    EXPECT_EQ(SOCIETE.integer(societe::TOTEFF, 1), 12);
    EXPECT_EQ(SOCIETE.text(societe::NUMFORME), "01002");
    EXPECT_EQ(SOCIETE.text(societe::OrigineTaux), "O");
    EXPECT_EQ(SOCIETE.text(societe::CAISSES, 1), "00099");
    EXPECT_FLOAT_EQ(static_cast<float>(SOCIETE.real(societe::PremierTaux + 1, 1)), 0.02f); // default general rates
    // PARAM holds 0.19 for this entry, the nineteenth. Finding 0.00036 instead shows that the
    // default general rates do not overwrite the window's APEC rate.
    EXPECT_FLOAT_EQ(static_cast<float>(SOCIETE.real(societe::PremierTaux + 18, 2)), 0.00036f); // APEC of the window
    // The company came with its rate and welfare rows.
    for (const char* categorie : {"0", "1", "2"}) {
        EXPECT_TRUE(charSoc(code + "E" + categorie)) << categorie;
        EXPECT_TRUE(prevSoc(code + "E" + categorie)) << categorie;
    }
}

TEST_F(EntrepriseOptimisation, TheRateWindowSavesTheCompanyWithTheManagersRates)
{
    const std::string code = ouvre();
    personne("000000001", "MARTIN", "0", 1);
    // Only category "0" has a rate row beforehand. The loop below finds 0.0101 under "1" and "2"
    // too, so saving the window must create those rows from the manager's.
    CHARSOC.clear();
    CHARSOC.setText(charsoc::CODSOC, code);
    CHARSOC.setText(charsoc::Situation, "E");
    CHARSOC.setText(charsoc::CATEGORIE, "0");
    CHARSOC.setReal(charsoc::ARR_TA, 0.0101, 1);
    HAjoute("CHARSOC");
    ScriptedRuntime& r = modifie("expect window pe_saientr0\n"
                                 "set NOMSOCIETE=ATELIERS REUNIS\n"
                                 "answer CHA\n"
                                 "expect window CHARSOC0\n"
                                 "expect field ARR_TA1=0.01010\n"
                                 "set AGI_TC2=0.125\n"
                                 "answer VAL\n"
                                 "answer ESC\n");
    // The company is already in the file, so opening the rate window needs no creation first.
    EXPECT_FALSE(envoye(r, kSauvegarde));
    EXPECT_TRUE(envoye(r, "Ouvre,PE_ATTENTE1")); // the employees' retirement rates
    for (const char* categorie : {"0", "1", "2"}) {
        SCOPED_TRACE(categorie);
        ASSERT_TRUE(charSoc(code + "E" + categorie));
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::ARR_TA, 1)), 0.0101f);
        // Typed in the window, unlike 0.0101, which was read from the file: both must reach all
        // three categories.
        EXPECT_FLOAT_EQ(static_cast<float>(CHARSOC.real(charsoc::AGI_TC, 2)), 0.125f);
    }
    // The rate window's "VAL" saved the company as the window held it, even left by "ESC".
    ASSERT_TRUE(lue(code));
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "ATELIERS REUNIS");
}

// An APEC rate typed in the rate window left by "ESC" stays in the company,
// which its own "VAL" saves; the window shows it the next time.
TEST_F(EntrepriseOptimisation, ApecRatesLeftByEscapeAreSavedWithTheCompany)
{
    const std::string code = ouvre();
    personne("000000001", "MARTIN", "0", 1);
    modifie("expect window pe_saientr0\n"
            "answer CHA\n"
            "expect window CHARSOC0\n"
            "set APE_TBC1=0.5\n"
            "set APE_FOR2=12\n"
            "answer ESC\n"
            "expect window pe_saientr0\n"
            "answer VAL\n");
    ASSERT_TRUE(lue(code));
    // Entries count from 1, so entry 1 sits at PremierTaux itself, hence the minus one. The lambda
    // reads whichever company SOCIETE holds, so lue has to come first.
    const auto taux = [](int entree, int k) {
        return static_cast<float>(SOCIETE.real(societe::PremierTaux + entree - 1, k));
    };
    // The digit that ends a field's name is the value's index: APE_TBC1 is the first value of the
    // APEC entry and APE_FOR2 the second of ForfaitsAPEC.
    EXPECT_FLOAT_EQ(taux(BlocTauxGeneraux::APEC, 1), 0.5f);
    EXPECT_FLOAT_EQ(taux(BlocTauxGeneraux::ForfaitsAPEC, 2), 12.f);
    modifie("expect window pe_saientr0\n"
            "answer CHA\n"
            "expect window CHARSOC0\n"
            "expect field APE_TBC1=0.50000\n"
            "expect field APE_FOR2=12.00000\n"
            "answer ESC\n"
            "answer ESC\n");
}

// The total is judged as a percentage with some tolerance: 0.99996 makes 99.996 %, which shows as
// 100.00 and passes without a question, while 0.99 and 1.2 are asked about. The tolerance also
// covers sums such as 0.5 + 0.3 + 0.2, which need not be exactly 1 in floating point.
TEST_F(EntrepriseOptimisation, SharesThatDoNotAddUpAskBeforeSaving)
{
    struct Cas {
        const char* nom;
        std::vector<float> parts;
        const char* total; // shown in the question; nullptr: no question
    };
    const Cas cas[] = {
        {"0.5 and 0.49", {0.5f, 0.49f}, "99.00"},
        {"0.5 and 0.5", {0.5f, 0.5f}, nullptr},
        {"0.5, 0.3 and 0.2", {0.5f, 0.3f, 0.2f}, nullptr},
        {"0.99996", {0.99996f}, nullptr},
        {"1.2", {0.7f, 0.5f}, "120.00"},
    };
    const std::string code = ouvre();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Goes back to the first row after each deletion instead of stepping on from a row that is
        // gone; the loop ends when no person is left, so shares of one case never add to the next.
        for (HLitPremier("CLISOC", "CODSOC"); !HEnDehors(); HLitPremier("CLISOC", "CODSOC"))
            HSupprime("CLISOC");
        for (size_t i = 0; i < c.parts.size(); ++i)
            personne("00000000" + std::to_string(i + 1), "ASSOCIE", "1", c.parts[i]);
        // A refused question keeps the window open, so those cases need an "ESC" to leave; the
        // others close on "VAL".
        ScriptedRuntime& r = modifie(std::string("set NOMSOCIETE=") + c.nom + "\nanswer VAL\n"
                                     + (c.total ? "no\nanswer ESC\n" : ""));
        // Where no question is due, the text is built with 100.00, the total that 0.99996 would
        // show if it were asked about.
        const std::string question = std::string("OUINON,La répartition des parts entre associés est de : ")
            + (c.total ? c.total : "100.00") + " %,\n\rVoulez-vous poursuivre ?";
        EXPECT_EQ(envoye(r, question), c.total != nullptr);
        ASSERT_TRUE(lue(code));
        // The name typed is the case's own, so it tells whether this pass was saved. After "1.2"
        // is refused, the company must still carry the name "0.99996" from the pass before.
        EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE) == c.nom, c.total == nullptr);
    }
}

TEST_F(EntrepriseOptimisation, TheListKeepsAssociatesAndPersonsWithACurrentAccount)
{
    ouvre();
    personne("000000001", "ANDRE", "1", 0.00004f);
    personne("000000002", "BERNARD", "1", 0.0001f);
    personne("000000003", "CHARLES", "1", 0.5f, "N");
    personne("000000004", "DENIS", "3", 0, "O", 10);
    personne("000000005", "EMILE", "3", 0);
    ScriptedRuntime& r = modifie("expect lines LSTSAL=2\n"
                                 "expect line LSTSAL,1=BERNARD Jean\n"
                                 "expect line LSTSAL,2=DENIS Jean\n"
                                 "answer SUP\n" // no line chosen
                                 "select LSTSAL=2\n"
                                 "answer SUP\n"
                                 "no\n"
                                 "answer ESC\n");
    // Counts by the start of the text, whoever is named: the first "SUP", with no line chosen,
    // must not ask at all.
    EXPECT_EQ(std::count_if(r.log().begin(), r.log().end(),
                            [](const std::string& c) { return c.rfind("OUINON,Confirmez-vous", 0) == 0; }),
              1);
    EXPECT_TRUE(envoye(r, "OUINON,Confirmez-vous la suppression de DENIS Jean ?"));
}

TEST_F(EntrepriseOptimisation, OtherLegalFormsBecomeSARL)
{
    struct Cas {
        const char* forme;
        const char* libelle;
    };
    // "01005" has its label in ANNEXE; "01099" has no row there, so the message has to fall back
    // on "inconnue".
    for (const Cas& c : {Cas{"01005", "SNC"}, Cas{"01099", "inconnue"}}) {
        SCOPED_TRACE(c.forme);
        const std::string code = ouvre(c.forme);
        ScriptedRuntime& r = modifie("expect message La forme juridique de la société est " + std::string(c.libelle)
                                     + ", dans le cadre de l'optimisation de la rémunération elle a été transformée en SARL.\n"
                                       "expect line FORMEJUR,2=SARL\n"
                                       "answer VAL\n");
        EXPECT_TRUE(envoye(r, "Liste,Select,+,FORMEJUR,02"));
        ASSERT_TRUE(lue(code));
        // The change to SARL reaches the file only through "VAL"; the window is saved here without
        // any other entry.
        EXPECT_EQ(SOCIETE.text(societe::NUMFORME), "01002");
        // lue has just placed SOCIETE on this row. It must go because ouvre creates the same code
        // again on the next pass and after the loop.
        HSupprime("SOCIETE");
    }

    // A form chosen by its label; a majority manager outside a SARL or EURL is asked about.
    const std::string code = ouvre();
    // Category "0" with the whole capital makes the majority manager that the question is about.
    personne("000000001", "MARTIN", "0", 1);
    // "no" returns to the window with SAS still chosen, so the second "VAL" asks again and "yes"
    // saves: two questions for one save.
    ScriptedRuntime& r = modifie("select FORMEJUR=~SAS\n"
                                 "answer VAL\n"
                                 "no\n"
                                 "answer VAL\n"
                                 "yes\n");
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(),
                         "OUINON,La société contient au moins un gérant majoritaire et n'est pas une SARL ou EURL\n\r"
                         "Voulez-vous poursuivre ?"),
              2);
    ASSERT_TRUE(lue(code));
    EXPECT_EQ(SOCIETE.text(societe::NUMFORME), "01008");
}

TEST_F(EntrepriseOptimisation, AHeadcountThatIsNotAWholeNumberIsRefused)
{
    const std::string code = ouvre();
    personne("000000001", "MARTIN", "1", 1);
    // The refusal stops the whole save, not just the headcount: the name typed in the same pass
    // must not be stored. The field goes back to 1, its value before the entry.
    modifie("set NOMSOCIETE=CHANGEE\n"
            "set TOTEFF_1=12.5\n"
            "answer VAL\n"
            "expect window pe_saientr0\n"
            "expect message Le nombre de salariés doit être un nombre entier\n"
            "expect field TOTEFF_1=1\n"
            "answer ESC\n");
    ASSERT_TRUE(lue(code));
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "ATELIERS");
    // Spaces around the number are accepted. The situation date goes both into the company and
    // into DateTravail, the working date used by the rest of the program.
    modifie("set TOTEFF_1= 12 \nset DATESIT=20251231\nanswer VAL\n");
    ASSERT_TRUE(lue(code));
    EXPECT_EQ(SOCIETE.integer(societe::TOTEFF, 1), 12);
    EXPECT_EQ(SOCIETE.text(societe::DATESIT), "20251231");
    EXPECT_EQ(DateTravail, "20251231");
}

// The window's headcount is the salaried staff at the date, the one every
// threshold reads: two non cadres present, a third hired in 2030. A total
// typed above them is that staff everywhere (the later hire still comes on
// top of it when he joins); one below them is refused with a word, the
// stored count left.
TEST_F(EntrepriseOptimisation, TheHeadcountIsTheStaffAtTheDateAndNeverBelowItsCategories)
{
    const std::string code = ouvre();
    DateTravail = "20251231";
    // An empty entry date counts as present, so two persons are there at the end of 2025 and the
    // third only from 2030.
    for (const auto& [cle, entree] : {std::pair{"000000001", ""}, {"000000002", "20100101"}, {"000000003", "20300101"}}) {
        personne(cle, std::string("NOM") + cle, "3", 0);
        CLISOC.setText(clisoc::DateNaiss, "19800101");
        CLISOC.setText(clisoc::DateEntreprise, entree);
        HModifie("CLISOC");
        // personne writes the row alone; this call brings the company's headcounts up to date, and
        // it comes after HModifie so that the dates are already in the record.
        salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
    }
    // PersonnelALaDate is given a date but no company, so SOCIETE is read again first to hold what
    // the window has just saved. EXPECT is used because an ASSERT cannot stand in a lambda that
    // returns a value.
    const auto personnel = [&](const std::string& date) {
        EXPECT_TRUE(lue(code));
        return PersonnelALaDate(date).effectifSalarie();
    };
    ASSERT_EQ(personnel("20251231"), 2);

    // 1 is below the 2 counted by category, so the save is refused and the field shows 2 again;
    // the second "VAL" then saves that 2.
    modifie("expect field TOTEFF_1=2\n"
            "set TOTEFF_1=1\n"
            "answer VAL\n"
            "expect window pe_saientr0\n"
            "expect message L'effectif salarié ne peut être inférieur à 2 : les effectifs par catégorie de « Pyramide "
            "des âges » comptent 2 salariés à la date du 31/12/2025.\n"
            "expect field TOTEFF_1=2\n"
            "answer VAL\n");
    ASSERT_TRUE(lue(code));
    EXPECT_EQ(SOCIETE.integer(societe::TOTEFF, 1), 2);
    EXPECT_EQ(personnel("20251231"), 2);

    // 12 typed over 2 counted leaves 10 beyond the categories. They stay in 2030, when the later
    // hire makes it 12 + 1 = 13.
    modifie("set TOTEFF_1=12\nanswer VAL\n");
    EXPECT_EQ(personnel("20251231"), 12);
    EXPECT_EQ(personnel("20300101"), 13);
    EXPECT_EQ(ContexteEtats::lu().effectif, 12);
    // Saving again without a change must not add the 10 a second time.
    modifie("expect field TOTEFF_1=12\nanswer VAL\n");
    EXPECT_EQ(personnel("20251231"), 12);
    // The pyramid shows it in its total, and its save keeps it.
    ScriptedRuntime& r = joue("expect window PYRAMIDE_IFC\nexpect field NBNCAD,1=   2\nexpect field TOTEFF,1=  12\n"
                              "answer TF0\n");
    // The pyramid runs under the other program code; SetUp puts "CALVENTO" back before the next
    // test.
    CodeLogiciel = "IFC";
    AffichePyramide("HP");
    r.finish();
    EXPECT_EQ(personnel("20251231"), 12);
}

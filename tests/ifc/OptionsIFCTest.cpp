/*
 * Drives the IFC options window and the financing window with scripted answers, then reads the
 * stored rows back to check what each answer wrote. A test stores a company and persons, installs
 * a script, calls the window's function and lets finish() report whether the script was followed.
 * Record buffers, the open company, the working date and the contract parameters are globals, so a
 * row has to be read again before its buffer is checked, and every hook set for a test is undone
 * after it. The financing tests build on the options fixture and add hand-filled entries in place
 * of a valuation. Many tests run their cases in sequence on the same rows, so the order of the
 * cases matters.
 */
#include "IFCTestSupport.h"

#include "ifc/FinancementIFC.h"
#include "ifc/GraphesIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/OptionsIFC.h"
#include "services/dossier/EnregistrementFiche.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Grapheur.h"
#include "services/BoiteMessage.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The company "01000001" open on 20260101 in the IFC edition.
class OptionsIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because data.path(), used below for the work folder,
        // belongs to it.
        IFCTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "IFC";
        fs::create_directories(data.path() / "TRAV");
        RepertoireTravail = (data.path() / "TRAV").string() + "/";
        // /bin/true ends successfully without drawing, so a chart test can only look at the
        // command file handed to the grapher.
        setGrapherProgram("/bin/true");
        // Every message box is answered 1 at once, so no test waits for a user.
        setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
    }
    void TearDown() override
    {
        // The hooks outlive a test object, so they are removed here, in the reverse order of their
        // installation and before the base fixture goes.
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
        setGrapherProgram({});
        IFCTest::TearDown();
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        // The window definitions come from the source tree's resources, while the data folder is
        // the test's own.
        return installeScript(texte, data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // Reloads the open company's row into the global SOCIETE buffer. Without it a check would see
    // whatever the window or the last write left in the buffer rather than what is stored.
    static void societeStockee()
    {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
    }

    // The two departure ages of a person, voluntary departure first and retirement by the employer
    // second. The defaulted comparison lets a test check both in one EXPECT_EQ.
    struct Ages {
        int16_t volontaire, miseRetraite;
        bool operator==(const Ages&) const = default;
    };
    // Reads the person again and leaves CLISOC on that row, so a caller can check further fields
    // of the same person straight afterwards.
    static Ages ages(const std::string& code)
    {
        EXPECT_TRUE(relitPersonne(code)) << code;
        return {CLISOC.integer(clisoc::AgeDepartVolontaire), CLISOC.integer(clisoc::AgeMiseRetraite)};
    }

    // The full-pension age of a stored person.
    static int16_t tauxPlein(const std::string& code)
    {
        // The inputs of the calculation are taken from the CLISOC buffer, so the person must be
        // read first. The age starts at 0, which callers rule out before relying on it.
        relitPersonne(code);
        std::string annee;
        int16_t age = 0;
        CalculeAgeRetraite(code, CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee),
                           CLISOC.text(clisoc::DateEntreprise), annee, age);
        return age;
    }

    // Keeps the log lines that begin with "ERREUR,"; rfind with position 0 is a prefix test, so
    // the word further along a line does not count.
    static std::vector<std::string> erreurs(const ScriptedRuntime& r)
    {
        std::vector<std::string> v;
        for (const std::string& l : r.log())
            if (l.rfind("ERREUR,", 0) == 0)
                v.push_back(l);
        return v;
    }
};

TEST_F(OptionsIFCTest, WindowShowsTheNormalisedChoiceAndLeavingChangesNothing)
{
    // The rate 0.02 is what the window must show as 2.00 in each case.
    ajouteSociete("", "", 0, 0, 0.02f);
    struct Cas {
        const char* choix;
        int16_t age1, age2;
        const char *select, *ageIFC1, *ageIFC2;
    };
    // A blank or unknown choice is shown as "3". Only the age the choice uses is normalised: with
    // "2", 72 becomes 67, and with "4", 44 becomes 67 while the unused 50 stays. With "5", shown
    // as "3", both 44 and 72 stay as they are, since "3" uses neither.
    for (const Cas& c : {Cas{"", 0, 0, "3", "0", "0"}, Cas{"2", 0, 72, "2", "0", "67"}, Cas{"4", 44, 50, "4", "67", "50"},
                         Cas{"5", 44, 72, "3", "44", "72"}, Cas{"1", 60, 61, "1", "60", "61"}}) {
        SCOPED_TRACE(c.choix);
        societeStockee();
        SOCIETE.setText(societe::ChoixDepartIFC, c.choix);
        SOCIETE.setInteger(societe::AGEIFC, c.age1, societe::AGEIFC1);
        SOCIETE.setInteger(societe::AGEIFC, c.age2, societe::AGEIFC2);
        HModifie("SOCIETE");
        ScriptedRuntime& r = script(std::string("expect window IFC_OPT_IFC\n") + "expect field SELECT1=" + c.select
                                    + "\nexpect field AGEIFC1=" + c.ageIFC1 + "\nexpect field AGEIFC2=" + c.ageIFC2
                                    + "\nexpect field ACTU=2.00\nanswer ESC\n");
        std::string reponse;
        Options_generales(reponse);
        EXPECT_NO_THROW(r.finish());
        EXPECT_EQ(reponse, "ESC");
        // The window showed normalised values, but leaving with ESC must keep the raw ones in the
        // row: choice "5" is still "5" and age 72 still 72. The blank ETATFICHE confirms that no
        // save marked the row.
        societeStockee();
        EXPECT_EQ(SOCIETE.text(societe::ChoixDepartIFC), c.choix);
        EXPECT_EQ(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2), c.age2);
        EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "");
    }
}

// Each save must bring the ages of A and B in line with the option, while M, entered by hand, and
// X, of another company, keep theirs.
TEST_F(OptionsIFCTest, SavingRewritesTheAgesOfEveryPersonNotEnteredByHand)
{
    ajouteSociete();
    ajoutePersonne({.code = "A", .naissance = "19700101", .entree = "20050101", .volontaire = 62, .cotisee = 12});
    ajoutePersonne({.code = "B", .naissance = "19820601", .entree = "20100101", .miseRetraite = 66});
    ajoutePersonne({.code = "M", .volontaire = 63});
    // ajoutePersonne leaves the new person in the CLISOC buffer, so setting a field and calling
    // HModifie changes that same row.
    CLISOC.setText(clisoc::IFCMANUEL, "O");
    HModifie("CLISOC");
    // A person of another company.
    ajoutePersonne({.code = "X", .volontaire = 61});
    CLISOC.setText(clisoc::CODSOC, "01000002");
    HModifie("CLISOC");
    // The full-pension ages are worked out once, before any save, and serve as expected values.
    // Were one of them 0, the pairs {a, 0} and {0, a} would be equal and the cases could not tell
    // choice "3" from choice "1".
    const int16_t a = tauxPlein("A"), b = tauxPlein("B");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);

    struct Cas {
        const char* saisie;
        const char* choix;
        int16_t age1, age2;
        Ages attenduA, attenduB;
    };
    // The cases run one after another on the same company, so each starts from the options the
    // previous one saved. An age the choice does not use is stored as 0: with choice "2", the
    // typed AGEIFC1=30 is neither refused nor kept, and going from "2" at 64 to "3" clears the 64.
    // An emptied SELECT1 is saved as "3".
    const std::vector<Cas> cas = {
        {"", "3", 0, 0, {a, 0}, {b, 0}}, // no choice yet: saved as shown
        {"set SELECT1=1\n", "1", 0, 0, {0, a}, {0, b}},
        {"set SELECT1=2\nset AGEIFC2=70\nset AGEIFC1=30\n", "2", 0, 70, {0, 70}, {0, 70}},
        {"set SELECT1=2\nset AGEIFC2=64\n", "2", 0, 64, {0, 64}, {0, 64}},
        {"set SELECT1=3\n", "3", 0, 0, {a, 0}, {b, 0}},
        {"set SELECT1=4\nset AGEIFC1=45\nset AGEIFC2=\n", "4", 45, 0, {45, 0}, {45, 0}},
        {"set SELECT1=\n", "3", 0, 0, {a, 0}, {b, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisie);
        ScriptedRuntime& r = script(std::string(c.saisie) + "answer TF0\n");
        std::string reponse;
        Options_generales(reponse);
        EXPECT_NO_THROW(r.finish());
        EXPECT_EQ(reponse, "TF0");
        societeStockee();
        EXPECT_EQ(SOCIETE.text(societe::ChoixDepartIFC), c.choix);
        EXPECT_EQ(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC1), c.age1);
        EXPECT_EQ(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2), c.age2);
        // "E" marks the company row as changed by the save; the persons rewritten carry the same
        // letter in MARQUE.
        EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "E");
        EXPECT_EQ(ages("A"), c.attenduA);
        // Reads the buffer that ages("A") has just loaded, so it has to stay ahead of the call for
        // B.
        EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
        EXPECT_EQ(ages("B"), c.attenduB);
        EXPECT_EQ(ages("M"), (Ages{63, 0}));
        EXPECT_TRUE(erreurs(r).empty());
    }
    // X belongs to company 01000002, so it is looked up by the full key: the code padded with
    // spaces, then the company code.
    HLitRecherche("CLISOC", "CODCLISOC", "X        01000002");
    EXPECT_EQ(CLISOC.integer(clisoc::AgeDepartVolontaire), 61);
}

// An age the choice uses outside 45 to 70 is refused with a message naming
// it: the window stays as typed and nothing is written until it is mended.
TEST_F(OptionsIFCTest, AnAgeOutOfItsRangeIsRefusedAndTheWindowKeepsWhatWasTyped)
{
    ajouteSociete("", "3", 0, 0, 0.02f);
    ajoutePersonne({.code = "A", .naissance = "19700101", .entree = "20050101", .volontaire = 62});
    // Only the beginning of the message, up to the quoted value, is given to the script; the full
    // sentence goes on after it.
    const std::string refus = "expect message L'âge de mise à la retraite doit être un nombre entier d'années de 45 à 70 ans : « 30 »\n";
    {
        // After the refusal the same window is expected again with the entries exactly as typed:
        // the rate still reads 1,5 and not the formatted 1.50.
        ScriptedRuntime& r = script("set SELECT1=2\nset AGEIFC2=30\nset ACTU=1,5\nanswer TF0\n" + refus
                                    + "expect window IFC_OPT_IFC\nexpect field SELECT1=2\nexpect field AGEIFC2=30\n"
                                      "expect field ACTU=1,5\nanswer ESC\n");
        std::string reponse;
        Options_generales(reponse);
        EXPECT_NO_THROW(r.finish());
        EXPECT_EQ(reponse, "ESC");
        societeStockee();
        EXPECT_EQ(SOCIETE.text(societe::ChoixDepartIFC), "3");
        EXPECT_EQ(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2), 0);
        // The rate typed was valid, yet it is not saved either: a refused age holds back the whole
        // entry, not just its own field.
        EXPECT_FLOAT_EQ(static_cast<float>(SOCIETE.real(societe::ACTU)), 0.02f);
        EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "");
        EXPECT_EQ(ages("A"), (Ages{62, 0}));
    }
    // Only the age is corrected here. Choice "2" must still be in the window from the first
    // attempt, otherwise the save would not give {0, 64}.
    ScriptedRuntime& r = script("set SELECT1=2\nset AGEIFC2=30\nanswer TF0\n" + refus + "set AGEIFC2=64\nanswer TF0\n");
    std::string reponse;
    Options_generales(reponse);
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(reponse, "TF0");
    EXPECT_EQ(erreurs(r).size(), 1u); // the refusal, as one
    societeStockee();
    EXPECT_EQ(SOCIETE.text(societe::ChoixDepartIFC), "2");
    EXPECT_EQ(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2), 64);
    EXPECT_EQ(ages("A"), (Ages{0, 64}));
}

// A read-only company keeps its options: « Valider » saves nothing and
// changes no person's ages; when a field was changed it says so, in the
// words of every save on a read-only company, and keeps the window as typed
// (an age out of range is refused first, as anywhere); with none changed it
// closes without a word.
TEST_F(OptionsIFCTest, AReadOnlyCompanyKeepsItsOptionsAndSaysSo)
{
    ajouteSociete("", "3", 0, 0, 0.02f);
    ajoutePersonne({.code = "A", .naissance = "19700101", .entree = "20050101", .volontaire = 62});
    societeStockee();
    // The whole record is kept as bytes, so a change in any field shows, not only in those the
    // window edits.
    const std::vector<uint8_t> stockee = SOCIETE.save();
    const std::string dit = std::string("INFO,") + MessageLectureSeule;
    // The complete log line is needed here because it is compared for equality, not looked for
    // within a message.
    const std::string refus
        = "ERREUR,L'âge de mise à la retraite doit être un nombre entier d'années de 45 à 70 ans : « 30 » ne convient pas.";
    struct Cas {
        const char* saisie;
        std::string info; // "" when nothing is said and the window closes
    };
    // The third case changes fields and has an age out of range: only the refusal is expected,
    // without the read-only notice. In the last nothing is typed, so the window closes on TF0 in
    // silence.
    const Cas cas[] = {
        {"set SELECT1=2\nset AGEIFC2=64\n", dit},
        {"set ACTU=1,5\n", dit},
        {"set SELECT1=2\nset AGEIFC2=30\n", refus},
        {"", ""},
    };
    // Raised only after the company and the person have been stored and the reference image taken.
    LectureSeule = true;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisie);
        // When something is said the window stays open, so the script must see it again and leave
        // with ESC; otherwise TF0 already closed it and a further step would never be reached.
        const std::string garde = c.info.empty() ? "" : "expect window IFC_OPT_IFC\nanswer ESC\n";
        ScriptedRuntime& r = script(std::string(c.saisie) + "answer TF0\n" + garde);
        std::string reponse;
        Options_generales(reponse);
        EXPECT_NO_THROW(r.finish());
        EXPECT_EQ(reponse, c.info.empty() ? "TF0" : "ESC");
        std::vector<std::string> dits;
        // Information and error lines are collected together, so the comparison also fails when a
        // second message accompanies the expected one.
        std::copy_if(r.log().begin(), r.log().end(), std::back_inserter(dits),
                     [](const std::string& l) { return l.rfind("INFO,", 0) == 0 || l.rfind("ERREUR,", 0) == 0; });
        EXPECT_EQ(dits, c.info.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.info});
        societeStockee();
        EXPECT_TRUE(SOCIETE.save() == stockee);
        EXPECT_EQ(ages("A"), (Ages{62, 0}));
    }
    // The flag is global, so it is lowered again before the test ends.
    LectureSeule = false;
}

// The persons' rows after Recalcule_Options_generales are those of the plain
// rewrite of each person (its whole record read, the ages and the change
// marker set, the record written back), whatever the options and whatever
// ages the persons held.
TEST_F(OptionsIFCTest, TheAgesSetAreThoseOfTheWholeRecordRewrite)
{
    ajouteSociete();
    ajoutePersonne({.code = "A", .naissance = "19700101", .entree = "20050101", .volontaire = 62, .cotisee = 12});
    ajoutePersonne({.code = "B", .nom = "Élodie", .naissance = "19820601", .entree = "20100101", .miseRetraite = 66, .salaire = 41234.5f, .progression = 0.02f});
    ajoutePersonne({.code = "M", .volontaire = 63});
    CLISOC.setText(clisoc::IFCMANUEL, "O");
    HModifie("CLISOC");
    ajoutePersonne({.code = "X", .volontaire = 61});
    CLISOC.setText(clisoc::CODSOC, "01000002");
    HModifie("CLISOC");
    // C already holds the ages option "4" at 65 gives, so the first case must leave its row alone,
    // change marker included.
    ajoutePersonne({.code = "C", .naissance = "19640315", .entree = "19900101", .volontaire = 65}); // as option "4" at 65
    ajoutePersonne({.code = "D", .naissance = "19990101", .entree = "20230101", .miseRetraite = 64}); // as option "2" at 64

    // Every CLISOC record by number, as its buffer reads.
    const auto personnes = [] {
        // Walks the table across companies, so X is in the picture too. Each read replaces the
        // CLISOC buffer, which the callers must allow for.
        std::map<int32_t, std::vector<uint8_t>> lignes;
        for (HLitPremier("CLISOC", "CODCLISOC"); !HEnDehors(); HLitSuivant("CLISOC", "CODCLISOC"))
            lignes[HNumEnr()] = CLISOC.save();
        return lignes;
    };
    // The plain rewrite, in a unit the caller rolls back.
    const auto reecritureEntiere = [] {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        const OptionDepartIFC option = OptionDepartSocieteIFC();
        // Reading by CODSOC gives the company's persons one after another; the test on the code
        // ends the walk at the first row of the next company.
        for (HLitRecherche("CLISOC", "CODSOC", kSociete); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == kSociete;
             HLitSuivant("CLISOC", "CODSOC")) {
            if (CLISOC.text(clisoc::IFCMANUEL) == "O")
                continue;
            int16_t tauxPlein = 0;
            // Only choices "1" and "3" depend on the full-pension age; for the others it stays 0
            // and is not used.
            if (option.choix == "1" || option.choix == "3") {
                std::string annee;
                CalculeAgeRetraite(CLISOC.text(clisoc::CODCLI), CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee),
                                   CLISOC.text(clisoc::DateEntreprise), annee, tauxPlein);
            }
            // At most one of the two ages is set: choices "3" and "4" give the voluntary age, "1"
            // and "2" the employer's, and the other age becomes 0.
            const int16_t volontaire = option.choix == "3" ? tauxPlein : option.choix == "4" ? option.age1
                                                                                             : 0;
            const int16_t miseRetraite = option.choix == "1" ? tauxPlein : option.choix == "2" ? option.age2
                                                                                               : 0;
            // A person who already has both ages is passed over, so the row does not get the "E"
            // marker without a change.
            if (CLISOC.integer(clisoc::AgeDepartVolontaire) == volontaire && CLISOC.integer(clisoc::AgeMiseRetraite) == miseRetraite)
                continue;
            CLISOC.setInteger(clisoc::AgeDepartVolontaire, volontaire);
            CLISOC.setInteger(clisoc::AgeMiseRetraite, miseRetraite);
            CLISOC.setText(clisoc::MARQUE, "E");
            HModifie("CLISOC");
            EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        }
    };
    struct Cas {
        const char* choix;
        int16_t age1, age2;
    };
    // Each case starts from the ages the previous one left. The final one repeats the first, but
    // now from the ages of option "3" instead of those first stored.
    for (const Cas& c : {Cas{"4", 65, 0}, Cas{"2", 0, 64}, Cas{"1", 0, 0}, Cas{"3", 0, 0}, Cas{"4", 65, 0}}) {
        SCOPED_TRACE(c.choix);
        societeStockee();
        SOCIETE.setText(societe::ChoixDepartIFC, c.choix);
        SOCIETE.setInteger(societe::AGEIFC, c.age1, societe::AGEIFC1);
        SOCIETE.setInteger(societe::AGEIFC, c.age2, societe::AGEIFC2);
        HModifie("SOCIETE");
        std::map<int32_t, std::vector<uint8_t>> attendu;
        std::vector<uint8_t> tamponAttendu;
        {
            // The expected rows are produced by the plain rewrite inside a unit that is then
            // undone, so Recalcule_Options_generales starts from the very rows the rewrite started
            // from.
            TransactionHF unite;
            reecritureEntiere();
            // Taken before personnes(), whose walk over the table overwrites the buffer.
            tamponAttendu = CLISOC.save();
            attendu = personnes();
            unite.annule();
        }
        Recalcule_Options_generales();
        // The buffer left behind is compared as well as the rows, so code that reads CLISOC after
        // the call finds the same person as after the plain rewrite.
        EXPECT_TRUE(CLISOC.save() == tamponAttendu);
        const std::map<int32_t, std::vector<uint8_t>> obtenu = personnes();
        // Six rows: A, B, C, D, M and X. M and X are compared too, and must come out as the
        // rewrite leaves them, untouched.
        ASSERT_EQ(obtenu.size(), 6u);
        for (const auto& [numero, ligne] : attendu)
            EXPECT_TRUE(obtenu.at(numero) == ligne) << numero;
    }
}

// Entries of the IFC windows that share what set the ages: a later entry
// walks the persons again only after a change of the options, the working
// date or a field the ages follow (here or by another connection), and the
// persons then hold what the plain rewrite of every person finds nothing to
// change in.
TEST_F(OptionsIFCTest, ALaterEntrySetsTheAgesAgainOnlyAfterAChange)
{
    ajouteSociete("", "3");
    ajoutePersonne({.code = "A", .naissance = "19700101", .entree = "20050101", .cotisee = 12});
    ajoutePersonne({.code = "B", .naissance = "19820601", .entree = "20100101", .miseRetraite = 66});
    ajoutePersonne({.code = "D", .naissance = "19640315", .entree = "19900101"});
    const auto personnes = [] {
        std::map<int32_t, std::vector<uint8_t>> lignes;
        for (HLitPremier("CLISOC", "CODCLISOC"); !HEnDehors(); HLitSuivant("CLISOC", "CODCLISOC"))
            lignes[HNumEnr()] = CLISOC.save();
        return lignes;
    };
    // A field of a stored person written by itself.
    const auto ecrit = [](const std::string& code, int rubrique, const std::function<void()>& valeur) {
        // Loads the person, lets the callback change the buffer, then writes only the named field,
        // so the case shows how a change of that single field is noticed.
        ASSERT_TRUE(relitPersonne(code));
        valeur();
        HModifieRubriques("CLISOC", HNumEnr(), {rubrique});
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    };
    const auto options = [](const char* choix, int16_t age1) {
        societeStockee();
        SOCIETE.setText(societe::ChoixDepartIFC, choix);
        SOCIETE.setInteger(societe::AGEIFC, age1, societe::AGEIFC1);
        HModifie("SOCIETE");
    };
    struct Cas {
        const char* quoi;
        std::function<void()> change;
        bool parcourt;
    };
    // The flag says whether the entry must walk the persons. For the company, values count:
    // writing the same choice again causes no walk. For the persons, a whole-record write or
    // another connection's commit causes one even though no value changed. The working date causes
    // one too, even under choice "4", whose age is fixed.
    const std::vector<Cas> cas = {
        {"the first entry", [] {}, true},
        {"nothing", [] {}, false},
        {"a field the ages do not follow", [&] { ecrit("A", clisoc::Salaire, [] { CLISOC.setReal(clisoc::Salaire, 45000); }); }, false},
        {"the company's choice", [&] { options("4", 63); }, true},
        {"the same choice written again", [&] { options("4", 63); }, false},
        {"the working date", [] { DateTravail = "20300101"; }, true},
        {"back to the full-pension age", [&] { options("3", 0); }, true},
        {"a birth date", [&] { ecrit("A", clisoc::DateNaiss, [] { CLISOC.setText(clisoc::DateNaiss, "19560101"); }); }, true},
        {"the years insured before", [&] { ecrit("D", clisoc::AnneesAnterieures, [] { CLISOC.setInteger(clisoc::AnneesAnterieures, 20, clisoc::NbCotisee); }); }, true},
        {"an age set by hand", [&] { ecrit("B", clisoc::AgeMiseRetraite, [] { CLISOC.setInteger(clisoc::AgeMiseRetraite, 70); }); }, true},
        {"a person entered by hand", [&] { ecrit("B", clisoc::IFCMANUEL, [] { CLISOC.setText(clisoc::IFCMANUEL, "O"); }); }, true},
        {"a person added", [] { ajoutePersonne({.code = "E", .naissance = "19900101", .volontaire = 61}); }, true},
        {"a whole record written", [] {
             ASSERT_TRUE(relitPersonne("E"));
             HModifie("CLISOC");
         },
         true},
        {"another connection's commit", [&] {
             // Opens the same database file a second time, so the update is committed outside the
             // connection the tested code uses.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open((data.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "UPDATE CLISOC SET NUMENR = NUMENR", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
             sqlite3_close(db);
         },
         true},
        {"nothing again", [] {}, false},
    };
    // One tracking object serves all the cases; what it remembers from one entry is what allows
    // the next to skip the walk.
    SuiviOptionsIFC suivi;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        c.change();
        suivi.entree();
        // The read work of the entry beside that of one read of the company.
        uint64_t avant = hfReadSteps();
        // The cost of reading the company row once is measured as the yardstick. An entry that
        // skips the persons must cost exactly that, and one that walks them must cost more, so no
        // step count is written into the test.
        societeStockee();
        const uint64_t societe = hfReadSteps() - avant;
        avant = hfReadSteps();
        Recalcule_Options_generales(&suivi);
        const uint64_t entree = hfReadSteps() - avant;
        if (c.parcourt)
            EXPECT_GT(entree, societe);
        else
            EXPECT_EQ(entree, societe);
        const std::map<int32_t, std::vector<uint8_t>> obtenu = personnes();
        // Called without the tracking object to compare with the plain recomputation. If the rows
        // stay equal, the tracked entry left nothing to set, which matters most in the cases where
        // it skipped the walk.
        Recalcule_Options_generales();
        EXPECT_TRUE(personnes() == obtenu);
    }
}

// The window shows the rate as a percentage with two decimals. Saving an unedited field must not
// replace the finer stored rate by the rounded one: 0.0312345 is shown as 3.12 and must not become
// 0.0312.
TEST_F(OptionsIFCTest, RateIsTypedAsAPercentageAndKeptWhenNotEdited)
{
    ajouteSociete("", "3", 0, 0, 0.0312345f);
    struct Cas {
        const char* saisie;
        float stocke;
        const char* affiche;
    };
    // Comma, point and surrounding spaces are accepted. "abc" brings a message and leaves the
    // 0.015 saved by the case before it.
    for (const Cas& c : {Cas{"", 0.0312345f, "3.12"}, Cas{"set ACTU=1,5\n", 0.015f, "1.50"},
                         Cas{"set ACTU= 1.50 \n", 0.015f, "1.50"}, Cas{"set ACTU=abc\nexpect message attend un nombre\n", 0.015f, "1.50"}}) {
        SCOPED_TRACE(c.saisie);
        ScriptedRuntime& r = script(std::string(c.saisie) + "answer TF0\n");
        std::string reponse;
        Options_generales(reponse);
        EXPECT_NO_THROW(r.finish());
        societeStockee();
        // Compared exactly, not within a tolerance, so that a rate passed through its two-decimal
        // display would be caught.
        EXPECT_EQ(static_cast<float>(SOCIETE.real(societe::ACTU)), c.stocke);
        // A second opening shows how the stored rate is displayed, and ESC leaves it as it is.
        ScriptedRuntime& s = script(std::string("expect field ACTU=") + c.affiche + "\nanswer ESC\n");
        Options_generales(reponse);
        EXPECT_NO_THROW(s.finish());
    }
}

// When the open company's code matches no row, neither the window nor the recomputation may write.
// Both report the error under their own name and leave the open company's code empty.
TEST_F(OptionsIFCTest, ARecordOfAnotherCompanyIsNotWritten)
{
    // Age 72 is out of range for choice "2", and the person's 62 does not fit that choice, so a
    // save or a recomputation that did go through would show.
    ajouteSociete("", "2", 0, 72);
    ajoutePersonne({.code = "A", .volontaire = 62});
    const auto inchange = [] {
        EXPECT_EQ(CodeSocieteCourante, "");
        societeStockee();
        EXPECT_EQ(SOCIETE.text(societe::ChoixDepartIFC), "2");
        EXPECT_EQ(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2), 72);
        EXPECT_EQ(ages("A"), (Ages{62, 0}));
    };
    // No row of that code: the buffer is not the open company's.
    CodeSocieteCourante = "01000009";
    ScriptedRuntime& r = script("set SELECT1=1\nanswer TF0\n");
    std::string reponse;
    Options_generales(reponse);
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(erreurs(r), std::vector<std::string>{"ERREUR,Fichier SOCIETE corrompu, modification abandonnée : Options_generales"});
    inchange();

    // The second half calls the recomputation without a scripted window and reads its messages
    // from the recorder's log.
    installWindowRuntime(nullptr);
    GatewayRecorder journal;
    // Set again because the first failure emptied it, as inchange() has just checked.
    CodeSocieteCourante = "01000009";
    Recalcule_Options_generales();
    std::vector<std::string> messages;
    for (const std::string& l : journal.log())
        if (l.rfind("ERREUR,", 0) == 0)
            messages.push_back(l);
    EXPECT_EQ(messages, std::vector<std::string>{"ERREUR,Fichier SOCIETE corrompu, modification abandonnée : Recalcule_Options_generales"});
    inchange();
}

// The financing window over entries valued by hand: no mortality table and
// no turnover rate, so a payout is the indemnity.
class SolutionIFCTest : public OptionsIFCTest {
protected:
    void SetUp() override
    {
        // The options fixture sets the working date and the hooks first; the company is then
        // stored, and the contract parameters are cleared so that each test begins from zeros.
        OptionsIFCTest::SetUp();
        ajouteSociete();
        QualitesRetenues = {"", "O", "O", "O"};
        AffichageSyntheseIFC = true;
        ParametresContratIFC = {};
    }
    void TearDown() override
    {
        // The globals of the financing window are reset before the options fixture takes down its
        // own.
        AffichageSyntheseIFC = false;
        ParametresContratIFC = {};
        OptionsIFCTest::TearDown();
    }

    static void entree(int annee, float indemnite)
    {
        // Entries are numbered from 1: the counter is raised first and is then the index of the
        // last entry. The departure age follows from the year, everyone being 60 in 2026, so an
        // entry for 2027 leaves at 61.
        EntreeIFC& e = TableauxIFC[++NbSalariesIFC];
        e = EntreeIFC{};
        e.Code = "P" + std::to_string(NbSalariesIFC);
        e.Categorie = "3";
        e.Age = 60;
        e.AgeDepart = static_cast<int16_t>(60 + annee - 2026);
        e.AnneeDepart = std::to_string(annee);
        e.Indemnite = indemnite;
    }

    // The stored parameters, read into ParametresContratIFC; false without a row.
    static bool stockes()
    {
        // The row's presence is noted before LitProduitIFC loads the parameters. The load happens
        // in either case, so after this call ParametresContratIFC no longer holds what the window
        // left in memory.
        HLitRecherche("PRODUITS", "CLEFPROD", "IFC*****" + std::string(kSociete));
        const bool existe = !HEnDehors() && PRODUITS.text(produits::CODPROD) == "IFC*****";
        LitProduitIFC();
        return existe;
    }
    // Writes the parameters as a stored row, with rates as fractions (0.02 for 2 %), then clears
    // them in memory so that the window under test has to read the row.
    static void stocke(double pu3, double fraisPU = 0, double rendement = 0)
    {
        ParametresContratIFC = {};
        ParametresContratIFC.PU3.fixe(pu3);
        ParametresContratIFC.PU_FRAIS.fixe(fraisPU);
        ParametresContratIFC.PP_REND.fixe(rendement);
        EnregistreProduitIFC();
        ParametresContratIFC = {};
    }

    // Runs the financing window through one script and keeps a copy of its log, whose last line
    // tells whether the window was closed.
    void lance(const std::string& texte, double passif = 0)
    {
        ScriptedRuntime& r = script(texte);
        SolutionIFC(passif);
        EXPECT_NO_THROW(r.finish());
        log = r.log();
    }

    std::vector<std::string> log;
};

// With nothing imposed the window proposes 625 for PU3, and the 2026 line ends with the remaining
// 375 of the 1,000. The proposal is only displayed: PU3 stays 0 and no row is created.
TEST_F(SolutionIFCTest, LeavingAtOnceSavesTheLoadedParametersCapped)
{
    entree(2026, 1000);
    // No row yet: left unchanged, the window makes none (the parameters
    // shown are zeros).
    lance("expect window IFC_SOL_IFC\n"
          "expect field PASSIF=    1234\n"
          "expect field PU1=     1000\n"
          "expect field TOTAL,1=     1000\n"
          "expect field TOTAL,4=     1000\n"
          "expect field PU3=     625\n"
          "expect field PU_FRAIS=\n"
          "expect lines SOL_IFC=1\n"
          "expect line SOL_IFC,1=~2026\t     1000\t    1000\t        \t     375\t\n"
          "answer ESC\n",
          1234);
    ASSERT_FALSE(stockes());
    for (const Reel48& r : {ParametresContratIFC.ENCOMPTE, ParametresContratIFC.PU_FRAIS, ParametresContratIFC.PP_FRAIS,
                            ParametresContratIFC.PP_REND, ParametresContratIFC.PP_IND, ParametresContratIFC.PU3})
        EXPECT_EQ(r.valeur(), 0);
    EXPECT_EQ(log.back(), "Ferme");

    // An imposed premium above the single premium is saved capped.
    stocke(5000);
    // Nothing is typed, yet the row changes: 5,000 exceeds the single premium of 1,000, so the cap
    // is applied on loading and saved on leaving.
    lance("expect field PU3=    1000\nanswer ESC\n");
    stockes();
    EXPECT_EQ(ParametresContratIFC.PU3.valeur(), 1000);
}

// Each case stores parameters, types a value, answers TF0 and checks the window when it comes
// back, before leaving with ESC and reading the row.
TEST_F(SolutionIFCTest, EveryAnswerButEscapeRecomputesWithTheValuesTyped)
{
    entree(2026, 1000);
    struct Cas {
        const char* nom;
        double pu3Stocke, fraisStocke, rendementStocke;
        std::string saisie, attendu;
        double fraisPU, rendement, pu3;
    };
    // Fees are taken out of the premium: 1,000 / (1 - 0.03) = 1,030.93, shown as 1031. Unedited
    // rates keep their full precision behind the two decimals shown. Emptying an imposed PU3
    // stores 0 and brings the proposed 625 back, and fees of 150 are refused in favour of the
    // earlier 2.00.
    const std::vector<Cas> cas = {
        {"frais de 3 %", 0, 0, 0, "set PU_Frais=3\n", "expect field PU_FRAIS= 3.00\nexpect field PU1=     1031\n",
         0.03, 0, 0},
        {"rien de modifie", 0, 0.0312345, 0.0123456, "", "expect field PU_FRAIS= 3.12\nexpect field PP_REND= 1.23\n",
         0.0312345, 0.0123456, 0},
        {"prime imposee", 0, 0, 0, "set PU3=300\n", "expect field PU3=     300\nexpect field TOTAL,3=     1000\n", 0, 0,
         300},
        {"prime imposee effacee", 300, 0, 0, "set PU3=\n", "expect field PU3=     625\n", 0, 0, 0},
        {"frais refuses", 0, 0.02, 0, "set PU_Frais=150\n", "expect message Les frais sur prime unique\n"
                                                            "expect field PU_FRAIS= 2.00\n",
         0.02, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        stocke(c.pu3Stocke, c.fraisStocke, c.rendementStocke);
        lance(c.saisie + "answer TF0\n" + c.attendu + "answer ESC\n");
        stockes();
        EXPECT_FLOAT_EQ(static_cast<float>(ParametresContratIFC.PU_FRAIS.valeur()), static_cast<float>(c.fraisPU));
        EXPECT_FLOAT_EQ(static_cast<float>(ParametresContratIFC.PP_REND.valeur()), static_cast<float>(c.rendement));
        EXPECT_EQ(ParametresContratIFC.PU3.valeur(), c.pu3);
    }
}

// "Fermer" right after typing keeps what was typed, as "Recalculer" would
// (the rate was lost without a word); a value refused is said, and the
// window stays open on the earlier one.
TEST_F(SolutionIFCTest, LeavingKeepsTheValuesTypedJustBefore)
{
    entree(2026, 1000);
    struct Cas {
        const char* nom;
        std::string script;
        double rendement, fraisPU;
    };
    // In the first case a single ESC both keeps the yield and closes the window. In the second the
    // first ESC only brings the message, and another is needed once the earlier 2.00 is back.
    const Cas cas[] = {
        {"a yield typed", "set PP_REND=3\nanswer ESC\n", 0.03, 0.02},
        {"fees refused", "set PU_Frais=150\nanswer ESC\nexpect message Les frais sur prime unique\n"
                         "expect window IFC_SOL_IFC\nexpect field PU_FRAIS= 2.00\nanswer ESC\n",
         0, 0.02},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        stocke(0, 0.02);
        lance("expect window IFC_SOL_IFC\n" + c.script);
        ASSERT_TRUE(stockes());
        EXPECT_FLOAT_EQ(static_cast<float>(ParametresContratIFC.PP_REND.valeur()), static_cast<float>(c.rendement));
        EXPECT_FLOAT_EQ(static_cast<float>(ParametresContratIFC.PU_FRAIS.valeur()), static_cast<float>(c.fraisPU));
        EXPECT_EQ(log.back(), "Ferme");
    }
}

// Asking for the chart must take in the amount just typed: 1,000 + 2,000 - 500 in hand gives a
// single premium of 2,500, expected both in the window on return and in the chart's commands.
TEST_F(SolutionIFCTest, ChartAnswerRecomputesBeforeDrawing)
{
    entree(2026, 1000);
    entree(2027, 2000);
    lance("set ENCOMPTE=500\n"
          "answer GR1\n"
          "expect window IFC_GRA2_IFC\n"
          "expect field IMAGE1="
          + FichierGrapheSolutionsIFC() + "\n"
                                          "answer ESC\n"
                                          "expect window IFC_SOL_IFC\n"
                                          "expect field ENCOMPTE=      500\n"
                                          "expect field PU1=     2500\n"
                                          "expect lines SOL_IFC=2\n"
                                          "answer ESC\n");
    // The chart drawn carries the single premium of the recomputation.
    std::vector<std::string> d;
    std::string erreur;
    // The grapher is replaced by a program that draws nothing, so the command file written for it
    // is decoded and searched for the new premium.
    ASSERT_TRUE(LitCommandesGrapheur(readBytes(FichierCommandesGrapheur()), d, erreur)) << erreur;
    EXPECT_NE(std::find(d.begin(), d.end(), "#VALEURS=#4 2500"), d.end());
    stockes();
    // The typed amount must also have reached the stored row, since stockes() reloads the
    // parameters from it.
    EXPECT_EQ(ParametresContratIFC.ENCOMPTE.valeur(), 500);
}

} // namespace

/*
 * Drives the windows that save a card through scripted steps while the disk is full or the company
 * is read-only, and checks what the user is told and what the data file holds. A table of cases
 * gives each window its script, its opening call and a check that rereads the stored value; three
 * tests loop over that table, the others have scripts of their own. In a loop a case prepares its
 * rows, empties the log, takes a copy of the file, sets the limit, then opens the window. The box
 * responder links the two sides: it notes each message, compares the file with the copy and may
 * lift the limit so that the next save succeeds. The cases of one test share one database, so what
 * one case stores is still there for the next.
 */
#include "exchange/EchangeDossier.h"
#include "ifc/ConventionsIFC.h"
#include "ifc/EcransIFC.h"
#include "ifc/EcransMedailles.h"
#include "ifc/FinancementIFC.h"
#include "ifc/IFCTestSupport.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/OptionsIFC.h"
#include "payroll/DossierOptimisation.h"
#include "payroll/TauxCategories.h"
#include "payroll/TauxGeneraux.h"
#include "pensions/DroitsRetraite.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Grapheur.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/WinDev.h"
#include "services/dossier/Commentaires.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/Salaries.h"
#include "shell/FenetrePyramide.h"
#include "shell/Conseiller.h"
#include "shell/EcransSalaries.h"
#include "shell/FicheSociete.h"
#include "studies/PrevoyanceGerants.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The windows that save a card, on the company 01000001 with one person "C",
// in the IFC edition.
class FichesDisquePleinTest : public IFCTest {
protected:
    // Builds the smallest company the windows can open: valuation data, a company agreement, its
    // stored rule and one person. The globals are set before the calls that add rows, and the box
    // responder goes in last, so it plays no part in the preparation.
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        // Kept so that TearDown can put it back: the optimisation cases also change CodeLogiciel,
        // which is a global that outlives the fixture.
        logiciel = CodeLogiciel;
        CodeLogiciel = "IFC";
        PileFenetres.clear();
        InitVariables();
        ajouteBaseValorisation();
        ajouteSociete("01234", "3", 0, 0, 0.03f);
        regleStockee("01234", "001", "4", "3", 0, 0, 0.25f);
        ajoutePersonne({.code = "C", .nom = "CARON", .prenom = "Paul", .categorie = "3", .naissance = "19660101", .entree = "20100101", .cotisee = 10});
        fs::create_directories(data.path() / "TRAV");
        RepertoireTravail = (data.path() / "TRAV").string() + "/";
        // A program that ends at once with success and draws nothing, so asking for a graph does
        // not start a real grapher.
        setGrapherProgram("/bin/true");
        // The responder keeps a pointer to this fixture, so it must be removed in TearDown before
        // the fixture goes.
        setMessageBoxResponder([this](const std::string&, const std::string& message, uint16_t) {
            boites.push_back(message);
            // The unit has ended when the box shows: the file must hold
            // what it held before the save.
            ecritAvantPlace = contenuBase(data.path() / HFFichierBase) != avant;
            // Lifting the limit here, between the failed save and the next step of the script, is
            // what lets the retry find room. With restePlein set the limit stays and each later
            // save fails too.
            if (!restePlein)
                plein.reset();
            return 1;
        });
    }
    // The limit is lifted first, so that nothing done while closing runs into it, even when an
    // ASSERT left the test early with the disk still full. The base fixture is taken down last,
    // since the steps before it still use its state.
    void TearDown() override
    {
        plein.reset();
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
        setGrapherProgram({});
        CodeLogiciel = logiciel;
        PileFenetres.clear();
        LibereVariables();
        IFCTest::TearDown();
    }

    // Installs a new runtime that plays the given steps, with the window descriptions taken from
    // the source tree. The reference is to the installed runtime, so it must not be used once
    // another script is installed or the runtime is removed.
    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }
    // Loads the company's row into the SOCIETE buffer. The checks call it before reading a field,
    // so they see the stored row and not what a window left in the buffer.
    static void litSociete() { HLitRecherche("SOCIETE", "CODSOC", kSociete); }
    // The company's read-only mark ("O" or "N"), LectureSeule as it opens.
    static void marqueLectureSeule(const char* marque)
    {
        // Lowered before the row is written, so that storing the mark does not itself happen in
        // read-only mode. This matters when going back to "N", as the flag is then still up.
        LectureSeule = false;
        litSociete();
        SOCIETE.setText(societe::LECTSEULE, marque);
        HModifie("SOCIETE");
        LectureSeule = std::string(marque) == "O";
    }
    // Reads the long label of an agreement from the file named, for instance "CCN_U" for the
    // user's own agreements. It returns an empty string when the search ends outside the file.
    static std::string libelleConvention(const std::string& fichier, const std::string& code)
    {
        // CCN is one logical name that can stand for several files. It is closed before it is
        // pointed elsewhere, then closed and pointed back to "CCN", as otherwise later reads would
        // go on using the other file.
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        HLitRecherche("CCN", "CCN", code);
        // The label is copied out before the file is closed below, because the buffer belongs to
        // the open file.
        const std::string libelle = HEnDehors() ? std::string() : NettoieChaine(CCN.text(ccn::LIBLONG), 2);
        HFerme("CCN");
        HSubstNom("CCN", "CCN");
        return libelle;
    }

    // A row of `table`: the fields given (number, text), the others empty.
    static void ligne(const std::string& table, std::initializer_list<std::pair<int, std::string>> champs)
    {
        // The table name must be one that has a buffer: the pointer is used without a test. The
        // buffer is cleared first, as it may still hold the last row read and its values would go
        // into the new one.
        RecordBuffer& b = *recordBuffer(table);
        b.clear();
        for (const auto& [champ, texte] : champs)
            b.setText(champ, texte);
        ajoute(table);
    }
    // The stored row of `table` whose key `nomCle` is `cle`, in its buffer.
    static bool lue(const std::string& table, const std::string& nomCle, const std::string& cle)
    {
        // A search that does not end outside the file may still have stopped on another row, so
        // the key found is compared in full. The comparison uses key 1 of the table, so nomCle
        // must name that key.
        HLitRecherche(table, nomCle, cle);
        return !HEnDehors() && recordBuffer(table)->keyText(1) == cle;
    }
    // The company's rate row of a category, made when missing.
    static void ligneTaux(const std::string& categorie)
    {
        // The row key is the company, then "E", then the category, so category "3" is looked up as
        // the company code followed by "E3". Checking first lets several cases ask for the same
        // row without adding it twice.
        if (!lue("CHARSOC", "CODCHAR", kSociete + ("E" + categorie)))
            ligne("CHARSOC", {{charsoc::CODSOC, kSociete}, {charsoc::Situation, "E"}, {charsoc::CATEGORIE, categorie}});
    }
    // Person "C" as the career windows name it, and his period of a
    // profession begun on 1 January 2010 (with its profession row), made
    // when missing: ended in 2019, or running.
    static std::string personneC() { return "C        " + std::string(kSociete); }
    // The key of a career period: person, company, profession, then start date. For "03000" it
    // ends in "0300020100101". The code "C" is padded with blanks so that the company starts at a
    // fixed place in the key.
    static std::string periode(const std::string& profession) { return personneC() + profession + "20100101"; }
    static void carriere(const std::string& profession, bool enCours = false)
    {
        // Set before the early return below: the career windows read the current person from this
        // global, so it is needed even when the rows already exist.
        CodePersonneCourante = "C";
        // Several cases ask for profession "03000". The first one creates the period; the later
        // ones keep it as it stands, with the end date that "career period" has saved in between.
        if (lue("PERIOCLI", "CODCLISOCPER", periode(profession)))
            return;
        // A running period ends on the working date, 20250101, and is marked "O"; a finished one
        // ends on 20191231 and is marked "N".
        ligne("PERIOCLI", {{periocli::CODCLI, "C"}, {periocli::CODSOC, kSociete}, {periocli::PROFESSION, profession}, {periocli::DEBUT, "20100101"}, {periocli::FIN, enCours ? "20250101" : "20191231"}, {periocli::ENCOURS, enCours ? "O" : "N"}});
        ligne("PROFCLI", {{profcli::CODCLI, "C"}, {profcli::CODSOC, kSociete}, {profcli::CODPROF, profession}, {profcli::COTFUTURE, "N"}});
    }
    // The points of person "C"'s fund row `code` (-1 when none).
    static double pointsCaisse(const std::string& code)
    {
        // Only the start of the key is known here, so the search goes to the first row from that
        // point on and the test below checks that this row really begins with it.
        const std::string cle = personneC() + code;
        HLitRecherche("AUXILMED", "CODCLISOCAUX", cle);
        // The value -1 cannot be mistaken for points typed by a case, so a comparison such as "==
        // 150" is simply false while the row is missing.
        return !HEnDehors() && AUXILMED.keyText(1).rfind(cle, 0) == 0 ? AUXILMED.real(auxilmed::POINTS) : -1;
    }
    // An associate of the optimisation windows, DURAND Paul, with a career;
    // the company a SARL.
    static constexpr const char* kAssocie = "010000012";
    // Gives the optimisation windows a person they can list. It adds its rows without looking for
    // earlier ones, unlike carriere, so it is meant to run once in a test.
    static void associe()
    {
        litSociete();
        SOCIETE.setText(societe::NUMFORME, "01002");
        HModifie("SOCIETE");
        // The buffer may still hold person "C", whose other fields would otherwise be stored with
        // the associate.
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, kAssocie);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::CATEGORIE, "1");
        CLISOC.setText(clisoc::Associe, "O");
        CLISOC.setText(clisoc::Dirigeant, "1");
        CLISOC.setText(clisoc::NOM, "DURAND");
        CLISOC.setText(clisoc::PRENOM, "Paul");
        CLISOC.setText(clisoc::DateNaiss, "19700610");
        CLISOC.setText(clisoc::DateEntreprise, "20100315");
        CLISOC.setText(clisoc::Regime, "1");
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, 62);
        CLISOC.setReal(clisoc::PartCapital, 0.5);
        CLISOC.setReal(clisoc::Salaire, 30000);
        ajoute("CLISOC");
        // The period starts on the date of entry into the company, 20100315, and runs on beyond
        // the working date, hence the mark "O".
        ligne("PERIOCLI", {{periocli::CODCLI, kAssocie}, {periocli::CODSOC, kSociete}, {periocli::PROFESSION, "03000"}, {periocli::DEBUT, "20100315"}, {periocli::FIN, "20320315"}, {periocli::ENCOURS, "O"}});
    }
    // Reads one rate of a category from the stored row, rang being its place in a repeated field.
    // It gives -1 when the category has no row, so a check made before the first save is false and
    // does not fail on a missing row.
    static double taux(const std::string& categorie, int champ, int rang)
    {
        return lue("CHARSOC", "CODCHAR", kSociete + ("E" + categorie)) ? CHARSOC.real(champ, rang) : -1;
    }

    // A window that saves a card, with the steps that drive it.
    struct Cas {
        // Shown in the trace of a failed check, which is how one window is told from the others
        // inside the loop.
        const char* nom;
        std::string script; // types, saves, finds the window as typed, saves again
        std::function<void()> fenetre;
        std::function<bool()> enregistre; // what was typed is stored
        std::function<void()> avant = {}; // before the disk fills
        // After the save that failed: leaves the window (a window that saves
        // on leaving is left twice, staying the first time).
        std::string quitte = "answer ESC\n";
    };
    // The windows that save a card.
    std::vector<Cas> fiches()
    {
        // The order of the cases counts, as they share one database. Two cases that write the same
        // field must type different values, or the second would find its value already stored and
        // stop at the ASSERT that precedes the save: the two staff list cases type 7,5 and 8,25
        // into the same rate, checked as 0.075 and 0.0825.
        return {
            {"medal parameters",
             "expect window PARAMMEDAILLE_IFC\nset MONTANTARGENT=777\nanswer TF0\n"
             "expect window PARAMMEDAILLE_IFC\nexpect field MONTANTARGENT=777\nanswer TF0\n",
             [] {
                 std::string reponse;
                 ParametresMedailles(reponse);
             },
             [] {
                 litSociete();
                 // Index 1 is the place where the amount typed in MONTANTARGENT is kept.
                 return SOCIETE.real(societe::MONTANTMEDAILLE, 1) == 777;
             }},
            {"age pyramid",
             "expect window PYRAMIDE_IFC\nset NBAUT,1=7\nset NBAUT,2=7\nanswer TF0\n"
             "expect window PYRAMIDE_IFC\nexpect field NBAUT,2=7\nanswer TF0\n",
             [] { OuvrePyramide(); },
             [] {
                 litSociete();
                 return SOCIETE.integer(societe::NBAUT, 2) == 7;
             }},
            {"DADS staff list",
             "expect window DADS2_IFC\nset TABLE2,1,COL9=7,5\nanswer TF0\n"
             "expect window DADS2_IFC\nexpect line TABLE2,1=~\t7,5\t\nanswer TF0\n",
             [] { GereListeSalaries("DADS2"); },
             [] { return relitPersonne("C") && std::abs(CLISOC.real(clisoc::TauxProgression) - 0.075) < 1e-6; },
             {},
             // The cell typed back as shown: left without a save.
             "set TABLE2,1,COL9=0.00\nanswer ESC\n"},
            {"DADS staff list left",
             "expect window DADS2_IFC\nset TABLE2,1,COL9=8,25\nanswer ESC\nno\n"
             "expect window DADS2_IFC\nexpect line TABLE2,1=~\t8,25\t\nanswer ESC\n",
             [] { GereListeSalaries("DADS2"); },
             [] { return relitPersonne("C") && std::abs(CLISOC.real(clisoc::TauxProgression) - 0.0825) < 1e-6; },
             {},
             // Saved on leaving: asked whether to leave without saving, the
             // user stays, then leaves.
             "expect window DADS2_IFC\nexpect line TABLE2,1=~\t8,25\t\nanswer ESC\nyes\n"},
            {"IFC person detail",
             "expect window IFC3_IFC\nset NBANNEE=23\nanswer TF0\n"
             "expect window IFC3_IFC\nexpect field NBANNEE=23\nanswer TF0\n",
             [] {
                 // The detail window takes no argument: the person is passed through this global.
                 CodePersonneCourante = "C";
                 EcranDetailIFC();
             },
             [] { return relitPersonne("C") && CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee) == 23; },
             // The person prepared (and written so) before: the window then
             // writes nothing until saved.
             [] {
                 // Done while there is still room. Without it the window would have results of its
                 // own to write when it opens, and a failed write would add a box to the one
                 // expected from the save.
                 CodePersonneCourante = "C";
                 ChargeSalarieIFC();
             }},
            {"IFC options",
             "expect window IFC_OPT_IFC\nset ACTU=4,25\nanswer TF0\n"
             "expect window IFC_OPT_IFC\nexpect field ACTU=4,25\nanswer TF0\n",
             [] {
                 std::string reponse;
                 Options_generales(reponse);
             },
             [] {
                 litSociete();
                 // The screen takes a percentage and the row keeps a fraction: 4,25 is stored as
                 // 0.0425. The tolerance absorbs the rounding of the stored real.
                 return std::abs(SOCIETE.real(societe::ACTU) - 0.0425) < 1e-6;
             }},
            {"IFC turnover rates",
             "expect window IFC_TURN_IFC\nset TXCAD,1=9\nanswer TF0\n"
             "expect window IFC_TURN_IFC\nexpect field TXCAD,1=9\nanswer TF0\n",
             [] {
                 litSociete();
                 Turn_Over();
             },
             [] {
                 litSociete();
                 // The first line of the TXCAD column is kept at index 2 of the repeated field,
                 // again as a fraction: 9 becomes 0.09.
                 return std::abs(SOCIETE.real(societe::TauxTurnover, 2) - 0.09) < 1e-6;
             }},
            {"spouse",
             "expect window CONJSAL\nset PreNom=Marie\nanswer TF0\n"
             "expect window CONJSAL\nexpect field PreNom=Marie\nanswer TF0\n",
             [] { SaisieConjoint("C        " + std::string(kSociete)); },
             [] { return relitPersonne("C") && CLISOC.text(clisoc::ConjointPrenom) == "Marie"; }},
            {"company card",
             "expect window IFC_SAIENTR\nset VILLE=Lille\nanswer TF0\n"
             "expect window IFC_SAIENTR\nexpect field VILLE=Lille\nanswer TF0\n",
             [] {
                 std::string mode = "UPD";
                 SaisieSociete(mode);
             },
             [] {
                 litSociete();
                 return SOCIETE.text(societe::VILLE) == "Lille";
             }},
            {"adviser",
             "expect window PE_SAICOMME_IFC\nset PRENOM=Anne\nanswer TF0\n"
             "expect window PE_SAICOMME_IFC\nexpect field PRENOM=Anne\nanswer TF0\n",
             [] { OuvreFicheConseiller("OU"); },
             [] {
                 // Goes through the whole file because the number of the adviser saved by the
                 // window is not known here; the first name typed is what identifies the row.
                 for (HLitPremier("UTILISAT", "NUMCOMMER"); !HEnDehors(); HLitSuivant("UTILISAT", "NUMCOMMER"))
                     if (UTILISAT.text(utilisat::PRENOM) == "Anne")
                         return true;
                 return false;
             }},
            {"user's agreement",
             "set LIBLONG=RENOMMEE\nanswer TF0\nexpect field LIBLONG=RENOMMEE\nanswer TF0\n",
             [] {
                 // The agreement is loaded before its window is opened, in the same order for each
                 // run of the case.
                 ChargeConventionIFC("10000");
                 SaisieConventionIFC("UPD", "10000");
             },
             [] { return libelleConvention("CCN_U", "10000") == "RENOMMEE"; },
             [] {
                 // The code is put in both files under the same label. The check reads only
                 // "CCN_U", so it becomes true when the user's copy is renamed, whatever the other
                 // file holds.
                 convention("CCN", "10000", "MA CONVENTION");
                 convention("CCN_U", "10000", "MA CONVENTION");
             }},
            {"IFC financing",
             "expect window IFC_SOL_IFC\nset PP_FRAIS=3\nanswer TF0\nanswer ESC\nno\n"
             "expect window IFC_SOL_IFC\nexpect field PP_FRAIS= 3.00\nanswer ESC\n",
             [] { SolutionIFC(100000); },
             [] {
                 // Reloads the stored product into ParametresContratIFC first; otherwise the check
                 // would see what the window left in memory. The 3 typed is kept as 0.03.
                 LitProduitIFC();
                 return std::abs(ParametresContratIFC.PP_FRAIS.valeur() - 0.03) < 1e-6;
             },
             {},
             // Saved on leaving: asked whether to leave without saving, the
             // user stays, then leaves.
             "expect window IFC_SOL_IFC\nexpect field PP_FRAIS= 3.00\nanswer ESC\nyes\n"},
            {"comment",
             "expect window SAICOMMENT_IFC\nset COMMENTE=Taux revus\nanswer TF0\n"
             "expect window SAICOMMENT_IFC\nexpect field COMMENTE=Taux revus\nanswer TF0\n",
             [] {
                 std::string cle = "CHARSOC0" + std::string(kSociete) + "000001000";
                 OuvreCommentaire(cle, "ENTREPRISE");
             },
             [] {
                 // Only the first row by key is looked at, which is enough while no other comment
                 // of the test database sorts before this one.
                 HLitPremier("COMMENTE", "CODCOM");
                 return !HEnDehors() && NettoieChaine(COMMENTE.text(commente::TEXTE), 2) == "Taux revus";
             }},
            {"person card",
             "select LSTSAL=~CARON\nanswer UPD\nexpect window IFC_SALARIE_IFC\nset Nom=CARRON\nanswer TF0\n"
             "expect window IFC_SALARIE_IFC\nexpect field Nom=CARRON\nanswer TF0\nexpect window LSTSAL_IFC\nanswer ESC\n",
             [] { ListeSalaries("HNC", "3"); },
             [] { return relitPersonne("C") && NettoieChaine(CLISOC.text(clisoc::NOM), 2) == "CARRON"; }},
            {"general rates",
             "expect window CHARSOCA_IFC\nset ACT_ST1=2,5\nset CHAMPMODIF=O\nanswer TF0\n"
             "expect window CHARSOCA_IFC\nexpect field ACT_ST1=2,5\nanswer TF0\n",
             [] {
                 litSociete();
                 Charges_communes();
             },
             [] { return std::abs(taux("1", charsoc::ACT_ST, 1) - 0.025) < 1e-6; },
             [] { ligneTaux("1"); }},
            {"category rates",
             "expect window CHARSOC2_IFC\nset ARR_TA4=5\nanswer TF0\n"
             "expect window CHARSOC2_IFC\nexpect field ARR_TA4=5\nanswer TF0\n",
             [] {
                 litSociete();
                 Charges_NonCadres();
             },
             [] { return std::abs(taux("3", charsoc::ARR_TA, charsoc::TauxSalarie) - 0.05) < 1e-6; },
             [] { ligneTaux("3"); }},
            {"managers' welfare",
             "expect window PREVSOC0\nset FRAMALH1=15\nanswer VAL\n"
             "expect window PREVSOC0\nexpect field FRAMALH1=15.00\nanswer VAL\n",
             [] {
                 EtatPrevoyanceGerants etat;
                 etat.societeGerants = kSociete;
                 // Brings the person into the CLISOC buffer, from which the next line takes the
                 // state handed to the window.
                 relitPersonne("C");
                 SaisiePrevoyanceGerants(etat, CLISOC.save());
             },
             [] { return lue("PREVSOC", "CODPREV", kSociete + std::string("E0")) && PREVSOC.real(prevsoc::FRAMALH1) == 15; }},
            {"planned retirement age",
             "expect window RETSAL0\nset AGERET=63\nanswer TF0\n"
             "expect window RETSAL0\nexpect field AGERET=63\nanswer TF0\n",
             [] {
                 std::string reponse, suivante;
                 SaisiePeriodesRetraite(reponse, true, suivante);
             },
             [] { return relitPersonne("C") && CLISOC.integer(clisoc::AgeRetraitePrevu) == 63; },
             [] { carriere("03000"); }},
            {"career period",
             "expect window SAIPER1\nset DATEFIN=20201231\nanswer OK*\n"
             "expect window SAIPER1\nexpect field DATEFIN=20201231\nanswer OK*\n",
             [] {
                 // The window is told which period to open by its full key, so the row made by
                 // carriere must begin on the same date as the one periode writes.
                 std::string suivante = periode("03000"), reponse;
                 SaisiePeriode(suivante, "UPD", reponse, true);
             },
             [] { return lue("PERIOCLI", "CODCLISOCPER", periode("03000")) && PERIOCLI.text(periocli::FIN) == "20201231"; },
             [] { carriere("03000"); }},
            {"career salaries",
             "expect window RETSAL10\nset RETSAL1,1,SUP=N\nset RETSAL1,1,SAL=19500\nanswer OK*\n"
             "expect window RETSAL10\nexpect line RETSAL1,1=~\tN\t19500\t\nanswer OK*\n",
             [] {
                 std::string reponse;
                 SaisieSalairesPeriode("03000", true, reponse);
             },
             [] {
                 // The key ends with the profession "03000" and the year 2010, the first year of
                 // the period, because the script types into the first line of the table.
                 return lue("SALCLI", "CODCLISOCSAL", personneC() + "030002010") && SALCLI.real(salcli::SALAIRE) == 19500;
             },
             [] { carriere("03000"); }},
            {"complementary points",
             "expect window RETSAL20\nset NBPNTARC=1200\nanswer OK*\n"
             "expect window RETSAL20\nexpect field NBPNTARC=1200\nanswer OK*\n",
             [] {
                 std::string reponse;
                 SaisiePointsArrcoAgirc(true, reponse);
             },
             [] {
                 return lue("RETCOSAL", "CODCLISOCRET", personneC() + "00099") && RETCOSAL.real(retcosal::NBPOINTS) == 1200;
             },
             [] { carriere("03000"); }},
            {"liberal fund",
             "expect window RETCIPAV\nset COL2_1=150\nanswer CTL\nanswer OK*\n"
             "expect window RETCIPAV\nexpect field COL2_1=    150\nanswer OK*\n",
             [] { SaisieCaisseLiberale(periode("09006"), "09006", true); },
             [] { return pointsCaisse("ARCHITEC01") == 150; },
             [] {
                 // The running period is asked for here, unlike the "03000" cases. Its profession
                 // code "09006" is the "09" and "006" of the PROFES row added next.
                 carriere("09006", true);
                 // Architects: the complementary scheme of the CIPAV.
                 ligne("PROFES", {{profes::CODPROF1, "09"}, {profes::CODPROF2, "006"}});
                 // The scheme is one element of a repeated field, which the number and text pairs
                 // of ligne cannot name. It is therefore set in the buffer after the row is added,
                 // and stored by a second write.
                 PROFES.setText(profes::REGIMES, "00014", profes::REGCOMPL);
                 HModifie("PROFES");
             }},
            {"craftsmen's points",
             "expect window PE_SAIARTISAN0\nset PTACQUIS=300\nanswer OK*\n"
             "expect window PE_SAIARTISAN0\nexpect field PTACQUIS=300\nanswer OK*\n",
             [] {
                 std::string reponse;
                 SaisiePointsArtisan(periode("07000"), true, reponse);
             },
             [] { return pointsCaisse("ARTISANS02") == 300; },
             [] { carriere("07000", true); }},
            {"optimisation company",
             "expect window pe_saientr0\nset NOMSOCIETE=ATELIERS\nanswer VAL\nyes\n"
             "expect window pe_saientr0\nexpect field NOMSOCIETE=ATELIERS\nanswer VAL\nyes\n",
             [] {
                 // SaisieSociete opens a different window for each edition: IFC_SAIENTR under
                 // "IFC", pe_saientr0 under this code. The loops set "IFC" again before each case,
                 // so the change does not leak into the next one.
                 CodeLogiciel = "CALVENTO";
                 std::string mode = "UPD";
                 SaisieSociete(mode);
             },
             [] {
                 litSociete();
                 return NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2) == "ATELIERS";
             }},
            {"optimisation rates",
             "expect window pe_saientr0\nanswer CHA\nexpect window CHARSOC0\nset ARR_TA1=5\nanswer VAL\n"
             "expect window CHARSOC0\nexpect field ARR_TA1=5.00000\nanswer VAL\nexpect window pe_saientr0\nanswer ESC\n",
             [] {
                 // The rate is typed in a second window opened from the company window, which is
                 // why the script leaves the company window at the end. The row of category "0"
                 // keeps the 5 as typed, where the category rates window above keeps 5 as 0.05.
                 CodeLogiciel = "CALVENTO";
                 std::string mode = "UPD";
                 SaisieSociete(mode);
             },
             [] { return std::abs(taux("0", charsoc::ARR_TA, 1) - 5) < 1e-6; }},
            {"optimisation person",
             "select LSTSAL=~DURAND\nanswer SEL\nexpect window hommes\nset PRENOM=Pierre\nanswer VAL\n"
             "expect window hommes\nexpect field PRENOM=Pierre\nanswer VAL\nexpect window pe_saientr0\nanswer ESC\n",
             [] {
                 // The person is chosen from the list inside the company window, so the associate
                 // must be stored before it opens.
                 CodeLogiciel = "CALVENTO";
                 std::string mode = "UPD";
                 SaisieSociete(mode);
             },
             [] { return relitPersonne(kAssocie) && NettoieChaine(CLISOC.text(clisoc::PRENOM), 2) == "Pierre"; },
             [] { associe(); }},
            {"optimisation dossier",
             "expect window OR_DOSSIER\nset NOMSOCIETE=DOSSIER\nanswer VAL\n"
             "expect window OR_DOSSIER\nexpect field NOMSOCIETE=DOSSIER\nanswer VAL\n",
             [] {
                 CodeLogiciel = "MERIDOCASTEL";
                 std::string mode = "UPD";
                 SaisieDossierOptimisation(mode);
             },
             [] {
                 litSociete();
                 return NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2) == "DOSSIER";
             }},
            {"optimisation dossier rates",
             "expect window OR_DOSSIER\nanswer CHA\nexpect window OR_CHARSOC\nset ARR_TA1=6\nanswer VAL\n"
             "expect window OR_CHARSOC\nexpect field ARR_TA1=6.00000\nanswer VAL\nexpect window OR_DOSSIER\nanswer ESC\n",
             [] {
                 // Checks the same row and field as "optimisation rates", which has already stored
                 // 5 when saves succeed. Typing 6 keeps the check false until this case has saved.
                 CodeLogiciel = "MERIDOCASTEL";
                 std::string mode = "UPD";
                 SaisieDossierOptimisation(mode);
             },
             [] { return std::abs(taux("0", charsoc::ARR_TA, 1) - 6) < 1e-6; }},
        };
    }
    // The steps of `script` that type and save, before the window is found
    // as typed.
    static std::string saisie(const std::string& script)
    {
        // Looks for the first step that checks a typed value, be it a field or a line. A search
        // that finds nothing gives the largest size_t, so the smaller of the two is the one
        // present. The script must hold one of them: with neither, fin + 1 wraps to 0 and the
        // result is empty.
        size_t fin = script.find("\nexpect field ");
        fin = std::min(fin, script.find("\nexpect line "));
        // Goes back to the last window step before that check. If it is the line just above, it
        // belongs to the part that finds the window again and is cut too. The medal script thus
        // gives "expect window PARAMMEDAILLE_IFC", "set MONTANTARGENT=777", "answer TF0". The
        // agreement script names no window, so only its check and what follows are cut.
        const size_t fenetre = script.rfind("\nexpect window ", fin);
        if (fenetre != std::string::npos && script.find('\n', fenetre + 1) == fin)
            fin = fenetre;
        // The line break is kept, so the caller can append further steps directly.
        return script.substr(0, fin + 1);
    }

    std::string logiciel;
    // The text of each box shown since the case began, in order. The loops clear it for each case
    // so that the counts are per window.
    std::vector<std::string> boites;
    // Content of the data file just before the window opens. The responder compares against it, so
    // it must be taken after the last preparing write.
    std::string avant;
    // Set anew at each box, so it speaks of the latest one; true means the file had already
    // changed when the message appeared.
    bool ecritAvantPlace = false;
    bool restePlein = false; // the disk stays full after a box
    // The limit holds while this has a value. Being optional, it can be set after the preparation
    // and lifted in the middle of a script, from inside the box responder.
    std::optional<LimiteTailleFichiers> plein;
};

// Each window that saves a card, its save met by a full disk: the failure is
// said once, in a box (no second message), nothing reaches the file, and the
// window stays open with what was typed; OK again, once there is room, saves.
TEST_F(FichesDisquePleinTest, ASaveOnAFullDiskIsSaidOnceKeepsTheWindowAsTypedAndSavesOnRetry)
{
    const fs::path base = data.path() / HFFichierBase;
    for (const Cas& c : fiches()) {
        SCOPED_TRACE(c.nom);
        boites.clear();
        ecritAvantPlace = false;
        // Some windows change them: each card from the same start.
        CodeLogiciel = "IFC";
        DateTravail = "20250101";
        PileFenetres.clear();
        // Run before the limit is set and before the copy is taken: the rows it writes need room
        // and must count as the state before the save.
        if (c.avant)
            c.avant();
        ASSERT_TRUE(hfCheckpoint()); // the log empty: the save must grow it
        avant = contenuBase(base);
        // Without this the final check could pass on a value left by an earlier case, and the test
        // would prove nothing about the save.
        ASSERT_FALSE(c.enregistre());
        plein.emplace(1024);
        ScriptedRuntime& r = script(c.script);
        // Plays the whole script: the first save fails, the responder lifts the limit, the typed
        // value is found again and the second save goes through. The call comes back once the
        // window has closed.
        c.fenetre();
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish()) << ::testing::PrintToString(boites) << ::testing::PrintToString(r.log());
        // Normally already lifted by the responder. It still has to go if no box was shown, or the
        // checks and the next case would run on a full disk.
        plein.reset();

        // Stops the test when the count is wrong, since the next line reads the first box.
        ASSERT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
        EXPECT_NE(boites[0].find("Libérez de la place sur ce disque, puis recommencez."), std::string::npos) << boites[0];
        EXPECT_EQ(erreursDepuisSaisie(r.log()), std::vector<std::string>{});
        // The entries of the log begin with their kind, such as "INFO,", "OUINON," or "ERREUR,",
        // so looking at the start is enough to catch an error shown by any window.
        for (const std::string& l : r.log())
            EXPECT_NE(l.rfind("ERREUR,", 0), 0u) << l;
        EXPECT_FALSE(ecritAvantPlace);
        EXPECT_TRUE(c.enregistre());
    }
}

// The same windows, the disk full for good: after the save that failed the
// user can leave each, at the second try at the latest (a window that saves
// on leaving asks whether to leave without saving), and nothing is written.
TEST_F(FichesDisquePleinTest, AWindowIsLeftWhileTheDiskStaysFull)
{
    const fs::path base = data.path() / HFFichierBase;
    restePlein = true;
    for (const Cas& c : fiches()) {
        SCOPED_TRACE(c.nom);
        boites.clear();
        ecritAvantPlace = false;
        CodeLogiciel = "IFC";
        DateTravail = "20250101";
        PileFenetres.clear();
        if (c.avant)
            c.avant();
        ASSERT_TRUE(hfCheckpoint());
        avant = contenuBase(base);
        plein.emplace(1024);
        // Takes only the typing and the first save from the case, then its leaving steps. The part
        // that finds the value and saves again is dropped, as a second save could not succeed
        // here.
        ScriptedRuntime& r = script(saisie(c.script) + c.quitte);
        // The check that nothing is thrown wraps the window itself, because a step that does not
        // fit the window reached would otherwise end the loop without naming the boxes seen.
        EXPECT_NO_THROW(c.fenetre()) << ::testing::PrintToString(boites) << ::testing::PrintToString(r.log());
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish()) << ::testing::PrintToString(r.log());
        plein.reset();

        // One box a save tried: two when the window saves on leaving. (The
        // person detail, left, also says the ages it could not recompute.)
        const size_t essais = c.quitte.find("yes") == std::string::npos ? 1 : 2;
        // Counts only the boxes that ask the user to start again, which are the failed saves. A
        // case whose leaving steps hold "yes" saves on leaving and is left twice, so two are
        // expected; the others give one.
        const auto echecs = std::count_if(boites.begin(), boites.end(), [](const std::string& b) {
            return b.find("Libérez de la place sur ce disque, puis recommencez.") != std::string::npos;
        });
        EXPECT_EQ(static_cast<size_t>(echecs), essais) << ::testing::PrintToString(boites);
        // The shorter phrase also fits a box that is about the lack of room but does not ask for
        // the save to be repeated, so such a box is accepted here without being counted above.
        for (const std::string& b : boites)
            EXPECT_NE(b.find("Libérez de la place sur ce disque"), std::string::npos) << b;
        const auto questions = std::count_if(r.log().begin(), r.log().end(), [](const std::string& l) {
            return l.rfind("OUINON,", 0) == 0 && l.find("Quitter sans enregistrer ?") != std::string::npos;
        });
        // Asked after each failed save on leaving.
        EXPECT_EQ(static_cast<size_t>(questions), essais > 1 ? essais : 0);
        for (const std::string& l : r.log())
            EXPECT_NE(l.rfind("ERREUR,", 0), 0u) << l;
        EXPECT_FALSE(ecritAvantPlace);
        // Compared again after the window has closed, since a write made after the last box would
        // escape the comparison done in the responder.
        EXPECT_EQ(contenuBase(base), avant);
        EXPECT_FALSE(c.enregistre());
    }
}

// The same windows on a read-only company: each save says once, in the same
// words whatever the window, that nothing is stored, and keeps the window as
// typed; nothing reaches the file and no error is shown. (A window that saves
// on leaving says it in its question, asked each time it is left.)
TEST_F(FichesDisquePleinTest, AReadOnlyCompanySaysOnceAtEachSaveThatNothingIsStoredAndKeepsTheWindow)
{
    const fs::path base = data.path() / HFFichierBase;
    const std::string dit = MessageLectureSeule;
    for (const Cas& c : fiches()) {
        SCOPED_TRACE(c.nom);
        boites.clear();
        CodeLogiciel = "IFC";
        DateTravail = "20250101";
        PileFenetres.clear();
        // Comes before the mark is set, because it stores rows. The mark was put back to "N" at
        // the end of the previous case, so the company can be written again at this point.
        if (c.avant)
            c.avant();
        // Marked so: the company windows read the mark again.
        marqueLectureSeule("O");
        // The mark itself is a write, so the log is emptied and the copy taken after it; otherwise
        // the file would differ from the copy whatever the window did.
        ASSERT_TRUE(hfCheckpoint());
        avant = contenuBase(base);
        // The steps that type and save, then those that find the window as
        // typed, then those that leave it.
        const std::string tape = saisie(c.script);
        // What follows the typing steps, cut before its next answer: for the medal window that
        // leaves "expect window PARAMMEDAILLE_IFC" and "expect field MONTANTARGENT=777". The value
        // is thus checked on screen without trying a second save, and the leaving steps come next.
        std::string garde = c.script.substr(tape.size());
        garde = garde.substr(0, garde.find("answer "));
        LectureSeule = true;
        ScriptedRuntime& r = script(tape + garde + c.quitte);
        EXPECT_NO_THROW(c.fenetre()) << ::testing::PrintToString(r.log());
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish()) << ::testing::PrintToString(r.log());
        // Read before the mark goes back to "N", as that call writes to the file.
        const std::string apres = contenuBase(base);
        marqueLectureSeule("N");

        const size_t essais = c.quitte.find("yes") == std::string::npos ? 1 : 2;
        // The message comes in one of two forms: alone as information, or at the head of the
        // question asked on leaving. Each form counts as one, so a case left twice gives two and
        // the others one.
        const auto dits = std::count_if(r.log().begin(), r.log().end(), [&](const std::string& l) {
            return l == "INFO," + dit || (l.rfind("OUINON," + dit, 0) == 0 && l.find("Quitter sans enregistrer ?") != std::string::npos);
        });
        EXPECT_EQ(static_cast<size_t>(dits), essais) << ::testing::PrintToString(r.log());
        // The responder must not have been called at all: on a read-only company the message goes
        // through the window runtime, where the log has it, and no box about the disk appears.
        EXPECT_EQ(boites, std::vector<std::string>{});
        for (const std::string& l : r.log())
            EXPECT_NE(l.rfind("ERREUR,", 0), 0u) << l;
        EXPECT_EQ(apres, avant);
        EXPECT_FALSE(c.enregistre());
    }
}

// Windows only looked at on a full disk: no box for what nobody typed, no
// question on leaving; a calculation whose results cannot be stored says so
// once, about them (shown, not kept).
TEST_F(FichesDisquePleinTest, WindowsOnlyLookedAtOnAFullDiskSayNothingOfChanges)
{
    struct Vue {
        const char* nom;
        std::string script;
        std::function<void()> fenetre;
        // True for the windows that have results to store when they open, even though nothing was
        // typed. The box about them must then be the only one.
        bool calcul; // says once that its results are not kept
    };
    const std::vector<Vue> vues = {
        {"IFC calculation", "expect window IFC_SOL_IFC\nanswer ESC\n",
         [] {
             std::string code;
             EcranCalculIFC(code);
         },
         true},
        {"liability assistant", "expect window IFC2_IFC\nanswer ESC\n", [] { AssistantPassifSocial(); }, true},
        {"IFC person detail", "expect window IFC3_IFC\nanswer ESC\n",
         [] {
             // The person is not prepared here with ChargeSalarieIFC, unlike in the case that
             // saves. The window therefore has results to write on opening, and it is one of those
             // that must say they are not kept.
             CodePersonneCourante = "C";
             EcranDetailIFC();
         },
         true},
        {"IFC financing", "expect window IFC_SOL_IFC\nanswer ESC\n", [] { SolutionIFC(100000); }, false},
        {"general rates", "expect window CHARSOCA_IFC\nanswer ESC\n",
         [] {
             litSociete();
             Charges_communes();
         },
         false},
        {"category rates", "expect window CHARSOC2_IFC\nanswer ESC\n",
         [] {
             litSociete();
             Charges_NonCadres();
         },
         false},
    };
    // Keeps the limit after a box, so a second write tried on leaving would fail as well and show
    // up in the count.
    restePlein = true;
    for (const Vue& v : vues) {
        SCOPED_TRACE(v.nom);
        boites.clear();
        CodeLogiciel = "IFC";
        DateTravail = "20250101";
        PileFenetres.clear();
        ASSERT_TRUE(hfCheckpoint());
        avant = contenuBase(data.path() / HFFichierBase);
        plein.emplace(1024);
        ScriptedRuntime& r = script(v.script);
        EXPECT_NO_THROW(v.fenetre()) << ::testing::PrintToString(r.log());
        EXPECT_NO_THROW(r.finish()) << ::testing::PrintToString(r.log());
        plein.reset();
        // "annulées" belongs to a message about changes being undone. It would be wrong here, as
        // the user has changed nothing.
        for (const std::string& b : boites)
            EXPECT_EQ(b.find("annulées"), std::string::npos) << b;
        if (v.calcul) {
            EXPECT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
            // Tested from its first character, so the box must open with the results of the
            // calculation.
            for (const std::string& b : boites)
                EXPECT_EQ(b.rfind("Les résultats du calcul n'ont pas pu être enregistrés", 0), 0u) << b;
        } else {
            EXPECT_EQ(boites, std::vector<std::string>{});
        }
        // Neither a question nor an error may appear: the single ESC of each script has to be
        // enough to leave.
        for (const std::string& l : r.log()) {
            EXPECT_NE(l.rfind("OUINON,", 0), 0u) << l;
            EXPECT_NE(l.rfind("ERREUR,", 0), 0u) << l;
        }
    }
}

// The financing window left without a change writes nothing: no row is
// rewritten, so a full disk says nothing and asks nothing.
TEST_F(FichesDisquePleinTest, TheFinancingWindowLeftUnchangedWritesNothing)
{
    const fs::path base = data.path() / HFFichierBase;
    // First run, with room on the disk: a changed rate is stored on leaving and one ESC closes the
    // window. It sets up a saved state, so that the second run has nothing left to change.
    ScriptedRuntime& premier = script("expect window IFC_SOL_IFC\nset PP_FRAIS=3\nanswer TF0\nanswer ESC\n");
    SolutionIFC(100000);
    EXPECT_NO_THROW(premier.finish());
    // Removes the first runtime before the second script is installed; premier is not used after
    // this.
    installWindowRuntime(nullptr);
    ASSERT_TRUE(hfCheckpoint());
    // Taken after the first run and after the log is emptied, so the comparison at the end covers
    // the second run alone.
    avant = contenuBase(base);
    restePlein = true;
    plein.emplace(1024);
    // Seeing 3.00 proves that the second run opened on the rate stored by the first. The single
    // ESC then leaves without an answer ready for any question.
    ScriptedRuntime& r = script("expect window IFC_SOL_IFC\nexpect field PP_FRAIS= 3.00\nanswer ESC\n");
    SolutionIFC(100000);
    EXPECT_NO_THROW(r.finish());
    plein.reset();
    EXPECT_EQ(boites, std::vector<std::string>{});
    for (const std::string& l : r.log())
        EXPECT_NE(l.rfind("OUINON,", 0), 0u) << l;
    EXPECT_EQ(contenuBase(base), avant);
}

// Options saved, then the persons' ages cannot be written: the box says the
// options are saved and the ages are not, never that the changes are undone.
TEST_F(FichesDisquePleinTest, OptionsSavedWhoseAgesFailSayWhatWasSaved)
{
    HFerme("");
    // A connection of the test's own, used only to add the trigger and remove it again. The
    // windows go on using theirs.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
    // Makes each UPDATE of CLISOC fail while the other tables can still be written. The options,
    // kept in SOCIETE, are stored, and the ages, kept in CLISOC, are refused. A full disk could
    // not separate the two in this way.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refus BEFORE UPDATE ON CLISOC BEGIN SELECT RAISE(ABORT, 'refus'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ScriptedRuntime& r = script("expect window IFC_OPT_IFC\nset SELECT1=2\nset AGEIFC2=66\nanswer TF0\n");
    std::string reponse;
    Options_generales(reponse);
    EXPECT_NO_THROW(r.finish());
    // The trigger is dropped before the checks, because the computation at the end has to be able
    // to write the persons.
    sqlite3_exec(db, "DROP TRIGGER refus", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    litSociete();
    // Read from the stored row: the choice typed as SELECT1 and the age typed as AGEIFC2 were both
    // kept in spite of the failure that followed.
    EXPECT_EQ(SOCIETE.text(societe::ChoixDepartIFC), "2");
    EXPECT_EQ(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2), 66);
    ASSERT_TRUE(relitPersonne("C"));
    // The person must not have the new age of 66, which confirms that the trigger did stop the
    // second write and that the box below tells the truth.
    EXPECT_NE(CLISOC.integer(clisoc::AgeMiseRetraite), 66);
    ASSERT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
    EXPECT_EQ(boites[0].rfind("Les options sont enregistrées, mais les âges de départ des salariés n'ont pas pu être "
                              "recalculés dans le dossier de données « ",
                              0),
              0u)
        << boites[0];
    EXPECT_EQ(boites[0].find("annulées"), std::string::npos) << boites[0];
    EXPECT_EQ(erreursDepuisSaisie(r.log()), std::vector<std::string>{});

    // The next computation sets them.
    EXPECT_TRUE(Recalcule_Options_generales());
    // Reread from the file after the new computation. The age is now 66, so the options stored
    // earlier are enough to catch up without typing them again.
    ASSERT_TRUE(relitPersonne("C"));
    EXPECT_EQ(CLISOC.integer(clisoc::AgeMiseRetraite), 66);
}

} // namespace

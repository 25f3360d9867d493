/*
 * Plays the company card from its opening to its save, refusal or deletion, and checks what is
 * left in the SOCIETE and CLISOC tables. A test writes its rows, names the company in
 * CodeSocieteCourante, queues the window answers, then enters through NouvelleSociete or
 * SaisieSociete; some tests record the window commands with a GatewayRecorder instead of a script.
 * The answers must be in place before the entry is called, since the call itself plays them. The
 * table buffers, the current code, the edition and the read-only flag are shared by the whole
 * program, so a row is sought again before its fields are read.
 */
#include "shell/FicheSociete.h"

#include "platform/windows/MessageBox.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/SocietesTestSupport.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Reads one field from the file, whatever the buffer held before. The key is compared as well as
// HEnDehors, so a seek that stops on another company's row does not count as a hit. "(absente)"
// stays distinct from a field that is merely empty. The seek moves SOCIETE's current row, so a
// caller that goes on using the buffer must seek again.
std::string champSociete(const std::string& code, int champ)
{
    HLitRecherche("SOCIETE", "CODSOC", code);
    return !HEnDehors() && SOCIETE.keyText(1) == code ? SOCIETE.text(champ) : "(absente)";
}

} // namespace

TEST_F(Societes, CreatesChangesAndDeletesACompany)
{
    // The tax rate is typed as a percentage with a decimal comma and stored as a fraction: 25,5
    // becomes 0.255 in the row, and the next opening shows it again as "   25.500".
    ScriptedRuntime& creation = script("expect window IFC_SAIENTR\n"
                                       "set NOMSOCIETE=DUPONT SA   \n"
                                       "set VILLE=Lyon  \n"
                                       "set TAUXIS=25,5\n"
                                       "set SIRET=44306184100047\n"
                                       "answer TF0\n");
    NouvelleSociete();
    creation.finish();
    // The save makes the new company the current one: the later steps change and delete it through
    // this code.
    const std::string code = CodeSocieteCourante;
    EXPECT_EQ(code, codeDe("DUPONT SA"));
    EXPECT_EQ(code.substr(0, 2), "01");
    HLitRecherche("SOCIETE", "CODSOC", code);
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "DUPONT SA");
    EXPECT_EQ(SOCIETE.text(societe::VILLE), "Lyon  "); // only the name loses its trailing blanks
    // 0.255 has no exact binary form, so the comparison is made as float, with the few units of
    // rounding EXPECT_FLOAT_EQ allows.
    EXPECT_FLOAT_EQ(static_cast<float>(SOCIETE.real(societe::TAUXIS)), 0.255f);
    EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "E");
    EXPECT_EQ(SOCIETE.text(societe::HORODATE).size(), 17u);
    EXPECT_EQ(SOCIETE.text(societe::CLESIMUL).size(), 14u);
    // Copied now, because the next entry works on the same SOCIETE buffer; the copy is what the
    // value after the change is held against.
    const std::string cle = SOCIETE.text(societe::CLESIMUL);
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 1, "01"), 1);

    ScriptedRuntime& changement = script("expect field NOMSOCIETE=DUPONT SA\n"
                                         "expect field TAUXIS=   25.500\n"
                                         "set ADR1=1 rue de la Paix\n"
                                         "answer TF0\n");
    // The mode goes in by reference and comes back as the outcome: still "UPD" after a save, empty
    // after Escape. It therefore has to be set again before the deletion further down.
    std::string mode = "UPD";
    SaisieSociete(mode);
    changement.finish();
    EXPECT_EQ(mode, "UPD");
    EXPECT_EQ(champSociete(code, 5), "1 rue de la Paix");
    EXPECT_EQ(champSociete(code, 85), cle); // the simulation key stays

    script("set ADR1=oublié\nanswer ESC\n");
    SaisieSociete(mode);
    EXPECT_EQ(mode, "");
    EXPECT_EQ(champSociete(code, 5), "1 rue de la Paix");

    // A deletion waits for a yes or no; after "no" the row must still be there under its name.
    ScriptedRuntime& refus = script("no\n");
    mode = "DLT";
    SaisieSociete(mode);
    refus.finish();
    EXPECT_EQ(champSociete(code, 3), "DUPONT SA");

    // The mode is not set again after the refusal: this second call relies on it still asking for
    // the deletion.
    ScriptedRuntime& suppression = script("expect window IFC_SAIENTR\nyes\n");
    SaisieSociete(mode);
    suppression.finish();
    EXPECT_EQ(champSociete(code, 3), "(absente)");
    // The deletion leaves the current code as it was, so it now names a company that has no row.
    EXPECT_EQ(CodeSocieteCourante, code);
}

// « Enregistrer » on a new company opens its age pyramid, in every edition
// whose card saves it: there the headcounts of a staff not entered person by
// person are typed, and they are the new company's.
TEST_F(Societes, ANewCompanyOpensItsAgePyramid)
{
    // One case for each edition: `fiche` answers the card's windows up to the save, `pyramide` is
    // the window that must come straight after.
    struct Cas {
        const char* edition;
        std::string fiche;
        const char* pyramide;
    };
    // The PE card has two pages, each closed by its own TF0, so its pyramid is expected after the
    // second page and not after the first.
    const Cas cas[] = {
        {"IFC", "expect window IFC_SAIENTR\nset NOMSOCIETE=DUPONT SA\nanswer TF0\n", "PYRAMIDE_IFC"},
        {"PE", "expect window PE_SAIENTR1\nset NOMSOCIETE=MARTIN SA\nset NUMFORME=01002\nanswer TF0\n"
               "expect window PE_SAIENTR2\nanswer TF0\n",
         "PYRAMIDE"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.edition);
        CodeLogiciel = c.edition;
        // The indexes address elements of one repeated field. A new company's pyramid opens at 0;
        // the 2 typed in elements 1 and 4 must come back from the same elements of the SOCIETE
        // row.
        ScriptedRuntime& r = script(c.fiche + "expect window " + c.pyramide
                                    + "\nexpect field NBNCAD,1=   0\nset NBNCAD,1=2\nset NBNCAD,4=2\nanswer TF0\n");
        NouvelleSociete();
        EXPECT_NO_THROW(r.finish());
        const std::string code = CodeSocieteCourante;
        HLitRecherche("SOCIETE", "CODSOC", code);
        ASSERT_FALSE(HEnDehors());
        // The headcounts below are read from the buffer, so they prove something only if the
        // buffer holds the new company's row.
        ASSERT_EQ(SOCIETE.keyText(1), code);
        EXPECT_EQ(SOCIETE.integer(societe::NBNCAD, 1), 2);
        EXPECT_EQ(SOCIETE.integer(societe::NBNCAD, 4), 2);
    }
}

// The card shows the study date the main window shows (it showed an empty
// date there while the main window said 31/12/2025), and saves it; a company's
// own date is its own.
TEST_F(Societes, TheCardShowsTheStudyDateOfTheMainWindow)
{
    // Set before the card opens: a new company has no date of its own, and the card must take this
    // one.
    DateTravail = "20251231";
    ScriptedRuntime& nouvelle = script("expect window IFC_SAIENTR\nexpect field DATESIT=20251231\n"
                                       "set NOMSOCIETE=DUPONT SA\nanswer TF0\n");
    NouvelleSociete();
    EXPECT_NO_THROW(nouvelle.finish());
    const std::string code = CodeSocieteCourante;
    EXPECT_EQ(champSociete(code, societe::DATESIT), "20251231");

    // The row gets a date that differs from DateTravail, which still says 20251231. Showing
    // 20240630 then proves that the stored date wins for an existing company.
    HLitRecherche("SOCIETE", "CODSOC", code);
    SOCIETE.setText(societe::DATESIT, "20240630");
    HModifie("SOCIETE");
    ScriptedRuntime& sienne = script("expect field DATESIT=20240630\nanswer ESC\n");
    std::string mode = "UPD";
    SaisieSociete(mode);
    EXPECT_NO_THROW(sienne.finish());
    DateTravail.clear();
}

// Escape on a new entry must leave no row. The search goes by the typed name, which a stray row
// would carry whatever code it had been given.
TEST_F(Societes, LeavingANewEntryWritesNothing)
{
    script("set NOMSOCIETE=Brouillon\nanswer ESC\n");
    NouvelleSociete();
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "Brouillon"), 0);
}

// The code names no row, and both modes must stop at once: the log holds the error message and
// nothing else, so no window command was sent, and the mode comes back empty. The final count
// makes sure a change did not create the row it failed to find. The recorder is built inside the
// loop, so each mode starts with an empty log.
TEST_F(Societes, AMissingCompanyIsNeitherChangedNorDeletedNorCreated)
{
    for (const char* demande : {"UPD", "DLT"}) {
        SCOPED_TRACE(demande);
        GatewayRecorder gateway;
        CodeSocieteCourante = "01000042";
        std::string mode = demande;
        SaisieSociete(mode);
        EXPECT_EQ(mode, "");
        ASSERT_EQ(gateway.log().size(), 1u);
        EXPECT_EQ(gateway.log()[0],
                  "ERREUR,L'entreprise 01000042 n'existe pas : elle ne peut être ni modifiée ni supprimée.");
        EXPECT_EQ(lignes("SOCIETE", "CODSOC", 1, "01"), 0);
    }
}

// A change of agreement on the card follows through to the company's persons, but just to those
// who had the former one. In the first case the company goes from 00016 to 00044: persons on
// 00016, 01486 and 00016 end on 00044, 01486 and 00044, and the mark turns from X to E on the two
// rows that moved.
TEST_F(Societes, TheAgreementMovesToThePersonsOfTheFormerAgreement)
{
    ligne("CCN", {{1, "00016"}, {2, "CONVENTION A"}});
    ligne("CCN", {{1, "00044"}, {2, "CONVENTION B"}});
    ligne("CCN", {{1, "01486"}, {2, "CONVENTION C"}});
    // `avant` and `apres` are the company's stored codes, while `choix` is the label picked in the
    // list, empty when nothing is picked. The three vectors run in parallel, one entry for each
    // person.
    struct Cas {
        const char* nom;
        std::string avant, choix, apres;
        std::vector<std::string> personnes; // agreement of P1..P3 of the company
        std::vector<std::string> attendues;
        std::vector<std::string> etats;
    };
    const Cas cas[] = {
        {"A to B", "00016", "CONVENTION B", "00044", {"00016", "01486", "00016"}, {"00044", "01486", "00044"}, {"E", "X", "E"}},
        {"unchanged", "00016", "", "00016", {"00016", "01486"}, {"00016", "01486"}, {"X", "X"}},
        {"none to B", "", "CONVENTION B", "00044", {"", "01486"}, {"00044", "01486"}, {"E", "X"}},
        // An agreement no longer listed: nothing chosen, the company keeps it.
        {"unlisted kept", "09999", "", "09999", {"09999"}, {"09999"}, {"X"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The tables are created afresh for each case, since the cases reuse the same company and
        // person codes.
        HCreation("SOCIETE");
        HCreation("CLISOC");
        // societe() leaves its row in the SOCIETE buffer, which is why the agreement can be set
        // and written straight away. The second company has to come after HModifie, because it
        // takes the buffer over.
        const std::string code = societe("01", "000007", "AGRI SA");
        SOCIETE.setText(societe::CODCCN, c.avant);
        HModifie("SOCIETE");
        const std::string autre = societe("01", "000008", "AUTRE");
        for (size_t i = 0; i < c.personnes.size(); ++i)
            ligne("CLISOC", {{1, "01" + std::to_string(100001 + i) + "1"}, {2, code}, {20, c.personnes[i]}, {27, "X"}});
        // A person of another company on the same former agreement: a move that looked at the
        // agreement alone, and not at the company, would change this row too.
        ligne("CLISOC", {{1, "011000011"}, {2, autre}, {20, c.avant}, {27, "X"}});

        CodeSocieteCourante = code;
        // With no choice the script has no select line, so the card is saved with the list as it
        // opened.
        ScriptedRuntime& r = script((c.choix.empty() ? std::string() : "select CCN=~" + c.choix + "\n") + "answer TF0\n");
        std::string mode = "UPD";
        SaisieSociete(mode);
        r.finish();

        std::vector<std::string> vues, etats;
        // Several persons share one CODSOC, so the walk goes on until the key changes or the table
        // ends. The comparison below also depends on the rows coming back in the order they were
        // written.
        for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == code;
             HLitSuivant("CLISOC", "CODSOC")) {
            vues.push_back(CLISOC.text(clisoc::CodeConvention));
            etats.push_back(CLISOC.text(clisoc::MARQUE));
        }
        EXPECT_EQ(vues, c.attendues);
        EXPECT_EQ(etats, c.etats);
        EXPECT_EQ(champSociete(code, 36), c.apres);
        HLitRecherche("CLISOC", "CODSOC", autre);
        EXPECT_EQ(CLISOC.text(clisoc::CodeConvention), c.avant); // another company's persons keep theirs
    }
}

// Either mark is enough to make a company read-only: LECTSEULE at "O" or ARCHIVE at 1. The flag is
// first given the opposite of the expected value, so the check passes only if opening the card
// works it out again. In the read-only cases the city stays empty in the file although Nantes was
// typed.
TEST_F(Societes, AReadOnlyCompanySaysItsChangesAreNotSaved)
{
    struct Cas {
        const char* lectSeule;
        int16_t archive;
        bool lectureSeule;
    };
    for (const Cas& c : {Cas{"O", 0, true}, Cas{"N", 1, true}, Cas{"N", 0, false}}) {
        SCOPED_TRACE(std::string(c.lectSeule) + std::to_string(c.archive));
        LectureSeule = false;
        HCreation("SOCIETE");
        const std::string code = societe("01", "000003", "ARCHIVES SARL");
        SOCIETE.setText(societe::LECTSEULE, c.lectSeule);
        SOCIETE.setInteger(societe::ARCHIVE, c.archive);
        HModifie("SOCIETE");
        CodeSocieteCourante = code;
        LectureSeule = !c.lectureSeule; // left over from the company open before
        // Said at the save, the card kept as typed.
        const std::string attendu
            = c.lectureSeule ? "expect message lecture seule\nexpect field VILLE=Nantes\nanswer ESC\n" : "";
        ScriptedRuntime& r = script("set VILLE=Nantes\nanswer TF0\n" + attendu);
        std::string mode = "UPD";
        SaisieSociete(mode);
        r.finish();
        EXPECT_EQ(LectureSeule, c.lectureSeule);
        EXPECT_EQ(champSociete(code, 8), c.lectureSeule ? "" : "Nantes");
    }
}

// MAJ_Fiche saves from the shared buffer, so a buffer that does not match CodeSocieteCourante
// would put one company's data on another's row. It is called here without the window to bring
// about that mismatch: SECONDE in the buffer, PREMIERE as the current code. The refusal also
// empties the current code.
TEST_F(Societes, ASocieteBufferOfAnotherCompanyIsNotWritten)
{
    const std::string code = societe("01", "000001", "PREMIERE");
    societe("01", "000002", "SECONDE");
    CodeSocieteCourante = code;
    GatewayRecorder gateway;
    SOCIETE.setText(societe::NOMSOCIETE, "ECRASEE"); // the buffer holds the second company
    EXPECT_EQ(MAJ_Fiche("UPD"), IssueMAJFiche::Terminee); // refused, said: the window closes
    EXPECT_EQ(gateway.log().back(), "ERREUR,Fichier SOCIETE corrompu, modification abandonnée : MAJ_Fiche");
    EXPECT_EQ(CodeSocieteCourante, "");
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "ECRASEE"), 0);
}

TEST_F(Societes, RubricListsShowTheStoredCodes)
{
    // The company's NUMFORME "01002" is this row's two keys put together, "01" and "002". The list
    // holds the label, so the card must go from the code to "SARL" before it can search.
    ligne("ANNEXE", {{1, "01"}, {2, "002"}, {3, "SARL"}});
    const std::string code = societe("01", "000001", "AVEC FORME");
    SOCIETE.setText(societe::NUMFORME, "01002");
    SOCIETE.setReal(societe::TAUXIS, 0.25);
    HModifie("SOCIETE");
    GatewayRecorder gateway;
    // The search for SARL is answered with 3 and other commands with 0. The 3 must reappear in the
    // very next command, the selection in FORMEJUR, which shows that the card selects the line the
    // search returned.
    gateway.runtime().responder = [](const std::string& commande) {
        RuntimeAnswer a;
        a.valeur = commande.rfind("Liste,Cherche,FORMEJUR,", 0) == 0 ? 3 : 0;
        return a;
    };
    CodeSocieteCourante = code;
    HLitRecherche("SOCIETE", "CODSOC", code);
    AfficheFicheSociete();
    const auto& log = gateway.log();
    const auto cherche = std::find(log.begin(), log.end(), "Liste,Cherche,FORMEJUR,SARL");
    ASSERT_NE(cherche, log.end());
    EXPECT_EQ(*(cherche + 1), "Liste,Select,+,FORMEJUR, 3");
    // Each list holds the labels of its rubric prefix.
    EXPECT_LT(std::find(log.begin(), log.end(), "Liste,Ajoute,FORMEJUR=SARL"), cherche);
    EXPECT_NE(std::find(log.begin(), log.end(), "Liste,Supprime,REGIME,*"), log.end());
    // No rubric stored: the other lists keep their default line.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) {
                  // The two expected commands are the search and the selection for FORMEJUR, so no
                  // other list was searched or moved.
                  return l.rfind("Liste,Cherche,", 0) == 0 || l.rfind("Liste,Select,", 0) == 0;
              }),
              2);
    EXPECT_NE(std::find(log.begin(), log.end(), "AFFICHE,TAUXIS=   25.000"), log.end());
}

TEST_F(Societes, TheAgreementListFollowsTheActivityCodeAndTheListInEntry)
{
    ligne("CCN", {{1, "00016"}, {2, "CONVENTION A"}});
    const std::string code = societe("01", "000001", "APE SA");
    SOCIETE.setText(societe::CODCCN, "00016");
    HModifie("SOCIETE");
    GatewayRecorder gateway;
    // Answers handed out one by one to ECRAN,SAISIE. APE refills the agreement list for the new
    // activity code; the first *P* finds NOMSOCIETE as the current control and asks for nothing;
    // the second finds CCN and triggers the single Liste,Occurence; ESC closes the entry.
    std::vector<std::string> reponses = {"APE", "*P*", "*P*", "XXX", "ESC"};
    std::vector<std::string> courants = {"NOMSOCIETE", "CCN"};
    gateway.runtime().responder = [&](const std::string& commande) {
        RuntimeAnswer a;
        if (commande == "ECRAN,SAISIE" && !reponses.empty()) {
            a.reponse = reponses.front();
            reponses.erase(reponses.begin());
        } else if (commande == "Ecran,Courant" && !courants.empty()) {
            a.champCourant = courants.front();
            courants.erase(courants.begin());
        } else if (commande == "ECRAN,RECUPERE,APE") {
            a.texte = "6201Z";
        }
        return a;
    };
    CodeSocieteCourante = code;
    std::string mode = "UPD";
    SaisieSociete(mode);
    const auto& log = gateway.log();
    // Filled when the window opens, again for the activity code; the entry
    // list is asked for only while the agreement list is the current control.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Liste,Ajoute,CCN=AUTRES CONVENTIONS STANDARDS"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Liste,Occurence,CCN"), 1);
    // Read from the buffer, not from the file, since the entry ended on Escape: the 6201Z taken
    // from the screen is held as 6201.
    EXPECT_EQ(SOCIETE.text(societe::APE), "6201");
    EXPECT_EQ(log.back(), "FERME");
    EXPECT_EQ(mode, "");
}

// In the PE edition one save spans two windows, and the capital typed on page 2 reaches the file
// only if both pages are accepted. The company's name must come through each case unchanged.
TEST_F(Societes, OtherEditionsEnterTheCompanyOnTwoPages)
{
    CodeLogiciel = "PE";
    const std::string code = societe("01", "000001", "DEUX PAGES");
    ligne("CLISOC", {{1, "011000011"}, {2, code}, {6, "0"}, {53, "DURAND"}, {54, "Paul"}});
    CodeSocieteCourante = code;
    struct Cas {
        const char* forme;
        std::string script;
        std::string capital;
    };
    const Cas cas[] = {
        // A majority manager outside a SARL: "no" keeps the entry open, page 2 answers Escape.
        {"01001", "answer TF0\nexpect window PE_SAIENTR2\nset CAPITAL=5000\nanswer TF0\nno\nanswer ESC\n", "0"},
        {"01002", "answer TF0\nexpect window PE_SAIENTR2\nset CAPITAL=7500\nanswer TF0\n", "7500"},
        // Page 1 without a name: refused there, page 2 never opens.
        {"01002", "set NOMSOCIETE=\nanswer TF0\nexpect message La raison sociale est obligatoire\nexpect window PE_SAIENTR1\nanswer ESC\n", "0"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.forme);
        HLitRecherche("SOCIETE", "CODSOC", code);
        // The row is put back before each case, with the capital at 0, so a 7500 read afterwards
        // was written by that case and a 0 means nothing was saved.
        SOCIETE.setText(societe::NUMFORME, c.forme);
        SOCIETE.setReal(societe::CAPITAL, 0);
        HModifie("SOCIETE");
        ScriptedRuntime& r = script("expect window PE_SAIENTR1\nset NUMFORME=" + std::string(c.forme) + "\n" + c.script);
        std::string mode = "UPD";
        SaisieSociete(mode);
        r.finish();
        HLitRecherche("SOCIETE", "CODSOC", code);
        // The capital is a real; it is rounded to a whole number so that it can be compared as
        // plain text such as "7500".
        EXPECT_EQ(std::to_string(std::lround(SOCIETE.real(societe::CAPITAL))), c.capital);
        EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "DEUX PAGES");
    }
}

// A company saved without a name is refused with a message: the window stays
// as typed, nothing is written, the persons keep their agreement; once named
// it saves.
TEST_F(Societes, ACompanyWithoutANameIsRefusedAndNothingIsWritten)
{
    // Follows each refused OK in the scripts: first the message, then the same window still open.
    const std::string refus = "expect message La raison sociale est obligatoire : saisissez le nom de l'entreprise.\n"
                              "expect window IFC_SAIENTR\n";
    // OK is refused twice, the second time with a city typed in between, to show that the refusal
    // repeats and that the city outlives it.
    ScriptedRuntime& vide = script("answer TF0\n" + refus + "set VILLE=Lyon\nanswer TF0\n" + refus
                                   + "expect field VILLE=Lyon\nanswer ESC\n");
    NouvelleSociete();
    vide.finish();
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 1, "01"), 0);

    ScriptedRuntime& nommee = script("set VILLE=Lyon\nanswer TF0\n" + refus
                                     + "set NOMSOCIETE=DUPONT SA\nanswer TF0\n");
    NouvelleSociete();
    nommee.finish();
    const std::string code = codeDe("DUPONT SA");
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(champSociete(code, 8), "Lyon");
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 1, "01"), 1);

    // A change that empties the name while choosing another agreement.
    ligne("CCN", {{1, "00016"}, {2, "CONVENTION A"}});
    ligne("CCN", {{1, "00044"}, {2, "CONVENTION B"}});
    HLitRecherche("SOCIETE", "CODSOC", code);
    SOCIETE.setText(societe::CODCCN, "00016");
    HModifie("SOCIETE");
    // This person is on the company's former agreement, so the choice of CONVENTION B would move
    // it to 00044 and mark it E. Finding 00016 and X afterwards proves that the name is checked
    // before the persons are touched.
    ligne("CLISOC", {{1, "011000011"}, {2, code}, {20, "00016"}, {27, "X"}});
    CodeSocieteCourante = code;
    ScriptedRuntime& videe = script("expect field NOMSOCIETE=DUPONT SA\nset NOMSOCIETE=\nselect CCN=~CONVENTION B\n"
                                    "answer TF0\n"
                                    + refus + "expect field NOMSOCIETE=\nanswer ESC\n");
    std::string mode = "UPD";
    SaisieSociete(mode);
    videe.finish();
    EXPECT_EQ(champSociete(code, 3), "DUPONT SA");
    EXPECT_EQ(champSociete(code, 36), "00016");
    HLitRecherche("CLISOC", "CODSOC", code);
    EXPECT_EQ(CLISOC.text(clisoc::CodeConvention), "00016");
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "X");
}

// A SIRET that is none (letters, a wrong count of digits) is refused on the
// card with what was typed kept; blanks are no fault, and the card keeps the
// SIRET as typed.
TEST_F(Societes, ACompanySiretIsRefusedUnlessItIsDigits)
{
    // Three OKs on one window. The first SIRET contains letters O among its digits; the second has
    // 9 + 4 = 13 digits once its blanks are left out; the third has 9 + 5 = 14 and passes. The
    // name is typed once and must survive both refusals.
    ScriptedRuntime& r = script("set NOMSOCIETE=TRANSPORTS DU VERCORS\nset SIRET=9O0OOOOO1\nanswer TF0\n"
                                "expect message Le SIRET « 9O0OOOOO1 » n'est pas valide : il ne doit compter que des chiffres, "
                                "14 (ou 9, le SIREN seul). Corrigez-le ou laissez-le vide.\n"
                                "expect window IFC_SAIENTR\nexpect field NOMSOCIETE=TRANSPORTS DU VERCORS\n"
                                "set SIRET=900 000 001 0001\nanswer TF0\n"
                                "expect message il compte 13 chiffres au lieu de 14\nexpect window IFC_SAIENTR\n"
                                "set SIRET=900 000 001 00017\nanswer TF0\n");
    NouvelleSociete();
    r.finish();
    const std::string code = codeDe("TRANSPORTS DU VERCORS");
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(champSociete(code, 21), "900 000 001 00017");
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 1, "01"), 1);
}

// A save that meets a full disk says so (« recommencez ») and keeps the
// window open with what was typed: nothing landed, neither the company nor
// its persons' agreement; once there is room again, OK saves it. A new
// company as well, saved on the second OK.
TEST_F(Societes, ASaveOnAFullDiskKeepsTheWindowAsTypedAndSavesOnRetry)
{
    ligne("CCN", {{1, "00016"}, {2, "CONVENTION A"}});
    ligne("CCN", {{1, "00044"}, {2, "CONVENTION B"}});
    const std::string code = societe("01", "000007", "AGRI SA");
    HLitRecherche("SOCIETE", "CODSOC", code);
    SOCIETE.setText(societe::CODCCN, "00016");
    HModifie("SOCIETE");
    ligne("CLISOC", {{1, "011000011"}, {2, code}, {20, "00016"}, {27, "X"}});
    std::string nouveau;
    // The code is obtained ahead so that the second case can check that the new company lands on
    // it.
    NouveauCodeSociete(NumeroUtilisateur, nouveau);
    ASSERT_TRUE(BloqueSociete(nouveau)); // its lock row, written before the disk fills

    struct Cas {
        const char* nom;
        std::string script;
        std::string code;
        std::string ville; // typed: nowhere in the file until saved
    };
    const Cas cas[] = {
        {"a change", "set NOMSOCIETE=AGRI NORD\nset VILLE=Lille\nselect CCN=~CONVENTION B\nanswer TF0\n"
                     "expect window IFC_SAIENTR\nexpect field NOMSOCIETE=AGRI NORD\nexpect field VILLE=Lille\nanswer TF0\n",
         code, "Lille"},
        {"a new company", "set NOMSOCIETE=DUPONT SA\nset VILLE=Lyon\nanswer TF0\n"
                          "expect window IFC_SAIENTR\nexpect field NOMSOCIETE=DUPONT SA\nexpect field VILLE=Lyon\nanswer TF0\n",
         nouveau, "Lyon"},
    };
    const std::filesystem::path base = dir.path() / HFFichierBase;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<std::string> boites;
        bool ecritAvantPlace = false;
        // The limit on file sizes lasts as long as this holds a value. It is declared before the
        // responder, which captures it and lifts it while the message is up, so that the second OK
        // of the script finds room.
        std::optional<LimiteTailleFichiers> plein;
        setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
            boites.push_back(message);
            // Nothing of the first OK reached the file; then room again.
            ecritAvantPlace = contenuBase(base).find(c.ville) != std::string::npos;
            plein.reset();
            return 1;
        });
        ASSERT_TRUE(hfCheckpoint()); // the log empty: the save must grow it
        // Set after the checkpoint, which would otherwise have to work under the limit itself.
        plein.emplace(1024);
        ScriptedRuntime& r = script(c.script);
        if (c.code == code) {
            CodeSocieteCourante = code;
            std::string mode = "UPD";
            SaisieSociete(mode);
            EXPECT_EQ(mode, "UPD");
        } else {
            NouvelleSociete();
        }
        r.finish();
        // The message box has normally lifted the limit already; if no box came, this keeps it
        // from weighing on the checks below and on the next case.
        plein.reset();
        // The responder refers to variables of this turn of the loop, so it must be removed before
        // they go out of scope.
        setMessageBoxResponder({});

        // Exactly one message: the first OK reported the full disk and the second one saved
        // without a word.
        ASSERT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
        EXPECT_NE(boites[0].find("Libérez de la place sur ce disque, puis recommencez."), std::string::npos) << boites[0];
        EXPECT_FALSE(ecritAvantPlace);
        EXPECT_EQ(champSociete(c.code, 8), c.ville);
        EXPECT_EQ(CodeSocieteCourante, c.code);
    }
    EXPECT_EQ(champSociete(code, 3), "AGRI NORD");
    EXPECT_EQ(champSociete(code, 36), "00044");
    HLitRecherche("CLISOC", "CODSOC", code);
    EXPECT_EQ(CLISOC.text(clisoc::CodeConvention), "00044");
    // A single row under this name: the OK that failed left no second copy beside the one saved on
    // retry.
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "DUPONT SA"), 1);
}

/*
 * Drives the staff list window and the complement print through scripted gestures, then judges
 * them by what was stored, printed or logged. A test stores persons, runs a script of answers and
 * cell entries against the window, reloads each person into the shared CLISOC buffer and compares
 * fields there; print tests look up registered values by name under the last print's prefix. The
 * company is chosen through a global that must be set before a print. Persons of category 0 are
 * directors and get no row in the list, so a row number in a script counts the remaining persons,
 * not the stored ones.
 */
#include "ListeSalariesTestSupport.h"

#include "platform/windows/MessageBox.h"
#include "services/Dates.h"
#include "services/dossier/PyramideAges.h"

#include <optional>

// Unlike the staff list, the complement print keeps directors: person 000000002, of category 0,
// gets a line with an empty category label. Code 000000001 exists in both companies, so a
// selection by person code alone would let the other company's person in.
TEST_F(ListeSalariesTest, TheComplementListsEveryPersonOfTheCompanyDirectorsIncluded)
{
    // The print takes no argument: it finds its company in this global, so it has to be set before
    // the call.
    CodeSocieteCourante = kCode;
    personne("000000001", kCode, "DE LA TOUR", "Jean", "1", 12, 3, "20100315", "");
    personne("000000002", kCode, "DURAND", "Marie", "0");
    personne("000000003", kCode, "MARTIN", "Paul", "2", 4, 0, "", "20050105");
    personne("000000004", kCode, "LEGRAND", "Luc", "3");
    personne("000000001", kAutre, "AUTRE", "Anne", "1");

    ImpIFCComplement();

    std::string code;
    // The call gives back the prefix under which the last print registered its values and fills in
    // that print's code. The prefix is empty when nothing was registered.
    const std::string p = dernierPrefixe(&code);
    EXPECT_EQ(code, "IWIMPCOMPLE");
    EXPECT_EQ(valeur(p, "CPLLG1"), "Complément IFC");
    // The count is one more than the number of persons: four persons give 5, and a company with no
    // person gives 1.
    EXPECT_EQ(valeur(p, "CPLNB1"), "5");
    const struct {
        const char* ligne;
        const char* nom;
        const char* categorie;
        const char* cotisees;
        const char* anciennete;
    } attendus[] = {
        {"001", "DE LA TOUR Jean", "Cadre", "12", "3"},
        {"002", "DURAND Marie", "", "0", "0"},
        {"003", "MARTIN Paul", "Article 36", "4", "0"},
        {"004", "LEGRAND Luc", "Non cadre", "0", "0"},
    };
    for (const auto& a : attendus) {
        SCOPED_TRACE(a.ligne);
        EXPECT_EQ(valeur(p, std::string("CPLCOL1") + a.ligne), a.nom);
        EXPECT_EQ(valeur(p, std::string("CPLCOL2") + a.ligne), a.categorie);
        EXPECT_EQ(valeur(p, std::string("CPLCOL3") + a.ligne), a.cotisees);
        EXPECT_EQ(valeur(p, std::string("CPLCOL4") + a.ligne), a.anciennete);
    }
    // Of the two dates given to a person, the first goes to column 5 and the second to column 6.
    // Person 1 has just the first and person 3 just the second, so a swap of the columns would
    // show.
    EXPECT_NE(valeur(p, "CPLCOL5001").find("15-03-2010"), std::string::npos) << valeur(p, "CPLCOL5001");
    EXPECT_EQ(valeur(p, "CPLCOL6001"), "");
    EXPECT_EQ(valeur(p, "CPLCOL5003"), "");
    // The search starts at the last digit of the day, so the date matches whether the day is
    // written 5 or 05.
    EXPECT_NE(valeur(p, "CPLCOL6003").find("5-01-2005"), std::string::npos) << valeur(p, "CPLCOL6003");
    // The count says 5, yet no fifth line is registered: the extra one in the count is not a
    // person, and the other company's person did not slip in.
    EXPECT_EQ(valeur(p, "CPLCOL1005"), "");
}

TEST_F(ListeSalariesTest, ACompanyWithoutPersonsGivesOnlyTheTitleAndOne)
{
    CodeSocieteCourante = kCode;
    personne("000000001", kAutre, "AUTRE", "Anne", "1");
    ImpIFCComplement();
    const std::string p = dernierPrefixe();
    EXPECT_EQ(valeur(p, "CPLNB1"), "1");
    EXPECT_EQ(valeur(p, "CPLCOL1001"), "");
}

// Registration belongs to the print and not to the opening of the window: closed by ESC, the
// window leaves no prefix behind.
TEST_F(ListeSalariesTest, TheComplementWindowClosedWithoutPrintingRegistersNothing)
{
    CodeSocieteCourante = kCode;
    ScriptedRuntime& r = script("expect window IFC_COMP_IFC\nanswer ESC\n");
    OuvreFenetreTheme("IFC_COMP_IFC");
    // No pending step and a quiet finish together show that the script was played to its end; a
    // window that never asked for its answer would leave a step over.
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r.log(), "Ferme"));
    EXPECT_EQ(dernierPrefixe(), "");
}

// Rows come in person code order, without the director and without the other company's person.
// Persons 1, 3 and 4 therefore become rows 1, 2 and 3.
TEST_F(ListeDADSTest, TheListShowsTheStaffDirectorsApartWithTheirCells)
{
    salarie({"000000001", "DE LA TOUR", "Jean", "1", "1", "X", 2, "19700512", "20000103", 30000, 0.025});
    salarie({"000000002", "DURAND", "Marie", "0", "0"});
    salarie({"000000003", "MARTIN", "Paul", "3", "4", "M", 0, "19851130", "2001", 21000.6, 0});
    salarie({"000000004", "PETIT", "Anne", "2", "3", "U"});
    salarie({"000000005", "AUTRE", "Luc", "1", "2"}, kAutre);
    // This amount is taken off the salary for display: 30000 stored less 1000 shows as 29000. A
    // save adds it back.
    rubrique82("000000001", 1000);

    ScriptedRuntime& r = fenetre("expect lines TABLE2=3\nanswer ESC\n");
    const auto lignes = lignesListe(r.log());
    ASSERT_EQ(lignes.size(), 3u);
    // Cells are not copies of the fields. The unknown situation X shows as 1, M as 2 and U as 6.
    // Column 7 merges category and qualification: 1 with 1 gives 4, 3 with 4 gives 5, 2 with 3
    // gives 2. The incomplete entry date 2001 shows empty, cents appear when there are some
    // (21000.60 but 29000), and the rate is a percentage with two decimals. The last cell joins
    // person and company codes, which together identify the record.
    const std::vector<std::vector<std::string>> attendues = {
        {"DELATOUR Jean", "1", "2", "19700512", "20000103", "000000001", "4", "29000", "2.50",
         std::string("000000001") + kCode},
        {"MARTIN Paul", "2", "0", "19851130", "", "000000003", "5", "21000.60", "0.00", std::string("000000003") + kCode},
        {"PETIT Anne", "6", "0", "19700512", "", "000000004", "2", "0", "0.00", std::string("000000004") + kCode},
    };
    EXPECT_EQ(lignes, attendues);
    // The plus sign enables the delete and select controls because the list has rows; an empty
    // list sends the same commands with a minus sign.
    EXPECT_TRUE(envoye(r.log(), "ECRAN,SELECTION,+,POUBELLE"));
    EXPECT_TRUE(envoye(r.log(), "ECRAN,SELECTION,+,SELECT"));
    EXPECT_TRUE(envoye(r.log(), "Ferme"));
}

// A company can have staff and still show an empty list, since its one person is a director. Every
// button is then pressed with no row to act on, and the director must survive them all.
TEST_F(ListeDADSTest, ACompanyWithOnlyDirectorsShowsAnEmptyListWithoutDeleteOrSelect)
{
    salarie({"000000002", "DURAND", "Marie", "0", "0"});
    ScriptedRuntime& r = fenetre("expect lines TABLE2=0\nanswer SPT\nanswer MOD\nanswer SUP\nanswer TF0\n");
    EXPECT_TRUE(envoye(r.log(), "ECRAN,SELECTION,-,POUBELLE"));
    EXPECT_TRUE(envoye(r.log(), "ECRAN,SELECTION,-,SELECT"));
    // Nothing selected: no question, nothing deleted.
    for (const std::string& c : r.log())
        EXPECT_NE(c.rfind("OUINON", 0), 0u) << c;
    EXPECT_EQ(personnes(), (std::vector<std::string>{std::string("000000002/") + kCode}));
}

// Saving must not write the displayed figures back. The cell shows 29000 for a stored 30000, so a
// save that took the cell as it stands would lower the salary by 1000 each time.
TEST_F(ListeDADSTest, SavingTheListUnchangedKeepsTheSalaryAndTheEvolution)
{
    salarie({"000000001", "DE LA TOUR", "Jean", "1", "1", "X", 2, "19700512", "20000103", 30000, 0.025});
    rubrique82("000000001", 1000);
    fenetre("answer TF0\n");
    // The record is read again from the file, so that the checks below see what was stored and not
    // what the window left in the shared buffer.
    ASSERT_TRUE(litSalarie("000000001"));
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 30000);
    EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), 0.025f);
    EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), "1");
    EXPECT_EQ(CLISOC.text(clisoc::Qualification), "1");
    EXPECT_EQ(CLISOC.text(clisoc::DateNaiss), "19700512");
    EXPECT_EQ(CLISOC.text(clisoc::DateEntreprise), "20000103");
    EXPECT_EQ(CLISOC.integer(clisoc::EnfantsACharge), 2);
    // A row not typed in is not written: an unknown situation keeps its
    // letter, though the list shows it as "1".
    EXPECT_EQ(CLISOC.text(clisoc::SituationFamille), "X");
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "");
}

// Salaries with cents: shown with them, and a save that types into another
// row leaves every salary and every untouched person as stored, byte for
// byte; a salary typed with cents keeps them.
TEST_F(ListeDADSTest, ASavedListKeepsTheCentsOfEverySalary)
{
    // The rate 0.02555 is 2.555 %, more decimals than the two a cell shows. Rewriting this
    // untouched row from its cells would change the stored rate, which the byte comparison would
    // catch.
    salarie({"000000001", "DURAND", "Luc", "3", "4", "C", 0, "19700512", "20000103", 48000.55, 0.02555});
    salarie({"000000002", "MARTIN", "Eve", "1", "2", "M", 1, "19800101", "20100101", 29800.49, 0.01});
    salarie({"000000003", "PETIT", "Anne", "3", "4", "C", 0, "19900101", "20150101", 31000, 0});
    rubrique82("000000002", 1000.25);
    // Whole record images are kept before the save, so that a change in any field of an untouched
    // person is noticed, not just in the fields named here.
    std::vector<std::vector<uint8_t>> avant;
    for (const char* code : {"000000001", "000000002", "000000003"}) {
        ASSERT_TRUE(litSalarie(code));
        avant.push_back(CLISOC.save());
    }

    // The tabs around a value tie it to a whole cell. Row 2 shows 29800.49 less the 1000.25 of its
    // rubric, that is 28800.24; then the number of children is typed there, which makes it the one
    // row to write.
    ScriptedRuntime& r = fenetre("expect line TABLE2,1=~\t48000.55\t\n"
                                 "expect line TABLE2,2=~\t28800.24\t1.00\t\n"
                                 "expect line TABLE2,3=~\t31000\t0.00\t\n"
                                 "set TABLE2,2,COL3=2\nanswer TF0\n");
    EXPECT_TRUE(envoye(r.log(), "Ferme"));
    ASSERT_TRUE(litSalarie("000000001"));
    EXPECT_EQ(CLISOC.save(), avant[0]);
    ASSERT_TRUE(litSalarie("000000003"));
    EXPECT_EQ(CLISOC.save(), avant[2]);
    ASSERT_TRUE(litSalarie("000000002"));
    EXPECT_EQ(CLISOC.integer(clisoc::EnfantsACharge), 2);
    // Both sides are compared as floats, the precision at which 29800.49 can be expected to come
    // back. The salary was not typed, so it keeps its value though the row itself was written.
    EXPECT_EQ(static_cast<float>(CLISOC.real(clisoc::Salaire)), 29800.49f);
    EXPECT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), 0.01f);

    // Typed with cents, in the French way: kept, the rubric added back.
    fenetre("set TABLE2,2,COL8=30 000,75\nset TABLE2,3,COL8=31000.10\nanswer TF0\n");
    ASSERT_TRUE(litSalarie("000000002"));
    // The typed 30 000,75 is read with its blank and decimal comma, then the rubric's 1000.25 is
    // added: 31001.00.
    EXPECT_EQ(static_cast<float>(CLISOC.real(clisoc::Salaire)), 31001.0f);
    ASSERT_TRUE(litSalarie("000000003"));
    // This person has no rubric amount, so the typed figure is stored as it is.
    EXPECT_EQ(static_cast<float>(CLISOC.real(clisoc::Salaire)), 31000.10f);
    ASSERT_TRUE(litSalarie("000000001"));
    EXPECT_EQ(CLISOC.save(), avant[0]);
}

// A growth rate typed beyond -20 % .. 20 % a year is asked about, naming the
// person and the rate: kept on yes; on no the list stays open with what was
// typed, nothing saved, until a sound rate is typed.
TEST_F(ListeDADSTest, AGrowthRateNoOneMeansIsAskedAboutBeforeItIsKept)
{
    // The question writes the first name before the last and the rate with a decimal comma, while
    // the list shows the name the other way round. It is used as a prefix, so the wording that
    // follows is left free.
    const std::string question = "OUINON,Le taux d'évolution annuel du salaire de Luc DURAND est de 130,00 %";
    struct Cas {
        const char* etapes;
        float taux;
        int questions;
    };
    // Each case gives the steps, the rate stored at the end and the number of questions expected.
    // The last one types exactly -20 and 20: both limits are within the accepted range and raise
    // no question.
    for (const Cas& c : {
             Cas{"set TABLE2,1,COL9=130\nanswer TF0\nyes\n", 1.30f, 1},
             Cas{"set TABLE2,1,COL9=130\nanswer TF0\nno\nexpect window DADS2_IFC\nexpect line TABLE2,1=~\t130\t"
                 "\nset TABLE2,1,COL9=2\nanswer TF0\n",
                 0.02f, 1},
             // Left after "no": asked again as the cell is stored on leaving, then set back.
             Cas{"set TABLE2,1,COL9=130\nanswer TF0\nno\nanswer ESC\nno\nexpect window DADS2_IFC\n"
                 "set TABLE2,1,COL9=1.00\nanswer ESC\n",
                 0.01f, 2},
             Cas{"set TABLE2,1,COL9=-20\nset TABLE2,2,COL9=20\nanswer TF0\n", -0.20f, 0},
         }) {
        SCOPED_TRACE(c.etapes);
        // Both persons are stored anew for each case, so that a rate kept by one case is not the
        // starting point of the next.
        salarie({"000000001", "DURAND", "Luc", "3", "4", "C", 0, "19700512", "20000103", 30000, 0.01});
        salarie({"000000002", "MARTIN", "Eve", "1", "2", "M", 1, "19800101", "20100101", 40000, 0.01});
        ScriptedRuntime& r = fenetre(c.etapes);
        int questions = 0;
        for (const std::string& l : r.log())
            questions += l.rfind("OUINON,", 0) == 0;
        EXPECT_EQ(questions, c.questions);
        if (c.questions > 0) {
            // The count above takes any question; this search makes sure that one of them is the
            // question about the rate of this very person.
            const auto q = std::find_if(r.log().begin(), r.log().end(),
                                        [&](const std::string& l) { return l.rfind(question, 0) == 0; });
            EXPECT_NE(q, r.log().end()) << ::testing::PrintToString(r.log());
        }
        ASSERT_TRUE(litSalarie("000000001"));
        EXPECT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), c.taux);
        // The search starts again after each deletion, since the record it had found is gone, and
        // the loop ends when no person of the company is left.
        for (HLitRecherche("CLISOC", "CODSOC", kCode); !HEnDehors(); HLitRecherche("CLISOC", "CODSOC", kCode))
            HSupprime("CLISOC");
    }
}

// Two persons trade categories in one save, which shows that each gets the rates of the category
// typed in its own row. The director is stored last but has a code between the two, so row 2 is
// person 000000003.
TEST_F(ListeDADSTest, TheEditedCellsAreSavedIntoThePersonsWithTheRatesOfTheirNewCategory)
{
    salarie({"000000001", "DE LA TOUR", "Jean", "1", "1", "C", 2, "19700512", "20000103", 30000, 0.025});
    salarie({"000000003", "MARTIN", "Paul", "3", "4", "M", 1, "19851130", "", 21000, 0.01});
    salarie({"000000002", "DURAND", "Marie", "0", "0"});
    rubrique82("000000003", 500);
    // The three rates of a category do not fill the same slots of a person. Category 1 puts them
    // in slots 1, 3 and 4 and leaves slot 2 at zero; category 3 puts the first two in slots 1 and
    // 2 and leaves its third, 0.09, unused.
    taux("1", 0.04, 0.05, 0.06);
    taux("3", 0.07, 0.08, 0.09);
    CategorieCourante = "3"; // the menu's category does not choose the rates

    // Blanks around and inside typed values are dropped, as in the salary and the birth date.
    // Column 7 typed as 1 stores category 1 with qualification 2, and typed as 3 stores category 3
    // with qualification 5.
    fenetre("set TABLE2,2,COL7=1\nset TABLE2,2,COL8= 25 000 \nset TABLE2,2,COL9=3\nset TABLE2,2,COL2=5\n"
            "set TABLE2,2,COL3=3\nset TABLE2,2,COL4= 19860101\nset TABLE2,2,COL5=20100201\n"
            "set TABLE2,1,COL9=0\nset TABLE2,1,COL7=3\n"
            "answer TF0\n");

    ASSERT_TRUE(litSalarie("000000003"));
    EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), "1");
    EXPECT_EQ(CLISOC.text(clisoc::Qualification), "2");
    // The typed 25 000 plus the 500 of the rubric.
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 25500);
    EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), 0.03f);
    EXPECT_EQ(CLISOC.text(clisoc::SituationFamille), "V");
    EXPECT_EQ(CLISOC.integer(clisoc::EnfantsACharge), 3);
    EXPECT_EQ(CLISOC.text(clisoc::DateNaiss), "19860101");
    EXPECT_EQ(CLISOC.text(clisoc::DateEntreprise), "20100201");
    // Slot 2 must be written as zero and not skipped, or a rate of the former category could stay
    // there.
    const double cadre[4] = {0.04, 0, 0.05, 0.06};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxCharges, i + 1)), static_cast<float>(cadre[i])) << i;

    // In this row just the category and the rate were typed; the children and the situation must
    // come through the save unchanged.
    ASSERT_TRUE(litSalarie("000000001"));
    EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), "3");
    EXPECT_EQ(CLISOC.text(clisoc::Qualification), "5");
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::TauxProgression), 0);
    EXPECT_EQ(CLISOC.integer(clisoc::EnfantsACharge), 2);
    EXPECT_EQ(CLISOC.text(clisoc::SituationFamille), "C");
    const double nonCadre[4] = {0.07, 0.08, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxCharges, i + 1)), static_cast<float>(nonCadre[i]))
            << i;

    // The director is left alone (rows cannot be added: see below).
    EXPECT_EQ(personnes().size(), 3u);
    ASSERT_TRUE(litSalarie("000000002"));
    EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), "0");

    // The headcounts follow the new categories.
    HLitRecherche("SOCIETE", "CODSOC", kCode);
    ASSERT_FALSE(HEnDehors());
    // One person joined the executives and one left them, so each category ends with one person,
    // the director included.
    EXPECT_EQ(SOCIETE.integer(societe::NBCAD, 1), 1);
    EXPECT_EQ(SOCIETE.integer(societe::NBNCAD, 1), 1);
    EXPECT_EQ(SOCIETE.integer(societe::NBDIR, 1), 1);
}

// The list's rows are the stored persons: the table lets no row be removed or
// added (a removed person came back at the next opening); deletion goes
// through "SUP" and "SPT" and their questions.
TEST_F(ListeDADSTest, ARowCannotBeRemovedOrAddedInTheTable)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4", "C", 0, "19700512", "", 20000});
    salarie({"000000003", "MARTIN", "Paul", "3", "4", "M", 1, "19851130", "", 21000});
    // With two persons stored, typing into row 3 would mean adding a row.
    for (const char* geste : {"delete TABLE2,1\n", "set TABLE2,3,COL1=NOUVEAU\n"}) {
        SCOPED_TRACE(geste);
        // The gesture is refused by the window itself: the runtime stops the script with an
        // exception instead of going on to the save.
        script(std::string("expect window DADS2_IFC\n") + geste + "answer TF0\n");
        EXPECT_THROW(GereListeSalaries("DADS2"), WindowRuntimeStop);
        // The stopped runtime is removed before the next gesture installs its own.
        installWindowRuntime(nullptr);
    }
    EXPECT_EQ(personnes(), (std::vector<std::string>{std::string("000000001/") + kCode, std::string("000000003/") + kCode}));
    // A cell of an existing row is still typed and saved.
    fenetre("set TABLE2,2,COL8=25000\nanswer TF0\n");
    ASSERT_TRUE(litSalarie("000000003"));
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 25000);
}

// "Fermer" after typing in a cell stores it, as every window does on
// leaving (it left without a word, the cells lost); a rate no one means is
// asked about first, and untouched cells write nothing.
TEST_F(ListeDADSTest, EscapeAfterTypingStoresTheCells)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4", "C", 0, "19700512", "", 20000});
    struct Cas {
        const char* nom;
        const char* etapes;
        int questions;
        double salaire;
        float taux;
    };
    // The cases run on the same stored person and build on one another: 21000.50 after the first,
    // 22000 and 3 % after the second. The third types 22000 back over another value and so ends on
    // what is already stored; changing the order would break it.
    const Cas cas[] = {
        {"typed, then closed", "set TABLE2,1,COL8=21000,50\nanswer ESC\n", 0, 21000.5, 0},
        {"a rate to correct first", "set TABLE2,1,COL9=250\nset TABLE2,1,COL8=22000\nanswer ESC\nno\n"
                                    "expect window DADS2_IFC\nexpect line TABLE2,1=~\t250\t\n"
                                    "set TABLE2,1,COL9=3\nanswer ESC\n",
         1, 22000, 0.03f},
        {"typed back as shown", "set TABLE2,1,COL8=99\nset TABLE2,1,COL8=22000\nanswer ESC\n", 0, 22000, 0.03f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(litSalarie("000000001"));
        const std::vector<uint8_t> avant = CLISOC.save();
        ScriptedRuntime& r = fenetre(c.etapes);
        EXPECT_EQ(std::count_if(r.log().begin(), r.log().end(), [](const std::string& l) { return l.rfind("OUINON,", 0) == 0; }),
                  c.questions);
        // A refusal to leave must not count as a closing: even when the rate is sent back for
        // correction, the window closes exactly once.
        EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "Ferme"), 1);
        ASSERT_TRUE(litSalarie("000000001"));
        EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), c.salaire);
        EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), c.taux);
        // The byte comparison applies to this case alone, as the other two are meant to change the
        // record.
        if (std::string(c.nom) == "typed back as shown") {
            EXPECT_EQ(CLISOC.save(), avant); // nothing rewritten
        }
    }
}

// A refused cell keeps the list on its row, as typed: once corrected, the
// list is stored by "Enregistrer", or on leaving after "Non" to the question
// of "Fermer" (the table of refused values: the person card's tests).
TEST_F(ListeDADSTest, ARefusedCellIsCorrectedInPlaceThenStored)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4", "C", 0, "19700512", "20000103", 20000});
    // A sound rate is typed beside the refused salary. It must neither be stored alone nor be lost
    // while the salary is corrected.
    const std::string refus = "set TABLE2,1,COL9=2\nset TABLE2,1,COL8=-5000\n";
    // Back on the list, the cells hold the text as typed: the rate reads 2 and not 2.00, so the
    // row was not filled again from the file.
    const std::string retour = "expect window DADS2_IFC\nexpect line TABLE2,1=~\t-5000\t2\t\nset TABLE2,1,COL8=21000\n";
    for (const std::string& etapes : {refus + "answer TF0\n" + retour + "answer TF0\n",
                                      refus + "answer ESC\nno\n" + retour + "answer ESC\n"}) {
        SCOPED_TRACE(etapes);
        ASSERT_TRUE(litSalarie("000000001"));
        // The first path leaves 21000 and 2 % in the file. Without this reset the second could
        // pass without storing anything.
        CLISOC.setReal(clisoc::Salaire, 20000);
        CLISOC.setReal(clisoc::TauxProgression, 0);
        HModifie("CLISOC");
        fenetre(etapes);
        ASSERT_TRUE(litSalarie("000000001"));
        EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 21000);
        EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), 0.02f);
    }
}

// The two questions are turned opposite ways: the first needs yes and the second needs no for the
// deletion to go ahead. Answering yes twice therefore cancels, and a reflex yes deletes nobody.
TEST_F(ListeDADSTest, DeleteAllAsksTwiceAndLeavesTheDirectors)
{
    salarie({"010000011", "DURAND", "Luc", "3", "4"});
    salarie({"010000021", "MARTIN", "Eve", "1", "2"});
    salarie({"010000031", "PATRON", "Paul", "0", "0"});
    salarie({"010000011", "AUTRE", "Luc", "3", "4"}, kAutre);
    // Each person gets one row in every archive table, the director too, so that the deletion has
    // something to spare as well as something to remove.
    for (const char* p : {"010000011", "010000021", "010000031"})
        for (const TableArchive& t : kTablesPersonneArchive)
            ligne(t, kCode, p, "P");
    // The same person code under the other company: a deletion by person code alone would take
    // these rows as well.
    for (const TableArchive& t : kTablesPersonneArchive)
        ligne(t, kAutre, "010000011", "X");

    // Cancelled, then done.
    const struct {
        const char* etapes;
        bool supprime;
    } cas[] = {
        {"select TABLE2=1\nanswer SPT\nyes\nyes\nexpect lines TABLE2=2\nanswer ESC\n", false},
        {"select TABLE2=1\nanswer SPT\nno\nanswer ESC\n", false},
        {"select TABLE2=2\nanswer SPT\nyes\nno\nexpect lines TABLE2=0\nanswer ESC\n", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.etapes);
        ScriptedRuntime& r = fenetre(c.etapes);
        EXPECT_TRUE(envoye(r.log(), "OUINON,ATTENTION ! Voulez-vous vraiment supprimer tous les salariés ?"));
        if (!c.supprime) {
            // The listing covers both companies: three persons here and one in the other.
            EXPECT_EQ(personnes().size(), 4u);
            continue;
        }
        EXPECT_EQ(personnes(), (std::vector<std::string>{std::string("010000031/") + kCode, std::string("010000011/") + kAutre}));
        for (const TableArchive& t : kTablesPersonneArchive) {
            SCOPED_TRACE(t.table);
            int lignes = 0;
            const RecordBuffer& b = *recordBuffer(t.table);
            for (HLitPremier(t.table, t.cle); !HEnDehors(); HLitSuivant(t.table, t.cle)) {
                // The fields are read straight from the raw record, where they start one byte
                // beyond the table's offsets: nine characters for the person, eight for the
                // company.
                const std::string personne(reinterpret_cast<const char*>(b.data()) + t.offsetPersonne + 1, 9);
                const std::string societe(reinterpret_cast<const char*>(b.data()) + t.offsetSociete + 1, 8);
                EXPECT_TRUE(personne == "010000031" || societe == kAutre) << personne << societe;
                ++lignes;
            }
            // Of the four rows stored, the director's and the other company's remain. The count is
            // needed because the check inside the loop would also pass on an emptied table.
            EXPECT_EQ(lignes, 2);
        }
        EXPECT_TRUE(envoye(r.log(), "ECRAN,SELECTION,-,POUBELLE"));
    }
}

// The same person is refused once, then deleted. The list is filled again in between, so the row
// counts follow the file: 2 after no, 1 after yes.
TEST_F(ListeDADSTest, DeleteOneNamesThePersonAndDeletesOnYes)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4"});
    salarie({"000000002", "MARTIN", "Eve", "1", "2"});
    ScriptedRuntime& r = fenetre("select TABLE2=2\nanswer SUP\nno\nexpect lines TABLE2=2\nselect TABLE2=2\nanswer SUP\nyes\n"
                                 "expect lines TABLE2=1\nexpect line TABLE2,1=~DURAND Luc\nanswer ESC\n");
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "OUINON,Voulez-vous vraiment supprimer Eve MARTIN ?"), 2);
    EXPECT_EQ(personnes(), (std::vector<std::string>{std::string("000000001/") + kCode}));
}

// An empty first name must not leave its separating blank in the question.
TEST_F(ListeDADSTest, DeleteOneWithoutFirstNameAsksWithTheNameAlone)
{
    salarie({"000000001", "DURAND", "", "3", "4"});
    ScriptedRuntime& r = fenetre("select TABLE2=1\nanswer SUP\nno\nanswer ESC\n");
    EXPECT_TRUE(envoye(r.log(), "OUINON,Voulez-vous vraiment supprimer DURAND ?"));
}

TEST_F(ListeDADSTest, ModifyOpensThePersonAndShowsItAgain)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4"});
    salarie({"000000002", "MARTIN", "Eve", "1", "2"});
    std::string vu;
    // This hook stands in for the person card. It notes what the list prepared before opening it,
    // then renames the person in the file, so the new name can reach the row only if the list
    // reads the person again.
    OuvreSaisieSalarie = [&] {
        vu = CodePersonneCourante + "/" + CategorieCourante;
        ASSERT_TRUE(litSalarie(CodePersonneCourante));
        CLISOC.setText(clisoc::NOM, "MARTIN-DUBOIS");
        HModifie("CLISOC");
    };
    CategorieCourante = "3";
    fenetre("select TABLE2=2\nanswer MOD\nexpect line TABLE2,2=~MARTIN-DUBOIS Eve\nanswer ESC\n");
    // The category passed to the card is the person's own, 1, and not the 3 set beforehand.
    EXPECT_EQ(vu, "000000002/1");
}

// The print reads the cells on screen, unsaved entries included, and not the stored persons: row 3
// prints a rate of 1.50 that was typed but never saved.
TEST_F(ListeDADSTest, ThePrintValuesComeFromTheListCells)
{
    salarie({"000000001", "DE LA TOUR", "Jean", "1", "1", "X", 2, "19700512", "20000103", 30000, 0.025});
    salarie({"000000003", "MARTIN", "Paul", "3", "4", "M", 1, "19851130", "", 21000, 0.01});
    salarie({"000000004", "PETIT", "Anne", "2", "3", "V"});
    salarie({"000000002", "DURAND", "Marie", "0", "0"});
    rubrique82("000000001", 1000);
    // Situation 8 has no label and prints as nothing; the rate 1,5 prints as 1.50.
    ScriptedRuntime& r = script("set TABLE2,3,COL2=8\nset TABLE2,3,COL9=1,5\n");
    // The window is opened, filled and put into entry step by step because the print must run
    // while it is still open.
    ExecuteWinDev("Ouvre,DADS2_IFC");
    RemplitListeSalaries();
    ExecuteWinDev("Ecran,Saisie");
    ImpDADS();
    (void)r;

    std::string code;
    const std::string p = dernierPrefixe(&code);
    EXPECT_EQ(code, "IWIMPDADS");
    // Here the count is the plain number of rows, unlike the complement's, which is one higher.
    EXPECT_EQ(valeur(p, "DADSNB1"), "3");
    const struct {
        const char* ligne;
        const char* nom;
        const char* situation;
        const char* enfants;
        const char* naissance;
        const char* entree;
        const char* categorie;
        const char* salaire;
        const char* evolution;
    } attendus[] = {
        {"001", "DELATOUR Jean", "Célibataire", "2", "19700512", "20000103", "Cadre", "29000", "2.50"},
        {"002", "MARTIN Paul", "Marié(e)", "1", "19851130", "", "Non cadre", "21000", "1.00"},
        {"003", "PETIT Anne", "", "0", "19700512", "", "Article 36", "0", "1.50"},
    };
    for (const auto& a : attendus) {
        SCOPED_TRACE(a.ligne);
        const std::string n = a.ligne;
        EXPECT_EQ(valeur(p, "DADSCOL1" + n), a.nom);
        EXPECT_EQ(valeur(p, "DADSCOL2" + n), a.situation);
        EXPECT_EQ(valeur(p, "DADSCOL3" + n), a.enfants);
        EXPECT_EQ(valeur(p, "DADSCOL4" + n), a.naissance);
        EXPECT_EQ(valeur(p, "DADSCOL5" + n), a.entree);
        // The print leaves out the table's column of person codes, so its columns 6, 7 and 8 are
        // the table's 7, 8 and 9.
        EXPECT_EQ(valeur(p, "DADSCOL6" + n), a.categorie);
        EXPECT_EQ(valeur(p, "DADSCOL7" + n), a.salaire);
        EXPECT_EQ(valeur(p, "DADSCOL8" + n), a.evolution);
    }
    EXPECT_EQ(valeur(p, "DADSCOL1004"), "");
}

// A situation never entered shows empty and stays empty when the list is
// saved (it was saved as "C"), and prints nothing; typed, it is saved.
TEST_F(ListeDADSTest, AnEmptySituationShowsEmptyAndStaysEmpty)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4", ""});
    salarie({"000000002", "MARTIN", "Eve", "3", "4", ""});
    // Two tabs in a row stand for the empty situation cell. Typing into row 2 makes the save write
    // something, while row 1 must keep its empty situation.
    ScriptedRuntime& r = fenetre("expect line TABLE2,1=~DURAND Luc\t\t0\t\nset TABLE2,2,COL2=2\nanswer TF0\n");
    // The size is asserted first because the next check indexes into the rows.
    ASSERT_EQ(lignesListe(r.log()).size(), 2u);
    EXPECT_EQ(lignesListe(r.log())[0][1], "");
    ASSERT_TRUE(litSalarie("000000001"));
    EXPECT_EQ(CLISOC.text(clisoc::SituationFamille), "");
    ASSERT_TRUE(litSalarie("000000002"));
    EXPECT_EQ(CLISOC.text(clisoc::SituationFamille), "M");

    script("expect line TABLE2,1=~DURAND Luc\t\t\n");
    ExecuteWinDev("Ouvre,DADS2_IFC");
    RemplitListeSalaries();
    ExecuteWinDev("Ecran,Saisie");
    ImpDADS();
    const std::string p = dernierPrefixe();
    EXPECT_EQ(valeur(p, "DADSCOL2001"), "");
    EXPECT_EQ(valeur(p, "DADSCOL2002"), "Marié(e)");
}

// Deleting one person or all of them on a full disk: one message, nothing
// deleted.
TEST_F(ListeDADSTest, ADeletionOnAFullDiskIsSaidOnce)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4"});
    salarie({"000000002", "MARTIN", "Eve", "1", "2"});
    std::vector<std::string> boites;
    // Message boxes are answered at once and their text is kept, as they do not go through the
    // window script.
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        return 1;
    });
    for (const char* etapes : {"select TABLE2=2\nanswer SUP\nyes\nanswer ESC\n",
                               "select TABLE2=1\nanswer SPT\nyes\nno\nanswer ESC\n"}) {
        SCOPED_TRACE(etapes);
        boites.clear();
        ASSERT_TRUE(hfCheckpoint()); // the log empty: a deletion must grow it
        // The size limit is held in an optional so that it covers the window run and nothing more:
        // it is lifted before the results are looked at and before the next case empties the log
        // again.
        std::optional<LimiteTailleFichiers> plein(std::in_place, 1024);
        ScriptedRuntime& r = fenetre(etapes);
        plein.reset();
        // A message can come out as a box or as a line of the window log. Both are gathered, so
        // the same failure told once in each way would count as two.
        std::vector<std::string> messages = boites;
        for (const std::string& l : r.log())
            if (l.rfind("ERREUR,", 0) == 0 || l.rfind("INFO,", 0) == 0)
                messages.push_back(l);
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        EXPECT_NE(messages[0].find("Libérez de la place sur ce disque"), std::string::npos) << messages[0];
        EXPECT_EQ(personnes().size(), 2u);
    }
    // The responder refers to a local variable of this test and must not outlive it.
    setMessageBoxResponder({});
}

// A non cadre moved to the executives in the list, beside a non cadre typed
// by hand in the pyramid: the save moves the person, and the one typed stays
// where he was typed.
TEST_F(ListeDADSTest, ACategoryChangedInTheListLeavesThePartTypedByHand)
{
    salarie({"000000001", "DE LA TOUR", "Jean", "1", "1"});
    salarie({"000000003", "MARTIN", "Paul", "3", "4"});
    // The company's record must be in the buffer before its counts are raised and written back.
    HLitRecherche("SOCIETE", "CODSOC", kCode);
    ASSERT_TRUE(LitEffectifs());
    for (int champ : {societe::NBNCAD, societe::TOTEFF}) // the pyramid's save of one non cadre more
        SOCIETE.setInteger(champ, static_cast<int16_t>(SOCIETE.integer(champ, 1) + 1), 1);
    HModifie("SOCIETE");

    fenetre("set TABLE2,2,COL7=1\nanswer TF0\n");
    ASSERT_TRUE(litSalarie("000000003"));
    EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), "1");
    // The save changed the record in the file, so it is read again. One non executive plus one
    // typed by hand made 2, with a total of 3; the move takes one to the executives, giving 2 and
    // 1 with the total unchanged.
    HLitRecherche("SOCIETE", "CODSOC", kCode);
    EXPECT_EQ(SOCIETE.integer(societe::NBCAD, 1), 2);
    EXPECT_EQ(SOCIETE.integer(societe::NBNCAD, 1), 1);
    EXPECT_EQ(SOCIETE.integer(societe::TOTEFF, 1), 3);
    // The headcount table for today must agree with the record: row 3 holds the one non executive
    // left and row 5 the total of 3.
    const TableauEffectifs effectifs = EffectifsALaDate(DateDuJour(0));
    EXPECT_EQ(effectifs[3][0], 1);
    EXPECT_EQ(effectifs[5][0], 3);
}

// A number typed with leading zeros is the number it reads: checked and
// stored as one value (it was checked as 50 000 and stored as 0).
TEST_F(ListeDADSTest, ANumberWithLeadingZerosIsStoredAsItReads)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4", "C", 0, "19700512", "20000103", 20000, 0.01});
    // With 32 zeros in front, the salary is 37 characters long, so reading a fixed number of
    // leading characters would give zero.
    const std::string zeros = std::string(32, '0');
    ScriptedRuntime& r = fenetre("set TABLE2,1,COL8=" + zeros + "50000\nset TABLE2,1,COL9=" + zeros + "2,5\nanswer TF0\n");
    EXPECT_TRUE(envoye(r.log(), "Ferme"));
    ASSERT_TRUE(litSalarie("000000001"));
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 50000);
    EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), 0.025f);
}

// Two dates out of order blame the one typed: a birth date after the entry
// as stored names the birth date's column, an entry before the birth the
// entry's; nothing is stored.
TEST_F(ListeDADSTest, DatesOutOfOrderBlameTheCellTyped)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4", "C", 0, "19700512", "20000103", 20000});
    // Each script goes on after the refusal: ESC raises a question, and yes leaves the list
    // without storing what was typed.
    const struct {
        const char* etapes;
        const char* message;
    } cas[] = {
        {"set TABLE2,1,COL4=20100101\nanswer TF0\nanswer ESC\nyes\n",
         "ERREUR,DURAND Luc : la valeur « 20100101 » de la colonne « Naissance (AAAAMMJJ) » est refusée. La date de "
         "naissance doit être antérieure à la date d'entrée dans l'entreprise."},
        {"set TABLE2,1,COL5=19600101\nanswer TF0\nanswer ESC\nyes\n",
         "ERREUR,DURAND Luc : la valeur « 19600101 » de la colonne « Entrée (AAAAMMJJ) » est refusée. La date "
         "d'entrée dans l'entreprise doit être postérieure à la date de naissance."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.etapes);
        ScriptedRuntime& r = fenetre(c.etapes);
        const auto dit = std::find_if(r.log().begin(), r.log().end(),
                                      [&](const std::string& l) { return l.rfind(c.message, 0) == 0; });
        EXPECT_NE(dit, r.log().end()) << ::testing::PrintToString(r.log());
        // Both dates are checked in both cases, as neither the refused cell nor its neighbour may
        // change.
        ASSERT_TRUE(litSalarie("000000001"));
        EXPECT_EQ(CLISOC.text(clisoc::DateNaiss), "19700512");
        EXPECT_EQ(CLISOC.text(clisoc::DateEntreprise), "20000103");
    }
}

// « Modifier » and « Supprimer » fill the list again: the cells typed are
// stored first, as « Enregistrer » stores them (they were dropped without a
// word); a refused cell is said and the list stays on it, nothing done.
TEST_F(ListeDADSTest, ModifyAndDeleteKeepTheCellsTyped)
{
    struct Cas {
        const char* nom;
        const char* etapes;
        double salaire; // of DURAND after
        bool carte; // the card opened
        size_t personnes;
    };
    // In the first two cases the value typed in row 1 must outlive an action on row 2, which fills
    // the list again. In the third the refused -1 stops the action, so no card opens and the
    // stored 20000 stays.
    const Cas cas[] = {
        {"modify", "set TABLE2,1,COL8=21000\nselect TABLE2=2\nanswer MOD\nexpect line TABLE2,1=~\t21000\t\nanswer ESC\n",
         21000, true, 2},
        {"delete another", "set TABLE2,1,COL8=22000\nselect TABLE2=2\nanswer SUP\nyes\nexpect lines TABLE2=1\n"
                           "expect line TABLE2,1=~\t22000\t\nanswer ESC\n",
         22000, false, 1},
        {"a cell refused, modify", "set TABLE2,1,COL8=-1\nselect TABLE2=2\nanswer MOD\nexpect window DADS2_IFC\n"
                                   "expect line TABLE2,1=~\t-1\t\nanswer ESC\nyes\n",
         20000, false, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The company is emptied before each case, since one case deletes a person and others
        // change a salary.
        for (HLitRecherche("CLISOC", "CODSOC", kCode); !HEnDehors(); HLitRecherche("CLISOC", "CODSOC", kCode))
            HSupprime("CLISOC");
        salarie({"000000001", "DURAND", "Luc", "3", "4", "C", 0, "19700512", "20000103", 20000});
        salarie({"000000002", "MARTIN", "Eve", "1", "2", "M", 1, "19800101", "20100101", 40000});
        bool carte = false;
        OuvreSaisieSalarie = [&] { carte = true; };
        ScriptedRuntime& r = fenetre(c.etapes);
        EXPECT_EQ(carte, c.carte);
        EXPECT_EQ(personnes().size(), c.personnes);
        ASSERT_TRUE(litSalarie("000000001"));
        EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), c.salaire);
        // No card opened and nobody deleted: this singles out the refused case, where the message
        // must name the person, the value and the column.
        if (!c.carte && c.personnes == 2) {
            EXPECT_TRUE(std::any_of(r.log().begin(), r.log().end(), [](const std::string& l) {
                return l.rfind("ERREUR,DURAND Luc : la valeur « -1 » de la colonne « Salaire » est refusée.", 0) == 0;
            })) << ::testing::PrintToString(r.log());
        }
    }
}

// « Enregistrer » walks the list's rows once: the rows changed are checked
// and stored from that walk.
TEST_F(ListeDADSTest, SavingWalksTheListOnce)
{
    salarie({"000000001", "DURAND", "Luc", "3", "4", "C", 0, "19700512", "20000103", 20000});
    salarie({"000000002", "MARTIN", "Eve", "1", "2", "M", 1, "19800101", "20100101", 40000});
    // The rate of 150 % brings in the question, so checking, asking and storing all take place
    // within the one save.
    ScriptedRuntime& r = fenetre("set TABLE2,2,COL3=2\nset TABLE2,2,COL9=150\nanswer TF0\nyes\n");
    // The log has this line each time the number of rows is asked for, so a second walk for
    // storing after a first for checking would show as 2.
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "TABLE,OCCURRENCE,TABLE2"), 1);
    ASSERT_TRUE(litSalarie("000000002"));
    EXPECT_EQ(CLISOC.integer(clisoc::EnfantsACharge), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), 1.5f);
}

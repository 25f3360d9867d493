/*
 * Checks the payroll charges statement, the payslip print and the company summary by the print
 * variables they leave. Each test stores company, person and rubric records and exchange rows, or
 * fills the statement in memory, then runs a filling function between InitVariables and
 * TrieVariables. The results are read back by variable name under one key, and must be read before
 * LibereVariables. Record buffers, the edition, the parameter year and the unemployment amounts
 * are globals, so the order in which a test sets them and runs the print matters.
 */
#include "payroll/ImpEtatCharges.h"

#include "payroll/EtatSalarie.h"
#include "payroll/LignesEtat.h"
#include "payroll/TableSalariesEtat.h"
#include "services/ContexteDossier.h"
#include "services/DictionnaireImpression.h"
#include "services/dossier/Interfa.h"
#include "services/tables/Champs.h"
#include "services/dossier/DossierTest.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Used twice over: first piece of the text given to a filling function, and key under which its
// variables are read back. The print request ends with it as well.
const std::string kCle = "20251231CHARGE";

// Person "000000001" of company "01000001": Mr Jean DUPONT, director or not.
class ImpEtatChargesTest : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        CodeSocieteCourante = "01000001";
        CodePersonneCourante = "000000001";
        CodeMonnaie = "EUR";
        // These globals outlive a test, so they are zeroed before and after each one; otherwise
        // the 120.75 of the payslip test could show up in another test's note.
        CotisationsChomageTheoriques = {};
        NetImposableBulletin = 0;
        SOCIETE.clear();
        // The code is stored in two fields: "01" and "000001" joined give the current company,
        // 01000001.
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setText(societe::NOMSOCIETE, "ATELIERS DUPONT");
        ajoute("SOCIETE");
        // Emptied once the row is stored, so that a company name in a print has to come from the
        // stored row and not from what the buffer still holds.
        SOCIETE.clear();
    }
    void TearDown() override
    {
        CotisationsChomageTheoriques = {};
        NetImposableBulletin = 0;
        DossierTest::TearDown();
    }

    // Stores the single person of these tests. The pair that counts as a director on the statement
    // is category "1" with dirigeant "1", hence the default category: most callers only vary the
    // second field.
    static void personne(const std::string& dirigeant, const std::string& categorie = "1")
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, "000000001");
        CLISOC.setText(clisoc::CODSOC, "01000001");
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::Dirigeant, dirigeant);
        CLISOC.setText(clisoc::NOM, "DUPONT");
        CLISOC.setText(clisoc::PRENOM, "Jean");
        CLISOC.setText(clisoc::Sexe, "1");
        ajoute("CLISOC");
    }

    // Stores one rubric row of the person. For 82001 the flag chooses the article 82 note: "O"
    // gives charges included, "N" charges left out.
    static void rubrique(const std::string& code, const std::string& drapeau)
    {
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, "01000001");
        RETSURCO.setText(retsurco::CODCLI, "000000001");
        RETSURCO.setText(retsurco::RUBRIQUE, code);
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, 1000);
        RETSURCO.setText(retsurco::OPTION, drapeau);
        ajoute("RETSURCO");
    }

    // "BS" + kind rows of `lignes` statement lines, then the total row; the
    // lines include a CSG (100) and a CRDS (50) line.
    static void lignesPersonne(const std::string& genre, int lignes, double article82)
    {
        // The kind letter is part of the word, so "E" and "S" rows of one person live side by
        // side: BSE000000001 and BSS000000001.
        const std::string mot = "BS" + genre + "000000001";
        // Row 0 is the header: kind, number of lines, salary and article 82 premium, the last cut
        // to a whole number. Twelve lines and 1000 give "E,12,  30000,1000,".
        AjouteLigneInterfa(mot, "", 0, 0,
                           genre + "," + std::to_string(lignes) + ",  30000," + std::to_string(static_cast<int>(article82)) + ",");
        for (int i = 1; i <= lignes; ++i) {
            std::string libelle = "   . Ligne " + std::to_string(i);
            std::string salarial = "  10.00";
            if (i == 2) {
                libelle = "CSG non deductible";
                salarial = " 100.00";
            } else if (i == 3) {
                libelle = "CRDS";
                salarial = "  50.00";
            }
            // The pieces are in printing order, columns 1 to 6: label, base, employee rate,
            // employee amount, employer rate, employer amount.
            AjouteLigneInterfa(mot, "", i, 0, libelle + ",  30000, 6.900," + salarial + ", 8.550,2565.00,");
        }
        // The total row is numbered lignes + 2, so 14 after twelve lines, with lignes + 1 left
        // out. Its fourth, sixth and seventh pieces are the employee total (TOT2), the employer
        // total (TOT1) and the contribution named in a director's note.
        AjouteLigneInterfa(mot, "", lignes + 2, 0, "TOTAL,     ,     ,1200.00,     ,5000.00, 120.75,");
    }

    static void efface(const std::string& table, const std::string& cle)
    {
        // Goes back to the first row after each deletion rather than stepping on from a row that
        // is gone; an empty table ends the loop at once.
        for (HLitPremier(table, cle); !HEnDehors(); HLitPremier(table, cle))
            HSupprime(table);
    }

    // Runs one filling function through the whole print cycle and returns what it left. The
    // variables are sorted after filling and before being read, and copied into the map before
    // they are released, so the caller can compare them at leisure. The request itself is returned
    // under "demande".
    static std::map<std::string, std::string> prepare(void (*remplissage)(const std::string&), const std::string& texte,
                                                      std::initializer_list<const char*> noms)
    {
        InitVariables();
        remplissage(texte);
        TrieVariables();
        PremiereImpression();
        std::map<std::string, std::string> v;
        // Takes the first request only; a print that queued several would show just that one here.
        v["demande"] = ImpressionSuivante();
        for (const char* nom : noms)
            v[nom] = LitVariableCode(kCle, nom);
        LibereVariables();
        return v;
    }
};

TEST_F(ImpEtatChargesTest, StatementOfTwelveLinesFromTheExchangeRows)
{
    personne("0");
    rubrique("82001", "O");
    lignesPersonne("E", 12, 1000);
    lignesPersonne("S", 1, 0); // the other kind is not read
    // Whatever rubric the buffer holds, the person's own 82001 decides.
    RETSURCO.clear();
    RETSURCO.setText(retsurco::OPTION, "N");
    // The second piece picks the kind: 0 reads the "E" rows and prints "Existant", -1 reads the
    // "S" rows and prints "Simulé". Salary and article 82 premium follow.
    const auto v = prepare(ImpEtatCharges, kCle + ",0,30000,1000",
                           {"LETYPE", "PERSONNE", "SALAIRE", "ART82", "COL1001", "COL2001", "DUREE", "COL1003", "COL2003", "COL3003",
                            "COL4003", "COL5003", "COL6003", "COL1004", "COL1014", "COL1015", "TOT1", "TOT2", "TOT3", "TOT4",
                            "FINTAB1", "FINTAB2", "FINTAB3", "IWCODE", "NOMSOCIETE"});
    EXPECT_EQ(v.at("demande"), "IWETATC," + kCle);
    EXPECT_EQ(v.at("IWCODE").size(), 68u);
    EXPECT_EQ(v.at("NOMSOCIETE"), "ATELIERS DUPONT");
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), ""); // the buffer as it was
    EXPECT_EQ(v.at("LETYPE"), "Existant");
    EXPECT_EQ(v.at("PERSONNE"), "Mr Jean DUPONT");
    EXPECT_EQ(v.at("SALAIRE"), "30 000");
    EXPECT_EQ(v.at("ART82"), "1 000");
    EXPECT_EQ(v.at("COL1001"), "Rémunération");
    EXPECT_EQ(v.at("COL2001"), "30 000");
    EXPECT_EQ(v.at("DUREE"), "14");
    EXPECT_EQ(v.at("COL1003"), "   . Ligne 1");
    EXPECT_EQ(v.at("COL2003"), "30 000");
    EXPECT_EQ(v.at("COL3003"), "6,900");
    EXPECT_EQ(v.at("COL4003"), "10");
    EXPECT_EQ(v.at("COL5003"), "8,550");
    EXPECT_EQ(v.at("COL6003"), "2 565");
    EXPECT_EQ(v.at("COL1004"), "CSG non deductible");
    EXPECT_EQ(v.at("COL1014"), "   . Ligne 12");
    EXPECT_EQ(v.at("COL1015"), "");
    EXPECT_EQ(v.at("TOT1"), "5 000");
    EXPECT_EQ(v.at("TOT2"), "1 200");
    // Salary less the employee total: 30000 - 1200.
    EXPECT_EQ(v.at("TOT3"), "28 800");
    EXPECT_EQ(v.at("TOT4"), "29 950"); // 30000 - 1200 + 1000 + 100 + 50
    EXPECT_EQ(v.at("FINTAB1"), "* Charges URSSAF comprises");
    EXPECT_EQ(v.at("FINTAB2"), "");
}

TEST_F(ImpEtatChargesTest, ClosingLinesOfTheStudyPrint)
{
    struct Cas {
        std::string dirigeant, drapeau;
        double article82;
        std::string fintab1, fintab3;
    };
    // The first case shows that the option alone prints nothing without a premium, the second that
    // a premium brings the note, the third that a director's notes do not depend on either.
    const Cas cas[] = {
        {"0", "O", 0, "", ""},
        {"0", "N", 1000, "* Charges URSSAF non prises en compte", ""},
        {"1", "N", 0, "", "La contribution d'assurance chômage, recouvrée par l'URSSAF, aurait été de 121 €."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.dirigeant + c.drapeau);
        // The cases share one person and one key, so what the previous one stored must go first,
        // or its rows could be read in place of the new ones.
        SupprimeLignesInterfa("BS");
        efface("CLISOC", "CODCLISOC");
        efface("RETSURCO", "SOCCLIRUBR");
        personne(c.dirigeant);
        rubrique("82001", c.drapeau);
        // Two lines give a DUREE of 2 + 2 = 4. The total row still carries 120.75, which the
        // director's note rounds to 121.
        lignesPersonne("S", 2, c.article82);
        // std::to_string writes a double with six decimals, so the premium arrives as
        // "1000.000000" and has to be read as a number.
        const auto v = prepare(ImpEtatCharges, kCle + ",-1,30000," + std::to_string(c.article82),
                               {"LETYPE", "DUREE", "FINTAB1", "FINTAB2", "FINTAB3"});
        EXPECT_EQ(v.at("LETYPE"), "Simulé");
        EXPECT_EQ(v.at("DUREE"), "4");
        EXPECT_EQ(v.at("FINTAB1"), c.fintab1);
        EXPECT_EQ(v.at("FINTAB3"), c.fintab3);
        EXPECT_EQ(v.at("FINTAB2").empty(), c.dirigeant != "1");
    }
}

// The note on the unemployment insurance a director does not pay goes with
// the statement that keeps it aside, by one rule: a salaried director
// (category "1", « Dirigeant » Oui), « Dirigeant » in another category
// making none; in the optimisation edition, whose « Dirigeant » tells an
// associate, an associate of category "1".
TEST_F(ImpEtatChargesTest, TheDirectorsNoteFollowsTheStatementsRule)
{
    struct Cas {
        const char* edition;
        const char* categorie;
        const char* dirigeant;
        bool dirigeantEtat;
    };
    const Cas cas[] = {
        {"IFC", "0", "2", false},
        {"IFC", "1", "1", true},
        {"IFC", "2", "1", false},
        {"IFC", "3", "1", false},
        {"IFC", "1", "2", false},
        {"CALVENTO", "1", "1", true},
        {"CALVENTO", "3", "1", false},
    };
    // The edition is a global of the program, so it is put back after the loop. The checks inside
    // are EXPECT, which do not leave the test on a failure, so that line is still reached.
    const std::string edition = CodeLogiciel;
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.categorie + c.dirigeant);
        CodeLogiciel = c.edition;
        efface("CLISOC", "CODCLISOC");
        personne(c.dirigeant, c.categorie);
        // The rule is asked directly and then through the print, on the same person, so a change
        // to one that forgets the other fails here.
        EXPECT_EQ(DirigeantEtat(CodePersonneCourante), c.dirigeantEtat);
        const auto v = prepare(ImpEtatChargesBulletin, kCle + ",-1,29000.00,0", {"FINTAB2", "FINTAB3"});
        EXPECT_EQ(v.at("FINTAB2").empty(), !c.dirigeantEtat);
        // The unemployment amounts are zero in this test, yet a director still gets the sentence:
        // its presence follows the rule, not the amount.
        EXPECT_EQ(v.at("FINTAB3").empty(), !c.dirigeantEtat);
    }
    CodeLogiciel = edition;
}

TEST_F(ImpEtatChargesTest, WithoutExchangeRowsOnlyTheTypeAndThePerson)
{
    personne("1");
    // The rows stored are of kind "E" while the -1 below asks for "S", so the print finds none.
    // The person is a director, and even so no note is expected.
    lignesPersonne("E", 3, 0);
    const auto v = prepare(ImpEtatCharges, kCle + ",-1,30000,0", {"LETYPE", "PERSONNE", "DUREE", "TOT1", "FINTAB2"});
    EXPECT_EQ(v.at("demande"), "IWETATC," + kCle);
    EXPECT_EQ(v.at("LETYPE"), "Simulé");
    EXPECT_EQ(v.at("PERSONNE"), "Mr Jean DUPONT");
    EXPECT_EQ(v.at("DUREE"), "");
    EXPECT_EQ(v.at("TOT1"), "");
    EXPECT_EQ(v.at("FINTAB2"), "");
}

TEST_F(ImpEtatChargesTest, PayslipPrintFromTheStatementInMemory)
{
    personne("1");
    EffaceEtat();
    // Each line gives 30000 x 0.001 = 30 for the employee and 30000 x 0.07 = 2100 for the
    // employer; twelve of them make 360 and 25 200. Rates are fractions here and percentages in
    // print: 0.07 becomes 7,000.
    for (int i = 1; i <= 12; ++i)
        AjouteLigneEtat("02", "\xC2\xA0\xC2\xA0\xC2\xA0. Ligne " + std::to_string(i), 30000, 0.07, 0.001);
    NetImposableBulletin = 29640.4;
    // The note shows the sum of the two amounts: 100.5 + 20.25 = 120.75, printed as 121.
    CotisationsChomageTheoriques = {100.5, 20.25};
    const auto v = prepare(ImpEtatChargesBulletin, kCle + ",-1,29000.00,1000.00",
                           {"LETYPE", "SALAIRE", "ART82", "COL1001", "COL2001", "DUREE", "COL1003", "COL3003", "COL4003", "COL5003",
                            "COL6003", "COL1014", "COL1015", "TOT1", "TOT2", "TOT3", "TOT4", "FINTAB1", "FINTAB2", "FINTAB3"});
    EXPECT_EQ(v.at("demande"), "IWETATC," + kCle);
    EXPECT_EQ(v.at("LETYPE"), "Simulation");
    EXPECT_EQ(v.at("SALAIRE"), "29 000");
    EXPECT_EQ(v.at("ART82"), "1 000");
    EXPECT_EQ(v.at("COL1001"), "Rémunération annuelle");
    EXPECT_EQ(v.at("COL2001"), "29 000");
    EXPECT_EQ(v.at("DUREE"), "14");
    EXPECT_EQ(v.at("COL1003"), "   . Ligne 1");
    EXPECT_EQ(v.at("COL3003"), "0,100");
    EXPECT_EQ(v.at("COL4003"), "30");
    EXPECT_EQ(v.at("COL5003"), "7,000");
    EXPECT_EQ(v.at("COL6003"), "2 100");
    EXPECT_EQ(v.at("COL1014"), "   . Ligne 12");
    EXPECT_EQ(v.at("COL1015"), "");
    EXPECT_EQ(v.at("TOT1"), "25 200");
    EXPECT_EQ(v.at("TOT2"), "360");
    // Here the salary comes from the text, not from the base of the lines: 29000 - 360 = 28640.
    EXPECT_EQ(v.at("TOT3"), "28 640");
    EXPECT_EQ(v.at("TOT4"), "29 640");
    EXPECT_EQ(v.at("FINTAB1"), "");
    EXPECT_EQ(v.at("FINTAB2"), "Un dirigeant mandataire social sans contrat de travail ne relève pas de l'assurance chômage. ");
    EXPECT_EQ(v.at("FINTAB3"), "La contribution d'assurance chômage, recouvrée par l'URSSAF, aurait été de 121 €.");
    EXPECT_EQ(TableSalariesEtat[1].Libelle(), "   . Ligne 1"); // blanks in the statement too
}

// A statement of a year without rules of its own says which year's it
// applied, under the table; a year with its own says nothing.
TEST_F(ImpEtatChargesTest, TheRulesOfAnotherYearAreSaid)
{
    personne("0");
    lignesPersonne("E", 3, 0);
    AjouteLigneInterfa("BZE3", "", 1, 0, "DUPONT Jean,30000,23400,23400,6600,12000.50,18600.50,");
    EffaceEtat();
    AjouteLigneEtat("02", ". Maladie", 30000, 0.13, 0);
    const std::string mention = "Charges de 2027 : règles de 2026 appliquées.";
    for (const char* annee : {"2026", "2027"}) {
        SCOPED_TRACE(annee);
        // The year of the rules comes from this global. The key starts with 2025 in both turns,
        // and the note must not follow it.
        AnneeParametres = annee;
        const std::string attendue = std::string(annee) == "2027" ? mention : "";
        EXPECT_EQ(prepare(ImpEtatCharges, kCle + ",0,30000,0", {"REGLES"}).at("REGLES"), attendue);
        EXPECT_EQ(prepare(ImpEtatChargesBulletin, kCle + ",0,30000.00,0", {"REGLES"}).at("REGLES"), attendue);
        EXPECT_EQ(prepare(ImpEtatChargesSynthese, kCle + ",,E", {"REGLES"}).at("REGLES"), attendue);
    }
}

TEST_F(ImpEtatChargesTest, SynthesisOfTheNonCadresOnly)
{
    // The word holds the kind and then the group: BZE3 is existing, group 3. The pieces after the
    // name start with the salary; the sixth is the employer charges and the seventh the total
    // charges, here 6600 + 12000.50.
    AjouteLigneInterfa("BZE3", "", 1, 0, "DUPONT Jean,30000,23400,23400,6600,12000.50,18600.50,");
    AjouteLigneInterfa("BZE3", "", 2, 0, "MARTIN Paul,1234.5,1000,1000,234.5,500,734.5,");
    // A row of the other kind and another group: if it were read, the group 1 variables checked
    // below would no longer be blank.
    AjouteLigneInterfa("BZS1", "", 1, 0, "SIMULE Luc,99999,1,1,1,1,1,");
    InitVariables();
    ImpEtatChargesSynthese(kCle + ",,E");
    TrieVariables();
    PremiereImpression();
    EXPECT_EQ(ImpressionSuivante(), "IWETATCS," + kCle);
    const auto lit = [](const std::string& nom) { return LitVariableCode(kCle, nom); };
    EXPECT_EQ(lit("ETCSLETYPE"), "(existant)");
    EXPECT_EQ(lit("NOMSOCIETE"), "ATELIERS DUPONT");
    EXPECT_EQ(lit("ETCSNONCADRES"), "non cadres");
    EXPECT_EQ(lit("ETCSCADRES"), "");
    EXPECT_EQ(lit("ETCSART36"), "");
    // The leading digit is the group of the row's word and the four last digits the row's place in
    // that group.
    EXPECT_EQ(lit("3ETCSNOMPRENOM0001"), "DUPONT Jean");
    EXPECT_EQ(lit("3ETCSSALAIRE0001"), "30 000");
    EXPECT_EQ(lit("3ETCSCHARGESPATRONALES0001"), "12 000,50");
    EXPECT_EQ(lit("3ETCSNOMPRENOM0002"), "MARTIN Paul");
    EXPECT_EQ(lit("3ETCSNOMPRENOM0003"), "");
    EXPECT_EQ(lit("3ETCSNOMBRE"), "2");
    EXPECT_EQ(lit("3ETCSFIN1"), "31 234,50");
    // 18600.50 + 734.50.
    EXPECT_EQ(lit("3ETCSFIN6"), "19 335,00");
    EXPECT_EQ(lit("3ETCSFIN7"), "43 735,00"); // salaries + employer charges
    // A group without rows leaves its own table blank, whereas its line in the recap, table 4,
    // prints 0,00. The recap has a line for each of the three groups, the non cadres being the
    // third.
    EXPECT_EQ(lit("1ETCSNOMBRE"), "");
    EXPECT_EQ(lit("1ETCSNOMPRENOM0001"), "");
    EXPECT_EQ(lit("ETCSTOTAL"), "total");
    EXPECT_EQ(lit("4ETCSNOMBRE"), "3");
    EXPECT_EQ(lit("4ETCSNOMPRENOM0002"), "Article 36");
    EXPECT_EQ(lit("4ETCSSALAIRE0001"), "0,00");
    EXPECT_EQ(lit("4ETCSTOTALCHARGES0002"), "0,00");
    EXPECT_EQ(lit("4ETCSSALAIRE0003"), "31 234,50");
    EXPECT_EQ(lit("4ETCSFIN1"), "31 234,50");
    EXPECT_EQ(lit("4ETCSFIN5"), "12 500,50");
    LibereVariables();

    // The simulated kind reads its own rows; without any row no total is written.
    SupprimeLignesInterfa("BZ");
    // The variables start afresh for the second run, or the totals of the first would still be
    // there to read. Only variables are checked, so no print request is taken.
    InitVariables();
    ImpEtatChargesSynthese(kCle + ",,S");
    TrieVariables();
    EXPECT_EQ(lit("ETCSLETYPE"), "(simulation)");
    EXPECT_EQ(lit("ETCSTOTAL"), "");
    EXPECT_EQ(lit("4ETCSNOMBRE"), "");
    EXPECT_EQ(lit("4ETCSSALAIRE0001"), "");
    LibereVariables();
}

// The summary's notes gather those of the persons' statements: the article
// 82 premiums with or without their charges, and the directors with the
// unemployment contribution they would have paid, summed.
TEST_F(ImpEtatChargesTest, SynthesisNotesGatherThePersonsNotes)
{
    struct Cas {
        const char* nom;
        std::vector<std::string> queues; // pieces 8 to 10 of each row
        const char* fintab1;
        const char* fintab3;
    };
    // In the queues, piece 8 is the article 82 option, piece 9 tells a director and piece 10 the
    // contribution. Rows that stop after seven pieces must still be read, and give no note.
    const std::vector<Cas> cas = {
        {"none", {",0,0,", "", ""}, "", ""},
        {"rows of before", {"", ""}, "", ""},
        {"charges in", {"O,0,0,", ",0,0,"}, "* Charges URSSAF comprises", ""},
        {"charges out", {"N,0,0,"}, "* Charges URSSAF non prises en compte", ""},
        {"both", {"O,0,0,", "N,0,0,"}, "* Charges URSSAF comprises ou non selon l'option de chaque salarié", ""},
        {"directors", {",1,1200.40,", ",0,999,", "N,1,800,"}, "* Charges URSSAF non prises en compte", "La contribution d'assurance chômage, recouvrée par l'URSSAF, aurait été de 2 000 €."},
        // A nil contribution is named, not left a gap ("aurait été de .").
        {"directors at 0", {",1,0,"}, "", "La contribution d'assurance chômage, recouvrée par l'URSSAF, aurait été de 0 €."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        SupprimeLignesInterfa("BZ");
        int n = 0;
        for (const std::string& queue : c.queues) {
            ++n;
            // The second row goes to group 1 and the others to group 3, so the notes have to be
            // gathered across the groups and not within one.
            AjouteLigneInterfa(n == 2 ? "BZE1" : "BZE3", "", n, 0,
                               "P" + std::to_string(n) + ",1000,800,800,200,400,600," + queue);
        }
        InitVariables();
        ImpEtatChargesSynthese(kCle + ",,E");
        TrieVariables();
        const auto lit = [](const std::string& nom) { return LitVariableCode(kCle, nom); };
        EXPECT_EQ(lit("ETCSTOTAL"), "total");
        EXPECT_EQ(lit("FINTAB1"), c.fintab1);
        EXPECT_EQ(lit("FINTAB2"), *c.fintab3 ? "Un dirigeant mandataire social sans contrat de travail ne relève pas de l'assurance chômage. " : "");
        EXPECT_EQ(lit("FINTAB3"), c.fintab3);
        LibereVariables();
    }
}

} // namespace

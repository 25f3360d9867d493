/*
 * The tests run the remuneration statement window of one manager and check it through its fields,
 * its printed variables and the person's stored row. The statement's lines live in a global table
 * which a test fills, or declares empty through NbSalariesEtat, before it calls
 * EcranEtatRemuneration. Printing goes through the apercuEtatRemuneration callback, replaced here
 * by one that builds the print variables and copies them. The fixture allocates the program's
 * buffers and makes the manager the current person, which has to be done before the window opens.
 */
#include "shell/EtatRemuneration.h"
#include "studies/ImpEtatRemuneration.h"
#include "shell/Salaries.h"

#include "PersonnesTestSupport.h"
#include "payroll/TableSalariesEtat.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "shell/Tampons.h"

#include <map>

namespace {

const std::string kDirigeant = "010000011";

// A statement of 12 lines: nine contributions, then one line each of codes
// "01", "41" and "45"; line 100 carries 78 as its sixth amount.
void etatFictif()
{
    // Line i, counted from 1, carries 100 × i and i, so a total shows which lines went into it.
    TableSalariesEtat.clear();
    const char* codes[] = {"10", "10", "11", "12", "13", "14", "20", "21", "33", "01", "41", "45"};
    for (int i = 1; i <= 12; ++i) {
        LigneEtat& l = TableSalariesEtat[i];
        l.FixeCode(codes[i - 1]);
        l.FixeLibelle("Ligne " + std::to_string(i));
        l.Base.fixe(40000);
        l.TauxSalarial.fixe(0.01 * i);
        l.MontantSalarial.fixe(100.0 * i);
        l.MontantAutre.fixe(i);
    }
    // The totals line is filled by hand and not added up: 78 is 1 + 2 + … + 12, in agreement with
    // the lines.
    TableSalariesEtat[LigneTotaux].MontantAutre.fixe(78);
    NbSalariesEtat = 12;
}

} // namespace

class EtatRemunerationTest : public PersonnesTest {
protected:
    void SetUp() override
    {
        PersonnesTest::SetUp();
        AlloueTampons();
        CategorieCourante = "0";
        ajoutePersonne(kDirigeant, kSociete, "0", "LEROY");
        // Persons are keyed by their own code followed by the company's, so the same manager can
        // exist in several companies.
        HLitRecherche("CLISOC", "CODCLISOC", kDirigeant + std::string(kSociete));
        // Field 18 holds the regime's code; "1" is printed as "Commerçant".
        CLISOC.setText(18, "1");
        HModifie("CLISOC");
        CodePersonneCourante = kDirigeant;
    }
    void TearDown() override
    {
        // The callback captures a test's local variables by reference, so it must not outlive the
        // test.
        apercuEtatRemuneration = nullptr;
        LibereTampons();
        PersonnesTest::TearDown();
    }
};

TEST_F(EtatRemunerationTest, ShowsTheStatementAndPrintsItsLinesAndTotals)
{
    etatFictif();
    // Filled inside the callback because LibereVariables ends it: the printed values have to be
    // copied out before then.
    std::map<std::string, std::string> valeurs;
    int apercus = 0;
    apercuEtatRemuneration = [&] {
        ++apercus;
        InitVariables();
        ImpEtatRemunerationTNS();
        TrieVariables();
        PremiereImpression();
        // The request is the document's name, a comma, then the prefix under which its variables
        // are read.
        const std::string demande = ImpressionSuivante();
        valeurs["demande"] = demande.substr(0, demande.find(','));
        const std::string prefixe = demande.substr(demande.find(',') + 1);
        for (const char* nom : {"ETRMLG1", "VAL1001", "VAL2001", "VAL2003", "VAL1004", "REGIME", "QUALITE",
                                "ETRMCOL1001", "ETRMCOL2001", "ETRMCOL3001", "ETRMCOL4001", "ETRMCOL5001",
                                "ETRMCOL1012", "ETRMCOL4013", "ETRMCOL5013", "ETRMCOL6013", "ETRMCOL7013",
                                "ETRMCOL1013", "ETRMNB1", "IWCODE"})
            valeurs[nom] = LitVariableCode(prefixe, nom);
        LibereVariables();
        // True on the first run only, so the preview is expected to run twice for one "IMP".
        return apercus == 1; // a theme change asks for a second run
    };
    ScriptedRuntime& r = run("expect window ETATREMU\n"
                             "expect field CLINOM=LEROY Jean\n"
                             "expect field SALAIRE_1=Rémunération imposable 40 000 €.\n"
                             "expect field SALAIRE_3=Assiette cotisations CSG/CRDS 40 000 €.\n"
                             "expect field TOTCOT5=4 500.00\n"
                             "expect field TOTCOT3=3 333.00\n"
                             "expect field TOTCOT4=78.00\n"
                             "expect field TOTCOT6=7 911.00\n"
                             "expect field SALAIRE=Rémunération nette 37 879 €.\n"
                             "expect field LIBELLE,12=Ligne 12\n"
                             "answer IMP\n"
                             "answer ESC\n");
    EcranEtatRemuneration(0, 40000);
    r.finish();

    EXPECT_EQ(apercus, 2);
    EXPECT_EQ(valeurs["demande"], "IWPETATREM");
    EXPECT_EQ(valeurs["ETRMNB1"], "12");
    EXPECT_EQ(valeurs["ETRMCOL1001"], "Ligne 1");
    EXPECT_EQ(valeurs["ETRMCOL2001"], "40 000.00");
    EXPECT_EQ(NettoieChaine(valeurs["ETRMCOL3001"], 3), "1.00");
    EXPECT_EQ(valeurs["ETRMCOL4001"], "100.00");
    EXPECT_EQ(valeurs["ETRMCOL5001"], "1.00");
    EXPECT_EQ(valeurs["ETRMCOL1012"], "Ligne 12");
    // A column's name ends with its line on three digits: with 12 lines printed, the totals come
    // on 013.
    EXPECT_EQ(valeurs["ETRMCOL1013"], "") << "the totals line holds only the totals";
    EXPECT_EQ(valeurs["ETRMCOL4013"], "3 333.00");
    EXPECT_EQ(valeurs["ETRMCOL5013"], "78.00");
    EXPECT_EQ(valeurs["ETRMCOL6013"], "4 500.00");
    EXPECT_EQ(valeurs["ETRMCOL7013"], "7 911.00");
    EXPECT_EQ(valeurs["ETRMLG1"].rfind("Rémunération annuelle : ", 0), 0u) << valeurs["ETRMLG1"];
    EXPECT_EQ(valeurs["VAL1001"], "Rémunération brute");
    EXPECT_EQ(valeurs["VAL1004"], "Assiette de cotisations CGS/CRDS");
    EXPECT_EQ(valeurs["VAL2001"], "40 000");
    EXPECT_EQ(valeurs["VAL2003"], "40 000");
    EXPECT_EQ(valeurs["REGIME"], "Commerçant");
    EXPECT_EQ(valeurs["QUALITE"], "1");
    EXPECT_EQ(valeurs["IWCODE"].size(), 68u);
}

// Dividends count only above a tenth of the person's share of the capital: 10 000 × 0.5 / 10 =
// 500, so 5 000 adds 4 500. Another person's four amounts of 2 500 bring the capital to 20 000 and
// the limit to 1 000, so only 4 000 is added. Rubrics 84001 and 85001 add 1 000 + 200, and 84002
// adds its 500 only with the switch.
TEST_F(EtatRemunerationTest, ContributionBaseAddsRubricsAndDividendsAboveTheLimit)
{
    struct Case {
        const char* name;
        double dividendes;
        float part;
        float capital;
        float autresMontants; // fields 72 of another person, each of four values
        uint8_t interrupteur;
        bool rubriques;
        const char* base;
    };
    const Case cases[] = {
        {"dividends of 5,000 for half of 10,000: limit 500", 5000, 0.5f, 10000, 0, 0, false, "44 500"},
        {"dividends of 0.1 never count", 0.1, 0.5f, 0, 0, 0, false, "40 000"},
        {"dividends under the limit", 400, 0.5f, 10000, 0, 0, false, "40 000"},
        {"other persons' amounts count with the capital", 5000, 0.5f, 10000, 2500, 0, false, "44 000"},
        {"rubrics 84001 and 85001", 0, 0, 0, 0, 0, true, "41 200"},
        {"84002 with the switch only", 0, 0, 0, 0, 1, true, "41 700"},
    };
    int numero = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh company for each case.
        const std::string societe = "01" + EntierEnChaine(numero++, 6);
        ajouteSociete(societe);
        HLitRecherche("SOCIETE", "CODSOC", societe);
        SOCIETE.setReal(14, c.capital);
        HModifie("SOCIETE");
        ajoutePersonne(kDirigeant, societe, "0", "LEROY");
        HLitRecherche("CLISOC", "CODCLISOC", kDirigeant + societe);
        CLISOC.setReal(86, c.dividendes);
        CLISOC.setReal(76, c.part);
        HModifie("CLISOC");
        ajoutePersonne("010000021", societe, "1", "MARTIN");
        // ajoutePersonne leaves CLISOC on MARTIN, so the amounts go to him and not to the manager.
        for (int i = 1; i <= 4; ++i)
            CLISOC.setReal(72, c.autresMontants, i);
        HModifie("CLISOC");
        if (c.rubriques) {
            CodeSocieteCourante = societe;
            for (const auto& [rubrique, montant] : {std::pair{"84001", 1000.0}, {"85001", 200.0}, {"84002", 500.0}}) {
                RETSURCO.clear();
                RETSURCO.setText(1, kDirigeant);
                RETSURCO.setText(2, rubrique);
                RETSURCO.setText(3, "001");
                RETSURCO.setReal(4, montant);
                RETSURCO.setText(15, societe);
                ajoute(RETSURCO);
            }
        }
        CodeSocieteCourante = societe;
        CodePersonneCourante = kDirigeant;
        // No statement line: the base must come from the pay, the dividends and the rubrics alone.
        NbSalariesEtat = 0;

        ScriptedRuntime& r = run(std::string("expect field SALAIRE_2=Assiette cotisations ") + c.base + " €.\n"
                                 "answer TF0\n");
        EcranEtatRemuneration(c.interrupteur, 40000);
        r.finish();
        EXPECT_EQ(TextesEtatRemuneration[2], c.base);
        // The additions change the contribution base only; the taxable pay stays as passed in.
        EXPECT_EQ(TextesEtatRemuneration[0], "40 000");
    }
}

// The window is left by "ESC", so what the file holds afterwards was written by "REG" and "REH"
// themselves.
TEST_F(EtatRemunerationTest, RegimeAndClassChangesAreWrittenAtOnce)
{
    ScriptedRuntime& r = run("set CCI=3\n"
                             "answer REG\n"
                             "set COTPREV=7\n"
                             "answer REH\n"
                             "answer ESC\n");
    EcranEtatRemuneration(0, 40000);
    r.finish();
    // Reads the row again, so the checks see the file and not what the window left in the record.
    HLitRecherche("CLISOC", "CODCLISOC", kDirigeant + std::string(kSociete));
    EXPECT_EQ(CLISOC.text(18), "3");
    EXPECT_EQ(CLISOC.integer(28), 7);
    EXPECT_NE(std::find(r.log().begin(), r.log().end(), "ECRAN,SELECTION,+,COTPREV"), r.log().end());
}

// "0", the empty code and "-1" all give C.A.V.E.C: a person without a usable code still gets a
// label.
TEST(LibelleRegime, NamesEveryRegimeAndFallsBackOnTheFourth)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1", "Commerçant"}, {"3", "C.I.P.A.V"}, {"8", "C.A.R.M.F non conv."}, {"9", "C.N.B.F"},
        {"0", "C.A.V.E.C"}, {"", "C.A.V.E.C"}, {"-1", "C.A.V.E.C"},
    };
    for (const auto& [code, libelle] : cases)
        EXPECT_EQ(LibelleRegime(code), libelle) << code;
}

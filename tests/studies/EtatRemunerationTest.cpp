/*
 * Drives the remuneration statement screen, EcranEtatRemuneration, through scripted runs and
 * checks what it shows, prints and stores. A script is loaded with run() before the screen opens;
 * it sets fields, gives answers and states expected field texts, and finish() is called once the
 * screen has returned. The screen works on global state: the current company and person, the
 * CLISOC record and the table TableSalariesEtat, which the fixture allocates and releases.
 * Expected amounts come from the same calculation functions or from fixed cases, and stored
 * changes are checked by searching the record again.
 */
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "studies/EtatRemuneration.h"
#include "studies/ImpEtatRemuneration.h"

#include "services/dossier/PersonnesTestSupport.h"
#include "payroll/EtatTNS.h"
#include "payroll/MargesLegales.h"
#include "payroll/TableSalariesEtat.h"
#include "services/Conversions.h"
#include "print/TFORM_imp.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/DictionnaireImpression.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace {

// Nine characters, the full width of a person code in the CODCLISOC key, so the company code can
// be appended without padding.
const std::string kDirigeant = "010000011";

} // namespace

// Gives each test an allocated statement table and one current person, LEROY, in category "0" with
// regime "1". The regime is set on the stored record, which is why the person is searched and
// modified after being added.
class EtatRemunerationTest : public PersonnesTest {
protected:
    void SetUp() override
    {
        PersonnesTest::SetUp();
        TableSalariesEtat.allocate();
        NbSalariesEtat = -1;
        CategorieCourante = "0";
        ajoutePersonne(kDirigeant, kSociete, "0", "LEROY");
        HLitRecherche("CLISOC", "CODCLISOC", kDirigeant + std::string(kSociete));
        CLISOC.setText(clisoc::Regime, "1");
        HModifie("CLISOC");
        CodePersonneCourante = kDirigeant;
    }
    void TearDown() override
    {
        // The table is released before the base fixture is torn down, in the reverse order of
        // SetUp, and the count goes back to -1 so that no later test takes it for filled.
        TableSalariesEtat.release();
        NbSalariesEtat = -1;
        PersonnesTest::TearDown();
    }
};

// As the screen shows an amount: thousands grouped, the decimals apart, the
// minus sign on the number, no surrounding blanks.
std::string montantAffiche(double valeur, int decimales)
{
    std::string brut = NettoieChaine(ReelEnChaine(-9, decimales, valeur), 3);
    // The sign is set aside so that only digits reach the grouping. With two decimals, -1234.5
    // becomes "-1234.50", then "1234" is grouped to "1 234" and the result is "-1 234.50".
    const std::string signe = !brut.empty() && brut[0] == '-' ? "-" : "";
    brut.erase(0, signe.size());
    const size_t point = brut.find('.');
    // Without decimals there is no point to cut at, and the whole text is grouped.
    if (point == std::string::npos)
        return signe + NettoieChaine(FormatMilliers(brut), 3);
    return signe + NettoieChaine(FormatMilliers(brut.substr(0, point)), 3) + brut.substr(point);
}

// Computes the statement first, builds the expected screen texts from it, then lets the script
// print from the screen, close the preview and leave. The preview's recorded pages are searched
// afterwards for the same figures.
TEST_F(EtatRemunerationTest, ShowsTheStatementAndPrintsItsLinesAndTotals)
{
    // The self-employed statement of the person (fund code "1") on 40,000,
    // computed beforehand to know what the screen must show.
    std::string base;
    CalculeEtatTNS(kDirigeant, base, 40000, 0);
    const int n = NbSalariesEtat;
    // Rows count from 1, and rows 1 and 2 are read below.
    ASSERT_GT(n, 2);
    double s5 = 0;
    for (int i = 1; i <= n; ++i) {
        const std::string code = TableSalariesEtat[i].Code();
        // Codes 01, 41 and 45 are kept out of this sum because they make up s3; counting them here
        // would put them twice in the grand total s5 + s3 + s4.
        if (code != "01" && code != "41" && code != "45")
            s5 += TableSalariesEtat[i].MontantSalarial.valeur();
    }
    const double s3 = double(TotalLignesEtat("01", 7)) + TotalLignesEtat("41", 7) + TotalLignesEtat("45", 7);
    const double s4 = TableSalariesEtat[LigneTotaux].MontantAutre.valeur();
    // Only 01 and 41 reduce the net pay; 45 belongs to s3 but is not deducted here.
    const double net = 40000 - TotalLignesEtat("01", 7) - TotalLignesEtat("41", 7);
    const std::string titre = TableSalariesEtat[1].Libelle();
    // A copy, so the expected amounts stay those of this calculation whatever later happens to the
    // table.
    const LigneEtat maladie = TableSalariesEtat[2];
    ASSERT_EQ(maladie.Code(), "02");

    // The study reports are installed before the script answers IMP, which prints one of them.
    InstalleImpressionsEtudes();
    ScriptedRuntime& r = run("expect window ETATREMU\n"
                             "expect field CLINOM=LEROY Jean\n"
                             "expect field SALAIRE_1=Rémunération imposable 40 000 €.\n"
                             "expect field SALAIRE_3=Assiette cotisations CSG/CRDS "
                             + FormatMilliers(base) + " €.\n"
                                                      "expect field TOTCOT5="
                             + montantAffiche(s5, 2) + "\n"
                                                       "expect field TOTCOT3="
                             + montantAffiche(s3, 2) + "\n"
                                                       "expect field TOTCOT4="
                             + montantAffiche(s4, 2) + "\n"
                                                       "expect field TOTCOT6="
                             + montantAffiche(s5 + s3 + s4, 2) + "\n"
                                                                 "expect field SALAIRE=Rémunération nette "
                             + montantAffiche(net, 0) + " €.\n"
                                                        "expect field LIBELLE,1="
                             + titre + "\n"
                                       "answer IMP\n"
                                       "preview close\n"
                                       "answer ESC\n");
    EcranEtatRemuneration(0, 40000);
    r.finish();

    // The preview shows the statement: its lines, their amounts and the totals.
    ASSERT_NE(FormeApercu(), nullptr);
    std::vector<std::string> textes;
    for (const auto& page : platform::page::copyPages(FormeApercu()->Apercu()).pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                textes.push_back(t->text);
    // Looks for the expected text anywhere inside a printed text, since a label or amount may be
    // part of a longer sentence.
    const auto montre = [&](const std::string& attendu) {
        return std::any_of(textes.begin(), textes.end(),
                           [&](const std::string& t) { return t.find(attendu) != std::string::npos; });
    };
    for (int i = 1; i <= n; ++i)
        EXPECT_TRUE(montre(TableSalariesEtat[i].Libelle())) << "line " << i;
    for (const std::string& attendu : {titre, montantAffiche(maladie.Base.valeur(), 2),
                                       montantAffiche(maladie.MontantSalarial.valeur(), 2), montantAffiche(s3, 2), montantAffiche(s4, 2),
                                       montantAffiche(s5, 2), montantAffiche(s5 + s3 + s4, 2), std::string("Rémunération brute"),
                                       std::string("Assiette de cotisations CGS/CRDS"), std::string("40 000"), std::string("Commerçant")})
        EXPECT_TRUE(montre(attendu)) << attendu;
}

// The base is the pay of 40,000 plus the dividends above a limit and the amounts of some rubrics.
// The limit is 10 % of the person's share of the capital: 0.5 × 10,000 × 10 % = 500, so dividends
// of 5,000 add 4,500, and dividends of 400 add nothing. Amounts of other persons raise the
// capital: 4 × 2,500 more gives a limit of 1,000 and a base of 44,000. Rubrics 84001 and 85001 add
// 1,000 + 200; 84002 adds its 500 only with the switch.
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
    // Raised for each case, so persons, capital and rubrics of one case cannot enter the base of
    // the next.
    int numero = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh company for each case.
        const std::string societe = "01" + EntierEnChaine(numero++, 6);
        ajouteSociete(societe);
        HLitRecherche("SOCIETE", "CODSOC", societe);
        SOCIETE.setReal(societe::CAPITAL, c.capital);
        HModifie("SOCIETE");
        ajoutePersonne(kDirigeant, societe, "0", "LEROY");
        HLitRecherche("CLISOC", "CODCLISOC", kDirigeant + societe);
        CLISOC.setReal(clisoc::Dividendes, c.dividendes);
        CLISOC.setReal(clisoc::PartCapital, c.part);
        HModifie("CLISOC");
        ajoutePersonne("010000021", societe, "1", "MARTIN");
        // Four values of the same field, told apart by the index from 1 to 4. They go to the
        // person just added, whose record is still the current one.
        for (int i = 1; i <= 4; ++i)
            CLISOC.setReal(clisoc::Montants1, c.autresMontants, i);
        HModifie("CLISOC");
        if (c.rubriques) {
            CodeSocieteCourante = societe;
            for (const auto& [rubrique, montant] : {std::pair{"84001", 1000.0}, {"85001", 200.0}, {"84002", 500.0}}) {
                RETSURCO.clear();
                RETSURCO.setText(retsurco::CODCLI, kDirigeant);
                RETSURCO.setText(retsurco::RUBRIQUE, rubrique);
                RETSURCO.setText(retsurco::SEQUENCE, "001");
                RETSURCO.setReal(retsurco::MONTANT, montant);
                RETSURCO.setText(retsurco::CODSOC, societe);
                ajoute(RETSURCO);
            }
        }
        // Needed in every case, with or without rubrics: the screen works on the current company
        // and person.
        CodeSocieteCourante = societe;
        CodePersonneCourante = kDirigeant;
        // Drops the row count left by the previous case's statement.
        NbSalariesEtat = 0;

        ScriptedRuntime& r = run(std::string("expect field SALAIRE_2=Assiette cotisations ") + c.base + " €.\n"
                                                                                                        "answer TF0\n");
        EcranEtatRemuneration(c.interrupteur, 40000);
        r.finish();
        // The texts kept in the global array must agree with the screen: index 2 is the
        // contribution base, index 0 the taxable pay.
        EXPECT_EQ(TextesEtatRemuneration[2], c.base);
        EXPECT_EQ(TextesEtatRemuneration[0], "40 000");
    }
}

// The script leaves with ESC after both changes, so finding them in the record shows that REG and
// REH store them at once and not when the screen closes.
TEST_F(EtatRemunerationTest, RegimeAndClassChangesAreWrittenAtOnce)
{
    ScriptedRuntime& r = run("set CCI=3\n"
                             "answer REG\n"
                             "set COTPREV=7\n"
                             "answer REH\n"
                             "answer ESC\n");
    EcranEtatRemuneration(0, 40000);
    r.finish();
    // Searching again loads the stored record into CLISOC, so the checks read the file's values
    // and not what the screen left in memory.
    HLitRecherche("CLISOC", "CODCLISOC", kDirigeant + std::string(kSociete));
    EXPECT_EQ(CLISOC.text(clisoc::Regime), "3");
    EXPECT_EQ(CLISOC.integer(clisoc::Classe), 7);
    EXPECT_NE(std::find(r.log().begin(), r.log().end(), "ECRAN,SELECTION,+,COTPREV"), r.log().end());
}

// No regime chosen is refused as in the person window: said, nothing
// written, the stored regime shown again.
TEST_F(EtatRemunerationTest, NoRegimeChosenIsRefusedAndNothingIsWritten)
{
    HLitRecherche("CLISOC", "CODCLISOC", kDirigeant + std::string(kSociete));
    // A regime other than the fixture's "1", so that the field showing 3 again can only come from
    // this record.
    CLISOC.setText(clisoc::Regime, "3");
    HModifie("CLISOC");
    // Taken after the change to "3": the whole record is compared at the end, so an unwanted write
    // to another field would show too.
    const std::vector<uint8_t> avant = CLISOC.save();
    ScriptedRuntime& r = run("set CCI=-1\n"
                             "answer REG\n"
                             "expect field CCI=3\n"
                             "answer ESC\n");
    EcranEtatRemuneration(0, 40000);
    r.finish();
    EXPECT_TRUE(std::find(r.log().begin(), r.log().end(), "ERREUR,Le régime social est obligatoire.") != r.log().end());
    // The refusal is reported through the runtime's log as an error entry, not as a message box.
    EXPECT_TRUE(boites.empty());
    HLitRecherche("CLISOC", "CODCLISOC", kDirigeant + std::string(kSociete));
    EXPECT_TRUE(CLISOC.save() == avant);
}

// An unknown, empty or negative code gives the same label as "0" instead of an empty text, whereas
// "8" and "9" have labels of their own.
TEST(LibelleRegime, NamesEveryRegimeAndFallsBackOnTheFourth)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1", "Commerçant"},
        {"3", "C.I.P.A.V"},
        {"8", "C.A.R.M.F non conv."},
        {"9", "C.N.B.F"},
        {"0", "C.A.V.E.C"},
        {"", "C.A.V.E.C"},
        {"-1", "C.A.V.E.C"},
    };
    for (const auto& [code, libelle] : cases)
        EXPECT_EQ(LibelleRegime(code), libelle) << code;
}

/*
 * Prepares the remuneration statement from a simulated payslip window and checks the variables it
 * stores, then the printed documents. SetUp writes the company record and installs a responder
 * that plays the window, answering with texts that name the cell asked for. prepare runs the whole
 * cycle, from opening the variable store to releasing it, and hands back copies of the values. The
 * last test goes through ReportBench instead, and reads the text of the PDF and RTF output.
 */
#include "studies/ImpEtatRemuneration.h"

#include "reports/ReportBench.h"
#include "reports/studies/TIMPETATREM.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

const std::string kSociete = "01000001";
const std::string kCle = "20251231SIMTNS";

// The payslip simulation's window: a "BULPAI" table of `lignes` rows and the
// four totals fields, answered by a recording gateway.
class ImpEtatRemunerationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetDossierContext();
        SOCIETE.clear();
        // The company code is split as the record holds it, two characters and then the rest; the
        // joined code becomes the current company below.
        SOCIETE.setText(societe::NUMCOMMER, kSociete.substr(0, 2));
        SOCIETE.setText(societe::NUMSOC, kSociete.substr(2));
        SOCIETE.setText(societe::NOMSOCIETE, "ATELIERS DUPONT");
        HAjoute("SOCIETE");
        // A fatal failure here keeps the test body from running, so a record that was not written
        // is not mistaken for a wrong statement.
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        CodeSocieteCourante = kSociete;
        CodeMonnaie = "EUR";
        CLISOC.clear();
        CLISOC.setText(clisoc::Regime, "2");
        fenetre(12);
    }
    void TearDown() override { resetDossierContext(); }

    void fenetre(int lignes)
    {
        // The row count is captured by value because the responder is called long after fenetre
        // has returned. Calling fenetre again replaces it, which is how a test changes the size of
        // the table.
        gateway.runtime().responder = [lignes](const std::string& commande) {
            RuntimeAnswer r;
            if (commande == "Table,Occurrence,BULPAI")
                r.valeur = lignes;
            const std::string recupere = "ECRAN,RECUPERE,";
            if (commande.rfind(recupere, 0) == 0) {
                const std::string champ = commande.substr(recupere.size());
                // The six letters of TOTCOT are cut off, so TOTCOT3 answers "total 3". Other
                // fields are echoed with their row, as in "cellule BASE,1", which lets a test see
                // exactly which cell was read.
                if (champ.rfind("TOTCOT", 0) == 0)
                    r.texte = "total " + champ.substr(6);
                else
                    r.texte = "cellule " + champ;
            }
            return r;
        };
    }

    // The store after the preparation, by name, and the request line.
    std::map<std::string, std::string> prepare(const std::string& texte)
    {
        // The order matters: the store is opened, filled and sorted before the first request is
        // asked for, and the values are read before LibereVariables releases them.
        InitVariables();
        ImpEtatRemuneration(texte);
        TrieVariables();
        PremiereImpression();
        std::map<std::string, std::string> v;
        v["demande"] = ImpressionSuivante();
        // A name missing from this list is not read, and looking it up in the returned map gives
        // an empty text. Add a name here before testing it, above all when the expected value is
        // empty.
        for (const char* nom : {"REULIGNE2", "REULIGNE3", "TYPE", "NOMSOCIETE", "ETRMLG1", "VAL1001", "VAL2001",
                                "VAL1004", "VAL2004", "REGIME", "QUALITE", "ETRMCOL1001", "ETRMCOL2001", "ETRMCOL3001",
                                "ETRMCOL4001", "ETRMCOL5001", "ETRMCOL1012", "ETRMCOL4013", "ETRMCOL5013", "ETRMCOL6013",
                                "ETRMCOL7013", "ETRMCOL1013", "ETRMCOL4001", "ETRMNB1", "IWCODE"})
            v[nom] = LitVariableCode(kCle, nom);
        LibereVariables();
        return v;
    }

    DataFolder dir;
    GatewayRecorder gateway;
};

// Items separated by commas: the key, the name, four amounts, an empty item and the type. The
// first amount comes back as VAL2001 and the fourth as VAL2004.
const std::string kTexte = kCle + ",DUPONT Jean,40 000,38 000,36 000,41 000,,SIMTNS";

TEST_F(ImpEtatRemunerationTest, StoresTheStatementOfTheWindow)
{
    std::map<std::string, std::string> v = prepare(kTexte);
    EXPECT_EQ(v["demande"], "IWPETATREM," + kCle);
    EXPECT_EQ(v["IWCODE"].size(), 68u);
    EXPECT_EQ(v["REULIGNE2"], "");
    EXPECT_EQ(v["REULIGNE3"], "DUPONT Jean");
    EXPECT_EQ(v["TYPE"], "SIMTNS");
    EXPECT_EQ(v["NOMSOCIETE"], "ATELIERS DUPONT");
    // The caller's text is kept; the heading line formats it again.
    EXPECT_EQ(v["VAL2001"], "40 000");
    EXPECT_EQ(v["ETRMLG1"], "Rémunération annuelle : 40 000 €");
    EXPECT_EQ(v["VAL1001"], "Rémunération brute");
    EXPECT_EQ(v["VAL1004"], "Assiette de cotisations CGS/CRDS");
    EXPECT_EQ(v["VAL2004"], "41 000");
    EXPECT_EQ(v["REGIME"], "Artisan");
    EXPECT_EQ(v["QUALITE"], "2");
    // The digit after ETRMCOL is the column and the last three are the row, so ETRMCOL3001 is
    // column 3 of row 1, taken from TAUX3.
    EXPECT_EQ(v["ETRMCOL1001"], "cellule LIBELLE,1");
    EXPECT_EQ(v["ETRMCOL2001"], "cellule BASE,1");
    EXPECT_EQ(v["ETRMCOL3001"], "cellule TAUX3,1");
    EXPECT_EQ(v["ETRMCOL4001"], "cellule MONTANT3,1");
    EXPECT_EQ(v["ETRMCOL5001"], "cellule MONTANT4,1");
    EXPECT_EQ(v["ETRMCOL1012"], "cellule LIBELLE,12");
    // The totals go on the row after the last one, here 12 + 1 = 13, with TOTCOT3 to TOTCOT6 in
    // columns 4 to 7; the label column of that row stays empty.
    EXPECT_EQ(v["ETRMCOL1013"], "");
    EXPECT_EQ(v["ETRMCOL4013"], "total 3");
    EXPECT_EQ(v["ETRMCOL5013"], "total 4");
    EXPECT_EQ(v["ETRMCOL6013"], "total 5");
    EXPECT_EQ(v["ETRMCOL7013"], "total 6");
    EXPECT_EQ(v["ETRMNB1"], "12");
}

TEST_F(ImpEtatRemunerationTest, RegimeAndEdgeCases)
{
    struct Case {
        const char* code;
        const char* regime;
    };
    // An empty code and "0" give the same regime. prepare is run anew for each code, as the name
    // is stored during the preparation.
    const Case cases[] = {{"", "C.A.V.E.C"}, {"0", "C.A.V.E.C"}, {"1", "Commerçant"}, {"9", "C.N.B.F"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CLISOC.setText(clisoc::Regime, c.code);
        EXPECT_EQ(prepare(kTexte)["REGIME"], c.regime);
    }

    // No row: the totals under row 1; missing items give empty values, and
    // the sentence a nil amount.
    fenetre(0);
    // The text holds the key alone, without a comma. With no rows the totals row is 0 + 1 = 1, so
    // ETRMCOL4001 now holds "total 3", where a table with rows has a cell.
    std::map<std::string, std::string> v = prepare(kCle);
    EXPECT_EQ(v["ETRMNB1"], "0");
    EXPECT_EQ(v["ETRMCOL4001"], "total 3");
    EXPECT_EQ(v["TYPE"], "");
    EXPECT_EQ(v["VAL2001"], "");
    EXPECT_EQ(v["ETRMLG1"], "Rémunération annuelle : 0 €");
}

// A file that cannot be opened gives an empty text, so the searches made on the result fail
// instead of passing unnoticed.
std::string lit(const std::filesystem::path& fichier)
{
    std::ifstream in(fichier, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Both variants printed from this preparation, as PDF and RTF: the PDF read
// back by pdftotext, the RTF opened by the word processor when there is one.
TEST_F(ImpEtatRemunerationTest, PrintsAsPdfAndWordDocument)
{
    TempDir sortie;
    const std::string variantes[][2] = {{"simulation", "SIMTNS"}, {"etat", ""}};
    // Both passes save under the same names, so the word processor at the end converts the files
    // of the second pass.
    for (const bool jeu2015 : {false, true})
        for (const auto& [nom, type] : variantes) {
            SCOPED_TRACE(nom);
            SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
            ReportBench b(jeu2015);
            ImpEtatRemuneration(kCle + ",DUPONT Jean,40 000,38 000,36 000,41 000,," + type);
            b.imprime<TIMPETATREM>("IWPETATREM", "", kCle);
            ASSERT_TRUE(b.rtf.Enregistre(sortie.path() / (nom + ".rtf")));
            const std::string texte = texteDuPdf(b.pages(), sortie.path() / (nom + ".pdf"));
            // The skip leaves the whole test, conversion included. When the PDF tools are
            // required, an empty text goes on to the searches below and fails there.
            if (texte.empty() && !outilsPdfRequis())
                GTEST_SKIP() << "pdftotext absent";
            for (const std::string& attendu : {std::string(type.empty() ? "ÉTAT DE R" : "(SIMULATION TNS)"),
                                               std::string("Cumul des cotisations"), std::string("total 6"), std::string("ATELIERS DUPONT")})
                EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                                  << texte;
        }
    IFC_REQUIRE_TOOL("soffice");
    // A profile of its own inside the temporary folder keeps the conversion apart from the user's
    // settings and from a word processor already running.
    const std::string profil = "-env:UserInstallation=file://" + (sortie.path() / "profil").string();
    // The converted files are written to the current directory, hence the cd into the folder where
    // they are read back.
    const std::string commande = "cd '" + sortie.path().string() + "' && soffice " + profil
        + " --headless --convert-to txt:Text simulation.rtf etat.rtf >/dev/null 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    EXPECT_NE(lit(sortie.path() / "simulation.txt").find("total 6"), std::string::npos);
    EXPECT_NE(lit(sortie.path() / "etat.txt").find("Régime social"), std::string::npos);
}

} // namespace

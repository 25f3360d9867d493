#include "exchange/ImporteDADSU.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/Dates.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/ShellTestSupport.h"
#include "shell/FenetrePyramide.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kExemple = fs::path(IFC_SOURCE_DIR) / "examples" / "salaries-dadsu.txt";

// A new company's headcounts typed in « Pyramide des âges » from its last
// declaration, then that declaration imported: its persons take the places
// typed, the staff is the declaration's alone.
class EffectifsSaisisDADSUTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        CodeLogiciel = "IFC";
        DateTravail = "20251231";
        AnneeParametres = "2025";
        fs::create_directories(dir.path() / "TRAV");
        RepertoireTravail = (dir.path() / "TRAV").string() + "/";
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
        DossierShellTest::TearDown();
    }

    ScriptedRuntime& session(const std::string& texte)
    {
        return installeScript(texte, dir.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // The example's company with its whole staff; the closing message.
    std::string importe()
    {
        ScriptedRuntime& r = session("expect window DADSU_IFC\nset directori2=" + kExemple.string()
                                     + "\nanswer TF0\nselect TABLE2=~CANUTS\nanswer TF0\n");
        setMessageBoxResponder([&r](const std::string&, const std::string& message, uint16_t) {
            return r.nextBox(message).value_or(0);
        });
        ImporteDADSU(false);
        setMessageBoxResponder({});
        EXPECT_NO_THROW(r.finish());
        std::string fin;
        for (const std::string& l : r.log())
            if (l.rfind("INFO,Import de la DADS-U terminé", 0) == 0)
                fin = l;
        EXPECT_FALSE(fin.empty()) << ::testing::PrintToString(r.log());
        return fin;
    }

    // The code of the one company.
    static std::string societe()
    {
        HLitPremier("SOCIETE", "CODSOC");
        return HEnDehors() ? std::string() : SOCIETE.keyText(1);
    }

    // The headcounts of the open company at the working date.
    static TableauEffectifs effectifs()
    {
        HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
        return EffectifsALaDate(DateDuJour(0));
    }

    // Types each category's total in the pyramid, in its 40-49 band.
    void tape(const std::array<int, 4>& totaux)
    {
        static const char* const lignes[] = {"NBDIR", "NBCAD", "NBART36", "NBNCAD"};
        std::string script;
        for (size_t l = 0; l < totaux.size(); ++l)
            for (const char* element : {"1", "5"})
                script += std::string("set ") + lignes[l] + "," + element + "=" + std::to_string(totaux[l]) + "\n";
        ScriptedRuntime& r = session(script + "answer TF0\n");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
    }

    static void vide()
    {
        for (const char* table : {"SOCIETE", "CLISOC"})
            for (HLitPremier(table, table[0] == 'S' ? "CODSOC" : "CODCLISOC"); !HEnDehors();
                 HLitPremier(table, table[0] == 'S' ? "CODSOC" : "CODCLISOC"))
                HSupprime(table);
    }
};

TEST_F(EffectifsSaisisDADSUTest, TheDeclarationsPersonsTakeThePlacesTypedBeforeIt)
{
    // The declaration alone: the reference.
    importe();
    CodeSocieteCourante = societe();
    const TableauEffectifs seule = effectifs();
    const int staff = seule[5][0];
    ASSERT_GT(staff, 10);
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    const std::string siret = SOCIETE.text(societe::SIRET);
    vide();

    // The new company, its headcounts typed, then its declaration.
    ajouteSociete("01000001", "MENUISERIE DES CANUTS");
    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    SOCIETE.setText(societe::SIRET, siret);
    HModifie("SOCIETE");
    CodeSocieteCourante = "01000001";
    tape({seule[0][0], seule[1][0], seule[2][0], seule[3][0]});
    ASSERT_EQ(effectifs()[5][0], staff);
    std::string fin = importe();
    ASSERT_EQ(societe(), "01000001");
    EXPECT_EQ(effectifs(), seule);
    EXPECT_NE(fin.find(std::to_string(staff) + " salariés importés prennent la place de salariés saisis par leur seul "
                                               "effectif dans la pyramide des âges."),
              std::string::npos)
        << fin;

    // The same file again: nobody new, the same count.
    fin = importe();
    EXPECT_EQ(effectifs(), seule);
    EXPECT_EQ(fin.find("prend"), std::string::npos) << fin;

    // One non cadre deleted and typed back in his place: the file's next
    // import brings him back into it, the staff one short of no threshold.
    HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
    while (!HEnDehors() && CLISOC.text(clisoc::CATEGORIE) != "3")
        HLitSuivant("CLISOC", "CODSOC");
    ASSERT_FALSE(HEnDehors());
    const int bande = ElementTrancheAge(CLISOC.text(clisoc::DateNaiss), DateDuJour(0));
    ASSERT_TRUE(SupprimeSalarie(CLISOC.text(clisoc::CODCLI), CodeSocieteCourante));
    ASSERT_EQ(effectifs()[5][0], staff - 1);
    ScriptedRuntime& r = session("set NBNCAD,1=" + std::to_string(seule[3][0]) + "\nset NBNCAD," + std::to_string(bande)
                                 + "=" + std::to_string(effectifs()[3][static_cast<size_t>(bande - 1)] + 1)
                                 + "\nanswer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(r.finish());
    ASSERT_EQ(effectifs()[5][0], staff);
    fin = importe();
    EXPECT_EQ(effectifs()[5][0], staff);
    EXPECT_EQ(effectifs()[3][0], seule[3][0]);
    EXPECT_NE(fin.find("1 salarié importé prend la place d'un salarié saisi par son seul effectif dans la pyramide des "
                       "âges."),
              std::string::npos)
        << fin;
}

} // namespace

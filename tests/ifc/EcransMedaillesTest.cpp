#include "MedaillesTestSupport.h"

#include "ifc/EcransMedailles.h"
#include "services/dossier/EnregistrementFiche.h"
#include "ifc/ImpMedailles.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/TFORM_imp.h"
#include "services/BoiteMessage.h"
#include "services/DictionnaireImpression.h"
#include "services/WinDev.h"

#include <QListWidget>

#include <algorithm>
#include <filesystem>

namespace {

// The preview's outputs: each keeps the values of the print as the preview
// filled them, without the print's key, in place of writing a file.
class ValeursImprimees : public SortiesApercu {
public:
    explicit ValeursImprimees(std::vector<std::string>& valeurs)
        : valeurs_(valeurs)
    {
    }
    void Execute(TFORM_imp&, SortieApercu, const std::filesystem::path&) override
    {
        valeurs_.clear();
        for (const std::string& l : LignesVariables())
            valeurs_.push_back(l.size() > 14 ? l.substr(14) : l);
    }
    void ChargeDerniersDocuments(TFORM_imp&) override { }

private:
    std::vector<std::string>& valeurs_;
};

class EcransMedaillesTest : public MedaillesTest {
protected:
    void SetUp() override
    {
        MedaillesTest::SetUp();
        logiciel = CodeLogiciel;
        CodeLogiciel = "IFC";
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        CodeLogiciel = logiciel;
        QualitesRetenues = {"", "O", "O", "O"};
        MedaillesTest::TearDown();
    }

    std::string logiciel;

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, data.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }
    static std::string parametres(std::string& reponse)
    {
        ParametresMedailles(reponse);
        return reponse;
    }
    static std::vector<std::string> commencant(const ScriptedRuntime& r, const std::string& debut)
    {
        std::vector<std::string> v;
        for (const std::string& l : r.log())
            if (l.rfind(debut, 0) == 0)
                v.push_back(l);
        return v;
    }
    static bool envoye(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::find(r.log().begin(), r.log().end(), commande) != r.log().end();
    }
    // The stored parameters of medal m: years, months, amount.
    static std::tuple<int, float, float> stocke(int m)
    {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        return {SOCIETE.integer(societe::ANNEEMEDAILLE, m), static_cast<float>(SOCIETE.real(societe::MOISMEDAILLE, m)),
                static_cast<float>(SOCIETE.real(societe::MONTANTMEDAILLE, m))};
    }
    // Names of the pages of the last preview.
    static std::vector<std::string> pagesApercu()
    {
        std::vector<std::string> v;
        if (TFORM_imp* f = FormeApercu())
            for (int i = 0; i < f->treeview1->count(); ++i)
                v.push_back(f->treeview1->item(i)->text().toStdString());
        return v;
    }
};

// Years all 0: the window shows the defaults, Escape stores nothing, and a
// valuation right after values no medal.
TEST_F(EcransMedaillesTest, DefaultYearsShownEscapeStoresNothing)
{
    societe();
    medailles({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, "O", "N");
    ajoutePersonne(femme("A"));
    ScriptedRuntime& r = script("expect window PARAMMEDAILLE_IFC\n"
                                "expect field ANNEEARGENT=20\n"
                                "expect field ANNEEVERMEIL=30\n"
                                "expect field ANNEEOR=35\n"
                                "expect field ANNEEGRANDOR=40\n"
                                "expect field MOISARGENT=1.000\n"
                                "expect field MONTANTARGENT=0.00\n"
                                "expect field EXOCHARGESOC=1\n"
                                "expect field MEDANCENTREPRISE=0\n"
                                "set MOISVERMEIL=3\n"
                                "answer XYZ\n"
                                "answer ESC\n");
    std::string reponse;
    EXPECT_EQ(parametres(reponse), "ESC");
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r, "FERME"));
    EXPECT_EQ(stocke(1), std::make_tuple(0, 1.0f, 0.0f));
    EXPECT_EQ(stocke(2), std::make_tuple(0, 0.0f, 0.0f));
    CalculeMedaillesSalaries();
    EXPECT_EQ(NbSalariesMedailles, 0);
}

// TF0 stores every field: a medal with an amount is stored as the amount, the
// two switches go to the company; a year typed as letters is refused.
TEST_F(EcransMedaillesTest, ValidateStoresTheParameters)
{
    societe();
    medailles({20, 30, 35, 40}, {1, 0, 0, 0}, {0, 0, 0, 0});
    ScriptedRuntime& r = script("set ANNEEARGENT=15\n"
                                "set MOISARGENT=1,5\n"
                                "set MONTANTVERMEIL=800\n"
                                "set MOISVERMEIL=2\n"
                                "set ANNEEOR=abc\n"
                                "expect message attend un nombre\n"
                                "set EXOCHARGESOC=1\n"
                                "set MEDANCENTREPRISE=1\n"
                                "answer TF0\n");
    std::string reponse;
    EXPECT_EQ(parametres(reponse), "TF0");
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(stocke(1), std::make_tuple(15, 1.5f, 0.0f));
    EXPECT_EQ(stocke(2), std::make_tuple(30, 0.0f, 800.0f));
    EXPECT_EQ(stocke(3), std::make_tuple(35, 0.0f, 0.0f)); // "abc" is refused: the year shown stays
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    EXPECT_EQ(SOCIETE.text(societe::EXOCHARGESOC), "O");
    EXPECT_EQ(SOCIETE.text(societe::MEDANCENTREPRISE), "O");
    EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "E");
}

// A year the parameter cannot hold is refused and the window stays open.
TEST_F(EcransMedaillesTest, AYearOutOfRangeIsRefused)
{
    societe();
    medailles({20, 30, 35, 40}, {1, 0, 0, 0}, {0, 0, 0, 0});
    ScriptedRuntime& r = script("set ANNEEOR=300\n"
                                "answer TF0\n"
                                "set ANNEEOR=36\n"
                                "answer TF0\n");
    std::string reponse;
    EXPECT_EQ(parametres(reponse), "TF0");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r, "ERREUR,Le nombre d'années de service de la médaille Or doit être compris entre 0 et 255."));
    EXPECT_EQ(std::get<0>(stocke(3)), 36);
}

// Another company's row in the buffer: the user is told, nothing is written.
TEST_F(EcransMedaillesTest, SavingAnotherCompanysRowIsRefused)
{
    societe();
    medailles({20, 30, 35, 40}, {1, 0, 0, 0}, {0, 0, 0, 0});
    CodeSocieteCourante = "01000002";
    ScriptedRuntime& r = script("set ANNEEARGENT=15\nanswer TF0\n");
    std::string reponse;
    parametres(reponse);
    EXPECT_TRUE(envoye(r, "ERREUR,Fichier SOCIETE corrompu, modification abandonnée : EnregistreParametresMedailles"));
    EXPECT_EQ(CodeSocieteCourante, "");
    EXPECT_EQ(std::get<0>(stocke(1)), 20);
}

// IMP stores the parameters, then shows them in the preview.
TEST_F(EcransMedaillesTest, PrintStoresThenPreviews)
{
    societe();
    medailles({20, 30, 35, 40}, {1, 0, 0, 0}, {0, 0, 0, 0});
    ScriptedRuntime& r = script("set ANNEEARGENT=18\nanswer IMP\npreview close\n");
    std::string reponse;
    EXPECT_EQ(parametres(reponse), "IMP");
    EXPECT_EQ(r.pending(), nullptr);
    EXPECT_NO_THROW(r.finish());
    EXPECT_FALSE(RelancerApercu);
    EXPECT_EQ(std::get<0>(stocke(1)), 18);
    const std::vector<std::string> pages = pagesApercu();
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(),
                            [](const std::string& p) { return p.find("Médaille") != std::string::npos; }))
        << ::testing::PrintToString(pages);
}

// A read-only company keeps its parameters. « Imprimer » prints the values
// of the window, word for word where the same company writable prints them
// once saved, stores nothing, says nothing and keeps the window open with
// them; « Enregistrer » then stores nothing, says so in the words of every
// save on a read-only company and keeps the window as typed. Unchanged
// values are left without a word.
TEST_F(EcransMedaillesTest, AReadOnlyCompanyPrintsTheValuesShownWithoutStoringThem)
{
    // Its options applied: the sentence of its departure option is printed.
    societe("3");
    medailles({20, 30, 35, 40}, {1, 0, 0, 0}, {0, 0, 0, 0});
    std::vector<std::string> boites;
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        return 1;
    });
    const std::string saisie = "set ANNEEARGENT=18\nset MONTANTVERMEIL=800\nset MEDANCENTREPRISE=1\n";
    const std::string lectureSeule = MessageLectureSeule;
    std::vector<std::string> imprimees;
    installeSortiesApercu(std::make_unique<ValeursImprimees>(imprimees));

    LectureSeule = true;
    ScriptedRuntime& r = script(saisie
                                + "answer IMP\npreview pdf medailles.pdf\npreview close\n"
                                  "expect window PARAMMEDAILLE_IFC\nexpect field ANNEEARGENT=18\nanswer TF0\n"
                                  "expect window PARAMMEDAILLE_IFC\nexpect field ANNEEARGENT=18\nanswer ESC\n");
    std::string reponse;
    parametres(reponse);
    EXPECT_EQ(reponse, "ESC");
    EXPECT_NO_THROW(r.finish());
    const std::vector<std::string> lecture = imprimees;
    const std::vector<std::string> infos = commencant(r, "INFO,");
    ASSERT_EQ(infos.size(), 1u) << ::testing::PrintToString(r.log());
    EXPECT_EQ(infos[0], "INFO," + lectureSeule);
    EXPECT_TRUE(commencant(r, "ERREUR,").empty());
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "FERME"), 1);
    EXPECT_EQ(stocke(1), std::make_tuple(20, 1.0f, 0.0f));
    EXPECT_EQ(stocke(2), std::make_tuple(30, 0.0f, 0.0f));
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    EXPECT_EQ(SOCIETE.text(societe::MEDANCENTREPRISE), "N");
    EXPECT_EQ(TableMedailles[1].Annees, 20);
    ScriptedRuntime& inchange = script("answer TF0\n");
    parametres(reponse);
    EXPECT_TRUE(commencant(inchange, "INFO,").empty());
    LectureSeule = false;

    ScriptedRuntime& e = script(saisie + "answer IMP\npreview pdf medailles.pdf\npreview close\n");
    parametres(reponse);
    EXPECT_EQ(reponse, "IMP");
    EXPECT_NO_THROW(e.finish());
    EXPECT_EQ(stocke(1), std::make_tuple(18, 1.0f, 0.0f));
    setMessageBoxResponder({});
    EXPECT_TRUE(boites.empty()) << ::testing::PrintToString(boites);
    installeSortiesApercu(nullptr);
    const std::vector<std::string>& ecriture = imprimees;
    for (const char* valeur : {"MEDANNEEARGENT=18", "MEDMONTANTVERMEIL=800.00", "MEDOPTION=Départ volontaire"})
        EXPECT_TRUE(std::any_of(ecriture.begin(), ecriture.end(), [&](const std::string& t) { return t.rfind(valeur, 0) == 0; }))
            << valeur << ::testing::PrintToString(ecriture);
    EXPECT_EQ(lecture, ecriture);
}

// Two persons, one per category: rows with the name on the first medal line,
// totals, selection; unticking a category removes its rows and totals.
TEST_F(EcransMedaillesTest, LiabilityWindowRowsTotalsAndCategories)
{
    societe();
    medailles({20, 30, 40, 45}, {1, 0, 0, 0}, {0, 500, 0, 0}, "O");
    ajoutePersonne(femme("A"));
    Personne b = femme("B");
    b.nom = "Martin";
    b.categorie = "3";
    b.qualification = "4";
    b.salaire = 20000;
    ajoutePersonne(b);
    CalculeMedaillesSalaries();
    ASSERT_EQ(NbSalariesMedailles, 2);

    ScriptedRuntime& r = script("select TABLE1=3\nanswer SEL\n");
    ExecuteWinDev("OUVRE,PASSIFMEDAILLE_IFC");
    const std::vector<uint8_t> avant = CLISOC.save();
    std::string reponse;
    AfficheResultatsMedailles(reponse);
    EXPECT_EQ(reponse, "SEL");
    EXPECT_EQ(CodePersonneCourante, "B");
    EXPECT_EQ(CLISOC.save(), avant);
    const std::vector<std::string> lignes = commencant(r, "TABLE,AJOUTE,TABLE1=");
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0], "TABLE,AJOUTE,TABLE1=DURAND Anne\tArgent\t2026 - 46\t1.000\t    40400\t     3367\t         \t"
                         "18.00/20.00\t98000/98500\t0.970000\t0.970874\t     2839\t65\tA");
    EXPECT_EQ(lignes[1].rfind("TABLE,AJOUTE,TABLE1= \tVermeil\t2036 - 56\t0.000\t", 0), 0u) << lignes[1];
    EXPECT_EQ(lignes[2].rfind("TABLE,AJOUTE,TABLE1=MARTIN Anne\tArgent\t", 0), 0u) << lignes[2];
    EXPECT_TRUE(envoye(r, "AFFICHE,DATESIMULE=20250101"));
    EXPECT_TRUE(envoye(r, "AFFICHE,TOTAL,1=     6050")); // 3366.67 + 500 + 1683.33 + 500
    EXPECT_TRUE(envoye(r, "AFFICHE,TOTAL,2="));

    QualitesRetenues[3] = "N";
    ScriptedRuntime& s = script("answer ESC\n");
    ExecuteWinDev("OUVRE,PASSIFMEDAILLE_IFC");
    AfficheResultatsMedailles(reponse);
    EXPECT_EQ(reponse, "ESC");
    EXPECT_EQ(commencant(s, "TABLE,AJOUTE,TABLE1=").size(), 2u);
    // The option of a described multi-option switch is shown as a switch.
    EXPECT_EQ(commencant(s, "AFFICHE,QUALITE,3="), (std::vector<std::string>{"AFFICHE,QUALITE,3=0"}));
    EXPECT_TRUE(envoye(s, "AFFICHE,TOTAL,1=     3867"));
}

// IMP prints the liability table of the categories ticked in the window.
TEST_F(EcransMedaillesTest, LiabilityWindowPrintsTheTickedCategories)
{
    societe();
    medailles({20, 30, 40, 45}, {1, 0, 0, 0}, {0, 500, 0, 0}, "O");
    ajoutePersonne(femme("A"));
    CalculeMedaillesSalaries();
    ScriptedRuntime& r = script("set QUALITE,1=0\nanswer IMP\npreview close\n");
    ExecuteWinDev("OUVRE,PASSIFMEDAILLE_IFC");
    std::string reponse;
    AfficheResultatsMedailles(reponse);
    EXPECT_EQ(reponse, "IMP");
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(QualitesRetenues, (std::array<std::string, 4>{"", "N", "O", "O"}));
    EXPECT_FALSE(pagesApercu().empty());
}

// A valuation whose writes failed gave no row: the window's print says why
// instead of printing an empty table, and opens no preview; once a valuation
// writes again, the window prints.
TEST_F(EcransMedaillesTest, AValuationWhoseWritesFailedIsNotPrinted)
{
    societe();
    medailles({20, 30, 40, 45}, {1, 0, 0, 0}, {0, 500, 0, 0}, "O");
    for (const char* code : {"A", "B"}) {
        Personne p = femme(code);
        p.convention = "";
        ajoutePersonne(p);
    }
    refuseModificationDernierePersonne();
    CalculeMedaillesSalaries();
    ASSERT_EQ(NbSalariesMedailles, 0);
    ASSERT_NE(MedaillesSalaries.echec(), nullptr);
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + "|" + message);
        return 1;
    });
    ScriptedRuntime& r = script("answer IMP\npreview close\n");
    ExecuteWinDev("OUVRE,PASSIFMEDAILLE_IFC");
    std::string reponse;
    AfficheResultatsMedailles(reponse);
    EXPECT_EQ(reponse, "IMP");
    ASSERT_NE(r.pending(), nullptr); // no preview
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0],
              "Erreur|L'impression est arrêtée : impossible d'enregistrer la valorisation de cette fenêtre dans le "
              "dossier de données « "
                  + hfDataFolder() + " » : " + MedaillesSalaries.echec()->cause
                  + ". Rien n'a été imprimé et les données n'ont pas été modifiées.");

    leveRefus();
    CalculeMedaillesSalaries();
    EXPECT_EQ(MedaillesSalaries.echec(), nullptr);
    messages.clear();
    ScriptedRuntime& s = script("answer IMP\npreview close\n");
    ExecuteWinDev("OUVRE,PASSIFMEDAILLE_IFC");
    AfficheResultatsMedailles(reponse);
    EXPECT_NO_THROW(s.finish());
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_FALSE(pagesApercu().empty());
    setMessageBoxResponder({});
}

} // namespace

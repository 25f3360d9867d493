#include "exchange/EchangeDossier.h"
#include "ifc/ConventionsIFC.h"
#include "ifc/EcransIFC.h"
#include "ifc/EcransMedailles.h"
#include "ifc/IFCTestSupport.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/OptionsIFC.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Grapheur.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/WinDev.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/Salaries.h"
#include "shell/FenetrePyramide.h"
#include "shell/Conseiller.h"
#include "shell/FicheSociete.h"

#include <sqlite3.h>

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
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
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
        setGrapherProgram("/bin/true");
        setMessageBoxResponder([this](const std::string&, const std::string& message, uint16_t) {
            boites.push_back(message);
            // The unit has ended when the box shows: the file must hold
            // what it held before the save.
            ecritAvantPlace = contenuBase(data.path() / HFFichierBase) != avant;
            plein.reset();
            return 1;
        });
    }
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

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }
    static void litSociete() { HLitRecherche("SOCIETE", "CODSOC", kSociete); }
    // An agreement row of the standard file "CCN" or the user's "CCN_U".
    static void convention(const std::string& fichier, const std::string& code, const std::string& nom)
    {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, nom);
        ajoute("CCN");
        HFerme("CCN");
        HSubstNom("CCN", "CCN");
    }
    static std::string libelleConvention(const std::string& fichier, const std::string& code)
    {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        HLitRecherche("CCN", "CCN", code);
        const std::string libelle = HEnDehors() ? std::string() : NettoieChaine(CCN.text(ccn::LIBLONG), 2);
        HFerme("CCN");
        HSubstNom("CCN", "CCN");
        return libelle;
    }

    std::string logiciel;
    std::vector<std::string> boites;
    std::string avant;
    bool ecritAvantPlace = false;
    std::optional<LimiteTailleFichiers> plein;
};

// Each window that saves a card, its save met by a full disk: the failure is
// said once, in a box (no second message), nothing reaches the file, and the
// window stays open with what was typed; OK again, once there is room, saves.
TEST_F(FichesDisquePleinTest, ASaveOnAFullDiskIsSaidOnceKeepsTheWindowAsTypedAndSavesOnRetry)
{
    struct Cas {
        const char* nom;
        std::string script; // types, saves, finds the window as typed, saves again
        std::function<void()> fenetre;
        std::function<bool()> enregistre; // what was typed is stored
        std::function<void()> avant = {}; // before the disk fills
    };
    const Cas cas[] = {
        {"medal parameters",
         "expect window PARAMMEDAILLE_IFC\nset MONTANTARGENT=777\nanswer TF0\n"
         "expect window PARAMMEDAILLE_IFC\nexpect field MONTANTARGENT=777\nanswer TF0\n",
         [] {
             std::string reponse;
             ParametresMedailles(reponse);
         },
         [] {
             litSociete();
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
         [] { return relitPersonne("C") && std::abs(CLISOC.real(clisoc::TauxProgression) - 0.075) < 1e-6; }},
        {"IFC person detail",
         "expect window IFC3_IFC\nset NBANNEE=23\nanswer TF0\n"
         "expect window IFC3_IFC\nexpect field NBANNEE=23\nanswer TF0\n",
         [] {
             CodePersonneCourante = "C";
             EcranDetailIFC();
         },
         [] { return relitPersonne("C") && CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee) == 23; },
         // The person prepared (and written so) before: the window then
         // writes nothing until saved.
         [] {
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
             for (HLitPremier("UTILISAT", "NUMCOMMER"); !HEnDehors(); HLitSuivant("UTILISAT", "NUMCOMMER"))
                 if (UTILISAT.text(utilisat::PRENOM) == "Anne")
                     return true;
             return false;
         }},
        {"user's agreement",
         "set LIBLONG=RENOMMEE\nanswer TF0\nexpect field LIBLONG=RENOMMEE\nanswer TF0\n",
         [] {
             ChargeConventionIFC("10000");
             SaisieConventionIFC("UPD", "10000");
         },
         [] { return libelleConvention("CCN_U", "10000") == "RENOMMEE"; },
         [] {
             convention("CCN", "10000", "MA CONVENTION");
             convention("CCN_U", "10000", "MA CONVENTION");
         }},
    };
    const fs::path base = data.path() / HFFichierBase;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        boites.clear();
        ecritAvantPlace = false;
        if (c.avant)
            c.avant();
        ASSERT_TRUE(hfCheckpoint()); // the log empty: the save must grow it
        avant = contenuBase(base);
        ASSERT_FALSE(c.enregistre());
        plein.emplace(1024);
        ScriptedRuntime& r = script(c.script);
        c.fenetre();
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish()) << ::testing::PrintToString(boites) << ::testing::PrintToString(r.log());
        plein.reset();

        ASSERT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
        EXPECT_NE(boites[0].find("Libérez de la place sur ce disque, puis recommencez."), std::string::npos) << boites[0];
        EXPECT_EQ(erreursDepuisSaisie(r.log()), std::vector<std::string>{});
        for (const std::string& l : r.log())
            EXPECT_NE(l.rfind("ERREUR,", 0), 0u) << l;
        EXPECT_FALSE(ecritAvantPlace);
        EXPECT_TRUE(c.enregistre());
    }
}

// Options saved, then the persons' ages cannot be written: the box says the
// options are saved and the ages are not, never that the changes are undone.
TEST_F(FichesDisquePleinTest, OptionsSavedWhoseAgesFailSayWhatWasSaved)
{
    HFerme("");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refus BEFORE UPDATE ON CLISOC BEGIN SELECT RAISE(ABORT, 'refus'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ScriptedRuntime& r = script("expect window IFC_OPT_IFC\nset SELECT1=2\nset AGEIFC2=66\nanswer TF0\n");
    std::string reponse;
    Options_generales(reponse);
    EXPECT_NO_THROW(r.finish());
    sqlite3_exec(db, "DROP TRIGGER refus", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    litSociete();
    EXPECT_EQ(SOCIETE.text(societe::ChoixDepartIFC), "2");
    EXPECT_EQ(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2), 66);
    ASSERT_TRUE(relitPersonne("C"));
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
    ASSERT_TRUE(relitPersonne("C"));
    EXPECT_EQ(CLISOC.integer(clisoc::AgeMiseRetraite), 66);
}

} // namespace

#include "services/dossier/EnregistrementFiche.h"

#include "platform/windows/MessageBox.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The agreement codes another connection sees in the folder.
std::vector<std::string> codesVusAilleurs(const std::filesystem::path& dossier)
{
    std::vector<std::string> codes;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dossier / HFFichierBase).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM CCN", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (const unsigned char* t = sqlite3_column_text(st, c); t && std::string(sqlite3_column_name(st, c)) == "CCN")
                    codes.emplace_back(reinterpret_cast<const char*>(t));
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::sort(codes.begin(), codes.end());
    return codes;
}

void ajouteConvention(const std::string& code)
{
    CCN.clear();
    CCN.setText(ccn::CCN, code);
    CCN.setText(ccn::LIBLONG, "Convention " + code);
    HAjoute("CCN");
}

class EnregistrementFicheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ajouteConvention("AVANT");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
        setMessageBoxResponder([this](const std::string&, const std::string& message, uint16_t) {
            boites.push_back(message);
            return 1;
        });
    }
    void TearDown() override { setMessageBoxResponder({}); }

    std::vector<std::string> vus() const { return codesVusAilleurs(dossier.path()); }

    GatewayRecorder gateway;
    DataFolder dossier;
    std::vector<std::string> boites;
};

// A save whose writes leave the engine's units unbalanced, or whose commit is
// refused without a failure of its own, is said failed once, and nothing of
// it lands: a card never closes on writes that were rolled back (or never
// committed) behind its back.
TEST_F(EnregistrementFicheTest, AnUnbalancedOrRefusedUnitFailsTheSave)
{
    struct Cas {
        const char* nom;
        std::function<bool()> ecrit;
        const char* cause;
    };
    const Cas cas[] = {
        {"a unit left open inside",
         [] {
             ajouteConvention("A1");
             HTransactionDebut();
             ajouteConvention("A2");
             return true;
         },
         "une opération d'écriture est restée inachevée"},
        {"a unit inside rolled back after writing",
         [] {
             ajouteConvention("A1");
             TransactionHF interieure;
             ajouteConvention("A2");
             return true; // the inner unit ends without valide()
         },
         "une partie de l'enregistrement a été annulée"},
        {"a save inside that failed",
         [] {
             ajouteConvention("A1");
             const IssueEnregistrement interieure = EnregistreFiche([] {
                 ajouteConvention("A2");
                 HTransactionDebut();
                 return true;
             });
             EXPECT_EQ(interieure, IssueEnregistrement::Echec);
             return true; // the card goes on as if it had landed
         },
         "une opération d'écriture est restée inachevée"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        boites.clear();
        EXPECT_EQ(EnregistreFiche(c.ecrit), IssueEnregistrement::Echec);
        EXPECT_EQ(hfTransactionProfondeur(), 0);
        ASSERT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
        EXPECT_EQ(boites[0], "Les modifications n'ont pas pu être enregistrées dans le dossier de données « " + hfDataFolder() + " » : " + c.cause + ". Rien n'a été modifié.");
        EXPECT_EQ(vus(), std::vector<std::string>{"AVANT"});
        // The engine is back outside any unit: a save after it lands.
        EXPECT_EQ(EnregistreFiche([] {
                      ajouteConvention("APRES");
                      return true;
                  }),
                  IssueEnregistrement::Ecrit);
        EXPECT_EQ(vus(), (std::vector<std::string>{"APRES", "AVANT"}));
        HLitRecherche("CCN", "CCN", "APRES");
        HSupprime("CCN");
        ASSERT_EQ(vus(), std::vector<std::string>{"AVANT"});
    }
    EXPECT_EQ(boites.size(), 1u);
}

// Inside a unit of its caller, a failed save leaves the caller's unit open
// (its caller ends it) and fails it: nothing of the caller's lands either.
TEST_F(EnregistrementFicheTest, AFailedSaveInsideAUnitFailsThatUnit)
{
    ASSERT_TRUE(HTransactionDebut());
    ajouteConvention("A0");
    EXPECT_EQ(EnregistreFiche([] {
                  ajouteConvention("A1");
                  HTransactionDebut();
                  return true;
              }),
              IssueEnregistrement::Echec);
    EXPECT_EQ(hfTransactionProfondeur(), 1);
    EXPECT_FALSE(HTransactionFin());
    EXPECT_EQ(vus(), std::vector<std::string>{"AVANT"});
    EXPECT_EQ(boites.size(), 1u);
}

// A save that lands says nothing; one that stops on its own says nothing
// either and leaves nothing.
TEST_F(EnregistrementFicheTest, LandedAndAbandonedSavesSayNothing)
{
    EXPECT_EQ(EnregistreFiche([] {
                  ajouteConvention("A1");
                  TransactionHF interieure;
                  ajouteConvention("A2");
                  return interieure.valide();
              }),
              IssueEnregistrement::Ecrit);
    EXPECT_EQ(EnregistreFiche([] {
                  ajouteConvention("A3");
                  return false;
              }),
              IssueEnregistrement::Abandonne);
    EXPECT_EQ(hfTransactionProfondeur(), 0);
    EXPECT_EQ(vus(), (std::vector<std::string>{"A1", "A2", "AVANT"}));
    EXPECT_TRUE(boites.empty()) << ::testing::PrintToString(boites);
}

// On a read-only company, a save whose writes the filter skipped and that
// would have changed the file (an add, a delete, a change of a row) fails:
// said once, in the same words whatever the save, by the outermost save, and
// nothing of it lands (not even its exchange rows). A rewrite of a row as
// stored stores nothing and lands. Left through EnregistreEnQuittant, one
// question says it.
TEST_F(EnregistrementFicheTest, AReadOnlyCompanysSaveSaysOnceThatNothingIsStored)
{
    const auto interfa = [] {
        INTERFA.clear();
        INTERFA.setText(interfa::CODE, "ECHANGE");
        HAjoute("INTERFA");
        HLitRecherche("INTERFA", "CODINT", "ECHANGE");
        return !HEnDehors();
    };
    const auto relue = [](const std::string& code) {
        HLitRecherche("CCN", "CCN", code);
        return !HEnDehors() && CCN.text(ccn::CCN).rfind(code, 0) == 0;
    };
    struct Cas {
        const char* nom;
        std::function<bool()> ecrit;
        IssueEnregistrement issue;
    };
    const std::vector<Cas> cas = {
        {"add",
         [&] {
             interfa();
             ajouteConvention("A1");
             return true;
         },
         IssueEnregistrement::Echec},
        {"change",
         [&] {
             relue("AVANT");
             CCN.setText(ccn::LIBLONG, "Renommee");
             HModifie("CCN");
             return true;
         },
         IssueEnregistrement::Echec},
        {"delete",
         [&] {
             relue("AVANT");
             HSupprime("CCN");
             return true;
         },
         IssueEnregistrement::Echec},
        {"inside another save",
         [&] {
             EXPECT_EQ(EnregistreFiche([] {
                           ajouteConvention("A2");
                           return true;
                       }),
                       IssueEnregistrement::Echec);
             return true;
         },
         IssueEnregistrement::Echec},
        {"rewrite as stored",
         [&] {
             relue("AVANT");
             HModifie("CCN");
             return true;
         },
         IssueEnregistrement::Ecrit},
    };
    const std::string dit = std::string("INFO,") + MessageLectureSeule;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto debut = static_cast<std::ptrdiff_t>(gateway.log().size());
        LectureSeule = true;
        EXPECT_EQ(EnregistreFiche(c.ecrit), c.issue);
        LectureSeule = false;
        const auto dits = std::count(gateway.log().begin() + debut, gateway.log().end(), dit);
        EXPECT_EQ(dits, c.issue == IssueEnregistrement::Echec ? 1 : 0) << ::testing::PrintToString(gateway.log());
        EXPECT_EQ(vus(), std::vector<std::string>{"AVANT"});
        ASSERT_TRUE(relue("AVANT"));
        EXPECT_EQ(CCN.text(ccn::LIBLONG).rfind("Convention AVANT", 0), 0u);
        HLitRecherche("INTERFA", "CODINT", "ECHANGE");
        EXPECT_TRUE(HEnDehors());
        EXPECT_EQ(hfTransactionProfondeur(), 0);
    }
    EXPECT_TRUE(boites.empty()) << ::testing::PrintToString(boites);

    const auto debut = static_cast<std::ptrdiff_t>(gateway.log().size());
    LectureSeule = true;
    EXPECT_FALSE(EnregistreEnQuittant(
        [] {
            ajouteConvention("A3");
            return true;
        },
        "Les conventions n'ont pas été enregistrées."));
    LectureSeule = false;
    EXPECT_EQ(std::vector<std::string>(gateway.log().begin() + debut, gateway.log().end()),
              std::vector<std::string>{"OUINON," + std::string(MessageLectureSeule) + "\n\rQuitter sans enregistrer ?"});
    EXPECT_EQ(vus(), std::vector<std::string>{"AVANT"});
}

} // namespace

/*
 * Adds a network installation to the company fixture: a server folder beside the local one, a
 * parameter file that names it, and helpers for advisers and for the server's company index.
 * BasculeServeur selects the folder the table calls reach. The adviser helpers work in the current
 * folder, so the caller switches first, while the index helpers go to the server and come back by
 * themselves. Rows travel through shared record buffers, which a test reads after a helper has
 * found a row.
 */
#pragma once

#include "SocietesTestSupport.h"
#include "platform/process/NativePath.h"
#include "services/BoiteMessage.h"
#include "services/Conversions.h"
#include "services/dossier/MotDePasseConseiller.h"
#include "services/dossier/Reseau.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

// A network installation: parameter file naming a server folder, the local
// data folder of the fixture, a work folder and this station's identifier.
class Reseau : public Societes {
protected:
    void SetUp() override
    {
        // The base set-up resets the dossier context, so it runs before this fixture gives its own
        // values.
        Societes::SetUp();
        std::filesystem::create_directories(dir.path() / "racine" / "PROG");
        std::filesystem::create_directories(dir.path() / "racine" / "FIC01");
        serveur = dir.path() / "serveur";
        std::filesystem::create_directories(serveur);
        std::ofstream(serveur / "DosEnt.fic").put('\0');
        // RESEAU=1 is read back as ModeReseau 1, and DISTANT names the server folder. The stream
        // is a temporary, closed at the end of the statement, so the file is complete before
        // LitConfigReseau reads it.
        std::ofstream(dir.path() / "racine" / "FIC01" / "PARAM.DTA")
            << "[COMPOSANTS]\nRESEAU=1,\nDISTANT=" << serveur.string() << ",\n";
        setInstallationRoot(dir.path() / "racine");
        RepertoireDonnees = dir.path().string() + "/";
        RepertoireTravail = (dir.path() / "travail").string() + "/";
        // A fixed identifier lets tests compare the POSTE field with a known value.
        IdentPoste = "POSTEA";
        // The configuration is read before the server folder is tested, since it is what names
        // that folder. A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(LitConfigReseau());
        ASSERT_EQ(ModeReseau, 1);
        ASSERT_TRUE(TesteDossierReseau(true));
        describe("LPE", R"({"title":"Connexion","fields":[{"name":"NOMUSER","kind":"text"},{"name":"PASSWORD","kind":"text"}]})");
    }
    void TearDown() override
    {
        setMessageBoxResponder({});
        // A test stopped by an ASSERT may still be on the server, so the local folder is selected
        // again before the base class closes the tables.
        BasculeServeur(false);
        resetInstallationRoot();
        IdentPoste.clear();
        DossierReseauAccessible = false;
        Societes::TearDown();
    }

    // An adviser row in the current folder, with its password.
    static void conseiller(const std::string& numero, const std::string& login, const std::string& motDePasse,
                           const std::string& poste = {}, const std::string& c1 = "000100",
                           const std::string& c2 = "000200")
    {
        // The buffer keeps the last row used; clearing it keeps old fields out of the new row.
        UTILISAT.clear();
        UTILISAT.setText(utilisat::NUMCOMMER, numero);
        UTILISAT.setText(utilisat::CODPTT, "VILLE-" + login);
        UTILISAT.setText(utilisat::LOGIN, login);
        UTILISAT.setText(utilisat::CompteurSecond, c1);
        UTILISAT.setText(utilisat::DernierNumeroSociete, c2);
        UTILISAT.setText(utilisat::POSTE, poste);
        HAjoute("UTILISAT");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
        // The password is recorded by adviser number, so the row is added first.
        ASSERT_TRUE(EnregistreMotDePasseConseiller(numero, motDePasse));
    }

    // The UTILISAT row of `login` in the current folder (buffer); false when none.
    static bool litConseiller(const std::string& login)
    {
        HLitRecherche("UTILISAT", "LOGIN", login);
        // The login read is compared as well, so landing on another adviser's row counts as not
        // found.
        return !HEnDehors() && NettoieChaine(UTILISAT.text(utilisat::LOGIN), 3) == login;
    }

    // Walks the whole index, so the table's buffer no longer holds the row read before the call.
    static int nombre(const char* table, const char* cle)
    {
        int n = 0;
        for (HLitPremier(table, cle); !HEnDehors(); HLitSuivant(table, cle))
            ++n;
        return n;
    }

    // The server's index row of `code` in the DOSENT buffer; false when none.
    bool litIndex(const std::string& code)
    {
        BasculeServeur(true);
        HLitRecherche("DOSENT", "CODSOC", code);
        // The match is worked out before switching back, while the server's row is the current
        // one; the single exit keeps the two switches paired when nothing is found.
        const bool trouve = !HEnDehors() && DOSENT.keyText(1) == code;
        BasculeServeur(false);
        return trouve;
    }

    // The code must already be in the server's index. The row is read, altered and written back,
    // so its other fields are kept.
    void changeIndex(const std::string& code, const std::string& poste, int16_t archive = 0)
    {
        BasculeServeur(true);
        HLitRecherche("DOSENT", "CODSOC", code);
        ASSERT_FALSE(HEnDehors());
        DOSENT.setText(dosent::POSTE, poste);
        DOSENT.setInteger(dosent::ARCHIVE, archive);
        HModifie("DOSENT");
        BasculeServeur(false);
    }

    // A local company with one person and one salary row.
    std::string societeAvecPersonne(const std::string& numero, const std::string& nom, const std::string& siret)
    {
        // The adviser is 01, so number 000007 gives company 01000007. The person code is the same
        // at each call, and the company code in both rows ties them to their company.
        const std::string code = societe("01", numero, nom, siret);
        ligne("CLISOC", {{1, "010000001"}, {2, code}, {3, "MARTIN"}, {27, "E"}});
        ligne("SALCLI", {{1, "010000001"}, {10, code}, {7, "E"}});
        return code;
    }

    static bool journalContient(const std::vector<std::string>& log, const std::string& texte)
    {
        // A match anywhere in a command is enough, so a test can look for a piece of a message.
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(texte) != std::string::npos; });
    }

    std::filesystem::path serveur;
};

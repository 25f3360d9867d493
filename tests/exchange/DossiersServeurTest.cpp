/*
 * Tests the moves of a company between a station's own data folder and a server folder shared by
 * several stations. ExporteDossierServeur writes the company's archive on the server and removes
 * its local rows; ImporteDossierServeur brings it back. The DOSENT index ties the two together:
 * its POSTE field is empty while the company is free and names the station that holds it
 * otherwise. The tests therefore check the local rows, the archive and the index row after each
 * move, along with the commands recorded by the gateway.
 */
#include "exchange/DossiersServeur.h"

#include "platform/zip/ZipArchive.h"
#include "services/Fichiers.h"
#include "services/dossier/ReseauTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST_F(Reseau, CheckInAndCheckOutMoveTheCompanyAndKeepTheIndexRight)
{
    const std::string code = societeAvecPersonne("000001", "DUPONT SA", "12345678900011");
    GatewayRecorder gateway;

    EXPECT_EQ(ExporteDossierServeur(code), 0);
    platform::zip::ZipError erreur = platform::zip::ZipError::None;
    EXPECT_EQ(platform::zip::countMembers(serveur / "01" / "01000001.CXT", erreur), 16); // a dossier archive
    // A successful export leaves neither the company nor its persons' rows in the local tables, so
    // the station cannot go on editing a company that others may now take.
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "DUPONT SA"), 0);
    EXPECT_EQ(lignes("SALCLI", "CODCLISOCSAL", 10, code), 0);
    ASSERT_TRUE(litIndex(code));
    EXPECT_EQ(DOSENT.text(dosent::NOMSOCIETE), "DUPONT SA");
    EXPECT_EQ(DOSENT.text(dosent::SIRET), "12345678900011");
    EXPECT_EQ(DOSENT.text(dosent::ETATDOS), "N");
    EXPECT_EQ(DOSENT.text(dosent::POSTE), "");

    EXPECT_EQ(ImporteDossierServeur(code), 0);
    EXPECT_FALSE(LectureSeule);
    ASSERT_EQ(lignes("SOCIETE", "CODSOC", 3, "DUPONT SA"), 1);
    HLitRecherche("SOCIETE", "CODSOC", code);
    EXPECT_EQ(SOCIETE.text(societe::LECTSEULE), "N");
    EXPECT_EQ(lignes("CLISOC", "CODSOC", 3, "MARTIN"), 1);
    EXPECT_EQ(lignes("SALCLI", "CODCLISOCSAL", 10, code), 1);
    ASSERT_TRUE(litIndex(code));
    EXPECT_EQ(DOSENT.text(dosent::POSTE), "POSTEA");
    // The import works on a copy of the archive in the work folder and must leave none behind.
    EXPECT_FALSE(FichierExiste(RepertoireTravail + "*.CXT"));

    // Back again: still one index row, free.
    EXPECT_EQ(ExporteDossierServeur(code), 0);
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "DUPONT SA"), 0);
    // The index rows are counted with the server switched on, and it is switched off again before
    // the checks go on. One row after two exports shows that the second reused the row of the
    // first.
    BasculeServeur(true);
    EXPECT_EQ(nombre("DOSENT", "CODSOC"), 1);
    BasculeServeur(false);
    ASSERT_TRUE(litIndex(code));
    EXPECT_EQ(DOSENT.text(dosent::POSTE), "");
    EXPECT_FALSE(journalContient(gateway.log(), "Erreur"));
}

TEST_F(Reseau, ACompanyHeldElsewhereIsOnlyTakenReadOnly)
{
    const std::string code = societeAvecPersonne("000002", "MARTIN SARL", "222");
    {
        // The inner block ends this recorder before the next one starts, so the log examined later
        // holds nothing from this export.
        GatewayRecorder gateway;
        ASSERT_EQ(ExporteDossierServeur(code), 0);
    }
    // The index now names POSTEB as holder, while this station is POSTEA.
    changeIndex(code, "POSTEB");

    GatewayRecorder gateway;
    gateway.runtime().responder = [](const std::string&) { return RuntimeAnswer{}; }; // "no"
    EXPECT_EQ(ImporteDossierServeur(code), 1);
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "MARTIN SARL"), 0);
    EXPECT_TRUE(journalContient(gateway.log(), "ouinon,L'entreprise MARTIN SARL ayant le numéro de siret 222 a été "
                                               "importé sur une autre machine, voulez-vous l'importer sur votre "
                                               "machine en lecture seule ?"));

    // Answers yes to questions only, and 0 to other commands. The command is put in capitals first
    // because the program may send it as "ouinon,".
    gateway.runtime().responder = [](const std::string& c) {
        RuntimeAnswer a;
        a.valeur = Majuscule(c).rfind("OUINON,", 0) == 0 ? 1 : 0;
        return a;
    };
    EXPECT_EQ(ImporteDossierServeur(code), 0);
    EXPECT_TRUE(LectureSeule);
    ASSERT_EQ(lignes("SOCIETE", "CODSOC", 3, "MARTIN SARL"), 1);
    HLitRecherche("SOCIETE", "CODSOC", code);
    EXPECT_EQ(SOCIETE.text(societe::LECTSEULE), "O");
    ASSERT_TRUE(litIndex(code));
    // Taking a read-only copy does not change the holder: POSTEB keeps the company.
    EXPECT_EQ(DOSENT.text(dosent::POSTE), "POSTEB");

    // A read-only copy is never put back.
    std::string boite;
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boite = message;
        return 1;
    });
    // The refusal also returns 0, so only the message and the row still present locally show that
    // nothing was exported.
    EXPECT_EQ(ExporteDossierServeur(code), 0);
    EXPECT_EQ(boite, "Impossible d'exporter une entreprise en lecture seule.");
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "MARTIN SARL"), 1);

    // Its local copy, checked in by error, is refused as obsolete.
    LectureSeule = false;
    // The log keeps growing through the test; searching from this position on ensures that the
    // message comes from the export below.
    const size_t avant = gateway.log().size();
    EXPECT_EQ(ExporteDossierServeur(code), 0);
    EXPECT_TRUE(journalContient({gateway.log().begin() + static_cast<long>(avant), gateway.log().end()},
                                "cette version est obsolète, vous devez la supprimer"));
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "MARTIN SARL"), 1);
    ASSERT_TRUE(litIndex(code));
    EXPECT_EQ(DOSENT.text(dosent::POSTE), "POSTEB");
}

TEST_F(Reseau, FailuresAreReportedAndNothingIsLost)
{
    GatewayRecorder gateway;
    // Not in the index.
    EXPECT_EQ(ImporteDossierServeur("01000009"), 3);
    // In the index, archive missing: the row goes back to free.
    const std::string code = societeAvecPersonne("000003", "DURAND", "333");
    ASSERT_EQ(ExporteDossierServeur(code), 0);
    fs::remove(serveur / "01" / "01000003.CXT");
    EXPECT_EQ(ImporteDossierServeur(code), 3);
    ASSERT_TRUE(litIndex(code));
    EXPECT_EQ(DOSENT.text(dosent::POSTE), "");

    // An archive that cannot be read: 4, nothing imported.
    std::ofstream(serveur / "01" / "01000003.CXT") << "IFCSOCIAL-SERVEUR\n01000003\n";
    // This import needs no new export: the failed one before it had freed the index row, so the
    // company can be asked for again.
    EXPECT_EQ(ImporteDossierServeur(code), 4);
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "DURAND"), 0);
    ASSERT_TRUE(litIndex(code));
    EXPECT_EQ(DOSENT.text(dosent::POSTE), "");

    // The copy to the work folder fails: 99, the company stays free.
    ASSERT_EQ(ExporteDossierServeur(societe("01", "000007", "DUBOIS", "777")), 0);
    const std::string travail = RepertoireTravail;
    // A plain file stands where a parent folder is needed, so the work folder below it cannot be
    // created, whatever rights the tests run with.
    std::ofstream(dir.path() / "fichier") << "x";
    RepertoireTravail = (dir.path() / "fichier" / "travail").string() + "/";
    EXPECT_EQ(ImporteDossierServeur("01000007"), 99);
    // Put back before the checks so that the rest of the test has a usable work folder.
    RepertoireTravail = travail;
    ASSERT_TRUE(litIndex("01000007"));
    EXPECT_EQ(DOSENT.text(dosent::POSTE), "");
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "DUBOIS"), 0);

    // A company missing locally is not put back, and the user is told.
    const size_t avant = gateway.log().size();
    // The code is well formed, so it passes the check that returns 1 for malformed ones; 2 reports
    // the missing local company.
    EXPECT_EQ(ExporteDossierServeur("01000008"), 2);
    EXPECT_TRUE(journalContient({gateway.log().begin() + static_cast<long>(avant), gateway.log().end()},
                                "Info,Erreur : 2"));
}

TEST_F(Reseau, ASameCompanyUnderAnotherCodeIsNotOverwritten)
{
    const std::string code = societeAvecPersonne("000004", "LEBLANC", "444");
    {
        GatewayRecorder gateway;
        ASSERT_EQ(ExporteDossierServeur(code), 0);
    }
    // Same name and siret as the company already on the server, under the next code. The export
    // must name the existing code, keep the local rows and add no index entry.
    const std::string copie = societe("01", "000005", "LEBLANC", "444");
    GatewayRecorder gateway;
    EXPECT_EQ(ExporteDossierServeur(copie), 1);
    EXPECT_TRUE(journalContient(gateway.log(), "existe déjà sur le serveur sous le numéro 01000004"));
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "LEBLANC"), 1);
    EXPECT_FALSE(litIndex(copie));
}

TEST_F(Reseau, CodesThatCouldLeaveTheServerFolderAreRefused)
{
    // Several of these have exactly eight characters, such as "../12345" and "01 00001", so
    // checking the length alone would let them through. The seven and nine character codes test
    // the length itself.
    for (const std::string code : {"../12345", "..123456", "01/00001", "01\\00001", "0100001", "01 00001", "010000012"}) {
        GatewayRecorder gateway;
        EXPECT_EQ(ImporteDossierServeur(code), 1) << code;
        EXPECT_EQ(ExporteDossierServeur(code), 1) << code;
        EXPECT_TRUE(journalContient(gateway.log(), "Info,Erreur : ")) << code;
    }
    // Letters are accepted, so the rule is not digits only.
    EXPECT_TRUE(CodeSocieteReseauValide("AB123456"));
    EXPECT_FALSE(fs::exists(dir.path() / "12345.CXT"));
}

// Two stations are two processes on one server folder, each with its own
// data folder: both take the same company at once; one holds it, the other is
// offered a read-only copy.
TEST_F(Reseau, TwoStationsTakingTheSameCompany)
{
    const std::string code = societeAvecPersonne("000006", "PARTAGE", "666");
    {
        GatewayRecorder gateway;
        ASSERT_EQ(ExporteDossierServeur(code), 0);
    }
    HFTermineCTX(); // no database handle crosses the fork
    // depart holds both children until the parent releases them together; retour brings back their
    // reports.
    int depart[2], retour[2];
    ASSERT_EQ(::pipe(depart), 0);
    ASSERT_EQ(::pipe(retour), 0);
    pid_t enfants[2];
    for (int i = 0; i < 2; ++i) {
        enfants[i] = ::fork();
        ASSERT_GE(enfants[i], 0);
        if (enfants[i] == 0) {
            const fs::path local = dir.path() / ("poste" + std::to_string(i));
            fs::create_directories(local);
            // Its own installation, reaching the server folder by a path of
            // its own so that nothing opened before the fork is shared.
            const fs::path racine = local / "racine";
            const fs::path lien = local / "serveur";
            fs::create_directories(racine / "PROG");
            fs::create_directories(racine / "FIC01");
            fs::create_directory_symlink(serveur, lien);
            std::ofstream(racine / "FIC01" / "PARAM.DTA") << "[COMPOSANTS]\nRESEAU=1,\nDISTANT=" << lien.string() << ",\n";
            setInstallationRoot(racine);
            RepertoireDonnees = local.string() + "/";
            RepertoireTravail = (local / "travail").string() + "/";
            IdentPoste = i == 0 ? "POSTE0" : "POSTE1";
            HSubstRep("D:\\DEDEVE", local.string());
            // The responder holds this by reference; it stays alive because the child leaves
            // through _exit without quitting this block.
            bool question = false;
            auto runtime = std::make_unique<RecordingRuntime>();
            runtime->responder = [&](const std::string& c) {
                RuntimeAnswer a;
                if (Majuscule(c).rfind("OUINON,", 0) == 0) {
                    question = true;
                    a.valeur = 1;
                }
                return a;
            };
            installWindowRuntime(std::move(runtime));
            char go;
            (void)!::read(depart[0], &go, 1);
            const int32_t resultat = ImporteDossierServeur(code);
            HLitRecherche("SOCIETE", "CODSOC", code);
            // The key is compared as well, so that a search stopping on another company's row does
            // not count as a find.
            const bool present = !HEnDehors() && SOCIETE.keyText(1) == code;
            // Four characters: station, result, question asked or not, then L for read-only, E for
            // writable, ? for absent. "10QL" is station 1, result 0, asked, read-only. A write
            // this short to a pipe is atomic, so the two reports cannot mix.
            const char rapport[4] = {static_cast<char>('0' + i), static_cast<char>('0' + resultat),
                                     question ? 'Q' : '-', present && LectureSeule ? 'L' : (present ? 'E' : '?')};
            (void)!::write(retour[1], rapport, 4);
            ::_exit(0);
        }
    }
    (void)!::write(depart[1], "gg", 2);
    std::string rapports[2];
    for (int i = 0; i < 2; ++i) {
        char r[4];
        ASSERT_EQ(::read(retour[0], r, 4), 4);
        // Reports arrive in any order, so the first character picks the slot and the other three
        // are kept.
        rapports[r[0] - '0'] = std::string(r + 1, 3);
    }
    for (pid_t p : enfants)
        ::waitpid(p, nullptr, 0);
    for (int fd : {depart[0], depart[1], retour[0], retour[1]})
        ::close(fd);
    // Either station may win. Sorting puts "0-E" before "0QL", since '-' comes before 'Q', and the
    // expectations need not know the winner.
    std::sort(std::begin(rapports), std::end(rapports));
    // Both done: the winner writable without a question, the other read-only
    // after the question.
    EXPECT_EQ(rapports[0], "0-E");
    EXPECT_EQ(rapports[1], "0QL");
    ASSERT_TRUE(litIndex(code));
    const std::string poste = DOSENT.text(dosent::POSTE);
    EXPECT_TRUE(poste == "POSTE0" || poste == "POSTE1") << poste;
}

} // namespace

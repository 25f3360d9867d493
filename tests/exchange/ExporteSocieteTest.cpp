/*
 * Runs company exports into temporary folders and compares the archive made with the rows the
 * fixture stored. A typical test fills the tables, makes the company current in
 * CodeSocieteCourante and calls exporte() with a mode: 3 returns an archive named by company code
 * in the work folder, -1 asks for the target in the EXPORT_IFC window, 0 hands the archive to the
 * mail program. The archive is unzipped and its table files are checked against fichierAttendu().
 * Where a window takes part, its script has to be installed before exporte() runs, and the
 * messages are read back from the runtime's log.
 */
#include "exchange/EchangeDossier.h"

#include "EchangeTestSupport.h"
#include "print/SysVek.h"
#include "platform/zip/ZipArchive.h"
#include "services/Horloge.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Kept in alphabetical order, because the list is compared as a whole with the names found in the
// unzipped folder. Ten of the sixteen are written even for a company without persons; the other
// six hold rows per person and are the ones expected to be absent further down.
const char* const kToutes[] = {"AUXILMED.EXT", "CHARSOC.EXT", "CLISOC.EXT", "CREDBAIL.EXT", "DIVSOC.EXT",
                               "EVASOC.EXT", "FINANCES.EXT", "PERIOCLI.EXT", "PREVSOC.EXT", "PRODUITS.EXT",
                               "PROFCLI.EXT", "RESULTAT.EXT", "RETCOSAL.EXT", "RETSURCO.EXT", "SALCLI.EXT",
                               "SOCIETE.EXT"};

using ExporteSocieteTest = EchangeTest;

} // namespace

TEST_F(ExporteSocieteTest, WritesEveryTableOfTheCompanyPersonByPerson)
{
    remplitDossier();
    writeBytes(travail.path() / "ANCIEN.EXT", "00000002 x"); // left by an earlier run
    const fs::path archive = exporte(3);
    ASSERT_EQ(archive, travail.path() / "01000001.CXT");
    // The archive must be alone in the folder: both the stale ANCIEN.EXT and the table files of
    // this run have to be gone, or a leftover could end up in a later archive.
    EXPECT_EQ(noms(travail.path()), std::vector<std::string>{"01000001.CXT"});

    const fs::path u = unzip(archive);
    EXPECT_EQ(noms(u), std::vector<std::string>(std::begin(kToutes), std::end(kToutes)));
    const std::string societeExt = readBytes(u / "SOCIETE.EXT");
    // A table file starts with eight digits giving the length of a row, counted with the blank in
    // front of it. One row of 1184 bytes makes a file of 8 + 1184 = 1192 bytes.
    EXPECT_EQ(societeExt.substr(0, 9), "00001184 ");
    EXPECT_EQ(societeExt.size(), 1192u);
    for (const char* fichier : kToutes) {
        // Dropping the four characters of ".EXT" gives the table name, which is the key of the
        // expected rows.
        const std::string table = std::string(fichier).substr(0, std::string(fichier).size() - 4);
        SCOPED_TRACE(table);
        EXPECT_EQ(readBytes(u / fichier), fichierAttendu(table.c_str(), attendus[kCode][table]));
    }
    // Person 1's rows, then person 2's.
    EXPECT_EQ(readBytes(u / "PROFCLI.EXT").size(), 8 + 4 * (330 + 1u));
    // Two persons make 8 + 2 × 689 = 1386 bytes here; PROFCLI above has four rows, 8 + 4 × 331 =
    // 1332 bytes.
    EXPECT_EQ(readBytes(u / "CLISOC.EXT").size(), 8 + 2 * (688 + 1u));

    // Mode 3 shows the waiting window and its progress messages but has no target to ask for, so
    // EXPORT_IFC must stay closed.
    const auto& log = passerelle.log();
    EXPECT_TRUE(envoye(log, "Ouvre,PE_ATTENTE1"));
    EXPECT_TRUE(envoye(log, "Message,Export : les données financières (ligne 2)"));
    EXPECT_TRUE(envoye(log, "Message,Export : les salaires annuels"));
    EXPECT_FALSE(envoye(log, "Ouvre,EXPORT_IFC"));
}

TEST_F(ExporteSocieteTest, ACompanyWithoutPersonsHasNoPersonTableFiles)
{
    societe(kCode, "SEULE");
    ligne(kTablesSocieteArchive[0], kCode, "", "D");
    CodeSocieteCourante = kCode;
    const fs::path u = unzip(exporte(3));
    // With no row the header stands alone: 689 is the 688 bytes of a CLISOC record plus its blank.
    // CLISOC.EXT is written even when empty, unlike the six tables below.
    EXPECT_EQ(readBytes(u / "CLISOC.EXT"), "00000689");
    for (const char* absent : {"RETSURCO.EXT", "PROFCLI.EXT", "PERIOCLI.EXT", "RETCOSAL.EXT", "AUXILMED.EXT", "SALCLI.EXT"})
        EXPECT_FALSE(fs::exists(u / absent)) << absent;
    EXPECT_EQ(readBytes(u / "DIVSOC.EXT"), fichierAttendu("DIVSOC", attendus[kCode]["DIVSOC"]));
}

TEST_F(ExporteSocieteTest, RowsAreMatchedOnTheExactCodeBytes)
{
    societe(kCode, "EXACTE");
    ligne(kTablesSocieteArchive[0], kCode, "", "BON");
    // The same characters behind another length byte: read as the same code
    // by the keys, but not the company's row.
    DIVSOC.clear();
    writeBufferText(DIVSOC.data(), 8, kCode);
    DIVSOC.data()[0] = 9;
    HAjoute("DIVSOC");
    // If this insert were refused, the test would pass without any odd row in the table to leave
    // out.
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    CodeSocieteCourante = kCode;
    const fs::path u = unzip(exporte(3));
    EXPECT_EQ(readBytes(u / "DIVSOC.EXT"), fichierAttendu("DIVSOC", attendus[kCode]["DIVSOC"]));
}

TEST_F(ExporteSocieteTest, AnAbsentCompanyIsNotExported)
{
    societe(kCode, "PRESENTE");
    CodeSocieteCourante = "01999999";
    // Another company exists, so the refusal comes from the code sought and not from an empty
    // table. The caller recognises it by the empty path.
    EXPECT_TRUE(exporte(3).empty());
    EXPECT_TRUE(noms(travail.path()).empty());
    EXPECT_TRUE(envoye(passerelle.log(), "ERREUR,L'entreprise 01999999 n'existe pas : elle ne peut pas être exportée."));
}

TEST_F(ExporteSocieteTest, TheWindowTakesAZipAFolderOrAnyName)
{
    societe(kCode, "ACME");
    CodeSocieteCourante = kCode;
    // The folder case builds its file name from the date, with no leading zero on the day, so the
    // clock is held at 5 December 2026.
    ScopedFixedClock horloge{ClockReading{2026, 12, 5, 10, 0, 0, 0}};
    fs::create_directories(sorties.path() / "dossiers");
    // An old archive under the target name is replaced, not extended.
    writeBytes(sorties.path() / "OLD.EXT", "x");
    // Were the old archive extended, OLD.EXT would stay in it and the count of 10 files below
    // would be 11.
    ASSERT_EQ(platform::zip::writeArchive(sorties.path() / "sauve.zip", {sorties.path() / "OLD.EXT"}, 5).error,
              platform::zip::ZipError::None);
    struct Cas {
        const char* nom;
        std::string saisi;
        fs::path attendu;
    };
    // A .zip name is used as typed, an existing folder receives a file named from the company and
    // the date, and a name without extension gets .ZIP.
    const std::vector<Cas> cas = {
        {"lower-case extension", (sorties.path() / "sauve.zip").string(), sorties.path() / "sauve.zip"},
        {"a folder", (sorties.path() / "dossiers").string(), sorties.path() / "dossiers" / "ACME 5-12-2026.ZIP"},
        {"any other name", (sorties.path() / "copie").string(), sorties.path() / "copie.ZIP"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ScriptedRuntime& r = script("expect window EXPORT_IFC\nexpect field NOMSOC=ACME\nset directori2=" + c.saisi
                                    + "\nanswer TF0\n");
        exporte(-1);
        EXPECT_NO_THROW(r.finish());
        EXPECT_TRUE(contient(r.log(), "Message,Export : les salariés"));
        EXPECT_EQ(texteEtat(r.log()), "");
        ASSERT_TRUE(fs::exists(c.attendu));
        // One end message, naming the file written.
        EXPECT_EQ(std::count_if(r.log().begin(), r.log().end(), [](const std::string& l) { return l.rfind("INFO,", 0) == 0; }), 1);
        EXPECT_TRUE(envoye(r.log(), "INFO,Exportation terminée : le dossier de l'entreprise ACME est enregistré dans le fichier " + c.attendu.string() + "."));
        const fs::path u = unzip(c.attendu);
        EXPECT_EQ(noms(u).size(), 10u); // the company tables and CLISOC
        EXPECT_TRUE(noms(travail.path()).empty());
    }

    // Escape: nothing is written.
    ScriptedRuntime& r = script("expect window EXPORT_IFC\nanswer ESC\n");
    exporte(-1);
    r.finish();
    EXPECT_TRUE(noms(travail.path()).empty());
    // Escape has to act before the export starts, so not even the waiting window is opened.
    EXPECT_FALSE(envoye(r.log(), "Ouvre,PE_ATTENTE1"));
}

TEST_F(ExporteSocieteTest, AnArchiveThatCannotBeWrittenIsReported)
{
    societe(kCode, "ACME");
    CodeSocieteCourante = kCode;
    // The parent folder does not exist and the export must not create it; the message gives the
    // archive, the folder and the cause.
    const std::string cible = (sorties.path() / "absent" / "x.zip").string();
    ScriptedRuntime& r = script("set directori2=" + cible + "\nanswer TF0\n");
    exporte(-1);
    EXPECT_FALSE(fs::exists(cible));
    EXPECT_TRUE(envoye(r.log(), "ERREUR,Impossible d'enregistrer l'archive « x.zip » dans le dossier « " + (sorties.path() / "absent").string() + " » : fichier ou dossier introuvable."))
        << ::testing::PrintToString(r.log());
    EXPECT_TRUE(noms(travail.path()).empty());
    GatewayRecorder g;
    // A work folder where no table file can be made.
    writeBytes(sorties.path() / "fichier", "x");
    // A path that runs through a regular file can receive nothing, so the failure comes at a table
    // file, before there is an archive to write.
    RepertoireTravail = (sorties.path() / "fichier").string() + "/";
    EXPECT_TRUE(exporte(3).empty());
    EXPECT_TRUE(std::any_of(g.log().begin(), g.log().end(), [](const std::string& c) {
        return c.rfind("ERREUR,Impossible d'enregistrer le fichier « SOCIETE.EXT » dans le dossier « ", 0) == 0;
    })) << ::testing::PrintToString(g.log());
}

// A full disk under the archive: the failure names its reason, as every save
// does, and no archive is left.
TEST_F(ExporteSocieteTest, AFullDiskUnderTheArchiveIsNamed)
{
    societe(kCode, "ACME");
    CodeSocieteCourante = kCode;
    DossierLimite limite(1 << 20);
    if (!limite.toutLeDossier())
        GTEST_SKIP() << "the folder needs a small file system of its own (mounted as root)";
    // The folder is filled before the export, so that it is the archive itself that finds no room.
    limite.remplit();
    const fs::path cible = limite.path() / "plein.zip";
    ScriptedRuntime& r = script("set directori2=" + cible.string() + "\nanswer TF0\n");
    exporte(-1);
    EXPECT_TRUE(envoye(r.log(), "ERREUR,Impossible d'enregistrer l'archive « plein.zip » dans le dossier « " + limite.path().string() + " » : le disque est plein."))
        << ::testing::PrintToString(r.log());
    EXPECT_FALSE(fs::exists(cible));
}

TEST_F(ExporteSocieteTest, TheMailSenderGetsTheArchiveNamedByCompanyAndDate)
{
    // Slashes and the colon become underscores, giving "A_B_ .._C". Were the slashes kept, "../"
    // would lead the archive out of the work folder.
    societe(kCode, "A/B: ../C");
    CodeSocieteCourante = kCode;
    const fs::path programme = sorties.path() / "envoi.sh";
    const fs::path arguments = sorties.path() / "arguments";
    // The script writes its arguments one per line under a temporary name, then renames the file.
    // The wait below ends as soon as the file exists, so without the rename it could be read half
    // written.
    writeBytes(programme, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.string() + ".tmp'\nmv '" + arguments.string() + ".tmp' '" + arguments.string() + "'\n");
    fs::permissions(programme, fs::perms::owner_all);
    CheminParamDTA = (sorties.path() / "PARAM.DTA").string();
    // Commas separate the program and its arguments, and %FICHIER% is replaced by the archive's
    // path. The trailing comma adds no empty argument: three lines are expected below.
    std::ofstream(CheminParamDTA) << "[COMPOSANTS]\r\nENVOIMAIL=" << programme.string() << ",-f,%FICHIER%,-X,\r\n";
    struct Cas {
        ClockReading date;
        const char* nom;
    };
    const Cas cas[] = {
        {{2026, 12, 5, 10, 0, 0, 0}, "A_B_ .._C  5-12-2026.ZIP"},
        {{2027, 1, 1, 10, 0, 0, 0}, "A_B_ .._C 2027.ZIP"}, // the year alone on 1 January
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The arguments of the previous round would end the wait at once and be compared with the
        // new archive's name.
        fs::remove(arguments);
        ScopedFixedClock horloge{c.date};
        exporte(0);
        const fs::path archive = travail.path() / c.nom;
        ASSERT_TRUE(fs::exists(archive));
        // The comparison counts as 0 or 1, so one archive is expected after the first round and
        // two after the second.
        EXPECT_EQ(noms(travail.path()).size(), 1u + (c.date.annee == 2027)); // the first archive stays
        // The sender runs on its own; its arguments are waited for.
        for (int i = 0; i < 500 && !fs::exists(arguments); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(readBytes(arguments), "-f\n" + archive.string() + "\n-X\n");
    }

    // The settings are read again at the next export, which therefore meets a program that does
    // not exist and has to report the failed launch.
    std::ofstream(CheminParamDTA, std::ios::trunc) << "[COMPOSANTS]\r\nENVOIMAIL=/absent/envoi,%FICHIER%,\r\n";
    exporte(0);
    EXPECT_TRUE(envoye(passerelle.log(), "ERREUR,Le programme d'envoi de mail /absent/envoi n'a pas pu être lancé."));
}

namespace {

// « Exporter le dossier de l'entreprise » asked for a typed path: its
// « Parcourir… » puts the archive chosen into the field and the export
// writes it there; no name is told with the window left open.
TEST_F(ExporteSocieteTest, TheArchiveIsChosenByBrowsing)
{
    const TempDir programme;
    FixeDossierProgramme(programme.path());
    societe(kCode, "ACME");
    CodeSocieteCourante = kCode;
    const fs::path cible = sorties.path() / "archives" / "acme.ZIP";
    fs::create_directories(cible.parent_path());
    // TF0 with an empty field brings the message, then the window is expected again without having
    // been reopened. PAR opens the chooser, which the "file" line answers.
    ScriptedRuntime& r = script("expect window EXPORT_IFC\nanswer TF0\nexpect message Indiquez le fichier de l'archive\n"
                                "expect window EXPORT_IFC\nanswer PAR\nfile "
                                + cible.string() + "\nexpect field directori2=" + cible.string() + "\nanswer TF0\n");
    exporte(-1);
    EXPECT_NO_THROW(r.finish());
    ASSERT_TRUE(fs::exists(cible));
    EXPECT_EQ(noms(unzip(cible)).size(), 10u);
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "Ouvre,EXPORT_IFC"), 1);
    // The program folder is a setting shared beyond this test, so it is cleared before the
    // temporary folder behind it is deleted.
    FixeDossierProgramme({});
}

} // namespace

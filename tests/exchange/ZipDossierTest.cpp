/*
 * Tests packing files into an archive, unpacking them by mask, and the messages shown on progress
 * and failure. Files are made in test folders, and what the user would see is read from a
 * recorder's log. The success test unpacks the archives it has just packed, while the failure test
 * builds its own bad ones.
 */
#include "exchange/ZipDossier.h"

#include "EchangeTestSupport.h"

#include <zip.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Adds a count of the log entries that start with a given text. Tests ask for more than zero
// rather than an exact number, so the count of progress steps may change.
class ZipDossierTest : public EchangeTest {
protected:
    long compte(const std::string& debut) const
    {
        return std::count_if(passerelle.log().begin(), passerelle.log().end(),
                             [&](const std::string& c) { return c.rfind(debut, 0) == 0; });
    }
};

} // namespace

TEST_F(ZipDossierTest, ProgressIsShownInTheGaugesOfEachSide)
{
    // The whole log is compared, so the order of display and MULTITACHE calls matters, as does the
    // spacing: "45 %" when packing, "45%" when unpacking.
    ProgressionZip(45);
    ProgressionDezip(45);
    EXPECT_EQ(passerelle.log(), (std::vector<std::string>{"AFFICHE,JAUGE_JAUGE3=45", "AFFICHE,LIB_libelle=Sauvegarde en cours : 45 %", "MULTITACHE", "AFFICHE,LIB_Fichier_en_cours1=Fichier en cours 45% :", "AFFICHE,JAUGE_JAUGE1=45", "MULTITACHE,-1"}));
}

TEST_F(ZipDossierTest, PacksAMaskOrAListAndUnpacksWhatMatches)
{
    const fs::path t = travail.path();
    writeBytes(t / "SOCIETE.EXT", "00000002 a");
    writeBytes(t / "CLISOC.EXT", "00000002 b");
    writeBytes(t / "notes.txt", "n");
    const std::string dossier = t.string() + "/";
    ASSERT_TRUE(ZippeFichiers((t / "a.ZIP").string(), dossier + "*.EXT", 0));
    EXPECT_GT(compte("AFFICHE,LIB_libelle=Sauvegarde en cours : 100 %"), 0);

    // A list file: one name or mask a line; the volume options change nothing.
    writeBytes(t / "liste.txt", dossier + "notes.txt\r\n" + dossier + "SOCIETE.EXT\n\n");
    // The leading "@" makes the argument a list file instead of a mask. The list mixes both line
    // endings and ends with a blank line, which must add nothing.
    ASSERT_TRUE(ZippeFichiers((t / "b.ZIP").string(), "@" + dossier + "liste.txt", 0x8003));
    // Names are expected in byte order, capitals first, not in the order of the list file.
    EXPECT_EQ(noms(unzip(t / "b.ZIP")), (std::vector<std::string>{"SOCIETE.EXT", "notes.txt"}));

    // Nothing here creates this folder, so the unpacking has to.
    const fs::path cible = sorties.path() / "nouveau";
    ASSERT_TRUE(DezippeFichiers((t / "a.ZIP").string(), cible.string(), "*.EXT"));
    EXPECT_EQ(noms(cible), (std::vector<std::string>{"CLISOC.EXT", "SOCIETE.EXT"}));
    EXPECT_EQ(readBytes(cible / "CLISOC.EXT"), "00000002 b");
    EXPECT_GT(compte("AFFICHE,JAUGE_JAUGE1=100"), 0);
    const fs::path seul = sorties.path() / "seul";
    ASSERT_TRUE(DezippeFichiers((t / "b.ZIP").string(), seul.string(), "*.txt"));
    EXPECT_EQ(noms(seul), std::vector<std::string>{"notes.txt"});
}

TEST_F(ZipDossierTest, ErrorsNameTheArchive)
{
    const fs::path s = sorties.path();
    writeBytes(s / "texte.ZIP", "pas une archive");
    {
        // A member leaving the folder.
        int e = 0;
        zip_t* za = zip_open((s / "piege.ZIP").c_str(), ZIP_CREATE, &e);
        // The data is read only when zip_close writes the archive, so the buffer must last until
        // then; the final 0 keeps libzip from freeing the literal.
        zip_file_add(za, "../x.EXT", zip_source_buffer(za, "x", 1, 0), 0);
        zip_close(za);
    }
    struct Cas {
        std::string archive;
        std::string message;
    };
    const std::vector<Cas> cas = {
        {(s / "absent.ZIP").string(), "ERREUR,Impossible d'ouvrir le fichier : " + (s / "absent.ZIP").string()},
        {(s / "texte.ZIP").string(), "ERREUR,Impossible de lire le fichier : " + (s / "texte.ZIP").string()},
        {(s / "piege.ZIP").string(),
         "ERREUR,L'archive " + (s / "piege.ZIP").string() + " contient un fichier non admis (../x.EXT) : rien n'a été extrait."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.archive);
        // A new recorder for each case lets the log be compared with exactly one message.
        GatewayRecorder g;
        EXPECT_FALSE(DezippeFichiers(c.archive, (s / "cible").string(), "*.*"));
        EXPECT_EQ(g.log(), std::vector<std::string>{c.message});
        // From the target "cible", "../x.EXT" would land right here beside it, so this file must
        // not appear.
        EXPECT_FALSE(fs::exists(s / "x.EXT"));
    }

    GatewayRecorder g;
    const std::string nom = (s / "piege.ZIP").string();
    // Five codes give four messages, so at least one of them logs nothing.
    for (int16_t code : {2, 3, 4, 11, 5})
        ErreurDezip(code, nom);
    EXPECT_EQ(g.log(), (std::vector<std::string>{"ERREUR,Impossible d'ouvrir le fichier : " + nom, "ERREUR,Impossible de lire le fichier : " + nom, "ERREUR,Impossible d'écrire le fichier : " + nom, "ERREUR,Impossible d'extraire les fichiers de " + nom}));

    // Writing into a folder that does not exist.
    GatewayRecorder w;
    // The mask matches archives made above, so the failure comes from the missing target folder
    // and not from an empty selection. Only the last entry is compared, which allows others before
    // it.
    EXPECT_FALSE(ZippeFichiers((s / "absent" / "x.ZIP").string(), (s / "*.ZIP").string(), 0));
    EXPECT_EQ(w.log().back(), "ERREUR,Impossible d'enregistrer l'archive « x.ZIP » dans le dossier « " + (s / "absent").string() + " » : fichier ou dossier introuvable.");
}

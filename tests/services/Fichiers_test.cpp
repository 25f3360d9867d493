/*
 * Runs copying, folder clearing, work folders, program launching and picture conversion against a
 * temporary folder and real child processes. The fixture makes that folder the installation root,
 * then the tests build files below it and check return values, the disk and the messages recorded
 * by the gateway. Paths are often written with backslashes or in another letter case than on disk,
 * and the functions are expected to resolve both. The installation root and the Escape probe
 * outlive a test, so tear-down resets both.
 */
#include "services/Fichiers.h"

#include "platform/process/FolderOwner.h"
#include "platform/process/NativePath.h"
#include "services/Horloge.h"
#include "services/ParamDTA.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A plain grey JPEG picture of the given size.
void writeJpeg(const fs::path& p, int width, int height)
{
    fs::create_directories(p.parent_path());
    FILE* out = std::fopen(p.c_str(), "wb");
    // A fatal assertion leaves only this helper: the calling test goes on without its picture.
    ASSERT_NE(out, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The handler must be in place before jpeg_create_compress, which can already report errors
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the colour fields are filled in first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3, 128);
    // The library advances next_scanline by the lines it wrote; the same grey row serves for the
    // whole height.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Writes out what is still buffered, so it has to come before fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setInstallationRoot(dir.path());
        // Relative paths start from PROG: "..\IMAGES\petit.jpg" in the LOGO setting leads to
        // IMAGES beside it.
        fs::create_directories(dir.path() / "PROG");
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the root no longer points at dir when dir
        // goes. A probe left in place would interrupt the next test's wait.
        resetInstallationRoot();
        setEscapeKeyProbe({});
    }
    // Backslashes in the argument are kept as they are, so the tested function has to translate
    // them itself.
    std::string at(const std::string& relative) const { return (dir.path() / relative).string(); }
    TempDir dir;
    GatewayRecorder gateway;
};

} // namespace

TEST_F(FilesTest, CopyReplacesMovesAndFails)
{
    writeBytes(at("a.txt"), "source");
    // This target is made read-only: the copy must replace it all the same and leave it writable
    // by its owner.
    writeBytes(at("cible.txt"), "ancien");
    ::chmod(at("cible.txt").c_str(), 0444);
    EXPECT_EQ(CopieFichier(at("a.txt"), at("cible.txt"), false), 0);
    EXPECT_EQ(readBytes(at("cible.txt")), "source");
    EXPECT_NE(fs::status(at("cible.txt")).permissions() & fs::perms::owner_write, fs::perms::none);

    // With true the source is moved. The folder "sous" is never created, so the target is reached
    // only if "sous\.." is folded in the text before the disk is asked.
    EXPECT_EQ(CopieFichier(at("a.txt"), at("sous\\..\\b.txt"), true), 0);
    EXPECT_FALSE(fs::exists(at("a.txt")));
    EXPECT_EQ(readBytes(at("b.txt")), "source");

    // 99 is the failure result, and a failed copy must not leave an empty target behind.
    EXPECT_EQ(CopieFichier(at("absent.txt"), at("c.txt"), false), 99);
    EXPECT_FALSE(fs::exists(at("c.txt")));
    EXPECT_EQ(CopieFichier(at("b.txt"), at("pas\\de\\dossier\\c.txt"), false), 99);

    // Onto itself, even named another way: refused, the file is kept.
    EXPECT_EQ(CopieFichier(at("b.txt"), at("B.TXT"), false), 99);
    EXPECT_EQ(readBytes(at("b.txt")), "source");
    // PROG, cible.txt and b.txt: a fourth entry would be a leftover of one of the refused copies.
    EXPECT_EQ(std::count_if(fs::directory_iterator(dir.path()), fs::directory_iterator(), [](auto&) { return true; }), 3);
}

TEST_F(FilesTest, FolderEmptyingKeepsSubFoldersAndDeletionSaysWhenItFails)
{
    for (const char* name : {"d/a.txt", "d/B.TXT", "d/c.dat", "d/sans_point", "d/sub/x.txt"})
        writeBytes(at(name), "x");
    // The pattern ignores case, and a folder counts as existing just as a file does.
    EXPECT_TRUE(FichierExiste(at("d\\*.TXT")));
    EXPECT_FALSE(FichierExiste(at("d\\*.doc")));
    EXPECT_TRUE(FichierExiste(at("D\\SUB")));

    VideRepertoire(at("d") + "\\*.txt");
    EXPECT_FALSE(fs::exists(at("d/a.txt")));
    EXPECT_FALSE(fs::exists(at("d/B.TXT")));
    EXPECT_TRUE(fs::exists(at("d/c.dat")));

    // Files directly in d go, even the one without a dot, but the deletion does not enter d/sub.
    // That folder keeps d from being removed, hence false and one message.
    EXPECT_FALSE(SupprimeRepertoire(at("d") + "\\"));
    EXPECT_FALSE(fs::exists(at("d/c.dat")));
    EXPECT_FALSE(fs::exists(at("d/sans_point")));
    EXPECT_TRUE(fs::exists(at("d/sub/x.txt")));
    ASSERT_EQ(gateway.log().size(), 1u);
    EXPECT_EQ(gateway.log()[0], "ERREUR,Impossible de supprimer le répertoire : " + at("d") + "/");

    // Innermost first: once sub is gone, nothing holds d any more.
    EXPECT_TRUE(SupprimeRepertoire(at("d/sub/")));
    EXPECT_TRUE(SupprimeRepertoire(at("d/")));
    EXPECT_FALSE(fs::exists(at("d")));
    // A folder that was never there counts as deleted, and no second message is recorded.
    EXPECT_TRUE(SupprimeRepertoire(at("jamais\\")));
    EXPECT_EQ(gateway.log().size(), 1u);
}

TEST_F(FilesTest, WorkFolderIsATimestampUnderTempPrivateAndWritable)
{
    struct Case {
        const char* current;
        const char* temp;
    };
    // The program's clock names it (the date of "--date" when fixed); two
    // folders made at the same reading stay apart.
    ScopedFixedClock horloge({2025, 12, 31, 9, 8, 7, 65});
    // A current folder called SOURCES, in either case, gives the TEMP beside it; any other name
    // here gives the TEMP below it.
    const Case cases[] = {{"APP/SOURCES", "APP/TEMP"}, {"APP", "APP/TEMP"}, {"APP/sources", "APP/TEMP"}};
    std::vector<std::string> noms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        fs::create_directories(at(c.current));
        setCurrentFolder(at(c.current));
        std::string nom;
        const std::string chemin = CreeRepertoireTemporaire(nom);
        // Fourteen digits run from the year to the second, and three more follow. Only the
        // fourteen are compared further down, because the last ones must be free to differ between
        // folders made at the same reading.
        ASSERT_EQ(nom.size(), 17u);
        EXPECT_TRUE(std::all_of(nom.begin(), nom.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
        EXPECT_EQ(chemin, at(c.temp) + "/" + nom + "/");
        EXPECT_TRUE(fs::is_directory(chemin));
        // Only its owner's mark, held while this run lives.
        ASSERT_EQ(std::distance(fs::directory_iterator(chemin), fs::directory_iterator()), 1);
        EXPECT_TRUE(fs::is_regular_file(fs::path(chemin) / FolderOwner::kMark));
        // A second owner cannot take the folder while the mark is held by this process.
        EXPECT_FALSE(FolderOwner().takeOver(chemin));
        EXPECT_EQ(fs::status(chemin).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(nom.rfind("20251231090807", 0), 0u) << nom;
        noms.push_back(nom);
    }
    EXPECT_NE(noms[0], noms[1]); // APP/SOURCES and APP share APP/TEMP
    EXPECT_TRUE(gateway.log().empty());

    // A file named TEMP where the folder should go.
    fs::create_directories(at("B"));
    writeBytes(at("B/TEMP"), "");
    setCurrentFolder(at("B"));
    // A non-empty start value proves that failure clears the name instead of leaving it untouched.
    std::string nom = "x";
    EXPECT_EQ(CreeRepertoireTemporaire(nom), "");
    EXPECT_EQ(nom, "");
    // The write check still runs after the folder could not be created, so two errors come out,
    // the second about test.tst.
    ASSERT_EQ(gateway.log().size(), 2u);
    EXPECT_EQ(gateway.log()[0].rfind("ERREUR,Impossible de créer le répertoire : " + at("B/TEMP/"), 0), 0u);
    EXPECT_EQ(gateway.log()[1].rfind("ERREUR,Impossible d'écrire dans le fichier : ", 0), 0u);
    EXPECT_TRUE(gateway.log()[1].ends_with("/test.tst"));
}

// A work folder made on a disk that then has no room for its owner's mark
// (no inode left) is said once and taken away: nothing of it is left.
TEST_F(FilesTest, AWorkFolderThatCannotBeMarkedIsNotLeft)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system of its own is mounted as root";
    fs::create_directories(at("P"));
    // Its root, TEMP and the work folder: no inode left for a file.
    ASSERT_EQ(::mount("tmpfs", at("P").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,nr_inodes=3,mode=0700"), 0);
    // The destructor also runs when an assertion leaves the test early, and before the fixture's
    // folder is destroyed. MNT_DETACH takes the mount off even if something in it is still in use.
    struct Demonte {
        std::string dossier;
        ~Demonte() { ::umount2(dossier.c_str(), MNT_DETACH); }
    } demonte{at("P")};
    fs::create_directory(at("P/TEMP"));
    setCurrentFolder(at("P"));
    std::string nom = "x";
    EXPECT_EQ(CreeRepertoireTemporaire(nom), "");
    EXPECT_EQ(nom, "");
    // The folder itself could be made here, so only the writing error is recorded, unlike the two
    // messages when TEMP is a file.
    ASSERT_EQ(gateway.log().size(), 1u);
    EXPECT_EQ(gateway.log()[0].rfind("ERREUR,Impossible d'écrire dans le fichier : " + at("P/TEMP/"), 0), 0u) << gateway.log()[0];
    EXPECT_TRUE(fs::is_empty(at("P/TEMP")));
}

TEST_F(FilesTest, StartAndWaitKeepsTheWindowsAliveAndReturnsAfterTheEnd)
{
    int code = -1;
    // Half a second gives the waiting loop time to call the runtime; an empty log would mean the
    // windows were not served meanwhile.
    EXPECT_TRUE(LanceEtAttend("sleep", {"0.5"}, &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(gateway.log().empty());
    for (const std::string& command : gateway.log())
        EXPECT_EQ(command, "MULTITACHE,-2");

    // True says that the program ran, not that it succeeded: its own exit status comes back
    // through code.
    EXPECT_TRUE(LanceEtAttend("sh", {"-c", "exit 3"}, &code));
    EXPECT_EQ(code, 3);
    EXPECT_FALSE(LanceEtAttend("ifcsocial-pas-de-programme", {}));
    EXPECT_FALSE(LanceProgramme(at("PROG\\absent.exe"), {}, true));
}

// A time limit ends a program that outlives it, and only then.
TEST_F(FilesTest, ATimeLimitEndsTheProgramWaitedFor)
{
    int code = 0;
    // The program is killed after 300 ms. A death by signal is reported as 128 plus its number, so
    // SIGKILL gives 128 + 9 = 137.
    EXPECT_EQ(LanceEtAttendAuPlus("sleep", {"30"}, std::chrono::milliseconds(300), &code), FinAttente::DelaiDepasse);
    EXPECT_EQ(code, 128 + 9);
    EXPECT_EQ(LanceEtAttendAuPlus("sh", {"-c", "exit 3"}, std::chrono::minutes(1), &code), FinAttente::Termine);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(LanceEtAttendAuPlus("ifcsocial-pas-de-programme", {}, std::chrono::minutes(1)), FinAttente::NonLance);
    // The probe answers yes at once, long before the minute is up, so the result must name the
    // interruption and not the time limit.
    setEscapeKeyProbe([] { return true; });
    EXPECT_EQ(LanceEtAttendAuPlus("sleep", {"30"}, std::chrono::minutes(1), &code), FinAttente::Interrompu);
    setEscapeKeyProbe({});
}

TEST_F(FilesTest, EscapeEndsTheProgramWaitedFor)
{
    setEscapeKeyProbe([] { return true; });
    int code = 0;
    EXPECT_TRUE(LanceEtAttend("sleep", {"30"}, &code));
    EXPECT_EQ(code, 128 + 9);

    // Without a probe: the key pressed in a window while the runtime
    // dispatches events.
    setEscapeKeyProbe({});
    QWidget window;
    int pressesSeen = 0;
    // The responder is called from inside the wait, which lets the test press Escape while the
    // program runs. The first press has to be enough: pressesSeen must stay at 1.
    gateway.runtime().responder = [&](const std::string&) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
        ++pressesSeen;
        return RuntimeAnswer{};
    };
    EXPECT_TRUE(LanceEtAttend("sleep", {"30"}, &code));
    EXPECT_EQ(code, 128 + 9);
    EXPECT_EQ(pressesSeen, 1);
}

TEST_F(FilesTest, OnlyProgramsStartedHereAreEnded)
{
    ASSERT_TRUE(LanceProgramme("sleep", {"30"}, false));
    ASSERT_TRUE(LanceProgramme("sleep", {"30"}, true));
    // At least two, as the machine may run other sleeps. Case and the .EXE ending do not matter in
    // the name.
    EXPECT_GE(NombreInstances("SLEEP.EXE"), 2);
    // With false, one of the two programs is still left for the next call. With true the rest are
    // ended, so a third call finds nothing to end.
    EXPECT_TRUE(TueProcessus("sleep", false));
    EXPECT_TRUE(TueProcessus("Sleep.exe", true));
    EXPECT_FALSE(TueProcessus("sleep", true));
    // The test program was not launched through these functions, yet it is counted.
    EXPECT_GE(NombreInstances(fs::read_symlink("/proc/self/exe").filename().string()), 1);

    // With a SLEEP.DPR in PROG, two launches give a count of one, where the pair above gave two or
    // more.
    writeBytes(at("PROG/SLEEP.DPR"), "");
    ASSERT_TRUE(LanceProgramme("sleep", {"30"}, false));
    ASSERT_TRUE(LanceProgramme("sleep", {"30"}, false));
    EXPECT_EQ(NombreInstances("sleep.exe"), 1);
    EXPECT_TRUE(TueProcessus("sleep", true));
}

TEST_F(FilesTest, SystemQueriesHaveTheirLinuxMeaning)
{
    EXPECT_EQ(LitRegistre(0x80000001u, "Software\\X", "Valeur", "défaut"), "défaut");
    EXPECT_FALSE(NomOrdinateur().empty());
    EXPECT_LE(NomOrdinateur().size(), 15u);
    EXPECT_TRUE(RepertoireTemp().ends_with("/"));
    EXPECT_EQ(RepertoireSpecial(1234), "");
    // The name is completed from PROG and keeps its blank; it is not shortened.
    EXPECT_EQ(CheminCourt("a b.txt"), at("PROG/a b.txt"));

    // Reads DPIOK and builds no command.
    SeparateurListe = ";";
    MarqueCompatibiliteDPI("/usr/bin/ifcsocial");
    EXPECT_EQ(SeparateurListe, ",");
    EXPECT_TRUE(gateway.log().empty());
}

TEST_F(FilesTest, LogoSizeFitsThe32By21Box)
{
    writeJpeg(at("l/800x200.jpg"), 800, 200);
    writeJpeg(at("l/21x32.jpg"), 21, 32);
    writeBytes(at("l/texte.jpg"), "pas une image");
    // Cut after 40 bytes, the file starts like a JPEG but ends too early to be read.
    writeBytes(at("l/tronque.jpg"), readBytes(IFC_TEST_FIXTURES "/services/logo640x480.jpg").substr(0, 40));
    struct Case {
        std::string file;
        int w;
        int h;
    };
    // The tighter side sets the scale: for 640x480 it is the height, 21 / 480 x 640 = 28; for
    // 800x200 the width, 32 / 800 x 200 = 8. What cannot be read, a folder included, gives 0 by 0.
    const Case cases[] = {
        {IFC_TEST_FIXTURES "/services/logo640x480.jpg", 28, 21},
        {at("l/800x200.jpg"), 32, 8},
        {at("l/21x32.jpg"), 14, 21}, // 21 / 32 x 21 = 13.78
        {at("l/absent.jpg"), 0, 0},
        {at("l/texte.jpg"), 0, 0},
        {at("l/tronque.jpg"), 0, 0},
        {at("l"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TailleImage t = TailleLogo(c.file);
        EXPECT_EQ(t.largeur, c.w);
        EXPECT_EQ(t.hauteur, c.h);
    }
}

TEST_F(FilesTest, LogoShrinksIntoANumberedCopy)
{
    writeJpeg(at("IMAGES/petit.jpg"), 300, 200);
    TParamDTA param;
    ASSERT_TRUE(param.Ecrit("LOGO", "..\\IMAGES\\petit.jpg"));
    // 300x200 already fits in 400x400, so neither the setting nor the disk may change.
    AjusteLogo(400, 400);
    EXPECT_EQ(param.Lit("LOGO"), "..\\IMAGES\\petit.jpg");
    EXPECT_FALSE(fs::exists(at("IMAGES/0petit.jpg")));

    writeJpeg(at("IMAGES/grand.jpg"), 800, 600);
    // Takes the number 0, so the shrunken copy has to go to 1grand.jpg without overwriting this
    // one.
    writeJpeg(at("IMAGES/0grand.jpg"), 10, 10);
    const std::string original = readBytes(at("IMAGES/grand.jpg"));
    ASSERT_TRUE(param.Ecrit("LOGO", "..\\IMAGES\\grand.jpg"));
    AjusteLogo(400, 400);
    EXPECT_EQ(param.Lit("LOGO"), "..\\IMAGES\\1grand.jpg");
    EXPECT_EQ(readBytes(at("IMAGES/grand.jpg")), original);
    const TailleImage shrunk = TailleLogo(at("IMAGES/1grand.jpg"));
    EXPECT_EQ(shrunk.largeur, 28);
    const auto frame = ConvertitImage(at("IMAGES/1grand.jpg"), false, 0, 0);
    // 800x600 is halved to fit the width of 400, which gives 400x300.
    EXPECT_EQ(frame->largeurImage, 400);
    EXPECT_EQ(frame->hauteurImage, 300);
    // A plain grey picture stays grey through the filter.
    EXPECT_NEAR(frame->rgb[size_t(150 * 400 + 200) * 3], 128, 2);

    writeJpeg(at("IMAGES/haut.jpeg"), 300, 900);
    ASSERT_TRUE(param.Ecrit("LOGO", "..\\IMAGES\\haut.jpeg"));
    AjusteLogo(400, 400);
    EXPECT_EQ(param.Lit("LOGO"), "..\\IMAGES\\0haut.jpeg");
    const auto tall = ConvertitImage(at("IMAGES/0haut.jpeg"), false, 0, 0);
    // Here the height binds: 400 / 900 x 300 = 133.33, cut to 133.
    EXPECT_EQ(tall->largeurImage, 133);
    EXPECT_EQ(tall->hauteurImage, 400);

    writeJpeg(at("IMAGES/MAJ.JPG"), 800, 600);
    ASSERT_TRUE(param.Ecrit("LOGO", "..\\IMAGES\\MAJ.JPG"));
    AjusteLogo(400, 400);
    // The same size as grand.jpg, but with an upper-case extension the setting stays on the
    // original.
    EXPECT_EQ(param.Lit("LOGO"), "..\\IMAGES\\MAJ.JPG");
}

TEST_F(FilesTest, ConvertedPicturesTakeTheFrameAsked)
{
    // The frame is given as height, then width. It only sets the display size: the pixels stay at
    // 640x480.
    const auto jpeg = ConvertitImage(IFC_TEST_FIXTURES "/services/logo640x480.jpg", true, 21, 32);
    EXPECT_EQ(jpeg->largeur, 32);
    EXPECT_EQ(jpeg->hauteur, 21);
    EXPECT_EQ(jpeg->largeurImage, 640);
    EXPECT_EQ(jpeg->hauteurImage, 480);
    EXPECT_TRUE(jpeg->ameliore);
    EXPECT_EQ(jpeg->rgb.size(), 640u * 480u * 3u);

    EcrivainMetafile writer(300, 100);
    writer.rectangle(0, 0, 300, 100);
    ASSERT_TRUE(writer.termine().sauve(at("graphe.wmf")));
    // A zero leaves that side at the picture's own size: the height stays 100 while the width
    // becomes 150. A metafile holds drawing orders, so rgb is empty though the picture is not.
    const auto metafile = ConvertitImage(at("graphe.wmf"), false, 0, 150);
    EXPECT_FALSE(metafile->vide());
    EXPECT_TRUE(metafile->rgb.empty());
    EXPECT_EQ(metafile->largeur, 150);
    EXPECT_EQ(metafile->hauteur, 100);
    const TailleImage logo = TailleLogo(at("graphe.wmf"));
    EXPECT_EQ(logo.largeur, 32);
    EXPECT_EQ(logo.hauteur, 11); // 32 / 300 x 100 = 10.67

    // A bitmap stored top down (negative height) converts the right way up.
    std::string lignes;
    // Bitmap pixels are stored blue first, so the first row is red and the second blue. The length
    // 3 is passed because a zero byte would end the string. Four pixels make 12 bytes, a multiple
    // of four, so rows need no padding.
    for (const char* couleur : {"\x00\x00\xff", "\xff\x00\x00"})
        for (int x = 0; x < 4; ++x)
            lignes.append(couleur, 3);
    writeBytes(at("haut_en_bas.bmp"), bitmapBytes(4, -2, 24, 0, "", lignes));
    const auto bitmap = ConvertitImage(at("haut_en_bas.bmp"), false, 0, 0);
    ASSERT_FALSE(bitmap->vide());
    EXPECT_EQ(bitmap->largeurImage, 4);
    EXPECT_EQ(bitmap->hauteurImage, 2);
    ASSERT_EQ(bitmap->rgb.size(), 24u);
    // In RGB order the first pixel is red and the last blue; a flipped picture would swap them.
    EXPECT_EQ(std::vector<uint8_t>(bitmap->rgb.begin(), bitmap->rgb.begin() + 3), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(bitmap->rgb.end() - 3, bitmap->rgb.end()), (std::vector<uint8_t>{0, 0, 255}));

    writeBytes(at("faux.wmf"), std::string(40, '\x01'));
    EXPECT_TRUE(ConvertitImage(at("faux.wmf"), false, 0, 0)->vide());
    const auto missing = ConvertitImage(at("absent.bmp"), false, 10, 0);
    EXPECT_TRUE(missing->vide());
    // A missing file still gives an object, empty but with the frame that was asked.
    EXPECT_EQ(missing->hauteur, 10);
    EXPECT_EQ(missing->largeur, 0);
}

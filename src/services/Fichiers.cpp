/*
 * Carries out file and folder operations and a few system queries on paths that may use either
 * separator. Caller paths are turned native before they reach the disk, and failures come back as
 * error codes that become return values, with an ERREUR message to the user for folders that
 * cannot be made or removed. Searching and deleting by mask both split the text into folder and
 * mask, and removing a folder first empties it through the mask deletion. Making a work folder
 * depends on a process-wide owner mark, taken right after the folder is made.
 */
#include "services/Fichiers.h"

#include "platform/process/FolderOwner.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/FormatFrancais.h"
#include "services/Horloge.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <string_view>

namespace fs = std::filesystem;

namespace {

// Splits "folder\mask" at its last separator; the folder part keeps it.
std::pair<std::string, std::string> splitMask(const std::string& text)
{
    // Either separator counts, so "a/b\*.txt" gives "a/b\" and "*.txt"; without a separator the
    // folder part is empty.
    const size_t slash = text.find_last_of("\\/");
    if (slash == std::string::npos)
        return {std::string(), text};
    return {text.substr(0, slash + 1), text.substr(slash + 1)};
}

bool hasWildcard(const std::string& s)
{
    return s.find_first_of("*?") != std::string::npos;
}

void makeWritable(const fs::path& p)
{
    std::error_code ec;
    // Only adds bits, so group and other rights stay as they were; with nofollow a link's target
    // is left alone. Errors are dropped.
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ec);
}

// 17 digits, year to milliseconds, of the program's clock (the date of
// "--date" when it is fixed); pauses 5 ms so that two stamps taken one after
// the other differ.
std::string timestamp()
{
    const ClockReading l = currentClock().now();
    char text[64];
    // Zero padding keeps the width fixed, so the stamps sort by time: 5 January 2026 at
    // 09:30:07.042 gives 20260105093007042.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d", l.annee, l.mois, l.jour, l.heure, l.minute,
                  l.seconde, l.milliseconde);
    currentClock().pause(5);
    return text;
}

std::string upperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

bool FichierExiste(const std::string& chemin)
{
    if (chemin.empty())
        return false;
    const auto [folder, mask] = splitMask(chemin);
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // existing.
    if (!hasWildcard(mask))
        return fs::exists(fs::symlink_status(nativePath(chemin), ec));
    fs::directory_iterator it(nativePath(folder), ec);
    if (ec)
        return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return false;
        if (matchesMask(it->path().filename().string(), mask))
            return true;
    }
    return false;
}

int16_t CopieFichier(const std::string& source, const std::string& cible, bool deplace)
{
    const fs::path from = nativePath(source);
    const fs::path to = nativePath(cible);
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        return 99;
    // Copying a file onto itself would delete it before reading it.
    if (fs::equivalent(from, to, ec))
        return 99;
    // Written beside the target, then renamed over it: the target is either
    // the old file or the whole copy, never half of one.
    const fs::path temporary = to.parent_path() / (".~" + to.filename().string() + ".copie");
    // For "logo.jpg" this is ".~logo.jpg.copie" in the same folder, which keeps the later rename
    // within one file system. A leftover by that name goes first, since a read-only one could
    // block the copy.
    fs::remove(temporary, ec);
    if (!fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temporary, ec);
        return 99;
    }
    // copy_file carries the source's mode over, so a read-only source would otherwise leave a
    // read-only target.
    makeWritable(temporary);
    if (fs::exists(fs::symlink_status(to, ec))) {
        makeWritable(to);
        // A folder standing in the target's place is not replaced; the copy is thrown away.
        if (fs::is_directory(fs::symlink_status(to, ec))) {
            fs::remove(temporary, ec);
            return 99;
        }
    }
    fs::rename(temporary, to, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return 99;
    }
    // A move removes the source only once the target is in place. If that removal fails, the
    // answer is 99 although the complete copy stays at the target.
    if (deplace && !fs::remove(from, ec))
        return 99;
    return 0;
}

void FixeAttributs(const std::string& fichier, uint32_t attributs)
{
    const fs::path p = nativePath(fichier);
    std::error_code ec;
    // Only the lowest bit is tested: 0x21 takes the write rights away, 0x20 gives the owner's
    // back.
    if (attributs & 1u)
        fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
    else
        makeWritable(p);
}

void VideRepertoire(const std::string& masque)
{
    const auto [folder, mask] = splitMask(masque);
    std::error_code ec;
    fs::directory_iterator it(nativePath(folder), ec);
    if (ec)
        return;
    // Paths are gathered before anything is deleted, because it is unspecified whether a running
    // directory listing still sees entries removed meanwhile.
    std::vector<fs::path> victims;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const fs::path p = it->path();
        const std::string name = p.filename().string();
        if (name == "." || name == ".." || !matchesMask(name, mask))
            continue;
        std::error_code statError;
        // A link to a folder is deleted as a link; real folders stay.
        if (fs::is_directory(fs::symlink_status(p, statError)))
            continue;
        victims.push_back(p);
    }
    for (const fs::path& p : victims)
        fs::remove(p, ec);
}

bool SupprimeRepertoire(const std::string& repertoire)
{
    const fs::path folder = nativePath(repertoire);
    std::error_code ec;
    // A folder already gone counts as removed, without a message.
    if (!fs::exists(fs::symlink_status(folder, ec)))
        return true;
    std::string mask = repertoire;
    // Without a closing separator splitMask would take the folder's own name as part of the mask:
    // "a\b" must become "a\b\*.*", not "a\b*.*".
    if (mask.empty() || (mask.back() != '\\' && mask.back() != '/'))
        mask += '\\';
    VideRepertoire(mask + "*.*");
    // remove takes only an empty folder, so a sub-folder that VideRepertoire kept, or a file it
    // could not delete, ends in this message.
    if (!fs::remove(folder, ec) || ec)
        ExecuteWinDev("ERREUR,Impossible de supprimer le répertoire : " + nativePathText(repertoire));
    return !fs::exists(fs::symlink_status(folder, ec));
}

namespace {

// The mark of the last work folder this run made, held until the next one.
FolderOwner& proprietaireTravail()
{
    // Built at the first call and shared by the later ones, so the mark outlives the function that
    // takes it.
    static FolderOwner proprietaire;
    return proprietaire;
}

} // namespace

std::string CreeRepertoireTemporaire(std::string& nomRepertoire)
{
    nomRepertoire.clear();
    std::string current = currentFolder().string();
    while (current.size() > 1 && current.back() == '/')
        current.pop_back();
    fs::path base;
    // The last folder name is compared without case and cut together with its separator:
    // "/prj/Sources" has 12 characters, keeps the first 4 and gives "/prj/TEMP", while "/prj/bin"
    // gives "/prj/bin/TEMP".
    if (current.size() >= 7 && upperAscii(current.substr(current.size() - 7)) == "SOURCES")
        base = nativePath(current.substr(0, current.size() >= 8 ? current.size() - 8 : 0) + "/TEMP");
    else
        base = nativePath(current + "/TEMP");

    std::string stamp;
    fs::path folder;
    std::error_code ec;
    // Takes a new stamp until no entry, dangling links included, has that name.
    do {
        stamp = timestamp();
        folder = base / stamp;
    } while (fs::exists(fs::symlink_status(folder, ec)));

    const std::string path = folder.string() + "/";
    // Only the parents are made here. mkdir then fails when the name already exists, where
    // create_directories would accept it, so its success proves that this call made the folder;
    // the cleanup below relies on that.
    fs::create_directories(base, ec);
    // Private to the user: other accounts of the machine see nothing of it.
    const bool created = ::mkdir(folder.c_str(), 0700) == 0;
    if (!created)
        ExecuteWinDev("ERREUR,Impossible de créer le répertoire : " + path);

    // Marked as this run's while it lives: a start that cleans up what dead
    // runs left takes it for left behind only once this process is gone.
    const bool marked = created && proprietaireTravail().take(folder);

    bool writable = false;
    const fs::path test = folder / "test.tst";
    // The probe is skipped when the mark failed. Writing a file and deleting it again tests the
    // rights the later work needs; O_NOFOLLOW refuses a link standing at that name.
    const int fd = created && !marked ? -1 : ::open(test.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (created && !marked) {
        ExecuteWinDev("ERREUR,Impossible d'écrire dans le fichier : " + path + FolderOwner::kMark);
    } else if (fd < 0) {
        ExecuteWinDev("ERREUR,Impossible d'écrire dans le fichier : " + path + "test.tst");
    } else {
        ::close(fd);
        writable = created && ::unlink(test.c_str()) == 0;
    }
    if (!writable) {
        // Nothing of a folder that cannot serve is left: the mark and the
        // test file this call made, then the folder.
        if (created) {
            // rmdir takes only an empty folder, so both files must go before it.
            proprietaireTravail().release();
            ::unlink(test.c_str());
            ::unlink((folder / FolderOwner::kMark).c_str());
            ::rmdir(folder.c_str());
        }
        // nomRepertoire was cleared at the start, so it is empty here too.
        return {};
    }
    nomRepertoire = stamp;
    return path;
}

std::string CreeRepertoireTemporaire()
{
    std::string nom;
    return CreeRepertoireTemporaire(nom);
}

std::string NomFichierSur(const std::string& nom)
{
    std::string sur;
    for (const char c : nom) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for controls; read
        // as unsigned, accented UTF-8 letters go through unchanged.
        const auto u = static_cast<unsigned char>(c);
        const bool interdit = u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        sur += interdit ? '_' : c;
    }
    // So ".a/b" becomes "_a_b"; an empty name stays empty.
    if (!sur.empty() && sur.front() == '.')
        sur.front() = '_';
    return sur;
}

std::string NomDocumentSociete(const std::string& nomSociete, const std::string& extension)
{
    // The extension is added after the cleaning, so it reaches the name exactly as given.
    return NomFichierSur(NettoieChaine(nomSociete, 2) + " "
                         + NettoieChaine(DateEnLettres(DateSysteme(), false, false, 2, false), 3))
        + extension;
}

std::string CheminCourt(const std::string& nom)
{
    return nativePathText(nom);
}

std::string RepertoireSpecial(int numero)
{
    QStandardPaths::StandardLocation location;
    switch (numero) {
    case 0:
    case 16:
        location = QStandardPaths::DesktopLocation;
        break;
    case 5:
        location = QStandardPaths::DocumentsLocation;
        break;
    case 13:
        location = QStandardPaths::MusicLocation;
        break;
    case 14:
        location = QStandardPaths::MoviesLocation;
        break;
    case 26:
    case 28:
        location = QStandardPaths::GenericDataLocation;
        break;
    case 39:
        location = QStandardPaths::PicturesLocation;
        break;
    default:
        return {};
    }
    // Qt gives an empty text when it cannot determine the place.
    const QString path = QStandardPaths::writableLocation(location);
    return path.toStdString();
}

std::string RepertoireTemp()
{
    std::error_code ec;
    std::string path = fs::temp_directory_path(ec).string();
    if (ec || path.empty())
        return {};
    if (path.back() != '/')
        path += '/';
    return path;
}

std::string LitRegistre(uint32_t, const std::string&, const std::string&, const std::string& defaut)
{
    return defaut;
}

std::string NomOrdinateur()
{
    // The buffer starts zeroed and gethostname is told one byte less, so even a cut name ends with
    // a zero.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return CoupeCaracteres(name, 15);
}

std::string DonneVersionWindows()
{
    utsname u{};
    if (::uname(&u) != 0)
        return {};
    return std::string(u.sysname) + " " + u.release;
}

void MarqueCompatibiliteDPI(const std::string&)
{
    SeparateurListe = ",";
    TParamDTA param;
    param.Lit("DPIOK");
}

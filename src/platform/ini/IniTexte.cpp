/*
 * Holds a settings file as a list of lines, each split into its bytes and its line end, so that
 * joining them again gives back what was read. charge settles the file's encoding once; every
 * later look at a line decodes it to UTF-8, and new text is encoded back the same way. Searches
 * scan the lines afresh with no index kept, so an edit leaves nothing to refresh, but a line
 * number obtained before an insertion or a removal may no longer fit after it. Edits stay in
 * memory until sauve puts a complete new file in place.
 */
#include "platform/ini/IniTexte.h"

#include "platform/process/FichierOrdinaire.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    // Text of blanks alone has nothing to keep; without this return, substr would be asked to
    // start at npos and would throw.
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool ecritTout(int fd, const std::string& octets)
{
    size_t fait = 0;
    while (fait < octets.size()) {
        // write may take fewer bytes than it was given, so each turn goes on from where the last
        // one stopped.
        const ssize_t n = ::write(fd, octets.data() + fait, octets.size() - fait);
        if (n <= 0)
            return false;
        fait += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::optional<std::string> litFichierIni(const fs::path& fichier)
{
    // As an import reads its file: opened without waiting (a pipe would wait
    // for a writer), a plain file only, bounded. The path is looked at only
    // when it cannot be opened, as nearly every file read exists.
    std::string contenu;
    switch (litFichierOrdinaire(fichier, kTailleFichierProgrammeMax, contenu)) {
    case LectureFichier::Lu: return contenu;
    case LectureFichier::Introuvable: {
        // "Not found" counts as an empty file only if stat fails as well. A path that stat does
        // reach gives nothing, so that a caller does not take an existing file for an empty one.
        struct stat etat { };
        if (::stat(fichier.c_str(), &etat) != 0)
            return std::string();
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<std::string> nomSectionIni(const std::string& ligne)
{
    const std::string t = trimmed(ligne);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    // The first ']' ends the name and the rest of the line is ignored: " [ Jeux ] ; x" gives
    // "Jeux". "[]" is a header too, with an empty name.
    const size_t fin = t.find(']');
    if (fin == std::string::npos)
        return std::nullopt;
    return trimmed(t.substr(1, fin - 1));
}

std::optional<IniTexte> IniTexte::charge(const fs::path& fichier)
{
    IniTexte ini;
    std::optional<std::string> lu = litFichierIni(fichier);
    if (!lu)
        return std::nullopt;
    std::string& contenu = *lu;
    // The mark is taken off the first line, which would otherwise not start with '[' and would not
    // be seen as a header. sauve writes it back in front.
    if (contenu.rfind("\xEF\xBB\xBF", 0) == 0) {
        ini.bom_ = contenu.substr(0, 3);
        contenu.erase(0, 3);
    }
    const bool ascii = std::all_of(contenu.begin(), contenu.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // A file of pure ASCII without a mark counts as Windows-1252. Its present lines read the same
    // either way; the choice only shows when an accented character is added later.
    ini.utf8_ = !ini.bom_.empty() || (!ascii && EstUtf8Valide(contenu));
    size_t debut = 0;
    while (debut < contenu.size()) {
        const size_t nl = contenu.find('\n', debut);
        Ligne l;
        // A last line without '\n' keeps an empty end. A file that does end with '\n' gets no
        // extra empty line, as the loop stops once debut reaches the size.
        if (nl == std::string::npos) {
            l.octets = contenu.substr(debut);
            debut = contenu.size();
        } else {
            l.octets = contenu.substr(debut, nl - debut);
            l.fin = "\n";
            // The '\r' belongs to the line end, not to the text: "a=1\r\n" is kept as "a=1" and
            // "\r\n". Left in the text, it would end up in values.
            if (!l.octets.empty() && l.octets.back() == '\r') {
                l.octets.pop_back();
                l.fin = "\r\n";
            }
            debut = nl + 1;
        }
        ini.lignes_.push_back(std::move(l));
    }
    return ini;
}

std::string IniTexte::ligne(size_t i) const
{
    return utf8_ ? lignes_[i].octets : Cp1252VersUtf8(lignes_[i].octets);
}

std::pair<size_t, size_t> IniTexte::section(const std::string& nom) const
{
    for (size_t i = 0; i < lignes_.size(); ++i) {
        const auto n = nomSectionIni(ligne(i));
        if (!n || !sameNameIgnoringCase(*n, trimmed(nom)))
            continue;
        size_t fin = i + 1;
        // The body runs to the next header, whatever its name. A header directly followed by
        // another gives an empty range, which is not the {npos, npos} of an absent section.
        while (fin < lignes_.size() && !nomSectionIni(ligne(fin)))
            ++fin;
        return {i + 1, fin};
    }
    return {npos, npos};
}

size_t IniTexte::ligneCle(size_t first, size_t last, const std::string& cle) const
{
    // The first matching line wins. The npos pair of an absent section may be passed as it is: the
    // loop does not start and npos comes back.
    for (size_t i = first; i < last && i < lignes_.size(); ++i) {
        const std::string texte = ligne(i);
        const std::string t = trimmed(texte);
        if (t.empty() || t[0] == ';')
            continue;
        const size_t egal = texte.find('=');
        if (egal != std::string::npos && sameNameIgnoringCase(trimmed(texte.substr(0, egal)), trimmed(cle)))
            return i;
    }
    return npos;
}

std::string IniTexte::encode(const std::string& texte) const
{
    return utf8_ ? texte : Utf8VersCp1252(texte);
}

std::string IniTexte::finParDefaut() const
{
    // The first line end found serves for all new lines; a text that has none yet gets "\r\n".
    for (const Ligne& l : lignes_)
        if (!l.fin.empty())
            return l.fin;
    return "\r\n";
}

void IniTexte::remplace(size_t i, const std::string& texte)
{
    lignes_[i].octets = encode(texte);
}

void IniTexte::insere(size_t i, const std::string& texte)
{
    // The line before keeps an end, so that the new one starts a line.
    if (i > 0 && lignes_[i - 1].fin.empty())
        lignes_[i - 1].fin = finParDefaut();
    lignes_.insert(lignes_.begin() + static_cast<std::ptrdiff_t>(i), Ligne{encode(texte), finParDefaut()});
}

void IniTexte::retire(size_t first, size_t last)
{
    last = std::min(last, lignes_.size());
    if (first < last)
        lignes_.erase(lignes_.begin() + static_cast<std::ptrdiff_t>(first), lignes_.begin() + static_cast<std::ptrdiff_t>(last));
}

void IniTexte::retire(const std::vector<bool>& lignes)
{
    size_t garde = 0;
    for (size_t i = 0; i < lignes_.size(); ++i)
        if (i >= lignes.size() || !lignes[i]) {
            // A line already in its place is not moved onto itself, which could lose its strings.
            if (garde != i)
                lignes_[garde] = std::move(lignes_[i]);
            ++garde;
        }
    lignes_.resize(garde);
}

void IniTexte::retireSection(const std::string& nom)
{
    std::vector<bool> retirees(lignes_.size(), false);
    bool dedans = false;
    for (size_t i = 0; i < lignes_.size(); ++i) {
        // Each header decides anew for the lines below it, so repeated sections of that name all
        // go, and lines above the first header stay.
        if (const auto n = nomSectionIni(ligne(i)))
            dedans = sameNameIgnoringCase(*n, trimmed(nom));
        retirees[i] = dedans;
    }
    retire(retirees);
}

void IniTexte::retireCle(const std::string& nom, const std::string& cle)
{
    // The first section of that name, as every read finds it.
    const auto [first, last] = section(nom);
    if (first == npos)
        return;
    std::vector<bool> retirees(lignes_.size(), false);
    for (size_t i = first; i < last; ++i) {
        const std::string texte = ligne(i);
        const std::string t = trimmed(texte);
        const size_t egal = texte.find('=');
        // The same test as ligneCle, but carried on to the end of the section, so that no
        // duplicate of the key is left to take effect once the first is gone.
        retirees[i] = !t.empty() && t[0] != ';' && egal != std::string::npos
            && sameNameIgnoringCase(trimmed(texte.substr(0, egal)), trimmed(cle));
    }
    retire(retirees);
}

void IniTexte::ecrit(const std::string& nom, const std::string& cle, const std::string& valeur)
{
    const auto [first, last] = section(nom);
    if (first == npos) {
        // An empty line sets the new section apart, unless the text is empty or already ends with
        // a blank line.
        if (!lignes_.empty() && !trimmed(ligne(lignes_.size() - 1)).empty())
            insere(lignes_.size(), "");
        insere(lignes_.size(), "[" + nom + "]");
        insere(lignes_.size(), cle + "=" + valeur);
        return;
    }
    const size_t i = ligneCle(first, last, cle);
    if (i != npos) {
        const std::string texte = ligne(i);
        // The text up to and including '=' stays as it was typed: "Nom = x" set to "y" becomes
        // "Nom =y".
        remplace(i, texte.substr(0, texte.find('=') + 1) + valeur);
        return;
    }
    // Going back over the blank lines keeps them between this section and the next. In a body of
    // blanks only, the key lands right under the header.
    size_t a = last;
    while (a > first && trimmed(ligne(a - 1)).empty())
        --a;
    insere(a, cle + "=" + valeur);
}

bool IniTexte::sauve(const fs::path& fichier) const
{
    std::string octets = bom_;
    for (const Ligne& l : lignes_)
        octets += l.octets + l.fin;
    std::error_code ec;
    if (fichier.has_parent_path())
        fs::create_directories(fichier.parent_path(), ec);
    mode_t mode = 0600;
    struct stat etat { };
    if (::stat(fichier.c_str(), &etat) == 0)
        mode = etat.st_mode & 07777;
    const fs::path temporaire = fichier.string() + ".tmp";
    ::unlink(temporaire.c_str());
    // O_EXCL makes open fail if the name exists, hence the unlink before it, which clears a file
    // left by an interrupted save.
    const int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The final permissions are set with fchmod because those given to open are reduced by the
    // umask.
    const bool ecrit = ecritTout(fd, octets) && ::fchmod(fd, mode) == 0;
    // Some write errors are only reported by close, so its result counts before the old file is
    // replaced.
    if (::close(fd) != 0 || !ecrit) {
        ::unlink(temporaire.c_str());
        return false;
    }
    // The temporary file lies in the same folder as the target, so the rename replaces it in one
    // step: until then the old content stays whole.
    fs::rename(temporaire, fichier, ec);
    if (ec) {
        ::unlink(temporaire.c_str());
        return false;
    }
    return true;
}

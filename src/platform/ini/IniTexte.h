#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The lines of a settings file ("[section]", "key=value", comments) kept as
// the bytes they were read as, so that a rewrite changes only the lines it
// sets: comments, lines that are not keys, other keys, line ends and
// characters that Windows-1252 cannot hold stay byte for byte.
//
// Lines are looked at as UTF-8 text. A file with a UTF-8 byte order mark, or
// whose bytes beyond ASCII are valid UTF-8, is a UTF-8 file and gets its new
// lines in UTF-8; any other file is Windows-1252 and gets them in Windows-1252.
// The bytes of a settings file, read in one go: empty when the file does not
// exist, nothing when it exists but cannot be read (a folder, a pipe or a
// device, no permission, more than kTailleFichierProgrammeMax, a read error).
// Never waits for a writer.
std::optional<std::string> litFichierIni(const std::filesystem::path& fichier);

class IniTexte {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // A missing file gives an empty text; nothing when the file exists but
    // cannot be read.
    static std::optional<IniTexte> charge(const std::filesystem::path& fichier);

    size_t nbLignes() const { return lignes_.size(); }
    // Line `i` as UTF-8 text, without its line end.
    std::string ligne(size_t i) const;

    // Lines [first, last) of the body of section `nom` (names compare without
    // regard to case); {npos, npos} when the section is absent.
    std::pair<size_t, size_t> section(const std::string& nom) const;
    // The line in [first, last) that sets `cle`, npos when none does.
    size_t ligneCle(size_t first, size_t last, const std::string& cle) const;

    void remplace(size_t i, const std::string& texte);
    void insere(size_t i, const std::string& texte);
    void retire(size_t first, size_t last);
    // Removes, in one pass, the lines whose flag is set.
    void retire(const std::vector<bool>& lignes);
    // Removes every section named `nom`, its header and body.
    void retireSection(const std::string& nom);
    // Removes every line of section `nom` that sets `cle`.
    void retireCle(const std::string& nom, const std::string& cle);
    // Sets `cle` of `nom`: its line changes, or a new line goes after the
    // section's last non-blank line, or a new section ends the file.
    void ecrit(const std::string& nom, const std::string& cle, const std::string& valeur);

    // Writes the whole file through a temporary file and a rename. A new file
    // is readable by its owner only; an existing one keeps its permissions.
    bool sauve(const std::filesystem::path& fichier) const;

private:
    struct Ligne {
        std::string octets; // without the line end
        std::string fin; // "\r\n", "\n" or "" for a last line without one
    };

    std::string encode(const std::string& texte) const;
    std::string finParDefaut() const;

    std::string bom_;
    bool utf8_ = false;
    std::vector<Ligne> lignes_;
};

// "[name]" of a section line, trimmed; nothing for another line.
std::optional<std::string> nomSectionIni(const std::string& ligne);

#pragma once

#include <filesystem>
#include <string>
#include <vector>

// An INI file ("[section]", "key=value" lines) read and written as the Windows
// profile routines do: section and key names compare without regard to case,
// every write goes to the file at once, a missing file reads as empty.
// The file is read as UTF-8 when it is valid UTF-8, else as Windows-1252. A
// write changes only the lines of the keys it sets (IniTexte): comments, other
// lines and their bytes stay, and new lines of a Windows-1252 file are written
// in Windows-1252, so that files of Windows installations stay readable there.
class IniFile {
public:
    explicit IniFile(std::filesystem::path chemin);

    const std::filesystem::path& chemin() const { return chemin_; }

    std::string lit(const std::string& section, const std::string& cle, const std::string& defaut = {}) const;
    int litEntier(const std::string& section, const std::string& cle, int defaut) const;
    bool litBooleen(const std::string& section, const std::string& cle, bool defaut) const;

    // Each returns false when the file cannot be written.
    bool ecrit(const std::string& section, const std::string& cle, const std::string& valeur);
    bool ecritEntier(const std::string& section, const std::string& cle, int valeur);
    bool ecritBooleen(const std::string& section, const std::string& cle, bool valeur);
    bool effaceSection(const std::string& section);
    bool effaceCle(const std::string& section, const std::string& cle);

    bool sectionExiste(const std::string& section) const;
    bool cleExiste(const std::string& section, const std::string& cle) const;
    std::vector<std::string> cles(const std::string& section) const;
    std::vector<std::string> sections() const;

private:
    struct Entree {
        std::string cle;
        std::string valeur;
    };
    struct Section {
        std::string nom;
        std::vector<Entree> entrees;
    };

    std::vector<Section> charge() const;

    std::filesystem::path chemin_;
};

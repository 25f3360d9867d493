/*
 * Reads and edits settings in an INI file. Each read parses the whole file again through charge
 * and scans the resulting list, so nothing parsed is kept between calls and an outside change
 * shows at the next read. Edits take another path: IniTexte loads the file, makes one change and
 * saves it, and a failed load returns false before any save.
 */
#include "platform/ini/IniFile.h"

#include "platform/ini/IniTexte.h"
#include "platform/text/Encodage.h"

#include <algorithm>
#include <sstream>

namespace {

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    // For a blank string, substr would get npos as its start and throw.
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool memeNom(const std::string& a, const std::string& b)
{
    // The size test comes first so that std::equal cannot run past the end of b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Without the cast, a byte such as 0xC3 may be a negative char, which tolower does
               // not accept.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

IniFile::IniFile(std::filesystem::path chemin)
    : chemin_(std::move(chemin))
{
}

std::vector<IniFile::Section> IniFile::charge() const
{
    std::vector<Section> sections;
    std::string contenu = litFichierIni(chemin_).value_or(std::string());
    // A byte order mark left in place would hide the '[' of a first-line section, and its entries
    // would be dropped.
    if (contenu.rfind("\xEF\xBB\xBF", 0) == 0)
        contenu.erase(0, 3);
    if (!EstUtf8Valide(contenu))
        contenu = Cp1252VersUtf8(contenu);

    std::istringstream lignes(contenu);
    std::string ligne;
    while (std::getline(lignes, ligne)) {
        const std::string t = trim(ligne);
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            sections.push_back({trim(t.substr(1, t.size() - 2)), {}});
            continue;
        }
        const size_t egal = t.find('=');
        // An entry before the first section has no owner, and back() needs a non-empty list.
        if (egal == std::string::npos || sections.empty())
            continue;
        // Only the first '=' splits: "a = b=c" gives key "a" and value "b=c".
        sections.back().entrees.push_back({trim(t.substr(0, egal)), trim(t.substr(egal + 1))});
    }
    return sections;
}

std::string IniFile::lit(const std::string& section, const std::string& cle, const std::string& defaut) const
{
    // The first match wins, but a key missing from one section is still sought in later sections
    // of the same name.
    for (const Section& s : charge())
        if (memeNom(s.nom, section))
            for (const Entree& e : s.entrees)
                if (memeNom(e.cle, cle))
                    return e.valeur;
    return defaut;
}

int IniFile::litEntier(const std::string& section, const std::string& cle, int defaut) const
{
    const std::string v = lit(section, cle);
    try {
        size_t fin = 0;
        const int n = std::stoi(v, &fin);
        // The whole value must be a number: "12px" stops at 2 of 4 characters and gives the
        // default. Empty or out-of-range text throws and ends there too.
        return fin == v.size() ? n : defaut;
    } catch (...) {
        return defaut;
    }
}

bool IniFile::litBooleen(const std::string& section, const std::string& cle, bool defaut) const
{
    // Any non-zero integer is true; a word such as "true" is not a number and gives the default.
    return litEntier(section, cle, defaut ? 1 : 0) != 0;
}

bool IniFile::ecrit(const std::string& section, const std::string& cle, const std::string& valeur)
{
    std::optional<IniTexte> ini = IniTexte::charge(chemin_);
    if (!ini)
        return false;
    ini->ecrit(section, cle, valeur);
    return ini->sauve(chemin_);
}

bool IniFile::ecritEntier(const std::string& section, const std::string& cle, int valeur)
{
    return ecrit(section, cle, std::to_string(valeur));
}

bool IniFile::ecritBooleen(const std::string& section, const std::string& cle, bool valeur)
{
    return ecrit(section, cle, valeur ? "1" : "0");
}

bool IniFile::effaceSection(const std::string& section)
{
    std::optional<IniTexte> ini = IniTexte::charge(chemin_);
    if (!ini)
        return false;
    ini->retireSection(section);
    return ini->sauve(chemin_);
}

bool IniFile::effaceCle(const std::string& section, const std::string& cle)
{
    std::optional<IniTexte> ini = IniTexte::charge(chemin_);
    if (!ini)
        return false;
    ini->retireCle(section, cle);
    return ini->sauve(chemin_);
}

bool IniFile::sectionExiste(const std::string& section) const
{
    for (const Section& s : charge())
        if (memeNom(s.nom, section))
            return true;
    return false;
}

bool IniFile::cleExiste(const std::string& section, const std::string& cle) const
{
    // A key with an empty value still counts as present.
    for (const Section& s : charge())
        if (memeNom(s.nom, section))
            for (const Entree& e : s.entrees)
                if (memeNom(e.cle, cle))
                    return true;
    return false;
}

std::vector<std::string> IniFile::cles(const std::string& section) const
{
    std::vector<std::string> out;
    // Sections of the same name are merged, and repeated keys stay repeated.
    for (const Section& s : charge())
        if (memeNom(s.nom, section))
            for (const Entree& e : s.entrees)
                out.push_back(e.cle);
    return out;
}

std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> out;
    for (const Section& s : charge())
        out.push_back(s.nom);
    return out;
}

#include "platform/ini/IniFile.h"

#include "platform/text/Encodage.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool memeNom(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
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
    std::ifstream in(chemin_, std::ios::binary);
    if (!in)
        return sections;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string contenu = buffer.str();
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
        if (egal == std::string::npos || sections.empty())
            continue;
        sections.back().entrees.push_back({trim(t.substr(0, egal)), trim(t.substr(egal + 1))});
    }
    return sections;
}

bool IniFile::sauve(const std::vector<Section>& sections) const
{
    std::string texte;
    for (const Section& s : sections) {
        texte += "[" + s.nom + "]\r\n";
        for (const Entree& e : s.entrees)
            texte += e.cle + "=" + e.valeur + "\r\n";
        texte += "\r\n";
    }
    std::error_code ec;
    if (chemin_.has_parent_path())
        std::filesystem::create_directories(chemin_.parent_path(), ec);
    const std::filesystem::path temporaire = chemin_.string() + ".tmp";
    {
        std::ofstream out(temporaire, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << Utf8VersCp1252(texte);
        if (!out.flush())
            return false;
    }
    std::filesystem::rename(temporaire, chemin_, ec);
    return !ec;
}

std::string IniFile::lit(const std::string& section, const std::string& cle, const std::string& defaut) const
{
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
        return fin == v.size() ? n : defaut;
    } catch (...) {
        return defaut;
    }
}

bool IniFile::litBooleen(const std::string& section, const std::string& cle, bool defaut) const
{
    return litEntier(section, cle, defaut ? 1 : 0) != 0;
}

bool IniFile::ecrit(const std::string& section, const std::string& cle, const std::string& valeur)
{
    std::vector<Section> sections = charge();
    auto s = std::find_if(sections.begin(), sections.end(), [&](const Section& x) { return memeNom(x.nom, section); });
    if (s == sections.end()) {
        sections.push_back({section, {}});
        s = sections.end() - 1;
    }
    auto e = std::find_if(s->entrees.begin(), s->entrees.end(), [&](const Entree& x) { return memeNom(x.cle, cle); });
    if (e == s->entrees.end())
        s->entrees.push_back({cle, valeur});
    else
        e->valeur = valeur;
    return sauve(sections);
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
    std::vector<Section> sections = charge();
    std::erase_if(sections, [&](const Section& x) { return memeNom(x.nom, section); });
    return sauve(sections);
}

bool IniFile::effaceCle(const std::string& section, const std::string& cle)
{
    std::vector<Section> sections = charge();
    for (Section& s : sections)
        if (memeNom(s.nom, section))
            std::erase_if(s.entrees, [&](const Entree& x) { return memeNom(x.cle, cle); });
    return sauve(sections);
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

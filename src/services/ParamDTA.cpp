#include "services/ParamDTA.h"

#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

TTableParam TableParam;
std::string SeparateurListe = ",";

namespace {

// The lines of an INI file as text, kept whole so that a write changes one
// line and leaves every other line (comments, other keys) as it was.
struct IniLines {
    std::vector<std::string> lines;
};

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool sameKey(const std::string& a, const std::string& b)
{
    return sameNameIgnoringCase(trimmed(a), trimmed(b));
}

std::optional<IniLines> load(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string content = buffer.str();
    if (content.rfind("\xEF\xBB\xBF", 0) == 0)
        content.erase(0, 3);
    // Parameter files are Windows-1252; a file saved as UTF-8 by an editor is
    // taken as it is.
    if (!EstUtf8Valide(content))
        content = Cp1252VersUtf8(content);
    IniLines ini;
    std::string line;
    std::istringstream stream(content);
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ini.lines.push_back(line);
    }
    return ini;
}

// "[name]" lines: the section's name, or nothing.
std::optional<std::string> sectionName(const std::string& line)
{
    const std::string t = trimmed(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return t.substr(1, close - 1);
}

// Lines [first, last) of the section's body; first == npos when absent.
std::pair<size_t, size_t> sectionRange(const IniLines& ini, const std::string& section)
{
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        const auto name = sectionName(ini.lines[i]);
        if (!name || !sameKey(*name, section))
            continue;
        size_t end = i + 1;
        while (end < ini.lines.size() && !sectionName(ini.lines[end]))
            ++end;
        return {i + 1, end};
    }
    return {std::string::npos, std::string::npos};
}

bool isKeyLine(const std::string& line, const std::string& key)
{
    const std::string t = trimmed(line);
    if (t.empty() || t[0] == ';')
        return false;
    const size_t eq = line.find('=');
    return eq != std::string::npos && sameKey(line.substr(0, eq), key);
}

bool save(const fs::path& file, const IniLines& ini)
{
    std::string text;
    for (const std::string& line : ini.lines)
        text += line + "\r\n";
    std::error_code ec;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << Utf8VersCp1252(text);
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

std::string rightTrimmedBlanks(std::string s)
{
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    return s;
}

} // namespace

void VideTableParam(TTableParam& table)
{
    for (std::string& slot : table)
        slot.clear();
}

void DecoupeListe(const std::string& texte, TTableParam& table, const std::string& separateur)
{
    const char sep = separateur.empty() ? (SeparateurListe.empty() ? ',' : SeparateurListe[0]) : separateur[0];
    VideTableParam(table);
    const std::string text = rightTrimmedBlanks(texte) + sep;
    size_t start = 0;
    int taken = 0;
    int count = 0;
    while (start < text.size() && taken < 32) {
        const size_t next = text.find(sep, start);
        const std::string value = text.substr(start, next - start);
        ++taken;
        table[taken] = value;
        if (!value.empty())
            count = taken;
        start = next + 1;
    }
    table[0] = (count < 10 ? "0" : "") + std::to_string(count);
}

void LitListeIni(const std::string& fichier, const std::string& cle, TTableParam& table, const std::string& section)
{
    VideTableParam(table);
    fs::path file = nativePath(fichier);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (trimmed(fichier) != "NETWORK.DTA")
            return;
        file = nativePath(".\\NETWORK.DTA");
    }
    const std::optional<IniLines> ini = load(file);
    if (!ini)
        return;
    const auto [first, last] = sectionRange(*ini, section);
    if (first == std::string::npos)
        return;
    std::string value;
    for (size_t i = first; i < last; ++i) {
        if (isKeyLine(ini->lines[i], cle)) {
            value = ini->lines[i].substr(ini->lines[i].find('=') + 1);
            break;
        }
    }
    if (!value.empty() && value.back() != ',')
        value += ',';
    if (value.find_first_not_of(' ') != std::string::npos)
        DecoupeListe(value, table);
}

bool EcritListeIni(const std::string& fichier, const std::string& cle, const TTableParam& table, const std::string& section)
{
    std::string value;
    for (size_t i = 1; i <= 32; ++i)
        value += table[i] + SeparateurListe;

    const fs::path file = nativePath(fichier);
    std::error_code ec;
    IniLines ini;
    if (fs::exists(file, ec)) {
        std::optional<IniLines> loaded = load(file);
        if (!loaded)
            return false;
        ini = std::move(*loaded);
    }
    const auto [first, last] = sectionRange(ini, section);
    if (first == std::string::npos) {
        if (!ini.lines.empty() && !trimmed(ini.lines.back()).empty())
            ini.lines.emplace_back();
        ini.lines.push_back("[" + section + "]");
        ini.lines.push_back(cle + "=" + value);
        return save(file, ini);
    }
    for (size_t i = first; i < last; ++i) {
        if (isKeyLine(ini.lines[i], cle)) {
            const std::string& line = ini.lines[i];
            ini.lines[i] = line.substr(0, line.find('=') + 1) + value;
            return save(file, ini);
        }
    }
    // New key after the section's last non-blank line.
    size_t at = last;
    while (at > first && trimmed(ini.lines[at - 1]).empty())
        --at;
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), cle + "=" + value);
    return save(file, ini);
}

TParamDTA::TParamDTA()
    : NomFichier("..\\FIC01\\PARAM.DTA")
{
}

std::string TParamDTA::Lit(const std::string& cle)
{
    CurrentFolderGuard folder(programFolder());
    LitListeIni(NomFichier, cle, TableParam, "COMPOSANTS");
    return TableParam[1];
}

bool TParamDTA::Ecrit(const std::string& cle, const std::string& valeur)
{
    CurrentFolderGuard folder(programFolder());
    VideTableParam(TableParam);
    TableParam[1] = valeur;
    return EcritListeIni(NomFichier, cle, TableParam, "COMPOSANTS");
}

/*
 * Reads and writes comma lists under the keys of INI files, through a table of 33 texts.
 * LitListeIni finds the key's line and hands its value to DecoupeListe, and EcritListeIni joins
 * the slots back into one value. TParamDTA uses both for single values and works in the shared
 * TableParam, so each of its calls overwrites the last list read there.
 */
#include "services/ParamDTA.h"

#include "platform/ini/IniTexte.h"
#include "platform/process/NativePath.h"

#include <optional>

namespace fs = std::filesystem;

TTableParam TableParam;
std::string SeparateurListe = ",";

namespace {

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string rightTrimmedBlanks(std::string s)
{
    // The cast keeps accented bytes from counting as negative and being cut off; control
    // characters go with the blanks.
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
    // The table is emptied before the text is read, so `texte` must not be one of its slots.
    VideTableParam(table);
    // The added separator closes the last value, so the search below finds one each time. "A,,B"
    // gives "A", "" and "B", and slot 0 becomes "03".
    const std::string text = rightTrimmedBlanks(texte) + sep;
    size_t start = 0;
    int taken = 0;
    int count = 0;
    while (start < text.size() && taken < 32) {
        const size_t next = text.find(sep, start);
        const std::string value = text.substr(start, next - start);
        ++taken;
        table[taken] = value;
        // Empty values keep their slot but only a filled one moves the count, so trailing
        // separators are not counted.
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
    // Parameter files are Windows-1252; a file saved as UTF-8 by an editor is
    // taken as it is.
    const std::optional<IniTexte> ini = IniTexte::charge(file);
    if (!ini)
        return;
    const auto [first, last] = ini->section(section);
    if (first == IniTexte::npos)
        return;
    std::string value;
    if (const size_t i = ini->ligneCle(first, last, cle); i != IniTexte::npos) {
        const std::string ligne = ini->ligne(i);
        value = ligne.substr(ligne.find('=') + 1);
    }
    if (!value.empty() && value.back() != ',')
        value += ',';
    // With an empty value the split is skipped, and slot 0 stays empty instead of "00".
    if (value.find_first_not_of(' ') != std::string::npos)
        DecoupeListe(value, table);
}

bool EcritListeIni(const std::string& fichier, const std::string& cle, const TTableParam& table, const std::string& section)
{
    std::string value;
    // Empty slots are written too, so each value keeps its position when read back.
    for (size_t i = 1; i <= 32; ++i)
        value += table[i] + SeparateurListe;

    // Only the key's line changes: every other line stays byte for byte.
    const fs::path file = nativePath(fichier);
    std::optional<IniTexte> ini = IniTexte::charge(file);
    if (!ini)
        return false;
    ini->ecrit(section, cle, value);
    return ini->sauve(file);
}

TParamDTA::TParamDTA()
    : NomFichier("..\\FIC01\\PARAM.DTA")
{
}

std::string TParamDTA::Lit(const std::string& cle)
{
    // NomFichier is a relative path, so the current folder must be the program's while the file is
    // opened.
    CurrentFolderGuard folder(programFolder());
    LitListeIni(NomFichier, cle, TableParam, "COMPOSANTS");
    return TableParam[1];
}

bool TParamDTA::Ecrit(const std::string& cle, const std::string& valeur)
{
    CurrentFolderGuard folder(programFolder());
    // Clears what an earlier read left, which would otherwise be written after the value.
    VideTableParam(TableParam);
    TableParam[1] = valeur;
    return EcritListeIni(NomFichier, cle, TableParam, "COMPOSANTS");
}

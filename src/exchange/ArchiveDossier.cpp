#include "exchange/ArchiveDossier.h"

#include "platform/text/Encodage.h"
#include "services/tables/Enregistrement.h"

#include <algorithm>

std::string texteArchive(std::span<const uint8_t> donnees, int offset, int capacite)
{
    if (offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(capacite) + 1 > donnees.size())
        return {};
    return readBufferText(donnees.data() + offset, capacite);
}

bool memeCodeArchive(std::span<const uint8_t> donnees, int offset, std::string_view code)
{
    const std::string octets = Utf8VersCp1252(code);
    if (offset < 0 || static_cast<size_t>(offset) + 1 + octets.size() > donnees.size())
        return false;
    if (donnees[static_cast<size_t>(offset)] != octets.size())
        return false;
    return std::equal(octets.begin(), octets.end(), donnees.begin() + offset + 1,
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

std::string fichierTable(std::string_view table)
{
    return std::string(table) + ".EXT";
}

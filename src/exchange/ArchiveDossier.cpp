/*
 * Reads short strings out of archive record data and builds the file names and status texts that
 * go with the tables. Both readers expect a length byte followed by characters in Windows-1252,
 * and check the bounds before reading. A place outside the data gives an empty text or false, not
 * an error. No state is kept between calls.
 */
#include "exchange/ArchiveDossier.h"

#include "platform/text/Encodage.h"
#include "services/tables/Enregistrement.h"

#include <algorithm>
#include <utility>

std::string texteArchive(std::span<const uint8_t> donnees, int offset, int capacite)
{
    // The extra 1 is the length byte: 8 characters at offset 10 need at least 19 bytes of data.
    if (offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(capacite) + 1 > donnees.size())
        return {};
    return readBufferText(donnees.data() + offset, capacite);
}

bool memeCodeArchive(std::span<const uint8_t> donnees, int offset, std::string_view code)
{
    // Converted first so that lengths count stored bytes: "é" is two bytes in UTF-8 but one here.
    const std::string octets = Utf8VersCp1252(code);
    if (offset < 0 || static_cast<size_t>(offset) + 1 + octets.size() > donnees.size())
        return false;
    // Equal lengths are required, so "AB" does not match a stored "ABC" although its characters
    // agree.
    if (donnees[static_cast<size_t>(offset)] != octets.size())
        return false;
    return std::equal(octets.begin(), octets.end(), donnees.begin() + offset + 1,
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

std::string fichierTable(std::string_view table)
{
    return std::string(table) + ".EXT";
}

std::string EtapeArchive(std::string_view operation, std::string_view table, int rang)
{
    static constexpr std::pair<std::string_view, std::string_view> contenus[] = {
        {"SOCIETE", "la fiche de l'entreprise"},
        {"CLISOC", "les salariés"},
        {"CLIENT", "les salariés"},
        {"DIVSOC", "les données diverses de l'entreprise"},
        {"FINANCES", "les données financières"},
        {"PRODUITS", "les produits et paramètres du dossier"},
        {"RESULTAT", "les soldes intermédiaires et ratios"},
        {"CREDBAIL", "les crédits-bails"},
        {"EVASOC", "l'évaluation de l'entreprise"},
        {"CHARSOC", "les taux de cotisations"},
        {"PREVSOC", "les garanties de prévoyance"},
        {"RETSURCO", "les contrats de retraite supplémentaire"},
        {"PROFCLI", "les professions des salariés"},
        {"PERIOCLI", "les périodes de carrière"},
        {"RETCOSAL", "les points de retraite complémentaire"},
        {"AUXILMED", "les points des caisses professionnelles"},
        {"SALCLI", "les salaires annuels"},
        {"PARTICIP", "les participations"},
        {"REVENUS", "les revenus"},
        {kTableConventionsArchive, "les conventions collectives ajoutées"},
    };
    // Kept for a table absent from the list, so that an unknown name still gives a readable text.
    std::string_view contenu = "les données du dossier";
    for (const auto& [nom, texte] : contenus)
        if (nom == table)
            contenu = texte;
    std::string etape = std::string(operation) + " : " + std::string(contenu);
    if (rang > 0)
        etape += " (ligne " + std::to_string(rang) + ")";
    return etape;
}

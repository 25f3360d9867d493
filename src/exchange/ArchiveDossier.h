#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The dossier archive: one table file "<TABLE>.EXT" per table (a header of 8
// digits giving the record length L = data size + 1, then records of a blank
// and L - 1 bytes of record data), packed flat into a ZIP. Every row carries
// its company code, the person tables also the person code, as short strings
// (a length byte, then the characters) at fixed places of the record data.
// Layout fixed: archives from other installations are read with it.

// A table of the archive: its search key from the company (or person) code,
// and where its codes lie in the record data (-1: none).
struct TableArchive {
    const char* table;
    const char* cle;
    int offsetSociete;
    int offsetPersonne;
};

// The company tables, in archive order.
inline constexpr TableArchive kTablesSocieteArchive[] = {
    {"DIVSOC", "CODSOC", 0, -1},
    {"FINANCES", "CODCLEF17", 0, -1},
    {"PRODUITS", "SOCPROD", 9, 18},
    {"RESULTAT", "CODCLEF17", 0, -1},
    {"CREDBAIL", "CODDETTE", 0, -1},
    {"EVASOC", "CLEEVA", 0, -1},
    {"CHARSOC", "CODCHAR", 0, -1},
    {"PREVSOC", "CODPREV", 0, -1},
};

// The persons of the company.
inline constexpr TableArchive kTableClisocArchive = {"CLISOC", "CODSOC", 10, 0};

// The person tables, in archive order. RETSURCO is searched from the
// company code then the person code, the others from the person code then the
// company code.
inline constexpr TableArchive kTablesPersonneArchive[] = {
    {"RETSURCO", "SOCCLIRUBR", 113, 0},
    {"PROFCLI", "CODCLISOCPROF", 319, 0},
    {"PERIOCLI", "CODCLISOCPER", 95, 0},
    {"RETCOSAL", "CODCLISOCRET", 81, 0},
    {"AUXILMED", "CODCLISOCAUX", 49, 0},
    {"SALCLI", "CODCLISOCSAL", 70, 0},
};

// The user agreements (codes "1....") the company and its persons use: their
// CCN rows and their rules (rows of IFC), in files an older reader passes over.
inline constexpr const char* kTableConventionsArchive = "CCN_U";
inline constexpr const char* kTableReglesArchive = "IFC_U";

// Company record: adviser code (2) at 0, company number (6) at 3, name (30)
// at 10, SIRET (20) at 250.
inline constexpr int kOffsetConseillerSociete = 0;
inline constexpr int kOffsetNumeroSociete = 3;
inline constexpr int kOffsetNomSociete = 10;
inline constexpr int kOffsetSiretSociete = 250;

inline constexpr int kLongueurCodeSociete = 8;
inline constexpr int kLongueurCodePersonne = 9;

// The short string of `capacite` characters at `offset`, decoded to UTF-8.
std::string texteArchive(std::span<const uint8_t> donnees, int offset, int capacite);

// True when the short string at `offset` is exactly `code` (length byte and
// characters, compared as stored).
bool memeCodeArchive(std::span<const uint8_t> donnees, int offset, std::string_view code);

// The name of a table's file ("SOCIETE.EXT").
std::string fichierTable(std::string_view table);

// The status text shown while an archive's table is imported or exported
// (`operation` "Import" or "Export"): what the table holds, in a person's
// words ("Import : les salaires annuels"), and the row's rank when not 0.
std::string EtapeArchive(std::string_view operation, std::string_view table, int rang = 0);

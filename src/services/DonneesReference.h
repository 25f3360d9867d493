#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Reference tables shipped under the program's data/ folder (mortality table,
// yearly social-security ceilings, legal-minimum indemnity rules, collective
// agreements, code lists, complementary funds, income-tax scale). The readers
// turn the files into neutral rows: a table name and values placed by field
// number, ready to be written into a new data folder.

enum class GenreValeur { Texte,
                         Entier,
                         Reel };

// One value of a row. `champ` is the field's number in the table's description
// (from 1). `indice` is the value's rank (from 1) in a field that holds several
// numbers (two 16-bit integers, two singles), 0 for the whole field. `octet`,
// when not -1, places a short text (a length byte and its characters) at that
// byte of a block field.
struct ValeurReference {
    int champ = 0;
    int indice = 0;
    int octet = -1;
    GenreValeur genre = GenreValeur::Texte;
    std::string texte; // UTF-8, for GenreValeur::Texte
    double nombre = 0; // for GenreValeur::Entier and GenreValeur::Reel
};

// A row of a reference table. Fields without a value stay empty or 0.
struct LigneReference {
    std::string table;
    std::vector<ValeurReference> valeurs;

    // The value at that place, nullptr when the row has none.
    const ValeurReference* valeur(int champ, int indice = 0, int octet = -1) const;
    // The text at that place, empty when absent.
    std::string texte(int champ, int indice = 0, int octet = -1) const;
    // The number at that place, 0 when absent.
    double nombre(int champ, int indice = 0) const;
};

// How a file of the data folder is read.
enum class FormeFichierReference {
    MortaliteINSEE, // INSEE life table: age and survivors by sex
    PlafondsSecu, // annual ceiling by effective date
    ConventionsIDCC, // list of collective agreements with their IDCC
    TableDonnees, // our own files: a header of field numbers, then rows
    TauxGeneraux, // default general contribution rates, one line per entry
};

// One file of the data folder and the table it fills, in loading order.
struct SourceReference {
    std::string table;
    std::string fichier; // relative to the data folder
    FormeFichierReference forme;
};

const std::vector<SourceReference>& SourcesDonneesReference();

// Rows that earlier versions shipped and that the files above have replaced
// since, one file per table (same columns as the table's own file): a data
// folder's row still as such a version wrote it gets the shipped row of its
// key at the next start (InstalleDonneesReference).
const std::vector<SourceReference>& SourcesLignesRemplacees();

// The tables that a new data folder receives rows for, in loading order.
std::vector<std::string> TablesDonneesReference();

// Reads every file of the data folder into `lignes` (table after table, in the
// order of SourcesDonneesReference). On a missing or malformed file: false, no
// row, and `erreur` holds a French message naming the file and the line.
bool LitDonneesReference(const std::filesystem::path& dossier, std::vector<LigneReference>& lignes,
                         std::string& erreur);

// Reads one file of the data folder, appending its rows only when the whole
// file is sound.
bool LitSourceReference(const std::filesystem::path& dossier, const SourceReference& source,
                        std::vector<LigneReference>& lignes, std::string& erreur);

// The readers behind it; each appends its rows only when the whole file is
// sound.

// INSEE life table ("age;survivants_hommes;...;survivantes_femmes;..."):
// MORTALIT rows `sigle` + "M"/"F" + age on three digits, survivors as read;
// ages from 0 without a gap, survivors never rising with age.
bool LitTableMortaliteINSEE(const std::filesystem::path& fichier, const std::string& sigle,
                            std::vector<LigneReference>& lignes, std::string& erreur);

// Generational survivors table ("Age,1900,1901,...", comma separated): one
// line per age from 0 without a gap, one column per birth year; an empty
// cell is 0. Within a birth year the counts never rise with age and, once
// they have started, run without a gap.
struct TableSurvivantsGenerations {
    int32_t premiereAnnee = 0; // birth year of the first column
    std::vector<std::vector<int32_t>> survivants; // [age][birth year - premiereAnnee]
};
bool LitTableGenerationnelle(const std::filesystem::path& fichier, TableSurvivantsGenerations& table,
                             std::string& erreur);

// Annual ceilings by effective date ("date_effet;plafond_annuel;unite"):
// one PLAFSECU row per year from `premiereAnnee` to the year of the last
// effective date, with the ceiling in force on 1 January of the year, in euros.
bool LitPlafondsSecu(const std::filesystem::path& fichier, int premiereAnnee,
                     std::vector<LigneReference>& lignes, std::string& erreur);

// Collective agreements ("IDCC;...;IDCCactif;...;LibelléCourt"): one CCN row
// per agreement in force (IDCCactif = 1): code = the IDCC on five digits,
// label = the short label cut to 60 characters, IDCC field = the code without
// its leading zero, and the flag "cannot be processed automatically" = "O".
bool LitConventionsIDCC(const std::filesystem::path& fichier, std::vector<LigneReference>& lignes,
                        std::string& erreur);

// Our own files for `table` (IFC, ANNEXE, CAISSRET, BARIMPOT): UTF-8, ";"
// separated, lines starting with "#" ignored; the first other line names the
// columns as field numbers ("5", "5.2" for the second value of field 5,
// "4@3" for the short text at byte 3 of field 4), each optionally followed by
// ":" and the column's name.
bool LitTableDonnees(const std::filesystem::path& fichier, const std::string& table,
                     std::vector<LigneReference>& lignes, std::string& erreur);

// Default general contribution rates ("entry;label;total;employer;employee;
// ..."; columns found by name, the others not read, quoted texts allowed): the
// PARAM record of the 26 entries 1 to 26, each once; an entry is a field of
// three rates (total, employer, employee), except entries 21 and 22, single
// values taken from `total`.
bool LitTauxGeneraux(const std::filesystem::path& fichier, std::vector<LigneReference>& lignes,
                     std::string& erreur);

// The folder of the files shipped with the program: "data" beside the
// program or in its parent folder (build/ifcsocial finds the sources' data/),
// else data/ of the sources.
std::filesystem::path DossierDonneesReference();

// Fills the reference tables of the current data folder (chosen by HSubstRep)
// from the files of `dossier`, through the table wrappers, with the state
// field "E". A table that already holds its standard rows is left as it is
// (its file is not even read), so a later start changes nothing and a user's
// changes stay, but for the rows an earlier version shipped and the program
// has replaced since (SourcesLignesRemplacees): a row whose key and every
// field but the change marker are still those of such a row gets the shipped
// row of its key; a row that differs was entered or changed by the user and
// stays. A table still empty is filled, so that a file mended after a
// failed start loads at the next one. Each table is filled from its own file:
// a bad file leaves only its table empty. False with a French message naming
// every file that could not be read or table whose write failed; such a table
// is emptied again so that the next start fills it whole.
bool InstalleDonneesReference(const std::filesystem::path& dossier, std::string& erreur);

// The same for the default general rates alone (PARAM record 1), at every
// start: a PARAM that holds a record is left as it is.
bool InstalleTauxGenerauxParDefaut(const std::filesystem::path& dossier, std::string& erreur);

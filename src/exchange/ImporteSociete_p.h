#pragma once

// Not API: the pieces of the company import shared by its sources.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace import_societe {

// Records of older archives: CLIENT (person number, type "1" the person,
// "2" his spouse, "0" an update of his identity, name), and the name of a
// CLISOC record.
inline constexpr int kOffsetNumeroClient = 3; // string of 6
inline constexpr int kOffsetTypeClient = 10; // string of 1
inline constexpr int kOffsetNomClient = 12; // string of 20
inline constexpr int kOffsetNomClisoc = 282; // string of 20

// Longest record a table file of an archive may announce.
inline constexpr int32_t kLongueurMax = 8192;
// Persons one archive may carry: as many as a six-digit person number names.
inline constexpr size_t kPersonnesMax = 999999;

// The table files an archive may hold (any case in the archive).
const std::vector<std::string>& tablesAdmises();

// Whether a table file of an archive is sound: a header of 8 digits giving
// a length of 2 to kLongueurMax, whole records each behind a blank; its
// records counted in `nombre`.
bool TableArchiveValide(const std::filesystem::path& fichier, size_t& nombre);
// The same on the first bytes of a table file, before it is written: 9 of
// them (all of a shorter file) tell a header and the first record's blank.
inline constexpr size_t kDebutTableArchive = 9;
bool DebutTableArchiveValide(std::string_view debut);

// The table files unpacked for one import, checked whole before any row is
// written.
class LectureArchive {
public:
    // `ecrits`: the member names written into `dossier`.
    LectureArchive(std::filesystem::path dossier, const std::vector<std::string>& ecrits);

    bool present(std::string_view table) const;
    // The archive is of the older layout: its persons are CLIENT records.
    bool ancienne() const { return present("CLIENT") && nombre("CLIENT") > 0; }
    // The persons the archive brings: its CLIENT persons (type "1") in the
    // older layout, else its CLISOC records.
    size_t personnes() const;
    // Checks the archive whole: every table file the export always writes
    // (SOCIETE, the company tables, CLISOC; an older archive, with
    // CLIENT.EXT, has others); in every file a header of 8 digits giving a
    // length of 2 to 8,192, whole records each behind a blank, of its table's
    // size (an older archive may hold shorter ones, its persons only beside
    // CLIENT persons); every person row of the archive's company; as many
    // persons as the company's headcount says at least; and with `nommees`
    // every person named. False after "ERREUR,..." saying what is wrong
    // ("Fichier <TABLE>.EXT invalide : ..." naming the record refused), or
    // after the refusal of ConventionsArchiveValides.
    bool verifie(bool nommees);
    // Records of a checked table (0 when its file is absent).
    size_t nombre(std::string_view table) const;
    // Calls `f` with each record's data cut or zero-filled to the table's
    // current data size; stops when `f` returns false (and returns false).
    bool parcourt(std::string_view table, const std::function<bool(std::vector<uint8_t>&)>& f) const;

private:
    bool longueursValides() const;
    bool tablesCompletes() const;
    bool personnesDeLaSociete() const;
    bool personnesNommees() const;

    std::filesystem::path dossier_;
    std::map<std::string, std::string> fichiers_; // table -> member name
    std::map<std::string, size_t> nombres_;
};

// One import under way: the archive's company and persons re-keyed into the
// target company of the adviser `conseiller`.
class Import {
public:
    Import(const LectureArchive& lecture, std::string conseiller, std::string codeSociete, std::string numeroArchive)
        : lecture_(lecture)
        , conseiller_(std::move(conseiller))
        , code_(std::move(codeSociete))
        , numeroArchive_(std::move(numeroArchive))
    {
    }

    // Writes every row; false at the first write that fails.
    // The archive's user agreements first: each goes under a local user code
    // (the same agreement already here, name, options and rules alike, or a
    // new code), which the company and persons then take.
    bool conventions();
    bool societe(const std::string& nom, const std::string& siret);
    bool personnes();
    bool tablesSociete();
    bool tablesPersonne();
    // Older archives: persons from CLIENT.EXT, then PARTICIP.EXT and
    // REVENUS.EXT feeding the person rows.
    bool personnesAnciennes();
    bool participations();
    bool revenus();

    bool ancien() const { return lecture_.ancienne(); }
    int ignorees() const { return ignorees_; }
    // The persons imported with a salary growth rate beyond what a person
    // means (TauxEvolutionPlausible), each "NAME First name : 130,00 %":
    // kept as the archive gives them, and named in the import's report.
    const std::vector<std::string>& tauxAVerifier() const { return tauxAVerifier_; }
    // The user agreements used in the archive that it does not carry: code,
    // then who uses it ("l'entreprise", "NAME First name").
    const std::map<std::string, std::vector<std::string>>& conventionsAbsentes() const { return absentes_; }

private:
    // The new company code for an archived one (by its number); "" when the
    // archive's company is not that one.
    std::string societeDe(const std::string& archive) const;
    // The new person code for an archived one (adviser code, mapped number,
    // own suffix); "" when the number has no new number.
    std::string personneDe(const std::string& archive) const;
    bool ajoute(const char* table);
    bool modifie(const char* table);
    bool clisocArchive(std::vector<uint8_t>& rec);

    const LectureArchive& lecture_;
    std::string conseiller_;
    std::string code_;
    std::string numeroArchive_;
    // Archived person number -> new number (empty: no row made for it).
    std::unordered_map<std::string, std::string> personnes_;
    int ignorees_ = 0;
    std::vector<std::string> tauxAVerifier_;
    void noteTaux();
    void conventionPersonne();
    // The local code of agreement `code` used by `qui`.
    std::string conventionLocale(const std::string& code, const std::string& qui);
    std::map<std::string, std::string> conventions_; // archived user code -> local code
    std::map<std::string, std::vector<std::string>> absentes_;
};

// Whether the user agreements and rules an archive carries can be imported
// whole: no agreement code twice, no rule of an agreement it does not carry,
// no rule twice (an agreement and sequence given again). False after an
// "ERREUR,..." naming what is wrong, before anything is written.
bool ConventionsArchiveValides(const LectureArchive& lecture);

// What an import says of user agreement `code`, used by `qui` in the archive
// and missing from it: the rule they are valued by in this installation.
std::string MessageConventionAbsente(const std::string& code, const std::vector<std::string>& qui);

// Writes a short string of `capacite` characters at `offset`.
void ecritTexte(uint8_t* donnees, int offset, int capacite, const std::string& valeur);
std::string litTexte(const uint8_t* donnees, int offset, int capacite);

} // namespace import_societe

#pragma once

#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/TableauxIFC.h"
#include "payroll/EtatSalarie.h"
#include "services/tables/HF.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SalarieIFC;

// What an IFC valuation of the open company gives.
struct ResultatValorisationIFC {
    // False when a write failed: the run's writes are rolled back (the
    // engine has said why) and it gives no entry and no warning.
    bool reussi = false;
    // Executives first, then article-36 staff, then non-executives, then,
    // with zero amounts, the persons not yet listed (other category, no
    // departure age); each entry's Rang is its place in that order. A
    // person past his departure age is valued as leaving at the working
    // date (IndemniteIFC).
    // A person hired after the working date has no entry (PresentALaDate).
    EntreesIFC entrees;
    // The warnings of the run, each naming a person, in the same order.
    std::vector<std::string> avertissements;
    // Some warn of a completion of a person's row, which the next run, the
    // rows written, does not give again.
    bool completionsSignalees = false;
    // Whether the agreement of the last person valued in that order cannot
    // be processed automatically; nothing when nobody was valued.
    std::optional<bool> conventionNonTraitee;
    // An amount or a total past what the figures hold (kMontantMaxIFC,
    // kTotalMaxIFC): no entry given, and the error naming the person
    // (ErreurMontantIFC) in `erreurHorsLimite`, for the caller to say.
    bool horsLimite = false;
    std::string erreurHorsLimite;
};

// The IFC valuation of the open company (CodeSocieteCourante, its SOCIETE row
// in the buffer): every person valued, in the entries' order above. Persons
// of category "0" and directors of category "1" are left out. No cap on the
// number of persons.
//
// The run reads each person's row once, in one walk, into plain values
// (SalarieIFC), prepares and values it from them, and writes what the
// preparation completed of a row once (only the columns that changed), as
// the person is first valued, in its one unit of work. Each agreement met is
// read once (ReglesConventionIFC): the loaded rules (ReglesIFC) stay as they
// are. The person buffers are left as the caller left them
// (ContexteValorisationIFC). The staff at the working date is `personnel`,
// counted once by the caller's run, or counted by the valuation.
ResultatValorisationIFC ValoriseIFC(const PersonnelALaDate& personnel);
ResultatValorisationIFC ValoriseIFC();

// The valuation of the IFC windows: ValoriseIFC, its entries into
// TableauxIFC (1 to NbSalariesIFC, none after a failed write) sorted by
// TrieSalariesIFC, its warnings shown once, in one "INFO," message, or its
// amount past what the figures hold in one "ERREUR," message (and marked on
// TableauxIFC). The result is given without its entries.
ResultatValorisationIFC CalculeIFCSalaries();

// What an IFC valuation reads outside the tables, as the values it reads:
// the open company, the fields of its buffered row that the run reads (the
// discount and turnover rates, the departure option, the agreement given to
// persons without one, the headcounts by category, what the statements read
// of the company), the general rates of the working block, the working date,
// the study year, the edition, where the tables are and whether the company
// is read-only, the missing rates told already. The medal parameters, which
// the run does not read, are not in it.
struct EntreesValorisationIFC {
    std::string societe;
    float actu = 0;
    TauxTurnoverIFC turnover{};
    OptionDepartIFC depart;
    std::string convention;
    std::array<int16_t, 3> effectifs{}; // executives, article 36 staff, non-executives
    SocieteEtat etats;
    TauxGenerauxEtat taux;
    std::string aujourdhui;
    std::string anneeParametres;
    std::string edition;
    std::string donnees, serveur;
    int32_t modeReseau = 0;
    bool lectureSeule = false;
    std::array<bool, 3> tauxSignales{};

    static EntreesValorisationIFC lues();
    // The headcounts taken from `personnel`, the staff at the working date.
    static EntreesValorisationIFC lues(const PersonnelALaDate& personnel);
    bool operator==(const EntreesValorisationIFC&) const = default;
};

// The valuations of the IFC windows across their entries, kept by whoever
// runs them (with SuiviOptionsIFC). A valuation that wrote nothing, showed
// nothing and succeeded is kept with a mark of the data folder and what it
// read outside the tables (EntreesValorisationIFC); the next one gives its
// entries and warnings again, as CalculeIFCSalaries would show them, when
// nothing of either has changed since, and values afresh otherwise.
class SuiviValorisationIFC {
public:
    // CalculeIFCSalaries, or the kept valuation given again.
    ResultatValorisationIFC calcule();
    // The valuations run (those given again not counted).
    int valorisations() const { return valorisations_; }
    // Releases the kept valuation: the next one values.
    void oublie()
    {
        gardee_.reset();
        entrees_.reset();
    }

private:
    std::optional<ResultatValorisationIFC> gardee_;
    std::optional<EntreesValorisationIFC> entrees_; // what the kept valuation read outside the tables
    MarqueDossierHF dossier_;
    int valorisations_ = 0;
};

// Whom the IFC and medal valuations of the open company leave out of its
// staff at a date, found in one walk of its persons, once per print and
// handed to each page that says whom it values.
struct NonEvaluesIFC {
    // The directors of category "1" present at the date, each "NOM Prénom",
    // in the order of their codes (category "0" is no staff).
    std::vector<std::string> dirigeants;
    // [1] executives, [2] article 36 staff, [3] non-executives: the persons
    // the age pyramid counts by number alone, beyond those entered
    // (PersonnelALaDate::saisis()).
    std::array<int, 4> saisis{};
    // The staff typed under « Autres », of no category: counted by number
    // alone, valued nowhere.
    int autres = 0;
    // [1] to [3]: the persons entered in the category and present at the
    // date, directors apart, whom the valuations value; -1 where not counted
    // (taken as some).
    std::array<int, 4> entres{-1, -1, -1, -1};

    // Those of the staff `personnel` (its date, its part typed by hand). The
    // CLISOC buffer and position are given back.
    static NonEvaluesIFC lus(const PersonnelALaDate& personnel);
    // The same at the working date.
    static NonEvaluesIFC lus();
};

// The persons counted by number alone in the age pyramid: `saisis` by
// category ([1] to [3]), `autres` of no category; « 2 non cadres et 1 autre
// salarié saisis par leur seul effectif dans la pyramide des âges », empty
// for none. `nombre`, when given, receives how many they are.
std::string SaisisParEffectifIFC(const std::array<int, 4>& saisis, int autres, int* nombre = nullptr);

// Those of `nonEvalues` in the categories ticked in `retenues`, named or
// counted, and why, to end a sentence saying whom a print values: « , sauf
// le dirigeant DURAND Paul et 3 non cadres saisis par leur seul effectif
// dans la pyramide des âges, qui ne sont pas évalués »; empty when nobody
// is left out. When some are counted in the pyramid alone and nobody is
// entered in those categories: « , qui se composent de 3 non cadres saisis
// …, dont aucun n'est évalué ».
std::string ExclusValorisationIFC(const std::array<bool, 4>& retenues, const NonEvaluesIFC& nonEvalues);
// The same, found at the working date (NonEvaluesIFC::lus()).
std::string ExclusValorisationIFC(const std::array<bool, 4>& retenues);
// The sentence of the IFC prints that says whom they value: « Indemnités
// calculées pour tout le personnel. », or for the categories ticked, then
// ExclusValorisationIFC; « Aucune indemnité n'est calculée pour tout le
// personnel, qui se compose de … » when some are counted in the pyramid
// alone and nobody is entered in those categories.
std::string PhraseIndemnitesCalculeesIFC(const std::array<bool, 4>& retenues, const NonEvaluesIFC& nonEvalues);
std::string PhraseIndemnitesCalculeesIFC(const std::array<bool, 4>& retenues);
// The sentence `phrase` of an IFC table with, before its final full stop,
// which year's rules it applies when the study year (AnneeParametres) has
// none of its own (MentionReglesIFC): « … (règles de 2026 appliquées). ».
std::string AvecReglesAppliqueesIFC(std::string phrase);

// Sorts entries 1 to NbSalariesIFC: by AnneeDepart when AffichageSyntheseIFC
// is set, else by Nom, compared by their Windows-1252 character codes, equal
// keys in the valuation's order (Rang), whatever order they are in.
void TrieSalariesIFC();
// The same order of `entrees` (ordre[k] is the entry, from 1, that comes
// k + 1st), and those entries put in it.
std::vector<int32_t> OrdreSalariesIFC(std::span<const EntreeIFC> entrees);
void TrieEntreesIFC(EntreesIFC& entrees);

// What the search of CLISOC by CODCLISOC (the statement's read of a person)
// finds, for the rows a walk of one company's persons (CODSOCCLI or CODSOC
// order) has read: by folded key (an ASCII key upper-cased: the index folds
// nothing else of it), the first row of that folded key the walk read, the
// one of the lowest number (either walk gives such rows in number order). Tells
// nothing once a key other than ASCII has been read (it may fold like an
// ASCII one), nor for a company code with letters (another company's rows
// might fold like its own). A run's: made by the run, gone with it.
class DirigeantsParCle {
public:
    explicit DirigeantsParCle(const std::string& societe);
    static constexpr uint32_t kAucune = UINT32_MAX;

    // The row read next: its key text 1 (CODCLISOC) and whether it is an
    // executive director's (category "1" and manager). Gives the place of
    // the first row of its folded key (kAucune for a key other than ASCII).
    uint32_t lue(const std::string& cle, bool dirigeant);
    // For the row read with key `propre`, searched by `cle`: whether the row
    // that search finds is an executive director's (false when it finds none
    // of that key); nothing when this cannot tell.
    std::optional<bool> dirigeant(const std::string& propre, const std::string& cle) const;
    // The same for the row whose `lue` gave `premiere`, without a look-up.
    std::optional<bool> dirigeant(uint32_t premiere, const std::string& propre, const std::string& cle) const;

private:
    // Folds `cle` into pli_; false for a key other than ASCII.
    bool plie(const std::string& cle) const;

    // The first row of a folded key: the folded key at `texte`, followed by
    // its own spelling when that differs (`autre`), and its flag.
    struct Premiere {
        const char* texte = nullptr;
        uint32_t taille = 0;
        bool autre = false;
        bool dirigeant = false;
        std::string_view pli() const { return {texte, taille}; }
        std::string_view orthographe() const { return autre ? std::string_view(texte + taille, taille) : pli(); }
    };
    // The slot of folded key `pli`: the one holding it, or the free one
    // where it would go.
    size_t place(std::string_view pli) const;
    // Doubles the slots, each first row placed again.
    void agrandit();
    // `taille` bytes of the texts kept, never moved.
    char* espace(size_t taille);

    bool sur_;
    std::deque<Premiere> premieres_;
    // Open addressing by hash of the folded key: a first row's index + 1,
    // 0 for a free slot; a power of two in size, at most three quarters full.
    std::vector<uint32_t> places_;
    std::vector<std::unique_ptr<char[]>> textes_;
    char* suivant_ = nullptr; // the free bytes of the last block of textes_
    size_t libre_ = 0;
    mutable std::string pli_; // the last key folded
};

// The writes of what a run's preparation completed of its persons' CLISOC
// rows, inside the run's unit of work: the fields CopieSalarieIFC sets, as it
// finds them changed against the fields the run's walk read (`garde`), as long
// as the unit holds the folder's write lock and no other station has
// committed there since this object was made (before the walk). Otherwise
// the row is read again first, and a row gone or holding another key is
// left. A run's: made in its unit, before its walk; gone with it.
class EcrituresSalariesIFC {
public:
    EcrituresSalariesIFC();
    // Keeps the compared fields (RubriquesCopieSalarieIFC) of the person the
    // walk has just read into CLISOC; gives their index for `ecrit`.
    size_t garde();
    // Writes what `s` completed of record `numero`, read with key text 1
    // `cle` and the compared fields kept as `gardee`, which then hold what
    // the file holds. The CLISOC buffer is left as a read of those fields
    // then the write leave it. False when the write failed (the engine has
    // said why). Nothing for a read-only company.
    bool ecrit(int32_t numero, const std::string& cle, size_t gardee, const SalarieIFC& s);
    // The rows read again before their write.
    int relues() const { return relues_; }

private:
    static constexpr size_t kParBloc = 1024;

    uint8_t* gardes(size_t gardee);
    void copie(size_t gardee);

    MarqueUniteHF marque_;
    std::vector<int> rubriques_;
    size_t octets_ = 0; // of those fields
    // The fields kept, octets_ bytes a person, kParBloc persons a block: a
    // block is never moved, so the kept fields are copied once.
    std::vector<std::unique_ptr<uint8_t[]>> blocs_;
    size_t gardees_ = 0;
    int relues_ = 0;
};

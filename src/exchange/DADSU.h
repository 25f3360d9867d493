#pragma once

#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Reading of DADS-U declaration files: lines of a rubric code, a comma and a
// quoted value, into a model of companies, employees and employment periods.
// Lines in, model out: no window here but the wait window of AnalyseDADSU
// and the question of ControleDADSU.

class TElementDADSU {
public:
    TElementDADSU(std::string code, std::string valeur)
        : code_(std::move(code))
        , valeur_(std::move(valeur))
    {
    }
    // A line: the code before the first comma, the value between the quote
    // after it and the last character of the line (neither kept).
    static TElementDADSU DepuisLigne(const std::string& ligne);
    const std::string& Code() const { return code_; }
    const std::string& Valeur() const { return valeur_; }

private:
    std::string code_;
    std::string valeur_;
};

// An ordered run of elements; a sub-sequence shares its parent's elements.
// The elements are kept as places in one text: a whole file costs its text
// and 16 bytes a line.
class TSequenceDADSU {
public:
    TSequenceDADSU() = default;
    explicit TSequenceDADSU(const std::vector<std::string>& lignes);
    // The lines of a decoded file (TexteDADSU), split as LignesDADSU splits
    // them.
    explicit TSequenceDADSU(std::string texte);

    size_t Nombre() const { return fin_ - debut_; }
    TElementDADSU Element(size_t i) const;
    // The value of the n-th element of that code (from 1; 0 is the first);
    // empty when there are fewer.
    std::string Valeur(const std::string& code, int n = 1) const;
    // The first element of the code at or after `depuis`; -1 when none.
    long IndexDe(const std::string& code, long depuis) const;
    // The elements from `premier` up to, not including, `fin`.
    TSequenceDADSU SousSequence(long premier, long fin) const;
    // One sub-sequence per element of the code, each up to the next one.
    std::vector<TSequenceDADSU> Decoupe(const std::string& code) const;

private:
    // Where a line's code and value lie in the text.
    struct Place {
        uint32_t code, longueurCode, valeur, longueurValeur;
    };
    struct Stock {
        std::string texte;
        std::vector<Place> places;
        void ajoute(std::string_view ligne, size_t debut);
    };
    std::string_view code(size_t i) const;
    std::string_view valeur(size_t i) const;

    std::shared_ptr<const Stock> stock_ = std::make_shared<const Stock>();
    size_t debut_ = 0;
    size_t fin_ = 0;
};

struct PeriodeDADSU {
    std::string debut, fin; // YYYYMMDD
    double montant = 0;
    // The category and the agreement category, one character each.
    char categorie = '3';
    char categorieConvention = '4';
    // The file gives the period a category (either rubric); without one the
    // pair above is the default.
    bool categorieLue = false;
    // The line that begins it in the file.
    uint32_t ligne = 0;
};

class TDADSU;

class XSalarie {
public:
    explicit XSalarie(const TDADSU* dadsu)
        : dadsu_(dadsu)
    {
    }
    void AjoutePeriode(const PeriodeDADSU& p) { periodes.push_back(p); }
    // The entry into the company the file gives: the entry date when it is
    // before every period, else the earliest period's start.
    std::string EntreeDeclaree() const;
    std::string DebutPeriodes() const;
    std::string FinPeriodes() const;
    double TotalMontants() const;
    // The period giving the category and the agreement category at `date`
    // (YYYYMMDD): among the periods the file gives a category, the one
    // covering the date, else the one ending last (the later one in the file
    // on a tie); none when no period has a category.
    const PeriodeDADSU* PeriodeCategorie(const std::string& date) const;
    // Its category and agreement category; "3" and "4" without one.
    std::string CategoriePeriodes(const std::string& date) const;
    std::string CategorieConventionPeriodes(const std::string& date) const;
    // False when the file gives the employee a value that cannot be right (a
    // date that is no date, an amount that is no amount or is negative, no
    // name, no period): such an employee is not imported, and `anomalie`
    // says why.
    bool EstValide() const { return anomalie.empty(); }
    // The employee as a person reads it: names, first names and NIR.
    std::string Designation() const;
    // His name and first names as a message quotes them: each cut at its
    // rubric's length, « … » marking the cut; "" when he has none.
    std::string Nom() const;

    std::vector<PeriodeDADSU> periodes;
    std::string nir, nomNaissance, nomUsage, prenoms, naissance, sexe;
    // False when the birth date rubric holds no birth date (`naissance` is
    // then none either); false when a name rubric (`nomsLus`) or the first
    // names' holds no name (a control character, bytes that are no text):
    // what is not read right tells the employee apart from no person.
    bool naissanceLue = true;
    bool nomsLus = true;
    bool prenomsLus = true;
    int ageTauxPlein = 0;
    std::string adresse1, adresse2, codePostal, ville, entree, convention;
    // The agreement number declared (IDCC, at most 4 characters), "" when
    // none; `convention` is its agreement code, "" when none is known.
    std::string idcc;
    // The first fault found: the rubric and its value, in French.
    std::string anomalie;
    // His first block in the file: a fingerprint of its lines as they stand,
    // and the line it begins at. The company keeps those of his other blocks.
    uint64_t empreinte = 0;
    uint32_t ligne = 0;
    // The other NIR the file declares him under (XSociete::ReunitIdentites).
    std::vector<std::string> autresNIR;

private:
    const TDADSU* dadsu_;
};

class XSociete {
public:
    explicit XSociete(const TDADSU* dadsu)
        : dadsu_(dadsu)
    {
    }
    // Adds the employee, or its periods (and faults) to the one of the same
    // NIR and identity (a name, the first names and the birth date) declared
    // before, unless its block repeats one of his line for line. A block of
    // his NIR under another name, first name or birth date is another
    // employee: both are refused.
    void AjouteSalarie(XSalarie x);
    // Once every block is added: employees of one identity (the name, first
    // names and birth date a card keeps, each given right) under two NIRs
    // are one person, whose NIR changed in the year: the later joins the
    // first, periods and faults, named in `nirsReunis`; when their periods
    // overlap, or under a third NIR, they are refused.
    void ReunitIdentites();
    bool ContientNIR(const std::string& nir) const { return SalarieParNIR(nir) != nullptr; }
    XSalarie* SalarieParNIR(const std::string& nir);
    const XSalarie* SalarieParNIR(const std::string& nir) const;
    // An employee of that name (usage or birth name), first name (equal, or
    // the first words of its first names) and birth date; texts compared
    // without accents, in upper case, trimmed.
    // `refuses`: among the employees refused for impossible data only.
    bool SalariePresent(const std::string& nom, const std::string& prenom, const std::string& naissance,
                        bool refuses = false) const;
    // An employee refused for impossible data who may be that person: two
    // of his name, first names and birth date, given right, agree (the third
    // may be the block's fault); or all agree where the file gives them
    // right (a refused employee with none of them may be anyone).
    bool SalariePeutEtre(const std::string& nom, const std::string& prenom, const std::string& naissance) const;
    bool EstValide() const { return true; }

    std::string nom, siret, debut, fin, ape, adresse, codePostal, ville;
    std::vector<XSalarie> salaries;
    // The periods given again (same dates and amount) and counted once: the
    // employee's place in `salaries` and the line the period begins at.
    std::vector<std::pair<size_t, size_t>> periodesRepetees;
    // The year the file declares for the company (YYYY): its declaration's
    // end, else its start, else the latest end of a period; "" when none.
    std::string annee;
    // The periods lying wholly outside that year, left out: the employee's
    // place in `salaries`, the line the period begins at, its start and end.
    struct PeriodeHorsAnnee {
        size_t salarie;
        uint32_t ligne;
        std::string debut, fin;
    };
    std::vector<PeriodeHorsAnnee> periodesHorsAnnee;
    // The blocks repeating one of an employee's line for line, counted once:
    // his place in `salaries` and the line the block begins at, in the
    // file's order.
    std::vector<std::pair<size_t, size_t>> blocsRepetes;
    // The employees joined under another NIR of theirs: his place in
    // `salaries`, that NIR and the line its first block begins at.
    struct NIRReuni {
        size_t salarie;
        std::string nir;
        uint32_t ligne;
    };
    std::vector<NIRReuni> nirsReunis;

private:
    // Bring each index up to the employees added since: the NIR index as
    // the file is read, the other only when an import asks.
    void indexeNIR() const;
    void indexeIdentites() const;

    const TDADSU* dadsu_;
    // Employees by NIR (the first of each), over the first `indexesNIR_`
    // employees, and by name and birth date as SalariePresent compares them
    // (usage and birth names), over the first `indexesIdentite_`.
    mutable std::unordered_map<std::string, size_t> parNIR_;
    // The employees added under a NIR already taken by another identity,
    // by the NIR and each name of a whole identity (cleIdentiteNIR).
    std::unordered_multimap<std::string, size_t> autresIdentites_;
    // The fingerprints of the blocks after an employee's first, by his place
    // in `salaries`.
    std::unordered_multimap<size_t, uint64_t> autresBlocs_;
    mutable std::unordered_multimap<std::string, size_t> parIdentite_;
    mutable size_t indexesNIR_ = 0, indexesIdentite_ = 0;
    // The refused employees as SalariePeutEtre compares them (folded names
    // and first names, the birth date when read), over the first
    // `indexesRefus_` employees; those giving two of their name, first name
    // and birth date by each pair of them (cleRefus), the others apart.
    struct Refus {
        std::string usage, naissance, prenoms, date;
    };
    void indexeRefus() const;
    bool peutEtre(const Refus& r, const std::string& nom, const std::string& prenom, const std::string& naissance) const;
    mutable std::vector<Refus> refus_;
    mutable std::unordered_multimap<std::string, size_t> refusParPaire_;
    mutable std::vector<size_t> refusEpars_;
    mutable size_t indexesRefus_ = 0;
};

class TDADSU_Base {
public:
    void FixeFichier(const std::string& f) { fichier_ = f; }
    const std::string& Fichier() const { return fichier_; }
    void FixeErreur(bool e = true) { erreur_ = e; }
    bool EnErreur() const { return erreur_; }
    const std::string& Version() const { return version_; }
    void FixeVersion(const std::string& v) { version_ = v; }
    const std::string& Nature() const { return nature_; }
    void FixeNature(const std::string& n) { nature_ = n; }
    bool VersionDans(const std::string& liste) const;
    bool NatureDans(const std::string& liste) const;

    // Why the file could not be read, when the reader knows it.
    std::string motifErreur;
    // Decoded lines to analyse instead of the file (tests, fuzzing).
    std::vector<std::string> lignes;
    // What the analysis saw of the file as a whole: its end record (an "S90"
    // rubric after every other), and at least one period ("S40").
    bool finPresente = false;
    bool periodesPresentes = false;
    // At least one employee block holds a birth name rubric; a birth date.
    bool nomsNaissancePresents = false;
    bool naissancesPresentes = false;
    // The lines read, and the first one that is no rubric (a code, a comma
    // and a quoted value): its number from 1 (0 when every line is one) and
    // its text; and whether any line was a rubric.
    size_t lignesLues = 0;
    size_t ligneNonRubrique = 0;
    std::string texteNonRubrique;
    bool rubriqueVue = false;
    // The first line outside any employee's block that is no whole rubric
    // (a carriage return inside it, its value cut, too long or without its
    // quotes; in a company's block, a line that is no rubric), or that
    // begins a company's block without being its SIREN: why, with its
    // number and rubric, in French.
    std::string ligneCoupee;

private:
    std::string fichier_, version_, nature_;
    bool erreur_ = false;
};

class TDADSU : public TDADSU_Base {
public:
    bool VersionAcceptee() const;
    bool ASocietes();
    bool PlusieursSocietes() const { return societes.size() > 1; }
    const XSociete* SocieteParIndex(long i) const;

    std::vector<XSociete> societes;
    // The company chosen, by its place in `societes` (two blocks may carry
    // one SIRET).
    long societeChoisie = 0;

    // The agreement code of a collective agreement number (IDCC) from CCN;
    // empty when none. Read once per number.
    std::string ConventionIDCC(const std::string& idcc) const;

private:
    mutable std::unordered_map<std::string, std::string> conventions_;
};

extern const char* const kVersionsDADSU;
extern const char* const kNaturesDADSU;

// Decodes the file's bytes: Windows-1252 unless it starts with a UTF-8 BOM
// (dropped) or is valid UTF-8.
std::string TexteDADSU(std::string octets);
// The decoded file's lines, whichever their ends, each judged where it
// stands: a line feed, a carriage return and a line feed, or a carriage
// return alone after a line's closing quote or on a line that is no rubric.
// A carriage return inside a rubric not closed yet stays in its line.
std::vector<std::string> LignesDADSU(const std::string& octets);
// Checks that the file named in the reader can be read and is not too large
// to analyse; sets the error otherwise.
void ChargeDADSU(TDADSU& d);
// Builds the model from the file, read and decoded line by line: the memory
// it takes is the model's, not the file's.
void AnalyseDADSU(TDADSU& d);
// The model from the decoded lines of `d.lignes` (tests, fuzzing).
void AnalyseLignesDADSU(TDADSU& d);
// The French text that says why the analysed file cannot be imported (no
// company, a norm version not taken, no end record, no period at all, no
// birth name or no birth date at all); empty when it can.
std::string RefusDADSU(const TDADSU& d);
// Checks the nature (question "Ignorer"/"Annuler") and the norm version
// ("INFO,Version de norme DADS-U non prise en charge : « V01X05 » ...", or
// "... absente ..." when the file has none); sets the error.
void ControleDADSU(TDADSU& d);

// The characters of a name or of first names a person's card keeps.
inline constexpr size_t kLongueurNomFiche = 20;
// What two identities must share for MemePersonneDADSU: the folded name (as
// the card keeps it, without its blanks) and the trimmed birth date, as one
// text.
std::string CleIdentiteDADSU(const std::string& nom, const std::string& naissance);
// The one rule telling a card's person from the file's employees, and one
// employee's blocks under two NIRs: names and first names folded (case,
// accents, a hyphen a blank, blanks apart), the file's taken as the card
// keeps them (their first kLongueurNomFiche characters). The names and birth
// dates equal, the first names equal (Exact) or the card's the first words
// of the file's (PremiersPrenoms: "Jean" for "Jean Pierre"); else Aucun.
enum class AccordIdentite { Aucun,
                            PremiersPrenoms,
                            Exact };
AccordIdentite AccordIdentiteDADSU(const std::string& nomStocke, const std::string& prenomStocke,
                                   const std::string& naissanceStockee, const std::string& nom, const std::string& prenoms,
                                   const std::string& naissance);
// The first names alone, as AccordIdentiteDADSU compares them.
AccordIdentite AccordPrenomsDADSU(const std::string& prenomStocke, const std::string& prenoms);
// AccordIdentiteDADSU is not Aucun.
bool MemePersonneDADSU(const std::string& nomStocke, const std::string& prenomStocke,
                       const std::string& naissanceStockee, const std::string& nom, const std::string& prenoms,
                       const std::string& naissance);
// The file's name or first names (as the card keeps them) are the card's
// written otherwise: by case, accents, hyphens or blanks only.
bool EcritAutrementDADSU(const std::string& stocke, const std::string& fichier);

#pragma once

#include "ifc/TableauxIFC.h"
#include "services/tables/ChampsIFC.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct ContexteEtats;
#include <vector>

// The end-of-career indemnity of one person of the open company for one
// departure age, in two columns (TResultatIndemnite, ifc/TableauxIFC.h): [1]
// voluntary departure, [2] retirement at the employer's initiative, each the
// better of the agreement's rules and the legal minimum ("00000"), on the
// salary projected to the departure year, with the employer charges.
//
// IndemniteIFC computes it from the person's values and the agreement's
// rules, both given; a valuation run and the single-person path below call
// it alike.

// A person of the open company as the indemnity reads it: the CLISOC
// columns that the preparation completes and the computation uses, as the
// buffer gives them, and what the preparation adds.
struct SalarieIFC {
    bool trouve = false; // the row exists (a missing person is an empty one)
    std::string code; // CODCLI
    std::string nom, prenom;
    std::string categorie, dirigeant, sexe;
    std::string manuel; // IFCMANUEL: "O" when the settings were entered by hand
    std::string naissance, entree; // DateNaiss, DateEntreprise (YYYYMMDD)
    std::string convention, qualification; // CodeConvention, Qualification
    int16_t ageVolontaire = 0; // AgeDepartVolontaire
    int16_t ageMiseRetraite = 0; // AgeMiseRetraite
    int16_t ageRetraitePrevu = 0; // AgeRetraitePrevu
    int16_t anneesCotisees = 0; // AnneesAnterieures NbCotisee
    int16_t anneesConvention = 0; // AnneesAnterieures NbAnciennete
    double salaire = 0; // Salaire
    double progression = 0; // TauxProgression
    // Set by PrepareSalarieIFC.
    double rubrique82001 = 0; // amount of the person's rubric 82001
    std::string anneeRetraite; // full-pension year and age
    int16_t ageRetraite = 0;
    bool modifie = false; // columns completed: the row is to be written
    // A warning was given of a completion (the company's option taken for a
    // person without any age): the next preparation, the row written, gives
    // no such warning.
    bool completionSignalee = false;
    // Set by a run that knows it: whether the row the person's code finds
    // (the statement of the charges reads it) is an executive director's.
    std::optional<bool> dirigeantEtat;

    // AgeMiseRetraite when above 0, else AgeDepartVolontaire.
    int16_t ageDepart() const { return ageMiseRetraite > 0 ? ageMiseRetraite : ageVolontaire; }
    // Excluded from the valuations: category 0, or a manager of category 1.
    bool exclu() const { return categorie == "0" || (categorie == "1" && dirigeant == "1"); }
};
// The person the CLISOC buffer holds; `trouve` tells whether it is a row.
SalarieIFC SalarieIFCDuTampon(bool trouve);
// The same into `s`: the members read from the buffer are set, those the
// preparation sets are left as they are.
void SalarieIFCDuTampon(SalarieIFC& s, bool trouve);
// The CLISOC fields SalarieIFCDuTampon reads, and those CopieSalarieIFC
// compares; both with the fields of the key CODCLISOC (CODCLI, CODSOC).
std::vector<int> RubriquesSalarieIFC();
std::vector<int> RubriquesCopieSalarieIFC();
// Puts into the CLISOC buffer the columns of `s` that the preparation
// completes, where they differ from the buffer's, and the marker "E"; the
// fields set (numbers, as in Champs.h).
std::vector<int> CopieSalarieIFC(const SalarieIFC& s);

// The qualification a person is valued under: `qualification` (CLISOC
// Qualification), or when it reads as 0 the one of his category `categorie`:
// "1" gives "2", "2" "3", "3" "4" (another category keeps it).
std::string QualificationIFC(const std::string& qualification, const std::string& categorie);

// The preparation of a person read already, whose rubrics and periods are
// those of the code `personne` in CodeSocieteCourante: the amount of rubric
// 82001, the missing agreement code, qualification or departure ages filled
// in `s` (s.modifie set; nothing written), the full-pension age and year.
// For a read-only company (LectureSeule), whose rows keep the ages
// Recalcule_Options_generales could not write, a person not entered by hand
// first gets the ages that write would have given him
// (AppliqueAgesSelonOptionIFC): he is valued as in the same company
// writable. Questionable inputs add a warning naming the person to
// `avertissements` (none kept when null).
void PrepareSalarieIFC(SalarieIFC& s, const std::string& personne, std::vector<std::string>* avertissements);
// The same with the amount of the person's rubric 82001 given (a run reads
// the company's rubrics once: MontantsRubrique).
void PrepareSalarieIFC(SalarieIFC& s, const std::string& personne, double rubrique82001,
                       std::vector<std::string>* avertissements);

// The single-person path. Prepares CodePersonneCourante of
// CodeSocieteCourante: reads the person into the CLISOC buffer (cleared when
// missing), prepares it (PrepareSalarieIFC) and writes the record back
// (marker "E") when the preparation completed it; sets AgeRetraiteSalarie,
// AnneeRetraiteSalarie and CategorieCourante. False when that write failed
// (the engine has shown why); a read-only company is no failure.
bool ChargeSalarieIFC(std::vector<std::string>* avertissements = nullptr);
// The same for the person whose row the caller has just read into CLISOC
// (by its number, or in a walk): that row is prepared, whatever its code.
bool ChargeSalarieIFCLu(std::vector<std::string>* avertissements = nullptr);
// The person the CLISOC buffer holds as ChargeSalarieIFC left it prepared:
// its rubric 82001 read by CodePersonneCourante, its full-pension age.
SalarieIFC SalariePrepareIFC();

// The full-pension age (whole years, at most the full-rate age) and its year
// of the person `personne` of the open company, from the years insured before
// the entry `annees` and the entry date. The CLISOC buffer is given back as
// it was.
void CalculeAgeRetraite(const std::string& personne, int16_t annees, const std::string& dateEntree,
                        std::string& annee, int16_t& age);
// The same for the person born on `naissance` (YYYYMMDD).
void AgeRetraiteIFC(const std::string& naissance, int16_t annees, const std::string& dateEntree, std::string& annee,
                    int16_t& age);

// The company's departure option in the SOCIETE buffer, normalised: a choice
// outside "1" to "4" (compared as texts) is "3"; with choice "2" an age 2
// outside 45 to 70 is 67, and likewise age 1 with choice "4".
struct OptionDepartIFC {
    std::string choix;
    int16_t age1 = 0; // voluntary departure at this age (choice "4")
    int16_t age2 = 0; // retirement by the employer at this age (choice "2")
    bool operator==(const OptionDepartIFC&) const = default;
};
OptionDepartIFC OptionDepartSocieteIFC();

// The departure ages `option` gives a person born on `naissance` (YYYYMMDD),
// entered on `entree`, with `annees` years insured before: choice "1"
// AgeMiseRetraite = his full-pension age (AgeRetraiteIFC), "2" = age 2;
// "3" AgeDepartVolontaire = his full-pension age, "4" = age 1; the other 0.
struct AgesDepartIFC {
    int16_t volontaire = 0;
    int16_t miseRetraite = 0;
    bool operator==(const AgesDepartIFC&) const = default;
};
AgesDepartIFC AgesSelonOptionIFC(const OptionDepartIFC& option, const std::string& naissance, int16_t annees,
                                 const std::string& entree);
// Gives the person `s` (a row not entered by hand: IFCMANUEL other than
// "O") the ages `option` gives him, whatever his row holds; true when they
// differ from those he held. A person entered by hand, or no row, is left.
bool AppliqueAgesSelonOptionIFC(SalarieIFC& s, const OptionDepartIFC& option);

// The departure age of the person in the CLISOC buffer: AgeMiseRetraite when
// above 0, else AgeDepartVolontaire.
int16_t AgeDepartSalarie();

// The rules of one agreement as the indemnity reads them: its rows with the
// legal ones ("00000"), in the order of the load, its options (the CCN row's
// flags), name and band flag, and the rows listed by departure kind and
// qualification. A value: made once, read by any number of computations.
class ReglesConventionIFC {
public:
    ReglesConventionIFC() = default;
    // `lignes`: the rows in load order; `ccn`: the agreement's row (the
    // options are read from it).
    ReglesConventionIFC(std::string code, std::vector<RegleIFC> lignes, const RecordBuffer& ccn,
                        std::string libelle, bool etendues);
    // What ChargeConventionIFC has loaded: ReglesIFC rows 1 to NbReglesIFC,
    // the agreement row in CCN, ConventionChargee and its name and flag.
    static ReglesConventionIFC chargees();

    const std::string& code() const { return code_; }
    const std::vector<RegleIFC>& lignes() const { return lignes_; }
    const std::string& libelle() const { return libelle_; }
    bool etendues() const { return etendues_; }
    bool option(OptionConvention o) const { return options_[static_cast<size_t>(o)]; }

    // The rows (indexes in lignes()) of that kind and qualification, in row
    // order; null for none.
    const std::vector<int32_t>* rangs(std::string_view type, std::string_view qualification) const;
    // The agreement code of row `rang` (index in lignes()), cleaned as a rule
    // is matched.
    const std::string& convention(int32_t rang) const { return conventions_[static_cast<size_t>(rang)]; }

private:
    // Hash and compare (kind, qualification) pairs of strings or views alike,
    // so that a look-up builds no string.
    using Vues = std::pair<std::string_view, std::string_view>;
    struct HachageCle {
        using is_transparent = void;
        size_t operator()(Vues cle) const
        {
            const size_t h = std::hash<std::string_view>()(cle.first);
            return h ^ (std::hash<std::string_view>()(cle.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
        }
        size_t operator()(const std::pair<std::string, std::string>& cle) const
        {
            return (*this)(Vues(cle.first, cle.second));
        }
    };
    struct EgaliteCle {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return std::string_view(a.first) == std::string_view(b.first)
                && std::string_view(a.second) == std::string_view(b.second);
        }
    };
    std::string code_;
    std::vector<RegleIFC> lignes_;
    std::string libelle_;
    bool etendues_ = false;
    std::array<bool, kOptionsConvention + 1> options_{};
    std::unordered_map<std::pair<std::string, std::string>, std::vector<int32_t>, HachageCle, EgaliteCle> rangs_;
    std::vector<std::string> conventions_;
};

// What an indemnity reads besides the person and the rules: the working date
// (YYYYMMDD), the study year's ceiling that the rules use (PlafondEtudeIFC),
// and the employer total of the person's statement of charges on a yearly
// pay (not simulated).
struct BaseIndemniteIFC {
    std::string aujourdhui;
    double plafondEtude = 0;
    std::function<long double(double salaire)> chargesPatronales;
};

// The indemnity of the prepared person `s` leaving at `age` under `regles`;
// when that birthday is already past at the working date, leaving at the
// working date (its seniority, both at present and at departure), in its
// year, at the age of his last birthday, on the rows of `age`.
// `indexees`: the rows are looked up by kind and qualification (false: every
// row scanned, in the same order, to the same result).
TResultatIndemnite IndemniteIFC(const SalarieIFC& s, int16_t age, const ReglesConventionIFC& regles,
                                const BaseIndemniteIFC& base, bool indexees = true);

// The single-person path: the indemnity of `s` alone, the category's rates
// (CategorieCourante's, read again), the ceilings and the statement read for
// it.
// `run`: the statements' context of a loop over ages, else each reads its own.
TResultatIndemnite IndemniteSalarieIFC(const SalarieIFC& s, int16_t age, const ReglesConventionIFC& regles,
                                       const ContexteEtats* run = nullptr);
// The same for the person ChargeSalarieIFC prepared (SalariePrepareIFC), on
// the rules ChargeConventionIFC loaded, into ResultatIndemnite.
void CalculeIndemniteDepart(int16_t age);

// The three category passes of a valuation run, in one walk of the persons
// of `societe` in CLISOC `cle` order (a key that starts with CODSOC), read by
// batches of `lot`. `lis` takes the person the buffer holds (its rank is the
// count of persons read before it); `passe` gives a person's pass (1 to 3, 0
// for none); `pret` tells whether a pass may be valued now (the lower
// categories' rates are loaded), else the person waits for the end of the
// walk and the waiting ones go in pass order; `valorise` values a person
// (false stops the run: false returned). When the last person of a batch is
// gone meanwhile, the walk starts again past every person read, so nobody is
// read twice or dropped.
bool ValorisePassesSociete(const char* cle, const std::string& societe, size_t lot,
                           const std::function<void()>& lis, const std::function<int(size_t rang)>& passe,
                           const std::function<bool(int passe)>& pret,
                           const std::function<bool(size_t rang)>& valorise);
// The same passes over `nombre` persons read before (ranks 0 to nombre - 1,
// in walk order): the persons are valued, or wait, as that walk would have.
bool ValorisePasses(size_t nombre, const std::function<int(size_t rang)>& passe,
                    const std::function<bool(int passe)>& pret, const std::function<bool(size_t rang)>& valorise);

// The ceiling of the study year (AnneeParametres) that the agreement rules
// use, read from PLAFSECU (ContexteValorisationIFC::plafondEtude in a run).
double PlafondEtudeIFC();
// The year whose ceiling PLAFSECU gives for `annee`: that year when it holds
// its row, else the last year it holds.
int AnneePlafondSecuIFC(int annee);
// Said wherever the IFC figures of the study year `annee` are printed: empty
// when that year has rules of its own (the statements' rules, which give the
// charges, and its ceiling, on which the exemption of an indemnity and the
// agreements' rules are reckoned), else « règles de AAAA appliquées »
// naming the year applied (each, when they differ).
std::string MentionReglesIFC(int annee);

// Sends `avertissements` (if any: the warnings of a valuation, each naming a
// person) in one "INFO," message and empties them.
void AfficheAvertissementsIFC(std::vector<std::string>& avertissements);

// The amounts a valuation may give. The windows and the prints read each
// amount of a person (indemnity, salary at departure, charges, present value,
// liability, medal gratuity) back as a 32-bit whole amount, and keep the
// totals in 6-byte reals, whole to the euro up to 2^40. An amount or a total
// beyond is an error, never a figure: a salary growth rate of 130 % a year
// (a classification coefficient typed in its place) gives such amounts.
constexpr long double kMontantMaxIFC = 2147483647.0L;
constexpr long double kTotalMaxIFC = 1099511627776.0L;
// Whether `montant` is a number within -limite..limite.
bool MontantTenuIFC(long double montant, long double limite = kMontantMaxIFC);
// The error said instead of the figures of a valuation ("Calcul des IFC",
// "Calcul des médailles du travail"), naming the person whose amount passes
// the limit (empty: a total does) and his salary growth rate (a fraction).
std::string ErreurMontantIFC(const std::string& calcul, const std::string& personne, double progression);

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class ContexteValorisationIFC;

// The end-of-career indemnity of one person of the open company for one
// departure age, in two columns of ResultatIndemnite (ifc/TableauxIFC.h):
// [1] voluntary departure, [2] retirement at the employer's initiative, each
// the better of the agreement's rules and the legal minimum ("00000"), on the
// salary projected to the departure year, with the employer charges.
//
// Order for one person: ChargeSalarieIFC, then ChargeConventionIFC of the
// person's agreement (rules in ReglesIFC, the agreement row in the CCN
// buffer), then CalculeIndemniteDepart.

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
// The preparation of ChargeSalarieIFC on a person read already, for
// CodePersonneCourante of CodeSocieteCourante: the amount of rubric 82001,
// the missing agreement code, qualification or departure ages filled in
// `s` (s.modifie set; nothing written), the run warnings, the full-pension
// age (also in AgeRetraiteSalarie and AnneeRetraiteSalarie) and
// CategorieCourante.
void PrepareSalarieIFC(SalarieIFC& s);
// The same with the amount of the person's rubric 82001 given (a run reads
// the company's rubrics once: MontantsRubrique).
void PrepareSalarieIFC(SalarieIFC& s, double rubrique82001);

// Prepares CodePersonneCourante of CodeSocieteCourante: reads the person into
// the CLISOC buffer (cleared when missing) and the amount of rubric 82001,
// fills a missing agreement code (only an empty or blank one takes the
// company's), qualification or departure ages and writes the record back
// (marker "E"), computes AgeRetraiteSalarie and AnneeRetraiteSalarie and sets
// CategorieCourante. Questionable inputs add a run warning naming the person.
void ChargeSalarieIFC();
// The same for a person whose row the caller has just read into CLISOC (the
// company walk): the row is not read again.
void ChargeSalarieIFCLu();
// The same with the amount of the person's rubric 82001 known (a run's), not
// read.
void ChargeSalarieIFCLu(double rubrique82001);
// The last ChargeSalarieIFC could not write the person back (the engine has
// shown why); a read-only company is no failure.
bool EcritureSalarieIFCEchouee();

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
};
OptionDepartIFC OptionDepartSocieteIFC();

// The departure age of the person in the CLISOC buffer: AgeMiseRetraite when
// above 0, else AgeDepartVolontaire.
int16_t AgeDepartSalarie();

// Fills ResultatIndemnite for the person prepared by ChargeSalarieIFC and the
// departure age `age`: the category's rates, the ceilings and the statement
// read for this person alone.
void CalculeIndemniteDepart(int16_t age);
// The same within a valuation run, on what the run has read once.
void CalculeIndemniteDepart(ContexteValorisationIFC& run, int16_t age);
// The same for the person `s` prepared by PrepareSalarieIFC: its dates, pay
// and agreement come from `s`, not from the CLISOC buffer (the statement of
// the charges still reads the person's row by its code).
void CalculeIndemniteDepart(ContexteValorisationIFC& run, const SalarieIFC& s, int16_t age);

// Inside CalculeIndemniteDepart: adds the months of the matching rows of
// agreement `code` and departure kind `type` to the agreement total (or to
// the legal total for "00000"), for the seniority at departure of the current
// pass. A retirement by the employer ("1") from 2010 before the full-rate age,
// or one that no row covers before that age, falls back on the dismissal rows
// ("3") and sets `marque` to "O".
// With `index` of the rows now loaded, only the rows of the kind and the
// person's qualification are looked at, in the same order.
class IndexReglesIFC;
void CumuleMoisRegles(const std::string& code, const std::string& type, std::string& marque,
                      const IndexReglesIFC* index = nullptr);

// The loaded rules (ReglesIFC, rows 1 to NbReglesIFC, agreement
// ConventionChargee) by departure kind and qualification, each list in row
// order. It tells nothing once other rules are loaded (another agreement or
// another number of rows): CumuleMoisRegles then scans every row.
class IndexReglesIFC {
public:
    // Of the rules loaded now.
    static IndexReglesIFC desReglesChargees();
    // Whether it was made of the rules loaded now.
    bool courant() const;
    // The rows of that kind and qualification; null for none.
    const std::vector<int32_t>* rangs(const std::string& type, const std::string& qualification) const;
    // The agreement code of row `rang`, cleaned as a rule is matched.
    const std::string& convention(int32_t rang) const { return conventions_[static_cast<size_t>(rang - 1)]; }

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
    std::string convention_;
    int32_t nombre_ = -1;
    std::unordered_map<std::pair<std::string, std::string>, std::vector<int32_t>, HachageCle, EgaliteCle> rangs_;
    std::vector<std::string> conventions_;
};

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

// Warnings of a valuation run: each names a person; the run shows them once,
// at its end, in one "INFO," message.
void VideAvertissementsIFC();
void AjouteAvertissementIFC(const std::string& texte);
const std::vector<std::string>& AvertissementsIFC();
// Sends the gathered warnings (if any) in one "INFO," message and empties them.
void AfficheAvertissementsIFC();
// While one lives, AfficheAvertissementsIFC drops the warnings instead: the
// print path (the study's preparation and fill) values the staff silently.
class AvertissementsIFCMuets {
public:
    AvertissementsIFCMuets();
    ~AvertissementsIFCMuets();
    AvertissementsIFCMuets(const AvertissementsIFCMuets&) = delete;
    AvertissementsIFCMuets& operator=(const AvertissementsIFCMuets&) = delete;
};

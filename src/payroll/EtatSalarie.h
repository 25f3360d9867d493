#pragma once

#include "payroll/LignesEtat.h"
#include "payroll/ProduitsEpargne.h"
#include "services/ConstantesAnnuelles.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The salaried remuneration statement: every employer and employee
// contribution of a person of the open company on a yearly gross pay.
// DresseEtatSalarie computes it from values (the person, the company, the
// rates, the ceilings and the plans, all given) and gives it as a value; the
// valuations read that value. CalculeEtatRemuneration reads those values
// from the globals (the person's CLISOC row, the SOCIETE buffer, the working
// general block of the PARAM buffer, the category rows loaded by
// VerifieTauxCotisations, EtatSimule, the PRODUITS rows), draws the statement
// up the same way and puts it into TableSalariesEtat for its readers.

// Supplementary pension and provident contributions above their social and
// fiscal exemption limits, from the last first pass.
extern float ExcedentSocial;
extern float ExcedentFiscal;

// Unemployment contributions an executive director would owe (set only for
// such a person).
struct CotisationsChomage {
    double Patronal = 0;
    double Salarial = 0;
};
extern CotisationsChomage CotisationsChomageTheoriques;

// The labels of the salaried statement's lines, made once by what draws
// statements up (a run, or one statement).
struct LibellesEtatSalarie {
    LibellesEtatSalarie();

    LibelleLigne excedentFiscal, blanc;
    LibelleLigne titreSecurite, titreChomage, titreRetraite, titrePrevoyance, titreTaxes;
    LibelleLigne maladie, veuvage, vieillesse, reductionBasSalaire, allocationsFamiliales, solidariteAutonomie,
        dialogueSocial, accidentTravail, logementTrancheA, logementTotalite, transport;
    LibelleLigne chomageA, chomageB, ags;
    LibelleLigne unifieT1, unifieT2, cet, cegT1, cegT2, auDelaPlafond, apec;
    LibelleLigne peeAbondement, percoAbondement, percoCotisation, article82;
    LibelleLigne article83, article83A, article83B, article83BSeule, article83C, article83CSeule;
    LibelleLigne decesT1, prevoyanceT2, complementaireMaladie;
    LibelleLigne construction, apprentissage, formation, forfaitPrevoyance, forfaitSocial, taxeSalaires;
    // CSG non deductible, CSG deductible, CRDS: the label and those of its
    // four bases.
    struct Contribution {
        LibelleLigne texte, jusquA4, auDelaDe4, retraite, groupe;
        explicit Contribution(const std::string& t);
    };
    Contribution csgNonDeductible, csgDeductible, crds;
    LibelleLigne csgPEE, csgPERCO;
};

// The employer and employee shares of the general block's entries (PARAM
// buffer), by entry number.
struct TauxGenerauxEtat {
    std::array<double, 27> patronal{};
    std::array<double, 27> salarial{};
    // The working block, each default rate the law changed at its value for
    // the pay of the year whose rules apply to `annee` (AnneeReglesSociales),
    // a rate typed otherwise as it is; without a year, that of AnneeParametres.
    static TauxGenerauxEtat lus();
    static TauxGenerauxEtat lus(int annee);
    bool operator==(const TauxGenerauxEtat&) const = default;
};

class RecordBuffer;
struct PersonneEtat;

// The category rates a salaried statement reads: the employer and employee
// shares of the rate rows in force (the statement's own in CHARSOC, the
// article 83 and provident rows it chooses), and the article 83 totals that
// choose its labels.
struct TauxCategorieEtat {
    struct Parts {
        double patronal = 0;
        double salarial = 0;
    };
    Parts accident, transport, unifieT1, unifieT2; // CHARSOC
    Parts article83, article83A, article83B, article83C; // on the ceiling, tranches A, B, C
    double totalArticle83A = 0, totalArticle83B = 0;
    Parts decesT1, prevoyanceT2, complementaireMaladie;
    static TauxCategorieEtat lus(const RecordBuffer& charsoc, const RecordBuffer& article83,
                                 const RecordBuffer& prevoyance);
};

// What the statements of one run read once: a valuation draws up one or two
// statements per person. The annual social-security ceiling of the working
// date's year (PlafondAnnuelSecu), which the legal margins use; the general
// rates of the working block; the working year; the labels of the lines;
// the rates of each category met.
class PersonnelALaDate;

struct ContexteEtats {
    double plafondSecu = 0; // the base ceiling of AnneeParametres (ChargePlafondSecu, mode "A")
    double plafondAnnuelSecu = 0; // the PASS of the working year
    // The pay up to which the reduced sickness and family rates hold, those
    // of AnneeParametres.
    SeuilsTauxReduits seuilsTauxReduits{};
    // The low-pay reduction of the year whose rules apply to AnneeParametres.
    ReductionGenerale reduction = ReductionGeneraleAnnee(0);
    TauxGenerauxEtat taux;
    std::string annee; // the working date's year, 4 characters
    int effectif = 0; // the salaried staff at the working date (PersonnelALaDate)
    // The staff at the working date of categories "1" to "3", once read (lu).
    std::optional<std::array<int, 3>> effectifsCategories;
    // That of `categorie`; nothing for another category or before lu.
    std::optional<int> effectifCategorie(const std::string& categorie) const;
    LibellesEtatSalarie libelles;
    // The company's plan rows, read the first time a statement needs them.
    const ProduitsSociete& produits() const;
    // The current rates of `categorie` (its CHARSOC row in force, as
    // VerifieTauxCotisations loads it), read the first time the category is
    // asked for.
    const TauxCategorieEtat& tauxCategorie(const std::string& categorie) const;
    bool tauxCategorieLu(const std::string& categorie) const { return tauxCategories_.count(categorie) > 0; }
    // A person of the run, not simulated: the rates of `categorie` and the
    // top-ups of the person `code` of the open company.
    PersonneEtat personne(const std::string& code, const std::string& categorie, bool dirigeant) const;
    // Read at the working date; the staff counted by one walk of the
    // company's persons, or taken from `personnel` when the run has it.
    static ContexteEtats lu();
    static ContexteEtats lu(const PersonnelALaDate& personnel);

private:
    mutable std::optional<ProduitsSociete> produits_;
    mutable std::map<std::string, TauxCategorieEtat> tauxCategories_;
};

// What a statement reads of the open company: its SOCIETE buffer and the
// share of the pay subject to the payroll tax.
struct SocieteEtat {
    int effectif = 0; // the salaried staff at the working date, which the thresholds read
    bool taxeSalaires = false; // TAXESAL "1"
    bool article36CommeCadres = false; // StatutArticle36 "1": article 36 staff affiliated like executives
    float proportionTaxeSalaires = 0; // ProportionTaxeSalaires
    // The share the payroll tax takes: proportionTaxeSalaires, 1 when that
    // rounds to 0 at four decimals.
    float proportionTaxe() const;
    // The SOCIETE buffer's, for a staff of `effectif` (ContexteEtats::effectif).
    static SocieteEtat lue(int effectif);
    bool operator==(const SocieteEtat&) const = default;
};

// What a statement reads of its person: whether the row its code finds is an
// executive director's, the category whose retirement lines apply (a
// category code as CategorieCourante holds it), the rates in force for it,
// and the top-ups of its plans.
struct PersonneEtat {
    bool dirigeant = false;
    std::string categorie;
    TauxCategorieEtat taux;
    AbondementsEtat abondements;
};

// The pay of a statement: the yearly gross pay without the two article 82
// contributions, and those, each subject to social contributions or not
// (flags "O").
struct RemunerationEtat {
    double salaire = 0;
    double art82a = 0;
    double art82b = 0;
    bool art82aSoumis = false;
    bool art82bSoumis = false;
};

// A statement drawn up: its lines and totals, the two excesses of its first
// pass, and for an executive director the unemployment contributions he
// would owe.
struct ResultatEtatSalarie {
    EtatRemuneration etat;
    float excedentSocial = 0;
    float excedentFiscal = 0;
    std::optional<CotisationsChomage> chomageTheorique;
};

// The statement of `personne` paid `paie`, on the run's ceilings, general
// rates, working year and labels (`contexte`) and the company `societe`;
// `simule`: the simulated plans (the person's rates and top-ups are given
// for that mode). Runs a second pass when the social excess of the first
// rounds above 1, so that the excess joins the bases. Reads nothing else and
// writes nothing: the same values give the same statement.
ResultatEtatSalarie DresseEtatSalarie(const ContexteEtats& contexte, const SocieteEtat& societe,
                                      const PersonneEtat& personne, const RemunerationEtat& paie, bool simule);

// Whether the person of a CLISOC row is, for the statements, an executive
// director, who pays no unemployment insurance: a salaried director
// (DirigeantSalarie); in the optimisation edition, whose « Dirigeant » tells
// an associate, an associate of category "1", as before.
bool DirigeantEtat(const RecordBuffer& personne);
// The same for the CLISOC row that the statement's key of `Personne`
// (CleEtatPersonne) finds; a missing row is an ordinary employee's. The
// CLISOC buffer is given back as it was.
bool DirigeantEtat(const std::string& Personne);

// The statement of `Personne` for the yearly pay `Salaire` (without the two
// article 82 contributions `Art82a` and `Art82b`, whose flags "O" say they
// are subject to social contributions), on the rates of CategorieCourante
// and EtatSimule, into TableSalariesEtat, ExcedentSocial, ExcedentFiscal and
// (an executive director) CotisationsChomageTheoriques. Leaves the ceilings
// (Plafond1/4/8) of the statement, the CHARSOC buffer holding the category
// rates used, ProportionTaxeSalaires at 1 when it was 0 for a company subject
// to the tax, and the person buffer as it was.
void CalculeEtatRemuneration(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                             double Salaire, double Art82a, double Art82b);
// The CLISOC key (CODCLISOC) by which the statement reads `Personne` of the
// open company.
std::string CleEtatPersonne(const std::string& Personne);

// The same within a run, on what the run has read once. `dirigeant`, when
// the run knows it: whether the row that the person's code finds is an
// executive director's (category "1" and manager); the row is then not read.
void CalculeEtatRemuneration(const ContexteEtats& run, const std::string& Personne, const std::string& Drapeau1,
                             const std::string& Drapeau2, double Salaire, double Art82a, double Art82b,
                             std::optional<bool> dirigeant = std::nullopt);

// One pass (1 or 2) into the table. Pass 1 computes the two excesses; pass 2
// adds the social excess to the bases and writes the fiscal-excess line.
void CalculeEtatSalarie(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                        double Salaire, double Art82a, double Art82b, int Passe, float& Fiscal, float& Social);

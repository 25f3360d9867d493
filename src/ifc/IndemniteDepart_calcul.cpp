#include "ifc/IndemniteDepart.h"

#include "ifc/TableauxIFC.h"
#include "payroll/EtatSalarie.h"
#include "payroll/MargesLegales.h"
#include "payroll/TableSalariesEtat.h"
#include "platform/text/Nombres.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/LoiIndemnitesRupture.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/Real48.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

const std::string kConventionLegale = "00000";
// The dismissal rows, which a retirement by the employer falls back on.
const std::string kTypeLicenciement = "3";

// Retirement at the employer's initiative before the full-rate age: from this
// departure year on, always valued on the dismissal rows.
const std::string kAnneeLicenciementAvantTauxPlein = "2010";
// The agreement whose retirement months grow by a fifth for each year the
// departure comes before the full-rate age.
const std::string kConventionMajoreeAvantTauxPlein = "00047";
constexpr double kMajorationParAnneeAvantTauxPlein = 0.2;
// Executives entered before 3 November 1977: 3 months instead of 2.
const std::string kEntreeCadresAvant1977 = "19771103";
constexpr double kMoisCadresAvant1977Avant = 2;
constexpr double kMoisCadresAvant1977Apres = 3;
// The voluntary departure of DepartVolontaire60a65: seniority runs to this age.
constexpr int kAgeFinDepartVolontaire60a65 = 65;

// The working values of one computation.
struct Calcul {
    int16_t depart = 0; // d
    // The age the person leaves at: d, or for a departure already past his
    // age at the working date. Whether he has the full-rate age is told by it.
    int16_t ageEffectif = 0;
    int16_t tauxPlein = 0; // T
    int anneeNaissance = 0;
    std::string moisJourNaissance; // MMDD
    std::string anneeDepart; // birth year + d
    std::string qualification; // the person's
    int categorie = 0; // slot of the result, 0 outside 1 to 3
    double anciennete = 0; // S, seniority at departure of the current pass
    double totalConvention = 0; // A
    double totalLegal = 0; // L
    // The seniority at departure reaches the legal severance indemnity's.
    bool ancienneteLegale = true;

    // The person's birthday at age x: birth year + x, then the birth month
    // and day.
    std::string anniversaire(int age) const { return EntierEnChaine(anneeNaissance + age, 4) + moisJourNaissance; }
};

// Rounded to what a 6-byte real holds.
double reel48(double valeur)
{
    uint8_t octets[6];
    doubleToReal48(valeur, octets);
    return real48ToDouble(octets);
}

// Years between two dates, both end days counted, on the 365-day calendar.
double annees(const std::string& debut, const std::string& fin)
{
    return DureeEnAnnees(debut, fin, 0);
}

// `convention`: the row's agreement code cleaned, when known (else cleaned here).
bool regleApplicable(const Calcul& calcul, const RegleIFC& r, const std::string& code, const std::string& type,
                     const std::string* convention)
{
    // The bands first: most rows fail there, before any text is compared.
    return r.AGEDEB <= calcul.depart && calcul.depart < r.AGEFIN && r.ANCDEB <= calcul.anciennete
        && calcul.anciennete < r.ANCFIN && r.TypeDepart == type && r.Qualification == calcul.qualification
        && (convention ? *convention == code : NettoieChaine(r.CodeConvention, 3) == code);
}

// Whether `mois` whole months run from `entree` to `depart`, both days
// counted: the day after the departure reaches the entry's day `mois` months
// later, or that month's last day when it has no such day. Dates that cannot
// be read give the months of the seniority `anciennete` (years).
bool moisRevolus(const std::string& entree, const std::string& depart, int mois, double anciennete)
{
    using namespace std::chrono;
    const auto date = [](const std::string& texte) {
        // Eight digits are read in place, once checked.
        const std::string_view t(texte);
        if (t.size() >= 8 && QueDesChiffres(t.substr(0, 8)))
            return year_month_day{year{static_cast<int>(ValeurDeChiffres(t.substr(0, 4)))},
                                  month{static_cast<unsigned>(ValeurDeChiffres(t.substr(4, 2)))},
                                  day{static_cast<unsigned>(ValeurDeChiffres(t.substr(6, 2)))}};
        return year_month_day{year{ChaineEnEntier(Gauche(texte, 4))},
                              month{static_cast<unsigned>(ChaineEnEntier(Milieu(texte, 5, 2)))},
                              day{static_cast<unsigned>(ChaineEnEntier(Milieu(texte, 7, 2)))}};
    };
    const year_month_day debut = date(entree);
    const year_month_day fin = date(depart);
    if (!debut.ok() || !fin.ok())
        return anciennete * 12 >= mois;
    const year_month_day_last finDuMois = debut.year() / debut.month() / last + months{mois};
    const year_month_day anniversaire = finDuMois.year() / finDuMois.month() / std::min(debut.day(), finDuMois.day());
    return sys_days{fin} + days{1} >= sys_days{anniversaire};
}

// The first year a row's months per year count from: "À partir de" left blank
// or 0 is the first year, as the agreement's page prints it.
double premiereAnnee(const RegleIFC& r)
{
    return std::max(1.0f, r.ANDEB);
}

// Months rounded to three decimals, an exact half to the even neighbour.
double troisDecimales(long double mois)
{
    return static_cast<double>(std::nearbyint(mois * 1000.0L) / 1000.0L);
}

// The seniority at departure of the pass, kept as the person's slot holds it.
void fixeAnciennete(Calcul& calcul, TResultatIndemnite& res, double actuelle, double depart)
{
    calcul.anciennete = reel48(depart);
    for (int c = 1; c <= 3; ++c)
        res.AncienneteCategorie[static_cast<size_t>(c)].fixe(c == calcul.categorie ? depart : 0);
    res.AncienneteActuelle = static_cast<float>(actuelle);
    res.AncienneteDepart = static_cast<float>(depart);
}

// Salary base at departure: the salary without rubric 82001 (never below 0),
// grown each year from the year after the working year `travail` to the
// departure year. The salary is the person's 4-byte real, not the cents kept
// beside it, on purpose: a row another station wrote has only the real, and a
// person's liability must not depend on who wrote his row (the two differ by
// 3 cents at most below 1 000 000 €, which no printed euro shows).
long double salaireDepart(const Calcul& calcul, const SalarieIFC& s, int travail)
{
    long double w = std::max(0.0L, static_cast<long double>(static_cast<float>(s.salaire)) - s.rubrique82001);
    const long double taux = 1.0L + static_cast<float>(s.progression);
    const int depart = ChaineEnEntier(calcul.anneeDepart);
    for (int a = travail + 1; a <= depart; ++a)
        w *= taux;
    return w;
}

// 3 months instead of 2 for an executive entered before 3 November 1977.
void cadresAvant1977(Calcul& calcul, const ReglesConventionIFC& regles, const SalarieIFC& s)
{
    if (!regles.option(OptionConvention::CadresAvant1977))
        return;
    const std::string& entree = s.entree;
    if (s.categorie == "1" && !EstVide(entree) && entree < kEntreeCadresAvant1977
        && std::llround(calcul.totalConvention * 1000) == std::llround(kMoisCadresAvant1977Avant * 1000))
        calcul.totalConvention = kMoisCadresAvant1977Apres;
}

// Adds the months of the matching rows of agreement `code` and departure
// kind `type` to the agreement total (or to the legal total for "00000"),
// for the seniority at departure of the current pass. A retirement by the
// employer ("1") from 2010 before the full-rate age, or one that no row
// covers before that age, falls back on the dismissal rows ("3") and sets
// `marque` to "O"; the age is the one the person leaves at, whatever age
// was typed. `indexees`: only the rows of the kind and the person's
// qualification are looked at, in the same order.
void cumuleMois(Calcul& calcul, const ReglesConventionIFC& regles, bool indexees, const std::string& code,
                const std::string& type, std::string& marque)
{
    const std::string* sorte = &type;
    const std::vector<RegleIFC>& lignes = regles.lignes();
    // Calls `f` on the rows a scan for kind `t` looks at, in row order, until
    // it returns false: those of that kind and the person's qualification
    // (the others never apply), with their cleaned agreement codes; or all
    // of them.
    const auto parcourt = [&](const std::string& t, const auto& f) {
        if (!indexees) {
            for (const RegleIFC& r : lignes)
                if (!f(r, nullptr))
                    return;
        } else if (const std::vector<int32_t>* rangs = regles.rangs(t, calcul.qualification)) {
            for (const int32_t i : *rangs)
                if (!f(lignes[static_cast<size_t>(i)], &regles.convention(i)))
                    return;
        }
    };
    if (type == "1") {
        bool trouve = false;
        if (calcul.anneeDepart < kAnneeLicenciementAvantTauxPlein || calcul.tauxPlein <= calcul.ageEffectif)
            parcourt(type, [&](const RegleIFC& r, const std::string* convention) {
                return !(trouve = regleApplicable(calcul, r, code, type, convention));
            });
        if (!trouve) {
            if (calcul.tauxPlein > calcul.ageEffectif) {
                marque = "O";
                sorte = &kTypeLicenciement;
            } else {
                marque.clear();
            }
        }
    }
    parcourt(*sorte, [&](const RegleIFC& r, const std::string* convention) {
        if (!regleApplicable(calcul, r, code, *sorte, convention))
            return true;
        if (!calcul.ancienneteLegale && RegleIndemniteLegale(code, *sorte))
            return true;
        // The months per year count from the start of the row's first year,
        // the year begun pro rata.
        long double mois = r.NBMOISA;
        const double annee = premiereAnnee(r);
        if (calcul.anciennete > annee - 1)
            mois = (calcul.anciennete - annee + 1) * static_cast<long double>(r.NBMOISB) + r.NBMOISA;
        double m = troisDecimales(mois);
        if (m > r.MAX)
            m = r.MAX;
        double& total = code != kConventionLegale ? calcul.totalConvention : calcul.totalLegal;
        total = reel48(total + m);
        return true;
    });
}

} // namespace

ReglesConventionIFC::ReglesConventionIFC(std::string code, std::vector<RegleIFC> lignes, const RecordBuffer& ccn,
                                         std::string libelle, bool etendues)
    : code_(std::move(code))
    , lignes_(std::move(lignes))
    , libelle_(std::move(libelle))
    , etendues_(etendues)
{
    for (int o = 1; o <= kOptionsConvention; ++o)
        options_[static_cast<size_t>(o)] = optionActive(ccn, static_cast<OptionConvention>(o));
    conventions_.reserve(lignes_.size());
    for (size_t i = 0; i < lignes_.size(); ++i) {
        const RegleIFC& r = lignes_[i];
        rangs_[{r.TypeDepart, r.Qualification}].push_back(static_cast<int32_t>(i));
        conventions_.push_back(NettoieChaine(r.CodeConvention, 3));
    }
}

ReglesConventionIFC ReglesConventionIFC::chargees()
{
    std::vector<RegleIFC> lignes;
    lignes.reserve(static_cast<size_t>(std::max(NbReglesIFC, 0)));
    for (int32_t i = 1; i <= NbReglesIFC; ++i)
        lignes.push_back(ReglesIFC[i]);
    return ReglesConventionIFC(ConventionChargee, std::move(lignes), CCN, LibelleConventionChargee,
                               AnciennetesEtendues);
}

const std::vector<int32_t>* ReglesConventionIFC::rangs(std::string_view type, std::string_view qualification) const
{
    const auto trouve = rangs_.find(Vues(type, qualification));
    return trouve == rangs_.end() ? nullptr : &trouve->second;
}

TResultatIndemnite IndemniteIFC(const SalarieIFC& s, int16_t d, const ReglesConventionIFC& regles,
                                const BaseIndemniteIFC& base, bool indexees)
{
    const std::string& aujourdhui = base.aujourdhui;
    const std::string& entree = s.entree;
    const std::string convention = NettoieChaine(s.convention, 3);
    const int16_t anneesConvention = s.anneesConvention;
    const int categorie = ChaineEnEntier(s.categorie);
    const int16_t R = s.ageRetraite;

    Calcul calcul;
    calcul.depart = d;
    calcul.tauxPlein = AgeTauxPlein(s.naissance);
    const std::string& naissance = s.naissance;
    calcul.anneeNaissance = ChaineEnEntier(Gauche(naissance, 4));
    calcul.moisJourNaissance = Milieu(naissance, 5, 4);
    calcul.qualification = s.qualification;
    calcul.categorie = categorie >= 1 && categorie <= 3 ? categorie : 0;
    const int16_t T = calcul.tauxPlein;

    // A departure date already past is the working date: the person is
    // valued as leaving now, in the working year, at the age of his last
    // birthday, never on more years than he has. The rows are those of his
    // departure age. Without a departure age or a birth year there is no
    // departure to move.
    const std::string anniversaireDepart = calcul.anniversaire(d);
    const std::string dateDepart = std::max(anniversaireDepart, aujourdhui);
    const bool partantMaintenant = d > 0 && calcul.anneeNaissance > 0 && anniversaireDepart <= aujourdhui;
    int16_t ageDepart = d;
    while (partantMaintenant && calcul.anniversaire(ageDepart + 1) <= aujourdhui)
        ++ageDepart;
    calcul.anneeDepart = partantMaintenant ? Gauche(aujourdhui, 4) : EntierEnChaine(calcul.anneeNaissance + d, 4);
    calcul.ageEffectif = ageDepart;

    TResultatIndemnite res;
    res.AgeDepart = ageDepart;
    res.AnneeDepart = calcul.anneeDepart;
    const double P = base.plafondEtude;

    const auto option = [&regles](OptionConvention o) { return regles.option(o); };
    const auto cumule = [&](const std::string& code, const std::string& type, std::string& marque) {
        cumuleMois(calcul, regles, indexees, code, type, marque);
    };
    const std::string debutAnneeEntree = Gauche(entree, 4) + "0101";
    const std::string finAnneeDepart = calcul.anneeDepart + "1231";
    // The seniority today and at departure, and the salary at departure: the
    // same in both columns and passes.
    const double actuelleEntiere = std::max(0.0, annees(entree, aujourdhui));
    const double departEntiere = annees(entree, dateDepart);
    const long double salaireAuDepart = salaireDepart(calcul, s, ChaineEnEntier(Gauche(aujourdhui, 4)));

    // Column [1], voluntary departure.
    for (int passe = 1; passe <= 2; ++passe) {
        (passe == 1 ? calcul.totalConvention : calcul.totalLegal) = 0;
        bool avecRegles = true;
        double actuelle = actuelleEntiere;
        double depart = departEntiere;
        if (passe == 1) {
            if (option(OptionConvention::SansAncienneteApresTauxPlein) && T < d)
                depart = annees(entree, calcul.anniversaire(T));
            if ((option(OptionConvention::DepartVolontaireTauxPlein)
                 || option(OptionConvention::DepartVolontaireTauxPleinBis))
                && d < R)
                avecRegles = false;
            if (option(OptionConvention::AnneeCommenceeEntiere) || option(OptionConvention::AnneesEntreeDepartCompletes))
                depart = annees(debutAnneeEntree, finAnneeDepart);
            if (option(OptionConvention::SansPresenceApresAgeLegal) && d > R)
                depart = annees(entree, calcul.anniversaire(R));
            if (option(OptionConvention::DepartVolontaire60a65) && R <= d && d <= kAgeFinDepartVolontaire60a65)
                depart = annees(entree, calcul.anniversaire(kAgeFinDepartVolontaire60a65));
            if (anneesConvention > 0) {
                actuelle += anneesConvention;
                depart += anneesConvention;
            }
            if (option(OptionConvention::AnneesRevolues)) {
                actuelle = std::trunc(actuelle);
                depart = std::trunc(depart);
            }
        }
        fixeAnciennete(calcul, res, actuelle, depart);
        if (avecRegles) {
            std::string marque;
            cumule(passe == 1 ? convention : kConventionLegale, "2", marque);
        }
    }
    cadresAvant1977(calcul, regles, s);
    long double W = salaireAuDepart;
    double A = calcul.totalConvention;
    double L = calcul.totalLegal;
    long double assiette = W;
    double mois = 0;
    std::string marqueMinimum;
    // The mark "*" tells that the legal minimum gives strictly more: equal
    // amounts are the legal minimum's, unmarked.
    if (option(OptionConvention::SurPlafondSecu)) {
        if (A * P / 12 > L * W / 12) {
            assiette = P;
            mois = A;
            marqueMinimum = " ";
        } else {
            mois = L;
            marqueMinimum = A * P / 12 < L * W / 12 ? "*" : " ";
        }
    } else if (A > L) {
        mois = A;
        marqueMinimum = " ";
    } else {
        mois = L;
        marqueMinimum = A < L ? "*" : " ";
    }
    const double assietteVolontaire = static_cast<double>(assiette);
    const long double C = base.chargesPatronales(assietteVolontaire);
    ColonneIndemnite& volontaire = res.Colonne[1];
    volontaire.NbMois.fixe(mois);
    volontaire.Montant.fixe(static_cast<double>(mois * (assiette + C) / 12));
    volontaire.Salaire.fixe(static_cast<double>(assiette));
    volontaire.Charges.fixe(static_cast<double>(mois * C / 12));
    volontaire.MarqueMinimum = marqueMinimum;

    // Column [2], retirement at the employer's initiative.
    std::string marqueConvention;
    std::string marqueLegale;
    for (int passe = 1; passe <= 2; ++passe) {
        (passe == 1 ? calcul.totalConvention : calcul.totalLegal) = 0;
        double actuelle = actuelleEntiere;
        double depart = departEntiere;
        if (passe == 1) {
            if (option(OptionConvention::SansAncienneteApresTauxPlein) && T < d)
                depart = annees(entree, calcul.anniversaire(T));
            if (option(OptionConvention::SansPresenceApresAgeLegal) && d > R)
                depart = annees(entree, calcul.anniversaire(R));
            if (option(OptionConvention::AnneeCommenceeEntiere))
                depart = annees(debutAnneeEntree, finAnneeDepart);
            if (anneesConvention > 0) {
                actuelle += anneesConvention;
                depart += anneesConvention;
            }
            if (option(OptionConvention::AnneesRevolues)) {
                actuelle = std::trunc(actuelle);
                depart = std::trunc(depart);
            }
        }
        fixeAnciennete(calcul, res, actuelle, depart);
        if (passe == 1) {
            if (ageDepart >= R) {
                cumule(convention, "1", marqueConvention);
            } else {
                marqueConvention = "O";
                cumule(convention, "3", marqueConvention);
            }
        } else {
            // A year of seniority holds the legal months whatever the dates.
            calcul.ancienneteLegale = depart >= 1 || moisRevolus(entree, dateDepart, kMoisAncienneteIndemniteLegale, depart);
            cumule(kConventionLegale, "1", marqueLegale);
        }
    }
    if (convention == kConventionMajoreeAvantTauxPlein && T > ageDepart)
        calcul.totalConvention
            = reel48(calcul.totalConvention * (1 + kMajorationParAnneeAvantTauxPlein * (T - ageDepart)));
    cadresAvant1977(calcul, regles, s);
    W = salaireAuDepart;
    A = calcul.totalConvention;
    L = calcul.totalLegal;
    long double montant = 0;
    ColonneIndemnite& retraite = res.Colonne[2];
    const bool surPlafond = option(OptionConvention::SurPlafondSecu);
    if (surPlafond ? A * P / 12 > L * W / 12 : A > L) {
        assiette = surPlafond ? static_cast<long double>(P) : W;
        mois = A;
        montant = A * assiette / 12;
        retraite.MarqueMinimum = " ";
        res.MarqueLicenciement = marqueConvention;
    } else {
        assiette = W;
        mois = L;
        montant = L * W / 12;
        retraite.MarqueMinimum = (surPlafond ? A * P / 12 < L * W / 12 : A < L) ? "*" : " ";
        res.MarqueLicenciement = marqueLegale;
    }
    // A retirement by the employer valued on the dismissal rows is a
    // dismissal (Code du travail L1237-8). Both indemnities are excluded from
    // the contributions' base up to 2 ceilings (none above 10): the part
    // above bears the employer contributions of the person's statement, as
    // pay added to his year's; a retirement bears the contribution of its
    // date (the working date for a departure already past) as well.
    const bool licenciement = res.MarqueLicenciement == "O";
    const long double exoneree = PartExonereeIndemniteRupture(montant, P);
    long double charges = 0;
    if (!licenciement)
        if (const ContributionMiseRetraite* c
            = ContributionMiseRetraiteAu(partantMaintenant ? aujourdhui : anniversaireDepart))
            charges = c->taux * (c->surPartExoneree ? exoneree : montant);
    if (const long double soumise = montant - exoneree; soumise > 0) {
        // The year's pay is most often the voluntary column's base: its
        // statement is not drawn up again.
        const double annee = static_cast<double>(salaireAuDepart);
        const long double chargesAnnee = annee == assietteVolontaire ? C : base.chargesPatronales(annee);
        charges += base.chargesPatronales(static_cast<double>(annee + soumise)) - chargesAnnee;
    }
    retraite.NbMois.fixe(mois);
    retraite.Montant.fixe(static_cast<double>(montant + charges));
    retraite.Salaire.fixe(static_cast<double>(assiette));
    retraite.Charges.fixe(static_cast<double>(charges));
    return res;
}

TResultatIndemnite IndemniteSalarieIFC(const SalarieIFC& s, int16_t age, const ReglesConventionIFC& regles,
                                       const ContexteEtats* run)
{
    VerifieTauxCotisations(run ? run->effectifCategorie(CategorieCourante) : std::nullopt);
    BaseIndemniteIFC base;
    base.aujourdhui = DateDuJour(0);
    base.plafondEtude = PlafondEtudeIFC();
    // The statement reads the person's row by its code and gives the CLISOC
    // buffer back as it was.
    base.chargesPatronales = [run](double salaire) {
        EtatSimule = false;
        if (run)
            CalculeEtatRemuneration(*run, CodePersonneCourante, "", "", salaire, 0, 0);
        else
            CalculeEtatRemuneration(CodePersonneCourante, "", "", salaire, 0, 0);
        return static_cast<long double>(TableSalariesEtat[LigneTotaux].MontantPatronal.valeur());
    };
    return IndemniteIFC(s, age, regles, base);
}

void CalculeIndemniteDepart(int16_t age)
{
    ResultatIndemnite = IndemniteSalarieIFC(SalariePrepareIFC(), age, ReglesConventionIFC::chargees());
}

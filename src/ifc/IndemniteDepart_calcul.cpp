#include "ifc/IndemniteDepart.h"
#include "ifc/IndemniteDepart_p.h"

#include "ifc/ContexteValorisationIFC.h"
#include "ifc/TableauxIFC.h"
#include "payroll/EtatSalarie.h"
#include "payroll/MargesLegales.h"
#include "payroll/TableSalariesEtat.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace indemnite;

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
// The employer's contribution on a retirement indemnity at the employer's
// initiative: 25 % for a departure in 2007 or 2008, 50 % from 2009.
const std::string kPremiereAnneeContribution = "2007";
const std::string kDerniereAnneeContributionReduite = "2008";
constexpr long double kContributionReduite = 0.25L;
const std::string kPremiereAnneeContributionPleine = "2009";
constexpr long double kContributionPleine = 0.5L;
// Executives entered before 3 November 1977: 3 months instead of 2.
const std::string kEntreeCadresAvant1977 = "19771103";
constexpr double kMoisCadresAvant1977Avant = 2;
constexpr double kMoisCadresAvant1977Apres = 3;
// The voluntary departure of DepartVolontaire60a65: seniority runs to this age.
constexpr int kAgeFinDepartVolontaire60a65 = 65;

// `convention`: the row's agreement code cleaned, when known (else cleaned here).
bool regleApplicable(const RegleIFC& r, const std::string& code, const std::string& type,
                     const std::string* convention)
{
    // The bands first: most rows fail there, before any text is compared.
    return r.AGEDEB <= calcul.depart && calcul.depart < r.AGEFIN && r.ANCDEB <= calcul.anciennete
        && calcul.anciennete < r.ANCFIN && r.TypeDepart == type && r.Qualification == calcul.qualification
        && (convention ? *convention == code : NettoieChaine(r.CodeConvention, 3) == code);
}

// Months rounded to three decimals, an exact half to the even neighbour.
double troisDecimales(long double mois)
{
    return static_cast<double>(std::nearbyint(mois * 1000.0L) / 1000.0L);
}

// The seniority at departure of the pass, kept as the person's slot holds it.
void fixeAnciennete(double actuelle, double depart)
{
    calcul.anciennete = reel48(depart);
    for (int c = 1; c <= 3; ++c)
        ResultatIndemnite.AncienneteCategorie[static_cast<size_t>(c)].fixe(c == calcul.categorie ? depart : 0);
    ResultatIndemnite.AncienneteActuelle = static_cast<float>(actuelle);
    ResultatIndemnite.AncienneteDepart = static_cast<float>(depart);
}

// Salary base at departure: the salary without rubric 82001 (never below 0),
// grown each year from the year after the working year `travail` to the
// departure year.
long double salaireDepart(const SalarieIFC& s, int travail)
{
    long double w = std::max(0.0L, static_cast<long double>(static_cast<float>(s.salaire)) - s.rubrique82001);
    const long double taux = 1.0L + static_cast<float>(s.progression);
    const int depart = ChaineEnEntier(calcul.anneeDepart);
    for (int a = travail + 1; a <= depart; ++a)
        w *= taux;
    return w;
}

// 3 months instead of 2 for an executive entered before 3 November 1977.
void cadresAvant1977(const SalarieIFC& s)
{
    if (!optionActive(CCN, OptionConvention::CadresAvant1977))
        return;
    const std::string& entree = s.entree;
    if (s.categorie == "1" && !EstVide(entree) && entree < kEntreeCadresAvant1977
        && std::llround(calcul.totalConvention * 1000) == std::llround(kMoisCadresAvant1977Avant * 1000))
        calcul.totalConvention = kMoisCadresAvant1977Apres;
}

} // namespace

IndexReglesIFC IndexReglesIFC::desReglesChargees()
{
    IndexReglesIFC index;
    index.convention_ = ConventionChargee;
    index.nombre_ = NbReglesIFC;
    for (int32_t i = 1; i <= NbReglesIFC; ++i) {
        const RegleIFC& r = ReglesIFC[i];
        index.rangs_[{r.TypeDepart, r.Qualification}].push_back(i);
        index.conventions_.push_back(NettoieChaine(r.CodeConvention, 3));
    }
    return index;
}

bool IndexReglesIFC::courant() const
{
    return nombre_ == NbReglesIFC && convention_ == ConventionChargee;
}

const std::vector<int32_t>* IndexReglesIFC::rangs(const std::string& type, const std::string& qualification) const
{
    const auto trouve = rangs_.find(std::pair<std::string_view, std::string_view>(type, qualification));
    return trouve == rangs_.end() ? nullptr : &trouve->second;
}

void CumuleMoisRegles(const std::string& code, const std::string& type, std::string& marque,
                      const IndexReglesIFC* index)
{
    const std::string* sorte = &type;
    // Rows 1 to NbReglesIFC lie one after the other once the table holds
    // them (reading the last one grows it, as the scan below would).
    const RegleIFC* regles = nullptr;
    if (NbReglesIFC >= 1) {
        (void)ReglesIFC[NbReglesIFC];
        regles = &ReglesIFC[1];
    }
    if (index && !index->courant())
        index = nullptr;
    // Calls `f` on the rows a scan for kind `t` looks at, in row order, until
    // it returns false: those of that kind and the person's qualification
    // (the others never apply), with their cleaned agreement codes; or all
    // of them.
    const auto parcourt = [&](const std::string& t, const auto& f) {
        if (!index) {
            for (int32_t i = 1; i <= NbReglesIFC; ++i)
                if (!f(regles[i - 1], nullptr))
                    return;
        } else if (const std::vector<int32_t>* rangs = index->rangs(t, calcul.qualification)) {
            for (const int32_t i : *rangs)
                if (!f(regles[i - 1], &index->convention(i)))
                    return;
        }
    };
    if (type == "1") {
        bool trouve = false;
        if (calcul.anneeDepart < kAnneeLicenciementAvantTauxPlein || calcul.tauxPlein <= calcul.depart)
            parcourt(type, [&](const RegleIFC& r, const std::string* convention) {
                return !(trouve = regleApplicable(r, code, type, convention));
            });
        if (!trouve) {
            if (calcul.tauxPlein > calcul.depart) {
                marque = "O";
                sorte = &kTypeLicenciement;
            } else {
                marque.clear();
            }
        }
    }
    parcourt(*sorte, [&](const RegleIFC& r, const std::string* convention) {
        if (!regleApplicable(r, code, *sorte, convention))
            return true;
        long double mois = r.NBMOISA;
        if (calcul.anciennete > r.ANDEB)
            mois = (calcul.anciennete - r.ANDEB + 1) * static_cast<long double>(r.NBMOISB) + r.NBMOISA;
        double m = troisDecimales(mois);
        if (m > r.MAX)
            m = r.MAX;
        double& total = code != kConventionLegale ? calcul.totalConvention : calcul.totalLegal;
        total = reel48(total + m);
        return true;
    });
}

namespace {

void calculeIndemnite(ContexteValorisationIFC* run, const SalarieIFC& s, int16_t d);

// The person the CLISOC buffer holds, with what the last ChargeSalarieIFC
// prepared.
SalarieIFC salarieDuTampon()
{
    SalarieIFC s = SalarieIFCDuTampon(true);
    s.rubrique82001 = salarie.rubrique82001;
    s.ageRetraite = AgeRetraiteSalarie;
    s.anneeRetraite = AnneeRetraiteSalarie;
    return s;
}

} // namespace

void CalculeIndemniteDepart(int16_t d)
{
    calculeIndemnite(nullptr, salarieDuTampon(), d);
}

void CalculeIndemniteDepart(ContexteValorisationIFC& run, int16_t d)
{
    calculeIndemnite(&run, salarieDuTampon(), d);
}

void CalculeIndemniteDepart(ContexteValorisationIFC& run, const SalarieIFC& s, int16_t d)
{
    calculeIndemnite(&run, s, d);
}

namespace {

// `run`: the rates, ceilings and statements of a valuation run; null for one
// person alone (everything read again).
void calculeIndemnite(ContexteValorisationIFC* run, const SalarieIFC& s, int16_t d)
{
    if (run)
        run->chargeTauxCategorie();
    else
        VerifieTauxCotisations();
    const IndexReglesIFC* index = run ? run->indexRegles() : nullptr;

    const std::string aujourdhui = DateDuJour(0);
    const std::string& entree = s.entree;
    const std::string convention = NettoieChaine(s.convention, 3);
    const int16_t anneesConvention = s.anneesConvention;
    const int categorie = ChaineEnEntier(s.categorie);
    const int16_t R = s.ageRetraite;

    calcul = Calcul{};
    calcul.depart = d;
    calcul.tauxPlein = AgeTauxPlein(s.naissance);
    const std::string& naissance = s.naissance;
    calcul.anneeNaissance = ChaineEnEntier(Gauche(naissance, 4));
    calcul.moisJourNaissance = Milieu(naissance, 5, 4);
    calcul.anneeDepart = EntierEnChaine(calcul.anneeNaissance + d, 4);
    calcul.qualification = s.qualification;
    calcul.categorie = categorie >= 1 && categorie <= 3 ? categorie : 0;
    const int16_t T = calcul.tauxPlein;

    TResultatIndemnite& res = ResultatIndemnite;
    res = TResultatIndemnite{};
    res.AgeDepart = d;
    res.AnneeDepart = calcul.anneeDepart;
    const double P = run ? run->plafondEtude() : PlafondEtudeIFC();

    const auto option = [](OptionConvention o) { return optionActive(CCN, o); };
    const std::string debutAnneeEntree = Gauche(entree, 4) + "0101";
    const std::string finAnneeDepart = calcul.anneeDepart + "1231";
    // The seniority today and at the departure age, and the salary at
    // departure: the same in both columns and passes.
    const double actuelleEntiere = std::max(0.0, annees(entree, aujourdhui));
    const double departEntiere = annees(entree, anniversaire(d));
    const long double salaireAuDepart = salaireDepart(s, ChaineEnEntier(Gauche(aujourdhui, 4)));

    // Column [1], voluntary departure.
    for (int passe = 1; passe <= 2; ++passe) {
        (passe == 1 ? calcul.totalConvention : calcul.totalLegal) = 0;
        bool regles = true;
        double actuelle = actuelleEntiere;
        double depart = departEntiere;
        if (passe == 1) {
            if (option(OptionConvention::SansAncienneteApresTauxPlein) && T < d)
                depart = annees(entree, anniversaire(T));
            if ((option(OptionConvention::DepartVolontaireTauxPlein)
                 || option(OptionConvention::DepartVolontaireTauxPleinBis))
                && d < R)
                regles = false;
            if (option(OptionConvention::AnneeCommenceeEntiere) || option(OptionConvention::AnneesEntreeDepartCompletes))
                depart = annees(debutAnneeEntree, finAnneeDepart);
            if (option(OptionConvention::SansPresenceApresAgeLegal) && d > R)
                depart = annees(entree, anniversaire(R));
            if (option(OptionConvention::DepartVolontaire60a65) && R <= d && d <= kAgeFinDepartVolontaire60a65)
                depart = annees(entree, anniversaire(kAgeFinDepartVolontaire60a65));
            if (anneesConvention > 0) {
                actuelle += anneesConvention;
                depart += anneesConvention;
            }
            if (option(OptionConvention::AnneesRevolues)) {
                actuelle = std::trunc(actuelle);
                depart = std::trunc(depart);
            }
        }
        fixeAnciennete(actuelle, depart);
        if (regles) {
            std::string marque;
            CumuleMoisRegles(passe == 1 ? convention : kConventionLegale, "2", marque, index);
        }
    }
    cadresAvant1977(s);
    long double W = salaireAuDepart;
    double A = calcul.totalConvention;
    double L = calcul.totalLegal;
    long double base = W;
    double mois = 0;
    std::string marqueMinimum;
    if (option(OptionConvention::SurPlafondSecu)) {
        if (A * P / 12 > L * W / 12) {
            base = P;
            mois = A;
            marqueMinimum = " ";
        } else {
            mois = L;
            marqueMinimum = "*";
        }
    } else if (A > L) {
        mois = A;
        marqueMinimum = " ";
    } else {
        mois = L;
        marqueMinimum = "*";
    }
    EtatSimule = false;
    // The statement reads the person's row by its code (unless the run knows
    // what it would find) and gives the CLISOC buffer back as it was.
    if (run)
        CalculeEtatRemuneration(run->etats(), CodePersonneCourante, "", "", static_cast<double>(base), 0, 0,
                                s.dirigeantEtat);
    else
        CalculeEtatRemuneration(CodePersonneCourante, "", "", static_cast<double>(base), 0, 0);
    const long double C = TableSalariesEtat[LigneTotaux].MontantPatronal.valeur();
    ColonneIndemnite& volontaire = res.Colonne[1];
    volontaire.NbMois.fixe(mois);
    volontaire.Montant.fixe(static_cast<double>(mois * (base + C) / 12));
    volontaire.Salaire.fixe(static_cast<double>(base));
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
                depart = annees(entree, anniversaire(T));
            if (option(OptionConvention::SansPresenceApresAgeLegal) && d > R)
                depart = annees(entree, anniversaire(R));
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
        fixeAnciennete(actuelle, depart);
        if (passe == 1) {
            if (d >= R) {
                CumuleMoisRegles(convention, "1", marqueConvention, index);
            } else {
                marqueConvention = "O";
                CumuleMoisRegles(convention, "3", marqueConvention, index);
            }
        } else {
            CumuleMoisRegles(kConventionLegale, "1", marqueLegale, index);
        }
    }
    if (convention == kConventionMajoreeAvantTauxPlein && T > d)
        calcul.totalConvention = reel48(calcul.totalConvention * (1 + kMajorationParAnneeAvantTauxPlein * (T - d)));
    cadresAvant1977(s);
    W = salaireAuDepart;
    A = calcul.totalConvention;
    L = calcul.totalLegal;
    long double montant = 0;
    ColonneIndemnite& retraite = res.Colonne[2];
    const bool surPlafond = option(OptionConvention::SurPlafondSecu);
    if (surPlafond ? A * P / 12 > L * W / 12 : A > L) {
        base = surPlafond ? static_cast<long double>(P) : W;
        mois = A;
        montant = A * base / 12;
        retraite.MarqueMinimum = " ";
        res.MarqueLicenciement = marqueConvention;
    } else {
        base = W;
        mois = L;
        montant = L * W / 12;
        retraite.MarqueMinimum = "*";
        res.MarqueLicenciement = marqueLegale;
    }
    long double charges = 0;
    if (calcul.anneeDepart == kPremiereAnneeContribution || calcul.anneeDepart == kDerniereAnneeContributionReduite)
        charges = montant * kContributionReduite;
    else if (calcul.anneeDepart >= kPremiereAnneeContributionPleine)
        charges = montant * kContributionPleine;
    retraite.NbMois.fixe(mois);
    retraite.Montant.fixe(static_cast<double>(montant + charges));
    retraite.Salaire.fixe(static_cast<double>(base));
    retraite.Charges.fixe(static_cast<double>(charges));
}

} // namespace

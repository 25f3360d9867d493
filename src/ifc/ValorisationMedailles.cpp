#include "ifc/ValorisationMedailles.h"

#include "ifc/ContexteValorisationIFC.h"
#include "ifc/DonneesMedailles.h"
#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/ValorisationIFC.h"
#include "payroll/EtatSalarie.h"
#include "payroll/TableSalariesEtat.h"
#include "platform/text/Encodage.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/PyramideAges.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/tables/Champs.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// Reads the open company's row into SOCIETE; false (buffer cleared) when it
// has none.
bool litSocieteOuverte()
{
    HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(CodeSocieteCourante, 8));
    if (HEnDehors() || !CodeSocieteVerifie(CodeSocieteCourante)) {
        SOCIETE.clear();
        return false;
    }
    return true;
}

// A person of the open company, as the walk in CODSOC order finds it: its
// row as plain values, prepared by its valuation.
struct PersonneSociete {
    std::string cle; // CODCLISOC
    int32_t numero = 0; // record number
    size_t lus = 0; // its compared fields kept by EcrituresSalariesIFC::garde
    SalarieIFC salarie;
};

// The category pass (1 to 3) of a person, 0 for none.
int passe(const SalarieIFC& s)
{
    return s.exclu() || s.categorie.size() != 1 || s.categorie < "1" || s.categorie > "3" ? 0 : s.categorie[0] - '0';
}

// A person valued in its category pass.
struct Valorisee {
    int categorie = 0;
    size_t rang = 0; // in walk order
    size_t ligne = 0; // its row's index in valuation order + 1, 0 without a medal
};

// The amounts of a row within what the windows and the prints hold.
bool montantsTenus(const R_SALMed& l)
{
    for (int j = 1; j <= kMedailles; ++j) {
        const auto k = static_cast<size_t>(j);
        for (const float m : {l.MontantMedaille[k], l.SalaireMedaille[k], l.ChargesMedaille[k], l.PassifMedaille[k]})
            if (!MontantTenuIFC(m))
                return false;
    }
    return true;
}

// The totals of the rows' gratuities, charges and liabilities within what
// the windows and the prints hold.
bool totauxTenus(const std::vector<R_SALMed>& lignes)
{
    long double totaux[3] = {0, 0, 0};
    for (const R_SALMed& l : lignes)
        for (int j = 1; j <= kMedailles; ++j) {
            const auto k = static_cast<size_t>(j);
            totaux[0] += l.MontantMedaille[k];
            totaux[1] += l.ChargesMedaille[k];
            totaux[2] += l.PassifMedaille[k];
        }
    return std::all_of(std::begin(totaux), std::end(totaux), [](long double t) { return MontantTenuIFC(t, kTotalMaxIFC); });
}

// The medals of the prepared person `s` that fall between the seniority
// reached today and the departure, on the parameters `parametres`;
// `ancienneteEntreprise`: only the seniority in the company counts.
// `patronal` gives the employer total of the person's statement on a yearly
// pay. Nothing without a medal.
std::optional<R_SALMed> medailles(const SalarieIFC& s, const std::array<ParametreMedaille, kMedailles + 1>& parametres,
                                  bool ancienneteEntreprise, const FacteursSociete& facteurs,
                                  const std::string& aujourdhui,
                                  const std::function<long double(double salaire)>& patronal)
{
    // A person hired after the working date is not in the company yet: it is
    // owed no medal at that date (its seniority would be negative).
    if (!PresentALaDate(s.entree, aujourdhui))
        return std::nullopt;
    const int anneeTravail = ChaineEnEntier(Gauche(aujourdhui, 4));
    const std::string& naissance = s.naissance;

    R_SALMed r;
    const double anterieures = ancienneteEntreprise ? 0 : s.anneesCotisees;
    const double presente = DureeEnAnnees(s.entree, aujourdhui, 0);
    const int16_t depart = s.ageDepart();
    const double ancienneteDepart = (depart - DureeEnAnnees(naissance, aujourdhui, 0)) + presente;

    r.Code = s.code;
    r.Nom = MajusculeSansAccent(NettoieChaine(s.nom, 3)) + " " + NettoieChaine(s.prenom, 3);
    r.Sexe = s.sexe;
    r.Categorie = s.categorie;
    r.Age = static_cast<int16_t>(AgeEnAnnees(naissance, aujourdhui, 0));
    r.AncienneteActuelle = static_cast<float>(anterieures + presente);
    r.AgeDepart = depart;

    const long double base = std::max(0.0L, static_cast<long double>(static_cast<float>(s.salaire)) - static_cast<float>(s.rubrique82001));
    const long double progression = 1.0L + static_cast<float>(s.progression);

    for (int m = 1; m <= kMedailles; ++m) {
        const size_t k = static_cast<size_t>(m);
        const ParametreMedaille& p = parametres[k];
        const float annees = p.Annees;
        if (annees < r.AncienneteActuelle || annees > anterieures + ancienneteDepart)
            continue;
        const double reste = static_cast<double>(annees) - r.AncienneteActuelle;
        r.AgeMedaille[k] = static_cast<int16_t>(std::floor(reste + r.Age));
        const int annee = anneeTravail + static_cast<int>(std::floor(reste));
        r.AnneeMedaille[k] = EntierEnChaine(annee, 4);
        r.MoisMedaille[k] = p.Mois;
        long double salaire = base;
        for (int a = anneeTravail + 1; a <= annee; ++a)
            salaire *= progression;
        r.SalaireMedaille[k] = static_cast<float>(salaire);
        const bool exonere = p.ExoCharges == "O";
        if (p.Montant == 0) {
            r.MontantMedaille[k] = static_cast<float>(static_cast<long double>(r.SalaireMedaille[k]) * p.Mois / 12);
            if (!exonere)
                r.ChargesMedaille[k] = static_cast<float>(patronal(r.SalaireMedaille[k]) * p.Mois / 12);
        } else {
            r.MontantMedaille[k] = p.Montant;
            if (!exonere) {
                const long double avec = patronal(static_cast<double>(r.SalaireMedaille[k]) + p.Montant);
                r.ChargesMedaille[k] = static_cast<float>(avec - patronal(r.SalaireMedaille[k]));
            }
        }
        r.SeuilMedaille[k] = annees;
        if (r.PremiereMedaille == 0)
            r.PremiereMedaille = static_cast<uint8_t>(m);
        r.DerniereMedaille = static_cast<uint8_t>(m);
        ++r.NbMedailles;
    }
    if (r.NbMedailles == 0)
        return std::nullopt;

    for (int m = 1; m <= kMedailles; ++m) {
        const size_t k = static_cast<size_t>(m);
        const long double brut = static_cast<long double>(r.MontantMedaille[k]) + r.ChargesMedaille[k];
        const int fin = r.AgeMedaille[k];
        const std::string lettre = LettreSexeIFC(r.Sexe);
        const long double prorata = ProrataIFC(r.AncienneteActuelle, r.SeuilMedaille[k]);
        const long double turnover = ProbaTurnoverIFC(facteurs.turnover, ChaineEnEntier(r.Categorie), r.Age, fin);
        const long double survie = facteurs.survivants.survie(lettre, r.Age, fin);
        const long double actualisation = FacteurActualisationIFC(facteurs.actu, r.Age, fin);
        r.PassifMedaille[k] = static_cast<float>(brut * prorata * turnover * survie * actualisation);
    }
    return r;
}

} // namespace

void VideMedailles()
{
    MedaillesSalaries.clear();
    NbSalariesMedailles = 0;
    TableMedailles = {};
}

void CopieParametresMedailles()
{
    VideMedailles();
    TableMedailles = ParametresMedaillesSociete();
}

std::array<ParametreMedaille, kMedailles + 1> ParametresMedaillesSociete()
{
    std::array<ParametreMedaille, kMedailles + 1> parametres{};
    if (!litSocieteOuverte())
        return parametres;
    const std::string exo = SOCIETE.text(societe::EXOCHARGESOC) == "O" ? "O" : "N";
    const std::string entreprise = SOCIETE.text(societe::MEDANCENTREPRISE) == "O" ? "O" : "N";
    for (int m = 1; m <= kMedailles; ++m) {
        ParametreMedaille& p = parametres[static_cast<size_t>(m)];
        p.Annees = static_cast<uint8_t>(SOCIETE.integer(societe::ANNEEMEDAILLE, m) & 0xFF);
        p.ExoCharges = exo;
        p.AncienneteEntreprise = entreprise;
        const float montant = static_cast<float>(SOCIETE.real(societe::MONTANTMEDAILLE, m));
        if (std::nearbyint(montant) == 0)
            p.Mois = static_cast<float>(SOCIETE.real(societe::MOISMEDAILLE, m));
        else
            p.Montant = montant;
    }
    return parametres;
}

bool EnregistreParametresMedailles()
{
    litSocieteOuverte();
    for (int m = 1; m <= kMedailles; ++m) {
        const ParametreMedaille& p = TableMedailles[static_cast<size_t>(m)];
        SOCIETE.setInteger(societe::ANNEEMEDAILLE, p.Annees, m);
        SOCIETE.setText(societe::EXOCHARGESOC, p.ExoCharges);
        SOCIETE.setText(societe::MEDANCENTREPRISE, p.AncienneteEntreprise);
        const bool enMois = std::nearbyint(p.Montant) == 0;
        SOCIETE.setReal(societe::MOISMEDAILLE, enMois ? p.Mois : 0, m);
        SOCIETE.setReal(societe::MONTANTMEDAILLE, enMois ? 0 : p.Montant, m);
    }
    SOCIETE.setText(societe::ETATFICHE, "E");
    return ModifieSocieteVerifiee("EnregistreParametresMedailles");
}

void CalculeMedaillesSalarie(int32_t& nombre)
{
    const std::vector<uint8_t> copie = CLISOC.save();
    const SalarieIFC s = SalariePrepareIFC();
    // The statements run on the rates of the person's own category, never on
    // those a previous statement left loaded.
    // Its statements share one context, read with the first.
    std::optional<ContexteEtats> run;
    const auto patronal = [&](double salaire) {
        if (!run) {
            CategorieCourante = s.categorie;
            VerifieTauxCotisations();
            EtatSimule = false;
            run.emplace(ContexteEtats::lu());
        }
        const std::vector<uint8_t> personne = CLISOC.save();
        CalculeEtatRemuneration(*run, CodePersonneCourante, "", "", salaire, 0, 0);
        CLISOC.restore(personne);
        return static_cast<long double>(TableSalariesEtat[LigneTotaux].MontantPatronal.valeur());
    };
    const std::optional<R_SALMed> r = medailles(s, TableMedailles, SOCIETE.text(societe::MEDANCENTREPRISE) == "O",
                                                FacteursSociete::lus(), DateDuJour(0), patronal);
    if (r)
        MedaillesSalaries[++nombre] = *r;
    CLISOC.restore(copie);
}

ResultatMedailles ValoriseMedailles(const std::array<ParametreMedaille, kMedailles + 1>& parametres)
{
    return ValoriseMedailles(parametres, PersonnelALaDate(DateDuJour(0)));
}

ResultatMedailles ValoriseMedailles(const std::array<ParametreMedaille, kMedailles + 1>& parametres,
                                    const PersonnelALaDate& personnel)
{
    // The categories without rates are told in one notice, once the
    // valuation's writes have ended.
    TauxManquantsRegroupes tauxManquants;
    ResultatMedailles resultat;
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);
    ContexteValorisationIFC run(personnel);
    const bool ancienneteEntreprise = SOCIETE.text(societe::MEDANCENTREPRISE) == "O";
    DirigeantsParCle lignes(societe);
    const std::vector<int> rubriques = RubriquesSalarieIFC();
    TransactionHF transaction;
    EcrituresSalariesIFC ecritures;
    // A deque: a person read is never moved, and the walk never holds two
    // copies of the persons read so far, as a growing vector would.
    std::deque<PersonneSociete> personnes;
    std::vector<Valorisee> valorisees;
    std::vector<R_SALMed> lignesValuees; // in valuation order
    std::string horsLimite; // the error of the first amount past what the figures hold
    // Values a person for its category pass; false when its write failed.
    const auto valorise = [&](size_t rang) {
        PersonneSociete& p = personnes[rang];
        SalarieIFC& s = p.salarie;
        const std::string code = NettoieChaine(s.code, 2);
        if (const std::optional<double> rubrique = run.rubrique82001(code))
            PrepareSalarieIFC(s, code, *rubrique, nullptr);
        else
            PrepareSalarieIFC(s, code, nullptr);
        if (s.modifie && !ecritures.ecrit(p.numero, p.cle, p.lus, s))
            return false;
        s.dirigeantEtat = lignes.dirigeant(p.cle, CleEtatPersonne(code));
        // The statements run on the rates of the person's own category, read
        // by its first statement.
        std::optional<R_SALMed> ligne = medailles(s, parametres, ancienneteEntreprise, run.facteurs(),
                                                  run.aujourdhui(), run.chargesPatronales(s));
        if (ligne && horsLimite.empty() && !montantsTenus(*ligne))
            horsLimite = ErreurMontantIFC("Calcul des médailles du travail", ligne->Nom, s.progression);
        if (ligne)
            lignesValuees.push_back(std::move(*ligne));
        valorisees.push_back({passe(s), rang, ligne ? lignesValuees.size() : 0});
        return true;
    };
    // A category's rates are read by its first statement: that happens in
    // category order, as one pass per category would do.
    const auto tauxCharges = [&run](int c) {
        for (int d = 1; d < c; ++d)
            if (!run.tauxCharges(std::string(1, static_cast<char>('0' + d))))
                return false;
        return true;
    };

    // The company's persons read first, with the fields the run uses only;
    // then the three category passes in walk order (the category and
    // exclusion of a person do not change during the run): a person whose
    // lower categories have no rates read yet waits for the end.
    HParcourtRubriques("CLISOC", "CODSOC", societe, rubriques, [&](int32_t numero) {
        if (CLISOC.text(clisoc::CODSOC) != societe)
            return false;
        PersonneSociete& p = personnes.emplace_back();
        p.cle = CLISOC.keyText(1);
        p.numero = numero;
        p.lus = ecritures.garde();
        SalarieIFCDuTampon(p.salarie, true);
        lignes.lue(p.cle, p.salarie.categorie == "1" && p.salarie.dirigeant == "1");
        return true;
    });
    // At most one row a person: room made once.
    lignesValuees.reserve(personnes.size());
    valorisees.reserve(personnes.size());
    const bool reussi = ValorisePasses(
        personnes.size(), [&](size_t rang) { return passe(personnes[rang].salarie); }, tauxCharges, valorise);
    resultat.reussi = reussi && transaction.valide();
    if (!resultat.reussi) {
        transaction.annule();
        return resultat;
    }
    if (horsLimite.empty() && !totauxTenus(lignesValuees))
        horsLimite = ErreurMontantIFC("Calcul des médailles du travail", {}, 0);
    if (!horsLimite.empty()) {
        // An error, not a figure: no row is given.
        resultat.erreurHorsLimite = std::move(horsLimite);
        return resultat;
    }
    // The persons are no longer read: their memory goes before the rows are
    // put in order.
    std::deque<PersonneSociete>().swap(personnes);
    // Rows in the order of the three passes.
    std::stable_sort(valorisees.begin(), valorisees.end(), [](const Valorisee& a, const Valorisee& b) {
        return a.categorie != b.categorie ? a.categorie < b.categorie : a.rang < b.rang;
    });
    std::vector<int32_t> ordre;
    ordre.reserve(lignesValuees.size());
    for (const Valorisee& v : valorisees)
        if (v.ligne > 0)
            ordre.push_back(static_cast<int32_t>(v.ligne));
    if (PermuteLignesMedailles(lignesValuees, ordre)) {
        resultat.lignes = std::move(lignesValuees);
        return resultat;
    }
    resultat.lignes.reserve(lignesValuees.size());
    for (const Valorisee& v : valorisees)
        if (v.ligne > 0)
            resultat.lignes.push_back(std::move(lignesValuees[v.ligne - 1]));
    return resultat;
}

void CalculeMedaillesSalaries(std::string* erreurDite)
{
    CopieParametresMedailles();
    ResultatMedailles resultat = ValoriseMedailles(TableMedailles);
    NbSalariesMedailles = static_cast<int32_t>(resultat.lignes.size());
    MedaillesSalaries.remplace(std::move(resultat.lignes));
    if (!resultat.reussi)
        MedaillesSalaries.marqueEchec(hfDernierEchec());
    if (!resultat.erreurHorsLimite.empty()) {
        MedaillesSalaries.marqueErreurMontant(resultat.erreurHorsLimite);
        if (!erreurDite || *erreurDite != resultat.erreurHorsLimite)
            ExecuteWinDev("ERREUR," + resultat.erreurHorsLimite);
    }
    if (erreurDite)
        *erreurDite = resultat.erreurHorsLimite;
    TrieMedailles();
}

std::vector<int32_t> OrdreMedailles(std::span<const R_SALMed> lignes)
{
    const size_t n = lignes.size();
    std::vector<std::string> cles(n);
    for (size_t i = 0; i < n; ++i)
        cles[i] = Utf8VersCp1252(lignes[i].Nom);
    std::vector<int32_t> ordre(n);
    std::iota(ordre.begin(), ordre.end(), 1);
    std::stable_sort(ordre.begin(), ordre.end(), [&](int32_t a, int32_t b) {
        const std::string& x = cles[static_cast<size_t>(a - 1)];
        const std::string& y = cles[static_cast<size_t>(b - 1)];
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
            return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
        });
    });
    return ordre;
}

void TrieMedailles()
{
    MedaillesSalaries.reordonne(OrdreMedailles(MedaillesSalaries.lignes(std::max(NbSalariesMedailles, 0))));
}

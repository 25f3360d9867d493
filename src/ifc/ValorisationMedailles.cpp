#include "ifc/ValorisationMedailles.h"

#include "ifc/ContexteValorisationIFC.h"
#include "ifc/DonneesMedailles.h"
#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "payroll/EtatSalarie.h"
#include "payroll/TableSalariesEtat.h"
#include "platform/text/Encodage.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/tables/Champs.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace {

const std::string kRubriqueArticle82 = "82001";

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

// The employer total of the person's statement on `base`.
long double chargesPatronales(const ContexteValorisationIFC* run, double base)
{
    const std::vector<uint8_t> copie = CLISOC.save();
    if (run)
        CalculeEtatRemuneration(run->etats(), CodePersonneCourante, "", "", base, 0, 0);
    else
        CalculeEtatRemuneration(CodePersonneCourante, "", "", base, 0, 0);
    CLISOC.restore(copie);
    return TableSalariesEtat[LigneTotaux].MontantPatronal.valeur();
}

bool exclu(const std::string& categorie)
{
    return categorie == "1" && CLISOC.text(clisoc::Dirigeant) == "1";
}

// A person of the open company, as the walk in CODSOC order finds it.
struct PersonneSociete {
    int32_t numero = 0;
    std::string categorie;
    bool exclue = false;
};

// The category pass (1 to 3) of a person, 0 for none.
int passe(const PersonneSociete& p)
{
    return p.exclue || p.categorie.size() != 1 || p.categorie < "1" || p.categorie > "3" ? 0 : p.categorie[0] - '0';
}

// A person valued in its category pass.
struct Valorisee {
    int categorie = 0;
    size_t rang = 0; // in walk order
    int32_t ligne = 0; // its row, 0 without a medal
};

// Persons the walk reads before valuing them: their rows are still in the
// engine's memory when each is read again.
constexpr size_t kLot = 24;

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
    if (!litSocieteOuverte())
        return;
    const std::string exo = SOCIETE.text(societe::EXOCHARGESOC) == "O" ? "O" : "N";
    const std::string entreprise = SOCIETE.text(societe::MEDANCENTREPRISE) == "O" ? "O" : "N";
    for (int m = 1; m <= kMedailles; ++m) {
        ParametreMedaille& p = TableMedailles[static_cast<size_t>(m)];
        p.Annees = static_cast<uint8_t>(SOCIETE.integer(societe::ANNEEMEDAILLE, m) & 0xFF);
        p.ExoCharges = exo;
        p.AncienneteEntreprise = entreprise;
        const float montant = static_cast<float>(SOCIETE.real(societe::MONTANTMEDAILLE, m));
        if (std::nearbyint(montant) == 0)
            p.Mois = static_cast<float>(SOCIETE.real(societe::MOISMEDAILLE, m));
        else
            p.Montant = montant;
    }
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

namespace {
void calculeMedailles(ContexteValorisationIFC* run, const FacteursSociete& facteurs, int32_t& nombre);
} // namespace

void CalculeMedaillesSalarie(int32_t& nombre)
{
    calculeMedailles(nullptr, FacteursSociete::lus(), nombre);
}

void CalculeMedaillesSalarie(ContexteValorisationIFC& run, int32_t& nombre)
{
    calculeMedailles(&run, run.facteurs(), nombre);
}

namespace {

// `run`: the rates and statements of a valuation run; null for one person
// alone (everything read again).
void calculeMedailles(ContexteValorisationIFC* run, const FacteursSociete& facteurs, int32_t& nombre)
{
    const std::vector<uint8_t> copie = CLISOC.save();
    const std::string aujourdhui = DateDuJour(0);
    const int anneeTravail = ChaineEnEntier(Gauche(aujourdhui, 4));
    const std::string naissance = CLISOC.text(clisoc::DateNaiss);

    R_SALMed r;
    const double anterieures = SOCIETE.text(societe::MEDANCENTREPRISE) == "O" ? 0 : CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee);
    const double presente = DureeEnAnnees(CLISOC.text(clisoc::DateEntreprise), aujourdhui, 0);
    const int16_t depart = AgeDepartSalarie();
    const double ancienneteDepart = (depart - DureeEnAnnees(naissance, aujourdhui, 0)) + presente;

    r.Code = CLISOC.text(clisoc::CODCLI);
    r.Nom = MajusculeSansAccent(NettoieChaine(CLISOC.text(clisoc::NOM), 3)) + " "
        + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3);
    r.Sexe = CLISOC.text(clisoc::Sexe);
    r.Categorie = CLISOC.text(clisoc::CATEGORIE);
    r.Age = static_cast<int16_t>(AgeEnAnnees(naissance, aujourdhui, 0));
    r.AncienneteActuelle = static_cast<float>(anterieures + presente);
    r.AgeDepart = depart;

    LitRubriquesSurcomplementaires("", CodeSocieteCourante, CodePersonneCourante, kRubriqueArticle82);
    const long double base = std::max(0.0L, static_cast<long double>(static_cast<float>(CLISOC.real(clisoc::Salaire))) - static_cast<float>(RETSURCO.real(retsurco::MONTANT)));
    const long double progression = 1.0L + static_cast<float>(CLISOC.real(clisoc::TauxProgression));

    // The statements run on the rates of the person's own category, never on
    // those a previous statement left loaded.
    bool tauxCharges = false;
    const auto patronal = [&](double salaire) {
        if (!tauxCharges) {
            CategorieCourante = r.Categorie;
            if (run)
                run->chargeTauxCategorie();
            else
                VerifieTauxCotisations();
            EtatSimule = false;
            tauxCharges = true;
        }
        return chargesPatronales(run, salaire);
    };

    for (int m = 1; m <= kMedailles; ++m) {
        const size_t k = static_cast<size_t>(m);
        const ParametreMedaille& p = TableMedailles[k];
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

    if (r.NbMedailles > 0) {
        const int32_t n = ++nombre;
        MedaillesSalaries[n] = r;
        for (int m = 1; m <= kMedailles; ++m) {
            const size_t k = static_cast<size_t>(m);
            R_SALMed& ligne = MedaillesSalaries[n];
            const long double brut = static_cast<long double>(ligne.MontantMedaille[k]) + ligne.ChargesMedaille[k];
            const int fin = ligne.AgeMedaille[k];
            const std::string lettre = LettreSexeIFC(ligne.Sexe);
            const long double prorata = ProrataIFC(ligne.AncienneteActuelle, ligne.SeuilMedaille[k]);
            const long double turnover = ProbaTurnoverIFC(facteurs.turnover, ChaineEnEntier(ligne.Categorie), ligne.Age, fin);
            const long double survie = ProbaSurvieIFC(facteurs.survivants.lx(lettre, ligne.Age), facteurs.survivants.lx(lettre, fin));
            const long double actualisation = FacteurActualisationIFC(facteurs.actu, ligne.Age, fin);
            ligne.PassifMedaille[k] = static_cast<float>(brut * prorata * turnover * survie * actualisation);
        }
    }
    CLISOC.restore(copie);
}

} // namespace

void CalculeMedaillesSalaries()
{
    CodePersonneCourante.clear();
    NbSalariesMedailles = 0;
    CopieParametresMedailles();
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);

    bool reussi = true;
    {
        VideAvertissementsIFC();
        ContexteValorisationIFC run;
        TransactionHF transaction;
        std::vector<PersonneSociete> personnes;
        std::vector<Valorisee> valorisees;
        // Values a person for its category pass into row `nombre` + 1;
        // false when its write failed.
        const auto valorise = [&](size_t rang, int32_t& nombre) {
            const PersonneSociete& p = personnes[rang];
            CategorieCourante = p.categorie;
            HLit("CLISOC", p.numero);
            if (HEnDehors())
                return true;
            CodePersonneCourante = NettoieChaine(CLISOC.text(clisoc::CODCLI), 2);
            // The medal computation reads the person's rubric again.
            if (const std::optional<double> rubrique = run.rubrique82001(CodePersonneCourante))
                ChargeSalarieIFCLu(*rubrique);
            else
                ChargeSalarieIFCLu();
            if (EcritureSalarieIFCEchouee())
                return false;
            const int32_t avant = nombre;
            CalculeMedaillesSalarie(run, nombre);
            valorisees.push_back({passe(p), rang, nombre > avant ? nombre : 0});
            return true;
        };
        // A category's rates are loaded by its first statement: that happens
        // in category order, as one pass per category would do.
        const auto tauxCharges = [&run](int c) {
            for (int d = 1; d < c; ++d)
                if (!run.tauxCharges(std::string(1, static_cast<char>('0' + d))))
                    return false;
            return true;
        };

        // One walk values the persons of the three category passes as it
        // reads them (the category and exclusion of a person do not change
        // during the run), a few at a time; a person whose lower categories
        // have no rates loaded yet waits for the end of the walk.
        reussi = ValorisePassesSociete(
            "CODSOC", societe, kLot,
            [&] {
                const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
                personnes.push_back({HNumEnr(), categorie, exclu(categorie)});
            },
            [&](size_t rang) { return passe(personnes[rang]); }, tauxCharges,
            [&](size_t rang) { return valorise(rang, NbSalariesMedailles); });

        if (reussi && !valorisees.empty()) {
            // Rows in the order of the three passes.
            const size_t dernier = valorisees.back().rang;
            std::stable_sort(valorisees.begin(), valorisees.end(), [](const Valorisee& a, const Valorisee& b) {
                return a.categorie != b.categorie ? a.categorie < b.categorie : a.rang < b.rang;
            });
            std::vector<int32_t> ordre;
            for (const Valorisee& v : valorisees)
                if (v.ligne > 0)
                    ordre.push_back(v.ligne);
            MedaillesSalaries.reordonne(ordre);
            // The last person of the last pass is valued again when another
            // one came last: the run leaves the same person and rates loaded
            // as passes in category order do. Its row is not kept twice.
            if (valorisees.back().rang != dernier) {
                int32_t nombre = NbSalariesMedailles;
                const size_t rang = valorisees.back().rang;
                valorisees.pop_back();
                reussi = valorise(rang, nombre);
                if (nombre > NbSalariesMedailles)
                    MedaillesSalaries[nombre] = R_SALMed{};
            }
        }
        // PRODUITS as the last statement's search of a plan left it.
        run.etats().laisseProduits();
        if (reussi)
            reussi = transaction.valide();
        else
            transaction.annule();
        // The IFC valuation shows these remarks on the same persons.
        VideAvertissementsIFC();
    }
    if (!reussi) {
        MedaillesSalaries.clear();
        NbSalariesMedailles = 0;
        return;
    }
    TrieMedailles();
}

void TrieMedailles()
{
    const int32_t n = std::max(NbSalariesMedailles, 0);
    std::vector<std::string> cles(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i)
        cles[static_cast<size_t>(i - 1)] = Utf8VersCp1252(MedaillesSalaries[i].Nom);
    std::vector<int32_t> ordre(static_cast<size_t>(n));
    std::iota(ordre.begin(), ordre.end(), 1);
    std::stable_sort(ordre.begin(), ordre.end(), [&](int32_t a, int32_t b) {
        const std::string& x = cles[static_cast<size_t>(a - 1)];
        const std::string& y = cles[static_cast<size_t>(b - 1)];
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
            return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
        });
    });
    MedaillesSalaries.reordonne(ordre);
}

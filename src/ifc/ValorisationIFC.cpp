#include "ifc/ValorisationIFC.h"

#include "ifc/ConventionsIFC.h"
#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/TableauxIFC.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "platform/text/Encodage.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Rule sets already loaded during the run, by agreement code: a person
// whose agreement differs from the previous one's takes them from here.
struct ConventionLue {
    std::vector<RegleIFC> regles;
    std::string libelle;
    bool etendues = false;
    std::vector<uint8_t> ccn; // the agreement's row, whose options the computation reads
};

class CacheConventions {
public:
    void charge(const std::string& code)
    {
        if (code == ConventionChargee)
            return;
        const auto trouve = lues_.find(code);
        if (trouve == lues_.end()) {
            ChargeConventionIFC(code);
            ConventionLue& c = lues_[code];
            c.regles.reserve(static_cast<size_t>(std::max(NbReglesIFC, 0)));
            for (int32_t i = 1; i <= NbReglesIFC; ++i)
                c.regles.push_back(ReglesIFC[i]);
            c.libelle = LibelleConventionChargee;
            c.etendues = AnciennetesEtendues;
            c.ccn = CCN.save();
            return;
        }
        const ConventionLue& c = trouve->second;
        NbReglesIFC = static_cast<int32_t>(c.regles.size());
        for (int32_t i = 1; i <= NbReglesIFC; ++i)
            ReglesIFC[i] = c.regles[static_cast<size_t>(i - 1)];
        LibelleConventionChargee = c.libelle;
        AnciennetesEtendues = c.etendues;
        CCN.restore(c.ccn);
        ConventionChargee = code;
    }

private:
    std::unordered_map<std::string, ConventionLue> lues_;
};

bool exclu()
{
    const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
    return categorie == "0" || (categorie == "1" && CLISOC.text(clisoc::Dirigeant) == "1");
}

float arrondi(long double valeur)
{
    return static_cast<float>(std::nearbyint(valeur));
}

// Prepares and values the person of the CLISOC row read; false when a write
// of the person failed.
bool valorise(CacheConventions& conventions)
{
    CodePersonneCourante = NettoieChaine(CLISOC.text(clisoc::CODCLI), 2);
    ChargeSalarieIFCLu();
    if (EcritureSalarieIFCEchouee())
        return false;
    conventions.charge(CLISOC.text(clisoc::CodeConvention));
    CalculeIndemniteDepart(AgeDepartSalarie());
    return true;
}

// A new entry with the person's identity and departure.
EntreeIFC& nouvelleEntree(const std::string& aujourdhui)
{
    const int32_t n = ++NbSalariesIFC;
    EntreeIFC& e = TableauxIFC[n];
    e = EntreeIFC{};
    e.Code = CLISOC.text(clisoc::CODCLI);
    e.Nom = MajusculeSansAccent(NettoieChaine(CLISOC.text(clisoc::NOM), 3)) + " "
        + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3);
    e.Categorie = CLISOC.text(clisoc::CATEGORIE);
    e.Age = static_cast<int16_t>(AgeEnAnnees(CLISOC.text(clisoc::DateNaiss), aujourdhui, 0));
    e.Sexe = CLISOC.text(clisoc::Sexe);
    e.AnneeDepart = ResultatIndemnite.AnneeDepart;
    e.AgeDepart = ResultatIndemnite.AgeDepart;
    return e;
}

// The column that applies: [2] for a retirement by the employer, [1] for a
// voluntary departure, 0 without departure age.
int colonneRetenue()
{
    if (CLISOC.integer(clisoc::AgeMiseRetraite) > 0)
        return 2;
    return CLISOC.integer(clisoc::AgeDepartVolontaire) > 0 ? 1 : 0;
}

void remplitMontants(int32_t n)
{
    EntreeIFC& e = TableauxIFC[n];
    const int colonne = colonneRetenue();
    if (colonne == 0)
        return;
    const ColonneIndemnite& c = ResultatIndemnite.Colonne[static_cast<size_t>(colonne)];
    e.NbMois = static_cast<float>(c.NbMois.valeur());
    e.Indemnite = arrondi(c.Montant.valeur());
    e.SalaireTerme = arrondi(c.Salaire.valeur());
    e.Charges = arrondi(c.Charges.valeur());
    e.MarqueMinimum = c.MarqueMinimum;
    e.MarqueLicenciement = colonne == 2 ? ResultatIndemnite.MarqueLicenciement : "";
    e.AncienneteDepart = ResultatIndemnite.AncienneteDepart;
    e.AncienneteActuelle = ResultatIndemnite.AncienneteActuelle;
    const long double indemnite = e.Indemnite;
    const long double actualisation = FacteurActualisation(n);
    const long double survie = ProbaSurvie(n);
    const long double turnover = ProbaTurnover(n);
    const long double prorata = ProrataAnciennete(n);
    e.ValeurActuelle = arrondi(actualisation * (survie * (turnover * indemnite)));
    e.Passif = arrondi(actualisation * (survie * (turnover * (prorata * indemnite))));
    if (e.Indemnite == 0) {
        e.MarqueMinimum.clear();
        e.MarqueLicenciement.clear();
    }
}

// A listed person: zero amounts, the column's marks kept.
void remplitListe(int32_t n)
{
    EntreeIFC& e = TableauxIFC[n];
    const int colonne = colonneRetenue();
    if (colonne == 0)
        return;
    e.NbMois = e.Indemnite = e.SalaireTerme = e.Charges = 0;
    e.AncienneteDepart = e.AncienneteActuelle = e.Passif = e.ValeurActuelle = 0;
    e.MarqueMinimum = ResultatIndemnite.Colonne[static_cast<size_t>(colonne)].MarqueMinimum;
    e.MarqueLicenciement = colonne == 2 ? ResultatIndemnite.MarqueLicenciement : "";
}

// A person of the open company, as one walk in CODSOCCLI order finds it.
struct PersonneSociete {
    std::string cle; // CODCLISOC
    std::string code;
    std::string categorie;
    bool exclue = false;
};

std::vector<PersonneSociete> personnesSociete(const std::string& societe)
{
    std::vector<PersonneSociete> v;
    for (HLitRecherche("CLISOC", "CODSOCCLI", societe);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == societe; HLitSuivant("CLISOC", "CODSOCCLI"))
        v.push_back({CLISOC.keyText(1), CLISOC.text(clisoc::CODCLI), CLISOC.text(clisoc::CATEGORIE), exclu()});
    return v;
}

// Reads the person into CLISOC; false when it is no longer there.
bool lit(const PersonneSociete& p)
{
    HLitRecherche("CLISOC", "CODCLISOC", p.cle);
    return !HEnDehors() && CLISOC.keyText(1) == p.cle;
}

// The run's caches, freed on every way out.
struct CachesRun {
    CachesRun()
    {
        VideAvertissementsIFC();
        VidePlafondEtudeIFC();
        ChargeMortaliteIFC();
    }
    CachesValorisationIFC caches;
};

} // namespace

void CalculeIFCSalaries()
{
    CodePersonneCourante.clear();
    NbSalariesIFC = 0;
    // The agreement row in CCN may have changed since the last load.
    ConventionChargee.clear();
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);
    const std::string aujourdhui = DateDuJour(0);
    const std::string anneeTravail = Gauche(aujourdhui, 4);

    bool reussi = true;
    {
        CachesRun caches;
        CacheConventions conventions;
        std::unordered_set<std::string> listes;
        TransactionHF transaction;
        // The category and exclusion of a person do not change during the
        // run: one walk finds the persons of each pass.
        const std::vector<PersonneSociete> personnes = personnesSociete(societe);
        for (const char* categorie : {"1", "2", "3"}) {
            CategorieCourante = categorie;
            for (const PersonneSociete& p : personnes) {
                if (p.categorie != categorie || p.exclue || !lit(p))
                    continue;
                if (!valorise(conventions)) {
                    reussi = false;
                    break;
                }
                if (ResultatIndemnite.AnneeDepart < anneeTravail)
                    continue;
                nouvelleEntree(aujourdhui);
                listes.insert(TableauxIFC[NbSalariesIFC].Code);
                remplitMontants(NbSalariesIFC);
            }
            if (!reussi)
                break;
        }
        if (reussi)
            for (const PersonneSociete& p : personnes) {
                if (p.exclue || listes.count(p.code) || !lit(p))
                    continue;
                if (!valorise(conventions)) {
                    reussi = false;
                    break;
                }
                nouvelleEntree(aujourdhui);
                remplitListe(NbSalariesIFC);
            }
        if (reussi)
            reussi = transaction.valide();
        else
            transaction.annule();
    }
    if (!reussi) {
        NbSalariesIFC = 0;
        TableauxIFC.clear();
        VideAvertissementsIFC();
        return;
    }
    TrieSalariesIFC();
    AfficheAvertissementsIFC();
}

void TrieSalariesIFC()
{
    const int32_t n = std::max(NbSalariesIFC, 0);
    std::vector<std::string> cles(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        const EntreeIFC& e = TableauxIFC[i];
        cles[static_cast<size_t>(i - 1)] = Utf8VersCp1252(AffichageSyntheseIFC ? e.AnneeDepart : e.Nom);
    }
    std::vector<int32_t> ordre(static_cast<size_t>(n));
    std::iota(ordre.begin(), ordre.end(), 1);
    // Byte order of the Windows-1252 texts: unsigned characters.
    std::stable_sort(ordre.begin(), ordre.end(), [&](int32_t a, int32_t b) {
        const std::string& x = cles[static_cast<size_t>(a - 1)];
        const std::string& y = cles[static_cast<size_t>(b - 1)];
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [](char p, char q) { return static_cast<unsigned char>(p) < static_cast<unsigned char>(q); });
    });
    TableauxIFC.reordonne(ordre);
}

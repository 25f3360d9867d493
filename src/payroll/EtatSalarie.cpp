#include "payroll/EtatSalarie.h"

#include "payroll/LignesEtat.h"
#include "payroll/MargesLegales.h"
#include "payroll/ProduitsEpargne.h"
#include "payroll/TableSalariesEtat.h"
#include "payroll/TauxGeneraux.h"
#include "payroll/TaxeSalaires.h"
#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/PlafondSecu.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

using namespace ConstantesPaie;
using namespace BlocTauxGeneraux;

float ExcedentSocial = 0;
float ExcedentFiscal = 0;
CotisationsChomage CotisationsChomageTheoriques;

namespace {

// PERCO record: employer top-up of the year, as in the other plan records.
constexpr size_t kOctetAbondementPERCO = 1271;

constexpr int P = TripletTaux::Patronal;
constexpr int S = TripletTaux::Salarial;

bool arrondiPositif(double v)
{
    return Arrondi(v) > 0;
}

bool arrondiNegatif(double v)
{
    return Arrondi(v) < 0;
}

// The employer and employee shares of a general entry: the run's, or read
// from the working block.
double tauxPatronal(const TauxGenerauxEtat* taux, int entree)
{
    return taux ? taux->patronal[static_cast<size_t>(entree)] : TauxPatronalGeneral(entree);
}

double tauxSalarial(const TauxGenerauxEtat* taux, int entree)
{
    return taux ? taux->salarial[static_cast<size_t>(entree)] : TauxSalarialGeneral(entree);
}

// A contribution on `base` at those rates. AjouteLigneEtat writes nothing
// without a rate or for a base not above 0: such a line is not asked for.
void ligne(std::string_view code, const LibelleLigne& texte, double base, double patronal, double salarial)
{
    if (base <= 0 || (patronal == 0 && salarial == 0))
        return;
    AjouteLigneEtat(code, texte, base, patronal, salarial);
}

// A contribution of an entry of the general block on `base`.
void general(const TauxGenerauxEtat* taux, std::string_view code, const LibelleLigne& texte, double base, int entree)
{
    ligne(code, texte, base, tauxPatronal(taux, entree), tauxSalarial(taux, entree));
}

// A contribution of a category rate on `base`.
void categorie(std::string_view code, const LibelleLigne& texte, double base, const TauxCategorieEtat::Parts& taux)
{
    ligne(code, texte, base, taux.patronal, taux.salarial);
}

TauxCategorieEtat::Parts parts(const RecordBuffer& taux, int champ)
{
    return {taux.real(champ, P), taux.real(champ, S)};
}

// TotalLignesEtat of a code of two ASCII characters over the lines from
// `premiere` on: the same for a code none of whose lines lies before.
float totalDepuis(int premiere, const char* code, uint8_t montants)
{
    float total = 0;
    for (int i = premiere; i <= NbSalariesEtat; ++i) {
        const LigneEtat& ligne = TableSalariesEtat[i];
        if (ligne.CodeOctets[0] != 2 || ligne.CodeOctets[1] != static_cast<uint8_t>(code[0])
            || ligne.CodeOctets[2] != static_cast<uint8_t>(code[1]))
            continue;
        if (montants & 1)
            total += static_cast<float>(ligne.MontantSalarial.valeur());
        if (montants & 2)
            total += static_cast<float>(ligne.MontantPatronal.valeur());
    }
    return total;
}

// The totals of a code: within a run, over the lines of its section (from
// `premiere` on); otherwise over the whole statement.
float total(bool section, int premiere, const char* code, uint8_t montants)
{
    return section ? totalDepuis(premiere, code, montants) : TotalLignesEtat(code, montants);
}

float employeur(bool section, int premiere, std::initializer_list<const char*> codes)
{
    float somme = 0;
    for (const char* code : codes)
        somme += total(section, premiere, code, 2);
    return somme;
}

float abondementPERCO()
{
    float valeur;
    std::memcpy(&valeur, ProduitPERCO.octets.data() + kOctetAbondementPERCO, sizeof valeur);
    return valeur;
}

bool ascii(std::string_view texte)
{
    return std::all_of(texte.begin(), texte.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string clePersonne(const std::string& personne)
{
    std::string_view code = personne;
    while (!code.empty() && code.back() == ' ')
        code.remove_suffix(1);
    const std::string& societe = CodeSocieteCourante;
    if (!ascii(code) || !ascii(societe))
        return CompleteChaine(code, 9) + CompleteChaine(societe, 8);
    // One byte a character: CompleteChaine's cut and padding, in place.
    std::string cle;
    cle.reserve(17);
    cle.append(code.substr(0, 9)).resize(9, ' ');
    cle.append(societe, 0, 8).resize(17, ' ');
    return cle;
}

} // namespace

namespace {

// The rates of a statement: those of a run's category (`taux`, not
// simulated), or those of the rate buffers (CategorieCourante, EtatSimule).
struct TauxEtat {
    const TauxCategorieEtat* taux = nullptr;
    const std::string& categorie;
    bool simule = false;
};

void etatSalarie(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                 double Salaire, double Art82a, double Art82b, int Passe, float& Fiscal, float& Social,
                 const ContexteEtats* run, const TauxEtat& tauxEtat, std::optional<bool> dirigeantConnu);

void etatRemuneration(const ContexteEtats* run, const TauxEtat& tauxEtat, const std::string& Personne,
                      const std::string& Drapeau1, const std::string& Drapeau2, double Salaire, double Art82a,
                      double Art82b, std::optional<bool> dirigeant)
{
    ExcedentSocial = 0;
    ExcedentFiscal = 0;
    etatSalarie(Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b, 1, ExcedentFiscal, ExcedentSocial, run, tauxEtat,
                dirigeant);
    if (Arrondi(ExcedentSocial) > 1)
        etatSalarie(Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b, 2, ExcedentFiscal, ExcedentSocial, run,
                    tauxEtat, dirigeant);
}

} // namespace

std::string CleEtatPersonne(const std::string& Personne)
{
    return clePersonne(Personne);
}

TauxCategorieEtat TauxCategorieEtat::lus(const RecordBuffer& charsoc, const RecordBuffer& article83,
                                         const RecordBuffer& prevoyance)
{
    TauxCategorieEtat t;
    t.accident = parts(charsoc, charsoc::ACT_ST);
    t.transport = parts(charsoc, charsoc::TRAN_ST);
    t.unifieT1 = parts(charsoc, charsoc::ARR_TA);
    t.unifieT2 = parts(charsoc, charsoc::AGI_TB);
    t.article83 = parts(article83, charsoc::ART83_PSS);
    t.article83A = parts(article83, charsoc::ART83_TA);
    t.article83B = parts(article83, charsoc::ART83_TB);
    t.article83C = parts(article83, charsoc::ART83_TC);
    t.totalArticle83A = article83.real(charsoc::ART83_TA, 1);
    t.totalArticle83B = article83.real(charsoc::ART83_TB, 1);
    t.decesT1 = parts(prevoyance, charsoc::PREV_TA);
    t.prevoyanceT2 = parts(prevoyance, charsoc::PREV_TB);
    t.complementaireMaladie = parts(prevoyance, charsoc::CM_STP);
    return t;
}

const TauxCategorieEtat& ContexteEtats::tauxCategorie(const std::string& categorie) const
{
    const auto trouve = tauxCategories_.find(categorie);
    if (trouve != tauxCategories_.end())
        return trouve->second;
    RecordBuffer courant(CHARSOC.tableName(), CHARSOC.size());
    RecordBuffer simule(CHARSOC.tableName(), CHARSOC.size());
    LitTauxCotisations(categorie, courant, simule);
    return tauxCategories_.emplace(categorie, TauxCategorieEtat::lus(courant, courant, courant)).first->second;
}

const ProduitsSociete& ContexteEtats::produits() const
{
    if (!produits_)
        produits_.emplace();
    return *produits_;
}

ContexteEtats ContexteEtats::lu()
{
    // In a statement's order: the PLAFSECU buffer ends on the working year's row.
    ContexteEtats c;
    ChargePlafondSecu(AnneeParametres, "A");
    c.plafondSecu = PlafondSecu;
    c.plafondAnnuelSecu = PlafondAnnuelSecu();
    c.taux = TauxGenerauxEtat::lus();
    c.annee = Gauche(DateDuJour(0), 4);
    c.anneeNulle = EntierEnChaine(0, 4) == c.annee;
    return c;
}

TauxGenerauxEtat TauxGenerauxEtat::lus()
{
    TauxGenerauxEtat t;
    for (size_t entree = 1; entree < t.patronal.size(); ++entree) {
        t.patronal[entree] = TauxPatronalGeneral(static_cast<int>(entree));
        t.salarial[entree] = TauxSalarialGeneral(static_cast<int>(entree));
    }
    return t;
}

namespace {

LibelleLigne libelle(const char* texte, int espaces = 3)
{
    return LibelleLigne(EspacesInsecables(espaces) + texte);
}

} // namespace

LibellesEtatSalarie::Contribution::Contribution(const std::string& t)
    : texte(t)
    , jusquA4(t + " (1 à 4 PASS)")
    , auDelaDe4(t + " (> 4 PASS)")
    , retraite(t + " (Retraite supplémentaire)")
    , groupe(t + " (Assurance groupe)")
{
}

LibellesEtatSalarie::LibellesEtatSalarie()
    : excedentFiscal("Réintégration de l'excédent fiscal")
    , blanc(" ")
    , titreSecurite("COTISATIONS DE SECURITE SOCIALE")
    , titreChomage("ASSURANCE CHOMAGE")
    , titreRetraite("RETRAITE COMPLEMENTAIRE")
    , titrePrevoyance("PREVOYANCE")
    , titreTaxes("TAXES ET PARTICIPATION")
    , maladie(libelle(". Maladie"))
    , veuvage(libelle(". Veuvage"))
    , vieillesse(libelle(". Vieillesse"))
    , reductionBasSalaire(libelle(". Réduction bas salaire"))
    , allocationsFamiliales(libelle(". Allocations familiales"))
    , solidariteAutonomie(libelle(". Contribution solidarité autonomie"))
    , dialogueSocial(libelle(". Contribution au dialogue social"))
    , accidentTravail(libelle(". Accident du travail"))
    , logementTrancheA(libelle(". Aide au logement  Tranche A"))
    , logementTotalite(libelle(". Aide au logement  Totalité du salaire "))
    , transport(libelle("Versement de transport"))
    , chomageA(libelle(". Chômage  Tranche A"))
    , chomageB(libelle(". Chômage  Tranche B"))
    , ags(libelle(". A.G.S."))
    , unifieT1(libelle(". Régime unifié  Tranche 1"))
    , unifieT2(libelle(". Régime unifié  Tranche 2"))
    , cet(libelle(". C.E.T."))
    , cegT1(libelle(". C.E.G.   Tranche 1"))
    , cegT2(libelle(". C.E.G.   Tranche 2"))
    , auDelaPlafond(libelle("> 1 PSS", 23))
    , apec(libelle(". A.P.E.C."))
    , peeAbondement(libelle(". PEE Abondement"))
    , percoAbondement(libelle(". PERCO Abondement"))
    , percoCotisation(libelle(". PERCO Cotisation sociale spéciale"))
    , article82(libelle(". Article 82"))
    , article83(libelle(". Article 83"))
    , article83A(libelle(". Article 83  Tranche A"))
    , article83B(libelle(". Article 83  Tranche B"))
    , article83BSeule(libelle("Tranche B", 21))
    , article83C(libelle(". Article 83  Tranche C"))
    , article83CSeule(libelle("Tranche C", 21))
    , decesT1(libelle(". Décès  Inc.  Inv.    Tranche 1"))
    , prevoyanceT2(libelle("Tranche 2", 33))
    , complementaireMaladie(libelle(". Complémentaire maladie"))
    , construction(libelle(". Participation à la construction"))
    , apprentissage(libelle(". Taxe d'apprentissage"))
    , formation(libelle(". Formation professionnelle"))
    , forfaitPrevoyance(libelle(". Forfait social sur prévoyance de groupe"))
    , forfaitSocial(libelle(". Forfait social"))
    , taxeSalaires(libelle(". Taxe sur les salaires"))
    , csgNonDeductible("CSG non déductible")
    , csgDeductible("CSG déductible")
    , crds("CRDS")
    , csgPEE("CSG & CRDS sur PEE")
    , csgPERCO("CSG & CRDS sur PERCO")
{
}

void CalculeEtatRemuneration(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                             double Salaire, double Art82a, double Art82b)
{
    etatRemuneration(nullptr, {nullptr, CategorieCourante, EtatSimule}, Personne, Drapeau1, Drapeau2, Salaire, Art82a,
                     Art82b, std::nullopt);
}

void CalculeEtatRemuneration(const ContexteEtats& run, const std::string& Personne, const std::string& Drapeau1,
                             const std::string& Drapeau2, double Salaire, double Art82a, double Art82b,
                             std::optional<bool> dirigeant)
{
    etatRemuneration(&run, {nullptr, CategorieCourante, EtatSimule}, Personne, Drapeau1, Drapeau2, Salaire, Art82a,
                     Art82b, dirigeant);
}

void CalculeEtatRemuneration(const ContexteEtats& run, const TauxCategorieEtat& taux, const std::string& categorie,
                             const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                             double Salaire, double Art82a, double Art82b, std::optional<bool> dirigeant)
{
    etatRemuneration(&run, {&taux, categorie, false}, Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b,
                     dirigeant);
}

void CalculeEtatSalarie(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                        double Salaire, double Art82a, double Art82b, int Passe, float& Fiscal, float& Social,
                        const ContexteEtats* run, std::optional<bool> dirigeantConnu)
{
    etatSalarie(Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b, Passe, Fiscal, Social, run,
                {nullptr, CategorieCourante, EtatSimule}, dirigeantConnu);
}

namespace {

void etatSalarie(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                 double Salaire, double Art82a, double Art82b, int Passe, float& Fiscal, float& Social,
                 const ContexteEtats* run, const TauxEtat& tauxEtat, std::optional<bool> dirigeantConnu)
{
    const bool simule = tauxEtat.simule;
    const std::string& categorieCourante = tauxEtat.categorie;
    // The labels and general rates: the run's, or this statement's own.
    // (On the heap: a statement's frame holding their room would clear it.)
    std::unique_ptr<const LibellesEtatSalarie> propres;
    if (!run)
        propres = std::make_unique<const LibellesEtatSalarie>();
    const LibellesEtatSalarie& L = run ? run->libelles : *propres;
    const TauxGenerauxEtat* g = run ? &run->taux : nullptr;
    const bool section = run != nullptr;
    // 1. The person (an ordinary employee when absent), the rates, the ceilings.
    std::vector<uint8_t> personneSauvee;
    bool dirigeant = false;
    if (dirigeantConnu) {
        dirigeant = *dirigeantConnu;
    } else {
        personneSauvee = CLISOC.save();
        const std::string cle = clePersonne(Personne);
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        if (HEnDehors() || CLISOC.keyText(1) != cle)
            CLISOC.clear();
        dirigeant = CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1";
    }
    const RecordBuffer& taux = simule ? CharSocSimule : CharSocCourant;
    if (!tauxEtat.taux && taux.size() == CHARSOC.size())
        std::copy(taux.data(), taux.data() + taux.size(), CHARSOC.data());
    // Article 83 and provident cover: the simulated rates when they hold any.
    bool simule83 = false;
    bool simulePrevoyance = false;
    if (simule) {
        double somme83 = 0;
        for (int champ = charsoc::ART83_PSS; champ <= charsoc::ART83_TC; ++champ)
            for (int rang = 1; rang <= 3; ++rang)
                somme83 += CharSocSimule.real(champ, rang);
        simule83 = Arrondi(somme83 * 1000) != 0;
        double sommePrevoyance = 0;
        for (int champ = charsoc::PREV_TA; champ <= charsoc::PREV_TC; ++champ)
            sommePrevoyance += CharSocSimule.real(champ, TripletTaux::Total);
        simulePrevoyance = sommePrevoyance != 0;
    }
    const TauxCategorieEtat C = tauxEtat.taux ? *tauxEtat.taux
                                              : TauxCategorieEtat::lus(CHARSOC, simule83 ? CharSocSimule : CharSocCourant,
                                                                       simulePrevoyance ? CharSocSimule : CharSocCourant);
    if (run)
        FixePlafondSecu(run->plafondSecu);
    else
        ChargePlafondSecu(AnneeParametres, "A");
    EffaceEtat();

    const int effectif = SOCIETE.integer(societe::TOTEFF, 1);
    const bool onzeEtPlus = effectif >= SeuilEffectif11;
    const bool cinquanteEtPlus = effectif >= SeuilEffectif50;
    const bool soumis1 = Drapeau1 == "O";
    const bool soumis2 = Drapeau2 == "O";

    // 2. 3. The running base; pass 2 adds the social excess and reports the fiscal one.
    const double E = Passe == 2 && arrondiPositif(Social) ? Social : 0.0;
    double B = Salaire + Art82a + Art82b + E;
    if (Passe == 2 && arrondiPositif(Fiscal))
        AjouteLigneEtat("99", L.excedentFiscal, 0, 0, Fiscal, GenreLigneEtat::ExcedentFiscal);

    // 4. 5. Social security.
    AjouteTitreEtat("00", L.titreSecurite);
    if (!soumis1)
        B -= Art82a;
    if (!soumis2)
        B -= Art82b;
    RepartitTranchesPlafond(B);
    ligne("02", L.maladie, B,
          B <= MaladieSeuilPlein && !dirigeant ? MaladieTauxReduit : tauxPatronal(g, Maladie),
          tauxSalarial(g, Maladie));
    general(g, "03", L.veuvage, B, Veuvage);
    general(g, "04", L.vieillesse, TrancheA, VieillesseTrancheA);
    general(g, "05", L.vieillesse, B, VieillesseTotalite);
    if (!dirigeant)
        AjouteMontantsEtat("06", L.reductionBasSalaire, -double(ReductionBasSalaire(B)), 0);
    if (!dirigeant && B <= FamilleSeuilReduit)
        ligne("07", L.allocationsFamiliales, B, FamilleTauxReduit, 0);
    else
        general(g, "07", L.allocationsFamiliales, B, AllocationsFamiliales);
    ligne("08", L.solidariteAutonomie, B, SolidariteAutonomie, 0);
    if (!dirigeant)
        ligne("09", L.dialogueSocial, B, DialogueSocial, 0);
    categorie("10", L.accidentTravail, B, C.accident);
    if (!cinquanteEtPlus)
        general(g, "11", L.logementTrancheA, TrancheA, LogementTrancheA);
    else
        general(g, "11", L.logementTotalite, B, LogementTotalite);
    if (onzeEtPlus)
        categorie("12", L.transport, B, C.transport);

    // 6. Unemployment: none for an executive director, whose theoretical
    // contributions are kept aside.
    AjouteTitreEtat("00", L.blanc);
    AjouteTitreEtat("00", L.titreChomage);
    if (dirigeant) {
        CotisationsChomageTheoriques.Patronal = TrancheA * tauxPatronal(g, ChomageTrancheA)
            + TrancheB * tauxPatronal(g, ChomageTrancheB) + (TrancheA + TrancheB) * tauxPatronal(g, AGS);
        CotisationsChomageTheoriques.Salarial = TrancheA * tauxSalarial(g, ChomageTrancheA)
            + TrancheB * tauxSalarial(g, ChomageTrancheB) + (TrancheA + TrancheB) * tauxSalarial(g, AGS);
    } else {
        general(g, "13", L.chomageA, TrancheA, ChomageTrancheA);
        general(g, "14", L.chomageB, TrancheB, ChomageTrancheB);
        general(g, "15", L.ags, TrancheA + TrancheB, AGS);
    }

    // 7. Complementary retirement.
    if (soumis1)
        B -= Art82a;
    if (soumis2)
        B -= Art82b;
    RepartitTranchesPlafond(B);
    AjouteTitreEtat("00", L.blanc);
    AjouteTitreEtat("00", L.titreRetraite);
    categorie("16", L.unifieT1, TrancheA, C.unifieT1);
    if (categorieCourante == "1" || (categorieCourante == "2" && SOCIETE.text(societe::StatutArticle36) == "1")) {
        categorie("17", L.unifieT2, TrancheB + TrancheC, C.unifieT2);
        if (B >= PlafondSecu)
            general(g, "46", L.cet, TrancheA + TrancheB + TrancheC, CET);
        ligne("43", L.cegT1, TrancheA, CegTranche1Patronal, CegTranche1Salarial);
        ligne("44", L.cegT2, TrancheB + TrancheC, CegTranche2Patronal, CegTranche2Salarial);
    } else {
        const double t2 = B <= PlafondSecu ? 0.0 : std::min(B, 3 * PlafondSecu) - PlafondSecu;
        categorie("16", L.auDelaPlafond, t2, C.unifieT2);
        ligne("43", L.cegT1, TrancheA, CegTranche1Patronal, CegTranche1Salarial);
        ligne("44", L.cegT2, t2, CegTranche2Patronal, CegTranche2Salarial);
    }
    if (categorieCourante == "1")
        general(g, "19", L.apec, TrancheA + TrancheB, APEC);

    // 8. Savings top-ups; FS is the base of the forfait social.
    double FS = 0;
    if (simule) {
        ChargeProduitPEE(Personne, "SIM", run ? &run->produits() : nullptr);
        double a = ProduitPEE.abondement();
        if (a > 0) {
            a = std::min(a, PlafondAbondementPEE);
            ligne("35", L.peeAbondement, a, 1, 0);
            FS += a;
        }
    } else {
        // The loader reads the plan of the current person: this person's, here.
        const std::string personneCourante = CodePersonneCourante;
        CodePersonneCourante = Personne;
        ChargeProduitPEEPEI(run ? &run->produits() : nullptr);
        CodePersonneCourante = personneCourante;
        const std::string annee = run ? run->annee : Gauche(DateDuJour(0), 4);
        // Most entries hold the same year (0 when unused): each written once.
        int32_t derniere = 0;
        bool dansAnnee = run ? run->anneeNulle : EntierEnChaine(0, 4) == annee;
        for (int i = 1; i <= TProduitPEEPEI::kEntrees; ++i) {
            // A top-up of 0 adds no line and nothing to FS.
            const double a = ProduitPEEPEI.abondement(i);
            if (a == 0)
                continue;
            if (const int32_t an = ProduitPEEPEI.annee(i); an != derniere) {
                derniere = an;
                dansAnnee = EntierEnChaine(an, 4) == annee;
            }
            if (!dansAnnee)
                continue;
            ligne("35", L.peeAbondement, a, 1, 0);
            FS += a;
        }
    }
    ChargeProduitPERCO(Personne, simule ? "SIM" : "SOC", run ? &run->produits() : nullptr);
    double perco = 0;
    if (abondementPERCO() > 0) {
        perco = std::min<double>(abondementPERCO(), PlafondAbondementPERCO);
        ligne("33", L.percoAbondement, perco, 1, 0);
        FS += perco;
        if (perco > SeuilContributionPERCO)
            ligne("34", L.percoCotisation, perco - SeuilContributionPERCO, ContributionSpecialePERCO, 0);
    }

    // 9. 10. Article 82, on the pay alone.
    B -= E;
    RepartitTranchesPlafond(B);
    const int debut82 = NbSalariesEtat + 1;
    AjouteMontantsEtat("21", L.article82, Art82a + Art82b, 0);
    const float art82 = total(section, debut82, "21", 2);

    // 11. Article 83.
    const int debut83 = NbSalariesEtat + 1;
    categorie("22", L.article83, PlafondSecu, C.article83);
    categorie("23", L.article83A, TrancheA, C.article83A);
    const double taux83A = C.totalArticle83A;
    categorie("24", taux83A == 0 ? L.article83B : L.article83BSeule, TrancheB, C.article83B);
    categorie("25", taux83A + C.totalArticle83B == 0 ? L.article83C : L.article83CSeule, TrancheC, C.article83C);
    const float art83 = employeur(section, debut83, {"22", "23", "24", "25"});
    const float margeSociale = run ? MargeSocialeRetraite(static_cast<float>(B), 0, run->plafondAnnuelSecu)
                                   : MargeSocialeRetraite(static_cast<float>(B), 0);
    FS += art83 <= margeSociale ? art83 : margeSociale;

    // 12. Excesses of supplementary pensions (first pass).
    // The ceiling of the legal margins (first pass).
    const double pass = Passe != 1 ? 0 : run ? run->plafondAnnuelSecu
                                             : PlafondAnnuelSecu();
    if (Passe == 1) {
        const float p = static_cast<float>(perco);
        const float m = MargeSocialeRetraite(static_cast<float>(B), p, pass);
        if (arrondiNegatif(m)) {
            Social = art82 + art83;
        } else {
            const float m2 = MargeSocialeRetraite(static_cast<float>(B), p + art82 + art83, pass);
            Social = arrondiNegatif(m2) ? std::fabs(m2) : 0.0f;
        }
        const float f = MargeFiscaleRetraite(static_cast<float>(B), p, pass);
        if (arrondiNegatif(f)) {
            Fiscal = art82 + art83;
        } else {
            const float f2 = MargeFiscaleRetraite(static_cast<float>(B), p + art82 + art83, pass);
            Fiscal = arrondiNegatif(f2) ? std::fabs(f2) : 0.0f;
        }
    }

    // 13. Provident cover.
    AjouteTitreEtat("00", L.blanc);
    AjouteTitreEtat("00", L.titrePrevoyance);
    const int debutPrevoyance = NbSalariesEtat + 1;
    categorie("26", L.decesT1, TrancheA, C.decesT1);
    categorie("27", L.prevoyanceT2, TrancheB + TrancheC, C.prevoyanceT2);
    categorie("29", L.complementaireMaladie, PlafondSecu, C.complementaireMaladie);
    const double RS = art83;
    const float pe = employeur(section, debutPrevoyance, {"26", "27", "29"});
    const double PG = pe;

    // 14. Excesses of provident contributions (first pass).
    if (Passe == 1) {
        const float ms = MargeSocialePrevoyance(static_cast<float>(B), pe, pass);
        if (arrondiNegatif(ms))
            Social += std::fabs(ms);
        const float pt = pe + total(section, debutPrevoyance, "26", 1) + total(section, debutPrevoyance, "27", 1)
            + total(section, debutPrevoyance, "29", 1);
        const float mf = MargeFiscalePrevoyance(static_cast<float>(B), pt, pass);
        if (arrondiNegatif(mf))
            Fiscal += std::fabs(mf);
    }

    // 15. Taxes and participations.
    if (soumis1)
        B += Art82a;
    if (soumis2)
        B += Art82b;
    B += E;
    RepartitTranchesPlafond(B);
    AjouteTitreEtat("00", L.blanc);
    AjouteTitreEtat("00", L.titreTaxes);
    if (cinquanteEtPlus)
        general(g, "30", L.construction, B, Construction);
    general(g, "31", L.apprentissage, B, Apprentissage);
    general(g, "32", L.formation, B, onzeEtPlus ? FormationOnzeEtPlus : FormationMoinsDeOnze);

    // 16. Forfait social and payroll tax.
    if (!soumis1)
        B += Art82a;
    if (!soumis2)
        B += Art82b;
    RepartitTranchesPlafond(B);
    if (onzeEtPlus) {
        general(g, "42", L.forfaitPrevoyance, PG, ForfaitPrevoyance);
        if (arrondiPositif(FS))
            ligne("50", L.forfaitSocial, FS, ForfaitSocial, 0);
    }
    if (SOCIETE.text(societe::TAXESAL) == "1") {
        if (Arrondi(ProportionTaxeSalaires * 10000.0) == 0)
            ProportionTaxeSalaires = 1.0f;
        AjouteMontantsEtat("47", L.taxeSalaires, CalculeTaxeSalaires(B), 0);
    }

    // 17. CSG and CRDS.
    AjouteTitreEtat("00", L.blanc);
    const struct {
        std::string_view code;
        const LibellesEtatSalarie::Contribution& libelles;
        int entree;
    } contributions[] = {
        {"01", L.csgNonDeductible, CsgNonDeductible},
        {"45", L.csgDeductible, CsgDeductible},
        {"41", L.crds, CRDS},
    };
    for (const auto& c : contributions) {
        if (B < Plafond4) {
            general(g, c.code, c.libelles.texte, AssietteCsgCrds * B, c.entree);
        } else {
            general(g, c.code, c.libelles.jusquA4, AssietteCsgCrds * Plafond4, c.entree);
            general(g, c.code, c.libelles.auDelaDe4, B - Plafond4, c.entree);
        }
        general(g, c.code, c.libelles.retraite, RS, c.entree);
        general(g, c.code, c.libelles.groupe, PG, c.entree);
    }

    // 18. CSG and CRDS on the top-ups, paid by the employer.
    const double tauxCsgCrds = tauxSalarial(g, CsgDeductible) + tauxSalarial(g, CsgNonDeductible)
        + tauxSalarial(g, CRDS);
    ChargeProduitPEE(Personne, simule ? "SIM" : "SOC", run ? &run->produits() : nullptr);
    if (ProduitPEE.abondement() > 0) {
        const double a = std::min<double>(ProduitPEE.abondement(), PlafondAbondementPEE);
        ligne("49", L.csgPEE, AssietteCsgCrds * a, tauxCsgCrds, 0);
    }
    if (perco > 0)
        ligne("49", L.csgPERCO, AssietteCsgCrds * perco, tauxCsgCrds, 0);

    // 19.
    if (!dirigeantConnu)
        CLISOC.restore(personneSauvee);
}

} // namespace

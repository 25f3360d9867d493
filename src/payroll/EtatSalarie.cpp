/*
 * Builds the pay statement of one person, contribution line by contribution line, and works out
 * how far supplementary pension and provident contributions overrun their social and fiscal
 * margins. ContexteEtats holds what a run of statements shares (ceilings, rates, headcount),
 * SocieteEtat and PersonneEtat what belongs to the company and the person; PasseEtat turns them
 * into lines. DresseEtatSalarie runs a first pass for the excesses and, when the social one is
 * large enough, starts again with it in the bases. The entry points at the end work on globals:
 * they expect the SOCIETE record, CodeSocieteCourante, AnneeParametres, CategorieCourante,
 * EtatSimule and the rate buffers to be set beforehand, and they publish the result to the shared
 * table.
 */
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
#include "services/dossier/PyramideAges.h"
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

// Set by CalculeEtatRemuneration through etatDesGlobales. CalculeEtatSalarie leaves both excesses
// alone and hands its own back through its reference parameters.
float ExcedentSocial = 0;
float ExcedentFiscal = 0;
// Replaced when the statement is a director's; after anyone else's statement it still holds the
// earlier director's amounts.
CotisationsChomage CotisationsChomageTheoriques;

namespace {

// Ranks of the employer and employee shares inside a rate triplet field.
constexpr int P = TripletTaux::Patronal;
constexpr int S = TripletTaux::Salarial;

// The sign is taken after rounding, so a float residue that Arrondi brings to 0 counts as no
// amount. The excess and margin tests below rely on this.
bool arrondiPositif(double v)
{
    return Arrondi(v) > 0;
}

bool arrondiNegatif(double v)
{
    return Arrondi(v) < 0;
}

// Takes the two shares of a rate field and leaves its total rank aside.
TauxCategorieEtat::Parts parts(const RecordBuffer& taux, int champ)
{
    return {taux.real(champ, P), taux.real(champ, S)};
}

// The cast matters: where char is signed, a byte such as 0xE9 is negative and would pass a plain
// comparison with 0x80.
bool ascii(std::string_view texte)
{
    return std::all_of(texte.begin(), texte.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Key of 17 characters: the person code on 9, then the company code on 8, both cut or padded with
// spaces. "AB" in company "S1" gives "AB", 7 spaces, "S1", 6 spaces.
std::string clePersonne(const std::string& personne)
{
    std::string_view code = personne;
    while (!code.empty() && code.back() == ' ')
        code.remove_suffix(1);
    const std::string& societe = CodeSocieteCourante;
    // Outside ASCII a byte is not sure to be a character, so a cut or padding counted in bytes
    // could be wrong; such codes go through CompleteChaine.
    if (!ascii(code) || !ascii(societe))
        return CompleteChaine(code, 9) + CompleteChaine(societe, 8);
    // One byte a character: CompleteChaine's cut and padding, in place.
    std::string cle;
    cle.reserve(17);
    // The cut to 9 comes before the padding, so the company code starts at position 9 whatever the
    // length of the person code.
    cle.append(code.substr(0, 9)).resize(9, ' ');
    cle.append(societe, 0, 8).resize(17, ' ');
    return cle;
}

} // namespace

// Gives other code the same key that DirigeantEtat uses to search CLISOC.
std::string CleEtatPersonne(const std::string& Personne)
{
    return clePersonne(Personne);
}

// Three sources, because a simulation can replace the article 83 rates or the provident rates
// alone while the rest stay those of the main buffer. Passing the same buffer three times reads
// one plain set of rates.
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
    // These two totals produce no amount: they decide which article 83 label the tranche B and C
    // lines carry.
    t.totalArticle83A = article83.real(charsoc::ART83_TA, 1);
    t.totalArticle83B = article83.real(charsoc::ART83_TB, 1);
    t.decesT1 = parts(prevoyance, charsoc::PREV_TA);
    t.prevoyanceT2 = parts(prevoyance, charsoc::PREV_TB);
    t.complementaireMaladie = parts(prevoyance, charsoc::CM_STP);
    return t;
}

// Reads a category's rates at the first request and answers from the map afterwards, so a rate
// changed during a run is not seen by the context already in use.
const TauxCategorieEtat& ContexteEtats::tauxCategorie(const std::string& categorie) const
{
    const auto trouve = tauxCategories_.find(categorie);
    if (trouve != tauxCategories_.end())
        return trouve->second;
    // Local buffers receive both copies, and the current one then serves as all three sources: a
    // context's own rates are not the simulated ones.
    RecordBuffer courant(CHARSOC.tableName(), CHARSOC.size());
    RecordBuffer simule(CHARSOC.tableName(), CHARSOC.size());
    LitTauxCotisations(categorie, courant, simule, effectifCategorie(categorie));
    return tauxCategories_.emplace(categorie, TauxCategorieEtat::lus(courant, courant, courant)).first->second;
}

// Built at the first request and then shared by the statements of the run, so a run that needs no
// plan rows does not pay for them.
const ProduitsSociete& ContexteEtats::produits() const
{
    if (!produits_)
        produits_.emplace();
    return *produits_;
}

// Turns category "1", "2" or "3" into index 0, 1 or 2. Any other text, or a context without
// counts, gives no value instead of an index out of the array.
std::optional<int> ContexteEtats::effectifCategorie(const std::string& categorie) const
{
    if (!effectifsCategories || categorie.size() != 1 || categorie[0] < '1' || categorie[0] > '3')
        return std::nullopt;
    return (*effectifsCategories)[static_cast<size_t>(categorie[0] - '1')];
}

// Counts the staff as of today; a caller that already holds a count for its date passes it to the
// other overload and spares this one.
ContexteEtats ContexteEtats::lu()
{
    return lu(PersonnelALaDate(DateDuJour(0)));
}

// Reads once what the statements of a run have in common. AnneeParametres must already be the
// working year, since the ceilings, thresholds, reduction and general rates are taken for it.
ContexteEtats ContexteEtats::lu(const PersonnelALaDate& personnel)
{
    // In a statement's order: the PLAFSECU buffer ends on the working year's row.
    ContexteEtats c;
    // The total and the counts by category come from the same PersonnelALaDate, so they describe
    // the same date.
    c.effectif = personnel.effectifSalarie();
    c.effectifsCategories = {personnel.effectif(1), personnel.effectif(2), personnel.effectif(3)};
    // This load must come before the copy of PlafondSecu just below, which would otherwise keep
    // the ceiling of whichever year was loaded before.
    ChargePlafondSecu(AnneeParametres, "A");
    c.plafondSecu = PlafondSecu;
    c.seuilsTauxReduits = SeuilsTauxReduitsAnnee(AnneeParametres);
    c.reduction = ReductionGeneraleAnnee(AnneeNumerique(AnneeParametres));
    c.plafondAnnuelSecu = PlafondAnnuelSecu();
    c.taux = TauxGenerauxEtat::lus();
    // The calendar year of today, not AnneeParametres: it selects the savings top-ups, while the
    // rates follow the working year.
    c.annee = Gauche(DateDuJour(0), 4);
    return c;
}

// The person built from arguments, with current rates and non-simulated top-ups, without reading
// CategorieCourante, EtatSimule or the global rate buffers. Its rows come from the shared
// produits().
PersonneEtat ContexteEtats::personne(const std::string& code, const std::string& categorie, bool dirigeant) const
{
    PersonneEtat p;
    p.dirigeant = dirigeant;
    p.categorie = categorie;
    p.taux = tauxCategorie(categorie);
    p.abondements = LitAbondementsEtat(code, false, annee, &produits());
    return p;
}

// Reads the SOCIETE buffer and the global ProportionTaxeSalaires as they stand, so the company
// must be open before the call. The headcount comes from the caller, to stay that of the context.
SocieteEtat SocieteEtat::lue(int effectif)
{
    SocieteEtat s;
    s.effectif = effectif;
    s.taxeSalaires = SOCIETE.text(societe::TAXESAL) == "1";
    s.article36CommeCadres = SOCIETE.text(societe::StatutArticle36) == "1";
    s.proportionTaxeSalaires = ProportionTaxeSalaires;
    return s;
}

TauxGenerauxEtat TauxGenerauxEtat::lus()
{
    return lus(AnneeNumerique(AnneeParametres));
}

TauxGenerauxEtat TauxGenerauxEtat::lus(int annee)
{
    TauxGenerauxEtat t;
    // Starts at 1 so that the entry number is also the index; slot 0 is not filled.
    for (size_t entree = 1; entree < t.patronal.size(); ++entree) {
        t.patronal[entree] = TauxPatronalGeneral(static_cast<int>(entree));
        t.salarial[entree] = TauxSalarialGeneral(static_cast<int>(entree));
    }
    // A default rate the law changed takes its value for the year's pay; a
    // rate typed otherwise stays.
    for (const TauxGeneralParDefaut& d : TauxGenerauxParDefautAnnee(annee)) {
        const auto i = static_cast<size_t>(d.entree);
        if (EstTauxGeneralParDefaut(d.entree, static_cast<float>(t.patronal[i]), static_cast<float>(t.salarial[i]))) {
            t.patronal[i] = d.patronal;
            t.salarial[i] = d.salarial;
        }
    }
    return t;
}

namespace {

// Indents with non-breaking spaces. The default of 3 suits an ordinary line; wider values such as
// 21 or 33 push a continuation label, "Tranche B" for example, under the end of the label it
// completes.
LibelleLigne libelle(const char* texte, int espaces = 3)
{
    return LibelleLigne(EspacesInsecables(espaces) + texte);
}

} // namespace

// The variants one CSG or CRDS contribution may need: one label for a pay below 4 ceilings, two
// for a pay split at 4 ceilings, and one each for the retirement and group insurance bases.
LibellesEtatSalarie::Contribution::Contribution(const std::string& t)
    : texte(t)
    , jusquA4(t + " (1 à 4 PASS)")
    , auDelaDe4(t + " (> 4 PASS)")
    , retraite(t + " (Retraite supplémentaire)")
    , groupe(t + " (Assurance groupe)")
{
}

// The labels are prepared once and reached by reference from the context, so writing a line does
// not build its text again.
LibellesEtatSalarie::LibellesEtatSalarie()
    : excedentFiscal("Réintégration de l'excédent fiscal")
    , blanc(" ")
    , titreSecurite("COTISATIONS DE SÉCURITÉ SOCIALE")
    , titreChomage("ASSURANCE CHÔMAGE")
    , titreRetraite("RETRAITE COMPLÉMENTAIRE")
    , titrePrevoyance("PRÉVOYANCE")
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
    , transport(libelle(". Versement de transport"))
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

namespace {

// One pass of a statement. Its employer and employee lines through these,
// which write nothing without a rate or for a base not above 0 (such a line
// is not asked for).
class PasseEtat {
public:
    // Keeps references to the context, the company, the person and the result, which must all
    // outlive the pass. The lines go straight into resultat.etat.
    PasseEtat(const ContexteEtats& contexte, const SocieteEtat& societe, const PersonneEtat& personne,
              ResultatEtatSalarie& resultat)
        : L(contexte.libelles)
        , g_(contexte.taux)
        , societe_(societe)
        , personne_(personne)
        , r_(resultat)
        , etat_(resultat.etat)
        , plafond1_(contexte.plafondSecu)
        , plafond4_(4.0 * plafond1_)
        , plafond8_(8.0 * plafond1_)
        , plafondAnnuel_(contexte.plafondAnnuelSecu)
        , seuils_(contexte.seuilsTauxReduits)
        , reduction_(contexte.reduction)
    {
    }

    // Pass 1 computes the two excesses; pass 2 adds the social excess to the
    // bases and writes the fiscal-excess line.
    void calcule(const RemunerationEtat& paie, bool simule, int passe, float& Fiscal, float& Social);

private:
    void ligne(std::string_view code, const LibelleLigne& texte, double base, double patronal, double salarial)
    {
        // Both shares must be 0 for the line to be dropped: a contribution borne by one side alone
        // is still written.
        if (base <= 0 || (patronal == 0 && salarial == 0))
            return;
        etat_.ajoute(code, texte, base, patronal, salarial);
    }
    // A contribution of an entry of the general block.
    void general(std::string_view code, const LibelleLigne& texte, double base, int entree)
    {
        ligne(code, texte, base, patronal(entree), salarial(entree));
    }
    // A contribution of a category rate.
    void categorie(std::string_view code, const LibelleLigne& texte, double base, const TauxCategorieEtat::Parts& taux)
    {
        ligne(code, texte, base, taux.patronal, taux.salarial);
    }
    double patronal(int entree) const { return g_.patronal[static_cast<size_t>(entree)]; }
    double salarial(int entree) const { return g_.salarial[static_cast<size_t>(entree)]; }
    // Sums the employer amounts of the given codes from line `premiere` on, so that only the block
    // just written counts. A code whose line was dropped adds nothing.
    float employeur(int premiere, std::initializer_list<const char*> codes) const
    {
        float somme = 0;
        for (const char* code : codes)
            somme += etat_.total(code, 2, premiere);
        return somme;
    }
    TranchesPlafond tranches(double montant) const { return Tranches(montant, plafond1_, plafond4_, plafond8_); }
    // The employer amount of the line written since the statement held
    // `avant` lines (0 when none was).
    double patronalEcrit(int avant) const
    {
        // The count is compared because `ligne` may have written nothing; without the test the
        // last line would belong to another contribution and its amount would be taken for this
        // one.
        return etat_.nombre() > avant ? etat_.ligne(etat_.nombre()).MontantPatronal.valeur() : 0.0;
    }
    void plafonneReduction(int ligneReduction, double unifieT1);

    const LibellesEtatSalarie& L;
    const TauxGenerauxEtat& g_;
    const SocieteEtat& societe_;
    const PersonneEtat& personne_;
    ResultatEtatSalarie& r_;
    EtatRemuneration& etat_;
    // The order of declaration is needed: members are initialised in that order, and the 4 and 8
    // ceilings are computed from the first.
    const double plafond1_, plafond4_, plafond8_; // 1, 4 and 8 ceilings
    const double plafondAnnuel_; // the PASS of the legal margins
    const SeuilsTauxReduits seuils_;
    const ReductionGenerale reduction_;
};

// Writes one whole statement. Fiscal and Social are results in pass 1 and inputs in pass 2, which
// leaves them unchanged. The steps cannot be moved freely: they share the running base B, which
// each adjustment leaves ready for the next block.
void PasseEtat::calcule(const RemunerationEtat& paie, bool simule, int Passe, float& Fiscal, float& Social)
{
    const double Salaire = paie.salaire, Art82a = paie.art82a, Art82b = paie.art82b;
    const bool soumis1 = paie.art82aSoumis;
    const bool soumis2 = paie.art82bSoumis;
    const bool dirigeant = personne_.dirigeant;
    const TauxCategorieEtat& C = personne_.taux;
    const std::string& categorieCourante = personne_.categorie;
    const double PlafondSecu = plafond1_;
    // The thresholds of 11 and of the year's reduction are kept apart: the first governs
    // transport, the training rate and the forfait social, the second housing aid and
    // construction.
    const bool onzeEtPlus = OnzeSalariesEtPlus(societe_.effectif);
    // The headcount from which FNAL is due on the whole pay and construction
    // at all: 50 from 2020, 20 before (the year's reduction holds it).
    const bool cinquanteEtPlus = societe_.effectif >= reduction_.seuilEffectif;

    // 2. 3. The running base; pass 2 adds the social excess and reports the fiscal one.
    const double E = Passe == 2 && arrondiPositif(Social) ? Social : 0.0;
    // Path of B for a pay of 40 000, a subject Art82a of 2 000, a non-subject Art82b of 1 000 and
    // an excess of 500: 43 500 here, 42 500 for social security, 40 500 for complementary
    // retirement, 40 000 for articles 82 and 83 and provident cover, 42 500 for taxes, then 43 500
    // again for the forfait social step, payroll tax and CSG.
    double B = Salaire + Art82a + Art82b + E;
    if (Passe == 2 && arrondiPositif(Fiscal))
        etat_.ajoute("99", L.excedentFiscal, 0, 0, Fiscal, GenreLigneEtat::ExcedentFiscal);

    // 4. 5. Social security.
    etat_.ajouteTitre("00", L.titreSecurite);
    // An article 82 amount that is not subject leaves the social security base here and comes back
    // before the payroll tax.
    if (!soumis1)
        B -= Art82a;
    if (!soumis2)
        B -= Art82b;
    // A snapshot of B: it has to be taken again whenever B changes before a block that uses
    // tranches.
    TranchesPlafond t = tranches(B);
    // The reduced employer rate applies up to the threshold included and not to a director; the
    // employee share is the general one in both cases.
    ligne("02", L.maladie, B, B <= seuils_.maladie && !dirigeant ? MaladieTauxReduit : patronal(Maladie),
          salarial(Maladie));
    general("03", L.veuvage, B, Veuvage);
    general("04", L.vieillesse, t.A, VieillesseTrancheA);
    general("05", L.vieillesse, B, VieillesseTotalite);
    // The low-pay reduction, held to the contributions it covers once they
    // are written (plafonneReduction).
    int ligneReduction = 0;
    // The reduction is written as a negative employer amount. Its line number is kept for the
    // later capping, and stays 0 for a director or when no line was added.
    if (!dirigeant) {
        const int avant = etat_.nombre();
        etat_.ajouteMontants("06", L.reductionBasSalaire, -double(ReductionBasSalaire(B, societe_.effectif, reduction_)), 0);
        if (etat_.nombre() > avant)
            ligneReduction = etat_.nombre();
    }
    // The reduced rate carries no employee share, while the general entry brings both of its own.
    if (!dirigeant && B <= seuils_.famille)
        ligne("07", L.allocationsFamiliales, B, FamilleTauxReduit, 0);
    else
        general("07", L.allocationsFamiliales, B, AllocationsFamiliales);
    ligne("08", L.solidariteAutonomie, B, SolidariteAutonomie, 0);
    if (!dirigeant)
        ligne("09", L.dialogueSocial, B, DialogueSocial, 0);
    categorie("10", L.accidentTravail, B, C.accident);
    // One of the two code "11" lines, not both. With a threshold of 50, a company of 49 pays on
    // tranche A and one of 50 on the whole base.
    if (!cinquanteEtPlus)
        general("11", L.logementTrancheA, t.A, LogementTrancheA);
    else
        general("11", L.logementTotalite, B, LogementTotalite);
    if (onzeEtPlus)
        categorie("12", L.transport, B, C.transport);

    // 6. Unemployment: none for an executive director, whose theoretical
    // contributions are kept aside.
    etat_.ajouteTitre("00", L.blanc);
    etat_.ajouteTitre("00", L.titreChomage);
    // A director gets no unemployment line; the amounts are computed apart. With 40 000 in tranche
    // A, 10 000 in tranche B, 0.04 on both and 0.002 for AGS: 1 600 + 400 + 100 = 2 100.
    if (dirigeant) {
        CotisationsChomage c;
        c.Patronal = t.A * patronal(ChomageTrancheA) + t.B * patronal(ChomageTrancheB) + (t.A + t.B) * patronal(AGS);
        c.Salarial = t.A * salarial(ChomageTrancheA) + t.B * salarial(ChomageTrancheB) + (t.A + t.B) * salarial(AGS);
        r_.chomageTheorique = c;
    } else {
        general("13", L.chomageA, t.A, ChomageTrancheA);
        general("14", L.chomageB, t.B, ChomageTrancheB);
        general("15", L.ags, t.A + t.B, AGS);
    }

    // 7. Complementary retirement.
    if (soumis1)
        B -= Art82a;
    if (soumis2)
        B -= Art82b;
    // B now holds the pay and the social excess without any article 82 amount, subject or not.
    t = tranches(B);
    etat_.ajouteTitre("00", L.blanc);
    etat_.ajouteTitre("00", L.titreRetraite);
    const int avantT1 = etat_.nombre();
    categorie("16", L.unifieT1, t.A, C.unifieT1);
    // Taken now, on its own: code "16" may be used a second time below, and a total by code would
    // mix both lines.
    const double unifieT1 = patronalEcrit(avantT1);
    // Category "1", and "2" when the company treats it likewise, contributes on tranches B and C
    // in full; the others stop at 3 ceilings.
    if (categorieCourante == "1" || (categorieCourante == "2" && societe_.article36CommeCadres)) {
        categorie("17", L.unifieT2, t.B + t.C, C.unifieT2);
        // A base equal to the ceiling already owes the CET, whereas the second tranche of the
        // other categories starts strictly above it.
        if (B >= PlafondSecu)
            general("46", L.cet, t.A + t.B + t.C, CET);
        ligne("43", L.cegT1, t.A, CegTranche1Patronal, CegTranche1Salarial);
        ligne("44", L.cegT2, t.B + t.C, CegTranche2Patronal, CegTranche2Salarial);
    } else {
        // The part between 1 and 3 ceilings. With a ceiling of 40 000, a base of 100 000 gives 60
        // 000 and a base of 150 000 gives 120 000 - 40 000 = 80 000.
        const double t2 = B <= PlafondSecu ? 0.0 : std::min(B, 3 * PlafondSecu) - PlafondSecu;
        categorie("16", L.auDelaPlafond, t2, C.unifieT2);
        ligne("43", L.cegT1, t.A, CegTranche1Patronal, CegTranche1Salarial);
        ligne("44", L.cegT2, t2, CegTranche2Patronal, CegTranche2Salarial);
    }
    // Must follow the "43" line, the last of the covered ones to be written: called earlier, it
    // would add up too few contributions and cut the reduction too far.
    plafonneReduction(ligneReduction, unifieT1);
    if (categorieCourante == "1")
        general("19", L.apec, t.A + t.B, APEC);

    // 8. Savings top-ups; FS is the base of the forfait social.
    const AbondementsEtat& abondements = personne_.abondements;
    double FS = 0;
    // The simulation has one PEE amount, capped; the actual statement takes the amounts of peepei
    // one by one, without a cap here.
    if (simule) {
        double a = abondements.pee;
        if (a > 0) {
            a = std::min(a, PlafondAbondementPEE);
            // An employer rate of 1 makes the amount of the line equal to its base.
            ligne("35", L.peeAbondement, a, 1, 0);
            FS += a;
        }
    } else {
        // A negative top-up adds no line, but counts in FS.
        for (const float abondement : abondements.peepei) {
            const double a = abondement;
            ligne("35", L.peeAbondement, a, 1, 0);
            FS += a;
        }
    }
    // Stays 0 without a top-up. The capped value is used again below, for the retirement margins
    // and for the CSG on PERCO.
    double perco = 0;
    if (abondements.perco > 0) {
        perco = std::min<double>(abondements.perco, PlafondAbondementPERCO);
        ligne("33", L.percoAbondement, perco, 1, 0);
        FS += perco;
        // The special contribution bears on the part above the threshold, not on the whole top-up.
        if (perco > SeuilContributionPERCO)
            ligne("34", L.percoCotisation, perco - SeuilContributionPERCO, ContributionSpecialePERCO, 0);
    }

    // 9. 10. Article 82, on the pay alone.
    B -= E;
    // With the excess out, B is the bare pay in both passes. The article 83 and provident lines of
    // pass 2 therefore equal those of pass 1, and the excess does not feed itself.
    t = tranches(B);
    const int debut82 = etat_.nombre() + 1;
    etat_.ajouteMontants("21", L.article82, Art82a + Art82b, 0);
    const float art82 = etat_.total("21", 2, debut82);

    // 11. Article 83.
    const int debut83 = etat_.nombre() + 1;
    // The base is one full ceiling whatever the pay, unlike the three tranche lines that follow.
    categorie("22", L.article83, PlafondSecu, C.article83);
    categorie("23", L.article83A, t.A, C.article83A);
    const double taux83A = C.totalArticle83A;
    // When a tranche above has a rate, its line already bears the "Article 83" title and this one
    // is a mere continuation; otherwise this line needs the full title. Tranche C follows the same
    // rule with the rates of A and B together.
    categorie("24", taux83A == 0 ? L.article83B : L.article83BSeule, t.B, C.article83B);
    categorie("25", taux83A + C.totalArticle83B == 0 ? L.article83C : L.article83CSeule, t.C, C.article83C);
    const float art83 = employeur(debut83, {"22", "23", "24", "25"});
    // Takes plafondAnnuel_ directly because the forfait social base is needed in both passes,
    // while `pass` below is 0 in the second.
    const float margeSociale = MargeSocialeRetraite(static_cast<float>(B), 0, plafondAnnuel_);
    // The part within the margin enters the base: 3 000 of contributions against a margin of 2 000
    // adds 2 000.
    FS += art83 <= margeSociale ? art83 : margeSociale;

    // 12. Excesses of supplementary pensions (first pass).
    // The ceiling of the legal margins (first pass).
    const double pass = Passe != 1 ? 0 : plafondAnnuel_;
    // The margin is first tested with the PERCO top-up alone. If that already exceeds it, the
    // whole of articles 82 and 83 is excess; if not, only the overrun once they are added. With 1
    // 000 left after PERCO and 1 500 of contributions, the excess is 500; with the margin already
    // at -200, it is 1 500, not 1 700.
    if (Passe == 1) {
        const float p = static_cast<float>(perco);
        const float m = MargeSocialeRetraite(static_cast<float>(B), p, pass);
        if (arrondiNegatif(m)) {
            Social = art82 + art83;
        } else {
            const float m2 = MargeSocialeRetraite(static_cast<float>(B), p + art82 + art83, pass);
            Social = arrondiNegatif(m2) ? std::fabs(m2) : 0.0f;
        }
        // Same two steps against the fiscal margin, which can give a different excess from the
        // social one.
        const float f = MargeFiscaleRetraite(static_cast<float>(B), p, pass);
        if (arrondiNegatif(f)) {
            Fiscal = art82 + art83;
        } else {
            const float f2 = MargeFiscaleRetraite(static_cast<float>(B), p + art82 + art83, pass);
            Fiscal = arrondiNegatif(f2) ? std::fabs(f2) : 0.0f;
        }
    }

    // 13. Provident cover.
    etat_.ajouteTitre("00", L.blanc);
    etat_.ajouteTitre("00", L.titrePrevoyance);
    // Marks the start of the provident block for the totals taken from it below.
    const int debutPrevoyance = etat_.nombre() + 1;
    categorie("26", L.decesT1, t.A, C.decesT1);
    categorie("27", L.prevoyanceT2, t.B + t.C, C.prevoyanceT2);
    categorie("29", L.complementaireMaladie, PlafondSecu, C.complementaireMaladie);
    const double RS = art83;
    // The employer's provident amount serves three times: against the margins, as the base of the
    // forfait on provident cover, and in the CSG and CRDS on group insurance.
    const float pe = employeur(debutPrevoyance, {"26", "27", "29"});
    const double PG = pe;

    // 14. Excesses of provident contributions (first pass).
    if (Passe == 1) {
        // Adds to the excess set by the retirement step, which assigns it, so this block has to
        // stay after that one.
        const float ms = MargeSocialePrevoyance(static_cast<float>(B), pe, pass);
        if (arrondiNegatif(ms))
            Social += std::fabs(ms);
        // The fiscal margin is measured on the employer and employee shares together, the social
        // one on the employer share alone.
        const float pt = pe + etat_.total("26", 1, debutPrevoyance) + etat_.total("27", 1, debutPrevoyance)
            + etat_.total("29", 1, debutPrevoyance);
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
    etat_.ajouteTitre("00", L.blanc);
    etat_.ajouteTitre("00", L.titreTaxes);
    // Below the year's threshold there is no construction line at all.
    if (cinquanteEtPlus)
        general("30", L.construction, B, Construction);
    general("31", L.apprentissage, B, Apprentissage);
    // The headcount picks the rate entry here; the base and the code are the same.
    general("32", L.formation, B, onzeEtPlus ? FormationOnzeEtPlus : FormationMoinsDeOnze);

    // 16. Forfait social and payroll tax.
    if (!soumis1)
        B += Art82a;
    if (!soumis2)
        B += Art82b;
    // Below 11 employees neither forfait line is written, although FS has been accumulated above.
    if (onzeEtPlus) {
        general("42", L.forfaitPrevoyance, PG, ForfaitPrevoyance);
        if (arrondiPositif(FS))
            ligne("50", L.forfaitSocial, FS, ForfaitSocial, 0);
    }
    // B now includes both article 82 amounts, subject or not. The company's proportion is resolved
    // by proportionTaxe, so a proportion of 0 counts as the whole.
    if (societe_.taxeSalaires)
        etat_.ajouteMontants("47", L.taxeSalaires, CalculeTaxeSalaires(B, societe_.proportionTaxe()), 0);

    // 17. CSG and CRDS.
    etat_.ajouteTitre("00", L.blanc);
    // The three contributions go through the same bases; only the code, the labels and the rate
    // entry differ.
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
        // The reduced share of the base holds up to 4 ceilings, and what exceeds them counts in
        // full. With a ceiling of 40 000 and a base of 200 000: AssietteCsgCrds x 160 000, then 40
        // 000. At exactly 4 ceilings the second base is 0 and writes nothing.
        if (B < plafond4_) {
            general(c.code, c.libelles.texte, AssietteCsgCrds * B, c.entree);
        } else {
            general(c.code, c.libelles.jusquA4, AssietteCsgCrds * plafond4_, c.entree);
            general(c.code, c.libelles.auDelaDe4, B - plafond4_, c.entree);
        }
        // The retirement and group insurance bases are employer contributions and count in full,
        // without AssietteCsgCrds.
        general(c.code, c.libelles.retraite, RS, c.entree);
        general(c.code, c.libelles.groupe, PG, c.entree);
    }

    // 18. CSG and CRDS on the top-ups, paid by the employer.
    const double tauxCsgCrds = salarial(CsgDeductible) + salarial(CsgNonDeductible) + salarial(CRDS);
    // The employee rates of the three contributions are added up and charged as an employer rate.
    // The PEE amount is capped here in both modes, simulated or not.
    if (abondements.pee > 0) {
        const double a = std::min<double>(abondements.pee, PlafondAbondementPEE);
        ligne("49", L.csgPEE, AssietteCsgCrds * a, tauxCsgCrds, 0);
    }
    if (perco > 0)
        ligne("49", L.csgPERCO, AssietteCsgCrds * perco, tauxCsgCrds, 0);
}

// The lines of the contributions the low-pay reduction covers: health "02",
// old age "04" and "05", family "07", the autonomy contribution "08",
// accident "10", housing aid "11", unemployment "13" and "14", the tranche-1
// CEG "43"; and the tranche-1 complementary retirement, the first line "16"
// (the statement's other line "16" is above the ceiling).
constexpr std::array<std::string_view, 10> CodesReduction = {"02", "04", "05", "07", "08",
                                                             "10", "11", "13", "14", "43"};

// The low-pay reduction of line `ligneReduction` (0: none) never exceeds the
// employer amounts of the lines it covers, `unifieT1` the tranche-1
// complementary one. Without some of their rates (a category with none) the
// formula alone would take the employer total below what the company owes.
void PasseEtat::plafonneReduction(int ligneReduction, double unifieT1)
{
    // No reduction line was written, so there is nothing to cap.
    if (ligneReduction == 0)
        return;
    double couvertes = unifieT1;
    // Statement lines are numbered from 1, the last one included.
    for (int i = 1; i <= etat_.nombre(); ++i) {
        const LigneEtat& l = etat_.ligne(i);
        // The code is stored with its length in the first byte; anything but a length of 2 cannot
        // be one of the codes sought.
        if (l.CodeOctets[0] != 2)
            continue;
        const std::string_view code(reinterpret_cast<const char*>(l.CodeOctets + 1), 2);
        // Code "06" is not in the list, so the reduction does not weigh on its own limit. Code
        // "16" is left out too, since its first line already came in through `unifieT1`.
        if (std::find(CodesReduction.begin(), CodesReduction.end(), code) != CodesReduction.end())
            couvertes += l.MontantPatronal.valeur();
    }
    // The line holds a negative amount, turned positive for the comparison and negative again when
    // written. A reduction of 5 000 against 3 200 of covered contributions leaves the line at -3
    // 200.
    const double reduction = -etat_.ligne(ligneReduction).MontantPatronal.valeur();
    const double plafonnee = ReductionPlafonnee(reduction, couvertes);
    if (plafonnee != reduction)
        etat_.corrigePatronal(ligneReduction, -plafonnee);
}

// The statement's outputs where the readers of the table take them; the
// ceilings of the statement.
void publie(const ContexteEtats& contexte, const SocieteEtat& societe, const ResultatEtatSalarie& r)
{
    // The result is complete before anything global is written, so the table does not receive a
    // pass still under way.
    r.etat.copieDansTable();
    if (r.chomageTheorique)
        CotisationsChomageTheoriques = *r.chomageTheorique;
    // The global ceiling is set again from the context, so that it matches the statement just
    // published.
    FixePlafondSecu(contexte.plafondSecu);
    // Publishes the proportion actually used: a global of 0 becomes 1 here.
    if (societe.taxeSalaires)
        ProportionTaxeSalaires = societe.proportionTaxe();
}

// The rates of `categorie` in force for a statement on the rate buffers
// (CharSocCourant and CharSocSimule): the mode's copy placed into the CHARSOC
// buffer, the article 83 and provident rates simulated when the simulated
// copy holds any.
TauxCategorieEtat tauxDesTampons(bool simule)
{
    // The CHARSOC buffer is overwritten as a side effect. A rate buffer of another size is not
    // copied, and CHARSOC then keeps what it held.
    const RecordBuffer& taux = simule ? CharSocSimule : CharSocCourant;
    if (taux.size() == CHARSOC.size())
        std::copy(taux.data(), taux.data() + taux.size(), CHARSOC.data());
    bool simule83 = false;
    bool simulePrevoyance = false;
    if (simule) {
        // The loop assumes that the fields from ART83_PSS to ART83_TC follow one another, and adds
        // all three ranks of each. The provident loop makes the same assumption on its own range
        // but reads the total rank alone.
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
    // A simulation that holds no article 83 or provident rates falls back on the current ones for
    // that group; the remaining rates still come from the simulated copy placed in CHARSOC.
    return TauxCategorieEtat::lus(CHARSOC, simule83 ? CharSocSimule : CharSocCourant,
                                  simulePrevoyance ? CharSocSimule : CharSocCourant);
}

// The person `Personne` of a statement on the globals: CategorieCourante,
// EtatSimule, the rate buffers, its row (unless `dirigeant` is known), its
// plans (with the run's rows when `produits` is given).
PersonneEtat personneDesGlobales(const std::string& Personne, const std::string& annee,
                                 const ProduitsSociete* produits, std::optional<bool> dirigeant)
{
    PersonneEtat p;
    // A known answer spares the search in CLISOC, which matters when many statements follow one
    // another.
    p.dirigeant = dirigeant ? *dirigeant : DirigeantEtat(Personne);
    p.categorie = CategorieCourante;
    p.taux = tauxDesTampons(EtatSimule);
    p.abondements = LitAbondementsEtat(Personne, EtatSimule, annee, produits);
    return p;
}

// Only the exact text "O" makes an article 82 amount subject to contributions; any other flag, the
// empty one included, does not.
RemunerationEtat remuneration(const std::string& Drapeau1, const std::string& Drapeau2, double Salaire, double Art82a,
                              double Art82b)
{
    return {Salaire, Art82a, Art82b, Drapeau1 == "O", Drapeau2 == "O"};
}

// Common path of both CalculeEtatRemuneration overloads: gather the company and person from the
// globals, draw up the statement, publish it, then set the two global excesses. A null `produits`
// means no shared rows.
void etatDesGlobales(const ContexteEtats& contexte, const ProduitsSociete* produits, const std::string& Personne,
                     const std::string& Drapeau1, const std::string& Drapeau2, double Salaire, double Art82a,
                     double Art82b, std::optional<bool> dirigeant)
{
    const SocieteEtat societe = SocieteEtat::lue(contexte.effectif);
    const PersonneEtat personne = personneDesGlobales(Personne, contexte.annee, produits, dirigeant);
    const ResultatEtatSalarie r = DresseEtatSalarie(contexte, societe, personne,
                                                    remuneration(Drapeau1, Drapeau2, Salaire, Art82a, Art82b),
                                                    EtatSimule);
    publie(contexte, societe, r);
    ExcedentSocial = r.excedentSocial;
    ExcedentFiscal = r.excedentFiscal;
}

} // namespace

// A proportion that rounds to 0 at four decimals' scale is read as full liability: 0 gives 1, and
// 0.35 stays 0.35.
float SocieteEtat::proportionTaxe() const
{
    return Arrondi(proportionTaxeSalaires * 10000.0) == 0 ? 1.0f : proportionTaxeSalaires;
}

// Depends on the arguments alone for its inputs and returns the statement with its excesses,
// without publishing anything.
ResultatEtatSalarie DresseEtatSalarie(const ContexteEtats& contexte, const SocieteEtat& societe,
                                      const PersonneEtat& personne, const RemunerationEtat& paie, bool simule)
{
    ResultatEtatSalarie r;
    PasseEtat passe(contexte, societe, personne, r);
    passe.calcule(paie, simule, 1, r.excedentFiscal, r.excedentSocial);
    // The second pass starts from an emptied statement, or its lines would follow those of the
    // first. A social excess that rounds to 1 or less keeps the first statement; a fiscal excess
    // alone does too, and is then found in the result but has no line.
    if (Arrondi(r.excedentSocial) > 1) {
        r.etat.efface();
        passe.calcule(paie, simule, 2, r.excedentFiscal, r.excedentSocial);
    }
    return r;
}

// Decides from the category and director fields. For one value of CodeLogiciel both must be "1";
// otherwise DirigeantSalarie applies its own rule to them.
bool DirigeantEtat(const RecordBuffer& personne)
{
    const std::string categorie = personne.text(clisoc::CATEGORIE);
    const std::string dirigeant = personne.text(clisoc::Dirigeant);
    if (CodeLogiciel == "CALVENTO")
        return categorie == "1" && dirigeant == "1";
    return DirigeantSalarie(categorie, dirigeant);
}

// Looks the person up by code while keeping the caller's CLISOC buffer: its content is saved
// before the search and restored before the return.
bool DirigeantEtat(const std::string& Personne)
{
    const std::vector<uint8_t> personneSauvee = CLISOC.save();
    const std::string cle = clePersonne(Personne);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    // A search may stop on a neighbouring key, so the key read is compared with the one asked for.
    // When it differs the record is cleared, and the answer is that of an empty person rather than
    // of someone else.
    if (HEnDehors() || CLISOC.keyText(1) != cle)
        CLISOC.clear();
    const bool dirigeant = DirigeantEtat(CLISOC);
    CLISOC.restore(personneSauvee);
    return dirigeant;
}

// On its own, a statement counts the staff of its working date (one walk of
// the company's persons): the loops of statements read a ContexteEtats once.
void CalculeEtatRemuneration(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                             double Salaire, double Art82a, double Art82b)
{
    etatDesGlobales(ContexteEtats::lu(), nullptr, Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b,
                    std::nullopt);
}

// For loops: the context and its plan rows are read once by the caller and reused. Giving
// `dirigeant` also avoids one CLISOC search per statement.
void CalculeEtatRemuneration(const ContexteEtats& run, const std::string& Personne, const std::string& Drapeau1,
                             const std::string& Drapeau2, double Salaire, double Art82a, double Art82b,
                             std::optional<bool> dirigeant)
{
    etatDesGlobales(run, &run.produits(), Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b, dirigeant);
}

// Runs a single pass chosen by the caller, who must call pass 1 first and hand the same Fiscal and
// Social to pass 2. The decision to run a second pass, made in DresseEtatSalarie, is the caller's
// here.
void CalculeEtatSalarie(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                        double Salaire, double Art82a, double Art82b, int Passe, float& Fiscal, float& Social)
{
    const ContexteEtats contexte = ContexteEtats::lu();
    const SocieteEtat societe = SocieteEtat::lue(contexte.effectif);
    const PersonneEtat personne = personneDesGlobales(Personne, contexte.annee, nullptr, std::nullopt);
    // A new result for each call, so pass 2 has no lines of pass 1 to erase.
    ResultatEtatSalarie r;
    PasseEtat(contexte, societe, personne, r)
        .calcule(remuneration(Drapeau1, Drapeau2, Salaire, Art82a, Art82b), EtatSimule, Passe, Fiscal, Social);
    // Published after either pass: the shared table then holds the statement of the last pass run.
    publie(contexte, societe, r);
}

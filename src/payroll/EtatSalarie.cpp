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
#include <map>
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

// A contribution of an entry of the general block on `base`.
void general(LibellesEtat& libelles, const char* code, const std::string& texte, double base, int entree)
{
    AjouteLigneEtat(libelles, code, texte, base, TauxPatronalGeneral(entree), TauxSalarialGeneral(entree));
}

// A contribution of a CHARSOC field (employer and employee shares) on `base`.
void categorie(LibellesEtat& libelles, const char* code, const std::string& texte, double base,
               const RecordBuffer& taux, int champ)
{
    AjouteLigneEtat(libelles, code, texte, base, taux.real(champ, P), taux.real(champ, S));
}

void blanc(LibellesEtat& libelles)
{
    AjouteTitreEtat(libelles, "00", " ");
}

float employeur(std::initializer_list<const char*> codes)
{
    float total = 0;
    for (const char* code : codes)
        total += TotalLignesEtat(code, 2);
    return total;
}

float abondementPERCO()
{
    float valeur;
    std::memcpy(&valeur, ProduitPERCO.octets.data() + kOctetAbondementPERCO, sizeof valeur);
    return valeur;
}

std::string clePersonne(const std::string& personne)
{
    std::string code = personne;
    while (!code.empty() && code.back() == ' ')
        code.pop_back();
    return CompleteChaine(code, 9) + CompleteChaine(CodeSocieteCourante, 8);
}

} // namespace

namespace {

void etatRemuneration(const ContexteEtats* run, const std::string& Personne, const std::string& Drapeau1,
                      const std::string& Drapeau2, double Salaire, double Art82a, double Art82b,
                      std::optional<bool> dirigeant)
{
    ExcedentSocial = 0;
    ExcedentFiscal = 0;
    CalculeEtatSalarie(Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b, 1, ExcedentFiscal, ExcedentSocial, run,
                       dirigeant);
    if (Arrondi(ExcedentSocial) > 1)
        CalculeEtatSalarie(Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b, 2, ExcedentFiscal, ExcedentSocial,
                           run, dirigeant);
}

} // namespace

std::string CleEtatPersonne(const std::string& Personne)
{
    return clePersonne(Personne);
}

const ProduitsSociete& ContexteEtats::produits() const
{
    if (!produits_)
        produits_.emplace();
    return *produits_;
}

void ContexteEtats::laisseProduits() const
{
    if (!dernierPEE_)
        return;
    PlafondAnnuelSecu();
    ChargeProduitPEE(dernierPEE_->first, dernierPEE_->second);
}

ContexteEtats ContexteEtats::lu()
{
    // In a statement's order: the PLAFSECU buffer ends on the working year's row.
    ContexteEtats c;
    ChargePlafondSecu(AnneeParametres, "A");
    c.plafondSecu = PlafondSecu;
    c.plafondAnnuelSecu = PlafondAnnuelSecu();
    return c;
}

void CalculeEtatRemuneration(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                             double Salaire, double Art82a, double Art82b)
{
    etatRemuneration(nullptr, Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b, std::nullopt);
}

void CalculeEtatRemuneration(const ContexteEtats& run, const std::string& Personne, const std::string& Drapeau1,
                             const std::string& Drapeau2, double Salaire, double Art82a, double Art82b,
                             std::optional<bool> dirigeant)
{
    etatRemuneration(&run, Personne, Drapeau1, Drapeau2, Salaire, Art82a, Art82b, dirigeant);
}

void CalculeEtatSalarie(const std::string& Personne, const std::string& Drapeau1, const std::string& Drapeau2,
                        double Salaire, double Art82a, double Art82b, int Passe, float& Fiscal, float& Social,
                        const ContexteEtats* run, std::optional<bool> dirigeantConnu)
{
    // The labels: the run's, or this statement's own.
    LibellesEtat propres;
    LibellesEtat& libelles = run ? run->libelles : propres;
    // 1. The person (an ordinary employee when absent), the rates, the ceilings.
    const std::vector<uint8_t> personneSauvee = CLISOC.save();
    bool dirigeant = false;
    if (dirigeantConnu) {
        dirigeant = *dirigeantConnu;
    } else {
        const std::string cle = clePersonne(Personne);
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        if (HEnDehors() || CLISOC.keyText(1) != cle)
            CLISOC.clear();
        dirigeant = CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1";
    }
    const RecordBuffer& taux = EtatSimule ? CharSocSimule : CharSocCourant;
    if (taux.size() == CHARSOC.size())
        std::copy(taux.data(), taux.data() + taux.size(), CHARSOC.data());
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
        AjouteLigneEtat(libelles, "99", "Réintégration de l'excédent fiscal", 0, 0, Fiscal, GenreLigneEtat::ExcedentFiscal);

    // 4. 5. Social security.
    AjouteTitreEtat(libelles, "00", "COTISATIONS DE SECURITE SOCIALE");
    if (!soumis1)
        B -= Art82a;
    if (!soumis2)
        B -= Art82b;
    RepartitTranchesPlafond(B);
    AjouteLigneEtat(libelles, "02", libelles.libelle(". Maladie"), B,
                    B <= MaladieSeuilPlein && !dirigeant ? MaladieTauxReduit : TauxPatronalGeneral(Maladie),
                    TauxSalarialGeneral(Maladie));
    general(libelles, "03", libelles.libelle(". Veuvage"), B, Veuvage);
    general(libelles, "04", libelles.libelle(". Vieillesse"), TrancheA, VieillesseTrancheA);
    general(libelles, "05", libelles.libelle(". Vieillesse"), B, VieillesseTotalite);
    if (!dirigeant)
        AjouteMontantsEtat(libelles, "06", libelles.libelle(". Réduction bas salaire"), -double(ReductionBasSalaire(B)), 0);
    if (!dirigeant && B <= FamilleSeuilReduit)
        AjouteLigneEtat(libelles, "07", libelles.libelle(". Allocations familiales"), B, FamilleTauxReduit, 0);
    else
        general(libelles, "07", libelles.libelle(". Allocations familiales"), B, AllocationsFamiliales);
    AjouteLigneEtat(libelles, "08", libelles.libelle(". Contribution solidarité autonomie"), B, SolidariteAutonomie, 0);
    if (!dirigeant)
        AjouteLigneEtat(libelles, "09", libelles.libelle(". Contribution au dialogue social"), B, DialogueSocial, 0);
    categorie(libelles, "10", libelles.libelle(". Accident du travail"), B, CHARSOC, charsoc::ACT_ST);
    if (!cinquanteEtPlus)
        general(libelles, "11", libelles.libelle(". Aide au logement  Tranche A"), TrancheA, LogementTrancheA);
    else
        general(libelles, "11", libelles.libelle(". Aide au logement  Totalité du salaire "), B, LogementTotalite);
    if (onzeEtPlus)
        categorie(libelles, "12", libelles.libelle("Versement de transport"), B, CHARSOC, charsoc::TRAN_ST);

    // 6. Unemployment: none for an executive director, whose theoretical
    // contributions are kept aside.
    blanc(libelles);
    AjouteTitreEtat(libelles, "00", "ASSURANCE CHOMAGE");
    if (dirigeant) {
        CotisationsChomageTheoriques.Patronal = TrancheA * TauxPatronalGeneral(ChomageTrancheA)
            + TrancheB * TauxPatronalGeneral(ChomageTrancheB) + (TrancheA + TrancheB) * TauxPatronalGeneral(AGS);
        CotisationsChomageTheoriques.Salarial = TrancheA * TauxSalarialGeneral(ChomageTrancheA)
            + TrancheB * TauxSalarialGeneral(ChomageTrancheB) + (TrancheA + TrancheB) * TauxSalarialGeneral(AGS);
    } else {
        general(libelles, "13", libelles.libelle(". Chomage  Tranche A"), TrancheA, ChomageTrancheA);
        general(libelles, "14", libelles.libelle(". Chomage  Tranche B"), TrancheB, ChomageTrancheB);
        general(libelles, "15", libelles.libelle(". A.G.S."), TrancheA + TrancheB, AGS);
    }

    // 7. Complementary retirement.
    if (soumis1)
        B -= Art82a;
    if (soumis2)
        B -= Art82b;
    RepartitTranchesPlafond(B);
    blanc(libelles);
    AjouteTitreEtat(libelles, "00", "RETRAITE COMPLEMENTAIRE");
    categorie(libelles, "16", libelles.libelle(". Régime unifié  Tranche 1"), TrancheA, CHARSOC, charsoc::ARR_TA);
    if (CategorieCourante == "1" || (CategorieCourante == "2" && SOCIETE.text(societe::StatutArticle36) == "1")) {
        categorie(libelles, "17", libelles.libelle(". Régime unifié  Tranche 2"), TrancheB + TrancheC, CHARSOC, charsoc::AGI_TB);
        if (B >= PlafondSecu)
            general(libelles, "46", libelles.libelle(". C.E.T."), TrancheA + TrancheB + TrancheC, CET);
        AjouteLigneEtat(libelles, "43", libelles.libelle(". C.E.G.   Tranche 1"), TrancheA, CegTranche1Patronal, CegTranche1Salarial);
        AjouteLigneEtat(libelles, "44", libelles.libelle(". C.E.G.   Tranche 2"), TrancheB + TrancheC, CegTranche2Patronal,
                        CegTranche2Salarial);
    } else {
        const double t2 = B <= PlafondSecu ? 0.0 : std::min(B, 3 * PlafondSecu) - PlafondSecu;
        categorie(libelles, "16", libelles.libelle("> 1 PSS", 23), t2, CHARSOC, charsoc::AGI_TB);
        AjouteLigneEtat(libelles, "43", libelles.libelle(". C.E.G.   Tranche 1"), TrancheA, CegTranche1Patronal, CegTranche1Salarial);
        AjouteLigneEtat(libelles, "44", libelles.libelle(". C.E.G.   Tranche 2"), t2, CegTranche2Patronal, CegTranche2Salarial);
    }
    if (CategorieCourante == "1")
        general(libelles, "19", libelles.libelle(". A.P.E.C."), TrancheA + TrancheB, APEC);

    // 8. Savings top-ups; FS is the base of the forfait social.
    double FS = 0;
    if (EtatSimule) {
        ChargeProduitPEE(Personne, "SIM", run ? &run->produits() : nullptr);
        double a = ProduitPEE.abondement();
        if (a > 0) {
            a = std::min(a, PlafondAbondementPEE);
            AjouteLigneEtat(libelles, "35", libelles.libelle(". PEE Abondement"), a, 1, 0);
            FS += a;
        }
    } else {
        // The loader reads the plan of the current person: this person's, here.
        const std::string personneCourante = CodePersonneCourante;
        CodePersonneCourante = Personne;
        ChargeProduitPEEPEI(run ? &run->produits() : nullptr);
        CodePersonneCourante = personneCourante;
        const std::string annee = Gauche(DateDuJour(0), 4);
        // Most entries hold the same year (0 when unused): each written once.
        int32_t derniere = 0;
        bool dansAnnee = EntierEnChaine(0, 4) == annee;
        for (int i = 1; i <= TProduitPEEPEI::kEntrees; ++i) {
            if (const int32_t a = ProduitPEEPEI.annee(i); a != derniere) {
                derniere = a;
                dansAnnee = EntierEnChaine(a, 4) == annee;
            }
            if (!dansAnnee)
                continue;
            const double a = ProduitPEEPEI.abondement(i);
            AjouteLigneEtat(libelles, "35", libelles.libelle(". PEE Abondement"), a, 1, 0);
            FS += a;
        }
    }
    ChargeProduitPERCO(Personne, EtatSimule ? "SIM" : "SOC", run ? &run->produits() : nullptr);
    double perco = 0;
    if (abondementPERCO() > 0) {
        perco = std::min<double>(abondementPERCO(), PlafondAbondementPERCO);
        AjouteLigneEtat(libelles, "33", libelles.libelle(". PERCO Abondement"), perco, 1, 0);
        FS += perco;
        if (perco > SeuilContributionPERCO)
            AjouteLigneEtat(libelles, "34", libelles.libelle(". PERCO Cotisation sociale spéciale"), perco - SeuilContributionPERCO,
                            ContributionSpecialePERCO, 0);
    }

    // 9. 10. Article 82, on the pay alone.
    B -= E;
    RepartitTranchesPlafond(B);
    AjouteMontantsEtat(libelles, "21", libelles.libelle(". Article 82"), Art82a + Art82b, 0);
    const float art82 = TotalLignesEtat("21", 2);

    // 11. Article 83: the simulated rates when they hold any.
    double somme83 = 0;
    for (int champ = charsoc::ART83_PSS; champ <= charsoc::ART83_TC; ++champ)
        for (int rang = 1; rang <= 3; ++rang)
            somme83 += CharSocSimule.real(champ, rang);
    const RecordBuffer& taux83 = EtatSimule && Arrondi(somme83 * 1000) != 0 ? CharSocSimule : CharSocCourant;
    categorie(libelles, "22", libelles.libelle(". Article 83"), PlafondSecu, taux83, charsoc::ART83_PSS);
    categorie(libelles, "23", libelles.libelle(". Article 83  Tranche A"), TrancheA, taux83, charsoc::ART83_TA);
    categorie(libelles, "24",
              taux83.real(charsoc::ART83_TA, 1) == 0 ? libelles.libelle(". Article 83  Tranche B") : libelles.libelle("Tranche B", 21),
              TrancheB, taux83, charsoc::ART83_TB);
    categorie(libelles, "25",
              taux83.real(charsoc::ART83_TA, 1) + taux83.real(charsoc::ART83_TB, 1) == 0
                  ? libelles.libelle(". Article 83  Tranche C")
                  : libelles.libelle("Tranche C", 21),
              TrancheC, taux83, charsoc::ART83_TC);
    const float art83 = employeur({"22", "23", "24", "25"});
    const float margeSociale = run ? MargeSocialeRetraite(static_cast<float>(B), 0, run->plafondAnnuelSecu)
                                   : MargeSocialeRetraite(static_cast<float>(B), 0);
    FS += art83 <= margeSociale ? art83 : margeSociale;

    // 12. Excesses of supplementary pensions (first pass).
    // The ceiling of the legal margins (first pass).
    const double pass = Passe != 1 ? 0 : run ? run->plafondAnnuelSecu : PlafondAnnuelSecu();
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

    // 13. Provident cover: the simulated rates when they hold any.
    blanc(libelles);
    AjouteTitreEtat(libelles, "00", "PREVOYANCE");
    double sommePrevoyance = 0;
    for (int champ = charsoc::PREV_TA; champ <= charsoc::PREV_TC; ++champ)
        sommePrevoyance += CharSocSimule.real(champ, TripletTaux::Total);
    const RecordBuffer& tauxPrevoyance = EtatSimule && sommePrevoyance != 0 ? CharSocSimule : CharSocCourant;
    categorie(libelles, "26", libelles.libelle(". Décès  Inc.  Inv.    Tranche 1"), TrancheA, tauxPrevoyance, charsoc::PREV_TA);
    categorie(libelles, "27", libelles.libelle("Tranche 2", 33), TrancheB + TrancheC, tauxPrevoyance, charsoc::PREV_TB);
    categorie(libelles, "29", libelles.libelle(". Complémentaire maladie"), PlafondSecu, tauxPrevoyance, charsoc::CM_STP);
    const double RS = art83;
    const double PG = employeur({"26", "27", "29"});

    // 14. Excesses of provident contributions (first pass).
    if (Passe == 1) {
        const float pe = employeur({"26", "27", "29"});
        const float ms = MargeSocialePrevoyance(static_cast<float>(B), pe, pass);
        if (arrondiNegatif(ms))
            Social += std::fabs(ms);
        const float pt = pe + TotalLignesEtat("26", 1) + TotalLignesEtat("27", 1) + TotalLignesEtat("29", 1);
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
    blanc(libelles);
    AjouteTitreEtat(libelles, "00", "TAXES ET PARTICIPATION");
    if (cinquanteEtPlus)
        general(libelles, "30", libelles.libelle(". Participation à la construction"), B, Construction);
    general(libelles, "31", libelles.libelle(". Taxe d'apprentissage"), B, Apprentissage);
    general(libelles, "32", libelles.libelle(". Formation professionnelle"), B, onzeEtPlus ? FormationOnzeEtPlus : FormationMoinsDeOnze);

    // 16. Forfait social and payroll tax.
    if (!soumis1)
        B += Art82a;
    if (!soumis2)
        B += Art82b;
    RepartitTranchesPlafond(B);
    if (onzeEtPlus) {
        general(libelles, "42", libelles.libelle(". Forfait social sur prévoyance de groupe"), PG, ForfaitPrevoyance);
        if (arrondiPositif(FS))
            AjouteLigneEtat(libelles, "50", libelles.libelle(". Forfait social"), FS, ForfaitSocial, 0);
    }
    if (SOCIETE.text(societe::TAXESAL) == "1") {
        if (Arrondi(ProportionTaxeSalaires * 10000.0) == 0)
            ProportionTaxeSalaires = 1.0f;
        AjouteMontantsEtat(libelles, "47", libelles.libelle(". Taxe sur les salaires"), CalculeTaxeSalaires(B), 0);
    }

    // 17. CSG and CRDS.
    blanc(libelles);
    // Their labels, built once.
    struct Contribution {
        const char* code;
        std::string texte;
        int entree;
        std::string jusquA4 = texte + " (1 à 4 PASS)";
        std::string auDelaDe4 = texte + " (> 4 PASS)";
        std::string retraite = texte + " (Retraite supplémentaire)";
        std::string groupe = texte + " (Assurance groupe)";
    };
    static const Contribution contributions[] = {
        {"01", "CSG non déductible", CsgNonDeductible},
        {"45", "CSG déductible", CsgDeductible},
        {"41", "CRDS", CRDS},
    };
    for (const Contribution& c : contributions) {
        if (B < Plafond4) {
            general(libelles, c.code, c.texte, AssietteCsgCrds * B, c.entree);
        } else {
            general(libelles, c.code, c.jusquA4, AssietteCsgCrds * Plafond4, c.entree);
            general(libelles, c.code, c.auDelaDe4, B - Plafond4, c.entree);
        }
        general(libelles, c.code, c.retraite, RS, c.entree);
        general(libelles, c.code, c.groupe, PG, c.entree);
    }

    // 18. CSG and CRDS on the top-ups, paid by the employer.
    const double tauxCsgCrds = TauxSalarialGeneral(CsgDeductible) + TauxSalarialGeneral(CsgNonDeductible)
        + TauxSalarialGeneral(CRDS);
    ChargeProduitPEE(Personne, EtatSimule ? "SIM" : "SOC", run ? &run->produits() : nullptr);
    if (run)
        run->dernierPEE_.emplace(Personne, EtatSimule ? "SIM" : "SOC");
    if (ProduitPEE.abondement() > 0) {
        const double a = std::min<double>(ProduitPEE.abondement(), PlafondAbondementPEE);
        AjouteLigneEtat(libelles, "49", "CSG & CRDS sur PEE", AssietteCsgCrds * a, tauxCsgCrds, 0);
    }
    if (perco > 0)
        AjouteLigneEtat(libelles, "49", "CSG & CRDS sur PERCO", AssietteCsgCrds * perco, tauxCsgCrds, 0);

    // 19.
    CLISOC.restore(personneSauvee);
}

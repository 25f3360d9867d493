/*
 * Projects a retirement savings plan year by year, first the contributions up to retirement, then
 * the annuities up to a fixed age. LitProduitPERE reads the product's settings,
 * PrepareSimulationPERE joins them to the person's data, and ProjectionPERE fills the rows and
 * totals of the resulting structure. In reinvestment modes 2 and 3 the tax saved in one year feeds
 * a second savings account the next year; mode 2 keeps that account as capital, mode 3 turns it
 * into a second annuity. Rates are fractions, except the reversion rate, which is 0, 60 or 100.
 */
#include "studies/ProjectionPERE.h"

#include "pensions/ConversionRente.h"
#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// Covers the last byte read from the record, at position 79.
constexpr std::size_t kOctetsProduit = 80;
// Quarterly payments, technical-rate code 1 (0 %).
constexpr int32_t kPeriodiciteTrimestrielle = 2;
constexpr int32_t kCodeTauxZero = 1;
// Retirement at 65 gives 100 - 65 = 35 annuity rows.
constexpr int32_t kAgeFin = 100;
// The share of an annuity that bears income tax.
constexpr float kPartImposableRente = 0.8f;

// Copies the bytes rather than casting the pointer, because a position such as 75 isn't aligned
// for a float.
float reel(const uint8_t* octets, std::size_t position)
{
    float v;
    std::memcpy(&v, octets + position, sizeof v);
    return v;
}

// Four digits, so that adding a month and day makes a full eight-character date.
std::string annee(int32_t a)
{
    return EntierEnChaine(a, 4);
}

} // namespace

// 28 characters in all: 8 for the product, 8 for the company, 9 blanks and 3 zeros.
std::string CleProduitPERE()
{
    return "PERE SIM" + CompleteChaine(CodeSocieteCourante, 8) + std::string(9, ' ') + "000";
}

// Returns the default product when the company has no row under exactly this key.
ProduitPERE LitProduitPERE()
{
    ProduitPERE p;
    const std::string cle = CleProduitPERE();
    HLitRecherche("PRODUITS", "CLEFPROD", cle);
    if (HEnDehors() || PRODUITS.keyText(1) != cle)
        return p;
    uint8_t octets[kOctetsProduit] = {};
    // A record shorter than 80 bytes leaves the rest at zero, so no read below goes past its data.
    std::memcpy(octets, PRODUITS.data(), std::min<std::size_t>(kOctetsProduit, PRODUITS.size()));
    p.TauxFrais = reel(octets, 64);
    p.TauxRendement = reel(octets, 68);
    p.ModeReinvestissement = octets[72];
    p.DepassementPlafond = readBufferText(octets + 73, 1);
    p.TauxRevalorisation = reel(octets, 75);
    p.OptionReversion = octets[79];
    return p;
}

// Without a CLISOC row the result holds just the product's settings, the identifiers and the
// ceiling.
SimulationPERE PrepareSimulationPERE(const ProduitPERE& produit, const std::string& personne,
                                     std::optional<float> plafond)
{
    SimulationPERE s;
    s.personne = personne;
    s.societe = CodeSocieteCourante;
    s.TauxFrais = produit.TauxFrais;
    s.TauxRendement = produit.TauxRendement;
    s.TauxRevalorisation = produit.TauxRevalorisation;
    s.ModeReinvestissement = produit.ModeReinvestissement;
    // A 0 here can mean no ceiling or a ceiling of 0; the test further down uses the optional
    // itself to tell them apart.
    s.PlafondVersement = plafond.value_or(0);

    const std::string cle = CompleteChaine(personne, 9) + CompleteChaine(CodeSocieteCourante, 8);
    KeptRecord garde(CLISOC, "CODCLISOC");
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    if (HEnDehors() || CLISOC.keyText(1) != cle)
        return s;
    s.VersementAnnuel = static_cast<float>(CLISOC.real(clisoc::CotisationPERE));
    // The cap applies only when a ceiling is given and the product is marked "N": 5000 under a
    // ceiling of 3000 becomes 3000. A negative ceiling gives 0.
    if (plafond && produit.DepassementPlafond == "N" && s.VersementAnnuel > *plafond)
        s.VersementAnnuel = *plafond > 0 ? *plafond : 0;
    s.TauxMarginal = static_cast<float>(CLISOC.real(clisoc::TrancheImpot));
    s.naissance = CLISOC.text(clisoc::DateNaiss);
    s.ageRetraite = CLISOC.integer(clisoc::AgeRetraitePrevu);
    // At 50 with retirement planned at 65 this is 15 years; a retirement age already passed gives
    // 0.
    s.DureeVersements = std::max(0, s.ageRetraite - AgeEnAnnees(s.naissance, "", 0));
    if (CLISOC.text(clisoc::SituationFamille) == "M") {
        // Reversion concerns married persons only. The age gap is the person's age on the spouse's
        // birth date, so a spouse born three years later gives 3.
        s.TauxReversion = produit.OptionReversion == 2 ? 60 : produit.OptionReversion == 3 ? 100
                                                                                           : 0;
        s.EcartAgeConjoint = AgeEnAnnees(s.naissance, CLISOC.text(clisoc::ConjointNaissance), 0);
    }
    return s;
}

// Works in two passes: the first accumulates both savings accounts, the second pays them out. Rows
// from an earlier run are replaced, so the same structure can be projected again.
void ProjectionPERE(SimulationPERE& s, TableMortaliteLue& mortalite)
{
    const std::string travail = DateDuJour(0);
    const int32_t y = ChaineEnEntier(Gauche(travail, 4));
    // The month and day of today, put after each row's year, so all ages and tax dates fall on the
    // same day of the year.
    const std::string md = Milieu(travail, 5, 4);
    const int32_t n = std::max(0, s.DureeVersements);
    const bool reinvestit = s.ModeReinvestissement == 2 || s.ModeReinvestissement == 3;
    // Computed in double, kept as singles.
    const double frais = 1.0 - s.TauxFrais;
    const double croissance = 1.0 + s.TauxRendement;

    // Reinvestment needs one more row, for the tax saved in the last contribution year: 15 years
    // give 16 rows.
    s.versements.assign(static_cast<std::size_t>(n + (reinvestit ? 1 : 0)), VersementPERE{});
    s.rentes.clear();
    s.CapitalNetRetraite = 0;
    s.EpargneReinvestieNette = 0;

    double h = 0;
    double m = 0;
    double fPrecedent = 0;
    double sommeC = 0;
    double sommeK = 0;
    for (int32_t i = 1; i <= n + (reinvestit ? 1 : 0); ++i) {
        VersementPERE& v = s.versements[static_cast<std::size_t>(i - 1)];
        v.annee = annee(y + i - 1);
        v.age = AgeEnAnnees(s.naissance, v.annee + md, 0);
        if (i <= n) {
            const double c = s.VersementAnnuel;
            const double d = frais * c;
            const double f = d * s.TauxMarginal;
            // The year's contribution earns a full year of return. With 950 net a year and 2 %,
            // the savings are 969, then (969 + 950) × 1.02 = 1957.38.
            h = (h + d) * croissance;
            v.versement = static_cast<float>(c);
            v.cotisationNette = static_cast<float>(d);
            v.tauxImposition = s.TauxMarginal;
            v.economieImpot = static_cast<float>(f);
            // The tax saving is taken on the contribution after fees: 1000 paid, 950 net and a
            // rate of 0.3 save 285, for a real cost of 715.
            v.coutReel = static_cast<float>(c - f);
            v.epargne = static_cast<float>(h);
            sommeC += c;
        }
        if (reinvestit) {
            // The saving of the year before bears the fees again: 285 becomes 270.75 at 5 %. The
            // first row has nothing to reinvest.
            const double l = frais * fPrecedent;
            m = (m + l) * croissance;
            v.reinvestissement = static_cast<float>(fPrecedent);
            v.reinvestissementNet = static_cast<float>(l);
            v.epargneReinvestie = static_cast<float>(m);
            sommeK += fPrecedent;
        }
        // Set after its use above, which makes the one-year delay. It is computed again in double
        // rather than taken from the single kept in the row.
        fPrecedent = i <= n ? frais * s.VersementAnnuel * s.TauxMarginal : 0;
    }

    const std::string finVersements = annee(y + n - 1) + md;
    const float p = TauxPrelevementsAssuranceVie(finVersements, n, "O");
    // The levy falls on the gain alone: 12000 saved for 10000 paid at a rate of 0.1 leaves 12000 -
    // 200 = 11800.
    s.CapitalNetRetraite = static_cast<float>(h - (h - sommeC) * p);
    if (reinvestit) {
        // The last row exists even when n is 0, thanks to the extra reinvestment row.
        const float q = TauxFiscalAssuranceVie(s.versements.back().annee + md, n, "O", s.TauxMarginal, 2);
        s.EpargneReinvestieNette = static_cast<float>(m - (m - sommeK) * q);
    }

    const int32_t r = s.ageRetraite;
    const int32_t paiements = kAgeFin - r;
    // A retirement age of 100 or more leaves the annuity list empty, as it was cleared above.
    if (paiements <= 0)
        return;
    const int32_t anneeNaissance = ChaineEnEntier(Gauche(s.naissance, 4));
    const TableGenerations& table = mortalite.table();
    const float u1 = static_cast<float>(TauxConversionRente(table, s.TauxReversion, kPeriodiciteTrimestrielle,
                                                            kCodeTauxZero, r, anneeNaissance, s.EcartAgeConjoint));
    // The second account ends a year after the first, so its conversion rate is the one for the
    // next age.
    const float u2 = static_cast<float>(TauxConversionRente(table, s.TauxReversion, kPeriodiciteTrimestrielle,
                                                            kCodeTauxZero, r + 1, anneeNaissance, s.EcartAgeConjoint));
    const float tauxRente3 = static_cast<float>(static_cast<double>(TauxSocialB()) + s.TauxMarginal + TauxCrds()
                                                + TauxSocialA());
    const float revalorisation = 1 + s.TauxRevalorisation;
    // Sized once before the loop, so the pointer to the previous row stays valid.
    s.rentes.assign(static_cast<std::size_t>(paiements), RentePERE{});
    float fraction = 0;
    for (int32_t j = 1; j <= paiements; ++j) {
        RentePERE& l = s.rentes[static_cast<std::size_t>(j - 1)];
        const RentePERE* avant = j > 1 ? &s.rentes[static_cast<std::size_t>(j - 2)] : nullptr;
        l.annee = annee(anneeNaissance + r + j);
        l.age = AgeEnAnnees(s.naissance, l.annee + md, 0);
        l.renteBrute = avant ? revalorisation * avant->renteBrute : s.CapitalNetRetraite * u1;
        // With a gross annuity of 1000 and a rate of 0.3, the tax is 0.8 × 1000 × 0.3 = 240 and
        // 760 remain.
        l.impot = kPartImposableRente * l.renteBrute * s.TauxMarginal;
        l.renteNette = l.renteBrute - l.impot;
        l.cumulRentesNettes = (avant ? avant->cumulRentesNettes : 0) + l.renteNette;
        // The reinvested savings enter from row 2, so the first row stops here.
        if (!avant)
            continue;
        if (s.ModeReinvestissement == 2) {
            // The capital keeps growing before tax. The net figure shows what would remain if it
            // were taken out that year and is not carried to the next row.
            l.capitalReinvesti = static_cast<float>(j == 2 ? m : croissance * avant->capitalReinvesti);
            l.capitalReinvestiNet = static_cast<float>(
                l.capitalReinvesti
                - (l.capitalReinvesti - sommeK) * TauxFiscalAssuranceVie(l.annee + md, n + j, "O", s.TauxMarginal, 2));
        } else if (s.ModeReinvestissement == 3) {
            // The taxable share is fixed by the age on row 2 and kept for all later rows.
            if (j == 2)
                fraction = static_cast<float>(FractionImposableRente(static_cast<int16_t>(l.age)));
            l.renteReinvestissement = j == 2 ? s.EpargneReinvestieNette * u2
                                             : revalorisation * avant->renteReinvestissement;
            l.partImposable = l.renteReinvestissement * fraction;
            l.tauxPrelevements = tauxRente3;
            l.impotsPrelevements = l.partImposable * l.tauxPrelevements;
            l.renteReinvestissementNette = l.renteReinvestissement - l.impotsPrelevements;
            l.cumulRentesReinvestissement = avant->cumulRentesReinvestissement + l.renteReinvestissementNette;
        }
    }
}

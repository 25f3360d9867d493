/*
 * Compares, for the open company, shareholders' current accounts kept as they are with accounts
 * partly replaced by a bank loan and a life-insurance contract, and stores the result in INTERFA.
 * Loading fills one row per account plus the company totals; each situation then computes the
 * company's interest first, since every account takes its share of it. Position tables let the
 * same two routines serve both situations by telling them which cells to read and write. The
 * figures finally become comma-separated texts, summed per associate, and are written in one unit
 * of work.
 */
#include "studies/CalculeEtudeCCA.h"

#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"
#include "services/tables/Real48.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kProduitCCA = "CCA*****";
constexpr const char* kCodeEtude = "ECCA";
// Has the same value as the initialiser of tauxMaxDeductible in ParametresCCA; the two must change
// together.
constexpr double kTauxMaxDeductibleDefaut = 0.0603;
constexpr double kPrelevementLiberatoire = kPrelevementLiberatoireCCA;
constexpr double kPlafondPrelevementLiberatoire = kPlafondPrelevementLiberatoireCCA;
constexpr double kPlafondCapitalSocial = 1.5;

double reel48(std::span<const uint8_t> bloc, std::size_t debut)
{
    // Starts from zeros and copies only the bytes the block holds, so a block cut short is not
    // read past its end.
    uint8_t octets[6] = {};
    for (std::size_t i = 0; i < 6 && debut + i < bloc.size(); ++i)
        octets[i] = bloc[debut + i];
    return real48ToDouble(octets);
}

uint8_t octet(std::span<const uint8_t> bloc, std::size_t i)
{
    return i < bloc.size() ? bloc[i] : uint8_t{0};
}

// The rate of the deductible interest: the account yield, at most the ceiling.
double tauxDeductible(const ParametresCCA& p)
{
    return p.rendementCompte < p.tauxMaxDeductible ? p.rendementCompte : p.tauxMaxDeductible;
}

// Where one situation (existing, or after the replacement) keeps its figures
// in an account row.
struct PositionsSituation {
    // compte and tauxIR are inputs and must be filled beforehand; calculeSituation writes the
    // others.
    int compte, tauxIR, interets, interetsPL, interetsIR, impots, impotsPL, impotsIR, nets, gains, total;
};

// Initialised by position: the order must follow the declaration of PositionsSituation. Every
// member is an int, so two swapped entries would still compile and put figures in the wrong cells.
constexpr PositionsSituation kExistante{ligneCCA::Compte, ligneCCA::TauxIR, ligneCCA::Interets,
                                        ligneCCA::InteretsPL, ligneCCA::InteretsIR, ligneCCA::Impots,
                                        ligneCCA::ImpotsPL, ligneCCA::ImpotsIR, ligneCCA::InteretsNets,
                                        ligneCCA::GainsCapitalisation, ligneCCA::TotalCapitalise};
constexpr PositionsSituation kApres{ligneCCA::CompteRestant, ligneCCA::TauxIRApres, ligneCCA::InteretsApres,
                                    ligneCCA::InteretsPLApres, ligneCCA::InteretsIRApres, ligneCCA::ImpotsApres,
                                    ligneCCA::ImpotsPLApres, ligneCCA::ImpotsIRApres, ligneCCA::InteretsNetsApres,
                                    ligneCCA::GainsCapitalisationApres, ligneCCA::TotalCapitaliseApres};

// The gains of reinvesting `netAnnuel` at the end of each of n years at
// `taux`: the first year's interest earns nothing yet.
double gainsCapitalisation(double netAnnuel, double taux, int n)
{
    double capital = 0;
    double gains = 0;
    // With 100 a year at 0.03 over 3 years, the gains are 0, then 3 on 100, then 6.09 on 203, so
    // 9.09 in total. The gain is taken before the year's payment is added.
    for (int annee = 1; annee <= n; ++annee) {
        const double gain = capital * taux;
        gains += gain;
        capital += gain + netAnnuel;
    }
    return gains;
}

// One account's figures in one situation: its share of the interest under the
// flat-rate levy is its share of the company's interest.
void calculeSituation(const TableauxCCA& t, LigneCCA& l, const PositionsSituation& p, double deductiblesPL,
                      double interetsTotaux)
{
    const int n = t.parametres.duree;
    const double s = t.prelevementsSociaux;
    // Figures are for one year up to the multiplication by n below.
    l[p.interets] = t.parametres.rendementCompte * l[p.compte];
    // Both company figures cover n years, so their ratio applies to a yearly amount. With 30000
    // eligible out of 40000, an account earning 5000 a year has 3750 under the levy and 1250 under
    // income tax. Without company interest the share is 0, which avoids dividing by zero.
    l[p.interetsPL] = interetsTotaux > 0 ? deductiblesPL * l[p.interets] / interetsTotaux : 0;
    l[p.interetsIR] = l[p.interets] - l[p.interetsPL];
    l[p.impotsPL] = (kPrelevementLiberatoire + s) * l[p.interetsPL];
    l[p.impotsIR] = (l[p.tauxIR] + s) * l[p.interetsIR];
    // Must be computed before the scaling by n: the capitalisation expects the net interest of a
    // single year.
    const double netAnnuel = l[p.interets] - (l[p.impotsIR] + l[p.impotsPL]);
    l[p.gains] = gainsCapitalisation(netAnnuel, t.tauxCapitalisationNet, n);
    for (int position : {p.interets, p.interetsPL, p.interetsIR, p.impotsPL, p.impotsIR})
        l[position] *= n;
    // The sums are rebuilt from parts already scaled, so impots and nets must stay out of the loop
    // above.
    l[p.impots] = l[p.impotsIR] + l[p.impotsPL];
    l[p.nets] = l[p.interets] - l[p.impots];
    l[p.total] = l[p.gains] + l[p.nets];
}

// Where the company's interest on its accounts, before or after the
// replacement, goes in the totals.
struct PositionsSociete {
    int interets, deductiblesPL, deductibles, nonDeductibles, economieIS, coutNet;
};

constexpr PositionsSociete kSocieteExistante{totalCCA::Interets, totalCCA::DeductiblesPL,
                                             totalCCA::Deductibles, totalCCA::NonDeductibles,
                                             totalCCA::EconomieIS, totalCCA::CoutNet};
constexpr PositionsSociete kSocieteApres{totalCCA::InteretsApres, totalCCA::DeductiblesPLApres,
                                         totalCCA::DeductiblesApres, totalCCA::NonDeductiblesApres,
                                         totalCCA::EconomieISApres, totalCCA::CoutNetApres};

// The company's interest on `comptes` over the study: paid, deductible (on
// the base the document shows), non-deductible, tax saving, net cost, and the
// deductible part eligible for the flat-rate levy, never above the
// deductible interest.
void calculeInteretsSociete(TableauxCCA& t, double comptes, const PositionsSociete& p)
{
    auto& total = t.TotauxCCA;
    const double n = t.parametres.duree;
    const double d = tauxDeductible(t.parametres);
    const double base = BaseDeductibleCCA(comptes, t.capitalSocial);
    total[p.interets] = t.parametres.rendementCompte * comptes * n;
    total[p.deductibles] = base * d * n;
    total[p.nonDeductibles] = total[p.interets] - total[p.deductibles];
    total[p.economieIS] = Arrondi(total[p.deductibles] * t.tauxImpotSociete);
    total[p.coutNet] = total[p.interets] - total[p.economieIS];
    // Takes the smaller of the deductible base and the levy's ceiling at the same rate d, which is
    // what keeps this figure within the deductible interest.
    total[p.deductiblesPL] = std::min(base, kPlafondPrelevementLiberatoire) * d * n;
}

// Whole euros on 8 digits; what rounds to 0 is written unsigned.
std::string montant(double valeur)
{
    return ReelEnChaine(8, 0, std::fabs(valeur) <= 0.5 ? 0.0 : valeur);
}

std::string taux(double valeur)
{
    return ReelEnChaine(6, 6, valeur);
}

// An "ECCA" row of the company found in INTERFA.
// The associate row's new text: the sum of his accounts' figures; empty when
// none of the accounts is his.
std::string texteAssocie(const TableauxCCA& t, const std::string& texte)
{
    // The first 17 characters are the associate's key; the two digits that follow in an account
    // identifier are its number, and are left out of the match.
    const std::string cle = Gauche(texte, 17);
    LigneCCA somme{};
    std::string identifiant;
    int comptes = 0;
    for (int k = 0; k < t.NbComptesCCA(); ++k) {
        if (Gauche(t.ComptesCCA[static_cast<std::size_t>(k)], 17) != cle)
            continue;
        const LigneCCA& l = t.LignesCCA[static_cast<std::size_t>(k)];
        // Adds every cell, tax rates included. A summed rate means nothing, but TexteAssocieCCA
        // does not write the rates.
        for (std::size_t p = 0; p < somme.size(); ++p)
            somme[p] += l[p];
        identifiant = t.ComptesCCA[static_cast<std::size_t>(k)];
        ++comptes;
    }
    if (comptes == 0)
        return {};
    // An associate with only account 2 keeps the ending "02"; one with accounts 1 and 3 gets "00",
    // since the sum belongs to no single account.
    if (comptes > 1)
        identifiant = Gauche(identifiant, 17) + "00";
    return identifiant + "," + TexteAssocieCCA(somme);
}

} // namespace

ParametresCCA LitParametresCCA(std::span<const uint8_t> bloc)
{
    ParametresCCA p;
    // The two bytes form a signed 16-bit number, low byte first: 5 and 0 give 5 years, while 255
    // and 255 give -1, which the next test raises to 1. Later loops and products can thus rely on
    // at least one year.
    p.duree = static_cast<int16_t>(octet(bloc, 0) | (octet(bloc, 1) << 8));
    if (p.duree < 1)
        p.duree = 1;
    p.tauxMaxDeductible = reel48(bloc, 8);
    if (p.tauxMaxDeductible == 0)
        p.tauxMaxDeductible = kTauxMaxDeductibleDefaut;
    p.tauxCapitalisation = reel48(bloc, 14);
    p.tauxEmprunt = reel48(bloc, 20);
    p.rendementAssuranceVie = reel48(bloc, 26);
    p.fraisEntreeAssuranceVie = reel48(bloc, 32);
    p.rendementCompte = reel48(bloc, 38);
    const uint8_t drapeau[2] = {octet(bloc, 44), octet(bloc, 45)};
    p.exonerationPrelevements = readBufferText(drapeau, 1);
    return p;
}

double PrelevementsSociauxCCA()
{
    // The cast on the first term makes both additions run in double.
    return static_cast<double>(TauxSocialA()) + TauxSocialB() + TauxCrds();
}

std::string MotClefEtudeCCA()
{
    return MajusculeSansAccent("III" + NettoieChaine(CodeSocieteCourante, 2));
}

std::vector<LigneEtudeCCA> LignesEtudeCCA(const std::string& motClef)
{
    std::vector<LigneEtudeCCA> lignes;
    // The walk stops at the first row whose code or keyword differs, so it relies on the key
    // order. Record numbers are kept so that the caller can read each row again after the walk.
    for (HLitRecherche("INTERFA", "CODINT", CompleteChaine(kCodeEtude, 14) + motClef);
         !HEnDehors() && SupprimeEspaces(INTERFA.text(interfa::CODE)) == kCodeEtude
         && NettoieChaine(INTERFA.text(interfa::MOTCLEF), 2) == motClef;
         HLitSuivant("INTERFA", "CODINT"))
        lignes.push_back({HNumEnr(), EstVide(INTERFA.text(interfa::NUMERO2)), INTERFA.longText()});
    return lignes;
}

double BaseDeductibleCCA(double comptes, double capitalSocial)
{
    // Without this case a capital that was not entered would give a base of 0 and make the whole
    // interest non-deductible.
    if (capitalSocial <= 0)
        return comptes;
    return std::min(comptes, kPlafondCapitalSocial * capitalSocial);
}

void AlloueTableauxCCA(TableauxCCA& t)
{
    // The reset matters when a table is reused: loading appends rows and adds to totals, so
    // earlier values would be counted twice.
    t = TableauxCCA{};
}

void ChargeComptesCCA(TableauxCCA& t)
{
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    {
        KeptRecord garde(SOCIETE, "CODSOC");
        HLitRecherche("SOCIETE", "CODSOC", societe);
        // The search may stop on another company's row, so the key is checked. When the company is
        // not found, capital and amount to replace stay 0: no ceiling applies and no account is
        // replaced.
        if (!HEnDehors() && SOCIETE.keyText(1) == societe) {
            t.capitalSocial = SOCIETE.real(societe::CAPITAL);
            t.montantARemplacer = SOCIETE.real(societe::MONTANTCCA);
        }
    }

    auto& total = t.TotauxCCA;
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == societe; HLitSuivant("CLISOC", "CODSOC")) {
        if (CLISOC.text(clisoc::Associe) != "O")
            continue;
        const std::string cle = CompleteChaine(CLISOC.keyText(1), 17);
        const double tauxIR = CLISOC.real(clisoc::TrancheImpot);
        // Each of the four amounts is an account of its own, with its own row and its own replaced
        // part; an associate can thus have up to four rows.
        for (int i = 1; i <= 4; ++i) {
            const double a = CLISOC.real(clisoc::Montants2, i);
            // Negative amounts, and amounts under half a cent, are no account.
            if (Arrondi(a * 100) <= 0)
                continue;
            LigneCCA l{};
            l[ligneCCA::TauxIR] = tauxIR;
            l[ligneCCA::TauxIRApres] = tauxIR;
            l[ligneCCA::Compte] = a;
            // An account replaces what it holds at most: none is left negative.
            l[ligneCCA::Remplace] = std::clamp(t.montantARemplacer, 0.0, a);
            l[ligneCCA::CompteRestant] = a - l[ligneCCA::Remplace];
            // Identifier and row are appended together, which keeps the two vectors in step.
            t.ComptesCCA.push_back(cle + EntierEnChaine(i, 2));
            t.LignesCCA.push_back(l);
            total[totalCCA::Comptes] += a;
            total[totalCCA::Remplace] += l[ligneCCA::Remplace];
        }
    }
    total[totalCCA::ComptesRestants] = total[totalCCA::Comptes] - total[totalCCA::Remplace];

    HLitRecherche("PRODUITS", "CLEFPROD", CompleteChaine(kProduitCCA, 8) + societe);
    // Clears the buffer when the search stopped elsewhere, so that another product's or company's
    // parameters are not taken for this one's.
    if (HEnDehors() || PRODUITS.text(produits::CODPROD) != kProduitCCA
        || CompleteChaine(PRODUITS.text(produits::CODSOC), 8) != societe)
        PRODUITS.clear();
    const auto bloc = PRODUITS.fieldBytes(produits::PARAMETRES);
    // The size is limited first because span::first requires a count no larger than the span.
    t.parametres = LitParametresCCA(bloc.first(std::min(bloc.size(), kOctetsParametresCCA)));

    const ParametresCCA& p = t.parametres;
    t.tauxImpotSociete = TauxImpotSociete(CodeSocieteCourante);
    t.prelevementsSociaux = PrelevementsSociauxCCA();
    // The reinvested interest is passed with "N" whatever the parameters say; the exemption flag
    // only concerns the contract's yield and the factor below.
    t.tauxCapitalisationNet = MontantNetPrelevements(0, "N", p.tauxCapitalisation);
    t.rendementNetAssuranceVie = MontantNetPrelevements(0, p.exonerationPrelevements, p.rendementAssuranceVie);
    t.facteurNetPrelevements = MontantNetPrelevements(0, p.exonerationPrelevements, 1);
}

void CalculeInteretsCCA(TableauxCCA& t)
{
    const auto& total = t.TotauxCCA;
    // Comes before the rows, which divide by the totals it writes. The reference total sees them,
    // as it refers to the table itself.
    calculeInteretsSociete(t, total[totalCCA::Comptes], kSocieteExistante);
    for (LigneCCA& l : t.LignesCCA)
        calculeSituation(t, l, kExistante, total[totalCCA::DeductiblesPL], total[totalCCA::Interets]);
}

void CalculeTransformationCCA(TableauxCCA& t)
{
    auto& total = t.TotauxCCA;
    const ParametresCCA& p = t.parametres;
    const int n = p.duree;

    // Loading already accumulated this total, so it restarts from 0; adding to it would double the
    // loan.
    total[totalCCA::Remplace] = 0;
    for (const LigneCCA& l : t.LignesCCA)
        total[totalCCA::Remplace] += l[ligneCCA::Remplace];
    total[totalCCA::ComptesRestants] = total[totalCCA::Comptes] - total[totalCCA::Remplace];
    // Needs the remaining accounts from the line above, and must precede the row loop, which reads
    // the totals it writes.
    calculeInteretsSociete(t, total[totalCCA::ComptesRestants], kSocieteApres);

    const double emprunt = total[totalCCA::Remplace];
    const double i = p.tauxEmprunt;
    // The principal is repaid at the end, so each year bears interest on the full loan.
    total[totalCCA::InteretsInFine] = i * emprunt * n;
    total[totalCCA::EconomieISInFine] = Arrondi(total[totalCCA::InteretsInFine] * t.tauxImpotSociete);
    total[totalCCA::CoutNetInFine] = total[totalCCA::InteretsInFine] - total[totalCCA::EconomieISInFine];

    // Constant annuity; a loan rate of -100 % (no discounting possible) is
    // taken as no annuity.
    double annuite = 0;
    // A loan of 100000 at 0.05 over 2 years gives an annuity of about 53780.49. Interest is 5000,
    // then 2561 on the 51219.51 left: 7561 in all, against 10000 in fine. At a zero rate the
    // divisor would be 0, so the annuity stays 0 and no interest arises.
    if (i != 0) {
        const double diviseur = 1 - Puissance(1 + i, -n, 1);
        if (diviseur != 0)
            annuite = i * emprunt / diviseur;
    }
    double restant = emprunt;
    total[totalCCA::InteretsAmortissable] = 0;
    for (int annee = 1; annee <= n; ++annee) {
        // Each year's interest is rounded before it is used, so the total is a sum of rounded
        // amounts and the balance after the last year may differ slightly from 0.
        const double interet = Arrondi(i * restant);
        total[totalCCA::InteretsAmortissable] += interet;
        restant -= annuite - interet;
    }
    total[totalCCA::EconomieISAmortissable] = Arrondi(total[totalCCA::InteretsAmortissable] * t.tauxImpotSociete);
    total[totalCCA::CoutNetAmortissable] = total[totalCCA::InteretsAmortissable] - total[totalCCA::EconomieISAmortissable];

    for (LigneCCA& l : t.LignesCCA) {
        calculeSituation(t, l, kApres, total[totalCCA::DeductiblesPLApres], total[totalCCA::InteretsApres]);
        const double remplace = l[ligneCCA::Remplace];
        // Replacing 10000 with a fee rate of 0.02 invests 9800. At a net yield of 0.03 over 2
        // years the gains are 294 and 302.82, for a value of 10396.82.
        l[ligneCCA::FraisEntree] = p.fraisEntreeAssuranceVie * remplace;
        l[ligneCCA::MontantInvesti] = remplace - l[ligneCCA::FraisEntree];
        double valeur = l[ligneCCA::MontantInvesti];
        l[ligneCCA::GainsContrat] = 0;
        for (int annee = 1; annee <= n; ++annee) {
            const double gain = valeur * t.rendementNetAssuranceVie;
            l[ligneCCA::GainsContrat] += gain;
            valeur += gain;
        }
        l[ligneCCA::ValeurContrat] = valeur;
        // Measured against the amount withdrawn, not the amount invested, so entry fees count
        // against it: 396.82 in the example above, for gains of 596.82.
        l[ligneCCA::PlusValueContrat] = valeur - remplace;
    }
}

void LibereTableauxCCA(TableauxCCA& t)
{
    // Empties only the per-account vectors; parameters and totals stay. After clear(),
    // shrink_to_fit asks for the memory itself to be given back, which clear() alone does not do.
    t.ComptesCCA.clear();
    t.ComptesCCA.shrink_to_fit();
    t.LignesCCA.clear();
    t.LignesCCA.shrink_to_fit();
}

std::string TexteSocieteCCA(const TableauxCCA& t)
{
    const ParametresCCA& p = t.parametres;
    std::string texte = EntierEnChaine(p.duree, 2) + ",";
    for (double r : {p.tauxMaxDeductible, p.tauxCapitalisation, p.tauxEmprunt, p.rendementAssuranceVie,
                     p.fraisEntreeAssuranceVie, p.rendementCompte})
        texte += taux(r) + ",";
    using namespace totalCCA;
    // Fields carry no label, so their order is the format. Total interest and remaining accounts
    // are not written: they follow from deductible plus non-deductible interest, and from accounts
    // less replaced amounts.
    for (int position : {Comptes, Remplace, DeductiblesPL, Deductibles, NonDeductibles, EconomieIS, CoutNet,
                         DeductiblesPLApres, DeductiblesApres, NonDeductiblesApres, EconomieISApres, CoutNetApres,
                         InteretsInFine, EconomieISInFine, CoutNetInFine, InteretsAmortissable,
                         EconomieISAmortissable, CoutNetAmortissable})
        texte += montant(t.TotauxCCA[static_cast<std::size_t>(position)]) + ",";
    return texte + taux(t.facteurNetPrelevements) + ",";
}

std::string TexteAssocieCCA(const LigneCCA& ligne)
{
    using namespace ligneCCA;
    std::string texte;
    // Every figure is rounded on its own, so a written total can differ by a euro from the sum of
    // its written parts.
    for (int position : {Compte, Remplace, InteretsPL, InteretsIR, ImpotsPL, ImpotsIR, InteretsNets,
                         GainsCapitalisation, TotalCapitalise, InteretsPLApres, InteretsIRApres, ImpotsPLApres,
                         ImpotsIRApres, InteretsNetsApres, GainsCapitalisationApres, TotalCapitaliseApres,
                         ValeurContrat, FraisEntree, MontantInvesti, GainsContrat, PlusValueContrat})
        texte += montant(ligne[static_cast<std::size_t>(position)]) + ",";
    return texte;
}

// Calculation and the list of rows are finished before the unit of work opens; the loop then only
// reads each row again and writes it.
void CalculeEtudeCCA()
{
    TableauxCCA t;
    AlloueTableauxCCA(t);
    ChargeComptesCCA(t);
    CalculeInteretsCCA(t);
    CalculeTransformationCCA(t);

    const std::string motClef = MotClefEtudeCCA();
    const std::vector<LigneEtudeCCA> lignes = LignesEtudeCCA(motClef);
    TransactionHF unite;
    for (const LigneEtudeCCA& ligne : lignes) {
        const std::string texte = ligne.societe ? std::string() : texteAssocie(t, ligne.texte);
        // An associate without any account in the study keeps his row as it was.
        if (!ligne.societe && texte.empty())
            continue;
        // Reads the row again by its number, since the buffer no longer holds it after the walk; a
        // row that cannot be read is skipped.
        HLit("INTERFA", ligne.numero);
        if (HEnDehors())
            continue;
        if (ligne.societe) {
            // Earlier company rows are deleted here and a single new one is added after the loop,
            // so running the study again does not pile them up.
            HSupprime("INTERFA");
            continue;
        }
        INTERFA.setLongText(texte);
        INTERFA.setText(interfa::MARQUE, "E");
        HModifie("INTERFA");
    }
    AjouteLigneInterfa(motClef, kCodeEtude, 0, 0, TexteSocieteCCA(t));
    unite.valide();
    LibereTableauxCCA(t);
}

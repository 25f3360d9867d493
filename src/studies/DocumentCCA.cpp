/*
 * Lays out the current-account study as the named variables of a printed document, with a chapter
 * for the company and one for an associate. ImpCCA walks the study's lines in order: a company
 * line loads the figures that the associate lines after it rely on, so it has to come first. The
 * results come ready from the study's text; what is worked out here is mainly the year-by-year
 * tables, in single precision. Variables are written under a print key, and associates after the
 * first get a print of their own. CodePersonneCourante and the SOCIETE and CLISOC buffers are left
 * on the last rows handled.
 */
#include "studies/DocumentCCA.h"

#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/CalculeEtudeCCA.h"
#include "studies/DocumentsEtude.h"
#include "studies/OptionsEtude.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace associeCCA;
using namespace etudeCCA;

namespace {

constexpr const char* kCode = "IWPIMPCCA";
// Neither the divider (item 3) nor the company chapter (item 4): the
// associate chapter alone.
constexpr const char* kAssocieSeul = "O,O,N,N,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";

// A duration in years, the word agreed: "1 an", "5 ans".
std::string annees(double duree)
{
    const std::string n = ReelEnChaine(1, 0, duree);
    // The plural follows the text shown rather than the raw duration, so number and word agree:
    // "1" is below 2 and takes " an", "5" takes " ans".
    return n + (std::abs(ChaineEnReel(n)) < 2 ? " an" : " ans");
}

std::string montant(double v)
{
    return FormatMontant(false, v);
}

std::string montantEuro(double v)
{
    return FormatMontant(true, v);
}

// An amount inside a sentence or a formula: "0" ("0 €") where the table
// cells stay empty, so that no sentence reads "s'élève à ." nor a formula
// "X 5.00 % =".
std::string montantPhrase(double v)
{
    return FormatMontantPhrase(false, v);
}

std::string montantEuroPhrase(double v)
{
    return FormatMontantPhrase(true, v);
}

// What a sentence says is replaced of an account: "la totalité " when the
// whole, else the amount ("0 €" when nothing) and a blank.
std::string partRemplacee(double remplace, double compte)
{
    if (remplace == compte)
        return "la totalité ";
    return montantEuroPhrase(remplace) + " ";
}

// A rate inside a sentence, a parameter list or a formula: "0.00 %" where
// the table cells stay empty.
std::string pourcentPhrase(double v)
{
    return ReelEnPourcentagePhrase(true, 2, v);
}

// A rate of a formula whose " %" the report or the sentence writes: "0.00"
// at 0.
std::string pourcentSansSignePhrase(double v)
{
    return ReelEnPourcentagePhrase(false, 2, v);
}

std::string entier(double v)
{
    return EntierEnChaine(static_cast<int32_t>(v), 1);
}

// A study total spread over its years; nothing for a duration below 1.
double parAn(double total, double duree)
{
    // The test also keeps a duration of 0 out of the division: 1000 over 5 years gives 200, over 0
    // years gives 0.
    return duree >= 1 ? total / duree : 0;
}

std::vector<std::string> valeurs(const std::string& texte)
{
    // The slots exist before the split because the readers index them by figure number without
    // checking how many fields the text holds. A figure array longer than 64 would read past the
    // end.
    std::vector<std::string> v(64);
    DecoupeCaractere(texte, v, ",", 64);
    return v;
}

// Binds the print key once, so that the table writers below need just the variable's name. It
// keeps its own copy of the key, and an instance therefore writes to a single print.
class Ecriture {
public:
    explicit Ecriture(const std::string& prefixe)
        : prefixe_(prefixe)
    {
    }
    void operator()(const std::string& nom, const std::string& valeur) const
    {
        EcritVariable(prefixe_, nom, valeur);
    }
    void entier(const std::string& nom, int32_t valeur) const { EcritVariableEntier(prefixe_, nom, valeur); }

private:
    std::string prefixe_;
};

// A computation row of the company side: label, base, rate, result under
// "CCATAB" + row + 1 to 4; each figure written, "0 €" or "0.00 %" at 0, so
// that the row reads as a whole formula.
void ligneCalcul(const Ecriture& ecrit, const std::string& ligne, const std::string& libelle, double base,
                 double taux, double resultat)
{
    // The column digit follows the row text directly: row "21" fills CCATAB211 to CCATAB214. The
    // result is passed in, not multiplied here, so the caller must give three figures that belong
    // together.
    ecrit("CCATAB" + ligne + "1", libelle);
    ecrit("CCATAB" + ligne + "2", montantEuroPhrase(base));
    ecrit("CCATAB" + ligne + "3", pourcentPhrase(taux));
    ecrit("CCATAB" + ligne + "4", montantEuroPhrase(resultat));
}

// The yearly capitalisation of the net interest: for years 1 to n - 1 the
// start, the capitalised interest at `taux`, the yearly net interest and the
// end, under `nom` + column 1 to 5 + the year on 3 digits.
void tableauCapitalisation(const Ecriture& ecrit, const std::string& nom, int n, float netAnnuel, float taux)
{
    // The balance starts at nothing, and a year's net interest is added at its end, so it earns
    // from the next year on. With n = 3, 100 a year and a rate of 0.05, year 1 goes from 0 to 100
    // and year 2 from 100 through 5 of interest to 205. With n of 1 or less no row is written.
    float x = 0;
    for (int k = 1; k <= n - 1; ++k) {
        const std::string r = rowNumber(k, 3);
        const float g = x * taux;
        ecrit(nom + "1" + r, EntierEnTexte1(k));
        ecrit(nom + "2" + r, montant(x));
        ecrit(nom + "3" + r, montant(g));
        ecrit(nom + "4" + r, montant(netAnnuel));
        x = x + g + netAnnuel;
        ecrit(nom + "5" + r, montant(x));
    }
}

// A tax table of the associate side: rows 1 to 5 of (label, base, rate or
// share, result) under `nom` + row + column; `ligneDouble` writes the row
// number twice ("ASSCOL111"), else once ("ASSTAB1COL11").
struct LigneImpot {
    // The cells are texts already formatted, because the same column holds a rate, a share or an
    // amount depending on the row.
    std::string libelle, base, taux, resultat;
};

void tableauImpots(const Ecriture& ecrit, const std::string& nom, bool ligneDouble,
                   const std::vector<LigneImpot>& lignes, const std::string& totalLibelle, const std::string& total)
{
    auto cle = [&](int ligne, int colonne) {
        const std::string l = std::to_string(ligne);
        return nom + (ligneDouble ? l + l : l) + std::to_string(colonne);
    };
    int i = 1;
    for (const LigneImpot& l : lignes) {
        ecrit(cle(i, 1), l.libelle);
        ecrit(cle(i, 2), l.base);
        ecrit(cle(i, 3), l.taux);
        ecrit(cle(i, 4), l.resultat);
        ++i;
    }
    // After the loop i is one past the last line, so the total takes the next row: with four lines
    // it is row 5, written ASSCOL551 and ASSCOL552 when the row number is doubled.
    ecrit(cle(i, 1), totalLibelle);
    ecrit(cle(i, 2), total);
}

SocieteCCA litSociete()
{
    SocieteCCA s;
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    // The row found counts only if its key is the one searched. Otherwise the buffer is emptied,
    // so that another company's data does not stay in it, and the name and capital keep their
    // defaults.
    if (!HEnDehors() && SOCIETE.keyText(1) == code) {
        s.nom = NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3);
        s.capitalSocial = static_cast<float>(SOCIETE.real(societe::CAPITAL));
    } else {
        SOCIETE.clear();
    }
    s.tauxImpotSociete = TauxImpotSociete(CodeSocieteCourante);
    // The levy rate is what the levies take from 1: if 0.90 were left, the rate would be 0.10.
    s.prelevementsSociaux = 1.0 - MontantNetPrelevements(0, "N", 1);
    return s;
}

} // namespace

// Rebuilds the study's figures from one comma-separated text. A field's position is its index in
// C, so the order of the index names and the order in which the text was written must stay the
// same.
EtudeCCA LitEtudeCCA(const std::string& texte)
{
    const std::vector<std::string> v = valeurs(texte);
    EtudeCCA e;
    e.C[Duree] = PartieEntiere(v[0]);
    for (std::size_t i = TauxMaxDeductible; i < e.C.size(); ++i)
        e.C[i] = static_cast<float>(ChaineEnReel(v[i]));
    return e;
}

// Reads an associate's figures from Compte onwards, by position as above. The fields before it are
// skipped: ImpCCA takes the person's code from the start of the same text, and fills in the
// civility, tax rate and birth date itself.
AssocieCCA LitAssocieCCA(const std::string& texte)
{
    const std::vector<std::string> v = valeurs(texte);
    AssocieCCA a;
    for (std::size_t i = Compte; i < a.A.size(); ++i)
        a.A[i] = static_cast<float>(ChaineEnReel(v[i]));
    return a;
}

// Writes the company chapter from top to bottom: opening sentences, parameters, comparison of the
// solutions, then the tax rows of the accounts and of the two loans. It reads computed figures
// from C and works out only small derived values and the repayment schedule, so the study must
// have been computed beforehand.
void PrepareCCAEntreprise(const std::string& prefixe, const EtudeCCA& etude, const SocieteCCA& societe)
{
    const Ecriture ecrit(prefixe);
    const auto& C = etude.C;
    const std::string& nom = societe.nom;
    const int n = static_cast<int>(C[Duree]);

    ecrit("CCALIGNE1", "Le cumul des comptes courants non bloqués de l'entreprise " + nom + " s'élève à " + montantEuroPhrase(C[Comptes]) + ".");
    ecrit("CCALIGNE2", "L'entreprise " + nom + " envisage de remplacer " + partRemplacee(C[MontantRemplace], C[Comptes]) + "de ces comptes par un emprunt bancaire, garanti par un contrat "
                                                                                                                           "assurance-vie souscrit par les associés, pour un montant équivalent.");
    ecrit("CCALIGNE3", "Les caractéristiques de l'étude sont les suivantes :");

    // The net yield is the gross one times the factor left after levies: 0.04 with a factor of
    // 0.90 gives 0.036.
    const std::pair<const char*, std::string> caracteristiques[] = {
        {"Durée de l'étude", annees(C[Duree])},
        {"Taux de rendement du compte courant", pourcentPhrase(C[RendementCompte])},
        {"Taux maximum des intérêts déductibles", pourcentPhrase(C[TauxMaxDeductible])},
        {"Taux de capitalisation des revenus du compte courant", pourcentPhrase(C[TauxCapitalisation])},
        {"Taux de l'emprunt", pourcentPhrase(C[TauxEmprunt])},
        {"Taux moyen de rendement de l'assurance vie",
         pourcentPhrase(C[RendementAssuranceVie]) + ", soit " + pourcentPhrase(C[RendementAssuranceVie] * C[FacteurNetPrelevements]) + " net de PS"},
        {"Frais d'entrée de l'assurance vie", pourcentPhrase(C[FraisEntreeAssuranceVie])},
    };
    // Rows are numbered from 1 here, so the counter ends on the number of rows and is written as
    // it stands in CCATABNB.
    int ligne = 0;
    for (const auto& [libelle, valeur] : caracteristiques) {
        ++ligne;
        ecrit("CCATAB1" + rowNumber(ligne, 4), libelle);
        ecrit("CCATAB2" + rowNumber(ligne, 4), valeur);
    }
    ecrit("CCATABNB", EntierEnChaine(ligne, 1));

    // Comparison rows: label, existing accounts, simulated accounts, in-fine
    // loan, amortizable loan; an empty optional is a cell left unwritten.
    struct Comparaison {
        const char* libelle;
        std::optional<double> cellules[4];
    };
    // The saving compares the present cost with what remains of it plus the loan's cost: 1000 -
    // (400 + 500) = 100. A negative figure means that the replacement costs more.
    const Comparaison comparaison[] = {
        {"Montant", {C[Comptes], C[Comptes] - C[MontantRemplace], C[MontantRemplace], C[MontantRemplace]}},
        {"Intérêts versés déductibles", {C[Deductibles], C[DeductiblesApres], C[InteretsInFine], C[InteretsAmortissable]}},
        {"Intérêts versés non déductibles", {C[NonDeductibles], C[NonDeductiblesApres], {}, {}}},
        {"Économie fiscale", {C[EconomieIS], C[EconomieISApres], C[EconomieISInFine], C[EconomieISAmortissable]}},
        {"Coût", {C[CoutNet], C[CoutNetApres], C[CoutNetInFine], C[CoutNetAmortissable]}},
        {"Économie", {{}, {}, C[CoutNet] - (C[CoutNetApres] + C[CoutNetInFine]), C[CoutNet] - (C[CoutNetApres] + C[CoutNetAmortissable])}},
    };
    // Unlike the parameters above, this table numbers its rows from 0.
    ligne = 0;
    for (const Comparaison& c : comparaison) {
        const std::string r = rowNumber(ligne, 4);
        ecrit("CCACOL1" + r, c.libelle);
        // Column 1 holds the label, so cells 0 to 3 go to CCACOL2 to CCACOL5.
        for (int col = 0; col < 4; ++col)
            if (c.cellules[col])
                ecrit("CCACOL" + std::to_string(col + 2) + r, montant(*c.cellules[col]));
        ++ligne;
    }
    // This is the number of the last row, not a count: six rows numbered from 0 leave the counter
    // at 6, and 5 is written.
    ecrit("CCACOLNB", EntierEnChaine(ligne - 1, 1));

    // Interest is deductible up to the ceiling, so the lower rate applies: an account paying 0.06
    // under a ceiling of 0.05 is shown at 0.05. The same rate serves the accounts before and after
    // replacement.
    const double tauxDeductible = C[RendementCompte] < C[TauxMaxDeductible] ? C[RendementCompte] : C[TauxMaxDeductible];
    ecrit("CCALIGNE5",
          "Lorsque le capital social est entièrement libéré, l'entreprise déduit de son bénéfice les intérêts "
          "versés sur les sommes en compte n'excédant pas une fois et demie le capital social, au taux plafonné "
          "par la moyenne annuelle des taux de rendement des obligations des sociétés privées. Pour les exercices "
          "ouverts à compter du 01-01-1999, ce taux est calculé par référence au taux effectif moyen pratiqué par "
          "les établissements de crédit pour des prêts à taux variable aux entreprises d'une durée initiale "
          "supérieure à deux ans (Art. 17 - loi n° 98-1267 du 30-12-1998).");
    ligneCalcul(ecrit, "21", "Montant des intérêts déductibles", BaseDeductibleCCA(C[Comptes], societe.capitalSocial),
                tauxDeductible, C[Deductibles]);
    // The deductible interest that ends the row above is the base of this one.
    ligneCalcul(ecrit, "22", "Économie d'I.S.", C[Deductibles], societe.tauxImpotSociete, C[EconomieIS]);

    // These rows describe the accounts that stay after replacement. When the whole is replaced
    // none remain, and neither the rows nor their flag are written.
    if (C[MontantRemplace] < C[Comptes]) {
        ecrit("CCATAB23EXISTE", "VRAI");
        ecrit("CCALIGNE6", "FISCALITÉ DES INTÉRÊTS POUR L'ENTREPRISE");
        ecrit("CCALIGNE7",
              "Lorsque le capital social est entièrement libéré, l'entreprise déduit de son bénéfice les intérêts "
              "versés sur les sommes en compte n'excédant pas une fois et demie le capital social, au taux effectif "
              "moyen pratiqué par les établissements de crédit pour des prêts à taux variables aux entreprises "
              "d'une durée initiale supérieure à 2 ans. (Article 17, loi n°98-1267 du 30/12/1998).");
        // The base is worked out again on the remaining accounts: 100000 less 60000 replaced
        // passes 40000, against the same share capital.
        ligneCalcul(ecrit, "23", "Montant des intérêts déductibles",
                    BaseDeductibleCCA(C[Comptes] - C[MontantRemplace], societe.capitalSocial), tauxDeductible,
                    C[DeductiblesApres]);
        ligneCalcul(ecrit, "24", "Économie d'I.S.", C[DeductiblesApres], societe.tauxImpotSociete, C[EconomieISApres]);
    }

    // The in-fine loan; its heading is the report's own ("CCALIGNE7" is the
    // paragraph above).
    ecrit("CCALIGNE8", "La totalité des intérêts de l'emprunt est déductible du bénéfice imposable.");
    ligneCalcul(ecrit, "25", "Montant des intérêts déductibles", C[MontantRemplace], C[TauxEmprunt], C[InteretsInFine]);
    ligneCalcul(ecrit, "26", "Économie d'I.S.", C[InteretsInFine], societe.tauxImpotSociete, C[EconomieISInFine]);
    ecrit("CCALIGNE9", "Attention, dans ce cas, l'entreprise n'a pas reconstitué ses fonds propres !");

    ecrit("CCALIGNE10", "FISCALITÉ DE L'EMPRUNT AMORTISSABLE");
    ecrit("CCALIGNE11", "Le cumul des intérêts de l'emprunt est déductible du bénéfice.");
    // The schedule, in single precision as the study's rounded figures; a
    // rate giving no discount (0 or -100 %) gives no annuity.
    const float taux = static_cast<float>(C[TauxEmprunt]);
    const float emprunt = static_cast<float>(C[MontantRemplace]);
    float annuite = 0;
    if (taux != 0) {
        // Constant annuity: loan x rate / (1 - (1 + rate)^-n). For 10000 at 0.05 over 2 years the
        // divisor is about 0.09297 and the annuity about 5378.05. A duration of 0 makes the
        // divisor 0, which the next test keeps out of the division.
        const double diviseur = 1 - Puissance(1 + static_cast<double>(taux), -n, 1);
        if (diviseur != 0)
            annuite = static_cast<float>(emprunt * taux / diviseur);
    }
    float solde = emprunt;
    // The count covers the years alone; the total row written after the loop comes on top of it.
    ecrit.entier("CCACOLNB2", n);
    for (int k = 1; k <= n; ++k) {
        const std::string r = rowNumber(k, 4);
        // Interest is rounded before the principal is deduced from it, so that on a row interest
        // and principal add up to the annuity. In the example above, year 1 has 500 of interest
        // and 4878.05 of principal, leaving 5121.95.
        const float interet = static_cast<float>(Arrondi(solde * taux));
        ecrit("CCACOL11" + r, ReelEnChaine(1, 0, k));
        ecrit("CCACOL22" + r, montant(interet));
        ecrit("CCACOL33" + r, montant(annuite - interet));
        ecrit("CCACOL44" + r, montant(annuite));
        solde = solde - (annuite - interet);
        // Rounded interest keeps the last balance from falling exactly on 0. A remainder under 10,
        // negative ones included, is taken as repaid.
        if (solde < 10)
            solde = 0;
        ecrit("CCACOL55" + r, montant(solde));
    }
    // The total goes just below the last year: row 6 for 5 years. The max keeps the row at 1 if
    // the duration is negative.
    const std::string total = rowNumber(std::max(n, 0) + 1, 4);
    // The totals come from the study's figures and not from adding the rows, so they match the
    // comparison table even where rounding makes the rows differ slightly.
    ecrit("CCACOL22" + total, montant(C[InteretsAmortissable]));
    ecrit("CCACOL33" + total, montant(C[MontantRemplace]));
    ecrit("CCACOL44" + total, montant(C[MontantRemplace] + C[InteretsAmortissable]));
    ecrit("CCALIGNE12", "Soit sur " + annees(n) + ", une économie d'I.S. de " + montantEuroPhrase(C[EconomieISAmortissable]) + ", pour " + montantEuroPhrase(C[InteretsAmortissable]) + " d'intérêts.");
}

// Writes one associate's chapter: situation, tax on the interest, its capitalisation, then the
// account left after a partial replacement and the life-insurance contract. The last two depend on
// the amount replaced. The associate's civility, tax rate and birth date, and the company's net
// capitalisation rate, must be filled in before the call.
void PrepareCCAAssocie(const std::string& prefixe, const EtudeCCA& etude, const SocieteCCA& societe,
                       const AssocieCCA& associe)
{
    const Ecriture ecrit(prefixe);
    const auto& A = associe.A;
    // A copy, because the account total may be changed below while the caller's figures go on to
    // serve the next associates.
    auto C = etude.C;
    const std::string& nomComplet = associe.civilite.NomComplet;
    const int n = static_cast<int>(C[Duree]);
    const double s = societe.prelevementsSociaux;

    ecrit("ASSLG1", nomComplet + (associe.civilite.AccordFeminin.empty() ? " est détenteur" : " est détentrice") + " d'un compte courant non bloqué d'un montant de " + montantEuroPhrase(A[Compte]) + ".");
    ecrit("ASSLG2", "L'entreprise " + societe.nom + " envisage de remplacer " + partRemplacee(A[Remplace], A[Compte]) + "de ce compte par un emprunt bancaire, garanti par un contrat assurance vie souscrit par " + nomComplet + ", pour un montant équivalent.");
    ecrit("ASSLG3", "SITUATION POUR L'ASSOCIÉ-DIRIGEANT");

    // Five rows of three blocks: the account today, the account after replacement, and the
    // contract. Labels travel with the amounts because the third block measures other things than
    // the first two.
    const std::pair<const char*, double> situation[5][3] = {
        {{"Montant", A[Compte]}, {"Montant", A[Compte] - A[Remplace]}, {"Montant", A[Remplace]}},
        {{"Intérêts perçus", A[InteretsPL] + A[InteretsIR]}, {"Intérêts perçus", A[InteretsPLApres] + A[InteretsIRApres]}, {"Frais d'entrée", A[FraisEntree]}},
        {{"Impôts payés", A[ImpotsPL] + A[ImpotsIR]}, {"Impôts payés", A[ImpotsPLApres] + A[ImpotsIRApres]}, {"Montant investi", A[MontantInvesti]}},
        {{"Intérêts capitalisés", A[GainsCapitalisation]}, {"Intérêts capitalisés", A[GainsCapitalisationApres]}, {"Intérêts reçus", A[GainsContrat]}},
        {{"Gains", A[TotalCapitalise]}, {"Gains", A[TotalCapitaliseApres]}, {"Gains", A[PlusValueContrat]}},
    };
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) {
            // Label and amount take two neighbouring columns: row 1 of the third block (i = 0, j =
            // 2) is written to ASSCOL15 and ASSCOL16.
            const std::string cle = "ASSCOL" + std::to_string(i + 1);
            ecrit(cle + std::to_string(2 * j + 1), situation[i][j].first);
            ecrit(cle + std::to_string(2 * j + 2), montant(situation[i][j].second));
        }
    ecrit("ASSCOL61", "Profit supplémentaire");
    // What the remaining account and the contract bring together, less what the untouched account
    // would have brought: 300 + 500 - 700 = 100.
    ecrit("ASSCOL62", montant(A[TotalCapitaliseApres] + A[PlusValueContrat] - A[TotalCapitalise]));

    ecrit("ASSLG4", "FISCALITÉ DES INTÉRÊTS POUR L'ASSOCIÉ");
    ecrit("ASSLG5", "Les associés peuvent opter pour le prélèvement libératoire pour les intérêts perçus, à hauteur "
                    "des intérêts déductibles par l'entreprise, si ces intérêts déductibles rémunèrent des sommes ne "
                    "dépassant pas "
              + montantEuro(kPlafondPrelevementLiberatoireCCA) + ". Les intérêts pouvant être soumis au prélèvement libératoire sont répartis entre associés "
                                                                 "au prorata du montant de leur compte-courant.");
    // The base is found backwards from the total, hence the guard against a yield of 0. With 10000
    // of interest over 5 years at 0.04, 2000 a year / 0.04 = 50000, and the sentence reads 50000 x
    // 4 % x 5 years = 10000.
    if (C[RendementCompte] > 0)
        ecrit("ASSLG51", "Pour mémoire, le montant total des intérêts déductibles est calculé comme suit : (" + montantPhrase(parAn(C[DeductiblesPL], C[Duree]) / C[RendementCompte]) + " x " + pourcentSansSignePhrase(C[RendementCompte]) + " %) x " + annees(C[Duree]) + " = " + montantEuroPhrase(C[DeductiblesPL]) + ".");
    // The share below divides by the account total; with no accounts, 1 in its place gives an
    // associate without an account a share of 0.
    if (C[Comptes] == 0)
        C[Comptes] = 1;

    // The rates shown are those the study taxed with: the flat-rate levy or
    // the associate's income-tax rate, plus the working year's social levies.
    // Each figure of these formulas is written, "0" at 0.
    const std::string tauxPL = pourcentSansSignePhrase(kPrelevementLiberatoireCCA + s);
    const std::string tauxIR = pourcentSansSignePhrase(associe.tauxIR + s);
    // Rows feed one another: the interest under the levy is taken from the total to leave the part
    // under income tax (1000 - 600 = 400), then each part is taxed at its own rate. The row number
    // is doubled because ASSCOL11 and its neighbours already belong to the situation table.
    tableauImpots(ecrit, "ASSCOL", true,
                  {{"Intérêts soumis au P.L.", montantPhrase(C[DeductiblesPL]), pourcentSansSignePhrase(A[Compte] / C[Comptes]), montantEuroPhrase(A[InteretsPL])},
                   {"Intérêts soumis à l'I.R.", montantPhrase(A[InteretsPL] + A[InteretsIR]), montantPhrase(A[InteretsPL]), montantEuroPhrase(A[InteretsIR])},
                   {"Impôts dus au titre du P.L.", montantPhrase(A[InteretsPL]), tauxPL, montantEuroPhrase(A[ImpotsPL])},
                   {"Impôts dus au titre de l'I.R.", montantPhrase(A[InteretsIR]), tauxIR, montantEuroPhrase(A[ImpotsIR])}},
                  "Total impôts payés", montantEuroPhrase(A[ImpotsPL] + A[ImpotsIR]));

    // ImpCCA sets this rate when it meets the company line; it is already net of levies, so
    // nothing more is deducted in the tables.
    const float tauxCapitalisation = static_cast<float>(societe.tauxCapitalisationNet);
    ecrit("ASSLG6", "CAPITALISATION DES INTÉRÊTS");
    ecrit("ASSLG7", "Les intérêts nets du compte courant sont réinvestis dans une assurance vie pour versements "
                    "libres, soit ("
              + montantPhrase(A[InteretsPL] + A[InteretsIR]) + " - " + montantPhrase(A[ImpotsPL] + A[ImpotsIR]) + ") / " + annees(n) + " = " + montantPhrase(parAn(A[InteretsPL] + A[InteretsIR] - A[ImpotsPL] - A[ImpotsIR], C[Duree])) + " par an.");
    // Same bound as the table's loop, which stops at year n - 1; the two must change together.
    ecrit("ASSDUREE1", entier(n - 1));
    // The yearly payment is the net interest of the whole study spread evenly: 5000 over 5 years
    // enters as 1000 a year.
    tableauCapitalisation(ecrit, "ASSTABCOL", n, static_cast<float>(parAn(A[InteretsNets], C[Duree])), tauxCapitalisation);
    ecrit("ASSTABCOL6", montant(A[GainsCapitalisation]));

    // True only when part of the account stays: with nothing replaced there is no new situation to
    // tax, and with the whole replaced there is no account left.
    const bool partiel = A[Remplace] > 0 && A[Remplace] < A[Compte];
    // Written in both cases, so the variable holds an explicit 0 when the section is left out.
    ecrit.entier("ASSTAB1AFFICHE", partiel ? 1 : 0);
    if (partiel) {
        ecrit("ASSLG8", "FISCALITÉ DES INTÉRÊTS POUR L'ASSOCIÉ");
        ecrit("ASSLG9", "Après transformation la fiscalité du compte courant de " + nomComplet + " est la suivante :");
        // Shares after replacement are measured on what is left of the accounts as a whole: 30000
        // kept by this associate out of 60000 remaining gives 0.5.
        const double restant = C[Comptes] - C[MontantRemplace];
        // No account left to share the levy's interest (none then goes to
        // it): a share of 0.
        tableauImpots(ecrit, "ASSTAB1COL", false,
                      {{"Intérêts soumis au P.L.", montantPhrase(C[DeductiblesPLApres]),
                        pourcentSansSignePhrase(restant > 0 ? (A[Compte] - A[Remplace]) / restant : 0), montantPhrase(A[InteretsPLApres])},
                       {"Intérêts soumis à l'I.R.", montantPhrase(A[InteretsPLApres] + A[InteretsIRApres]), montantPhrase(A[InteretsPLApres]), montantPhrase(A[InteretsIRApres])},
                       {"Impôts dus au titre du P.L.", montantPhrase(A[InteretsPLApres]), tauxPL, montantPhrase(A[ImpotsPLApres])},
                       {"Impôts dus au titre de l'I.R.", montantPhrase(A[InteretsIRApres]), tauxIR, montantPhrase(A[ImpotsIRApres])}},
                      "Total impôts payés", montantPhrase(A[ImpotsPLApres] + A[ImpotsIRApres]));
        ecrit("ASSLG10", "Les intérêts nets du compte courant sont réinvestis dans une assurance vie à versements "
                         "libres.");
        ecrit("ASSDUREE2", entier(n - 1));
        tableauCapitalisation(ecrit, "ASSTAB2COL", n, static_cast<float>(parAn(A[InteretsNetsApres], C[Duree])), tauxCapitalisation);
        ecrit("ASSTAB2COL6", montant(A[GainsCapitalisationApres]));
    }

    const bool contrat = A[Remplace] > 0;
    ecrit.entier("ASSTAB3AFFICHE", contrat ? 1 : 0);
    // The rest of the chapter is about the contract alone. A section that must print without a
    // contract has to be written before this return.
    if (!contrat)
        return;
    ecrit("ASSLG11", "EVOLUTION DU CONTRAT D'ASSURANCE-VIE");
    ecrit("ASSLG12", "Capital investi : " + montantPhrase(A[Remplace]) + " - " + montantPhrase(A[FraisEntree]) + " = " + montantEuroPhrase(A[MontantInvesti]) + ".");
    ecrit("ASSDUREE3", entier(n));
    // Growth starts from the sum left after entry fees, not from the amount replaced.
    float v = static_cast<float>(A[MontantInvesti]);
    const float rendement = static_cast<float>(C[RendementAssuranceVie] * C[FacteurNetPrelevements]);
    // The capital is invested from the start, so this table has n rows where the capitalisation
    // tables have n - 1. At a net 0.036, 1000 becomes 1036, then about 1073.30.
    for (int k = 1; k <= n; ++k) {
        const std::string r = rowNumber(k, 3);
        const float g = v * rendement;
        ecrit("ASSTAB3COL1" + r, entier(k));
        ecrit("ASSTAB3COL2" + r, montant(v));
        ecrit("ASSTAB3COL3" + r, montant(g));
        ecrit("ASSTAB3COL4" + r, montant(v + g));
        v = v + g;
    }
    ecrit("ASSTAB3COL5", montant(A[GainsContrat]));
    // v now holds the balance at the end of the last year, so this sentence must stay after the
    // loop. The gain is counted from the amount replaced, and the entry fees therefore reduce it.
    ecrit("ASSLG13", "Soit sur " + annees(n) + ", un gain de " + montantPhrase(v) + " - " + montantPhrase(A[Remplace]) + " = " + montantEuroPhrase(A[PlusValueContrat]) + ".");
    ecrit("ASSLG14", "On considère qu'au terme de l'étude, l'assuré poursuit son contrat d'assurance-vie.");
    // Age is taken on the day of printing, so the same study printed later may carry the other
    // sentence. Exactly 70 falls in the first case.
    if (DureeEnAnnees(associe.naissance, DateDuJour(0), 0) >= 70)
        ecrit("ASSLG15", "Les " + montant(200000) + " premiers € sont exonérés de droit de succession, ainsi que la totalité des "
                                                    "intérêts. (Art 757 B du CGI)");
    else
        ecrit("ASSLG15", "Sous réserve des limites de l'article 757 B du CGI, le capital est exonéré de droits de "
                         "succession.");
}

// Adds the document to the print run and fills it from the study's stored lines. The company
// chapter and the first associate share the key received; the later associates each get another
// print restricted to their chapter.
void ImpCCA(const std::string& argument)
{
    const std::string prefixe = Gauche(argument, 14);
    const bool coteSociete = OptionEtudeCochee(OptionEtude::ECCAS);
    const bool coteAssocie = OptionEtudeCochee(OptionEtude::ECCAD);
    const std::vector<LigneEtudeCCA> lignes = LignesEtudeCCA(MotClefEtudeCCA());
    // The associate chapter prints for the associates chosen.
    const bool associes = std::any_of(lignes.begin(), lignes.end(), [](const LigneEtudeCCA& l) { return !l.societe; });
    // Associates are counted before the document is added, so that an associate chapter ticked
    // with nobody chosen is not asked for. On a refusal nothing is read or written.
    if (!AjouteDocument(kCode, prefixe, {coteSociete, coteAssocie && associes}))
        return;

    SocieteCCA societe = litSociete();
    const std::string nomDocument = NomSocieteEtude();

    EtudeCCA etude;
    std::string cle = prefixe;
    bool premier = true;
    const std::string codeSociete = CompleteChaine(CodeSocieteCourante, 8);
    for (const LigneEtudeCCA& ligne : lignes) {
        if (ligne.societe) {
            // These figures stay in force for the associate lines that follow, until another
            // company line replaces them. They are loaded even if the company chapter is not
            // ticked, since the associates' chapters need them.
            etude = LitEtudeCCA(ligne.texte);
            // The net rate depends on the study's own capitalisation rate, so it cannot be set
            // with the rest of the company before the loop.
            societe.tauxCapitalisationNet = MontantNetPrelevements(0, "N", etude.C[TauxCapitalisation]);
            if (coteSociete)
                PrepareCCAEntreprise(prefixe, etude, societe);
            continue;
        }
        const std::string personne = CompleteChaine(Gauche(ligne.texte, 9), 9);
        // The current person changes even when the associate chapter is not ticked, and is not put
        // back: after the loop it is the last associate.
        CodePersonneCourante = NettoieChaine(personne, 2);
        AssocieCCA associe = LitAssocieCCA(ligne.texte);
        HLitRecherche("CLISOC", "CODCLISOC", personne + codeSociete);
        // Without this clearing, an associate with no row for this company would be printed with
        // the name, tax rate and birth date of whichever row the search left.
        if (HEnDehors() || CLISOC.keyText(1) != personne + codeSociete)
            CLISOC.clear();
        associe.civilite = TextesCivilite(CLISOC.text(clisoc::Sexe), CLISOC.text(clisoc::PRENOM),
                                          CLISOC.text(clisoc::NOM));
        associe.tauxIR = static_cast<float>(CLISOC.real(clisoc::TrancheImpot));
        associe.naissance = CLISOC.text(clisoc::DateNaiss);
        if (!coteAssocie)
            continue;
        std::string p = prefixe;
        // The first associate completes the document already added under the starting key. From
        // the second on, a new key is taken and a print added, otherwise the chapters would
        // overwrite each other's variables.
        if (!premier) {
            p = IncrementeCle(cle, 1);
            AjouteImpression(kCode, p, kAssocieSeul);
            // Variables belong to a key, so the company name has to be written again for the new
            // print.
            EcritVariable(p, "NOMSOCIETE", nomDocument);
        }
        premier = false;
        PrepareCCAAssocie(p, etude, societe, associe);
    }
}

/*
 * Writes the retirement study of the employees of one category in the open company: a table of
 * existing pensions, a table after the recommended contracts, and the article 83 contribution with
 * its choice of annuities. ImpRetraiteSalaries builds a short-lived object and calls prepare,
 * which sets the company name and category word before the tables, because their sentences contain
 * them. Each table walks RecClient, refilled by salaries() in rows 1 to n, and reads every
 * employee's rows again. The table buffers are shared, so figures are copied into local structures
 * before the next read.
 */
#include "studies/RetraiteSalaries.h"

#include "ifc/NomsClients.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// This list is fixed: no option is consulted here, unlike in the director's document.
constexpr const char* kToutesRubriques = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";

// The contract rows read for one employee, through LitRubriquesSurcomplementaires:
// a missing row reads as zero amounts.
struct Contrat {
    double cotisation = 0;
    // Slot 0 stays unused so that the option number is also the index.
    std::array<double, 7> montants{}; // 1 to 6
    int option = 0; // 0 to 6; any other character counts as 0
    std::string code; // the two-character rate-and-option code
};

// Returns a copy, so reading a second rubric does not disturb the first contract although both
// pass through the same RETSURCO buffer.
Contrat litContrat(const std::string& societe, const std::string& personne, const std::string& rubrique)
{
    LitRubriquesSurcomplementaires("", societe, personne, rubrique);
    Contrat c;
    c.cotisation = static_cast<float>(RETSURCO.real(retsurco::MONTANT));
    for (int i = 1; i <= 6; ++i)
        c.montants[static_cast<size_t>(i)] = static_cast<float>(RETSURCO.real(retsurco::VALEURS, i));
    c.code = RETSURCO.text(retsurco::CODETAUXOPTION);
    // The second character is the option: code "25" gives option 5, hence montants[5]. A code that
    // is too short counts as option 0.
    const char option = c.code.size() >= 2 ? c.code[1] : '0';
    c.option = option >= '0' && option <= '6' ? option - '0' : 0;
    return c;
}

// The chosen option's annuity and its reversion: 60 % of it for options 2 and
// 5, all of it for 3 and 6.
void ajouteOption(const Contrat& c, double& rente, double& reversion)
{
    // Option 0 designates none of the six values, so both totals are left as they are.
    if (c.option == 0)
        return;
    const double montant = c.montants[static_cast<size_t>(c.option)];
    // Adds to what the caller already holds. With an existing annuity of 2000 and option 5 worth
    // 5000, the annuity becomes 7000 and the reversion grows by 3000.
    rente += montant;
    if (c.option == 2 || c.option == 5)
        reversion += 0.6 * montant;
    else if (c.option == 3 || c.option == 6)
        reversion += montant;
}

struct Pensions {
    double S = 0; // social security
    double C = 0; // complementary
    double R = 0; // reversions
};

// Sums over all the PROFCLI rows of the person in the company, and gives zeros when there are
// none.
Pensions pensionsCalculees(const std::string& societe, const std::string& personne)
{
    Pensions p;
    // The first 17 characters of the index key. A person may have several rows behind them, so the
    // loop runs until this beginning changes.
    const std::string debut = CompleteChaine(personne, 9) + CompleteChaine(societe, 8);
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", debut);
         !HEnDehors() && PROFCLI.keyText(1).compare(0, debut.size(), debut) == 0;
         HLitSuivant("PROFCLI", "CODCLISOCPROF")) {
        // Each value is narrowed to single precision before it enters the sums, as in litContrat.
        const auto r = [](int champ, int i = 1) { return static_cast<double>(static_cast<float>(PROFCLI.real(champ, i))); };
        // RBDECOTE is taken off and RBMAJOR added: 9000 + 1000 - 500 + 200 gives 9700. The
        // complementary sum below follows the same pattern with its two pairs.
        p.S += r(profcli::RetraiteBase, 1) + r(profcli::RetraiteBase, 2) - r(profcli::RBDECOTE) + r(profcli::RBMAJOR);
        p.C += r(profcli::RetraiteComplA, 1) + r(profcli::RetraiteComplA, 2) + r(profcli::RetraiteComplB, 1)
            + r(profcli::RetraiteComplB, 2) - r(profcli::RCDECOTE) + r(profcli::RCMAJOR) - r(profcli::RC2DECOTE)
            + r(profcli::RC2MAJOR);
        // Only value 2 of each reversion field counts here.
        p.R += r(profcli::ReversionBase, 2) + r(profcli::ReversionComplA, 2) + r(profcli::ReversionComplB, 2);
    }
    return p;
}

std::string montant(double valeur)
{
    return FormatMontant(false, valeur);
}

class RetraiteSalaries {
public:
    RetraiteSalaries(const std::string& prefixe, const std::string& societe)
        : prefixe_(prefixe)
        , societe_(societe)
    {
    }

    void prepare();

private:
    // Rank 0 writes the bare name, for sentences and totals; a rank from 1 adds the row number,
    // for table cells.
    void ecrit(const std::string& nom, const std::string& valeur, int rang = 0) const
    {
        EcritVariable(prefixe_, rang > 0 ? nom + rowNumber(rang) : nom, valeur);
    }
    // The employees of the category into RecClient, in name order; their number.
    int salaries() const;
    // "Name Firstname" of the employee, from CLISOC.
    std::string nomSalarie(const std::string& personne) const;
    void existant(int n) const;
    void simule(int n) const;
    void article83() const;

    std::string prefixe_;
    std::string societe_;
    // Stays empty when the company row is not found; the sentences are still written.
    std::string nomSociete_; // trimmed, inner runs reduced
    std::string mot_; // "cadres", "article 36", "non cadres"
    std::string titre_;
};

// Works in two passes: the codes are collected while CLISOC is being walked, and only then put
// into RecClient, whose names are loaded afterwards.
int RetraiteSalaries::salaries() const
{
    ChargeNomsClients(0);
    std::vector<std::string> codes;
    // The search takes the padded company code and the comparison the trimmed one. Nothing in this
    // loop may move CLISOC, or HLitSuivant would continue from another row.
    for (HLitRecherche("CLISOC", "CODSOC", societe_);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == NettoieChaine(societe_, 2); HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CATEGORIE) == CategorieCourante)
            codes.push_back(CLISOC.text(clisoc::CODCLI));
    const int n = static_cast<int>(codes.size());
    // Rows start at 1, hence the extra slot. The list is never shortened here, so entries beyond n
    // can be left over from an earlier, longer list: go by the returned count, not by size().
    if (RecClient.size() < codes.size() + 1)
        RecClient.resize(codes.size() + 1);
    for (int q = 1; q <= n; ++q)
        RecClient[static_cast<size_t>(q)].Code = codes[static_cast<size_t>(q) - 1];
    // Has to come after the codes are in place. The rows end in name order, so from here on an
    // employee's code must be taken from RecClient and not from `codes`.
    if (n > 0)
        ChargeNomsClients(n);
    return n;
}

// Moves the CLISOC buffer, so it must not be called while salaries() is walking that table. An
// employee without a row gives a single blank.
std::string RetraiteSalaries::nomSalarie(const std::string& personne) const
{
    const std::string cle = CompleteChaine(personne, 9) + CompleteChaine(societe_, 8);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    if (HEnDehors() || CLISOC.keyText(1) != cle)
        CLISOC.clear();
    return NettoieChaine(CLISOC.text(clisoc::NOM), 3) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3);
}

void RetraiteSalaries::existant(int n) const
{
    ecrit("LIGNE1", "L'estimation de la retraite des salariés " + mot_ + " de la société " + nomSociete_ + " est la suivante :");
    ecrit("NOMBRE", EntierEnChaine(n, 1));
    for (int q = 1; q <= n; ++q) {
        const std::string personne = RecClient[static_cast<size_t>(q)].Code;
        const std::string nom = nomSalarie(personne);
        double a82 = 0, r82 = 0, a83 = 0, r83 = 0, a39 = 0, r39 = 0;
        const Contrat c82 = litContrat(societe_, personne, "82001");
        // With option 0 the article 82 annuity and reversion stay at 0. Otherwise value 2 is the
        // annuity at retirement and value 3 the reversion; value 1, on immediate death, is not
        // shown.
        if (c82.option != 0) {
            a82 = c82.montants[2];
            r82 = c82.montants[3];
        }
        const Contrat c83 = litContrat(societe_, personne, "83001");
        a83 = c83.montants[2];
        r83 = c83.montants[3];
        const Contrat c39 = litContrat(societe_, personne, "39001");
        a39 = c39.montants[2];
        r39 = c39.montants[3];
        const Pensions p = pensionsCalculees(societe_, personne);
        ecrit("COL1", nom, q);
        ecrit("COL2", montant(p.S), q);
        ecrit("COL3", montant(p.C), q);
        ecrit("COL4", montant(a82), q);
        ecrit("COL5", montant(a83 + a39), q);
        ecrit("COL6", montant(p.S + p.C + a82 + a83), q);
        // The reversions from PROFCLI and from the three contracts are added into one column.
        ecrit("COL7", montant(p.R + r82 + r83 + r39), q);
    }
}

void RetraiteSalaries::simule(int n) const
{
    ecrit("RSLIGNE1", "Compte tenu des solutions préconisées, l'estimation de la retraite des salariés " + mot_ + " de l'entreprise " + nomSociete_ + " serait la suivante :");
    ecrit("RSNOMBRE", EntierEnChaine(n, 1));
    for (int q = 1; q <= n; ++q) {
        const std::string personne = RecClient[static_cast<size_t>(q)].Code;
        const std::string nom = nomSalarie(personne);
        double a82 = 0, r82 = 0;
        const Contrat c82 = litContrat(societe_, personne, "82001");
        if (c82.option != 0) {
            a82 = c82.montants[2];
            r82 = c82.montants[3];
        }
        const Contrat c83 = litContrat(societe_, personne, "83001");
        double a83 = c83.montants[2];
        double r83 = c83.montants[3];
        // The recommended contracts come on top of the existing ones, so the existing amounts must
        // be set first. An existing annuity of 1200 and a recommended option 2 worth 1000 give
        // 2200, and the reversion grows by 600.
        ajouteOption(litContrat(societe_, personne, "82002"), a82, r82);
        ajouteOption(litContrat(societe_, personne, "83002"), a83, r83);
        const Pensions p = pensionsCalculees(societe_, personne);
        ecrit("RSCOL1", nom, q);
        ecrit("RSCOL2", montant(p.S), q);
        ecrit("RSCOL3", montant(p.C), q);
        ecrit("RSCOL4", montant(a82), q);
        ecrit("RSCOL5", montant(a83), q);
        // The sum of columns 2 to 5, taken on the amounts before formatting.
        ecrit("RSCOL6", montant(p.S + p.C + a82 + a83), q);
        ecrit("RSCOL7", montant(p.R + r82 + r83), q);
    }
}

// Writes nothing at all when the category has no rate row or its four total rates are zero; past
// those two exits, the closing lines are written even without employees.
void RetraiteSalaries::article83() const
{
    const std::string cle = CompleteChaine(societe_, 8) + "S" + CategorieCourante;
    HLitRecherche("CHARSOC", "CODCHAR", cle);
    if (HEnDehors() || CHARSOC.keyText(1) != cle)
        return;
    struct Tranche {
        int champ;
        const char* libelle;
    };
    constexpr std::array<Tranche, 4> tranches = {{{charsoc::ART83_PSS, " sur le plafond S.S."},
                                                  {charsoc::ART83_TA, " sur la tranche A"},
                                                  {charsoc::ART83_TB, " sur la tranche B"},
                                                  {charsoc::ART83_TC, " sur la tranche C"}}};
    // The rates are singles.
    std::array<float, 4> totaux{};
    double sommeTotaux = 0, sommeEmployeur = 0;
    bool unTaux = false;
    for (size_t i = 0; i < tranches.size(); ++i) {
        // Value 1 is the total rate, value 2 the employer's share of it. Only the totals decide
        // whether there is a contribution.
        totaux[i] = static_cast<float>(CHARSOC.real(tranches[i].champ, 1));
        sommeTotaux += totaux[i];
        sommeEmployeur += static_cast<float>(CHARSOC.real(tranches[i].champ, 2));
        unTaux = unTaux || totaux[i] != 0;
    }
    if (!unTaux)
        return;

    const int n = salaries();
    ecrit("83NOMBRE", EntierEnChaine(n, 1));
    // Declared outside the test because the closing sentences use it: with no employee they state
    // a total of 0.
    double total = 0;
    if (n > 0) {
        ecrit("83LIGNE1", "Au titre de l'article 83, la société " + nomSociete_ + " décide, pour les salariés " + mot_ + ", d'une cotisation supplémentaire de :");
        // Numbered by tranche, not by rates found: a rate on tranche A alone writes only
        // "83LIGNE22".
        for (size_t i = 0; i < tranches.size(); ++i)
            if (totaux[i] != 0)
                ecrit("83LIGNE2" + std::to_string(i + 1), ReelEnPourcentage(true, 2, totaux[i]) + tranches[i].libelle);
        // Passing this test implies a total above zero, so the division is defined: 0.015 out of
        // 0.02 gives 0.75.
        if (CotisationArticle83AuDelaDeUnPourCent(sommeTotaux))
            ecrit("83LIGNE3", "La cotisation est financée à " + ReelEnPourcentage(false, 2, sommeEmployeur / sommeTotaux) + " % par l'entreprise.");
        ecrit("83LIGNE4", "Au terme du contrat, l'assuré choisira, en fonction de ses besoins, l'une des rentes "
                          "ci-dessous :");
        for (int q = 1; q <= n; ++q) {
            const std::string personne = RecClient[static_cast<size_t>(q)].Code;
            const std::string nom = nomSalarie(personne);
            const Contrat c = litContrat(societe_, personne, "83002");
            ecrit("83COL1", nom, q);
            ecrit("83COL2", montant(c.cotisation), q);
            // Options 4 to 6 show values 4 to 6; options 1 to 3, and 0, show values 1 to 3.
            const size_t premiere = c.option >= 4 ? 4 : 1;
            for (size_t k = 0; k < 3; ++k) {
                // Option 5 gives (5 - 1) % 3 = 1, so the star goes to "83COL4". The test for 0
                // must come first: 0 - 1 wraps round in size_t to a multiple of 3, which would put
                // a star on the first annuity.
                const bool choisie = c.option != 0 && (static_cast<size_t>(c.option) - 1) % 3 == k;
                ecrit("83COL" + std::to_string(k + 3), montant(c.montants[premiere + k]) + (choisie ? "*" : ""), q);
            }
            // Covers the recommended article 83 contract alone, without existing contracts or
            // PROFCLI reversions.
            double reversion = 0;
            if (c.option == 2 || c.option == 5)
                reversion = 0.6 * c.montants[static_cast<size_t>(c.option)];
            else if (c.option == 3 || c.option == 6)
                reversion = c.montants[static_cast<size_t>(c.option)];
            ecrit("83COL6", montant(reversion), q);
            // A text comparison on two characters: "91" passes, "90" does not. Columns 3 and 5 are
            // then written again with values 1 and 3 and no star, while column 4 keeps what the
            // loop wrote, so this block has to follow the loop.
            if (Gauche(c.code, 2) > "90") {
                ecrit("83COL3", montant(c.montants[1]), q);
                ecrit("83COL5", montant(c.montants[3]), q);
            }
            total += c.cotisation;
        }
    }
    const double taux = TauxImpotSociete(CompleteChaine(societe_, 8));
    ecrit("83Total", montant(total));
    ecrit("83LIGNE5", "* Option retenue pour la simulation ");
    ecrit("83BISLIGNE5", "** La réversion tient compte de l'option retenue");
    ecrit("83LIGNE6", "Le total des cotisations s'élève à " + FormatMontantPhrase(true, total) + " pour l'année.");
    // The rate is a fraction: with total contributions of 10000 and a rate of 0.25, the cost is
    // 0.75 * 10000 = 7500.
    ecrit("83LIGNE7", "Sur la base d'une imposition à " + ReelEnPourcentage(false, 2, taux) + " %, " + "le coût de revient de cette garantie s'élève donc annuellement à " + FormatMontantPhrase(true, (1 - taux) * total) + ".");
    ecrit("83TYPESAL", titre_);
}

void RetraiteSalaries::prepare()
{
    AjouteImpression("IWPIMRETG", prefixe_, kToutesRubriques);
    HLitRecherche("SOCIETE", "CODSOC", societe_);
    if (!HEnDehors() && SOCIETE.keyText(1) == societe_) {
        // The variable keeps the inner blanks of the name, while the copy used in the sentences
        // has them reduced.
        ecrit("NOMSOCIETE", NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2));
        nomSociete_ = NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3);
    }
    if (CategorieCourante == "1")
        mot_ = "cadres";
    else if (CategorieCourante == "2")
        mot_ = "article 36";
    else if (CategorieCourante == "3")
        mot_ = "non cadres";
    // Any other category leaves the word and the title empty, and the title variables are then
    // written empty.
    if (!mot_.empty())
        titre_ = "Retraite des " + mot_;

    // The argument is evaluated before the call, so RecClient is filled by the time the table
    // walks it. The list is built again for each table.
    existant(salaries());
    ecrit("LIGNE2", "* Les calculs sont réalisés sur la base des revenus professionnels actuels. Ces calculs ne "
                    "peuvent prendre en compte ni les disparités entre salaires de référence et valeurs de points, "
                    "ni toutes autres difficultés liées aux problèmes démographiques, etc ...");
    ecrit("LIGNE3", "En règle générale, les estimations sont résolument optimistes.");
    ecrit("TYPESAL", titre_);
    simule(salaries());
    ecrit("RSLIGNE2", "* Les calculs sont réalisés sur la base des revenus professionnels actuels. Ces calculs ne "
                      "peuvent prendre en compte ni les disparités entre salaires de référence et valeurs de points, "
                      "ni toutes autres difficultés liées aux problèmes démographiques, etc ...");
    article83();
}

} // namespace

// Rounds to millionths before comparing, because the total is a sum of single-precision rates. A 1
// % total held as 0.0100000007 gives 10000 and is not above the limit, while 0.010001 gives 10001
// and is.
bool CotisationArticle83AuDelaDeUnPourCent(double total)
{
    return std::round(total * 1e6) > 1e4;
}

void ImpRetraiteSalaries(const std::string& prefixe)
{
    // The company code is padded to 8 characters here because the SOCIETE lookup compares it with
    // the whole key.
    RetraiteSalaries(Gauche(prefixe, 14), CompleteChaine(CodeSocieteCourante, 8)).prepare();
}

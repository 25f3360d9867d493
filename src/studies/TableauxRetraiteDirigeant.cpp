/*
 * Writes the print variables of the director's pension tables, the existing situation under the
 * root "RE" and the simulated one under "RES". Pensions are summed by scheme from the PROFCLI
 * records, then joined to the contract annuities of the context into a total. Each row goes
 * through Tableau, which builds the variable names. Amounts travel as three columns: retirement,
 * reversion, death. PERCO and savings plan figures come from global product buffers, which must be
 * loaded before they are read.
 */
#include "studies/RetraiteDirigeant.h"

#include "payroll/MargesLegales.h"
#include "payroll/ProduitsEpargne.h"
#include "pensions/TableMortalite.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/dossier/EtudeSociete.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"
#include "studies/ProjectionPERE.h"
#include "studies/RetraitesPersonnes.h"

#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Pension at retirement, reversion, annuity on immediate death.
using Colonnes = std::array<double, 3>;

// Everything starts at zero, so a director with no profession in the company gets null pensions.
struct Regimes {
    Colonnes base{};
    Colonnes arrco{};
    Colonnes agirc{};
    Colonnes autres{};
};

// Byte positions in the PERCO product record.
constexpr std::size_t kOctetCapitalPERCO = 2117;
constexpr std::size_t kOctetCapitalSimulePERCO = 67;
constexpr std::size_t kOctetCapitalSimuleDeduitPERCO = 2121;
constexpr std::size_t kOctetOptionPERCO = 2103;
// Option 1 is thus read at 2079 and option 6 at 2099, whose four bytes end just before the option
// character at 2103.
constexpr std::size_t kOctetRentesPERCO = 2075; // + 4 x the option, 0 to 6

// The amount is rounded to single precision before it is widened again, so sums start from float
// values.
double reel(const RecordBuffer& b, int champ, int indice = 1)
{
    return static_cast<float>(b.real(champ, indice));
}

float reelPERCO(std::size_t position)
{
    float v;
    // Copied byte by byte because positions such as 2117 are not aligned for a float. Nothing
    // checks the position: the caller must leave four bytes within the record.
    std::memcpy(&v, ProduitPERCO.octets.data() + position, sizeof v);
    return v;
}

Colonnes& operator+=(Colonnes& a, const Colonnes& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

Colonnes operator+(Colonnes a, const Colonnes& b)
{
    return a += b;
}

// An existing contract of {10, 20, 30} becomes {20, 30, 10}.
Colonnes colonnes(const std::array<double, 3>& existant)
{
    // The context keeps death, retirement, reversion.
    return {existant[1], existant[2], existant[0]};
}

// The pensions of the director's professions in the open company: the
// salaried profession "03000" by scheme, any other one's complementary
// schemes together.
Regimes accumuleRegimes(const ContexteRetraiteDirigeant& c)
{
    Regimes r;
    // Both codes are padded to fixed widths, so the 17 characters compare field by field and the
    // loop stops at the first record of another person or company.
    const std::string debut = CompleteChaine(c.personne, 9) + CompleteChaine(c.societe, 8);
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", debut);
         !HEnDehors() && PROFCLI.keyText(1).compare(0, debut.size(), debut) == 0;
         HLitSuivant("PROFCLI", "CODCLISOCPROF")) {
        using namespace profcli;
        // The retirement pension is acquired plus future rights, less the reduction, plus the
        // increase: 900 + 300 - 50 + 20 gives 1170. Both complementary schemes follow the same
        // pattern.
        r.base += Colonnes{reel(PROFCLI, RetraiteBase, RBACQUIS) + reel(PROFCLI, RetraiteBase, RBFUTUR)
                               - reel(PROFCLI, RBDECOTE) + reel(PROFCLI, RBMAJOR),
                           reel(PROFCLI, ReversionBase, RBREVRET), reel(PROFCLI, ReversionBase, RBREVERS)};
        const Colonnes a{reel(PROFCLI, RetraiteComplA, RCACQUIS) + reel(PROFCLI, RetraiteComplA, RCFUTUR)
                             - reel(PROFCLI, RCDECOTE) + reel(PROFCLI, RCMAJOR),
                         reel(PROFCLI, ReversionComplA, RCREVRET), reel(PROFCLI, ReversionComplA, RCREVERS)};
        const Colonnes b{reel(PROFCLI, RetraiteComplB, RC2ACQUIS) + reel(PROFCLI, RetraiteComplB, RC2FUTUR)
                             - reel(PROFCLI, RC2DECOTE) + reel(PROFCLI, RC2MAJOR),
                         reel(PROFCLI, ReversionComplB, RC2REVRET), reel(PROFCLI, ReversionComplB, RC2REVERS)};
        if (PROFCLI.text(CODPROF) == "03000") {
            r.arrco += a;
            r.agirc += b;
        } else {
            r.autres += a + b;
        }
    }
    return r;
}

// The schemes and the existing contracts, the existing article 82 included.
Colonnes totaux(const ContexteRetraiteDirigeant& c, const Regimes& r)
{
    // Neither table has a row for article 82, so its annuity shows only in the total, which can
    // exceed the sum of the rows.
    return r.base + r.arrco + r.agirc + r.autres + colonnes(c.Art82Existant) + colonnes(c.Art39Existant)
        + colonnes(c.Art83Existant);
}

// Variable names are the root, the cell name and the row suffix, written under the context's
// prefix. The context is held by reference and must outlive the object.
class Tableau {
public:
    Tableau(const ContexteRetraiteDirigeant& c, std::string racine)
        : c_(c)
        , racine_(std::move(racine))
    {
    }

    void operator()(const std::string& nom, const std::string& valeur) const
    {
        EcritVariable(c_.prefixe, racine_ + nom, valeur);
    }
    // Row `i`: its label and, unless `vide`, its three cells as amounts.
    void ligne(int i, const std::string& libelle, const Colonnes& v, bool mort = true) const
    {
        // With `mort` false the fourth cell is still written, as an empty text instead of an
        // amount.
        const std::string r = rowNumber(i, 3);
        (*this)("COL1" + r, libelle);
        (*this)("COL2" + r, FormatMontant(false, v[0]));
        (*this)("COL3" + r, FormatMontant(false, v[1]));
        (*this)("COL4" + r, mort ? FormatMontant(false, v[2]) : std::string());
    }
    void pourcentage(int i, const Colonnes& total) const
    {
        const std::string r = rowNumber(i, 3);
        (*this)("COL1" + r, "Pourcentage du salaire brut");
        // Without a gross salary the row keeps its label but its percentages are not written,
        // which avoids a division by zero.
        if (c_.SalaireBrut <= 0)
            return;
        for (std::size_t k = 0; k < total.size(); ++k)
            (*this)("COL" + std::to_string(k + 2) + r, ReelEnPourcentage(false, 2, total[k] / c_.SalaireBrut));
    }

    // The two opening sentences.
    void introduction() const
    {
        (*this)("LIGNE1", c_.NomComplet + " est employé" + c_.AccordFeminin + " dans l'entreprise depuis le " + DateJJMMAAAA(c_.dateEntree) + ". " + c_.Pronom + "perçoit un salaire brut de " + FormatMontantPhrase(true, c_.SalaireBrut) + ".");
        const std::string age = std::to_string(c_.ageRetraite);
        if (c_.situationFamille == "M")
            (*this)("LIGNE2", "Selon la situation (retraite à " + age + " ans ou décès), " + c_.NomComplet + ", ou son conjoint, bénéficiera des rentes estimées suivantes :");
        else
            (*this)("LIGNE2", "Au moment de la retraite, à " + age + " ans, " + c_.PronomMinuscule + "bénéficiera des rentes estimées suivantes :");
    }

    // The article 82 capital, the reversion note and the chart.
    void notes(bool simule) const
    {
        // The length is tested first because the second character decides: the capital sentence
        // needs '0' there and an amount above 0.
        const std::string& code = c_.CodeArt82Existant;
        if (code.size() >= 2 && code[1] == '0' && c_.CapitalArt82 > 0)
            (*this)("LIGNE3", "Dans le cadre de l'article 82, " + c_.NomComplet + " a fait le choix de recevoir un capital, non imposable de " + FormatMontantPhrase(true, c_.CapitalArt82) + ".");
        (*this)("LIGNE4", "La réversion est le montant de la rente versé au conjoint en cas de décès pendant la "
                          "retraite. ");
        (*this)("GRAPH", NomGrapheRetraite(c_.personne, simule) + ".wmf");
        (*this)("LIGNE5", "* Les calculs sont réalisés sur la base des revenus professionnels actuels. Ces calculs ne "
                          "peuvent prendre en compte ni les disparités entre salaires de référence et valeurs de "
                          "points, ni toutes autres difficultés liées aux problèmes démographiques, etc ...");
    }

    // NOMBRE2 is the number of capital rows and must follow any row added here. The article 82
    // text is printed as given, the two others are formatted as amounts.
    void capitaux(const std::string& art82, double perco, double pee) const
    {
        (*this)("CAP11", "Art 82");
        (*this)("CAP12", art82);
        (*this)("CAP21", "PERCO");
        (*this)("CAP22", FormatMontant(true, perco));
        (*this)("CAP31", "PEE/PEI");
        (*this)("CAP32", FormatMontant(true, pee));
        (*this)("NOMBRE2", "3");
    }

private:
    const ContexteRetraiteDirigeant& c_;
    std::string racine_;
};

double sommePEEPEI()
{
    double somme = 0;
    // Entries are numbered from 1. ChargeProduitPEEPEI must have run before.
    for (int e = 1; e <= TProduitPEEPEI::kEntrees; ++e)
        somme += ProduitPEEPEI.montant(e);
    return somme;
}

// The first PERE annuity of the director and its reversion, projected with
// his company's product (or its defaults).
Colonnes rentePERE(const ContexteRetraiteDirigeant& c)
{
    SimulationPERE s = PrepareSimulationPERE(LitProduitPERE(), c.personne, std::nullopt);
    TableMortaliteLue mortalite;
    ProjectionPERE(s, mortalite);
    // The projection may yield no annuity, in which case both amounts are 0. Otherwise the
    // reversion is a percentage of the first annuity: 1000 at a rate of 60 gives 600.
    const double rente = s.rentes.empty() ? 0 : s.rentes.front().renteBrute;
    return {rente, rente * s.TauxReversion / 100.0, 0};
}

} // namespace

void PrepareRetraiteExistante(const ContexteRetraiteDirigeant& c)
{
    // Named so that it lives until the function returns; a temporary would end on this line,
    // before the reads that follow.
    const KeptRecord personne(CLISOC, "CODCLISOC");
    const Regimes r = accumuleRegimes(c);
    const Colonnes total = totaux(c, r);
    const Tableau t(c, "RE");
    t.introduction();

    int i = 0;
    const std::pair<const char*, Colonnes> lignes[] = {
        {"Sécurité sociale*", r.base},
        {"ARRCO*", r.arrco},
        {"AGIRC*", r.agirc},
        {"Autres complémentaires*", r.autres},
        {"Article 83", colonnes(c.Art83Existant)},
        {"Article 39", colonnes(c.Art39Existant)},
    };
    // Index from 0 of the article 83 entry in `lignes`; it must move with any entry inserted
    // before it.
    constexpr std::size_t kArticle83 = 4;
    for (std::size_t k = 0; k < std::size(lignes); ++k) {
        const auto& [libelle, valeurs] = lignes[k];
        // Only the retirement column decides whether a row is printed. As `i` advances for printed
        // rows alone, the table has no gaps, and the total, computed earlier, is unaffected.
        if (Arrondi(valeurs[0]) <= 0)
            continue;
        t.ligne(i++, libelle, valeurs);
        if (k == kArticle83)
            EcritVariable(c.prefixe, "ART83DCIM", FormatMontant(false, valeurs[2]));
    }
    t.ligne(i++, "TOTAL", total);
    // `i` is not advanced here, so NOMBRE is the index of the percentage row. Two scheme rows take
    // 0 and 1, the total 2, the percentages 3, and NOMBRE is "3".
    t.pourcentage(i, total);
    t("NOMBRE", std::to_string(i));
    t.notes(false);
    t("LIGNE6", "En règle générale, les estimations sont résolument optimistes.");
    EcritVariable(c.prefixe, "REQUI", c.NomComplet);

    // The product records must be loaded before the capitaux call reads their amounts.
    ChargeProduitPERCO(c.personne, "SOC");
    ChargeProduitPEEPEI();
    t.capitaux("", reelPERCO(kOctetCapitalPERCO), sommePEEPEI());
}

void PrepareRetraiteSimulee(const ContexteRetraiteDirigeant& c)
{
    const KeptRecord personne(CLISOC, "CODCLISOC");
    const Regimes r = accumuleRegimes(c);
    Colonnes total = totaux(c, r);
    const Tableau t(c, "RES");
    t.introduction();

    // Unlike the existing table, rows here have fixed numbers and are written even at zero; number
    // 4 is not used.
    t.ligne(0, "Sécurité sociale*", r.base);
    t.ligne(1, "ARRCO*", r.arrco);
    t.ligne(2, "AGIRC*", r.agirc);
    t.ligne(3, "Autres complémentaires*", r.autres);
    const Colonnes art83 = colonnes(c.Art83Existant);
    // The simulated annuity and reversion are added to the existing contract for display only;
    // `total` receives them further down. The death column stays that of the existing contract.
    t.ligne(5, "Article 83", {art83[0] + c.RenteArt83Simulee, art83[1] + c.ReversionArt83Simulee, art83[2]});
    t.ligne(6, "Article 39", colonnes(c.Art39Existant));

    ChargeProduitPERCO(c.personne, "SIM");
    ChargeProduitPEE(c.personne, "SIM");
    ChargeProduitPEEPEI();
    const double capitalPERCO = reelPERCO(kOctetCapitalSimulePERCO) - reelPERCO(kOctetCapitalSimuleDeduitPERCO);
    const double pee = sommePEEPEI() + ProduitPEE.montantCapital();

    // Only the characters '1' to '6' select an annuity; anything else gives a row of zeros and
    // leaves the total unchanged.
    const std::string option = readBufferText(ProduitPERCO.octets.data() + kOctetOptionPERCO, 1);
    if (option.size() == 1 && option[0] >= '1' && option[0] <= '6') {
        const int n = option[0] - '0';
        // The reversion share is nil for options 1 and 4, 60% for 2 and 5, full for 3 and 6.
        // Option 2 reads its annuity at 2075 + 8 = 2083; an annuity of 1000 then gives a reversion
        // of 600.
        const double facteur = n == 1 || n == 4 ? 0 : n == 2 || n == 5 ? 0.6
                                                                       : 1;
        const double rente = reelPERCO(kOctetRentesPERCO + 4 * static_cast<std::size_t>(n));
        t.ligne(7, "PERCO", {rente, rente * facteur, 0}, false);
        total[0] += rente;
        total[1] += rente * facteur;
    } else {
        t.ligne(7, "PERCO", {}, false);
    }

    // The projection runs only when EtatSimule is set; otherwise the row shows zeros.
    const Colonnes pere = EtatSimule ? rentePERE(c) : Colonnes{};
    t.ligne(8, "PERE", pere, false);
    total[0] += pere[0];
    total[1] += pere[1];
    t.capitaux(" ", capitalPERCO, pee);

    // `total` already holds the existing contracts, PERCO and PERE, so only the simulated parts of
    // articles 82 and 83 are added. With 1000 existing and 500 simulated for article 83, the row
    // shows 1500 and the total also counts 1500.
    const Colonnes ligneTotal{total[0] + c.RenteArt82Simulee + c.RenteArt83Simulee,
                              total[1] + c.ReversionArt82Simulee + c.ReversionArt83Simulee, total[2]};
    t.ligne(9, "TOTAL", ligneTotal);
    t.pourcentage(10, ligneTotal);
    // Index of the percentage row, as in the existing table; it must follow any renumbering.
    t("NOMBRE", "10");
    t.notes(true);
    EcritVariable(c.prefixe, "REQUI", c.NomComplet);
}

/*
 * Projects a person's PERE savings and annuities and writes the results as named text values under
 * a print prefix. A request with a person code yields one document; without one, the persons of
 * the current category are collected and each gets a document. Each document is queued first, then
 * the projection is computed once and handed to the two table writers, which only format it. The
 * CLISOC and SOCIETE buffers, the open company's code and the current category are shared state,
 * so the order of reads matters.
 */
#include "studies/DocumentPERE.h"

#include "payroll/EtatSalarie.h"
#include "payroll/MargesLegales.h"
#include "pensions/TableMortalite.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/ProjectionPERE.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kCode = "IWIMPPERE";
constexpr const char* kToutesRubriques = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";
constexpr int32_t kAgeFin = 100;

struct Argument {
    std::string prefixe;
    std::string personne;
    std::string ordinal;
};

// The vector is sized to three beforehand so that all three slots can be read even when the text
// holds only "prefix,person", as in ImpPERE. The prefix is cut to 14 characters.
Argument decoupe(const std::string& texte)
{
    std::vector<std::string> v(3);
    DecoupeCaractere(texte, v, ",", 3);
    return {Gauche(v[0], 14), v[1], v[2]};
}

std::string entier(double v)
{
    return ChiffresImprimes(ReelEnChaine(1, 0, v));
}

// Takes a fraction and prints a percentage: 0.3 is formatted as 30 with two decimals.
std::string taux(double v)
{
    return ChiffresImprimes(ReelEnChaine(1, 2, v * 100));
}

std::string age(int32_t a)
{
    return EntierEnChaine(a, 2);
}

// Puts the ordinal in front of each value name: with ordinal "2", column 3 of PERETAB1 is named
// "2PERETAB1COL3" followed by the row number from rowNumber. It keeps a reference to the Argument,
// which must therefore be a local that outlives it, not a temporary.
class Ecriture {
public:
    explicit Ecriture(const Argument& a)
        : a_(a)
    {
    }
    void operator()(const std::string& nom, const std::string& valeur) const
    {
        EcritVariable(a_.prefixe, a_.ordinal + nom, valeur);
    }
    // Cell `colonne` of row `ligne` of table `table`.
    void cellule(const std::string& table, int colonne, int ligne, const std::string& valeur) const
    {
        (*this)(table + "COL" + std::to_string(colonne) + rowNumber(ligne, 4), valeur);
    }

private:
    const Argument& a_;
};

// The open company's person: false, with the buffer cleared, when missing.
bool litPersonne(const std::string& personne)
{
    const std::string cle = CompleteChaine(personne, 9) + CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    // The key read back must equal the whole padded key, 9 characters of person then 8 of company,
    // so a search that stops on another row counts as missing.
    if (!HEnDehors() && CLISOC.keyText(1) == cle)
        return true;
    // ImpPEREPersonne reads the name fields without testing the result, so the buffer must not
    // keep another person's row.
    CLISOC.clear();
    return false;
}

// The contribution ceiling of the person in the CLISOC buffer, with his
// category's rates loaded.
float plafondVersement(const ContexteEtats* run)
{
    // The rates and the ceiling depend on the shared category, so it is switched to the person's
    // and put back before returning. A return added in between would leave the caller with the
    // wrong category. The person must already be in the CLISOC buffer.
    const std::string categorie = CategorieCourante;
    CategorieCourante = CLISOC.text(clisoc::CATEGORIE);
    VerifieTauxCotisations();
    const float plafond = CalculePERCO(CLISOC, static_cast<float>(SalaireExact(CLISOC)), run);
    CategorieCourante = categorie;
    return plafond;
}

} // namespace

void ImpPERE(const std::string& argument, const ContexteEtats* run)
{
    const Argument a = decoupe(argument);
    if (EstVide(a.personne)) {
        ImpPERECategorie(a.prefixe, run);
        return;
    }
    AjouteImpression(kCode, a.prefixe, kToutesRubriques);
    ImpPEREPersonne(a.prefixe + "," + a.personne + ",1", run);
    EcritVariableEntier(a.prefixe, "PERENO", 1);
}

void ImpPERECategorie(const std::string& prefixe, const ContexteEtats* run)
{
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    // The codes are gathered before any document is made, because ImpPEREPersonne searches CLISOC
    // itself and would lose the position of this walk.
    std::vector<std::string> personnes;
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == societe; HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CATEGORIE) == CategorieCourante && CLISOC.real(clisoc::CotisationPERE) >= 1)
            personnes.push_back(CLISOC.text(clisoc::CODCLI));

    // Owns the context for the whole loop, since `run` points into it. It is read only when the
    // caller gave none and there is at least one person to print.
    std::optional<ContexteEtats> lu;
    if (!run && !personnes.empty())
        run = &lu.emplace(ContexteEtats::lu());
    std::string cle = Gauche(prefixe, 14);
    int ordinal = 0;
    for (const std::string& personne : personnes) {
        // IncrementeCle changes `cle` in place, so each prefix builds on the previous one. Three
        // persons get the given prefix, then that prefix plus 1 and plus 2, with ordinals 1, 2 and
        // 3.
        const std::string p = ordinal == 0 ? cle : IncrementeCle(cle, 1);
        ++ordinal;
        AjouteImpression(kCode, p, kToutesRubriques);
        ImpPEREPersonne(p + "," + personne + "," + std::to_string(ordinal), run);
        EcritVariableEntier(p, "PERENO", ordinal);
    }
}

void ImpPEREPersonne(const std::string& argument, const ContexteEtats* run)
{
    const Argument a = decoupe(argument);
    const ProduitPERE produit = LitProduitPERE();
    // Stays empty when the person is not found, which tells the simulation that there is no
    // ceiling, as opposed to a ceiling of zero.
    std::optional<float> plafond;
    if (litPersonne(a.personne))
        plafond = plafondVersement(run);
    SimulationPERE s = PrepareSimulationPERE(produit, a.personne, plafond);
    TableMortaliteLue mortalite;
    ProjectionPERE(s, mortalite);

    const Ecriture ecrit(a);
    ecrit("PERECAS", std::to_string(s.ModeReinvestissement));
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("SOCIETE", "CODSOC", societe);
    ecrit("NOMSOCIETE", !HEnDehors() && SOCIETE.keyText(1) == societe ? NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2) : std::string());
    // Read again because the steps since the first read may have left another row in the CLISOC
    // buffer. For a missing person the name is built from the cleared buffer.
    litPersonne(a.personne);
    ecrit("PERENOM", NettoieChaine(Civilite(CLISOC.text(clisoc::Sexe), false, false) + " " + NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2), 0));
    EcritTableauxVersementsPERE(argument, s);
    EcritTableauxRentesPERE(argument, s);
}

void EcritTableauxVersementsPERE(const std::string& argument, const SimulationPERE& s)
{
    const Argument a = decoupe(argument);
    const Ecriture ecrit(a);
    const int d = static_cast<int>(s.versements.size());
    ecrit("PERELIGNE1", "Avec réinvestissement de l'économie fiscale dans un contrat d'assurance-vie");
    ecrit("PEREDUREE", std::to_string(d));
    // The totals add the unrounded amounts, so they can differ from the sum of the printed rows:
    // three rows of 10.4 print as 10 each, but their total of 31.2 prints as 31.
    double c = 0, dn = 0, f = 0, g = 0, k = 0, l = 0;
    for (int i = 1; i <= d; ++i) {
        const VersementPERE& v = s.versements[static_cast<std::size_t>(i - 1)];
        // The order here is the column order, 1 to 8, common to both tables. PERETAB2 then adds
        // columns 9 to 11 for the reinvestment.
        const std::string colonnes[] = {v.annee, age(v.age), entier(v.versement),
                                        entier(v.cotisationNette), taux(v.tauxImposition), entier(v.economieImpot),
                                        entier(v.coutReel), entier(v.epargne)};
        for (int col = 1; col <= 8; ++col) {
            ecrit.cellule("PERETAB1", col, i, colonnes[col - 1]);
            ecrit.cellule("PERETAB2", col, i, colonnes[col - 1]);
        }
        ecrit.cellule("PERETAB2", 9, i, entier(v.reinvestissement));
        ecrit.cellule("PERETAB2", 10, i, entier(v.reinvestissementNet));
        ecrit.cellule("PERETAB2", 11, i, entier(v.epargneReinvestie));
        c += v.versement;
        dn += v.cotisationNette;
        f += v.economieImpot;
        g += v.coutReel;
        k += v.reinvestissement;
        l += v.reinvestissementNet;
    }
    // The totals take the row after the last year, so row 1 when there are no years. The year,
    // age, rate and accumulated savings columns get no total.
    for (const char* table : {"PERETAB1", "PERETAB2"}) {
        ecrit.cellule(table, 3, d + 1, entier(c));
        ecrit.cellule(table, 4, d + 1, entier(dn));
        ecrit.cellule(table, 6, d + 1, entier(f));
        ecrit.cellule(table, 7, d + 1, entier(g));
    }
    ecrit.cellule("PERETAB2", 9, d + 1, entier(k));
    ecrit.cellule("PERETAB2", 10, d + 1, entier(l));
    ecrit("PEREFINLIGNE1", "L'économie d'impôt réalisée l'année qui suit le versement est réinvestie dans un contrat "
                           "d'assurance-vie qui capitalise jusqu'à l'âge de la retraite.");
}

void EcritTableauxRentesPERE(const std::string& argument, const SimulationPERE& s)
{
    const Argument a = decoupe(argument);
    const Ecriture ecrit(a);
    // Retirement at 64 gives 36 rows. At 100 or more the count is zero or negative and no row is
    // written. The loop also stops at the end of the projected rows, so fewer rows than this count
    // may be filled.
    const int32_t p = kAgeFin - s.ageRetraite;
    ecrit("PERERDUREE", std::to_string(p));
    const std::string tauxMarginal = taux(s.TauxMarginal);
    for (int j = 1; j <= p && j <= static_cast<int>(s.rentes.size()); ++j) {
        const RentePERE& r = s.rentes[static_cast<std::size_t>(j - 1)];
        // Seven columns written to all three tables. The cells set after the inner loops either
        // extend them or replace one of them, so those writes must stay after.
        const std::string communes[] = {r.annee, age(r.age), entier(r.renteBrute), tauxMarginal,
                                        entier(r.impot), entier(r.renteNette), entier(r.cumulRentesNettes)};
        for (const char* table : {"PERERTAB1", "PERERTAB2", "PERERTAB3"})
            for (int col = 1; col <= 7; ++col)
                ecrit.cellule(table, col, j, communes[col - 1]);
        // Replaces the whole-number net annuity of column 6 with two decimals, in the first table
        // only.
        ecrit.cellule("PERERTAB1", 6, j, ChiffresImprimes(ReelEnChaine(1, 2, r.renteNette)));
        ecrit.cellule("PERERTAB2", 8, j, entier(r.capitalReinvesti));
        ecrit.cellule("PERERTAB2", 9, j, entier(r.capitalReinvestiNet));
        ecrit.cellule("PERERTAB2", 10, j, entier(r.cumulRentesNettes + r.capitalReinvestiNet));
        // In this table column 7 holds the reinvestment annuity, replacing the cumulative net
        // annuity written by the shared loop. That cumulative amount comes back in column 13,
        // added to the one from reinvestment.
        ecrit.cellule("PERERTAB3", 7, j, entier(r.renteReinvestissement));
        ecrit.cellule("PERERTAB3", 8, j, entier(r.partImposable));
        ecrit.cellule("PERERTAB3", 9, j, taux(r.tauxPrelevements));
        ecrit.cellule("PERERTAB3", 10, j, entier(r.impotsPrelevements));
        ecrit.cellule("PERERTAB3", 11, j, entier(r.renteReinvestissementNette));
        ecrit.cellule("PERERTAB3", 12, j, entier(r.renteNette + r.renteReinvestissementNette));
        ecrit.cellule("PERERTAB3", 13, j, entier(r.cumulRentesNettes + r.cumulRentesReinvestissement));
    }
    ecrit("PEREREVOLRENTE", ReelEnPourcentagePhrase(true, 2, s.TauxRevalorisation));
    double cout = 0;
    // The smaller of the payment duration and the number of projected years, so that the index
    // stays inside the vector.
    const int32_t n = std::min<int32_t>(s.DureeVersements, static_cast<int32_t>(s.versements.size()));
    for (int32_t i = 0; i < n; ++i) {
        const VersementPERE& v = s.versements[static_cast<std::size_t>(i)];
        // Mode 1 counts the cost after tax saving and modes 2 and 3 the whole payment: for a
        // payment of 1000 with a real cost of 700, they add 700 and 1000. Any other mode leaves
        // the cost at 0.
        if (s.ModeReinvestissement == 1)
            cout += v.coutReel;
        else if (s.ModeReinvestissement == 2 || s.ModeReinvestissement == 3)
            cout += v.versement;
    }
    ecrit("PERERCOUTGLOBAL", FormatMontantPhrase(true, cout));
}

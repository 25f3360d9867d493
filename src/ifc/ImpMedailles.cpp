/*
 * Writes the named values from which the long-service medal documents are printed: the medal
 * parameters with the departure option, the persons whose departure age was typed by hand, and the
 * liability table with its totals. Values go out through EcritVariable under a prefix, and a
 * document is queued first when its option part is filled. The short forms of the table only
 * choose where the rows come from; one form does the printing. The code works on shared state: the
 * SOCIETE buffer, TableMedailles, which the parameter page reloads, and QualitesRetenues, which
 * the table sets.
 */
#include "ifc/ImpMedailles.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "ifc/ValorisationsImpression.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <array>
#include <vector>

namespace {

const std::string kSelection = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";

// Value-name suffixes of medals 1 to 4.
constexpr std::array<const char*, kMedailles + 1> kSuffixes = {"", "ARGENT", "VERMEIL", "OR", "GRANDOR"};

// Years of the medals left at 0.
constexpr std::array<uint8_t, kMedailles + 1> kAnneesParDefaut = {0, 20, 30, 35, 40};

// The five parts of the argument, empty when missing.
std::vector<std::string> parties(const std::string& texte)
{
    // The callers index up to p[4] without testing the size, so the count asked for here must not
    // go below five.
    std::vector<std::string> p;
    DecoupeChaineVirgule(texte, p, 5);
    return p;
}

std::string decimales(double valeur, int n)
{
    return ReelEnChaine(0, n, valeur);
}

std::string entier(double valeur)
{
    return ReelEnChaine(0, 0, valeur);
}

// The departure option sentence, empty for an option other than "1" to "4"
// or without the company's row. A read-only company's row keeps the option Recalcule_Options_generales
// could not write back normalised: it is read as that write would have left
// it, as the persons' ages are.
std::string phraseOption()
{
    OptionDepartIFC option{Gauche(SOCIETE.text(societe::ChoixDepartIFC), 1),
                           SOCIETE.integer(societe::AGEIFC, societe::AGEIFC1),
                           SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2)};
    // OptionDepartSocieteIFC turns an unknown choice into "3" and an age in use outside 45 to 70
    // into 67: choice "2" with age2 at 0 prints 67 ans. The key test keeps that default from
    // producing a sentence when no company's row is in the buffer.
    if (LectureSeule && !EstVide(SOCIETE.keyText(1)))
        option = OptionDepartSocieteIFC();
    if (option.choix == "1")
        return "Mise à la retraite lorsque le salarié peut bénéficier de sa retraite à taux plein";
    if (option.choix == "2")
        return "Mise à la retraite, (ou licenciement si le salarié n'a pas le taux plein) à l'âge de "
            + std::to_string(option.age2) + " ans.";
    if (option.choix == "3")
        return "Départ volontaire lorsque le salarié peut bénéficier de sa retraite à taux plein";
    if (option.choix == "4")
        return "Départ volontaire du salarié (indépendamment du taux de la retraite) à l'âge de "
            + std::to_string(option.age1) + " ans.";
    return {};
}

} // namespace

void ImpMedailles(const std::string& texte)
{
    const std::vector<std::string> p = parties(texte);
    const std::string prefixe = Gauche(p[0], 14);
    if (!p[1].empty())
        AjouteImpression("IWIMPMED", prefixe, kSelection);

    // Also reads the open company's row into SOCIETE.
    CopieParametresMedailles();
    // Must follow CopieParametresMedailles, which refills the table. Medals are numbered from 1,
    // so entry 0 of the constant tables is a filler. A third medal stored with 0 years becomes 35
    // here, for this print and for later readers of the table.
    for (int m = 1; m <= kMedailles; ++m) {
        ParametreMedaille& t = TableMedailles[static_cast<size_t>(m)];
        if (t.Annees == 0)
            t.Annees = kAnneesParDefaut[static_cast<size_t>(m)];
    }
    for (int m = 1; m <= kMedailles; ++m)
        EcritVariableEntier(prefixe, std::string("MEDANNEE") + kSuffixes[static_cast<size_t>(m)],
                            TableMedailles[static_cast<size_t>(m)].Annees);
    for (int m = 1; m <= kMedailles; ++m)
        EcritVariable(prefixe, std::string("MEDMOIS") + kSuffixes[static_cast<size_t>(m)],
                      decimales(TableMedailles[static_cast<size_t>(m)].Mois, 3));
    for (int m = 1; m <= kMedailles; ++m)
        EcritVariable(prefixe, std::string("MEDMONTANT") + kSuffixes[static_cast<size_t>(m)],
                      decimales(TableMedailles[static_cast<size_t>(m)].Montant, 2));

    const std::string option = phraseOption();
    if (!option.empty())
        EcritVariable(prefixe, "MEDOPTION", option);
    // ACTU holds a fraction: 0.025 becomes about 2.5 before it is formatted as a percentage.
    EcritVariable(prefixe, "MEDACTU",
                  "Taux d'actualisation annuel (rendement net) des sommes investies : "
                      + FormatPourcentageReelPhrase(true, 2, static_cast<float>(SOCIETE.real(societe::ACTU)) * 100.0));
}

void ImpDepartsManuels(const std::string& prefixe, ValorisationsImpression& valorisations)
{
    int n = 0;
    for (const EntreeIFC& e : valorisations.entreesIFC()) {
        if (!e.Manuel)
            continue;
        const std::string nom = e.NomPrenom.empty() ? e.Nom : e.NomPrenom;
        // The counter advances only for the persons kept, so the names have no gaps: if entries 2
        // and 5 were typed by hand, they become DEPARTMANUEL1 and DEPARTMANUEL2.
        EcritVariable(prefixe, "DEPARTMANUEL" + std::to_string(++n),
                      nom + " : départ à " + std::to_string(e.AgeDepart) + " ans");
    }
    EcritVariableEntier(prefixe, "DEPARTSMANUELS", n);
}

void ImpRecapMedailles(const std::string& texte)
{
    // Values nothing itself: the first NbSalariesMedailles rows must have been filled beforehand.
    ImpRecapMedailles(MedaillesSalaries.lignes(NbSalariesMedailles), NonEvaluesIFC::lus(), texte);
}

void ImpRecapMedailles(ValorisationsImpression& valorisations, const std::string& texte)
{
    // C++ does not fix the order in which arguments are evaluated, so the rows are fetched in a
    // statement of their own, before the persons left out are asked for.
    const std::vector<R_SALMed>& lignes = valorisations.medailles();
    ImpRecapMedailles(lignes, valorisations.nonEvalues(), texte);
}

void ImpRecapMedailles(std::span<const R_SALMed> lignes, const NonEvaluesIFC& nonEvalues, const std::string& texte)
{
    const std::vector<std::string> p = parties(texte);
    const std::string prefixe = Gauche(p[0], 14);
    if (!p[4].empty())
        AjouteImpression("IWIMPRECMED", prefixe, kSelection);

    std::array<bool, 4> retenues{};
    for (int n = 1; n <= 3; ++n) {
        std::string drapeau = p[static_cast<size_t>(n)];
        if (drapeau.empty())
            RecupereChamp("PASSIFQUALITE2," + std::to_string(n), 0, drapeau);
        QualitesRetenues[static_cast<size_t>(n)] = drapeau;
        EcritVariable(prefixe, "MEDQUALITE" + std::to_string(n), drapeau);
        // Only exactly "O" keeps a category; an empty or other flag drops it.
        retenues[static_cast<size_t>(n)] = drapeau == "O";
    }
    EcritVariable(prefixe, "MEDQUALITEEXCLUS", ExclusValorisationIFC(retenues, nonEvalues));
    EcritVariable(prefixe, "MEDDATESIMULE", DateDuJour(0));
    // Counts the rows received, including those of categories that the loop below skips.
    EcritVariableEntier(prefixe, "MEDNbCliMed", static_cast<int32_t>(lignes.size()));

    // [0] overall, [1..3] by category; gratuities, charges, liabilities,
    // each amount rounded once, as its cell prints it.
    int64_t sommes[4][3] = {};
    const FacteursSociete facteursSociete = FacteursSociete::lus();
    for (size_t k = 0; k < lignes.size(); ++k) {
        // The row number is the rank in the whole list. Skipped rows use up their number too, so
        // the printed keys may have gaps.
        const auto m = static_cast<int32_t>(k + 1);
        const R_SALMed& r = lignes[k];
        // Besides filtering, this test guarantees that c below is 1, 2 or 3, a valid index into
        // sommes and QualitesRetenues.
        if (r.Categorie != "1" && r.Categorie != "2" && r.Categorie != "3")
            continue;
        const int c = r.Categorie[0] - '0';
        if (QualitesRetenues[static_cast<size_t>(c)] != "O")
            continue;
        const std::string ligne = r.Categorie + rowNumber(m, 4);
        EcritVariableEntier(prefixe, "MEDPremMED" + ligne, r.PremiereMedaille);
        EcritVariableEntier(prefixe, "MEDDernMED" + ligne, r.DerniereMedaille);
        // A person whose first medal is 0 gets no line, since the test on j fails at once, but the
        // two bounds above are still written.
        for (int j = r.PremiereMedaille; j >= 1 && j <= r.DerniereMedaille; ++j) {
            // This k is the medal's index in the arrays of r and hides the row index of the outer
            // loop.
            const size_t k = static_cast<size_t>(j);
            const std::string cle = ligne + rowNumber(j, 4);
            std::array<std::string, 4> facteurs;
            TexteProrataMedaille(facteursSociete, r, j, facteurs[0]);
            TexteSurvieMedaille(facteursSociete, r, j, facteurs[1]);
            TexteTurnoverMedaille(facteursSociete, r, j, facteurs[2]);
            TexteActualisationMedaille(facteursSociete, r, j, facteurs[3]);
            const MontantsMedaille arrondis = MontantsArrondisMedaille(r, j);
            // The position in this array gives the column number, from 1 to 12. The name appears
            // only on the person's first line; the following lines hold a space.
            const std::array<std::string, 12> colonnes = {
                j == r.PremiereMedaille ? r.Nom : std::string(" "),
                NomMedaille(j),
                r.AnneeMedaille[k] + "  -  " + EntierEnChaine(r.AgeMedaille[k], 2),
                decimales(r.MoisMedaille[k], 3),
                entier(r.SalaireMedaille[k]),
                std::to_string(arrondis.montant),
                std::to_string(arrondis.charges),
                facteurs[0],
                facteurs[1],
                facteurs[2],
                facteurs[3],
                std::to_string(arrondis.passif),
            };
            for (size_t col = 0; col < colonnes.size(); ++col)
                EcritVariable(prefixe, "MEDCOL" + std::to_string(col + 1) + cle, colonnes[col]);
            const int64_t montants[3] = {arrondis.montant, arrondis.charges, arrondis.passif};
            // The same rounded integers are printed and added, so a total agrees with its column:
            // cells of 120 and 80 give 200, whatever the cents were. Each amount counts once
            // overall and once in its category.
            for (int t = 0; t < 3; ++t) {
                sommes[0][t] += montants[t];
                sommes[c][t] += montants[t];
            }
        }
    }
    for (int t = 0; t < 3; ++t)
        EcritVariable(prefixe, "MEDTOTAL" + std::to_string(t + 1), std::to_string(sommes[0][t]));
    // The first digit is the category and the second the amount: MEDTOTAL23 is the liabilities of
    // category 2. A category that was not kept is written with 0.
    for (int c = 1; c <= 3; ++c)
        for (int t = 0; t < 3; ++t)
            EcritVariable(prefixe, "MEDTOTAL" + std::to_string(c) + std::to_string(t + 1), std::to_string(sommes[c][t]));
}

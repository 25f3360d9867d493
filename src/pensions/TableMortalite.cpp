/*
 * Copies the survivor counts of a generational file into a fixed table by birth year and age, then
 * turns them into survival probabilities and annuity factors. The file is read at the first
 * request through TableMortaliteLue. A failed read leaves the last age at 0, so the probabilities
 * are 0 and the annuity loops add nothing.
 */
#include "pensions/TableMortalite.h"

#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/WinDev.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kDernierAgeStocke = 120;

} // namespace

bool LitTableMortalite(const std::filesystem::path& fichier, TableGenerations& table, std::string& erreur)
{
    // Cleared first, so that each early return below leaves an empty table.
    table = TableGenerations{};
    TableSurvivantsGenerations lue;
    if (!LitTableGenerationnelle(fichier, lue, erreur))
        return false;
    const int32_t fin = lue.premiereAnnee + static_cast<int32_t>(lue.survivants.front().size()) - 1;
    if (lue.premiereAnnee > kPremiereGeneration || fin < kDerniereGeneration) {
        erreur = fichier.string() + " : les générations 1900 à 2005 manquent";
        return false;
    }
    // Rows are indexed by age from 0, so age 120 needs 121 of them.
    if (lue.survivants.size() <= static_cast<size_t>(kDernierAgeStocke)) {
        erreur = fichier.string() + " : les âges 1 à 120 manquent";
        return false;
    }
    for (int g = 0; g < kNbGenerations; ++g) {
        const size_t colonne = static_cast<size_t>(kPremiereGeneration + g - lue.premiereAnnee);
        for (int age = 1; age <= kDernierAgeStocke; ++age)
            table.survivants[g][age - 1] = lue.survivants[age][colonne];
    }
    table.dernierAge = kDernierAgeStocke;
    return true;
}

const TableGenerations& TableMortaliteLue::table()
{
    // The table is created before the read, so a failed read is neither repeated nor reported
    // again.
    if (!table_) {
        table_ = std::make_unique<TableGenerations>();
        std::string erreur;
        if (!LitTableMortalite(DossierDonneesReference() / "mortality-generational" / "FR_TGF05.csv", *table_, erreur))
            ExecuteWinDev("ERREUR," + erreur);
    }
    return *table_;
}

double ProbaSurvieGeneration(const TableGenerations& table, int32_t anneeNaissance, int32_t annees, int32_t age)
{
    const int32_t generation = std::clamp(anneeNaissance, kPremiereGeneration, kDerniereGeneration);
    // Added in 64 bits so that a large `annees` cannot overflow. Age -3 and 5 years give an end
    // age of 2, counted from a start raised to 1.
    const int64_t fin = std::max<int64_t>(1, static_cast<int64_t>(age) + annees);
    const int64_t debut = std::max<int32_t>(1, age);
    const int32_t dernier = std::min(table.dernierAge, kNbAgesTable);
    if (fin > dernier || debut > dernier)
        return 0;
    // Survivors of the generation at `age` (1 to 130).
    const auto survivants = [&](int64_t a) { return table.survivants[generation - kPremiereGeneration][a - 1]; };
    const int32_t auDebut = survivants(debut);
    // An age the generation does not describe yet: no ratio to give.
    if (auDebut == 0)
        return 0;
    return static_cast<double>(survivants(fin)) / auDebut;
}

double FacteurRente(const TableGenerations& table, int32_t anneeNaissance, int32_t age, int32_t tauxPointsBase)
{
    const double v = 1 + tauxPointsBase / 10000.0;
    double somme = 0;
    // Payments start one year from now; the years that lead past the last age add 0.
    for (int32_t k = 1; k <= table.dernierAge; ++k)
        somme += ProbaSurvieGeneration(table, anneeNaissance, k, age) * Puissance(v, -k, 1);
    return somme;
}

double FacteurRenteJointe(const TableGenerations& table, int32_t anneeNaissance1, int32_t age1,
                          int32_t anneeNaissance2, int32_t age2, int32_t tauxPointsBase)
{
    // 250 basis points give 1.025. Multiplying the two probabilities treats the lives as
    // independent.
    const double v = 1 + tauxPointsBase / 10000.0;
    double somme = 0;
    for (int32_t k = 1; k <= table.dernierAge; ++k)
        somme += ProbaSurvieGeneration(table, anneeNaissance1, k, age1)
            * ProbaSurvieGeneration(table, anneeNaissance2, k, age2) * Puissance(v, -k, 1);
    return somme;
}

#include "pensions/TableMortalite.h"

#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/WinDev.h"

#include <algorithm>
#include <memory>

TableGenerations TableMortalite;

namespace {

constexpr int32_t kDernierAgeStocke = 120;

// The counts kept from the file, or null when it could not be read.
struct Comptes {
    bool lu = false;
    std::unique_ptr<TableGenerations> table;
};

Comptes& comptes()
{
    static Comptes c;
    return c;
}

bool litComptes(const std::filesystem::path& fichier, TableGenerations& table, std::string& erreur)
{
    TableSurvivantsGenerations lue;
    if (!LitTableGenerationnelle(fichier, lue, erreur))
        return false;
    const int32_t fin = lue.premiereAnnee + static_cast<int32_t>(lue.survivants.front().size()) - 1;
    if (lue.premiereAnnee > kPremiereGeneration || fin < kDerniereGeneration) {
        erreur = fichier.string() + " : les générations 1900 à 2005 manquent";
        return false;
    }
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

const TableGenerations* comptesLus()
{
    Comptes& c = comptes();
    if (!c.lu) {
        c.lu = true;
        std::string erreur;
        if (!ChargeTableMortalite(DossierDonneesReference() / "mortality-generational" / "FR_TGF05.csv", erreur))
            ExecuteWinDev("ERREUR," + erreur);
    }
    return c.table.get();
}

// Survivors of the held generation at `age` (1 to 130).
int32_t survivants(int32_t generation, int32_t age)
{
    return TableMortalite.survivants[generation - kPremiereGeneration][age - 1];
}

} // namespace

bool ChargeTableMortalite(const std::filesystem::path& fichier, std::string& erreur)
{
    Comptes& c = comptes();
    c.lu = true;
    auto table = std::make_unique<TableGenerations>();
    if (!litComptes(fichier, *table, erreur)) {
        c.table.reset();
        return false;
    }
    c.table = std::move(table);
    return true;
}

bool TableMortaliteDisponible()
{
    return comptesLus() != nullptr;
}

void RemplitTableMortalite()
{
    const TableGenerations* lus = comptesLus();
    TableMortalite = lus ? *lus : TableGenerations{};
}

double ProbaSurvieGeneration(int32_t anneeNaissance, int32_t annees, int32_t age)
{
    const int32_t generation = std::clamp(anneeNaissance, kPremiereGeneration, kDerniereGeneration);
    const int64_t fin = std::max<int64_t>(1, static_cast<int64_t>(age) + annees);
    const int64_t debut = std::max<int32_t>(1, age);
    const int32_t dernier = std::min(TableMortalite.dernierAge, kNbAgesTable);
    if (fin > dernier || debut > dernier)
        return 0;
    const int32_t auDebut = survivants(generation, static_cast<int32_t>(debut));
    // An age the generation does not describe yet: no ratio to give.
    if (auDebut == 0)
        return 0;
    return static_cast<double>(survivants(generation, static_cast<int32_t>(fin))) / auDebut;
}

double FacteurRente(int32_t anneeNaissance, int32_t age, int32_t tauxPointsBase)
{
    const double v = 1 + tauxPointsBase / 10000.0;
    double somme = 0;
    for (int32_t k = 1; k <= TableMortalite.dernierAge; ++k)
        somme += ProbaSurvieGeneration(anneeNaissance, k, age) * Puissance(v, -k, 1);
    return somme;
}

double FacteurRenteJointe(int32_t anneeNaissance1, int32_t age1, int32_t anneeNaissance2, int32_t age2,
                          int32_t tauxPointsBase)
{
    const double v = 1 + tauxPointsBase / 10000.0;
    double somme = 0;
    for (int32_t k = 1; k <= TableMortalite.dernierAge; ++k)
        somme += ProbaSurvieGeneration(anneeNaissance1, k, age1) * ProbaSurvieGeneration(anneeNaissance2, k, age2)
            * Puissance(v, -k, 1);
    return somme;
}

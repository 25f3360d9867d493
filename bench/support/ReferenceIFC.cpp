/*
 * Times a plain SQLite replay of what an IFC run read and wrote. The writes are found by comparing
 * the data files before and after that run, travailIFC joins them to the walk over the company's
 * persons, and Valorise plays both on a fresh copy for each trial.
 */
#include "ReferenceIFC.h"

#include "GenerateurSociete.h"

#include "ifc/IndemniteDepart.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/HFKeys.h"

#include <algorithm>

namespace sqlitesimple {

namespace {

// The company's persons walked by CODSOCCLI with the fields the run reads,
// the rows the run wrote (`ecritures`) updated.
Travail travailIFC(std::vector<Ecriture> ecritures)
{
    const TableLayout& layout = *findTableLayout("CLISOC");
    const platform::hf::TableSpec schema = buildTableSpec(layout, "CLISOC");
    const auto colonne = [&](int rubrique) { return schema.columns.at(static_cast<size_t>(valueIndex(layout, rubrique))).name; };
    Travail t;
    t.table = "CLISOC";
    t.cle = "CLE_CODSOCCLI";
    t.valeur = foldKey(generateur::kSociete);
    t.colonneArret = colonne(clisoc::CODSOC);
    t.arret = generateur::kSociete;
    for (const int r : RubriquesSalarieIFC())
        t.colonnes.push_back(colonne(r));
    t.ecritures = std::move(ecritures);
    return t;
}

} // namespace

ReferenceIFC MesureReferenceIFC(const std::filesystem::path& genere, const std::filesystem::path& apres,
                                const std::filesystem::path& essai, int essais)
{
    ReferenceIFC r;
    size_t autres = 0;
    const Travail travail = travailIFC(Ecritures(genere, apres, "CLISOC", autres));
    r.ecrites = travail.ecritures.size();
    // A person present in one file alone cannot be replayed by updates, so no trial is run and the
    // time stays 0.
    r.juste = autres == 0;
    for (int i = 0; i < essais && r.juste; ++i) {
        r.juste = CopieBase(genere, essai);
        r.dernier = Valorise(essai, travail);
        r.juste = r.juste && r.dernier.reussi;
        r.essais.push_back(r.dernier.secondes);
        size_t differentes = 0;
        // Later trials replay the same writes on the same starting copy, so the end state is
        // compared once.
        if (i == 0)
            r.juste = r.juste && Ecritures(essai, apres, "CLISOC", differentes).empty() && differentes == 0;
    }
    std::sort(r.essais.begin(), r.essais.end());
    // The middle of the sorted times: index 1 of 3, or index 2 of 4.
    r.secondes = r.juste && !r.essais.empty() ? r.essais[r.essais.size() / 2] : 0;
    return r;
}

} // namespace sqlitesimple

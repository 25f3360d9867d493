/*
 * Recalculates a person's contract for one rubric: it builds up the yearly premium until
 * retirement, then turns the capital into six annuities. CLISOC supplies the birth dates and
 * planned age, RETSURCO the premium and rates, and the results go back into the same RETSURCO row.
 * The two public functions differ by their rubric and use the mortality table passed by the
 * caller.
 */
#include "pensions/ContratsSurcomplementaires.h"

#include "pensions/ConversionRente.h"
#include "pensions/TableMortalite.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// RETSURCO key text 2: company, person, rubric, sequence.
constexpr int kCleSocieteRubrique = 2;

struct Rente {
    int32_t reversion;
    int32_t periodicite;
};
// Annuities 1 to 6 of field 13.
constexpr std::array<Rente, 6> kRentes = {{{0, 1}, {60, 1}, {100, 1}, {0, 3}, {60, 3}, {100, 3}}};

void chargeContrat(const std::string& societe, const std::string& personne, const std::string& rubrique,
                   TableMortaliteLue& mortalite)
{
    // Keeps the caller's CLISOC record, because the search below moves that buffer.
    const KeptRecord personneGardee(CLISOC, "CODCLISOC");
    const std::string clePersonne = CompleteChaine(personne, 9) + CompleteChaine(societe, 8);
    HLitRecherche("CLISOC", "CODCLISOC", clePersonne);
    if (HEnDehors() || CLISOC.keyText(1) != clePersonne)
        return;
    const std::string cle = CompleteChaine(societe, 8) + CompleteChaine(personne, 9) + CompleteChaine(rubrique, 5);
    HLitRecherche("RETSURCO", "SOCCLIRUBR", cle);
    // The comparison covers company, person and rubric but not the sequence, so the first row of
    // the rubric is the one used.
    if (HEnDehors() || RETSURCO.keyText(kCleSocieteRubrique).compare(0, cle.size(), cle) != 0)
        return;

    const double prime = static_cast<float>(RETSURCO.real(retsurco::MONTANT));
    // The premium is judged to the cent: 0.004 rounds to 0, and the contract row is then deleted
    // instead of calculated.
    if (std::round(prime * 100) == 0) {
        HSupprime("RETSURCO");
        return;
    }

    const std::string naissance = CLISOC.text(clisoc::DateNaiss);
    const int32_t anneeNaissance = ChaineEnEntier(Gauche(naissance, 4));
    int32_t age = CLISOC.integer(clisoc::AgeRetraitePrevu);
    if (age <= 0)
        age = AgeTauxPlein(naissance);
    const int32_t anneeTravail = ChaineEnEntier(Gauche(DateDuJour(0), 4));
    // Born in 1970 with age 64, in 2024: 1970 + 64 - 2024 = 10 years. Someone at or past that age
    // still gets one year.
    const int32_t annees = std::max(1, anneeNaissance + age - anneeTravail);
    const double taux = static_cast<float>(RETSURCO.real(retsurco::TAUXREVALO));

    double capital = 0;
    // Each net premium is added before the year's growth, so it earns that year in full. With 1000
    // net and a rate of 0.02, the capital is 1020 after one year and (1020 + 1000) * 1.02 =
    // 2060.40 after two.
    for (int32_t k = 0; k < annees; ++k)
        capital = (capital + MontantNetPrelevements(anneeTravail + k, "N", prime)) * (1 + taux);

    const std::string code = RETSURCO.text(retsurco::CODETAUXOPTION);
    const int32_t codeTaux = ChaineEnEntier(Gauche(code, 1));
    const std::string naissanceConjoint = CLISOC.text(clisoc::ConjointNaissance);
    const int32_t anneeConjoint = ChaineEnEntier(Gauche(naissanceConjoint, 4));
    // Positive when the spouse is younger: 1973 against 1970 gives 3. Without a spouse's birth
    // year the gap is 0.
    const int32_t ecart = anneeConjoint > 0 ? anneeConjoint - anneeNaissance : 0;

    RETSURCO.setReal(retsurco::CAPITAL, capital);
    // The position in kRentes decides the slot of VALEURS, counted from 1, so reordering the array
    // would move the stored amounts.
    for (size_t i = 0; i < kRentes.size(); ++i)
        RETSURCO.setReal(retsurco::VALEURS,
                         capital * TauxConversionRente(mortalite.table(), kRentes[i].reversion, kRentes[i].periodicite, codeTaux, age, anneeNaissance, ecart),
                         static_cast<int>(i) + 1);
    RETSURCO.setText(retsurco::MARQUE, "E");
    HModifie("RETSURCO");
}

} // namespace

void ChargeContratsArt82(const std::string& Societe, const std::string& Personne, TableMortaliteLue& mortalite)
{
    chargeContrat(Societe, Personne, "82002", mortalite);
}

void ChargeContratsArt83(const std::string& Societe, const std::string& Personne, TableMortaliteLue& mortalite)
{
    chargeContrat(Societe, Personne, "83002", mortalite);
}

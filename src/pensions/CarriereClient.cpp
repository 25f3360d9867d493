/*
 * Counts a person's quarters and children and finds the yearly ceiling. Both quarter counts walk
 * the same PERIOCLI rows through parcourtPeriodes but treat overlaps differently:
 * TrimestresCotises adds up quarters per year and then caps each year, while TrimestresActivite
 * marks numbered quarters so that a repeat has no effect. Dates are handled as text, with the year
 * in the first four characters and the month in the next two. The PERIOCLI position is kept for
 * the caller; SALCLI, ENFANT and PLAFSECU stay where the last read left them.
 */
#include "pensions/CarriereClient.h"

#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"
#include "services/dossier/SituationClient.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>

namespace {

// The year of the first period and the 100 after it, offsets 0 to 100.
constexpr int kNbAnnees = 101;
constexpr int kNbTrimestres = 400;

bool estSalarie(const std::string& profession)
{
    return profession == "03000" || profession == "07000" || profession == "08000";
}

bool enCours()
{
    return MajusculeSansAccent(PERIOCLI.text(periocli::ENCOURS)) == "O";
}

int32_t annee(const std::string& date)
{
    return ChaineEnEntier(Gauche(date, 4));
}

int32_t mois(const std::string& date)
{
    return ChaineEnEntier(Milieu(date, 5, 2));
}

// Person code (9) followed by company code (8): the start of both keys.
std::string personneSociete(const std::string& client, const std::string& societe)
{
    return CompleteChaine(client, 9) + CompleteChaine(societe, 8);
}

// Calls `periode` on each PERIOCLI row of the person and company, by start
// date; true when there was at least one.
template <typename F>
bool parcourtPeriodes(const std::string& prefixe, F&& periode)
{
    bool trouve = false;
    for (HLitRecherche("PERIOCLI", "CODCLISOCPERDAT", prefixe);
         !HEnDehors() && Gauche(PERIOCLI.keyText(1), 17) == prefixe; HLitSuivant("PERIOCLI", "CODCLISOCPERDAT")) {
        // `trouve` is passed before it is set, so the callback receives false on the first row and
        // true afterwards; both callers use this to fix their origin. The callback must leave the
        // PERIOCLI position alone, since HLitSuivant goes on from it.
        periode(trouve);
        trouve = true;
    }
    return trouve;
}

// Calendar quarters of a period counted in each year it touches, 0 to 4.
template <typename F>
void trimestresCalendaires(const std::string& debut, const std::string& fin, F&& ajoute)
{
    const int32_t premiere = annee(debut);
    const int32_t derniere = annee(fin);
    for (int32_t a = premiere; a <= derniere; ++a) {
        int32_t n = 4;
        if (a == premiere)
            n = 4 - (std::clamp(mois(debut), 1, 12) - 1) / 3;
        // Not an else: a period within one year needs both cuts. May to August gives 3 from the
        // start, less 1 for the end, so 2. From May 2020 to February 2022 the years get 3, 4 and
        // 1.
        if (a == derniere)
            n -= 3 - (std::clamp(mois(fin), 1, 12) - 1) / 3;
        // An end before the start in the same year would give a negative number; it counts as 0.
        ajoute(a, std::clamp(n, 0, 4));
    }
}

} // namespace

int32_t TrimestresCotises(const std::string& client, const std::string& societe)
{
    RecSituationClient situation;
    ChargeSituationClient(situation, client, societe);
    const KeptRecord garde(PERIOCLI, "CODCLISOCPER");

    // Counted in ints: many overlapping periods must not wrap a year's count.
    std::array<int32_t, kNbAnnees> parAnnee{};
    int32_t base = 0;
    // `base` is captured by reference because its value is known only at the first period. The
    // range test protects the array from years before that period or more than 100 years after it.
    auto ajoute = [&](int32_t a, int32_t trimestres) {
        const int32_t i = a - base;
        if (i >= 0 && i < kNbAnnees)
            parAnnee[i] += trimestres;
    };
    // Planned retirement date: born 19700420 with a planned age of 64 gives 20340420.
    const std::string retraite = EntierEnChaine(annee(situation.birthDate) + situation.retirementAge, 4)
        + Milieu(situation.birthDate, 5, 4);

    parcourtPeriodes(personneSociete(client, societe), [&](bool suite) {
        const std::string debut = PERIOCLI.text(periocli::DEBUT);
        if (!suite)
            base = annee(debut);
        const std::string fin = enCours() ? retraite : PERIOCLI.text(periocli::FIN);
        if (estSalarie(PERIOCLI.text(periocli::PROFESSION))) {
            // The first 22 characters select the SALCLI rows and the last four give the year where
            // the search starts. The loop ends at another 22-character prefix or after the year of
            // `fin`; four-digit years sort correctly as text.
            const std::string cle = Gauche(PERIOCLI.keyText(1), 26);
            const std::string derniere = Gauche(fin, 4);
            for (HLitRecherche("SALCLI", "CODCLISOCSAL", cle);
                 !HEnDehors() && Gauche(SALCLI.keyText(1), 22) == Gauche(cle, 22)
                 && Milieu(SALCLI.keyText(1), 23, 4) <= derniere;
                 HLitSuivant("SALCLI", "CODCLISOCSAL"))
                ajoute(ChaineEnEntier(Milieu(SALCLI.keyText(1), 23, 4)), SALCLI.fieldBytes(salcli::TRIMESTRES)[0]);
        } else {
            trimestresCalendaires(debut, fin, ajoute);
        }
    });

    int32_t total = 0;
    // The cap is applied after all periods are added: 3 and 2 quarters in the same year make 5,
    // counted as 4.
    for (const int32_t n : parAnnee)
        total += std::min(n, 4);
    return total;
}

int32_t TrimestresActivite(const std::string& client, const std::string& societe)
{
    const KeptRecord garde(PERIOCLI, "CODCLISOCPER");
    std::bitset<kNbTrimestres> marques;
    std::string origine;
    const std::string aujourdhui = DateDuJour(0);
    parcourtPeriodes(personneSociete(client, societe), [&](bool suite) {
        const std::string debut = PERIOCLI.text(periocli::DEBUT);
        if (!suite)
            origine = debut;
        // A running period stops today here, whereas TrimestresCotises extends it to the planned
        // retirement date.
        const std::string fin = enCours() ? aujourdhui : PERIOCLI.text(periocli::FIN);
        const int32_t dernier = DureeEnMois(origine, fin, 0) / 3;
        const int32_t nombre = DureeEnMois(debut, fin, 0) / 3;
        // Quarters are numbered from 1 at the origin. A 12-month period ending 24 months after it
        // has dernier 8 and nombre 4, so it marks 5 to 8. A period under three months marks
        // nothing. The bounds 1 and 400 keep the index inside the bitset, whose set throws beyond
        // it.
        for (int32_t q = std::max(dernier - nombre + 1, 1); q <= std::min(dernier, kNbTrimestres); ++q)
            marques.set(static_cast<size_t>(q - 1));
    });
    return static_cast<int32_t>(marques.count());
}

namespace {

// The person's children among the household's ENFANT rows; nothing when the
// household has none.
std::optional<int32_t> enfantsLignes(const std::string& client, bool aChargeSeulement)
{
    const std::string foyer = Gauche(client, 8);
    const std::string rang = Milieu(client, 9, 1);
    HLitRecherche("ENFANT", "CODENF", foyer);
    // No row at all is reported as nothing, which is distinct from 0: rows that all belong to the
    // other parent give 0.
    if (HEnDehors() || Gauche(ENFANT.keyText(1), 8) != foyer)
        return std::nullopt;

    const std::string aujourdhui = DateDuJour(0);
    int32_t nombre = 0;
    for (; !HEnDehors() && Gauche(ENFANT.keyText(1), 8) == foyer; HLitSuivant("ENFANT", "CODENF")) {
        const std::string parent = Milieu(ENFANT.keyText(1), 9, 1);
        if (parent != rang && parent != "3")
            continue;
        if (aChargeSeulement) {
            const int32_t age = AgeEnAnnees(ENFANT.text(enfant::DateNaiss), aujourdhui, 0);
            // The lower of the two limits applies: with a limit of 21 a child of 22 is left out,
            // and with a limit of 30 a child of 25 is too.
            if (age >= ENFANT.integer(enfant::AgeLimite) || age >= 25)
                continue;
        }
        ++nombre;
    }
    return nombre;
}

} // namespace

int32_t NombreEnfants(const std::string& client, const std::string& societe, bool aChargeSeulement)
{
    // Tests that a count exists, not that it is positive: a 0 found in the rows is returned
    // without falling back on the situation.
    if (const std::optional<int32_t> lignes = enfantsLignes(client, aChargeSeulement))
        return *lignes;
    RecSituationClient situation;
    ChargeSituationClient(situation, client, societe);
    return aChargeSeulement ? situation.dependentChildren : situation.children;
}

int32_t EnfantsDuFoyer(const std::string& client)
{
    return enfantsLignes(client, false).value_or(0);
}

double LitPlafondSecu(const std::string& annee)
{
    HLitRecherche("PLAFSECU", "ANNEE", annee);
    if (HEnDehors())
        HLitDernier("PLAFSECU", "ANNEE");
    // HEnDehors is asked again because HLitDernier may have found a row since the first test.
    return HEnDehors() ? 0 : PLAFSECU.real(plafsecu::PLAFOND);
}

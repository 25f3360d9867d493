/*
 * Gives the pension calculators their common state and their access to the tables. The constructor
 * cuts the key into its parts, loads the situation and works out the ages, on which the projection
 * and the reversion shares then depend. Amounts pass through the one PROFCLI buffer: litLigne
 * fills it, FixeResultat changes it and ecrit stores it. Another PROFCLI read between those steps
 * would replace the amounts not yet written.
 */
#include "pensions/CalculRetraite.h"

#include "pensions/CarriereClient.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>

namespace {

using namespace resultat;
constexpr ResultatRetraite kBase[] = {RBACQUIS, RBFUTUR, RBDECOTE, RBMAJOR, RBRESERVE1, RBRESERVE2, RBREVERS, RBREVRET};
constexpr ResultatRetraite kComplementaire[] = {RCACQUIS, RCFUTUR, RC2ACQUIS, RC2FUTUR, RCDECOTE,
                                                RCMAJOR, RCREVERS, RCREVRET, RC2REVERS, RC2REVRET};
constexpr ResultatRetraite kSupplementaire[] = {RSACQUIS, RSFUTUR, RSDECOTE, RSMAJOR, RSREVERS, RSREVRET};

} // namespace

// The span points into constant arrays that live as long as the program, so callers may keep it.
std::span<const ResultatRetraite> ResultatsCouche(CoucheRetraite couche)
{
    switch (couche) {
    case CoucheRetraite::Base:
        return kBase;
    case CoucheRetraite::Complementaire:
        return kComplementaire;
    case CoucheRetraite::Supplementaire:
        break;
    }
    // Supplementaire breaks out of the switch to here, so every path returns a list.
    return kSupplementaire;
}

double LitResultat(ResultatRetraite r)
{
    return PROFCLI.real(r.champ, r.indice);
}

void FixeResultat(ResultatRetraite r, double montant)
{
    PROFCLI.setReal(r.champ, montant, r.indice);
}

// Changes the buffer alone: the caller still has to write the row with HModifie.
void EffaceResultats(CoucheRetraite couche)
{
    for (const ResultatRetraite& r : ResultatsCouche(couche))
        FixeResultat(r, 0);
}

std::string CleCalculRetraite(const std::string& personne, const std::string& societe, const std::string& profession)
{
    return CompleteChaine(personne, 9) + CompleteChaine(societe, 8) + CompleteChaine(profession, 5);
}

// The key is completed to 22 characters first, so that the cuts at 1, 10 and 18 fall on the
// person, company and profession. Members are initialised in the order of their declaration, so
// cle_ must stay declared before the parts taken from it.
CalculRetraite::CalculRetraite(const std::string& cle)
    : cle_(CompleteChaine(cle, 22))
    , personne_(Gauche(cle_, 9))
    , societe_(Milieu(cle_, 10, 8))
    , profession_(Milieu(cle_, 18, 5))
    , aujourdhui_(DateDuJour(0))
{
    ChargeSituationClient(situation_, personne_, societe_);
    anneeCourante_ = ChaineEnEntier(Gauche(aujourdhui_, 4));
    ageActuel_ = AgeEnAnnees(situation_.birthDate, aujourdhui_, 0);
}

std::string CalculRetraite::texteAnneeRetraite() const
{
    return EntierEnChaine(anneeRetraite(), 4);
}

bool CalculRetraite::litLigne() const
{
    HLitRecherche("PROFCLI", "CODCLISOCPROF", cle_);
    // The search can stop on a following key when this one is absent, hence the comparison of the
    // whole key.
    return !HEnDehors() && PROFCLI.keyText(1) == cle_;
}

bool CalculRetraite::projette() const
{
    return MajusculeSansAccent(PROFCLI.text(profcli::COTFUTURE)) == "O";
}

int32_t CalculRetraite::anneesProjetees() const
{
    // A planned age of 64 at age 50 gives 14 years; a planned age already passed gives 0, not a
    // negative projection.
    return projette() ? std::max(ageRetraite() - ageActuel_, 0) : 0;
}

double CalculRetraite::projection(double pointsAnnuels, double valeurPoint) const
{
    return static_cast<long double>(anneesProjetees()) * pointsAnnuels * valeurPoint;
}

void CalculRetraite::ecrit(int32_t ageRetraite) const
{
    // AGERET holds 16 bits: the clamp turns 40000 into 32767, where the cast alone would wrap.
    PROFCLI.setInteger(profcli::AGERET, static_cast<int16_t>(std::clamp(ageRetraite, -32768, 32767)));
    HModifie("PROFCLI");
}

std::vector<LigneFonds> CalculRetraite::lignesFonds(const std::string& fonds) const
{
    std::vector<LigneFonds> lignes;
    const std::string prefixe = personne_ + societe_ + fonds;
    const int longueur = static_cast<int>(prefixe.size());
    // The keys are sorted, so the first one with another prefix ends the list. The walk moves the
    // AUXILMED buffer.
    for (HLitRecherche("AUXILMED", "CODCLISOCAUX", prefixe);
         !HEnDehors() && Gauche(AUXILMED.keyText(1), longueur) == prefixe; HLitSuivant("AUXILMED", "CODCLISOCAUX"))
        lignes.push_back({AUXILMED.text(auxilmed::CODAUX), ChaineEnEntier(AUXILMED.text(auxilmed::CLASSE)),
                          AUXILMED.integer(auxilmed::NBANNEES), AUXILMED.real(auxilmed::POINTS)});
    return lignes;
}

int32_t CalculRetraite::enfants() const
{
    return NombreEnfants(personne_, societe_, false);
}

int32_t CalculRetraite::enfantsFoyer() const
{
    return EnfantsDuFoyer(personne_);
}

int32_t CalculRetraite::ageAujourdhui(const std::string& date) const
{
    return AgeEnAnnees(date, aujourdhui_, 0);
}

int32_t CalculRetraite::ageAnneeRetraite(const std::string& date) const
{
    // Reusing the month and day of `date` makes the result a plain difference of years: 20100615
    // with retirement in 2040 is measured to 20400615, so 30.
    return AgeEnAnnees(date, texteAnneeRetraite() + Milieu(date, 5, 4), 0);
}

PartsReversion CalculRetraite::partsReversion() const
{
    return partsReversion(situation_.marriageYears);
}

PartsReversion CalculRetraite::partsReversion(int32_t anterieuresSaisies) const
{
    PartsReversion parts;
    // AvecReversion comes from outside the class and must match this person before the call.
    if (!AvecReversion)
        return parts;
    // A negative entry counts as 0, which keeps the divisors below positive and the shares at 1 or
    // less.
    const int32_t anterieures = std::max(anterieuresSaisies, 0);
    const int32_t maintenant = ageAujourdhui(situation_.marriageDate);
    if (maintenant <= 0)
        return parts;
    // With 10 years of this marriage and 5 earlier ones the share is 10/15, about 0.67; if the
    // marriage reaches 30 years at retirement, that share is 30/35, about 0.86.
    parts.maintenant = static_cast<double>(maintenant) / (maintenant + anterieures);
    const int32_t retraite = ageAnneeRetraite(situation_.marriageDate);
    if (retraite > 0)
        parts.retraite = static_cast<double>(retraite) / (retraite + anterieures);
    return parts;
}

/*
 * Turns a report or section code into the title printed for it, from two constant tables. A lookup
 * upper-cases the code, walks the report kinds, then the section codes, and returns a copy of the
 * first title whose code is equal. Nothing is kept between calls, so their order does not matter.
 * Codes are stored in upper case and a new row must be too, or no lookup would reach it. Each
 * array states its length, and a row beyond that length does not compile.
 */
#include "services/LibelleImpression.h"

#include <array>
#include <utility>

#include "services/Conversions.h"

namespace {

using Libelle = std::pair<std::string_view, std::string_view>;

// The report kinds known to the report dispatcher.
constexpr std::array<Libelle, 45> libellesGenres{{
    {"IWPEE", "PEE"},
    {"IWPERCO", "PERCO"},
    {"IW831", "Article 83"},
    {"IW832", "Article 83"},
    {"IW833", "Article 83"},
    {"IW834", "Article 83"},
    {"IWETATC", "État des charges"},
    {"IWETATCS", "État des charges"},
    {"IWPIMRETG", "État des charges"},
    {"IWPPGARDE", "Page de garde"},
    {"IWPSOCIAL", "Page de garde social"},
    {"IWPIMPSOC", "L'entreprise"},
    {"IWPIMPHOM", "Les hommes"},
    {"IWPIMPREMU", "Rémunération et charges"},
    {"IWPIFC", "Le passif social"},
    {"IWPIFC2", "Les indemnités de fin de carrière"},
    {"IWPIMPCCA", "Compte courant d'associé"},
    {"IWPIMRETP", "Retraite estimée"},
    {"IWPIMPPERT", "Perte d'exploitation"},
    {"IWPIMPFIN", "Les finances"},
    {"IWPIMPEVA", "Évaluation de l'entreprise"},
    {"IWPMRGDISPO", "Anciennes marges disponibles"},
    {"IWIMPMRGDISP", "Marges disponibles"},
    {"IWPIMPMRGN", "Marges disponibles"},
    {"IWPMARGETNS", "Marges disponibles"},
    {"IWIMPPREVG", "Prévoyance des salariés"},
    {"IWIMPPREVP", "Dossier prévoyance"},
    {"IWIMPPREVP0", "Dossier prévoyance"},
    {"IWIMPTURN", "Pourcentages de turn-over"},
    {"IWIMPMORT", "Table de mortalité"},
    {"IWIMPCOMPLE", "Complément IFC"},
    {"IWIMPDADS", "Complément dads"},
    {"IWIMPIFCP", "IFC"},
    {"IWPETATREM", "État de rémunération"},
    {"IWPGSC", "GSC"},
    {"IWIMPPRPA", "Pacte de rachat de parts"},
    {"IWIMPPRPAD", "Pacte de rachat de parts"},
    {"IWIMPPERE", "PERE"},
    {"IWIMPMED", "Médailles du travail"},
    {"IWIMPRECMED", "Récapitulatif du passif des médailles du travail"},
    {"IWIMPIFCMED", "Récapitulatif du passif (IFC + Médailles)"},
    {"IWIMPDIVSAL", "Répartition salaire / dividendes"},
    {"IWIMPGDIVSAL", "Répartition rémunération / dividendes"},
    {"IWIMPSALTNS", "Transformation du salarié en TNS"},
    {"IWIMPSIMMAD", "Madelin"},
}};

// Section codes of the wealth study; the print-order file lists codes of this
// kind. The last ones have no title of their own.
constexpr std::array<Libelle, 69> libellesSections{{
    {"SIMULATION", "Les Simulations"},
    {"IMPSOMM", "Page de garde"},
    {"IMPPAT", "Les biens"},
    {"IMPFLUX", "Les flux"},
    {"IMPGENE", "Les informations générales"},
    {"IMPREND", "Le rendement des biens"},
    {"IMPIRPP", "I.R."},
    {"IMPRETRA", "La retraite"},
    {"IMPPUPP", "Complément de revenu"},
    {"IMPISF", "I.F.I."},
    {"IMPPREVO", "La prévoyance"},
    {"IMPPRECO", "État des besoins"},
    {"IMPEMPR", "Emprunt"},
    {"IMPEMPR1", "Emprunt"},
    {"IMPSUCC", "Les successions 1er décès"},
    {"IMPSUCC1", "Les successions"},
    {"IMPSUCC11", "Les successions"},
    {"IMPSUCC21", "Les successions"},
    {"IMPSUCC2", "Les successions 2nd décès"},
    {"IMPEVOL", "Synthèse des transformation du patrimoine"},
    {"IMPPPRV", "Assurance-vie primes periodiques sortie rente viagère"},
    {"IMPPURV", "Assurance-vie primes uniques sortie rente viagère"},
    {"IMPPPRP", "Assurance-vie primes periodiques sortie retraits partiels"},
    {"IMPPURP", "Assurance-vie primes uniques sortie retraits partiels"},
    {"IMPPPCT", "Assurance-vie primes periodiques sortie capital"},
    {"IMPPUCT", "Assurance-vie primes uniques sortie capital"},
    {"IMPVLIBRV", "Assurance-vie versements libres sortie rente viagère"},
    {"IMPMADEL", "Simulation Madeilin"},
    {"IMPPERP", "PERP"},
    {"IMPPROJ", "Projection"},
    {"IMPPROJP", "Projection"},
    {"IMPSIMIMO", "Simulation immobilière"},
    {"IMPSIMIMM", "Simulation immobilière"},
    {"IMPSIMLMP", "Simulation LMP"},
    {"IMPSIMNLMP", "Simulation LMNP"},
    {"IMPKDECES", "Capital Décès"},
    {"IMPNOTES", "Les notes"},
    {"IMPSIMCES", "Simulation de cessions des droits sociaux à titre onéreux"},
    {"IMPSIMFAM", "Simulat° de reprise d'une société à l'IS"},
    {"IMPSIMPP", "Simulat° de reprise d'une société à l'IS"},
    {"IMPSIMH1", "Simulat° de reprise d'une société à l'IS"},
    {"IMPSIMH2", "Simulat° de reprise d'une société à l'IS"},
    {"IMPSYNCE", "Simulation de cessions des droits sociaux (synthèse)"},
    {"IMPSIMEI", "Simulation de reprise d'entreprise individuelle"},
    {"IMPSELARL", "Simulat° de transformat° BNC/SELARL (vente du fonds libéral)"},
    {"IMPSELARL2", "Simulat° de transformat° BNC/SELARL (apport en société)"},
    {"IMPSELARL3", "Simulat° de transformat° BNC/SELARL (synthèse)"},
    {"IMPBIC", "Simulat° de transformat° BIC/SARL (apport en société)"},
    {"IMPBICV", "Simulat° de transformat° BIC/SARL (vente du fonds de commerce)"},
    {"IMPBICS", "Simulat° de transformat° BIC/SARL (synthèse)"},
    {"IMPSELDEMBR", "Simulation de démembrement éco. de propriété"},
    {"IMPCEIMM1", "Simulation de cessions de biens immobiliers (usage)"},
    {"IMPCEIMM2", "Simulation de cessions de biens immobiliers (réinvestissements)"},
    {"IMPCEIMM3", "Simulation de cessions de biens immobiliers (rapport)"},
    {"IMPCESSEI", "Simulation de cessions d'entreprise individuelle à titre onéreux"},
    {"IMPCESSEIG", "Simulation de cessions d'entreprise individuelle à titre gratuit"},
    {"IMPSYFI", "Synthèse de la fiscalité"},
    {"IMPSIMMIS", "Sortie de l'immeuble d'une société à l'IS en PP ou en NP"},
    {"IMPPLUVAIR", ""},
    {"IMPPLUVAIM", ""},
    {"IMPRACH", ""},
    {"IMPPPVE", ""},
    {"IMPPUVE", ""},
    {"IMPPUVU", ""},
    {"IMPREVTMP", ""},
    {"IMPREVIAG", ""},
    {"IMPPDIFF", ""},
    {"IMPDOCU", ""},
    {"IMPSIMREPR", ""},
}};

} // namespace

// Whole codes are compared, not prefixes, so codes that begin alike can stand in any order in a
// table. For example "impsucc2" becomes "IMPSUCC2", fails against the 45 report kinds, passes by
// "IMPSUCC" and stops at its own row with "Les successions 2nd décès". Several codes may share a
// title ("IW831" to "IW834" give "Article 83"), so a title cannot be turned back into its code.
std::string LibelleImpression(std::string_view code)
{
    // The upper-cased copy is made once and serves both loops. It is needed because the
    // comparisons are exact: "iwpee" equals no row, whereas "IWPEE" gives "PEE".
    const std::string cle = Majuscule(code);
    // Report kinds are tried first and would win if a code stood in both tables. As the rows
    // stand, the report kinds start with "IW" and the section codes do not, so swapping the loops
    // would give the same titles.
    for (const Libelle& l : libellesGenres)
        if (l.first == cle)
            return std::string(l.second);
    // A section listed without a title also ends the search here. "IMPDOCU" does so: the caller
    // gets the same empty text as for an unknown code and cannot tell the two apart.
    for (const Libelle& l : libellesSections)
        if (l.first == cle)
            return std::string(l.second);
    // Reached when neither table holds the code, an empty code included, since no row has an empty
    // one.
    return {};
}

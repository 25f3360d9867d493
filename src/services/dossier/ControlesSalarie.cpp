/*
 * Checks a person's typed values and returns the first one refused with its French message.
 * RefusFicheSalarie tests the fields in a fixed order and leaves at the first refusal, relying on
 * small helpers that trim, parse and bound one text each. A field without a value is skipped, and
 * category "0" lifts the rules on sex, missing dates and the order of the two dates. Nothing is
 * stored or displayed here.
 */
#include "services/dossier/ControlesSalarie.h"

#include "platform/text/DateCalendaire.h"
#include "platform/text/Nombres.h"

#include <cmath>
#include <string_view>

namespace {

bool blanc(std::string_view texte)
{
    // An empty text has no such character either, so it is blank too.
    return texte.find_first_not_of(" \t") == std::string_view::npos;
}

// Gives a view into the caller's text, which must outlive it; a text of blanks gives an empty
// view.
std::string_view sansBlancs(std::string_view texte)
{
    const size_t debut = texte.find_first_not_of(" \t");
    if (debut == std::string_view::npos)
        return {};
    return texte.substr(debut, texte.find_last_not_of(" \t") - debut + 1);
}

// Eight digits that make a day of the calendar, as the date fields take it.
bool dateAAAAMMJJ(std::string_view date)
{
    // Tested first, so that the cuts below stay within the text and hold digits only.
    if (date.size() != 8 || !QueDesChiffres(date))
        return false;
    const auto nombre = [&](size_t debut, size_t longueur) {
        return static_cast<int>(ValeurDeChiffres(date.substr(debut, longueur)));
    };
    const int annee = nombre(0, 4);
    return annee >= 1800 && annee <= 2999 && DateCalendaire(annee, nombre(4, 2), nombre(6, 2));
}

// A blank text is 0; nothing for a text that is no number.
std::optional<double> montant(std::string_view texte)
{
    if (blanc(texte))
        return 0.0;
    return nombreSaisi(texte);
}

// A one-digit code from `premier` to `dernier`.
bool code(std::string_view texte, char premier, char dernier)
{
    const std::string_view c = sansBlancs(texte);
    // The size is tested before c[0] is read; a blank text is therefore refused, unlike a blank
    // count of children.
    return c.size() == 1 && c[0] >= premier && c[0] <= dernier;
}

bool nombreEnfants(std::string_view texte)
{
    const std::string_view n = sansBlancs(texte);
    // Blank passes as no children. Two digits at most bound the count to 99, and a sign or a
    // decimal comma is refused as a non-digit.
    return n.empty() || (n.size() <= 2 && n.find_first_not_of("0123456789") == std::string_view::npos);
}

RefusSalarie refus(ChampSalarie champ, std::string message)
{
    return {champ, std::move(message)};
}

} // namespace

RefusSalarie RefusFicheSalarie(const SaisieFicheSalarie& s)
{
    const bool dirigeant = s.categorie == "0";
    if (s.nom && blanc(*s.nom))
        return refus(ChampSalarie::Nom, dirigeant ? "Le nom est obligatoire : saisissez le nom du dirigeant." : "Le nom est obligatoire : saisissez le nom du salarié.");
    if (!dirigeant && s.sexe && *s.sexe != "1" && *s.sexe != "2")
        return refus(ChampSalarie::Sexe, "Le sexe est obligatoire : choisissez Homme ou Femme.");
    const std::string& forme = s.formeDate;
    // A date not carried by the screen gives no refusal. A blank one is accepted for a director
    // only, but a date that is filled in must be valid for both.
    const auto date = [&](const std::optional<std::string>& valeur, ChampSalarie champ, const char* libelle) -> RefusSalarie {
        if (!valeur)
            return {};
        const std::string_view d = sansBlancs(*valeur);
        if (d.empty())
            return dirigeant ? RefusSalarie{}
                             : refus(champ, std::string(libelle) + " est obligatoire : saisissez-la sous la forme " + forme + ".");
        if (!dateAAAAMMJJ(d))
            return refus(champ, std::string(libelle) + " n'est pas une date du calendrier : saisissez-la sous la forme " + forme + ".");
        return {};
    };
    if (RefusSalarie r = date(s.naissance, ChampSalarie::Naissance, "La date de naissance");
        r.champ != ChampSalarie::Aucun)
        return r;
    if (RefusSalarie r = date(s.entree, ChampSalarie::Entree, "La date d'entrée dans l'entreprise");
        r.champ != ChampSalarie::Aucun)
        return r;
    // Both dates are valid YYYYMMDD texts by now, so comparing the texts compares the days:
    // "19900315" comes before "20200101". Equal dates are refused. Directors are left out, as
    // their dates may be blank.
    if (!dirigeant && s.naissance && s.entree && sansBlancs(*s.entree) <= sansBlancs(*s.naissance))
        return s.naissanceSaisie
            ? refus(ChampSalarie::Naissance, "La date de naissance doit être antérieure à la date d'entrée dans l'entreprise.")
            : refus(ChampSalarie::Entree, "La date d'entrée dans l'entreprise doit être postérieure à la date de naissance.");
    // Three tests in order: not a number, negative, too large. The last is written as a negated
    // "at most", so a NaN, which passes the negative test, is still refused there.
    if (s.salaire) {
        const char* quoi = dirigeant ? "La rémunération annuelle" : "Le salaire brut annuel";
        const std::optional<double> v = montant(*s.salaire);
        if (!v)
            return refus(ChampSalarie::Salaire, std::string(quoi) + " doit être un montant en chiffres (par exemple 28 000 ou 28 000,50).");
        if (*v < 0)
            return refus(ChampSalarie::Salaire, std::string(quoi) + (dirigeant ? " ne peut pas être négative" : " ne peut pas être négatif") + " : saisissez un montant positif ou nul.");
        // Past the field, an amount would be stored as another one, and no
        // valuation could give its figures.
        if (!(*v <= kRemunerationMaxFiche))
            return refus(ChampSalarie::Salaire, std::string(quoi) + " ne peut pas dépasser 99 999 999,99 : corrigez le montant saisi.");
    }
    if (s.enfants && !nombreEnfants(*s.enfants))
        return refus(ChampSalarie::Enfants, "Le nombre d'enfants doit être un nombre entier de 0 à 99.");
    if (s.enfantsACharge && !nombreEnfants(*s.enfantsACharge))
        return refus(ChampSalarie::EnfantsACharge, "Le nombre d'enfants à charge doit être un nombre entier de 0 à 99.");
    if (s.situation && !code(*s.situation, '1', '6'))
        return refus(ChampSalarie::Situation,
                     "La situation de famille est un code de 1 à 6 : 1 célibataire, 2 marié(e), 3 divorcé(e), 4 séparé(e), "
                     "5 veuf(ve), 6 union libre.");
    if (s.codeCategorie && !code(*s.codeCategorie, '0', '7'))
        return refus(ChampSalarie::CodeCategorie, "La catégorie est un code de 0 à 7.");
    if (s.taux) {
        // A negative rate is accepted and a blank one counts as 0; infinities and NaN are refused.
        const std::optional<double> v = montant(*s.taux);
        if (!v || !std::isfinite(*v))
            return refus(ChampSalarie::Taux,
                         "Le taux d'évolution annuel du salaire doit être un nombre de pour cent (par exemple 2,5).");
    }
    return {};
}

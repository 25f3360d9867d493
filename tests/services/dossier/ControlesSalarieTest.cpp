/*
 * Runs RefusFicheSalarie, the check of one person's typed sheet, over a table of sheets and
 * compares the field it blames and the message it gives. A valid employee sheet is the base: the
 * employee cases alter a copy of it, so a refusal comes from the altered values. Directors,
 * category "0", start from a nearly empty sheet instead, because less is asked of them. Values are
 * text as typed, not numbers or dates, which lets the table cover spaces, letters and amounts too
 * long for a number.
 */
#include "services/dossier/ControlesSalarie.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The sheet must be accepted as it stands, which the case "complete" checks: if one of its values
// became invalid, cases about other fields could fail for the wrong reason. The entry of 2005
// comes after the birth of 1980, and the date cases rely on that order.
SaisieFicheSalarie employe()
{
    SaisieFicheSalarie s;
    s.categorie = "3";
    s.nom = "BRUN";
    s.sexe = "1";
    s.naissance = "19800412";
    s.entree = "20050901";
    s.salaire = "43300";
    s.enfants = "2";
    s.enfantsACharge = "1";
    s.taux = "2.50";
    return s;
}

// The sheet is taken by value and its default is built anew at each call, so a change made for one
// case cannot reach another.
SaisieFicheSalarie avec(const std::function<void(SaisieFicheSalarie&)>& change,
                        SaisieFicheSalarie s = employe())
{
    change(s);
    return s;
}

// Sex and dates are left unset on purpose: the case "director named" expects no refusal without
// them, and even with an empty remuneration.
SaisieFicheSalarie dirigeant(const char* nom, const char* remuneration)
{
    SaisieFicheSalarie s;
    s.categorie = "0";
    s.nom = nom;
    s.salaire = remuneration;
    return s;
}

} // namespace

// One sheet gets one refusal, so a case with several faults also fixes which is told first: "name
// alone" empties the sex and both dates, and the sex is the one reported.
TEST(ControlesSalarie, ThePersonsValuesAreCheckedByOneRule)
{
    // The message is compared by its start, so a case can stop before the advice that follows and
    // still tell two refusals of the same field apart.
    struct Cas {
        const char* nom;
        SaisieFicheSalarie saisie;
        ChampSalarie champ;
        const char* refus; // start of the message, "" when saved
    };
    // Amounts are judged by value, not by length: 32 zeros followed by 50000 pass, 99999999,99
    // passes and 100000000 is refused. A 1 followed by 400 zeros lies beyond the range of a
    // double, yet must be reported as too large and not as something other than digits.
    const Cas cas[] = {
        {"complete", employe(), ChampSalarie::Aucun, ""},
        {"paid nothing over the year", avec([](auto& s) { s.salaire = "0"; }), ChampSalarie::Aucun, ""},
        {"amount in French with cents", avec([](auto& s) { s.salaire = " 28 000,50 "; }), ChampSalarie::Aucun, ""},
        {"a woman", avec([](auto& s) { s.sexe = "2"; }), ChampSalarie::Aucun, ""},
        {"name alone", avec([](auto& s) { s.sexe = s.naissance = s.entree = ""; }), ChampSalarie::Sexe,
         "Le sexe est obligatoire"},
        {"blank name", avec([](auto& s) { s.nom = "  "; }), ChampSalarie::Nom,
         "Le nom est obligatoire : saisissez le nom du salarié."},
        {"sex of another kind", avec([](auto& s) { s.sexe = "4"; }), ChampSalarie::Sexe, "Le sexe est obligatoire"},
        {"no birth date", avec([](auto& s) { s.naissance = ""; }), ChampSalarie::Naissance,
         "La date de naissance est obligatoire : saisissez-la sous la forme jj/mm/aaaa."},
        {"birth date off the calendar", avec([](auto& s) { s.naissance = "19800231"; }), ChampSalarie::Naissance,
         "La date de naissance n'est pas une date du calendrier"},
        {"birth month 13", avec([](auto& s) { s.naissance = "20251345"; }), ChampSalarie::Naissance,
         "La date de naissance n'est pas une date du calendrier"},
        {"birth date in letters", avec([](auto& s) { s.naissance = "abc"; }), ChampSalarie::Naissance,
         "La date de naissance n'est pas une date du calendrier"},
        {"no entry date", avec([](auto& s) { s.entree = ""; }), ChampSalarie::Entree,
         "La date d'entrée dans l'entreprise est obligatoire"},
        {"entry date all nines", avec([](auto& s) { s.entree = "99999999"; }), ChampSalarie::Entree,
         "La date d'entrée dans l'entreprise n'est pas une date du calendrier"},
        {"entry before birth", avec([](auto& s) { s.entree = "19790101"; }), ChampSalarie::Entree,
         "La date d'entrée dans l'entreprise doit être postérieure"},
        {"birth typed after the entry as stored", avec([](auto& s) {
             // The birth date of 2010 now follows the entry of 2005. It is the same conflict as in
             // "entry before birth", but the flag on the next line moves the blame from the entry
             // to the birth date, the one just typed.
             s.naissance = "20100101";
             s.naissanceSaisie = true;
         }),
         ChampSalarie::Naissance, "La date de naissance doit être antérieure à la date d'entrée dans l'entreprise."},
        {"a salary with its leading zeros", avec([](auto& s) { s.salaire = std::string(32, '0') + "50000"; }),
         ChampSalarie::Aucun, ""},
        {"negative salary", avec([](auto& s) { s.salaire = "-5000"; }), ChampSalarie::Salaire,
         "Le salaire brut annuel ne peut pas être négatif"},
        {"salary in letters", avec([](auto& s) { s.salaire = "abc"; }), ChampSalarie::Salaire,
         "Le salaire brut annuel doit être un montant en chiffres"},
        // The card's field holds eight digits before the decimal point.
        {"largest salary the card holds", avec([](auto& s) { s.salaire = "99999999,99"; }), ChampSalarie::Aucun, ""},
        {"salary past the card's field", avec([](auto& s) { s.salaire = "100000000"; }), ChampSalarie::Salaire,
         "Le salaire brut annuel ne peut pas dépasser 99 999 999,99"},
        {"salary past what a number holds", avec([](auto& s) { s.salaire = "1" + std::string(400, '0'); }),
         ChampSalarie::Salaire, "Le salaire brut annuel ne peut pas dépasser"},
        {"negative children", avec([](auto& s) { s.enfantsACharge = "-1"; }), ChampSalarie::EnfantsACharge,
         "Le nombre d'enfants à charge doit être un nombre entier de 0 à 99."},
        {"half a child", avec([](auto& s) { s.enfants = "2.5"; }), ChampSalarie::Enfants,
         "Le nombre d'enfants doit être"},
        {"situation out of its list", avec([](auto& s) { s.situation = "9"; }), ChampSalarie::Situation,
         "La situation de famille est un code de 1 à 6"},
        {"situation in its list", avec([](auto& s) { s.situation = "6"; }), ChampSalarie::Aucun, ""},
        {"category code out of its list", avec([](auto& s) { s.codeCategorie = "9"; }), ChampSalarie::CodeCategorie,
         "La catégorie est un code de 0 à 7."},
        {"category code in its list", avec([](auto& s) { s.codeCategorie = "7"; }), ChampSalarie::Aucun, ""},
        {"rate in letters", avec([](auto& s) { s.taux = "abc"; }), ChampSalarie::Taux,
         "Le taux d'évolution annuel du salaire doit être un nombre"},
        // A screen without a field leaves it unchecked: the staff list has no
        // name nor sex, and its dates are typed as stored.
        {"cells of the staff list",
         avec([](auto& s) {
             // An absent value differs from an empty one: the cases above refuse a name or a sex
             // that is empty text, while here both are skipped and the check goes on to the dates.
             s.nom = s.sexe = std::nullopt;
             // The form given here is the one the message repeats, in place of the jj/mm/aaaa
             // expected for the base sheet.
             s.formeDate = "aaaammjj";
             // A year alone is refused like a date off the calendar, not like a missing one.
             s.naissance = "1980";
         }),
         ChampSalarie::Naissance, "La date de naissance n'est pas une date du calendrier : saisissez-la sous la forme aaaammjj."},
        // A non-salaried director is not valued: his name and remuneration are
        // enough here.
        {"director named", dirigeant("LEROY", ""), ChampSalarie::Aucun, ""},
        {"director unnamed", dirigeant("", "0"), ChampSalarie::Nom,
         "Le nom est obligatoire : saisissez le nom du dirigeant."},
        {"director's amount with an exponent", dirigeant("LEROY", "1e11"), ChampSalarie::Salaire,
         "La rémunération annuelle doit être un montant"},
        {"director paid past the card's field", dirigeant("LEROY", "100 000 000"), ChampSalarie::Salaire,
         "La rémunération annuelle ne peut pas dépasser 99 999 999,99"},
        {"director paid less than nothing", dirigeant("LEROY", "-1"), ChampSalarie::Salaire,
         "La rémunération annuelle ne peut pas être négative"},
    };
    for (const Cas& c : cas) {
        // Names the case in a failure, since the table shares the same few assertions.
        SCOPED_TRACE(c.nom);
        const RefusSalarie refus = RefusFicheSalarie(c.saisie);
        EXPECT_EQ(refus.champ, c.champ) << refus.message;
        // Any message starts with an empty text, so the prefix test below would let an unexpected
        // message through; an accepted sheet is therefore compared for an exactly empty one.
        if (*c.refus == '\0')
            EXPECT_EQ(refus.message, "");
        else
            EXPECT_EQ(refus.message.rfind(c.refus, 0), 0u) << refus.message;
    }
}

#include "shell/ControlesFiches.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ControlesFiches, ACompanyNeedsAName)
{
    EXPECT_EQ(RefusFicheSociete("", ""), "La raison sociale est obligatoire : saisissez le nom de l'entreprise.");
    EXPECT_EQ(RefusFicheSociete("   ", ""), RefusFicheSociete("", ""));
    EXPECT_EQ(RefusFicheSociete("MENUISERIE DURAND", ""), "");
}

// A SIRET is its digits, blanks ignored: 14, or the SIREN alone (9), or none.
TEST(ControlesFiches, ACompanySiretIsFourteenDigitsOrTheSirenAlone)
{
    struct Cas {
        const char* siret;
        const char* refus; // "" when saved
    };
    const Cas cas[] = {
        {"", ""},
        {"   ", ""},
        {"90000000100017", ""},
        {"900 000 001 00017", ""},
        {"900\xC2\xA0"
         "000\xE2\x80\xAF"
         "001\t00017",
         ""},
        {"900 000 001", ""},
        {"ABCDEFGHI00017", "Le SIRET « ABCDEFGHI00017 » n'est pas valide : il ne doit compter que des chiffres, 14 (ou 9, le SIREN "
                           "seul). Corrigez-le ou laissez-le vide."},
        {"9O0OOOOO1", "Le SIRET « 9O0OOOOO1 » n'est pas valide : il ne doit compter que des chiffres, 14 (ou 9, le SIREN seul). "
                      "Corrigez-le ou laissez-le vide."},
        {"900-000-001", "Le SIRET « 900-000-001 » n'est pas valide : il ne doit compter que des chiffres, 14 (ou 9, le SIREN "
                        "seul). Corrigez-le ou laissez-le vide."},
        {"9000000010001", "Le SIRET « 9000000010001 » n'est pas valide : il compte 13 chiffres au lieu de 14 (ou 9, le SIREN "
                          "seul). Corrigez-le ou laissez-le vide."},
        {"900000001000170", "Le SIRET « 900000001000170 » n'est pas valide : il compte 15 chiffres au lieu de 14 (ou 9, le "
                            "SIREN seul). Corrigez-le ou laissez-le vide."},
        {"7", "Le SIRET « 7 » n'est pas valide : il compte 1 chiffre au lieu de 14 (ou 9, le SIREN seul). Corrigez-le ou "
              "laissez-le vide."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.siret);
        EXPECT_EQ(RefusFicheSociete("MENUISERIE DURAND", c.siret), c.refus);
    }
    // The name is asked for first.
    EXPECT_EQ(RefusFicheSociete("", "ABC"), RefusFicheSociete("", ""));
}

TEST(ControlesFiches, AnEmployeeNeedsWhatHisValuationReads)
{
    const SaisieFicheSalarie complet{"3", "BRUN", "1", "19800412", "20050901", 43300};
    struct Cas {
        const char* nom;
        SaisieFicheSalarie saisie;
        const char* refus; // start of the message, "" when saved
    };
    const auto avec = [&](auto change) {
        SaisieFicheSalarie s = complet;
        change(s);
        return s;
    };
    const Cas cas[] = {
        {"complete", complet, ""},
        {"paid nothing over the year", avec([](auto& s) { s.salaire = 0; }), ""},
        {"a woman", avec([](auto& s) { s.sexe = "2"; }), ""},
        {"name alone", {"3", "BRUN", "", "", "", 0}, "Le sexe est obligatoire"},
        {"blank name", avec([](auto& s) { s.nom = "  "; }), "Le nom est obligatoire : saisissez le nom du salarié."},
        {"sex of another kind", avec([](auto& s) { s.sexe = "4"; }), "Le sexe est obligatoire"},
        {"no birth date", avec([](auto& s) { s.naissance = ""; }), "La date de naissance est obligatoire"},
        {"birth date off the calendar", avec([](auto& s) { s.naissance = "19800231"; }), "La date de naissance est obligatoire"},
        {"birth date not a date", avec([](auto& s) { s.naissance = "1980"; }), "La date de naissance est obligatoire"},
        {"no entry date", avec([](auto& s) { s.entree = ""; }), "La date d'entrée dans l'entreprise est obligatoire"},
        {"entry before birth", avec([](auto& s) { s.entree = "19790101"; }), "La date d'entrée dans l'entreprise doit être postérieure"},
        {"negative salary", avec([](auto& s) { s.salaire = -1; }), "Le salaire brut annuel ne peut pas être négatif"},
        // The card's field holds eight digits before the decimal point.
        {"largest salary the card holds", avec([](auto& s) { s.salaire = 99999999.99; }), ""},
        {"salary past the card's field", avec([](auto& s) { s.salaire = 99999999999; }), "Le salaire brut annuel ne peut pas dépasser 99 999 999,99"},
        {"salary that is no number", avec([](auto& s) { s.salaire = std::numeric_limits<double>::infinity(); }), "Le salaire brut annuel ne peut pas dépasser"},
        // A non-salaried director is not valued: his name is enough here.
        {"director named", {"0", "LEROY", "", "", "", 0}, ""},
        {"director unnamed", {"0", "", "", "", "", 0}, "Le nom est obligatoire : saisissez le nom du dirigeant."},
        {"director paid past the card's field", {"0", "LEROY", "", "", "", 1e11}, "La rémunération annuelle ne peut pas dépasser 99 999 999,99"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string refus = RefusFicheSalarie(c.saisie);
        if (*c.refus == '\0')
            EXPECT_EQ(refus, "");
        else
            EXPECT_EQ(refus.rfind(c.refus, 0), 0u) << refus;
    }
}

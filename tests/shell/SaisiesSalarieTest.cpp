#include "exchange/EchangeDossier.h"
#include "shell/EcransSalaries.h"

#include "services/dossier/PersonnesTestSupport.h"

#include <filesystem>

namespace {

// The person card and the DADS staff list, through their own window
// descriptions (the fields check their kind as the screens do).
class SaisiesSalarieTest : public PersonnesTest {
protected:
    static constexpr const char* kPersonne = "010000011";

    void SetUp() override
    {
        PersonnesTest::SetUp();
        ajoutePersonne(kPersonne, kSociete, "3", "DURAND");
    }

    ScriptedRuntime& ecrans(const std::string& script)
    {
        return installeScript(script, dir.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    static std::vector<uint8_t> stockee()
    {
        HLitRecherche("CLISOC", "CODCLISOC", std::string(kPersonne) + kSociete);
        EXPECT_FALSE(HEnDehors());
        return CLISOC.save();
    }
};

} // namespace

// A value the person card refuses is refused by the staff list too, by the
// same rule: the list names the person, the column and the value, stays on
// the row as typed and stores nothing of it; "Fermer" then offers to leave
// without storing. Where the card's field refuses the value itself (a date
// or a number field), the card says so as the value is typed.
TEST_F(SaisiesSalarieTest, TheListAndTheCardRefuseTheSameValues)
{
    struct Cas {
        const char* colonne; // the list's cell
        const char* entete;
        const char* champ; // the card's field; nullptr when the card has none
        const char* valeur;
        const char* motif; // the rule's message, said by both
        bool champRefuse; // the card's field refuses the value as it is typed
    };
    const Cas cas[] = {
        {"COL8", "Salaire", "SalBrut", "-5000",
         "Le salaire brut annuel ne peut pas être négatif : saisissez un montant positif ou nul.", false},
        {"COL8", "Salaire", "SalBrut", "abc", "Le salaire brut annuel doit être un montant en chiffres", true},
        {"COL8", "Salaire", "SalBrut", "100000000",
         "Le salaire brut annuel ne peut pas dépasser 99 999 999,99 : corrigez le montant saisi.", false},
        {"COL4", "Naissance (AAAAMMJJ)", "naiss", "abc",
         "La date de naissance n'est pas une date du calendrier : saisissez-la sous la forme aaaammjj.", true},
        {"COL4", "Naissance (AAAAMMJJ)", "naiss", "20251345", "La date de naissance n'est pas une date du calendrier", true},
        {"COL5", "Entrée (AAAAMMJJ)", "DteEnt", "99999999",
         "La date d'entrée dans l'entreprise n'est pas une date du calendrier", true},
        {"COL5", "Entrée (AAAAMMJJ)", "DteEnt", "19800101",
         "La date d'entrée dans l'entreprise doit être postérieure à la date de naissance.", false},
        {"COL3", "Enfants à charge", "nbec", "-1", "Le nombre d'enfants à charge doit être un nombre entier de 0 à 99.", false},
        {"COL9", "Taux d'évolution annuel du salaire (%)", "Coeff", "abc",
         "Le taux d'évolution annuel du salaire doit être un nombre", true},
        {"COL7", "Catégorie (0 à 7)", nullptr, "9", "La catégorie est un code de 0 à 7.", false},
        {"COL2", "Situation (1 à 6)", nullptr, "9", "La situation de famille est un code de 1 à 6", false},
    };
    const std::vector<uint8_t> avant = stockee();
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.colonne) + "=" + c.valeur);
        // The list: a good cell beside the refused one is not stored either.
        const std::string cellule = std::string("set TABLE2,1,") + c.colonne + "=" + c.valeur + "\n";
        ScriptedRuntime& liste = ecrans(std::string("expect window DADS2_IFC\n")
                                        + (std::string(c.colonne) == "COL8" ? "set TABLE2,1,COL3=1\n"
                                                                            : "set TABLE2,1,COL8=41000\n")
                                        + cellule + "answer TF0\n" + "expect message DURAND Jean : la valeur « "
                                        + c.valeur + " » de la colonne « " + c.entete + " » est refusée. " + c.motif
                                        + "\n" + "expect window DADS2_IFC\n" + "expect line TABLE2,1=~\t" + c.valeur
                                        + "\t\n" + "answer ESC\n" + "yes\n");
        GereListeSalaries("DADS2");
        liste.finish();
        EXPECT_EQ(stockee(), avant);
        const auto questions = std::count_if(liste.log().begin(), liste.log().end(), [&](const std::string& l) {
            return l.rfind("OUINON,DURAND Jean : la valeur « " + std::string(c.valeur), 0) == 0
                && l.find("Quitter sans enregistrer ?") != std::string::npos;
        });
        EXPECT_EQ(questions, 1);
        EXPECT_NE(std::find(liste.log().begin(), liste.log().end(), "TABLE,SELECT,+,TABLE2,1"), liste.log().end());
        if (!c.champ)
            continue;
        // The card.
        const std::string saisie = std::string("set ") + c.champ + "=" + c.valeur + "\n";
        ScriptedRuntime& fiche = ecrans(
            "expect window LSTSAL_IFC\nselect LSTSAL=~DURAND\nanswer UPD\nexpect window IFC_SALARIE_IFC\n" + saisie
            + (c.champRefuse ? "expect message « " + std::string(c.valeur) + " »\n"
                             : "answer TF0\nexpect message " + std::string(c.motif) + "\nexpect window IFC_SALARIE_IFC\n")
            + "answer ESC\n");
        ListeSalaries("HNC", "3");
        fiche.finish();
        EXPECT_EQ(stockee(), avant);
    }
}

// A birth date typed after the entry as stored is the birth date's fault, in
// the list's column and on the card (the entry was blamed, though untouched);
// an amount typed with leading zeros is the amount it reads, stored so by
// both (it was checked as 50 000 and stored as 0).
TEST_F(SaisiesSalarieTest, TheDateTypedIsBlamedAndLeadingZerosReadAsTheNumber)
{
    const std::vector<uint8_t> avant = stockee();
    const std::string motif = "La date de naissance doit être antérieure à la date d'entrée dans l'entreprise.";
    ScriptedRuntime& liste = ecrans("expect window DADS2_IFC\nset TABLE2,1,COL4=20200101\nanswer TF0\n"
                                    "expect message DURAND Jean : la valeur « 20200101 » de la colonne « Naissance "
                                    "(AAAAMMJJ) » est refusée. "
                                    + motif + "\nanswer ESC\nyes\n");
    GereListeSalaries("DADS2");
    liste.finish();
    ScriptedRuntime& fiche = ecrans("expect window LSTSAL_IFC\nselect LSTSAL=~DURAND\nanswer UPD\n"
                                    "expect window IFC_SALARIE_IFC\nset naiss=20200101\nanswer TF0\nexpect message "
                                    + motif + "\nanswer ESC\n");
    ListeSalaries("HNC", "3");
    fiche.finish();
    EXPECT_EQ(stockee(), avant);

    const std::string zeros(32, '0');
    ScriptedRuntime& montant = ecrans("expect window LSTSAL_IFC\nselect LSTSAL=~DURAND\nanswer UPD\n"
                                      "expect window IFC_SALARIE_IFC\nset SalBrut="
                                      + zeros + "50000\nanswer TF0\nexpect window LSTSAL_IFC\nanswer ESC\n");
    ListeSalaries("HNC", "3");
    montant.finish();
    stockee();
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 50000);
    ScriptedRuntime& cellule = ecrans("expect window DADS2_IFC\nset TABLE2,1,COL8=" + zeros + "60000\nanswer TF0\n");
    GereListeSalaries("DADS2");
    cellule.finish();
    stockee();
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 60000);
}

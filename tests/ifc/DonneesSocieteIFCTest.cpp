#include "DonneesSocieteIFCTestSupport.h"

#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/PyramideAges.h"

#include <filesystem>

namespace {

TEST_F(DonneesSocieteIFCTest, HeadcountSentenceAndWorkforceTable)
{
    struct Cas {
        std::array<int16_t, 6> bandes;
        const char* fin;
    };
    // Totals typed alone: the whole staff is counted in the pyramid alone.
    const Cas cas[] = {
        {{0, 0, 0, 0, 0, 0}, "est de 0 salarié."},
        {{1, 0, 0, 0, 0, 0}, "est de 1 salarié, saisi par son seul effectif dans la pyramide des âges. La moyenne d'âge est inférieure à 20 ans."},
        {{0, 1, 1, 0, 0, 0}, "est de 2 salariés, tous saisis par leur seul effectif dans la pyramide des âges. La moyenne d'âge est comprise entre 30 et 40 ans."},
        {{0, 0, 1, 0, 0, 0}, "est de 1 salarié, saisi par son seul effectif dans la pyramide des âges. La moyenne d'âge est comprise entre 30 et 40 ans."},
        {{0, 0, 0, 3, 1, 0}, "est de 4 salariés, tous saisis par leur seul effectif dans la pyramide des âges. La moyenne d'âge est comprise entre 40 et 50 ans."},
        {{0, 0, 0, 0, 1, 1}, "est de 2 salariés, tous saisis par leur seul effectif dans la pyramide des âges. La moyenne d'âge est comprise entre 50 et 60 ans."},
        {{0, 0, 0, 0, 0, 12}, "est de 12 salariés, tous saisis par leur seul effectif dans la pyramide des âges. La moyenne d'âge est supérieure à 60 ans."},
        {{0, 0, 0, 48, 0, 0}, "est de 48 salariés, tous saisis par leur seul effectif dans la pyramide des âges. La moyenne d'âge est comprise entre 40 et 50 ans."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fin);
        ajouteSociete();
        effectifs(c.bandes);
        // The prefix is the argument's first 14 characters.
        ImpHommes("ETUDE000000001,SUITE");
        EXPECT_EQ(requetes(), "IWPIMPHOM,ETUDE000000001;");
        TrieVariables();
        EXPECT_EQ(LitVariableCode("ETUDE000000001", "LIGNE1"),
                  std::string("L'effectif de la société SOCIETE TEST ") + c.fin);
        TearDown();
        SetUp();
    }

    ajouteSociete();
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setInteger(societe::NBDIR, 2, 1);
    SOCIETE.setInteger(societe::NBDIR, 2, 6);
    SOCIETE.setInteger(societe::NBNCAD, 120, 3);
    HModifie("SOCIETE");
    ImpHommes("P");
    EXPECT_EQ(valeur("LG1" + rowNumber(0)), "Dirigeants non salariés");
    EXPECT_EQ(valeur("LG6" + rowNumber(0)), "Total effectif salarié");
    EXPECT_EQ(valeur("LG1" + rowNumber(1)), "  2");
    EXPECT_EQ(valeur("LG1" + rowNumber(6)), "  2");
    EXPECT_EQ(valeur("LG1" + rowNumber(7)), "   ");
    EXPECT_EQ(valeur("LG4" + rowNumber(3)), "120");
    EXPECT_EQ(valeur("NOMSOCIETE"), "SOCIETE TEST");
}

// Lists by category, sorted by name; a later equal name comes first; a
// category outside "0" to "3" is listed under 0.

// A non cadres' total typed alone in the pyramid (44, their bands left at
// 13, kept at its question) beside 6 executives, stored as its save stores
// it: the sentence, the table's total and every threshold say 50.
TEST_F(DonneesSocieteIFCTest, TheSentenceSaysTheTotalTheThresholdsRead)
{
    ajouteSociete();
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    const std::array<std::pair<int, std::array<int16_t, 7>>, 3> lignes = {
        std::pair{societe::NBCAD, std::array<int16_t, 7>{6, 0, 0, 2, 4, 0, 0}},
        std::pair{societe::NBNCAD, std::array<int16_t, 7>{44, 0, 3, 5, 5, 0, 0}},
        std::pair{societe::TOTEFF, std::array<int16_t, 7>{50, 0, 3, 7, 9, 0, 0}}};
    for (const auto& [champ, valeurs] : lignes)
        for (int e = 1; e <= 7; ++e)
            SOCIETE.setInteger(champ, valeurs[static_cast<size_t>(e - 1)], e);
    HModifie("SOCIETE");
    ASSERT_EQ(PersonnelALaDate(DateDuJour(0)).effectifSalarie(), 50);
    ImpHommes("P");
    EXPECT_EQ(valeur("LIGNE1"),
              "L'effectif de la société SOCIETE TEST est de 50 salariés, tous saisis par leur seul effectif dans la "
              "pyramide des âges. La moyenne d'âge est comprise entre 30 et 40 ans.");
    EXPECT_EQ(valeur("LG6" + rowNumber(1)), " 50");
}
// The age class is that of the staff's mean age: persons entered (aged on
// 15-06-2025), beside persons typed in a band at its middle; a salaried
// director is in no staff, neither counted nor aged, nor among the
// non-salaried directors.
TEST_F(DonneesSocieteIFCTest, TheAgeClassIsThatOfTheStaffsMeanAge)
{
    struct Entre {
        const char* categorie;
        const char* naissance;
        const char* dirigeant;
    };
    struct Cas {
        std::vector<Entre> entres;
        std::array<int16_t, 6> total; // the stored total by band: the persons entered and those typed
        const char* fin;
    };
    const Cas cas[] = {
        // 49, 50 and 55: 51,3.
        {{{"3", "19760101", "2"}, {"3", "19750101", "2"}, {"1", "19700101", "2"}},
         {},
         "est de 3 salariés. La moyenne d'âge est comprise entre 50 et 60 ans."},
        // 41 and 49, beside a director of 70, named apart.
        {{{"3", "19840101", "2"}, {"1", "19760101", "2"}, {"1", "19550101", "1"}},
         {},
         "est de 2 salariés. Son dirigeant salarié, NOM3 Jean, n'est pas compté dans cet effectif. La moyenne d'âge est "
         "comprise entre 40 et 50 ans."},
        // 59 and two typed in 60 and over (63 each): 61,7.
        {{{"3", "19660101", "2"}},
         {0, 0, 0, 0, 1, 2},
         "est de 3 salariés, dont 2 autres salariés saisis par leur seul effectif dans la pyramide des âges. La moyenne "
         "d'âge est supérieure à 60 ans."},
        // 19.
        {{{"2", "20060101", "2"}}, {}, "est de 1 salarié. La moyenne d'âge est inférieure à 20 ans."},
        // 49, 49 and 51 as the lists print them (49,7), a day short of 50
        // twice: the exact ages would make 50,5.
        {{{"3", "19750616", "2"}, {"3", "19750616", "2"}, {"1", "19740101", "2"}},
         {},
         "est de 3 salariés. La moyenne d'âge est comprise entre 40 et 50 ans."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fin);
        for (HLitPremier("CLISOC", "CODCLISOC"); !HEnDehors(); HLitPremier("CLISOC", "CODCLISOC"))
            HSupprime("CLISOC");
        for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitPremier("SOCIETE", "CODSOC"))
            HSupprime("SOCIETE");
        ajouteSociete();
        effectifs(c.total);
        int n = 0;
        for (const Entre& e : c.entres) {
            Personne p;
            p.code = "A" + std::to_string(++n);
            p.nom = "NOM" + std::to_string(n);
            p.categorie = e.categorie;
            p.naissance = e.naissance;
            p.dirigeant = e.dirigeant;
            ajoutePersonne(p);
        }
        ImpHommes("P");
        EXPECT_EQ(valeur("LIGNE1"), std::string("L'effectif de la société SOCIETE TEST ") + c.fin);
        if (c.entres.size() == 3 && std::string(c.entres[2].dirigeant) == "1") {
            EXPECT_EQ(valeur("LG1" + rowNumber(1)), "   ");
            EXPECT_EQ(valeur("LG2" + rowNumber(1)), "  1");
            EXPECT_EQ(valeur("HOMqualites0"), "2");
            EXPECT_EQ(valeur("HOMqualites1"), "2");
            EXPECT_EQ(valeur("HOMCOL10" + rowNumber(1)), "NOM3 Jean");
            EXPECT_EQ(valeur("HOMSAISIS"), "Son dirigeant salarié, NOM3 Jean, n'est pas listé.");
        }
    }
}

// The staff counted in the pyramid alone is said where the page counts the
// staff and where the lists leave it out; a staff of nobody entered says so
// in one sentence.
TEST_F(DonneesSocieteIFCTest, TheWorkforcePageSaysWhomThePyramidAloneCounts)
{
    const std::string pyramide = " dans la pyramide des âges.";
    struct Cas {
        int entres; // non cadres entered
        int16_t nonCadres, autres; // stored headcounts
        std::string ligne, saisis;
    };
    const Cas cas[] = {
        {2, 2, 0, "est de 2 salariés.", ""},
        {5, 7, 0, "est de 7 salariés, dont 2 non cadres saisis par leur seul effectif" + pyramide,
         "S'y ajoutent 2 non cadres saisis par leur seul effectif dans la pyramide des âges, qui ne sont pas listés."},
        {1, 2, 1, "est de 3 salariés, dont 1 non cadre et 1 autre salarié saisis par leur seul effectif" + pyramide,
         "S'y ajoutent 1 non cadre et 1 autre salarié saisis par leur seul effectif dans la pyramide des âges, qui ne "
         "sont pas listés."},
        {0, 9, 0, "est de 9 salariés, tous saisis par leur seul effectif" + pyramide,
         "Aucun salarié n'est listé : les 9 salariés de la société sont saisis par leur seul effectif" + pyramide},
        {0, 1, 0, "est de 1 salarié, saisi par son seul effectif" + pyramide,
         "Aucun salarié n'est listé : le salarié de la société est saisi par son seul effectif" + pyramide},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        for (HLitPremier("CLISOC", "CODCLISOC"); !HEnDehors(); HLitPremier("CLISOC", "CODCLISOC"))
            HSupprime("CLISOC");
        for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitPremier("SOCIETE", "CODSOC"))
            HSupprime("SOCIETE");
        InitVariables();
        ajouteSociete();
        for (int n = 1; n <= c.entres; ++n)
            ajoutePersonne({.code = "N" + std::to_string(n), .nom = "NOM" + std::to_string(n), .naissance = "19800101"});
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setInteger(societe::NBNCAD, c.nonCadres, 1);
        SOCIETE.setInteger(societe::NBAUT, c.autres, 1);
        SOCIETE.setInteger(societe::TOTEFF, static_cast<int16_t>(c.nonCadres + c.autres), 1);
        HModifie("SOCIETE");
        ImpHommes("P");
        EXPECT_EQ(valeur("LIGNE1").substr(0, valeur("LIGNE1").find(" La moyenne")),
                  "L'effectif de la société SOCIETE TEST " + c.ligne);
        EXPECT_EQ(valeur("HOMSAISIS"), c.saisis);
        EXPECT_EQ(valeur("HOMqualites3"), std::to_string(c.entres + 1));
    }
}

// A director typed in the pyramid, then a cadre entered and stored with the
// cadres, then flagged « Dirigeant » Oui: the directors' row keeps the
// director typed, and the salaried director is counted in no row, whatever
// the order in which those came. A non-salaried director entered is in it.
TEST_F(DonneesSocieteIFCTest, ASalariedDirectorIsNoNonSalariedDirector)
{
    struct Cas {
        const char* nom;
        int16_t dirigeantsSaisis; // NBDIR typed in the pyramid
        const char* categorie;
        const char* dirigeant;
        const char *ligneDirigeants, *ligneCadres, *total;
    };
    const Cas cas[] = {
        {"salaried director beside a director typed", 1, "1", "1", "  1", "   ", "   "},
        {"salaried director alone", 0, "1", "1", "   ", "   ", "   "},
        {"cadre beside a director typed", 1, "1", "2", "  1", "  1", "  1"},
        {"non-salaried director entered", 0, "0", "2", "  1", "   ", "   "},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        for (HLitPremier("CLISOC", "CODCLISOC"); !HEnDehors(); HLitPremier("CLISOC", "CODCLISOC"))
            HSupprime("CLISOC");
        for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitPremier("SOCIETE", "CODSOC"))
            HSupprime("SOCIETE");
        ajouteSociete();
        Personne p;
        p.code = "D1";
        p.nom = "GERANT";
        p.categorie = c.categorie;
        p.naissance = "19700101";
        ajoutePersonne(p);
        // Stored as the card's save stores him: in his category's row.
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setInteger(societe::NBDIR, static_cast<int16_t>(c.dirigeantsSaisis + (p.categorie == "0" ? 1 : 0)), 1);
        SOCIETE.setInteger(societe::NBDIR, static_cast<int16_t>(c.dirigeantsSaisis + (p.categorie == "0" ? 1 : 0)), 6);
        if (p.categorie == "1")
            for (int champ : {societe::NBCAD, societe::TOTEFF}) {
                SOCIETE.setInteger(champ, 1, 1);
                SOCIETE.setInteger(champ, 1, 6);
            }
        HModifie("SOCIETE");
        // Then flagged.
        HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine("D1", 9) + kSociete);
        ASSERT_FALSE(HEnDehors());
        CLISOC.setText(clisoc::Dirigeant, c.dirigeant);
        HModifie("CLISOC");

        ImpHommes("P");
        EXPECT_EQ(valeur("LG1" + rowNumber(1)), c.ligneDirigeants);
        EXPECT_EQ(valeur("LG2" + rowNumber(1)), c.ligneCadres);
        EXPECT_EQ(valeur("LG6" + rowNumber(1)), c.total);
    }
}

TEST_F(DonneesSocieteIFCTest, EmployeeListsBySortedCategory)
{
    ajouteSociete();
    struct Ligne {
        const char* code;
        const char* nom;
        const char* prenom;
        const char* categorie;
        const char* entree;
    };
    for (const Ligne& l : {Ligne{"A1", "DURAND", "Paul", "2", "20100101"}, Ligne{"A2", "DUPONT", "Marc", "2", "20100101"},
                           Ligne{"A3", "MARTIN", "Luc", "7", "20150301"}, Ligne{"A4", "BERNARD", "Ana", "0", "20150301"},
                           Ligne{"A5", "MARTIN", "Luc", "0", "20200301"}, Ligne{"A6", "ZOLA", "Eve", "X", "20200301"}}) {
        Personne p;
        p.code = l.code;
        p.nom = l.nom;
        p.prenom = l.prenom;
        p.categorie = l.categorie;
        p.entree = l.entree;
        ajoutePersonne(p);
    }
    ImpHommes("P");
    auto cellule = [](int c, int j, int q) {
        return valeur("HOMCOL" + std::to_string(c) + std::to_string(j) + rowNumber(q));
    };
    EXPECT_EQ(cellule(1, 2, 1), "DUPONT Marc");
    EXPECT_EQ(cellule(1, 2, 2), "DURAND Paul");
    EXPECT_EQ(valeur("HOMqualites2"), "3");
    EXPECT_EQ(valeur("HOMqualites1"), "1");
    EXPECT_EQ(valeur("HOMqualites3"), "1");
    EXPECT_EQ(valeur("HOMqualites0"), "5");
    EXPECT_EQ(cellule(1, 0, 1), "BERNARD Ana");
    // The two MARTIN Luc: the one read last (entered 2020) first.
    EXPECT_EQ(cellule(2, 0, 2), "01-03-2020");
    EXPECT_EQ(cellule(2, 0, 3), "01-03-2015");
    EXPECT_EQ(cellule(1, 0, 4), "ZOLA Eve");
    EXPECT_EQ(cellule(1, 0, 5), "");
}

// The lists hold the staff of the working date (20250615): a person hired
// the day after or later is not listed (its seniority would be negative);
// one hired that day or before is.
TEST_F(DonneesSocieteIFCTest, ThePersonsHiredAfterTheWorkingDateAreNotListed)
{
    ajouteSociete();
    struct Ligne {
        const char* code;
        const char* nom;
        const char* entree;
    };
    for (const Ligne& l : {Ligne{"A1", "APRES", "20250616"}, Ligne{"A2", "AVANT", "20250614"},
                           Ligne{"A3", "JOUR", "20250615"}, Ligne{"A4", "PLUSTARD", "20300101"}}) {
        Personne p;
        p.code = l.code;
        p.nom = l.nom;
        p.categorie = "3";
        p.entree = l.entree;
        ajoutePersonne(p);
    }
    // Stored as if all four had been counted when entered.
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    for (int champ : {societe::NBNCAD, societe::TOTEFF}) {
        SOCIETE.setInteger(champ, 4, 1);
        SOCIETE.setInteger(champ, 4, 6); // aged 55
    }
    HModifie("SOCIETE");
    ImpHommes("P");
    EXPECT_EQ(valeur("HOMqualites3"), "3");
    // The headcount is that of the persons listed.
    EXPECT_NE(valeur("LIGNE1").find("SOCIETE TEST est de 2 salariés."), std::string::npos) << valeur("LIGNE1");
    EXPECT_EQ(valeur("LG4" + rowNumber(1)), "  2");
    EXPECT_EQ(valeur("LG6" + rowNumber(1)), "  2");
    const auto cellule = [](int c, int q) { return valeur("HOMCOL" + std::to_string(c) + "3" + rowNumber(q)); };
    EXPECT_EQ(cellule(1, 1), "AVANT Jean");
    EXPECT_EQ(cellule(8, 1), "0,00");
    EXPECT_EQ(cellule(1, 2), "JOUR Jean");
    EXPECT_EQ(cellule(2, 2), "15-06-2025");
    EXPECT_EQ(cellule(8, 2), "0,00");
    EXPECT_EQ(cellule(1, 3), "");
}

TEST_F(DonneesSocieteIFCTest, TheEightTextsOfAnEmployee)
{
    ajouteSociete();
    Personne p;
    p.code = "A1";
    p.categorie = "1";
    p.naissance = "19700320";
    p.entree = "20100101";
    p.salaire = 30000;
    p.progression = 0.02f;
    p.cotisee = 7;
    ajoutePersonne(p);
    ajouteRubrique82001("A1", 5000);
    ImpHommes("P");
    const char* attendus[] = {"DUPONT Jean", "01-01-2010", "25 000", "2,00", "7", "20-03-1970", "55", "15,00"};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(valeur("HOMCOL" + std::to_string(c) + "1" + rowNumber(1)), attendus[c - 1]) << c;
}

TEST_F(DonneesSocieteIFCTest, SalaryLessTheArticle82Rubric)
{
    ajouteSociete();
    Personne p;
    p.code = "A1";
    p.salaire = 30000;
    ajoutePersonne(p);
    p.code = "A2";
    p.salaire = 41000;
    ajoutePersonne(p);
    ajouteRubrique82001("A1", 4500.4f);
    struct Cas {
        const char* personne;
        const char* salaire;
    };
    // The cents the rubric leaves are printed, as the staff list shows them.
    for (const Cas c : {Cas{"A1", "25499.60"}, Cas{"A2", "   41000"}, Cas{"ZZ", "        "}}) {
        CLISOC.clear();
        EXPECT_EQ(SalaireHorsArticle82(c.personne), c.salaire) << c.personne;
    }
    // The buffer already holding the person is used as it is.
    relitPersonne("A2");
    CLISOC.setReal(clisoc::Salaire, 1000);
    EXPECT_EQ(SalaireHorsArticle82("A2"), "    1000");
}

TEST_F(DonneesSocieteIFCTest, CoverPageAdviserCompanyAndLogo)
{
    TempDir racine;
    setInstallationRoot(racine.path());
    std::filesystem::create_directories(racine.path() / "PROG");
    NumeroUtilisateur = "01";
    UTILISAT.clear();
    UTILISAT.setText(utilisat::NUMCOMMER, "01");
    UTILISAT.setText(utilisat::NOM, "MARTIN   ");
    UTILISAT.setText(utilisat::PRENOM, "Claire ");
    UTILISAT.setText(utilisat::ADR1, "3 rue Haute");
    UTILISAT.setText(utilisat::VILLE, "LYON");
    UTILISAT.setText(utilisat::TELECOPIE, "04 00 00 00 01");
    ajoute("UTILISAT");
    ajouteSociete();

    struct Cas {
        const char* image2;
        const char* image;
    };
    for (const Cas c : {Cas{"logo.jpg,3", "logo.jpg"}, Cas{"..\\IMAGES\\logo.jpg", "..\\IMAGES\\logo.jpg"}}) {
        ASSERT_TRUE(TParamDTA().Ecrit("IMAGE2", c.image2));
        InitVariables();
        ImpPageGarde("P");
        EXPECT_EQ(valeur("IMAGE"), c.image);
    }
    EXPECT_EQ(requetes(), "IWPPGARDE,P;");
    EXPECT_EQ(valeur("NOM"), "MARTIN");
    EXPECT_EQ(valeur("PRENOM"), "Claire");
    EXPECT_EQ(valeur("ADR1"), "3 rue Haute");
    EXPECT_EQ(valeur("VILLE"), "LYON");
    EXPECT_EQ(valeur("TELECOPIE"), "04 00 00 00 01");
    EXPECT_EQ(valeur("NOMSOCIETE"), "SOCIETE TEST");

    // Another adviser and no open company: empty values.
    InitVariables();
    NumeroUtilisateur = "02";
    CodeSocieteCourante.clear();
    ImpPageGarde("P");
    EXPECT_EQ(valeur("NOM"), "");
    EXPECT_EQ(valeur("ADR1"), "");
    EXPECT_EQ(valeur("NOMSOCIETE"), "");
}

TEST_F(DonneesSocieteIFCTest, CompanyIdentity)
{
    ajouteSociete();
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setText(societe::SIGLE, "ST  ");
    SOCIETE.setText(societe::ADR1, "1 place Nette  ");
    SOCIETE.setText(societe::OBJET, "Conseil aux entreprises ", 1);
    SOCIETE.setText(societe::OBJET, "  ", 2);
    SOCIETE.setText(societe::OBJET, " et formation", 3);
    SOCIETE.setText(societe::APE2008, "6920Z ");
    SOCIETE.setText(societe::SIRET, "12345678900011");
    HModifie("SOCIETE");
    ImpSociete("P");
    EXPECT_EQ(requetes(), "IWPIMPSOC,P;");
    EXPECT_EQ(valeur("NOMSOCIETE"), "SOCIETE TEST");
    EXPECT_EQ(valeur("SIGLE"), " ( ST ) ");
    EXPECT_EQ(valeur("ADR1"), "1 place Nette");
    EXPECT_EQ(valeur("xobjet"), "Conseil aux entreprises et formation");
    EXPECT_EQ(valeur("NAF2008"), "6920Z");
    EXPECT_EQ(valeur("siret"), "12345678900011");

    // No acronym, no purpose; a record of another company gives the request only.
    InitVariables();
    SOCIETE.setText(societe::SIGLE, "");
    SOCIETE.setText(societe::OBJET, "", 1);
    HModifie("SOCIETE");
    ImpSociete("P");
    EXPECT_EQ(valeur("NOMSOCIETE"), "SOCIETE TEST");
    EXPECT_EQ(valeur("SIGLE"), "");
    EXPECT_EQ(valeur("xobjet"), "");
    InitVariables();
    CodeSocieteCourante = "01000002";
    ImpSociete("P");
    EXPECT_EQ(requetes(), "IWPIMPSOC,P;");
    EXPECT_EQ(valeur("NOMSOCIETE"), "");
}

TEST_F(DonneesSocieteIFCTest, LegalFormCapitalAndAssociates)
{
    ajouteAnnexe("01001", "SARL");
    ajouteAnnexe("01008", "SA à conseil d'administration");
    ajouteAnnexe("02001", "Commerce");
    CCN.clear();
    CCN.setText(ccn::CCN, "01234");
    CCN.setText(ccn::LIBLONG, "Bureaux d'études techniques   ");
    ajoute("CCN");

    struct Cas {
        const char* forme;
        const char* libelle1;
        const char* parts;
    };
    for (const Cas c : {Cas{"01008", "SA à conseil d'administration", "actions"}, Cas{"01001", "SARL", "parts"},
                        Cas{"01099", "", "parts"}, Cas{"", "", "parts"}}) {
        SCOPED_TRACE(c.forme);
        InitVariables();
        ajouteSociete("01234");
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setText(societe::NUMFORME, c.forme);
        SOCIETE.setText(societe::NUMACTIV, "02001");
        SOCIETE.setText(societe::REGFISCAL, "03005");
        SOCIETE.setReal(societe::CAPITAL, 100000);
        SOCIETE.setReal(societe::CAPLIB, 50000);
        HModifie("SOCIETE");
        PrepareCapitalSocial("P");
        EXPECT_EQ(requetes(), "");
        EXPECT_EQ(valeur("libelle1"), c.libelle1);
        EXPECT_EQ(valeur("libelle111"), c.parts);
        EXPECT_EQ(valeur("libelle2"), "Commerce");
        EXPECT_EQ(valeur("libelle3"), "");
        EXPECT_EQ(valeur("NOCONVENTION"), "01234");
        EXPECT_EQ(valeur("CONVENTION"), "Bureaux d'études techniques");
        EXPECT_EQ(CCN.text(ccn::CCN), "01234");
        EXPECT_EQ(valeur("capital"), "100 000 €");
        EXPECT_EQ(valeur("caplib"), "50 000 €");
        EXPECT_EQ(valeur("valpart"), "");
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        HSupprime("SOCIETE");
    }

    InitVariables();
    ajouteSociete("09999");
    associe("A1", "DURAND", "Paul", "O", 0.6f);
    associe("A2", "SALARIE", "Eve", "N", 0.1f);
    associe("A3", "DUPONT", "Marc ", "O", 0.255f);
    associe("A4", "NUL", "Zoe", "O", 0);
    PrepareCapitalSocial("P");
    EXPECT_EQ(valeur("col1" + rowNumber(0)), "Paul DURAND");
    EXPECT_EQ(valeur("col2" + rowNumber(0)), "60,00 %"); // "avec 60,00 % des parts"
    EXPECT_EQ(valeur("col1" + rowNumber(1)), "Marc DUPONT");
    EXPECT_EQ(valeur("col2" + rowNumber(1)), "25,50 %");
    EXPECT_EQ(valeur("col1" + rowNumber(2)), "");
    EXPECT_EQ(valeur("nombreelem"), "2");
    EXPECT_EQ(valeur("NOCONVENTION"), "09999");
    EXPECT_EQ(valeur("CONVENTION"), "Convention 09999, absente de cette installation");
    EXPECT_EQ(valeur("capital"), "");
    // Without the agreement's row, the next row of the file is not left to
    // the report: nor without an agreement.
    EXPECT_EQ(CCN.text(ccn::CCN), "");
    InitVariables();
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setText(societe::CODCCN, "");
    HModifie("SOCIETE");
    PrepareCapitalSocial("P");
    EXPECT_EQ(valeur("NOCONVENTION"), "");
    EXPECT_EQ(valeur("CONVENTION"), "Aucune, à choisir sur la fiche de l'entreprise");
    EXPECT_EQ(CCN.text(ccn::CCN), "");
}

// The agreement chapter says who is valued by which rules when the company's
// agreement alone does not: persons under another agreement's rules, or
// under the legal minimum beside the company's rules. The agreement row stays
// in the buffer for the chapter.
TEST_F(DonneesSocieteIFCTest, TheAgreementChapterSaysWhoIsValuedByWhichRules)
{
    CCN.clear();
    CCN.setText(ccn::CCN, "01234");
    CCN.setText(ccn::LIBLONG, "SANS REGLES");
    ajoute("CCN");
    CCN.clear();
    CCN.setText(ccn::CCN, "10000");
    CCN.setText(ccn::LIBLONG, "SAISIE");
    ajoute("CCN");
    HFerme("IFC");
    HSubstNom("IFC", "IFC_U");
    regleStockee("10000", "001", "4", "1", 0, 3);
    HFerme("IFC");
    HSubstNom("IFC", "IFC");
    ajouteSociete("01234");
    ajoutePersonne({.code = "P1", .convention = "10000"});
    ajoutePersonne({.code = "P2", .convention = ""});
    // Left out of the valuation, or not yet hired: not counted.
    ajoutePersonne({.code = "D1", .categorie = "0", .convention = "01234"});
    ajoutePersonne({.code = "H1", .entree = "20990101", .convention = "01234"});

    const struct {
        const char* societe;
        const char* p2;
        std::string phrase;
    } cas[] = {
        {"01234", "", "Les règles saisies de la convention collective SAISIE sont appliquées pour le calcul des IFC de "
                      "1 salarié, le minimum légal pour l'autre."},
        {"01234", "10000", "Les règles saisies de la convention collective SAISIE sont appliquées pour le calcul des IFC."},
        {"10000", "01234", "Les règles saisies de la convention collective SAISIE sont appliquées pour le calcul des IFC de "
                           "1 salarié, le minimum légal pour l'autre."},
        {"10000", "", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.societe) + " " + c.p2);
        InitVariables();
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setText(societe::CODCCN, c.societe);
        HModifie("SOCIETE");
        ASSERT_TRUE(relitPersonne("P2"));
        CLISOC.setText(clisoc::CodeConvention, c.p2);
        HModifie("CLISOC");
        PrepareCapitalSocial("P");
        EXPECT_EQ(valeur("REGLESIFC"), c.phrase);
        EXPECT_EQ(CCN.text(ccn::CCN), c.societe);
    }

    // A user copy named as the shipped agreement: the codes tell them apart.
    // (P2 has kept the agreement his first valuation gave him: he is given
    // the shipped one again.)
    ASSERT_TRUE(relitPersonne("P2"));
    CLISOC.setText(clisoc::CodeConvention, "01234");
    HModifie("CLISOC");
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setText(societe::CODCCN, "01234");
    HModifie("SOCIETE");
    HLitRecherche("CCN", "CCN", "10000");
    CCN.setText(ccn::LIBLONG, "SANS REGLES");
    HModifie("CCN");
    InitVariables();
    PrepareCapitalSocial("P");
    EXPECT_EQ(valeur("REGLESIFC"), "Les règles saisies de la convention collective SANS REGLES (10000) sont appliquées "
                                   "pour le calcul des IFC de 1 salarié, le minimum légal pour l'autre.");
}

// The rules of an agreement value the persons of the qualifications they
// grant months to: a qualification without rules is valued by the legal
// minimum, counted apart; a person whose qualification reads 0 is of the one
// of his category, as the valuation takes it.
TEST_F(DonneesSocieteIFCTest, TheAgreementChapterCountsThePersonsByTheirQualification)
{
    CCN.clear();
    CCN.setText(ccn::CCN, "10000");
    CCN.setText(ccn::LIBLONG, "SAISIE");
    ajoute("CCN");
    HFerme("IFC");
    HSubstNom("IFC", "IFC_U");
    regleStockee("10000", "001", "4", "1", 0, 3);
    // A row of no months grants nothing.
    regleStockee("10000", "002", "5", "1", 0, 0);
    HFerme("IFC");
    HSubstNom("IFC", "IFC");
    ajouteSociete("10000");
    ajoutePersonne({.code = "P1", .convention = "10000"});
    ajoutePersonne({.code = "P2", .categorie = "3", .qualification = "0", .convention = ""});
    ajoutePersonne({.code = "P3", .qualification = "5", .convention = "10000"});
    InitVariables();
    PrepareCapitalSocial("P");
    EXPECT_EQ(valeur("REGLESIFC"), "Les règles saisies de la convention collective SAISIE sont appliquées pour le "
                                   "calcul des IFC de 2 salariés, le minimum légal pour l'autre.");
}

} // namespace

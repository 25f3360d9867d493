/*
 * Checks the shipped reference data twice: as rows read from CSV files, and as records installed
 * in the program's tables. The plain tests call the readers on the source tree's data or on small
 * files written to a temporary folder, and compare rows or error texts. The fixture tests run the
 * installation in a fresh data folder, close the tables, then read the records back through the
 * global table buffers. Those buffers and the current position are shared state, so a value must
 * be checked before the next read moves them. The legal months are computed by the same helper
 * from file rows and from stored rows, so both ends must agree.
 */
#include "platform/text/Encodage.h"
#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/dossier/Conventions.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The plain tests read or copy this folder of the source tree; the fixture tests ask
// DossierDonneesReference() for theirs. Tests that need a damaged folder work on a copy and leave
// this one as it is.
const std::filesystem::path kDonnees = std::filesystem::path(IFC_SOURCE_DIR) / "data";

// Uses EXPECT because GoogleTest's fatal assertions need a function returning void. After a failed
// read the error is reported here and the caller goes on with the rows it got, so its own checks
// may fail as well.
std::vector<LigneReference> donneesLivrees()
{
    std::vector<LigneReference> lignes;
    std::string erreur;
    EXPECT_TRUE(LitDonneesReference(kDonnees, lignes, erreur)) << erreur;
    return lignes;
}

// Keeps the rows in the order they were read, which the callers rely on when they compare the
// profession list or the first and last rule sequence. The rows are copied, so the result may
// outlive a temporary list passed in.
std::vector<LigneReference> deLaTable(const std::vector<LigneReference>& lignes, const std::string& table)
{
    std::vector<LigneReference> r;
    std::copy_if(lignes.begin(), lignes.end(), std::back_inserter(r),
                 [&](const LigneReference& l) { return l.table == table; });
    return r;
}

// One legal-rule row, as stored.
struct Regle {
    std::string qualification, type;
    int ageDe = 0, ageA = 0, ancDe = 0, ancA = 0;
    float nbMoisA = 0, nbMoisB = 0, anDeb = 0, max = 0;
};

// Reads columns by number and rank: 5 holds the age band, 6 the seniority band, 8 the two month
// values, 9 the first counted year and 10 the maximum. The aggregate is filled by position, so the
// order must follow the fields of Regle. Reals are narrowed to float, the precision the installed
// IFC rows come back with (a third reads 0.333333343). Column 7 is not carried; the tests check it
// on its own.
Regle regle(const LigneReference& r)
{
    return {r.texte(3), r.texte(4), static_cast<int>(r.nombre(5, 1)), static_cast<int>(r.nombre(5, 2)),
            static_cast<int>(r.nombre(6, 1)), static_cast<int>(r.nombre(6, 2)), static_cast<float>(r.nombre(8, 1)),
            static_cast<float>(r.nombre(8, 2)), static_cast<float>(r.nombre(9)), static_cast<float>(r.nombre(10))};
}

// Months granted by rule rows, read as the valuation does: rows of the
// qualification and departure kind whose age and seniority bands hold the
// departure; each gives (S - ANDEB + 1) x NBMOISB + NBMOISA when S is above
// ANDEB - 1 (ANDEB 0 reads 1), else NBMOISA, rounded to three decimals and
// capped by MAX. The severance rows (kinds 1 and 3) give nothing before 8
// months of seniority (the valuation counts them on the dates).
double mois(const std::vector<Regle>& regles, const std::string& qualification, const std::string& type, int age,
            double anciennete)
{
    double total = 0;
    for (const Regle& r : regles) {
        if (r.qualification != qualification || r.type != type)
            continue;
        // Both bands include their start and exclude their end, so neighbouring rows never both
        // count. At exactly 10 years the 0 to 10 row is skipped and the 10 to 99 row alone
        // applies.
        if (!(r.ageDe <= age && age < r.ageA) || !(r.ancDe <= anciennete && anciennete < r.ancA))
            continue;
        if (type != "2" && anciennete * 12 < kMoisAncienneteIndemniteLegale)
            continue;
        // With ANDEB 9, NBMOISB 1/3 and NBMOISA 1.8333, a seniority of 14 gives (14 - 9 + 1) / 3 +
        // 1.8333 = 3.8333, rounded to 3.833. At 10 years the same row gives 2.5, which is where
        // ten years at a quarter of a month end, so the scale has no jump.
        const double annee = std::max(1.0f, r.anDeb);
        double m = anciennete > annee - 1 ? (anciennete - annee + 1) * r.nbMoisB + r.nbMoisA : r.nbMoisA;
        // In the default rounding mode nearbyint takes a tie to the even neighbour: 9 months of
        // seniority give 0.75 x 0.25 = 0.1875, then 187.5 becomes 188 and the result 0.188. Each
        // row is rounded before it is capped and added, so the order of these steps shows in the
        // third decimal.
        m = std::nearbyint(m * 1000) / 1000;
        total += std::min<double>(m, r.max);
    }
    return total;
}

// One expected result of mois. Seniority is in years and may be fractional (0.75 is 9 months);
// attendu is already rounded to three decimals, as mois returns it.
struct CasMois {
    const char* type;
    int age;
    double anciennete;
    double attendu;
};

// The cases sit on both sides of the band edges: 0.5 and 0.75 year around the 8 month minimum, 10,
// 10.5 and 11 around the change of rate, ages 64 and 65 around retirement by the employer, and 9
// and 12 years around the first voluntary departure band.
const CasMois kCasMois[] = {
    {"3", 60, 5, 1.25}, // a quarter of a month per year
    {"3", 60, 14, 3.833}, // 10 x 1/4, then 1/3 a year from the 11th year
    {"3", 60, 0.5, 0}, // less than 8 months
    {"3", 60, 0.75, 0.188}, // 9 months
    {"3", 60, 1, 0.25},
    {"1", 67, 0.75, 0.188},
    {"3", 60, 10, 2.5},
    {"3", 60, 10.5, 2.667}, // the eleventh year counts as it runs
    {"3", 60, 11, 2.833},
    {"3", 60, 25, 7.5},
    {"3", 60, 30, 9.167},
    {"1", 65, 5, 1.25},
    {"1", 67, 11, 2.833},
    {"1", 67, 14, 3.833},
    {"1", 67, 30, 9.167},
    {"1", 64, 14, 0}, // retirement by the employer from 65 only
    {"2", 62, 9, 0},
    {"2", 62, 12, 0.5},
    {"2", 62, 15, 1},
    {"2", 62, 25, 1.5},
    {"2", 62, 40, 2},
    {"2", 65, 40, 2}, // voluntary departure at any age: no upper bound
    {"2", 70, 25, 1.5},
};

// Shared by the test on file rows and the test on stored rows. The five qualifications must give
// identical months, so a rule changed for a single one of them fails here with its number in the
// message.
void verifieMoisLegaux(const std::vector<Regle>& regles)
{
    for (const char* qualification : {"1", "2", "3", "4", "5"}) {
        for (const CasMois& c : kCasMois) {
            EXPECT_DOUBLE_EQ(mois(regles, qualification, c.type, c.age, c.anciennete), c.attendu)
                << "qualification " << qualification << ", type " << c.type << ", age " << c.age << ", seniority "
                << c.anciennete;
        }
    }
}

TEST(DonneesReference, ShippedFilesGiveTheTablesOfANewInstallation)
{
    const auto lignes = donneesLivrees();
    // Comparing the whole map catches a table that gains or loses rows and also one that appears
    // or vanishes. The list of table names below is a vector, so there the order counts too.
    std::map<std::string, int> parTable;
    for (const auto& l : lignes)
        ++parTable[l.table];
    EXPECT_EQ(parTable, (std::map<std::string, int>{{"MORTALIT", 210}, {"PLAFSECU", 25}, {"IFC", 40}, {"CCN", 485}, {"ANNEXE", 47}, {"CAISSRET", 2}, {"BARIMPOT", 5}, {"PARAM", 1}, {"MESSAGES", 7}, {"PROFES", 13}, {"OPTIMP", 132}}));
    EXPECT_EQ(TablesDonneesReference(), (std::vector<std::string>{"MORTALIT", "PLAFSECU", "IFC", "CCN", "ANNEXE", "CAISSRET", "BARIMPOT", "PARAM", "MESSAGES", "PROFES", "OPTIMP"}));

    // The key joins the table sign, the sex letter and the age on three digits, as in TD1416M060.
    // The 210 rows are two sexes times the 105 ages 0 to 104, which is why age 104 is present and
    // age 105 must be absent.
    std::map<std::string, double> survivants;
    for (const auto& l : deLaTable(lignes, "MORTALIT"))
        survivants[l.texte(1) + l.texte(2) + l.texte(3)] = l.nombre(4);
    EXPECT_EQ(survivants.at("TD1416M000"), 100000);
    EXPECT_EQ(survivants.at("TD1416M060"), 89507);
    EXPECT_EQ(survivants.at("TD1416F065"), 92331);
    EXPECT_EQ(survivants.at("TD1416F104"), 745);
    EXPECT_FALSE(survivants.count("TD1416M105"));

    const auto plafonds = deLaTable(lignes, "PLAFSECU");
    // Four-digit years sort the same as text and as numbers, so begin and rbegin are the first and
    // last year. From 2002 to 2026 there are 25 years, the row count expected above, so the series
    // has no gap.
    std::map<std::string, double> parAnnee;
    for (const auto& l : plafonds) {
        parAnnee[l.texte(1)] = l.nombre(2);
        EXPECT_EQ(l.valeurs.size(), 2u) << "fields without a source stay empty";
    }
    EXPECT_EQ(parAnnee.begin()->first, "2002");
    EXPECT_EQ(parAnnee.rbegin()->first, "2026");
    EXPECT_EQ(parAnnee.at("2002"), 28224);
    EXPECT_EQ(parAnnee.at("2022"), 41136);
    EXPECT_EQ(parAnnee.at("2024"), 46368);
    EXPECT_EQ(parAnnee.at("2025"), 47100);
    EXPECT_EQ(parAnnee.at("2026"), 48060);

    const auto bareme = deLaTable(lignes, "BARIMPOT");
    // Filled side by side from the same rows, so equal positions belong to one bracket: 29579 goes
    // with 0.30. The vectors also pin the ascending order of the brackets.
    std::vector<double> seuils, taux;
    for (const auto& l : bareme) {
        EXPECT_EQ(l.texte(1), "2025");
        seuils.push_back(l.nombre(3));
        taux.push_back(l.nombre(5));
    }
    EXPECT_EQ(seuils, (std::vector<double>{0, 11600, 29579, 84577, 181917}));
    EXPECT_EQ(taux, (std::vector<double>{0, 0.11, 0.30, 0.41, 0.45}));

    // List number on two digits followed by the item on three, so 01002 is item 002 of list 01.
    std::map<std::string, std::string> annexe;
    for (const auto& l : deLaTable(lignes, "ANNEXE"))
        annexe[l.texte(1) + l.texte(2)] = l.texte(3);
    EXPECT_EQ(annexe.at("01001"), "EURL");
    EXPECT_EQ(annexe.at("01002"), "SARL");
    EXPECT_EQ(annexe.at("01003"), "SA");
    EXPECT_EQ(annexe.at("01008"), "SAS");
    EXPECT_TRUE(annexe.count("01005") && annexe.count("01006"));
    EXPECT_TRUE(annexe.count("02001") && annexe.count("03001"));

    std::vector<std::string> caisses;
    for (const auto& l : deLaTable(lignes, "CAISSRET"))
        caisses.push_back(l.texte(1));
    EXPECT_EQ(caisses, (std::vector<std::string>{"00099", "01000"}));

    // The professions of the career-period list, in its order; the
    // complementary code chooses a liberal profession's fund window.
    std::vector<std::string> professions;
    std::map<std::string, std::string> regimes;
    for (const auto& l : deLaTable(lignes, "PROFES")) {
        const std::string code = l.texte(1) + l.texte(2);
        professions.push_back(code);
        regimes[code] = l.texte(5, 1) + "," + l.texte(5, 2) + "," + l.texte(5, 3);
    }
    EXPECT_EQ(professions, (std::vector<std::string>{"03000", "07000", "08000", "09030", "09043", "09006", "09025", "09022", "09023", "10001", "10003", "10006", "09009"}));
    EXPECT_EQ(regimes.at("03000"), "00004,00001,00000");
    EXPECT_EQ(regimes.at("07000"), "00006,00017,00000");
    EXPECT_EQ(regimes.at("09006"), "00001,00014,00000");
    EXPECT_EQ(regimes.at("09023"), "00001,00013,00000");
    EXPECT_EQ(regimes.at("10001"), "00001,00002,00002");
    EXPECT_EQ(regimes.at("10003"), "00001,00004,00004");
    EXPECT_EQ(regimes.at("10006"), "00001,00003,00003");
    EXPECT_EQ(regimes.at("09009"), "00003,00015,00000");
}

TEST(DonneesReference, AgreementsInForceCarryTheirIdccAndTheLegalMinimumFlag)
{
    const auto conventions = deLaTable(donneesLivrees(), "CCN");
    const auto bet = std::find_if(conventions.begin(), conventions.end(),
                                  [](const LigneReference& l) { return l.texte(3) == "1486"; });
    ASSERT_NE(bet, conventions.end());
    EXPECT_EQ(bet->texte(1), "01486");
    EXPECT_EQ(bet->texte(2), "Bureaux d'\xC3\xA9tudes techniques");
    // Each agreement code has five characters and column 3 repeats its last four, as 01486 gives
    // 1486. The label limit is counted in characters, not in UTF-8 bytes, so an accented letter
    // counts once.
    for (const auto& l : conventions) {
        EXPECT_EQ(l.texte(1).size(), 5u);
        EXPECT_EQ(l.texte(1).substr(1), l.texte(3));
        EXPECT_LE(NbCaracteres(l.texte(2)), 60u) << l.texte(1);
        EXPECT_FALSE(l.texte(2).empty()) << l.texte(1);
        EXPECT_EQ(l.texte(ccn::OptionsConvention, 0, kOctetDrapeauConventionNonTraitee), "O") << l.texte(1);
    }
    // 00507 is no longer in force (replaced by 01486).
    EXPECT_TRUE(std::none_of(conventions.begin(), conventions.end(),
                             [](const LigneReference& l) { return l.texte(1) == "00507"; }));
}

TEST(DonneesReference, LegalRowsGiveTheLegalMonths)
{
    const auto regles = deLaTable(donneesLivrees(), "IFC");
    for (const auto& r : regles) {
        EXPECT_EQ(r.texte(1), "00000");
        // The category-seniority band must read "not used", or it would replace the seniority band.
        EXPECT_EQ(r.nombre(7, 1), 0);
        EXPECT_EQ(r.nombre(7, 2), 99);
    }
    // The rows must come in file order, from 001 to 040. Forty rows are eight for each of the five
    // qualifications.
    std::vector<std::string> sequences;
    for (const auto& r : regles)
        sequences.push_back(r.texte(2));
    EXPECT_EQ(sequences.front(), "001");
    EXPECT_EQ(sequences.back(), "040");

    std::vector<Regle> lues;
    for (const auto& r : regles)
        lues.push_back(regle(r));
    verifieMoisLegaux(lues);
}

// The legal rows, printed by the rules of the agreement chapter, give the
// headings and cells of the printed "Minimum légal" chapter.
TEST(DonneesReference, LegalRowsPrintAsTheLegalMinimumChapter)
{
    auto regles = deLaTable(donneesLivrees(), "IFC");
    // One qualification is enough for the printed chapter, since verifieMoisLegaux already
    // requires the five to give equal months.
    std::erase_if(regles, [](const LigneReference& r) { return r.texte(3) != "1"; });
    // Sort key made of the departure kind, then the start of the age band and the start of the
    // seniority band, each padded to two digits so that text order is numeric order. Kind 1 from
    // age 65 and 10 years gives 16510, which follows 16500.
    auto cle = [](const LigneReference& r) {
        char t[16];
        std::snprintf(t, sizeof t, "%02d%02d", static_cast<int>(r.nombre(5, 1)), static_cast<int>(r.nombre(6, 1)));
        return r.texte(4) + t;
    };
    std::stable_sort(regles.begin(), regles.end(), [&](const auto& a, const auto& b) { return cle(a) < cle(b); });

    // Three decimals, with the trailing zeros either kept or removed. A rate per year keeps them
    // (0.250); a fixed number of months drops them and then a dangling point, so 2.500 prints as
    // 2.5 and 1.000 as 1.
    auto nombre3 = [](double v, bool zeros) {
        char t[32];
        std::snprintf(t, sizeof t, "%.3f", v);
        std::string s = t;
        if (!zeros) {
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.')
                s.pop_back();
        }
        return s;
    };
    std::vector<std::string> imprime;
    std::string type;
    for (const auto& r : regles) {
        const int ageDe = static_cast<int>(r.nombre(5, 1)), ageA = static_cast<int>(r.nombre(5, 2));
        // A heading is printed only when the departure kind changes, with the age band of the
        // first row of that kind. This needs the sort above, or a kind split in two runs would
        // print its heading twice.
        if (r.texte(4) != type) {
            type = r.texte(4);
            std::string titre = type == "1" ? "Mise à la retraite" : type == "2" ? "Départ volontaire"
                                                                                 : "Licenciement";
            // An upper age of 99 and a lower age of 0 both mean no bound. The band 65 to 99 prints
            // a lower limit only, and 0 to 99 adds nothing to the heading.
            if (ageDe != 0 && ageA == 99)
                titre += " à partir de " + std::to_string(ageDe) + " ans";
            else if (ageDe == 0 && ageA != 99)
                titre += " jusqu'à " + std::to_string(ageA) + " ans";
            else if (ageDe != 0)
                titre += " entre " + std::to_string(ageDe) + " et " + std::to_string(ageA) + " ans";
            imprime.push_back(titre);
        }
        const int de = static_cast<int>(r.nombre(6, 1)), a = static_cast<int>(r.nombre(6, 2));
        // The severance rows start at 0 year: due from 8 months.
        std::string anc = a != 99 && de == 0 && type != "2" ? "de 8 mois à " + std::to_string(a) + " ans"
            : a != 99                                       ? "de " + std::to_string(de) + " à " + std::to_string(a) + " ans"
            : de > 0                                        ? "au delà de " + std::to_string(de) + " ans"
                                                            : "dès la 1ère année";
        // A first counted year before the band: the months at the band's
        // start, then a year from its next year.
        double m = r.nombre(8, 1), annee = r.nombre(9);
        const double p = r.nombre(8, 2);
        // Worked on the row that starts at 10 years: 1.8333 months, a third per year, first
        // counted year 9. The months become 1.8333 + (10 - 9 + 1) / 3 = 2.5 and the first year
        // becomes 11, which prints the same rule in the terms of the chapter. The months must be
        // raised before annee is overwritten, because they use its old value.
        if (p > 0 && annee > 1 && annee < de) {
            m += (de - annee + 1) * p;
            annee = de + 1;
        }
        std::string ind;
        if (m > 0)
            ind = nombre3(m, false) + " mois";
        if (m > 0 && p > 0)
            ind += " + ";
        if (p > 0)
            ind += nombre3(p, true) + " mois par année";
        imprime.push_back(anc + " | " + ind);
        if (annee > 1)
            imprime.push_back(" | à partir de la " + std::to_string(static_cast<int>(annee)) + "e année.");
        // A maximum of 999 stands for no cap. The expected text holds no such line, so a legal row
        // that gained a real cap would fail the comparison.
        if (r.nombre(10) < 999)
            imprime.push_back("Maximum");
    }
    EXPECT_EQ(imprime, (std::vector<std::string>{
                           "Mise à la retraite à partir de 65 ans",
                           "de 8 mois à 10 ans | 0.250 mois par année",
                           "au delà de 10 ans | 2.5 mois + 0.333 mois par année",
                           " | à partir de la 11e année.",
                           "Départ volontaire",
                           "de 10 à 15 ans | 0.5 mois",
                           "de 15 à 20 ans | 1 mois",
                           "de 20 à 30 ans | 1.5 mois",
                           "au delà de 30 ans | 2 mois",
                           "Licenciement",
                           "de 8 mois à 10 ans | 0.250 mois par année",
                           "au delà de 10 ans | 2.5 mois + 0.333 mois par année",
                           " | à partir de la 11e année.",
                       }));
}

TEST(DonneesReference, MalformedOwnFilesAreRefusedWithTheirLine)
{
    // A header cell is a column number, optionally followed by a colon and the field name. The
    // cases below show that a name which does not match its number is refused, as are an unknown,
    // repeated or absent column.
    const std::string entete = "1:CODRUBR;2:NOM;3:VALPOINT\n";
    struct Cas {
        std::string contenu;
        std::string message;
    };
    const std::vector<Cas> cas = {
        {"", "le fichier est vide"},
        {"# rien\n" + entete, "aucune ligne de données"},
        {"1;2;9:AUTRE\n00099;A;1\n", "ligne 1 : colonne « 9:AUTRE » inconnue pour la table CAISSRET"},
        {"1:CODRUBR;2:NOMS\n00099;A\n", "colonne « 2:NOMS » inconnue"},
        {"1;1;2\n00099;A;B\n", "colonne « 1 » en double"},
        {"1;3\n00099;1\n", "la colonne « 2:NOM » manque"},
        {"x;2\n", "colonne « x » illisible"},
        {entete + "00099;ARRCO\n", "ligne 2 : 2 valeurs au lieu de 3"},
        {"# commentaire\n" + entete + "\n00099;ARRCO;1,5\n", "ligne 4 : la valeur de la colonne 3:VALPOINT « 1,5 » n'est pas un nombre"},
        {entete + "00099;ARRCO;1e999\n", "n'est pas un nombre"},
        {entete + "000990;ARRCO;1\n", "« 000990 » dépasse 5 caractères"},
        {entete + "00099;Caisse \xC5\x82\xC3\xB3"
                  "dzka;1\n",
         "contient un caractère que les tables ne peuvent pas enregistrer"},
        {entete + "00099;A;1\n00099;B;2\n", "ligne 3 : ligne en double pour la clé de la table CAISSRET"},
        {entete + "00099;Caisse \xE9;1\n", "le fichier n'est pas un texte UTF-8"},
    };
    TempDir dir;
    const auto chemin = dir.path() / "CAISSRET.csv";
    for (const Cas& c : cas) {
        writeBytes(chemin, c.contenu);
        // Starts with one row already in place, so the size check below proves both that a refused
        // file adds nothing and that rows read earlier are not cleared.
        std::vector<LigneReference> lignes(1);
        std::string erreur;
        EXPECT_FALSE(LitTableDonnees(chemin, "CAISSRET", lignes, erreur)) << c.contenu;
        // The message must carry the full path, because one start can report several files at
        // once.
        EXPECT_NE(erreur.find(chemin.string()), std::string::npos) << erreur;
        EXPECT_NE(erreur.find(c.message), std::string::npos) << erreur;
        EXPECT_EQ(lignes.size(), 1u) << "no row is added from a refused file";
    }

    writeBytes(dir.path() / "IFC.csv", "1;2;3;4;5.1;5.2;6.1;6.2;7.1;7.2;8.1;8.2;9;10\n00000;001;1;1;65;99;1;10;0;99;0;0.25;1;40000\n"
                                       "00000;002;1;1;65;99000;1;10;0;99;0;0.25;1;999\n");
    std::vector<LigneReference> lignes;
    std::string erreur;
    EXPECT_FALSE(LitTableDonnees(dir.path() / "IFC.csv", "IFC", lignes, erreur));
    EXPECT_NE(erreur.find("ligne 3 : la valeur de la colonne 5.2:AGEFIN « 99000 » n'est pas un entier"), std::string::npos)
        << erreur;
    EXPECT_FALSE(LitTableDonnees(dir.path() / "absent.csv", "IFC", lignes, erreur));
    EXPECT_NE(erreur.find("introuvable"), std::string::npos) << erreur;
    EXPECT_FALSE(LitTableDonnees(dir.path() / "IFC.csv", "SOCIETE", lignes, erreur));
    EXPECT_TRUE(lignes.empty());
}

TEST(DonneesReference, OwnFilesAcceptCommentsBomAndWindowsLineEnds)
{
    TempDir dir;
    // One small file combines a byte order mark, a comment before the header, CRLF line ends, a
    // blank line and spaces around both header cells and values. The spaces must be trimmed, or
    // the label compared below would keep its leading and trailing blanks.
    writeBytes(dir.path() / "ANNEXE.csv", "\xEF\xBB\xBF# listes\r\n1:liste ; 2:element ; 3:libelle\r\n\r\n01;006; Entreprise individuelle \r\n");
    std::vector<LigneReference> lignes;
    std::string erreur;
    ASSERT_TRUE(LitTableDonnees(dir.path() / "ANNEXE.csv", "ANNEXE", lignes, erreur)) << erreur;
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0].table, "ANNEXE");
    EXPECT_EQ(lignes[0].texte(1) + lignes[0].texte(2), "01006");
    EXPECT_EQ(lignes[0].texte(3), "Entreprise individuelle");
}

TEST(DonneesReference, MortalityTableIsCheckedAgeByAge)
{
    const std::string entete = "age;survivants_hommes;survivantes_femmes\n";
    struct Cas {
        std::string contenu;
        std::string message;
    };
    const std::vector<Cas> cas = {
        {"age;survivants\n0;100000\n", "la colonne « survivants_hommes » manque"},
        {entete + "0;100000;100000\n2;99000;99000\n", "ligne 3 : âge 2 inattendu (attendu 1"},
        {entete + "1;100000;100000\n", "âge 1 inattendu (attendu 0"},
        {entete + "0;100000;100000\n1;100001;99000\n", "ligne 3 : les survivants hommes augmentent"},
        {entete + "0;100000;100000\n1;99000;-1\n", "nombre de survivants « -1 » invalide"},
        {entete + "0;100000\n", "2 valeurs au lieu de 3"},
        {entete, "aucune ligne d'âge"},
    };
    TempDir dir;
    const auto chemin = dir.path() / "mortalite.csv";
    for (const Cas& c : cas) {
        writeBytes(chemin, c.contenu);
        std::vector<LigneReference> lignes;
        std::string erreur;
        EXPECT_FALSE(LitTableMortaliteINSEE(chemin, "TD1416", lignes, erreur)) << c.contenu;
        EXPECT_NE(erreur.find(c.message), std::string::npos) << erreur;
        EXPECT_TRUE(lignes.empty());
    }
    // Columns are found by name: the women's column comes first here and the column x is ignored.
    // The values differ between the sexes at age 1, so a reader going by position would be caught.
    writeBytes(chemin, "age;x;survivantes_femmes;survivants_hommes\n0;a;100000;100000\n1;b;99500;99400\n");
    std::vector<LigneReference> lignes;
    std::string erreur;
    ASSERT_TRUE(LitTableMortaliteINSEE(chemin, "TD9999", lignes, erreur)) << erreur;
    // Two ages give four rows, all the men first and then all the women, which is why index 1 is
    // M001 with 99400 and index 3 is F001 with 99500.
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[1].texte(1) + lignes[1].texte(2) + lignes[1].texte(3), "TD9999M001");
    EXPECT_EQ(lignes[1].nombre(4), 99400);
    EXPECT_EQ(lignes[3].texte(1) + lignes[3].texte(2) + lignes[3].texte(3), "TD9999F001");
    EXPECT_EQ(lignes[3].nombre(4), 99500);
}

TEST(DonneesReference, GenerationalTableIsCheckedGenerationByGeneration)
{
    TempDir dir;
    const auto chemin = dir.path() / "generations.csv";
    // An empty cell is allowed before a generation's first value and after its last one. The 1996
    // generation starts at age 0 and stops before age 2; the 1995 one starts at age 1.
    writeBytes(chemin, "Age,1995,1996\r\n0,,100000\r\n1,100000,99700\r\n2,99900,\r\n");
    TableSurvivantsGenerations table;
    std::string erreur;
    ASSERT_TRUE(LitTableGenerationnelle(chemin, table, erreur)) << erreur;
    EXPECT_EQ(table.premiereAnnee, 1995);
    // The outer index is the age and the inner one the birth year counted from premiereAnnee, so
    // survivants[1][1] is the 1996 generation at age 1, 99700. An empty cell becomes 0.
    EXPECT_EQ(table.survivants, (std::vector<std::vector<int32_t>>{{0, 100000}, {100000, 99700}, {99900, 0}}));

    struct Cas {
        std::string contenu;
        std::string message;
    };
    const std::vector<Cas> cas = {
        {"age;1900\n0;1\n", "ligne 1 : en-tête attendu"},
        {"Age,1900,1902\n0,1,1\n", "ligne 1 : année de naissance « 1902 » invalide"},
        {"Age,1900\n1,100\n", "ligne 2 : âge 1 inattendu (attendu 0"},
        {"Age,1900\n0,100\n1,101\n", "ligne 3 : les survivants de la génération 1900 augmentent avec l'âge"},
        {"Age,1900\n0,100\n1,\n2,5\n", "ligne 4 : les survivants de la génération 1900 reprennent"},
        {"Age,1900\n0,-3\n", "nombre de survivants « -3 » invalide"},
        {"Age,1900\n0,99999999999\n", "nombre de survivants « 99999999999 » invalide"},
        {"Age,1900,1901\n0,100\n", "ligne 2 : 2 valeurs au lieu de 3"},
        {"Age,1900\n", "aucune ligne d'âge"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.contenu);
        writeBytes(chemin, c.contenu);
        EXPECT_FALSE(LitTableGenerationnelle(chemin, table, erreur));
        EXPECT_NE(erreur.find(c.message), std::string::npos) << erreur;
        EXPECT_NE(erreur.find(chemin.string()), std::string::npos) << erreur;
        // The table still held the good file when the first case ran, so a refused read empties
        // what it is given. The reader of a whole table, LitTableDonnees, instead leaves the
        // caller's earlier rows alone.
        EXPECT_TRUE(table.survivants.empty());
    }
}

TEST(DonneesReference, CeilingOfAYearIsTheOneInForceOnTheFirstOfJanuary)
{
    TempDir dir;
    const auto chemin = dir.path() / "pass.csv";
    // A change during a year counts from the next one: the 21000 of July 2001 is not in force on 1
    // January 2001, so 2001 keeps 20000 and 2002 takes 21000. The 1999 row in francs does no harm,
    // as it is no longer in force on the first date asked for.
    writeBytes(chemin, "date_effet;plafond_annuel;unite\n1999-01-01;173640;FRF\n2001-01-01;20000;EUR\n"
                       "2001-07-01;21000;EUR\n2003-01-01;23000;EUR\n");
    std::vector<LigneReference> lignes;
    std::string erreur;
    ASSERT_TRUE(LitPlafondsSecu(chemin, 2001, lignes, erreur)) << erreur;
    std::vector<std::string> vus;
    for (const auto& l : lignes)
        vus.push_back(l.texte(1) + "=" + std::to_string(static_cast<int>(l.nombre(2))));
    EXPECT_EQ(vus, (std::vector<std::string>{"2001=20000", "2002=21000", "2003=23000"}));

    struct Cas {
        int premiere;
        std::string contenu;
        std::string message;
    };
    // The first year requested decides some refusals. The row in francs is an error only when
    // asked from 1999, where it is the ceiling in force, and a list starting in 1999 cannot answer
    // for 1998.
    const std::vector<Cas> cas = {
        {1999, "date_effet;plafond_annuel;unite\n1999-01-01;173640;FRF\n2002-01-01;28224;EUR\n",
         "ligne 2 : plafond en « FRF » au lieu d'euros"},
        {1998, "date_effet;plafond_annuel;unite\n1999-01-01;1;EUR\n", "aucun plafond en vigueur au 1er janvier 1998"},
        {2000, "date_effet;plafond_annuel;unite\n2000-01-01;null;EUR\n", "plafond annuel « null » invalide"},
        {2000, "date_effet;plafond_annuel;unite\n2000-13-01;1;EUR\n", "date d'effet « 2000-13-01 » invalide"},
        {2000, "date_effet;plafond_annuel;unite\n2000-01-01;1;EUR\n2000-01-01;2;EUR\n", "ligne 3 : date d'effet « 2000-01-01 » en double"},
        {2030, "date_effet;plafond_annuel;unite\n2000-01-01;1;EUR\n", "aucun plafond à partir de 2030"},
        {2000, "date;plafond\n2000-01-01;1\n", "la colonne « date_effet » manque"},
    };
    for (const Cas& c : cas) {
        writeBytes(chemin, c.contenu);
        std::vector<LigneReference> refus;
        EXPECT_FALSE(LitPlafondsSecu(chemin, c.premiere, refus, erreur)) << c.contenu;
        EXPECT_NE(erreur.find(c.message), std::string::npos) << erreur;
        EXPECT_TRUE(refus.empty());
    }
}

TEST(DonneesReference, AgreementListKeepsAgreementsInForceOnly)
{
    TempDir dir;
    const auto chemin = dir.path() / "idcc.csv";
    const std::string entete = "IDCC;Libellé;IDCCactif;LibelléCourt\n";
    const std::string longLibelle = "Convention des entreprises de l'économie sociale et solidaire, "
                                    "des coopératives et des mutuelles réunies";
    // The inactive agreement 00001 must be dropped, leaving three rows. The long label holds
    // accented letters, so cutting it by bytes instead of characters would not give the 60
    // characters checked below.
    writeBytes(chemin, entete + "00001;Ancienne;0;Ancienne\n00016;Transports routiers;1;Transports routiers\n" + "03239;Longue;1;" + longLibelle + "\n07501;Crédit agricole;1;\n");
    std::vector<LigneReference> lignes;
    std::string erreur;
    ASSERT_TRUE(LitConventionsIDCC(chemin, lignes, erreur)) << erreur;
    ASSERT_EQ(lignes.size(), 3u);
    EXPECT_EQ(lignes[0].texte(1), "00016");
    EXPECT_EQ(lignes[0].texte(3), "0016");
    EXPECT_EQ(lignes[1].texte(2), CoupeCaracteres(longLibelle, 60));
    EXPECT_EQ(NbCaracteres(lignes[1].texte(2)), 60u);
    EXPECT_EQ(lignes[2].texte(2), "Crédit agricole") << "an empty short label takes the label";

    struct Cas {
        std::string contenu;
        std::string message;
    };
    // A code needs five digits beginning with 0, because column 3 keeps the last four alone: 1486
    // is too short, and 12345 would lose its first digit. A code listed twice is refused when both
    // lines are in force.
    const std::vector<Cas> cas = {
        {entete + "1486;BET;1;BET\n", "ligne 2 : IDCC « 1486 » invalide"},
        {entete + "12345;X;1;X\n", "IDCC « 12345 » invalide"},
        {entete + "01486;BET;1;BET\n01486;BET;1;BET\n", "ligne 3 : IDCC « 01486 » en vigueur deux fois"},
        {entete + "00001;Ancienne;0;Ancienne\n", "aucune convention en vigueur"},
        {"IDCC;Libellé;LibelléCourt\n01486;BET;BET\n", "la colonne « IDCCactif » manque"},
        {entete + "01486;BET;1;BET;en trop\n", "5 valeurs au lieu de 4"},
    };
    for (const Cas& c : cas) {
        writeBytes(chemin, c.contenu);
        std::vector<LigneReference> refus;
        EXPECT_FALSE(LitConventionsIDCC(chemin, refus, erreur)) << c.contenu;
        EXPECT_NE(erreur.find(c.message), std::string::npos) << erreur;
        EXPECT_TRUE(refus.empty());
    }
}

TEST(DonneesReference, AMissingFileRefusesTheWholeFolder)
{
    TempDir dir;
    // Works on a copy so that one file can be removed. The failure must leave no rows even though
    // the other files of the folder are present, and the message must name the exact path.
    std::filesystem::copy(kDonnees, dir.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.path() / "tables" / "CAISSRET.csv");
    std::vector<LigneReference> lignes;
    std::string erreur;
    EXPECT_FALSE(LitDonneesReference(dir.path(), lignes, erreur));
    EXPECT_TRUE(lignes.empty());
    EXPECT_EQ(erreur, "Fichier de référence introuvable : " + (dir.path() / "tables" / "CAISSRET.csv").string());
}

// A fresh data folder per test, all tables closed, the standard agreement files.
class DonneesReferenceTables : public ::testing::Test {
protected:
    void SetUp() override { HSubstNom("IFC", "IFC"); }

    // Runs the start with the shipped folder, then closes the tables so that the checks read what
    // was stored and not an open buffer. The outcome is returned because a fatal assertion cannot
    // be used in a function that returns a value; callers wrap the call in ASSERT_TRUE.
    static bool installe()
    {
        std::string erreur;
        const bool ok = InstalleDonneesReference(DossierDonneesReference(), erreur);
        EXPECT_TRUE(ok) << erreur;
        HFerme("");
        return ok;
    }

    // Every row of the table in the order of its first key: record number and bytes.
    static std::vector<std::pair<int32_t, std::vector<uint8_t>>> contenu(const std::string& table)
    {
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> lignes;
        // A table without a search key cannot be walked in key order, so its records are read by
        // number from 1 until the read falls outside. The name given must be a table that
        // findTableLayout knows, since its result is used directly.
        if (findTableLayout(table)->searchKeys.empty()) {
            for (int32_t n = 1;; ++n) {
                HLit(table, n);
                if (HEnDehors())
                    return lignes;
                lignes.emplace_back(n, recordBuffer(table)->save());
            }
        }
        const std::string cle = findTableLayout(table)->searchKeys.front().name;
        // The record number goes with the bytes, so two lists are equal only if each row kept both
        // its content and its place. A row deleted and written again elsewhere would show as a
        // change.
        for (HLitPremier(table, cle); !HEnDehors(); HLitSuivant(table, cle))
            lignes.emplace_back(HNumEnr(), recordBuffer(table)->save());
        return lignes;
    }

    GatewayRecorder gateway;
    DataFolder dir;
};

TEST_F(DonneesReferenceTables, FirstStartFillsTheTablesTheProgramReads)
{
    ASSERT_TRUE(installe());

    // The search only positions the table on the key, so the test checks that it landed inside the
    // table and on the exact key before it reads the values.
    for (const auto& [sigle, survivants] : {std::pair{"TD1416M060", 89507}, std::pair{"TD1416F065", 92331}}) {
        HLitRecherche("MORTALIT", "SIGLE", sigle);
        ASSERT_FALSE(HEnDehors());
        EXPECT_EQ(MORTALIT.keyText(1), sigle);
        EXPECT_EQ(MORTALIT.real(mortalit::SURVIVANTS), survivants);
        EXPECT_EQ(MORTALIT.text(5), "E");
    }
    EXPECT_EQ(contenu("MORTALIT").size(), 210u);

    HLitRecherche("PLAFSECU", "ANNEE", "2025");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(PLAFSECU.text(plafsecu::ANNEE), "2025");
    EXPECT_EQ(PLAFSECU.real(plafsecu::PLAFOND), 47100);
    EXPECT_EQ(PLAFSECU.real(plafsecu::PlafondM1), 0);
    // A year after the last one: the search finds nothing, the last row answers.
    HLitRecherche("PLAFSECU", "ANNEE", "2031");
    // A search for an absent key may end outside the table or on another row, and both are
    // accepted. Code that looks up a year must therefore compare the key it got.
    EXPECT_TRUE(HEnDehors() || PLAFSECU.text(plafsecu::ANNEE) != "2031");
    HLitDernier("PLAFSECU", "ANNEE");
    EXPECT_EQ(PLAFSECU.text(plafsecu::ANNEE), "2026");
    EXPECT_EQ(PLAFSECU.real(plafsecu::PLAFOND), 48060);

    HLitRecherche("CCN", "IDCC", "1486");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CCN.text(ccn::IDCC), "1486");
    EXPECT_EQ(CCN.text(ccn::CCN), "01486");
    EXPECT_EQ(CCN.text(ccn::LIBLONG), "Bureaux d'\xC3\xA9tudes techniques");
    // The flag is checked at its raw position in the options block and then through its accessor,
    // so a shift of the block's layout shows even if writer and reader move together.
    const auto bloc = CCN.fieldBytes(ccn::OptionsConvention);
    EXPECT_EQ(bloc[3], 1);
    EXPECT_EQ(bloc[4], 'O');
    EXPECT_EQ(drapeauConventionNonTraitee(CCN), "O");
    EXPECT_EQ(CCN.text(ccn::MARQUE), "E");
    EXPECT_EQ(contenu("CCN").size(), 485u);

    std::vector<Regle> regles;
    // The search is given the agreement code alone, the first five characters of the
    // eight-character key. Rows of one agreement follow each other in key order, so the walk stops
    // at the first row with another code.
    for (HLitRecherche("IFC", "CLEIFC", "00000"); !HEnDehors() && IFC.text(ifc::CODE) == "00000"; HLitSuivant("IFC", "CLEIFC")) {
        EXPECT_EQ(IFC.integer(ifc::ANCCAT, 1), 0);
        EXPECT_EQ(IFC.integer(ifc::ANCCAT, 2), 99);
        regles.push_back({IFC.text(ifc::Qualification), IFC.text(ifc::TypeDepart), IFC.integer(ifc::AGE, 1), IFC.integer(ifc::AGE, 2), IFC.integer(ifc::ANC, 1),
                          IFC.integer(ifc::ANC, 2), static_cast<float>(IFC.real(ifc::NBMOIS, 1)), static_cast<float>(IFC.real(ifc::NBMOIS, 2)),
                          static_cast<float>(IFC.real(ifc::ANDEB)), static_cast<float>(IFC.real(ifc::MAX))});
    }
    EXPECT_EQ(regles.size(), 40u);
    verifieMoisLegaux(regles);

    HLitRecherche("ANNEXE", "CODRUBR", "01008");
    EXPECT_EQ(ANNEXE.keyText(1), "01008");
    EXPECT_EQ(ANNEXE.text(annexe::LIBELLE), "SAS");
    for (const char* caisse : {"00099", "01000"}) {
        HLitRecherche("CAISSRET", "CODRUBR", caisse);
        EXPECT_EQ(CAISSRET.text(caissret::CODRUBR), caisse);
    }
    std::vector<double> taux;
    for (HLitRecherche("BARIMPOT", "CODBARIMP", "2025"); !HEnDehors() && BARIMPOT.text(barimpot::CodeBareme) == "2025";
         HLitSuivant("BARIMPOT", "CODBARIMP"))
        taux.push_back(std::round(BARIMPOT.real(barimpot::TauxMarginal) * 100) / 100);
    EXPECT_EQ(taux, (std::vector<double>{0, 0.11, 0.30, 0.41, 0.45}));
    // NAF is not one of the reference tables, so a start must leave it without rows.
    HLitPremier("NAF", "APE");
    EXPECT_TRUE(HEnDehors());
}

TEST_F(DonneesReferenceTables, ASecondStartChangesNothing)
{
    // A user's agreement merged into the standard file does not count as shipped rows.
    CCN.clear();
    // Added before the first start, so CCN is not empty when the shipped rows arrive. They must
    // still all be loaded, giving 485 + 1 = 486 rows.
    CCN.setText(ccn::CCN, "10000");
    CCN.setText(ccn::LIBLONG, "Ma convention");
    HAjoute("CCN");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    ASSERT_TRUE(installe());

    // The user edits a shipped agreement and an ANNEXE item.
    HLitRecherche("CCN", "CCN", "01486");
    ASSERT_EQ(CCN.text(ccn::CCN), "01486");
    CCN.setText(ccn::LIBLONG, "BET (modifi\xC3\xA9"
                              "e)");
    HModifie("CCN");
    HLitRecherche("ANNEXE", "CODRUBR", "03004");
    ASSERT_EQ(ANNEXE.keyText(1), "03004");
    ANNEXE.setText(annexe::LIBELLE, "Mon r\xC3\xA9gime");
    HModifie("ANNEXE");
    HFerme("");

    // Taken after the user's edits and before the second start. The comparison is on bytes and
    // record numbers, so an edited label put back to the shipped text would be caught.
    std::map<std::string, std::vector<std::pair<int32_t, std::vector<uint8_t>>>> avant;
    for (const std::string& table : TablesDonneesReference())
        avant[table] = contenu(table);
    EXPECT_EQ(avant["CCN"].size(), 486u);
    EXPECT_EQ(avant["ANNEXE"].size(), 47u);

    ASSERT_TRUE(installe());
    for (const std::string& table : TablesDonneesReference())
        EXPECT_EQ(contenu(table), avant[table]) << table;
}

// A folder made before the finance lists: the next start adds the shipped
// code-list items it lacks and leaves its own rows as they are.
TEST_F(DonneesReferenceTables, CodeListsGetTheItemsTheyLack)
{
    ASSERT_TRUE(installe());
    // The record numbers are collected first and the rows deleted afterwards, because deleting
    // during the walk would change the index the walk follows.
    std::vector<int32_t> retires;
    // Keys compare as text: everything from list 49 up goes, plus the single item 03004 in the
    // middle of an older list. Of 47 rows 20 remain, so the start has to fill in both whole lists
    // and a lone gap.
    for (HLitPremier("ANNEXE", "CODRUBR"); !HEnDehors(); HLitSuivant("ANNEXE", "CODRUBR"))
        if (ANNEXE.keyText(1) >= "49" || ANNEXE.keyText(1) == "03004")
            retires.push_back(HNumEnr());
    for (int32_t n : retires) {
        HLit("ANNEXE", n);
        HSupprime("ANNEXE");
    }
    HLitRecherche("ANNEXE", "CODRUBR", "01002");
    ANNEXE.setText(annexe::LIBELLE, "SARL (ma forme)");
    HModifie("ANNEXE");
    HFerme("");
    const auto anciennes = contenu("ANNEXE");
    ASSERT_EQ(anciennes.size(), 20u);

    ASSERT_TRUE(installe());
    const auto lignes = contenu("ANNEXE");
    EXPECT_EQ(lignes.size(), 47u);
    // Looks for each earlier row with its record number and bytes unchanged, so an added item may
    // not reuse or move an existing record. The edited label of 01002 is among them.
    for (const auto& ligne : anciennes)
        EXPECT_NE(std::find(lignes.begin(), lignes.end(), ligne), lignes.end()) << "row " << ligne.first;
    for (const char* code : {"03004", "49001", "49006", "50005", "52019", "54013"}) {
        HLitRecherche("ANNEXE", "CODRUBR", code);
        EXPECT_EQ(ANNEXE.keyText(1), code);
    }
    HLitRecherche("ANNEXE", "CODRUBR", "52007");
    EXPECT_EQ(ANNEXE.text(annexe::LIBELLE), "Solvabilit\xC3\xA9");
    HLitRecherche("ANNEXE", "CODRUBR", "01002");
    EXPECT_EQ(ANNEXE.text(annexe::LIBELLE), "SARL (ma forme)");
}

// A folder made before the study's chapter options: the next start adds the
// print options it lacks and keeps the flags and rows it holds.
TEST_F(DonneesReferenceTables, PrintOptionsGetTheRowsTheyLack)
{
    ASSERT_TRUE(installe());
    const size_t toutes = contenu("OPTIMP").size();
    std::vector<int32_t> retires;
    for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitSuivant("OPTIMP", "MOTCLEF")) {
        const std::string m = OPTIMP.text(optimp::MOTCLEF);
        // rfind with position 0 is a test on the start of the text, so characters stored after the
        // keyword do not matter. The three keywords must match three rows exactly, which the
        // assertion after the loop checks before anything is deleted.
        if (m.rfind("ECCAS", 0) == 0 || m.rfind("ECCAD", 0) == 0 || m.rfind("EBILAN1", 0) == 0)
            retires.push_back(HNumEnr());
    }
    ASSERT_EQ(retires.size(), 3u);
    for (int32_t n : retires) {
        HLit("OPTIMP", n);
        HSupprime("OPTIMP");
    }
    HLitRecherche("OPTIMP", "MOTCLEF", "ECCA");
    // The user's choice is O here, while the options added back below arrive as N. A start that
    // rewrote existing rows would therefore be seen on ECCA.
    OPTIMP.setText(optimp::SELECTION, "O");
    HModifie("OPTIMP");
    HFerme("");

    ASSERT_TRUE(installe());
    EXPECT_EQ(contenu("OPTIMP").size(), toutes);
    for (const char* m : {"ECCAS", "ECCAD", "EBILAN1"}) {
        HLitRecherche("OPTIMP", "MOTCLEF", m);
        EXPECT_EQ(NettoieChaine(OPTIMP.text(optimp::MOTCLEF), 2), m);
        EXPECT_EQ(OPTIMP.text(optimp::SELECTION), "N");
    }
    HLitRecherche("OPTIMP", "MOTCLEF", "ECCA");
    EXPECT_EQ(OPTIMP.text(optimp::SELECTION), "O");
}

// A folder made by earlier versions holds the legal rows they shipped (0.333
// a year beyond ten years, voluntary departures to 65): the next start gives
// each the shipped row of its key, in place. A legal row the user changed, a
// legal row the program does not ship and a user's agreement stay as they
// are; a row that differs only by its change marker is still the shipped one.
TEST_F(DonneesReferenceTables, LegalRowsOfAnEarlierVersionAreReplacedAtStart)
{
    TempDir ancienne;
    std::filesystem::copy(DossierDonneesReference(), ancienne.path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path fichier = ancienne.path() / "tables" / "IFC.csv";
    std::string texte;
    {
        std::istringstream lignes(readBytes(fichier));
        for (std::string l; std::getline(lignes, l);) {
            // Puts the earlier rate back: 1.8333 months, a third and year 9 become 2.5 months,
            // 0.333 and year 11. The length 29 covers the text searched for, including both outer
            // separators, and must change with it.
            if (const size_t tiers = l.find(";1.8333333333;0.3333333333;9;"); tiers != std::string::npos)
                l.replace(tiers, 29, ";2.5;0.333;11;");
            // In a legal row the code and the three-digit sequence take ten characters and the
            // qualification one, so column 11 starts the departure kind and age band. Position 16
            // is the upper age with its separator, and 99 becomes 65 for voluntary departures.
            if (l.rfind("00000;", 0) == 0 && l.compare(11, 8, ";2;0;99;") == 0)
                l.replace(16, 3, "65;");
            texte += l + "\n";
        }
    }
    writeBytes(fichier, texte);
    std::string erreur;
    ASSERT_TRUE(InstalleDonneesReference(ancienne.path(), erreur)) << erreur;

    // Each row of IFC by key: bands, months, first year, maximum, marker.
    const auto regles = [] {
        std::map<std::string, std::pair<int32_t, std::string>> r;
        for (HLitPremier("IFC", "CLEIFC"); !HEnDehors(); HLitSuivant("IFC", "CLEIFC")) {
            char t[160];
            std::snprintf(t, sizeof t, "%d-%d %d-%d %.9g %.9g %.9g %.9g %s", IFC.integer(ifc::AGE, 1),
                          IFC.integer(ifc::AGE, 2), IFC.integer(ifc::ANC, 1), IFC.integer(ifc::ANC, 2),
                          IFC.real(ifc::NBMOIS, 1), IFC.real(ifc::NBMOIS, 2), IFC.real(ifc::ANDEB),
                          IFC.real(ifc::MAX), IFC.text(ifc::MARQUE).c_str());
            r[IFC.keyText(1)] = {HNumEnr(), t};
        }
        HFerme("");
        return r;
    };
    const auto anciennes = regles();
    ASSERT_EQ(anciennes.size(), 40u);
    EXPECT_EQ(anciennes.at("00000002").second, "65-99 10-99 2.5 0.333000004 11 999 E");
    EXPECT_EQ(anciennes.at("00000003").second, "0-65 10-15 0.5 0 0 999 E");

    // The user changes the maximum of a legal row, adds one and an agreement
    // of their own (merged into the standard file at start); a network sync
    // has reset the marker of another row.
    HLitRecherche("IFC", "CLEIFC", "00000008");
    ASSERT_EQ(IFC.keyText(1), "00000008");
    IFC.setReal(ifc::MAX, 20);
    HModifie("IFC");
    HLitRecherche("IFC", "CLEIFC", "00000016");
    IFC.setText(ifc::MARQUE, "");
    HModifie("IFC");
    // Row 40 is loaded again in each pass as the template, because the previous pass changed the
    // buffer. The new keys are 00000041, a legal row beyond the forty shipped, and 10000001, the
    // first row of a user's agreement.
    for (const char* code : {"00000", "10000"}) {
        HLitRecherche("IFC", "CLEIFC", "00000040");
        IFC.setText(ifc::CODE, code);
        IFC.setText(ifc::SEQUENCE, code[0] == '0' ? "041" : "001");
        HAjoute("IFC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    const auto avant = regles();

    // Without the file of the replaced rows the start says so and changes nothing.
    std::filesystem::remove(ancienne.path() / "tables" / "IFC_remplacees.csv");
    EXPECT_FALSE(InstalleDonneesReference(ancienne.path(), erreur));
    EXPECT_NE(erreur.find("IFC_remplacees.csv"), std::string::npos) << erreur;
    EXPECT_EQ(regles(), avant);

    ASSERT_TRUE(installe());
    const auto apres = regles();
    ASSERT_EQ(apres.size(), 42u);
    // Counts the rows whose text changed. Each qualification has six that differ from the shipped
    // data: the two rates beyond ten years and the four voluntary departure bands. Five
    // qualifications make 30, less row 00000008 whose maximum the user changed, so 29.
    int remplacees = 0;
    for (const auto& [cle, regle] : avant) {
        SCOPED_TRACE(cle);
        EXPECT_EQ(apres.at(cle).first, regle.first) << "replaced in place";
        if (apres.at(cle).second != regle.second)
            ++remplacees;
    }
    EXPECT_EQ(remplacees, 29);
    EXPECT_EQ(apres.at("00000002").second, "65-99 10-99 1.83333337 0.333333343 9 999 E");
    EXPECT_EQ(apres.at("00000003").second, "0-99 10-15 0.5 0 0 999 E");
    // This row had lost its marker before the start; it is still recognised, gets the new values
    // and carries E again.
    EXPECT_EQ(apres.at("00000016").second, "0-99 10-99 1.83333337 0.333333343 9 999 E");
    EXPECT_EQ(apres.at("00000038").second, "0-99 30-99 2 0 0 999 E");
    EXPECT_EQ(apres.at("00000008"), avant.at("00000008"));
    EXPECT_EQ(apres.at("00000041"), avant.at("00000041"));
    EXPECT_EQ(apres.at("10000001"), avant.at("10000001"));

    // Done once: a later start changes nothing.
    ASSERT_TRUE(installe());
    EXPECT_EQ(regles(), apres);
}

TEST_F(DonneesReferenceTables, ABadFileLeavesItsTableEmptyUntilItIsMended)
{
    TempDir source;
    std::filesystem::copy(DossierDonneesReference(), source.path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path bareme = source.path() / "tables" / "BARIMPOT.csv";
    const std::string sain = readBytes(bareme);
    writeBytes(bareme, "1:BAREME;2:TRANCHE;5:TAUX\n2025;01;0,11\n");
    std::filesystem::remove(source.path() / "tables" / "MESSAGES.csv");
    // Each start names the bad files and fills the other tables.
    for (int demarrage = 0; demarrage < 2; ++demarrage) {
        std::string erreur;
        EXPECT_FALSE(InstalleDonneesReference(source.path(), erreur));
        EXPECT_NE(erreur.find("BARIMPOT.csv, ligne 2"), std::string::npos) << erreur;
        EXPECT_NE(erreur.find("MESSAGES.csv"), std::string::npos) << erreur;
        HFerme("");
        EXPECT_TRUE(contenu("BARIMPOT").empty());
        EXPECT_TRUE(contenu("MESSAGES").empty());
        EXPECT_EQ(contenu("ANNEXE").size(), 47u);
    }
    // Mended: the next start loads what was missing, the rest stays as it was.
    const auto annexe = contenu("ANNEXE");
    writeBytes(bareme, sain);
    std::filesystem::copy_file(DossierDonneesReference() / "tables" / "MESSAGES.csv",
                               source.path() / "tables" / "MESSAGES.csv");
    std::string erreur;
    EXPECT_TRUE(InstalleDonneesReference(source.path(), erreur)) << erreur;
    HFerme("");
    EXPECT_EQ(contenu("BARIMPOT").size(), 5u);
    EXPECT_EQ(contenu("MESSAGES").size(), 7u);
    EXPECT_EQ(contenu("ANNEXE"), annexe);
}

// The reference rows load in one unit of work: a start stopped at any moment
// while they load leaves every reference table with all its rows or none,
// all the tables together; the next start completes them.
TEST_F(DonneesReferenceTables, AStartKilledWhileLoadingLeavesAllTheRowsOrNone)
{
    const std::filesystem::path base = dir.path() / HFFichierBase;
    const std::vector<std::string> tables = TablesDonneesReference();
    // Counts the rows through a direct SQLite connection, apart from the table functions under
    // test. It is opened for writing so that SQLite can recover what a killed process left behind,
    // and closed before the next fork, as a connection must not cross one. A table that does not
    // exist counts 0, and a base that cannot be opened gives an empty list.
    const auto lignes = [&] {
        std::vector<long> n;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            for (const std::string& t : tables) {
                sqlite3_stmt* st = nullptr;
                const bool lu = sqlite3_prepare_v2(db, ("SELECT count(*) FROM \"" + t + "\"").c_str(), -1, &st, nullptr) == SQLITE_OK
                    && sqlite3_step(st) == SQLITE_ROW;
                n.push_back(lu ? sqlite3_column_int64(st, 0) : 0);
                sqlite3_finalize(st);
            }
        sqlite3_close(db);
        return n;
    };
    std::vector<std::vector<long>> apresArret;
    // Delays in microseconds, from an immediate kill to 30 milliseconds, so that the stop falls at
    // different moments of the load. The data folder is kept between passes, so each child
    // continues from what the previous one left.
    for (const int attente : {0, 100, 300, 1000, 3000, 10000, 30000}) {
        int tube[2];
        ASSERT_EQ(::pipe(tube), 0);
        const pid_t pid = ::fork();
        // The child writes one byte just before it starts loading, so the delay is measured from
        // there and not from the fork. It leaves through _exit, which skips the exit handlers and
        // buffered output inherited from the test process.
        if (pid == 0) {
            ::close(tube[0]);
            const char go = 1;
            if (::write(tube[1], &go, 1) != 1)
                ::_exit(2);
            std::string erreur;
            ::_exit(InstalleDonneesReference(DossierDonneesReference(), erreur) ? 0 : 3);
        }
        ::close(tube[1]);
        char go = 0;
        // The parent has closed its own writing end, so if the child dies before writing, the read
        // returns 0 and the test fails instead of waiting forever.
        ASSERT_EQ(::read(tube[0], &go, 1), 1);
        ::close(tube[0]);
        ::usleep(static_cast<useconds_t>(attente));
        ::kill(pid, SIGKILL);
        int etat = 0;
        ::waitpid(pid, &etat, 0);
        // A child may finish before the kill arrives, so a normal exit with 0 is accepted besides
        // a death by signal. Status 2 or 3, a failed write or a refused installation, fails the
        // test. The process has been reaped by now, so the count that follows has no writer beside
        // it.
        ASSERT_TRUE(WIFSIGNALED(etat) || (WIFEXITED(etat) && WEXITSTATUS(etat) == 0)) << attente;
        apresArret.push_back(lignes());
    }
    ASSERT_TRUE(installe());
    const std::vector<long> complet = lignes();
    for (const long n : complet)
        EXPECT_GT(n, 0);
    // Either all the counts equal the complete ones or all are 0; 210 rows in MORTALIT beside an
    // empty CCN would fail. An empty list, from a base that could not be opened, also passes as no
    // rows.
    for (const std::vector<long>& n : apresArret)
        EXPECT_TRUE(n == complet || std::all_of(n.begin(), n.end(), [](long x) { return x == 0; }))
            << testing::PrintToString(n);
}

} // namespace

// The default general rates: record 1 of PARAM, entry n in field n, written
// into a PARAM without rows, at the first start or a later one.
TEST_F(DonneesReferenceTables, DefaultRatesAreRecordOneOfParam)
{
    std::string erreur;
    ASSERT_TRUE(InstalleTauxGenerauxParDefaut(DossierDonneesReference(), erreur)) << erreur;
    HFerme("");
    EXPECT_TRUE(contenu("CAISSRET").empty()); // the other tables are not touched
    HLit("PARAM", 1);
    ASSERT_FALSE(HEnDehors());
    // Reads whatever record the PARAM buffer holds, so the checks must come before another read of
    // the table. That is why record 1 is loaded again after contenu has walked it.
    const auto taux = [](int entree, int rang) { return static_cast<float>(PARAM.real(entree, rang)); };
    // Rank 1 is the total, 2 the employer's part and 3 the employee's, so entry 26 reads 0.0035 =
    // 0.0021 + 0.0014.
    EXPECT_FLOAT_EQ(taux(2, 1), 0.13f);
    EXPECT_FLOAT_EQ(taux(2, 2), 0.13f);
    EXPECT_FLOAT_EQ(taux(2, 3), 0);
    EXPECT_FLOAT_EQ(taux(12, 2), 0.0025f);
    EXPECT_FLOAT_EQ(taux(26, 1), 0.0035f);
    EXPECT_FLOAT_EQ(taux(26, 2), 0.0021f);
    EXPECT_FLOAT_EQ(taux(26, 3), 0.0014f);
    EXPECT_FLOAT_EQ(taux(25, 3), 0.068f);
    EXPECT_FLOAT_EQ(taux(21, 1), 0);
    EXPECT_EQ(PARAM.text(27), "E");
    EXPECT_EQ(contenu("PARAM").size(), 1u);

    // A PARAM that holds a record is never overwritten, even a changed one.
    HLit("PARAM", 1);
    // The value comes before the rank in setReal. The full start that follows fills the other
    // tables, such as CAISSRET with 2 rows, while this record must keep its changed rate byte for
    // byte.
    PARAM.setReal(param::MAL_ST, 0.5, 1);
    HModifie("PARAM");
    HFerme("");
    const auto avant = contenu("PARAM");
    ASSERT_TRUE(installe());
    EXPECT_EQ(contenu("CAISSRET").size(), 2u);
    EXPECT_EQ(contenu("PARAM"), avant);
    EXPECT_TRUE(InstalleTauxGenerauxParDefaut(DossierDonneesReference(), erreur)) << erreur;
    HFerme("");
    EXPECT_EQ(contenu("PARAM"), avant);
    HLit("PARAM", 1);
    EXPECT_FLOAT_EQ(static_cast<float>(PARAM.real(param::MAL_ST, 1)), 0.5f);
}

TEST(DonneesReference, DefaultRatesFileIsCheckedEntryByEntry)
{
    std::string lignes;
    // Twenty-six valid entries whose quoted label contains a separator and doubled quotes, so a
    // reader that splits on semicolons alone would find too many values in each line.
    for (int entree = 1; entree <= 26; ++entree)
        lignes += std::to_string(entree) + ";\"libell\xC3\xA9 ; \"\"cit\xC3\xA9\"\"\";0.03;0.02;0.01\n";
    const std::string entete = "entry;label;total;employer;employee\n";
    struct Cas {
        const char* nom;
        std::string contenu;
        std::string erreur; // empty: read
    };
    // Returns the good lines without the given one. The text must be present, as erase throws when
    // given npos. For entry 7 the first match is its own line, since the similar end of entry 17
    // comes later.
    const auto sans = [&](const std::string& ligne) {
        std::string t = lignes;
        const size_t p = t.find(ligne);
        return t.erase(p, ligne.size());
    };
    const std::string ligne7 = "7;\"libell\xC3\xA9 ; \"\"cit\xC3\xA9\"\"\";0.03;0.02;0.01\n";
    const Cas cas[] = {
        {"columns in another order, extra ones ignored", "source;employee;entry;employer;total;base\n" + [] {
             std::string t;
             for (int e = 1; e <= 26; ++e)
                 t += "\"a;b\";0.01;" + std::to_string(e) + ";0.02;0.03;x\n";
             return t;
         }(),
         ""},
        {"quoted texts with separators", entete + lignes, ""},
        {"missing column", "entry;label;total;employer\n1;a;0;0\n", "la colonne \xC2\xAB employee \xC2\xBB manque"},
        {"missing entry", entete + sans(ligne7), "l'entr\xC3\xA9"
                                                 "e 7 manque"},
        {"entry twice", entete + lignes + ligne7, "ligne 28 : entr\xC3\xA9"
                                                  "e 7 en double"},
        {"entry out of range", entete + lignes + "27;a;0;0;0\n", "ligne 28 : entr\xC3\xA9"
                                                                 "e \xC2\xAB 27 \xC2\xBB invalide"},
        {"unreadable rate", entete + sans(ligne7) + "7;a;0,03;0.02;0.01\n", "ligne 27 : valeur \xC2\xAB 0,03 \xC2\xBB"},
        {"unclosed quote", entete + sans(ligne7) + "7;\"a;0.03;0.02;0.01\n", "ligne 27 : guillemet non ferm\xC3\xA9"},
        {"short line", entete + sans(ligne7) + "7;a;0.03;0.02\n", "ligne 27 : 4 valeurs au lieu de 5"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TempDir dir;
        writeBytes(dir.path() / "param.csv", c.contenu);
        std::vector<LigneReference> lues;
        std::string erreur;
        const bool ok = LitTauxGeneraux(dir.path() / "param.csv", lues, erreur);
        if (c.erreur.empty()) {
            ASSERT_TRUE(ok) << erreur;
            // All the entries of the file end up in a single PARAM row, with the entry number as
            // the column and total, employer and employee as ranks 1 to 3. The first case lists
            // its columns in another order and must give the same values.
            ASSERT_EQ(lues.size(), 1u);
            EXPECT_EQ(lues[0].table, "PARAM");
            EXPECT_EQ(lues[0].nombre(7, 1), 0.03);
            EXPECT_EQ(lues[0].nombre(7, 2), 0.02);
            EXPECT_EQ(lues[0].nombre(7, 3), 0.01);
            // Entries 21 and 22 are one value, the total.
            EXPECT_EQ(lues[0].nombre(21), 0.03);
            EXPECT_EQ(lues[0].valeur(21, 2), nullptr);
        } else {
            EXPECT_FALSE(ok);
            // As with the other readers, a refused file gives no row at all, even when only its
            // last line is wrong.
            EXPECT_TRUE(lues.empty());
            EXPECT_NE(erreur.find(c.erreur), std::string::npos) << erreur;
        }
    }
}

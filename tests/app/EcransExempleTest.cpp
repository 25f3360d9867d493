#include "support/TestSupport.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kExemples = fs::path(IFC_SOURCE_DIR) / "examples";

struct Sortie {
    int status = -1;
    std::string out;
    std::string err;
};

Sortie execute(const QString& programme, const QStringList& arguments, int delaiMs)
{
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(delaiMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "timeout"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

QString q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

// The example company as examples/etude-ifc.txt sets it up (its staff
// imported, its agreement, an article 36 entered, the IFC options and medal
// parameters), then `suite`, played on a fresh root on 20251231. The log and
// the files the script writes are in `dossier`.
Sortie joueSurLExemple(const fs::path& dossier, const std::string& suite)
{
    fs::copy_file(kExemples / "salaries-dadsu.txt", dossier / "salaries-dadsu.txt");
    const std::string exemple = readBytes(kExemples / "etude-ifc.txt");
    const size_t fin = exemple.find("# Simulations, \"Assistant passif social\"");
    EXPECT_NE(fin, std::string::npos);
    std::ofstream(dossier / "session.txt") << exemple.substr(0, fin) << suite;
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    return execute(bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial"),
                   {"--root", q(dossier / "racine"), "--script", q(dossier / "session.txt"), "--date", "20251231",
                    "--log", q(dossier / "session.log")},
                   180000);
}

// The example's print, from the tools menu to the preview closed, saving the
// PDF as etude.pdf next to the script; empty when the example has none.
std::string impressionExemple()
{
    const std::string exemple = readBytes(kExemples / "etude-ifc.txt");
    const size_t debut = exemple.find("# The print of the study");
    const size_t fin = exemple.find("expect file etude-ifc.pdf");
    if (debut == std::string::npos || fin == std::string::npos || fin < debut)
        return {};
    std::string impression = exemple.substr(debut, fin - debut);
    const size_t pdf = impression.find("preview pdf etude-ifc.pdf");
    if (pdf == std::string::npos)
        return {};
    return impression.replace(pdf, 25, "preview pdf etude.pdf");
}

// The line of `texte` holding `mot`, empty when none.
std::string ligneDe(const std::string& texte, const std::string& mot)
{
    std::istringstream in(texte);
    for (std::string ligne; std::getline(in, ligne);)
        if (ligne.find(mot) != std::string::npos)
            return ligne;
    return {};
}

// Simulation 12 (the assistant with the liability computed) shows the short
// layout: its liability is the detailed layout's and the recapitulation's,
// its print carries that liability, and "MED" leads on to the medals and the
// recapitulation.
TEST(EcransExemple, ShortLayoutPrintsTheLiabilityAndLeadsToTheMedals)
{
    TempDir dir;
    const Sortie r = joueSurLExemple(dir.path(), "expect window MENUPI\n"
                                                 "answer S12\n"
                                                 "expect window IFC1_IFC\n"
                                                 "expect field TOTAL,3=   278206\n"
                                                 "select TABLE1=~ARNAUD\n"
                                                 "answer IMP\n"
                                                 "preview pdf court.pdf\n"
                                                 "preview close\n"
                                                 "expect window IFC1_IFC\n"
                                                 "answer MED\n"
                                                 "expect window PASSIFMEDAILLE_IFC\n"
                                                 "answer RET\n"
                                                 "expect window RECAPIFC_IFC\n"
                                                 "expect field TOTAL,1=278206\n"
                                                 "answer RET\n"
                                                 "expect window MENUPI\n"
                                                 "answer ESC\n"
                                                 "yes\n");
    ASSERT_EQ(r.status, 0) << r.err;

    IFC_REQUIRE_TOOL("pdftotext");
    const Sortie t = execute("pdftotext", {"-layout", q(dir.path() / "court.pdf"), "-"}, 60000);
    ASSERT_EQ(t.status, 0) << t.err;
    // The liability of ARNAUD and of the company ends its line, after the
    // window's probable indemnity (60 391); the probable indemnities total
    // the sum of their rounded cells, as the financing plan's payouts do
    // (730 971).
    const std::string arnaud = ligneDe(t.out, "ARNAUD");
    const size_t passif = arnaud.rfind("20 061");
    ASSERT_NE(passif, std::string::npos) << arnaud;
    EXPECT_EQ(arnaud.find_first_not_of(' ', passif + 6), std::string::npos) << arnaud;
    EXPECT_LT(arnaud.find("60 391"), passif) << arnaud;
    EXPECT_NE(t.out.find("278 206"), std::string::npos);
    EXPECT_NE(t.out.find("730 971"), std::string::npos);
}

// A person saved with an entry date after the study date and no salary leaves
// the example's financing plan as it is: the same liability, payouts and
// premiums (27 073 a year to 2051), whichever window opens it, the results
// window's showing the liability as the menu's does; its print reads no "-0".
// Each valuation tells the categories without rates in one notice.
TEST(EcransExemple, AFutureHireLeavesTheFinancingPlanAlone)
{
    const std::string impression = impressionExemple();
    ASSERT_FALSE(impression.empty());
    const std::string plan = "expect window IFC_SOL_IFC\n"
                             "expect field PASSIF=  278206\n"
                             "expect field TOTAL,1=   730971\n"
                             "expect field TOTAL,2=   730971\n"
                             "expect field TOTAL,3=   730987\n"
                             "expect field TOTAL,4=   730971\n"
                             "expect lines SOL_IFC=27\n"
                             "expect line SOL_IFC,27=~2051\n"
                             "answer ESC\n";
    TempDir dir;
    const Sortie r = joueSurLExemple(dir.path(), "expect window MENUPI\n"
                                                 "answer HO3\n"
                                                 "expect window LSTSAL_IFC\n"
                                                 "answer NEW\n"
                                                 "expect window IFC_SALARIE_IFC\n"
                                                 "set Nom=FUTUR\n"
                                                 "set PreNom=Jean\n"
                                                 "set Sexe=1\n"
                                                 "set naiss=19900101\n"
                                                 "set DteEnt=20300101\n"
                                                 "set SalBrut=0\n"
                                                 "answer TF0\n"
                                                 "expect window LSTSAL_IFC\n"
                                                 "answer ESC\n"
                                                 "expect window MENUPI\n"
                                                 "answer S13\n"
                                         + plan + "expect window MENUPI\n"
                                                  "answer S11\n"
                                                  "expect window IFC2_IFC\n"
                                                  "answer SOL\n"
                                         + plan + "expect window IFC2_IFC\n"
                                                  "answer ESC\n"
                                         + impression + "expect file etude.pdf\nexpect window MENUPI\nanswer ESC\nyes\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string journal = readBytes(dir.path() / "session.log");
    EXPECT_EQ(journal.find("ne sont pas saisis : saisissez-les au menu"), std::string::npos);
    size_t notices = 0;
    for (size_t at = journal.find("INFO,Taux de cotisations non saisis"); at != std::string::npos;
         at = journal.find("INFO,Taux de cotisations non saisis", at + 1))
        ++notices;
    EXPECT_EQ(notices, 2u); // the financing window's valuation, the results window's

    IFC_REQUIRE_TOOL("pdftotext");
    const Sortie t = execute("pdftotext", {"-layout", q(dir.path() / "etude.pdf"), "-"}, 60000);
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_NE(t.out.find("27 073"), std::string::npos);
    std::istringstream in(t.out);
    for (std::string mot; in >> mot;)
        EXPECT_NE(mot, "-0");
}

// "Calcul des IFC" tells the categories without rates in its notice; the
// payslips of the annual charges statement, opened next, still say it at
// every press.
TEST(EcransExemple, PayslipAfterTheIFCCalculationSaysWhyItDoesNotOpen)
{
    const std::string bulletin = "select LSTSAL=1\n"
                                 "answer SEL\n"
                                 "expect message ne sont pas saisis : saisissez-les au menu « Simulations »\n"
                                 "expect window LSTSAL2\n";
    TempDir dir;
    const Sortie r = joueSurLExemple(dir.path(), "expect window MENUPI\n"
                                                 "answer S13\n"
                                                 "expect window IFC_SOL_IFC\n"
                                                 "answer ESC\n"
                                                 "expect window MENUPI\n"
                                                 "answer IRB\n"
                                                 "expect window LSTSAL2\n"
                                         + bulletin + bulletin + "answer ESC\nexpect window MENUPI\nanswer ESC\nyes\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string journal = readBytes(dir.path() / "session.log");
    const size_t calcul = journal.find("INFO,Taux de cotisations non saisis");
    ASSERT_NE(calcul, std::string::npos);
    EXPECT_EQ(journal.find("OUVRE,BULPAI"), std::string::npos);
}

// The annual charges statement, from the staff group of the main menu and
// from the simulation pop-up that the IFC detail window opens with "XYZ":
// the list, a payslip and the self-employed statement of the payslip. "RET"
// leaves a payslip for the list ("ESC" would leave the list too).
TEST(EcransExemple, AnnualChargesFromTheMenuAndFromTheIFCDetail)
{
    TempDir dir;
    const Sortie r = joueSurLExemple(dir.path(), "expect window MENUPI\n"
                                                 // The pension rates of the executives and of the
                                                 // others, which their payslips need.
                                                 "answer S23\n"
                                                 "expect window CHARSOC2_IFC\n"
                                                 "set ARR_TA4=3.15\n"
                                                 "set ARR_TA1=7.87\n"
                                                 "set ARR_TA2=4.72\n"
                                                 "set ARR_TA3=3.15\n"
                                                 "answer TF0\n"
                                                 // The tranche B rates left empty are told, the
                                                 // window stays; validated again as it is.
                                                 "expect message ne sont pas saisis ; le calcul les compte pour 0.\n"
                                                 "expect window CHARSOC2_IFC\n"
                                                 "answer TF0\n"
                                                 "expect window MENUPI\n"
                                                 "answer S21\n"
                                                 "expect window CHARSOC2_IFC\n"
                                                 "set ARR_TA4=3.15\n"
                                                 "set ARR_TA1=7.87\n"
                                                 "set ARR_TA2=4.72\n"
                                                 "set ARR_TA3=3.15\n"
                                                 "answer TF0\n"
                                                 "expect message ne sont pas saisis ; le calcul les compte pour 0.\n"
                                                 "expect window CHARSOC2_IFC\n"
                                                 "answer TF0\n"
                                                 "expect window MENUPI\n"
                                                 "answer IRB\n"
                                                 "expect window LSTSAL2\n"
                                                 "select LSTSAL=1\n"
                                                 "answer SEL\n"
                                                 "expect window BULPAI\n"
                                                 "answer RET\n"
                                                 "expect window LSTSAL2\n"
                                                 "answer ESC\n"
                                                 "expect window MENUPI\n"
                                                 // The IFC detail of a person, left for the pop-up.
                                                 "answer S12\n"
                                                 "expect window IFC1_IFC\n"
                                                 "select TABLE1=~ARNAUD\n"
                                                 "answer SEL\n"
                                                 "expect window IFC3_IFC\n"
                                                 "answer XYZ\n"
                                                 "expect window SURGIR\n"
                                                 "answer 004\n"
                                                 "expect window LSTSAL2\n"
                                                 "select LSTSAL=1\n"
                                                 "answer SEL\n"
                                                 "expect window BULPAI\n"
                                                 "answer TNS\n"
                                                 "expect window ETATREMU\n"
                                                 "answer TF0\n"
                                                 "expect window BULPAI\n"
                                                 "answer RET\n"
                                                 "expect window LSTSAL2\n"
                                                 "answer ESC\n"
                                                 "expect window MENUPI\n"
                                                 "answer ESC\n"
                                                 "yes\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string journal = readBytes(dir.path() / "session.log");
    // The executives' list from the menu (the category last worked on).
    EXPECT_NE(journal.find("Windows,TCourant,Les cadres"), std::string::npos);
    EXPECT_NE(journal.find("AFFICHE,CLINOM="), std::string::npos);
    EXPECT_NE(journal.find("AFFICHE,SALAIRE_2=Assiette cotisations sociales"), std::string::npos);
}

// A person added after the company's options, then the example's print: the
// same study whether the print comes straight, after the results window or
// after the financing window, the person valued at the company's option
// (retirement by the employer at the full-pension age: 61 for her, 13.35
// months on the dismissal basis) and not at her planned age of 65.
TEST(EcransExemple, APersonAddedAfterTheOptionsPrintsTheSameWhateverTheScreensBefore)
{
    const std::string impression = impressionExemple();
    ASSERT_FALSE(impression.empty());
    const std::string ajout = "expect window MENUPI\n"
                              "answer HO4\n"
                              "expect window LSTSAL_IFC\n"
                              "answer NEW\n"
                              "expect window IFC_SALARIE_IFC\n"
                              "set Nom=NOUVEAU\n"
                              "set PreNom=Pauline\n"
                              "set Sexe=2\n"
                              "set naiss=19880315\n"
                              "set DteEnt=20060901\n"
                              "set SalBrut=42000\n"
                              "answer TF0\n"
                              "expect window LSTSAL_IFC\n"
                              "answer ESC\n"
                              "expect window MENUPI\n";
    const std::pair<const char*, const char*> ordres[] = {
        {"straight", ""},
        {"after the results window", "answer S11\nexpect window IFC2_IFC\nanswer ESC\nexpect window MENUPI\n"},
        {"after the financing window", "answer S13\nexpect window IFC_SOL_IFC\nanswer ESC\nexpect window MENUPI\n"},
    };
    std::vector<std::string> textes;
    for (const auto& [nom, avant] : ordres) {
        SCOPED_TRACE(nom);
        TempDir dir;
        const Sortie r = joueSurLExemple(dir.path(), ajout + avant + impression + "expect file etude.pdf\nexpect window MENUPI\nanswer ESC\nyes\n");
        ASSERT_EQ(r.status, 0) << r.err;
        IFC_REQUIRE_TOOL("pdftotext");
        const Sortie t = execute("pdftotext", {"-layout", q(dir.path() / "etude.pdf"), "-"}, 60000);
        ASSERT_EQ(t.status, 0) << t.err;
        textes.push_back(t.out);
    }
    for (size_t i = 1; i < textes.size(); ++i)
        EXPECT_TRUE(textes[i] == textes[0]) << ordres[i].first;
    // Her rows: the commitment table (months, indemnity) and the IFC
    // valuation (age, year, months, indemnity); never her planned age.
    std::string siennes;
    std::istringstream in(textes[0]);
    for (std::string ligne; std::getline(in, ligne);)
        if (ligne.find("NOUVEAU Pauline") != std::string::npos)
            siennes += ligne + "\n";
    EXPECT_NE(siennes.find("* 13,35                42 000                 46 711"), std::string::npos) << siennes;
    EXPECT_NE(siennes.find("61                  2049               * 13,35         46 711"), std::string::npos) << siennes;
    EXPECT_EQ(siennes.find("2053"), std::string::npos) << siennes;
    EXPECT_NE(textes[0].find("292 350"), std::string::npos);
    EXPECT_EQ(textes[0].find("260 329"), std::string::npos);
}

// A first job: the company made first (here from the declaration of another
// of its establishments), its card filled, then the staff's DADS-U with
// cents goes into it, the card keeping its agreement and SIRET; the import says what
// it did and what to check; the list and the person's card show the cents.
TEST(EcransExemple, ADADSUGoesIntoTheCompanyOfItsSirenWithItsCents)
{
    TempDir dir;
    const std::string exemple = readBytes(kExemples / "salaries-dadsu.txt");
    const auto ecrit = [&](const char* nom, std::vector<std::pair<std::string, std::string>> remplacements) {
        std::string t = exemple;
        for (const auto& [avant, apres] : remplacements) {
            const size_t p = t.find(avant);
            ASSERT_NE(p, std::string::npos) << avant;
            t.replace(p, avant.size(), apres);
        }
        std::ofstream(dir.path() / nom, std::ios::binary) << t;
    };
    ecrit("etablissement.txt", {{"S20.G01.00.008,'00017'", "S20.G01.00.008,'00099'"}});
    ecrit("salaries.txt", {{"'39700.00'", "'39700.99'"}, {"'31600.00'", "'31234.56'"}});
    std::ofstream(dir.path() / "session.txt")
        << "expect window MENUPI\n"
           "answer E41\n"
           "expect window DADSU_IFC\n"
           "set directori2=../../etablissement.txt\n"
           "answer TF0\n"
           "expect window DADSU2\n"
           "select TABLE2=~CANUTS\n"
           "answer TF0\n"
           "expect message Import de la DADS-U terminé : nouvelle entreprise « MENUISERIE DES CANUTS » créée (l'entreprise "
           "seule, aucun salarié n'est importé).\n"
           "expect window MENUPI\n"
           "answer EN1\n"
           "expect window LSTSOCNEWPI\n"
           "select TABLE2=~CANUTS\n"
           "answer UPD\n"
           "expect window IFC_SAIENTR\n"
           "select CCN=~Métallurgie\n"
           "set TAUXIS=25\n"
           "answer TF0\n"
           "expect window MENUPI\n"
           "answer E43\n"
           "expect window DADSU_IFC\n"
           "set directori2=../../salaries.txt\n"
           "answer TF0\n"
           "expect window DADSU2\n"
           "select TABLE2=~CANUTS\n"
           "answer TF0\n"
           "yes\n"
           "expect message Import de la DADS-U terminé : entreprise existante « MENUISERIE DES CANUTS » mise à jour ; "
           "salariés : 18 importés, 0 mis à jour, 2 non importés (HUET Paul, ROUX Chloe). 2 salariés ont quitté la société "
           "avant la date de l'étude (31-12-2025) et ne sont pas importés : HUET Paul (30-06-2025), ROUX Chloe (30-06-2025). À "
           "vérifier : les 18 salariés sont "
           "valorisés avec un taux "
           "d'évolution annuel du salaire de 0 % ; les 18 salariés relèvent de la convention collective « Bâtiment ouvriers "
           "jusqu'à 10 Salariés », autre que celle de l'entreprise, « Métallurgie ». Le taux d'évolution se saisit dans la "
           "liste du menu « Salariés », « Salariés de l'entreprise (DADS) », colonne « Taux d'évolution annuel du salaire (%) "
           "», puis « Enregistrer » ; la convention collective, sur la fiche du salarié, ouverte par le bouton « Modifier » de "
           "la liste du menu « Salariés », « Salariés de l'entreprise (DADS) » (champ « Convention collective »).\n"
           "expect window MENUPI\n"
           "answer HO5\n"
           "expect window DADS2_IFC\n"
           "expect lines TABLE2=18\n"
           "expect line TABLE2,5=~\t31234.56\t\n"
           "expect line TABLE2,12=~\t39700.99\t\n"
           "select TABLE2=~SIMON\n"
           "answer MOD\n"
           "expect window IFC_SALARIE_IFC\n"
           "expect field SalBrut=39700.99\n"
           "answer ESC\n"
           "expect window DADS2_IFC\n"
           "answer ESC\n"
           "expect window MENUPI\n"
           "answer EN1\n"
           "expect window LSTSOCNEWPI\n"
           "expect lines TABLE2=1\n"
           "select TABLE2=~CANUTS\n"
           "answer UPD\n"
           "expect window IFC_SAIENTR\n"
           "expect field SIRET=90000000100099\n"
           "expect field TAUXIS=   25.000\n"
           "answer ESC\n"
           "expect window MENUPI\n"
           "answer ESC\n"
           "yes\n";
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    const Sortie r = execute(bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial"),
                             {"--root", q(dir.path() / "racine"), "--script", q(dir.path() / "session.txt"), "--date",
                              "20251231", "--log", q(dir.path() / "session.log")},
                             180000);
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    const std::string journal = readBytes(dir.path() / "session.log");
    EXPECT_EQ(journal.find("ERREUR,"), std::string::npos);
}

} // namespace

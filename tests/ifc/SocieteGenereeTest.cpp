// The benchmarks' generated company at a small size, through the valuation
// runs, checked person by person against the single-person path.

#include "IFCTestSupport.h"
#include "GenerateurSociete.h"

#include "ifc/ConventionsIFC.h"
#include "ifc/DonneesMedailles.h"
#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/ResultatsIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "payroll/EtatSalarie.h"
#include "services/Conversions.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

namespace {

class SocieteGenereeTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        VideMedailles();
        generateur::GenereSociete(kPersonnes);
        HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    }
    void TearDown() override
    {
        VideMedailles();
        IFCTest::TearDown();
    }

    static constexpr int kPersonnes = 200;

    // Person code -> fingerprint line.
    static std::map<std::string, std::string> parCode(const std::string& empreinte)
    {
        std::map<std::string, std::string> m;
        std::istringstream in(empreinte);
        for (std::string l; std::getline(in, l);)
            m[l.substr(0, l.find('|'))] = l;
        return m;
    }

    // The persons valued: categories 1 to 3 but directors, hired by the
    // working date.
    static std::set<std::string> valorisables()
    {
        std::set<std::string> s;
        for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete); !HEnDehors();
             HLitSuivant("CLISOC", "CODSOCCLI"))
            if (!(CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1")
                && CLISOC.text(clisoc::DateEntreprise) <= DateDuJour(0))
                s.insert(CLISOC.text(clisoc::CODCLI));
        return s;
    }
};

TEST_F(SocieteGenereeTest, IFCRunMatchesThePersonByPersonPath)
{
    // The persons' agreements alternate: the run reads each as a value and
    // leaves the rules loaded before it as they were (rows, name, band flag,
    // agreement row).
    const auto chargee = [] {
        std::vector<std::string> lignes{ConventionChargee, LibelleConventionChargee,
                                        std::to_string(AnciennetesEtendues)};
        for (int32_t i = 1; i <= NbReglesIFC; ++i) {
            const RegleIFC& r = std::as_const(ReglesIFC)[i];
            std::ostringstream o;
            o << r.CodeConvention << '|' << r.Qualification << '|' << r.TypeDepart << '|' << r.AGEDEB << '|' << r.AGEFIN
              << '|' << r.ANCDEB << '|' << r.ANCFIN << '|' << r.ANCCATDEB << '|' << r.ANCCATFIN << '|' << r.NBMOISA
              << '|' << r.NBMOISB << '|' << r.ANDEB << '|' << r.MAX;
            lignes.push_back(o.str());
        }
        const std::vector<uint8_t> ccn = CCN.save();
        lignes.emplace_back(ccn.begin(), ccn.end());
        return lignes;
    };
    HLitPremier("CLISOC", "CODSOCCLI");
    ASSERT_FALSE(HEnDehors());
    ChargeConventionIFC(CLISOC.text(clisoc::CodeConvention));
    const std::vector<std::string> avant = chargee();
    ASSERT_GT(avant.size(), 4u);

    CalculeIFCSalaries();
    EXPECT_EQ(chargee(), avant);
    const std::set<std::string> attendus = valorisables();
    ASSERT_LT(attendus.size(), static_cast<size_t>(kPersonnes)); // some directors left out
    std::set<std::string> codes;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        EXPECT_TRUE(codes.insert(TableauxIFC[i].Code).second) << TableauxIFC[i].Code;
    EXPECT_EQ(codes, attendus);
    const std::string premier = generateur::EmpreinteIFC();

    int valorises = 0;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
        const EntreeIFC e = TableauxIFC[i];
        SCOPED_TRACE(e.Code);
        CodePersonneCourante = e.Code;
        ChargeSalarieIFC();
        ChargeConventionIFC(CLISOC.text(clisoc::CodeConvention));
        CalculeIndemniteDepart(AgeDepartSalarie());
        const int colonne = CLISOC.integer(clisoc::AgeMiseRetraite) > 0 ? 2 : 1;
        const ColonneIndemnite& c = ResultatIndemnite.Colonne[static_cast<size_t>(colonne)];
        // A departure age already past leaves at the working date, at the
        // age of the last birthday, which the whole years on the 365-day
        // calendar (Age) reach: nothing discounted nor weighted before it.
        EXPECT_EQ(e.AgeDepart, ResultatIndemnite.AgeDepart);
        EXPECT_EQ(e.AnneeDepart, ResultatIndemnite.AnneeDepart);
        EXPECT_GE(e.AgeDepart, AgeDepartSalarie());
        EXPECT_LE(e.AgeDepart, std::max(AgeDepartSalarie(), e.Age));
        EXPECT_GE(e.AnneeDepart, Gauche(DateDuJour(0), 4));
        EXPECT_LE(ProbaSurvie(i), 1.0f);
        if (e.Indemnite == 0 && e.NbMois == 0)
            continue; // listed: another category
        ++valorises;
        EXPECT_EQ(e.Indemnite, static_cast<float>(std::nearbyint(c.Montant.valeur())));
        EXPECT_EQ(e.Charges, static_cast<float>(std::nearbyint(c.Charges.valeur())));
        EXPECT_FLOAT_EQ(e.NbMois, static_cast<float>(c.NbMois.valeur()));
        // The run's factors, from the rates and survivors read once, are those
        // of the entry read from the company's row and the mortality rows.
        const long double indemnite = e.Indemnite;
        const long double actualisation = FacteurActualisation(i), survie = ProbaSurvie(i);
        const long double turnover = ProbaTurnover(i), prorata = ProrataAnciennete(i);
        EXPECT_EQ(e.ValeurActuelle, static_cast<float>(std::nearbyint(actualisation * (survie * (turnover * indemnite)))));
        EXPECT_EQ(e.Passif, static_cast<float>(std::nearbyint(actualisation * (survie * (turnover * (prorata * indemnite))))));
    }
    EXPECT_GT(valorises, kPersonnes / 2);

    // The person records written by the first run: the second gives the same.
    CalculeIFCSalaries();
    EXPECT_EQ(generateur::EmpreinteIFC(), premier);
}

// The single-person path (the person's row read, prepared, its agreement
// loaded, valued alone) and the company's run give each row of the company
// the same indemnity, rows without a person code included: each is valued
// on its own values, not on the first row its code finds.
TEST_F(SocieteGenereeTest, TheSinglePersonPathGivesEachRowTheRunsIndemnity)
{
    struct SansCode {
        const char* nom;
        const char* categorie;
        const char* naissance;
        const char* entree;
        int16_t miseRetraite;
        float salaire;
    };
    for (const SansCode& p : {SansCode{"BLANC A", "2", "19700101", "20000101", 0, 30000},
                              SansCode{"BLANC B", "3", "19620301", "19950101", 64, 41000},
                              SansCode{"BLANC C", "1", "19751231", "20100601", 67, 88000}}) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODSOC, generateur::kSociete);
        CLISOC.setText(clisoc::CATEGORIE, p.categorie);
        CLISOC.setText(clisoc::NOM, p.nom);
        CLISOC.setText(clisoc::DateNaiss, p.naissance);
        CLISOC.setText(clisoc::DateEntreprise, p.entree);
        CLISOC.setInteger(clisoc::AgeMiseRetraite, p.miseRetraite);
        CLISOC.setReal(clisoc::Salaire, p.salaire);
        ajoute("CLISOC");
    }
    CalculeIFCSalaries();
    std::map<std::pair<std::string, std::string>, EntreeIFC> entrees;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        entrees[{TableauxIFC[i].Code, TableauxIFC[i].Nom}] = TableauxIFC[i];
    std::vector<int32_t> numeros;
    for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete); !HEnDehors(); HLitSuivant("CLISOC", "CODSOCCLI"))
        numeros.push_back(HNumEnr());

    const std::string annee = Gauche(DateDuJour(0), 4);
    int valorises = 0, sansCode = 0;
    for (const int32_t numero : numeros) {
        HLit("CLISOC", numero);
        ASSERT_FALSE(HEnDehors());
        const SalarieIFC lue = SalarieIFCDuTampon(true);
        if (lue.exclu())
            continue;
        const std::string nom = MajusculeSansAccent(NettoieChaine(lue.nom, 3)) + " " + NettoieChaine(lue.prenom, 3);
        SCOPED_TRACE(lue.code + "/" + nom);
        const auto trouvee = entrees.find({lue.code, nom});
        // Hired after the working date: no staff of that date, not listed.
        if (lue.entree > DateDuJour(0)) {
            EXPECT_EQ(trouvee, entrees.end());
            continue;
        }
        CodePersonneCourante = NettoieChaine(lue.code, 2);
        ASSERT_TRUE(ChargeSalarieIFCLu());
        const SalarieIFC s = SalariePrepareIFC();
        ChargeConventionIFC(s.convention);
        CalculeIndemniteDepart(s.ageDepart());
        const TResultatIndemnite& r = ResultatIndemnite;
        ASSERT_NE(trouvee, entrees.end());
        const EntreeIFC& e = trouvee->second;
        EXPECT_EQ(e.AgeDepart, r.AgeDepart);
        EXPECT_EQ(e.AnneeDepart, r.AnneeDepart);
        const int colonne = s.ageMiseRetraite > 0 ? 2 : 1;
        // Gone before the working year: listed with zero amounts.
        if (r.AnneeDepart < annee) {
            EXPECT_EQ(e.Indemnite, 0);
            EXPECT_EQ(e.Passif, 0);
            continue;
        }
        const ColonneIndemnite& c = r.Colonne[static_cast<size_t>(colonne)];
        EXPECT_EQ(e.Indemnite, static_cast<float>(std::nearbyint(c.Montant.valeur())));
        EXPECT_EQ(e.Charges, static_cast<float>(std::nearbyint(c.Charges.valeur())));
        EXPECT_EQ(e.SalaireTerme, static_cast<float>(std::nearbyint(c.Salaire.valeur())));
        EXPECT_FLOAT_EQ(e.NbMois, static_cast<float>(c.NbMois.valeur()));
        EXPECT_EQ(e.AncienneteDepart, r.AncienneteDepart);
        EXPECT_EQ(e.AncienneteActuelle, r.AncienneteActuelle);
        if (e.Indemnite != 0) {
            EXPECT_EQ(e.MarqueMinimum, c.MarqueMinimum);
            EXPECT_EQ(e.MarqueLicenciement, colonne == 2 ? r.MarqueLicenciement : "");
        }
        ++valorises;
        sansCode += s.code.empty();
    }
    EXPECT_GT(valorises, kPersonnes / 2);
    EXPECT_EQ(sansCode, 3);
}

// The runs prepare the persons from the values their walk read and write
// what they completed: the rows they leave are those that the single-person
// path, preparing and writing each row it is given, leaves; rows without a
// code (the first row of that key is not theirs) included.
TEST_F(SocieteGenereeTest, TheRunWritesThePersonRowsThePersonByPersonPathWrites)
{
    // Persons whose row a search by key does not find as it stands (no
    // code: the first row of that key), nothing entered yet, each its own.
    struct SansCode {
        const char* categorie;
        const char* naissance;
        const char* entree;
        const char* convention;
    };
    for (const SansCode& p : {SansCode{"2", "19700101", "20000101", ""}, SansCode{"3", "19620101", "19950101", "00000"},
                              SansCode{"1", "19800101", "20100101", ""}}) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODSOC, generateur::kSociete);
        CLISOC.setText(clisoc::CATEGORIE, p.categorie);
        CLISOC.setText(clisoc::NOM, "BLANC");
        CLISOC.setText(clisoc::DateNaiss, p.naissance);
        CLISOC.setText(clisoc::DateEntreprise, p.entree);
        CLISOC.setText(clisoc::CodeConvention, p.convention);
        CLISOC.setReal(clisoc::Salaire, 30000);
        ajoute("CLISOC");
    }
    using Lignes = std::map<int32_t, std::vector<uint8_t>>;
    const auto lignes = [] {
        Lignes l;
        for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete); !HEnDehors();
             HLitSuivant("CLISOC", "CODSOCCLI"))
            l[HNumEnr()] = CLISOC.save();
        return l;
    };
    const Lignes avant = lignes();
    const auto remet = [&] {
        TransactionHF remise;
        for (const auto& [numero, ligne] : avant) {
            HLit("CLISOC", numero);
            ASSERT_FALSE(HEnDehors());
            CLISOC.restore(ligne);
            HModifie("CLISOC");
        }
        ASSERT_TRUE(remise.valide());
        ASSERT_EQ(lignes(), avant);
    };

    for (const auto& [numero, ligne] : avant) {
        HLit("CLISOC", numero);
        ASSERT_FALSE(HEnDehors());
        if (CLISOC.text(clisoc::CATEGORIE) == "0"
            || (CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1"))
            continue;
        CodePersonneCourante = NettoieChaine(CLISOC.text(clisoc::CODCLI), 2);
        ASSERT_TRUE(ChargeSalarieIFCLu());
    }
    const Lignes apresSeul = lignes();
    int changees = 0;
    for (const auto& [numero, ligne] : avant)
        changees += apresSeul.at(numero) != ligne;
    EXPECT_GT(changees, kPersonnes / 4);

    int sansCodeChangees = 0;
    for (const auto& [numero, ligne] : avant) {
        CLISOC.restore(ligne);
        sansCodeChangees += CLISOC.text(clisoc::CODCLI).empty() && apresSeul.at(numero) != ligne;
    }
    EXPECT_EQ(sansCodeChangees, 3);

    // Each run from the same rows: the IFC valuation, the medals.
    struct Run {
        const char* nom;
        std::function<int32_t()> lance;
    };
    const Run runs[] = {
        {"IFC",
         [] {
             CalculeIFCSalaries();
             return NbSalariesIFC;
         }},
        {"medals",
         [] {
             CopieParametresMedailles();
             CalculeMedaillesSalaries();
             return NbSalariesMedailles;
         }},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.nom);
        remet();
        ASSERT_GT(run.lance(), 0);
        const Lignes apresRun = lignes();
        for (const auto& [numero, ligne] : apresRun) {
            SCOPED_TRACE(numero);
            EXPECT_EQ(apresSeul.at(numero), ligne);
        }
    }
}

// The results window shows the names and hand-entered marks of the persons
// as the valuation read them: the same lines as when it reads each person's
// row (entries made otherwise).
TEST_F(SocieteGenereeTest, TheResultsWindowShowsWhatThePersonRowsHold)
{
    // Some persons entered by hand, a blank name, a name with accents and
    // inner blanks.
    int n = 0;
    {
        TransactionHF unite;
        for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete); !HEnDehors();
             HLitSuivant("CLISOC", "CODSOCCLI"), ++n) {
            if (n % 7 == 0)
                CLISOC.setText(clisoc::IFCMANUEL, "O");
            else if (n % 11 == 0)
                CLISOC.setText(clisoc::NOM, "");
            else if (n % 13 == 0)
                CLISOC.setText(clisoc::NOM, " DE  LA   FORÊT ");
            else
                continue;
            HModifie("CLISOC");
        }
        ASSERT_TRUE(unite.valide());
    }
    AffichageSyntheseIFC = false;
    QualitesRetenues = {"", "O", "O", "O"};
    CalculeIFCSalaries();
    ASSERT_GT(NbSalariesIFC, kPersonnes / 2);
    const auto lignes = [&] {
        installWindowRuntime(nullptr);
        ScriptedRuntime& r = installeScript("answer ESC\n", data.path(),
                                            std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        ExecuteWinDev("OUVRE,IFC2_IFC");
        std::string reponse;
        AfficheResultatsIFC(reponse);
        std::vector<std::string> l;
        std::copy_if(r.log().begin(), r.log().end(), std::back_inserter(l), [](const std::string& c) {
            return c.rfind("Table,Ajoute,TABLE1=", 0) == 0 || c.rfind("ECRAN,SELECTION,+,LIB", 0) == 0;
        });
        return l;
    };
    const std::vector<std::string> lues = lignes();
    ASSERT_EQ(std::count_if(lues.begin(), lues.end(), [](const std::string& c) { return c[0] == 'T'; }), NbSalariesIFC);
    EXPECT_GT(std::count(lues.begin(), lues.end(), "ECRAN,SELECTION,+,LIB1MANUEL"), 0);
    EXPECT_NE(std::find_if(lues.begin(), lues.end(), [](const std::string& c) { return c.find("DE  LA   FORÊT") != std::string::npos; }),
              lues.end());
    for (int32_t i = 1; i <= NbSalariesIFC; ++i)
        TableauxIFC[i].PersonneLue = false;
    EXPECT_EQ(lignes(), lues);
    installWindowRuntime(nullptr);
}

// What the run takes for the statement's read of each person (whether the
// row its code finds is an executive director's) is what that read finds,
// on the generated company with rows that share a key or fold alike: a
// person whose key's first row is a director's, "abc12"/"ABC12" and
// "XYZ34"/"xyz34" read in those orders, a code with a blank before it.
TEST_F(SocieteGenereeTest, TheRunsManagerFlagsAreWhatTheStatementsReadFinds)
{
    const auto ajoute = [](const std::string& code, const std::string& categorie, const std::string& dirigeant) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, generateur::kSociete);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::Dirigeant, dirigeant);
        HAjoute("CLISOC");
    };
    // The tenth person becomes a director of category 1; its twin, added
    // after it, is not.
    HLitPremier("CLISOC", "CODSOCCLI");
    for (int i = 0; i < 10; ++i)
        HLitSuivant("CLISOC", "CODSOCCLI");
    ASSERT_FALSE(HEnDehors());
    const std::string jumeau = CLISOC.text(clisoc::CODCLI);
    CLISOC.setText(clisoc::CATEGORIE, "1");
    CLISOC.setText(clisoc::Dirigeant, "1");
    HModifie("CLISOC");
    ajoute(jumeau, "2", "0");
    ajoute("abc12", "1", "1");
    ajoute("ABC12", "2", "0");
    ajoute("XYZ34", "1", "1");
    ajoute("xyz34", "2", "0");
    ajoute(" 77", "2", "0");
    CodeSocieteCourante = generateur::kSociete;

    DirigeantsParCle lignes(generateur::kSociete);
    struct Lue {
        std::string cle, code;
    };
    std::vector<Lue> lues;
    for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == generateur::kSociete; HLitSuivant("CLISOC", "CODSOCCLI")) {
        lignes.lue(CLISOC.keyText(1), CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1");
        lues.push_back({CLISOC.keyText(1), NettoieChaine(CLISOC.text(clisoc::CODCLI), 2)});
    }
    int dits = 0, dirigeants = 0;
    for (const Lue& l : lues) {
        SCOPED_TRACE(l.code);
        const std::string cle = CleEtatPersonne(l.code);
        const std::optional<bool> rapide = lignes.dirigeant(l.cle, cle);
        if (!rapide)
            continue;
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        const bool trouve = !HEnDehors() && CLISOC.keyText(1) == cle;
        EXPECT_EQ(*rapide, trouve && CLISOC.text(clisoc::CATEGORIE) == "1" && CLISOC.text(clisoc::Dirigeant) == "1");
        ++dits;
        dirigeants += *rapide;
    }
    EXPECT_GT(dits, kPersonnes / 2);
    EXPECT_GE(dirigeants, 4); // the generated directors, the twin's, "abc12", "XYZ34"
    EXPECT_FALSE(lignes.dirigeant(lues.front().cle, lues.back().cle).has_value());
    // A key other than ASCII read: nothing told from then on.
    lignes.lue("\xC3\x89" + lues.front().cle, false);
    EXPECT_FALSE(lignes.dirigeant(lues.front().cle, lues.front().cle).has_value());
    EXPECT_FALSE(DirigeantsParCle("A1000001").dirigeant(lues.front().cle, lues.front().cle).has_value());
}

// The run's writes compare a person's fields with those its walk read while
// nobody else can have changed them since (the unit's lock taken by the first
// write, no other station's commit before it), else with the row read again:
// the file and the buffer end the same either way. When another station
// changed rows between the walk and the writes, its changes stand: a column
// the run leaves, the other count of the years array, a row gone or holding
// another person.
TEST_F(SocieteGenereeTest, TheRunsWritesCompareWithTheWalkOrTheRowReadAgain)
{
    const std::string fichier = (data.path() / HFFichierBase).string();
    const auto autreStation = [&](const std::string& sql, const std::string& octets = {}, int64_t numero = 0) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(fichier.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        if (numero) {
            sqlite3_bind_blob(st, 1, octets.data(), static_cast<int>(octets.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, numero);
        }
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(st);
        sqlite3_close(db);
    };
    const auto lignes = [&] {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(fichier.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM CLISOC ORDER BY NUMENR", -1, &st, nullptr), SQLITE_OK);
        std::vector<std::string> l;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string ligne;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* octets = static_cast<const char*>(sqlite3_column_blob(st, c));
                ligne += std::to_string(sqlite3_column_type(st, c)) + ':'
                    + std::string(octets ? octets : "", static_cast<size_t>(sqlite3_column_bytes(st, c))) + '|';
            }
            l.push_back(ligne);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return l;
    };
    autreStation("CREATE TABLE avant AS SELECT * FROM CLISOC");
    autreStation("CREATE TABLE autre (x)");
    const std::vector<std::string> initiales = lignes();

    struct Lue {
        int32_t numero = 0;
        std::string cle;
        size_t gardee = 0;
        SalarieIFC s;
    };
    struct Fin {
        std::vector<std::string> lignes;
        std::vector<std::vector<uint8_t>> tampons; // CLISOC after each write
        int relues = 0, ecrites = 0;
    };
    // The company's persons walked (after `avant` other reads kept), then
    // `entre`, then every third person written with some fields changed
    // (some twice).
    const auto scenario = [&](const std::function<void(const std::vector<Lue>&)>& entre, int avant = 0) {
        autreStation("DELETE FROM CLISOC");
        autreStation("INSERT INTO CLISOC SELECT * FROM avant");
        EXPECT_EQ(lignes(), initiales);
        Fin fin;
        TransactionHF unite;
        EcrituresSalariesIFC ecritures;
        for (int i = 0; i < avant; ++i)
            ecritures.garde();
        std::vector<Lue> lues;
        HParcourtRubriques("CLISOC", "CODSOCCLI", generateur::kSociete, RubriquesSalarieIFC(), [&](int32_t numero) {
            if (CLISOC.text(clisoc::CODSOC) != generateur::kSociete)
                return false;
            lues.push_back({numero, CLISOC.keyText(1), ecritures.garde(), SalarieIFCDuTampon(true)});
            return true;
        });
        EXPECT_EQ(lues.size(), static_cast<size_t>(kPersonnes));
        entre(lues);
        const auto ecrit = [&](const Lue& l, const SalarieIFC& s) {
            EXPECT_TRUE(ecritures.ecrit(l.numero, l.cle, l.gardee, s));
            fin.tampons.push_back(CLISOC.save());
            ++fin.ecrites;
        };
        for (size_t i = 0; i < lues.size(); i += 3) {
            SalarieIFC s = lues[i].s;
            switch (i % 5) {
            case 0: s.qualification = "9"; break;
            case 1: s.ageMiseRetraite = 63; break;
            case 2: s.anneesCotisees = static_cast<int16_t>(s.anneesCotisees + 2); break;
            case 3: s.convention = "00099"; break;
            default: break; // the marker only
            }
            ecrit(lues[i], s);
            if (i % 4 == 0) {
                // Written again: the change taken back, another made.
                s = lues[i].s;
                s.ageVolontaire = 61;
                ecrit(lues[i], s);
            }
        }
        fin.relues = ecritures.relues();
        EXPECT_TRUE(unite.valide());
        fin.lignes = lignes();
        return fin;
    };

    const Fin rapide = scenario([](const std::vector<Lue>&) {});
    EXPECT_EQ(rapide.relues, 1); // the first write's, before the lock
    // Another station's commit elsewhere: every row is read again.
    const Fin simple = scenario([&](const std::vector<Lue>&) { autreStation("INSERT INTO autre VALUES (1)"); });
    EXPECT_EQ(simple.relues, simple.ecrites);
    EXPECT_NE(simple.lignes, initiales);
    EXPECT_EQ(rapide.lignes, simple.lignes);
    ASSERT_EQ(rapide.tampons.size(), simple.tampons.size());
    for (size_t i = 0; i < rapide.tampons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rapide.tampons[i], simple.tampons[i]);
    }
    // The same with the persons' fields kept after a thousand others.
    const Fin loin = scenario([](const std::vector<Lue>&) {}, 1000);
    EXPECT_EQ(loin.relues, 1);
    EXPECT_EQ(loin.lignes, simple.lignes);
    EXPECT_EQ(loin.tampons, simple.tampons);

    // Persons 6, 9, 12 and 15 (written) changed by another station after the walk.
    std::vector<Lue> changees;
    const Fin apres = scenario([&](const std::vector<Lue>& lues) {
        changees = {lues[6], lues[9], lues[12], lues[15]};
        autreStation("UPDATE CLISOC SET CODCLI = 'ZZ999' WHERE NUMENR = " + std::to_string(lues[6].numero));
        autreStation("DELETE FROM CLISOC WHERE NUMENR = " + std::to_string(lues[9].numero));
        CLISOC.restore(std::vector<uint8_t>(CLISOC.size(), 0));
        CLISOC.setInteger(clisoc::AnneesAnterieures, lues[12].s.anneesCotisees, clisoc::NbCotisee);
        CLISOC.setInteger(clisoc::AnneesAnterieures, 17, clisoc::NbAnciennete);
        const std::span<const uint8_t> annees = std::as_const(CLISOC).fieldBytes(clisoc::AnneesAnterieures);
        autreStation("UPDATE CLISOC SET AnneesAnterieures = ?1, NOM = 'AUTRE' WHERE NUMENR = ?2",
                     std::string(annees.begin(), annees.end()), lues[12].numero);
        autreStation("UPDATE CLISOC SET Qualification = '4', NOM = 'AUTRE' WHERE NUMENR = "
                     + std::to_string(lues[15].numero));
    });
    EXPECT_EQ(apres.relues, apres.ecrites);
    const auto lit = [](const Lue& l) {
        HLit("CLISOC", l.numero);
        return !HEnDehors();
    };
    ASSERT_TRUE(lit(changees[0])); // another person's now: left
    EXPECT_EQ(CLISOC.text(clisoc::CODCLI), "ZZ999");
    EXPECT_NE(changees[0].s.ageMiseRetraite, 63);
    EXPECT_EQ(CLISOC.integer(clisoc::AgeMiseRetraite), changees[0].s.ageMiseRetraite);
    EXPECT_FALSE(lit(changees[1]));
    ASSERT_TRUE(lit(changees[2])); // years: the run's first count, the station's second
    EXPECT_EQ(CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee), changees[2].s.anneesCotisees);
    EXPECT_NE(changees[2].s.anneesConvention, 17);
    EXPECT_EQ(CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbAnciennete), 17);
    EXPECT_EQ(CLISOC.integer(clisoc::AgeDepartVolontaire), 61);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "AUTRE");
    ASSERT_TRUE(lit(changees[3])); // the run's qualification over the station's; its name stays
    EXPECT_EQ(CLISOC.text(clisoc::Qualification), "9");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "AUTRE");
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
}

TEST_F(SocieteGenereeTest, MedalRunMatchesThePersonByPersonPath)
{
    CopieParametresMedailles();
    CalculeMedaillesSalaries();
    ASSERT_GT(NbSalariesMedailles, kPersonnes / 2);
    const auto tous = parCode(generateur::EmpreinteMedailles());
    for (const std::string& code : valorisables()) {
        SCOPED_TRACE(code);
        CodePersonneCourante = code;
        ChargeSalarieIFC();
        int32_t n = 0;
        NbSalariesMedailles = 0;
        MedaillesSalaries.clear();
        CalculeMedaillesSalarie(n);
        NbSalariesMedailles = n;
        const auto seul = parCode(generateur::EmpreinteMedailles());
        const auto trouve = tous.find(code);
        if (n == 0) {
            EXPECT_EQ(trouve, tous.end());
            continue;
        }
        ASSERT_NE(trouve, tous.end());
        EXPECT_EQ(seul.at(code), trouve->second);
    }
}

} // namespace

#include "exchange/ImporteDADSU.h"

#include "EchangeTestSupport.h"
#include "GenerateurDADSU.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/MessageBox.h"
#include "print/SysVek.h"
#include "exchange/DADSU.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/Horloge.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const fs::path kExemple = fs::path(IFC_SOURCE_DIR) / "examples" / "salaries-dadsu.txt";

struct Personne {
    std::string code, nom, prenom, categorie, convention, adresse;
    double salaire = 0;
};

class ImporteDADSUTest : public EchangeTest {
protected:
    // A new company's study date is the day of the import: a day before the
    // example's two leavers leave (30-06-2025), so that they are asked about.
    ScopedFixedClock horloge{ClockReading{2025, 6, 15, 9, 0, 0, 0}};

    void TearDown() override
    {
        DateTravail.clear();
        EchangeTest::TearDown();
    }

    fs::path ecrit(const std::string& nom, const std::string& texte)
    {
        const fs::path p = sorties.path() / nom;
        std::ofstream(p, std::ios::binary) << texte;
        return p;
    }

    static std::vector<std::string> societes()
    {
        std::vector<std::string> codes;
        for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitSuivant("SOCIETE", "CODSOC"))
            codes.push_back(SOCIETE.keyText(1));
        return codes;
    }

    // No company, no person.
    static void videDossier()
    {
        for (const char* table : {"SOCIETE", "CLISOC"})
            for (HLitPremier(table, table[0] == 'S' ? "CODSOC" : "CODCLISOC"); !HEnDehors();
                 HLitPremier(table, table[0] == 'S' ? "CODSOC" : "CODCLISOC"))
                HSupprime(table);
    }

    static std::vector<Personne> personnes(const std::string& code)
    {
        std::vector<Personne> p;
        for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == code;
             HLitSuivant("CLISOC", "CODSOC"))
            p.push_back({CLISOC.text(clisoc::CODCLI), CLISOC.text(clisoc::NOM), CLISOC.text(clisoc::PRENOM), CLISOC.text(clisoc::CATEGORIE), CLISOC.text(clisoc::Qualification),
                         CLISOC.text(clisoc::Adresse1), CLISOC.real(clisoc::Salaire)});
        return p;
    }

    // The persons as two imports are compared: code, names, category and
    // salary.
    static std::vector<std::string> identites(const std::vector<Personne>& p)
    {
        std::vector<std::string> v;
        for (const Personne& x : p)
            v.push_back(x.code + " " + x.nom + " " + x.prenom + " " + x.categorie + " " + std::to_string(x.salaire));
        return v;
    }

    static const Personne* trouve(const std::vector<Personne>& p, const std::string& nom)
    {
        for (const Personne& x : p)
            if (x.nom == nom)
                return &x;
        return nullptr;
    }

    // The texts of the message boxes of the last import.
    std::vector<std::string> boites;
    // The button of a message box the script has no answer for (0: the box
    // closed).
    int boutonSansScript = 0;

    ScriptedRuntime& importe(const fs::path& f, const std::string& suite, bool societeSeule = false)
    {
        ScriptedRuntime& r = script("expect window DADSU_IFC\nset directori2=" + f.string() + "\nanswer TF0\n" + suite);
        boites.clear();
        setMessageBoxResponder([this, &r](const std::string&, const std::string& message, uint16_t) {
            boites.push_back(message);
            return r.nextBox(message).value_or(boutonSansScript);
        });
        ImporteDADSU(societeSeule);
        setMessageBoxResponder(nullptr);
        return r;
    }

    // The example file's company imported with its whole staff (twenty
    // persons): its code, "" after a failure.
    std::string exempleImporte()
    {
        ScriptedRuntime& r = importe(kExemple, "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
        EXPECT_NO_THROW(r.finish());
        const auto codes = societes();
        if (codes.size() != 1u || personnes(codes[0]).size() != 20u) {
            ADD_FAILURE() << "the example's company and staff are not imported";
            return {};
        }
        return codes[0];
    }
};

std::string ligneDADSU(const std::string& code, const std::string& valeur)
{
    return code + ",'" + valeur + "'\r\n";
}

// The question offering one person of the dossier, absent from the file,
// for deletion.
std::string questionAbsent(const std::string& nom)
{
    return "OUINON,1 salarié du dossier est absent de la DADS-U : " + nom
        + ". Voulez-vous le supprimer du dossier ? « Oui » le supprime ; « Non » le garde tel quel, et fermer cette "
          "question le garde aussi.";
}

// Two companies; the employee of NIR 1 is declared in two blocks.
std::string deuxSocietes(const std::string& version = "V01X12", const std::string& nature = "01")
{
    std::string t = ligneDADSU("S10.G01.00.011", version) + ligneDADSU("S20.G01.00.004.001", nature);
    for (const char* siren : {"911111111", "922222222"}) {
        t += ligneDADSU("S20.G01.00.001", siren) + ligneDADSU("S20.G01.00.002", std::string("SOCIETE ") + siren)
            + ligneDADSU("S20.G01.00.008", "00010") + ligneDADSU("S80.G01.00.006", "4332A ");
        t += ligneDADSU("S30.G01.00.001", "1") + ligneDADSU("S30.G01.00.002", "LEROY") + ligneDADSU("S30.G01.00.003", "Jean Pierre")
            + ligneDADSU("S30.G01.00.009", "12041965") + ligneDADSU("S30.G01.00.007", "01")
            + ligneDADSU("S40.G01.00.001", "01012025") + ligneDADSU("S40.G01.00.003", "31032025")
            + ligneDADSU("S40.G10.05.015.002", "01") + ligneDADSU("S40.G28.05.029.001", "0")
            + ligneDADSU("S40.G40.00.035.001", "10000.75");
        t += ligneDADSU("S30.G01.00.001", "2") + ligneDADSU("S30.G01.00.002", "MOREL") + ligneDADSU("S30.G01.00.003", "Eve")
            + ligneDADSU("S30.G01.00.009", "01021980") + ligneDADSU("S40.G01.00.001", "01012025")
            + ligneDADSU("S40.G01.00.003", "31122025") + ligneDADSU("S40.G28.05.029.001", "25000");
        t += ligneDADSU("S30.G01.00.001", "1") + ligneDADSU("S30.G01.00.002", "LEROY") + ligneDADSU("S30.G01.00.003", "Jean Pierre")
            + ligneDADSU("S30.G01.00.009", "12041965") + ligneDADSU("S40.G01.00.001", "01042025")
            + ligneDADSU("S40.G01.00.003", "31122025") + ligneDADSU("S40.G28.05.029.001", "20000");
    }
    return t + ligneDADSU("S90.G01.00.001", "00000");
}

TEST(DADSULignes, EachLineGivesACodeAndTheValueBetweenItsQuotes)
{
    const char* const cas[][3] = {
        {"CODE", "", ""},
        {"CODE,", "CODE", ""},
        {"CODE,'", "CODE", ""},
        {"CODE,''", "CODE", ""},
        {"S10.G01.00.011,'V01X12'", "S10.G01.00.011", "V01X12"},
        {"S30.G01.00.002,'L'HERMITE'", "S30.G01.00.002", "L'HERMITE"},
        {"S30.G01.00.002,'DUPONT' ", "S30.G01.00.002", "DUPONT'"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c[0]);
        const TElementDADSU e = TElementDADSU::DepuisLigne(c[0]);
        EXPECT_EQ(e.Code(), c[1]);
        EXPECT_EQ(e.Valeur(), c[2]);
    }
    // A BOM is dropped; Windows-1252 is decoded.
    EXPECT_EQ(LignesDADSU("\xEF\xBB\xBF"
                          "A,'1'\r\nB,'2'")[0],
              "A,'1'");
    EXPECT_EQ(LignesDADSU("S30.G01.00.003,'H\xE9l\xE8ne'\n")[0], "S30.G01.00.003,'Hélène'");

    const TSequenceDADSU s({"A,'1'", "B,'2'", "A,'3'", "C,'4'"});
    EXPECT_EQ(s.Valeur("A", 2), "3");
    EXPECT_EQ(s.Valeur("A", 0), "1");
    EXPECT_EQ(s.Valeur("A", 3), "");
    EXPECT_EQ(s.IndexDe("A", 1), 2);
    EXPECT_EQ(s.IndexDe("D", -5), -1);
    const auto blocs = s.Decoupe("A");
    ASSERT_EQ(blocs.size(), 2u);
    EXPECT_EQ(blocs[0].Nombre(), 2u);
    EXPECT_EQ(blocs[1].Valeur("C"), "4");
}

// A version or a nature is looked up among the first 24 items of its list
// as DecoupeCaractere splits it; an empty item matches nothing.
TEST(DADSUListes, AValueIsInTheListWhenOneOfItsFirst24ItemsIsIt)
{
    std::string longue;
    for (int i = 1; i <= 30; ++i)
        longue += (i > 1 ? "," : "") + std::string("V") + std::to_string(i);
    const std::string listes[] = {kVersionsDADSU, kNaturesDADSU, "", ",", "01,,02,", ",01", "01;02", "01,01", longue,
                                  longue + ",", "V24,", "V01X12 ,V01X13"};
    const std::string valeurs[] = {"", "01", "02", "03", "1", "V01X06", "V01X16", "V01X12 ",
                                   "V01X1", "V1", "V23", "V24", "V25", "V30", "01;02", "V01X12,V01X13"};
    for (const std::string& liste : listes)
        for (const std::string& valeur : valeurs) {
            SCOPED_TRACE(liste + " / " + valeur);
            std::vector<std::string> items;
            DecoupeCaractere(liste, items, ",", 24);
            const bool attendu
                = std::any_of(items.begin(), items.end(), [&](const std::string& i) { return !i.empty() && i == valeur; });
            TDADSU d;
            d.FixeVersion(valeur);
            d.FixeNature(valeur);
            EXPECT_EQ(d.VersionDans(liste), attendu);
            EXPECT_EQ(d.NatureDans(liste), attendu);
        }
}

// The load only checks that the file opens and that its size is allowed:
// a missing file is named, no name is an error without a reason, anything that is
// passes 256 MB is refused with the size's message, anything that is not a
// file with its own.
TEST_F(ImporteDADSUTest, TheLoadRefusesWhatCannotBeOpenedOrIsTooLarge)
{
    const auto taille = [&](const std::string& nom, uintmax_t n) {
        const fs::path p = ecrit(nom, "");
        fs::resize_file(p, n);
        return p.string();
    };
    const std::string motif = "Impossible de charger le fichier : il dépasse 256 Mo.";
    // The size's message is not said of what is no file, which is named
    // with what it is; a pipe does not wait for a writer.
    const auto pasUnFichier = [](const std::string& chemin, const std::string& quoi) {
        return "Impossible de charger « " + chemin + " » : ce n'est pas un fichier, c'est " + quoi + ".";
    };
    const fs::path tube = sorties.path() / "tube";
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    struct Cas {
        const char* nom;
        std::string fichier;
        bool erreur;
        std::string motif;
    };
    const Cas cas[] = {
        {"a file", ecrit("petit.txt", deuxSocietes()).string(), false, ""},
        {"an empty file", ecrit("vide.txt", "").string(), false, ""},
        {"256 MB exactly", taille("juste.txt", 256ull << 20), false, ""},
        {"one byte more", taille("gros.txt", (256ull << 20) + 1), true, motif},
        {"missing", (sorties.path() / "absent.txt").string(), true,
         "Fichier DADS-U introuvable : « " + (sorties.path() / "absent.txt").string() + " »."},
        {"no name", "", true, ""},
        {"a folder", sorties.path().string(), true, pasUnFichier(sorties.path().string(), "un dossier")},
        {"a named pipe", tube.string(), true, pasUnFichier(tube.string(), "un tube nommé")},
        {"a device", "/dev/zero", true, pasUnFichier("/dev/zero", "un périphérique")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TDADSU d;
        d.FixeFichier(c.fichier);
        ChargeDADSU(d);
        EXPECT_EQ(d.EnErreur(), c.erreur);
        EXPECT_EQ(d.motifErreur, c.motif);
    }
}

TEST(DADSULecture, OneNirInTwoBlocksIsOneEmployeeWithAllItsPeriods)
{
    TDADSU d;
    d.lignes = LignesDADSU(deuxSocietes());
    AnalyseLignesDADSU(d);
    ASSERT_TRUE(d.ASocietes());
    ASSERT_EQ(d.societes.size(), 2u);
    const XSociete& s = d.societes[0];
    EXPECT_EQ(s.siret, "91111111100010");
    EXPECT_EQ(s.ape, "4332A");
    ASSERT_EQ(s.salaries.size(), 2u);
    const XSalarie& x = s.salaries[0];
    EXPECT_EQ(x.periodes.size(), 2u);
    EXPECT_EQ(x.naissance, "19650412");
    EXPECT_EQ(x.DebutPeriodes(), "20250101");
    EXPECT_EQ(x.FinPeriodes(), "20251231");
    EXPECT_DOUBLE_EQ(x.TotalMontants(), 30000.75);
    EXPECT_EQ(x.CategoriePeriodes("20260630"), "1");
    EXPECT_EQ(x.CategorieConventionPeriodes("20260630"), "2");
    EXPECT_TRUE(s.SalariePresent("Leroy", "JEAN", "19650412"));
    EXPECT_FALSE(s.SalariePresent("LEROY", "JEANNE", "19650412"));
    EXPECT_FALSE(s.SalariePresent("LE", "Jean", "19650412"));
    EXPECT_TRUE(MemePersonneDADSU("MOREL", "Jérôme", "1", "MOREL", "JEROME", "1"));

    TDADSU vieux;
    vieux.lignes = LignesDADSU(deuxSocietes("V01X05"));
    AnalyseLignesDADSU(vieux);
    EXPECT_TRUE(vieux.societes[0].siret.empty());
}

// One identity rule: names and first names folded (case, accents, a hyphen
// a blank, blanks apart), the card's first names the file's or their first
// words, one birth date.
TEST(DADSUIdentite, NamesAndFirstNamesAreComparedFolded)
{
    struct Cas {
        const char *nomFiche, *prenomFiche, *nom, *prenoms, *naissance;
        AccordIdentite accord;
    };
    const Cas cas[] = {
        {"CARON", "Jean-Pierre", "CARON", "JEAN PIERRE", "19660202", AccordIdentite::Exact},
        {"CARON", "Jean-Pierre", "CARON", "Jean  Pierre ", "19660202", AccordIdentite::Exact},
        {"CARON", "JeanPierre", "CARON", "Jean-Pierre", "19660202", AccordIdentite::Exact},
        {"CARON", "Hélène", "CARON", "HELENE", "19660202", AccordIdentite::Exact},
        {"DELMAS", "Sophie", "DÉLMAS", "Sophie", "19660202", AccordIdentite::Exact},
        {"LE GALL", "Yann", "LE-GALL", "Yann", "19660202", AccordIdentite::Exact},
        {"CARON", "Jean", "CARON", "Jean-Pierre", "19660202", AccordIdentite::PremiersPrenoms},
        {"CARON", "Marc", "CARON", "Marc Antoine", "19660202", AccordIdentite::PremiersPrenoms},
        {"CARON", "Marc Antoine", "CARON", "Marc", "19660202", AccordIdentite::Aucun},
        {"CARON", "Jean-Pierre", "CARON", "Jean", "19660202", AccordIdentite::Aucun},
        {"JOLY", "Camille", "JOLY", "CaRille", "19660202", AccordIdentite::Aucun},
        {"CARON", "Marc", "CARON", "Marc", "19660203", AccordIdentite::Aucun},
        {"CARON", "Marc", "CARRON", "Marc", "19660202", AccordIdentite::Aucun},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.prenomFiche) + " / " + c.prenoms);
        EXPECT_EQ(AccordIdentiteDADSU(c.nomFiche, c.prenomFiche, "19660202", c.nom, c.prenoms, c.naissance), c.accord);
    }
    EXPECT_TRUE(EcritAutrementDADSU("Jean-Pierre", "JEAN PIERRE"));
    EXPECT_FALSE(EcritAutrementDADSU("Jean-Pierre", "Jean-Pierre "));
    EXPECT_FALSE(EcritAutrementDADSU("Jean", "Jean Pierre"));
}

// Blocks of one NIR join when they name one person (a name in common, birth
// or usage, first names alike and one birth date); under another name,
// first name or birth date both are refused, each naming the other and both
// lines, and a later block joins the identity it shares.
TEST(DADSULecture, OneNirUnderTwoIdentitiesRefusesBothBlocks)
{
    struct Bloc {
        std::string nom, usage, naissance, debut, montant, prenoms = "Eve";
    };
    const auto fichier = [](const std::vector<Bloc>& blocs) {
        std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
            + ligneDADSU("S20.G01.00.001", "911111111") + ligneDADSU("S20.G01.00.002", "ALPHA")
            + ligneDADSU("S20.G01.00.008", "00010");
        for (const Bloc& b : blocs)
            t += ligneDADSU("S30.G01.00.001", "2800269110210") + ligneDADSU("S30.G01.00.002", b.nom)
                + ligneDADSU("S30.G01.00.004", b.usage) + ligneDADSU("S30.G01.00.003", b.prenoms)
                + ligneDADSU("S30.G01.00.009", b.naissance) + ligneDADSU("S30.G01.00.007", "02")
                + ligneDADSU("S40.G01.00.001", b.debut) + ligneDADSU("S40.G01.00.003", "31122025")
                + ligneDADSU("S40.G28.05.029.001", b.montant);
        return t + ligneDADSU("S90.G01.00.001", "00000");
    };
    const Bloc morel{"MOREL", "", "01021980", "01012025", "10000"};
    const auto partage = [](int ligne, const std::string& autre, int sienne, const std::string& ecart) {
        return "son bloc de la ligne " + std::to_string(ligne) + " a le même NIR que celui de " + autre + " à la ligne "
            + std::to_string(sienne) + ", " + ecart + " (S30.G01.00.001)";
    };
    struct Cas {
        const char* nom;
        std::vector<Bloc> blocs; // after MOREL's (lines 6 to 14; the next from line 15)
        std::vector<std::string> anomalies; // one per employee read
        std::vector<double> salaires;
    };
    const Cas cas[] = {
        {"married since", {{"MOREL", "DURAND", "01021980", "01072025", "5000"}}, {""}, {15000}},
        {"her usage name given as her birth name", {{"Morel ", "", "01021980", "01072025", "5000"}, {"DURAND", "MOREL", "01021980", "01082025", "1"}}, {""}, {15001}},
        {"another birth date",
         {{"MOREL", "", "02021980", "01072025", "5000"}},
         {partage(6, "MOREL Eve", 15, "avec une autre date de naissance"), partage(15, "MOREL Eve", 6, "avec une autre date de naissance")},
         {10000, 5000}},
        {"another name",
         {{"BLANC", "", "01021980", "01072025", "5000"}},
         {partage(6, "BLANC Eve", 15, "sous un autre nom"), partage(15, "MOREL Eve", 6, "sous un autre nom")},
         {10000, 5000}},
        {"her twin brother",
         {{"MOREL", "", "01021980", "01072025", "5000", "Paul"}},
         {partage(6, "MOREL Paul", 15, "sous un autre prénom"), partage(15, "MOREL Eve", 6, "sous un autre prénom")},
         {10000, 5000}},
        {"her first names given whole", {{"MOREL", "", "01021980", "01072025", "5000", "Eve Marie"}}, {""}, {15000}},
        // Each later block finds the identity it shares among the NIR's.
        {"two more persons, each declared twice",
         {{"BLANC", "", "05051975", "01072025", "5000"},
          {"DURAND", "", "07071970", "01072025", "3000", "Paul"},
          {"BLANC", "", "05051975", "01082025", "100"},
          {"DURAND", "", "07071970", "01092025", "200", "Paul"}},
         {partage(6, "BLANC Eve", 15, "sous un autre nom et avec une autre date de naissance"),
          partage(15, "MOREL Eve", 6, "sous un autre nom et avec une autre date de naissance"),
          partage(24, "MOREL Eve", 6, "sous un autre nom et un autre prénom, et avec une autre date de naissance")},
         {10000, 5100, 3200}},
        {"another person, declared twice",
         {{"BLANC", "", "05051975", "01072025", "5000"}, {"BLANC", "", "05051975", "01082025", "100"}},
         {partage(6, "BLANC Eve", 15, "sous un autre nom et avec une autre date de naissance"),
          partage(15, "MOREL Eve", 6, "sous un autre nom et avec une autre date de naissance")},
         {10000, 5100}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<Bloc> blocs = {morel};
        blocs.insert(blocs.end(), c.blocs.begin(), c.blocs.end());
        TDADSU d;
        d.lignes = LignesDADSU(fichier(blocs));
        AnalyseLignesDADSU(d);
        ASSERT_EQ(RefusDADSU(d), "");
        const std::vector<XSalarie>& x = d.societes.at(0).salaries;
        ASSERT_EQ(x.size(), c.anomalies.size());
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(x[i].anomalie, c.anomalies[i]) << i;
            EXPECT_DOUBLE_EQ(x[i].TotalMontants(), c.salaires[i]) << i;
        }
        // Neither taken for absent.
        EXPECT_TRUE(d.societes[0].SalariePresent("MOREL", "Eve", "19800201"));
    }
}

// A period given twice (same dates and amount) counts once, in one block or
// two, and the reader keeps the line of each one left out; the same dates at
// another amount, or the same amount at other dates, still count.
TEST(DADSULecture, APeriodGivenTwiceCountsOnce)
{
    const auto periode = [](const char* debut, const char* fin, const char* montant) {
        return ligneDADSU("S40.G01.00.001", debut) + ligneDADSU("S40.G01.00.003", fin) + ligneDADSU("S40.G28.05.029.001", montant);
    };
    const std::string identite = ligneDADSU("S30.G01.00.001", "1") + ligneDADSU("S30.G01.00.002", "LEROY")
        + ligneDADSU("S30.G01.00.003", "Jean") + ligneDADSU("S30.G01.00.009", "12041965");
    const std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
        + ligneDADSU("S20.G01.00.001", "911111111") + ligneDADSU("S20.G01.00.002", "ALPHA") + identite
        + periode("01012025", "30062025", "10000.50") + periode("01072025", "31122025", "10000.50")
        + periode("01012025", "30062025", "10000.5") + periode("01072025", "31122025", "500") + identite
        + ligneDADSU("S30.G01.00.007", "01") + periode("01012025", "30062025", "10000.50") + ligneDADSU("S90.G01.00.001", "00000");
    TDADSU d;
    d.lignes = LignesDADSU(t);
    AnalyseLignesDADSU(d);
    ASSERT_EQ(RefusDADSU(d), "");
    const XSociete& s = d.societes.at(0);
    ASSERT_EQ(s.salaries.size(), 1u);
    const XSalarie& x = s.salaries[0];
    EXPECT_EQ(x.anomalie, "");
    ASSERT_EQ(x.periodes.size(), 3u);
    EXPECT_EQ(x.periodes[0].ligne, 9u);
    EXPECT_EQ(x.periodes[2].montant, 500);
    EXPECT_DOUBLE_EQ(x.TotalMontants(), 20501);
    EXPECT_EQ(s.periodesRepetees, (std::vector<std::pair<size_t, size_t>>{{0, 15}, {0, 26}}));
}

// One NIR typed for a whole staff: each identity refused once, with the
// periods of both its blocks.
TEST(DADSULecture, ANirOfManyIdentitiesRefusesEachOnceWithAllItsPeriods)
{
    constexpr size_t kIdentites = 16000;
    std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
        + ligneDADSU("S20.G01.00.001", "911111111") + ligneDADSU("S20.G01.00.002", "ALPHA");
    for (const char* debut : {"01012025", "01072025"})
        for (size_t i = 0; i < kIdentites; ++i) {
            std::string nom = "NOM";
            for (size_t n = i + 1; n > 0; n /= 26)
                nom += static_cast<char>('A' + n % 26);
            t += ligneDADSU("S30.G01.00.001", "1800169100200") + ligneDADSU("S30.G01.00.002", nom) + ligneDADSU("S30.G01.00.003", "Eve")
                + ligneDADSU("S30.G01.00.009", "01021980") + ligneDADSU("S40.G01.00.001", debut)
                + ligneDADSU("S40.G01.00.003", debut[2] == '0' ? "30062025" : "31122025") + ligneDADSU("S40.G28.05.029.001", "100");
        }
    TDADSU d;
    d.lignes = LignesDADSU(t + ligneDADSU("S90.G01.00.001", "00000"));
    AnalyseLignesDADSU(d);
    ASSERT_EQ(RefusDADSU(d), "");
    const std::vector<XSalarie>& x = d.societes.at(0).salaries;
    ASSERT_EQ(x.size(), kIdentites);
    EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](const XSalarie& s) {
        return !s.EstValide() && s.periodes.size() == 2u && s.TotalMontants() == 200;
    }));
}

std::string lit(const fs::path& f);

// The fuzz seeds reach every refusal of an identity or a period, so that the
// sanitized replay of the seeds runs them.
TEST(DADSULecture, TheFuzzSeedsReachEveryRefusalOfAnIdentityOrAPeriod)
{
    struct Cas {
        const char* graine;
        std::vector<std::string> anomalies; // each in some employee's
        size_t nirsReunis, periodesRepetees;
    };
    const Cas cas[] = {
        {"nir-deux-identites", {"sous un autre prénom (S30", "sous un autre nom et un autre prénom (S30"}, 0, 0},
        {"identite-deux-nir", {"et leurs périodes d'emploi se chevauchent"}, 1, 0},
        {"periode-deux-fois", {"donne une seconde fois la rubrique S40.G28.05.029.001"}, 0, 1},
        {"neuf-periodes", {}, 0, 1},
        {"periode-sans-fin",
         {"n'a pas de date de fin (rubrique S40.G01.00.003)", "n'a pas de date de début (rubrique S40.G01.00.001)",
          "la ligne 58 devrait ouvrir le bloc du salarié par son NIR"},
         0,
         0},
    };
    for (const std::string cible : {"dadsu", "dadsu_import"})
        for (const Cas& c : cas) {
            SCOPED_TRACE(cible + "/" + c.graine);
            TDADSU d;
            d.lignes = LignesDADSU(lit(fs::path(IFC_SOURCE_DIR) / "fuzz" / "corpus" / cible / c.graine));
            AnalyseLignesDADSU(d);
            ASSERT_EQ(RefusDADSU(d), "");
            const XSociete& s = d.societes.at(0);
            for (const std::string& a : c.anomalies)
                EXPECT_TRUE(std::any_of(s.salaries.begin(), s.salaries.end(),
                                        [&a](const XSalarie& x) { return x.anomalie.find(a) != std::string::npos; }))
                    << a;
            EXPECT_EQ(s.nirsReunis.size(), c.nirsReunis);
            EXPECT_EQ(s.periodesRepetees.size(), c.periodesRepetees);
        }
}

// Every rubric the model takes, each with its own value, from a Windows-1252
// file whose lines are ASCII but one; rubrics of another record with the same
// number, or unknown, are not taken.
TEST_F(ImporteDADSUTest, EveryRubricTakenGoesToItsField)
{
    std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01");
    t += ligneDADSU("S20.G01.00.001", "911111111") + ligneDADSU("S20.G01.00.002", "ALPHA")
        + ligneDADSU("S20.G01.00.008", "00010") + ligneDADSU("S20.G01.00.003.001", "01012025")
        + ligneDADSU("S20.G01.00.003.002", "31122025") + ligneDADSU("S20.G01.00.009.001", "1 RUE A")
        + ligneDADSU("S20.G01.00.009.006", "BAT B") + ligneDADSU("S20.G01.00.009.010", "75001")
        + ligneDADSU("S20.G01.00.009.012", "PARIS") + ligneDADSU("S80.G01.00.006", "4332A")
        + ligneDADSU("S21.G01.00.002", "PAS LE NOM") + ligneDADSU("S20.G01.00.099", "inconnue");
    t += ligneDADSU("S30.G01.00.001", "1650412") + ligneDADSU("S30.G01.00.002", "MARTIN")
        + ligneDADSU("S30.G01.00.004", "H\xC9LAS") + ligneDADSU("S30.G01.00.003", "Anne Marie")
        + ligneDADSU("S30.G01.00.009", "12041965") + ligneDADSU("S30.G01.00.007", "02")
        + ligneDADSU("S30.G01.00.008.001", "2 RUE C") + ligneDADSU("S30.G01.00.008.006", "ESC D")
        + ligneDADSU("S30.G01.00.008.010", "69001") + ligneDADSU("S30.G01.00.008.012", "LYON")
        + ligneDADSU("S45.G01.00.001.001", "01031990") + ligneDADSU("S40.G10.05.016", "1486")
        + ligneDADSU("S31.G01.00.002", "PAS LE NOM");
    t += ligneDADSU("S40.G01.00.001", "01012025") + ligneDADSU("S40.G01.00.003", "30062025")
        + ligneDADSU("S40.G28.05.029.001", "0") + ligneDADSU("S40.G40.00.035.001", "0")
        + ligneDADSU("S45.G05.15.001.001", "1234.50") + ligneDADSU("S40.G10.05.015.001", "4");
    t += ligneDADSU("S40.G01.00.001", "01072025") + ligneDADSU("S40.G01.00.003", "31122025")
        + ligneDADSU("S40.G28.05.029.001", "0") + ligneDADSU("S40.G40.00.035.001", "2000")
        + ligneDADSU("S40.G10.05.015.002", "03");
    t += ligneDADSU("S20.G01.00.001", "922222222") + ligneDADSU("S20.G01.00.002", "BETA")
        + ligneDADSU("S20.G01.00.008", "00020") + ligneDADSU("S80.G01.00.001.002", "00099");
    t += ligneDADSU("S90.G01.00.001", "00000");

    TDADSU d;
    d.FixeFichier(ecrit("rubriques.txt", t).string());
    AnalyseDADSU(d);
    ASSERT_FALSE(d.EnErreur());
    EXPECT_EQ(RefusDADSU(d), "");
    EXPECT_EQ(d.Version(), "V01X12");
    EXPECT_EQ(d.Nature(), "01");
    ASSERT_EQ(d.societes.size(), 2u);
    const XSociete& a = d.societes[0];
    EXPECT_EQ(a.nom, "ALPHA");
    EXPECT_EQ(a.siret, "91111111100010");
    EXPECT_EQ(a.debut, "01012025");
    EXPECT_EQ(a.fin, "31122025");
    EXPECT_EQ(a.ape, "4332A");
    EXPECT_EQ(a.adresse, "1 RUE A BAT B");
    EXPECT_EQ(a.codePostal, "75001");
    EXPECT_EQ(a.ville, "PARIS");
    ASSERT_EQ(a.salaries.size(), 1u);
    const XSalarie& x = a.salaries[0];
    EXPECT_EQ(x.anomalie, "");
    EXPECT_EQ(x.nir, "1650412");
    EXPECT_EQ(x.nomNaissance, "MARTIN");
    EXPECT_EQ(x.nomUsage, "H\xC3\x89LAS");
    EXPECT_EQ(x.prenoms, "Anne Marie");
    EXPECT_EQ(x.naissance, "19650412");
    EXPECT_EQ(x.sexe, "2");
    EXPECT_EQ(x.adresse1, "2 RUE C");
    EXPECT_EQ(x.adresse2, "ESC D");
    EXPECT_EQ(x.codePostal, "69001");
    EXPECT_EQ(x.ville, "LYON");
    EXPECT_EQ(x.entree, "19900301");
    EXPECT_EQ(x.convention, d.ConventionIDCC("1486"));
    ASSERT_EQ(x.periodes.size(), 2u);
    EXPECT_EQ(x.periodes[0].debut, "20250101");
    EXPECT_EQ(x.periodes[0].fin, "20250630");
    EXPECT_DOUBLE_EQ(x.periodes[0].montant, 1234.5);
    EXPECT_EQ(x.periodes[0].categorie, '1');
    EXPECT_EQ(x.periodes[0].categorieConvention, '2');
    EXPECT_DOUBLE_EQ(x.periodes[1].montant, 2000);
    EXPECT_EQ(x.periodes[1].categorie, '3');
    EXPECT_EQ(x.periodes[1].categorieConvention, '4');
    const XSociete& b = d.societes[1];
    EXPECT_EQ(b.nom, "BETA 00099");
    EXPECT_EQ(b.siret, "92222222200099");
    EXPECT_TRUE(b.salaries.empty());
}

// A file's lines ended by a line feed, a carriage return and a line feed,
// or a carriage return alone (old Mac files) read alike, whether the file or
// its text is split; through the window, the example ended by carriage
// returns brings its whole staff.
TEST_F(ImporteDADSUTest, EveryLineEndReadsAlike)
{
    const auto finissant = [](std::string texte, const std::string& fin) {
        std::string t;
        for (size_t debut = 0, crlf; debut < texte.size(); debut = crlf + 2) {
            crlf = texte.find("\r\n", debut);
            if (crlf == std::string::npos)
                crlf = texte.size();
            t += texte.substr(debut, crlf - debut) + fin;
        }
        return t;
    };
    // In UTF-8, with one damaged line (a Windows-1252 letter): the other
    // lines are still read as UTF-8.
    std::string source = deuxSocietes();
    for (size_t p; (p = source.find("'Eve'")) != std::string::npos;)
        source.replace(p, 5, "'\xC3\x88ve'");
    source.replace(source.find("'MOREL'"), 7, "'MOR\xC9L'");
    TDADSU reference;
    reference.FixeFichier(ecrit("crlf.txt", source).string());
    AnalyseDADSU(reference);
    ASSERT_EQ(reference.societes.size(), 2u);
    ASSERT_EQ(reference.societes[1].salaries.size(), 2u);
    EXPECT_EQ(reference.societes[1].salaries[1].prenoms, "\xC3\x88ve");
    for (const char* fin : {"\n", "\r", "\r\n\r"}) {
        SCOPED_TRACE(fin[1] == '\0' ? (fin[0] == '\r' ? "CR" : "LF") : "CRLF then CR");
        const std::string texte = finissant(source, fin);
        TDADSU d;
        d.FixeFichier(ecrit("fins.txt", texte).string());
        AnalyseDADSU(d);
        ASSERT_FALSE(d.EnErreur());
        EXPECT_EQ(RefusDADSU(d), "");
        ASSERT_EQ(d.societes.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(d.societes[i].siret, reference.societes[i].siret);
            EXPECT_EQ(d.societes[i].ape, "4332A");
            ASSERT_EQ(d.societes[i].salaries.size(), reference.societes[i].salaries.size());
            for (size_t j = 0; j < d.societes[i].salaries.size(); ++j) {
                EXPECT_EQ(d.societes[i].salaries[j].prenoms, reference.societes[i].salaries[j].prenoms);
                EXPECT_EQ(d.societes[i].salaries[j].nomNaissance, reference.societes[i].salaries[j].nomNaissance);
                EXPECT_EQ(d.societes[i].salaries[j].TotalMontants(), reference.societes[i].salaries[j].TotalMontants());
            }
        }
        // The text split as the file: an empty line between two carriage
        // returns stays a line.
        std::vector<std::string> lignes = LignesDADSU(source);
        if (std::string(fin).size() == 3)
            for (size_t i = lignes.size(); i-- > 0;)
                lignes.insert(lignes.begin() + static_cast<long>(i) + 1, "");
        EXPECT_EQ(LignesDADSU(texte), lignes);
        EXPECT_EQ(d.lignesLues, lignes.size());
    }

    ScriptedRuntime& r = importe(ecrit("mac.txt", finissant(readBytes(kExemple), "\r")), "expect window DADSU2\nselect TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
    EXPECT_NO_THROW(r.finish());
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(personnes(codes[0]).size(), 20u);
}

// The DADS-U gives the 2008 activity code: kept whole in its field, the 2003
// one left as it was; an older four-character code goes to the 2003 field.
TEST_F(ImporteDADSUTest, TheActivityCodeGoesWholeToItsNomenclature)
{
    const std::string code = exempleImporte();
    ASSERT_FALSE(code.empty());
    HLitRecherche("SOCIETE", "CODSOC", code);
    EXPECT_EQ(SupprimeEspaces(SOCIETE.text(societe::APE2008)), "4332A");
    EXPECT_EQ(SupprimeEspaces(SOCIETE.text(societe::APE)), "");

    // One company imported three times over.
    struct Cas {
        const char* fichier;
        const char* ape2003;
        const char* ape2008;
    };
    const Cas cas[] = {
        {"742C", "742C", ""},
        {"43.32a", "742C", "4332A"},
        {"1623Z", "742C", "1623Z"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fichier);
        std::string t = deuxSocietes();
        for (size_t p; (p = t.find("'4332A ")) != std::string::npos;)
            t.replace(p, 7, "'" + std::string(c.fichier));
        TDADSU d;
        d.lignes = LignesDADSU(t);
        AnalyseLignesDADSU(d);
        ASSERT_EQ(d.societes.size(), 2u);
        d.societeChoisie = 1;
        ScriptedRuntime& r = script("");
        RechercheSociete(d);
        EXPECT_NO_THROW(r.finish());
        ASSERT_FALSE(d.EnErreur());
        HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
        EXPECT_EQ(SupprimeEspaces(SOCIETE.text(societe::APE)), c.ape2003);
        EXPECT_EQ(SupprimeEspaces(SOCIETE.text(societe::APE2008)), c.ape2008);
    }
    EXPECT_EQ(societes().size(), 2u);
}

// Each leaver asked about in turn: the question reads the same for a man
// and for a woman (« a quitté »: no agreement after "avoir").
TEST_F(ImporteDADSUTest, TheLeaverQuestionReadsTheSameForAManAndAWoman)
{
    ScriptedRuntime& r = importe(kExemple, "expect window DADSU2\nselect TABLE2=~CANUTS\nanswer TF0\nbox 2\nbox 2\n");
    EXPECT_NO_THROW(r.finish());
    std::vector<std::string> questions;
    for (const std::string& l : boites)
        if (l.find(" a quitt") != std::string::npos)
            questions.push_back(l.substr(0, l.find(" le ")));
    EXPECT_EQ(questions, (std::vector<std::string>{"« Paul HUET » a quitté la société « MENUISERIE DES CANUTS »", "« Chloe ROUX » a quitté la société « MENUISERIE DES CANUTS »"}));
}

TEST_F(ImporteDADSUTest, TheExampleFileBringsItsStaffAndAsksOnceAboutLeavers)
{
    // Two companies: the first is chosen; the two leavers are refused for all.
    ScriptedRuntime& r = importe(kExemple, "expect window DADSU2\nselect TABLE2=~CANUTS\nanswer TF0\nbox 4\n");
    EXPECT_NO_THROW(r.finish());
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    HLitRecherche("SOCIETE", "CODSOC", codes[0]);
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "MENUISERIE DES CANUTS");
    EXPECT_EQ(SOCIETE.text(societe::SIRET), "90000000100017");
    EXPECT_EQ(SOCIETE.integer(societe::TOTEFF, 1), 18);
    auto p = personnes(codes[0]);
    EXPECT_EQ(p.size(), 18u);
    EXPECT_EQ(trouve(p, "HUET"), nullptr);
    EXPECT_EQ(trouve(p, "ROUX"), nullptr);
    ASSERT_NE(trouve(p, "BERTHIER"), nullptr);
    EXPECT_EQ(trouve(p, "BERTHIER")->categorie, "1");
    EXPECT_EQ(trouve(p, "FAURE")->convention, "3");
    EXPECT_EQ(trouve(p, "JOLY")->convention, "5");
    int questions = 0;
    for (const std::string& l : boites) {
        if (l.find("a quitt") == std::string::npos)
            continue;
        ++questions;
        // The names quoted in French quotation marks.
        EXPECT_EQ(l.find('"'), std::string::npos) << l;
        // The past participle of "avoir" agrees with no subject.
        EXPECT_NE(l.find(" » a quitté la société « "), std::string::npos) << l;
        EXPECT_NE(l.find("la société « MENUISERIE DES CANUTS » le "), std::string::npos) << l;
    }
    EXPECT_EQ(questions, 1);

    // Again, leavers taken: an address edited by hand is matched and
    // replaced, a director and a person no longer declared are found apart.
    HLitRecherche("CLISOC", "CODSOC", codes[0]);
    for (; !HEnDehors() && CLISOC.text(clisoc::NOM) != "CARON"; HLitSuivant("CLISOC", "CODSOC")) {
    }
    CLISOC.setText(clisoc::Adresse1, "AILLEURS");
    CLISOC.setText(clisoc::PRENOM, "Marc");
    HModifie("CLISOC");
    for (const auto& [nom, categorie] : {std::pair<const char*, const char*>{"PATRON", "0"}, {"PARTI", "3"}}) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, std::string("01") + (categorie[0] == '0' ? "999991" : "999992") + "1");
        CLISOC.setText(clisoc::CODSOC, codes[0]);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        HAjoute("CLISOC");
    }
    ScriptedRuntime& r2 = importe(kExemple, "select TABLE2=~CANUTS\nanswer TF0\nno\nbox 3\n");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_TRUE(envoye(r2.log(), questionAbsent("PARTI")));
    p = personnes(codes[0]);
    EXPECT_EQ(p.size(), 22u);
    EXPECT_EQ(trouve(p, "CARON")->adresse, "3 RUE DES FLEURS");
    EXPECT_NE(trouve(p, "PARTI"), nullptr);
    ScriptedRuntime& r3 = importe(kExemple, "select TABLE2=~CANUTS\nanswer TF0\nyes\nbox 2\nbox 1\n");
    EXPECT_NO_THROW(r3.finish());
    p = personnes(codes[0]);
    EXPECT_EQ(trouve(p, "PARTI"), nullptr);
    EXPECT_NE(trouve(p, "PATRON"), nullptr);
    // The leaver refused one by one is deleted with its rows.
    EXPECT_EQ(trouve(p, "HUET"), nullptr);
    EXPECT_NE(trouve(p, "ROUX"), nullptr);
    HLitRecherche("SOCIETE", "CODSOC", codes[0]);
    EXPECT_EQ(SOCIETE.integer(societe::TOTEFF, 1), 19);
}

TEST_F(ImporteDADSUTest, BadFilesNaturesAndVersionsWriteNothing)
{
    ScriptedRuntime& r = importe(ecrit("vide.txt", ""), "");
    EXPECT_TRUE(envoye(r.log(), "ERREUR,Votre DADSU est invalide : le fichier est vide."));
    ScriptedRuntime& r2 = importe(ecrit("vieux.txt", deuxSocietes("V01X05")), "");
    EXPECT_TRUE(envoye(r2.log(), "ERREUR,Version de norme DADS-U non prise en charge : « V01X05 » (versions prises en charge : V01X06 à V01X16)."))
        << ::testing::PrintToString(r2.log());
    ScriptedRuntime& r2b = importe(ecrit("sansversion.txt", deuxSocietes("")), "");
    EXPECT_TRUE(envoye(r2b.log(), "ERREUR,Version de norme DADS-U absente : le fichier n'indique pas sa version de norme (rubrique S10.G01.00.011)."))
        << ::testing::PrintToString(r2b.log());
    ScriptedRuntime& r3 = importe(ecrit("n03.txt", deuxSocietes("V01X12", "03")), "select TABLE2=~911111111\nanswer TF0\nbox 2\n");
    EXPECT_NO_THROW(r3.finish());
    // Escape in the company choice.
    ScriptedRuntime& r4 = importe(ecrit("deux.txt", deuxSocietes()), "expect window DADSU2\nanswer ESC\n");
    EXPECT_NO_THROW(r4.finish());
    EXPECT_TRUE(societes().empty());
    // "Ignorer" goes on; the company only.
    ScriptedRuntime& r5 = importe(ecrit("n03.txt", deuxSocietes("V01X12", "03")),
                                  "select TABLE2=~922222222\nanswer TF0\nbox 1\n", true);
    EXPECT_NO_THROW(r5.finish());
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    HLitRecherche("SOCIETE", "CODSOC", codes[0]);
    EXPECT_EQ(SOCIETE.text(societe::SIRET), "92222222200010");
    EXPECT_TRUE(personnes(codes[0]).empty());
    LectureSeule = true;
    ScriptedRuntime& r6 = script("");
    ImporteDADSU(false);
    EXPECT_FALSE(envoye(r6.log(), "Ouvre,DADSU_IFC"));
    LectureSeule = false;
}

std::string lit(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file cut short, or one where nobody has a period, would make the whole
// staff leavers or absent: it is refused before any question, and the
// dossier stays as it was.
TEST_F(ImporteDADSUTest, AHalfFileOrAFileWithoutPeriodsIsRefusedBeforeAnyQuestion)
{
    ScriptedRuntime& r0 = importe(kExemple, "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
    EXPECT_NO_THROW(r0.finish());
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    const size_t avant = personnes(codes[0]).size();
    ASSERT_EQ(avant, 20u);

    const std::string exemple = lit(kExemple);
    std::string sansPeriodes;
    for (const std::string& l : LignesDADSU(exemple))
        if (l.rfind("S40.", 0) != 0)
            sansPeriodes += l + "\n";
    struct Cas {
        const char* nom;
        std::string texte, message;
    };
    const Cas cas[] = {
        {"half a file", exemple.substr(0, exemple.size() / 2), "son enregistrement de fin (S90) manque"},
        {"a file cut in its end record", exemple.substr(0, exemple.size() - 10), "son enregistrement de fin (S90) manque"},
        {"no period at all", sansPeriodes, "aucun salarié n'y a de période d'emploi (S40)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ScriptedRuntime& r = importe(ecrit("cas.txt", c.texte), "");
        EXPECT_NO_THROW(r.finish());
        EXPECT_TRUE(contient(r.log(), "ERREUR,Votre DADSU est invalide : ") && contient(r.log(), c.message));
        EXPECT_FALSE(contient(r.log(), "OUINON,"));
        EXPECT_FALSE(contient(r.log(), "Ouvre,DADSU2"));
        EXPECT_FALSE(contient(r.log(), "a quitt"));
        EXPECT_EQ(societes(), codes);
        EXPECT_EQ(personnes(codes[0]).size(), avant);
    }
}

// An employee refused for his data is still declared: the person he may be
// is neither offered for deletion nor changed; only the truly absent one
// is. A file that has lost every birth name is refused before any question.
TEST_F(ImporteDADSUTest, ARefusedEmployeeIsNeverTakenForAnAbsentOne)
{
    const std::vector<std::string> codes = {exempleImporte()};
    ASSERT_FALSE(codes[0].empty());
    const auto avant = personnes(codes[0]);
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "019999921");
    CLISOC.setText(clisoc::CODSOC, codes[0]);
    CLISOC.setText(clisoc::NOM, "PARTI");
    CLISOC.setText(clisoc::CATEGORIE, "3");
    HAjoute("CLISOC");

    // BERTHIER's birth date is no date; CARON's names are gone (he is known
    // by his first name and birth date); DELMAS's period amount is no amount.
    std::string fautif, sansNoms, sansNaissances;
    std::string nir;
    for (const std::string& l : LignesDADSU(lit(kExemple))) {
        if (l.rfind("S30.G01.00.001,", 0) == 0)
            nir = l;
        std::string ligne = l;
        if (nir.find("1700169100200") != std::string::npos && l.rfind("S30.G01.00.009,", 0) == 0)
            ligne = "S30.G01.00.009,'-1011965'";
        if (nir.find("2720369102202") != std::string::npos && l.rfind("S40.G28.05.029.001,", 0) == 0)
            ligne = "S40.G28.05.029.001,'1e308'";
        const bool nom = l.rfind("S30.G01.00.002,", 0) == 0 || l.rfind("S30.G01.00.004,", 0) == 0;
        if (!(nom && nir.find("1710269101201") != std::string::npos))
            fautif += ligne + "\n";
        if (l.rfind("S30.G01.00.002,", 0) != 0)
            sansNoms += l + "\n";
        if (l.rfind("S30.G01.00.009,", 0) != 0)
            sansNaissances += l + "\n";
    }
    ScriptedRuntime& r = importe(ecrit("fautif.txt", fautif), "select TABLE2=~CANUTS\nanswer TF0\nyes\nbox 3\n");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(contient(r.log(), "INFO,3 salarié(s) non importé(s)")) << ::testing::PrintToString(r.log());
    EXPECT_TRUE(envoye(r.log(), questionAbsent("PARTI")))
        << ::testing::PrintToString(r.log());
    const auto apres = personnes(codes[0]);
    ASSERT_EQ(apres.size(), avant.size());
    EXPECT_EQ(trouve(apres, "PARTI"), nullptr);
    for (const char* nom : {"BERTHIER", "CARON", "DELMAS"}) {
        SCOPED_TRACE(nom);
        ASSERT_NE(trouve(apres, nom), nullptr);
        EXPECT_EQ(trouve(apres, nom)->code, trouve(avant, nom)->code);
        EXPECT_EQ(trouve(apres, nom)->salaire, trouve(avant, nom)->salaire);
    }

    ScriptedRuntime& r2 = importe(ecrit("sans-noms.txt", sansNoms), "");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_TRUE(envoye(r2.log(), "ERREUR,Votre DADSU est invalide : aucun salarié n'y a de nom de naissance (S30.G01.00.002)."))
        << ::testing::PrintToString(r2.log());
    EXPECT_FALSE(contient(r2.log(), "OUINON,"));
    EXPECT_EQ(personnes(codes[0]).size(), avant.size());
    ScriptedRuntime& r3 = importe(ecrit("sans-naissances.txt", sansNaissances), "");
    EXPECT_NO_THROW(r3.finish());
    EXPECT_TRUE(envoye(r3.log(), "ERREUR,Votre DADSU est invalide : aucun salarié n'y a de date de naissance (S30.G01.00.009)."))
        << ::testing::PrintToString(r3.log());
    EXPECT_FALSE(contient(r3.log(), "OUINON,"));
    EXPECT_EQ(personnes(codes[0]).size(), avant.size());
}

// A person of the dossier whom the file declares with a damaged name or
// birth date is refused: neither offered for deletion as absent nor
// replaced by a new person, whatever the damage.
TEST_F(ImporteDADSUTest, ADamagedNameOrBirthDateIsNeitherAbsentNorANewPerson)
{
    const std::vector<std::string> codes = {exempleImporte()};
    ASSERT_FALSE(codes[0].empty());
    const auto avant = personnes(codes[0]);
    struct Forme {
        const char* nom;
        std::string rubrique, valeur;
    };
    const Forme formes[] = {
        {"first name empty", "S30.G01.00.003", ""},
        {"NUL in the name", "S30.G01.00.002", std::string("BERT\0HIER", 9)},
        {"escape in the name", "S30.G01.00.002", "BERTHIER\x1B[0m"},
        // The file is UTF-8 (another employee's city has an accent): bytes
        // that are no UTF-8 are damage.
        {"name not UTF-8", "S30.G01.00.002", "BERTHIER\xC3("},
        {"name of a megabyte", "S30.G01.00.002", "BERTHIER" + std::string(1 << 20, 'E')},
        {"born in 1800", "S30.G01.00.009", "01011800"},
        {"birth date blank", "S30.G01.00.009", ""},
    };
    for (const Forme& f : formes) {
        SCOPED_TRACE(f.nom);
        std::string texte, nir;
        for (const std::string& l : LignesDADSU(lit(kExemple))) {
            if (l.rfind("S30.G01.00.001,", 0) == 0)
                nir = l;
            if (nir.find("1700169100200") != std::string::npos && l.rfind(f.rubrique + ",", 0) == 0)
                texte += f.rubrique + ",'" + f.valeur + "'\n";
            else if (nir.find("1710269101201") != std::string::npos && l.rfind("S30.G01.00.008.012,", 0) == 0)
                texte += "S30.G01.00.008.012,'V\xC3\x89NISSIEUX'\n";
            else
                texte += l + "\n";
        }
        ScriptedRuntime& r = importe(ecrit("abime.txt", texte), "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
        EXPECT_NO_THROW(r.finish());
        EXPECT_TRUE(contient(r.log(), "INFO,1 salarié(s) non importé(s), leurs données sont impossibles : "))
            << ::testing::PrintToString(r.log());
        EXPECT_FALSE(contient(r.log(), "OUINON,")) << ::testing::PrintToString(r.log());
        const auto apres = personnes(codes[0]);
        ASSERT_EQ(apres.size(), avant.size());
        ASSERT_NE(trouve(apres, "BERTHIER"), nullptr);
        EXPECT_EQ(trouve(apres, "BERTHIER")->code, trouve(avant, "BERTHIER")->code);
        EXPECT_EQ(trouve(apres, "BERTHIER")->salaire, trouve(avant, "BERTHIER")->salaire);
    }
}

// A date rubric (here a period's start) is read as InverseDate gives it, and
// judged by the calendar (years 1800 to 2199): calendar days, impossible
// ones, and random digits.
TEST_F(ImporteDADSUTest, DatesReadAsInverseDateGivesThemAndJudgedByTheCalendar)
{
    std::vector<std::string> dates = {"12041965", "29022024", "29022000", "31121800", "01012199", " 01012025 ",
                                      "29022100", "29021900", "31041999", "00012000", "01132000", "01011799",
                                      "01012200", "32012000", "0101200", "010120000", "01O12000", "-1011965"};
    std::mt19937 aleas(11);
    for (int i = 0; i < 300; ++i) {
        std::string t;
        for (int c = 0; c < 8; ++c)
            t += static_cast<char>('0' + aleas() % 10);
        // Days and months of one or two digits, years inside the range.
        if (i % 2)
            t.replace(4, 2, i % 4 == 1 ? "19" : "20");
        dates.push_back(t);
    }
    std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
        + ligneDADSU("S20.G01.00.001", "933333333") + ligneDADSU("S20.G01.00.002", "SOCIETE") + ligneDADSU("S20.G01.00.008", "00010");
    // One person each: his own NIR and first name.
    for (size_t i = 0; i < dates.size(); ++i) {
        std::string prenom = "Jean";
        for (size_t n = i + 1; n > 0; n /= 26)
            prenom += static_cast<char>('a' + n % 26);
        t += ligneDADSU("S30.G01.00.001", std::to_string(i + 1)) + ligneDADSU("S30.G01.00.002", "NOM")
            + ligneDADSU("S30.G01.00.003", prenom) + ligneDADSU("S30.G01.00.009", "12041965")
            + ligneDADSU("S40.G01.00.001", dates[i]) + ligneDADSU("S40.G01.00.003", "31122025");
    }
    t += ligneDADSU("S90.G01.00.001", "00000");
    TDADSU d;
    d.FixeFichier(ecrit("dates.txt", t).string());
    AnalyseDADSU(d);
    ASSERT_EQ(d.societes.size(), 1u);
    const auto& lus = d.societes[0].salaries;
    ASSERT_EQ(lus.size(), dates.size());
    for (size_t i = 0; i < dates.size(); ++i) {
        SCOPED_TRACE("\"" + dates[i] + "\"");
        const std::string nette = NettoieChaine(dates[i], 3);
        const std::chrono::year_month_day jour{
            std::chrono::year(nette.size() == 8 ? std::atoi(nette.substr(4).c_str()) : 0),
            std::chrono::month(nette.size() == 8 ? static_cast<unsigned>(std::atoi(nette.substr(2, 2).c_str())) : 0),
            std::chrono::day(nette.size() == 8 ? static_cast<unsigned>(std::atoi(nette.substr(0, 2).c_str())) : 0)};
        // A period can only start after the birth (12 April 1965), as the
        // person card takes an entry.
        const bool valide = nette.find_first_not_of("0123456789") == std::string::npos && jour.ok()
            && jour.year() >= std::chrono::year(1800) && jour.year() <= std::chrono::year(2199)
            && InverseDate(nette, 0) > "19650412";
        EXPECT_EQ(lus[i].anomalie.empty(), valide) << lus[i].anomalie;
        ASSERT_EQ(lus[i].periodes.size(), 1u);
        EXPECT_EQ(lus[i].periodes[0].debut, InverseDate(nette, 0));
    }
}

// A value that cannot be right keeps its employee out, named with the
// rubric; the other employees come in.
TEST_F(ImporteDADSUTest, AnEmployeeWithAnImpossibleValueIsNamedAndLeftOut)
{
    struct Cas {
        const char* nom;
        std::string rubrique, valeur, message;
        std::string qui = "FAUTIF Jean"; // as the message names him
    };
    const Cas cas[] = {
        {"negative birth date", "S30.G01.00.009", "-1011965", "date impossible « -1011965 » (S30.G01.00.009)"},
        {"born in 1800", "S30.G01.00.009", "01011800", "date de naissance impossible « 01011800 » (S30.G01.00.009)"},
        {"born after today", "S30.G01.00.009", "01012199", "date de naissance impossible « 01012199 » (S30.G01.00.009)"},
        {"birth date blank", "S30.G01.00.009", "        ", "aucune date de naissance (S30.G01.00.009)"},
        {"no first name", "S30.G01.00.003", " ", "aucun prénom (S30.G01.00.003)", "FAUTIF"},
        {"NUL in the name", "S30.G01.00.002", std::string("FAU\0TIF", 7), "nom illisible « FAU?TIF » (S30.G01.00.002)",
         "FAU?TIF Jean"},
        {"escape in the first names", "S30.G01.00.003", "Je\x1B[2Jan", "prénoms illisibles « Je?[2Jan » (S30.G01.00.003)",
         "FAUTIF Je?[2Jan"},
        {"a name of a megabyte", "S30.G01.00.002", std::string(1 << 20, 'A'),
         "la valeur de la ligne 16 (rubrique S30.G01.00.002) est trop longue : 1048576 caractères pour 80 au plus",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA... Jean"},
        {"pay above the highest salary", "S40.G40.00.035.001", "200000000.00",
         "montant impossible « 200000000.00 » (S40.G40.00.035.001)"},
        {"one digit", "S30.G01.00.009", "1", "date impossible « 1 » (S30.G01.00.009)"},
        {"month 00", "S30.G01.00.009", "30000101", "date impossible « 30000101 » (S30.G01.00.009)"},
        {"31 February", "S40.G01.00.003", "31022025", "date impossible « 31022025 » (S40.G01.00.003)"},
        {"400 digits", "S40.G28.05.029.001", std::string(400, '9'),
         "la valeur de la ligne 22 (rubrique S40.G28.05.029.001) est trop longue : 400 caractères pour 20 au plus"},
        {"exponent", "S40.G28.05.029.001", "1e308", "montant illisible « 1e308 » (S40.G28.05.029.001)"},
        {"not a number", "S40.G40.00.035.001", "nan", "montant illisible « nan » (S40.G40.00.035.001)"},
        {"negative pay", "S40.G28.05.029.001", "-1500.00", "montant négatif « -1500.00 » (S40.G28.05.029.001)"},
        {"no name", "S30.G01.00.002", "  ", "aucun nom (S30.G01.00.002)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
            + ligneDADSU("S20.G01.00.001", "933333333") + ligneDADSU("S20.G01.00.002", "SOCIETE") + ligneDADSU("S20.G01.00.008", "00010");
        const auto salarie = [&](const std::string& nir, const std::string& nom, bool fautif) {
            const auto v = [&](const std::string& rubrique, const std::string& valeur) {
                return ligneDADSU(rubrique, fautif && rubrique == c.rubrique ? c.valeur : valeur);
            };
            return ligneDADSU("S30.G01.00.001", nir) + v("S30.G01.00.002", nom) + v("S30.G01.00.003", "Jean")
                + v("S30.G01.00.009", "12041965") + ligneDADSU("S30.G01.00.007", "01") + ligneDADSU("S40.G01.00.001", "01012025")
                + v("S40.G01.00.003", "31122025")
                + v("S40.G28.05.029.001", "0") + v("S40.G40.00.035.001", "20000.00");
        };
        t += salarie("1", "BON", false) + salarie("2", "FAUTIF", true) + ligneDADSU("S90.G01.00.001", "00000");
        ScriptedRuntime& r = importe(ecrit("cas.txt", t), "");
        EXPECT_NO_THROW(r.finish());
        const std::string attendu = (c.valeur == "  " ? "Jean" : c.qui) + " (NIR 2) : " + c.message;
        EXPECT_TRUE(envoye(r.log(), "INFO,1 salarié(s) non importé(s), leurs données sont impossibles : " + attendu + "."))
            << ::testing::PrintToString(r.log());
        const auto codes = societes();
        ASSERT_EQ(codes.size(), 1u);
        const auto p = personnes(codes[0]);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].nom, "BON");
        EXPECT_DOUBLE_EQ(p[0].salaire, 20000);
        HLitRecherche("CLISOC", "CODSOC", codes[0]);
        EXPECT_EQ(CLISOC.text(clisoc::DateNaiss), "19650412");
    }
}

// The benchmarks' generated file at a small size: the chosen company's
// employees all come in as the file declares them (an employee declared in
// two blocks once, with every period), and a second import finds each of
// them again instead of adding them.
TEST_F(ImporteDADSUTest, AGeneratedFileBringsEveryEmployeeOfTheChosenCompany)
{
    generateur::DADSU g;
    g.societes = 3;
    g.salaries = 150;
    const fs::path f = sorties.path() / "genere.txt";
    {
        std::ofstream o(f, std::ios::binary);
        generateur::EcritDADSU(o, g);
    }
    const std::string choix = "expect window DADSU2\nselect TABLE2=~" + generateur::SirenDADSU(1) + "\nanswer TF0\n";
    ScriptedRuntime& r = importe(f, choix);
    EXPECT_NO_THROW(r.finish());
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    HLitRecherche("SOCIETE", "CODSOC", codes[0]);
    EXPECT_EQ(SOCIETE.text(societe::SIRET), generateur::SiretDADSU(1));
    const auto attendus = generateur::SalariesDADSU(g, 1);
    auto p = personnes(codes[0]);
    ASSERT_EQ(p.size(), attendus.size());
    std::set<std::string> vus;
    for (const generateur::SalarieDADSU& x : attendus) {
        const Personne* q = trouve(p, x.nom);
        ASSERT_NE(q, nullptr) << x.nom;
        vus.insert(q->code);
        EXPECT_EQ(q->prenom, x.prenoms) << x.nom;
        EXPECT_EQ(q->categorie, x.categorie) << x.nom;
        EXPECT_DOUBLE_EQ(q->salaire, x.salaire) << x.nom;
        HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine(q->code, 9) + codes[0]);
        EXPECT_EQ(CLISOC.text(clisoc::DateNaiss), x.naissance) << x.nom;
        EXPECT_EQ(CLISOC.text(clisoc::NomJeuneFille), x.nomNaissance) << x.nom;
    }
    EXPECT_EQ(vus.size(), attendus.size());

    ScriptedRuntime& r2 = importe(f, choix);
    EXPECT_NO_THROW(r2.finish());
    ASSERT_EQ(societes(), codes);
    const auto encore = personnes(codes[0]);
    ASSERT_EQ(encore.size(), p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(encore[i].code, p[i].code);
        EXPECT_EQ(encore[i].nom, p[i].nom);
        EXPECT_DOUBLE_EQ(encore[i].salaire, p[i].salaire);
    }
}

// A file the window refuses, whatever the reason, is named or explained, and
// the window stays open with what was typed, to be corrected: then the right
// file is imported in the same window.
TEST_F(ImporteDADSUTest, ARefusedFileLeavesTheWindowOpenWithItsNameAndSaysWhy)
{
    const TempDir programme;
    FixeDossierProgramme(programme.path());
    const std::string absent = (sorties.path() / "absente.txt").string();
    const std::string pdf = ecrit("releve.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n").string();
    const std::string zip = ecrit("archive.zip", std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00\x91\x7F", 12)).string();
    const std::string binaireApres = ecrit("binaire.txt", ligneDADSU("S10.G01.00.011", "V01X12") + std::string("\x01\x02\x80\x9F", 4) + "\n").string();
    const std::string sansSociete = ecrit("sanssociete.txt", ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S10.G01.00.001.001", "DECLARANT") + "-- coupure --\n" + ligneDADSU("S90.G01.00.001", "1"))
                                        .string();
    const std::string exemple = lit(kExemple);
    const std::string moitie = ecrit("moitie.txt", exemple.substr(0, exemple.size() / 2)).string();
    const size_t lignesMoitie = LignesDADSU(exemple.substr(0, exemple.size() / 2)).size();
    struct Cas {
        const char* nom;
        std::string tape, message;
    };
    const Cas cas[] = {
        {"a missing file", absent, "Fichier DADS-U introuvable : « " + absent + " »."},
        {"a bare name found nowhere", "absente.txt", "Fichier DADS-U introuvable : « absente.txt » n'est ni dans le dossier"},
        {"a folder", sorties.path().string(),
         "Impossible de charger « " + sorties.path().string() + " » : ce n'est pas un fichier, c'est un dossier."},
        // Not quoted: its control characters would show as nothing readable.
        {"a binary file", zip,
         "Votre DADSU est invalide : ce n'est pas un fichier texte (sa ligne 1 contient des caractères de contrôle). "
         "Une DADS-U est un fichier texte dont chaque ligne est un code de rubrique, une virgule et une valeur entre "
         "apostrophes."},
        {"rubrics, then bytes of no text", binaireApres,
         "Votre DADSU est invalide : aucune entreprise n'y est déclarée (rubrique S20.G01.00.001). De plus, la ligne 2 "
         "n'est pas du texte : elle contient des caractères de contrôle."},
        {"an empty file", ecrit("vide.txt", "").string(), "Votre DADSU est invalide : le fichier est vide."},
        {"a file of another kind", pdf,
         "Votre DADSU est invalide : la ligne 1 n'est pas une rubrique DADS-U (« %PDF-1.4 ») : chaque ligne doit être un "
         "code de rubrique, une virgule et une valeur entre apostrophes."},
        {"rubrics without a company", sansSociete,
         "Votre DADSU est invalide : aucune entreprise n'y est déclarée (rubrique S20.G01.00.001). De plus, la ligne 3 "
         "n'est pas une rubrique DADS-U (« -- coupure -- »)"},
        {"half a file", moitie,
         "son enregistrement de fin (S90) manque (le fichier s'arrête à la ligne " + std::to_string(lignesMoitie) + ")."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ScriptedRuntime& r = importe(c.tape, "expect message " + c.message + "\nexpect window DADSU_IFC\nexpect field directori2=" + c.tape + "\nset directori2=" + kExemple.string() + "\nanswer TF0\nexpect window DADSU2\nanswer ESC\n");
        EXPECT_NO_THROW(r.finish());
        EXPECT_FALSE(contient(r.log(), "ERREUR,Votre DADSU est invalide\n"));
        EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "Ouvre,DADSU_IFC"), 1);
        EXPECT_TRUE(societes().empty());
    }
    FixeDossierProgramme({});
}

// The browse button puts the file chosen into the field, and the chooser's
// folder is then where a bare name is looked for, and where it opens next.
TEST_F(ImporteDADSUTest, TheBrowseButtonFillsTheFieldAndItsFolderFindsABareName)
{
    const TempDir programme;
    FixeDossierProgramme(programme.path());
    const fs::path dossier = sorties.path() / "declarations";
    fs::create_directories(dossier);
    const fs::path choisi = dossier / "salaries 2025.txt";
    fs::copy_file(kExemple, choisi);

    ScriptedRuntime& r = script("expect window DADSU_IFC\nanswer PAR\nfile " + choisi.string() + "\nexpect window DADSU_IFC\n"
                                                                                                 "expect field directori2="
                                + choisi.string() + "\nanswer TF0\nexpect window DADSU2\n"
                                                    "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
    setMessageBoxResponder([&r](const std::string&, const std::string& message, uint16_t) { return r.nextBox(message).value_or(0); });
    ImporteDADSU(false);
    EXPECT_NO_THROW(r.finish());
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(personnes(codes[0]).size(), 20u);

    // A bare name is found in the folder chosen last.
    ScriptedRuntime& r2 = script("expect window DADSU_IFC\nset directori2=salaries 2025.txt\nanswer TF0\n"
                                 "expect window DADSU2\nanswer ESC\n");
    ImporteDADSU(false);
    setMessageBoxResponder(nullptr);
    EXPECT_NO_THROW(r2.finish());
    EXPECT_FALSE(contient(r2.log(), "INFO,"));
    FixeDossierProgramme({});
}

// The example file with some of its lines replaced (by their start).
std::string exempleAvec(const std::vector<std::pair<std::string, std::string>>& remplacements)
{
    std::string t = lit(kExemple);
    for (const auto& [avant, apres] : remplacements) {
        const size_t p = t.find(avant);
        EXPECT_NE(p, std::string::npos) << avant;
        if (p != std::string::npos)
            t.replace(p, avant.size(), apres);
    }
    return t;
}

// The closing message names every person the import leaves out: one whose
// period lies after the declaration's year and one who left, both answered
// "Non pour tous", and one whose salary cannot be right.
TEST_F(ImporteDADSUTest, TheClosingMessageNamesEveryPersonLeftOut)
{
    const std::string fichier = exempleAvec({{"S40.G28.05.029.001,'29800.00'", "S40.G28.05.029.001,'1e308'"},
                                             {"S40.G01.00.001,'01012025'\r\nS40.G01.00.003,'30062025'",
                                              "S40.G01.00.001,'01012026'\r\nS40.G01.00.003,'31012026'"}});
    ScriptedRuntime& r = importe(ecrit("laisses.txt", fichier), "select TABLE2=~CANUTS\nanswer TF0\nbox 4\n");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(contient(r.log(), "INFO,Import de la DADS-U terminé : nouvelle entreprise « MENUISERIE DES CANUTS » créée ; "
                                  "salariés : 17 importés, 0 mis à jour, 3 non importés (DELMAS "))
        << ::testing::PrintToString(r.log());
    std::string fin;
    for (const std::string& l : r.log())
        if (l.rfind("INFO,Import de la DADS-U terminé", 0) == 0)
            fin = l;
    for (const char* nom : {"DELMAS", "HUET Paul", "ROUX Chloe"})
        EXPECT_NE(fin.find(nom), std::string::npos) << nom << " in " << fin;
    EXPECT_EQ(r.log().back(), "Ferme");
}

// In a file of line feeds, a carriage return inside a value is a fault of
// its line: in an employee's block he is refused, named with the line, and
// the person he is stays as it was, neither deleted nor doubled; elsewhere
// the file is refused. A file of old Mac ends with a last line feed still
// reads line by line.
TEST_F(ImporteDADSUTest, ACarriageReturnInsideAValueIsAFaultOfItsLine)
{
    const std::string code = exempleImporte();
    ASSERT_FALSE(code.empty());
    const auto avant = personnes(code);
    // With line feeds (the example ends its lines with CR LF).
    std::string coupe;
    for (const std::string& l : LignesDADSU(exempleAvec({{"'BERTHIER'", "'BERT\rHIER'"}})))
        coupe += l + "\n";
    ScriptedRuntime& r = importe(ecrit("coupe.txt", coupe), "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(contient(r.log(), "INFO,1 salarié(s) non importé(s), leurs données sont impossibles : BERT?HIER"))
        << ::testing::PrintToString(r.log());
    EXPECT_TRUE(contient(r.log(), " : la ligne 15 contient un retour chariot au milieu de sa valeur (rubrique S30.G01.00.002)."))
        << ::testing::PrintToString(r.log());
    EXPECT_FALSE(contient(r.log(), "OUINON,")) << ::testing::PrintToString(r.log());
    EXPECT_TRUE(contient(r.log(), "INFO,Import de la DADS-U terminé : entreprise existante « MENUISERIE DES CANUTS » mise à "
                                  "jour ; salariés : 0 importé, 19 mis à jour, 1 non importé (BERT?HIER Anne)."))
        << ::testing::PrintToString(r.log());
    const auto apres = personnes(code);
    ASSERT_EQ(apres.size(), avant.size());
    ASSERT_NE(trouve(apres, "BERTHIER"), nullptr);
    EXPECT_EQ(trouve(apres, "BERTHIER")->code, trouve(avant, "BERTHIER")->code);
    EXPECT_EQ(trouve(apres, "BER"), nullptr);

    // The company's name cut: the whole file is refused, naming the block
    // and its employees, nothing written.
    ScriptedRuntime& r2 = importe(ecrit("societe.txt", exempleAvec({{"'MENUISERIE DES CANUTS'", "'MENUISERIE\rDES CANUTS'"}})), "");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_TRUE(contient(r2.log(), "ERREUR,Votre DADSU est invalide : la ligne 5 contient un retour chariot au milieu de sa valeur "
                                   "(rubrique S20.G01.00.002) ; ce bloc, « MENUISERIE?DES CANUTS », déclare 20 salariés, qui "
                                   "ne sont pas importés : BERTHIER Anne (NIR 1700169100200), "))
        << ::testing::PrintToString(r2.log());
    EXPECT_EQ(societes().size(), 1u);
    EXPECT_EQ(personnes(code).size(), avant.size());

    // Mac ends, and a line feed at the very end: the lines are the same.
    std::string mac;
    for (const std::string& l : LignesDADSU(lit(kExemple)))
        mac += l + "\r";
    mac += "\n";
    EXPECT_EQ(LignesDADSU(mac), LignesDADSU(lit(kExemple)));
    TDADSU d;
    d.FixeFichier(ecrit("mac-lf.txt", mac).string());
    AnalyseDADSU(d);
    EXPECT_EQ(RefusDADSU(d), "");
    ASSERT_EQ(d.societes.size(), 2u);
    EXPECT_EQ(d.societes[0].salaries.size(), 20u);
    // Read from memory as from the file.
    TDADSU m;
    m.lignes = LignesDADSU(coupe);
    AnalyseLignesDADSU(m);
    ASSERT_EQ(m.societes.size(), 2u);
    EXPECT_EQ(m.societes[0].salaries.size(), 20u);
    EXPECT_EQ(m.societes[0].salaries[0].anomalie,
              "la ligne 15 contient un retour chariot au milieu de sa valeur (rubrique S30.G01.00.002)");
}

// The example's lines, each ended as `fin` says for its number, and the
// first line equal to `avant` replaced by `apres`.
std::string exempleFini(const std::function<const char*(size_t)>& fin, const std::string& avant = {},
                        const std::string& apres = {})
{
    std::string t;
    bool fait = false;
    const std::vector<std::string> lignes = LignesDADSU(lit(kExemple));
    for (size_t i = 0; i < lignes.size(); ++i) {
        const bool remplace = !fait && !avant.empty() && lignes[i] == avant;
        fait = fait || remplace;
        t += (remplace ? apres : lignes[i]) + fin(i);
    }
    EXPECT_TRUE(avant.empty() || fait) << avant;
    return t;
}

// A value cut by a line end the file takes (a line feed, a carriage return
// and a line feed, a carriage return after a quote), without its closing
// quote, or with a carriage return before its opening quote, is the fault of
// its line: the employee is refused naming the line, or the whole file is.
// Answered « Oui » to every question, the import adds, doubles and deletes
// no person.
TEST_F(ImporteDADSUTest, ADamagedValueIsTheFaultOfItsLineAndChangesNoPerson)
{
    const std::string code = exempleImporte();
    ASSERT_FALSE(code.empty());
    const auto avant = identites(personnes(code));
    const std::string nom = "S30.G01.00.002,'BERTHIER'";
    const std::string sansFermante = "la valeur de la ligne 15 (rubrique S30.G01.00.002) n'a pas d'apostrophe fermante : "
                                     "elle est coupée ou incomplète";
    const std::string retour = "la ligne 15 contient un retour chariot au milieu de sa valeur (rubrique S30.G01.00.002)";
    const std::string retourAvant = "la ligne 15 contient un retour chariot avant sa valeur (rubrique S30.G01.00.002)";
    struct Cas {
        const char* nom;
        const char* fin; // the file's line ends
        std::string avant, apres, message;
        bool fichierRefuse = false;
    };
    const Cas cas[] = {
        {"CR LF inside a name, LF file", "\n", nom, "S30.G01.00.002,'BERT\r\nHIER'", sansFermante},
        {"LF inside a name, CR file", "\r", nom, "S30.G01.00.002,'BERT\nHIER'", sansFermante},
        {"LF inside a name, CR LF file", "\r\n", nom, "S30.G01.00.002,'BERT\nHIER'", sansFermante},
        {"CR inside a name, LF file", "\n", nom, "S30.G01.00.002,'BERT\rHIER'", retour},
        {"CR inside a name, CR file", "\r", nom, "S30.G01.00.002,'BERT\rHIER'", retour},
        {"CR before the opening quote, LF file", "\n", nom, "S30.G01.00.002,\r'BERTHIER'", retourAvant},
        {"CR before the opening quote, CR file", "\r", nom, "S30.G01.00.002,\r'BERTHIER'", retourAvant},
        {"CR before the opening quote, CR LF file", "\r\n", nom, "S30.G01.00.002,\r'BERTHIER'", retourAvant},
        {"no closing quote", "\r\n", "S30.G01.00.002,'DELMAS'", "S30.G01.00.002,'DELMAS",
         "la valeur de la ligne 45 (rubrique S30.G01.00.002) n'a pas d'apostrophe fermante"},
        {"no quotes", "\n", nom, "S30.G01.00.002,BERTHIER",
         "la ligne 15 (rubrique S30.G01.00.002) n'a pas de valeur entre apostrophes"},
        {"cut after a quote", "\r\n", nom, "S30.G01.00.002,'BERT'\r\nHIER'",
         "la ligne 16 n'est pas une rubrique DADS-U (« HIER' »)"},
        {"first names cut", "\n", "S30.G01.00.003,'Anne'", "S30.G01.00.003,'An\r\nne'",
         "la valeur de la ligne 16 (rubrique S30.G01.00.003) n'a pas d'apostrophe fermante"},
        {"birth date cut", "\r", "S30.G01.00.009,'01011965'", "S30.G01.00.009,'0101\n1965'",
         "la valeur de la ligne 22 (rubrique S30.G01.00.009) n'a pas d'apostrophe fermante"},
        {"company name cut", "\n", "S20.G01.00.002,'MENUISERIE DES CANUTS'", "S20.G01.00.002,'MENUISERIE\r\nDES CANUTS'",
         "ERREUR,Votre DADSU est invalide : la valeur de la ligne 5 (rubrique S20.G01.00.002) n'a pas d'apostrophe fermante : "
         "elle est coupée ou incomplète ; ce bloc, « MENUISERI », déclare 20 salariés",
         true},
        // The file cut short in its end record: the file's fault, not its
        // last employee's.
        {"end record cut", "\n", "S90.G01.00.001,'00000'", "S90.G01.00.001,'000",
         "ERREUR,Votre DADSU est invalide : la valeur de la ligne 333 (rubrique S90.G01.00.001) n'a pas d'apostrophe fermante",
         true},
    };
    boutonSansScript = 1;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string texte = exempleFini([&c](size_t) { return c.fin; }, c.avant, c.apres);
        ScriptedRuntime& r = importe(ecrit("abime.txt", texte), c.fichierRefuse ? "" : "select TABLE2=~CANUTS\nanswer TF0\n");
        EXPECT_NO_THROW(r.finish());
        EXPECT_TRUE(contient(r.log(), c.message)) << ::testing::PrintToString(r.log());
        EXPECT_FALSE(contient(r.log(), "OUINON,")) << ::testing::PrintToString(r.log());
        EXPECT_EQ(contient(r.log(), "Import de la DADS-U terminé"), !c.fichierRefuse);
        EXPECT_EQ(societes(), std::vector<std::string>{code});
        EXPECT_EQ(identites(personnes(code)), avant);
    }
}

// A file whose lines end by a carriage return, a line feed or both in turn,
// or mostly by one and now and then by another, reads as the clean file:
// the same lines, and through the window the same persons; so does a file
// whose lines are padded with blanks after their closing quote.
TEST_F(ImporteDADSUTest, MixedLineEndsReadAsTheCleanFile)
{
    const std::string code = exempleImporte();
    ASSERT_FALSE(code.empty());
    const auto avant = identites(personnes(code));
    const std::vector<std::string> lignes = LignesDADSU(lit(kExemple));
    std::mt19937 hasard(173);
    const auto parmi = [&hasard](double retours, const char* autre) {
        return [&hasard, retours, autre](size_t) { return std::bernoulli_distribution(retours)(hasard) ? "\r" : autre; };
    };
    const std::pair<const char*, std::function<const char*(size_t)>> melanges[] = {
        {"CR, LF, CR LF in turn", [](size_t i) { return i % 3 == 0 ? "\r" : i % 3 == 1 ? "\n"
                                                                                       : "\r\n"; }},
        {"30 % CR, 70 % LF", parmi(0.3, "\n")},
        {"10 % CR, 90 % CR LF", parmi(0.1, "\r\n")},
    };
    boutonSansScript = 1;
    for (const auto& [nom, fin] : melanges) {
        SCOPED_TRACE(nom);
        const std::string texte = exempleFini(fin);
        EXPECT_EQ(LignesDADSU(texte), lignes);
        // A category changed since: the import brings the file's back.
        for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == code;
             HLitSuivant("CLISOC", "CODSOC"))
            if (CLISOC.text(clisoc::NOM) == "BERTHIER") {
                CLISOC.setText(clisoc::CATEGORIE, "2");
                HModifie("CLISOC");
                break;
            }
        ScriptedRuntime& r = importe(ecrit("melange.txt", texte), "select TABLE2=~CANUTS\nanswer TF0\n");
        EXPECT_NO_THROW(r.finish());
        EXPECT_TRUE(contient(r.log(), "Import de la DADS-U terminé")) << ::testing::PrintToString(r.log());
        EXPECT_FALSE(contient(r.log(), "retour chariot")) << ::testing::PrintToString(r.log());
        EXPECT_EQ(identites(personnes(code)), avant);
    }
    // Blanks after each closing quote, as a writer padding its lines.
    ScriptedRuntime& r = importe(ecrit("blancs.txt", exempleFini([](size_t) { return "  \r\n"; })),
                                 "select TABLE2=~CANUTS\nanswer TF0\n");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(contient(r.log(), "Import de la DADS-U terminé")) << ::testing::PrintToString(r.log());
    EXPECT_FALSE(contient(r.log(), "apostrophe")) << ::testing::PrintToString(r.log());
    EXPECT_EQ(identites(personnes(code)), avant);
}

// The amounts keep their cents: each period's, their sum, the salary
// stored; decimals past the cent are rounded to it.
TEST(DADSUMontants, AmountsKeepTheirCents)
{
    const auto salarie = [](std::vector<std::string> montants) {
        std::vector<std::string> l = {"S10.G01.00.011,'V01X12'", "S20.G01.00.004.001,'01'", "S20.G01.00.001,'900000001'",
                                      "S20.G01.00.008,'00017'", "S30.G01.00.001,'1'", "S30.G01.00.002,'NOM'",
                                      "S30.G01.00.003,'Eve'", "S30.G01.00.009,'01021980'"};
        for (const std::string& m : montants) {
            l.push_back("S40.G01.00.001,'01012025'");
            l.push_back("S40.G01.00.003,'31122025'");
            l.push_back("S40.G28.05.029.001,'" + m + "'");
        }
        l.push_back("S90.G01.00.001,'1'");
        TDADSU d;
        d.lignes = l;
        AnalyseLignesDADSU(d);
        return d.societes.at(0).salaries.at(0);
    };
    struct Cas {
        std::vector<std::string> montants;
        int64_t centimes;
    };
    const Cas cas[] = {
        {{"39700.99"}, 3970099},
        {{"31234.56"}, 3123456},
        {{"0.10", "0.20", "0.30"}, 0}, // whole parts of 0 are no amount
        {{"10000.10", "20000.20", "30000.30"}, 6000060},
        {{"100.005"}, 10001},
        {{"100.004"}, 10000},
        {{"1234.5"}, 123450},
        {{"99999999.99"}, 9999999999},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::PrintToString(c.montants));
        const XSalarie x = salarie(c.montants);
        EXPECT_EQ(x.anomalie, "");
        EXPECT_EQ(std::llround(x.TotalMontants() * 100), c.centimes);
    }
    EXPECT_NE(salarie({"100000000.01"}).anomalie, "");
}

// A company of the file's SIREN is the company of the import: taken when its
// card holds the SIREN alone, asked, naming it, when it holds another
// establishment's SIRET; the card keeps its agreement (and, of the SIREN
// only, its name and SIRET) and the staff their cents. The import ends with
// one message saying what it did.
TEST_F(ImporteDADSUTest, ACompanyOfTheSameSirenTakesTheFileWithItsCents)
{
    const std::string fichier
        = ecrit("centimes.txt", exempleAvec({{"'39700.00'", "'39700.99'"}, {"'31600.00'", "'31234.56'"}})).string();
    struct Cas {
        const char* nom;
        std::string siret; // of the company made by hand
        std::string reponse; // to the question, "" when none is asked
        bool dedans;
        std::string nomApres, siretApres; // of the company of the staff
    };
    const std::string fichierNom = "MENUISERIE DES CANUTS", fichierSiret = "90000000100017";
    const Cas cas[] = {
        {"the SIREN alone", "900 000 001", "", true, "USINAGE DU GIER", "900 000 001"},
        {"the same SIRET", "90000000100017", "", true, fichierNom, fichierSiret},
        {"another establishment, yes", "90000000100099", "yes\n", true, "USINAGE DU GIER", "90000000100099"},
        {"another establishment, no", "90000000100099", "no\n", false, fichierNom, fichierSiret},
        {"another SIREN", "90000000200099", "", false, fichierNom, fichierSiret},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        videDossier();
        societe(kCode, "USINAGE DU GIER", c.siret);
        HLitRecherche("SOCIETE", "CODSOC", kCode);
        SOCIETE.setText(societe::CODCCN, "01234");
        HModifie("SOCIETE");
        ScriptedRuntime& r = importe(fichier, "select TABLE2=~CANUTS\nanswer TF0\n" + c.reponse + "box 3\n");
        EXPECT_NO_THROW(r.finish());
        const bool question = contient(r.log(), "OUINON,L'entreprise « USINAGE DU GIER » du dossier (SIRET " + c.siret + ") a le même SIREN (900000001) que l'établissement « MENUISERIE DES "
                                                                                                                         "CANUTS » de la DADS-U (SIRET 90000000100017).");
        EXPECT_EQ(question, !c.reponse.empty()) << ::testing::PrintToString(r.log());
        const auto codes = societes();
        ASSERT_EQ(codes.size(), c.dedans ? 1u : 2u);
        const std::string code = c.dedans ? kCode : codes[codes[0] == kCode ? 1 : 0];
        EXPECT_TRUE(contient(r.log(), "INFO,Import de la DADS-U terminé : " + std::string(c.dedans ? "entreprise existante" : "nouvelle entreprise") + " « " + c.nomApres + " » " + (c.dedans ? "mise à jour" : "créée") + " ; salariés : 20 importés, 0 mis à jour, 0 non importé."))
            << ::testing::PrintToString(r.log());
        HLitRecherche("SOCIETE", "CODSOC", code);
        EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), c.nomApres);
        EXPECT_EQ(SOCIETE.text(societe::SIRET), c.siretApres);
        if (c.dedans) {
            EXPECT_EQ(SOCIETE.text(societe::CODCCN), "01234");
        }
        EXPECT_TRUE(personnes(kCode).empty() != c.dedans);
        const auto p = personnes(code);
        ASSERT_EQ(p.size(), 20u);
        int64_t total = 0;
        for (const Personne& x : p)
            total += std::llround(x.salaire * 100);
        EXPECT_EQ(total, 73100000 + 99 - 36544);
        std::vector<int64_t> centimes;
        for (const Personne& x : p)
            if (std::llround(x.salaire * 100) % 100 != 0)
                centimes.push_back(std::llround(x.salaire * 100));
        std::sort(centimes.begin(), centimes.end());
        EXPECT_EQ(centimes, (std::vector<int64_t>{3123456, 3970099}));
    }
}

// The example file whose second block is a depot of the first company's
// SIREN, with its own number, name and address.
std::string exempleAvecDepot()
{
    return exempleAvec({{"'900000002'", "'900000001'"},
                        {"'ATELIER BELLECOUR'", "'MENUISERIE DES CANUTS DEPOT VAISE'"},
                        {"'00025'", "'00026'"},
                        {"'2 PLACE BELLECOUR'", "'8 QUAI DU COMMERCE'"}});
}

// A depot of the company's SIREN, imported after its first establishment
// with « Oui » to every question, brings its staff into the company: the
// card keeps its name, SIRET and address, the first establishment's persons
// (in the same file) stay, and only a person of no establishment of the
// SIREN is offered for deletion.
TEST_F(ImporteDADSUTest, ASecondEstablishmentJoinsTheCompanyAsItsCardStands)
{
    const fs::path fichier = ecrit("depot.txt", exempleAvecDepot());
    ScriptedRuntime& r1 = importe(fichier, "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
    EXPECT_NO_THROW(r1.finish());
    ASSERT_EQ(societes().size(), 1u);
    const std::string code = societes()[0];
    ASSERT_EQ(personnes(code).size(), 20u);
    HLitRecherche("SOCIETE", "CODSOC", code);
    const std::vector<int> champs = {societe::NOMSOCIETE, societe::SIRET, societe::ADR1, societe::CODPTT,
                                     societe::VILLE, societe::APE, societe::APE2008, societe::CODCCN};
    std::vector<std::string> carte;
    for (int c : champs)
        carte.push_back(SOCIETE.text(c));
    EXPECT_EQ(carte[0], "MENUISERIE DES CANUTS");
    EXPECT_EQ(carte[1], "90000000100017");
    // Declared in no establishment of the file.
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "019999991");
    CLISOC.setText(clisoc::CODSOC, code);
    CLISOC.setText(clisoc::NOM, "FANTOME");
    CLISOC.setText(clisoc::PRENOM, "Paul");
    CLISOC.setText(clisoc::CATEGORIE, "3");
    CLISOC.setText(clisoc::DateNaiss, "19700101");
    HAjoute("CLISOC");

    ScriptedRuntime& r2 = importe(fichier, "select TABLE2=~DEPOT\nanswer TF0\n");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_TRUE(contient(r2.log(), "OUINON,L'entreprise « MENUISERIE DES CANUTS » du dossier (SIRET 90000000100017) a le même "
                                   "SIREN (900000001) que l'établissement « MENUISERIE DES CANUTS DEPOT VAISE » de la DADS-U "
                                   "(SIRET 90000000100026). Voulez-vous importer la DADS-U dans cette entreprise ? Ses salariés "
                                   "y sont ajoutés ; son nom, son SIRET et son adresse restent ceux de sa fiche. Sinon, une "
                                   "nouvelle entreprise est créée."))
        << ::testing::PrintToString(r2.log());
    EXPECT_TRUE(contient(r2.log(), questionAbsent("FANTOME Paul")))
        << ::testing::PrintToString(r2.log());
    EXPECT_FALSE(contient(r2.log(), "ERREUR,"));
    ASSERT_EQ(societes(), std::vector<std::string>{code});
    HLitRecherche("SOCIETE", "CODSOC", code);
    for (size_t i = 0; i < champs.size(); ++i)
        EXPECT_EQ(SOCIETE.text(champs[i]), carte[i]) << "field " << champs[i];
    const auto p = personnes(code);
    EXPECT_EQ(p.size(), 21u);
    EXPECT_TRUE(trouve(p, "ZELLER"));
    EXPECT_TRUE(trouve(p, "DUPUIS"));
    EXPECT_FALSE(trouve(p, "FANTOME"));
}

// One SIRET rule for every look-up: digits, blanks ignored; a file company
// whose SIRET is none or not 14 digits is said and not imported; the line
// chosen is the block imported; each dossier company of the SIREN is
// offered in turn before a new one is made.
TEST_F(ImporteDADSUTest, TheSiretTableThroughTheImportWindow)
{
    struct Carte {
        std::string nom, siret;
    };
    struct Cas {
        const char* nom;
        std::vector<std::pair<std::string, std::string>> remplacements;
        std::vector<Carte> cartes; // made first, codes kCode, kAutre
        std::string suite; // the script after the file is named
        std::vector<std::string> messages; // each shown
        bool memeSiren; // the SIREN question is asked
        size_t societes; // after
        int dans; // the card of the staff; -1 a new company, -2 none
        std::string salarie; // one of the staff imported
    };
    const std::string canuts = "select TABLE2=~CANUTS\nanswer TF0\n";
    const std::string question = "OUINON,L'entreprise « USINAGE ";
    const Cas cas[] = {
        {"a card's SIRET with blanks", {}, {{"USINAGE DU GIER", "900 000 001 00017"}}, canuts + "box 3\n", {}, false, 1, 0, "SIMON"},
        {"a file's SIREN with blanks", {{"'900000001'", "'900 000 001'"}}, {{"USINAGE DU GIER", "90000000100017"}}, canuts + "box 3\n", {}, false, 1, 0, "SIMON"},
        {"a file's SIREN of letters",
         {{"'900000001'", "'9O0OOOOO1'"}},
         {},
         canuts,
         {"ERREUR,Le SIRET « 9O0OOOOO100017 » de l'établissement « MENUISERIE DES CANUTS » de la DADS-U n'est pas valide : il ne "
          "doit compter que des chiffres, 14. Cet établissement n'est pas importé : corrigez son SIREN et son NIC dans la "
          "DADS-U."},
         false,
         0,
         -2,
         ""},
        {"a file's SIRET of 13 digits",
         {{"S20.G01.00.008,'00017'", "S20.G01.00.008,'0017'"}},
         {{"USINAGE DU GIER", "900000001"}},
         canuts,
         {"de la DADS-U n'est pas valide : il compte 13 chiffres au lieu de 14."},
         false,
         1,
         -2,
         ""},
        {"a file company without SIRET, then another",
         {{"S20.G01.00.001,'900000001'", "S20.G01.00.001,''"}, {"S20.G01.00.008,'00017'", "S20.G01.00.008,''"}},
         {},
         canuts + "select TABLE2=~BELLECOUR\nanswer TF0\n",
         {"ERREUR,L'établissement « MENUISERIE DES CANUTS » de la DADS-U n'a pas de SIRET : il ne peut être rapproché d'aucune "
          "entreprise du dossier et n'est pas importé."},
         false,
         1,
         -1,
         "ZELLER"},
        {"two blocks of one SIRET, the second chosen",
         {{"'900000002'", "'900000001'"}, {"'00025'", "'00017'"}},
         {},
         "select TABLE2=~BELLECOUR\nanswer TF0\n",
         {},
         false,
         1,
         -1,
         "ZELLER"},
        {"two dossier companies of the SIREN, no then yes",
         {},
         {{"USINAGE A", "90000000100099"}, {"USINAGE B", "900 000 001 00088"}},
         canuts + "no\nyes\nbox 3\n",
         {question + "A » du dossier (SIRET 90000000100099) a le même SIREN (900000001)",
          "Sinon, l'entreprise suivante de ce SIREN vous est proposée (2 en tout).",
          question + "B » du dossier (SIRET 900 000 001 00088) a le même SIREN (900000001)"},
         true,
         2,
         1,
         "SIMON"},
        {"two dossier companies of the SIREN, no to both",
         {},
         {{"USINAGE A", "90000000100099"}, {"USINAGE B", "90000000100088"}},
         canuts + "no\nno\nbox 3\n",
         {"SIRET 90000000100088) a le même SIREN (900000001) que l'établissement « MENUISERIE DES CANUTS » de la DADS-U (SIRET "
          "90000000100017). Voulez-vous importer la DADS-U dans cette entreprise ? Ses salariés y sont ajoutés ; son nom, son "
          "SIRET et son adresse restent ceux de sa fiche. Sinon, une nouvelle entreprise est créée."},
         true,
         3,
         -1,
         "SIMON"},
    };
    const char* const codes[] = {kCode, kAutre};
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        videDossier();
        CodeSocieteCourante.clear();
        for (size_t i = 0; i < c.cartes.size(); ++i)
            societe(codes[i], c.cartes[i].nom, c.cartes[i].siret);
        const fs::path f = ecrit("siret" + std::to_string(++n) + ".txt", exempleAvec(c.remplacements));
        ScriptedRuntime& r = importe(f, c.suite);
        EXPECT_NO_THROW(r.finish());
        for (const std::string& m : c.messages)
            EXPECT_TRUE(contient(r.log(), m)) << m << "\n"
                                              << ::testing::PrintToString(r.log());
        EXPECT_EQ(contient(r.log(), "a le même SIREN"), c.memeSiren) << ::testing::PrintToString(r.log());
        // No error but the refusals the case expects.
        for (const std::string& l : r.log()) {
            if (l.rfind("ERREUR,", 0) == 0) {
                EXPECT_TRUE(std::any_of(c.messages.begin(), c.messages.end(),
                                        [&l](const std::string& m) { return l.find(m) != std::string::npos; }))
                    << l;
            }
        }
        const auto apres = societes();
        EXPECT_EQ(apres.size(), c.societes);
        if (c.dans == -2) {
            for (const std::string& code : apres) {
                EXPECT_TRUE(personnes(code).empty());
            }
            continue;
        }
        std::string code;
        if (c.dans >= 0)
            code = codes[c.dans];
        else
            for (const std::string& x : apres)
                if (std::find(std::begin(codes), std::begin(codes) + c.cartes.size(), x) == std::begin(codes) + c.cartes.size())
                    code = x;
        ASSERT_FALSE(code.empty());
        EXPECT_TRUE(trouve(personnes(code), c.salarie));
        for (const std::string& x : apres) {
            if (x != code) {
                EXPECT_TRUE(personnes(x).empty()) << x;
            }
        }
    }
}

// After an import one notice names the persons valued with a growth rate
// of 0 % and those of another agreement than the company's (directors,
// salaried or not, and later hires apart), and where to change them.
TEST_F(ImporteDADSUTest, TheClosingMessageNamesWhatToCheckOnce)
{
    societe(kCode, "USINAGE DU GIER", "90000000100017");
    HLitRecherche("SOCIETE", "CODSOC", kCode);
    SOCIETE.setText(societe::CODCCN, "01234");
    HModifie("SOCIETE");
    CodeSocieteCourante = kCode;
    struct P {
        const char* nom;
        const char* categorie;
        double taux;
        const char* convention;
        const char* dirigeant;
        const char* entree;
    };
    const P liste[] = {
        {"AUBERT", "3", 0, "01234", "2", "20100101"},
        {"BLANC", "3", 0.02, "05678", "2", "20100101"},
        {"CHEF", "0", 0, "05678", "2", "20100101"},
        {"DUVAL", "1", 0, "", "2", "20100101"},
        {"EVRARD", "3", 0.01, "01234", "2", "20100101"},
        {"GERANT", "1", 0, "05678", "1", "20100101"},
        {"NOUVEAU", "3", 0, "05678", "2", "20991231"},
    };
    int n = 0;
    for (const P& x : liste) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, "01" + std::to_string(100000 + ++n) + "1");
        CLISOC.setText(clisoc::CODSOC, kCode);
        CLISOC.setText(clisoc::NOM, x.nom);
        CLISOC.setText(clisoc::PRENOM, "Léa");
        CLISOC.setText(clisoc::CATEGORIE, x.categorie);
        CLISOC.setReal(clisoc::TauxProgression, x.taux);
        CLISOC.setText(clisoc::CodeConvention, x.convention);
        CLISOC.setText(clisoc::Dirigeant, x.dirigeant);
        CLISOC.setText(clisoc::DateEntreprise, x.entree);
        HAjoute("CLISOC");
    }
    BilanDADSU b;
    b.societe = "USINAGE DU GIER";
    b.importes = 1;
    b.misAJour = 3;
    b.nonImportes = 2;
    b.supprimes = 1;
    EXPECT_EQ(MessageFinDADSU(b, false),
              "Import de la DADS-U terminé : entreprise existante « USINAGE DU GIER » mise à jour ; salariés : 1 importé, 3 mis "
              "à jour, 2 non importés, 1 supprimé. À vérifier : 2 salariés sont valorisés (AUBERT Léa, DUVAL Léa) avec un taux "
              "d'évolution annuel du salaire de 0 % ; 1 salarié relève d'une autre convention collective que celle de "
              "l'entreprise, « 01234 » : « 05678 » pour BLANC Léa. Le taux d'évolution se saisit dans la liste du menu « Salariés "
              "», « Salariés de l'entreprise (DADS) », colonne « Taux d'évolution annuel du salaire (%) », puis « Enregistrer » ; "
              "la convention collective, sur la fiche du salarié, ouverte par le bouton « Modifier » de la liste du menu « "
              "Salariés », « Salariés de l'entreprise (DADS) » (champ « Convention collective »).");
    // Nothing to check: the closing message only.
    for (HLitRecherche("CLISOC", "CODSOC", kCode); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == kCode;
         HLitRecherche("CLISOC", "CODSOC", kCode))
        HSupprime("CLISOC");
    b.nouvelleSociete = true;
    EXPECT_EQ(MessageFinDADSU(b, true),
              "Import de la DADS-U terminé : nouvelle entreprise « USINAGE DU GIER » créée (l'entreprise seule, aucun salarié "
              "n'est importé).");
}

// An employee of a generated file: his periods are start and end
// (DDMMYYYY), the category rubric S40.G10.05.015.001 ("" for none) and the
// amount.
struct EmployeDADSU {
    std::string nom, prenom, naissance, idcc;
    std::vector<std::array<std::string, 4>> periodes;
};

// A file of one company, SIRET 90000000100017, named ALPHA.
std::string fichierAlpha(const std::vector<EmployeDADSU>& employes)
{
    std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
        + ligneDADSU("S20.G01.00.001", "900000001") + ligneDADSU("S20.G01.00.002", "ALPHA")
        + ligneDADSU("S20.G01.00.008", "00017");
    int nir = 0;
    for (const EmployeDADSU& e : employes) {
        t += ligneDADSU("S30.G01.00.001", std::to_string(1700101000000 + ++nir)) + ligneDADSU("S30.G01.00.002", e.nom)
            + ligneDADSU("S30.G01.00.003", e.prenom) + ligneDADSU("S30.G01.00.009", e.naissance)
            + ligneDADSU("S30.G01.00.007", "01");
        for (const auto& [debut, fin, categorie, montant] : e.periodes) {
            t += ligneDADSU("S40.G01.00.001", debut) + ligneDADSU("S40.G01.00.003", fin)
                + ligneDADSU("S40.G28.05.029.001", montant);
            if (!categorie.empty())
                t += ligneDADSU("S40.G10.05.015.001", categorie);
            if (!e.idcc.empty())
                t += ligneDADSU("S40.G10.05.016", e.idcc);
        }
    }
    return t + ligneDADSU("S90.G01.00.001", "00000");
}

// A person's category and agreement category are his period's at the
// study date, else his last period's; the defaults only without a category
// in the file.
// A list of the closing message keeps only the names it quotes, made only
// for them, and counts the others: the message reads as if all were kept.
TEST_F(ImporteDADSUTest, AClosingListQuotesTwentyNamesAndCountsTheRest)
{
    CodeSocieteCourante = "ZZ";
    BilanDADSU b;
    b.societe = "USINAGE DU GIER";
    b.importes = 23;
    b.dateEtude = "20251231";
    int faits = 0;
    for (int i = 1; i <= 23; ++i) {
        const std::string nom = "SALARIE " + std::to_string(i);
        b.sansCategorie.ajoute([&] {
            ++faits;
            return nom;
        });
        b.partisAvant.ajoute([&] { return std::pair(nom, std::string("20250630")); });
    }
    EXPECT_EQ(faits, 20);
    EXPECT_EQ(b.sansCategorie.size(), 23u);
    EXPECT_EQ(b.sansCategorie.cites().size(), 20u);
    const std::string m = MessageFinDADSU(b, false);
    std::string vingt;
    for (int i = 1; i <= 20; ++i)
        vingt += (i > 1 ? ", " : "") + std::string("SALARIE ") + std::to_string(i);
    EXPECT_NE(m.find("Sans catégorie dans la DADS-U, 23 salariés sont importés non cadres, qualification « EMPLOYES » : "
                     + vingt + " et 3 autres."),
              std::string::npos)
        << m;
    EXPECT_NE(m.find("23 salariés ont quitté la société avant la date de l'étude (31-12-2025) et ne sont pas importés : "
                     "SALARIE 1 (30-06-2025), SALARIE 2 (30-06-2025)"),
              std::string::npos)
        << m;
    EXPECT_NE(m.find("SALARIE 20 (30-06-2025) et 3 autres."), std::string::npos) << m;
    EXPECT_EQ(m.find("SALARIE 21"), std::string::npos) << m;
}

TEST(DADSUCategories, ThePeriodAtTheStudyDateGivesTheCategory)
{
    const std::vector<EmployeDADSU> employes = {
        {"CADRE", "Hire", "01011980", "", {{"01032025", "31122025", "03", "25000"}}},
        {"MAITRISE", "Hire", "01011980", "", {{"01022025", "31122025", "05", "20000"}}},
        {"PROMU", "Luc", "01011980", "", {{"01012025", "30062025", "06", "10000"}, {"01072025", "31122025", "04", "12000"}}},
        {"CADRE", "Puis", "01011980", "", {{"01012025", "31032025", "03", "5000"}, {"01042025", "31122025", "", "15000"}}},
        {"AUCUNE", "Cat", "01011980", "", {{"01012025", "31122025", "", "20000"}}},
    };
    TDADSU d;
    d.lignes = LignesDADSU(fichierAlpha(employes));
    AnalyseLignesDADSU(d);
    ASSERT_TRUE(d.ASocietes());
    const auto& x = d.societes[0].salaries;
    ASSERT_EQ(x.size(), employes.size());
    struct Cas {
        size_t salarie;
        const char* date;
        const char* categorie;
        const char* qualification;
        bool lue;
    };
    const Cas cas[] = {
        {0, "20251231", "1", "1", true},
        {0, "20260630", "1", "1", true},
        {0, "20250101", "1", "1", true},
        {1, "20251231", "3", "3", true},
        {1, "20260630", "3", "3", true},
        {2, "20250331", "3", "4", true},
        {2, "20250701", "1", "2", true},
        {2, "20260630", "1", "2", true},
        {3, "20251231", "1", "1", true},
        {4, "20251231", "3", "4", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(x[c.salarie].nomNaissance + " " + x[c.salarie].prenoms + " " + c.date);
        EXPECT_EQ(x[c.salarie].CategoriePeriodes(c.date), c.categorie);
        EXPECT_EQ(x[c.salarie].CategorieConventionPeriodes(c.date), c.qualification);
        EXPECT_EQ(x[c.salarie].PeriodeCategorie(c.date) != nullptr, c.lue);
    }
}

class ImporteDADSUDecisionsTest : public ImporteDADSUTest {
protected:
    void SetUp() override
    {
        ImporteDADSUTest::SetUp();
        // A copy carrying its standard's number, met first by it.
        convention("10002", "COPIE AVEC IDCC", "1486", "01486");
        convention("01486", "BUREAUX D'ETUDES TECHNIQUES", "1486", "");
        convention("01234", "AUTRE CONVENTION", "1234", "");
        convention("10000", "BUREAUX D'ETUDES TECHNIQUES", "", "01486");
        // A copy written before rows kept their origin.
        convention("10001", "BUREAUX D'ETUDES TECHNIQUES", "", "");
        societe(kCode, "ALPHA", "90000000100017");
        HLitRecherche("SOCIETE", "CODSOC", kCode);
        SOCIETE.setText(societe::CODCCN, "10000");
        SOCIETE.setText(societe::DATESIT, "20250630");
        HModifie("SOCIETE");
        CodeSocieteCourante = kCode;
    }

    static void convention(const std::string& code, const std::string& nom, const std::string& idcc,
                           const std::string& origine)
    {
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, nom);
        CCN.setText(ccn::IDCC, idcc);
        CCN.setText(ccn::ORIGINE, origine);
        HAjoute("CCN");
    }

    static void personne(const std::string& numero, const std::string& nom, const std::string& prenom,
                         const std::string& naissance, const std::string& categorie, const std::string& convention)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, "01" + numero + "1");
        CLISOC.setText(clisoc::CODSOC, kCode);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, prenom);
        CLISOC.setText(clisoc::DateNaiss, naissance);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::CodeConvention, convention);
        HAjoute("CLISOC");
    }

    // The closing message of the last import.
    static std::string fin(const ScriptedRuntime& r)
    {
        std::string t;
        for (const std::string& l : r.log())
            if (l.rfind("INFO,Import de la DADS-U terminé", 0) == 0)
                t = l;
        return t;
    }
};

// The study date is the company's 30-06-2025. The user copies of the file's
// agreement (10000 on the company and a person, 10001 written before copies
// kept their origin, 10002 carrying the agreement's number) stay through the
// import and through the same file again; a person of another agreement takes the
// file's, named with both codes, once. A hire takes his period's category; a
// person without an agreement or a category in the file is named with what
// he takes, a person declared on part of the year with his period and
// amount. A leaver before the study date is not asked about nor imported,
// the dossier's person of his name offered for deletion; a leaver after it
// is asked about, the question saying so and what « Oui » does.
TEST_F(ImporteDADSUDecisionsTest, TheImportSaysWhatItDecidedAndTheSameFileAgainChangesNothing)
{
    personne("100001", "AUBERT", "Anne", "19700101", "1", "10000");
    personne("100002", "HUBERT", "Léo", "19710101", "3", "01234");
    personne("100003", "EVRARD", "Jean", "19720101", "3", "10000");
    personne("100004", "IRIS", "Zoé", "19730101", "3", "10001");
    personne("100005", "JULES", "Max", "19740101", "3", "10002");
    const std::vector<EmployeDADSU> employes = {
        {"AUBERT", "Anne", "01011970", "1486", {{"01012025", "31122025", "03", "30000"}}},
        {"HUBERT", "Léo", "01011971", "1486", {{"01012025", "31122025", "06", "28000"}}},
        {"EVRARD", "Jean", "01011972", "1486", {{"01012025", "31032025", "06", "6000"}}},
        {"BLANC", "Paul", "01011980", "1486", {{"01032025", "31122025", "03", "25000"}}},
        {"CARON", "Luc", "01011981", "1486", {{"01022025", "31122025", "05", "20000"}}},
        {"DUVAL", "Marc", "01011982", "9999", {{"01012025", "31122025", "", "21000"}}},
        {"FABRE", "Eve", "01011983", "1486", {{"01012025", "30092025", "07", "14200"}}},
        {"GARNIER", "Tom", "01011984", "1486", {{"01012025", "30062025", "06", "12000"}, {"01072025", "31122025", "04", "15000"}}},
        {"IRIS", "Zoé", "01011973", "1486", {{"01012025", "31122025", "06", "22000"}}},
        {"JULES", "Max", "01011974", "1486", {{"01012025", "31122025", "06", "23000"}}},
    };
    const fs::path f = ecrit("alpha.txt", fichierAlpha(employes));
    ScriptedRuntime& r = importe(f, "box 1\nyes\n");
    EXPECT_NO_THROW(r.finish());
    const std::vector<std::string> questions(boites.begin(), boites.end());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "« Eve FABRE » a quitté la société « ALPHA » le 30-09-2025, après la date de l'étude "
                            "(30-06-2025) : voulez-vous importer ce salarié dans l'entreprise ? « Oui » l'ajoute à son "
                            "personnel, compté dans les effectifs et évalué comme présent à toutes les dates ; « Non » ne "
                            "l'importe pas.");
    EXPECT_TRUE(envoye(r.log(), "OUINON,1 salarié du dossier a quitté la société avant la date de l'étude (30-06-2025) "
                                "et n'en fait plus partie : EVRARD Jean. Voulez-vous le supprimer du dossier ? « Oui » le "
                                "supprime ; « Non » le garde, compté dans les effectifs et évalué comme présent à la date de "
                                "l'étude."));
    const std::string message = fin(r);
    for (const char* phrase :
         {"salariés : 5 importés, 4 mis à jour, 1 non importé (EVRARD Jean), 1 supprimé. ",
          " 1 salarié a quitté la société avant la date de l'étude (30-06-2025) et n'est pas importé : EVRARD Jean "
          "(31-03-2025).",
          // The company's copy of the file's agreement, as a new person takes it.
          " La convention collective de la DADS-U remplace celle du dossier pour 1 salarié : HUBERT Léo (01234 remplacée "
          "par 10000).",
          " Sans convention collective dans la DADS-U, 1 salarié prend celle de l'entreprise, « BUREAUX D'ETUDES "
          "TECHNIQUES » : DUVAL Marc (« 9999 »).",
          " Sans catégorie dans la DADS-U, 1 salarié est importé non cadre, qualification « EMPLOYES » : DUVAL Marc.",
          " 3 salariés ne sont déclarés que sur une partie de l'année, et le montant de la DADS-U devient leur salaire "
          "annuel : BLANC Paul (du 01-03-2025 au 31-12-2025 : 25 000 €), CARON Luc (du 01-02-2025 au 31-12-2025 : 20 000 "
          "€), FABRE Eve (du 01-01-2025 au 30-09-2025 : 14 200 €). Le salaire annuel se saisit dans la liste du menu « "
          "Salariés », « Salariés de l'entreprise (DADS) », colonne « Salaire », puis « Enregistrer ».",
          // The copy and its standard, of one name, told apart.
          "2 salariés relèvent d'une autre convention collective que celle de l'entreprise, « 10000 BUREAUX D'ETUDES "
          "TECHNIQUES » : « 10001 BUREAUX D'ETUDES TECHNIQUES » pour IRIS Zoé ; « COPIE AVEC IDCC » pour JULES Max."})
        EXPECT_NE(message.find(phrase), std::string::npos) << phrase << "\nin " << message;

    struct Attendu {
        const char* nom;
        const char* categorie;
        const char* qualification;
        const char* convention;
    };
    const Attendu attendus[] = {
        {"AUBERT", "1", "1", "10000"},
        {"HUBERT", "3", "4", "10000"},
        {"BLANC", "1", "1", "10000"},
        {"CARON", "3", "3", "10000"},
        {"DUVAL", "3", "4", ""},
        {"FABRE", "3", "5", "10000"},
        {"GARNIER", "3", "4", "10000"},
        {"IRIS", "3", "4", "10001"},
        {"JULES", "3", "4", "10002"},
    };
    const auto verifie = [&] {
        const std::vector<Personne> p = personnes(kCode);
        EXPECT_EQ(p.size(), std::size(attendus));
        EXPECT_EQ(trouve(p, "EVRARD"), nullptr);
        for (const Attendu& a : attendus) {
            SCOPED_TRACE(a.nom);
            const Personne* x = trouve(p, a.nom);
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(x->categorie, a.categorie);
            EXPECT_EQ(x->convention, a.qualification);
            HLitRecherche("CLISOC", "CODCLISOC", x->code + kCode);
            EXPECT_EQ(NettoieChaine(CLISOC.text(clisoc::CodeConvention), 3), a.convention);
        }
    };
    verifie();

    // The same file again: the leaver asked about again, nothing else
    // changes and no agreement is replaced.
    ScriptedRuntime& r2 = importe(f, "box 1\n");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_EQ(boites.size(), 1u);
    const std::string encore = fin(r2);
    EXPECT_EQ(encore.find("remplace"), std::string::npos) << encore;
    EXPECT_NE(encore.find("salariés : 0 importé, 9 mis à jour, 1 non importé (EVRARD Jean). 1 salarié a quitté"), std::string::npos)
        << encore;
    verifie();

    // Kept when the user says so: the leaver before the study date stays as
    // the dossier holds him, not updated. A person without a category in the
    // file keeps the one given him since.
    personne("100003", "EVRARD", "Jean", "19720101", "1", "01234");
    const std::vector<Personne> avant = personnes(kCode);
    const Personne* duval = trouve(avant, "DUVAL");
    ASSERT_NE(duval, nullptr);
    HLitRecherche("CLISOC", "CODCLISOC", duval->code + kCode);
    CLISOC.setText(clisoc::CATEGORIE, "1");
    CLISOC.setText(clisoc::Qualification, "2");
    HModifie("CLISOC");
    ScriptedRuntime& r3 = importe(f, "box 1\nno\n");
    EXPECT_NO_THROW(r3.finish());
    EXPECT_EQ(fin(r3).find("importé non cadre"), std::string::npos) << fin(r3);
    EXPECT_NE(fin(r3).find(" Sans catégorie dans la DADS-U, 1 salarié garde celle du dossier : DUVAL Marc (cadre, "
                           "qualification « CADRES »)."),
              std::string::npos)
        << fin(r3);
    const std::vector<Personne> p = personnes(kCode);
    ASSERT_NE(trouve(p, "DUVAL"), nullptr);
    EXPECT_EQ(trouve(p, "DUVAL")->categorie, "1");
    EXPECT_EQ(trouve(p, "DUVAL")->convention, "2");
    const Personne* evrard = trouve(p, "EVRARD");
    ASSERT_NE(evrard, nullptr);
    EXPECT_EQ(evrard->categorie, "1");
    EXPECT_EQ(evrard->salaire, 0);
    HLitRecherche("CLISOC", "CODCLISOC", evrard->code + kCode);
    EXPECT_EQ(NettoieChaine(CLISOC.text(clisoc::CodeConvention), 3), "01234");
}

// The status line tells of the analysis only while it runs: whichever way
// the import ends, the last status sent is empty, and a window opened after
// it shows none.
TEST_F(ImporteDADSUTest, TheStatusLineIsClearedWhenTheAnalysisEnds)
{
    const std::string attente = "MESSAGE,Décryptage de la DADS-U, veuillez patienter…";
    const auto dernierStatut = [](const std::vector<std::string>& log) {
        std::string dernier;
        for (const std::string& l : log)
            if (l.rfind("MESSAGE,", 0) == 0)
                dernier = l;
        return dernier;
    };
    struct Cas {
        const char* nom;
        fs::path fichier;
        std::string suite;
    };
    const Cas cas[] = {
        {"imported", kExemple, "select TABLE2=~CANUTS\nanswer TF0\nbox 4\n"},
        {"the company choice abandoned", kExemple, "expect window DADSU2\nanswer ESC\n"},
        {"refused", ecrit("vide.txt", ""), ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ScriptedRuntime& r = importe(c.fichier, c.suite);
        EXPECT_NO_THROW(r.finish());
        EXPECT_TRUE(envoye(r.log(), attente));
        EXPECT_EQ(dernierStatut(r.log()), "MESSAGE,");
    }

    // On the desktop: the window opened after an analysis has an empty
    // status line.
    installWindowRuntime(std::make_unique<InteractiveRuntime>(fs::path(IFC_SOURCE_DIR) / "resources" / "windows"));
    ModuleWinDevDemarre = false;
    ExecuteWinDev("Ouvre,DADSU_IFC");
    TDADSU d;
    d.FixeFichier(ecrit("vide.txt", "").string());
    AnalyseDADSU(d);
    ExecuteWinDev("Ferme");
    ExecuteWinDev("Ouvre,DADSU");
    QStatusBar* statut = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8("Import d'une DADS-U"))
            statut = w->findChild<QStatusBar*>();
    ASSERT_NE(statut, nullptr);
    EXPECT_EQ(statut->currentMessage().toStdString(), "");
    ExecuteWinDev("Ferme");
    installWindowRuntime(nullptr);
}

// The example's lines with the first line equal to `ligne` changed by
// `change` ("" drops it; a line feed in what it gives parts lines), each
// ended by `fin`.
std::string exempleChange(const std::string& ligne, const std::function<std::string(const std::string&)>& change, const char* fin)
{
    std::string t;
    bool fait = false;
    for (const std::string& l : LignesDADSU(lit(kExemple))) {
        std::string nouvelle = l;
        if (!fait && l == ligne) {
            fait = true;
            nouvelle = change(l);
            if (nouvelle.empty())
                continue;
            for (size_t p = nouvelle.find('\n'); p != std::string::npos; p = nouvelle.find('\n', p + std::strlen(fin)))
                nouvelle.replace(p, 1, fin);
        }
        t += nouvelle + fin;
    }
    EXPECT_TRUE(fait) << ligne;
    return t;
}

// A block whose first line is lost, mistyped, of a damaged record or
// swallowed by the line before (a value without its closing quote, in a
// file of carriage returns) is refused by the names it has, never merged
// into the block before, and the refusal names that first line: an
// employee's alone, a company's with the whole file, naming its employees,
// a period's with its employee. Two blocks of one NIR under two identities
// are both refused; a period given twice counts once, said. Answered « Oui »
// then « Non » to every question, no person is merged, moved or deleted but
// the leavers the answer refuses.
TEST_F(ImporteDADSUTest, ABlockWithoutItsOpeningLineIsRefusedByItsNamesAndNeverMerged)
{
    const std::string code = exempleImporte();
    ASSERT_FALSE(code.empty());
    const std::string nirCaron = "S30.G01.00.001,'1710269101201'", montantBerthier = "S40.G28.05.029.001,'28000.00'";
    const std::string siren2 = "S20.G01.00.001,'900000002'", montantDupuis = "S40.G28.05.029.001,'45100.00'";
    const std::string siren1 = "S20.G01.00.001,'900000001'", nature = "S20.G01.00.004.001,'01'";
    const auto perd = [](const std::string&) { return std::string(); };
    const auto tape = [](const std::string& l) { return std::string(l).replace(11, 3, "0O1"); };
    // "S30." read "S3O.": a record no line has.
    const auto prefixe = [](const std::string& l) { return std::string(l).replace(2, 1, "O"); };
    const auto sansFermante = [](const std::string& l) { return l.substr(0, l.size() - 1); };
    const std::string caron = "CARON Marc (sans NIR) : la ligne 29 devrait ouvrir le bloc du salarié par son NIR (rubrique "
                              "S30.G01.00.001)";
    // BERTHIER's first period; CARON's amount, where a period of his is added.
    const std::string debutBerthier = "S40.G01.00.001,'01012025'", montantCaron = "S40.G28.05.029.001,'28900.00'";
    const std::string periodeBerthier = "BERTHIER Anne (NIR 1700169100200) : la ligne 24 devrait ouvrir la période d'emploi par "
                                        "sa date de début (rubrique S40.G01.00.001)";
    const std::string periodeCaron = "CARON Marc (NIR 1710269101201) : la ligne 44 devrait ouvrir la période d'emploi par sa "
                                     "date de début (rubrique S40.G01.00.001)";
    const auto secondePeriode = [](const std::string& debut) {
        return [debut](const std::string&) {
            return "S40.G28.05.029.001,'10000.00'\n" + debut + (debut.empty() ? "" : "\n")
                + "S40.G01.00.003,'31122025'\nS40.G28.05.029.001,'18900.00'";
        };
    };
    const auto deuxiemeBloc = [](const std::string& l) {
        return l + "\nS30.G01.00.001,'1710269101201'\nS30.G01.00.002,'CARON'\nS30.G01.00.003,'Marc'\nS30.G01.00.009,'02021966'"
                   "\nS40.G01.00.001,'01012025'\nS40.G01.00.003,'31122025'\n"
            + l;
    };
    const auto nirBerthier = [](const std::string&) { return std::string("S30.G01.00.001,'1700169100200'"); };
    const std::string bellecour = "ERREUR,Votre DADSU est invalide : la ligne 314 devrait ouvrir le bloc de l'entreprise par "
                                  "son SIREN (rubrique S20.G01.00.001) ; ce bloc, « ATELIER BELLECOUR », déclare 1 "
                                  "salarié, qui n'est pas importé : ZELLER Yves (NIR 1800169999123).";
    const std::string canuts = "ERREUR,Votre DADSU est invalide : la ligne 4 devrait ouvrir le bloc de l'entreprise par son "
                               "SIREN (rubrique S20.G01.00.001) ; ce bloc, « MENUISERIE DES CANUTS », déclare 20 salariés, "
                               "qui ne sont pas importés : BERTHIER Anne (NIR 1700169100200), CARON Marc (NIR ";
    struct Cas {
        const char* nom;
        std::string ligne;
        std::function<std::string(const std::string&)> change;
        std::vector<const char*> fins; // the files' line ends
        std::vector<std::string> messages; // each in the log, "" when the file is imported
        std::vector<std::string> refuses; // the employees refused
        bool fichierRefuse = false;
    };
    const std::vector<const char*> toutes = {"\n", "\r", "\r\n"};
    const Cas cas[] = {
        {"NIR lost", nirCaron, perd, toutes, {caron}, {"CARON"}},
        {"NIR mistyped", nirCaron, tape, toutes, {caron}, {"CARON"}},
        {"NIR of a damaged record", nirCaron, prefixe, toutes, {"INFO,1 salarié(s) non importé(s), leurs données sont impossibles : " + caron + "."}, {"CARON"}},
        {"NIR given to another name", nirCaron, nirBerthier, toutes, {"BERTHIER Anne (NIR 1700169100200) : son bloc de la ligne 14 a le même NIR que celui de CARON Marc à la ligne 29, sous un autre nom et un autre prénom, et avec une autre date de naissance (S30.G01.00.001) ; CARON Marc (NIR 1700169100200) : son bloc de la ligne 29 a le même NIR que celui de BERTHIER Anne à la ligne 14, sous un autre nom et un autre prénom, et avec une autre date de naissance (S30.G01.00.001)."}, {"BERTHIER", "CARON"}},
        {"period start lost", debutBerthier, perd, toutes, {periodeBerthier}, {"BERTHIER"}},
        {"period start of a damaged record", debutBerthier, prefixe, toutes, {periodeBerthier}, {"BERTHIER"}},
        {"period start mistyped", debutBerthier, tape, toutes, {"BERTHIER Anne (NIR 1700169100200) : la ligne 24 n'est pas une rubrique DADS-U"}, {"BERTHIER"}},
        {"second period's start lost", montantCaron, secondePeriode(""), toutes, {periodeCaron}, {"CARON"}},
        {"second period's start of a damaged record", montantCaron, secondePeriode("S4O.G01.00.001,'01072025'"), toutes, {periodeCaron}, {"CARON"}},
        {"a period given twice", montantCaron, deuxiemeBloc, toutes, {"INFO,1 période d'emploi répète les dates et le montant d'une période déjà lue et n'est pas comptée : CARON Marc (NIR 1710269101201), ligne 48."}, {}},
        {"NIR swallowed", montantBerthier, sansFermante, {"\r"}, {"BERTHIER Anne (NIR 1700169100200) : la ligne 28 contient un retour chariot au milieu de sa valeur", caron}, {"BERTHIER", "CARON"}},
        {"amount cut before the NIR", montantBerthier, sansFermante, {"\n", "\r\n"}, {"BERTHIER Anne (NIR 1700169100200) : la valeur de la ligne 28 (rubrique S40.G28.05.029.001) n'a pas d'apostrophe "
                                                                                      "fermante"},
         {"BERTHIER"}},
        {"second SIREN lost", siren2, perd, toutes, {bellecour}, {}, true},
        {"second SIREN mistyped", siren2, tape, toutes, {bellecour}, {}, true},
        {"second SIREN of a damaged record", siren2, prefixe, toutes, {bellecour}, {}, true},
        {"second SIREN swallowed", montantDupuis, sansFermante, {"\r"}, {bellecour}, {}, true},
        {"amount cut before the second SIREN", montantDupuis, sansFermante, {"\n", "\r\n"}, {"DUPUIS Gabriel (NIR 1890269119219) : la valeur de la ligne 313"}, {"DUPUIS"}},
        {"first SIREN lost", siren1, perd, toutes, {canuts}, {}, true},
        {"first SIREN mistyped", siren1, tape, toutes, {canuts}, {}, true},
        {"first SIREN of a damaged record", siren1, prefixe, toutes, {canuts}, {}, true},
        {"first SIREN swallowed", nature, sansFermante, {"\r"}, {"ERREUR,Votre DADSU est invalide : la ligne 3 contient un retour chariot au milieu de sa valeur"}, {}, true},
        {"nature cut before the first SIREN", nature, sansFermante, {"\n", "\r\n"}, {"ERREUR,Votre DADSU est invalide : la valeur de la ligne 3 (rubrique S20.G01.00.004.001) n'a pas d'apostrophe fermante"}, {}, true},
    };
    const std::set<std::string> partis = {"HUET", "ROUX"};
    for (const Cas& c : cas)
        for (const char* fin : c.fins)
            for (const bool oui : {true, false}) {
                SCOPED_TRACE(std::string(c.nom) + (fin[0] == '\n' ? ", LF" : fin[1] ? ", CR LF"
                                                                                    : ", CR")
                             + (oui ? ", « Oui »" : ", « Non »"));
                const auto avant = identites(personnes(code));
                ASSERT_EQ(avant.size(), 20u);
                const std::string texte = exempleChange(c.ligne, c.change, fin);
                // Every question would find a box instruction where it asks yes or no.
                boutonSansScript = oui ? 1 : 2;
                ScriptedRuntime& r = importe(ecrit("bloc.txt", texte), c.fichierRefuse ? "" : std::string("select TABLE2=~CANUTS\nanswer TF0\nbox ") + (oui ? "3\n" : "4\n"));
                EXPECT_NO_THROW(r.finish());
                for (const std::string& m : c.messages)
                    EXPECT_TRUE(contient(r.log(), m)) << m << "\n"
                                                      << ::testing::PrintToString(r.log());
                EXPECT_FALSE(contient(r.log(), "OUINON,")) << ::testing::PrintToString(r.log());
                EXPECT_EQ(contient(r.log(), "Import de la DADS-U terminé"), !c.fichierRefuse);
                // The employees refused, and they only.
                std::string refus;
                for (const std::string& l : r.log())
                    if (l.find("salarié(s) non importé(s), leurs données sont impossibles") != std::string::npos)
                        refus = l;
                if (!c.fichierRefuse) {
                    EXPECT_EQ(refus.rfind("INFO," + std::to_string(c.refuses.size()) + " salarié(s) non importé(s)", 0),
                              c.refuses.empty() ? std::string::npos : 0u)
                        << refus;
                }
                for (const std::string& n : c.refuses)
                    EXPECT_NE(refus.find(n + " "), std::string::npos) << n << " in " << refus;
                EXPECT_EQ(societes(), std::vector<std::string>{code});
                // The persons as before, but the leavers « Non » refuses.
                std::vector<std::string> attendus;
                for (const std::string& p : avant) {
                    const bool parti = std::any_of(partis.begin(), partis.end(), [&p](const std::string& n) { return p.find(" " + n + " ") != std::string::npos; });
                    if (oui || c.fichierRefuse || !parti)
                        attendus.push_back(p);
                }
                EXPECT_EQ(identites(personnes(code)), attendus);
                // The leavers back for the next case.
                if (!oui && !c.fichierRefuse) {
                    ScriptedRuntime& r2 = importe(kExemple, "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
                    EXPECT_NO_THROW(r2.finish());
                }
            }
}

// The example's lines, those of the numbers given changed (from 1, as in
// its LF copy; "" drops one, a line feed in what it gives parts lines),
// each ended by `fin`.
std::string exempleLignes(const std::map<size_t, std::string>& changes, const char* fin)
{
    std::string t;
    const std::vector<std::string> lignes = LignesDADSU(lit(kExemple));
    for (size_t i = 0; i < lignes.size(); ++i) {
        const auto change = changes.find(i + 1);
        if (change == changes.end()) {
            t += lignes[i] + fin;
            continue;
        }
        std::string nouvelle = change->second;
        if (nouvelle.empty())
            continue;
        for (size_t p = nouvelle.find('\n'); p != std::string::npos; p = nouvelle.find('\n', p + std::strlen(fin)))
            nouvelle.replace(p, 1, fin);
        t += nouvelle + fin;
    }
    return t;
}

// A person of a file is one identity: NIR, name, first names and birth
// date. Blocks of one NIR under two identities are refused, one identity
// under two NIRs is one person (refused when its periods overlap), a period
// without its start or end or a rubric given twice refuses its employee, and
// a damaged NIR line is its own block's. Answered « Oui » then « Non », in
// each line end, no dossier person a refused block may declare is updated,
// deleted or offered for deletion: he is kept and named to be checked.
TEST_F(ImporteDADSUTest, OneIdentityIsOnePersonAndWhomARefusedBlockMayDeclareIsKept)
{
    const std::string code = exempleImporte();
    ASSERT_FALSE(code.empty());
    // BERTHIER's block ends at line 28; CARON's: lines 29 (NIR), 30 (name),
    // 37 (birth date), 39 (his period's start), 40 (its end) and 43 (its
    // amount).
    const std::string caron = "CARON Marc (NIR 1710269101201) : ";
    const auto bloc = [](const std::string& nir, const std::string& nom, const std::string& prenom, const std::string& naissance,
                         const std::string& debut, const std::string& fin, const std::string& montant) {
        return "\nS30.G01.00.001,'" + nir + "'\nS30.G01.00.002,'" + nom + "'\nS30.G01.00.003,'" + prenom
            + "'\nS30.G01.00.007,'1'\nS30.G01.00.009,'" + naissance + "'\nS40.G01.00.001,'" + debut + "'\nS40.G01.00.003,'" + fin
            + "'\nS40.G28.05.029.001,'" + montant + "'";
    };
    // CARON to 30 June, then under another NIR (his block from line 44).
    const auto deuxNIR = [&](const std::string& naissance, const std::string& debut) {
        return std::map<size_t, std::string>{{40, "S40.G01.00.003,'30062025'"},
                                             {43, "S40.G28.05.029.001,'14000.00'" + bloc("1710269101299", "CARON", "Marc", naissance, debut, "31122025", "15000.00")}};
    };
    // A person of the dossier no block declares but a refused one may.
    const auto garde = [](const std::string& nom) {
        return "À vérifier : 1 salarié du dossier, qu'un bloc refusé de la DADS-U peut déclarer, est gardé tel quel, ni mis à jour "
               "ni supprimé : "
            + nom + ".";
    };
    struct Cas {
        const char* nom;
        std::map<size_t, std::string> changes;
        std::vector<std::string> messages; // each in the log
        std::multiset<std::string> refuses; // the employees refused, by name
        std::map<std::string, double> salaires; // the salaries changed
    };
    const Cas cas[] = {
        {"her twin brother under her NIR",
         {{28, "S40.G28.05.029.001,'28000.00'" + bloc("1700169100200", "BERTHIER", "Paul", "01011965", "01012025", "31122025", "1000.00")}},
         {"BERTHIER Anne (NIR 1700169100200) : son bloc de la ligne 14 a le même NIR que celui de BERTHIER Paul à la ligne 29, sous "
          "un autre prénom (S30.G01.00.001)"},
         {"BERTHIER", "BERTHIER"},
         {}},
        {"CARON given her NIR and birth date",
         {{29, "S30.G01.00.001,'1700169100200'"}, {37, "S30.G01.00.009,'01011965'"}},
         {"son bloc de la ligne 29 a le même NIR que celui de BERTHIER Anne à la ligne 14, sous un autre nom et un autre prénom "
          "(S30.G01.00.001)",
          garde("CARON Marc")},
         {"BERTHIER", "CARON"},
         {}},
        {"CARON given her NIR and name",
         {{29, "S30.G01.00.001,'1700169100200'"}, {30, "S30.G01.00.002,'BERTHIER'"}},
         {"sous un autre prénom et avec une autre date de naissance (S30.G01.00.001)", garde("CARON Marc")},
         {"BERTHIER", "BERTHIER"},
         {}},
        {"his period's end lost", {{40, ""}}, {caron + "la période d'emploi de la ligne 39 n'a pas de date de fin (rubrique S40.G01.00.003)"}, {"CARON"}, {}},
        {"his period's end empty", {{40, "S40.G01.00.003,''"}}, {caron + "la période d'emploi de la ligne 39 n'a pas de date de fin"}, {"CARON"}, {}},
        {"his period's start empty", {{39, "S40.G01.00.001,''"}}, {caron + "la période d'emploi de la ligne 39 n'a pas de date de début (rubrique S40.G01.00.001)"}, {"CARON"}, {}},
        {"his second period's end lost",
         {{40, "S40.G01.00.003,'31032025'"}, {43, "S40.G28.05.029.001,'10000.00'\nS40.G01.00.001,'01042025'\nS40.G28.05.029.001,'18900.00'"}},
         {caron + "la période d'emploi de la ligne 44 n'a pas de date de fin"},
         {"CARON"},
         {}},
        {"a rubric twice in his period",
         {{43, "S40.G28.05.029.001,'28900.00'\nS40.G28.05.029.001,'1000.00'"}},
         {caron + "la ligne 44 donne une seconde fois la rubrique S40.G28.05.029.001 de la période d'emploi de la ligne 39"},
         {"CARON"},
         {}},
        {"his name given twice",
         {{30, "S30.G01.00.002,'CARON'\nS30.G01.00.002,'CARRON'"}},
         {caron + "la ligne 31 donne une seconde fois la rubrique S30.G01.00.002 du bloc du salarié de la ligne 29"},
         {"CARON"},
         {}},
        {"a blank before his NIR",
         {{29, " S30.G01.00.001,'1710269101201'"}},
         {"CARON Marc (sans NIR) : la ligne 29 devrait ouvrir le bloc du salarié par son NIR (rubrique S30.G01.00.001)"},
         {"CARON"},
         {}},
        {"his NIR corrected on 1 July",
         deuxNIR("02021966", "01072025"),
         {"Déclaré sous deux NIR dans l'année, 1 salarié est compté comme une seule personne, ses périodes et ses montants "
          "réunis : CARON Marc (NIR 1710269101201, ligne 29 ; NIR 1710269101299, ligne 44)."},
         {},
         {{"CARON", 29000}}},
        {"two NIRs over periods that overlap",
         deuxNIR("02021966", "01062025"),
         {caron + "son bloc de la ligne 29 a les mêmes nom, prénoms et date de naissance que celui de la ligne 44 sous un autre NIR "
                  "(1710269101299), et leurs périodes d'emploi se chevauchent (S30.G01.00.001)"},
         {"CARON", "CARON"},
         {}},
        {"his NIR changed twice",
         {{40, "S40.G01.00.003,'30042025'"},
          {43, "S40.G28.05.029.001,'9000.00'" + bloc("1710269101299", "CARON", "Marc", "02021966", "01052025", "31082025", "9000.00") + bloc("1710269101298", "CARON", "Marc", "02021966", "01092025", "31122025", "9000.00")}},
         {caron + "son bloc de la ligne 29 a les mêmes nom, prénoms et date de naissance que celui de la ligne 52 sous un autre NIR "
                  "(1710269101298), alors que ce salarié a déjà deux NIR dans l'année (S30.G01.00.001)"},
         {"CARON", "CARON"},
         {}},
        {"his second NIR's block with an impossible birth date",
         deuxNIR("31021966", "01072025"),
         {"CARON Marc (NIR 1710269101299) : date impossible", garde("CARON Marc")},
         {"CARON"},
         {}},
    };
    const std::set<std::string> partis = {"HUET", "ROUX"};
    for (const Cas& c : cas)
        for (const char* fin : {"\n", "\r\n", "\r"})
            for (const bool oui : {true, false}) {
                SCOPED_TRACE(std::string(c.nom) + (fin[0] == '\n' ? ", LF" : fin[1] ? ", CR LF"
                                                                                    : ", CR")
                             + (oui ? ", « Oui »" : ", « Non »"));
                const std::vector<Personne> avant = personnes(code);
                ASSERT_EQ(avant.size(), 20u);
                boutonSansScript = oui ? 1 : 2;
                ScriptedRuntime& r = importe(ecrit("identite.txt", exempleLignes(c.changes, fin)),
                                             std::string("select TABLE2=~CANUTS\nanswer TF0\nbox ") + (oui ? "3\n" : "4\n"));
                EXPECT_NO_THROW(r.finish());
                for (const std::string& m : c.messages)
                    EXPECT_TRUE(contient(r.log(), m)) << m << "\n"
                                                      << ::testing::PrintToString(r.log());
                // Nobody else kept to be checked.
                const bool garde = std::any_of(c.messages.begin(), c.messages.end(), [](const std::string& m) { return m.rfind("À vérifier", 0) == 0; });
                EXPECT_EQ(contient(r.log(), " du dossier, qu"), garde) << ::testing::PrintToString(r.log());
                // No question but the one about the example's leavers.
                EXPECT_FALSE(contient(r.log(), "OUINON,")) << ::testing::PrintToString(r.log());
                for (const std::string& b : boites)
                    EXPECT_TRUE(b.find(" a quitt") == std::string::npos || b.rfind("« Paul HUET »", 0) == 0) << b;
                // The names of the employees refused: each entry of the
                // refusal starts with his.
                std::multiset<std::string> refuses;
                const std::string impossibles = "leurs données sont impossibles : ";
                for (const std::string& l : r.log())
                    for (size_t p = l.find(impossibles) == std::string::npos ? std::string::npos : l.find(impossibles) + impossibles.size();
                         p != std::string::npos; p = l.find(" ; ", p) == std::string::npos ? std::string::npos : l.find(" ; ", p) + 3)
                        refuses.insert(l.substr(p, l.find(' ', p) - p));
                EXPECT_EQ(refuses, std::multiset<std::string>(c.refuses.begin(), c.refuses.end()));
                // The persons as before, but the salaries the file changes and
                // the leavers « Non » refuses.
                std::vector<Personne> attendus;
                for (Personne p : avant) {
                    if (!oui && partis.count(p.nom))
                        continue;
                    if (const auto s = c.salaires.find(p.nom); s != c.salaires.end())
                        p.salaire = s->second;
                    attendus.push_back(p);
                }
                EXPECT_EQ(identites(personnes(code)), identites(attendus));
                // The leavers and CARON's salary back for the next case.
                if (!oui || !c.salaires.empty()) {
                    ScriptedRuntime& r2 = importe(kExemple, "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
                    EXPECT_NO_THROW(r2.finish());
                }
            }
}

// CARON's salary as the dossier holds it.
double salaireDe(const std::vector<Personne>& p, const std::string& nom)
{
    for (const Personne& x : p)
        if (x.nom == nom)
            return x.salaire;
    return -1;
}

// An employee's block given again line for line counts once and is said, in
// a file of any line ends; so does a period given again (same dates and
// amount) in a block that differs; a second block of his whose period
// differs by its amount (another contract) still adds it.
TEST_F(ImporteDADSUTest, AnEmployeesBlockGivenAgainLineForLineCountsOnce)
{
    const std::string code = exempleImporte();
    ASSERT_FALSE(code.empty());
    const std::vector<std::string> lignes = LignesDADSU(lit(kExemple));
    // CARON's block: lines 29 to 43.
    const std::vector<std::string> bloc(lignes.begin() + 28, lignes.begin() + 43);
    ASSERT_EQ(bloc.front(), "S30.G01.00.001,'1710269101201'");
    ASSERT_EQ(lignes[43].rfind("S30.G01.00.001,", 0), 0u);
    std::vector<std::string> memePeriode = bloc;
    memePeriode.push_back("S40.G10.00.040.001,'2'");
    std::vector<std::string> contrat = bloc;
    ASSERT_EQ(contrat.back(), "S40.G28.05.029.001,'28900.00'");
    contrat.back() = "S40.G28.05.029.001,'1000.00'";
    struct Cas {
        const char* nom;
        std::vector<std::string> ajout; // after DUPUIS, the company's last employee
        const char* fin;
        double salaire;
        std::string message;
    };
    const Cas cas[] = {
        {"the same block again, CR LF", bloc, "\r\n", 28900,
         "INFO,1 bloc de salarié répète ligne pour ligne un bloc déjà lu et n'est pas compté : CARON Marc (NIR "
         "1710269101201), ligne 299."},
        {"the same block again, CR", bloc, "\r", 28900, "répète ligne pour ligne"},
        {"the same block twice more, LF", [&] {
             std::vector<std::string> v = bloc;
             v.insert(v.end(), bloc.begin(), bloc.end());
             return v;
         }(),
         "\n", 28900, "INFO,2 blocs de salarié répètent ligne pour ligne un bloc déjà lu et ne sont pas comptés : CARON Marc (NIR 1710269101201), lignes 299 et 314."},
        {"the same period in another block", memePeriode, "\r\n", 28900, "INFO,1 période d'emploi répète les dates et le montant d'une période déjà lue et n'est pas comptée : CARON Marc (NIR "
                                                                         "1710269101201), ligne 309."},
        {"the same period in two more blocks", [&] {
             std::vector<std::string> v = memePeriode;
             v.insert(v.end(), contrat.begin(), contrat.end());
             v.insert(v.end(), bloc.begin(), bloc.end() - 1);
             v.push_back("S40.G28.05.029.001,'28900'");
             return v;
         }(),
         "\r", 29900, "INFO,2 périodes d'emploi répètent les dates et le montant d'une période déjà lue et ne sont pas comptées : CARON "
                      "Marc (NIR 1710269101201), lignes 309 et 340."},
        {"another contract", contrat, "\n", 29900, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::string t;
        for (size_t i = 0; i < lignes.size(); ++i) {
            // Before DUPUIS's block (line 299).
            if (i == 298)
                for (const std::string& l : c.ajout)
                    t += l + c.fin;
            t += lignes[i] + c.fin;
        }
        ScriptedRuntime& r = importe(ecrit("double.txt", t), "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
        EXPECT_NO_THROW(r.finish());
        if (c.message.empty()) {
            EXPECT_FALSE(contient(r.log(), "répète")) << ::testing::PrintToString(r.log());
            EXPECT_FALSE(contient(r.log(), "non importé(s)")) << ::testing::PrintToString(r.log());
        } else {
            EXPECT_TRUE(contient(r.log(), c.message)) << ::testing::PrintToString(r.log());
        }
        const auto p = personnes(code);
        EXPECT_EQ(p.size(), 20u);
        EXPECT_DOUBLE_EQ(salaireDe(p, "CARON"), c.salaire);
        EXPECT_DOUBLE_EQ(salaireDe(p, "BERTHIER"), 28000);
    }
}

// Each establishment of a SIREN sent in its own file, in either order: the
// second joins the company of the first, and neither offers the persons of
// the other for deletion. The yearly import of the card's establishment
// offers a person no longer declared, never one who entered after the
// period the file declares.
TEST_F(ImporteDADSUTest, EachEstablishmentsOwnFileOffersNobodyOfTheOther)
{
    const std::vector<std::string> lignes = LignesDADSU(exempleAvecDepot());
    ASSERT_EQ(lignes[313], "S20.G01.00.001,'900000001'");
    std::string principal, depot;
    for (size_t i = 0; i < lignes.size(); ++i) {
        if (i < 313)
            principal += lignes[i] + "\n";
        if (i < 3 || i >= 313)
            depot += lignes[i] + "\n";
    }
    principal += "S90.G01.00.001,'00000'\n";
    const fs::path fp = ecrit("principal.txt", principal), fd = ecrit("depot-seul.txt", depot);
    for (const bool principalDAbord : {true, false}) {
        SCOPED_TRACE(principalDAbord ? "the first establishment first" : "the depot first");
        videDossier();
        const auto importeUn = [&](bool lePrincipal, bool second) {
            ScriptedRuntime& r = importe(lePrincipal ? fp : fd, std::string(second ? "yes\n" : "") + (lePrincipal ? "box 3\n" : ""));
            EXPECT_NO_THROW(r.finish());
            EXPECT_FALSE(contient(r.log(), "absent de la DADS-U") || contient(r.log(), "absents de la DADS-U")) << ::testing::PrintToString(r.log());
            EXPECT_TRUE(contient(r.log(), "Import de la DADS-U terminé")) << ::testing::PrintToString(r.log());
        };
        importeUn(principalDAbord, false);
        importeUn(!principalDAbord, true);
        ASSERT_EQ(societes().size(), 1u);
        const auto p = personnes(societes()[0]);
        EXPECT_EQ(p.size(), 21u);
        EXPECT_TRUE(trouve(p, "ZELLER"));
        EXPECT_TRUE(trouve(p, "BERTHIER"));
    }

    // The first establishment alone, then a person who left and one hired in
    // 2030 typed on the card.
    videDossier();
    ScriptedRuntime& r1 = importe(fp, "box 3\n");
    EXPECT_NO_THROW(r1.finish());
    ASSERT_EQ(societes().size(), 1u);
    const std::string code = societes()[0];
    for (const auto& [cle, nom, entree] : {std::tuple<const char*, const char*, const char*>{"019999991", "PARTI", "20100101"},
                                           {"019999992", "EMBAUCHE", "20300101"}}) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, cle);
        CLISOC.setText(clisoc::CODSOC, code);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::PRENOM, "Paul");
        CLISOC.setText(clisoc::CATEGORIE, "3");
        CLISOC.setText(clisoc::DateNaiss, "19700101");
        CLISOC.setText(clisoc::DateEntreprise, entree);
        HAjoute("CLISOC");
    }
    ScriptedRuntime& r2 = importe(fp, "yes\nbox 3\n");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_TRUE(envoye(r2.log(), questionAbsent("PARTI Paul")))
        << ::testing::PrintToString(r2.log());
    const auto p = personnes(code);
    EXPECT_FALSE(trouve(p, "PARTI"));
    EXPECT_TRUE(trouve(p, "EMBAUCHE"));
}

// A value longer than its rubric allows (in characters: an accented letter
// is one) is the fault of its line: its employee is refused, or the file
// when the line is a company's.
TEST_F(ImporteDADSUTest, AValueLongerThanItsRubricAllowsIsRefusedByItsLine)
{
    struct Cas {
        const char* nom;
        std::string rubrique, valeur, anomalie;
    };
    std::string accents;
    for (int i = 0; i < 80; ++i)
        accents += "\xC3\x89";
    const Cas cas[] = {
        {"a name of 81 letters", "S30.G01.00.002", std::string(81, 'A'),
         "la valeur de la ligne 7 (rubrique S30.G01.00.002) est trop longue : 81 caractères pour 80 au plus"},
        {"a name of 80 accented letters", "S30.G01.00.002", accents, ""},
        {"a name of 80 letters and blanks around", "S30.G01.00.002", "  " + std::string(80, 'A') + "   ", ""},
        {"a NIR of 14", "S30.G01.00.001", "17102691012011",
         "la valeur de la ligne 6 (rubrique S30.G01.00.001) est trop longue : 14 caractères pour 13 au plus"},
        {"first names of a megabyte", "S30.G01.00.003", std::string(1 << 20, 'e'),
         "la valeur de la ligne 8 (rubrique S30.G01.00.003) est trop longue : 1048576 caractères pour 40 au plus"},
        {"an amount of 21", "S40.G28.05.029.001", "1" + std::string(17, '0') + ".00",
         "la valeur de la ligne 12 (rubrique S40.G28.05.029.001) est trop longue : 21 caractères pour 20 au plus"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<std::string> l = {"S10.G01.00.011,'V01X12'", "S20.G01.00.004.001,'01'", "S20.G01.00.001,'900000001'",
                                      "S20.G01.00.002,'SOCIETE'", "S20.G01.00.008,'00017'", "S30.G01.00.001,'1'",
                                      "S30.G01.00.002,'NOM'", "S30.G01.00.003,'Eve'", "S30.G01.00.009,'01021980'",
                                      "S40.G01.00.001,'01012025'", "S40.G01.00.003,'31122025'",
                                      "S40.G28.05.029.001,'1000.00'", "S90.G01.00.001,'1'"};
        for (std::string& x : l)
            if (x.rfind(c.rubrique + ",", 0) == 0)
                x = c.rubrique + ",'" + c.valeur + "'";
        TDADSU d;
        d.lignes = l;
        AnalyseLignesDADSU(d);
        EXPECT_EQ(RefusDADSU(d), "");
        EXPECT_EQ(d.societes.at(0).salaries.at(0).anomalie, c.anomalie);
    }

    // A company's name: the whole file, through the window.
    const std::string nom = "S20.G01.00.002,'MENUISERIE DES CANUTS'";
    ScriptedRuntime& r = importe(ecrit("long.txt", exempleChange(
                                                       nom, [](const std::string&) { return "S20.G01.00.002,'" + std::string(1 << 20, 'M') + "'"; }, "\n")),
                                 "");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(contient(r.log(), "ERREUR,Votre DADSU est invalide : la valeur de la ligne 5 (rubrique S20.G01.00.002) est trop "
                                  "longue : 1048576 caractères pour 80 au plus ; ce bloc, « MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM... », "
                                  "déclare 20 salariés"))
        << ::testing::PrintToString(r.log());
    EXPECT_TRUE(societes().empty());
}

// The import takes a person as his card would: an entry before the birth,
// or a sex that is neither man nor woman, keeps the employee out, named; a
// file without the sex rubric leaves a person's sex as it was.
TEST_F(ImporteDADSUTest, AnEmployeeTheCardWouldRefuseIsNamedAndLeftOut)
{
    struct Cas {
        const char* nom;
        std::string ajout, message; // lines added to FAUTIF's block
    };
    const Cas cas[] = {
        {"entered before his birth", ligneDADSU("S45.G01.00.001.001", "01011960"),
         "date d'entrée le 01/01/1960, qui devrait suivre sa naissance le 12/04/1965 (S45.G01.00.001.001)"},
        {"entered the day he was born", ligneDADSU("S45.G01.00.001.001", "12041965"),
         "date d'entrée le 12/04/1965, qui devrait suivre sa naissance le 12/04/1965 (S45.G01.00.001.001)"},
        {"a period before his birth", ligneDADSU("S40.G01.00.001", "01011964") + ligneDADSU("S40.G01.00.003", "31121964"),
         "date d'entrée le 01/01/1964, qui devrait suivre sa naissance le 12/04/1965 (S40.G01.00.001)"},
        {"sex 3", ligneDADSU("S30.G01.00.007", "03"), "sexe inconnu « 3 » (S30.G01.00.007)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        videDossier();
        std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
            + ligneDADSU("S20.G01.00.001", "933333333") + ligneDADSU("S20.G01.00.002", "SOCIETE") + ligneDADSU("S20.G01.00.008", "00010");
        for (const char* nom : {"BON", "FAUTIF"})
            t += ligneDADSU("S30.G01.00.001", nom[0] == 'B' ? "1" : "2") + ligneDADSU("S30.G01.00.002", nom)
                + ligneDADSU("S30.G01.00.003", "Jean") + ligneDADSU("S30.G01.00.009", "12041965")
                + (nom[0] == 'F' && c.ajout.rfind("S30.G01.00.007", 0) == 0 ? "" : ligneDADSU("S30.G01.00.007", "01"))
                + (nom[0] == 'F' ? c.ajout : "") + ligneDADSU("S40.G01.00.001", "01012025") + ligneDADSU("S40.G01.00.003", "31122025")
                + ligneDADSU("S40.G28.05.029.001", "20000.00");
        t += ligneDADSU("S90.G01.00.001", "00000");
        ScriptedRuntime& r = importe(ecrit("fiche.txt", t), "");
        EXPECT_NO_THROW(r.finish());
        EXPECT_TRUE(envoye(r.log(), "INFO,1 salarié(s) non importé(s), leurs données sont impossibles : FAUTIF Jean (NIR 2) : " + c.message + "."))
            << ::testing::PrintToString(r.log());
        ASSERT_EQ(societes().size(), 1u);
        const auto p = personnes(societes()[0]);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].nom, "BON");
    }

    // A person whose card says a woman, imported again from a file without
    // the sex rubric.
    HLitRecherche("CLISOC", "CODSOC", societes()[0]);
    CLISOC.setText(clisoc::Sexe, "2");
    HModifie("CLISOC");
    std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
        + ligneDADSU("S20.G01.00.001", "933333333") + ligneDADSU("S20.G01.00.002", "SOCIETE") + ligneDADSU("S20.G01.00.008", "00010")
        + ligneDADSU("S30.G01.00.001", "1") + ligneDADSU("S30.G01.00.002", "BON") + ligneDADSU("S30.G01.00.003", "Jean")
        + ligneDADSU("S30.G01.00.009", "12041965") + ligneDADSU("S40.G01.00.001", "01012025")
        + ligneDADSU("S40.G01.00.003", "31122025") + ligneDADSU("S40.G28.05.029.001", "21000.00") + ligneDADSU("S90.G01.00.001", "00000");
    ScriptedRuntime& r = importe(ecrit("sans-sexe.txt", t), "");
    EXPECT_NO_THROW(r.finish());
    HLitRecherche("CLISOC", "CODSOC", societes()[0]);
    EXPECT_EQ(CLISOC.text(clisoc::Sexe), "2");
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 21000);
}

// A new person the file gives no sex is left out and named: his card would
// refuse him; found in the dossier, he is updated and keeps his sex. An entry
// date taken from the first period (the file giving none, or a later one) is
// named with the date taken; an earlier one given, or a stored one that
// stays, is not.
TEST_F(ImporteDADSUTest, ANewPersonWithoutASexIsLeftOutAndAnEntryTakenFromAPeriodIsNamed)
{
    struct Employe {
        const char* nom;
        const char* sexe; // "" no rubric
        const char* entree; // "" no rubric
    };
    const Employe employes[] = {
        {"SANSSEXE", "", "01012000"}, {"SANSENTREE", "01", ""}, {"TARDIVE", "02", "01032025"}, {"ANCIEN", "01", "01012000"}};
    std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
        + ligneDADSU("S20.G01.00.001", "933333333") + ligneDADSU("S20.G01.00.002", "SOCIETE") + ligneDADSU("S20.G01.00.008", "00010");
    int nir = 0;
    for (const Employe& e : employes) {
        t += ligneDADSU("S30.G01.00.001", std::to_string(++nir)) + ligneDADSU("S30.G01.00.002", e.nom)
            + ligneDADSU("S30.G01.00.003", "Jean") + ligneDADSU("S30.G01.00.009", "12041965");
        if (*e.sexe)
            t += ligneDADSU("S30.G01.00.007", e.sexe);
        if (*e.entree)
            t += ligneDADSU("S45.G01.00.001.001", e.entree);
        t += ligneDADSU("S40.G01.00.001", "01012025") + ligneDADSU("S40.G01.00.003", "31122025")
            + ligneDADSU("S40.G28.05.029.001", "20000.00");
    }
    t += ligneDADSU("S90.G01.00.001", "00000");
    const fs::path f = ecrit("sexe-entree.txt", t);
    const auto message = [](const ScriptedRuntime& r) {
        for (const std::string& l : r.log())
            if (l.rfind("INFO,Import de la DADS-U terminé", 0) == 0)
                return l;
        return std::string();
    };
    ScriptedRuntime& r = importe(f, "");
    EXPECT_NO_THROW(r.finish());
    const std::string m = message(r);
    for (const char* phrase :
         {"salariés : 3 importés, 0 mis à jour, 1 non importé (SANSSEXE Jean).",
          " 1 nouveau salarié n'est pas importé, la DADS-U ne donnant pas son sexe (rubrique S30.G01.00.007) : SANSSEXE Jean.",
          " La date d'entrée de 2 salariés est le début de leur première période, la DADS-U ne donnant pas de date d'entrée "
          "antérieure (rubrique S45.G01.00.001.001) : SANSENTREE Jean (01-01-2025, aucune date d'entrée), TARDIVE Jean "
          "(01-01-2025 au lieu du 01-03-2025)."})
        EXPECT_NE(m.find(phrase), std::string::npos) << phrase << "\nin " << m;
    EXPECT_EQ(m.find("ANCIEN Jean (0"), std::string::npos) << m;
    ASSERT_EQ(societes().size(), 1u);
    const std::string code = societes()[0];
    std::map<std::string, std::string> entrees;
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == code; HLitSuivant("CLISOC", "CODSOC"))
        entrees[CLISOC.text(clisoc::NOM)] = CLISOC.text(clisoc::DateEntreprise);
    EXPECT_EQ(entrees, (std::map<std::string, std::string>{{"ANCIEN", "20000101"}, {"SANSENTREE", "20250101"}, {"TARDIVE", "20250101"}}));

    // SANSSEXE now in the dossier, a woman: the same file updates him, with
    // the entry date it gives; the others' stored dates stay, unnamed.
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "019999991");
    CLISOC.setText(clisoc::CODSOC, code);
    CLISOC.setText(clisoc::NOM, "SANSSEXE");
    CLISOC.setText(clisoc::PRENOM, "Jean");
    CLISOC.setText(clisoc::DateNaiss, "19650412");
    CLISOC.setText(clisoc::CATEGORIE, "3");
    CLISOC.setText(clisoc::Sexe, "2");
    HAjoute("CLISOC");
    ScriptedRuntime& r2 = importe(f, "");
    EXPECT_NO_THROW(r2.finish());
    const std::string m2 = message(r2);
    EXPECT_NE(m2.find("salariés : 0 importé, 4 mis à jour, 0 non importé."), std::string::npos) << m2;
    EXPECT_EQ(m2.find("sexe"), std::string::npos) << m2;
    EXPECT_EQ(m2.find("La date d'entrée"), std::string::npos) << m2;
    HLitRecherche("CLISOC", "CODCLISOC", "019999991" + code);
    EXPECT_EQ(CLISOC.text(clisoc::Sexe), "2");
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 20000);
    EXPECT_EQ(CLISOC.text(clisoc::DateEntreprise), "20000101");
}

// The closing message quotes a name at most its rubric's length, « … »
// marking the cut (a name of a megabyte, first names of accented letters),
// and names twenty persons left out at most, then how many more.
TEST_F(ImporteDADSUTest, TheClosingMessageQuotesEachNameAtItsRubricsLength)
{
    std::string accents;
    for (int i = 0; i < 100; ++i)
        accents += "\xC3\xA9";
    std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01")
        + ligneDADSU("S20.G01.00.001", "933333333") + ligneDADSU("S20.G01.00.002", "SOCIETE") + ligneDADSU("S20.G01.00.008", "00010");
    const auto salarie = [&t](int nir, const std::string& nom, const std::string& prenoms, const std::string& naissance) {
        t += ligneDADSU("S30.G01.00.001", std::to_string(nir)) + ligneDADSU("S30.G01.00.002", nom)
            + ligneDADSU("S30.G01.00.003", prenoms) + ligneDADSU("S30.G01.00.009", naissance) + ligneDADSU("S30.G01.00.007", "01")
            + ligneDADSU("S40.G01.00.001", "01012025") + ligneDADSU("S40.G01.00.003", "31122025")
            + ligneDADSU("S40.G28.05.029.001", "20000.00");
    };
    salarie(1, "BON", "Jean", "12041965");
    salarie(2, std::string(1 << 20, 'L'), "Jean", "12041965");
    salarie(3, "ACCENT", accents, "12041965");
    for (int i = 0; i < 24; ++i)
        salarie(10 + i, "FAUTIF" + std::to_string(i), "Jean", "31022025");
    t += ligneDADSU("S90.G01.00.001", "00000");
    ScriptedRuntime& r = importe(ecrit("noms.txt", t), "");
    EXPECT_NO_THROW(r.finish());
    std::string m;
    for (const std::string& l : r.log())
        if (l.rfind("INFO,Import de la DADS-U terminé", 0) == 0)
            m = l;
    std::string accents40;
    for (int i = 0; i < 40; ++i)
        accents40 += "\xC3\xA9";
    EXPECT_NE(m.find("salariés : 1 importé, 0 mis à jour, 26 non importés (" + std::string(80, 'L') + "… Jean, ACCENT " + accents40
                     + "…, FAUTIF0 Jean, "),
              std::string::npos)
        << m;
    EXPECT_NE(m.find(", FAUTIF17 Jean et 6 autres)."), std::string::npos) << m;
    EXPECT_LT(m.size(), 2000u) << m;
    ASSERT_EQ(societes().size(), 1u);
    EXPECT_EQ(personnes(societes()[0]).size(), 1u);
}

// A year's salary of 0, below a euro, empty or not given at all leaves a
// person's stored salary as it was, and the closing message says so; a new
// person without one is paid 0, said too.
TEST_F(ImporteDADSUTest, TheClosingMessageSaysWhoKeepsHisStoredSalary)
{
    ScriptedRuntime& r0 = importe(ecrit("nouveau.txt", exempleAvec({{"'28900.00'", "'0'"}})), "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
    EXPECT_NO_THROW(r0.finish());
    EXPECT_TRUE(contient(r0.log(), " Salaire de l'année nul ou absent dans la DADS-U : le salaire est mis à 0 pour CARON Marc."))
        << ::testing::PrintToString(r0.log());
    ASSERT_EQ(societes().size(), 1u);
    const std::string code = societes()[0];
    ScriptedRuntime& r1 = importe(kExemple, "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
    EXPECT_NO_THROW(r1.finish());
    EXPECT_FALSE(contient(r1.log(), "Salaire de l'année")) << ::testing::PrintToString(r1.log());
    const auto avant = personnes(code);
    ASSERT_DOUBLE_EQ(salaireDe(avant, "CARON"), 28900);

    const std::string sansMontant = exempleAvec({{"'28900.00'", "'0'"}, {"'29800.00'", "'0.001'"}, {"'31600.00'", "''"}});
    std::string t;
    for (const std::string& l : LignesDADSU(sansMontant))
        if (l != "S40.G28.05.029.001,'30700.00'")
            t += l + "\r\n";
    ScriptedRuntime& r2 = importe(ecrit("sans-montant.txt", t), "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_TRUE(contient(r2.log(), " Salaire de l'année nul ou absent dans la DADS-U : le salaire déjà enregistré est conservé "
                                   "pour CARON Marc, DELMAS Sophie, FAURE Julien, GIRAUD Lucie."))
        << ::testing::PrintToString(r2.log());
    const auto apres = personnes(code);
    for (const char* nom : {"CARON", "DELMAS", "FAURE", "GIRAUD"})
        EXPECT_DOUBLE_EQ(salaireDe(apres, nom), salaireDe(avant, nom)) << nom;
}

// The OUINON questions of the last import, in order.
std::vector<std::string> questions(const ScriptedRuntime& r)
{
    std::vector<std::string> q;
    for (const std::string& l : r.log())
        if (l.rfind("OUINON,", 0) == 0)
            q.push_back(l);
    return q;
}

// The card of the open company's person of that name: its record, read.
bool fiche(const std::string& societe, const std::string& nom)
{
    for (HLitRecherche("CLISOC", "CODSOC", societe); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == societe;
         HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::NOM) == nom)
            return true;
    return false;
}

// A name or first names longer than the card keeps are found again as the
// card keeps them: the same file again asks nothing, doubles and recreates
// nobody, and what was typed on the card stays.
TEST_F(ImporteDADSUTest, ANameLongerThanTheCardKeepsIsFoundAgainAsStored)
{
    const std::vector<EmployeDADSU> employes = {
        {"DE LA ROCHEFOUCAULD-MONTMORENCY", "Marc", "01011970", "", {{"01012025", "31122025", "03", "28900"}}},
        {"MARTIN", "Marc-Antoine Jean-Baptiste", "01011971", "", {{"01012025", "31122025", "04", "27000"}}},
        {"D'ARTAGNAN DE CASTELMORE", "Charles Ogier Batz", "01011972", "", {{"01012025", "31122025", "04", "26000"}}},
        {"LEROY", "Eve", "01011973", "", {{"01012025", "31122025", "04", "25000"}}},
    };
    const fs::path f = ecrit("longs.txt", fichierAlpha(employes));
    ScriptedRuntime& r1 = importe(f, "");
    EXPECT_NO_THROW(r1.finish());
    ASSERT_EQ(societes().size(), 1u);
    const std::string code = societes()[0];
    const std::vector<Personne> avant = personnes(code);
    ASSERT_EQ(avant.size(), employes.size());
    for (const Personne& p : avant) {
        HLitRecherche("CLISOC", "CODCLISOC", p.code + code);
        CLISOC.setReal(clisoc::TauxProgression, 0.02);
        HModifie("CLISOC");
    }
    for (int fois = 0; fois < 2; ++fois) {
        ScriptedRuntime& r = importe(f, "");
        EXPECT_NO_THROW(r.finish());
        EXPECT_TRUE(questions(r).empty()) << ::testing::PrintToString(r.log());
        EXPECT_TRUE(contient(r.log(), "salariés : 0 importé, 4 mis à jour, 0 non importé.")) << ::testing::PrintToString(r.log());
        EXPECT_EQ(identites(personnes(code)), identites(avant));
        for (const Personne& p : avant) {
            HLitRecherche("CLISOC", "CODCLISOC", p.code + code);
            EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), 0.02f) << p.nom;
        }
    }
}

// One identity rule tells the file's persons from the dossier's: twins under
// two NIRs (one's first name the first word of the other's) are two
// persons, whether the dossier holds one of them or neither and whoever
// leaves or joins; a name or first names written otherwise only by case,
// accents, hyphens or blanks are the card's person, updated and named, his
// card's spelling kept; first names differing otherwise are asked about
// (« Oui »); a block that may be either of two twins is refused by name and
// the card kept; a period of the previous year is named and left out. In
// each line end, with « Oui » then « Non » to the leavers, nobody is lost,
// merged, doubled or offered for deletion.
TEST_F(ImporteDADSUTest, OneIdentityRuleTellsTwinsAndSpellingsApart)
{
    const std::string code = exempleImporte();
    ASSERT_FALSE(code.empty());
    // CARON Marc's block: lines 29 (NIR) to 43 (his amount); his first
    // names at line 31, his period's end at 40. DELMAS's name at line 45,
    // JOLY Camille's first name at line 106.
    const auto bloc = [](const std::string& nir, const std::string& prenom, const std::string& debut, const std::string& montant) {
        return "\nS30.G01.00.001,'" + nir + "'\nS30.G01.00.002,'CARON'\nS30.G01.00.003,'" + prenom
            + "'\nS30.G01.00.007,'1'\nS30.G01.00.009,'02021966'\nS40.G01.00.001,'" + debut
            + "'\nS40.G01.00.003,'31122025'\nS40.G28.05.029.001,'" + montant + "'";
    };
    const std::string jumeau = "S40.G28.05.029.001,'28900.00'" + bloc("1710269101299", "Marc Antoine", "01012025", "20000.00");
    const auto orthographe = [](const std::string& qui) {
        return "1 salarié du dossier, que la DADS-U écrit autrement, est mis à jour en gardant le nom et les prénoms de sa "
               "fiche : "
            + qui + ".";
    };
    struct Attendu {
        std::string nom;
        double salaire;
    };
    struct Cas {
        const char* nom;
        std::string prenomCaron; // typed on CARON Marc's card before the import ("" none)
        std::map<size_t, std::string> changes;
        std::string question; // in the one « même personne » question, answered « Oui » ("" none asked)
        std::vector<std::string> messages;
        std::map<std::string, Attendu> changes_; // a card's name and first name -> what it holds after
        std::vector<Attendu> ajoutes;
        bool caronPart = false; // CARON Marc leaves: « Non » deletes him
        int reponse = 1; // to the « même personne » question
        std::string absent = {}; // then offered for deletion, answered « Non »
    };
    const Cas cas[] = {
        {"twins under two NIRs", "", {{43, jumeau}}, "", {}, {}, {{"CARON Marc Antoine", 20000}}},
        {"twins, one leaving on 30 June, the other joining on 1 July",
         "",
         {{40, "S40.G01.00.003,'30062025'"}, {43, "S40.G28.05.029.001,'14000.00'" + bloc("1710269101299", "Marc Antoine", "01072025", "15000.00")}},
         "",
         {},
         {{"CARON Marc", {"CARON Marc", 14000}}},
         {{"CARON Marc Antoine", 15000}},
         true},
        {"JEAN PIERRE for Jean-Pierre", "Jean-Pierre", {{31, "S30.G01.00.003,'JEAN PIERRE'"}}, "", {orthographe("CARON Jean-Pierre (DADS-U : « CARON JEAN PIERRE »)")}, {}, {}},
        {"Jean Pierre for Jean-Pierre", "Jean-Pierre", {{31, "S30.G01.00.003,'Jean Pierre'"}}, "", {orthographe("CARON Jean-Pierre (DADS-U : « CARON Jean Pierre »)")}, {}, {}},
        {"Jean for Jean-Pierre",
         "Jean-Pierre",
         {{31, "S30.G01.00.003,'Jean'"}},
         "La DADS-U déclare « CARON Jean », né le 02-02-1966, et le dossier a « CARON Jean-Pierre », né le 02-02-1966 : est-ce la "
         "même personne ? « Oui » met à jour celle du dossier avec la DADS-U en gardant son code, ses prénoms et ce qui a été "
         "saisi sur sa fiche",
         {orthographe("CARON Jean-Pierre (DADS-U : « CARON Jean »)")},
         {},
         {}},
        {"DÉLMAS for DELMAS", "", {{45, "S30.G01.00.002,'DÉLMAS'"}}, "", {orthographe("DELMAS Sophie (DADS-U : « DÉLMAS Sophie »)")}, {}, {}},
        {"a damaged byte: CaRille for Camille",
         "",
         {{106, "S30.G01.00.003,'CaRille'"}},
         "« JOLY CaRille », née le ",
         {orthographe("JOLY Camille (DADS-U : « JOLY CaRille »)")},
         {},
         {}},
        {"a damaged byte: CaRille for Camille, « Non »",
         "",
         {{106, "S30.G01.00.003,'CaRille'"}},
         "« JOLY CaRille », née le ",
         {},
         {},
         {{"JOLY CaRille", 33400}},
         false,
         2,
         "JOLY Camille"},
        {"two twins the card may be",
         "",
         {{31, "S30.G01.00.003,'Marc Antoine'"}, {43, "S40.G28.05.029.001,'28900.00'" + bloc("1710269101299", "Marc Pierre", "01012025", "20000.00")}},
         "",
         {"2 salariés de la DADS-U ne sont pas importés : chacun peut être l'une ou l'autre de plusieurs personnes de mêmes nom et "
          "date de naissance (des jumeaux ?), dans le dossier ou dans la DADS-U : CARON Marc Antoine, CARON Marc Pierre.",
          "À vérifier : 1 salarié du dossier, qu'un bloc refusé de la DADS-U peut déclarer, est gardé tel quel, ni mis à jour ni "
          "supprimé : CARON Marc."},
         {},
         {}},
        {"a period of the previous year",
         "",
         {{43, "S40.G28.05.029.001,'28900.00'\nS40.G01.00.001,'01122024'\nS40.G01.00.003,'31122024'\nS40.G28.05.029.001,'2400.00'"}},
         "",
         {"INFO,1 période d'emploi est hors de l'année 2025 que déclare la DADS-U : son montant n'est pas compté dans le salaire "
          "de l'année. CARON Marc (NIR 1710269101201), ligne 44, du 01-12-2024 au 31-12-2024."},
         {},
         {}},
    };
    const std::set<std::string> partis = {"HUET", "ROUX"};
    const auto nomDe = [](const Personne& p) { return p.nom + " " + p.prenom; };
    const auto ligne = [](const std::string& qui, double salaire) { return qui + " " + std::to_string(salaire); };
    for (const Cas& c : cas)
        for (const char* fin : {"\n", "\r\n", "\r"})
            for (const bool oui : {true, false}) {
                SCOPED_TRACE(std::string(c.nom) + (fin[0] == '\n' ? ", LF" : fin[1] ? ", CR LF"
                                                                                    : ", CR")
                             + (oui ? ", « Oui »" : ", « Non »"));
                std::string caron;
                for (const Personne& p : personnes(code))
                    if (nomDe(p) == "CARON Marc")
                        caron = p.code;
                ASSERT_FALSE(caron.empty());
                if (!c.prenomCaron.empty()) {
                    HLitRecherche("CLISOC", "CODCLISOC", caron + code);
                    CLISOC.setText(clisoc::PRENOM, c.prenomCaron);
                    HModifie("CLISOC");
                }
                const std::vector<Personne> avant = personnes(code);
                ASSERT_EQ(avant.size(), 20u);
                boutonSansScript = 0;
                ScriptedRuntime& r = importe(ecrit("identite.txt", exempleLignes(c.changes, fin)),
                                             std::string("select TABLE2=~CANUTS\nanswer TF0\n")
                                                 + (c.question.empty() ? "" : "box " + std::to_string(c.reponse) + "\n")
                                                 + (c.absent.empty() ? "" : "no\n") + (oui ? "box 3\n" : "box 4\n"));
                EXPECT_NO_THROW(r.finish());
                for (const std::string& m : c.messages)
                    EXPECT_TRUE(contient(r.log(), m)) << m << "\n"
                                                      << ::testing::PrintToString(r.log());
                // Nobody offered for deletion but after the question asked
                // when first names differ otherwise.
                EXPECT_EQ(questions(r), c.absent.empty() ? std::vector<std::string>{} : std::vector<std::string>{questionAbsent(c.absent)})
                    << ::testing::PrintToString(r.log());
                const auto memePersonne = std::count_if(boites.begin(), boites.end(), [](const std::string& b) {
                    return b.find("est-ce la même personne ?") != std::string::npos;
                });
                EXPECT_EQ(memePersonne, c.question.empty() ? 0 : 1) << ::testing::PrintToString(boites);
                if (!c.question.empty()) {
                    EXPECT_TRUE(std::any_of(boites.begin(), boites.end(), [&](const std::string& b) { return b.find(c.question) != std::string::npos; }))
                        << ::testing::PrintToString(boites);
                }
                // The persons as before, each under his code, but what the
                // file changes and the leavers « Non » refuses; the persons
                // added under new codes.
                std::multiset<std::string> attendus, obtenus;
                std::set<std::string> codes;
                for (const Personne& p : avant) {
                    codes.insert(p.code);
                    if (!oui && (partis.count(p.nom) || (c.caronPart && p.code == caron)))
                        continue;
                    const auto change = c.changes_.find(nomDe(p));
                    attendus.insert(p.code + " " + (change == c.changes_.end() ? ligne(nomDe(p), p.salaire) : ligne(change->second.nom, change->second.salaire)));
                }
                for (const Attendu& a : c.ajoutes)
                    attendus.insert("nouveau " + ligne(a.nom, a.salaire));
                const std::vector<Personne> apres = personnes(code);
                for (const Personne& p : apres)
                    obtenus.insert((codes.count(p.code) ? p.code : std::string("nouveau")) + " " + ligne(nomDe(p), p.salaire));
                EXPECT_EQ(obtenus, attendus);
                // The dossier back as the example makes it: the persons
                // added gone, CARON's first name, the leavers and salaries.
                for (const Personne& p : apres) {
                    if (!codes.count(p.code)) {
                        EXPECT_TRUE(SupprimeSalarie(p.code, code));
                    }
                }
                if (!c.prenomCaron.empty()) {
                    HLitRecherche("CLISOC", "CODCLISOC", caron + code);
                    CLISOC.setText(clisoc::PRENOM, "Marc");
                    HModifie("CLISOC");
                }
                if (!oui || !c.changes_.empty()) {
                    ScriptedRuntime& r2 = importe(kExemple, "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
                    EXPECT_NO_THROW(r2.finish());
                }
            }
    // Into an empty root, the twins are two new persons.
    for (const char* fin : {"\n", "\r\n", "\r"}) {
        videDossier();
        ScriptedRuntime& r = importe(ecrit("jumeaux.txt", exempleLignes({{43, jumeau}}, fin)), "select TABLE2=~CANUTS\nanswer TF0\nbox 3\n");
        EXPECT_NO_THROW(r.finish());
        ASSERT_EQ(societes().size(), 1u);
        std::multiset<std::string> caron;
        for (const Personne& p : personnes(societes()[0]))
            if (p.nom == "CARON")
                caron.insert(ligne(nomDe(p), p.salaire));
        EXPECT_EQ(caron, (std::multiset<std::string>{ligne("CARON Marc", 28900), ligne("CARON Marc Antoine", 20000)}));
        EXPECT_TRUE(contient(r.log(), "salariés : 21 importés, 0 mis à jour")) << ::testing::PrintToString(r.log());
    }
}

// Closes the next box the program shows as a person does, by its close
// button (×) or by Escape; its text is kept.
void fermeLaProchaineBoite(bool echap, std::string& texte)
{
    QTimer::singleShot(0, [echap, &texte] {
        auto* boite = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(boite, nullptr);
        texte = boite->findChild<QLabel*>("message")->text().toStdString();
        if (echap) {
            QKeyEvent touche(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(boite->focusWidget() ? boite->focusWidget() : boite, &touche);
        } else {
            boite->close();
        }
        if (QApplication::activeModalWidget() == boite) {
            ADD_FAILURE() << "the box is still open";
            boite->reject();
        }
    });
}

// Answers the next box the program shows by Return, as a person does; its
// text and its buttons' captions are kept.
void entreeSurLaProchaineBoite(std::string& texte, std::vector<std::string>& boutons)
{
    QTimer::singleShot(0, [&texte, &boutons] {
        auto* boite = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(boite, nullptr);
        texte = boite->findChild<QLabel*>("message")->text().toStdString();
        for (const QPushButton* b : boite->findChildren<QPushButton*>())
            boutons.push_back(b->text().toStdString());
        QKeyEvent touche(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(boite->focusWidget() ? boite->focusWidget() : boite, &touche);
        if (QApplication::activeModalWidget() == boite) {
            ADD_FAILURE() << "the box is still open";
            boite->reject();
        }
    });
}

// A birth date corrected on the card: the file's person of that name and
// first name is asked about once. « Oui » updates the card's person with
// the file, his code, what was typed and the card's birth date kept, the
// file's named; « Non » imports the file's as another person, and the
// card's is only offered for deletion, the question saying what each answer
// does; « Ne rien changer », its default button (Return), or the question
// closed (×, Escape) keeps the card's person as he is, imports nothing of
// that employee and names him.
TEST_F(ImporteDADSUTest, ABirthDateCorrectedOnTheCardIsAskedAboutOnce)
{
    const auto fichier = [this](const char* nom, const char* montant) {
        return ecrit(nom, fichierAlpha({
                              {"BERTHIER", "Anne", "01011965", "", {{"01012025", "31122025", "03", montant}}},
                              {"CARON", "Marc", "02021966", "", {{"01012025", "31122025", "04", "28900"}}},
                          }));
    };
    const fs::path premier = fichier("naissance.txt", "28000"), second = fichier("naissance-bis.txt", "29000");
    const std::string question = "La DADS-U déclare « BERTHIER Anne », né le 01-01-1965, et le dossier a « BERTHIER Anne », "
                                 "né le 01-01-1966 : est-ce la même personne ? « Oui » met à jour celle du dossier avec la "
                                 "DADS-U en gardant son code, sa date de naissance et ce qui a été saisi sur sa fiche ; « Non » "
                                 "importe le salarié de la DADS-U comme une autre personne ; « Ne rien changer » garde la "
                                 "personne du dossier telle quelle et n'importe rien de ce salarié.";
    enum class Reponse { Oui,
                         Non,
                         RienChanger,
                         Entree,
                         Croix,
                         Echap };
    for (const Reponse reponse : {Reponse::Oui, Reponse::Non, Reponse::RienChanger, Reponse::Entree, Reponse::Croix, Reponse::Echap}) {
        const bool fenetre = reponse == Reponse::Croix || reponse == Reponse::Echap || reponse == Reponse::Entree;
        const bool fermee = fenetre || reponse == Reponse::RienChanger;
        SCOPED_TRACE(reponse == Reponse::Oui ? "Oui" : reponse == Reponse::Non ? "Non"
                         : reponse == Reponse::RienChanger                     ? "Ne rien changer"
                         : reponse == Reponse::Entree                          ? "Return"
                         : reponse == Reponse::Croix                           ? "×"
                                                                               : "Escape");
        videDossier();
        ScriptedRuntime& r1 = importe(premier, "");
        EXPECT_NO_THROW(r1.finish());
        ASSERT_EQ(societes().size(), 1u);
        const std::string code = societes()[0];
        ASSERT_TRUE(fiche(code, "BERTHIER"));
        const std::string berthier = CLISOC.text(clisoc::CODCLI);
        CLISOC.setText(clisoc::DateNaiss, "19660101");
        CLISOC.setReal(clisoc::TauxProgression, 0.03);
        HModifie("CLISOC");

        std::vector<std::string> textes;
        ScriptedRuntime* r2 = nullptr;
        if (fenetre) {
            r2 = &script("expect window DADSU_IFC\nset directori2=" + second.string() + "\nanswer TF0\n");
            std::string texte;
            std::vector<std::string> boutons;
            if (reponse == Reponse::Entree)
                entreeSurLaProchaineBoite(texte, boutons);
            else
                fermeLaProchaineBoite(reponse == Reponse::Echap, texte);
            ImporteDADSU(false);
            textes.push_back(texte);
            if (reponse == Reponse::Entree) {
                EXPECT_EQ(boutons, (std::vector<std::string>{"Oui", "Non", "Ne rien changer"}));
            }
        } else {
            r2 = &importe(second, reponse == Reponse::Oui ? "box 1\n" : reponse == Reponse::Non ? "box 2\nno\n"
                                                                                                : "box 3\n");
            textes = boites;
        }
        EXPECT_NO_THROW(r2->finish());
        ASSERT_EQ(textes.size(), 1u);
        // The window cuts the text in lines.
        std::replace(textes[0].begin(), textes[0].end(), '\n', ' ');
        EXPECT_EQ(textes[0], question);
        const std::vector<std::string> q = questions(*r2);
        std::string fin;
        for (const std::string& l : r2->log())
            if (l.rfind("INFO,Import de la DADS-U terminé", 0) == 0)
                fin = l;
        const std::vector<Personne> p = personnes(code);
        if (reponse == Reponse::Non) {
            ASSERT_EQ(q.size(), 1u) << ::testing::PrintToString(r2->log());
            EXPECT_EQ(q[0], questionAbsent("BERTHIER Anne"));
            EXPECT_EQ(p.size(), 3u);
            continue;
        }
        EXPECT_TRUE(q.empty()) << ::testing::PrintToString(r2->log());
        ASSERT_EQ(p.size(), 2u);
        ASSERT_TRUE(fiche(code, "BERTHIER"));
        EXPECT_EQ(CLISOC.text(clisoc::CODCLI), berthier);
        EXPECT_EQ(CLISOC.text(clisoc::DateNaiss), "19660101");
        EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), 0.03f);
        EXPECT_DOUBLE_EQ(SalaireExact(CLISOC), fermee ? 28000 : 29000);
        if (fermee) {
            EXPECT_NE(fin.find("salariés : 0 importé, 1 mis à jour, 1 non importé (BERTHIER Anne)."), std::string::npos) << fin;
            EXPECT_NE(fin.find(" À la question « est-ce la même personne ? » répondue « Ne rien changer » ou fermée, 1 salarié du "
                               "dossier est gardé tel quel et rien n'est importé du salarié de la DADS-U qui pourrait être lui : "
                               "BERTHIER Anne."),
                      std::string::npos)
                << fin;
        } else {
            EXPECT_NE(fin.find("salariés : 0 importé, 2 mis à jour, 0 non importé."), std::string::npos) << fin;
            EXPECT_NE(fin.find(" 1 salarié garde la date de naissance saisie sur sa fiche, la DADS-U en déclarant une autre : "
                               "BERTHIER Anne (01-01-1966 ; DADS-U : 01-01-1965)."),
                      std::string::npos)
                << fin;
        }
    }
}

// A file of establishments of SIREN 900000001, each by its NIC and name
// with its employees; an employee's NIR is his name's, whichever block
// declares him.
std::string fichierSiren(const std::vector<std::tuple<std::string, std::string, std::vector<EmployeDADSU>>>& etablissements)
{
    std::string t = ligneDADSU("S10.G01.00.011", "V01X12") + ligneDADSU("S20.G01.00.004.001", "01");
    for (const auto& [nic, nom, employes] : etablissements) {
        t += ligneDADSU("S20.G01.00.001", "900000001") + ligneDADSU("S20.G01.00.002", nom) + ligneDADSU("S20.G01.00.008", nic);
        for (const EmployeDADSU& e : employes) {
            const std::string nir = std::to_string(1700101000000 + static_cast<long long>((e.nom[0] - 'A') * 1000 + e.nom.size()));
            t += ligneDADSU("S30.G01.00.001", nir) + ligneDADSU("S30.G01.00.002", e.nom) + ligneDADSU("S30.G01.00.003", e.prenom)
                + ligneDADSU("S30.G01.00.009", e.naissance) + ligneDADSU("S30.G01.00.007", "01");
            for (const auto& [debut, fin, categorie, montant] : e.periodes)
                t += ligneDADSU("S40.G01.00.001", debut) + ligneDADSU("S40.G01.00.003", fin)
                    + ligneDADSU("S40.G28.05.029.001", montant) + ligneDADSU("S40.G10.05.015.001", categorie);
        }
    }
    return t + ligneDADSU("S90.G01.00.001", "00000");
}

// The yearly import offers for deletion only persons its file could
// declare: never a director typed on the card, never a person moved during
// the year to another establishment of the SIREN (not a leaver either),
// never a person the other establishment's own file brought, nor one whose
// NIR a refused block there carries.
TEST_F(ImporteDADSUTest, TheYearlyImportOffersOnlyPersonsItsFileCouldDeclare)
{
    const EmployeDADSU mute{"MOBILE", "Jean", "01011970", "", {{"01012025", "31122025", "04", "30000"}}};
    const EmployeDADSU fixe{"STABLE", "Anne", "01011971", "", {{"01012025", "31122025", "04", "25000"}}};
    const EmployeDADSU depot{"VAISE", "Paul", "01011972", "", {{"01012025", "31122025", "04", "24000"}}};
    const fs::path annee1 = ecrit("annee1.txt", fichierSiren({{"00017", "ALPHA", {fixe, mute}}, {"00026", "ALPHA DEPOT", {depot}}}));
    ScriptedRuntime& r1 = importe(annee1, "select TABLE2=1\nanswer TF0\n");
    EXPECT_NO_THROW(r1.finish());
    ASSERT_EQ(societes().size(), 1u);
    const std::string code = societes()[0];
    ScriptedRuntime& r2 = importe(annee1, "select TABLE2=2\nanswer TF0\nyes\n");
    EXPECT_NO_THROW(r2.finish());
    ASSERT_EQ(personnes(code).size(), 3u);
    // A salaried director typed on the card, whom no DADS-U declares.
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "019999991");
    CLISOC.setText(clisoc::CODSOC, code);
    CLISOC.setText(clisoc::NOM, "PATRON");
    CLISOC.setText(clisoc::PRENOM, "Louis");
    CLISOC.setText(clisoc::CATEGORIE, "1");
    CLISOC.setText(clisoc::Dirigeant, "1");
    CLISOC.setText(clisoc::DateNaiss, "19600101");
    HAjoute("CLISOC");

    // MOBILE moves to the depot on 1 July.
    EmployeDADSU avantJuillet = mute, apresJuillet = mute;
    avantJuillet.periodes = {{"01012025", "30062025", "04", "15000"}};
    apresJuillet.periodes = {{"01072025", "31122025", "04", "16000"}};
    const fs::path annee2
        = ecrit("annee2.txt", fichierSiren({{"00017", "ALPHA", {fixe, avantJuillet}}, {"00026", "ALPHA DEPOT", {depot, apresJuillet}}}));
    ScriptedRuntime& r3 = importe(annee2, "select TABLE2=1\nanswer TF0\n");
    EXPECT_NO_THROW(r3.finish());
    EXPECT_TRUE(questions(r3).empty()) << ::testing::PrintToString(r3.log());
    EXPECT_TRUE(boites.empty()) << ::testing::PrintToString(boites);
    EXPECT_TRUE(contient(r3.log(), " 1 salarié n'a quitté l'établissement importé que pour un autre de la société, et n'est ni "
                                   "importé avec lui ni supprimé : MOBILE Jean (établissement « ALPHA DEPOT », SIRET "
                                   "90000000100026, jusqu'au 31-12-2025)."))
        << ::testing::PrintToString(r3.log());
    // His block at the depot refused (another first name, a birth date that
    // is none): its NIR, his, may still declare him. Closing the leaver
    // question would delete him: he is kept as he is, to be checked.
    EmployeDADSU apresJuilletAbime = apresJuillet;
    apresJuilletAbime.prenom = "Jeannot";
    apresJuilletAbime.naissance = "31021970";
    const fs::path abime = ecrit("annee2-abime.txt",
                                 fichierSiren({{"00017", "ALPHA", {fixe, avantJuillet}}, {"00026", "ALPHA DEPOT", {depot, apresJuilletAbime}}}));
    ScriptedRuntime& rAbime = importe(abime, "select TABLE2=1\nanswer TF0\n");
    EXPECT_NO_THROW(rAbime.finish());
    EXPECT_TRUE(boites.empty()) << ::testing::PrintToString(boites);
    EXPECT_TRUE(contient(rAbime.log(), "À vérifier : 1 salarié du dossier, qu'un bloc refusé de la DADS-U peut déclarer, est gardé tel "
                                       "quel, ni mis à jour ni supprimé : MOBILE Jean."))
        << ::testing::PrintToString(rAbime.log());
    ASSERT_TRUE(fiche(code, "MOBILE"));
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 30000);
    ScriptedRuntime& r4 = importe(annee2, "select TABLE2=2\nanswer TF0\nyes\n");
    EXPECT_NO_THROW(r4.finish());
    EXPECT_EQ(questions(r4).size(), 1u) << ::testing::PrintToString(r4.log()); // the SIREN's company
    ASSERT_TRUE(fiche(code, "MOBILE"));
    EXPECT_EQ(CLISOC.text(clisoc::SiretDADSU), "90000000100026");
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 16000);

    // Each establishment's own file, then the card's alone: the depot's
    // persons are not its file's.
    const fs::path principal = ecrit("principal.txt", fichierSiren({{"00017", "ALPHA", {fixe}}}));
    const fs::path sonDepot = ecrit("depot.txt", fichierSiren({{"00026", "ALPHA DEPOT", {depot, apresJuillet}}}));
    ScriptedRuntime& r5 = importe(sonDepot, "yes\n");
    EXPECT_NO_THROW(r5.finish());
    ScriptedRuntime& r6 = importe(principal, "");
    EXPECT_NO_THROW(r6.finish());
    EXPECT_TRUE(questions(r6).empty()) << ::testing::PrintToString(r6.log());
    const std::vector<Personne> p = personnes(code);
    EXPECT_EQ(p.size(), 4u);
    for (const char* nom : {"PATRON", "MOBILE", "STABLE", "VAISE"})
        EXPECT_TRUE(trouve(p, nom)) << nom;

    // A person the card's establishment declared last and no longer does is
    // still offered.
    const EmployeDADSU embauche{"NOUVEAU", "Max", "01011990", "", {{"01012025", "31122025", "04", "20000"}}};
    const fs::path sansStable = ecrit("sans-stable.txt", fichierSiren({{"00017", "ALPHA", {embauche}}}));
    ScriptedRuntime& r7 = importe(sansStable, "no\n");
    EXPECT_NO_THROW(r7.finish());
    EXPECT_TRUE(envoye(r7.log(), questionAbsent("STABLE Anne")))
        << ::testing::PrintToString(r7.log());
}

// The persons the file does not declare are offered for deletion by the
// headcounts' rule: a director, non-salaried (category "0") or salaried
// (category "1", « Dirigeant » Oui), never; « Dirigeant » in another
// category makes no director.
TEST_F(ImporteDADSUTest, TheAbsentsAreTheHeadcountsSalaried)
{
    const EmployeDADSU stable{"STABLE", "Anne", "01011971", "", {{"01012025", "31122025", "04", "25000"}}};
    const fs::path f = ecrit("stable.txt", fichierAlpha({stable}));
    ScriptedRuntime& r1 = importe(f, "");
    EXPECT_NO_THROW(r1.finish());
    ASSERT_EQ(societes().size(), 1u);
    const std::string code = societes()[0];
    struct Cas {
        const char* nom;
        const char* categorie;
        const char* dirigeant;
        bool absent;
    };
    const Cas cas[] = {
        {"ZERO", "0", "2", false},
        {"UN", "1", "1", false},
        {"DEUX", "2", "1", true},
        {"TROIS", "3", "1", true},
        {"CADRE", "1", "2", true},
    };
    int n = 0;
    for (const Cas& c : cas) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, "0199999" + std::to_string(++n) + "1");
        CLISOC.setText(clisoc::CODSOC, code);
        CLISOC.setText(clisoc::NOM, c.nom);
        CLISOC.setText(clisoc::PRENOM, "Louis");
        CLISOC.setText(clisoc::CATEGORIE, c.categorie);
        CLISOC.setText(clisoc::Dirigeant, c.dirigeant);
        CLISOC.setText(clisoc::DateNaiss, "19600101");
        CLISOC.setText(clisoc::DateEntreprise, "20100101");
        HAjoute("CLISOC");
        EXPECT_EQ(PlaceDeLaPersonne(CLISOC, "20250615") == PlaceALaDate::Salarie, c.absent) << c.nom;
    }

    ScriptedRuntime& r2 = importe(f, "no\n");
    EXPECT_NO_THROW(r2.finish());
    const std::vector<std::string> q = questions(r2);
    ASSERT_EQ(q.size(), 1u) << ::testing::PrintToString(r2.log());
    EXPECT_EQ(q[0].rfind("OUINON,3 salariés du dossier sont absents de la DADS-U : ", 0), 0u) << q[0];
    for (const Cas& c : cas)
        EXPECT_EQ(q[0].find(std::string(c.nom) + " Louis") != std::string::npos, c.absent) << c.nom;
    EXPECT_EQ(personnes(code).size(), std::size(cas) + 1);
}

// A salary typed since the last import: the same file again keeps it and
// names it with the file's amount, every time (no word of a part year to
// type again); a file with a new amount replaces it, named with both; the
// new amount again says nothing. A salary not typed is the file's.
TEST_F(ImporteDADSUTest, ASalaryTypedSinceTheLastImportIsKeptUnlessTheFileBringsANewAmount)
{
    const auto fichier = [this](const char* nom, const char* montant) {
        return ecrit(nom, fichierAlpha({
                              {"BLANC", "Paul", "01011980", "", {{"01032025", "31122025", "03", montant}}},
                              {"CARON", "Luc", "01011981", "", {{"01012025", "31122025", "04", "28000"}}},
                          }));
    };
    const fs::path f = fichier("partielle.txt", "40000"), nouveau = fichier("partielle-bis.txt", "41000");
    ScriptedRuntime& r1 = importe(f, "");
    EXPECT_NO_THROW(r1.finish());
    ASSERT_EQ(societes().size(), 1u);
    const std::string code = societes()[0];
    ASSERT_TRUE(fiche(code, "BLANC"));
    FixeSalaire(CLISOC, 48000);
    HModifie("CLISOC");

    const std::string garde = " Le salaire saisi depuis le dernier import est conservé pour 1 salarié, la DADS-U déclarant le "
                              "même montant qu'à cet import : BLANC Paul (48 000 € ; DADS-U : 40 000 €).";
    const std::string remplace = " Le salaire saisi depuis le dernier import est remplacé par le montant de la DADS-U pour 1 "
                                 "salarié : BLANC Paul (48 000 € remplacé par 41 000 €).";
    struct Cas {
        const char* nom;
        const fs::path& fichier;
        const std::string* phrase; // the salary's sentence; none
        double salaire;
        bool partielle; // BLANC named among the part-year salaries
    };
    const Cas cas[] = {
        {"the same file", f, &garde, 48000, false},
        {"the same file again", f, &garde, 48000, false},
        {"a new amount", nouveau, &remplace, 41000, true},
        {"the new amount again", nouveau, nullptr, 41000, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ScriptedRuntime& r = importe(c.fichier, "");
        EXPECT_NO_THROW(r.finish());
        if (c.phrase)
            EXPECT_TRUE(contient(r.log(), *c.phrase)) << ::testing::PrintToString(r.log());
        else
            EXPECT_FALSE(contient(r.log(), "Le salaire saisi")) << ::testing::PrintToString(r.log());
        EXPECT_EQ(contient(r.log(), "que sur une partie de l'année, et le montant de la DADS-U devient son salaire annuel : BLANC Paul"),
                  c.partielle)
            << ::testing::PrintToString(r.log());
        ASSERT_TRUE(fiche(code, "BLANC"));
        EXPECT_DOUBLE_EQ(SalaireExact(CLISOC), c.salaire);
        ASSERT_TRUE(fiche(code, "CARON"));
        EXPECT_DOUBLE_EQ(SalaireExact(CLISOC), 28000);
    }
}

// A file declaring a year after the company's study date's is read only
// after one question: « Oui » moves the card's study date to the
// declaration's end and imports; « Non » writes nothing.
TEST_F(ImporteDADSUTest, AFileOfALaterYearAsksToMoveTheStudyDate)
{
    const std::vector<EmployeDADSU> employes = {
        {"PARTANT", "Luc", "01011980", "", {{"01012025", "31082025", "04", "16000"}}},
        {"PROMU", "Eve", "01011981", "", {{"01012025", "30062025", "04", "14000"}, {"01072025", "31122025", "03", "16000"}}},
    };
    const fs::path f = ecrit("annee.txt", fichierAlpha(employes));
    for (const bool oui : {false, true}) {
        SCOPED_TRACE(oui ? "Oui" : "Non");
        videDossier();
        societe(kCode, "ALPHA ANCIEN", "90000000100017");
        HLitRecherche("SOCIETE", "CODSOC", kCode);
        SOCIETE.setText(societe::DATESIT, "20241231");
        HModifie("SOCIETE");
        ScriptedRuntime& r = importe(f, oui ? "yes\n" : "no\n");
        EXPECT_NO_THROW(r.finish());
        const std::vector<std::string> q = questions(r);
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q[0], "OUINON,La DADS-U déclare l'année jusqu'au 31-12-2025, après l'année de la date de l'étude de "
                        "l'entreprise (31-12-2024) : lue à cette date, ses sortants, ses salaires et ses catégories seraient "
                        "faux. Voulez-vous porter la date de l'étude au 31-12-2025 ? « Oui » la change sur la fiche de "
                        "l'entreprise et importe la DADS-U ; « Non » abandonne l'import, sans rien enregistrer.");
        HLitRecherche("SOCIETE", "CODSOC", kCode);
        EXPECT_EQ(SOCIETE.text(societe::DATESIT), oui ? "20251231" : "20241231");
        EXPECT_EQ(NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3), oui ? "ALPHA" : "ALPHA ANCIEN");
        const std::vector<Personne> p = personnes(kCode);
        if (!oui) {
            EXPECT_EQ(q.size(), 1u);
            EXPECT_TRUE(p.empty());
            EXPECT_FALSE(contient(r.log(), "Import de la DADS-U terminé"));
            continue;
        }
        // At 31-12-2025: PARTANT left before it (not asked, not imported),
        // PROMU is the cadre of his last period.
        EXPECT_TRUE(boites.empty()) << ::testing::PrintToString(boites);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].nom, "PROMU");
        EXPECT_EQ(p[0].categorie, "1");
    }
}

// A known person the file gives no agreement keeps his, named with it; a
// category kept for want of one, or changed by the file, is named with it.
TEST_F(ImporteDADSUDecisionsTest, WhatAKnownPersonKeepsOrChangesForWantOfAValueIsNamed)
{
    personne("100001", "AUBERT", "Anne", "19700101", "3", "01234");
    personne("100002", "HUBERT", "Léo", "19710101", "3", "01486");
    HLitRecherche("CLISOC", "CODCLISOC", "011000021" + std::string(kCode));
    CLISOC.setText(clisoc::Qualification, "4");
    HModifie("CLISOC");
    personne("100003", "EVRARD", "Jean", "19720101", "1", "01486");
    HLitRecherche("CLISOC", "CODCLISOC", "011000031" + std::string(kCode));
    CLISOC.setText(clisoc::Qualification, "2");
    HModifie("CLISOC");
    const std::vector<EmployeDADSU> employes = {
        {"AUBERT", "Anne", "01011970", "9999", {{"01012025", "31122025", "06", "30000"}}},
        {"HUBERT", "Léo", "01011971", "1486", {{"01012025", "31122025", "03", "28000"}}},
        {"EVRARD", "Jean", "01011972", "1486", {{"01012025", "31122025", "", "26000"}}},
    };
    ScriptedRuntime& r = importe(ecrit("gardes.txt", fichierAlpha(employes)), "");
    EXPECT_NO_THROW(r.finish());
    const std::string message = fin(r);
    for (const char* phrase :
         {" Sans convention collective dans la DADS-U, 1 salarié garde celle du dossier : AUBERT Anne (« 9999 » ; « 01234 AUTRE "
          "CONVENTION »).",
          " Sans catégorie dans la DADS-U, 1 salarié garde celle du dossier : EVRARD Jean (cadre, qualification « CADRES »).",
          " La catégorie de la DADS-U à la date de l'étude change celle du dossier pour 1 salarié : HUBERT Léo (non cadre, "
          "qualification « EMPLOYES » remplacé par cadre, qualification « CADRES SUPERIEURS »)."})
        EXPECT_NE(message.find(phrase), std::string::npos) << phrase << "\nin " << message;
    EXPECT_EQ(message.find("AUBERT Anne (non cadre"), std::string::npos) << message;
    const std::vector<Personne> p = personnes(kCode);
    ASSERT_NE(trouve(p, "HUBERT"), nullptr);
    EXPECT_EQ(trouve(p, "HUBERT")->categorie, "1");
    HLitRecherche("CLISOC", "CODCLISOC", "011000011" + std::string(kCode));
    EXPECT_EQ(NettoieChaine(CLISOC.text(clisoc::CodeConvention), 3), "01234");
}

} // namespace

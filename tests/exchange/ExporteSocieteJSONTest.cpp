/*
 * Exports the current company through the EXPORT_ORSIVAL window and examines the file in two ways:
 * as raw CR LF lines, for spacing and number formats, and as JSON parsed after conversion from
 * Windows-1252. A test calls entreprise first, because it sets CodeSocieteCourante, under which
 * personne files its rows and which the export reads. Both helpers leave their row in the shared
 * buffer, so a test can alter one more field and save it with HModifie. Messages are read from the
 * scripted runtime's log.
 */
#include "exchange/EchangeDossier.h"

#include "EchangeTestSupport.h"
#include "platform/text/Encodage.h"
#include "services/dossier/PyramideAges.h"
#include "services/tables/Champs.h"

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

class ExporteSocieteJSONTest : public EchangeTest {
protected:
    // taux is a fraction, written to the file as a percentage: 0.02 becomes 2.00. The two ages go
    // into two slots of the same AGEIFC field.
    void entreprise(const std::string& nom, const std::string& option, int16_t age1, int16_t age2, double taux,
                    const std::string& numero = "000001")
    {
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, numero);
        SOCIETE.setText(societe::NOMSOCIETE, nom);
        // A code with no known label: the file must then give NumFormeJuridique and leave
        // FormeJuridique out.
        SOCIETE.setText(societe::NUMFORME, "ZZ9");
        SOCIETE.setText(societe::SIRET, "12345678900011");
        SOCIETE.setText(societe::ChoixDepartIFC, option);
        SOCIETE.setInteger(societe::AGEIFC, age1, societe::AGEIFC1);
        SOCIETE.setInteger(societe::AGEIFC, age2, societe::AGEIFC2);
        SOCIETE.setReal(societe::ACTU, taux);
        SOCIETE.setText(societe::DATESIT, "20261231");
        HAjoute("SOCIETE");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        // Same value as the row's key, NUMCOMMER followed by NUMSOC, so the latest company added
        // is the one exported.
        CodeSocieteCourante = "01" + numero;
    }
    // The entry date is fixed at 2010; a test needing another changes CLISOC right after the call,
    // before the next person clears the buffer.
    void personne(const std::string& code, const std::string& nom, const std::string& cat, const std::string& qual,
                  double salaire)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, CodeSocieteCourante);
        CLISOC.setText(clisoc::NOM, nom);
        CLISOC.setText(clisoc::CATEGORIE, cat);
        CLISOC.setText(clisoc::Qualification, qual);
        CLISOC.setReal(clisoc::Salaire, salaire);
        CLISOC.setText(clisoc::DateEntreprise, "20100101");
        HAjoute("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    // Runs the export to `nom` and gives the file's bytes ("" when none).
    std::string exporte(const std::string& nom, ScriptedRuntime** runtime = nullptr)
    {
        // If nom is an absolute path, the / operator drops sorties.path() and keeps nom; the
        // full-disk test depends on this.
        const fs::path cible = sorties.path() / nom;
        ScriptedRuntime& r = script("expect window EXPORT_ORSIVAL\nset directori2=" + cible.string() + "\nanswer TF0\n");
        ExporteSocieteJSON();
        r.finish();
        // Hands back this run's runtime, so a caller reads the log of its latest export.
        if (runtime)
            *runtime = &r;
        // An empty result can mean no file or an empty one; tests that must tell them apart look
        // for the file itself.
        return fs::exists(cible) ? readBytes(cible) : std::string();
    }
    // Removes only the CR LF, so spaces at the end of a line remain and count in comparisons.
    static std::vector<std::string> lignes(const std::string& octets)
    {
        std::vector<std::string> v;
        size_t debut = 0;
        for (size_t fin; (fin = octets.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
            v.push_back(octets.substr(debut, fin - debut));
        EXPECT_EQ(debut, octets.size()) << "every line ends with CR LF";
        return v;
    }
};

} // namespace

TEST_F(ExporteSocieteJSONTest, TheFileIsJsonWithCorrectedOptionsAndCategories)
{
    // Combines several corrections: the unknown option 9 becomes 3, trailing spaces are dropped,
    // and quotes and the backslash need escaping to survive the parse.
    entreprise("DUPONT \"FILS\" \\ CIÉ   ", "9", 44, 71, 0.02);
    personne("010000011", "MARTIN", "3", "4", 812.6);
    // Category 5 is not exported, which leaves three persons out of four.
    personne("010000021", "HORS", "5", "1", 1000);
    personne("010000031", "DURAND", "0", "", 5000);
    personne("010000041", "LEROY", "2", "", 3000);
    const std::string octets = exporte("sortie.IFC");
    ASSERT_FALSE(octets.empty());
    const auto v = lignes(octets);
    // Checked in the raw text because parsing would turn 2.00 into a plain number and lose its two
    // decimals.
    EXPECT_NE(std::find(v.begin(), v.end(), "\"TauxRendement\" : 2.00,"), v.end());
    // 812.6 is rounded to a whole amount.
    EXPECT_NE(std::find(v.begin(), v.end(), "\"Salaire\" : 813,"), v.end());
    EXPECT_NE(std::find(v.begin(), v.end(), "\"Option\" : \"3\" ,"), v.end());
    EXPECT_EQ(std::count(v.begin(), v.end(), "},"), 3); // after ParametrageIFC, then between the three persons
    // É is the single byte C9 here; in UTF-8 it would be C3 89.
    EXPECT_NE(octets.find("CI\xC9"), std::string::npos) << "Windows-1252";

    // The parser accepts only UTF-8, so a lone C9 byte would make it throw.
    const nlohmann::json j = nlohmann::json::parse(Cp1252VersUtf8(octets));
    const auto& s = j.at("Societe");
    EXPECT_EQ(s.at("RaisonSociale"), "DUPONT \"FILS\" \\ CIÉ");
    EXPECT_FALSE(s.contains("FormeJuridique"));
    EXPECT_EQ(s.at("NumFormeJuridique"), "ZZ9");
    EXPECT_FALSE(s.at("ParametrageIFC").contains("AgeOption"));
    EXPECT_EQ(s.at("ParametrageIFC").at("DateExercice"), "20261231");
    const auto& e = s.at("Effectif");
    ASSERT_EQ(e.size(), 3u);
    // Persons keep the order of their codes, with HORS leaving no gap.
    EXPECT_EQ(e[0].at("Nom"), "MARTIN");
    EXPECT_EQ(e[0].at("LibelleCategorie"), "Employe");
    EXPECT_EQ(e[0].at("CategorieDSN"), "6");
    EXPECT_EQ(e[1].at("LibelleCategorie"), "Cadre Dirigeant");
    EXPECT_EQ(e[2].at("LibelleCategorie"), "Cadre");
}

// Every person of categories 0 to 3 is exported with his entry date, a hire
// after the working date too (the file lists persons, not a headcount); a
// cadre who is the company's director (« Dirigeant » Oui) goes as a director.
TEST_F(ExporteSocieteJSONTest, ThePersonsAreTheStudysStaffAndItsDirector)
{
    // The working date against which the later and same-day hires below are set.
    DateTravail = "20251231";
    entreprise("ACME", "3", 60, 62, 0.01);
    personne("010000011", "PRESENT", "3", "4", 1000);
    personne("010000021", "EMBAUCHE", "3", "4", 1000);
    // Changes the person just added, still in the buffer; moved below the next personne call, it
    // would alter someone else.
    CLISOC.setText(clisoc::DateEntreprise, "20260101");
    HModifie("CLISOC");
    personne("010000031", "JOUR", "3", "4", 1000);
    CLISOC.setText(clisoc::DateEntreprise, "20251231");
    HModifie("CLISOC");
    personne("010000041", "GERANT", "1", "2", 1000);
    CLISOC.setText(clisoc::Dirigeant, "1");
    HModifie("CLISOC");
    const std::string octets = exporte("staff.IFC");
    ASSERT_FALSE(octets.empty());
    const nlohmann::json j = nlohmann::json::parse(Cp1252VersUtf8(octets));
    const auto& e = j.at("Societe").at("Effectif");
    std::vector<std::string> noms;
    for (const auto& p : e)
        noms.push_back(p.at("Nom").get<std::string>() + " " + p.at("LibelleCategorie").get<std::string>());
    // Comparing the whole list proves that nobody is missing and that the order holds.
    EXPECT_EQ(noms, (std::vector<std::string>{"PRESENT Employe", "EMBAUCHE Employe", "JOUR Employe", "GERANT Cadre Dirigeant"}));
    EXPECT_EQ(e.at(1).at("DateEntreprise"), "20260101");
    // A global, emptied so that later tests do not run with this date.
    DateTravail.clear();
}

// A person goes as a director by the headcounts' rule: a non-salaried
// director (category "0") or a salaried one (category "1", « Dirigeant »
// Oui); « Dirigeant » in another category makes no director.
TEST_F(ExporteSocieteJSONTest, ADirectorIsOneByTheHeadcountsRule)
{
    DateTravail = "20251231";
    entreprise("ACME", "3", 60, 62, 0.01);
    // libelle is the label expected in the file; it also tells the loop whether the person should
    // count as a director.
    struct Cas {
        const char* nom;
        const char* categorie;
        const char* dirigeant;
        const char* libelle;
    };
    // UN and CADRE differ only in the Dirigeant value, 1 against 2, and only UN becomes a
    // director. DEUX and TROIS have the value 1 too, but their categories rule it out.
    const Cas cas[] = {
        {"ZERO", "0", "2", "Cadre Dirigeant"},
        {"UN", "1", "1", "Cadre Dirigeant"},
        {"DEUX", "2", "1", "Cadre"},
        {"TROIS", "3", "1", "Non Cadre"},
        {"CADRE", "1", "2", "Cadre"},
    };
    int n = 0;
    for (const Cas& c : cas) {
        // Codes run from 010000011 to 010000051, so the file lists persons in table order. The
        // std::string makes the comparison one of text, not of pointers.
        personne("0100000" + std::to_string(++n) + "1", c.nom, c.categorie, c.categorie == std::string("1") ? "2" : "",
                 1000);
        CLISOC.setText(clisoc::Dirigeant, c.dirigeant);
        HModifie("CLISOC");
        // Asks the headcount function about the same row, so the test fails if that rule and the
        // expected labels ever diverge.
        const PlaceALaDate place = PlaceDeLaPersonne(CLISOC, DateTravail);
        EXPECT_EQ(std::string(c.libelle) == "Cadre Dirigeant",
                  place == PlaceALaDate::DirigeantNonSalarie || place == PlaceALaDate::DirigeantSalarie)
            << c.nom;
    }
    const std::string octets = exporte("dirigeants.IFC");
    ASSERT_FALSE(octets.empty());
    const nlohmann::json j = nlohmann::json::parse(Cp1252VersUtf8(octets));
    const auto& e = j.at("Societe").at("Effectif");
    // Stops the test on a wrong size, because the loop indexes both lists together.
    ASSERT_EQ(e.size(), std::size(cas));
    for (size_t i = 0; i < std::size(cas); ++i) {
        EXPECT_EQ(e[i].at("Nom"), cas[i].nom);
        EXPECT_EQ(e[i].at("LibelleCategorie"), cas[i].libelle) << cas[i].nom;
    }
    DateTravail.clear();
}

TEST_F(ExporteSocieteJSONTest, AgeOptionAndPersonsLayout)
{
    // A null age means that no AgeOption line is expected.
    struct Cas {
        std::string option;
        int16_t age1, age2;
        const char* age;
        int personnes;
    };
    // With option 4, an age of 71 is replaced by 67 while 70 is kept, which puts the upper limit
    // between them. An empty option gives no age.
    const Cas cas[] = {{"2", 50, 44, "67", 0}, {"4", 71, 60, "67", 1}, {"4", 70, 60, "70", 0}, {"", 45, 45, nullptr, 1}};
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.option + " " + std::to_string(c.personnes));
        // A new company for each case keeps the persons of earlier cases out of its Effectif; the
        // file x.ifc is simply overwritten.
        const std::string numero = "00000" + std::to_string(++n);
        entreprise("ACME", c.option, c.age1, c.age2, 0.015, numero);
        for (int i = 0; i < c.personnes; ++i)
            personne("01" + numero + std::to_string(i + 1), "P", "1", "2", 100);
        const auto v = lignes(exporte("x.ifc"));
        // The two spaces at the end belong to the expected line.
        const auto effectif = std::find(v.begin(), v.end(), "\"Effectif\" : [  ");
        ASSERT_NE(effectif, v.end());
        if (c.personnes == 0) {
            EXPECT_EQ(*(effectif + 1), "]");
        } else {
            EXPECT_EQ(*(effectif + 1), "{");
            // The last person closes without a comma; the three lines after it close the list, the
            // company and the document.
            EXPECT_EQ(v[v.size() - 4], "}");
        }
        EXPECT_EQ(v.back(), "}");
        const std::string ligneAge = c.age ? std::string("\"AgeOption\" :  ") + c.age + "," : "";
        // With a null age the text searched for is empty, so that case checks that the file
        // contains no blank line.
        EXPECT_EQ(std::find(v.begin(), v.end(), ligneAge) != v.end(), c.age != nullptr);
        EXPECT_NE(std::find(v.begin(), v.end(), "\"TauxRendement\" : 1.50,"), v.end());
    }
}

// A full disk: the failure names its reason, as every save does, and no
// file is left.
TEST_F(ExporteSocieteJSONTest, AFullDiskIsNamed)
{
    entreprise("ACME", "1", 60, 60, 0.01);
    DossierLimite limite(1 << 20);
    // Filling is attempted only when the folder has a file system to itself; elsewhere the test is
    // skipped.
    if (!limite.toutLeDossier())
        GTEST_SKIP() << "the folder needs a small file system of its own (mounted as root)";
    limite.remplit();
    const fs::path cible = limite.path() / "plein.IFC";
    ScriptedRuntime* r = nullptr;
    EXPECT_TRUE(exporte(cible.string(), &r).empty());
    EXPECT_TRUE(envoye(r->log(), "ERREUR,Impossible d'enregistrer le fichier « plein.IFC » dans le dossier « " + limite.path().string() + " » : le disque est plein."))
        << ::testing::PrintToString(r->log());
    // Needed besides the empty result above, which a zero-length file left on the disk would also
    // give.
    EXPECT_FALSE(fs::exists(cible));
}

TEST_F(ExporteSocieteJSONTest, NameEditionAndFailures)
{
    entreprise("ACME", "1", 60, 60, 0.01);
    ScriptedRuntime* r = nullptr;
    // Any extension other than IFC is refused here with a notice, while the mixed-case .Ifc below
    // is accepted.
    EXPECT_TRUE(exporte("x.txt", &r).empty());
    EXPECT_TRUE(envoye(r->log(), "INFO,Aucun fichier exporté."));

    EXPECT_FALSE(exporte("y.Ifc", &r).empty());
    EXPECT_TRUE(envoye(r->log(), "INFO,Exportation terminée."));

    // A folder that does not exist: reported, nothing left.
    EXPECT_TRUE(exporte("absent/z.IFC", &r).empty());
    EXPECT_TRUE(envoye(r->log(), "ERREUR,Impossible d'enregistrer le fichier « z.IFC » dans le dossier « " + (sorties.path() / "absent").string() + " » : fichier ou dossier introuvable."))
        << ::testing::PrintToString(r->log());
    EXPECT_FALSE(envoye(r->log(), "INFO,Exportation terminée."));

    // An unknown company: no file.
    CodeSocieteCourante = "01999999";
    EXPECT_TRUE(exporte("w.IFC", &r).empty());
    // Checks only that success is not announced; the wording of any other message is left open.
    EXPECT_FALSE(envoye(r->log(), "INFO,Exportation terminée."));

    CodeLogiciel = "DIVERS";
    // Plain recorder without a script: under this CodeLogiciel the export must return before
    // sending a single command, so not even the window opens.
    GatewayRecorder g;
    ExporteSocieteJSON();
    EXPECT_TRUE(g.log().empty());
}

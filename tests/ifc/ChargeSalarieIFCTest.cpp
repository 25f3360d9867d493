/*
 * Checks how one person's record is prepared for the retirement-indemnity calculation. Most tests
 * store a company and persons, run ChargeSalarieIFC through charge(), and compare the CLISOC
 * record read back from the file, so they check what was written and not just what stayed in
 * memory. The person is passed through the global CodePersonneCourante; the working date and
 * parameter year are globals too. Warnings gather in one vector across the calls of a test, so the
 * order of the calls decides the expected text.
 */
#include "IFCTestSupport.h"

#include "ifc/IndemniteDepart.h"
#include "pensions/CarriereClient.h"
#include "services/tables/Champs.h"

namespace {

class ChargeSalarieIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        // The base runs first so that the date and year set here stand. Expected ages are counted
        // on this date: a person born on 1 January 1963 is 62.
        IFCTest::SetUp();
        DateTravail = "20250101";
        AnneeParametres = "2025";
        avertissements_.clear();
    }

    // Prepares the person and gives back the stored record.
    void charge(const std::string& code)
    {
        CodePersonneCourante = code;
        // A failed ASSERT leaves charge() but not the test that called it, so the checks after the
        // call still run, on whatever CLISOC holds.
        ASSERT_TRUE(ChargeSalarieIFC(&avertissements_));
        ASSERT_TRUE(relitPersonne(code));
    }

    std::string avertissements() const
    {
        // A bar follows each warning, the last included, so one comparison covers the text, number
        // and order of the warnings, and no warning gives an empty string.
        std::string tout;
        for (const std::string& a : avertissements_)
            tout += a + "|";
        return tout;
    }

    std::vector<std::string> avertissements_;
};

TEST_F(ChargeSalarieIFCTest, MissingAgreementQualificationAndAgesAreFilledAndWritten)
{
    ajouteSociete("01486");
    struct Cas {
        const char* nom;
        Personne p;
        const char* convention;
        const char* qualification;
        int16_t volontaire, miseRetraite;
    };
    // The rows that name no agreement expect 01234 although the company has 01486: an agreement
    // already present is kept. The planned age chooses the field it goes to: 64, below the
    // full-rate age, becomes a voluntary departure, while 67, equal to it, becomes a retirement by
    // the employer and leaves the voluntary age at 0.
    const Cas cas[] = {
        {"empty agreement takes the company's", {.code = "1", .convention = "", .volontaire = 64}, "01486", "4", 64, 0},
        {"blank agreement takes the company's", {.code = "2", .convention = "   ", .volontaire = 64}, "01486", "4", 64, 0},
        {"00000 stays the legal minimum", {.code = "3", .convention = "00000", .volontaire = 64}, "00000", "4", 64, 0},
        {"executive without qualification", {.code = "4", .categorie = "1", .qualification = "", .volontaire = 64}, "01234", "2", 64, 0},
        {"article 36 without qualification", {.code = "5", .categorie = "2", .qualification = "0", .volontaire = 64}, "01234", "3", 64, 0},
        {"planned age below the full-rate age", {.code = "6", .prevu = 64, .cotisee = 1}, "01234", "4", 64, 0},
        {"planned age at the full-rate age", {.code = "7", .prevu = 67, .cotisee = 1}, "01234", "4", 0, 67},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ajoutePersonne(c.p);
        charge(c.p.code);
        EXPECT_EQ(CLISOC.text(clisoc::CodeConvention), c.convention);
        EXPECT_EQ(CLISOC.text(clisoc::Qualification), c.qualification);
        EXPECT_EQ(CLISOC.integer(clisoc::AgeDepartVolontaire), c.volontaire);
        EXPECT_EQ(CLISOC.integer(clisoc::AgeMiseRetraite), c.miseRetraite);
        EXPECT_EQ(CategorieCourante, c.p.categorie);
    }
    // Only the persons whose record changed carry the marker.
    ASSERT_TRUE(relitPersonne("3"));
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "");
    ASSERT_TRUE(relitPersonne("1"));
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
    EXPECT_EQ(avertissements(), "");
}

TEST_F(ChargeSalarieIFCTest, YearsBeforeTheEntryComeFromTheActivityPeriods)
{
    ajouteSociete("01486");
    ajoutePersonne({.code = "1", .naissance = "19700101", .entree = "20150101", .prevu = 64});
    // 1995 to 2014 elsewhere and 2015 onwards in the company: 30 years of
    // quarters, 10 of them in the company.
    for (const auto& [debut, fin] : {std::pair{"19950101", "20141231"}, {"20150101", ""}}) {
        // PERIOCLI is one shared buffer: without the clearing, fields of the first period could
        // pass into the second.
        PERIOCLI.clear();
        PERIOCLI.setText(periocli::CODCLI, "1");
        PERIOCLI.setText(periocli::CODSOC, kSociete);
        PERIOCLI.setText(periocli::PROFESSION, "03000");
        PERIOCLI.setText(periocli::DEBUT, debut);
        PERIOCLI.setText(periocli::FIN, fin);
        PERIOCLI.setText(periocli::ENCOURS, *fin ? "N" : "O");
        ajoute("PERIOCLI");
    }
    // The expected value rests on the program's own count, so the test holds the subtraction and
    // the rounding; the bound of 100 catches periods that were not read. With 120 quarters, 120
    // less 40 leaves 80, which is 20 years.
    const int32_t trimestres = TrimestresActivite("1", kSociete);
    ASSERT_GT(trimestres, 100);
    charge("1");
    // Quarters of activity less the 40 quarters of the 10.003 years in the
    // company, in whole years.
    EXPECT_EQ(CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee), (trimestres - 40) / 4);
}

TEST_F(ChargeSalarieIFCTest, RetirementAgeFromTheInsuredYears)
{
    struct Cas {
        const char* nom;
        const char* naissance;
        const char* entree;
        int16_t cotisee;
        int16_t age;
        const char* annee;
    };
    // In the first three rows the year is the birth year plus the age: 1963 + 62, 1970 + 67, 1970
    // + 60. In the last, 1950 + 65 would be 2015, but the year expected is that of the working
    // date.
    const Cas cas[] = {
        // 30 + 12 insured years reach the 42 required of 1963 at 62.
        {"enough quarters now", "19630101", "19950101", 12, 62, "2025"},
        {"up to the full-rate age", "19700101", "20050101", 0, 67, "2037"},
        {"never before 60", "19700101", "19900101", 30, 60, "2030"},
        // The age stops at the full-rate age, the year goes on.
        {"born 1950, already past 65", "19500101", "19900101", 0, 65, "2025"},
    };
    ajouteSociete();
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string code = std::to_string(++n);
        ajoutePersonne({.code = code, .naissance = c.naissance, .entree = c.entree, .cotisee = c.cotisee});
        // Emptied here so that the last check of the loop can tell whether CalculeAgeRetraite left
        // another record in the buffer.
        CLISOC.clear();
        std::string annee;
        int16_t age = 0;
        CalculeAgeRetraite(code, c.cotisee, c.entree, annee, age);
        EXPECT_EQ(age, c.age);
        EXPECT_EQ(annee, c.annee);
        EXPECT_EQ(CLISOC.text(clisoc::CODCLI), ""); // the buffer given back
    }
}

TEST_F(ChargeSalarieIFCTest, DecisionsOnDepartureAgesAndSalaryAreValuedWithAWarning)
{
    ajouteSociete("01234", "");
    ajoutePersonne({.code = "1", .nom = "MARTIN", .prenom = "Paul", .volontaire = 62, .miseRetraite = 65});
    ajoutePersonne({.code = "2", .nom = "DURAND", .prenom = "Anne", .naissance = "19630101", .entree = "19950101", .prevu = 0, .cotisee = 12});
    ajoutePersonne({.code = "3", .nom = "PETIT", .prenom = "Luc", .miseRetraite = 80, .salaire = 20000});
    ajouteRubrique82001("3", 25000);

    charge("1");
    EXPECT_EQ(AgeDepartSalarie(), 65);
    charge("2");
    // Empty company choice: voluntary departure at the full-pension age.
    EXPECT_EQ(CLISOC.integer(clisoc::AgeDepartVolontaire), 62);
    EXPECT_EQ(CLISOC.integer(clisoc::AgeMiseRetraite), 0);
    charge("3");
    EXPECT_EQ(avertissements(),
              "MARTIN Paul : deux âges de départ saisis (62 et 65 ans), la mise à la retraite à 65 ans est retenue.|"
              "DURAND Anne : aucun âge de départ ni âge de retraite prévu, l'option de départ de l'entreprise est "
              "retenue (62 ans).|"
              // Born on 1 January 1963: 62 on the working date.
              "DURAND Anne : l'âge de départ (62 ans) est déjà atteint à la date de l'étude (01-01-2025), le départ "
              "est évalué à cette date, à 62 ans.|"
              "PETIT Luc : âge de départ de 80 ans, hors de la plage de 45 à 75 ans.|"
              "PETIT Luc : la rubrique 82001 dépasse le salaire, le salaire retenu est ramené à 0.|");
    AfficheAvertissementsIFC(avertissements_);
    ASSERT_FALSE(gateway.log().empty());
    EXPECT_EQ(gateway.log().back().rfind("INFO,Calcul des IFC : points à vérifier\n\rMARTIN Paul", 0), 0u);
    EXPECT_TRUE(avertissements_.empty());
}

TEST_F(ChargeSalarieIFCTest, CompanyOptionsForAPersonWithoutAnyAge)
{
    struct Cas {
        const char* choix;
        int16_t age1, age2;
        int16_t volontaire, miseRetraite;
    };
    // Choice 1 gives the full-pension age, 62 here, as a retirement by the employer and choice 3
    // as a voluntary departure. Choice 2 takes the second age and choice 4 the first; 72 and 44
    // are out of bounds and give 67 instead. The unknown choice 9 behaves as choice 3.
    const Cas cas[] = {
        {"1", 0, 0, 0, 62},
        {"2", 0, 63, 0, 63},
        {"2", 0, 72, 0, 67},
        {"3", 0, 0, 62, 0},
        {"4", 64, 0, 64, 0},
        {"4", 44, 0, 67, 0},
        {"9", 0, 0, 62, 0},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.choix) + " " + std::to_string(c.age1) + " " + std::to_string(c.age2));
        DataFolder dossier;
        ajouteSociete("01234", c.choix, c.age1, c.age2);
        const std::string code = std::to_string(++n);
        ajoutePersonne({.code = code, .naissance = "19630101", .entree = "19950101", .prevu = 0, .cotisee = 12});
        charge(code);
        EXPECT_EQ(CLISOC.integer(clisoc::AgeDepartVolontaire), c.volontaire);
        EXPECT_EQ(CLISOC.integer(clisoc::AgeMiseRetraite), c.miseRetraite);
    }
}

TEST_F(ChargeSalarieIFCTest, AMissingPersonIsAnEmptyRecordAndNothingIsWritten)
{
    ajouteSociete("01234");
    CodePersonneCourante = "42";
    // True here does not mean that a person was found: a caller must look at CODCLI, which is
    // empty in that case.
    EXPECT_TRUE(ChargeSalarieIFC());
    EXPECT_EQ(CLISOC.text(clisoc::CODCLI), "");
    EXPECT_FALSE(relitPersonne("42"));
}

} // namespace

/*
 * Tests how a company's contribution rates are loaded, and how missing rates of a staff category
 * are reported. Lecture_cotisations fills the working copy PARAM either from the standard record,
 * adjusted for some departments, or from the company's own rates; field n of PARAM matches field n
 * + 39 of SOCIETE. VerifieTauxCotisations then loads the rates of the current category into
 * CharSocCourant and CharSocSimule, or tells the user that there are none. The tests work on these
 * shared buffers, so they read a row again from the file whenever they must tell what was saved
 * from what is only in memory.
 */
#include "services/dossier/Cotisations.h"

#include "DossierTest.h"
#include "services/tables/Champs.h"

namespace {

// Prepares a standard rate record and a company whose rates differ from it, so that the source of
// each value can be recognised.
class Cotisations : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        // Standard rates: every value of field n is n + k / 10.
        PARAM.clear();
        // Each value tells its own origin: 2.1 is field 2, first value, and 26.3 is field 26,
        // third value. A rate copied to the wrong place therefore shows.
        for (int champ = 1; champ <= 26; ++champ)
            for (int k = 1; k <= 3; ++k)
                PARAM.setReal(champ, champ + k / 10.0, k);
        ajoute("PARAM");
        // Emptied after saving, so that the rates found later were read from the file and are not
        // left over from here.
        PARAM.clear();
    }

    // Can be called repeatedly in a loop, because the row of an earlier call is deleted first. It
    // leaves the buffer on the new row and makes that company the current one.
    static void societe(const std::string& codePostal, const std::string& origine)
    {
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
        // A search can stop on a neighbouring row when the key is absent, so the key is compared
        // before deleting.
        if (!HEnDehors() && SOCIETE.keyText(1) == "01000001")
            HSupprime("SOCIETE");
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, "000001");
        SOCIETE.setText(societe::CODPTT, codePostal);
        SOCIETE.setText(societe::OrigineTaux, origine);
        // One value for all the rates, unlike any standard one: 0.5 found in the file means that
        // the row was not rewritten.
        for (int champ = 40; champ <= 65; ++champ)
            for (int k = 1; k <= 3; ++k)
                SOCIETE.setReal(champ, 0.5, k);
        ajoute("SOCIETE");
        CodeSocieteCourante = "01000001";
    }

    // Raw bytes of consecutive fields, to compare two records exactly where a comparison of
    // numbers would allow rounding.
    static std::vector<uint8_t> octets(const RecordBuffer& b, int premier, int dernier)
    {
        std::vector<uint8_t> v;
        for (int champ = premier; champ <= dernier; ++champ) {
            const auto f = b.fieldBytes(champ);
            v.insert(v.end(), f.begin(), f.end());
        }
        return v;
    }

    // Reads the row again, which replaces the content of the SOCIETE buffer. Checks on the buffer
    // itself must therefore come before the first call.
    static float stocke(int champ, int k)
    {
        HLitRecherche("SOCIETE", "CODSOC", "01000001");
        return static_cast<float>(SOCIETE.real(champ, k));
    }
};

// For departments 57, 67 and 68, the first and third values of MAL_ST and the first two of TA_ST
// are replaced; the second of MAL_ST stays at the standard 2.2. The postal code "5" is too short
// to name a department and gets the standard rates.
TEST_F(Cotisations, StandardRatesFollowTheDepartment)
{
    struct Cas {
        std::string codePostal;
        float mal1, mal2, mal3, ta1, ta2;
    };
    const std::vector<Cas> cas = {
        {"57000", 0.1505f, 2.2f, 0.0225f, 0.002f, 0.002f},
        {"67100", 0.1505f, 2.2f, 0.0225f, 0.002f, 0.002f},
        {"68200", 0.1505f, 2.2f, 0.0225f, 0.002f, 0.002f},
        {"75008", 2.1f, 2.2f, 2.3f, 16.1f, 16.2f},
        {"5", 2.1f, 2.2f, 2.3f, 16.1f, 16.2f},
    };
    for (const Cas& c : cas) {
        societe(c.codePostal, "O");
        Lecture_cotisations(false);
        // Working copy and company row alike, byte for byte.
        EXPECT_EQ(octets(PARAM, 1, 26), octets(SOCIETE, 40, 65)) << c.codePostal;
        EXPECT_FLOAT_EQ(PARAM.real(param::MAL_ST, 1), c.mal1) << c.codePostal;
        EXPECT_FLOAT_EQ(PARAM.real(param::MAL_ST, 2), c.mal2) << c.codePostal;
        EXPECT_FLOAT_EQ(PARAM.real(param::MAL_ST, 3), c.mal3) << c.codePostal;
        EXPECT_FLOAT_EQ(PARAM.real(param::TA_ST, 1), c.ta1) << c.codePostal;
        EXPECT_FLOAT_EQ(PARAM.real(param::TA_ST, 2), c.ta2) << c.codePostal;
        EXPECT_FLOAT_EQ(stocke(41, 1), c.mal1) << c.codePostal;
        EXPECT_FLOAT_EQ(stocke(65, 3), 26.3f) << c.codePostal;
        // Read after stocke(), so this is the state saved in the row and not just the one in
        // memory.
        EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "E");
    }
    // The standard record itself is not changed.
    HLit("PARAM", 1);
    EXPECT_FLOAT_EQ(static_cast<float>(PARAM.real(param::MAL_ST, 1)), 2.1f);
    EXPECT_TRUE(gateway.log().empty());
}

// The argument true means that the rates reach the buffers but not the file. The origin " O " also
// shows that spaces around the letter are ignored, since the department's rate is applied.
TEST_F(Cotisations, WithoutSavingTheRowStaysAsItWas)
{
    societe("57000", " O ");
    Lecture_cotisations(true);
    EXPECT_FLOAT_EQ(static_cast<float>(SOCIETE.real(41, 1)), 0.1505f);
    EXPECT_FLOAT_EQ(stocke(41, 1), 0.5f);
}

TEST_F(Cotisations, ABufferOfAnotherCompanyIsNotWritten)
{
    societe("75008", "");
    // Set after societe(), which makes its own company the current one. The buffer now holds
    // 01000001 while the program believes it is on 01000002.
    CodeSocieteCourante = "01000002";
    Lecture_cotisations(false);
    // The two bytes in hexadecimal are the UTF-8 form of é. The literal is cut right after them
    // because the following "e" would otherwise be read as one more hexadecimal digit.
    EXPECT_EQ(gateway.log(),
              std::vector<std::string>{"ERREUR,Fichier SOCIETE corrompu, modification abandonn\xC3\xA9"
                                       "e : Lecture_cotisations"});
    // The current company is dropped as well, so that nothing goes on with a code that does not
    // match the buffer.
    EXPECT_EQ(CodeSocieteCourante, "");
    EXPECT_FLOAT_EQ(stocke(41, 1), 0.5f);
}

TEST_F(Cotisations, OwnRatesGoToTheWorkingCopyWithTheCsgRule)
{
    struct Cas {
        float csg1, csg2, csg3;
        float attendu2;
    };
    // When the three values are equal the second becomes 0; with 0.051 in the middle it is kept.
    // The last case shows that equality has a tolerance: 0.0680001 and 0.068 are different floats
    // but count as equal.
    for (const Cas& c : std::vector<Cas>{{0.068f, 0.068f, 0.068f, 0}, {0.068f, 0.051f, 0.068f, 0.051f}, {0.0680001f, 0.068f, 0.068f, 0}}) {
        societe("57000", "N");
        SOCIETE.setReal(41, 0.13, 1);
        SOCIETE.setReal(societe::CSG_DE, c.csg1, 1);
        SOCIETE.setReal(societe::CSG_DE, c.csg2, 2);
        SOCIETE.setReal(societe::CSG_DE, c.csg3, 3);
        PARAM.clear();
        Lecture_cotisations(false);
        EXPECT_FLOAT_EQ(static_cast<float>(PARAM.real(param::MAL_ST, 1)), 0.13f); // no department override
        EXPECT_FLOAT_EQ(static_cast<float>(PARAM.real(param::CSG_DE, 1)), c.csg1);
        EXPECT_FLOAT_EQ(static_cast<float>(PARAM.real(param::CSG_DE, 2)), c.attendu2);
        EXPECT_FLOAT_EQ(static_cast<float>(PARAM.real(param::CSG_DE, 3)), c.csg3);
        // The buffer of the company follows the working copy, the second CSG value included, while
        // the row in the file keeps its own.
        EXPECT_EQ(octets(PARAM, 1, 26), octets(SOCIETE, 40, 65));
        EXPECT_FLOAT_EQ(stocke(64, 2), 0.5f); // the row is not written
    }
}

// Adds a company with its own rates and staff in two categories out of three, so that the lack of
// rates matters for some categories and not for others.
class TauxCategorie : public Cotisations {
protected:
    void SetUp() override
    {
        Cotisations::SetUp();
        // Which categories were already reported is remembered outside the fixture, so without
        // this an earlier test could silence a message expected here.
        EffaceSignalementsTaux();
        societe("75008", "N");
        SOCIETE.setInteger(societe::NBCAD, 3, 1); // executives
        SOCIETE.setInteger(societe::NBART36, 0, 1); // no article 36
        SOCIETE.setInteger(societe::NBNCAD, 5, 1); // non-executives
    }
    // The key is the company on eight characters, the situation on one and the category on one:
    // "01000001E3" is situation E, category 3. saisis is stored as the fourth value of ARR_TA; 0
    // makes the pension rates count as empty.
    static void taux(const std::string& cle, float saisis, int16_t codeRente, uint8_t converti = 0)
    {
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, cle.substr(0, 8));
        CHARSOC.setText(charsoc::Situation, cle.substr(8, 1));
        CHARSOC.setText(charsoc::CATEGORIE, cle.substr(9, 1));
        CHARSOC.setReal(charsoc::ARR_TA, saisis, 4);
        CHARSOC.setInteger(charsoc::CodeTauxRente, codeRente);
        CHARSOC.fieldBytes(charsoc::CodeTauxConverti)[0] = converti;
        for (int champ = 10; champ <= 25; ++champ)
            if (champ != 21)
                for (int k = 1; k <= 3; ++k)
                    CHARSOC.setReal(champ, 0.01 * k, k);
        // Comes after the loop because it overwrites one of the values just set there.
        CHARSOC.setReal(charsoc::ART83_TA, 0.0004, 2); // rounds to 0 per thousand
        ajoute("CHARSOC");
    }
};

// The order of the cases matters: the second "1" still returns false but says nothing, because the
// first has told it. Categories without staff, and category "0", return true without any rates.
TEST_F(TauxCategorie, MissingRatesAreReportedOncePerCategoryWithStaff)
{
    struct Cas {
        std::string categorie;
        bool resultat;
        std::vector<std::string> messages;
    };
    const std::vector<Cas> cas = {
        {"1", false, {"INFO,Les taux de cotisations des cadres ne sont pas saisis : saisissez-les au menu « Simulations », « Taux de cotisations des cadres »."}},
        {"1", false, {}},
        {"2", true, {}}, // nobody in article 36
        {"3", false, {"INFO,Les taux de cotisations des non cadres ne sont pas saisis : saisissez-les au menu « Simulations », « Taux de cotisations des non cadres »."}},
        {"0", true, {}},
    };
    for (const Cas& c : cas) {
        gateway.runtime().log.clear();
        CategorieCourante = c.categorie;
        EXPECT_EQ(VerifieTauxCotisations(), c.resultat) << c.categorie;
        EXPECT_EQ(gateway.log(), c.messages) << c.categorie;
    }
    // Forgets the reports, then puts one person in article 36: the category that passed above is
    // now refused.
    EffaceSignalementsTaux();
    SOCIETE.setInteger(societe::NBART36, 1, 1);
    CategorieCourante = "2";
    gateway.runtime().log.clear();
    EXPECT_FALSE(VerifieTauxCotisations());
    EXPECT_EQ(gateway.log(),
              std::vector<std::string>{"INFO,Les taux de cotisations des articles 36 ne sont pas saisis : saisissez-les au menu « Simulations », « Taux de cotisations des articles 36 »."});

    // Rates present but the pension rates empty: the rates entered are used,
    // and the box names the fields left empty.
    taux("01000001E3", 0, 2);
    CategorieCourante = "3";
    gateway.runtime().log.clear();
    EXPECT_TRUE(VerifieTauxCotisations());
    ASSERT_EQ(gateway.log().size(), 1u);
    EXPECT_EQ(gateway.log()[0].rfind("INFO,« Taux de cotisations des non cadres » : les champs « ARRCO tranche A (taux "
                                     "de calcul des points, %) », « ARRCO tranche A (total, %) »",
                                     0),
              0u)
        << gateway.log()[0];
    EXPECT_EQ(CharSocSimule.text(charsoc::Situation), "S");
}

// During a gathering (a valuation), the categories without rates are told in
// one notice at its end, in category order, each with the main menu's entry
// that enters its rates; a category already told is not told again, and a
// gathering inside another tells nothing of its own.
TEST_F(TauxCategorie, MissingRatesOfAGatheringAreToldOnceWithTheirMenuEntries)
{
    SOCIETE.setInteger(societe::NBART36, 1, 1);
    gateway.runtime().log.clear();
    {
        // The notice is sent when this object ends, so the log is empty inside the block and is
        // read after it.
        TauxManquantsRegroupes valorisation;
        // Category 3 comes first and twice, yet the notice lists the executives first and each
        // category once.
        for (const char* c : {"3", "1", "3"}) {
            // Ends at each turn of the loop; the empty log checked after the loop proves that its
            // end sends nothing while the outer one is alive.
            TauxManquantsRegroupes interieur;
            CategorieCourante = c;
            EXPECT_FALSE(VerifieTauxCotisations()) << c;
        }
        EXPECT_TRUE(gateway.log().empty());
    }
    // The real menu file is read so that renaming an entry there breaks this test and does not
    // leave the notice pointing to a label that no longer exists.
    const std::string menu = readBytes(std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows" / "MENUPI.json");
    ASSERT_EQ(gateway.log().size(), 1u);
    const std::string& notice = gateway.log()[0];
    EXPECT_EQ(notice, "INFO,Taux de cotisations non saisis : le calcul se fait sans eux. Saisissez-les au menu "
                      "Simulations :\n\r- « Taux de cotisations des cadres »\n\r- « Taux de cotisations des non cadres »");
    // The entries named are the main menu's, in its "Simulations" menu.
    for (const char* entree : {"Taux de cotisations des cadres", "Taux de cotisations des non cadres"}) {
        const size_t at = menu.find(std::string("\"label\": \"") + entree + "\"");
        ASSERT_NE(at, std::string::npos) << entree;
        // Both searches start at the label and must stop at the same place: the first group that
        // follows it is "Simulations".
        EXPECT_EQ(menu.find("\"group\": \"Simulations\"", at), menu.find("\"group\"", at)) << entree;
    }

    // Told already: the next gathering names only the category not told yet.
    gateway.runtime().log.clear();
    {
        TauxManquantsRegroupes valorisation;
        // Categories 1 and 3 were told by the first notice, so only the articles 36 remain,
        // although all three lack rates.
        for (const char* c : {"1", "2", "3"}) {
            CategorieCourante = c;
            VerifieTauxCotisations();
        }
    }
    EXPECT_EQ(gateway.log(), std::vector<std::string>{"INFO,Taux de cotisations non saisis : le calcul se fait sans "
                                                      "eux. Saisissez-les au menu Simulations :"
                                                      "\n\r- « Taux de cotisations des articles 36 »"});
    gateway.runtime().log.clear();
    {
        // With nothing new to tell, no notice is sent at all, not even its heading.
        TauxManquantsRegroupes valorisation;
        CategorieCourante = "1";
        VerifieTauxCotisations();
    }
    EXPECT_TRUE(gateway.log().empty());
}

TEST_F(TauxCategorie, LoadsTheCurrentAndSimulatedRates)
{
    // The pension code 3 is stored as not yet converted, which is why 6 is expected after loading.
    taux("01000001E1", 1, 3);
    CategorieCourante = "1";
    ASSERT_TRUE(VerifieTauxCotisations());
    EXPECT_EQ(CharSocCourant.text(2), "E");
    EXPECT_EQ(CharSocCourant.integer(35), 6); // converted once
    // The mark set with the conversion keeps a later load from converting the code a second time.
    EXPECT_EQ(CharSocCourant.fieldBytes(44)[0], 1);
    // A second value of 0 per thousand takes the first; the third goes to 0.
    EXPECT_FLOAT_EQ(static_cast<float>(CharSocCourant.real(23, 2)), 0.01f);
    EXPECT_FLOAT_EQ(static_cast<float>(CharSocCourant.real(23, 3)), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(CharSocCourant.real(22, 3)), 0.03f);
    // No simulated row: the current one, situation "S", values cleared.
    EXPECT_EQ(CharSocSimule.text(2), "S");
    // The rate values of the copy are emptied, but not the whole record: the fourth value of field
    // 6 still holds the 1 of the current row.
    EXPECT_EQ(CharSocSimule.integer(35), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(CharSocSimule.real(10, 1)), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(CharSocSimule.real(25, 3)), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(CharSocSimule.real(6, 4)), 1);

    // Now a simulated row exists and is used instead of the emptied copy. Its code 7 is marked as
    // converted and must come through unchanged.
    taux("01000001S1", 1, 7, 1); // already converted
    ASSERT_TRUE(VerifieTauxCotisations());
    EXPECT_EQ(CharSocSimule.text(2), "S");
    EXPECT_EQ(CharSocSimule.integer(35), 7);
    EXPECT_FLOAT_EQ(static_cast<float>(CharSocSimule.real(10, 2)), 0.02f);
}

} // namespace

/*
 * Plays the person list, the person card, the spouse window and the deletion through scripted
 * runtimes, then checks what reached the CLISOC rows and the headcount arrays of the SOCIETE row.
 * A test typically stores its starting rows, sets the shared globals when it opens the card
 * directly, loads a script with run(), calls the screen function and ends with finish(). Screens
 * and checks share the global record buffers, so rows are searched for before their fields are
 * read. Headcounts are seen both as stored, through effectif(), and as computed for a date,
 * through EffectifsALaDate and PersonnelALaDate.
 */
#include "services/dossier/EnregistrementFiche.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "shell/EcransSalaries.h"

#include "services/dossier/PersonnesTestSupport.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// Field numbers of headcount arrays in SOCIETE. A category digit is added to kDirigeants to find
// its array, so category 1 gives 23 + 1 = 24, which is kCadres, and category 3 gives 26. An array
// has seven elements: 1 is the total and 2 to 7 are the age bands, 4 being 30-39 and 5 being
// 40-49.
constexpr int kCadres = 24;
constexpr int kDirigeants = 23;
constexpr int kTotal = 28;

// Every row of `table` (walked by `cle`) whose field `champ` holds `code`.
int lignesDe(const char* table, const char* cle, int champ, const std::string& code)
{
    // The walk covers the whole table and filters in memory. It moves the shared buffer and stops
    // out of range, so a caller that still needs a record must search for it again.
    RecordBuffer* tampon = recordBuffer(table);
    int n = 0;
    for (HLitPremier(table, cle); !HEnDehors(); HLitSuivant(table, cle))
        n += tampon->text(champ) == code;
    return n;
}

// Counts the rows of the test company whatever their category. Like lignesDe it runs CLISOC to its
// end, so tests read the fields of the current person before calling it, or search again
// afterwards.
int personnesDeLaSociete()
{
    return lignesDe("CLISOC", "CODSOC", 2, PersonnesTest::kSociete);
}

} // namespace

TEST_F(PersonnesTest, AddingAnExecutiveFromTheListSavesHimAndCountsHimInHisBand)
{
    // The script sets no qualification: the 2 shown on the new card is a default that must still
    // be there in the stored row.
    ScriptedRuntime& r = run("expect window LSTSAL_IFC\n"
                             "answer NEW\n"
                             "expect window IFC_SALARIE_IFC\n"
                             "expect field QUALIF1=2\n"
                             "set Nom=DURAND\n"
                             "set PreNom=Paul\n"
                             "set Sexe=1\n"
                             "set naiss=19910101\n"
                             "set DteEnt=20150901\n"
                             "set SalBrut=40000\n"
                             "answer TF0\n"
                             "expect window LSTSAL_IFC\n"
                             "answer ESC\n");
    ListeSalaries("HC", "1");
    r.finish();

    HLitRecherche("CLISOC", "CODSOC", kSociete);
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "DURAND");
    // The person code is not typed but produced during the save, so its length is checked rather
    // than its value. Nine characters matter, because the CODCLISOC key used further down is that
    // code followed by the company code.
    EXPECT_EQ(CLISOC.text(clisoc::CODCLI).size(), 9u);
    EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), "1");
    EXPECT_EQ(CLISOC.text(clisoc::Qualification), "2") << "a new executive without qualification gets 2";
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
    EXPECT_EQ(CLISOC.text(clisoc::CleSimulation).size(), 14u);
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 40000);
    EXPECT_EQ(personnesDeLaSociete(), 1);

    // Born 34 years before the working date: the 30-39 band.
    EXPECT_EQ(effectif(kCadres, 1), 1);
    // One save has to move four numbers: the total and the band in the category's array, and the
    // same two elements in the array of the whole staff.
    EXPECT_EQ(effectif(kCadres, 4), 1);
    EXPECT_EQ(effectif(kTotal, 1), 1);
    EXPECT_EQ(effectif(kTotal, 4), 1);
    EXPECT_TRUE(PileFenetres.empty());
}

// The headcounts of the working date (20250615) count its staff: an
// executive saved from the list with an entry date after it is in none of
// them, one hired that day or before is, in his band. The stored arrays keep
// every person entered, so that a later date counts him.
TEST_F(PersonnesTest, AnExecutiveHiredAfterTheWorkingDateIsNotCounted)
{
    struct Cas {
        const char* entree;
        int16_t effectif;
    };
    // The limit lies between the first and third dates. With a working date of 20250615, an entry
    // on 20250616 gives 0 and one on 20250615 gives 1, so the day of entry itself counts.
    for (const Cas& c : {Cas{"20250616", 0}, Cas{"20300101", 0}, Cas{"20250615", 1}, Cas{"20250614", 1}}) {
        SCOPED_TRACE(c.entree);
        ScriptedRuntime& r = run(std::string("expect window LSTSAL_IFC\n"
                                             "answer NEW\n"
                                             "expect window IFC_SALARIE_IFC\n"
                                             "set Nom=DURAND\n"
                                             "set PreNom=Paul\n"
                                             "set Sexe=1\n"
                                             "set naiss=19910101\n"
                                             "set DteEnt=")
                                 + c.entree
                                 + "\n"
                                   "set SalBrut=40000\n"
                                   "answer TF0\n"
                                   "expect window LSTSAL_IFC\n"
                                   "answer ESC\n");
        ListeSalaries("HC", "1");
        r.finish();
        EXPECT_EQ(personnesDeLaSociete(), 1);
        // Stored: the staff at the working date.
        for (int champ : {kCadres, kTotal})
            for (int e : {1, 4})
                EXPECT_EQ(effectif(champ, e), c.effectif) << champ << " " << e;
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        // EffectifsALaDate receives just a date, so the company row is read right before it. Its
        // result is numbered from zero: row 1 is field 24 (24 - 23), row 5 is field 28, and
        // columns 0 and 3 are elements 1 and 4.
        const TableauEffectifs aLaDate = EffectifsALaDate(DateDuJour(0));
        for (size_t ligne : {size_t{1}, size_t{5}})
            for (size_t e : {size_t{0}, size_t{3}})
                EXPECT_EQ(aLaDate[ligne][e], c.effectif) << ligne << " " << e;
        // Each case on its own: the person gone, the counts back to 0.
        for (HLitRecherche("CLISOC", "CODSOC", kSociete); !HEnDehors(); HLitRecherche("CLISOC", "CODSOC", kSociete))
            HSupprime("CLISOC");
        // Deleting the CLISOC rows directly bypasses the headcount update done by the screens, so
        // the arrays are reset by hand. Otherwise the 20250614 case would start from the 1 left by
        // 20250615 and could pass without counting anyone.
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        for (int champ : {kCadres, kTotal})
            for (int e = 1; e <= 7; ++e)
                SOCIETE.setInteger(champ, 0, e);
        HModifie("SOCIETE");
    }
}

// Deleting a person beside a later hire: the arrays, written before the
// figures were kept, hold every person entered; once one is deleted they
// hold the staff of the working date, and a later date counts the hire.
TEST_F(PersonnesTest, DeletingBesideAPersonHiredAfterTheWorkingDate)
{
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    for (int champ : {kCadres, kTotal}) {
        // Both arrays start at 2, in the total and in the 30-39 band, which matches the two people
        // added below even though one of them joins in 2030.
        SOCIETE.setInteger(champ, 2, 1);
        SOCIETE.setInteger(champ, 2, 4);
    }
    HModifie("SOCIETE");
    for (const auto& [code, entree] : {std::pair{"P", "20100101"}, std::pair{"F", "20300101"}}) {
        ajoutePersonne(code, kSociete, "1", std::string("NOM") + code, "Paul");
        CLISOC.setText(clisoc::DateNaiss, "19910101");
        CLISOC.setText(clisoc::DateEntreprise, entree);
        HModifie("CLISOC");
    }
    // The one present deleted: the staff of the date, stored, is no one.
    ASSERT_TRUE(SupprimeSalarie("P", kSociete));
    // A plain subtraction would leave 1 here (2 - 1). The expected 0 shows that the deletion
    // rewrites the count as the staff of the working date, which leaves F out until 20300101.
    EXPECT_EQ(effectif(kCadres, 1), 0);
    EXPECT_EQ(effectif(kTotal, 1), 0);
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    EXPECT_EQ(EffectifsALaDate(DateDuJour(0))[1][0], 0);
    EXPECT_EQ(EffectifsALaDate("20300101")[1][0], 1);
    // The later hire: counted off.
    ASSERT_TRUE(SupprimeSalarie("F", kSociete));
    // F was not part of the stored 0, so removing that person must not push the count below zero.
    EXPECT_EQ(effectif(kCadres, 1), 0);
    EXPECT_EQ(effectif(kCadres, 4), 0);
    EXPECT_EQ(effectif(kTotal, 1), 0);
    EXPECT_EQ(personnesDeLaSociete(), 0);
}

TEST_F(PersonnesTest, HeadcountsMoveWithEachPersonAddedOrDeleted)
{
    // avant is the total placed in element 1 before the call and apres the total expected after
    // it; sens is 1 for an arrival and -1 for a departure. total is false for directors, whose
    // array is kept out of the staff total.
    struct Case {
        const char* name;
        const char* categorie;
        int16_t avant;
        int sens;
        const char* naissance;
        const char* entree;
        int16_t apres;
        int element; // band element that moved with it (0: none)
        bool total;
    };
    // No other person is entered: the counts held are typed by hand, one in
    // each band; a person of a band fills its place there.
    const Case cases[] = {
        {"held 4 typed: a person present takes a typed place", "1", 4, 1, "19910101", "", 4, 0, true},
        {"held 6 typed: a person present takes a typed place", "1", 6, 1, "19910101", "20100101", 6, 0, true},
        {"held 4 typed: a later hire is no staff of the date", "1", 4, 1, "19910101", "20990101", 4, 0, true},
        {"deleting with held 4", "1", 4, -1, "19910101", "", 3, 4, true},
        {"deleting with held 6, two typed by hand", "1", 6, -1, "19910101", "", 5, 4, true},
        {"aged 72 counts in the last band", "3", 0, 1, "19530101", "", 1, 7, true},
        {"aged 15 counts in the first band", "2", 0, 1, "20100101", "", 1, 2, true},
        {"no birth date counts in the first band", "2", 0, 1, "", "", 1, 2, true},
        {"a director counts in his array only", "0", 0, 1, "19910101", "", 1, 4, false},
    };
    // AjusteEffectifs gets the person in a buffer separate from the global CLISOC one. Searches
    // move the global buffer, so passing it directly would let the argument change contents during
    // the count.
    RecordBuffer personne{"CLISOC", CLISOC.size()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int champ = kDirigeants + (c.categorie[0] - '0');
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        for (int f = kDirigeants; f <= kTotal; ++f)
            for (int e = 1; e <= 7; ++e)
                SOCIETE.setInteger(f, 0, e);
        // Element 1 gets the case's total while each band gets 1, so a change in a single band
        // shows against its neighbours. For "deleting with held 4" the total goes from 4 to 3 and
        // element 4 from 1 to 0.
        SOCIETE.setInteger(champ, c.avant, 1);
        for (int e = 2; e <= 7; ++e)
            SOCIETE.setInteger(champ, 1, e);
        // A director's case leaves the staff total at the zeros written above, and the checks
        // below expect it to stay there.
        if (c.categorie[0] != '0') {
            SOCIETE.setInteger(kTotal, c.avant, 1);
            for (int e = 2; e <= 7; ++e)
                SOCIETE.setInteger(kTotal, 1, e);
        }
        HModifie("SOCIETE");

        // The person written (added) or still there (deleted) as the card
        // and the deletion call it.
        ajoutePersonne("NOUVEAU", kSociete, c.categorie, "NOUVEAU", "Paul");
        CLISOC.setText(clisoc::DateNaiss, c.naissance);
        CLISOC.setText(clisoc::DateEntreprise, c.entree);
        HModifie("CLISOC");
        // The copy is taken after the two dates are set and the row is rewritten, so the buffer
        // and the file agree when the counts are adjusted.
        personne.restore(CLISOC.save());
        GatewayRecorder gateway;
        salaries::AjusteEffectifs(c.sens, personne, "Saisie_Salarie");
        EXPECT_TRUE(gateway.log().empty());
        // The person is found again by the key kept in the separate buffer and removed. The next
        // case then starts with no person entered, and its counts are purely typed ones.
        HLitRecherche("CLISOC", "CODCLISOC", personne.keyText(1));
        if (!HEnDehors())
            HSupprime("CLISOC");

        EXPECT_EQ(effectif(champ, 1), c.apres);
        EXPECT_EQ(effectif(kTotal, 1), c.total ? c.apres : 0);
        for (int e = 2; e <= 7; ++e) {
            // Bands start at 1 and just the named one moves. For the person aged 72, element 7
            // must be 2 and the others 1; when element is 0 no band matches and each stays at 1.
            const int attendu = 1 + (e == c.element ? c.sens : 0);
            EXPECT_EQ(effectif(champ, e), attendu) << "element " << e;
            EXPECT_EQ(effectif(kTotal, e), c.total ? attendu : 0) << "total element " << e;
        }
    }
}

// A headcount typed by hand counts persons not yet entered: a person entered
// on the card who is in the company at the headcount's date takes a typed
// place of his category while one is left; a later hire comes beside them;
// a salaried director (« Dirigeant » Oui) is in no row: neither staff nor a
// non-salaried director.
TEST_F(PersonnesTest, APersonEnteredOnTheCardTakesATypedPlaceUnlessHeJoinsLater)
{
    // liste and categorie are the two arguments of ListeSalaries and go together: HC with 1, HNC
    // with 3. The birth date is the same in each case, so the differences come from the typed
    // count, the entry date and the Dirigeant answer.
    struct Cas {
        const char* nom;
        const char* liste;
        const char* categorie;
        int16_t saisis; // typed by hand in the category, 30-39 band
        const char* entree;
        bool dirigeant;
        int16_t stocke; // the category's stored count after the save: its staff at the working date
        std::array<int, 3> aLaDate; // directors, the category, the staff at the working date
    };
    const Cas cas[] = {
        {"two cadres typed, a present cadre: still two", "HC", "1", 2, "20150901", false, 2, {0, 2, 2}},
        {"three non cadres typed, a present one: still three", "HNC", "3", 3, "20150901", false, 3, {0, 3, 3}},
        {"three non cadres typed, one hired on the working date", "HNC", "3", 3, "20250615", false, 3, {0, 3, 3}},
        {"three non cadres typed, a later hire beside them", "HNC", "3", 3, "20250701", false, 3, {0, 3, 3}},
        {"none typed: the person counts", "HNC", "3", 0, "20150901", false, 1, {0, 1, 1}},
        {"a director beside two cadres typed", "HC", "1", 2, "20150901", true, 2, {0, 2, 2}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const int champ = kDirigeants + (c.categorie[0] - '0');
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        for (int f = kDirigeants; f <= kTotal; ++f)
            for (int e = 1; e <= 7; ++e)
                SOCIETE.setInteger(f, 0, e);
        for (int f : {champ, kTotal}) {
            // The typed people are placed in the 30-39 band because the person entered by the
            // script, born 19910101, falls there. In another band they would offer that person no
            // place to take.
            SOCIETE.setInteger(f, c.saisis, 1);
            SOCIETE.setInteger(f, c.saisis, 4);
        }
        HModifie("SOCIETE");

        ScriptedRuntime& r = run(std::string("expect window LSTSAL_IFC\n"
                                             "answer NEW\n"
                                             "expect window IFC_SALARIE_IFC\n"
                                             "set Nom=DURAND\n"
                                             "set PreNom=Paul\n"
                                             "set Sexe=1\n"
                                             "set naiss=19910101\n"
                                             "set DteEnt=")
                                 + c.entree + "\n" + (c.dirigeant ? "set Dirigeant=1\n" : "")
                                 + "set SalBrut=40000\n"
                                   "answer TF0\n"
                                   "expect window LSTSAL_IFC\n"
                                   "answer ESC\n");
        ListeSalaries(c.liste, c.categorie);
        r.finish();

        // One row exists whatever the headcount says: typed places are numbers in SOCIETE, not
        // people in CLISOC.
        ASSERT_EQ(personnesDeLaSociete(), 1);
        EXPECT_EQ(effectif(champ, 1), c.stocke);
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        // PersonnelALaDate is also given just a date, hence the fresh read of the company row
        // before it. Its rows follow the category digits: 0 for directors, then champ - 23. In the
        // last case the salaried director must leave row 0 at 0 and the cadres at their typed 2.
        const PersonnelALaDate personnel(DateDuJour(0));
        EXPECT_EQ(personnel.effectif(0), c.aLaDate[0]);
        EXPECT_EQ(personnel.effectif(champ - kDirigeants), c.aLaDate[1]);
        EXPECT_EQ(personnel.effectifSalarie(), c.aLaDate[2]);
        // A year on, the later hire is staff too.
        EXPECT_EQ(PersonnelALaDate("20260615").effectifSalarie(), c.aLaDate[2] + (std::string(c.entree) > DateDuJour(0)));

        // The search restarts after each deletion instead of stepping to the next row, and the
        // loop ends when the company has no row left.
        for (HLitRecherche("CLISOC", "CODSOC", kSociete); !HEnDehors(); HLitRecherche("CLISOC", "CODSOC", kSociete))
            HSupprime("CLISOC");
    }
}

// A birth date corrected on the card moves that person to his new band,
// alone: the persons typed by hand stay in theirs.
TEST_F(PersonnesTest, ABirthDateCorrectedOnTheCardMovesThatPersonOnly)
{
    ajoutePersonne("010000011", kSociete, "3", "MARTIN", "19900101");
    // Six non cadres typed, one of 30-39 and five of 40-49, and MARTIN (30-39).
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    // Field 26 is the non-cadre array (23 + 3). It gets the same figures as the staff total, since
    // no other category has anyone here.
    for (int f : {26, kTotal}) {
        // Index 0 of the list goes to element 1, the total, and 7 = 2 + 5. The 2 in the 30-39 band
        // is one typed person plus MARTIN.
        const std::array<int16_t, 7> stocke = {7, 0, 0, 2, 5, 0, 0};
        for (int e = 1; e <= 7; ++e)
            SOCIETE.setInteger(f, stocke[static_cast<size_t>(e - 1)], e);
    }
    HModifie("SOCIETE");

    ScriptedRuntime& r = run("select LSTSAL=~MARTIN\n"
                             "answer UPD\n"
                             "expect field Nom=MARTIN\n"
                             "set naiss=19800101\n"
                             "answer TF0\n"
                             "answer ESC\n");
    ListeSalaries("HNC", "3");
    r.finish();

    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    const TableauEffectifs e = EffectifsALaDate(DateDuJour(0));
    // Born on 19800101, MARTIN is 45 at the working date. One person leaves 30-39 (2 to 1) and one
    // joins 40-49 (5 to 6), while the total stays at 7. Rows 3 and 5 must agree because a
    // non-cadre is also staff.
    EXPECT_EQ(std::vector<int>(e[3].begin(), e[3].end()), (std::vector<int>{7, 0, 0, 1, 6, 0, 0}));
    EXPECT_EQ(std::vector<int>(e[5].begin(), e[5].end()), (std::vector<int>{7, 0, 0, 1, 6, 0, 0}));
}

TEST_F(PersonnesTest, ChangingAPersonKeepsTheHeadcounts)
{
    ajouteSociete(kSociete);
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    // The stored 1 stands for MARTIN, in the total and in the band. A change saved as if it were
    // an arrival could raise it to 2, which the last two checks would catch.
    SOCIETE.setInteger(kCadres, 1, 1);
    SOCIETE.setInteger(kCadres, 1, 4);
    HModifie("SOCIETE");
    ajoutePersonne("010000011", kSociete, "1", "MARTIN");

    // The amount is shown padded to eight characters, hence the three spaces before 30000.
    ScriptedRuntime& r = run("select LSTSAL=~MARTIN\n"
                             "answer UPD\n"
                             "expect field Nom=MARTIN\n"
                             "expect field SalBrut=   30000\n"
                             "set SalBrut=52000\n"
                             "answer TF0\n"
                             "answer ESC\n");
    ListeSalaries("HC", "1");
    r.finish();

    ASSERT_EQ(personnesDeLaSociete(), 1);
    // CODCLISOC joins the person code and the company code in one key, in that order, so a person
    // code present in two companies still leads to the right row.
    HLitRecherche("CLISOC", "CODCLISOC", "010000011" + std::string(kSociete));
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 52000);
    EXPECT_EQ(CLISOC.text(clisoc::MARQUE), "E");
    EXPECT_EQ(effectif(kCadres, 1), 1);
    EXPECT_EQ(effectif(kCadres, 4), 1);
}

TEST_F(PersonnesTest, DeletingAPersonLeavesNoRowOfItAnywhere)
{
    // The 2 in the total and in the band matches the two cadres added below, so deleting one must
    // leave 1 in each of these four elements.
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setInteger(kCadres, 2, 1);
    SOCIETE.setInteger(kCadres, 2, 4);
    SOCIETE.setInteger(kTotal, 2, 1);
    SOCIETE.setInteger(kTotal, 2, 4);
    HModifie("SOCIETE");
    const std::string parti = "010000011";
    const std::string reste = "010000021";
    ajoutePersonne(parti, kSociete, "1", "DURAND");
    ajoutePersonne(reste, kSociete, "1", "MARTIN");

    // Rows of both persons in every table keyed by a person and a company.
    struct Table {
        // The numbers are field positions in the record of the table named. They differ between
        // tables (the company is field 15 in RETSURCO and 47 in PROFCLI), so a change of layout
        // has to be carried over here.
        const char* nom;
        const char* cle;
        int personne;
        int societe;
        int autre; // a field that makes each row's key different
    };
    const Table tables[] = {
        {"RETSURCO", "SOCCLIRUBR", 1, 15, 2},
        {"RETCOSAL", "CODCLISOCRET", 1, 9, 2},
        {"PROFCLI", "CODCLISOCPROF", 1, 47, 2},
        {"PERIOCLI", "CODCLISOCPER", 1, 10, 2},
        {"SALCLI", "CODCLISOCSAL", 1, 10, 2},
        {"AUXILMED", "CODCLISOCAUX", 1, 9, 2},
        {"PARTICIP", "CODSOCCLI", 1, 16, 2},
    };
    // A table receives four rows: two people times two values of autre. The second person is the
    // control. After the deletion the counts must be 0 and 2, which fails for a missed row and
    // also for a deletion made by company alone.
    for (const Table& t : tables)
        for (const std::string& p : {parti, reste})
            for (const char* autre : {"82001", "83002"}) {
                RecordBuffer& b = *recordBuffer(t.nom);
                // The rows are built in the table's shared buffer, so it is emptied first to keep
                // values of the previous row out of the new one.
                b.clear();
                b.setText(t.personne, p);
                b.setText(t.societe, kSociete);
                b.setText(t.autre, autre);
                ajoute(b);
            }
    // Incomes are keyed by the person alone: the row of another company stays.
    const std::string autreSociete = "02000001";
    struct Revenu {
        std::string personne, societe, rubrique;
    };
    for (const Revenu& v : {Revenu{parti, kSociete, "82001"}, Revenu{parti, kSociete, "83002"},
                            Revenu{parti, autreSociete, "84003"}, Revenu{reste, kSociete, "82001"}}) {
        REVENUS.clear();
        REVENUS.setText(revenus::CODCLI, v.personne);
        REVENUS.setText(revenus::CODE, v.rubrique);
        REVENUS.setText(revenus::CODSOC, v.societe);
        ajoute(REVENUS);
    }

    // The list row is picked by name, DLT opens the SALARIE window on DURAND, and the yes answers
    // the confirmation.
    ScriptedRuntime& r = run("select LSTSAL=~DURAND\n"
                             "answer DLT\n"
                             "expect window SALARIE\n"
                             "expect field Nom=DURAND\n"
                             "yes\n"
                             "answer ESC\n");
    ListeSalaries("HC", "1");
    r.finish();

    for (const Table& t : tables) {
        SCOPED_TRACE(t.nom);
        EXPECT_EQ(lignesDe(t.nom, t.cle, t.personne, parti), 0);
        EXPECT_EQ(lignesDe(t.nom, t.cle, t.personne, reste), 2);
    }
    EXPECT_EQ(lignesDe("CLISOC", "CODSOC", 1, parti), 0);
    EXPECT_EQ(lignesDe("CLISOC", "CODSOC", 1, reste), 1);
    // Three incomes of the deleted person were stored, two of them for this company, so 3 - 2
    // leaves the one of 02000001. The walk ends out of range, which is why that row is searched
    // for before its company is read.
    EXPECT_EQ(lignesDe("REVENUS", "CODCLEF", 1, parti), 1);
    HLitRecherche("REVENUS", "CODCLEF", parti);
    EXPECT_EQ(REVENUS.text(revenus::CODSOC), autreSociete);
    EXPECT_EQ(lignesDe("REVENUS", "CODCLEF", 1, reste), 1);
    EXPECT_EQ(effectif(kCadres, 1), 1);
    EXPECT_EQ(effectif(kCadres, 4), 1);
    EXPECT_EQ(effectif(kTotal, 1), 1);
    EXPECT_EQ(effectif(kTotal, 4), 1);
}

TEST_F(PersonnesTest, ADeletionRefusedOrAMissingCompanyLeavesTheCountsAlone)
{
    ajoutePersonne("010000011", kSociete, "1", "DURAND");
    {
        ScriptedRuntime& r = run("no\n");
        // Called without arguments, Annule_Salarie works on the current person, so the global is
        // set first. After a no the code must be unchanged: the person is still the current one.
        CodePersonneCourante = "010000011";
        Annule_Salarie();
        r.finish();
    }
    EXPECT_EQ(personnesDeLaSociete(), 1);
    EXPECT_EQ(CodePersonneCourante, "010000011");

    // The company row is gone: the person goes, the counts cannot be written.
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    // HSupprime acts on the row just read, which is why the search comes before it.
    HSupprime("SOCIETE");
    ScriptedRuntime& r = run("yes\n");
    CodePersonneCourante = "";
    // The person is named by arguments while the current code is empty, and that code must stay
    // empty. The error about SOCIETE does not bring the person back: the message and the deletion
    // are both expected.
    Annule_Salarie("010000011", kSociete);
    r.finish();
    EXPECT_EQ(messages(r), std::vector<std::string>{"ERREUR,Fichier SOCIETE corrompu, modification abandonnée : Annule_Salarie (2)"});
    EXPECT_EQ(personnesDeLaSociete(), 0);
    EXPECT_EQ(CodePersonneCourante, "");
    EXPECT_EQ(CodeSocieteCourante, kSociete);
}

// « Supprimer » on a read-only company deletes nothing and says so, in the
// words of every save there.
TEST_F(PersonnesTest, ADeletionOnAReadOnlyCompanyIsSaid)
{
    ajoutePersonne("010000011", kSociete, "1", "DURAND");
    ScriptedRuntime& r = run("yes\n");
    // The flag goes up after the person is stored and comes down straight after the call. It is a
    // global, so leaving it up would affect the writes of later tests in the same run.
    LectureSeule = true;
    Annule_Salarie("010000011", kSociete);
    LectureSeule = false;
    r.finish();
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), std::string("INFO,") + MessageLectureSeule), 1)
        << ::testing::PrintToString(r.log());
    EXPECT_EQ(personnesDeLaSociete(), 1);
}

// A saved director's regime and class exits on a read-only company store
// nothing and say so, once each, in the words of every save there.
TEST_F(PersonnesTest, ARegimeChangeOnAReadOnlyCompanyIsSaid)
{
    CategorieCourante = "0";
    ajoutePersonne("010000011", kSociete, "0", "LEROY");
    CLISOC.setText(clisoc::Regime, "3");
    HModifie("CLISOC");
    CodePersonneCourante = "010000011";
    // Two exits are played, REG for the regime and REB for the class, so two messages are
    // expected. The stored regime 3 must survive the 9 typed on the card.
    ScriptedRuntime& r = run("set CCI=9\nanswer REG\nset COTCNBF=5\nanswer REB\nanswer ESC\n");
    LectureSeule = true;
    std::string reponse;
    Saisie_Salarie(reponse);
    LectureSeule = false;
    r.finish();
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), std::string("INFO,") + MessageLectureSeule), 2)
        << ::testing::PrintToString(r.log());
    HLitRecherche("CLISOC", "CODCLISOC", "010000011" + std::string(kSociete));
    EXPECT_EQ(CLISOC.text(clisoc::Regime), "3");
}

TEST_F(PersonnesTest, ADirectorIsSavedOnlyWithAPensionRegime)
{
    // Saisie_Salarie is passed neither category nor person and relies on the globals for them.
    // Setting the category to 0 is what makes this a director's card.
    CategorieCourante = "0";
    // A CCI of -1 means that no regime is chosen, and the first OK is refused for it. The pay is
    // not typed again after the refusal, so finding 60000 in the row also shows that the card kept
    // its contents.
    ScriptedRuntime& r = run("set Nom=LEROY\n"
                             "set CCI=-1\n"
                             "set Remune=60000\n"
                             "answer TF0\n"
                             "expect window IFC_SALARIE_IFC\n"
                             "set CCI=3\n"
                             "answer TF0\n");
    std::string reponse;
    Saisie_Salarie(reponse);
    r.finish();

    EXPECT_EQ(reponse, "TF0");
    EXPECT_EQ(messages(r), std::vector<std::string>{"ERREUR,Le régime social est obligatoire."});
    ASSERT_EQ(personnesDeLaSociete(), 1);
    HLitRecherche("CLISOC", "CODSOC", kSociete);
    EXPECT_EQ(CLISOC.text(clisoc::Regime), "3");
    EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), "0");
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 60000);
    EXPECT_EQ(effectif(kDirigeants, 1), 1);
    // Directors count in their own array and stay out of the staff total, so this one is still 0
    // after a successful save.
    EXPECT_EQ(effectif(kTotal, 1), 0);
}

// An employee saved with his name alone, or without a name, is refused with
// a message naming the field, whichever button saves: the window keeps what
// was typed and nothing is written until the entry is whole.
TEST_F(PersonnesTest, AnEmployeeLackingWhatHisValuationReadsIsRefusedAndNothingIsWritten)
{
    {
        // The two refusals go through different buttons, TF0 then REM, and concern different
        // fields. The name is emptied after the first one so that the second stops on it, with the
        // sex now given.
        ScriptedRuntime& r = run("answer NEW\n"
                                 "set Nom=DURAND\n"
                                 "answer TF0\n"
                                 "expect message Le sexe est obligatoire : choisissez Homme ou Femme.\n"
                                 "expect window IFC_SALARIE_IFC\n"
                                 "expect field Nom=DURAND\n"
                                 "set Nom=\n"
                                 "set Sexe=1\n"
                                 "answer REM\n"
                                 "expect message Le nom est obligatoire : saisissez le nom du salarié.\n"
                                 "expect window IFC_SALARIE_IFC\n"
                                 "expect field Sexe=1\n"
                                 "answer ESC\n");
        ListeSalaries("HC", "1");
        r.finish();
        EXPECT_EQ(personnesDeLaSociete(), 0);
        EXPECT_EQ(effectif(kCadres, 1), 0);
        // REM opens the payslip once the person is saved, so the absence of BULPAI from the log
        // shows that the refusal stopped the button before that step.
        EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "OUVRE,BULPAI"), 0);
    }
    // The entry now has what the first two refusals asked for but no entry date. It is refused
    // once, then completed with that single field, and the earlier values must be stored without
    // being typed again.
    ScriptedRuntime& r = run("answer NEW\n"
                             "set Nom=DURAND\n"
                             "set Sexe=1\n"
                             "set naiss=19910101\n"
                             "set SalBrut=40000\n"
                             "answer TF0\n"
                             "expect message La date d'entrée dans l'entreprise est obligatoire\n"
                             "expect field naiss=19910101\n"
                             "set DteEnt=20150901\n"
                             "answer TF0\n"
                             "expect window LSTSAL_IFC\n"
                             "answer ESC\n");
    ListeSalaries("HC", "1");
    r.finish();
    EXPECT_EQ(messages(r).size(), 1u);
    ASSERT_EQ(personnesDeLaSociete(), 1);
    HLitRecherche("CLISOC", "CODSOC", kSociete);
    EXPECT_EQ(CLISOC.text(clisoc::Sexe), "1");
    EXPECT_EQ(CLISOC.text(clisoc::DateNaiss), "19910101");
    EXPECT_EQ(CLISOC.text(clisoc::DateEntreprise), "20150901");
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 40000);
    EXPECT_EQ(effectif(kCadres, 1), 1);
}

// "Rémunération" saves the person, then shows an employee the payslip of his
// category on the salary just typed, a director his remuneration screen.
TEST_F(PersonnesTest, TheRemunerationButtonShowsTheSheetOfThePersonsKind)
{
    // The PLAFSECU row of 2025 and the category 3 rates are stored before the cards are opened.
    // Without the rates of the employee's category the payslip would be refused instead of shown.
    PLAFSECU.clear();
    PLAFSECU.setText(plafsecu::ANNEE, "2025");
    PLAFSECU.setReal(plafsecu::PLAFOND, 47100);
    ajoute(PLAFSECU);
    CHARSOC.clear();
    CHARSOC.setText(charsoc::CODSOC, kSociete);
    CHARSOC.setText(charsoc::Situation, "E");
    CHARSOC.setText(charsoc::CATEGORIE, "3");
    CHARSOC.setReal(charsoc::ARR_TA, 0.0472, charsoc::TauxSalarie);
    ajoute(CHARSOC);

    // fenetre is the log entry that must appear once and autre the one that must not appear, so
    // opening the wrong sheet fails both counts.
    struct Cas {
        const char* nom;
        const char* categorie;
        const char* fenetre;
        const char* autre;
        std::string script;
    };
    const Cas cas[] = {
        {"non-cadre", "3", "OUVRE,BULPAI", "OUVRE,ETATREMU",
         "set SalBrut=43300\nanswer REM\nexpect window BULPAI\nexpect field CLINOM=BRUN Jean\n"
         "expect field SALAIRE=Salaire annuel brut 43 300.00 €.\nanswer ESC\n"},
        {"director", "0", "OUVRE,ETATREMU", "OUVRE,BULPAI",
         "set Remune=43300\nanswer REM\nexpect window ETATREMU\nexpect field CLINOM=BRUN Jean\n"
         "expect field SALAIRE_1=Rémunération imposable 43 300 €.\nanswer TF0\n"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // HCreation starts CLISOC afresh, so both cases can use the same person code without
        // meeting the row of the other.
        HCreation("CLISOC");
        ajoutePersonne("010000011", kSociete, c.categorie, "BRUN");
        CLISOC.setText(clisoc::Regime, "1");
        HModifie("CLISOC");
        CategorieCourante = c.categorie;
        CodePersonneCourante = "010000011";
        // Leaving either sheet must lead back to the card, and Escape there ends the call. This
        // common ending is added to both scripts.
        ScriptedRuntime& r = run(c.script + "expect window IFC_SALARIE_IFC\nanswer ESC\n");
        std::string reponse;
        Saisie_Salarie(reponse);
        r.finish();
        EXPECT_EQ(std::count(r.log().begin(), r.log().end(), c.fenetre), 1);
        EXPECT_EQ(std::count(r.log().begin(), r.log().end(), c.autre), 0);
        HLitRecherche("CLISOC", "CODCLISOC", "010000011" + std::string(kSociete));
        // 43300 is in the file although the card was left with Escape, because the REM button had
        // already saved it before opening the sheet.
        EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 43300);
        EXPECT_TRUE(PileFenetres.empty()) << PileFenetres;
    }
}

// Without the rates of his category an employee's payslip does not open: each
// press of the button says why.
TEST_F(PersonnesTest, TheRemunerationButtonSaysEachTimeThatTheCategorysRatesAreMissing)
{
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    SOCIETE.setInteger(kCadres, 1, 1);
    HModifie("SOCIETE");
    ajoutePersonne("010000011", kSociete, "1", "BRUN");
    CategorieCourante = "1";
    CodePersonneCourante = "010000011";
    // No CHARSOC row is added in this test, which is what makes the rates missing. The refusal is
    // kept in one string because the script expects it twice: a message shown on the first press
    // alone would fail.
    const std::string refus = "expect message Les taux de cotisations des cadres ne sont pas saisis : saisissez-les au menu « Simulations », « Taux de cotisations des cadres ».\n"
                              "expect window IFC_SALARIE_IFC\n";
    ScriptedRuntime& r = run("answer REM\n" + refus + "answer REM\n" + refus + "answer ESC\n");
    std::string reponse;
    Saisie_Salarie(reponse);
    r.finish();
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "INFO,Les taux de cotisations des cadres ne sont pas saisis : saisissez-les au menu « Simulations », « Taux de cotisations des cadres »."), 2);
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "OUVRE,BULPAI"), 0);
}

TEST_F(PersonnesTest, RegimeAndClassChangesWriteAnExistingPersonButNotANewOne)
{
    CategorieCourante = "0";
    {
        // A new person: the regime change shows the class, writes nothing.
        ScriptedRuntime& r = run("set CCI=3\n"
                                 "answer REG\n"
                                 "set COTPREV=4\n"
                                 "answer REH\n"
                                 "answer ESC\n");
        std::string reponse;
        Saisie_Salarie(reponse);
        r.finish();
        EXPECT_EQ(reponse, "ESC");
        EXPECT_EQ(personnesDeLaSociete(), 0);
        EXPECT_TRUE(messages(r).empty());
        // Regime 3 must bring up COTPREV, the class field that goes with it. The exits of an
        // unsaved person act on the screen alone, so this log entry is the visible trace of the
        // regime change.
        EXPECT_NE(std::find(r.log().begin(), r.log().end(), "ECRAN,SELECTION,+,COTPREV"), r.log().end());
    }
    ajoutePersonne("010000011", kSociete, "0", "LEROY");
    CodePersonneCourante = "010000011";
    // For a saved person the same kind of exit writes at once: the card ends with Escape, yet 9
    // and 5 must be in the row. The class is typed in COTCNBF here, where regime 3 used COTPREV.
    ScriptedRuntime& r = run("set CCI=9\n"
                             "answer REG\n"
                             "set COTCNBF=5\n"
                             "answer REB\n"
                             "answer ESC\n");
    std::string reponse;
    Saisie_Salarie(reponse);
    r.finish();
    HLitRecherche("CLISOC", "CODCLISOC", "010000011" + std::string(kSociete));
    EXPECT_EQ(CLISOC.text(clisoc::Regime), "9");
    EXPECT_EQ(CLISOC.integer(clisoc::Classe), 5);
    EXPECT_EQ(effectif(kDirigeants, 1), 0) << "a change counts nobody";
}

// The regime and class exits of a saved director write their field alone,
// and nothing while his card as typed is refused (said each time); what else
// was typed is written by OK alone, behind its checks.
TEST_F(PersonnesTest, ADirectorsRegimeAndClassExitsWriteNothingOfARefusedCard)
{
    CategorieCourante = "0";
    const std::string cle = "010000011" + std::string(kSociete);
    const std::string refusNom = "ERREUR,Le nom est obligatoire : saisissez le nom du dirigeant.";
    // messages holds the expected errors in order and boites the expected message boxes. The last
    // three fields describe the row after the window closes, starting from LEROY, class 2 and
    // 60000.
    struct Cas {
        const char* nom;
        std::string script;
        std::vector<std::string> messages;
        std::vector<std::string> boites;
        std::string nomEcrit; // the stored name after the window
        int16_t classe; // the stored class
        double salaire; // the stored remuneration
    };
    // The expected class tells which action wrote it. Two REH exits on a nameless card leave 2. On
    // a whole card they store 4 and then 5, while the 99000 typed beside them is dropped by
    // Escape. In the last case REH is refused, and the OK that follows stores the new name and
    // class 4 together.
    const Cas cas[] = {
        {"OK refused, then a class change",
         "set Nom=\nanswer TF0\nset COTPREV=4\nanswer REH\nexpect window IFC_SALARIE_IFC\nexpect field Nom=\nanswer ESC\n",
         {refusNom, refusNom},
         {},
         "LEROY",
         2,
         60000},
        {"two class changes without OK",
         "set Nom=\nset COTPREV=4\nanswer REH\nset COTPREV=5\nanswer REH\nanswer ESC\n",
         {refusNom, refusNom},
         {},
         "LEROY",
         2,
         60000},
        {"no regime chosen", "set CCI=-1\nanswer REG\nanswer ESC\n", {"ERREUR,Le régime social est obligatoire."}, {}, "LEROY", 2, 60000},
        {"a whole card: the class alone, whatever else was typed",
         "set Remune=99000\nset COTPREV=4\nanswer REH\nset COTPREV=5\nanswer REH\nanswer ESC\n",
         {},
         {},
         "LEROY",
         5,
         60000},
        {"refused, then mended and saved with the class",
         "set Nom=\nset COTPREV=4\nanswer REH\nset Nom=LEROUX\nanswer TF0\n",
         {refusNom},
         {},
         "LEROUX",
         4,
         60000},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        HCreation("CLISOC");
        ajoutePersonne("010000011", kSociete, "0", "LEROY");
        CLISOC.setText(clisoc::Regime, "3");
        CLISOC.setInteger(clisoc::Classe, 2);
        CLISOC.setReal(clisoc::Salaire, 60000);
        HModifie("CLISOC");
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        // The stored row is kept as raw bytes, so the comparison further down also notices a
        // change in a field that has no expectation of its own.
        const std::vector<uint8_t> avant = CLISOC.save();
        CodePersonneCourante = "010000011";
        // boites keeps its entries from one case to the next, so it is emptied before each script.
        boites.clear();

        ScriptedRuntime& r = run(c.script);
        std::string reponse;
        Saisie_Salarie(reponse);
        r.finish();

        EXPECT_EQ(messages(r), c.messages);
        EXPECT_EQ(boites, c.boites);
        ASSERT_EQ(personnesDeLaSociete(), 1);
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        ASSERT_FALSE(HEnDehors());
        EXPECT_EQ(NettoieChaine(CLISOC.text(clisoc::NOM), 2), c.nomEcrit);
        EXPECT_EQ(CLISOC.text(clisoc::Regime), "3");
        EXPECT_EQ(CLISOC.integer(clisoc::Classe), c.classe);
        EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), c.salaire);
        // The byte comparison is meant for cards that stayed refused. The mended case also had a
        // refusal, but it saves LEROUX afterwards, so its row has to differ from the starting one.
        if (c.messages.size() + c.boites.size() > 0 && c.nomEcrit == "LEROY") {
            EXPECT_TRUE(CLISOC.save() == avant) << "a refused card writes nothing";
        }
    }
}

// A save that meets a full disk says so and keeps the card open as typed:
// no person, no headcount; once there is room, OK saves the person once and
// counts him once. A change of a saved person the same.
TEST_F(PersonnesTest, ASaveOnAFullDiskKeepsTheCardAsTypedAndSavesOnRetry)
{
    ajoutePersonne("010000011", kSociete, "1", "MARTIN");
    // While this optional holds a value the file size limit is in force; resetting it destroys the
    // limit and gives the room back.
    std::optional<LimiteTailleFichiers> plein;
    bool ecritAvantPlace = false;
    std::string nom; // typed: nowhere in the file until saved
    // The responder plays the user who frees space while the message is showing. It looks for the
    // typed name in the base file before lifting the limit. The other way round, the check would
    // no longer describe the disk as the failed save left it.
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        ecritAvantPlace = contenuBase(dir.path() / HFFichierBase).find(nom) != std::string::npos;
        plein.reset();
        return 1;
    });
    struct Cas {
        const char* nom;
        const char* nomSaisi;
        std::string script;
    };
    const Cas cas[] = {
        {"a new person", "DURAND", "answer NEW\nset Nom=DURAND\nset PreNom=Paul\nset Sexe=1\nset naiss=19910101\n"
                                   "set DteEnt=20150901\nset SalBrut=40000\nanswer TF0\nexpect window IFC_SALARIE_IFC\n"
                                   "expect field Nom=DURAND\nexpect field SalBrut=   40000\nanswer TF0\nexpect window LSTSAL_IFC\nanswer ESC\n"},
        {"a change", "LEBLANC", "select LSTSAL=~MARTIN\nanswer UPD\nset Nom=LEBLANC\nset SalBrut=52000\nanswer TF0\n"
                                "expect window IFC_SALARIE_IFC\nexpect field Nom=LEBLANC\nexpect field SalBrut=   52000\nanswer TF0\n"
                                "expect window LSTSAL_IFC\nanswer ESC\n"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        boites.clear();
        nom = c.nomSaisi;
        ASSERT_TRUE(hfCheckpoint()); // the log empty: the save must grow it
        // The limit comes after the checkpoint, which itself has to write. Set earlier, it could
        // make the preparation fail instead of the save.
        plein.emplace(1024);
        ScriptedRuntime& r = run(c.script);
        ListeSalaries("HC", "1");
        r.finish();
        // If no message appeared, the responder never ran and the limit is still on. Lifting it
        // here keeps the next case from starting under it.
        plein.reset();
        // One box for two TF0 answers: the first save fails and the retry goes through without a
        // message.
        ASSERT_EQ(boites.size(), 1u) << ::testing::PrintToString(boites);
        EXPECT_NE(boites[0].find("Libérez de la place sur ce disque, puis recommencez."), std::string::npos) << boites[0];
        EXPECT_FALSE(ecritAvantPlace);
    }
    // The two rows are DURAND and MARTIN, now renamed LEBLANC. A retry that added the person a
    // second time would give three.
    EXPECT_EQ(personnesDeLaSociete(), 2);
    EXPECT_EQ(lignesDe("CLISOC", "CODSOC", clisoc::NOM, "DURAND"), 1);
    HLitRecherche("CLISOC", "CODCLISOC", "010000011" + std::string(kSociete));
    EXPECT_EQ(NettoieChaine(CLISOC.text(clisoc::NOM), 2), "LEBLANC");
    EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 52000);
    EXPECT_EQ(effectif(kCadres, 1), 1) << "the new person counted once";
}

TEST_F(PersonnesTest, TheSpouseWindowProposesTheOtherSexAndThePersonsName)
{
    ajoutePersonne("010000011", kSociete, "1", "DURAND");
    // The script sets neither Sexe nor Nom. The 2 and DURAND read from the row below are the
    // values the window proposed, saved as they stood.
    ScriptedRuntime& r = run("expect window CONJSAL\n"
                             "expect field Sexe=2\n"
                             "expect field Nom=DURAND\n"
                             "set PreNom=Marie\n"
                             "set naiss=19920303\n"
                             "set NOMJF=BERNARD\n"
                             "answer TF0\n");
    SaisieConjoint("010000011" + std::string(kSociete));
    r.finish();
    EXPECT_NE(std::find(r.log().begin(), r.log().end(), "Ecran,Selection,-,nom"), r.log().end());

    HLitRecherche("CLISOC", "CODCLISOC", "010000011" + std::string(kSociete));
    EXPECT_EQ(CLISOC.text(clisoc::ConjointSexe), "2");
    EXPECT_EQ(CLISOC.text(clisoc::ConjointNom), "DURAND");
    EXPECT_EQ(CLISOC.text(clisoc::ConjointPrenom), "Marie");
    EXPECT_EQ(CLISOC.text(clisoc::ConjointNomJF), "BERNARD");
    EXPECT_EQ(CLISOC.text(clisoc::ConjointNaissance), "19920303");
}

// The spouse window, left by saving or by Escape, leads back to the person
// window, which waits again with the person saved; only then does its
// Escape end the person window and, as it answers the list, the list (no
// window is left on the stack).
TEST_F(PersonnesTest, TheSpouseWindowLeadsBackToThePersonWindow)
{
    describe("CONJSAL", R"({"fields": [{"name": "Nom", "kind": "text"}]})");
    // XYZ saves the new person before the spouse window opens, since the spouse is stored in the
    // person's own row. On the second visit Julie is typed but left with Escape, so Marie, saved
    // the first time, must remain.
    ScriptedRuntime& r = run("expect window LSTSAL_IFC\n"
                             "answer NEW\n"
                             "expect window IFC_SALARIE_IFC\n"
                             "set Nom=DURAND\n"
                             "set Sexe=1\n"
                             "set naiss=19910101\n"
                             "set DteEnt=20150901\n"
                             "answer XYZ\n"
                             "expect window CONJSAL\n"
                             "set PreNom=Marie\n"
                             "answer TF0\n"
                             "expect window IFC_SALARIE_IFC\n"
                             "expect field Nom=DURAND\n"
                             "answer XYZ\n"
                             "expect window CONJSAL\n"
                             "expect field PreNom=Marie\n"
                             "set PreNom=Julie\n"
                             "answer ESC\n"
                             "expect window IFC_SALARIE_IFC\n"
                             "answer ESC\n");
    ListeSalaries("HC", "1");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(PileFenetres.empty());
    EXPECT_EQ(r.model().windows().size(), 0u);
    HLitRecherche("CLISOC", "CODSOC", kSociete);
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(CLISOC.text(clisoc::ConjointPrenom), "Marie");
    // XYZ was pressed twice on this card. A second save that added a row instead of updating the
    // first would give 2.
    EXPECT_EQ(personnesDeLaSociete(), 1);
}

TEST_F(PersonnesTest, TheCategoryRatesGoIntoThePersonInTheCategorysOrder)
{
    struct Case {
        const char* name;
        const char* categorie;
        const char* statut36; // SOCIETE field 30
        std::array<float, 4> taux;
    };
    // The stored rates 0.1, 0.2 and 0.3 go into four places. Under the executives' rules the
    // second place stays 0 and the later rates move along one, giving 0.1, 0, 0.2, 0.3. Otherwise
    // the first two keep their order and the third is not used. Category 2 follows one layout or
    // the other depending on the status field.
    const Case cases[] = {
        {"executive", "1", "", {0.1f, 0, 0.2f, 0.3f}},
        {"article 36 under the executives' rules", "2", "1", {0.1f, 0, 0.2f, 0.3f}},
        {"article 36", "2", "", {0.1f, 0.2f, 0, 0}},
        {"non-executive", "3", "", {0.1f, 0.2f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, kSociete);
        CHARSOC.setText(charsoc::Situation, "E");
        CHARSOC.setText(charsoc::CATEGORIE, c.categorie);
        CHARSOC.setReal(charsoc::ARR_TA, 0.1, 1);
        CHARSOC.setReal(charsoc::ARR_TA, 0.2, 2);
        CHARSOC.setReal(charsoc::ARR_TA, 0.3, 3);
        ajoute(CHARSOC);
        // The status is set in the SOCIETE buffer and not written to the file, so the expected
        // order depends on the function using the record in memory.
        SOCIETE.setText(societe::StatutArticle36, c.statut36);
        CategorieCourante = c.categorie;

        GatewayRecorder gateway;
        // The request for the gross salary is the one command answered with a text; others get a
        // default answer. The space in "40 000" has to be dropped by the conversion for the salary
        // to come out as 40000.
        gateway.runtime().responder = [](const std::string& commande) {
            RuntimeAnswer a;
            if (commande == "ECRAN,RECUPERE,salbrut")
                a.texte = "40 000";
            return a;
        };
        // Emptying the buffer keeps the rates of the previous case from passing for those of this
        // one.
        CLISOC.clear();
        salaries::RecupereRemunerationSalarie();
        EXPECT_DOUBLE_EQ(RemunerationSaisie, 40000);
        EXPECT_DOUBLE_EQ(CLISOC.real(clisoc::Salaire), 40000);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxCharges, i + 1)), c.taux[static_cast<size_t>(i)]) << i + 1;
    }
}

// The salary growth rate typed as a classification coefficient (130) is
// asked about, naming the person and the rate: on no the card stays open,
// nothing saved, for a sound rate; on yes it is kept as typed.
TEST_F(PersonnesTest, AGrowthRateNoOneMeansIsAskedAboutBeforeTheCardIsSaved)
{
    const std::string debut = "expect window LSTSAL_IFC\n"
                              "answer NEW\n"
                              "expect window IFC_SALARIE_IFC\n"
                              "set Nom=DURAND\n"
                              "set PreNom=Paul\n"
                              "set Sexe=1\n"
                              "set naiss=19910101\n"
                              "set DteEnt=20150901\n"
                              "set SalBrut=40000\n"
                              "set Coeff=130\n"
                              "answer TF0\n";
    // suite is what the script plays after the question, and taux is the fraction expected in the
    // row. The card takes a percentage, so 2 is stored as 0.02 and 130 as 1.30.
    struct Cas {
        std::string suite;
        float taux;
    };
    for (const Cas& c : {Cas{"no\n"
                             "expect window IFC_SALARIE_IFC\n"
                             "expect field Coeff=130.00\n"
                             "set Coeff=2\n"
                             "answer TF0\n",
                             0.02f},
                         Cas{"yes\n", 1.30f}}) {
        SCOPED_TRACE(c.suite);
        ScriptedRuntime& r = run(debut + c.suite + "expect window LSTSAL_IFC\nanswer ESC\n");
        ListeSalaries("HC", "1");
        r.finish();
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // and the rest of the question's wording is left free.
        const auto questions = std::count_if(r.log().begin(), r.log().end(), [](const std::string& l) {
            return l.rfind("OUINON,Le taux d'évolution annuel du salaire de Paul DURAND est de 130,00 %", 0) == 0;
        });
        // One question is expected in both cases: after the no, a rate of 2 is saved without
        // asking again, and the yes is not followed by a second request.
        EXPECT_EQ(questions, 1) << ::testing::PrintToString(r.log());
        ASSERT_EQ(personnesDeLaSociete(), 1);
        HLitRecherche("CLISOC", "CODSOC", kSociete);
        EXPECT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), c.taux);
        // The row just read is removed so that the next case can again expect exactly one person.
        HSupprime("CLISOC");
    }
}

// A salary with cents shows them on the card, and the card saved without
// touching it keeps them (it was saved rounded to the euro).
TEST_F(PersonnesTest, TheCardKeepsTheCentsOfTheSalary)
{
    ajouteSociete(kSociete);
    ajoutePersonne("010000011", kSociete, "1", "MARTIN");
    // The record added by ajoutePersonne is still the current one, so the salary can be changed in
    // the buffer and written back without a search.
    CLISOC.setReal(clisoc::Salaire, 48000.55);
    HModifie("CLISOC");

    // No field is set by this script. What gets saved is what the card itself displayed, so cents
    // missing from the display would also be lost from the file.
    ScriptedRuntime& r = run("select LSTSAL=~MARTIN\n"
                             "answer UPD\n"
                             "expect field SalBrut=48000.55\n"
                             "answer TF0\n"
                             "answer ESC\n");
    ListeSalaries("HC", "1");
    r.finish();
    HLitRecherche("CLISOC", "CODCLISOC", "010000011" + std::string(kSociete));
    // The comparison is made in single precision. Around 48000 neighbouring floats are 1/256
    // apart, about 0.004, so a salary rounded to 48001 is told apart, and so is a difference of
    // one cent.
    EXPECT_EQ(static_cast<float>(CLISOC.real(clisoc::Salaire)), 48000.55f);
}

/*
 * Plays scripted steps in the ExporteQuillane window and compares what it leaves behind: files in
 * the deposit folder, fields of the company row, the remembered folder and the messages. A test
 * adds companies and persons with the fixture's helpers, runs exporte, then reads files back as
 * bytes and rows by key. SOCIETE and CLISOC are shared record buffers, so adding or finding a
 * company replaces the one a test was working on. The last test leaves the window out and calls
 * NumeroDossier directly.
 */
#include "EchangeTestSupport.h"

#include "services/Horloge.h"
#include "services/ParamDTA.h"
#include "services/tables/Champs.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

struct Associe {
    const char* code;
    const char* nom;
    const char* categorie;
    const char* associe = "";
    double part = 0;
};

class ExporteQuillaneTest : public EchangeTest {
protected:
    void SetUp() override
    {
        EchangeTest::SetUp();
        depot = sorties.path() / "depot";
        fs::create_directories(depot);
        // Only the path is set; the settings file itself is not created, and the refused-folder
        // test relies on its absence.
        CheminParamDTA = (sorties.path() / "PARAM.DTA").string();
    }
    void TearDown() override
    {
        // The path is a global, so it is emptied here to keep it from reaching the next test.
        CheminParamDTA.clear();
        EchangeTest::TearDown();
    }

    static void entreprise(const std::string& numero, const std::string& nom, const std::string& coche = "",
                           double capital = 0)
    {
        // Clearing first keeps fields of the previous company out of the new row. The key read
        // back later is NUMCOMMER followed by NUMSOC: "01" and "000001" give "01000001".
        SOCIETE.clear();
        SOCIETE.setText(societe::NUMCOMMER, "01");
        SOCIETE.setText(societe::NUMSOC, numero);
        SOCIETE.setText(societe::NOMSOCIETE, nom);
        SOCIETE.setText(societe::EXPORTQUILLANE, coche);
        SOCIETE.setReal(societe::CAPITAL, capital);
        HAjoute("SOCIETE");
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    // Takes the full eight-character company code, not the six-character number that entreprise
    // receives.
    static void personne(const std::string& societe, const Associe& a)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, a.code);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::NOM, a.nom);
        CLISOC.setText(clisoc::PRENOM, "Jean");
        CLISOC.setText(clisoc::Sexe, "1");
        CLISOC.setText(clisoc::CATEGORIE, a.categorie);
        CLISOC.setText(clisoc::Associe, a.associe);
        CLISOC.setReal(clisoc::PartCapital, a.part);
        HAjoute("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }
    // Compares the key as well, so a search that stops on another company counts as not found. On
    // success the row stays in SOCIETE for the caller to inspect.
    static bool litEntreprise(const std::string& code)
    {
        HLitRecherche("SOCIETE", "CODSOC", code);
        return !HEnDehors() && SOCIETE.keyText(1) == code;
    }
    // Runs the window with these steps; the commands it received.
    std::vector<std::string> exporte(const std::string& etapes)
    {
        ScriptedRuntime& r = script("expect window EXPQUILLANE\n" + etapes);
        ExporteQuillane();
        // No scripted step may remain unplayed; otherwise the window closed earlier than the test
        // intended.
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r.log();
    }
    // Goes at the end of the steps: TF0 starts the export, so ticks have to be set before it.
    std::string tf0() const { return "set REPDEPOT=" + depot.string() + "\nanswer TF0\n"; }
    // Text after the last CR LF is not returned but fails the check below: "A\r\nB" gives one
    // line, with debut at 3 and a size of 4. Empty input gives no lines and passes.
    static std::vector<std::string> lignes(const std::string& octets)
    {
        std::vector<std::string> v;
        size_t debut = 0;
        for (size_t fin; (fin = octets.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
            v.push_back(octets.substr(debut, fin - debut));
        EXPECT_EQ(debut, octets.size()) << "every line ends with CR LF";
        return v;
    }
    // Matches a whole entry, not a part of it, so tabs and punctuation count.
    static bool contient(const std::vector<std::string>& v, const std::string& texte)
    {
        return std::find(v.begin(), v.end(), texte) != v.end();
    }

    fs::path depot;
};

} // namespace

TEST_F(ExporteQuillaneTest, TheTickedCompanyGetsItsIdentityFileAndKeepsItsNumber)
{
    // Fixed before the export because the dossier number is made from this time.
    ScopedFixedClock horloge({2026, 3, 4, 9, 8, 7, 65});
    entreprise("000001", "Société générale d'études");
    // The row just added is still in the buffer, so these fields complete it. HModifie must come
    // before the next entreprise call, which clears the buffer.
    SOCIETE.setText(societe::SIGLE, "SGE");
    SOCIETE.setText(societe::VILLE, "Sète");
    SOCIETE.setText(societe::TELEPHONE, "0102030405");
    // A value of spaces only must produce no line, just as the unset second OBJET leaves OBJ1 and
    // OBJ3 without renumbering.
    SOCIETE.setText(societe::TELECOPIE, "   ");
    SOCIETE.setText(societe::OBJET, "Études", 1);
    SOCIETE.setText(societe::OBJET, "Conseil", 3);
    SOCIETE.setText(societe::CODCCN, "01486");
    SOCIETE.setText(societe::DATESIT, "20251231");
    // Ends in .5 to show the rounding: the file carries 15001.
    SOCIETE.setReal(societe::CAPITAL, 15000.5);
    HModifie("SOCIETE");
    entreprise("000002", "AUTRE", "1");
    // The company stores only the code 01486; the export has to find this row to write the long
    // label under CONVCOL.
    CCN.clear();
    CCN.setText(ccn::CCN, "01486");
    CCN.setText(ccn::LIBLONG, "Bureaux d'études techniques");
    HAjoute("CCN");
    // Categories 1, 3, 3 and 0 give NCADRE 1 and NNCADRE 2: DIR, in category 0, is listed as an
    // associate but enters neither count.
    personne("01000001", {"010000011", "MARTIN", "1", "O", 0.25});
    personne("01000001", {"010000021", "PETIT", "3"});
    personne("01000001", {"010000031", "GRAND", "3"});
    personne("01000001", {"010000041", "DIR", "0", "O", 0.5});

    // The list shows every company; the first is ticked, the second unticked.
    const std::vector<std::string> log = exporte("expect lines TABLESOC=2\nset TABLESOC,1,EXPORT=0\nset TABLESOC,2,EXPORT=1\n" + tf0());
    EXPECT_TRUE(contient(log, "LISTE,AJOUTE,TABLESOC,AUTRE\t \t \t1\t01000002"));
    EXPECT_TRUE(contient(log, "LISTE,AJOUTE,TABLESOC,SOCIETE GENERALE D'ETUDES\t \t \t\t01000001"));
    EXPECT_TRUE(contient(log, "INFO,1 entreprise exportée."));

    // Seventeen digits of date and time, the last part padded from 65 to 065, followed by the
    // company code.
    const std::string numero = "20260304090807065"
                               "01000001";
    const fs::path fichier = depot / ("INTERSOC SOCIETE GENERALE D'ETUDES " + numero + ".VEK");
    EXPECT_EQ(noms(depot), (std::vector<std::string>{fichier.filename().string()}));
    // Accented letters are single Windows-1252 bytes. A hex escape takes in any hex digits that
    // follow it, so split the literal if the next letter is one of a to f.
    const std::vector<std::string> attendues = {
        "NUMDOSSIER;" + numero,
        "DATESITUATION;20251231",
        "SIGLE;SGE",
        "VILLE;S\xe8te",
        "TELPROF;0102030405",
        "OBJ1;\xc9tudes",
        "OBJ3;Conseil",
        "CONVCOL;Bureaux d'\xe9tudes techniques",
        "CAPSOC;15001",
        "CIVILASSOCIE1;1",
        "NOMASSOCIE1;MARTIN",
        "PRENOMASSOCIE1;Jean",
        "PARTASSOCIE1;25.000",
        "CIVILASSOCIE2;1",
        "NOMASSOCIE2;DIR",
        "PRENOMASSOCIE2;Jean",
        "PARTASSOCIE2;50.000",
        "NCADRE;1",
        "NART36;0",
        "NNCADRE;2",
    };
    // Compares whole vectors, so the order of lines and the absence of extra ones are checked too.
    EXPECT_EQ(lignes(readBytes(fichier)), attendues);

    ASSERT_TRUE(litEntreprise("01000001"));
    EXPECT_EQ(SOCIETE.text(societe::NUMDOSSIER), numero);
    EXPECT_EQ(SOCIETE.text(societe::EXPORTQUILLANE), "1");
    ASSERT_TRUE(litEntreprise("01000002"));
    // Unticking stores "0" and does not empty the field.
    EXPECT_EQ(SOCIETE.text(societe::EXPORTQUILLANE), "0");
    TTableParam reglage;
    LitListeIni(CheminParamDTA, "DEPOTQUILLANE", reglage, "COMPOSANTS");
    // The folder typed in the window is kept as the first component of the setting.
    EXPECT_EQ(reglage[1], depot.string());

    // Later: the tick is shown again, the number kept, the file replaced.
    horloge.fixed().set({2026, 5, 6, 10, 0, 0, 0});
    // No tick or folder is set this time: both must come from the first run. With the clock moved
    // on, a newly made number would begin with 20260506 and leave a second file.
    const std::vector<std::string> encore = exporte("expect field REPDEPOT=" + depot.string() + "\nanswer TF0\n");
    EXPECT_TRUE(contient(encore, "LISTE,AJOUTE,TABLESOC,SOCIETE GENERALE D'ETUDES\t \t \t1\t01000001"));
    EXPECT_EQ(noms(depot), (std::vector<std::string>{fichier.filename().string()}));
    ASSERT_TRUE(litEntreprise("01000001"));
    EXPECT_EQ(SOCIETE.text(societe::NUMDOSSIER), numero);
}

TEST_F(ExporteQuillaneTest, NineAssociatesAtMostANegativeShareSkippedAndZeroCounts)
{
    entreprise("000001", "DIX ASSOCIES", "1");
    // Has the lowest code, so it comes before the others; ASSOCIE1 must still receive number 1,
    // which shows that a skipped person uses up no number.
    personne("01000001", {"010000001", "NEGATIF", "0", "O", -0.5});
    for (int i = 1; i <= 10; ++i) {
        // Adding 10 keeps the codes at nine characters and in order, from 010000011 to 010000020.
        const std::string code = "0100000" + std::to_string(10 + i);
        const std::string nom = "ASSOCIE" + std::to_string(i);
        personne("01000001", {code.c_str(), nom.c_str(), "0", "O", 0.1});
    }
    personne("01000001", {"010000300", "SALARIE", "0", "N", 0.2});
    entreprise("000002", "VIDE", "1");

    const std::vector<std::string> log = exporte(tf0());
    EXPECT_TRUE(contient(log, "INFO,2 entreprises exportées."));
    // The indexes below rely on noms giving DIX ASSOCIES before VIDE.
    const std::vector<std::string> n = noms(depot);
    ASSERT_EQ(n.size(), 2u);
    const std::vector<std::string> dix = lignes(readBytes(depot / n[0]));
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(contient(dix, "NOMASSOCIE" + std::to_string(i) + ";ASSOCIE" + std::to_string(i)));
        EXPECT_TRUE(contient(dix, "PARTASSOCIE" + std::to_string(i) + ";10.000"));
    }
    for (const std::string& l : dix) {
        EXPECT_EQ(l.find("NEGATIF"), std::string::npos);
        // Catches both a tenth key, NOMASSOCIE10, and the tenth person's name under another
        // number.
        EXPECT_EQ(l.find("ASSOCIE10"), std::string::npos);
        EXPECT_EQ(l.find("SALARIE"), std::string::npos);
    }
    // Without persons and capital: the capital and the three counts, at 0.
    const std::vector<std::string> vide = lignes(readBytes(depot / n[1]));
    // The first line is left out because it holds the dossier number, which depends on the real
    // clock here.
    EXPECT_EQ(std::vector<std::string>(vide.begin() + 1, vide.end()),
              (std::vector<std::string>{"CAPSOC;0", "NCADRE;0", "NART36;0", "NNCADRE;0"}));
}

TEST_F(ExporteQuillaneTest, TheCountSaysHowManyFilesWereWritten)
{
    // Keep the counts ascending: the deposit folder is not emptied between cases. The file of the
    // second case is written again under the same name in the third, which adds one more and makes
    // two.
    const struct {
        int cochees;
        const char* message;
    } cas[] = {
        {0, "INFO,Aucune entreprise exportée."},
        {1, "INFO,1 entreprise exportée."},
        {2, "INFO,2 entreprises exportées."},
    };
    entreprise("000001", "UN");
    entreprise("000002", "DEUX");
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cochees);
        std::string etapes;
        // Sets both lines explicitly, to 0 as well, since ticks are stored and would carry over
        // from the preceding case.
        for (int l = 1; l <= 2; ++l)
            etapes += "set TABLESOC," + std::to_string(l) + ",EXPORT=" + (l <= c.cochees ? "1" : "0") + "\n";
        EXPECT_TRUE(contient(exporte(etapes + tf0()), c.message));
        EXPECT_EQ(noms(depot).size(), static_cast<size_t>(c.cochees));
    }
}

// The file name keeps the company's name as the partner reads it (accented
// capitals, apostrophe; lower-case letters lose their accents), and nothing
// that would lead it out of the deposit folder. Names within the 30 characters
// the company table holds.
TEST_F(ExporteQuillaneTest, ANameCannotLeadTheFileOutOfTheDepositFolder)
{
    entreprise("000001", "../../ÉVASION/x\\y:z", "1");
    entreprise("000002", "SOCIÉTÉ D'ESSAI", "1");
    entreprise("000003", "Œuvres <soc.> | \"Lefèvre\"?*", "1");
    EXPECT_TRUE(contient(exporte(tf0()), "INFO,3 entreprises exportées."));
    std::vector<std::string> n = noms(depot);
    ASSERT_EQ(n.size(), 3u);
    // Cuts at the last space, since the number that follows it changes with the clock.
    for (std::string& nom : n)
        nom = nom.substr(0, nom.rfind(' ')); // the dossier number and ".VEK" off
    std::sort(n.begin(), n.end());
    // Separators and reserved characters each become one underscore, so the closing quote, ? and *
    // give three. Dots stay, as do accents on capitals, while the è of Lefèvre becomes E.
    EXPECT_EQ(n, (std::vector<std::string>{"INTERSOC .._.._ÉVASION_X_Y_Z", "INTERSOC SOCIÉTÉ D'ESSAI", "INTERSOC ŒUVRES _SOC._ _ _LEFEVRE___"}));
    int fichiers = 0;
    // Starts from the parent of the deposit folder, so a file written beside it would be counted
    // too.
    for (const auto& e : fs::recursive_directory_iterator(sorties.path()))
        fichiers += e.path().filename().string().rfind("INTERSOC", 0) == 0;
    EXPECT_EQ(fichiers, 3);
}

TEST_F(ExporteQuillaneTest, AnUnusableDepositFolderIsRefusedAndNothingIsStored)
{
    entreprise("000001", "UN");
    const std::string absent = (sorties.path() / "absent").string();
    const std::string virgule = (sorties.path() / "a,b").string();
    // This folder does exist, so the comma alone causes its refusal.
    fs::create_directories(virgule);
    // The three refusals happen in one opening of the window: it stays open after each message
    // until ESC.
    const std::vector<std::string> log = exporte("set TABLESOC,1,EXPORT=1\nset REPDEPOT=" + absent + "\nanswer TF0\nexpect message n'existe pas\n"
                                                                                                     "set REPDEPOT="
                                                 + virgule + "\nanswer TF0\nexpect message virgule\n"
                                                             "set REPDEPOT=\nanswer TF0\nexpect message Indiquez le dossier\nanswer ESC\n");
    EXPECT_TRUE(contient(log, "FERME"));
    ASSERT_TRUE(litEntreprise("01000001"));
    // The tick was set before the refusals, yet the stored row keeps its empty value.
    EXPECT_EQ(SOCIETE.text(societe::EXPORTQUILLANE), "");
    EXPECT_FALSE(fs::exists(CheminParamDTA));
}

TEST_F(ExporteQuillaneTest, TheDossierNumberIsMadeOnceAndTheBufferKept)
{
    ScopedFixedClock horloge({2026, 1, 2, 3, 4, 5, 6});
    entreprise("000001", "UN");
    entreprise("000002", "DEUX");
    ASSERT_TRUE(litEntreprise("01000002"));
    // Only the first eight characters identify the company, and the search must not move SOCIETE
    // off the other one.
    EXPECT_EQ(NumeroDossier("01000001XYZ"), "20260102030405006"
                                            "01000001");
    EXPECT_EQ(SOCIETE.keyText(1), "01000002");
    horloge.fixed().set({2027, 1, 1, 0, 0, 0, 0});
    // A year later the stored number comes back unchanged.
    EXPECT_EQ(NumeroDossier("01000001"), "20260102030405006"
                                         "01000001");
    EXPECT_EQ(NumeroDossier("01000009"), "");
    EXPECT_EQ(NumeroDossier(""), "");
    // The company in the buffer takes its new number.
    ASSERT_TRUE(litEntreprise("01000002"));
    const std::string numero = NumeroDossier("01000002");
    // The number must also reach the buffer; otherwise the HModifie below would write the old
    // empty value over the stored one.
    EXPECT_EQ(SOCIETE.text(societe::NUMDOSSIER), numero);
    HModifie("SOCIETE");
    ASSERT_TRUE(litEntreprise("01000002"));
    EXPECT_EQ(SOCIETE.text(societe::NUMDOSSIER), "20270101000000000"
                                                 "01000002");
}

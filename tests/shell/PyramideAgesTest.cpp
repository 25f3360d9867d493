#include "shell/FenetrePyramide.h"

#include "services/dossier/ShellTestSupport.h"
#include "platform/chart/Metafile.h"
#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowDescription.h"
#include "platform/windows/WindowNames.h"
#include "print/Grapheur.h"
#include "services/BoiteMessage.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/IdentiteClient.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Champs.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Effectifs = std::vector<int>;

constexpr int kNBDIR = 23, kNBCAD = 24, kNBART36 = 25, kNBNCAD = 26, kNBAUT = 27, kTOTEFF = 28;

class PyramideTest : public DossierShellTest {
protected:
    const std::string code = "01000001";

    // The built program as the grapher, when the run names it.
    static bool grapheurDuProgramme()
    {
        const char* programme = std::getenv("IFCSOCIAL_BIN");
        if (!programme || !fs::exists(programme))
            return false;
        setGrapherProgram(programme);
        return true;
    }

    void SetUp() override
    {
        DossierShellTest::SetUp();
        CodeLogiciel = "IFC";
        DateTravail = "20250601";
        fs::create_directories(dir.path() / "TRAV");
        RepertoireTravail = (dir.path() / "TRAV").string() + "/";
        ajouteSociete(code);
        ajouteSociete("01000002", "VOISINE");
        CodeSocieteCourante = code;
        setMessageBoxResponder([this](const std::string&, const std::string& texte, uint16_t) {
            boites.push_back(texte);
            return 1;
        });
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
        setGrapherProgram({});
        DossierShellTest::TearDown();
    }

    static void personne(const std::string& cle, const std::string& societe, const std::string& categorie,
                         const std::string& naissance, const std::string& entree = "")
    {
        ajoutePersonne(cle, societe, categorie, "NOM" + cle, "PRENOM");
        CLISOC.setText(clisoc::DateNaiss, naissance);
        CLISOC.setText(clisoc::DateEntreprise, entree);
        HModifie("CLISOC");
    }

    // Puts arrays into the stored company row and leaves it in the buffer.
    void stocke(const std::map<int, Effectifs>& tableaux)
    {
        HLitRecherche("SOCIETE", "CODSOC", code);
        for (const auto& [champ, valeurs] : tableaux)
            for (size_t i = 0; i < valeurs.size(); ++i)
                SOCIETE.setInteger(champ, static_cast<int16_t>(valeurs[i]), static_cast<int>(i) + 1);
        HModifie("SOCIETE");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    }

    static Effectifs tableau(int champ)
    {
        Effectifs v;
        for (int n = 1; n <= 7; ++n)
            v.push_back(SOCIETE.integer(champ, n));
        return v;
    }

    // An array of the stored row of a company (the buffer is read again).
    static Effectifs stocke(const std::string& societe, int champ)
    {
        HLitRecherche("SOCIETE", "CODSOC", societe);
        return tableau(champ);
    }

    ScriptedRuntime& session(const std::string& texte)
    {
        return installeScript(texte, dir.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    std::vector<std::string> boites;
};

TEST_F(PyramideTest, RecountFromTheStaff)
{
    personne("C1", code, "1", "20000101"); // 25
    personne("C2", code, "1", "19800101"); // 45
    personne("D1", code, "0", "19730101"); // 52
    personne("X1", "01000002", "1", "19800101");
    LitEffectifs();
    EXPECT_EQ(tableau(kNBCAD), (Effectifs{2, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(tableau(kNBDIR), (Effectifs{1, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(tableau(kTOTEFF), (Effectifs{2, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(tableau(kNBART36), (Effectifs{0, 0, 0, 0, 0, 0, 0}));
    // Only the buffer changed.
    EXPECT_EQ(stocke(code, kNBCAD), (Effectifs{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(gateway.log().empty());
}

// The recount stores the staff of the working date (20250601): a person
// counts from the day of its entry; one hired after it is in no row, neither
// its category's nor the total, in no band; one hired that day or before, or
// without an entry date, counts.
TEST_F(PyramideTest, RecountKeepsEveryPersonAndTheDateLeavesOutTheLaterHires)
{
    personne("C1", code, "1", "19800101", "20250602"); // the day after
    personne("C2", code, "1", "19800101", "20300101");
    personne("N1", code, "3", "20000101", "20250701");
    personne("D1", code, "0", "19730101", "20260101");
    personne("C3", code, "1", "19900101", "20250601"); // that day: 35
    personne("N2", code, "3", "19650101", "20250531"); // the day before: 60
    personne("N3", code, "3", "19800101", ""); // 45, no entry date
    LitEffectifs();
    EXPECT_EQ(tableau(kNBCAD), (Effectifs{1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(tableau(kNBDIR), (Effectifs{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tableau(kTOTEFF), (Effectifs{3, 0, 0, 1, 1, 0, 1}));
    const TableauEffectifs e = EffectifsALaDate(DateDuJour(0));
    EXPECT_EQ(Effectifs(e[1].begin(), e[1].end()), (Effectifs{1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Effectifs(e[3].begin(), e[3].end()), (Effectifs{2, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(Effectifs(e[0].begin(), e[0].end()), (Effectifs{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Effectifs(e[5].begin(), e[5].end()), (Effectifs{3, 0, 0, 1, 1, 0, 1}));
}

// The headcounts at a date: the persons present that day, banded by their
// age that day, whatever date they were counted at, plus what the stored
// arrays hold beyond the persons entered (typed by hand). "Autres" as stored;
// the total moves with the three categories.
TEST_F(PyramideTest, TheHeadcountsAtADateAreItsStaffAndThePartTypedByHand)
{
    personne("C1", code, "1", "19900101", "20100101");
    personne("C2", code, "1", "19800101", "20250701"); // after the working date
    personne("N1", code, "3", "19860101", "20200101"); // 39 in 2025, 40 in 2026
    personne("D1", code, "0", "19700101", ""); // undated: always there
    personne("X1", "01000002", "1", "19800101", "20000101");
    struct Cas {
        const char* nom;
        std::map<int, Effectifs> stockes;
        const char* date;
        std::map<int, Effectifs> attendus;
    };
    // Entered one by one on 01-06-2025: C2 not counted yet.
    const std::map<int, Effectifs> unParUn = {{kNBDIR, {1, 0, 0, 0, 0, 1, 0}},
                                              {kNBCAD, {1, 0, 0, 1, 0, 0, 0}},
                                              {kNBNCAD, {1, 0, 0, 1, 0, 0, 0}},
                                              {kTOTEFF, {2, 0, 0, 2, 0, 0, 0}}};
    // Ten executives typed by hand, C1 and C2 among them, and two others; N1
    // entered one by one.
    const std::map<int, Effectifs> saisis = {{kNBCAD, {10, 0, 2, 3, 3, 2, 0}},
                                             {kNBNCAD, {1, 0, 0, 1, 0, 0, 0}},
                                             {kNBAUT, {2, 0, 2, 0, 0, 0, 0}},
                                             {kTOTEFF, {13, 0, 4, 4, 3, 2, 0}}};
    const Cas cas[] = {
        {"one by one, at the date they were counted", unParUn, "20250601", unParUn},
        {"one by one, a year later: C2 hired, N1 in his forties",
         unParUn,
         "20260630",
         {{kNBCAD, {2, 0, 0, 1, 1, 0, 0}}, {kNBNCAD, {1, 0, 0, 0, 1, 0, 0}}, {kTOTEFF, {3, 0, 0, 1, 2, 0, 0}}}},
        {"one by one, before the first hire", unParUn, "20090601", {{kNBDIR, {1, 0, 0, 1, 0, 0, 0}}}},
        {"typed by hand, C2 hired",
         saisis,
         "20260630",
         {{kNBCAD, {10, 0, 2, 3, 3, 2, 0}},
          {kNBNCAD, {1, 0, 0, 0, 1, 0, 0}},
          {kNBAUT, {2, 0, 2, 0, 0, 0, 0}},
          {kTOTEFF, {13, 0, 4, 3, 4, 2, 0}}}},
        {"typed by hand, before C2's hire",
         saisis,
         "20250601",
         {{kNBCAD, {9, 0, 2, 3, 2, 2, 0}},
          {kNBNCAD, {1, 0, 0, 1, 0, 0, 0}},
          {kNBAUT, {2, 0, 2, 0, 0, 0, 0}},
          {kTOTEFF, {12, 0, 4, 4, 2, 2, 0}}}},
        // Two typed with N1 when he was 39: a year later he is 40, and the
        // part typed stays two, in the band it was typed in.
        {"typed by hand, a person changed band",
         {{kNBNCAD, {3, 0, 0, 3, 0, 0, 0}}, {kTOTEFF, {3, 0, 0, 3, 0, 0, 0}}},
         "20260630",
         {{kNBCAD, {2, 0, 0, 1, 1, 0, 0}}, {kNBNCAD, {3, 0, 0, 2, 1, 0, 0}}, {kTOTEFF, {5, 0, 0, 3, 2, 0, 0}}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        HLitRecherche("SOCIETE", "CODSOC", code);
        for (int champ = kNBDIR; champ <= kTOTEFF; ++champ)
            for (int n = 1; n <= 7; ++n)
                SOCIETE.setInteger(champ, 0, n);
        for (const auto& [champ, valeurs] : c.stockes)
            for (size_t i = 0; i < valeurs.size(); ++i)
                SOCIETE.setInteger(champ, static_cast<int16_t>(valeurs[i]), static_cast<int>(i) + 1);
        const std::vector<uint8_t> avant = SOCIETE.save();
        HLit("CLISOC", 2);
        const std::vector<uint8_t> personneLue = CLISOC.save();

        const TableauEffectifs effectifs = EffectifsALaDate(c.date);
        for (int champ = kNBDIR; champ <= kTOTEFF; ++champ) {
            // The director, whose entry date is unknown, is there at 55 or 56.
            const auto attendu = c.attendus.find(champ);
            const Effectifs a = attendu != c.attendus.end() ? attendu->second
                : champ == kNBDIR                           ? Effectifs{1, 0, 0, 0, 0, 1, 0}
                                                            : Effectifs(7, 0);
            const auto& ligne = effectifs[static_cast<size_t>(champ - kNBDIR)];
            EXPECT_EQ(Effectifs(ligne.begin(), ligne.end()), a) << "field " << champ;
        }
        // Read only.
        EXPECT_TRUE(SOCIETE.save() == avant);
        EXPECT_TRUE(CLISOC.save() == personneLue);
    }
}

// The window shows the staff of the working date; saved untouched, the row
// stays as it is; saved changed, it holds the staff typed, and the person
// entered who joins later comes on top of it at the next date.
TEST_F(PyramideTest, TheWindowShowsTheStaffOfTheWorkingDateAndKeepsTheLaterHires)
{
    personne("C1", code, "1", "19900101", "20100101"); // 35
    personne("C2", code, "1", "19800101", "20250701"); // 45, after the working date
    const Effectifs saisis = {10, 0, 2, 3, 3, 2, 0};
    stocke({{kNBCAD, saisis}, {kTOTEFF, saisis}});
    ScriptedRuntime& r = session("expect window PYRAMIDE_IFC\n"
                                 "expect field NBCAD,1=   9\n"
                                 "expect field NBCAD,5=   2\n"
                                 "expect field TOTEFF,1=   9\n"
                                 "answer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(stocke(code, kNBCAD), saisis);
    EXPECT_EQ(tableau(kTOTEFF), saisis);

    // One executive fewer typed.
    ScriptedRuntime& s = session("set NBCAD,1=8\nset NBCAD,3=1\nanswer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(s.finish());
    EXPECT_EQ(stocke(code, kNBCAD), (Effectifs{8, 0, 1, 3, 2, 2, 0}));
    DateTravail = "20260101";
    EXPECT_EQ(EffectifsALaDate(DateDuJour(0))[1][0], 9);
}

// A cadre who is the company's director (« Dirigeant » Oui) is in no row of
// the pyramid: neither staff nor a non-salaried director; the pyramid saved
// as shown keeps him entered and types nobody.
TEST_F(PyramideTest, ADirectorOfTheCadresIsInNoRowAndSavedSo)
{
    personne("C1", code, "1", "19800101", "20100101");
    personne("D1", code, "1", "19700101", "20100101");
    CLISOC.setText(clisoc::Dirigeant, "1");
    HModifie("CLISOC");
    ASSERT_TRUE(LitEffectifs());
    HModifie("SOCIETE");
    ScriptedRuntime& r = session("expect field NBDIR,1=   0\nexpect field NBDIR,6=   0\n"
                                 "expect field NBCAD,1=   1\nexpect field NBCAD,5=   1\n"
                                 "expect field TOTEFF,1=   1\nanswer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(r.finish());
    HLitRecherche("SOCIETE", "CODSOC", code);
    const PersonnelALaDate personnel(DateDuJour(0));
    EXPECT_EQ(personnel.effectif(0), 0);
    EXPECT_EQ(personnel.effectif(1), 1);
    EXPECT_EQ(personnel.effectifSalarie(), 1);
    // Stored as the staff: the director in no row.
    EXPECT_EQ(stocke(code, kNBCAD)[0], 1);
    for (const auto& ligne : personnel.saisis())
        EXPECT_EQ(Effectifs(ligne.begin(), ligne.end()), (Effectifs{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PyramideTest, RecountKeepsHandEnteredOthersAndPlacesEveryAge)
{
    stocke({{kNBAUT, {3, 1, 2, 0, 0, 0, 0}}, {kNBCAD, {9, 9, 9, 9, 9, 9, 9}}, {kTOTEFF, {40, 0, 0, 0, 0, 0, 0}}});
    personne("N1", code, "3", "19550101"); // 70: the last band
    personne("N2", code, "3", "19650601"); // 60 on the working date
    personne("A1", code, "2", "20200101"); // a child: the first band, not the total
    personne("A2", code, "2", ""); // undated: the first band
    personne("O1", code, "4", "19800101"); // no category of the pyramid
    SOCIETE.clear();
    LitEffectifs();
    EXPECT_EQ(tableau(kNBNCAD), (Effectifs{2, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(tableau(kNBART36), (Effectifs{2, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tableau(kNBCAD), (Effectifs{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tableau(kNBAUT), (Effectifs{3, 1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(tableau(kTOTEFF), (Effectifs{7, 3, 2, 0, 0, 0, 2}));

    // No open company, or no row for it: the buffer stays as it was.
    for (const std::string& ouverte : {std::string("        "), std::string("01999999")}) {
        CodeSocieteCourante = ouverte;
        SOCIETE.clear();
        SOCIETE.setInteger(kNBCAD, 5, 1);
        LitEffectifs();
        EXPECT_EQ(tableau(kNBCAD), (Effectifs{5, 0, 0, 0, 0, 0, 0}));
    }
}

// What a read leaves for the next one: the buffer, the outcome, and the
// record a step on by the company key finds.
struct EtatCLISOC {
    std::vector<uint8_t> buffer;
    bool enDehors = false;
    int32_t numero = 0;
    bool suivantEnDehors = false;
    int32_t suivant = 0;
    bool operator==(const EtatCLISOC&) const = default;
};

EtatCLISOC etatCLISOC()
{
    EtatCLISOC e{CLISOC.save(), HEnDehors(), HNumEnr()};
    HLitSuivant("CLISOC", "CODSOC");
    e.suivantEnDehors = HEnDehors();
    e.suivant = HNumEnr();
    return e;
}

TEST_F(PyramideTest, RecountLeavesTheStaffTableAsAWalkOfWholeRecords)
{
    // The open company's persons among other companies' ones, added in
    // turns; categories of the arrays and others, undated persons.
    personne("P0", "00999999", "1", "19800101");
    personne("A1", code, "1", "20000101"); // 25
    personne("V1", "01000002", "3", "19800101"); // 45
    personne("A2", code, "0", "19730101"); // 52
    personne("A3", code, "3", "");
    personne("V2", "01000002", "1", "");
    personne("A4", code, "4", "19800101");
    personne("A5", code, "2", "20200101"); // a child
    personne("A6", code, "1", "19550101"); // 70
    personne("A7", code, "", "19800101");
    ajouteSociete("00500000", "AVANT"); // no person, others after it
    ajouteSociete("09000000", "DERNIERE"); // no person, nothing after it

    const Effectifs rien{0, 0, 0, 0, 0, 0, 0};
    struct Cas {
        std::string societe;
        Effectifs dir, cad, art36, ncad;
    };
    const std::vector<Cas> cas = {
        // The walk ends on another company's person.
        {code, {1, 0, 0, 0, 0, 1, 0}, {2, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}},
        // The walk ends past the table's last record.
        {"01000002", rien, {1, 1, 0, 0, 0, 0, 0}, rien, {1, 0, 0, 0, 1, 0, 0}},
        {"00500000", rien, rien, rien, rien},
        {"09000000", rien, rien, rien, rien},
    };
    for (const bool memoire : {false, true}) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.societe + (memoire ? " with the memory of reads" : ""));
            std::optional<MemoLecturesHF> memo;
            if (memoire)
                memo.emplace();
            // The same buffer and position before each.
            const auto depart = [] {
                HLit("CLISOC", 3);
                CLISOC.setText(clisoc::NOM, "PAS ECRIT");
            };
            depart();
            HLitRecherche("CLISOC", "CODSOC", c.societe);
            while (!HEnDehors() && CLISOC.text(clisoc::CODSOC) == c.societe)
                HLitSuivant("CLISOC", "CODSOC");
            const EtatCLISOC attendu = etatCLISOC();

            depart();
            CodeSocieteCourante = c.societe;
            LitEffectifs();
            EXPECT_EQ(SOCIETE.keyText(1), c.societe);
            EXPECT_EQ(tableau(kNBDIR), c.dir);
            EXPECT_EQ(tableau(kNBCAD), c.cad);
            EXPECT_EQ(tableau(kNBART36), c.art36);
            EXPECT_EQ(tableau(kNBNCAD), c.ncad);
            const EtatCLISOC lu = etatCLISOC();
            EXPECT_TRUE(lu == attendu) << lu.numero << " " << attendu.numero << ", " << lu.suivant << " "
                                       << attendu.suivant;
        }
    }
}

TEST_F(PyramideTest, WindowShowsTheArraysAndOtherEmployeesInTheTotal)
{
    stocke({{kNBDIR, {1, 0, 0, 0, 0, 1, 0}}, {kNBCAD, {2, 0, 1, 0, 1, 0, 0}}, {kNBAUT, {12, 0, 0, 12, 0, 0, 0}}, {kTOTEFF, {2, 0, 1, 0, 1, 0, 0}}});
    ScriptedRuntime& r = session("expect window PYRAMIDE_IFC\n"
                                 "expect field NBDIR,1=   1\n"
                                 "expect field NBCAD,3=   1\n"
                                 "expect field NBAUT,4=  12\n"
                                 "expect field TOTEFF,1=  14\n"
                                 "expect field TOTEFF,4=  12\n"
                                 "answer ESC\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(ContexteAppel, "HP");
    EXPECT_TRUE(memeNom(r.log().back(), "FERME")) << r.log().back();
}

TEST_F(PyramideTest, SavingTheWindow)
{
    stocke({{kNBCAD, {2, 0, 1, 0, 1, 0, 0}}, {kTOTEFF, {2, 0, 1, 0, 1, 0, 0}}});
    const std::vector<std::string> saisie = {"set NBCAD,1=5", "set NBCAD,4=3", "set NBAUT,1=2", "set NBAUT,2=2"};
    auto script = [&](const std::string& suite) {
        std::string texte;
        for (const std::string& l : saisie)
            texte += l + "\n";
        return texte + suite;
    };

    // Leaving, or choosing to correct a total and then leaving, writes nothing.
    for (const char* suite : {"answer ESC\n", "set NBCAD,4=0\nanswer TF0\nyes\nexpect window PYRAMIDE_IFC\nanswer ESC\n"}) {
        SCOPED_TRACE(suite);
        ScriptedRuntime& r = session(script(suite));
        OuvrePyramide();
        EXPECT_NO_THROW(r.finish());
        EXPECT_EQ(stocke(code, kNBCAD), (Effectifs{2, 0, 1, 0, 1, 0, 0}));
        EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "");
    }

    // Saved: the window's stale totals are not taken, TOTEFF is the sum of the
    // salaried arrays as typed.
    ScriptedRuntime& r = session(script("answer TF0\n"));
    OuvrePyramide();
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(stocke(code, kNBCAD), (Effectifs{5, 0, 1, 3, 1, 0, 0}));
    EXPECT_EQ(tableau(kNBAUT), (Effectifs{2, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tableau(kTOTEFF), (Effectifs{7, 2, 1, 3, 1, 0, 0}));
    EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "E");
    EXPECT_EQ(stocke("01000002", kNBCAD), (Effectifs{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PyramideTest, RecountInTheWindowIsSavedOnlyOnConfirmation)
{
    personne("C1", code, "1", "20000101");
    personne("C2", code, "1", "19800101");
    personne("D1", code, "0", "19730101");
    stocke({{kNBAUT, {1, 0, 1, 0, 0, 0, 0}}});
    ScriptedRuntime& r = session("answer IMP\n"
                                 "expect field NBCAD,1=   2\n"
                                 "expect field TOTEFF,1=   3\n"
                                 "answer ESC\n");
    OuvrePyramide();
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(stocke(code, kNBCAD), (Effectifs{0, 0, 0, 0, 0, 0, 0}));

    ScriptedRuntime& s = session("answer IMP\nanswer TF0\n");
    OuvrePyramide();
    EXPECT_NO_THROW(s.finish());
    EXPECT_EQ(stocke(code, kNBCAD), (Effectifs{2, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(tableau(kNBDIR), (Effectifs{1, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(tableau(kTOTEFF), (Effectifs{3, 0, 2, 0, 1, 0, 0}));
}

// « Recompter » is the one way the part typed by hand goes: it says so, and
// leaving without saving keeps it, in the table and in the buffer every
// reader counts from.
TEST_F(PyramideTest, RecountSaysItDropsThePartTypedByHandAndLeavingKeepsIt)
{
    personne("C1", code, "1", "20000101"); // 25
    stocke({{kNBCAD, {3, 0, 1, 2, 0, 0, 0}}, {kTOTEFF, {3, 0, 1, 2, 0, 0, 0}}});
    const std::string dit = "expect message Les effectifs sont recomptés à partir des personnes saisies une à une : "
                            "les 2 personnes saisies à la main dans la pyramide ne sont plus comptées (les « Autres "
                            "salariés » restent). « Enregistrer » garde ce décompte ; « Fermer » laisse les effectifs "
                            "enregistrés.\n";
    ScriptedRuntime& r = session("expect field NBCAD,1=   3\nanswer IMP\n" + dit
                                 + "expect field NBCAD,1=   1\nexpect field TOTEFF,1=   1\nanswer ESC\n");
    OuvrePyramide();
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(tableau(kNBCAD), (Effectifs{3, 0, 1, 2, 0, 0, 0}));
    EXPECT_EQ(PersonnelALaDate(DateDuJour(0)).effectifSalarie(), 3);
    EXPECT_EQ(stocke(code, kNBCAD), (Effectifs{3, 0, 1, 2, 0, 0, 0}));

    ScriptedRuntime& s = session("answer IMP\n" + dit + "answer TF0\n");
    OuvrePyramide();
    EXPECT_NO_THROW(s.finish());
    EXPECT_EQ(stocke(code, kNBCAD), (Effectifs{1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(tableau(kTOTEFF), (Effectifs{1, 0, 1, 0, 0, 0, 0}));

    // Nothing typed by hand: nothing to say.
    ScriptedRuntime& t = session("answer IMP\nanswer ESC\n");
    OuvrePyramide();
    EXPECT_NO_THROW(t.finish());
    for (const std::string& l : t.log())
        EXPECT_NE(l.rfind("INFO,", 0), 0u) << l;
}

// A count typed below the persons entered and present, whom every reader
// counts whatever is typed, is refused with a word naming the row and the
// band; nothing is stored.
TEST_F(PyramideTest, ACountBelowThePersonsEnteredIsRefused)
{
    DateTravail = "20251231";
    personne("N1", code, "3", "19870101", "20100101"); // 39
    personne("N2", code, "3", "19870101", "20100101");
    personne("N3", code, "3", "19870101", "20300101"); // a later hire
    ASSERT_TRUE(LitEffectifs());
    HModifie("SOCIETE");
    const Effectifs stockes = tableau(kNBNCAD);
    const std::string raison = " : autant sont saisis un à un et présents au 31/12/2025 (un salarié saisi un à un se "
                               "retire de la liste des salariés).\n";
    struct Cas {
        const char* saisie;
        std::string message;
    };
    const Cas cas[] = {
        {"set NBNCAD,1=1\nset NBNCAD,4=1\n", "L'effectif des non cadres ne peut être inférieur à 2" + raison},
        {"set NBNCAD,4=1\nset NBNCAD,5=1\n", "Les non cadres de 30 à 39 ans ne peuvent être moins de 2" + raison},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisie);
        ScriptedRuntime& r = session(std::string("expect field NBNCAD,1=   2\n") + c.saisie + "answer TF0\nexpect message "
                                     + c.message + "expect window PYRAMIDE_IFC\nanswer ESC\n");
        OuvrePyramide();
        EXPECT_NO_THROW(r.finish());
        EXPECT_EQ(stocke(code, kNBNCAD), stockes);
    }
}

TEST_F(PyramideTest, ABufferOfAnotherCompanyIsNotWritten)
{
    HLitRecherche("SOCIETE", "CODSOC", "01000002");
    Ecrit_Pyramide();
    EXPECT_EQ(commandes({"ERREUR,"}),
              std::vector<std::string>{"ERREUR,Fichier SOCIETE corrompu, modification abandonnée : Ecrit_Pyramide"});
    EXPECT_EQ(CodeSocieteCourante, "");
    for (const std::string& societe : {code, std::string("01000002")}) {
        HLitRecherche("SOCIETE", "CODSOC", societe);
        EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "") << societe;
    }
}

TEST_F(PyramideTest, ChartShownFromTheWorkFolder)
{
    if (!grapheurDuProgramme())
        GTEST_SKIP() << "IFCSOCIAL_BIN is not set to the built program";
    stocke({{kNBCAD, {2, 0, 1, 0, 1, 0, 0}}, {kNBDIR, {1, 0, 0, 0, 0, 1, 0}}});
    const std::string image = RepertoireTravail + "PYRAMIDE.WMF";
    ScriptedRuntime& r = session("set NBAUT,1=1\nset NBAUT,7=1\n"
                                 "answer GR1\n"
                                 "expect window GRAPH_IFC\n"
                                 "expect field IMAGE1="
                                 + image + "\n"
                                           "expect file "
                                 + image + "\n"
                                           "answer ESC\n"
                                           "expect window PYRAMIDE_IFC\n"
                                           "answer ESC\n");
    OuvrePyramide();
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(boites.empty()) << boites.front();
    EXPECT_EQ(stocke(code, kNBAUT), (Effectifs{1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(tableau(kTOTEFF), (Effectifs{3, 0, 1, 0, 1, 0, 1}));
    const MetafileWindows wmf = MetafileWindows::charge(image);
    EXPECT_TRUE(MetafileWindows::valide(wmf.octets()));
    EXPECT_GT(wmf.largeur(), 0);
}

// The chart window shows the chart in its proportions with its title and
// labels no smaller than the windows' text (a stretched 320 x 240 picture
// made them 4 to 7 pixels high), and the chart names the age classes as
// the pyramid window's table does, in both editions.
TEST_F(PyramideTest, TheChartWindowShowsTheTablesClassesReadably)
{
    if (!grapheurDuProgramme())
        GTEST_SKIP() << "IFCSOCIAL_BIN is not set to the built program";
    stocke({{kNBCAD, {3, 0, 1, 0, 1, 0, 1}}, {kNBNCAD, {2, 0, 0, 1, 0, 1, 0}}});
    const fs::path descriptions = fs::path(IFC_SOURCE_DIR) / "resources" / "windows";
    auto runtime = std::make_unique<InteractiveRuntime>(descriptions);
    InteractiveRuntime& ir = *runtime;
    installWindowRuntime(std::move(runtime));
    int vues = 0;
    ir.setWaitHook([&](QWidget& form) {
        ++vues;
        EXPECT_EQ(form.objectName(), "GRAPH_IFC");
        const auto* image = form.findChild<QLabel*>("IMAGE1");
        ASSERT_NE(image, nullptr);
        const MetafileWindows wmf = MetafileWindows::charge(RepertoireTravail + "PYRAMIDE.WMF");
        ASSERT_FALSE(wmf.vide());
        const QSizeF montree = image->pixmap().deviceIndependentSize();
        ASSERT_GT(montree.width(), 0);
        EXPECT_NEAR(montree.width() / montree.height(), static_cast<double>(wmf.largeur()) / wmf.hauteur(), 0.01);
        const double echelle = montree.width() / wmf.largeur();
        EXPECT_GE(wmf.plusPetitePolice() * echelle, QFontInfo(image->font()).pixelSize())
            << montree.width() << " x " << montree.height() << " for " << wmf.largeur() << " x " << wmf.hauteur();
        EXPECT_GE(image->width(), montree.width());
        QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &echap);
    });
    EXPECT_TRUE(AfficheGraphePyramide("0"));
    EXPECT_EQ(vues, 1);
    EXPECT_TRUE(boites.empty()) << boites.front();

    std::vector<std::string> classes;
    std::istringstream commandes(readBytes(dir.path() / "TRAV" / "fichier1.txt"));
    for (std::string l; std::getline(commandes, l);)
        if (l.rfind("'#ETIQUETTES','", 0) == 0)
            classes.push_back(l.substr(15, l.rfind('\'') - 15));
    for (const char* fenetre : {"PYRAMIDE_IFC", "PYRAMIDE"}) {
        const std::optional<WindowDescription> d = loadWindowDescription(descriptions, fenetre);
        ASSERT_TRUE(d && d->gridColumns.size() == 7) << fenetre;
        EXPECT_EQ(classes, std::vector<std::string>(d->gridColumns.begin() + 1, d->gridColumns.end())) << fenetre;
    }
}

TEST_F(PyramideTest, NoStalePictureWhenTheChartIsNotProduced)
{
    setGrapherProgram("/bin/true"); // ends well without drawing anything
    const fs::path image = dir.path() / "TRAV" / "PYRAMIDE.WMF";
    std::ofstream(image) << "an older chart";
    EXPECT_FALSE(AfficheGraphePyramide("0"));
    EXPECT_FALSE(fs::exists(image));
    EXPECT_EQ(commandes({"ERREUR,"}),
              std::vector<std::string>{"ERREUR,Le graphique de la pyramide des âges n'a pas pu être créé."});
    for (const std::string& c : gateway.log())
        EXPECT_EQ(c.find("GRAPH"), std::string::npos) << c;
}

// The chart window grows to its chart once it shows it; it opens over the
// pyramid window, a little lower and to the right, and must still lie inside
// the screen with its chart loaded, in both editions and both styles (it ran
// 11 pixels past the right and 33 past the bottom at 1366 x 768).
TEST_F(PyramideTest, TheChartWindowLiesInsideTheScreen)
{
    if (!grapheurDuProgramme())
        GTEST_SKIP() << "IFCSOCIAL_BIN is not set to the built program";
    stocke({{kNBCAD, {3, 0, 1, 0, 1, 0, 1}}, {kNBNCAD, {2, 0, 0, 1, 0, 1, 0}}});
    const QRect ecran = ecranDuTest();
    const auto texte = [](const QRect& r) {
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
            + std::to_string(r.y());
    };
    for (const char* edition : {"IFC", "VEK"}) {
        for (const char* style : {"0", "1"}) {
            SCOPED_TRACE(std::string(edition) + " style " + style);
            CodeLogiciel = edition;
            auto runtime = std::make_unique<InteractiveRuntime>(fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
            InteractiveRuntime& ir = *runtime;
            installWindowRuntime(std::move(runtime));
            ExecuteWinDev(CodeLogiciel == "IFC" ? "OUVRE,PYRAMIDE_IFC" : "OUVRE,PYRAMIDE");
            int vues = 0;
            ir.setWaitHook([&](QWidget& form) {
                ++vues;
                EXPECT_EQ(form.objectName().toStdString(), CodeLogiciel == "IFC" ? "GRAPH_IFC" : "GRAPH");
                for (int i = 0; i < 10; ++i)
                    QCoreApplication::processEvents();
                const auto* image = form.findChild<QLabel*>("IMAGE1");
                ASSERT_NE(image, nullptr);
                EXPECT_FALSE(image->pixmap().isNull());
                EXPECT_TRUE(ecran.contains(form.frameGeometry()))
                    << texte(form.frameGeometry()) << " sur l'écran " << texte(ecran);
                QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&form, &echap);
            });
            EXPECT_TRUE(AfficheGraphePyramide(style));
            EXPECT_EQ(vues, 1);
            ExecuteWinDev("FERME");
            installWindowRuntime(nullptr);
        }
    }
    EXPECT_TRUE(boites.empty()) << boites.front();
}

namespace {

std::string texteCadre(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
        + std::to_string(r.y());
}

// What the form hides behind its scroll bars, in pixels across and down.
QSize cache(const QWidget& form)
{
    const auto* defile = form.findChild<QScrollArea*>();
    return defile ? QSize(defile->horizontalScrollBar()->maximum(), defile->verticalScrollBar()->maximum()) : QSize();
}

} // namespace

// The pyramid window scrolled both ways at 800 x 600, and its chart's legend
// lay below the chart window's edge: both show all they hold, inside the
// screen, in both editions and both styles of the chart.
TEST_F(PyramideTest, ThePyramidAndItsChartShowAllWithoutScrolling)
{
    if (!grapheurDuProgramme())
        GTEST_SKIP() << "IFCSOCIAL_BIN is not set to the built program";
    stocke({{kNBCAD, {3, 0, 1, 0, 1, 0, 1}}, {kNBNCAD, {2, 0, 0, 1, 0, 1, 0}}});
    const QRect ecran = ecranDuTest();
    for (const char* edition : {"IFC", "VEK"}) {
        for (const char* style : {"0", "1"}) {
            SCOPED_TRACE(std::string(edition) + " style " + style);
            CodeLogiciel = edition;
            auto runtime = std::make_unique<InteractiveRuntime>(fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
            InteractiveRuntime& ir = *runtime;
            installWindowRuntime(std::move(runtime));
            int vues = 0;
            const auto montreTout = [&](QWidget& form) {
                ++vues;
                for (int i = 0; i < 10; ++i)
                    QCoreApplication::processEvents();
                EXPECT_TRUE(ecran.contains(form.frameGeometry()))
                    << form.objectName().toStdString() << " " << texteCadre(form.frameGeometry()) << " sur l'écran "
                    << texteCadre(ecran);
                EXPECT_EQ(cache(form), QSize(0, 0))
                    << form.objectName().toStdString() << " hides " << cache(form).width() << " x "
                    << cache(form).height() << " (" << texteCadre(form.geometry()) << ")";
            };
            ir.setWaitHook([&](QWidget& form) {
                montreTout(form);
                QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&form, &echap);
            });
            OuvrePyramide();
            // The chart opens over the pyramid window.
            ExecuteWinDev(CodeLogiciel == "IFC" ? "OUVRE,PYRAMIDE_IFC" : "OUVRE,PYRAMIDE");
            PositionneFenetre();
            EXPECT_TRUE(AfficheGraphePyramide(style));
            EXPECT_EQ(vues, 2);
            ExecuteWinDev("FERME");
            installWindowRuntime(nullptr);
        }
    }
    EXPECT_TRUE(boites.empty()) << boites.front();
}

TEST(PyramideTailles, TheChartWindowAtTheCommonScreenSizes)
{
    if (!std::getenv("IFCSOCIAL_BIN"))
        GTEST_SKIP() << "IFCSOCIAL_BIN is not set to the built program";
    for (const auto& [largeur, hauteur] : {std::pair{1366, 768}, {1280, 800}, {1024, 768}, {800, 600}}) {
        std::string sortie;
        EXPECT_TRUE(passeAEcran("PyramideTest.TheChartWindowLiesInsideTheScreen:"
                                "PyramideTest.ThePyramidAndItsChartShowAllWithoutScrolling",
                                largeur, hauteur, sortie))
            << largeur << "x" << hauteur << "\n"
            << sortie;
    }
}

} // namespace

// A part typed by hand keeps the bands it was typed in whatever date the
// headcounts are read at: the persons entered are taken out of the stored
// row in the bands they were counted in, not in those of the date read.
TEST_F(PyramideTest, ThePartTypedByHandKeepsItsBandsWhenTheDateMoves)
{
    DateTravail = "20251231";
    personne("CARON", code, "1", "19660301", "20100101"); // 59, then 60 on 01-03-2026
    personne("N1", code, "3", "19860701", "20200101"); // 39, then 40 in 2026
    HLitRecherche("SOCIETE", "CODSOC", code);
    // One executive typed in « 60 ans et + » beside CARON, two non cadres
    // typed in 30-39 beside N1.
    ScriptedRuntime& r = session("expect field NBCAD,1=   1\nexpect field NBCAD,6=   1\n"
                                 "expect field NBNCAD,1=   1\nexpect field NBNCAD,4=   1\n"
                                 "set NBCAD,1=2\nset NBCAD,7=1\nset NBNCAD,1=3\nset NBNCAD,4=3\nanswer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(r.finish());
    HLitRecherche("SOCIETE", "CODSOC", code);

    struct Cas {
        const char* date;
        Effectifs cadres, nonCadres, total;
    };
    const Cas cas[] = {
        {"20251231", {2, 0, 0, 0, 0, 1, 1}, {3, 0, 0, 3, 0, 0, 0}, {5, 0, 0, 3, 0, 1, 1}},
        {"20260630", {2, 0, 0, 0, 0, 0, 2}, {3, 0, 0, 2, 1, 0, 0}, {5, 0, 0, 2, 1, 0, 2}},
        {"20250630", {2, 0, 0, 0, 0, 1, 1}, {3, 0, 0, 3, 0, 0, 0}, {5, 0, 0, 3, 0, 1, 1}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.date);
        const TableauEffectifs e = EffectifsALaDate(c.date);
        EXPECT_EQ(Effectifs(e[1].begin(), e[1].end()), c.cadres);
        EXPECT_EQ(Effectifs(e[3].begin(), e[3].end()), c.nonCadres);
        EXPECT_EQ(Effectifs(e[5].begin(), e[5].end()), c.total);
    }

    // Another save at another date, and a person hired after it entered on
    // the card: the part typed stays where it was typed.
    DateTravail = "20260630";
    ScriptedRuntime& s = session("expect field NBCAD,7=   2\nexpect field NBNCAD,5=   1\nanswer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(s.finish());
    personne("N2", code, "3", "19900101", "20260701");
    salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
    HLitRecherche("SOCIETE", "CODSOC", code);
    const TableauEffectifs e = EffectifsALaDate("20251231");
    EXPECT_EQ(Effectifs(e[1].begin(), e[1].end()), (Effectifs{2, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(Effectifs(e[3].begin(), e[3].end()), (Effectifs{3, 0, 0, 3, 0, 0, 0}));
}

#include "exchange/EchangeDossier.h"
#include "exchange/ImporteDADSU.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/Dates.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/ShellTestSupport.h"
#include "shell/EcransSalaries.h"
#include "shell/FenetrePyramide.h"

#include <filesystem>
#include <optional>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kExemple = fs::path(IFC_SOURCE_DIR) / "examples" / "salaries-dadsu.txt";

// A new company's headcounts typed in « Pyramide des âges » from its last
// declaration, then that declaration imported: its persons take the places
// typed, the staff is the declaration's alone.
class EffectifsSaisisDADSUTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        CodeLogiciel = "IFC";
        DateTravail = "20251231";
        AnneeParametres = "2025";
        fs::create_directories(dir.path() / "TRAV");
        RepertoireTravail = (dir.path() / "TRAV").string() + "/";
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        setMessageBoxResponder({});
        DossierShellTest::TearDown();
    }

    ScriptedRuntime& session(const std::string& texte)
    {
        return installeScript(texte, dir.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    // The example's company with its whole staff; the closing message.
    // `reponses`: the script's answers to the questions that follow.
    std::string importe(const std::string& reponses = {})
    {
        ScriptedRuntime& r = session("expect window DADSU_IFC\nset directori2=" + kExemple.string()
                                     + "\nanswer TF0\nselect TABLE2=~CANUTS\nanswer TF0\n" + reponses);
        setMessageBoxResponder([&r](const std::string&, const std::string& message, uint16_t) {
            return r.nextBox(message).value_or(0);
        });
        ImporteDADSU(false);
        setMessageBoxResponder({});
        EXPECT_NO_THROW(r.finish());
        std::string fin;
        for (const std::string& l : r.log())
            if (l.rfind("INFO,Import de la DADS-U terminé", 0) == 0)
                fin = l;
        EXPECT_FALSE(fin.empty()) << ::testing::PrintToString(r.log());
        return fin;
    }

    // The code of the one company.
    static std::string societe()
    {
        HLitPremier("SOCIETE", "CODSOC");
        return HEnDehors() ? std::string() : SOCIETE.keyText(1);
    }

    // The headcounts of the open company at the working date.
    static TableauEffectifs effectifs()
    {
        HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
        return EffectifsALaDate(DateDuJour(0));
    }

    // Types each category's total in the pyramid, in its 40-49 band.
    void tape(const std::array<int, 4>& totaux)
    {
        static const char* const lignes[] = {"NBDIR", "NBCAD", "NBART36", "NBNCAD"};
        std::string script;
        for (size_t l = 0; l < totaux.size(); ++l)
            for (const char* element : {"1", "5"})
                script += std::string("set ") + lignes[l] + "," + element + "=" + std::to_string(totaux[l]) + "\n";
        ScriptedRuntime& r = session(script + "answer TF0\n");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
    }

    // A non cadre hired on `entree`, through the staff list's card.
    void embauche(const std::string& nom, const std::string& entree)
    {
        ScriptedRuntime& r = session("expect window LSTSAL_IFC\nanswer NEW\nexpect window IFC_SALARIE_IFC\nset Nom=" + nom
                                     + "\nset PreNom=Paul\nset Sexe=1\nset naiss=19900101\nset DteEnt=" + entree
                                     + "\nset SalBrut=30000\nanswer TF0\nexpect window LSTSAL_IFC\nanswer ESC\n");
        ListeSalaries("HNC", "3");
        EXPECT_NO_THROW(r.finish());
    }

    // The entry date of the person named `nom` corrected on his card.
    void corrigeEntree(const std::string& nom, const std::string& entree)
    {
        HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
        while (!HEnDehors() && CLISOC.text(clisoc::NOM) != nom)
            HLitSuivant("CLISOC", "CODSOC");
        ASSERT_FALSE(HEnDehors()) << nom;
        CodePersonneCourante = CLISOC.text(clisoc::CODCLI);
        CategorieCourante = CLISOC.text(clisoc::CATEGORIE);
        ScriptedRuntime& r = session("set DteEnt=" + entree + "\nanswer TF0\n");
        std::string reponse;
        Saisie_Salarie(reponse);
        EXPECT_NO_THROW(r.finish());
    }

    // The category of the person named `nom` changed in the DADS staff list
    // (its persons in code order, directors apart), then « Enregistrer ».
    void changeCategorie(const std::string& nom, const std::string& categorie)
    {
        int ligne = 0;
        bool trouve = false;
        for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
             !HEnDehors() && !trouve && CLISOC.text(clisoc::CODSOC) == CodeSocieteCourante;
             HLitSuivant("CLISOC", "CODSOC"))
            if (CLISOC.text(clisoc::CATEGORIE) != "0") {
                ++ligne;
                trouve = CLISOC.text(clisoc::NOM) == nom;
            }
        ASSERT_TRUE(trouve) << nom;
        ScriptedRuntime& r = session("expect window DADS2_IFC\nset TABLE2," + std::to_string(ligne) + ",COL7="
                                     + categorie + "\nanswer TF0\n");
        GereListeSalaries("DADS2");
        EXPECT_NO_THROW(r.finish());
    }

    // A salary changed in the DADS staff list, then « Enregistrer ».
    void enregistreListe()
    {
        ScriptedRuntime& r = session("expect window DADS2_IFC\nset TABLE2,1,COL8=31000\nanswer TF0\n");
        GereListeSalaries("DADS2");
        EXPECT_NO_THROW(r.finish());
    }

    // « Enregistrer » in the pyramid, nothing typed.
    void enregistrePyramide()
    {
        ScriptedRuntime& r = session("answer TF0\n");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
    }

    static void vide()
    {
        for (const char* table : {"SOCIETE", "CLISOC"})
            for (HLitPremier(table, table[0] == 'S' ? "CODSOC" : "CODCLISOC"); !HEnDehors();
                 HLitPremier(table, table[0] == 'S' ? "CODSOC" : "CODCLISOC"))
                HSupprime(table);
    }
};

TEST_F(EffectifsSaisisDADSUTest, TheDeclarationsPersonsTakeThePlacesTypedBeforeIt)
{
    // The declaration alone: the reference.
    importe();
    CodeSocieteCourante = societe();
    const TableauEffectifs seule = effectifs();
    const int staff = seule[5][0];
    ASSERT_GT(staff, 10);
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    const std::string siret = SOCIETE.text(societe::SIRET);
    vide();

    // The new company, its headcounts typed, then its declaration.
    ajouteSociete("01000001", "MENUISERIE DES CANUTS");
    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    SOCIETE.setText(societe::SIRET, siret);
    HModifie("SOCIETE");
    CodeSocieteCourante = "01000001";
    tape({seule[0][0], seule[1][0], seule[2][0], seule[3][0]});
    ASSERT_EQ(effectifs()[5][0], staff);
    std::string fin = importe();
    ASSERT_EQ(societe(), "01000001");
    EXPECT_EQ(effectifs(), seule);
    EXPECT_NE(fin.find(std::to_string(staff) + " salariés importés prennent la place de salariés saisis par leur seul "
                                               "effectif dans la pyramide des âges."),
              std::string::npos)
        << fin;

    // The same file again: nobody new, the same count.
    fin = importe();
    EXPECT_EQ(effectifs(), seule);
    EXPECT_EQ(fin.find("prend"), std::string::npos) << fin;

    // One non cadre deleted and typed back in his place: the file's next
    // import brings him back into it, the staff one short of no threshold.
    HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
    while (!HEnDehors() && CLISOC.text(clisoc::CATEGORIE) != "3")
        HLitSuivant("CLISOC", "CODSOC");
    ASSERT_FALSE(HEnDehors());
    const int bande = ElementTrancheAge(CLISOC.text(clisoc::DateNaiss), DateDuJour(0));
    ASSERT_TRUE(SupprimeSalarie(CLISOC.text(clisoc::CODCLI), CodeSocieteCourante));
    ASSERT_EQ(effectifs()[5][0], staff - 1);
    ScriptedRuntime& r = session("set NBNCAD,1=" + std::to_string(seule[3][0]) + "\nset NBNCAD," + std::to_string(bande)
                                 + "=" + std::to_string(effectifs()[3][static_cast<size_t>(bande - 1)] + 1)
                                 + "\nanswer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(r.finish());
    ASSERT_EQ(effectifs()[5][0], staff);
    fin = importe();
    EXPECT_EQ(effectifs()[5][0], staff);
    EXPECT_EQ(effectifs()[3][0], seule[3][0]);
    EXPECT_NE(fin.find("1 salarié importé prend la place d'un salarié saisi par son seul effectif dans la pyramide des "
                       "âges."),
              std::string::npos)
        << fin;
}

// The example's company, its non cadres typed three beyond its persons on
// 31-12-2025; a year later, its events in any order give one staff: a hire of
// the new year adds, a person whose card makes him present on 31-12-2025
// takes a typed place and gives it back once a correction moves him out of
// that date or that row, and no count, import or save moves the typed figure
// or its date.
TEST_F(EffectifsSaisisDADSUTest, TheStaffIsTheDossiersWhateverTheOrderOfItsEvents)
{
    using Evenement = std::function<void()>;
    // The import leaves the working date at the system's: the company is
    // opened again at its study date.
    const Evenement dadsu = [this] {
        importe();
        DateTravail = "20261231";
    };
    const Evenement embaucheMars = [this] { embauche("NOUVEAU", "20260301"); };
    const Evenement embaucheErronee = [this] { embauche("NOUVEAU", "20300301"); };
    const Evenement corrigeeMars = [this] { corrigeEntree("NOUVEAU", "20260301"); };
    const Evenement corrigee2003 = [this] { corrigeEntree("NOUVEAU", "20030301"); };
    const Evenement embauche2003 = [this] { embauche("NOUVEAU", "20030301"); };
    const Evenement cadre = [this] { changeCategorie("NOUVEAU", "1"); };
    const Evenement corrigee2030 = [this] { corrigeEntree("NOUVEAU", "20300301"); };
    // A hire after the system's date, before the study date.
    const Evenement embaucheDecembre = [this] { embauche("NOUVEAU", "20261220"); };
    // The non cadres' bands edited in the pyramid, their total kept: one
    // typed place moved from 40-49 to 50-59.
    const Evenement bandes = [this] {
        const TableauEffectifs e = effectifs();
        ScriptedRuntime& r = session("set NBNCAD,5=" + std::to_string(e[3][4] - 1) + "\nset NBNCAD,6="
                                     + std::to_string(e[3][5] + 1) + "\nanswer TF0\n");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
    };
    // The file's first non cadre made a cadre in the list.
    const Evenement cadreFichier = [this] {
        std::string nom;
        for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
             !HEnDehors() && nom.empty() && CLISOC.text(clisoc::CODSOC) == CodeSocieteCourante;
             HLitSuivant("CLISOC", "CODSOC"))
            if (CLISOC.text(clisoc::CATEGORIE) == "3" && CLISOC.text(clisoc::NOM) != "NOUVEAU")
                nom = CLISOC.text(clisoc::NOM);
        changeCategorie(nom, "1");
    };
    // The dossier as a program that keeps neither the figures nor their
    // date wrote it.
    const Evenement ancien = [] {
        HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
        for (int champ : {societe::EffectifsTapes, societe::EffectifsTapesSuite, kChampDateEffectifs}) {
            auto octets = SOCIETE.fieldBytes(champ);
            std::fill(octets.begin(), octets.end(), uint8_t{0});
        }
        HModifie("SOCIETE");
    };
    const Evenement liste = [this] { enregistreListe(); };
    const Evenement pyramide = [this] { enregistrePyramide(); };
    // A hire after the figures' date, before the study date, and his entry
    // corrected after the study date.
    const Evenement embaucheSeptembre = [this] { embauche("NOUVEAU", "20260901"); };
    const Evenement corrigee2027 = [this] { corrigeEntree("NOUVEAU", "20270301"); };
    // « Autres » typed in the pyramid: 2 of 30-39; no other row changed.
    const Evenement autres = [this] {
        ScriptedRuntime& r = session("set NBAUT,1=2\nset NBAUT,4=2\nanswer TF0\n");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
    };
    // Four non cadres of 2003 of 30-39: the fourth beyond the non cadres'
    // figure; one of them made a cadre.
    std::vector<Evenement> quatre2003;
    for (const char* nom : {"QUATRE1", "QUATRE2", "QUATRE3", "QUATRE4"})
        quatre2003.push_back([this, nom] { embauche(nom, "20030301"); });
    const Evenement quatriemeCadre = [this] { changeCategorie("QUATRE2", "1"); };
    // The dossier's archive imported back over it.
    const Evenement archive = [] {
        std::string fichier;
        ExporteSociete(3, "", fichier);
        ASSERT_FALSE(fichier.empty());
        ASSERT_TRUE(ImporteSociete(2, fichier));
    };
    struct Cas {
        const char* nom;
        std::vector<Evenement> evenements;
        int ajoutes; // non cadres beyond the file's and the three typed
        int cadres = 0; // cadres beyond the file's
        int autres = 0; // « Autres » typed
    };
    std::vector<Evenement> quatrePuisCadre = quatre2003;
    quatrePuisCadre.insert(quatrePuisCadre.end(), {quatriemeCadre, pyramide});
    std::vector<Evenement> cadrePuisQuatre = {quatre2003[0], quatre2003[1], quatriemeCadre, quatre2003[2], quatre2003[3]};
    cadrePuisQuatre.push_back(pyramide);
    const Cas cas[] = {
        {"the file, then the hire", {dadsu, embaucheMars}, 1},
        {"the hire, then the file", {embaucheMars, dadsu}, 1},
        {"a list save, then the hire", {liste, embaucheMars}, 1},
        {"the hire, a list save, the file", {embaucheMars, liste, dadsu}, 1},
        {"the pyramid saved as shown, then the hire and the file", {pyramide, embaucheMars, dadsu}, 1},
        {"the hire, the pyramid saved as shown, the file", {embaucheMars, pyramide, dadsu}, 1},
        {"an entry of 2030 corrected to 2026", {embaucheErronee, dadsu, corrigeeMars}, 1},
        {"an entry of 2030 corrected to 2003", {embaucheErronee, liste, corrigee2003}, 0},
        {"the file, then an entry of 2030 corrected to 2003", {embaucheErronee, pyramide, dadsu, corrigee2003}, 0},
        {"an archive between the hire and the file", {embaucheMars, archive, dadsu}, 1},
        {"an archive after a correction to 2003", {embaucheErronee, corrigee2003, archive, liste}, 0},
        {"nothing but the file", {dadsu}, 0},
        {"an entry of 2003 corrected to 2026", {embauche2003, corrigeeMars}, 1},
        {"an entry of 2003 corrected to 2026, then the file", {embauche2003, corrigeeMars, dadsu}, 1},
        {"the file, an entry corrected to 2003, then to 2026", {embaucheErronee, dadsu, corrigee2003, corrigeeMars}, 1},
        {"an entry corrected to 2026, then back to 2003", {embauche2003, corrigeeMars, corrigee2003}, 0},
        {"a list save and an archive, then an entry corrected to 2026",
         {embauche2003, liste, archive, corrigeeMars},
         1},
        // He carries his place: the staff stays.
        {"a typed place's person made a cadre", {embauche2003, cadre}, -1, 1},
        {"the file, an entry corrected to 2003, then made a cadre", {embaucheErronee, dadsu, corrigee2003, cadre}, -1, 1},
        {"a hire of 2026 made a cadre", {embaucheMars, dadsu, cadre}, 0, 1},
        // Bands edited with him present, or after he left: the same staff.
        {"bands edited, then the entry corrected to 2030", {embauche2003, bandes, corrigee2030}, 0},
        {"the entry corrected to 2030, then bands edited", {embauche2003, corrigee2030, bandes}, 0},
        // A file person among the typed figures carries his place.
        {"a file person made a cadre", {cadreFichier}, -1, 1},
        {"the file, then a file person made a cadre", {dadsu, cadreFichier}, -1, 1},
        {"a file person made a cadre, then the file again", {cadreFichier, dadsu}, 0},
        // An older dossier's figures describe its study date, whichever
        // date the import runs at.
        {"an older dossier: the file, then a hire before the study date", {ancien, dadsu, embaucheDecembre}, 0},
        {"an older dossier: a hire before the study date, then the file", {ancien, embaucheDecembre, dadsu}, 0},
        {"an older dossier: the file, then a hire after the study date", {ancien, dadsu, embaucheErronee}, 0},
        // Each row keeps its own figures and date: « Autres » typed does
        // not type the non cadres again with the hire among them.
        {"« Autres » typed, then the hire's entry corrected after the study date",
         {embaucheSeptembre, autres, corrigee2027},
         0,
         0,
         2},
        {"the hire's entry corrected after the study date, then « Autres » typed",
         {embaucheSeptembre, corrigee2027, autres},
         0,
         0,
         2},
        {"« Autres » typed, the hire kept", {embaucheSeptembre, autres}, 1, 0, 2},
        // Places moved between the non cadres' bands, their total kept: the
        // row keeps its date.
        {"bands edited, then the hire's entry corrected after the study date",
         {embaucheSeptembre, bandes, corrigee2027},
         0},
        {"the hire's entry corrected after the study date, then bands edited",
         {embaucheSeptembre, corrigee2027, bandes},
         0},
        // A person beyond his row's figure carries no place, whatever his
        // band; the pyramid saved as shown asks nothing.
        {"four hires of 2003, the fourth beyond the figure, one made a cadre", quatrePuisCadre, 0, 1},
        {"two hires of 2003, one made a cadre, then two more", cadrePuisQuatre, 0, 1},
    };
    std::optional<TableauEffectifs> fichier;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        vide();
        importe();
        CodeSocieteCourante = societe();
        DateTravail = "20251231";
        const TableauEffectifs lus = effectifs();
        ScriptedRuntime& r = session("set NBNCAD,1=" + std::to_string(lus[3][0] + 3)
                                     + "\nset NBNCAD,5=" + std::to_string(lus[3][4] + 3) + "\nanswer TF0\n");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
        ASSERT_EQ(effectifs()[3][0], lus[3][0] + 3);
        HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
        SOCIETE.setText(societe::DATESIT, "20261231");
        HModifie("SOCIETE");
        DateTravail = "20261231";
        if (!fichier) // the file's staff a year later and the three typed
            fichier = effectifs();
        for (const Evenement& e : c.evenements)
            e();
        const TableauEffectifs apres = effectifs();
        EXPECT_EQ(apres[1][0], (*fichier)[1][0] + c.cadres);
        EXPECT_EQ(apres[3][0], (*fichier)[3][0] + c.ajoutes);
        EXPECT_EQ(apres[5][0], (*fichier)[5][0] + c.ajoutes + c.cadres + c.autres);
        // Typed with bands that add up, every row's still do.
        for (size_t l = 0; l < apres.size(); ++l) {
            int bandes = 0;
            for (size_t e = 1; e < 7; ++e)
                bandes += apres[l][e];
            EXPECT_EQ(bandes, apres[l][0]) << "row " << l;
        }
    }
}

// A new company: one cadre on his card, three non cadres typed beside him on
// 31-12-2025. A year later a non cadre hired on 01-03-2026 adds to them,
// whatever was saved before or after him.
TEST_F(EffectifsSaisisDADSUTest, ATypedStaffKeepsItsDateThroughTheSavesOfTheNextYear)
{
    using Evenement = std::function<void()>;
    std::string code;
    // A card saved as the card saves it: a new company has no rates for the
    // card's checks.
    const auto fiche = [&code](const std::string& personne, const std::string& categorie, const std::string& entree) {
        ajoutePersonne(personne + code, code, categorie, personne, "Anne");
        CLISOC.setText(clisoc::DateNaiss, "19800101");
        CLISOC.setText(clisoc::DateEntreprise, entree);
        CLISOC.setReal(clisoc::Salaire, 40000);
        HModifie("CLISOC");
        salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
    };
    const Evenement embaucheMars = [&fiche] { fiche("N", "3", "20260301"); };
    const Evenement liste = [this] { enregistreListe(); };
    const Evenement pyramide = [this] { enregistrePyramide(); };
    struct Cas {
        const char* nom;
        std::vector<Evenement> evenements;
    };
    const Cas cas[] = {
        {"the hire alone", {embaucheMars}},
        {"a salary saved in the list, then the hire", {liste, embaucheMars}},
        {"the hire, then a salary saved in the list", {embaucheMars, liste}},
        {"the pyramid saved as shown, then the hire", {pyramide, embaucheMars}},
        {"the hire, then the pyramid saved as shown", {embaucheMars, pyramide}},
    };
    int numero = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        code = "0100010" + std::to_string(++numero);
        ajouteSociete(code, "NEGOCE DU RHONE");
        CodeSocieteCourante = code;
        DateTravail = "20251231";
        fiche("C", "1", "20150901");
        ScriptedRuntime& r = session("set NBNCAD,1=3\nset NBNCAD,5=3\nanswer TF0\n");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
        ASSERT_EQ(effectifs()[5][0], 4);
        HLitRecherche("SOCIETE", "CODSOC", code);
        SOCIETE.setText(societe::DATESIT, "20261231");
        HModifie("SOCIETE");
        DateTravail = "20261231";
        for (const Evenement& e : c.evenements)
            e();
        const TableauEffectifs apres = effectifs();
        EXPECT_EQ(apres[1][0], 1);
        EXPECT_EQ(apres[3][0], 4);
        EXPECT_EQ(apres[5][0], 5);
    }
}

} // namespace

// The arrays as stored rule over the places as typed kept beside them: a
// program that raises the arrays without keeping those places (an older one),
// or places that cannot be read, leave the typed part as the arrays tell it.
TEST_F(EffectifsSaisisDADSUTest, ArraysWrittenWithoutTheirPlacesKeepTheirTypedPart)
{
    struct Cas {
        const char* nom;
        int ajoutes; // non cadres written straight into the arrays
        const char* places; // then the places as typed, when written over
    };
    const Cas cas[] = {
        {"two non cadres more, the places kept as they were", 2, nullptr},
        {"the places unreadable", 0, "3;x;0;0;0"},
        {"the places of another shape", 0, "1;1"},
    };
    int numero = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string code = "0100020" + std::to_string(++numero);
        ajouteSociete(code, "NEGOCE DU RHONE");
        CodeSocieteCourante = code;
        DateTravail = "20251231";
        ScriptedRuntime& r = session("set NBNCAD,1=3\nset NBNCAD,5=3\nanswer TF0\n");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
        // A non cadre of 2003 entered on his card takes a typed place.
        ajoutePersonne("N" + code, code, "3", "N", "Anne");
        CLISOC.setText(clisoc::DateNaiss, "19800101");
        CLISOC.setText(clisoc::DateEntreprise, "20030301");
        CLISOC.setReal(clisoc::Salaire, 40000);
        HModifie("CLISOC");
        salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
        ASSERT_EQ(effectifs()[3][0], 3);

        HLitRecherche("SOCIETE", "CODSOC", code);
        for (int champ : {societe::NBNCAD, societe::TOTEFF})
            for (int element : {1, 5})
                SOCIETE.setInteger(champ, static_cast<int16_t>(SOCIETE.integer(champ, element) + c.ajoutes), element);
        if (c.places)
            SOCIETE.setText(societe::EffectifsTapes, c.places);
        HModifie("SOCIETE");
        enregistreListe();
        EXPECT_EQ(effectifs()[3][0], 3 + c.ajoutes);
        enregistreListe();
        EXPECT_EQ(effectifs()[3][0], 3 + c.ajoutes);
        EXPECT_EQ(effectifs()[5][0], 3 + c.ajoutes);
    }
}

// Six non cadres typed, four of 30-39 and two of 60 and over: the cards of a
// person of 35 and of one of 66, in either order, fill a place of their own
// band. A person deleted takes his place away; entered again he is a new
// person who fills one.
TEST_F(EffectifsSaisisDADSUTest, EachPersonFillsAPlaceOfHisOwnBandInAnyOrder)
{
    const auto fiche = [](const std::string& code, const std::string& naissance) {
        ajoutePersonne(code, "01000301", "3", "NOM" + code, "Anne");
        CLISOC.setText(clisoc::DateNaiss, naissance);
        CLISOC.setText(clisoc::DateEntreprise, "20100101");
        HModifie("CLISOC");
        salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
    };
    struct Cas {
        const char* nom;
        std::vector<std::pair<std::string, std::string>> fiches; // code, birth date
    };
    const Cas cas[] = {
        {"35, then 66", {{"A", "19900101"}, {"B", "19590101"}}},
        {"66, then 35", {{"B", "19590101"}, {"A", "19900101"}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        vide();
        ajouteSociete("01000301", "TRANSPORTS DU RHONE");
        CodeSocieteCourante = "01000301";
        DateTravail = "20251231";
        ScriptedRuntime& r = session("set NBNCAD,1=6\nset NBNCAD,4=4\nset NBNCAD,7=2\nanswer TF0\n");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
        for (const auto& [code, naissance] : c.fiches)
            fiche(code, naissance);
        const TableauEffectifs e = effectifs();
        EXPECT_EQ(e[3][0], 6);
        EXPECT_EQ(e[3][3], 4);
        EXPECT_EQ(e[3][6], 2);
    }

    // Four typed, one of them entered: 4; deleted: 3; entered again: 3.
    vide();
    ajouteSociete("01000301", "TRANSPORTS DU RHONE");
    CodeSocieteCourante = "01000301";
    ScriptedRuntime& r = session("set NBNCAD,1=4\nset NBNCAD,4=4\nanswer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(r.finish());
    fiche("A", "19900101");
    EXPECT_EQ(effectifs()[5][0], 4);
    ASSERT_TRUE(SupprimeSalarie("A", "01000301"));
    EXPECT_EQ(effectifs()[5][0], 3);
    fiche("A", "19900101");
    EXPECT_EQ(effectifs()[5][0], 3);
    EXPECT_EQ(effectifs()[3][3], 3);
}

// A client's figures typed from its last declaration, one article 36 beyond
// it, who is on a card (present then, among the figures); the first DADS-U
// import, « Oui » to deleting him, absent from the file: his place goes with
// him, the code he freed is given to nobody else, and the staff is the
// file's.
TEST_F(EffectifsSaisisDADSUTest, APersonDeletedByTheFirstImportLeavesNoTypedPlace)
{
    importe();
    CodeSocieteCourante = societe();
    const TableauEffectifs seule = effectifs();
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    const std::string siret = SOCIETE.text(societe::SIRET);
    vide();

    ajouteSociete("01000001", "MENUISERIE DES CANUTS");
    HLitRecherche("SOCIETE", "CODSOC", "01000001");
    SOCIETE.setText(societe::SIRET, siret);
    HModifie("SOCIETE");
    CodeSocieteCourante = "01000001";
    tape({seule[0][0], seule[1][0], seule[2][0] + 1, seule[3][0]});
    // The code a card gives first, as the import would give it next.
    const std::string code = CleClientApres("01000001", 0).substr(0, 9);
    ajoutePersonne(code, "01000001", "2", "ABSENT", "Paul");
    CLISOC.setText(clisoc::DateNaiss, "19800101");
    CLISOC.setText(clisoc::DateEntreprise, "20030301");
    HModifie("CLISOC");
    salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
    ASSERT_EQ(effectifs()[5][0], seule[5][0] + 1);

    const std::string fin = importe("yes\n");
    ASSERT_EQ(societe(), "01000001");
    EXPECT_NE(fin.find(std::to_string(seule[5][0]) + " salariés importés prennent la place"), std::string::npos)
        << fin;
    HLitRecherche("CLISOC", "CODCLISOC", code + "01000001");
    EXPECT_TRUE(HEnDehors() || CLISOC.text(clisoc::NOM) != "ABSENT");
    const TableauEffectifs apres = effectifs();
    for (size_t l : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{5}})
        EXPECT_EQ(apres[l][0], seule[l][0]) << "row " << l;
}

// Arrays as an older program leaves them: a total of 3 typed alone, in
// 30-39, beyond rows that count nobody, at 31-12-2025. A non cadre hired in
// 2026 adds to it; the first write keeps the figures in the record, and list
// saves after it take nothing away.
TEST_F(EffectifsSaisisDADSUTest, ATotalTypedAloneInArraysWithoutRecordIsKeptFromTheFirstWrite)
{
    ajouteSociete("01000401", "NEGOCE DU RHONE");
    CodeSocieteCourante = "01000401";
    HLitRecherche("SOCIETE", "CODSOC", "01000401");
    SOCIETE.setInteger(societe::TOTEFF, 3, 1);
    SOCIETE.setInteger(societe::TOTEFF, 3, 4);
    SOCIETE.setText(kChampDateEffectifs, "20251231");
    SOCIETE.setText(societe::DATESIT, "20261231");
    HModifie("SOCIETE");
    DateTravail = "20261231";
    ASSERT_EQ(effectifs()[5][0], 3);

    embauche("NOUVEAU", "20260301");
    HLitRecherche("SOCIETE", "CODSOC", "01000401");
    EXPECT_TRUE(EffectifsTapesStockes(SOCIETE).has_value());
    for (int fois = 0; fois < 3; ++fois) {
        SCOPED_TRACE("list save " + std::to_string(fois + 1));
        const TableauEffectifs e = effectifs();
        EXPECT_EQ(e[3][0], 1);
        EXPECT_EQ(e[5][0], 4);
        EXPECT_EQ(e[5][3], 3 + (ElementTrancheAge("19900101", DateDuJour(0)) == 4 ? 1 : 0));
        enregistreListe();
    }
}

// A total typed without bands, then a person entered who fills one of its
// places: the pyramid shows a row whose bands do not add up to it, and saved
// as shown asks nothing; a row the user changes so is asked about.
TEST_F(EffectifsSaisisDADSUTest, ThePyramidsCheckAsksOnlyAboutTheRowsTheUserChanged)
{
    ajouteSociete("01000501", "NEGOCE DU RHONE");
    CodeSocieteCourante = "01000501";
    DateTravail = "20251231";
    ScriptedRuntime& t = session("set NBNCAD,1=3\nanswer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(t.finish());
    embauche("NOUVEAU", "20100101");
    ASSERT_EQ(effectifs()[3][0], 3);
    ASSERT_EQ(effectifs()[3][3], 1);

    ScriptedRuntime& r = session("answer TF0\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(r.finish());
    for (const std::string& l : r.log())
        EXPECT_EQ(l.find("répartition par tranche d'âge"), std::string::npos) << l;
    EXPECT_EQ(effectifs()[3][0], 3);

    ScriptedRuntime& s = session("set NBNCAD,1=4\nanswer TF0\nyes\nanswer ESC\n");
    AffichePyramide("HP");
    EXPECT_NO_THROW(s.finish());
    bool demande = false;
    for (const std::string& l : s.log())
        demande = demande || l.find("Le total des non cadres n'est pas égal") != std::string::npos;
    EXPECT_TRUE(demande);
    EXPECT_EQ(effectifs()[3][0], 3);
}

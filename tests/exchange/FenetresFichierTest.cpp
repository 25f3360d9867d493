#include "EchangeTestSupport.h"
#include "exchange/ImportDADS.h"
#include "exchange/ImporteDADSU.h"
#include "print/SysVek.h"

#include <algorithm>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndiquez = "Indiquez le fichier, ou choisissez-le avec le bouton « Parcourir… ».";

// The five windows that ask for a file, each one case: its window, its field,
// what it says when no name is typed, the answer that takes the file, the
// file it takes and the script of what it then does, which checks what the
// file taken leaves behind (the message, the window, the field or the file
// it makes).
struct FenetreFichier {
    const char* fenetre;
    const char* champ;
    const char* demande;
    const char* reponse;
    std::function<fs::path()> fichier; // made for the case
    std::string suite; // the script once the file is taken
    std::function<void()> ouvre;
};

class FenetresFichierTest : public EchangeTest {
protected:
    void SetUp() override
    {
        EchangeTest::SetUp();
        FixeDossierProgramme(programme.path());
    }
    void TearDown() override
    {
        FixeDossierProgramme({});
        EchangeTest::TearDown();
    }

    fs::path ecrit(const std::string& nom, const std::string& octets)
    {
        const fs::path p = sorties.path() / "choisis" / nom;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << octets;
        return p;
    }

    std::vector<FenetreFichier> fenetres()
    {
        const fs::path archiveEcrite = sorties.path() / "choisis" / "acme.ZIP";
        return {
            {"DADS", "DIRECTORI2", kIndiquez, "TF0",
             [this] { return ecrit("dads.txt", "PAS UNE DADS\r\n"); }, "expect message Fichier DADS invalide\n",
             [] { ImportDADS("DADS"); }},
            {"AssistantListe_IFC", "FICHIER", kIndiquez, "LIR",
             [this] { return ecrit("salaries.csv", "Nom;Prénom\r\nMARTIN;Claire\r\n"); },
             "expect field EnteteCol=Nom,Prénom\nanswer ESC\n", [] { ImportDADS("VEK"); }},
            {"DADSU_IFC", "directori2", kIndiquez, "TF0",
             [this] {
                 const fs::path p = sorties.path() / "choisis" / "salaries-dadsu.txt";
                 fs::create_directories(p.parent_path());
                 fs::copy_file(fs::path(IFC_SOURCE_DIR) / "examples" / "salaries-dadsu.txt", p, fs::copy_options::overwrite_existing);
                 return p;
             },
             "expect window DADSU2\nanswer ESC\n", [] { ImporteDADSU(false); }},
            {"IMPORT_IFC", "directori2", kIndiquez, "TF0",
             [this] {
                 remplitDossier();
                 const fs::path p = sorties.path() / "choisis" / "dossier.zip";
                 fs::create_directories(p.parent_path());
                 fs::copy_file(exporte(3), p, fs::copy_options::overwrite_existing);
                 return p;
             },
             "expect window DADSSOC\nexpect field NOM=ATELIERS DUPONT\nanswer ESC\n",
             [] { ImporteSociete(-1, ""); }},
            {"EXPORT_IFC", "directori2",
             "Indiquez le fichier de l'archive (.ZIP) ou le répertoire où l'enregistrer, ou choisissez-le avec le bouton « "
             "Parcourir… ».",
             "TF0",
             [this, archiveEcrite] {
                 HLitRecherche("SOCIETE", "CODSOC", kCode);
                 if (HEnDehors() || SOCIETE.keyText(1) != kCode)
                     societe(kCode, "ACME");
                 CodeSocieteCourante = kCode;
                 fs::create_directories(archiveEcrite.parent_path());
                 return archiveEcrite;
             },
             "expect file " + archiveEcrite.string() + "\n", [this] { exporte(-1); }},
        };
    }

    static long nombre(const std::vector<std::string>& log, const std::string& ligne)
    {
        return std::count(log.begin(), log.end(), ligne);
    }

    const TempDir programme;
};

// Each window answers every press: no name, or blanks, asks for one every
// time, with the window left open; « Parcourir… » opens the chooser and puts
// the file chosen into the field; a file is taken and the window goes on with
// it; Escape leaves with the window closed and nothing done.
TEST_F(FenetresFichierTest, EveryFileWindowAnswersEveryPress)
{
    for (const FenetreFichier& f : fenetres()) {
        SCOPED_TRACE(f.fenetre);
        const std::string fenetre = f.fenetre, champ = f.champ, reponse = f.reponse;
        const auto avant = instantane();

        // No name, twice, then blanks: asked each time; then Escape.
        ScriptedRuntime& vide = script("expect window " + fenetre + "\nanswer " + reponse + "\nexpect message " + f.demande
                                       + "\nexpect window " + fenetre + "\nanswer " + reponse + "\nset " + champ + "=   \nanswer "
                                       + reponse + "\nexpect window " + fenetre + "\nanswer ESC\n");
        EXPECT_NO_THROW(f.ouvre());
        EXPECT_NO_THROW(vide.finish());
        EXPECT_EQ(nombre(vide.log(), std::string("INFO,") + f.demande), 3);
        EXPECT_EQ(nombre(vide.log(), "Ouvre," + fenetre), 1);
        EXPECT_TRUE(vide.model().windows().empty());
        EXPECT_EQ(instantane(), avant);

        // Browsed, then taken.
        const fs::path fichier = f.fichier();
        ScriptedRuntime& choisi = script("expect window " + fenetre + "\nanswer PAR\nfile " + fichier.string() + "\nexpect field "
                                         + champ + "=" + fichier.string() + "\nanswer " + reponse + "\n" + f.suite);
        EXPECT_NO_THROW(f.ouvre());
        EXPECT_NO_THROW(choisi.finish());
        EXPECT_EQ(nombre(choisi.log(), "Ouvre," + fenetre), 1);
        EXPECT_TRUE(choisi.model().windows().empty());
        EXPECT_FALSE(std::any_of(choisi.log().begin(), choisi.log().end(),
                                 [&](const std::string& l) { return l.rfind("INFO,Indiquez", 0) == 0; }));
    }
}

} // namespace

#include "exchange/EchangeDossier.h"

#include "EchangeTestSupport.h"
#include "print/SysVek.h"
#include "exchange/ZipDossier.h"
#include "platform/zip/ZipArchive.h"
#include "platform/process/NativePath.h"
#include "platform/windows/MessageBox.h"
#include "services/Dates.h"
#include "services/dossier/EffectifsTapes.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/dossier/Reseau.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const kMarquees[][2] = {{"PROFCLI", "234"}, {"PERIOCLI", "46"}, {"SALCLI", "37"}, {"RETCOSAL", "32"}, {"AUXILMED", "45"}};

class ImporteSocieteTest : public EchangeTest {
protected:
    void TearDown() override
    {
        resetInstallationRoot();
        IdentPoste.clear();
        DossierReseauAccessible = false;
        EchangeTest::TearDown();
    }

    // The company kCode exported, then imported as a new company (the one
    // of the same name kept): the import's log.
    std::vector<std::string> importeCommeNouvelle()
    {
        CodeSocieteCourante = kCode;
        const fs::path archive = sorties.path() / "copie.zip";
        fs::copy_file(exporte(3), archive, fs::copy_options::overwrite_existing);
        CodeSocieteCourante = kAutre;
        ScriptedRuntime& r = script("expect window IMPORT_IFC\nset directori2=" + archive.string()
                                    + "\nanswer TF0\nexpect window DADSSOC\nanswer TF0\nno\n");
        EXPECT_TRUE(ImporteSociete(-1, ""));
        EXPECT_NO_THROW(r.finish());
        return r.log();
    }

    // The dossier exported, kept outside the work folder.
    fs::path archiveDuDossier(const std::string& nom = "dossier.CXT")
    {
        remplitDossier();
        const fs::path archive = sorties.path() / nom;
        fs::copy_file(exporte(3), archive);
        return archive;
    }

    // Switches to a new, empty data folder.
    void nouveauDossier()
    {
        HFerme("");
        HSubstRep("D:\\DEDEVE", autres.path().string());
        CodeSocieteCourante.clear();
    }

    // The rows of `table` (walked on `cle` from `code`) of the company, as
    // record data.
    static std::string lignesDe(const TableArchive& t, const std::string& code)
    {
        std::string donnees;
        const RecordBuffer& b = *recordBuffer(t.table);
        const int32_t taille = TailleEnreg(t.table);
        for (HLitPremier(t.table, t.cle); !HEnDehors(); HLitSuivant(t.table, t.cle))
            if (memeCodeArchive({b.data(), static_cast<size_t>(taille)}, t.offsetSociete, code))
                donnees += donneesDe(t.table);
        return donnees;
    }

    // The archived rows as the import should write them under `code`, persons
    // taking `conseiller`.
    static std::string rekeye(const TableArchive& t, std::string lignes, const std::string& code,
                              const std::string& conseiller, const std::string& reel)
    {
        const size_t taille = static_cast<size_t>(TailleEnreg(t.table));
        for (size_t i = 0; i + taille <= lignes.size(); i += taille) {
            auto* d = reinterpret_cast<uint8_t*>(lignes.data() + i);
            writeBufferText(d + t.offsetSociete, 8, code);
            if (t.offsetPersonne >= 0) {
                const std::string personne = readBufferText(d + t.offsetPersonne, 9);
                if (!personne.empty())
                    writeBufferText(d + t.offsetPersonne, 9, conseiller + personne.substr(2));
            }
            for (const auto& m : kMarquees)
                if (std::string(t.table) == m[0])
                    writeBufferText(d + std::stoi(m[1]), 1, "E");
            // The simulation key given to a person row without one.
            if (std::string(t.table) == "CLISOC" && i + taille <= reel.size())
                std::memcpy(d + 642, reel.data() + i + 642, 15);
        }
        return lignes;
    }

    long compte(const std::vector<std::string>& log, const std::string& debut) const
    {
        return std::count_if(log.begin(), log.end(), [&](const std::string& c) { return c.rfind(debut, 0) == 0; });
    }

    // Folders or table files left in the work folder.
    int importsRestes() const
    {
        int n = 0;
        for (const std::string& nom : noms(travail.path()))
            n += nom.rfind("IMPORT", 0) == 0 || nom.find(".EXT") != std::string::npos;
        return n;
    }

    TempDir autres;
};

} // namespace

TEST_F(ImporteSocieteTest, AnotherAdvisersArchiveComesInUnderTheSignedInAdviser)
{
    const fs::path archive = archiveDuDossier();
    nouveauDossier();
    NumeroUtilisateur = "02";
    ASSERT_TRUE(ImporteSociete(3, archive.string()));
    const std::string code = CodeSocieteCourante;
    ASSERT_EQ(code.substr(0, 2), "02");
    EXPECT_EQ(importsRestes(), 0); // the unpacked files are gone

    HLitRecherche("SOCIETE", "CODSOC", code);
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(SOCIETE.keyText(1), code);
    EXPECT_EQ(readBufferText(SOCIETE.data() + kOffsetNomSociete, 30), "ATELIERS DUPONT");
    EXPECT_EQ(readBufferText(SOCIETE.data() + kOffsetSiretSociete, 20), "12345678900011");
    EXPECT_FALSE(readBufferText(SOCIETE.data() + 1137, 17).empty()); // stamped
    for (const TableArchive* t : {&kTableClisocArchive}) {
        const std::string reel = lignesDe(*t, code);
        EXPECT_EQ(reel, rekeye(*t, attendus[kCode][t->table], code, "02", reel));
    }
    for (const TableArchive& t : kTablesSocieteArchive) {
        SCOPED_TRACE(t.table);
        EXPECT_EQ(lignesDe(t, code), rekeye(t, attendus[kCode][t.table], code, "02", {}));
    }
    for (const TableArchive& t : kTablesPersonneArchive) {
        SCOPED_TRACE(t.table);
        EXPECT_EQ(lignesDe(t, code), rekeye(t, attendus[kCode][t.table], code, "02", {}));
    }
    EXPECT_TRUE(envoye(passerelle.log(), "Message,Import : les produits et paramètres du dossier (ligne 1)"));
}

TEST_F(ImporteSocieteTest, ALocalCompanyOfTheSameNameIsReplacedOnlyWhenTheUserSaysSo)
{
    const fs::path archive = archiveDuDossier("dossier.zip");
    const std::string archivees = attendus[kCode]["DIVSOC"];
    // A row added since the export: replaced away with the company.
    ligne(kTablesSocieteArchive[0], kCode, "", "AJOUT");
    const auto autre = lignesDe(kTablesSocieteArchive[0], kAutre);
    CodeSocieteCourante = kAutre;
    const std::string dialogue = "expect window IMPORT_IFC\nset directori2=" + archive.string()
        + "\nanswer TF0\nexpect window DADSSOC\nexpect field NOM=ATELIERS DUPONT\nexpect field SIRET=12345678900011\n"
          "answer TF0\n";

    // Answered yes: the company keeps its code.
    ScriptedRuntime& r = script(dialogue + "yes\n");
    ASSERT_TRUE(ImporteSociete(-1, ""));
    EXPECT_NO_THROW(r.finish());
    // It ends by saying what it did.
    EXPECT_EQ(compte(r.log(), "INFO,"), 1) << ::testing::PrintToString(r.log());
    // The two persons of the dossier have no entry date (their text holds
    // the fixture's mark): no staff of the working date.
    const std::string embauches = " Les 2 personnes embauchées après le " + DateAvecSeparateur(DateDuJour(0), "-", false)
        + " ne sont pas comptées.";
    EXPECT_TRUE(envoye(r.log(), "INFO,Import du dossier terminé : l'entreprise « ATELIERS DUPONT » remplace celle du même "
                                "nom, avec 0 salarié et 0 dirigeant non salarié."
                           + embauches))
        << ::testing::PrintToString(r.log());
    // The status texts of the import (the tables, the currency check) end with it.
    EXPECT_TRUE(envoye(r.log(), "Message,Import : les salaires annuels"));
    // They say what is done, never the name of a table.
    for (const std::string& c : r.log())
        if (c.rfind("Message,", 0) == 0) {
            for (const TableArchive& t : kTablesPersonneArchive)
                EXPECT_EQ(c.find(t.table), std::string::npos) << c;
        }
    EXPECT_EQ(texteEtat(r.log()), "");
    // The question says how many persons each company has.
    EXPECT_TRUE(envoye(r.log(), "OUINON,Une entreprise [ATELIERS DUPONT (N° Siret :12345678900011) ] est déjà présente "
                                "en local, avec 2 personnes ; l'archive en apporte 2. Voulez-vous la remplacer ? « Oui » la "
                                "remplace par celle de l'archive ; « Non » la garde et ajoute celle de l'archive comme une "
                                "autre entreprise."))
        << ::testing::PrintToString(r.log());
    EXPECT_EQ(CodeSocieteCourante, kCode);
    EXPECT_EQ(lignesDe(kTablesSocieteArchive[0], kCode),
              rekeye(kTablesSocieteArchive[0], archivees, kCode, "01", {}));
    EXPECT_EQ(lignesDe(kTablesSocieteArchive[0], kAutre), autre);

    // Answered no: a new company of the same name.
    ScriptedRuntime& r2 = script(dialogue + "no\n");
    ASSERT_TRUE(ImporteSociete(-1, ""));
    EXPECT_NO_THROW(r2.finish());
    EXPECT_TRUE(envoye(r2.log(), "INFO,Import du dossier terminé : l'entreprise « ATELIERS DUPONT » est ajoutée, avec 0 "
                                 "salarié et 0 dirigeant non salarié."
                           + embauches))
        << ::testing::PrintToString(r2.log());
    EXPECT_NE(CodeSocieteCourante, kCode);
    int memes = 0;
    for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitSuivant("SOCIETE", "CODSOC"))
        memes += readBufferText(SOCIETE.data() + kOffsetNomSociete, 30) == "ATELIERS DUPONT";
    EXPECT_EQ(memes, 2);

    // Escape, or a name that is not a ".ZIP": nothing changes.
    const auto avant = instantane();
    script("answer ESC\n");
    EXPECT_FALSE(ImporteSociete(-1, ""));
    ScriptedRuntime& r3 = script("set directori2=" + (sorties.path() / "dossier.txt").string() + "\nanswer TF0\n");
    EXPECT_FALSE(ImporteSociete(-1, ""));
    EXPECT_TRUE(envoye(r3.log(), "ERREUR,Choisissez une archive .ZIP : aucun dossier n'a été importé."));
    EXPECT_EQ(instantane(), avant);
}

// A company whose staff is typed in its age pyramid, beyond the persons
// entered one by one: the end names that staff too, in the right number.
TEST_F(ImporteSocieteTest, TheEndNamesTheStaffTypedInTheAgePyramid)
{
    struct Cas {
        const char* nom;
        int16_t dirigeants, nonCadres, total;
        const char* pyramide;
    };
    const Cas cas[] = {
        {"one typed alone", 0, 0, 1, "1 salarié saisi"},
        {"twelve in a row", 0, 12, 12, "12 salariés saisis"},
        {"and a director", 1, 10, 12, "12 salariés et 1 dirigeant non salarié saisis"},
    };
    remplitDossier();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        HLitRecherche("SOCIETE", "CODSOC", kCode);
        ASSERT_FALSE(HEnDehors());
        SOCIETE.setInteger(societe::NBDIR, c.dirigeants, 1);
        SOCIETE.setInteger(societe::NBNCAD, c.nonCadres, 1);
        SOCIETE.setInteger(societe::TOTEFF, c.total, 1);
        HModifie("SOCIETE");
        const std::vector<std::string> log = importeCommeNouvelle();
        // The dossier's two persons, without an entry date, are not counted.
        EXPECT_TRUE(envoye(log, "INFO,Import du dossier terminé : l'entreprise « ATELIERS DUPONT » est ajoutée, avec "
                                "0 salarié et 0 dirigeant non salarié saisis un à un, et "
                               + std::string(c.pyramide) + " dans la pyramide des âges. Les 2 personnes embauchées après le " + DateAvecSeparateur(DateDuJour(0), "-", false) + " ne sont pas comptées."))
            << ::testing::PrintToString(log);
    }
}

// The end counts the staff the study counts at its date: a salaried
// director is named apart, a non-salaried director counted as one, a later
// hire counted in neither and said apart.
TEST_F(ImporteSocieteTest, TheEndCountsTheStudysStaffAndNamesItsDirectorApart)
{
    struct Fiche {
        const char* categorie;
        const char* dirigeant;
        const char* entree;
    };
    struct Cas {
        const char* nom;
        Fiche premiere, seconde; // persons 010000011 (GERANT Paul) and 010000021
        std::string fin;
    };
    const std::string apres = " après le " + DateAvecSeparateur(DateDuJour(0), "-", false);
    const Cas cas[] = {
        {"a salaried director",
         {"1", "1", "20100101"},
         {"3", "2", "20100101"},
         "1 salarié et 0 dirigeant non salarié. Son dirigeant salarié, GERANT Paul, est compté à part."},
        {"a cadre", {"1", "2", "20100101"}, {"3", "2", "20100101"}, "2 salariés et 0 dirigeant non salarié."},
        {"a non-salaried director", {"0", "2", "20100101"}, {"3", "2", "20100101"}, "1 salarié et 1 dirigeant non salarié."},
        {"a later hire",
         {"3", "2", "20100101"},
         {"3", "2", "20991231"},
         "1 salarié et 0 dirigeant non salarié. La personne embauchée" + apres + " n'est pas comptée."},
        {"a salaried director hired later",
         {"1", "1", "20991231"},
         {"3", "2", "20100101"},
         "1 salarié et 0 dirigeant non salarié. La personne embauchée" + apres + " n'est pas comptée."},
    };
    remplitDossier();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        for (const auto& [code, f] : {std::pair{"010000011", c.premiere}, std::pair{"010000021", c.seconde}}) {
            HLitRecherche("CLISOC", "CODCLISOC", std::string(code) + kCode);
            ASSERT_FALSE(HEnDehors());
            CLISOC.setText(clisoc::NOM, "GERANT");
            CLISOC.setText(clisoc::PRENOM, "Paul");
            CLISOC.setText(clisoc::CATEGORIE, f.categorie);
            CLISOC.setText(clisoc::Dirigeant, f.dirigeant);
            CLISOC.setText(clisoc::DateEntreprise, f.entree);
            HModifie("CLISOC");
        }
        const std::vector<std::string> log = importeCommeNouvelle();
        EXPECT_TRUE(envoye(log, "INFO,Import du dossier terminé : l'entreprise « ATELIERS DUPONT » est ajoutée, avec " + c.fin))
            << ::testing::PrintToString(log);
    }
}

// The SIRET confirmed in the company window is checked as the card checks
// it, and the local company found by its digits, blanks ignored.
TEST_F(ImporteSocieteTest, TheConfirmedSiretIsCheckedAndFindsTheLocalCompanyBlanksIgnored)
{
    const fs::path archive = archiveDuDossier("dossier.zip");
    CodeSocieteCourante = kAutre;
    ScriptedRuntime& r = script("expect window IMPORT_IFC\nset directori2=" + archive.string()
                                + "\nanswer TF0\nexpect window DADSSOC\nset SIRET=12345678900O11\nanswer TF0\n"
                                  "expect message Le SIRET « 12345678900O11 » n'est pas valide : il ne doit compter que des "
                                  "chiffres, 14 (ou 9, le SIREN seul).\n"
                                  "expect window DADSSOC\nset SIRET=123 456 789 00011\nanswer TF0\nyes\n");
    ASSERT_TRUE(ImporteSociete(-1, ""));
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r.log(), "OUINON,Une entreprise [ATELIERS DUPONT (N° Siret :123 456 789 00011) ] est déjà présente "
                                "en local, avec 2 personnes ; l'archive en apporte 2. Voulez-vous la remplacer ? « Oui » la "
                                "remplace par celle de l'archive ; « Non » la garde et ajoute celle de l'archive comme une "
                                "autre entreprise."))
        << ::testing::PrintToString(r.log());
    EXPECT_EQ(CodeSocieteCourante, kCode);
}

TEST_F(ImporteSocieteTest, CraftedArchivesChangeNothingAndWriteNothingOutside)
{
    const fs::path source = archiveDuDossier();
    const std::map<std::string, std::string> bon = membres(source);
    const auto avec = [&](std::vector<Membre> ajouts, const std::map<std::string, std::string>& changes = {}) {
        std::vector<Membre> m;
        for (const auto& [nom, octets] : bon)
            m.push_back({nom, changes.count(nom) ? changes.at(nom) : octets});
        m.insert(m.end(), ajouts.begin(), ajouts.end());
        return m;
    };
    std::string coupe = bon.at("PROFCLI.EXT");
    coupe.pop_back();
    std::string deux = bon.at("SOCIETE.EXT") + bon.at("SOCIETE.EXT").substr(8);
    const fs::path absolu = sorties.path() / "abs" / "y.EXT";
    struct Cas {
        const char* nom;
        std::vector<Membre> membres;
        std::string message;
        uint64_t limite = 0;
    };
    const std::vector<Cas> cas = {
        {"parent", avec({{"../x.EXT", "00000002 x"}}), "contient un fichier non admis (../x.EXT)"},
        {"absolute", avec({{absolu.string(), "00000002 x"}}), "contient un fichier non admis"},
        {"inner parent", avec({{"a/../../x.EXT", "x"}}), "contient un fichier non admis"},
        {"drive", avec({{"C:x.EXT", "x"}}), "contient un fichier non admis"},
        {"backslash", avec({{"..\\x.EXT", "x"}}), "contient un fichier non admis"},
        {"link", avec({}, {}), "", 0},
        {"too large", avec({}), "dépasse la taille admise", 2000},
        {"letters in the header", avec({}, {{"DIVSOC.EXT", "0000000A" + bon.at("DIVSOC.EXT").substr(8)}}),
         "ERREUR,Fichier DIVSOC.EXT invalide : import annulé."},
        {"record too long", avec({}, {{"CHARSOC.EXT", "00099999" + bon.at("CHARSOC.EXT").substr(8)}}),
         "ERREUR,Fichier CHARSOC.EXT invalide : import annulé."},
        {"cut last record", avec({}, {{"PROFCLI.EXT", coupe}}), "ERREUR,Fichier PROFCLI.EXT invalide : import annulé."},
        {"two companies", avec({}, {{"SOCIETE.EXT", deux}}), "contient plusieurs entreprises : import annulé."},
    };
    const auto avant = instantane();
    for (Cas c : cas) {
        SCOPED_TRACE(c.nom);
        if (std::string(c.nom) == "link") {
            c.membres.clear();
            for (const auto& [nom, octets] : bon)
                c.membres.push_back({nom, nom == "CLISOC.EXT" ? std::string("/etc/passwd") : octets,
                                     nom == "CLISOC.EXT"});
            c.message = "contient un fichier non admis (CLISOC.EXT)";
        }
        LimitesDezip limites;
        if (c.limite)
            limites.parFichier = c.limite;
        const fs::path archive = sorties.path() / "piege.CXT";
        archiveBrute(archive, c.membres);
        GatewayRecorder g;
        EXPECT_FALSE(ImporteSociete(3, archive.string(), limites));
        EXPECT_EQ(compte(g.log(), "ERREUR,") + compte(g.log(), "INFO,"), 1);
        EXPECT_TRUE(std::any_of(g.log().begin(), g.log().end(),
                                [&](const std::string& l) { return l.find(c.message) != std::string::npos; }));
        EXPECT_EQ(instantane(), avant);
        EXPECT_EQ(importsRestes(), 0);
        EXPECT_FALSE(fs::exists(sorties.path() / "x.EXT"));
        EXPECT_FALSE(fs::exists(travail.path().parent_path() / "x.EXT"));
        EXPECT_FALSE(fs::exists(absolu));
    }

    // Four tables announcing 250 MiB each (their sizes raised in the central
    // directory, each within the ratio of deflate to what it packs): the sum
    // is refused before a byte is written. Then an archive more than the
    // disk can hold, and a disk that fills while writing: the disk is named.
    {
        std::string bruit(300 * 1024, '\0');
        uint32_t x = 12345;
        for (char& c : bruit)
            c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
        const fs::path quatre = sorties.path() / "quatre.CXT";
        archiveBrute(quatre, {{"CHARSOC.EXT", bruit}, {"PREVSOC.EXT", bruit}, {"DIVSOC.EXT", bruit}, {"EVASOC.EXT", bruit}});
        std::string octets = readBytes(quatre);
        for (size_t at = octets.find("PK\x01\x02"); at != std::string::npos; at = octets.find("PK\x01\x02", at + 4)) {
            const uint32_t taille = 250u << 20;
            for (int i = 0; i < 4; ++i)
                octets[at + 24 + static_cast<size_t>(i)] = static_cast<char>((taille >> (8 * i)) & 0xFF);
        }
        writeBytes(quatre, octets);
        struct CasDisque {
            const char* nom;
            fs::path archive;
            std::string message;
            uint64_t marge = uint64_t{16} << 20;
            unsigned long long limite = 0;
        };
        const CasDisque disques[] = {
            {"four tables of 250 MiB", quatre, "ERREUR,Les fichiers de l'archive " + quatre.string() + " dépassent 512 Mo en tout : rien n'a été extrait."},
            {"no room", source, "de libres : rien n'a été extrait.", uint64_t{1} << 62},
            {"the disk fills", source, "dans le dossier ", uint64_t{16} << 20, 4096},
        };
        for (const CasDisque& c : disques) {
            SCOPED_TRACE(c.nom);
            LimitesDezip limites;
            limites.margeDisque = c.marge;
            GatewayRecorder g;
            // A want of room the data folder meets is said in a box.
            std::vector<std::string> boites;
            setMessageBoxResponder([&boites](const std::string& titre, const std::string& message, uint16_t) {
                boites.push_back("BOITE," + titre + "," + message);
                return 1;
            });
            if (c.limite) {
                const LimiteTailleFichiers limite(c.limite);
                EXPECT_FALSE(ImporteSociete(3, c.archive.string(), limites));
            } else {
                EXPECT_FALSE(ImporteSociete(3, c.archive.string(), limites));
            }
            setMessageBoxResponder({});
            std::vector<std::string> dits = boites;
            for (const std::string& l : g.log())
                if (l.rfind("ERREUR,", 0) == 0 || l.rfind("INFO,", 0) == 0)
                    dits.push_back(l);
            ASSERT_EQ(dits.size(), 1u) << ::testing::PrintToString(g.log()) << ::testing::PrintToString(boites);
            EXPECT_NE(dits[0].find(c.message), std::string::npos) << dits[0];
            // What it asks passes what the disk has, in the figures it gives
            // (it read « demande 1 Mo … n'en a que 15 Mo »).
            if (const size_t demande = dits[0].find(" demande "); demande != std::string::npos) {
                const size_t libres = dits[0].find("n'en a que ");
                ASSERT_NE(libres, std::string::npos) << dits[0];
                EXPECT_GT(std::stoull(dits[0].substr(demande + 9)), std::stoull(dits[0].substr(libres + 11))) << dits[0];
            }
            EXPECT_FALSE(std::any_of(g.log().begin(), g.log().end(), [&](const std::string& l) {
                return l.find("Impossible d'écrire le fichier : " + c.archive.string()) != std::string::npos;
            }));
            EXPECT_TRUE(instantane() == avant) << "the dossier changed";
            EXPECT_EQ(importsRestes(), 0);
        }
    }

    // An encrypted archive (the flag set on its first member) is named as
    // such, once.
    {
        std::string octets = readBytes(source);
        octets[6] = static_cast<char>(octets[6] | 1);
        const size_t central = octets.find("PK\x01\x02");
        ASSERT_NE(central, std::string::npos);
        octets[central + 8] = static_cast<char>(octets[central + 8] | 1);
        const fs::path chiffre = sorties.path() / "chiffre.CXT";
        writeBytes(chiffre, octets);
        GatewayRecorder g;
        EXPECT_FALSE(ImporteSociete(3, chiffre.string()));
        EXPECT_EQ(compte(g.log(), "ERREUR,") + compte(g.log(), "INFO,"), 1);
        EXPECT_TRUE(std::any_of(g.log().begin(), g.log().end(), [&](const std::string& l) {
            return l.find("est protégée par un mot de passe") != std::string::npos;
        }));
        EXPECT_EQ(instantane(), avant);
    }

    GatewayRecorder g;
    LectureSeule = true;
    EXPECT_FALSE(ImporteSociete(3, source.string()));
    EXPECT_EQ(g.log(), std::vector<std::string>{"ERREUR,L'entreprise ouverte est en lecture seule : aucun dossier ne peut être importé."});
}

// Each member is checked as it comes out, before the next is written: a
// member that is no table file is refused at its first bytes, one that goes
// wrong later once written, and the members after it are never written (the
// progress of the extraction, which follows the bytes written, says how far
// it went).
TEST_F(ImporteSocieteTest, AnArchiveIsCheckedMemberByMemberBeforeTheNextIsWritten)
{
    // Four MiB a member, packed about fourfold.
    std::string bruit(4 << 20, ' ');
    uint32_t x = 7;
    for (char& c : bruit)
        c = static_cast<char>('a' + ((x = x * 1103515245 + 12345) >> 16) % 4);
    const std::string enregistrements = "00000010" + std::string(" enreg 01 ") + std::string(" enreg 02 ");
    struct Cas {
        const char* nom;
        std::string premier;
        uint64_t progresMax; // percent
    };
    const Cas cas[] = {
        {"no table file at all", bruit, 0},
        {"a record gone wrong past the first bytes", enregistrements + bruit, 50},
    };
    const auto avant = instantane();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const fs::path archive = sorties.path() / "deux.CXT";
        archiveBrute(archive, {{"SOCIETE.EXT", c.premier}, {"CLISOC.EXT", bruit}});
        GatewayRecorder g;
        EXPECT_FALSE(ImporteSociete(3, archive.string()));
        EXPECT_EQ(g.log().back(), "ERREUR,Fichier SOCIETE.EXT invalide : import annulé.") << ::testing::PrintToString(g.log());
        uint64_t progres = 0;
        for (const std::string& l : g.log())
            if (l.rfind("AFFICHE,JAUGE_JAUGE1=", 0) == 0)
                progres = std::max<uint64_t>(progres, std::stoull(l.substr(21)));
        EXPECT_LE(progres, c.progresMax);
        EXPECT_EQ(instantane(), avant);
        EXPECT_EQ(importsRestes(), 0);
    }
}

// A write that fails, on the company's row or after its persons were
// replaced, leaves the dossier as it was, said once: the import's message,
// naming the cause, and no second box of the engine's own.
TEST_F(ImporteSocieteTest, AWriteFailingMidImportLeavesTheDossierAsItWasAndIsSaidOnce)
{
    const fs::path archive = archiveDuDossier("dossier.zip");
    const auto avant = instantane();
    std::vector<std::string> boites;
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        return 1;
    });
    for (const char* table : {"SOCIETE", "PROFCLI"}) {
        SCOPED_TRACE(table);
        boites.clear();
        HFerme("");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((donnees.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
        const std::string declencheur = std::string("CREATE TRIGGER plein BEFORE INSERT ON ") + table
            + " BEGIN SELECT RAISE(ABORT, 'disque plein'); END";
        ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER IF EXISTS plein", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, declencheur.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ScriptedRuntime& r = script("set directori2=" + archive.string() + "\nanswer TF0\nanswer TF0\nyes\n");
        EXPECT_FALSE(ImporteSociete(-1, ""));
        EXPECT_NO_THROW(r.finish());
        std::vector<std::string> dits = boites;
        for (const std::string& l : r.log())
            if (l.rfind("ERREUR,", 0) == 0 || l.rfind("INFO,", 0) == 0)
                dits.push_back(l);
        ASSERT_EQ(dits.size(), 1u) << ::testing::PrintToString(dits);
        EXPECT_EQ(dits[0].rfind("ERREUR,L'import n'a pas pu être enregistré (", 0), 0u) << dits[0];
        EXPECT_NE(dits[0].find(std::string("dans la table ") + table), std::string::npos) << dits[0];
        EXPECT_NE(dits[0].find(" : import annulé, le dossier est inchangé."), std::string::npos) << dits[0];
        EXPECT_EQ(instantane(), avant);
        EXPECT_EQ(importsRestes(), 0);
    }
    setMessageBoxResponder({});
}

// An archive whose records do not fit their tables, or that carries a
// person without a name, is refused whole, naming the file and the record,
// before anything is asked or written: the question that would replace the
// company of the same name is never reached, and that company is as it was.
// An archive is checked whole before it may replace the dossier: every file
// the export always writes, each record's length (a person's shorter only
// beside the persons of CLIENT.EXT), each person row the archive company's,
// a record for every person whose rows it carries, as many persons as its
// company counts beyond what was typed, each person named. Refused, nothing
// is asked nor changed.
TEST_F(ImporteSocieteTest, ACutOrNamelessArchiveIsRefusedBeforeItReplacesTheDossier)
{
    const fs::path source = archiveDuDossier("dossier.zip");
    const std::map<std::string, std::string> bon = membres(source);
    // The table file with records of `longueur` bytes (the blank included),
    // each cut or zero-filled from the archive's.
    const auto recoupe = [](const std::string& fichier, size_t longueur) {
        const size_t avant = std::stoul(fichier.substr(0, 8));
        char entete[16];
        std::snprintf(entete, sizeof entete, "%08zu", longueur);
        std::string r = entete;
        for (size_t i = 8; i + avant <= fichier.size(); i += avant) {
            std::string rec = fichier.substr(i, avant);
            rec.resize(longueur, '\0');
            r += rec;
        }
        return r;
    };
    std::string sansNom = bon.at("CLISOC.EXT");
    sansNom[8 + std::stoul(sansNom.substr(0, 8)) + 1 + 282] = '\0'; // the second person's name, emptied
    // The second person of another company.
    std::string autreSociete = bon.at("CLISOC.EXT");
    const size_t longueur = std::stoul(autreSociete.substr(0, 8));
    autreSociete[8 + longueur + 1 + kTableClisocArchive.offsetSociete + 1 + 6] = '9';
    autreSociete[8 + longueur + 1 + kTableClisocArchive.offsetSociete + 1 + 7] = '9';
    // Its first person only.
    const std::string unePersonne = bon.at("CLISOC.EXT").substr(0, 8 + longueur);
    // The company whose headcount, none of it typed, counts 3 persons.
    std::string troisSalaries;
    {
        const std::string societe = bon.at("SOCIETE.EXT");
        const std::vector<uint8_t> garde = SOCIETE.save();
        SOCIETE.clear();
        std::memcpy(SOCIETE.data(), societe.data() + 9, static_cast<size_t>(TailleEnreg("SOCIETE")));
        TableauEffectifs effectifs{};
        effectifs[3][0] = 3;
        effectifs[5][0] = 3;
        EffectifsTapes tapes;
        tapes.date = "20250101";
        EcritEffectifs(SOCIETE, tapes, effectifs, "20250101");
        troisSalaries = fichierAttendu("SOCIETE", donneesDe("SOCIETE"));
        SOCIETE.restore(garde);
    }
    struct Cas {
        const char* nom;
        const char* membre;
        std::string octets;
        std::string message;
        std::vector<std::string> retires = {}; // members left out
        std::vector<Membre> ajouts = {};
    };
    const Cas cas[] = {
        {"without its persons' file", "", "", "ERREUR,L'archive est incomplète : il lui manque le fichier CLISOC.EXT, que l'export écrit toujours : import annulé.", {"CLISOC.EXT"}},
        {"without two company tables", "", "", "ERREUR,L'archive est incomplète : il lui manque les fichiers DIVSOC.EXT et EVASOC.EXT, que l'export écrit toujours : "
                                               "import annulé.",
         {"DIVSOC.EXT", "EVASOC.EXT"}},
        {"persons a byte short beside an empty CLIENT.EXT", "CLISOC.EXT", recoupe(bon.at("CLISOC.EXT"), 688), "ERREUR,Fichier CLISOC.EXT invalide : son enregistrement 1 a 687 octets au lieu des 688 de la table CLISOC : "
                                                                                                              "import annulé.",
         {},
         {{"CLIENT.EXT", "00000887"}}},
        {"a person of another company", "CLISOC.EXT", autreSociete,
         "ERREUR,Fichier CLISOC.EXT invalide : son enregistrement 2 (personne 010000021) est de l'entreprise « 01000099 », pas de "
         "celle de l'archive (numéro 000001) : import annulé."},
        {"a person's record lost, his rows kept", "CLISOC.EXT", unePersonne,
         "ERREUR,L'archive est incomplète : le fichier RETSURCO.EXT a des lignes de la personne 010000021, que le fichier "
         "CLISOC.EXT n'a pas : import annulé."},
        {"fewer persons than its company counts", "SOCIETE.EXT", troisSalaries,
         "ERREUR,L'archive est incomplète : son entreprise compte au moins 3 personnes et le fichier CLISOC.EXT n'en a que 2 : "
         "import annulé."},
        {"persons cut to 169 bytes", "CLISOC.EXT", recoupe(bon.at("CLISOC.EXT"), 170),
         "ERREUR,Fichier CLISOC.EXT invalide : son enregistrement 1 a 169 octets au lieu des 688 de la table CLISOC : "
         "import annulé."},
        {"the company cut", "SOCIETE.EXT", recoupe(bon.at("SOCIETE.EXT"), 1000),
         "ERREUR,Fichier SOCIETE.EXT invalide : son enregistrement 1 a 999 octets au lieu des 1183 de la table SOCIETE : "
         "import annulé."},
        {"periods longer than the table's", "PERIOCLI.EXT", recoupe(bon.at("PERIOCLI.EXT"), 117),
         "ERREUR,Fichier PERIOCLI.EXT invalide : son enregistrement 1 a 116 octets au lieu des 106 de la table PERIOCLI : "
         "import annulé."},
        {"a person without a name", "CLISOC.EXT", sansNom,
         "ERREUR,Fichier CLISOC.EXT invalide : son enregistrement 2 (personne 010000021) n'a pas de nom : import annulé."},
    };
    HFerme("");
    const std::string avant = contenuBase(donnees.path() / HFFichierBase);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<Membre> m = c.ajouts;
        for (const auto& [nom, octets] : bon)
            if (std::find(c.retires.begin(), c.retires.end(), nom) == c.retires.end())
                m.push_back({nom, nom == c.membre ? c.octets : octets});
        const fs::path archive = sorties.path() / "coupee.zip";
        archiveBrute(archive, m);
        // The user would confirm the company and say « Oui » to replacing
        // it; the import ends before either is asked.
        ScriptedRuntime& r = script("set directori2=" + archive.string() + "\nanswer TF0\nanswer TF0\nyes\n");
        EXPECT_FALSE(ImporteSociete(-1, ""));
        EXPECT_EQ(compte(r.log(), "ERREUR,") + compte(r.log(), "INFO,"), 1) << ::testing::PrintToString(r.log());
        EXPECT_TRUE(envoye(r.log(), c.message)) << ::testing::PrintToString(r.log());
        EXPECT_EQ(compte(r.log(), "OUINON,"), 0);
        HFerme("");
        EXPECT_TRUE(contenuBase(donnees.path() / HFFichierBase) == avant) << "the dossier changed";
        EXPECT_EQ(importsRestes(), 0);
    }
}

namespace {

// A table file of `longueur`-byte records from record data written by `f`.
std::string fichierAncien(int32_t longueur, std::vector<std::function<void(uint8_t*)>> enregistrements)
{
    char entete[16];
    std::snprintf(entete, sizeof entete, "%08d", longueur);
    std::string fichier = entete;
    for (const auto& f : enregistrements) {
        std::string rec(static_cast<size_t>(longueur), '\0');
        rec[0] = ' ';
        f(reinterpret_cast<uint8_t*>(rec.data() + 1));
        fichier += rec;
    }
    return fichier;
}

void reel(uint8_t* d, int offset, float v)
{
    std::memcpy(d + offset, &v, sizeof v);
}

float reel(const uint8_t* d, int offset)
{
    float v = 0;
    std::memcpy(&v, d + offset, sizeof v);
    return v;
}

} // namespace

TEST_F(ImporteSocieteTest, AnOlderArchiveDescribesPersonsInClientRecords)
{
    const auto texte = [](uint8_t* d, int offset, int capacite, const std::string& v) { writeBufferText(d + offset, capacite, v); };
    // The company: a shorter record of an older version.
    const std::string societe = fichierAncien(1101, {[&](uint8_t* d) {
                                                  texte(d, 0, 2, "07");
                                                  texte(d, 3, 6, "000123");
                                                  texte(d, 10, 30, "ANCIENNE");
                                                  texte(d, 250, 20, "555");
                                              }});
    const auto client = [&](const std::string& numero, const std::string& type, const std::string& nom,
                            const std::string& prenom) {
        return [=](uint8_t* d) {
            texte(d, 0, 2, "07");
            texte(d, 3, 6, numero);
            texte(d, 10, 1, type);
            texte(d, 12, 20, nom);
            texte(d, 54, 20, prenom);
            texte(d, 210, 8, type == "2" ? "19720202" : "19700101");
        };
    };
    const std::string clients = fichierAncien(887, {
                                                       client("000011", "1", "MARTIN", "PAUL"), client("000011", "2", "MARTIN", "JEANNE"), // the spouse
                                                       client("000011", "0", "MARTIN-DURAND", "PAUL"), // a new identity
                                                       client("000012", "2", "SEUL", "CONJOINT"), // a spouse of nobody: no row
                                                   });
    std::vector<std::function<void(uint8_t*)>> rubriques;
    for (int i = 1; i <= 4; ++i) {
        rubriques.push_back([=](uint8_t* d) {
            texte(d, 0, 9, "070000111");
            texte(d, 10, 5, "60003");
            reel(d, 20, static_cast<float>(i));
            reel(d, 55, static_cast<float>(10 * i));
            texte(d, 92, 8, "07000123");
        });
    }
    const std::string participations = fichierAncien(1837, rubriques);
    const auto revenu = [&](float montant) {
        return [=](uint8_t* d) {
            texte(d, 0, 9, "070000111");
            texte(d, 10, 5, "40001");
            texte(d, 107, 8, "07000123");
            reel(d, 116, montant);
        };
    };
    const std::string revenus = fichierAncien(947, {revenu(30000), revenu(42000)});
    const auto profession = [&](const std::string& personne) {
        return [=](uint8_t* d) {
            texte(d, 0, 9, personne);
            texte(d, 10, 5, "00001");
        };
    };
    const std::string professions = fichierAncien(331, {profession("070000111"), profession("070000121")});
    const fs::path archive = sorties.path() / "ancien.CXT";
    archiveBrute(archive, {{"SOCIETE.EXT", societe}, {"client.ext", clients}, {"PARTICIP.EXT", participations}, {"REVENUS.EXT", revenus}, {"PROFCLI.EXT", professions}, {"LISEZMOI.TXT", "ignoré"}});

    ASSERT_TRUE(ImporteSociete(3, archive.string()));
    const std::string code = CodeSocieteCourante;
    EXPECT_EQ(code.substr(0, 2), "01");
    HLitRecherche("SOCIETE", "CODSOC", code);
    EXPECT_EQ(readBufferText(SOCIETE.data() + kOffsetNomSociete, 30), "ANCIENNE");

    std::vector<std::string> personnes;
    for (HLitPremier("CLISOC", "CODSOC"); !HEnDehors(); HLitSuivant("CLISOC", "CODSOC"))
        personnes.push_back(readBufferText(CLISOC.data(), 9));
    ASSERT_EQ(personnes.size(), 1u);
    const std::string personne = personnes[0];
    EXPECT_EQ(personne.substr(0, 2), "01");
    HLitPremier("CLISOC", "CODSOC");
    const uint8_t* d = CLISOC.data();
    EXPECT_EQ(readBufferText(d + 282, 20), "MARTIN-DURAND");
    EXPECT_EQ(readBufferText(d + 303, 20), "PAUL");
    EXPECT_EQ(readBufferText(d + 478, 20), "JEANNE");
    EXPECT_EQ(readBufferText(d + 520, 8), "19720202");
    EXPECT_EQ(readBufferText(d + 62, 1), "O");
    // Three rubric pairs filled in order, the fourth dropped.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(reel(d, 546 + 4 * i), static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(reel(d, 562 + 4 * i), static_cast<float>(10 * (i + 1)));
    }
    EXPECT_FLOAT_EQ(reel(d, 618), 42000.0f); // the last income wins

    // The profession row joins the company; the one of a person without a
    // row is left out and counted.
    int lignes = 0;
    for (HLitPremier("PROFCLI", "CODCLISOCPROF"); !HEnDehors(); HLitSuivant("PROFCLI", "CODCLISOCPROF")) {
        ++lignes;
        EXPECT_EQ(readBufferText(PROFCLI.data(), 9), personne);
        EXPECT_EQ(readBufferText(PROFCLI.data() + 319, 8), code);
        EXPECT_EQ(readBufferText(PROFCLI.data() + 234, 1), "E");
    }
    EXPECT_EQ(lignes, 1);
    EXPECT_TRUE(envoye(passerelle.log(), "INFO,1 ligne(s) de l'archive ne se rapportaient à aucune entreprise ou "
                                         "personne de l'archive : elles n'ont pas été importées."));
}

TEST_F(ImporteSocieteTest, InNetworkModeTheServerIndexIsAskedFirst)
{
    const fs::path archive = archiveDuDossier("dossier.zip");
    const fs::path racine = sorties.path() / "racine";
    const fs::path serveur = sorties.path() / "serveur";
    fs::create_directories(racine / "PROG");
    fs::create_directories(racine / "FIC01");
    fs::create_directories(serveur);
    std::ofstream(serveur / "DosEnt.fic").put('\0');
    std::ofstream(racine / "FIC01" / "PARAM.DTA") << "[COMPOSANTS]\nRESEAU=1,\nDISTANT=" << serveur.string() << ",\n";
    setInstallationRoot(racine);
    nouveauDossier();
    RepertoireDonnees = autres.path().string() + "/";
    IdentPoste = "POSTEA";
    ASSERT_TRUE(LitConfigReseau());
    ASSERT_TRUE(TesteDossierReseau(true));
    const auto index = [](const std::string& poste) {
        BasculeServeur(true);
        HLitRecherche("DOSENT", "CODSOC", kCode);
        const bool existe = !HEnDehors() && DOSENT.keyText(1) == kCode;
        if (!existe)
            DOSENT.clear();
        DOSENT.setText(dosent::NUMCOMMER, "01");
        DOSENT.setText(dosent::NUMSOC, "000001");
        DOSENT.setText(dosent::NOMSOCIETE, "ATELIERS DUPONT");
        DOSENT.setText(dosent::SIRET, "12345678900011");
        DOSENT.setText(dosent::POSTE, poste);
        if (existe)
            HModifie("DOSENT");
        else
            HAjoute("DOSENT");
        BasculeServeur(false);
    };

    // Held by another station: refused before anything is asked.
    index("AUTRE");
    ScriptedRuntime& r = script("set directori2=" + archive.string() + "\nanswer TF0\n");
    EXPECT_FALSE(ImporteSociete(-1, ""));
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r.log(), "INFO,L'entreprise [ATELIERS DUPONT (N° Siret :12345678900011) ] est utilisée sur un "
                                "autre poste : import annulé."));
    EXPECT_TRUE(instantane()["SOCIETE"].empty());

    // Free on the server and replaced: imported under the server's code, then
    // checked in.
    index("");
    ScriptedRuntime& r2 = script("set directori2=" + archive.string() + "\nanswer TF0\nyes\nanswer TF0\n");
    EXPECT_TRUE(ImporteSociete(-1, ""));
    EXPECT_NO_THROW(r2.finish());
    EXPECT_TRUE(envoye(r2.log(), "OUINON,Une entreprise [ATELIERS DUPONT (N° Siret :12345678900011) ] est déjà présente "
                                 "sur le serveur ; l'archive apporte 2 personnes. Voulez-vous la remplacer ? « Oui » la "
                                 "remplace par celle de l'archive ; « Non » la garde et n'importe rien."))
        << ::testing::PrintToString(r2.log());
    EXPECT_TRUE(fs::exists(serveur / "01" / "01000001.CXT"));
    EXPECT_TRUE(instantane()["SOCIETE"].empty()); // checked in: no longer local
}

namespace {

// « Importer le dossier d'une entreprise » asked for a typed path: its
// « Parcourir… » puts the archive chosen into the field; no name, or one
// found nowhere, is told with the window left open; a bare name is then
// looked for in the chooser's folder.
TEST_F(ImporteSocieteTest, TheArchiveIsChosenByBrowsing)
{
    const TempDir programme;
    FixeDossierProgramme(programme.path());
    const fs::path archive = archiveDuDossier("dossier.zip");
    ScriptedRuntime& r = script("expect window IMPORT_IFC\nanswer TF0\nexpect message Indiquez le fichier\n"
                                "set directori2=absente.zip\nanswer TF0\nexpect message Archive introuvable : « absente.zip »\n"
                                "expect window IMPORT_IFC\nanswer PAR\nfile "
                                + archive.string() + "\nexpect field directori2=" + archive.string()
                                + "\nanswer TF0\nexpect window DADSSOC\nexpect field NOM=ATELIERS DUPONT\nanswer ESC\n");
    EXPECT_FALSE(ImporteSociete(-1, ""));
    EXPECT_NO_THROW(r.finish());
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "Ouvre,IMPORT_IFC"), 1);

    ScriptedRuntime& r2 = script("expect window IMPORT_IFC\nset directori2=dossier.zip\nanswer TF0\n"
                                 "expect window DADSSOC\nexpect field NOM=ATELIERS DUPONT\nanswer ESC\n");
    EXPECT_FALSE(ImporteSociete(-1, ""));
    EXPECT_NO_THROW(r2.finish());
    EXPECT_FALSE(contient(r2.log(), "INFO,"));
    FixeDossierProgramme({});
}

} // namespace

// A salary growth rate no one means comes in as the archive gives it (the
// exchange keeps every figure), and the import names the person and the
// rate in its report; a sound rate is not named.
TEST_F(ImporteSocieteTest, AGrowthRateNoOneMeansIsImportedAsItIsAndNamed)
{
    remplitDossier();
    const struct {
        const char* personne;
        const char* nom;
        float taux;
    } personnes[] = {{"010000011", "DURAND", 0.02f}, {"010000021", "MARTIN", 1.30f}};
    for (const auto& p : personnes) {
        HLitRecherche("CLISOC", "CODCLISOC", std::string(p.personne) + kCode);
        ASSERT_FALSE(HEnDehors());
        CLISOC.setText(clisoc::NOM, p.nom);
        CLISOC.setText(clisoc::PRENOM, "Eve");
        CLISOC.setText(clisoc::CATEGORIE, "3");
        CLISOC.setReal(clisoc::TauxProgression, p.taux);
        HModifie("CLISOC");
    }
    const fs::path archive = sorties.path() / "dossier.CXT";
    fs::copy_file(exporte(3), archive);
    nouveauDossier();
    ASSERT_TRUE(ImporteSociete(3, archive.string()));

    std::vector<std::string> infos;
    for (const std::string& l : passerelle.log())
        if (l.rfind("INFO,Taux d'évolution annuel du salaire à vérifier", 0) == 0)
            infos.push_back(l);
    ASSERT_EQ(infos.size(), 1u) << ::testing::PrintToString(passerelle.log());
    EXPECT_NE(infos[0].find("\n\rMARTIN Eve : 130,00 %"), std::string::npos) << infos[0];
    EXPECT_EQ(infos[0].find("DURAND"), std::string::npos) << infos[0];
    int importees = 0;
    for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == CodeSocieteCourante;
         HLitSuivant("CLISOC", "CODSOC")) {
        if (CLISOC.text(clisoc::NOM) != "MARTIN")
            continue;
        ++importees;
        EXPECT_EQ(static_cast<float>(CLISOC.real(clisoc::TauxProgression)), 1.30f);
    }
    EXPECT_EQ(importees, 1);
}

// Salaries with cents past what a 4-byte real keeps travel to the cent in
// the archive (the row's bytes, its cents beside its real); a row whose real
// another installation changed without its cents comes in with that real.
TEST_F(ImporteSocieteTest, SalariesTravelToTheCent)
{
    remplitDossier();
    const struct {
        const char* personne;
        const char* nom;
        double salaire;
        double reelAilleurs; // 0: the row as this installation wrote it
        double importe;
    } personnes[] = {{"010000011", "DURAND", 250000.01, 0, 250000.01}, {"010000021", "MARTIN", 199999.99, 51000, 51000}};
    for (const auto& p : personnes) {
        HLitRecherche("CLISOC", "CODCLISOC", std::string(p.personne) + kCode);
        ASSERT_FALSE(HEnDehors());
        CLISOC.setText(clisoc::NOM, p.nom);
        CLISOC.setText(clisoc::CATEGORIE, "3");
        FixeSalaire(CLISOC, p.salaire);
        if (p.reelAilleurs != 0)
            CLISOC.setReal(clisoc::Salaire, p.reelAilleurs);
        HModifie("CLISOC");
    }
    const fs::path archive = sorties.path() / "dossier.CXT";
    fs::copy_file(exporte(3), archive);
    nouveauDossier();
    ASSERT_TRUE(ImporteSociete(3, archive.string()));

    std::map<std::string, double> importes;
    for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == CodeSocieteCourante; HLitSuivant("CLISOC", "CODSOC"))
        importes[CLISOC.text(clisoc::NOM)] = SalaireExact(CLISOC);
    for (const auto& p : personnes)
        EXPECT_EQ(importes[p.nom], p.importe) << p.nom;
}

// What the last DADS-U import wrote on a person (the establishment that
// declared him, the salary it gave) travels with the dossier; a person
// without it comes in without it, unknown as before.
TEST_F(ImporteSocieteTest, WhatTheLastDADSUImportWroteTravelsWithThePerson)
{
    remplitDossier();
    const struct {
        const char* personne;
        const char* nom;
        const char* siret;
        const char* salaire;
    } personnes[] = {{"010000011", "DURAND", "90000000100026", "2500000"}, {"010000021", "MARTIN", "", ""}};
    for (const auto& p : personnes) {
        HLitRecherche("CLISOC", "CODCLISOC", std::string(p.personne) + kCode);
        ASSERT_FALSE(HEnDehors());
        CLISOC.setText(clisoc::NOM, p.nom);
        CLISOC.setText(clisoc::SiretDADSU, p.siret);
        CLISOC.setText(clisoc::SalaireDADSU, p.salaire);
        HModifie("CLISOC");
    }
    const fs::path archive = sorties.path() / "dossier.CXT";
    fs::copy_file(exporte(3), archive);
    nouveauDossier();
    ASSERT_TRUE(ImporteSociete(3, archive.string()));
    size_t lus = 0;
    for (const auto& p : personnes)
        for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
             !HEnDehors() && CLISOC.text(clisoc::CODSOC) == CodeSocieteCourante; HLitSuivant("CLISOC", "CODSOC"))
            if (CLISOC.text(clisoc::NOM) == p.nom) {
                ++lus;
                EXPECT_EQ(CLISOC.text(clisoc::SiretDADSU), p.siret) << p.nom;
                EXPECT_EQ(CLISOC.text(clisoc::SalaireDADSU), p.salaire) << p.nom;
            }
    EXPECT_EQ(lus, std::size(personnes));
}

namespace {

// The user agreement "10000" in both agreement files, its rule of `mois`
// months in the user's rule file.
void conventionUtilisateur(const std::string& code, const std::string& nom, float mois)
{
    for (const char* fichier : {"CCN_U", "CCN"}) {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, nom);
        HAjoute("CCN");
    }
    HFerme("CCN");
    HSubstNom("CCN", "CCN");
    HFerme("IFC");
    HSubstNom("IFC", "IFC_U");
    IFC.clear();
    IFC.setText(ifc::CODE, code);
    IFC.setText(ifc::SEQUENCE, "001");
    IFC.setText(ifc::Qualification, "4");
    IFC.setText(ifc::TypeDepart, "1");
    IFC.setInteger(ifc::AGE, 99, ifc::AGEFIN);
    IFC.setInteger(ifc::ANC, 99, ifc::ANCFIN);
    IFC.setInteger(ifc::ANCCAT, 99, ifc::ANCCATFIN);
    IFC.setReal(ifc::NBMOIS, mois, ifc::NBMOISA);
    IFC.setReal(ifc::MAX, 999);
    HAjoute("IFC");
    HFerme("IFC");
    HSubstNom("IFC", "IFC");
}

// Every user agreement and user rule removed.
void sansConventionUtilisateur()
{
    for (const char* fichier : {"CCN_U", "CCN"}) {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        for (HLitRecherche("CCN", "CCN", "10000"); !HEnDehors() && CCN.text(ccn::CCN).rfind('1', 0) == 0;
             HLitRecherche("CCN", "CCN", "10000"))
            HSupprime("CCN");
    }
    HFerme("CCN");
    HSubstNom("CCN", "CCN");
    HFerme("IFC");
    HSubstNom("IFC", "IFC_U");
    for (HLitPremier("IFC", "CLEIFC"); !HEnDehors(); HLitPremier("IFC", "CLEIFC"))
        HSupprime("IFC");
    HFerme("IFC");
    HSubstNom("IFC", "IFC");
}

// Another client's company whose agreement `societe` was deleted here, with
// a person who names `personne`.
void autreClientNomme(const std::string& societe, const std::string& personne)
{
    SOCIETE.clear();
    SOCIETE.setText(societe::NUMCOMMER, "09");
    SOCIETE.setText(societe::NUMSOC, "000009");
    SOCIETE.setText(societe::NOMSOCIETE, "AUTRE CLIENT");
    SOCIETE.setText(societe::CODCCN, societe);
    HAjoute("SOCIETE");
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, "090000091");
    CLISOC.setText(clisoc::CODSOC, "09000009");
    CLISOC.setText(clisoc::NOM, "ZELLER");
    CLISOC.setText(clisoc::CodeConvention, personne);
    HAjoute("CLISOC");
}

struct PersonneConvention {
    const char* code;
    const char* nom;
    const char* convention;
};

// The user agreement "10000" (3 months) given to the exported company, its
// persons named "<nom> Eve" with their agreements.
void conventionDuDossier(const std::vector<PersonneConvention>& personnes)
{
    conventionUtilisateur("10000", "METALLURGIE", 3);
    HLitRecherche("SOCIETE", "CODSOC", kCode);
    ASSERT_FALSE(HEnDehors());
    SOCIETE.setText(societe::CODCCN, "10000");
    HModifie("SOCIETE");
    for (const PersonneConvention& p : personnes) {
        HLitRecherche("CLISOC", "CODCLISOC", std::string(p.code) + kCode);
        ASSERT_FALSE(HEnDehors());
        CLISOC.setText(clisoc::NOM, p.nom);
        CLISOC.setText(clisoc::PRENOM, "Eve");
        CLISOC.setText(clisoc::CodeConvention, p.convention);
        HModifie("CLISOC");
    }
}

// The agreement code of the imported company and of its person `numero`.
std::pair<std::string, std::string> conventionsImportees(const std::string& numero)
{
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    const std::string societe = HEnDehors() ? "?" : SOCIETE.text(societe::CODCCN);
    std::string personne = "?";
    for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == CodeSocieteCourante; HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CODCLI).substr(2, 6) == numero)
            personne = CLISOC.text(clisoc::CodeConvention);
    return {societe, personne};
}

// The months of the user rules of `code`.
std::vector<double> moisUtilisateur(const std::string& code)
{
    std::vector<double> mois;
    HFerme("IFC");
    HSubstNom("IFC", "IFC_U");
    for (HLitRecherche("IFC", "CLEIFC", code); !HEnDehors() && IFC.text(ifc::CODE) == code; HLitSuivant("IFC", "CLEIFC"))
        mois.push_back(IFC.real(ifc::NBMOIS, ifc::NBMOISA));
    HFerme("IFC");
    HSubstNom("IFC", "IFC");
    return mois;
}

} // namespace

// The user agreement the company and a person use travels with the dossier:
// the import takes the same agreement where this installation has it, else
// gives it a user code with its rules that no agreement holds and no company
// or person names, and the company and person take that code; a person of a
// standard agreement keeps it. The archive's other
// members are those an older reader knows, plus two it passes over.
TEST_F(ImporteSocieteTest, AUserAgreementTravelsWithTheDossier)
{
    remplitDossier();
    ASSERT_NO_FATAL_FAILURE(conventionDuDossier({{"010000011", "DURAND", "10000"}, {"010000021", "DURAND", "01486"}}));
    const fs::path archive = sorties.path() / "dossier.CXT";
    fs::copy_file(exporte(3), archive);
    const std::vector<std::string> membres = noms(unzip(archive));
    EXPECT_NE(std::find(membres.begin(), membres.end(), "CCN_U.EXT"), membres.end());
    EXPECT_NE(std::find(membres.begin(), membres.end(), "IFC_U.EXT"), membres.end());

    const struct {
        const char* cas;
        std::function<void()> local;
        const char* code;
    } cas[] = {
        {"none here", [] { sansConventionUtilisateur(); }, "10000"},
        {"the same here", [] { sansConventionUtilisateur(); conventionUtilisateur("10000", "METALLURGIE", 3); }, "10000"},
        {"another under its code",
         [] { sansConventionUtilisateur(); conventionUtilisateur("10000", "METALLURGIE", 4); }, "10001"},
        // Deleted here, the codes another client's company and person name
        // stay theirs.
        {"codes named by another client", [] { sansConventionUtilisateur(); autreClientNomme("10000", "10002"); }, "10003"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        nouveauDossier();
        c.local();
        const size_t debut = passerelle.log().size();
        ASSERT_TRUE(ImporteSociete(3, archive.string()));
        EXPECT_FALSE(contient({passerelle.log().begin() + static_cast<long>(debut), passerelle.log().end()},
                              "ne contient pas la convention"));
        EXPECT_EQ(conventionsImportees("000001"), std::make_pair(std::string(c.code), std::string(c.code)));
        EXPECT_EQ(conventionsImportees("000002").second, "01486");
        EXPECT_EQ(moisUtilisateur(c.code), std::vector<double>{3});
        HLitRecherche("CCN", "CCN", c.code);
        EXPECT_EQ(CCN.text(ccn::LIBLONG), "METALLURGIE");
    }
}

// An archive without the user agreement its company and persons use (made
// before agreements travelled) is imported as it is, with one message naming
// them, the agreement and the rule they are valued by here.
TEST_F(ImporteSocieteTest, AnArchiveWithoutItsUserAgreementNamesWhoIsValuedByWhat)
{
    remplitDossier();
    ASSERT_NO_FATAL_FAILURE(conventionDuDossier({{"010000011", "DURAND", "10000"}, {"010000021", "MARTIN", "10000"}}));
    const fs::path depaquete = unzip(exporte(3));
    std::vector<Membre> membres;
    for (const std::string& nom : noms(depaquete))
        if (nom != "CCN_U.EXT" && nom != "IFC_U.EXT")
            membres.push_back({nom, readBytes(depaquete / nom)});
    ASSERT_EQ(membres.size(), noms(depaquete).size() - 2);
    const fs::path archive = sorties.path() / "ancienne.CXT";
    archiveBrute(archive, membres);

    const std::string debut = "INFO,L'archive ne contient pas la convention collective 10000 qu'utilisent "
                              "l'entreprise, DURAND Eve et MARTIN Eve : ils sont évalués selon ";
    const struct {
        const char* cas;
        std::function<void()> local;
        std::string message;
    } cas[] = {
        {"none here", [] { sansConventionUtilisateur(); },
         debut + "le minimum légal, cette installation n'ayant pas de convention 10000."},
        {"another one here", [] { sansConventionUtilisateur(); conventionUtilisateur("10000", "AUTRE", 4); },
         debut + "les règles de la convention « 10000 AUTRE » de cette installation, qui peuvent différer de celles "
                 "de l'archive."},
        {"one without rules here", [] { sansConventionUtilisateur(); conventionUtilisateur("10000", "AUTRE", 0); },
         debut + "le minimum légal, la convention « 10000 AUTRE » de cette installation n'ayant pas de règles "
                 "saisies."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        nouveauDossier();
        c.local();
        const size_t avant = passerelle.log().size();
        ASSERT_TRUE(ImporteSociete(3, archive.string()));
        const std::vector<std::string> log(passerelle.log().begin() + static_cast<long>(avant), passerelle.log().end());
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.find("ne contient pas la convention") != std::string::npos; }),
                  1);
        EXPECT_TRUE(envoye(log, c.message)) << ::testing::PrintToString(log);
        EXPECT_EQ(conventionsImportees("000001"), std::make_pair(std::string("10000"), std::string("10000")));
    }
}

namespace {

// The records of a table file of an archive (each behind its blank), and the
// file of such records.
std::vector<std::string> enregistrementsEXT(const std::string& fichier)
{
    const size_t longueur = static_cast<size_t>(std::stoul(fichier.substr(0, 8)));
    std::vector<std::string> r;
    for (size_t i = 8; i + longueur <= fichier.size(); i += longueur)
        r.push_back(fichier.substr(i, longueur));
    return r;
}

std::string fichierEXT(const std::string& modele, const std::vector<std::string>& enregistrements)
{
    std::string f = modele.substr(0, 8);
    for (const std::string& e : enregistrements)
        f += e;
    return f;
}

// A rule record of the archive with another agreement code, sequence or months.
std::string regleModifiee(const std::string& enregistrement, const std::string& code, const std::string& sequence,
                          double mois = -1)
{
    IFC.clear();
    std::memcpy(IFC.data(), enregistrement.data() + 1, std::min(enregistrement.size() - 1, IFC.size()));
    IFC.setText(ifc::CODE, code);
    IFC.setText(ifc::SEQUENCE, sequence);
    if (mois >= 0)
        IFC.setReal(ifc::NBMOIS, mois, ifc::NBMOISA);
    std::string r = enregistrement;
    std::memcpy(r.data() + 1, IFC.data(), std::min(enregistrement.size() - 1, IFC.size()));
    return r;
}

// The user agreements and user rules of the installation, as text.
std::vector<std::string> conventionsEtRegles()
{
    std::vector<std::string> lignes;
    for (const char* fichier : {"CCN_U", "CCN"}) {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        for (HLitRecherche("CCN", "CCN", "10000"); !HEnDehors(); HLitSuivant("CCN", "CCN"))
            lignes.push_back(std::string(fichier) + " " + CCN.text(ccn::CCN) + " " + CCN.text(ccn::LIBLONG));
    }
    HFerme("CCN");
    HSubstNom("CCN", "CCN");
    HFerme("IFC");
    HSubstNom("IFC", "IFC_U");
    for (HLitPremier("IFC", "CLEIFC"); !HEnDehors(); HLitSuivant("IFC", "CLEIFC"))
        lignes.push_back("IFC_U " + IFC.text(ifc::CODE) + " " + IFC.text(ifc::SEQUENCE) + " "
                         + std::to_string(IFC.real(ifc::NBMOIS, ifc::NBMOISA)));
    HFerme("IFC");
    HSubstNom("IFC", "IFC");
    return lignes;
}

} // namespace

// An archive's user agreements and rules come in whole or not at all: rules
// of an agreement the archive does not carry (they were dropped), a rule or
// an agreement given twice, a rule under its sequence or another one (rules
// given twice added up in the indemnity, 20 000 of them to a billion) refuse
// the archive with a word naming the agreement, before anything is
// written; rules that differ all come in. A user agreement new to an
// installation that has only the shipped ones takes "10000" (it took "19973"
// after the shipped "09972").
TEST_F(ImporteSocieteTest, AnArchivesRulesComeInWholeOrTheArchiveIsRefused)
{
    remplitDossier();
    ASSERT_NO_FATAL_FAILURE(conventionDuDossier({{"010000011", "DURAND", "10000"}}));
    const fs::path depaquete = unzip(exporte(3));
    std::map<std::string, std::string> contenu;
    for (const std::string& nom : noms(depaquete))
        contenu[nom] = readBytes(depaquete / nom);
    ASSERT_EQ(contenu.count("CCN_U.EXT"), 1u);
    ASSERT_EQ(contenu.count("IFC_U.EXT"), 1u);
    const std::string ccn = contenu["CCN_U.EXT"];
    const std::string ifc = contenu["IFC_U.EXT"];
    const std::vector<std::string> regles = enregistrementsEXT(ifc);
    ASSERT_EQ(regles.size(), 1u);
    const std::string regle = regles[0];
    const std::vector<std::string> conventionsArchive = enregistrementsEXT(ccn);
    ASSERT_EQ(conventionsArchive.size(), 1u);

    const std::string doubles = "ERREUR,L'archive contient ";
    struct Cas {
        const char* nom;
        std::function<void(std::map<std::string, std::string>&)> abime;
        std::string refus; // empty: imported
        std::vector<double> mois; // the imported agreement's rules
    };
    std::vector<std::string> vingtMille(20000, regle);
    const std::vector<Cas> cas = {
        {"as exported", [](auto&) {}, "", {3}},
        {"two rules that differ",
         [&](auto& m) { m["IFC_U.EXT"] = fichierEXT(ifc, {regle, regleModifiee(regle, "10000", "002", 5)}); },
         "",
         {3, 5}},
        {"rules of an agreement the archive lacks",
         [&](auto& m) { m["IFC_U.EXT"] = fichierEXT(ifc, {regle, regleModifiee(regle, "10003", "001")}); },
         "ERREUR,L'archive contient des règles d'indemnité de fin de carrière de la convention collective 10003, qu'elle "
         "ne contient pas : ces règles seraient perdues, import annulé.",
         {}},
        {"rules without the agreements' file", [](auto& m) { m.erase("CCN_U.EXT"); }, "ERREUR,L'archive contient des règles d'indemnité de fin de carrière de la convention collective 10000, qu'elle "
                                                                                      "ne contient pas : ces règles seraient perdues, import annulé.",
         {}},
        {"each rule twice", [&](auto& m) { m["IFC_U.EXT"] = fichierEXT(ifc, {regle, regle}); }, doubles + "1 règle(s) d'indemnité de fin de carrière en double, dont la règle 001 de la convention collective "
                                                                                                          "10000 « METALLURGIE » : chacune compterait plusieurs fois dans l'indemnité, import annulé.",
         {}},
        {"20 000 rows", [&](auto& m) { m["IFC_U.EXT"] = fichierEXT(ifc, vingtMille); }, doubles + "19999 règle(s) d'indemnité de fin de carrière en double, dont la règle 001 de la convention "
                                                                                                  "collective 10000 « METALLURGIE » : chacune compterait plusieurs fois dans l'indemnité, import annulé.",
         {}},
        // The same rows under other sequence numbers added up as well.
        {"a rule repeated under other sequences",
         [&](auto& m) {
             m["IFC_U.EXT"] = fichierEXT(ifc, {regle, regleModifiee(regle, "10000", "901", 5), regleModifiee(regle, "10000", "902"), regleModifiee(regle, "10000", "903", 5)});
         },
         doubles + "2 règle(s) d'indemnité de fin de carrière en double, dont la règle 902, identique à la règle 001, de la "
                   "convention collective 10000 « METALLURGIE » : chacune compterait plusieurs fois dans l'indemnité, import annulé.",
         {}},
        {"the agreement twice",
         [&](auto& m) { m["CCN_U.EXT"] = fichierEXT(ccn, {conventionsArchive[0], conventionsArchive[0]}); },
         "ERREUR,L'archive contient deux fois la convention collective 10000 : elle est endommagée, import annulé.",
         {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::map<std::string, std::string> m = contenu;
        c.abime(m);
        std::vector<Membre> membres;
        for (const auto& [nom, octets] : m)
            membres.push_back({nom, octets});
        const fs::path archive = sorties.path() / (std::string("abimee-") + std::to_string(&c - cas.data()) + ".CXT");
        ASSERT_NO_FATAL_FAILURE(archiveBrute(archive, membres));

        // An installation with the shipped agreements only, and no company
        // or person that names a user agreement (the code an earlier case's
        // import gave stays theirs).
        nouveauDossier();
        sansConventionUtilisateur();
        for (const char* table : {"SOCIETE", "CLISOC"})
            for (HLitPremier(table, "CODSOC"); !HEnDehors(); HLitPremier(table, "CODSOC"))
                HSupprime(table);
        for (const char* code : {"00001", "09972"}) {
            CCN.clear();
            CCN.setText(ccn::CCN, code);
            CCN.setText(ccn::LIBLONG, "STANDARD");
            HAjoute("CCN");
        }
        const auto avant = instantane();
        const std::vector<std::string> conventionsAvant = conventionsEtRegles();
        const size_t debut = passerelle.log().size();
        const bool importe = ImporteSociete(3, archive.string());
        const std::vector<std::string> log(passerelle.log().begin() + static_cast<long>(debut), passerelle.log().end());
        const long erreurs = compte(log, "ERREUR,");
        if (c.refus.empty()) {
            EXPECT_TRUE(importe);
            EXPECT_EQ(erreurs, 0) << ::testing::PrintToString(log);
            EXPECT_EQ(conventionsImportees("000001"), std::make_pair(std::string("10000"), std::string("10000")));
            std::vector<double> mois = moisUtilisateur("10000");
            std::sort(mois.begin(), mois.end());
            EXPECT_EQ(mois, c.mois);
            HLitRecherche("CCN", "CCN", "10000");
            EXPECT_EQ(CCN.text(ccn::LIBLONG), "METALLURGIE");
        } else {
            EXPECT_FALSE(importe);
            EXPECT_TRUE(envoye(log, c.refus)) << ::testing::PrintToString(log);
            EXPECT_EQ(erreurs, 1) << "one word, not a second box";
            EXPECT_TRUE(instantane() == avant) << "the dossier changed";
            EXPECT_EQ(conventionsEtRegles(), conventionsAvant);
            EXPECT_EQ(importsRestes(), 0);
        }
    }
}

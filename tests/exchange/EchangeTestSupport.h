#pragma once

#include "exchange/ArchiveDossier.h"
#include "exchange/EchangeDossier.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowRuntime.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/TraiteEnreg.h"
#include "support/TestSupport.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

inline constexpr const char* kCode = "01000001";
inline constexpr const char* kAutre = "01000002";

// A data folder, a work folder and the gateway recorded, for the dossier
// exchange; rows are written by their bytes at the archive's code positions,
// and each row's record data is kept as the archive should carry it.
class EchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HFerme("");
        HSubstNom("CCN", "CCN");
        resetDossierContext();
        CodeLogiciel = "IFC";
        NumeroUtilisateur = "01";
        HSubstRep("D:\\DEDEVE", donnees.path().string());
        RepertoireTravail = travail.path().string() + "/";
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        ModuleWinDevDemarre = false;
        HFerme("");
        HSubstRep("D:\\DEDEVE", "?");
        LectureSeule = false;
        resetDossierContext();
    }

    static std::string texteCourt(const std::string& texte)
    {
        std::string octets(1, static_cast<char>(texte.size()));
        return octets + texte;
    }

    // The record data of the last row written, as the archive carries it.
    static std::string donneesDe(const char* table)
    {
        const RecordBuffer& b = *recordBuffer(table);
        return std::string(reinterpret_cast<const char*>(b.data()), static_cast<size_t>(TailleEnreg(table)));
    }

    // A company record; its record data is kept under "SOCIETE".
    std::string societe(const std::string& code, const std::string& nom, const std::string& siret = "")
    {
        SOCIETE.clear();
        writeBufferText(SOCIETE.data() + kOffsetConseillerSociete, 2, code.substr(0, 2));
        writeBufferText(SOCIETE.data() + kOffsetNumeroSociete, 6, code.substr(2));
        writeBufferText(SOCIETE.data() + kOffsetNomSociete, 30, nom);
        writeBufferText(SOCIETE.data() + kOffsetSiretSociete, 20, siret);
        HAjoute("SOCIETE");
        EXPECT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
        attendus[code]["SOCIETE"] = donneesDe("SOCIETE");
        return code;
    }

    // A row of `t` for the company `code` (and the person `personne`), told
    // apart from the others by `marque` in its first free text field. Kept
    // under the company's code for the archive's expected files.
    void ligne(const TableArchive& t, const std::string& code, const std::string& personne, const std::string& marque)
    {
        RecordBuffer& b = *recordBuffer(t.table);
        b.clear();
        writeBufferText(b.data() + t.offsetSociete, kLongueurCodeSociete, code);
        if (t.offsetPersonne >= 0)
            writeBufferText(b.data() + t.offsetPersonne, kLongueurCodePersonne, personne);
        if (const FieldLayout* f = champLibre(t))
            writeBufferText(b.data() + f->offset, f->size - 1, marque);
        // A person has a name: an archive's person without one is refused.
        if (&b == &CLISOC)
            CLISOC.setText(clisoc::NOM, "NOM " + personne);
        HAjoute(t.table);
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << t.table << " " << hfLastError();
        attendus[code][t.table] += donneesDe(t.table);
    }

    // A text field of at least 4 characters away from the codes.
    static const FieldLayout* champLibre(const TableArchive& t)
    {
        const TableLayout& l = *findTableLayout(t.table);
        for (const FieldLayout& f : l.fields) {
            const auto recouvre = [&](int offset, int taille) {
                return offset >= 0 && f.offset < offset + taille + 1 && offset < f.offset + f.size;
            };
            if (f.kind == FieldKind::Text && !f.textSlot && f.size >= 5 && f.offset >= 0
                && f.offset + f.size <= TailleEnreg(t.table) && !recouvre(t.offsetSociete, kLongueurCodeSociete)
                && !recouvre(t.offsetPersonne, kLongueurCodePersonne))
                return &f;
        }
        return nullptr;
    }

    // The table file as the export should write it: header, then each record
    // behind a blank.
    static std::string fichierAttendu(const char* table, const std::string& records)
    {
        const size_t taille = static_cast<size_t>(TailleEnreg(table));
        char entete[16];
        std::snprintf(entete, sizeof entete, "%08zu", taille + 1);
        std::string fichier = entete;
        for (size_t i = 0; i + taille <= records.size(); i += taille)
            fichier += " " + records.substr(i, taille);
        return fichier;
    }

    static std::vector<std::string> noms(const std::filesystem::path& dossier)
    {
        std::vector<std::string> n;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dossier, ec))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }

    static int commande(const std::string& texte)
    {
        return std::system((texte + " >/dev/null 2>&1").c_str());
    }

    // Unpacks `archive` with the system's unzip into a new folder.
    std::filesystem::path unzip(const std::filesystem::path& archive)
    {
        const std::filesystem::path dossier = sorties.path() / ("u" + std::to_string(++depaquetages));
        std::filesystem::create_directories(dossier);
        EXPECT_EQ(commande("unzip -t '" + archive.string() + "'"), 0);
        EXPECT_EQ(commande("unzip -o '" + archive.string() + "' -d '" + dossier.string() + "'"), 0);
        return dossier;
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, sorties.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    bool envoye(const std::vector<std::string>& log, const std::string& commande) const
    {
        return std::find(log.begin(), log.end(), commande) != log.end();
    }
    // What the status line shows once the commands of the log are done: the
    // text of the last "MESSAGE," command ("-" when none was sent).
    static std::string texteEtat(const std::vector<std::string>& log)
    {
        for (auto l = log.rbegin(); l != log.rend(); ++l)
            if (l->rfind("MESSAGE,", 0) == 0 || l->rfind("Message,", 0) == 0)
                return l->substr(8);
        return "-";
    }
    // A command of the log holds `morceau`.
    static bool contient(const std::vector<std::string>& log, const std::string& morceau)
    {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(morceau) != std::string::npos; });
    }

    // Two companies: the exported one with two persons and rows in every
    // table, and another whose rows must stay out.
    void remplitDossier()
    {
        societe(kCode, "ATELIERS DUPONT", "12345678900011");
        societe(kAutre, "AUTRE", "999");
        for (const char* code : {kCode, kAutre}) {
            for (const TableArchive& t : kTablesSocieteArchive) {
                ligne(t, code, std::string(code).substr(0, 2) + "0000011", "L1");
                if (std::string(t.table) == "FINANCES")
                    ligne(t, code, "", "L2");
            }
        }
        for (const char* personne : {"010000011", "010000021"}) {
            for (const TableArchive& t : kTablesPersonneArchive) {
                ligne(t, kCode, personne, "P1");
                if (std::string(t.table) == "PROFCLI")
                    ligne(t, kCode, personne, "P2");
                ligne(t, kAutre, personne, "X1"); // the same person in the other company
            }
            ligne(kTableClisocArchive, kCode, personne, "C");
        }
        ligne(kTableClisocArchive, kAutre, "010000031", "C");
        CodeSocieteCourante = kCode;
    }

    std::filesystem::path exporte(int32_t mode)
    {
        std::string archive;
        ExporteSociete(mode, "", archive);
        return archive;
    }

    struct Membre {
        std::string nom;
        std::string octets;
        bool lien = false;
    };
    // An archive written member by member as given, names unchecked.
    static void archiveBrute(const std::filesystem::path& fichier, const std::vector<Membre>& membres)
    {
        int erreur = 0;
        zip_t* za = zip_open(fichier.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
        ASSERT_NE(za, nullptr);
        for (const Membre& m : membres) {
            zip_source_t* s = zip_source_buffer(za, m.octets.data(), m.octets.size(), 0);
            const zip_int64_t i = zip_file_add(za, m.nom.c_str(), s, ZIP_FL_ENC_RAW);
            ASSERT_GE(i, 0) << m.nom;
            if (m.lien)
                zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
        ASSERT_EQ(zip_close(za), 0);
    }

    // The members of an archive, by name.
    std::map<std::string, std::string> membres(const std::filesystem::path& archive)
    {
        std::map<std::string, std::string> m;
        const std::filesystem::path u = unzip(archive);
        for (const std::string& nom : noms(u))
            m[nom] = readBytes(u / nom);
        return m;
    }

    // Every row of the dossier's tables, as bytes, table by table.
    static std::map<std::string, std::vector<std::string>> instantane()
    {
        std::map<std::string, std::vector<std::string>> lignes;
        const auto parcours = [&](const char* table, const char* cle) {
            RecordBuffer& b = *recordBuffer(table);
            auto& v = lignes[table];
            for (HLitPremier(table, cle); !HEnDehors(); HLitSuivant(table, cle))
                v.emplace_back(reinterpret_cast<const char*>(b.data()), b.size());
        };
        parcours("SOCIETE", "CODSOC");
        parcours(kTableClisocArchive.table, kTableClisocArchive.cle);
        for (const TableArchive& t : kTablesSocieteArchive)
            parcours(t.table, t.cle);
        for (const TableArchive& t : kTablesPersonneArchive)
            parcours(t.table, t.cle);
        parcours("REVENUS", "CODCLEF");
        parcours("PARTICIP", "CODSOCCLI");
        HFerme("");
        return lignes;
    }

    GatewayRecorder passerelle;
    TempDir donnees;
    TempDir travail;
    TempDir sorties;
    int depaquetages = 0;
    // Per company code, per table: the record data of its rows in archive order.
    std::map<std::string, std::map<std::string, std::string>> attendus;
};

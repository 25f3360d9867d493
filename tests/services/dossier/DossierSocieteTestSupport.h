#pragma once

#include "SocietesTestSupport.h"
#include "services/tables/Champs.h"

#include <map>
#include <string>

// Each table that holds company rows: its walk key, company code field and
// person code field (0: none).
struct TableDossier {
    const char* table;
    const char* cle;
    int societe;
    int personne;
};

inline const TableDossier kTables[] = {
    {"FINANCES", "CODCLEF17", 1, 0},
    {"RESULTAT", "CODCLEF17", 1, 0},
    {"DIVSOC", "CODSOC", 1, 0},
    {"EVASOC", "CLEEVA", 1, 0},
    {"RETSURCO", "SOCCLIRUBR", 15, 1},
    {"PRODUITS", "SOCPROD", 2, 3},
    {"CREDBAIL", "CODDETTE", 1, 0},
    {"CHARSOC", "CODCHAR", 1, 0},
    {"PREVSOC", "CODPREV", 1, 0},
    {"PARTICIP", "CODSOCCLI", 16, 1},
    {"CLISOC", "CODSOC", 2, 1},
    {"RETCOSAL", "CODCLISOCRET", 9, 1},
    {"PROFCLI", "CODCLISOCPROF", 47, 1},
    {"PERIOCLI", "CODCLISOCPER", 10, 1},
    {"SALCLI", "CODCLISOCSAL", 10, 1},
    {"AUXILMED", "CODCLISOCAUX", 9, 1},
    {"REVENUS", "CODCLEF", 14, 1},
    {"BLOCAGES", "CODSOC", 1, 0},
};

// The dossier archive's tables: what a duplicate carries.
inline bool copiee(const std::string& table)
{
    return table != "PARTICIP" && table != "REVENUS" && table != "BLOCAGES" && table != "COMMENTE";
}

class DossierSociete : public Societes {
protected:
    // A company with two rows in every table (one per person where rows are a
    // person's), and a comment on its rates.
    void remplit(const std::string& code)
    {
        for (const char* personne : {"011000011", "011000021"}) {
            for (const TableDossier& t : kTables) {
                if (t.personne)
                    ligne(t.table, {{t.societe, code}, {t.personne, personne}});
                else if (std::string(personne) == "011000011")
                    ligne(t.table, {{t.societe, code}, {2, "2"}});
                else if (std::string(t.table) != "BLOCAGES" && std::string(t.table) != "DIVSOC")
                    ligne(t.table, {{t.societe, code}, {2, "1"}});
            }
        }
        ligne("COMMENTE", {{1, "CHARSOC1"}, {2, code + "1"}, {3, "00001"}, {4, "000"}, {5, "Taux négociés"}});
        ligne("COMMENTE", {{1, code}, {2, "01100001"}, {3, "00001"}, {4, "000"}, {5, "Dossier suivi"}});
    }
    std::map<std::string, int> compte(const std::string& code)
    {
        std::map<std::string, int> n;
        for (const TableDossier& t : kTables)
            n[t.table] = lignes(t.table, t.cle, t.societe, code);
        n["COMMENTE"] = lignes("COMMENTE", "CODCOM", 2, code + "1") + lignes("COMMENTE", "CODCOM", 1, code);
        n["SOCIETE"] = lignes("SOCIETE", "CODSOC", 2, code.substr(2));
        return n;
    }
};

/*
 * Checks that deleting a company clears its rows table by table, and that duplicating one copies
 * the right part of its dossier. Both operations act on CodeSocieteCourante, which the tests set
 * first. The fixture fills the tables for a company and counts its rows per table, both driven by
 * kTables, and the tests compare those counts between companies or between original and copy.
 */
#include "services/dossier/DonneesSociete.h"

#include "SocietesTestSupport.h"
#include "services/tables/Champs.h"
#include "shell/MenusSecondaires.h"

namespace {

// Each table that holds company rows: its walk key, company code field and
// person code field (0: none).
struct TableDossier {
    const char* table;
    const char* cle;
    int societe;
    int personne;
};

// Filling and counting both follow this list. A table added here is expected in a duplicate too,
// unless copiee excludes it.
const TableDossier kTables[] = {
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
bool copiee(const std::string& table)
{
    // COMMENTE isn't in kTables but compte reports it, so it has to be named here as well.
    return table != "PARTICIP" && table != "REVENUS" && table != "BLOCAGES" && table != "COMMENTE";
}

} // namespace

class DossierSociete : public Societes {
protected:
    // A company with two rows in every table (one per person where rows are a
    // person's), and a comment on its rates.
    void remplit(const std::string& code)
    {
        // Tables with a person field get one row for each of the two persons. The others get row
        // "2" on the first pass and row "1" on the second, except BLOCAGES and DIVSOC, which stay
        // at one row.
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
        // The company code sits in a different field in each comment: in field 2, followed by "1",
        // for the comment on rates, and in field 1 for the one on the dossier. compte adds up both
        // searches for that reason.
        ligne("COMMENTE", {{1, "CHARSOC1"}, {2, code + "1"}, {3, "00001"}, {4, "000"}, {5, "Taux négociés"}});
        ligne("COMMENTE", {{1, code}, {2, "01100001"}, {3, "00001"}, {4, "000"}, {5, "Dossier suivi"}});
    }
    std::map<std::string, int> compte(const std::string& code)
    {
        std::map<std::string, int> n;
        for (const TableDossier& t : kTables)
            n[t.table] = lignes(t.table, t.cle, t.societe, code);
        n["COMMENTE"] = lignes("COMMENTE", "CODCOM", 2, code + "1") + lignes("COMMENTE", "CODCOM", 1, code);
        // SOCIETE is searched by the code without its first two characters, which are the prefix
        // passed separately to societe.
        n["SOCIETE"] = lignes("SOCIETE", "CODSOC", 2, code.substr(2));
        return n;
    }
};

TEST_F(DossierSociete, DeletionLeavesNoRowOfTheCompanyInAnyTable)
{
    const std::string a = societe("01", "000001", "A SUPPRIMER");
    const std::string b = societe("01", "000002", "A GARDER");
    remplit(a);
    remplit(b); // the same person codes in the other company
    // Taken before the deletion, so that the other company's counts can be compared as a whole
    // afterwards.
    const auto avant = compte(b);
    CodeSocieteCourante = a;
    // Set on purpose: the deletion must go through and leave the flag cleared.
    LectureSeule = true;
    SupprimeDonneesSociete();
    EXPECT_FALSE(LectureSeule);
    // The current code stays as it was, even though its rows are gone.
    EXPECT_EQ(CodeSocieteCourante, a);
    for (const auto& [table, n] : compte(a))
        EXPECT_EQ(n, 0) << table;
    EXPECT_EQ(compte(b), avant);
}

TEST_F(DossierSociete, DuplicationCopiesTheDossierUnderANewCode)
{
    const std::string a = societe("01", "000001", "DUPONT SA", "44306184100047");
    remplit(a);
    CodeSocieteCourante = a;
    // The first OKI keeps the proposed name and SIRET, so both are reported as existing and the
    // window comes back. The second, with new values, goes through, and the company window then
    // opens on the new name.
    ScriptedRuntime& r = script("expect window FEN_DUPPLIQ\n"
                                "expect field SAI_RS=DUPONT SA\n"
                                "answer OKI\n"
                                "expect message Le SIRET 44306184100047 existe déjà pour la société DUPONT SA.\n"
                                "expect message La raison sociale DUPONT SA existe déjà.\n"
                                "expect window FEN_DUPPLIQ\n"
                                "set SAI_RS=DUPONT HOLDING\n"
                                "set SAI_SIRET=44306184100099\n"
                                "answer OKI\n"
                                "expect message Dupplication terminée !\n"
                                "expect window IFC_SAIENTR\n"
                                "expect field NOMSOCIETE=DUPONT HOLDING\n"
                                "answer ESC\n");
    DupliqueSociete();
    r.finish();
    EXPECT_EQ(CodeSocieteCourante, a);

    // The new code takes the old name and SIRET, while the row under the original code receives
    // the values typed in. Searching by the old name therefore finds the copy.
    const std::string copie = codeDe("DUPONT SA");
    ASSERT_EQ(copie.substr(0, 2), "01");
    // Without this check, the comparisons below could pass by setting the original against itself.
    ASSERT_NE(copie, a);
    HLitRecherche("SOCIETE", "CODSOC", copie);
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(SOCIETE.keyText(1), copie);
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "DUPONT SA");
    EXPECT_EQ(SOCIETE.text(societe::SIRET), "44306184100047");
    HLitRecherche("SOCIETE", "CODSOC", a);
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "DUPONT HOLDING");
    EXPECT_EQ(SOCIETE.text(societe::SIRET), "44306184100099");

    const auto original = compte(a);
    for (const auto& [table, n] : compte(copie)) {
        // Its row was already checked field by field above.
        if (table == "SOCIETE")
            continue;
        // Tables left out of a duplicate must count 0, so a row copied by mistake fails just like
        // one that is lacking.
        EXPECT_EQ(n, copiee(table) ? original.at(table) : 0) << table;
    }
}

TEST_F(DossierSociete, DuplicationWithoutAnOpenCompanyOnlyTellsTheUser)
{
    GatewayRecorder gateway;
    // A code made only of blanks stands for no open company. The log must then hold the error
    // message and nothing else.
    CodeSocieteCourante = "        ";
    DupliqueSociete();
    EXPECT_EQ(gateway.log(), (std::vector<std::string>{"ERREUR,Vous devez ouvrir la société que vous souhaitez duppliquer."}));
}

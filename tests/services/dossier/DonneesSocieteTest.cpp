/*
 * Fills two companies alike, deletes one and compares row counts per table: zero for it, unchanged
 * for the other.
 */
#include "services/dossier/DonneesSociete.h"

#include "DossierSocieteTestSupport.h"

TEST_F(DossierSociete, DeletionLeavesNoRowOfTheCompanyInAnyTable)
{
    const std::string a = societe("01", "000001", "A SUPPRIMER");
    const std::string b = societe("01", "000002", "A GARDER");
    remplit(a);
    remplit(b); // the same person codes in the other company
    const auto avant = compte(b);
    CodeSocieteCourante = a;
    // The deletion has to go through on a read-only company and leave the flag off.
    LectureSeule = true;
    SupprimeDonneesSociete();
    EXPECT_FALSE(LectureSeule);
    EXPECT_EQ(CodeSocieteCourante, a);
    for (const auto& [table, n] : compte(a))
        EXPECT_EQ(n, 0) << table;
    EXPECT_EQ(compte(b), avant);
}

/*
 * Checks that AlloueTampons empties the shared statement and study buffers, that LibereTampons
 * drops the statement table while reads still give zero, and that a statement line keeps its fixed
 * 90-byte layout. The buffers are globals, so what one test leaves in them would reach the next;
 * both tests therefore end with a fresh allocation.
 */
#include "payroll/TableSalariesEtat.h"
#include "print/Grapheur.h"
#include "services/ParamDTA.h"
#include "services/dossier/ParametresIR.h"
#include "shell/Tampons.h"
#include "studies/TamponsGraphiques.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Tampons, AllocationZeroesEveryBuffer)
{
    // Non-empty values go in first, so the zeros read after the call can only come from
    // AlloueTampons.
    TableSalariesEtat[5].Base.fixe(1234.5);
    TableSalariesEtat[LigneTotaux].FixeCode("99");
    TableParam[3] = "X";
    ParametresIR.Annee = "2023";
    ParametresIR.Valeurs[107] = 1;
    TamponFondsRoulement[899] = 7;
    TamponLiquidite[0] = 7;
    NbSalariesEtat = 12;

    AlloueTampons();
    double somme = 0;
    for (int i = 1; i <= NombreLignesEtat; ++i)
        somme += TableSalariesEtat[i].Base.valeur() + TableSalariesEtat[i].MontantPatronal.valeur();
    EXPECT_EQ(somme, 0);
    EXPECT_EQ(TableSalariesEtat[LigneTotaux].Code(), "");
    EXPECT_LT(NbSalariesEtat, 0);
    EXPECT_EQ(TableParam[3], "");
    EXPECT_EQ(ParametresIR.Annee, "");
    EXPECT_EQ(ParametresIR.Valeurs[107], 0);
    EXPECT_EQ(TamponFondsRoulement[899], 0);
    EXPECT_EQ(TamponLiquidite[0], 0);

    NomGraphe = "x";
    LibereTampons();
    EXPECT_FALSE(TableSalariesEtat.allocated());
    EXPECT_EQ(NomGraphe, "");
    // A late reader gets a zeroed line, never freed memory.
    EXPECT_EQ(TableSalariesEtat[1].MontantSalarial.valeur(), 0);
    AlloueTampons();
}

TEST(Tampons, StatementLineLayout)
{
    AlloueTampons();
    LigneEtat& ligne = TableSalariesEtat[1];
    ligne.FixeCode("45X");
    ligne.FixeLibelle("CSG déductible");
    ligne.Base.fixe(2500.25);
    ligne.TauxSalarial.fixe(0.068);
    ligne.MontantAutre.fixe(-12.5);

    const auto* octets = reinterpret_cast<const uint8_t*>(&ligne);
    EXPECT_EQ(octets[0], 2); // code: length byte, cut to 2
    EXPECT_EQ(octets[1], '4');
    EXPECT_EQ(octets[3], 14); // label: 14 Windows-1252 characters
    // Offset 9: the label field starts at 3 with its length byte, then come the five characters of
    // "CSG d".
    EXPECT_EQ(octets[3 + 1 + 5], 0xE9); // "é" as one byte
    EXPECT_EQ(ligne.Code(), "45");
    EXPECT_EQ(ligne.Libelle(), "CSG déductible");
    EXPECT_DOUBLE_EQ(ligne.Base.valeur(), 2500.25);
    // 0.068 has no exact binary form, unlike 2500.25 and -12.5, hence the tolerance.
    EXPECT_NEAR(ligne.TauxSalarial.valeur(), 0.068, 1e-11);
    EXPECT_DOUBLE_EQ(ligne.MontantAutre.valeur(), -12.5);
    // Line 2 starts 90 bytes after line 1.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&TableSalariesEtat[2]) - octets, 90);
    EXPECT_EQ(TableSalariesEtat[0].Base.valeur(), 0); // outside 1..101: scratch line
    AlloueTampons();
}

} // namespace

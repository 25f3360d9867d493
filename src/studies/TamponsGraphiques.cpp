/*
 * Keeps the chart amounts and labels in two fixed byte buffers and converts them on each access.
 * Numbers given from 1 become byte offsets, and those out of range are ignored or read as 0 or an
 * empty text.
 */
#include "studies/TamponsGraphiques.h"

#include "services/tables/Enregistrement.h"
#include "services/tables/Real48.h"

std::array<uint8_t, 900> TamponFondsRoulement{};
std::array<uint8_t, 84> TamponLiquidite{};

namespace {

constexpr int kOctetsReel = 6;
constexpr int kOctetsLibelle = 21; // a length byte and 20 characters

// Byte offset of amount (bar, series, column), -1 out of range.
int position(int barre, int serie, int colonne)
{
    if (barre < 1 || barre > 5 || serie < 1 || serie > 10 || colonne < 1 || colonne > 3)
        return -1;
    // Columns vary fastest, then series, then bars: (2, 3, 1) gives (12 * 3 + 0) * 6 = 216. The
    // last amount, (5, 10, 3), starts at 894 and ends the 900 bytes.
    return (((barre - 1) * 10 + serie - 1) * 3 + colonne - 1) * kOctetsReel;
}

} // namespace

double TableauGraphe(int barre, int serie, int colonne)
{
    const int p = position(barre, serie, colonne);
    return p < 0 ? 0.0 : real48ToDouble(TamponFondsRoulement.data() + p);
}

void FixeTableauGraphe(int barre, int serie, int colonne, double valeur)
{
    const int p = position(barre, serie, colonne);
    if (p >= 0)
        doubleToReal48(valeur, TamponFondsRoulement.data() + p);
}

void VideTableauGraphe()
{
    TamponFondsRoulement.fill(0);
}

std::string LibelleGraphe(int numero)
{
    if (numero < 1 || numero > 4)
        return {};
    // Label 4 starts at 63 and its 21 bytes end the buffer.
    return readBufferText(TamponLiquidite.data() + (numero - 1) * kOctetsLibelle, kOctetsLibelle - 1);
}

void FixeLibelleGraphe(int numero, const std::string& libelle)
{
    if (numero >= 1 && numero <= 4)
        writeBufferText(TamponLiquidite.data() + (numero - 1) * kOctetsLibelle, kOctetsLibelle - 1, libelle);
}

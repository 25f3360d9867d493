/*
 * Holds the statement lines in one heap block that is made on first use and can be dropped and
 * made again. Line and real accessors convert between stored bytes and C++ values.
 */
#include "payroll/TableSalariesEtat.h"

#include "services/tables/Enregistrement.h"
#include "services/tables/Real48.h"

#include <algorithm>

TTableSalariesEtat TableSalariesEtat;
int16_t NbSalariesEtat = -1;

double Reel48::valeur() const
{
    return real48ToDouble(octets.data());
}

void Reel48::fixe(double valeur)
{
    doubleToReal48(valeur, octets.data());
}

std::string LigneEtat::Code() const
{
    return readBufferText(CodeOctets, 2);
}

void LigneEtat::FixeCodeTexte(std::string_view code)
{
    writeBufferText(CodeOctets, 2, code);
}

std::string LigneEtat::Libelle() const
{
    return readBufferText(LibelleOctets, 50);
}

void LigneEtat::FixeLibelle(std::string_view libelle)
{
    writeBufferText(LibelleOctets, 50, libelle);
}

LigneEtat& TTableSalariesEtat::autreLigne(int numero)
{
    if (numero < 1 || numero > NombreLignesEtat) {
        // Zeroed at each call, so what was written through an earlier bad number is not read back.
        // Two such references share this one line.
        horsLimites_ = LigneEtat{};
        return horsLimites_;
    }
    if (!lignes_)
        allocate();
    return (*lignes_)[static_cast<size_t>(numero - 1)];
}

void TTableSalariesEtat::allocate()
{
    // Value-initialised: every byte 0, so an unset statement sums to 0.
    lignes_ = std::make_unique<std::array<LigneEtat, NombreLignesEtat>>();
}

void TTableSalariesEtat::release()
{
    // References to lines obtained earlier dangle from here on; the next access allocates a new
    // zeroed block.
    lignes_.reset();
}

void TTableSalariesEtat::clear()
{
    if (!lignes_)
        allocate();
    else
        lignes_->fill(LigneEtat{});
}

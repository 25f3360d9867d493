/*
 * Puts the run's global work buffers in their empty state at start-up and shutdown; a line count
 * of -1 makes loops from 1 up to it run no pass.
 */
#include "shell/Tampons.h"

#include "payroll/TableSalariesEtat.h"
#include "print/Grapheur.h"
#include "services/ParamDTA.h"
#include "services/dossier/ParametresIR.h"
#include "studies/TamponsGraphiques.h"

namespace {

void videTout()
{
    VideTableParam(TableParam);
    ParametresIR = TParametresIR{};
    TamponFondsRoulement.fill(0);
    TamponLiquidite.fill(0);
    NbSalariesEtat = -1;
}

} // namespace

void AlloueTampons()
{
    videTout();
    TableSalariesEtat.allocate();
}

void LibereTampons()
{
    videTout();
    TableSalariesEtat.release();
    NomGraphe.clear();
}

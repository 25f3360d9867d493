#include "exchange/EchangeDossier.h"

#include "services/WinDev.h"

// Not built yet: each entry says so instead of doing nothing.
void GereListeSalaries(const std::string&)
{
    ExecuteWinDev("INFO,Cette fonction n'est pas encore disponible : liste des salariés.");
}

void ExporteQuillane()
{
    ExecuteWinDev("INFO,Cette fonction n'est pas encore disponible : export vers la suite bureautique.");
}

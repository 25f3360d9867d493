/*
 * Answers the office-suite export request with an unavailable-function notice only.
 */
#include "exchange/EchangeDossier.h"

#include "services/WinDev.h"

void ExporteQuillane() { FonctionNonDisponible("export vers la suite bureautique"); }

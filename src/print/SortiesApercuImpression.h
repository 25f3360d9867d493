#pragma once

class QPrinter;

// Gives the preview form its outputs (printer, PDF, Word, e-mail and the
// panel of the last documents), from print/Sorties.h.
void InstalleSortiesImpression();

// The printer of the outputs: the system's current printer, changed by the
// printer set-up dialog (tests point it at a PDF file).
QPrinter& ImprimanteSorties();

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writing and reading the fields of the current window through the gateway.
// Yes/No values are "O"/"N" on the system side and "1"/"0" in the windows'
// switch controls: the window project is asked each time whether a control is
// a switch. List lines hold up to 10 columns separated by tabs, numbered
// from 1.

// Shows a value in a field. Blanks are removed from the name, trailing blanks
// from the value, double quotes become single quotes; "O"/"N" become "1"/"0"
// for a switch.
void AfficheChamp(std::string_view nom, std::string_view valeur);

// Reads a field into `sortie`. With a column above 0, only that column of the
// tab-separated value (empty when the line has fewer); otherwise the whole
// value, with "1"/"0" of a switch turned into "O"/"N". The name may carry a
// list index after a comma ("NOM,3").
void RecupereChamp(std::string_view nom, int32_t colonne, std::string& sortie);

// Reads one column (1 to 10) of the selected line of a list into `sortie`,
// and leaves it in TexteRetourWinDev as well.
void ChoixListe(std::string_view liste, int32_t colonne, std::string& sortie);

#pragma once

#include <string>
#include <vector>

class Tsimpression;

// The page that sets an annuity against an annuity at a zero rate, age by
// age: the table in a first column, the line chart of both series with its
// legend in a second one, then a closing text. Shared by the savings-plan,
// pension and Madelin reports, which differ only by the settings below.

struct LigneComparaisonRente {
    std::string age; // first cell
    std::string etiquette; // the chart's label
    std::string rente0, renteTaux; // cells 2 and 3, as printed
    std::string brut0, brutTaux; // the chart's values, as stored
};

struct PageComparaisonRente {
    std::vector<LigneComparaisonRente> lignes;
    std::string entete2 = "Rente", entete3 = "Rente"; // first header row
    // The rate of the third column and of the chart's second series, in
    // percent ("2.5", "2"). The second header row and the legend write it
    // beside the zero rate in one form, two decimals and a decimal comma:
    // "taux 2,50 %" beside "taux 0,00 %", "Taux 2,50 %" (green mark) above
    // "Taux 0,00 %" (red mark).
    std::string taux;
    int tailleCorps = 9; // body rows' size in points
    int lignesAvantGraphe = 12; // lines advanced in the second column
    bool ligneAvantFin = true; // a line and a new table before the block closes
    bool ligneApresFin = true; // a line after it
    bool avecTexteFinal = true; // `texteFinal` printed after the closing row
    std::string texteFinal;
};

// The chart's descriptor: series 1 the zero-rate annuity, series 2 the other,
// one label per age.
std::vector<std::string> DescripteurComparaisonRente(const std::vector<LigneComparaisonRente>& lignes);

// The chart's size in mm: 120 x 50, narrowed to a column that is not as wide.
float LargeurGrapheComparaison(float largeurColonne);

// Prints the page from the current position. `rang` counts the body rows
// (even: "G90", odd: "G94") and runs on from one page to the next; the
// count after the last row is returned.
//
// The two-column block is used when the table and the chart column both fit
// above the page's bottom. A table too long for that prints across the page,
// breaking over pages as any table, and the chart with its legend follows
// it, centred: every row prints, no block stays open and the margins after
// are the page's.
int ImprimeComparaisonRente(Tsimpression& impression, const PageComparaisonRente& page, int rang = 0);

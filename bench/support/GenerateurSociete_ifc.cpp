// The generated company's fingerprints that read the valuation's work areas.
#include "GenerateurSociete.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/TableauxIFC.h"

#include <sstream>

namespace generateur {

// Reads the global entries a valuation has left, numbered from 1, so it must run before another
// valuation replaces them. With no entry the text is empty.
std::string EmpreinteIFC()
{
    std::ostringstream o;
    // Nine significant digits tell any two 32-bit floats apart; the default six would print close
    // values alike.
    o.precision(9);
    for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
        const EntreeIFC& e = TableauxIFC[i];
        o << e.Code << '|' << e.Nom << '|' << e.Categorie << '|' << e.Age << '|' << e.Sexe << '|' << e.AgeDepart << '|'
          << e.AnneeDepart << '|' << e.NbMois << '|' << e.Indemnite << '|' << e.Passif << '|' << e.ValeurActuelle << '|'
          << e.SalaireTerme << '|' << e.Charges << '|' << e.MarqueMinimum << '|' << e.MarqueLicenciement << '|'
          << e.AncienneteDepart << '|' << e.AncienneteActuelle << '\n';
    }
    return o.str();
}

// Works like EmpreinteIFC on the medal rows, and gives eight figures for each medal number up to
// kMedailles, whether or not the person reaches it.
std::string EmpreinteMedailles()
{
    std::ostringstream o;
    o.precision(9);
    for (int32_t i = 1; i <= NbSalariesMedailles; ++i) {
        const R_SALMed& r = MedaillesSalaries[i];
        // The casts to int make these counts print as numbers even if their type is as small as a
        // char, which a stream would print as a character.
        o << r.Code << '|' << r.Nom << '|' << r.Categorie << '|' << r.Age << '|' << r.Sexe << '|'
          << int(r.PremiereMedaille) << '|' << int(r.DerniereMedaille) << '|' << int(r.NbMedailles) << '|'
          << r.AncienneteActuelle << '|' << r.AgeDepart;
        for (int m = 1; m <= kMedailles; ++m)
            o << '|' << r.AgeMedaille[m] << ',' << r.AnneeMedaille[m] << ',' << r.MoisMedaille[m] << ','
              << r.MontantMedaille[m] << ',' << r.SalaireMedaille[m] << ',' << r.ChargesMedaille[m] << ','
              << r.PassifMedaille[m] << ',' << r.SeuilMedaille[m];
        o << '\n';
    }
    return o.str();
}

} // namespace generateur

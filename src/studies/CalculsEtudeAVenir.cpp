#include "studies/CalculsEtudeAVenir.h"

void CalculeActifNet()
{
}

void CalculeGoodwill()
{
}

void CalculeValeurRendement()
{
}

void CalculeValeurProductivite()
{
}

void CalculeValeurMixte()
{
}

void CalculeCashFlows()
{
}

void CalculeValeurPER()
{
}

// --- Pension walk and retirement chart ---
#if !__has_include("studies/RetraitesPersonnes.h")
void CalculeRetraitesSalaries(const std::string& /*categorie*/, const std::string& /*personne*/)
{
}

void GrapheRetraite(const std::string& /*imprimeSansVoir*/, const std::string& /*personne*/, bool /*simule*/)
{
}
#endif
// --- end of the pension walk's block ---

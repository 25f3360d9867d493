#include "studies/CalculsEtudeAVenir.h"

void GrapheBilan(const std::string& /*imprimeSansVoir*/, int16_t /*colonne*/, int16_t /*annee*/)
{
}

void GrapheCompteResultat(const std::string& /*imprimeSansVoir*/, int16_t /*colonne*/, int16_t /*annee*/)
{
}

void GrapheFondsRoulement(const std::string& /*imprimeSansVoir*/, int16_t /*colonne*/, int16_t /*annee*/)
{
}

void GrapheLiquidite(const std::string& /*imprimeSansVoir*/, int16_t /*colonne*/, int16_t /*annee*/)
{
}

void ValeursFondsRoulement(const std::string& /*drapeau*/)
{
}

void ValeursLiquidite(const std::string& /*drapeau*/)
{
}

void ChargeAnnexe1()
{
}

void ChargeAnnexe2()
{
}

void ChargeAnnexe3()
{
}

void ChargeAnnexe4()
{
}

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

/*
 * Gives the valuation steps empty bodies, so calling one changes no table.
 */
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

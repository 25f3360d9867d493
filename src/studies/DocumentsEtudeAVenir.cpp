/*
 * Three empty functions: a call returns at once, without queuing or writing.
 */
#include "studies/DocumentsEtudeAVenir.h"

void ImpPerteExploitation(const std::string& /*prefixe*/)
{
}

void ImpPrevoyanceGlobale(const std::string& /*prefixe*/)
{
}

void ImpPrevoyancePersonnelle(const std::string& /*prefixe*/)
{
}

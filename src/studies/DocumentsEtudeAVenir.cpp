#include "studies/DocumentsEtudeAVenir.h"

void ImpEvaluation(const std::string& /*prefixe*/)
{
}

void ImpPERE(const std::string& /*argument*/)
{
}

void ImpPerteExploitation(const std::string& /*prefixe*/)
{
}

void ImpPrevoyanceGlobale(const std::string& /*prefixe*/)
{
}

void ImpPrevoyancePersonnelle(const std::string& /*prefixe*/)
{
}

void PrepareRetraiteExistante(const ContexteRetraiteDirigeant& /*contexte*/)
{
}

void PrepareRetraiteSimulee(const ContexteRetraiteDirigeant& /*contexte*/)
{
}

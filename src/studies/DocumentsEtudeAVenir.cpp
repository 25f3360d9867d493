#include "studies/DocumentsEtudeAVenir.h"

void ImpEvaluation(const std::string& /*prefixe*/)
{
}

void ImpPERE(const std::string& /*argument*/)
{
}

void PrepareRetraiteExistante(const ContexteRetraiteDirigeant& /*contexte*/)
{
}

void PrepareRetraiteSimulee(const ContexteRetraiteDirigeant& /*contexte*/)
{
}

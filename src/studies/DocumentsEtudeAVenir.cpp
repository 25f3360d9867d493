#include "studies/DocumentsEtudeAVenir.h"

void ImpEvaluation(const std::string& /*prefixe*/)
{
}

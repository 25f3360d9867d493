#include "ifc/EcransIFC.h"

void LanceImpressions() {}
void EcranCalculIFC(std::string&) {}
void ParametresIFCMedailles() {}
void AssistantPassifSocial() {}

#include "ifc/EcransIFC.h"

bool CalculIFCDemande = false;

void LanceImpressions() {}
void EcranCalculIFC(std::string&) {}
void EcranConventionsCollectives() {}
void ParametresIFCMedailles() {}
void AssistantPassifSocial() {}
void Turn_Over() {}
void EcranTableMortalite() {}

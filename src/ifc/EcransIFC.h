#pragma once

#include <string>

// Entry points of the IFC screens that the shell menus call. The screens come
// with the IFC subsystem; until then each entry says so to the user and
// returns.

// Read by EcranCalculIFC and AssistantPassifSocial: value every employee first.
extern bool CalculIFCDemande;

void LanceImpressions();
// `code` receives the answer that ended the window.
void EcranCalculIFC(std::string& code);
void EcranConventionsCollectives();
void ParametresIFCMedailles();
void AssistantPassifSocial();
void Turn_Over();
void EcranTableMortalite();

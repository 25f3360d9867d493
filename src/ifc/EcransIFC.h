#pragma once

#include "ifc/TableauxIFC.h"

#include <string>

// Entry points of the IFC screens that the shell menus call. The screens come
// with the IFC subsystem; until then each entry says so to the user and
// returns.

// EcranCalculIFC and AssistantPassifSocial read AffichageSyntheseIFC
// (ifc/TableauxIFC.h): set, they value every employee first.

// `code` receives the answer that ended the window.
void EcranCalculIFC(std::string& code);
void EcranConventionsCollectives();
void ParametresIFCMedailles();
void AssistantPassifSocial();
void Turn_Over();
void EcranTableMortalite();

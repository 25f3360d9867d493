#pragma once

#include "platform/ini/IniFile.h"

#include <filesystem>

// "sys.vek", the settings file in the program's folder (print colours, page
// numbering, last saved documents). The folder is the installation's program
// folder unless one is fixed here (tests).
void FixeDossierProgramme(const std::filesystem::path& dossier);
std::filesystem::path CheminSysVek();
inline IniFile SysVek() { return IniFile(CheminSysVek()); }

#pragma once

#include "platform/process/NativePath.h"
#include "platform/windows/MessageBox.h"
#include "print/Grapheur.h"
#include "services/ContexteDossier.h"
#include "services/DonneesReference.h"

#include <cstdint>
#include <filesystem>
#include <string>

// A data folder `racine` made ready for printing studies: its work folder,
// the installation root, a chart program that draws nothing, every message
// answered with its first button, the reference tables installed.
inline bool OuvreDossierImpression(const std::filesystem::path& racine, std::string& erreur)
{
    std::filesystem::create_directories(racine / "TRAV");
    RepertoireTravail = (racine / "TRAV").string() + "/";
    setInstallationRoot(racine);
    setGrapherProgram("/bin/true");
    setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
    return InstalleDonneesReference(DossierDonneesReference(), erreur);
}

// Undoes the process-wide settings of OuvreDossierImpression.
inline void FermeDossierImpression()
{
    setMessageBoxResponder({});
    setGrapherProgram({});
    resetInstallationRoot();
}

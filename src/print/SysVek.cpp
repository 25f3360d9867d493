/*
 * Gives the path of "sys.vek": a fixed folder comes first, and fixing an empty path brings the
 * program folder back.
 */
#include "print/SysVek.h"

#include "platform/process/NativePath.h"

namespace {
std::filesystem::path& dossierProgramme()
{
    static std::filesystem::path dossier;
    return dossier;
}
} // namespace

void FixeDossierProgramme(const std::filesystem::path& dossier)
{
    dossierProgramme() = dossier;
}

std::filesystem::path CheminSysVek()
{
    return (dossierProgramme().empty() ? programFolder() : dossierProgramme()) / "sys.vek";
}

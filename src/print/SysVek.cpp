#include "print/SysVek.h"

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
    return dossierProgramme().empty() ? std::filesystem::path("sys.vek") : dossierProgramme() / "sys.vek";
}

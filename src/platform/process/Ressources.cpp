/*
 * Locates a shipped folder by trying the directory of the running executable, then its parent,
 * then the source directory fixed at compile time in IFC_SOURCE_DIR.
 */
#include "platform/process/Ressources.h"

#include <system_error>

namespace {

bool convient(const std::filesystem::path& dossier, const std::filesystem::path& temoin)
{
    std::error_code ec;
    if (temoin.empty())
        return std::filesystem::is_directory(dossier, ec);
    return std::filesystem::is_regular_file(dossier / temoin, ec);
}

} // namespace

std::filesystem::path CheminRessource(const std::filesystem::path& relatif, const std::filesystem::path& temoin)
{
    std::error_code ec;
    const std::filesystem::path programme = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    if (!ec) {
        for (const auto& candidat : {programme / relatif, programme / ".." / relatif})
            if (convient(candidat, temoin))
                return candidat.lexically_normal();
    }
    // This last resort is returned without a test, so the caller may get a folder that does not
    // exist or lacks temoin.
    return (std::filesystem::path(IFC_SOURCE_DIR) / relatif).lexically_normal();
}

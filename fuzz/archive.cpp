// Dossier archives (".ZIP"/".CXT") through the archive reader: members
// counted, checked and extracted into a scratch folder under small limits.
// Any file left outside that folder stops the run; what was extracted is
// removed before the next input.
#include "FuzzSupport.h"

#include "platform/process/NativePath.h"
#include "platform/zip/ZipArchive.h"

#include <cstdio>
#include <set>

namespace fs = std::filesystem;
namespace zip = platform::zip;

namespace {

std::set<std::string> noms(const fs::path& dossier)
{
    std::set<std::string> n;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dossier, ec))
        n.insert(e.path().filename().string());
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path base = fuzzScratch();
    const fs::path archive = base / "dossier.CXT";
    const fs::path cible = base / "cible";
    fuzzVide(cible);
    fuzzEcrit(archive, fuzzOctets(data, size));
    zip::ZipError erreur = zip::ZipError::None;
    if (zip::countMembers(archive, erreur) < 0)
        return 0;
    zip::ExtractRules regles;
    regles.accept = [](std::string_view nom) { return matchesMask(nom, "*.EXT"); };
    regles.maxMemberBytes = 1 << 20;
    regles.maxTotalBytes = 4 << 20;
    const zip::ExtractResult r = zip::extractMembers(archive, cible, regles);
    // Only what the result names is in the folder, and nothing beside it.
    const std::set<std::string> ecrits(r.written.begin(), r.written.end());
    if (noms(cible) != ecrits || noms(base) != std::set<std::string>{"cible", "dossier.CXT"}) {
        std::fprintf(stderr, "Fichier écrit hors de ce que l'extraction annonce\n");
        __builtin_trap();
    }
    return 0;
}

#include "support/TestSupport.h"

#include "services/WinDev.h"
#include "services/tables/HF.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

GatewayRecorder::GatewayRecorder()
{
    auto runtime = std::make_unique<RecordingRuntime>();
    runtime_ = runtime.get();
    installWindowRuntime(std::move(runtime));
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
    TexteRetourWinDev.clear();
    ChampCourantWinDev.clear();
    TexteLongWinDev.clear();
    ValeurRetourWinDev = 0;
    ValeurReelleWinDev = 0;
}

GatewayRecorder::~GatewayRecorder()
{
    installWindowRuntime(nullptr);
    ModuleWinDevDemarre = false;
}

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path()
        / ("ifcsocial-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

DataFolder::DataFolder()
{
    while (hfTransactionProfondeur() > 0)
        HTransactionAnnule();
    HFerme("");
    HSubstNom("CCN", "CCN");
    LectureSeule = false;
    HSubstRep("D:\\DEDEVE", dir_.path().string());
}

DataFolder::~DataFolder()
{
    while (hfTransactionProfondeur() > 0)
        HTransactionAnnule();
    HFerme("");
    LectureSeule = false;
    HSubstRep("D:\\DEDEVE", "?");
}

std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

ScriptedRuntime& installeScript(const std::string& texte, const std::filesystem::path& dossier,
                                const std::filesystem::path& descriptions)
{
    auto runtime = std::make_unique<ScriptedRuntime>(parseWindowScript(texte, dossier / "session.txt"), descriptions);
    ScriptedRuntime& r = *runtime;
    installWindowRuntime(std::move(runtime));
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
    return r;
}

void ecritDescription(const std::filesystem::path& descriptions, const std::string& code, const std::string& json)
{
    std::filesystem::create_directories(descriptions);
    std::ofstream(descriptions / (code + ".json")) << json;
}

bool toolAvailable(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

bool underCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

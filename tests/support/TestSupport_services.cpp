// The helpers over the gateway and the tables (support/TestSupport.h): they
// need the services' library, which the platform's tests do not link.
#include "support/TestSupport.h"

#include "services/DonneesReference.h"
#include "services/WinDev.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>

GatewayRecorder::GatewayRecorder()
{
    auto runtime = std::make_unique<RecordingRuntime>();
    // The pointer is taken before the move empties the unique_ptr; runtime_ only observes the
    // recorder and does not own it.
    runtime_ = runtime.get();
    installWindowRuntime(std::move(runtime));
    // The gateway's state is global, so what an earlier test left there is reset before this one
    // reads it.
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

DataFolder::DataFolder()
    : DataFolder(std::filesystem::path())
{
}

DataFolder::DataFolder(std::filesystem::path dossier)
    : dossier_(std::move(dossier))
{
    // An empty path, as the default constructor passes, makes the object create its own folder,
    // held in dir_ as long as the object lives.
    if (dossier_.empty())
        dossier_ = dir_.emplace().path();
    // Transactions can nest: a depth of 2 takes two cancels, and the files are closed only once
    // the depth is 0.
    while (hfTransactionProfondeur() > 0)
        HTransactionAnnule();
    HFerme("");
    HSubstNom("CCN", "CCN");
    LectureSeule = false;
    HSubstRep("D:\\DEDEVE", dossier_.string());
}

DataFolder::~DataFolder()
{
    while (hfTransactionProfondeur() > 0)
        HTransactionAnnule();
    HFerme("");
    LectureSeule = false;
    // The substitution is global and would outlive this object, still naming a folder that may go
    // with dir_.
    HSubstRep("D:\\DEDEVE", "?");
}

namespace {

// Return on each question box: the default button.
class ScriptEntree : public ScriptedRuntime {
public:
    using ScriptedRuntime::ScriptedRuntime;

protected:
    bool askYesNo(const std::string&) override { return true; }
    // The default button here gives the opposite answer to askYesNo.
    bool askYesNoKeeping(const std::string&) override { return false; }
};

// Runtime must derive from ScriptedRuntime. The reference returned is to the installed object, so
// it must not be used once another runtime replaces it.
template <class Runtime>
ScriptedRuntime& installe(const std::string& texte, const std::filesystem::path& dossier,
                          const std::filesystem::path& descriptions)
{
    auto runtime = std::make_unique<Runtime>(parseWindowScript(texte, dossier / "session.txt"), descriptions);
    ScriptedRuntime& r = *runtime;
    installWindowRuntime(std::move(runtime));
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
    return r;
}

} // namespace

ScriptedRuntime& installeScript(const std::string& texte, const std::filesystem::path& dossier,
                                const std::filesystem::path& descriptions)
{
    return installe<ScriptedRuntime>(texte, dossier, descriptions);
}

ScriptedRuntime& installeScriptEntree(const std::string& texte, const std::filesystem::path& dossier,
                                      const std::filesystem::path& descriptions)
{
    return installe<ScriptEntree>(texte, dossier, descriptions);
}

bool chargeTauxGeneraux2025(std::string& erreur)
{
    std::vector<LigneReference> lignes;
    if (!LitTauxGeneraux(DossierDonneesReference() / "param" / "param-2025.csv", lignes, erreur) || lignes.empty())
        return false;
    // Clearing waits until a line has been read, so a failed load leaves PARAM as it was.
    PARAM.clear();
    for (const ValeurReference& v : lignes.front().valeurs)
        PARAM.setReal(v.champ, v.nombre, std::max(1, v.indice));
    return true;
}

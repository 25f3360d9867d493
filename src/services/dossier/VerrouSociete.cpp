#include "services/dossier/VerrouSociete.h"

#include "platform/hf/RecordLocks.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <filesystem>
#include <memory>

namespace {

struct Verrou {
    std::unique_ptr<platform::hf::RecordLocks> verrous;
    std::string dossier;
    std::string code;
    int64_t numero = 0;
};

Verrou& verrou()
{
    static Verrou v;
    return v;
}

std::string codeSur8(const std::string& code)
{
    return CompleteChaine(NettoieChaine(code, 2), 8);
}

// Finds the company's row, adding it when missing; its record number, 0 when
// it cannot be had.
int64_t ligneBlocage(const std::string& code)
{
    HLitRecherche("BLOCAGES", "CODSOC", code);
    if (!HEnDehors() && NettoieChaine(BLOCAGES.text(blocages::CODSOC), 2) == NettoieChaine(code, 2))
        return HNumEnr();
    const bool lectureSeule = LectureSeule;
    LectureSeule = false; // the lock row is not dossier data
    HRaz("BLOCAGES");
    BLOCAGES.setText(blocages::CODSOC, code);
    BLOCAGES.setText(blocages::MARQUE, "E");
    HAjoute("BLOCAGES");
    LectureSeule = lectureSeule;
    if (hfLastWriteStatus() != HFWriteStatus::Done)
        return 0;
    return HNumEnr();
}

} // namespace

bool BloqueSociete(const std::string& codeDemande)
{
    Verrou& v = verrou();
    const std::string code = codeSur8(codeDemande);
    if (!v.code.empty() && v.code == code && v.dossier == hfDataFolder())
        return true;
    HFerme("BLOCAGES");
    const int64_t numero = ligneBlocage(code);
    if (numero == 0)
        return false;
    // The locked read tells whether another station holds the row; the lock
    // is then handed to this unit, so that closing the tables keeps it.
    HLitRechercheBloque("BLOCAGES", "CODSOC", code);
    if (HDejaBloque())
        return false;
    const int64_t lu = HEnDehors() ? numero : HNumEnr();
    HFerme("BLOCAGES");
    const std::string dossier = hfDataFolder();
    if (!v.verrous || v.dossier != dossier) {
        LibereVerrouSociete();
        v.verrous = std::make_unique<platform::hf::RecordLocks>(std::filesystem::path(dossier) / HFFichierVerrous);
        v.dossier = dossier;
    }
    const int64_t ligne = lu;
    if (!v.verrous->tryLock("BLOCAGES", ligne))
        return false; // taken by another station in between
    if (!v.code.empty() && v.numero != ligne)
        v.verrous->unlock("BLOCAGES", v.numero);
    v.code = code;
    v.numero = ligne;
    return true;
}

std::string SocieteBloquee()
{
    return verrou().code;
}

void LibereVerrouSociete()
{
    Verrou& v = verrou();
    if (v.verrous && !v.code.empty())
        v.verrous->unlock("BLOCAGES", v.numero);
    v.code.clear();
    v.numero = 0;
}

void ActualiseVerrouSociete()
{
    if (!verrou().code.empty() && codeSur8(CodeSocieteCourante) != verrou().code)
        LibereVerrouSociete();
}

// Dossier archives (".ZIP"/".CXT") through the whole company import, into a
// scratch data folder. The first byte picks the import: a new company, or the
// server's archive replacing its company's rows. Any file left outside the
// data folder, or any file of the unpacking left behind, stops the run.
#include "FuzzSupport.h"

#include "exchange/EchangeDossier.h"
#include "services/ContexteDossier.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// <scratch>/a/b/{donnees,travail,entree}: a member that climbs out of the
// unpacking folder lands in one of the levels checked.
struct Dossiers {
    fs::path a, b, donnees, travail, entree;
    std::set<std::string> racine;
    Dossiers()
    {
        a = fuzzScratch() / "a";
        b = a / "b";
        donnees = b / "donnees";
        travail = b / "travail";
        entree = b / "entree";
        for (const fs::path& p : {donnees, travail, entree})
            fs::create_directories(p);
        fs::current_path(travail);
        racine = noms("/");
        fuzzPasserelleMuette();
    }
    static std::set<std::string> noms(const fs::path& dossier)
    {
        std::set<std::string> n;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dossier, ec))
            n.insert(e.path().filename().string());
        return n;
    }
};

Dossiers& dossiers()
{
    static Dossiers d;
    return d;
}

void verifie(const fs::path& dossier, const std::set<std::string>& attendus)
{
    for (const std::string& nom : Dossiers::noms(dossier)) {
        if (!attendus.count(nom)) {
            std::fprintf(stderr, "Fichier écrit hors du dossier de données : %s\n", (dossier / nom).c_str());
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Dossiers& d = dossiers();
    while (hfTransactionProfondeur() > 0)
        HTransactionAnnule();
    HFerme("");
    fuzzVide(d.donnees);
    fuzzVide(d.entree);
    resetDossierContext();
    CodeLogiciel = "IFC";
    NumeroUtilisateur = "01";
    LectureSeule = false;
    HSubstNom("CCN", "CCN");
    HSubstRep("D:\\DEDEVE", d.donnees.string());
    RepertoireTravail = d.travail.string() + "/";

    const bool serveur = data[0] & 1;
    const fs::path archive = d.entree / (serveur ? "01000001.CXT" : "dossier.ZIP");
    fuzzEcrit(archive, fuzzOctets(data + 1, size - 1));
    ImporteSociete(serveur ? 2 : 3, archive.string());
    HFerme("");

    verifie(d.travail, {});
    verifie(d.entree, {archive.filename().string()});
    verifie(d.b, {"donnees", "travail", "entree"});
    verifie(d.a, {"b"});
    verifie(fuzzScratch(), {"a"});
    verifie("/", d.racine);
    return 0;
}

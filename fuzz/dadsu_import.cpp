// DADS-U files through the import into the table engine: the file read line
// by line, refused or its company chosen and checked, the company and its employees
// written, in a unit of work that is rolled back after each input so that
// every run starts from the same data folder. Every question is answered yes.
// The folder already holds the seeds' company with persons the file
// declares, one it does not (offered for deletion as absent, and deleted)
// and a director.
// The tables are created once, before the first input: created inside the
// rolled-back unit, they were made again (and every statement prepared
// again) at each run. The clock stands still: the company's stamp waits
// for no real time.
#include "FuzzSupport.h"

#include "exchange/DADSU.h"
#include "exchange/ImporteDADSU.h"
#include "services/ContexteDossier.h"
#include "services/Horloge.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/HF.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzPasserelleMuette();
    installClock(std::make_unique<FixedClock>(ClockReading{2025, 6, 15, 10, 0, 0, 0}));
    const auto donnees = fuzzScratch() / "donnees";
    std::filesystem::create_directories(donnees);
    HSubstRep("D:\\DEDEVE", donnees.string());
    CodeLogiciel = "IFC";
    NumeroUtilisateur = "01";
    HTransactionDebut();
    for (const TableLayout& t : catalogueTables())
        HCreationSiInexistant(t.name);
    HTransactionFin();
    fuzzSocieteConnue("01000007", "MENUISERIE DES CANUTS", "90000000100017",
                      {{"BERTHIER", "Anne", "19650101", "1"},
                       {"CARON", "Marc", "19660202", "3"},
                       {"PARTI", "Paul", "19700303", "3"},
                       {"PATRON", "Luc", "19600404", "0"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFichier fichier(fuzzScratch() / "dadsu.txt");
    fichier.ecrit(fuzzOctets(data, size));
    LectureSeule = false;
    ModeReseau = 0;
    CodeSocieteCourante.clear();
    TDADSU d;
    d.FixeFichier(fichier.chemin());
    // As the company choice does, without its window: the last byte picks
    // the company of a file that holds several.
    ChargeDADSU(d);
    AnalyseDADSU(d);
    if (d.EnErreur() || !RefusDADSU(d).empty())
        return 0;
    d.societeChoisie = size > 0 ? static_cast<long>(data[size - 1] % d.societes.size()) : 0;
    ControleDADSU(d);
    HTransactionDebut();
    BilanDADSU bilan;
    RechercheSociete(d, &bilan);
    InsereSalariesDADSU(d, false, &bilan);
    if (!d.EnErreur())
        MessageFinDADSU(bilan, false);
    HTransactionAnnule();
    return 0;
}

// DADS-U files: lines decoded, the model built and checked, every employee's
// periods summed up and his identity looked up among the employees and the
// refused ones.
#include "FuzzSupport.h"

#include "exchange/DADSU.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzPasserelleMuette();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDADSU d;
    d.lignes = LignesDADSU(std::string(fuzzOctets(data, size)));
    AnalyseLignesDADSU(d);
    ControleDADSU(d);
    d.VersionAcceptee();
    if (!d.ASocietes())
        return 0;
    for (long i = 0; i < static_cast<long>(d.societes.size()); ++i) {
        const XSociete* s = d.SocieteParIndex(i);
        if (!s)
            continue;
        for (const XSalarie& x : s->salaries) {
            x.DebutPeriodes();
            x.FinPeriodes();
            x.TotalMontants();
            x.CategoriePeriodes("20100101");
            x.CategorieConventionPeriodes("20100101");
            s->SalariePresent(x.nomUsage, x.prenoms, x.naissance);
            s->SalariePeutEtre(x.nomNaissance, x.prenoms, x.naissance);
        }
    }
    return 0;
}

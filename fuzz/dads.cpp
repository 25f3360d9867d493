// DADS declaration files: the records and the fields of every record read.
#include "FuzzSupport.h"

#include "exchange/LectureDADS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const dads::Lecture lecture = dads::LitDADS(fuzzOctets(data, size));
    for (const dads::Enregistrement& e : lecture.enregistrements) {
        if (e.code == "010")
            dads::LitNomSociete(e);
        else if (e.code == "020")
            dads::LitEtablissement(e);
        else if (e.code == "200")
            dads::LitSalarie(e, 2024);
    }
    return 0;
}

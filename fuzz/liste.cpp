// Delimited employee lists: the first byte is the separator.
#include "FuzzSupport.h"

#include "exchange/LectureDADS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const dads::Liste liste = dads::LitListe(fuzzOctets(data + 1, size - 1), static_cast<char>(data[0]));
    size_t cellules = liste.entete.size();
    for (const auto& ligne : liste.lignes)
        cellules += ligne.size();
    // Every cell holds at least its separator or line break.
    if (cellules > size + 1)
        __builtin_trap();
    return 0;
}

/*
 * Renumbers a rate code once: a second pass would take 2 to 6 and then to 4, hence the flag.
 */
#include "services/dossier/CodeTauxRente.h"

int32_t ConvertitCodeTaux(int32_t code, bool dejaConverti)
{
    if (code <= 0 || dejaConverti)
        return code;
    switch (code) {
    case 2:
    case 3:
    case 4:
        return 6;
    case 5:
        return 5;
    case 6:
        return 4;
    case 7:
        return 3;
    case 8:
        return 2;
    default:
        return code;
    }
}

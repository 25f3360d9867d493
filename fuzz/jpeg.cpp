// Pictures: a JPEG stream decoded, then the same bytes as a picture file and
// through the picture conversion of the reports.
#include "FuzzSupport.h"

#include "platform/page/Picture.h"
#include "services/Fichiers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzInitialiseQt();
    fuzzPasserelleMuette();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::page::Picture picture;
    std::string erreur;
    platform::page::Picture::fromJpeg(fuzzOctets(data, size), picture, erreur);
    static FuzzFichier fichier(fuzzScratch() / "image.jpg");
    fichier.ecrit(fuzzOctets(data, size));
    platform::page::Picture::fromFile(fichier.chemin(), picture, erreur);
    ConvertitImage(fichier.chemin(), false, 0, 0);
    return 0;
}

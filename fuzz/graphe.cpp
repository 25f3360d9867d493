// Chart descriptors: the bytes of "fichier1.txt" read as commands, the chart
// built, its metafile checked and drawn.
#include "FuzzSupport.h"

#include "platform/chart/Metafile.h"
#include "print/Grapheur.h"
#include "print/Tgraphe.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzInitialiseQt();
    Tgraphe::afficheMessage() = [](const std::string&) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> descripteur;
    std::string erreur;
    if (!LitCommandesGrapheur(std::string(fuzzOctets(data, size)), descripteur, erreur))
        return 0;
    Tgraphe graphe;
    const MetafileWindows wmf = graphe.ConstruitGraphe(descripteur);
    if (wmf.vide())
        return 0;
    if (!MetafileWindows::valide(wmf.octets()))
        __builtin_trap();
    // The raster engine's own format, as the program's pixmaps: on plain
    // ARGB32 Qt hands its fills to a thread pool and waits for it.
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    wmf.dessine(painter, QRectF(0, 0, 64, 48));
    return 0;
}

// Windows metafiles: checked, then replayed on an image when valid.
#include "FuzzSupport.h"

#include "platform/chart/Metafile.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzInitialiseQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> octets(data, data + size);
    // The check must come before the move below, which empties octets; rejected bytes never reach
    // the constructor or the drawing.
    if (!MetafileWindows::valide(octets))
        return 0;
    const MetafileWindows wmf(std::move(octets));
    // Both sizes are asked for only to run their code on the input.
    wmf.largeur();
    wmf.hauteur();
    QImage image(64, 48, QImage::Format_ARGB32);
    QPainter painter(&image);
    wmf.dessine(painter, QRectF(0, 0, 64, 48));
    return 0;
}

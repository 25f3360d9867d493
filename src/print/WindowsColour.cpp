/*
 * Turns a Windows colour number into a QColor, through a short list of system colour indexes when
 * the high byte is 0x80, and otherwise by splitting its bytes.
 */
#include "print/WindowsColour.h"

QColor qColorFromWindows(int32_t couleur)
{
    const auto valeur = static_cast<uint32_t>(couleur);
    if ((valeur & 0xFF000000u) == 0x80000000u) {
        switch (valeur & 0xFFu) {
        case 0x0F: // button face
            return QColor(240, 240, 240);
        case 0x05: // window background
            return QColor(255, 255, 255);
        case 0x08: // window text
        case 0x12: // button text
            return QColor(0, 0, 0);
        case 0x18: // hint background
            return QColor(255, 255, 225);
        default:
            return QColor(0, 0, 0);
        }
    }
    // The high byte is ignored here: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(valeur & 0xFFu, (valeur >> 8) & 0xFFu, (valeur >> 16) & 0xFFu);
}

#pragma once

#include "platform/page/PageTypes.h"

#include <string_view>

#include <QFont>
#include <QPaintDevice>
#include <QString>

namespace platform::page {

// Text measurement at one fixed reference resolution, so that preview, PDF,
// printer and tests get the same line breaks and page count whatever device
// draws the pages. Never measure on a widget.
class TextMetrics {
public:
    static constexpr double kReferenceDpi = 1200;
    // The device texts are measured on (kReferenceDpi).
    static const QPaintDevice* referenceDevice();

    // Installed face standing for a report face: Arial -> Liberation Sans,
    // Times New Roman -> Liberation Serif, Arial Narrow -> Liberation Sans
    // Narrow, Calibri -> Carlito, Courier New -> Liberation Mono, Wingdings ->
    // Symbola (with its letters turned into the symbols they show).
    static QString family(std::string_view face);
    // The font to draw with on a device; its point size is the report's.
    static QFont qfont(const FontSpec& font);
    // The text as it is drawn (Wingdings letters become their symbols).
    static QString displayText(const FontSpec& font, std::string_view text);
    // Whether displayText changes the letters of this face.
    static bool isSymbolFace(std::string_view face);

    static double widthMm(const FontSpec& font, std::string_view text);
    static double lineSpacingMm(const FontSpec& font);
    static double ascentMm(const FontSpec& font);
    static double descentMm(const FontSpec& font);

    // The longest prefix of text (in characters) that fits widthMm.
    static size_t fittingChars(const FontSpec& font, std::string_view text, double widthMm);
};

} // namespace platform::page

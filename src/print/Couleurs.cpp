/*
 * Converts colours between Windows values, Qt colours and the texts of settings files.
 * parseColorText and colorText share the kNames table, so a text written by one is read back by
 * the other as the same value. toQColor sends system colours to the application palette, while
 * fromQColor gives plain red, green and blue, so a system colour does not come back from a QColor
 * as its own index.
 */
#include "print/Couleurs.h"

#include <cctype>
#include <charconv>

#include <QGuiApplication>
#include <QPalette>

namespace {

// Values have blue in the high byte: clMaroon, 0x000080, is red 128.
struct NamedColor {
    const char* name;
    WindowsColor value;
};

// Order matters when writing: the first name of a value is the one written.
constexpr NamedColor kNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
};

// Compares without regard to case. The casts are needed because tolower is undefined for negative
// char values, which accented bytes can be.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Takes the low byte of a system colour. Several indexes share one palette role, and those not
// listed, such as 0x0F (clBtnFace), get the button colour.
QColor systemColor(unsigned index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 5:
    case 0x18: return pal.color(QPalette::Base);
    case 7:
    case 8:
    case 0x12:
    case 0x17: return pal.color(QPalette::Text);
    case 0x0D:
    case 0x1D: return pal.color(QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::HighlightedText);
    case 0x10:
    case 0x15: return pal.color(QPalette::Dark);
    case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x14:
    case 0x16: return pal.color(QPalette::Light);
    default: return pal.color(QPalette::Button);
    }
}

} // namespace

QColor toQColor(WindowsColor c)
{
    // Only a top byte of exactly FF marks a system colour. clNone, 0x1FFFFFFF, therefore goes on
    // as plain white and clDefault, 0x20000000, as black.
    if ((c & 0xFF000000u) == 0xFF000000u)
        return systemColor(c & 0xFFu);
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// The alpha channel is dropped.
WindowsColor fromQColor(const QColor& c)
{
    return windowsRgb(c.red(), c.green(), c.blue());
}

bool parseColorText(std::string_view text, WindowsColor& value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return false;
    // Names are tried before numbers, whatever their case.
    for (const NamedColor& n : kNames)
        if (sameName(text, n.name)) {
            value = n.value;
            return true;
        }
    int base = 10;
    bool negative = false;
    if (text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Refuses a prefix or sign with nothing after it, and more than eight hexadecimal digits even
    // if the first are zeros.
    if (text.empty() || (base == 16 && text.size() > 8))
        return false;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    // The whole text must be digits of the base, so "12ab" fails, and the number must fit in 32
    // bits.
    if (ec != std::errc() || end != text.data() + text.size() || v > 0xFFFFFFFFull)
        return false;
    // Negative numbers are the signed 32-bit form of a value: "-16777211" gives 0xFF000005,
    // clWindow. The mask is for "-0", which would otherwise give 0x100000000.
    if (negative) {
        if (v > 0x80000000ull)
            return false;
        v = (0x100000000ull - v) & 0xFFFFFFFFull;
    }
    value = static_cast<WindowsColor>(v);
    return true;
}

std::string colorText(WindowsColor value)
{
    for (const NamedColor& n : kNames)
        if (n.value == value)
            return n.name;
    static const char* const digits = "0123456789ABCDEF";
    std::string out = "$";
    // Takes four bits at a time from the top, always eight digits: 0x66FF gives "$000066FF".
    for (int shift = 28; shift >= 0; shift -= 4)
        out += digits[(value >> shift) & 0xF];
    return out;
}

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QColor>

// Windows colour values: 0x00BBGGRR (red in the low byte, blue in the high
// byte). Values 0xFF0000nn name system colours (button face, grey text...).
using WindowsColor = std::uint32_t;

constexpr WindowsColor windowsRgb(int r, int g, int b)
{
    return static_cast<WindowsColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(WindowsColor c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(WindowsColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(WindowsColor c) { return static_cast<int>((c >> 16) & 0xFF); }

// The colour as Qt draws it; system colours come from the application palette.
QColor toQColor(WindowsColor c);
WindowsColor fromQColor(const QColor& c);

// Colour texts of settings files: a colour name ("clRed", "clBtnFace"...),
// "$" and up to eight hexadecimal digits, or a decimal number. Returns false
// (value untouched) for any other text.
bool parseColorText(std::string_view text, WindowsColor& value);
// The name when the value has one, else "$" and eight upper-case digits.
std::string colorText(WindowsColor value);

#pragma once

#include <QColor>

#include <cstdint>

// Windows colour values: red in the low byte, then green, then blue. A value
// with the high byte 0x80 names a system colour by its index; only the ones
// the system's own windows use are known, others read as black.
constexpr int32_t clBtnFace = static_cast<int32_t>(0x8000000F);

QColor qColorFromWindows(int32_t couleur);

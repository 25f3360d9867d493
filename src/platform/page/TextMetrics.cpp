#include "platform/page/TextMetrics.h"

#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include <QFontMetricsF>
#include <QImage>

namespace platform::page {

namespace {

struct Face {
    const char* name;
    const char* family;
};

constexpr Face kFaces[] = {
    {"arial", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"calibri", "Carlito"},
    {"courier new", "Liberation Mono"},
    {"wingdings", "Symbola"},
    {"book antiqua", "Liberation Serif"},
    {"modern no. 20", "Liberation Serif"},
    {"comic sans ms", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
};

// Wingdings letters used for bullets, boxes and ticks, and what they show.
constexpr std::pair<char32_t, char32_t> kWingdings[] = {
    {'l', 0x25CF},
    {'n', 0x25A0},
    {'o', 0x25A1},
    {'q', 0x274F},
    {'u', 0x25C6},
    {'v', 0x2756},
    {0xA7, 0x25AA},
    {0xA8, 0x25FB},
    {0xD8, 0x27A2},
    {0xE0, 0x2794},
    {0xE8, 0x2794},
    {0xF0, 0x21E8},
    {0xFB, 0x2717},
    {0xFC, 0x2714},
    {0xFD, 0x2612},
    {0xFE, 0x2611},
    {'J', 0x263A},
    {'L', 0x2639},
    {'C', 0x261D},
    {'F', 0x261E},
};

bool isWingdings(std::string_view face)
{
    return QString::fromUtf8(face.data(), static_cast<int>(face.size())).trimmed().toLower() == "wingdings";
}

const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = static_cast<int>(TextMetrics::kReferenceDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

using Key = std::tuple<std::string, double, bool, bool>;

const QFontMetricsF& metricsFor(const FontSpec& font)
{
    static std::map<Key, QFontMetricsF> cache;
    static std::mutex lock;
    const std::lock_guard guard(lock);
    const Key key{font.face, font.sizePt, font.bold, font.italic};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, QFontMetricsF(TextMetrics::qfont(font), &referenceDevice())).first;
    return it->second;
}

constexpr double kPxToMm = 25.4 / TextMetrics::kReferenceDpi;

} // namespace

QString TextMetrics::family(std::string_view face)
{
    const QString f = QString::fromUtf8(face.data(), static_cast<int>(face.size())).trimmed().toLower();
    for (const Face& m : kFaces)
        if (f == QLatin1String(m.name))
            return QString::fromLatin1(m.family);
    return QString::fromUtf8(face.data(), static_cast<int>(face.size()));
}

QFont TextMetrics::qfont(const FontSpec& font)
{
    QFont f(family(font.face));
    f.setPointSizeF(font.sizePt > 0 ? font.sizePt : 1);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Unhinted outlines scale linearly, so widths match at every resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: PDF text stays searchable ("fi", "ti" as letters).
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return f;
}

bool TextMetrics::isSymbolFace(std::string_view face)
{
    return isWingdings(face);
}

QString TextMetrics::displayText(const FontSpec& font, std::string_view text)
{
    QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    if (!isWingdings(font.face))
        return s;
    QString out;
    for (const char32_t c : s.toUcs4()) {
        char32_t shown = c;
        for (const auto& [letter, symbol] : kWingdings)
            if (letter == c)
                shown = symbol;
        out += QString::fromUcs4(&shown, 1);
    }
    return out;
}

double TextMetrics::widthMm(const FontSpec& font, std::string_view text)
{
    // Reports measure the same short texts over and over (cells, blanks,
    // amounts): each width is shaped once. Bounded: emptied when full.
    struct WidthKey {
        std::string face;
        double sizePt;
        bool bold, italic;
        std::string text;
        bool operator==(const WidthKey&) const = default;
    };
    struct WidthHash {
        size_t operator()(const WidthKey& k) const
        {
            size_t h = std::hash<std::string>()(k.text);
            h = h * 31 + std::hash<std::string>()(k.face);
            h = h * 31 + std::hash<double>()(k.sizePt);
            return h * 4 + (k.bold ? 2 : 0) + (k.italic ? 1 : 0);
        }
    };
    static std::unordered_map<WidthKey, double, WidthHash> widths;
    static std::mutex widthLock;
    constexpr size_t kMaxWidths = 1 << 18;
    WidthKey key{font.face, font.sizePt, font.bold, font.italic, std::string(text)};
    {
        const std::lock_guard guard(widthLock);
        if (const auto it = widths.find(key); it != widths.end())
            return it->second;
    }
    const double width = metricsFor(font).horizontalAdvance(displayText(font, text)) * kPxToMm;
    const std::lock_guard guard(widthLock);
    if (widths.size() >= kMaxWidths)
        widths.clear();
    widths.emplace(std::move(key), width);
    return width;
}

double TextMetrics::lineSpacingMm(const FontSpec& font)
{
    return metricsFor(font).lineSpacing() * kPxToMm;
}

double TextMetrics::ascentMm(const FontSpec& font)
{
    return metricsFor(font).ascent() * kPxToMm;
}

double TextMetrics::descentMm(const FontSpec& font)
{
    return metricsFor(font).descent() * kPxToMm;
}

size_t TextMetrics::fittingChars(const FontSpec& font, std::string_view text, double widthMm)
{
    const std::u32string chars = QString::fromUtf8(text.data(), static_cast<int>(text.size())).toStdU32String();
    size_t lo = 0, hi = chars.size();
    const QFontMetricsF& m = metricsFor(font);
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        const QString prefix = displayText(font, QString::fromStdU32String(chars.substr(0, mid)).toStdString());
        if (m.horizontalAdvance(prefix) * kPxToMm <= widthMm + 1e-9)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace platform::page

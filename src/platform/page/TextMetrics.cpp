#include "platform/page/TextMetrics.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

const QImage& referenceImage()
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

// A face's metrics on the reference device, with its lines' measures taken
// once (each asks the font engine again, under Qt's lock).
struct Metrics {
    explicit Metrics(const FontSpec& font)
        : qt(TextMetrics::qfont(font), &referenceImage())
        , lineSpacing(qt.lineSpacing())
        , ascent(qt.ascent())
        , descent(qt.descent())
    {
    }
    QFontMetricsF qt;
    double lineSpacing, ascent, descent;
};

// Per thread: a QFontMetricsF caches its font engine in its shared font,
// which may not be used by two threads at once (PDF slices are written side
// by side). The last few faces asked for are found without a search (a
// table's rows measure their lines in two or three fonts in turn).
const Metrics& metricsOf(const FontSpec& font)
{
    struct Recent {
        std::string face;
        double sizePt = 0;
        bool bold = false, italic = false;
        const Metrics* metrics = nullptr;
    };
    thread_local std::map<Key, Metrics> cache;
    thread_local std::array<Recent, 4> recent;
    thread_local size_t replaced = 0;
    for (const Recent& r : recent)
        if (r.metrics && r.sizePt == font.sizePt && r.bold == font.bold && r.italic == font.italic && r.face == font.face)
            return *r.metrics;
    Key key{font.face, font.sizePt, font.bold, font.italic};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(std::move(key), Metrics(font)).first;
    Recent& r = recent[replaced++ % recent.size()];
    r = {font.face, font.sizePt, font.bold, font.italic, &it->second};
    return it->second;
}

const QFontMetricsF& metricsFor(const FontSpec& font)
{
    return metricsOf(font).qt;
}

constexpr double kPxToMm = 25.4 / TextMetrics::kReferenceDpi;

// Characters measured one by one: printable Latin letters and punctuation,
// and a few signs of amounts and typography. Drawn without shaping, kerning
// or ligatures, a text of these is exactly as wide as the sum of their
// advances (each a whole number of 64ths of a pixel).
constexpr char32_t kLatinFin = 0x250;
constexpr char32_t kSignes[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC};
constexpr size_t kAvances = kLatinFin + std::size(kSignes);

// The place of a character in a face's table; kAvances for the others
// (control characters, the soft hyphen, and characters Qt may lay out with
// other faces or marks).
size_t rangAvance(char32_t c)
{
    if (c < kLatinFin)
        return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD ? kAvances : c;
    for (size_t i = 0; i < std::size(kSignes); ++i)
        if (kSignes[i] == c)
            return kLatinFin + i;
    return kAvances;
}

struct Avances {
    std::array<double, kAvances> px{};
};

// The advances of one face, size and style, measured once and never changed
// afterwards (so read without a lock).
const Avances& avancesDe(const FontSpec& font)
{
    static std::map<Key, std::unique_ptr<const Avances>> tables;
    static std::mutex lock;
    const std::lock_guard guard(lock);
    auto& table = tables[Key{font.face, font.sizePt, font.bold, font.italic}];
    if (!table) {
        auto a = std::make_unique<Avances>();
        const QFontMetricsF& m = metricsFor(font);
        for (char32_t c = 0; c < kLatinFin; ++c)
            if (rangAvance(c) == c)
                a->px[c] = m.horizontalAdvance(QChar(static_cast<char16_t>(c)));
        for (size_t i = 0; i < std::size(kSignes); ++i)
            a->px[kLatinFin + i] = m.horizontalAdvance(QChar(static_cast<char16_t>(kSignes[i])));
        table = std::move(a);
    }
    return *table;
}

// The width in pixels of a text of table characters, summed advance by
// advance; nothing when it holds another character or is not well-formed
// UTF-8 (Qt measures those).
std::optional<double> largeurParAvances(const Avances& a, std::string_view text)
{
    double px = 0;
    for (size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t c;
        if (b0 < 0x80) {
            c = b0;
            i += 1;
        } else if (b0 >= 0xC2 && b0 < 0xE0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            c = (char32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            i += 2;
        } else if (b0 == 0xE2 && i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80
                   && (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
            c = (char32_t(b0 & 0x0F) << 12) | (char32_t(static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6)
                | (static_cast<unsigned char>(text[i + 2]) & 0x3F);
            i += 3;
        } else {
            return std::nullopt;
        }
        const size_t rang = rangAvance(c);
        if (rang == kAvances)
            return std::nullopt;
        px += a.px[rang];
    }
    return px;
}

// The advances of the font, kept for the last font asked for on this thread
// (reports measure cell after cell in one font); none for Wingdings, whose
// letters are drawn as symbols.
const Avances* avancesEnCours(const FontSpec& font)
{
    thread_local struct {
        bool connu = false;
        std::string face;
        double sizePt = 0;
        bool bold = false, italic = false;
        const Avances* avances = nullptr;
    } dernier;
    if (!dernier.connu || dernier.sizePt != font.sizePt || dernier.bold != font.bold || dernier.italic != font.italic
        || dernier.face != font.face) {
        dernier.avances = isWingdings(font.face) ? nullptr : &avancesDe(font);
        dernier.face = font.face;
        dernier.sizePt = font.sizePt;
        dernier.bold = font.bold;
        dernier.italic = font.italic;
        dernier.connu = true;
    }
    return dernier.avances;
}

} // namespace

const QPaintDevice* TextMetrics::referenceDevice()
{
    return &referenceImage();
}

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
    if (const Avances* avances = avancesEnCours(font))
        if (const auto px = largeurParAvances(*avances, text))
            return *px * kPxToMm;
    // Other texts: the same ones come over and over (cells, blanks,
    // amounts), each is shaped once. Bounded: emptied when full.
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
    return metricsOf(font).lineSpacing * kPxToMm;
}

double TextMetrics::ascentMm(const FontSpec& font)
{
    return metricsOf(font).ascent * kPxToMm;
}

double TextMetrics::descentMm(const FontSpec& font)
{
    return metricsOf(font).descent * kPxToMm;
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

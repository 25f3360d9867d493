/*
 * Takes in pictures as JPEG, placeable metafile or anything Qt can read, and gives them back as
 * pixels, compressed bytes, a metafile or a drawing on a painter. A Picture carries its size in
 * millimetres beside up to four forms of its content: decoded pixels, the original JPEG bytes,
 * metafile bytes and a drawing function. The output methods pick the form by a fixed order of
 * preference, so which members a factory fills decides what each of them returns. Announced sizes
 * are judged against the size of the file before pixels are decoded wherever the format allows it.
 */
#include "platform/page/Picture.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <jpeglib.h>

#include "platform/chart/Metafile.h"

namespace platform::page {

namespace {

// `pub` has to stay the first member: libjpeg only knows the address of its jpeg_error_mgr, and
// onJpegError casts that address back to the whole structure to reach `jump` and `message`.
struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's default handler ends the process; this one jumps back instead.
void onJpegError(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Keeps warnings and traces off stderr. Damage that libjpeg only warns about therefore does not
// fail the decode; only error_exit does.
void onJpegMessage(j_common_ptr, int) { }

// Decodes to RGB888 and reads the resolution. `out` is assigned only once the decoder has
// finished, so a failure leaves it as it was and fills `error`.
bool decodeJpeg(std::string_view bytes, QImage& out, double& dpiX, double& dpiY, std::string& error)
{
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onJpegError;
    err.pub.emit_message = onJpegMessage;
    QImage image;
    // Set before jpeg_create_decompress, because that call can already report an error. `info`
    // starts zeroed, so destroying it is valid even when its creation failed.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("image JPEG illisible : ") + err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // The source reads straight from `bytes` without a copy, so the view must stay valid until the
    // decoder is destroyed.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // libjpeg turns YCCK into CMYK but offers no conversion from CMYK to RGB, so four-component
    // pictures come out as CMYK and are converted in the row loop.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Judged before the decoder starts: for a progressive stream it takes
    // the coefficients of the whole picture (654 MB for 592 bytes announcing
    // 17932 x 18249). Huffman coding spends at least one bit on each 8 x 8
    // block: a header announcing more pixels than that is a damaged stream,
    // not a picture.
    jpeg_calc_output_dimensions(&info);
    // Widened before multiplying, so that the product is not cut to 32 bits.
    const uint64_t pixels = uint64_t{info.output_width} * info.output_height;
    // One bit a block makes at most 8 blocks, or 512 pixels, a byte: 592 bytes could hold 303,104
    // pixels, far from the 327 million announced. Arithmetic coding can spend less than a bit on a
    // block, so such streams are held only to the limits on sides and pixels.
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > kCoteMax || info.output_height > kCoteMax
        || pixels > static_cast<uint64_t>(kPixelsMax) || (!info.arith_code && pixels > kPixelsParOctetJpeg * bytes.size())) {
        jpeg_destroy_decompress(&info);
        error = "image JPEG de taille invalide";
        return false;
    }
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    // A broken stream jumps back to setjmp past any destructor: the row
    // belongs to libjpeg's pool, which jpeg_destroy_decompress frees.
    JSAMPARRAY ligne = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                 info.output_width * info.output_components, 1);
    const unsigned char* row = ligne[0];
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, ligne, 1);
        // jpeg_read_scanlines has already advanced output_scanline, so the row just read is the
        // one before it.
        uchar* dst = image.scanLine(static_cast<int>(info.output_scanline - 1));
        for (unsigned x = 0; x < info.output_width; ++x) {
            if (cmyk) {
                // Adobe writes CMYK inverted.
                const int c = row[x * 4], m = row[x * 4 + 1], y = row[x * 4 + 2], k = row[x * 4 + 3];
                // An inverted value is the light that the ink lets through, so colour and black
                // multiply: c = 200 with k = 128 gives 25600 / 255 = 100, and k = 0 gives black
                // whatever the colour.
                dst[x * 3] = static_cast<uchar>(c * k / 255);
                dst[x * 3 + 1] = static_cast<uchar>(m * k / 255);
                dst[x * 3 + 2] = static_cast<uchar>(y * k / 255);
            } else {
                dst[x * 3] = row[x * 3];
                dst[x * 3 + 1] = row[x * 3 + 1];
                dst[x * 3 + 2] = row[x * 3 + 2];
            }
        }
    }
    // 96 dpi stays when there is no JFIF density, or when density_unit is 0, which gives only the
    // shape of a pixel and no resolution.
    dpiX = dpiY = 96;
    if (info.saw_JFIF_marker && info.X_density > 0 && info.Y_density > 0) {
        if (info.density_unit == 1) {
            dpiX = info.X_density;
            dpiY = info.Y_density;
        } else if (info.density_unit == 2) {
            // Unit 2 counts dots per centimetre: 118 becomes 299.72 dpi.
            dpiX = info.X_density * 2.54;
            dpiY = info.Y_density * 2.54;
        }
    }
    // This call can still fail and jump back, which is why `out` is assigned after it.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out = std::move(image);
    return true;
}

// Low byte first, as metafiles and DIBs store numbers: 0x1234 is written 34 12. Bits above the
// sixteenth are dropped.
void put16(std::string& s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, std::uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Appends one metafile record. Its size counts 16-bit words and includes the two of the size
// itself and the one of the function number: two parameters make 5. `maxRecord` keeps the largest
// size so far, which the file header has to state.
void record(std::string& body, unsigned function, const std::vector<std::uint16_t>& params, std::uint32_t& maxRecord)
{
    const std::uint32_t words = 3 + static_cast<std::uint32_t>(params.size());
    put32(body, words);
    put16(body, function);
    for (const std::uint16_t p : params)
        put16(body, p);
    maxRecord = std::max(maxRecord, words);
}

// Looks for the key that metafileFromImage writes, low byte first, and for the full 22 bytes of
// the placeable header, so that fromMetafile can read its fields without further length checks.
// The checksum is not compared.
bool isPlaceable(std::string_view b)
{
    return b.size() >= 22 && static_cast<unsigned char>(b[0]) == 0xD7 && static_cast<unsigned char>(b[1]) == 0xCD
        && static_cast<unsigned char>(b[2]) == 0xC6 && static_cast<unsigned char>(b[3]) == 0x9A;
}

} // namespace

// Returns an empty string when the size is acceptable, otherwise the message for the user.
std::string pictureSizeFault(int64_t width, int64_t height, uint64_t fileBytes, uint64_t pixelsPerByte)
{
    if (width <= 0 || height <= 0)
        return "taille d'image invalide";
    const std::string taille = std::to_string(width) + " × " + std::to_string(height) + " pixels";
    // The sides are tested first: the product is formed only when both are within kCoteMax.
    if (width > kCoteMax || height > kCoteMax || width * height > kPixelsMax)
        return "l'image fait " + taille + ", au-delà des " + std::to_string(kPixelsMax / 1'000'000)
            + " millions de pixels (" + std::to_string(kCoteMax) + " par côté) admis : réduisez-la";
    if (static_cast<uint64_t>(width * height) > fileBytes * pixelsPerByte)
        return "l'image annonce " + taille + ", plus que son fichier de " + std::to_string(fileBytes)
            + " octets ne peut en contenir";
    return {};
}

// An invalid QSize means that the format does not tell its size before decoding. The comparison is
// with QSize() rather than isValid(), because a negative side is still an answer and is made
// positive here.
QSize announcedSize(QImageReader& reader)
{
    const QSize taille = reader.size();
    if (taille == QSize())
        return {};
    return {std::abs(taille.width()), std::abs(taille.height())};
}

// Checks that an uncompressed BMP is long enough for the rows it announces. Other formats, and BMP
// variants it cannot measure, return an empty string and are left to the later checks.
std::string pictureDataFault(std::string_view bytes)
{
    // Goes through unsigned char so that bytes above 0x7F are not sign-extended. These readers do
    // not check bounds: the size tests below must cover each offset used.
    const auto octet = [&](size_t o) { return static_cast<uint64_t>(static_cast<unsigned char>(bytes[o])); };
    const auto u16 = [&](size_t o) { return octet(o) | octet(o + 1) << 8; };
    const auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    const auto tronquee = [&](uint64_t largeur, uint64_t hauteur, uint64_t besoin) {
        return "l'image annonce " + std::to_string(largeur) + " × " + std::to_string(hauteur) + " pixels, qui demandent "
            + std::to_string(besoin) + " octets : son fichier de " + std::to_string(bytes.size())
            + " octets est tronqué";
    };
    // 26 bytes reach the last field of the 12-byte header, the bit count at offset 24; the longer
    // headers need 34 to reach the compression field at offset 30.
    if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        const uint64_t debut = u32(10), entete = u32(14);
        uint64_t largeur = 0, hauteur = 0, bits = 0, compression = 0;
        if (entete == 12) {
            largeur = u16(18);
            hauteur = u16(20);
            bits = u16(24);
        } else if (entete >= 40 && bytes.size() >= 34) {
            largeur = u32(18);
            const auto h = static_cast<int32_t>(static_cast<uint32_t>(u32(22)));
            // A negative height marks rows stored top-down. It is widened before the sign changes,
            // so the lowest 32-bit value does not overflow.
            hauteur = h < 0 ? uint64_t(-int64_t{h}) : uint64_t(h);
            bits = u16(28);
            compression = u32(30);
        } else {
            return {};
        }
        // BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS store their rows as they are.
        const bool brut = compression == 0 || compression == 3 || compression == 6;
        if (!brut || largeur == 0 || hauteur == 0 || bits == 0 || largeur > kCoteMax || hauteur > kCoteMax)
            return {};
        // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, hence 16 bytes.
        const uint64_t ligne = (largeur * bits + 31) / 32 * 4;
        // The last row is counted without its padding, so a file that omits it still passes: 5 x 2
        // pixels starting at byte 54 need 54 + 16 + 15 = 85 bytes.
        const uint64_t besoin = debut + ligne * (hauteur - 1) + (largeur * bits + 7) / 8;
        if (bytes.size() < besoin)
            return tronquee(largeur, hauteur, besoin);
        return {};
    }
    return {};
}

// Gives the pixels as tightly packed RGB, top row first, with no padding between rows; an image
// without pixels gives an empty result.
OctetsRgb rgbPixels(const QImage& image)
{
    OctetsRgb rgb;
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0)
        return rgb;
    const size_t ligne = size_t(w) * 3;
    // Each row is copied into place: a sanitized build moves the bytes of an
    // insert one at a time.
    rgb.resize(ligne * size_t(h));
    // Below 2^16 pixels a band, Qt converts on the calling thread.
    constexpr int kBandePixels = 1 << 15;
    // A width of 1000 gives bands of 32 rows. Above 32768 pixels the division gives 0, and the
    // minimum of one row keeps the loop advancing.
    const int lignesParBande = std::max(1, kBandePixels / w);
    for (int y = 0; y < h; y += lignesParBande) {
        const int n = std::min(lignesParBande, h - y);
        // The band reads the image's own rows; an indexed one its colours.
        QImage bande(image.constScanLine(y), w, n, image.bytesPerLine(), image.format());
        if (image.colorCount() > 0)
            bande.setColorTable(image.colorTable());
        const QImage converti = bande.convertToFormat(QImage::Format_RGB888);
        // Copied row by row because QImage may pad its scan lines, while `rgb` has no padding.
        for (int r = 0; r < n; ++r)
            std::memcpy(rgb.data() + size_t(y + r) * ligne, converti.constScanLine(r), ligne);
    }
    return rgb;
}

// Without a resolution 96 dpi is assumed: 960 pixels then measure 254 mm. The size is taken before
// the image is moved away.
Picture Picture::fromImage(QImage image)
{
    Picture p;
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    p.widthMm_ = image.width() * 1000.0 / dpmX;
    p.heightMm_ = image.height() * 1000.0 / dpmY;
    p.image_ = std::move(image);
    return p;
}

bool Picture::fromJpeg(std::string_view bytes, Picture& out, std::string& error)
{
    QImage image;
    double dpiX = 96, dpiY = 96;
    if (!decodeJpeg(bytes, image, dpiX, dpiY, error))
        return false;
    // Qt holds whole dots per metre, so the value is rounded: 300 dpi becomes 11811.
    image.setDotsPerMeterX(static_cast<int>(dpiX / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpiY / 0.0254 + 0.5));
    out = fromImage(std::move(image));
    // Set after fromImage, which replaces the whole picture. Keeping the original bytes lets
    // compressed() hand them on without a second lossy encoding.
    out.jpeg_ = std::string(bytes);
    return true;
}

// The format is chosen from the first bytes, not from the file's extension: JPEG, then placeable
// metafile, then whatever QImageReader recognises.
bool Picture::fromFile(const std::filesystem::path& file, Picture& out, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "fichier image introuvable : " + file.string();
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xD8) {
        if (!fromJpeg(bytes, out, error)) {
            error += " (" + file.string() + ")";
            return false;
        }
        if (const std::string faute = pictureSizeFault(out.image().width(), out.image().height(), bytes.size());
            !faute.empty()) {
            // fromJpeg has already filled `out`, so it is emptied before the failure is reported.
            out = Picture();
            error = faute + " : " + file.string();
            return false;
        }
        return true;
    }
    if (isPlaceable(bytes)) {
        out = fromMetafile(bytes);
        return true;
    }
    // The size the picture announces is judged before its pixels are read.
    if (const std::string faute = pictureDataFault(bytes); !faute.empty()) {
        error = faute + " : " + file.string();
        return false;
    }
    // fromRawData does not copy: `bytes` has to outlive the buffer and the reader.
    QByteArray donnees = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer tampon(&donnees);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    const QSize annoncee = announcedSize(lecteur);
    if (annoncee.isValid()) {
        if (const std::string faute = pictureSizeFault(annoncee.width(), annoncee.height(), bytes.size()); !faute.empty()) {
            error = faute + " : " + file.string();
            return false;
        }
    }
    QImage image;
    // The size is judged again on the decoded image, since a format may have announced none.
    if (!lecteur.read(&image) || image.isNull()
        || !pictureSizeFault(image.width(), image.height(), bytes.size()).empty()) {
        error = "format d'image non reconnu : " + file.string();
        return false;
    }
    out = fromImage(std::move(image));
    return true;
}

// Takes the size from the bounding box of the placeable header; without that header, or with 0
// units per inch, the size is not set. The records themselves are not checked until draw().
Picture Picture::fromMetafile(std::string wmf)
{
    Picture p;
    if (isPlaceable(wmf)) {
        auto s16 = [&](int o) {
            return static_cast<std::int16_t>(static_cast<unsigned char>(wmf[o]) | (static_cast<unsigned char>(wmf[o + 1]) << 8));
        };
        // Read as unsigned, so that a value above 32767 does not turn negative.
        const double inch = static_cast<std::uint16_t>(s16(14));
        if (inch > 0) {
            p.widthMm_ = std::abs(s16(10) - s16(6)) * 25.4 / inch;
            p.heightMm_ = std::abs(s16(12) - s16(8)) * 25.4 / inch;
        }
    }
    p.wmf_ = std::move(wmf);
    return p;
}

// draw() prefers the function, while metafile() returns `wmf`. No pixels are held, so compressed()
// gives nothing for such a picture.
Picture Picture::fromDrawing(Drawing drawing, std::string wmf, double widthMm, double heightMm)
{
    Picture p;
    p.drawing_ = std::move(drawing);
    p.wmf_ = std::move(wmf);
    p.widthMm_ = widthMm;
    p.heightMm_ = heightMm;
    return p;
}

// Metafile bytes already held are returned unchanged; otherwise one is built from the pixels, with
// 10 mm for a side whose size is unknown. A picture with neither gives an empty string.
std::string Picture::metafile() const
{
    if (!wmf_.empty())
        return wmf_;
    if (!image_.isNull())
        return metafileFromImage(image_, widthMm_ > 0 ? widthMm_ : 10, heightMm_ > 0 ? heightMm_ : 10);
    return {};
}

// Gives JPEG or PNG bytes with no more pixels than 300 an inch at the size asked for, and never
// enlarges. Without pixels it returns nullopt.
std::optional<EmbeddedPicture> Picture::compressed(double widthMm, double heightMm) const
{
    if (image_.isNull())
        return std::nullopt;
    constexpr double kPointsParMm = 300 / 25.4;
    // Rounded up and at least one pixel: 50 mm needs 590.55, hence 591.
    const int largeur = std::max(1, static_cast<int>(std::ceil(widthMm * kPointsParMm)));
    const int hauteur = std::max(1, static_cast<int>(std::ceil(heightMm * kPointsParMm)));
    EmbeddedPicture e;
    // Each side is capped on its own: 2000 x 400 pixels for 50 x 50 mm become 591 x 400, which is
    // why the scaling ignores the aspect ratio.
    const QSize taille(std::min(image_.width(), largeur), std::min(image_.height(), hauteur));
    const bool reduite = taille != image_.size();
    if (!reduite && !jpeg_.empty()) {
        e.bytes = jpeg_;
        e.jpeg = true;
        e.widthPx = image_.width();
        e.heightPx = image_.height();
        return e;
    }
    const QImage image = reduite
        ? image_.scaled(taille, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        : image_;
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    // Only a picture that came as JPEG is encoded as JPEG again; the others go to PNG, which loses
    // nothing. PNG also serves when the JPEG encoder fails.
    e.jpeg = !jpeg_.empty() && image.save(&tampon, "JPG", 90);
    if (!e.jpeg) {
        // A failed JPEG attempt may have left bytes behind, so the buffer is emptied and rewound
        // first.
        octets.clear();
        tampon.seek(0);
        image.save(&tampon, "PNG");
    }
    e.bytes = octets.toStdString();
    e.widthPx = image.width();
    e.heightPx = image.height();
    return e;
}

// Pixels come before the drawing function, and that before the metafile; an empty picture paints
// nothing. Each branch saves and restores the painter, so the caller's state is kept.
void Picture::draw(QPainter& painter, const QRectF& target) const
{
    if (!image_.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image_);
        painter.restore();
    } else if (drawing_) {
        painter.save();
        drawing_(painter, target);
        painter.restore();
    } else if (!wmf_.empty()) {
        painter.save();
        const std::vector<uint8_t> octets(wmf_.begin(), wmf_.end());
        if (MetafileWindows::valide(octets)) {
            MetafileWindows(octets).dessine(painter, target);
        } else {
            // A damaged metafile shows as an empty frame rather than nothing.
            painter.setPen(QPen(Qt::gray, 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(target);
        }
        painter.restore();
    }
}

// Builds a placeable metafile with a single STRETCHDIB record. The body is made first, because the
// header states its length and its largest record.
std::string metafileFromImage(const QImage& source, double widthMm, double heightMm)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int w = image.width(), h = image.height();
    // Logical units: 0.01 mm (1440 units an inch would lose a little precision).
    constexpr int kUnitsPerInch = 2540;
    const int extX = static_cast<int>(widthMm * 100 + 0.5), extY = static_cast<int>(heightMm * 100 + 0.5);

    // Bottom-up 24-bit DIB, rows padded to 4 bytes.
    const int stride = (w * 3 + 3) & ~3;
    std::string dib;
    put32(dib, 40);
    put32(dib, static_cast<std::uint32_t>(w));
    // A positive height declares the rows bottom-up, which the loop from the last row to the first
    // must match.
    put32(dib, static_cast<std::uint32_t>(h));
    put16(dib, 1);
    put16(dib, 24);
    put32(dib, 0);
    put32(dib, static_cast<std::uint32_t>(stride * h));
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar* row = image.constScanLine(y);
        // The zeros fill the padding: 5 pixels take 15 of the 16 bytes.
        std::string line(static_cast<size_t>(stride), '\0');
        for (int x = 0; x < w; ++x) {
            // A 24-bit DIB stores blue, green, red, so the outer two channels are swapped.
            line[x * 3] = static_cast<char>(row[x * 3 + 2]);
            line[x * 3 + 1] = static_cast<char>(row[x * 3 + 1]);
            line[x * 3 + 2] = static_cast<char>(row[x * 3]);
        }
        dib += line;
    }

    std::string body;
    std::uint32_t maxRecord = 0;
    // The mapping mode has to come before the window extent, which GDI ignores in its default
    // mode.
    record(body, 0x0103, {8}, maxRecord); // SETMAPMODE MM_ANISOTROPIC
    record(body, 0x020B, {0, 0}, maxRecord); // SETWINDOWORG y, x
    record(body, 0x020C, {static_cast<std::uint16_t>(extY), static_cast<std::uint16_t>(extX)}, maxRecord); // SETWINDOWEXT
    {
        // STRETCHDIB: rop, usage, srcH, srcW, srcY, srcX, destH, destW, destY, destX, DIB
        const std::uint32_t words = 3 + 11 + static_cast<std::uint32_t>(dib.size() / 2);
        // Written without record() because the DIB is a run of bytes. The 11 words are two for the
        // raster operation, one for the usage and eight coordinates. The DIB's length is even,
        // since its header and stride are multiples of 4: 5 x 2 pixels give 72 bytes, so 3 + 11 +
        // 36 = 50 words.
        put32(body, words);
        put16(body, 0x0F43);
        put32(body, 0x00CC0020); // SRCCOPY
        put16(body, 0); // DIB_RGB_COLORS
        for (const int v : {h, w, 0, 0, extY, extX, 0, 0})
            put16(body, static_cast<unsigned>(v) & 0xFFFF);
        body += dib;
        maxRecord = std::max(maxRecord, words);
    }
    record(body, 0x0000, {}, maxRecord); // EOF

    std::string header;
    put16(header, 1); // memory metafile
    put16(header, 9); // header size in words
    put16(header, 0x0300);
    // The length in words covers this 18-byte header and the records, not the 22-byte placeable
    // header in front.
    put32(header, static_cast<std::uint32_t>((18 + body.size()) / 2));
    put16(header, 0); // no objects
    put32(header, maxRecord);
    put16(header, 0);

    std::string placeable;
    put32(placeable, 0x9AC6CDD7);
    put16(placeable, 0);
    put16(placeable, 0);
    put16(placeable, 0);
    put16(placeable, static_cast<unsigned>(extX));
    put16(placeable, static_cast<unsigned>(extY));
    // Makes fromMetafile find the same size again: 50 mm is written as 5000 units, and 5000 x 25.4
    // / 2540 = 50.
    put16(placeable, kUnitsPerInch);
    put32(placeable, 0);
    std::uint16_t checksum = 0;
    // The checksum is the XOR of the ten words before it, so it comes after every other field is
    // written.
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(placeable[i])
                                               | (static_cast<unsigned char>(placeable[i + 1]) << 8));
    put16(placeable, checksum);
    return placeable + header + body;
}

} // namespace platform::page

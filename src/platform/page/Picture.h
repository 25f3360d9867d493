#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QRectF>

#include "platform/process/GrandesPages.h"

class QImageReader;
class QPainter;

namespace platform::page {

// The most pixels a raster picture may hold, and the longest side: a logo or
// a cover picture prints within a few centimetres, and a decoded picture
// costs four bytes a pixel on every page that shows it.
constexpr int64_t kPixelsMax = 4'000'000;
constexpr int kCoteMax = 10'000;

// Why a raster picture of that announced size, in a file of that many bytes,
// cannot be taken (French, for messages); empty when it can. A picture
// announcing more pixels than its file could hold even packed is a lie.
// A pixel takes at least one bit, and deflate, the best packer of the
// formats read, packs at most about 1,030 to 1.
constexpr uint64_t kPixelsParOctet = 8 * 1100;
// Huffman-coded JPEG spends a bit at least on each 8 x 8 block.
constexpr uint64_t kPixelsParOctetJpeg = 512;
std::string pictureSizeFault(int64_t width, int64_t height, uint64_t fileBytes,
                             uint64_t pixelsPerByte = kPixelsParOctet);

// The size the reader announces before any pixel is read, invalid when it
// cannot tell. A bitmap stored top down announces a negative height: its
// size is the height's magnitude.
QSize announcedSize(QImageReader& reader);

// Why a bitmap stored without compression cannot hold the pixels its header
// announces: its rows are all in the file, the last one's padding aside.
// Empty when it may, or when the bytes are not such a bitmap.
std::string pictureDataFault(std::string_view bytes);

// Pixel bytes: a resize leaves them unfilled, a large block comes in large
// pages.
using OctetsRgb = std::vector<uint8_t, AllocateurSansRemplissage<uint8_t>>;

// The image's pixels as RGB, 3 bytes a pixel, rows top to bottom without
// padding: what converting it to QImage::Format_RGB888 gives, converted a
// band of rows at a time. Qt hands a conversion of 2^17 pixels or more to its
// thread pool; bands stay on the calling thread, and no second image of the
// picture's size is made.
OctetsRgb rgbPixels(const QImage& image);

// A raster picture as a word-processor document embeds it: compressed.
struct EmbeddedPicture {
    std::string bytes;
    bool jpeg = false; // else PNG
    int widthPx = 0;
    int heightPx = 0;
};

// A picture placed on a page: a raster image (JPEG, bitmap, PNG) or a vector
// drawing (a chart, a Windows metafile). Every picture can give itself as a
// placeable Windows metafile, which is what word-processor documents embed.
class Picture {
public:
    using Drawing = std::function<void(QPainter&, const QRectF& target)>;

    Picture() = default;

    static Picture fromImage(QImage image);
    // JPEG decoded with libjpeg; false with a message for a broken stream.
    static bool fromJpeg(std::string_view bytes, Picture& out, std::string& error);
    // By content: JPEG, placeable metafile, or any image format Qt reads.
    static bool fromFile(const std::filesystem::path& file, Picture& out, std::string& error);
    // A placeable metafile (a chart), replayed as vectors.
    static Picture fromMetafile(std::string placeableWmf);
    // A vector drawing with its metafile form.
    static Picture fromDrawing(Drawing drawing, std::string placeableWmf, double widthMm, double heightMm);

    bool isNull() const { return image_.isNull() && !drawing_ && wmf_.empty(); }

    // Natural size in mm; callers may set the size the picture reports.
    double widthMm() const { return widthMm_; }
    double heightMm() const { return heightMm_; }
    void setSizeMm(double w, double h)
    {
        widthMm_ = w;
        heightMm_ = h;
    }

    const QImage& image() const { return image_; }
    // Read from a JPEG stream, which word-processor documents embed as is.
    bool hasJpegStream() const { return !jpeg_.empty(); }
    // The JPEG stream `source` was decoded from, for the same pixels read
    // another way.
    void takeJpegStream(const Picture& source) { jpeg_ = source.jpeg_; }
    // The placeable-metafile form (a raster picture is wrapped as a bitmap).
    std::string metafile() const;
    // A raster picture drawn over widthMm x heightMm, compressed: the JPEG
    // stream it was read from, else PNG; first scaled down to 300 dpi when it
    // holds more pixels (a scaled JPEG stays JPEG). Nullopt for a drawing.
    std::optional<EmbeddedPicture> compressed(double widthMm, double heightMm) const;

    void draw(QPainter& painter, const QRectF& target) const;

private:
    QImage image_;
    std::string jpeg_; // the stream a JPEG picture was decoded from
    Drawing drawing_;
    std::string wmf_;
    double widthMm_ = 0;
    double heightMm_ = 0;
};

// A placeable metafile holding the image as a 24-bit bitmap stretched over
// widthMm x heightMm.
std::string metafileFromImage(const QImage& image, double widthMm, double heightMm);

} // namespace platform::page

/*
 * Reads pictures into plain RGB rows, checks and measures them, and makes a smaller copy of a
 * logo. Except for the logo being shrunk, a file goes through loadPicture, which judges the size
 * in the header against the file's bytes and only then decodes the pixels, with libjpeg for JPEG
 * data and Qt for the rest. Files that fail there may still be read as Windows metafiles.
 * Shrinking decodes the JPEG, resamples it along each axis, encodes it to a temporary file and
 * renames that over the copy. Fatal libjpeg errors come back by a long jump and end as false.
 */
#include "services/Fichiers.h"

#include "platform/page/Picture.h"
#include "platform/process/NativePath.h"
#include "services/ParamDTA.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

// Rows follow one another without padding, so pixel (x, y) starts at byte (y * width + x) * 3.
// After a header-only read into a fresh picture the size is set and rgb is still empty.
struct RgbPicture {
    int width = 0;
    int height = 0;
    platform::page::OctetsRgb rgb; // 3 bytes a pixel, rows top to bottom
    bool arithmetic = false; // an arithmetic-coded JPEG, packed tighter
};

// libjpeg's own error handler ends the process; this one jumps back.
struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to this part, and jpegFail casts it
    // to the whole structure.
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

// Called by libjpeg on a fatal error. It must not return, as libjpeg counts on that; the value 1
// makes setjmp answer a second time, as true.
void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1);
}

// Swallows warnings and traces. Damaged data that libjpeg can work round only raises a warning, so
// such a picture still decodes.
void jpegQuiet(j_common_ptr, int) { }

bool readFile(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // An empty file still counts as read, so loadPicture tests for that case separately.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool isJpeg(const std::vector<uint8_t>& bytes)
{
    // The start-of-image marker FF D8 must be followed by the FF that opens the next marker. The
    // contents decide, whatever the extension says.
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Decodes a JPEG picture to RGB; with `headerOnly`, only its size.
bool decodeJpeg(const std::vector<uint8_t>& bytes, RgbPicture& picture, bool headerOnly)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    // Fatal libjpeg errors below land here, so this comes before the first call that can raise
    // one. info starts zeroed, which lets jpeg_destroy_decompress run even when creation did not
    // complete. No object with a destructor lives in this frame, so the jump skips none. On false,
    // picture may already hold a size and part of the pixels.
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Pictures beyond 20000 pixels a side are not logos; refuse them rather
    // than allocate gigabytes.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > 20000 || info.image_height > 20000) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    picture.width = static_cast<int>(info.image_width);
    picture.height = static_cast<int>(info.image_height);
    picture.arithmetic = info.arith_code;
    if (headerOnly) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    // Set after jpeg_read_header, which fills in a default, and before jpeg_start_decompress,
    // which uses it. Grey pictures are widened to three channels; a colour space libjpeg cannot
    // turn into RGB, such as CMYK, ends at the error jump.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.rgb.assign(size_t(picture.width) * size_t(picture.height) * 3, 0);
    // jpeg_read_scanlines moves output_scanline on by the rows it delivered, so the row pointer is
    // worked out afresh for the next one.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.rgb.data() + size_t(info.output_scanline) * size_t(picture.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool encodeJpeg(const RgbPicture& picture, const fs::path& target, int quality)
{
    // The picture is written beside the target and renamed over it, so a failed encoding leaves
    // the old file as it was.
    const fs::path temporary = target.string() + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    // Reached when libjpeg cannot go on, for instance on a full disk. The file has to be open
    // before this point, because this branch closes it.
    if (setjmp(error.back)) {
        jpeg_destroy_compress(&info);
        std::fclose(out);
        std::remove(temporary.c_str());
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; jpeg_set_quality comes after,
    // as the defaults bring a quality of their own.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, but compression only reads the samples.
        JSAMPROW row = const_cast<uint8_t*>(picture.rgb.data()) + size_t(info.next_scanline) * size_t(picture.width) * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const bool written = std::fflush(out) == 0 && std::fclose(out) == 0;
    std::error_code ec;
    if (written)
        fs::rename(temporary, target, ec);
    if (!written || ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// Any picture format Qt reads (bitmaps, PNG, GIF...), as RGB.
bool decodeOther(const fs::path& path, RgbPicture& picture, bool headerOnly)
{
    QImageReader reader(QString::fromStdString(path.string()));
    const QSize size = platform::page::announcedSize(reader);
    if (headerOnly) {
        // A format that does not tell its size before its pixels is not read.
        picture.width = size.width();
        picture.height = size.height();
        return size.isValid() && size.width() > 0 && size.height() > 0;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    // Taken from the decoded image, not from the announced size, so that the dimensions match the
    // rows in rgb.
    picture.width = image.width();
    picture.height = image.height();
    picture.rgb = platform::page::rgbPixels(image);
    return true;
}

// The size the picture announces is judged first (pixel cap, announced
// against the file's bytes): a hostile header never gets its pixels
// allocated. `faute` says why a picture is refused, when it is.
bool loadPicture(const fs::path& path, RgbPicture& picture, bool headerOnly, std::string* faute = nullptr)
{
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes) || bytes.empty())
        return false;
    // The header goes into a picture of its own, so a refusal at this stage leaves the caller's
    // picture untouched.
    RgbPicture entete;
    const bool jpeg = isJpeg(bytes);
    // An unreadable header gives false without a text in faute, and VerifieImage then goes on to
    // try a metafile. Data that begins like a JPEG is not handed to Qt when libjpeg refuses it.
    if (!(jpeg ? decodeJpeg(bytes, entete, true) : decodeOther(path, entete, true)))
        return false;
    // The limit is in pixels per byte of file. An arithmetic-coded JPEG is judged by the general
    // limit, not by the one for other JPEGs.
    const uint64_t parOctet = jpeg && !entete.arithmetic ? platform::page::kPixelsParOctetJpeg
                                                         : platform::page::kPixelsParOctet;
    std::string f = platform::page::pictureSizeFault(entete.width, entete.height, bytes.size(), parOctet);
    if (f.empty() && !jpeg)
        f = platform::page::pictureDataFault(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!f.empty()) {
        if (faute)
            *faute = std::move(f);
        return false;
    }
    if (headerOnly) {
        picture = std::move(entete);
        return true;
    }
    return jpeg ? decodeJpeg(bytes, picture, false) : decodeOther(path, picture, false);
}

// Nearest integer, an exact half going to the even neighbour.
int roundEven(double x)
{
    // nearbyint follows the current rounding mode, which is to even unless changed: 2.5 gives 2
    // and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(x));
}

// Lanczos filter of three lobes, sinc(x) times sinc(x / 3), zero from 3 outwards. At 0 the
// quotient would be 0 / 0, so its limit 1 is returned. Between 1 and 2 it is negative, about
// -0.135 at 1.5, which keeps edges sharp but lets sums leave the range 0 to 255.
double lanczos3(double x)
{
    x = std::fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// weights[k] belongs to source sample first + k. first may be negative and the last index may pass
// the end of the axis; resampleLanczos3 clamps them.
struct Contribution {
    int first = 0;
    std::vector<double> weights;
};

// Weights of the source samples for each target sample of one axis. When
// shrinking, the filter is widened by the ratio so every source pixel counts.
std::vector<Contribution> contributions(int source, int target)
{
    std::vector<Contribution> out(static_cast<size_t>(target));
    // Both sizes must be at least 1, since scale is divided by below.
    const double scale = double(target) / double(source);
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
    const double support = 3.0 * stretch;
    for (int x = 0; x < target; ++x) {
        // Pixel centres are matched, hence the halves. From 400 to 100, scale is 0.25, stretch 4
        // and support 12; target 0 has its centre at 1.5 and uses samples -11 to 14, which makes
        // 26 weights.
        const double centre = (x + 0.5) / scale - 0.5;
        const int left = static_cast<int>(std::floor(centre - support));
        const int right = static_cast<int>(std::ceil(centre + support));
        Contribution& c = out[static_cast<size_t>(x)];
        c.first = left;
        double total = 0;
        for (int i = left; i <= right; ++i) {
            const double w = lanczos3((centre - i) / stretch);
            c.weights.push_back(w);
            total += w;
        }
        // The sampled weights rarely add up to exactly 1; without this division a plain colour
        // would come out lighter or darker.
        if (total != 0)
            for (double& w : c.weights)
                w /= total;
    }
    return out;
}

uint8_t clampByte(double v)
{
    // Rounds, then limits: 260.4 gives 255 and -3.2 gives 0, where a bare cast of 260 would wrap
    // to 4.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

RgbPicture resampleLanczos3(const RgbPicture& source, int width, int height)
{
    // The filter splits by axis, so the weights depend on the column or the row alone and are
    // worked out once for each.
    const auto columns = contributions(source.width, width);
    const auto rows = contributions(source.height, height);
    // Horizontal pass into doubles, then vertical pass into bytes.
    std::vector<double> middle(size_t(width) * size_t(source.height) * 3);
    // middle has the target's width and the source's height. Its doubles keep overshoots below 0
    // and above 255 for the second pass, so rounding and clamping happen only once.
    for (int y = 0; y < source.height; ++y) {
        const uint8_t* line = source.rgb.data() + size_t(y) * size_t(source.width) * 3;
        for (int x = 0; x < width; ++x) {
            const Contribution& c = columns[size_t(x)];
            double sum[3] = {0, 0, 0};
            for (size_t k = 0; k < c.weights.size(); ++k) {
                // Samples beyond the border repeat the edge pixel, so the weights used still add
                // up to 1.
                const int sx = std::clamp(c.first + int(k), 0, source.width - 1);
                for (int ch = 0; ch < 3; ++ch)
                    sum[ch] += c.weights[k] * line[size_t(sx) * 3 + size_t(ch)];
            }
            for (int ch = 0; ch < 3; ++ch)
                middle[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(ch)] = sum[ch];
        }
    }
    RgbPicture out;
    out.width = width;
    out.height = height;
    out.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const Contribution& c = rows[size_t(y)];
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0};
            for (size_t k = 0; k < c.weights.size(); ++k) {
                const int sy = std::clamp(c.first + int(k), 0, source.height - 1);
                for (int ch = 0; ch < 3; ++ch)
                    sum[ch] += c.weights[k] * middle[(size_t(sy) * size_t(width) + size_t(x)) * 3 + size_t(ch)];
            }
            for (int ch = 0; ch < 3; ++ch)
                out.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(ch)] = clampByte(sum[ch]);
        }
    }
    return out;
}

} // namespace

TailleImage TailleLogo(const std::string& fichier)
{
    const fs::path path = nativePath(fichier);
    std::error_code ec;
    RgbPicture picture;
    if (!fs::is_regular_file(path, ec))
        return {};
    if (!loadPicture(path, picture, true)) {
        const MetafileWindows metafile = MetafileWindows::charge(path);
        if (metafile.vide())
            return {};
        picture.width = metafile.largeur();
        picture.height = metafile.hauteur();
    }
    // At least 1, so the divisions below cannot meet a zero.
    const int w = std::max(picture.width, 1);
    const int h = std::max(picture.height, 1);
    // A picture wider in proportion than the box fills its width: 800 x 200 gives 32 x 8.
    // Otherwise it fills the height: 640 x 480 gives 28 x 21. Pictures smaller than the box are
    // enlarged the same way.
    if (double(w) / double(h) >= 32.0 / 21.0)
        return {32, roundEven(32.0 / w * h)};
    return {roundEven(21.0 / h * w), 21};
}

void AjusteLogo(int largeurMax, int hauteurMax)
{
    TParamDTA param;
    const std::string logo = param.Lit("LOGO");
    if (logo.empty() || !FichierExiste(logo))
        return;
    const size_t slash = logo.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : logo.substr(0, slash + 1);
    const std::string name = logo.substr(folder.size());
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // Upper-case extensions are left alone.
    if (extension != ".jpg" && extension != ".jpeg")
        return;

    std::vector<uint8_t> bytes;
    RgbPicture picture;
    if (!readFile(nativePath(logo), bytes) || !decodeJpeg(bytes, picture, false))
        return;
    const double ratio = double(picture.width) / double(picture.height == 0 ? 1 : picture.height);
    int width = 0, height = 0;
    if (picture.width > largeurMax) {
        width = largeurMax;
        height = roundEven(largeurMax / ratio);
    } else if (picture.height > hauteurMax) {
        height = hauteurMax;
        width = roundEven(hauteurMax * ratio);
    } else {
        // A logo within both limits is kept, and no copy is made.
        return;
    }
    // A very flat picture can round down to 0: 1000 x 2 brought to a width of 200 gives a height
    // of 0.4. contributions needs at least 1.
    width = std::max(width, 1);
    height = std::max(height, 1);

    std::string copy;
    // The number goes before the whole name, so a logo that is itself a copy, "0logo.jpg", yields
    // "00logo.jpg" next.
    for (int n = 0;; ++n) {
        copy = folder + std::to_string(n) + name;
        if (!FichierExiste(copy))
            break;
    }
    // The order matters: the full-size copy is in place before LOGO names it, and encodeJpeg
    // replaces it only with a finished file. If the encoding fails, LOGO still points to a whole
    // picture.
    if (CopieFichier(logo, copy, false) != 0)
        return;
    param.Ecrit("LOGO", copy);
    encodeJpeg(resampleLanczos3(picture, width, height), nativePath(copy), 90);
}

bool VerifieImage(const std::string& fichier, std::string& message)
{
    const fs::path path = nativePath(fichier);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        message = "L'image " + path.string() + " est introuvable.";
        return false;
    }
    RgbPicture picture;
    std::string faute;
    // The pixels are decoded in full, so a file with a good header but undecodable data is not
    // accepted here.
    if (loadPicture(path, picture, false, &faute))
        return true;
    // A text in faute means the file was read as a picture and refused for its size or data, so it
    // gets no second chance as a metafile.
    if (faute.empty() && !MetafileWindows::charge(path).vide())
        return true;
    message = "L'image " + path.string() + " ne peut pas être utilisée : "
        + (faute.empty() ? "son format n'est pas reconnu (BMP, JPEG, PNG ou WMF)" : faute) + ".";
    return false;
}

// The pointer is never null; callers tell a failed load by vide().
std::unique_ptr<MetafichierImage> ConvertitImage(const std::string& fichier, bool ameliore, int hauteur, int largeur)
{
    auto frame = std::make_unique<MetafichierImage>();
    RgbPicture picture;
    std::error_code ec;
    const fs::path path = nativePath(fichier);
    if (fs::is_regular_file(path, ec) && loadPicture(path, picture, false)) {
        // largeurImage and hauteurImage describe the rows in rgb and stay as they are; only the
        // frame's size may be replaced below.
        frame->largeur = frame->largeurImage = picture.width;
        frame->hauteur = frame->hauteurImage = picture.height;
        frame->rgb = std::move(picture.rgb);
    } else if (fs::is_regular_file(path, ec)) {
        frame->metafichier = MetafileWindows::charge(path);
        frame->largeur = frame->metafichier.largeur();
        frame->hauteur = frame->metafichier.hauteur();
    }
    if (hauteur > 0)
        frame->hauteur = hauteur;
    if (largeur > 0)
        frame->largeur = largeur;
    frame->ameliore = ameliore;
    return frame;
}

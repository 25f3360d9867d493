#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace platform::page {
class Picture;
struct EmbeddedPicture;
} // namespace platform::page

// The pictures of one print, each read from its file once: every page that
// draws one shares the same picture, which the PDF then embeds once. The
// documents of a rendering share one store; a document drawn alone has its
// own.
class ImagesImpression {
public:
    using Picture = platform::page::Picture;

    // The picture kept under `cle` (the way it is read and its file), made by
    // `lecture` at the first call; a picture that could not be read is kept
    // null and not read again.
    std::shared_ptr<const Picture> image(const std::string& cle, const std::function<Picture()>& lecture);

    // The logo of the title bands and the cover ("IMAGE2" of the parameter
    // file), set at its first use: its file, the picture scaled to what it
    // prints at (null when none or unreadable) and that size in mm.
    struct Logo {
        std::string fichier;
        std::shared_ptr<const Picture> image;
        float largeur = 0, hauteur = 0;
    };
    std::optional<Logo> logo;

    // A raster picture compressed for the word-processor document at that
    // size (Picture::compressed), made once for the whole print: a logo
    // drawn on every page is encoded once. Null for a drawing.
    std::shared_ptr<const platform::page::EmbeddedPicture> compressee(const Picture& image, float largeur, float hauteur);

private:
    std::map<std::string, std::shared_ptr<const Picture>> images_;
    // By the pixels' key (QImage::cacheKey) and the size in hundredths of a mm.
    std::map<std::tuple<long long, int, int>, std::shared_ptr<const platform::page::EmbeddedPicture>> compressees_;
};

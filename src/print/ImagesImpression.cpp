/*
 * Two lazy caches: one keeps pictures by a string key, the other keeps their compressed forms by
 * pixels and print size. Both hand out shared pointers, so a picture in use outlives the store.
 */
#include "print/ImagesImpression.h"

#include "platform/page/Picture.h"

#include <cmath>

std::shared_ptr<const ImagesImpression::Picture> ImagesImpression::image(const std::string& cle,
                                                                         const std::function<Picture()>& lecture)
{
    auto it = images_.find(cle);
    if (it == images_.end())
        it = images_.emplace(cle, std::make_shared<const Picture>(lecture())).first;
    return it->second;
}

std::shared_ptr<const platform::page::EmbeddedPicture> ImagesImpression::compressee(const Picture& image, float largeur,
                                                                                    float hauteur)
{
    if (image.image().isNull())
        return nullptr;
    // A picture read from a JPEG stream embeds that stream: another key.
    const auto cle = std::make_tuple(static_cast<long long>(image.image().cacheKey()) * 2 + image.hasJpegStream(),
                                     static_cast<int>(std::lround(largeur * 100)), static_cast<int>(std::lround(hauteur * 100)));
    // Doubling the pixel key frees its low bit for the JPEG flag: 5 gives 10 without a stream, 11
    // with one.
    auto& memo = compressees_[cle];
    // A failed compression leaves the entry null, so the next call tries again.
    if (!memo)
        if (std::optional<platform::page::EmbeddedPicture> e = image.compressed(largeur, hauteur))
            memo = std::make_shared<const platform::page::EmbeddedPicture>(std::move(*e));
    return memo;
}

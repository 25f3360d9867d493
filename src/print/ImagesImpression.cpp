#include "print/ImagesImpression.h"

#include "platform/page/Picture.h"

std::shared_ptr<const ImagesImpression::Picture> ImagesImpression::image(const std::string& cle,
                                                                         const std::function<Picture()>& lecture)
{
    auto it = images_.find(cle);
    if (it == images_.end())
        it = images_.emplace(cle, std::make_shared<const Picture>(lecture())).first;
    return it->second;
}

// Pictures as they come from files or the network: PNG and JPEG, any bytes at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/image/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rf::ImageData image;
    std::string error;
    const bool ok = rf::decodeImage(std::span<const uint8_t>(data, size), "fuzz", &image, &error);
    // A decoded picture is whole and within the limits; a refused one leaves nothing behind
    // and says why.
    const bool whole = image.width > 0 && image.height > 0 && image.width <= rf::kMaxImageSide &&
                       image.height <= rf::kMaxImageSide &&
                       image.rgba.size() ==
                           static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    const bool refused =
        image.width == 0 && image.height == 0 && image.rgba.empty() && !error.empty();
    if (ok ? !whole : !refused) std::abort();
    return 0;
}

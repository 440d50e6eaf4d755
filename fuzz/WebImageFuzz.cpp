// A downloaded picture, through the decoder with the web client's caps: any bytes at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/image/ImageDecode.h"
#include "platform/web/WebRequests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const rf::ImageLimits caps = rf::WebLimits{}.picture;
    rf::ImageData image;
    std::string error;
    const bool ok =
        rf::decodeImage(std::span<const uint8_t>(data, size), "download", &image, &error, caps);
    // A decoded picture is within every cap and whole; a refused one leaves nothing behind and
    // says why.
    const int64_t pixels = int64_t{image.width} * image.height;
    const bool whole = image.width > 0 && image.height > 0 && image.width <= caps.maxWidth &&
                       image.height <= caps.maxHeight && pixels <= caps.maxPixels &&
                       image.rgba.size() == static_cast<size_t>(pixels) * 4;
    const bool refused =
        image.width == 0 && image.height == 0 && image.rgba.empty() && !error.empty();
    if (ok ? !whole : !refused) std::abort();
    return 0;
}

/*
 * Turns PNG or JPEG bytes into RGBA8 pixels. loadImageFile reads a file into memory and passes it
 * to decodeImage, which resets the output, checks the byte limit and picks a decoder by signature.
 * Each decoder keeps its library state in a struct, runs the library inside a function guarded by
 * setjmp, and turns a failure into a message. The output's width and height are filled in only
 * after a decode succeeds, so a failed one stays 0x0 with no pixels.
 */
#include "platform/image/ImageDecode.h"

// libjpeg's headers expect FILE to be declared already.
#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace rf {
namespace {

// Both libraries report fatal errors by calling back into us; we longjmp out of the library
// to the setjmp in the read function. Everything those functions touch lives in a decoder
// object owned by the caller, reached through a pointer, so no C++ object with a destructor
// is skipped by the jump and no local changed after setjmp is read after it.
constexpr size_t kMessageSize = 200;
// The least that the cap on an unpacked chunk can be: a file under 1 MiB may still unpack a chunk
// to 1 MiB, a larger file up to its own size.
constexpr size_t kMaxUnpackedChunkBytes = 1u << 20;

// Returns false so that callers can report and leave in one statement; error may be null when the
// caller does not want the text.
bool fail(std::string* error, const std::string& name, const std::string& why) {
    if (error) *error = name + ": " + why;
    return false;
}

// The limits are tested for being positive before they are cast, since a negative one would become
// a huge unsigned bound. The product is taken in 64 bits: 65536x65536 would wrap to 0 in 32.
bool sizeAllowed(uint32_t width, uint32_t height, const ImageLimits& limits) {
    return width > 0 && height > 0 && limits.maxWidth > 0 && limits.maxHeight > 0 &&
           width <= static_cast<uint32_t>(limits.maxWidth) &&
           height <= static_cast<uint32_t>(limits.maxHeight) &&
           static_cast<int64_t>(width) * height <= limits.maxPixels;
}

// Called once sizeAllowed has refused a size. Sides are tested first, so 5000x100 under the
// default limits is reported against 4096x4096, and the pixel count is named only when both sides
// fit.
std::string tooLarge(uint32_t width, uint32_t height, const ImageLimits& limits) {
    std::string why = "the picture is " + std::to_string(width) + "x" + std::to_string(height);
    if (width > static_cast<uint32_t>(limits.maxWidth) ||
        height > static_cast<uint32_t>(limits.maxHeight)) {
        return why + ", larger than the " + std::to_string(limits.maxWidth) + "x" +
               std::to_string(limits.maxHeight) + " allowed";
    }
    return why + ", more than the " + std::to_string(limits.maxPixels) + " pixels allowed";
}

// Uses the larger unit only when it divides evenly, so the text never rounds: 33554432 gives "32
// MB", 2048 gives "2 KB" and 1536 gives "1536 bytes".
std::string sizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

// --- PNG ---------------------------------------------------------------------------------------

struct PngDecoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    char message[kMessageSize] = {};
    // Set when the size check refuses the picture. libpng reports no error then and message stays
    // empty, so decodePng uses this to choose the text.
    bool oversized = false;
    uint32_t width = 0;
    uint32_t height = 0;
    ImageData* out = nullptr;
    const ImageLimits* limits = nullptr;
    // One pointer per row into out->rgba, so that vector must not be resized once these are
    // filled.
    std::vector<png_bytep> rows;

    PngDecoder() = default;
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;
    ~PngDecoder() {
        // Runs after success and failure alike. The info struct may be missing if its creation
        // failed, and is then left out of the call.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// libpng does not allow its error handler to return. The text is first copied into the decoder,
// cut to fit, and the jump then lands at the setjmp in runPng.
void pngError(png_structp png, png_const_charp text) {
    auto* d = static_cast<PngDecoder*>(png_get_error_ptr(png));
    std::snprintf(d->message, sizeof d->message, "%s", text ? text : "unknown error");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {
    // Warnings (a bad ancillary chunk, say) still leave a usable picture.
}

void pngRead(png_structp png, png_bytep into, size_t length) {
    auto* d = static_cast<PngDecoder*>(png_get_io_ptr(png));
    // offset never passes size, so the subtraction cannot wrap, whereas offset + length could.
    // png_error does not return, so the copy below runs only when the bytes are there.
    if (length > d->size - d->offset) png_error(png, "the file is truncated");
    std::memcpy(into, d->data + d->offset, length);
    d->offset += length;
}

// libpng allocates what a chunk's header claims before it reads the chunk, and for an ancillary
// chunk a claim past its limit is only a warning: a text chunk claiming 2 GB in a file of a
// hundred bytes would be allocated. The whole file is at hand, so every claim is checked
// against what is left of it first. Empty when they all fit.
std::string chunkThatOverclaims(std::span<const uint8_t> bytes) {
    constexpr size_t kSignature = 8;
    constexpr size_t kFraming = 12;  // length, type, and the CRC after the data
    size_t at = kSignature;
    // The subtraction needs at least 8 bytes, which holds because decodeImage has matched the
    // signature before this runs. Each later step moves by no more than the file was found to
    // hold. A tail shorter than 12 bytes ends the loop and is left to libpng.
    for (int index = 1; bytes.size() - at >= kFraming; ++index) {
        const uint8_t* p = bytes.data() + at;
        // Chunk lengths are big-endian: the bytes 00 00 00 0D mean 13.
        const uint32_t length = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                (uint32_t{p[2]} << 8) | uint32_t{p[3]};
        // In a 100-byte file with a chunk at offset 33, left is 100 - 33 - 12 = 55, so a claim of
        // 56 is reported.
        const size_t left = bytes.size() - at - kFraming;
        if (length > left) {
            std::string type;
            // The type bytes come straight from the file; anything but a letter becomes '?' to
            // keep the message printable.
            for (int i = 4; i < 8; ++i) type += std::isalpha(p[i]) ? static_cast<char>(p[i]) : '?';
            return "chunk " + std::to_string(index) + " (" + type + ") claims " +
                   std::to_string(length) + " bytes, and the file has " + std::to_string(left) +
                   " left";
        }
        if (std::memcmp(p + 4, "IEND", 4) == 0) break;
        // A first chunk with 13 data bytes moves at from 8 to 8 + 12 + 13 = 33.
        at += kFraming + length;
    }
    return {};
}

// No locals with destructors here: see the note at the top.
bool runPng(PngDecoder* d) {
    // Gives 0 when first called; a later pngError comes back here with 1, and d->message then
    // holds the reason.
    if (setjmp(png_jmpbuf(d->png))) return false;
    png_set_read_fn(d->png, d, pngRead);
    // A compressed chunk (text, a colour profile) unpacks to no more than this; past it the
    // chunk is dropped with a warning.
    png_set_chunk_malloc_max(d->png, std::max<size_t>(d->size, kMaxUnpackedChunkBytes));
    png_read_info(d->png, d->info);
    d->width = png_get_image_width(d->png, d->info);
    d->height = png_get_image_height(d->png, d->info);
    if (!sizeAllowed(d->width, d->height, *d->limits)) {
        d->oversized = true;
        return false;
    }
    // These settings bring the PNG colour types to four 8-bit channels: palettes, low-bit grey and
    // transparency chunks are expanded, 16-bit samples cut to 8, grey spread to RGB, and an opaque
    // alpha added where there is none.
    png_set_expand(d->png);
    png_set_strip_16(d->png);
    png_set_gray_to_rgb(d->png);
    png_set_add_alpha(d->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(d->png);
    // Has to follow the settings above, because it recomputes the row size that the next check
    // reads.
    png_read_update_info(d->png, d->info);
    // The row pointers are spaced width * 4 bytes apart, so a longer row would write over the next
    // one and past the end of the last.
    if (png_get_rowbytes(d->png, d->info) != static_cast<size_t>(d->width) * 4) {
        std::snprintf(d->message, sizeof d->message, "unsupported pixel layout");
        return false;
    }
    d->out->rgba.resize(static_cast<size_t>(d->width) * d->height * 4);
    d->rows.resize(d->height);
    for (uint32_t y = 0; y < d->height; ++y)
        d->rows[y] = d->out->rgba.data() + static_cast<size_t>(y) * d->width * 4;
    png_read_image(d->png, d->rows.data());
    // Reads on to the end chunk, so a file cut off after its pixel data still counts as broken.
    png_read_end(d->png, nullptr);
    return true;
}

bool decodePng(std::span<const uint8_t> bytes, const std::string& name, ImageData* out,
               std::string* error, const ImageLimits& limits) {
    if (std::string why = chunkThatOverclaims(bytes); !why.empty())
        return fail(error, name, "broken PNG: " + why);
    PngDecoder d;
    d.data = bytes.data();
    d.size = bytes.size();
    d.out = out;
    d.limits = &limits;
    // libpng keeps the address of d for the error callback, so d has to stay in place until it is
    // destroyed.
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, pngError, pngWarning);
    if (d.png) d.info = png_create_info_struct(d.png);
    if (!d.png || !d.info) return fail(error, name, "cannot start the PNG decoder");
    if (!runPng(&d)) {
        // An error part way through can leave some rows written, so the pixels are dropped.
        out->rgba.clear();
        if (d.oversized) return fail(error, name, tooLarge(d.width, d.height, limits));
        return fail(error, name, std::string("broken PNG: ") + d.message);
    }
    out->width = static_cast<int32_t>(d.width);
    out->height = static_cast<int32_t>(d.height);
    return true;
}

// --- JPEG --------------------------------------------------------------------------------------

struct JpegDecoder {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    // Stays false if jpeg_create_decompress itself fails, so that the destructor does not destroy
    // a struct that was never set up.
    bool created = false;
    bool oversized = false;
    uint32_t width = 0;
    uint32_t height = 0;
    ImageData* out = nullptr;
    const ImageLimits* limits = nullptr;
    std::vector<uint8_t> row;

    JpegDecoder() = default;
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
    ~JpegDecoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// Replaces libjpeg's default handler, which would end the process. format_message needs a buffer
// of JMSG_LENGTH_MAX, which is why message has that size.
[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    auto* d = static_cast<JpegDecoder*>(cinfo->client_data);
    (*cinfo->err->format_message)(cinfo, d->message);
    std::longjmp(d->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
    // Running out of data is only a warning to libjpeg (it pads the rest with grey); for us a
    // truncated file is broken. Other warnings leave a usable picture.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) jpegFail(cinfo);
}

// No locals with destructors here: see the note at the top.
bool runJpeg(JpegDecoder* d, const uint8_t* data, size_t size) {
    // The error handlers, client_data and the jump target must be in place before
    // jpeg_create_decompress, which can already report an error through them.
    d->cinfo.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = jpegFail;
    d->errors.emit_message = jpegMessage;
    d->cinfo.client_data = d;
    if (setjmp(d->jump)) return false;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    // libjpeg reads from this memory without copying it, so the caller's bytes must last until
    // decoding ends.
    jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d->cinfo, TRUE);
    d->width = d->cinfo.image_width;
    d->height = d->cinfo.image_height;
    if (!sizeAllowed(d->width, d->height, *d->limits)) {
        d->oversized = true;
        return false;
    }
    // Must be set between reading the header and starting: it has libjpeg convert grey and YCbCr
    // pictures to the three channels the loop below expects.
    d->cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d->cinfo);
    // Both buffers are sized from the header's width and height, so output of any other shape must
    // not reach the loop.
    if (d->cinfo.output_components != 3 || d->cinfo.output_width != d->width ||
        d->cinfo.output_height != d->height) {
        std::snprintf(d->message, sizeof d->message, "unsupported colour layout");
        return false;
    }
    d->row.resize(static_cast<size_t>(d->width) * 3);
    d->out->rgba.resize(static_cast<size_t>(d->width) * d->height * 4);
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on to the next
        // row.
        const size_t y = d->cinfo.output_scanline;
        JSAMPROW rowPointer = d->row.data();
        jpeg_read_scanlines(&d->cinfo, &rowPointer, 1);
        uint8_t* to = d->out->rgba.data() + y * d->width * 4;
        for (size_t x = 0; x < d->width; ++x) {
            // Spreads three bytes to four: pixel 2 is read from bytes 6 to 8 of the row and
            // written to 8 to 10, with opaque alpha at 11.
            to[x * 4 + 0] = d->row[x * 3 + 0];
            to[x * 4 + 1] = d->row[x * 3 + 1];
            to[x * 4 + 2] = d->row[x * 3 + 2];
            to[x * 4 + 3] = 0xFF;
        }
    }
    jpeg_finish_decompress(&d->cinfo);
    return true;
}

bool decodeJpeg(std::span<const uint8_t> bytes, const std::string& name, ImageData* out,
                std::string* error, const ImageLimits& limits) {
    JpegDecoder d;
    d.out = out;
    d.limits = &limits;
    if (!runJpeg(&d, bytes.data(), bytes.size())) {
        out->rgba.clear();
        if (d.oversized) return fail(error, name, tooLarge(d.width, d.height, limits));
        return fail(error, name, std::string("broken JPEG: ") + d.message);
    }
    out->width = static_cast<int32_t>(d.width);
    out->height = static_cast<int32_t>(d.height);
    return true;
}

bool startsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> magic) {
    // The size is compared first so that memcmp does not read past the end of a short input.
    return bytes.size() >= magic.size() &&
           std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

}  // namespace

bool decodeImage(std::span<const uint8_t> bytes, const std::string& name, ImageData* out,
                 std::string* error) {
    return decodeImage(bytes, name, out, error, ImageLimits{});
}

bool decodeImage(std::span<const uint8_t> bytes, const std::string& name, ImageData* out,
                 std::string* error, const ImageLimits& limits) {
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    out->width = 0;
    out->height = 0;
    out->rgba.clear();
    out->name = name;
    // Raised before anything can fail, since clearing the old pixels is itself a change the
    // renderer has to see.
    ++out->version;
    if (bytes.size() > limits.maxBytes) {
        return fail(error, name, "the file is larger than " + sizeText(limits.maxBytes));
    }
    if (startsWith(bytes, kPng)) return decodePng(bytes, name, out, error, limits);
    if (startsWith(bytes, kJpeg)) return decodeJpeg(bytes, name, out, error, limits);
    return fail(error, name, "not a PNG or JPEG picture");
}

bool loadImageFile(const std::string& path, ImageData* out, std::string* error) {
    // Opening at the end lets tellg give the file's size, which is checked before a buffer of that
    // size is allocated.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        out->rgba.clear();
        out->width = out->height = 0;
        return fail(error, path, "cannot open the file");
    }
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<uint64_t>(length) > kMaxImageFileBytes) {
        out->rgba.clear();
        out->width = out->height = 0;
        return fail(error, path,
                    "the file is larger than " + std::to_string(kMaxImageFileBytes >> 20) + " MB");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    in.seekg(0);
    // An empty file skips the read and goes on to decodeImage, which refuses it for matching
    // neither signature.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), length)) {
        out->rgba.clear();
        out->width = out->height = 0;
        return fail(error, path, "cannot read the file");
    }
    return decodeImage(bytes, path, out, error);
}

void makePlaceholderImage(ImageData* out) {
    static constexpr uint8_t kMagenta[] = {0xFF, 0x00, 0xFF, 0xFF};
    static constexpr uint8_t kBlack[] = {0x00, 0x00, 0x00, 0xFF};
    out->width = 2;
    out->height = 2;
    out->rgba.clear();
    // Texels go in row by row: magenta, black, then black, magenta, 16 bytes in all.
    for (const uint8_t* texel : {kMagenta, kBlack, kBlack, kMagenta})
        out->rgba.insert(out->rgba.end(), texel, texel + 4);
    out->name = "placeholder";
    ++out->version;
}

}  // namespace rf

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/host.h"

namespace platform {

namespace {

struct PngErrorText {
    std::string text;
};

void onPngError(png_structp png, png_const_charp message) {
    auto* e = static_cast<PngErrorText*>(png_get_error_ptr(png));
    if (e) e->text = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool writePng(const IndexedFrame& frame, const std::string& path, std::string& error) {
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height) {
        error = "no picture to write";
        return false;
    }
    // Palette and rows first, so nothing below the jump point owns memory.
    std::vector<png_color> palette;
    if (frame.monochrome) {
        palette = {
            {0, 0, 0},
            {static_cast<png_byte>(MONOCHROME_INK >> 16),
             static_cast<png_byte>(MONOCHROME_INK >> 8), static_cast<png_byte>(MONOCHROME_INK)}};
    } else {
        for (uint32_t c : standardPalette())
            palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                               static_cast<png_byte>(c)});
    }
    std::vector<png_byte> pixels(frame.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        uint8_t p = frame.pixels[i];
        pixels[i] = frame.monochrome ? (p != 0 ? 1 : 0) : (p & 0x0F);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y)
        rows[static_cast<std::size_t>(y)] =
            pixels.data() + static_cast<std::size_t>(y) * frame.width;

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::string("cannot create the file: ") + std::strerror(errno);
        return false;
    }
    PngErrorText pngError;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        error = "out of memory for the PNG writer";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "PNG writing failed: " + pngError.text;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                 static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) {
        error = std::string("cannot finish the file: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform

/*
 * Encodes an indexed frame as a palette PNG through libpng and puts it on disk. writePng looks at
 * what the path names and picks a route: in place for a device or fifo, otherwise through
 * replaceWithPng, which fills a temporary file and renames it. Both routes check the frame before
 * touching a file and share encodePng, which leaves closing the FILE to its caller.
 */
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/machine/language.h"

namespace platform {

namespace {

struct PngErrorText {
    std::string text;
};

// libpng requires that its error handler does not return. errno is copied first, before the string
// work below can change it.
void onPngError(png_structp png, png_const_charp message) {
    // The system's reason for a failed write is the one worth telling.
    const int err = errno;
    auto* e = static_cast<PngErrorText*>(png_get_error_ptr(png));
    if (e)
        e->text = std::string(message ? message : "libpng error") +
                  (err ? std::string(": ") + std::strerror(err) : std::string());
    // Lands at the setjmp in encodePng. The temporary strings above are gone by now, so the jump
    // skips no destructor.
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The refusal of a system call that failed just now, with the system's reason.
Refusal failed(std::string_view what) {
    return refuse(std::string(what) + ": " + std::strerror(errno));
}

Result<void> encodePng(const IndexedFrame& frame, FILE* f) {
    // Palette and rows first, so nothing below the jump point owns memory.
    std::vector<png_color> palette;
    if (frame.monochrome) {
        // The ink is split as 0xRRGGBB: 0x123456 would give 0x12, 0x34, 0x56.
        palette = {
            {0, 0, 0},
            {static_cast<png_byte>(MONOCHROME_INK >> 16),
             static_cast<png_byte>(MONOCHROME_INK >> 8), static_cast<png_byte>(MONOCHROME_INK)}};
    } else {
        for (uint32_t c : standardPalette())
            palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                               static_cast<png_byte>(c)});
    }
    // Monochrome pixels become index 0 or 1 to fit the two-entry palette; others keep their low
    // four bits, so 0x1F is written as 15.
    std::vector<png_byte> pixels(frame.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        uint8_t p = frame.pixels[i];
        pixels[i] = frame.monochrome ? (p != 0 ? 1 : 0) : (p & 0x0F);
    }
    // Rows point into pixels, one byte per pixel: at width 640, row 2 starts at byte 1280. The
    // size check in aPicture keeps them inside the buffer.
    std::vector<png_bytep> rows(static_cast<std::size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y)
        rows[static_cast<std::size_t>(y)] =
            pixels.data() + static_cast<std::size_t>(y) * frame.width;

    PngErrorText pngError;
    // Cleared so that a libpng error without a failed system call does not report a stale reason.
    errno = 0;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        return refuse(std::string(
            localText("нет памяти для записи PNG", "out of memory for the PNG writer")));
    }
    // Returns 0 at first; a libpng error in the calls below comes back here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return refuse(std::string(localText("PNG не записан: ", "PNG writing failed: ")) +
                      pngError.text);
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
    // libpng wrote into the stdio buffer, so a full disk may show only at this flush.
    if (std::fflush(f) != 0 || std::ferror(f))
        return failed(localText("файл не записывается", "cannot write the file"));
    return {};
}

// A buffer larger than width times height passes: 320 by 200 needs at least 64000 pixels.
Result<void> aPicture(const IndexedFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height)
        return refuse(std::string(localText("нет картинки для записи", "no picture to write")));
    return {};
}

// "run.png" gives ".", "/run.png" gives "/", "out/run.png" gives "out".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A device or a fifo (/dev/stdout) cannot be replaced: it is written as it is.
Result<void> writeInPlace(const IndexedFrame& frame, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return failed(localText("файл не создаётся", "cannot create the file"));
    Result<void> written = encodePng(frame, f);
    // The file is closed either way, but a close error counts only if encoding succeeded, so the
    // first reason is kept.
    if (std::fclose(f) != 0 && written)
        return failed(localText("файл не дописывается", "cannot finish the file"));
    return written;
}

}  // namespace

Result<void> replaceWithPng(const IndexedFrame& frame, const std::string& path) {
    if (Result<void> picture = aPicture(frame); !picture) return picture;
    // The old file keeps its mode; a new one gets what a plain create would give it.
    mode_t mode = 0;
    // Zeroed so that, with no file at path, the later S_ISREG test is false.
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 makes
        // the mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The temporary sits beside path because rename cannot cross file systems. mkostemp puts the
    // real name into temp, which rename and unlink then use.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        // A file we may write in a folder we may not: written where it is, as it always was.
        if ((errno == EACCES || errno == EPERM || errno == EROFS) && S_ISREG(old.st_mode) &&
            ::access(path.c_str(), W_OK) == 0)
            return writeInPlace(frame, path);
        return failed(localText("файл не создаётся", "cannot create the file"));
    }
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // Built before close and unlink, which could overwrite errno.
        Refusal refusal = failed(localText("файл не создаётся", "cannot create the file"));
        ::close(fd);
        ::unlink(temp.c_str());
        return refusal;
    }
    // The order matters: encodePng flushes stdio, fsync puts those bytes on disk, and only then
    // may rename give them the final name. fchmod is needed because mkostemp creates the file with
    // mode 0600.
    Result<void> written = encodePng(frame, f);
    if (written && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0))
        written = failed(localText("файл не записывается", "cannot write the file"));
    if (std::fclose(f) != 0 && written)
        written = failed(localText("файл не дописывается", "cannot finish the file"));
    if (written && ::rename(temp.c_str(), path.c_str()) != 0)
        written = failed(localText("файл не встаёт на место", "cannot put the file in place"));
    // Up to the rename path is untouched, so a failure has only the temporary to remove.
    if (!written) {
        ::unlink(temp.c_str());
        return written;
    }
    // The new name reaches the disk with its folder.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

Result<void> writePng(const IndexedFrame& frame, const std::string& path) {
    if (Result<void> picture = aPicture(frame); !picture) return picture;
    struct stat st {};
    // stat follows links, so a link to a device counts as the device.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            // No system call failed here, so errno is set by hand for failed() to read.
            errno = EISDIR;
            return failed(localText("файл не создаётся", "cannot create the file"));
        }
        return writeInPlace(frame, path);
    }
    // A link to a file has the file it names written, as a plain create would.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // With the resolved name, the temporary lands in the target's folder and the rename leaves
        // the link itself in place. realpath allocates its result, hence the free.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            const std::string target(real);
            std::free(real);
            return replaceWithPng(frame, target);
        }
    }
    return replaceWithPng(frame, path);
}

}  // namespace platform

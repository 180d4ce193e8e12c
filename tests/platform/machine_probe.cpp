// A small program on the emulated machine for the end-to-end tests of the platform: it starts
// the machine the way gasbox does and then does one thing, named by its first argument.
//   draw RAW       a test picture; its indexed screen also goes to RAW; ends with code 0
//   keys           prints every key with the empty key tests before it, until none can come
//   frames         a run loop: one key look and one frame boundary per pass
//   read PATH N    reads the first N bytes of PATH
//   console        a Cyrillic line on the console
//   graphics       starts graphics, prints the result; exit 1 when it fails

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host.h"
#include "platform/machine/console.h"
#include "platform/machine/files.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/process.h"
#include "platform/machine/video.h"

namespace {

bool startGraphics() {
    const gfx::GraphicsResult result = gfx::initGraphics({gfx::DRIVER_DETECT, gfx::Mode{0}}).result;
    if (result != gfx::GR_OK) {
        std::printf("graphics %d: %s\n", static_cast<int>(result),
                    platform::toUtf8(gfx::graphicsErrorMessage(result)).c_str());
        return false;
    }
    return true;
}

void drawPicture() {
    int16_t w = gfx::maxX(), h = gfx::maxY();
    for (int c = 0; c < 16; ++c) {
        gfx::setFillStyle(gfx::SOLID_FILL, static_cast<uint8_t>(c));
        gfx::bar(static_cast<int16_t>(c * 20), 0, static_cast<int16_t>(c * 20 + 18), 30);
    }
    gfx::setColour(15);
    gfx::line(0, 40, w, h);
    gfx::setColour(12);
    gfx::circle(static_cast<int16_t>(w / 2), static_cast<int16_t>(h / 2), 60);
    gfx::setColour(10);
    gfx::outTextAt(20, 60, platform::cp866("Test ЖЯ 123"));
    gfx::setViewport(100, 100, 200, 150, true);
    gfx::setColour(9);
    gfx::line(-50, -50, 400, 300);  // clipped to the viewport
    gfx::setViewport(0, 0, w, h, true);
    for (int i = 0; i < 200; ++i)
        gfx::putPixel(static_cast<int16_t>((i * 37) % (w + 1)),
                      static_cast<int16_t>((i * 11) % (h + 1)), static_cast<uint8_t>(i % 16));
}

void writeRaw(const std::string& path) {
    platform::IndexedFrame f = platform::scanOut();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::exit(3);
    std::fprintf(out, "%d %d %d\n", f.width, f.height, f.monochrome ? 1 : 0);
    std::fwrite(f.pixels.data(), 1, f.pixels.size(), out);
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    platform::startHost(argc, argv);
    std::string what = platform::argument(1);
    if (what == "draw") {
        if (!startGraphics()) platform::exitProcess(1);
        drawPicture();
        writeRaw(platform::argument(2));
        gfx::closeGraphics();  // the snapshot is the last graphics screen
        platform::exitProcess(0);
    }
    if (what == "keys") {
        for (;;) {
            // Counted by the machine: a headless wait may be run through at once.
            const uint64_t before = platform::emptyKeyTests();
            while (!platform::keyPressed()) {
            }
            const auto empty = static_cast<unsigned>(platform::emptyKeyTests() - before);
            unsigned key = platform::readChar();
            if (key == 0) key = 256u * platform::readChar();
            std::printf("%u %u\n", empty, key);
            std::fflush(stdout);
        }
    }
    if (what == "frames") {
        if (!startGraphics()) platform::exitProcess(1);
        for (int16_t x = 0;; x = static_cast<int16_t>((x + 1) % 600)) {
            gfx::putPixel(x, 10, 14);
            bool look = platform::keyWaiting();  // the loop's own look: never counted
            if (platform::keyPressed()) {
                std::printf("key %u at frame %llu (look %d)\n", platform::readChar(),
                            static_cast<unsigned long long>(platform::framesDone()), look ? 1 : 0);
            }
            std::printf("frame %llu\n",
                        static_cast<unsigned long long>(platform::framesDone() + 1));
            std::fflush(stdout);
            platform::endOfFrame();
        }
    }
    if (what == "read") {
        std::size_t n = std::strtoul(platform::argument(3).c_str(), nullptr, 10);
        std::string buf(n, '\0');
        platform::readFileStart(platform::argument(2), reinterpret_cast<uint8_t*>(buf.data()), n);
        std::printf("read %zu\n", n);
        platform::exitProcess(0);
    }
    if (what == "console") {
        platform::consoleWriteLine(platform::cp866("ОШИБКА: Таблица не входит по вертикали"));
        platform::exitProcess(10);
    }
    if (what == "graphics") {
        if (!startGraphics()) platform::exitProcess(1);
        std::printf("graphics %dx%d\n", gfx::maxX() + 1, gfx::maxY() + 1);
        platform::exitProcess(0);
    }
    std::fprintf(stderr, "machine_probe: unknown action '%s'\n", what.c_str());
    return 64;
}
